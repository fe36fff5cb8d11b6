/*
 * Implements a polled interval timer and a small counter, each object guarding its own state with
 * its own mutex. All timers read the time through one shared, replaceable clock pointer.
 * BeginTick_I records the start, IsOntime_I compares the clock with it, and a caller that wants a
 * periodic timer calls Reset_I after each due answer.
 */
#include "delay.h"

#include <QMutexLocker>

#include <atomic>
#include <chrono>

namespace {

std::atomic<Delay::ClockFn> g_clock{nullptr};

} // namespace

qint64 Delay::MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Delay::SetClock(ClockFn clock)
{
    g_clock.store(clock, std::memory_order_release);
}

qint64 Delay::NowMs()
{
    // Loaded once into a local, so a SetClock(nullptr) on another thread cannot slip in between
    // the test and the call.
    const ClockFn clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : MonotonicMs();
}

Delay::Delay()
    : m_period(0)
    , m_start(0)
    , m_pulse(false)
    , m_armed(false)
{
}

Delay::~Delay()
{
    m_period = 0;
    m_start = 0;
}

void Delay::BeginTick_I(unsigned long periodMs, bool pulseFirst)
{
    QMutexLocker lock(&m_mutex);
    m_period = periodMs;
    m_pulse = pulseFirst;
    m_armed = true;
    m_start = NowMs();
}

void Delay::EndTick_I()
{
    QMutexLocker lock(&m_mutex);
    m_pulse = false;
    m_armed = false;
    m_period = kNever;
    m_start = 0;
}

bool Delay::IsOntime_I()
{
    QMutexLocker lock(&m_mutex);
    if (!m_armed)
        return false;
    // Tested before the period, so a pulse fires even when the period is kNever. It leaves m_start
    // alone, so the running interval is not shortened or restarted.
    if (m_pulse) {
        m_pulse = false;
        return true;
    }
    if (m_period == kNever)
        return false;
    if (m_period == 0)
        return true;
    const qint64 elapsed = NowMs() - m_start;
    // The clock is monotonic, so a negative difference cannot come from the
    // system clock; should a replaced clock go back, the interval has simply
    // not passed yet.
    if (elapsed < 0)
        return false;
    // With period 1000 and start 5000, a clock of 6000 is not yet due and 6001 is. The cast is
    // sound only after the negative case has returned: a negative value would turn into a huge
    // unsigned one and count as due.
    return static_cast<quint64>(elapsed) > m_period;
}

void Delay::Reset_I()
{
    QMutexLocker lock(&m_mutex);
    m_start = NowMs();
}

void Delay::PulseTick()
{
    QMutexLocker lock(&m_mutex);
    // On a disarmed timer the pulse has no effect: IsOntime_I returns before looking at it, and
    // BeginTick_I overwrites it.
    m_pulse = true;
}

bool Delay::IsBegin() const
{
    QMutexLocker lock(&m_mutex);
    return m_armed;
}

Atomic::Atomic()
    : m_count(0)
{
}

Atomic::~Atomic() = default;

qint64 Atomic::AddRef()
{
    QMutexLocker lock(&m_mutex);
    // The old count is returned here but the new one in ReleaseRef, so a first AddRef and its
    // matching ReleaseRef both return 0.
    return m_count++;
}

qint64 Atomic::ReleaseRef()
{
    QMutexLocker lock(&m_mutex);
    m_count = m_count > 0 ? m_count - 1 : 0;
    return m_count;
}

qint64 Atomic::GetRef() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

void Atomic::Reset()
{
    QMutexLocker lock(&m_mutex);
    m_count = 0;
}
