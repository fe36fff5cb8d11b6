// The GUI thread's stalls, as the benchmarks that run a window measure them:
// a 5 ms timer on the GUI thread records how late each tick comes (ms past
// its due time), with the thread's own CPU time between two ticks and the
// time it spent runnable but waiting for a processor (the kernel's
// run-queue delay, /proc/thread-self/schedstat): a stall with little of
// either is time the thread waited for something (a lock, a reply).
//
// With VANTREL_BENCH_STALL_TRACE set, a watchdog thread prints the GUI
// thread's stack to stderr whenever the timer has not ticked for 200 ms (at
// most 10 times); link the program with ENABLE_EXPORTS so that the frames
// of the program itself carry names.
#pragma once

#include "bench_util.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <thread>
#include <vector>

namespace bench {

constexpr int kProbeMs = 5;

// The probe's last tick, ms on its clock (read by the watchdog).
inline std::atomic<qint64> g_probeLastTickMs{0};
inline std::atomic<bool> g_stallWatch{false};

class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kProbeMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            m_late.push_back(std::max(0.0, now - m_last - kProbeMs));
            m_at.push_back(now);
            const double cpu = threadCpuS() * 1000.0;
            m_cpu.push_back(cpu - m_lastCpu);
            m_lastCpu = cpu;
            const double queued = runQueueMs();
            m_queued.push_back(queued - m_lastQueued);
            m_lastQueued = queued;
            m_last = now;
            g_probeLastTickMs = m_clock.elapsed();
        });
    }
    // Starts a new record (the previous one is dropped).
    void start()
    {
        m_late.clear();
        m_at.clear();
        m_cpu.clear();
        m_queued.clear();
        m_lastCpu = threadCpuS() * 1000.0;
        m_lastQueued = runQueueMs();
        m_clock.start();
        g_probeLastTickMs = 0;
        m_last = 0;
        m_timer.start();
    }
    // Stops; the lateness of every tick since start().
    std::vector<double> stop()
    {
        m_timer.stop();
        return m_late;
    }
    const QElapsedTimer& clock() const { return m_clock; }

    // The longest stalls: lateness, ms since the start when the tick came,
    // the GUI thread's own CPU time in that interval and its time waiting
    // for a processor (ms; -1 where the kernel does not tell).
    struct Stall
    {
        double late;
        double at;
        double cpu;
        double queued;
    };
    std::vector<Stall> worst(std::size_t n) const
    {
        std::vector<Stall> all;
        for (std::size_t i = 0; i < m_late.size(); ++i)
            all.push_back({m_late[i], m_at[i], m_cpu[i], m_lastQueued < 0 ? -1.0 : m_queued[i]});
        std::sort(all.begin(), all.end(), [](const Stall& a, const Stall& b) { return a.late > b.late; });
        all.resize(std::min(n, all.size()));
        return all;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    std::vector<double> m_late;
    std::vector<double> m_at;
    std::vector<double> m_cpu;
    std::vector<double> m_queued;
    double m_lastCpu = 0;
    double m_lastQueued = 0;

    // The calling thread's time runnable but not running, ms (the second
    // field of schedstat, ns); -1 when the kernel does not keep it.
    static double runQueueMs()
    {
        FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f)
            return -1;
        unsigned long long running = 0, waiting = 0;
        const int n = std::fscanf(f, "%llu %llu", &running, &waiting);
        std::fclose(f);
        return n == 2 ? double(waiting) / 1e6 : -1;
    }
};

// The value at fraction p (0..1) of the sorted values, -1 for none.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

inline double maxOf(const std::vector<double>& v)
{
    return v.empty() ? -1.0 : *std::max_element(v.begin(), v.end());
}

// Runs the event loop for ms milliseconds.
inline void serveEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void dumpGuiStack(int)
{
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    static const char head[] = "---- GUI thread stalled:\n";
    ::write(2, head, sizeof head - 1);
    ::backtrace_symbols_fd(frames, n, 2);
}

// The watchdog: signals the GUI thread (which prints its own stack) every
// 20 ms while the probe on clock has not ticked for thresholdMs; at most 30
// times. Ends with stopStallWatch().
inline void startStallWatch(pthread_t gui, const QElapsedTimer* clock, int thresholdMs = 200)
{
    ::signal(SIGUSR2, dumpGuiStack);
    g_stallWatch = true;
    std::thread([gui, clock, thresholdMs]() {
        int dumps = 0;
        while (g_stallWatch && dumps < 30) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const qint64 last = g_probeLastTickMs.load();
            if (clock->elapsed() - last > thresholdMs) {
                ++dumps;
                ::pthread_kill(gui, SIGUSR2);
            }
        }
    }).detach();
}

inline void stopStallWatch()
{
    g_stallWatch = false;
}

}  // namespace bench
