/*
 * Checks how the Wi-Fi and SD card codecs turn XML replies into fixed-size records and, for access
 * point and station settings, records into XML. Sample builders fill a zeroed record; the tests
 * compare its written text with a golden document, and RoundTrip parses such text back and
 * compares raw bytes. Long replies are parsed into a record followed by guard bytes, so a store
 * past the end shows as a changed byte. Parsing updates a record in place, so what it held
 * beforehand decides what missing attributes leave behind.
 */
#include "test_params_util.h"
#include "sdk/params/params_wireless.h"

#include <cstring>

// Wi-Fi access point, station, scan list, connected stations and SD card.
namespace wireless_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Takes no mask, so each field the writer leaves out must be zero in the record passed in;
// otherwise the zeroed copy cannot match. The codec is named by the caller and the record type is
// deduced.
template <class Codec, class R>
void RoundTrip(const R& record)
{
    Codec codec;
    ZVK_RESULT result = 1;
    const std::string doc = Write(codec, &record, 0, 0, &result);
    ASSERT_EQ(result, 0u);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

_ZVK_WIFI_AP_MODE_CFG_S ApSample()
{
    auto r = Filled<_ZVK_WIFI_AP_MODE_CFG_S>(0);
    r.on = 1;
    r.channel = 6;
    r.gateway = 0xC0A80101;
    // Quotes, an ampersand and spaces make the round trip depend on escaping when writing and
    // unescaping when reading.
    std::strcpy(r.ssid, "Cam 'AP' & co");
    std::strcpy(r.pwd, "12345678");
    return r;
}

TEST(ParamWifiAP, GoldenAndRoundTrip)
{
    CParamWifiAP codec;
    auto r = ApSample();
    // A plain name keeps escapes out of the golden text. The round trip below takes a fresh sample
    // instead of r, whose connectnum of 4 would come back as 0.
    std::strcpy(r.ssid, "CamAP");
    r.connectnum = 4;  // not written
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<wifiap on='1' channel='6' gateway='192.168.1.1' ssid='CamAP' "
                  "pwd='6879eebf95ba931f' />\n</root>");
    RoundTrip<CParamWifiAP>(ApSample());
}

// Numbers and texts follow different rules: a missing number keeps its old value, but a missing
// ssid or pwd is cleared, even when the whole element is absent. A partial reply therefore wipes
// the name and password held in the record.
TEST(ParamWifiAP, TextsAlwaysOverwrittenNumbersKept)
{
    CParamWifiAP codec;
    auto r = ApSample();
    EXPECT_EQ(Parse(codec, Reply("<wifiap on='0' gateway='10.0.0.1'/>"), &r), 0u);
    EXPECT_EQ(r.on, 0);
    EXPECT_EQ(r.channel, 6);
    EXPECT_EQ(r.gateway, 0x0A000001u);
    EXPECT_STREQ(r.ssid, "");
    EXPECT_STREQ(r.pwd, "");
    auto missing = ApSample();
    EXPECT_EQ(Parse(codec, Reply(""), &missing), 0u);
    EXPECT_EQ(missing.channel, 6);
    EXPECT_STREQ(missing.ssid, "");
}

TEST(ParamWifiAP, LongTextsBounded)
{
    CParamWifiAP codec;
    // The guard array sits right behind the record and starts at zero, so an overlong text copied
    // without a limit would leave non-zero bytes in it.
    struct
    {
        _ZVK_WIFI_AP_MODE_CFG_S r;
        unsigned char after[16];
    } g;
    std::memset(&g, 0, sizeof g);
    EXPECT_EQ(Parse(codec,
                    Reply("<wifiap ssid='" + std::string(100, 's') + "' pwd='" +
                          std::string(3000, '9') + "'/>"),
                    &g.r),
              0u);
    EXPECT_EQ(std::string(g.r.ssid), std::string(63, 's'));
    // The password arrives as hex, so 3000 digits stand for 1500 bytes. A length below the field
    // size proves that the closing zero lies inside the field.
    EXPECT_LT(std::strlen(g.r.pwd), sizeof g.r.pwd);
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0);
}

_ZVK_WIFI_STA_MODE_CFG_S StaSample()
{
    // The status field stays zero in the sample, because it is read from replies but not written.
    auto r = Filled<_ZVK_WIFI_STA_MODE_CFG_S>(0);
    r.on = 1;
    r.authtype = 2;
    r.pairwise = 3;
    r.watchap = 1;
    // Addresses hold the first octet in the highest byte: C0 A8 01 64 is 192.168.1.100.
    r.ip = 0xC0A80164;
    r.submask = 0xFFFFFF00;
    r.gateway = 0xC0A80101;
    r.ipdhcp = 0;
    r.dnsdhcp = 1;
    r.dns1 = 0x08080808;
    r.dns2 = 0x01010101;
    std::strcpy(r.ssid, "Home<net>");
    std::strcpy(r.pwd, "admin");
    return r;
}

