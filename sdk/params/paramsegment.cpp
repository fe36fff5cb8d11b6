#include "paramsegment.h"

#include "paramio.h"

#include <cstring>

namespace NETSDK {

using namespace paramio;

namespace {

// The attributes of a segment, in the order they are written, with the
// bits each keeps.
struct SegmentAttr
{
    const char* name;
    uint32_t mask;
};
constexpr SegmentAttr kSegmentAttrs[] = {
    {"on", 0x1},           {"begin_day", 0x1F},   {"end_day", 0x1F},
    {"begin_hour", 0x1F},  {"begin_minute", 0x3F}, {"begin_second", 0x3F},
    {"begin_millisec", 0x1FF}, {"end_hour", 0x1F},  {"end_minute", 0x3F},
    {"end_second", 0x3F},  {"end_millisec", 0x1FF}, {"type", 0x1},
};
constexpr int kSegmentAttrCount = int(sizeof kSegmentAttrs / sizeof kSegmentAttrs[0]);

// Whether the text at s is lit and ends there.
bool NameIs(const char* s, const char* lit)
{
    while (*lit && *s == *lit) {
        ++s;
        ++lit;
    }
    return *lit == '\0' && *s == '\0';
}

// Whether the text at s begins with lit; rest is what follows it.
bool NameStarts(const char* s, const char* lit, const char*& rest)
{
    while (*lit && *s == *lit) {
        ++s;
        ++lit;
    }
    rest = s;
    return *lit == '\0';
}

// The place in kSegmentAttrs of an attribute's name, or -1 for a name no
// segment field has.
int SegmentAttrIndex(const char* name)
{
    // begin_ and end_ are followed by the same units: day (1 and 2), then
    // hour, minute, second and millisec (3 to 6 after begin_, 7 to 10 after
    // end_).
    const char* rest = nullptr;
    int day = 0, units = 0;
    if (NameStarts(name, "begin_", rest)) {
        day = 1;
        units = 3;
    } else if (NameStarts(name, "end_", rest)) {
        day = 2;
        units = 7;
    } else {
        return NameIs(name, "on") ? 0 : NameIs(name, "type") ? 11 : -1;
    }
    if (NameIs(rest, "day"))
        return day;
    static const char* const kUnits[] = {"hour", "minute", "second", "millisec"};
    for (int u = 0; u < 4; ++u)
        if (NameIs(rest, kUnits[u]))
            return units + u;
    return -1;
}

// A segment's bit fields by their attribute's place in kSegmentAttrs.
void SetField(_ZVK_SEGMENT_S& s, int i, uint32_t v)
{
    switch (i) {
    case 0: s.on = v; break;
    case 1: s.begin_day = v; break;
    case 2: s.end_day = v; break;
    case 3: s.begin_hour = v; break;
    case 4: s.begin_minute = v; break;
    case 5: s.begin_second = v; break;
    case 6: s.begin_millisec = v; break;
    case 7: s.end_hour = v; break;
    case 8: s.end_minute = v; break;
    case 9: s.end_second = v; break;
    case 10: s.end_millisec = v; break;
    default: s.type = v; break;
    }
}

uint32_t GetField(const _ZVK_SEGMENT_S& s, int i)
{
    switch (i) {
    case 0: return s.on;
    case 1: return s.begin_day;
    case 2: return s.end_day;
    case 3: return s.begin_hour;
    case 4: return s.begin_minute;
    case 5: return s.begin_second;
    case 6: return s.begin_millisec;
    case 7: return s.end_hour;
    case 8: return s.end_minute;
    case 9: return s.end_second;
    case 10: return s.end_millisec;
    default: return s.type;
    }
}

}  // namespace

void ReadSegment(TARVIK::CHXml&, TARVIK::CHXmlElement* element, _ZVK_SEGMENT_S& segment)
{
    if (!element)
        return;
    std::memset(&segment, 0, sizeof segment);
    // One walk over the element's attributes (an element holds each name
    // once) gives each field's text, as a look-up of its name would.
    const char* texts[kSegmentAttrCount] = {};
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const int i = SegmentAttrIndex(a->Name());
        if (i >= 0 && !texts[i])
            texts[i] = a->Value();
    }
    for (int i = 0; i < kSegmentAttrCount; ++i) {
        if (texts[i] && *texts[i])
            SetField(segment, i, paramtext::ToUInt(texts[i]) & kSegmentAttrs[i].mask);
    }
    // The segment is one entry: its texts go back while none of its values
    // changed (the whole segment is compared), noted once it is whole.
    if (!keep::Noting(&segment))
        return;
    for (int i = 0; i < kSegmentAttrCount; ++i) {
        if (!texts[i] || !*texts[i])
            continue;
        // A value the camera wrote as the codec writes it needs no text.
        const keep::Member m = keep::Of(segment, uint16_t(i + 1));
        if (IsU(texts[i], GetField(segment, i)))
            keep::Stated(m);
        else
            keep::Note(m, texts[i]);
    }
}

