"""The shape of every configuration write the camera takes.

A camera's CGI parser does not read a written document as general XML: it
expects, for each configuration type, exactly the document the client's
writer produces.  That document is:

- the declaration line ``<?xml version="1.0" encoding="utf-8"?>`` (or
  ``encoding="GBK"`` for the AI detections, ONVIF, RTMP and the mobile view),
  then ``<root>``, the type's element(s), ``</root>``;
- each element with a fixed list of attributes in a fixed order, every value
  between single quotes (``name='value'``);
- fixed child elements in a fixed order; lists (alarm actions, areas,
  points, filters, schedules...) with a fixed number of entries, except the
  lists the writer fills only with what is in use (schedule segments that
  are switched on, tour points that are used, the RTMP push addresses it
  could take apart).

``SHAPES`` holds that shape per type, keyed like the camera's stored
documents ("<cgi path>?get=<key>"; a "?set=<key>" write and the
"preset_add"/"tour_add" commands map to those keys).  ``shape_refusal``
compares the raw bytes of a written document with it and says why the camera
refuses the document, or returns None.

What the camera does not look at:

- value texts (numbers, addresses, names, enciphered passwords: a client may
  send back the camera's own texts, "08", "-1", a full year, GBK bytes,
  entities);
- blanks and line breaks between tags, and whether an element without
  children is written self-closed or with an end tag;
- a password attribute that is left out (the client has no password to send
  when the camera sent none and the user typed none).

What it refuses: a double-quoted attribute value; an attribute the type's
element does not carry, a missing one, or attributes out of order; an element
the write does not have, a missing one, one out of order or too many of a
list; text in an element that carries none; comments, DOCTYPEs and
processing instructions; a declaration other than the type's.
"""

import re

from . import xmlutil

__all__ = ["El", "SHAPES", "PASSWORD_ATTRS", "shape_refusal", "document_from_shape"]

UTF8 = "utf-8"
GBK = "GBK"

# Attribute names of password fields: a client may leave them out.
PASSWORD_ATTRS = frozenset({"pwd", "psw", "password", "passwd", "oldpwd", "newpwd"})


class El:
    """One element of a write: its name, its attributes in order, its child
    elements in order as (El, least, most) and whether it holds a text.

    ``optional`` names attributes the writer leaves out in some documents
    (password attributes are optional everywhere).  ``one_of`` lists child
    names of which at most one appears (the parameter child of an alarm
    action, chosen by its type).
    """

    __slots__ = ("name", "attrs", "children", "text", "optional", "one_of")

    def __init__(self, name, attrs=(), children=(), text=False, optional=(), one_of=()):
        self.name = name
        self.attrs = tuple(attrs.split()) if isinstance(attrs, str) else tuple(attrs)
        self.children = tuple(children)
        self.text = text
        self.optional = frozenset(optional) | (PASSWORD_ATTRS & set(self.attrs))
        self.one_of = frozenset(one_of)

    def child_names(self):
        return [c.name for c, _lo, _hi in self.children]


class Shape:
    """A whole write: its declaration's encoding and the root's children."""

    __slots__ = ("encoding", "root")

    def __init__(self, encoding, *children):
        self.encoding = encoding
        self.root = El("root", children=children)


def one(el):
    return (el, 1, 1)


def exactly(n, el):
    return (el, n, n)


def up_to(n, el):
    return (el, 0, n)


# -- pieces shared by several types

# A schedule segment: only the segments switched on are written (0 to 28).
SEGMENTS = up_to(28, El(
    "segment", "id on begin_day end_day begin_hour begin_minute begin_second "
    "begin_millisec end_hour end_minute end_second end_millisec type"))

# The eight alarm action numbers, always all eight.
ACTIONS = exactly(8, El("action", text=True))


def _points():
    return exactly(8, El("point", "id x y"))


def _single(encoding, name, attrs, children=(), **kw):
    return Shape(encoding, one(El(name, attrs, children, **kw)))


# -- the table

DM = "/cgi/devicemanage.cgi?get="
NET = "/cgi/network.cgi?get="
MEDIA = "/cgi/media.cgi?get="
EVENT = "/cgi/event.cgi?get="
AI = "/cgi/ai.cgi?get="
PTZ = "/cgi/ptz.cgi?get="

