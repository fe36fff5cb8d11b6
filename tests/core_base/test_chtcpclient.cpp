// Tests of the TCP client over loopback connections.
#include "core_base/chtcpclient.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using TARVIK::CHTcpClient;
using TARVIK::kTcpClientFailure;
using TARVIK::NetAddr;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// wait.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The test support's listener on 127.0.0.1, with its address as the client
// takes it.
class Listener : public testsupport::Listener
{
public:
    using testsupport::Listener::Listener;
    NetAddr addr() const
    {
        NetAddr a;
        a.setIP("127.0.0.1");
        a.setPORT(port());
        return a;
    }
};

// An address on 127.0.0.1 where nothing listens.
NetAddr closedAddress()
{
    // Opening a listener first yields a real port number; once it is closed, a connect to that
    // port is refused at once instead of waiting for its time-out.
    Listener l;
    NetAddr a = l.addr();
    l.close();
    return a;
}

}  // namespace

TEST(CHTcpClientTest, FailureCodeIsDistinctFromSocketResults)
{
    // As a signed 32-bit number the value is negative, so it cannot be taken for a count of bytes.
    // It must also differ from -1 and -2, which RecvData returns for a closed peer and for a wait
    // that ran out.
    EXPECT_EQ(kTcpClientFailure, static_cast<int32_t>(0x80008F01u));
    EXPECT_LT(kTcpClientFailure, 0);
    EXPECT_NE(kTcpClientFailure, -1);
    EXPECT_NE(kTcpClientFailure, -2);
}

TEST(CHTcpClientTest, SendAndRecvWithoutConnectionFail)
{
    CHTcpClient client;
    EXPECT_FALSE(client.IsConnected());
    char buf[8];
    EXPECT_EQ(client.SendData("x", 1, 100), kTcpClientFailure);
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 100), kTcpClientFailure);

    Listener listener;
    // No accept is needed here: the system completes the connection while it waits in the
    // listener's queue.
    ASSERT_EQ(client.Connect(listener.addr(), 2000), 0);
    EXPECT_TRUE(client.IsConnected());
    client.DisConnect();
    EXPECT_FALSE(client.IsConnected());
    client.DisConnect();  // harmless a second time
    EXPECT_EQ(client.SendData("x", 1, 100), kTcpClientFailure);
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 100), kTcpClientFailure);
}

TEST(CHTcpClientTest, RoundTrip)
{
    Listener listener;
    CHTcpClient client;
    ASSERT_EQ(client.Connect(listener.addr(), 2000), 0);
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);

    EXPECT_EQ(client.SendData("hello", 5, 1000), 5);
    // The zeros behind the received bytes end the text for the string comparison.
    char buf[16] = {0};
    // TCP may deliver the five bytes in pieces; MSG_WAITALL waits until all are there.
    ASSERT_EQ(::recv(peer, buf, 5, MSG_WAITALL), 5);
    EXPECT_STREQ(buf, "hello");

    ASSERT_EQ(::send(peer, "world!", 6, 0), 6);
    std::memset(buf, 0, sizeof buf);
    // Returns with the 6 bytes that have arrived and does not wait for the buffer's 16 to fill.
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 1000), 6);
    EXPECT_STREQ(buf, "world!");

    // Nothing more to read: the wait runs out.
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 0), -2);
    // A wait that ran out is no loss of the connection; the caller may read again.
    EXPECT_TRUE(client.IsConnected());
    ::close(peer);
    client.DisConnect();
}

TEST(CHTcpClientTest, TimeOutFromTwoToThe31UpWaitsWithoutLimit)
{
    Listener listener;
    CHTcpClient client;
    ASSERT_EQ(client.Connect(listener.addr(), 0xFFFFFFFFul), 0);
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    // The data comes only after 100 ms. A time-out taken as zero or as already over would make
    // RecvData return before that, and the count of 4 below would fail.
    std::thread late([peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::send(peer, "late", 4, 0);
    });
    char buf[8] = {0};
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 0xFFFFFFFFul), 4);
    // The thread uses peer, so it must have ended before the socket is closed.
    late.join();
    EXPECT_STREQ(buf, "late");
    ::close(peer);
    client.DisConnect();
}

