#include "params_stream.h"

#include "paramio.h"

#include <cstdlib>

namespace NETSDK {

using namespace paramio;

namespace {

// A field written in signed decimal.
std::string Signed(uint32_t value)
{
    return S(static_cast<int32_t>(value));
}

}  // namespace

// --- Video ---------------------------------------------------------------------

ZVK_RESULT CParamVideo::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                             unsigned long id)
{
    ForEachOnChannel(xml, "root/video", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "vi_width", record.vi_width);
        ReadUInt(e, "vi_height", record.vi_height);
        ReadUInt(e, "system", record.system);
        ReadUInt(e, "rotate", record.rotate);
        ReadUInt(e, "mirror", record.mirror);
        ReadUInt(e, "crop_width", record.crop_width);
        ReadUInt(e, "crop_height", record.crop_height);
        ElementList streams(xml, "venc", e);
        for (int k = 0; k < streams.Count(); ++k) {
            Element* v = streams.At(k);
            std::string text;
            if (!Attr(v, "streamid", text))
                continue;
            const uint32_t stream = CHString::StringToUInt(text, 0);
            if (stream >= ZVK_MAX_VENC)
                continue;
            _ZVK_VIDEO_ENC_S& enc = record.venc[stream];
            ReadUInt(v, "maxreso", enc.maxreso);
            ReadUInt(v, "qulity", enc.qulity);
            ReadUInt(v, "br_type", enc.br_type);
            ReadUInt(v, "enc_type", enc.enc_type);
            ReadUInt(v, "keyinterval", enc.keyinterval);
            ReadUInt(v, "width", enc.width);
            ReadUInt(v, "height", enc.height);
            ReadUInt(v, "bitrate", enc.bitrate);
            ReadUInt(v, "fr_numerator", enc.fr_numerator);
            ReadUInt(v, "fr_denominator", enc.fr_denominator);
            ReadUInt(v, "bpinterval", enc.bpinterval);
            ReadUInt(v, "profiles", enc.profiles);
        }
    });
    return ZVK_OK;
}

