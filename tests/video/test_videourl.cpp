// The URL list file: which lines set which entries, what a write gives, the
// round trip, files that cannot be read or written, and the samples.
#include "video/videourl.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString WriteText(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("urls.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text);
    return path;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ReadCase {
    const char* what;
    QByteArray text;
    QStringList before;
    QStringList after;
};

TEST(VideoUrl, ReadSetsOnlyTheEntriesOfWellFormedLines)
{
    const QStringList four{"", "", "", ""};
    const QStringList kept{"a", "b", "c"};
    const ReadCase cases[] = {
        {"entries by index", "0,rtsp://198.18.1.1/x\n2,/dev/video0\n", four,
         {"rtsp://198.18.1.1/x", "", "/dev/video0", ""}},
        {"comments and blank lines", "# list\n\n   # indented comment\n1,u1\n\n\n", four, {"", "u1", "", ""}},
        {"a comment with a comma is no entry", "#1,u1\n", four, four},
        {"blanks at both ends go, blanks after the comma stay", "  1, spaced  \t\n", four, {"", " spaced", "", ""}},
        {"carriage returns of CRLF lines", "0,a\r\n1,b\r\n", four, {"a", "b", "", ""}},
        {"a carriage return inside a line goes too", "0,a\rb\n", four, {"ab", "", "", ""}},
        {"an address with a comma (three parts) is skipped", "1,rtsp://h/a,b\n", four, four},
        {"a line without comma is skipped", "1 rtsp://h/a\n", four, four},
        {"an empty address part empties the entry", "1,\n", kept, {"a", "", "c"}},
        {"an empty index part reads as 0", ",zero\n", kept, {"zero", "b", "c"}},
        {"letters before the comma set entry 0", "abc,letters\n", kept, {"letters", "b", "c"}},
        {"an index of the list's length changes nothing", "3,x\n", kept, kept},
        {"a larger index changes nothing", "99,x\n", kept, kept},
        {"a negative index changes nothing", "-1,x\n", kept, kept},
        {"a later line for the same index wins", "1,first\n1,second\n", kept, {"a", "second", "c"}},
        {"lines not in the file leave their entries", "2,new\n", kept, {"a", "b", "new"}},
        {"an empty list takes nothing", "0,x\n", {}, {}},
        {"no final line feed", "2,last", kept, {"a", "b", "last"}},
        {"UTF-8 addresses", "0,/tmp/视频.mp4\n", kept, {"/tmp/视频.mp4", "b", "c"}},
    };
    for (const ReadCase& c : cases) {
        QTemporaryDir dir;
        const QString path = WriteText(dir, c.text);
        QStringList urls = c.before;
        EXPECT_TRUE(VideoUrl::readUrls(path, urls)) << c.what;
        EXPECT_EQ(urls, c.after) << c.what;
        EXPECT_EQ(urls.size(), c.before.size()) << c.what << ": the list never grows";
    }
}

TEST(VideoUrl, WriteGivesOneLinePerNonEmptyEntry)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, "old content that must go\n7,old\n");
    const QStringList urls{"rtsp://198.18.1.1:554/media/video1", "", "a,b", "", "/dev/video1"};
    ASSERT_TRUE(VideoUrl::writeUrls(path, urls));
    EXPECT_EQ(ReadBytes(path), QByteArray("0,rtsp://198.18.1.1:554/media/video1\n2,a,b\n4,/dev/video1\n"));

    ASSERT_TRUE(VideoUrl::writeUrls(path, {"", ""}));
    EXPECT_EQ(ReadBytes(path), QByteArray());
}

TEST(VideoUrl, RoundTripRestoresEveryEntryAtItsIndex)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    const QStringList written{"rtsp://198.18.1.2:554/stream0", "", "/tmp/a b.mp4", "", "视频", "with,comma"};
    ASSERT_TRUE(VideoUrl::writeUrls(path, written));
    QStringList read{"x0", "x1", "x2", "x3", "x4", "x5"};
    ASSERT_TRUE(VideoUrl::readUrls(path, read));
    // Non-empty entries are back; entries empty when written keep what the
    // list held; the address with a comma does not read back.
    EXPECT_EQ(read, (QStringList{"rtsp://198.18.1.2:554/stream0", "x1", "/tmp/a b.mp4", "x3", "视频", "x5"}));
}

