"""The camera's configuration documents, one per configuration type.

Every configuration type is read with "<cgi path>?get=<key>" and answered
with one document whose root holds the type's element(s); most types are
written with "?set=<key>" and a document of the same form.  This module
builds a freshly reset camera's documents from its identity and capability
profile, and applies written documents to the stored ones the way the
camera does.

The documents, by CGI path:

- devicemanage.cgi: sysinfo (counts and codes as attributes of
  "sysinfo"), sysmodule ("sysinfo" with "machine_type"), deviceinfo,
  user (one "user" per account: id, name, groupid, used), reboot_scheme
  ("rebootscheme"), resource_monitor ("resource": cpu_occupy, mem_free).
- network.cgi: time (year in full, month 1-12, week 1-7), net
  ("net" with "port" and "multicast"), eth ("eth" with "dns"), ntp ("ntp"
  with "summer", its "begin" and "end"), ddns, ftp and smtp (one element per
  channel, "ch"), uart, alarm_center ("alarmcenter"), nas, oem_eth
  ("oemeth", the address in the dash form 00-1A-..), https, ipfilter (eight
  "filter" children, id 0-7), wifiap, wifista (with its connection
  "status"), wifi_scan (one "ap" per access point seen), wifi_apconnect
  (one "connect" per station), onvif, onvifex ("onvif" with the identity),
  rtsp, rtp, rtmp ("rtmp" with "url" children per channel and stream type),
  mobile, mobile_cuid (text of "cuid"), hik, meari, ftp_test ("ftptest"),
  smtp_test ("smtptest").
- media.cgi: video ("video" with one "venc" per stream, streamid 1-6),
  audio, osd (items date, title, custom1, custom2, alarm; texts in CDATA
  sections; hoursystem 0 for the 24-hour and 1 for the 12-hour clock), img,
  mask (eight "area" children), roi (one element per stream, eight "area"
  children each), awb, ae and isp (one element per image profile, "id" 0
  and 1), stitch (with the stream it stitches; a write names stream 0, the
  camera's own stitching, or one of its streams), digitptz.
- event.cgi: motion (a 22 x 18 grid as 792 hexadecimal digits in
  "block"), action (eight actions, "ch" 0-7, each with the child its
  action_type selects), scheme (eight schedules, "ch" 0-7), alarm_io
  ("di"), alarm_do ("docfg").
- ai.cgi: face, faceex, linecrossing, perimeter, perimeterintrusion, the
  factory defaults of each ("<key>_def"), workingstatus.
- ptz.cgi: ptz (watchtime in milliseconds), preset (ids 1-255), tour (ids
  0-7, "point" children), track, ptz_type (text of "ptztype").
- storage.cgi: sd ("sd": total and free in MB, formate), nasinfo ("nas":
  total and free).

Detections, schedules and alarm inputs carry a weekly schedule of
"segment" children (day, hour, minute, second, millisecond of the begin
and the end) and eight "action" children holding the numbers of the alarm
actions to run.

Numbering, as the camera counts:

- Streams count from 1, the main stream being 1, as in the live stream
  paths: "streamid" of video encoders, of the RTP service and of an alarm
  action's recording, "stream" of regions of interest, and the "stream" of
  ability answers.  A stitching write names stream 0 (the stitching of the
  whole camera, which keeps the stream it stitches) or one of the streams.  The system information's "streamnum" is
  one more than the number of streams (streams 1 to streamnum - 1 exist).
- Weekdays are Monday 1 to Sunday 7: the days of schedule segments, the
  weekday of the clock, the daylight-saving boundaries and the weekly
  restart.
- The OSD "hoursystem" is 0 (24 hours) or 1 (12 hours); the Wi-Fi client's
  "authtype" is 0 (open), 1 (shared) or 2 (WPA-PSK/WPA2-PSK).

A write that numbers outside these ranges is refused (see ``refusal``):
nothing of it is stored.  Password attributes (ddns "pwd", ftp and smtp "psw", wifiap
and wifista "pwd") travel RC4-enciphered under the password key, as
lowercase hexadecimal.

A type the camera does not have (no AI, no PTZ, no Wi-Fi, no memory card,
no stitching...) is answered with root/code 532229 (0x81F05, "not
supported").
"""

import time

from . import udp, xmlutil
from .xmlutil import attrs, DECLARATION, escape

NOT_SUPPORTED = 0x81F05
PASSWORD_KEY = b"kqtle"

DM = "/cgi/devicemanage.cgi?get="
NET = "/cgi/network.cgi?get="
MEDIA = "/cgi/media.cgi?get="
EVENT = "/cgi/event.cgi?get="
AI = "/cgi/ai.cgi?get="
PTZ = "/cgi/ptz.cgi?get="
STORAGE = "/cgi/storage.cgi?get="

