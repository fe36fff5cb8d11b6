// Ability blocks: counts, entry layouts, stream selection and bounds.
#include "test_params_util.h"

#include "sdk/params/paramability.h"

#include <cstring>
#include <initializer_list>
#include <vector>

using namespace NETSDK;
using namespace paramtest;

namespace {

// The memset leaves unused code slots at 0, a code that adds no block. The list is copied without
// a check against the size of type, so it must fit.
_ZVK_CAPABILITY_HEAD_S Head(std::initializer_list<uint16_t> codes, uint8_t stream = 0)
{
    _ZVK_CAPABILITY_HEAD_S h;
    std::memset(&h, 0, sizeof h);
    int i = 0;
    for (uint16_t c : codes)
        h.type[i++] = c;
    h.channel = 0;
    h.stream = stream;
    return h;
}

// Decodes through the virtual slot, as the ability query hands it over.
ZVK_RESULT Decode(const std::string& body, const _ZVK_CAPABILITY_HEAD_S& head,
                std::vector<unsigned char>& buffer)
{
    // The address of head travels in the id argument as an integer, and the buffer size goes last
    // to bound the write. A failed load is only an EXPECT, since the ASSERT macros need a function
    // that returns void.
    CParamAbility codec;
    TARVIK::CHXml xml;
    EXPECT_TRUE(xml.LoadFromText(Reply(body).c_str(), true));
    return codec.OnXmlParse(xml, buffer.data(), 0, reinterpret_cast<unsigned long>(&head),
                            buffer.size());
}

// Blocks follow each other without padding, so a count can start at an offset such as 46. memcpy
// reads it there without an alignment rule. The caller keeps at + 4 within the buffer.
uint32_t U32(const std::vector<unsigned char>& b, std::size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t U16(const std::vector<unsigned char>& b, std::size_t at)
{
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// The offsets in the tests below are worked out from these sizes, so a change of packing stops the
// build here before it shows up as wrong values.
TEST(ParamAbility, EntryLayouts)
{
    static_assert(sizeof(_ZVK_VENC_ABILITY_S) == 14, "encoder entry");
    static_assert(sizeof(_ZVK_VI_ABILITY_S) == 12, "input resolution entry");
    static_assert(sizeof(_ZVK_RES_ABILITY_S) == 4, "resolution entry");
    static_assert(sizeof(_ZVK_RANGE_S) == 8, "range entry");
    static_assert(sizeof(_ZVK_FIXED_S) == 4, "value entry");
    static_assert(sizeof(_ZVK_CAPABILITY_HEAD_S) == 66, "request head");
}

// A single-value ability takes 8 bytes, a count of 1 and then the value, so the second code's
// block starts at 8. The zero at 16 is the buffer's own fill.
TEST(ParamAbility, FacePixelLimits)
{
    std::vector<unsigned char> buf(1024, 0);
    ASSERT_EQ(Decode("<min_ai_face_pixel>40</min_ai_face_pixel>"
                     "<max_ai_face_pixel>600</max_ai_face_pixel>",
                     Head({213, 214}), buf),
              0u);
    EXPECT_EQ(U32(buf, 0), 1u);
    EXPECT_EQ(U32(buf, 4), 40u);
    EXPECT_EQ(U32(buf, 8), 1u);
    EXPECT_EQ(U32(buf, 12), 600u);
    EXPECT_EQ(U32(buf, 16), 0u);
}

// Blocks stand in the order of the requested codes, and at walks over them: 0, 28, 46, 58, 70, 82
// and finally 94. The lists for stream 0 and those without a stream attribute must not show up in
// the blocks for stream 1.
TEST(ParamAbility, VideoAbilitiesOfOneStream)
{
    const std::string body =
        "<vilist><res width='2592' height='1944'/><res width='1920' height='1080'/></vilist>"
        "<venclist><venc encodetype='96'><bitratetype>1</bitratetype><bitratetype>2</bitratetype>"
        "<profile>3</profile></venc></venclist>"
        "<reslist stream='0'><res width='2560' height='1440'/></reslist>"
        "<reslist stream='1'><res width='640' height='480'/><res width='352' height='288'/></reslist>"
        "<reslist><res width='1' height='1'/></reslist>"
        "<vbitrate stream='0' min='1' max='2'/><vbitrate stream='1' min='32' max='4096'/>"
        "<vbitrate min='9' max='9'/>"
        "<gov min='1' max='250'/>"
        "<qulity min='1' max='6'/>";
    // The 0xEE fill tells bytes the decoder leaves alone from those it sets to 0 or 0xFF.
    std::vector<unsigned char> buf(1024, 0xEE);
    ASSERT_EQ(Decode(body, Head({1, 2, 3, 100, 102, 103}, 1), buf), 0u);
    std::size_t at = 0;
    // vi: two 12-byte entries, bytes 4-11 as prepared
    EXPECT_EQ(U32(buf, at), 2u);
    EXPECT_EQ(U16(buf, at + 4), 2592);
    EXPECT_EQ(U16(buf, at + 6), 1944);
    EXPECT_EQ(buf[at + 8], 0xEE);
    EXPECT_EQ(U16(buf, at + 16), 1920);
    at += 4 + 2 * 12;
    // venc
    EXPECT_EQ(U32(buf, at), 1u);
    EXPECT_EQ(U16(buf, at + 4), 96);
    EXPECT_EQ(buf[at + 6], 0xEE);
    // An encoder entry has room for six rates and four profiles. Unused places are set to 0xFF by
    // the decoder; had they been skipped, they would still read 0xEE.
    const unsigned char rates[] = {1, 2, 0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char profiles[] = {3, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(&buf[at + 8], rates, 6), 0);
    EXPECT_EQ(std::memcmp(&buf[at + 14], profiles, 4), 0);
    at += 4 + 14;
    // res of stream 1 only
    EXPECT_EQ(U32(buf, at), 2u);
    EXPECT_EQ(U16(buf, at + 4), 640);
    EXPECT_EQ(U16(buf, at + 6), 480);
    EXPECT_EQ(U16(buf, at + 8), 352);
    at += 4 + 2 * 4;
    // vbitrate of stream 1 only
    EXPECT_EQ(U32(buf, at), 1u);
    EXPECT_EQ(U32(buf, at + 4), 32u);
    EXPECT_EQ(U32(buf, at + 8), 4096u);
    at += 4 + 8;
    // gov, quality
    EXPECT_EQ(U32(buf, at), 1u);
    // gov and quality carry no stream attribute, yet they are reported for stream 1: these two are
    // not chosen by stream. Offset 4 holds the minimum and 8 the maximum.
    EXPECT_EQ(U32(buf, at + 8), 250u);
    at += 12;
    EXPECT_EQ(U32(buf, at), 1u);
    EXPECT_EQ(U32(buf, at + 8), 6u);
    at += 12;
    EXPECT_EQ(buf[at], 0xEE);   // nothing beyond the last block
}

// Nine rates and seven profiles meet room for six and four. The surplus must neither shift the
// profiles nor run into the second entry, which starts at 4 + 14 = 18.
TEST(ParamAbility, EncoderChildrenBeyondTheirRoomAreIgnored)
{
    std::string venc = "<venclist><venc encodetype='1'>";
    for (int i = 1; i <= 9; ++i)
        venc += "<bitratetype>" + std::to_string(i) + "</bitratetype>";
    for (int i = 1; i <= 7; ++i)
        venc += "<profile>" + std::to_string(10 + i) + "</profile>";
    venc += "<bitratetype></bitratetype></venc><venc encodetype='2'/></venclist>";
    std::vector<unsigned char> buf(256, 0);
    ASSERT_EQ(Decode(venc, Head({2}), buf), 0u);
    EXPECT_EQ(U32(buf, 0), 2u);
    const unsigned char first[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14};
    EXPECT_EQ(std::memcmp(&buf[8], first, 10), 0);
    EXPECT_EQ(U16(buf, 18), 2);    // the second entry follows at once
    // The second encoder has no children, so its ten rate and profile bytes, 22 to 31, are all
    // 0xFF.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buf[22 + i], 0xFF) << i;
}

// The stream number 1 in the head picks the colour list whose profile is 1; the list for profile 0
// and the one without a profile are left out. Three samples take 4 + 3 * 4 bytes, so the colours
// start at 16.
TEST(ParamAbility, ValueListsAndColours)
{
    std::vector<unsigned char> buf(256, 0xAB);
    ASSERT_EQ(Decode("<samplelist><sample>8000</sample><sample></sample><sample>16000</sample>"
                     "</samplelist>"
                     "<colorlist profile='0'><color>1</color></colorlist>"
                     "<colorlist profile='1'><color>2</color><color>010</color></colorlist>"
                     "<colorlist><color>9</color></colorlist>",
                     Head({4, 12}, 1), buf),
              0u);
    EXPECT_EQ(U32(buf, 0), 3u);
    EXPECT_EQ(U32(buf, 4), 8000u);
    EXPECT_EQ(U32(buf, 8), 0xABABABABu);   // empty text: as prepared, still counted
    EXPECT_EQ(U32(buf, 12), 16000u);
    EXPECT_EQ(U32(buf, 16), 2u);
    EXPECT_EQ(U32(buf, 20), 2u);
    EXPECT_EQ(U32(buf, 24), 10u);          // decimal: 010 is ten
}

// Only code 5 yields a block here, once for each time it is asked for, at 0 and at 8. A skipped
// code must not leave even an empty count, or the first block would not start at 0.
TEST(ParamAbility, UnhandledCodesAddNoBlockAndRepeatsAddTwo)
{
    std::vector<unsigned char> buf(64, 0);
    ASSERT_EQ(Decode("<awblist><awb>1</awb></awblist>", Head({0, 14, 28, 5, 200, 5}), buf), 0u);
    EXPECT_EQ(U32(buf, 0), 1u);
    EXPECT_EQ(U32(buf, 4), 1u);
    EXPECT_EQ(U32(buf, 8), 1u);
    EXPECT_EQ(U32(buf, 12), 1u);
    EXPECT_EQ(U32(buf, 16), 0u);
}

// A handled code whose elements are absent still writes its four-byte count of 0, so a reader can
// walk the blocks in request order. Four codes take 16 bytes, and byte 16 keeps its fill.
TEST(ParamAbility, MissingAbilitiesGiveEmptyBlocks)
{
    std::vector<unsigned char> buf(64, 0xCC);
    ASSERT_EQ(Decode("", Head({1, 101, 300, 4}), buf), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(U32(buf, 4 * i), 0u);
    EXPECT_EQ(buf[16], 0xCC);
}

TEST(ParamAbility, SingleValuesAreSigned)
{
    std::vector<unsigned char> buf(64, 0);
    ASSERT_EQ(Decode("<ai_face>-1</ai_face><ai_pet></ai_pet>", Head({302, 305}), buf), 0u);
    // An empty single value gives a count of 0, whereas an empty entry in a list, as in the sample
    // list above, is still counted.
    EXPECT_EQ(U32(buf, 0), 1u);
    EXPECT_EQ(static_cast<int32_t>(U32(buf, 4)), -1);
    EXPECT_EQ(U32(buf, 8), 0u);
}

// size is what the decoder is told it may use, not what the test allocates; ok says whether the
// decode should succeed with it.
struct BoundCase
{
    std::size_t size;
    bool ok;
};

class ParamAbilityBounds : public ::testing::TestWithParam<BoundCase>
{
};

TEST_P(ParamAbilityBounds, NothingIsWrittenBeyondTheBuffer)
{
    // One block of two 8-byte ranges needs 4 + 16 bytes and one byte more.
    const BoundCase& c = GetParam();
    // Sixteen guard bytes follow the announced size. They are checked after failed decodes as
    // well, while bytes inside the size may have changed by then and are not looked at.
    std::vector<unsigned char> buf(c.size + 16, 0x5A);
    CParamAbility codec;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("<gov min='1' max='2'/><gov min='3' max='4'/>").c_str(),
                                 true));
    const _ZVK_CAPABILITY_HEAD_S head = Head({102});
    EXPECT_EQ(codec.OnXmlParse(xml, buf.data(), c.size, &head), c.ok ? 0u : ZVK_ERR_GENERAL);
    for (std::size_t i = c.size; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0x5A) << i;
}

// 0 and 3 cannot hold the count, 12 holds the count and one range, and 20 against 21 marks the
// exact limit.
INSTANTIATE_TEST_SUITE_P(Sizes, ParamAbilityBounds,
                         ::testing::Values(BoundCase{0, false}, BoundCase{3, false},
                                           BoundCase{12, false}, BoundCase{20, false},
                                           BoundCase{21, true}, BoundCase{64, true}));

// A missing buffer and a head passed as 0 are each refused with the general error. Abilities are
// only read, so the write slot fails too and leaves the caller's string as it was.
TEST(ParamAbility, NullBufferOrHead)
{
    CParamAbility codec;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    unsigned char buf[16];
    const _ZVK_CAPABILITY_HEAD_S head = Head({5});
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, reinterpret_cast<unsigned long>(&head), 16),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(codec.OnXmlParse(xml, buf, 0, 0, 16), ZVK_ERR_GENERAL);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(buf, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

TEST(ParamAbility, Names)
{
    EXPECT_STREQ(AbilityName(1), "vi");
    EXPECT_STREQ(AbilityName(103), "quality");
    EXPECT_STREQ(AbilityName(213), "min_ai_face_pixel");
    EXPECT_STREQ(AbilityName(305), "ai_pet");
    EXPECT_EQ(AbilityName(0), nullptr);
    EXPECT_EQ(AbilityName(114), nullptr);
    EXPECT_EQ(AbilityName(207), nullptr);
    // Counts every named code below 400, so adding or removing a name in that range means changing
    // this total as well.
    int named = 0;
    for (unsigned c = 0; c < 400; ++c)
        named += AbilityName(c) != nullptr;
    EXPECT_EQ(named, 60);
}

}  // namespace
