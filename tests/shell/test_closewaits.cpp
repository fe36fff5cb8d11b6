// The program's close and what still runs when it comes: a save whose job
// reads the camera before its write, a camera sent a write that never
// answers, a running talk, and the close's one budget with its window. Each
// close case runs many times over with random timings of the fake camera,
// the close coming in turn each way it comes: the user's three ways,
// SIGTERM and the display's loss (close_support.h).
#include "close_support.h"
#include "qt_wait.h"
#include "widget_support.h"
#include "fennick/fake_sdk.h"

#include "fennick/cameralanes.h"
#include "params/formparamautomaintain.h"
#include "params/formparamddns.h"
#include "search/formparampassword.h"
#include "search/formparamtalk.h"
#include "search/formtabsearch.h"
#include "search/searchtablemodel.h"
#include "shell/closeprogress.h"
#include "ui/framelesswindow.h"
#include "video/audiocapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

using namespace closetest;

namespace {

// How many closes each case makes (VANTREL_CLOSE_ROUNDS overrides).
#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_CLOSE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTREL_CLOSE_SANITIZED 1
#endif
#endif

// Rounds of a close stress test: VANTREL_CLOSE_ROUNDS, else the standard
// count (under a sanitizer, which makes each round several times slower,
// a quarter of it).
int Rounds(int standard = 200)
{
    const int n = qEnvironmentVariableIntValue("VANTREL_CLOSE_ROUNDS");
#ifdef VANTREL_CLOSE_SANITIZED
    standard /= 4;
#endif
    return n > 0 ? n : standard;
}

// What the fake camera did, in order.
struct Events
{
    QMutex lock;
    QStringList all;
    std::function<void(const std::string&)> Sink()
    {
        return [this](const std::string& e) {
            QMutexLocker l(&lock);
            all << QString::fromStdString(e);
        };
    }
    QStringList Get()
    {
        QMutexLocker l(&lock);
        return all;
    }
    bool Has(const QString& e)
    {
        QMutexLocker l(&lock);
        return all.contains(e);
    }
    // Waits, at most ms, until the camera did e.
    bool WaitFor(const QString& e, int ms)
    {
        for (QDeadlineTimer d(ms); !d.hasExpired(); QThread::msleep(2)) {
            if (Has(e))
                return true;
        }
        return Has(e);
    }
};

// The DDNS page on camera 1, read, camera 1 checked: its save reads the
// camera's ports first.
void ReadDdns(CloseShell& s, FormParamDdns& page)
{
    s.sdk.fill = [](int type, void* record) {
        if (type == ZVK_CFG_SYSINFO) {
            static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
            static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
        }
        if (type == ZVK_CFG_DDNS)
            static_cast<zvk::ConfigRecordT<ZVK_CFG_DDNS>*>(record)->port = 8000;
    };
    page.UpdateMac(MacOf(1));
    emit page.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsBusy(); }, 20000)) << "the page's read";
    s.app.QueryObject(MacOf(1))->SetCheckedFlag(true);
}

}  // namespace

// The DDNS page's save reads the camera's ports on its lane before it
// writes. The close comes while those reads wait or run on a slow camera:
// when they end within the close's bound the save is written before the
// program ends and nothing is said; when they outlast it the save is never
// sent (also not once the lanes are idle) and the closing box names it as
// not written (the log says it when the close came without the user). Each
// case closes many times, the camera's delay random.
TEST(CloseWaitsForASaveStillReading, WrittenOrNamedAsNotWritten)
{
    std::mt19937 random(std::random_device{}());
    for (const bool withinBound : {true, false}) {
        const int rounds = Rounds();
        for (int round = 0; round < rounds; ++round) {
            const CloseKind kind = CloseKindOf(round);
            SCOPED_TRACE(testing::Message() << (withinBound ? "within the bound" : "past the bound")
                                            << ", round " << round << ", " << NameOf(kind));
            CloseShell s(1, true);
            FormParamDdns page(nullptr, &s.app);
            ReadDdns(s, page);
            if (HasFatalFailure())
                return;
            const QString notWritten =
                QStringLiteral("Save: Stopped. Written: -. Not written: %1.").arg(MacOf(1));
            auto gate = std::make_shared<QSemaphore>();
            const GateOpener opener{gate};
            // The reads wait behind another exchange on the camera's lane,
            // and each takes a random while.
            fennick::PostCall(MacOf(1), [gate] { gate->acquire(); });
            s.sdk.readDelayMs = std::uniform_int_distribution<int>(0, 5)(random);
            page.findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
            ASSERT_EQ(s.writes(1), 0) << "the reads come before the write";
            std::unique_ptr<WritesWait> bound;
            std::thread release;
            if (withinBound) {
                // The exchange ends a random while after the close began.
                const int holdMs = std::uniform_int_distribution<int>(0, 30)(random);
                release = std::thread([gate, holdMs] {
                    QThread::msleep(ulong(holdMs));
                    gate->release();
                });
            } else {
                // It ends only once the close has said what it did not write.
                bound = std::make_unique<WritesWait>(std::uniform_int_distribution<int>(10, 120)(random));
                release = ReleaseOnLog(notWritten, [gate] { gate->release(); });
            }

            BoxAnswerer boxes(true);
            int ended = -1;
            int writtenAtEnd = -1;
            MainWindow::setProcessEnd([&](int status) {
                ended = status;
                writtenAtEnd = s.writes(1);
            });
            CloseAs(s, kind);
            if (release.joinable())
                release.join();
            ASSERT_EQ(ended, EndStatus(kind));
            fennick::WaitCallsIdle(20000);
            if (withinBound) {
                ASSERT_EQ(writtenAtEnd, 1);
                ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
            } else {
                ASSERT_EQ(s.writes(1), 0);
                ASSERT_TRUE(LogHolds(AppLog::LogFilePath(), notWritten));
                if (Unattended(kind)) {
                    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
                    ASSERT_TRUE(LogHolds(AppLog::LogFilePath(), "Not done at the close: " + notWritten));
                } else {
                    ASSERT_EQ(boxes.messages(), QStringList{notWritten});
                }
            }
        }
    }
}

