// The decode thread on generated files and loopback peers: opening and its
// failures (empty address, time-outs, a refused login), stopping with a
// bound while an input hangs, pictures that follow a size change, corrupt
// slices, the sound reaching the output as stereo 16-bit, an MP3 cover,
// the length of a file, repeat, seek, pause, and the switch to software
// decoding after repeated failures.
#include "video/audiosink.h"
#include "video/ffmpegsync.h"
#include "video/ffmpegthread.h"
#include "video/freedmemory.h"
#include "video/picturemailbox.h"
#include "video/picturepaintpacer.h"

#include "media_fixtures.h"
#include "qt_wait.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

namespace {

// The log lines written while a test runs.
std::mutex g_logMutex;
QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;

void KeepLogLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> l(g_logMutex);
        g_logLines << text;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, text);
    }
}

// A sound output that keeps the PCM it receives.
struct SinkLog {
    std::mutex mutex;
    int opens = 0;
    int closes = 0;
    int rate = 0;
    int channels = 0;
    int sampleBytes = 0;
    QByteArray pcm;
    int live = 0;  // sinks not yet destroyed
};

class MemorySink : public AudioSink
{
public:
    explicit MemorySink(std::shared_ptr<SinkLog> log) : log_(std::move(log))
    {
        std::lock_guard<std::mutex> l(log_->mutex);
        ++log_->live;
    }
    ~MemorySink() override
    {
        std::lock_guard<std::mutex> l(log_->mutex);
        --log_->live;
    }
    bool open(int sampleRate, int channels, int sampleBytes) override
    {
        std::lock_guard<std::mutex> l(log_->mutex);
        ++log_->opens;
        log_->rate = sampleRate;
        log_->channels = channels;
        log_->sampleBytes = sampleBytes;
        open_ = true;
        return true;
    }
    qint64 write(const char* data, qint64 len) override
    {
        if (!open_) {
            return -1;
        }
        std::lock_guard<std::mutex> l(log_->mutex);
        log_->pcm.append(data, int(len));
        return len;
    }
    void close() override
    {
        std::lock_guard<std::mutex> l(log_->mutex);
        if (open_) {
            ++log_->closes;
        }
        open_ = false;
    }
    void setVolume(qreal v) override { volume_ = v; }
    qreal volume() const override { return volume_; }
    void setMuted(bool m) override { muted_ = m; }
    bool isMuted() const override { return muted_; }

private:
    std::shared_ptr<SinkLog> log_;
    bool open_ = false;
    qreal volume_ = 1.0;
    bool muted_ = false;
};

// One thread with a parent (the seek sets a property on it) and what it
// emitted, collected on the GUI thread.
struct Player {
    QObject parent;
    QPointer<FFmpegThread> thread;
    int starts = 0;
    int errors = 0;
    int finishes = 0;
    int restarts = 0;
    int switches = 0;
    QList<QSize> images;
    QList<qlonglong> lengths;
    QList<qlonglong> positions;
    QList<int> order;  // 1 start, 2 error, 3 finish

    Player()
    {
        thread = new FFmpegThread(&parent);
        QObject::connect(thread, &FFmpegThread::receivePlayStart, &parent, [this]() {
            ++starts;
            order << 1;
        });
        QObject::connect(thread, &FFmpegThread::receivePlayError, &parent, [this]() {
            ++errors;
            order << 2;
        });
        QObject::connect(thread, &FFmpegThread::receivePlayFinsh, &parent, [this]() {
            ++finishes;
            order << 3;
        });
        QObject::connect(thread, &FFmpegThread::restartPlay, &parent, [this]() { ++restarts; });
        QObject::connect(thread, &FFmpegThread::decodeErrorSwitch, &parent, [this]() { ++switches; });
        QObject::connect(thread, &FFmpegThread::receiveImage, &parent, [this](const QImage& image) {
            // The image owns its pixels: reading them after the run ended
            // must stay valid (checked under ASan).
            images << image.size();
            if (!image.isNull()) {
                volatile uchar sum = 0;
                const uchar* bits = image.constBits();
                for (qsizetype i = 0; i < image.sizeInBytes(); i += 97) {
                    sum ^= bits[i];
                }
                (void)sum;
            }
        });
        QObject::connect(thread, &FFmpegThread::fileLengthReceive, &parent,
                         [this](qlonglong length) { lengths << length; });
        QObject::connect(thread, &FFmpegThread::filePositionReceive, &parent,
                         [this](qlonglong position) { positions << position; });
    }

    ~Player()
    {
        if (thread) {
            thread->stopWait(10000);
        }
    }

