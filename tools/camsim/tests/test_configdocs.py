"""Tests of the camera's configuration documents: every configuration type's
read, the types a camera does not have, and writes read back.

The CGI tests start the simulator in local mode (every camera on 127.0.0.1)
with five cameras, one of each capability profile: 0 full (AI, extended
face settings, Wi-Fi), 1 basic (stitching, no AI), 2 PTZ (AI, serial port),
3 full, 4 single (one stream, no memory card).
"""

import os
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import simclient  # noqa: E402
from simclient import body_of, http_get, login_target, pct  # noqa: E402

from camsim import configdocs, defaults, model, xmlutil  # noqa: E402

HOST = "127.0.0.1"
NOT_SUPPORTED = "532229"

SEGMENT = ("on", "begin_day", "end_day", "begin_hour", "begin_minute", "begin_second",
           "begin_millisec", "end_hour", "end_minute", "end_second", "end_millisec", "type")
SIZES = ("max_motor_vehicle_size", "min_motor_vehicle_size", "max_nonmotor_vehicle_size",
         "min_nonmotorvehicle_size", "max_human_body_size", "min_human_body_size")
FACE = ("ch", "on", "drawline_flag", "draw_face_info", "draw_video_osd",
        "rect_osd_flicker_mode", "leave_interval", "capture_picture", "score",
        "open_snap_mode", "snap_mode", "snap_num", "max_face_num", "periodic_interval",
        "speed_duration")
FACE_CHECKS = [("face", FACE), ("face/polygon", ("enable", "sensitivity", "min_face_pixel",
                                                  "max_face_pixel")),
               ("face/polygon/point", ("x", "y")), ("face/segment", SEGMENT)]
LINE_CHECKS = [
    ("linecrossing", ("ch", "on", "drawline_flag", "draw_video_osd", "rect_osd_flicker_mode",
                      "leave_interval", "score")),
    ("linecrossing/line", ("enable", "percentage", "double_direct", "sensitivity", "priority",
                           "time_threshold", "forbidden_direct", "detect_type")),
    ("linecrossing/line/start_point", ("x", "y")), ("linecrossing/line/end_point", ("x", "y")),
    ("linecrossing/segment", SEGMENT)] + [("linecrossing/" + s, ("w", "h")) for s in SIZES]
PERIMETER_CHECKS = [
    ("perimeter", ("ch", "on", "drawline_flag", "draw_video_osd", "rect_osd_flicker_mode",
                   "sensitivity", "score", "detect_type", "leave_interval")),
    ("perimeter/polygon/point", ("x", "y")), ("perimeter/segment", SEGMENT)]
INTRUSION_CHECKS = [
    ("perimeterintrusion", ("ch", "on", "drawline_flag", "draw_video_osd",
                            "rect_osd_flicker_mode", "leave_interval", "score")),
    ("perimeterintrusion/polygon", ("enable", "percentage", "direct", "sensitivity",
                                    "priority", "time_threshold", "detect_type")),
    ("perimeterintrusion/polygon/point", ("x", "y")),
    ("perimeterintrusion/segment", SEGMENT)] + [("perimeterintrusion/" + s, ("w", "h"))
                                                for s in SIZES]
OSD_ITEM = ("x", "y", "width", "height", "on", "color", "bmp")

