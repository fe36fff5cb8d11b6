#include "params_stream.h"

#include "paramio.h"

#include <cstdlib>

namespace NETSDK {

using namespace paramio;

namespace {

// One attribute in signed decimal, preceded by the closing quote of the
// previous one.
std::string SignedAttr(const char* name, uint32_t value)
{
    return std::string("' ") + name + "='" + S(static_cast<int32_t>(value));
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
    doc += "<video ch='" + S(static_cast<int32_t>(channel));
    doc += SignedAttr("vi_width", r.vi_width) + SignedAttr("vi_height", r.vi_height) +
           SignedAttr("system", r.system) + SignedAttr("rotate", r.rotate) +
           SignedAttr("mirror", r.mirror) + SignedAttr("crop_width", r.crop_width) +
           SignedAttr("crop_height", r.crop_height) + "'>\n";
    doc += "<venc streamid='" + S(static_cast<int32_t>(id));
    doc += SignedAttr("maxreso", enc.maxreso) + SignedAttr("qulity", enc.qulity) +
           SignedAttr("br_type", enc.br_type) + SignedAttr("enc_type", enc.enc_type) +
           SignedAttr("keyinterval", enc.keyinterval) + SignedAttr("width", enc.width) +
           SignedAttr("height", enc.height) + SignedAttr("bitrate", enc.bitrate) +
           SignedAttr("fr_numerator", enc.fr_numerator) +
           SignedAttr("fr_denominator", enc.fr_denominator) +
           SignedAttr("bpinterval", enc.bpinterval) + SignedAttr("profiles", enc.profiles) +
           "'/>\n";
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
    doc += "<audio ch='0' on='" + U(r.on) + "' enable_aec='" + U(r.enable_aec) +
           "' input_type='" + U(r.input_type) + "' encode_type='" + U(r.encode_type) +
           "' sample_rate='" + U(r.sample_rate) + "' capture_volume='" + U(r.capture_volume) +
           "' playback_volume='" + U(r.playback_volume) + "' aec_intensity='" +
           U(r.aec_intensity) + "' denoise_level='" + U(r.denoise_level) + "'>\n";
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
    doc += "<stitch distance='" + U(r.distance) + "' stream='" + U(static_cast<uint32_t>(id)) +
           "' mode='" + U(r.mode) + "' />\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

namespace {

// The start of a written element: name, ch and, for the profile codecs, id.
std::string Open(const char* name, unsigned long channel)
{
    return std::string("<") + name + " ch='" + U(static_cast<uint32_t>(channel));
}

std::string Open(const char* name, unsigned long channel, unsigned long id)
{
    return Open(name, channel) + "' id='" + U(static_cast<uint32_t>(id));
}

std::string A(const char* name, uint32_t value)
{
    return std::string("' ") + name + "='" + U(value);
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
    doc += Open("img", channel) + A("profile", r.profile) + A("icr_mode", r.icr_mode) +
           A("sensitivity", r.sensitivity) + A("d2n_threshold", r.d2n_threshold) +
           A("n2d_threshold", r.n2d_threshold) + A("d2n_sec", r.d2n_sec) +
           A("n2d_sec", r.n2d_sec) + A("light_mode", r.light_mode) +
           A("ir_bright", r.ir_bright) + A("white_bright", r.white_bright) +
           A("bright_control_mode", r.bright_control_mode) + "'>\n</img>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Exposure --------------------------------------------------------------------

ZVK_RESULT CParamAE::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                          unsigned long id)
{
    ForEachOnChannel(xml, "root/ae", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id}, [&](Element* e) {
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
    doc += Open("ae", channel, id) + A("mode", r.mode) + A("meter", r.meter) +
           A("antiflicker", r.antiflicker) + A("fixgain_flag", r.fixgain_flag) +
           A("max_shutter", r.max_shutter) + A("fix_shutter", r.fix_shutter) +
           A("flicker_type", r.flicker_type) + A("max_gain", r.max_gain) +
           A("fix_gain", r.fix_gain) + A("nuc_mode", r.nuc_mode) + A("blc", r.blc) +
           A("hl", r.hl) + A("nuc_interval", r.nuc_interval) +
           A("smooth_interval", r.smooth_interval) + A("fix_again", r.fix_again) +
           A("fix_dgain", r.fix_dgain) + A("fix_ispgain", r.fix_ispgain) +
           A("slow_shutter", r.slow_shutter) + "'>\n</ae>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- White balance -----------------------------------------------------------------

ZVK_RESULT CParamAWB::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/awb", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id}, [&](Element* e) {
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
    doc += Open("awb", channel, id) + A("mode", r.mode) + A("rgb", r.rgb) +
           A("rgain", r.rgain) + A("grgain", r.grgain) + A("gbgain", r.gbgain) +
           A("bgain", r.bgain) + "'/>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Image processing ----------------------------------------------------------------

ZVK_RESULT CParamIsp::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/isp", channel, {MissingCh::Skip, ChDigits::CNotation, "id", id}, [&](Element* e) {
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
    doc += Open("isp", channel, id) + A("color_mode", r.color_mode) + A("noise", r.noise) +
           A("img_stabilize", r.img_stabilize) + A("wdr_mode", r.wdr_mode) +
           A("wdr_level", r.wdr_level) + A("wdr_type", r.wdr_type) +
           A("brightness", r.brightness) + A("saturation", r.saturation) +
           A("contrast", r.contrast) + A("sharpness", r.sharpness) +
           A("auto_iris", r.auto_iris) + A("iris_speed", r.iris_speed) + A("defog", r.defog) +
           A("gamma_mode", r.gamma_mode) + A("dis", r.dis) + A("ldc", r.ldc) +
           A("ldc_strength", r.ldc_strength) + A("digital_zoom", r.digital_zoom) + "'/>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

#undef PROFILE_FORWARD

namespace {

// The first eight "area" children of an element, by position.
template <class Fill>
void ReadAreas(CHXml& xml, Element* owner, int room, Fill fill)
{
    ElementList areas(xml, "area", owner);
    const int n = areas.Count() < room ? areas.Count() : room;
    for (int i = 0; i < n; ++i)
        fill(i, areas.At(i));
}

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

std::string RectAttrs(const _ZVK_AREA_S& a)
{
    return "<area x='" + U(a.x) + "' y='" + U(a.y) + "' width='" + U(a.width) + "' height='" +
           U(a.height);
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
    return std::string("<") + name + " on='" + U(a.on) + "' bmp='" + U(a.bmp) + "' x='" +
           U(a.x) + "' y='" + U(a.y) + "' width='" + U(a.width) + "' height='" + U(a.height) +
           "' color='" + U(a.color) + "'>" + "<![CDATA[" + CdataSafe(text) + "]]>" + "</" +
           name + ">\n";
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
    doc += "<osd ch='" + U(static_cast<uint32_t>(channel)) + "' key='0' date_type='" +
           U(r.date_type) + "' font_size='" + U(r.font_size) + "' transparency='" +
           U(r.transparency) + "' transparencybg='" + U(r.transparencybg) + "' hoursystem='" +
           U(r.hoursystem) + "' rotate='" + U(r.rotate) + "' fontinvertcolorhigh='" +
           U(r.fontinvertcolorhigh) + "' fontinvertcolorlow='" + U(r.fontinvertcolorlow) +
           "'>\n";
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
        ReadAreas(xml, e, ZVK_MAX_MASK, [&](int k, Element* a) {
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
    doc += "<mask ch='" + U(static_cast<uint32_t>(channel)) + "' on='" + U(r.on) + "'>\n";
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        doc += RectAttrs(r.area[k]) + "' pan='" + U(r.pan[k]) + "' tilt='" + U(r.tilt[k]) +
               "' zoom='" + U(r.zoom[k]) + "' areaflag='" + U(r.areaflag[k]) + "' />\n";
    doc += "</mask>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

// --- Regions of interest ---------------------------------------------------------------

ZVK_RESULT CParamRoi::Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                           unsigned long id)
{
    ForEachOnChannel(xml, "root/roi", channel, {MissingCh::Skip, ChDigits::CNotation, "stream", id}, [&](Element* e) {
        ReadUInt(e, "on", record.on);
        ReadAreas(xml, e, ZVK_MAX_ROI, [&](int k, Element* a) { ReadRect(a, record.area[k]); });
    });
    return ZVK_OK;
}

ZVK_RESULT CParamRoi::Write(const Written& r, std::string& out, unsigned long channel,
                            unsigned long id)
{
    std::string doc = kUtf8Head;
    doc += "<roi ch='" + U(static_cast<uint32_t>(channel)) + "' stream='" +
           U(static_cast<uint32_t>(id)) + "' on='" + U(r.on) + "'>\n";
    for (int k = 0; k < ZVK_MAX_ROI; ++k)
        doc += RectAttrs(r.area[k]) + "' />\n";
    doc += "</roi>\n";
    doc += "</root>\n";
    out = doc;
    return ZVK_OK;
}

}  // namespace NETSDK
