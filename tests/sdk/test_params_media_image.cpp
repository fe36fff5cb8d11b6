// Image codecs: day/night, exposure, white balance, processing.
#include "test_params_util.h"

#include "sdk/params/paramimage.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// parse(write(record)) into a zeroed record equals the record once the
// fields the document does not carry are cleared by mask. Records are copied
// byte for byte, so padding takes part in the comparison.
template <class Codec, class R, class Mask>
void RoundTrip(const R& record, Mask mask, unsigned long channel = 0, unsigned long id = 0)
{
    Codec codec;
    // Starts as non-zero so that the assertion below holds only if Write really stores a result of
    // 0.
    uint32_t result = 1;
    const std::string doc = Write(codec, &record, channel, id, &result);
    ASSERT_EQ(result, 0u);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    // The original is left alone and a copy is masked, so the mask can clear fields that the
    // parsed record cannot contain.
    R expected;
    std::memcpy(static_cast<void*>(&expected), &record, sizeof(R));
    mask(expected);
    EXPECT_TRUE(SameBytes(back, expected)) << doc;
}

// The values differ from field to field, so two swapped attributes would show up in the golden
// text. 300 and 400 do not fit in one byte and would expose a narrowed field.
_ZVK_IMG_CFG_S ImgSample()
{
    auto r = Filled<_ZVK_IMG_CFG_S>(0);
    r.profile = 1;
    r.icr_mode = 2;
    r.sensitivity = 3;
    r.d2n_threshold = 4;
    r.n2d_threshold = 5;
    r.d2n_sec = 300;
    r.n2d_sec = 400;
    r.light_mode = 6;
    r.ir_bright = 7;
    r.white_bright = 8;
    r.bright_control_mode = 9;
    return r;
}

_ZVK_AE_CFG_S AeSample()
{
    auto r = Filled<_ZVK_AE_CFG_S>(0);
    r.mode = 1;
    r.meter = 2;
    r.antiflicker = 1;
    r.fixgain_flag = 1;
    // Above 32767, so a signed 16-bit step on the way would turn it negative.
    r.max_shutter = 40000;
    r.fix_shutter = 1000;
    r.max_gain = 60;
    r.fix_gain = 30;
    r.flicker_type = 2;
    r.nuc_mode = 3;
    r.blc = 4;
    r.hl = 5;
    r.nuc_interval = 600;
    r.smooth_interval = 700;
    r.fix_again = 11;
    r.fix_dgain = 12;
    r.fix_ispgain = 13;
    r.slow_shutter = 1;
    return r;
}

_ZVK_AWB_CFG_S AwbSample()
{
    auto r = Filled<_ZVK_AWB_CFG_S>(0);
    r.mode = 2;
    r.rgb = 1;
    // The four gains need more than eight bits. 256 and 257 differ only in the low byte, which
    // tells grgain and gbgain apart.
    r.rgain = 300;
    r.grgain = 256;
    r.gbgain = 257;
    r.bgain = 400;
    return r;
}

// Each byte holds 10 plus its offset, so a value in the written text tells where its field lies.
// color_mode='10' is offset 0 and wdr_level='27' is offset 17. The golden text thus pins the
// record layout as well as the attribute names.
_ZVK_ISP_CFG_S IspSample()
{
    auto r = Filled<_ZVK_ISP_CFG_S>(0);
    uint8_t* p = reinterpret_cast<uint8_t*>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i)
        p[i] = uint8_t(10 + i);
    return r;
}

// One case of the table. Each case uses another codec and record type, so both are hidden behind a
// plain function pointer, to which a lambda without captures converts. The name becomes part of
// the test name and must be unique and made of letters, digits or underscores.
struct Golden
{
    const char* name;
    std::string (*write)();
    std::string expected;
};

// Adds nothing of its own; it only gives the test access to GetParam.
class ImageGolden : public ::testing::TestWithParam<Golden>
{
};

