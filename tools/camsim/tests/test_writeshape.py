"""Tests of the camera's check of written configuration documents.

Pure tests of camsim.writeshape: no simulator is started, nothing is sent.
Run from the repository root:

    python3 -m unittest tools/camsim/tests/test_writeshape.py
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from camsim import writeshape  # noqa: E402
from camsim.writeshape import SHAPES, document_from_shape, shape_refusal  # noqa: E402

UTF8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
GBK = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n"

NET = "/cgi/network.cgi?get="
MEDIA = "/cgi/media.cgi?get="
EVENT = "/cgi/event.cgi?get="
AI = "/cgi/ai.cgi?get="
PTZ = "/cgi/ptz.cgi?get="
DM = "/cgi/devicemanage.cgi?get="

# The opening tag of the type's (first) element, right after "<root>".
FIRST_TAG = re.compile(r"(<root>\n<)(\w+)((?: \w+='[^']*')*)")


def first_attrs(doc):
    m = FIRST_TAG.search(doc)
    return m.group(2), re.findall(r" (\w+)='([^']*)'", m.group(3))


def with_first_attrs(doc, pairs):
    m = FIRST_TAG.search(doc)
    text = "".join(" %s='%s'" % p for p in pairs)
    return doc[:m.start(3)] + text + doc[m.end(3):]


def type_element(key):
    return SHAPES[key].root.children[0][0]


class EveryTypeTest(unittest.TestCase):
    """Each type of the table, from documents built from the table itself."""

    def test_table_documents_are_taken(self):
        self.assertGreater(len(SHAPES), 40)
        for key in SHAPES:
            for counts in ("most", "least"):
                for skip in (False, True):
                    with self.subTest(key=key, counts=counts, skip_optional=skip):
                        doc = document_from_shape(key, counts, skip_optional=skip)
                        self.assertIsNone(shape_refusal(key, doc.encode("utf-8")), doc)

    def test_any_value_text_is_taken(self):
        for key in SHAPES:
            for value in ("08", "99999999999", "-1", "", "a&amp;b &lt;c&gt; &apos;d&apos;",
                          "\u5317\u4eac"):
                with self.subTest(key=key, value=value):
                    doc = document_from_shape(key, value=value)
                    raw = doc.encode("gbk") if SHAPES[key].encoding == "GBK" else doc.encode()
                    self.assertIsNone(shape_refusal(key, raw))

    def test_double_quotes_refused(self):
        for key in SHAPES:
            doc = document_from_shape(key)
            if not first_attrs(doc)[1]:
                continue
            with self.subTest(key=key):
                bad = re.sub(r"='1'", '="1"', doc, count=1)
                self.assertIn("double quotes", shape_refusal(key, bad))

    def test_extra_attribute_refused(self):
        for key in SHAPES:
            with self.subTest(key=key):
                doc = document_from_shape(key)
                _name, pairs = first_attrs(doc)
                why = shape_refusal(key, with_first_attrs(doc, pairs + [("extra", "1")]))
                self.assertIn("attribute extra not in", why)
                # A read-only attribute the camera sends but the write lacks.
                why = shape_refusal(key, with_first_attrs(doc, [("week", "3")] + pairs)
                                    if "week" not in dict(pairs) else
                                    with_first_attrs(doc, [("status", "3")] + pairs))
                self.assertIsNotNone(why)

    def test_attributes_out_of_order_refused(self):
        for key in SHAPES:
            doc = document_from_shape(key)
            _name, pairs = first_attrs(doc)
            if len(pairs) < 2:
                continue
            with self.subTest(key=key):
                swapped = [pairs[1], pairs[0]] + pairs[2:]
                self.assertIn("out of order", shape_refusal(key, with_first_attrs(doc, swapped)))

    def test_missing_attribute_refused(self):
        for key in SHAPES:
            el = type_element(key)
            required = [a for a in el.attrs if a not in el.optional]
            doc = document_from_shape(key)
            _name, pairs = first_attrs(doc)
            for attr in required:
                with self.subTest(key=key, attr=attr):
                    fewer = [p for p in pairs if p[0] != attr]
                    self.assertEqual(shape_refusal(key, with_first_attrs(doc, fewer)),
                                     "attribute %s missing from %s" % (attr, el.name))

    def test_unknown_element_refused(self):
        for key in SHAPES:
            doc = document_from_shape(key)
            name = type_element(key).name
            with self.subTest(key=key, where="inside"):
                bad = doc.replace("</%s>" % name, "<unknown a='1' /></%s>" % name, 1)
                if bad == doc:
                    bad = re.sub(r"<%s((?: \w+='[^']*')*) />" % name,
                                 r"<%s\1><unknown a='1' /></%s>" % (name, name), doc, count=1)
                self.assertIn("unknown not in the write", shape_refusal(key, bad))
            with self.subTest(key=key, where="root"):
                bad = doc.replace("</root>", "<unknown a='1' />\n</root>")
                self.assertIn("unknown not in the write", shape_refusal(key, bad))

    def test_wrong_declaration_refused(self):
        for key in SHAPES:
            doc = document_from_shape(key)
            other = "GBK" if SHAPES[key].encoding == "utf-8" else "utf-8"
            with self.subTest(key=key):
                self.assertIn("declaration encoding",
                              shape_refusal(key, doc.replace(SHAPES[key].encoding, other, 1)))
                self.assertEqual(shape_refusal(key, doc[doc.index("<root>"):]),
                                 "no XML declaration")


class RefusalTest(unittest.TestCase):
    def test_lists_written_whole(self):
        face = document_from_shape(AI + "face")
        self.assertIn("action", shape_refusal(AI + "face",
                                              face.replace("<action>0</action>\n", "", 1)))
        # Rules 0-3, never 4-7.
        polygon = re.search(r"<polygon .*?</polygon>\n", face, re.S).group(0)
        self.assertIn("3 of 4", shape_refusal(AI + "face", face.replace(polygon, "", 1)))
        self.assertIn("more than 4", shape_refusal(AI + "face",
                                                   face.replace(polygon, polygon * 2, 1)))
        mask = document_from_shape(MEDIA + "mask")
        area = re.search(r"<area [^>]*/>\n", mask).group(0)
        self.assertIn("7 of 8", shape_refusal(MEDIA + "mask", mask.replace(area, "", 1)))
        scheme = document_from_shape(EVENT + "scheme")
        one = re.search(r"<scheme .*?</scheme>\n", scheme, re.S).group(0)
        self.assertIn("7 of 8", shape_refusal(EVENT + "scheme", scheme.replace(one, "", 1)))
        self.assertIn("more than 28", shape_refusal(
            EVENT + "motion", document_from_shape(EVENT + "motion").replace(
                "</motion>", re.search(r"<segment [^>]*/>\n", document_from_shape(
                    EVENT + "motion")).group(0) + "</motion>")))

    def test_children_in_their_order(self):
        doc = (UTF8 + "<ntp on='1' timezone='8.000000' reftime='0' server='s' clientindex='0' "
               "ntpport='123'>\n<summer on='0' advancetime='60'>\n"
               "<end month='10' week_index='5' week='7' hour='3' minute='0'/>\n"
               "<begin month='3' week_index='5' week='7' hour='2' minute='0'/>\n"
               "</summer>\n</ntp>\n</root>\n")
        self.assertIn("out of order", shape_refusal(NET + "ntp", doc))
        no_summer = re.sub(r"<summer.*</summer>\n", "", doc, flags=re.S)
        self.assertEqual(shape_refusal(NET + "ntp", no_summer), "element ntp/summer missing")

    def test_text_only_where_written(self):
        self.assertEqual(shape_refusal(MEDIA + "stitch", UTF8 + "<stitch distance='1' "
                                       "stream='0' mode='1'>x</stitch>\n</root>\n"),
                         "text in stitch")
        self.assertIsNone(shape_refusal(MEDIA + "stitch", UTF8 + "<stitch distance='1' "
                                        "stream='0' mode='1'>\n</stitch>\n</root>\n"))

    def test_markup_refused(self):
        good = UTF8 + "<mobile on='1' />\n</root>\n"
        good = good.replace("utf-8", "GBK")
        self.assertIsNone(shape_refusal(NET + "mobile", good))
        self.assertIn("comment", shape_refusal(NET + "mobile",
                                               good.replace("<mobile", "<!-- x --><mobile")))
        self.assertEqual(shape_refusal(NET + "mobile", good.replace("<root>", "<root a='1'>")),
                         "attributes on root")
        self.assertEqual(shape_refusal(NET + "mobile", good.replace("<root>", "<top>")
                                       .replace("</root>", "</top>")),
                         "the document is not one root element")

    def test_one_parameter_child_per_action(self):
        doc = (UTF8 + "<action ch='2' valid='1' action_name='Out' action_type='4' dev_chn='0' "
               "prepare_second='0' action_millisec='0' save_type='0' ftp_id='0' smtp_id='0' "
               "act_mode='0'>\n<do status='1'/>\n<light status='1' light_frequency='2'/>\n"
               "</action>\n</root>\n")
        self.assertEqual(shape_refusal(EVENT + "action", doc), "action carries both do and light")

    def test_unknown_keys_not_checked(self):
        self.assertIsNone(shape_refusal(NET + "nothing_here", b"<root><x a=\"1\"/></root>"))


class DepartureTest(unittest.TestCase):
    """What the client may send besides the writer's exact bytes."""

    def test_time_with_the_full_year(self):
        self.assertIsNone(shape_refusal(NET + "time", UTF8 + "<time year='2024' month='5' "
                                        "day='17' hour='13' minute='45' second='30' />\n"
                                        "</root>\n"))

    def test_rtmp_addresses_left_out(self):
        url = ("<url ch='0' streamtype='%d' serverip='10.0.0.5' port='1935' appname='live' "
               "streamid='cam%d' />")
        for urls in ("", url % (1, 1), url % (2, 2), url % (1, 1) + url % (2, 2)):
            with self.subTest(urls=urls):
                self.assertIsNone(shape_refusal(NET + "rtmp", GBK + "<rtmp on='1'>\n" + urls +
                                                "</rtmp>\n</root>"))
        self.assertIn("more than 2", shape_refusal(
            NET + "rtmp", GBK + "<rtmp on='1'>\n" + url % (1, 1) * 3 + "</rtmp>\n</root>"))

    def test_working_state_flags_left_out(self):
        for flags in ("", "<ai_face>1</ai_face>", "<ai_pv>0</ai_pv><ai_region>1</ai_region>",
                      "<ai_pv>0</ai_pv><ai_vg>0</ai_vg><ai_region>0</ai_region>"
                      "<ai_face>1</ai_face>"):
            with self.subTest(flags=flags):
                self.assertIsNone(shape_refusal(AI + "workingstatus", UTF8 +
                                                "<workingstatus ch='1'>%s</workingstatus>\n"
                                                "</root>" % flags))
        self.assertIn("out of order", shape_refusal(
            AI + "workingstatus", UTF8 + "<workingstatus ch='1'><ai_face>1</ai_face>"
            "<ai_pv>0</ai_pv></workingstatus>\n</root>"))
        self.assertIn("more than 1", shape_refusal(
            AI + "workingstatus", UTF8 + "<workingstatus ch='1'><ai_pv>1</ai_pv>"
            "<ai_pv>0</ai_pv></workingstatus>\n</root>"))

    def test_password_left_out(self):
        docs = {
            NET + "ddns": "<ddns on='1' type='3' account='acc' port='8080' name='n' "
                          "times='60' />",
            NET + "ftp": "<ftp ch='1' url='ftp.example.org' user='u' port='21' path='/up' >\n"
                         "</ftp>",
            NET + "smtp": "<smtp ch='0' hub='h' addr='a' user='u' recipient_addr='r' port='25' "
                          "title='t' enable_ssl='0' >\n</smtp>",
            NET + "wifiap": "<wifiap on='1' channel='6' gateway='192.168.1.1' ssid='CamAP' />",
            NET + "wifista": "<wifista on='1' authtype='2' pairwise='3' watchap='1' ssid='x' "
                             "ipdhcp='0' ip='1.2.3.4' submask='255.0.0.0' gateway='1.1.1.1' "
                             "dnsdhcp='1' dns1='8.8.8.8' dns2='1.1.1.1' >\n</wifista>",
        }
        self.assertEqual(set(docs), {k for k, s in SHAPES.items()
                                     if writeshape.PASSWORD_ATTRS & set(type_element(k).attrs)})
        for key, el in docs.items():
            with self.subTest(key=key):
                self.assertIsNone(shape_refusal(key, UTF8 + el + "\n</root>\n"))

    def test_escaped_and_gbk_texts(self):
        doc = (GBK + "<onvif on='1' enabletalk='0' synctime='1' syncparam='2' enablemeta='1' "
               "authorized='1' compatiblemode='3' companyname='Vantrel &amp; Co' "
               "hostname='\u5317\u4eac' location='Hall &lt;B&gt;' wlanip='192.168.0.10' />\n"
               "</root>\n")
        self.assertIsNone(shape_refusal(NET + "onvif", doc.encode("gbk")))
        self.assertIsNone(shape_refusal(MEDIA + "osd", document_from_shape(MEDIA + "osd").replace(
            ">0</title>", "><![CDATA[a]]]]><![CDATA[>b]]></title>")))

    def test_segments_switched_off_and_unused_points_left_out(self):
        seg = ("<segment id='%d' on='1' begin_day='1' end_day='1' begin_hour='0' "
               "begin_minute='0' begin_second='0' begin_millisec='0' end_hour='23' "
               "end_minute='59' end_second='59' end_millisec='0' type='0' ></segment>\n")
        acts = "<action>-1</action>\n" * 8
        for segs in ("", seg % 0, seg % 0 + seg % 2):
            with self.subTest(segs=segs):
                self.assertIsNone(shape_refusal(EVENT + "alarm_io", UTF8 +
                                                "<di ch='0' type='1' on='1' persistent='5'>\n" +
                                                acts + segs + "</di>\n</root>\n"))
        self.assertIsNone(shape_refusal(PTZ + "tour", UTF8 + "<tour id='2'></tour></root>"))


