/*
 * Exercises the video, audio, stitching, image, on-screen display, mask and region codecs, grouped
 * in three namespaces. Records with known contents are written and compared with complete
 * documents, or replies are parsed into pre-filled records so that untouched fields stay
 * recognisable. The RoundTrip helpers join both directions by parsing what was just written with
 * the same channel and id. The codecs differ in how they treat a missing channel, an id and a null
 * record, and the tests pin those differences down one codec at a time.
 */
#include "test_params_util.h"
#include "sdk/params/params_stream.h"

#include <cstdio>
#include <cstring>

// Video encoding, audio and stitching codecs.
namespace video_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Dumps at most the first 64 bytes of a record, used only in the failure message of RoundTrip.
template <class R>
std::string Hex(const R& r)
{
    // Unsigned bytes matter here: a negative signed char would be widened and print as more than
    // two digits, which does not fit the small buffer.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
    std::string out;
    for (std::size_t i = 0; i < sizeof(R) && i < 64; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", p[i]);
        out += b;
    }
    return out;
}

// parse(write(record)) into a zeroed record equals the record once the
// fields the document does not carry are cleared by mask. Records are copied
// byte for byte, so padding takes part in the comparison.
template <class Codec, class R, class Mask>
void RoundTrip(const R& record, Mask mask, unsigned long channel = 0, unsigned long id = 0)
{
    Codec codec;
    // Starts as a failure value, so a result that was not filled in cannot pass for success.
    ZVK_RESULT result = 1;
    const std::string doc = Write(codec, &record, channel, id, &result);
    ASSERT_EQ(result, 0u);
    // Zeroed in place: a record returned by value need not keep its padding.
    R back;
    std::memset(static_cast<void*>(&back), 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    R expected;
    // A plain assignment may skip padding, and the final comparison looks at every byte.
    std::memcpy(static_cast<void*>(&expected), &record, sizeof(R));
    // The mask is applied to the expectation, not to the parsed record, so an unwritten field that
    // the parser fills with something nonzero still fails the test.
    mask(expected);
    EXPECT_TRUE(SameBytes(back, expected)) << doc << Hex(back) << "\n" << Hex(expected);
}

// Gives every stream its own size and bitrate so that a mixed-up stream index is visible: stream 1
// gets 1280 by 720, bitrate 8192 and maxreso 11.
_ZVK_VIDEO_CFG_S VideoSample()
{
    auto r = Filled<_ZVK_VIDEO_CFG_S>(0);
    r.vi_width = 1920;
    r.vi_height = 1080;
    r.system = 1;
    r.rotate = 2;
    r.mirror = 3;
    r.crop_width = 1280;
    r.crop_height = 720;
    for (int s = 0; s < ZVK_MAX_VENC; ++s) {
        _ZVK_VIDEO_ENC_S& e = r.venc[s];
        e.maxreso = 10u + s;
        e.qulity = uint8_t(s + 1);
        e.br_type = 2;
        e.enc_type = 6;
        e.keyinterval = 50;
        e.width = uint16_t(640 * (s + 1));
        e.height = uint16_t(360 * (s + 1));
        e.bitrate = 4096u * (s + 1);
        e.fr_numerator = 25;
        e.fr_denominator = 1;
        e.bpinterval = 0;
        e.profiles = 3;
    }
    return r;
}

TEST(ParamVideo, ReadsMatchingChannelAndEveryStream)
{
    CParamVideo codec;
    // With this fill an untouched 16-bit field reads 0xABAB and an untouched byte 0xAB.
    auto r = Filled<_ZVK_VIDEO_CFG_S>(0xAB);
    // Only the middle video element matches channel 0; the first is for channel 1 and the last has
    // no channel. Inside it, stream ids 6, -1 and a missing one must not reach any entry.
    const std::string reply = Reply(
        "<video ch='1' vi_width='1'/>"
        "<video ch='0' vi_width='1920' vi_height='1080' system='2' rotate='' crop_width='0x500'>"
        "<venc streamid='0' width='1920' bitrate='4096' profiles='3'/>"
        "<venc streamid='1' width='640' enc_type='6'/>"
        "<venc streamid='2' height='-1'/>"
        "<venc streamid='6' width='1'/>"
        "<venc streamid='-1' width='2'/>"
        "<venc width='3'/>"
        "</video>"
        "<video vi_height='7'/>");
    // The id 4 does not narrow the reading: streams 0, 1 and 2 are all filled.
    EXPECT_EQ(Parse(codec, reply, &r, 0, 4), 0u);
    EXPECT_EQ(r.vi_width, 1920);
    EXPECT_EQ(r.vi_height, 1080);
    EXPECT_EQ(r.system, 2);
    EXPECT_EQ(r.rotate, 0xAB);  // empty attribute keeps the field
    // Numbers with a 0x prefix are read as hexadecimal, giving 1280.
    EXPECT_EQ(r.crop_width, 0x500);
    EXPECT_EQ(r.venc[0].width, 1920);
    EXPECT_EQ(r.venc[0].bitrate, 4096u);
    EXPECT_EQ(r.venc[0].profiles, 3);
    EXPECT_EQ(r.venc[1].width, 640);
    EXPECT_EQ(r.venc[1].enc_type, 6);
    // -1 wraps in the 16-bit field to 65535, while the width next to it keeps its fill because the
    // attribute is absent.
    EXPECT_EQ(r.venc[2].height, 0xFFFF);
    EXPECT_EQ(r.venc[2].width, 0xABAB);
    const auto untouched = Filled<_ZVK_VIDEO_ENC_S>(0xAB);
    for (int s = 3; s < ZVK_MAX_VENC; ++s)
        EXPECT_TRUE(SameBytes(r.venc[s], untouched)) << s;
}

TEST(ParamVideo, ReplyWithoutElementKeepsRecord)
{
    CParamVideo codec;
    auto r = Filled<_ZVK_VIDEO_CFG_S>(0x5A);
    const auto before = r;
    // A reply without the wanted element is not an error: the parse reports 0 and the record keeps
    // its old bytes.
    EXPECT_EQ(Parse(codec, Reply("<audio ch='0'/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, before));
    EXPECT_EQ(Parse(codec, Reply("<video/>"), &r), 0u);  // no "ch": skipped
    EXPECT_TRUE(SameBytes(r, before));
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str(), true));
    // A null record is refused even though the document holds no video element to store.
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
}

TEST(ParamVideo, WritesOneStreamInSignedDecimal)
{
    CParamVideo codec;
    auto r = VideoSample();
    // The writer prints this unsigned value as a signed 32-bit number: 2147483649 - 4294967296 =
    // -2147483647.
    r.venc[1].bitrate = 0x80000001u;
    ZVK_RESULT result = 1;
    // Unlike reading, writing covers a single stream, the one chosen by the id, which also becomes
    // its streamid.
    const std::string doc = Write(codec, &r, 0, 1, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(doc, std::string(kUtf8) +
                       "<video ch='0' vi_width='1920' vi_height='1080' system='1' rotate='2' "
                       "mirror='3' crop_width='1280' crop_height='720'>\n"
                       "<venc streamid='1' maxreso='11' qulity='2' br_type='2' enc_type='6' "
                       "keyinterval='50' width='1280' height='720' bitrate='-2147483647' "
                       "fr_numerator='25' fr_denominator='1' bpinterval='0' profiles='3'/>\n"
                       "</video>\n</root>\n");
}

TEST(ParamVideo, WriteRefusesStreamOutsideRecord)
{
    CParamVideo codec;
    auto r = VideoSample();
    ZVK_RESULT result = 0;
    std::string out = "kept";
    // ZVK_MAX_VENC is one past the last stream. The codec is called directly here so that the test
    // can see that the output text is left alone.
    result = codec.OnXmlSearial(&r, out, 0, ZVK_MAX_VENC);
    EXPECT_EQ(result, ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

TEST(ParamVideo, RoundTripOfEachStream)
{
    const auto r = VideoSample();
    for (unsigned long s = 0; s < ZVK_MAX_VENC; ++s) {
        SCOPED_TRACE(s);
        // One document carries one stream, so covering the whole record takes one round trip per
        // stream.
        RoundTrip<CParamVideo>(
            r,
            [s](_ZVK_VIDEO_CFG_S& m) {
                // Clears every stream except s in the expected record, since the parsed one stays
                // zero there.
                for (unsigned long k = 0; k < ZVK_MAX_VENC; ++k)
                    if (k != s)
                        std::memset(&m.venc[k], 0, sizeof m.venc[k]);
            },
            2, s);
    }
}

// Also sets fields that the writer leaves out, because the reading test compares the complete
// record with this one.
_ZVK_AUDIO_CFG_S AudioSample()
{
    auto r = Filled<_ZVK_AUDIO_CFG_S>(0);
    r.on = 1;
    r.input_type = 2;
    r.encode_type = 3;
    r.bit = 16;
    r.sample_rate = 8000;
    r.capture_volume = 80;
    r.playback_volume = 70;
    r.packet_len = 320;
    r.channel_num = 1;
    r.ao_channel_num = 2;
    r.ao_packet_len = 640;
    r.aec_intensity = 5;
    r.anr_intensity = 6;
    r.enable_aec = 1;
    r.enable_anr = 1;
    r.denoise_level = 4;
    return r;
}

TEST(ParamAudio, GoldenAlwaysChannelZero)
{
    CParamAudio codec;
    auto r = AudioSample();
    // Channel 1 is passed, but the document says ch='0'. Such a text would be skipped when read
    // back for channel 1, so the audio round trip stays on channel 0.
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<audio ch='0' on='1' enable_aec='1' input_type='2' encode_type='3' "
                  "sample_rate='8000' capture_volume='80' playback_volume='70' "
                  "aec_intensity='5' denoise_level='4'>\n</audio>\n</root>\n");
}

TEST(ParamAudio, ReadsEveryFieldOfTheChannel)
{
    CParamAudio codec;
    auto r = Filled<_ZVK_AUDIO_CFG_S>(0);
    // The trailing element has no channel. If it were accepted, on would become 9 and the byte
    // comparison would fail.
    const std::string reply = Reply(
        "<audio ch='1' on='1' input_type='2' encode_type='3' bit='16' sample_rate='8000' "
        "capture_volume='80' playback_volume='70' packet_len='320' channel_num='1' "
        "ao_packet_len='640' ao_channel_num='2' enable_aec='1' enable_anr='1' "
        "aec_intensity='5' anr_intensity='6' denoise_level='4'/><audio on='9'/>");
    EXPECT_EQ(Parse(codec, reply, &r, 1), 0u);
    EXPECT_TRUE(SameBytes(r, AudioSample()));
    auto other = Filled<_ZVK_AUDIO_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &other, 0), 0u);
    // Asking for channel 0 finds nothing: the element without a channel does not count as channel
    // 0, and the record stays zero.
    EXPECT_TRUE(SameBytes(other, Filled<_ZVK_AUDIO_CFG_S>(0)));
}

TEST(ParamAudio, RoundTripKeepsWrittenFields)
{
    // These seven fields are read when present but are not written, so they come back as zero.
    RoundTrip<CParamAudio>(AudioSample(), [](_ZVK_AUDIO_CFG_S& m) {
        m.bit = 0;
        m.packet_len = 0;
        m.channel_num = 0;
        m.ao_packet_len = 0;
        m.ao_channel_num = 0;
        m.enable_anr = 0;
        m.anr_intensity = 0;
    });
}

TEST(ParamStitch, FirstElementAndHexMode)
{
    CParamStitch codec;
    auto r = Filled<_ZVK_STITCH_CFG_S>(0);
    // The first element wins and its ch='3' plays no part in the choice. The mode '0x10' is read
    // as hexadecimal 16, and the second element's 9s must not replace anything.
    EXPECT_EQ(Parse(codec,
                    Reply("<stitch ch='3' distance='300' mode='0x10'/>"
                          "<stitch distance='9' mode='9'/>"),
                    &r),
              0u);
    EXPECT_EQ(r.distance, 300u);
    EXPECT_EQ(r.mode, 16);
}

TEST(ParamStitch, GoldenAndSlotsReportZero)
{
    CParamStitch codec;
    // Zeroed in place: a small record returned by value may lose its padding.
    _ZVK_STITCH_CFG_S r;
    std::memset(&r, 0, sizeof r);
    r.distance = 300;
    r.mode = 1;
    // The stream attribute comes from the id argument; the record has only distance and mode to
    // offer.
    EXPECT_EQ(Write(codec, &r, 0, 2),
              std::string(kUtf8) + "<stitch distance='300' stream='2' mode='1' />\n</root>\n");
    std::string out = "kept";
    // Unlike the video codec, stitching reports 0 for a null record in both directions, still
    // without touching the output.
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str(), true));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    // Both fields set above are in the document, so nothing needs masking.
    RoundTrip<CParamStitch>(r, NoMask<_ZVK_STITCH_CFG_S>, 0, 2);
}

}  // namespace

}  // namespace video_codecs

