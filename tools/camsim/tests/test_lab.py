"""Tests of the simulator inside the lab network.

Run them in the PC namespace of a lab network, from the repository root:

    tools/lab/lab run --cameras 256 --other-subnet 4 --rtsp 4 -- \\
        /usr/bin/python3 -m unittest discover -s tools/camsim/tests -p 'test_lab*.py'

They multicast and broadcast discovery requests and configuration commands,
so they run only when VANTREL_LAB is 1, a simulator runs (VANTREL_LAB_CAMSIM)
and this namespace holds the PC's lab address.  Anywhere else a run of these
modules fails with a message saying how to run them; a discovery run of
every module (the simulator's unit tests, "-s tools/camsim/tests" with the
default pattern) leaves them out.

This module also holds the small clients the other test_lab_*.py modules
use.  They are written here from the protocol descriptions, not taken from
the simulator, so that the simulator is checked against a second reading of
each protocol: the control interface (HTTP/1.0 + JSON), discovery and
configuration datagrams, the CGI interface over HTTP/1.1 and the binary
packets of the talk and update ports.
"""

import fnmatch
import hashlib
import json
import os
import random
import socket
import struct
import subprocess
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

PC_IP = os.environ.get("VANTREL_LAB_PC_IP", "198.18.0.1")


LAB_COMMAND = ("tools/lab/lab run --cameras 256 --other-subnet 4 --rtsp 4 -- "
               "/usr/bin/python3 -m unittest discover -s tools/camsim/tests -p 'test_lab*.py'")


