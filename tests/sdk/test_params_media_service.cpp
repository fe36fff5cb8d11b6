// Service codecs: DDNS, FTP, e-mail, test results, alarm centre, network
// storage, HTTPS.
#include "test_params_util.h"

#include "sdk/params/paramservice.h"

#include <cstring>

using namespace NETSDK;
using namespace paramtest;

namespace {

// The write must report 0 before its text is parsed. The id stays 0, since these codecs are told
// apart by channel at most.
template <class Codec, class R>
void RoundTrip(const R& record, unsigned long channel = 0)
{
    Codec codec;
    uint32_t result = 1;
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
    // The apostrophes would end the attribute, which is written in single quotes, unless the codec
    // escapes them.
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
    // The password is not written in the clear: its five characters become ten hex digits, two for
    // each. The ampersand in the name is written as an entity.
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<ddns on='1' type='3' account='acc' port='8080' name='n&amp;m' "
                  "pwd='382fb0e2ce' times='60' />\n</root>\n");
    RoundTrip<CParamDdns>(DdnsSample());
    auto full = DdnsSample();
    // The longest password that fits: every byte but the last, which stays zero from the sample
    // and ends the string.
    std::memset(full.pwd, 'p', sizeof full.pwd - 1);
    RoundTrip<CParamDdns>(full);
}

// For this codec an absent attribute and an empty one both keep the stored value. A reply
// therefore cannot clear the account or the password.
TEST(ParamDdns, MissingPasswordKeptAndEmptyWritten)
{
    CParamDdns codec;
    auto r = DdnsSample();
    EXPECT_EQ(Parse(codec, Reply("<ddns on='0' account=''/>"), &r), 0u);
    EXPECT_STREQ(r.pwd, "a password longer than fifteen");
    EXPECT_STREQ(r.account, "me@example.org");
    EXPECT_EQ(r.on, 0);
    // An empty password is still written, as an empty attribute, and not left out.
    r.pwd[0] = 0;
    EXPECT_NE(Write(codec, &r).find(" pwd='' "), std::string::npos);
}

TEST(ParamDdns, OverlongCipherTextCannotOverflow)
{
    CParamDdns codec;
    struct
    {
        _ZVK_DDNS_CFG_S r;
        unsigned char after[32];
    } g;
    std::memset(&g, 0, sizeof g);
    // At two digits per byte, 2000 digits stand for 1000 bytes. What gets stored must still end
    // inside pwd, and the zeroed bytes behind the record must stay zero.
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
    // The angle brackets have to be escaped in the attribute and restored on reading. The golden
    // test puts a plain path in their place.
    std::strcpy(r.path, "/cam/<1>");
    r.port = 21;
    return r;
}

TEST(ParamFtp, GoldenAndRoundTrip)
{
    CParamFtp codec;
    auto r = FtpSample();
    std::strcpy(r.path, "/up");
    EXPECT_EQ(Write(codec, &r, 1),
              std::string(kUtf8) +
                  "<ftp ch='1' url='ftp.example.org' user='uploader' psw='6879eebf95ba931f' "
                  "port='21' path='/up' >\n</ftp>\n</root>\n");
    RoundTrip<CParamFtp>(FtpSample(), 0);
    RoundTrip<CParamFtp>(FtpSample(), 2);
}

// Once an element matches, texts that it lacks are emptied, unlike in ddns, where they are kept.
// The element without ch matches neither of the two channels.
TEST(ParamFtp, SelectsChannelAndClearsMissingTexts)
{
    CParamFtp codec;
    const std::string reply =
        Reply("<ftp ch='0' url='zero' user='u0' psw='382fb0e2ce' port='1'/>"
              "<ftp ch='1' url='one' port='010'/><ftp url='none' port='9'/>");
    auto r = FtpSample();
    EXPECT_EQ(Parse(codec, reply, &r, 1), 0u);
    EXPECT_STREQ(r.url, "one");
    EXPECT_STREQ(r.user, "");   // missing: emptied
    EXPECT_STREQ(r.psw, "");    // missing: emptied
    EXPECT_STREQ(r.path, "");
    EXPECT_EQ(r.port, 8);       // base 0: octal
    auto z = FtpSample();
    EXPECT_EQ(Parse(codec, reply, &z, 0), 0u);
    // The digits are the same as in the ddns golden text and give the same password, so both
    // codecs share one coding.
    EXPECT_STREQ(z.psw, "admin");
    // The clearing depends on a match. An element without ch is skipped even for channel 0, and
    // the record keeps its texts.
    auto none = FtpSample();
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
    // Several recipients travel as one string, separated by semicolons; the codec returns it
    // unchanged.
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
    // The apostrophe in the title becomes an entity because the attributes are in single quotes.
    // The password was not set and is written empty.
    EXPECT_EQ(Write(codec, &r, 0),
              std::string(kUtf8) +
                  "<smtp ch='0' hub='h' addr='a' user='u' psw='' recipient_addr='r1;r2' "
                  "port='25' title='t&apos;s' enable_ssl='0' >\n</smtp>\n</root>\n");
    RoundTrip<CParamSmtp>(SmtpSample(), 0);
}

