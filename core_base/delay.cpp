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
    const ClockFn clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock() : MonotonicMs();
}

Delay::Delay()
    : period(0)
    , start(0)
    , pulse(false)
    , armed(false)
{
}

Delay::~Delay()
{
    period = 0;
    start = 0;
}

void Delay::BeginTick_I(unsigned long periodMs, bool pulseFirst)
{
    QMutexLocker lock(&mutex);
    period = periodMs;
    pulse = pulseFirst;
    armed = true;
    start = NowMs();
}

void Delay::EndTick_I()
{
    QMutexLocker lock(&mutex);
    pulse = false;
    armed = false;
    period = kNever;
    start = 0;
}

bool Delay::IsOntime_I()
{
    QMutexLocker lock(&mutex);
    if (!armed)
        return false;
    if (pulse) {
        pulse = false;
        return true;
    }
    if (period == kNever)
        return false;
    if (period == 0)
        return true;
    const qint64 elapsed = NowMs() - start;
    // The clock is monotonic, so a negative difference cannot come from the
    // system clock; should a replaced clock go back, the interval has simply
    // not passed yet.
    if (elapsed < 0)
        return false;
    return static_cast<quint64>(elapsed) > period;
}

void Delay::Reset_I()
{
    QMutexLocker lock(&mutex);
    start = NowMs();
}

void Delay::PulseTick()
{
    QMutexLocker lock(&mutex);
    pulse = true;
}

bool Delay::IsBegin() const
{
    QMutexLocker lock(&mutex);
    return armed;
}

Atomic::Atomic()
    : count(0)
{
}

Atomic::~Atomic() = default;

qint64 Atomic::AddRef()
{
    QMutexLocker lock(&mutex);
    return count++;
}

qint64 Atomic::ReleaseRef()
{
    QMutexLocker lock(&mutex);
    count = count > 0 ? count - 1 : 0;
    return count;
}

qint64 Atomic::GetRef() const
{
    QMutexLocker lock(&mutex);
    return count;
}

void Atomic::Reset()
{
    QMutexLocker lock(&mutex);
    count = 0;
}
