// The lanes' urgent queue: starts and stops keep their order among
// themselves, run beside the ordinary calls, a start that hands off lets its
// stop run while it still waits, and shut-down drops everything but stops.
#include "fennick/cameralanes.h"
#include "lane_support.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

using lanetest::Gate;
using lanetest::Journal;

}  // namespace

// A stop posted behind a start that has sent its request (handed off) runs
// while the start still waits for its answer; ordinary calls held up on the
// lane never delay it.
TEST(LanesUrgent, StopFollowsAHandedOffStartAndPassesOrdinaryCalls)
{
    const QString lane = QStringLiteral("urgent-1");
    Journal journal;
    Gate reply;
    Gate read;
    fennick::PostCall(lane, [&] {
        journal.Add("read starts");
        read.Pass();
        journal.Add("read ends");
    });
    ASSERT_TRUE(journal.WaitFor("read starts"));
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Start, [&](const fennick::LaneHandOff& handOff) {
        journal.Add("press sent");
        handOff();
        handOff();   // twice does no harm
        reply.Pass();
        journal.Add("press answered");
    });
    fennick::PostCall(lane, [&] { journal.Add("second read"); });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        journal.Add("stop");
    });
    EXPECT_TRUE(journal.WaitFor("stop"));
    EXPECT_EQ(journal.Done(), QStringList({"read starts", "press sent", "stop"}));
    reply.Open();
    read.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(journal.Done().size(), 6);
}

// A start that does not hand off keeps its queue: its stop never overtakes
// it, and a later start waits for the stop.
TEST(LanesUrgent, StartsAndStopsKeepTheirOrder)
{
    const QString lane = QStringLiteral("urgent-2");
    Journal journal;
    Gate send;
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Start, [&](const fennick::LaneHandOff&) {
        send.Pass();
        journal.Add("press 1");
    });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        journal.Add("stop 1");
    });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Start, [&](const fennick::LaneHandOff& handOff) {
        journal.Add("press 2");
        handOff();
    });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        journal.Add("stop 2");
    });
    QThread::msleep(50);
    EXPECT_TRUE(journal.Done().isEmpty());
    send.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(journal.Done(), QStringList({"press 1", "stop 1", "press 2", "stop 2"}));
}

// Shut-down: the waiting ordinary calls and starts are dropped, the stops
// are kept and run; FlushStopCalls reports none unsent when they ran, and
// the lanes of those it had to drop when the bound ran out.
TEST(LanesUrgent, ShutDownKeepsTheStops)
{
    const QString lane = QStringLiteral("urgent-3");
    Journal journal;
    Gate busy;
    Gate stopGate;
    // The lane's queues are held by a running call each.
    fennick::PostCall(lane, [&] { busy.Pass(); });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        stopGate.Pass();
        journal.Add("held stop");
    });
    fennick::PostCall(lane, [&] { journal.Add("read"); });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Start, [&](const fennick::LaneHandOff&) {
        journal.Add("press");
    });
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        journal.Add("stop");
    });
    fennick::DropWaitingCalls();
    busy.Open();
    stopGate.Open();
    EXPECT_TRUE(fennick::FlushStopCalls(20000).isEmpty());
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(journal.Done(), QStringList({"held stop", "stop"}));

    // A stop that cannot run within the bound is dropped and named.
    Gate hold;
    const QString other = QStringLiteral("urgent-4");
    fennick::PostUrgentCall(other, fennick::UrgentKind::Start, [&](const fennick::LaneHandOff&) { hold.Pass(); });
    fennick::PostUrgentCall(other, fennick::UrgentKind::Stop, [&](const fennick::LaneHandOff&) {
        journal.Add("late stop");
    });
    EXPECT_EQ(fennick::FlushStopCalls(50), QStringList({other}));
    hold.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_FALSE(journal.Done().contains("late stop"));
    EXPECT_EQ(fennick::PendingStopCalls(), 0);
}

// The urgent queues have workers of their own: with every worker of the
// ordinary calls held by a slow camera, a stop still goes out.
TEST(LanesUrgent, StopsDoNotWaitForBusyWorkers)
{
    Journal journal;
    Gate slow;
    fennick::SetCallThreads(1);
    fennick::PostCall(QStringLiteral("urgent-5"), [&] {
        journal.Add("slow read");
        slow.Pass();
    });
    ASSERT_TRUE(journal.WaitFor("slow read"));
    fennick::PostCall(QStringLiteral("urgent-6"), [&] { journal.Add("read"); });
    fennick::PostUrgentCall(QStringLiteral("urgent-6"), fennick::UrgentKind::Stop,
                            [&](const fennick::LaneHandOff&) { journal.Add("stop"); });
    EXPECT_TRUE(journal.WaitFor("stop"));
    EXPECT_EQ(journal.Done(), QStringList({"slow read", "stop"}));
    slow.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    fennick::SetCallThreads(16);
    EXPECT_EQ(journal.Done(), QStringList({"slow read", "stop", "read"}));
}

// Urgent calls that have sent their request and wait for a slow camera's
// reply hold no worker of the urgent pool: with more of them than the pool
// has workers (presses, or stops), another camera's stop still goes out at
// once, and every call ends once its camera answers.
TEST(LanesUrgent, SlowCamerasRepliesHoldNoWorker)
{
    for (const fennick::UrgentKind kind : {fennick::UrgentKind::Start, fennick::UrgentKind::Stop}) {
        SCOPED_TRACE(kind == fennick::UrgentKind::Start ? "slow presses" : "slow stops");
        Journal journal;
        Gate replies;
        constexpr int kSlow = 20;   // more than the pool's 16 workers
        std::atomic<int> sent{0};
        for (int i = 0; i < kSlow; ++i) {
            const QString lane = QStringLiteral("slow-%1").arg(i);
            fennick::PostUrgentCall(lane, kind, [&](const fennick::LaneHandOff& handOff) {
                if (handOff)
                    handOff();   // the request is out
                ++sent;
                replies.Pass();
            });
        }
        QDeadlineTimer allSent(20000);
        while (sent.load() < kSlow && !allSent.hasExpired())
            QThread::msleep(5);
        EXPECT_EQ(sent.load(), kSlow) << "every slow camera has its request";
        fennick::PostUrgentCall(QStringLiteral("quick"), fennick::UrgentKind::Stop,
                                [&](const fennick::LaneHandOff&) { journal.Add("stop"); });
        EXPECT_TRUE(journal.WaitFor("stop")) << "the stop while the slow replies are held";
        replies.Open();
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        EXPECT_EQ(journal.Done(), QStringList({"stop"}));
    }
}