// Image codecs: day/night, exposure, white balance, processing.
namespace image_codecs {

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
    ZVK_RESULT result = 1;
    const std::string doc = Write(codec, &record, channel, id, &result);
    ASSERT_EQ(result, 0u);
    // Zeroed in place: a record returned by value need not keep its padding.
    R back;
    std::memset(static_cast<void*>(&back), 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    R expected;
    std::memcpy(static_cast<void*>(&expected), &record, sizeof(R));
    // The expectation is adjusted rather than the result, so stray values in the parsed record are
    // still caught.
    mask(expected);
    EXPECT_TRUE(SameBytes(back, expected)) << doc;
}

// Every field gets a different number, so two swapped attributes cannot cancel out in the expected
// text.
_ZVK_IMG_CFG_S ImgSample()
{
    auto r = Filled<_ZVK_IMG_CFG_S>(0);
    r.profile = 1;
    r.icr_mode = 2;
    r.sensitivity = 3;
    r.d2n_threshold = 4;
    r.n2d_threshold = 5;
    // 300 and 400 do not fit in one byte, so a field or conversion narrowed to 8 bits would be
    // noticed.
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
    // 40000 lies above the signed 16-bit limit of 32767; squeezed through such a type it would
    // print as -25536.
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
    r.rgain = 300;
    // 256 and 257 would shrink to 0 and 1 if a gain were cut to one byte.
    r.grgain = 256;
    r.gbgain = 257;
    r.bgain = 400;
    return r;
}

_ZVK_ISP_CFG_S IspSample()
{
    auto r = Filled<_ZVK_ISP_CFG_S>(0);
    uint8_t* p = reinterpret_cast<uint8_t*>(&r);
    // Each byte gets 10 plus its offset, so the expected document shows where a field sits:
    // brightness='14' is offset 4 and wdr_level='27' is offset 17. Inserting or moving a field in
    // the record changes these numbers.
    for (std::size_t i = 0; i < sizeof r; ++i)
        p[i] = uint8_t(10 + i);
    return r;
}

struct Golden
{
    const char* name;
    // A plain function pointer, so the lambdas stored here cannot capture anything and each builds
    // its own codec and record.
    std::string (*write)();
    std::string expected;
};

class ImageGolden : public ::testing::TestWithParam<Golden>
{
};

TEST_P(ImageGolden, ExactDocument)
{
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

// The last argument turns the name of each entry into part of the test name, so names must be
// unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, ImageGolden,
    ::testing::Values(
        Golden{"img",
               [] {
                   CParamImg c;
                   auto r = ImgSample();
                   // The id 5 leaves no trace in the document: the img element carries a channel
                   // but no id, unlike the three other image elements.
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
                   CParamIsp c;
                   auto r = IspSample();
                   // The attributes follow the document's order, not the record's, which is why 27
                   // and 26 appear between 13 and 14.
                   return Write(c, &r, 0, 0);
               },
               std::string(kUtf8) +
                   "<isp ch='0' id='0' color_mode='10' noise='11' img_stabilize='12' "
                   "wdr_mode='13' wdr_level='27' wdr_type='26' brightness='14' "
                   "saturation='15' contrast='16' sharpness='17' auto_iris='18' "
                   "iris_speed='19' defog='20' gamma_mode='21' dis='22' ldc='23' "
                   "ldc_strength='24' digital_zoom='25'/>\n</root>\n"}),
    [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

TEST(ParamImage, RoundTrips)
{
    // No mask is needed for the image records: each byte has to come back through the document.
    // The channels and ids vary so that matching is tested with values other than zero.
    RoundTrip<CParamImg>(ImgSample(), NoMask<_ZVK_IMG_CFG_S>, 1);
    RoundTrip<CParamAE>(AeSample(), NoMask<_ZVK_AE_CFG_S>, 0, 1);
    RoundTrip<CParamAWB>(AwbSample(), NoMask<_ZVK_AWB_CFG_S>, 2, 0);
    RoundTrip<CParamIsp>(IspSample(), NoMask<_ZVK_ISP_CFG_S>, 0, 1);
}

TEST(ParamImage, ImgKeepsMissingFieldsAndSkipsOtherChannels)
{
    CParamImg codec;
    auto r = Filled<_ZVK_IMG_CFG_S>(0);
    r.n2d_sec = 77;
    // The second element belongs to channel 1, so its 5 must not replace the 300. The 77 stays
    // because n2d_sec is absent from the reply.
    EXPECT_EQ(Parse(codec, Reply("<img ch='0' d2n_sec='300'/><img ch='1' d2n_sec='5'/>"), &r, 0),
              0u);
    EXPECT_EQ(r.d2n_sec, 300u);
    EXPECT_EQ(r.n2d_sec, 77u);
}

TEST(ParamImage, ProfileElementWithoutIdIsIgnored)
{
    CParamAE codec;
    // Tries several ids to show that a missing id is not taken for profile 0 or for a wildcard,
    // even though the channel matches.
    for (unsigned long id = 0; id < 3; ++id) {
        auto r = Filled<_ZVK_AE_CFG_S>(0x11);
        EXPECT_EQ(Parse(codec, Reply("<ae ch='0' mode='7'/>"), &r, 0, id), 0u);
        EXPECT_TRUE(SameBytes(r, Filled<_ZVK_AE_CFG_S>(0x11)));
    }
}

TEST(ParamImage, IspChoosesElementOfTheProfile)
{
    CParamIsp codec;
    // Both profiles share channel 0, so only the id can tell them apart; ignoring it would give
    // both records the same brightness.
    const std::string reply =
        Reply("<isp ch='0' id='0' brightness='10'/><isp ch='0' id='1' brightness='90'/>");
    auto r0 = Filled<_ZVK_ISP_CFG_S>(0);
    auto r1 = Filled<_ZVK_ISP_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r0, 0, 0), 0u);
    EXPECT_EQ(Parse(codec, reply, &r1, 0, 1), 0u);
    EXPECT_EQ(r0.brightness, 10);
    EXPECT_EQ(r1.brightness, 90);
}

TEST(ParamImage, NullRecordRefused)
{
    TARVIK::CHXml xml;
    // The awb element matches channel 0 and id 0, so for that codec the refusal comes from the
    // null record and not from a missing element.
    ASSERT_TRUE(xml.LoadFromText(Reply("<awb ch='0' id='0'/>").c_str(), true));
    CParamImg img;
    CParamAE ae;
    CParamAWB awb;
    CParamIsp isp;
    CBaseParam* codecs[] = {&img, &ae, &awb, &isp};
    for (CBaseParam* c : codecs) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace

}  // namespace image_codecs

// On-screen display, privacy mask and region-of-interest codecs.
namespace osd_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Takes no mask, so it suits only records whose every field is carried by the document.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0, unsigned long id = 0)
{
    Codec codec;
    const std::string doc = Write(codec, &record, channel, id);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

// Fields are set in place: an item copied as a whole need not keep its
// padding bytes, which the byte comparison of the round trip looks at.
void SetArea(_ZVK_OSD_AREA_S& a, uint16_t base)
{
    a.on = 1;
    a.bmp = 0;
    // For any base above 0 this exceeds 24 bits: base 1 gives 0x1000000. A colour cut to three
    // bytes would therefore come back different.
    a.color = 0xFFFFFFu + base;
    a.x = base;
    a.y = uint16_t(base + 1);
    a.width = uint16_t(base + 2);
    a.height = uint16_t(base + 3);
}

void FillOsd(_ZVK_OSD_CFG_S& r)
{
    // Clears padding and the unused tails of the texts too; both take part in the byte comparison
    // after a round trip.
    std::memset(&r, 0, sizeof r);
    SetArea(r.date, 1);
    SetArea(r.title, 10);
    SetArea(r.custom1, 20);
    SetArea(r.custom2, 30);
    SetArea(r.alarm, 40);
    r.date_type = 2;
    std::strcpy(r.title_text, "Gate");
    // The texts cover markup characters here and multi-byte UTF-8 in the next one, so both must
    // survive writing and reading.
    std::strcpy(r.custom1_text, "North & <South>");
    std::strcpy(r.custom2_text, "\xE5\x8C\x97\xE9\x97\xA8");
    r.font_size = 3;
    r.transparency = 4;
    r.transparencybg = 5;
    r.rotate = 6;
    r.hoursystem = 24;
    r.fontinvertcolorhigh = 200;
    r.fontinvertcolorlow = 50;
}

// Returned by value, so its padding is not guaranteed. Tests that compare whole records call
// FillOsd on their own variable instead.
_ZVK_OSD_CFG_S OsdSample()
{
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    return r;
}

TEST(ParamOsd, GoldenDocument)
{
    CParamOsd codec;
    auto r = Filled<_ZVK_OSD_CFG_S>(0);
    r.title.on = 1;
    r.title.x = 5;
    r.title.y = 6;
    r.title.width = 30;
    r.title.height = 8;
    r.title.color = 1;
    std::strcpy(r.title_text, "Gate");
    r.date_type = 1;
    r.hoursystem = 1;
    // Shared by the four items left at zero. They are still written, each with an empty text
    // section, so the document has the same shape whatever is switched on.
    const std::string zero = " on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'>";
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<osd ch='1' key='0' date_type='1' font_size='0' transparency='0' "
                  "transparencybg='0' hoursystem='1' rotate='0' fontinvertcolorhigh='0' "
                  "fontinvertcolorlow='0'>\n"
                  "<date" + zero + "<![CDATA[]]></date>\n"
                  "<title on='1' bmp='0' x='5' y='6' width='30' height='8' color='1'>"
                  "<![CDATA[Gate]]></title>\n"
                  "<custom1" + zero + "<![CDATA[]]></custom1>\n"
                  "<custom2" + zero + "<![CDATA[]]></custom2>\n"
                  "<alarm" + zero + "<![CDATA[]]></alarm>\n"
                  "</osd>\n</root>\n");
}

