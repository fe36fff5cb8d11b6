#!/usr/bin/env python3
"""Capacity of the camera simulator itself, measured from the PC side.

Run it inside a lab network:

    tools/lab/lab run --cameras 512 -- /usr/bin/python3 bench/camsim_capacity.py

It reports
  * discovery: after one request to the multicast group (and one to the
    broadcast address), how many distinct cameras answered and how fast the
    replies came (replies per second between the first and the last);
  * CGI over HTTP: exchanges per second with many connections in parallel,
    once on kept connections (one login, then reads) and once with a new
    connection per login and read;
  * RTSP (when the lab serves video, `--rtsp K`): for growing numbers of
    viewers, each an ffmpeg client reading one stream over TCP for a fixed
    media time, whether the streams kept real time (the time each client
    needed for its seconds of video beyond those seconds), the failures, and
    the simulator's CPU per stream; viewers go to distinct paths (camera,
    then channel 1 and 2, then stream) before two share one;
  * the simulator's CPU time over each phase (its process is found through
    the camera namespace), so a figure can be read as "the simulator was
    saturated" (about one CPU second per second) or "the client was".

Other benchmarks that run against the simulator can compare their own rates
with these to know whether the simulator was their bottleneck.  Outside the
lab it prints why it does nothing and exits 0.

Options: --seconds S (each HTTP phase, default 4), --clients N (parallel
connections, default 64), --procs P (client processes, default 4),
--rtsp-viewers LIST (viewer counts of the RTSP phase, default 1,8,16,32,64),
--rtsp-streams LIST (streams played, default 2,1: sub stream 640x360 and
main stream 1920x1080), --rtsp-seconds S (media time per viewer, default 5),
--rtsp-decode (the clients decode the pictures; by default they only copy the
packets, so the phase measures the simulator and not the PC's decoders),
--skip-discovery, --skip-http.

For the RTSP phase the lab runs with video, for example:

    tools/lab/lab run --cameras 16 --rtsp 16 -- \
        /usr/bin/python3 bench/camsim_capacity.py --skip-discovery --skip-http
"""

import argparse
import hashlib
import json
import multiprocessing
import os
import random
import socket
import struct
import subprocess
import sys
import time
import urllib.parse

GROUP = "239.255.255.239"
REQUEST_PORT = 60005
REPLY_PORT = 60002
DISCOVERY_BODY = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes" ?> '
                  b'<MulticastRequestCommand DeviceType="0" />')


