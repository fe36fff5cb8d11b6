// The program's close as the user starts it on the program's own frame: the
// title bar's close button, or the desktop's close (Alt+F4, the task bar),
// which reaches the frame's native window. Cancel keeps the program; the
// whole frame goes before the close waits and the close's window says what
// it waits for; a close asked for while the close runs joins it; a PTZ stop
// that could not go out is named in the report; an end without the user
// (SIGTERM, the display's loss) that comes while the close asks or waits
// finishes it without its questions.
#include "close_support.h"
#include "qt_wait.h"
#include "widget_support.h"
#include "fennick/fake_sdk.h"

#include "fennick/cameralanes.h"
#include "params/formparamautomaintain.h"
#include "shell/closeprogress.h"
#include "ui/framelesswindow.h"
#include "ui/quimessagebox.h"
#include "ui/titlebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <cstdlib>
#include <random>
#include <memory>
#include <thread>

using namespace closetest;

namespace {

// How the user closes the program.
enum class CloseBy
{
    Button,    // the title bar's close button
    Desktop,   // the window system's close of the frame's native window
};

const char* NameOf(CloseBy by)
{
    return by == CloseBy::Button ? "the title bar's button" : "the desktop's close";
}

// Closes the frame as the user does; true when the frame closed.
bool CloseFrame(FramelessWindow& frame, CloseBy by)
{
    if (by == CloseBy::Button) {
        QTest::mouseClick(frame.titleBar()->closeButton(), Qt::LeftButton);
        return !frame.isVisible();
    }
    return frame.windowHandle()->close();
}

// The page's save over every camera, the write to camera `held` kept at a
// gate until the gate opens (held is set once it waits there).
struct HeldBatchSave
{
    std::unique_ptr<FormParamAutoMaintain> form;
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::atomic<bool> held{false};

    void start(CloseShell& s, int cameras, int heldCamera)
    {
        form = std::make_unique<FormParamAutoMaintain>(nullptr, &s.app);
        form->UpdateMac(MacOf(1));
        emit form->RequestParam();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsBusy(); }, 20000)) << "the page's read";
        for (int n = 1; n <= cameras; ++n)
            s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
        std::shared_ptr<QSemaphore> g = gate;
        s.sdk.beforeWrite = [g, this, heldCamera](const std::string& ip) {
            if (ip == IpOf(heldCamera)) {
                held = true;
                g->acquire();
            }
        };
        form->findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 20000)) << "the held camera's write";
    }
};

const QString kQuestion = QStringLiteral("Batch Save is running. Cancel it and close the program?");

}  // namespace

// A batch save runs; the user closes the program and answers the question
// with Cancel. The program goes on: the frame, its title bar and the main
// window stay shown, nothing of the close has begun, and the save finishes.
// Alike for the title bar's button and the desktop's close.
TEST(FrameClose, CancelKeepsTheProgram)
{
    for (const CloseBy by : {CloseBy::Desktop, CloseBy::Button}) {
        SCOPED_TRACE(NameOf(by));
        CloseShell s(2, true);
        HeldBatchSave save;
        save.start(s, 2, 1);
        if (HasFatalFailure())
            return;
        const GateOpener opener{save.gate};
        int ended = -1;
        MainWindow::setProcessEnd([&](int status) { ended = status; });
        bool closed = true;
        {
            BoxAnswerer boxes(false);
            closed = CloseFrame(*s.frame, by);
            EXPECT_EQ(boxes.messages(), QStringList{kQuestion});
        }
        EXPECT_FALSE(closed);
        EXPECT_EQ(ended, -1) << "the program ended";
        EXPECT_TRUE(s.frame->isVisible());
        EXPECT_TRUE(s.frame->titleBar()->isVisible());
        EXPECT_TRUE(s.window->isVisible());
        EXPECT_FALSE(QUIMessageBox::isProgramClosing());
        // The program goes on: the save is written to both cameras.
        save.gate->release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.app.BusyWork().isEmpty(); }, 20000)) << "the save's end";
        EXPECT_EQ(s.writes(1), 1);
        EXPECT_EQ(s.writes(2), 1);
        s.sdk.beforeWrite = nullptr;
    }
}

