// What the camera sent goes back as it sent it: a write edits the camera's
// own elements (sdk/params/paramkeep.h). The module is never connected:
// its reads and writes are taken through TakeReply, BuildWrite and
// WriteTaken, the steps GetParam and SetParam run on this side of the wire.
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramkeep.h"
#include "sdk/params/paramtable.h"
#include "sdk/params/zvkparams.h"
#include "sdk/params/zvkparams_media.h"

#include "core_base/chxml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace NETSDK;

namespace {

const char kUtf8[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string Reply(const std::string& elements)
{
    return std::string(kUtf8) + "<root>" + elements + "</root>";
}

std::vector<unsigned char> RecordFor(int type)
{
    return std::vector<unsigned char>(std::max<std::size_t>(CodecRecordSize(type), 1), 0);
}

std::string CodecWrite(int type, const void* record, unsigned long ch, unsigned long id)
{
    std::unique_ptr<CBaseParam> codec(CreateCodec(type));
    std::string out;
    try {
        if (!codec || codec->OnXmlSearial(record, out, ch, id) != ZVK_OK)
            return std::string();
    } catch (...) {
        return std::string();   // a record the codec refuses to write
    }
    return out;
}

// One camera's configuration module, read and written without a network.
class Camera
{
public:
    ZVK_RESULT Read(int type, const std::string& reply, std::vector<unsigned char>& record,
                    unsigned long ch = 0, unsigned long id = 0)
    {
        return module.TakeReply(static_cast<_ZVK_CONFIG_TYPE_E>(type), reply, record.data(), ch,
                                id);
    }
    // The document a save of record sends; taken: the camera takes it.
    std::string Save(int type, const std::vector<unsigned char>& record, unsigned long ch = 0,
                     unsigned long id = 0, bool taken = true)
    {
        std::string document;
        CParamObj::WriteNote note;
        if (module.BuildWrite(static_cast<_ZVK_CONFIG_TYPE_E>(type), record.data(), ch, id,
                              document, note)
            != ZVK_OK)
            return std::string();
        if (taken)
            module.WriteTaken(note);
        return document;
    }
    CParamObj module;
};

template <class T>
T& As(std::vector<unsigned char>& record)
{
    return *reinterpret_cast<T*>(record.data());
}

bool Has(const std::string& document, const std::string& text)
{
    return document.find(text) != std::string::npos;
}

int Count(const std::string& document, const std::string& text)
{
    int n = 0;
    for (std::size_t at = document.find(text); at != std::string::npos;
         at = document.find(text, at + 1))
        ++n;
    return n;
}

bool Loads(const std::string& document)
{
    TARVIK::CHXml xml;
    return xml.LoadFromText(document.c_str());
}

std::string Segment(int id, int day, const std::string& hour, const std::string& minute,
                    const std::string& extra = std::string())
{
    return "<segment id='" + std::to_string(id) + "' on='1' begin_day='" + std::to_string(day)
           + "' end_day='" + std::to_string(day) + "' begin_hour='" + hour + "' begin_minute='"
           + minute + "' end_hour='23'" + extra + "/>";
}

}  // namespace

// ---------------------------------------------------------------------------
// Values the record cannot hold, however many the reply carries

TEST(KeptElement, EveryValueGoesBackHoweverManyTheReplyCarries)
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
    EXPECT_TRUE(Has(sent, " x63='63'")) << sent;

    // A week of 28 segments whose hours the camera writes with two digits:
    // every one starts at 08, none at 00.
    std::string week;
    for (int i = 0; i < ZVK_MAX_SEGMENT; ++i)
        week += Segment(i, i % 7, "08", "00", " note='s" + std::to_string(i) + "'");
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION, Reply("<motion ch='0' on='1'>" + week + "</motion>"),
                          motion),
              ZVK_OK);
    const std::string weekSent = camera.Save(ZVK_CFG_MOTION, motion);
    EXPECT_EQ(Count(weekSent, " begin_hour='08'"), ZVK_MAX_SEGMENT) << weekSent;
    EXPECT_EQ(Count(weekSent, " begin_hour='8'"), 0) << weekSent;
    EXPECT_TRUE(Has(weekSent, " note='s27'")) << weekSent;
}

// ---------------------------------------------------------------------------
// A kept text goes with the entry it came from

