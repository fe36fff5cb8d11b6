#include "params_ai.h"

#include "paramfields.h"
#include "paramio.h"
#include "paramsegment.h"

#include <cstddef>
#include <cstdlib>

namespace NETSDK {

using namespace paramio;
using fields::ElementDecl;
using fields::Field;

bool DetectionNotSupported(TARVIK::CHXml& xml)
{
    const std::string code = xml.GetText("root/code");
    return !code.empty() && paramtext::ToUInt(code) == ZVK_DEV_NOT_SUPPORTED;
}

namespace {

// The points of an area: the first 8 "point" children, their ids not read;
// written each after a space, numbered by "id", before the area's " </...>".
void ReadPoints(TARVIK::CHXml& xml, Element* area, _ZVK_AI_POINT_S* points)
{
    ForEachChild(xml, area, "point", ZVK_MAX_AI_POINT, [&](int i, Element* e) {
        ReadInt(e, "x", points[i].x);
        ReadInt(e, "y", points[i].y);
    });
}

std::string PointsXml(const _ZVK_AI_POINT_S* points)
{
    std::string out;
    for (int j = 0; j < ZVK_MAX_AI_POINT; ++j) {
        const _ZVK_AI_POINT_S& p = points[j];
        keep::Entry(
            out,
            [&] {
                out += " <point" + A("id", S(j)) + A("x", K(p.x, S(p.x)))
                       + A("y", K(p.y, S(p.y))) + " />";
            },
            false, keep::BytesChanged(&p, sizeof p));
    }
    return out;
}

// The hooks of an area list (the member Member of R): its points.
template <class R, class Area, Area (R::*Member)[ZVK_MAX_AI_AREA]>
void ReadAreaPoints(TARVIK::CHXml& xml, Element* e, void* record, uint32_t k)
{
    ReadPoints(xml, e, (static_cast<R*>(record)->*Member)[k].point);
}

template <class R, class Area, Area (R::*Member)[ZVK_MAX_AI_AREA]>
void WriteAreaPoints(const void* record, uint32_t k, std::string& out)
{
    out += PointsXml((static_cast<const R*>(record)->*Member)[k].point);
}

// The "polygon" areas of a rule, the member Member of R: fields (of entry
// 0) and points; a write sends the first `written` of them.
template <class R, class Area, Area (R::*Member)[ZVK_MAX_AI_AREA], std::size_t N>
constexpr ElementDecl Polygons(const Field (&fields)[N], uint16_t written = ZVK_MAX_AI_AREA)
{
    return WritesFirst(Hooked(List(Elem("polygon", "polygon", fields, ">", " </polygon>\n", 0),
                                   ZVK_MAX_AI_AREA),
                              ReadAreaPoints<R, Area, Member>, WriteAreaPoints<R, Area, Member>),
                       written);
}

// The rule element of a detection: its schedule read with it; written, its
// actions before its areas and its segments after them.
template <class R>
constexpr ElementDecl Rule(ElementDecl e, ChDigits digits = ChDigits::CNotation)
{
    return ThenWrites(Hooked(OnChannel(e, {MissingCh::Channel0, digits}), ReadSchedule<R>,
                             WriteActions<R>),
                      WriteSegments<R>);
}

// A target size limit: a child of the rule element, read and not written.
namespace detectsize {
using R = _ZVK_DETECT_SIZE_S;
constexpr Field kSize[] = {VANTREL_FIELDS(UInt, None, w, h)};
}  // namespace detectsize

constexpr ElementDecl Size(const char* name, std::size_t at)
{
    return Within(Elem(name, name, detectsize::kSize, nullptr, "", 0), at);
}

// The line-crossing and perimeter-protection rules share the switches, the
// score (the camera's fraction, the record's percent) and the target sizes.
template <class R>
constexpr Field kRuleHead[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, on, drawline_flag, draw_video_osd, rect_osd_flicker_mode,
                   leave_interval),
    VANTREL_FIELD(score, Percent, Percent),
};

#define VANTREL_DETECT_SIZES_(R)                                                                  \
    Size("max_motor_vehicle_size", offsetof(R, max_motor_vehicle_size)),                         \
        Size("min_motor_vehicle_size", offsetof(R, min_motor_vehicle_size)),                     \
        Size("max_nonmotor_vehicle_size", offsetof(R, max_nonmotor_vehicle_size)),               \
        Size("min_nonmotorvehicle_size", offsetof(R, min_nonmotorvehicle_size)),                 \
        Size("max_human_body_size", offsetof(R, max_human_body_size)),                           \
        Size("min_human_body_size", offsetof(R, min_human_body_size))

}  // namespace

