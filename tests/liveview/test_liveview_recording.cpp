// A live view window's recording whose file can no longer be written (the
// process's file size limit standing for a full disk), from a live input on
// 127.0.0.1: the window says why it stopped, and its right-click menu offers
// "Start recording MP4" again instead of "Record stop".
#include "liveview/ffmpegwidgetcontainer.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"

#include "qt_wait.h"
#include "video/media_fixtures.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The entries of the menu's "Record" submenu, and whether each is enabled.
QList<QPair<QString, bool>> RecordEntries(FFmpegWidgetContainer& frame)
{
    std::unique_ptr<QMenu> menu(frame.createPopMenu(FFmpegWidgetContainer::MenuActions()));
    QList<QPair<QString, bool>> entries;
    for (QAction* action : menu->actions()) {
        if (!action->menu() || action->text() != QLatin1String("Record"))
            continue;
        for (QAction* entry : action->menu()->actions())
            entries.append({entry->text(), entry->isEnabled()});
    }
    return entries;
}

}  // namespace

TEST(LiveViewRecording, AWindowWhoseDiskFillsSaysSoAndOffersANewStart)
{
    if (!media::Files::instance().ok())
        GTEST_SKIP() << "ffmpeg/ffprobe not available";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    media::LoopbackServer server(media::ServeFileSlowly(media::Files::instance().liveTs(), 2500, true));
    FFmpegWidgetContainer frame;
    frame.resize(320, 240);
    frame.show();
    FFmpegWidget* video = frame.getVideoWiget();
    QSignalSpy starts(video, &FFmpegWidget::receivePlayStart);
    QSignalSpy stopped(video, &FFmpegWidget::recordingStopped);
    video->updatePlayerSettings([&](PlayerSettings& s) {
        s.url = QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.port());
        s.imageFlag = FFmpegThread::ImageFlag_RealTime;
    });
    frame.open();
    ASSERT_TRUE(WaitFor([&] { return starts.count() > 0; })) << "the stream plays";

    {
        media::FileSizeLimit full(4096);
        ASSERT_TRUE(full.set());
        video->updatePlayerSettings([&](PlayerSettings& s) {
            s.saveFile = true;
            s.saveMp4 = true;
            s.fileName = out.filePath(QStringLiteral("full.mp4"));
        });
        frame.startSave();
        EXPECT_EQ(RecordEntries(frame), (QList<QPair<QString, bool>>{{"Start recording MP4", false},
                                                                      {"Record stop", true},
                                                                      {"Open video directory", true}}));
        ASSERT_TRUE(WaitFor([&] { return stopped.count() > 0; }, 20000)) << "the failed write";
    }
    EXPECT_EQ(video->getRecordNotice(), QStringLiteral("Recording stopped: the file is too large"));
    // For people to look at: the window with its notice.
    const QString shots = qEnvironmentVariable("VANTREL_VIDEO_SHOTS");
    if (!shots.isEmpty()) {
        QTest::qWait(300);
        frame.grab().save(shots + QStringLiteral("/recording-stopped.png"));
    }
    EXPECT_EQ(RecordEntries(frame), (QList<QPair<QString, bool>>{{"Start recording MP4", true},
                                                                  {"Record stop", false},
                                                                  {"Open video directory", true}}));
    frame.close();
}
