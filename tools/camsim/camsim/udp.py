"""Discovery and configuration by broadcast: the camera's side.

Datagram format
---------------
Every datagram is a 28-byte outer head, an 80-byte inner head and an XML
body.  Multi-byte numbers are big-endian except the inner magic.

Outer head (offsets from the start of the datagram)::

    0      0xFE
    1      0x50 ("P"), or 0x51 ("Q") from clients in their special mode
    2-11   zero
    12     body coding: 2 plain, 3 RC4
    13-15  configuration command: bytes 4, 5, 6 of the target's hardware
           address; discovery: zero
    16-23  zero
    24-27  length of everything after the outer head (80 + body length)

Inner head (offsets from byte 28)::

    0-3    magic 0x44223311, little-endian (bytes 11 33 22 44)
    4-7    command: 24 discovery request, 23 discovery reply,
           25 address configuration, 26 reboot, 27 factory reset,
           32 all-subnet ONVIF switch
    8      1
    9-12   RC4 of a random four-hex-digit tag under the key "QX_DUNE"
    13-39  zero
    40-43  RC4 of the body key (four lowercase hex digits) under the key
           "mo_bilten_faq"
    44-71  zero
    72     1
    73     1 in a discovery request, 0 in a configuration command
    74-75  zero
    76-79  body length

The body follows at byte 108, plain (coding 2) or RC4-coded under the body
key (coding 3).  RC4 here is the published cipher: the key schedule runs
afresh for every use, so coding and decoding are the same call.

What the camera does
--------------------
The camera listens on UDP port 60005 for datagrams sent to the multicast
group 239.255.255.239 and to the broadcast address.  A request is checked
the way the camera's firmware checks it: total size, both magics, the
coding byte, the outer and inner length fields (they must agree with each
other and with the datagram), the fixed flag bytes, the zero areas, both
coded keys (each must decode to four lowercase hexadecimal digits) and the
body (well-formed XML with the element the command expects).  Anything else
is dropped without an answer and noted in the request log with the reason.

- Command 24 (discovery): every camera that is up answers with one reply
  datagram (command 23) sent from its own address to the group
  239.255.255.239, port 60002.  The reply body is one element whose
  attributes describe the camera (MacAddress, DeviceIp, ports, firmware
  version and so on).  Firmware that supports coded configuration answers
  RC4-coded (coding 3), older firmware plain (coding 2).  With many cameras
  on one link the replies are spread over a short interval, as a real
  network of cameras answering at slightly different moments would be.
- A camera with a second network card (``nic2_ip``, see the control
  interface) answers every discovery request a second time, right after the
  first card's reply, from the second card's address: the same attributes
  but ``DeviceIp`` that address and ``Nic`` 1.
- Every datagram received is logged with its type byte (``type``: 0x50, or
  0x51 from a client in its special mode), valid or not.
- Commands 25, 26, 27 and 32 name their camera twice: by the last three
  bytes of its hardware address in the outer head and by the "mac"
  attribute of the body's element.  Only the camera that both name acts:
  25 ("eth" element with "dns" child) moves it to the new address, mask and
  gateway; 26 ("reboot") restarts it; 27 ("reset") restores the factory
  settings of the types in "module" (all when empty) except those in
  "filter", and restarts it when "reboot" is 1; 32 ("allsubnetonvif")
  switches its all-subnet ONVIF mode to "mode".  Configuration commands are
  never answered.
"""

import logging
import random
import socket
import struct
import time

from . import xmlutil

log = logging.getLogger("camsim.udp")

REQUEST_PORT = 60005
REPLY_PORT = 60002
GROUP = "239.255.255.239"

TAG_KEY = b"QX_DUNE"
KEY_TRANSPORT_KEY = b"mo_bilten_faq"
MAGIC = 0x44223311

CMD_REPLY = 23
CMD_DISCOVER = 24
CMD_ADDRESS = 25
CMD_REBOOT = 26
CMD_RESET = 27
CMD_ONVIF = 32
CONFIG_COMMANDS = (CMD_ADDRESS, CMD_REBOOT, CMD_RESET, CMD_ONVIF)

OUTER = 28
INNER = 80
HEAD = OUTER + INNER

CONFIG_ELEMENT = {
    CMD_ADDRESS: "eth",
    CMD_REBOOT: "reboot",
    CMD_RESET: "reset",
    CMD_ONVIF: "allsubnetonvif",
}

DISCOVERY_BODY = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes" ?> '
                  b'<MulticastRequestCommand DeviceType="0" />')

IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)


# --------------------------------------------------------------------------
# Codec

def rc4(data, key):
    """RC4 over ``data`` with ``key`` (bytes); a fresh key schedule per call."""
    if isinstance(key, str):
        key = key.encode("latin-1")
    if not key:
        raise ValueError("empty RC4 key")
    s = list(range(256))
    j = 0
    klen = len(key)
    for i in range(256):
        j = (j + s[i] + key[i % klen]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(len(data))
    i = j = 0
    for n, b in enumerate(data):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[n] = b ^ s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def random_key(rng=random):
    """A four-digit lowercase hexadecimal key text, as bytes."""
    return ("%04x" % rng.getrandbits(16)).encode("ascii")


class DatagramError(ValueError):
    """A datagram that a camera drops; ``reason`` says why."""

    def __init__(self, reason):
        super().__init__(reason)
        self.reason = reason


class Datagram:
    """A decoded datagram."""

    __slots__ = ("special", "coding", "target", "command", "body_key", "tag",
                 "flag73", "body", "size")

    def __init__(self, **kw):
        for k in self.__slots__:
            setattr(self, k, kw.get(k))

    def as_dict(self):
        return {
            "cmd": self.command,
            "coding": self.coding,
            "special": self.special,
            "target": self.target.hex(":") if self.target else "",
            "body": xmlutil.decode_text(self.body),
            "size": self.size,
        }


def build_datagram(command, body, coding=2, body_key=None, tag=None,
                   target=b"\0\0\0", flag73=None, special=False, rng=random):
    """Build a datagram; ``body`` is the plain XML text (bytes or str)."""
    if isinstance(body, str):
        body = body.encode("utf-8")
    if body_key is None:
        body_key = random_key(rng)
    if tag is None:
        tag = random_key(rng)
    if flag73 is None:
        flag73 = 1 if command == CMD_DISCOVER else 0
    payload = rc4(body, body_key) if coding == 3 else body
    outer = bytearray(OUTER)
    outer[0] = 0xFE
    outer[1] = 0x51 if special else 0x50
    outer[12] = coding
    outer[13:16] = bytes(target)[:3].ljust(3, b"\0")
    struct.pack_into(">I", outer, 24, INNER + len(payload))
    inner = bytearray(INNER)
    struct.pack_into("<I", inner, 0, MAGIC)
    struct.pack_into(">I", inner, 4, command)
    inner[8] = 1
    inner[9:13] = rc4(tag, TAG_KEY)
    inner[40:44] = rc4(body_key, KEY_TRANSPORT_KEY)
    inner[72] = 1
    inner[73] = flag73
    struct.pack_into(">I", inner, 76, len(payload))
    return bytes(outer) + bytes(inner) + payload


def _key_text(coded, key):
    plain = rc4(coded, key)
    try:
        text = plain.decode("ascii")
    except UnicodeDecodeError:
        return None
    if len(text) == 4 and all(c in "0123456789abcdef" for c in text):
        return plain
    return None


def parse_datagram(data, accept_reply=False):
    """Check a received datagram as a camera does and decode it.

    Raises DatagramError with the reason when the camera would drop it.
    """
    n = len(data)
    if n < HEAD:
        raise DatagramError("short datagram (%d bytes)" % n)
    if data[0] != 0xFE:
        raise DatagramError("outer magic 0x%02X" % data[0])
    if data[1] not in (0x50, 0x51):
        raise DatagramError("outer kind byte 0x%02X" % data[1])
    coding = data[12]
    if coding not in (2, 3):
        raise DatagramError("body coding %d" % coding)
    if any(data[2:12]) or any(data[16:24]):
        raise DatagramError("outer reserved bytes not zero")
    outer_len = struct.unpack_from(">I", data, 24)[0]
    (magic,) = struct.unpack_from("<I", data, OUTER)
    if magic != MAGIC:
        raise DatagramError("inner magic 0x%08X" % magic)
    command = struct.unpack_from(">I", data, OUTER + 4)[0]
    if command == CMD_REPLY and not accept_reply:
        raise DatagramError("discovery reply (command 23) is not a request")
    if command not in (CMD_DISCOVER, CMD_REPLY) + CONFIG_COMMANDS:
        raise DatagramError("unknown command %d" % command)
    body_len = struct.unpack_from(">I", data, OUTER + 76)[0]
    if body_len == 0 or body_len > 0x7FFFFFFF:
        raise DatagramError("body length %d" % body_len)
    if HEAD + body_len != n:
        raise DatagramError("body length %d does not match datagram size %d"
                            % (body_len, n))
    if outer_len != INNER + body_len:
        raise DatagramError("outer length %d, expected %d" % (outer_len, INNER + body_len))
    inner = data[OUTER:HEAD]
    if inner[8] != 1 or inner[72] != 1:
        raise DatagramError("inner flag bytes %d/%d" % (inner[8], inner[72]))
    want73 = {CMD_DISCOVER: 1, CMD_REPLY: inner[73]}.get(command, 0)
    if inner[73] != want73:
        raise DatagramError("request flag byte %d for command %d" % (inner[73], command))
    if any(inner[13:40]) or any(inner[44:72]) or any(inner[74:76]):
        raise DatagramError("inner reserved bytes not zero")
    tag = _key_text(inner[9:13], TAG_KEY)
    if tag is None:
        raise DatagramError("tag does not decode to four hex digits")
    body_key = _key_text(inner[40:44], KEY_TRANSPORT_KEY)
    if body_key is None:
        raise DatagramError("body key does not decode to four hex digits")
    target = bytes(data[13:16])
    if command == CMD_DISCOVER and any(target):
        raise DatagramError("discovery request with target bytes %s" % target.hex(":"))
    payload = bytes(data[HEAD:])
    body = rc4(payload, body_key) if coding == 3 else payload
    return Datagram(special=data[1] == 0x51, coding=coding, target=target,
                    command=command, body_key=body_key, tag=tag,
                    flag73=inner[73], body=body, size=n)


def request_element(dg):
    """The element a request's body must carry, checked; returns it.

    Discovery: the root MulticastRequestCommand.  Configuration: the
    command's element directly under "root".
    """
    try:
        root = xmlutil.parse_xml(dg.body)
    except xmlutil.XmlError as exc:
        raise DatagramError("body is not XML (%s)" % exc) from None
    if dg.command == CMD_DISCOVER:
        if root.tag != "MulticastRequestCommand":
            raise DatagramError("discovery body root <%s>" % root.tag)
        return root
    want = CONFIG_ELEMENT[dg.command]
    if root.tag != "root":
        raise DatagramError("configuration body root <%s>" % root.tag)
    el = root.find(want)
    if el is None:
        raise DatagramError("command %d without <%s> element" % (dg.command, want))
    if not el.get("mac"):
        raise DatagramError("<%s> without mac" % want)
    return el


def mac_bytes(text):
    """Six bytes of a "xx:xx:xx:xx:xx:xx" text, or None."""
    parts = text.strip().split(":")
    if len(parts) != 6:
        return None
    try:
        vals = [int(p, 16) for p in parts]
    except ValueError:
        return None
    if any(v < 0 or v > 255 or len(p) == 0 or len(p) > 2 for v, p in zip(vals, parts)):
        return None
    return bytes(vals)


# --------------------------------------------------------------------------
# Discovery reply

REPLY_ROOT = "MulticastReplyCommand"


def reply_body(cam, nic=0):
    """The discovery reply document describing ``cam`` (nic 1: as seen
    through its second network card)."""
    a = cam.discovery_attributes(nic=nic) if nic else cam.discovery_attributes()
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?> <%s%s />'
            % (REPLY_ROOT, xmlutil.attrs(**a))).encode("utf-8")


