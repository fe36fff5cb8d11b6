// The log: line form, the 1023-byte cut, level 0 to Qt's debug log,
// parallel writers, and lines logged while the process ends.
#include "fennick/applog.h"
#include "fennick/apppaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

QList<QByteArray> LinesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = f.readAll();
    QList<QByteArray> lines;
    int start = 0;
    for (int i = all.indexOf("\r\n"); i >= 0; i = all.indexOf("\r\n", start)) {
        lines << all.mid(start, i - start);
        start = i + 2;
    }
    EXPECT_EQ(start, all.size()) << "the file ends inside a line";
    return lines;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = AppPaths::InitFolders(m_dir.path());
        m_file = m_data + QStringLiteral("/log/Vantrel.log");
    }
    void TearDown() override { AppLog::SetDataFolder(QString()); }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_file;
};

TEST_F(LogTest, InitCreatesTheLogFolder)
{
    EXPECT_EQ(m_data, m_dir.path() + QStringLiteral("/Vantrel"));
    EXPECT_TRUE(QDir(m_data + QStringLiteral("/log")).exists());
    EXPECT_EQ(AppLog::LogFilePath(), m_file);
}

TEST_F(LogTest, OneLinePerEntry)
{
    VANTREL_LOG(WX_DEBUG_ERROR, "Upgrade failure ip:%s mac:%s ret=%d", "198.18.0.7", "00:00:5E:00:53:07",
                -2147447039);
    VANTREL_LOG(WX_DEBUG_ERROR, "second");
    const auto lines = LinesOf(m_file);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d {6}(.*)$"));
    const auto m = form.match(QString::fromUtf8(lines[0]));
    ASSERT_TRUE(m.hasMatch()) << lines[0].constData();
    EXPECT_EQ(m.captured(1), QStringLiteral("Upgrade failure ip:198.18.0.7 mac:00:00:5E:00:53:07 ret=-2147447039"));
    EXPECT_TRUE(lines[1].endsWith("      second"));
}

TEST(LogLine, Form)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(AppLog::FileLine(when, "abc"), QByteArray("2026-03-04 05:06:07      abc\r\n"));
    // Each byte is one Latin-1 character, then UTF-8.
    EXPECT_EQ(AppLog::FileLine(when, "\xE9"), QByteArray("2026-03-04 05:06:07      \xC3\xA9\r\n"));
    EXPECT_EQ(AppLog::DebugLine(when, "a.cpp", "Run", 42, "msg"),
              QStringLiteral("[2026-03-04 05:06:07]Vantrel:<a.cpp Run LINE:42> msg"));
}

struct CutCase
{
    int length;
    int written;
};

TEST_F(LogTest, LongMessagesAreCutTo1023Bytes)
{
    const CutCase cases[] = {{0, 0}, {1, 1}, {1022, 1022}, {1023, 1023}, {1024, 1023}, {2000, 1023}};
    for (const CutCase& c : cases) {
        QFile::remove(m_file);
        const std::string message(static_cast<size_t>(c.length), 'x');
        VANTREL_LOG(WX_DEBUG_ERROR, "%s", message.c_str());
        const auto lines = LinesOf(m_file);
        ASSERT_EQ(lines.size(), 1) << c.length;
        EXPECT_EQ(lines[0].size(), 19 + 6 + c.written) << c.length;
    }
}

QStringList g_debugLines;
void Capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}

TEST_F(LogTest, LevelZeroGoesToTheDebugLogOnly)
{
    g_debugLines.clear();
    const auto previous = qInstallMessageHandler(Capture);
    VANTREL_LOG(WX_DEBUG_TRACE, "trace %d", 5);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(QFile::exists(m_file));
    ASSERT_EQ(g_debugLines.size(), 1);
    EXPECT_TRUE(g_debugLines[0].startsWith(QStringLiteral("[")));
    EXPECT_TRUE(g_debugLines[0].contains(QStringLiteral("]Vantrel:<")));
    EXPECT_TRUE(g_debugLines[0].contains(QStringLiteral(" LINE:")));
    EXPECT_TRUE(g_debugLines[0].endsWith(QStringLiteral("> trace 5")));
}