_FACE = _single(GBK, "face",
                "ch on drawline_flag draw_face_info draw_video_osd rect_osd_flicker_mode "
                "leave_interval capture_picture score open_snap_mode snap_mode snap_num "
                "max_face_num periodic_interval speed_duration",
                [ACTIONS,
                 # Rules 0-3 of the eight; 4-7 are never written.
                 exactly(4, El("polygon", "id enable sensitivity min_face_pixel max_face_pixel",
                               [_points()])),
                 SEGMENTS])

_ACTION_PARAMS = [
    up_to(1, El("snap", "num snap_streamid interval")),
    up_to(1, El("record", "streamid audio timelapse prerectime timelapse_playfr")),
    up_to(1, El("ptz", "cmd param1 param2")),
    up_to(1, El("do", "status")),
    up_to(1, El("light", "status light_frequency")),
    up_to(1, El("voice", "num interval fileid")),
]

SHAPES = {
    # devicemanage.cgi
    DM + "deviceinfo": _single(UTF8, "deviceinfo", "name"),
    DM + "reboot_scheme": _single(UTF8, "rebootscheme", "on everyday week hour minute second"),

    # network.cgi
    NET + "time": _single(UTF8, "time", "year month day hour minute second"),
    NET + "ntp": _single(UTF8, "ntp", "on timezone reftime server clientindex ntpport", [
        one(El("summer", "on advancetime", [
            one(El("begin", "month week_index week hour minute")),
            one(El("end", "month week_index week hour minute"))]))]),
    NET + "net": _single(UTF8, "net", "multicast_ttl", [
        one(El("port", "listen http update https"))]),
    NET + "eth": _single(UTF8, "eth",
                         "ondhcp ip submask gateway ip6 submask6 gateway6 hostname dhcp_mode "
                         "dhcp_fixed_time",
                         [one(El("dns", "ondhcp dns1 dns2"))]),
    NET + "oem_eth": _single(UTF8, "oemeth", "mac"),
    NET + "ipfilter": _single(UTF8, "ipfilter", "open type", [
        exactly(8, El("filter", "id ipaddr"))]),
    NET + "uart": _single(UTF8, "uart",
                          "ch databit stopbit parity flowctrl buadrate devname gpio useptz"),
    NET + "ddns": _single(UTF8, "ddns", "on type account port name pwd times"),
    NET + "ftp": _single(UTF8, "ftp", "ch url user psw port path"),
    NET + "smtp": _single(UTF8, "smtp",
                          "ch hub addr user psw recipient_addr port title enable_ssl"),
    NET + "alarm_center": _single(UTF8, "alarmcenter", "open port domain"),
    NET + "nas": _single(UTF8, "nas", "ch server path file_system"),
    NET + "https": _single(UTF8, "https", "crt_path key_path key_pwd_path"),
    NET + "wifiap": _single(UTF8, "wifiap", "on channel gateway ssid pwd"),
    NET + "wifista": _single(UTF8, "wifista",
                             "on authtype pairwise watchap ssid pwd ipdhcp ip submask gateway "
                             "dnsdhcp dns1 dns2"),
    NET + "onvif": _single(GBK, "onvif",
                           "on enabletalk synctime syncparam enablemeta authorized "
                           "compatiblemode companyname hostname location wlanip"),
    # The identity: each of the three only when it is not empty.
    NET + "onvifex": _single(GBK, "onvif", "manufacturer hardware_name hardware_id",
                             optional=("manufacturer", "hardware_name", "hardware_id")),
    NET + "rtsp": _single(UTF8, "rtsp",
                          "port rtspsport authorized mtu videoflag audioflag audiobackflag"),
    NET + "rtp": _single(UTF8, "rtp", "enable streamid rtpport url mtu"),
    # Stream types 1 and 2 of channel 0; an address the client cannot take
    # apart is left out.
    NET + "rtmp": _single(GBK, "rtmp", "on", [
        up_to(2, El("url", "ch streamtype serverip port appname streamid"))]),
    NET + "mobile": _single(GBK, "mobile", "on"),
    NET + "hik": _single(UTF8, "hik", "on authorized port dataport"),
    NET + "meari": _single(UTF8, "meari", "on authorized port"),

    # media.cgi
    MEDIA + "video": _single(UTF8, "video",
                             "ch vi_width vi_height system rotate mirror crop_width crop_height",
                             [one(El("venc", "streamid maxreso qulity br_type enc_type "
                                             "keyinterval width height bitrate fr_numerator "
                                             "fr_denominator bpinterval profiles"))]),
    MEDIA + "audio": _single(UTF8, "audio",
                             "ch on enable_aec input_type encode_type sample_rate capture_volume "
                             "playback_volume aec_intensity denoise_level"),
    MEDIA + "stitch": _single(UTF8, "stitch", "distance stream mode"),
    MEDIA + "osd": _single(UTF8, "osd",
                           "ch key date_type font_size transparency transparencybg hoursystem "
                           "rotate fontinvertcolorhigh fontinvertcolorlow",
                           [one(El(item, "on bmp x y width height color", text=True))
                            for item in ("date", "title", "custom1", "custom2", "alarm")]),
    MEDIA + "mask": _single(UTF8, "mask", "ch on", [
        exactly(8, El("area", "x y width height pan tilt zoom areaflag"))]),
    MEDIA + "roi": _single(UTF8, "roi", "ch stream on", [
        exactly(8, El("area", "x y width height"))]),
    MEDIA + "img": _single(UTF8, "img",
                           "ch profile icr_mode sensitivity d2n_threshold n2d_threshold d2n_sec "
                           "n2d_sec light_mode ir_bright white_bright bright_control_mode"),
    MEDIA + "ae": _single(UTF8, "ae",
                          "ch id mode meter antiflicker fixgain_flag max_shutter fix_shutter "
                          "flicker_type max_gain fix_gain nuc_mode blc hl nuc_interval "
                          "smooth_interval fix_again fix_dgain fix_ispgain slow_shutter"),
    MEDIA + "awb": _single(UTF8, "awb", "ch id mode rgb rgain grgain gbgain bgain"),
    MEDIA + "isp": _single(UTF8, "isp",
                           "ch id color_mode noise img_stabilize wdr_mode wdr_level wdr_type "
                           "brightness saturation contrast sharpness auto_iris iris_speed defog "
                           "gamma_mode dis ldc ldc_strength digital_zoom"),
    MEDIA + "digitptz": _single(UTF8, "digitptz", "ch enable multiple"),

    # event.cgi
    EVENT + "motion": _single(UTF8, "motion", "ch on sensitivity threshold persistent", [
        one(El("block", text=True)), ACTIONS, SEGMENTS]),
    EVENT + "alarm_io": _single(UTF8, "di", "ch type on persistent", [ACTIONS, SEGMENTS]),
    EVENT + "alarm_do": _single(UTF8, "docfg", "ch type"),
    EVENT + "action": _single(UTF8, "action",
                              "ch valid action_name action_type dev_chn prepare_second "
                              "action_millisec save_type ftp_id smtp_id act_mode",
                              _ACTION_PARAMS,
                              one_of=[c.name for c, _lo, _hi in _ACTION_PARAMS]),
    # All eight schedules, always.
    EVENT + "scheme": Shape(UTF8, exactly(8, El("scheme", "ch on name type",
                                                [ACTIONS, SEGMENTS]))),

    # ai.cgi
    AI + "face": _FACE,
    AI + "faceex": _FACE,
    AI + "linecrossing": _single(GBK, "linecrossing",
                                 "ch on drawline_flag draw_video_osd rect_osd_flicker_mode "
                                 "leave_interval score",
                                 [ACTIONS,
                                  exactly(4, El("line", "id enable percentage double_direct "
                                                        "sensitivity priority time_threshold "
                                                        "forbidden_direct detect_type",
                                                [one(El("start_point", "x y")),
                                                 one(El("end_point", "x y"))])),
                                  SEGMENTS]),
    AI + "perimeter": _single(GBK, "perimeter",
                              "ch on drawline_flag draw_video_osd rect_osd_flicker_mode "
                              "sensitivity score detect_type leave_interval",
                              [ACTIONS, exactly(8, El("polygon", "id", [_points()])), SEGMENTS]),
    AI + "perimeterintrusion": _single(GBK, "perimeterintrusion",
                                       "ch on drawline_flag draw_video_osd "
                                       "rect_osd_flicker_mode leave_interval score",
                                       [ACTIONS,
                                        exactly(4, El("polygon", "id enable percentage direct "
                                                                 "sensitivity priority "
                                                                 "time_threshold detect_type",
                                                      [_points()])),
                                        SEGMENTS]),
    # The four flags; a client leaves out those it has no value for.
    AI + "workingstatus": _single(UTF8, "workingstatus", "ch", [
        up_to(1, El(name, text=True)) for name in ("ai_pv", "ai_vg", "ai_region", "ai_face")]),

    # ptz.cgi (preset and tour are written through "preset_add" and "tour_add")
    PTZ + "ptz": _single(UTF8, "ptz",
                         "ch address protocol uart_no watchenable watchaction watchtime "
                         "watchactiontype poweractiontype poweraction sensortype powertime "
                         "zoompos panpos tiltpos memoryoperatetype memoryoperate "
                         "autotrackenable targetlostreturntime"),
    PTZ + "preset": _single(UTF8, "preset", "id name"),
    # Only the points in use.
    PTZ + "tour": _single(UTF8, "tour", "id", [
        up_to(32, El("point", "used preset_index timein_terval"))]),
}


