// Date and time, NTP with daylight saving, scheduled restart.
#include "test_params_util.h"

#include "sdk/params/paramtime.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

TEST(ParamTime, RecordKeepsYearLess1900AndTheDocumentTheFullYear)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    EXPECT_EQ(Parse(codec,
                    Reply("<time year='2024' month='5' day='17' week='5' hour='13' minute='45' "
                          "second='30'/>"),
                    &r),
              0u);
    // The record counts years from 1900, so 2024 is stored as 2024 - 1900 = 124, and the writer
    // adds the 1900 back. Code that copies r.year straight into a document would be 1900 years
    // off.
    EXPECT_EQ(r.year, 124);
    EXPECT_EQ(r.month, 5);
    EXPECT_EQ(r.day, 17);
    EXPECT_EQ(r.week, 5);
    EXPECT_EQ(r.hour, 13);
    EXPECT_EQ(r.minute, 45);
    EXPECT_EQ(r.second, 30);
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<time year='2024' month='5' day='17' hour='13' minute='45' second='30' />\n"
                  "</root>\n");
    // The parser reads week but the writer leaves it out, so after a round trip the zeroed record
    // still has week 0. The mask clears it in the expected copy too, otherwise the byte comparison
    // would fail on the 5 read above.
    ExpectRoundTrip<CParamTime>(r, [](_ZVK_TIME_S& t) { t.week = 0; });
}

TEST(ParamTime, SecondKeepsTheOtherBits)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    // Sets ten bits in the neighbouring field, so a store into second that spilled over or cleared
    // its surroundings would show. The value 75 is 64 + 11, and the 64 does not fit in six bits.
    r.reserved = 0x3FF;
    r.second = 1;
    EXPECT_EQ(Parse(codec, Reply("<time second='75'/>"), &r), 0u);
    EXPECT_EQ(r.second, 11);        // low 6 bits of 75
    EXPECT_EQ(r.reserved, 0x3FF);   // kept
    const std::string doc = Write(codec, &r);
    EXPECT_NE(doc.find("second='11'"), std::string::npos);
    EXPECT_EQ(doc.find("week"), std::string::npos);
}