std::string GetSegmentXmlstr(const _ZVK_SEGMENT_S* segments, int count)
{
    std::string out;
    if (!segments || count <= 0)
        return out;
    std::string_view camera[kSegmentAttrCount];
    std::string scratch[kSegmentAttrCount];
    std::string value;
    for (int i = 0; i < count; ++i) {
        const _ZVK_SEGMENT_S& s = segments[i];
        if (!s.on) {
            // Not written: the camera drops it.
            keep::Omitted(keep::Of(s, 1), kSegmentAttrCount);
            continue;
        }
        keep::Entry(out, [&] {
            out += "<segment" + A("id", U(uint32_t(i)));
            // The segment's values are one member: asked for together.
            const uint32_t held =
                keep::Cameras(keep::Of(s, 1), kSegmentAttrCount, camera, scratch);
            for (int a = 0; a < kSegmentAttrCount; ++a) {
                if ((held >> a) & 1) {
                    out += A(kSegmentAttrs[a].name, camera[a]);
                } else {
                    value = U(GetField(s, a));
                    out += A(kSegmentAttrs[a].name, value);
                }
            }
            out += " ></segment>\n";
        });
    }
    return out;
}

void ReadDetectSize(TARVIK::CHXmlElement* element, _ZVK_DETECT_SIZE_S& size)
{
    if (!element)
        return;
    ReadUInt(element, "w", size.w);
    ReadUInt(element, "h", size.h);
}

void ReadSegments(TARVIK::CHXml& xml, TARVIK::CHXmlElement* owner, _ZVK_SEGMENT_S* segments,
                  int count)
{
    if (!owner || !segments)
        return;
    ElementList list(xml, "segment", owner);
    const int n = list.Count() < count ? list.Count() : count;
    for (int i = 0; i < n; ++i)
        ReadSegment(xml, list.At(i), segments[i]);
}

void ReadActions(TARVIK::CHXml& xml, TARVIK::CHXmlElement* owner, int32_t* actions)
{
    paramio::ForEachChild(xml, owner, "action", ZVK_MAX_AI_ACTION, [&](int i, Element* e) {
        const std::string text = CHXml::GetText(e);
        if (text.empty()) {
            // A link the camera did not state goes back unstated.
            keep::NoteUntaken(keep::Of(actions[i]), text);
        } else {
            actions[i] = static_cast<int32_t>(paramtext::ToUInt(text));
            // A value the camera wrote as the codec writes it needs no text.
            const bool own = actions[i] >= 0 ? IsU(text, static_cast<uint32_t>(actions[i]))
                                             : text == S(actions[i]);
            if (own)
                keep::Stated(keep::Of(actions[i]));
            else
                keep::Note(keep::Of(actions[i]), text);
        }
    });
}

std::string GetActionsXmlstr(const int32_t* actions)
{
    std::string out;
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        out += "<action>" + K(actions[i], S(actions[i])) + "</action>\n";
    return out;
}

}  // namespace NETSDK
