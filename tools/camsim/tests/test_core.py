"""Tests of the simulator's datagram codec, XML store and CGI interface.

The CGI and discovery tests start the simulator in local mode: every camera
on 127.0.0.1, discovery answered to the sender by unicast.  Nothing here
broadcasts or multicasts.
"""

import os
import socket
import struct
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import simclient  # noqa: E402
from simclient import body_of, http_get, login_target, pct  # noqa: E402

from camsim import defaults, udp, xmlutil  # noqa: E402
from camsim import http as camhttp  # noqa: E402

HOST = "127.0.0.1"


# --------------------------------------------------------------------------
# Datagram codec

class Rc4Test(unittest.TestCase):
    def test_published_vectors(self):
        self.assertEqual(udp.rc4(b"Plaintext", b"Key").hex(), "bbf316e8d940af0ad3")
        self.assertEqual(udp.rc4(b"pedia", b"Wiki").hex(), "1021bf0420")

    def test_same_call_decodes(self):
        data = bytes(range(256)) * 3
        self.assertEqual(udp.rc4(udp.rc4(data, b"ab12"), b"ab12"), data)

    def test_empty_data(self):
        self.assertEqual(udp.rc4(b"", b"k"), b"")


def mutate(data, offset, value):
    b = bytearray(data)
    b[offset] = value
    return bytes(b)


def put32(data, offset, value, fmt=">I"):
    b = bytearray(data)
    struct.pack_into(fmt, b, offset, value)
    return bytes(b)


class DatagramTest(unittest.TestCase):
    def request(self, **kw):
        return udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY, **kw)

    def test_discovery_request_layout(self):
        d = self.request(body_key=b"1a2b", tag=b"ffff")
        self.assertEqual(len(udp.DISCOVERY_BODY), 99)
        self.assertEqual(len(d), 207)
        self.assertEqual(d[0], 0xFE)
        self.assertEqual(d[1], 0x50)
        self.assertEqual(d[12], 2)
        self.assertEqual(struct.unpack_from(">I", d, 24)[0], 179)
        self.assertEqual(d[28:32], bytes([0x11, 0x33, 0x22, 0x44]))
        self.assertEqual(struct.unpack_from(">I", d, 32)[0], 24)
        self.assertEqual((d[36], d[100], d[101]), (1, 1, 1))
        self.assertEqual(udp.rc4(d[68:72], b"mo_bilten_faq"), b"1a2b")
        self.assertEqual(udp.rc4(d[37:41], b"QX_DUNE"), b"ffff")
        self.assertEqual(struct.unpack_from(">I", d, 104)[0], 99)
        self.assertEqual(d[108:], udp.DISCOVERY_BODY)
        dg = udp.parse_datagram(d)
        self.assertEqual((dg.command, dg.coding, dg.body_key), (24, 2, b"1a2b"))
        self.assertEqual(udp.request_element(dg).tag, "MulticastRequestCommand")

    def test_coded_configuration_round_trip(self):
        body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                "<reboot mac='00:1A:2B:3C:4D:5E'/>\n</root>\n")
        d = udp.build_datagram(udp.CMD_REBOOT, body, coding=3, body_key=b"00ff",
                               target=bytes([0x3C, 0x4D, 0x5E]))
        self.assertNotIn(b"reboot", d)
        self.assertEqual(d[13:16], bytes([0x3C, 0x4D, 0x5E]))
        self.assertEqual(d[101], 0)
        dg = udp.parse_datagram(d)
        self.assertEqual(dg.body.decode(), body)
        self.assertEqual(udp.request_element(dg).get("mac"), "00:1A:2B:3C:4D:5E")

    def test_validation_table(self):
        good = self.request()
        n = len(good)
        cases = [
            ("short", good[:107], "short"),
            ("outer magic", mutate(good, 0, 0xFD), "outer magic"),
            ("kind byte", mutate(good, 1, 0x52), "kind byte"),
            ("coding 4", mutate(good, 12, 4), "coding"),
            ("outer reserved", mutate(good, 5, 1), "outer reserved"),
            ("outer length", put32(good, 24, n - 28 + 1), "outer length"),
            ("outer length = size", put32(good, 24, n), "outer length"),
            ("inner magic", put32(good, 28, 0x44223312, "<I"), "inner magic"),
            ("reply seen", put32(good, 32, 23), "reply"),
            ("unknown command", put32(good, 32, 28), "unknown command"),
            ("body length long", put32(good, 104, n - 107), "body length"),
            ("body length zero", put32(good, 104, 0), "body length"),
            ("flag 8", mutate(good, 36, 0), "flag"),
            ("flag 72", mutate(good, 100, 2), "flag"),
            ("flag 73", mutate(good, 101, 0), "request flag"),
            ("inner reserved", mutate(good, 50, 9), "inner reserved"),
            ("key", put32(good, 68, 0), "body key"),
            ("tag", put32(good, 37, 0), "tag"),
            ("target", mutate(good, 14, 7), "target"),
        ]
        for name, data, reason in cases:
            with self.subTest(name):
                with self.assertRaises(udp.DatagramError) as ctx:
                    dg = udp.parse_datagram(data)
                    udp.request_element(dg)
                self.assertIn(reason, ctx.exception.reason)

    def test_body_checks(self):
        for cmd, body, reason in [
            (24, b"not xml", "not XML"),
            (24, b"<Other/>", "discovery body root"),
            (26, b"<root><reset mac='00:1A:00:00:00:01'/></root>", "without <reboot>"),
            (32, b"<root><allsubnetonvif mode='1'/></root>", "without mac"),
        ]:
            with self.subTest(reason):
                dg = udp.parse_datagram(udp.build_datagram(cmd, body))
                with self.assertRaises(udp.DatagramError) as ctx:
                    udp.request_element(dg)
                self.assertIn(reason, ctx.exception.reason)

    def test_mac_bytes(self):
        self.assertEqual(udp.mac_bytes("00:1a:2B:3c:4d:5e"), bytes.fromhex("001a2b3c4d5e"))
        for bad in ("00:1a:2b:3c:4d", "00:1a:2b:3c:4d:5g", "00:1a:2b:3c:4d:100", ""):
            self.assertIsNone(udp.mac_bytes(bad))


class FakeCam:
    index = 0
    mac = "00:1A:2B:3C:4D:5E"

    def __init__(self, faults=None, coded=True):
        self.faults = faults or {}
        self.coded = coded

    def fault(self, name, default=None):
        return self.faults.get(name, default)

    def supports_coded_config(self):
        return self.coded

    def discovery_attributes(self):
        return {"DeviceIp": "198.18.1.1", "MacAddress": self.mac, "HttpPort": 80,
                "SoftwareVer": "V1.0.4.4-build:20250801000000", "DeviceName": "a<b>&'\""}


