// Wired network codecs: ports, wired interface, maker's hardware address,
// address filter and serial port.
#include "test_params_util.h"

#include "sdk/params/paramnetwork.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

_ZVK_NET_CFG_S NetSample()
{
    auto r = Filled<_ZVK_NET_CFG_S>(0);
    r.listen = 30001;
    r.http = 80;
    r.update = 30002;
    r.https = 443;
    r.multicast_ttl = 64;
    r.multicast_port = 5000;
    r.broken_detect = 1;
    r.oldlisten = 1;
    r.broken_ip = 0x0A000001;
    return r;
}

_ZVK_ETH_CFG_S EthSample()
{
    auto r = Filled<_ZVK_ETH_CFG_S>(0);
    r.ip = 0xC0A8010A;
    r.submask = 0xFFFFFF00;
    r.gateway = 0xC0A80101;
    r.ondhcp = 1;
    r.dns_ondhcp = 0;
    r.dns1 = 0x08080808;
    r.dns2 = 0x01010101;
    std::strcpy(r.ip6, "fe80::1");
    std::strcpy(r.submask6, "64");
    std::strcpy(r.gateway6, "fe80::fffe");
    r.dhcp_mode = 2;
    r.dhcp_fixed_time = 300;
    std::strcpy(r.hostname, "cam<1>");
    return r;
}

TEST(ParamNet, GoldenAndRoundTrip)
{
    CParamNet codec;
    auto r = NetSample();
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<net multicast_ttl='64'>\n"
                  "<port listen='30001' http='80' update='30002' https='443' />\n"
                  "</net>\n</root>\n");
    ExpectRoundTrip<CParamNet>(r, [](_ZVK_NET_CFG_S& x) {
        x.multicast_port = 0;
        x.broken_detect = 0;
        x.oldlisten = 0;
        x.broken_ip = 0;
    });
}

TEST(ParamNet, ReadsEachConversion)
{
    CParamNet codec;
    auto r = NetSample();
    EXPECT_EQ(Parse(codec,
                    Reply("<net multicast_ttl='0x10' broken_detect='257' broken_ip='10.1.2.3'>"
                          "<port listen='80' http='81' https='0x10' oldlisten='7'/>"
                          "<multicast port='0x50'/></net>"),
                    &r),
              0u);
    EXPECT_EQ(r.listen, 80);
    EXPECT_EQ(r.http, 81);
    EXPECT_EQ(r.update, 30002);        // missing: kept
    EXPECT_EQ(r.https, 16);            // base 0
    EXPECT_EQ(r.oldlisten, 7);
    EXPECT_EQ(r.multicast_ttl, 0);     // atoi
    EXPECT_EQ(r.multicast_port, 0);    // atoi
    EXPECT_EQ(r.broken_detect, 1);     // 257 kept to 8 bits
    EXPECT_EQ(r.broken_ip, 0x0A010203u);
}

TEST(ParamEth, GoldenAndRoundTrip)
{
    CParamEth codec;
    auto r = EthSample();
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<eth ondhcp='1' ip='192.168.1.10' submask='255.255.255.0' "
                  "gateway='192.168.1.1' ip6='fe80::1' submask6='64' gateway6='fe80::fffe' "
                  "hostname='cam&lt;1&gt;' dhcp_mode='2' dhcp_fixed_time='300' >\n"
                  "<dns ondhcp='0' dns1='8.8.8.8' dns2='1.1.1.1' />\n</eth>\n</root>");
    ExpectRoundTrip<CParamEth>(r, NoMask<_ZVK_ETH_CFG_S>);
}

TEST(ParamEth, TextsAreEmptiedNumbersKept)
{
    CParamEth codec;
    auto r = EthSample();
    EXPECT_EQ(Parse(codec, Reply("<eth ondhcp='010' dhcp_mode='010' ip6='::1'><dns/></eth>"), &r),
              0u);
    EXPECT_EQ(r.ondhcp, 8);            // base 0: octal
    EXPECT_EQ(r.dhcp_mode, 10);        // base 10
    EXPECT_EQ(r.ip, 0xC0A8010Au);      // missing: kept
    EXPECT_STREQ(r.hostname, "");      // missing: emptied
    EXPECT_STREQ(r.gateway6, "");
    EXPECT_STREQ(r.ip6, "::1");
    EXPECT_EQ(r.dns1, 0x08080808u);

    auto s = EthSample();
    EXPECT_EQ(Parse(codec, Reply("<net/>"), &s), 0u);
    EXPECT_TRUE(SameBytes(s, EthSample()));  // no element: nothing changes

    EXPECT_EQ(Parse(codec, Reply("<eth ip='999.1.1.1' hostname='" + std::string(40, 'h') + "'/>"),
                    &s),
              0u);
    EXPECT_EQ(s.ip, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(s.hostname), std::string(31, 'h'));
}

TEST(ParamOemEth, DashInColonOut)
{
    CParamOemEth codec;
    _ZVK_OEM_ETH_CFG_S r{{9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='00-1a-2B-3c-4d-5e'/>"), &r), 0u);
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) + "<oemeth mac='00:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>");
    // The colon form does not parse; the record keeps its address.
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='11:22:33:44:55:66'/>"), &r), 0u);
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='11-22-33'/>"), &r), 0u);
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
}

