// Alarm action, schedule and voice file codecs.
#include "test_params_util.h"

#include "sdk/params/paramaction.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// The bytes behind the array hold the test's fill pattern, so a write beyond the last action
// becomes visible.
struct Actions
{
    _ZVK_ACTION_S a[ZVK_MAX_ACTION];
    unsigned char after[32];
};

// Sets the common fields and the one parameter block that goes with the type. Filling further
// blocks would break the round trip, as the codec writes only the block its type selects.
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
    // Reached by types 5 and 9, which set no parameter block here.
    default:
        break;
    }
    return a;
}

class ParamActionTypes : public ::testing::TestWithParam<int>
{
};

// Writing takes one action and a channel, reading takes the start of the whole array. The ch
// attribute is the only link between them, so the test checks both that the right slot is filled
// and that its neighbours stay zero.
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
    // Only the type changes and the status remains 1, which ties the presence of the do element to
    // the type and not to its content.
    a.action_type = 5;
    EXPECT_EQ(Write(codec, &a, 2).find("<do"), std::string::npos);
}

// Sixteen characters fill the name completely, so its length comes from the field size and not
// from a terminator. Three of them need escaping, which makes the XML text longer than the field;
// the limit therefore has to apply to the raw bytes.
TEST(ParamAction, FullNameIsCountedAndEscaped)
{
    CParamAction codec;
    auto a = Filled<_ZVK_ACTION_S>(0);
    a.action_type = 5;
    std::memcpy(a.action_name, "0123456789ab'&<d", 16);  // no terminator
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

// The first four elements have an unusable ch and must leave every slot alone. The last three
// address slots 7, 0 and 1, and together they show how a read treats a full element, a name that
// is too long and a missing name.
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
    // Stays at its fill because the element for slot 0 carries no valid attribute. It would be 1
    // if an empty or missing ch were taken as 0.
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
    // The comparison spans the whole field, so half of the two-byte character left in the last
    // byte would fail it.
    EXPECT_EQ(std::memcmp(r.a[0].action_name, "abcdefghijklmno\0", 16), 0);
}

// Parsing into a null array must return an error, while writing from a null record returns 0 and
// adds nothing to the output.
TEST(ParamAction, SlotResults)
{
    CParamAction codec;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

struct Schemes
{
    _ZVK_SCHEME_CFG_S s[ZVK_MAX_SCHEME];
    unsigned char after[32];
};

// Every scheme is written with its eight actions even when it is off and empty, but segments that
// are off leave no element behind.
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
        // Scheme i counts up from -i, so scheme 3 holds -3 to 4 and signs are tested along with
        // order.
        for (int k = 0; k < 8; ++k)
            s.action[k] = k - i;
        // Segments in use start at slot 0 without gaps, and scheme 7 fills eight of them. The day
        // follows k % 7 + 1, so slots 0 and 7 both get day 1.
        for (int k = 0; k <= i; ++k) {
            s.segment[k].on = 1;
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

// Valid indexes end at 7, so ch='8' tests the first value beyond them. Scheme 2 is the only one
// that may change.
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
    // Empty text leaves the number as it was; reading it as 0 would replace the four 0x55 bytes.
    EXPECT_EQ(r.s[2].action[1], 0x55555555);
    EXPECT_EQ(r.s[2].name[0], 0x55);  // name missing: kept
    for (int k : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_TRUE(SameBytes(r.s[k], Filled<_ZVK_SCHEME_CFG_S>(0x55))) << k;
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0x55);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    // For this codec a null target is not an error, in contrast to the action codec.
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
}

// Slots follow the order of the file elements, named or not. The unnamed second one leaves file[1]
// empty, and the long name still goes to file[2], cut to 63 characters plus a terminator.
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
    // These follow three earlier entries, so number i belongs in slot i + 3 and extra8 ends up in
    // file[11]. The remaining ones must be dropped without touching the guard bytes.
    for (int i = 0; i < 12; ++i)
        body += "<file name='extra" + std::to_string(i) + "'/>";
    EXPECT_EQ(Parse(codec, Reply(body), &g.r), 0u);
    EXPECT_STREQ(g.r.file[0].name, "alarm");
    EXPECT_EQ(g.r.file[0].used, 1);
    EXPECT_EQ(g.r.file[1].used, 0);
    EXPECT_EQ(g.r.file[1].name[0], 0);
    EXPECT_EQ(std::string(g.r.file[2].name), std::string(63, 'v'));
    EXPECT_STREQ(g.r.file[11].name, "extra8");
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0);
    std::string out = "kept";
    // Voice files are read but not written: the call succeeds and the string keeps its content.
    EXPECT_EQ(codec.OnXmlSearial(&g.r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

}  // namespace

namespace {

TEST(ParamAction, BlockReadOnlyFromElementNamingItsType)
{
    CParamAction codec;
    const std::string reply = Reply(
        "<action ch='3' valid='1'><record audio='1'/></action>"
        "<action ch='3' action_type='2'><record streamid='4'/></action>");
    Actions once;
    std::memset(&once, 0, sizeof once);
    EXPECT_EQ(Parse(codec, reply, once.a), 0u);
    EXPECT_EQ(once.a[3].action_type, 2);
    EXPECT_EQ(once.a[3].param.record.streamid, 4u);
    // The audio attribute sits in an element that names no type, so its block must not be read,
    // even though another element for the same action does name type 2.
    EXPECT_EQ(once.a[3].param.record.audio, 0);
    // A second reading of the same reply gives the same actions.
    Actions twice;
    // The copy already has action_type 2. If the codec fell back on that stored type for the
    // element without one, this pass would read audio='1' and the two results would differ.
    std::memcpy(&twice, &once, sizeof once);
    EXPECT_EQ(Parse(codec, reply, twice.a), 0u);
    EXPECT_EQ(std::memcmp(&once, &twice, sizeof once), 0);
}

}  // namespace
