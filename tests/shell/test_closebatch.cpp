// Closing the program while a configuration page saves to several slow
// cameras: the close asks whether to stop the save; stopped, the camera
// being written finishes, no camera after it is written, and the user is
// told which cameras were written, and which gave no answer. A save to one
// camera is finished before the program ends, or named as not written. The
// controller runs on a fake device library.
#include "close_support.h"
#include "qt_wait.h"
#include "widget_support.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/cameralanes.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "params/formparamautomaintain.h"
#include "params/formparamreboot.h"
#include "search/formparampassword.h"
#include "shell/mainwindow.h"
#include "ui/quihelper.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace closetest;

// One camera is checked, and its save waits on the camera's lane behind
// another exchange when the window closes (the save of a page to the
// checked cameras, and one to the camera in focus). When that exchange ends
// while the close waits, the save is written before the program ends and
// nothing is said; when it outlasts the close's bound, the save is never
// sent (also not once the lanes are idle), and the log and the closing box
// name it as not written.
TEST(MainWindowClose, ASaveWaitingOnItsCameraIsWrittenOrNamedAsNotWritten)
{
    struct Case
    {
        const char* name;
        bool focus;          // the save goes to the camera in focus (else to the checked ones)
        bool withinBound;    // the exchange ahead ends while the close waits
    };
    const Case cases[] = {
        {"checked, written", false, true},
        {"focus, written", true, true},
        {"checked, past the bound", false, false},
        {"focus, past the bound", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseShell s(2);
        FormParamAutoMaintain page(nullptr, &s.app);
        FocusSaveForm focus(nullptr, &s.app);
        for (ParamForm* form : {static_cast<ParamForm*>(&page), static_cast<ParamForm*>(&focus)}) {
            form->UpdateMac(MacOf(1));
            emit form->RequestParam();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsBusy(); }, 20000)) << "the page's read";
        }
        s.app.QueryObject(MacOf(1))->SetCheckedFlag(true);

        // Another exchange holds the camera's lane; the save waits behind it.
        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        fennick::PostCall(MacOf(1), [gate] { gate->acquire(); });
        if (c.focus)
            focus.SaveToFocus();
        else
            page.findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
        ASSERT_EQ(s.writes(1), 0);

        const QString notWritten = QStringLiteral("Save: Stopped. Written: -. Not written: %1.").arg(MacOf(1));
        std::unique_ptr<WritesWait> bound;
        std::thread release;
        if (c.withinBound) {
            // The exchange ends a little after the close began to wait.
            release = std::thread([gate] {
                QThread::msleep(300);
                gate->release();
            });
        } else {
            // It ends only once the close has said what it did not write.
            bound = std::make_unique<WritesWait>(200);
            release = ReleaseOnLog(notWritten, [gate] { gate->release(); });
        }
        BoxAnswerer boxes(true);
        int ended = -1;
        int writtenAtEnd = -1;
        MainWindow::setProcessEnd([&](int status) {
            ended = status;
            writtenAtEnd = s.writes(1);
        });
        s.window->close();
        release.join();
        EXPECT_EQ(ended, 0);
        fennick::WaitCallsIdle(20000);
        if (c.withinBound) {
            EXPECT_EQ(writtenAtEnd, 1);
            EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
        } else {
            EXPECT_EQ(s.writes(1), 0);
            ASSERT_EQ(boxes.boxes.size(), 1) << boxes.joined().toStdString();
            EXPECT_EQ(boxes.boxes[0].text, notWritten);
            EXPECT_TRUE(LogHolds(AppLog::LogFilePath(), notWritten));
        }
        EXPECT_EQ(s.writes(2), 0);
    }
}

