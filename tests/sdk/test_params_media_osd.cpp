// On-screen display, privacy mask and region-of-interest codecs.
#include "test_params_util.h"

#include "sdk/params/paramosd.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// The id is passed both ways because roi uses it as its stream number. Any byte not carried by the
// document must be zero in the record.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0, unsigned long id = 0)
{
    Codec codec;
    const std::string doc = Write(codec, &record, channel, id);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel, id), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

// Fields are set in place: an item copied as a whole need not keep its
// padding bytes, which the byte comparison of the round trip looks at.
void SetArea(_ZVK_OSD_AREA_S& a, uint16_t base)
{
    a.on = 1;
    a.bmp = 0;
    // The sum passes 24 bits: base 1 gives 0x1000000. A color cut to three bytes on its way would
    // come back as 0.
    a.color = 0xFFFFFFu + base;
    // Position and size get four successive numbers, so a mix-up between them is seen.
    a.x = base;
    a.y = uint16_t(base + 1);
    a.width = uint16_t(base + 2);
    a.height = uint16_t(base + 3);
}

// Builds the sample in the caller's record, starting from zeroed bytes. The bases lie far enough
// apart that no coordinate occurs twice: date uses 1 to 4, title 10 to 13, custom1 20 to 23, and
// so on.
void FillOsd(_ZVK_OSD_CFG_S& r)
{
    std::memset(&r, 0, sizeof r);
    SetArea(r.date, 1);
    SetArea(r.title, 10);
    SetArea(r.custom1, 20);
    SetArea(r.custom2, 30);
    SetArea(r.alarm, 40);
    r.date_type = 2;
    std::strcpy(r.title_text, "Gate");
    // Inside a CDATA section these characters need no escaping, so they must come back exactly as
    // they are.
    std::strcpy(r.custom1_text, "North & <South>");
    // Two UTF-8 characters of three bytes each, with bytes above 0x7F that must pass through
    // unchanged.
    std::strcpy(r.custom2_text, "\xE5\x8C\x97\xE9\x97\xA8");
    r.font_size = 3;
    r.transparency = 4;
    r.transparencybg = 5;
    r.rotate = 6;
    r.hoursystem = 24;
    // 200 would turn negative if it were handled as a signed byte.
    r.fontinvertcolorhigh = 200;
    r.fontinvertcolorlow = 50;
}

// For tests that look at single fields. Returning by value need not carry the padding along, so
// tests that compare whole records call FillOsd on their own variable.
_ZVK_OSD_CFG_S OsdSample()
{
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    return r;
}

TEST(ParamOsd, GoldenDocument)
{
    CParamOsd codec;
    auto r = Filled<_ZVK_OSD_CFG_S>(0);
    r.title.on = 1;
    r.title.x = 5;
    r.title.y = 6;
    r.title.width = 30;
    r.title.height = 8;
    r.title.color = 1;
    std::strcpy(r.title_text, "Gate");
    r.date_type = 1;
    r.hoursystem = 1;
    // The attributes shared by the four items left at zero, with the leading space and the closing
    // bracket. Such items are still written in full, each with an empty CDATA section.
    const std::string zero = " on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'>";
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<osd ch='1' key='0' date_type='1' font_size='0' transparency='0' "
                  "transparencybg='0' hoursystem='1' rotate='0' fontinvertcolorhigh='0' "
                  "fontinvertcolorlow='0'>\n"
                  "<date" + zero + "<![CDATA[]]></date>\n"
                  "<title on='1' bmp='0' x='5' y='6' width='30' height='8' color='1'>"
                  "<![CDATA[Gate]]></title>\n"
                  "<custom1" + zero + "<![CDATA[]]></custom1>\n"
                  "<custom2" + zero + "<![CDATA[]]></custom2>\n"
                  "<alarm" + zero + "<![CDATA[]]></alarm>\n"
                  "</osd>\n</root>\n");
}

TEST(ParamOsd, RoundTrip)
{
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    RoundTrip<CParamOsd>(r, 0);
    RoundTrip<CParamOsd>(r, 3);
}

// A text that contains the CDATA end mark must stay text and not turn into markup.
TEST(ParamOsd, CdataEndInTextCannotCloseTheSection)
{
    CParamOsd codec;
    auto r = OsdSample();
    std::strcpy(r.title_text, "a]]><evil/>");
    const std::string doc = Write(codec, &r);
    // The mark is split between two sections. The first holds the text up to and including the two
    // brackets, the second begins with the angle bracket, so neither contains the whole mark.
    EXPECT_NE(doc.find("<![CDATA[a]]]]><![CDATA[><evil/>]]></title>"), std::string::npos) << doc;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    // Had the section ended early, the parser would have found this element below osd.
    EXPECT_EQ(xml.GetElement("root/osd/evil"), nullptr);
    // Read back, the sections join into the text again.
    auto back = Filled<_ZVK_OSD_CFG_S>(0);
    EXPECT_EQ(codec.OnXmlParse(xml, &back, 0, 0, 0), 0u);
    EXPECT_STREQ(back.title_text, "a]]><evil/>");
}

