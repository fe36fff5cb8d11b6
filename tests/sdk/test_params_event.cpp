/*
 * Checks that the codecs for alarm actions, schedules, voice files, motion detection and alarm
 * inputs and outputs turn fixed-size records into XML and back. The tests follow three patterns:
 * exact comparison of written text, a write followed by a read into a prefilled record, and a read
 * of hand-made replies with missing, excess or out-of-range parts. The prefill matters, because an
 * untouched byte keeps its pattern and so shows what the codec left alone. Action and scheme reads
 * fill an array indexed by the ch attribute, while motion, input and output reads fill one record
 * from the element whose ch matches the requested channel.
 */
#include "test_params_util.h"
#include "sdk/params/params_event.h"

#include <cstring>

// Alarm action, schedule and voice file codecs.
namespace action_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// The trailing bytes are a guard. A read that runs past the last action changes them, which a test
// sees by comparing them with its fill pattern.
struct Actions
{
    _ZVK_ACTION_S a[ZVK_MAX_ACTION];
    unsigned char after[32];
};

// Builds an action whose common fields are all non-zero and mostly distinct, so a swapped or
// dropped attribute shows up in a byte comparison. Only the parameter block belonging to the given
// type is set, since a block of another type is not written and would be lost in a round trip.
_ZVK_ACTION_S ActionOfType(uint8_t type)
{
    auto a = Filled<_ZVK_ACTION_S>(0);
    a.valid = 1;
    std::memcpy(a.action_name, "Siren", 5);
    a.action_type = type;
    a.dev_chn = 1;
    a.prepare_second = 5;
    a.action_millisec = 3000;
    a.save_type = 0x11;
    a.ftp_id = 2;
    a.smtp_id = 3;
    a.act_mode = 4;
    switch (type) {
    case 1:
        a.param.snap.num = 3;
        a.param.snap.interval = 500;
        a.param.snap.snap_streamid = 1;
        break;
    case 2:
        a.param.record.streamid = 2;
        a.param.record.audio = 1;
        a.param.record.timelapse = 1;
        a.param.record.prerectime = 10;
        a.param.record.timelapse_playfr = 25;
        break;
    case 3:
        a.param.ptz.cmd = 300;
        a.param.ptz.param1 = 7;
        a.param.ptz.param2 = 8;
        break;
    case 4:
        a.param.alarm_do.status = 1;
        break;
    case 6:
        a.param.light.status = 2;
        a.param.light.light_frequency = 5;
        break;
    case 7:
        a.param.voice.num = 2;
        a.param.voice.fileid = 9;
        a.param.voice.interval = 15;
        break;
    // Types 5 and 9 end here with a zeroed parameter block, so their round trip covers the common
    // attributes alone.
    default:
        break;
    }
    return a;
}

class ParamActionTypes : public ::testing::TestWithParam<int>
{
};

// The write takes a single record and puts the channel in ch; the read takes the whole array and
// picks the slot from that ch. With ch 3 the action must come back in back.a[3] while the other
// slots stay zero.
TEST_P(ParamActionTypes, RoundTripIntoItsIndex)
{
    const auto action = ActionOfType(uint8_t(GetParam()));
    for (unsigned long ch : {0ul, 3ul, 7ul}) {
        CParamAction codec;
        const std::string doc = Write(codec, &action, ch);
        Actions back;
        std::memset(&back, 0, sizeof back);
        ASSERT_EQ(Parse(codec, doc, back.a), 0u) << doc;
        EXPECT_TRUE(SameBytes(back.a[ch], action)) << doc;
        for (unsigned long k = 0; k < ZVK_MAX_ACTION; ++k)
            if (k != ch)
                EXPECT_TRUE(SameBytes(back.a[k], Filled<_ZVK_ACTION_S>(0))) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ParamActionTypes, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 9));