ZVK_RESULT CParamVideo::Write(const Written& r, std::string& out, unsigned long channel,
                              unsigned long id)
{
    // The record holds six streams: any other id has nothing to send.
    if (id >= ZVK_MAX_VENC)
        return ZVK_ERR_GENERAL;
    const _ZVK_VIDEO_ENC_S& enc = r.venc[id];
    std::string doc = kUtf8Head;
    doc += "<video" + A("ch", S(static_cast<int32_t>(channel)));
    doc += A("vi_width", Signed(r.vi_width)) + A("vi_height", Signed(r.vi_height)) +
           A("system", Signed(r.system)) + A("rotate", Signed(r.rotate)) +
           A("mirror", Signed(r.mirror)) + A("crop_width", Signed(r.crop_width)) +
           A("crop_height", Signed(r.crop_height)) + ">\n";
    doc += "<venc" + A("streamid", S(static_cast<int32_t>(id)));
    doc += A("maxreso", Signed(enc.maxreso)) + A("qulity", Signed(enc.qulity)) +
           A("br_type", Signed(enc.br_type)) + A("enc_type", Signed(enc.enc_type)) +
           A("keyinterval", Signed(enc.keyinterval)) + A("width", Signed(enc.width)) +
           A("height", Signed(enc.height)) + A("bitrate", Signed(enc.bitrate)) +
           A("fr_numerator", Signed(enc.fr_numerator)) +
           A("fr_denominator", Signed(enc.fr_denominator)) +
           A("bpinterval", Signed(enc.bpinterval)) + A("profiles", Signed(enc.profiles)) +
           "/>\n";
    doc += "</video>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Audio ---------------------------------------------------------------------

ZVK_RESULT CParamAudio::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                             unsigned long id)
{
    ForEachOnChannel(xml, "root/audio", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "on", record.on);
        ReadUInt(e, "input_type", record.input_type);
        ReadUInt(e, "encode_type", record.encode_type);
        ReadUInt(e, "bit", record.bit);
        ReadUInt(e, "sample_rate", record.sample_rate);
        ReadUInt(e, "capture_volume", record.capture_volume);
        ReadUInt(e, "playback_volume", record.playback_volume);
        ReadUInt(e, "packet_len", record.packet_len);
        ReadUInt(e, "channel_num", record.channel_num);
        ReadUInt(e, "ao_packet_len", record.ao_packet_len);
        ReadUInt(e, "ao_channel_num", record.ao_channel_num);
        ReadUInt(e, "enable_aec", record.enable_aec);
        ReadUInt(e, "enable_anr", record.enable_anr);
        ReadUInt(e, "aec_intensity", record.aec_intensity);
        ReadUInt(e, "anr_intensity", record.anr_intensity);
        ReadUInt(e, "denoise_level", record.denoise_level);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamAudio::Write(const Written& r, std::string& out, unsigned long channel,
                              unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<audio" + A("ch", "0") + A("on", U(r.on)) + A("enable_aec", U(r.enable_aec)) +
           A("input_type", U(r.input_type)) + A("encode_type", U(r.encode_type)) +
           A("sample_rate", U(r.sample_rate)) + A("capture_volume", U(r.capture_volume)) +
           A("playback_volume", U(r.playback_volume)) + A("aec_intensity", U(r.aec_intensity)) +
           A("denoise_level", U(r.denoise_level)) + ">\n";
    doc += "</audio>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Stitching -------------------------------------------------------------------

ZVK_RESULT CParamStitch::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                              unsigned long id)
{
    Element* e = xml.GetElement("root/stitch");
    if (!e)
        return ZVK_OK;
    ReadUInt(e, "distance", record.distance);
    ReadUInt(e, "mode", record.mode);
    return ZVK_OK;
}

ZVK_RESULT CParamStitch::Write(const Written& r, std::string& out, unsigned long channel,
                               unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<stitch" + A("distance", U(r.distance)) + A("stream", U(static_cast<uint32_t>(id))) +
           A("mode", U(r.mode)) + " />\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

namespace {

// The start of a written element: name, ch and, for the profile codecs, id.
std::string Open(const char* name, unsigned long channel)
{
    return std::string("<") + name + A("ch", U(static_cast<uint32_t>(channel)));
}

std::string Open(const char* name, unsigned long channel, unsigned long id)
{
    return Open(name, channel) + A("id", U(static_cast<uint32_t>(id)));
}

}  // namespace

// --- Day/night -----------------------------------------------------------------

ZVK_RESULT CParamImg::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/img", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "profile", record.profile);
        ReadUInt(e, "icr_mode", record.icr_mode);
        ReadUInt(e, "sensitivity", record.sensitivity);
        ReadUInt(e, "d2n_threshold", record.d2n_threshold);
        ReadUInt(e, "n2d_threshold", record.n2d_threshold);
        ReadUInt(e, "d2n_sec", record.d2n_sec);
        ReadUInt(e, "n2d_sec", record.n2d_sec);
        ReadUInt(e, "light_mode", record.light_mode);
        ReadUInt(e, "ir_bright", record.ir_bright);
        ReadUInt(e, "white_bright", record.white_bright);
        ReadUInt(e, "bright_control_mode", record.bright_control_mode);
    });
    return ZVK_OK;
}

ZVK_RESULT CParamImg::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += Open("img", channel) + A("profile", U(r.profile)) + A("icr_mode", U(r.icr_mode)) +
           A("sensitivity", U(r.sensitivity)) + A("d2n_threshold", U(r.d2n_threshold)) +
           A("n2d_threshold", U(r.n2d_threshold)) + A("d2n_sec", U(r.d2n_sec)) +
           A("n2d_sec", U(r.n2d_sec)) + A("light_mode", U(r.light_mode)) +
           A("ir_bright", U(r.ir_bright)) + A("white_bright", U(r.white_bright)) +
           A("bright_control_mode", U(r.bright_control_mode)) + ">\n</img>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Exposure --------------------------------------------------------------------