// Three cameras checked; the close comes while the first is being written.
// That camera is reported by its answer: one that refuses the write within
// the close's bound is not written; one whose answer has not come when the
// bound is over is named as giving no answer (it receives the write and
// answers after), never as not written. The cameras after it are not
// written.
TEST(MainWindowClose, ReportsTheCameraBeingWrittenByItsAnswer)
{
    struct Case
    {
        const char* name;
        bool answers;   // the camera refuses within the bound; else it answers only after
        QString report;
    };
    const Case cases[] = {
        {"refused", true,
         QString("Batch Save: Stopped. Written: -. Not written: %1, %2, %3.").arg(MacOf(1), MacOf(2), MacOf(3))},
        {"no answer", false,
         QString("Batch Save: Stopped. Written: -. Not written: %2, %3. No answer: %1.")
             .arg(MacOf(1), MacOf(2), MacOf(3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kCameras = 3;
        CloseShell s(kCameras);
        FormParamAutoMaintain form(nullptr, &s.app);
        form.UpdateMac(MacOf(1));
        emit form.RequestParam();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 20000)) << "the page's read";
        for (int n = 1; n <= kCameras; ++n)
            s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        std::atomic<bool> held{false};
        std::unique_ptr<WritesWait> bound;
        if (c.answers) {
            s.sdk.writeResult[IpOf(1)] = ZVK_ERR_GENERAL;
            s.sdk.writeDelayMs = 1500;
        } else {
            // The first camera's answer is held until the close has said
            // what became of it.
            s.sdk.beforeWrite = [gate, &held](const std::string& ip) {
                if (ip == IpOf(1)) {
                    held = true;
                    gate->acquire();
                }
            };
            bound = std::make_unique<WritesWait>(200);
        }
        form.findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.answers ? s.sdk.slowCallsInFlight.load() == 1 : held.load(); }, 20000))
            << "the first camera's write";

        std::thread release;
        if (!c.answers)
            release = ReleaseOnLog(QStringLiteral("No answer"), [gate] { gate->release(); });
        BoxAnswerer boxes(true);
        int ended = -1;
        MainWindow::setProcessEnd([&](int status) { ended = status; });
        s.window->close();
        if (release.joinable())
            release.join();
        EXPECT_EQ(ended, 0);
        ASSERT_EQ(boxes.boxes.size(), 2) << boxes.joined().toStdString();
        EXPECT_EQ(boxes.boxes[0].text, "Batch Save is running. Cancel it and close the program?");
        EXPECT_EQ(boxes.boxes[1].text, c.report);
        fennick::WaitCallsIdle(20000);
        EXPECT_EQ(s.writes(1), 1);   // it received the write
        EXPECT_EQ(s.writes(2), 0);
        EXPECT_EQ(s.writes(3), 0);
        s.sdk.beforeWrite = nullptr;
    }
}

// Four cameras slow to answer, all checked; the close comes while the
// first camera is being written and its question is answered "stop": the
// cameras written are exactly those the stop names, the others are never
// written (also not once the lanes are idle), and a box says so.
TEST(MainWindowClose, StopsARunningBatchSaveBetweenTwoCameras)
{
    constexpr int kCameras = 4;
    CloseShell s(kCameras);
    FormParamAutoMaintain form(nullptr, &s.app);
    form.UpdateMac(MacOf(1));
    emit form.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 20000)) << "the page's read";
    for (int n = 1; n <= kCameras; ++n)
        s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

    s.sdk.writeDelayMs = 1500;
    form.findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sdk.slowCallsInFlight.load() == 1; }, 20000))
        << "the first camera's write";
    EXPECT_EQ(s.app.BusyWork(), QStringList{"Batch Save"});

    BoxAnswerer boxes(true);
    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.joined().toStdString();
    EXPECT_EQ(boxes.boxes[0].text, "Batch Save is running. Cancel it and close the program?");

    // Every camera the box names as written was written once, and no camera
    // after them, even once every queued call could have run.
    fennick::WaitCallsIdle(20000);
    QStringList written, notWritten;
    for (int n = 1; n <= kCameras; ++n)
        (s.writes(n) == 1 ? written : notWritten) << MacOf(n);
    for (int n = 1; n <= kCameras; ++n)
        EXPECT_LE(s.writes(n), 1) << n;
    ASSERT_FALSE(written.isEmpty());
    ASSERT_FALSE(notWritten.isEmpty());
    EXPECT_EQ(written.first(), MacOf(1));   // in order: those written come first
    EXPECT_EQ(boxes.boxes[1].text, QString("Batch Save: Stopped. Written: %1. Not written: %2.")
                                       .arg(written.join(", "), notWritten.join(", ")));
}

// A reboot of several slow cameras is running when the window closes: the
// question names the reboot (not a save), and so does the report of the
// cameras it reached.
TEST(MainWindowClose, NamesARunningBatchCommandByWhatItDoes)
{
    constexpr int kCameras = 3;
    CloseShell s(kCameras);
    FormParamReboot form(nullptr, &s.app);
    form.UpdateMac(MacOf(1));
    for (int n = 1; n <= kCameras; ++n)
        s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

    s.sdk.writeDelayMs = 1500;
    BoxAnswerer boxes(true);   // "Do you want to reboot?": yes
    form.findChild<QAbstractButton*>(QStringLiteral("pushButton_reboot"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sdk.slowCallsInFlight.load() == 1; }, 20000))
        << "the first camera's reboot";
    EXPECT_EQ(s.app.BusyWork(), QStringList{"Reboot"});

    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(boxes.boxes.size(), 3) << boxes.joined().toStdString();
    EXPECT_EQ(boxes.boxes[1].text, "Reboot is running. Cancel it and close the program?");
    EXPECT_TRUE(boxes.boxes[2].text.startsWith("Reboot: Stopped. Written: " + MacOf(1)))
        << boxes.boxes[2].text.toStdString();
    fennick::WaitCallsIdle(20000);
}

