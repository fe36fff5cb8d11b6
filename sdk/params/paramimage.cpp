/*
 * Converts four kinds of camera picture settings between C records and XML, in both directions. An
 * untyped record enters through a thin override, which casts it and passes it on to the typed
 * overload of the same name, where the work is done. Parsing walks the elements of one path and
 * copies the attributes of the matching ones into the record; writing builds a complete request
 * document around a single element. The two directions list their attributes separately, so a
 * field added to one must be added to the other to survive a read followed by a write.
 */
#include "paramimage.h"

#include "paramio.h"

namespace NETSDK {

using namespace paramio;

namespace {

// The start of a written element: name, ch and, for the profile codecs, id.
std::string Open(const char* name, unsigned long channel)
{
    // The ch value is left without its closing quote. Whatever is appended next must begin with
    // one: the id part below, A(), or the literal that ends the tag. The cast keeps the low 32
    // bits, so a channel of (unsigned long)-1 is written as 4294967295.
    return std::string("<") + name + " ch='" + U(static_cast<uint32_t>(channel));
}

// Start of an element selected by channel and profile. It extends the two-argument form, and the
// id value is again left open for the next piece to close.
std::string Open(const char* name, unsigned long channel, unsigned long id)
{
    return Open(name, channel) + "' id='" + U(static_cast<uint32_t>(id));
}

// One link of the quote chain: it closes the previous value, then opens its own and leaves it
// open. Open("img", 0) + A("profile", 1) + "'>" gives <img ch='0' profile='1'>. This overload is
// chosen for integer values; the paramio overloads of A take text and write both quotes
// themselves, so mixing the two kinds in one chain would unbalance the quotes.
std::string A(const char* name, uint32_t value)
{
    return std::string("' ") + name + "='" + U(value);
}

}  // namespace

// Defines the two untyped overrides of a profile codec. The record must really point to a Record,
// since the cast cannot check it; a null pointer stays null and is refused by the typed overload.
// In the writing call the argument order matters: both overloads take four arguments, and only
// putting out first selects the typed one. With the record first, the override would call itself
// without end.
#define PROFILE_FORWARD(Class, Record)                                                       \
    uint32_t Class::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,      \
                               unsigned long id, unsigned long)                              \
    {                                                                                        \
        return OnXmlParse(xml, static_cast<Record*>(record), channel, id);                   \
    }                                                                                        \
    uint32_t Class::OnXmlSearial(const void* record, std::string& out, unsigned long channel,\
                                 unsigned long id)                                           \
    {                                                                                        \
        return OnXmlSearial(out, static_cast<const Record*>(record), channel, id);           \
    }

// --- Day/night -----------------------------------------------------------------

uint32_t CParamImg::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                               unsigned long, unsigned long)
{
    // The id is dropped here because this element is selected by channel alone, so requests that
    // differ only in id read the same settings.
    return OnXmlParse(xml, static_cast<_ZVK_IMG_CFG_S*>(record), channel);
}

// The id is ignored in this direction too, and the written element carries no id attribute.
uint32_t CParamImg::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                 unsigned long)
{
    return OnXmlSearial(out, static_cast<const _ZVK_IMG_CFG_S*>(record), channel);
}

uint32_t CParamImg::OnXmlParse(TARVIK::CHXml& xml, _ZVK_IMG_CFG_S* record, unsigned long channel)
{
    // Checked before the document is searched, because the reads below bind references to the
    // record's fields.
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/img");
    // The loop does not stop at the first match, so several elements for one channel are merged in
    // document order. If the first has icr_mode='1' sensitivity='3' and the second only
    // icr_mode='2', the record ends with icr_mode 2 and sensitivity 3.
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!AttrMatches(e, "ch", channel))
            continue;
        ReadUInt(e, "profile", record->profile);
        ReadUInt(e, "icr_mode", record->icr_mode);
        ReadUInt(e, "sensitivity", record->sensitivity);
        ReadUInt(e, "d2n_threshold", record->d2n_threshold);
        ReadUInt(e, "n2d_threshold", record->n2d_threshold);
        ReadUInt(e, "d2n_sec", record->d2n_sec);
        ReadUInt(e, "n2d_sec", record->n2d_sec);
        ReadUInt(e, "light_mode", record->light_mode);
        ReadUInt(e, "ir_bright", record->ir_bright);
        ReadUInt(e, "white_bright", record->white_bright);
        ReadUInt(e, "bright_control_mode", record->bright_control_mode);
    }
    // Success is returned even when no element matched, and the record then keeps its earlier
    // contents. A caller that needs known values must set them before parsing.
    return kParamOk;
}

