"""The simulator's cameras inside the lab, driven as a client would: a CGI
session (login, keep-alive, a read and a write, logout), a firmware upload
and a talk session over the binary packets, and RTSP video read by ffprobe.

Each test uses cameras of its own; see test_lab.py for how to run them.
"""

import os
import socket
import struct
import subprocess
import sys
import unittest
import urllib.parse
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_lab as lab  # noqa: E402

# Outside a lab, a run of this module fails with a message (see test_lab).
load_tests = lab.load_tests

FFPROBE = "/usr/bin/ffprobe"


class CgiSessionTest(lab.LabCase):
    def test_login_keep_alive_read_write_logout(self):
        cam = self.camera(20)
        with lab.Cgi(cam["ip"]) as cgi:
            login = cgi.login()
            self.assertEqual(login.status, 200)
            self.assertTrue(cgi.authid)
            self.assertIsNone(login.xml().findtext("code"))

            alive = cgi.keep_alive().xml()
            self.assertEqual(alive.findtext("code"), "0")
            self.assertIsNotNone(alive.find("uptime"))

            before = cgi.read("/cgi/network.cgi", "onvif").xml().find("onvif")
            self.assertIsNotNone(before)
            # The whole ONVIF write (the camera takes only its full document),
            # the camera's own values but the location.
            values = dict(before.attrib, location="bench & rack 7")
            doc = ("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n<onvif%s />\n</root>\n"
                   % "".join(" %s='%s'" % (k, escape(values.get(k, ""), {"'": "&apos;"}))
                             for k in ("on", "enabletalk", "synctime", "syncparam", "enablemeta",
                                       "authorized", "compatiblemode", "companyname",
                                       "hostname", "location", "wlanip")))
            self.assertEqual(cgi.write("/cgi/network.cgi", "onvif", doc).code(), "0")
            after = cgi.read("/cgi/network.cgi", "onvif").xml().find("onvif")
            self.assertEqual(after.get("location"), "bench & rack 7")
            # the camera's own values sent back stay as they were
            self.assertEqual(after.get("companyname"), before.get("companyname"))
            # a document that is not the ONVIF write is refused, nothing stored
            partial = ("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n"
                       "<onvif location='elsewhere' />\n</root>\n")
            self.assertEqual(cgi.write("/cgi/network.cgi", "onvif", partial).code(), "532225")
            self.assertEqual(cgi.read("/cgi/network.cgi", "onvif").xml().find("onvif")
                             .get("location"), "bench & rack 7")

            doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                   "<deviceinfo name='Gate &#x5317; 2' />\n</root>\n")
            self.assertEqual(cgi.write("/cgi/devicemanage.cgi", "deviceinfo", doc).code(), "0")
            self.assertEqual(self.state(20)["name"], "Gate \u5317 2")

            self.assertEqual(cgi.logout().code(), "0")
            self.assertEqual(cgi.keep_alive().code(), "532227")
            self.assertEqual(cgi.read("/cgi/network.cgi", "onvif").code(), "532227")

        http = self.requests(20, "http")
        self.assertEqual([r.get("op") for r in http if r["path"] == "/cgi/auth.cgi"],
                         ["login", "keep_alive", "logout", "keep_alive"])
        writes = [r for r in http if r["query"].get("set") == "onvif"]
        self.assertIn(" location='bench &amp; rack 7' wlanip=", writes[0]["query"]["data"])

    def test_wrong_password_and_unknown_session(self):
        cam = self.camera(21)
        with lab.Cgi(cam["ip"]) as cgi:
            reply = cgi.login(password="admin124")
            self.assertEqual(reply.code(), "532227")
            self.assertIsNone(cgi.authid)
            cgi.authid = "0" * 32
            self.assertEqual(cgi.read("/cgi/network.cgi", "onvif").code(), "532227")

    def test_sessions_on_many_connections(self):
        cams = [self.camera(i) for i in range(22, 30)]
        conns = [lab.Cgi(c["ip"]) for c in cams]
        try:
            for cgi in conns:
                cgi.login()
            for cgi, cam in zip(conns, cams):
                info = cgi.read("/cgi/devicemanage.cgi", "deviceinfo").xml().find("deviceinfo")
                self.assertEqual(info.get("mac_addr"), cam["mac"])
        finally:
            for cgi in conns:
                cgi.close()