    void play(const QString& url, FFmpegThread::ImageFlag flag = FFmpegThread::ImageFlag_RealTime)
    {
        thread->updateSettings([&](PlayerSettings& s) {
            s.url = url;
            s.imageFlag = flag;
        });
        thread->play();
        thread->start();
    }

    bool finished(int ms = 10000)
    {
        return WaitFor([this]() { return finishes > 0 && !thread->isRunning(); }, ms);
    }
};

class DecodeThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!media::Files::instance().ok()) {
            GTEST_SKIP() << "ffmpeg/ffprobe not available";
        }
        sink = std::make_shared<SinkLog>();
        auto log = sink;
        SetAudioSinkFactory([log]() { return std::make_unique<MemorySink>(log); });
    }
    void TearDown() override { SetAudioSinkFactory(nullptr); }

    std::shared_ptr<SinkLog> sink;
    media::Files& files = media::Files::instance();
};

TEST_F(DecodeThread, EmptyUrlFailsThenFinishes)
{
    Player p;
    p.play(QString());
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.order, (QList<int>{2, 3}));
    EXPECT_NE(p.thread->getLastError(), 0);
    EXPECT_FALSE(FFmpegThread::isAuthError(p.thread->getLastError()));
}

// A file of 2.9 s: its length is 2000 ms; it plays to its end, then the run
// ends after the pacing queues drained; the sound reaches the output as
// 44.1 kHz stereo 16-bit with both channels equal (the source is mono).
TEST_F(DecodeThread, FilePlaysToItsEndWithLengthAndStereoSound)
{
    Player p;
    QElapsedTimer t;
    t.start();
    p.play(files.plain(), FFmpegThread::ImageFlag_Fast);
    ASSERT_TRUE(p.finished(15000));
    const qint64 ms = t.elapsed();
    EXPECT_EQ(p.order, (QList<int>{1, 3}));
    EXPECT_EQ(p.lengths, (QList<qlonglong>{2000}));
    EXPECT_EQ(p.thread->getLength(), 2000);
    // Paced at its own speed (2.9 s), give or take the start.
    EXPECT_GE(ms, 2300);
    EXPECT_LE(ms, 6000);
    EXPECT_GE(p.images.size(), 20);
    for (const QSize& s : p.images) {
        EXPECT_EQ(s, QSize(160, 120));
    }
    EXPECT_FALSE(p.positions.isEmpty());

    std::lock_guard<std::mutex> l(sink->mutex);
    EXPECT_EQ(sink->opens, 1);
    EXPECT_EQ(sink->closes, 1);
    EXPECT_EQ(sink->live, 0) << "the output is deleted at the end of the run";
    EXPECT_EQ(sink->rate, 44100);
    EXPECT_EQ(sink->channels, 2);
    EXPECT_EQ(sink->sampleBytes, 2);
    // 2.9 s of stereo 16-bit, give or take the codec's priming.
    const int frames = sink->pcm.size() / 4;
    EXPECT_EQ(sink->pcm.size() % 4, 0);
    EXPECT_GE(frames, 44100 * 27 / 10);
    EXPECT_LE(frames, 44100 * 31 / 10);
    const auto* s = reinterpret_cast<const qint16*>(sink->pcm.constData());
    int differ = 0;
    int loud = 0;
    for (int i = 0; i < frames; ++i) {
        differ += s[2 * i] != s[2 * i + 1];
        loud += qAbs(int(s[2 * i])) > 1000;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(loud, frames / 4);
}

// The memory the decoders freed goes back to the system when the last run
// ends, whether it played to its end or was stopped (the live view closed):
// the pass is made before the run is reported finished. While another run
// plays, an ending run makes no pass (a pass stalls every decoder's
// allocations, and the next pictures would map the pages again).
TEST_F(DecodeThread, TheLastEndedRunGivesTheFreedMemoryBack)
{
    for (const bool stopped : {false, true}) {
        for (const bool another : {false, true}) {
            SCOPED_TRACE(std::string(stopped ? "stopped while playing" : "played to its end") +
                         (another ? ", another run playing" : ", the only run"));
            std::optional<video::DecodeRun> other;
            if (another)
                other.emplace();
            Player p;
            std::atomic<uint64_t> passesAtFinish{0};
            QObject::connect(
                p.thread, &FFmpegThread::receivePlayFinsh, p.thread,
                [&passesAtFinish]() { passesAtFinish = video::FreedMemoryPasses(); }, Qt::DirectConnection);
            const uint64_t before = video::FreedMemoryPasses();
            p.play(files.plain(), FFmpegThread::ImageFlag_Fast);
            if (stopped) {
                ASSERT_TRUE(WaitFor([&p]() { return !p.images.isEmpty(); }, 10000));
                p.thread->stop();
            }
            ASSERT_TRUE(p.finished(15000));
            if (another) {
                EXPECT_EQ(passesAtFinish.load(), before);
                EXPECT_EQ(video::DecodeRunsActive(), 1);
                other.reset();
                EXPECT_EQ(video::FreedMemoryPasses(), before + 1) << "the last run's end makes the pass";
            } else {
                EXPECT_EQ(passesAtFinish.load(), before + 1);
            }
            EXPECT_EQ(video::DecodeRunsActive(), 0);
            if (stopped) {
                EXPECT_LT(p.images.size(), 20) << "the run was stopped before its end";
            }
        }
    }
}

TEST_F(DecodeThread, NoSoundWhenAudioIsOff)
{
    Player p;
    p.thread->updateSettings([&](PlayerSettings& s) { s.playAudio = false; });
    p.play(files.plain());
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.errors, 0);
    std::lock_guard<std::mutex> l(sink->mutex);
    EXPECT_EQ(sink->opens, 0);
    EXPECT_TRUE(sink->pcm.isEmpty());
}

