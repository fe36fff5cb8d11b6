// The live view's windows as the window manager drives them, with real
// video widgets: a widget going full screen pauses the manager's other
// windows and resumes them when it comes back (the widget itself only
// announces the switch), and the decoder change reopens only the window
// whose decoding kept failing. Addresses point at 127.0.0.1 ports where
// nothing listens, or at a small file made with the ffmpeg program.
#include "liveview/videoffmpeg.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/rtspurlconfig.h"

#include "qt_wait.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// 4 s of solid red, 320 x 240, made once; empty without the ffmpeg program.
QString RedClip()
{
    static QTemporaryDir dir;
    static const QString clip = [] {
        const QString path = dir.filePath("red.mp4");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25", "-t",
                                "4", "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", path});
        const bool made = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFile::exists(path);
        return made ? path : QString();
    }();
    return clip;
}

// A camera stream address on a loopback port where nothing listens.
QString DeadStream(int stream)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return BuildStreamUrl("", "", "127.0.0.1", probe.serverPort(), 1, stream);
}

void DoubleClick(QWidget* target)
{
    const QPointF at(20, 20);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, QPointF(target->mapToGlobal(QPoint(0, 0))) + at, Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

}  // namespace

// Two windows of the manager, frames that each hold a video widget, and a
// form's preview outside the live view: whichever widget goes full screen,
// the manager's other windows pause until it comes back.
TEST(LiveViewWindows, FullScreenPausesTheOtherWindows)
{
    QWidget frameA, frameB, form;
    auto* a = new FFmpegWidget(&frameA);
    auto* b = new FFmpegWidget(&frameB);
    auto* preview = new FFmpegWidget(&form);
    VideoFFmpeg::Instance()->setWidgets(QList<QWidget*>{&frameA, &frameB});
    EXPECT_EQ(VideoFFmpeg::Instance()->getVideoWidgets(), (QList<FFmpegWidget*>{a, b}));
    for (FFmpegWidget* v : {a, b, preview})
        v->updatePlayerSettings([&](PlayerSettings& s) { s.url = DeadStream(2); });

    DoubleClick(a);
    ASSERT_TRUE(a->getFullScreen());
    EXPECT_FALSE(a->property("isPause").toBool()) << "the window going full screen plays on";
    EXPECT_TRUE(b->property("isPause").toBool());
    DoubleClick(a);
    EXPECT_FALSE(b->property("isPause").toBool());

    DoubleClick(preview);
    ASSERT_TRUE(preview->getFullScreen());
    EXPECT_TRUE(a->property("isPause").toBool());
    EXPECT_TRUE(b->property("isPause").toBool());
    DoubleClick(preview);
    EXPECT_FALSE(a->property("isPause").toBool());
    EXPECT_FALSE(b->property("isPause").toBool());

    VideoFFmpeg::Instance()->setWidgets(QList<QWidget*>());
    for (FFmpegWidget* v : {a, b, preview})
        v->close();
}

QtMessageHandler g_previousHandler = nullptr;
std::atomic<int> g_threadWarnings{0};
void CountThreadWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains("another thread") || text.contains("different thread"))
        ++g_threadWarnings;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// A window whose decoding keeps failing is closed on the GUI thread and
// reopens with software decoding; the other window plays on. The request
// comes from the failing decode thread itself, or from any other thread.
TEST(LiveViewWindows, DecoderChangeFromAnotherThreadReopensOnlyTheMarkedWindow)
{
    const QString clip = RedClip();
    if (clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program";
    enum Source { DecodeThread, OtherThread };
    for (Source source : {DecodeThread, OtherThread}) {
        SCOPED_TRACE(source == DecodeThread ? "the decode thread's own request" : "a request from another thread");
        QWidget frameA, frameB;
        auto* a = new FFmpegWidget(&frameA);
        auto* b = new FFmpegWidget(&frameB);
        frameA.show();
        frameB.show();
        VideoFFmpeg::Instance()->setWidgets(QList<QWidget*>{&frameA, &frameB});
        QSignalSpy startedA(a, &FFmpegWidget::receivePlayStart), finishedA(a, &FFmpegWidget::receivePlayFinsh);
        QSignalSpy startedB(b, &FFmpegWidget::receivePlayStart), finishedB(b, &FFmpegWidget::receivePlayFinsh);
        for (FFmpegWidget* v : {a, b}) {
            v->updatePlayerSettings([&](PlayerSettings& s) {
                s.url = clip;
                s.playRepeat = true;
                s.hardware = "videotoolbox";
            });
            v->setCPUDecoder(false);
            v->open();
        }
        ASSERT_TRUE(WaitFor([&] { return startedA.count() == 1 && startedB.count() == 1; }, 10000));
        // The platform's hardware decoder, or software where the machine
        // has none.
        const QString hardwareB = b->getHardware();

        g_threadWarnings = 0;
        g_previousHandler = qInstallMessageHandler(CountThreadWarnings);
        if (source == DecodeThread) {
            a->getThread()->forceDecodeErrors(30);
        } else {
            a->updatePlayerSettings([&](PlayerSettings& s) {
                s.changeHardwareName = "none";
                s.changeHardwareFlag = true;
            });
            std::thread other([] { VideoFFmpeg::Instance()->restart2CPUDecode(); });
            other.join();
        }
        const bool reopened = WaitFor([&] { return startedA.count() == 2; }, 15000);
        qInstallMessageHandler(g_previousHandler);
        EXPECT_TRUE(reopened) << "the marked window reopens";

        EXPECT_EQ(finishedA.count(), 1);
        EXPECT_EQ(a->getHardware(), QString("none"));
        EXPECT_FALSE(a->getChangeHardwareFlag());
        EXPECT_TRUE(a->getCPUDecoder());
        EXPECT_TRUE(a->getIsPlaying());
        EXPECT_EQ(finishedB.count(), 0) << "an unmarked window plays on";
        EXPECT_EQ(startedB.count(), 1);
        EXPECT_EQ(b->getHardware(), hardwareB) << "its decoder stays";
        EXPECT_EQ(g_threadWarnings.load(), 0) << "nothing of a widget is touched off the GUI thread";
        VideoFFmpeg::Instance()->setWidgets(QList<QWidget*>());
        a->close();
        b->close();
    }
}