uint32_t CParamImg::OnXmlSearial(std::string& out, const _ZVK_IMG_CFG_S* r,
                                 unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    // The text is built in a local string and assigned at the end, so out keeps its old contents
    // when the record is null and is replaced, not appended to, on success.
    std::string doc = kUtf8Head;
    // The closing literal starts with a quote because the last A() leaves its value open.
    doc += Open("img", channel) + A("profile", r->profile) + A("icr_mode", r->icr_mode) +
           A("sensitivity", r->sensitivity) + A("d2n_threshold", r->d2n_threshold) +
           A("n2d_threshold", r->n2d_threshold) + A("d2n_sec", r->d2n_sec) +
           A("n2d_sec", r->n2d_sec) + A("light_mode", r->light_mode) +
           A("ir_bright", r->ir_bright) + A("white_bright", r->white_bright) +
           A("bright_control_mode", r->bright_control_mode) + "'>\n</img>\n";
    // Closes the root element that kUtf8Head opened; without it the document would not be well
    // formed.
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Exposure --------------------------------------------------------------------

PROFILE_FORWARD(CParamAE, _ZVK_AE_CFG_S)

uint32_t CParamAE::OnXmlParse(TARVIK::CHXml& xml, _ZVK_AE_CFG_S* record, unsigned long channel,
                              unsigned long id)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/ae");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        // Both attributes must match. For channel 0 and id 1, an element with ch='0' id='0' is
        // skipped, as is one with ch='1' id='1'; only ch='0' id='1' is read.
        if (!AttrMatches(e, "ch", channel) || !AttrMatches(e, "id", id))
            continue;
        ReadUInt(e, "mode", record->mode);
        ReadUInt(e, "meter", record->meter);
        ReadUInt(e, "antiflicker", record->antiflicker);
        ReadUInt(e, "fixgain_flag", record->fixgain_flag);
        ReadUInt(e, "max_shutter", record->max_shutter);
        ReadUInt(e, "fix_shutter", record->fix_shutter);
        ReadUInt(e, "max_gain", record->max_gain);
        ReadUInt(e, "fix_gain", record->fix_gain);
        ReadUInt(e, "flicker_type", record->flicker_type);
        ReadUInt(e, "nuc_mode", record->nuc_mode);
        ReadUInt(e, "blc", record->blc);
        ReadUInt(e, "hl", record->hl);
        ReadUInt(e, "nuc_interval", record->nuc_interval);
        ReadUInt(e, "smooth_interval", record->smooth_interval);
        ReadUInt(e, "fix_again", record->fix_again);
        ReadUInt(e, "fix_dgain", record->fix_dgain);
        ReadUInt(e, "fix_ispgain", record->fix_ispgain);
        ReadUInt(e, "slow_shutter", record->slow_shutter);
    }
    // A profile that the document does not contain also ends here, with the record untouched.
    return kParamOk;
}

uint32_t CParamAE::OnXmlSearial(std::string& out, const _ZVK_AE_CFG_S* r, unsigned long channel,
                                unsigned long id)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The attributes are not in the order in which the parser reads them (flicker_type comes
    // before max_gain here). Parsing looks them up by name, so the order does not affect it.
    doc += Open("ae", channel, id) + A("mode", r->mode) + A("meter", r->meter) +
           A("antiflicker", r->antiflicker) + A("fixgain_flag", r->fixgain_flag) +
           A("max_shutter", r->max_shutter) + A("fix_shutter", r->fix_shutter) +
           A("flicker_type", r->flicker_type) + A("max_gain", r->max_gain) +
           A("fix_gain", r->fix_gain) + A("nuc_mode", r->nuc_mode) + A("blc", r->blc) +
           A("hl", r->hl) + A("nuc_interval", r->nuc_interval) +
           A("smooth_interval", r->smooth_interval) + A("fix_again", r->fix_again) +
           A("fix_dgain", r->fix_dgain) + A("fix_ispgain", r->fix_ispgain) +
           A("slow_shutter", r->slow_shutter) + "'>\n</ae>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- White balance -----------------------------------------------------------------

PROFILE_FORWARD(CParamAWB, _ZVK_AWB_CFG_S)

uint32_t CParamAWB::OnXmlParse(TARVIK::CHXml& xml, _ZVK_AWB_CFG_S* record,
                               unsigned long channel, unsigned long id)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/awb");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!AttrMatches(e, "ch", channel) || !AttrMatches(e, "id", id))
            continue;
        // Each attribute is taken on its own: an element that carries only mode='1' changes mode
        // and leaves rgb and the four gains at their earlier values.
        ReadUInt(e, "mode", record->mode);
        ReadUInt(e, "rgb", record->rgb);
        ReadUInt(e, "rgain", record->rgain);
        ReadUInt(e, "grgain", record->grgain);
        ReadUInt(e, "gbgain", record->gbgain);
        ReadUInt(e, "bgain", record->bgain);
    }
    return kParamOk;
}