// A raw H.264 stream whose picture size changes: every picture has the size
// the decoder gave it (the scaler follows), and both sizes are seen.
TEST_F(DecodeThread, PicturesFollowASizeChange)
{
    Player p;
    QList<QSize> announced;
    QObject::connect(p.thread, &FFmpegThread::videoSizeChanged, &p.parent,
                     [&](int w, int h) { announced << QSize(w, h); });
    p.play(files.resize());
    ASSERT_TRUE(p.finished());
    QList<QSize> sizes;
    for (const QSize& s : p.images) {
        if (!sizes.contains(s)) {
            sizes << s;
        }
    }
    EXPECT_EQ(sizes, (QList<QSize>{QSize(160, 120), QSize(96, 64)}));
    EXPECT_EQ(p.images.first(), QSize(160, 120));
    EXPECT_EQ(p.images.last(), QSize(96, 64));
    EXPECT_TRUE(announced.contains(QSize(96, 64)));
}

TEST_F(DecodeThread, CorruptSlicesDoNotStopThePlayback)
{
    Player p;
    p.play(files.corrupt());
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.errors, 0);
    EXPECT_GT(p.images.size(), 5);
    for (const QSize& s : p.images) {
        EXPECT_EQ(s, QSize(160, 120));
    }
}

// An MP3 with a cover: the cover is the one picture, the thread plays audio
// only, and the sound reaches the output.
TEST_F(DecodeThread, Mp3CoverIsThePicture)
{
    Player p;
    p.play(files.mp3Cover(), FFmpegThread::ImageFlag_Fast);
    ASSERT_TRUE(WaitFor([&]() { return p.starts > 0; }));
    EXPECT_TRUE(p.thread->getOnlyAudio());
    EXPECT_TRUE(p.thread->getIsInit());
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.images, (QList<QSize>{QSize(64, 48)}));
    EXPECT_FALSE(p.positions.isEmpty()) << "the audio pacing thread reports the position";
    std::lock_guard<std::mutex> l(sink->mutex);
    EXPECT_EQ(sink->channels, 2);
    EXPECT_GT(sink->pcm.size(), 44100 * 4);
}

