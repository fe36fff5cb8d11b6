/*
 * Converts video encoder, audio and stitching settings between the camera's XML and plain records.
 * Each override casts the untyped record and forwards to a typed overload, which refuses a null
 * record; video and audio return its result, stitching drops it. Video and audio reads take only
 * elements of the requested channel, and a reply without a match leaves the record as it was and
 * still counts as success. Writes assemble the document in a local string and assign it to the
 * caller's text last, so a refused call leaves that text untouched.
 */
#include "paramvideo.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

namespace {

// The "ch" of an element against the channel; an element without one does
// not match.
bool ElementOnChannel(Element* e, unsigned long channel)
{
    std::string text;
    if (!Attr(e, "ch", text))
        return false;
    return ChannelMatches(CHString::StringToUInt(text, 0), channel);
}

// One attribute in signed decimal, preceded by the closing quote of the
// previous one.
std::string SignedAttr(const char* name, uint32_t value)
{
    // The value's own closing quote is left off: the next call, or the literal that ends the
    // chain, has to begin with it. The cast makes 0xFFFFFFFF go out as -1, while 25 stays 25.
    return std::string("' ") + name + "='" + S(static_cast<int32_t>(value));
}

}  // namespace

// --- Video ---------------------------------------------------------------------

uint32_t CParamVideo::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                 unsigned long id, unsigned long)
{
    // The typed read ignores the id and fills every valid stream found in the reply; only the
    // write uses the id, to choose one stream.
    return OnXmlParse(xml, static_cast<_ZVK_VIDEO_CFG_S*>(record), channel, id);
}

uint32_t CParamVideo::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                   unsigned long id)
{
    return OnXmlSearial(out, static_cast<const _ZVK_VIDEO_CFG_S*>(record), channel, id);
}

uint32_t CParamVideo::OnXmlParse(TARVIK::CHXml& xml, _ZVK_VIDEO_CFG_S* record,
                                 unsigned long channel, unsigned long)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/video");
    // The loop does not stop at the first match, so if two elements carry the same channel, the
    // attributes of the later one are stored over those of the earlier.
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadUInt(e, "vi_width", record->vi_width);
        ReadUInt(e, "vi_height", record->vi_height);
        ReadUInt(e, "system", record->system);
        ReadUInt(e, "rotate", record->rotate);
        ReadUInt(e, "mirror", record->mirror);
        ReadUInt(e, "crop_width", record->crop_width);
        ReadUInt(e, "crop_height", record->crop_height);
        // Passing the current element limits the search to its own children, which keeps the
        // streams of another channel out of this record.
        ElementList streams(xml, "venc", e);
        for (int k = 0; k < streams.Count(); ++k) {
            Element* v = streams.At(k);
            std::string text;
            if (!Attr(v, "streamid", text))
                continue;
            // The streamid, not the position in the document, picks the entry: a lone element with
            // streamid 2 fills venc[2] and leaves the other five alone. Being unsigned, the number
            // needs only the upper check, which must come before the array is indexed.
            const uint32_t stream = CHString::StringToUInt(text, 0);
            if (stream >= ZVK_MAX_VENC)
                continue;
            _ZVK_VIDEO_ENC_S& enc = record->venc[stream];
            ReadUInt(v, "maxreso", enc.maxreso);
            // The attribute is spelled this way in both the read and the write. Changing one
            // string alone would stop a value that was read from being sent back under the same
            // name.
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
    }
    return kParamOk;
}

uint32_t CParamVideo::OnXmlSearial(std::string& out, const _ZVK_VIDEO_CFG_S* r,
                                   unsigned long channel, unsigned long id)
{
    // The record holds six streams: any other id has nothing to send.
    if (!r || id >= ZVK_MAX_VENC)
        return kParamErrGeneral;
    // The check above keeps this index in range. The picture settings outside venc are sent along
    // with the chosen stream, so a caller changing one stream should start from a record it has
    // read: from a zeroed one, vi_width and vi_height would go out as 0.
    const _ZVK_VIDEO_ENC_S& enc = r->venc[id];
    std::string doc = kUtf8Head;
    // The quote opened here is closed by the first SignedAttr. Channel 0 with a width of 1920
    // gives ch='0' vi_width='1920, and so on until the final literal closes the last value and the
    // tag.
    doc += "<video ch='" + S(static_cast<int32_t>(channel));
    doc += SignedAttr("vi_width", r->vi_width) + SignedAttr("vi_height", r->vi_height) +
           SignedAttr("system", r->system) + SignedAttr("rotate", r->rotate) +
           SignedAttr("mirror", r->mirror) + SignedAttr("crop_width", r->crop_width) +
           SignedAttr("crop_height", r->crop_height) + "'>\n";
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
    return kParamOk;
}