// A save waits on its camera's lane when the user closes the program. The
// whole frame (not only what it shows) is hidden before the close's first
// wait serves an event, and the close's window, shown meanwhile, names the
// save it waits for. Alike for the title bar's button and the desktop's
// close.
TEST(FrameClose, TheFrameHidesBeforeTheCloseWaits)
{
    for (const CloseBy by : {CloseBy::Button, CloseBy::Desktop}) {
        SCOPED_TRACE(NameOf(by));
        CloseShell s(2, true);
        FocusSaveForm focus(nullptr, &s.app);
        focus.UpdateMac(MacOf(2));
        emit focus.RequestParam();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !focus.IsBusy(); }, 20000)) << "the page's read";
        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        fennick::PostCall(MacOf(2), [gate] { gate->acquire(); });
        focus.SaveToFocus();

        MainWindow::setCloseWindowDelay(0);
        int turns = 0;
        bool frameShownAtFirstTurn = true;
        bool titleShownAtFirstTurn = true;
        QStringList waitingFor;
        bool frameShownWithTheList = true;
        // Each turn the close's waits serve; the first looks at the frame,
        // a later one at the close's window, which then lets the save go.
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!QUIMessageBox::isProgramClosing())
                return;
            if (turns++ == 0) {
                frameShownAtFirstTurn = s.frame->isVisible();
                titleShownAtFirstTurn = s.frame->titleBar()->isVisible();
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("CloseProgress") || !w->isVisible())
                    continue;
                auto* list = w->findChild<QListWidget*>(QStringLiteral("listWidget_closeWaiting"));
                if (!list || list->count() == 0)
                    continue;
                for (int i = 0; i < list->count(); ++i)
                    waitingFor << list->item(i)->text();
                frameShownWithTheList = s.frame->isVisible();
                look.stop();
                gate->release();
            }
        });
        look.start();
        BoxAnswerer boxes(true);
        int ended = -1;
        int writtenAtEnd = -1;
        MainWindow::setProcessEnd([&](int status) {
            ended = status;
            writtenAtEnd = s.writes(2);
        });
        CloseFrame(*s.frame, by);
        MainWindow::setCloseWindowDelay(-1);
        look.stop();
        gate->release();
        EXPECT_EQ(ended, 0);
        EXPECT_GE(turns, 1) << "the close waited";
        EXPECT_FALSE(frameShownAtFirstTurn) << "the frame stayed on screen while the close waited";
        EXPECT_FALSE(titleShownAtFirstTurn);
        EXPECT_EQ(waitingFor, QStringList{QStringLiteral("Save: %1").arg(MacOf(2))});
        EXPECT_FALSE(frameShownWithTheList);
        EXPECT_EQ(writtenAtEnd, 1);
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
    }
}

// The program closes from inside its event loop, as it does for a user,
// while a batch save's camera holds its write. While the close waits, the
// desktop closes the frame nine times more. Each of those closes is refused
// and joins the running close: Qt does not see its last window go while
// the close waits, the close keeps serving events, the camera held is written, and the one report is
// the same as for a single close. The first close from the title bar's
// button and from the desktop alike.
TEST(FrameClose, ALaterCloseJoinsTheRunningOne)
{
    for (const CloseBy by : {CloseBy::Desktop, CloseBy::Button}) {
        SCOPED_TRACE(NameOf(by));
        constexpr int kCameras = 3;
        constexpr int kLaterCloses = 9;
        CloseShell s(kCameras, true);
        HeldBatchSave save;
        save.start(s, kCameras, 2);
        if (HasFatalFailure())
            return;
        const GateOpener opener{save.gate};

        // As the program runs: it, not Qt's last window, ends the process.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        int later = 0;
        int laterAccepted = 0;
        int lastWindowWhileWaiting = 0;
        // The later closes come while the close waits for the held camera;
        // after the last of them the camera answers.
        QTimer desktop;
        desktop.setInterval(10);
        QObject::connect(&desktop, &QTimer::timeout, [&] {
            if (!QUIMessageBox::isProgramClosing())
                return;
            lastWindowWhileWaiting = lastWindow.count();
            if (later >= kLaterCloses)
                return;
            if (s.frame->windowHandle()->close())
                ++laterAccepted;
            if (++later == kLaterCloses)
                save.gate->release();
        });
        desktop.start();

        BoxAnswerer boxes(true);
        int ends = 0;
        std::vector<int> writesAtEnd;
        MainWindow::setProcessEnd([&](int) {
            ++ends;
            for (int n = 1; n <= kCameras; ++n)
                writesAtEnd.push_back(s.writes(n));
        });
        // A bound for a close that never ends; it is not reached otherwise.
        QTimer hung;
        hung.setSingleShot(true);
        QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        hung.start(120000);
        QTimer::singleShot(0, [&] {
            CloseFrame(*s.frame, by);
            QCoreApplication::exit(0);
        });
        const int status = qApp->exec();
        hung.stop();
        desktop.stop();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        EXPECT_EQ(status, 0) << "the close did not end";
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(later, kLaterCloses);
        EXPECT_EQ(laterAccepted, 0) << "a later close was taken as a close of its own";
        EXPECT_EQ(lastWindowWhileWaiting, 0) << "Qt saw the last window go while the close waited";
        EXPECT_EQ(writesAtEnd, std::vector<int>({1, 1, 0}));
        EXPECT_EQ(boxes.messages(),
                  QStringList({kQuestion, QStringLiteral("Batch Save: Stopped. Written: %1, %2. Not written: %3.")
                                              .arg(MacOf(1), MacOf(2), MacOf(3))}));
        fennick::WaitCallsIdle(20000);
        EXPECT_EQ(s.writes(3), 0);
        s.sdk.beforeWrite = nullptr;
    }
}

