// A write is the codec's document, with the camera's own text wherever the
// caller left a value as read (sdk/params/paramkeep.h). The module is never
// connected: its reads and writes are taken through TakeReply, BuildWrite
// and WriteTaken, the steps GetParam and SetParam run on this side of the
// wire.
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

#include "keep_support.h"
#include "xmlspans.h"

#include "core_base/chxml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace keeptest;

namespace {

std::string Segment(int id, int day, const std::string& hour, const std::string& minute,
                    const std::string& extra = std::string())
{
    return "<segment id='" + std::to_string(id) + "' on='1' begin_day='" + std::to_string(day)
           + "' end_day='" + std::to_string(day) + "' begin_hour='" + hour + "' begin_minute='"
           + minute + "' end_hour='23'" + extra + "/>";
}

}  // namespace

// ---------------------------------------------------------------------------
// The document is the codec's; the values the caller left are the camera's

TEST(KeptValue, ValuesTheRecordCannotHoldGoBackHoweverManyTheReplyCarries)
{
    Camera camera;
    // 64 attributes the codec does not read, then a port beyond 16 bits.
    std::string unknown;
    for (int i = 0; i < 64; ++i)
        unknown += " x" + std::to_string(i) + "='" + std::to_string(i) + "'";
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(camera.Read(ZVK_CFG_DDNS,
                          Reply("<ddns on='1' type='2' account='a' name='n'" + unknown
                                + " port='99999999999' times='5' />"),
                          ddns),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_DDNS, ddns);
    EXPECT_TRUE(Has(sent, " port='99999999999'")) << sent;
    EXPECT_FALSE(Has(sent, " x63=")) << sent;   // nothing the codec does not write
    EXPECT_EQ(Skeleton(sent), Skeleton(CodecWrite(ZVK_CFG_DDNS, ddns.data(), 0, 0))) << sent;

    // A week of 28 segments whose hours the camera writes with two digits:
    // every one starts at 08, none at 0.
    std::string week;
    for (int i = 0; i < ZVK_MAX_SEGMENT; ++i)
        week += Segment(i, 1 + i % 7, "08", "00", " note='s" + std::to_string(i) + "'");
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION, Reply("<motion ch='0' on='1'>" + week + "</motion>"),
                          motion),
              ZVK_OK);
    const std::string weekSent = camera.Save(ZVK_CFG_MOTION, motion);
    EXPECT_EQ(Count(weekSent, " begin_hour='08'"), ZVK_MAX_SEGMENT) << weekSent;
    EXPECT_EQ(Count(weekSent, " begin_minute='00'"), ZVK_MAX_SEGMENT) << weekSent;
    EXPECT_FALSE(Has(weekSent, " note=")) << weekSent;
    EXPECT_EQ(Skeleton(weekSent), Skeleton(CodecWrite(ZVK_CFG_MOTION, motion.data(), 0, 0)));
}

// The motion grid and the action values: a text the codec writes the same
// needs nothing kept, any other goes back as the camera sent it until the
// caller changes its value; a segment changed in one value goes whole as
// the codec writes it, the other segments with their camera's texts.
TEST(KeptValue, GridActionsAndSegmentsGoBackAsSentUntilChanged)
{
    const std::string upper(2 * ZVK_MOTION_BLOCK, '0');
    std::string lower;
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        lower += "ab";
    const struct
    {
        const char* name;
        std::string grid;     // the camera's grid text
        std::string action;   // the camera's text of action 0
        bool gridAsSent;      // the grid goes back as its text, not the codec's
    } cases[] = {
        {"the codec's own texts", upper, "1", false},
        {"lower-case grid, action with a zero", lower, "01", true},
        {"short grid, hexadecimal action", "0A0B", "0x2", true},
        {"all bits set", upper, "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
        ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                              Reply("<motion ch='0' on='1' sensitivity='3'><block>" + c.grid
                                    + "</block><action>" + c.action + "</action>"
                                    + Segment(0, 1, "08", "00") + Segment(1, 2, "08", "00")
                                    + "</motion>"),
                              motion),
                  ZVK_OK);
        auto& m = As<_ZVK_MOTION_CFG_S>(motion);
        const std::string codec = CodecWrite(ZVK_CFG_MOTION, motion.data(), 0, 0);
        const std::string gridSent = c.gridAsSent ? "<block>" + c.grid + "</block>"
                                                  : codec.substr(codec.find("<block>"),
                                                                 codec.find("</block>") + 8
                                                                     - codec.find("<block>"));
        const std::string untouched = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
        EXPECT_TRUE(Has(untouched, gridSent)) << untouched;
        EXPECT_TRUE(Has(untouched, "<action>" + c.action + "</action>")) << untouched;
        EXPECT_EQ(Count(untouched, " begin_hour='08' begin_minute='00'"), 2) << untouched;
        EXPECT_EQ(Skeleton(untouched), Skeleton(codec)) << untouched;

        // Another value edited: the grid, the actions and the segments as
        // before.
        m.sensitivity = 4;
        EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false),
                  [&] {
                      std::string d = untouched;
                      d.replace(d.find(" sensitivity='3'"), 16, " sensitivity='4'");
                      return d;
                  }());

        // A cell, the action and segment 1's end edited and taken: they go as
        // the codec writes them, segment 0 as the camera sent it; the next
        // save of the same record sends the same.
        m.block[0] ^= 1;
        m.action[0] = 5;
        m.segment[1].end_hour = 20;
        const std::string edited = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, true);
        const std::string codecEdited = CodecWrite(ZVK_CFG_MOTION, motion.data(), 0, 0);
        const auto part = [](const std::string& d, const std::string& from, const std::string& to) {
            const std::size_t at = d.find(from);
            return at == std::string::npos ? std::string()
                                           : d.substr(at, d.find(to, at) + to.size() - at);
        };
        EXPECT_EQ(part(edited, "<block>", "</block>"), part(codecEdited, "<block>", "</block>"));
        EXPECT_TRUE(Has(edited, "<action>5</action>")) << edited;
        EXPECT_EQ(part(edited, "<segment id='1'", "\n"), part(codecEdited, "<segment id='1'", "\n"));
        EXPECT_TRUE(Has(part(edited, "<segment id='0'", "\n"), " begin_hour='08' begin_minute='00'"))
            << edited;
        EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false), edited);
    }
}