// The settings are one value: a value handed whole keeps the thread's own
// where a one-field setter would refuse the field (an interval, rate or
// sleep of 0, an empty folder or file name, an invalid end time); what an
// opening decides (pictures converted, software decoding of a capture
// device's or an MJPEG stream) and what changes while playing (volume,
// mute, interval) read back in the value.
TEST_F(DecodeThread, SettingsAreOneValue)
{
    Player p;
    p.thread->updateSettings([&](PlayerSettings& s) {
        s.interval = 2;
        s.videoFps = 12.5;
        s.sleepTime = 7;
        s.savePath = QStringLiteral("/tmp/kept");
        s.fileName = QStringLiteral("/tmp/kept/a.mp4");
    });
    const QDateTime end = QDateTime::currentDateTime().addDays(1);
    p.thread->updateSettings([&](PlayerSettings& s) { s.saveTime = end; });

    PlayerSettings s;
    s.url = QStringLiteral("/dev/null");
    s.transport = QStringLiteral("udp");
    s.readTime = 1500;
    s.checkTime = 2500;
    s.interval = 0;
    s.videoFps = 0.0;
    s.sleepTime = 0;
    s.savePath.clear();
    s.fileName.clear();
    s.saveTime = QDateTime();
    s.fileFlag = QStringLiteral("Ch9");
    s.volume = 30;
    s.muted = true;
    p.thread->setSettings(s);

    const PlayerSettings held = p.thread->settings();
    EXPECT_EQ(held.url, s.url);
    EXPECT_EQ(held.transport, s.transport);
    EXPECT_EQ(held.readTime, 1500);
    EXPECT_EQ(p.thread->getReadTime(), 1500);
    EXPECT_EQ(held.checkTime, 2500);
    EXPECT_EQ(p.thread->getCheckTime(), 2500);
    EXPECT_EQ(held.interval, 2);
    EXPECT_EQ(held.videoFps, 12.5);
    EXPECT_EQ(held.sleepTime, 7);
    EXPECT_EQ(held.savePath, QStringLiteral("/tmp/kept"));
    EXPECT_EQ(held.fileName, QStringLiteral("/tmp/kept/a.mp4"));
    EXPECT_EQ(held.saveTime, end);
    EXPECT_EQ(held.fileFlag, QStringLiteral("Ch9"));
    EXPECT_EQ(held.volume, 30);
    EXPECT_TRUE(held.muted);
    EXPECT_EQ(p.thread->getVolume(), 30);
    EXPECT_TRUE(p.thread->getIsUsbCamera());

    // An MJPEG file opened with a device asked for, pictures as frames.
    Player q;
    q.thread->updateSettings([&](PlayerSettings& s) {
        s.hardware = QStringLiteral("videotoolbox");
        s.callback = false;
        s.playRepeat = true;
    });
    q.play(files.mjpeg());
    ASSERT_TRUE(WaitFor([&]() { return q.starts > 0; }));
    q.thread->updateSettings([&](PlayerSettings& s) {
        s.volume = 55;
        s.muted = true;
        s.interval = 3;
    });
    const PlayerSettings playing = q.thread->settings();
    EXPECT_TRUE(playing.callback) << "every opening converts pictures";
    EXPECT_EQ(playing.hardware, QStringLiteral("none"));
    EXPECT_EQ(playing.volume, 55);
    EXPECT_TRUE(playing.muted);
    EXPECT_EQ(playing.interval, 3);
    EXPECT_EQ(q.thread->getInterval(), 3);
    q.thread->stop();
    ASSERT_TRUE(q.finished());
}

TEST_F(DecodeThread, MotionJpegIsDecodedInSoftware)
{
    Player p;
    p.thread->updateSettings([&](PlayerSettings& s) { s.hardware = QStringLiteral("videotoolbox"); });
    p.play(files.mjpeg());
    ASSERT_TRUE(WaitFor([&]() { return p.starts > 0; }));
    EXPECT_TRUE(p.thread->IsMjpegFormat());
    EXPECT_EQ(p.thread->getHardware(), QStringLiteral("none"));
    ASSERT_TRUE(p.finished());
    EXPECT_GT(p.images.size(), 20);
}

// Hardware names: without a usable device the decoder opens in software at
// once and the file plays.
TEST_F(DecodeThread, HardwareFallsBackToSoftware)
{
    struct Case {
        const char* hardware;
        const char* renderNode;
    };
    const Case cases[] = {
        {"videotoolbox", "/nonexistent/renderD128"},
        {"vaapi", "/nonexistent/renderD128"},
        {"cuda", "/dev/dri/renderD128"},
        {"vdpau", "/dev/dri/renderD128"},
        {"qsv", "/dev/dri/renderD128"},
    };
    const QString saved = FFmpegThread::getRenderNode();
    EXPECT_EQ(saved, QStringLiteral("/dev/dri/renderD128"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware);
        FFmpegThread::setRenderNode(QString::fromLatin1(c.renderNode));
        Player p;
        p.thread->updateSettings([&](PlayerSettings& s) { s.hardware = QString::fromLatin1(c.hardware); });
        p.play(files.resize());
        ASSERT_TRUE(p.finished());
        EXPECT_EQ(p.errors, 0);
        EXPECT_GT(p.images.size(), 10);
        EXPECT_EQ(p.thread->getHardware(), QStringLiteral("none"));
    }
    FFmpegThread::setRenderNode(saved);
}

// Repeat: the file starts again at its end, so more pictures arrive than one
// pass holds; the thread runs until stopped.
TEST_F(DecodeThread, RepeatRestartsTheFile)
{
    Player p;
    p.thread->updateSettings([&](PlayerSettings& s) { s.playRepeat = true; });
    p.play(files.plain());
    ASSERT_TRUE(WaitFor([&]() { return p.images.size() > 29 * 2 + 5; }, 10000));
    EXPECT_TRUE(p.thread->isRunning());
    EXPECT_EQ(p.finishes, 0);
    EXPECT_TRUE(p.thread->stopWait(3000));
    ASSERT_TRUE(p.finished());
}

