// Lane walks: each camera's turn on the camera's own lane, in the walk's
// order; a stop between two cameras; the busy mark under the walk's name; a
// newer walk of the same key replacing a turn that waits; the program's
// close stopping one kind of walk and waiting for the other.
#include "fennick/cameralanes.h"
#include "fennick/fennickapp.h"
#include "fennick/lanewalk.h"
#include "lane_support.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using fennick::LaneWalk;
using fennick::WalkClose;
using fennick::WalkEnd;
using fennick::WalkTurn;

using lanetest::Gate;
using lanetest::Journal;

// Holds lane with a call of its own until gate opens.
void HoldLane(const QString& lane, Journal& journal, Gate& gate)
{
    fennick::PostCall(lane, [lane, &journal, &gate] {
        journal.Add(lane + ": own call");
        gate.Pass();
        journal.Add(lane + ": own call ends");
    });
    ASSERT_TRUE(journal.WaitFor(lane + ": own call"));
}

// The ends a walk reported.
struct Ends
{
    QMutex lock;
    QList<WalkEnd> ends;
    QStringList progress;
    std::function<void(const WalkEnd&)> Sink()
    {
        return [this](const WalkEnd& e) {
            QMutexLocker l(&lock);
            ends.append(e);
        };
    }
};

LaneWalk::Spec Walk(const QString& name, const QStringList& macs, Journal& journal)
{
    LaneWalk::Spec spec;
    spec.name = name;
    spec.macs = macs;
    spec.turn = [name, &journal](int, const QString& mac) {
        journal.Add(name + " " + mac);
        return WalkTurn{true, ZVK_OK};
    };
    return spec;
}

}  // namespace

// A walk over three cameras, camera B's lane held by a call of its own: A
// is served, B's turn waits behind B's call. Run to its end, the walk serves
// B once that call has ended, then C, and counts its progress; stopped
// while B's turn waits, it serves neither B nor C. The busy mark carries the
// walk's name until the end.
TEST(LaneWalk, EachTurnOnItsCamerasLaneInOrderAndAStopBetweenCameras)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "to its end");
        FennickApp app;
        Journal journal;
        Gate gate;
        HoldLane("walk-B", journal, gate);
        Ends ends;
        LaneWalk::Spec spec = Walk("Blink", {"walk-A", "walk-B", "walk-C"}, journal);
        spec.app = &app;
        spec.busy = true;
        spec.progress = [&](int done, int total) {
            QMutexLocker l(&ends.lock);
            ends.progress << QStringLiteral("%1/%2").arg(done).arg(total);
        };
        spec.ended = ends.Sink();
        const auto walk = LaneWalk::Start(spec);
        EXPECT_EQ(app.BusyWork(), QStringList{"Blink"});
        ASSERT_TRUE(journal.WaitFor("Blink walk-A"));
        // A's turn has ended and B's is on its way to B's lane.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QMutexLocker l(&ends.lock);
            return !ends.progress.isEmpty();
        }, 20000));
        if (stop)
            walk->Stop();
        gate.Open();
        ASSERT_TRUE(walk->Wait(20000));
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        const QStringList served = stop ? QStringList{"walk-B: own call", "Blink walk-A", "walk-B: own call ends"}
                                        : QStringList{"walk-B: own call", "Blink walk-A", "walk-B: own call ends",
                                                      "Blink walk-B", "Blink walk-C"};
        EXPECT_EQ(journal.Done(), served);
        EXPECT_TRUE(app.BusyWork().isEmpty());
        EXPECT_FALSE(walk->IsRunning());
        QMutexLocker l(&ends.lock);
        ASSERT_EQ(ends.ends.size(), 1);
        const WalkEnd& end = ends.ends.first();
        EXPECT_EQ(end.stopped, stop);
        EXPECT_FALSE(end.superseded);
        EXPECT_EQ(end.result, stop ? ZVK_ERR_GENERAL : ZVK_OK);
        EXPECT_EQ(end.report.what, "Blink");
        EXPECT_EQ(end.report.written, stop ? QStringList{"walk-A"} : QStringList({"walk-A", "walk-B", "walk-C"}));
        EXPECT_EQ(end.report.notWritten, stop ? QStringList({"walk-B", "walk-C"}) : QStringList{});
        EXPECT_EQ(ends.progress, stop ? QStringList{"1/3"} : QStringList({"1/3", "2/3"}));
    }
}

