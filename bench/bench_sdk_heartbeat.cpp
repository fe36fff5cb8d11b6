// The cost of keeping many cameras logged in: CPU, threads and memory of the
// SDK's heartbeats (ZVKNET_OpenModule + ZVKNET_OpenHeartBeat, through
// zvknet.h only) for 256 and 512 cameras of the simulator, against a plain
// loop making the same keep-alives in the same run: one thread that sends
// each camera the keep-alive GET every 3 s on a connection of its own.
//
//   tools/lab/lab run --cameras 512 -- build/bench/bench_sdk_heartbeat [counts...]
//
// Only this process is measured (the simulator may well be the busier side).
// For every camera count: the logins (16 threads), then three windows in
// turn: the plain loop, the SDK's heartbeats, the plain loop again; then the
// time to stop every heartbeat. CPU is the process's user + system time
// (getrusage) over a window, as % of one core; the plain loop's own thread
// time is given too. Skipped outside the test network.
#include "lab_util.h"
#include "sdk/zvknet.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::seconds;
using bench::processCpuS;
using bench::cameraIp;
using bench::inLab;
using bench::statusField;
using bench::kKeepAlivePeriodMs;

using Clock = std::chrono::steady_clock;

constexpr int kWindowS = 15;      // one measuring window
constexpr int kLoginThreads = 16;

std::atomic<long> g_online{0}, g_offline{0};

int onEvent(unsigned int code, long)
{
    if (code == ZVK_EVENT_ONLINE)
        ++g_online;
    else if (code == ZVK_EVENT_OFFLINE)
        ++g_offline;
    return 0;
}

// ---------------------------------------------------------------------------

void runCount(int cameras)
{
    const long threads0 = statusField("Threads:");
    const long rss0 = statusField("VmRSS:");

    // Logins from 16 threads, as a program logging in many cameras would.
    std::vector<void*> handles(std::size_t(cameras), nullptr);
    std::atomic<int> next{0}, failed{0};
    const auto loginStart = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < kLoginThreads; ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < cameras;) {
                const int r = ZVKNET_OpenModule(NET_MODULE_PARAM, cameraIp(i).c_str(), 80, "admin",
                                                "admin123", nullptr, &handles[std::size_t(i)]);
                if (r != ZVK_OK && r != ZVK_DEV_WEAK_PASSWORD) {
                    ++failed;
                    std::fprintf(stderr, "login to camera %d: 0x%X\n", i, unsigned(r));
                }
            }
        });
    for (std::thread& t : workers)
        t.join();
    const double loginS = seconds(loginStart, Clock::now());
    const long threadsLoggedIn = statusField("Threads:");
    const long rssLoggedIn = statusField("VmRSS:");

    const bench::PlainWindow plainA = bench::plainKeepAliveWindow(cameras, kWindowS * 2 / 3);

    for (void* h : handles)
        if (h)
            ZVKNET_OpenHeartBeat(h);
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the first checks run at once
    g_online = 0;
    g_offline = 0;
    const double cpu0 = processCpuS();
    const auto windowStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kWindowS));
    const double sdkWall = seconds(windowStart, Clock::now());
    const double sdkCpu = processCpuS() - cpu0;
    const long threadsBeating = statusField("Threads:");
    const long rssBeating = statusField("VmRSS:");
    const long online = g_online.load(), offline = g_offline.load();

    const auto closeStart = Clock::now();
    for (void* h : handles)
        if (h)
            ZVKNET_CloseHeartBeat(h);
    const double stopS = seconds(closeStart, Clock::now());

    const bench::PlainWindow plainB = bench::plainKeepAliveWindow(cameras, kWindowS * 2 / 3);

    for (void* h : handles)
        if (h)
            ZVKNET_CloseModule(h);

    const double plainCpu = (plainA.processCpuS + plainB.processCpuS) / (plainA.wallS + plainB.wallS);
    const double plainOwn = (plainA.loopCpuS + plainB.loopCpuS) / (plainA.wallS + plainB.wallS);
    const double sdk = sdkCpu / sdkWall;
    std::printf("\n%d cameras: logins %.1f s (%d failed)\n", cameras, loginS, failed.load());
    std::printf("  SDK heartbeats   %6.2f %% of one core  (%.1f online events/s, %ld offline)\n",
                sdk * 100, double(online) / sdkWall, offline);
    std::printf("  plain loop       %6.2f %% of one core  (its thread %.2f %%; %ld exchanges, "
                "%ld failed, %.1f/s)\n",
                plainCpu * 100, plainOwn * 100, plainA.exchanges + plainB.exchanges,
                plainA.failures + plainB.failures,
                double(plainA.exchanges + plainB.exchanges) / (plainA.wallS + plainB.wallS));
    std::printf("  ratio SDK / plain %.2f\n", plainCpu > 0 ? sdk / plainCpu : -1.0);
    std::printf("  threads: %ld logged in, %ld with heartbeats (%.2f per camera)\n",
                threadsLoggedIn - threads0, threadsBeating - threads0,
                double(threadsBeating - threads0) / cameras);
    std::printf("  RSS: %.1f MiB logged in, %.1f MiB with heartbeats (%.1f KiB per camera)\n",
                (rssLoggedIn - rss0) / 1024.0, (rssBeating - rss0) / 1024.0,
                double(rssBeating - rss0) / cameras);
    std::printf("  stopping every heartbeat: %.2f s\n", stopS);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!inLab()) {
        std::printf("bench_sdk_heartbeat: skipped; it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 512 -- build/bench/bench_sdk_heartbeat\n");
        return 0;
    }
    const char* cams = std::getenv("VANTREL_LAB_CAMERAS");
    const int available = cams ? std::atoi(cams) : 0;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {256, 512};
    if (counts.size() > 1) {
        // Each count in a process of its own, so that the memory and threads
        // of one do not hide in the next one's figures.
        std::printf("heartbeat cost (window %d s; plain loop: one keep-alive per camera every %d "
                    "ms)\n",
                    kWindowS, kKeepAlivePeriodMs);
        std::fflush(stdout);
        for (int n : counts) {
            const std::string arg = std::to_string(n);
            const pid_t child = ::fork();
            if (child == 0) {
                ::execl("/proc/self/exe", argv[0], arg.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            if (child > 0)
                ::waitpid(child, &status, 0);
        }
        return 0;
    }
    const int n = counts.front();
    if (n <= 0 || n > available) {
        std::printf("\n%d cameras: skipped (the lab has %d)\n", n, available);
        return 0;
    }
    ZVKNET_SetEventCallback(onEvent);
    runCount(n);
    return 0;
}
