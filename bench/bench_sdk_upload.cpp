// Firmware upload against the protocol's floor, on loopback.
//
// The camera side is a small sink of this program (a child process, so its
// CPU is not ours): it accepts one connection at a time, answers the binary
// login, swallows packet 704 whatever its size, and answers 403 as soon as
// the last byte is in; then it reads the client's acknowledgement.
//
// The floor is what the protocol itself costs: the package's bytes at the
// link's rate plus the pauses the upload mandates (20 ms after every 1 MiB
// piece; 10 ms after the device phase's receive that brings the camera's
// answer, here at once; 200 ms before the final acknowledgement). The link's rate is
// measured in the same run by a plain client that makes the same exchange
// into the same sink with blocking sends from memory and no pauses.
//
//   build/bench/bench_sdk_upload [MiB...]      (default: 4 32)
//
// Per size, after a warm-up, five rounds of plain and SDK uploads in turn;
// it prints the medians: the plain transfer (the link), the floor, the SDK's
// send phase (login done to the last piece handed over, from event 6 stage 1
// percent 100) and whole upload (ZVKNET_Upload), and the ratios of the SDK's
// figures to the floor (1.00: the SDK adds nothing to what the protocol
// asks). The SDK is used only through zvknet.h. Nothing leaves 127.0.0.1.
#include "bench_util.h"
#include "sdk/zvknet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using bench::seconds;
using bench::median;
using bench::connectLoopback;

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPiece = 1 << 20;       // the upload's piece
constexpr double kPiecePauseS = 0.020;        // after every piece
constexpr double kAckPauseS = 0.200;          // before the final acknowledgement
constexpr double kReceivePauseS = 0.010;      // between the device phase's receives

constexpr std::uint32_t kMagic = 0x8877;
constexpr std::uint16_t kCmdLogin = 101;
constexpr std::uint16_t kCmdKeepAlive = 400;
constexpr std::uint16_t kCmdProgress = 402;
constexpr std::uint16_t kCmdDone = 403;
constexpr std::uint16_t kCmdData = 704;
constexpr std::uint32_t kRequestResult = 0x80008F6Au;

// ---------------------------------------------------------------------------
// The 24-byte head, little-endian.

struct Head
{
    std::uint32_t length = 0;
    std::uint16_t command = 0;
    std::uint32_t result = 0;
};

void putLE(unsigned char* p, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t getLE(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void encode(const Head& h, unsigned char out[24])
{
    std::memset(out, 0, 24);
    putLE(out, kMagic, 4);
    putLE(out + 4, h.length, 4);
    putLE(out + 8, h.command, 2);
    putLE(out + 12, h.result, 4);
}

Head decode(const unsigned char in[24])
{
    Head h;
    h.length = std::uint32_t(getLE(in + 4, 4));
    h.command = std::uint16_t(getLE(in + 8, 2));
    h.result = std::uint32_t(getLE(in + 12, 4));
    return h;
}

bool sendAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool readExact(int fd, void* out, std::size_t size, int ms)
{
    char* p = static_cast<char*>(out);
    while (size) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, ms) <= 0)
            return false;
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The sink (child process)

void serveOne(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<char> drain(4 << 20);
    unsigned char raw[24];
    while (readExact(fd, raw, 24, 30000)) {
        const Head h = decode(raw);
        if (h.command == kCmdLogin) {
            if (!readExact(fd, drain.data(), h.length, 5000))
                return;
            unsigned char reply[24];
            encode(Head{0, kCmdLogin, 0}, reply);
            sendAll(fd, reply, 24);
        } else if (h.command == kCmdKeepAlive) {
            // no reply
        } else if (h.command == kCmdData) {
            std::size_t left = h.length;
            while (left) {
                const ssize_t n = ::recv(fd, drain.data(), std::min(left, drain.size()), 0);
                if (n <= 0)
                    return;
                left -= std::size_t(n);
            }
            // Written at once: progress 100, then done.
            unsigned char records[56];
            encode(Head{4, kCmdProgress, 0}, records);
            putLE(records + 24, 100, 4);
            encode(Head{4, kCmdDone, 0}, records + 28);
            putLE(records + 52, 0, 4);
            sendAll(fd, records, sizeof records);
        } else if (h.command == kCmdDone) {
            return;  // the client's acknowledgement
        } else if (h.length) {
            if (!readExact(fd, drain.data(), std::min<std::size_t>(h.length, drain.size()), 5000))
                return;
        }
    }
}

// Starts the sink on a free loopback port; returns its port (0 on failure).
int startSink(pid_t& pid)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listener, 8) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listener);
        return 0;
    }
    pid = ::fork();
    if (pid == 0) {
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            serveOne(fd);
            ::close(fd);
        }
    }
    ::close(listener);
    return pid > 0 ? ntohs(addr.sin_port) : 0;
}

// ---------------------------------------------------------------------------
// The two clients

struct Times
{
    bool ok = false;
    double send = 0;   // login done -> last package byte handed over
    double total = 0;  // the upload (after the login) until the acknowledgement went out
};