# type -> [(element path under root, attributes it carries)]; an attribute
# named "#text" stands for the element's text.
READS = {
    0: [("sysinfo", ("id", "machinetype", "serial", "channelnum", "streamnum", "alarmin",
                     "alarmout", "rs232", "rs485", "enable_ain", "enable_talk", "disknum",
                     "language", "hardflip", "lenstype", "sensortype", "facetype",
                     "externaltype", "odm", "hwplatform", "hwplatform_child",
                     "hardware_version", "video_offline_mode", "language_list", "inner_vi",
                     "wifi"))],
    1: [("deviceinfo", ("name", "mac_addr", "ip", "submask", "gateway", "listen_port",
                        "http_port", "update_port", "id", "version", "serial"))],
    2: [("time", ("year", "month", "day", "week", "hour", "minute", "second"))],
    3: [("video", ("ch", "vi_width", "vi_height", "system", "rotate", "mirror", "crop_width",
                   "crop_height")),
        ("video/venc", ("streamid", "maxreso", "qulity", "br_type", "enc_type", "keyinterval",
                        "width", "height", "bitrate", "fr_numerator", "fr_denominator",
                        "bpinterval", "profiles"))],
    4: [("audio", ("ch", "on", "input_type", "encode_type", "bit", "sample_rate",
                   "capture_volume", "playback_volume", "packet_len", "channel_num",
                   "ao_packet_len", "ao_channel_num", "enable_aec", "enable_anr",
                   "aec_intensity", "anr_intensity", "denoise_level"))],
    5: [("osd", ("ch", "date_type", "font_size", "transparency", "transparencybg", "rotate",
                 "hoursystem", "fontinvertcolorhigh", "fontinvertcolorlow"))]
    + [("osd/" + item, OSD_ITEM) for item in ("date", "title", "custom1", "custom2", "alarm")],
    6: [("img", ("ch", "profile", "icr_mode", "sensitivity", "d2n_threshold", "n2d_threshold",
                 "d2n_sec", "n2d_sec", "light_mode", "ir_bright", "white_bright",
                 "bright_control_mode"))],
    7: [("mask", ("ch", "on")),
        ("mask/area", ("x", "y", "width", "height", "pan", "tilt", "zoom", "areaflag"))],
    8: [("roi", ("ch", "stream", "on")), ("roi/area", ("x", "y", "width", "height"))],
    9: [("motion", ("ch", "on", "sensitivity", "threshold", "persistent")),
        ("motion/block", ("#text",)), ("motion/action", ("#text",)),
        ("motion/segment", SEGMENT)],
    10: [("awb", ("ch", "id", "mode", "rgb", "rgain", "grgain", "gbgain", "bgain"))],
    12: [("ae", ("ch", "id", "mode", "meter", "antiflicker", "fixgain_flag", "max_shutter",
                 "fix_shutter", "max_gain", "fix_gain", "flicker_type", "nuc_mode", "blc",
                 "hl", "nuc_interval", "smooth_interval", "fix_again", "fix_dgain",
                 "fix_ispgain", "slow_shutter"))],
    13: [("isp", ("ch", "id", "color_mode", "noise", "img_stabilize", "wdr_mode", "brightness",
                  "saturation", "contrast", "sharpness", "auto_iris", "iris_speed", "defog",
                  "gamma_mode", "dis", "ldc", "ldc_strength", "digital_zoom", "wdr_type",
                  "wdr_level"))],
    17: [("stitch", ("distance", "mode"))],
    25: [("net", ("broken_detect", "broken_ip", "multicast_ttl")),
         ("net/port", ("listen", "oldlisten", "http", "update", "https")),
         ("net/multicast", ("port",))],
    26: [("ddns", ("on", "type", "account", "port", "name", "pwd", "times"))],
    27: [("eth", ("ondhcp", "ip", "submask", "gateway", "dhcp_mode", "dhcp_fixed_time", "ip6",
                 "submask6", "gateway6", "hostname")),
         ("eth/dns", ("ondhcp", "dns1", "dns2"))],
    28: [("ntp", ("on", "timezone", "reftime", "server", "clientindex", "ntpport")),
         ("ntp/summer", ("on", "advancetime")),
         ("ntp/summer/begin", ("month", "week_index", "week", "hour", "minute")),
         ("ntp/summer/end", ("month", "week_index", "week", "hour", "minute"))],
    29: [("ftp", ("ch", "url", "user", "psw", "port", "path"))],
    30: [("smtp", ("ch", "hub", "addr", "user", "psw", "recipient_addr", "port", "title",
                  "enable_ssl"))],
    31: [("uart", ("ch", "buadrate", "databit", "stopbit", "parity", "flowctrl", "devname",
                  "gpio", "useptz"))],
    32: [("alarmcenter", ("open", "port", "domain"))],
    33: [("nas", ("ch", "server", "path", "file_system"))],
    35: [("oemeth", ("mac",))],
    36: [("https", ("crt_path", "key_path", "key_pwd_path"))],
    37: [("ipfilter", ("open", "type")), ("ipfilter/filter", ("id", "ipaddr"))],
    38: [("wifiap", ("on", "channel", "connectnum", "gateway", "ssid", "pwd"))],
    39: [("wifista", ("on", "authtype", "pairwise", "watchap", "ipdhcp", "dnsdhcp", "status",
                     "ip", "submask", "gateway", "dns1", "dns2", "ssid", "pwd"))],
    50: [("action", ("ch", "valid", "action_name", "action_type", "dev_chn", "prepare_second",
                    "action_millisec", "save_type", "ftp_id", "smtp_id", "act_mode")),
         ("action/snap", ("num", "snap_streamid", "interval")),
         ("action/record", ("streamid", "audio", "timelapse", "prerectime",
                            "timelapse_playfr")),
         ("action/ptz", ("cmd", "param1", "param2")), ("action/do", ("status",)),
         ("action/light", ("status", "light_frequency")),
         ("action/voice", ("num", "interval", "fileid"))],
    51: [("scheme", ("ch", "on", "type", "name")), ("scheme/action", ("#text",)),
         ("scheme/segment", SEGMENT)],
    52: [("di", ("ch", "on", "type", "persistent")), ("di/action", ("#text",)),
         ("di/segment", SEGMENT)],
    54: [("user", ("id", "name", "groupid", "used"))],
    59: [("docfg", ("ch", "type"))],
    60: [("rebootscheme", ("on", "everyday", "week", "hour", "minute", "second"))],
    75: [("onvif", ("on", "enabletalk", "synctime", "syncparam", "enablemeta", "authorized",
                   "compatiblemode", "companyname", "hostname", "location", "wlanip"))],
    76: [("rtsp", ("port", "rtspsport", "authorized", "mtu", "videoflag", "audioflag",
                   "audiobackflag"))],
    78: [("rtp", ("enable", "streamid", "rtpport", "url", "mtu"))],
    79: [("mobile", ("on", "sendalarm", "cuid"))],
    80: [("rtmp", ("on",)),
         ("rtmp/url", ("ch", "streamtype", "serverip", "port", "appname", "streamid"))],
    81: [("hik", ("on", "authorized", "port", "dataport"))],
    82: [("meari", ("on", "authorized", "port"))],
    101: PERIMETER_CHECKS, 102: LINE_CHECKS, 105: INTRUSION_CHECKS, 106: FACE_CHECKS,
    125: [("ptz", ("protocol", "address", "uart_no", "watchenable", "watchaction",
                   "watchactiontype", "watchtime", "sensortype", "poweractiontype",
                   "poweraction", "powertime", "zoompos", "panpos", "tiltpos",
                   "memoryoperatetype", "memoryoperate", "autotrackenable",
                   "targetlostreturntime"))],
    126: [("preset", ("id", "name", "chn", "type"))],
    127: [("tour", ("id",)), ("tour/point", ("used", "preset_index", "timein_terval"))],
    128: [("track", ("id", "timein_terval"))],
    136: [("digitptz", ("ch", "enable", "multiple"))],
    170: [("sd", ("total", "free", "formate"))],
    172: [("onvif", ("manufacturer", "hardware_name", "hardware_id", "firmware"))],
    173: [("cuid", ("#text",))],
    174: [("sysinfo", ("machine_type",))],
    175: [("ftptest", ("status",))],
    176: [("smtptest", ("status",))],
    177: [("resource", ("cpu_occupy", "mem_free"))],
    178: [("sys_cap_rotate", ("#text",)), ("sys_cap_wifi", ("#text",)),
          ("sys_cap_stitchcfg", ("#text",)), ("sys_cap_sdcard", ("#text",)),
          ("sys_cap_webtype", ("#text",))],
    179: [(name + "/av", ("#text",)) for name in ("rtmplink", "rtsplink", "netsdklink",
                                                 "h5link", "mearilink")],
    180: [],
    181: [("nas", ("total", "free"))],
    183: PERIMETER_CHECKS, 184: LINE_CHECKS, 185: INTRUSION_CHECKS, 186: FACE_CHECKS,
    182: FACE_CHECKS,
    187: [("workingstatus", ("ch",))] + [("workingstatus/" + n, ("#text",))
                                         for n in ("ai_pv", "ai_vg", "ai_region", "ai_face")],
    188: [(n, ("#text",)) for n in ("max_ai_vg_rule", "max_ai_region_rule", "max_ai_pv_rule",
                                    "max_ai_face_rule")],
    189: [("file", ("name",))],
    190: [("ptztype", ("#text",))],
    191: [("connect", ("ipaddr", "mac"))],
    192: [("ap", ("ssid", "mac", "wpatype", "cipher", "channel", "strength"))],
}
READS[11] = READS[53] = READS[10]
READS[14] = READS[13]
READS[55] = READS[51]
READS[171] = []          # the voice file list of a fresh camera is empty

# Types by the feature they need; the rest every camera answers.
NEEDS = {
    "ai": {101, 102, 105, 106, 183, 184, 185, 186, 187},
    "face_new": {182}, "ptz": {125, 126, 127, 128, 190, 31}, "wifi": {38, 39, 191, 192},
    "sd": {170}, "stitch_cfg": {17}, "no_ptz": {136}, "never": {82},
}

# Camera index -> its profile's features (see the module text).
FEATURES = {
    0: {"ai", "face_new", "wifi", "sd", "no_ptz"},
    1: {"sd", "stitch_cfg", "no_ptz"},
    2: {"ai", "ptz", "sd"},
    4: {"no_ptz"},
}