TEST(ParamAction, GoldenOutputAction)
{
    CParamAction codec;
    auto a = Filled<_ZVK_ACTION_S>(0);
    a.valid = 1;
    std::memcpy(a.action_name, "Out", 3);
    a.action_type = 4;
    a.param.alarm_do.status = 1;
    EXPECT_EQ(Write(codec, &a, 2),
              std::string(kUtf8) +
                  "<action ch='2' valid='1' action_name='Out' action_type='4' dev_chn='0' "
                  "prepare_second='0' action_millisec='0' save_type='0' ftp_id='0' smtp_id='0' "
                  "act_mode='0'>\n<do status='1'/>\n</action>\n</root>\n");
    // The status is still 1 from above, so the missing do element can only come from the changed
    // type.
    a.action_type = 5;
    EXPECT_EQ(Write(codec, &a, 2).find("<do"), std::string::npos);
}

// The name field has room for 16 bytes and no terminator is required when it is full. The writer
// has to stop by count, and a read must fill all 16 bytes again after undoing the escapes.
TEST(ParamAction, FullNameIsCountedAndEscaped)
{
    CParamAction codec;
    auto a = Filled<_ZVK_ACTION_S>(0);
    a.action_type = 5;
    std::memcpy(a.action_name, "0123456789ab'&<d", 16);  // no terminator
    // If the writer ran on to the next zero byte, the letter z (0x7A) would follow the d and the
    // search below would fail.
    a.dev_chn = 0x7A;  // the byte after the name
    const std::string doc = Write(codec, &a, 0);
    EXPECT_NE(doc.find("action_name='0123456789ab&apos;&amp;&lt;d' action_type"),
              std::string::npos)
        << doc;
    Actions back;
    std::memset(&back, 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, back.a), 0u) << doc;
    EXPECT_EQ(std::memcmp(back.a[0].action_name, "0123456789ab'&<d", 16), 0);
}

// A name whose last byte starts a character that is not there (bytes the
// record holds, not UTF-8) would take the closing quote into it: the write
// leaves that byte out, and the document stays one a reader takes.
TEST(ParamAction, ANameEndingInACutCharacterKeepsItsQuote)
{
    CParamAction codec;
    auto a = Filled<_ZVK_ACTION_S>(0);
    a.action_type = 5;
    // Five bytes are copied: a, b, the quote, 0xF2 and the terminator. In UTF-8, 0xF2 opens a
    // four-byte character, and none of its three continuation bytes is present.
    std::memcpy(a.action_name, "ab'\xF2", 5);
    const std::string doc = Write(codec, &a, 0);
    EXPECT_NE(doc.find("action_name='ab&apos;' action_type"), std::string::npos) << doc;
    TARVIK::CHXml xml;
    EXPECT_TRUE(xml.LoadFromText(doc.c_str(), true)) << doc;
}

// Elements whose ch is out of range, absent, empty or negative must change nothing. The empty and
// absent forms matter most: taken as 0 they would set valid to 1 in slot 0, which is expected to
// keep its 0x44.
TEST(ParamAction, ReadsIndexedElementsOnly)
{
    CParamAction codec;
    Actions r;
    std::memset(&r, 0x44, sizeof r);
    const std::string reply = Reply(
        "<action ch='9' valid='1'/><action valid='1'/><action ch='' valid='1'/>"
        "<action ch='-1' valid='1'/>"
        "<action ch='7' valid='1' action_type='2'><snap num='5'/><record streamid='3'/></action>"
        "<action ch='0' action_name='A very long alarm name'/>"
        "<action ch='1' valid='0'/>");
    EXPECT_EQ(Parse(codec, reply, r.a), 0u);
    EXPECT_EQ(r.a[7].valid, 1);
    EXPECT_EQ(r.a[7].param.record.streamid, 3u);
    EXPECT_NE(r.a[7].param.snap.num, 5);  // snap child of a recording action is ignored
    EXPECT_EQ(std::memcmp(r.a[0].action_name, "A very long alar", 16), 0);
    // An absent valid attribute leaves the old value, whereas an absent name clears the name, as
    // slot 1 shows below. A caller that reuses a record has to allow for both behaviours.
    EXPECT_EQ(r.a[0].valid, 0x44);
    // Name missing: emptied.
    EXPECT_EQ(r.a[1].action_name[0], 0);
    EXPECT_EQ(r.a[1].valid, 0);
    for (int k = 2; k < 7; ++k)
        EXPECT_TRUE(SameBytes(r.a[k], Filled<_ZVK_ACTION_S>(0x44))) << k;
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0x44);
}

