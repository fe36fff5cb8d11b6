// The live view's load: 25 player windows (FFmpegWidget with its decode
// thread each) in a 5x5 grid, each on a different simulated camera's
// sub-stream (stream 2, 640x360, 25 fps), against 25 FFmpeg processes on the
// same streams in the same run, one phase after the other:
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 32 --rtsp 32 -- \
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
//     env QT_QPA_PLATFORM=xcb build/bench/bench_live_view [seconds [--main] [--main-only] [--gl]]
//
// For each phase (default 60 s, at least 5):
// - ours: the 25 windows are opened at once; the time until every window
//   painted its first picture (the paint event after its first delivered
//   picture), then for the given seconds this process's user + system time
//   (getrusage) as % of one core, split by thread name (/proc/self/task/<id>/
//   stat: the GUI thread converts nothing and paints, the decode threads
//   read, decode and convert); threads and RSS while playing;
// - the reference: 25 `ffmpeg -threads 1 -rtsp_transport tcp -i <url> -t
//   <seconds> -an -f null -` at once, their CPU from wait4's rusage as % of a
//   core over the same seconds of video;
// - the simulator's CPU (its processes' utime + stime from /proc) over each
//   phase, since it serves all streams on the same machine.
// With --main the same once more with the 25 main streams (1920x1080);
// --main-only runs that phase alone. Pictures are converted by each decode
// thread to its window's size (the image path); --gl draws the decoded
// frames with the OpenGL renderers instead (Mesa's software rasteriser
// under Xvfb). Each phase also gives the pictures replaced in the windows'
// mailboxes before the GUI took them, and the machine's load average at its
// start and end (the machine may be shared).
//
// Cameras by profile (index % 5) have 3, 2, 3, 3 or 1 streams; stream 2
// exists on every camera but the single-stream ones, so of 32 cameras the
// first 25 with index % 5 != 4 are used.
//
// Only inside the test network: anywhere else it prints "skipped" and exits 0.
#include "bench_util.h"
#include "lab_util.h"
#include "video_bench_util.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"
#include "video/picturemailbox.h"
#include "video/rtspurlconfig.h"

#include <QApplication>
#include <QGridLayout>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWindows = 25;

