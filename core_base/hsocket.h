// Network address value and a thin wrapper around one BSD socket descriptor.
//
// Result conventions of hSocket:
//  - boolean operations return true on success;
//  - byte-moving operations return the number of bytes moved (> 0), -1 on an
//    error or when the peer closed the connection, -2 when the wait ran out
//    and -3 (nonBlockingSend / nonBlockingRecv only) when the call would block;
//  - wait operations return 0 when ready, -2 on time-out, -1 on error;
//    a socket without a descriptor (never opened, or closed) fails at once.
// Time-outs are in milliseconds: a negative value waits without limit, 0 polls.
//
// A stream socket remembers the error number of the last reported failure
// (the sticky error). While it is set, every guarded operation fails at once
// without touching the descriptor; only open() clears it. Datagram sockets
// never become sticky.
#ifndef TARVIK_HSOCKET_H
#define TARVIK_HSOCKET_H

#include <string>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace TARVIK {

// Address of every network call: IP text, port, IP version and multicast
// group text. Plain copyable value.
class NetAddr
{
public:
    enum { kTextSize = 48 };  // both texts hold at most kTextSize - 1 characters

    NetAddr();
    NetAddr(const NetAddr& other);
    NetAddr& operator=(const NetAddr& other);

    // Stores the text when it is not null and at most 47 characters long;
    // otherwise returns false and keeps the old text.
    bool setIP(const char* ip);
    const char* getIP() const { return m_ip; }
    bool setMulticastIP(const char* ip);
    const char* getMulticastIP() const { return m_multicastIP; }

    bool setPORT(unsigned short port);
    unsigned short getPORT() const { return m_port; }

    // 1 = IPv4, 2 = IPv6.
    void setIPProtoVer(int ver) { m_ipVer = ver; }
    int getIPProtoVer() const { return m_ipVer; }

    // Accepts any text.
    static bool checkIP(const char* ip);

    // Equal when the IP texts match ignoring letter case, the ports and IP
    // versions are equal and the multicast texts match ignoring letter case.
    bool operator==(const NetAddr& other) const;
    bool operator!=(const NetAddr& other) const { return !(*this == other); }

private:
    char m_ip[kTextSize];
    unsigned short m_port;
    int m_ipVer;
    char m_multicastIP[kTextSize];
};

// A socket failure as handError reports it: the failed call, the error
// number with its text, and the peer a stream socket was connected or
// connecting to (an empty IP text when it has none).
struct SocketErrorReport
{
    int error;
    const char* message;
    const char* call;
    const char* peerIp;
    unsigned short peerPort;
    int socket;
};

// Where handError's reports go. By default each is one line on standard
// output ("socket error!! errorno=..."); a program that keeps a log of its
// own installs its sink at start-up (the base library knows no log). The
// sink may be called from any thread, for every failed try: it decides
// what to keep. Null restores the default.
using SocketErrorSink = void (*)(const SocketErrorReport& report);
void SetSocketErrorSink(SocketErrorSink sink);

class hSocket
{
public:
    // ipVersion: 1 IPv4, 2 IPv6. type: passed to socket(), 1 stream, 2 datagram.
    hSocket(int ipVersion, int type);
    // Closes the descriptor when one is open. Virtual because recv() may be
    // overridden and owners delete sockets through this type.
    virtual ~hSocket();

    // A socket owns its descriptor: it can be moved but not copied.
    hSocket(const hSocket&) = delete;
    hSocket& operator=(const hSocket&) = delete;
    hSocket(hSocket&& other) noexcept;
    hSocket& operator=(hSocket&& other) noexcept;

    // ---- lifecycle and state
    // Creates the descriptor (closing one still open). Stream sockets get
    // TCP_NODELAY and keep-alive with a 3-second idle time. Clears the sticky
    // error.
    bool open();
    bool close();
    int getSocket() const { return m_socket; }
    void setSocket(int fd) { m_socket = fd; }
    int getIPProtoVer() const { return m_ipVer; }
    NetAddr getTCPDestAddress() const { return m_tcpDestAddr; }
    bool getSocketAddr(NetAddr& out);
    // True while the sticky error is set.
    bool isError() const { return m_error != 0; }

    // ---- stream connections
    bool connect(const char* host, unsigned short port);
    bool connect(const NetAddr& addr);
    bool connect(const char* host, unsigned short port, int timeoutMs);
    bool connect(const NetAddr& addr, int timeoutMs);
    // A stream socket for one short exchange: non-blocking from its
    // creation, without the options open() sets. Clears the sticky error.
    bool OpenNonBlocking();
    // Starts connecting a non-blocking socket to the numeric address without
    // waiting: 0 connected, 1 under way (the first send waits for it and
    // reports a refusal), -1 failed at once or not a numeric address.
    int ConnectStart(const NetAddr& addr);
    bool listen(int backlog);
    // 0 accepted (out holds the new descriptor and the remote address; its
    // earlier descriptor is closed, the listening one when out is this
    // socket), -2 time-out, -1 failure.
    int accept(hSocket& out, int timeoutMs);

