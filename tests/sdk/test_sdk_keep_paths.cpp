// The camera's own texts on every path of a save: through the module's
// requests (a request too long for the camera's texts, a failed read, the
// one request limit) and through its readers and writers (texts cut by a
// field, GBK and other bytes, several elements of one value, entries left
// out, names with line breaks, numbers with leading zeros, the alarm
// actions).
#include "keep_support.h"
#include "scripted_camera.h"

#include "sdk/httpframe.h"
#include "sdk/netapp.h"
#include "sdk/netbase.h"
#include "sdk/paramobj.h"
#include "sdk/params/paramio.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtext.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace keeptest;

namespace {

// The module as the SDK's handle for ZVKNET_ calls, for one test.
struct Registered
{
    explicit Registered(CParamObj& m) : module(&m)
    {
        theNetApp.RegisterModule(std::shared_ptr<CNetBase>(module, [](CNetBase*) {}));
    }
    ~Registered() { theNetApp.RemoveModuleToList(module); }
    CParamObj* module;
};

// A camera on 127.0.0.1 that answers its reads with reply and takes every
// write (root/code 0).
class KeptPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera.answer([this](const std::string& t) {
            if (t.find("&auth=") < t.find("&data="))
                return std::string(sdktest::kDecl) + "<root><code>0</code></root>";
            return reply;
        });
        ASSERT_EQ(module.OpenModule("127.0.0.1", camera.port(), "admin", "admin123", nullptr),
                  ZVK_OK);
    }
    void TearDown() override { module.CloseModule(); }

    ZVK_RESULT Read(int type, std::vector<unsigned char>& record)
    {
        return module.GetParam(static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), 0, 0);
    }
    // The document a save sends ("" when it sends none).
    std::string Save(int type, std::vector<unsigned char>& record, ZVK_RESULT expected = ZVK_OK)
    {
        camera.clear();
        EXPECT_EQ(module.SetParam(static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), 0, 0),
                  expected);
        const std::vector<std::string> sent = camera.targets();
        return sent.empty() ? std::string() : sdktest::WrittenDocument(sent.back());
    }

    std::string reply;
    sdktest::ScriptedCamera camera;
    CParamObj module;
};

// A text that escapes and percent-encodes to several times its length.
std::string LongText(std::size_t n)
{
    std::string text;
    while (text.size() < n)
        text += "x&lt;";
    return text;
}


// The value of attribute name as it stands in a document's text.
std::string Raw(const std::string& document, const std::string& name)
{
    const std::string start = " " + name + "='";
    const std::size_t at = document.find(start);
    if (at == std::string::npos)
        return "(none)";
    const std::size_t from = at + start.size();
    return document.substr(from, document.find('\'', from) - from);
}

}  // namespace

// ---------------------------------------------------------------------------
// Through the module's requests

// A password the camera did not send and nobody typed never goes: not when
// the camera's texts make the request too long, not after a read that
// failed.
TEST_F(KeptPaths, NoPasswordNobodyTypedGoesOnAnyPath)
{
    reply = std::string(sdktest::kDecl) + "<root><ddns on='1' type='-1' account='"
            + LongText(20000) + "' name='host' port='99999999999' times='5' /></root>";
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(Read(ZVK_CFG_DDNS, ddns), ZVK_OK);
    const std::string tooLong = Save(ZVK_CFG_DDNS, ddns);
    EXPECT_EQ(Raw(tooLong, "pwd"), "(none)") << tooLong;
    EXPECT_EQ(Raw(tooLong, "port"), "99999999999") << tooLong;

    reply = std::string(sdktest::kDecl) + "<root><code>-1</code></root>";
    EXPECT_NE(Read(ZVK_CFG_DDNS, ddns), ZVK_OK);
    const std::string afterFailure = Save(ZVK_CFG_DDNS, ddns);
    EXPECT_EQ(Raw(afterFailure, "pwd"), "(none)") << afterFailure;
    EXPECT_EQ(Raw(afterFailure, "port"), "99999999999") << afterFailure;
    EXPECT_EQ(Raw(afterFailure, "type"), "-1") << afterFailure;
}

