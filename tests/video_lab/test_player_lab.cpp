// The video widget and its decode thread against the simulator's RTSP
// streams: playing the main and the sub stream, snapshots and recordings,
// reconnections that leave nothing behind, and a forced hardware-decoder
// failure that falls back to software.
//
// Cameras (the lab's first 16 serve RTSP; the simulator gives camera i
// 3, 2, 3, 3 or 1 streams by i % 5): 0 plain playing and the decoder
// fallback, 1 recording, 2 and 3 the reconnection loop; 6 the sound
// (test_player_audio_lab.cpp); the fault table (test_player_faults_lab.cpp)
// uses 5, 7, 8, 10, 11, 12, 13 and 15.
#include "player_window.h"
#include "video_lab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

using namespace videolab;

namespace {

constexpr int kPlainCamera = 0;
constexpr int kRecordCamera = 1;
constexpr int kReconnectCameras[] = {2, 3};

}  // namespace

TEST_F(VideoLab, WidgetPlaysTheMainAndTheSubStream)
{
    struct Case
    {
        int stream;
        QSize picture;
    };
    for (const Case& c : {Case{1, QSize(1920, 1080)}, Case{2, QSize(640, 360)}}) {
        SCOPED_TRACE(c.stream);
        PlayerWindow win(streamUrl(kPlainCamera, c.stream), c.stream);
        win->open();
        ASSERT_TRUE(win.waitPictures(25, 20000))
            << win.pictures << " pictures, " << win.errors << " failures to open";
        EXPECT_EQ(win.lastSize, c.picture);
        EXPECT_EQ(win.starts, 1);
        EXPECT_EQ(win.errors, 0);
        EXPECT_TRUE(win->getIsPlaying());
        EXPECT_EQ(win->getVideoWidth(), c.picture.width());
        EXPECT_EQ(win->getVideoHeight(), c.picture.height());
        EXPECT_TRUE(WaitFor([&] { return showsPicture(win.get()); }, 5000))
            << "nothing painted: " << savedShot(win.get(), QStringLiteral("plays-%1").arg(c.stream)).toStdString();
        win->close();
        EXPECT_FALSE(win->getIsPlaying());
        EXPECT_FALSE(showsPicture(win.get())) << "the picture stays after close()";
    }
}

TEST_F(VideoLab, SnapshotIsAJpegAndTheRecordingStartsAtZeroWithVideoAndAudio)
{
    audio(kRecordCamera);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlayerWindow win(streamUrl(kRecordCamera, 2), 2);
    const QString mp4 = dir.filePath(QStringLiteral("record.mp4"));
    win->updatePlayerSettings([&](PlayerSettings& s) {
        s.playAudio = true;
        s.saveFile = true;
        s.saveMp4 = true;
        s.saveInterval = 0;
        s.fileName = mp4;
    });
    win->open();
    ASSERT_TRUE(win.waitPictures(10, 20000)) << win.pictures << " pictures";

    const QString jpg = dir.filePath(QStringLiteral("snap.jpg"));
    win->snap(jpg);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(jpg).size() > 0; }, 5000)) << "no snapshot written";
    QImageReader reader(jpg);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage snap = reader.read();
    EXPECT_EQ(snap.size(), QSize(640, 360)) << reader.errorString().toStdString();

    win->startSave();
    EXPECT_TRUE(win->getSaveStatus());
    ASSERT_TRUE(win.waitPictures(75, 20000)) << "the stream stopped while recording";
    win->stopSave();
    EXPECT_FALSE(win->getSaveStatus());
    win->close();

    const Probe p = probe(mp4);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.formatName.contains(QLatin1String("mp4"))) << p.formatName.toStdString();
    const ProbeStream* video = p.first("video");
    const ProbeStream* sound = p.first("audio");
    ASSERT_NE(video, nullptr) << "no video in the recording";
    EXPECT_EQ(video->codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(video->width, video->height), QSize(640, 360));
    EXPECT_NEAR(video->startTime, 0.0, 0.1);
    // About the 3 s that were recorded (75 pictures at 25 per second); a
    // loaded machine may stretch it.
    EXPECT_GT(video->duration, 2.0);
    EXPECT_LT(video->duration, 20.0);
    ASSERT_NE(sound, nullptr) << "no audio in the recording";
    EXPECT_EQ(sound->codec, QStringLiteral("aac"));
    EXPECT_NEAR(sound->startTime, 0.0, 0.2);
    EXPECT_GT(sound->duration, 1.5);
    EXPECT_NEAR(p.startTime, 0.0, 0.1);
}