// Seek: three requests within 100 ms make one seek, to the last position;
// the position reports continue from there.
TEST_F(DecodeThread, SeekMovesThePosition)
{
    Player p;
    p.play(files.plain(), FFmpegThread::ImageFlag_Fast);
    ASSERT_TRUE(WaitFor([&]() { return !p.positions.isEmpty(); }));
    p.positions.clear();
    p.thread->setPosition(qint64(500));
    p.thread->setPosition(qint64(1000));
    p.thread->setPosition(qint64(2000));
    EXPECT_TRUE(p.thread->getIsPause());
    EXPECT_TRUE(p.parent.property("m_bPause").toBool());
    ASSERT_TRUE(WaitFor([&]() { return !p.parent.property("m_bPause").toBool(); }, 2000));
    EXPECT_FALSE(p.thread->getIsPause());
    ASSERT_TRUE(WaitFor([&]() { return !p.positions.isEmpty(); }, 2000));
    EXPECT_GE(p.positions.first(), 1900);
    ASSERT_TRUE(p.finished());
}

// Pause freezes the pictures; next() resumes.
TEST_F(DecodeThread, PauseAndNext)
{
    Player p;
    p.play(files.plain(), FFmpegThread::ImageFlag_Fast);
    ASSERT_TRUE(WaitFor([&]() { return p.images.size() >= 3; }));
    p.thread->pause();
    EXPECT_TRUE(p.thread->getIsPause());
    QTest::qWait(100);  // pictures already on their way
    const int frozen = p.images.size();
    QTest::qWait(500);
    EXPECT_EQ(p.images.size(), frozen);
    p.thread->next();
    EXPECT_FALSE(p.thread->getIsPause());
    ASSERT_TRUE(WaitFor([&]() { return p.images.size() > frozen + 3; }, 3000));
    ASSERT_TRUE(p.finished());
}

// 30 failed video decode steps in a row (forced in one of two threads)
// request software decoding for that thread only.
TEST_F(DecodeThread, RepeatedDecodeFailuresSwitchOnlyThatThread)
{
    std::mutex m;
    QList<FFmpegThread*> handled;
    FFmpegThread::setSoftwareRestartHandler([&](FFmpegThread* t) {
        std::lock_guard<std::mutex> l(m);
        handled << t;
    });
    Player a;
    Player b;
    a.thread->updateSettings([&](PlayerSettings& s) { s.playRepeat = true; });
    b.thread->updateSettings([&](PlayerSettings& s) { s.playRepeat = true; });
    a.thread->forceDecodeErrors(29);
    a.play(files.plain());
    b.play(files.plain());
    ASSERT_TRUE(WaitFor([&]() { return a.thread->getDecodeErrorCount() == 0 && a.images.size() > 5; }));
    // 29 failures and then good frames: the count starts again, no switch.
    EXPECT_FALSE(a.thread->getChangeHardwareFlag());
    a.thread->forceDecodeErrors(30);
    ASSERT_TRUE(WaitFor([&]() { return a.switches == 1; }));
    EXPECT_TRUE(a.thread->getChangeHardwareFlag());
    EXPECT_EQ(a.thread->getChangeHardwareName(), QStringLiteral("none"));
    EXPECT_FALSE(b.thread->getChangeHardwareFlag());
    EXPECT_EQ(b.switches, 0);
    {
        std::lock_guard<std::mutex> l(m);
        EXPECT_EQ(handled, (QList<FFmpegThread*>{a.thread.data()}));
    }
    // The thread keeps running after the switch request.
    EXPECT_TRUE(a.thread->isRunning());
    FFmpegThread::setSoftwareRestartHandler(nullptr);
    EXPECT_TRUE(a.thread->stopWait(3000));
    EXPECT_TRUE(b.thread->stopWait(3000));
}

