// hSocket's guarded system calls and their error report: every call the
// socket makes goes through one of these, which refuses once the stream has
// failed and reports the failure once through the installed sink.
#include "hsocket.h"

#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace TARVIK {

namespace {

std::atomic<SocketErrorSink> g_socketErrorSink{nullptr};

void PrintSocketError(const SocketErrorReport& r)
{
    std::printf("socket error!! errorno=%d(%s),func=%s,pid=%d,socket=%d\n", r.error, r.message,
                r.call, static_cast<int>(::getpid()), r.socket);
    std::fflush(stdout);
}

}  // namespace

void SetSocketErrorSink(SocketErrorSink sink)
{
    g_socketErrorSink.store(sink);
}

void hSocket::NotePeer(const char* host, unsigned short port)
{
    if (!m_peer.setIP(host))
        m_peer.setIP("");
    m_peer.setPORT(port);
    m_peer.setIPProtoVer(m_ipVer);
}

void hSocket::handError(const std::string& func)
{
    const int err = errno;
    if (err == ENOENT || err == EPIPE || err == EADDRINUSE || err == ECONNRESET || err == EINTR)
        return;
    char text[256];
    // GNU strerror_r: thread-safe, returns the message text.
    const char* msg = ::strerror_r(err, text, sizeof text);
    // The peer: the one being connected to, else the connected one;
    // datagram sockets have none.
    const NetAddr& peer = m_peer.getIP()[0] != '\0' ? m_peer : m_tcpDestAddr;
    const bool stream = m_type == SOCK_STREAM;
    const SocketErrorReport report{err, msg, func.c_str(), stream ? peer.getIP() : "",
                                   stream ? peer.getPORT() : static_cast<unsigned short>(0),
                                   m_socket};
    if (const SocketErrorSink sink = g_socketErrorSink.load())
        sink(report);
    else
        PrintSocketError(report);
    if (m_type == SOCK_STREAM)
        m_error = err;
    errno = err;
}

int hSocket::base_getsockname(int fd, sockaddr* addr, socklen_t* len)
{
    if (m_error != 0)
        return -1;
    const int r = ::getsockname(fd, addr, len);
    if (r < 0)
        handError("getsockname");
    return r;
}

int hSocket::base_getnameinfo(const sockaddr* addr, socklen_t addrLen, char* host,
                              socklen_t hostLen, char* serv, socklen_t servLen, int flags)
{
    if (m_error != 0)
        return -1;
    // Its failure is an EAI_ code of its own, not a fault of the socket:
    // errno may be left from an earlier call, so nothing is reported or
    // stored.
    return ::getnameinfo(addr, addrLen, host, hostLen, serv, servLen, flags);
}

int hSocket::base_getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                              addrinfo** res)
{
    if (m_error != 0)
        return -1;
    int r;
    do {
        r = ::getaddrinfo(node, service, hints, res);
    } while (r == EAI_SYSTEM && errno == EINTR);
    return r;
}

int hSocket::base_bind(int fd, const sockaddr* addr, socklen_t len)
{
    if (m_error != 0)
        return -1;
    const int r = ::bind(fd, addr, len);
    if (r < 0)
        handError("bind");
    return r;
}

int hSocket::base_connect(int fd, const sockaddr* addr, socklen_t len)
{
    if (m_error != 0)
        return -1;
    int r = ::connect(fd, addr, len);
    if (r < 0 && errno == EINTR) {
        // The connection goes on in the background: wait for its outcome.
        pollfd p{fd, POLLOUT, 0};
        int pr;
        do {
            pr = ::poll(&p, 1, -1);
        } while (pr < 0 && errno == EINTR);
        if (pr > 0) {
            int soErr = 0;
            socklen_t soLen = sizeof soErr;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &soLen) == 0) {
                if (soErr == 0)
                    r = 0;
                else
                    errno = soErr;
            }
        }
    }
    if (r < 0)
        handError("connect");
    return r;
}

int hSocket::base_poll(pollfd* fds, nfds_t nfds, int timeoutMs)
{
    if (m_error != 0)
        return -1;
    const int r = ::poll(fds, nfds, timeoutMs);
    // An interrupted wait is continued by the caller with the time left.
    if (r < 0 && errno != EINTR)
        handError("poll");
    return r;
}

int hSocket::base_listen(int fd, int backlog)
{
    if (m_error != 0)
        return -1;
    const int r = ::listen(fd, backlog);
    if (r < 0)
        handError("listen");
    return r;
}

int hSocket::base_accept(int fd, sockaddr* addr, socklen_t* len)
{
    if (m_error != 0)
        return -1;
    int r;
    do {
        r = ::accept(fd, addr, len);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        handError("accept");
    return r;
}

ssize_t hSocket::base_sendto(int fd, const void* data, size_t len, int flags, const sockaddr* addr,
                             socklen_t addrLen)
{
    if (m_error != 0)
        return -1;
    ssize_t r;
    do {
        r = ::sendto(fd, data, len, flags, addr, addrLen);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        handError("sendto");
    return r;
}

ssize_t hSocket::base_recvfrom(int fd, void* buf, size_t len, int flags, sockaddr* addr,
                               socklen_t* addrLen)
{
    if (m_error != 0)
        return -1;
    ssize_t r;
    do {
        r = ::recvfrom(fd, buf, len, flags, addr, addrLen);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        handError("recvfrom");
    return r;
}

ssize_t hSocket::base_send(int fd, const void* data, size_t len, int flags)
{
    if (m_error != 0)
        return -1;
    ssize_t r;
    do {
        r = ::send(fd, data, len, flags);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        handError("send");
    return r;
}

ssize_t hSocket::base_recv(int fd, void* buf, size_t len, int flags)
{
    if (m_error != 0)
        return -1;
    ssize_t r;
    do {
        r = ::recv(fd, buf, len, flags);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        handError("recv");
    return r;
}

int hSocket::base_setsockopt(int fd, int level, int name, const void* value, socklen_t len)
{
    if (m_error != 0)
        return -1;
    const int r = ::setsockopt(fd, level, name, value, len);
    if (r < 0)
        handError("setsockopt");
    return r;
}

int hSocket::base_getsockopt(int fd, int level, int name, void* value, socklen_t* len)
{
    if (m_error != 0)
        return -1;
    const int r = ::getsockopt(fd, level, name, value, len);
    if (r < 0)
        handError("getsockopt");
    return r;
}

int hSocket::WaitFor(short events, int timeoutMs)
{
    if (m_error != 0)
        return -1;
    // No descriptor: poll() would skip it and wait out the whole time-out
    // (for ever without one) for nothing.
    if (m_socket < 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    const bool unlimited = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(unlimited ? 0 : timeoutMs);
    int remaining = unlimited ? -1 : timeoutMs;
    for (;;) {
        pollfd p{m_socket, events, 0};
        const int r = base_poll(&p, 1, remaining);
        if (r > 0) {
            if (p.revents & POLLNVAL) {
                // The descriptor is not open: the same failure a select() on
                // it would report.
                errno = EBADF;
                handError("poll");
                return -1;
            }
            // Error and hang-up conditions count as ready, as with select():
            // the following call reports what happened.
            return 0;
        }
        if (r == 0)
            return -2;
        if (errno != EINTR || m_error != 0)
            return -1;
        if (!unlimited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            remaining = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

}  // namespace TARVIK