def build_reply(cam, rng=random, nic=0):
    """The whole reply datagram of ``cam``, with the reply faults applied."""
    body = reply_body(cam, nic)
    coding = cam.fault("udp_coding") or (3 if cam.supports_coded_config() else 2)
    kind = cam.fault("udp_corrupt")
    if kind == "no_mac":
        body = body.replace(b'MacAddress="%s"' % cam.mac.encode(), b"")
    elif kind == "not_xml":
        body = b"<" + body[:40]
    key = random_key(rng)
    dg = bytearray(build_datagram(CMD_REPLY, body, coding=int(coding), body_key=key,
                                  flag73=0, rng=rng))
    if kind == "short":
        return bytes(dg[:OUTER])
    if kind == "bad_magic":
        struct.pack_into("<I", dg, OUTER, 0x11223344)
    elif kind == "cmd24":
        struct.pack_into(">I", dg, OUTER + 4, CMD_DISCOVER)
    elif kind == "body_len":
        struct.pack_into(">I", dg, OUTER + 76, len(dg) - HEAD + 1)
    elif kind == "outer_len":
        struct.pack_into(">I", dg, 24, len(dg))
    elif kind == "bad_key":
        dg[OUTER + 40:OUTER + 44] = rc4(key, b"another_key")
        if coding == 2:
            dg[12] = 3
    return bytes(dg)


