// A recording asked for on a video window, as the live view's "Start
// recording MP4" asks for it, from a live input on 127.0.0.1 (an HTTP
// stream without a length) whose answer a test holds back: asked for while
// the stream still connects, the recording starts when the stream plays and
// the file is written whole; when the stream never plays, or the file cannot
// be written, the window takes the request back and says so; a running
// recording whose file can no longer be written stops and says why.
#include "video/audiosink.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"

#include "media_fixtures.h"
#include "qt_wait.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

extern "C" {
#include <libavutil/error.h>
}

namespace {

class NullSink : public AudioSink
{
public:
    bool open(int, int, int) override { return true; }
    qint64 write(const char*, qint64 len) override { return len; }
    void close() override {}
    void setVolume(qreal) override {}
    qreal volume() const override { return 1.0; }
    void setMuted(bool) override {}
    bool isMuted() const override { return false; }
};

// Holds each connection until go is set (or the server stops), then serves
// it with then (nothing: the connection closes unanswered).
media::LoopbackServer::Serve HeldBack(std::shared_ptr<std::atomic<bool>> go, std::shared_ptr<std::atomic<int>> held,
                                      media::LoopbackServer::Serve then)
{
    return [go, held, then](int fd, const std::atomic<bool>& stop) {
        ++*held;
        while (!go->load() && !stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (then && !stop.load())
            then(fd, stop);
    };
}

class WidgetRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!media::Files::instance().ok())
            GTEST_SKIP() << "ffmpeg/ffprobe not available";
        SetAudioSinkFactory([]() { return std::make_unique<NullSink>(); });
        ASSERT_TRUE(out.isValid());
        w = std::make_unique<FFmpegWidget>();
        w->resize(320, 240);
        w->show();
    }
    void TearDown() override
    {
        if (w)
            w->close();
        w.reset();
        SetAudioSinkFactory(nullptr);
    }
    // The live view's "Start recording MP4": the file named, then the start.
    void askForRecording(const QString& file)
    {
        w->updatePlayerSettings([&](PlayerSettings& s) {
            s.saveFile = true;
            s.saveMp4 = true;
            s.saveInterval = 0;
            s.fileName = file;
        });
        w->startSave();
    }
    void openOn(quint16 port)
    {
        w->updatePlayerSettings([&](PlayerSettings& s) {
            s.url = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(port);
            s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        });
        w->open();
    }

    QTemporaryDir out;
    media::Files& files = media::Files::instance();
    std::unique_ptr<FFmpegWidget> w;
};

}  // namespace

// Asked for while the stream connects: the request stands (the menu offers
// "Record stop"), the recording starts when the stream plays, and the file
// holds the stream from its start.
TEST_F(WidgetRecording, AskedWhileConnectingStartsWhenTheStreamPlays)
{
    auto go = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<std::atomic<int>>(0);
    media::LoopbackServer server(HeldBack(go, held, media::ServeFileSlowly(files.liveTs(), 2500)));
    QSignalSpy starts(w.get(), &FFmpegWidget::receivePlayStart);
    QSignalSpy finishes(w.get(), &FFmpegWidget::receivePlayFinsh);
    QSignalSpy failed(w.get(), &FFmpegWidget::recordingFailed);
    openOn(server.port());
    ASSERT_TRUE(WaitFor([&] { return held->load() > 0; })) << "the stream's connection";

    const QString file = out.filePath(QStringLiteral("asked-early.mp4"));
    askForRecording(file);
    EXPECT_EQ(starts.count(), 0) << "the stream was still connecting";
    EXPECT_TRUE(w->getSaveStatus());
    go->store(true);

    ASSERT_TRUE(WaitFor([&] { return starts.count() > 0; })) << "the stream plays";
    EXPECT_TRUE(w->getThread()->getRecordOpen()) << "the recording opened with the input";
    EXPECT_TRUE(w->getSaveStatus());
    ASSERT_TRUE(WaitFor([&] { return finishes.count() > 0; }, 20000)) << "the stream's end";
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(w->getRecordNotice().isEmpty());

    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(media::Probe(file, {QStringLiteral("-select_streams"), QStringLiteral("v"), QStringLiteral("-show_entries"),
                                  QStringLiteral("stream=codec_name"), QStringLiteral("-of"), QStringLiteral("csv=p=0")}),
              QStringLiteral("h264"));
    const QString frames = media::Probe(file, {QStringLiteral("-count_packets"), QStringLiteral("-select_streams"),
                                               QStringLiteral("v"), QStringLiteral("-show_entries"),
                                               QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
                                               QStringLiteral("csv=p=0")});
    EXPECT_GE(frames.toInt(), 10) << "the file holds the stream from its start";
}