// Three cameras are written one after the other. The first is sent its
// write and no answer comes (nothing received in time); the close comes
// while the second is being written and its answer is held past the close's
// bound. Both are named as giving no answer, never as not written; the third
// is not written. The same for a save of a page and for the search tab's
// password change (which must not tell the user that the first camera keeps
// its old password: it may hold the new one). A close without the user asks
// nothing: the log names the run it stops, then the report.
TEST(MainWindowClose, ACameraSentAWriteWithoutAnAnswerIsNamedNoAnswer)
{
    std::mt19937 random(std::random_device{}());
    for (const bool password : {false, true}) {
        const int rounds = Rounds();
        for (int round = 0; round < rounds; ++round) {
            const CloseKind kind = CloseKindOf(round);
            SCOPED_TRACE(testing::Message() << (password ? "password" : "batch save") << ", round " << round << ", "
                                            << NameOf(kind));
            constexpr int kCameras = 3;
            CloseShell s(kCameras, true);
            std::unique_ptr<FormParamAutoMaintain> form;
            std::unique_ptr<FormParamPassword> popup;
            QStringList macs;
            for (int n = 1; n <= kCameras; ++n)
                macs << MacOf(n);
            if (password) {
                popup = std::make_unique<FormParamPassword>(nullptr, &s.app);
                popup->UpdateInfo(macs);
                popup->findChild<QLineEdit*>(QStringLiteral("lineEdit_password"))->setText("Abcdef12#x");
                popup->findChild<QLineEdit*>(QStringLiteral("lineEdit_verifyPassword"))->setText("Abcdef12#x");
            } else {
                form = std::make_unique<FormParamAutoMaintain>(nullptr, &s.app);
                form->UpdateMac(MacOf(1));
                emit form->RequestParam();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsBusy(); }, 20000)) << "the page's read";
                for (int n = 1; n <= kCameras; ++n)
                    s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
            }
            s.sdk.writeResult[IpOf(1)] = ZVK_ERR_NO_CONNECTION;
            s.sdk.writeResult[IpOf(2)] = password ? ZVK_RESULT(FormParamPassword::kPasswordChanged) : ZVK_OK;
            const int firstMs = std::uniform_int_distribution<int>(0, 10)(random);
            auto gate = std::make_shared<QSemaphore>();
            const GateOpener opener{gate};
            std::atomic<bool> held{false};
            s.sdk.beforeWrite = [gate, &held, firstMs](const std::string& ip) {
                if (ip == IpOf(1))
                    QThread::msleep(ulong(firstMs));
                if (ip == IpOf(2)) {
                    held = true;
                    gate->acquire();
                }
            };
            if (password)
                popup->on_pushButton_confirm_clicked();
            else
                form->findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 20000)) << "the second camera's write";

            const QString what = password ? QStringLiteral("Batch Set Passwd") : QStringLiteral("Batch Save");
            const QString report = QStringLiteral("%1: Stopped. Written: -. Not written: %4. No answer: %2, %3.")
                                       .arg(what, MacOf(1), MacOf(2), MacOf(3));
            const WritesWait bound(std::uniform_int_distribution<int>(10, 100)(random));
            std::thread release = ReleaseOnLog(what + ": Stopped", [gate] { gate->release(); });
            BoxAnswerer boxes(true);
            int ended = -1;
            MainWindow::setProcessEnd([&](int status) { ended = status; });
            CloseAs(s, kind);
            release.join();
            ASSERT_EQ(ended, EndStatus(kind));
            if (Unattended(kind)) {
                ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
                ASSERT_TRUE(LogHolds(AppLog::LogFilePath(),
                                     QStringLiteral("Closing without asking: %1; %2 is running and is stopped")
                                         .arg(QString::fromLatin1(ProgramEnds::name(
                                                  kind == CloseKind::Terminated ? ProgramEnds::End::Terminated
                                                                                : ProgramEnds::End::DisplayLost)),
                                              what)));
                ASSERT_TRUE(LogHolds(AppLog::LogFilePath(), "Not done at the close: " + report));
            } else {
                ASSERT_EQ(boxes.messages(),
                          QStringList({what + " is running. Cancel it and close the program?", report}));
            }
            fennick::WaitCallsIdle(20000);
            ASSERT_EQ(s.writes(3), 0);
            s.sdk.beforeWrite = nullptr;
        }
    }
}

