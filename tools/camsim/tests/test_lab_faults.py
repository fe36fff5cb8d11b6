"""Every fault switch of the simulator changes what a client sees.

One table row per switch: the same probe runs against a camera without the
fault and against another camera with it, and both observations are
checked.  See test_lab.py for how to run them.
"""

import os
import socket
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_lab as lab  # noqa: E402

# Outside a lab, a run of this module fails with a message (see test_lab).
load_tests = lab.load_tests

WEAK_PASSWORD = "532379"
AUTH_FAILED = "532227"


def observe(reply):
    """What a client can tell about one CGI reply."""
    seen = {"status": reply.status, "seconds": reply.seconds, "chunks": reply.chunks,
            "size": len(reply.body), "code": None, "authid": None, "root": None}
    try:
        root = ET.fromstring(reply.body)
    except ET.ParseError:
        seen["well_formed"] = False
        return seen
    seen.update(well_formed=True, code=root.findtext("code"), authid=root.findtext("authid"),
                root=root)
    return seen


def probe_login(cam):
    try:
        with lab.Cgi(cam["ip"], timeout=1.5) as cgi:
            return observe(cgi.login(timeout=1.5))
    except socket.timeout:
        return {"timed_out": True}


def probe_read(cam):
    with lab.Cgi(cam["ip"]) as cgi:
        if not cgi.login().xml().findtext("authid"):
            raise AssertionError("login failed")
        return observe(cgi.read("/cgi/devicemanage.cgi", "sysinfo", timeout=3))


def probe_keep_alive(cam):
    with lab.Cgi(cam["ip"]) as cgi:
        seen = observe(cgi.login())
        seen["keep_alive"] = cgi.keep_alive().code()
        return seen


def probe_reboot(cam):
    """Seconds from a restart (silence from the camera's own setting) until
    a login succeeds again."""
    t0 = time.monotonic()
    lab.control("POST", "/cameras/%d/reboot" % cam["index"], {})

    def back():
        try:
            with lab.Cgi(cam["ip"], timeout=0.5) as cgi:
                return bool(cgi.login(timeout=0.5).xml().findtext("authid"))
        except (OSError, ET.ParseError):
            return False
    ok = lab.wait_until(back, 8, 0.05)
    return {"back": ok, "seconds": time.monotonic() - t0}


def probe_upload(cam):
    records = lab.upload(cam, lab.firmware_package("V8.8.8.8-build:20260101000000",
                                                   size=20000))
    return {"records": records, "last": records[-1] if records else None}


def sysinfo(seen):
    return ET.tostring(seen["root"].find("sysinfo"))