// The untouched writes of the types every save of the program goes
// through, byte for byte: the codec's document with the camera's texts.
TEST(KeptValue, UntouchedWritesAreTheCodecsDocumentsWithTheCamerasTexts)
{
    const struct
    {
        int type;
        std::string reply;
        std::string sent;
    } cases[] = {
        // The name alone, never the read-only values beside it.
        {ZVK_CFG_DEVICEINFO,
         "<deviceinfo name=\"Cam &amp; 1\" mac_addr=\"00-11-22-33-44-55\" ip=\"198.18.0.9\" "
         "submask=\"255.255.0.0\" gateway=\"198.18.0.1\" listen_port=\"60000\" "
         "http_port=\"80\" update_port=\"8000\" id=\"7\" version=\"V1\" serial=\"S\"/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<deviceinfo name='Cam &amp; 1'>\n"
         "</deviceinfo>\n</root>\n"},
        // No week; the hour as the camera wrote it.
        {ZVK_CFG_TIME,
         "<time year=\"2024\" month=\"03\" day=\"9\" week=\"6\" hour=\"08\" minute=\"5\" "
         "second=\"07\"/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<time year='2024' month='03' "
         "day='9' hour='08' minute='5' second='07' />\n</root>\n"},
        // The ports without the read-only detection and multicast values.
        {ZVK_CFG_NET,
         "<net multicast_ttl=\"64\" broken_detect=\"1\" broken_ip=\"198.18.0.1\"><port "
         "listen=\"60000\" oldlisten=\"5000\" http=\"080\" update=\"8000\" https=\"443\"/>"
         "<multicast port=\"9000\"/></net>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<net multicast_ttl='64'>\n<port "
         "listen='60000' http='080' update='8000' https='443' />\n</net>\n</root>\n"},
        {ZVK_CFG_RTSP,
         "<rtsp port=\"554\" rtspsport=\"-1\" authorized=\"1\" mtu=\"1400\" videoflag=\"v\" "
         "audioflag=\"a\" audiobackflag=\"b\" extra=\"e\"/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<rtsp port='554' rtspsport='-1' "
         "authorized='1' mtu='1400' videoflag='v' audioflag='a' audiobackflag='b' />\n"
         "</root>\n"},
        // The password as the camera sent it; no status, signal or band.
        {ZVK_CFG_WIFI_STA,
         "<wifista on=\"1\" authtype=\"2\" pairwise=\"1\" watchap=\"0\" ssid=\"home\" "
         "pwd=\"a1b2c3\" ipdhcp=\"1\" ip=\"0.0.0.0\" submask=\"0.0.0.0\" gateway=\"0.0.0.0\" "
         "dnsdhcp=\"1\" dns1=\"0.0.0.0\" dns2=\"0.0.0.0\" status=\"2\" signal=\"80\" "
         "band=\"5\"/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<wifista on='1' authtype='2' "
         "pairwise='1' watchap='0' ssid='home' pwd='a1b2c3' ipdhcp='1' ip='0.0.0.0' "
         "submask='0.0.0.0' gateway='0.0.0.0' dnsdhcp='1' dns1='0.0.0.0' dns2='0.0.0.0' >\n"
         "</wifista>\n</root>"},
        {ZVK_CFG_WIFI_AP,
         "<wifiap on=\"1\" channel=\"6\" connectnum=\"2\" gateway=\"192.168.9.1\" ssid=\"ap\" "
         "pwd=\"ffee\" hidden=\"0\" maxclients=\"4\"/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<wifiap on='1' channel='6' "
         "gateway='192.168.9.1' ssid='ap' pwd='ffee' />\n</root>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Camera camera;
        std::vector<unsigned char> record = RecordFor(c.type);
        ASSERT_EQ(camera.Read(c.type, Reply(c.reply), record), ZVK_OK);
        EXPECT_EQ(camera.Save(c.type, record, 0, 0, false), c.sent);
    }
}

TEST(KeptValue, AnotherCamerasReadEndsNothing)
{
    Camera a, b;
    std::vector<unsigned char> ra = RecordFor(ZVK_CFG_RTSP), rb = RecordFor(ZVK_CFG_RTSP);
    ASSERT_EQ(a.Read(ZVK_CFG_RTSP,
                     Reply("<rtsp port='554' rtspsport='-1' authorized='1' mtu='1400' />"), ra),
              ZVK_OK);
    ASSERT_EQ(b.Read(ZVK_CFG_RTSP,
                     Reply("<rtsp port='555' rtspsport='322' authorized='1' mtu='1400' />"), rb),
              ZVK_OK);
    const std::string sent = a.Save(ZVK_CFG_RTSP, ra);
    EXPECT_TRUE(Has(sent, " rtspsport='-1'")) << sent;
    EXPECT_FALSE(Has(sent, "65535")) << sent;
}

TEST(KeptValue, AProfileIsWrittenWithItsOwnTexts)
{
    Camera camera;
    std::vector<unsigned char> p0 = RecordFor(ZVK_CFG_AE), p1 = RecordFor(ZVK_CFG_AE);
    ASSERT_EQ(camera.Read(ZVK_CFG_AE, Reply("<ae ch='0' id='0' mode='1' blc='01' />"), p0, 0, 0),
              ZVK_OK);
    ASSERT_EQ(camera.Read(ZVK_CFG_AE, Reply("<ae ch='0' id='1' mode='1' blc='1' />"), p1, 0, 1),
              ZVK_OK);
    ASSERT_EQ(p0, p1);   // the two profiles read alike
    const std::string one = camera.Save(ZVK_CFG_AE, p1, 0, 1);
    EXPECT_TRUE(Has(one, " blc='1'")) << one;
    EXPECT_TRUE(Has(one, " id='1'")) << one;
    const std::string zero = camera.Save(ZVK_CFG_AE, p0, 0, 0);
    EXPECT_TRUE(Has(zero, " blc='01'")) << zero;
}

// ---------------------------------------------------------------------------
// What the camera never sent goes as the codec writes it, but a password

TEST(KeptValue, ValuesTheCameraNeverSentGoAsTheCodecWritesThem)
{
    Camera camera;
    // Face rules without a sensitivity: the codec's document carries it.
    std::string rules;
    for (int i = 1; i <= 4; ++i)
        rules += "<polygon id='" + std::to_string(i) + "' enable='1' min_face_pixel='010'/>";
    std::vector<unsigned char> face = RecordFor(ZVK_CFG_FACE);
    ASSERT_EQ(camera.Read(ZVK_CFG_FACE, Reply("<face ch='0' on='1'>" + rules + "</face>"), face),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_FACE, face, 0, 0, false);
    EXPECT_EQ(Skeleton(sent), Skeleton(CodecWrite(ZVK_CFG_FACE, face.data(), 0, 0))) << sent;
    EXPECT_TRUE(Has(sent, "sensitivity='0'")) << sent;
    EXPECT_TRUE(Has(sent, "min_face_pixel='010'")) << sent;
}

// Unknown password attributes never go; a known one the camera did not send
// and the caller did not set stays out, so that the camera keeps its own.
TEST(KeptValue, APasswordGoesAsSentOrWhenSet)
{
    const struct
    {
        int type;
        const char* element;
        const char* attribute;
        const char* sent;   // null: left out
    } cases[] = {
        {ZVK_CFG_DDNS, "<ddns on='1' type='2' account='a' name='n' port='80' times='5' />", "pwd",
         nullptr},
        {ZVK_CFG_FTP, "<ftp ch='0' url='u' user='x' port='21' path='p' />", "psw", nullptr},
        {ZVK_CFG_WIFI_STA, "<wifista on='1' ssid='n' />", "pwd", nullptr},
        {ZVK_CFG_DDNS, "<ddns on='1' type='2' account='a' name='n' pwd='a1b2' port='80' />", "pwd",
         "a1b2"},
        {ZVK_CFG_DDNS,
         "<ddns on='1' type='2' account='a' name='n' passwd='x' secret_key='y' port='80' />",
         "passwd", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Camera camera;
        std::vector<unsigned char> record = RecordFor(c.type);
        ASSERT_EQ(camera.Read(c.type, Reply(c.element), record), ZVK_OK);
        const std::string sent = camera.Save(c.type, record, 0, 0, false);
        ASSERT_FALSE(sent.empty());
        if (c.sent)
            EXPECT_TRUE(Has(sent, std::string(" ") + c.attribute + "='" + c.sent + "'")) << sent;
        else
            EXPECT_FALSE(Has(sent, std::string(" ") + c.attribute + "=")) << sent;
        EXPECT_FALSE(Has(sent, "secret_key")) << sent;
    }
    // The user's password goes, enciphered as the codec writes it.
    Camera camera;
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(camera.Read(ZVK_CFG_DDNS, Reply(cases[3].element), ddns), ZVK_OK);
    std::strcpy(As<_ZVK_DDNS_CFG_S>(ddns).pwd, "secret");
    const std::string set = camera.Save(ZVK_CFG_DDNS, ddns, 0, 0, false);
    EXPECT_EQ(set, CodecWrite(ZVK_CFG_DDNS, ddns.data(), 0, 0));
}

// ---------------------------------------------------------------------------
// Texts the record cannot hold

TEST(KeptValue, APushAddressGoesBackInItsParts)
{
    Camera camera;
    const std::string urls =
        "<url ch='0' streamtype='1' serverip='&lt;b&gt;x&lt;' port='01935' appname='a/b' "
        "streamid='s' />"
        "<url ch='0' streamtype='2' serverip='10.0.0.6' port='1937' appname='live' "
        "streamid='cam' />";
    std::vector<unsigned char> rtmp = RecordFor(ZVK_CFG_RTMP);
    ASSERT_EQ(camera.Read(ZVK_CFG_RTMP,
                          "<?xml version=\"1.0\" encoding=\"GBK\"?><root><rtmp on='1'>" + urls
                              + "<url ch='3' streamtype='1' serverip='h' port='1' appname='a' "
                                "streamid='b' /></rtmp></root>",
                          rtmp),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_RTMP, rtmp);
    EXPECT_TRUE(Has(sent, "<rtmp on='1'>\n" + urls + "</rtmp>")) << sent;
    // The edited address goes as the codec takes it apart.
    std::strcpy(As<_ZVK_PLATFORM_RTMP_S>(rtmp).url[0][2].url, "rtmp://10.0.0.7:1937/live/cam");
    const std::string edited = camera.Save(ZVK_CFG_RTMP, rtmp);
    EXPECT_TRUE(Has(edited, "port='01935'")) << edited;
    EXPECT_TRUE(Has(edited, "serverip='10.0.0.7' port='1937'")) << edited;
}

TEST(KeptValue, ForeignTextsGoBackWhole)
{
    // A GBK location of 34 bytes goes back byte for byte.
    Camera camera;
    std::string gbk;
    for (int i = 0; i < 17; ++i)
        gbk += "\xD6\xD0";
    std::vector<unsigned char> onvif = RecordFor(ZVK_CFG_ONVIF);
    ASSERT_EQ(camera.Read(ZVK_CFG_ONVIF,
                          "<?xml version=\"1.0\" encoding=\"GBK\"?><root><onvif on='1' location='"
                              + gbk + "' /></root>",
                          onvif),
              ZVK_OK);
    const std::string location = camera.Save(ZVK_CFG_ONVIF, onvif);
    EXPECT_TRUE(Has(location, " location='" + gbk + "'")) << location;
}

// ---------------------------------------------------------------------------
// A write the camera took is what the camera holds from then on

TEST(KeptValue, AnAcceptedEditIsWhatTheCameraHolds)
{
    Camera camera;
    std::vector<unsigned char> ptz = RecordFor(ZVK_CFG_PTZ);
    ASSERT_EQ(camera.Read(ZVK_CFG_PTZ,
                          Reply("<ptz ch='0' protocol='1' address='3' watchtime='1500' "
                                "watchenable='1' extra='e' />"),
                          ptz),
              ZVK_OK);
    auto& p = As<_ZVK_PTZ_CFG_S>(ptz);
    // An edit put back before any write: untouched.
    p.watchtime = 5;
    p.watchtime = 1;
    EXPECT_TRUE(Has(camera.Save(ZVK_CFG_PTZ, ptz, 0, 0, false), " watchtime='1500'"));
    // A refused write ends nothing; the taken one is the camera's.
    p.watchtime = 5;
    EXPECT_TRUE(Has(camera.Save(ZVK_CFG_PTZ, ptz, 0, 0, false), " watchtime='5000'"));
    p.watchtime = 1;
    EXPECT_TRUE(Has(camera.Save(ZVK_CFG_PTZ, ptz, 0, 0, false), " watchtime='1500'"));
    p.watchtime = 5;
    const std::string five = camera.Save(ZVK_CFG_PTZ, ptz);
    EXPECT_TRUE(Has(five, " watchtime='5000'")) << five;
    EXPECT_TRUE(Has(five, " address='3'")) << five;
    EXPECT_FALSE(Has(five, " extra=")) << five;
    p.watchtime = 1;
    const std::string one = camera.Save(ZVK_CFG_PTZ, ptz);
    EXPECT_TRUE(Has(one, " watchtime='1000'")) << one;
    // A failed read keeps what the last good one and the writes since left.
    EXPECT_NE(camera.Read(ZVK_CFG_PTZ, Reply(""), ptz), ZVK_OK);
    EXPECT_EQ(camera.Save(ZVK_CFG_PTZ, ptz), one);
}

// A video read fills every stream; a write goes one stream at a time, each
// with its own texts, and an edit of one stream waits for its own write.
TEST(KeptValue, EachStreamIsWrittenWithItsOwnTexts)
{
    Camera camera;
    std::vector<unsigned char> video = RecordFor(ZVK_CFG_VIDEO);
    ASSERT_EQ(camera.Read(ZVK_CFG_VIDEO,
                          Reply("<video ch='0' vi_width='1920'>"
                                "<venc streamid='2' width='640' keyinterval='70000' x='2'/>"
                                "<venc streamid='0' width='1920' keyinterval='050' x='0'/>"
                                "</video>"),
                          video),
              ZVK_OK);
    auto& v = As<_ZVK_VIDEO_CFG_S>(video);
    v.venc[0].bitrate = 4096;
    v.venc[2].width = 704;
    const std::string stream2 = camera.Save(ZVK_CFG_VIDEO, video, 0, 2);
    EXPECT_TRUE(Has(stream2, "width='704'")) << stream2;
    EXPECT_TRUE(Has(stream2, "keyinterval='70000'")) << stream2;
    EXPECT_FALSE(Has(stream2, " x=")) << stream2;
    EXPECT_FALSE(Has(stream2, "bitrate='4096'")) << stream2;
    const std::string stream0 = camera.Save(ZVK_CFG_VIDEO, video, 0, 0);
    EXPECT_TRUE(Has(stream0, "keyinterval='050'")) << stream0;
    EXPECT_TRUE(Has(stream0, "bitrate='4096'")) << stream0;
}

// ---------------------------------------------------------------------------
// A camera that does not state its AI working state

TEST(KeptValue, AnUnstatedWorkingStateReadsAndWritesOnlyTheChange)
{
    Camera camera;
    for (const char* empty : {"<root/>", "<root><code>0</code></root>",
                              // another channel's state alone
                              "<root><workingstatus ch='1'><ai_pv>1</ai_pv><ai_vg>0</ai_vg>"
                              "</workingstatus></root>"}) {
        SCOPED_TRACE(empty);
        std::vector<unsigned char> status = RecordFor(ZVK_CFG_AI_WORKING_STATUS);
        ASSERT_EQ(camera.Read(ZVK_CFG_AI_WORKING_STATUS, std::string(kUtf8) + empty, status),
                  ZVK_OK);
        EXPECT_EQ(status, RecordFor(ZVK_CFG_AI_WORKING_STATUS));   // as handed in
        As<_ZVK_AI_MODULE_STATUS_INFO_S>(status).ai_face = 1;
        const std::string sent = camera.Save(ZVK_CFG_AI_WORKING_STATUS, status, 0, 0, false);
        EXPECT_TRUE(Has(sent, "<workingstatus ch='0'><ai_face>1</ai_face></workingstatus>"))
            << sent;
        EXPECT_FALSE(Has(sent, "ai_pv")) << sent;
        EXPECT_FALSE(Has(sent, "ai_vg")) << sent;
        EXPECT_TRUE(Loads(sent)) << sent;
    }
    // A camera that states it gets the whole document.
    std::vector<unsigned char> status = RecordFor(ZVK_CFG_AI_WORKING_STATUS);
    ASSERT_EQ(camera.Read(ZVK_CFG_AI_WORKING_STATUS,
                          Reply("<workingstatus ch='0'><ai_pv>01</ai_pv></workingstatus>"), status),
              ZVK_OK);
    As<_ZVK_AI_MODULE_STATUS_INFO_S>(status).ai_face = 1;
    const std::string sent = camera.Save(ZVK_CFG_AI_WORKING_STATUS, status, 0, 0, false);
    EXPECT_TRUE(Has(sent, "<ai_pv>01</ai_pv><ai_vg>0</ai_vg><ai_region>0</ai_region>"
                          "<ai_face>1</ai_face>"))
        << sent;
}

// ---------------------------------------------------------------------------
// List entries: by slot, and whole when anything of them changed

// Slot 0 of a schedule links action 1, slot 1 action 0; the user swaps
// them: both go as the user set them (no entry pairs with another slot's
// old content).
TEST(KeptValue, TwoEditsInAListByPositionBothGo)
{
    Camera camera;
    std::string schemes;
    for (int ch = 0; ch < ZVK_MAX_SCHEME; ++ch)
        schemes += "<scheme ch='" + std::to_string(ch) + "' on='1' name='s' type='0'>"
                   + "<action>01</action><action>0</action></scheme>";
    std::vector<unsigned char> scheme = RecordFor(ZVK_CFG_SCHEME);
    ASSERT_EQ(camera.Read(ZVK_CFG_SCHEME, Reply(schemes), scheme), ZVK_OK);
    auto* s = reinterpret_cast<_ZVK_SCHEME_CFG_S*>(scheme.data());
    ASSERT_EQ(s[0].action[0], 1);
    s[0].action[0] = 0;
    s[0].action[1] = 1;
    const std::string sent = camera.Save(ZVK_CFG_SCHEME, scheme, 0, 0, false);
    EXPECT_TRUE(Has(sent, "<action>0</action>\n<action>1</action>")) << sent;
    // The other schedules, untouched, keep the camera's texts.
    EXPECT_EQ(Count(sent, "<action>01</action>"), ZVK_MAX_SCHEME - 1) << sent;

    // Two points of an area swapped by dragging: each slot as the user
    // left it.
    std::vector<unsigned char> face = RecordFor(ZVK_CFG_FACE);
    ASSERT_EQ(camera.Read(ZVK_CFG_FACE,
                          Reply("<face ch='0' on='1'><polygon id='0' enable='1'>"
                                "<point x='010' y='20'/><point x='30' y='40'/></polygon></face>"),
                          face),
              ZVK_OK);
    auto& f = As<_ZVK_AI_FACE_S>(face);
    std::swap(f.polygon[0].point[0], f.polygon[0].point[1]);
    const std::string swapped = camera.Save(ZVK_CFG_FACE, face, 0, 0, false);
    EXPECT_TRUE(Has(swapped, "<point id='0' x='30' y='40' /> <point id='1' x='10' y='20' />"))
        << swapped;

    // A mask drawn into slot 2 while slot 1 was cleared: both slots go.
    std::vector<unsigned char> mask = RecordFor(ZVK_CFG_MASK);
    ASSERT_EQ(camera.Read(ZVK_CFG_MASK,
                          Reply("<mask ch='0' on='1'><area x='1' y='1' width='9' height='9'/>"
                                "<area x='5' y='5' width='9' height='9'/></mask>"),
                          mask),
              ZVK_OK);
    auto& m = As<_ZVK_MASK_CFG_S>(mask);
    m.area[2] = m.area[1];
    m.area[1] = _ZVK_AREA_S();
    const std::string drawn = camera.Save(ZVK_CFG_MASK, mask, 0, 0, false);
    EXPECT_EQ(drawn, CodecWrite(ZVK_CFG_MASK, mask.data(), 0, 0));
}

// An entry moved and edited in one save goes whole as the codec writes it,
// with its own values; an entry that moved into a deleted one's slot takes
// nothing of the deleted one.
TEST(KeptValue, AMovedOrEditedEntryGoesWhole)
{
    Camera camera;
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'>" + Segment(0, 1, "08", "040")
                                + Segment(1, 7, "09", "05") + "</motion>"),
                          motion),
              ZVK_OK);
    auto& m = As<_ZVK_MOTION_CFG_S>(motion);
    std::swap(m.segment[0], m.segment[1]);
    m.segment[0].end_minute = 30;   // Sunday, moved and edited
    const std::string sent = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
    EXPECT_EQ(sent, CodecWrite(ZVK_CFG_MOTION, motion.data(), 0, 0));

    // Segment 0 deleted, segment 1 moves into its slot.
    std::vector<unsigned char> again = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'>" + Segment(0, 1, "08", "040")
                                + Segment(1, 2, "09", "05") + Segment(2, 3, "010", "1")
                                + "</motion>"),
                          again),
              ZVK_OK);
    auto& a = As<_ZVK_MOTION_CFG_S>(again);
    a.segment[0] = a.segment[1];
    a.segment[1] = a.segment[2];
    a.segment[2] = _ZVK_SEGMENT_S();
    const std::string deleted = camera.Save(ZVK_CFG_MOTION, again, 0, 0, false);
    EXPECT_EQ(deleted, CodecWrite(ZVK_CFG_MOTION, again.data(), 0, 0));
    EXPECT_FALSE(Has(deleted, "'040'")) << deleted;
}