def outside_lab():
    """Why this process is not in the PC namespace of a lab with a simulator,
    or None when it is."""
    if os.environ.get("VANTREL_LAB") != "1":
        return "VANTREL_LAB is not set"
    if not os.environ.get("VANTREL_LAB_CAMSIM"):
        return "VANTREL_LAB_CAMSIM is empty (the lab runs no camera simulator)"
    try:
        out = subprocess.run(["ip", "-o", "-4", "addr", "show"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        return "cannot list this namespace's addresses: %s" % exc
    if not any(" inet %s/" % PC_IP in line for line in out.splitlines()):
        return "this network namespace does not hold the PC address %s" % PC_IP
    return None


OUTSIDE_LAB = outside_lab()
IN_LAB = OUTSIDE_LAB is None
OUTSIDE_LAB_MESSAGE = ("this suite runs inside tools/lab: %s (%s)" % (LAB_COMMAND, OUTSIDE_LAB)
                       if OUTSIDE_LAB else "")


def _outside_lab_test():
    """A test that stands for the lab tests of a module run outside a lab: it
    fails.  (Made here, not at module level, so that no loader finds it in a
    lab.)"""
    class OutsideLab(unittest.TestCase):
        def test_runs_inside_the_lab(self):
            self.fail(OUTSIDE_LAB_MESSAGE)
    return OutsideLab("test_runs_inside_the_lab")


def load_tests(loader, tests, pattern):
    """The lab tests of a module (every test_lab*.py module uses this).

    In a lab they are the module's tests.  Outside one, a run that selects
    the lab modules (their pattern, or the module by name) gets one failing
    test instead, and a discovery run whose pattern also selects the unit
    test modules gets none: the lab tests are not unit tests."""
    if IN_LAB:
        return tests
    if pattern is not None and fnmatch.fnmatch("test_core.py", pattern):
        return unittest.TestSuite()
    return unittest.TestSuite([_outside_lab_test()])


# --------------------------------------------------------------------------
# Control interface

def control(method, path, body=None, timeout=30):
    """One control request; returns the decoded JSON answer (status 200 only)."""
    host, port = os.environ["VANTREL_LAB_CAMSIM"].rsplit(":", 1)
    data = json.dumps(body).encode() if body is not None else b""
    with socket.create_connection((host, int(port)), timeout=timeout) as s:
        s.sendall(("%s %s HTTP/1.0\r\nContent-Type: application/json\r\n"
                   "Content-Length: %d\r\n\r\n" % (method, path, len(data))).encode() + data)
        raw = b""
        while True:
            chunk = s.recv(1 << 16)
            if not chunk:
                break
            raw += chunk
    head, _, answer = raw.partition(b"\r\n\r\n")
    status = int(head.split(b" ")[1])
    if status != 200:
        raise AssertionError("control %s %s: %d %s" % (method, path, status, answer[:200]))
    return json.loads(answer.decode("utf-8"))


def wait_until(predicate, seconds, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


# --------------------------------------------------------------------------
# Discovery and configuration datagrams
#
# A datagram is a 28-byte outer head, an 80-byte inner head and an XML body.
# Outer: 0xFE, 0x50, zeros, byte 12 the body coding (2 plain, 3 RC4), bytes
# 13-15 the last three bytes of the target's hardware address (configuration
# commands), byte 24-27 the length of the rest (big-endian).  Inner: magic
# 0x44223311 little-endian, the command big-endian, byte 8 = 1, bytes 9-12 a
# four-hex-digit tag RC4-coded under "QX_DUNE", bytes 40-43 the four-hex-digit
# body key RC4-coded under "mo_bilten_faq", byte 72 = 1, byte 73 = 1 in a
# discovery request, bytes 76-79 the body length (big-endian).

DISCOVERY_GROUP = "239.255.255.239"
REQUEST_PORT = 60005
REPLY_PORT = 60002
CMD_DISCOVERY_REPLY = 23
CMD_DISCOVERY = 24
CMD_ADDRESS = 25
DISCOVERY_BODY = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes" ?> '
                  b'<MulticastRequestCommand DeviceType="0" />')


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


def datagram(command, body, coding=2, target=b"\0\0\0"):
    if isinstance(body, str):
        body = body.encode("utf-8")
    key = ("%04x" % random.getrandbits(16)).encode()
    tag = ("%04x" % random.getrandbits(16)).encode()
    payload = rc4(body, key) if coding == 3 else body
    outer = bytearray(28)
    outer[0], outer[1], outer[12] = 0xFE, 0x50, coding
    outer[13:16] = target
    struct.pack_into(">I", outer, 24, 80 + len(payload))
    inner = bytearray(80)
    struct.pack_into("<I", inner, 0, 0x44223311)
    struct.pack_into(">I", inner, 4, command)
    inner[8] = 1
    inner[9:13] = rc4(tag, b"QX_DUNE")
    inner[40:44] = rc4(key, b"mo_bilten_faq")
    inner[72] = 1
    inner[73] = 1 if command == CMD_DISCOVERY else 0
    struct.pack_into(">I", inner, 76, len(payload))
    return bytes(outer) + bytes(inner) + payload


def parse_reply(data):
    """The reply element of a discovery reply datagram, or None."""
    if len(data) < 108 or data[0] != 0xFE or data[12] not in (2, 3):
        return None
    if struct.unpack_from("<I", data, 28)[0] != 0x44223311:
        return None
    if struct.unpack_from(">I", data, 32)[0] != CMD_DISCOVERY_REPLY:
        return None
    length = struct.unpack_from(">I", data, 104)[0]
    if 108 + length != len(data):
        return None
    body = data[108:]
    if data[12] == 3:
        body = rc4(body, rc4(data[68:72], b"mo_bilten_faq"))
    try:
        root = ET.fromstring(body)
    except ET.ParseError:
        return None
    return root if root.tag == "MulticastReplyCommand" else None


def mac_target(mac):
    return bytes(int(p, 16) for p in mac.split(":")[3:])


class Listener:
    """Receives discovery replies (sent to the group, port 60002)."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
        self.sock.bind(("0.0.0.0", REPLY_PORT))
        self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                             socket.inet_aton(DISCOVERY_GROUP) + socket.inet_aton(PC_IP))

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def collect(self, expect, wait, on_reply=None):
        """{mac: (source address, reply element)} until ``expect`` MACs or ``wait`` s."""
        found = {}
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline and len(found) < expect:
            self.sock.settimeout(max(0.01, min(0.3, deadline - time.monotonic())))
            try:
                data, src = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            root = parse_reply(data)
            if root is None:
                continue
            if on_reply:
                on_reply(root)
            found[root.get("MacAddress")] = (src[0], root)
        return found


def send_datagram(data, dest):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(PC_IP))
        s.bind((PC_IP, 0))
        s.sendto(data, (dest, REQUEST_PORT))
    finally:
        s.close()


def discover(dest, expect, wait=5.0):
    with Listener() as listener:
        send_datagram(datagram(CMD_DISCOVERY, DISCOVERY_BODY), dest)
        return listener.collect(expect, wait)


def address_command(mac, ip, mask="255.255.0.0", gateway="198.18.0.254", coding=3):
    body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='%s' ondhcp='0' "
            "ip='%s' submask='%s' gateway='%s'>\n<dns ondhcp='0' dns1='198.18.0.53' "
            "dns2='198.18.0.54'/>\n</eth>\n</root>\n" % (mac, ip, mask, gateway))
    return datagram(CMD_ADDRESS, body, coding=coding, target=mac_target(mac))


# --------------------------------------------------------------------------
# CGI interface over HTTP/1.1

def pct(text):
    """Percent-encode every byte but letters, digits and -._~."""
    if isinstance(text, str):
        text = text.encode("utf-8")
    return urllib.parse.quote_from_bytes(text, safe="-._~")


class Reply:
    def __init__(self, status, body, chunks, seconds):
        self.status = status
        self.body = body
        self.chunks = chunks       # how many reads the reply took
        self.seconds = seconds

    def xml(self):
        return ET.fromstring(self.body)

    def code(self):
        return self.xml().findtext("code")


class Cgi:
    """One keep-alive connection to a camera's CGI interface."""

    def __init__(self, host, port=80, timeout=5.0):
        self.host = host
        self.port = port
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.authid = None

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def get(self, target, timeout=5.0):
        self.sock.settimeout(timeout)
        t0 = time.monotonic()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\n"
                           "cache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n"
                           % (target, self.host, self.port)).encode("latin-1"))
        data = b""
        chunks = 0
        while b"\r\n\r\n" not in data:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("closed before the reply head")
            data += chunk
            chunks += 1
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        while len(body) < length:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("closed inside the reply body")
            body += chunk
            chunks += 1
        return Reply(int(head.split(b" ")[1]), body, chunks, time.monotonic() - t0)

    def login(self, user="admin", password="admin123", timeout=5.0):
        digest = hashlib.md5(("%s:%s" % (user, password)).encode()).hexdigest()
        reply = self.get("/cgi/auth.cgi?act=auth&data=%s"
                         % pct("<?xml version='1.0'?><root><encrypt>%s</encrypt></root>" % digest),
                         timeout)
        self.authid = reply.xml().findtext("authid")
        return reply

    def session_doc(self):
        return pct("<?xml version='1.0'?><root><authid>%s</authid></root>" % self.authid)

    def keep_alive(self):
        return self.get("/cgi/auth.cgi?set=keep_alive&data=%s" % self.session_doc())

    def logout(self):
        return self.get("/cgi/auth.cgi?act=auth_logout&data=%s" % self.session_doc())

    def read(self, path, key, timeout=5.0):
        return self.get("%s?get=%s&auth=%s" % (path, key, self.authid), timeout)

    def write(self, path, key, doc):
        return self.get("%s?set=%s&auth=%s&data=%s" % (path, key, self.authid, pct(doc)))


