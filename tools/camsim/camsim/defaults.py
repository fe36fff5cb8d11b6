"""Factory identity, capability profiles and default documents of a camera.

A camera's configuration lives in documents keyed by CGI path and selector,
for example "/cgi/network.cgi?get=rtsp".  The defaults below are what a
freshly reset camera answers; they are generated from the camera's identity
(addresses, ports, firmware) and its capability profile.

Firmware versions look like "V1.0.4.4-build:20250801000000": a letter,
dotted numbers, "-build:" and a build date whose first eight digits count.
Newer firmware adds features: the system capability list (after
V1.0.3.3-build:20240607154401), a second web service on port 65500 (after
V1.0.3.26-build:20250513154401, unless the capability sys_cap_webtype is 2)
and RC4-coded configuration datagrams (after V1.0.4.3-build:20250707000000).

Ability answers ("/cgi/ability.cgi?ability=a,b,c&ch=..&stream=..") are built
per ability name: value lists as <NAMElist><NAME>v</NAME>...</NAMElist>,
ranges as <NAME min=".." max=".."/>, single values as <NAME>v</NAME>; the
resolution list and the bit-rate range carry the stream they belong to
("stream", the main stream being 1), the colour list the image profile ("profile"), and the quality
range is spelt "qulity".

The documents of the configuration types themselves (video, events, AI
detections, services, PTZ...) and the way writes are applied to them are in
configdocs; documents() here adds the identity documents (system and device
information, ports, address, streaming services, users).
"""

from . import configdocs
from .xmlutil import attrs, DECLARATION

SYS_CAP_GATE = "V1.0.3.3-build:20240607154401"
WEBTYPE_GATE = "V1.0.3.26-build:20250513154401"
ENCRYPT_GATE = "V1.0.4.3-build:20250707000000"

# Firmware versions handed out round-robin: both sides of every gate.
FIRMWARES = [
    "V1.0.4.4-build:20250801000000",   # newest: coded config, port 65500, caps
    "V1.0.3.27-build:20250601120000",  # port 65500 and caps, plain config
    "V1.0.3.26-build:20250513154401",  # exactly the port-65500 gate: not switched
    "V1.0.4.3-build:20250707000000",   # exactly the coded-config gate: plain
    "V1.0.3.20-build:20250101000000",  # caps, no port 65500
    "V1.0.3.3-build:20240607154401",   # exactly the caps gate: no caps
]

PROFILES = {
    # streams: sysinfo streamnum; ai: AI detections; face_new: answers the
    # extended face settings; webtype: sys_cap_webtype; wifi: Wi-Fi access
    # point and client; sd: memory card; stitch_cfg: stitching settings
    # (sys_cap_stitchcfg); stitch: reported in stitch mode by discovery.
    "full":   dict(streams=3, ai=True, face_new=True, ptz=False, stitch=False, webtype=1,
                   wifi=True, sd=True, stitch_cfg=False,
                   model="IPC-A400", machine="IPC-A400-4MP", sensor=1),
    "basic":  dict(streams=2, ai=False, face_new=False, ptz=False, stitch=False, webtype=1,
                   wifi=False, sd=True, stitch_cfg=True,
                   model="IPC-B200", machine="IPC-B200-2MP", sensor=2),
    "ptz":    dict(streams=3, ai=True, face_new=False, ptz=True, stitch=False, webtype=2,
                   wifi=False, sd=True, stitch_cfg=False,
                   model="PTZ-C520", machine="PTZ-C520-5MP", sensor=3),
    "single": dict(streams=1, ai=False, face_new=False, ptz=False, stitch=False, webtype=1,
                   wifi=False, sd=False, stitch_cfg=False,
                   model="IPC-S100", machine="IPC-S100-1MP", sensor=4),
    # Given by --profile only: a stitching PTZ camera with every service, so
    # that a client shows every page it has. digitptz: digital zoom beside
    # the optical one; uart: serial port; meari: the Meari platform;
    # externaltype: the PTZ module's kind (system information and discovery);
    # actions: alarm action slots in use (else 4); voice_files: alarm voice
    # files on the camera.
    "every":  dict(streams=3, ai=True, face_new=True, ptz=True, stitch=False, webtype=1,
                   wifi=True, sd=True, stitch_cfg=True, digitptz=True, uart=True, meari=True,
                   externaltype=0x10000, actions=8, voice_files=("welcome.mp3", "warning.mp3"),
                   model="PTZ-X900", machine="PTZ-X900-8MP", sensor=3),
}
PROFILE_ORDER = ["full", "basic", "ptz", "full", "single"]

DEFAULT_USERS = {"admin": "admin123"}