// The week pop-up writes the week Sunday first: the camera's Monday in
// slot 0 with its hour "08" must not lend its "08" to the Sunday that now
// stands in slot 0.
TEST(KeptValue, AReslottedWeekTakesNoOtherDaysTexts)
{
    Camera camera;
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'>"
                                "<segment id='0' on='1' begin_day='1' end_day='1' "
                                "begin_hour='08' begin_minute='0' end_hour='12'/></motion>"),
                          motion),
              ZVK_OK);
    auto& m = As<_ZVK_MOTION_CFG_S>(motion);
    const _ZVK_SEGMENT_S monday = m.segment[0];
    ASSERT_EQ(monday.begin_hour, 8u);   // decimal, its leading zero included
    // Sunday 0:00-0:00 first, Monday after it, as the pop-up writes them.
    _ZVK_SEGMENT_S sunday = monday;
    sunday.begin_day = 7;
    sunday.end_day = 7;
    sunday.end_hour = 0;
    m.segment[0] = sunday;
    m.segment[1] = monday;
    const std::string sent = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
    EXPECT_FALSE(Has(sent, "'08'")) << sent;
    EXPECT_EQ(sent, CodecWrite(ZVK_CFG_MOTION, motion.data(), 0, 0));
}

// ---------------------------------------------------------------------------
// What the reader took is what goes back