# --------------------------------------------------------------------------
# Binary packets (talk port 60000, update port)
#
# Head: 24 bytes, little-endian: magic 0x8877, body length, command (16 bit),
# zero (16 bit), result, 8 zero bytes.  Requests that open something or carry
# data put 0x80008F6A into the result field, the keep-alive and the final
# upgrade acknowledgement 0.

BIN_HEAD = struct.Struct("<IIHHI8s")
BIN_REQUEST = 0x80008F6A


def bin_head(command, length=0, result=BIN_REQUEST):
    return BIN_HEAD.pack(0x8877, length, command, 0, result, bytes(8))


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def read_bin(sock):
    """(command, result, body) of the next packet."""
    magic, length, command, _zero, result, _rest = BIN_HEAD.unpack(recv_exactly(sock, 24))
    if magic != 0x8877:
        raise AssertionError("packet magic 0x%X" % magic)
    return command, result, recv_exactly(sock, length) if length else b""


def bin_login(sock, user, password):
    body = bytearray(80)
    body[0:len(user)] = user.encode()
    body[32:32 + len(password)] = password.encode()
    struct.pack_into("<I", body, 48, 0x00027468)
    sock.sendall(bin_head(101, 80) + bytes(body))
    return read_bin(sock)


UPGRADE_USER, UPGRADE_PASSWORD = "@k_tmr_p@", "#k_tmr_p#"