// Asked for while the stream connects, and the stream never plays: the
// window takes the request back ("Start recording MP4" again), says the
// recording could not start, and no file is written.
TEST_F(WidgetRecording, AskedWhileConnectingIsTakenBackWhenTheStreamNeverPlays)
{
    auto go = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<std::atomic<int>>(0);
    media::LoopbackServer server(HeldBack(go, held, nullptr));
    QSignalSpy errors(w.get(), &FFmpegWidget::receivePlayError);
    QSignalSpy failed(w.get(), &FFmpegWidget::recordingFailed);
    openOn(server.port());
    ASSERT_TRUE(WaitFor([&] { return held->load() > 0; })) << "the stream's connection";

    const QString file = out.filePath(QStringLiteral("never.mp4"));
    askForRecording(file);
    EXPECT_TRUE(w->getSaveStatus());
    go->store(true);   // the connection closes unanswered

    ASSERT_TRUE(WaitFor([&] { return errors.count() > 0; }, 20000)) << "the failed opening";
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(w->getSaveStatus());
    EXPECT_EQ(w->getRecordNotice(), QStringLiteral("Recording could not start"));
    EXPECT_FALSE(w->getThread()->getSaveFile()) << "a later opening records nothing";
    EXPECT_FALSE(QFileInfo::exists(file));
}

// The stream plays and the file cannot be written: the start is refused at
// once and said, never shown as a running recording.
TEST_F(WidgetRecording, AFileThatCannotBeWrittenIsSaid)
{
    media::LoopbackServer server(media::ServeFileSlowly(files.liveTs(), 2500, true));
    QSignalSpy starts(w.get(), &FFmpegWidget::receivePlayStart);
    QSignalSpy failed(w.get(), &FFmpegWidget::recordingFailed);
    openOn(server.port());
    ASSERT_TRUE(WaitFor([&] { return starts.count() > 0; })) << "the stream plays";

    askForRecording(out.filePath(QStringLiteral("no-such-folder/rec.mp4")));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(w->getSaveStatus());
    EXPECT_FALSE(w->getThread()->getRecordOpen());
    EXPECT_EQ(w->getRecordNotice(), QStringLiteral("Recording could not start"));

    // A start that can write clears the notice.
    const QString file = out.filePath(QStringLiteral("rec.mp4"));
    askForRecording(file);
    EXPECT_TRUE(w->getSaveStatus());
    EXPECT_TRUE(w->getThread()->getRecordOpen());
    EXPECT_TRUE(w->getRecordNotice().isEmpty());
    w->stopSave();
    EXPECT_FALSE(w->getThread()->getRecordOpen());
    EXPECT_TRUE(QFileInfo::exists(file));
}

// The disk fills while the window records (the process's file size limit
// refuses the writes past the file's head): the recording stops, the
// window says why ("Recording stopped: ..."), the request is taken back so
// that the menu offers "Start recording MP4" again, and a later opening of
// the stream records nothing.
TEST_F(WidgetRecording, ARecordingWhoseFileCannotBeWrittenStopsAndSaysWhy)
{
    media::LoopbackServer server(media::ServeFileSlowly(files.liveTs(), 2500, true));
    QSignalSpy starts(w.get(), &FFmpegWidget::receivePlayStart);
    QSignalSpy stopped(w.get(), &FFmpegWidget::recordingStopped);
    openOn(server.port());
    ASSERT_TRUE(WaitFor([&] { return starts.count() > 0; })) << "the stream plays";

    const QString file = out.filePath(QStringLiteral("full.mp4"));
    {
        // Room for the file's head, none for its first fragment.
        media::FileSizeLimit full(4096);
        ASSERT_TRUE(full.set());
        askForRecording(file);
        EXPECT_TRUE(w->getSaveStatus());
        EXPECT_TRUE(w->getRecordNotice().isEmpty());
        ASSERT_TRUE(WaitFor([&] { return stopped.count() > 0; }, 20000)) << "the failed write";
    }
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(w->getRecordNotice(), QStringLiteral("Recording stopped: the file is too large"));
    EXPECT_EQ(stopped.at(0).at(0).toString(), w->getRecordNotice());
    EXPECT_FALSE(w->getSaveStatus()) << "the menu offers a new start";
    EXPECT_FALSE(w->getThread()->getRecordOpen());
    EXPECT_FALSE(w->getThread()->getSaveFile()) << "a later opening records nothing";
    EXPECT_LE(QFileInfo(file).size(), 4096);

    // A new start that can write clears the notice.
    const QString next = out.filePath(QStringLiteral("next.mp4"));
    askForRecording(next);
    EXPECT_TRUE(w->getSaveStatus());
    EXPECT_TRUE(w->getRecordNotice().isEmpty());
    w->stopSave();
    EXPECT_TRUE(QFileInfo::exists(next));
}

// A window's text for each cause of a failed write: the program's own
// words for the common ones, the system's for the rest.
TEST(RecordingWords, EachCauseHasItsWords)
{
    const struct
    {
        int code;
        const char* text;
        const char* said;
    } cases[] = {
        {AVERROR(ENOSPC), "No space left on device", "the disk is full"},
        {AVERROR(EDQUOT), "Disk quota exceeded", "the disk is full"},
        {AVERROR(EFBIG), "File too large", "the file is too large"},
        {AVERROR(EACCES), "Permission denied", "the folder cannot be written"},
        {AVERROR(EROFS), "Read-only file system", "the folder cannot be written"},
        {AVERROR(EIO), "Input/output error", "the disk reported an error"},
        {AVERROR(ENXIO), "No such device or address", "No such device or address"},
        {0, "", "the file could not be written"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FFmpegWidget::WriteFailureText(c.code, QString::fromLatin1(c.text)), QString::fromLatin1(c.said))
            << c.text;
}