// Where the camera's text of one value cannot go back whole, that value
// goes as the record holds it and no other value changes.
TEST_F(KeptPaths, ALongTextGivesWayAlone)
{
    reply = std::string(sdktest::kDecl) + "<root><wifiap on='1' channel='06' gateway='abc' ssid='"
            + LongText(20000) + "' /></root>";
    std::vector<unsigned char> ap = RecordFor(ZVK_CFG_WIFI_AP);
    ASSERT_EQ(Read(ZVK_CFG_WIFI_AP, ap), ZVK_OK);
    const std::string sent = Save(ZVK_CFG_WIFI_AP, ap);
    EXPECT_EQ(Raw(sent, "gateway"), "abc") << sent;
    EXPECT_EQ(Raw(sent, "channel"), "06") << sent;
    EXPECT_EQ(Raw(sent, "ssid"),
              paramio::EscapeText(paramio::FieldText(As<_ZVK_WIFI_AP_MODE_CFG_S>(ap).ssid)));
    EXPECT_EQ(Raw(sent, "pwd"), "(none)") << sent;

    // Two long texts and a short one: both long ones give way, the short
    // one goes as the camera sent it.
    reply = std::string(sdktest::kDecl) + "<root><ddns on='1' type='2' account='"
            + LongText(12000) + "' name='" + LongText(12000) + "' port='080' /></root>";
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(Read(ZVK_CFG_DDNS, ddns), ZVK_OK);
    const std::string both = Save(ZVK_CFG_DDNS, ddns);
    EXPECT_EQ(Raw(both, "port"), "080") << both;
    EXPECT_LT(both.size(), 1000u) << both;
}

// A write the camera took after the camera's long text gave way is what
// the camera holds: the next save, with an edit, sends what that write
// sent of the other values.
TEST_F(KeptPaths, ATakenWriteWithoutALongTextIsWhatTheCameraHolds)
{
    reply = std::string(sdktest::kDecl) + "<root><rtsp port='99999999999' rtspsport='0322' "
                                          "authorized='1' mtu='1400' videoflag='"
            + LongText(20000) + "' /></root>";
    std::vector<unsigned char> rtsp = RecordFor(ZVK_CFG_RTSP);
    ASSERT_EQ(Read(ZVK_CFG_RTSP, rtsp), ZVK_OK);
    const std::string first = Save(ZVK_CFG_RTSP, rtsp);
    ASSERT_FALSE(first.empty());
    // The same record again: what the camera holds now, the same document.
    EXPECT_EQ(Save(ZVK_CFG_RTSP, rtsp), first);
    std::strcpy(As<_ZVK_RTSP_CFG_S>(rtsp).videoflag, "v");
    const std::string edited = Save(ZVK_CFG_RTSP, rtsp);
    EXPECT_EQ(Raw(edited, "port"), Raw(first, "port")) << first << "\n" << edited;
    EXPECT_EQ(Raw(edited, "rtspsport"), Raw(first, "rtspsport")) << edited;
    EXPECT_EQ(Raw(edited, "videoflag"), "v") << edited;
}

