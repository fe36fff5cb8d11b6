// The ends without the user as ProgramEnds hands them on: SIGTERM and
// SIGHUP reach the handler on the GUI thread once its events are served,
// one call per signal; the display's loss reaches it from inside Qt's
// warning, or from the GUI thread's own look at the connection when that
// warning never comes, once, and only while the X connection is broken; uninstall()
// gives the signals their default action back; the exit guard of a close
// without its display.
#include "ui/programends.h"

#include "qt_wait.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

struct Seen
{
    std::vector<ProgramEnds::End> ends;
    bool onGuiThread = true;
};

void InstallInto(Seen& seen)
{
    ProgramEnds::install([&seen](ProgramEnds::End end) {
        seen.ends.push_back(end);
        seen.onGuiThread = seen.onGuiThread && QThread::currentThread() == qApp->thread();
    });
}

}  // namespace

TEST(ProgramEnds, SignalsReachTheHandlerOnTheGuiThread)
{
    Seen seen;
    InstallInto(seen);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    EXPECT_TRUE(seen.ends.empty()) << "the handler runs from the event loop, not the signal's";
    EXPECT_TRUE(WaitFor([&] { return seen.ends.size() == 2; })) << "both signals";
    EXPECT_EQ(seen.ends, (std::vector<ProgramEnds::End>{ProgramEnds::End::Terminated, ProgramEnds::End::HungUp}));
    EXPECT_TRUE(seen.onGuiThread);
    ProgramEnds::uninstall();
    struct sigaction action = {};
    sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
    sigaction(SIGHUP, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(ProgramEnds, TheDisplaysLossComesWithQtsWarningOnce)
{
    Seen seen;
    InstallInto(seen);
    // A warning while the connection is whole ends nothing.
    qWarning("an ordinary warning");
    EXPECT_TRUE(seen.ends.empty());
    EXPECT_FALSE(ProgramEnds::displayLost()) << "the connection (if any) is whole";
    ProgramEnds::setDisplayCheck([] { return true; });
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    EXPECT_EQ(seen.ends, std::vector<ProgramEnds::End>{ProgramEnds::End::DisplayLost}) << "within the warning";
    qWarning("The X11 connection broke: I/O error (code 1)");
    EXPECT_EQ(seen.ends.size(), 1u) << "once";
    // Not from another thread: Qt's own end comes on the GUI thread.
    ProgramEnds::install([&seen](ProgramEnds::End end) { seen.ends.push_back(end); });
    seen.ends.clear();
    QThread* other = QThread::create([] { qWarning("a worker's warning"); });
    other->start();
    other->wait();
    delete other;
    EXPECT_TRUE(seen.ends.empty());
    ProgramEnds::setDisplayCheck(nullptr);
    ProgramEnds::uninstall();
    EXPECT_EQ(ProgramEnds::status(ProgramEnds::End::DisplayLost), 1);
    EXPECT_EQ(ProgramEnds::status(ProgramEnds::End::Terminated), 0);
}

// Qt's warning may never come (its reader thread's wake-up lost): the GUI
// thread finds the broken connection itself within its watch's period, once,
// and never while the connection is whole.
TEST(ProgramEnds, TheDisplaysLossIsFoundWithoutQtsWarning)
{
    Seen seen;
    InstallInto(seen);
    QTest::qWait(1500);
    EXPECT_TRUE(seen.ends.empty()) << "the connection (if any) is whole";
    ProgramEnds::setDisplayCheck([] { return true; });
    EXPECT_TRUE(WaitFor([&] { return !seen.ends.empty(); }, 5000)) << "found without a warning";
    QTest::qWait(1500);
    EXPECT_EQ(seen.ends, std::vector<ProgramEnds::End>{ProgramEnds::End::DisplayLost}) << "once";
    EXPECT_TRUE(seen.onGuiThread);
    // Stopped with the rest.
    ProgramEnds::uninstall();
    InstallInto(seen);
    ProgramEnds::uninstall();
    seen.ends.clear();
    QTest::qWait(1500);
    EXPECT_TRUE(seen.ends.empty()) << "no watch after uninstall()";
    ProgramEnds::setDisplayCheck(nullptr);
}

// The guard of a close after the display's loss: while armed, an exit()
// (Qt's own, from inside the close) ends the process at once with the
// guard's status, and so does the bound when the close hangs past it;
// disarmed, neither does.
TEST(ProgramEnds, TheExitGuardEndsAHangingOrExitingClose)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProgramEnds::guardExit(true, 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
            ProgramEnds::guardExit(true, 7, 100);
            QThread::msleep(20000);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
            ProgramEnds::guardExit(true, 7, 100);
            ProgramEnds::guardExit(false);
            QThread::msleep(300);
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "");
}
