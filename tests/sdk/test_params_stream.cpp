// Streaming and platform codecs: ONVIF, ONVIF identity, RTSP, RTP, RTMP,
// mobile view, device id, Hik and Meari.
#include "test_params_util.h"

#include "sdk/params/paramstream.h"

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace NETSDK;
using namespace paramtest;

namespace {

_ZVK_PLATFORM_ONVIF_S OnvifSample()
{
    auto r = Filled<_ZVK_PLATFORM_ONVIF_S>(0);
    r.on = 1;
    r.enabletalk = 0;
    r.synctime = 1;
    r.syncparam = 2;
    r.enablemeta = 1;
    r.authorized = 1;
    std::strcpy(r.companyname, "Vantrel & Co");
    std::strcpy(r.hostname, "cam-'01'");
    std::strcpy(r.location, "Hall <B>");
    r.wlanip = 0xC0A8000A;
    r.compatiblemode = 3;
    return r;
}

_ZVK_RTSP_CFG_S RtspSample()
{
    auto r = Filled<_ZVK_RTSP_CFG_S>(0);
    r.authorized = 1;
    r.port = 554;
    std::strcpy(r.videoflag, "1");
    std::strcpy(r.audioflag, "0");
    std::strcpy(r.audiobackflag, "on\"x\"");
    r.mtu = 1400;
    r.rtspsport = 322;
    return r;
}

_ZVK_RTP_CFG_S RtpSample()
{
    auto r = Filled<_ZVK_RTP_CFG_S>(0);
    r.enable = 1;
    r.streamid = 2;
    r.rtpport = 5004;
    std::strcpy(r.url, "239.0.0.1");
    r.mtu = 1500;
    return r;
}

struct Golden
{
    const char* name;
    std::function<std::string()> write;
    std::string expected;
};

class StreamGolden : public ::testing::TestWithParam<Golden>
{
};

TEST_P(StreamGolden, ExactDocument)
{
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, StreamGolden,
    ::testing::Values(
        Golden{"onvif",
               [] {
                   CParamOnvif c;
                   auto r = OnvifSample();
                   return Write(c, &r);
               },
               std::string(kGbk) +
                   "<onvif on='1' enabletalk='0' synctime='1' syncparam='2' enablemeta='1' "
                   "authorized='1' compatiblemode='3' companyname='Vantrel &amp; Co' "
                   "hostname='cam-&apos;01&apos;' location='Hall &lt;B&gt;' "
                   "wlanip='192.168.0.10' />\n</root>\n"},
        Golden{"onvifex_one",
               [] {
                   CParamOnvifEx c;
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   std::strcpy(r.hardware_id, "HW-7");
                   std::strcpy(r.firmware, "never sent");
                   return Write(c, &r);
               },
               std::string(kGbk) + "<onvif hardware_id='HW-7' />\n</root>\n"},
        Golden{"onvifex_all",
               [] {
                   CParamOnvifEx c;
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   std::strcpy(r.manufacturer, "M");
                   std::strcpy(r.hardware_name, "N");
                   std::strcpy(r.hardware_id, "I");
                   return Write(c, &r);
               },
               std::string(kGbk) +
                   "<onvif manufacturer='M' hardware_name='N' hardware_id='I' />\n</root>\n"},
        Golden{"onvifex_empty",
               [] {
                   CParamOnvifEx c;
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   return Write(c, &r);
               },
               std::string(kGbk) + "<onvif />\n</root>\n"},
        Golden{"rtsp",
               [] {
                   CParamRtsp c;
                   auto r = RtspSample();
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<rtsp port='554' rtspsport='322' authorized='1' mtu='1400' videoflag='1' "
                   "audioflag='0' audiobackflag='on&quot;x&quot;' />\n</root>\n"},
        Golden{"rtp",
               [] {
                   CParamRtp c;
                   auto r = RtpSample();
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<rtp enable='1' streamid='2' rtpport='5004' url='239.0.0.1' mtu='1500' />\n"
                   "</root>"},
        Golden{"mobile",
               [] {
                   CParamMobile c;
                   auto r = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
                   r.on = 1;
                   r.sendalarm = 1;
                   std::strcpy(r.cuid, "secret-id");
                   return Write(c, &r);
               },
               std::string(kGbk) + "<mobile on='1' />\n</root>\n"},
        Golden{"hik",
               [] {
                   CParamHik c;
                   _ZVK_PLATFORM_HIK_S r{1, 0, 7660, {0, 0}, 7661};
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<hik on='1' authorized='0' port='7660' dataport='7661' />\n</root>"},
        Golden{"meari",
               [] {
                   CParamMeari c;
                   _ZVK_PLATFORM_MEARI_S r{0, 1, 65535};
                   return Write(c, &r);
               },
               std::string(kUtf8) + "<meari on='0' authorized='1' port='65535' />\n</root>"}),
    [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

TEST(ParamStream, RoundTrips)
{
    ExpectRoundTrip<CParamOnvif>(OnvifSample(), NoMask<_ZVK_PLATFORM_ONVIF_S>);
    ExpectRoundTrip<CParamRtsp>(RtspSample(), NoMask<_ZVK_RTSP_CFG_S>);
    ExpectRoundTrip<CParamRtp>(RtpSample(), NoMask<_ZVK_RTP_CFG_S>);
    ExpectRoundTrip<CParamHik>(_ZVK_PLATFORM_HIK_S{1, 1, 8000, {0, 0}, 8001},
                               NoMask<_ZVK_PLATFORM_HIK_S>);
    ExpectRoundTrip<CParamMeari>(_ZVK_PLATFORM_MEARI_S{1, 0, 9000}, NoMask<_ZVK_PLATFORM_MEARI_S>);

    auto ex = Filled<_ZVK_ONVIFEX_CFG_S>(0);
    std::strcpy(ex.manufacturer, "Maker");
    std::strcpy(ex.hardware_id, "id");
    std::strcpy(ex.firmware, "fw");
    ExpectRoundTrip<CParamOnvifEx>(ex, [](_ZVK_ONVIFEX_CFG_S& r) {
        std::memset(r.firmware, 0, sizeof r.firmware);  // never written
    });

    auto mobile = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
    mobile.on = 1;
    mobile.sendalarm = 1;
    std::strcpy(mobile.cuid, "x");
    ExpectRoundTrip<CParamMobile>(mobile, [](_ZVK_PLATFORM_MOBILE_S& r) {
        r.sendalarm = 0;
        std::memset(r.cuid, 0, sizeof r.cuid);
    });
}

TEST(ParamStream, NullRecords)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root><rtmp on='1'/></root>", true));
    std::string out = "kept";
    CParamOnvif a;
    CParamRtsp b;
    CParamHik c;
    CParamMobileCUID d;
    EXPECT_EQ(a.OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
    EXPECT_EQ(b.OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(c.OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(d.OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
    // The RTMP codec reports 0 and does nothing.
    CParamRTMP rtmp;
    EXPECT_EQ(rtmp.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(rtmp.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
    // The device id codec writes nothing.
    _ZVK_MOBILE_CUID_CFG_S cuid{};
    EXPECT_EQ(d.OnXmlSearial(&cuid, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamOnvif, TextsAreEmptiedOnlyWhenTheElementIsThere)
{
    CParamOnvif codec;
    auto rec = OnvifSample();
    const auto before = rec;
    EXPECT_EQ(Parse(codec, Reply("<rtsp/>"), &rec), 0u);
    EXPECT_TRUE(SameBytes(rec, before));
    EXPECT_EQ(Parse(codec, Reply("<onvif on='0' wlanip=''/>"), &rec), 0u);
    EXPECT_EQ(rec.on, 0);
    EXPECT_EQ(rec.synctime, 1);
    EXPECT_STREQ(rec.companyname, "");
    EXPECT_STREQ(rec.location, "");
    EXPECT_EQ(rec.wlanip, 0xC0A8000Au);
}

TEST(ParamRtsp, LongFlagKeeps31AndMissingTextsStay)
{
    CParamRtsp codec;
    auto rec = RtspSample();
    EXPECT_EQ(Parse(codec, Reply("<rtsp videoflag='" + std::string(40, 'v') +
                                 "' audioflag='' port='0x22B' mtu='bad'/>"),
                    &rec),
              0u);
    EXPECT_EQ(std::string(rec.videoflag), std::string(31, 'v'));
    EXPECT_STREQ(rec.audioflag, "0");
    EXPECT_EQ(rec.port, 555);
    EXPECT_EQ(rec.mtu, 0);
}

TEST(ParamMobileCuid, CopiedWhetherOrNotPresent)
{
    CParamMobileCUID codec;
    auto rec = Filled<_ZVK_MOBILE_CUID_CFG_S>('q');
    EXPECT_EQ(Parse(codec, Reply("<cuid>ABC-123</cuid>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "ABC-123");
    EXPECT_EQ(Parse(codec, Reply("<cuid>" + std::string(300, 'c') + "</cuid>"), &rec), 0u);
    EXPECT_EQ(std::strlen(rec.cuid), 255u);
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "");
}

TEST(ParamMobile, MissingElementLeavesTheRecord)
{
    CParamMobile codec;
    auto rec = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
    std::strcpy(rec.cuid, "keep");
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "keep");
    EXPECT_EQ(Parse(codec, Reply("<mobile on='1' sendalarm='1'/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "");
    EXPECT_EQ(rec.sendalarm, 1);
}

// --- RTMP --------------------------------------------------------------------------------

class ParamRtmp : public ::testing::Test
{
protected:
    ParamRtmp() : rec(new _ZVK_PLATFORM_RTMP_S) { std::memset(rec.get(), 0, sizeof *rec); }
    std::unique_ptr<_ZVK_PLATFORM_RTMP_S> rec;
    CParamRTMP codec;
};

TEST_F(ParamRtmp, ReadsAnEntryAndWritesItBack)
{
    EXPECT_EQ(Parse(codec,
                    Reply("<rtmp on='1'><url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' "
                          "appname='live' streamid='cam1'/></rtmp>"),
                    rec.get()),
              0u);
    EXPECT_EQ(rec->on, 1);
    EXPECT_STREQ(rec->url[0][1].url, "rtmp://10.0.0.5:1935/live/cam1");
    std::strcpy(rec->url[0][2].url, "rtmp://10.0.0.5/live/cam2");
    std::strcpy(rec->url[0][3].url, "rtmp://h:1/a/b");   // stream type 3: never written
    std::strcpy(rec->url[1][1].url, "rtmp://h:1/a/b");   // channel 1: never written
    EXPECT_EQ(Write(codec, rec.get()),
              std::string(kGbk) +
                  "<rtmp on='1'>\n"
                  "<url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' appname='live' "
                  "streamid='cam1' />"
                  "<url ch='0' streamtype='2' serverip='10.0.0.5' port='1935' appname='live' "
                  "streamid='cam2' /></rtmp>\n</root>");
}

struct SplitCase
{
    const char* url;
    const char* element;
};

class ParamRtmpSplit : public ParamRtmp, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(ParamRtmpSplit, TakesTheAddressApart)
{
    std::strcpy(rec->url[0][1].url, GetParam().url);
    const std::string doc = Write(codec, rec.get());
    EXPECT_NE(doc.find(GetParam().element), std::string::npos) << doc;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ParamRtmpSplit,
    ::testing::Values(
        SplitCase{"", "serverip='' port='0' appname='' streamid=''"},
        SplitCase{"rtmp://", "serverip='' port='0' appname='' streamid=''"},
        SplitCase{"rtmp://a/b/c/d", "serverip='' port='0' appname='' streamid=''"},
        SplitCase{"rtmp://a/b", "serverip='' port='0' appname='' streamid=''"},
        SplitCase{"xxxxxxxh:99/app/s", "serverip='h' port='99' appname='app' streamid='s'"},
        SplitCase{"rtmp://h:1:2/a/s", "serverip='h:1:2' port='1935' appname='a' streamid='s'"},
        SplitCase{"rtmp://h:port/a/s", "serverip='h' port='0' appname='a' streamid='s'"},
        SplitCase{"rtmp://h/a'x/s&", "serverip='h' port='1935' appname='a&apos;x' "
                                     "streamid='s&amp;'"}));

TEST_F(ParamRtmp, ShortAddressThrowsAndWritesNothing)
{
    std::strcpy(rec->url[0][2].url, "rtmp:");
    std::string out = "kept";
    EXPECT_THROW(codec.OnXmlSearial(rec.get(), out, 0, 0), std::out_of_range);
    EXPECT_EQ(out, "kept");
}

TEST_F(ParamRtmp, SkipsBadEntriesAndCutsLongAddresses)
{
    std::string body = "<rtmp>";
    body += "<url ch='0' streamtype='6' serverip='a'/>";
    body += "<url ch='32' streamtype='0' serverip='a'/>";
    body += "<url ch='-1' streamtype='0' serverip='a'/>";
    body += "<url streamtype='0' serverip='a'/>";
    body += "<url ch='' streamtype='0' serverip='a'/>";
    body += "<url ch='31' streamtype='5' serverip='" + std::string(300, 's') + "'/>";
    body += "<url ch='0x2' streamtype='0'/>";
    body += "</rtmp>";
    EXPECT_EQ(Parse(codec, Reply(body), rec.get()), 0u);
    for (int ch = 0; ch < 32; ++ch)
        for (int t = 0; t < 6; ++t) {
            if ((ch == 31 && t == 5) || (ch == 2 && t == 0))
                continue;
            EXPECT_STREQ(rec->url[ch][t].url, "") << ch << " " << t;
        }
    EXPECT_EQ(std::strlen(rec->url[31][5].url), 255u);
    EXPECT_STREQ(rec->url[2][0].url, "rtmp://:0//");
    EXPECT_EQ(rec->on, 0);
}

}  // namespace