# Configuration types: number -> (read key, write key or None).  Types read
# through a command or an ability query name that request instead.
TYPES = {
    0: (DM + "sysinfo", None), 1: (DM + "deviceinfo", DM + "deviceinfo"),
    2: (NET + "time", NET + "time"), 3: (MEDIA + "video", MEDIA + "video"),
    4: (MEDIA + "audio", MEDIA + "audio"), 5: (MEDIA + "osd", MEDIA + "osd"),
    6: (MEDIA + "img", MEDIA + "img"), 7: (MEDIA + "mask", MEDIA + "mask"),
    8: (MEDIA + "roi", MEDIA + "roi"), 9: (EVENT + "motion", EVENT + "motion"),
    10: (MEDIA + "awb", MEDIA + "awb"), 11: (MEDIA + "awb", MEDIA + "awb"),
    12: (MEDIA + "ae", MEDIA + "ae"), 13: (MEDIA + "isp", MEDIA + "isp"),
    14: (MEDIA + "isp", MEDIA + "isp"), 17: (MEDIA + "stitch", MEDIA + "stitch"),
    25: (NET + "net", NET + "net"), 26: (NET + "ddns", NET + "ddns"),
    27: (NET + "eth", NET + "eth"), 28: (NET + "ntp", NET + "ntp"),
    29: (NET + "ftp", NET + "ftp"), 30: (NET + "smtp", NET + "smtp"),
    31: (NET + "uart", NET + "uart"), 32: (NET + "alarm_center", NET + "alarm_center"),
    33: (NET + "nas", NET + "nas"), 35: (NET + "oem_eth", NET + "oem_eth"),
    36: (NET + "https", NET + "https"), 37: (NET + "ipfilter", NET + "ipfilter"),
    38: (NET + "wifiap", NET + "wifiap"), 39: (NET + "wifista", NET + "wifista"),
    50: (EVENT + "action", EVENT + "action"), 51: (EVENT + "scheme", EVENT + "scheme"),
    52: (EVENT + "alarm_io", EVENT + "alarm_io"), 53: (MEDIA + "awb", MEDIA + "awb"),
    54: (DM + "user", "/cgi/devicemanage.cgi?act=user_edit"),
    55: (EVENT + "scheme", EVENT + "scheme"), 59: (EVENT + "alarm_do", EVENT + "alarm_do"),
    60: (DM + "reboot_scheme", DM + "reboot_scheme"),
    75: (NET + "onvif", NET + "onvif"), 76: (NET + "rtsp", NET + "rtsp"),
    78: (NET + "rtp", NET + "rtp"), 79: (NET + "mobile", NET + "mobile"),
    80: (NET + "rtmp", NET + "rtmp"), 81: (NET + "hik", NET + "hik"),
    82: (NET + "meari", NET + "meari"), 100: (None, AI + "perimeter"),
    101: (AI + "perimeter", AI + "perimeter"), 102: (AI + "linecrossing", AI + "linecrossing"),
    105: (AI + "perimeterintrusion", AI + "perimeterintrusion"),
    106: (AI + "face", AI + "face"), 125: (PTZ + "ptz", PTZ + "ptz"),
    126: (PTZ + "preset", "/cgi/ptz.cgi?act=preset_add"),
    127: (PTZ + "tour", "/cgi/ptz.cgi?act=tour_add"), 128: (PTZ + "track", None),
    136: (MEDIA + "digitptz", MEDIA + "digitptz"), 170: (STORAGE + "sd", None),
    171: ("/cgi/event.cgi?act=alarm_voice_file_list", None),
    172: (NET + "onvifex", NET + "onvifex"), 173: (NET + "mobile_cuid", None),
    174: (DM + "sysmodule", None), 175: (NET + "ftp_test", None),
    176: (NET + "smtp_test", None), 177: (DM + "resource_monitor", None),
    178: ("/cgi/ability.cgi?ability=sys_cap_all", None),
    179: ("/cgi/network.cgi?act=user_links", None),
    180: ("/cgi/event.cgi?act=https_file_list", None),
    181: (STORAGE + "nasinfo", None), 182: (AI + "faceex", AI + "faceex"),
    183: (AI + "perimeter_def", None), 184: (AI + "linecrossing_def", None),
    185: (AI + "perimeterintrusion_def", None), 186: (AI + "face_def", None),
    187: (AI + "workingstatus", AI + "workingstatus"),
    188: ("/cgi/ability.cgi?ability=max_ai_vg_rule,max_ai_region_rule,max_ai_pv_rule,"
          "max_ai_face_rule", None),
    189: ("/cgi/event.cgi?act=oem_file_list", None), 190: (PTZ + "ptz_type", None),
    191: (NET + "wifi_apconnect", None), 192: (NET + "wifi_scan", None),
}


def password_field(text):
    """A password attribute's value: RC4 under the password key, lowercase hex."""
    if not text:
        return ""
    return udp.rc4(text.encode("utf-8"), PASSWORD_KEY).hex()


def password_text(hex_text):
    """The plain text of a password attribute (None when not hexadecimal)."""
    try:
        raw = bytes.fromhex(hex_text or "")
    except ValueError:
        return None
    return udp.rc4(raw, PASSWORD_KEY).split(b"\0", 1)[0].decode("utf-8", "replace") \
        if raw else ""


def _doc(body):
    return DECLARATION + "<root>" + body + "</root>"


def _el(tag, children="", **values):
    if children:
        return "<%s%s>%s</%s>" % (tag, attrs(**values), children, tag)
    return "<%s%s/>" % (tag, attrs(**values))


def _cdata(text):
    return "<![CDATA[%s]]>" % text.replace("]]>", "]]]]><![CDATA[>")