# Read keys of the configuration types a client can ask for with "get=", used
# by a factory reset to keep the types it is told to keep.
TYPE_KEYS = {t: read for t, (read, _write) in configdocs.TYPES.items()
             if read is not None and "?get=" in read}

NOT_SUPPORTED = configdocs.NOT_SUPPORTED


def version_newer(version, reference):
    """True when firmware ``version`` is strictly newer than ``reference``."""
    try:
        va, vb = version.split("-build:")
        ra, rb = reference.split("-build:")
    except ValueError:
        return False

    def nums(t):
        out = []
        for p in t[1:].split("."):
            try:
                out.append(int(p, 10))
            except ValueError:
                out.append(0)
        return out

    for x, y in zip(nums(va), nums(ra)):
        if x != y:
            return x > y
    return vb[:8] > rb[:8]


def _doc(body):
    return DECLARATION + "<root>" + body + "</root>"


# --------------------------------------------------------------------------
# Configuration documents

def sys_caps(cam):
    p = cam.profile
    one = dict.fromkeys([
        "sys_cap_rotate", "sys_cap_mirror", "sys_cap_vmotion", "sys_cap_vilost",
        "sys_cap_netbroken", "sys_cap_sensorcrop"], 1)
    one["sys_cap_ptzcfg"] = 1 if p["ptz"] else 0
    one.update({
        # Bit k-1 for alarm action type k: snapshot, record, PTZ (with a PTZ
        # head only), relay, reboot, light, voice.
        "sys_cap_triggeract": 0x7F if p["ptz"] else 0x7B, "sys_cap_ipv6": 0, "sys_cap_pppoe": 0, "sys_cap_ddns": 1,
        "sys_cap_rtp": 1, "sys_cap_8021x": 0, "sys_cap_upnp": 0, "sys_cap_qos": 0,
        "sys_cap_ip_filter": 1, "sys_cap_wifi": 1 if p["wifi"] else 0,
        "sys_cap_bluetooth": 0, "sys_cap_gps": 0,
        "sys_cap_wiegand": 0, "sys_cap_vpn": 0, "sys_cap_security": 1, "sys_cap_ftp": 1,
        "sys_cap_nas": 1, "sys_cap_smtp": 1, "sys_cap_snmp": 0, "sys_cap_rtsp": 1,
        "sys_cap_rtmp": 1, "sys_cap_ntp": 1, "sys_cap_https": 1, "sys_cap_meari": 1 if getattr(cam, "meari", False) else 0,
        "sys_cap_hik": 1, "sys_cap_gb28181": 0, "sys_cap_gb1400": 0, "sys_cap_onvif": 1,
        "sys_cap_mobile": 1, "sys_cap_mqtt": 0, "sys_cap_stitchcfg": 1 if p["stitch_cfg"] else 0,
        "sys_cap_sdcard": 1 if p["sd"] else 0, "sys_cap_audioaec": 1, "sys_cap_video_pal_ntsc": 1,
        "sys_cap_shutterlist_extend": 0, "sys_cap_denoise_level_num": 3,
        "sys_cap_digitptz": 1 if p.get("digitptz", not p["ptz"]) else 0, "sys_cap_digitptz_level_num": 4,
        "sys_cap_webtype": cam.webtype, "sys_cap_wdr_level": 3,
        "sys_cap_stitch_distance_min": 100 if p["stitch_cfg"] else 0,
        "sys_cap_stitch_distance_max": 1000 if p["stitch_cfg"] else 0,
    })
    return "".join("<%s>%s</%s>" % (k, v, k) for k, v in one.items())


def streamnum(cam):
    """The system information's stream number: streams 1 to streamnum - 1 exist."""
    return configdocs.stream_count(cam) + 1


