/*
 * Runs one BSD socket through opening, connecting or accepting, moving bytes or datagrams and
 * setting options, and turns errno results into a few return codes. An open call comes first as a
 * rule: it creates the descriptor and zeroes m_error, which many later operations test before
 * doing anything. Waits go through WaitFor ahead of the transfer itself, and Resolve turns host
 * text into addresses whose list AddrInfoList frees. NetAddr carries addresses in and out as text,
 * so the methods convert between text and sockaddr at each boundary.
 */
#include "hsocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace TARVIK {

namespace {

// Every send carries MSG_NOSIGNAL: a send to a peer that has gone returns -1
// with EPIPE instead of raising SIGPIPE. Receives use no flags.
constexpr int kSendFlags = MSG_NOSIGNAL;
// With no flags, whether a receive blocks depends on the descriptor's mode alone.
constexpr int kRecvFlags = 0;

// Keep-alive idle time set by open() on stream sockets, in seconds.
constexpr int kOpenKeepAliveIdle = 3;

// Only a pointer arrives here, so the size cannot be checked: field must have room for
// NetAddr::kTextSize bytes. On false the field is left as it was.
bool copyText(char* field, const char* text)
{
    if (text == nullptr)
        return false;
    const size_t len = std::strlen(text);
    // With kTextSize 48, a text of 47 characters and its zero fill the field exactly. One of 48 is
    // refused rather than cut, since a cut address could name another host.
    if (len > NetAddr::kTextSize - 1)
        return false;
    std::memcpy(field, text, len + 1);
    return true;
}

// Frees an addrinfo list when it goes out of scope.
struct AddrInfoList
{
    // Stays null until getaddrinfo fills it. The destructor tests for that because freeaddrinfo is
    // not promised to accept a null list.
    addrinfo* list = nullptr;
    ~AddrInfoList()
    {
        if (list != nullptr)
            ::freeaddrinfo(list);
    }
};

// Resolves node and port for a socket of the given family and type through
// its guarded getaddrinfo; true when there is at least one result.
bool Resolve(hSocket& socket, int family, int type, int flags, const char* node,
             unsigned short port, AddrInfoList& res)
{
    addrinfo hints;
    // getaddrinfo requires the hint fields not set below to be zero or null.
    std::memset(&hints, 0, sizeof hints);
    hints.ai_flags = flags;
    hints.ai_family = family;
    hints.ai_socktype = type;
    // getaddrinfo takes the port as service text, so 8000 goes in as "8000" and comes back inside
    // the results in network byte order.
    const std::string service = std::to_string(port);
    // Callers use the first entry of the list only; further addresses of the same host are not
    // tried.
    return socket.base_getaddrinfo(node, service.c_str(), &hints, &res.list) == 0
           && res.list != nullptr;
}

}  // namespace

// ======================================================================
// NetAddr
// ======================================================================

NetAddr::NetAddr() : m_port(1), m_ipVer(1)
{
    m_ip[0] = '\0';
    m_multicastIP[0] = '\0';
}

NetAddr::NetAddr(const NetAddr& other)
    : m_port(other.m_port), m_ipVer(other.m_ipVer)
{
    std::memcpy(m_ip, other.m_ip, sizeof m_ip);
    std::memcpy(m_multicastIP, other.m_multicastIP, sizeof m_multicastIP);
}

NetAddr& NetAddr::operator=(const NetAddr& other)
{
    // memcpy does not allow source and destination to overlap, so self-assignment must skip the
    // copies.
    if (this != &other) {
        std::memcpy(m_ip, other.m_ip, sizeof m_ip);
        m_port = other.m_port;
        m_ipVer = other.m_ipVer;
        std::memcpy(m_multicastIP, other.m_multicastIP, sizeof m_multicastIP);
    }
    return *this;
}

bool NetAddr::setIP(const char* ip) { return copyText(m_ip, ip); }

bool NetAddr::setMulticastIP(const char* ip) { return copyText(m_multicastIP, ip); }

bool NetAddr::setPORT(unsigned short port)
{
    m_port = port;
    return true;
}

bool NetAddr::checkIP(const char*) { return true; }

