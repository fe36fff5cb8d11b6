#!/usr/bin/python3
"""camsim: a process that plays many network cameras.

In the lab (run inside the camera network namespace by tools/lab):

    /usr/bin/python3 tools/camsim/camsim.py --cameras 500 --other-subnet 5 \\
        --control 198.18.0.2:7700 [--rtsp K] [--seed S]

adds every camera address to the interface that holds 198.18.0.2, answers
discovery on UDP 60005, serves each camera's CGI interface on its address,
and prints "camsim ready" once every camera listens.

For tests outside the lab:

    /usr/bin/python3 tools/camsim/camsim.py --local --cameras 3

puts every camera on 127.0.0.1 with ports of its own (see GET /cameras on
the control interface), listens for UDP on 127.0.0.1 only and answers
discovery to the sender instead of the multicast group.  It prints
"camsim control 127.0.0.1:<port>" and "camsim udp 127.0.0.1:<port>" before
"camsim ready".

SIGTERM and SIGINT stop the simulator and remove the addresses it added.
"""

import argparse
import asyncio
import importlib
import logging
import os
import resource
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

from camsim import control, defaults, model, netns  # noqa: E402
from camsim import http as camhttp  # noqa: E402
from camsim import udp  # noqa: E402

log = logging.getLogger("camsim")


def parse_args(argv):
    p = argparse.ArgumentParser(prog="camsim", description="Network camera simulator")
    p.add_argument("--cameras", type=int, default=1, help="cameras in the main subnet")
    p.add_argument("--other-subnet", type=int, default=0,
                   help="cameras in the second subnet (198.19.0.0/16)")
    p.add_argument("--rtsp", type=int, default=0, help="cameras that serve RTSP video")
    p.add_argument("--control", default=None,
                   help="control address HOST:PORT (lab: 198.18.0.2:7700, "
                        "local: 127.0.0.1:0)")
    p.add_argument("--seed", type=int, default=1, help="seed of hardware addresses and timing")
    p.add_argument("--local", action="store_true",
                   help="no namespace: every camera on 127.0.0.1, no broadcast")
    p.add_argument("--log-level", default="WARNING",
                   help="DEBUG, INFO, WARNING or ERROR (stderr)")
    p.add_argument("--iface", default=None,
                   help="camera-side interface (default: the one holding 198.18.0.2)")
    p.add_argument("--port-base", type=int, default=0,
                   help="local mode: camera i uses ports BASE+10*i .. BASE+10*i+4 "
                        "(http, 65500 stand-in, talk, update, rtsp); default: free ports")
    p.add_argument("--udp-port", type=int, default=None,
                   help="discovery port (lab: 60005, local default: a free port)")
    p.add_argument("--reply-spread-ms", type=int, default=None,
                   help="spread discovery replies over this interval (default: "
                        "1 ms per camera, at most 1000)")
    p.add_argument("--media-dir", default=None, help="where the RTSP test clip is kept")
    p.add_argument("--dual-nic", default="",
                   help="cameras (indices, comma-separated) with a second network card "
                        "that answers discovery with Nic 1 from its own address")
    p.add_argument("--profile", default="",
                   help="cameras given another capability profile than their index's: "
                        "I=NAME[,J=NAME...] (profiles: %s)" % ", ".join(sorted(defaults.PROFILES)))
    a = p.parse_args(argv)
    profiles = {}
    for item in (x.strip() for x in a.profile.split(",")):
        if not item:
            continue
        index, _, name = item.partition("=")
        if not index.strip().isdigit() or name.strip() not in defaults.PROFILES:
            p.error("--profile takes I=NAME with NAME one of %s" % ", ".join(sorted(defaults.PROFILES)))
        profiles[int(index)] = name.strip()
    a.profile = profiles
    if any(i >= a.cameras + a.other_subnet for i in a.profile):
        p.error("--profile names a camera that does not exist")
    try:
        a.dual_nic = sorted({int(x) for x in a.dual_nic.split(",") if x.strip()})
    except ValueError:
        p.error("--dual-nic takes camera indices separated by commas")
    if any(i < 0 or i >= a.cameras + a.other_subnet for i in a.dual_nic):
        p.error("--dual-nic names a camera that does not exist")
    if a.cameras < 0 or a.other_subnet < 0 or a.cameras + a.other_subnet == 0:
        p.error("at least one camera is needed")
    if a.cameras + a.other_subnet > 60000:
        p.error("too many cameras")
    return a


def raise_fd_limit(need):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = max(soft, need)
    if want <= soft:
        return
    try:
        resource.setrlimit(resource.RLIMIT_NOFILE, (want, max(hard, want)))
    except (ValueError, OSError):
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        except (ValueError, OSError):
            pass


