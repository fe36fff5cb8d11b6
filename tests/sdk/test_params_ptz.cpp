/*
 * Drives the PTZ codecs in both directions: reply text wrapped by Reply is parsed into records,
 * and records are written out and compared with the complete expected text. Most round trips feed
 * the written text back into a cleared record. The table codecs (presets, tours, tracks) parse
 * into arrays followed by spare bytes, so a write past the last entry shows up as a changed byte.
 * Null records are passed straight to the codec interface at the end.
 */
#include "test_params_util.h"
#include "sdk/params/params_ptz.h"

#include <cstring>

// PTZ codecs: settings, presets, tours, tracks, type name, digital zoom.
namespace ptz_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Gives both directions the same record. Starting from a zero fill makes the later byte comparison
// depend only on the fields set here.
_ZVK_PTZ_CFG_S PtzSample()
{
    auto r = Filled<_ZVK_PTZ_CFG_S>(0);
    r.protocol = 1;
    r.address = 2;
    r.uart_no = 3;
    r.watchenable = 1;
    r.watchaction = 5;
    r.watchactiontype = 2;
    // The record counts seconds while the document counts milliseconds, so 90 here is written as
    // watchtime='90000'.
    r.watchtime = 90;
    r.sensortype = 7;
    r.poweractiontype = 1;
    r.poweraction = 9;
    r.powertime = 10;
    r.zoompos = 11;
    r.panpos = 12;
    r.tiltpos = 13;
    r.memoryoperatetype = 1;
    r.memoryoperate = 1;
    r.autotrackenable = 1;
    r.targetlostreturntime = 30;
    return r;
}

TEST(ParamPtz, GoldenSharesTheRootLine)
{
    CParamPtz codec;
    auto r = PtzSample();
    // Channel 4 is asked for, yet the document says ch='0': the writer does not pass the channel
    // on.
    EXPECT_EQ(Write(codec, &r, 4),
              std::string(kUtf8) +
                  "<ptz ch='0' address='2' protocol='1' uart_no='3' watchenable='1' "
                  "watchaction='5' watchtime='90000' watchactiontype='2' poweractiontype='1' "
                  "poweraction='9' sensortype='7' powertime='10' zoompos='11' panpos='12' "
                  "tiltpos='13' memoryoperatetype='1' memoryoperate='1' autotrackenable='1' "
                  "targetlostreturntime='30'/></root>\n");
}

TEST(ParamPtz, WatchTimeInSecondsAndRoundTrip)
{
    CParamPtz codec;
    auto r = Filled<_ZVK_PTZ_CFG_S>(0);
    // The reader does not match channels either: the element with ch='5' is taken. The second
    // element is applied to the same record, which is how address becomes 4. 90500 ms divided by
    // 1000 drops the remainder and gives 90.
    EXPECT_EQ(Parse(codec, Reply("<ptz ch='5' watchtime='90500'/><ptz address='4'/>"), &r), 0u);
    EXPECT_EQ(r.watchtime, 90u);
    EXPECT_EQ(r.address, 4);
    const auto sample = PtzSample();
    const std::string doc = Write(codec, &sample);
    // The sample's 90 seconds go out as 90000 and come back as 90, so whole seconds survive and
    // the records can be compared byte for byte.
    auto back = Filled<_ZVK_PTZ_CFG_S>(0);
    ASSERT_EQ(Parse(codec, doc, &back), 0u);
    EXPECT_TRUE(SameBytes(back, sample)) << doc;
}

// The bytes behind the array act as a guard: an id that passed the range check wrongly would
// change them.
struct Presets
{
    _ZVK_PRESET_CFG_S p[ZVK_MAX_PRESET];
    unsigned char after[32];
};