# --------------------------------------------------------------------------
# Service

class UdpService:
    """Receives discovery and configuration datagrams for every camera."""

    def __init__(self, sim, port=REQUEST_PORT, reply_spread_ms=None):
        self.sim = sim
        self.port = port
        self.listener = None
        self.cam_socks = {}        # camera index -> reply socket (lab mode)
        self.nic2_socks = {}       # camera index -> second card's socket (lab mode)
        self.rng = random.Random(sim.seed * 7919 + 1)
        n = max(1, len(sim.cameras))
        if reply_spread_ms is None:
            reply_spread_ms = min(1000, n)
        self.reply_spread = reply_spread_ms / 1000.0
        order = list(range(len(sim.cameras)))
        random.Random(sim.seed).shuffle(order)
        self.rank = {idx: r for r, idx in enumerate(order)}

    # -- sockets
    async def start(self):
        loop = self.sim.loop
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setsockopt(socket.SOL_IP, IP_PKTINFO, 1)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        if self.sim.local:
            s.bind(("127.0.0.1", self.port))
        else:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            s.bind(("0.0.0.0", self.port))
            mreq = socket.inet_aton(GROUP) + socket.inet_aton(self.sim.control_ip)
            s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
        s.setblocking(False)
        self.port = s.getsockname()[1]
        self.listener = s
        loop.add_reader(s.fileno(), self._readable, s, None)

    def stop(self):
        loop = self.sim.loop
        if self.listener is not None:
            loop.remove_reader(self.listener.fileno())
            self.listener.close()
            self.listener = None
        for idx in list(self.cam_socks):
            self._close_cam_sock(idx)

    async def start_camera(self, cam):
        """Open the camera's own socket (lab mode): replies leave from cam.ip,
        and those of a second card from its address."""
        if self.sim.local:
            return
        self._close_cam_sock(cam.index)
        s = self._open_sock(cam, cam.ip)
        if s is not None:
            self.cam_socks[cam.index] = s
        nic2 = getattr(cam, "nic2_ip", None)
        if nic2:
            s = self._open_sock(cam, nic2)
            if s is not None:
                self.nic2_socks[cam.index] = s

    def _open_sock(self, cam, ip):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setsockopt(socket.SOL_IP, IP_PKTINFO, 1)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(ip))
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)
        try:
            s.bind((ip, self.port))
        except OSError as exc:
            log.warning("camera %d: cannot bind %s:%d (%s)", cam.index, ip, self.port, exc)
            s.close()
            return None
        s.setblocking(False)
        self.sim.loop.add_reader(s.fileno(), self._readable, s, cam)
        return s

    async def stop_camera(self, cam):
        self._close_cam_sock(cam.index)

    def _close_cam_sock(self, idx):
        for socks in (self.cam_socks, self.nic2_socks):
            s = socks.pop(idx, None)
            if s is not None:
                try:
                    self.sim.loop.remove_reader(s.fileno())
                except (ValueError, OSError):
                    pass
                s.close()

    def _readable(self, sock, cam):
        for _ in range(64):
            try:
                data, anc, _flags, src = sock.recvmsg(65535, socket.CMSG_SPACE(12))
            except (BlockingIOError, InterruptedError):
                return
            except OSError as exc:
                log.debug("receive failed: %s", exc)
                return
            dst = None
            for level, typ, cdata in anc:
                if level == socket.SOL_IP and typ == IP_PKTINFO and len(cdata) >= 12:
                    dst = socket.inet_ntoa(cdata[8:12])
            try:
                self.handle(data, src, dst, only=cam)
            except Exception:      # a bad datagram must never stop the service
                log.exception("datagram from %s not handled", src)

    # -- requests
    def handle(self, data, src, dst, only=None):
        """Handle one received datagram (``only``: a unicast to one camera)."""
        now = time.time()
        rec = {"proto": "udp", "time": now, "src": "%s:%d" % src[:2],
               "dst": dst or "", "size": len(data)}
        if len(data) >= 2:
            # The type byte: 0x50, or 0x51 from a client in its special mode.
            rec["type"] = data[1]
        try:
            dg = parse_datagram(data)
            el = request_element(dg)
        except DatagramError as exc:
            rec.update(valid=False, reason=exc.reason, head=bytes(data[:HEAD]).hex())
            if len(data) >= OUTER + 8:
                rec["cmd"] = struct.unpack_from(">I", data, OUTER + 4)[0]
            self.sim.record_udp(rec, [only] if only else None)
            log.info("dropped datagram from %s: %s", rec["src"], exc.reason)
            return
        rec.update(valid=True, **dg.as_dict())
        if dg.command == CMD_DISCOVER:
            cams = [only] if only else self.sim.cameras
            self.sim.record_udp(rec, cams)
            for cam in cams:
                self._schedule_reply(cam, src)
            return
        self._configure(dg, el, rec, src, only)

    def _schedule_reply(self, cam, src):
        if cam.is_down() or cam.fault("udp_silent"):
            return
        n = max(1, len(self.sim.cameras))
        delay = self.reply_spread * self.rank.get(cam.index, 0) / n
        delay += (cam.fault("udp_delay_ms") or 0) / 1000.0
        self.sim.loop.call_later(delay, self._send_reply, cam, src)

    def _send_reply(self, cam, src):
        if cam.is_down():
            return
        copies = max(1, int(cam.fault("udp_copies") or 1))
        # The first card answers first, then a second card (Nic 1) from its
        # own address.
        nics = [0] + ([1] if getattr(cam, "nic2_ip", None) else [])
        for nic in nics:
            socks = self.nic2_socks if nic else self.cam_socks
            for _ in range(copies):
                data = build_reply(cam, self.rng, nic)
                try:
                    if self.sim.local:
                        self.listener.sendto(data, src)
                    else:
                        s = socks.get(cam.index)
                        if s is None:
                            break
                        s.sendto(data, (GROUP, REPLY_PORT))
                    cam.counters["discovery_replies_nic%d" % nic if nic else
                                 "discovery_replies"] += 1
                except OSError as exc:
                    log.debug("camera %d: reply not sent: %s", cam.index, exc)

    def _configure(self, dg, el, rec, src, only):
        mac_text = el.get("mac", "")
        mb = mac_bytes(mac_text)
        cam = self.sim.camera_by_mac(mac_text) if mb else None
        if only is not None and cam is not only:
            cam = None
        rec["mac"] = mac_text
        if cam is None:
            rec.update(action="ignored", reason="no camera with hardware address %r" % mac_text)
            self.sim.record_udp(rec, None)
            return
        if dg.target != mb[3:6]:
            rec.update(action="ignored",
                       reason="outer target bytes %s do not match %s"
                       % (dg.target.hex(":"), mac_text))
            self.sim.record_udp(rec, [cam])
            return
        if cam.is_down():
            rec.update(action="ignored", reason="camera is restarting")
            self.sim.record_udp(rec, [cam])
            return
        cmd = dg.command
        if cmd == CMD_ADDRESS:
            ok, why = self.sim.check_new_address(cam, el.get("ip", ""), el.get("submask", ""),
                                                 el.get("gateway", ""))
            if not ok:
                rec.update(action="refused", reason=why)
                self.sim.record_udp(rec, [cam])
                return
            dns = el.find("dns")
            rec.update(action="address", ip=el.get("ip"))
            self.sim.record_udp(rec, [cam])
            self.sim.spawn(self.sim.configure_address(
                cam, el.get("ip"), el.get("submask"), el.get("gateway"),
                dhcp=el.get("ondhcp", "0") not in ("", "0"),
                dns1=dns.get("dns1") if dns is not None else None,
                dns2=dns.get("dns2") if dns is not None else None,
                dns_dhcp=(dns.get("ondhcp", "0") not in ("", "0")) if dns is not None else None))
        elif cmd == CMD_REBOOT:
            rec.update(action="reboot")
            self.sim.record_udp(rec, [cam])
            cam.reboot()
        elif cmd == CMD_RESET:
            reboot = el.get("reboot", "0").strip() not in ("", "0")
            rec.update(action="reset", reboot=reboot, filter=el.get("filter", ""),
                       module=el.get("module", ""))
            self.sim.record_udp(rec, [cam])
            cam.factory_reset(keep=el.get("filter", ""), module=el.get("module", ""))
            if reboot:
                cam.reboot()
        elif cmd == CMD_ONVIF:
            mode = el.get("mode", "").strip()
            if mode not in ("0", "1"):
                rec.update(action="refused", reason="mode %r" % mode)
                self.sim.record_udp(rec, [cam])
                return
            rec.update(action="allsubnetonvif", mode=int(mode))
            self.sim.record_udp(rec, [cam])
            cam.set_all_subnet_onvif(int(mode))