// The time's element given twice: the reader takes the first, and so do
// the texts that go back.
TEST(KeptValue, TheElementTheReaderTookGivesTheTexts)
{
    Camera camera;
    std::vector<unsigned char> rtsp = RecordFor(ZVK_CFG_RTSP);
    ASSERT_EQ(camera.Read(ZVK_CFG_RTSP,
                          Reply("<rtsp port='0554' rtspsport='322' authorized='1' mtu='1400'/>"
                                "<rtsp port='555' rtspsport='-1' authorized='0' mtu='99'/>"),
                          rtsp),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_RTSP, rtsp, 0, 0, false);
    EXPECT_TRUE(Has(sent, "port='0554' rtspsport='322' authorized='1' mtu='1400'")) << sent;
    EXPECT_EQ(Count(sent, "<rtsp"), 1) << sent;
}

// A reply no element pairing could take apart (an element name in GBK) is
// still read by the codec, and its texts go back.
TEST(KeptValue, ARepliesTextsGoBackWhateverElseItHolds)
{
    Camera camera;
    std::vector<unsigned char> rtsp = RecordFor(ZVK_CFG_RTSP);
    ASSERT_EQ(camera.Read(ZVK_CFG_RTSP,
                          "<?xml version=\"1.0\" encoding=\"GBK\"?><root><\xD6\xD0 v='1'/>"
                          "<rtsp port='554' rtspsport='-1' authorized='1' mtu='1400'/></root>",
                          rtsp),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_RTSP, rtsp, 0, 0, false);
    EXPECT_TRUE(Has(sent, "rtspsport='-1'")) << sent;
    EXPECT_FALSE(Has(sent, "65535")) << sent;
}

