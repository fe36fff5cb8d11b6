// Video encoding, audio and stitching codecs.
#include "test_params_util.h"

#include "sdk/params/paramvideo.h"

#include <cstdio>
#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// Dumps a record for failure messages. It stops after 64 bytes, so two records can differ although
// their dumps look the same.
template <class R>
std::string Hex(const R& r)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
    std::string out;
    for (std::size_t i = 0; i < sizeof(R) && i < 64; ++i) {
        // Two hex digits and the terminator need three bytes.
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
    // Starts at 1 so that the check for 0 proves that the writer reported success.
    uint32_t result = 1;
    const std::string doc = Write(codec, &record, channel, id, &result);
    ASSERT_EQ(result, 0u);
    // Zeroed, so a field that the document lacks reads back as 0, which is what the mask puts into
    // the expected record.
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    R expected;
    std::memcpy(static_cast<void*>(&expected), &record, sizeof(R));
    mask(expected);
    EXPECT_TRUE(SameBytes(back, expected)) << doc << Hex(back) << "\n" << Hex(expected);
}

// Sizes and bitrate grow with the stream index, for example width 640 for stream 0 and 1280 for
// stream 1, so a test notices when the codec picks the wrong stream.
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
    // The 0xAB fill makes an untouched field recognisable: 0xAB in 8 bits, 0xABAB in 16.
    auto r = Filled<_ZVK_VIDEO_CFG_S>(0xAB);
    // The elements for channel 1 and without a channel carry values that must not arrive. Inside
    // the matching element, the entries with streamid 6, -1 and none must not reach any stream.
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
    // The id 4 has no influence: reading fills each stream that the reply names, while writing
    // sends just the one selected by id.
    EXPECT_EQ(Parse(codec, reply, &r, 0, 4), 0u);
    EXPECT_EQ(r.vi_width, 1920);
    EXPECT_EQ(r.vi_height, 1080);
    EXPECT_EQ(r.system, 2);
    EXPECT_EQ(r.rotate, 0xAB);  // empty attribute keeps the field
    EXPECT_EQ(r.crop_width, 0x500);
    EXPECT_EQ(r.venc[0].width, 1920);
    EXPECT_EQ(r.venc[0].bitrate, 4096u);
    EXPECT_EQ(r.venc[0].profiles, 3);
    EXPECT_EQ(r.venc[1].width, 640);
    EXPECT_EQ(r.venc[1].enc_type, 6);
    // -1 is cut to the 16 bits of the field, which gives 65535.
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
    EXPECT_EQ(Parse(codec, Reply("<audio ch='0'/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, before));
    EXPECT_EQ(Parse(codec, Reply("<video/>"), &r), 0u);  // no "ch": skipped
    EXPECT_TRUE(SameBytes(r, before));
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str(), true));
    // A null record is refused even when the reply has no video element to store.
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
}

TEST(ParamVideo, WritesOneStreamInSignedDecimal)
{
    CParamVideo codec;
    auto r = VideoSample();
    // As a signed 32-bit number this is 2147483649 - 4294967296 = -2147483647, the text expected
    // below.
    r.venc[1].bitrate = 0x80000001u;
    uint32_t result = 1;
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
    uint32_t result = 0;
    std::string out = "kept";
    // ZVK_MAX_VENC is the first index past the array. The writer has to refuse before it appends
    // to the output, which is why the old text must survive.
    result = codec.OnXmlSearial(&r, out, 0, ZVK_MAX_VENC);
    EXPECT_EQ(result, 0x80008F01u);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamVideo, RoundTripOfEachStream)
{
    const auto r = VideoSample();
    for (unsigned long s = 0; s < ZVK_MAX_VENC; ++s) {
        SCOPED_TRACE(s);
        // Each document carries one stream, so the mask clears the others. Channel 2 goes to both
        // directions, because the reader skips an element of another channel.
        RoundTrip<CParamVideo>(
            r,
            [s](_ZVK_VIDEO_CFG_S& m) {
                for (unsigned long k = 0; k < ZVK_MAX_VENC; ++k)
                    if (k != s)
                        std::memset(&m.venc[k], 0, sizeof m.venc[k]);
            },
            2, s);
    }
}

// These values are repeated in the reply of ReadsEveryFieldOfTheChannel, which compares whole
// records, so a change here needs the same change there.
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
    // Channel 1 is asked for, yet the document says ch='0'.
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
    const std::string reply = Reply(
        "<audio ch='1' on='1' input_type='2' encode_type='3' bit='16' sample_rate='8000' "
        "capture_volume='80' playback_volume='70' packet_len='320' channel_num='1' "
        "ao_packet_len='640' ao_channel_num='2' enable_aec='1' enable_anr='1' "
        "aec_intensity='5' anr_intensity='6' denoise_level='4'/><audio on='9'/>");
    // Unlike the writer, the reader does go by the channel. Channel 1 gets the first element;
    // channel 0 gets nothing, since the element without "ch" does not count as channel 0.
    EXPECT_EQ(Parse(codec, reply, &r, 1), 0u);
    EXPECT_TRUE(SameBytes(r, AudioSample()));
    auto other = Filled<_ZVK_AUDIO_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &other, 0), 0u);
    EXPECT_TRUE(SameBytes(other, Filled<_ZVK_AUDIO_CFG_S>(0)));
}

TEST(ParamAudio, RoundTripKeepsWrittenFields)
{
    // The mask clears the seven fields that the reader knows but the writer leaves out. The
    // channel has to stay at its default 0: the document always says 0, so reading it for another
    // channel would find no element.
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
    // The channel is not compared here: the element with ch='3' is taken for channel 0 because it
    // comes first. The mode 0x10 is read as hexadecimal, 16.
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
    // The id 2 goes out as the stream attribute, and the channel is not written at all.
    EXPECT_EQ(Write(codec, &r, 0, 2),
              std::string(kUtf8) + "<stitch distance='300' stream='2' mode='1' />\n</root>\n");
    std::string out = "kept";
    // A null record reports 0 in both directions here, where the video codec returns an error.
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str(), true));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    RoundTrip<CParamStitch>(r, NoMask<_ZVK_STITCH_CFG_S>, 0, 2);
}

}  // namespace