// The check of a write (ZVKNET_CheckParam) says, without sending anything,
// which of the camera's texts the write sends cut (too long for the
// request) or without characters XML cannot carry, and the write then
// sends exactly that: a text longer than its field that fits the request
// goes back whole and is not named, nor is a value the caller changed.
TEST_F(KeptPaths, TheCheckSaysWhichCameraTextsAWriteSendsCutOrChanged)
{
    const Registered registered(module);
    using Ddns = _ZVK_DDNS_CFG_S;
    const uint32_t account = offsetof(Ddns, account);
    const uint32_t name = offsetof(Ddns, name);
    using Changes = std::vector<std::pair<uint32_t, int32_t>>;
    struct Case
    {
        const char* what;
        std::string account, name;
        const char* typed;   // the caller's name, or null: as read
        Changes expected;
        // What the write sends of each: null, the record's text (cut).
        const char* sentAccount;
        const char* sentName;
    };
    const std::string forty(40, 'n');   // a name over its 32-byte field
    const Case cases[] = {
        {"short texts", "host.example", "user", nullptr, {}, "host.example", "user"},
        {"a name longer than its field", "host.example", forty, nullptr, {}, "host.example",
         forty.c_str()},
        {"one text too long for the request", LongText(12000), "user", nullptr,
         {{account, ZVK_WRITE_CUT}}, nullptr, "user"},
        {"two", LongText(12000), LongText(12000), nullptr,
         {{account, ZVK_WRITE_CUT}, {name, ZVK_WRITE_CUT}}, nullptr, nullptr},
        {"two, the name typed", LongText(12000), LongText(12000), "typed",
         {{account, ZVK_WRITE_CUT}}, nullptr, "typed"},
        {"control characters", "a\x07" "b", "n\x01" "b\x1b", nullptr,
         {{account, ZVK_WRITE_UNCARRIED}, {name, ZVK_WRITE_UNCARRIED}}, "ab", "nb"},
        {"control characters in a text that goes cut", LongText(20000) + "\x07", "n\x01" "b",
         nullptr, {{account, ZVK_WRITE_CUT}, {name, ZVK_WRITE_UNCARRIED}}, nullptr, "nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reply = std::string(sdktest::kDecl) + "<root><ddns on='1' type='2' account='" + c.account
                + "' name='" + c.name + "' port='080' /></root>";
        std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
        ASSERT_EQ(Read(ZVK_CFG_DDNS, ddns), ZVK_OK);
        if (c.typed)
            std::strcpy(As<Ddns>(ddns).name, c.typed);
        camera.clear();
        _ZVK_WRITE_CHANGE_S out[4] = {};
        uint32_t count = 99;
        ASSERT_EQ(ZVKNET_CheckParam(&module, ZVK_CFG_DDNS, ddns.data(), 0, 0, out, 4, &count),
                  ZVK_OK);
        Changes found;
        for (uint32_t i = 0; i < std::min<uint32_t>(count, 4); ++i)
            found.emplace_back(out[i].offset, out[i].change);
        EXPECT_EQ(found, c.expected);
        EXPECT_TRUE(camera.targets().empty()) << "the check sent a request";
        // Without room: the count alone.
        EXPECT_EQ(ZVKNET_CheckParam(&module, ZVK_CFG_DDNS, ddns.data(), 0, 0, nullptr, 0, &count),
                  ZVK_OK);
        EXPECT_EQ(count, c.expected.size());
        // The write sends what the check said: a text named cut goes as
        // the record holds it, every other one as the camera sent it.
        const std::string sent = Save(ZVK_CFG_DDNS, ddns);
        const Ddns& record = As<Ddns>(ddns);
        EXPECT_EQ(Raw(sent, "account"), c.sentAccount ? std::string(c.sentAccount)
                                                      : paramio::EscapeText(paramio::FieldText(record.account)))
            << sent.substr(0, 300);
        EXPECT_EQ(Raw(sent, "name"),
                  c.sentName ? std::string(c.sentName)
                              : paramio::EscapeText(paramio::FieldText(record.name)))
            << sent.substr(0, 300);
        EXPECT_EQ(Raw(sent, "port"), "080") << sent.substr(0, 300);
    }
    EXPECT_EQ(ZVKNET_CheckParam(&module, ZVK_CFG_DDNS, RecordFor(ZVK_CFG_DDNS).data(), 0, 0,
                                nullptr, 0, nullptr),
              ZVK_ERR_GENERAL);
}

// An access point whose name is too long for the request: the check names
// the name alone, and the write sends every other text as the camera sent
// it (a gateway spelled otherwise, or empty, is not turned into the
// record's value).
TEST_F(KeptPaths, ALongNameCutLeavesEveryOtherTextAsTheCameraSentIt)
{
    const Registered registered(module);
    using Ap = _ZVK_WIFI_AP_MODE_CFG_S;
    const uint32_t ssid = offsetof(Ap, ssid);
    for (const char* gateway : {"192.168.001.001", "", "none", "192.168.1.1"}) {
        SCOPED_TRACE(gateway);
        reply = std::string(sdktest::kDecl) + "<root><wifiap on='1' channel='06' connectnum='2' gateway='"
                + gateway + "' ssid='" + LongText(12000) + "' /></root>";
        std::vector<unsigned char> ap = RecordFor(ZVK_CFG_WIFI_AP);
        ASSERT_EQ(Read(ZVK_CFG_WIFI_AP, ap), ZVK_OK);
        _ZVK_WRITE_CHANGE_S out[4] = {};
        uint32_t count = 0;
        ASSERT_EQ(ZVKNET_CheckParam(&module, ZVK_CFG_WIFI_AP, ap.data(), 0, 0, out, 4, &count),
                  ZVK_OK);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(out[0].offset, ssid);
        EXPECT_EQ(out[0].change, ZVK_WRITE_CUT);
        const std::string sent = Save(ZVK_CFG_WIFI_AP, ap);
        EXPECT_EQ(Raw(sent, "gateway"), gateway) << sent.substr(0, 300);
        EXPECT_EQ(Raw(sent, "channel"), "06") << sent.substr(0, 300);
        EXPECT_EQ(Raw(sent, "ssid"), paramio::EscapeText(paramio::FieldText(As<Ap>(ap).ssid)));
    }
}

// One limit: a write whose camera texts would make the request head longer
// than the transport takes gives way below it, and the longest target a
// write may have fits the head with the longest host and port.
TEST_F(KeptPaths, OneRequestLimitBelowTheTransports)
{
    reply = std::string(sdktest::kDecl) + "<root><rtsp port='554' rtspsport='0322' videoflag='"
            + std::string(21000, 'a') + "' /></root>";
    std::vector<unsigned char> rtsp = RecordFor(ZVK_CFG_RTSP);
    ASSERT_EQ(Read(ZVK_CFG_RTSP, rtsp), ZVK_OK);
    const std::string sent = Save(ZVK_CFG_RTSP, rtsp);
    EXPECT_EQ(Raw(sent, "rtspsport"), "0322") << sent;
    EXPECT_EQ(Raw(sent, "videoflag"), paramio::FieldText(As<_ZVK_RTSP_CFG_S>(rtsp).videoflag));

    EXPECT_TRUE(CParamObj::WriteTarget(ZVK_CFG_RTSP, std::string(20500, 'a'), "x").empty());
    const std::string longest(CParamObj::kWriteRequestSize - 1, 'a');
    std::string head;
    EXPECT_TRUE(BuildRequestHead(head, "/" + longest.substr(1), "255.255.255.255", 65535, -1,
                                 CNetBase::kRequestHeadSize));
}

// ---------------------------------------------------------------------------
// Through the readers and writers

// The display's title and texts go back whole: a title of 100 bytes in a
// field of 64, a text holding "]]>".
TEST(KeptTexts, DisplayTextsGoBackWhole)
{
    Camera camera;
    const std::string title(100, 't');
    std::vector<unsigned char> osd = RecordFor(ZVK_CFG_OSD);
    ASSERT_EQ(camera.Read(ZVK_CFG_OSD,
                          Reply("<osd ch='0' font_size='2'><title on='1'><![CDATA[" + title
                                + "]]></title><custom1 on='1'><![CDATA[a]]]]><![CDATA[>b]]>"
                                  "</custom1></osd>"),
                          osd),
              ZVK_OK);
    auto& o = As<_ZVK_OSD_CFG_S>(osd);
    ASSERT_EQ(std::strlen(o.title_text), ZVK_OSD_TEXT_LEN - 1u);
    ASSERT_STREQ(o.custom1_text, "a]]>b");
    const std::string untouched = camera.Save(ZVK_CFG_OSD, osd);
    EXPECT_TRUE(Has(untouched, "<![CDATA[" + title + "]]>")) << untouched;
    EXPECT_TRUE(Has(untouched, "<![CDATA[a]]]]><![CDATA[>b]]>")) << untouched;
    // Edited, the title goes as the record holds it.
    o.title_text[0] = 'T';
    const std::string edited = camera.Save(ZVK_CFG_OSD, osd);
    EXPECT_TRUE(Has(edited, "<![CDATA[T" + title.substr(0, ZVK_OSD_TEXT_LEN - 2) + "]]>"))
        << edited;
}

// GBK texts: a last byte that looks like the start of a UTF-8 character,
// character references in a GBK reply, GBK bytes before "&" in a reply that
// says UTF-8: each goes back as the camera reads it, save after save.
TEST(KeptTexts, GbkTextsGoBackAsTheCameraSentThem)
{
    const std::string gbk = "\xC4\xE3\xBA\xC3";   // two characters
    const std::string gbkHead = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
    Camera camera;
    std::vector<unsigned char> onvif = RecordFor(ZVK_CFG_ONVIF);
    ASSERT_EQ(camera.Read(ZVK_CFG_ONVIF,
                          gbkHead + "<root><onvif on='1' companyname='" + gbk
                              + "' location='&#20320;&#22909;' hostname='&#x4F60;&#60;' /></root>",
                          onvif),
              ZVK_OK);
    const auto& o = As<_ZVK_PLATFORM_ONVIF_S>(onvif);
    EXPECT_EQ(std::string(o.location), gbk);
    EXPECT_EQ(std::string(o.hostname), "\xC4\xE3<");
    const std::string sent = camera.Save(ZVK_CFG_ONVIF, onvif);
    EXPECT_EQ(Raw(sent, "companyname"), gbk) << sent;
    EXPECT_EQ(Raw(sent, "location"), gbk) << sent;
    EXPECT_EQ(Raw(sent, "hostname"), "\xC4\xE3&lt;") << sent;

    // Read as UTF-8, "\xE3" takes "&a" into its character: the text goes
    // back as it stood, and the camera holds the same after every save.
    std::string doc = Reply("<ddns on='1' type='2' account='\xE3&amp;x' name='n' port='80' />");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Camera cam;
        std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
        ASSERT_EQ(cam.Read(ZVK_CFG_DDNS, doc, ddns), ZVK_OK);
        doc = cam.Save(ZVK_CFG_DDNS, ddns);
        EXPECT_EQ(Raw(doc, "account"), "\xE3&amp;x") << doc;
    }
}

