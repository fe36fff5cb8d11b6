// The media tool: the command lines it builds, the joins of a raw H.264 file
// and an ADTS AAC file into MP4 by the ffmpeg tool and in-process (checked
// with ffprobe: streams, codecs, durations, time stamps), file names that
// begin with "-", and failures that must be reported. The media are made
// with ffmpeg from FFmpeg's test sources; without ffmpeg and ffprobe on PATH
// the cases are skipped with the reason.
#include "video/ffmpegtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Upper limit in milliseconds for one wait on an external program. The waits return as soon as the
// program ends, so a large value costs time only when something hangs.
constexpr int kToolWaitMs = 60000;

// One stream as ffprobe describes it, with the duration in seconds. Probe() fills it by position,
// so the order of the members matters; a stream without a duration gets 0.
struct StreamInfo {
    QString type;
    QString codec;
    double duration = 0;
};

// Runs a tool to its end and blocks meanwhile. False covers a program that did not start, a
// timeout, a crash and a non-zero exit code. After a timeout the output is left untouched; after a
// bad exit code it still holds what was printed.
bool RunTool(const QString& name, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Keeps stderr out of the captured output, where a single warning would break the JSON that
    // the callers parse.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(FFmpegTool::ToolPath(name), arguments);
    if (!process.waitForFinished(kToolWaitMs))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// ffprobe's own view of a file, independent of the tool under test.
QList<StreamInfo> Probe(const QString& file)
{
    QByteArray json;
    // The file: prefix keeps a name that starts with a dash or contains a colon from being read as
    // an option or a protocol. A failed run gives an empty list, which the size checks of the
    // callers turn into a test failure.
    if (!RunTool("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "file:" + file}, &json))
        return {};
    QList<StreamInfo> streams;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        streams.append({stream.value("codec_type").toString(), stream.value("codec_name").toString(),
                        stream.value("duration").toString().toDouble()});
    }
    return streams;
}

// What ffmpeg reports while decoding the whole file (nothing when clean).
QString DecodeErrors(const QString& file)
{
    QProcess process;
    process.start(FFmpegTool::ToolPath("ffmpeg"), {"-v", "error", "-i", "file:" + file, "-f", "null", "-"});
    if (!process.waitForFinished(kToolWaitMs))
        return "ffmpeg did not end";
    // With -v error only errors reach stderr. A non-zero exit code is added to the text, so a run
    // that fails without a message still returns something: " (exit code 1)", for example.
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0)
        return errors + QString(" (exit code %1)").arg(process.exitCode());
    return errors;
}

// Presentation times in seconds of the first video stream, in the order of the packets in the
// file. The result of the run is not checked here: without valid JSON the list stays empty, and
// the caller's check of the count fails.
QList<double> VideoPacketTimes(const QString& file)
{
    QByteArray json;
    RunTool("ffprobe", {"-v", "error", "-print_format", "json", "-select_streams", "v:0", "-show_packets",
                        "file:" + file},
            &json);
    QList<double> times;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).object().value("packets").toArray())
        times.append(value.toObject().value("pts_time").toString().toDouble());
    return times;
}