// --- Face --------------------------------------------------------------------

// A read fills the eight rules of the reply; a write sends the first four.
namespace face {
using R = _ZVK_AI_FACE_S;
constexpr Field kFace[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELDS(UInt, U, on, drawline_flag, draw_face_info, draw_video_osd,
                   rect_osd_flicker_mode, leave_interval, capture_picture),
    VANTREL_FIELD(score, Percent, Percent),
    VANTREL_FIELDS(UInt, U, open_snap_mode, snap_mode, snap_num, max_face_num),
    VANTREL_FIELD(periodic_interval, Millis, MillisWide),
    VANTREL_FIELD(speed_duration, UInt, U),
};
constexpr Field kPolygon[] = {
    VANTREL_REQUEST("id", Index),
    VANTREL_ENTRIES(polygon, UInt, U, enable, sensitivity, min_face_pixel, max_face_pixel),
};
constexpr ElementDecl kElements[] = {
    Rule<R>(Elem("face", "root/face", kFace, ">\n", "</face>\n")),
    Polygons<R, _ZVK_AI_FACE_RULE_S, &R::polygon>(kPolygon, 4),
};
}  // namespace face
VANTREL_CODEC_TABLE(CParamFace, kGbkHead, face::kElements, "</root>\n")

// --- Line crossing ---------------------------------------------------------------

// A read fills the eight lines of the reply; a write sends the first four.
namespace linecrossing {
using R = _ZVK_AI_LINE_CROSSING_S;
constexpr Field kLine[] = {
    VANTREL_REQUEST("id", Index),
    VANTREL_ENTRIES(line, UInt, S, enable, percentage, double_direct, sensitivity, priority,
                    time_threshold, forbidden_direct, detect_type),
};
// The ends of a line: children of its element.
constexpr Field kStart[] = {VANTREL_ENTRY_AS("x", line, start_point.x, Int, S),
                            VANTREL_ENTRY_AS("y", line, start_point.y, Int, S)};
constexpr Field kEnd[] = {VANTREL_ENTRY_AS("x", line, end_point.x, Int, S),
                          VANTREL_ENTRY_AS("y", line, end_point.y, Int, S)};
constexpr ElementDecl kElements[] = {
    Rule<R>(Elem("linecrossing", "root/linecrossing", kRuleHead<R>, ">\n", "</linecrossing>\n")),
    VANTREL_DETECT_SIZES_(R),
    WritesFirst(List(Elem("line", "line", kLine, "> ", " </line>\n", 0), ZVK_MAX_AI_AREA), 4),
    Elem("start_point", "start_point", kStart, " />", "", 7),
    Elem("end_point", "end_point", kEnd, " />", "", 7),
};
}  // namespace linecrossing
VANTREL_CODEC_TABLE(CParamLineCrossing, kGbkHead, linecrossing::kElements, "</root>\n")

// --- Human and vehicle detection in areas -----------------------------------------------

