/*
 * Converts three picture-overlay settings (on-screen texts, privacy masks, regions of interest)
 * between the device's XML and fixed C records. The untyped slots cast the record pointer and pass
 * it to the typed overloads, where the work is done. A read walks every matching element under the
 * root, keeps those whose attributes fit the requested channel (and stream for regions), and
 * overwrites the record in place. A write builds the whole document in a local string and assigns
 * it to the output last. Nothing is held between calls; the record and the output string belong to
 * the caller.
 */
#include "paramosd.h"

#include "paramio.h"

#include <cstdlib>

namespace NETSDK {

using namespace paramio;

namespace {

// The first eight "area" children of an element, by position.
template <class Fill>
void ReadAreas(CHXml& xml, Element* owner, int room, Fill fill)
{
    ElementList areas(xml, "area", owner);
    // The smaller of the two counts bounds the index, so fill never runs past the record's array.
    // With room 8, ten areas fill entries 0 to 7; three areas fill 0 to 2 and leave 3 to 7 as the
    // caller had them.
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
    // Stays empty for a null element, which is how an item absent from the reply comes to clear
    // its text in the record.
    std::string text;
    if (!e)
        return text;
    // Stops at the first child that is not text, such as a nested element or an XML comment; text
    // after it is not collected.
    for (const TiXmlNode* n = e->FirstChild(); n && n->ToText(); n = n->NextSibling()) {
        text += n->Value();
        // Tested after the append, so the result can be longer than the field; the cut to the
        // field's size is left to CopyText. It only spares joining sections that could not fit
        // anyway.
        if (text.size() >= ZVK_OSD_TEXT_LEN)
            break;
    }
    return text;
}

// Ends inside the height value, with both the quote and the element still open, so that masks can
// add attributes of their own. For 10, 20, 30, 5 it ends in height='5 and the caller's next piece
// must begin with a single quote.
std::string RectAttrs(const _ZVK_AREA_S& a)
{
    return "<area x='" + U(a.x) + "' y='" + U(a.y) + "' width='" + U(a.width) + "' height='" +
           U(a.height);
}

}  // namespace

// --- On-screen display -------------------------------------------------------------

uint32_t CParamOsd::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                               unsigned long, unsigned long)
{
    // Three arguments select the typed overload, not this slot again. The cast is unchecked:
    // record has to point to the structure of this parameter type.
    OnXmlParse(xml, static_cast<_ZVK_OSD_CFG_S*>(record), channel);
    return kParamOk;
}

uint32_t CParamOsd::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                 unsigned long)
{
    OnXmlSearial(out, static_cast<const _ZVK_OSD_CFG_S*>(record), channel);
    return kParamOk;
}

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

// The name becomes both the opening and the closing tag as given, so it must be a valid element
// name. Only the text goes through CdataSafe.
std::string CParamOsd::GetOsdAreaXmlstr(const char* name, const _ZVK_OSD_AREA_S& a,
                                        const std::string& text)
{
    return std::string("<") + name + " on='" + U(a.on) + "' bmp='" + U(a.bmp) + "' x='" +
           U(a.x) + "' y='" + U(a.y) + "' width='" + U(a.width) + "' height='" + U(a.height) +
           "' color='" + U(a.color) + "'>" + "<![CDATA[" + CdataSafe(text) + "]]>" + "</" +
           name + ">\n";
}

uint32_t CParamOsd::OnXmlParse(TARVIK::CHXml& xml, _ZVK_OSD_CFG_S* record, unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/osd");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        // A missing attribute gives an empty string, which atoi turns into 0; the masks and
        // regions below use AttrMatches instead and skip such an element.
        const int ch = std::atoi(CHXml::GetAttribute(e, "ch").c_str());
        if (!ChannelMatches(static_cast<uint32_t>(ch), channel))
            continue;
        ReadUInt(e, "date_type", record->date_type);
        ReadUInt(e, "font_size", record->font_size);
        ReadUInt(e, "transparency", record->transparency);
        ReadUInt(e, "transparencybg", record->transparencybg);
        ReadUInt(e, "rotate", record->rotate);
        ReadUInt(e, "hoursystem", record->hoursystem);
        ReadUInt(e, "fontinvertcolorhigh", record->fontinvertcolorhigh);
        ReadUInt(e, "fontinvertcolorlow", record->fontinvertcolorlow);

        // Position and text behave differently when an item is missing: ReadOsdArea returns early
        // and keeps the old position, while the text copied below becomes empty.
        ReadOsdArea(xml.GetElement("date", e), record->date);
        Element* title = xml.GetElement("title", e);
        ReadOsdArea(title, record->title);
        Element* custom1 = xml.GetElement("custom1", e);
        ReadOsdArea(custom1, record->custom1);
        Element* custom2 = xml.GetElement("custom2", e);
        ReadOsdArea(custom2, record->custom2);
        ReadOsdArea(xml.GetElement("alarm", e), record->alarm);
        // A missing item or one without text empties its text.
        CopyText(record->title_text, ItemText(title));
        // The loop does not stop at a match, so with two elements for one channel the later one
        // decides the texts, even if its items are absent.
        CopyText(record->custom1_text, ItemText(custom1));
        CopyText(record->custom2_text, ItemText(custom2));
    }
    return kParamOk;
}