// A value read from several elements (every element, every element of the
// channel, entries by key) goes back with the text of the element it came
// from.
TEST(KeptTexts, TheTextIsThatOfTheValuesElement)
{
    Camera camera;
    std::vector<unsigned char> ptz = RecordFor(ZVK_CFG_PTZ);
    ASSERT_EQ(camera.Read(ZVK_CFG_PTZ,
                          Reply("<ptz address='3' protocol='05' uart_no='07'/>"
                                "<ptz address='' protocol='5' uart_no='x'/>"),
                          ptz),
              ZVK_OK);
    EXPECT_EQ(As<_ZVK_PTZ_CFG_S>(ptz).address, 3);
    const std::string p = camera.Save(ZVK_CFG_PTZ, ptz);
    EXPECT_EQ(Raw(p, "address"), "3") << p;
    EXPECT_EQ(Raw(p, "protocol"), "5") << p;
    EXPECT_EQ(Raw(p, "uart_no"), "x") << p;

    std::vector<unsigned char> uart = RecordFor(ZVK_CFG_UART);
    ASSERT_EQ(camera.Read(ZVK_CFG_UART,
                          Reply("<uart ch='0' databit='08' stopbit='1'/>"
                                "<uart ch='0' databit='' stopbit='01'/>"),
                          uart),
              ZVK_OK);
    const std::string u = camera.Save(ZVK_CFG_UART, uart);
    EXPECT_EQ(Raw(u, "databit"), "08") << u;
    EXPECT_EQ(Raw(u, "stopbit"), "01") << u;

    std::vector<unsigned char> video = RecordFor(ZVK_CFG_VIDEO);
    ASSERT_EQ(camera.Read(ZVK_CFG_VIDEO,
                          Reply("<video ch='0'><venc streamid='0' width='0640'/>"
                                "<venc streamid='0' width='' height='9'/></video>"),
                          video),
              ZVK_OK);
    const std::string v = camera.Save(ZVK_CFG_VIDEO, video);
    EXPECT_EQ(Raw(v, "width"), "0640") << v;
    EXPECT_EQ(Raw(v, "height"), "0") << v;

    // A grid made of two elements' cells goes as the codec writes the whole.
    std::string cells;
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        cells += "ab";
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0'><block>" + cells + "</block></motion>"
                                "<motion ch='0'><block>ff</block></motion>"),
                          motion),
              ZVK_OK);
    const std::string m = camera.Save(ZVK_CFG_MOTION, motion);
    std::string grid = "FF";
    for (int i = 1; i < ZVK_MOTION_BLOCK; ++i)
        grid += "AB";
    EXPECT_TRUE(Has(m, "<block>" + grid + "</block>")) << m;
}