// Fixture with two lifetimes: the source media are made once for the whole suite and shared, while
// each test gets its own output folder and its own tool. Tests must therefore only read the shared
// media; whatever they write goes to Out().
class MediaTool : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. A problem is recorded in s_skip rather than
    // raised here, and SetUp() then skips each test with that reason. When the tools are missing,
    // s_media stays null.
    static void SetUpTestSuite()
    {
        if (FFmpegTool::ToolPath("ffmpeg").isEmpty() || FFmpegTool::ToolPath("ffprobe").isEmpty()) {
            s_skip = "ffmpeg and ffprobe are not on PATH (Debian package ffmpeg)";
            return;
        }
        s_media = new QTemporaryDir;
        const QString dir = s_media->path();
        const QStringList quiet{"-hide_banner", "-loglevel", "error", "-y"};
        // 2 s of H.264 at 25 frames a second, raw (Annex B), without
        // B-frames as cameras send it (a raw stream carries no presentation
        // stamps, so reordered frames could not be stamped by a counter);
        // 2 s and 1 s of AAC with ADTS headers.
        const bool made =
            RunTool("ffmpeg", quiet + QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "2",
                                                  "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", "-g", "25", "-f",
                                                  "h264", dir + "/video.h264"}) &&
            RunTool("ffmpeg", quiet + QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t",
                                                  "2", "-c:a", "aac", "-f", "adts", dir + "/audio.aac"}) &&
            RunTool("ffmpeg", quiet + QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t",
                                                  "1", "-c:a", "aac", "-f", "adts", dir + "/short.aac"});
        // The three runs are chained with &&, so the first one that fails ends the chain and
        // leaves the set incomplete; the whole suite is then skipped.
        if (!made)
            s_skip = "ffmpeg could not make the test media (libx264 and the aac encoder are needed)";
    }
    // Deleting the folder object removes the media from disk. After an early return in
    // SetUpTestSuite the pointer is still null, which delete accepts.
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }
    // The skip comes first and returns, so in a skipped test m_tool stays null and Media() is
    // never reached with a null s_media.
    void SetUp() override
    {
        if (!s_skip.isEmpty())
            GTEST_SKIP() << s_skip.toStdString();
        // One debug line per packet: kept out of the test's output.
        QLoggingCategory::setFilterRules("vantrel.video.mediatool.debug=false");
        m_tool = std::make_unique<FFmpegTool>();
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    // Dereferences s_media, so it may be called only between the suite's set-up and tear-down, and
    // only when the media folder was created.
    static QString Media(const QString& name) { return s_media->path() + "/" + name; }
    QString Out(const QString& name) const { return m_out.filePath(name); }

    // Runs the tool's process to its end; false when it never ended.
    bool WaitFinished(QSignalSpy& finished) { return finished.count() > 0 || finished.wait(kToolWaitMs); }

    // Checks a joined file: video first, then audio, as the joins map them. audioSeconds of 0
    // means that exactly one stream, the video, is expected. The ASSERT leaves only this helper,
    // so the calling test carries on after it.
    static void ExpectJoined(const QString& file, double videoSeconds, double audioSeconds, const char* what)
    {
        const QList<StreamInfo> streams = Probe(file);
        // Guards the indexing below: streams[0] and streams[1] are touched only once the count is
        // known to be right.
        ASSERT_EQ(streams.size(), audioSeconds > 0 ? 2 : 1) << what;
        EXPECT_EQ(DecodeErrors(file).toStdString(), "") << what;
        EXPECT_EQ(streams[0].type, "video") << what;
        EXPECT_EQ(streams[0].codec, "h264") << what;
        // Streams end on whole frames, so the lengths cannot match exactly. At 25 frames a second
        // a frame lasts 0.04 s, and 0.15 s lets the video be up to three frames off.
        EXPECT_NEAR(streams[0].duration, videoSeconds, 0.15) << what;
        if (audioSeconds > 0) {
            EXPECT_EQ(streams[1].type, "audio") << what;
            EXPECT_EQ(streams[1].codec, "aac") << what;
            EXPECT_NEAR(streams[1].duration, audioSeconds, 0.15) << what;
        }
    }

    static QString s_skip;
    static QTemporaryDir* s_media;
    // Separate for each test, so that names used twice, such as joined.mp4 for the command and for
    // the in-process join, never meet.
    QTemporaryDir m_out;
    std::unique_ptr<FFmpegTool> m_tool;
};

QString MediaTool::s_skip;
QTemporaryDir* MediaTool::s_media = nullptr;

TEST(MediaToolArguments, CommandLines)
{
    EXPECT_EQ(FFmpegTool::MediaInfoArguments("/tmp/a.mp4", false), QStringList{"/tmp/a.mp4"});
    // The parentheses around the list are needed: the preprocessor does not see braces as grouping
    // and would split the macro's arguments at the commas. The one-element list above has no comma
    // and does without.
    EXPECT_EQ(FFmpegTool::MediaInfoArguments("/tmp/a.mp4", true),
              (QStringList{"-print_format", "json", "-show_streams", "/tmp/a.mp4"}));
    struct Case {
        const char* name;
        const char* argument;
    };
    // Two kinds of names need the prefix: those with a leading dash, and those with a colon before
    // any slash, which ffmpeg would take for a protocol. "/tmp/a:b.mp4" has a slash first and
    // stays as it is; in "c:/a.mp4" the colon comes first.
    const Case names[] = {
        {"/tmp/a.mp4", "/tmp/a.mp4"},       {"a.mp4", "a.mp4"},
        {"-a.mp4", "file:-a.mp4"},          {"-", "file:-"},
        {"rtmp:a.mp4", "file:rtmp:a.mp4"},  {"/tmp/a:b.mp4", "/tmp/a:b.mp4"},
        {"dir/a:b.mp4", "dir/a:b.mp4"},     {"c:/a.mp4", "file:c:/a.mp4"},
        {"-y", "file:-y"},
    };
    for (const Case& c : names)
        EXPECT_EQ(FFmpegTool::FileArgument(c.name), QString(c.argument)) << c.name;
}