USERLINK_DOC = "<?xml version=\"1.0\"?><root><userlink  channel=\"0xff\" from=\"0xff\" /></root>"


def supported(index, ctype):
    for feature, types in NEEDS.items():
        if ctype in types:
            return feature in FEATURES[index]
    return True


def readable_types():
    return sorted(t for t, (read, _w) in configdocs.TYPES.items() if read is not None)


class FakeCam:
    """Just enough of a camera to build its documents."""

    def __init__(self, profile="full", index=0, streams=None):
        self.index = index
        self.profile = dict(defaults.PROFILES[profile])
        self.streams = streams or self.profile["streams"]
        self.meari = bool(self.profile.get("meari", False))
        self.name = "Camera %03d" % index
        self.hostname = "cam%03d" % index
        self.mac = "00:1A:2B:3C:00:%02X" % index
        self.ip = "198.18.1.%d" % (index + 1)


# --------------------------------------------------------------------------
# Documents and the write rules, without a network

class DocumentTest(unittest.TestCase):
    def test_every_document_parses(self):
        for profile in defaults.PROFILES:
            with self.subTest(profile):
                for key, text in configdocs.documents(FakeCam(profile)).items():
                    root = xmlutil.parse_xml(text)
                    self.assertEqual(root.tag, "root", key)
                    self.assertTrue(len(root), key)

    def test_sample_values_in_the_units_a_client_reads(self):
        # Durations in milliseconds, the DDNS domain in "account" and the
        # provider's account in "name", alarm actions as the camera's own
        # editor takes them (names of letters and digits, streams from 1,
        # the PTZ action a preset call, the reboot action a minute).
        cam = FakeCam("full")
        docs = configdocs.documents(cam)
        motion = xmlutil.parse_xml(docs[configdocs.EVENT + "motion"]).find("motion")
        self.assertEqual(motion.get("persistent"), "10000")
        di = xmlutil.parse_xml(docs[configdocs.EVENT + "alarm_io"]).find("di")
        self.assertEqual(di.get("persistent"), "5000")
        for venc in xmlutil.parse_xml(docs[configdocs.MEDIA + "video"]).findall("video/venc"):
            self.assertEqual(int(venc.get("qulity")) % 10, 0)
            w, h = int(venc.get("width")), int(venc.get("height"))
            top = 20 if w * h > 1920 * 1080 else 25 if w * h > 640 * 360 else 30
            self.assertLessEqual(int(venc.get("fr_numerator")), top, venc.get("streamid"))
        ddns = xmlutil.parse_xml(docs[configdocs.NET + "ddns"]).find("ddns")
        self.assertEqual(ddns.get("account"), "cam000.ddns.net")
        self.assertEqual(ddns.get("name"), "lab000")
        for action in xmlutil.parse_xml(docs[configdocs.EVENT + "action"]).findall("action"):
            with self.subTest(action.get("action_name")):
                self.assertRegex(action.get("action_name"), r"^[A-Za-z0-9]+$")
                kind = action.get("action_type")
                if kind == "1":
                    self.assertEqual(action.find("snap").get("snap_streamid"), "1")
        for action in xmlutil.parse_xml(
                configdocs.documents(FakeCam("ptz"))[configdocs.EVENT + "action"]).findall("action"):
            if action.get("action_type") == "3":
                self.assertEqual(action.find("ptz").get("cmd"), "24")
        for action in xmlutil.parse_xml(docs[configdocs.EVENT + "action"]).findall("action"):
            with self.subTest(action.get("action_name")):
                kind = action.get("action_type")
                if kind == "5":
                    self.assertEqual(action.get("action_millisec"), "60000")

    def test_the_profile_with_every_service(self):
        cam = FakeCam("every")
        docs = configdocs.documents(cam)
        for key in ("digitptz", "stitch"):
            self.assertNotIn(NOT_SUPPORTED, docs[configdocs.MEDIA + key], key)
        for key in ("uart", "wifiap", "wifista", "meari"):
            self.assertNotIn(NOT_SUPPORTED, docs[configdocs.NET + key], key)
        self.assertNotIn(NOT_SUPPORTED, docs[configdocs.PTZ + "ptz"])
        self.assertNotIn(NOT_SUPPORTED, docs[configdocs.AI + "faceex"])
        actions = xmlutil.parse_xml(docs[configdocs.EVENT + "action"]).findall("action")
        self.assertEqual([a.get("valid") for a in actions], ["1"] * 8)
        cam.serial = "SN0"
        self.assertEqual(sorted(k for k in defaults.files(cam) if k.startswith("/customer_audio/")),
                         ["/customer_audio/warning.mp3", "/customer_audio/welcome.mp3"])
        plain = FakeCam("full")
        plain.serial = "SN1"
        self.assertFalse([k for k in defaults.files(plain) if k.startswith("/customer_audio/")])
        cam.webtype = 1
        caps = defaults.sys_caps(cam)
        for cap in ("sys_cap_meari>1<", "sys_cap_digitptz>1<", "sys_cap_stitchcfg>1<",
                    "sys_cap_wifi>1<", "sys_cap_triggeract>127<"):
            self.assertIn(cap, caps)
        full = FakeCam("full")
        full.webtype = 1
        self.assertIn("sys_cap_triggeract>123<", defaults.sys_caps(full))

    def test_up_to_six_streams(self):
        for streams in (1, 3, 6, 9):
            docs = configdocs.documents(FakeCam("full", streams=streams))
            venc = xmlutil.parse_xml(docs[configdocs.MEDIA + "video"]).findall("video/venc")
            self.assertEqual([v.get("streamid") for v in venc],
                             [str(s) for s in range(1, min(streams, 6) + 1)])
            roi = xmlutil.parse_xml(docs[configdocs.MEDIA + "roi"]).findall("roi")
            self.assertEqual([r.get("stream") for r in roi],
                             [str(s) for s in range(1, min(streams, 6) + 1)])

    def test_numbering_of_fresh_documents(self):
        # Streams from 1, weekdays Monday 1 to Sunday 7, hour system 0 or 1,
        # Wi-Fi authentication 0 to 2, serial data bits 0 to 3, in every
        # profile's documents.
        week = [str(d) for d in range(1, 8)]
        for profile in defaults.PROFILES:
            with self.subTest(profile):
                cam = FakeCam(profile)
                docs = {k: xmlutil.parse_xml(v) for k, v in configdocs.documents(cam).items()}
                streams = [str(n) for n in range(1, cam.streams + 1)]
                self.assertEqual(defaults.streamnum(cam), cam.streams + 1)
                for key, root in docs.items():
                    for seg in root.iter("segment"):
                        self.assertIn(seg.get("begin_day"), week, key)
                        self.assertIn(seg.get("end_day"), week, key)
                m = configdocs.MEDIA
                self.assertEqual([v.get("streamid") for v in docs[m + "video"].iter("venc")],
                                 streams)
                self.assertEqual([r.get("stream") for r in docs[m + "roi"].iter("roi")],
                                 streams)
                self.assertEqual(docs[m + "osd"].find("osd").get("hoursystem"), "0")
                self.assertIn(docs[configdocs.NET + "time"].find("time").get("week"), week)
                self.assertEqual(docs[configdocs.DM + "reboot_scheme"]
                                 .find("rebootscheme").get("week"), "7")
                summer = docs[configdocs.NET + "ntp"].find("ntp/summer")
                self.assertEqual((summer.find("begin").get("week"),
                                  summer.find("end").get("week")), ("7", "7"))
                records = docs[configdocs.EVENT + "action"].iter("record")
                self.assertEqual({r.get("streamid") for r in records}, {"1"})
                schemes = docs[configdocs.EVENT + "scheme"].findall("scheme")
                days = [[g.get("begin_day") for g in s.findall("segment")] for s in schemes]
                self.assertEqual(days[:3], [week, ["1", "2", "3", "4", "5"], ["6", "7"]])
                if profile == "full":
                    self.assertEqual(docs[configdocs.NET + "wifista"].find("wifista")
                                     .get("authtype"), "2")
                if profile == "basic":
                    self.assertEqual(docs[m + "stitch"].find("stitch").get("stream"), "1")
                if profile == "ptz":
                    # Data bits as a code 0 to 3 (5 to 8 bits): 3 is 8 bits.
                    self.assertEqual(docs[configdocs.NET + "uart"].find("uart").get("databit"),
                                     "3")

    def test_refusal_by_numbering(self):
        cam = FakeCam("full")          # three streams
        m, n, e, dm = configdocs.MEDIA, configdocs.NET, configdocs.EVENT, configdocs.DM
        seg = "<segment id='0' on='1' begin_day='%s' end_day='%s' begin_hour='0' />"
        cases = [
            # (key, written document, refused)
            (m + "video", "<video ch='0'><venc streamid='0' width='1'/></video>", True),
            (m + "video", "<video ch='0'><venc streamid='1' width='1'/></video>", False),
            (m + "video", "<video ch='0'><venc streamid='3' width='1'/></video>", False),
            (m + "video", "<video ch='0'><venc streamid='4' width='1'/></video>", True),
            (m + "video", "<video ch='0'><venc streamid='-1' width='1'/></video>", True),
            (m + "video", "<video ch='0'><venc width='1'/></video>", True),
            (m + "video", "<video ch='0' rotate='1'></video>", False),
            (m + "roi", "<roi ch='0' stream='0' on='1'/>", True),
            (m + "roi", "<roi ch='0' stream='2' on='1'/>", False),
            (m + "stitch", "<stitch distance='1' stream='0' mode='1' />", False),
            (m + "stitch", "<stitch distance='1' stream='1' mode='1' />", False),
            (m + "stitch", "<stitch distance='1' stream='4' mode='1' />", True),
            (n + "rtp", "<rtp enable='1' streamid='0' />", True),
            (n + "rtp", "<rtp enable='1' streamid='2' />", False),
            (e + "action", "<action ch='1' action_type='2'><record streamid='0'/></action>",
             True),
            (e + "action", "<action ch='1' action_type='2'><record streamid='1'/></action>",
             False),
            (e + "action", "<action ch='1' action_type='1'><snap snap_streamid='0'/></action>",
             False),
            (e + "motion", "<motion ch='0'>%s</motion>" % (seg % (0, 0)), True),
            (e + "motion", "<motion ch='0'>%s</motion>" % (seg % (7, 8)), True),
            (e + "motion", "<motion ch='0'>%s%s</motion>" % (seg % (1, 1), seg % (7, 7)),
             False),
            (e + "scheme", "<scheme ch='3' on='1'>%s</scheme>" % (seg % (0, 6)), True),
            (configdocs.AI + "face", "<face ch='0'>%s</face>" % (seg % ("", "")), True),
            (m + "osd", "<osd ch='0' hoursystem='24'/>", True),
            (m + "osd", "<osd ch='0' hoursystem='2'/>", True),
            (m + "osd", "<osd ch='0' hoursystem='1'/>", False),
            (m + "osd", "<osd ch='0' font_size='2'/>", False),
            (n + "wifista", "<wifista on='1' authtype='3'/>", True),
            (n + "wifista", "<wifista on='1' authtype='2'/>", False),
            (n + "ntp", "<ntp><summer on='1'><begin week='0'/><end week='7'/></summer></ntp>",
             True),
            (n + "ntp", "<ntp><summer on='1'><begin week='1'/><end week='8'/></summer></ntp>",
             True),
            (n + "ntp", "<ntp><summer on='0'><begin week='1'/><end week='7'/></summer></ntp>",
             False),
            (dm + "reboot_scheme", "<rebootscheme on='1' everyday='0' week='0'/>", True),
            (dm + "reboot_scheme", "<rebootscheme on='1' everyday='0' week='8'/>", True),
            (dm + "reboot_scheme", "<rebootscheme on='1' everyday='0' week='1'/>", False),
            # Every day: the weekday is not used.
            (dm + "reboot_scheme", "<rebootscheme on='1' everyday='1' week='0'/>", False),
        ]
        for key, doc, refused in cases:
            with self.subTest(doc):
                why = configdocs.refusal(cam, key, xmlutil.parse_xml("<root>%s</root>" % doc))
                self.assertEqual(bool(why), refused, why)

    def test_password_fields(self):
        self.assertEqual(configdocs.password_field(""), "")
        enc = configdocs.password_field("abcdef")
        self.assertRegex(enc, "^[0-9a-f]{12}$")
        self.assertEqual(configdocs.password_text(enc), "abcdef")
        doc = xmlutil.parse_xml(configdocs.ddns_doc(FakeCam()))
        self.assertEqual(configdocs.password_text(doc.find("ddns").get("pwd")), "ddns-pass")
        self.assertIsNone(configdocs.password_text("xyz"))

    def test_type_keys_of_a_reset(self):
        self.assertEqual(defaults.TYPE_KEYS[26], "/cgi/network.cgi?get=ddns")
        self.assertEqual(defaults.TYPE_KEYS[55], defaults.TYPE_KEYS[51])
        self.assertNotIn(179, defaults.TYPE_KEYS)      # a command, not a stored document

    def write(self, stored_text, written_text, key="/cgi/x.cgi?get=y"):
        store = model.ConfigStore({key: stored_text} if stored_text is not None else {})
        configdocs.apply_write(store, key, xmlutil.parse_xml(written_text))
        return xmlutil.parse_xml(store.get(key))

    def test_write_rules(self):
        cases = [
            # (name, stored, written, path, attribute, expected values)
            ("single element by first", "<root><ddns type='1' on='0'/><ddns type='9'/></root>",
             "<root><ddns on='1' type='2' /></root>", "ddns", "type", ["2", "9"]),
            ("keyed by ch", "<root><ftp ch='0' url='a'/><ftp ch='1' url='b'/></root>",
             "<root><ftp ch='1' url='c' ></ftp></root>", "ftp", "url", ["a", "c"]),
            ("new key appended", "<root><awb ch='0' id='0' mode='0'/></root>",
             "<root><awb ch='0' id='1' mode='2'/></root>", "awb", "mode", ["0", "2"]),
            ("stream by id", "<root><video ch='0'><venc streamid='0' width='1'/>"
             "<venc streamid='1' width='2'/></video></root>",
             "<root><video ch='0'><venc streamid='1' width='9'/></video></root>",
             "video/venc", "width", ["1", "9"]),
            ("action by ch, type changes", "<root><action ch='0' action_type='1'/>"
             "<action ch='1' action_type='1'><snap num='1'/></action></root>",
             "<root><action ch='1' action_type='4'><do status='1'/></action></root>",
             "action", "action_type", ["1", "4"]),
            ("rtmp url by stream type", "<root><rtmp on='0'><url ch='0' streamtype='1' "
             "streamid='a'/><url ch='0' streamtype='2' streamid='b'/></rtmp></root>",
             "<root><rtmp on='1'><url ch='0' streamtype='2' streamid='c' /></rtmp></root>",
             "rtmp/url", "streamid", ["a", "c"]),
            ("areas replaced", "<root><mask ch='0'><area x='1'/><area x='2'/></mask></root>",
             "<root><mask ch='0'><area x='5'/></mask></root>", "mask/area", "x", ["5"]),
        ]
        for name, stored, written, path, attr, expected in cases:
            with self.subTest(name):
                root = self.write(stored, written)
                self.assertEqual([e.get(attr) for e in root.findall(path)], expected)

    def test_schedule_without_segments_keeps_its_week(self):
        # The schedule list writes names, switches and actions without weekly
        # times; the editor writes the week of one schedule only.
        stored = ("<root><scheme ch='0' on='1'><action>1</action><segment id='0' on='1'/>"
                  "<segment id='1' on='1'/></scheme><scheme ch='1'><segment id='0' on='1'/>"
                  "</scheme></root>")
        root = self.write(stored, "<root><scheme ch='0' on='1' name='A' type='1'>"
                                  "<action>3</action><action>-1</action></scheme>"
                                  "<scheme ch='1' on='0' name='B' type='0'>"
                                  "<segment id='4' on='1' /></scheme></root>")
        s0, s1 = root.findall("scheme")
        self.assertEqual([a.text for a in s0.findall("action")], ["3", "-1"])
        self.assertEqual(s0.get("name"), "A")
        self.assertEqual([s.get("id") for s in s0.findall("segment")], ["0", "1"])
        self.assertEqual([s.get("id") for s in s1.findall("segment")], ["4"])

    def test_detection_schedule_replaced_whole(self):
        # A detection is written whole: no segment left means no week left.
        root = self.write("<root><motion ch='0' on='1'><segment id='0' on='1'/>"
                          "<segment id='1' on='1'/></motion></root>",
                          "<root><motion ch='0' on='1'><action>-1</action></motion></root>")
        self.assertEqual(root.findall("motion/segment"), [])

    def test_text_items(self):
        root = self.write("<root><osd ch='0'><title on='1'><![CDATA[Old]]></title>"
                          "<custom1><![CDATA[X]]></custom1></osd></root>",
                          "<root><osd ch='0' key='0'><title on='1'><![CDATA[Gate]]></title>"
                          "<custom1 on='0'><![CDATA[]]></custom1></osd></root>")
        self.assertEqual(root.findtext("osd/title"), "Gate")
        self.assertFalse(root.findtext("osd/custom1"))
        root = self.write("<root><workingstatus ch='0'><ai_pv>1</ai_pv><ai_face>0</ai_face>"
                          "</workingstatus></root>",
                          "<root><workingstatus ch='0'><ai_pv>0</ai_pv><ai_face>1</ai_face>"
                          "</workingstatus></root>")
        self.assertEqual([root.findtext("workingstatus/ai_pv"),
                          root.findtext("workingstatus/ai_face")], ["0", "1"])

    def test_written_forms_read_back_as_the_camera_speaks(self):
        # Years are full years both ways: a year written less 1900 is not
        # taken for a later one.
        root = self.write("<root><time year='2025'/></root>",
                          "<root><time year='2026' month='3' /></root>", configdocs.NET + "time")
        self.assertEqual(root.find("time").get("year"), "2026")
        root = self.write("<root><time year='2025'/></root>",
                          "<root><time year='126' month='3' /></root>", configdocs.NET + "time")
        self.assertEqual(root.find("time").get("year"), "126")
        root = self.write("<root><oemeth mac='00-1A-00-00-00-01'/></root>",
                          "<root><oemeth mac='00:1a:2B:3C:4D:5E' >\n</oemeth></root>",
                          configdocs.NET + "oem_eth")
        self.assertEqual(root.find("oemeth").get("mac"), "00-1A-2B-3C-4D-5E")

    def test_unknown_and_unsupported(self):
        root = self.write(None, "<root><x a='1'/></root>")
        self.assertEqual(root.find("x").get("a"), "1")
        root = self.write(configdocs.not_supported(), "<root><face ch='0' on='1'/></root>")
        self.assertEqual(root.findtext("code"), NOT_SUPPORTED)
        self.assertIsNone(root.find("face"))


