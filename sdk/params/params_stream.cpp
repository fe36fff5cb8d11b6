#include "params_stream.h"

#include "paramfields.h"
#include "paramio.h"

#include <cstddef>
#include <cstdlib>

namespace NETSDK {

using namespace paramio;
using fields::Field;

// --- Video ---------------------------------------------------------------------

// Numbers go in signed decimal. The record holds six streams, each told
// apart by its "streamid"; a write sends the stream of the id (any other id
// has nothing to send).
namespace video {
using R = _ZVK_VIDEO_CFG_S;
constexpr Field kVideo[] = {
    VANTREL_REQUEST("ch", ChannelSigned),
    VANTREL_FIELDS(UInt, S, vi_width, vi_height, system, rotate, mirror, crop_width, crop_height),
};
constexpr Field kVenc[] = {
    VANTREL_REQUEST("streamid", IdSigned),
    VANTREL_ENTRIES(venc, UInt, S, maxreso, qulity, br_type, enc_type, keyinterval, width, height,
                    bitrate, fr_numerator, fr_denominator, bpinterval, profiles),
};
constexpr fields::ElementDecl kElements[] = {
    OnChannel(Elem("video", "root/video", kVideo, ">\n", "</video>\n"), {MissingCh::Skip}),
    List(Elem("venc", "venc", kVenc, "/>\n", "", 0), ZVK_MAX_VENC, "streamid",
         fields::Entries::AtId),
};
}  // namespace video
VANTREL_CODEC_TABLE(CParamVideo, kUtf8Head, video::kElements, "</root>\n")

// --- Audio ---------------------------------------------------------------------

// Only channel 0 is written; the packet sizes, channel counts and the noise
// reduction are read, never written.
VANTREL_CODEC_ELEMENT(
    CParamAudio, _ZVK_AUDIO_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("audio", "root/audio", kFields, ">\n", "</audio>\n"), {MissingCh::Skip}),
    VANTREL_CONST("ch", "0"),
    VANTREL_FIELDS(UInt, U, on, enable_aec, input_type, encode_type, sample_rate, capture_volume,
                   playback_volume, aec_intensity, denoise_level),
    VANTREL_FIELDS(UInt, None, bit, packet_len, channel_num, ao_packet_len, ao_channel_num,
                   enable_anr, anr_intensity))

// --- Stitching -------------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamStitch, _ZVK_STITCH_CFG_S, kUtf8Head, "</root>\n",
    Elem("stitch", "root/stitch", kFields, " />\n"),
    VANTREL_FIELD(distance, UInt, U),
    VANTREL_REQUEST("stream", Id),
    VANTREL_FIELD(mode, UInt, U))

// --- Day/night -----------------------------------------------------------------

VANTREL_CODEC_ELEMENT(
    CParamImg, _ZVK_IMG_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("img", "root/img", kFields, ">\n", "</img>\n"), {MissingCh::Skip}),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, profile, icr_mode, sensitivity, d2n_threshold, n2d_threshold, d2n_sec,
                   n2d_sec, light_mode, ir_bright, white_bright, bright_control_mode))

// --- Image profiles ----------------------------------------------------------------
//
// Exposure, white balance and image processing hold one element per channel
// and profile ("id"): a read takes the element of the request's id, a write
// names it.

namespace {
constexpr ChannelRule kProfileRule{MissingCh::Skip, ChDigits::CNotation, "id"};
}  // namespace

VANTREL_CODEC_ELEMENT(
    CParamAE, _ZVK_AE_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("ae", "root/ae", kFields, ">\n", "</ae>\n"), kProfileRule),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_REQUEST("id", Id),
    VANTREL_FIELDS(UInt, U, mode, meter, antiflicker, fixgain_flag, max_shutter, fix_shutter,
                   flicker_type, max_gain, fix_gain, nuc_mode, blc, hl, nuc_interval,
                   smooth_interval, fix_again, fix_dgain, fix_ispgain, slow_shutter))

VANTREL_CODEC_ELEMENT(
    CParamAWB, _ZVK_AWB_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("awb", "root/awb", kFields, "/>\n"), kProfileRule),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_REQUEST("id", Id),
    VANTREL_FIELDS(UInt, U, mode, rgb, rgain, grgain, gbgain, bgain))

VANTREL_CODEC_ELEMENT(
    CParamIsp, _ZVK_ISP_CFG_S, kUtf8Head, "</root>\n",
    OnChannel(Elem("isp", "root/isp", kFields, "/>\n"), kProfileRule),
    VANTREL_REQUEST("ch", Channel),
    VANTREL_REQUEST("id", Id),
    VANTREL_FIELDS(UInt, U, color_mode, noise, img_stabilize, wdr_mode, wdr_level, wdr_type,
                   brightness, saturation, contrast, sharpness, auto_iris, iris_speed, defog,
                   gamma_mode, dis, ldc, ldc_strength, digital_zoom))

namespace {

// The text of an item: its leading text children (plain text or CDATA
// sections) joined, so that a text written in several sections (a "]]>"
// inside it) reads back whole. The field keeps what fits of it; the whole
// text is the camera's, kept for the writes that follow.
std::string ItemText(Element* e)
{
    std::string text;
    if (!e)
        return text;
    for (const TiXmlNode* n = e->FirstChild(); n && n->ToText(); n = n->NextSibling())
        text += n->Value();
    return text;
}

}  // namespace