// The same exchange with blocking sends from memory and no pauses.
Times plainUpload(int port, const std::vector<char>& package)
{
    Times t;
    const int fd = connectLoopback(port);
    if (fd < 0)
        return t;
    unsigned char head[24], body[80] = {};
    std::strcpy(reinterpret_cast<char*>(body), "bench");
    std::strcpy(reinterpret_cast<char*>(body + 32), "bench");
    putLE(body + 48, 0x00027468, 4);
    encode(Head{80, kCmdLogin, kRequestResult}, head);
    unsigned char reply[24];
    if (!sendAll(fd, head, 24) || !sendAll(fd, body, 80) || !readExact(fd, reply, 24, 5000)) {
        ::close(fd);
        return t;
    }
    const auto start = Clock::now();
    encode(Head{std::uint32_t(package.size()), kCmdData, kRequestResult}, head);
    bool ok = sendAll(fd, head, 24);
    for (std::size_t at = 0; ok && at < package.size(); at += kPiece)
        ok = sendAll(fd, package.data() + at, std::min(kPiece, package.size() - at));
    t.send = seconds(start, Clock::now());
    unsigned char record[28];
    while (ok) {
        ok = readExact(fd, record, 28, 30000);
        if (ok && decode(record).command == kCmdDone)
            break;
    }
    if (ok) {
        encode(Head{0, kCmdDone, 0}, head);
        ok = sendAll(fd, head, 24);
    }
    t.total = seconds(start, Clock::now());
    ::close(fd);
    t.ok = ok;
    return t;
}

std::mutex g_lock;
Clock::time_point g_sent;  // event 6, stage 1, percent 100

int onEvent(unsigned int code, long record)
{
    if (code == ZVK_EVENT_UPDATE) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_UPDATE_INFO*>(record);
        if (info->stage == 1 && info->percent == 100) {
            std::lock_guard<std::mutex> guard(g_lock);
            g_sent = Clock::now();
        }
    }
    return 0;
}

Times sdkUpload(int port, const std::string& path)
{
    Times t;
    void* handle = nullptr;
    if (ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", std::uint16_t(port), "bench", "bench",
                          nullptr, &handle)
        != ZVK_OK)
        return t;
    const auto start = Clock::now();
    const int r = ZVKNET_Upload(handle, path.c_str(), nullptr);
    const auto end = Clock::now();
    ZVKNET_CloseModule(handle);
    std::lock_guard<std::mutex> guard(g_lock);
    t.send = seconds(start, g_sent);
    t.total = seconds(start, end);
    t.ok = r == ZVK_OK;
    return t;
}

std::vector<char> makePackage(std::size_t size)
{
    std::vector<char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 131 + (i >> 9)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;  // no prepare step
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {4, 32};
    pid_t sink = -1;
    const int port = startSink(sink);
    if (!port) {
        std::fprintf(stderr, "bench_sdk_upload: the sink did not start\n");
        return 1;
    }
    ZVKNET_SetEventCallback(onEvent);
    std::printf("firmware upload into a loopback sink (port %d); floor = bytes at the link's rate "
                "+ %.0f ms per MiB piece + %.0f ms in the device phase + %.0f ms before the "
                "acknowledgement\n",
                port, kPiecePauseS * 1e3, kReceivePauseS * 1e3, kAckPauseS * 1e3);
    std::printf("%6s %10s %10s %10s %10s %10s %10s %10s %6s\n", "MiB", "link_ms", "link_MiBps",
                "floor_ms", "sdk_send", "sdk_total", "send/floor", "total/floor", "failed");
    for (int mib : sizes) {
        const std::size_t size = std::size_t(mib) << 20;
        const std::vector<char> package = makePackage(size);
        char name[] = "/tmp/vantrel-bench-upload-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0 || ::write(fd, package.data(), package.size()) != ssize_t(package.size())) {
            std::fprintf(stderr, "bench_sdk_upload: cannot write the package\n");
            return 1;
        }
        ::close(fd);
        const std::string path = name;

        plainUpload(port, package);  // warm-up
        sdkUpload(port, path);
        std::vector<double> link, send, total;
        int failures = 0;
        for (int round = 0; round < 5; ++round) {
            const Times p = plainUpload(port, package);
            const Times s = sdkUpload(port, path);
            if (!p.ok || !s.ok) {
                ++failures;
                continue;
            }
            link.push_back(p.send);
            send.push_back(s.send);
            total.push_back(s.total);
        }
        ::unlink(name);
        const double pieces = double((size + kPiece - 1) / kPiece);
        const double linkS = median(link);
        const double sendFloor = linkS + pieces * kPiecePauseS;
        const double floorS = sendFloor + kReceivePauseS + kAckPauseS;
        std::printf("%6d %10.1f %10.0f %10.1f %10.1f %10.1f %10.2f %10.2f %6d\n", mib, linkS * 1e3,
                    double(mib) / linkS, floorS * 1e3, median(send) * 1e3, median(total) * 1e3,
                    median(send) / sendFloor, median(total) / floorS, failures);
        std::fflush(stdout);
    }
    ::kill(sink, SIGTERM);
    int status = 0;
    ::waitpid(sink, &status, 0);
    return 0;
}