class ReplyTest(unittest.TestCase):
    def test_reply_passes_client_checks(self):
        for coded in (True, False):
            d = udp.build_reply(FakeCam(coded=coded))
            dg = udp.parse_datagram(d, accept_reply=True)
            self.assertEqual(dg.command, 23)
            self.assertEqual(dg.coding, 3 if coded else 2)
            root = xmlutil.parse_xml(dg.body)
            self.assertEqual(root.get("MacAddress"), "00:1A:2B:3C:4D:5E")
            self.assertEqual(root.get("DeviceName"), "a<b>&'\"")
            # The outer length field stays below the datagram size.
            self.assertLess(struct.unpack_from(">I", d, 24)[0], len(d))

    def test_reply_faults(self):
        self.assertEqual(len(udp.build_reply(FakeCam({"udp_corrupt": "short"}))), 28)
        for kind, reason in (("bad_magic", "inner magic"), ("cmd24", "request flag"),
                             ("body_len", "body length"), ("outer_len", "outer length"),
                             ("bad_key", "body key")):
            with self.subTest(kind):
                with self.assertRaises(udp.DatagramError) as ctx:
                    udp.parse_datagram(udp.build_reply(FakeCam({"udp_corrupt": kind})),
                                       accept_reply=True)
                self.assertIn(reason, ctx.exception.reason)
        d = udp.build_reply(FakeCam({"udp_corrupt": "no_mac", "udp_coding": 2}))
        root = xmlutil.parse_xml(udp.parse_datagram(d, accept_reply=True).body)
        self.assertIsNone(root.get("MacAddress"))


# --------------------------------------------------------------------------
# XML store and versions

class XmlTest(unittest.TestCase):
    def test_merge_by_identity(self):
        stored = xmlutil.parse_xml(
            "<root><video ch='0' rotate='0'><venc streamid='1' width='1'/>"
            "<venc streamid='2' width='2'/></video></root>")
        written = xmlutil.parse_xml(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
            "<video ch='0' rotate='1'><venc streamid='2' width='9'/></video></root>")
        xmlutil.merge_into(stored, written)
        v = stored.find("video")
        self.assertEqual(v.get("rotate"), "1")
        self.assertEqual([e.get("width") for e in v.findall("venc")], ["1", "9"])

    def test_repeated_children_replace(self):
        stored = xmlutil.parse_xml("<root><face ch='0'><action>1</action><action>2</action>"
                                   "</face></root>")
        written = xmlutil.parse_xml("<root><face ch='0'><action>7</action><action>8</action>"
                                    "<action>9</action></face></root>")
        xmlutil.merge_into(stored, written)
        self.assertEqual([a.text for a in stored.find("face").findall("action")],
                         ["7", "8", "9"])

    def test_gbk_declaration(self):
        root = xmlutil.parse_xml("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n"
                                 "<onvif hostname='\u6444\u50cf'/></root>".encode("gbk"))
        self.assertEqual(root.find("onvif").get("hostname"), "\u6444\u50cf")

    def test_version_gates(self):
        newer = defaults.version_newer
        self.assertFalse(newer(defaults.WEBTYPE_GATE, defaults.WEBTYPE_GATE))
        self.assertTrue(newer("V1.0.10.1-build:20200101000000", "V1.0.9.9-build:20990101000000"))
        self.assertTrue(newer("V1.0.4.3-build:20250708000000", defaults.ENCRYPT_GATE))
        self.assertFalse(newer("V1.0.4.3-build:20250707235959", defaults.ENCRYPT_GATE))
        self.assertFalse(newer("", defaults.SYS_CAP_GATE))
        older = [v for v in defaults.FIRMWARES if not newer(v, defaults.WEBTYPE_GATE)]
        self.assertTrue(older and len(older) < len(defaults.FIRMWARES))

    def test_login_digest_forms(self):
        forms = camhttp.md5_forms("admin", "admin123")
        self.assertIn(simclient.login_digest("admin", "admin123"), forms)
        self.assertEqual(len(camhttp.md5_forms("admin", "p\u00e4ss")), 2)

    def test_password_field(self):
        self.assertEqual(camhttp.decode_password(camhttp.encode_password("n3w-Pass")),
                         "n3w-Pass")
        self.assertEqual(len(camhttp.encode_password("abcdef")), 12)
        self.assertIsNone(camhttp.decode_password("zz"))


# --------------------------------------------------------------------------
# CGI interface and discovery in local mode

def tb_recv(s, n):
    """Up to n bytes: fewer only when the connection ends."""
    data = b""
    while len(data) < n:
        c = s.recv(n - len(data))
        if not c:
            break
        data += c
    return data


