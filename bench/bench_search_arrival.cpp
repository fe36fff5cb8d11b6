// The program's GUI thread while the cameras of the test network arrive and
// log in: how late a 5 ms timer fires (p50, p99, max), against the same
// timer on the idle event loop of the same process just before.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 512 -- tools/session.sh -- \
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
//     env QT_QPA_PLATFORM=xcb build/bench/bench_search_arrival [seconds]
//
// The program starts as main() starts it (StartVantrel, window shown and
// maximised, the timed discovery of the main window), with a throwaway
// documents folder; the session's Secret Service holds the cameras' login.
// The probe runs for the given seconds (default 30) from the start; the
// times until every camera of the main subnet was listed and listed logged
// in are reported as well. Only inside the test network: anywhere else it
// prints "skipped" and exits 0.
#include "bench_util.h"
#include "lab_util.h"

#include "fennick/fennickapp.h"
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "ui/quihelper.h"
#include "vantrelstartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <execinfo.h>
#include <ifaddrs.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <thread>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int kProbeMs = 5;

std::atomic<qint64> g_lastTickMs{0};
std::atomic<bool> g_watch{false};

// A 5 ms timer that records how late each tick came (ms past its due time).
class Probe
{
public:
    Probe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kProbeMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            m_late.push_back(std::max(0.0, now - m_last - kProbeMs));
            m_at.push_back(now);
            const double cpu = bench::threadCpuS() * 1000.0;
            m_cpu.push_back(cpu - m_lastCpu);
            m_lastCpu = cpu;
            m_last = now;
            g_lastTickMs = m_clock.elapsed();
        });
    }
    void start()
    {
        m_late.clear();
        m_at.clear();
        m_cpu.clear();
        m_lastCpu = bench::threadCpuS() * 1000.0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    std::vector<double> stop()
    {
        m_timer.stop();
        return m_late;
    }
    const QElapsedTimer& clock() const { return m_clock; }
    // The longest stalls: lateness, ms since the start when the tick came,
    // and the GUI thread's own CPU time in that interval (ms).
    struct Stall
    {
        double late;
        double at;
        double cpu;
    };
    std::vector<Stall> worst(size_t n) const
    {
        std::vector<Stall> all;
        for (size_t i = 0; i < m_late.size(); ++i)
            all.push_back({m_late[i], m_at[i], m_cpu[i]});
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
    double m_lastCpu = 0;
};

// With VANTREL_BENCH_STALL_TRACE set: a watchdog prints the GUI thread's
// stack (symbols of the program and its libraries) whenever the probe has
// not ticked for 200 ms, at most 10 times.

void dumpStack(int)
{
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    static const char head[] = "---- GUI thread stalled:\n";
    ::write(2, head, sizeof head - 1);
    ::backtrace_symbols_fd(frames, n, 2);
}

void startStallWatch(pthread_t gui, const QElapsedTimer* clock)
{
    ::signal(SIGUSR2, dumpStack);
    g_watch = true;
    std::thread([gui, clock]() {
        int dumps = 0;
        qint64 lastDumped = -1;
        while (g_watch && dumps < 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const qint64 last = g_lastTickMs.load();
            if (clock->elapsed() - last > 200 && last != lastDumped) {
                lastDumped = last;
                ++dumps;
                ::pthread_kill(gui, SIGUSR2);
            }
        }
    }).detach();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_search_arrival: skipped (%s); it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 512 -- tools/session.sh -- xvfb-run -a "
                    "build/bench/bench_search_arrival\n",
                    why.c_str());
        return 0;
    }
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
    const char* cams = std::getenv("VANTREL_LAB_CAMERAS");
    const int cameras = cams ? std::atoi(cams) : 0;

    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    QTemporaryDir documents;

    // The reference: the same probe on the idle loop, for 5 s.
    Probe probe;
    probe.start();
    serve(5000);
    const std::vector<double> idle = probe.stop();

    // The start-up itself (settings, credential store, windows) runs before
    // the loop does: timed on its own, the probe starts when it returns.
    VantrelOptions options;
    options.documentsPath = documents.path();
    QElapsedTimer since;
    since.start();
    const VantrelWindows windows = StartVantrel(options);
    const double startupMs = double(since.nsecsElapsed()) / 1e6;
    probe.start();
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_STALL_TRACE"))
        startStallWatch(::pthread_self(), &probe.clock());
    double allListedS = -1;
    double allOnlineS = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        FormTabSearch* tab = windows.main ? windows.main->searchTab() : nullptr;
        if (!tab || cameras <= 0)
            return;
        const double t = double(since.elapsed()) / 1000.0;
        if (allListedS < 0 && tab->rowCount() >= cameras)
            allListedS = t;
        if (allOnlineS < 0 && tab->onlineCount() >= cameras)
            allOnlineS = t;
    });
    watch.start(50);
    serve(seconds * 1000);
    const std::vector<double> busy = probe.stop();
    watch.stop();
    FormTabSearch* tab = windows.main ? windows.main->searchTab() : nullptr;

    std::printf("bench_search_arrival: %d cameras in the main subnet, %d s\n", cameras, seconds);
    std::printf("  rows %d, online %d; all listed after %.2f s, all online after %.2f s (-1: not reached)\n",
                tab ? tab->rowCount() : -1, tab ? tab->onlineCount() : -1, allListedS, allOnlineS);
    std::printf("  %-28s %8s %8s %8s %8s\n", "5 ms timer lateness (ms)", "ticks", "p50", "p99", "max");
    const auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("  %-28s %8zu %8.2f %8.2f %8.2f\n", name, v.size(), percentile(v, 0.5), percentile(v, 0.99),
                    v.empty() ? -1.0 : *std::max_element(v.begin(), v.end()));
    };
    row("idle loop (reference)", idle);
    row("program, cameras arriving", busy);
    const double idleP99 = std::max(0.01, percentile(idle, 0.99));
    std::printf("  ratio_p99_vs_idle %.2f\n", percentile(busy, 0.99) / idleP99);
    std::printf("  StartVantrel itself: %.1f ms (before the probe)\n", startupMs);
    std::printf("  longest stalls (ms late @ ms after start-up, GUI thread CPU ms in it):");
    for (const auto& w : probe.worst(5))
        std::printf(" %.1f@%.0f(cpu %.1f)", w.late, w.at, w.cpu);
    std::printf("\n");
    std::fflush(stdout);
    // The shut-down as the close button does it, without the window tree.
    g_watch = false;
    theApp.UnInit();
    std::_Exit(0);
}