class BinaryTest(lab.LabCase):
    def test_firmware_upload_runs_to_the_end(self):
        index = 30
        cam = self.camera(index)
        control_reboots = self.state(index)["counters"].get("reboots", 0)
        records = lab.upload(cam, lab.firmware_package("V9.0.1.2-build:20260102030405",
                                                       prepare=1), prepare=True)
        self.assertEqual(records[0], (712, 0, None))
        progress = [r for r in records if r[0] == 402]
        self.assertTrue(progress)
        self.assertTrue(all(result == 0 for _, result, _ in progress))
        words = [w for _, _, w in progress]
        self.assertEqual(words, sorted(words))
        self.assertEqual(words[-1], 100)
        self.assertEqual(records[-1][:2], (403, 0))
        self.assertTrue(lab.wait_until(
            lambda: self.state(index)["counters"].get("reboots", 0) > control_reboots, 3))
        self.assertEqual(self.state(index)["firmware"], "V9.0.1.2-build:20260102030405")
        self.assertTrue(lab.wait_until(lambda: not self.state(index)["down"], 6, 0.1))
        found = lab.discover(lab.DISCOVERY_GROUP, self.total)
        self.assertEqual(found[cam["mac"]][1].get("SoftwareVer"),
                         "V9.0.1.2-build:20260102030405")
        packets = [r for r in self.requests(index, "bin") if r.get("cmd") == 704]
        self.assertEqual(packets[0]["received"], 200000)

    def test_upload_refused_without_preparation(self):
        cam = self.camera(31)
        records = lab.upload(cam, lab.firmware_package("V9.0.0.1-build:20260101000000",
                                                       prepare=1))
        self.assertEqual(records, [(704, 0x81F02, 0)])
        self.assertEqual(self.state(31)["firmware"], cam["firmware"])

    def test_talk_frames_arrive(self):
        index = 32
        cam = self.camera(index)
        sock = socket.create_connection((cam["ip"], cam["talk_port"]), timeout=5)
        audio = [bytes([(i * 3 + k) & 0xFF for k in range(320)]) for i in range(5)]
        try:
            opening = bytearray(36)
            struct.pack_into("<I", opening, 4, 0x7468)
            struct.pack_into("<I", opening, 24, 255)
            sock.sendall(lab.bin_head(103, 36) + bytes(opening))
            self.assertEqual(lab.read_bin(sock)[:2], (103, 0))
            for block in audio:
                frame = bytearray(28)
                struct.pack_into("<H", frame, 0, 0x7468)
                frame[16], frame[19] = 5, 16                # codec, bits per sample
                struct.pack_into("<II", frame, 20, 8000, len(block))
                sock.sendall(lab.bin_head(202, 28 + len(block)) + bytes(frame) + block)
            self.assertTrue(lab.wait_until(
                lambda: control("GET", "/cameras/%d/talk" % index)["frames"] == 5, 3))
            talk = control("GET", "/cameras/%d/talk" % index)
            self.assertTrue(talk["open"])
        finally:
            sock.close()
        self.assertEqual(talk["bytes"], 1600)
        self.assertEqual(bytes.fromhex(talk["data_hex"]), b"".join(audio))
        frames = [r for r in self.requests(index, "bin") if r.get("cmd") == 202]
        self.assertEqual([(f["audio_len"], f["rate"], f["bits"]) for f in frames],
                         [(320, 8000, 16)] * 5)
        self.assertTrue(lab.wait_until(
            lambda: not control("GET", "/cameras/%d/talk" % index)["open"], 3))


def control(method, path, body=None):
    return lab.control(method, path, body)


def probe(cam, user=None, password=None, path="/media/live/1/1"):
    auth = ""
    if user is not None:
        auth = "%s:%s@" % (urllib.parse.quote(user, safe=""), urllib.parse.quote(password, safe=""))
    url = "rtsp://%s%s:%d%s" % (auth, cam["ip"], cam["rtsp_port"], path)
    return subprocess.run([FFPROBE, "-v", "error", "-rtsp_transport", "tcp",
                           "-analyzeduration", "500000", "-show_entries",
                           "stream=codec_name,width,height", "-of", "csv=p=0", url],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=30)


@unittest.skipUnless(os.path.exists(FFPROBE), "no ffprobe")
class RtspTest(lab.LabCase):
    def rtsp_camera(self):
        # the lab serves RTSP on its first --rtsp cameras
        index = 1
        cam = self.camera(index)
        state = lab.control("GET", "/")
        if not state.get("rtsp") or state.get("rtsp_count", 0) <= index:
            self.skipTest("camera %d serves no RTSP (lab --rtsp)" % index)
        return cam

    def test_stream_with_credentials(self):
        cam = self.rtsp_camera()
        result = probe(cam, "admin", "admin123")
        self.assertEqual(result.returncode, 0, result.stderr)
        codec, width, height = result.stdout.strip().splitlines()[0].split(",")
        self.assertEqual(codec, "h264")
        self.assertGreater(int(width), 0)
        rtsp = self.requests(cam["index"], "rtsp")
        self.assertIn("PLAY", [r["method"] for r in rtsp])

    def test_refused_without_credentials(self):
        cam = self.rtsp_camera()
        for name, user, password in (("none", None, None), ("wrong", "admin", "nimda")):
            with self.subTest(name):
                result = probe(cam, user, password)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("401", result.stderr)

    def test_camera_without_rtsp_does_not_listen(self):
        count = lab.control("GET", "/").get("rtsp_count", 0)
        cam = self.camera(count + 40)
        with self.assertRaises(OSError):
            socket.create_connection((cam["ip"], cam["rtsp_port"]), timeout=2).close()


if __name__ == "__main__":
    unittest.main()
