// Codec framework: password fields, text fields, time segments, size limits.
#include "test_params_util.h"

#include "sdk/params/baseparam.h"
#include "sdk/params/paramio.h"
#include "sdk/params/paramsegment.h"
#include "sdk/params/paramsettings.h"
#include "sdk/zvknet.h"

#include <cstring>

using namespace NETSDK;
using paramtest::Reply;

namespace {

// Both base bodies answer with an error, and the writing one must do so without touching its
// output. The string starts as "kept" so that a body that cleared it or appended to it before
// refusing would show up.
TEST(ParamBase, BaseBodiesRefuse)
{
    CBaseParam base;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    char record[8] = {};
    EXPECT_EQ(base.OnXmlParse(xml, record, 0, 0, 0), ZVK_ERR_GENERAL);
    std::string out = "kept";
    EXPECT_EQ(base.OnXmlSearial(record, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

// One known answer: the plain text and its cipher text in hexadecimal, two lowercase digits per
// plain byte.
struct Rc4Vector
{
    const char* plain;
    const char* hex;
};

class ParamRc4 : public ::testing::TestWithParam<Rc4Vector>
{
};

// The encoder is given the width of the whole field but stops at the first zero byte: "admin" in a
// 64-byte field gives 10 digits, not 128.
TEST_P(ParamRc4, EncodesLowercaseHexAndDecodesBack)
{
    const Rc4Vector& v = GetParam();
    char field[64] = {};
    std::strncpy(field, v.plain, sizeof field - 1);
    const std::string hex = CBaseParam::RC4Encode(field, sizeof field);
    EXPECT_EQ(hex, v.hex);
    EXPECT_EQ(hex.size(), 2 * std::strlen(v.plain));

    char back[64];
    // With the buffer full of 'x', the string comparison below passes only if the decoder writes
    // the terminating zero itself.
    std::memset(back, 'x', sizeof back);
    // The result counts the decoded text bytes without the terminating zero.
    EXPECT_EQ(CBaseParam::DecodePassword(hex, back, sizeof back), int(std::strlen(v.plain)));
    EXPECT_STREQ(back, v.plain);
}

// These vectors hold under the built-in key. The key is shared by the whole process, so a test
// that changes it has to restore it before it ends.
INSTANTIATE_TEST_SUITE_P(KnownVectors, ParamRc4,
                         ::testing::Values(Rc4Vector{"admin", "382fb0e2ce"},
                                           Rc4Vector{"12345678", "6879eebf95ba931f"},
                                           Rc4Vector{"", ""}));

TEST(ParamRc4Bounds, FullFieldWithoutZeroIsReadToItsWidthOnly)
{
    // The second array directly follows the first, so an encoder that looked for a zero past the
    // 16 bytes would take in 'b' bytes and give more than 32 digits.
    struct
    {
        char pwd[16];
        char after[16];
    } rec;
    std::memset(rec.pwd, 'a', sizeof rec.pwd);
    std::memset(rec.after, 'b', sizeof rec.after);
    const std::string hex = CBaseParam::RC4Encode(rec.pwd, sizeof rec.pwd);
    EXPECT_EQ(hex.size(), 32u);

    char back[64] = {};
    CBaseParam::DecodePassword(hex, back, sizeof back);
    EXPECT_EQ(std::string(back), std::string(16, 'a'));
}

TEST(ParamRc4Bounds, LongPasswordSurvivesAWideField)
{
    // 40 characters: more than the 16-byte fields of old could hold.
    const std::string pwd = "correct-horse-battery-staple-0123456789!";
    char field[64] = {};
    // The copy brings no terminator; the 24 zero bytes left over from the initializer end the
    // password.
    std::memcpy(field, pwd.data(), pwd.size());
    char back[64] = {};
    CBaseParam::DecodePassword(CBaseParam::RC4Encode(field, sizeof field), back, sizeof back);
    EXPECT_EQ(std::string(back), pwd);
}

TEST(ParamRc4Bounds, DecodingIsBoundedByTheDestination)
{
    // 600 hexadecimal digits from a camera: more than the work area holds.
    char plain[300];
    // The array holds no zero byte, so the encoder stops at its own limit: 300 bytes go in, and
    // the result has two digits for each of the kMaxPasswordBytes it takes.
    std::memset(plain, 'p', sizeof plain);
    const std::string hex = CBaseParam::RC4Encode(plain, sizeof plain);
    EXPECT_EQ(hex.size(), 2 * CBaseParam::kMaxPasswordBytes);
    const std::string longer = hex + std::string(100, 'f');

    // The guard bytes sit right behind the destination, so a write past the field changes a 'G'.
    struct
    {
        char field[16];
        char guard[16];
    } out;
    std::memset(out.guard, 'G', sizeof out.guard);
    // A 16-byte field takes 15 characters and the zero. The result is the number stored, not the
    // number the input could have given.
    EXPECT_EQ(CBaseParam::DecodePassword(longer, out.field, sizeof out.field), 15);
    EXPECT_EQ(std::string(out.field), std::string(15, 'p'));
    // The guard has no terminator, so it is compared by its explicit length.
    EXPECT_EQ(std::string(out.guard, sizeof out.guard), std::string(16, 'G'));
}

// What the bad digits decode to is left open. The test asks that a zero lies within the 8 bytes,
// whatever the input, which is why the field is searched rather than compared.
TEST(ParamRc4Bounds, GarbageHexNeverOverflows)
{
    char field[8];
    CBaseParam::DecodePassword("zz!!\xff\xfe" + std::string(1000, 'Q'), field, sizeof field);
    EXPECT_NE(std::memchr(field, 0, sizeof field), nullptr);
    // Empty input still has to write the zero; otherwise the result of the call before would stay
    // in the field.
    CBaseParam::DecodePassword("", field, sizeof field);
    EXPECT_STREQ(field, "");
}

TEST(ParamSettingsKey, KeyIsASettingWithTheBuiltInDefault)
{
    EXPECT_EQ(ParamSettings::FieldKey(), "kqtle");
    char field[16] = "admin";
    // Encoder and decoder both take the key from ParamSettings at the time of the call, so text
    // written under one key has to be read back under the same one.
    ASSERT_TRUE(ParamSettings::SetFieldKey("another"));
    const std::string other = CBaseParam::RC4Encode(field, sizeof field);
    EXPECT_NE(other, "382fb0e2ce");
    char back[16] = {};
    CBaseParam::DecodePassword(other, back, sizeof back);
    EXPECT_STREQ(back, "admin");

    // An empty key, a null one and one of 257 characters are refused, and a refusal leaves the key
    // set before in force.
    EXPECT_FALSE(ParamSettings::SetFieldKey(""));
    EXPECT_FALSE(ParamSettings::SetFieldKey(nullptr));
    EXPECT_FALSE(ParamSettings::SetFieldKey(std::string(257, 'k').c_str()));
    EXPECT_EQ(ParamSettings::FieldKey(), "another");
    // The reset must come before the last comparison, which expects the known vector again, and it
    // gives later tests the key that their vectors rely on.
    ParamSettings::ResetFieldKey();
    EXPECT_EQ(CBaseParam::RC4Encode(field, sizeof field), "382fb0e2ce");
}

// The application hands the key in through the C interface; a null key
// restores the built-in one.
TEST(ParamSettingsKey, ProgramSetsTheKeyThroughTheInterface)
{
    char field[16] = "admin";
    ASSERT_EQ(ZVKNET_SetFieldKey("another"), ZVK_OK);
    EXPECT_EQ(ParamSettings::FieldKey(), "another");
    EXPECT_NE(CBaseParam::RC4Encode(field, sizeof field), "382fb0e2ce");
    // Empty and null differ here: an empty key is an error that keeps "another", while null
    // succeeds and brings back the built-in key. ParamSettings::SetFieldKey refuses both, so the
    // special meaning of null belongs to the C interface.
    EXPECT_EQ(ZVKNET_SetFieldKey(""), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetFieldKey(std::string(257, 'k').c_str()), ZVK_ERR_GENERAL);
    EXPECT_EQ(ParamSettings::FieldKey(), "another");
    ASSERT_EQ(ZVKNET_SetFieldKey(nullptr), ZVK_OK);
    EXPECT_EQ(CBaseParam::RC4Encode(field, sizeof field), "382fb0e2ce");
}

// Request texts that the application builds itself: the SDK's escaping and
// its password cipher under the current key, through the C interface.
TEST(ParamSettingsKey, InterfaceEscapesAndEnciphers)
{
    char out[64];
    ASSERT_EQ(ZVKNET_EscapeXml("a'b<c>&\"d", out, sizeof out), ZVK_OK);
    EXPECT_STREQ(out, "a&apos;b&lt;c&gt;&amp;&quot;d");
    EXPECT_EQ(ZVKNET_EscapeXml("&&", out, 10), ZVK_ERR_GENERAL);   // needs 11 bytes
    // The size includes the terminating zero: two ampersands become 10 characters, so 11 bytes are
    // just enough and 10 are refused rather than cut.
    EXPECT_EQ(ZVKNET_EscapeXml("&&", out, 11), ZVK_OK);
    EXPECT_EQ(ZVKNET_EscapeXml(nullptr, out, sizeof out), ZVK_ERR_GENERAL);

    ASSERT_EQ(ZVKNET_EncodePassword("admin", out, sizeof out), ZVK_OK);
    EXPECT_STREQ(out, "382fb0e2ce");
    // Five characters give 10 digits, which leaves no room for the zero in 10 bytes. The empty
    // password below needs one byte, for the zero alone.
    EXPECT_EQ(ZVKNET_EncodePassword("admin", out, 10), ZVK_ERR_GENERAL);
    ASSERT_EQ(ZVKNET_EncodePassword("", out, 1), ZVK_OK);
    EXPECT_STREQ(out, "");
    std::string big(513, '\0');
    EXPECT_EQ(ZVKNET_EncodePassword(std::string(257, 'p').c_str(), &big[0], 600), ZVK_ERR_GENERAL);
    // Enciphering through the interface follows the current key too, so the same password must now
    // give other digits.
    ASSERT_EQ(ZVKNET_SetFieldKey("another"), ZVK_OK);
    ASSERT_EQ(ZVKNET_EncodePassword("admin", out, sizeof out), ZVK_OK);
    EXPECT_STRNE(out, "382fb0e2ce");
    ASSERT_EQ(ZVKNET_SetFieldKey(nullptr), ZVK_OK);
}

// The width counts the terminating zero, so at most width - 1 bytes of the text are kept.
struct CutCase
{
    const char* text;
    std::size_t width;
    const char* kept;
};

class ParamCopyText : public ::testing::TestWithParam<CutCase>
{
};

// The array is larger than any width in the cases, because the last check reads the byte just
// behind the field. A new case needs a width below 16.
TEST_P(ParamCopyText, KeepsAZeroAndCutsOnACharacterBoundary)
{
    const CutCase& c = GetParam();
    char field[16];
    std::memset(field, 'x', sizeof field);
    paramio::CopyText(field, c.width, c.text, std::strlen(c.text));
    EXPECT_STREQ(field, c.kept);
    // The whole rest of the field is cleared, not just one byte, so nothing of its earlier content
    // remains behind the text.
    for (std::size_t i = std::strlen(c.kept); i < c.width; ++i)
        EXPECT_EQ(field[i], 0) << i;
    EXPECT_EQ(field[c.width], 'x');  // nothing beyond the field
}

// Width 8 leaves 7 bytes for text. In "abcdef" plus a 2-byte character the seventh byte would be a
// lone leading byte, so 6 are kept; with "abcde" the same character ends exactly at byte 7 and
// stays. At width 5, "ab" leaves room for 2 of the 4 bytes of the next character, so none of them
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamCopyText,
    ::testing::Values(CutCase{"abc", 8, "abc"}, CutCase{"abcdefgh", 8, "abcdefg"},
                      CutCase{"", 4, ""},
                      // "é" is 2 bytes: cutting after its first byte drops it whole
                      CutCase{"abcdef\xC3\xA9", 8, "abcdef"},
                      CutCase{"abcde\xC3\xA9z", 8, "abcde\xC3\xA9"},
                      // a 4-byte character at the cut goes whole
                      CutCase{"ab\xF0\x9F\x98\x80z", 5, "ab"},
                      // bytes that are not UTF-8 are cut at the width
                      CutCase{"\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80"},
                      // ... but never end on a leading byte whose character is cut off
                      CutCase{"abc\xEE\xEE\xEE\xEE", 5, "abc"}));

// FieldText reads a fixed-width field that need not hold a zero: it ends at the first zero or at
// the width, whichever comes first, and then drops a leading byte left alone at the very end.
TEST(ParamFieldText, DropsACharacterCutShortAtTheEnd)
{
    const char whole[8] = {'a', 'b', '\xC3', '\xA9', 0, 0, 0, 0};
    EXPECT_EQ(paramio::FieldText(whole, sizeof whole), "ab\xC3\xA9");
    const char cut[4] = {'a', 'b', 'c', '\xC3'};
    EXPECT_EQ(paramio::FieldText(cut, sizeof cut), "abc");
    // A leading byte followed by another leading byte: a reader takes both
    // as one character, so both stay.
    const char odd[4] = {'a', 'b', '\xDC', '\xCE'};
    EXPECT_EQ(paramio::FieldText(odd, sizeof odd), "ab\xDC\xCE");
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(paramio::FieldText(full, sizeof full), "abcd");
}

// --- Segments ----------------------------------------------------------------

uint64_t Bits(const _ZVK_SEGMENT_S& s)
{
    // Copying the bytes allows the bit-fields to be compared as one number. The masks below rest
    // on little-endian order, with the first word in the low half.
    uint64_t v = 0;
    std::memcpy(&v, &s, sizeof v);
    return v;
}

// Each entry sets one field to all ones in a cleared segment. Comparing the whole 64-bit value
// with the mask checks position and width at once, and that no neighbouring field is touched.
TEST(ParamSegment, BitPositions)
{
    static_assert(sizeof(_ZVK_SEGMENT_S) == 8, "two words");
    struct Field
    {
        void (*set)(_ZVK_SEGMENT_S&);
        uint64_t mask;
    };
    // The fields fill both words without a gap: on and the begin fields take 1+5+5+6+6+9 = 32
    // bits, the end fields and type take 5+5+6+6+9+1 = 32. For example, begin_hour is 5 bits from
    // bit 6, so it covers bits 6 to 10.
    const Field fields[] = {
        {[](_ZVK_SEGMENT_S& s) { s.on = 1; }, 1ull << 0},
        {[](_ZVK_SEGMENT_S& s) { s.begin_day = 31; }, 0x1Full << 1},
        {[](_ZVK_SEGMENT_S& s) { s.begin_hour = 31; }, 0x1Full << 6},
        {[](_ZVK_SEGMENT_S& s) { s.begin_minute = 63; }, 0x3Full << 11},
        {[](_ZVK_SEGMENT_S& s) { s.begin_second = 63; }, 0x3Full << 17},
        {[](_ZVK_SEGMENT_S& s) { s.begin_millisec = 511; }, 0x1FFull << 23},
        {[](_ZVK_SEGMENT_S& s) { s.end_day = 31; }, 0x1Full << 32},
        {[](_ZVK_SEGMENT_S& s) { s.end_hour = 31; }, 0x1Full << 37},
        {[](_ZVK_SEGMENT_S& s) { s.end_minute = 63; }, 0x3Full << 42},
        {[](_ZVK_SEGMENT_S& s) { s.end_second = 63; }, 0x3Full << 48},
        {[](_ZVK_SEGMENT_S& s) { s.end_millisec = 511; }, 0x1FFull << 54},
        {[](_ZVK_SEGMENT_S& s) { s.type = 1; }, 1ull << 63},
    };
    for (const Field& f : fields) {
        _ZVK_SEGMENT_S s;
        std::memset(&s, 0, sizeof s);
        f.set(s);
        EXPECT_EQ(Bits(s), f.mask);
    }
}

// The text is compared exactly, including the attribute order (end_day directly after begin_day),
// the single quotes and the closing newline. The 27 slots that are off add nothing.
TEST(ParamSegment, OneSegmentInSlotZero)
{
    _ZVK_SEGMENT_S segs[28];
    std::memset(segs, 0, sizeof segs);
    segs[0].on = 1;
    EXPECT_EQ(GetSegmentXmlstr(segs, 28),
              "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='0' begin_minute='0' "
              "begin_second='0' begin_millisec='0' end_hour='0' end_minute='0' end_second='0' "
              "end_millisec='0' type='0' ></segment>\n");
    segs[0].on = 0;
    EXPECT_EQ(GetSegmentXmlstr(segs, 28), "");
    EXPECT_EQ(GetSegmentXmlstr(segs, 0), "");
    EXPECT_EQ(GetSegmentXmlstr(nullptr, 28), "");
}

// The writer puts the slot number into id, but the reader ignores id and fills slots in element
// order. Slots 0 and 2 therefore come back as 0 and 1, and a gap does not survive the round trip.
TEST(ParamSegment, WrittenIdsSkipUnusedSlotsAndReadBackFillsInOrder)
{
    _ZVK_SEGMENT_S segs[28];
    std::memset(segs, 0, sizeof segs);
    segs[0].on = 1;
    segs[0].begin_day = 1;
    segs[0].begin_hour = 8;
    segs[0].end_day = 1;
    segs[0].end_hour = 17;
    segs[0].end_minute = 30;
    segs[2].on = 1;
    segs[2].begin_day = 7;
    segs[2].end_day = 7;
    segs[2].end_hour = 23;
    segs[2].end_minute = 59;
    segs[2].end_second = 59;
    segs[2].end_millisec = 511;
    segs[2].type = 1;
    const std::string xml = GetSegmentXmlstr(segs, 28);
    EXPECT_NE(xml.find("<segment id='0' "), std::string::npos);
    EXPECT_NE(xml.find("<segment id='2' "), std::string::npos);
    EXPECT_EQ(xml.find("<segment id='1' "), std::string::npos);

    TARVIK::CHXml doc;
    // The written text is a bare run of elements, so it needs a parent: the reader is given the
    // element that holds the segments.
    ASSERT_TRUE(doc.LoadFromText(("<root><x>" + xml + "</x></root>").c_str(), true));
    _ZVK_SEGMENT_S back[28];
    std::memset(back, 0, sizeof back);
    back[2].begin_hour = 5;  // slot 2 is not filled and keeps this
    ReadSegments(doc, doc.GetElement("root/x"), back, 28);
    EXPECT_EQ(Bits(back[0]), Bits(segs[0]));
    EXPECT_EQ(Bits(back[1]), Bits(segs[2]));
    EXPECT_EQ(back[2].begin_hour, 5u);
}

TEST(ParamSegment, ReadingCutsValuesAndStopsAt28)
{
    std::string body = "<x>";
    // This element is the first, so it fills slot 0 despite its id of 9. Values are cut to their
    // low bits: 0x3FF is 1023, and its low nine bits are 511.
    body += "<segment id='9' on='3' end_hour='33' type='2' begin_millisec='0x3FF'/>";
    body += "<segment/>";
    // With the two elements above, this makes 30 in all, two more than the limit. The day is the
    // index modulo 8, so slot 27 must read 3.
    for (int i = 2; i < 30; ++i)
        body += "<segment on='1' begin_day='" + std::to_string(i % 8) + "'/>";
    body += "</x>";
    TARVIK::CHXml doc;
    ASSERT_TRUE(doc.LoadFromText(Reply(body).c_str(), true));
    _ZVK_SEGMENT_S segs[29];
    // Starting from all ones shows that a missing attribute is written as 0 rather than left
    // alone, and turns the extra slot 28 into a guard against writing past the count.
    std::memset(segs, 0xFF, sizeof segs);
    ReadSegments(doc, doc.GetElement("root/x"), segs, 28);
    EXPECT_EQ(segs[0].on, 1u);          // 3 cut to one bit
    EXPECT_EQ(segs[0].end_hour, 1u);    // 33 cut to five bits
    EXPECT_EQ(segs[0].type, 0u);        // 2 cut to one bit
    EXPECT_EQ(segs[0].begin_millisec, 511u);
    EXPECT_EQ(segs[0].begin_day, 0u);   // missing attributes read as 0
    EXPECT_EQ(Bits(segs[1]), 0u);       // no attributes: all zero
    EXPECT_EQ(segs[27].begin_day, 27u % 8);
    EXPECT_EQ(Bits(segs[28]), ~0ull);   // the 29th and 30th elements are ignored
}

// Each field is read from its own attribute wherever it stands; names that
// only resemble a field's (a prefix, a longer name, another case) fill none.
TEST(ParamSegment, ReadsEachFieldByItsNameInAnyOrder)
{
    TARVIK::CHXml doc;
    // The near-miss names stand before the real ones and carry other values, so a reader that
    // matched by prefix or ignored case would pick up a wrong number.
    ASSERT_TRUE(doc.LoadFromText(
        Reply("<segment begin_='1' end_days='3' begin_hourx='3' onx='0' typ='0' Begin_day='3' "
              "end_millisecond='3' type='1' end_millisec='410' end_second='41' end_minute='42' "
              "end_hour='23' begin_millisec='220' begin_second='21' begin_minute='22' "
              "begin_hour='9' end_day='6' begin_day='5' on='1' id='4'/>")
            .c_str(),
        true));
    _ZVK_SEGMENT_S s;
    std::memset(&s, 0xFF, sizeof s);
    ReadSegment(doc, doc.GetElement("root/segment"), s);
    // The expected values stand in the order in which the writer puts out its attributes. Apart
    // from on and type they all differ, so two swapped fields would show.
    const unsigned expected[] = {1, 5, 6, 9, 22, 21, 220, 23, 42, 41, 410, 1};
    const unsigned read[] = {s.on,           s.begin_day,  s.end_day,    s.begin_hour,
                             s.begin_minute, s.begin_second, s.begin_millisec, s.end_hour,
                             s.end_minute,   s.end_second, s.end_millisec, s.type};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(read[i], expected[i]) << "field " << i;
}

// A null element must leave every bit as it was, unlike an element without attributes, which
// clears the segment.
TEST(ParamSegment, NullElementLeavesTheSegment)
{
    TARVIK::CHXml doc;
    _ZVK_SEGMENT_S s;
    std::memset(&s, 0x5A, sizeof s);
    ReadSegment(doc, nullptr, s);
    EXPECT_EQ(Bits(s), 0x5A5A5A5A5A5A5A5Aull);
}

// Here a missing attribute keeps the old value, unlike in a segment: b has no h, so its 2 stays.
// Element c does not exist, so both of its numbers stay. Negative and hexadecimal values are
// accepted.
TEST(ParamDetectSize, ReadsWidthAndHeight)
{
    TARVIK::CHXml doc;
    ASSERT_TRUE(doc.LoadFromText(Reply("<a w='-1' h='0x20'/><b w='7'/>").c_str(), true));
    _ZVK_DETECT_SIZE_S a = {1, 2}, b = {1, 2}, c = {3, 4};
    ReadDetectSize(doc.GetElement("root/a"), a);
    ReadDetectSize(doc.GetElement("root/b"), b);
    ReadDetectSize(doc.GetElement("root/c"), c);
    EXPECT_EQ(a.w, -1);
    EXPECT_EQ(a.h, 32);
    EXPECT_EQ(b.w, 7);
    EXPECT_EQ(b.h, 2);
    EXPECT_EQ(c.w, 3);
    EXPECT_EQ(c.h, 4);
}

}  // namespace

// The one channel rule of the codecs, over one document: which elements a
// rule applies for a channel, in document order.
TEST(ParamChannelRule, WhichElementsBelongToAChannel)
{
    using namespace NETSDK::paramio;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root>"
                                 "<e n='a'/>"                 // no ch
                                 "<e n='b' ch=''/>"           // empty ch
                                 "<e n='c' ch='0' id='1'/>"
                                 "<e n='d' ch='1' id='0'/>"
                                 "<e n='e' ch='0x1' id='1'/>" // hexadecimal: 1, or 0 by atoi
                                 "<e n='f' ch='-1'/>"
                                 "<e n='g' ch='010'/>"        // decimal 10 both ways
                                 "</root>",
                                 true));
    // Members left out of a rule take their defaults: C notation and no id filter. For channel 0
    // with a missing ch counted as 0, a, b and c apply; reading decimally stops "0x1" at the x,
    // gives 0 and adds e. With id 1 required, a and b drop out because they have no id, which
    // leaves c.
    struct Case
    {
        const char* name;
        ChannelRule rule;
        // The channel is unsigned, so the row for -1 passes the converted value, and the element
        // with ch='-1' has to match it.
        unsigned long channel;
        const char* applied;
    } cases[] = {
        {"missing skipped", {MissingCh::Skip}, 0, "c"},
        {"missing is channel 0", {MissingCh::Channel0}, 0, "abc"},
        {"C notation", {MissingCh::Skip}, 1, "de"},
        {"decimal", {MissingCh::Channel0, ChDigits::Decimal}, 0, "abce"},
        {"decimal 10", {MissingCh::Skip, ChDigits::Decimal}, 10, "g"},
        {"leading zero, decimal", {MissingCh::Skip}, 10, "g"},
        {"never octal", {MissingCh::Skip}, 8, ""},
        {"minus one", {MissingCh::Channel0}, static_cast<unsigned long>(-1), "f"},
        {"with id", {MissingCh::Skip, ChDigits::CNotation, "id", 1}, 1, "e"},
        {"with id, missing ch", {MissingCh::Channel0, ChDigits::CNotation, "id", 1}, 0, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string applied;
        // The callback runs once per matching element, in document order, and the call returns how
        // many there were. Each n is a single letter, so the collected string shows the order and
        // its length must equal that count.
        const int n = ForEachOnChannel(xml, "root/e", c.channel, c.rule, [&](Element* e) {
            applied += CHXml::GetAttribute(e, "n");
        });
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(n, int(applied.size()));
    }
}