// A PTZ head is moving when the program closes, and the camera does not
// answer within the close's budget: its stop waits behind the press that
// never got its answer (not sent), or went out and got no answer. The log
// has it, and the closing box names the camera whose head may still be
// moving; the camera whose stop was answered is not named. A stop answered
// within the budget is named nowhere.
TEST(MainWindowClose, NamesAPtzHeadThatMayStillBeMoving)
{
    enum class Stop
    {
        Unsent,       // queued behind its press, which has no answer
        Unanswered,   // sent, no answer
        Answered,     // answered within the close's budget
    };
    const struct
    {
        const char* name;
        Stop stop;
    } cases[] = {
        {"not sent", Stop::Unsent},
        {"no answer", Stop::Unanswered},
        {"answered", Stop::Answered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseShell s(2);
        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        std::atomic<bool> stopRan{false};
        std::atomic<bool> running{false};
        // Camera 2's own stop, answered at once.
        fennick::PostUrgentCall(MacOf(2), fennick::UrgentKind::Stop, [](const fennick::LaneHandOff&) {});
        if (c.stop == Stop::Unsent) {
            // A press that never hands its lane on: its stop waits behind it.
            fennick::PostUrgentCall(MacOf(1), fennick::UrgentKind::Start,
                                    [gate, &running](const fennick::LaneHandOff&) {
                                        running = true;
                                        gate->acquire();
                                    });
            fennick::PostUrgentCall(MacOf(1), fennick::UrgentKind::Stop,
                                    [&stopRan](const fennick::LaneHandOff&) { stopRan = true; });
        } else {
            fennick::PostUrgentCall(MacOf(1), fennick::UrgentKind::Stop,
                                    [gate, &running](const fennick::LaneHandOff& handOff) {
                                        handOff();   // the request is out
                                        running = true;
                                        gate->acquire();
                                    });
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 20000)) << "the camera's PTZ call";
        std::thread release;
        if (c.stop == Stop::Answered) {
            release = std::thread([gate] {
                QThread::msleep(100);
                gate->release();
            });
        } else {
            MainWindow::setCloseBudget(300);
        }
        BoxAnswerer boxes(true);
        int ended = -1;
        MainWindow::setProcessEnd([&](int status) { ended = status; });
        s.window->close();
        MainWindow::setCloseBudget(0);
        gate->release();
        if (release.joinable())
            release.join();
        fennick::WaitCallsIdle(20000);
        EXPECT_EQ(ended, 0);
        const QString line = QStringLiteral("The PTZ head of %1 may still be moving.").arg(MacOf(1));
        if (c.stop == Stop::Answered) {
            EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
            EXPECT_TRUE(s.app.StopsNotDone().isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1) << boxes.joined().toStdString();
        const QStringList said = boxes.boxes[0].text.split(QLatin1Char('\n'));
        EXPECT_EQ(said.filter(QStringLiteral("PTZ head")), QStringList{line}) << boxes.joined().toStdString();
        EXPECT_EQ(s.app.StopsNotDone(), QStringList{MacOf(1)});
        EXPECT_FALSE(stopRan.load()) << "a stop dropped at the close was sent later";
        EXPECT_TRUE(LogHolds(AppLog::LogFilePath(), QStringLiteral("PTZ stop for %1").arg(MacOf(1))));
    }
}

// Closes in random ways while a batch save holds one camera's write: the
// first close from the title bar's button or the desktop, answered Cancel
// first or not, then up to ten desktop closes while the close waits, the
// camera answering after any of them. However the closes come, the program
// ends once, Qt never sees its last window go, every camera up to the held
// one is written once and the rest not at all, and the one report (none
// when the held camera was the last) names each camera as written or not
// written as it was. Seeds: 8, or
// VANTREL_CLOSE_SEEDS.
TEST(FrameClose, RandomClosesWhileASaveRunsEndInOneReport)
{
    const char* env = std::getenv("VANTREL_CLOSE_SEEDS");
    const int seeds = env ? std::max(1, std::atoi(env)) : 8;
    for (int seed = 0; seed < seeds; ++seed) {
        std::mt19937 rng(unsigned(seed) * 2654435761u + 17u);
        const int cameras = 2 + int(rng() % 4);
        const int heldCamera = 1 + int(rng() % unsigned(cameras));
        const CloseBy first = rng() % 2 ? CloseBy::Button : CloseBy::Desktop;
        const bool cancelFirst = rng() % 2 == 0;
        const CloseBy cancelled = rng() % 2 ? CloseBy::Button : CloseBy::Desktop;
        const int laterCloses = int(rng() % 11);
        const int releaseAfter = int(rng() % unsigned(laterCloses + 1));
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << ": " << cameras << " cameras, camera " << heldCamera
                     << " held; " << (cancelFirst ? "Cancel first, " : "") << "closed by "
                     << NameOf(first) << ", " << laterCloses << " later closes, the camera "
                     << "answers after " << releaseAfter);
        CloseShell s(cameras, true);
        HeldBatchSave save;
        save.start(s, cameras, heldCamera);
        if (HasFatalFailure())
            return;
        const GateOpener opener{save.gate};
        int ends = 0;
        std::vector<int> writesAtEnd;
        MainWindow::setProcessEnd([&](int) {
            ++ends;
            for (int n = 1; n <= cameras; ++n)
                writesAtEnd.push_back(s.writes(n));
        });
        if (cancelFirst) {
            BoxAnswerer no(false);
            EXPECT_FALSE(CloseFrame(*s.frame, cancelled));
            EXPECT_TRUE(s.frame->isVisible());
            EXPECT_EQ(ends, 0);
        }

        QGuiApplication::setQuitOnLastWindowClosed(false);
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        int later = 0;
        int laterAccepted = 0;
        int lastWindowWhileWaiting = 0;
        bool released = false;
        QTimer desktop;
        desktop.setInterval(10);
        QObject::connect(&desktop, &QTimer::timeout, [&] {
            if (!QUIMessageBox::isProgramClosing())
                return;
            lastWindowWhileWaiting = lastWindow.count();
            if (!released && later >= releaseAfter) {
                released = true;
                save.gate->release();
            }
            if (later >= laterCloses)
                return;
            if (s.frame->windowHandle()->close())
                ++laterAccepted;
            ++later;
        });
        desktop.start();
        BoxAnswerer boxes(true);
        QTimer hung;
        hung.setSingleShot(true);
        QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        hung.start(120000);
        QTimer::singleShot(0, [&] {
            CloseFrame(*s.frame, first);
            QCoreApplication::exit(0);
        });
        const int status = qApp->exec();
        hung.stop();
        desktop.stop();
        QGuiApplication::setQuitOnLastWindowClosed(true);

        EXPECT_EQ(status, 0) << "the close did not end";
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(laterAccepted, 0) << "a later close was taken as a close of its own";
        EXPECT_EQ(lastWindowWhileWaiting, 0) << "Qt saw the last window go while the close waited";
        std::vector<int> expected;
        for (int n = 1; n <= cameras; ++n)
            expected.push_back(n <= heldCamera ? 1 : 0);
        EXPECT_EQ(writesAtEnd, expected);
        ASSERT_FALSE(boxes.messages().isEmpty());
        EXPECT_EQ(boxes.messages().front(), kQuestion);
        // A save whose last camera was the held one ends whole: nothing is
        // left to report. Otherwise the one report says what was written.
        if (heldCamera == cameras && boxes.messages().size() == 1) {
            fennick::WaitCallsIdle(20000);
            s.sdk.beforeWrite = nullptr;
            continue;
        }
        const QString report = boxes.messages().back();
        EXPECT_EQ(boxes.messages().size(), 2) << boxes.messages().join(" | ").toStdString();
        const int notWritten = report.indexOf(QStringLiteral("Not written:"));
        for (int n = 1; n <= cameras; ++n) {
            const int at = report.indexOf(MacOf(n));
            EXPECT_GE(at, 0) << MacOf(n).toStdString() << " not named: " << report.toStdString();
            if (n <= heldCamera)
                EXPECT_TRUE(notWritten < 0 || at < notWritten) << report.toStdString();
            else
                EXPECT_GT(at, notWritten) << report.toStdString();
        }
        fennick::WaitCallsIdle(20000);
        s.sdk.beforeWrite = nullptr;
    }
}

