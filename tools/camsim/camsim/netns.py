"""Camera addresses on the camera-side interface, and local-mode ports.

In the lab the simulator runs inside the camera network namespace, whose one
link interface carries 198.18.0.2/16 (the control address).  Every camera
address is added to that interface as a further /16 address with
``ip -batch`` (one process for all of them), and removed again on exit.
Addresses outside 198.18.0.0/15 are never added.  Secondary addresses are
promoted when a primary one is removed, so moving one camera of the second
subnet does not take the others' addresses with it.
"""

import asyncio
import ipaddress
import logging
import socket
import subprocess

log = logging.getLogger("camsim.netns")

LAB_NET = ipaddress.ip_network("198.18.0.0/15")


class NetnsError(RuntimeError):
    pass


def find_iface(address):
    """Name of the interface that holds IPv4 ``address``."""
    try:
        out = subprocess.run(["ip", "-o", "-4", "addr", "show"], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        raise NetnsError("cannot list addresses: %s" % exc) from None
    for line in out.splitlines():
        parts = line.split()
        # "2: veth0    inet 198.18.0.2/16 brd 198.18.255.255 scope global veth0"
        if len(parts) >= 4 and parts[2] == "inet" and parts[3].split("/")[0] == address:
            return parts[1].split("@")[0]
    raise NetnsError("no interface holds %s: not inside the camera namespace of the lab"
                     % address)


def _check(cmds):
    for c in cmds:
        words = c.split()
        addr = words[2].split("/")[0]
        if ipaddress.ip_address(addr) not in LAB_NET:
            raise NetnsError("refusing to touch address %s outside %s" % (addr, LAB_NET))


def batch(cmds):
    """Run ``ip`` address commands ("address add A/16 dev IF") in one process."""
    if not cmds:
        return
    _check(cmds)
    r = subprocess.run(["ip", "-force", "-batch", "-"], input="\n".join(cmds) + "\n",
                       capture_output=True, text=True)
    if r.returncode != 0:
        log.warning("ip -batch: %s", r.stderr.strip()[:2000])


async def async_batch(cmds):
    if not cmds:
        return
    _check(cmds)
    proc = await asyncio.create_subprocess_exec(
        "ip", "-force", "-batch", "-", stdin=asyncio.subprocess.PIPE,
        stdout=asyncio.subprocess.DEVNULL, stderr=asyncio.subprocess.PIPE)
    _, err = await proc.communicate(("\n".join(cmds) + "\n").encode())
    if proc.returncode != 0:
        log.warning("ip -batch: %s", err.decode(errors="replace").strip()[:2000])


def promote_secondaries(iface):
    for name in (iface, "all"):
        path = "/proc/sys/net/ipv4/conf/%s/promote_secondaries" % name
        try:
            with open(path, "w") as f:
                f.write("1\n")
        except OSError as exc:
            log.debug("%s: %s", path, exc)


def local_ports(count, base, ip):
    """Ports for local mode: {index: (http, web2, talk, update, rtsp)}.

    With a base, camera i gets base + 10*i ... base + 10*i + 4; without one,
    free ports are taken from the system.
    """
    ports = {}
    if base:
        for i in range(count):
            b = base + 10 * i
            ports[i] = (b, b + 1, b + 2, b + 3, b + 4)
        return ports
    socks = []
    try:
        for i in range(count):
            vals = []
            for _ in range(5):
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                s.bind((ip, 0))
                socks.append(s)
                vals.append(s.getsockname()[1])
            ports[i] = tuple(vals)
    finally:
        for s in socks:
            s.close()
    return ports
