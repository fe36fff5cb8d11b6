// Waiting in tests that run a Qt event loop: the condition is polled while
// events are served (queued signals, timers), with a bound.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

// Polls cond every 5 ms, serving events, for at most ms milliseconds;
// returns whether it holds at the end.
inline bool WaitFor(const std::function<bool()>& cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(5);
    return cond();
}

// Runs stop() while a worker is held at gate (it acquires one), and says
// whether stop() returned with the worker still held: a stop that keeps to
// its budget. Only a guard against a hang lets the worker go, after about
// 20 s.
inline bool ReturnsWhileHeld(const std::function<void()>& stop, QSemaphore& gate)
{
    std::atomic<bool> released{false};
    std::atomic<bool> done{false};
    std::thread guard([&] {
        for (int i = 0; i < 2000 && !done.load(); ++i)
            QThread::msleep(10);
        released = true;
        gate.release(1000);
    });
    stop();
    const bool held = !released.load();
    done = true;
    guard.join();
    return held;
}

namespace qtwait {

// Counts the events the GUI thread delivers, but for timer ticks (a
// repeating timer ticks for ever) and the round's own marker.
class EventCount : public QObject
{
public:
    static constexpr QEvent::Type kMarker = QEvent::Type(QEvent::User + 4711);

    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;
    bool marked = false;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == this && event->type() == kMarker)
            marked = true;
        else if (event->type() != QEvent::Timer)
            ++count;
        return false;
    }
};

// Serves what is posted now (deferred deletes too) and what that posts in
// turn, until a marker posted first has come through.
inline void ServeRound(EventCount& events, const QDeadlineTimer& deadline)
{
    events.marked = false;
    // The lowest priority: behind the repaints, which are posted low.
    QCoreApplication::postEvent(&events, new QEvent(EventCount::kMarker), Qt::LowEventPriority - 100);
    while (!events.marked && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace qtwait

// Serves events until the GUI thread is quiet: busy() is false (work on
// other threads has ended, nothing is scheduled) and then a whole round of
// the event loop delivered nothing but timer ticks (a queued call, a posted
// event or a deferred delete starts another round). While busy() holds it
// serves events and looks again every half millisecond. At most ms
// milliseconds; returns whether it got quiet.
inline bool WaitQuiet(const std::function<bool()>& busy, int ms = 20000)
{
    qtwait::EventCount events;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (busy()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::usleep(500);
            continue;
        }
        events.count = 0;
        qtwait::ServeRound(events, deadline);
        if (events.count == 0 && !busy())
            return true;
    }
    return !busy();
}