// A segment switched off is not written, so the camera drops it: switched
// on again with the same values, it goes as the codec writes it.
TEST(KeptTexts, AnEntryLeftOutLendsNothingToItsSlot)
{
    Camera camera;
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'><segment on='1' begin_day='1' end_day='1' "
                                "begin_hour='8' begin_minute='05' end_hour='9'/></motion>"),
                          motion),
              ZVK_OK);
    auto& m = As<_ZVK_MOTION_CFG_S>(motion);
    EXPECT_TRUE(Has(camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false), "begin_minute='05'"));
    m.segment[0].on = 0;
    EXPECT_FALSE(Has(camera.Save(ZVK_CFG_MOTION, motion), "<segment"));
    m.segment[0].on = 1;
    const std::string again = camera.Save(ZVK_CFG_MOTION, motion);
    EXPECT_EQ(Raw(again, "begin_minute"), "5") << again;
}

// Line breaks and tabs in a counted name go back as character references,
// as in every other text.
TEST(KeptTexts, LineBreaksInNamesGoAsReferences)
{
    Camera camera;
    std::vector<unsigned char> scheme = RecordFor(ZVK_CFG_SCHEME);
    ASSERT_EQ(camera.Read(ZVK_CFG_SCHEME,
                          Reply("<scheme ch='0' on='1' name='a&#10;b&#9;c' type='0'/>"), scheme),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_SCHEME, scheme);
    EXPECT_EQ(Raw(sent, "name"), "a&#10;b&#9;c") << sent;
    // The codec's own text of a name does the same.
    auto* s = reinterpret_cast<_ZVK_SCHEME_CFG_S*>(scheme.data());
    std::memcpy(s[0].name, "x\ny", 4);
    EXPECT_EQ(Raw(camera.Save(ZVK_CFG_SCHEME, scheme), "name"), "x&#10;y");
}

