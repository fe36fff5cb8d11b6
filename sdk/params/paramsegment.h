// Weekly time segments, action lists and target size limits shared by the
// alarm and detection codecs.
#pragma once

#include "sdk/params/zvkparams.h"

#include "core_base/chxml.h"

#include <cstdint>
#include <string>

namespace NETSDK {

// Fills one segment from a "segment" element: a null element leaves it
// untouched; otherwise it is zeroed first and every attribute that is present
// and not empty is stored in its field's low bits.
void ReadSegment(TARVIK::CHXml& xml, TARVIK::CHXmlElement* element, _ZVK_SEGMENT_S& segment);

// The XML of every segment in use, each with its slot number as "id".
std::string GetSegmentXmlstr(const _ZVK_SEGMENT_S* segments, int count);

// Reads "w" and "h" of a size element (each when present and not empty; a
// null element changes nothing).
void ReadDetectSize(TARVIK::CHXmlElement* element, _ZVK_DETECT_SIZE_S& size);

// The first "segment" children of an element, in document order, into slots
// 0 to n-1 (n at most count); their ids are not read. Later slots keep their
// contents.
void ReadSegments(TARVIK::CHXml& xml, TARVIK::CHXmlElement* owner, _ZVK_SEGMENT_S* segments,
                  int count);

// The first ZVK_MAX_AI_ACTION "action" children of an element: each text that
// is not empty gives the action index of its slot (paramtext::ToUInt).
void ReadActions(TARVIK::CHXml& xml, TARVIK::CHXmlElement* owner, int32_t* actions);

// "<action>n</action>\n" for each of the ZVK_MAX_AI_ACTION slots.
std::string GetActionsXmlstr(const int32_t* actions);

// The schedule of an alarm or detection element, for entry k of a list of
// R (k 0 for a record of one): its week of segments and its actions, as the
// hooks of the element's table declaration.
template <class R>
void ReadSchedule(TARVIK::CHXml& xml, TARVIK::CHXmlElement* e, void* record, uint32_t k)
{
    R& r = static_cast<R*>(record)[k];
    ReadSegments(xml, e, r.segment, ZVK_MAX_SEGMENT);
    ReadActions(xml, e, r.action);
}

template <class R>
void WriteActions(const void* record, uint32_t k, std::string& out)
{
    out += GetActionsXmlstr(static_cast<const R*>(record)[k].action);
}

template <class R>
void WriteSegments(const void* record, uint32_t k, std::string& out)
{
    out += GetSegmentXmlstr(static_cast<const R*>(record)[k].segment, ZVK_MAX_SEGMENT);
}

// The actions, then the segments.
template <class R>
void WriteSchedule(const void* record, uint32_t k, std::string& out)
{
    WriteActions<R>(record, k, out);
    WriteSegments<R>(record, k, out);
}

}  // namespace NETSDK