ZVK_RESULT CParamAE::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                          unsigned long id)
{
    ForEachOnChannel(xml, "root/ae", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id},
                     [&](Element* e) {
                         ReadUInt(e, "mode", record.mode);
                         ReadUInt(e, "meter", record.meter);
                         ReadUInt(e, "antiflicker", record.antiflicker);
                         ReadUInt(e, "fixgain_flag", record.fixgain_flag);
                         ReadUInt(e, "max_shutter", record.max_shutter);
                         ReadUInt(e, "fix_shutter", record.fix_shutter);
                         ReadUInt(e, "max_gain", record.max_gain);
                         ReadUInt(e, "fix_gain", record.fix_gain);
                         ReadUInt(e, "flicker_type", record.flicker_type);
                         ReadUInt(e, "nuc_mode", record.nuc_mode);
                         ReadUInt(e, "blc", record.blc);
                         ReadUInt(e, "hl", record.hl);
                         ReadUInt(e, "nuc_interval", record.nuc_interval);
                         ReadUInt(e, "smooth_interval", record.smooth_interval);
                         ReadUInt(e, "fix_again", record.fix_again);
                         ReadUInt(e, "fix_dgain", record.fix_dgain);
                         ReadUInt(e, "fix_ispgain", record.fix_ispgain);
                         ReadUInt(e, "slow_shutter", record.slow_shutter);
                     });
    return ZVK_OK;
}

ZVK_RESULT CParamAE::Write(const Written& r, std::string& out, unsigned long channel,
                           unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += Open("ae", channel, id) + A("mode", U(r.mode)) + A("meter", U(r.meter)) +
           A("antiflicker", U(r.antiflicker)) + A("fixgain_flag", U(r.fixgain_flag)) +
           A("max_shutter", U(r.max_shutter)) + A("fix_shutter", U(r.fix_shutter)) +
           A("flicker_type", U(r.flicker_type)) + A("max_gain", U(r.max_gain)) +
           A("fix_gain", U(r.fix_gain)) + A("nuc_mode", U(r.nuc_mode)) + A("blc", U(r.blc)) +
           A("hl", U(r.hl)) + A("nuc_interval", U(r.nuc_interval)) +
           A("smooth_interval", U(r.smooth_interval)) + A("fix_again", U(r.fix_again)) +
           A("fix_dgain", U(r.fix_dgain)) + A("fix_ispgain", U(r.fix_ispgain)) +
           A("slow_shutter", U(r.slow_shutter)) + ">\n</ae>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- White balance -----------------------------------------------------------------

ZVK_RESULT CParamAWB::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/awb", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id},
                     [&](Element* e) {
                         ReadUInt(e, "mode", record.mode);
                         ReadUInt(e, "rgb", record.rgb);
                         ReadUInt(e, "rgain", record.rgain);
                         ReadUInt(e, "grgain", record.grgain);
                         ReadUInt(e, "gbgain", record.gbgain);
                         ReadUInt(e, "bgain", record.bgain);
                     });
    return ZVK_OK;
}

ZVK_RESULT CParamAWB::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += Open("awb", channel, id) + A("mode", U(r.mode)) + A("rgb", U(r.rgb)) +
           A("rgain", U(r.rgain)) + A("grgain", U(r.grgain)) + A("gbgain", U(r.gbgain)) +
           A("bgain", U(r.bgain)) + "/>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Image processing ----------------------------------------------------------------

ZVK_RESULT CParamIsp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/isp", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id},
                     [&](Element* e) {
                         ReadUInt(e, "color_mode", record.color_mode);
                         ReadUInt(e, "noise", record.noise);
                         ReadUInt(e, "img_stabilize", record.img_stabilize);
                         ReadUInt(e, "wdr_mode", record.wdr_mode);
                         ReadUInt(e, "brightness", record.brightness);
                         ReadUInt(e, "saturation", record.saturation);
                         ReadUInt(e, "contrast", record.contrast);
                         ReadUInt(e, "sharpness", record.sharpness);
                         ReadUInt(e, "auto_iris", record.auto_iris);
                         ReadUInt(e, "iris_speed", record.iris_speed);
                         ReadUInt(e, "defog", record.defog);
                         ReadUInt(e, "gamma_mode", record.gamma_mode);
                         ReadUInt(e, "dis", record.dis);
                         ReadUInt(e, "ldc", record.ldc);
                         ReadUInt(e, "ldc_strength", record.ldc_strength);
                         ReadUInt(e, "digital_zoom", record.digital_zoom);
                         ReadUInt(e, "wdr_type", record.wdr_type);
                         ReadUInt(e, "wdr_level", record.wdr_level);
                     });
    return ZVK_OK;
}