TEST_P(ImageGolden, ExactDocument)
{
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ImageGolden,
    ::testing::Values(
        Golden{"img",
               [] {
                   // Id 5 leaves no trace in the expected text: an img element is told apart by
                   // channel alone, while ae, awb and isp carry an id too.
                   CParamImg c;
                   auto r = ImgSample();
                   return Write(c, &r, 0, 5);
               },
               std::string(kUtf8) +
                   "<img ch='0' profile='1' icr_mode='2' sensitivity='3' d2n_threshold='4' "
                   "n2d_threshold='5' d2n_sec='300' n2d_sec='400' light_mode='6' ir_bright='7' "
                   "white_bright='8' bright_control_mode='9'>\n</img>\n</root>\n"},
        Golden{"ae",
               [] {
                   CParamAE c;
                   auto r = AeSample();
                   return Write(c, &r, 0, 1);
               },
               std::string(kUtf8) +
                   "<ae ch='0' id='1' mode='1' meter='2' antiflicker='1' fixgain_flag='1' "
                   "max_shutter='40000' fix_shutter='1000' flicker_type='2' max_gain='60' "
                   "fix_gain='30' nuc_mode='3' blc='4' hl='5' nuc_interval='600' "
                   "smooth_interval='700' fix_again='11' fix_dgain='12' fix_ispgain='13' "
                   "slow_shutter='1'>\n</ae>\n</root>\n"},
        Golden{"awb",
               [] {
                   CParamAWB c;
                   auto r = AwbSample();
                   return Write(c, &r, 1, 0);
               },
               std::string(kUtf8) +
                   "<awb ch='1' id='0' mode='2' rgb='1' rgain='300' grgain='256' gbgain='257' "
                   "bgain='400'/>\n</root>\n"},
        Golden{"isp",
               [] {
                   // The attributes do not follow the record order. wdr_level, at offset 17, is
                   // written before wdr_type at offset 16, and both come ahead of brightness at
                   // offset 4.
                   CParamIsp c;
                   auto r = IspSample();
                   return Write(c, &r, 0, 0);
               },
               std::string(kUtf8) +
                   "<isp ch='0' id='0' color_mode='10' noise='11' img_stabilize='12' "
                   "wdr_mode='13' wdr_level='27' wdr_type='26' brightness='14' "
                   "saturation='15' contrast='16' sharpness='17' auto_iris='18' "
                   "iris_speed='19' defog='20' gamma_mode='21' dis='22' ldc='23' "
                   "ldc_strength='24' digital_zoom='25'/>\n</root>\n"}),
    [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

// No mask is needed, because these documents carry every byte that the samples set. Channels and
// ids other than 0 show that writer and reader agree on them.
TEST(ParamImage, RoundTrips)
{
    RoundTrip<CParamImg>(ImgSample(), NoMask<_ZVK_IMG_CFG_S>, 1);
    RoundTrip<CParamAE>(AeSample(), NoMask<_ZVK_AE_CFG_S>, 0, 1);
    RoundTrip<CParamAWB>(AwbSample(), NoMask<_ZVK_AWB_CFG_S>, 2, 0);
    RoundTrip<CParamIsp>(IspSample(), NoMask<_ZVK_ISP_CFG_S>, 0, 1);
}

// Only the element of channel 0 counts, so d2n_sec is 300 and not the 5 that follows. n2d_sec has
// no attribute and keeps the 77 set beforehand, so a reply works as an update of the record.
TEST(ParamImage, ImgKeepsMissingFieldsAndSkipsOtherChannels)
{
    CParamImg codec;
    auto r = Filled<_ZVK_IMG_CFG_S>(0);
    r.n2d_sec = 77;
    EXPECT_EQ(Parse(codec, Reply("<img ch='0' d2n_sec='300'/><img ch='1' d2n_sec='5'/>"), &r, 0),
              0u);
    EXPECT_EQ(r.d2n_sec, 300u);
    EXPECT_EQ(r.n2d_sec, 77u);
}

// Id 0 is among those tried, so a missing id is not taken as profile 0. The mode='7' would
// otherwise replace one 0x11 and break the comparison.
TEST(ParamImage, ProfileElementWithoutIdIsIgnored)
{
    CParamAE codec;
    for (unsigned long id = 0; id < 3; ++id) {
        auto r = Filled<_ZVK_AE_CFG_S>(0x11);
        EXPECT_EQ(Parse(codec, Reply("<ae ch='0' mode='7'/>"), &r, 0, id), 0u);
        EXPECT_TRUE(SameBytes(r, Filled<_ZVK_AE_CFG_S>(0x11)));
    }
}

// Both elements have the same channel and differ only in id. The two parses read the same reply,
// so each result depends on the requested id and not on the order of the elements.
TEST(ParamImage, IspChoosesElementOfTheProfile)
{
    CParamIsp codec;
    const std::string reply =
        Reply("<isp ch='0' id='0' brightness='10'/><isp ch='0' id='1' brightness='90'/>");
    auto r0 = Filled<_ZVK_ISP_CFG_S>(0);
    auto r1 = Filled<_ZVK_ISP_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r0, 0, 0), 0u);
    EXPECT_EQ(Parse(codec, reply, &r1, 0, 1), 0u);
    EXPECT_EQ(r0.brightness, 10);
    EXPECT_EQ(r1.brightness, 90);
}

// A null record is an error for these codecs in both directions, and the output text keeps its
// content. The reply holds only an awb element, yet all four give the same code.
TEST(ParamImage, NullRecordRefused)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("<awb ch='0' id='0'/>").c_str(), true));
    CParamImg img;
    CParamAE ae;
    CParamAWB awb;
    CParamIsp isp;
    CBaseParam* codecs[] = {&img, &ae, &awb, &isp};
    for (CBaseParam* c : codecs) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
