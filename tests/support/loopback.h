// Loopback TCP peers for the tests: a listener the test accepts from itself,
// a server that runs a handler per connection on a thread of its own, and
// small socket helpers with bounded waits. Everything binds 127.0.0.1 on a
// port the system picks; nothing reaches another host.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;

long long elapsedMs(Clock::time_point since);
void sleepMs(int ms);

// Sends every byte (blocking socket, no SIGPIPE); false when the peer is gone.
bool sendAll(int fd, const void* data, std::size_t size);
bool sendAll(int fd, const std::string& data);
// Sends data in pieces of at most piece bytes with a pause between them.
bool sendPieces(int fd, const std::string& data, std::size_t piece, int pauseMs);
// Waits at most ms for data: > 0 bytes read, 0 closed, -1 error, -2 time-out.
int recvSome(int fd, char* buffer, std::size_t size, int ms);
// Reads exactly size bytes within ms: false when the peer closed or the time ran out.
bool readExact(int fd, void* out, std::size_t size, int ms = 5000);
// Reads a request head (through the empty line, nothing after it) within ms;
// empty when the peer closed, the time ran out or *stop became true.
std::string readHead(int fd, int ms = 5000, const std::atomic<bool>* stop = nullptr);

// The request target of a head ("GET <target> HTTP/1.1").
std::string targetOf(const std::string& head);
// The percent-decoded value of a query argument of the target.
std::string queryArg(const std::string& target, const std::string& name);
// The value of a head's field (name without the colon), spaces trimmed; empty when absent.
std::string headerValue(const std::string& head, const std::string& name);
// An HTTP reply with a Content-Length.
std::string httpReply(const std::string& body);

// A port on 127.0.0.1 where nothing listens (bound once, then released).
std::uint16_t closedPort();

// A plain TCP listener on 127.0.0.1, independent of the code under test:
// the test accepts its connections itself.
class Listener
{
public:
    explicit Listener(int backlog = 16);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const { return m_port; }
    int fd() const { return m_fd; }
    // Stops listening: the port refuses connections from then on.
    void close();
    // The next connection within timeoutMs, or -1.
    int acceptOne(int timeoutMs = 2000);

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// A TCP server on 127.0.0.1: every accepted connection runs the handler on
// a thread of its own and is closed when the handler returns. The handler
// gets the socket and the server's stop flag. Stopping (or the destructor)
// ends the accepting, shuts the open connections down and waits for every
// handler.
class LoopbackServer
{
public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;
    using Handler = std::function<void(int fd)>;

    explicit LoopbackServer(Serve serve);
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void stop();
    // 0 when the port could not be bound.
    std::uint16_t port() const { return m_port; }
    // Connections accepted so far.
    int connections() const { return m_accepted.load(); }
    bool stopping() const { return m_stopping.load(); }

private:
    void acceptLoop();

    Serve m_serve;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<int> m_open;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_done;   // handlers that returned, not yet joined
};

}  // namespace testsupport