bool NetAddr::operator==(const NetAddr& other) const
{
    // Texts are compared as written, not as addresses: "FE80::1" equals "fe80::1", but "::1" and
    // "0:0:0:0:0:0:0:1" differ although they name one address.
    return ::strcasecmp(m_ip, other.m_ip) == 0 && m_port == other.m_port
           && m_ipVer == other.m_ipVer
           && ::strcasecmp(m_multicastIP, other.m_multicastIP) == 0;
}

// ======================================================================
// hSocket: lifecycle
// ======================================================================

hSocket::hSocket(int ipVersion, int type)
    : m_socket(-1),
      m_ipVer(ipVersion),
      m_family(ipVersion == 2 ? AF_INET6 : AF_INET),
      m_type(type),
      m_error(0)
{
}

// Relies on m_socket being negative whenever nothing is owned. A moved-from object would otherwise
// close a descriptor number that now belongs to another socket.
hSocket::~hSocket() { close(); }

hSocket::hSocket(hSocket&& other) noexcept
    : m_socket(other.m_socket),
      m_tcpDestAddr(other.m_tcpDestAddr),
      m_peer(other.m_peer),
      m_ipVer(other.m_ipVer),
      m_family(other.m_family),
      m_type(other.m_type),
      m_error(other.m_error)
{
    // Ownership moves with the number. If both objects kept it, the second close could hit an
    // unrelated descriptor opened in between.
    other.m_socket = -1;
}

hSocket& hSocket::operator=(hSocket&& other) noexcept
{
    // On self-assignment close() would drop the very descriptor that is to be kept.
    if (this != &other) {
        close();
        m_socket = other.m_socket;
        m_tcpDestAddr = other.m_tcpDestAddr;
        m_peer = other.m_peer;
        m_ipVer = other.m_ipVer;
        m_family = other.m_family;
        m_type = other.m_type;
        m_error = other.m_error;
        other.m_socket = -1;
    }
    return *this;
}