TEST_F(VideoLab, HundredReconnectsLeaveThreadsAndDescriptorsAsBefore)
{
    // Four windows reconnect side by side, 25 times each: open, the first
    // picture, close; every fourth close comes while the stream opens.
    struct Slot
    {
        int camera;
        int stream;
    };
    const Slot places[] = {{kReconnectCameras[0], 1}, {kReconnectCameras[0], 2},
                          {kReconnectCameras[1], 2}, {kReconnectCameras[1], 3}};
    std::vector<std::unique_ptr<PlayerWindow>> wins;
    for (const Slot& s : places)
        wins.push_back(std::make_unique<PlayerWindow>(streamUrl(s.camera, s.stream), s.stream));
    // Each path keeps one more viewer for the whole loop (ffmpeg copying
    // the stream to nowhere): when the last viewer of a path leaves, the
    // simulator tears the path's media down, and a viewer that arrives
    // meanwhile, at this pace over and over, has crashed it (a segmentation
    // fault of its RTSP service after about ten rounds).
    std::vector<std::unique_ptr<QProcess>> anchors;  // killed with the case
    for (const Slot& s : places) {
        auto a = std::make_unique<QProcess>();
        a->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        a->setStandardOutputFile(QProcess::nullDevice());
        a->start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                  QStringLiteral("-rtsp_transport"), QStringLiteral("tcp"), QStringLiteral("-i"),
                  streamUrl(s.camera, s.stream), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                  QStringLiteral("null"), QStringLiteral("-")});
        ASSERT_TRUE(a->waitForStarted(5000));
        anchors.push_back(std::move(a));
    }

    // One round first: what FFmpeg and Qt set up once per process stays.
    for (auto& w : wins)
        (*w)->open();
    for (auto& w : wins)
        ASSERT_TRUE(w->waitPictures(1, 20000));
    for (auto& w : wins)
        (*w)->close();
    QTest::qWait(200);
    const int threads0 = threadCount();
    const int fds0 = fdCount();
    const QStringList fdList0 = fdTargets();
    const long rss0 = rssKiB();

    int reconnects = 0;
    int shown = 0;
    for (int round = 0; round < 25; ++round) {
        std::vector<long> before;
        for (auto& w : wins) {
            before.push_back(w->pictures);
            (*w)->open();
        }
        if (round % 4 == 3) {
            QTest::qWait(20);  // close while opening
        } else {
            const auto all = [&] {
                for (std::size_t i = 0; i < wins.size(); ++i)
                    if (wins[i]->pictures == before[i])
                        return false;
                return true;
            };
            const bool ok = WaitFor(all, 20000);
            for (std::size_t i = 0; i < wins.size(); ++i)
                shown += wins[i]->pictures > before[i] ? 1 : 0;
            ASSERT_TRUE(ok) << "round " << round << ": a window showed no picture within 20 s ("
                            << wins[0]->errors + wins[1]->errors + wins[2]->errors + wins[3]->errors
                            << " failed openings so far)";
        }
        for (auto& w : wins) {
            (*w)->close();
            ++reconnects;
        }
    }
    EXPECT_EQ(reconnects, 100);
    EXPECT_GE(shown, 70) << "windows that showed a picture before their close";
    for (auto& w : wins)
        EXPECT_FALSE((*w)->getIsPlaying());

    // Threads and descriptors wind down within a bound.
    EXPECT_TRUE(WaitFor([&] { return threadCount() <= threads0 + 2; }, 10000))
        << "threads " << threads0 << " before, " << threadCount() << " after";
    EXPECT_TRUE(WaitFor([&] { return fdCount() <= fds0 + 4; }, 10000))
        << "descriptors " << fds0 << " before, " << fdCount() << " after:\n"
        << fdTargets().join(QLatin1Char('\n')).toStdString() << "\nbefore:\n"
        << fdList0.join(QLatin1Char('\n')).toStdString();
    std::printf("[ info ] 100 reconnects: threads %d -> %d, descriptors %d -> %d, RSS %ld -> %ld KiB\n", threads0,
                threadCount(), fds0, fdCount(), rss0, rssKiB());
}