namespace {

// Three cameras in a framed shell, a batch save over them whose write to
// camera 2 waits at its gate, and the process end watched.
struct HeldAtCameraTwo
{
    static constexpr int kCameras = 3;
    CloseShell s{kCameras, true};
    HeldBatchSave save;
    GateOpener opener{save.gate};
    EndWatch end{s, kCameras};

    bool start()
    {
        save.start(s, kCameras, 2);
        return !::testing::Test::HasFatalFailure();
    }
    // The batch stopped between two cameras: cameras 1 and 2 written, 3
    // not; and the report in the log.
    void expectStoppedAtCameraTwo(int status, const QString& report)
    {
        EXPECT_EQ(end.ends, 1);
        EXPECT_EQ(end.status, status);
        EXPECT_EQ(end.writesAtEnd, std::vector<int>({1, 1, 0}));
        EXPECT_TRUE(LogHolds(AppLog::LogFilePath(), "Not done at the close: " + report)) << report.toStdString();
        fennick::WaitCallsIdle(20000);
        s.sdk.beforeWrite = nullptr;
    }
};

}  // namespace

// SIGTERM comes while the close's question is open (the user asked to close
// while a batch save runs, and has not answered): nobody answers it. The box
// goes, the program closes without asking: the batch stops between two
// cameras, the log names it and says what was not written (the camera held
// past the wait for the writes as giving no answer), no report box is
// shown, and the process ends once, with status 0.
TEST(FrameClose, SigtermWhileTheQuestionIsOpenClosesWithoutItsAnswer)
{
    HeldAtCameraTwo held;
    if (!held.start())
        return;
    const WritesWait bound(100);
    std::thread release =
        ReleaseOnLog(QStringLiteral("Batch Save: Stopped"), [gate = held.save.gate] { gate->release(); });
    // The question waits for an answer that never comes: the signal comes
    // instead.
    QStringList asked;
    QTimer signal;
    signal.setInterval(5);
    QObject::connect(&signal, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* box = qobject_cast<QUIMessageBoxDialog*>(w);
            if (box && box->isVisible() && asked.isEmpty()) {
                asked << box->textLabel()->text();
                ::raise(SIGTERM);
            }
        }
    });
    signal.start();
    CloseFrame(*held.s.frame, CloseBy::Desktop);
    signal.stop();
    release.join();
    EXPECT_EQ(asked, QStringList{kQuestion});
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<QUIMessageBoxDialog*>(w);
        EXPECT_FALSE(box && box->isVisible()) << "a box stayed open: " << box->textLabel()->text().toStdString();
    }
    EXPECT_TRUE(LogHolds(AppLog::LogFilePath(),
                         QStringLiteral("Closing without asking: SIGTERM; Batch Save is running and is stopped")));
    // The camera held past the close's wait for the writes gave no answer
    // in time.
    held.expectStoppedAtCameraTwo(
        0, QStringLiteral("Batch Save: Stopped. Written: %1. Not written: %3. No answer: %2.")
               .arg(MacOf(1), MacOf(2), MacOf(3)));
}

