// What the benchmarks that run inside the test network (tools/lab) share:
// where they are, the cameras' addresses, this process's threads and memory,
// the simulator's CPU time and its control interface, and the plain
// keep-alive loop that the heartbeat figures are compared with.
#pragma once

#include "bench_util.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// True inside a test network with the simulator running.
inline bool inLab()
{
    const char* lab = std::getenv("VANTREL_LAB");
    const char* sim = std::getenv("VANTREL_LAB_CAMSIM");
    return lab && *lab && sim && *sim;
}

// Only in a lab namespace: every non-loopback IPv4 address in
// 198.18.0.0/15, the PC's lab address present.
inline bool insideLabNetwork(std::string& why)
{
    const char* lab = std::getenv("VANTREL_LAB");
    const char* pcIp = std::getenv("VANTREL_LAB_PC_IP");
    if (!lab || std::strcmp(lab, "1") != 0 || !pcIp) {
        why = "VANTREL_LAB is not set";
        return false;
    }
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        why = "cannot list the interfaces";
        return false;
    }
    bool havePc = false;
    bool foreign = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr addr = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr;
        const std::uint32_t host = ntohl(addr.s_addr);
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, &addr, text, sizeof text);
        if (std::strcmp(text, pcIp) == 0)
            havePc = true;
        if ((host >> 24) != 127 && (host & 0xFFFE0000u) != 0xC6120000u)
            foreign = true;
    }
    ::freeifaddrs(list);
    if (!havePc)
        why = std::string("this network namespace does not hold ") + pcIp;
    else if (foreign)
        why = "an interface here has an address outside the test network";
    return havePc && !foreign;
}

// Main-subnet camera i of the lab's address plan.
inline std::string cameraIp(int i)
{
    return "198.18." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
}

// A numeric field of /proc/self/status ("Threads:", "VmRSS:" in KiB), or -1.
inline long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(name);
    while (std::getline(status, line))
        if (line.compare(0, n, name) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

// System (kernel) CPU time of this process, in seconds.
inline double processSystemCpuS()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
}

// ---------------------------------------------------------------------------
// The simulator's CPU time

// The simulator's processes: those of the camera namespace whose command
// line names camsim.
inline std::vector<int> simulatorPids()
{
    std::vector<int> pids;
    const char* ns = std::getenv("VANTREL_LAB_CAMNS");
    if (!ns || !*ns)
        return pids;
    const std::string command = std::string("ip netns pids ") + ns + " 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return pids;
    int pid = 0;
    while (std::fscanf(p, "%d", &pid) == 1) {
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (text.find("camsim") != std::string::npos)
            pids.push_back(pid);
    }
    ::pclose(p);
    return pids;
}

// User + system CPU seconds of the processes (utime and stime of their stat).
inline double processesCpuS(const std::vector<int>& pids)
{
    const double tick = double(::sysconf(_SC_CLK_TCK));
    double total = 0;
    for (int pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 1));
        std::string f;
        std::vector<std::string> v;
        while (fields >> f)
            v.push_back(f);
        if (v.size() > 12)
            total += (std::atof(v[11].c_str()) + std::atof(v[12].c_str())) / tick;
    }
    return total;
}

// ---------------------------------------------------------------------------
// The simulator's control interface

// One request to the simulator's control interface ($VANTREL_LAB_CAMSIM,
// HTTP/1.0 with JSON, a connection of its own); its status (0: no answer)
// and, in body, what it answered. Bounded by 10 s.
inline int camsimControl(const std::string& method, const std::string& path, const std::string& json,
                         std::string& body)
{
    body.clear();
    const char* control = std::getenv("VANTREL_LAB_CAMSIM");
    if (!control || !*control)
        return 0;
    const std::string hostPort(control);
    const std::size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos)
        return 0;
    const std::string host = hostPort.substr(0, colon);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(std::atoi(hostPort.c_str() + colon + 1)));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    const std::string request = method + " " + path + " HTTP/1.0\r\nHost: " + host
                                + "\r\nContent-Type: application/json\r\nContent-Length: "
                                + std::to_string(json.size()) + "\r\n\r\n" + json;
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            return 0;
        }
        sent += std::size_t(n);
    }
    std::string all;
    char buffer[65536];
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, std::size_t(n));
    }
    ::close(fd);
    const std::size_t head = all.find("\r\n\r\n");
    const std::size_t space = all.find(' ');
    if (head == std::string::npos || space == std::string::npos || space > head)
        return 0;
    body = all.substr(head + 4);
    return std::atoi(all.c_str() + space + 1);
}

// ---------------------------------------------------------------------------
// The plain keep-alive loop

constexpr int kKeepAlivePeriodMs = 3000;  // the heartbeat's check period