TEST(ParamPreset, FillsEntriesById)
{
    CParamPreset codec;
    Presets r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.p[4].name, "old");
    // Entry n lands in slot n-1: id 1 in p[0], 5 in p[4], 255 in p[254]. The ids 0, 256, 300 and
    // -1 and the element without an id are dropped, and the parse still reports 0.
    EXPECT_EQ(Parse(codec,
                    Reply("<preset id='1' name='Door' chn='0' type='2'/><preset id='5'/>"
                          "<preset id='255' name='" + std::string(40, 'L') + "'/>"
                          "<preset id='0' name='zero'/><preset id='256' name='x'/>"
                          "<preset id='300'/><preset name='noid'/><preset id='-1'/>"),
                    r.p),
              0u);
    EXPECT_EQ(r.p[0].id, 1);
    EXPECT_STREQ(r.p[0].name, "Door");
    EXPECT_EQ(r.p[0].type, 2);
    EXPECT_EQ(r.p[4].id, 5);
    // Preset 5 came without a name, so the text placed there before the parse stays.
    EXPECT_STREQ(r.p[4].name, "old");
    EXPECT_EQ(r.p[254].id, 255);
    // 40 letters are cut to 31, which leaves room for the terminator.
    EXPECT_EQ(std::string(r.p[254].name), std::string(31, 'L'));
    // Counting over the whole table shows that no dropped element ended up in some other slot:
    // only 1, 5 and 255 remain.
    int filled = 0;
    for (const auto& p : r.p)
        filled += p.id != 0;
    EXPECT_EQ(filled, 3);
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0);
}

TEST(ParamPreset, GoldenEscapedAndRoundTrip)
{
    CParamPreset codec;
    auto p = Filled<_ZVK_PRESET_CFG_S>(0);
    p.id = 3;
    std::strcpy(p.name, "Door");
    EXPECT_EQ(Write(codec, &p),
              std::string(kUtf8) + "<preset id='3' name='Door' />\n</root>\n");
    // This name tries to end its attribute and add a second id. Escaping keeps it one value, so it
    // returns to slot 2 for id 3, and slot 8, where id 9 would go, stays empty.
    std::strcpy(p.name, "Door' id='9");
    const std::string doc = Write(codec, &p);
    EXPECT_EQ(doc, std::string(kUtf8) +
                       "<preset id='3' name='Door&apos; id=&apos;9' />\n</root>\n");
    Presets back;
    std::memset(&back, 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, back.p), 0u);
    EXPECT_STREQ(back.p[2].name, "Door' id='9");
    EXPECT_EQ(back.p[2].id, 3);
    EXPECT_EQ(back.p[8].id, 0);
}

struct Tours
{
    _ZVK_PTZ_TOUR_S t[ZVK_MAX_TOUR];
    unsigned char after[32];
};

TEST(ParamTour, PointsByPositionAtMostThirtyTwo)
{
    CParamTour codec;
    std::string points;
    // Builds 40 points, more than the 32 a tour keeps; point k carries preset k+1 and time 10*k,
    // so the last one kept has 32 and 310.
    for (int k = 0; k < 40; ++k)
        points += "<point used='1' preset_index='" + std::to_string(k + 1) +
                  "' timein_terval='" + std::to_string(10 * k) + "'/>";
    Tours r;
    std::memset(&r, 0, sizeof r);
    // 7 is a value the parser does not set itself, so it tells an untouched tour from one marked 1
    // or cleared to 0.
    r.t[3].valid = 7;
    // Tour ids index the table directly, unlike preset ids: id 1 fills t[1]. Id 8 and the tour
    // without an id are dropped with all their points.
    EXPECT_EQ(Parse(codec,
                    Reply("<tour id='1'>" + points + "</tour><tour id='3'/><tour id='8'>" +
                          points + "</tour><tour>" + points + "</tour>"),
                    r.t),
              0u);
    EXPECT_EQ(r.t[1].valid, 1);
    EXPECT_EQ(r.t[1].id, 0);  // the index is the tour number
    EXPECT_EQ(r.t[1].points[31].preset_index, 32);
    EXPECT_EQ(r.t[1].points[31].timein_terval, 310);
    EXPECT_EQ(r.t[3].valid, 7);  // no point: kept
    for (int k : {0, 2, 4, 5, 6, 7})
        EXPECT_TRUE(SameBytes(r.t[k], Filled<_ZVK_PTZ_TOUR_S>(0))) << k;
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0);
}