TEST(ParamIpFilter, ReadsByIdAndWritesAllEight)
{
    CParamIpFilter codec;
    auto r = Filled<_ZVK_IPFILTER_CFG_S>(0);
    std::strcpy(r.filter[2].ipaddr, "old");
    std::strcpy(r.filter[3].ipaddr, "three");
    std::memset(r.filter[4].ipaddr, 'T', sizeof r.filter[4].ipaddr);
    EXPECT_EQ(Parse(codec,
                    Reply("<ipfilter open='1' type='2'>"
                          "<filter id='0' ipaddr='10.0.0.1'/>"
                          "<filter id='5' ipaddr='10.0.0.0/8'/>"
                          "<filter id='8' ipaddr='no'/>"
                          "<filter ipaddr='no'/>"
                          "<filter id='2'/>"
                          "<filter id='4' ipaddr='" + std::string(60, 'a') + "'/>"
                          "</ipfilter>"),
                    &r),
              0u);
    EXPECT_EQ(r.open, 1);
    EXPECT_EQ(r.type, 2);
    EXPECT_STREQ(r.filter[0].ipaddr, "10.0.0.1");
    EXPECT_STREQ(r.filter[5].ipaddr, "10.0.0.0/8");
    EXPECT_STREQ(r.filter[2].ipaddr, "");       // no ipaddr: emptied
    EXPECT_STREQ(r.filter[3].ipaddr, "three");  // not in the reply
    EXPECT_EQ(std::string(r.filter[4].ipaddr), std::string(47, 'a'));
    EXPECT_EQ(std::string(r.filter[4].ipaddr + 48, 16), std::string(16, 'T'));  // untouched
    for (int i = 6; i < 8; ++i)
        EXPECT_STREQ(r.filter[i].ipaddr, "");

    std::memset(r.filter[4].ipaddr, 0, sizeof r.filter[4].ipaddr);
    uint32_t result = 1;
    EXPECT_EQ(Write(codec, &r, 0, 0, &result),
              std::string(kUtf8) +
                  "<ipfilter open='1' type='2'>\n"
                  "<filter id='0' ipaddr='10.0.0.1' />\n"
                  "<filter id='1' ipaddr='' />\n"
                  "<filter id='2' ipaddr='' />\n"
                  "<filter id='3' ipaddr='three' />\n"
                  "<filter id='4' ipaddr='' />\n"
                  "<filter id='5' ipaddr='10.0.0.0/8' />\n"
                  "<filter id='6' ipaddr='' />\n"
                  "<filter id='7' ipaddr='' />\n"
                  "</ipfilter>\n</root>\n");
    EXPECT_EQ(result, 0u);
    ExpectRoundTrip<CParamIpFilter>(r, NoMask<_ZVK_IPFILTER_CFG_S>);

    std::string out;
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);  // the slot reports 0
    EXPECT_EQ(codec.OnXmlSearial(out, nullptr), 0x80008F01u);
}

TEST(ParamUart, SelectsTheChannelAndWritesIt)
{
    CParamUart codec;
    const std::string reply = Reply(
        "<uart databit='7' devname='zero'/>"
        "<uart ch='1' buadrate='9600' databit='8' stopbit='1' parity='0' flowctrl='0' "
        "devname='/dev/ttyS1' gpio='3' useptz='1'/>"
        "<uart ch='2' buadrate='115200'/>");
    auto r1 = Filled<_ZVK_UART_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r1, 1), 0u);
    EXPECT_EQ(r1.buadrate, 9600u);
    EXPECT_EQ(r1.databit, 8);
    EXPECT_STREQ(r1.devname, "/dev/ttyS1");
    EXPECT_EQ(r1.gpio, 3);
    EXPECT_EQ(r1.useptz, 1);

    auto r0 = Filled<_ZVK_UART_CFG_S>(0);
    EXPECT_EQ(Parse(codec, reply, &r0, 0), 0u);
    EXPECT_EQ(r0.databit, 7);
    EXPECT_STREQ(r0.devname, "zero");

    EXPECT_EQ(Write(codec, &r1, 1),
              std::string(kUtf8) +
                  "<uart ch='1' databit='8' stopbit='1' parity='0' flowctrl='0' buadrate='9600' "
                  "devname='/dev/ttyS1' gpio='3' useptz='1'/>\n</root>\n");
    ExpectRoundTrip<CParamUart>(r1, NoMask<_ZVK_UART_CFG_S>, 1);

    // A matching element without devname empties it.
    EXPECT_EQ(Parse(codec, Reply("<uart ch='1' gpio='4'/>"), &r1, 1), 0u);
    EXPECT_STREQ(r1.devname, "");
    EXPECT_EQ(r1.buadrate, 9600u);
}

TEST(ParamNetwork, NullRecords)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    std::string out = "kept";
    CParamNet a;
    CParamEth b;
    CParamOemEth c;
    CParamUart d;
    for (CBaseParam* codec : std::initializer_list<CBaseParam*>{&a, &b, &c, &d}) {
        EXPECT_EQ(codec->OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
        EXPECT_EQ(codec->OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    }
    EXPECT_EQ(out, "kept");
}

}  // namespace