// One element per entry and one element of the type: a second element of
// a key or of the type lends the entry or the element nothing.
TEST(KeptTexts, OneElementPerKeyAndPerType)
{
    Camera camera;
    std::vector<unsigned char> filter = RecordFor(ZVK_CFG_IPFILTER);
    ASSERT_EQ(camera.Read(ZVK_CFG_IPFILTER,
                          Reply("<ipfilter open='1' type='0'><filter id='0' ipaddr='1.1.1.1'/>"
                                "<filter id='0' ipaddr='2.2.2.2'/></ipfilter>"
                                "<ipfilter open='0' type='1'><filter id='1' ipaddr='3.3.3.3'/>"
                                "</ipfilter>"),
                          filter),
              ZVK_OK);
    const std::string f = camera.Save(ZVK_CFG_IPFILTER, filter);
    EXPECT_TRUE(Has(f, "<ipfilter open='1' type='0'>")) << f;
    EXPECT_TRUE(Has(f, "<filter id='0' ipaddr='1.1.1.1' />")) << f;
    EXPECT_TRUE(Has(f, "<filter id='1' ipaddr='' />")) << f;

    std::vector<unsigned char> rtmp = RecordFor(ZVK_CFG_RTMP);
    ASSERT_EQ(camera.Read(ZVK_CFG_RTMP,
                          "<?xml version=\"1.0\" encoding=\"GBK\"?><root><rtmp on='1'>"
                          "<url ch='0' streamtype='1' serverip='a' port='1' appname='b' "
                          "streamid='c'/></rtmp><rtmp on='0'><url ch='0' streamtype='2' "
                          "serverip='d' port='2' appname='e' streamid='f'/></rtmp></root>",
                          rtmp),
              ZVK_OK);
    EXPECT_STREQ(As<_ZVK_PLATFORM_RTMP_S>(rtmp).url[0][2].url, "");

    std::vector<unsigned char> scheme = RecordFor(ZVK_CFG_SCHEME);
    ASSERT_EQ(camera.Read(ZVK_CFG_SCHEME,
                          Reply("<scheme ch='0' on='1' name='a' type='1'/>"
                                "<scheme ch='0' on='0' name='b' type='2'/>"),
                          scheme),
              ZVK_OK);
    const std::string s = camera.Save(ZVK_CFG_SCHEME, scheme);
    EXPECT_TRUE(Has(s, "<scheme ch='0' on='1' name='a' type='1'>")) << s;
}