// --- Audio ---------------------------------------------------------------------

uint32_t CParamAudio::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                 unsigned long, unsigned long)
{
    return OnXmlParse(xml, static_cast<_ZVK_AUDIO_CFG_S*>(record), channel);
}

uint32_t CParamAudio::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                   unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_AUDIO_CFG_S*>(record), channel);
}

uint32_t CParamAudio::OnXmlParse(TARVIK::CHXml& xml, _ZVK_AUDIO_CFG_S* record,
                                 unsigned long channel)
{
    // Checked before the search because any matching element writes straight through the pointer.
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/audio");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadUInt(e, "on", record->on);
        ReadUInt(e, "input_type", record->input_type);
        ReadUInt(e, "encode_type", record->encode_type);
        ReadUInt(e, "bit", record->bit);
        ReadUInt(e, "sample_rate", record->sample_rate);
        ReadUInt(e, "capture_volume", record->capture_volume);
        ReadUInt(e, "playback_volume", record->playback_volume);
        ReadUInt(e, "packet_len", record->packet_len);
        ReadUInt(e, "channel_num", record->channel_num);
        ReadUInt(e, "ao_packet_len", record->ao_packet_len);
        ReadUInt(e, "ao_channel_num", record->ao_channel_num);
        ReadUInt(e, "enable_aec", record->enable_aec);
        ReadUInt(e, "enable_anr", record->enable_anr);
        ReadUInt(e, "aec_intensity", record->aec_intensity);
        ReadUInt(e, "anr_intensity", record->anr_intensity);
        ReadUInt(e, "denoise_level", record->denoise_level);
    }
    return kParamOk;
}

uint32_t CParamAudio::OnXmlSearial(std::string& out, const _ZVK_AUDIO_CFG_S* r, unsigned long)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // Fewer settings go out than the read stores: bit, packet_len, channel_num, ao_packet_len,
    // ao_channel_num, enable_anr and anr_intensity are left out, so changing them in the record
    // has no effect on the document.
    doc += "<audio ch='0' on='" + U(r->on) + "' enable_aec='" + U(r->enable_aec) +
           "' input_type='" + U(r->input_type) + "' encode_type='" + U(r->encode_type) +
           "' sample_rate='" + U(r->sample_rate) + "' capture_volume='" + U(r->capture_volume) +
           "' playback_volume='" + U(r->playback_volume) + "' aec_intensity='" +
           U(r->aec_intensity) + "' denoise_level='" + U(r->denoise_level) + "'>\n";
    doc += "</audio>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Stitching -------------------------------------------------------------------

uint32_t CParamStitch::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                  unsigned long id, unsigned long)
{
    // The typed overload's code is dropped, so a null record also comes back as success here. A
    // caller that needs to tell the difference has to use the typed overload.
    OnXmlParse(xml, static_cast<_ZVK_STITCH_CFG_S*>(record), channel, id);
    return kParamOk;
}

uint32_t CParamStitch::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                    unsigned long id)
{
    // With a null record the typed write returns before assigning the text, so the caller sees
    // success and its text unchanged.
    OnXmlSearial(out, static_cast<const _ZVK_STITCH_CFG_S*>(record), channel, id);
    return kParamOk;
}

uint32_t CParamStitch::OnXmlParse(TARVIK::CHXml& xml, _ZVK_STITCH_CFG_S* record, unsigned long,
                                  unsigned long)
{
    if (!record)
        return kParamErrGeneral;
    Element* e = xml.GetElement("root/stitch");
    // A reply without the element is not an error: distance and mode keep the values the caller
    // had in them.
    if (!e)
        return kParamOk;
    ReadUInt(e, "distance", record->distance);
    ReadUInt(e, "mode", record->mode);
    return kParamOk;
}

uint32_t CParamStitch::OnXmlSearial(std::string& out, const _ZVK_STITCH_CFG_S* r, unsigned long,
                                    unsigned long id)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The stream comes from the id argument, since the read stores none in the record. There is no
    // range check as in the video write, and the cast keeps the low 32 bits: where unsigned long
    // has 64 bits, 4294967297 is sent as 1.
    doc += "<stitch distance='" + U(r->distance) + "' stream='" + U(static_cast<uint32_t>(id)) +
           "' mode='" + U(r->mode) + "' />\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

}  // namespace NETSDK