// The program's debug lines go to "<data>/log/debug.log", not the terminal:
// those written before the data folder is known are kept and written first;
// warnings stay with the previous handler; the log file is not touched.
TEST(DebugOutput, DebugAndInfoLinesGoToTheDebugFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppLog::SetDataFolder(QString());
    EXPECT_TRUE(AppLog::DebugFilePath().isEmpty());
    EXPECT_TRUE(AppLog::TakeDebugMessage(QtDebugMsg, QStringLiteral("early")));
    const QString data = AppPaths::InitFolders(dir.path());
    const QString file = data + QStringLiteral("/log/debug.log");
    EXPECT_EQ(AppLog::DebugFilePath(), file);

    const struct
    {
        QtMsgType type;
        const char* text;
        bool taken;
    } cases[] = {
        {QtDebugMsg, "13:04:05 123 Ch1 \xE8\xA7\x86\xE9\xA2\x91", true},
        {QtInfoMsg, "info", true},
        {QtWarningMsg, "warning", false},
        {QtCriticalMsg, "critical", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppLog::TakeDebugMessage(c.type, QString::fromUtf8(c.text)), c.taken) << c.text;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("early\n13:04:05 123 Ch1 \xE8\xA7\x86\xE9\xA2\x91\ninfo\n"));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/log/Vantrel.log")));
    AppLog::SetDataFolder(QString());
}

TEST_F(LogTest, WithoutItsFolderALineIsLost)
{
    QDir(m_data + QStringLiteral("/log")).removeRecursively();
    VANTREL_LOG(WX_DEBUG_ERROR, "lost");
    EXPECT_FALSE(QFile::exists(m_file));
    AppLog::SetDataFolder(QString());
    VANTREL_LOG(WX_DEBUG_ERROR, "lost too");
}

TEST_F(LogTest, ParallelWritersNeverMixLines)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            // Long lines make a torn write visible.
            const std::string pad(600, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                VANTREL_LOG(WX_DEBUG_ERROR, "w%d n%d %s end", t, i, pad.c_str());
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(60000));

    const auto lines = LinesOf(m_file);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    const QRegularExpression form(QStringLiteral("^.{19} {6}w(\\d) n(\\d+) ([a-h]{600}) end$"));
    for (const QByteArray& line : lines) {
        const auto m = form.match(QString::fromLatin1(line));
        ASSERT_TRUE(m.hasMatch()) << line.left(60).constData();
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]++) << "writer " << t << " out of order";
        EXPECT_EQ(m.captured(3), QString(600, QLatin1Char('a' + t)));
    }
}

}  // namespace

namespace {

TEST(LogLine, AddressesLoseTheirSecrets)
{
    struct Case
    {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"rtsp://admin:907580@198.18.0.5:554/media/live/1/1", "rtsp://198.18.0.5:554/media/live/1/1"},
        {"rtsp://ad%40min:p%3Aw%2F@198.18.0.5:554/media/live/1/1", "rtsp://198.18.0.5:554/media/live/1/1"},
        {"http://198.18.0.5:80/cgi/network.cgi?get=ddns&data=1700000000&auth=0a1b2c3d",
         "http://198.18.0.5:80/cgi/network.cgi?get=ddns&data=1700000000&auth=*"},
        {"http://198.18.0.5/x?AUTHID=z&Pwd=q&psw=r&password=s&keep=1",
         "http://198.18.0.5/x?AUTHID=*&Pwd=*&psw=*&password=*&keep=1"},
        {"http://198.18.0.5:80/audio/1.mp3", "http://198.18.0.5:80/audio/1.mp3"},
        {"admin:pw@198.18.0.5/media/live/1/1", "198.18.0.5/media/live/1/1"},
        {"admin:pw@198.18.0.5:554", "198.18.0.5:554"},
        {"admin@198.18.0.5/x?auth=0a1b", "198.18.0.5/x?auth=*"},
        {"198.18.0.5/a@b", "198.18.0.5/a@b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLog::SafeUrl(QUrl(QString::fromLatin1(c.url))), QString::fromLatin1(c.logged)) << c.url;
}

}  // namespace

namespace {

// Socket failures from the device library: one line per camera and cause,
// however many tries fail the same way.
TEST_F(LogTest, SocketErrorsOncePerCameraAndCause)
{
    AppLog::ResetSocketErrors();
    struct Report
    {
        int error;
        const char* call;
        const char* peer;
        unsigned port;
        bool written;
    };
    const Report reports[] = {
        {113, "connect", "198.19.0.5", 80, true},
        {113, "connect", "198.19.0.5", 80, false},   // the next try
        {113, "send", "198.19.0.5", 80, false},      // same camera, same cause
        {111, "connect", "198.19.0.5", 80, true},    // another cause
        {113, "connect", "198.19.0.6", 80, true},    // another camera
        {101, "sendto", "", 0, true},                // no camera: keyed by the call
        {101, "sendto", "", 0, false},
        {101, "recvfrom", "", 0, true},
    };
    for (const Report& r : reports)
        EXPECT_EQ(AppLog::LogSocketError(r.error, "No route to host", r.call, r.peer, r.port), r.written)
            << r.call << " " << r.peer << " " << r.error;
    const QList<QByteArray> lines = LinesOf(m_file);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith(
        "Network error with 198.19.0.5:80: connect failed: No route to host (113); not logged again for this "
        "camera and cause"))
        << lines[0].constData();
    EXPECT_TRUE(lines[3].endsWith("Network error: sendto failed: No route to host (101); not logged again for this cause"))
        << lines[3].constData();
    AppLog::ResetSocketErrors();
    EXPECT_TRUE(AppLog::LogSocketError(113, "No route to host", "connect", "198.19.0.5", 80));
    AppLog::ResetSocketErrors();
}

TEST_F(LogTest, SocketErrorsStopAtTheLimitWithOneLine)
{
    AppLog::ResetSocketErrors();
    for (int i = 0; i < AppLog::kMaxSocketErrorKeys; ++i)
        ASSERT_TRUE(AppLog::LogSocketError(i, "x", "connect", "198.18.0.9", 80));
    EXPECT_FALSE(AppLog::LogSocketError(-1, "x", "connect", "198.18.0.9", 80));
    EXPECT_FALSE(AppLog::LogSocketError(-2, "x", "connect", "198.18.0.9", 80));
    const QList<QByteArray> lines = LinesOf(m_file);
    ASSERT_EQ(lines.size(), AppLog::kMaxSocketErrorKeys + 1);
    EXPECT_TRUE(lines.last().contains("further ones are not")) << lines.last().constData();
    AppLog::ResetSocketErrors();
}

}  // namespace