# --------------------------------------------------------------------------
# Reading the raw text

class _Node:
    __slots__ = ("name", "attrs", "children", "text", "line")

    def __init__(self, name, attrs, line):
        self.name = name
        self.attrs = attrs            # [(name, quote)]
        self.children = []
        self.text = ""
        self.line = line


class _Refused(Exception):
    pass


_NAME = r"[A-Za-z_:][-A-Za-z0-9_.:]*"
_START_RE = re.compile(r"<(%s)" % _NAME)
_ATTR_RE = re.compile(r"(\s+)(%s)\s*=\s*(?:'([^']*)'|\"([^\"]*)\")" % _NAME)
_TAG_END_RE = re.compile(r"\s*(/?)>")
_END_RE = re.compile(r"</(%s)\s*>" % _NAME)
_DECL_RE = re.compile(r"<\?xml(\s[^?]*)?\?>", re.S)
_PSEUDO_RE = re.compile(r"""\s+(%s)\s*=\s*(?:'([^']*)'|"([^"]*)")""" % _NAME)


def _declaration(text):
    """(the declaration's pseudo-attributes, the rest of the text)."""
    body = text.lstrip("\ufeff")
    m = _DECL_RE.match(body)
    if m is None:
        return None, body
    pseudo = {}
    for pm in _PSEUDO_RE.finditer(m.group(1) or ""):
        pseudo[pm.group(1)] = pm.group(2) if pm.group(2) is not None else pm.group(3)
    return pseudo, body[m.end():]


