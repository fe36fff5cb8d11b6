"""Tests of the simulator inside the lab network (skipped anywhere else).

Run them in the PC namespace of a lab network, for example:

    tools/lab/lab run --cameras 500 --other-subnet 5 -- \\
        /usr/bin/python3 -m unittest discover -s tools/camsim/tests -p test_lab.py

They multicast and broadcast discovery requests and configuration commands,
so they run only when VANTREL_LAB is 1 and this namespace holds the PC's
lab address.
"""

import json
import os
import socket
import subprocess
import sys
import time
import unittest
import urllib.request
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from simclient import body_of, http_get, login_target  # noqa: E402
from simclient import pct as simclient_pct  # noqa: E402

from camsim import udp, xmlutil  # noqa: E402

PC_IP = os.environ.get("VANTREL_LAB_PC_IP", "198.18.0.1")


def in_lab():
    if os.environ.get("VANTREL_LAB") != "1":
        return False
    try:
        out = subprocess.run(["ip", "-o", "-4", "addr", "show"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return False
    return any(" inet %s/" % PC_IP in line for line in out.splitlines())


@unittest.skipUnless(in_lab(), "needs the PC namespace of a lab network")
class LabTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.control = os.environ["VANTREL_LAB_CAMSIM"]
        cls.total = (int(os.environ.get("VANTREL_LAB_CAMERAS", "1"))
                     + int(os.environ.get("VANTREL_LAB_OTHER_CAMERAS", "0")))

    def ctl(self, method, path, body=None):
        req = urllib.request.Request("http://%s%s" % (self.control, path), method=method,
                                     data=json.dumps(body).encode() if body is not None else None)
        with urllib.request.urlopen(req, timeout=30) as r:
            return json.loads(r.read().decode())

    def setUp(self):
        self.ctl("POST", "/reset", {})
        self.cams = self.ctl("GET", "/cameras")

    def discover(self, dest, expect, wait=5.0):
        r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        r.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        r.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        r.bind(("0.0.0.0", udp.REPLY_PORT))
        r.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                     socket.inet_aton(udp.GROUP) + socket.inet_aton(PC_IP))
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(PC_IP))
        s.bind((PC_IP, udp.REQUEST_PORT))
        s.sendto(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY),
                 (dest, udp.REQUEST_PORT))
        found = {}
        r.settimeout(0.3)
        deadline = time.monotonic() + wait
        try:
            while time.monotonic() < deadline and len(found) < expect:
                try:
                    data, src = r.recvfrom(4096)
                except socket.timeout:
                    continue
                dg = udp.parse_datagram(data, accept_reply=True)
                root = xmlutil.parse_xml(dg.body)
                found[root.get("MacAddress")] = (src[0], root)
        finally:
            r.close()
            s.close()
        return found

    def test_discovery_by_multicast_and_broadcast(self):
        for dest in (udp.GROUP, "255.255.255.255"):
            with self.subTest(dest):
                t0 = time.monotonic()
                found = self.discover(dest, self.total)
                self.assertEqual(len(found), self.total, "after %.1f s" % (time.monotonic() - t0))
                self.assertEqual({m for m in found}, {c["mac"] for c in self.cams})
                for src, root in found.values():
                    self.assertEqual(src, root.get("DeviceIp"))

    def test_second_subnet_only_by_broadcast(self):
        other = [c for c in self.cams if c["subnet"] == "other"]
        if not other:
            self.skipTest("no camera in the second subnet")
        with self.assertRaises(OSError):
            http_get(other[0]["ip"], 80, login_target("admin", "admin123"), timeout=1)

    def test_port_65500_for_new_firmware(self):
        web2 = [c for c in self.cams if c["web2_port"]]
        plain = [c for c in self.cams if not c["web2_port"]]
        self.assertTrue(web2 and plain)
        reply, _ = http_get(web2[0]["ip"], 65500, login_target("admin", "admin123"))
        self.assertIsNotNone(ET.fromstring(body_of(reply)).find("authid"))
        with self.assertRaises(OSError):
            http_get(plain[0]["ip"], 65500, login_target("admin", "admin123"), timeout=1)

    def test_address_configuration_by_broadcast(self):
        cam = self.cams[-1]
        mac = cam["mac"]
        body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='%s' ondhcp='0' "
                "ip='198.18.200.7' submask='255.255.0.0' gateway='198.18.0.254'>\n"
                "<dns ondhcp='0' dns1='198.18.0.53' dns2='198.18.0.54'/>\n</eth>\n</root>\n" % mac)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        s.bind((PC_IP, 0))
        s.sendto(udp.build_datagram(udp.CMD_ADDRESS, body, coding=3,
                                    target=udp.mac_bytes(mac)[3:]),
                 ("255.255.255.255", udp.REQUEST_PORT))
        s.close()
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if self.ctl("GET", "/cameras/%d" % cam["index"])["ip"] == "198.18.200.7":
                break
            time.sleep(0.1)
        reply, _ = http_get("198.18.200.7", 80, login_target("admin", "admin123"))
        self.assertIsNotNone(ET.fromstring(body_of(reply)).find("authid"))
        found = self.discover(udp.GROUP, self.total)
        self.assertEqual(found[mac][1].get("DeviceIp"), "198.18.200.7")

    def test_port_and_address_writes(self):
        cam = self.cams[4]
        reply, _ = http_get(cam["ip"], 80, login_target("admin", "admin123"))
        authid = ET.fromstring(body_of(reply)).findtext("authid")
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<net multicast_ttl='64'>\n"
               "<port listen='60000' http='8080' update='60003' https='443' />\n</net>\n"
               "</root>\n")
        reply, _ = http_get(cam["ip"], 80, "/cgi/network.cgi?set=net&auth=%s&data=%s"
                            % (authid, simclient_pct(doc)))
        self.assertEqual(ET.fromstring(body_of(reply)).findtext("code"), "0")
        time.sleep(0.3)
        reply, _ = http_get(cam["ip"], 8080, login_target("admin", "admin123"))
        authid = ET.fromstring(body_of(reply)).findtext("authid")
        self.assertTrue(authid)
        found = self.discover(udp.GROUP, self.total)
        self.assertEqual(found[cam["mac"]][1].get("HttpPort"), "8080")
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<eth ondhcp='0' "
               "ip='198.18.201.9' submask='255.255.0.0' gateway='198.18.0.254' >\n"
               "<dns ondhcp='0' dns1='198.18.0.53' dns2='198.18.0.54' />\n</eth>\n</root>")
        reply, _ = http_get(cam["ip"], 8080, "/cgi/network.cgi?set=eth&auth=%s&data=%s"
                            % (authid, simclient_pct(doc)))
        self.assertEqual(ET.fromstring(body_of(reply)).findtext("code"), "0")
        time.sleep(0.5)
        reply, _ = http_get("198.18.201.9", 8080, login_target("admin", "admin123"))
        self.assertTrue(ET.fromstring(body_of(reply)).findtext("authid"))


if __name__ == "__main__":
    unittest.main()
