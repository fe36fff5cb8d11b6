/*
 * Checks the codecs that carry wired network, service and streaming settings between XML documents
 * and fixed-size records. Tests either write a record and compare the whole document text, or
 * parse a small reply and look at single fields; round trips join both directions and compare the
 * records byte for byte. Many records start with non-zero values, because codecs differ in what
 * they do with a value the reply lacks: some keep the field, some empty it, some store 0. Null
 * records differ as well, since some codecs return an error and others report 0. The tests share
 * no state, and the RTMP fixture builds a zeroed record for each test.
 */
#include "test_params_util.h"
#include "sdk/params/params_network.h"

#include <cstring>
#include <functional>
#include <stdexcept>

// Wired network codecs: ports, wired interface, maker's hardware address,
// address filter and serial port.
namespace network_codecs {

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
    // Addresses are held as numbers with the first octet in the highest byte, so 0x0A at the top
    // is an address that begins with 10.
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
    // The angle brackets make the writer escape the text and the reader undo it.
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
    // The mask clears the four fields that the document above does not show. The reader does know
    // them, as the next test proves, so a record sent back to the camera loses nothing but these.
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
    // The same kind of text is converted differently from field to field. The ports accept a
    // prefix, so https='0x10' gives 16, while multicast_ttl and the multicast port stop at the "x"
    // and give 0. Sharing one conversion between them would change results.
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
    // 257 is 0x101, and its low byte is 1.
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
    // '010' tells the number bases apart: decimal gives 10, whereas a conversion with base 0 would
    // take the leading zero as octal and give 8. The empty dns element must leave both DNS
    // addresses as they were.
    EXPECT_EQ(Parse(codec, Reply("<eth ondhcp='010' dhcp_mode='010' ip6='::1'><dns/></eth>"), &r),
              0u);
    EXPECT_EQ(r.ondhcp, 10);           // decimal, leading zero included
    EXPECT_EQ(r.dhcp_mode, 10);        // base 10
    EXPECT_EQ(r.ip, 0xC0A8010Au);      // missing: kept
    EXPECT_STREQ(r.hostname, "");      // missing: emptied
    EXPECT_STREQ(r.gateway6, "");
    EXPECT_STREQ(r.ip6, "::1");
    EXPECT_EQ(r.dns1, 0x08080808u);

    // This record is used again below, after the check that a reply without the element leaves it
    // alone.
    auto s = EthSample();
    EXPECT_EQ(Parse(codec, Reply("<net/>"), &s), 0u);
    EXPECT_TRUE(SameBytes(s, EthSample()));  // no element: nothing changes

    // An address that is present but cannot be parsed is stored as all ones, unlike a missing one,
    // which keeps the field. The 40 characters of the host name are cut to 31.
    EXPECT_EQ(Parse(codec, Reply("<eth ip='999.1.1.1' hostname='" + std::string(40, 'h') + "'/>"),
                    &s),
              0u);
    EXPECT_EQ(s.ip, 0xFFFFFFFFu);
    EXPECT_EQ(std::string(s.hostname), std::string(31, 'h'));
}

// The reader takes dashes and the writer puts colons, so the codec cannot read its own output.
// That is why this test has no round trip.
TEST(ParamOemEth, DashInColonOut)
{
    CParamOemEth codec;
    // Starts with nines, so that the first byte 0x00 of the parsed address is seen to be stored.
    _ZVK_OEM_ETH_CFG_S r{{9, 9, 9, 9, 9, 9}};
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='00-1a-2B-3c-4d-5e'/>"), &r), 0u);
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) + "<oemeth mac='00:1A:2B:3C:4D:5E' >\n</oemeth>\n</root>");
    // The colon form does not parse; the record keeps its address.
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='11:22:33:44:55:66'/>"), &r), 0u);
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
    // Three groups instead of six change nothing, so an incomplete address never ends up half
    // stored.
    EXPECT_EQ(Parse(codec, Reply("<oemeth mac='11-22-33'/>"), &r), 0u);
    EXPECT_EQ(std::memcmp(r.mac, mac, 6), 0);
}

// The id selects the slot on reading. Slots 2 to 4 start with text, so that the three outcomes can
// be told apart: emptied, kept and overwritten.
TEST(ParamIpFilter, ReadsByIdAndWritesAllEight)
{
    CParamIpFilter codec;
    auto r = Filled<_ZVK_IPFILTER_CFG_S>(0);
    std::strcpy(r.filter[2].ipaddr, "old");
    std::strcpy(r.filter[3].ipaddr, "three");
    std::memset(r.filter[4].ipaddr, 'T', sizeof r.filter[4].ipaddr);
    // The id 8 is the first past the eight slots, and one filter has no id; both are dropped. The
    // filter with id 2 has no ipaddr, which empties its slot, while slot 3 is not named at all and
    // keeps its text.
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
    // 60 characters are cut to 47, and the terminator takes index 47. The bytes from index 48 on
    // must still hold the fill.
    EXPECT_EQ(std::string(r.filter[4].ipaddr + 48, 16), std::string(16, 'T'));  // untouched
    for (int i = 6; i < 8; ++i)
        EXPECT_STREQ(r.filter[i].ipaddr, "");

    // The fill behind the terminator has to go before the round trip: the document carries the
    // text alone, so those bytes could not come back and the comparison would fail.
    std::memset(r.filter[4].ipaddr, 0, sizeof r.filter[4].ipaddr);
    ZVK_RESULT result = 1;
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
    // Compares all bytes of each slot, so slot 2 must not hide remains of its old text behind the
    // terminator either.
    ExpectRoundTrip<CParamIpFilter>(r, NoMask<_ZVK_IPFILTER_CFG_S>);

    std::string out;
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);  // the slot reports 0
}