def in_lab(pc_ip):
    if os.environ.get("VANTREL_LAB") != "1" or not os.environ.get("VANTREL_LAB_CAMSIM"):
        return False
    try:
        out = subprocess.run(["ip", "-o", "-4", "addr", "show"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return False
    return " inet %s/" % pc_ip in out


# --------------------------------------------------------------------------
# The simulator's CPU time

def simulator_pids():
    ns = os.environ.get("VANTREL_LAB_CAMNS")
    if not ns:
        return []
    try:
        out = subprocess.run(["ip", "netns", "pids", ns], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return []
    pids = []
    for pid in out.split():
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"camsim" in f.read():
                    pids.append(pid)
        except OSError:
            pass
    return pids


def cpu_seconds(pids):
    total = 0.0
    tick = os.sysconf("SC_CLK_TCK")
    for pid in pids:
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick   # utime + stime
        except (OSError, IndexError, ValueError):
            pass
    return total


class CpuMeter:
    def __init__(self):
        self.pids = simulator_pids()

    def __enter__(self):
        self.cpu0 = cpu_seconds(self.pids)
        self.t0 = time.monotonic()
        return self

    def __exit__(self, *exc):
        self.wall = time.monotonic() - self.t0
        self.cpu = cpu_seconds(self.pids) - self.cpu0

    def text(self):
        if not self.pids:
            return "simulator CPU not measured"
        return "simulator CPU %.2f s in %.2f s (%.0f%% of one core)" % (
            self.cpu, self.wall, 100.0 * self.cpu / max(self.wall, 1e-9))


# --------------------------------------------------------------------------
# Discovery

def rc4(data, key):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def discovery_request():
    """Outer head (28 bytes), inner head (80 bytes), plain body."""
    key = ("%04x" % random.getrandbits(16)).encode()
    tag = ("%04x" % random.getrandbits(16)).encode()
    outer = bytearray(28)
    outer[0], outer[1], outer[12] = 0xFE, 0x50, 2
    struct.pack_into(">I", outer, 24, 80 + len(DISCOVERY_BODY))
    inner = bytearray(80)
    struct.pack_into("<I", inner, 0, 0x44223311)
    struct.pack_into(">I", inner, 4, 24)
    inner[8] = 1
    inner[9:13] = rc4(tag, b"QX_DUNE")
    inner[40:44] = rc4(key, b"mo_bilten_faq")
    inner[72] = inner[73] = 1
    struct.pack_into(">I", inner, 76, len(DISCOVERY_BODY))
    return bytes(outer) + bytes(inner) + DISCOVERY_BODY


def reply_mac(data):
    """The MacAddress of a discovery reply (command 23), or None."""
    if len(data) < 108 or data[0] != 0xFE or struct.unpack_from(">I", data, 32)[0] != 23:
        return None
    body = data[108:]
    if data[12] == 3:
        body = rc4(body, rc4(data[68:72], b"mo_bilten_faq"))
    at = body.find(b'MacAddress="')
    if at < 0:
        return None
    return body[at + 12:at + 29].decode("latin-1")


def discovery_round(pc_ip, dest, expect, wait):
    r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    r.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    r.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16 << 20)
    r.bind(("0.0.0.0", REPLY_PORT))
    r.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton(GROUP) + socket.inet_aton(pc_ip))
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(pc_ip))
    s.bind((pc_ip, 0))
    seen = {}
    datagrams = 0
    try:
        t0 = time.monotonic()
        s.sendto(discovery_request(), (dest, REQUEST_PORT))
        deadline = t0 + wait
        while time.monotonic() < deadline and len(seen) < expect:
            r.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                data = r.recv(65536)
            except socket.timeout:
                break
            now = time.monotonic() - t0
            datagrams += 1
            mac = reply_mac(data)
            if mac and mac not in seen:
                seen[mac] = now
    finally:
        r.close()
        s.close()
    times = sorted(seen.values())
    return len(seen), datagrams, times


def report_discovery(pc_ip, expect):
    print("Discovery: one request, %d cameras expected" % expect)
    for dest in (GROUP, "255.255.255.255", GROUP):
        meter = CpuMeter()
        with meter:
            n, datagrams, times = discovery_round(pc_ip, dest, expect, 10.0)
        if not times:
            print("  to %-15s no reply in 10 s" % dest)
            continue
        span = times[-1] - times[0]
        rate = (n - 1) / span if n > 1 and span > 0 else float("nan")
        half = times[len(times) // 2]
        print("  to %-15s %4d distinct of %d (%d datagrams); first %.0f ms, half %.0f ms, "
              "last %.0f ms; %.0f replies/s; %s"
              % (dest, n, expect, datagrams, times[0] * 1e3, half * 1e3, times[-1] * 1e3,
                 rate, meter.text()))
        time.sleep(0.3)
    print("  (the simulator spreads its replies over 1 ms per camera, at most 1 s, on"
          " purpose;\n   --camsim-args \"--reply-spread-ms 0\" shows its raw sending rate)")


# --------------------------------------------------------------------------
# CGI over HTTP

def pct(text):
    return urllib.parse.quote_from_bytes(text.encode(), safe="-._~")


LOGIN_TARGET = "/cgi/auth.cgi?act=auth&data=" + pct(
    "<?xml version='1.0'?><root><encrypt>%s</encrypt></root>"
    % hashlib.md5(b"admin:admin123").hexdigest())


def exchange(sock, host, target):
    sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:80\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                  "content-type: multipart/form-data\r\n\r\n" % (target, host)).encode())
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        k, _, v = line.partition(b":")
        if k.strip().lower() == b"content-length":
            length = int(v)
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed")
        body += chunk
    return body


