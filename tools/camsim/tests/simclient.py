"""Helpers for tests that drive a simulator started in local mode.

``LocalSim`` starts tools/camsim/camsim.py --local as a child process, reads
the control and UDP ports it prints, and offers small clients for the
control interface, the cameras' CGI interface (with the exact request head a
client sends) and discovery.  Everything talks to 127.0.0.1 only.
"""

import hashlib
import json
import os
import socket
import subprocess
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
CAMSIM_DIR = os.path.dirname(HERE)
if CAMSIM_DIR not in sys.path:
    sys.path.insert(0, CAMSIM_DIR)

PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def pct(text):
    """Percent-encode as the client does: all but letters, digits and -._~."""
    if isinstance(text, str):
        text = text.encode("utf-8")
    return urllib.parse.quote_from_bytes(text, safe="-._~")


class LocalSim:
    def __init__(self, cameras=3, extra=()):
        self.proc = subprocess.Popen(
            [PYTHON, os.path.join(CAMSIM_DIR, "camsim.py"), "--local",
             "--cameras", str(cameras), "--log-level", "WARNING", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.control = None
        self.udp_port = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                break
            line = line.strip()
            if line.startswith("camsim control "):
                host, port = line.split()[2].rsplit(":", 1)
                self.control = (host, int(port))
            elif line.startswith("camsim udp "):
                self.udp_port = int(line.split()[2].rsplit(":", 1)[1])
            elif line == "camsim ready":
                return
        err = self.proc.stderr.read() if self.proc.poll() is not None else ""
        self.close()
        raise RuntimeError("simulator did not start: %s" % err)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for f in (self.proc.stdout, self.proc.stderr):
            if f:
                f.close()

    # -- control interface
    def ctl(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else b""
        s = socket.create_connection(self.control, timeout=10)
        try:
            s.sendall(("%s %s HTTP/1.0\r\nContent-Length: %d\r\n\r\n"
                       % (method, path, len(data))).encode() + data)
            chunks = []
            while True:
                c = s.recv(65536)
                if not c:
                    break
                chunks.append(c)
        finally:
            s.close()
        raw = b"".join(chunks)
        head, _, body = raw.partition(b"\r\n\r\n")
        status = int(head.split(b" ")[1])
        return status, json.loads(body.decode())

    def get(self, path):
        status, result = self.ctl("GET", path)
        if status != 200:
            raise RuntimeError("%s: %s" % (path, result))
        return result

    def post(self, path, body=None):
        status, result = self.ctl("POST", path, body if body is not None else {})
        if status != 200:
            raise RuntimeError("%s: %s" % (path, result))
        return result

    def camera(self, index):
        return self.get("/cameras/%d" % index)


def http_get(host, port, target, timeout=5.0, extra_head="", keep=None):
    """Send the client's GET head; return (raw reply, seconds taken)."""
    head = ("GET %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache\r\n"
            "content-type: multipart/form-data\r\n%s\r\n" % (target, host, port, extra_head))
    t0 = time.monotonic()
    s = keep or socket.create_connection((host, port), timeout=timeout)
    try:
        s.settimeout(timeout)
        s.sendall(head.encode("latin-1"))
        return read_reply(s), time.monotonic() - t0
    finally:
        if keep is None:
            s.close()


def read_reply(s):
    """Read one reply: the head, then Content-Length bytes."""
    data = b""
    while b"\r\n\r\n" not in data:
        c = s.recv(65536)
        if not c:
            return data
        data += c
    head, _, body = data.partition(b"\r\n\r\n")
    clen = 0
    for line in head.split(b"\r\n")[1:]:
        k, _, v = line.partition(b":")
        if k.strip().lower() == b"content-length":
            clen = int(v.strip())
    while len(body) < clen:
        c = s.recv(65536)
        if not c:
            break
        body += c
    return head + b"\r\n\r\n" + body


def body_of(reply):
    return reply.partition(b"\r\n\r\n")[2]


def login_digest(user, password):
    return hashlib.md5(("%s:%s" % (user, password)).encode("utf-8")).hexdigest()


def login_target(user, password):
    xml = "<?xml version='1.0'?><root><encrypt>%s</encrypt></root>" % login_digest(user, password)
    return "/cgi/auth.cgi?act=auth&data=%s" % pct(xml)