// Two walks of one key over A and B, B's lane held: the second walk's turn
// replaces the first one's that waits on B, so the first ends at once as
// superseded, and B receives the second walk's turn alone, once its own call
// has ended. A receives both, in order.
TEST(LaneWalk, ANewerWalkOfTheSameKeyReplacesATurnThatWaits)
{
    Journal journal;
    Gate gate;
    HoldLane("key-B", journal, gate);
    Ends first, second;
    LaneWalk::Spec one = Walk("first", {"key-A", "key-B"}, journal);
    one.coalesceKey = "record";
    one.ended = first.Sink();
    const auto walk1 = LaneWalk::Start(one);
    ASSERT_TRUE(journal.WaitFor("first key-A"));
    LaneWalk::Spec two = Walk("second", {"key-A", "key-B"}, journal);
    two.coalesceKey = "record";
    two.ended = second.Sink();
    const auto walk2 = LaneWalk::Start(two);
    ASSERT_TRUE(walk1->Wait(20000)) << "the first walk ends while B is held";
    EXPECT_TRUE(walk2->IsRunning());
    gate.Open();
    ASSERT_TRUE(walk2->Wait(20000));
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(journal.Done(), QStringList({"key-B: own call", "first key-A", "second key-A",
                                           "key-B: own call ends", "second key-B"}));
    ASSERT_EQ(first.ends.size(), 1);
    EXPECT_TRUE(first.ends[0].superseded);
    EXPECT_NE(first.ends[0].result, ZVK_OK);
    ASSERT_EQ(second.ends.size(), 1);
    EXPECT_FALSE(second.ends[0].superseded);
    EXPECT_EQ(second.ends[0].result, ZVK_OK);
}

// The program's close: a walk stopped between cameras (its camera under way
// finishes and is named written, the next is not) and a walk waited for
// (its camera's turn still waits on a lane held past the bound: never sent,
// named not written). Each one's own report is made, and nothing stays
// registered.
TEST(LaneWalk, TheCloseStopsOneKindAndWaitsForTheOther)
{
    Journal journal;
    Gate inTurn;
    Gate held;
    HoldLane("close-C", journal, held);
    QStringList told;
    QMutex toldLock;
    auto tell = [&](const fennick::WalkReport& r) {
        QMutexLocker l(&toldLock);
        told << r.what;
    };
    LaneWalk::Spec stopped = Walk("Batch", {"close-A", "close-B"}, journal);
    stopped.close = WalkClose::Stop;
    stopped.turn = [&](int, const QString& mac) {
        journal.Add("Batch " + mac + " begins");
        inTurn.Pass();
        return WalkTurn{true, ZVK_OK};
    };
    stopped.stoppedReport = tell;
    const auto batch = LaneWalk::Start(stopped);
    ASSERT_TRUE(journal.WaitFor("Batch close-A begins"));
    LaneWalk::Spec finished = Walk("Save", {"close-C"}, journal);
    finished.close = WalkClose::Finish;
    finished.stoppedReport = tell;
    const auto save = LaneWalk::Start(finished);
    EXPECT_EQ(fennick::RegisteredWalks(), 2);

    // What the close's window shows while it waits: the camera being served
    // of the batch, the camera the save has not reached.
    fennick::BeginLaneWalksClose();
    EXPECT_EQ(fennick::WaitedWalkLines(), QStringList({"Batch: close-A", "Save: close-C"}));

    // The camera under way answers once the close has asked the batch to stop.
    std::thread answer([&] {
        while (!batch->StopAsked())
            QThread::msleep(5);
        inTurn.Open();
    });
    const QList<fennick::WalkReport> reports = fennick::StopLaneWalks(1000);
    answer.join();
    held.Open();
    ASSERT_TRUE(batch->Wait(20000));
    ASSERT_TRUE(save->Wait(20000));
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));

    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].what, "Batch");
    EXPECT_EQ(reports[0].written, QStringList{"close-A"});
    EXPECT_EQ(reports[0].notWritten, QStringList{"close-B"});
    EXPECT_EQ(reports[1].what, "Save");
    EXPECT_TRUE(reports[1].written.isEmpty());
    EXPECT_EQ(reports[1].notWritten, QStringList{"close-C"});
    EXPECT_EQ(told, QStringList({"Batch", "Save"}));
    EXPECT_FALSE(journal.Done().contains("Save close-C")) << "never sent after the bound";
    EXPECT_FALSE(journal.Done().contains("Batch close-B begins"));
    EXPECT_EQ(fennick::RegisteredWalks(), 0);
}