TEST(ParamTime, MissingElementOrAttributesKeepTheRecord)
{
    CParamTime codec;
    auto r = Filled<_ZVK_TIME_S>(0);
    r.year = 120;
    r.month = 2;
    // The copy is compared byte by byte, so the test notices a write to any field, not just to the
    // two set here.
    const auto before = r;
    EXPECT_EQ(Parse(codec, Reply("<ntp/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, before));
    // An empty attribute counts as missing and keeps 120, while month 13 is stored as it stands.
    // Callers that need a real calendar date have to check the ranges themselves.
    EXPECT_EQ(Parse(codec, Reply("<time year='' month='13'/>"), &r), 0u);
    EXPECT_EQ(r.year, 120);
    EXPECT_EQ(r.month, 13);  // no range test
}

// Starts from a zeroed record because the round trip compares raw bytes: the unused tail of server
// and any padding must match a record that was parsed into zeroed memory.
_ZVK_NTP_CFG_S NtpSample()
{
    auto r = Filled<_ZVK_NTP_CFG_S>(0);
    r.on = 1;
    r.clientindex = 2;
    r.summer_on = 1;
    r.reftime = 3;
    // A half is exact in binary, so the six decimals in the document read back to the same float
    // bits. A value such as 0.1 would make the byte comparison depend on rounding.
    r.timezone = -3.5f;
    std::strcpy(r.server, "pool.ntp.org");
    r.begin = {3, 5, 0, 2, 0};
    r.end = {10, 5, 0, 3, 0};
    r.advancetime = 60;
    r.ntpport = 123;
    return r;
}

TEST(ParamNtp, GoldenAndRoundTrip)
{
    CParamNtp codec;
    auto r = NtpSample();
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<ntp on='1' timezone='-3.500000' reftime='3' server='pool.ntp.org' "
                  "clientindex='2' ntpport='123'>\n"
                  "<summer on='1' advancetime='60'>\n"
                  "<begin month='3' week_index='5' week='0' hour='2' minute='0'/>\n"
                  "<end month='10' week_index='5' week='0' hour='3' minute='0'/>\n"
                  "</summer>\n</ntp>\n</root>\n");
    ExpectRoundTrip<CParamNtp>(r, NoMask<_ZVK_NTP_CFG_S>);
    r.timezone = 8;
    EXPECT_NE(Write(codec, &r).find("timezone='8.000000'"), std::string::npos);
}

TEST(ParamNtp, SummerPartsAreOptional)
{
    CParamNtp codec;
    auto r = NtpSample();
    EXPECT_EQ(Parse(codec, Reply("<ntp on='0' timezone='5.75' server=''/>"), &r), 0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_FLOAT_EQ(r.timezone, 5.75f);
    EXPECT_STREQ(r.server, "pool.ntp.org");   // empty: kept
    EXPECT_EQ(r.summer_on, 1);
    EXPECT_EQ(r.advancetime, 60);
    EXPECT_EQ(r.begin.month, 3);
    EXPECT_EQ(r.end.month, 10);

    // Parses into the record left by the first reply, so on is still 0 here and the summer fields
    // still hold the sample values. Each level is optional by itself: summer, begin, end and their
    // attributes.
    EXPECT_EQ(Parse(codec,
                    Reply("<ntp><summer on='0'><begin month='4' week_index='1'/></summer></ntp>"),
                    &r),
              0u);
    EXPECT_EQ(r.summer_on, 0);
    EXPECT_EQ(r.begin.month, 4);
    EXPECT_EQ(r.begin.week_index, 1);
    EXPECT_EQ(r.begin.hour, 2);   // missing: kept
    EXPECT_EQ(r.end.month, 10);   // no end element: kept
}

TEST(ParamNtp, LongServerKeeps63AndIsEscapedOnWrite)
{
    CParamNtp codec;
    auto r = NtpSample();
    // Of the 70 characters 63 are stored, which leaves room for the closing zero.
    EXPECT_EQ(Parse(codec, Reply("<ntp server='" + std::string(70, 's') + "'/>"), &r), 0u);
    EXPECT_EQ(std::string(r.server), std::string(63, 's'));
    std::strcpy(r.server, "a'b");
    EXPECT_NE(Write(codec, &r).find("server='a&apos;b'"), std::string::npos);
}

TEST(ParamRebootScheme, GoldenAndRoundTrip)
{
    CParamRebootScheme codec;
    // The braces in the middle are the reserved bytes. They have no attribute in the document, so
    // they must be zero for the unmasked round trip; the test sets one only afterwards, to see
    // that parsing keeps it.
    _ZVK_REBOOT_SCHEME_CFG_S r{1, 1, {0, 0}, 3, 4, 5, 6};
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<rebootscheme on='1' everyday='1' week='3' hour='4' minute='5' second='6'>\n"
                  "</rebootscheme>\n</root>\n");
    ExpectRoundTrip<CParamRebootScheme>(r, NoMask<_ZVK_REBOOT_SCHEME_CFG_S>);
    r.reserved[0] = 9;
    EXPECT_EQ(Parse(codec, Reply("<rebootscheme on='0' minute='0x1E'/>"), &r), 0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_EQ(r.minute, 30);
    EXPECT_EQ(r.reserved[0], 9);
}

TEST(ParamTimeCodecs, NullRecords)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    std::string out = "kept";
    CParamTime a;
    CParamNtp b;
    CParamRebootScheme c;
    // Calls go through the base class, as the SDK's virtual slots are used. A null record must be
    // refused before the output string is touched, hence the preset text in out.
    for (CBaseParam* codec : std::initializer_list<CBaseParam*>{&a, &b, &c}) {
        EXPECT_EQ(codec->OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
        EXPECT_EQ(codec->OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    }
    EXPECT_EQ(out, "kept");
}

}  // namespace
