// Motion detection, alarm input and alarm output codecs.
#include "test_params_util.h"

#include "sdk/params/paramdetect.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// Writes the record, parses the text into a zeroed record and compares the two byte for byte. A
// field that the document drops, and padding too, must therefore be zero in the record passed in.
// The same channel goes to both directions, because the codecs match an element by its ch.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0)
{
    Codec codec;
    const std::string doc = Write(codec, &record, channel);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

// A window from 08:00 to 18:30 on a single day. memset clears the padding as well as the fields
// not set here, since the round trip compares whole records.
_ZVK_SEGMENT_S Segment(unsigned day)
{
    _ZVK_SEGMENT_S s;
    std::memset(&s, 0, sizeof s);
    s.on = 1;
    s.begin_day = day;
    s.end_day = day;
    s.begin_hour = 8;
    s.end_hour = 18;
    s.end_minute = 30;
    return s;
}

_ZVK_MOTION_CFG_S MotionSample()
{
    auto r = Filled<_ZVK_MOTION_CFG_S>(0);
    r.on = 1;
    r.sensitivity = 5;
    r.threshold = 60;
    r.persistent = 10;
    // The product wraps at 256, so i = 36 gives 252 and i = 37 gives 3. The first 256 blocks hold
    // 256 different values, which exercises every pair of hex digits.
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        r.block[i] = uint8_t(i * 7);
    // Segments in use are packed from slot 0: a reply fills slots in order.
    for (int i = 0; i < 7; ++i)
        r.segment[i] = Segment(unsigned(i + 1));
    // The slots after the third hold -1, not 0, so the round trip also shows that negative actions
    // survive being written and read.
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        r.action[i] = i < 3 ? i : -1;
    return r;
}

std::string Grid(const std::string& digits)
{
    return Reply("<motion ch='0'><block>" + digits + "</block></motion>");
}

TEST(ParamMotion, GoldenWithZeroGrid)
{
    CParamMotion codec;
    auto r = Filled<_ZVK_MOTION_CFG_S>(0);
    r.on = 1;
    r.sensitivity = 2;
    r.threshold = 3;
    r.persistent = 4;
    r.action[0] = -1;
    // Only this segment is switched on, and only this one appears in the expected text. Actions
    // differ: all eight are written, even those that are zero.
    r.segment[0].on = 1;
    // The grid is written as two hex digits per block byte, so 792 digits stand for 396 bytes.
    std::string expected = std::string(kUtf8) +
                           "<motion ch='1' on='1' sensitivity='2' threshold='3' persistent='4'>\n"
                           "<block>" + std::string(792, '0') + "</block>\n"
                           "<action>-1</action>\n";
    for (int i = 1; i < 8; ++i)
        expected += "<action>0</action>\n";
    expected +=
        "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='0' begin_minute='0' "
        "begin_second='0' begin_millisec='0' end_hour='0' end_minute='0' end_second='0' "
        "end_millisec='0' type='0' ></segment>\n"
        "</motion>\n</root>\n";
    EXPECT_EQ(Write(codec, &r, 1), expected);
}

TEST(ParamMotion, RoundTrip)
{
    RoundTrip<CParamMotion>(MotionSample(), 0);
    RoundTrip<CParamMotion>(MotionSample(), 5);
}

TEST(ParamMotion, LongGridTakesItsFirst792Digits)
{
    CParamMotion codec;
    // The bytes behind the record catch a write past its end.
    struct
    {
        _ZVK_MOTION_CFG_S r;
        unsigned char after[16];
    } guard;
    std::memset(&guard, 0xEE, sizeof guard);
    std::string digits;
    // 500 pairs make 1000 digits, or 500 bytes, which is 104 more than the grid holds.
    for (int i = 0; i < 500; ++i)
        digits += "A5";
    EXPECT_EQ(Parse(codec, Grid(digits), &guard.r), 0u);
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        ASSERT_EQ(guard.r.block[i], 0xA5) << i;
    // The reply carries no segment, so the segments must keep the fill pattern. A change here
    // would mean that surplus digits had run on into them.
    const auto untouched = Filled<_ZVK_MOTION_CFG_S>(0xEE);
    EXPECT_EQ(std::memcmp(guard.r.segment, untouched.segment, sizeof guard.r.segment), 0);
    for (unsigned char b : guard.after)
        EXPECT_EQ(b, 0xEE);
}

// Ten digits set five bytes. The rest of the grid keeps its old content and is not zeroed, so a
// short reply is a partial update.
TEST(ParamMotion, ShortGridChangesLeadingBytesOnly)
{
    CParamMotion codec;
    auto r = Filled<_ZVK_MOTION_CFG_S>(0x11);
    EXPECT_EQ(Parse(codec, Grid("0102030405"), &r), 0u);
    const uint8_t lead[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(r.block, lead, 5), 0);
    for (int i = 5; i < ZVK_MOTION_BLOCK; ++i)
        ASSERT_EQ(r.block[i], 0x11) << i;
}

// A missing ch is not read as channel 0. The element is skipped, the record stays as it was, and
// the parse still reports 0.
TEST(ParamMotion, ElementWithoutChannelIgnoredEvenOnZero)
{
    CParamMotion codec;
    auto r = Filled<_ZVK_MOTION_CFG_S>(0x22);
    EXPECT_EQ(Parse(codec, Reply("<motion on='1'><block>00</block></motion>"), &r, 0), 0u);
    EXPECT_TRUE(SameBytes(r, Filled<_ZVK_MOTION_CFG_S>(0x22)));
}

// Ten actions are sent for eight slots, followed by an empty one, then thirty segments. Entries
// fill slots in document order, and those that come after the last slot are dropped without an
// error.
TEST(ParamMotion, ActionsAndSegmentsBeyondRoomIgnored)
{
    CParamMotion codec;
    std::string body = "<motion ch='0'>";
    for (int i = 0; i < 10; ++i)
        body += "<action>" + std::to_string(i) + "</action>";
    body += "<action></action>";
    // The remainder keeps the hour within 0 to 23, so segment 25 carries hour 1. The check below
    // uses the same formula.
    for (int i = 0; i < 30; ++i)
        body += "<segment on='1' begin_hour='" + std::to_string(i % 24) + "'/>";
    body += "</motion>";
    struct
    {
        _ZVK_MOTION_CFG_S r;
        unsigned char after[64];
    } guard;
    std::memset(&guard, 0x33, sizeof guard);
    EXPECT_EQ(Parse(codec, Reply(body), &guard.r), 0u);
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        EXPECT_EQ(guard.r.action[i], i);
    for (int i = 0; i < ZVK_MAX_SEGMENT; ++i)
        EXPECT_EQ(guard.r.segment[i].begin_hour, unsigned(i % 24));
    for (unsigned char b : guard.after)
        EXPECT_EQ(b, 0x33);
}

// These three codecs answer 0 for a null record in both directions and append nothing to the text.
// The image codecs report an error code in the same case.
TEST(ParamMotion, NullRecordReportsZero)
{
    CParamMotion motion;
    CParamIO io;
    CParamDoAlarm out;
    CBaseParam* codecs[] = {&motion, &io, &out};
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("<motion ch='0'/>").c_str()));
    for (CBaseParam* c : codecs) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
        std::string text = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, text, 0, 0), 0u);
        EXPECT_EQ(text, "kept");
    }
}