TEST(ParamOsd, RoundTrip)
{
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    RoundTrip<CParamOsd>(r, 0);
    RoundTrip<CParamOsd>(r, 3);
}

TEST(ParamOsd, CdataEndInTextCannotCloseTheSection)
{
    CParamOsd codec;
    auto r = OsdSample();
    std::strcpy(r.title_text, "a]]><evil/>");
    const std::string doc = Write(codec, &r);
    // The end mark in the text is split over two sections: the first ends after "a]]" and the next
    // begins with ">", so neither contains the full mark.
    EXPECT_NE(doc.find("<![CDATA[a]]]]><![CDATA[><evil/>]]></title>"), std::string::npos) << doc;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    // The tag inside the title must remain text and not become an element of the document.
    EXPECT_EQ(xml.GetElement("root/osd/evil"), nullptr);
    // Read back, the sections join into the text again.
    auto back = Filled<_ZVK_OSD_CFG_S>(0);
    EXPECT_EQ(codec.OnXmlParse(xml, &back, 0, 0, 0), 0u);
    EXPECT_STREQ(back.title_text, "a]]><evil/>");
}

TEST(ParamOsd, ChannelByAtoiAndMissingItems)
{
    CParamOsd codec;
    // This osd element has no channel and still matches channel 0, unlike the video and audio
    // elements.
    const std::string reply = Reply(
        "<osd date_type='3'><date x='7'/><custom1 x='9'>Side</custom1></osd>");
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    EXPECT_EQ(Parse(codec, reply, &r, 0), 0u);
    EXPECT_EQ(r.date_type, 3u);
    EXPECT_EQ(r.date.x, 7);
    EXPECT_EQ(r.date.y, 2);           // attribute missing: kept
    EXPECT_EQ(r.title.x, 10);         // item missing: position kept
    EXPECT_STREQ(r.title_text, "");   // ... but its text emptied
    EXPECT_STREQ(r.custom1_text, "Side");
    EXPECT_EQ(r.custom1.x, 9);

    _ZVK_OSD_CFG_S other;
    _ZVK_OSD_CFG_S sample;
    FillOsd(other);
    FillOsd(sample);
    // For channel 1 the same element does not match, so nothing changes, not even the texts that a
    // match would have emptied.
    EXPECT_EQ(Parse(codec, reply, &other, 1), 0u);
    EXPECT_TRUE(SameBytes(other, sample));
}

