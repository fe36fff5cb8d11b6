#include "params_ai.h"

#include "paramio.h"
#include "paramsegment.h"

#include <cstdlib>

namespace NETSDK {

using namespace paramio;

namespace {

// The camera answers a detection it does not have with "root/code" 0x81F05
// instead of the rule element.
bool NotSupported(TARVIK::CHXml& xml)
{
    const std::string code = xml.GetText("root/code");
    return !code.empty() && CHString::StringToUInt(code, 0) == ZVK_DEV_NOT_SUPPORTED;
}

// "score" in the reply is a fraction; the record keeps percent.
void ReadScore(Element* e, float& score)
{
    std::string text;
    if (Attr(e, "score", text))
        score = static_cast<float>(CHString::StringToFloat(text) * 100.0);
}

std::string ScoreText(float score)
{
    return F(score / 100);
}

void ReadPoint(Element* e, _ZVK_AI_POINT_S& p)
{
    if (!e)
        return;
    ReadInt(e, "x", p.x);
    ReadInt(e, "y", p.y);
}

// The first 8 "point" children of an area; their ids are not read.
void ReadPoints(TARVIK::CHXml& xml, Element* area, _ZVK_AI_POINT_S* points)
{
    ForEachChild(xml, area, "point", ZVK_MAX_AI_POINT,
                 [&](int i, Element* e) { ReadPoint(e, points[i]); });
}

void ReadSizes(TARVIK::CHXml& xml, Element* e, _ZVK_DETECT_SIZE_S& maxMotor,
               _ZVK_DETECT_SIZE_S& minMotor, _ZVK_DETECT_SIZE_S& maxNonMotor,
               _ZVK_DETECT_SIZE_S& minNonMotor, _ZVK_DETECT_SIZE_S& maxHuman,
               _ZVK_DETECT_SIZE_S& minHuman)
{
    ReadDetectSize(xml.GetElement("max_motor_vehicle_size", e), maxMotor);
    ReadDetectSize(xml.GetElement("min_motor_vehicle_size", e), minMotor);
    ReadDetectSize(xml.GetElement("max_nonmotor_vehicle_size", e), maxNonMotor);
    ReadDetectSize(xml.GetElement("min_nonmotorvehicle_size", e), minNonMotor);
    ReadDetectSize(xml.GetElement("max_human_body_size", e), maxHuman);
    ReadDetectSize(xml.GetElement("min_human_body_size", e), minHuman);
}

std::string PointsXml(const _ZVK_AI_POINT_S* points)
{
    std::string out;
    for (int j = 0; j < ZVK_MAX_AI_POINT; ++j)
        out += " <point" + A("id", S(j)) + A("x", S(points[j].x)) + A("y", S(points[j].y)) + " />";
    return out;
}

// The fields that the line-crossing and area-intrusion rules share: the
// switches, the score, the target sizes, the schedule and the actions.
template <class Rule>
void ReadRuleHead(CHXml& xml, Element* e, Rule& r)
{
    ReadUInt(e, "on", r.on);
    ReadUInt(e, "drawline_flag", r.drawline_flag);
    ReadUInt(e, "draw_video_osd", r.draw_video_osd);
    ReadUInt(e, "rect_osd_flicker_mode", r.rect_osd_flicker_mode);
    ReadUInt(e, "leave_interval", r.leave_interval);
    ReadScore(e, r.score);
    ReadSizes(xml, e, r.max_motor_vehicle_size, r.min_motor_vehicle_size,
          r.max_nonmotor_vehicle_size, r.min_nonmotorvehicle_size,
          r.max_human_body_size, r.min_human_body_size);
    ReadSegments(xml, e, r.segment, ZVK_MAX_SEGMENT);
    ReadActions(xml, e, r.action);
}

// The shared switches and score as the rule element's attributes, in the
// camera's order.
template <class Rule>
std::string RuleHeadAttrs(const Rule& r)
{
    return A("on", U(r.on)) + A("drawline_flag", U(r.drawline_flag)) +
           A("draw_video_osd", U(r.draw_video_osd)) +
           A("rect_osd_flicker_mode", U(r.rect_osd_flicker_mode)) +
           A("leave_interval", U(r.leave_interval)) + A("score", ScoreText(r.score));
}

}  // namespace

// --- Face --------------------------------------------------------------------

ZVK_RESULT CParamFace::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                            unsigned long id)
{
    if (NotSupported(xml))
        return ZVK_DEV_NOT_SUPPORTED;
    ForEachOnChannel(xml, "root/face", channel, {MissingCh::Channel0}, [&](Element* e) {
        ReadUInt(e, "on", r.on);
        ReadUInt(e, "drawline_flag", r.drawline_flag);
        ReadUInt(e, "draw_face_info", r.draw_face_info);
        ReadUInt(e, "draw_video_osd", r.draw_video_osd);
        ReadUInt(e, "rect_osd_flicker_mode", r.rect_osd_flicker_mode);
        ReadUInt(e, "leave_interval", r.leave_interval);
        ReadUInt(e, "capture_picture", r.capture_picture);
        ReadScore(e, r.score);
        ReadUInt(e, "open_snap_mode", r.open_snap_mode);
        ReadUInt(e, "snap_mode", r.snap_mode);
        ReadUInt(e, "snap_num", r.snap_num);
        ReadUInt(e, "max_face_num", r.max_face_num);
        std::string text;
        if (Attr(e, "periodic_interval", text))
            r.periodic_interval = CHString::StringToUInt(text, 0) / 1000u;
        ReadUInt(e, "speed_duration", r.speed_duration);
        ReadSegments(xml, e, r.segment, ZVK_MAX_SEGMENT);
        ReadActions(xml, e, r.action);
        ForEachChild(xml, e, "polygon", ZVK_MAX_AI_AREA, [&](int i, Element* area) {
            _ZVK_AI_FACE_RULE_S& rule = r.polygon[i];
            ReadUInt(area, "enable", rule.enable);
            ReadUInt(area, "sensitivity", rule.sensitivity);
            ReadUInt(area, "min_face_pixel", rule.min_face_pixel);
            ReadUInt(area, "max_face_pixel", rule.max_face_pixel);
            ReadPoints(xml, area, rule.point);
        });
    });
    return ZVK_OK;
}

