// Tests of NetAddr and hSocket. Every peer lives on the loopback interface;
// listeners take port 0. No broadcast and no multicast traffic.
#include "core_base/hsocket.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using TARVIK::hSocket;
using TARVIK::NetAddr;

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, cut towards zero, so a step of the wall clock cannot
// upset a time check. The tests compare with bounds a little below or well above the nominal wait.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A port on 127.0.0.1 where nothing listens: bound once, then released.
using testsupport::closedPort;
// A plain TCP listener on 127.0.0.1, independent of the class under test.
using RawListener = testsupport::Listener;

// A connected pair: client is the hSocket under test, peer a raw descriptor.
struct Connection
{
    // Declared before client, so the port is already listening when the constructor body connects,
    // and the listener is destroyed after the client.
    RawListener listener;
    // Throughout these tests the first argument is 1 for IPv4 or 2 for IPv6, and the second is 1
    // for a stream or 2 for a datagram socket.
    hSocket client{1, 1};
    // Stays -1 if open, connect or accept fails. Tests check it with ASSERT_GE before use, since a
    // constructor cannot stop the test itself.
    int peer = -1;

    Connection()
    {
        // One thread can connect first and accept afterwards: the kernel completes the handshake
        // and queues the connection on the listener, so connect does not wait for acceptOne.
        if (client.open() && client.connect("127.0.0.1", listener.port(), 2000))
            peer = listener.acceptOne();
    }
    ~Connection()
    {
        if (peer >= 0)
            ::close(peer);
    }
    void closePeer()
    {
        ::close(peer);
        // Marks the descriptor as gone. Otherwise the destructor would close the same number
        // again, which might by then belong to another open descriptor.
        peer = -1;
    }
};

int intOption(int fd, int level, int name)
{
    // If getsockopt fails, v keeps -1, which no caller expects as an option value, so the failure
    // shows in the comparison.
    int v = -1;
    socklen_t len = sizeof v;
    ::getsockopt(fd, level, name, &v, &len);
    return v;
}

// Holds Google Test's capture of standard output, of which there can be only one at a time. Tests
// that need two captures therefore put the first in a block of its own or end it with text().
class StdoutCapture
{
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    std::string text()
    {
        // GetCapturedStdout ends the capture, so it may run only once. The first text() stores the
        // result and later calls return it; output printed after that first call is not part of
        // it.
        if (!m_done) {
            m_text = testing::internal::GetCapturedStdout();
            m_done = true;
        }
        return m_text;
    }
    // Ends the capture if the test has not done so, also when a failed ASSERT leaves the test
    // early; otherwise the next capture could not start.
    ~StdoutCapture() { text(); }

private:
    bool m_done = false;
    std::string m_text;
};

// Counts SIGPIPE deliveries while installed (the test program ignores it).
std::atomic<int> g_sigpipeCount{0};
// A counting handler takes the place of the ignored state, since an ignored SIGPIPE would leave no
// trace to check. The former action returns when the object goes out of scope.
class SigpipeCounter
{
public:
    SigpipeCounter()
    {
        // Cleared before the handler goes in, so that a count from an earlier test does not carry
        // over.
        g_sigpipeCount = 0;
        struct sigaction sa {};
        // A lambda without captures converts to the plain function pointer sigaction needs; that
        // is also why the counter is a global.
        sa.sa_handler = [](int) { ++g_sigpipeCount; };
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGPIPE, &sa, &m_old);
    }
    ~SigpipeCounter() { ::sigaction(SIGPIPE, &m_old, nullptr); }

private:
    struct sigaction m_old {};
};

}  // namespace

// ======================================================================
// NetAddr
// ======================================================================

TEST(NetAddrTest, DefaultHasEmptyTextsPortOneAndIPv4)
{
    NetAddr a;
    EXPECT_STREQ(a.getIP(), "");
    EXPECT_STREQ(a.getMulticastIP(), "");
    EXPECT_EQ(a.getPORT(), 1);
    EXPECT_EQ(a.getIPProtoVer(), 1);
    // 47 characters and the terminating zero, the limit that the next test checks from both sides.
    EXPECT_EQ(static_cast<int>(NetAddr::kTextSize), 48);
}

TEST(NetAddrTest, TextSettersAcceptAtMost47Characters)
{
    const std::string text47(47, 'a');
    const std::string text48(48, 'b');
    struct Setter
    {
        const char* name;
        // Pointers to members let one loop put both text fields through the same steps; name only
        // labels a failure.
        bool (NetAddr::*set)(const char*);
        const char* (NetAddr::*get)() const;
    };
    const Setter setters[] = {
        {"ip", &NetAddr::setIP, &NetAddr::getIP},
        {"multicast", &NetAddr::setMulticastIP, &NetAddr::getMulticastIP},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        NetAddr a;
        EXPECT_TRUE((a.*s.set)("10.0.0.1"));
        EXPECT_STREQ((a.*s.get)(), "10.0.0.1");
        // The setters check length and not form: 47 letters are no address and are still taken.
        EXPECT_TRUE((a.*s.set)(text47.c_str()));
        EXPECT_EQ(std::string((a.*s.get)()), text47);
        EXPECT_TRUE((a.*s.set)("10.0.0.2"));
        // 48 characters leave no room for the zero. The value set just before must survive, so a
        // refused text is neither cut to fit nor allowed to clear the field. The null pointer
        // below follows the same rule.
        EXPECT_FALSE((a.*s.set)(text48.c_str()));
        EXPECT_STREQ((a.*s.get)(), "10.0.0.2");
        EXPECT_FALSE((a.*s.set)(nullptr));
        EXPECT_STREQ((a.*s.get)(), "10.0.0.2");
        // An empty text is a valid value and clears the field, unlike a null pointer.
        EXPECT_TRUE((a.*s.set)(""));
        EXPECT_STREQ((a.*s.get)(), "");
    }
}

