"""Tests of what moves on a camera: abilities that follow the request, the
progress reads and their scripted sequences, the PTZ head with its track
recording, alarm voice files with their playback, and the relay test.

Local mode (loopback only): camera 0 plays the full profile, 1 basic, 2 PTZ.
"""

import os
import socket
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import simclient  # noqa: E402
from simclient import body_of, http_get, login_target, pct  # noqa: E402

from camsim import configdocs, states  # noqa: E402

HOST = "127.0.0.1"
DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
FULL, BASIC, PTZ = 0, 1, 2


class StatesTest(unittest.TestCase):
    sim = None

    @classmethod
    def setUpClass(cls):
        cls.sim = simclient.LocalSim(cameras=3)

    @classmethod
    def tearDownClass(cls):
        if cls.sim:
            cls.sim.close()

    def setUp(self):
        self.sim.post("/reset")
        self.cams = self.sim.get("/cameras")
        self.auth = {}

    # helpers
    def port(self, i):
        return self.cams[i]["http_port"]

    def reply(self, target, i):
        reply, _ = http_get(HOST, self.port(i), target)
        return reply

    def xml(self, target, i):
        reply = self.reply(target, i)
        self.assertTrue(reply.startswith(b"HTTP/1.1 200"), reply[:80])
        return ET.fromstring(body_of(reply))

    def authid(self, i):
        if i not in self.auth:
            self.auth[i] = self.xml(login_target("admin", "admin123"), i).findtext("authid")
        return self.auth[i]

    def read(self, path, sel, i):
        return self.xml("%s?%s&data=%d&auth=%s" % (path, sel, int(time.time()), self.authid(i)),
                        i)

    def act(self, path, act, i, doc=None):
        target = "%s?act=%s&auth=%s" % (path, act, self.authid(i))
        if doc is not None:
            target += "&data=" + pct(DECL + doc + "</root>")
        return self.xml(target, i).findtext("code")

    def ability(self, names, i, stream=1, doc=None):
        target = "/cgi/ability.cgi?ability=%s&ch=0&stream=%d&data=%s&auth=%s" % (
            names, stream, pct(DECL + doc + "</root>") if doc else str(int(time.time())),
            self.authid(i))
        return self.xml(target, i)

    def post_hex(self, path, act, name, content, i):
        doc = DECL + "<file name='%s' /></root>" % name
        target = "%s?act=%s&auth=%s&data=%s" % (path, act, self.authid(i), pct(doc))
        body = content.hex().encode("ascii")
        with socket.create_connection((HOST, self.port(i)), timeout=5) as s:
            s.sendall(("POST %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Length: %d\r\n\r\n"
                       % (target, HOST, self.port(i), len(body))).encode() + body)
            return ET.fromstring(body_of(simclient.read_reply(s))).findtext("code")

    def status(self, sel, i=FULL):
        tag = {"get=smtp_test": "smtptest", "get=ftp_test": "ftptest"}[sel]
        return int(self.read("/cgi/network.cgi", sel, i).find(tag).get("status"))

    # abilities
    def test_resolutions_follow_the_encoder_type(self):
        def sizes(enc):
            doc = "<venc enc_type='%d'></venc>" % enc if enc is not None else None
            root = self.ability("res", FULL, doc=doc)
            lists = {r.get("stream"): [(int(x.get("width")), int(x.get("height")))
                                       for x in r.findall("res")] for r in root.findall("reslist")}
            return lists["1"]
        everything = sizes(None)
        self.assertEqual(sizes(1), everything)
        self.assertEqual(sizes(6), everything)
        mjpeg = sizes(2)
        self.assertTrue(mjpeg)
        self.assertTrue(set(mjpeg) < set(everything))
        self.assertTrue(all(w * h <= 1280 * 720 for w, h in mjpeg))

    def test_frame_rates_and_bit_rate_follow_the_picture_size(self):
        def ranges(w, h):
            root = self.ability("framerate,recommend_vbitrate", FULL,
                                doc="<venc width='%d' height='%d'></venc>" % (w, h))
            fr, br = root.find("framerate"), root.find("recommend_vbitrate")
            return (int(fr.get("min")), int(fr.get("max"))), int(br.get("max"))
        big, mid, small = ranges(2560, 1440), ranges(1920, 1080), ranges(640, 360)
        self.assertEqual([r[0] for r in (big, mid, small)], [(1, 20), (1, 25), (1, 30)])
        self.assertGreater(big[1], mid[1])
        self.assertGreater(mid[1], small[1])
        # Without a document: the whole stream's range.
        root = self.ability("framerate", FULL)
        self.assertEqual(root.find("framerate").get("max"), "25")

    # progress reads
    def test_tests_idle_then_under_way_then_done(self):
        for sel, act in (("get=smtp_test", "smtp_test"), ("get=ftp_test", "ftp_test")):
            with self.subTest(act):
                self.assertEqual(self.status(sel), states.IDLE)
                self.assertEqual(self.status(sel), states.IDLE)
                self.assertEqual(self.act("/cgi/network.cgi", act, FULL), "0")
                seen = [self.status(sel) for _ in range(4)]
                self.assertEqual(seen, [states.IN_PROGRESS, states.IN_PROGRESS, 0, 0])
                # A second test runs the states again.
                self.assertEqual(self.act("/cgi/network.cgi", act, FULL), "0")
                self.assertEqual(self.status(sel), states.IN_PROGRESS)

    def test_format_shows_progress_and_an_empty_card(self):
        sd = self.read("/cgi/storage.cgi", "get=sd", FULL).find("sd")
        self.assertEqual(sd.get("formate"), "0")
        total = sd.get("total")
        self.assertEqual(self.act("/cgi/storage.cgi", "sd_format", FULL), "0")
        seen = [self.read("/cgi/storage.cgi", "get=sd", FULL).find("sd") for _ in range(5)]
        self.assertEqual([s.get("formate") for s in seen], ["1", "1", "1", "0", "0"])
        free = [int(s.get("free")) for s in seen]
        self.assertEqual(free[:3], sorted(free[:3], reverse=True))   # being wiped
        self.assertEqual([str(f) for f in free[3:]], [total, total])  # all free

    def test_scripted_sequence_of_replies(self):
        state = self.sim.post("/cameras/0/sequence", {
            "read": 173, "replies": [{"#text": ""}, {"#text": ""}, {"#text": "Q1VJRDE="}]})
        self.assertEqual(state["read"], "/cgi/network.cgi?get=mobile_cuid")
        cuids = [self.read("/cgi/network.cgi", "get=mobile_cuid", FULL).findtext("cuid")
                 for _ in range(4)]
        self.assertEqual(cuids, ["", "", "Q1VJRDE=", "Q1VJRDE="])

        # Waiting for a command, with a failure code and a whole document.
        self.sim.post("/cameras/0/sequence", {
            "read": "/cgi/network.cgi?get=smtp_test", "after": "smtp_test",
            "replies": [{"status": states.IN_PROGRESS}, {"code": 532226},
                        "<root><smtptest status='532481'/></root>"]})
        self.assertEqual(self.status("get=smtp_test"), states.IDLE)
        self.assertEqual(self.act("/cgi/network.cgi", "smtp_test", FULL), "0")
        self.assertEqual(self.status("get=smtp_test"), states.IN_PROGRESS)
        self.assertEqual(self.read("/cgi/network.cgi", "get=smtp_test", FULL).findtext("code"),
                         "532226")
        self.assertEqual(self.status("get=smtp_test"), 532481)
        self.assertEqual(self.status("get=smtp_test"), 532481)
        # A scan that fails twice before it lists anything.
        self.sim.post("/cameras/0/sequence", {
            "read": 192, "replies": [{"code": 532226}, {"code": 532226},
                                     {"ssid": "Scripted"}]})
        codes = [self.read("/cgi/network.cgi", "get=wifi_scan", FULL) for _ in range(3)]
        self.assertEqual([c.findtext("code") for c in codes], ["532226", "532226", None])
        self.assertEqual(codes[2].find("ap").get("ssid"), "Scripted")
        shown = self.sim.camera(0)["sequences"]
        self.assertTrue(shown["/cgi/network.cgi?get=wifi_scan"]["scripted"])

        # Refused scripts change nothing.
        for bad in ({"read": 999, "replies": []}, {"read": "x", "replies": []},
                    {"read": 173, "replies": "no"}, {"read": 173, "replies": [[1]]},
                    {"read": 173, "replies": [{"code": "x"}]}, {"replies": []}):
            with self.subTest(bad=bad):
                self.assertEqual(self.sim.ctl("POST", "/cameras/0/sequence", bad)[0], 400)
        # A reset brings the camera's own behaviour back.
        self.sim.post("/reset")
        self.auth = {}
        self.assertEqual(self.status("get=smtp_test"), states.IDLE)
        self.assertTrue(self.read("/cgi/network.cgi", "get=mobile_cuid", FULL).findtext("cuid"))

    # PTZ
    def ptz(self, cmd, data1=0, data2=0, i=PTZ):
        return self.act("/cgi/ptz.cgi", "ptz_ctrl", i,
                        "<ptz_ctrl cmd='%d' data1='%d' data2='%d' />" % (cmd, data1, data2))

    def tracks(self):
        return {t.get("id"): t.get("timein_terval")
                for t in self.read("/cgi/ptz.cgi", "get=track", PTZ).findall("track")}

    def test_track_recording_creates_a_track(self):
        before = self.tracks()
        self.assertNotIn("3", before)
        self.assertEqual(self.ptz(106, 3), "0")
        self.assertEqual(self.sim.camera(PTZ)["ptz"]["recording"], 3)
        self.assertEqual(self.ptz(106, 4), "532225")        # one recording at a time
        self.assertEqual(self.ptz(2, 50, 50), "0")          # the head moves meanwhile
        self.assertEqual(self.ptz(14, 50, 50), "0")
        self.assertEqual(self.ptz(107, 4), "532225")        # not the track being recorded
        self.assertEqual(self.ptz(107, 3), "0")
        after = self.tracks()
        self.assertEqual(set(after), set(before) | {"3"})
        self.assertGreaterEqual(int(after["3"]), 1)
        self.assertEqual(list(after), sorted(after))        # listed by id
        self.assertEqual(self.ptz(108, 3), "0")
        self.assertEqual(self.sim.camera(PTZ)["ptz"]["track"], 3)
        self.assertEqual(self.ptz(109, 3), "0")
        self.assertNotIn("3", self.tracks())
        self.assertEqual(self.ptz(108, 3), "532225")        # gone
        self.assertEqual(self.ptz(106, 8), "532225")        # ids 0-7
        self.assertEqual(self.ptz(107, 0), "532225")        # nothing recording
        head = self.sim.camera(PTZ)["ptz"]
        self.assertEqual(head["commands"][:3], [[106, 3, 0], [106, 4, 0], [2, 50, 50]])

    def test_late_ptz_reply_moves_at_once(self):
        import threading
        self.sim.post("/cameras/%d/faults" % PTZ, {"ptz_delay_ms": 3000})
        try:
            answers = []
            press = threading.Thread(target=lambda: answers.append(self.ptz(0, 100, 100)))
            press.start()
            for _ in range(2000):
                if self.sim.camera(PTZ)["ptz"]["moving"] == "up":
                    break
                threading.Event().wait(0.005)
            self.assertEqual(self.sim.camera(PTZ)["ptz"]["moving"], "up")
            self.assertEqual(self.ptz(14, 100, 100), "0")      # answered at once
            self.assertEqual(answers, [])                      # the press still waits
            self.assertIsNone(self.sim.camera(PTZ)["ptz"]["moving"])
            press.join(30)
            self.assertEqual(answers, ["0"])
        finally:
            self.sim.post("/cameras/%d/faults" % PTZ, {"ptz_delay_ms": None})

    def test_late_ptz_act_carries_the_press_out_after_the_stop(self):
        import threading
        self.sim.post("/cameras/%d/faults" % PTZ, {"ptz_delay_ms": 1000, "ptz_act_late": True})
        try:
            before = len(self.sim.camera(PTZ)["ptz"]["commands"])
            answers = []
            press = threading.Thread(target=lambda: answers.append(self.ptz(0, 100, 100)))
            press.start()
            for _ in range(2000):   # the press has arrived (it is logged then)
                if any(r.get("proto") == "http" and "cmd='0'" in r.get("query", {}).get("data", "")
                       for r in self.sim.get("/cameras/%d/requests" % PTZ)):
                    break
                threading.Event().wait(0.005)
            self.assertIsNone(self.sim.camera(PTZ)["ptz"]["moving"])   # not yet acted on
            self.assertEqual(self.ptz(14, 100, 100), "0")
            press.join(30)
            self.assertEqual(answers, ["0"])
            head = self.sim.camera(PTZ)["ptz"]
            self.assertEqual(head["commands"][before:], [[14, 100, 100], [0, 100, 100]])
            self.assertEqual(head["moving"], "up")                     # moving for ever
            self.assertEqual(self.ptz(14, 100, 100), "0")
            self.assertIsNone(self.sim.camera(PTZ)["ptz"]["moving"])
        finally:
            self.sim.post("/cameras/%d/faults" % PTZ, {"ptz_delay_ms": None, "ptz_act_late": None})

    def test_head_moves_presets_and_tours(self):
        self.assertEqual(self.ptz(12, 40, 40), "0")
        self.assertEqual(self.sim.camera(PTZ)["ptz"]["moving"], "zoom+")
        self.assertEqual(self.ptz(14), "0")
        self.assertIsNone(self.sim.camera(PTZ)["ptz"]["moving"])
        self.assertEqual(self.ptz(24, 0, 2), "0")
        self.assertEqual(self.sim.camera(PTZ)["ptz"]["preset"], 2)
        self.assertEqual(self.ptz(24, 0, 200), "532225")
        self.assertEqual(self.ptz(25, 0, 2), "0")
        ids = [p.get("id") for p in self.read("/cgi/ptz.cgi", "get=preset", PTZ)
               .findall("preset")]
        self.assertNotIn("2", ids)
        self.assertEqual(self.act("/cgi/ptz.cgi", "preset_del", PTZ, "<preset id='2' />"), "0")
        self.assertEqual(self.ptz(29, 1), "0")
        self.assertEqual(self.sim.camera(PTZ)["ptz"]["tour"], 1)
        self.assertEqual(self.ptz(17), "0")
        self.assertEqual(self.ptz(19), "0")
        head = self.sim.camera(PTZ)["ptz"]
        self.assertEqual((head["light"], head["wipes"]), (True, 1))
        self.assertEqual(self.act("/cgi/ptz.cgi", "ptz_ctrl", PTZ, "<ptz_ctrl cmd='x' />"),
                         "532225")
        # A camera without PTZ.
        self.assertEqual(self.ptz(0, i=FULL), "532229")

    # voice files and the relay
    def test_voice_file_upload_playback_and_test(self):
        mp3 = b"ID3\x04\x00" + bytes(range(256)) * 8
        self.assertEqual(self.post_hex("/cgi/event.cgi", "alarm_voice_file_add", "bell.mp3",
                                       mp3, FULL), "0")
        files = self.read("/cgi/event.cgi", "act=alarm_voice_file_list", FULL).findall("file")
        self.assertEqual([(f.get("id"), f.get("name")) for f in files], [("0", "bell.mp3")])
        self.assertEqual(self.sim.camera(FULL)["files"]["/customer_audio/bell.mp3"], len(mp3))
        # The player asks the camera's own sounds first, then the uploads,
        # by the listed name with ".mp3" after it; no login.
        self.assertTrue(self.reply("/audio/bell.mp3.mp3", FULL).startswith(b"HTTP/1.1 404"))
        for target in ("/customer_audio/bell.mp3.mp3", "/customer_audio/bell.mp3"):
            reply = self.reply(target, FULL)
            self.assertTrue(reply.startswith(b"HTTP/1.1 200"), reply[:60])
            self.assertIn(b"Content-Type: audio/mpeg", reply)
            self.assertEqual(body_of(reply), mp3)
        self.sim.post("/cameras/0/files", {"/audio/chime.mp3": {"hex": "494433"}})
        self.assertEqual(body_of(self.reply("/audio/chime.mp3", FULL)), b"ID3")
        self.assertTrue(self.reply("/audio/../x.mp3", FULL).startswith(b"HTTP/1.1 404"))

        self.assertEqual(self.act("/cgi/event.cgi", "alarm_voice_file_test", FULL,
                                  "<file id='0' />"), "0")
        self.assertEqual(self.act("/cgi/event.cgi", "alarm_voice_file_test", FULL,
                                  "<file id='1' />"), "532424")
        # Not hexadecimal: refused, nothing stored.
        with socket.create_connection((HOST, self.port(FULL)), timeout=5) as s:
            doc = pct(DECL + "<file name='bad.mp3' /></root>")
            target = "/cgi/event.cgi?act=alarm_voice_file_add&auth=%s&data=%s" % (
                self.authid(FULL), doc)
            s.sendall(("POST %s HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nxyz"
                       % target).encode())
            code = ET.fromstring(body_of(simclient.read_reply(s))).findtext("code")
        self.assertEqual(code, "532225")
        self.assertNotIn("/customer_audio/bad.mp3", self.sim.camera(FULL)["files"])

    def test_https_files_listed_by_kind(self):
        def names(kind):
            doc = "" if kind is None else "&data=" + pct(
                "<?xml version=\"1.0\"?><root><file type='%d' /></root>" % kind)
            root = self.xml("/cgi/event.cgi?act=https_file_list&auth=%s%s"
                            % (self.authid(FULL), doc), FULL)
            return [f.get("name") for f in root.findall("file")], root.findtext("code")
        self.assertEqual(names(0), (["server.crt"], None))
        self.assertEqual(names(1), (["server.key"], None))
        self.assertEqual(names(2), ([], None))
        self.assertEqual(self.post_hex("/cgi/event.cgi", "https_file_add", "Lab.CRT", b"\x30\x82",
                                       FULL), "0")
        self.assertEqual(self.post_hex("/cgi/event.cgi", "https_file_add", "lab.pwd", b"secret",
                                       FULL), "0")
        self.assertEqual(names(0), (["Lab.CRT", "server.crt"], None))
        self.assertEqual(names(2), (["lab.pwd"], None))
        self.assertEqual(names(None)[0], ["Lab.CRT", "lab.pwd", "server.crt", "server.key"])
        self.assertEqual(names(3), ([], "532225"))

    def test_meari_platform_given_through_the_control_interface(self):
        def caps():
            return self.xml("/cgi/ability.cgi?ability=sys_cap_all&data=1&auth=%s"
                            % self.authid(BASIC), BASIC).findtext("sys_cap_meari")
        self.assertEqual(self.read("/cgi/network.cgi", "get=meari", BASIC).findtext("code"),
                         "532229")
        self.assertEqual(caps(), "0")
        self.sim.post("/cameras/1/identity", {"meari": True})
        self.assertEqual(caps(), "1")
        self.assertEqual(self.read("/cgi/network.cgi", "get=meari", BASIC).find("meari")
                         .get("port"), "8100")
        doc = pct(DECL + "<meari on='1' authorized='0' port='8200' /></root>")
        self.assertEqual(self.xml("/cgi/network.cgi?set=meari&auth=%s&data=%s"
                                  % (self.authid(BASIC), doc), BASIC).findtext("code"), "0")
        self.assertEqual(self.read("/cgi/network.cgi", "get=meari", BASIC).find("meari")
                         .get("port"), "8200")
        self.assertTrue(self.sim.camera(BASIC)["meari"])
        self.assertEqual(self.sim.ctl("POST", "/cameras/1/identity", {"meari": 1})[0], 400)
        self.sim.post("/reset")
        self.auth = {}
        self.assertEqual(caps(), "0")

    def test_relay_output_test(self):
        path = "/cgi/event.cgi"
        self.assertEqual(self.act(path, "relay_output_test", FULL,
                                  "<relay ch='0' state='0' duration='5000' />"), "0")
        self.assertEqual(self.act(path, "relay_output_test", FULL,
                                  "<relay ch='0' state='1' duration='0' />"), "0")
        self.assertEqual(self.act(path, "relay_output_test", FULL,
                                  "<relay ch='1' state='0' duration='5' />"), "532225")
        self.assertEqual(self.act(path, "relay_output_test", FULL,
                                  "<relay ch='0' state='2' duration='5' />"), "532225")
        self.assertEqual(self.sim.camera(FULL)["relay"]["tests"],
                         [{"ch": 0, "state": 0, "duration": 5000},
                          {"ch": 0, "state": 1, "duration": 0}])

    def test_faults_apply_to_every_read_and_command(self):
        # Every configuration type's read, and the commands of the forms: an
        # error code and a cut document reach each of them.
        reads = sorted({read for read, _w in configdocs.TYPES.values() if read})
        acts = ["/cgi/network.cgi?act=smtp_test", "/cgi/network.cgi?act=ftp_test",
                "/cgi/storage.cgi?act=sd_format", "/cgi/ptz.cgi?act=ptz_ctrl",
                "/cgi/ptz.cgi?act=preset_del", "/cgi/ptz.cgi?act=tour_del",
                "/cgi/ptz.cgi?act=track_del", "/cgi/event.cgi?act=alarm_voice_file_test",
                "/cgi/event.cgi?act=alarm_voice_file_del",
                "/cgi/event.cgi?act=https_file_del", "/cgi/event.cgi?act=relay_output_test",
                "/cgi/devicemanage.cgi?act=reset"]
        for i in (FULL, PTZ):
            for target in reads + acts:
                with self.subTest(camera=i, target=target):
                    sep = "&" if "?" in target else "?"
                    full = "%s%sdata=1&auth=%s" % (target, sep, self.authid(i))
                    self.sim.post("/cameras/%d/faults" % i, {"code": 532226, "match": target,
                                                             "bad_xml": None})
                    self.assertEqual(self.xml(full, i).findtext("code"), "532226")
                    self.sim.post("/cameras/%d/faults" % i, {"code": None, "bad_xml": True})
                    with self.assertRaises(ET.ParseError):
                        ET.fromstring(body_of(self.reply(full, i)))
            self.sim.post("/cameras/%d/faults/clear" % i)

    def test_faults_apply_to_the_new_answers(self):
        self.sim.post("/cameras/0/faults", {"bad_xml": True, "match": "smtp_test"})
        reply = self.reply("/cgi/network.cgi?get=smtp_test&data=1&auth=%s" % self.authid(FULL),
                           FULL)
        with self.assertRaises(ET.ParseError):
            ET.fromstring(body_of(reply))
        self.sim.post("/cameras/0/faults", {"bad_xml": None, "code": 532226,
                                            "match": "ability"})
        root = self.ability("framerate", FULL, doc="<venc width='640' height='360'></venc>")
        self.assertEqual(root.findtext("code"), "532226")


if __name__ == "__main__":
    unittest.main()