ZVK_RESULT CParamFace::Write(const Written& r, std::string& out, unsigned long channel,
                             unsigned long id)
{
    out = kGbkHead;
    out += "<face" + A("ch", Ch(channel)) + A("on", U(r.on)) +
           A("drawline_flag", U(r.drawline_flag)) + A("draw_face_info", U(r.draw_face_info)) +
           A("draw_video_osd", U(r.draw_video_osd)) +
           A("rect_osd_flicker_mode", U(r.rect_osd_flicker_mode)) +
           A("leave_interval", U(r.leave_interval)) + A("capture_picture", U(r.capture_picture)) +
           A("score", ScoreText(r.score)) + A("open_snap_mode", U(r.open_snap_mode)) +
           A("snap_mode", U(r.snap_mode)) + A("snap_num", U(r.snap_num)) +
           A("max_face_num", U(r.max_face_num)) +
           A("periodic_interval",
             std::to_string(static_cast<unsigned long long>(r.periodic_interval) * 1000u)) +
           A("speed_duration", U(r.speed_duration)) + ">\n";
    out += GetActionsXmlstr(r.action);
    for (int i = 0; i < 4; ++i) {
        const _ZVK_AI_FACE_RULE_S& rule = r.polygon[i];
        out += "<polygon" + A("id", S(i)) + A("enable", U(rule.enable)) +
               A("sensitivity", U(rule.sensitivity)) + A("min_face_pixel", U(rule.min_face_pixel)) +
               A("max_face_pixel", U(rule.max_face_pixel)) + ">" + PointsXml(rule.point) +
               " </polygon>\n";
    }
    out += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    out += "</face>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Line crossing ---------------------------------------------------------------

ZVK_RESULT CParamLineCrossing::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                                    unsigned long id)
{
    if (NotSupported(xml))
        return ZVK_DEV_NOT_SUPPORTED;
    ForEachOnChannel(xml, "root/linecrossing", channel, {MissingCh::Channel0}, [&](Element* e) {
        ReadRuleHead(xml, e, r);
        ForEachChild(xml, e, "line", ZVK_MAX_AI_AREA, [&](int i, Element* area) {
            _ZVK_CROSSING_LINE_S& line = r.line[i];
            ReadUInt(area, "enable", line.enable);
            ReadUInt(area, "percentage", line.percentage);
            ReadUInt(area, "double_direct", line.double_direct);
            ReadUInt(area, "sensitivity", line.sensitivity);
            ReadUInt(area, "priority", line.priority);
            ReadUInt(area, "time_threshold", line.time_threshold);
            ReadUInt(area, "forbidden_direct", line.forbidden_direct);
            ReadUInt(area, "detect_type", line.detect_type);
            ReadPoint(xml.GetElement("start_point", area), line.start_point);
            ReadPoint(xml.GetElement("end_point", area), line.end_point);
        });
    });
    return ZVK_OK;
}