bool hSocket::open()
{
    // A descriptor still open would be lost otherwise.
    close();
    m_socket = ::socket(m_family, m_type, 0);
    if (m_socket < 0) {
        m_socket = -1;
        handError("open");
        return false;
    }
    // TCP_NODELAY sends small writes at once instead of gathering them. None of these options
    // decides the result: open() succeeds even when the system refuses one.
    if (m_type == SOCK_STREAM) {
        int one = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int keepAlive = 3;  // any non-zero value switches keep-alive on
        if (::setsockopt(m_socket, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, sizeof keepAlive) == 0) {
            int idle = kOpenKeepAliveIdle;
            ::setsockopt(m_socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        }
    }
    // Reached only with a new descriptor, so a failed socket() call leaves an earlier sticky error
    // in force.
    m_error = 0;
    return true;
}

bool hSocket::close()
{
    // A repeated call finds -1 and does nothing. m_error is not touched, so a socket closed after
    // a failure goes on refusing guarded calls until it is opened again.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    return true;
}

// Gives the local end of the socket, which is how a caller learns the port the system picked after
// a bind to port 0.
bool hSocket::getSocketAddr(NetAddr& out)
{
    if (m_error != 0)
        return false;
    sockaddr_storage ss;
    std::memset(&ss, 0, sizeof ss);
    socklen_t len = sizeof ss;
    if (base_getsockname(m_socket, reinterpret_cast<sockaddr*>(&ss), &len) < 0)
        return false;
    if (m_family == AF_INET) {
        const sockaddr_in* sin = reinterpret_cast<const sockaddr_in*>(&ss);
        // inet_ntoa returns a buffer of its own that a later call overwrites; setIP copies the
        // text at once.
        out.setIP(::inet_ntoa(sin->sin_addr));
        out.setPORT(ntohs(sin->sin_port));
    } else {
        // getnameinfo is used for IPv6 because it also writes the scope of a link-local address,
        // as in fe80::1%eth0.
        char host[128] = {0};
        char serv[20] = {0};
        if (base_getnameinfo(reinterpret_cast<const sockaddr*>(&ss), len, host, sizeof host, serv,
                             sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV)
            != 0)
            return false;
        out.setIP(host);
        // NI_NUMERICSERV makes serv plain digits in host order, so no ntohs is needed here.
        out.setPORT(static_cast<unsigned short>(std::atoi(serv)));
    }
    out.setIPProtoVer(m_ipVer);
    return true;
}

// ======================================================================
// Stream connections
// ======================================================================

bool hSocket::connect(const char* host, unsigned short port)
{
    if (m_error != 0)
        return false;
    // Noted before the attempt, so that an error report from base_connect can name the peer being
    // tried.
    NotePeer(host, port);
    AddrInfoList res;
    // AI_NUMERICHOST admits address text only. A host name fails here, and no DNS query can hold
    // up the call.
    if (!Resolve(*this, m_family, m_type, AI_NUMERICHOST, host, port, res))
        return false;
    if (base_connect(m_socket, res.list->ai_addr, res.list->ai_addrlen) < 0)
        return false;
    // Set after success only; a failed attempt leaves the earlier destination in place.
    m_tcpDestAddr.setIP(host);
    m_tcpDestAddr.setPORT(port);
    m_tcpDestAddr.setIPProtoVer(m_ipVer);
    return true;
}

bool hSocket::connect(const NetAddr& addr) { return connect(addr.getIP(), addr.getPORT()); }

// Bounds the wait for the peer's answer: with timeoutMs 2000 it has two seconds. After success the
// descriptor is blocking again, as the plain connect() leaves it.
bool hSocket::connect(const char* host, unsigned short port, int timeoutMs)
{
    if (m_error != 0)
        return false;
    NotePeer(host, port);
    // 1. Non-blocking, so that the connection can be waited for with a bound.
    if (!setNonBlocking(true))
        return false;
    // 2. Numeric host only.
    int rc;
    {
        // The inner scope frees the address list before the wait, which may be long; rc outlives
        // it for the test below.
        AddrInfoList res;
        if (!Resolve(*this, m_family, m_type, AI_NUMERICHOST, host, port, res))
            return false;
        // 3. Start the connection. It is either made at once, under way
        //    (EINPROGRESS; an interrupted call also goes on in the
        //    background), or refused at once (no route, already connected,
        //    ...): only the first two wait.
        rc = ::connect(m_socket, res.list->ai_addr, res.list->ai_addrlen);
        // The system call is used directly because base_connect would report EINPROGRESS as a
        // failure and make it sticky on a stream socket.
        if (rc < 0 && errno != EINPROGRESS && errno != EINTR) {
            handError("connect");
            return false;
        }
    }
    // When rc is 0 the connection is already made and there is nothing to wait for.
    if (rc != 0) {
        // 4. Wait for writability.
        if (WaitFor(POLLOUT, timeoutMs) != 0)
            return false;
        // 5. Outcome of the connection.
        int soErr = 0;
        socklen_t soLen = sizeof soErr;
        // Writability alone does not mean success, since a refused connection makes the socket
        // writable too. SO_ERROR tells the two apart: 0 is connected, ECONNREFUSED for example is
        // not.
        if (base_getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &soErr, &soLen) < 0 || soErr != 0)
            return false;
    }
    // 6. Back to blocking mode.
    if (!setNonBlocking(false))
        return false;
    m_tcpDestAddr.setIP(host);
    m_tcpDestAddr.setPORT(port);
    m_tcpDestAddr.setIPProtoVer(m_ipVer);
    return true;
}

bool hSocket::connect(const NetAddr& addr, int timeoutMs)
{
    return connect(addr.getIP(), addr.getPORT(), timeoutMs);
}

bool hSocket::OpenNonBlocking()
{
    close();
    // Passing both flags in the type sets them as the descriptor is created. With a later fcntl,
    // another thread could fork and exec in between and leak the descriptor to the child.
    m_socket = ::socket(m_family, m_type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        m_socket = -1;
        handError("open");
        return false;
    }
    m_error = 0;
    return true;
}