// An osd element without ch counts as channel 0, unlike motion or mask, where it is ignored.
// Attributes that are absent keep their values, but the text of an absent item is cleared.
TEST(ParamOsd, ChannelByAtoiAndMissingItems)
{
    CParamOsd codec;
    const std::string reply = Reply(
        "<osd date_type='3'><date x='7'/><custom1 x='9'>Side</custom1></osd>");
    _ZVK_OSD_CFG_S r;
    FillOsd(r);
    EXPECT_EQ(Parse(codec, reply, &r, 0), 0u);
    EXPECT_EQ(r.date_type, 3u);
    EXPECT_EQ(r.date.x, 7);
    EXPECT_EQ(r.date.y, 2);           // attribute missing: kept
    EXPECT_EQ(r.title.x, 10);         // item missing: position kept
    EXPECT_STREQ(r.title_text, "");   // ... but its text emptied
    EXPECT_STREQ(r.custom1_text, "Side");
    EXPECT_EQ(r.custom1.x, 9);

    // For channel 1 the same element does not match. Nothing changes then, not even the texts, and
    // the result is still 0. Both records are filled separately, so they agree in their padding
    // too.
    _ZVK_OSD_CFG_S other;
    _ZVK_OSD_CFG_S sample;
    FillOsd(other);
    FillOsd(sample);
    EXPECT_EQ(Parse(codec, reply, &other, 1), 0u);
    EXPECT_TRUE(SameBytes(other, sample));
}

TEST(ParamOsd, LongTextsAreCutAndTerminated)
{
    CParamOsd codec;
    // The fill leaves no zero byte in the text fields, so the terminators checked below must come
    // from the codec.
    auto r = Filled<_ZVK_OSD_CFG_S>(0x7F);
    const std::string seventy(70, 'T');
    // 31 three-byte characters and one more: the cut keeps whole characters.
    std::string wide;
    for (int i = 0; i < 22; ++i)
        wide += "\xE4\xB8\xAD";
    EXPECT_EQ(Parse(codec,
                    Reply("<osd ch='0'><title><![CDATA[" + seventy + "]]></title><custom1>" +
                          wide + "</custom1></osd>"),
                    &r),
              0u);
    // 63 of the 70 bytes are kept, with the terminator behind them.
    EXPECT_EQ(std::string(r.title_text), seventy.substr(0, 63));
    EXPECT_EQ(std::strlen(r.custom1_text), 63u);
    EXPECT_EQ(std::string(r.custom1_text), wide.substr(0, 63));
    // 22 characters of three bytes are 66 bytes: 21 characters fit.
    auto r2 = Filled<_ZVK_OSD_CFG_S>(0);
    // The leading x shifts the characters by one byte. It takes 1 byte and twenty characters take
    // 60, which makes 61. The next would need 64, so the text ends there and not with two bytes of
    // a split character.
    EXPECT_EQ(Parse(codec, Reply("<osd><custom2>x" + wide + "</custom2></osd>"), &r2), 0u);
    EXPECT_EQ(std::string(r2.custom2_text), "x" + wide.substr(0, 60));
}

// All three codecs of this group report 0 for a null record. Reading is a no-op and writing leaves
// the output as it was.
TEST(ParamOsd, NullRecordReportsZeroAndWritesNothing)
{
    CParamOsd osd;
    CParamMask mask;
    CParamRoi roi;
    CBaseParam* codecs[] = {&osd, &mask, &roi};
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("<osd/><mask ch='0'/><roi ch='0' stream='0'/>").c_str()));
    for (CBaseParam* c : codecs) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), 0u);
        EXPECT_EQ(out, "kept");
    }
}

// The area members are x, y, width and height in that order, so mask 7 gets 7, 17, 27 and 37. pan,
// tilt, zoom and areaflag are arrays of their own beside the areas, and the flag is set for the
// odd masks.
_ZVK_MASK_CFG_S MaskSample()
{
    auto r = Filled<_ZVK_MASK_CFG_S>(0);
    r.on = 1;
    for (int k = 0; k < ZVK_MAX_MASK; ++k) {
        r.area[k] = {uint16_t(k), uint16_t(k + 10), uint16_t(k + 20), uint16_t(k + 30)};
        r.pan[k] = uint16_t(100 + k);
        r.tilt[k] = uint16_t(200 + k);
        r.zoom[k] = uint16_t(300 + k);
        r.areaflag[k] = uint8_t(k % 2);
    }
    return r;
}

