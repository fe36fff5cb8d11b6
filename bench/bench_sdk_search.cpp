// LAN discovery through the SDK's C interface against the camera simulator:
// how long from the start of a search until every simulated camera has been
// reported, in request cycles (the SDK asks every 2000 ms) and milliseconds;
// how many cameras were missed in the first cycle (lost replies); and how
// much CPU the SDK's receive threads used.
//
// Reference, measured in the same run: a plain UDP socket bound to the reply
// port next to the SDK's, joined to the same group, that notes when each
// camera's reply (by source address) first arrives. The ratio SDK / plain
// socket shows what the SDK adds; cameras the plain socket missed as well
// were lost on the link or by the simulator, not by the SDK.
//
// Runs only inside the test network, because discovery multicasts and
// broadcasts on every interface:
//     tools/lab/lab run --cameras 256 -- build/bench/bench_sdk_search [rounds]
// The number of cameras comes from VANTREL_LAB_CAMERAS (+ _OTHER_CAMERAS).
#include "bench_util.h"
#include "lab_util.h"
#include "sdk/zvknet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;

constexpr double kCycleMs = 2000.0;         // the SDK's request period
constexpr int kMaxCycles = 5;               // a round gives up after this many cycles
constexpr unsigned short kReplyPort = 60002;
constexpr const char* kGroup = "239.255.255.239";

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int cycleOf(double ms)
{
    return int(ms / kCycleMs) + 1;
}

// ---------------------------------------------------------------------------
// What the SDK reports (from its receive threads).

struct SdkSide
{
    std::mutex lock;
    Clock::time_point start;
    std::map<std::string, double> firstMs;  // MAC text -> first report
    std::vector<double> eventMs;            // every report
    std::set<pid_t> threads;                // kernel ids of the reporting threads

    void reset(Clock::time_point t0)
    {
        std::lock_guard<std::mutex> guard(lock);
        start = t0;
        firstMs.clear();
        eventMs.clear();
        threads.clear();
    }
    std::size_t seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return firstMs.size();
    }
};

SdkSide g_sdk;
std::atomic<bool> g_collect{false};

int onEvent(unsigned int code, long record)
{
    if (code != ZVK_EVENT_SEARCH || !g_collect.load())
        return 0;
    const auto* info = reinterpret_cast<const _ZVK_EVENT_DEVICE_INFO_EX*>(record);
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", info->MacAddress[0],
                  info->MacAddress[1], info->MacAddress[2], info->MacAddress[3],
                  info->MacAddress[4], info->MacAddress[5]);
    const pid_t tid = pid_t(::syscall(SYS_gettid));
    std::lock_guard<std::mutex> guard(g_sdk.lock);
    const double ms = msSince(g_sdk.start);
    g_sdk.eventMs.push_back(ms);
    g_sdk.firstMs.emplace(mac, ms);
    g_sdk.threads.insert(tid);
    return 0;
}

// CPU time of one thread of this process, in ms (from the scheduler's
// per-task run time; -1 when the thread is gone).
double threadCpuMs(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    unsigned long long ns = 0;
    if (!(in >> ns))
        return -1;
    return double(ns) / 1e6;
}

double processCpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
           + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// ---------------------------------------------------------------------------
// The reference: a plain socket on the reply port.

class PlainListener
{
public:
    bool open(const char* localIp)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd < 0)
            return false;
        const int one = 1;
        const int buffer = 8 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(kReplyPort);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
            return false;
        ip_mreq join{};
        ::inet_pton(AF_INET, kGroup, &join.imr_multiaddr);
        ::inet_pton(AF_INET, localIp, &join.imr_interface);
        return ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) == 0;
    }
    ~PlainListener()
    {
        stop();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void start(Clock::time_point t0)
    {
        drain();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_start = t0;
            m_first.clear();
            m_count = 0;
        }
        m_running = true;
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::size_t seen()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_first.size();
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }
    std::vector<double> firstTimes()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<double> out;
        for (const auto& kv : m_first)
            out.push_back(kv.second);
        std::sort(out.begin(), out.end());
        return out;
    }
    double cpuMs() const { return m_cpuMs; }