# --------------------------------------------------------------------------
# Over the CGI interface

class ConfigCgiTest(unittest.TestCase):
    sim = None

    @classmethod
    def setUpClass(cls):
        cls.sim = simclient.LocalSim(cameras=5)

    @classmethod
    def tearDownClass(cls):
        if cls.sim:
            cls.sim.close()

    def setUp(self):
        self.sim.post("/reset")
        self.cams = self.sim.get("/cameras")
        self.auth = {}

    def xml(self, target, i):
        reply, _ = http_get(HOST, self.cams[i]["http_port"], target)
        self.assertTrue(reply.startswith(b"HTTP/1.1 200"), reply[:80])
        return ET.fromstring(body_of(reply))

    def login(self, i):
        if i not in self.auth:
            self.auth[i] = self.xml(login_target("admin", "admin123"), i).findtext("authid")
        return self.auth[i]

    def read_type(self, ctype, i=0, index=0):
        """A read as the client sends it: the request document or the time as data."""
        path = configdocs.TYPES[ctype][0]
        if ctype == 179:
            data = pct(USERLINK_DOC)
        elif ctype == 180:
            data = pct("<?xml version=\"1.0\"?><root><file type='%d' /></root>" % index)
        else:
            data = str(int(time.time()))
        return self.xml("%s&data=%s&auth=%s" % (path, data, self.login(i)), i)

    def write_type(self, ctype, doc, i=0):
        path = configdocs.TYPES[ctype][1]
        return self.xml("%s&auth=%s&data=%s" % (path.replace("?get=", "?set="),
                                                self.login(i), pct(doc)), i)

    def check_elements(self, root, checks, label):
        for path, names in checks:
            els = root.findall(path)
            self.assertTrue(els, "%s: no %s" % (label, path))
            for el in els:
                for name in names:
                    if name == "#text":
                        self.assertTrue((el.text or "").strip(), "%s: %s empty" % (label, path))
                    else:
                        self.assertIsNotNone(el.get(name), "%s: %s lacks %s"
                                             % (label, path, name))

    def test_every_readable_type(self):
        types = readable_types()
        self.assertEqual(set(types), set(READS))
        for i in (0, 1, 2, 4):
            for ctype in types:
                with self.subTest(camera=i, type=ctype):
                    root = self.read_type(ctype, i)
                    self.assertEqual(root.tag, "root")
                    if supported(i, ctype):
                        self.assertNotEqual(root.findtext("code"), NOT_SUPPORTED)
                        self.check_elements(root, READS[ctype], "type %d" % ctype)
                    else:
                        self.assertEqual(root.findtext("code"), NOT_SUPPORTED)

    def test_writes_to_unsupported_types_are_refused(self):
        for i in (0, 1, 2, 4):
            for ctype in readable_types():
                if supported(i, ctype) or configdocs.TYPES[ctype][1] is None:
                    continue
                with self.subTest(camera=i, type=ctype):
                    root = self.write_type(ctype, "<root><x a='1'/></root>", i)
                    self.assertEqual(root.findtext("code"), NOT_SUPPORTED)
                    self.assertEqual(self.read_type(ctype, i).findtext("code"), NOT_SUPPORTED)

    def test_values_follow_the_camera(self):
        root = self.read_type(3, 4)
        self.assertEqual(len(root.findall("video/venc")), 1)
        self.assertEqual(len(self.read_type(3, 0).findall("video/venc")), 3)
        motion = self.read_type(9, 0).find("motion")
        self.assertRegex(motion.findtext("block"), "^[0-9A-Fa-f]{792}$")
        self.assertEqual(len(motion.findall("action")), 8)
        self.assertEqual(len(self.read_type(50).findall("action")), 8)
        schemes = self.read_type(51).findall("scheme")
        self.assertEqual([s.get("ch") for s in schemes], [str(n) for n in range(8)])
        self.assertTrue(schemes[1].findall("segment"))
        for ctype, tag, pwd in ((26, "ddns", "pwd"), (29, "ftp", "psw"), (30, "smtp", "psw"),
                                (38, "wifiap", "pwd"), (39, "wifista", "pwd")):
            text = self.read_type(ctype).find(tag).get(pwd)
            self.assertRegex(text, "^([0-9a-f]{2})+$", tag)
            self.assertTrue(configdocs.password_text(text), tag)
        self.assertEqual(self.read_type(1, 2).find("deviceinfo").get("http_port"),
                         str(self.cams[2]["http_port"]))
        caps = self.read_type(178, 1)
        self.assertEqual((caps.findtext("sys_cap_stitchcfg"), caps.findtext("sys_cap_wifi")),
                         ("1", "0"))
        self.assertEqual(self.read_type(178, 4).findtext("sys_cap_sdcard"), "0")
        self.assertEqual(self.read_type(0, 0).find("sysinfo").get("wifi"), "1")
        self.assertEqual(len(self.read_type(192).findall("ap")), len(configdocs.WIFI_SCAN))
        self.assertEqual(self.read_type(35).find("oemeth").get("mac"),
                         self.cams[0]["mac"].replace(":", "-"))

    def check_write(self, ctype, doc, check, i=0):
        self.assertEqual(self.write_type(ctype, doc, i).findtext("code"), "0")
        check(self.read_type(ctype, i))

    def test_writes_read_back(self):
        head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n"
        seg = ("<segment id='2' on='1' begin_day='3' end_day='3' begin_hour='8' begin_minute='0'"
               " begin_second='0' begin_millisec='0' end_hour='9' end_minute='0' end_second='0'"
               " end_millisec='0' type='0' ></segment>\n")
        acts = "".join("<action>%d</action>\n" % a for a in (5, -1, -1, -1, -1, -1, -1, -1))

        def video(root):
            venc = {v.get("streamid"): v for v in root.findall("video/venc")}
            self.assertEqual((venc["2"].get("bitrate"), venc["2"].get("width")), ("768", "704"))
            self.assertEqual(venc["1"].get("width"), "2560")
            self.assertEqual(root.find("video").get("rotate"), "2")
        self.check_write(3, head + "<video ch='0' vi_width='2560' vi_height='1440' system='1' "
                         "rotate='2' mirror='0' crop_width='0' crop_height='0'>\n<venc "
                         "streamid='2' maxreso='0' qulity='3' br_type='2' enc_type='1' "
                         "keyinterval='30' width='704' height='576' bitrate='768' "
                         "fr_numerator='15' fr_denominator='1' bpinterval='0' "
                         "profiles='2'/>\n</video>\n</root>\n", video)

        def ddns(root):
            el = root.find("ddns")
            self.assertEqual(len(root.findall("ddns")), 1)
            self.assertEqual((el.get("type"), el.get("name")), ("3", "x.example"))
            self.assertEqual(configdocs.password_text(el.get("pwd")), "s3cret")
        self.check_write(26, head + "<ddns on='1' type='3' account='me' port='80' "
                         "name='x.example' pwd='%s' times='300' />\n</root>\n"
                         % configdocs.password_field("s3cret"), ddns)

        def ipfilter(root):
            self.assertEqual(root.find("ipfilter").get("type"), "1")
            rows = {f.get("id"): f.get("ipaddr") for f in root.findall("ipfilter/filter")}
            self.assertEqual((rows["0"], rows["1"], len(rows)), ("10.0.0.1", "", 8))
        self.check_write(37, head + "<ipfilter open='1' type='1'>\n" + "".join(
            "<filter id='%d' ipaddr='%s' />\n" % (n, "10.0.0.1" if n == 0 else "")
            for n in range(8)) + "</ipfilter>\n</root>\n", ipfilter)

        def schemes(root):
            s = {e.get("ch"): e for e in root.findall("scheme")}
            self.assertEqual(len(s), 8)
            self.assertEqual([g.get("begin_day") for g in s["0"].findall("segment")], ["3"])
            # Written without segments: the factory week (Monday to Friday) stays.
            self.assertEqual([g.get("begin_day") for g in s["1"].findall("segment")],
                             ["1", "2", "3", "4", "5"])
            self.assertEqual((s["0"].get("name"), s["0"].findtext("action")), ("Night", "5"))
        self.check_write(51, head + "".join(
            "<scheme ch='%d' on='%d' name='%s' type='0'>\n%s%s</scheme>\n"
            % (n, 1 if n == 0 else 0, "Night" if n == 0 else "S%d" % n, acts,
               seg if n == 0 else "") for n in range(8)) + "</root>\n", schemes)

        def action(root):
            el = [a for a in root.findall("action") if a.get("ch") == "2"][0]
            self.assertEqual((el.get("action_type"), el.get("action_name")), ("4", "Siren"))
            self.assertEqual(el.find("do").get("status"), "1")
            self.assertEqual(len(root.findall("action")), 8)
        self.check_write(50, head + "<action ch='2' valid='1' action_name='Siren' "
                         "action_type='4' dev_chn='0' prepare_second='0' action_millisec='5000'"
                         " save_type='0' ftp_id='0' smtp_id='0' act_mode='0'>\n<do status='1'"
                         "/>\n</action>\n</root>\n", action)

        def osd(root):
            self.assertEqual(root.findtext("osd/title"), "Gate")
            self.assertFalse(root.findtext("osd/custom1"))
            self.assertEqual(root.find("osd/title").get("x"), "5")
            self.assertEqual(root.find("osd").get("hoursystem"), "1")
        items = "".join("<%s on='1' bmp='0' x='5' y='5' width='20' height='5' color='0'>"
                        "<![CDATA[%s]]></%s>\n" % (n, "Gate" if n == "title" else "", n)
                        for n in ("date", "title", "custom1", "custom2", "alarm"))
        self.check_write(5, head + "<osd ch='0' key='0' date_type='1' font_size='1' "
                         "transparency='0' transparencybg='0' hoursystem='1' rotate='0' "
                         "fontinvertcolorhigh='200' fontinvertcolorlow='60'>\n" + items
                         + "</osd>\n</root>\n", osd)

        def face(root):
            el = root.find("face")
            self.assertEqual((el.get("on"), el.get("score")), ("1", "0.850000"))
            self.assertEqual(el.findall("segment"), [])
            poly = el.findall("polygon")[1]
            self.assertEqual(poly.get("enable"), "1")
            self.assertEqual(poly.findall("point")[7].get("x"), "77")
        polys = "".join("<polygon id='%d' enable='%d' sensitivity='60' min_face_pixel='40' "
                        "max_face_pixel='500'>%s </polygon>\n" % (
                            n, 1 if n == 1 else 0, "".join(
                                " <point id='%d' x='%d' y='10' />" % (j, 70 + j)
                                for j in range(8))) for n in range(4))
        self.check_write(182, gbk + "<face ch='0' on='1' drawline_flag='1' draw_face_info='1' "
                         "draw_video_osd='1' rect_osd_flicker_mode='0' leave_interval='5' "
                         "capture_picture='1' score='0.850000' open_snap_mode='0' "
                         "snap_mode='1' snap_num='1' max_face_num='10' periodic_interval='2000'"
                         " speed_duration='3'>\n" + acts + polys + "</face>\n</root>\n", face)

        def working(root):
            self.assertEqual([root.findtext("workingstatus/" + n) for n in
                              ("ai_pv", "ai_vg", "ai_region", "ai_face")], ["0", "0", "0", "1"])
        self.check_write(187, head + "<workingstatus ch='0'><ai_pv>0</ai_pv><ai_vg>0</ai_vg>"
                         "<ai_region>0</ai_region><ai_face>1</ai_face></workingstatus>\n"
                         "</root>", working)

        def ntp(root):
            self.assertEqual((root.find("ntp").get("timezone"), root.find("ntp").get("server")),
                             ("-3.500000", "time.example"))
            self.assertEqual(root.find("ntp/summer").get("on"), "1")
            self.assertEqual(root.find("ntp/summer/end").get("month"), "11")
            self.assertEqual(root.find("ntp/summer/begin").get("week"), "7")
        self.check_write(28, head + "<ntp on='1' timezone='-3.500000' reftime='0' "
                         "server='time.example' clientindex='0' ntpport='123'>\n<summer on='1'"
                         " advancetime='60'>\n<begin month='3' week_index='2' week='7' "
                         "hour='2' minute='0'/>\n<end month='11' week_index='1' week='7' "
                         "hour='2' minute='0'/>\n</summer>\n</ntp>\n</root>\n", ntp)

        self.check_write(2, head + "<time year='2026' month='2' day='3' hour='4' minute='5' "
                         "second='6' />\n</root>\n",
                         lambda root: self.assertEqual(
                             (root.find("time").get("year"), root.find("time").get("day")),
                             ("2026", "3")))

        def rtmp(root):
            urls = {u.get("streamtype"): u for u in root.findall("rtmp/url")}
            self.assertEqual((urls["1"].get("streamid"), urls["2"].get("appname")),
                             ("main", "app2"))
            self.assertEqual(len(urls), 2)
        self.check_write(80, gbk + "<rtmp on='1'>\n<url ch='0' streamtype='1' serverip='1.2.3.4'"
                         " port='1935' appname='live' streamid='main' /><url ch='0' "
                         "streamtype='2' serverip='1.2.3.4' port='1936' appname='app2' "
                         "streamid='sub' /></rtmp>\n</root>", rtmp)

        def wifista(root):
            el = root.find("wifista")
            self.assertEqual((el.get("ssid"), el.get("ipdhcp")), ("Other", "0"))
            self.assertEqual(configdocs.password_text(el.get("pwd")), "pa55word")
            self.assertEqual((el.get("status"), el.get("authtype")), ("1", "1"))
        self.check_write(39, head + "<wifista on='1' authtype='1' pairwise='1' watchap='1' "
                         "ssid='Other' pwd='%s' ipdhcp='0' ip='192.168.1.9' "
                         "submask='255.255.255.0' gateway='192.168.1.1' dnsdhcp='0' "
                         "dns1='192.168.1.1' dns2='0.0.0.0' >\n</wifista>\n</root>"
                         % configdocs.password_field("pa55word"), wifista)

        self.check_write(35, head + "<oemeth mac='00:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>",
                         lambda root: self.assertEqual(root.find("oemeth").get("mac"),
                                                       "00-1A-2B-3C-4D-5E"))

    def test_numbering_outside_the_ranges_is_refused(self):
        # The client's documents, numbered from 0 where the camera counts
        # from 1 (or out of range): refused with 532225, nothing stored;
        # the same documents numbered as the camera counts are taken.
        head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
        seg = ("<segment id='0' on='1' begin_day='%d' end_day='%d' begin_hour='8' "
               "begin_minute='0' begin_second='0' begin_millisec='0' end_hour='9' "
               "end_minute='0' end_second='0' end_millisec='0' type='0' ></segment>\n")
        acts = "<action>-1</action>\n" * 8
        areas = "<area x='0' y='0' width='0' height='0' />\n" * 8
        items = "".join("<%s on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'>"
                        "<![CDATA[]]></%s>\n" % (n, n)
                        for n in ("date", "title", "custom1", "custom2", "alarm"))
        cases = [
            # (type, camera, document with a bad number, the same numbered right)
            (3, 0, "<video ch='0' vi_width='1920' vi_height='1080' system='1' rotate='0' "
                   "mirror='0' crop_width='0' crop_height='0'>\n<venc streamid='%d' "
                   "maxreso='0' qulity='2' br_type='1' enc_type='1' keyinterval='50' "
                   "width='704' height='576' bitrate='1024' fr_numerator='25' "
                   "fr_denominator='1' bpinterval='0' profiles='0'/>\n</video>\n", 0, 2),
            (8, 0, "<roi ch='0' stream='%d' on='1'>\n" + areas + "</roi>\n", 0, 2),
            (17, 1, "<stitch distance='600' stream='%d' mode='1' />\n", 3, 0),
            (78, 0, "<rtp enable='1' streamid='%d' rtpport='5004' url='239.0.0.1' "
                    "mtu='1400' />\n", 0, 2),
            (9, 0, "<motion ch='0' on='1' sensitivity='50' threshold='50' persistent='5'>\n"
                   "<block>" + "0" * 792 + "</block>\n" + acts + seg % (0, 0) + "</motion>\n",
             None, None),
            (51, 0, "".join("<scheme ch='%d' on='%d' name='%s' type='0'>\n%s%s</scheme>\n"
                            % (n, n == 5, "Sun" if n == 5 else "", acts,
                               seg % (0, 7) if n == 5 else "") for n in range(8)),
             None, None),
            (5, 0, "<osd ch='0' key='0' date_type='0' font_size='0' transparency='0' "
                   "transparencybg='0' hoursystem='%d' rotate='0' fontinvertcolorhigh='0' "
                   "fontinvertcolorlow='0'>\n" + items + "</osd>\n", 24, 1),
            (39, 0, "<wifista on='1' authtype='%d' pairwise='0' watchap='0' ssid='Home' "
                    "ipdhcp='1' ip='0.0.0.0' submask='0.0.0.0' gateway='0.0.0.0' dnsdhcp='1' "
                    "dns1='0.0.0.0' dns2='0.0.0.0' >\n</wifista>\n", 3, 0),
            (28, 0, "<ntp on='1' timezone='8.000000' reftime='0' server='pool.ntp.org' "
                    "clientindex='0' ntpport='123'>\n<summer on='1' advancetime='60'>\n"
                    "<begin month='3' week_index='5' "
                    "week='%d' hour='2' minute='0'/>\n<end month='10' week_index='5' "
                    "week='7' hour='3' minute='0'/>\n</summer>\n</ntp>\n", 0, 1),
            (60, 0, "<rebootscheme on='1' everyday='0' week='%d' hour='4' minute='0' "
                    "second='0'>\n</rebootscheme>\n", 0, 3),
        ]
        for ctype, i, doc, bad, good in cases:
            with self.subTest(type=ctype):
                if bad is None:
                    wrong, right = doc, doc.replace("begin_day='0'", "begin_day='7'").replace(
                        "end_day='0'", "end_day='7'")
                else:
                    wrong, right = doc % bad, doc % good
                before = ET.tostring(self.read_type(ctype, i))
                self.assertEqual(self.write_type(ctype, head + wrong + "</root>\n", i)
                                 .findtext("code"), "532225")
                self.assertEqual(ET.tostring(self.read_type(ctype, i)), before)
                self.assertEqual(self.write_type(ctype, head + right + "</root>\n", i)
                                 .findtext("code"), "0")
                self.assertNotEqual(ET.tostring(self.read_type(ctype, i)), before)

    def test_stitch_and_ptz_writes(self):
        # The client writes stream 0 (the camera's own stitching): taken, and
        # the stream the camera stitches stays as stored.
        self.check_write(17, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<stitch "
                         "distance='600' stream='0' mode='1' />\n</root>\n",
                         lambda root: self.assertEqual(
                             (root.find("stitch").get("distance"), root.find("stitch").get("stream")),
                             ("600", "1")), i=1)
        self.check_write(125, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<ptz ch='0' "
                         "address='2' protocol='1' uart_no='0' watchenable='0' watchaction='0' "
                         "watchtime='90000' watchactiontype='0' poweractiontype='0' "
                         "poweraction='0' sensortype='0' powertime='0' zoompos='0' panpos='0' "
                         "tiltpos='0' memoryoperatetype='0' memoryoperate='1' "
                         "autotrackenable='0' targetlostreturntime='0'/></root>\n",
                         lambda root: self.assertEqual(
                             (root.find("ptz").get("watchtime"), root.find("ptz").get("address"),
                              root.find("ptz").get("memoryoperate")), ("90000", "2", "1")), i=2)
        add = ("/cgi/ptz.cgi?act=preset_add&auth=%s&data=%s"
               % (self.login(2), pct("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                     "<preset id='9' name='Dock' />\n</root>\n")))
        self.assertEqual(self.xml(add, 2).findtext("code"), "0")
        presets = {p.get("id"): p.get("name") for p in self.read_type(126, 2).findall("preset")}
        self.assertEqual((presets["9"], presets["1"]), ("Dock", configdocs.PRESETS[0]))

    def test_unsupported_write_stays_unsupported(self):
        doc = ("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n<face ch='0' on='1'>\n"
               "</face>\n</root>\n")
        self.write_type(182, doc, i=1)
        self.assertEqual(self.read_type(182, 1).findtext("code"), NOT_SUPPORTED)

    def test_reset_restores_and_keeps(self):
        doc = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<rebootscheme on='1' "
               "everyday='1' week='0' hour='4' minute='0' second='0'>\n</rebootscheme>\n"
               "</root>\n")
        self.write_type(60, doc)
        self.write_type(36, "<root><https crt_path='a.crt' key_path='a.key' key_pwd_path=''>"
                            "</https></root>")
        reset = ("/cgi/devicemanage.cgi?act=reset&auth=%s&data=%s"
                 % (self.login(0), pct("<root><reset filter='60' reboot='0'/></root>")))
        self.assertEqual(self.xml(reset, 0).findtext("code"), "0")
        time.sleep(0.3)
        self.auth = {}
        self.assertEqual(self.read_type(60).find("rebootscheme").get("on"), "1")
        self.assertEqual(self.read_type(36).find("https").get("crt_path"), "server.crt")


if __name__ == "__main__":
    unittest.main()