// The display is lost while the user's close waits for a batch save: the
// close goes on at once without the display (Qt would end the process right
// after its warning): the batch stops between two cameras, what was not
// written is logged, no report box is shown, and the process ends once,
// with status 1, from inside the warning.
TEST(MainWindowClose, TheDisplaysLossDuringTheCloseFinishesIt)
{
    HeldAtCameraTwo held;
    if (!held.start())
        return;
    const WritesWait bound(20000);
    std::thread release = ReleaseOnLog(QStringLiteral("The close goes on without asking: the display was lost"),
                                       [gate = held.save.gate] { gate->release(); });
    // The display goes once the close waits.
    QTimer lose;
    lose.setSingleShot(true);
    QObject::connect(&lose, &QTimer::timeout, [] { LoseTheDisplay(); });
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QUIMessageBox::isProgramClosing() && !lose.isActive()) {
            watch.stop();
            lose.start(20);
        }
    });
    watch.start();
    BoxAnswerer boxes(true);
    CloseFrame(*held.s.frame, CloseBy::Button);
    watch.stop();
    lose.stop();
    release.join();
    EXPECT_EQ(boxes.messages(), QStringList{kQuestion}) << "no report box after the display's loss";
    held.expectStoppedAtCameraTwo(1, QStringLiteral("Batch Save: Stopped. Written: %1, %2. Not written: %3.")
                                         .arg(MacOf(1), MacOf(2), MacOf(3)));
}

