// The SDK against the camera simulator in the test network (skipped
// elsewhere):
//  - firmware upload: the SDK's upload of a package over the lab's link,
//    against a plain TCP transfer of the same bytes (binary login, packet 704
//    sent with blocking sends, the camera's records, the acknowledgement) into
//    the same kind of sink, a camera's update port, in the same run;
//  - session cost: 256 cameras logged in with their heartbeats running:
//    login time, threads, resident memory and CPU seconds per second.
//
//   tools/lab/lab run --cameras 256 -- build/bench/bench_sdk_upload
#include "sdk/netbase.h"
#include "sdk/packethead.h"
#include "sdk/zvknet.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

bool inLab()
{
    const char* lab = std::getenv("VANTREL_LAB");
    const char* sim = std::getenv("VANTREL_LAB_CAMSIM");
    return lab && *lab && sim && *sim;
}

// ---------------------------------------------------------------------------
// Plain sockets: the simulator's control interface and the reference transfer.

int connectTo(const std::string& ip, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    ::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool readExact(int fd, void* out, std::size_t size, int ms)
{
    char* p = static_cast<char*>(out);
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (size) {
        pollfd pfd{fd, POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
        if (left <= 0 || ::poll(&pfd, 1, left) <= 0)
            return false;
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

std::string control(const std::string& method, const std::string& path, const std::string& body = "")
{
    const std::string hostPort = std::getenv("VANTREL_LAB_CAMSIM");
    const std::size_t colon = hostPort.rfind(':');
    const int fd = connectTo(hostPort.substr(0, colon), std::atoi(hostPort.c_str() + colon + 1));
    if (fd < 0)
        return std::string();
    const std::string request = method + " " + path + " HTTP/1.0\r\nContent-Type: application/json\r\nContent-Length: "
                                + std::to_string(body.size()) + "\r\n\r\n" + body;
    sendAll(fd, request.data(), request.size());
    std::string reply;
    char buffer[65536];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 10000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, std::size_t(n));
    }
    ::close(fd);
    const std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

// Main-subnet camera i of the lab's address plan.
std::string cameraIp(int i)
{
    return "198.18." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
}

constexpr int kUpdatePort = 60003;

std::string wireHead(std::uint16_t command, std::uint32_t length, std::int32_t result)
{
    unsigned char out[24];
    NETSDK::EncodePacketHead(NETSDK::MakePacketHead(command, length, result), out);
    return std::string(reinterpret_cast<char*>(out), 24);
}

struct PlainTimes
{
    double send = 0;   // login done -> last package byte handed to the socket
    double total = 0;  // connect -> acknowledgement sent
    bool ok = false;
};

// The same upload with blocking sends and no pacing: login, 704 and the
// package read from the same file in 1 MiB pieces, the camera's records up
// to 403, the acknowledgement.
PlainTimes plainUpload(const std::string& ip, const std::string& path, const char* user, const char* password)
{
    PlainTimes t;
    const auto start = Clock::now();
    const int fd = connectTo(ip, kUpdatePort);
    if (fd < 0)
        return t;
    unsigned char body[80];
    NETSDK::BuildLoginBody(user, password, body);
    std::string login = wireHead(101, 80, NETSDK::kRequestResult) + std::string(reinterpret_cast<char*>(body), 80);
    char reply[316];
    if (!sendAll(fd, login.data(), login.size()) || !readExact(fd, reply, 24, 5000)) {
        ::close(fd);
        return t;
    }
    _PACKET_HEAD_S head;
    if (!NETSDK::ParsePacketHead(reply, 24, &head) || head.result != 0
        || !readExact(fd, reply + 24, head.length, 5000)) {
        ::close(fd);
        return t;
    }
    std::ifstream file(path, std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::size_t size = std::size_t(file.tellg());
    file.seekg(0);
    const auto sendStart = Clock::now();
    std::string first = wireHead(704, std::uint32_t(size), NETSDK::kRequestResult);
    sendAll(fd, first.data(), first.size());
    std::vector<char> piece(1 << 20);
    std::size_t left = size;
    while (left) {
        const std::size_t n = std::min(left, piece.size());
        file.read(piece.data(), std::streamsize(n));
        if (!sendAll(fd, piece.data(), n)) {
            ::close(fd);
            return t;
        }
        left -= n;
    }
    t.send = seconds(sendStart, Clock::now());
    for (;;) {
        char rec[28];
        if (!readExact(fd, rec, 28, 30000) || !NETSDK::ParsePacketHead(rec, 28, &head) || head.result != 0) {
            ::close(fd);
            return t;
        }
        if (head.command == 403)
            break;
    }
    const std::string ack = wireHead(403, 0, 0);
    sendAll(fd, ack.data(), ack.size());
    ::close(fd);
    t.total = seconds(start, Clock::now());
    t.ok = true;
    return t;
}

// ---------------------------------------------------------------------------
// Events

std::mutex g_lock;
Clock::time_point g_sent;          // stage 1, percent 100
std::atomic<long> g_online{0};
std::atomic<long> g_offline{0};

int onEvent(unsigned int code, long record)
{
    if (code == ZVK_EVENT_UPDATE) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_UPDATE_INFO*>(record);
        if (info->stage == 1 && info->percent == 100) {
            std::lock_guard<std::mutex> guard(g_lock);
            g_sent = Clock::now();
        }
    } else if (code == ZVK_EVENT_ONLINE) {
        ++g_online;
    } else if (code == ZVK_EVENT_OFFLINE) {
        ++g_offline;
    }
    return 0;
}

std::string makePackage(std::size_t size)
{
    char name[] = "/tmp/vantrel-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    std::vector<char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 131 + (i >> 9)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;
    (void)!::write(fd, data.data(), data.size());
    ::close(fd);
    return name;
}

// Cameras used by the upload runs: each restarts after taking a package.
constexpr int kFirstUploadCamera = 200;
constexpr int kUploadCameras = 40;

void waitUntilListening(const std::string& ip)
{
    for (int i = 0; i < 100; ++i) {
        const int fd = connectTo(ip, kUpdatePort);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void BM_FirmwareUploadVsPlainTcp(benchmark::State& state)
{
    if (!inLab()) {
        state.SkipWithError("runs only inside the test network (tools/lab)");
        return;
    }
    ZVKNET_SetEventCallback(onEvent);
    const std::size_t size = std::size_t(state.range(0)) << 20;
    const std::string path = makePackage(size);
    char user[32], password[16];
    ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password);
    for (int i = 0; i < kUploadCameras; ++i)
        control("POST", "/cameras/" + std::to_string(kFirstUploadCamera + i) + "/faults",
                "{\"upload_step_ms\": 0, \"reboot_silence_ms\": 0}");

    double sdkSend = 0, sdkTotal = 0, plainSend = 0, plainTotal = 0;
    int runs = 0, failures = 0, next = 0;
    for (auto _ : state) {
        // The SDK's upload.
        const std::string ipA = cameraIp(kFirstUploadCamera + next++ % kUploadCameras);
        waitUntilListening(ipA);
        const auto start = Clock::now();
        void* handle = nullptr;
        int r = ZVKNET_OpenModule(NET_MODULE_UPLOAD, ipA.c_str(), kUpdatePort, user, password, nullptr, &handle);
        Clock::time_point loggedIn = Clock::now();
        if (r == ZVK_OK)
            r = ZVKNET_Upload(handle, path.c_str(), nullptr);
        const auto end = Clock::now();
        if (handle)
            ZVKNET_CloseModule(handle);
        Clock::time_point sent;
        {
            std::lock_guard<std::mutex> guard(g_lock);
            sent = g_sent;
        }
        // The reference on another camera.
        const std::string ipB = cameraIp(kFirstUploadCamera + next++ % kUploadCameras);
        waitUntilListening(ipB);
        const PlainTimes plain = plainUpload(ipB, path, user, password);
        if (r != ZVK_OK || !plain.ok) {
            ++failures;
            continue;
        }
        ++runs;
        sdkSend += seconds(loggedIn, sent);
        sdkTotal += seconds(start, end);
        plainSend += plain.send;
        plainTotal += plain.total;
        state.SetIterationTime(seconds(start, end));
    }
    ::unlink(path.c_str());
    // Every camera that took a package restarts: wait for all of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < kUploadCameras; ++i)
        waitUntilListening(cameraIp(kFirstUploadCamera + i));
    if (runs == 0) {
        state.SkipWithError("no upload succeeded");
        return;
    }
    const double mib = double(size) / (1 << 20);
    state.counters["sdk_send_MiBps"] = mib * runs / sdkSend;
    state.counters["plain_send_MiBps"] = mib * runs / plainSend;
    state.counters["send_ratio_sdk_over_plain"] = sdkSend / plainSend;
    // The upload pauses 20 ms after every 1 MiB piece (pacing for the camera).
    const double pieces = double((size + (1 << 20) - 1) >> 20);
    state.counters["sdk_send_MiBps_without_pauses"] = mib * runs / (sdkSend - runs * pieces * 0.020);
    state.counters["sdk_total_s"] = sdkTotal / runs;
    state.counters["plain_total_s"] = plainTotal / runs;
    state.counters["total_ratio_sdk_over_plain"] = sdkTotal / plainTotal;
    state.counters["failures"] = failures;
    state.SetBytesProcessed(std::int64_t(size) * runs);
}
BENCHMARK(BM_FirmwareUploadVsPlainTcp)->Arg(4)->Arg(32)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Session cost

long statusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(name);
    while (std::getline(status, line))
        if (line.compare(0, n, name) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

double cpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_LoginAndHeartBeat256(benchmark::State& state)
{
    if (!inLab()) {
        state.SkipWithError("runs only inside the test network (tools/lab)");
        return;
    }
    ZVKNET_SetEventCallback(onEvent);
    const int cameras = int(state.range(0));
    const int windowS = 15;
    for (auto _ : state) {
        const long threads0 = statusField("Threads:");
        const long rss0 = statusField("VmRSS:");
        std::vector<void*> handles(std::size_t(cameras), nullptr);
        // Logins from 16 threads, as a program logging in many cameras would.
        std::atomic<int> nextCamera{0}, failed{0};
        const auto loginStart = Clock::now();
        std::vector<std::thread> workers;
        for (int w = 0; w < 16; ++w)
            workers.emplace_back([&] {
                for (int i; (i = nextCamera++) < cameras;) {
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

        for (void* h : handles)
            if (h)
                ZVKNET_OpenHeartBeat(h);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // settle: first checks run at once
        g_online = 0;
        g_offline = 0;
        const double cpu0 = cpuSeconds();
        const auto windowStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(windowS));
        const double window = seconds(windowStart, Clock::now());
        const double cpu = cpuSeconds() - cpu0;
        const long threads = statusField("Threads:");
        const long rss = statusField("VmRSS:");
        const long online = g_online.load(), offline = g_offline.load();

        const auto closeStart = Clock::now();
        for (void* h : handles)
            if (h)
                ZVKNET_CloseHeartBeat(h);
        const double closeS = seconds(closeStart, Clock::now());
        for (void* h : handles)
            if (h)
                ZVKNET_CloseModule(h);

        state.SetIterationTime(loginS);
        state.counters["cameras"] = cameras;
        state.counters["login_failures"] = failed.load();
        state.counters["login_all_s"] = loginS;
        state.counters["threads_added"] = double(threads - threads0);
        state.counters["rss_MiB"] = rss / 1024.0;
        state.counters["rss_added_MiB"] = (rss - rss0) / 1024.0;
        state.counters["cpu_s_per_s"] = cpu / window;
        state.counters["online_events_per_s"] = online / window;
        state.counters["offline_events"] = double(offline);
        state.counters["stop_heartbeats_s"] = closeS;
    }
}
BENCHMARK(BM_LoginAndHeartBeat256)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