// A talk runs when the program is closed, and the close then waits for a
// save held on its camera's lane. The talk ends first: its channel is
// closed before the save is written, and no sound goes to the camera after
// that. Each round holds the save for a random while.
TEST(MainWindowClose, EndsARunningTalkFirst)
{
    std::mt19937 random(std::random_device{}());
    QTemporaryDir dir;
    // A long recording, a block every millisecond: still running at the close.
    const QString path = dir.filePath(QStringLiteral("long.raw"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096 * 2000, '\x11'));
    }
    SetAudioSourceFactory([path] { return MakeFileAudioSource(path, 320, 1); });
    // The talk pop-up is modal: the window system's close of the frame is
    // refused by Qt while it is open (the frame is blocked), so the user
    // closes through the main window or the title bar; SIGTERM and the
    // display's loss come all the same.
    const CloseKind kinds[] = {CloseKind::Window, CloseKind::TitleButton, CloseKind::Terminated,
                               CloseKind::DisplayLost};
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        const CloseKind kind = kinds[round % 4];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << NameOf(kind));
        CloseShell s(1, true);
        Events events;
        s.sdk.observe = events.Sink();
        FocusSaveForm focus(nullptr, &s.app);
        focus.UpdateMac(MacOf(1));
        emit focus.RequestParam();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !focus.IsBusy(); }, 20000)) << "the page's read";

        // The talk pop-up of the search tab, on the checked camera.
        FormTabSearch* tab = s.window->searchTab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->rowOfMac(MacOf(1)) >= 0; }, 20000));
        tab->model()->setData(tab->model()->index(tab->rowOfMac(MacOf(1)), FormTabSearch::ColIndex), Qt::Checked,
                              Qt::CheckStateRole);
        tab->findChild<QAbstractButton*>(QStringLiteral("pushButton_talk"))->click();
        FormParamTalk* talk = tab->findChild<FormParamTalk*>();
        ASSERT_TRUE(talk);
        talk->findChild<QPushButton*>(QStringLiteral("pushButton_openTalk"))->click();
        const int before = std::uniform_int_distribution<int>(1, 20)(random);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.sdk.talkSends.load() >= before; }, 20000)) << "talking";

        // A save the close waits for, held until the talk has ended (at
        // most 5 s), then a random while longer.
        auto gate = std::make_shared<QSemaphore>();
        const GateOpener opener{gate};
        fennick::PostCall(MacOf(1), [gate] { gate->acquire(); });
        focus.SaveToFocus();
        const int holdMs = std::uniform_int_distribution<int>(0, 30)(random);
        std::thread release([&events, gate, holdMs] {
            events.WaitFor(QStringLiteral("talk close %1").arg(QString::fromStdString(IpOf(1))), 5000);
            QThread::msleep(ulong(holdMs));
            gate->release();
        });
        BoxAnswerer boxes(true);
        int ended = -1;
        MainWindow::setProcessEnd([&](int status) { ended = status; });
        CloseAs(s, kind);
        release.join();
        ASSERT_EQ(ended, EndStatus(kind));
        fennick::WaitCallsIdle(20000);
        const QStringList all = events.Get();
        const QString ip = QString::fromStdString(IpOf(1));
        const int closed = all.indexOf(QStringLiteral("talk close %1").arg(ip));
        const int written = all.indexOf(QStringLiteral("write %1").arg(ip));
        ASSERT_GE(closed, 0) << "the talk channel was closed";
        ASSERT_GE(written, 0) << "the save was written";
        ASSERT_LT(closed, written) << "the talk ends before the close waits";
        ASSERT_EQ(all.mid(closed).filter(QStringLiteral("talk data")).size(), 0)
            << "no sound after the talk channel closed";
        ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
        s.sdk.observe = nullptr;
    }
    SetAudioSourceFactory(nullptr);
}