namespace {

// The close's question while it is open (null otherwise).
QUIMessageBoxDialog* OpenQuestion()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* box = qobject_cast<QUIMessageBoxDialog*>(w);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

}  // namespace

// The close's question answered from the keyboard, the key going where a
// key goes (the widget with the focus): Escape answers No (the program goes
// on), Enter answers Yes (the close runs). And the desktop's close of the
// question's own window (Alt+F4 pressed twice in a row: the second lands on
// the box) answers nothing: the question stays until it is answered.
TEST(FrameClose, TheQuestionTakesTheKeyboardAndRefusesTheDesktopsClose)
{
    CloseShell s(2, true);
    HeldBatchSave save;
    save.start(s, 2, 2);
    if (HasFatalFailure())
        return;
    const GateOpener opener{save.gate};
    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    // What happens to the question, step by step, from a timer while it is
    // open.
    enum class Do
    {
        Escape,
        DesktopCloseThenEnter,
    };
    Do step = Do::Escape;
    QStringList seen;
    bool stayedAfterTheDesktopsClose = false;
    // Polls after the key while the box stays: a key that answered nothing
    // leaves it open, and it is answered after a while (a failure).
    int pollsAfterTheKey = -1;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QUIMessageBoxDialog* box = OpenQuestion();
        if (!box)
            return;
        if (pollsAfterTheKey >= 0) {
            if (++pollsAfterTheKey > 400) {
                ADD_FAILURE() << "the key answered nothing";
                pollsAfterTheKey = -1;
                (step == Do::Escape ? box->cancelButton() : box->okButton())->click();
            }
            return;
        }
        pollsAfterTheKey = 0;
        seen << box->textLabel()->text();
        // The window system makes the new box the active window, and the
        // user's keys go there.
        QApplication::setActiveWindow(box->window());
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, box->okButton()) << "the keyboard starts on Yes";
        if (!focused)
            focused = box;
        if (step == Do::Escape) {
            QTest::keyClick(focused, Qt::Key_Escape);
            return;
        }
        // The second Alt+F4.
        EXPECT_FALSE(box->window()->windowHandle()->close());
        stayedAfterTheDesktopsClose = OpenQuestion() == box;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
        // The camera answers: the close's wait ends.
        save.gate->release();
    });

    answer.start();
    EXPECT_FALSE(CloseFrame(*s.frame, CloseBy::Desktop));
    EXPECT_EQ(seen, QStringList{kQuestion});
    EXPECT_EQ(ended, -1) << "Escape closed the program";
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_TRUE(s.frame->isVisible());

    step = Do::DesktopCloseThenEnter;
    seen.clear();
    pollsAfterTheKey = -1;
    CloseFrame(*s.frame, CloseBy::Desktop);
    answer.stop();
    EXPECT_EQ(seen, QStringList{kQuestion});
    EXPECT_TRUE(stayedAfterTheDesktopsClose) << "the desktop's close answered the question";
    EXPECT_EQ(ended, 0) << "Enter did not close the program";
    fennick::WaitCallsIdle(20000);
    s.sdk.beforeWrite = nullptr;
}