// Opening failures against loopback peers: why it failed, and how long it
// took. The opening is bounded by checkTime from the start of the run.
TEST_F(DecodeThread, OpeningFailuresTellWhy)
{
    struct Case {
        const char* name;
        media::LoopbackServer::Serve serve;  // null: a closed port
        bool checkConn;                      // TCP pre-check first
        bool auth;
        int maxMs;
        int error;  // expected code, 0: any
    };
    const Case cases[] = {
        {"refused login", media::ServeUnauthorized, false, true, 3000, AVERROR_HTTP_UNAUTHORIZED},
        {"refused login, pre-checked", media::ServeUnauthorized, true, true, 3000, AVERROR_HTTP_UNAUTHORIZED},
        {"silent server", media::ServeSilence, false, false, 1000 + 1500, 0},
        {"closed port", nullptr, false, false, 3000, 0},
        {"closed port, pre-checked", nullptr, true, false, 3000, AVERROR(ECONNREFUSED)},
    };
    {
        std::lock_guard<std::mutex> l(g_logMutex);
        g_logLines.clear();
    }
    g_previousHandler = qInstallMessageHandler(KeepLogLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<media::LoopbackServer> server;
        int port = 0;
        if (c.serve) {
            server = std::make_unique<media::LoopbackServer>(c.serve);
            port = server->port();
        } else {
            media::LoopbackServer probe(media::ServeSilence);
            port = probe.port();
        }
        ASSERT_GT(port, 0);
        Player p;
        p.thread->updateSettings([&](PlayerSettings& s) {
            s.checkTime = 1000;
            s.checkConn = c.checkConn;
        });
        QElapsedTimer t;
        t.start();
        p.play(QStringLiteral("rtsp://user:secret@127.0.0.1:%1/media/live/1/1").arg(port));
        ASSERT_TRUE(p.finished(10000));
        EXPECT_LE(t.elapsed(), c.maxMs);
        EXPECT_EQ(p.order, (QList<int>{2, 3}));
        EXPECT_NE(p.thread->getLastError(), 0);
        EXPECT_EQ(FFmpegThread::isAuthError(p.thread->getLastError()), c.auth);
        if (c.error != 0) {
            EXPECT_EQ(p.thread->getLastError(), c.error);
        }
    }
    qInstallMessageHandler(g_previousHandler);
    // Addresses are logged without their user information.
    std::lock_guard<std::mutex> l(g_logMutex);
    EXPECT_FALSE(g_logLines.isEmpty());
    bool sawAddress = false;
    for (const QString& line : g_logLines) {
        EXPECT_FALSE(line.contains(QLatin1String("secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("user"))) << line.toStdString();
        sawAddress = sawAddress || line.contains(QLatin1String("127.0.0.1"));
    }
    EXPECT_TRUE(sawAddress);
}

// A camera that accepts the connection and never answers: stop() ends the
// run within a bound, long before checkTime.
TEST_F(DecodeThread, StopIsBoundedWhileTheInputHangs)
{
    media::LoopbackServer server(media::ServeSilence);
    Player p;
    p.play(QStringLiteral("rtsp://127.0.0.1:%1/media/live/1/1").arg(server.port()));
    ASSERT_TRUE(WaitFor([&]() { return server.connections() > 0; }));
    QTest::qWait(100);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p.thread->stopWait(2000));
    EXPECT_LT(t.elapsed(), 1000);
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.order, (QList<int>{2, 3}));
}

// A thread that may still run is deleted when it ends, never before.
TEST_F(DecodeThread, DeleteWhenFinishedWaitsForTheRun)
{
    media::LoopbackServer server(media::ServeSilence);
    auto* parent = new QObject;
    QPointer<FFmpegThread> thread = new FFmpegThread(parent);
    thread->updateSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("rtsp://127.0.0.1:%1/x").arg(server.port());
    });
    thread->play();
    thread->start();
    ASSERT_TRUE(WaitFor([&]() { return server.connections() > 0; }));
    thread->deleteWhenFinished();
    delete parent;  // detached: the thread survives its former parent
    EXPECT_FALSE(thread.isNull());
    ASSERT_TRUE(WaitFor([&]() { return thread.isNull(); }, 5000));
}

// A live input without a duration (HTTP, no length) that ends: three
// failed reads in a row ask for a reconnection.
TEST_F(DecodeThread, LiveInputThatEndsAsksForRestart)
{
    media::LoopbackServer server(media::ServeFileSlowly(files.liveTs(), 600));
    Player p;
    p.play(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.port()));
    ASSERT_TRUE(p.finished(15000));
    EXPECT_TRUE(p.thread->getIsRtsp());
    EXPECT_EQ(p.restarts, 1);
    EXPECT_TRUE(p.lengths.isEmpty());
    EXPECT_GT(p.images.size(), 10);
}

// The Qt sound output: works with or without a sound card (build machines
// have none: open() then refuses and the stream plays silently), and its
// own thread ends with it.
TEST(QtAudioSinkTest, OpensOrRefusesAndCloses)
{
    for (int i = 0; i < 2; ++i) {
        QtAudioSink sink;
        const char pcm[16] = {0};
        EXPECT_EQ(sink.write(pcm, sizeof(pcm)), -1) << "not open";
        sink.setVolume(0.5);
        sink.setMuted(true);
        EXPECT_DOUBLE_EQ(sink.volume(), 0.5);
        EXPECT_TRUE(sink.isMuted());
        if (sink.open(44100, 2, 2)) {
            EXPECT_EQ(sink.write(pcm, sizeof(pcm)), qint64(sizeof(pcm)));
        } else {
            EXPECT_EQ(sink.write(pcm, sizeof(pcm)), -1);
        }
        sink.close();
        EXPECT_EQ(sink.write(pcm, sizeof(pcm)), -1);
    }
}