TEST(KeptElement, ASegmentsTextsStayWithItsDayWhenTheWeekIsReslotted)
{
    Camera camera;
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    // The camera lists Monday first, with an hour of "08"; Sunday second.
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'>" + Segment(0, 1, "08", "40")
                                + Segment(1, 0, "0", "5") + "</motion>"),
                          motion),
              ZVK_OK);
    auto& m = As<_ZVK_MOTION_CFG_S>(motion);
    // The week editor puts Sunday first.
    std::swap(m.segment[0], m.segment[1]);
    const std::string sent = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
    ASSERT_TRUE(Loads(sent)) << sent;
    // Sunday at midnight goes with its own hour, Monday with its "08".
    EXPECT_TRUE(Has(sent, "begin_day='0' end_day='0' begin_hour='0' begin_minute='5'")) << sent;
    EXPECT_TRUE(Has(sent, "begin_day='1' end_day='1' begin_hour='08' begin_minute='40'")) << sent;
    EXPECT_FALSE(Has(sent, "begin_day='0' end_day='0' begin_hour='08'")) << sent;

    // Deleting segment 0: its "40" leaves with it.
    std::vector<unsigned char> again = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1'>" + Segment(0, 1, "08", "40")
                                + Segment(1, 2, "09", "5") + "</motion>"),
                          again),
              ZVK_OK);
    auto& a = As<_ZVK_MOTION_CFG_S>(again);
    a.segment[0] = a.segment[1];
    a.segment[1] = _ZVK_SEGMENT_S();
    const std::string deleted = camera.Save(ZVK_CFG_MOTION, again, 0, 0, false);
    EXPECT_EQ(Count(deleted, "<segment"), 1) << deleted;
    EXPECT_FALSE(Has(deleted, "'40'")) << deleted;
    EXPECT_TRUE(Has(deleted, "begin_day='2' end_day='2' begin_hour='09' begin_minute='5'"))
        << deleted;
    EXPECT_TRUE(Has(deleted, "<segment id='0'")) << deleted;   // the slot it now has
}

// ---------------------------------------------------------------------------
// What is kept belongs to one camera, and to the id it was read at

TEST(KeptElement, AnotherCamerasReadEndsNothing)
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

TEST(KeptElement, AProfileIsWrittenWithItsOwnTexts)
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
// What the camera never sent stays out unless the user set it

TEST(KeptElement, AttributesTheCameraNeverSentStayOut)
{
    Camera camera;
    // Face rules the camera numbers 1 to 4, without a sensitivity.
    std::string rules;
    for (int i = 1; i <= 4; ++i)
        rules += "<polygon id='" + std::to_string(i) + "' enable='1' min_face_pixel='10'/>";
    std::vector<unsigned char> face = RecordFor(ZVK_CFG_FACE);
    ASSERT_EQ(camera.Read(ZVK_CFG_FACE, Reply("<face ch='0' on='1'>" + rules + "</face>"), face),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_FACE, face, 0, 0, false);
    EXPECT_FALSE(Has(sent, "sensitivity")) << sent;
    EXPECT_EQ(Count(sent, "<polygon id='"), 4) << sent;
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(Has(sent, "<polygon id='" + std::to_string(i) + "'")) << sent;
    // The user's sensitivity of the second rule goes, in that rule alone.
    As<_ZVK_AI_FACE_S>(face).polygon[1].sensitivity = 70;
    const std::string edited = camera.Save(ZVK_CFG_FACE, face, 0, 0, false);
    EXPECT_EQ(Count(edited, "sensitivity"), 1) << edited;
    EXPECT_TRUE(Has(edited, "<polygon id='2' enable='1' min_face_pixel='10' sensitivity='70'"))
        << edited;

    std::vector<unsigned char> stitch = RecordFor(ZVK_CFG_STITCH);
    ASSERT_EQ(camera.Read(ZVK_CFG_STITCH, Reply("<stitch stream='0' />"), stitch), ZVK_OK);
    const std::string stitched = camera.Save(ZVK_CFG_STITCH, stitch);
    EXPECT_FALSE(Has(stitched, "distance")) << stitched;
    EXPECT_FALSE(Has(stitched, "mode")) << stitched;
}