# Write documents as the client writes them, byte for byte.
CLIENT_WRITES = {
    MEDIA + "video": UTF8 +
    "<video ch='0' vi_width='1920' vi_height='1080' system='1' rotate='2' "
    "mirror='3' crop_width='1280' crop_height='720'>\n"
    "<venc streamid='1' maxreso='11' qulity='2' br_type='2' enc_type='6' "
    "keyinterval='50' width='1280' height='720' bitrate='-2147483647' "
    "fr_numerator='25' fr_denominator='1' bpinterval='0' profiles='3'/>\n"
    "</video>\n</root>\n",
    MEDIA + "audio": UTF8 +
    "<audio ch='0' on='1' enable_aec='1' input_type='2' encode_type='3' "
    "sample_rate='8000' capture_volume='80' playback_volume='70' "
    "aec_intensity='5' denoise_level='4'>\n</audio>\n</root>\n",
    MEDIA + "isp": UTF8 +
    "<isp ch='0' id='0' color_mode='10' noise='11' img_stabilize='12' "
    "wdr_mode='13' wdr_level='27' wdr_type='26' brightness='14' "
    "saturation='15' contrast='16' sharpness='17' auto_iris='18' "
    "iris_speed='19' defog='20' gamma_mode='21' dis='22' ldc='23' "
    "ldc_strength='24' digital_zoom='25'/>\n</root>\n",
    MEDIA + "osd": UTF8 +
    "<osd ch='1' key='0' date_type='1' font_size='0' transparency='0' "
    "transparencybg='0' hoursystem='1' rotate='0' fontinvertcolorhigh='0' "
    "fontinvertcolorlow='0'>\n"
    "<date on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[]]></date>\n"
    "<title on='1' bmp='0' x='5' y='6' width='30' height='8' color='1'>"
    "<![CDATA[Gate]]></title>\n"
    "<custom1 on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[]]></custom1>\n"
    "<custom2 on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[]]></custom2>\n"
    "<alarm on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[]]></alarm>\n"
    "</osd>\n</root>\n",
    MEDIA + "mask": UTF8 + "<mask ch='2' on='0'>\n" +
    "<area x='0' y='0' width='0' height='0' pan='0' tilt='0' zoom='0' areaflag='0' />\n" * 8 +
    "</mask>\n</root>\n",
    EVENT + "action": UTF8 +
    "<action ch='2' valid='1' action_name='Out' action_type='4' dev_chn='0' "
    "prepare_second='0' action_millisec='0' save_type='0' ftp_id='0' smtp_id='0' "
    "act_mode='0'>\n<do status='1'/>\n</action>\n</root>\n",
    EVENT + "scheme": UTF8 + "".join(
        "<scheme ch='%d' on='0' name='' type='0'>\n" % i + "<action>0</action>\n" * 8 +
        "</scheme>\n" for i in range(8)) + "</root>\n",
    EVENT + "motion": UTF8 +
    "<motion ch='1' on='1' sensitivity='2' threshold='3' persistent='4'>\n"
    "<block>" + "0" * 792 + "</block>\n<action>-1</action>\n" + "<action>0</action>\n" * 7 +
    "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='0' begin_minute='0' "
    "begin_second='0' begin_millisec='0' end_hour='0' end_minute='0' end_second='0' "
    "end_millisec='0' type='0' ></segment>\n</motion>\n</root>\n",
    EVENT + "alarm_do": UTF8 + "<docfg ch='2' type='1'>\n</docfg>\n</root>\n",
    AI + "face": GBK +
    "<face ch='1' on='1' drawline_flag='0' draw_face_info='0' "
    "draw_video_osd='0' rect_osd_flicker_mode='0' leave_interval='0' "
    "capture_picture='0' score='0.850000' open_snap_mode='0' snap_mode='0' "
    "snap_num='0' max_face_num='0' periodic_interval='2000' "
    "speed_duration='0'>\n<action>-1</action>\n" + "<action>0</action>\n" * 7 +
    "<polygon id='0' enable='0' sensitivity='0' min_face_pixel='0' max_face_pixel='0'>"
    " <point id='0' x='-1' y='100' />" +
    "".join(" <point id='%d' x='0' y='0' />" % j for j in range(1, 8)) + " </polygon>\n" +
    "".join("<polygon id='%d' enable='0' sensitivity='0' min_face_pixel='0' "
            "max_face_pixel='0'>" % i +
            "".join(" <point id='%d' x='0' y='0' />" % j for j in range(8)) +
            " </polygon>\n" for i in range(1, 4)) +
    "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='0' "
    "begin_minute='0' begin_second='0' begin_millisec='0' end_hour='0' "
    "end_minute='0' end_second='0' end_millisec='0' type='0' ></segment>\n"
    "</face>\n</root>\n",
    AI + "workingstatus": UTF8 +
    "<workingstatus ch='1'><ai_pv>0</ai_pv><ai_vg>0</ai_vg><ai_region>0</ai_region>"
    "<ai_face>1</ai_face></workingstatus>\n</root>",
    NET + "net": UTF8 + "<net multicast_ttl='64'>\n"
    "<port listen='30001' http='80' update='30002' https='443' />\n</net>\n</root>\n",
    NET + "eth": UTF8 +
    "<eth ondhcp='1' ip='192.168.1.10' submask='255.255.255.0' "
    "gateway='192.168.1.1' ip6='fe80::1' submask6='64' gateway6='fe80::fffe' "
    "hostname='cam&lt;1&gt;' dhcp_mode='2' dhcp_fixed_time='300' >\n"
    "<dns ondhcp='0' dns1='8.8.8.8' dns2='1.1.1.1' />\n</eth>\n</root>",
    NET + "oem_eth": UTF8 + "<oemeth mac='00:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>",
    NET + "ipfilter": UTF8 + "<ipfilter open='1' type='2'>\n" +
    "".join("<filter id='%d' ipaddr='' />\n" % i for i in range(8)) + "</ipfilter>\n</root>\n",
    NET + "uart": UTF8 +
    "<uart ch='1' databit='8' stopbit='1' parity='0' flowctrl='0' buadrate='9600' "
    "devname='/dev/ttyS1' gpio='3' useptz='1'/>\n</root>\n",
    NET + "ddns": UTF8 +
    "<ddns on='1' type='3' account='acc' port='8080' name='n&amp;m' "
    "pwd='382fb0e2ce' times='60' />\n</root>\n",
    NET + "ftp": UTF8 +
    "<ftp ch='1' url='ftp.example.org' user='uploader' psw='6879eebf95ba931f' "
    "port='21' path='/up' >\n</ftp>\n</root>\n",
    NET + "smtp": UTF8 +
    "<smtp ch='0' hub='h' addr='a' user='u' psw='' recipient_addr='r1;r2' "
    "port='25' title='t&apos;s' enable_ssl='0' >\n</smtp>\n</root>\n",
    NET + "alarm_center": UTF8 +
    "<alarmcenter open='1' port='10' domain='centre.example' />\n</root>",
    NET + "nas": UTF8 +
    "<nas ch='0' server='zero' path='/share&amp;co' file_system='2' >\n</nas>\n</root>\n",
    NET + "https": UTF8 +
    "<https crt_path='/new/crt' key_path='/etc/key' key_pwd_path=''>\n</https>\n</root>\n",
    NET + "onvifex": GBK + "<onvif hardware_id='HW-7' />\n</root>\n",
    NET + "rtsp": UTF8 +
    "<rtsp port='554' rtspsport='322' authorized='1' mtu='1400' videoflag='1' "
    "audioflag='0' audiobackflag='on&quot;x&quot;' />\n</root>\n",
    NET + "rtp": UTF8 +
    "<rtp enable='1' streamid='2' rtpport='5004' url='239.0.0.1' mtu='1500' />\n</root>",
    NET + "mobile": GBK + "<mobile on='1' />\n</root>\n",
    NET + "hik": UTF8 + "<hik on='1' authorized='0' port='7660' dataport='7661' />\n</root>",
    NET + "rtmp": GBK + "<rtmp on='1'>\n"
    "<url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' appname='live' "
    "streamid='cam1' />"
    "<url ch='0' streamtype='2' serverip='10.0.0.5' port='1935' appname='live' "
    "streamid='cam2' /></rtmp>\n</root>",
    NET + "time": UTF8 +
    "<time year='2024' month='5' day='17' hour='13' minute='45' second='30' />\n</root>\n",
    NET + "ntp": UTF8 +
    "<ntp on='1' timezone='-3.500000' reftime='3' server='pool.ntp.org' "
    "clientindex='2' ntpport='123'>\n<summer on='1' advancetime='60'>\n"
    "<begin month='3' week_index='5' week='0' hour='2' minute='0'/>\n"
    "<end month='10' week_index='5' week='0' hour='3' minute='0'/>\n"
    "</summer>\n</ntp>\n</root>\n",
    NET + "wifista": UTF8 +
    "<wifista on='1' authtype='2' pairwise='3' watchap='1' ssid='Home&lt;net&gt;' "
    "pwd='382fb0e2ce' ipdhcp='0' ip='192.168.1.100' submask='255.255.255.0' "
    "gateway='192.168.1.1' dnsdhcp='1' dns1='8.8.8.8' dns2='1.1.1.1' >\n</wifista>\n</root>",
    DM + "deviceinfo": UTF8 + "<deviceinfo name='Cam 1'>\n</deviceinfo>\n</root>\n",
    DM + "reboot_scheme": UTF8 +
    "<rebootscheme on='1' everyday='1' week='3' hour='4' minute='5' second='6'>\n"
    "</rebootscheme>\n</root>\n",
    PTZ + "ptz": UTF8 +
    "<ptz ch='0' address='2' protocol='1' uart_no='3' watchenable='1' "
    "watchaction='5' watchtime='90000' watchactiontype='2' poweractiontype='1' "
    "poweraction='9' sensortype='7' powertime='10' zoompos='11' panpos='12' "
    "tiltpos='13' memoryoperatetype='1' memoryoperate='1' autotrackenable='1' "
    "targetlostreturntime='30'/></root>\n",
    PTZ + "preset": UTF8 + "<preset id='3' name='Door&apos; id=&apos;9' />\n</root>\n",
    PTZ + "tour": UTF8 + "<tour id='2'><point used='1' preset_index='4' timein_terval='10'/>"
    "<point used='1' preset_index='6' timein_terval='30'/></tour></root>",
    MEDIA + "digitptz": UTF8 + "<digitptz ch='1' enable='1' multiple='8'>\n</digitptz>\n"
    "</root>\n",
}


class ClientWritesTest(unittest.TestCase):
    def test_client_documents_are_taken(self):
        for key, doc in CLIENT_WRITES.items():
            with self.subTest(key=key):
                self.assertIsNone(shape_refusal(key, doc.encode("utf-8")))


if __name__ == "__main__":
    unittest.main()