TEST(ParamIO, ReadsMatchingChannelAndRoundTrips)
{
    CParamIO codec;
    auto r = Filled<_ZVK_DI_CFG_S>(0);
    // The element for channel 0 comes last and has on='0'. If the channel were not compared, it
    // would overwrite the values just read and r.on would end as 0.
    EXPECT_EQ(Parse(codec,
                    Reply("<di ch='1' on='1' type='2' persistent='30'><action>4</action>"
                          "<segment on='1' begin_day='3'/></di><di ch='0' on='0'/>"),
                    &r, 1),
              0u);
    EXPECT_EQ(r.on, 1);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.persistent, 30u);
    EXPECT_EQ(r.action[0], 4);
    // Only one action was sent, so the second slot keeps its zero.
    EXPECT_EQ(r.action[1], 0);
    EXPECT_EQ(r.segment[0].begin_day, 3u);

    auto s = Filled<_ZVK_DI_CFG_S>(0);
    s.type = 1;
    s.on = 1;
    s.persistent = 5;
    s.segment[0] = Segment(1);
    s.segment[1] = Segment(7);
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        s.action[i] = 7 - i;
    RoundTrip<CParamIO>(s, 3);
    const std::string doc = Write(codec, &s, 3);
    // rfind with position 0 can match only at the start, so this checks how the document begins
    // and leaves the remaining actions and the segments to the round trip.
    EXPECT_EQ(doc.rfind(std::string(kUtf8) + "<di ch='3' type='1' on='1' persistent='5'>\n"
                                             "<action>7</action>\n",
                        0),
              0u);
}

TEST(ParamDoAlarm, GoldenAndRead)
{
    CParamDoAlarm codec;
    _ZVK_DO_ALARM_CFG_S r = {1};
    EXPECT_EQ(Write(codec, &r, 2),
              std::string(kUtf8) + "<docfg ch='2' type='1'>\n</docfg>\n</root>\n");
    _ZVK_DO_ALARM_CFG_S back = {9};
    // The value 0x101 shows that hex is accepted. It is 257, and what ends up in type is 1, its
    // low byte. The second element has no ch and is ignored, or type would be 3.
    EXPECT_EQ(Parse(codec, Reply("<docfg ch='2' type='0x101'/><docfg type='3'/>"), &back, 2), 0u);
    EXPECT_EQ(back.type, 1);
}

}  // namespace