ZVK_RESULT CParamLineCrossing::Write(const Written& r, std::string& out, unsigned long channel,
                                     unsigned long id)
{
    out = kGbkHead;
    out += "<linecrossing" + A("ch", Ch(channel)) + RuleHeadAttrs(r) + ">\n";
    out += GetActionsXmlstr(r.action);
    for (int i = 0; i < 4; ++i) {
        const _ZVK_CROSSING_LINE_S& l = r.line[i];
        out += "<line" + A("id", S(i)) + A("enable", S(l.enable)) +
               A("percentage", S(l.percentage)) + A("double_direct", S(l.double_direct)) +
               A("sensitivity", S(l.sensitivity)) + A("priority", S(l.priority)) +
               A("time_threshold", S(l.time_threshold)) +
               A("forbidden_direct", S(static_cast<int32_t>(l.forbidden_direct))) +
               A("detect_type", S(static_cast<int32_t>(l.detect_type))) + "> <start_point" +
               A("x", S(l.start_point.x)) + A("y", S(l.start_point.y)) + " /><end_point" +
               A("x", S(l.end_point.x)) + A("y", S(l.end_point.y)) + " /> </line>\n";
    }
    out += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    out += "</linecrossing>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Human and vehicle detection in areas -----------------------------------------------

ZVK_RESULT CParamPerimeter::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                                 unsigned long id)
{
    if (NotSupported(xml))
        return ZVK_DEV_NOT_SUPPORTED;
    ForEachOnChannel(
        xml, "root/perimeter", channel, {MissingCh::Channel0, ChDigits::Decimal}, [&](Element* e) {
            ReadAtoi(e, "on", r.on);
            ReadUInt(e, "drawline_flag", r.drawline_flag);
            ReadUInt(e, "draw_video_osd", r.draw_video_osd);
            ReadUInt(e, "rect_osd_flicker_mode", r.rect_osd_flicker_mode);
            ReadUInt(e, "sensitivity", r.sensitivity);
            ReadScore(e, r.score);
            ReadUInt(e, "detect_type", r.detect_type);
            ReadUInt(e, "leave_interval", r.leave_interval);
            ReadSegments(xml, e, r.segment, ZVK_MAX_SEGMENT);
            ReadActions(xml, e, r.action);
            ForEachChild(xml, e, "polygon", ZVK_MAX_AI_AREA,
                         [&](int i, Element* area) { ReadPoints(xml, area, r.polygon[i].point); });
        });
    return ZVK_OK;
}

ZVK_RESULT CParamPerimeter::Write(const Written& r, std::string& out, unsigned long channel,
                                  unsigned long id)
{
    out = kGbkHead;
    out += "<perimeter" + A("ch", Ch(channel)) + A("on", U(r.on)) +
           A("drawline_flag", U(r.drawline_flag)) + A("draw_video_osd", U(r.draw_video_osd)) +
           A("rect_osd_flicker_mode", U(r.rect_osd_flicker_mode)) +
           A("sensitivity", U(r.sensitivity)) + A("score", ScoreText(r.score)) +
           A("detect_type", U(r.detect_type)) + A("leave_interval", U(r.leave_interval)) + ">\n";
    out += GetActionsXmlstr(r.action);
    for (int i = 0; i < ZVK_MAX_AI_AREA; ++i)
        out += "<polygon" + A("id", S(i)) + ">" + PointsXml(r.polygon[i].point) + " </polygon>\n";
    out += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    out += "</perimeter>\n";
    out += "</root>\n";
    return ZVK_OK;
}