def documents(cam):
    """All default documents of ``cam`` as {key: xml text}."""
    p = cam.profile
    d = {}
    d["/cgi/devicemanage.cgi?get=sysinfo"] = _doc("<sysinfo%s/>" % attrs(
        id=cam.device_id, machinetype=p["machine"][:23], serial=cam.serial,
        channelnum=cam.channels, streamnum=streamnum(cam), alarmin=1, alarmout=1, rs232=0,
        rs485=1 if p["ptz"] or p.get("uart") else 0, enable_ain=1, enable_talk=1, disknum=1, language=1,
        hardflip=0, lenstype=0, sensortype=p["sensor"], facetype=1 if p["ai"] else 0,
        externaltype=p.get("externaltype", 0), odm=0, hwplatform=3, hwplatform_child=1, hardware_version=2,
        video_offline_mode=0, language_list=3, inner_vi=0, wifi=1 if p["wifi"] else 0))
    d["/cgi/devicemanage.cgi?get=sysmodule"] = _doc("<sysinfo%s/>" % attrs(
        machine_type=p["machine"]))
    d["/cgi/devicemanage.cgi?get=deviceinfo"] = _doc("<deviceinfo%s/>" % attrs(
        name=cam.name, mac_addr=cam.mac, ip=cam.ip, submask=cam.netmask, gateway=cam.gateway,
        listen_port=cam.talk_port, http_port=cam.http_port, update_port=cam.update_port,
        id=cam.device_id, version=cam.firmware, serial=cam.serial))
    d["/cgi/network.cgi?get=net"] = _doc(
        "<net%s><port%s/><multicast%s/></net>" % (
            attrs(multicast_ttl=64, broken_detect=0, broken_ip="0.0.0.0"),
            attrs(listen=cam.talk_port, oldlisten=cam.talk_port, http=cam.http_port,
                  update=cam.update_port, https=cam.https_port),
            attrs(port=8600)))
    d["/cgi/network.cgi?get=eth"] = _doc("<eth%s><dns%s/></eth>" % (
        attrs(ondhcp=int(cam.dhcp), ip=cam.ip, submask=cam.netmask, gateway=cam.gateway,
              ip6="", submask6="", gateway6="", hostname=cam.hostname, dhcp_mode=0,
              dhcp_fixed_time=0, mac=cam.mac),
        attrs(ondhcp=int(cam.dns_dhcp), dns1=cam.dns1, dns2=cam.dns2)))
    d["/cgi/network.cgi?get=rtsp"] = _doc("<rtsp%s/>" % attrs(
        port=cam.rtsp_port, rtspsport=322, authorized=1, mtu=1400, videoflag="1",
        audioflag="1", audiobackflag="0"))
    d["/cgi/network.cgi?get=onvif"] = _doc("<onvif%s/>" % attrs(
        on=1, enabletalk=0, synctime=1, syncparam=1, enablemeta=0, authorized=1,
        compatiblemode=0, companyname="Vantrel Lab", hostname=cam.hostname,
        location="rack %d" % (cam.index // 50), wlanip="0.0.0.0"))
    d["/cgi/network.cgi?get=onvifex"] = _doc("<onvif%s/>" % attrs(
        manufacturer="Vantrel Lab", hardware_name=p["model"], hardware_id=p["machine"],
        firmware=cam.firmware))
    d["/cgi/network.cgi?get=rtp"] = _doc("<rtp%s/>" % attrs(
        enable=0, streamid=1, rtpport=5004, url="239.0.0.1", mtu=1400))
    d["/cgi/network.cgi?get=hik"] = _doc("<hik%s/>" % attrs(on=0, authorized=1, port=8000,
                                                             dataport=8001))
    d["/cgi/network.cgi?get=mobile"] = _doc("<mobile%s/>" % attrs(
        on=0, sendalarm=0, cuid="CU%012X" % cam.index))
    d["/cgi/network.cgi?get=mobile_cuid"] = _doc("<cuid>CU%012X</cuid>" % cam.index)
    d["/cgi/devicemanage.cgi?get=resource_monitor"] = _doc("<resource%s/>" % attrs(
        cpu_occupy="12.5", mem_free=65536))
    d["/cgi/devicemanage.cgi?get=user"] = users_doc(cam)
    d.update(configdocs.documents(cam))
    return d


MAX_USERS = 8
GROUPS = (0, 1, 2)          # Administrator, Operator, Media User


def default_group(name):
    """The group of an account that was not given one: the administrator
    account is in group 0, every other account in the Operator group 1."""
    return 0 if name == "admin" else 1


def account_rows(cam):
    """The camera's accounts as [(id, name, group)] in id order.

    ``cam.users`` maps names to passwords; ``cam.accounts`` maps names to
    {"id", "group"}. Accounts without an entry there (made through the
    control interface's "users") take the lowest free ids in the order of
    ``cam.users`` and their default group; the entries of removed accounts
    are dropped. Call with the camera's lock held."""
    meta = cam.accounts
    for name in [n for n in meta if n not in cam.users]:
        del meta[name]
    used = {m["id"] for m in meta.values()}
    for name in cam.users:
        if name in meta:
            continue
        free = next((i for i in range(MAX_USERS) if i not in used), None)
        if free is None:
            free = max(used) + 1
        used.add(free)
        meta[name] = {"id": free, "group": default_group(name)}
    return sorted((m["id"], n, m["group"]) for n, m in meta.items())


def free_account_id(cam):
    """The lowest account id no account holds, or None (call under the lock)."""
    used = {i for i, _n, _g in account_rows(cam)}
    return next((i for i in range(MAX_USERS) if i not in used), None)


def users_doc(cam):
    rows = "".join("<user%s/>" % attrs(id=i, name=n, groupid=g, used=1)
                   for i, n, g in account_rows(cam))
    return _doc(rows)


def store_write(cam, key, written_root):
    """Apply a configuration write to the camera's stored document."""
    configdocs.apply_write(cam.store, key, written_root)


FILES = {
    "/customer/fixed/sysinfo.ini": lambda cam: (
        "[system]\nmodel=%s\nserial=%s\nmac=%s\n[onvif]\nmanufacturer=Vantrel Lab\n"
        "hardware_name=%s\nhardware_id=%s\n" % (
            cam.profile["model"], cam.serial, cam.mac, cam.profile["model"],
            cam.profile["machine"])).encode(),
    "/customer/fixed/ptz_preset.xml": lambda cam: (
        DECLARATION + "<root>%s%s</root>\n" % (
            "".join("<preset id=\"%d\" name=\"preset%d\"/>" % (i, i) for i in range(1, 5)),
            "<brushstart id=\"95\"/>" if cam.profile["ptz"] else "")).encode(),
    "/customer/config/OEM/000/oem.ini": lambda cam: b"[oem]\nvendor=Vantrel Lab\n",
    # The HTTPS service's own certificate and key (the names type 36 names).
    "/customer/https/server.crt": lambda cam: (
        "-----BEGIN CERTIFICATE-----\nLAB %s\n-----END CERTIFICATE-----\n" % cam.mac).encode(),
    "/customer/https/server.key": lambda cam: (
        "-----BEGIN PRIVATE KEY-----\nLAB %s\n-----END PRIVATE KEY-----\n" % cam.mac).encode(),
    "/customer/config/OEM/000/logo.txt": lambda cam: b"VANTREL LAB CAMERA\n",
}


# One silent MPEG-1 Layer III frame (128 kbit/s, 44.1 kHz): the bytes of
# the alarm voice files a profile brings.
SILENT_MP3 = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)


def files(cam):
    out = {k: f(cam) for k, f in FILES.items()}
    for name in cam.profile.get("voice_files", ()):
        out["/customer_audio/" + name] = SILENT_MP3
    return out


# --------------------------------------------------------------------------
# Abilities

# Resolutions by stream number (the main stream is 1).
RES_BY_STREAM = {
    1: [(2560, 1440), (1920, 1080), (1280, 720)],
    2: [(640, 360), (704, 576), (352, 288)],
    3: [(1280, 720), (960, 540), (640, 360)],
}
VBITRATE_BY_STREAM = {1: (512, 8192), 2: (64, 2048), 3: (128, 4096)}
ABILITY_STREAMS = 3           # abilities describe streams 1 to 3

LISTS = {
    "sample": [8000, 16000], "awb": [0, 1, 2, 3], "ae": [0, 1, 2], "aenc": [3, 4, 5, 7],
    "adec": [1, 2], "ain": [1, 2], "shutter": [0, 1, 2, 3, 4, 5, 6, 7],
    "photometry": [0, 1, 2], "wdr": [0, 1], "img_profile": [0, 1], "icr_mode": [0, 1, 2],
    "wdr_type": [0, 1],
}
RANGES = {
    "framerate": (1, 25), "gov": (1, 150), "quality": (10, 100), "gain": (0, 100),
    "saturation": (0, 100), "contrast": (0, 100), "brightness": (0, 100),
    "sharpness": (0, 100), "nr": (0, 100), "defog": (0, 100), "hue": (0, 100),
    "ir_brightness": (0, 100), "white_brightness": (0, 100),
}
ELEMENT_NAME = {"quality": "qulity"}


# Encoder types: 1 H.264, 2 MJPEG, 6 H.265.  MJPEG encodes pictures of at
# most 1280x720; H.264 and H.265 every size of the stream.
MJPEG = 2
MJPEG_MAX_PIXELS = 1280 * 720


def resolutions(stream, enc_type=None):
    """The resolutions stream ``stream`` offers for encoder type ``enc_type``
    (None: every encoder type)."""
    sizes = RES_BY_STREAM.get(stream, [])
    if enc_type == MJPEG:
        sizes = [r for r in sizes if r[0] * r[1] <= MJPEG_MAX_PIXELS]
    return sizes


def frame_rates(width, height):
    """The frame-rate range (frames per second) of a picture size: the
    sensor gives 20 pictures a second above 1920x1080, 25 up to it, and
    small pictures (up to 640x360) up to 30."""
    pixels = width * height
    if pixels > 1920 * 1080:
        return 1, 20
    if pixels > 640 * 360:
        return 1, 25
    return 1, 30


def recommended_bitrate(width, height):
    """The bit-rate range (kbit/s) the camera recommends for a picture size;
    its maximum is the recommended rate."""
    pixels = width * height
    for limit, rate in ((1920 * 1080, 4096), (1280 * 720, 2048), (640 * 480, 1024)):
        if pixels > limit:
            return rate // 4, rate
    return 128, 512


# The abilities a firmware may leave unstated (identity "ai_rule_counts").
AI_RULE_COUNTS = ("max_ai_vg_rule", "max_ai_region_rule", "max_ai_pv_rule", "max_ai_face_rule")


def ability_fragment(cam, name, ch, stream, request=None):
    """The elements answering ability ``name``, or None when not offered.

    ``request`` is what the request document asks about ({} or None: the
    answer for the whole stream): "enc_type" narrows the resolution list to
    that encoder type's, "width" and "height" give the frame-rate range and
    the recommended bit rate of that picture size."""
    p = cam.profile
    request = request or {}
    if name in AI_RULE_COUNTS and not getattr(cam, "ai_rule_counts", True):
        return ""       # stated by no element: the reply is an empty root
    if name == "sys_cap_all":
        if not version_newer(cam.firmware, SYS_CAP_GATE):
            return None
        return sys_caps(cam)
    if name == "vi":
        return "<vilist><res width=\"2560\" height=\"1440\"/></vilist>"
    if name == "venc":
        return "<venclist>%s</venclist>" % "".join(
            "<venc encodetype=\"%d\">%s%s</venc>" % (
                t, "".join("<bitratetype>%d</bitratetype>" % b for b in (1, 2)),
                "".join("<profile>%d</profile>" % q for q in profiles))
            for t, profiles in ((1, (1, 2, 3)), (6, (2,)), (2, ())))
    streams = range(1, min(configdocs.stream_count(cam), ABILITY_STREAMS) + 1)
    if name == "res":
        enc = request.get("enc_type")
        return "".join(
            "<reslist stream=\"%d\">%s</reslist>" % (
                s, "".join("<res width=\"%d\" height=\"%d\"/>" % r
                           for r in resolutions(s, enc)))
            for s in streams)
    if name == "framerate" and "width" in request:
        return "<framerate min=\"%d\" max=\"%d\"/>" % frame_rates(request["width"],
                                                                  request["height"])
    if name == "vbitrate":
        return "".join("<vbitrate stream=\"%d\" min=\"%d\" max=\"%d\"/>"
                       % ((s,) + VBITRATE_BY_STREAM[s]) for s in streams)
    if name == "recommend_vbitrate":
        if "width" in request:
            return "<recommend_vbitrate min=\"%d\" max=\"%d\"/>" % recommended_bitrate(
                request["width"], request["height"])
        return "<recommend_vbitrate min=\"1024\" max=\"4096\"/>"
    if name == "color":
        return "".join("<colorlist profile=\"%d\">%s</colorlist>" % (
            k, "".join("<color>%d</color>" % c for c in ((0, 1, 2) if k == 0 else (0, 1))))
            for k in (0, 1))
    if name in LISTS:
        return "<%slist>%s</%slist>" % (
            name, "".join("<%s>%d</%s>" % (name, v, name) for v in LISTS[name]), name)
    if name in RANGES:
        lo, hi = RANGES[name]
        el = ELEMENT_NAME.get(name, name)
        return "<%s min=\"%d\" max=\"%d\"/>" % (el, lo, hi)
    single = {
        "img_ae_flicker": 1, "min_ai_face_pixel": 40, "max_ai_face_pixel": 600,
        "max_res": 2560 * 1440, "max_preset": 255 if p["ptz"] else 0,
        "max_scan": 8 if p["ptz"] else 0, "max_tour": 8 if p["ptz"] else 0,
        "max_track": 8 if p["ptz"] else 0, "max_group": 8, "max_mask": 4,
        "ai_vg": 1 if p["ai"] else 0, "ai_region": 1 if p["ai"] else 0,
        "ai_face": 1 if p["ai"] else 0, "ai_pv": 1 if p["ai"] else 0,
        "ai_face_recognition": 0, "ai_pet": 0,
        "max_ai_vg_rule": 4, "max_ai_region_rule": 4, "max_ai_pv_rule": 4,
        "max_ai_face_rule": 4,
    }
    if name in single:
        return "<%s>%d</%s>" % (name, single[name], name)
    return None