// Builds the sockaddr with inet_pton instead of going through Resolve, so the start needs no
// address list and no wait.
int hSocket::ConnectStart(const NetAddr& addr)
{
    if (m_error != 0 || m_socket < 0)
        return -1;
    NotePeer(addr.getIP(), addr.getPORT());
    sockaddr_storage ss;
    std::memset(&ss, 0, sizeof ss);
    socklen_t len = 0;
    if (m_family == AF_INET) {
        sockaddr_in* sin = reinterpret_cast<sockaddr_in*>(&ss);
        sin->sin_family = AF_INET;
        sin->sin_port = htons(addr.getPORT());
        // inet_pton returns 1 only for a valid address; malformed text or a host name gives 0.
        if (::inet_pton(AF_INET, addr.getIP(), &sin->sin_addr) != 1)
            return -1;
        len = sizeof *sin;
    } else {
        sockaddr_in6* sin6 = reinterpret_cast<sockaddr_in6*>(&ss);
        sin6->sin6_family = AF_INET6;
        sin6->sin6_port = htons(addr.getPORT());
        // inet_pton takes no scope suffix, so fe80::1%eth0 ends here, and sin6_scope_id stays 0
        // from the memset.
        if (::inet_pton(AF_INET6, addr.getIP(), &sin6->sin6_addr) != 1)
            return -1;
        len = sizeof *sin6;
    }
    const int rc = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&ss), len);
    // EINPROGRESS is the normal answer of a non-blocking socket, and after EINTR the attempt also
    // goes on by itself. Calling connect again would only give EALREADY.
    if (rc < 0 && errno != EINPROGRESS && errno != EINTR) {
        handError("connect");
        return -1;
    }
    // Stored while the connection may still be under way, so this address alone does not prove
    // that the peer answered.
    m_tcpDestAddr.setIP(addr.getIP());
    m_tcpDestAddr.setPORT(addr.getPORT());
    m_tcpDestAddr.setIPProtoVer(m_ipVer);
    return rc == 0 ? 0 : 1;
}

bool hSocket::listen(int backlog)
{
    if (m_error != 0)
        return false;
    return base_listen(m_socket, backlog) >= 0;
}

int hSocket::accept(hSocket& out, int timeoutMs)
{
    // The listening socket turns readable when a connection is pending. Both -2 and -1 are passed
    // on unchanged.
    const int w = WaitFor(POLLIN, timeoutMs);
    if (w != 0)
        return w;
    sockaddr_storage ss;
    std::memset(&ss, 0, sizeof ss);
    socklen_t len = sizeof ss;
    const int fd = base_accept(m_socket, reinterpret_cast<sockaddr*>(&ss), &len);
    if (fd < 0)
        return -1;
    char host[128] = {0};
    char serv[32] = {0};
    // The address is turned into text before out is touched, so a failure closes just the new
    // descriptor and leaves out as it was.
    if (base_getnameinfo(reinterpret_cast<const sockaddr*>(&ss), len, host, sizeof host, serv,
                         sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0) {
        ::close(fd);
        return -1;
    }
    // The descriptor out held before is closed, the listening one too when
    // out is this socket: the new connection takes its place.
    out.close();
    out.m_socket = fd;
    out.m_error = 0;
    // An accepted connection has the family of its listener; getSocketAddr() and setTOS() on out
    // choose their branch by it.
    out.m_family = m_family;
    out.m_tcpDestAddr.setIP(host);
    out.m_tcpDestAddr.setPORT(static_cast<unsigned short>(std::atoi(serv)));
    out.m_tcpDestAddr.setIPProtoVer(m_ipVer);
    return 0;
}

// ======================================================================
// Stream data
// ======================================================================

int hSocket::send(const char* data, unsigned len, int timeoutMs)
{
    if (m_error != 0 || m_socket < 0)
        return -1;
    // The send never blocks: it moves what the socket buffer takes now
    // (possibly fewer than len bytes). Only when the buffer takes nothing
    // (or a connection is still being made) does it wait for writability,
    // within timeoutMs, and try once more. A blocking send of the whole
    // length would wait without limit for a peer that stopped reading.
    for (int attempt = 0;; ++attempt) {
        ssize_t r;
        do {
            // MSG_DONTWAIT makes this one call non-blocking without changing the descriptor's
            // mode, so receives on the same socket can still block. EINTR means no byte was moved
            // yet, so repeating the call sends nothing twice.
            r = ::send(m_socket, data, len, kSendFlags | MSG_DONTWAIT);
        } while (r < 0 && errno == EINTR);
        if (r >= 0)
            return static_cast<int>(r);
        // Only a full buffer is worth a wait. With timeoutMs 300 the first pass gets EAGAIN,
        // WaitFor allows up to 300 ms, and the second pass either sends or returns -2.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            handError("send");
            return -1;
        }
        if (attempt > 0)
            return -2;  // writable a moment ago, full again: still not writable
        const int w = WaitFor(POLLOUT, timeoutMs);
        if (w != 0)
            return w;
    }
}