AVPacket* PacketAt(int64_t microseconds)
{
    AVPacket* packet = av_packet_alloc();
    packet->pts = microseconds;
    packet->dts = microseconds;
    return packet;
}

// A live input that stops sending: each read is aborted readTime after the
// last packet, and the third failure in a row asks for a reconnection.
TEST_F(DecodeThread, SilentLiveInputAsksForRestartAfterReadTime)
{
    media::LoopbackServer server(media::ServeFileSlowly(files.liveTs(), 300, true));
    Player p;
    p.thread->updateSettings([&](PlayerSettings& s) { s.readTime = 700; });
    QElapsedTimer t;
    t.start();
    p.play(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.port()));
    ASSERT_TRUE(WaitFor([&]() { return p.restarts > 0; }, 10000));
    // The stream is sent within 300 ms; the restart follows readTime later.
    EXPECT_GE(t.elapsed(), 300 + 700 - 100);
    EXPECT_LE(t.elapsed(), 300 + 700 + 3000);
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.restarts, 1);
    EXPECT_GT(p.images.size(), 10);
}

// The pacing clock: the first packet (10 s) is released at once and moves
// the clock to 0.1 s past it; then a packet is released when it is due
// within the type's limit (video 5 ms, audio 1 ms) and waits otherwise.
TEST(FFmpegSyncClock, WaitLimits)
{
    EXPECT_EQ(FFmpegSync::kVideoWaitLimit, 5000.0);
    EXPECT_EQ(FFmpegSync::kAudioWaitLimit, 1000.0);
    struct Case {
        unsigned char type;
        int64_t releasedAhead;  // µs ahead of the clock
        int64_t waitsAhead;
    };
    const Case cases[] = {{1, 3000, 8000}, {0, 300, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        FFmpegSync sync;
        sync.setType(c.type);
        sync.setTimeBase(1, 1000000);
        sync.reset();
        EXPECT_EQ(sync.getClockTime(), -1);
        const int64_t first = 10000000;
        sync.append(PacketAt(first));
        EXPECT_TRUE(sync.checkPtsTime());
        const int64_t clock = sync.getClockTime();
        EXPECT_GE(clock, first + 100000);
        EXPECT_LT(clock, first + 100000 + 50000);
        sync.clear();
        sync.append(PacketAt(sync.getClockTime() + c.waitsAhead));
        EXPECT_FALSE(sync.checkPtsTime());
        sync.clear();
        sync.append(PacketAt(sync.getClockTime() + c.releasedAhead));
        EXPECT_TRUE(sync.checkPtsTime());
        // A packet without a time is released at once.
        sync.clear();
        AVPacket* untimed = av_packet_alloc();
        sync.append(untimed);
        EXPECT_TRUE(sync.checkPtsTime());
        EXPECT_EQ(sync.getPacketCount(), 1);
        sync.clear();
        EXPECT_EQ(sync.getPacketCount(), 0);
    }
}

}  // namespace