TEST_F(MediaTool, JoinArgumentsCopyStreamsAndFilterOnlyTheAudio)
{
    // These cases need the fixture's real files, because the result depends on whether the AAC
    // file exists. aac_adtstoasc is there because MP4 keeps the AAC configuration in its header,
    // not in an ADTS header before each frame.
    EXPECT_EQ(FFmpegTool::JoinArguments(Media("video.h264"), Media("audio.aac"), "-out.mp4"),
              (QStringList{"-y", "-i", Media("video.h264"), "-i", Media("audio.aac"), "-map", "0:v:0", "-map",
                           "1:a:0", "-c", "copy", "-bsf:a", "aac_adtstoasc", "file:-out.mp4"}));
    // A missing AAC file: the H.264 file alone.
    EXPECT_EQ(FFmpegTool::JoinArguments(Media("video.h264"), Media("missing.aac"), "out.mp4"),
              (QStringList{"-y", "-i", Media("video.h264"), "-map", "0:v:0", "-c", "copy", "out.mp4"}));
}

TEST_F(MediaTool, CommandJoinsVideoAndAudio)
{
    // The spies are attached before the command starts, so a signal emitted during the call is
    // counted too.
    QSignalSpy started(m_tool.get(), &FFmpegTool::started);
    QSignalSpy finished(m_tool.get(), &FFmpegTool::finished);
    QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
    // True says only that the process was launched. Whether the join worked shows later, through
    // the signals.
    ASSERT_TRUE(m_tool->h264ToMp4ByCmd(Media("video.h264"), Media("audio.aac"), Out("joined.mp4")));
    ASSERT_TRUE(WaitFinished(finished));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(failed.count(), 0) << m_tool->lastError().toStdString();
    ExpectJoined(Out("joined.mp4"), 2.0, 2.0, "command, video and audio");

    // Without its AAC file the H.264 file is converted alone.
    ASSERT_TRUE(m_tool->h264ToMp4ByCmd(Media("video.h264"), Media("missing.aac"), Out("alone.mp4")));
    // WaitFinished() would return at once here, since the spy still holds the signal of the first
    // run; only wait() waits for a new one.
    ASSERT_TRUE(finished.wait(kToolWaitMs));
    EXPECT_EQ(failed.count(), 0);
    ExpectJoined(Out("alone.mp4"), 2.0, 0, "command, video alone");
}

TEST_F(MediaTool, CommandStartsNothingWithoutItsInputOrOutput)
{
    QSignalSpy started(m_tool.get(), &FFmpegTool::started);
    QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
    EXPECT_FALSE(m_tool->h264ToMp4ByCmd(Media("missing.h264"), Media("audio.aac"), Out("x.mp4")));
    EXPECT_FALSE(m_tool->h264ToMp4ByCmd(Media("video.h264"), Media("audio.aac"), QString()));
    // The path exists but is a folder, so a mere test for existence would let it through.
    EXPECT_FALSE(m_tool->h264ToMp4ByCmd(s_media->path(), Media("audio.aac"), Out("x.mp4"))) << "a folder";
    // Gives signals that are still queued the chance to arrive, so that a count of 0 for started
    // means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 0);
    // One report for each of the three refused calls.
    EXPECT_EQ(failed.count(), 3);
    EXPECT_FALSE(QFile::exists(Out("x.mp4")));
}