    // ---- stream data
    // Sends what the socket takes without blocking: bytes sent (may be fewer
    // than len). Only when it takes nothing does it wait for writability
    // (within timeoutMs) and try once more: -2 when the socket did not become
    // writable in time, -1 on error or without a descriptor.
    int send(const char* data, unsigned len, int timeoutMs);
    int send(const char* data, unsigned len);
    virtual int recv(char* buf, unsigned size, int timeoutMs, bool noWait);
    int sendByFixLen(const char* data, unsigned len);
    int recvByFixLen(char* buf, unsigned len);
    int nonBlockingSend(const char* data, unsigned len);
    int nonBlockingRecv(char* buf, unsigned size);
    int sendSelect(int timeoutMs);
    int recvSelect(int timeoutMs);

    // ---- datagrams
    bool bind(const char* host, unsigned short port);
    bool bind(const NetAddr& addr);
    bool bind(const char* ip);
    int sendTo(const char* data, unsigned len, const char* host, unsigned short port);
    int sendTo(const char* data, unsigned len, const char* host, unsigned short port, int chunk);
    int sendTo(const char* data, unsigned len, NetAddr addr);
    int sendTo(const char* data, unsigned len, NetAddr addr, int chunk);
    int sendToBroadcast(const char* data, unsigned len, NetAddr addr);
    // ipOut must hold 50 bytes.
    int recvFrom(char* buf, unsigned size, char* ipOut, unsigned short& portOut);
    int recvFrom(char* buf, unsigned size, NetAddr& from);
    int recvFrom(char* buf, unsigned size, NetAddr& from, int timeoutMs);

    // ---- options
    bool setNoDelay();
    // SO_KEEPALIVE = a and an idle time of a seconds; b (> 0) sets the probe
    // interval in seconds and c (> 0) the probe count.
    bool setKeepAlive(int a, int b, int c);
    bool setRecvBufferSize(int size);
    bool setSendBufferSize(int size);
    bool getRecvBufferSize(int& size);
    bool getSendBufferSize(int& size);
    bool setReuseAddr(bool on);
    bool setBroadcast(bool on);
    bool setMulticast(NetAddr& group, bool useOwnInterface);
    bool openMulticast(NetAddr& local);
    // tos in 0..63 fills the upper six bits of the TOS byte.
    bool setTOS(int tos);
    bool setNonBlocking(bool on);

    // ---- error report: to the sink (SetSocketErrorSink; by default one line
    // on standard output), sticky error on stream sockets; the numbers ENOENT, EPIPE, EADDRINUSE, ECONNRESET (and EINTR,
    // which is always retried) are neither reported nor stored.
    void handError(const std::string& func);

    // ---- guarded system calls: -1 at once while the sticky error is set,
    // else the call (retried on EINTR) with an error report named after the
    // call when it fails; the call's result is returned unchanged.
    int base_getsockname(int fd, struct sockaddr* addr, socklen_t* len);
    // A failure of getnameinfo (an EAI_ code) is not a socket error: no
    // report, nothing stored.
    int base_getnameinfo(const struct sockaddr* addr, socklen_t addrLen, char* host,
                         socklen_t hostLen, char* serv, socklen_t servLen, int flags);
    // A resolution failure is not a socket error: no report, nothing stored.
    int base_getaddrinfo(const char* node, const char* service,
                         const struct addrinfo* hints, struct addrinfo** res);
    int base_bind(int fd, const struct sockaddr* addr, socklen_t len);
    int base_connect(int fd, const struct sockaddr* addr, socklen_t len);
    int base_poll(struct pollfd* fds, nfds_t nfds, int timeoutMs);
    int base_listen(int fd, int backlog);
    int base_accept(int fd, struct sockaddr* addr, socklen_t* len);
    ssize_t base_sendto(int fd, const void* data, size_t len, int flags,
                        const struct sockaddr* addr, socklen_t addrLen);
    ssize_t base_recvfrom(int fd, void* buf, size_t len, int flags,
                          struct sockaddr* addr, socklen_t* addrLen);
    ssize_t base_send(int fd, const void* data, size_t len, int flags);
    ssize_t base_recv(int fd, void* buf, size_t len, int flags);
    int base_setsockopt(int fd, int level, int name, const void* value, socklen_t len);
    int base_getsockopt(int fd, int level, int name, void* value, socklen_t* len);

private:
    // Waits until the descriptor shows one of the events: 0 ready, -2
    // time-out, -1 error or sticky error. EINTR continues the wait with the
    // time that is left.
    int WaitFor(short events, int timeoutMs);
    bool SetIntOption(int level, int name, int value);
    bool GetIntOption(int level, int name, int& value);

    // Records the peer a connection is being made to, for error reports.
    void NotePeer(const char* host, unsigned short port);

    int m_socket;
    NetAddr m_tcpDestAddr;
    NetAddr m_peer;  // the peer of the last connection attempt
    int m_ipVer;
    int m_family;
    int m_type;
    int m_error;
};

}  // namespace TARVIK

#endif  // TARVIK_HSOCKET_H