TEST(ParamOsd, LongTextsAreCutAndTerminated)
{
    CParamOsd codec;
    // The fill has no zero byte, so the lengths checked below are right only if the parser writes
    // the terminators itself.
    auto r = Filled<_ZVK_OSD_CFG_S>(0x7F);
    const std::string seventy(70, 'T');
    // 31 three-byte characters and one more: the cut keeps whole characters.
    std::string wide;
    for (int i = 0; i < 22; ++i)
        wide += "\xE4\xB8\xAD";
    EXPECT_EQ(Parse(codec,
                    Reply("<osd ch='0'><title><![CDATA[" + seventy + "]]></title><custom1>" +
                          wide + "</custom1></osd>"),
                    &r),
              0u);
    EXPECT_EQ(std::string(r.title_text), seventy.substr(0, 63));
    EXPECT_EQ(std::strlen(r.custom1_text), 63u);
    EXPECT_EQ(std::string(r.custom1_text), wide.substr(0, 63));
    // 22 characters of three bytes are 66 bytes: 21 characters fit.
    auto r2 = Filled<_ZVK_OSD_CFG_S>(0);
    // The leading x shifts the characters by one byte: 1 + 20 * 3 = 61 bytes fit, while a 21st
    // character would need 64 of the 63 available. It is dropped whole rather than split.
    EXPECT_EQ(Parse(codec, Reply("<osd><custom2>x" + wide + "</custom2></osd>"), &r2), 0u);
    EXPECT_EQ(std::string(r2.custom2_text), "x" + wide.substr(0, 60));
}