def _tree(text):
    """The elements of ``text`` (without the declaration) as a _Node tree,
    keeping each attribute's quote character."""
    top = _Node("#document", [], 0)
    stack = [top]
    pos = 0
    n = len(text)
    while pos < n:
        lt = text.find("<", pos)
        if lt < 0:
            stack[-1].text += text[pos:]
            break
        stack[-1].text += text[pos:lt]
        line = text.count("\n", 0, lt) + 1
        if text.startswith("<![CDATA[", lt):
            end = text.find("]]>", lt)
            if end < 0:
                raise _Refused("unterminated CDATA section")
            # Marked as text even when empty.
            stack[-1].text += "\x00" + text[lt + 9:end]
            pos = end + 3
            continue
        if text.startswith("<!--", lt):
            raise _Refused("comment on line %d" % line)
        if text.startswith("<!", lt):
            raise _Refused("markup declaration on line %d" % line)
        if text.startswith("<?", lt):
            raise _Refused("processing instruction on line %d" % line)
        if text.startswith("</", lt):
            m = _END_RE.match(text, lt)
            if m is None or len(stack) < 2 or m.group(1) != stack[-1].name:
                raise _Refused("malformed end tag on line %d" % line)
            stack.pop()
            pos = m.end()
            continue
        m = _START_RE.match(text, lt)
        if m is None:
            raise _Refused("malformed tag on line %d" % line)
        node = _Node(m.group(1), [], line)
        pos = m.end()
        while True:
            am = _ATTR_RE.match(text, pos)
            if am is None:
                break
            quote = "'" if am.group(3) is not None else '"'
            node.attrs.append((am.group(2), quote))
            pos = am.end()
        em = _TAG_END_RE.match(text, pos)
        if em is None:
            raise _Refused("malformed tag <%s> on line %d" % (node.name, line))
        pos = em.end()
        stack[-1].children.append(node)
        if not em.group(1):
            stack.append(node)
    if len(stack) != 1:
        raise _Refused("element <%s> not closed" % stack[-1].name)
    return top


def _path(parent, name):
    return "%s/%s" % (parent, name) if parent else name