// A TCP connection to the camera's port 80 with Nagle off, or -1.
inline int connectCamera(const std::string& ip)
{
    return connectTcp(ip.c_str(), 80);
}

// One keep-alive exchange on the open connection fd: the GET, the reply
// read to its Content-Length (or the close). The session id is the loop's
// own; the camera answers it with a code, an exchange of the same size as
// the heartbeat's. closed tells whether the camera closed the connection.
inline bool keepAliveExchange(int fd, const std::string& ip, std::string& scratch, bool& closed)
{
    closed = false;
    char head[512];
    const int n = std::snprintf(
        head, sizeof head,
        "GET /cgi/auth.cgi?set=keep_alive&data=%%3C%%3Fxml%%20version%%3D%%271.0%%27%%3F%%3E"
        "%%3Croot%%3E%%3Cauthid%%3Ebenchsession0001%%3C%%2Fauthid%%3E%%3C%%2Froot%%3E HTTP/1.1\r\n"
        "Host: %s:80\r\nAccept: */*\r\ncache-control: no-cache\r\n"
        "content-type: multipart/form-data\r\n\r\n",
        ip.c_str());
    bool ok = ::send(fd, head, std::size_t(n), MSG_NOSIGNAL) == n;
    scratch.clear();
    char buffer[4096];
    std::size_t want = 0;
    while (ok) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) {
            ok = false;
            break;
        }
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0) {
            closed = true;
            break;  // the reply is what came
        }
        scratch.append(buffer, std::size_t(r));
        if (!want) {
            const std::size_t end = scratch.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const std::size_t cl = scratch.find("Content-Length: ");
            if (cl == std::string::npos || cl > end)
                continue;  // read to the close
            want = end + 4 + std::strtoul(scratch.c_str() + cl + 16, nullptr, 10);
        }
        if (scratch.size() >= want)
            break;
    }
    return ok && !scratch.empty();
}

// One keep-alive on a connection of its own: connect, the exchange, close
// (what the SDK's heartbeat does).
inline bool plainKeepAlive(const std::string& ip, std::string& scratch)
{
    const int fd = connectCamera(ip);
    if (fd < 0)
        return false;
    bool closed = false;
    const bool ok = keepAliveExchange(fd, ip, scratch, closed);
    ::close(fd);
    return ok;
}

struct PlainWindow
{
    double wallS = 0;
    double processCpuS = 0;
    double systemCpuS = 0;  // the kernel's part of processCpuS
    double loopCpuS = 0;    // the plain loop's own thread
    long exchanges = 0;
    long failures = 0;
};

// One thread sends every camera a keep-alive once per period, spread evenly
// over it, for windowS seconds: each on a connection of its own, or (kept)
// on one connection per camera that stays open between the keep-alives.
inline PlainWindow plainKeepAliveWindow(int cameras, int windowS, bool kept = false)
{
    PlainWindow w;
    std::vector<int> fds(std::size_t(cameras), -1);
    auto keepAlive = [&](int i, std::string& scratch) {
        if (!kept)
            return plainKeepAlive(cameraIp(i), scratch);
        int& fd = fds[std::size_t(i)];
        if (fd < 0 && (fd = connectCamera(cameraIp(i))) < 0)
            return false;
        bool closed = false;
        const bool ok = keepAliveExchange(fd, cameraIp(i), scratch, closed);
        if (!ok || closed) {
            ::close(fd);
            fd = -1;
        }
        return ok;
    };
    if (kept) {
        // Connected before the window, as a heartbeat that keeps them would be.
        for (int i = 0; i < cameras; ++i)
            fds[std::size_t(i)] = connectCamera(cameraIp(i));
    }
    std::thread loop([&] {
        std::string scratch;
        const auto start = Clock::now();
        const double cpu0 = processCpuS();
        const double sys0 = processSystemCpuS();
        const double own0 = threadCpuS();
        const auto end = start + std::chrono::seconds(windowS);
        const auto step = std::chrono::microseconds(long(kKeepAlivePeriodMs) * 1000 / cameras);
        auto due = start;
        for (long k = 0;; ++k) {
            if (due >= end)
                break;
            std::this_thread::sleep_until(due);
            if (keepAlive(int(k % cameras), scratch))
                ++w.exchanges;
            else
                ++w.failures;
            due += step;
        }
        std::this_thread::sleep_until(end);
        w.wallS = seconds(start, Clock::now());
        w.processCpuS = processCpuS() - cpu0;
        w.systemCpuS = processSystemCpuS() - sys0;
        w.loopCpuS = threadCpuS() - own0;
    });
    loop.join();
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    return w;
}

}  // namespace bench