# --------------------------------------------------------------------------
# Shared pieces: weekly schedules, action lists, areas

WEEK = range(1, 8)            # Monday 1 .. Sunday 7
WORKING_DAYS = range(1, 6)    # Monday .. Friday
WEEKEND = (6, 7)              # Saturday, Sunday


def segments(days=WEEK, begin=(0, 0, 0), end=(23, 59, 59)):
    """One segment per day, in the attribute order the camera uses."""
    out = []
    for i, day in enumerate(days):
        out.append(_el("segment", id=i, on=1, begin_day=day, end_day=day,
                       begin_hour=begin[0], begin_minute=begin[1], begin_second=begin[2],
                       begin_millisec=0, end_hour=end[0], end_minute=end[1],
                       end_second=end[2], end_millisec=0, type=0))
    return "".join(out)


def actions(ids):
    """Eight action children; -1 is an unused slot."""
    ids = list(ids)[:8] + [-1] * max(0, 8 - len(ids))
    return "".join("<action>%d</action>" % a for a in ids)


def _points(corners):
    return "".join(_el("point", id=j, x=x, y=y) for j, (x, y) in enumerate(corners))


def _rect(i):
    """Four corners of area i, in percent, laid out in a 2 x 2 pattern."""
    x0 = 10 + 45 * (i % 2)
    y0 = 10 + 45 * ((i // 2) % 2)
    return [(x0, y0), (x0 + 35, y0), (x0 + 35, y0 + 35), (x0, y0 + 35)]


def _size(tag, w, h):
    return _el(tag, w=w, h=h)


def _sizes():
    return "".join([
        _size("max_motor_vehicle_size", 600, 600), _size("min_motor_vehicle_size", 40, 40),
        _size("max_nonmotor_vehicle_size", 400, 400),
        _size("min_nonmotorvehicle_size", 30, 30),
        _size("max_human_body_size", 500, 800), _size("min_human_body_size", 20, 40)])


# --------------------------------------------------------------------------
# AI detections

AI_RULES = 4      # max_ai_*_rule of the ability answers


def face_doc(cam, default=False):
    on = 0 if default else (cam.index % 2)
    polys = "".join(
        _el("polygon", _points(_rect(i)), id=i, enable=1 if i == 0 else 0, sensitivity=50,
            min_face_pixel=40, max_face_pixel=600) for i in range(AI_RULES))
    body = segments() + actions([0, 1] if not default else []) + polys
    return _doc(_el(
        "face", body, ch=0, on=on, drawline_flag=1, draw_face_info=1, draw_video_osd=1,
        rect_osd_flicker_mode=0, leave_interval=5, capture_picture=1, score="0.500000",
        open_snap_mode=0, snap_mode=1, snap_num=1, max_face_num=10,
        periodic_interval=2000, speed_duration=3))


def linecrossing_doc(cam, default=False):
    lines = "".join(
        _el("line", _el("start_point", x=10 + 5 * i, y=50) + _el("end_point", x=90 - 5 * i,
                                                                    y=50),
            id=i, enable=1 if i == 0 else 0, percentage=50, double_direct=0, sensitivity=50,
            priority=0, time_threshold=1, forbidden_direct=0, detect_type=7)
        for i in range(AI_RULES))
    body = _sizes() + segments() + actions([] if default else [0]) + lines
    return _doc(_el(
        "linecrossing", body, ch=0, on=0, drawline_flag=1, draw_video_osd=1,
        rect_osd_flicker_mode=0, leave_interval=5, score="0.600000"))


def perimeter_doc(cam, default=False):
    polys = "".join(_el("polygon", _points(_rect(i)), id=i) for i in range(AI_RULES))
    body = segments() + actions([] if default else [0, 2]) + polys
    return _doc(_el(
        "perimeter", body, ch=0, on=0 if default else 1, drawline_flag=1, draw_video_osd=1,
        rect_osd_flicker_mode=0, sensitivity=50, score="0.550000", detect_type=3,
        leave_interval=5))


def perimeterintrusion_doc(cam, default=False):
    polys = "".join(
        _el("polygon", _points(_rect(i)), id=i, enable=1 if i == 0 else 0, percentage=30,
            direct=0, sensitivity=50, priority=0, time_threshold=2, detect_type=1)
        for i in range(AI_RULES))
    body = _sizes() + segments() + actions([] if default else [1]) + polys
    return _doc(_el(
        "perimeterintrusion", body, ch=0, on=0, drawline_flag=1, draw_video_osd=1,
        rect_osd_flicker_mode=0, leave_interval=5, score="0.650000"))


def workingstatus_doc(cam):
    # Only one detection runs at a time: the human and vehicle detection.
    return _doc("<workingstatus ch=\"0\"><ai_pv>1</ai_pv><ai_vg>0</ai_vg>"
                "<ai_region>0</ai_region><ai_face>0</ai_face></workingstatus>")


# --------------------------------------------------------------------------
# Media

STREAMS = [
    # width, height, bit rate, encoding (1 H.264, 6 H.265), profile, frame rate
    (2560, 1440, 4096, 6, 2, 20), (640, 360, 512, 1, 2, 15), (1280, 720, 1024, 1, 3, 25),
    (1920, 1080, 2048, 6, 2, 25), (960, 540, 768, 1, 1, 15), (352, 288, 256, 1, 1, 10),
]


def stream_count(cam):
    """How many streams the camera has (1 to 6); they are numbered from 1."""
    return max(1, min(cam.streams, len(STREAMS)))


def video_doc(cam):
    venc = "".join(
        # qulity in steps of 10 (the quality ability's range is 10 to 100);
        # frame rates within the framerate ability of the picture size.
        _el("venc", streamid=s + 1, maxreso=w * h, qulity=60, br_type=1 if s == 0 else 2,
            enc_type=enc, keyinterval=2 * fr, width=w, height=h, bitrate=br, fr_numerator=fr,
            fr_denominator=1, bpinterval=0, profiles=prof)
        for s, (w, h, br, enc, prof, fr) in enumerate(STREAMS[:stream_count(cam)]))
    return _doc(_el("video", venc, ch=0, vi_width=2560, vi_height=1440, system=1, rotate=0,
                    mirror=0, crop_width=0, crop_height=0))


def audio_doc(cam):
    return _doc(_el(
        "audio", ch=0, on=1, input_type=1, encode_type=3, bit=16, sample_rate=8000,
        capture_volume=80, playback_volume=80, packet_len=320, channel_num=1,
        ao_channel_num=1, ao_packet_len=320, aec_intensity=0, anr_intensity=0,
        enable_aec=0, enable_anr=0, denoise_level=0))


def _osd_item(tag, text, on, x, y, width, height, color=0xFFFFFF):
    return "<%s%s>%s</%s>" % (tag, attrs(on=on, bmp=0, x=x, y=y, width=width, height=height,
                                         color=color), _cdata(text), tag)


def osd_doc(cam):
    items = "".join([
        _osd_item("date", "", 1, 2, 2, 40, 6),
        _osd_item("title", cam.name, 1, 70, 90, 28, 6),
        _osd_item("custom1", "Vantrel Lab", 0, 2, 80, 30, 6),
        _osd_item("custom2", "", 0, 2, 86, 30, 6),
        _osd_item("alarm", "", 0, 70, 2, 28, 6, color=0xFF0000),
    ])
    return _doc(_el("osd", items, ch=0, date_type=0, font_size=1, transparency=0,
                    transparencybg=50, rotate=0, hoursystem=0, fontinvertcolorhigh=200,
                    fontinvertcolorlow=60))


def _areas(count=8, used=1, ptz=False):
    out = []
    for i in range(count):
        on = i < used
        x, y = (10 + 20 * (i % 4), 10 + 40 * (i // 4)) if on else (0, 0)
        size = (15, 20) if on else (0, 0)
        values = dict(x=x, y=y, width=size[0], height=size[1])
        if ptz:
            values.update(pan=0, tilt=0, zoom=0, areaflag=1 if on else 0)
        out.append(_el("area", **values))
    return "".join(out)


def mask_doc(cam):
    return _doc(_el("mask", _areas(8, 1, ptz=True), ch=0, on=0))


def roi_doc(cam):
    return _doc("".join(_el("roi", _areas(8, 1 if s == 1 else 0), ch=0, stream=s,
                            on=1 if s == 1 else 0)
                        for s in range(1, stream_count(cam) + 1)))


def img_doc(cam):
    return _doc(_el("img", ch=0, profile=0, icr_mode=0, sensitivity=5, d2n_threshold=30,
                    n2d_threshold=60, d2n_sec=5, n2d_sec=5, light_mode=0, ir_bright=80,
                    white_bright=60, bright_control_mode=0))


def awb_doc(cam):
    return _doc("".join(_el("awb", ch=0, id=p, mode=0, rgb=0, rgain=256, grgain=256,
                            gbgain=256, bgain=256) for p in (0, 1)))


def ae_doc(cam):
    return _doc("".join(_el(
        "ae", ch=0, id=p, mode=0, meter=0, antiflicker=1, fixgain_flag=0,
        max_shutter=40000 if p == 0 else 66666, fix_shutter=20000, max_gain=80,
        fix_gain=0, flicker_type=0, nuc_mode=0, blc=0, hl=0, nuc_interval=0,
        smooth_interval=0, fix_again=0, fix_dgain=0, fix_ispgain=0, slow_shutter=0)
        for p in (0, 1)))


def isp_doc(cam):
    return _doc("".join(_el(
        "isp", ch=0, id=p, color_mode=0 if p == 0 else 1, noise=50, img_stabilize=0,
        wdr_mode=0, wdr_level=1, wdr_type=0, brightness=50, saturation=50 if p == 0 else 0,
        contrast=50, sharpness=50, auto_iris=0, iris_speed=0, defog=0, gamma_mode=0, dis=0,
        ldc=0, ldc_strength=0, digital_zoom=0) for p in (0, 1)))


def stitch_doc(cam):
    return _doc(_el("stitch", ch=0, stream=1, mode=1, distance=300))


def digitptz_doc(cam):
    return _doc(_el("digitptz", ch=0, enable=0, multiple=4))


# --------------------------------------------------------------------------
# Events

GRID_CELLS = 22 * 18      # 396 cells, one byte each: 792 hexadecimal digits


def motion_doc(cam):
    block = "01" * GRID_CELLS
    body = "<block>%s</block>" % block + actions([0]) + segments()
    # persistent: the alarm's duration in milliseconds.
    return _doc(_el("motion", body, ch=0, on=1, sensitivity=50, threshold=30,
                    persistent=10000))


# Names as the camera's own editor takes them: letters and digits only.
ACTION_NAMES = ["Snapshot", "Record", "PTZPreset", "Relay", "Reboot", "Light", "Voice",
                "Snapshot2"]


def _action(i, cam):
    kind = [1, 2, 3, 4, 5, 6, 7, 1][i]
    child = {
        # interval: seconds between snapshots; streams count from 1.
        1: lambda: _el("snap", num=3, snap_streamid=1, interval=2),
        2: lambda: _el("record", streamid=1, audio=1, timelapse=0, prerectime=5,
                       timelapse_playfr=0),
        # Go to preset 1 (cmd 24: preset, param2 its number).
        3: lambda: _el("ptz", cmd=24, param1=0, param2=1),
        4: lambda: _el("do", status=1),
        5: lambda: "",
        6: lambda: _el("light", status=1, light_frequency=2),
        7: lambda: _el("voice", num=2, fileid=0, interval=5),
    }[kind]()
    if kind == 3 and not cam.profile.get("ptz"):
        child = _el("ptz", cmd=0, param1=0, param2=0)
    # The first slots hold actions (four, or the profile's "actions").
    valid = 1 if i < cam.profile.get("actions", 4) else 0
    return _el("action", child, ch=i, valid=valid, action_name=ACTION_NAMES[i],
               action_type=kind, dev_chn=0, prepare_second=0,
               action_millisec=60000 if kind == 5 else 10000,
               save_type=1, ftp_id=0, smtp_id=0, act_mode=0)


def action_doc(cam):
    return _doc("".join(_action(i, cam) for i in range(8)))


def scheme_doc(cam):
    out = []
    for i in range(8):
        if i == 0:
            segs = segments()                                    # every day, all day
        elif i == 1:
            segs = segments(WORKING_DAYS, (8, 0, 0), (18, 0, 0))
        elif i == 2:
            segs = segments(WEEKEND)
        else:
            segs = ""
        out.append(_el("scheme", actions([0] if i < 3 else []) + segs, ch=i,
                       on=1 if i < 3 else 0, name="Schedule %d" % (i + 1), type=i % 2))
    return _doc("".join(out))


def di_doc(cam):
    return _doc(_el("di", actions([3]) + segments(), ch=0, type=0, on=0, persistent=5000))


def docfg_doc(cam):
    return _doc(_el("docfg", ch=0, type=0))


# --------------------------------------------------------------------------
# Network and services

def time_doc(cam, now=None):
    t = time.localtime(now)
    return _doc(_el("time", year=t.tm_year, month=t.tm_mon, day=t.tm_mday,
                    week=t.tm_wday + 1, hour=t.tm_hour, minute=t.tm_min,
                    second=t.tm_sec))


def ntp_doc(cam):
    # The last Sunday of March and of October.
    summer = _el("summer", _el("begin", month=3, week_index=5, week=7, hour=2, minute=0)
                 + _el("end", month=10, week_index=5, week=7, hour=3, minute=0),
                 on=0, advancetime=60)
    return _doc(_el("ntp", summer, on=1, timezone="1.000000", reftime=0,
                    server="pool.ntp.org", clientindex=0, ntpport=123))


def ddns_doc(cam):
    # The camera keeps the domain name in "account" (64 bytes) and the
    # account at the provider in "name" (32 bytes); "times" in seconds.
    return _doc(_el("ddns", on=0, type=2, account="%s.ddns.net" % cam.hostname,
                    name="lab%03d" % cam.index, pwd=password_field("ddns-pass"),
                    port=80, times=600))


def ftp_doc(cam):
    return _doc(_el("ftp", ch=0, url="198.18.0.10", user="ftpuser",
                    psw=password_field("ftp-pass"), port=21, path="/upload/%s" % cam.hostname))


def smtp_doc(cam):
    return _doc(_el("smtp", ch=0, hub="smtp.example.net", addr="%s@example.net" % cam.hostname,
                    user="mailer", psw=password_field("mail-pass"),
                    recipient_addr="ops@example.net;security@example.net", port=465,
                    title="Alarm from %s" % cam.name, enable_ssl=1))


def uart_doc(cam):
    return _doc(_el("uart", ch=0, buadrate=9600, databit=3, stopbit=1, parity=0, flowctrl=0,
                    devname="/dev/ttyS1", gpio=0, useptz=1 if cam.profile.get("ptz") else 0))


def alarmcenter_doc(cam):
    return _doc(_el("alarmcenter", open=0, port=7200, domain="alarm.example.net"))


def nas_doc(cam):
    return _doc(_el("nas", ch=0, server="198.18.0.20", path="/share/%s" % cam.hostname,
                    file_system=0))


def nasinfo_doc(cam):
    return _doc(_el("nas", ch=0, total=1907729, free=1048576))


def oemeth_doc(cam):
    return _doc(_el("oemeth", mac=cam.mac.replace(":", "-")))


def https_doc(cam):
    return _doc(_el("https", crt_path="server.crt", key_path="server.key",
                    key_pwd_path=""))


def ipfilter_doc(cam):
    addrs = ["198.18.0.1", "198.18.0.0/16"] + [""] * 6
    return _doc(_el("ipfilter", "".join(_el("filter", id=i, ipaddr=a)
                                        for i, a in enumerate(addrs)), open=0, type=0))


def wifiap_doc(cam):
    return _doc(_el("wifiap", on=0, channel=6, connectnum=4, gateway="192.168.10.1",
                    ssid="CAM-%s" % cam.mac.replace(":", "")[-6:],
                    pwd=password_field("12345678")))


def wifista_doc(cam):
    return _doc(_el("wifista", on=1, authtype=2, pairwise=2, watchap=1, ip="192.168.50.%d"
                    % (10 + cam.index % 200), submask="255.255.255.0", gateway="192.168.50.1",
                    ipdhcp=1, dnsdhcp=1, dns1="192.168.50.1", dns2="0.0.0.0",
                    ssid="LabNet", pwd=password_field("lab-wifi-pass"), status=1))


WIFI_SCAN = [
    # ssid, mac, wpatype, cipher, channel, strength
    ("LabNet", "00:1b:2c:3d:4e:5f", 3, 2, 6, -42),
    ("Office-5G", "00:1b:2c:3d:4e:60", 3, 2, 36, -58),
    ("Guest", "02:11:22:33:44:55", 0, 0, 11, -71),
    ("Printer-Direct", "0a:bb:cc:dd:ee:01", 2, 1, 1, -80),
]


def wifi_scan_doc(cam):
    return _doc("".join(_el("ap", ssid=s, mac=m, wpatype=w, cipher=c, channel=ch, strength=st)
                        for s, m, w, c, ch, st in WIFI_SCAN))


def wifi_apconnect_doc(cam):
    return _doc(_el("connect", ipaddr="192.168.10.100", mac="00:1a:79:00:00:%02x"
                    % (cam.index & 0xFF)))


def rtmp_doc(cam):
    urls = "".join(_el("url", ch=0, streamtype=t, serverip="198.18.0.30", port=1935,
                       appname="live", streamid="%s_%d" % (cam.hostname, t)) for t in (1, 2))
    return _doc(_el("rtmp", urls, on=0))


def meari_doc(cam):
    return _doc(_el("meari", on=0, authorized=1, port=8100))


def reboot_scheme_doc(cam):
    return _doc(_el("rebootscheme", on=0, everyday=0, week=7, hour=3, minute=0, second=0))


# --------------------------------------------------------------------------
# PTZ

def ptz_doc(cam):
    return _doc(_el("ptz", ch=0, protocol=0, address=1, uart_no=0, watchenable=0,
                    watchaction=1, watchactiontype=0, watchtime=60000, sensortype=0,
                    poweractiontype=0, poweraction=0, powertime=0, zoompos=0, panpos=0,
                    tiltpos=0, memoryoperatetype=0, memoryoperate=1, autotrackenable=0,
                    targetlostreturntime=10))


PRESETS = ["Gate", "Parking", "Door", "Yard", "Road", "Home"]


def preset_doc(cam):
    return _doc("".join(_el("preset", id=i + 1, name=n, chn=0, type=0)
                        for i, n in enumerate(PRESETS)))


def tour_doc(cam):
    tours = []
    for t, presets in enumerate(([1, 2, 3, 4], [5, 6])):
        tours.append(_el("tour", "".join(_el("point", used=1, preset_index=p,
                                             timein_terval=10) for p in presets), id=t))
    return _doc("".join(tours))


def track_doc(cam):
    return _doc(_el("track", id=0, timein_terval=60) + _el("track", id=1, timein_terval=30))


def ptz_type_doc(cam):
    return _doc("<ptztype>%s</ptztype>" % escape("PTZ-20X"))


# --------------------------------------------------------------------------
# Documents per camera

def not_supported():
    return xmlutil.code_doc(NOT_SUPPORTED)


def documents(cam):
    """The configuration documents of ``cam``, keyed "<path>?get=<key>"."""
    p = cam.profile
    ai = bool(p.get("ai"))
    ptz = bool(p.get("ptz"))
    wifi = bool(p.get("wifi"))
    d = {}

    def put(key, supported, make):
        d[key] = make(cam) if supported else not_supported()

    put(NET + "time", True, time_doc)
    put(NET + "ntp", True, ntp_doc)
    put(NET + "ddns", True, ddns_doc)
    put(NET + "ftp", True, ftp_doc)
    put(NET + "smtp", True, smtp_doc)
    put(NET + "uart", ptz or p.get("uart", False), uart_doc)
    put(NET + "alarm_center", True, alarmcenter_doc)
    put(NET + "nas", True, nas_doc)
    put(NET + "oem_eth", True, oemeth_doc)
    put(NET + "https", True, https_doc)
    put(NET + "ipfilter", True, ipfilter_doc)
    put(NET + "wifiap", wifi, wifiap_doc)
    put(NET + "wifista", wifi, wifista_doc)
    put(NET + "wifi_scan", wifi, wifi_scan_doc)
    put(NET + "wifi_apconnect", wifi, wifi_apconnect_doc)
    put(NET + "rtmp", True, rtmp_doc)
    # The Meari platform: off unless the control interface switches it on.
    put(NET + "meari", getattr(cam, "meari", False), meari_doc)
    # No test has run: the idle state 0x81F9A (see states.py for a test).
    put(NET + "ftp_test", True, lambda c: _doc(_el("ftptest", status=0x81F9A)))
    put(NET + "smtp_test", True, lambda c: _doc(_el("smtptest", status=0x81F9A)))
    put(DM + "reboot_scheme", True, reboot_scheme_doc)
    put(STORAGE + "sd", p.get("sd", True), lambda c: _doc(_el("sd", total=30436, free=12288,
                                                               formate=0)))
    put(STORAGE + "nasinfo", True, nasinfo_doc)
    put(MEDIA + "video", True, video_doc)
    put(MEDIA + "audio", True, audio_doc)
    put(MEDIA + "osd", True, osd_doc)
    put(MEDIA + "img", True, img_doc)
    put(MEDIA + "mask", True, mask_doc)
    put(MEDIA + "roi", True, roi_doc)
    put(MEDIA + "awb", True, awb_doc)
    put(MEDIA + "ae", True, ae_doc)
    put(MEDIA + "isp", True, isp_doc)
    put(MEDIA + "stitch", p.get("stitch_cfg", False), stitch_doc)
    put(MEDIA + "digitptz", p.get("digitptz", not ptz), digitptz_doc)
    put(EVENT + "motion", True, motion_doc)
    put(EVENT + "action", True, action_doc)
    put(EVENT + "scheme", True, scheme_doc)
    put(EVENT + "alarm_io", True, di_doc)
    put(EVENT + "alarm_do", True, docfg_doc)
    put(PTZ + "ptz", ptz, ptz_doc)
    put(PTZ + "preset", ptz, preset_doc)
    put(PTZ + "tour", ptz, tour_doc)
    put(PTZ + "track", ptz, track_doc)
    put(PTZ + "ptz_type", ptz, ptz_type_doc)
    face_new = ai and bool(p.get("face_new"))
    for key, make in (("face", face_doc), ("linecrossing", linecrossing_doc),
                      ("perimeter", perimeter_doc),
                      ("perimeterintrusion", perimeterintrusion_doc)):
        put(AI + key, ai, make)
        put(AI + key + "_def", ai, lambda c, m=make: m(c, default=True))
    put(AI + "faceex", face_new, face_doc)
    put(AI + "workingstatus", ai, workingstatus_doc)
    return d


# --------------------------------------------------------------------------
# Writes

# Elements that exist once per key value: a written element updates the
# stored one with the same values of these attributes (or is added).  Every
# other element exists once: a written one updates the first stored one.
IDENTITY = {
    "video": ("ch",), "audio": ("ch",), "osd": ("ch",), "img": ("ch",), "mask": ("ch",),
    "roi": ("ch", "stream"), "awb": ("ch", "id"), "ae": ("ch", "id"), "isp": ("ch", "id"),
    "digitptz": ("ch",), "motion": ("ch",), "di": ("ch",), "docfg": ("ch",),
    "scheme": ("ch",), "face": ("ch",), "linecrossing": ("ch",), "perimeter": ("ch",),
    "perimeterintrusion": ("ch",), "workingstatus": ("ch",), "ftp": ("ch",),
    "smtp": ("ch",), "uart": ("ch",), "nas": ("ch",), "preset": ("id",), "tour": ("id",),
    "track": ("id",), "user": ("id",), "filter": ("id",), "venc": ("streamid",),
    "polygon": ("id",), "line": ("id",), "url": ("ch", "streamtype"),
}
# The top-level "action" elements are the alarm actions (by "ch"); "action"
# children of detections and schedules are lists of action numbers.
TOP_IDENTITY = dict(IDENTITY, action=("ch",))
# Lists a written element replaces as a whole: a detection's weekly schedule
# is always written whole (switched-off segments are left out), so its
# segment list is replaced even when the written element carries none.
#
# The alarm schedules ("scheme") are the exception: the schedule list writes
# all eight with their names, switches and actions but without any weekly
# times, and the schedule editor writes the week of the one schedule it edits
# and no segment of the seven others.  A "scheme" written without segments
# keeps its stored week; one written with segments gets exactly those.
SCHEDULED = {"face", "linecrossing", "perimeter", "perimeterintrusion", "motion", "di"}
REPLACED = {"action", "area", "point", "segment"}


def _same(stored, written, keys):
    return all(stored.get(k) == written.get(k) for k in keys)


def merge_element(stored, written, top=False):
    """Apply a written element to the stored one of the same tag, in place."""
    for k, v in written.attrib.items():
        stored.set(k, v)
    if len(written) == 0 and len(stored) == 0:
        # A leaf's text is replaced, an empty one (an empty CDATA section) too.
        stored.text = written.text if (written.text or "").strip() else None
        return
    groups = {}
    for child in written:
        groups.setdefault(child.tag, []).append(child)
    if stored.tag in SCHEDULED:
        groups.setdefault("segment", [])
    for tag, children in groups.items():
        table = TOP_IDENTITY if top else IDENTITY
        keys = table.get(tag)
        if tag in REPLACED and (keys is None or not top):
            _replace(stored, tag, children)
            continue
        for child in children:
            target = None
            for cand in stored:
                if cand.tag == tag and (keys is None or _same(cand, child, keys)):
                    target = cand
                    break
            if target is None:
                stored.append(xmlutil.parse_xml(xmlutil.ET.tostring(child)))
            else:
                merge_element(target, child)


def _replace(stored, tag, children):
    old = [c for c in stored if c.tag == tag]
    at = list(stored).index(old[0]) if old else len(stored)
    for c in old:
        stored.remove(c)
    for n, c in enumerate(children):
        stored.insert(at + n, xmlutil.parse_xml(xmlutil.ET.tostring(c)))


def normalize_written(key, root):
    """Turn a written document into the form the camera answers reads with."""
    # The time is read and written in full years: a written year is taken
    # as it stands, so a year sent less 1900 (124) reads back as year 124.
    if key == MEDIA + "stitch":
        # Stream 0 sets the stitching of the whole camera: the stream it
        # stitches stays as stored.
        for el in root.iter("stitch"):
            if _number(el, "stream") == 0:
                del el.attrib["stream"]
    el = root.find("oemeth") if key == NET + "oem_eth" else None
    if el is not None and el.get("mac"):
        # The address is written with ":" and read back with "-".
        el.set("mac", el.get("mac").replace(":", "-").upper())
    return root


def apply_write(store, key, written_root):
    """Apply a written document (its root) to the stored document of ``key``."""
    written_root = normalize_written(key, written_root)
    text = store.get(key)
    stored = None
    if text is not None:
        try:
            stored = xmlutil.parse_xml(text)
        except xmlutil.XmlError:
            stored = None
    code = stored.findtext("code") if stored is not None else None
    if code is not None and code.strip() == str(NOT_SUPPORTED):
        return          # the camera has no such settings: nothing to apply
    if stored is None or stored.tag != written_root.tag or code is not None:
        store.set(key, xmlutil.to_text(written_root))
        return
    merge_element(stored, written_root, top=True)
    store.set(key, xmlutil.to_text(stored))


# --------------------------------------------------------------------------
# Numbering a write must keep

HOUR_SYSTEMS = (0, 1)         # 24-hour, 12-hour clock
WIFI_AUTH_TYPES = (0, 1, 2)   # open, shared, WPA-PSK/WPA2-PSK


def _number(el, name):
    """The decimal number of attribute ``name`` (None when missing or not a number)."""
    text = (el.get(name) or "").strip()
    if not text or not (text.isdigit() or (text[0] in "+-" and text[1:].isdigit())):
        return None
    return int(text, 10)


def _in(el, name, allowed, required=True):
    """Why attribute ``name`` of ``el`` is refused, or None when it is fine.

    A missing attribute is refused when ``required``, else left alone (the
    stored value stays)."""
    if el.get(name) is None and not required:
        return None
    value = _number(el, name)
    if value in allowed:
        return None
    return "%s %s=%r outside %s" % (el.tag, name, el.get(name),
                                    "%d-%d" % (allowed[0], allowed[-1])
                                    if isinstance(allowed, range) else list(allowed))


def refusal(cam, key, root):
    """Why the camera refuses the written document ``root`` of ``key``, or None.

    The camera numbers its streams from 1 (up to the streams it has; a
    stitching write may also name 0, the camera's own stitching), its
    weekdays Monday 1 to Sunday 7, the OSD hour system 0 or 1 and the Wi-Fi
    authentication 0 to 2; a document numbering outside these is refused
    whole.
    """
    streams = range(1, stream_count(cam) + 1)
    checks = []                       # (element, attribute, allowed, required)
    for seg in root.iter("segment"):
        checks += [(seg, "begin_day", WEEK, True), (seg, "end_day", WEEK, True)]
    if key.endswith("?get=video"):
        checks += [(v, "streamid", streams, True) for v in root.iter("venc")]
    if key.endswith("?get=roi"):
        checks += [(r, "stream", streams, True) for r in root.iter("roi")]
    if key.endswith("?get=stitch"):
        # 0: the camera's own stitching; else one of its streams.
        checks += [(s, "stream", range(0, stream_count(cam) + 1), False)
                   for s in root.iter("stitch")]
    if key.endswith("?get=rtp"):
        checks += [(r, "streamid", streams, False) for r in root.iter("rtp")]
    if key.endswith("?get=action"):
        checks += [(r, "streamid", streams, False) for r in root.iter("record")]
    if key.endswith("?get=osd"):
        checks += [(o, "hoursystem", HOUR_SYSTEMS, False) for o in root.iter("osd")]
    if key.endswith("?get=wifista"):
        checks += [(w, "authtype", WIFI_AUTH_TYPES, False) for w in root.iter("wifista")]
    if key.endswith("?get=ntp"):
        checks += [(b, "week", WEEK, False) for s in root.iter("summer")
                   for b in list(s.iter("begin")) + list(s.iter("end"))]
    if key.endswith("?get=reboot_scheme"):
        # With "everyday" set the weekday is not used (and may be 0).
        checks += [(r, "week", WEEK, False) for r in root.iter("rebootscheme")
                   if _number(r, "everyday") in (None, 0)]
    for el, name, allowed, required in checks:
        why = _in(el, name, allowed, required)
        if why:
            return why
    return None