TEST(VideoUrl, FilesThatCannotBeReadOrWrittenAreReported)
{
    QTemporaryDir dir;
    QStringList urls{"a", "b"};
    EXPECT_FALSE(VideoUrl::readUrls(dir.filePath("missing.txt"), urls));
    EXPECT_FALSE(VideoUrl::readUrls(dir.path(), urls)) << "a folder is no list";
    EXPECT_EQ(urls, (QStringList{"a", "b"}));

    EXPECT_FALSE(VideoUrl::writeUrls(dir.filePath("no/such/folder/list.txt"), urls));
    EXPECT_FALSE(VideoUrl::writeUrls(dir.path(), urls));
    if (QFile::exists("/dev/full")) {
        EXPECT_FALSE(VideoUrl::writeUrls("/dev/full", urls)) << "a write that fails on a full device";
    }
}

TEST(VideoUrl, AppendKeepsEachAddressOnce)
{
    QStringList urls;
    VideoUrl::appendUrl(urls, "rtsp://h/a");
    VideoUrl::appendUrl(urls, "rtsp://h/a");
    VideoUrl::appendUrl(urls, "RTSP://h/a");  // case counts
    VideoUrl::appendUrl(urls, "");
    VideoUrl::appendUrl(urls, "");
    EXPECT_EQ(urls, (QStringList{"rtsp://h/a", "RTSP://h/a", ""}));
}

TEST(VideoUrl, SamplesByKind)
{
    struct Case {
        int type;
        int count;
    };
    const Case cases[] = {{0, 0}, {1, 10}, {2, 5}, {4, 3}, {32, 2}, {8, 0}, {16, 0}, {8 | 16 | 64, 0},
                          {1 | 32, 12}, {1 | 2 | 4 | 32, 20}, {-1, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(VideoUrl::getUrls(c.type).size(), c.count) << "type " << c.type;

    // The ten network streams first, then the devices.
    const QStringList streamsAndDevices = VideoUrl::getUrls(1 | 32);
    EXPECT_EQ(streamsAndDevices.mid(0, 10), VideoUrl::getUrls(1));
    EXPECT_EQ(streamsAndDevices.mid(10), (QStringList{"/dev/video0", "/dev/video1"}));
    EXPECT_EQ(VideoUrl::getUrls(1 | 2 | 4 | 32),
              VideoUrl::getUrls(1) + VideoUrl::getUrls(2) + VideoUrl::getUrls(4) + VideoUrl::getUrls(32));

    const QStringList all = VideoUrl::getUrls(-1);
    int rtsp = 0, hls = 0, mp4 = 0, mp3 = 0;
    for (const QString& text : all) {
        EXPECT_EQ(all.count(text), 1) << text.toStdString();
        if (text.startsWith('/')) {
            EXPECT_TRUE(text.startsWith("/dev/video")) << text.toStdString();
            continue;
        }
        const QUrl url(text, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << text.toStdString();
        // No credentials anywhere, and only the test network's cameras.
        EXPECT_TRUE(url.userInfo().isEmpty()) << text.toStdString();
        EXPECT_FALSE(text.contains("password", Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains("username", Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(url.host().startsWith("198.18.")) << text.toStdString();
        rtsp += url.scheme() == "rtsp" && url.port() == 554;
        hls += url.path().endsWith(".m3u8");
        mp4 += url.scheme() == "http" && url.path().contains(QRegularExpression("^/Video/\\d{4}/\\d{2}/\\d{2}/mp4/\\d{18}\\.mp4$"));
        mp3 += url.path() == "/song/media/outer/url" && url.query().contains(QRegularExpression("^id=\\d+\\.mp3$"));
    }
    EXPECT_EQ(rtsp, 8);
    EXPECT_EQ(hls, 2);
    EXPECT_EQ(mp4, 5);
    EXPECT_EQ(mp3, 3);
}

}  // namespace