// Waits without limit for the first free space, yet may still send fewer than len bytes;
// sendByFixLen() is the form that repeats.
int hSocket::send(const char* data, unsigned len) { return send(data, len, -1); }

int hSocket::recv(char* buf, unsigned size, int timeoutMs, bool noWait)
{
    // noWait leaves out the wait for POLLIN only. The receive carries no flags, so whether it
    // returns at once is decided by setNonBlocking().
    if (!noWait) {
        const int w = WaitFor(POLLIN, timeoutMs);
        if (w != 0)
            return w;
    }
    if (m_error != 0 || m_socket < 0)
        return -1;
    ssize_t r;
    do {
        r = ::recv(m_socket, buf, size, kRecvFlags);
    } while (r < 0 && errno == EINTR);
    // Having nothing to read is no failure of the socket, so it goes back without handError and
    // m_error stays clear.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return noWait ? -1 : -2;  // a non-blocking socket with nothing to read after all
    if (r < 0)
        handError("recv");
    // A result of 0 is the peer's orderly end of the stream. Folding it into -1 lets loops such as
    // recvByFixLen() stop instead of spinning.
    if (r <= 0)
        return -1;  // error (reported) or the peer closed the connection
    return static_cast<int>(r);
}

// Repeats send() until all bytes are taken; a len of 0 returns 0 at once. The 300 ms bound each
// wait, not the whole call: 1000 bytes going out as 600 and 400 may wait twice. After -1 or -2
// part of the data may already be sent, and the caller is not told how much.
int hSocket::sendByFixLen(const char* data, unsigned len)
{
    unsigned done = 0;
    while (done < len) {
        const int r = send(data + done, len - done, 300);
        if (r == -2)
            return -2;
        if (r <= 0)
            return -1;  // a stream send never moves 0 of several bytes
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(len);
}

// Waits without limit for each part. For 8 bytes arriving as 3 and 5, the second pass reads up to
// 5 bytes at buf + 3. The bytes come through the virtual recv(), so an override supplies them here
// as well.
int hSocket::recvByFixLen(char* buf, unsigned len)
{
    unsigned done = 0;
    while (done < len) {
        const int r = recv(buf + done, len - done, -1, false);
        if (r <= 0)
            return -1;
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(len);
}

// Expects a descriptor already in non-blocking mode, since no MSG_DONTWAIT is passed. It neither
// tests m_error nor calls handError, so a failure shows only in the return value.
int hSocket::nonBlockingSend(const char* data, unsigned len)
{
    ssize_t r;
    do {
        r = ::send(m_socket, data, len, kSendFlags);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -3 : -1;
    return static_cast<int>(r);
}

int hSocket::nonBlockingRecv(char* buf, unsigned size)
{
    ssize_t r;
    do {
        r = ::recv(m_socket, buf, size, kRecvFlags);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -3 : -1;
    // End of stream shares -1 with errors, which leaves -3 as the one result that means try again
    // later.
    if (r == 0)
        return -1;
    return static_cast<int>(r);
}

int hSocket::sendSelect(int timeoutMs) { return WaitFor(POLLOUT, timeoutMs); }

int hSocket::recvSelect(int timeoutMs) { return WaitFor(POLLIN, timeoutMs); }

// ======================================================================
// Datagrams
// ======================================================================

bool hSocket::bind(const char* host, unsigned short port)
{
    // A null host is refused here; the wildcard address is asked for by its text, or by passing
    // null to bind(const char*).
    if (m_error != 0 || host == nullptr)
        return false;
    AddrInfoList res;
    // Without AI_NUMERICHOST a host name is accepted too, so unlike connect() this call may wait
    // for a DNS answer.
    if (!Resolve(*this, m_family, m_type, AI_PASSIVE, host, port, res))
        return false;
    return base_bind(m_socket, res.list->ai_addr, res.list->ai_addrlen) >= 0;
}

bool hSocket::bind(const NetAddr& addr) { return bind(addr.getIP(), addr.getPORT()); }

bool hSocket::bind(const char* ip)
{
    if (m_error != 0)
        return false;
    if (m_family == AF_INET) {
        sockaddr_in sin;
        std::memset(&sin, 0, sizeof sin);
        sin.sin_family = AF_INET;
        // Port 0 lets the system choose a free port.
        sin.sin_port = 0;
        // inet_addr already returns network byte order, so only the wildcard constant goes through
        // htonl.
        sin.sin_addr.s_addr = ip != nullptr ? ::inet_addr(ip) : htonl(INADDR_ANY);
        return base_bind(m_socket, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) >= 0;
    }
    if (ip != nullptr)
        return bind(ip, 0);
    sockaddr_in6 sin6;
    // Clearing the struct also leaves sin6_port at 0, so here too the system chooses the port.
    std::memset(&sin6, 0, sizeof sin6);
    sin6.sin6_family = AF_INET6;
    sin6.sin6_addr = in6addr_any;
    return base_bind(m_socket, reinterpret_cast<const sockaddr*>(&sin6), sizeof sin6) >= 0;
}

int hSocket::sendTo(const char* data, unsigned len, const char* host, unsigned short port)
{
    // The whole length as one chunk gives a single datagram. A len of 0 passes 1, because a chunk
    // of 0 would be refused before anything is sent.
    return sendTo(data, len, host, port, static_cast<int>(len > 0 ? len : 1));
}

int hSocket::sendTo(const char* data, unsigned len, const char* host, unsigned short port,
                    int chunk)
{
    if (chunk <= 0)
        return -1;
    // A null node together with AI_PASSIVE resolves to the wildcard address; an empty host text is
    // treated the same way.
    const char* node = (host == nullptr || host[0] == '\0') ? nullptr : host;
    AddrInfoList res;
    if (!Resolve(*this, m_family, m_type, AI_PASSIVE | AI_NUMERICHOST, node, port, res))
        return -1;
    // One datagram per chunk; a single call sends the whole buffer (also an
    // empty one, which counts as a failure).
    unsigned done = 0;
    do {
        // 2500 bytes with a chunk of 1000 leave as datagrams of 1000, 1000 and 500.
        const unsigned piece = std::min(len - done, static_cast<unsigned>(chunk));
        const ssize_t r = base_sendto(m_socket, data + done, piece, kSendFlags, res.list->ai_addr,
                                      res.list->ai_addrlen);
        // A failure part way returns -1 although the earlier chunks have already left.
        if (r < 1)
            return -1;
        done += static_cast<unsigned>(r);
    } while (done < len);
    return static_cast<int>(len);
}

int hSocket::sendTo(const char* data, unsigned len, NetAddr addr)
{
    return sendTo(data, len, addr.getIP(), addr.getPORT());
}

int hSocket::sendTo(const char* data, unsigned len, NetAddr addr, int chunk)
{
    return sendTo(data, len, addr.getIP(), addr.getPORT(), chunk);
}

// Takes the same path as sendTo(). The system refuses a broadcast address until setBroadcast(true)
// has been called on this socket.
int hSocket::sendToBroadcast(const char* data, unsigned len, NetAddr addr)
{
    return sendTo(data, len, addr.getIP(), addr.getPORT());
}

int hSocket::recvFrom(char* buf, unsigned size, char* ipOut, unsigned short& portOut)
{
    sockaddr_storage ss;
    std::memset(&ss, 0, sizeof ss);
    socklen_t len = sizeof ss;
    // A datagram longer than size is cut and its rest is lost, so size must cover the largest
    // packet expected.
    const ssize_t r = base_recvfrom(m_socket, buf, size, 0, reinterpret_cast<sockaddr*>(&ss), &len);
    if (r <= 0)
        return -1;  // error (reported) or an empty datagram
    char host[50] = {0};
    char serv[20] = {0};
    if (base_getnameinfo(reinterpret_cast<const sockaddr*>(&ss), len, host, sizeof host, serv,
                         sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0)
        return -1;
    // Copies all 50 bytes of host however short the address is, so the room needed in ipOut does
    // not depend on the text.
    if (ipOut != nullptr)
        std::memcpy(ipOut, host, sizeof host);
    portOut = static_cast<unsigned short>(std::atoi(serv));
    return static_cast<int>(r);
}

int hSocket::recvFrom(char* buf, unsigned size, NetAddr& from)
{
    char ip[50] = {0};
    unsigned short port = 0;
    const int r = recvFrom(buf, size, ip, port);
    // On failure from keeps its old contents, so a reused NetAddr can still show an earlier
    // sender.
    if (r != -1) {
        from.setIP(ip);
        from.setPORT(port);
        from.setIPProtoVer(m_ipVer);
    }
    return r;
}

// This form bounds the wait; the other two block on a blocking descriptor until a datagram
// arrives.
int hSocket::recvFrom(char* buf, unsigned size, NetAddr& from, int timeoutMs)
{
    const int w = WaitFor(POLLIN, timeoutMs);
    if (w != 0)
        return w;
    return recvFrom(buf, size, from);
}

// ======================================================================
// Options
// ======================================================================

bool hSocket::SetIntOption(int level, int name, int value)
{
    return base_setsockopt(m_socket, level, name, &value, sizeof value) >= 0;
}

bool hSocket::GetIntOption(int level, int name, int& value)
{
    int v = 0;
    socklen_t len = sizeof v;
    if (base_getsockopt(m_socket, level, name, &v, &len) < 0)
        return false;
    // Written only after success, so the caller's variable survives a failure.
    value = v;
    return true;
}

// Calls setsockopt directly, as setKeepAlive() and setTOS() do, so a refused option is neither
// reported nor made sticky and later transfers go on.
bool hSocket::setNoDelay()
{
    int one = 1;
    return ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

// With (10, 5, 3) the first probe goes out after 10 idle seconds and more follow every 5; after 3
// without an answer the connection is dropped, about 25 seconds after the last traffic.
bool hSocket::setKeepAlive(int a, int b, int c)
{
    bool ok = ::setsockopt(m_socket, SOL_SOCKET, SO_KEEPALIVE, &a, sizeof a) == 0;
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round it would be skipped.
    ok = ::setsockopt(m_socket, IPPROTO_TCP, TCP_KEEPIDLE, &a, sizeof a) == 0 && ok;
    if (b > 0)
        ok = ::setsockopt(m_socket, IPPROTO_TCP, TCP_KEEPINTVL, &b, sizeof b) == 0 && ok;
    if (c > 0)
        ok = ::setsockopt(m_socket, IPPROTO_TCP, TCP_KEEPCNT, &c, sizeof c) == 0 && ok;
    return ok;
}

bool hSocket::setRecvBufferSize(int size)
{
    if (m_error != 0)
        return false;
    return SetIntOption(SOL_SOCKET, SO_RCVBUF, size);
}

bool hSocket::setSendBufferSize(int size)
{
    if (m_error != 0)
        return false;
    return SetIntOption(SOL_SOCKET, SO_SNDBUF, size);
}

// Linux doubles the requested size for its own bookkeeping, so the value read back normally
// differs from the one set.
bool hSocket::getRecvBufferSize(int& size)
{
    if (m_error != 0)
        return false;
    return GetIntOption(SOL_SOCKET, SO_RCVBUF, size);
}

bool hSocket::getSendBufferSize(int& size)
{
    if (m_error != 0)
        return false;
    return GetIntOption(SOL_SOCKET, SO_SNDBUF, size);
}

// Must come before bind() to affect it. It lets a server take its port again while old connections
// are still in TIME_WAIT.
bool hSocket::setReuseAddr(bool on)
{
    if (m_error != 0)
        return false;
    return SetIntOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

bool hSocket::setBroadcast(bool on)
{
    if (m_error != 0)
        return false;
    return SetIntOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

bool hSocket::setMulticast(NetAddr& group, bool useOwnInterface)
{
    if (m_error != 0)
        return false;
    if (m_ipVer == 2) {
        AddrInfoList res;
        if (!Resolve(*this, m_family, m_type, AI_NUMERICHOST, group.getMulticastIP(),
                     group.getPORT(), res)
            || res.list->ai_family != AF_INET6)
            return false;
        const sockaddr_in6* sin6 = reinterpret_cast<const sockaddr_in6*>(res.list->ai_addr);
        ipv6_mreq mreq;
        std::memset(&mreq, 0, sizeof mreq);
        mreq.ipv6mr_multiaddr = sin6->sin6_addr;
        // The interface comes from the scope in the group text, as in ff02::1%eth0; 0 leaves the
        // choice to the system. useOwnInterface has no effect for IPv6.
        mreq.ipv6mr_interface = sin6->sin6_scope_id;
        return base_setsockopt(m_socket, IPPROTO_IPV6, IPV6_JOIN_GROUP, &mreq, sizeof mreq) >= 0;
    }
    if (m_ipVer == 1) {
        ip_mreq mreq;
        std::memset(&mreq, 0, sizeof mreq);
        mreq.imr_multiaddr.s_addr = ::inet_addr(group.getMulticastIP());
        if (useOwnInterface) {
            in_addr ifAddr;
            ifAddr.s_addr = ::inet_addr(group.getIP());
            // IP_MULTICAST_IF selects the interface for outgoing multicast. The same address then
            // goes into the membership request, which selects where the group is received.
            if (base_setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr) < 0)
                return false;
            mreq.imr_interface = ifAddr;
        } else {
            // INADDR_ANY leaves the choice of the receiving interface to the system.
            mreq.imr_interface.s_addr = htonl(INADDR_ANY);
        }
        return base_setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) >= 0;
    }
    return true;
}

bool hSocket::openMulticast(NetAddr& local)
{
    // No error report and no sticky-error check on this path.
    int one = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (m_ipVer == 1) {
        sockaddr_in sin;
        std::memset(&sin, 0, sizeof sin);
        sin.sin_family = AF_INET;
        sin.sin_addr.s_addr = ::inet_addr(local.getIP());
        sin.sin_port = htons(local.getPORT());
        return ::bind(m_socket, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) == 0;
    }
    if (m_ipVer == 2) {
        addrinfo hints;
        std::memset(&hints, 0, sizeof hints);
        // AI_PASSIVE with the null node below gives the IPv6 wildcard address, so only the port of
        // local is used in this branch.
        hints.ai_flags = AI_PASSIVE;
        hints.ai_family = AF_INET6;
        hints.ai_socktype = SOCK_DGRAM;
        const std::string service = std::to_string(local.getPORT());
        AddrInfoList res;
        if (::getaddrinfo(nullptr, service.c_str(), &hints, &res.list) != 0 || res.list == nullptr)
            return false;
        return ::bind(m_socket, res.list->ai_addr, res.list->ai_addrlen) == 0;
    }
    return true;
}

bool hSocket::setTOS(int tos)
{
    // The cast turns a negative value into a very large one, so a single comparison refuses both
    // -1 and 64.
    if (static_cast<unsigned>(tos) > 63u) {
        std::printf("set TOS failed , param out of range !\n");
        std::fflush(stdout);
        return false;
    }
    // The six bits stand above the two ECN bits of the byte: 46 becomes 184, the maximum 63
    // becomes 252, and the ECN bits stay 0.
    const int value = tos << 2;
    if (m_family == AF_INET6)
        return ::setsockopt(m_socket, IPPROTO_IPV6, IPV6_TCLASS, &value, sizeof value) == 0;
    return ::setsockopt(m_socket, IPPROTO_IP, IP_TOS, &value, sizeof value) == 0;
}

// Sets the mode that nonBlockingSend() and nonBlockingRecv() depend on; while it is off they can
// block.
bool hSocket::setNonBlocking(bool on)
{
    int value = on ? 1 : 0;
    return ::ioctl(m_socket, FIONBIO, &value) == 0;
}

}  // namespace TARVIK