def firmware_package(version, size=200000, prepare=0):
    """A package: 48-byte head starting "ABUF" (byte 25 non-zero: the camera
    must be prepared first), then the contents, here starting with the
    version text the camera takes over."""
    head = bytearray(b"ABUF" + bytes(44))
    head[25] = prepare
    contents = (version + "\n").encode()
    contents += bytes((i * 31) & 0xFF for i in range(size - 48 - len(contents)))
    return bytes(head) + contents


def upload(cam, package, prepare=False):
    """Logs in on the update port, sends ``package`` (after 712 when
    ``prepare``) and returns the records (command, result, word) the camera
    sent until 403 or a failure; acknowledges a 403."""
    sock = socket.create_connection((cam["ip"], cam["update_port"]), timeout=10)
    records = []
    try:
        cmd, result, body = bin_login(sock, UPGRADE_USER, UPGRADE_PASSWORD)
        if (cmd, result, len(body)) != (101, 0, 292):
            raise AssertionError("upgrade login answered %r" % ((cmd, result, len(body)),))
        sock.sendall(bin_head(400, 0, 0))
        if prepare:
            sock.sendall(bin_head(712))
            cmd, result, body = read_bin(sock)
            records.append((cmd, result, None))
            if (cmd, result) != (712, 0):
                return records
        sock.sendall(bin_head(704, len(package)))
        for off in range(0, len(package), 16384):
            sock.sendall(package[off:off + 16384])
        while True:
            cmd, result, body = read_bin(sock)
            word = struct.unpack("<I", body)[0] if len(body) == 4 else None
            records.append((cmd, result, word))
            if cmd == 403 or result != 0:
                break
        if cmd == 403:
            sock.sendall(bin_head(403, 0, 0))
            sock.settimeout(5)
            if sock.recv(1) != b"":
                raise AssertionError("the camera did not hang up after the upgrade")
    finally:
        sock.close()
    return records


# --------------------------------------------------------------------------

class LabCase(unittest.TestCase):
    """Every test starts from a simulator reset to its initial state."""

    @classmethod
    def setUpClass(cls):
        if not IN_LAB:
            # Reached when a class is named on the command line outside a lab.
            raise AssertionError(OUTSIDE_LAB_MESSAGE)
        cls.main = int(os.environ.get("VANTREL_LAB_CAMERAS", "1"))
        cls.other = int(os.environ.get("VANTREL_LAB_OTHER_CAMERAS", "0"))
        cls.total = cls.main + cls.other

    def setUp(self):
        control("POST", "/reset", {})
        self.cams = control("GET", "/cameras")

    def camera(self, index):
        if index >= len(self.cams):
            self.skipTest("needs camera %d (the lab has %d)" % (index, len(self.cams)))
        return self.cams[index]

    def state(self, index):
        return control("GET", "/cameras/%d" % index)

    def requests(self, index, proto=None):
        log = control("GET", "/cameras/%d/requests" % index)
        return [r for r in log if proto is None or r["proto"] == proto]


