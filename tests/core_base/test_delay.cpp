// The polled interval timer and the reference counter.
//
// The timer tests drive a replaced clock, so none of them sleeps for the
// periods. One test runs the timer on its real (monotonic) clock while the
// wall clock of this process is stepped: see WallClockStep below.
#include "core_base/delay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

std::atomic<qint64> g_fakeNow{0};

qint64 fakeClock()
{
    return g_fakeNow.load();
}

// Installs the replaced clock for one test and restores the real one after.
class FakeClock
{
public:
    explicit FakeClock(qint64 start = 5000000)
    {
        g_fakeNow = start;
        Delay::SetClock(&fakeClock);
    }
    ~FakeClock() { Delay::SetClock(nullptr); }
    void advance(qint64 ms) { g_fakeNow += ms; }
    void set(qint64 ms) { g_fakeNow = ms; }
};

} // namespace

TEST(DelayTimer, NewTimerIsDisarmed)
{
    FakeClock clock;
    Delay d;
    EXPECT_FALSE(d.IsBegin());
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(1000000);
    EXPECT_FALSE(d.IsOntime_I());
}

TEST(DelayTimer, DueOnlyAfterMoreThanThePeriodAndStaysDueUntilReset)
{
    FakeClock clock;
    Delay d;
    d.BeginTick_I(1000, false);
    EXPECT_TRUE(d.IsBegin());
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(1000);
    EXPECT_FALSE(d.IsOntime_I()) << "elapsed equal to the period is not yet due";
    clock.advance(1);
    EXPECT_TRUE(d.IsOntime_I());
    EXPECT_TRUE(d.IsOntime_I()) << "a check never moves the start";
    clock.advance(60000);
    EXPECT_TRUE(d.IsOntime_I());

    d.Reset_I();
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(1000);
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(1);
    EXPECT_TRUE(d.IsOntime_I());

    d.BeginTick_I(3000, false); // re-arming restarts the interval too
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(3001);
    EXPECT_TRUE(d.IsOntime_I());
}

TEST(DelayTimer, PulseFiresOnceAtTheFirstCheck)
{
    FakeClock clock;
    Delay d;
    d.BeginTick_I(3000, true);
    EXPECT_TRUE(d.IsOntime_I());
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(3001);
    EXPECT_TRUE(d.IsOntime_I());

    d.Reset_I();
    d.PulseTick();
    EXPECT_TRUE(d.IsOntime_I());
    EXPECT_FALSE(d.IsOntime_I());
}

TEST(DelayTimer, PeriodZeroAlwaysAndMaxNeverDue)
{
    FakeClock clock;
    Delay always;
    always.BeginTick_I(0, false);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(always.IsOntime_I());

    Delay never;
    never.BeginTick_I(0xFFFFFFFFul, false);
    EXPECT_FALSE(never.IsOntime_I());
    clock.advance(10LL * 0xFFFFFFFFLL);
    EXPECT_FALSE(never.IsOntime_I());
    never.PulseTick();
    EXPECT_TRUE(never.IsOntime_I());
    EXPECT_FALSE(never.IsOntime_I());
}

TEST(DelayTimer, PeriodsAboveThe32BitMarkAreOrdinary)
{
    FakeClock clock;
    Delay d;
    d.BeginTick_I(0x100000000ul, false);
    clock.advance(0x100000000LL);
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(1);
    EXPECT_TRUE(d.IsOntime_I());
}

TEST(DelayTimer, EndTickDisarmsAndPulseWaitsForTheNextBegin)
{
    FakeClock clock;
    Delay d;
    d.BeginTick_I(0, false);
    EXPECT_TRUE(d.IsOntime_I());
    d.EndTick_I();
    EXPECT_FALSE(d.IsBegin());
    EXPECT_FALSE(d.IsOntime_I());
    d.PulseTick();
    EXPECT_FALSE(d.IsOntime_I());
    d.Reset_I(); // restarts the interval but does not arm
    EXPECT_FALSE(d.IsBegin());
    EXPECT_FALSE(d.IsOntime_I());

    d.BeginTick_I(500, false); // BeginTick_I sets the pulse anew
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(501);
    EXPECT_TRUE(d.IsOntime_I());
}

TEST(DelayTimer, AClockThatGoesBackIsNotDue)
{
    FakeClock clock;
    Delay d;
    d.BeginTick_I(1000, false);
    clock.advance(-3600 * 1000);
    EXPECT_FALSE(d.IsOntime_I());
    clock.advance(3600 * 1000 + 1001);
    EXPECT_TRUE(d.IsOntime_I());
}

TEST(DelayTimer, ArmingWhileAnotherThreadPolls)
{
    FakeClock clock;
    Delay d;
    std::atomic<bool> stop{false};
    std::atomic<int> due{0};
    std::thread poller([&] {
        while (!stop.load()) {
            if (d.IsOntime_I())
                ++due;
        }
    });
    for (int k = 0; k < 2000; ++k) {
        d.BeginTick_I(0, false);
        d.Reset_I();
        d.BeginTick_I(1000, true);
        d.EndTick_I();
    }
    d.BeginTick_I(0, false);
    while (due.load() == 0)
        std::this_thread::yield();
    stop = true;
    poller.join();
    EXPECT_GT(due.load(), 0);
}