private:
    void drain()
    {
        char buffer[4096];
        while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
    void run()
    {
        char buffer[4096];
        while (m_running) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0,
                                         reinterpret_cast<sockaddr*>(&from), &len);
            // a discovery reply: outer magic 0xFE, inner command 23
            if (n < 108 || std::uint8_t(buffer[0]) != 0xFE || buffer[35] != 23)
                continue;
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_count;
            m_first.emplace(from.sin_addr.s_addr, msSince(m_start));
        }
        timespec cpu{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        m_cpuMs = cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
    }

    int m_fd = -1;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    std::mutex m_lock;
    Clock::time_point m_start;
    std::map<std::uint32_t, double> m_first;
    std::size_t m_count = 0;
    double m_cpuMs = 0;
};

// ---------------------------------------------------------------------------

struct Round
{
    bool complete = false;
    double sdkAllMs = -1;      // until every camera was reported by the SDK
    double plainAllMs = -1;    // until the plain socket had a reply from each
    std::size_t sdkSeen = 0, plainSeen = 0;
    std::size_t sdkFirstCycle = 0, plainFirstCycle = 0;
    std::size_t events = 0;
    std::size_t plainEvents = 0;  // replies the reference took
    std::size_t threads = 0;
    double recvCpuMs = 0;      // the SDK's receive threads
    double plainCpuMs = 0;     // the reference thread
    double processCpuMs = 0;   // the whole process during the round
};