class DiscoveryTest(LabCase):
    def test_every_camera_answers_multicast_and_broadcast(self):
        for dest in (DISCOVERY_GROUP, "255.255.255.255"):
            with self.subTest(dest):
                t0 = time.monotonic()
                found = discover(dest, self.total)
                self.assertEqual(set(found), {c["mac"] for c in self.cams},
                                 "%d of %d after %.1f s" % (len(found), self.total,
                                                            time.monotonic() - t0))
                by_mac = {c["mac"]: c for c in self.cams}
                for mac, (src, root) in found.items():
                    self.assertEqual(src, by_mac[mac]["ip"])
                    self.assertEqual(root.get("DeviceIp"), by_mac[mac]["ip"])
                    self.assertEqual(root.get("SoftwareVer"), by_mac[mac]["firmware"])
                    self.assertEqual(root.get("HttpPort"), str(by_mac[mac]["http_port"]))

    def test_the_request_is_logged_once_per_camera(self):
        index = self.main - 1
        control("DELETE", "/cameras/%d/requests" % index)
        discover(DISCOVERY_GROUP, self.total)
        udp = self.requests(index, "udp")
        self.assertEqual([(r["cmd"], r["valid"]) for r in udp], [(CMD_DISCOVERY, True)])

    def test_a_broken_request_gets_no_answer(self):
        bad = bytearray(datagram(CMD_DISCOVERY, DISCOVERY_BODY))
        struct.pack_into(">I", bad, 104, len(DISCOVERY_BODY) + 1)   # body length off by one
        with Listener() as listener:
            send_datagram(bytes(bad), DISCOVERY_GROUP)
            self.assertEqual(listener.collect(1, 1.5), {})
        log = control("GET", "/requests")
        self.assertTrue(log and not log[-1]["valid"], log[-1:])

    def test_a_second_network_card_answers_from_its_address(self):
        index = min(3, self.main - 1)
        mac = self.camera(index)["mac"]
        nic2 = control("POST", "/cameras/%d/nic2" % index, {})["nic2_ip"]
        self.assertTrue(nic2.startswith("198.18."))
        replies = []
        with Listener() as listener:
            send_datagram(datagram(CMD_DISCOVERY, DISCOVERY_BODY), DISCOVERY_GROUP)
            deadline = time.monotonic() + 3.0
            while time.monotonic() < deadline and len(replies) < 2:
                listener.sock.settimeout(0.3)
                try:
                    data, src = listener.sock.recvfrom(65536)
                except socket.timeout:
                    continue
                root = parse_reply(data)
                if root is not None and root.get("MacAddress") == mac:
                    replies.append((src[0], root.get("DeviceIp"), root.get("Nic")))
        self.assertEqual(replies, [(self.cams[index]["ip"], self.cams[index]["ip"], "0"),
                                   (nic2, nic2, "1")])
        with Cgi(nic2, 80) as cgi:
            self.assertTrue(cgi.login().xml().findtext("authid"))
        # After a reset the camera has one card again.
        control("POST", "/reset", {})
        with self.assertRaises(OSError):
            Cgi(nic2, 80, timeout=1).login()

    def test_second_subnet_by_unicast_only_when_routed(self):
        other = [c for c in self.cams if c["subnet"] == "other"]
        if not other:
            self.skipTest("no camera in the second subnet")
        self.assertTrue(other[0]["ip"].startswith("198.19."))
        if os.environ.get("VANTREL_LAB_ROUTED") == "1":
            # The camera side answers for the PC's gateway: as through a router.
            with Cgi(other[0]["ip"], 80, timeout=2) as cgi:
                self.assertTrue(cgi.login().xml().findtext("authid"))
        else:
            with self.assertRaises(OSError):
                Cgi(other[0]["ip"], 80, timeout=1).login()

    def test_port_65500_for_new_firmware(self):
        web2 = [c for c in self.cams[10:40] if c["web2_port"]]
        plain = [c for c in self.cams[10:40] if not c["web2_port"]]
        if not (web2 and plain):
            self.skipTest("needs cameras 10 to 39")
        with Cgi(web2[0]["ip"], 65500) as cgi:
            self.assertTrue(cgi.login().xml().findtext("authid"))
        with self.assertRaises(OSError):
            Cgi(plain[0]["ip"], 65500, timeout=1).login()


