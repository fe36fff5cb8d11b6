// Delay: the polled interval timer of the loop threads (heartbeat, discovery,
// login loop, searches). A loop asks IsOntime_I on each pass whether its
// interval has passed. Once due, the timer stays due until Reset_I or
// BeginTick_I restarts the interval.
//
// Time is read from a monotonic clock in milliseconds, so setting the
// system's wall clock forward or back neither fires nor freezes a timer.
// Tests replace that clock with SetClock.
//
// Atomic: a mutex-guarded reference counter.
#pragma once

#include <QMutex>
#include <QtGlobal>

class Delay
{
public:
    // A monotonic time source in milliseconds (any fixed origin).
    using ClockFn = qint64 (*)();

    // Value of period that is never due.
    static constexpr quint64 kNever = 0xFFFFFFFFull;

    // Replaces the clock of every Delay (for tests); nullptr restores the
    // monotonic system clock.
    static void SetClock(ClockFn clock);
    // The clock in use now.
    static qint64 NowMs();
    // The default clock: the system's monotonic clock.
    static qint64 MonotonicMs();

    // Disarmed: period 0, start 0, no pulse.
    Delay();
    ~Delay();
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;

    // Arms the timer: the interval of periodMs starts now (0 is always due,
    // 0xFFFFFFFF never); pulse makes the next check due once.
    void BeginTick_I(unsigned long periodMs, bool pulse);
    // Disarms: no pulse, period never due, start 0.
    void EndTick_I();
    // Disarmed: false. A pending pulse: cleared, true. Period 0xFFFFFFFF:
    // false. Period 0: true. Otherwise true when more than period
    // milliseconds passed since the start (exactly period is not yet due).
    // Never moves the start.
    bool IsOntime_I();
    // Restarts the interval now; period, pulse and armed stay as they are.
    void Reset_I();
    // The next check of an armed timer is due once.
    void PulseTick();
    // Whether the timer is armed.
    bool IsBegin() const;

private:
    quint64 m_period;
    qint64 m_start;
    mutable QMutex m_mutex;
    bool m_pulse;
    bool m_armed;
};

class Atomic
{
public:
    Atomic();
    virtual ~Atomic();
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    // Returns the count before the increment.
    qint64 AddRef();
    // Decrements a count above 0 (else sets 0); returns the new count.
    qint64 ReleaseRef();
    qint64 GetRef() const;
    void Reset();

private:
    mutable QMutex m_mutex;
    qint64 m_count;
};