Round runRound(std::size_t expect, PlainListener& plain)
{
    Round r;
    const auto t0 = Clock::now();
    g_sdk.reset(t0);
    plain.start(t0);
    const double cpu0 = processCpuMs();
    g_collect = true;
    const unsigned long duration = (unsigned long)(kMaxCycles * kCycleMs);
    if (ZVKNET_SearchAllDevice(duration, nullptr, "0.0.0.0") != ZVK_OK) {
        std::fprintf(stderr, "ZVKNET_SearchAllDevice failed\n");
        plain.stop();
        return r;
    }
    // until both sides saw every camera, or the search time is over
    while (msSince(t0) < duration + 200) {
        if (g_sdk.seen() >= expect && plain.seen() >= expect)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // the receive threads' CPU time, read while they still run
    std::set<pid_t> threads;
    {
        std::lock_guard<std::mutex> guard(g_sdk.lock);
        threads = g_sdk.threads;
    }
    for (pid_t tid : threads) {
        const double ms = threadCpuMs(tid);
        if (ms > 0)
            r.recvCpuMs += ms;
    }
    r.threads = threads.size();
    r.processCpuMs = processCpuMs() - cpu0;
    g_collect = false;
    ZVKNET_StopSearchAllDevice();
    plain.stop();
    r.plainCpuMs = plain.cpuMs();
    r.plainEvents = plain.count();

    std::vector<double> sdkTimes;
    {
        std::lock_guard<std::mutex> guard(g_sdk.lock);
        for (const auto& kv : g_sdk.firstMs)
            sdkTimes.push_back(kv.second);
        r.events = g_sdk.eventMs.size();
    }
    std::sort(sdkTimes.begin(), sdkTimes.end());
    const std::vector<double> plainTimes = plain.firstTimes();
    r.sdkSeen = sdkTimes.size();
    r.plainSeen = plainTimes.size();
    for (double t : sdkTimes)
        r.sdkFirstCycle += cycleOf(t) == 1;
    for (double t : plainTimes)
        r.plainFirstCycle += cycleOf(t) == 1;
    r.complete = r.sdkSeen >= expect;
    if (r.sdkSeen >= expect)
        r.sdkAllMs = sdkTimes[expect - 1];
    if (r.plainSeen >= expect)
        r.plainAllMs = plainTimes[expect - 1];
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_sdk_search: skipped (%s); it runs only inside the test network:\n"
                    "  tools/lab/lab run --cameras 256 -- build/bench/bench_sdk_search\n",
                    why.c_str());
        return 0;
    }
    const char* cams = std::getenv("VANTREL_LAB_CAMERAS");
    const char* other = std::getenv("VANTREL_LAB_OTHER_CAMERAS");
    const std::size_t expect =
        std::size_t(std::max(0, (cams ? std::atoi(cams) : 0) + (other ? std::atoi(other) : 0)));
    if (expect == 0) {
        std::printf("bench_sdk_search: skipped (no cameras in this test network)\n");
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    ZVKNET_SetEventCallback(onEvent);
    PlainListener plain;
    if (!plain.open(std::getenv("VANTREL_LAB_PC_IP"))) {
        std::fprintf(stderr, "bench_sdk_search: cannot open the reference socket\n");
        return 1;
    }

    std::printf("SDK discovery of %zu cameras, %d rounds (request cycle %.0f ms)\n", expect,
                rounds, kCycleMs);
    std::printf("%-5s %9s %7s %9s %9s %8s %11s %8s %7s %10s %10s %9s %9s %9s %9s\n", "round",
                "sdk_ms", "cycles", "plain_ms", "ratio", "lost_c1", "plain_lost", "reports",
                "threads", "recv_cpu", "plain_cpu", "proc_cpu", "us/report", "plain_us", "cpu_ratio");
    std::vector<double> sdkMs, plainMs, ratio, cycles, lost, cpu, cpuPerReport, plainPerReport,
        cpuRatio;
    for (int i = 0; i < rounds; ++i) {
        const Round r = runRound(expect, plain);
        const double q = (r.sdkAllMs > 0 && r.plainAllMs > 0) ? r.sdkAllMs / r.plainAllMs : -1;
        const int c = r.complete ? cycleOf(r.sdkAllMs) : -1;
        // CPU per report of the SDK's receive threads and of the plain socket.
        const double perReport = r.events ? r.recvCpuMs * 1e3 / double(r.events) : -1;
        const double plainPer = r.plainEvents ? r.plainCpuMs * 1e3 / double(r.plainEvents) : -1;
        const double cpuQ = (perReport > 0 && plainPer > 0) ? perReport / plainPer : -1;
        std::printf("%-5d %9.0f %7d %9.0f %9.2f %8zu %11zu %8zu %7zu %8.1fms %8.1fms "
                    "%7.0fms %9.1f %9.1f %9.2f%s\n",
                    i + 1, r.sdkAllMs, c, r.plainAllMs, q, expect - r.sdkFirstCycle,
                    expect - std::min(expect, r.plainFirstCycle), r.events, r.threads,
                    r.recvCpuMs, r.plainCpuMs, r.processCpuMs, perReport, plainPer, cpuQ,
                    r.complete ? "" : "  (not every camera reported)");
        if (plainPer > 0)
            plainPerReport.push_back(plainPer);
        if (cpuQ > 0)
            cpuRatio.push_back(cpuQ);
        if (r.complete) {
            sdkMs.push_back(r.sdkAllMs);
            cycles.push_back(c);
        }
        if (r.plainAllMs > 0)
            plainMs.push_back(r.plainAllMs);
        if (q > 0)
            ratio.push_back(q);
        lost.push_back(double(expect - r.sdkFirstCycle));
        cpu.push_back(r.recvCpuMs);
        if (r.events)
            cpuPerReport.push_back(r.recvCpuMs * 1e3 / double(r.events));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::printf("median: all %zu reported after %.0f ms (cycle %.0f); plain socket %.0f ms; "
                "SDK/plain %.2f; lost in the first cycle %.0f; receive threads %.1f ms CPU "
                "(%.1f us per report; plain socket %.1f us per reply; CPU ratio SDK/plain "
                "%.2f)\n",
                expect, median(sdkMs), median(cycles), median(plainMs), median(ratio),
                median(lost), median(cpu), median(cpuPerReport), median(plainPerReport),
                median(cpuRatio));
    std::fflush(stdout);
    return 0;
}