// An OSD title whose element holds an unknown child: the edited title goes.
TEST(KeptValue, AnEditedTitleGoesWhateverItsElementHeld)
{
    Camera camera;
    std::vector<unsigned char> osd = RecordFor(ZVK_CFG_OSD);
    ASSERT_EQ(camera.Read(ZVK_CFG_OSD,
                          Reply("<osd ch='0' font_size='1'><title on='1' x='10' y='10'>"
                                "<style z='1'/><![CDATA[old]]></title></osd>"),
                          osd),
              ZVK_OK);
    std::strcpy(As<_ZVK_OSD_CFG_S>(osd).title_text, "new");
    const std::string sent = camera.Save(ZVK_CFG_OSD, osd, 0, 0, false);
    EXPECT_TRUE(Has(sent, "<![CDATA[new]]>")) << sent;
    EXPECT_FALSE(Has(sent, "style")) << sent;
}

// Writes in turn of one read, none taken: each sends its own edits alone,
// whatever the write before it edited; a taken one is the camera's.
TEST(KeptValue, WritesInTurnOfOneReadEachEditOnlyTheirOwnValues)
{
    Camera camera;
    std::string week;
    for (int i = 0; i < 4; ++i)
        week += Segment(i, i + 1, "08", "00", " note='s" + std::to_string(i) + "'");
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1' sensitivity='03' zone='grid'>" + week
                                + "<hint>kept</hint></motion>"),
                          motion),
              ZVK_OK);
    const std::string untouched = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
    ASSERT_TRUE(Has(untouched, " sensitivity='03'")) << untouched;
    ASSERT_EQ(Count(untouched, "begin_hour='08'"), 4) << untouched;

    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    std::vector<unsigned char> s = motion;
    As<_ZVK_MOTION_CFG_S>(s).sensitivity = 5;
    std::vector<unsigned char> l = motion;
    As<_ZVK_MOTION_CFG_S>(l).segment[2].end_hour = 20;
    std::vector<unsigned char> b = s;
    As<_ZVK_MOTION_CFG_S>(b).segment[2].end_hour = 20;
    // Segment 2 edited goes whole as the codec writes it.
    const std::string codecSegment2 =
        CodecWrite(ZVK_CFG_MOTION, l.data(), 0, 0).substr(
            CodecWrite(ZVK_CFG_MOTION, l.data(), 0, 0).find("<segment id='2'"));
    const std::string segment2 = codecSegment2.substr(0, codecSegment2.find('\n') + 1);
    const std::size_t at2 = untouched.find("<segment id='2'");
    const std::string kept2 = untouched.substr(at2, untouched.find('\n', at2) + 1 - at2);
    const std::string sensitive = replaced(untouched, " sensitivity='03'", " sensitivity='5'");
    const std::string later = replaced(untouched, kept2, segment2);
    const std::string both = replaced(sensitive, kept2, segment2);

    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, s, 0, 0, false), sensitive);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, l, 0, 0, false), later);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, s, 0, 0, false), sensitive);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, b, 0, 0, false), both);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false), untouched);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, l, 0, 0, false), later);
    // Taken, the edit is what the camera holds: the next write of the same
    // record sends it again, and the rest as the camera sent it.
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, b, 0, 0, true), both);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, b, 0, 0, false), both);
    EXPECT_EQ(Count(both, "begin_hour='08'"), 3) << both;
}