class LocalSimTest(unittest.TestCase):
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

    # helpers
    def port(self, i=0):
        return self.cams[i]["http_port"]

    def get(self, target, i=0, **kw):
        reply, took = http_get(HOST, self.port(i), target, **kw)
        return reply, took

    def xml(self, target, i=0):
        reply, _ = self.get(target, i)
        self.assertTrue(reply.startswith(b"HTTP/1.1 200"), reply[:80])
        self.assertIn(b"\r\nContent-Length: %d\r\n" % len(body_of(reply)), reply)
        return ET.fromstring(body_of(reply))

    def login(self, i=0, user="admin", password="admin123"):
        root = self.xml(login_target(user, password), i)
        self.assertIsNotNone(root.find("authid"), ET.tostring(root))
        return root.findtext("authid")

    def keep_alive(self, authid, i=0):
        xml = "<?xml version='1.0'?><root><authid>%s</authid></root>" % authid
        return self.xml("/cgi/auth.cgi?set=keep_alive&data=%s" % pct(xml), i)

    def read(self, sel, authid, path="/cgi/network.cgi", i=0):
        return self.xml("%s?%s&data=%d&auth=%s" % (path, sel, int(time.time()), authid), i)

    def write(self, sel, doc, authid, path="/cgi/network.cgi", i=0):
        return self.xml("%s?%s&auth=%s&data=%s" % (path, sel, authid, pct(doc)), i)

    def faults(self, i=0, **kw):
        self.sim.post("/cameras/%d/faults" % i, kw)

    # control interface
    def test_control_views(self):
        info = self.sim.get("/")
        self.assertEqual((info["cameras"], info["local"]), (3, True))
        state = self.sim.camera(0)
        for key in ("users", "store", "faults", "sessions", "files", "discovery"):
            self.assertIn(key, state)
        self.assertIn("/cgi/network.cgi?get=rtsp", state["store"])
        if info["binary"]:
            self.assertIn("talk", state)
        self.assertEqual(self.sim.ctl("GET", "/cameras/9")[0], 404)
        self.assertEqual(self.sim.ctl("POST", "/cameras/0/config", {"bad": "x"})[0], 400)
        self.faults(delay_ms=5, silent=True)
        self.faults(silent=None)
        self.assertEqual(self.sim.camera(0)["faults"], {"delay_ms": 5})
        self.sim.post("/cameras/0/faults/clear")
        self.assertEqual(self.sim.camera(0)["faults"], {})

    # login family
    def test_login_keep_alive_logout(self):
        authid = self.login()
        self.assertEqual(self.keep_alive(authid).findtext("code"), "0")
        log = self.sim.get("/cameras/0/requests")
        first = [r for r in log if r["proto"] == "http"][0]
        self.assertEqual(first["query"]["act"], "auth")
        self.assertIn("<encrypt>%s</encrypt>" % simclient.login_digest("admin", "admin123"),
                      first["query"]["data"])
        self.assertTrue(first["head"].startswith("GET /cgi/auth.cgi?act=auth&data=%3C%3Fxml"))
        xml = "<?xml version='1.0'?><root><authid>%s</authid></root>" % authid
        self.assertEqual(self.xml("/cgi/auth.cgi?act=auth_logout&data=%s" % pct(xml))
                         .findtext("code"), "0")
        self.assertEqual(self.keep_alive(authid).findtext("code"), "532227")

    def test_wrong_password_refused(self):
        root = self.xml(login_target("admin", "wrong"))
        self.assertIsNone(root.find("authid"))
        self.assertEqual(root.findtext("code"), "532227")

    def test_weak_password(self):
        self.faults(weak_password=True)
        root = self.xml(login_target("admin", "admin123"))
        self.assertTrue(root.findtext("authid"))
        self.assertEqual(root.findtext("code"), "532379")
        self.assertEqual(self.keep_alive(root.findtext("authid")).findtext("code"), "532379")

    def test_refuse_login_and_keepalive_code(self):
        self.faults(refuse_login=True, code=532230)
        root = self.xml(login_target("admin", "admin123"))
        self.assertEqual((root.find("authid"), root.findtext("code")), (None, "532230"))
        self.sim.post("/cameras/0/faults/clear")
        authid = self.login()
        self.faults(keepalive_code=532227)
        self.assertEqual(self.keep_alive(authid).findtext("code"), "532227")

    def test_requests_need_auth(self):
        self.assertEqual(self.read("get=rtsp", "nope").findtext("code"), "532227")
        authid = self.login()
        other = self.login(i=1)
        self.assertEqual(self.read("get=rtsp", other).findtext("code"), "532227")
        rtsp = self.read("get=rtsp", authid).find("rtsp")
        self.assertEqual(rtsp.get("port"), str(self.cams[0]["rtsp_port"]))

    # configuration store
    def test_login_reads(self):
        authid = self.login()
        sysinfo = self.read("get=sysinfo", authid, "/cgi/devicemanage.cgi").find("sysinfo")
        # Camera 0 (full profile) has streams 1 to 3: streamnum 4.
        self.assertEqual(sysinfo.get("streamnum"), "4")
        self.assertIsNotNone(self.read("get=sysmodule", authid, "/cgi/devicemanage.cgi")
                             .find("sysinfo").get("machine_type"))
        port = self.read("get=net", authid).find("net/port")
        self.assertEqual(port.get("http"), str(self.port()))
        caps = self.read("ability=sys_cap_all", authid, "/cgi/ability.cgi")
        self.assertEqual(caps.findtext("sys_cap_webtype"), "2")   # local mode
        self.assertEqual(caps.findtext("sys_cap_rotate"), "1")
        face = self.read("get=faceex", authid, "/cgi/ai.cgi")
        self.assertIsNotNone(face.find("face"))
        rules = self.read("ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,"
                          "max_ai_face_rule", authid, "/cgi/ability.cgi")
        self.assertEqual(rules.findtext("max_ai_face_rule"), "4")
        # A firmware that does not state the rule counts answers no element.
        self.sim.post("/cameras/0/identity", {"ai_rule_counts": False})
        try:
            rules = self.read("ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,"
                              "max_ai_face_rule", authid, "/cgi/ability.cgi")
            self.assertEqual((rules.tag, len(rules)), ("root", 0))
            self.assertFalse(self.sim.camera(0)["ai_rule_counts"])
        finally:
            self.sim.post("/cameras/0/identity", {"ai_rule_counts": True})
        rules = self.read("ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,"
                          "max_ai_face_rule", authid, "/cgi/ability.cgi")
        self.assertEqual(rules.findtext("max_ai_vg_rule"), "4")
        # Camera 1 has no AI: its extended face settings are "not supported".
        authid1 = self.login(i=1)
        self.assertEqual(self.read("get=faceex", authid1, "/cgi/ai.cgi", i=1)
                         .findtext("code"), "532229")

    def test_ability_queries(self):
        authid = self.login()
        q = "/cgi/ability.cgi?ability=%s&ch=0&stream=%d&data=%d&auth=%s"
        root = self.xml(q % ("vi,venc,res,vbitrate,gov,quality", 1, 1, authid))
        # Streams are numbered from 1 (the main stream) in every ability answer.
        self.assertEqual([r.get("stream") for r in root.findall("reslist")], ["1", "2", "3"])
        self.assertEqual([r.get("stream") for r in root.findall("vbitrate")], ["1", "2", "3"])
        self.assertEqual(len(root.findall("venclist/venc")), 3)
        self.assertIsNotNone(root.find("qulity"))
        self.assertIsNotNone(root.find("vilist/res"))
        root = self.xml(q % ("ai_vg,ai_region,ai_face,ai_pv,ai_face_recognition,ai_pet", 0, 1,
                             authid))
        self.assertEqual(root.findtext("ai_vg"), "1")
        root = self.xml(q % ("awb,color,gain,img_ae_flicker", 1, 1, authid))
        self.assertEqual([c.get("profile") for c in root.findall("colorlist")], ["0", "1"])
        self.assertEqual(root.find("gain").get("max"), "100")

    def test_write_merges_and_answers_decimal_code(self):
        authid = self.login()
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<rtsp port='8554' "
               "rtspsport='322' authorized='0' mtu='1400' videoflag='1' audioflag='0' "
               "audiobackflag='0' />\n</root>\n")
        reply = self.write("set=rtsp", doc, authid)
        self.assertEqual(reply.findtext("code"), "0")
        rtsp = self.read("get=rtsp", authid).find("rtsp")
        self.assertEqual((rtsp.get("authorized"), rtsp.get("audioflag")), ("0", "0"))
        rec = [r for r in self.sim.get("/cameras/0/requests")
               if r.get("query", {}).get("set") == "rtsp"][0]
        self.assertEqual(rec["query"]["data"], doc)
        # A key the camera has no write document for is stored as written
        # and read back.
        self.write("set=extra", "<root><extra on='1' server='x'/></root>", authid)
        self.assertEqual(self.read("get=extra", authid).find("extra").get("server"), "x")
        # A known type's write that is not its document: refused, the reason
        # in the request log, nothing stored.
        self.assertEqual(self.write("set=ddns", "<root><ddns on='1' server='x'/></root>",
                                    authid).findtext("code"), "532225")
        rec = [r for r in self.sim.get("/cameras/0/requests")
               if r.get("query", {}).get("set") == "ddns"][-1]
        self.assertEqual(rec["write_refused"], "no XML declaration")
        self.assertIsNone(self.read("get=ddns", authid).find("ddns").get("server"))
        self.assertEqual(self.read("get=nothing_here", authid).findtext("code"), "0")
        self.assertEqual(self.write("set=ddns", "<root><ddns", authid).findtext("code"),
                         "532225")

    def test_lenient_writes_fault(self):
        authid = self.login()
        partial = "<root><rtsp port='554' authorized=\"0\"/></root>"
        self.assertEqual(self.write("set=rtsp", partial, authid).findtext("code"), "532225")
        self.faults(lenient_writes=True)
        self.assertEqual(self.write("set=rtsp", partial, authid).findtext("code"), "0")
        self.assertEqual(self.read("get=rtsp", authid).find("rtsp").get("authorized"), "0")
        rec = [r for r in self.sim.get("/cameras/0/requests")
               if r.get("query", {}).get("set") == "rtsp"][-1]
        self.assertNotIn("write_refused", rec)
        self.faults(lenient_writes=None)

    def test_config_override(self):
        authid = self.login()
        self.sim.post("/cameras/0/config",
                      {"/cgi/network.cgi?ntp": "<root><ntp server='s1'/></root>",
                       "/cgi/ability.cgi?ability=gain": "<root><gain min='5' max='6'/></root>"})
        self.assertEqual(self.read("get=ntp", authid).find("ntp").get("server"), "s1")
        root = self.xml("/cgi/ability.cgi?ability=gain,gov&ch=0&stream=0&data=1&auth=%s"
                        % authid)
        self.assertEqual((root.find("gain").get("min"), root.find("gov").get("min")),
                         ("5", "1"))

    # faults
    def test_fault_code_and_match(self):
        authid = self.login()
        self.faults(code=532229, match="get=faceex")
        self.assertEqual(self.read("get=faceex", authid, "/cgi/ai.cgi").findtext("code"),
                         "532229")
        self.assertIsNotNone(self.read("get=rtsp", authid).find("rtsp"))
        self.faults(match=None)
        self.assertEqual(self.write("set=rtsp", "<root><rtsp port='1'/></root>", authid)
                         .findtext("code"), "532229")

    def test_fault_delay_split_oversize(self):
        authid = self.login()
        target = "/cgi/network.cgi?get=rtsp&data=1&auth=%s" % authid
        self.faults(delay_ms=300)
        reply, took = self.get(target)
        self.assertGreaterEqual(took, 0.29)
        self.faults(delay_ms=None, split=20, split_pause_ms=30)
        s = socket.create_connection((HOST, self.port()), timeout=5)
        s.sendall(("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % target).encode())
        pieces = []
        data = b""
        while True:
            c = s.recv(65536)
            if not c:
                break
            pieces.append(c)
            data += c
            if b"</root>" in data:
                break
        s.close()
        self.assertGreater(len(pieces), 3)
        self.assertIsNotNone(ET.fromstring(body_of(data)).find("rtsp"))
        self.faults(split=None, oversize=True)
        reply, _ = self.get(target)
        body = body_of(reply)
        self.assertGreater(len(body), 24576)
        self.assertIsNotNone(ET.fromstring(body).find("rtsp"))
        self.faults(oversize=None, bad_xml=True)
        with self.assertRaises(ET.ParseError):
            ET.fromstring(body_of(self.get(target)[0]))

    def test_fault_silent(self):
        authid = self.login()
        self.faults(silent=True)
        with self.assertRaises(socket.timeout):
            self.get("/cgi/network.cgi?get=rtsp&data=1&auth=%s" % authid, timeout=0.5)
        log = self.sim.get("/cameras/0/requests")
        self.assertEqual(log[-1]["query"]["get"], "rtsp")

    # commands
    def test_reboot_goes_silent(self):
        authid = self.login()
        self.faults(reboot_silence_ms=800)
        root = self.xml("/cgi/devicemanage.cgi?act=reboot&auth=%s" % authid)
        self.assertEqual(root.findtext("code"), "0")
        time.sleep(0.5)
        with self.assertRaises(OSError):
            self.get(login_target("admin", "admin123"), timeout=1)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                new = self.login()
                break
            except (OSError, AssertionError):
                time.sleep(0.1)
        else:
            self.fail("camera did not come back")
        self.assertEqual(self.keep_alive(authid).findtext("code"), "532227")
        self.assertEqual(self.keep_alive(new).findtext("code"), "0")

    def test_power_off_and_on(self):
        self.login()
        self.sim.post("/cameras/0/power", {"on": False})
        time.sleep(0.5)
        with self.assertRaises(OSError):
            self.get(login_target("admin", "admin123"), timeout=1)
        self.assertTrue(self.sim.get("/cameras/0")["down"])
        self.sim.post("/cameras/0/power", {"on": True})
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                self.login()
                break
            except (OSError, AssertionError):
                time.sleep(0.1)
        else:
            self.fail("camera did not come back on")

    def test_password_change(self):
        authid = self.login()
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<user username='admin' "
               "oldpwd='%s' newpwd='%s' groupid='0' used='1' />\n</root>\n"
               % (camhttp.encode_password("admin123"), camhttp.encode_password("S3cret!x")))
        bad = doc.replace(camhttp.encode_password("admin123"), camhttp.encode_password("no"))
        self.assertEqual(self.write("act=user_edit", bad, authid, "/cgi/devicemanage.cgi")
                         .findtext("code"), "532227")
        # The logged-in user's own password: answered 0x81F98, as a camera
        # does; the session stays valid, and only the new password logs in.
        self.assertEqual(self.write("act=user_edit", doc, authid, "/cgi/devicemanage.cgi")
                         .findtext("code"), "532376")
        self.assertEqual(self.keep_alive(authid).findtext("code"), "0")
        self.assertEqual(self.xml(login_target("admin", "admin123")).findtext("code"), "532227")
        self.login(password="S3cret!x")
        self.assertEqual(self.sim.camera(0)["users"]["admin"], "S3cret!x")
        # Another account's password, changed by the administrator: code 0.
        self.sim.post("/cameras/0/identity",
                      {"users": {"admin": "S3cret!x", "guest": "guest123"}})
        other = doc.replace("username='admin'", "username='guest'").replace(
            camhttp.encode_password("admin123"), camhttp.encode_password("guest123"))
        self.assertEqual(self.write("act=user_edit", other, authid, "/cgi/devicemanage.cgi")
                         .findtext("code"), "0")
        self.assertEqual(self.xml(login_target("guest", "guest123")).findtext("code"), "532227")
        self.login(user="guest", password="S3cret!x")

    def test_password_change_ends_weak_state(self):
        self.faults(weak_password=True)
        root = self.xml(login_target("admin", "admin123"))
        authid = root.findtext("authid")
        self.assertEqual(root.findtext("code"), "532379")
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<user username='admin' "
               "oldpwd='%s' newpwd='%s' groupid='0' used='1' />\n</root>\n"
               % (camhttp.encode_password("admin123"), camhttp.encode_password("N3w!pass9")))
        self.assertEqual(self.write("act=user_edit", doc, authid, "/cgi/devicemanage.cgi")
                         .findtext("code"), "532376")
        self.assertEqual(self.keep_alive(authid).findtext("code"), "0")
        self.assertNotIn("weak_password", self.sim.camera(0)["faults"])

    # Reset by configuration type: (module, filter, types back at their
    # factory documents). Every other marked type keeps its mark.
    RESET_CASES = [
        ("3", "", {3}),
        ("6,11,12,13,14", "", {6, 11, 12, 13, 14}),
        ("54,61", "", {54}),
        ("27,35", "", {27, 35}),
        ("25", "", {25}),
        ("3,4", "4", {3}),
        ("61", "", set()),
        ("", "27,35,54,61,25", "all but 27,35,54,25"),
        ("", "", "all"),
    ]
    MARKED = (1, 3, 4, 6, 11, 12, 13, 25, 26, 27, 35, 54, 60, 76)

    def reset(self, authid, module, keep, reboot=0, i=0):
        doc = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<reset filter='%s' "
               "module='%s' reboot='%d' />\n</root>\n" % (keep, module, reboot))
        return self.write("act=reset", doc, authid, "/cgi/devicemanage.cgi", i).findtext("code")

    def wait_for(self, check, seconds=3.0):
        deadline = time.monotonic() + seconds
        while not check():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True

    def test_reset_by_module(self):
        keys = {t: defaults.TYPE_KEYS[t] for t in self.MARKED}
        factory = self.sim.camera(0)["store"]
        marked = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><marked/></root>\n"
        for module, keep, back in self.RESET_CASES:
            with self.subTest(module=module, filter=keep):
                self.sim.post("/reset")
                self.sim.post("/cameras/0/config", {k: marked for k in keys.values()})
                authid = self.login()
                self.assertEqual(self.reset(authid, module, keep), "0")
                if back == "all":
                    back = set(self.MARKED)
                elif isinstance(back, str):
                    back = set(self.MARKED) - {25, 27, 35, 54}
                keys_back = {defaults.TYPE_KEYS[t] for t in back}

                def settled():
                    store = self.sim.camera(0)["store"]
                    return all(store[k] == factory[k] for k in keys_back)
                self.assertTrue(self.wait_for(settled), module)
                store = self.sim.camera(0)["store"]
                for t, k in keys.items():
                    self.assertEqual(store[k] == factory[k], k in keys_back, (t, k))
                # A reset of listed types keeps the session; one of every
                # type ends it.
                self.assertEqual(self.keep_alive(authid).findtext("code"),
                                 "532227" if module == "" else "0")
                rec = [r for r in self.sim.get("/cameras/0/requests")
                       if r["proto"] == "http" and r["query"].get("act") == "reset"][-1]
                self.assertEqual((rec["filter"], rec["module"], rec["reboot"]),
                                 (keep, module, False))

    def test_reset_state_behind_the_types(self):
        # Accounts, name and files return with their types only.
        self.sim.post("/cameras/0/identity", {"name": "Gate", "users": {
            "admin": "admin123", "op": {"password": "op-pass1", "group": 1}}})
        self.sim.post("/cameras/0/files", {"/customer/extra.txt": "x"})
        authid = self.login()
        self.assertEqual(self.reset(authid, "3", ""), "0")
        time.sleep(0.2)
        cam = self.sim.camera(0)
        self.assertEqual((cam["name"], sorted(cam["users"])), ("Gate", ["admin", "op"]))
        self.assertIn("/customer/extra.txt", cam["files"])
        self.assertEqual(self.reset(authid, "54,61", ""), "0")
        self.assertTrue(self.wait_for(lambda: list(self.sim.camera(0)["users"]) == ["admin"]))
        self.assertEqual(self.sim.camera(0)["accounts"], [{"id": 0, "name": "admin", "group": 0}])
        self.assertEqual(self.reset(authid, "1", ""), "0")
        self.assertTrue(self.wait_for(lambda: self.sim.camera(0)["name"] == "Camera 000"))
        self.assertIn("/customer/extra.txt", self.sim.camera(0)["files"])
        self.assertEqual(self.reset(authid, "", ""), "0")
        self.assertTrue(self.wait_for(
            lambda: "/customer/extra.txt" not in self.sim.camera(0)["files"]))

    def test_reset_reboot_flag(self):
        self.faults(reboot_silence_ms=300)
        for module, reboot in (("3", 0), ("3", 1), ("", 0), ("", 1)):
            with self.subTest(module=module, reboot=reboot):
                before = self.sim.camera(0)["counters"].get("reboots", 0)
                self.assertEqual(self.reset(self.login(), module, "", reboot), "0")
                if reboot:
                    self.assertTrue(self.wait_for(
                        lambda: self.sim.camera(0)["counters"].get("reboots", 0) == before + 1))
                    self.assertTrue(self.wait_for(lambda: not self.sim.camera(0)["down"]))
                    time.sleep(0.3)
                else:
                    time.sleep(0.5)
                    self.assertEqual(self.sim.camera(0)["counters"].get("reboots", 0), before)
                    self.assertFalse(self.sim.camera(0)["down"])
                rec = [r for r in self.sim.get("/cameras/0/requests")
                       if r["proto"] == "http" and r["query"].get("act") == "reset"][-1]
                self.assertEqual((rec["module"], rec["reboot"]), (module, bool(reboot)))

    def test_reset_refused_changes_nothing(self):
        authid = self.login()
        self.assertEqual(self.write(
            "set=ddns", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<ddns on='1' "
            "type='0' account='a' port='0' name='n' times='60' />\n</root>\n", authid)
            .findtext("code"), "0")
        # No reset element: a parameter error, nothing reset.
        self.assertEqual(self.write("act=reset", "<root><other/></root>", authid,
                                    "/cgi/devicemanage.cgi").findtext("code"), "532225")
        # A forced answer code: logged with what was asked, nothing reset.
        self.faults(code=532226, match="act=reset")
        self.assertEqual(self.reset(authid, "", "60", 1), "532226")
        rec = self.sim.get("/cameras/0/requests")[-1]
        time.sleep(0.3)
        self.assertEqual(self.read("get=ddns", authid).find("ddns").get("on"), "1")
        self.assertEqual((rec["filter"], rec["module"], rec["reboot"], rec["reply_code"]),
                         ("60", "", True, 532226))

    # accounts
    def user_cmd(self, act, authid, **attrs):
        doc = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<user%s/>\n</root>\n"
               % "".join(" %s='%s'" % (k, v) for k, v in attrs.items()))
        return self.write("act=" + act, doc, authid, "/cgi/devicemanage.cgi").findtext("code")

    def accounts(self, authid):
        return [(u.get("id"), u.get("name"), u.get("groupid"))
                for u in self.read("get=user", authid, "/cgi/devicemanage.cgi").findall("user")]

    def test_accounts_keep_id_and_group(self):
        enc = camhttp.encode_password
        authid = self.login()
        # An add takes the sent id and group.
        self.assertEqual(self.user_cmd("user_add", authid, id=3, username="media1",
                                       password=enc("Media#123"), groupid=2, used=1), "0")
        self.assertEqual(self.user_cmd("user_add", authid, id=5, username="op5",
                                       password=enc("Oper#1234"), groupid=1, used=1), "0")
        # Without an id: the lowest free one; without a group: Operator.
        self.assertEqual(self.user_cmd("user_add", authid, username="plain",
                                       newpwd=enc("Plain#123")), "0")
        self.assertEqual(self.accounts(authid), [("0", "admin", "0"), ("1", "plain", "1"),
                                                 ("3", "media1", "2"), ("5", "op5", "1")])
        self.login(user="media1", password="Media#123")
        for attrs, code in [
            (dict(id=3, username="other", password=enc("Other#123"), groupid=1), "532225"),
            (dict(id=8, username="other", password=enc("Other#123"), groupid=1), "532225"),
            (dict(id="x", username="other", password=enc("Other#123"), groupid=1), "532225"),
            (dict(id=4, username="other", password=enc("Other#123"), groupid="-1"), "532225"),
            (dict(id=4, username="op5", password=enc("Other#123"), groupid=1), "532375"),
        ]:
            with self.subTest(attrs=attrs):
                self.assertEqual(self.user_cmd("user_add", authid, **attrs), code)
        self.assertEqual(len(self.accounts(authid)), 4)
        # An edit changes the group and keeps the id; without a group it
        # keeps the group too.
        self.assertEqual(self.user_cmd("user_edit", authid, username="op5",
                                       oldpwd=enc("Oper#1234"), newpwd=enc("Oper#5678"),
                                       groupid=0, used=1), "0")
        self.assertEqual(self.user_cmd("user_edit", authid, username="media1",
                                       oldpwd=enc("Media#123"), newpwd=enc("Media#456")), "0")
        self.assertEqual(self.accounts(authid), [("0", "admin", "0"), ("1", "plain", "1"),
                                                 ("3", "media1", "2"), ("5", "op5", "0")])
        self.login(user="op5", password="Oper#5678")
        # A delete frees the id for the next add without one.
        self.assertEqual(self.user_cmd("user_del", authid, username="plain"), "0")
        self.assertEqual(self.user_cmd("user_del", authid, username="admin"), "532225")
        self.assertEqual(self.user_cmd("user_add", authid, username="again",
                                       password=enc("Again#123"), groupid=2), "0")
        self.assertEqual(self.accounts(authid)[1], ("1", "again", "2"))
        # Eight accounts: a ninth is refused, also with id 0 as a full form sends.
        for i, n in ((2, "u2"), (4, "u4"), (6, "u6"), (7, "u7")):
            self.assertEqual(self.user_cmd("user_add", authid, id=i, username=n,
                                           password=enc("User#1234"), groupid=1), "0")
        self.assertEqual(self.user_cmd("user_add", authid, id=0, username="ninth",
                                       password=enc("User#1234"), groupid=1), "532425")
        self.assertEqual([a[0] for a in self.accounts(authid)], [str(i) for i in range(8)])
        self.assertEqual(self.sim.camera(0)["accounts"][3],
                         {"id": 3, "name": "media1", "group": 2})

    def test_accounts_from_the_control_interface(self):
        self.sim.post("/cameras/0/identity", {"users": {
            "admin": "admin123", "viewer": {"password": "View#1234", "id": 4, "group": 2},
            "odd": {"password": "Odd#12345", "group": 7}, "plain": "Plain#123"}})
        self.assertEqual(self.accounts(self.login()),
                         [("0", "admin", "0"), ("1", "odd", "7"), ("2", "plain", "1"),
                          ("4", "viewer", "2")])
        # A taken id is refused and changes nothing.
        status, _ = self.sim.ctl("POST", "/cameras/0/identity", {"name": "X", "users": {
            "a": {"password": "p", "id": 1}, "b": {"password": "p", "id": 1}}})
        self.assertEqual(status, 400)
        self.assertEqual(sorted(self.sim.camera(0)["users"]), ["admin", "odd", "plain", "viewer"])
        self.assertEqual(self.sim.camera(0)["name"], "Camera 000")

    def test_rtsp_audio_setting(self):
        self.assertIs(self.sim.camera(1)["rtsp_audio"], False)
        self.sim.post("/cameras/1/identity", {"rtsp_audio": True})
        self.assertIs(self.sim.camera(1)["rtsp_audio"], True)
        self.assertIs(self.sim.camera(0)["rtsp_audio"], False)
        status, _ = self.sim.ctl("POST", "/cameras/1/identity",
                                 {"name": "X", "rtsp_audio": "yes"})
        self.assertEqual(status, 400)
        self.assertEqual(self.sim.camera(1)["name"], "Camera 001")
        self.sim.post("/reset")
        self.assertIs(self.sim.camera(1)["rtsp_audio"], False)

    def test_download_and_upload(self):
        authid = self.login()

        def download(name, port=None):
            doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file filename='%s' />"
                   "\n</root>\n" % name)
            reply, _ = self.get("/cgi/event.cgi?act=download_file&auth=%s&data=%s"
                                % (authid, pct(doc)))
            return reply

        reply = download("/customer/fixed/sysinfo.ini")
        body = body_of(reply)
        self.assertIn(b"Content-Length: %d\r\n" % len(body), reply)
        self.assertTrue(body.startswith(b"[system]"))
        missing = download("/customer/none")
        self.assertLessEqual(len(missing), 255)
        self.assertEqual(ET.fromstring(body_of(missing)).findtext("code"), "532424")
        content = bytes(range(256)) * 4
        doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file filename='x.bin' />"\
              "</root>"
        target = "/cgi/event.cgi?act=upload_file&auth=%s&data=%s" % (authid, pct(doc))
        s = socket.create_connection((HOST, self.port()), timeout=5)
        s.sendall(("POST %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache"
                   "\r\nContent-Length: %d\r\ncontent-type: multipart/form-data\r\n\r\n"
                   % (target, HOST, self.port(), len(content))).encode() + content)
        reply = simclient.read_reply(s)
        s.close()
        self.assertEqual(ET.fromstring(body_of(reply)).findtext("code"), "0")
        self.assertEqual(body_of(download("/customer/config/OEM/000/x.bin")), content)
        names = [f.get("name") for f in self.xml(
            "/cgi/event.cgi?act=oem_file_list&data=1&auth=%s" % authid).findall("file")]
        self.assertIn("x.bin", names)

    def test_connection_stays_open(self):
        authid = self.login()
        s = socket.create_connection((HOST, self.port()), timeout=5)
        try:
            for sel in ("get=rtsp", "get=net", "get=eth"):
                reply, _ = http_get(HOST, self.port(), "/cgi/network.cgi?%s&data=1&auth=%s"
                                    % (sel, authid), keep=s)
                self.assertTrue(reply.startswith(b"HTTP/1.1 200"))
        finally:
            s.close()

    # discovery and configuration datagrams (unicast to 127.0.0.1)
    def udp_exchange(self, data, expect, wait=1.5):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((HOST, 0))
        s.settimeout(0.3)
        s.sendto(data, (HOST, self.sim.udp_port))
        got = []
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline and len(got) < expect:
            try:
                got.append(s.recv(4096))
            except socket.timeout:
                pass
        s.close()
        return got

    def discover(self, expect=3):
        replies = {}
        for d in self.udp_exchange(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY),
                                   expect):
            dg = udp.parse_datagram(d, accept_reply=True)
            root = xmlutil.parse_xml(dg.body)
            replies[root.get("MacAddress")] = (dg, root)
        return replies

    def test_discovery(self):
        replies = self.discover()
        self.assertEqual(set(replies), {c["mac"] for c in self.cams})
        dg, root = replies[self.cams[0]["mac"]]
        self.assertEqual(dg.coding, 3)                 # newest firmware: coded
        self.assertEqual(replies[self.cams[1]["mac"]][0].coding, 2)
        self.assertEqual(root.get("HttpPort"), str(self.port()))
        self.assertEqual(root.get("SoftwareVer"), self.cams[0]["firmware"])
        rec = self.sim.get("/cameras/2/requests")[-1]
        self.assertEqual((rec["proto"], rec["cmd"], rec["valid"]), ("udp", 24, True))

    def test_channel_count(self):
        def channelnum(i):
            authid = self.login(i)
            return self.read("get=sysinfo", authid, "/cgi/devicemanage.cgi",
                             i).find("sysinfo").get("channelnum")
        self.assertEqual((self.sim.camera(1)["channels"], channelnum(1)), (1, "1"))
        self.assertEqual(self.discover()[self.cams[1]["mac"]][1].get("ChannelNum"), "1")
        self.sim.post("/cameras/1/identity", {"channels": 2})
        self.assertEqual((self.sim.camera(1)["channels"], channelnum(1)), (2, "2"))
        replies = self.discover()
        self.assertEqual(replies[self.cams[1]["mac"]][1].get("ChannelNum"), "2")
        self.assertEqual(replies[self.cams[0]["mac"]][1].get("ChannelNum"), "1")
        self.assertEqual(self.sim.camera(1)["discovery"]["ChannelNum"], 2)
        for bad in (0, 17, True, "2", 1.5, None):
            with self.subTest(bad=bad):
                status, _ = self.sim.ctl("POST", "/cameras/1/identity",
                                         {"name": "X", "channels": bad})
                self.assertEqual(status, 400)
        self.assertEqual(self.sim.camera(1)["name"], "Camera 001")
        self.assertEqual(self.sim.camera(1)["channels"], 2)
        self.sim.post("/cameras/1/identity", {"channels": 16})
        self.assertEqual(channelnum(1), "16")
        self.sim.post("/reset")
        self.assertEqual((self.sim.camera(1)["channels"], channelnum(1)), (1, "1"))

    def test_invalid_datagram_logged(self):
        bad = mutate(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY), 28, 0)
        self.assertEqual(self.udp_exchange(bad, 1, wait=0.6), [])
        rec = self.sim.get("/requests")[-1]
        self.assertFalse(rec["valid"])
        self.assertIn("inner magic", rec["reason"])

    def test_discovery_faults(self):
        self.faults(i=1, udp_silent=True)
        self.faults(i=2, udp_copies=2)
        got = self.udp_exchange(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY), 4)
        macs = [xmlutil.parse_xml(udp.parse_datagram(d, accept_reply=True).body)
                .get("MacAddress") for d in got]
        self.assertEqual(sorted(macs), sorted([self.cams[0]["mac"]] + [self.cams[2]["mac"]] * 2))

    def config(self, cmd, element, mac, coding=3, target=None):
        body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n%s\n</root>\n" % element)
        tb = udp.mac_bytes(mac)[3:] if target is None else target
        self.udp_exchange(udp.build_datagram(cmd, body, coding=coding, target=tb), 0, wait=0.2)

    def test_all_subnet_onvif_by_broadcast_format(self):
        mac = self.cams[1]["mac"]
        self.config(32, "<allsubnetonvif mac='%s' mode='1'/>" % mac, mac, coding=2)
        time.sleep(0.2)
        self.assertEqual(self.sim.camera(1)["all_subnet_onvif"], 1)
        self.assertEqual(self.sim.camera(0)["all_subnet_onvif"], 0)
        self.assertEqual(self.discover()[mac][1].get("AllSubNetOnvif"), "1")
        # Wrong target bytes in the outer head: ignored.
        self.config(32, "<allsubnetonvif mac='%s' mode='0'/>" % mac, mac, target=b"\1\2\3")
        time.sleep(0.2)
        self.assertEqual(self.sim.camera(1)["all_subnet_onvif"], 1)
        rec = self.sim.get("/cameras/1/requests")[-1]
        self.assertEqual(rec["action"], "ignored")

    def test_address_by_broadcast(self):
        mac = self.cams[2]["mac"]
        self.config(25, "<eth mac='%s' ondhcp='0' ip='127.0.0.7' submask='255.0.0.0' "
                        "gateway='127.0.0.1'>\n<dns ondhcp='0' dns1='127.0.0.53' "
                        "dns2='127.0.0.54'/>\n</eth>" % mac, mac)
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and self.sim.camera(2)["ip"] != "127.0.0.7":
            time.sleep(0.05)
        self.assertEqual(self.sim.camera(2)["ip"], "127.0.0.7")
        self.assertEqual(self.discover()[mac][1].get("DeviceIp"), "127.0.0.7")
        reply, _ = http_get("127.0.0.7", self.port(2), login_target("admin", "admin123"))
        self.assertIsNotNone(ET.fromstring(body_of(reply)).find("authid"))
        with self.assertRaises(OSError):
            http_get(HOST, self.port(2), login_target("admin", "admin123"), timeout=1)
        # Outside loopback in local mode: refused.
        self.config(25, "<eth mac='%s' ip='10.1.1.1' submask='255.0.0.0' gateway=''/>" % mac,
                    mac)
        time.sleep(0.2)
        self.assertEqual(self.sim.camera(2)["ip"], "127.0.0.7")
        self.assertEqual(self.sim.get("/cameras/2/requests")[-1]["action"], "refused")

    def replies(self, data, expect, wait=1.5):
        """Every reply to one datagram, in arrival order: (dg, root) each."""
        out = []
        for d in self.udp_exchange(data, expect, wait):
            dg = udp.parse_datagram(d, accept_reply=True)
            out.append((dg, xmlutil.parse_xml(dg.body)))
        return out

    def test_second_network_card(self):
        mac = self.cams[1]["mac"]
        answer = self.sim.post("/cameras/1/nic2", {})
        self.assertEqual(answer["nic2_ip"], "127.1.0.2")
        self.assertEqual(self.sim.camera(1)["nic2_ip"], "127.1.0.2")
        got = self.replies(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY), 4)
        mine = [root for _, root in got if root.get("MacAddress") == mac]
        # The first card answers first, then the second from its address.
        self.assertEqual([(r.get("Nic"), r.get("DeviceIp")) for r in mine],
                         [("0", "127.0.0.1"), ("1", "127.1.0.2")])
        self.assertEqual(mine[0].get("HttpPort"), mine[1].get("HttpPort"))
        self.assertEqual(len(got), 4)
        self.assertEqual(self.sim.camera(1)["discovery_nic2"]["Nic"], 1)
        # The second card serves the CGI interface too.
        reply, _ = http_get("127.1.0.2", self.port(1), login_target("admin", "admin123"))
        self.assertIsNotNone(ET.fromstring(body_of(reply)).find("authid"))
        # Addresses that cannot be a second card.
        self.sim.post("/cameras/2/nic2", {"ip": "127.1.9.9"})
        for bad in ("10.0.0.1", "127.0.0.1", "127.1.9.9", "x"):
            with self.subTest(bad):
                status, result = self.sim.ctl("POST", "/cameras/1/nic2", {"ip": bad})
                self.assertEqual(status, 400, result)
        self.assertEqual(self.sim.camera(1)["nic2_ip"], "127.1.0.2")
        # Taken away: one reply again.
        self.assertIsNone(self.sim.post("/cameras/1/nic2", {"ip": None})["nic2_ip"])
        self.sim.post("/cameras/2/nic2", {"ip": None})
        got = self.replies(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY), 4, 1.0)
        self.assertEqual([r.get("MacAddress") for _, r in got].count(mac), 1)
        with self.assertRaises(OSError):
            http_get("127.1.0.2", self.port(1), login_target("admin", "admin123"), timeout=1)

    def test_second_card_from_the_start(self):
        sim = simclient.LocalSim(cameras=2, extra=("--dual-nic", "0"))
        try:
            self.assertEqual(sim.camera(0)["nic2_ip"], "127.1.0.1")
            self.assertIsNone(sim.camera(1)["nic2_ip"])
            sim.post("/cameras/0/nic2", {"ip": None})
            sim.post("/reset")
            self.assertEqual(sim.camera(0)["nic2_ip"], "127.1.0.1")
        finally:
            sim.close()

    def test_profile_option(self):
        # --profile gives a camera another profile than its index's; the
        # profile with every service has the Meari platform from the start
        # (and again after a reset) and reports its PTZ module.
        sim = simclient.LocalSim(cameras=2, extra=("--profile", "1=every"))
        try:
            self.assertEqual(sim.camera(0)["profile"], "full")
            self.assertEqual(sim.camera(1)["profile"], "every")
            self.assertFalse(sim.camera(0)["meari"])
            self.assertTrue(sim.camera(1)["meari"])
            sim.post("/cameras/1/identity", {"meari": False})
            sim.post("/reset")
            self.assertTrue(sim.camera(1)["meari"])
            port = sim.camera(1)["http_port"]
            reply, _ = http_get(HOST, port, login_target("admin", "admin123"))
            authid = ET.fromstring(body_of(reply)).findtext("authid")
            reply, _ = http_get(HOST, port, "/cgi/devicemanage.cgi?get=sysinfo&auth=%s" % authid)
            sysinfo = ET.fromstring(body_of(reply)).find("sysinfo")
            self.assertEqual(sysinfo.get("externaltype"), "65536")
            self.assertEqual(sysinfo.get("rs485"), "1")
        finally:
            sim.close()
        for bad in ("1=nosuch", "x=every", "5=every"):
            with self.subTest(bad):
                with self.assertRaises(Exception):
                    simclient.LocalSim(cameras=2, extra=("--profile", bad)).close()

    def test_discovery_overrides(self):
        mac = self.cams[2]["mac"]
        values = {"MachineInfo": "KXN03 board", "ExternalType": 0x20000 | 0x40000,
                  "PtzTypeName": "", "AFVer": "AF\t2.0 \u00e9", "RunningTime": 3599}
        answer = self.sim.post("/cameras/2/discovery", values)
        self.assertEqual(answer["discovery"]["ExternalType"], "393216")
        time.sleep(1.1)      # a frozen running time does not count on
        root = self.discover()[mac][1]
        self.assertEqual(root.get("MachineInfo"), "KXN03 board")
        self.assertEqual(root.get("ExternalType"), "393216")
        self.assertEqual(root.get("PtzTypeName"), "")
        self.assertEqual(root.get("AFVer"), "AF\t2.0 \u00e9")
        self.assertEqual(root.get("RunningTime"), "3599")
        # Texts go out as given; false leaves an attribute out; null gives the
        # camera's own value back.
        self.sim.post("/cameras/2/discovery", {"RunningTime": "0x10", "PtzTypeName": False,
                                               "MachineInfo": None})
        root = self.discover()[mac][1]
        self.assertEqual(root.get("RunningTime"), "0x10")
        self.assertIsNone(root.get("PtzTypeName"))
        self.assertEqual(root.get("MachineInfo"),
                         self.sim.camera(2)["discovery"]["MachineInfo"])
        self.assertNotEqual(root.get("MachineInfo"), "KXN03 board")
        self.assertEqual(self.sim.camera(2)["discovery_overrides"],
                         {"ExternalType": "393216", "AFVer": "AF\t2.0 \u00e9",
                          "RunningTime": "0x10", "PtzTypeName": False})
        # Only these attributes, and only texts and numbers.
        for bad in ({"DeviceIp": "127.0.0.9"}, {"AFVer": [1]}, {"RunningTime": True},
                    {"ExternalType": 1.5}):
            with self.subTest(bad):
                self.assertEqual(self.sim.ctl("POST", "/cameras/2/discovery", bad)[0], 400)
        # Other cameras keep their own values; a reset clears the overrides.
        self.assertEqual(self.discover()[self.cams[0]["mac"]][1].get("ExternalType"), "0")
        self.sim.post("/reset")
        self.assertEqual(self.sim.camera(2)["discovery_overrides"], {})

    def test_type_byte_logged(self):
        self.sim.ctl("DELETE", "/requests")
        for special in (False, True):
            self.udp_exchange(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY,
                                                 special=special), 3, wait=1.0)
        bad = mutate(udp.build_datagram(udp.CMD_DISCOVER, udp.DISCOVERY_BODY, special=True),
                     28, 0)
        self.udp_exchange(bad, 0, wait=0.3)
        log = self.sim.get("/requests")
        self.assertEqual([(r["type"], r["valid"]) for r in log],
                         [(0x50, True), (0x51, True), (0x51, False)])
        self.assertEqual(self.sim.get("/cameras/0/requests")[-1]["type"], 0x51)

    def test_upload_counts(self):
        import test_binary as tb
        self.assertEqual(self.sim.ctl("DELETE", "/uploads")[0], 200)
        self.assertEqual(self.sim.get("/uploads"), {"active": 0, "peak": 0, "total": 0})
        self.faults(i=0, upload_step_ms=100)
        self.faults(i=1, upload_step_ms=100)
        package = tb.firmware(4096)

        def upload(i, results):
            port = self.cams[i]["update_port"]
            s = socket.create_connection((HOST, port), timeout=5)
            try:
                s.sendall(tb.head(101, 80) + tb.login_body("@k_tmr_p@", "#k_tmr_p#"))
                self.assertEqual(len(tb_recv(s, 316)), 316)
                s.sendall(tb.head(704, len(package)) + package)
                while True:
                    rec = tb_recv(s, 28)
                    if len(rec) < 28 or struct.unpack_from("<H", rec, 8)[0] == 403:
                        break
                results.append(len(rec) == 28)
            finally:
                s.close()

        import threading
        results = []
        threads = [threading.Thread(target=upload, args=(i, results)) for i in (0, 1)]
        for t in threads:
            t.start()
        time.sleep(0.5)
        self.assertEqual(self.sim.get("/uploads")["active"], 2)
        for t in threads:
            t.join(10)
        self.assertEqual(results, [True, True])
        self.assertEqual(self.sim.get("/uploads"), {"active": 0, "peak": 2, "total": 2})
        self.assertEqual(self.sim.ctl("DELETE", "/uploads")[1],
                         {"active": 0, "peak": 0, "total": 0})
        time.sleep(2.6)      # both cameras restart after their upgrade
        upload(1, results)
        self.assertEqual(self.sim.get("/uploads"), {"active": 0, "peak": 1, "total": 1})

    def test_reboot_by_broadcast(self):
        mac = self.cams[0]["mac"]
        self.faults(reboot_silence_ms=1500)
        self.config(26, "<reboot mac='%s'/>" % mac, mac)
        time.sleep(0.5)
        self.assertTrue(self.sim.camera(0)["down"])
        self.assertNotIn(mac, self.discover(expect=2))


if __name__ == "__main__":
    unittest.main()