TEST(ParamUart, SelectsTheChannelAndWritesIt)
{
    CParamUart codec;
    // The first element has no "ch" and counts as channel 0 for this codec. The audio, FTP and
    // SMTP codecs skip such an element instead.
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
    // Finds the element without a channel, which shows that a missing "ch" is read as 0.
    EXPECT_EQ(Parse(codec, reply, &r0, 0), 0u);
    EXPECT_EQ(r0.databit, 7);
    EXPECT_STREQ(r0.devname, "zero");

    EXPECT_EQ(Write(codec, &r1, 1),
              std::string(kUtf8) +
                  "<uart ch='1' databit='8' stopbit='1' parity='0' flowctrl='0' buadrate='9600' "
                  "devname='/dev/ttyS1' gpio='3' useptz='1'/>\n</root>\n");
    // The channel is needed in both directions, because the writer puts it into the document and
    // the reader searches for it.
    ExpectRoundTrip<CParamUart>(r1, NoMask<_ZVK_UART_CFG_S>, 1);

    // A matching element without devname empties it.
    EXPECT_EQ(Parse(codec, Reply("<uart ch='1' gpio='4'/>"), &r1, 1), 0u);
    EXPECT_STREQ(r1.devname, "");
    // The emptying applies to the text; a number missing from the matching element keeps its
    // value.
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
    // CParamIpFilter is not in this list, because its writer reports 0 for a null record.
    for (CBaseParam* codec : std::initializer_list<CBaseParam*>{&a, &b, &c, &d}) {
        EXPECT_EQ(codec->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        EXPECT_EQ(codec->OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    }
    EXPECT_EQ(out, "kept");
}

}  // namespace

}  // namespace network_codecs

// Service codecs: DDNS, FTP, e-mail, test results, alarm centre, network
// storage, HTTPS.
namespace service_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// Takes no mask, so it suits codecs whose documents carry the whole record. Bytes after a text's
// terminator count too, so the record has to start zeroed.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0)
{
    Codec codec;
    ZVK_RESULT result = 1;
    const std::string doc = Write(codec, &record, channel, 0, &result);
    ASSERT_EQ(result, 0u);
    R back = Filled<R>(0);
    ASSERT_EQ(Parse(codec, doc, &back, channel), 0u) << doc;
    EXPECT_TRUE(SameBytes(back, record)) << doc;
}

_ZVK_DDNS_CFG_S DdnsSample()
{
    auto r = Filled<_ZVK_DDNS_CFG_S>(0);
    r.on = 1;
    r.type = 2;
    std::strcpy(r.account, "me@example.org");
    // The apostrophes would end the attribute early if the writer did not escape them, since
    // values are quoted with the same character.
    std::strcpy(r.name, "cam'1'.example.org");
    std::strcpy(r.pwd, "a password longer than fifteen");
    r.port = 80;
    r.times = 600;
    return r;
}

TEST(ParamDdns, GoldenAndRoundTripOfLongPassword)
{
    CParamDdns codec;
    auto r = Filled<_ZVK_DDNS_CFG_S>(0);
    r.on = 1;
    r.type = 3;
    std::strcpy(r.account, "acc");
    std::strcpy(r.name, "n&m");
    std::strcpy(r.pwd, "admin");
    r.port = 8080;
    r.times = 60;
    // The password does not go out as plain text: its five characters become ten hex digits, two
    // for each. The other texts are just escaped.
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<ddns on='1' type='3' account='acc' port='8080' name='n&amp;m' "
                  "pwd='382fb0e2ce' times='60' />\n</root>\n");
    RoundTrip<CParamDdns>(DdnsSample());
    auto full = DdnsSample();
    // The longest password the field can hold. The last byte stays 0 from the sample and ends the
    // text.
    std::memset(full.pwd, 'p', sizeof full.pwd - 1);
    RoundTrip<CParamDdns>(full);
}

TEST(ParamDdns, MissingPasswordKeptAndEmptyWritten)
{
    CParamDdns codec;
    auto r = DdnsSample();
    // A missing password and an empty account are treated alike: both keep the old text. Only the
    // attribute with a value, on='0', changes the record.
    EXPECT_EQ(Parse(codec, Reply("<ddns on='0' account=''/>"), &r), 0u);
    EXPECT_STREQ(r.pwd, "a password longer than fifteen");
    EXPECT_STREQ(r.account, "me@example.org");
    EXPECT_EQ(r.on, 0);
    r.pwd[0] = 0;
    // An empty password is written as an empty attribute, not left out.
    EXPECT_NE(Write(codec, &r).find(" pwd='' "), std::string::npos);
}

TEST(ParamDdns, OverlongCipherTextCannotOverflow)
{
    CParamDdns codec;
    // The extra bytes follow the record, so a write past its end shows up in them.
    struct
    {
        _ZVK_DDNS_CFG_S r;
        unsigned char after[32];
    } g;
    std::memset(&g, 0, sizeof g);
    // At two digits for each character, 2000 digits stand for 1000 bytes of password. The result
    // has to be cut so that its terminator still lies within the field.
    EXPECT_EQ(Parse(codec, Reply("<ddns pwd='" + std::string(2000, 'f') + "'/>"), &g.r), 0u);
    EXPECT_LT(std::strlen(g.r.pwd), sizeof g.r.pwd);
    for (unsigned char b : g.after)
        EXPECT_EQ(b, 0);
}

