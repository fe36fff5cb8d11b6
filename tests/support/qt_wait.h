// Waiting in tests that run a Qt event loop: the condition is polled while
// events are served (queued signals, timers), with a bound.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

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