def load_optional(name):
    """Import an optional service module; None when missing or broken."""
    try:
        return importlib.import_module("camsim." + name)
    except Exception as exc:  # ImportError or an error inside the module
        log.warning("%s service not available: %s", name, exc)
        return None


async def run(args):
    loop = asyncio.get_running_loop()
    started = time.monotonic()
    total = args.cameras + args.other_subnet
    raise_fd_limit(total * 8 + 256)

    if args.local:
        host, port = "127.0.0.1", 0
        if args.control:
            host, _, p = args.control.rpartition(":")
            port = int(p)
            if host not in ("127.0.0.1", "localhost"):
                raise SystemExit("camsim: --local uses the loopback address only")
        iface = None
        control_ip = "127.0.0.1"
    else:
        host, _, p = (args.control or "198.18.0.2:7700").rpartition(":")
        port = int(p)
        control_ip = host
        iface = args.iface or netns.find_iface(control_ip)

    media_dir = args.media_dir or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "vantrel-camsim")
    sim = model.Simulator(cameras=args.cameras, other=args.other_subnet, seed=args.seed,
                          local=args.local, rtsp=args.rtsp, iface=iface,
                          port_base=args.port_base, media_dir=media_dir,
                          control_ip=control_ip, dual_nic=args.dual_nic,
                          profiles=args.profile)
    sim.loop = loop

    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)

    ctl = None
    try:
        if not args.local:
            netns.promote_secondaries(iface)
            for c in sim.cameras:
                if c.nic2_ip:
                    ok, why = sim.check_nic2_address(c, c.nic2_ip)
                    if not ok:
                        raise SystemExit("camsim: camera %d: %s" % (c.index, why))
            addresses = [c.ip for c in sim.cameras] + [c.nic2_ip for c in sim.cameras if c.nic2_ip]
            sim.added_addresses = set(addresses)
            cmds = ["address add %s/16 dev %s" % (a, iface) for a in addresses]
            await netns.async_batch(cmds)
            log.info("%d addresses added to %s", len(cmds), iface)
        udp_port = args.udp_port if args.udp_port is not None else (
            0 if args.local else udp.REQUEST_PORT)
        sim.http = camhttp.HttpService(sim)
        sim.udp = udp.UdpService(sim, port=udp_port, reply_spread_ms=args.reply_spread_ms)
        await sim.udp.start()

        binary_mod = load_optional("binary")
        if binary_mod is not None:
            try:
                sim.binary = binary_mod.BinaryService(sim)
            except Exception as exc:
                log.warning("binary service not available: %s", exc)
                sim.binary = None

        await asyncio.gather(*(sim.start_camera_services(c) for c in sim.cameras))

        if args.rtsp > 0:
            rtsp_mod = load_optional("rtsp")
            if rtsp_mod is not None:
                try:
                    sim.rtsp = rtsp_mod.RtspService(sim, min(args.rtsp, total))
                    await loop.run_in_executor(None, sim.rtsp.start)
                except Exception as exc:
                    log.warning("RTSP service not available: %s", exc)
                    sim.rtsp = None

        ctl = control.ControlServer(sim, host, port)
        await ctl.start()
        if args.local:
            print("camsim control 127.0.0.1:%d" % ctl.port, flush=True)
            print("camsim udp 127.0.0.1:%d" % sim.udp.port, flush=True)
        log.info("%d cameras up in %.1f s", total, time.monotonic() - started)
        if not stop.is_set():
            print("camsim ready", flush=True)
            await stop.wait()
    finally:
        log.info("stopping")
        if ctl is not None:
            ctl.stop()
        if sim.rtsp is not None:
            try:
                await loop.run_in_executor(None, sim.rtsp.stop)
            except Exception:
                log.exception("RTSP service did not stop cleanly")
        if sim.binary is not None:
            try:
                await sim.binary.stop()
            except Exception:
                log.exception("binary service did not stop cleanly")
        if sim.http is not None:
            sim.http.stop()
        if sim.udp is not None:
            sim.udp.stop()
        if not args.local and sim.added_addresses:
            await netns.async_batch(["address del %s/16 dev %s" % (a, iface)
                                     for a in sorted(sim.added_addresses)])
    return 0


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    logging.basicConfig(level=getattr(logging, args.log_level.upper(), logging.WARNING),
                        format="camsim %(levelname)s %(name)s: %(message)s", stream=sys.stderr)
    try:
        return asyncio.run(run(args))
    except netns.NetnsError as exc:
        print("camsim: %s" % exc, file=sys.stderr, flush=True)
        return 2
    except KeyboardInterrupt:
        return 0


if __name__ == "__main__":
    sys.exit(main())