TEST_F(VideoLab, HardwareDecodingOnAMissingRenderNodePlaysInSoftware)
{
    const QString node = FFmpegThread::getRenderNode();
    atEnd([node] { FFmpegThread::setRenderNode(node); });
    FFmpegThread::setRenderNode(QStringLiteral("/nonexistent/dri/renderD128"));
    PlayerWindow win(streamUrl(kPlainCamera, 2), 2);
    win->updatePlayerSettings([&](PlayerSettings& s) { s.hardware = QStringLiteral("videotoolbox"); });
    win->open();
    ASSERT_TRUE(win.waitPictures(25, 20000))
        << win.pictures << " pictures, " << win.errors << " failures to open, hardware "
        << win->getHardware().toStdString();
    EXPECT_EQ(win.lastSize, QSize(640, 360));
    EXPECT_EQ(win.errors, 0);
    EXPECT_TRUE(WaitFor([&] { return showsPicture(win.get()); }, 5000));
    win->close();
}

TEST_F(VideoLab, HardwareDecodingOnTheMachinesRenderNode)
{
    const QDir dri(QStringLiteral("/dev/dri"));
    const QStringList nodes = dri.entryList({QStringLiteral("renderD*")}, QDir::System);
    if (nodes.isEmpty())
        GTEST_SKIP() << "no DRM render node (/dev/dri/renderD*) on this machine: VAAPI cannot be tried";
    const QString node = FFmpegThread::getRenderNode();
    atEnd([node] { FFmpegThread::setRenderNode(node); });
    FFmpegThread::setRenderNode(dri.filePath(nodes.first()));
    PlayerWindow win(streamUrl(kPlainCamera, 1), 1);
    win->updatePlayerSettings([&](PlayerSettings& s) { s.hardware = QStringLiteral("videotoolbox"); });
    win->open();
    ASSERT_TRUE(win.waitPictures(25, 20000)) << win.pictures << " pictures, " << win.errors << " failures";
    EXPECT_EQ(win.lastSize, QSize(1920, 1080));
    win->close();
}

TEST_F(VideoLab, CloseAndDeleteAreBoundedWhileTheCameraDoesNotAnswer)
{
    // Camera 14 answers DESCRIBE 4 s late: the opening blocks in FFmpeg.
    constexpr int kSlowCamera = 14;
    faults(kSlowCamera, {{"rtsp_delay_ms", 4000}});
    const int threads0 = threadCount();
    {
        PlayerWindow win(streamUrl(kSlowCamera, 1), 1);
        win->updatePlayerSettings([&](PlayerSettings& s) { s.checkTime = 10000; });
        win->open();
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        win->close();
        const qint64 closeMs = t.elapsed();
        // The widget waits at most 3 s for its thread, then lets it go.
        EXPECT_LT(closeMs, 3500) << "close() blocked the GUI thread";
        EXPECT_FALSE(win->getIsPlaying());

        // The same window opens again and is deleted while it opens.
        win->open();
        QTest::qWait(300);
        t.restart();
        win.widget.reset();
        const qint64 deleteMs = t.elapsed();
        EXPECT_LT(deleteMs, 3500) << "deleting the widget blocked the GUI thread";
        std::printf("[ info ] while DESCRIBE waits: close() %lld ms, delete %lld ms\n", static_cast<long long>(closeMs),
                    static_cast<long long>(deleteMs));
    }
    // The threads that were let go end once FFmpeg returns.
    EXPECT_TRUE(WaitFor([&] { return threadCount() <= threads0 + 1; }, 15000))
        << threads0 << " threads before, " << threadCount() << " after";
}