// The camera replies of the codec fuzz seeds, read into one camera's
// module: every written type's untouched write is its codec's document,
// and what the module keeps for all of them stays small.
TEST(KeptValueProperty, SeedRepliesAreWrittenAsTheCodecsDocumentsAndTheirKeepingIsSmall)
{
#ifdef VANTREL_SOURCE_DIR
    const std::string dir = VANTREL_SOURCE_DIR "/fuzz/corpus/fuzz_sdk_codecs";
#else
    const std::string dir = "fuzz/corpus/fuzz_sdk_codecs";
#endif
    std::vector<std::string> names;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> list(popen(("ls '" + dir + "'").c_str(), "r"),
                                                   pclose);
        ASSERT_TRUE(list);
        char line[512];
        while (std::fgets(line, sizeof line, list.get())) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            names.push_back(name);
        }
    }
    Camera camera;
    std::set<int> kept;
    int checked = 0;
    for (const std::string& name : names) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "rb");
        if (!f)
            continue;
        std::string seed;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            seed.append(buffer, n);
        std::fclose(f);
        if (seed.size() < 3)
            continue;
        const ConfigTypeEntry* e = FindConfigType(uint8_t(seed[0]));
        if (!e || uint8_t(seed[0]) == 255 || !e->writePath || !e->readPath
            || e->keep == KeepTexts::NOKEEP || e->recordSize != e->writeSize)
            continue;
        const unsigned long ch = uint8_t(seed[1]) & 3, id = (uint8_t(seed[1]) >> 2) & 7;
        const std::string reply = seed.substr(2);
        SCOPED_TRACE(name + "\n" + reply);
        std::vector<unsigned char> record = RecordFor(e->type);
        if (camera.Read(e->type, reply, record, ch, id) != ZVK_OK)
            continue;
        kept.insert(e->type);
        const std::string sent = camera.Save(e->type, record, ch, id, false);
        if (sent.empty())
            continue;   // the codec writes nothing at that id
        ASSERT_TRUE(Loads(sent)) << sent;
        EXPECT_EQ(Skeleton(sent), Skeleton(CodecWrite(e->type, record.data(), ch, id))) << sent;
        ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(kept.size(), 40u);
    const std::size_t bytes = camera.module.KeptFootprint();
    std::printf("kept for %zu written types of one camera: %zu bytes\n", kept.size(), bytes);
    EXPECT_LE(bytes, 64u * 1024u);
}