uint32_t CParamOsd::OnXmlSearial(std::string& out, const _ZVK_OSD_CFG_S* r,
                                 unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // The channel comes from the argument, not from the record, and is narrowed to 32 bits. The
    // key attribute is a constant that the read does not look at.
    doc += "<osd ch='" + U(static_cast<uint32_t>(channel)) + "' key='0' date_type='" +
           U(r->date_type) + "' font_size='" + U(r->font_size) + "' transparency='" +
           U(r->transparency) + "' transparencybg='" + U(r->transparencybg) + "' hoursystem='" +
           U(r->hoursystem) + "' rotate='" + U(r->rotate) + "' fontinvertcolorhigh='" +
           U(r->fontinvertcolorhigh) + "' fontinvertcolorlow='" + U(r->fontinvertcolorlow) +
           "'>\n";
    // Date and alarm have no text in the record, yet they are written with an empty CDATA section,
    // in the same shape as the other items.
    doc += GetOsdAreaXmlstr("date", r->date, std::string());
    doc += GetOsdAreaXmlstr("title", r->title, FieldText(r->title_text));
    doc += GetOsdAreaXmlstr("custom1", r->custom1, FieldText(r->custom1_text));
    doc += GetOsdAreaXmlstr("custom2", r->custom2, FieldText(r->custom2_text));
    doc += GetOsdAreaXmlstr("alarm", r->alarm, std::string());
    doc += "</osd>\n";
    doc += "</root>\n";
    // Assigned only once the document is complete; the early return for a null record leaves the
    // caller's string untouched.
    out = doc;
    return kParamOk;
}

// --- Privacy masks -------------------------------------------------------------------

uint32_t CParamMask::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                                unsigned long, unsigned long)
{
    OnXmlParse(xml, static_cast<_ZVK_MASK_CFG_S*>(record), channel);
    return kParamOk;
}

uint32_t CParamMask::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                  unsigned long)
{
    OnXmlSearial(out, static_cast<const _ZVK_MASK_CFG_S*>(record), channel);
    return kParamOk;
}

uint32_t CParamMask::OnXmlParse(TARVIK::CHXml& xml, _ZVK_MASK_CFG_S* record,
                                unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/mask");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!AttrMatches(e, "ch", channel))
            continue;
        ReadUInt(e, "on", record->on);
        // The position k ties the rectangle to its pan, tilt, zoom and flag, which sit in parallel
        // arrays rather than in the area itself.
        ReadAreas(xml, e, ZVK_MAX_MASK, [&](int k, Element* a) {
            ReadRect(a, record->area[k]);
            ReadUInt(a, "pan", record->pan[k]);
            ReadUInt(a, "tilt", record->tilt[k]);
            ReadUInt(a, "zoom", record->zoom[k]);
            ReadUInt(a, "areaflag", record->areaflag[k]);
        });
    }
    return kParamOk;
}

uint32_t CParamMask::OnXmlSearial(std::string& out, const _ZVK_MASK_CFG_S* r,
                                  unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    doc += "<mask ch='" + U(static_cast<uint32_t>(channel)) + "' on='" + U(r->on) + "'>\n";
    // Each piece starts by closing the height value that RectAttrs left open. Position is the only
    // identity a mask has, so unused entries are written too and the order must stay.
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        doc += RectAttrs(r->area[k]) + "' pan='" + U(r->pan[k]) + "' tilt='" + U(r->tilt[k]) +
               "' zoom='" + U(r->zoom[k]) + "' areaflag='" + U(r->areaflag[k]) + "' />\n";
    doc += "</mask>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Regions of interest ---------------------------------------------------------------

uint32_t CParamRoi::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,
                               unsigned long id, unsigned long)
{
    // The id is passed on here because a region record belongs to one stream of a channel; the OSD
    // and mask slots drop it.
    OnXmlParse(xml, static_cast<_ZVK_ROI_CFG_S*>(record), channel, id);
    return kParamOk;
}

uint32_t CParamRoi::OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                                 unsigned long id)
{
    OnXmlSearial(out, static_cast<const _ZVK_ROI_CFG_S*>(record), channel, id);
    return kParamOk;
}

uint32_t CParamRoi::OnXmlParse(TARVIK::CHXml& xml, _ZVK_ROI_CFG_S* record, unsigned long channel,
                               unsigned long id)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/roi");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!AttrMatches(e, "ch", channel) || !AttrMatches(e, "stream", id))
            continue;
        ReadUInt(e, "on", record->on);
        // Regions carry nothing but a rectangle, and entries beyond the last area received keep
        // their former values.
        ReadAreas(xml, e, ZVK_MAX_ROI, [&](int k, Element* a) { ReadRect(a, record->area[k]); });
    }
    return kParamOk;
}

uint32_t CParamRoi::OnXmlSearial(std::string& out, const _ZVK_ROI_CFG_S* r,
                                 unsigned long channel, unsigned long id)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    // Channel and stream are written from the arguments, the same pair the read filters by, so a
    // document written for channel 1, stream 2 is matched only when read with that pair.
    doc += "<roi ch='" + U(static_cast<uint32_t>(channel)) + "' stream='" +
           U(static_cast<uint32_t>(id)) + "' on='" + U(r->on) + "'>\n";
    for (int k = 0; k < ZVK_MAX_ROI; ++k)
        doc += RectAttrs(r->area[k]) + "' />\n";
    doc += "</roi>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

}  // namespace NETSDK