TEST(ParamAction, NameCutOnCharacterBoundary)
{
    CParamAction codec;
    Actions r;
    std::memset(&r, 0, sizeof r);
    // 15 ASCII bytes and a two-byte character: 17 bytes, the character is dropped.
    EXPECT_EQ(Parse(codec, Reply("<action ch='0' action_name='abcdefghijklmno\xC3\xA9'/>"), r.a),
              0u);
    // All 16 bytes are compared, so the last one must be zero and not a stray 0xC3 left from the
    // cut character.
    EXPECT_EQ(std::memcmp(r.a[0].action_name, "abcdefghijklmno\0", 16), 0);
}

// A null record is an error when parsing but not when writing, where the codec reports 0 and
// leaves the output string as it was.
TEST(ParamAction, SlotResults)
{
    CParamAction codec;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

struct Schemes
{
    _ZVK_SCHEME_CFG_S s[ZVK_MAX_SCHEME];
    unsigned char after[32];
};

// A zeroed array still gives eight scheme elements with eight actions each. Segments behave
// differently: none is on, so no segment element appears.
TEST(ParamScheme, WritesAllEightEvenWhenOff)
{
    CParamScheme codec;
    Schemes r;
    std::memset(&r, 0, sizeof r);
    const std::string doc = Write(codec, r.s);
    std::string expected = kUtf8;
    for (int i = 0; i < ZVK_MAX_SCHEME; ++i) {
        expected += "<scheme ch='" + std::to_string(i) + "' on='0' name='' type='0'>\n";
        for (int k = 0; k < 8; ++k)
            expected += "<action>0</action>\n";
        expected += "</scheme>\n";
    }
    expected += "</root>\n";
    EXPECT_EQ(doc, expected);
}

// Scheme i switches on its first i + 1 segments, so the eight schemes cover one to eight segments
// in use. They are packed from slot 0 because a read refills slots in the order the elements
// arrive. The 16-character name fills its field without a terminator and holds an ampersand that
// must be escaped.
TEST(ParamScheme, RoundTripWithFullNames)
{
    CParamScheme codec;
    Schemes r;
    std::memset(&r, 0, sizeof r);
    for (int i = 0; i < ZVK_MAX_SCHEME; ++i) {
        _ZVK_SCHEME_CFG_S& s = r.s[i];
        s.on = uint8_t(i % 2);
        s.type = uint8_t(i);
        std::memcpy(s.name, "Night & weekend!", 16);
        // Gives negative numbers too: scheme 7 starts with action[0] = -7 and ends with action[7]
        // = 0.
        for (int k = 0; k < 8; ++k)
            s.action[k] = k - i;
        for (int k = 0; k <= i; ++k) {
            s.segment[k].on = 1;
            // Days run from 1 to 7 and then wrap, so k = 7 gives day 1 again.
            s.segment[k].begin_day = unsigned(k % 7 + 1);
            s.segment[k].end_hour = 23;
        }
    }
    const std::string doc = Write(codec, r.s);
    Schemes back;
    std::memset(&back, 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, back.s), 0u);
    EXPECT_EQ(std::memcmp(back.s, r.s, sizeof r.s), 0) << doc;
}

// Index 8 is one past the last scheme, and the second element has no index at all, so only scheme
// 2 may change.
TEST(ParamScheme, ReadSkipsBadIndexesAndKeepsMissingName)
{
    CParamScheme codec;
    Schemes r;
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(Parse(codec,
                    Reply("<scheme ch='8' on='1'/><scheme on='1'/>"
                          "<scheme ch='2' on='1'><action>3</action><action></action></scheme>"),
                    r.s),
              0u);
    EXPECT_EQ(r.s[2].on, 1);
    EXPECT_EQ(r.s[2].action[0], 3);
    // An empty action element is not read as 0. The slot keeps its fill, which is 0x55 in each of
    // the four bytes.
    EXPECT_EQ(r.s[2].action[1], 0x55555555);
    EXPECT_EQ(r.s[2].name[0], 0x55);  // name missing: kept
    for (int k : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_TRUE(SameBytes(r.s[k], Filled<_ZVK_SCHEME_CFG_S>(0x55))) << k;
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0x55);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    // A null target reports 0 here, unlike the action codec, which returns an error for the same
    // call.
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
}

