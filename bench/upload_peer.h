// The firmware-update peer that both upload benchmarks run on loopback: the
// update protocol's 24-byte head, the camera side of an upload (login,
// pieces, progress, final acknowledgement) with the pauses the protocol
// mandates, and the client timing of one upload. Each benchmark is its own
// program, so the helpers live in an unnamed namespace here.
#pragma once

#include "bench_util.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::seconds;
using bench::connectLoopback;
using testsupport::readExact;
using testsupport::sendAll;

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

// ---------------------------------------------------------------------------
// The sink (child process)

// drain: the sink's receive buffer, made once per sink process (a camera
// answers a login without first clearing megabytes of memory).
void serveOne(int fd, std::vector<char>& drain)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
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
        std::vector<char> drain(4 << 20);
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            serveOne(fd, drain);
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

}  // namespace