_ZVK_FTP_CFG_S FtpSample()
{
    auto r = Filled<_ZVK_FTP_CFG_S>(0);
    std::strcpy(r.url, "ftp.example.org");
    std::strcpy(r.user, "uploader");
    std::strcpy(r.psw, "12345678");
    // Holds characters that XML must escape; the golden test replaces it with a plain path.
    std::strcpy(r.path, "/cam/<1>");
    r.port = 21;
    return r;
}

TEST(ParamFtp, GoldenAndRoundTrip)
{
    CParamFtp codec;
    auto r = FtpSample();
    std::strcpy(r.path, "/up");
    // The eight characters of the password give sixteen hex digits.
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<ftp ch='1' url='ftp.example.org' user='uploader' psw='6879eebf95ba931f' "
                  "port='21' path='/up' >\n</ftp>\n</root>\n");
    // The channel is part of the document and selects the element on reading, so the round trip is
    // done for channel 0 and for another one.
    RoundTrip<CParamFtp>(FtpSample(), 0);
    RoundTrip<CParamFtp>(FtpSample(), 2);
}

TEST(ParamFtp, SelectsChannelAndClearsMissingTexts)
{
    CParamFtp codec;
    // The first psw has the same text as in the DDNS document, so both codecs have to use the same
    // password conversion. The last element has no channel and must not be taken for any.
    const std::string reply =
        Reply("<ftp ch='0' url='zero' user='u0' psw='382fb0e2ce' port='1'/>"
              "<ftp ch='1' url='one' port='010'/><ftp url='none' port='9'/>");
    // Starts with all texts filled, otherwise an emptied field could not be told from an untouched
    // one.
    auto r = FtpSample();
    EXPECT_EQ(Parse(codec, reply, &r, 1), 0u);
    EXPECT_STREQ(r.url, "one");
    EXPECT_STREQ(r.user, "");   // missing: emptied
    EXPECT_STREQ(r.psw, "");    // missing: emptied
    EXPECT_STREQ(r.path, "");
    EXPECT_EQ(r.port, 10);      // decimal, leading zero included
    auto z = FtpSample();
    EXPECT_EQ(Parse(codec, reply, &z, 0), 0u);
    EXPECT_STREQ(z.psw, "admin");
    auto none = FtpSample();
    // An element without "ch" is no match for channel 0 either, and the texts are emptied only
    // after a match.
    EXPECT_EQ(Parse(codec, Reply("<ftp url='x'/>"), &none, 0), 0u);
    EXPECT_TRUE(SameBytes(none, FtpSample()));
}

_ZVK_SMTP_CFG_S SmtpSample()
{
    auto r = Filled<_ZVK_SMTP_CFG_S>(0);
    std::strcpy(r.hub, "smtp.example.org");
    std::strcpy(r.addr, "cam@example.org");
    std::strcpy(r.user, "cam");
    std::strcpy(r.psw, "s3cret & \"quoted\"");
    // Several recipients share one field. The codec passes the text on as it is and does not split
    // it at the semicolon.
    std::strcpy(r.recipient_addr, "a@example.org;b@example.org");
    std::strcpy(r.title, "Alarm <1>");
    r.enable_ssl = 1;
    r.port = 465;
    return r;
}

TEST(ParamSmtp, GoldenAndRoundTrip)
{
    CParamSmtp codec;
    auto r = Filled<_ZVK_SMTP_CFG_S>(0);
    std::strcpy(r.hub, "h");
    std::strcpy(r.addr, "a");
    std::strcpy(r.user, "u");
    std::strcpy(r.recipient_addr, "r1;r2");
    std::strcpy(r.title, "t's");
    r.port = 25;
    // Without a password the psw attribute is still there, but empty. The apostrophe in the title
    // must come out as an entity, because it would close the value.
    EXPECT_EQ(Write(codec, &r, 0),
              std::string(kUtf8) +
                  "<smtp ch='0' hub='h' addr='a' user='u' psw='' recipient_addr='r1;r2' "
                  "port='25' title='t&apos;s' enable_ssl='0' >\n</smtp>\n</root>\n");
    RoundTrip<CParamSmtp>(SmtpSample(), 0);
}