// --- On-screen display -------------------------------------------------------------

// An item of the display is an element with the attributes of its area and
// its text in a CDATA section ("]]>" in a text split over two sections).
// Date and alarm items have no text of their own: their section is empty. A
// read takes the items' texts from every display element of the channel: a
// missing item or one without text empties its text.
namespace osd {
using R = _ZVK_OSD_CFG_S;
constexpr Field kOsd[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_CONST("key", "0"),
    VANTREL_FIELDS(UInt, U, date_type, font_size, transparency, transparencybg),
    VANTREL_FIELDS(UInt, U, hoursystem, rotate, fontinvertcolorhigh, fontinvertcolorlow),
};

void ReadItemText(CHXml& xml, Element* e, const char* item, char (&field)[ZVK_OSD_TEXT_LEN])
{
    const std::string text = ItemText(xml.GetElement(item, e));
    CopyText(field, text);
    if (!text.empty())
        keep::Note(keep::Text(field), text);
}

void ReadItemTexts(CHXml& xml, Element* e, void* record, uint32_t)
{
    R& r = *static_cast<R*>(record);
    ReadItemText(xml, e, "title", r.title_text);
    ReadItemText(xml, e, "custom1", r.custom1_text);
    ReadItemText(xml, e, "custom2", r.custom2_text);
}

template <char (R::*Text)[ZVK_OSD_TEXT_LEN]>
void WriteItemText(const void* record, uint32_t, std::string& out)
{
    const auto& field = static_cast<const R*>(record)->*Text;
    std::string camera;
    out += "<![CDATA[";
    out += keep::Camera(keep::Text(field), camera, keep::Escape::Cdata)
               ? camera
               : CdataSafe(FieldText(field));
    out += "]]>";
}

// The area of an item at offset `at` of the record.
namespace area {
using R = _ZVK_OSD_AREA_S;
constexpr Field kArea[] = {VANTREL_FIELDS(UInt, U, on, bmp, x, y, width, height, color)};
}  // namespace area

constexpr fields::ElementDecl Item(const char* name, const char* close, std::size_t at,
                                   const char* open = "><![CDATA[]]>",
                                   fields::WriteHook text = nullptr)
{
    return Hooked(Within(Elem(name, name, area::kArea, open, close, 0), at), nullptr, text);
}

constexpr fields::ElementDecl kElements[] = {
    Hooked(OnChannel(Elem("osd", "root/osd", kOsd, ">\n", "</osd>\n"),
                     {MissingCh::Channel0, ChDigits::Decimal}),
           ReadItemTexts, nullptr),
    Item("date", "</date>\n", offsetof(R, date)),
    Item("title", "</title>\n", offsetof(R, title), ">", WriteItemText<&R::title_text>),
    Item("custom1", "</custom1>\n", offsetof(R, custom1), ">", WriteItemText<&R::custom1_text>),
    Item("custom2", "</custom2>\n", offsetof(R, custom2), ">", WriteItemText<&R::custom2_text>),
    Item("alarm", "</alarm>\n", offsetof(R, alarm)),
};
}  // namespace osd
VANTREL_CODEC_TABLE(CParamOsd, kUtf8Head, osd::kElements, "</root>\n")

// --- Privacy masks -------------------------------------------------------------------

// The areas are taken by position; a write sends all of them.
namespace mask {
using R = _ZVK_MASK_CFG_S;
constexpr Field kMask[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELD(on, UInt, U),
};
constexpr Field kArea[] = {
    VANTREL_ENTRIES(area, UInt, U, x, y, width, height),
    VANTREL_ITEM_AS("pan", pan, UInt, U),
    VANTREL_ITEM_AS("tilt", tilt, UInt, U),
    VANTREL_ITEM_AS("zoom", zoom, UInt, U),
    VANTREL_ITEM_AS("areaflag", areaflag, UInt, U),
};
constexpr fields::ElementDecl kElements[] = {
    OnChannel(Elem("mask", "root/mask", kMask, ">\n", "</mask>\n"), {MissingCh::Skip}),
    List(Elem("area", "area", kArea, " />\n", "", 0), ZVK_MAX_MASK),
};
}  // namespace mask
VANTREL_CODEC_TABLE(CParamMask, kUtf8Head, mask::kElements, "</root>\n")

// --- Regions of interest ---------------------------------------------------------------

// One element per channel and stream ("stream" is the request's id).
namespace roi {
using R = _ZVK_ROI_CFG_S;
constexpr Field kRoi[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_REQUEST("stream", Id),
    VANTREL_FIELD(on, UInt, U),
};
constexpr Field kArea[] = {
    VANTREL_ENTRIES(area, UInt, U, x, y, width, height),
};
constexpr fields::ElementDecl kElements[] = {
    OnChannel(Elem("roi", "root/roi", kRoi, ">\n", "</roi>\n"),
              {MissingCh::Skip, ChDigits::CNotation, "stream"}),
    List(Elem("area", "area", kArea, " />\n", "", 0), ZVK_MAX_ROI),
};
}  // namespace roi
VANTREL_CODEC_TABLE(CParamRoi, kUtf8Head, roi::kElements, "</root>\n")

}  // namespace NETSDK