ZVK_RESULT CParamIsp::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += Open("isp", channel, id) + A("color_mode", U(r.color_mode)) + A("noise", U(r.noise)) +
           A("img_stabilize", U(r.img_stabilize)) + A("wdr_mode", U(r.wdr_mode)) +
           A("wdr_level", U(r.wdr_level)) + A("wdr_type", U(r.wdr_type)) +
           A("brightness", U(r.brightness)) + A("saturation", U(r.saturation)) +
           A("contrast", U(r.contrast)) + A("sharpness", U(r.sharpness)) +
           A("auto_iris", U(r.auto_iris)) + A("iris_speed", U(r.iris_speed)) +
           A("defog", U(r.defog)) + A("gamma_mode", U(r.gamma_mode)) + A("dis", U(r.dis)) +
           A("ldc", U(r.ldc)) + A("ldc_strength", U(r.ldc_strength)) +
           A("digital_zoom", U(r.digital_zoom)) + "/>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

#undef PROFILE_FORWARD

namespace {

void ReadRect(Element* e, _ZVK_AREA_S& a)
{
    ReadUInt(e, "x", a.x);
    ReadUInt(e, "y", a.y);
    ReadUInt(e, "width", a.width);
    ReadUInt(e, "height", a.height);
}

// The text of an item: its leading text children (plain text or CDATA
// sections) joined, so that a text written in several sections (a "]]>"
// inside it) reads back whole. Only the field's width is kept of it.
std::string ItemText(Element* e)
{
    std::string text;
    if (!e)
        return text;
    for (const TiXmlNode* n = e->FirstChild(); n && n->ToText(); n = n->NextSibling()) {
        text += n->Value();
        if (text.size() >= ZVK_OSD_TEXT_LEN)
            break;
    }
    return text;
}

// The opening of an area element with its rectangle; the caller adds its own
// attributes and closes the element.
std::string RectAttrs(const _ZVK_AREA_S& a)
{
    return "<area" + A("x", U(a.x)) + A("y", U(a.y)) + A("width", U(a.width)) +
           A("height", U(a.height));
}

}  // namespace

// --- On-screen display -------------------------------------------------------------

void CParamOsd::ReadOsdArea(TARVIK::CHXmlElement* e, _ZVK_OSD_AREA_S& area)
{
    if (!e)
        return;
    ReadUInt(e, "x", area.x);
    ReadUInt(e, "y", area.y);
    ReadUInt(e, "width", area.width);
    ReadUInt(e, "height", area.height);
    ReadUInt(e, "on", area.on);
    ReadUInt(e, "color", area.color);
    ReadUInt(e, "bmp", area.bmp);
}

std::string CParamOsd::GetOsdAreaXmlstr(const char* name, const _ZVK_OSD_AREA_S& a,
                                        const std::string& text)
{
    return std::string("<") + name + A("on", U(a.on)) + A("bmp", U(a.bmp)) + A("x", U(a.x)) +
           A("y", U(a.y)) + A("width", U(a.width)) + A("height", U(a.height)) +
           A("color", U(a.color)) + ">" + "<![CDATA[" + CdataSafe(text) + "]]>" + "</" + name +
           ">\n";
}