TEST(DelayClock, DefaultClockIsMonotonicMilliseconds)
{
    Delay::SetClock(nullptr);
    const qint64 a = Delay::NowMs();
    const qint64 steady = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const qint64 b = Delay::NowMs();
    EXPECT_LE(a, b);
    EXPECT_LE(a, steady);
    EXPECT_LE(steady, b);
}

// --- Wall-clock steps -------------------------------------------------------
//
// This test program replaces clock_gettime with a pass-through that can add a
// shift to the wall clock (CLOCK_REALTIME) and to the monotonic clock, for
// this process only. The shifts are zero except inside the test below, and
// the monotonic shift only ever grows, so every other user of the monotonic
// clock in this program just sees time pass. Not done under the sanitizers,
// whose runtimes intercept clock_gettime themselves. (The time that the test
// runner reports for that test includes the monotonic shift.)

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTREL_NO_CLOCK_SHIFT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_NO_CLOCK_SHIFT 1
#endif

#if defined(__linux__) && !defined(VANTREL_NO_CLOCK_SHIFT)
#define VANTREL_CLOCK_SHIFT 1

namespace {

std::atomic<long long> g_wallShiftNs{0};
std::atomic<long long> g_monoShiftNs{0};

void shiftTime(struct timespec* ts, long long ns)
{
    long long total = static_cast<long long>(ts->tv_sec) * 1000000000LL + ts->tv_nsec + ns;
    ts->tv_sec = static_cast<time_t>(total / 1000000000LL);
    ts->tv_nsec = static_cast<long>(total % 1000000000LL);
    if (ts->tv_nsec < 0) {
        ts->tv_nsec += 1000000000L;
        ts->tv_sec -= 1;
    }
}

} // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) __THROW
{
    using Fn = int (*)(clockid_t, struct timespec*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int rc = real ? real(id, ts) : static_cast<int>(syscall(SYS_clock_gettime, id, ts));
    if (rc == 0) {
        if (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE) {
            if (const long long s = g_wallShiftNs.load(std::memory_order_relaxed))
                shiftTime(ts, s);
        } else if (id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_COARSE) {
            if (const long long s = g_monoShiftNs.load(std::memory_order_relaxed))
                shiftTime(ts, s);
        }
    }
    return rc;
}
#endif

TEST(DelayClock, WallClockStepNeitherFiresNorFreezesATimer)
{
#if !defined(VANTREL_CLOCK_SHIFT)
    GTEST_SKIP() << "the wall clock cannot be shifted in this build";
#else
    Delay::SetClock(nullptr); // the real monotonic clock
    using namespace std::chrono;
    constexpr long long kTwoHoursNs = 2LL * 3600 * 1000000000LL;
    struct Restore
    {
        ~Restore() { g_wallShiftNs = 0; }
    } restore;

    // The shift reaches the wall clock of this process.
    const auto wallBefore = system_clock::now();
    g_wallShiftNs = kTwoHoursNs;
    const auto wallAfter = system_clock::now();
    if (wallAfter - wallBefore < hours(1)) {
        g_wallShiftNs = 0;
        GTEST_SKIP() << "clock_gettime could not be replaced in this build";
    }

    // A step forward does not fire a long interval...
    g_wallShiftNs = 0;
    Delay longInterval;
    longInterval.BeginTick_I(60000, false);
    g_wallShiftNs = kTwoHoursNs;
    EXPECT_FALSE(longInterval.IsOntime_I());
    // ...and neither does a step back (a start "in the future").
    g_wallShiftNs = -kTwoHoursNs;
    EXPECT_FALSE(longInterval.IsOntime_I());

    // After a step back the timer still fires once its period has passed on
    // the monotonic clock (advanced here instead of sleeping).
    Delay shortInterval;
    shortInterval.BeginTick_I(1000, false);
    g_wallShiftNs = -2 * kTwoHoursNs;
    EXPECT_FALSE(shortInterval.IsOntime_I());
    g_monoShiftNs += 1500LL * 1000000LL;
    EXPECT_TRUE(shortInterval.IsOntime_I());
    EXPECT_FALSE(longInterval.IsOntime_I());
#endif
}

// --- Atomic -------------------------------------------------------------------

TEST(AtomicCounter, AddReleaseGetReset)
{
    Atomic a;
    EXPECT_EQ(a.GetRef(), 0);
    EXPECT_EQ(a.AddRef(), 0);
    EXPECT_EQ(a.GetRef(), 1);
    EXPECT_EQ(a.AddRef(), 1);
    EXPECT_EQ(a.ReleaseRef(), 1);
    EXPECT_EQ(a.ReleaseRef(), 0);
    EXPECT_EQ(a.ReleaseRef(), 0) << "never below zero";
    a.AddRef();
    a.AddRef();
    a.Reset();
    EXPECT_EQ(a.GetRef(), 0);
}

TEST(AtomicCounter, ConcurrentAddRef)
{
    Atomic a;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&a] {
            for (int k = 0; k < 5000; ++k)
                a.AddRef();
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(a.GetRef(), 20000);
}