TEST_F(MediaTool, ToolFailuresAreReported)
{
    QSignalSpy finished(m_tool.get(), &FFmpegTool::finished);
    QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
    // ffmpeg refuses an input that is no video: an exit code, reported.
    QFile text(Out("not-video.h264"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a video stream\n");
    text.close();
    // The call succeeds although the content is useless: the file exists, so ffmpeg is started and
    // has to find out for itself.
    ASSERT_TRUE(m_tool->h264ToMp4ByCmd(Out("not-video.h264"), QString(), Out("bad.mp4")));
    // A run with a bad exit code still emits finished, with failed beside it. The exact count of 1
    // is also the baseline for the second half of this test.
    ASSERT_TRUE(WaitFinished(finished));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(m_tool->lastError().contains("exit code")) << m_tool->lastError().toStdString();

    // A program that does not exist.
    ASSERT_TRUE(m_tool->start(Out("no-such-program"), {}));
    // The failure of the first half is already counted, so only a count above 1 shows the new one,
    // which may have arrived during start(). finished is no use here: QProcess does not emit it
    // for a program that never started.
    ASSERT_TRUE(failed.count() > 1 || failed.wait(5000));
    EXPECT_TRUE(m_tool->lastError().contains("could not be started")) << m_tool->lastError().toStdString();
}

TEST_F(MediaTool, MediaInformationArrivesAsText)
{
    QSignalSpy finished(m_tool.get(), &FFmpegTool::finished);
    QString text;
    // The output arrives in pieces whose borders may fall anywhere, so they are only collected
    // here and parsed after the process has ended.
    QObject::connect(m_tool.get(), &FFmpegTool::receiveData, [&](const QString& piece) { text += piece; });

    ASSERT_TRUE(m_tool->getMediaInfo(Media("audio.aac"), true));
    ASSERT_TRUE(WaitFinished(finished));
    // The JSON document follows ffprobe's banner on the merged channels.
    const int open = text.indexOf("{");
    // Without a brace indexOf() gives -1 and there is no document to cut out. Everything from the
    // first brace to the end is parsed as one document, so nothing may follow the JSON.
    ASSERT_GE(open, 0) << text.toStdString();
    const QJsonArray streams = QJsonDocument::fromJson(text.mid(open).toUtf8()).object().value("streams").toArray();
    ASSERT_EQ(streams.size(), 1) << text.toStdString();
    EXPECT_EQ(streams[0].toObject().value("codec_name").toString(), "aac");

    // Without the second argument: the file name alone, ffprobe's summary.
    text.clear();
    ASSERT_TRUE(m_tool->getMediaInfo(Media("video.h264")));
    // As with any second run on the same spy, the earlier signal is still counted, so this waits
    // for a fresh one.
    ASSERT_TRUE(finished.wait(kToolWaitMs));
    EXPECT_TRUE(text.contains("Stream #0:0")) << text.toStdString();
    EXPECT_TRUE(text.contains("h264")) << text.toStdString();
    // The quoted key occurs only in JSON output; its absence shows that the default of the second
    // argument is the plain summary.
    EXPECT_FALSE(text.contains("\"streams\""));
}

TEST_F(MediaTool, CodeJoinsVideoAndAudio)
{
    QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
    // The in-process join is finished when it returns, unlike the command: the return value is the
    // final result, and the file can be probed at once without waiting for a signal.
    ASSERT_TRUE(m_tool->h264ToMp4ByCode(Media("video.h264"), Media("audio.aac"), Out("joined.mp4")))
        << m_tool->lastError().toStdString();
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(m_tool->lastError().isEmpty());
    ExpectJoined(Out("joined.mp4"), 2.0, 2.0, "in-process, video and audio");
}

TEST_F(MediaTool, CodeWithoutAudioStampsEveryFrameOneFrameApart)
{
    ASSERT_TRUE(m_tool->h264ToMp4ByCode(Media("video.h264"), Media("missing.aac"), Out("alone.mp4")))
        << m_tool->lastError().toStdString();
    ExpectJoined(Out("alone.mp4"), 2.0, 0, "in-process, video alone");
    // The raw H.264 carries no time stamps: the frame counter gives them,
    // from 0, one frame (1/25 s) apart.
    const QList<double> times = VideoPacketTimes(Out("alone.mp4"));
    // 2 s at 25 frames a second make 50 packets. Without B-frames the packet order is also the
    // presentation order, so packet i can be compared with i * 0.04; the last one, 49, is due at
    // 1.96 s.
    ASSERT_EQ(times.size(), 50);
    for (int i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], i * 0.04, 0.001) << "packet " << i;
}

TEST_F(MediaTool, CodeEndsWhereTheShorterInputEnds)
{
    // 2 s of video meet 1 s of audio, so about 25 of the 50 frames remain. An AAC file that is
    // short thus cuts the video, while one that is missing, as in the test before, leaves its full
    // length.
    ASSERT_TRUE(m_tool->h264ToMp4ByCode(Media("video.h264"), Media("short.aac"), Out("short.mp4")))
        << m_tool->lastError().toStdString();
    const QList<StreamInfo> streams = Probe(Out("short.mp4"));
    ASSERT_EQ(streams.size(), 2);
    EXPECT_NEAR(streams[1].duration, 1.0, 0.1);
    EXPECT_NEAR(streams[0].duration, 1.0, 0.15) << "the video stops with the audio";
}

TEST_F(MediaTool, CodeReportsMissingAndBrokenInputs)
{
    struct Case {
        QString h264, aac, mp4;
        const char* error;
    };
    QFile text(Out("not-video.h264"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 64 letters contain no zero byte and hence no Annex B start code, so no H.264 can be found in
    // them.
    text.write(QByteArray(64, 'x'));
    text.close();
    // Each row breaks one thing and leaves the rest usable, so the error names the step that
    // failed. The texts are fragments looked up with contains(), and they also label the row when
    // a check fails.
    const Case cases[] = {
        {Media("missing.h264"), Media("audio.aac"), Out("a.mp4"), "no H.264 file or no MP4 name"},
        {Media("video.h264"), Media("audio.aac"), QString(), "no H.264 file or no MP4 name"},
        {Out("not-video.h264"), QString(), Out("b.mp4"), "h264 error"},
        // An AAC file that holds no audio.
        {Media("video.h264"), Media("video.h264"), Out("c.mp4"), "aac"},
        {Media("video.h264"), Media("audio.aac"), Out("no/such/folder/d.mp4"), "avio_open mp4 error"},
        {Media("video.h264"), Media("audio.aac"), Out("e.unknownextension"),
         "avformat_alloc_output_context2 mp4 error"},
    };
    for (const Case& c : cases) {
        // A new spy for each row makes the expected count 1 instead of a running total. The tool
        // itself is shared by all rows, so lastError() has to be replaced by each failure.
        QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
        EXPECT_FALSE(m_tool->h264ToMp4ByCode(c.h264, c.aac, c.mp4)) << c.error;
        EXPECT_TRUE(m_tool->lastError().contains(c.error)) << m_tool->lastError().toStdString();
        EXPECT_EQ(failed.count(), 1) << c.error;
    }
}

TEST_F(MediaTool, FileNamesBeginningWithADashAreFilesNotOptions)
{
    // Copied under dash names into the test's own folder. Only a relative name can begin with a
    // dash, which is why the current directory has to change below.
    ASSERT_TRUE(QFile::copy(Media("video.h264"), Out("-video.h264")));
    ASSERT_TRUE(QFile::copy(Media("audio.aac"), Out("-audio.aac")));
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process, so it must be put back before the test
    // can end.
    ASSERT_TRUE(QDir::setCurrent(m_out.path()));

    QSignalSpy finished(m_tool.get(), &FFmpegTool::finished);
    QSignalSpy failed(m_tool.get(), &FFmpegTool::failed);
    // Results are kept in variables and asserted only after the directory is restored. An ASSERT
    // in between would return from the test and leave the process inside a folder that is about to
    // be removed.
    const bool started = m_tool->h264ToMp4ByCmd("-video.h264", "-audio.aac", "-command.mp4");
    // The && saves the one-minute wait when the command was never started; the in-process join
    // runs in either case.
    const bool ended = started && WaitFinished(finished);
    const bool coded = m_tool->h264ToMp4ByCode("-video.h264", "-audio.aac", "-code.mp4");
    QDir::setCurrent(previous);

    ASSERT_TRUE(started);
    ASSERT_TRUE(ended);
    EXPECT_EQ(failed.count(), 0) << m_tool->lastError().toStdString();
    EXPECT_TRUE(coded) << m_tool->lastError().toStdString();
    // Out() joins the name to the folder's path, so the files are found although the current
    // directory is the old one again.
    ExpectJoined(Out("-command.mp4"), 2.0, 2.0, "command with dash names");
    ExpectJoined(Out("-code.mp4"), 2.0, 2.0, "in-process with dash names");
}

TEST_F(MediaTool, OneInstance)
{
    FFmpegTool* first = FFmpegTool::Instance();
    // Checked first, because two null pointers would also pass the comparison below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FFmpegTool::Instance(), first);
}

}  // namespace