TEST(ParamOsd, NullRecordReportsZeroAndWritesNothing)
{
    CParamOsd osd;
    CParamMask mask;
    CParamRoi roi;
    CBaseParam* codecs[] = {&osd, &mask, &roi};
    TARVIK::CHXml xml;
    // The mask and roi elements match channel 0 and stream 0, so parsing gets as far as having
    // data to store, yet a null record still reports 0. The video and image codecs return an error
    // here.
    ASSERT_TRUE(xml.LoadFromText(Reply("<osd/><mask ch='0'/><roi ch='0' stream='0'/>").c_str()));
    for (CBaseParam* c : codecs) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), 0u);
        EXPECT_EQ(out, "kept");
    }
}

_ZVK_MASK_CFG_S MaskSample()
{
    auto r = Filled<_ZVK_MASK_CFG_S>(0);
    r.on = 1;
    for (int k = 0; k < ZVK_MAX_MASK; ++k) {
        // The order is x, y, width, height. Offsets of 10 keep the four apart, so area 1 is 1, 11,
        // 21, 31.
        r.area[k] = {uint16_t(k), uint16_t(k + 10), uint16_t(k + 20), uint16_t(k + 30)};
        r.pan[k] = uint16_t(100 + k);
        r.tilt[k] = uint16_t(200 + k);
        r.zoom[k] = uint16_t(300 + k);
        r.areaflag[k] = uint8_t(k % 2);
    }
    return r;
}