class FaultTableTest(lab.LabCase):
    FIRST = 60          # the table uses cameras FIRST, FIRST + 1, ...

    def check_delay(self, clean, faulty):
        self.assertLess(clean["seconds"], 0.5)
        self.assertGreaterEqual(faulty["seconds"], 0.65)
        self.assertEqual(sysinfo(faulty)[:20], sysinfo(clean)[:20])

    def check_silent(self, clean, faulty):
        self.assertTrue(clean["authid"])
        self.assertEqual(faulty, {"timed_out": True})

    def check_split(self, clean, faulty):
        self.assertGreaterEqual(faulty["chunks"], 3)
        self.assertLess(clean["chunks"], 3)
        self.assertEqual(faulty["root"].find("sysinfo").get("channelnum"),
                         clean["root"].find("sysinfo").get("channelnum"))

    def check_oversize(self, clean, faulty):
        self.assertLess(clean["size"], 24576)
        self.assertGreater(faulty["size"], 24576)
        self.assertTrue(faulty["well_formed"])
        self.assertIsNotNone(faulty["root"].find("sysinfo"))

    def check_bad_xml(self, clean, faulty):
        self.assertTrue(clean["well_formed"])
        self.assertEqual(faulty["status"], 200)
        self.assertFalse(faulty["well_formed"])

    def check_code(self, clean, faulty):
        self.assertIsNotNone(clean["root"].find("sysinfo"))
        self.assertEqual(faulty["code"], "532226")
        self.assertIsNone(faulty["root"].find("sysinfo"))

    def check_weak_password(self, clean, faulty):
        self.assertEqual((clean["code"], clean["keep_alive"]), (None, "0"))
        self.assertTrue(faulty["authid"])
        self.assertEqual((faulty["code"], faulty["keep_alive"]), (WEAK_PASSWORD, WEAK_PASSWORD))

    def check_refuse_login(self, clean, faulty):
        self.assertTrue(clean["authid"])
        self.assertEqual((faulty["authid"], faulty["code"]), (None, AUTH_FAILED))

    def check_reboot_silence(self, clean, faulty):
        self.assertTrue(clean["back"] and faulty["back"])
        self.assertGreaterEqual(clean["seconds"], 2.0)         # the default silence
        self.assertGreaterEqual(faulty["seconds"], 0.5)
        self.assertLess(faulty["seconds"], clean["seconds"] - 0.8)

    def check_upload_fail(self, clean, faulty):
        self.assertEqual(clean["last"][:2], (403, 0))
        cmd, result, word = faulty["last"]
        self.assertEqual(cmd, 402)
        self.assertEqual(result, 0x81FC8)
        self.assertLess(word, 100)
        self.assertNotIn(403, [r[0] for r in faulty["records"]])

    TABLE = [
        # switch           faults                          probe             check
        ("delay_ms", {"delay_ms": 700}, probe_read, check_delay),
        ("silent", {"silent": True}, probe_login, check_silent),
        ("split", {"split": True, "split_pause_ms": 20}, probe_read, check_split),
        ("oversize", {"oversize": True}, probe_read, check_oversize),
        ("bad_xml", {"bad_xml": True, "match": "sysinfo"}, probe_read, check_bad_xml),
        ("code", {"code": 532226}, probe_read, check_code),
        ("weak_password", {"weak_password": True}, probe_keep_alive, check_weak_password),
        ("refuse_login", {"refuse_login": True}, probe_login, check_refuse_login),
        ("reboot_silence_ms", {"reboot_silence_ms": 600}, probe_reboot, check_reboot_silence),
        ("upload_fail", {"upload_fail": True}, probe_upload, check_upload_fail),
    ]

    def test_each_switch_changes_what_a_client_sees(self):
        for row, (name, faults, probe, check) in enumerate(self.TABLE):
            with self.subTest(name):
                clean_cam = self.camera(self.FIRST + 2 * row)
                faulty_cam = self.camera(self.FIRST + 2 * row + 1)
                lab.control("POST", "/cameras/%d/faults" % faulty_cam["index"], faults)
                clean = probe(clean_cam)
                faulty = probe(faulty_cam)
                check(self, clean, faulty)

    def test_clearing_the_switches(self):
        index = self.FIRST + 2 * len(self.TABLE)
        cam = self.camera(index)
        lab.control("POST", "/cameras/%d/faults" % index, {"refuse_login": True, "code": 5})
        self.assertEqual(probe_login(cam)["code"], "5")
        lab.control("POST", "/cameras/%d/faults" % index, {"refuse_login": None})
        self.assertTrue(probe_login(cam)["authid"])
        self.assertEqual(probe_read(cam)["code"], "5")
        lab.control("POST", "/cameras/%d/faults/clear" % index, {})
        self.assertIsNotNone(probe_read(cam)["root"].find("sysinfo"))

    def test_match_limits_a_switch_to_some_requests(self):
        index = self.FIRST + 2 * len(self.TABLE) + 1
        cam = self.camera(index)
        lab.control("POST", "/cameras/%d/faults" % index, {"bad_xml": True, "match": "onvif"})
        self.assertTrue(probe_read(cam)["well_formed"])
        with lab.Cgi(cam["ip"]) as cgi:
            cgi.login()
            self.assertFalse(observe(cgi.read("/cgi/network.cgi", "onvif"))["well_formed"])


if __name__ == "__main__":
    unittest.main()