// The search tab's password pop-up changes the password of its cameras one
// after the other when the window closes. Over several cameras the close
// asks, stops the run between two cameras and waits, within its bound, for
// the camera being changed: the report names it written when it answered
// the change in time, as giving no answer when not, and the cameras after
// it as not written (they are never sent the change). A run of one camera
// whose change waits on the camera's lane is waited for: it is written
// before the program ends, or named as not written when the bound is over
// first (and never sent).
TEST(MainWindowClose, NamesThePasswordChangesThePopupHasNotMade)
{
    enum class Hold
    {
        Answer,   // the first camera's answer is held until the close has spoken
        Slow,     // every camera answers 1.5 s late: the first changes in time
        Lane,     // another exchange holds the camera's lane
    };
    struct Case
    {
        const char* name;
        int cameras;
        Hold hold;
        bool pastTheBound;   // the hold ends only once the close has spoken
        QStringList boxes;
        std::vector<int> writesAtEnd;   // per camera, when the program ends (-1: either)
    };
    const QString question = QStringLiteral("Batch Set Passwd is running. Cancel it and close the program?");
    const Case cases[] = {
        {"several, the first gives no answer", 3, Hold::Answer, true,
         {question, QString("Batch Set Passwd: Stopped. Written: -. Not written: %2, %3. No answer: %1.")
                        .arg(MacOf(1), MacOf(2), MacOf(3))},
         {-1, 0, 0}},
        {"several, the first answers in time", 3, Hold::Slow, false,
         {question, QString("Batch Set Passwd: Stopped. Written: %1. Not written: %2, %3.")
                        .arg(MacOf(1), MacOf(2), MacOf(3))},
         {1, 0, 0}},
        {"one, written within the bound", 1, Hold::Lane, false, {}, {1}},
        {"one, past the bound", 1, Hold::Lane, true,
         {QString("Batch Set Passwd: Stopped. Written: -. Not written: %1.").arg(MacOf(1))}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseShell s(c.cameras);
        QStringList macs;
        for (int n = 1; n <= c.cameras; ++n)
            macs << MacOf(n);
        s.sdk.writeResult[IpOf(1)] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
        FormParamPassword popup(nullptr, &s.app);
        popup.UpdateInfo(macs);
        popup.findChild<QLineEdit*>(QStringLiteral("lineEdit_password"))->setText("Abcdef12#x");
        popup.findChild<QLineEdit*>(QStringLiteral("lineEdit_verifyPassword"))->setText("Abcdef12#x");

        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        std::atomic<bool> held{false};
        if (c.hold == Hold::Answer) {
            s.sdk.beforeWrite = [gate, &held](const std::string& ip) {
                if (ip == IpOf(1)) {
                    held = true;
                    gate->acquire();
                }
            };
        } else if (c.hold == Hold::Slow) {
            s.sdk.writeDelayMs = 1500;
        } else {
            fennick::PostCall(MacOf(1), [gate, &held] {
                held = true;
                gate->acquire();
            });
        }
        popup.on_pushButton_confirm_clicked();
        ASSERT_TRUE(popup.IsRunning());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.hold == Hold::Slow ? s.sdk.slowCallsInFlight.load() == 1 : held.load(); },
            20000)) << "the first camera's change or the exchange ahead of it";
        ASSERT_EQ(s.writes(1), 0);

        std::unique_ptr<WritesWait> bound;
        std::thread release;
        if (c.pastTheBound) {
            bound = std::make_unique<WritesWait>(200);
            release = ReleaseOnLog(QStringLiteral("Batch Set Passwd: Stopped"), [gate] { gate->release(); });
        } else if (c.hold == Hold::Lane) {
            release = std::thread([gate] {
                QThread::msleep(300);
                gate->release();
            });
        }
        BoxAnswerer boxes(true);
        int ended = -1;
        std::vector<int> writesAtEnd;
        MainWindow::setProcessEnd([&](int status) {
            ended = status;
            for (int n = 1; n <= c.cameras; ++n)
                writesAtEnd.push_back(c.writesAtEnd[n - 1] < 0 ? -1 : s.writes(n));
        });
        s.window->close();
        if (release.joinable())
            release.join();
        EXPECT_EQ(ended, 0);
        QStringList said = boxes.messages();
        // A run of one camera is a running batch too: whether the close asks
        // about it depends on whether its walk has begun when the close
        // comes; what it then writes and names does not.
        if (c.cameras == 1)
            said.removeAll(question);
        EXPECT_EQ(said, c.boxes);
        EXPECT_EQ(writesAtEnd, c.writesAtEnd);
        for (const QString& box : c.boxes) {
            if (box != question)
                EXPECT_TRUE(LogHolds(AppLog::LogFilePath(), box)) << box.toStdString();
        }
        // The cameras named as not written never receive the change.
        fennick::WaitCallsIdle(20000);
        for (int n = 2; n <= c.cameras; ++n)
            EXPECT_EQ(s.writes(n), 0) << n;
        if (c.hold == Hold::Lane && c.pastTheBound)
            EXPECT_EQ(s.writes(1), 0);
        s.sdk.beforeWrite = nullptr;
    }
}

// Nothing runs: the close asks nothing and says nothing.
TEST(MainWindowClose, WithoutABatchClosesWithoutABox)
{
    CloseShell s(2);
    BoxAnswerer boxes(true);
    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
}