uint32_t CParamAWB::OnXmlSearial(std::string& out, const _ZVK_AWB_CFG_S* r,
                                 unsigned long channel, unsigned long id)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // This element closes itself, so the last literal is '/> with the quote that ends bgain, and
    // no separate end tag follows.
    doc += Open("awb", channel, id) + A("mode", r->mode) + A("rgb", r->rgb) +
           A("rgain", r->rgain) + A("grgain", r->grgain) + A("gbgain", r->gbgain) +
           A("bgain", r->bgain) + "'/>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Image processing ----------------------------------------------------------------

PROFILE_FORWARD(CParamIsp, _ZVK_ISP_CFG_S)

uint32_t CParamIsp::OnXmlParse(TARVIK::CHXml& xml, _ZVK_ISP_CFG_S* record,
                               unsigned long channel, unsigned long id)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/isp");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!AttrMatches(e, "ch", channel) || !AttrMatches(e, "id", id))
            continue;
        // The attribute names here must stay spelled as in the writer below. A name that differs
        // raises no error: the read finds nothing, and the field silently keeps its old value.
        ReadUInt(e, "color_mode", record->color_mode);
        ReadUInt(e, "noise", record->noise);
        ReadUInt(e, "img_stabilize", record->img_stabilize);
        ReadUInt(e, "wdr_mode", record->wdr_mode);
        ReadUInt(e, "brightness", record->brightness);
        ReadUInt(e, "saturation", record->saturation);
        ReadUInt(e, "contrast", record->contrast);
        ReadUInt(e, "sharpness", record->sharpness);
        ReadUInt(e, "auto_iris", record->auto_iris);
        ReadUInt(e, "iris_speed", record->iris_speed);
        ReadUInt(e, "defog", record->defog);
        ReadUInt(e, "gamma_mode", record->gamma_mode);
        ReadUInt(e, "dis", record->dis);
        ReadUInt(e, "ldc", record->ldc);
        ReadUInt(e, "ldc_strength", record->ldc_strength);
        ReadUInt(e, "digital_zoom", record->digital_zoom);
        ReadUInt(e, "wdr_type", record->wdr_type);
        ReadUInt(e, "wdr_level", record->wdr_level);
    }
    return kParamOk;
}

uint32_t CParamIsp::OnXmlSearial(std::string& out, const _ZVK_ISP_CFG_S* r,
                                 unsigned long channel, unsigned long id)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // Every field is written, zeros included, so the record should hold a full set of values, such
    // as one parsed earlier for the same channel and id, before single fields are changed.
    doc += Open("isp", channel, id) + A("color_mode", r->color_mode) + A("noise", r->noise) +
           A("img_stabilize", r->img_stabilize) + A("wdr_mode", r->wdr_mode) +
           A("wdr_level", r->wdr_level) + A("wdr_type", r->wdr_type) +
           A("brightness", r->brightness) + A("saturation", r->saturation) +
           A("contrast", r->contrast) + A("sharpness", r->sharpness) +
           A("auto_iris", r->auto_iris) + A("iris_speed", r->iris_speed) + A("defog", r->defog) +
           A("gamma_mode", r->gamma_mode) + A("dis", r->dis) + A("ldc", r->ldc) +
           A("ldc_strength", r->ldc_strength) + A("digital_zoom", r->digital_zoom) + "'/>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

#undef PROFILE_FORWARD

}  // namespace NETSDK
