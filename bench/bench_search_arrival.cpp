// The program's GUI thread while the cameras of the test network arrive and
// log in: how late a 5 ms timer fires (p50, p99, max), against the same
// timer on the idle event loop of the same process just before.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 512 -- tools/session.sh -- \
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
//     env QT_QPA_PLATFORM=xcb build/bench/bench_search_arrival [seconds]
//
// The program starts as main() starts it (StartVantrel, window shown and
// maximised, the timed discovery of the main window once the password has
// come), with a throwaway documents folder; the session's Secret Service
// holds the cameras' login. Its memory (RSS) and threads before the start-up,
// with the window shown, and when every camera is listed logged in, per
// camera; bench_app_logins gives the SDK alone's figures for the same
// cameras (the floor).
// The probe runs for the given seconds (default 30) from the start; the
// times until every camera of the main subnet was listed and listed logged
// in are reported as well. Only inside the test network: anywhere else it
// prints "skipped" and exits 0.
#include "bench_util.h"
#include "lab_util.h"
#include "stall_probe.h"

#include "fennick/fennickapp.h"
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "ui/quihelper.h"
#include "ui/framelesswindow.h"
#include "vantrelstartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <ifaddrs.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in KiB, or -1.
long StatusKiB(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            value = std::atol(line + n);
    std::fclose(f);
    return value;
}

// This process's threads.
int Threads()
{
    return int(StatusKiB("Threads:"));
}

// Runs take once, from a call queued at the window's first paint event.
class FirstPaintSample : public QObject
{
public:
    FirstPaintSample(QWidget* window, std::function<void()> take) : m_window(window), m_take(std::move(take))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            QMetaObject::invokeMethod(this, [this] { m_take(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_take;
    bool m_posted = false;
};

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
    bench::StallProbe probe;
    probe.start();
    bench::serveEvents(5000);
    const std::vector<double> idle = probe.stop();

    // Memory and threads: before the start-up, with the window shown, and
    // when every camera is listed logged in.
    const long rssStart = StatusKiB("VmRSS:");
    const int threadsStart = Threads();

    // The start-up itself (settings, credential store, windows) runs before
    // the loop does: timed on its own, the probe starts when it returns.
    VantrelOptions options;
    options.documentsPath = documents.path();
    QElapsedTimer since;
    since.start();
    const VantrelWindows windows = StartVantrel(options);
    const double startupMs = double(since.nsecsElapsed()) / 1e6;
    // The window painted, before any camera: taken from a call queued at
    // the window's first paint, which runs before the start-up's own call
    // that begins the password's read (the discovery starts only once the
    // password has come).
    long rssShown = -1;
    int threadsShown = -1;
    FirstPaintSample sample(windows.frame, [&] {
        rssShown = StatusKiB("VmRSS:");
        threadsShown = Threads();
    });
    long rssOnline = -1;
    int threadsOnline = -1;
    probe.start();
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_STALL_TRACE"))
        bench::startStallWatch(::pthread_self(), &probe.clock(),
                               qMax(1, qEnvironmentVariableIntValue("VANTREL_BENCH_STALL_TRACE")) > 1
                                   ? qEnvironmentVariableIntValue("VANTREL_BENCH_STALL_TRACE")
                                   : 200);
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
        if (allOnlineS < 0 && tab->onlineCount() >= cameras) {
            allOnlineS = t;
            rssOnline = StatusKiB("VmRSS:");
            threadsOnline = Threads();
        }
    });
    watch.start(50);
    bench::serveEvents(seconds * 1000);
    const std::vector<double> busy = probe.stop();
    watch.stop();
    FormTabSearch* tab = windows.main ? windows.main->searchTab() : nullptr;

    std::printf("bench_search_arrival: %d cameras in the main subnet, %d s\n", cameras, seconds);
    std::printf("  rows %d, online %d; all listed after %.2f s, all online after %.2f s (-1: not reached)\n",
                tab ? tab->rowCount() : -1, tab ? tab->onlineCount() : -1, allListedS, allOnlineS);
    std::printf("  %-28s %8s %8s %8s %8s\n", "5 ms timer lateness (ms)", "ticks", "p50", "p99", "max");
    const auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("  %-28s %8zu %8.2f %8.2f %8.2f\n", name, v.size(), bench::percentile(v, 0.5), bench::percentile(v, 0.99),
                    bench::maxOf(v));
    };
    row("idle loop (reference)", idle);
    row("program, cameras arriving", busy);
    const double idleP99 = std::max(0.01, bench::percentile(idle, 0.99));
    std::printf("  ratio_p99_vs_idle %.2f\n", bench::percentile(busy, 0.99) / idleP99);
    std::printf("  StartVantrel itself: %.1f ms (before the probe)\n", startupMs);
    const long rssEnd = StatusKiB("VmRSS:");
    const int threadsEnd = Threads();
    std::printf("  memory (RSS as top shows it, KiB) and threads: before the start-up %ld, %d; the window shown %ld, "
                "%d; all %d listed logged in %ld, %d; at the end (%d s) %ld, %d\n",
                rssStart, threadsStart, rssShown, threadsShown, cameras, rssOnline, threadsOnline, seconds, rssEnd,
                threadsEnd);
    if (cameras > 0 && rssOnline > 0)
        std::printf("  per camera listed logged in: %.1f KiB and %.2f threads over the window shown (%.1f KiB, %.2f "
                    "at the end)\n",
                    double(rssOnline - rssShown) / cameras, double(threadsOnline - threadsShown) / cameras,
                    double(rssEnd - rssShown) / cameras, double(threadsEnd - threadsShown) / cameras);
    std::printf("  longest stalls (ms late @ ms after start-up, GUI thread CPU ms and ms waiting for a processor in it):");
    for (const auto& w : probe.worst(5))
        std::printf(" %.1f@%.0f(cpu %.1f, run queue %.1f)", w.late, w.at, w.cpu, w.queued);
    std::printf("\n");
    std::fflush(stdout);
    // The shut-down as the close button does it, without the window tree.
    bench::stopStallWatch();
    theApp.UnInit();
    std::_Exit(0);
}