TEST(ParamTour, GoldenWritesUsedPointsOnly)
{
    CParamTour codec;
    auto t = Filled<_ZVK_PTZ_TOUR_S>(0);
    t.id = 2;
    // The values are used, preset index and time, in that order. The second point has used 0 and
    // is left out of the document.
    t.points[0] = {1, 4, 10};
    t.points[1] = {0, 5, 20};
    t.points[2] = {1, 6, 30};
    const std::string doc = Write(codec, &t);
    EXPECT_EQ(doc, std::string(kUtf8) +
                       "<tour id='2'><point used='1' preset_index='4' timein_terval='10'/>"
                       "<point used='1' preset_index='6' timein_terval='30'/></tour></root>");
    Tours back;
    std::memset(&back, 0, sizeof back);
    ASSERT_EQ(Parse(codec, doc, back.t), 0u);
    EXPECT_EQ(back.t[2].valid, 1);
    // Points carry no number of their own, so the gap closes on reading: the point from slot 2
    // comes back in slot 1.
    EXPECT_EQ(back.t[2].points[1].preset_index, 6);  // packed by position
}

TEST(ParamTrack, ListedIdsOnly)
{
    CParamTrack codec;
    struct
    {
        _TRACK_S t[ZVK_MAX_TRACK];
        unsigned char after[16];
    } r;
    std::memset(&r, 0, sizeof r);
    // The mere presence of a track element with an id from 0 to 7 sets valid; id 8 and a missing
    // id are ignored.
    EXPECT_EQ(Parse(codec,
                    Reply("<track id='0'/><track id='3' timein_terval='40'/><track id='8'/>"
                          "<track/>"),
                    r.t),
              0u);
    EXPECT_EQ(r.t[0].valid, 1);
    EXPECT_EQ(r.t[3].valid, 1);
    EXPECT_EQ(r.t[3].timein_terval, 40);
    for (int k : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(r.t[k].valid, 0) << k;
    for (unsigned char b : r.after)
        EXPECT_EQ(b, 0);
    std::string out = "kept";
    // Writing tracks reports success but leaves the output text as it was.
    EXPECT_EQ(codec.OnXmlSearial(r.t, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamPtzType, NameBoundedAndEmptyKept)
{
    CParamPtzType codec;
    auto r = Filled<_ZVK_PTZ_TYPE_S>(0);
    std::strcpy(r.type_name, "old");
    // An empty element counts as no name given, so the old one stays.
    EXPECT_EQ(Parse(codec, Reply("<ptztype></ptztype>"), &r), 0u);
    EXPECT_STREQ(r.type_name, "old");
    EXPECT_EQ(Parse(codec, Reply("<ptztype>" + std::string(40, 'Z') + "</ptztype>"), &r), 0u);
    EXPECT_EQ(std::string(r.type_name), std::string(31, 'Z'));
}

TEST(ParamDigitPtz, ChannelMatchGoldenAndRoundTrip)
{
    CParamDigitPtz codec;
    _ZVK_DIGIT_PTZ_CFG_S r = {0, 0};
    // The first element has no channel and does not match channel 1; the multiple of 8 comes from
    // the second.
    EXPECT_EQ(Parse(codec,
                    Reply("<digitptz enable='1'/><digitptz ch='1' enable='1' multiple='8'/>"),
                    &r, 1),
              0u);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(r.multiple, 8);
    EXPECT_EQ(Write(codec, &r, 1), std::string(kUtf8) +
                                       "<digitptz ch='1' enable='1' multiple='8'>\n"
                                       "</digitptz>\n</root>\n");
    _ZVK_DIGIT_PTZ_CFG_S back = {0, 0};
    ASSERT_EQ(Parse(codec, Write(codec, &r, 1), &back, 1), 0u);
    EXPECT_EQ(back.enable, 1);
    EXPECT_EQ(back.multiple, 8);
}

TEST(ParamPtzCodecs, NullRecordsRefused)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    CParamPtz ptz;
    CParamPreset preset;
    CParamTour tour;
    CParamDigitPtz digit;
    CBaseParam* writers[] = {&ptz, &preset, &tour, &digit};
    for (CBaseParam* c : writers) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        std::string out = "kept";
        // A refused write must leave the caller's text alone, not clear it first.
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
        EXPECT_EQ(out, "kept");
    }
    // Tracks are checked for reading only, because their writer reports 0 rather than an error.
    CParamTrack track;
    CParamPtzType type;
    EXPECT_EQ(track.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(type.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
}

}  // namespace

}  // namespace ptz_codecs
