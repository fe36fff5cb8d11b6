// AI detections: face, line crossing, perimeter, perimeter protection, rule
// counts and working state.
#include "test_params_util.h"

#include "sdk/params/params_ai.h"

#include <cstring>
#include <memory>

using namespace NETSDK;
using namespace paramtest;

namespace {

// Clears the whole object, padding included, so that records can be compared byte by byte. R must
// be a plain struct that memset may overwrite.
template <class R>
std::unique_ptr<R> Zeroed()
{
    std::unique_ptr<R> r(new R);
    std::memset(static_cast<void*>(r.get()), 0, sizeof(R));
    return r;
}

// Sets the first two segments and leaves the others as the caller prepared them, which is off
// after Zeroed(). The array needs at least two entries.
void SampleSegments(_ZVK_SEGMENT_S* s)
{
    s[0].on = 1;
    s[0].begin_day = 1;
    s[0].end_day = 5;
    s[0].begin_hour = 8;
    s[0].end_hour = 18;
    s[1].on = 1;
    s[1].begin_day = 6;
    s[1].end_day = 7;
    s[1].end_minute = 59;
    s[1].type = 1;
}

// Writes exactly eight points. base shifts x so that areas can be told apart: base 10 gives x 10
// to 17, with y from 100 down to 94 and then -1 for the last.
void SamplePoints(_ZVK_AI_POINT_S* p, int base)
{
    for (int j = 0; j < 8; ++j) {
        p[j].x = base + j;
        p[j].y = j == 7 ? -1 : 100 - j;
    }
}

// --- The reading pattern shared by the four detection codecs ---------------------

struct NotSupportedCase
{
    const char* name;
    // Hides the codec and record types, so one test body can run all four detections. It takes a
    // whole reply and returns the codec's result.
    std::function<uint32_t(const std::string&)> parse;
};

class ParamAiNotSupported : public ::testing::TestWithParam<NotSupportedCase>
{
};

// A code other than 0 is handed back as the result and ends the read, even though each codec would
// find its own element behind it. With code 0, or none, the result is 0 even when the reply has no
// element for the codec.
TEST_P(ParamAiNotSupported, CameraCodeStopsTheRead)
{
    // 0x81F05 in decimal and in hexadecimal, with an element that would match.
    EXPECT_EQ(GetParam().parse(Reply("<code>532229</code><face on='1'/><linecrossing on='1'/>"
                                     "<perimeter on='1'/><perimeterintrusion on='1'/>")),
              0x81F05u);
    EXPECT_EQ(GetParam().parse(Reply("<code>0x81F05</code>")), 0x81F05u);
    EXPECT_EQ(GetParam().parse(Reply("<code>0</code>")), 0u);
    EXPECT_EQ(GetParam().parse(Reply("")), 0u);
}

template <class Codec, class R>
NotSupportedCase Case(const char* name)
{
    return NotSupportedCase{name, [](const std::string& reply) {
                                auto r = Zeroed<R>();
                                // The copy taken before the read shows that a refused reply leaves
                                // the record byte for byte as it was.
                                const auto before = *r;
                                Codec codec;
                                const ZVK_RESULT result = Parse(codec, reply, r.get());
                                if (result != 0) {
                                    EXPECT_TRUE(SameBytes(*r, before));
                                }
                                return result;
                            }};
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ParamAiNotSupported,
    ::testing::Values(Case<CParamFace, _ZVK_AI_FACE_S>("face"),
                      Case<CParamLineCrossing, _ZVK_AI_LINE_CROSSING_S>("linecrossing"),
                      Case<CParamPerimeter, _ZVK_AI_PERIMETER_S>("perimeter"),
                      Case<CParamPerimeterIntrusion, _ZVK_AI_PERIMETER_INTRUSION_S>(
                          "perimeterintrusion")),
    [](const ::testing::TestParamInfo<NotSupportedCase>& info) {
        // The name becomes part of the test's own name, so it may hold only letters, digits and
        // underscores and must be unique in the list.
        return std::string(info.param.name);
    });

// --- Face ------------------------------------------------------------------------------

std::unique_ptr<_ZVK_AI_FACE_S> FaceSample()
{
    // The record holds the score as a percentage and the interval in thousands of the document's
    // unit: 85 is written as 0.850000 and 2 as 2000. Only areas 0 to 3 are filled, since the
    // writer sends no others.
    auto r = Zeroed<_ZVK_AI_FACE_S>();
    r->on = 1;
    r->drawline_flag = 1;
    r->draw_video_osd = 0;
    r->leave_interval = 3;
    r->capture_picture = 1;
    r->draw_face_info = 1;
    r->rect_osd_flicker_mode = 2;
    r->score = 85;
    r->open_snap_mode = 1;
    r->snap_mode = 2;
    r->snap_num = 3;
    r->max_face_num = 10;
    r->periodic_interval = 2;
    r->speed_duration = 7;
    SampleSegments(r->segment);
    for (int i = 0; i < 8; ++i)
        r->action[i] = i == 0 ? -1 : i;
    for (int i = 0; i < 4; ++i) {
        r->polygon[i].enable = 1;
        r->polygon[i].sensitivity = 50 + i;
        r->polygon[i].min_face_pixel = 40;
        r->polygon[i].max_face_pixel = 600;
        SamplePoints(r->polygon[i].point, 10 * i);
    }
    return r;
}

// Fixes the exact text of a face document. All eight actions and four areas are written even when
// zero or disabled, whereas of the segments only those switched on appear, here number 0.
TEST(ParamFace, Golden)
{
    auto r = Zeroed<_ZVK_AI_FACE_S>();
    r->on = 1;
    r->score = 85;
    r->periodic_interval = 2;
    r->action[0] = -1;
    r->polygon[0].point[0] = {-1, 100};
    r->segment[0].on = 1;
    CParamFace codec;
    // Starts at 1 so that the check for 0 at the end proves that the write set it.
    ZVK_RESULT result = 1;
    const std::string points0 =
        " <point id='0' x='-1' y='100' /> <point id='1' x='0' y='0' /> <point id='2' x='0' "
        "y='0' /> <point id='3' x='0' y='0' /> <point id='4' x='0' y='0' /> <point id='5' "
        "x='0' y='0' /> <point id='6' x='0' y='0' /> <point id='7' x='0' y='0' />";
    std::string zeroPoints;
    for (int j = 0; j < 8; ++j)
        zeroPoints += " <point id='" + std::to_string(j) + "' x='0' y='0' />";
    std::string expected = std::string(kGbk) +
                           "<face ch='1' on='1' drawline_flag='0' draw_face_info='0' "
                           "draw_video_osd='0' rect_osd_flicker_mode='0' leave_interval='0' "
                           "capture_picture='0' score='0.850000' open_snap_mode='0' snap_mode='0' "
                           "snap_num='0' max_face_num='0' periodic_interval='2000' "
                           "speed_duration='0'>\n"
                           "<action>-1</action>\n";
    for (int i = 1; i < 8; ++i)
        expected += "<action>0</action>\n";
    expected += "<polygon id='0' enable='0' sensitivity='0' min_face_pixel='0' "
                "max_face_pixel='0'>" + points0 + " </polygon>\n";
    for (int i = 1; i < 4; ++i)
        expected += "<polygon id='" + std::to_string(i) +
                    "' enable='0' sensitivity='0' min_face_pixel='0' max_face_pixel='0'>" +
                    zeroPoints + " </polygon>\n";
    // The other segments of the record are off, so the closing tag must follow this one directly.
    expected += "<segment id='0' on='1' begin_day='0' end_day='0' begin_hour='0' "
                "begin_minute='0' begin_second='0' begin_millisec='0' end_hour='0' "
                "end_minute='0' end_second='0' end_millisec='0' type='0' ></segment>\n"
                "</face>\n</root>\n";
    EXPECT_EQ(Write(codec, r.get(), 1, 0, &result), expected);
    EXPECT_EQ(result, 0u);
}

// Areas 5 and 6 get values on purpose, so the record really loses something on the way out. The
// mask clears areas 4 to 7, which the writer leaves out, and everything else must come back
// unchanged.
TEST(ParamFace, RoundTripExceptRulesFourToSeven)
{
    auto r = FaceSample();
    r->polygon[5].enable = 1;
    r->polygon[6].point[2].x = 9;
    ExpectRoundTrip<CParamFace>(*r, [](_ZVK_AI_FACE_S& x) {
        std::memset(&x.polygon[4], 0, 4 * sizeof x.polygon[0]);
    }, 2);
}

// 2500 is cut to 2 and goes out again as 2000, so an interval that is not a multiple of 1000 does
// not survive a read and a save.
TEST(ParamFace, ScoreAndIntervalConversions)
{
    CParamFace codec;
    auto r = Zeroed<_ZVK_AI_FACE_S>();
    EXPECT_EQ(Parse(codec, Reply("<face score='0.85' periodic_interval='2500'/>"), r.get()), 0u);
    EXPECT_FLOAT_EQ(r->score, 85.0f);
    EXPECT_EQ(r->periodic_interval, 2u);
    const std::string doc = Write(codec, r.get());
    EXPECT_NE(doc.find("score='0.850000'"), std::string::npos);
    EXPECT_NE(doc.find("periodic_interval='2000'"), std::string::npos);
    // A large interval is not wrapped on the way out.
    r->periodic_interval = 5000000;
    EXPECT_NE(Write(codec, r.get()).find("periodic_interval='5000000000'"), std::string::npos);
}

// An element without ch counts as channel 0, so the first and third both apply to it. An attribute
// that is absent leaves its field alone: on stays 1 from the first element while snap_num goes
// from 5 to 6.
TEST(ParamFace, ChannelMatchAndLaterElementsWin)
{
    CParamFace codec;
    const std::string reply =
        Reply("<face on='1' snap_num='5'/><face ch='1' on='0'/><face ch='0' snap_num='6'/>");
    auto r0 = Zeroed<_ZVK_AI_FACE_S>();
    EXPECT_EQ(Parse(codec, reply, r0.get(), 0), 0u);
    EXPECT_EQ(r0->on, 1);          // from the first, no "ch": channel 0
    EXPECT_EQ(r0->snap_num, 6);    // the later one wins
    auto r1 = Zeroed<_ZVK_AI_FACE_S>();
    // The 7 is a value the reply does not contain, which tells a field that was set to 0 from one
    // that was never touched. The read for channel 2 still returns 0 although nothing matched.
    r1->on = 7;
    EXPECT_EQ(Parse(codec, reply, r1.get(), 1), 0u);
    EXPECT_EQ(r1->on, 0);
    EXPECT_EQ(r1->snap_num, 0);
    auto r2 = Zeroed<_ZVK_AI_FACE_S>();
    r2->on = 7;
    EXPECT_EQ(Parse(codec, reply, r2.get(), 2), 0u);
    EXPECT_EQ(r2->on, 7);          // no element for channel 2
}

// Ten actions, areas and points meet room for eight of each. The surplus is dropped and does not
// overwrite the last place: action 7 stays 107 and area 7 keeps sensitivity 7. The reader fills
// all eight areas, although the writer sends only four.
TEST(ParamFace, SurplusChildrenAreIgnored)
{
    std::string body = "<face>";
    for (int i = 0; i < 10; ++i)
        body += "<action>" + std::to_string(100 + i) + "</action>";
    body += "<action></action>";
    for (int i = 0; i < 10; ++i) {
        body += "<polygon enable='1' sensitivity='" + std::to_string(i) + "'>";
        for (int j = 0; j < (i == 1 ? 3 : 10); ++j)
            body += "<point x='" + std::to_string(j) + "' y='0x10'/>";
        body += "</polygon>";
    }
    body += "</face>";
    CParamFace codec;
    auto r = Zeroed<_ZVK_AI_FACE_S>();
    // -5 appears nowhere in the reply, so it marks the points that the read leaves alone.
    for (auto& rule : r->polygon)
        for (auto& p : rule.point)
            p = {-5, -5};
    EXPECT_EQ(Parse(codec, Reply(body), r.get()), 0u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->action[i], 100 + i);
    EXPECT_EQ(r->polygon[7].sensitivity, 7);
    EXPECT_EQ(r->polygon[0].point[7].x, 7);
    // Every y is given as 0x10: point coordinates are read as hexadecimal when they carry the
    // prefix.
    EXPECT_EQ(r->polygon[0].point[7].y, 16);
    EXPECT_EQ(r->polygon[1].point[2].x, 2);    // three points: 0-2 change
    EXPECT_EQ(r->polygon[1].point[3].x, -5);   // ... 3-7 stay
}

// --- Line crossing -------------------------------------------------------------------

std::unique_ptr<_ZVK_AI_LINE_CROSSING_S> LineSample()
{
    auto r = Zeroed<_ZVK_AI_LINE_CROSSING_S>();
    r->on = 1;
    r->drawline_flag = 1;
    r->draw_video_osd = 1;
    r->leave_interval = 2;
    r->score = 50;
    r->rect_osd_flicker_mode = 1;
    SampleSegments(r->segment);
    for (int i = 0; i < 8; ++i)
        r->action[i] = i;
    for (int i = 0; i < 4; ++i) {
        _ZVK_CROSSING_LINE_S& l = r->line[i];
        l.enable = 1;
        l.percentage = 30;
        l.double_direct = 1;
        l.sensitivity = 60;
        l.priority = 2;
        l.time_threshold = 3;
        l.forbidden_direct = 2;
        l.detect_type = 7;
        l.start_point = {10 * i, 20};
        l.end_point = {90, -1};
    }
    return r;
}

TEST(ParamLineCrossing, GoldenLine)
{
    auto r = LineSample();
    CParamLineCrossing codec;
    const std::string doc = Write(codec, r.get(), 0);
    EXPECT_EQ(doc.substr(0, std::strlen(kGbk)), kGbk);
    EXPECT_NE(doc.find("<linecrossing ch='0' on='1' drawline_flag='1' draw_video_osd='1' "
                       "rect_osd_flicker_mode='1' leave_interval='2' score='0.500000'>\n"
                       "<action>0</action>\n"),
              std::string::npos);
    EXPECT_NE(doc.find("<line id='1' enable='1' percentage='30' double_direct='1' "
                       "sensitivity='60' priority='2' time_threshold='3' forbidden_direct='2' "
                       "detect_type='7'> <start_point x='10' y='20' /><end_point x='90' "
                       "y='-1' /> </line>\n"),
              std::string::npos);
    EXPECT_EQ(doc.find("<line id='4'"), std::string::npos);
    EXPECT_EQ(doc.find("size"), std::string::npos);
    // 24 is the length of this ending, both line breaks included.
    EXPECT_EQ(doc.substr(doc.size() - 24), "</linecrossing>\n</root>\n");
}

TEST(ParamLineCrossing, RoundTripExceptSizesAndLinesFourToSeven)
{
    auto r = LineSample();
    r->max_human_body_size = {100, 200};
    r->line[6].enable = 1;
    ExpectRoundTrip<CParamLineCrossing>(*r, [](_ZVK_AI_LINE_CROSSING_S& x) {
        x.max_human_body_size = {0, 0};
        std::memset(&x.line[4], 0, 4 * sizeof x.line[0]);
    });
}

// The w and h on the linecrossing element itself must not be taken for a size limit; those come
// from the child elements alone. The read changes only what the reply names, so the caller's other
// values stay.
TEST(ParamLineCrossing, SizesFromTheirChildrenAndMissingPointsKept)
{
    CParamLineCrossing codec;
    auto r = LineSample();
    r->min_human_body_size = {1, 2};
    EXPECT_EQ(Parse(codec,
                    Reply("<linecrossing ch='0x1' w='5' h='5'>"
                          "<max_motor_vehicle_size w='300' h='200'/>"
                          "<min_nonmotorvehicle_size w='-1'/>"
                          "<line enable='0'><end_point x='1' y='2'/></line>"
                          "</linecrossing>"),
                    r.get(), 1),
              0u);
    EXPECT_EQ(r->max_motor_vehicle_size.w, 300);
    EXPECT_EQ(r->max_motor_vehicle_size.h, 200);
    EXPECT_EQ(r->min_nonmotorvehicle_size.w, -1);
    EXPECT_EQ(r->min_human_body_size.w, 1);       // no child: kept
    EXPECT_EQ(r->line[0].enable, 0);
    EXPECT_EQ(r->line[0].start_point.x, 0);       // no start_point: kept
    EXPECT_EQ(r->line[0].end_point.x, 1);
}

// --- Perimeter ---------------------------------------------------------------------------

std::unique_ptr<_ZVK_AI_PERIMETER_S> PerimeterSample()
{
    // All eight areas get points here, unlike in the face and line samples, because this writer
    // sends all of them. Sensitivity belongs to the record as a whole and not to the single area.
    auto r = Zeroed<_ZVK_AI_PERIMETER_S>();
    r->on = 1;
    r->drawline_flag = 1;
    r->sensitivity = 70;
    r->leave_interval = 1;
    r->detect_type = 3;
    r->score = 25;
    r->rect_osd_flicker_mode = 1;
    r->draw_video_osd = 1;
    SampleSegments(r->segment);
    for (int i = 0; i < 8; ++i) {
        r->action[i] = 8 - i;
        SamplePoints(r->polygon[i].point, i);
    }
    return r;
}

// Area 7 was made with base 7, so its first point has x 7. Nothing is dropped on writing, hence no
// mask for the round trip.
TEST(ParamPerimeter, WritesAllEightAreasAndReadsThemBack)
{
    auto r = PerimeterSample();
    CParamPerimeter codec;
    const std::string doc = Write(codec, r.get(), 3);
    EXPECT_NE(doc.find("<perimeter ch='3' on='1' drawline_flag='1' draw_video_osd='1' "
                       "rect_osd_flicker_mode='1' sensitivity='70' score='0.250000' "
                       "detect_type='3' leave_interval='1'>\n"),
              std::string::npos);
    EXPECT_NE(doc.find("<polygon id='7'> <point id='0' x='7' y='100' />"), std::string::npos);
    ExpectRoundTrip<CParamPerimeter>(*r, NoMask<_ZVK_AI_PERIMETER_S>, 3);
}

// This codec reads ch and on as decimal only, so "0x1" stops at the x and gives 0, while
// drawline_flag in the same element accepts hexadecimal. The element thus belongs to channel 0,
// and a read for channel 1 leaves its record alone.
TEST(ParamPerimeter, ChannelAndOnArePlainDecimal)
{
    CParamPerimeter codec;
    auto r0 = Zeroed<_ZVK_AI_PERIMETER_S>();
    EXPECT_EQ(Parse(codec, Reply("<perimeter ch='0x1' on='0x1' drawline_flag='0x1'/>"), r0.get(),
                    0),
              0u);
    EXPECT_EQ(r0->on, 0);            // atoi("0x1") is 0
    EXPECT_EQ(r0->drawline_flag, 1);
    auto r1 = Zeroed<_ZVK_AI_PERIMETER_S>();
    EXPECT_EQ(Parse(codec, Reply("<perimeter ch='0x1' drawline_flag='1'/>"), r1.get(), 1), 0u);
    EXPECT_EQ(r1->drawline_flag, 0);  // "0x1" is channel 0 here

    // The same ch text in a line crossing reply selects channel 1, so the channel parsing of these
    // codecs cannot be merged without changing which element matches.
    CParamLineCrossing lines;
    auto l1 = Zeroed<_ZVK_AI_LINE_CROSSING_S>();
    EXPECT_EQ(Parse(lines, Reply("<linecrossing ch='0x1' on='1'/>"), l1.get(), 1), 0u);
    EXPECT_EQ(l1->on, 1);             // ... but channel 1 in the other codecs
}

// --- Perimeter protection -------------------------------------------------------------------

TEST(ParamPerimeterIntrusion, WritesAreasZeroToThreeAndReadsThemBack)
{
    auto r = Zeroed<_ZVK_AI_PERIMETER_INTRUSION_S>();
    r->on = 1;
    r->draw_video_osd = 1;
    r->leave_interval = 4;
    r->score = 75;
    r->min_motor_vehicle_size = {3, 3};
    SampleSegments(r->segment);
    // All eight areas are filled although only 0 to 3 are written, so that the check for a missing
    // area 4 means something.
    for (int i = 0; i < 8; ++i) {
        _ZVK_AI_INTRUSION_AREA_S& a = r->polygon[i];
        a.enable = 1;
        a.percentage = 10;
        a.direct = 2;
        a.sensitivity = 3;
        a.priority = 4;
        a.time_threshold = 5;
        // The largest 32-bit value must be printed as 4294967295; a signed format would write -1.
        a.detect_type = 0xFFFFFFFF;
        SamplePoints(a.point, i);
    }
    CParamPerimeterIntrusion codec;
    const std::string doc = Write(codec, r.get());
    EXPECT_NE(doc.find("<perimeterintrusion ch='0' on='1' drawline_flag='0' draw_video_osd='1' "
                       "rect_osd_flicker_mode='0' leave_interval='4' score='0.750000'>\n"),
              std::string::npos);
    EXPECT_NE(doc.find("<polygon id='3' enable='1' percentage='10' direct='2' sensitivity='3' "
                       "priority='4' time_threshold='5' detect_type='4294967295'> <point id='0'"),
              std::string::npos);
    EXPECT_EQ(doc.find("<polygon id='4'"), std::string::npos);
    ExpectRoundTrip<CParamPerimeterIntrusion>(*r, [](_ZVK_AI_PERIMETER_INTRUSION_S& x) {
        // The motor vehicle size set above is not written either, so the mask clears it along with
        // areas 4 to 7.
        x.min_motor_vehicle_size = {0, 0};
        std::memset(&x.polygon[4], 0, 4 * sizeof x.polygon[0]);
    });
}

TEST(ParamAiCodecs, NullRecordsAndWriteSlots)
{
    TARVIK::CHXml xml;
    // The reply carries a camera code, yet the null record gives the general error: the pointer is
    // checked before the code is looked at.
    ASSERT_TRUE(xml.LoadFromText("<root><code>532229</code></root>", true));
    CParamFace a;
    CParamLineCrossing b;
    CParamPerimeter c;
    CParamPerimeterIntrusion d;
    // The calls go through base class pointers, the way a caller that knows only CBaseParam
    // reaches these codecs.
    for (CBaseParam* codec : std::initializer_list<CBaseParam*>{&a, &b, &c, &d}) {
        EXPECT_EQ(codec->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        std::string out = "kept";
        EXPECT_EQ(codec->OnXmlSearial(nullptr, out, 0, 0), 0u);   // the slot reports 0
        EXPECT_EQ(out, "kept");
    }
}

// --- Rule counts and working state ---------------------------------------------------------

TEST(ParamAiAreaRuleNum, DefaultsToFour)
{
    CParamAiAreaRuleNum codec;
    // Preset to 9 so that a 4 can only have come from the codec. An empty element and a missing
    // one both give 4, and 0x10 is read as hexadecimal 16.
    _ZVK_AI_AREA_RULE_NUM_S r{9, 9, 9, 9};
    EXPECT_EQ(Parse(codec, Reply("<max_ai_face_rule>2</max_ai_face_rule>"
                                 "<max_ai_vg_rule></max_ai_vg_rule>"
                                 "<max_ai_pv_rule>0x10</max_ai_pv_rule>"),
                    &r),
              0u);
    EXPECT_EQ(r.max_ai_face_rule, 2u);
    EXPECT_EQ(r.max_ai_vg_rule, 4u);
    EXPECT_EQ(r.max_ai_region_rule, 4u);
    EXPECT_EQ(r.max_ai_pv_rule, 16u);
    std::string out = "kept";
    // The counts are only read: the write slot reports 0 but adds nothing to the string.
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

// Unlike the detection documents this one has the UTF-8 declaration and no line break after the
// closing root tag. Zero states are written out too.
TEST(ParamWorkingStatus, GoldenAndRoundTrip)
{
    CParamWorkingStatus codec;
    _ZVK_AI_MODULE_STATUS_INFO_S r{0, 0, 0, 1};
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<workingstatus ch='1'><ai_pv>0</ai_pv><ai_vg>0</ai_vg><ai_region>0</ai_region>"
                  "<ai_face>1</ai_face></workingstatus>\n</root>");
    ExpectRoundTrip<CParamWorkingStatus>(_ZVK_AI_MODULE_STATUS_INFO_S{1, 0, 1, 0},
                                         NoMask<_ZVK_AI_MODULE_STATUS_INFO_S>, 2);
}

// The element for channel 1 is passed over, and the one without ch serves channel 0. Of two ai_vg
// children the first counts, while among repeated face elements the later one wins. Empty or
// missing children keep the caller's 7.
TEST(ParamWorkingStatus, FirstChildOfTheChannel)
{
    CParamWorkingStatus codec;
    _ZVK_AI_MODULE_STATUS_INFO_S r{7, 7, 7, 7};
    EXPECT_EQ(Parse(codec,
                    Reply("<workingstatus ch='1'><ai_vg>1</ai_vg></workingstatus>"
                          "<workingstatus><ai_vg>1</ai_vg><ai_vg>0</ai_vg><ai_face></ai_face>"
                          "</workingstatus>"),
                    &r, 0),
              0u);
    EXPECT_EQ(r.ai_vg, 1u);
    EXPECT_EQ(r.ai_face, 7u);
    EXPECT_EQ(r.ai_pv, 7u);
    std::string out = "kept";
    // A null record is an error here, whereas the four detection codecs report 0 for it.
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
}

}  // namespace