namespace {

// The folder of the ending process's log (the death tests' child).
std::string& EndingFolder()
{
    static std::string folder;
    return folder;
}

// The folder a death test's child logs into: the parent's (the child runs
// the test again from its start, with the parent's environment).
QString SharedFolder(const QTemporaryDir& own)
{
    static const char* const kVariable = "VANTREL_TEST_ENDING_LOG";
    if (!qEnvironmentVariableIsSet(kVariable))
        qputenv(kVariable, own.path().toUtf8());
    return qEnvironmentVariable(kVariable);
}

struct SharedFolderEnd
{
    ~SharedFolderEnd() { qunsetenv("VANTREL_TEST_ENDING_LOG"); }
};

void LogAtTheEnd()
{
    AppLog::LogSocketError(104, "Connection reset by peer", "recv", "198.18.0.9", 80);
    VANTREL_LOG(WX_DEBUG_ERROR, "logged while the process ends");
}

}  // namespace

// The device library's threads may log while the process ends, after exit()
// has begun to destroy the program's statics: here a line logged after the
// statics that were made after it have gone (its exit handler is registered
// before the log is first used). The line is written and the process ends
// with its status, without a crash.
TEST(LogAtExit, ALineLoggedAfterTheStaticsWentIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SharedFolderEnd end;
    const QString folder = SharedFolder(dir);
    ASSERT_TRUE(QDir().mkpath(folder + "/log"));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EndingFolder() = folder.toStdString();
            std::atexit(&LogAtTheEnd);
            AppLog::SetDataFolder(QString::fromStdString(EndingFolder()));
            AppLog::LogSocketError(111, "Connection refused", "connect", "198.18.0.8", 80);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    const QList<QByteArray> lines = LinesOf(folder + "/log/Vantrel.log");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("198.18.0.8:80: connect failed: Connection refused (111)"));
    EXPECT_TRUE(lines[1].contains("198.18.0.9:80: recv failed: Connection reset by peer (104)"));
    EXPECT_TRUE(lines[2].contains("logged while the process ends"));
}

// The same with a thread that logs a new camera's failure without pause
// while the process ends, as a login thread does when its camera goes.
TEST(LogAtExit, AThreadThatLogsWhileTheProcessEndsCrashesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("log")));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AppLog::SetDataFolder(dir.path());
            std::atomic<int> logged{0};
            std::thread([&logged] {
                for (unsigned n = 0;; ++n) {
                    const std::string peer = "198.18." + std::to_string((n >> 8) & 0xFF) + "." + std::to_string(n & 0xFF);
                    AppLog::LogSocketError(int(n % 7) + 100, "Connection reset by peer", "recv", peer.c_str(), 80);
                    logged.fetch_add(1);
                }
            }).detach();
            while (logged.load() < 50)
                QThread::msleep(1);
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}