TEST(ParamSmtp, ElementWithoutChannelIgnored)
{
    CParamSmtp codec;
    auto r = SmtpSample();
    // The codec wants an explicit channel, so this element does not stand for channel 0.
    EXPECT_EQ(Parse(codec, Reply("<smtp hub='x'/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, SmtpSample()));
}

TEST(ParamServiceTests, StatusRead)
{
    CParamFtpTest ftp;
    CParamSmtpTest smtp;
    // Both start at 7, a value the replies do not contain, so a kept status is distinct from a
    // stored one.
    _ZVK_FTP_TEST_INFO_S f = {7};
    _ZVK_SMTP_TEST_INFO_S s = {7};
    EXPECT_EQ(Parse(ftp, Reply("<ftptest status='2'/>"), &f), 0u);
    EXPECT_EQ(Parse(smtp, Reply("<smtptest/>"), &s), 0u);
    EXPECT_EQ(f.status, 2u);
    EXPECT_EQ(s.status, 7u);
    std::string out = "kept";
    // These codecs only read. The writer refuses even a valid record and leaves the output alone.
    EXPECT_EQ(ftp.OnXmlSearial(&f, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(smtp.OnXmlSearial(&s, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(out, "kept");
}

// A status that is not a number is no result yet: the record keeps the
// value it had (the form's "still running"), never 0, which is success.
TEST(ParamServiceTests, StatusThatIsNoNumberIsNoResult)
{
    struct Case
    {
        const char* status;
        uint32_t read;   // 7: kept
    };
    // The whole text has to be a number, decimal or hexadecimal. "1x" has a rest behind the digit,
    // "0x" has a prefix without digits, " 0" starts with a blank and "-1" has a sign, so each of
    // them leaves the 7.
    const Case cases[] = {
        {"0", 0}, {"3", 3}, {"0x10", 16}, {"abc", 7}, {"", 7}, {"1x", 7}, {"-1", 7}, {" 0", 7}, {"0x", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CParamFtpTest ftp;
        CParamSmtpTest smtp;
        _ZVK_FTP_TEST_INFO_S f = {7};
        _ZVK_SMTP_TEST_INFO_S s = {7};
        Parse(ftp, Reply(std::string("<ftptest status='") + c.status + "'/>"), &f);
        Parse(smtp, Reply(std::string("<smtptest status='") + c.status + "'/>"), &s);
        EXPECT_EQ(f.status, c.read);
        EXPECT_EQ(s.status, c.read);
    }
}

TEST(ParamAlarmCenter, PackedLayoutGoldenAndDecimalPort)
{
    // The record is packed, so nothing separates open from port. A change in the layout would move
    // port and domain.
    static_assert(sizeof(_ZVK_ALARM_CENTER_CFG_S) == 76, "packed record");
    CParamAlarmCenter codec;
    auto r = Filled<_ZVK_ALARM_CENTER_CFG_S>(0);
    EXPECT_EQ(Parse(codec, Reply("<alarmcenter open='1' port='010' domain='centre.example'/>"),
                    &r),
              0u);
    EXPECT_EQ(r.open, 1);
    const uint16_t port = r.port;  // a packed field: read through a copy
    EXPECT_EQ(port, 10);
    EXPECT_STREQ(r.domain, "centre.example");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
    // The low byte of the port comes first on a little-endian machine, so offset 1 holds the 10.
    EXPECT_EQ(bytes[1], 10);  // port right after open
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<alarmcenter open='1' port='10' domain='centre.example' />\n</root>");
    RoundTrip<CParamAlarmCenter>(r);
}

TEST(ParamAlarmCenter, NullRecordReportsZero)
{
    CParamAlarmCenter codec;
    TARVIK::CHXml xml;
    // The element is present, so the 0 below is the answer to the null record and not to an empty
    // reply.
    ASSERT_TRUE(xml.LoadFromText(Reply("<alarmcenter open='1'/>").c_str()));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamNas, OnlyChannelZeroElementAndRoundTrip)
{
    CParamNas codec;
    auto r = Filled<_ZVK_NAS_CFG_S>(0);
    // The channel 5 is ignored: the codec looks for ch='0' whatever it is asked for, and skips
    // both the element of channel 1 and the one without a channel.
    EXPECT_EQ(Parse(codec,
                    Reply("<nas ch='1' server='one' path='/1' file_system='1'/>"
                          "<nas ch='0' server='zero' file_system='2'/><nas server='none'/>"),
                    &r, 5),
              0u);
    EXPECT_STREQ(r.server, "zero");
    EXPECT_STREQ(r.path, "");
    EXPECT_EQ(r.file_system, 2u);
    std::strcpy(r.path, "/share&co");
    // Channel 3 does not reach the document either, so what is written can be read back for any
    // channel.
    EXPECT_EQ(Write(codec, &r, 3),
              std::string(kUtf8) +
                  "<nas ch='0' server='zero' path='/share&amp;co' file_system='2' >\n"
                  "</nas>\n</root>\n");
    RoundTrip<CParamNas>(r);
}

TEST(ParamNasInfo, BothValuesStoredAlways)
{
    CParamNasInfo codec;
    _ZVK_NAS_INFO_CFG_S r = {5, 6};
    // The missing free is stored as 0 over the 6, where most numbers in the other codecs would be
    // kept. The '010' is decimal, 10.
    EXPECT_EQ(Parse(codec, Reply("<nas total='010'/>"), &r), 0u);
    EXPECT_EQ(r.total, 10u);
    EXPECT_EQ(r.free, 0u);
    r = {5, 6};
    // Even without the element both values become 0, so a caller cannot tell a missing answer from
    // a storage without space.
    EXPECT_EQ(Parse(codec, Reply(""), &r), 0u);
    EXPECT_EQ(r.total, 0u);
    EXPECT_EQ(r.free, 0u);
    std::string out = "kept";
    // The writer adds nothing to the output but reports 0, unlike the FTP and SMTP test codecs.
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamHttps, GoldenKeepsMissingAndRoundTrip)
{
    CParamHttps codec;
    auto r = Filled<_ZVK_HTTPS_CFG_S>(0);
    std::strcpy(r.crt_path, "/etc/crt");
    std::strcpy(r.key_path, "/etc/key");
    // An empty key_path keeps the old path, just as a missing one does. A path can therefore not
    // be cleared through a reply.
    EXPECT_EQ(Parse(codec, Reply("<https crt_path='/new/crt' key_path=''/>"), &r), 0u);
    EXPECT_STREQ(r.crt_path, "/new/crt");
    EXPECT_STREQ(r.key_path, "/etc/key");
    // The empty key_pwd_path is written as an empty attribute.
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<https crt_path='/new/crt' key_path='/etc/key' key_pwd_path=''>\n"
                  "</https>\n</root>\n");
    std::strcpy(r.key_pwd_path, "/etc/pwd");
    RoundTrip<CParamHttps>(r);
}

TEST(ParamHttpsFile, FirstThreeNamedEntries)
{
    CParamHttpsFile codec;
    // The record is an array of such entries, so an entry of another size would shift those after
    // the first.
    static_assert(sizeof(_ZVK_HTTPSFILE_S) == 68, "entry size");
    auto r = Filled<_ZVK_HTTPSFILE_CFG_S>(0);
    std::strcpy(r.file[1].name, "old");
    // The slot goes by the position of the element, not by the count of names: the second element
    // has no name, yet it uses up slot 1, and c.key lands in slot 2. The fourth and fifth have no
    // slot and are dropped.
    EXPECT_EQ(Parse(codec,
                    Reply("<file name='a.crt'/><file/><file name='c.key'/><file name='d'/>"
                          "<file name='e'/>"),
                    &r),
              0u);
    EXPECT_STREQ(r.file[0].name, "a.crt");
    EXPECT_EQ(r.file[0].valid, 1);
    // The nameless entry keeps the old text, and valid stays 0.
    EXPECT_STREQ(r.file[1].name, "old");
    EXPECT_EQ(r.file[1].valid, 0);
    EXPECT_STREQ(r.file[2].name, "c.key");
    EXPECT_EQ(r.file[2].valid, 1);
}

TEST(ParamService, NullRecordsRefused)
{
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("").c_str()));
    CParamDdns ddns;
    CParamFtp ftp;
    CParamSmtp smtp;
    CParamNas nas;
    CParamHttps https;
    CBaseParam* writers[] = {&ddns, &ftp, &smtp, &nas, &https};
    // A new output text for each codec, so that one that writes is caught by its own check.
    for (CBaseParam* c : writers) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
        EXPECT_EQ(out, "kept");
    }
    CParamFtpTest ft;
    CParamSmtpTest st;
    CParamNasInfo ni;
    CParamHttpsFile hf;
    // These are checked for reading only. CParamNasInfo, for one, reports 0 from its writer and
    // would fail in the loop above.
    CBaseParam* readers[] = {&ft, &st, &ni, &hf};
    for (CBaseParam* c : readers)
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
}

}  // namespace

}  // namespace service_codecs

// Streaming and platform codecs: ONVIF, ONVIF identity, RTSP, RTP, RTMP,
// mobile view, device id, Hik and Meari.
namespace stream_codecs {

using namespace NETSDK;
using namespace paramtest;

namespace {

// The texts hold an ampersand, apostrophes and angle brackets between them, so the golden document
// shows the escaping and the round trip shows that it is undone.
_ZVK_PLATFORM_ONVIF_S OnvifSample()
{
    auto r = Filled<_ZVK_PLATFORM_ONVIF_S>(0);
    r.on = 1;
    r.enabletalk = 0;
    r.synctime = 1;
    r.syncparam = 2;
    r.enablemeta = 1;
    r.authorized = 1;
    std::strcpy(r.companyname, "Vantrel & Co");
    std::strcpy(r.hostname, "cam-'01'");
    std::strcpy(r.location, "Hall <B>");
    r.wlanip = 0xC0A8000A;
    r.compatiblemode = 3;
    return r;
}

_ZVK_RTSP_CFG_S RtspSample()
{
    auto r = Filled<_ZVK_RTSP_CFG_S>(0);
    r.authorized = 1;
    r.port = 554;
    // The flags are texts, not numbers, so any string is carried; the third one has double quotes
    // to be escaped.
    std::strcpy(r.videoflag, "1");
    std::strcpy(r.audioflag, "0");
    std::strcpy(r.audiobackflag, "on\"x\"");
    r.mtu = 1400;
    r.rtspsport = 322;
    return r;
}

_ZVK_RTP_CFG_S RtpSample()
{
    auto r = Filled<_ZVK_RTP_CFG_S>(0);
    r.enable = 1;
    r.streamid = 2;
    r.rtpport = 5004;
    std::strcpy(r.url, "239.0.0.1");
    r.mtu = 1500;
    return r;
}

struct Golden
{
    const char* name;
    // A function and not a finished document, so the codec runs inside the test and not while the
    // tests are being registered.
    std::function<std::string()> write;
    std::string expected;
};

// Has no state; each test gets its document and the expected text through GetParam().
class StreamGolden : public ::testing::TestWithParam<Golden>
{
};

TEST_P(StreamGolden, ExactDocument)
{
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

// The documents are compared to the last byte, including their differences: some start with the
// GBK declaration and others with UTF-8, and rtp, hik and meari end without a line break after the
// root. The last argument names each test after its entry, so names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, StreamGolden,
    ::testing::Values(
        Golden{"onvif",
               [] {
                   CParamOnvif c;
                   auto r = OnvifSample();
                   return Write(c, &r);
               },
               std::string(kGbk) +
                   "<onvif on='1' enabletalk='0' synctime='1' syncparam='2' enablemeta='1' "
                   "authorized='1' compatiblemode='3' companyname='Vantrel &amp; Co' "
                   "hostname='cam-&apos;01&apos;' location='Hall &lt;B&gt;' "
                   "wlanip='192.168.0.10' />\n</root>\n"},
        Golden{"onvifex_one",
               [] {
                   CParamOnvifEx c;
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   std::strcpy(r.hardware_id, "HW-7");
                   // This field is set although the document must not show it. Attributes that are
                   // empty are left out as well, so just the hardware id remains.
                   std::strcpy(r.firmware, "never sent");
                   return Write(c, &r);
               },
               std::string(kGbk) + "<onvif hardware_id='HW-7' />\n</root>\n"},
        Golden{"onvifex_all",
               [] {
                   CParamOnvifEx c;
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   std::strcpy(r.manufacturer, "M");
                   std::strcpy(r.hardware_name, "N");
                   std::strcpy(r.hardware_id, "I");
                   return Write(c, &r);
               },
               std::string(kGbk) +
                   "<onvif manufacturer='M' hardware_name='N' hardware_id='I' />\n</root>\n"},
        Golden{"onvifex_empty",
               [] {
                   CParamOnvifEx c;
                   // With all fields empty the element is still written, without attributes.
                   auto r = Filled<_ZVK_ONVIFEX_CFG_S>(0);
                   return Write(c, &r);
               },
               std::string(kGbk) + "<onvif />\n</root>\n"},
        Golden{"rtsp",
               [] {
                   CParamRtsp c;
                   auto r = RtspSample();
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<rtsp port='554' rtspsport='322' authorized='1' mtu='1400' videoflag='1' "
                   "audioflag='0' audiobackflag='on&quot;x&quot;' />\n</root>\n"},
        Golden{"rtp",
               [] {
                   CParamRtp c;
                   auto r = RtpSample();
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<rtp enable='1' streamid='2' rtpport='5004' url='239.0.0.1' mtu='1500' />\n"
                   "</root>"},
        Golden{"mobile",
               [] {
                   CParamMobile c;
                   auto r = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
                   r.on = 1;
                   // sendalarm and cuid are set to prove that neither goes out; the document holds
                   // "on" alone.
                   r.sendalarm = 1;
                   std::strcpy(r.cuid, "secret-id");
                   return Write(c, &r);
               },
               std::string(kGbk) + "<mobile on='1' />\n</root>\n"},
        Golden{"hik",
               [] {
                   CParamHik c;
                   // The pair of zeros fills two bytes between the ports. It has to be given,
                   // because 7661 would otherwise land in the wrong member.
                   _ZVK_PLATFORM_HIK_S r{1, 0, 7660, {0, 0}, 7661};
                   return Write(c, &r);
               },
               std::string(kUtf8) +
                   "<hik on='1' authorized='0' port='7660' dataport='7661' />\n</root>"},
        Golden{"meari",
               [] {
                   CParamMeari c;
                   // 65535 is the highest 16-bit value; it has to go out unsigned and not as -1.
                   _ZVK_PLATFORM_MEARI_S r{0, 1, 65535};
                   return Write(c, &r);
               },
               std::string(kUtf8) + "<meari on='0' authorized='1' port='65535' />\n</root>"}),
    [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

TEST(ParamStream, RoundTrips)
{
    ExpectRoundTrip<CParamOnvif>(OnvifSample(), NoMask<_ZVK_PLATFORM_ONVIF_S>);
    ExpectRoundTrip<CParamRtsp>(RtspSample(), NoMask<_ZVK_RTSP_CFG_S>);
    ExpectRoundTrip<CParamRtp>(RtpSample(), NoMask<_ZVK_RTP_CFG_S>);
    ExpectRoundTrip<CParamHik>(_ZVK_PLATFORM_HIK_S{1, 1, 8000, {0, 0}, 8001},
                               NoMask<_ZVK_PLATFORM_HIK_S>);
    ExpectRoundTrip<CParamMeari>(_ZVK_PLATFORM_MEARI_S{1, 0, 9000}, NoMask<_ZVK_PLATFORM_MEARI_S>);

    // Each of these two records holds fields that the writer drops, so its mask clears them in the
    // expected copy.
    auto ex = Filled<_ZVK_ONVIFEX_CFG_S>(0);
    std::strcpy(ex.manufacturer, "Maker");
    std::strcpy(ex.hardware_id, "id");
    std::strcpy(ex.firmware, "fw");
    ExpectRoundTrip<CParamOnvifEx>(ex, [](_ZVK_ONVIFEX_CFG_S& r) {
        std::memset(r.firmware, 0, sizeof r.firmware);  // never written
    });

    auto mobile = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
    mobile.on = 1;
    mobile.sendalarm = 1;
    std::strcpy(mobile.cuid, "x");
    // The reader fills sendalarm when it is present, but this document comes from the writer,
    // which omits it.
    ExpectRoundTrip<CParamMobile>(mobile, [](_ZVK_PLATFORM_MOBILE_S& r) {
        r.sendalarm = 0;
        std::memset(r.cuid, 0, sizeof r.cuid);
    });
}

TEST(ParamStream, NullRecords)
{
    TARVIK::CHXml xml;
    // The document holds an rtmp element, so the RTMP codec's 0 is its answer to the null record
    // and not to a missing element.
    ASSERT_TRUE(xml.LoadFromText("<root><rtmp on='1'/></root>", true));
    std::string out = "kept";
    CParamOnvif a;
    CParamRtsp b;
    CParamHik c;
    CParamMobileCUID d;
    EXPECT_EQ(a.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(b.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(c.OnXmlSearial(nullptr, out, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(d.OnXmlParse(xml, nullptr, 0, 0, 0), ZVK_ERR_GENERAL);
    // The RTMP codec reports 0 and does nothing.
    CParamRTMP rtmp;
    EXPECT_EQ(rtmp.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(rtmp.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
    // The device id codec writes nothing.
    _ZVK_MOBILE_CUID_CFG_S cuid{};
    EXPECT_EQ(d.OnXmlSearial(&cuid, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

// Two rules meet here. Without the element nothing changes; with it, missing texts are emptied,
// while missing or empty numbers and addresses keep their value.
TEST(ParamOnvif, TextsAreEmptiedOnlyWhenTheElementIsThere)
{
    CParamOnvif codec;
    auto rec = OnvifSample();
    const auto before = rec;
    EXPECT_EQ(Parse(codec, Reply("<rtsp/>"), &rec), 0u);
    EXPECT_TRUE(SameBytes(rec, before));
    EXPECT_EQ(Parse(codec, Reply("<onvif on='0' wlanip=''/>"), &rec), 0u);
    EXPECT_EQ(rec.on, 0);
    EXPECT_EQ(rec.synctime, 1);
    EXPECT_STREQ(rec.companyname, "");
    EXPECT_STREQ(rec.location, "");
    EXPECT_EQ(rec.wlanip, 0xC0A8000Au);
}

TEST(ParamRtsp, LongFlagKeeps31AndMissingTextsStay)
{
    CParamRtsp codec;
    auto rec = RtspSample();
    // Each attribute shows a different outcome. 40 characters are cut to 31, an empty flag keeps
    // the old text, 0x22B is read as 555, and an mtu that is no number replaces the old value with
    // 0. The audiobackflag is absent.
    EXPECT_EQ(Parse(codec, Reply("<rtsp videoflag='" + std::string(40, 'v') +
                                 "' audioflag='' port='0x22B' mtu='bad'/>"),
                    &rec),
              0u);
    EXPECT_EQ(std::string(rec.videoflag), std::string(31, 'v'));
    EXPECT_STREQ(rec.audioflag, "0");
    EXPECT_EQ(rec.port, 555);
    EXPECT_EQ(rec.mtu, 0);
}

TEST(ParamMobileCuid, CopiedWhetherOrNotPresent)
{
    CParamMobileCUID codec;
    // Filled with letters and no terminator, so the codec has to end the text itself for the
    // comparison to hold.
    auto rec = Filled<_ZVK_MOBILE_CUID_CFG_S>('q');
    EXPECT_EQ(Parse(codec, Reply("<cuid>ABC-123</cuid>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "ABC-123");
    // 300 characters are cut to 255, which leaves a byte for the terminator.
    EXPECT_EQ(Parse(codec, Reply("<cuid>" + std::string(300, 'c') + "</cuid>"), &rec), 0u);
    EXPECT_EQ(std::strlen(rec.cuid), 255u);
    // Without the element the old id is erased. A caller that wants to keep it has to save it
    // first.
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "");
}

TEST(ParamMobile, MissingElementLeavesTheRecord)
{
    CParamMobile codec;
    auto rec = Filled<_ZVK_PLATFORM_MOBILE_S>(0);
    std::strcpy(rec.cuid, "keep");
    EXPECT_EQ(Parse(codec, Reply("<other/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "keep");
    // Once the element is there, the missing cuid empties the field, though the writer never sends
    // this attribute.
    EXPECT_EQ(Parse(codec, Reply("<mobile on='1' sendalarm='1'/>"), &rec), 0u);
    EXPECT_STREQ(rec.cuid, "");
    EXPECT_EQ(rec.sendalarm, 1);
}

// --- RTMP --------------------------------------------------------------------------------

class ParamRtmp : public ::testing::Test
{
protected:
    // The record holds 32 channels of 6 addresses with 256 bytes each, about 48 KB, so it lives on
    // the heap. It is cleared here because new leaves it uninitialised.
    ParamRtmp() : rec(new _ZVK_PLATFORM_RTMP_S) { std::memset(rec.get(), 0, sizeof *rec); }
    std::unique_ptr<_ZVK_PLATFORM_RTMP_S> rec;
    CParamRTMP codec;
};

TEST_F(ParamRtmp, ReadsAnEntryAndWritesItBack)
{
    // The parts of the entry are joined into one address, stored under its channel and stream
    // type.
    EXPECT_EQ(Parse(codec,
                    Reply("<rtmp on='1'><url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' "
                          "appname='live' streamid='cam1'/></rtmp>"),
                    rec.get()),
              0u);
    EXPECT_EQ(rec->on, 1);
    EXPECT_STREQ(rec->url[0][1].url, "rtmp://10.0.0.5:1935/live/cam1");
    // Has no port, so the writer has to fill in 1935, as the second entry of the document shows.
    std::strcpy(rec->url[0][2].url, "rtmp://10.0.0.5/live/cam2");
    std::strcpy(rec->url[0][3].url, "rtmp://h:1/a/b");   // stream type 3: never written
    std::strcpy(rec->url[1][1].url, "rtmp://h:1/a/b");   // channel 1: never written
    // Two entries go out, stream types 1 and 2 of channel 0. They follow each other without a line
    // break.
    EXPECT_EQ(Write(codec, rec.get()),
              std::string(kGbk) +
                  "<rtmp on='1'>\n"
                  "<url ch='0' streamtype='1' serverip='10.0.0.5' port='1935' appname='live' "
                  "streamid='cam1' />"
                  "<url ch='0' streamtype='2' serverip='10.0.0.5' port='1935' appname='live' "
                  "streamid='cam2' /></rtmp>\n</root>");
}

// One address and the attributes expected behind streamtype in its entry.
struct SplitCase
{
    const char* url;
    const char* element;
};

class ParamRtmpSplit : public ParamRtmp, public ::testing::WithParamInterface<SplitCase>
{
};

// element null: the address cannot be taken apart, and its element is left
// out (the camera keeps the address it has).
TEST_P(ParamRtmpSplit, TakesTheAddressApart)
{
    // Stream type 2 stays empty. Its entry must appear in each case, so an address that is left
    // out does not suppress its neighbour.
    std::strcpy(rec->url[0][1].url, GetParam().url);
    const std::string doc = Write(codec, rec.get());
    if (GetParam().element) {
        EXPECT_NE(doc.find(std::string("<url ch='0' streamtype='1' ") + GetParam().element),
                  std::string::npos)
            << doc;
    } else {
        EXPECT_EQ(doc.find("streamtype='1'"), std::string::npos) << doc;
    }
    // Stream type 2, empty, goes out empty.
    EXPECT_NE(doc.find("<url ch='0' streamtype='2' serverip='' port='0' appname='' streamid='' />"),
              std::string::npos)
        << doc;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ParamRtmpSplit,
    ::testing::Values(
        SplitCase{"", "serverip='' port='0' appname='' streamid=''"},
        SplitCase{"rtmp://", "serverip='' port='0' appname='' streamid=''"},
        // An application name may hold "/": the host ends at the first "/",
        // the stream id starts after the last.
        SplitCase{"rtmp://a/b/c/d", "serverip='a' port='1935' appname='b/c' streamid='d'"},
        SplitCase{"rtmp://10.0.0.5:1935/live/sub/cam1",
                  "serverip='10.0.0.5' port='1935' appname='live/sub' streamid='cam1'"},
        SplitCase{"rtmp://h:1//s", "serverip='h' port='1' appname='' streamid='s'"},
        // No application and stream id to tell apart: left out.
        SplitCase{"rtmp://a/b", nullptr},
        SplitCase{"rtmp://a", nullptr},
        SplitCase{"rtmps://10.0.0.5/live/cam1", nullptr},   // no host part
        SplitCase{"xxxxxxxh:99/app/s", "serverip='h' port='99' appname='app' streamid='s'"},
        SplitCase{"rtmp://h:1:2/a/s", "serverip='h:1:2' port='1935' appname='a' streamid='s'"},
        SplitCase{"rtmp://h:port/a/s", "serverip='h' port='0' appname='a' streamid='s'"},
        SplitCase{"rtmp://h/a'x/s&", "serverip='h' port='1935' appname='a&apos;x' "
                                     "streamid='s&amp;'"}));

// An address that fills its field was cut when it was read (the camera's
// parts were longer): it is left out, so the camera keeps its own, and
// never sent cut. One a byte shorter goes out.
TEST_F(ParamRtmp, CutAddressIsLeftOut)
{
    // The joined address would have 7 + 200 + 5 + 6 + 100 = 318 characters, so reading cuts it to
    // 255.
    std::string body = "<rtmp on='1'><url ch='0' streamtype='1' serverip='" +
                       std::string(200, 'h') + "' port='1935' appname='live' streamid='" +
                       std::string(100, 's') + "'/></rtmp>";
    EXPECT_EQ(Parse(codec, Reply(body), rec.get()), 0u);
    EXPECT_EQ(std::strlen(rec->url[0][1].url), 255u);
    std::string doc = Write(codec, rec.get());
    EXPECT_EQ(doc.find("streamtype='1'"), std::string::npos) << doc;

    // This prefix has 15 characters. Filled up to 254 the address is one short of the limit, and
    // its stream id has 254 - 15 = 239 characters.
    std::string fits = "rtmp://h:1/app/";
    fits += std::string(254 - fits.size(), 's');
    // The copy below brings no terminator, so the field has to be zeroed first; otherwise the last
    // byte of the longer address would remain.
    std::memset(rec->url[0][1].url, 0, sizeof rec->url[0][1].url);
    std::memcpy(rec->url[0][1].url, fits.data(), fits.size());
    doc = Write(codec, rec.get());
    EXPECT_NE(doc.find("<url ch='0' streamtype='1' serverip='h' port='1' appname='app' streamid='" +
                       std::string(254 - 15, 's') + "' />"),
              std::string::npos)
        << doc;
}

TEST_F(ParamRtmp, ShortAddressThrowsAndWritesNothing)
{
    // Five characters are fewer than the seven that the writer skips, and unlike an empty address
    // this one is not handled apart.
    std::strcpy(rec->url[0][2].url, "rtmp:");
    std::string out = "kept";
    // The exception reaches the caller, who has to expect it. The output is still unchanged then,
    // so no half document is left behind.
    EXPECT_THROW(codec.OnXmlSearial(rec.get(), out, 0, 0), std::out_of_range);
    EXPECT_EQ(out, "kept");
}

TEST_F(ParamRtmp, SkipsBadEntriesAndCutsLongAddresses)
{
    std::string body = "<rtmp>";
    // Stream type 6 and channel 32 are the first values past their ranges. A channel that is
    // negative, missing or empty is skipped too, and the empty one is not taken as 0.
    body += "<url ch='0' streamtype='6' serverip='a'/>";
    body += "<url ch='32' streamtype='0' serverip='a'/>";
    body += "<url ch='-1' streamtype='0' serverip='a'/>";
    body += "<url streamtype='0' serverip='a'/>";
    body += "<url ch='' streamtype='0' serverip='a'/>";
    // The last valid slot, with an address too long for it.
    body += "<url ch='31' streamtype='5' serverip='" + std::string(300, 's') + "'/>";
    body += "<url ch='0x2' streamtype='0'/>";
    body += "</rtmp>";
    EXPECT_EQ(Parse(codec, Reply(body), rec.get()), 0u);
    for (int ch = 0; ch < 32; ++ch)
        for (int t = 0; t < 6; ++t) {
            // These two slots are the only ones the reply may fill.
            if ((ch == 31 && t == 5) || (ch == 2 && t == 0))
                continue;
            EXPECT_STREQ(rec->url[ch][t].url, "") << ch << " " << t;
        }
    EXPECT_EQ(std::strlen(rec->url[31][5].url), 255u);
    // '0x2' is read as channel 2. The parts are joined even when all are missing, and the port
    // becomes 0 here; the default 1935 is used only when an address is written.
    EXPECT_STREQ(rec->url[2][0].url, "rtmp://:0//");
    EXPECT_EQ(rec->on, 0);
}

}  // namespace

}  // namespace stream_codecs