def login(sock, host):
    body = exchange(sock, host, LOGIN_TARGET)
    a = body.find(b"<authid>")
    b = body.find(b"</authid>")
    if a < 0 or b < 0:
        raise RuntimeError("login refused by %s" % host)
    return body[a + 8:b].decode()


def http_worker(hosts, seconds, fresh, start_at, out):
    """Threads, one per host, each counting exchanges until the deadline."""
    import threading
    counts = []
    errors = []
    lock = threading.Lock()

    def run(host):
        n = 0
        err = 0
        while time.time() < start_at:
            time.sleep(0.001)
        end = time.monotonic() + seconds
        sock = None
        authid = None
        while time.monotonic() < end:
            try:
                if sock is None:
                    sock = socket.create_connection((host, 80), timeout=10)
                    authid = login(sock, host)
                    n += 1
                exchange(sock, host, "/cgi/devicemanage.cgi?get=deviceinfo&auth=" + authid)
                n += 1
                if fresh:
                    sock.close()
                    sock = None
            except (OSError, RuntimeError):
                err += 1
                if sock is not None:
                    sock.close()
                sock = None
        if sock is not None:
            sock.close()
        with lock:
            counts.append(n)
            errors.append(err)

    threads = [threading.Thread(target=run, args=(h,)) for h in hosts]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    out.put((sum(counts), sum(errors)))