// "ch" and "on" are read as plain decimal numbers; a write sends all eight
// areas.
namespace perimeter {
using R = _ZVK_AI_PERIMETER_S;
constexpr Field kPerimeter[] = {
    VANTREL_REQUEST("ch", Channel),
    VANTREL_FIELD(on, Atoi, U),
    VANTREL_FIELDS(UInt, U, drawline_flag, draw_video_osd, rect_osd_flicker_mode, sensitivity),
    VANTREL_FIELD(score, Percent, Percent),
    VANTREL_FIELDS(UInt, U, detect_type, leave_interval),
};
constexpr Field kPolygon[] = {VANTREL_REQUEST("id", Index)};
constexpr ElementDecl kElements[] = {
    Rule<R>(Elem("perimeter", "root/perimeter", kPerimeter, ">\n", "</perimeter>\n"),
            ChDigits::Decimal),
    Polygons<R, _ZVK_AI_POLYGON_S, &R::polygon>(kPolygon),
};
}  // namespace perimeter
VANTREL_CODEC_TABLE(CParamPerimeter, kGbkHead, perimeter::kElements, "</root>\n")

// --- Perimeter protection ----------------------------------------------------------------

// A read fills the eight areas of the reply; a write sends the first four.
namespace intrusion {
using R = _ZVK_AI_PERIMETER_INTRUSION_S;
constexpr Field kPolygon[] = {
    VANTREL_REQUEST("id", Index),
    VANTREL_ENTRIES(polygon, UInt, U, enable, percentage, direct, sensitivity, priority,
                    time_threshold, detect_type),
};
constexpr ElementDecl kElements[] = {
    Rule<R>(Elem("perimeterintrusion", "root/perimeterintrusion", kRuleHead<R>, ">\n",
                 "</perimeterintrusion>\n")),
    VANTREL_DETECT_SIZES_(R),
    Polygons<R, _ZVK_AI_INTRUSION_AREA_S, &R::polygon>(kPolygon, 4),
};
}  // namespace intrusion
VANTREL_CODEC_TABLE(CParamPerimeterIntrusion, kGbkHead, intrusion::kElements, "</root>\n")

// --- Rule counts ---------------------------------------------------------------------------

ZVK_RESULT CParamAiAreaRuleNum::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                                     unsigned long id)
{
    struct Count
    {
        const char* path;
        uint32_t* field;
    };
    const Count counts[] = {
        {"root/max_ai_vg_rule", &r.max_ai_vg_rule},
        {"root/max_ai_region_rule", &r.max_ai_region_rule},
        {"root/max_ai_pv_rule", &r.max_ai_pv_rule},
        {"root/max_ai_face_rule", &r.max_ai_face_rule},
    };
    for (const Count& c : counts) {
        *c.field = 4;
        const std::string text = xml.GetText(c.path);
        if (!text.empty())
            *c.field = paramtext::ToUInt(text);
    }
    return ZVK_OK;
}

// --- Working state ---------------------------------------------------------------------------

// Each state is the text of a child element of its own.
namespace workingstatus {
using R = _ZVK_AI_MODULE_STATUS_INFO_S;
constexpr Field kStatus[] = {VANTREL_REQUEST("ch", Channel)};
constexpr Field kPv[] = {VANTREL_TEXT(ai_pv, UInt, U)};
constexpr Field kVg[] = {VANTREL_TEXT(ai_vg, UInt, U)};
constexpr Field kRegion[] = {VANTREL_TEXT(ai_region, UInt, U)};
constexpr Field kFace[] = {VANTREL_TEXT(ai_face, UInt, U)};
constexpr ElementDecl kElements[] = {
    OnChannel(Elem("workingstatus", "root/workingstatus", kStatus, ">", "</workingstatus>\n"),
              {MissingCh::Channel0}),
    Elem("ai_pv", "ai_pv", kPv, ">", "</ai_pv>", 0),
    Elem("ai_vg", "ai_vg", kVg, ">", "</ai_vg>", 0),
    Elem("ai_region", "ai_region", kRegion, ">", "</ai_region>", 0),
    Elem("ai_face", "ai_face", kFace, ">", "</ai_face>", 0),
};
}  // namespace workingstatus
VANTREL_CODEC_TABLE(CParamWorkingStatus, kUtf8Head, workingstatus::kElements, "</root>")

}  // namespace NETSDK