ZVK_RESULT CParamOsd::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/osd", channel, {MissingCh::Channel0, ChDigits::Decimal},
                     [&](Element* e) {
        ReadUInt(e, "date_type", record.date_type);
        ReadUInt(e, "font_size", record.font_size);
        ReadUInt(e, "transparency", record.transparency);
        ReadUInt(e, "transparencybg", record.transparencybg);
        ReadUInt(e, "rotate", record.rotate);
        ReadUInt(e, "hoursystem", record.hoursystem);
        ReadUInt(e, "fontinvertcolorhigh", record.fontinvertcolorhigh);
        ReadUInt(e, "fontinvertcolorlow", record.fontinvertcolorlow);

        ReadOsdArea(xml.GetElement("date", e), record.date);
        Element* title = xml.GetElement("title", e);
        ReadOsdArea(title, record.title);
        Element* custom1 = xml.GetElement("custom1", e);
        ReadOsdArea(custom1, record.custom1);
        Element* custom2 = xml.GetElement("custom2", e);
        ReadOsdArea(custom2, record.custom2);
        ReadOsdArea(xml.GetElement("alarm", e), record.alarm);
        // A missing item or one without text empties its text.
        CopyText(record.title_text, ItemText(title));
        CopyText(record.custom1_text, ItemText(custom1));
        CopyText(record.custom2_text, ItemText(custom2));
    });
    return ZVK_OK;
}

ZVK_RESULT CParamOsd::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<osd" + A("ch", U(static_cast<uint32_t>(channel))) + A("key", "0") +
           A("date_type", U(r.date_type)) + A("font_size", U(r.font_size)) +
           A("transparency", U(r.transparency)) + A("transparencybg", U(r.transparencybg)) +
           A("hoursystem", U(r.hoursystem)) + A("rotate", U(r.rotate)) +
           A("fontinvertcolorhigh", U(r.fontinvertcolorhigh)) +
           A("fontinvertcolorlow", U(r.fontinvertcolorlow)) + ">\n";
    doc += GetOsdAreaXmlstr("date", r.date, std::string());
    doc += GetOsdAreaXmlstr("title", r.title, FieldText(r.title_text));
    doc += GetOsdAreaXmlstr("custom1", r.custom1, FieldText(r.custom1_text));
    doc += GetOsdAreaXmlstr("custom2", r.custom2, FieldText(r.custom2_text));
    doc += GetOsdAreaXmlstr("alarm", r.alarm, std::string());
    doc += "</osd>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Privacy masks -------------------------------------------------------------------

ZVK_RESULT CParamMask::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                            unsigned long id)
{
    ForEachOnChannel(xml, "root/mask", channel, {MissingCh::Skip}, [&](Element* e) {
        ReadUInt(e, "on", record.on);
        ForEachChild(xml, e, "area", ZVK_MAX_MASK, [&](int k, Element* a) {
            ReadRect(a, record.area[k]);
            ReadUInt(a, "pan", record.pan[k]);
            ReadUInt(a, "tilt", record.tilt[k]);
            ReadUInt(a, "zoom", record.zoom[k]);
            ReadUInt(a, "areaflag", record.areaflag[k]);
        });
    });
    return ZVK_OK;
}

ZVK_RESULT CParamMask::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<mask" + A("ch", U(static_cast<uint32_t>(channel))) + A("on", U(r.on)) + ">\n";
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        doc += RectAttrs(r.area[k]) + A("pan", U(r.pan[k])) + A("tilt", U(r.tilt[k])) +
               A("zoom", U(r.zoom[k])) + A("areaflag", U(r.areaflag[k])) + " />\n";
    doc += "</mask>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Regions of interest ---------------------------------------------------------------

ZVK_RESULT CParamRoi::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/roi", channel, {MissingCh::Skip, ChDigits::CNotation, "stream", id},
                     [&](Element* e) {
                         ReadUInt(e, "on", record.on);
                         ForEachChild(xml, e, "area", ZVK_MAX_ROI,
                                      [&](int k, Element* a) { ReadRect(a, record.area[k]); });
                     });
    return ZVK_OK;
}

ZVK_RESULT CParamRoi::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<roi" + A("ch", U(static_cast<uint32_t>(channel))) +
           A("stream", U(static_cast<uint32_t>(id))) + A("on", U(r.on)) + ">\n";
    for (int k = 0; k < ZVK_MAX_ROI; ++k)
        doc += RectAttrs(r.area[k]) + " />\n";
    doc += "</roi>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

}  // namespace NETSDK
