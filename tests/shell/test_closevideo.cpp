// The program's close with the live view open and a window recording: the
// live view leaves the screen with the main window, before the close waits;
// its recording goes on while the close waits for a save, named in the
// close's window, and ends (its file finished) before the program ends.
// After the display's loss nothing waits for the recording: it is finished
// first, and no window is touched. The live view's windows open no stream
// here (the window manager drives stand-ins), so nothing leaves the
// machine.
#include "close_support.h"
#include "inert_live_window.h"
#include "qt_wait.h"
#include "widget_support.h"

#include "fennick/cameralanes.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "liveview/videoffmpeg.h"
#include "search/formtabsearch.h"
#include "search/searchtablemodel.h"
#include "shell/closeprogress.h"
#include "ui/quimessagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace closetest;

namespace {

// The live view opened from the search tab on camera 1, its first window
// recording into documents; the file's name.
QString RecordInTheLiveView(CloseShell& s, const QString& documents)
{
    FormTabSearch* tab = s.window->searchTab();
    EXPECT_TRUE(WaitFor([&] { return tab->rowOfMac(MacOf(1)) >= 0; }));
    tab->model()->setData(tab->model()->index(tab->rowOfMac(MacOf(1)), FormTabSearch::ColIndex), Qt::Checked,
                          Qt::CheckStateRole);
    tab->openVideoView(1, QStringLiteral("1_4"));
    FormParamVideoView* view = tab->videoView();
    if (!view || !tab->videoViewHost()) {
        ADD_FAILURE() << "the live view did not open";
        return QString();
    }
    view->setDocumentsFolder(documents);
    EXPECT_TRUE(tab->videoViewHost()->isVisible());
    view->windows().at(0)->setFocus(Qt::OtherFocusReason);
    QApplication::setActiveWindow(tab->videoViewHost());
    view->windows().at(0)->setFocus(Qt::OtherFocusReason);
    view->slot_startSaveMP4();
    EXPECT_EQ(view->openRecordings().size(), 1) << "the first window records";
    return view->openRecordings().value(0);
}

// The shell of the close tests with the live view open on camera 1, its
// first window recording, and a save held on camera 1's lane until the gate
// opens (the close waits for it).
struct RecordingAtTheClose
{
    InertWindows windows;
    QTemporaryDir documents;
    CloseShell s{1, true};
    FocusSaveForm focus{nullptr, &s.app};
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    GateOpener opener{gate};
    QString file;          // the recording's
    FormTabSearch* tab = s.window->searchTab();
    QWidget* host = nullptr;   // the live view's window

    // False (with a failure) when the live view, its recording or the save
    // did not start.
    bool start()
    {
        file = RecordInTheLiveView(s, documents.path());
        host = tab->videoViewHost();
        if (file.isEmpty() || !host)
            return false;
        focus.UpdateMac(MacOf(1));
        emit focus.RequestParam();
        if (!QTest::qWaitFor([&] { return !focus.IsBusy(); }, 20000)) {
            ADD_FAILURE() << "the page's read";
            return false;
        }
        std::shared_ptr<QSemaphore> held = gate;
        fennick::PostCall(MacOf(1), [held] { held->acquire(); });
        focus.SaveToFocus();
        return true;
    }
};

}  // namespace

// The user closes the program while the first live view window records and
// a save waits on its camera: the live view is off the screen at the close's
// first wait, the close's window names the save and the recording, and the
// recording has ended when the program ends.
TEST(CloseWithTheLiveView, TheLiveViewGoesWithTheFrameAndItsRecordingIsNamed)
{
    RecordingAtTheClose r;
    if (!r.start())
        return;

    MainWindow::setCloseWindowDelay(0);
    bool looked = false;
    bool liveViewShownAtFirstTurn = true;
    QStringList waitingFor;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!QUIMessageBox::isProgramClosing())
            return;
        if (!looked) {
            looked = true;
            liveViewShownAtFirstTurn = r.host->isVisible();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("CloseProgress") || !w->isVisible())
                continue;
            auto* list = w->findChild<QListWidget*>(QStringLiteral("listWidget_closeWaiting"));
            if (!list || list->count() < 2)
                continue;
            for (int i = 0; i < list->count(); ++i)
                waitingFor << list->item(i)->text();
            // For people to look at (VANTREL_UI_SHOTS, when set).
            const QString shots = qEnvironmentVariable("VANTREL_UI_SHOTS");
            if (!shots.isEmpty())
                w->grab().save(shots + QStringLiteral("/close-progress-recording.png"));
            look.stop();
            r.gate->release();
        }
    });
    look.start();
    BoxAnswerer boxes(true);
    int ended = -1;
    QStringList recordingAtEnd;
    MainWindow::setProcessEnd([&](int status) {
        ended = status;
        recordingAtEnd = r.tab->videoRecordings();
    });
    CloseAs(r.s, CloseKind::Desktop);
    MainWindow::setCloseWindowDelay(-1);
    look.stop();
    r.gate->release();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(looked) << "the close waited";
    EXPECT_FALSE(liveViewShownAtFirstTurn) << "the live view stayed on screen while the close waited";
    EXPECT_EQ(waitingFor, QStringList({QStringLiteral("Save: %1").arg(MacOf(1)),
                                       QStringLiteral("Recording: %1").arg(QFileInfo(r.file).fileName())}));
    EXPECT_TRUE(recordingAtEnd.isEmpty()) << "the recording ended with the close";
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
}

// After the display's loss the recording ends first, before the close waits
// for the save, and no window is hidden or closed (nothing may touch the
// display then); the process ends with status 1.
TEST(CloseWithTheLiveView, AfterTheDisplaysLossTheRecordingEndsFirst)
{
    RecordingAtTheClose r;
    if (!r.start())
        return;
    // The save's camera answers once the recording has ended (at most
    // 20 s); the window is asked on the GUI thread, whose queued calls the
    // close serves while it waits.
    FFmpegWidgetContainer* recorder = r.tab->videoView()->windows().at(0);
    std::atomic<bool> recordingEndedFirst{false};
    std::thread release([&] {
        auto answered = std::make_shared<QSemaphore>();
        auto saving = std::make_shared<std::atomic<bool>>(true);
        for (int i = 0; i < 200 && !recordingEndedFirst; ++i) {
            QMetaObject::invokeMethod(
                recorder, [recorder, answered, saving] {
                    *saving = recorder->getSaveStatus();
                    answered->release();
                },
                Qt::QueuedConnection);
            if (answered->tryAcquire(1, 100))
                recordingEndedFirst = r.s.writes(1) == 0 && !saving->load();
        }
        r.gate->release();
    });
    int ended = -1;
    int writtenAtEnd = -1;
    bool liveViewShownAtEnd = false;
    bool frameShownAtEnd = false;
    MainWindow::setProcessEnd([&](int status) {
        ended = status;
        writtenAtEnd = r.s.writes(1);
        liveViewShownAtEnd = r.host->isVisible();
        frameShownAtEnd = r.s.frame->isVisible();
    });
    CloseAs(r.s, CloseKind::DisplayLost);
    release.join();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(recordingEndedFirst.load()) << "the recording went on while the close waited";
    EXPECT_EQ(writtenAtEnd, 1) << "the save was written";
    EXPECT_TRUE(liveViewShownAtEnd) << "a window was touched after the display's loss";
    EXPECT_TRUE(frameShownAtEnd) << "a window was touched after the display's loss";
}