// The default channel is 0, and the missing ch is still not taken for it.
TEST(ParamSmtp, ElementWithoutChannelIgnored)
{
    CParamSmtp codec;
    auto r = SmtpSample();
    EXPECT_EQ(Parse(codec, Reply("<smtp hub='x'/>"), &r), 0u);
    EXPECT_TRUE(SameBytes(r, SmtpSample()));
}

TEST(ParamServiceTests, StatusRead)
{
    CParamFtpTest ftp;
    CParamSmtpTest smtp;
    // Both start at 7, so the checks can tell a value that was read from one that was kept: ftp
    // gets 2, and smtp has no status attribute and stays at 7.
    _ZVK_FTP_TEST_INFO_S f = {7};
    _ZVK_SMTP_TEST_INFO_S s = {7};
    EXPECT_EQ(Parse(ftp, Reply("<ftptest status='2'/>"), &f), 0u);
    EXPECT_EQ(Parse(smtp, Reply("<smtptest/>"), &s), 0u);
    EXPECT_EQ(f.status, 2u);
    EXPECT_EQ(s.status, 7u);
    std::string out = "kept";
    // These two codecs only read. Writing is refused with an error even for a valid record, and
    // the text is left alone.
    EXPECT_EQ(ftp.OnXmlSearial(&f, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(smtp.OnXmlSearial(&s, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(out, "kept");
}

// The record has no padding, so its size and the place of port are fixed by the test. The port is
// read as decimal: '010' gives 10 here, while the ftp codec reads 8 from the same text.
TEST(ParamAlarmCenter, PackedLayoutGoldenAndDecimalPort)
{
    static_assert(sizeof(_ZVK_ALARM_CENTER_CFG_S) == 76, "packed record");
    CParamAlarmCenter codec;
    auto r = Filled<_ZVK_ALARM_CENTER_CFG_S>(0);
    EXPECT_EQ(Parse(codec, Reply("<alarmcenter open='1' port='010' domain='centre.example'/>"),
                    &r),
              0u);
    EXPECT_EQ(r.open, 1);
    // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a packed field.
    const uint16_t port = r.port;  // a packed field: read through a copy
    EXPECT_EQ(port, 10);
    EXPECT_STREQ(r.domain, "centre.example");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
    // The low byte comes first in memory, so the 10 is found at offset 1; this holds on a
    // little-endian machine.
    EXPECT_EQ(bytes[1], 10);  // port right after open
    // This document ends without a line break after the root element, unlike the others in these
    // tests.
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<alarmcenter open='1' port='10' domain='centre.example' />\n</root>");
    RoundTrip<CParamAlarmCenter>(r);
}

// The alarm centre codec answers 0 for a null record, whereas ddns, ftp, smtp, nas and https
// return an error code.
TEST(ParamAlarmCenter, NullRecordReportsZero)
{
    CParamAlarmCenter codec;
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(Reply("<alarmcenter open='1'/>").c_str()));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0u);
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

// The channel argument has no effect here. Parsing with 5 still takes the element with ch='0', and
// writing with 3 still puts out ch='0'.
TEST(ParamNas, OnlyChannelZeroElementAndRoundTrip)
{
    CParamNas codec;
    auto r = Filled<_ZVK_NAS_CFG_S>(0);
    EXPECT_EQ(Parse(codec,
                    Reply("<nas ch='1' server='one' path='/1' file_system='1'/>"
                          "<nas ch='0' server='zero' file_system='2'/><nas server='none'/>"),
                    &r, 5),
              0u);
    EXPECT_STREQ(r.server, "zero");
    // The path of the first element must not leak into the record, since that element belongs to
    // channel 1.
    EXPECT_STREQ(r.path, "");
    EXPECT_EQ(r.file_system, 2u);
    std::strcpy(r.path, "/share&co");
    EXPECT_EQ(Write(codec, &r, 3),
              std::string(kUtf8) +
                  "<nas ch='0' server='zero' path='/share&amp;co' file_system='2' >\n"
                  "</nas>\n</root>\n");
    RoundTrip<CParamNas>(r);
}

// Both numbers are stored by each parse, as 0 when the attribute or the whole element is absent,
// so old values do not survive. '010' is read as decimal 10.
TEST(ParamNasInfo, BothValuesStoredAlways)
{
    CParamNasInfo codec;
    _ZVK_NAS_INFO_CFG_S r = {5, 6};
    EXPECT_EQ(Parse(codec, Reply("<nas total='010'/>"), &r), 0u);
    EXPECT_EQ(r.total, 10u);
    EXPECT_EQ(r.free, 0u);
    r = {5, 6};
    EXPECT_EQ(Parse(codec, Reply(""), &r), 0u);
    EXPECT_EQ(r.total, 0u);
    EXPECT_EQ(r.free, 0u);
    std::string out = "kept";
    // Writing reports 0 although it adds nothing to the text, unlike the two test result codecs,
    // which refuse.
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

// As in ddns, an empty attribute keeps the stored path: only crt_path changes. When writing, the
// empty key_pwd_path is still included.
TEST(ParamHttps, GoldenKeepsMissingAndRoundTrip)
{
    CParamHttps codec;
    auto r = Filled<_ZVK_HTTPS_CFG_S>(0);
    std::strcpy(r.crt_path, "/etc/crt");
    std::strcpy(r.key_path, "/etc/key");
    EXPECT_EQ(Parse(codec, Reply("<https crt_path='/new/crt' key_path=''/>"), &r), 0u);
    EXPECT_STREQ(r.crt_path, "/new/crt");
    EXPECT_STREQ(r.key_path, "/etc/key");
    EXPECT_EQ(Write(codec, &r),
              std::string(kUtf8) +
                  "<https crt_path='/new/crt' key_path='/etc/key' key_pwd_path=''>\n"
                  "</https>\n</root>\n");
    std::strcpy(r.key_pwd_path, "/etc/pwd");
    RoundTrip<CParamHttps>(r);
}

// Each file element uses up a slot, even one without a name. The second leaves slot 1 with its old
// name and valid 0, and c.key goes to slot 2, not slot 1. The fourth and fifth elements find no
// slot and are dropped.
TEST(ParamHttpsFile, FirstThreeNamedEntries)
{
    CParamHttpsFile codec;
    static_assert(sizeof(_ZVK_HTTPSFILE_S) == 68, "entry size");
    auto r = Filled<_ZVK_HTTPSFILE_CFG_S>(0);
    std::strcpy(r.file[1].name, "old");
    EXPECT_EQ(Parse(codec,
                    Reply("<file name='a.crt'/><file/><file name='c.key'/><file name='d'/>"
                          "<file name='e'/>"),
                    &r),
              0u);
    EXPECT_STREQ(r.file[0].name, "a.crt");
    EXPECT_EQ(r.file[0].valid, 1);
    EXPECT_STREQ(r.file[1].name, "old");
    EXPECT_EQ(r.file[1].valid, 0);
    EXPECT_STREQ(r.file[2].name, "c.key");
    EXPECT_EQ(r.file[2].valid, 1);
}

// The reply holds none of the elements these codecs look for, so the error comes from the null
// record alone. The first group is checked in both directions, the second only for reading.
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
    for (CBaseParam* c : writers) {
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
        std::string out = "kept";
        EXPECT_EQ(c->OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
        EXPECT_EQ(out, "kept");
    }
    CParamFtpTest ft;
    CParamSmtpTest st;
    CParamNasInfo ni;
    CParamHttpsFile hf;
    CBaseParam* readers[] = {&ft, &st, &ni, &hf};
    for (CBaseParam* c : readers)
        EXPECT_EQ(c->OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
}

}  // namespace