// An empty action link the camera sent goes back empty: it links no action.
TEST(KeptTexts, AnEmptyLinkStaysUnstated)
{
    Camera camera;
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'><action>-1</action><action></action>"
                                "<action>2</action><action>-1</action><action>-1</action>"
                                "<action>-1</action><action>-1</action><action>-1</action>"
                                "</motion>"),
                          motion),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_MOTION, motion);
    EXPECT_TRUE(Has(sent, "<action>-1</action>\n<action></action>\n<action>2</action>\n")) << sent;
    // Linked by the user, it goes.
    As<_ZVK_MOTION_CFG_S>(motion).action[1] = 1;
    EXPECT_TRUE(Has(camera.Save(ZVK_CFG_MOTION, motion), "<action>-1</action>\n<action>1</action>"));
}

// Numbers are decimal, leading zeros included; "0x" starts a hexadecimal one.
TEST(KeptTexts, NumbersAreDecimal)
{
    const struct
    {
        const char* text;
        uint32_t value;
    } numbers[] = {{"08", 8},   {"010000", 10000}, {"0x10", 16}, {"0X1f", 31}, {"-1", 0xFFFFFFFFu},
                   {" 12", 12}, {"abc", 0},        {"", 0},      {"7x", 7},    {"+09", 9}};
    for (const auto& n : numbers)
        EXPECT_EQ(paramtext::ToUInt(n.text), n.value) << n.text;
    EXPECT_EQ(paramtext::ToInt("-010"), -10);

    Camera camera;
    std::vector<unsigned char> actions = RecordFor(ZVK_CFG_ACTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_ACTION,
                          Reply("<action ch='1' valid='1' action_type='5' "
                                "action_millisec='010000'/>"),
                          actions),
              ZVK_OK);
    EXPECT_EQ(reinterpret_cast<_ZVK_ACTION_S*>(actions.data())[1].action_millisec, 10000u);
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0'><segment on='1' begin_hour='08'/></motion>"),
                          motion),
              ZVK_OK);
    EXPECT_EQ(As<_ZVK_MOTION_CFG_S>(motion).segment[0].begin_hour, 8u);
}