TEST(CHTcpClientTest, ConnectWhenConnectedKeepsTheConnection)
{
    Listener first;
    Listener second;
    CHTcpClient client;
    ASSERT_EQ(client.Connect(first.addr(), 2000), 0);
    const int peer = first.acceptOne();
    ASSERT_GE(peer, 0);

    // Connect on a connected client returns 0 without looking at the address, even one where
    // nothing listens. So 0 does not prove that the given address was reached; to change the peer,
    // call DisConnect first.
    EXPECT_EQ(client.Connect(second.addr(), 2000), 0);
    EXPECT_EQ(client.Connect(closedAddress(), 2000), 0);
    EXPECT_TRUE(client.IsConnected());
    // A wait of 100 ms shows that no connection came to the second listener.
    EXPECT_EQ(second.acceptOne(100), -1);

    // Still the first connection.
    EXPECT_EQ(client.SendData("same", 4, 1000), 4);
    char buf[4];
    EXPECT_EQ(::recv(peer, buf, 4, MSG_WAITALL), 4);
    ::close(peer);
    client.DisConnect();
}

TEST(CHTcpClientTest, RefusedConnectLeavesNoSocketAndNextConnectStartsAfresh)
{
    CHTcpClient client;
    // What the client may print on a failed connect is kept out of the test's output and dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.Connect(closedAddress(), 2000), kTcpClientFailure);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(client.IsConnected());
    char buf[4];
    EXPECT_EQ(client.SendData("x", 1, 100), kTcpClientFailure);
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 100), kTcpClientFailure);

    // The same client is used again: the refused attempt must leave nothing behind that would keep
    // the next Connect from working.
    Listener listener;
    ASSERT_EQ(client.Connect(listener.addr(), 2000), 0);
    EXPECT_TRUE(client.IsConnected());
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(client.SendData("ok", 2, 1000), 2);
    ::close(peer);
    client.DisConnect();
}

TEST(CHTcpClientTest, ConnectToNonNumericHostFails)
{
    CHTcpClient client;
    NetAddr addr;
    // Only numeric addresses are taken; the name is not looked up, even one as common as this.
    addr.setIP("localhost");
    addr.setPORT(80);
    EXPECT_EQ(client.Connect(addr, 200), kTcpClientFailure);
    EXPECT_FALSE(client.IsConnected());
}

TEST(CHTcpClientTest, ConnectTimesOutOnFullBacklog)
{
    // Backlog 0 and nobody accepting: after the queue fills, connection
    // requests are dropped and a connect waits until its time-out.
    Listener listener(0);
    // Keeps every client alive until the end, so that the connections made so far go on filling
    // the queue.
    std::vector<std::unique_ptr<CHTcpClient>> clients;
    bool timedOut = false;
    // How many connections fit is up to the system, so the loop tries up to 16 and stops at the
    // first that fails.
    for (int i = 0; i < 16 && !timedOut; ++i) {
        clients.push_back(std::make_unique<CHTcpClient>());
        const auto start = Clock::now();
        const int32_t r = clients.back()->Connect(listener.addr(), 200);
        if (r != 0) {
            EXPECT_EQ(r, kTcpClientFailure);
            // Shows that the failure came from waiting and not from a refusal; 150 instead of 200
            // leaves room for timer inaccuracy.
            EXPECT_GE(msSince(start), 150);
            EXPECT_FALSE(clients.back()->IsConnected());
            timedOut = true;
        }
    }
    EXPECT_TRUE(timedOut);
    for (auto& c : clients)
        c->DisConnect();
}

TEST(CHTcpClientTest, RecvAfterPeerCloseReturnsMinusOne)
{
    Listener listener;
    CHTcpClient client;
    ASSERT_EQ(client.Connect(listener.addr(), 2000), 0);
    const int peer = listener.acceptOne();
    ASSERT_GE(peer, 0);
    ::close(peer);
    char buf[8];
    // Here, unlike in the refused connect, the output is checked: a peer that closes is an
    // ordinary event and must print nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.RecvData(buf, sizeof buf, 1000), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The flag only changes through DisConnect.
    EXPECT_TRUE(client.IsConnected());
    // Needed before the client can be used again, since Connect keeps a connection that still
    // counts as open, even when the peer is gone.
    client.DisConnect();
    EXPECT_FALSE(client.IsConnected());
}
