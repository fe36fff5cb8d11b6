// Stream addresses: building (encoding, host and port rules), the record's
// parsing and rebuilding, and addresses as they go to logs.
#include "video/rtspurlconfig.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(StreamUrl, BuildsTheStandardForm)
{
    EXPECT_EQ(BuildStreamUrl("admin", "907580", "198.18.0.5", 554, 1, 2),
              QString("rtsp://admin:907580@198.18.0.5:554/media/live/1/2"));
    EXPECT_EQ(BuildStreamUrl("", "", "198.18.0.5", 8554, 2, 1), QString("rtsp://198.18.0.5:8554/media/live/2/1"));
}

TEST(StreamUrl, RefusesHostsAndPortsOutsideTheRules)
{
    struct Case
    {
        const char* host;
        int port;
        bool valid;
    };
    const Case cases[] = {
        {"198.18.0.5", 554, true},   {"0.0.0.0", 1, true},          {"255.255.255.255", 65535, true},
        {"198.18.0.5", 0, false},    {"198.18.0.5", 65536, false},  {"198.18.0.5", -554, false},
        {"", 554, false},            {"camera.local", 554, false},  {"198.018.0.5", 554, false},
        {"198.18.0.256", 554, false}, {"198.18.0", 554, false},     {"198.18.0.5 ", 554, false},
        {"198.18.0.5/x", 554, false}, {"evil@198.18.0.5", 554, false}, {"1.2.3.4:80", 554, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!BuildStreamUrl("u", "p", c.host, c.port, 1, 1).isEmpty(), c.valid) << c.host << " " << c.port;
    // A host with a NUL inside is not the address before it.
    EXPECT_TRUE(BuildStreamUrl("u", "p", QString("1.2.3.4") + QChar(0) + "x", 554, 1, 1).isEmpty());
}

// Every special character of a user name or password is encoded: the
// address names the given host, and a URL parser gets the texts back.
TEST(StreamUrl, CredentialsAreEncodedAndSurvive)
{
    const char* const texts[] = {"Ab1@x#y", "p:w/d", "a%41b", "!$&'()*+,;=", "[]?", "\xC3\xBC \xC3\xA9", ":@#/", "@"};
    for (const char* text : texts) {
        const QString secret = QString::fromUtf8(text);
        const QString url = BuildStreamUrl(secret, secret, "198.18.0.5", 554, 1, 2);
        const QUrl parsed(url, QUrl::StrictMode);
        ASSERT_TRUE(parsed.isValid()) << url.toStdString();
        EXPECT_EQ(parsed.host(), QString("198.18.0.5")) << text;
        EXPECT_EQ(parsed.port(), 554);
        EXPECT_EQ(parsed.path(), QString("/media/live/1/2"));
        EXPECT_EQ(parsed.userName(QUrl::FullyDecoded), secret) << text;
        EXPECT_EQ(parsed.password(QUrl::FullyDecoded), secret) << text;
        const QString userInfo = url.mid(7, url.lastIndexOf('@') - 7);
        EXPECT_EQ(userInfo.count(':'), 1) << url.toStdString();
        EXPECT_EQ(url.count('@'), 1) << url.toStdString();
        EXPECT_FALSE(url.contains('#')) << url.toStdString();
    }
}

TEST(StreamUrl, CameraAddressesCarryTheLogin)
{
    theApp.SetAuth("oper ator", "pa:ss@word");
    EXPECT_EQ(CameraStreamUrl("198.18.0.7", 554, 1, 1),
              QString("rtsp://oper%20ator:pa%3Ass%40word@198.18.0.7:554/media/live/1/1"));
    EXPECT_TRUE(CameraStreamUrl("198.18.0.7", 0, 1, 1).isEmpty());
}

TEST(StreamUrl, LoggedWithoutUserInformation)
{
    const QString url = BuildStreamUrl("admin", "s3cr:et@x", "198.18.0.5", 554, 1, 2);
    const QString logged = StreamUrlForLog(url);
    EXPECT_EQ(logged, QString("rtsp://198.18.0.5:554/media/live/1/2"));
    EXPECT_FALSE(logged.contains("s3cr"));
    EXPECT_FALSE(logged.contains("admin"));
}

// ---- RtspUrlConfig --------------------------------------------------------

struct Parsed
{
    const char* user;
    const char* password;
    const char* host;
    int port;
    int channel;
    int stream;
};

void ExpectParts(const RtspUrlConfig& r, const Parsed& p, const char* what)
{
    EXPECT_EQ(r.getUserName(), QString::fromUtf8(p.user)) << what;
    EXPECT_EQ(r.getPassword(), QString::fromUtf8(p.password)) << what;
    EXPECT_EQ(r.getHost(), QString::fromUtf8(p.host)) << what;
    EXPECT_EQ(r.getPort(), p.port) << what;
    EXPECT_EQ(r.getChannel(), p.channel) << what;
    EXPECT_EQ(r.getStream(), p.stream) << what;
}

TEST(RtspUrlConfig, Defaults)
{
    const QString saved = AppConfig::Builtins.factoryPassword;
    AppConfig::Builtins.factoryPassword = "from-settings";
    RtspUrlConfig record;
    AppConfig::Builtins.factoryPassword = saved;
    ExpectParts(record, {"admin", "from-settings", "", 554, 1, 2}, "default");
    EXPECT_TRUE(record.getUrl().isEmpty());

    RtspUrlConfig fromAddress(QString("rtsp://198.18.0.5/x"));
    ExpectParts(fromAddress, {"", "", "", 554, 1, 2}, "from an address without parts");
}

// initUrl on a default record (user "admin", password "pw", host empty, 554,
// channel 1, stream 2).
TEST(RtspUrlConfig, ParsesAddresses)
{
    struct Case
    {
        const char* url;
        Parsed expected;
    };
    const Case cases[] = {
        {"rtsp://u:p@198.18.0.5:8554/media/live/2/1", {"u", "p", "198.18.0.5", 8554, 2, 1}},
        // The last ':' of the user information splits it; the last '@' ends it.
        {"rtsp://us:er:pw@198.18.0.5:554/media/live/1/1", {"us:er", "pw", "198.18.0.5", 554, 1, 1}},
        {"rtsp://u:p@w@198.18.0.5:554/media/live/1/1", {"u", "p@w", "198.18.0.5", 554, 1, 1}},
        // Encoded user information is decoded.
        {"rtsp://a%3Ab:Ab1%40x%23y%2F%3A@198.18.0.5:554/media/live/1/3", {"a:b", "Ab1@x#y/:", "198.18.0.5", 554, 1, 3}},
        // No ':' in the user information: both empty.
        {"rtsp://justuser@198.18.0.5:554/media/live/1/1", {"", "", "198.18.0.5", 554, 1, 1}},
        // No '@': the login stays.
        {"rtsp://198.18.0.5:554/media/live/4/3", {"admin", "pw", "198.18.0.5", 554, 4, 3}},
        // No port: host and port stay, channel and stream are still read.
        {"rtsp://u:p@198.18.0.5/media/live/3/1", {"u", "p", "", 554, 3, 1}},
        // Too short a path: channel and stream stay.
        {"rtsp://u:p@198.18.0.5:554/media/live", {"u", "p", "198.18.0.5", 554, 1, 2}},
        {"rtsp://u:p@198.18.0.5:554/media/live/5", {"u", "p", "198.18.0.5", 554, 5, 2}},
        // Not numbers: 0.
        {"rtsp://u:p@198.18.0.5:abc/media/live/x/y", {"u", "p", "198.18.0.5", 0, 0, 0}},
        {"rtsp://u:p@198.18.0.5:554", {"u", "p", "198.18.0.5", 554, 1, 2}},
        {"", {"admin", "pw", "", 554, 1, 2}},
        {"rtsp:/", {"admin", "pw", "", 554, 1, 2}},
    };
    for (const Case& c : cases) {
        RtspUrlConfig record;
        record.initUrl("rtsp://admin:pw@:554/a/b/1/2");  // known start, host empty
        record.initUrl(QString::fromUtf8(c.url));
        ExpectParts(record, c.expected, c.url);
        EXPECT_EQ(record.getUrl(), QString::fromUtf8(c.url)) << "kept as given until rebuilt";
    }
}

TEST(RtspUrlConfig, RebuildsOnChannelAndStream)
{
    RtspUrlConfig record(QString("rtsp://u:p@198.18.0.5:554/media/live/1/1?tcp&x=1"));
    EXPECT_EQ(record.getUrl(), QString("rtsp://u:p@198.18.0.5:554/media/live/1/1?tcp&x=1"));
    record.setStream(2);
    EXPECT_EQ(record.getUrl(), QString("rtsp://u:p@198.18.0.5:554/media/live/1/2"));
    record.setChannel(3);
    EXPECT_EQ(record.getUrl(), QString("rtsp://u:p@198.18.0.5:554/media/live/3/2"));
}

// A password with the separators survives a stream switch byte for byte.
TEST(RtspUrlConfig, SpecialPasswordsSurviveAStreamSwitch)
{
    const char* const passwords[] = {"Ab1@x#y", "p:w/d", "::", "@@", "#", "/", "%", "%41", "a b", "\xE5\xAF\x86\xE7\xA0\x81"};
    for (const char* text : passwords) {
        const QString password = QString::fromUtf8(text);
        const QString url = BuildStreamUrl("admin", password, "198.18.0.9", 554, 1, 1);
        RtspUrlConfig record(url);
        EXPECT_EQ(record.getPassword(), password) << text;
        EXPECT_EQ(record.getHost(), QString("198.18.0.9")) << text;
        record.setStream(2);
        EXPECT_EQ(record.getUrl(), BuildStreamUrl("admin", password, "198.18.0.9", 554, 1, 2)) << text;
        const QUrl parsed(record.getUrl());
        EXPECT_EQ(parsed.password(QUrl::FullyDecoded), password) << text;
        EXPECT_EQ(parsed.host(), QString("198.18.0.9")) << text;
    }
}

TEST(RtspUrlConfig, InvalidPartsRebuildNoAddress)
{
    RtspUrlConfig noHost;
    noHost.setStream(1);
    EXPECT_TRUE(noHost.getUrl().isEmpty());

    RtspUrlConfig named(QString("rtsp://u:p@camera.example:554/media/live/1/1"));
    named.setStream(2);
    EXPECT_TRUE(named.getUrl().isEmpty());

    RtspUrlConfig badPort(QString("rtsp://u:p@198.18.0.5:99999/media/live/1/1"));
    badPort.setStream(2);
    EXPECT_TRUE(badPort.getUrl().isEmpty());
}

}  // namespace