class BroadcastConfigurationTest(LabCase):
    def other_camera(self, n):
        other = [c for c in self.cams if c["subnet"] == "other"]
        if len(other) <= n:
            self.skipTest("needs %d cameras in the second subnet" % (n + 1))
        return other[n]

    def wait_for_address(self, index, ip):
        return wait_until(lambda: self.state(index)["ip"] == ip
                          and not self.state(index)["down"], 5, 0.1)

    def test_address_change_reaches_the_other_subnet(self):
        # The camera is in 198.19.0.0/16: the PC cannot reach it by unicast,
        # only the broadcast on the shared link gets there.
        cam = self.other_camera(0)
        self.assertTrue(cam["ip"].startswith("198.19."))
        send_datagram(address_command(cam["mac"], "198.19.7.77", gateway="198.19.0.254"),
                      "255.255.255.255")
        self.assertTrue(self.wait_for_address(cam["index"], "198.19.7.77"))
        found = discover("255.255.255.255", self.total)
        src, root = found[cam["mac"]]
        self.assertEqual((src, root.get("DeviceIp"), root.get("Gateway")),
                         ("198.19.7.77", "198.19.7.77", "198.19.0.254"))
        record = [r for r in self.requests(cam["index"], "udp") if r["cmd"] == CMD_ADDRESS]
        self.assertEqual(record[-1]["action"], "address")

    def test_move_into_the_main_subnet_then_http(self):
        cam = self.other_camera(1)
        send_datagram(address_command(cam["mac"], "198.18.200.7", coding=2),
                      "255.255.255.255")
        self.assertTrue(self.wait_for_address(cam["index"], "198.18.200.7"))
        with Cgi("198.18.200.7") as cgi:
            self.assertTrue(cgi.login().xml().findtext("authid"))
        found = discover(DISCOVERY_GROUP, self.total)
        self.assertEqual(found[cam["mac"]][1].get("DeviceIp"), "198.18.200.7")

    def test_the_pcs_gateway_is_no_camera_address(self):
        # 198.18.255.254 is the PC's gateway (the camera side's in a routed lab).
        cam = self.camera(5)
        send_datagram(address_command(cam["mac"], "198.18.255.254"), "255.255.255.255")
        self.assertTrue(wait_until(lambda: [r for r in self.requests(cam["index"], "udp")
                                            if r["cmd"] == CMD_ADDRESS], 3))
        record = [r for r in self.requests(cam["index"], "udp") if r["cmd"] == CMD_ADDRESS]
        self.assertEqual((record[-1]["action"], self.state(5)["ip"]), ("refused", cam["ip"]))
        self.assertIn("reserved", record[-1]["reason"])

    def test_reset_by_broadcast_honours_the_module_list(self):
        cam = self.camera(6)
        ddns = "/cgi/network.cgi?get=ddns"
        marked = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><marked/></root>\n"
        control("POST", "/cameras/6/identity", {"name": "renamed"})
        control("POST", "/cameras/6/config", {ddns: marked})

        def reset(module):
            body = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<reset mac='%s' "
                    "filter='' module='%s' reboot='0' />\n</root>\n" % (cam["mac"], module))
            send_datagram(datagram(27, body, coding=3, target=mac_target(cam["mac"])),
                          "255.255.255.255")
        # Type 1 alone: the name returns, the DDNS settings (26) stay.
        reset("1")
        self.assertTrue(wait_until(lambda: self.state(6)["name"] != "renamed", 3))
        self.assertEqual(self.state(6)["store"][ddns], marked)
        record = [r for r in self.requests(6, "udp") if r.get("cmd") == 27][-1]
        self.assertEqual((record["action"], record["module"], record["reboot"]),
                         ("reset", "1", False))
        # An empty list: every type.
        reset("")
        self.assertTrue(wait_until(lambda: self.state(6)["store"][ddns] != marked, 3))
        self.assertFalse(self.state(6)["down"])

    def test_wrong_target_bytes_are_ignored(self):
        cam = self.other_camera(2)
        bad = bytearray(address_command(cam["mac"], "198.19.7.78", gateway="198.19.0.254"))
        bad[15] ^= 0xFF
        send_datagram(bytes(bad), "255.255.255.255")
        wait_until(lambda: [r for r in self.requests(cam["index"], "udp")
                            if r["cmd"] == CMD_ADDRESS], 3)
        self.assertEqual(self.state(cam["index"])["ip"], cam["ip"])

    def test_port_and_address_writes(self):
        cam = self.camera(4)
        with Cgi(cam["ip"]) as cgi:
            cgi.login()
            doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<net multicast_ttl='64'>\n"
                   "<port listen='60000' http='8080' update='60003' https='443' />\n</net>\n"
                   "</root>\n")
            self.assertEqual(cgi.write("/cgi/network.cgi", "net", doc).code(), "0")
        self.assertTrue(wait_until(lambda: self.state(4)["http_port"] == 8080, 3))
        time.sleep(0.3)
        with Cgi(cam["ip"], 8080) as cgi:
            self.assertTrue(cgi.login().xml().findtext("authid"))
            found = discover(DISCOVERY_GROUP, self.total)
            self.assertEqual(found[cam["mac"]][1].get("HttpPort"), "8080")
            doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<eth ondhcp='0' "
                   "ip='198.18.201.9' submask='255.255.0.0' gateway='198.18.0.254' ip6='' "
                   "submask6='' gateway6='' hostname='cam4' dhcp_mode='0' "
                   "dhcp_fixed_time='0' >\n"
                   "<dns ondhcp='0' dns1='198.18.0.53' dns2='198.18.0.54' />\n</eth>\n</root>")
            self.assertEqual(cgi.write("/cgi/network.cgi", "eth", doc).code(), "0")
        self.assertTrue(self.wait_for_address(4, "198.18.201.9"))
        with Cgi("198.18.201.9", 8080) as cgi:
            self.assertTrue(cgi.login().xml().findtext("authid"))


if __name__ == "__main__":
    unittest.main()