// decodeMemory(): an input held in memory gives the pictures a run of the
// same input gives, in the same order, whichever way it is opened, and again
// on a second call (the kept decoder is flushed between inputs); the
// recording opens with the input and is closed at its end; an input that
// opens as nothing is refused with an error and leaves the thread usable.
TEST_F(DecodeThread, MemoryInputGivesThePicturesOfARun)
{
    struct Case {
        QString file;
        bool h264Only;
        bool mp4Recording;
    };
    const QList<Case> cases = {
        {files.resize(), true, false},
        {files.resize(), true, true},
        {files.resize(), false, false},
        {files.plain(), false, true},
    };
    FFmpegThread thread;
    thread.updateSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("rtsp://127.0.0.1/memory");
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.playAudio = false;
    });
    QList<QSize> images;
    QObject::connect(&thread, &FFmpegThread::receiveImage, &thread,
                     [&](const QImage& image) { images << image.size(); }, Qt::DirectConnection);
    QList<int> order;  // 1 start, 3 finish
    QObject::connect(&thread, &FFmpegThread::receivePlayStart, &thread,
                     [&]() { order << (thread.getRecordOpen() ? 1 : -1); }, Qt::DirectConnection);
    QObject::connect(&thread, &FFmpegThread::receivePlayFinsh, &thread, [&]() { order << 3; },
                     Qt::DirectConnection);
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.h264Only ? " elementary" : " probed"));
        Player run;
        run.thread->updateSettings([&](PlayerSettings& s) { s.playAudio = false; });
        run.play(c.file);
        ASSERT_TRUE(run.finished());
        ASSERT_GT(run.images.size(), 5);

        QFile in(c.file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString record = dir.filePath(QStringLiteral("rec%1.%2").arg(++n).arg(c.mp4Recording ? "mp4" : "h264"));
        thread.updateSettings([&](PlayerSettings& s) {
            s.fileName = record;
            s.saveMp4 = c.mp4Recording;
            s.saveFile = true;
        });
        for (int pass = 0; pass < 2; ++pass) {
            images.clear();
            order.clear();
            const int decoded = thread.decodeMemory(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                    size_t(bytes.size()), c.h264Only);
            EXPECT_EQ(decoded, run.images.size()) << "pass " << pass;
            EXPECT_EQ(images, run.images) << "pass " << pass;
            EXPECT_EQ(order, (QList<int>{1, 3})) << "pass " << pass;
            EXPECT_FALSE(thread.getRecordOpen());
        }
        QFileInfo written(record);
        EXPECT_GT(written.size(), 1000) << "the recording holds the packets";
        if (c.mp4Recording && !c.h264Only) {
            // (An elementary stream's file has no codec set-up in its header:
            // the muxer takes what the first packet carries.)
            EXPECT_TRUE(media::Probe(record, {QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name")})
                            .contains(QStringLiteral("codec_name=h264")));
        }
    }

    // Nothing that opens: an error, no start, and the thread still decodes.
    const QByteArray noise(64, char(0x5a));
    order.clear();
    EXPECT_LT(thread.decodeMemory(reinterpret_cast<const uint8_t*>(noise.constData()), size_t(noise.size()), false),
              0);
    EXPECT_TRUE(order.isEmpty());
    QFile again(files.resize());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray bytes = again.readAll();
    EXPECT_GT(thread.decodeMemory(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), true), 5);
}

// A window's slot that the mailbox (or the paint pacer) calls.
class TakingWindow : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void take() { ++calls; }
};

// While the paint pacer collects, a window's picture waits for the end of
// the period: the frames decoded meanwhile are not converted (a converted
// one would replace the waiting picture unpainted). Without the pacer
// collecting, every frame is converted and the newest replaces the waiting
// one. Conversions are the pictures posted less those skipped.
TEST_F(DecodeThread, NoPictureIsConvertedToReplaceOneThatWaitsForThePacer)
{
    QFile in(files.resize());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());

    FFmpegThread thread;
    thread.updateSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("rtsp://127.0.0.1/memory");
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
        s.playAudio = false;
    });
    TakingWindow window;
    PictureMailbox* box = thread.mailbox();
    box->attach(&window, "take");
    PictureMailbox::Target target;
    target.box = QSize(80, 60);
    box->setTarget(target);

    // A period that lasts the whole decoding.
    ASSERT_TRUE(WaitFor([] { return !PicturePaintPacer::Collecting(); }, 5000));
    QWidget painted;
    PicturePaintPacer::SetPeriodMs(600000);
    PicturePaintPacer::Update(&painted);
    ASSERT_TRUE(PicturePaintPacer::Collecting());
    const int decoded = thread.decodeMemory(data, size_t(bytes.size()), true);
    ASSERT_GT(decoded, 5);
    EXPECT_EQ(box->posted() - box->skipped(), 1) << "the first picture converted, none to replace it";
    EXPECT_EQ(box->skipped(), decoded - 1);
    EXPECT_EQ(box->dropped(), decoded - 1);
    EXPECT_EQ(box->posted(), decoded);
    PictureMailbox::Picture picture;
    ASSERT_TRUE(box->take(&picture)) << "the picture that waited is the one taken";
    EXPECT_FALSE(picture.image.isNull());

    // The period ends; not collecting, each frame converts and replaces.
    PicturePaintPacer::SetPeriodMs(0);
    ASSERT_TRUE(WaitFor([] { return !PicturePaintPacer::Collecting(); }, 5000));
    const int again = thread.decodeMemory(data, size_t(bytes.size()), true);
    ASSERT_GT(again, 5);
    EXPECT_EQ(box->posted() - box->skipped(), 1 + again) << "every frame converted";
    EXPECT_EQ(box->skipped(), decoded - 1);
    box->detach();
}

#include "test_ffmpegthread.moc"