TEST(NetAddrTest, EqualityTable)
{
    struct Row
    {
        const char* ipA;
        unsigned short portA;
        int verA;
        const char* mcA;
        const char* ipB;
        unsigned short portB;
        int verB;
        const char* mcB;
        bool equal;
    };
    // Each false row differs from an equal pair in one field: port, version, address or multicast
    // address. The FE80 and FF02 rows show that both texts compare without regard to case.
    const Row rows[] = {
        {"192.168.1.10", 80, 1, "", "192.168.1.10", 80, 1, "", true},
        {"192.168.1.10", 80, 1, "", "192.168.1.10", 81, 1, "", false},
        {"FE80::1", 80, 2, "", "fe80::1", 80, 2, "", true},
        {"FE80::1", 80, 2, "", "fe80::1", 80, 1, "", false},
        {"10.0.0.1", 80, 1, "", "10.0.0.2", 80, 1, "", false},
        {"10.0.0.1", 80, 1, "FF02::1", "10.0.0.1", 80, 1, "ff02::1", true},
        {"10.0.0.1", 80, 1, "239.1.1.1", "10.0.0.1", 80, 1, "239.1.1.2", false},
        {"", 1, 1, "", "", 1, 1, "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.ipA) + " / " + r.ipB);
        NetAddr a, b;
        a.setIP(r.ipA);
        a.setPORT(r.portA);
        a.setIPProtoVer(r.verA);
        a.setMulticastIP(r.mcA);
        b.setIP(r.ipB);
        b.setPORT(r.portB);
        b.setIPProtoVer(r.verB);
        b.setMulticastIP(r.mcB);
        EXPECT_EQ(a == b, r.equal);
        // The swapped comparison shows that the result does not depend on which address stands on
        // the left.
        EXPECT_EQ(b == a, r.equal);
    }
}

TEST(NetAddrTest, CopyTakesAllFourFields)
{
    NetAddr a;
    a.setIP("198.18.0.7");
    a.setPORT(8080);
    a.setIPProtoVer(2);
    a.setMulticastIP("239.255.255.239");
    // One copy by the constructor and one by assignment, since a field could be lost in either;
    // the loop puts both through the same checks.
    NetAddr b(a);
    NetAddr c;
    c = a;
    for (const NetAddr* x : {&b, &c}) {
        EXPECT_STREQ(x->getIP(), "198.18.0.7");
        EXPECT_EQ(x->getPORT(), 8080);
        EXPECT_EQ(x->getIPProtoVer(), 2);
        EXPECT_STREQ(x->getMulticastIP(), "239.255.255.239");
        EXPECT_TRUE(*x == a);
    }
    EXPECT_TRUE(NetAddr::checkIP("not an address"));
}

// ======================================================================
// hSocket: error report and sticky error
// ======================================================================

TEST(HSocketErrorTest, OmittedErrorNumbersPrintNothingAndStayClear)
{
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    for (int err : {ENOENT, EPIPE, EADDRINUSE, ECONNRESET, EINTR}) {
        SCOPED_TRACE(err);
        StdoutCapture out;
        // Set only after the capture has begun, because starting the capture makes system calls
        // that can change errno. handError takes the error number from errno, so nothing may come
        // between these two lines.
        errno = err;
        s.handError("send");
        EXPECT_EQ(out.text(), "");
        EXPECT_FALSE(s.isError());
    }
    // Ties the names to their Linux numbers, so the test fails on a platform that numbers these
    // errors otherwise.
    EXPECT_EQ(EPIPE, 32);
    EXPECT_EQ(ENOENT, 2);
    EXPECT_EQ(EADDRINUSE, 98);
    EXPECT_EQ(ECONNRESET, 104);
}

TEST(HSocketErrorTest, ReportLineAndStickyOnlyForStreamSockets)
{
    struct Row
    {
        int type;
        bool sticky;
    };
    // Both kinds print the same line, but only the stream socket keeps the error. For a datagram
    // socket one failed call says nothing about the next.
    for (const Row& r : {Row{1, true}, Row{2, false}}) {
        SCOPED_TRACE(r.type);
        hSocket s(1, r.type);
        ASSERT_TRUE(s.open());
        StdoutCapture out;
        errno = ECONNREFUSED;
        s.handError("connect");
        const std::string expected = "socket error!! errorno=" + std::to_string(ECONNREFUSED) + "("
                                     + std::strerror(ECONNREFUSED) + "),func=connect,pid="
                                     + std::to_string(::getpid())
                                     + ",socket=" + std::to_string(s.getSocket()) + "\n";
        // text() also ends the capture, so the open() that follows runs with normal output.
        EXPECT_EQ(out.text(), expected);
        EXPECT_EQ(s.isError(), r.sticky);
        // open() clears the sticky error.
        ASSERT_TRUE(s.open());
        EXPECT_FALSE(s.isError());
    }
}

// A program's sink takes the reports instead of standard output: the call,
// the error with its text, and the peer of a stream socket (the one being
// connected to, also when the connection fails); datagram sockets have none.
struct SinkRecord
{
    int error;
    // The strings are copies of their own, so a record stays valid after the sink has returned.
    std::string message, call, peerIp;
    unsigned short peerPort;
};
// Global because RecordingSink is a free function and has no object to write to. The test clears
// it before installing the sink.
std::vector<SinkRecord> g_sinkRecords;

void RecordingSink(const TARVIK::SocketErrorReport& r)
{
    g_sinkRecords.push_back({r.error, r.message, r.call, r.peerIp, r.peerPort});
}

TEST(HSocketErrorTest, AnInstalledSinkTakesTheReportsWithTheirPeer)
{
    // Nothing listens on this port, so the kernel answers both connection attempts with a refusal.
    const unsigned short port = closedPort();
    g_sinkRecords.clear();
    TARVIK::SetSocketErrorSink(&RecordingSink);
    {
        StdoutCapture out;
        hSocket stream(1, 1);
        ASSERT_TRUE(stream.open());
        EXPECT_FALSE(stream.connect("127.0.0.1", port));
        hSocket timed(1, 1);
        ASSERT_TRUE(timed.open());
        EXPECT_FALSE(timed.connect("127.0.0.1", port, 5000));
        hSocket datagram(1, 2);
        ASSERT_TRUE(datagram.open());
        // Set by hand to an error that the refused connections do not give, so the last record can
        // be told from those before it.
        errno = ENETUNREACH;
        datagram.handError("sendto");
        EXPECT_EQ(out.text(), "") << "nothing on standard output";
    }
    // Taken out before the checks, so that a failing ASSERT_GE cannot leave the sink in place for
    // later tests.
    TARVIK::SetSocketErrorSink(nullptr);

    // The first and last records are read by position: the blocking connect and the datagram
    // socket. The records between them come from the timed connect, whose number is left open.
    ASSERT_GE(g_sinkRecords.size(), 2u);
    const SinkRecord& first = g_sinkRecords.front();
    EXPECT_EQ(first.error, ECONNREFUSED);
    EXPECT_EQ(first.message, std::strerror(ECONNREFUSED));
    EXPECT_EQ(first.call, "connect");
    EXPECT_EQ(first.peerIp, "127.0.0.1");
    EXPECT_EQ(first.peerPort, port);
    const SinkRecord& last = g_sinkRecords.back();
    EXPECT_EQ(last.error, ENETUNREACH);
    EXPECT_EQ(last.call, "sendto");
    EXPECT_EQ(last.peerIp, "");
    EXPECT_EQ(last.peerPort, 0);
    // The timed connection's failure names its peer too (the refusal comes
    // from the wait or from the send after it, whichever reports it).
    for (std::size_t i = 1; i + 1 < g_sinkRecords.size(); ++i)
        EXPECT_EQ(g_sinkRecords[i].peerIp, "127.0.0.1") << g_sinkRecords[i].call;

    // Without the sink, standard output again.
    StdoutCapture out;
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    errno = ECONNREFUSED;
    s.handError("connect");
    EXPECT_NE(out.text().find("socket error!! errorno="), std::string::npos);
}

TEST(HSocketErrorTest, RefusedConnectIsStickyAndBlocksDescriptorUntilOpen)
{
    const unsigned short port = closedPort();
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    {
        StdoutCapture out;
        EXPECT_FALSE(s.connect("127.0.0.1", port));
        EXPECT_NE(out.text().find("func=connect"), std::string::npos);
        EXPECT_NE(out.text().find("errorno=" + std::to_string(ECONNREFUSED)), std::string::npos);
    }
    EXPECT_TRUE(s.isError());

    // Swap in one end of a socket pair: while sticky, nothing reaches it.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(s.getSocket());
    // setSocket swaps the descriptor but leaves the error in place, as the refused calls below
    // show. The old descriptor is closed beforehand, since after the swap the object no longer
    // knows its number.
    s.setSocket(pair[0]);
    {
        StdoutCapture out;
        // With a healthy descriptor in place each call must still fail, and without a line of
        // output: the stored error is checked before the descriptor is used.
        EXPECT_EQ(s.send("x", 1, 0), -1);
        EXPECT_EQ(s.send("x", 1), -1);
        EXPECT_EQ(s.sendByFixLen("x", 1), -1);
        EXPECT_EQ(s.sendSelect(0), -1);
        EXPECT_EQ(s.recvSelect(0), -1);
        char buf[4];
        EXPECT_EQ(s.recv(buf, sizeof buf, 0, false), -1);
        EXPECT_EQ(s.recv(buf, sizeof buf, 0, true), -1);
        EXPECT_FALSE(s.setRecvBufferSize(4096));
        NetAddr local;
        EXPECT_FALSE(s.getSocketAddr(local));
        EXPECT_FALSE(s.connect("127.0.0.1", port, 100));
        EXPECT_EQ(out.text(), "");
    }
    char c;
    // -1 with EAGAIN means that the other end is still open and has sent nothing. A byte received
    // would mean that a send got through, and 0 that the descriptor had been closed.
    EXPECT_EQ(::recv(pair[1], &c, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(pair[1]);

    // open() makes a new descriptor and clears the error: usable again.
    RawListener listener;
    ASSERT_TRUE(s.open());
    EXPECT_FALSE(s.isError());
    ASSERT_TRUE(s.connect("127.0.0.1", listener.port(), 2000));
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(s.send("ok", 2, 1000), 2);
    char buf[2];
    EXPECT_EQ(::recv(peer, buf, 2, MSG_WAITALL), 2);
    ::close(peer);
}

TEST(HSocketErrorTest, DatagramSocketKeepsWorkingAfterReportedError)
{
    hSocket rx(1, 2);
    ASSERT_TRUE(rx.open());
    // Port 0 lets the kernel choose a free port; getSocketAddr then tells which one, so tests do
    // not compete for fixed numbers.
    ASSERT_TRUE(rx.bind("127.0.0.1", 0));
    NetAddr rxAddr;
    ASSERT_TRUE(rx.getSocketAddr(rxAddr));

    hSocket tx(1, 2);
    ASSERT_TRUE(tx.open());
    ASSERT_TRUE(tx.bind("127.0.0.1"));
    {
        StdoutCapture out;
        // This bind fails and is reported, but the socket keeps its first address and the sendTo
        // below must still work.
        EXPECT_FALSE(tx.bind("127.0.0.1"));  // already bound: EINVAL
        EXPECT_NE(out.text().find("func=bind"), std::string::npos);
    }
    EXPECT_FALSE(tx.isError());
    EXPECT_EQ(tx.sendTo("abc", 3, "127.0.0.1", rxAddr.getPORT()), 3);
    char buf[8];
    NetAddr from;
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), 3);
}

// ======================================================================
// hSocket: options
// ======================================================================

TEST(HSocketOptionTest, OpenSetsNoDelayAndKeepAliveOnStreamSockets)
{
    hSocket s(1, 1);
    // The constructor makes no descriptor; open() does. close() puts -1 back, and a second close()
    // still returns true.
    EXPECT_EQ(s.getSocket(), -1);
    ASSERT_TRUE(s.open());
    ASSERT_GE(s.getSocket(), 0);
    EXPECT_EQ(intOption(s.getSocket(), IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_EQ(intOption(s.getSocket(), SOL_SOCKET, SO_KEEPALIVE), 1);
    // Three seconds of silence before the first keep-alive probe; setKeepAlive can change it
    // later.
    EXPECT_EQ(intOption(s.getSocket(), IPPROTO_TCP, TCP_KEEPIDLE), 3);
    EXPECT_TRUE(s.close());
    EXPECT_EQ(s.getSocket(), -1);
    EXPECT_TRUE(s.close());
}

TEST(HSocketOptionTest, SetTOSRange)
{
    struct Row
    {
        int tos;
        bool ok;
        // The value goes into the upper six bits of the TOS byte, so it is multiplied by 4: 63
        // gives 252 and 10 gives 40. 64 would need a seventh bit and is refused. In refused rows
        // this field is not read.
        int byte;
    };
    const Row rows[] = {{63, true, 252}, {0, true, 0}, {10, true, 40}, {64, false, -1}, {-1, false, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tos);
        hSocket s(1, 1);
        ASSERT_TRUE(s.open());
        StdoutCapture out;
        EXPECT_EQ(s.setTOS(r.tos), r.ok);
        if (r.ok) {
            EXPECT_EQ(out.text(), "");
            EXPECT_EQ(intOption(s.getSocket(), IPPROTO_IP, IP_TOS), r.byte);
        } else {
            EXPECT_EQ(out.text(), "set TOS failed , param out of range !\n");
        }
    }
}

TEST(HSocketOptionTest, BufferReuseBroadcastAndKeepAlive)
{
    hSocket s(1, 2);
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(s.setRecvBufferSize(65536));
    ASSERT_TRUE(s.setSendBufferSize(65536));
    int rcv = 0, snd = 0;
    ASSERT_TRUE(s.getRecvBufferSize(rcv));
    ASSERT_TRUE(s.getSendBufferSize(snd));
    // At least, not equal: Linux doubles the requested size for its own bookkeeping, so 65536 is
    // usually read back as 131072.
    EXPECT_GE(rcv, 65536);
    EXPECT_GE(snd, 65536);

    EXPECT_TRUE(s.setReuseAddr(true));
    EXPECT_EQ(intOption(s.getSocket(), SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_TRUE(s.setReuseAddr(false));
    EXPECT_EQ(intOption(s.getSocket(), SOL_SOCKET, SO_REUSEADDR), 0);
    // The option only; nothing is sent.
    EXPECT_TRUE(s.setBroadcast(true));
    EXPECT_EQ(intOption(s.getSocket(), SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_TRUE(s.setBroadcast(false));

    // The keep-alive options belong to TCP, so they need a stream socket rather than the datagram
    // socket above.
    hSocket t(1, 1);
    ASSERT_TRUE(t.open());
    // The arguments are the idle time before the first probe, the time between probes, both in
    // seconds, and the number of unanswered probes allowed.
    EXPECT_TRUE(t.setKeepAlive(7, 2, 4));
    EXPECT_EQ(intOption(t.getSocket(), IPPROTO_TCP, TCP_KEEPIDLE), 7);
    EXPECT_EQ(intOption(t.getSocket(), IPPROTO_TCP, TCP_KEEPINTVL), 2);
    EXPECT_EQ(intOption(t.getSocket(), IPPROTO_TCP, TCP_KEEPCNT), 4);
    EXPECT_TRUE(t.setNoDelay());
    EXPECT_TRUE(t.setNonBlocking(true));
    EXPECT_TRUE(t.setNonBlocking(false));

    // Not opened, so there is no descriptor to set an option on: the calls return false and print
    // nothing.
    hSocket closed(1, 1);
    StdoutCapture out;
    EXPECT_FALSE(closed.setNoDelay());
    EXPECT_FALSE(closed.setNonBlocking(true));
    EXPECT_EQ(out.text(), "");
}

TEST(HSocketOptionTest, OpenMulticastBindsWithReuseAndWithoutReport)
{
    hSocket s(1, 2);
    ASSERT_TRUE(s.open());
    NetAddr local;
    local.setIP("127.0.0.1");
    local.setPORT(0);
    {
        StdoutCapture out;
        // Sets SO_REUSEADDR and binds to the given address. A second call fails like a second
        // bind() but, unlike bind(), prints no line.
        EXPECT_TRUE(s.openMulticast(local));
        EXPECT_FALSE(s.openMulticast(local));  // already bound: false, no line
        EXPECT_EQ(out.text(), "");
    }
    EXPECT_EQ(intOption(s.getSocket(), SOL_SOCKET, SO_REUSEADDR), 1);
    NetAddr bound;
    ASSERT_TRUE(s.getSocketAddr(bound));
    // Port 0 went in, so the port read back here must be the one the kernel chose.
    EXPECT_STREQ(bound.getIP(), "127.0.0.1");
    EXPECT_NE(bound.getPORT(), 0);

    hSocket other(3, 2);  // neither IPv4 nor IPv6: nothing to do
    ASSERT_TRUE(other.open());
    EXPECT_TRUE(other.openMulticast(local));
}

// ======================================================================
// hSocket: stream connections and data
// ======================================================================

TEST(HSocketStreamTest, ListenAcceptConnectRoundTrip)
{
    hSocket server(1, 1);
    ASSERT_TRUE(server.open());
    // Before bind, because the kernel looks at SO_REUSEADDR when the address is bound; setting it
    // later would not help that bind.
    ASSERT_TRUE(server.setReuseAddr(true));
    ASSERT_TRUE(server.bind("127.0.0.1", 0));
    ASSERT_TRUE(server.listen(8));
    NetAddr serverAddr;
    ASSERT_TRUE(server.getSocketAddr(serverAddr));
    EXPECT_STREQ(serverAddr.getIP(), "127.0.0.1");
    EXPECT_EQ(serverAddr.getIPProtoVer(), 1);

    hSocket client(1, 1);
    ASSERT_TRUE(client.open());
    // Succeeds before accept is called, since the kernel completes the handshake and keeps the
    // connection in the listen queue.
    ASSERT_TRUE(client.connect(serverAddr, 2000));
    NetAddr dest = client.getTCPDestAddress();
    EXPECT_TRUE(dest == serverAddr);
    // The client's own port, chosen by the kernel during connect, is what the accepting side must
    // name as its peer.
    NetAddr clientAddr;
    ASSERT_TRUE(client.getSocketAddr(clientAddr));

    // Needs no open(): accept gives it the descriptor and the peer address.
    hSocket conn(1, 1);
    ASSERT_EQ(server.accept(conn, 2000), 0);
    EXPECT_GE(conn.getSocket(), 0);
    EXPECT_STREQ(conn.getTCPDestAddress().getIP(), "127.0.0.1");
    EXPECT_EQ(conn.getTCPDestAddress().getPORT(), clientAddr.getPORT());
    EXPECT_EQ(conn.getTCPDestAddress().getIPProtoVer(), 1);

    // The timed connect leaves the socket blocking again.
    EXPECT_EQ(::fcntl(client.getSocket(), F_GETFL) & O_NONBLOCK, 0);

    // 0 means ready. The waits in these tests return -2 when time runs out and -1 on failure, so 0
    // is the good case.
    EXPECT_EQ(client.sendSelect(0), 0);
    EXPECT_EQ(client.send("hello", 5, 1000), 5);
    char buf[16] = {0};
    EXPECT_EQ(conn.recv(buf, sizeof buf, 1000, false), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(conn.send("back", 4), 4);
    EXPECT_EQ(client.recvSelect(1000), 0);
    // Without this the 4 bytes of "back" would lie over "hello" and read as "backo", since recv
    // writes no terminator.
    std::memset(buf, 0, sizeof buf);
    // A time-out of -1 waits without limit; the data has been seen by recvSelect already, so the
    // call returns at once.
    EXPECT_EQ(client.recv(buf, sizeof buf, -1, true), 4);
    EXPECT_STREQ(buf, "back");
}

TEST(HSocketStreamTest, BlockingConnectFormsSetPeerAddress)
{
    RawListener listener;
    hSocket a(1, 1);
    ASSERT_TRUE(a.open());
    // The form without a time-out. It returns although acceptOne is not called in this test,
    // because the connection waits in the listener's queue.
    ASSERT_TRUE(a.connect("127.0.0.1", listener.port()));
    EXPECT_STREQ(a.getTCPDestAddress().getIP(), "127.0.0.1");
    EXPECT_EQ(a.getTCPDestAddress().getPORT(), listener.port());

    NetAddr target;
    target.setIP("127.0.0.1");
    target.setPORT(listener.port());
    hSocket b(1, 1);
    ASSERT_TRUE(b.open());
    ASSERT_TRUE(b.connect(target));
    EXPECT_TRUE(b.getTCPDestAddress() == target);

    // Numeric text only: a host name does not resolve, and that is not a
    // socket error.
    hSocket c(1, 1);
    ASSERT_TRUE(c.open());
    StdoutCapture out;
    EXPECT_FALSE(c.connect("localhost", listener.port()));
    EXPECT_FALSE(c.connect("localhost", listener.port(), 100));
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.isError());
}

TEST(HSocketStreamTest, TimedConnectToClosedPortFailsQuickly)
{
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    const auto start = Clock::now();
    EXPECT_FALSE(s.connect("127.0.0.1", closedPort(), 3000));
    // The refusal itself must end the wait. The bound lies below the 3000 ms time-out, so a
    // connect that only gave up at its limit would fail here.
    EXPECT_LT(msSince(start), 2500);
}

TEST(HSocketStreamTest, TimedConnectRunsOutWhenBacklogIsFull)
{
    // A listener with backlog 0 that never accepts: once its queue is full
    // the kernel drops further connection requests, so a connect waits.
    RawListener listener(0);
    // Holds all the clients, so each connection that succeeded stays open while the next one is
    // tried.
    std::vector<std::unique_ptr<hSocket>> clients;
    bool timedOut = false;
    // How many connections the queue takes is up to the kernel, so the loop goes on until one
    // connect fails; 16 tries only bound the test.
    for (int i = 0; i < 16 && !timedOut; ++i) {
        clients.push_back(std::make_unique<hSocket>(1, 1));
        ASSERT_TRUE(clients.back()->open());
        const auto start = Clock::now();
        if (!clients.back()->connect("127.0.0.1", listener.port(), 200)) {
            // Tells a time-out from a refusal, which would come back at once. The margin below 200
            // ms allows for rounding.
            EXPECT_GE(msSince(start), 150);
            timedOut = true;
        }
    }
    EXPECT_TRUE(timedOut);
}

TEST(HSocketStreamTest, AcceptTimesOut)
{
    hSocket server(1, 1);
    ASSERT_TRUE(server.open());
    ASSERT_TRUE(server.bind("127.0.0.1", 0));
    ASSERT_TRUE(server.listen(4));
    hSocket conn(1, 1);
    // A time-out of 0 looks once and returns -2 at once if no connection is waiting.
    EXPECT_EQ(server.accept(conn, 0), -2);
    const auto start = Clock::now();
    EXPECT_EQ(server.accept(conn, 100), -2);
    EXPECT_GE(msSince(start), 80);
    // A time-out must leave the target socket as it was, here without a descriptor.
    EXPECT_EQ(conn.getSocket(), -1);
}

TEST(HSocketStreamTest, TimedConnectReportsAnImmediateFailure)
{
    // A connect the kernel refuses at once (here: the socket is connected
    // already, by a blocking connect) fails and is reported; it is never
    // taken for a connection.
    RawListener listener;
    hSocket client(1, 1);
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(client.connect("127.0.0.1", listener.port()));
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    {
        StdoutCapture out;
        // The socket is connected, so the kernel answers EISCONN instead of starting a connection.
        // The call must return false although a working connection exists, and the error then
        // sticks.
        EXPECT_FALSE(client.connect("127.0.0.1", listener.port(), 1000));
        EXPECT_NE(out.text().find("func=connect"), std::string::npos);
        EXPECT_NE(out.text().find("errorno=" + std::to_string(EISCONN)), std::string::npos);
    }
    EXPECT_TRUE(client.isError());
    ::close(peer);

    // A refused loopback connection fails as before, within its bound.
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    // A second capture in the same test, possible only because the first ended with its block
    // above.
    StdoutCapture out;
    const auto start = Clock::now();
    EXPECT_FALSE(s.connect("127.0.0.1", closedPort(), 3000));
    EXPECT_LT(msSince(start), 2500);
}

TEST(HSocketStreamTest, NameInfoFailureIsNotASocketError)
{
    hSocket s(1, 1);
    ASSERT_TRUE(s.open());
    sockaddr_storage ss{};
    ss.ss_family = AF_UNSPEC;  // no address family getnameinfo knows
    char host[64];
    char serv[16];
    StdoutCapture out;
    // getnameinfo reports through its return value, so errno may hold something stale. If the
    // failure were passed on as a socket error, EBADF would be printed and would stick.
    errno = EBADF;  // left over from some earlier call
    EXPECT_NE(s.base_getnameinfo(reinterpret_cast<const sockaddr*>(&ss), sizeof ss, host,
                                 sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV),
              0);
    EXPECT_FALSE(s.isError());
    EXPECT_EQ(out.text(), "");
}

TEST(HSocketStreamTest, AcceptIntoItselfClosesTheListeningDescriptor)
{
    hSocket server(1, 1);
    ASSERT_TRUE(server.open());
    ASSERT_TRUE(server.bind("127.0.0.1", 0));
    ASSERT_TRUE(server.listen(4));
    NetAddr serverAddr;
    ASSERT_TRUE(server.getSocketAddr(serverAddr));
    hSocket client(1, 1);
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(client.connect(serverAddr, 2000));

    // Noted now, because after the accept the object no longer knows the number of the listening
    // descriptor.
    const int listening = server.getSocket();
    ASSERT_EQ(server.accept(server, 2000), 0);
    // The connection gets its descriptor while the old one is still open, so the numbers differ.
    // Nothing may open a descriptor before the next check: the kernel hands out the lowest free
    // number, and fcntl would then find the old one in use again.
    EXPECT_NE(server.getSocket(), listening);
    // The listening descriptor is gone, not leaked.
    EXPECT_EQ(::fcntl(listening, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    // The socket is now the connection.
    EXPECT_EQ(server.send("hi", 2, 1000), 2);
    char buf[2];
    EXPECT_EQ(::recv(client.getSocket(), buf, 2, MSG_WAITALL), 2);

    // Accepting into another socket closes what that one held before.
    hSocket listener(1, 1);
    ASSERT_TRUE(listener.open());
    ASSERT_TRUE(listener.bind("127.0.0.1", 0));
    ASSERT_TRUE(listener.listen(4));
    ASSERT_TRUE(listener.getSocketAddr(serverAddr));
    hSocket other(1, 1);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.connect(serverAddr, 2000));
    hSocket conn(1, 1);
    // Opened only so that conn holds a descriptor which the accept must close; otherwise it would
    // leak.
    ASSERT_TRUE(conn.open());
    const int before = conn.getSocket();
    ASSERT_EQ(listener.accept(conn, 2000), 0);
    EXPECT_NE(conn.getSocket(), before);
    EXPECT_EQ(::fcntl(before, F_GETFD), -1);
}

TEST(HSocketStreamTest, RecvTimesOutOnIdleConnection)
{
    Connection c;
    ASSERT_GE(c.peer, 0);
    char buf[8];
    StdoutCapture out;
    auto start = Clock::now();
    // The result is -2 and not -1, so a caller can tell an idle connection from a broken one.
    // Running out of time neither prints a line nor sets the error.
    EXPECT_EQ(c.client.recv(buf, sizeof buf, 0, false), -2);
    EXPECT_EQ(c.client.recvSelect(0), -2);
    EXPECT_LT(msSince(start), 1000);
    start = Clock::now();
    EXPECT_EQ(c.client.recv(buf, sizeof buf, 100, false), -2);
    EXPECT_GE(msSince(start), 80);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketStreamTest, PeerCloseGivesMinusOneWithoutReport)
{
    Connection c;
    ASSERT_GE(c.peer, 0);
    c.closePeer();
    char buf[8];
    StdoutCapture out;
    // The system's recv gives 0 when the peer has closed; here it becomes -1. isError() stays
    // false, so the return value is the only sign that the connection has ended.
    EXPECT_EQ(c.client.recv(buf, sizeof buf, 1000, false), -1);
    EXPECT_EQ(c.client.recvByFixLen(buf, sizeof buf), -1);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketStreamTest, SendAfterPeerCloseFailsWithoutSigpipe)
{
    // Declared before the connection, so the counting handler is in place before anything is sent.
    SigpipeCounter sigpipe;
    Connection c;
    ASSERT_GE(c.peer, 0);
    c.closePeer();
    StdoutCapture out;
    // The first send may still be accepted; the peer's reset then makes the
    // following sends fail (ECONNRESET, then EPIPE).
    int failures = 0;
    // Waits for the peer's reset without a fixed delay: at most 100 tries with 5 ms after each
    // send that succeeds, about half a second, and done after three failures.
    for (int i = 0; i < 100 && failures < 3; ++i) {
        if (c.client.send("data", 4, 1000) == -1)
            ++failures;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(g_sigpipeCount.load(), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketStreamTest, SendOnShutDownSocketReturnsEpipeWithoutSigpipe)
{
    SigpipeCounter sigpipe;
    Connection c;
    ASSERT_GE(c.peer, 0);
    // Closing the sending side makes the very first send fail with EPIPE, with no need to wait for
    // a reset from the peer as above.
    ASSERT_EQ(::shutdown(c.client.getSocket(), SHUT_WR), 0);
    StdoutCapture out;
    // Cleared so that the EPIPE checked below must come from this send.
    errno = 0;
    EXPECT_EQ(c.client.send("x", 1, 1000), -1);
    EXPECT_EQ(errno, EPIPE);
    EXPECT_EQ(c.client.nonBlockingSend("x", 1), -1);
    EXPECT_EQ(g_sigpipeCount.load(), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketStreamTest, FixedLengthTransfersMoveEveryByte)
{
    Connection c;
    ASSERT_GE(c.peer, 0);
    hSocket peer(1, 1);
    // Gives the raw descriptor to an hSocket, so both ends of the transfer go through the class.
    peer.setSocket(c.peer);
    c.peer = -1;  // now owned by peer

    std::vector<char> data(512 * 1024);
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats: 3, 10, 17 and
    // so on. A lost or displaced piece shows up unless the shift is a multiple of 256.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    std::vector<char> got(data.size());
    int received = 0;
    // Must read while the sender is writing. With nobody reading, the socket buffers would fill
    // and sendByFixLen would give up, as the next test shows.
    std::thread reader([&] { received = peer.recvByFixLen(got.data(), static_cast<unsigned>(got.size())); });
    EXPECT_EQ(c.client.sendByFixLen(data.data(), static_cast<unsigned>(data.size())),
              static_cast<int>(data.size()));
    // Only after the join may received and got be read, as the other thread writes them.
    reader.join();
    EXPECT_EQ(received, static_cast<int>(data.size()));
    EXPECT_TRUE(got == data);
}

TEST(HSocketStreamTest, SendByFixLenReportsTimeOutWhenPeerStopsReading)
{
    Connection c;
    ASSERT_GE(c.peer, 0);
    // Small buffers on both sides, so that the 16 MiB below cannot fit and the sender soon finds
    // no room.
    ASSERT_TRUE(c.client.setSendBufferSize(4096));
    const int small = 4096;
    ::setsockopt(c.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // The timed send never blocks beyond its wait: a peer that stops reading
    // ends the transfer with -2 instead of hanging.
    std::vector<char> data(16 * 1024 * 1024);
    const auto start = Clock::now();
    EXPECT_EQ(c.client.sendByFixLen(data.data(), static_cast<unsigned>(data.size())), -2);
    // Shows that the call did wait for room before giving up; the upper bound shows that it did
    // not hang.
    EXPECT_GE(msSince(start), 250);
    EXPECT_LT(msSince(start), 10000);
    // A single send with a time-out moves only what fits, then reports -2.
    const int first = c.client.send(data.data(), static_cast<unsigned>(data.size()), 0);
    // How much still fits is up to the kernel: either nothing, which is -2, or some part of the
    // data, but not all of it.
    EXPECT_TRUE(first == -2 || (first >= 0 && first < static_cast<int>(data.size())));
    // The call before took what room there was and the peer does not read, so 50 ms pass without
    // progress and the result is -2.
    EXPECT_EQ(c.client.send(data.data(), static_cast<unsigned>(data.size()), 50), -2);
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketStreamTest, NonBlockingCalls)
{
    Connection c;
    ASSERT_GE(c.peer, 0);
    ASSERT_TRUE(c.client.setNonBlocking(true));
    char buf[8];
    // -3 means that nothing is there yet, kept apart from -1 for a failed or closed connection; no
    // wait takes place.
    EXPECT_EQ(c.client.nonBlockingRecv(buf, sizeof buf), -3);
    ASSERT_EQ(::send(c.peer, "abc", 3, 0), 3);
    // Waits until the bytes have arrived; without it the next call could still find nothing and
    // return -3.
    ASSERT_EQ(c.client.recvSelect(1000), 0);
    EXPECT_EQ(c.client.nonBlockingRecv(buf, sizeof buf), 3);
    EXPECT_EQ(c.client.nonBlockingSend("xy", 2), 2);
    char peerBuf[2];
    EXPECT_EQ(::recv(c.peer, peerBuf, 2, MSG_WAITALL), 2);
    c.closePeer();
    // A closed peer also makes the socket readable, so the wait returns 0, and only the receive
    // that follows tells of the end with -1.
    ASSERT_EQ(c.client.recvSelect(1000), 0);
    EXPECT_EQ(c.client.nonBlockingRecv(buf, sizeof buf), -1);
}

// ======================================================================
// hSocket: interrupted waits
// ======================================================================

namespace {

std::atomic<int> g_sigusr1Count{0};

// Installs a SIGUSR1 handler without SA_RESTART, so that system calls on the
// signalled thread fail with EINTR.
class InterruptingSignal
{
public:
    InterruptingSignal()
    {
        g_sigusr1Count = 0;
        struct sigaction sa {};
        sa.sa_handler = [](int) { ++g_sigusr1Count; };
        sigemptyset(&sa.sa_mask);
        // Without SA_RESTART in the flags the kernel does not resume an interrupted recv by
        // itself; the class has to carry on.
        sa.sa_flags = 0;
        ::sigaction(SIGUSR1, &sa, &m_old);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &m_old, nullptr); }

private:
    struct sigaction m_old {};
};

}  // namespace

TEST(HSocketInterruptTest, InterruptedWaitKeepsItsTimeOutAndIsNotSticky)
{
    InterruptingSignal sig;
    Connection c;
    ASSERT_GE(c.peer, 0);
    // The signal must hit the thread that waits in recv. One sent to the whole process could be
    // handled by the kicker thread and interrupt nothing.
    const pthread_t self = ::pthread_self();
    std::thread kicker([self] {
        // Signals at about 40, 80, 120 and 160 ms, all within the 400 ms wait.
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ::pthread_kill(self, SIGUSR1);
        }
    });
    char buf[8];
    StdoutCapture out;
    const auto start = Clock::now();
    EXPECT_EQ(c.client.recv(buf, sizeof buf, 400, false), -2);
    // A wait that ended at the first signal would return after about 40 ms; the result must come
    // only when the full time has passed.
    EXPECT_GE(msSince(start), 350);
    kicker.join();
    // At least one, not four: signals of the same number that are pending together are merged.
    EXPECT_GE(g_sigusr1Count.load(), 1);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(c.client.isError());
}

TEST(HSocketInterruptTest, InterruptedUnlimitedReceiveStillGetsTheData)
{
    InterruptingSignal sig;
    Connection c;
    ASSERT_GE(c.peer, 0);
    const pthread_t self = ::pthread_self();
    // A copy for the thread, which then uses no member of c.
    const int peer = c.peer;
    std::thread kicker([self, peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ::pthread_kill(self, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ::pthread_kill(self, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ::send(peer, "late", 4, 0);
    });
    char buf[8] = {0};
    // Two signals arrive, at about 40 and 80 ms, before the data at about 120 ms. With no time
    // limit, each interruption must lead to another wait and not to -1.
    EXPECT_EQ(c.client.recv(buf, sizeof buf, -1, false), 4);
    kicker.join();
    EXPECT_STREQ(buf, "late");
    EXPECT_FALSE(c.client.isError());
}

// ======================================================================
// hSocket: datagrams
// ======================================================================

TEST(HSocketDatagramTest, ChunkedSendToSendsSuccessiveDatagrams)
{
    hSocket rx(1, 2);
    ASSERT_TRUE(rx.open());
    ASSERT_TRUE(rx.bind("127.0.0.1", 0));
    NetAddr rxAddr;
    ASSERT_TRUE(rx.getSocketAddr(rxAddr));

    hSocket tx(1, 2);
    ASSERT_TRUE(tx.open());
    ASSERT_TRUE(tx.bind("127.0.0.1"));
    NetAddr txAddr;
    ASSERT_TRUE(tx.getSocketAddr(txAddr));

    // 250 is below 256, so each byte holds its own offset, and a datagram with the wrong part of
    // the data cannot compare equal.
    std::vector<char> data(250);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i);
    // The last argument is the largest piece per datagram: 250 bytes go out as 100, 100 and 50.
    // The result is the total over all of them.
    EXPECT_EQ(tx.sendTo(data.data(), 250, "127.0.0.1", rxAddr.getPORT(), 100), 250);

    const unsigned sizes[] = {100, 100, 50};
    unsigned offset = 0;
    for (unsigned size : sizes) {
        char buf[512];
        NetAddr from;
        // Each call returns one datagram, whatever room the buffer has, so the sizes show how the
        // data was cut.
        ASSERT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), static_cast<int>(size));
        EXPECT_EQ(std::memcmp(buf, data.data() + offset, size), 0);
        EXPECT_STREQ(from.getIP(), "127.0.0.1");
        EXPECT_EQ(from.getPORT(), txAddr.getPORT());
        EXPECT_EQ(from.getIPProtoVer(), 1);
        offset += size;
    }
    char buf[8];
    NetAddr from;
    // Nothing is left after the third datagram; a further one, such as an empty one at the end,
    // would not give -2.
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 0), -2);
}

TEST(HSocketDatagramTest, AddressFormsAndSenderText)
{
    hSocket rx(1, 2);
    ASSERT_TRUE(rx.open());
    NetAddr bindAddr;
    bindAddr.setIP("127.0.0.1");
    bindAddr.setPORT(0);
    ASSERT_TRUE(rx.bind(bindAddr));
    NetAddr rxAddr;
    ASSERT_TRUE(rx.getSocketAddr(rxAddr));

    hSocket tx(1, 2);
    ASSERT_TRUE(tx.open());
    ASSERT_TRUE(tx.bind("127.0.0.1", 0));
    NetAddr txAddr;
    ASSERT_TRUE(tx.getSocketAddr(txAddr));

    EXPECT_EQ(tx.sendTo("one", 3, rxAddr), 3);
    // Pieces of at most 4 bytes: 6 bytes arrive as datagrams of 4 and 2, which the receives below
    // find in that order after the first 3.
    EXPECT_EQ(tx.sendTo("twotwo", 6, rxAddr, 4), 6);
    EXPECT_EQ(tx.sendToBroadcast("x", 1, rxAddr), 1);  // a plain send to a loopback address

    char buf[16] = {0};
    char ip[50];
    unsigned short port = 0;
    // The overload below takes no time-out, so readiness is checked first and the test does not
    // block there if the datagram was lost.
    ASSERT_EQ(rx.recvSelect(1000), 0);
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, ip, port), 3);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_EQ(port, txAddr.getPORT());
    NetAddr from;
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), 4);
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), 2);
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), 1);
}