// --- Perimeter protection ----------------------------------------------------------------

ZVK_RESULT CParamPerimeterIntrusion::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                                          unsigned long id)
{
    if (NotSupported(xml))
        return ZVK_DEV_NOT_SUPPORTED;
    ForEachOnChannel(xml, "root/perimeterintrusion", channel, {MissingCh::Channel0},
                     [&](Element* e) {
        ReadRuleHead(xml, e, r);
        ForEachChild(xml, e, "polygon", ZVK_MAX_AI_AREA, [&](int i, Element* area) {
            _ZVK_AI_INTRUSION_AREA_S& a = r.polygon[i];
            ReadUInt(area, "enable", a.enable);
            ReadUInt(area, "percentage", a.percentage);
            ReadUInt(area, "direct", a.direct);
            ReadUInt(area, "sensitivity", a.sensitivity);
            ReadUInt(area, "priority", a.priority);
            ReadUInt(area, "time_threshold", a.time_threshold);
            ReadUInt(area, "detect_type", a.detect_type);
            ReadPoints(xml, area, a.point);
        });
    });
    return ZVK_OK;
}

ZVK_RESULT CParamPerimeterIntrusion::Write(const Written& r, std::string& out,
                                           unsigned long channel, unsigned long id)
{
    out = kGbkHead;
    out += "<perimeterintrusion" + A("ch", Ch(channel)) + RuleHeadAttrs(r) + ">\n";
    out += GetActionsXmlstr(r.action);
    for (int i = 0; i < 4; ++i) {
        const _ZVK_AI_INTRUSION_AREA_S& a = r.polygon[i];
        out += "<polygon" + A("id", S(i)) + A("enable", U(a.enable)) +
               A("percentage", U(a.percentage)) + A("direct", U(a.direct)) +
               A("sensitivity", U(a.sensitivity)) + A("priority", U(a.priority)) +
               A("time_threshold", U(a.time_threshold)) + A("detect_type", U(a.detect_type)) + ">" +
               PointsXml(a.point) + " </polygon>\n";
    }
    out += GetSegmentXmlstr(r.segment, ZVK_MAX_SEGMENT);
    out += "</perimeterintrusion>\n";
    out += "</root>\n";
    return ZVK_OK;
}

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
            *c.field = CHString::StringToUInt(text, 0);
    }
    return ZVK_OK;
}

// --- Working state ---------------------------------------------------------------------------

ZVK_RESULT CParamWorkingStatus::Read(TARVIK::CHXml& xml, Record& r, unsigned long channel,
                                     unsigned long id)
{
    ForEachOnChannel(xml, "root/workingstatus", channel, {MissingCh::Channel0}, [&](Element* e) {
        struct Flag
        {
            const char* name;
            uint32_t* field;
        };
        const Flag flags[] = {{"ai_pv", &r.ai_pv},
                              {"ai_vg", &r.ai_vg},
                              {"ai_region", &r.ai_region},
                              {"ai_face", &r.ai_face}};
        for (const Flag& f : flags) {
            const std::string text = CHXml::GetText(xml.GetElement(f.name, e));
            if (!text.empty())
                *f.field = CHString::StringToUInt(text, 0);
        }
    });
    return ZVK_OK;
}

ZVK_RESULT CParamWorkingStatus::Write(const Written& r, std::string& out, unsigned long channel,
                                      unsigned long id)
{
    out = kUtf8Head;
    out += "<workingstatus" + A("ch", Ch(channel)) + ">" + "<ai_pv>" + U(r.ai_pv) + "</ai_pv>" +
           "<ai_vg>" + U(r.ai_vg) + "</ai_vg>" + "<ai_region>" + U(r.ai_region) + "</ai_region>" +
           "<ai_face>" + U(r.ai_face) + "</ai_face>" + "</workingstatus>\n";
    out += "</root>";
    return ZVK_OK;
}

}  // namespace NETSDK