// Area elements have no index: the first sets mask 0, the second mask 1, and so on. An attribute
// that is absent keeps the old value.
TEST(ParamMask, ThreeAreasSetThreeMasks)
{
    CParamMask codec;
    auto r = MaskSample();
    EXPECT_EQ(Parse(codec,
                    Reply("<mask ch='0' on='0'><area x='1' y='2' width='3' height='4' pan='5' "
                          "tilt='6' zoom='7' areaflag='1'/><area x='11'/><area y='12'/></mask>"
                          "<mask on='1'/>"),
                    &r),
              0u);
    // The second mask element has no ch and is skipped, otherwise on would be 1 again.
    EXPECT_EQ(r.on, 0);
    EXPECT_EQ(r.area[0].x, 1);
    EXPECT_EQ(r.area[0].height, 4);
    EXPECT_EQ(r.pan[0], 5);
    EXPECT_EQ(r.tilt[0], 6);
    EXPECT_EQ(r.zoom[0], 7);
    EXPECT_EQ(r.areaflag[0], 1);
    EXPECT_EQ(r.area[1].x, 11);
    EXPECT_EQ(r.area[1].y, 11);  // kept
    EXPECT_EQ(r.area[2].y, 12);
    const auto sample = MaskSample();
    // Masks without an area element in the reply keep both their area and their position values.
    for (int k = 3; k < ZVK_MAX_MASK; ++k) {
        EXPECT_TRUE(SameBytes(r.area[k], sample.area[k])) << k;
        EXPECT_EQ(r.pan[k], sample.pan[k]);
    }
}

TEST(ParamMask, NinthAreaIgnoredAndAlwaysEightWritten)
{
    CParamMask codec;
    std::string areas;
    for (int k = 0; k < 9; ++k)
        areas += "<area x='" + std::to_string(k + 1) + "'/>";
    // Slot k must hold k + 1, so the last slot ends with 8. A ninth element that replaced it would
    // leave 9.
    auto r = Filled<_ZVK_MASK_CFG_S>(0);
    EXPECT_EQ(Parse(codec, Reply("<mask ch='2'>" + areas + "</mask>"), &r, 2), 0u);
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        EXPECT_EQ(r.area[k].x, k + 1);

    // Unused masks are written too. The document has eight area lines even for an empty record,
    // which keeps each mask in its place when it is read back by order.
    auto empty = Filled<_ZVK_MASK_CFG_S>(0);
    const std::string doc = Write(codec, &empty, 2);
    const std::string line =
        "<area x='0' y='0' width='0' height='0' pan='0' tilt='0' zoom='0' areaflag='0' />\n";
    std::string expected = std::string(kUtf8) + "<mask ch='2' on='0'>\n";
    for (int k = 0; k < ZVK_MAX_MASK; ++k)
        expected += line;
    expected += "</mask>\n</root>\n";
    EXPECT_EQ(doc, expected);
    RoundTrip<CParamMask>(MaskSample(), 4);
}

TEST(ParamRoi, MatchesChannelAndStream)
{
    CParamRoi codec;
    const std::string reply =
        Reply("<roi ch='0' stream='1' on='1'><area x='5' y='6' width='7' height='8'/></roi>"
              "<roi ch='0' on='1'/><roi stream='0' on='1'/>");
    // No element fits channel 0 with stream 0. The first has stream 1, the second lacks stream and
    // the third lacks ch, and neither gap is read as 0.
    auto r = Filled<_ZVK_ROI_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r, 0, 0), 0u);
    EXPECT_TRUE(SameBytes(r, Filled<_ZVK_ROI_CFG_S>(0)));
    EXPECT_EQ(Parse(codec, reply, &r, 0, 1), 0u);
    EXPECT_EQ(r.on, 1);
    EXPECT_EQ(r.area[0].width, 7);
}

// The id argument appears as the stream attribute, here 2. As with masks, all areas are written,
// used or not.
TEST(ParamRoi, GoldenAndRoundTrip)
{
    CParamRoi codec;
    auto r = Filled<_ZVK_ROI_CFG_S>(0);
    r.on = 1;
    r.area[0] = {1, 2, 3, 4};
    std::string expected = std::string(kUtf8) + "<roi ch='0' stream='2' on='1'>\n" +
                           "<area x='1' y='2' width='3' height='4' />\n";
    for (int k = 1; k < ZVK_MAX_ROI; ++k)
        expected += "<area x='0' y='0' width='0' height='0' />\n";
    expected += "</roi>\n</root>\n";
    EXPECT_EQ(Write(codec, &r, 0, 2), expected);
    // Fills the other slots as well, so the round trip shows that each area returns to its own
    // slot.
    for (int k = 1; k < ZVK_MAX_ROI; ++k)
        r.area[k] = {uint16_t(k), uint16_t(k), 10, 10};
    RoundTrip<CParamRoi>(r, 1, 3);
}

}  // namespace
