/*
 * Wraps POSIX sockets in bounded reads, complete sends, small HTTP head parsers, a plain listener
 * and a threaded server. The readers build on recvSome, whose separate time-out result lets them
 * go on until one overall bound is spent. The server has one accepting thread that starts a thread
 * per connection, and m_lock guards the lists of open sockets, running threads and finished ids
 * that they share with stop().
 */
#include "loopback.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace testsupport {

namespace {

// A TCP socket bound to 127.0.0.1 on a port the system picks; its port in *port.
int boundLoopbackSocket(std::uint16_t* port, bool reuse)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (reuse) {
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // The bind asked for port 0, so the number chosen has to be read back, in network byte order.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

long long elapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool sendAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        // May take only part of the data: if 4 of 10 bytes go, p moves on by 4 and 6 remain for
        // the next round.
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool sendAll(int fd, const std::string& data)
{
    return sendAll(fd, data.data(), data.size());
}

bool sendPieces(int fd, const std::string& data, std::size_t piece, int pauseMs)
{
    // piece must be above zero, or at would not advance.
    for (std::size_t at = 0; at < data.size(); at += piece) {
        if (!sendAll(fd, data.data() + at, std::min(piece, data.size() - at)))
            return false;
        // No pause follows the last piece: 10 bytes by 4 go out as 4, 4 and 2 with two pauses.
        if (at + piece < data.size())
            sleepMs(pauseMs);
    }
    return true;
}

int recvSome(int fd, char* buffer, std::size_t size, int ms)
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

bool readExact(int fd, void* out, std::size_t size, int ms)
{
    char* p = static_cast<char*>(out);
    const auto start = Clock::now();
    while (size) {
        // The bound covers the whole read, so a peer that trickles bytes cannot stretch it.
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

std::string readHead(int fd, int ms, const std::atomic<bool>* stop)
{
    std::string head;
    // Reading single bytes leaves what follows the empty line in the socket, where readExact can
    // then take the body from its start.
    char c;
    const auto start = Clock::now();
    // A head that has not ended within 65536 bytes counts as none.
    while (head.size() < 65536) {
        if (stop && stop->load())
            return std::string();
        const long long left = ms - elapsedMs(start);
        if (left <= 0)
            return std::string();
        // With a stop flag the wait is sliced, so that stopping is seen soon.
        const int n = recvSome(fd, &c, 1, int(stop ? std::min(left, 20LL) : left));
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

std::string targetOf(const std::string& head)
{
    const std::size_t a = head.find(' ');
    // Without a first space, a + 1 wraps to 0 and this search is harmless; the check below then
    // rejects the head.
    const std::size_t b = head.find(' ', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return std::string();
    // For "GET /a?b=1 HTTP/1.1" a is 3 and b is 10, which gives the 6 characters from index 4.
    return head.substr(a + 1, b - a - 1);
}

std::string queryArg(const std::string& target, const std::string& name)
{
    const std::size_t q = target.find('?');
    if (q == std::string::npos)
        return std::string();
    std::size_t at = q + 1;
    // In "/p?a=1&b=%20" the parts start at 3 and 7, and asking for b gives one space. The first
    // match wins, and the name is compared undecoded.
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string part = target.substr(at, end - at);
        const std::size_t eq = part.find('=');
        // Without an equals sign eq is npos, so the whole part is the name and its value is empty.
        if (part.substr(0, eq) == name) {
            const std::string raw = eq == std::string::npos ? std::string() : part.substr(eq + 1);
            const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray::fromStdString(raw));
            return decoded.toStdString();
        }
        at = end + 1;
    }
    return std::string();
}

std::string headerValue(const std::string& head, const std::string& name)
{
    // The leading line break ties the name to the start of a line, so "Length" does not match
    // inside "Content-Length".
    const std::size_t at = head.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + 2 + name.size() + 1;
    const std::size_t end = head.find("\r\n", from);
    std::string value = head.substr(from, end == std::string::npos ? std::string::npos : end - from);
    // The cast is needed because isspace is undefined for negative char values.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.erase(value.begin());
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
    return value;
}

std::string httpReply(const std::string& body)
{
    // The length counts bytes, so the client can find the reply's end on a connection that stays
    // open.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
           + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::uint16_t closedPort()
{
    std::uint16_t port = 0;
    // The socket never listens; port stays 0 if it cannot be bound.
    const int fd = boundLoopbackSocket(&port, false);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// ---------------------------------------------------------------------------

Listener::Listener(int backlog)
{
    m_fd = boundLoopbackSocket(&m_port, false);
    if (m_fd >= 0)
        ::listen(m_fd, backlog);
}

Listener::~Listener()
{
    close();
}

void Listener::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Keeps the destructor, after an explicit close(), from closing a descriptor number that may
    // by then belong to something else.
    m_fd = -1;
}

int Listener::acceptOne(int timeoutMs)
{
    // poll ignores a negative descriptor, so after close() this waits out the time and returns -1.
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return -1;
    return ::accept(m_fd, nullptr, nullptr);
}

// ---------------------------------------------------------------------------

LoopbackServer::LoopbackServer(Serve serve) : m_serve(std::move(serve))
{
    m_listen = boundLoopbackSocket(&m_port, true);
    if (m_listen < 0 || ::listen(m_listen, 64) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        m_port = 0;
        // No acceptor was started, so stop() must return early: joining a thread that never ran
        // would throw.
        m_stopping = true;
        return;
    }
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackServer::LoopbackServer(Handler handler)
    : LoopbackServer(Serve([handler = std::move(handler)](int fd, const std::atomic<bool>&) {
          // The flag is dropped here, so such a handler notices a stop only through its socket
          // being shut down.
          handler(fd);
      }))
{
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

void LoopbackServer::stop()
{
    // The first call does the work; a later one, such as the destructor's, returns at once.
    if (m_stopping.exchange(true))
        return;
    // Joined first, so that no connection is added to the lists below and nobody polls m_listen
    // when it is closed.
    m_acceptor.join();
    ::close(m_listen);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Shutting down wakes handlers blocked on their sockets, yet leaves each descriptor for
        // its own thread to close.
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
        threads.swap(m_threads);
    }
    // Joined without the lock, which a finishing handler needs for its cleanup; holding it here
    // would deadlock.
    for (std::thread& t : threads)
        t.join();
}

void LoopbackServer::acceptLoop()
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
        // Turns off Nagle's algorithm, so that small segments are not held back to be merged.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_accepted;
        // The threads of handlers that returned are joined here, so that a
        // server taking many connections holds few threads.
        std::vector<std::thread> finished;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (auto it = m_threads.begin(); it != m_threads.end();) {
                // A thread cannot join itself, so it leaves its id in m_done for this loop to
                // find.
                const auto done = std::find(m_done.begin(), m_done.end(), it->get_id());
                if (done == m_done.end()) {
                    ++it;
                    continue;
                }
                m_done.erase(done);
                finished.push_back(std::move(*it));
                it = m_threads.erase(it);
            }
            // The socket and its thread are listed under one lock: a handler that returns at once
            // has to wait for it, so its id cannot reach m_done before its thread is in m_threads.
            m_open.push_back(fd);
            m_threads.emplace_back([this, fd] {
                m_serve(fd, m_stopping);
                std::lock_guard<std::mutex> g(m_lock);
                // Unlisting and closing happen under the same lock, so stop() cannot shut down a
                // number the system has already given to another socket.
                for (auto it = m_open.begin(); it != m_open.end(); ++it)
                    if (*it == fd) {
                        m_open.erase(it);
                        break;
                    }
                ::close(fd);
                m_done.push_back(std::this_thread::get_id());
            });
        }
        for (std::thread& t : finished)
            t.join();
    }
}

}  // namespace testsupport
