#include "paramsegment.h"

#include "paramio.h"

#include <cstring>

namespace NETSDK {

using namespace paramio;

void ReadSegment(TARVIK::CHXml&, TARVIK::CHXmlElement* element, _ZVK_SEGMENT_S& segment)
{
    if (!element)
        return;
    std::memset(&segment, 0, sizeof segment);
    std::string text;
    auto value = [&](const char* name, uint32_t& out) {
        if (!Attr(element, name, text))
            return false;
        out = CHString::StringToUInt(text, 0);
        return true;
    };
    uint32_t v = 0;
    if (value("on", v))
        segment.on = v & 0x1;
    if (value("begin_day", v))
        segment.begin_day = v & 0x1F;
    if (value("end_day", v))
        segment.end_day = v & 0x1F;
    if (value("begin_hour", v))
        segment.begin_hour = v & 0x1F;
    if (value("begin_minute", v))
        segment.begin_minute = v & 0x3F;
    if (value("begin_second", v))
        segment.begin_second = v & 0x3F;
    if (value("begin_millisec", v))
        segment.begin_millisec = v & 0x1FF;
    if (value("end_hour", v))
        segment.end_hour = v & 0x1F;
    if (value("end_minute", v))
        segment.end_minute = v & 0x3F;
    if (value("end_second", v))
        segment.end_second = v & 0x3F;
    if (value("end_millisec", v))
        segment.end_millisec = v & 0x1FF;
    if (value("type", v))
        segment.type = v & 0x1;
}

std::string GetSegmentXmlstr(const _ZVK_SEGMENT_S* segments, int count)
{
    std::string out;
    if (!segments || count <= 0)
        return out;
    for (int i = 0; i < count; ++i) {
        const _ZVK_SEGMENT_S& s = segments[i];
        if (!s.on)
            continue;
        out += "<segment" + A("id", U(uint32_t(i))) + A("on", U(s.on)) +
               A("begin_day", U(s.begin_day)) + A("end_day", U(s.end_day)) +
               A("begin_hour", U(s.begin_hour)) + A("begin_minute", U(s.begin_minute)) +
               A("begin_second", U(s.begin_second)) + A("begin_millisec", U(s.begin_millisec)) +
               A("end_hour", U(s.end_hour)) + A("end_minute", U(s.end_minute)) +
               A("end_second", U(s.end_second)) + A("end_millisec", U(s.end_millisec)) +
               A("type", U(s.type)) + " ></segment>\n";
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
        if (!text.empty())
            actions[i] = static_cast<int32_t>(CHString::StringToUInt(text, 0));
    });
}

std::string GetActionsXmlstr(const int32_t* actions)
{
    std::string out;
    for (int i = 0; i < ZVK_MAX_AI_ACTION; ++i)
        out += "<action>" + S(actions[i]) + "</action>\n";
    return out;
}

}  // namespace NETSDK