TEST(KeptElement, APasswordGoesOnlyWhenSet)
{
    const struct
    {
        int type;
        const char* element;
        const char* attribute;
    } cases[] = {
        {ZVK_CFG_DDNS, "<ddns on='1' type='2' account='a' name='n' port='80' times='5' />", "pwd"},
        {ZVK_CFG_FTP, "<ftp ch='0' url='u' user='x' port='21' path='p' />", "psw"},
        {ZVK_CFG_WIFI_STA, "<wifista on='1' ssid='n' />", "pwd"},
        // A password the camera sent and the caller left as read.
        {ZVK_CFG_DDNS, "<ddns on='1' type='2' account='a' name='n' pwd='a1b2' port='80' />", "pwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Camera camera;
        std::vector<unsigned char> record = RecordFor(c.type);
        ASSERT_EQ(camera.Read(c.type, Reply(c.element), record), ZVK_OK);
        const std::string sent = camera.Save(c.type, record, 0, 0, false);
        ASSERT_FALSE(sent.empty());
        EXPECT_FALSE(Has(sent, std::string(" ") + c.attribute + "=")) << sent;
    }
    // The user's password goes, enciphered as the codec writes it.
    Camera camera;
    std::vector<unsigned char> ddns = RecordFor(ZVK_CFG_DDNS);
    ASSERT_EQ(camera.Read(ZVK_CFG_DDNS, Reply(cases[0].element), ddns), ZVK_OK);
    std::strcpy(As<_ZVK_DDNS_CFG_S>(ddns).pwd, "secret");
    const std::string set = camera.Save(ZVK_CFG_DDNS, ddns, 0, 0, false);
    const std::string codec = CodecWrite(ZVK_CFG_DDNS, ddns.data(), 0, 0);
    const std::size_t at = codec.find(" pwd='");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(Has(set, codec.substr(at, codec.find('\'', at + 6) - at + 1))) << set;
}

// ---------------------------------------------------------------------------
// Texts the codec cannot take apart or hold

TEST(KeptElement, APushAddressTheCodecCannotSplitGoesBackAsSent)
{
    Camera camera;
    const std::string urls =
        "<url ch='0' streamtype='1' serverip='&lt;b&gt;x&lt;' port='1935' appname='a/b' "
        "streamid='s' />"
        "<url ch='0' streamtype='2' serverip='10.0.0.6' port='1937' appname='live' "
        "streamid='cam' />";
    std::vector<unsigned char> rtmp = RecordFor(ZVK_CFG_RTMP);
    ASSERT_EQ(camera.Read(ZVK_CFG_RTMP,
                          "<?xml version=\"1.0\" encoding=\"GBK\"?><root><rtmp on='1'>" + urls
                              + "</rtmp></root>",
                          rtmp),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_RTMP, rtmp);
    EXPECT_TRUE(Has(sent, "<rtmp on='1'>" + urls + "</rtmp>")) << sent;
}

TEST(KeptElement, LongAndForeignTextsGoBackWhole)
{
    Camera camera;
    // A title of 22 Chinese characters (66 bytes) in CDATA, beyond the
    // field's 63.
    std::string title;
    for (int i = 0; i < 22; ++i)
        title += "\xE4\xB8\xAD";
    const std::string item = "<title on='1' bmp='0' x='10' y='10' width='100' height='20' "
                             "color='0'><![CDATA[" + title + "]]></title>";
    std::vector<unsigned char> osd = RecordFor(ZVK_CFG_OSD);
    ASSERT_EQ(camera.Read(ZVK_CFG_OSD, Reply("<osd ch='0' font_size='1'>" + item + "</osd>"), osd),
              ZVK_OK);
    const std::string sent = camera.Save(ZVK_CFG_OSD, osd);
    EXPECT_TRUE(Has(sent, item)) << sent;

    // A GBK name of 34 bytes goes back byte for byte.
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

TEST(KeptElement, AnAcceptedEditIsWhatTheCameraHolds)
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
    EXPECT_TRUE(Has(five, " extra='e'")) << five;
    p.watchtime = 1;
    const std::string one = camera.Save(ZVK_CFG_PTZ, ptz);
    EXPECT_TRUE(Has(one, " watchtime='1000'")) << one;
    EXPECT_TRUE(Has(one, " extra='e'")) << one;
    // A failed read forgets what was kept: the codec's own write goes.
    EXPECT_NE(camera.Read(ZVK_CFG_PTZ, Reply(""), ptz), ZVK_OK);
    EXPECT_EQ(camera.Save(ZVK_CFG_PTZ, ptz), CodecWrite(ZVK_CFG_PTZ, ptz.data(), 0, 0));
}

// A video read fills every stream; a write goes one stream at a time, each
// with its own texts, and an edit of one stream waits for its own write.
TEST(KeptElement, EachStreamIsWrittenFromItsOwnElement)
{
    Camera camera;
    std::vector<unsigned char> video = RecordFor(ZVK_CFG_VIDEO);
    ASSERT_EQ(camera.Read(ZVK_CFG_VIDEO,
                          Reply("<video ch='0' vi_width='1920'>"
                                "<venc streamid='2' width='640' keyinterval='70000' x='2'/>"
                                "<venc streamid='0' width='1920' keyinterval='50' x='0'/>"
                                "</video>"),
                          video),
              ZVK_OK);
    auto& v = As<_ZVK_VIDEO_CFG_S>(video);
    v.venc[0].bitrate = 4096;
    v.venc[2].width = 704;
    const std::string stream2 = camera.Save(ZVK_CFG_VIDEO, video, 0, 2);
    EXPECT_TRUE(Has(stream2, "<venc streamid='2' width='704' keyinterval='70000' x='2'")) << stream2;
    EXPECT_FALSE(Has(stream2, "streamid='0'")) << stream2;
    const std::string stream0 = camera.Save(ZVK_CFG_VIDEO, video, 0, 0);
    EXPECT_TRUE(Has(stream0, "<venc streamid='0' width='1920' keyinterval='50' x='0' bitrate='4096'"))
        << stream0;
}

// ---------------------------------------------------------------------------
// A camera that does not state its AI working state

TEST(KeptElement, AnUnstatedWorkingStateReadsAndWritesOnlyTheChange)
{
    Camera camera;
    for (const char* empty : {"<root/>", "<root><code>0</code></root>"}) {
        SCOPED_TRACE(empty);
        std::vector<unsigned char> status = RecordFor(ZVK_CFG_AI_WORKING_STATUS);
        ASSERT_EQ(camera.Read(ZVK_CFG_AI_WORKING_STATUS, std::string(kUtf8) + empty, status),
                  ZVK_OK);
        EXPECT_EQ(status, RecordFor(ZVK_CFG_AI_WORKING_STATUS));   // as handed in
        As<_ZVK_AI_MODULE_STATUS_INFO_S>(status).ai_vg = 1;
        const std::string sent = camera.Save(ZVK_CFG_AI_WORKING_STATUS, status, 0, 0, false);
        EXPECT_TRUE(Has(sent, "<workingstatus ch='0'><ai_vg>1</ai_vg>")) << sent;
        EXPECT_FALSE(Has(sent, "ai_pv")) << sent;
        EXPECT_FALSE(Has(sent, "ai_face")) << sent;
        EXPECT_TRUE(Loads(sent)) << sent;
    }
}

// ---------------------------------------------------------------------------
// Every written type: replies made from the codec's own documents of random
// records, dressed as cameras dress them

namespace {

// The lists whose entries a camera tells apart by attributes; every other
// list is taken by position.
const std::map<std::string, std::vector<std::string>> kKeyed = {
    {"video/venc", {"streamid"}}, {"ipfilter/filter", {"id"}}, {"rtmp/url", {"ch", "streamtype"}}};

// The attributes the protocol sets on every write of the type's element,
// and the slot number a writer gives list entries.
bool ProtocolValue(const std::string& key)
{
    static const char* const protocol[] = {"@ch", "@id", "@stream", "@key"};
    const std::size_t at = key.rfind('@');
    if (at == std::string::npos)
        return false;
    const std::string name = key.substr(at);
    const bool rootLevel = std::count(key.begin(), key.begin() + long(at), '/') == 1;
    if (rootLevel)
        for (const char* p : protocol)
            if (name == p)
                return true;
    return name == "@id";
}

bool Secret(const std::string& key)
{
    const std::size_t at = key.rfind('@');
    return at != std::string::npos && IsSecretAttribute(key.substr(at + 1));
}

// Every value of a document by its place: the element names from the root
// with, per step, the entry's key (a keyed list's attributes, else the rank
// among like siblings), then "@name" or "#text". Unknown root elements
// (another type's, a code) count as any other.
bool ValuesOf(const std::string& doc, std::map<std::string, std::string>& values,
              std::set<std::string>* elements = nullptr)
{
    values.clear();
    XmlSpans d;
    if (!d.Parse(doc))
        return false;
    std::vector<std::string> path(d.Nodes().size());
    for (std::size_t i = 1; i < d.Nodes().size(); ++i) {
        const XmlSpans::Node& n = d.Nodes()[i];
        const XmlSpans::Node& parent = d.At(n.parent);
        std::string step = std::string(n.name) + "[";
        const auto keyed = kKeyed.find(std::string(parent.name) + "/" + std::string(n.name));
        if (keyed != kKeyed.end()) {
            for (const std::string& k : keyed->second)
                if (const XmlSpans::Attr* a = d.Find(int(i), k))
                    step += std::to_string(std::strtoul(d.Value(*a).c_str(), nullptr, 0)) + ";";
        } else {
            int rank = 0;
            for (int c : parent.children) {
                if (c == int(i))
                    break;
                rank += d.At(c).name == n.name;
            }
            step += std::to_string(rank);
        }
        path[i] = path[std::size_t(n.parent)] + "/" + step + "]";
        if (elements)
            elements->insert(path[i]);
        for (const XmlSpans::Attr& a : n.attrs)
            values[path[i] + "@" + std::string(a.name)] = d.Raw(a);
        // An element's text is a value; blanks between tags are layout (a
        // reader drops them), also where the element's only child is an
        // entry the write leaves out (a push address the codec cannot take
        // apart stays on the camera as it is).
        if (n.children.empty() && n.contentEnd > n.tagEnd) {
            const std::string text = d.Content(int(i));
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                values[path[i] + "#text"] = text;
        }
    }
    return true;
}

class Dresser
{
public:
    explicit Dresser(std::mt19937& rng) : m_rng(rng) {}

    // The codec's document as a camera might send it: unknown attributes
    // and elements before, between and after known ones, double quotes,
    // element texts as CDATA, values no field holds in the type's own
    // elements, keyed lists in another order, list entries numbered the
    // camera's own way, GBK and UTF-8 texts in the unknown values.
    std::string Dress(const std::string& doc)
    {
        if (!m_d.Parse(doc))
            return std::string();
        m_text = &doc;
        std::string out = doc.substr(0, m_d.At(XmlSpans::kRoot).open);
        Element(XmlSpans::kRoot, 0, out);
        out += doc.substr(m_d.At(XmlSpans::kRoot).end);
        return out;
    }

private:
    bool Chance(int percent) { return int(m_rng() % 100) < percent; }

    std::string Unknown()
    {
        static const char* const texts[] = {"a&amp;b", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87",
                                            "1 2", "&#10;x", ""};
        return texts[m_rng() % 6];
    }

    std::string UnknownElement()
    {
        const int k = int(m_rng() % 1000);
        if (Chance(50))
            return "<unknown" + std::to_string(k) + " v='" + Unknown() + "'/>";
        return "<unknown" + std::to_string(k) + ">" + Unknown() + "<inner z='1'/></unknown"
               + std::to_string(k) + ">";
    }

    void Element(int i, int depth, std::string& out)
    {
        const XmlSpans::Node& n = m_d.At(i);
        const std::string name(n.name);
        const std::string parent = n.parent >= 0 ? std::string(m_d.At(n.parent).name) : std::string();
        out += "<" + name;
        const bool keyedEntry = kKeyed.count(parent + "/" + name) > 0;
        int extras = int(m_rng() % 50);
        for (const XmlSpans::Attr& a : n.attrs) {
            std::string raw = m_d.Raw(a);
            const bool identity = a.name == "ch" || a.name == "id" || a.name == "stream"
                                  || a.name == "streamid" || a.name == "profile"
                                  || a.name == "streamtype" || a.name == "key";
            if (depth == 1 && !identity && Chance(15)) {
                static const char* const hostile[] = {"99999999999", "-1", "08", "0x10", "abc",
                                                      "999.1.1.1"};
                raw = hostile[m_rng() % 6];
            }
            if (depth > 1 && !keyedEntry && a.name == "id" && m_renumber)
                raw = std::to_string(std::strtoul(raw.c_str(), nullptr, 10) + 1);
            const char quote = Chance(20) && raw.find('"') == std::string::npos ? '"' : '\'';
            out += " " + std::string(a.name) + "=" + quote + raw + quote;
            if (Chance(10))
                out += " extra" + std::to_string(extras++) + "='" + Unknown() + "'";
        }
        if (depth > 0 && Chance(20))
            out += " unk='" + Unknown() + "'";
        if (n.selfClosing && !(depth <= 1 && Chance(20))) {
            out += "/>";
            return;
        }
        out += ">";
        if (n.children.empty()) {
            const std::string content = m_d.Content(i);
            if (!content.empty() && content.find('<') == std::string::npos && Chance(30))
                out += "<![CDATA[" + XmlSpans::Decode(content) + "]]>";
            else
                out += content;
            if (content.empty() && depth <= 1 && Chance(50))
                out += UnknownElement();
        } else {
            // Children: keyed lists in reverse order, now and then.
            std::vector<int> order = n.children;
            const bool reverse = Chance(50);
            if (reverse) {
                for (auto& keyed : kKeyed) {
                    if (keyed.first.compare(0, name.size() + 1, name + "/") != 0)
                        continue;
                    const std::string child = keyed.first.substr(name.size() + 1);
                    std::vector<std::size_t> at;
                    for (std::size_t k = 0; k < order.size(); ++k)
                        if (m_d.At(order[k]).name == child)
                            at.push_back(k);
                    for (std::size_t k = 0; k < at.size() / 2; ++k)
                        std::swap(order[at[k]], order[at[at.size() - 1 - k]]);
                }
            }
            const bool renumber = m_renumber;
            m_renumber = Chance(40);
            out += "\n";
            for (int c : order) {
                if (Chance(15))
                    out += UnknownElement() + "\n";
                Element(c, depth + 1, out);
                out += "\n";
            }
            if (Chance(15))
                out += UnknownElement() + "\n";
            m_renumber = renumber;
        }
        out += "</" + name + ">";
    }

    std::mt19937& m_rng;
    XmlSpans m_d;
    const std::string* m_text = nullptr;
    bool m_renumber = false;
};

std::vector<unsigned char> RandomRecord(std::mt19937& rng, std::size_t size, int mode)
{
    std::vector<unsigned char> r(size, 0);
    for (auto& b : r) {
        switch (mode) {
        case 0: b = static_cast<unsigned char>(rng()); break;                      // random
        case 1: b = rng() % 10 == 0 ? static_cast<unsigned char>(rng() % 8) : 0; break;  // mostly zero
        default: b = rng() % 4 == 0 ? 0 : static_cast<unsigned char>(0x20 + rng() % 0x5F); break;
        }
    }
    return r;
}

// The element names of a document, in order: two writes of one shape.
std::vector<std::string> Shape(const std::string& doc)
{
    XmlSpans d;
    std::vector<std::string> names;
    if (!d.Parse(doc))
        return names;
    for (const XmlSpans::Node& n : d.Nodes()) {
        std::string s(n.name);
        for (const XmlSpans::Attr& a : n.attrs)
            s += " " + std::string(a.name);
        names.push_back(s);
    }
    return names;
}

int Seeds()
{
    const char* env = std::getenv("VANTREL_KEEP_SEEDS");
    return env ? std::max(1, std::atoi(env)) : 6;
}

}  // namespace

TEST(KeptElementProperty, EveryWrittenTypeGoesBackAsSentAndEditsOnlyItsValues)
{
    std::size_t count = 0;
    const ConfigTypeEntry* entries = ConfigTypeEntries(count);
    int types = 0, untouched = 0, edits = 0;
    for (std::size_t t = 0; t < count; ++t) {
        const ConfigTypeEntry& e = entries[t];
        if (!e.writePath || !e.readPath || e.keep == KeepTexts::NOKEEP
            || e.recordSize != e.writeSize)
            continue;
        ++types;
        for (int seed = 0; seed < Seeds(); ++seed) {
            std::mt19937 rng(unsigned(seed * 7919 + e.type));
            const std::vector<unsigned char> source = RandomRecord(rng, e.recordSize, seed % 3);
            const std::string codecDoc = CodecWrite(e.type, source.data(), 0, 0);
            if (codecDoc.empty())
                continue;
            Dresser dresser(rng);
            const std::string reply = dresser.Dress(codecDoc);
            SCOPED_TRACE(std::string(e.codec) + " seed " + std::to_string(seed) + "\nreply: " + reply);
            ASSERT_FALSE(reply.empty());
            if (!Loads(reply))
                continue;   // a dressing no reader takes is no camera's reply
            Camera camera;
            std::vector<unsigned char> r0 = RecordFor(e.type);
            if (camera.Read(e.type, reply, r0) != ZVK_OK)
                continue;
            const std::string d0 = camera.Save(e.type, r0, 0, 0, false);
            ASSERT_FALSE(d0.empty());
            ASSERT_TRUE(Loads(d0)) << d0;
            std::map<std::string, std::string> vr, v0;
            std::set<std::string> elements;
            ASSERT_TRUE(ValuesOf(reply, vr));
            ASSERT_TRUE(ValuesOf(d0, v0, &elements));
            // Untouched: nothing invented or changed, nothing of a sent
            // element lost (but passwords, which go only when set).
            for (const auto& v : v0) {
                if (ProtocolValue(v.first))
                    continue;
                const auto r = vr.find(v.first);
                EXPECT_TRUE(r != vr.end() && r->second == v.second)
                    << v.first << " sent as " << v.second << "\n" << d0;
            }
            for (const auto& v : vr) {
                const std::size_t at = v.first.find_last_of("@#");
                if (!elements.count(v.first.substr(0, at)) || Secret(v.first))
                    continue;
                EXPECT_TRUE(v0.count(v.first)) << v.first << " lost\n" << d0;
            }
            ++untouched;

            // Single edits: a few bytes of the record; the document changes
            // exactly where the codec's own writes change, to their text.
            const std::string w0 = CodecWrite(e.type, r0.data(), 0, 0);
            for (int k = 0; k < 6; ++k) {
                std::vector<unsigned char> r1 = r0;
                const std::size_t at = rng() % r1.size();
                const std::size_t n = 1 + rng() % 4;
                for (std::size_t b = at; b < at + n && b < r1.size(); ++b)
                    r1[b] = static_cast<unsigned char>(rng());
                const std::string w1 = CodecWrite(e.type, r1.data(), 0, 0);
                if (w1.empty() || w1 == w0 || Shape(w0) != Shape(w1))
                    continue;
                std::map<std::string, std::string> vw0, vw1, v1;
                ASSERT_TRUE(ValuesOf(w0, vw0));
                ASSERT_TRUE(ValuesOf(w1, vw1));
                const std::string d1 = camera.Save(e.type, r1, 0, 0, false);
                ASSERT_TRUE(Loads(d1)) << d1;
                ASSERT_TRUE(ValuesOf(d1, v1));
                std::set<std::string> dw, dd;
                for (const auto& v : vw1)
                    if (vw0[v.first] != v.second)
                        dw.insert(v.first);
                std::set<std::string> keys;
                for (const auto& v : v0)
                    keys.insert(v.first);
                for (const auto& v : v1)
                    keys.insert(v.first);
                for (const std::string& key : keys) {
                    const auto a = v0.find(key), b = v1.find(key);
                    if (a == v0.end() || b == v1.end() || a->second != b->second)
                        dd.insert(key);
                }
                EXPECT_EQ(dd, dw) << "edit at " << at << "\nw0: " << w0 << "\nw1: " << w1
                                  << "\nd0: " << d0 << "\nd1: " << d1;
                for (const std::string& key : dd)
                    if (v1.count(key))
                        EXPECT_EQ(v1[key], vw1[key]) << key;
                ++edits;
            }
        }
    }
    std::printf("%d written types, %d untouched writes, %d single edits\n", types, untouched,
                edits);
    EXPECT_GT(types, 45);
    EXPECT_GT(untouched, types * Seeds() / 2);
    EXPECT_GT(edits, untouched);
}

// The camera replies of the codec fuzz seeds, read into one camera's
// module: every written type's untouched write carries what the reply
// carried, and what the module keeps for all of them stays small.
TEST(KeptElementProperty, SeedRepliesGoBackAsSentAndTheirKeepingIsSmall)
{
#ifdef VANTREL_SOURCE_DIR
    const std::string dir = VANTREL_SOURCE_DIR "/fuzz/corpus/fuzz_sdk_codecs";
#else
    const std::string dir = "fuzz/corpus/fuzz_sdk_codecs";
#endif
    std::vector<std::string> names;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> list(
            popen(("ls '" + dir + "'").c_str(), "r"), pclose);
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
        std::map<std::string, std::string> vs, vr;
        std::set<std::string> elements;
        ASSERT_TRUE(ValuesOf(sent, vs, &elements));
        ASSERT_TRUE(ValuesOf(reply.c_str(), vr));
        for (const auto& v : vs)
            if (!ProtocolValue(v.first)) {
                const auto r = vr.find(v.first);
                EXPECT_TRUE(r != vr.end() && r->second == v.second) << v.first << "\n" << sent;
            }
        ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_GT(kept.size(), 40u);
    const std::size_t bytes = camera.module.KeptFootprint();
    std::printf("kept for %zu written types of one camera: %zu bytes\n", kept.size(), bytes);
    EXPECT_LE(bytes, 64u * 1024u);
}

// The spans of a document that differs from one taken apart only in some
// values, taken from that one's, are the spans the reader finds in it; a
// document that differs elsewhere is refused (and then read whole).
namespace {

// Where the spans of a and b differ, or "" when they are the same (names
// and values compared where they stand in each text).
std::string SpansDiffer(const XmlSpans& a, const XmlSpans& b)
{
    if (a.Nodes().size() != b.Nodes().size())
        return "element count";
    const char* ta = a.Text().data();
    const char* tb = b.Text().data();
    for (std::size_t i = 0; i < a.Nodes().size(); ++i) {
        const XmlSpans::Node& x = a.Nodes()[i];
        const XmlSpans::Node& y = b.Nodes()[i];
        const std::string at = "element " + std::to_string(i) + ": ";
        if (x.name != y.name || x.name.data() - ta != y.name.data() - tb)
            return at + "name";
        if (x.parent != y.parent || x.children != y.children || x.selfClosing != y.selfClosing
            || x.secret != y.secret)
            return at + "shape";
        if (x.open != y.open || x.attrsEnd != y.attrsEnd || x.tagEnd != y.tagEnd
            || x.contentEnd != y.contentEnd || x.end != y.end)
            return at + "offsets";
        if (x.attrs.size() != y.attrs.size())
            return at + "attribute count";
        for (std::size_t k = 0; k < x.attrs.size(); ++k) {
            const XmlSpans::Attr& p = x.attrs[k];
            const XmlSpans::Attr& q = y.attrs[k];
            if (p.name != q.name || p.name.data() - ta != q.name.data() - tb || p.begin != q.begin
                || p.length != q.length || p.attrBegin != q.attrBegin || p.attrEnd != q.attrEnd)
                return at + "attribute " + std::string(p.name);
        }
    }
    return std::string();
}

// The values of a document that an edit may change: attribute values and
// element texts, as (begin, end) in its text.
std::vector<std::pair<std::size_t, std::size_t>> ValueSpans(const XmlSpans& d)
{
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const XmlSpans::Node& n : d.Nodes()) {
        for (const XmlSpans::Attr& a : n.attrs)
            spans.push_back({a.begin, a.begin + a.length});
        if (!n.selfClosing)
            spans.push_back({n.tagEnd, n.contentEnd});
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

}  // namespace

TEST(KeptSpans, AnEditedDocumentIsTakenApartAsTheReaderDoes)
{
    const std::string base =
        "<?xml version='1.0'?>\n<root>\n<motion ch='0' on=\"1\" sensitivity='3' empty=''>"
        "<block>00ff</block><hint></hint><note><!-- x --></note><c><![CDATA[a<b]]></c>\n"
        "<segment id='0' on='1' begin='08:00'/><segment id='1' on='0' label=\"a'b\"/>"
        "<deep><leaf k='v'>text &amp; more</leaf></deep></motion>\n</root>\n";
    XmlSpans before;
    ASSERT_TRUE(before.Parse(base));
    const auto spans = ValueSpans(before);
    const std::string pieces[] = {"", "7", "12345", "a b", "&lt;", "'", "\"", "<", ">", "x<y",
                                  "</leaf>", "<a/>", "-->", "]]>", "\n"};
    std::mt19937 random(20240611);
    int fast = 0, refused = 0;
    XmlSpans reused;   // one taken apart over and over, as a write does
    for (int round = 0; round < 4000; ++round) {
        // One to three values replaced, the last first so that the earlier
        // ones stand where they stood.
        std::string text = base;
        std::vector<std::size_t> picks;
        const int edits = 1 + int(random() % 3);
        for (int k = 0; k < edits; ++k)
            picks.push_back(random() % spans.size());
        std::sort(picks.begin(), picks.end());
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        for (auto it = picks.rbegin(); it != picks.rend(); ++it) {
            const auto span = spans[*it];
            std::string piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
            if (random() % 2)
                piece += pieces[random() % 3];
            text.replace(span.first, span.second - span.first, piece);
        }
        if (round % 50 == 0)   // now and then a change outside any value
            text.insert(random() % text.size(), pieces[1 + random() % 14]);
        XmlSpans edited, parsed;
        const bool parses = parsed.Parse(text);
        const bool again = reused.Edited(before, text);
        if (edited.Edited(before, text)) {
            ++fast;
            ASSERT_TRUE(parses) << text;
            ASSERT_EQ(SpansDiffer(edited, parsed), "") << text;
            ASSERT_EQ(&edited.Text(), &text);
            ASSERT_TRUE(again);
            ASSERT_EQ(SpansDiffer(reused, parsed), "") << text;
        } else {
            ++refused;
            EXPECT_TRUE(edited.Nodes().empty());
            EXPECT_FALSE(again);
            EXPECT_TRUE(reused.Nodes().empty());
        }
    }
    // Most edits are of plain values and are taken from the spans before.
    EXPECT_GT(fast, 1000);
    EXPECT_GT(refused, 100);

    // The same document is its own edit; one of plain values in every
    // place is one too.
    XmlSpans same;
    ASSERT_TRUE(same.Edited(before, base));
    std::string text = base;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const std::string_view old(base.data() + it->first, it->second - it->first);
        if (old.find('<') == std::string_view::npos)
            text.replace(it->first, it->second - it->first, "v" + std::to_string(it->first));
    }
    XmlSpans all, parsed;
    ASSERT_TRUE(parsed.Parse(text));
    ASSERT_TRUE(all.Edited(before, text)) << text;
    EXPECT_EQ(SpansDiffer(all, parsed), "");
}

// Writes in turn of one read, none taken: each sends the camera's
// elements with its own edits alone, whatever the write before it edited.
TEST(KeptElement, WritesInTurnOfOneReadEachEditOnlyTheirOwnValues)
{
    Camera camera;
    std::string week;
    for (int i = 0; i < 4; ++i)
        week += Segment(i, i + 1, "08", "00", " note='s" + std::to_string(i) + "'");
    std::vector<unsigned char> motion = RecordFor(ZVK_CFG_MOTION);
    ASSERT_EQ(camera.Read(ZVK_CFG_MOTION,
                          Reply("<motion ch='0' on='1' sensitivity='3' zone='grid'>" + week
                                + "<hint>kept</hint></motion>"),
                          motion),
              ZVK_OK);
    const std::string untouched = camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false);
    ASSERT_TRUE(Has(untouched, " sensitivity='3'")) << untouched;
    ASSERT_EQ(Count(untouched, "end_hour='23'"), 4) << untouched;

    auto replaced = [](std::string text, const std::string& within, const std::string& from,
                       const std::string& to) {
        const std::size_t at = text.find(from, text.find(within));
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string sensitive =
        replaced(untouched, "<motion", " sensitivity='3'", " sensitivity='5'");
    const std::string later = replaced(untouched, "<segment id='2'", "end_hour='23'", "end_hour='20'");
    const std::string both = replaced(sensitive, "<segment id='2'", "end_hour='23'", "end_hour='20'");
    ASSERT_NE(sensitive, untouched);
    ASSERT_NE(later, untouched);

    std::vector<unsigned char> s = motion;
    As<_ZVK_MOTION_CFG_S>(s).sensitivity = 5;
    std::vector<unsigned char> l = motion;
    As<_ZVK_MOTION_CFG_S>(l).segment[2].end_hour = 20;
    std::vector<unsigned char> b = s;
    As<_ZVK_MOTION_CFG_S>(b).segment[2].end_hour = 20;

    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, s, 0, 0, false), sensitive);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, l, 0, 0, false), later);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, s, 0, 0, false), sensitive);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, b, 0, 0, false), both);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, motion, 0, 0, false), untouched);
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, l, 0, 0, false), later);
    // Taken, the edit is what the camera holds: the next write of the same
    // record is untouched.
    EXPECT_EQ(camera.Save(ZVK_CFG_MOTION, s, 0, 0, true), sensitive);
    const std::string again = camera.Save(ZVK_CFG_MOTION, s, 0, 0, false);
    EXPECT_TRUE(Has(again, " sensitivity='5'")) << again;
    EXPECT_EQ(Count(again, "end_hour='23'"), 4) << again;
}