struct PhaseResult
{
    int shown = 0;            // windows that painted a picture
    double allShownMs = -1;   // open() of all to the last window's first painted picture
    double medianShownMs = -1;
    double oursPct = -1;      // this process over the window, % of a core
    double oursWallS = 0;
    long pictures = 0;        // pictures delivered to the windows over the window
    int threads = 0;
    long rssKiB = 0;
    std::map<std::string, std::pair<double, int>> byName;  // CPU s and threads
    double camsimOursPct = -1;
    double refPct = -1;       // the 25 ffmpeg, % of a core
    double refCpuS = 0;
    double refWallS = 0;
    int refOk = 0;
    double camsimRefPct = -1;
    double minWindowRate = 0; // pictures per second of the slowest window
    long dropped = 0;         // pictures replaced in the mailboxes over the window
    std::string loadBefore, loadAfter;
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

PhaseResult runPhase(std::vector<FFmpegWidget*>& widgets, std::vector<std::unique_ptr<bench::Watch>>& watches,
                     const std::vector<int>& cameras, int stream, int seconds)
{
    PhaseResult r;
    std::vector<std::string> urls;
    for (int i = 0; i < kWindows; ++i) {
        const QString url = BuildStreamUrl(QStringLiteral("admin"), QStringLiteral("admin123"),
                                           QString::fromStdString(bench::cameraIp(cameras[std::size_t(i)])), 554,
                                           1, stream);
        urls.push_back(url.toStdString());
        widgets[std::size_t(i)]->setUrl(url);
        watches[std::size_t(i)]->reset();
    }
    const std::vector<int> camsim = bench::simulatorPids();

    // Ours: open all, wait for every first picture, then measure.
    const auto opened = bench::Clock::now();
    for (FFmpegWidget* w : widgets)
        w->open();
    bench::serveUntil(
        [&] {
            for (const auto& w : watches)
                if (!w->paintedAfterPicture)
                    return false;
            return true;
        },
        30000);
    std::vector<double> firsts;
    for (const auto& w : watches)
        if (w->paintedAfterPicture)
            firsts.push_back(bench::seconds(opened, w->paintedAt) * 1000);
    r.shown = int(firsts.size());
    // A window without a picture: what it shows instead (its state text, or
    // nothing while it is still opening) and the decode thread's last error.
    for (std::size_t i = 0; i < watches.size(); ++i) {
        if (watches[i]->paintedAfterPicture)
            continue;
        FFmpegWidget* w = widgets[i];
        const QString state = w->getStateText();
        std::printf("  window %zu (%s) without a picture after %.1f s: %s, last error %d, thread %s\n",
                    i + 1, bench::cameraIp(cameras[i]).c_str(), bench::seconds(opened, bench::Clock::now()),
                    state.isEmpty() ? "no state text" : state.toUtf8().constData(),
                    w->getThread()->getLastError(), w->getThread()->isRunning() ? "running" : "ended");
    }
    if (!firsts.empty()) {
        r.allShownMs = *std::max_element(firsts.begin(), firsts.end());
        r.medianShownMs = bench::median(firsts);
    }
    long pictures0 = 0;
    std::vector<long> perWindow0;
    for (const auto& w : watches) {
        pictures0 += w->pictures;
        perWindow0.push_back(w->pictures);
    }
    long dropped0 = 0;
    for (FFmpegWidget* w : widgets)
        dropped0 += long(w->getThread()->mailbox()->dropped());
    r.loadBefore = LoadAverage();
    const auto threadsBefore = bench::threadsCpu();
    const double camsim0 = bench::processesCpuS(camsim);
    const double cpu0 = bench::processCpuS();
    const auto t0 = bench::Clock::now();
    bench::serveFor(seconds * 1000);
    r.oursWallS = bench::seconds(t0, bench::Clock::now());
    const double cpu = bench::processCpuS() - cpu0;
    const double camsimUsed = bench::processesCpuS(camsim) - camsim0;
    const auto threadsAfter = bench::threadsCpu();
    r.threads = int(threadsAfter.size());
    r.rssKiB = bench::statusField("VmRSS:");
    r.minWindowRate = 1e9;
    for (std::size_t i = 0; i < watches.size(); ++i) {
        r.pictures += watches[i]->pictures;
        r.minWindowRate = std::min(r.minWindowRate, double(watches[i]->pictures - perWindow0[i]) / r.oursWallS);
    }
    r.pictures -= pictures0;
    for (FFmpegWidget* w : widgets)
        r.dropped += long(w->getThread()->mailbox()->dropped());
    r.dropped -= dropped0;
    r.loadAfter = LoadAverage();
    r.oursPct = 100.0 * cpu / r.oursWallS;
    r.camsimOursPct = camsim.empty() ? -1 : 100.0 * camsimUsed / r.oursWallS;
    const pid_t self = ::getpid();
    for (const auto& [tid, after] : threadsAfter) {
        const auto before = threadsBefore.find(tid);
        const double used = after.cpuS - (before == threadsBefore.end() ? 0.0 : before->second.cpuS);
        auto& slot = r.byName[tid == self ? "(GUI) " + after.name : after.name];
        slot.first += used;
        slot.second += 1;
    }
    for (FFmpegWidget* w : widgets)
        w->close();
    bench::serveFor(1000);

    // The reference: 25 ffmpeg at once on the same streams, as many seconds
    // of video.
    std::vector<pid_t> pids;
    const double camsim1 = bench::processesCpuS(camsim);
    const auto r0 = bench::Clock::now();
    for (const std::string& url : urls)
        pids.push_back(bench::spawnQuiet({"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-rtsp_transport",
                                          "tcp", "-i", url, "-t", std::to_string(seconds), "-an", "-f", "null",
                                          "-"}));
    r.refCpuS = bench::waitChildren(pids, seconds + 60.0, &r.refOk);
    r.refWallS = bench::seconds(r0, bench::Clock::now());
    const double camsimRef = bench::processesCpuS(camsim) - camsim1;
    r.refPct = 100.0 * r.refCpuS / double(seconds);
    r.camsimRefPct = camsim.empty() ? -1 : 100.0 * camsimRef / r.refWallS;
    return r;
}

void printPhase(const char* title, const PhaseResult& r, int seconds)
{
    std::printf("\n%s\n", title);
    std::printf("  %-46s %10s %12s\n", "", "ours", "25x ffmpeg");
    std::printf("  %-46s %9.1f%% %11.1f%%\n", "CPU, % of one core (sub < 60 %, main <= 1.3x)", r.oursPct, r.refPct);
    std::printf("  %-46s %10.2f\n", "ratio ours / ffmpeg", r.refPct > 0 ? r.oursPct / r.refPct : -1.0);
    std::printf("  %-46s %10s %11.1f%%\n", "ffmpeg's CPU over its wall (start and probing in)", "",
                r.refWallS > 0 ? 100.0 * r.refCpuS / r.refWallS : -1.0);
    std::printf("  %-46s %9.1f%% %11.1f%%\n", "simulator's CPU over the phase", r.camsimOursPct, r.camsimRefPct);
    std::printf("  %-46s %10.1f %12.1f\n", "measured seconds (ffmpeg: wall incl. start)", r.oursWallS, r.refWallS);
    std::printf("  %-46s %10.2f %12.2f\n", "CPU seconds", r.oursPct * r.oursWallS / 100.0, r.refCpuS);
    std::printf("  %-46s %10d %12d\n", "windows with a picture / ffmpeg exit 0", r.shown, r.refOk);
    std::printf("  %-46s %10.0f\n", "open() to all 25 painted, ms", r.allShownMs);
    std::printf("  %-46s %10.0f\n", "open() to first paint, median of windows, ms", r.medianShownMs);
    std::printf("  %-46s %10.1f  (%.1f per window, %d s)\n", "pictures delivered per second",
                double(r.pictures) / r.oursWallS, double(r.pictures) / r.oursWallS / kWindows, seconds);
    std::printf("  %-46s %10.1f  (min window %.1f)\n", "pictures replaced in mailboxes per second",
                double(r.dropped) / r.oursWallS, r.minWindowRate);
    std::printf("  %-46s %s -> %s\n", "load average (1, 5, 15 min) start -> end", r.loadBefore.c_str(),
                r.loadAfter.c_str());
    std::printf("  %-46s %10d\n", "threads while playing", r.threads);
    std::printf("  %-46s %10ld\n", "RSS while playing, KiB", r.rssKiB);
    std::printf("  ours by thread name (%% of a core; threads):\n");
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, use] : r.byName)
        order.push_back({use.first, name});
    std::sort(order.rbegin(), order.rend());
    for (const auto& [used, name] : order)
        if (used >= 0.002 * r.oursWallS)
            std::printf("    %-28s %6.1f %%  (%d)\n", name.c_str(), 100.0 * used / r.oursWallS,
                        r.byName.at(name).second);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_live_view: skipped (%s); it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 32 --rtsp 32 -- xvfb-run -a env QT_QPA_PLATFORM=xcb "
                    "build/bench/bench_live_view [seconds [--main]]\n",
                    why.c_str());
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = 60;
    bool mainToo = false;
    bool subToo = true;
    bool gl = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--main") == 0)
            mainToo = true;
        else if (std::strcmp(argv[i], "--main-only") == 0)
            mainToo = true, subToo = false;
        else if (std::strcmp(argv[i], "--gl") == 0)
            gl = true;
        else if (std::atoi(argv[i]) > 0)
            seconds = std::max(5, std::atoi(argv[i]));
    }

    QApplication app(argc, argv);
    std::vector<int> cameras;
    for (int i = 0; int(cameras.size()) < kWindows; ++i)
        if (i % 5 != 4)
            cameras.push_back(i);

    const long rss0 = bench::statusField("VmRSS:");
    const int threads0 = bench::entries("/proc/self/task");
    QWidget top;
    top.resize(1900, 1040);
    auto* grid = new QGridLayout(&top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    std::vector<FFmpegWidget*> widgets;
    std::vector<std::unique_ptr<bench::Watch>> watches;
    for (int i = 0; i < kWindows; ++i) {
        auto* w = new FFmpegWidget(&top);
        w->setHardware(QStringLiteral("none"));
        w->setTransport(QStringLiteral("tcp"));
        w->setFillImage(true);
        w->setRenderMode(gl ? FFmpegWidget::RenderOpenGL : FFmpegWidget::RenderImage);
        grid->addWidget(w, i / 5, i % 5);
        widgets.push_back(w);
    }
    top.show();
    if (!QTest::qWaitForWindowExposed(&top, 5000))
        std::printf("the window was not exposed within 5 s\n");
    for (FFmpegWidget* w : widgets)
        watches.push_back(std::make_unique<bench::Watch>(w));

    std::printf("live view: 25 windows of %dx%d in a 5x5 grid, cameras", widgets[0]->width(), widgets[0]->height());
    for (int c : cameras)
        std::printf(" %d", c);
    std::printf("; RTSP over TCP; %d s per phase; %s; before opening: %d threads, RSS %ld KiB\n", seconds,
                gl ? "OpenGL renderers" : "pictures converted to the window's size", threads0, rss0);

    if (subToo) {
        const PhaseResult sub = runPhase(widgets, watches, cameras, 2, seconds);
        printPhase("25 sub-streams (640x360, 25 fps)", sub, seconds);
    }
    if (mainToo) {
        const PhaseResult main = runPhase(widgets, watches, cameras, 1, seconds);
        printPhase("25 main streams (1920x1080, 25 fps)", main, seconds);
    }
    std::printf("\nafter closing: %d threads, RSS %ld KiB\n", bench::entries("/proc/self/task"),
                bench::statusField("VmRSS:"));
    return 0;
}