TEST(HSocketDatagramTest, FailuresOfSendToAndBind)
{
    hSocket s(1, 2);
    ASSERT_TRUE(s.open());
    StdoutCapture out;
    // Numeric hosts only: no resolution, no report.
    EXPECT_EQ(s.sendTo("x", 1, "localhost", 9), -1);
    // A piece size of 0 could not move the transfer forward, so the call refuses it with -1.
    EXPECT_EQ(s.sendTo("x", 1, "127.0.0.1", 9, 0), -1);
    EXPECT_FALSE(s.bind(nullptr, 0));
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(s.isError());
}

TEST(HSocketDatagramTest, EmptyDatagramCountsAsFailure)
{
    hSocket rx(1, 2);
    ASSERT_TRUE(rx.open());
    ASSERT_TRUE(rx.bind(static_cast<const char*>(nullptr)));  // any address, port 0
    NetAddr rxAddr;
    ASSERT_TRUE(rx.getSocketAddr(rxAddr));
    // The text of the any address. The sender below therefore aims at the loopback address and
    // takes only the port from rxAddr.
    EXPECT_STREQ(rxAddr.getIP(), "0.0.0.0");

    // A raw socket, so that the empty datagram does not depend on how the class itself handles a
    // send of length 0.
    const int tx = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(rxAddr.getPORT());
    ASSERT_EQ(::sendto(tx, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ::close(tx);

    char buf[8];
    NetAddr from;
    // A marker that no sender address could produce; it must still be there after the call.
    from.setIP("unchanged");
    // A datagram of length 0 makes the system call return 0, which the class reports as -1, just
    // as for a closed stream. The sender's address is not filled in.
    EXPECT_EQ(rx.recvFrom(buf, sizeof buf, from, 1000), -1);
    EXPECT_STREQ(from.getIP(), "unchanged");
}

// ======================================================================
// hSocket: IPv6 loopback (skipped where the machine has no ::1)
// ======================================================================

TEST(HSocketIPv6Test, LoopbackConnectAndAccept)
{
    hSocket server(2, 1);
    ASSERT_TRUE(server.open());
    StdoutCapture out;
    const bool bound = server.bind("::1", 0);
    // Ends the capture right after the bind, whose failure prints a report line; the rest of the
    // test then runs with normal output.
    out.text();
    if (!bound)
        GTEST_SKIP() << "no IPv6 loopback address";
    ASSERT_TRUE(server.listen(4));
    NetAddr addr;
    ASSERT_TRUE(server.getSocketAddr(addr));
    EXPECT_STREQ(addr.getIP(), "::1");
    EXPECT_EQ(addr.getIPProtoVer(), 2);

    hSocket client(2, 1);
    ASSERT_TRUE(client.open());
    ASSERT_TRUE(client.connect("::1", addr.getPORT(), 2000));
    hSocket conn(2, 1);
    ASSERT_EQ(server.accept(conn, 2000), 0);
    EXPECT_STREQ(conn.getTCPDestAddress().getIP(), "::1");
    EXPECT_EQ(conn.getTCPDestAddress().getIPProtoVer(), 2);
    EXPECT_EQ(client.send("v6", 2, 1000), 2);
    char buf[4] = {0};
    EXPECT_EQ(conn.recv(buf, sizeof buf, 1000, false), 2);
    EXPECT_STREQ(buf, "v6");
}

// ---------------------------------------------------------------------------
// A socket without a descriptor (never opened, or closed): every wait fails
// at once instead of waiting out its time-out, or for ever.

TEST(HSocketNoDescriptorTest, WaitsFailAtOnce)
{
    struct Case
    {
        const char* name;
        bool open;  // opened (then closed) before the calls
    };
    for (const Case& c : {Case{"never opened", false}, Case{"closed", true}}) {
        SCOPED_TRACE(c.name);
        // Shared with the detached thread below, which may outlive this loop pass if its receive
        // does not return; a local object would be destroyed under it.
        auto s = std::make_shared<hSocket>(1, 1);
        if (c.open) {
            ASSERT_TRUE(s->open());
            ASSERT_TRUE(s->close());
        }
        char buf[8];
        const auto start = Clock::now();
        EXPECT_EQ(s->recvSelect(2000), -1);
        EXPECT_EQ(s->sendSelect(2000), -1);
        EXPECT_EQ(s->recv(buf, sizeof buf, 2000, false), -1);
        EXPECT_EQ(s->send("x", 1, 2000), -1);
        EXPECT_EQ(s->sendByFixLen("x", 1), -1);
        // Four of the five calls carry a time-out of 2000 ms, so a total under 500 ms shows that
        // none of them waited it out.
        EXPECT_LT(msSince(start), 500);
        // The unlimited fixed-length receive ends too (watched from here,
        // so that a failure cannot hang the test program).
        auto done = std::make_shared<std::atomic<int>>(0);
        std::thread([s, done] {
            char b[4];
            *done = s->recvByFixLen(b, sizeof b) == -1 ? 1 : 2;
        }).detach();
        const auto waitStart = Clock::now();
        // Looks every 5 ms for up to 2 seconds. If the receive is stuck, the value is still 0 and
        // the check below fails instead of a join that hangs.
        while (done->load() == 0 && msSince(waitStart) < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(done->load(), 1);
    }
}

// A short exchange's socket: non-blocking, no options, the connection
// started and completed by the first send; a refusal shows at that send.
TEST(HSocketDeferredConnectTest, FirstSendCompletesOrReportsTheConnection)
{
    RawListener listener;
    NetAddr to;
    to.setIP("127.0.0.1");
    to.setPORT(listener.port());
    hSocket s(1, 1);
    ASSERT_TRUE(s.OpenNonBlocking());
    EXPECT_NE(::fcntl(s.getSocket(), F_GETFL) & O_NONBLOCK, 0);
    // open() turns TCP_NODELAY on; this way of opening leaves it at the system's default, off.
    EXPECT_EQ(intOption(s.getSocket(), IPPROTO_TCP, TCP_NODELAY), 0);
    EXPECT_GE(s.ConnectStart(to), 0);
    // The connection may still be in progress here, so the time-out covers both its completion and
    // the send.
    EXPECT_EQ(s.send("ping", 4, 2000), 4);
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    char buf[8] = {};
    ASSERT_EQ(::recv(peer, buf, sizeof buf, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    ASSERT_EQ(::send(peer, "pong", 4, 0), 4);
    EXPECT_EQ(s.recv(buf, sizeof buf, 2000, false), 4);
    ::close(peer);

    NetAddr closed;
    closed.setIP("127.0.0.1");
    closed.setPORT(closedPort());
    hSocket refused(1, 1);
    ASSERT_TRUE(refused.OpenNonBlocking());
    const auto start = Clock::now();
    // The kernel may refuse at once or only after ConnectStart has returned. Both are accepted: a
    // negative result here, or -1 from the first send.
    if (refused.ConnectStart(closed) >= 0)
        EXPECT_EQ(refused.send("x", 1, 2000), -1);
    EXPECT_LT(msSince(start), 1000);
    NetAddr name;
    name.setIP("localhost");
    // As with connect, only numeric addresses are taken, so a host name fails here without a
    // connection being tried.
    EXPECT_EQ(refused.ConnectStart(name), -1);
}