// What a stopped walk wrote, as the close's report says it ("-" for none).
TEST(LaneWalk, StoppedWalkTextNamesEachCameraByItsAnswer)
{
    struct Case
    {
        fennick::WalkReport report;
        QString text;
    };
    const Case cases[] = {
        {{"Save", {}, {"A"}, {}}, "Stopped. Written: -. Not written: A."},
        {{"Batch", {"A", "B"}, {"C"}, {}}, "Stopped. Written: A, B. Not written: C."},
        {{"Batch", {"A"}, {}, {"B", "C"}}, "Stopped. Written: A. Not written: -. No answer: B, C."},
        {{"Batch", {}, {"B"}, {"A"}}, "Stopped. Written: -. Not written: B. No answer: A."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fennick::StoppedWalkText(c.report), c.text) << c.text.toStdString();
}

// A batch over three cameras: the first is sent its write and its answer
// never comes (nothing received in time, or a connection that could not be
// made), or it refuses the write; the close comes while the second is being
// written. A camera left without an answer is named as no answer, never as
// not written (it may hold the value); one that refused is not written.
TEST(LaneWalk, ACameraSentItsWriteWithoutAnAnswerIsNamedNoAnswer)
{
    struct Case
    {
        const char* name;
        ZVK_RESULT first;
        QStringList notWritten;
        QStringList noAnswer;
    };
    const Case cases[] = {
        {"nothing received", ZVK_ERR_NO_CONNECTION, {"na-C"}, {"na-A", "na-B"}},
        {"binary channel's wait ran out", ZVK_ERR_TRANSPORT_TIMEOUT, {"na-C"}, {"na-A", "na-B"}},
        {"refused", ZVK_ERR_GENERAL, {"na-A", "na-C"}, {"na-B"}},
        {"the camera's own code", ZVK_RESULT(0x81F01), {"na-A", "na-C"}, {"na-B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        Gate second;
        LaneWalk::Spec spec = Walk("Batch", {"na-A", "na-B", "na-C"}, journal);
        spec.close = WalkClose::Stop;
        spec.turn = [&](int index, const QString& mac) {
            journal.Add("Batch " + mac);
            if (index == 0)
                return WalkTurn{true, c.first};
            second.Pass();
            return WalkTurn{true, ZVK_OK};
        };
        Ends ends;
        spec.ended = ends.Sink();
        const auto walk = LaneWalk::Start(spec);
        ASSERT_TRUE(journal.WaitFor("Batch na-B"));

        // The close's bound ends while the second camera is being written.
        const QList<fennick::WalkReport> reports = fennick::StopLaneWalks(0);
        second.Open();
        ASSERT_TRUE(walk->Wait(20000));
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));

        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].written.isEmpty());
        EXPECT_EQ(reports[0].notWritten, c.notWritten);
        EXPECT_EQ(reports[0].noAnswer, c.noAnswer);
        EXPECT_FALSE(journal.Done().contains("Batch na-C"));
        // At its end the second camera has answered: only the first can
        // still lack an answer.
        QMutexLocker l(&ends.lock);
        ASSERT_EQ(ends.ends.size(), 1);
        EXPECT_EQ(ends.ends[0].report.written, QStringList{"na-B"});
        EXPECT_EQ(ends.ends[0].report.noAnswer,
                  fennick::IsNoAnswer(c.first) ? QStringList{"na-A"} : QStringList());
    }
}