// Entries are placed by their position in the reply. An unnamed one still uses up its slot but
// stays unused, which is why the long name is found in file[2] and not in file[1].
TEST(ParamVoiceFile, FillsNamedEntriesOnly)
{
    CParamVoiceFile codec;
    struct
    {
        _ZVK_VOICEFILE_CFG_S r;
        unsigned char after[16];
    } g;
    std::memset(&g, 0, sizeof g);
    std::string body = "<file name='alarm'/><file/><file name='" + std::string(80, 'v') + "'/>";
    // Three elements come first, so extra0 lands in slot 3 and extra8 in slot 11. The entries
    // extra9 to extra11 follow as surplus, and the guard bytes show that they do not spill past
    // the record.
    for (int i = 0; i < 12; ++i)
        body += "<file name='extra" + std::to_string(i) + "'/>";
    EXPECT_EQ(Parse(codec, Reply(body), &g.r), 0u);
    EXPECT_STREQ(g.r.file[0].name, "alarm");
    EXPECT_EQ(g.r.file[0].used, 1);
    EXPECT_EQ(g.r.file[1].used, 0);
    EXPECT_EQ(g.r.file[1].name[0], 0);
    // The 80-character name is cut to 63, which leaves room for the terminator.
    EXPECT_EQ(std::string(g.r.file[2].name), std::string(63, 'v'));
    EXPECT_STREQ(g.r.file[11].name, "extra8");
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0);
    std::string out = "kept";
    // The codec writes nothing even for a filled record, yet still reports 0.
    EXPECT_EQ(codec.OnXmlSearial(&g.r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

}  // namespace

namespace {

// One element per action: the first that names its number (a later one is
// another element's); its parameter block only from an element that names
// the block's type.
TEST(ParamAction, BlockReadOnlyFromElementNamingItsType)
{
    CParamAction codec;
    // The first element for ch 3 names no type, so its record block is skipped and audio stays 0.
    // The second element for ch 3 is ignored as a whole, which leaves action_type and streamid at
    // 0. Action 4 is the counterpart: one element with both type and block, so its streamid is
    // read.
    const std::string reply = Reply(
        "<action ch='3' valid='1'><record audio='1'/></action>"
        "<action ch='3' action_type='2'><record streamid='4'/></action>"
        "<action ch='4' action_type='2'><record streamid='5'/></action>");
    Actions once;
    std::memset(&once, 0, sizeof once);
    EXPECT_EQ(Parse(codec, reply, once.a), 0u);
    EXPECT_EQ(once.a[3].valid, 1);
    EXPECT_EQ(once.a[3].action_type, 0);
    EXPECT_EQ(once.a[3].param.record.streamid, 0u);
    EXPECT_EQ(once.a[3].param.record.audio, 0);
    EXPECT_EQ(once.a[4].action_type, 2);
    EXPECT_EQ(once.a[4].param.record.streamid, 5u);
    // A second reading of the same reply gives the same actions.
    Actions twice;
    // The second read starts from the result of the first instead of from zeroes, so it would
    // reveal a codec that lets values already in the record decide what is read.
    std::memcpy(&twice, &once, sizeof once);
    EXPECT_EQ(Parse(codec, reply, twice.a), 0u);
    EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
}

}  // namespace

}  // namespace action_codecs

// Motion detection, alarm input and alarm output codecs.
namespace detect_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Writes a record and reads it back on the same channel; the two must agree, because the read
// skips elements with another ch and would leave back at zero. It suits only records whose set
// fields are all carried by the XML, since a field that is not written comes back as 0 and fails
// the comparison.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0)
{
    Codec codec;
    const std::string doc = Write(codec, &record, channel);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

// Gives an enabled segment that runs from 08:00 to 18:30 within one day; the fields not set here
// are zero.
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
    // The product is cut to one byte, so values wrap: block 37 gets 259 - 256 = 3. The grid thus
    // holds varied bytes with both hex digits in use.
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        r.block[i] = uint8_t(i * 7);
    // Segments in use are packed from slot 0: a reply fills slots in order.
    for (int i = 0; i < 7; ++i)
        r.segment[i] = Segment(unsigned(i + 1));
    // The first three slots hold 0, 1 and 2 and the others -1, so the round trip also carries
    // negative numbers.
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        r.action[i] = i < 3 ? i : -1;
    return r;
}