TEST(ParamMask, ThreeAreasSetThreeMasks)
{
    CParamMask codec;
    auto r = MaskSample();
    // Areas are assigned by position, and absent attributes keep the old value: the second area
    // changes x to 11 and keeps y at 11 from the sample. The last mask element has no channel, so
    // its on='1' must not undo the 0.
    EXPECT_EQ(Parse(codec,
                    Reply("<mask ch='0' on='0'><area x='1' y='2' width='3' height='4' pan='5' "
                          "tilt='6' zoom='7' areaflag='1'/><area x='11'/><area y='12'/></mask>"
                          "<mask on='1'/>"),
                    &r),
              0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_EQ(r.area[0].x, 1);
    EXPECT_EQ(r.area[0].height, 4);
    EXPECT_EQ(r.pan[0], 5);
    EXPECT_EQ(r.tilt[0], 6);
    EXPECT_EQ(r.zoom[0], 7);
    EXPECT_EQ(r.areaflag[0], 1);
    EXPECT_EQ(r.area[1].x, 11);
    EXPECT_EQ(r.area[1].y, 11);  // kept
    EXPECT_EQ(r.area[2].y, 12);
    const auto sample = MaskSample();
    // A short list does not clear the rest of the table: entries after the third keep the sample's
    // values.
    for (int k = 3; k < ZVK_MAX_MASK; ++k) {
        EXPECT_TRUE(SameBytes(r.area[k], sample.area[k])) << k;
        EXPECT_EQ(r.pan[k], sample.pan[k]);
    }
}

TEST(ParamMask, NinthAreaIgnoredAndAlwaysEightWritten)
{
    CParamMask codec;
    std::string areas;
    // One area more than the record holds; the first eight must be stored in order and the ninth
    // ignored.
    for (int k = 0; k < 9; ++k)
        areas += "<area x='" + std::to_string(k + 1) + "'/>";
    auto r = Filled<_ZVK_MASK_CFG_S>(0);
    EXPECT_EQ(Parse(codec, Reply("<mask ch='2'>" + areas + "</mask>"), &r, 2), 0u);
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        EXPECT_EQ(r.area[k].x, k + 1);

    // All entries are written even when empty, which keeps positions stable, since an area has no
    // number of its own.
    auto empty = Filled<_ZVK_MASK_CFG_S>(0);
    const std::string doc = Write(codec, &empty, 2);
    const std::string line =
        "<area x='0' y='0' width='0' height='0' pan='0' tilt='0' zoom='0' areaflag='0' />\n";
    std::string expected = std::string(kUtf8) + "<mask ch='2' on='0'>\n";
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        expected += line;
    expected += "</mask>\n</root>\n";
    EXPECT_EQ(doc, expected);
    RoundTrip<CParamMask>(MaskSample(), 4);
}

TEST(ParamRoi, MatchesChannelAndStream)
{
    CParamRoi codec;
    // Both channel and stream must be present and equal. The second element lacks the stream and
    // the third the channel, so asking for 0 and 0 finds nothing: a missing attribute does not
    // count as 0.
    const std::string reply =
        Reply("<roi ch='0' stream='1' on='1'><area x='5' y='6' width='7' height='8'/></roi>"
              "<roi ch='0' on='1'/><roi stream='0' on='1'/>");
    auto r = Filled<_ZVK_ROI_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r, 0, 0), 0u);
    EXPECT_TRUE(SameBytes(r, Filled<_ZVK_ROI_CFG_S>(0)));
    EXPECT_EQ(Parse(codec, reply, &r, 0, 1), 0u);
    EXPECT_EQ(r.on, 1);
    EXPECT_EQ(r.area[0].width, 7);
}

TEST(ParamRoi, GoldenAndRoundTrip)
{
    CParamRoi codec;
    auto r = Filled<_ZVK_ROI_CFG_S>(0);
    r.on = 1;
    r.area[0] = {1, 2, 3, 4};
    std::string expected = std::string(kUtf8) + "<roi ch='0' stream='2' on='1'>\n" +
                           "<area x='1' y='2' width='3' height='4' />\n";
    for (int k = 1; k < ZVK_MAX_ROI; ++k)
        expected += "<area x='0' y='0' width='0' height='0' />\n";
    expected += "</roi>\n</root>\n";
    // The stream in the document is the id argument, here 2, and the unused areas follow as zero
    // lines.
    EXPECT_EQ(Write(codec, &r, 0, 2), expected);
    // Fills the remaining areas with differing positions so that the round trip also checks their
    // order, now for channel 1 and stream 3.
    for (int k = 1; k < ZVK_MAX_ROI; ++k)
        r.area[k] = {uint16_t(k), uint16_t(k), 10, 10};
    RoundTrip<CParamRoi>(r, 1, 3);
}

}  // namespace

}  // namespace osd_codecs