// The close's window: a save held on its camera's lane keeps the close
// waiting; the window shows (here at once), names the save and its camera
// and carries a bar of the close's budget; once the save is written the
// window goes and the program ends. A picture of the window is written for
// people to look at (VANTREL_UI_SHOTS, when set).
TEST(CloseProgressWindow, ShowsWhatTheCloseWaitsFor)
{
    CloseShell s(2);
    FocusSaveForm focus(nullptr, &s.app);
    focus.UpdateMac(MacOf(2));
    emit focus.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !focus.IsBusy(); }, 20000)) << "the page's read";
    auto gate = std::make_shared<QSemaphore>();
    const GateOpener opener{gate};
    fennick::PostCall(MacOf(2), [gate] { gate->acquire(); });
    focus.SaveToFocus();

    MainWindow::setCloseWindowDelay(0);
    QStringList shownLines;
    int barMax = -1;
    bool shownWhileWaiting = false;
    QImage picture;
    // Looks at the window while the close waits, then lets the save go.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("CloseProgress") || !w->isVisible())
                continue;
            auto* list = w->findChild<QListWidget*>(QStringLiteral("listWidget_closeWaiting"));
            auto* bar = w->findChild<QProgressBar*>(QStringLiteral("progressBar_close"));
            if (!list || !bar || list->count() == 0)
                continue;
            for (int i = 0; i < list->count(); ++i)
                shownLines << list->item(i)->text();
            barMax = bar->maximum();
            shownWhileWaiting = s.writes(2) == 0;
            picture = w->grab().toImage();
            look.stop();
            gate->release();
        }
    });
    look.start();
    BoxAnswerer boxes(true);
    int ended = -1;
    int writtenAtEnd = -1;
    bool windowAtEnd = true;
    MainWindow::setProcessEnd([&](int status) {
        ended = status;
        writtenAtEnd = s.writes(2);
        windowAtEnd = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            windowAtEnd = windowAtEnd || (w->objectName() == QLatin1String("CloseProgress") && w->isVisible());
    });
    s.window->close();
    MainWindow::setCloseWindowDelay(-1);
    look.stop();
    gate->release();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(shownLines, QStringList{QStringLiteral("Save: %1").arg(MacOf(2))});
    EXPECT_EQ(barMax, CloseProgress::kBudgetMs);
    EXPECT_EQ(writtenAtEnd, 1);
    EXPECT_FALSE(windowAtEnd) << "the window goes with the close";
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
    ASSERT_FALSE(picture.isNull());
    const QString shots = qEnvironmentVariable("VANTREL_UI_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(picture.save(QDir(shots).filePath(QStringLiteral("close-progress.png"))));
    }
}

// The close has one budget for all its waits. A camera whose logout hangs
// longer than the budget does not hold the close: the program ends before
// the camera has closed, and the closing box names the camera as not closed
// in time. Each round picks a random budget.
TEST(CloseProgressWindow, TheWholeCloseKeepsOneBudget)
{
    std::mt19937 random(std::random_device{}());
    const int rounds = Rounds(5);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        CloseShell s(1);
        Events events;
        s.sdk.observe = events.Sink();
        s.sdk.closeDelayMs = 1500;
        MainWindow::setCloseBudget(std::uniform_int_distribution<int>(100, 400)(random));
        BoxAnswerer boxes(true);
        int ended = -1;
        bool closedAtEnd = true;
        const QString closed = QStringLiteral("closed %1").arg(QString::fromStdString(IpOf(1)));
        MainWindow::setProcessEnd([&](int status) {
            ended = status;
            closedAtEnd = events.Has(closed);
        });
        s.window->close();
        MainWindow::setCloseBudget(0);
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(closedAtEnd) << "the close did not wait for the camera past its budget";
        EXPECT_EQ(boxes.messages(), QStringList{QStringLiteral("Not closed in time: %1").arg(MacOf(1))});
        EXPECT_TRUE(events.WaitFor(closed, 20000)) << "the camera closes on its own";
        s.sdk.closeDelayMs = 0;
    }
}