def camera_ip(i):
    return "198.18.%d.%d" % (1 + i // 250, 1 + i % 250)


def report_http(cameras, clients, procs, seconds):
    clients = max(1, min(clients, cameras))
    hosts = [camera_ip(i) for i in range(clients)]
    print("CGI over HTTP: %d connections in parallel to %d cameras, %d client processes, "
          "%.0f s each" % (clients, clients, procs, seconds))
    ctx = multiprocessing.get_context("fork")
    for fresh, label in ((False, "kept connections (login, then reads)"),
                         (True, "new connection per login + read")):
        out = ctx.Queue()
        start_at = time.time() + 0.5
        workers = [ctx.Process(target=http_worker,
                               args=(hosts[k::procs], seconds, fresh, start_at, out))
                   for k in range(procs)]
        for w in workers:
            w.start()
        meter = CpuMeter()
        time.sleep(max(0.0, start_at - time.time()))
        with meter:
            results = [out.get() for _ in workers]
        for w in workers:
            w.join()
        total = sum(r[0] for r in results)
        errors = sum(r[1] for r in results)
        print("  %-38s %7.0f exchanges/s (%d in %.1f s, %d errors); %s"
              % (label, total / meter.wall, total, meter.wall, errors, meter.text()))


# --------------------------------------------------------------------------
# RTSP

def control(method, path, body=None, timeout=30):
    """One request to the simulator's control interface (JSON answer)."""
    host, port = os.environ["VANTREL_LAB_CAMSIM"].rsplit(":", 1)
    data = json.dumps(body).encode() if body is not None else b""
    with socket.create_connection((host, int(port)), timeout=timeout) as s:
        s.settimeout(timeout)
        s.sendall(("%s %s HTTP/1.0\r\nContent-Length: %d\r\n\r\n"
                   % (method, path, len(data))).encode() + data)
        raw = b""
        while True:
            chunk = s.recv(1 << 16)
            if not chunk:
                break
            raw += chunk
    head, _, body = raw.partition(b"\r\n\r\n")
    if b" 200 " not in head.split(b"\r\n")[0] + b" ":
        raise RuntimeError("control %s %s: %s" % (method, path, body[:200]))
    return json.loads(body.decode())


def rtsp_paths(cameras, streams):
    """Distinct paths in the order viewers take them: every camera on the
    first stream and channel 1, then channel 2, then the next stream."""
    paths = []
    for stream in streams:
        for channel in (1, 2):
            for cam in cameras:
                # "streams": the streams the camera has (its profile's).
                if int(cam.get("streams", 1)) >= stream:
                    paths.append((cam, channel, stream))
    return paths


def rtsp_viewer(cam, channel, stream, seconds, decode):
    """Starts one ffmpeg client; it stops after `seconds` of media."""
    url = "rtsp://admin:admin123@%s:%d/media/live/%d/%d" % (
        cam["ip"], cam["rtsp_port"], channel, stream)
    args = ["ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-nostats",
            "-progress", "pipe:1", "-rtsp_transport", "tcp", "-timeout", "5000000",
            "-analyzeduration", "1000000", "-i", url, "-an", "-t", "%.1f" % seconds]
    if not decode:
        args += ["-c:v", "copy"]
    args += ["-f", "null", "-"]
    return subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def progress_of(text):
    """The last frame count and speed (media time / wall time while
    writing; 1.0 is real time) of ffmpeg's -progress output."""
    frames, speed = 0, None
    for line in text.splitlines():
        key, _, value = line.partition("=")
        if key == "frame":
            try:
                frames = int(value)
            except ValueError:
                pass
        elif key == "speed" and value.strip().endswith("x"):
            try:
                speed = float(value.strip()[:-1])
            except ValueError:
                pass
    return frames, speed


def rtsp_round(cams, viewers, stream, seconds, decode):
    paths = rtsp_paths(cams, [stream])
    if not paths:
        return 0, [], ["no camera has stream %d" % stream] * viewers, CpuMeter(), 0.0
    chosen = [paths[i % len(paths)] for i in range(viewers)]
    distinct = len(set((c["index"], ch, st) for c, ch, st in chosen))
    meter = CpuMeter()
    children0 = os.times()
    with meter:
        t0 = time.monotonic()
        procs = [rtsp_viewer(c, ch, st, seconds, decode) for c, ch, st in chosen]
        results = []      # (seconds from start to exit, frames, speed)
        failed = []
        deadline = t0 + seconds + 30
        running = list(procs)
        while running:
            now = time.monotonic()
            for proc in list(running):
                if proc.poll() is None and now < deadline:
                    continue
                running.remove(proc)
                killed = False
                if proc.poll() is None:
                    proc.kill()
                    killed = True
                out, err = proc.communicate()
                if killed and proc.returncode != 0:
                    failed.append("timed out")
                    continue
                if proc.returncode != 0:
                    text = err.decode("utf-8", "replace").strip()
                    failed.append(text.splitlines()[-1] if text else "exit %d" % proc.returncode)
                    continue
                frames, speed = progress_of(out.decode("utf-8", "replace"))
                results.append((now - t0, frames, speed))
            time.sleep(0.02)
    children1 = os.times()
    client_cpu = (children1.children_user + children1.children_system
                  - children0.children_user - children0.children_system)
    return distinct, results, failed, meter, client_cpu


def report_rtsp(viewer_counts, streams, seconds, decode):
    try:
        state = control("GET", "/")
    except (OSError, RuntimeError, ValueError) as e:
        print("RTSP: the control interface does not answer (%s)" % e)
        return
    count = int(state.get("rtsp_count") or 0) if state.get("rtsp") else 0
    if count <= 0:
        print("RTSP: not measured (start the lab with --rtsp K)")
        return
    cams = [control("GET", "/cameras/%d" % i) for i in range(count)]
    # Every camera gets a second channel for the phase, so viewers find
    # twice as many distinct paths; the count is put back afterwards.
    before = {c["index"]: c.get("channels", 1) for c in cams}
    for c in cams:
        control("POST", "/cameras/%d/identity" % c["index"], {"channels": 2})
    time.sleep(0.5)
    sizes = {1: "1920x1080", 2: "640x360", 3: "320x180"}
    print("RTSP: ffmpeg clients over TCP, %.0f s of video each, %d cameras with 2 channels, "
          "clients %s" % (seconds, count, "decoding" if decode else "copying packets"))
    try:
        for stream in streams:
            for viewers in viewer_counts:
                distinct, results, failed, meter, client_cpu = rtsp_round(
                    cams, viewers, stream, seconds, decode)
                ok = len(results)
                extra = sorted(r[0] - seconds for r in results)
                speeds = sorted(r[2] for r in results if r[2] is not None)
                frames = sorted(r[1] for r in results)
                if extra:
                    lag_text = ("done %.1f-%.1f s after the video's length; speed min %s median %s; "
                                "frames median %d" % (
                                    extra[0], extra[-1],
                                    "%.2fx" % speeds[0] if speeds else "?",
                                    "%.2fx" % speeds[len(speeds) // 2] if speeds else "?",
                                    frames[len(frames) // 2]))
                else:
                    lag_text = "no client finished"
                per_stream = (100.0 * meter.cpu / max(meter.wall, 1e-9) / viewers
                              if meter.pids else float("nan"))
                print("  stream %d (%s) %3d viewers on %3d paths: %3d ok, %d failed; %s; %s; "
                      "%.1f%% of a core per viewer; clients %.1f CPU s"
                      % (stream, sizes.get(stream, "?"), viewers, distinct, ok, len(failed),
                         lag_text, meter.text(), per_stream, client_cpu))
                for reason in sorted(set(failed))[:3]:
                    print("      failure: %s" % reason)
                time.sleep(1.0)
    finally:
        for index, channels in before.items():
            try:
                control("POST", "/cameras/%d/identity" % index, {"channels": channels})
            except (OSError, RuntimeError, ValueError):
                pass
    print("  (speed: ffmpeg's media time over wall time while it received, 1.00x is real"
          " time;\n   a simulator that keeps up holds every viewer near 1.00x; done: when each"
          " client ended,\n   after set-up, probing and its seconds of video)")


def int_list(text):
    return [int(v) for v in text.split(",") if v.strip()]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seconds", type=float, default=4.0)
    ap.add_argument("--clients", type=int, default=64)
    ap.add_argument("--procs", type=int, default=4)
    ap.add_argument("--rtsp-viewers", type=int_list, default=[1, 8, 16, 32, 64])
    ap.add_argument("--rtsp-streams", type=int_list, default=[2, 1])
    ap.add_argument("--rtsp-seconds", type=float, default=5.0)
    ap.add_argument("--rtsp-decode", action="store_true")
    ap.add_argument("--skip-discovery", action="store_true")
    ap.add_argument("--skip-http", action="store_true")
    args = ap.parse_args()
    pc_ip = os.environ.get("VANTREL_LAB_PC_IP", "198.18.0.1")
    if not in_lab(pc_ip):
        print("camsim_capacity: skipped: runs only inside the test network, e.g.\n"
              "  tools/lab/lab run --cameras 512 -- /usr/bin/python3 bench/camsim_capacity.py")
        return 0
    cameras = int(os.environ.get("VANTREL_LAB_CAMERAS", "1"))
    total = cameras + int(os.environ.get("VANTREL_LAB_OTHER_CAMERAS", "0"))
    print("Simulator capacity (%d cameras, %d in the main subnet)" % (total, cameras))
    if not args.skip_discovery:
        report_discovery(pc_ip, total)
    if not args.skip_http:
        report_http(cameras, args.clients, args.procs, args.seconds)
    report_rtsp(args.rtsp_viewers, args.rtsp_streams, args.rtsp_seconds, args.rtsp_decode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