// The action editor writes the action it read: untouched, its values go as
// the camera sent them (a name longer than its field, a channel beyond 8
// bits, a number with a leading zero); each action with its own texts.
TEST(KeptTexts, AnActionGoesBackAsTheCameraSentIt)
{
    Camera camera;
    std::vector<unsigned char> actions = RecordFor(ZVK_CFG_ACTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_ACTION,
                          Reply("<action ch='2' valid='1' action_name='abcdefghijklmnopqrst' "
                                "action_type='1' dev_chn='257' ftp_id='01'>"
                                "<snap num='03' snap_streamid='0' interval='1'/></action>"
                                "<action ch='3' valid='1' action_name='three' action_type='5' "
                                "dev_chn='0' ftp_id='2'/>"),
                          actions),
              ZVK_OK);
    const auto* all = reinterpret_cast<const _ZVK_ACTION_S*>(actions.data());
    std::vector<unsigned char> two(reinterpret_cast<const unsigned char*>(&all[2]),
                                   reinterpret_cast<const unsigned char*>(&all[3]));
    const std::string sent = camera.Save(ZVK_CFG_ACTION, two, 2, 0, false);
    EXPECT_EQ(Raw(sent, "action_name"), "abcdefghijklmnopqrst") << sent;
    EXPECT_EQ(Raw(sent, "dev_chn"), "257") << sent;
    EXPECT_EQ(Raw(sent, "ftp_id"), "01") << sent;
    EXPECT_EQ(Raw(sent, "num"), "03") << sent;
    // Action 3 takes its own texts, none of action 2's.
    std::vector<unsigned char> three(reinterpret_cast<const unsigned char*>(&all[3]),
                                     reinterpret_cast<const unsigned char*>(&all[4]));
    const std::string other = camera.Save(ZVK_CFG_ACTION, three, 3, 0, false);
    EXPECT_EQ(Raw(other, "action_name"), "three") << other;
    EXPECT_EQ(Raw(other, "ftp_id"), "2") << other;
    // An edit goes as the record holds it; an action is named by its
    // number, so its other values keep the camera's texts.
    reinterpret_cast<_ZVK_ACTION_S*>(two.data())->ftp_id = 4;
    const std::string edited = camera.Save(ZVK_CFG_ACTION, two, 2, 0, false);
    EXPECT_EQ(Raw(edited, "ftp_id"), "4") << edited;
    EXPECT_EQ(Raw(edited, "dev_chn"), "257") << edited;
}

// A control character XML cannot carry stays out of the text; the document
// is one a strict reader takes.
TEST(KeptTexts, ControlCharactersStayOut)
{
    Camera camera;
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(camera.Read(ZVK_CFG_DDNS,
                          Reply("<ddns on='1' type='2' account='a\x07" "b' name='n\x01" "b\x1b' "
                                "port='80' />"),
                          ddns),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_DDNS, ddns);
    EXPECT_EQ(Raw(sent, "account"), "ab") << sent;
    EXPECT_EQ(Raw(sent, "name"), "nb") << sent;
    EXPECT_TRUE(Strict(sent)) << sent;
    // The codec's own texts too.
    std::strcpy(As<_ZVK_DDNS_CFG_S>(ddns).name, "h\x02o");
    const std::string edited = camera.Save(ZVK_CFG_DDNS, ddns);
    EXPECT_EQ(Raw(edited, "name"), "ho") << edited;
    EXPECT_TRUE(Strict(edited)) << edited;
}
