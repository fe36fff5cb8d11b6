/*
 * Converts the settings of motion detection, an alarm input and an alarm output between the
 * camera's XML and their records, one channel at a time. The untyped slots made by
 * ALWAYS_ZERO_FORWARD cast the record and hand over to the typed overloads, which do the work.
 * Reading walks the elements under the root, keeps those ElementOnChannel accepts and stores their
 * values straight into the caller's record. Writing builds a whole document in a local string and
 * assigns it to the output as the last step. No state is kept between calls.
 */
#include "paramdetect.h"

#include "paramio.h"
#include "paramsegment.h"

namespace NETSDK {

using namespace paramio;

namespace {

// An element without "ch" is rejected rather than taken as channel 0, so it can't change the
// record of any channel.
bool ElementOnChannel(Element* e, unsigned long channel)
{
    std::string text;
    if (!Attr(e, "ch", text))
        return false;
    return ChannelMatches(CHString::StringToUInt(text, 0), channel);
}

// The first eight "action" children give the action indices (each when its
// text is not empty).
void ReadActions(CHXml& xml, Element* owner, int32_t* action)
{
    ElementList list(xml, "action", owner);
    // The cap keeps the writes inside the eight-entry action array. With fewer children the
    // remaining entries keep what the caller had there: three children leave action[3] to
    // action[7] alone.
    const int n = list.Count() < ZVK_MAX_AI_ACTION ? list.Count() : ZVK_MAX_AI_ACTION;
    for (int i = 0; i < n; ++i) {
        const std::string text = CHXml::GetText(list.At(i));
        // An empty child still uses up its position: an empty first child followed by one holding
        // 5 leaves action[0] as it was and sets action[1] to 5.
        if (!text.empty())
            action[i] = static_cast<int32_t>(CHString::StringToUInt(text, 0));
    }
}

// Writes all eight entries in index order, whatever their value. ReadActions assigns by position,
// so leaving one out would move the later ones down on the next read.
std::string ActionsXml(const int32_t* action)
{
    std::string out;
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        out += "<action>" + S(action[i]) + "</action>\n";
    return out;
}

std::string Ch(unsigned long channel)
{
    return U(static_cast<uint32_t>(channel));
}

}  // namespace

// The inner calls reach the typed overloads through their argument count and types. Their result
// is dropped, so only a direct caller of a typed overload sees kParamErrGeneral. The request id
// and the reserved value play no part.
#define ALWAYS_ZERO_FORWARD(Class, Record)                                                   \
    uint32_t Class::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,      \
                               unsigned long, unsigned long)                                 \
    {                                                                                        \
        OnXmlParse(xml, static_cast<Record*>(record), channel);                              \
        return kParamOk;                                                                     \
    }                                                                                        \
    uint32_t Class::OnXmlSearial(const void* record, std::string& out, unsigned long channel,\
                                 unsigned long)                                              \
    {                                                                                        \
        OnXmlSearial(out, static_cast<const Record*>(record), channel);                      \
        return kParamOk;                                                                     \
    }

// --- Motion ------------------------------------------------------------------------

ALWAYS_ZERO_FORWARD(CParamMotion, _ZVK_MOTION_CFG_S)

uint32_t CParamMotion::OnXmlParse(TARVIK::CHXml& xml, _ZVK_MOTION_CFG_S* record,
                                  unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/motion");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadUInt(e, "on", record->on);
        ReadUInt(e, "sensitivity", record->sensitivity);
        ReadUInt(e, "threshold", record->threshold);
        ReadUInt(e, "persistent", record->persistent);
        ReadSegments(xml, e, record->segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, record->action);
        // The grid: at most its 792 digits are decoded; a shorter text
        // changes only the leading bytes.
        const std::string block = xml.GetText("block", e);
        // An empty block text leaves the grid already in the record.
        if (!block.empty()) {
            // Two digits make one byte, so the count is limited to twice the grid size before it
            // is narrowed to int: 1000 digits are cut to 792, while 20 digits stay 20 and fill the
            // first 10 bytes.
            int digits = static_cast<int>(block.size() < 2 * ZVK_MOTION_BLOCK
                                              ? block.size()
                                              : 2 * ZVK_MOTION_BLOCK);
            CHString::HexStrToByte(block.c_str(), reinterpret_cast<char*>(record->block), digits,
                                   sizeof record->block);
        }
    }
    return kParamOk;
}