def _check_element(spec, node, path):
    # Quotes first: a double-quoted value is refused whatever its name.
    for name, quote in node.attrs:
        if quote != "'":
            raise _Refused("attribute %s of %s in double quotes" % (name, path))
    names = [a for a, _q in node.attrs]
    documented = spec.attrs
    for a in names:
        if a not in documented:
            raise _Refused("attribute %s not in %s (%s)"
                           % (a, path, " ".join(documented) or "no attributes"))
    if len(set(names)) != len(names):
        raise _Refused("attribute repeated in %s" % path)
    for a in documented:
        if a not in names and a not in spec.optional:
            raise _Refused("attribute %s missing from %s" % (a, path))
    expected = [a for a in documented if a in names]
    if names != expected:
        raise _Refused("attributes of %s out of order: %s, not %s"
                       % (path, " ".join(names), " ".join(expected)))
    # Text: only where the write carries one (blanks between tags are free).
    if not spec.text and node.text.strip():
        raise _Refused("text in %s" % path)
    _check_children(spec, node, path)


def _check_children(spec, node, path):
    order = spec.child_names()
    counts = {}
    at = 0
    for child in node.children:
        cpath = _path(path, child.name)
        if child.name not in order:
            raise _Refused("element %s not in the write%s"
                           % (cpath, " (%s takes %s)" % (path, ", ".join(order)) if order
                              and path else ""))
        idx = order.index(child.name)
        if idx < at:
            raise _Refused("element %s out of order (after %s)" % (cpath, order[at]))
        at = idx
        counts[child.name] = counts.get(child.name, 0) + 1
        cspec, _lo, hi = spec.children[idx]
        if counts[child.name] > hi:
            raise _Refused("%s: more than %d" % (cpath, hi))
        _check_element(cspec, child, cpath)
    for cspec, lo, _hi in spec.children:
        have = counts.get(cspec.name, 0)
        if have < lo:
            what = "missing" if have == 0 else "%d of %d written" % (have, lo)
            raise _Refused("element %s %s" % (_path(path, cspec.name), what))
    if spec.one_of:
        present = [c for c in order if c in spec.one_of and counts.get(c)]
        if len(present) > 1:
            raise _Refused("%s carries both %s" % (path, " and ".join(present)))


def shape_refusal(key, raw):
    """Why the camera refuses ``raw`` (the written document's bytes or text)
    as the write of ``key``, or None when it is the type's document (or the
    camera has no shape for the key)."""
    shape = SHAPES.get(key)
    if shape is None:
        return None
    text = xmlutil.decode_text(raw or b"")
    # A terminating zero and blanks after the root are tolerated.
    text = text.rstrip("\x00 \t\r\n")
    pseudo, body = _declaration(text)
    if pseudo is None:
        return "no XML declaration"
    if pseudo.get("version") != "1.0":
        return "declaration without version 1.0"
    encoding = pseudo.get("encoding")
    if encoding is None or encoding.lower() != shape.encoding.lower():
        return "declaration encoding %s, not %s" % (encoding, shape.encoding)
    try:
        top = _tree(body)
        if top.text.strip():
            return "text outside the root"
        if len(top.children) != 1 or top.children[0].name != "root":
            return "the document is not one root element"
        root = top.children[0]
        if root.attrs:
            return "attributes on root"
        _check_element(shape.root, root, "")
    except _Refused as exc:
        return str(exc)
    return None


# --------------------------------------------------------------------------
# Documents built from the table (for tests and tools)

def document_from_shape(key, counts="most", value="1", skip_optional=False):
    """A write of ``key`` built from its shape: every attribute with the
    value text ``value``; lists with their most entries (``counts`` "most")
    or their least ("least"); texts "0"."""
    shape = SHAPES[key]

    def el(spec):
        attrs = "".join(" %s='%s'" % (a, value) for a in spec.attrs
                        if not (skip_optional and a in spec.optional))
        inner = []
        for cspec, lo, hi in spec.children:
            n = hi if counts == "most" else lo
            if cspec.name in spec.one_of and counts == "most":
                # One parameter child: the first of the choice.
                n = 1 if cspec.name == min(spec.one_of, key=spec.child_names().index) else 0
            inner += [el(cspec)] * n
        text = "0" if spec.text else ""
        if not inner and not text:
            return "<%s%s />\n" % (spec.name, attrs)
        return "<%s%s>%s%s</%s>\n" % (spec.name, attrs, text, "".join(inner), spec.name)

    body = "".join(el(c) * (hi if counts == "most" else lo) for c, lo, hi in shape.root.children)
    return '<?xml version="1.0" encoding="%s"?>\n<root>\n%s</root>\n' % (shape.encoding, body)