TEST(ParamWifiSTA, GoldenAndRoundTrip)
{
    CParamWifiSTA codec;
    auto r = StaSample();
    r.status = 3;  // not written
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<wifista on='1' authtype='2' pairwise='3' watchap='1' ssid='Home&lt;net&gt;' "
                  "pwd='382fb0e2ce' ipdhcp='0' ip='192.168.1.100' submask='255.255.255.0' "
                  "gateway='192.168.1.1' dnsdhcp='1' dns1='8.8.8.8' dns2='1.1.1.1' >\n"
                  "</wifista>\n</root>");
    RoundTrip<CParamWifiSTA>(StaSample());
    auto back = Filled<_ZVK_WIFI_STA_MODE_CFG_S>(0);
    EXPECT_EQ(Parse(codec, Reply("<wifista status='4'/>"), &back), 0u);
    EXPECT_EQ(back.status, 4);
}

TEST(ParamWifiScan, StoresAtMostRoomAndCounts)
{
    CParamWifiScan codec;
    std::string body;
    // Builds 130 entries, two more than the record holds. The first address group is a single
    // digit, so the parser must accept 0 as well as 00.
    for (int i = 0; i < 130; ++i)
        body += "<ap ssid='n" + std::to_string(i) + "' strength='-" + std::to_string(i) +
                "' channel='" + std::to_string(i % 13 + 1) + "' mac='0:1b:2c:3d:4e:" +
                std::to_string(i % 10) + "'/>";
    struct
    {
        _ZVK_WIFI_SCAN r;
        unsigned char after[64];
    } g;
    // A non-zero fill shows stray zeros behind the record too, and proves that count is set by the
    // parser rather than added to.
    std::memset(&g, 0xCC, sizeof g);
    EXPECT_EQ(Parse(codec, Reply(body), &g.r), 0u);
    EXPECT_EQ(g.r.count, 128u);
    EXPECT_STREQ(g.r.aps[127].ssid, "n127");
    EXPECT_EQ(g.r.aps[65].strength, -65);
    const uint8_t mac[] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x05};
    EXPECT_EQ(std::memcmp(g.r.aps[5].mac, mac, 6), 0);
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0xCC);
}

TEST(ParamWifiScan, EmptyReplyAndMalformedMac)
{
    CParamWifiScan codec;
    // With the 0x11 fill, kept bytes can be told from written ones. An empty reply resets only the
    // count. An address with three groups instead of six is not stored at all, not even its first
    // byte, yet the entry is counted, so its mac may hold bytes from an earlier scan.
    auto r = Filled<_ZVK_WIFI_SCAN>(0x11);
    EXPECT_EQ(Parse(codec, Reply(""), &r), 0u);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.aps[0].mac[0], 0x11);
    EXPECT_EQ(Parse(codec, Reply("<ap mac='00:11:22'/>"), &r), 0u);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.aps[0].mac[0], 0x11);
    EXPECT_STREQ(r.aps[0].ssid, "");
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamWifiApConnect, SixteenStationsAtMost)
{
    CParamWifiApConnect codec;
    std::string body;
    for (int i = 0; i < 17; ++i)
        body += "<connect ipaddr='192.168.10." + std::to_string(i + 2) +
                "' mac='aa:bb:cc:dd:ee:" + std::to_string(10 + i) + "'/>";
    struct
    {
        _ZVK_WIFI_AP_CONNECT r;
        unsigned char after[32];
    } g;
    std::memset(&g, 0, sizeof g);
    EXPECT_EQ(Parse(codec, Reply(body), &g.r), 0u);
    EXPECT_EQ(g.r.count, 16u);
    EXPECT_EQ(g.r.stations[0].ipaddr, 0xC0A80A02u);
    // The last station stored is number 15, whose address ends in 10 + 15 = 25. The group is read
    // as hex, so the byte is 0x25 and not 25.
    EXPECT_EQ(g.r.stations[15].mac[5], 0x25);
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0);
}

TEST(ParamStorage, ReadsCardAndKeepsMissing)
{
    CParamStorage codec;
    // The third value is formate, which the reply does not carry, so it must still be 3
    // afterwards.
    _ZVK_STORAGE_CFG_S r = {1, 2, 3};
    EXPECT_EQ(Parse(codec, Reply("<sd total='7600' free='1024'/>"), &r), 0u);
    EXPECT_EQ(r.total, 7600u);
    EXPECT_EQ(r.free, 1024u);
    EXPECT_EQ(r.formate, 3u);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
}

}  // namespace

}  // namespace wireless_codecs