uint32_t CParamMotion::OnXmlSearial(std::string& out, const _ZVK_MOTION_CFG_S* r,
                                    unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    // The head has to open the root element, since only its closing tag is added below.
    std::string doc = kUtf8Head;
    doc += "<motion ch='" + Ch(channel) + "' on='" + U(r->on) + "' sensitivity='" +
           U(r->sensitivity) + "' threshold='" + U(r->threshold) + "' persistent='" +
           U(r->persistent) + "'>\n";
    // The grid goes out in full, including bytes that a short text left unchanged on reading.
    doc += "<block>" +
           CHString::ByteToHexString(reinterpret_cast<const char*>(r->block), sizeof r->block) +
           "</block>\n";
    doc += ActionsXml(r->action);
    doc += GetSegmentXmlstr(r->segment, ZVK_MAX_SEGMENT);
    doc += "</motion>\n";
    doc += "</root>\n";
    // Replaces whatever the caller's string held; nothing is appended to it.
    out = doc;
    return kParamOk;
}

// --- Alarm input ---------------------------------------------------------------------

ALWAYS_ZERO_FORWARD(CParamIO, _ZVK_DI_CFG_S)

uint32_t CParamIO::OnXmlParse(TARVIK::CHXml& xml, _ZVK_DI_CFG_S* record, unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/di");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!ElementOnChannel(e, channel))
            continue;
        ReadUInt(e, "on", record->on);
        ReadUInt(e, "type", record->type);
        ReadUInt(e, "persistent", record->persistent);
        // ZVK_MAX_SEGMENT is the room in the record's schedule and must not exceed the length of
        // that array.
        ReadSegments(xml, e, record->segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, record->action);
    }
    return kParamOk;
}

uint32_t CParamIO::OnXmlSearial(std::string& out, const _ZVK_DI_CFG_S* r, unsigned long channel)
{
    // Returning here leaves the caller's string with its earlier text, which the slot does not
    // signal because it still reports 0.
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    doc += "<di ch='" + Ch(channel) + "' type='" + U(r->type) + "' on='" + U(r->on) +
           "' persistent='" + U(r->persistent) + "'>\n";
    doc += ActionsXml(r->action);
    doc += GetSegmentXmlstr(r->segment, ZVK_MAX_SEGMENT);
    doc += "</di>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

// --- Alarm output ----------------------------------------------------------------------

ALWAYS_ZERO_FORWARD(CParamDoAlarm, _ZVK_DO_ALARM_CFG_S)

uint32_t CParamDoAlarm::OnXmlParse(TARVIK::CHXml& xml, _ZVK_DO_ALARM_CFG_S* record,
                                   unsigned long channel)
{
    if (!record)
        return kParamErrGeneral;
    ElementList list(xml, "root/docfg");
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        // The type is the only value taken from the element; when several elements match, a later
        // one that states it replaces the earlier value.
        if (ElementOnChannel(e, channel))
            ReadUInt(e, "type", record->type);
    }
    return kParamOk;
}

uint32_t CParamDoAlarm::OnXmlSearial(std::string& out, const _ZVK_DO_ALARM_CFG_S* r,
                                     unsigned long channel)
{
    if (!r)
        return kParamErrGeneral;
    std::string doc = kUtf8Head;
    doc += "<docfg ch='" + Ch(channel) + "' type='" + U(r->type) + "'>\n";
    doc += "</docfg>\n";
    doc += "</root>\n";
    out = doc;
    return kParamOk;
}

#undef ALWAYS_ZERO_FORWARD

}  // namespace NETSDK