// The reply holds a grid and nothing else, so whatever else changes in the record is a fault of
// the read.
std::string Grid(const std::string& digits)
{
    return Reply("<motion ch='0'><block>" + digits + "</block></motion>");
}

// Pins the exact text, including the space before the closing bracket of the segment tag. The grid
// takes two hex digits per byte, so 792 digits stand for 396 blocks. All eight actions are written
// whatever their value, but only the segment that is on.
TEST(ParamMotion, GoldenWithZeroGrid)
{
    CParamMotion codec;
    auto r = Filled<_ZVK_MOTION_CFG_S>(0);
    r.on = 1;
    r.sensitivity = 2;
    r.threshold = 3;
    r.persistent = 4;
    r.action[0] = -1;
    r.segment[0].on = 1;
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
    struct
    {
        _ZVK_MOTION_CFG_S r;
        unsigned char after[16];
    } guard;
    std::memset(&guard, 0xEE, sizeof guard);
    // Makes 1000 digits, 208 more than the grid holds. The two digits of each pair differ, so a
    // read that swapped them would give 0x5A.
    std::string digits;
    for (int i = 0; i < 500; ++i)
        digits += "A5";
    EXPECT_EQ(Parse(codec, Grid(digits), &guard.r), 0u);
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        ASSERT_EQ(guard.r.block[i], 0xA5) << i;
    const auto untouched = Filled<_ZVK_MOTION_CFG_S>(0xEE);
    EXPECT_EQ(std::memcmp(guard.r.segment, untouched.segment, sizeof guard.r.segment), 0);
    for (unsigned char b : guard.after)
        EXPECT_EQ(b, 0xEE);
}

// Ten digits give five bytes. The rest of the grid keeps its old content and is not cleared, so a
// short reply on a reused record leaves a mix of both.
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

// Channel 0 is the case at risk here, because a missing ch read as 0 would match it.
TEST(ParamMotion, ElementWithoutChannelIgnoredEvenOnZero)
{
    CParamMotion codec;
    auto r = Filled<_ZVK_MOTION_CFG_S>(0x22);
    EXPECT_EQ(Parse(codec, Reply("<motion on='1'><block>00</block></motion>"), &r, 0), 0u);
    EXPECT_TRUE(SameBytes(r, Filled<_ZVK_MOTION_CFG_S>(0x22)));
}

// Ten actions compete for eight slots, and the segments are also more than the record takes. The
// first ones win, and the segments carry no id, so their order alone decides the slot.
TEST(ParamMotion, ActionsAndSegmentsBeyondRoomIgnored)
{
    CParamMotion codec;
    std::string body = "<motion ch='0'>";
    for (int i = 0; i < 10; ++i)
        body += "<action>" + std::to_string(i) + "</action>";
    body += "<action></action>";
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

// The reply does hold a motion element for channel 0, so the motion codec gets past the search for
// its element only if it fails to check the record first.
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
    // The element for channel 0 comes last and has on='0', so a read that ignored ch would turn
    // the input off again.
    EXPECT_EQ(Parse(codec,
                    Reply("<di ch='1' on='1' type='2' persistent='30'><action>4</action>"
                          "<segment on='1' begin_day='3'/></di><di ch='0' on='0'/>"),
                    &r, 1),
              0u);
    EXPECT_EQ(r.on, 1);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.persistent, 30u);
    EXPECT_EQ(r.action[0], 4);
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
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the later actions and segments to the round trip.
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
    // The type is accepted in hex and reduced to its low byte: 0x101 is 257, and 257 - 256 = 1.
    // The second element has no ch, so its 3 must not replace that value.
    EXPECT_EQ(Parse(codec, Reply("<docfg ch='2' type='0x101'/><docfg type='3'/>"), &back, 2), 0u);
    EXPECT_EQ(back.type, 1);
}

}  // namespace

}  // namespace detect_codecs
