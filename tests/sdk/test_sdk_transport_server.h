// A tiny TCP server on 127.0.0.1 for the SDK's transport tests: every
// accepted connection runs the test's handler on a thread of its own. Small
// helpers read and write whole pieces with bounded waits.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sdk/netbase.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdktest {

using Clock = std::chrono::steady_clock;

inline long long elapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sends every byte (blocking socket); false when the peer is gone.
inline bool sendAll(int fd, const void* data, std::size_t size)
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

inline bool sendAll(int fd, const std::string& data)
{
    return sendAll(fd, data.data(), data.size());
}

// Sends data in pieces of at most piece bytes with a pause between them.
inline bool sendPieces(int fd, const std::string& data, std::size_t piece, int pauseMs)
{
    for (std::size_t at = 0; at < data.size(); at += piece) {
        if (!sendAll(fd, data.data() + at, std::min(piece, data.size() - at)))
            return false;
        if (at + piece < data.size())
            sleepMs(pauseMs);
    }
    return true;
}

// Waits at most ms for data: > 0 bytes read, 0 closed, -1 error, -2 time-out.
inline int recvSome(int fd, char* buffer, std::size_t size, int ms)
{
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    if (r == 0)
        return -2;
    if (r < 0)
        return -1;
    const ssize_t n = ::recv(fd, buffer, size, 0);
    return n < 0 ? -1 : int(n);
}

// Reads exactly size bytes within ms: false when the peer closed or the time ran out.
inline bool readExact(int fd, void* out, std::size_t size, int ms = 5000)
{
    char* p = static_cast<char*>(out);
    const auto start = Clock::now();
    while (size) {
        const long long left = ms - elapsedMs(start);
        if (left <= 0)
            return false;
        const int n = recvSome(fd, p, size, int(left));
        if (n == -2)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads an HTTP request head (through the empty line); empty on failure.
inline std::string readHead(int fd, int ms = 5000)
{
    std::string head;
    char c;
    const auto start = Clock::now();
    while (head.size() < 65536) {
        const long long left = ms - elapsedMs(start);
        if (left <= 0)
            return std::string();
        const int n = recvSome(fd, &c, 1, int(left));
        if (n == -2)
            continue;
        if (n <= 0)
            return std::string();
        head.push_back(c);
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
            return head;
    }
    return std::string();
}

// The request target of a head ("GET <target> HTTP/1.1").
inline std::string targetOf(const std::string& head)
{
    const std::size_t a = head.find(' ');
    const std::size_t b = head.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return std::string();
    return head.substr(a + 1, b - a - 1);
}

// The percent-decoded value of a query argument of the target.
inline std::string queryArg(const std::string& target, const std::string& name)
{
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return std::string();
    std::size_t at = q + 1;
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string part = target.substr(at, end - at);
        const std::size_t eq = part.find('=');
        if (part.substr(0, eq) == name) {
            const std::string raw = eq == std::string::npos ? std::string() : part.substr(eq + 1);
            const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray::fromStdString(raw));
            return decoded.toStdString();
        }
        at = end + 1;
    }
    return std::string();
}

// An HTTP reply with a Content-Length.
inline std::string httpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
           + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class LoopbackServer
{
public:
    using Handler = std::function<void(int fd)>;

    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 64);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() { stop(); }

    void stop()
    {
        if (m_stopping.exchange(true))
            return;
        m_acceptor.join();
        ::close(m_listen);
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (int fd : m_open)
                ::shutdown(fd, SHUT_RDWR);
            threads.swap(m_threads);
        }
        for (std::thread& t : threads)
            t.join();
    }

    std::uint16_t port() const { return m_port; }
    int connections() const { return m_accepted.load(); }
    bool stopping() const { return m_stopping.load(); }

private:
    void acceptLoop()
    {
        for (;;) {
            // Connections already made are still served when stopping.
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                if (m_stopping.load())
                    return;
                continue;
            }
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ++m_accepted;
            std::lock_guard<std::mutex> guard(m_lock);
            m_open.push_back(fd);
            m_threads.emplace_back([this, fd] {
                m_handler(fd);
                std::lock_guard<std::mutex> g(m_lock);
                for (auto it = m_open.begin(); it != m_open.end(); ++it)
                    if (*it == fd) {
                        m_open.erase(it);
                        break;
                    }
                ::close(fd);
            });
        }
    }

    Handler m_handler;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<int> m_open;
    std::vector<std::thread> m_threads;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
inline std::uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Records the SDK's events for the running test (one callback per process:
// each test that needs events installs this one in its SetUp).
struct EventLog
{
    struct Entry
    {
        unsigned code;
        void* module;
        void* context;
        std::uint16_t port;
        int stage;
        int percent;
    };
    std::mutex lock;
    std::vector<Entry> entries;

    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.clear();
    }
    std::vector<Entry> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
    std::vector<unsigned> codes()
    {
        std::vector<unsigned> out;
        for (const Entry& e : snapshot())
            out.push_back(e.code);
        return out;
    }
};

EventLog& events();
// The callback that fills events().
int recordEvent(unsigned int code, long record);

// What ZVKNET_OpenModule makes a module with, for modules a test makes
// itself: events go to the SDK's callback; timeoutMs is the module's SDK
// time-out.
NETSDK::ModuleSetup sdkSetup(unsigned timeoutMs = NETSDK::ModuleSetup::kDefaultTimeoutMs);

}  // namespace sdktest
