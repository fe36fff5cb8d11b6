// Binary packet protocol: the 24-byte head, the login and talk bodies, the
// binary login and talk-back against a scripted camera on 127.0.0.1.
#include "test_sdk_transport_server.h"

#include "sdk/netapp.h"
#include "sdk/packethead.h"
#include "sdk/talkobj.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace sdktest;

namespace {

// The length is passed explicitly because the head contains zero bytes, at which a plain C string
// would end.
std::string wire(const _PACKET_HEAD_S& head)
{
    unsigned char out[24];
    EncodePacketHead(head, out);
    return std::string(reinterpret_cast<char*>(out), 24);
}

// Builds a 28-byte packet: a head announcing four bytes, then the word with its lowest byte first.
// A word of 40 goes out as 28 00 00 00 in hex.
std::string record(std::uint16_t command, std::int32_t result, std::uint32_t word)
{
    std::string r = wire(MakePacketHead(command, 4, result));
    for (int i = 0; i < 4; ++i)
        r.push_back(char((word >> (8 * i)) & 0xFF));
    return r;
}

// ---------------------------------------------------------------------------
// Head and bodies

TEST(PacketHead, EncodesLittleEndian)
{
    const _PACKET_HEAD_S head = MakePacketHead(704, 0x01020304, static_cast<std::int32_t>(0x80008F6Au));
    const std::string bytes = wire(head);
    // Fixes the layout by offset: magic at 0, length at 4, command at 8, result at 12, then eight
    // zero bytes. Command 704 is 0x2C0 and so appears as C0 02.
    const unsigned char expected[24] = {0x77, 0x88, 0, 0, 0x04, 0x03, 0x02, 0x01, 0xC0, 0x02, 0, 0,
                                        0x6A, 0x8F, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 24), 0);

    _PACKET_HEAD_S parsed;
    ASSERT_TRUE(ParsePacketHead(bytes.data(), 24, &parsed));
    EXPECT_EQ(parsed.magic, 0x8877u);
    EXPECT_EQ(parsed.length, 0x01020304u);
    EXPECT_EQ(parsed.command, 704);
    EXPECT_EQ(parsed.result, static_cast<std::int32_t>(0x80008F6Au));
}

TEST(PacketHead, NeedsAWholeHeadWithTheMagic)
{
    std::string bytes = wire(MakePacketHead(101, 292, 0));
    _PACKET_HEAD_S parsed;
    // The fill shows that a refused head leaves the output alone; callers cannot count on it being
    // cleared.
    std::memset(&parsed, 0xAB, sizeof parsed);
    for (std::size_t n = 0; n < 24; ++n)
        EXPECT_FALSE(ParsePacketHead(bytes.data(), n, &parsed)) << n;
    EXPECT_EQ(parsed.magic, 0xABABABABu);  // untouched
    // Changes the magic from 0x8877 to 0x7777, so a full 24 bytes must still be refused.
    bytes[1] = 0x77;
    EXPECT_FALSE(ParsePacketHead(bytes.data(), 24, &parsed));
    EXPECT_FALSE(ParsePacketHead(nullptr, 24, &parsed));
}

// The scanner looks at the front of a receive buffer and reports one packet at a time. With 27 of
// 28 bytes it asks for more, and with 56 it returns just the first packet; the caller moves on by
// r.size to reach the next.
TEST(PacketHead, ScanTakesWholeRecordsOnly)
{
    const std::string two = record(402, 0, 40) + record(403, 0, 0);
    PacketRecord r;
    const auto* p = reinterpret_cast<const unsigned char*>(two.data());
    EXPECT_EQ(ScanPacket(p, 0, 4072, &r), PacketScan::NeedMore);
    EXPECT_EQ(ScanPacket(p, 23, 4072, &r), PacketScan::NeedMore);
    EXPECT_EQ(ScanPacket(p, 27, 4072, &r), PacketScan::NeedMore);
    ASSERT_EQ(ScanPacket(p, 56, 4072, &r), PacketScan::Record);
    EXPECT_EQ(r.size, 28u);
    EXPECT_EQ(r.head.command, 402);
    EXPECT_EQ(r.word, 40u);
    ASSERT_EQ(ScanPacket(p + 28, 28, 4072, &r), PacketScan::Record);
    EXPECT_EQ(r.head.command, 403);
    // A bare head is a whole record of its own.
    const std::string bare = wire(MakePacketHead(103, 0, 0));
    ASSERT_EQ(ScanPacket(reinterpret_cast<const unsigned char*>(bare.data()), 24, 4072, &r),
              PacketScan::Record);
    // A packet without a body has no word to read, so word is set to 0 instead of keeping the 40
    // or 0 of an earlier scan.
    EXPECT_EQ(r.word, 0u);
    std::string bad = two;
    bad[0] = 0;
    EXPECT_EQ(ScanPacket(reinterpret_cast<const unsigned char*>(bad.data()), 56, 4072, &r),
              PacketScan::Malformed);
    // Only the head is present, yet the announced 5000 bytes exceed the limit of 4072, so the scan
    // fails at once instead of waiting for a body it could not take.
    const std::string huge = wire(MakePacketHead(402, 5000, 0));
    EXPECT_EQ(ScanPacket(reinterpret_cast<const unsigned char*>(huge.data()), 24, 4072, &r),
              PacketScan::Malformed);
}

// The 80-byte body has the user name at 0 in 32 bytes, the password at 32 in 16 bytes, four fixed
// bytes at 48 and zeros after that. Both texts need a closing zero, so 31 and 15 characters are
// the longest accepted.
TEST(PacketBodies, LoginBodyFieldsAndLimits)
{
    unsigned char body[80];
    ASSERT_TRUE(BuildLoginBody("@k_tmr_p@", "#k_tmr_p#", body));
    EXPECT_STREQ(reinterpret_cast<char*>(body), "@k_tmr_p@");
    EXPECT_STREQ(reinterpret_cast<char*>(body + 32), "#k_tmr_p#");
    const unsigned char constant[4] = {0x68, 0x74, 0x02, 0x00};
    EXPECT_EQ(std::memcmp(body + 48, constant, 4), 0);
    for (int i = 52; i < 80; ++i)
        EXPECT_EQ(body[i], 0) << i;

    // Filling with 0x55 first makes the closing zeros at 31 and 47 something the builder must have
    // written, and later shows that a refusal happens before the first byte is stored.
    std::memset(body, 0x55, sizeof body);
    EXPECT_TRUE(BuildLoginBody(std::string(31, 'u'), std::string(15, 'p'), body));
    EXPECT_EQ(body[31], 0);
    EXPECT_EQ(body[47], 0);
    std::memset(body, 0x55, sizeof body);
    EXPECT_FALSE(BuildLoginBody(std::string(32, 'u'), "p", body));
    EXPECT_FALSE(BuildLoginBody("u", std::string(16, 'p'), body));
    EXPECT_EQ(body[0], 0x55);  // untouched
}

TEST(PacketBodies, TalkOpenBody)
{
    unsigned char body[36];
    BuildTalkOpenBody(body);
    // Everything outside the three bytes set below must be zero, which the comparison of all 36
    // bytes enforces.
    unsigned char expected[36] = {};
    expected[4] = 0x68;
    expected[5] = 0x74;
    expected[24] = 255;
    EXPECT_EQ(std::memcmp(body, expected, 36), 0);
}

// ---------------------------------------------------------------------------
// A scripted binary camera: reads packets and answers as the test says.

struct Packet
{
    _PACKET_HEAD_S head;
    std::string body;
};

// Reads the head, then as many body bytes as the head announces. It returns false on a close, a
// timeout or a bad head, and the time limit applies to head and body separately. An empty body
// skips the second read.
bool readPacket(int fd, Packet& p, int ms = 3000)
{
    char raw[24];
    if (!readExact(fd, raw, 24, ms) || !ParsePacketHead(raw, 24, &p.head))
        return false;
    p.body.assign(p.head.length, '\0');
    return p.head.length == 0 || readExact(fd, &p.body[0], p.head.length, ms);
}

// Each connection runs the script given by the test, which reads, answers and logs packets while
// the test makes its SDK calls. The log is shared between the two sides, so it is reached only
// under the lock.
class BinaryCamera
{
public:
    using Script = std::function<void(int fd, BinaryCamera& cam)>;
    explicit BinaryCamera(Script script)
        : m_script(std::move(script)), m_server([this](int fd) { m_script(fd, *this); })
    {
    }
    void log(const Packet& p)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_packets.push_back(p);
    }
    // Returns a copy, so the test can go through the packets without holding the lock while the
    // script goes on logging.
    std::vector<Packet> packets()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_packets;
    }
    std::uint16_t port() const { return m_server.port(); }
    void stop() { m_server.stop(); }
    // Set by logUntilClosed when its reading ends. Atomic because the test polls it without taking
    // the lock.
    std::atomic<bool> closed{false};

private:
    Script m_script;
    std::mutex m_lock;
    std::vector<Packet> m_packets;
    // Must stay the last member: it is constructed after the script, lock and log that its
    // callback uses, and destroyed before them.
    LoopbackServer m_server;
};

// Logs every packet until the client closes.
void logUntilClosed(int fd, BinaryCamera& cam)
{
    Packet p;
    // The loop ends on any failed read, so ten seconds of silence also count as closed; tests
    // should finish well before that.
    while (readPacket(fd, p, 10000))
        cam.log(p);
    cam.closed = true;
}

class BinaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The event log is shared by the tests, so it is emptied after the callback is set.
        // Without that, event counts would include what an earlier test left behind.
        ZVKNET_SetEventCallback(recordEvent);
        events().clear();
    }
};

TEST_F(BinaryTest, TalkOpenDataAndClose)
{
    BinaryCamera camera([](int fd, BinaryCamera& cam) {
        Packet p;
        if (!readPacket(fd, p))
            return;
        cam.log(p);
        // A bare head with result 0 is enough to accept a talk channel; there is no reply body.
        sendAll(fd, wire(MakePacketHead(103, 0, 0)));
        logUntilClosed(fd, cam);
    });
    int context = 0;
    void* seenInEvent = nullptr;
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, "127.0.0.1", camera.port(), "", "", &context,
                                &handle),
              ZVK_OK);
    ASSERT_NE(handle, nullptr);
    {
        const auto log = events().snapshot();
        // The open event has to be delivered before OpenModule returns, since the log is read
        // right away. It carries the same handle the caller receives and the caller's own context
        // pointer.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].code, unsigned(ZVK_EVENT_TALK_OPEN));
        EXPECT_EQ(log[0].module, handle);
        EXPECT_EQ(log[0].context, &context);
        seenInEvent = log[0].module;
    }
    EXPECT_EQ(seenInEvent, handle);

    const std::string frame1(28 + 320, 'a'), frame2(28 + 160, 'b');
    EXPECT_EQ(ZVKNET_SendTalkData(handle, frame1.data(), frame1.size()), ZVK_OK);
    EXPECT_EQ(ZVKNET_SendTalkData(handle, frame2.data(), frame2.size()), ZVK_OK);
    // Empty and null frames succeed without producing a packet. That is confirmed further down,
    // where the camera has seen three packets: the open request and two frames.
    EXPECT_EQ(ZVKNET_SendTalkData(handle, frame2.data(), 0), ZVK_OK);  // nothing sent
    EXPECT_EQ(ZVKNET_SendTalkData(handle, nullptr, 10), ZVK_OK);       // nothing sent
    // Drops the open event, so that the close event is expected to be the single entry.
    events().clear();
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    {
        const auto log = events().snapshot();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].code, unsigned(ZVK_EVENT_TALK_CLOSE));
        EXPECT_EQ(log[0].context, &context);
    }
    // The log and the closed flag are final only once the script has ended, so the server is
    // stopped before they are checked.
    camera.stop();
    EXPECT_TRUE(camera.closed.load());
    const std::vector<Packet> packets = camera.packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].head.command, 103);
    // Requests carry this code in the result field as well; on the talk channel that holds for the
    // open request and for the audio packets.
    EXPECT_EQ(packets[0].head.result, static_cast<std::int32_t>(0x80008F6Au));
    unsigned char openBody[36];
    BuildTalkOpenBody(openBody);
    EXPECT_EQ(packets[0].body, std::string(reinterpret_cast<char*>(openBody), 36));
    EXPECT_EQ(packets[1].head.command, 202);
    EXPECT_EQ(packets[1].head.result, static_cast<std::int32_t>(0x80008F6Au));
    EXPECT_EQ(packets[1].body, frame1);
    EXPECT_EQ(packets[2].body, frame2);
}

// A talk module has no login: a heartbeat opened on it reports it online
// while its channel is open, sends nothing into the audio stream, and reports
// it offline once the channel is gone.
TEST_F(BinaryTest, TalkHeartBeatStaysOnlineWhileTheChannelIsOpen)
{
    BinaryCamera camera([](int fd, BinaryCamera& cam) {
        Packet p;
        if (!readPacket(fd, p))
            return;
        cam.log(p);
        sendAll(fd, wire(MakePacketHead(103, 0, 0)));
        logUntilClosed(fd, cam);
    });
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, "127.0.0.1", camera.port(), "", "", nullptr,
                                &handle),
              ZVK_OK);
    {
        // The block limits the life of this shared pointer. Held any longer, it would keep the
        // module object alive past CloseModule.
        std::shared_ptr<CNetBase> module = theNetApp.Acquire(handle);
        ASSERT_TRUE(module);
        EXPECT_EQ(module->GetDeviceIp(), "127.0.0.1");
        EXPECT_EQ(module->GetConnPort(), camera.port());
        // Shortens the period so that many beats fit into the 800 ms wait. Just two online events
        // are demanded, which leaves slow machines plenty of room.
        module->SetHeartBeatPeriod(40);
    }
    events().clear();
    ASSERT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);
    const auto start = Clock::now();
    while (elapsedMs(start) < 800)
        sleepMs(10);
    ASSERT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    const std::vector<unsigned> codes = events().codes();
    EXPECT_GE(std::count(codes.begin(), codes.end(), unsigned(ZVK_EVENT_ONLINE)), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), unsigned(ZVK_EVENT_OFFLINE)), 0);
    const std::string frame(28 + 16, 'a');
    // Sending after the heartbeat has been closed shows that stopping it leaves the talk channel
    // usable.
    EXPECT_EQ(ZVKNET_SendTalkData(handle, frame.data(), frame.size()), ZVK_OK);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    const auto waitClose = Clock::now();
    // Waits until the camera has noticed the close, so that the packet list is complete. The limit
    // keeps a lost close from hanging the test.
    while (!camera.closed.load() && elapsedMs(waitClose) < 3000)
        sleepMs(5);
    // Only the talk open and the audio frame reached the camera.
    const std::vector<Packet> packets = camera.packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].head.command, 103);
    EXPECT_EQ(packets[1].head.command, 202);
}

// A refusal returns the camera's own result code to the caller, whereas a cut, malformed or absent
// answer gives 0x80008F6A. In each case the handle keeps the value it had before the call and no
// event is sent.
TEST_F(BinaryTest, TalkOpenFailures)
{
    struct Row
    {
        const char* name;
        std::function<void(int)> answer;
        int expected;
    };
    const Row rows[] = {
        {"refused", [](int fd) { sendAll(fd, wire(MakePacketHead(103, 0, 0x81F01))); }, 0x81F01},
        {"four bytes and close",
         [](int fd) { sendAll(fd, wire(MakePacketHead(103, 0, 0)).substr(0, 4)); },
         static_cast<int>(0x80008F6Au)},
        {"wrong magic",
         [](int fd) {
             std::string w = wire(MakePacketHead(103, 0, 0));
             w[0] = 0x78;
             sendAll(fd, w);
             // Keeps the connection open for a while, so the client fails on the magic and not on
             // an early close, which another row covers.
             sleepMs(200);
         },
         static_cast<int>(0x80008F6Au)},
        {"closed at once", [](int) {}, static_cast<int>(0x80008F6Au)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events().clear();
        BinaryCamera camera([&](int fd, BinaryCamera&) {
            Packet p;
            if (readPacket(fd, p))
                row.answer(fd);
        });
        // A non-null marker tells an untouched handle from one that was set to null.
        void* handle = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, "127.0.0.1", camera.port(), "", "", nullptr,
                                    &handle),
                  row.expected);
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1));
        EXPECT_TRUE(events().codes().empty());
    }
    // With nobody listening, the connect itself fails, and that has its own error code, distinct
    // from a failed talk exchange.
    void* handle = nullptr;
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, "127.0.0.1", closedPort(), "", "", nullptr,
                                &handle),
              ZVK_ERR_NO_CONNECTION);
    EXPECT_TRUE(events().codes().empty());
}

TEST_F(BinaryTest, FailedTalkSendDropsTheChannel)
{
    BinaryCamera camera([](int fd, BinaryCamera&) {
        Packet p;
        if (readPacket(fd, p))
            sendAll(fd, wire(MakePacketHead(103, 0, 0)));
        // then hang up
    });
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_TALK, "127.0.0.1", camera.port(), "", "", nullptr,
                                &handle),
              ZVK_OK);
    camera.stop();
    // One mebibyte per send fills the socket buffers quickly, so the broken connection shows after
    // few rounds.
    const std::string frame(1 << 20, 'x');
    int r = ZVK_OK;
    const auto start = Clock::now();
    // The first send may still land in the socket buffer; one soon fails.
    for (int i = 0; i < 50 && r == ZVK_OK; ++i) {
        r = ZVKNET_SendTalkData(handle, frame.data(), frame.size());
        sleepMs(5);
    }
    EXPECT_LE(r, 0);
    EXPECT_NE(r, ZVK_OK);
    EXPECT_LT(elapsedMs(start), 5000);
    // The failed send drops the channel but not the module: the handle stays valid and must still
    // be closed. Since sends without a channel return ZVK_OK, that result alone does not prove
    // that audio was delivered.
    EXPECT_FALSE(static_cast<CNetBase*>(handle)->HasChannel());
    // Later sends do nothing.
    EXPECT_EQ(ZVKNET_SendTalkData(handle, frame.data(), 100), ZVK_OK);
    ZVKNET_CloseModule(handle);
}

// ---------------------------------------------------------------------------
// Binary login

TEST_F(BinaryTest, BinaryLoginResults)
{
    struct Row
    {
        const char* name;
        std::function<void(int)> answer;
        int expected;
    };
    // The login maps failures differently from the talk channel. A result in the head is passed
    // on, here 5, even though a full body follows; a cut head gives -1 and a wrong magic
    // ZVK_ERR_GENERAL, where talk reports 0x80008F6A for both.
    const Row rows[] = {
        {"refused with 5", [](int fd) { sendAll(fd, wire(MakePacketHead(101, 292, 5)) + std::string(292, '\0')); },
         5},
        {"four bytes then close",
         [](int fd) { sendAll(fd, wire(MakePacketHead(101, 292, 0)).substr(0, 4)); }, -1},
        {"wrong magic", [](int fd) {
             std::string w = wire(MakePacketHead(101, 0, 0));
             w[0] = 0;
             sendAll(fd, w);
             // Holds the connection open so that the wrong magic, not a close, decides the result.
             sleepMs(100);
         },
         ZVK_ERR_GENERAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BinaryCamera camera([&](int fd, BinaryCamera& cam) {
            Packet p;
            if (!readPacket(fd, p))
                return;
            cam.log(p);
            row.answer(fd);
        });
        void* handle = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", camera.port(), "@k_tmr_p@",
                                    "#k_tmr_p#", nullptr, &handle),
                  row.expected);
        // A failed login must not write the handle, so the marker is still there.
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1));
        camera.stop();
        const std::vector<Packet> packets = camera.packets();
        // Exactly one packet means that nothing, such as a keep-alive, follows a login that
        // failed.
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].head.command, 101);
        EXPECT_EQ(packets[0].head.result, static_cast<std::int32_t>(0x80008F6Au));
        unsigned char body[80];
        BuildLoginBody("@k_tmr_p@", "#k_tmr_p#", body);
        EXPECT_EQ(packets[0].body, std::string(reinterpret_cast<char*>(body), 80));
    }
}

TEST_F(BinaryTest, BinaryLoginKeepsTheChannelAndSendsAKeepAlive)
{
    BinaryCamera camera([](int fd, BinaryCamera& cam) {
        Packet p;
        if (!readPacket(fd, p))
            return;
        cam.log(p);
        // The accepting reply has a 292-byte body behind its head. The client has to take it off
        // the stream, or those bytes would be read as the start of the next packet.
        sendAll(fd, wire(MakePacketHead(101, 292, 0)) + std::string(292, '\0'));
        logUntilClosed(fd, cam);
    });
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", camera.port(), "user", "pw",
                                nullptr, &handle),
              ZVK_OK);
    auto* module = static_cast<CNetBase*>(handle);
    EXPECT_TRUE(module->HasChannel());
    // Another thread may use the module's binary channel at once.
    std::thread other([&] { EXPECT_EQ(module->KeepAliveSDK(), ZVK_OK); });
    other.join();
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    camera.stop();
    const std::vector<Packet> packets = camera.packets();
    // The test calls KeepAliveSDK once, yet two packets with command 400 are expected after the
    // login. Both come without a body, and unlike the login request the first is checked to carry
    // result 0.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1].head.command, 400);
    EXPECT_EQ(packets[1].head.result, 0);
    EXPECT_EQ(packets[1].head.length, 0u);
    EXPECT_EQ(packets[2].head.command, 400);
    EXPECT_TRUE(camera.closed.load());
}

// The limits are those of the login body: 31 characters for the user and 15 for the password, so
// 32 and 16 are one too many. The empty packet log shows that no shortened login was sent.
TEST_F(BinaryTest, OverlongCredentialsAreRefusedBeforeConnecting)
{
    BinaryCamera camera(logUntilClosed);
    void* handle = nullptr;
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", camera.port(),
                                std::string(32, 'u').c_str(), "pw", nullptr, &handle),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", camera.port(), "u",
                                std::string(16, 'p').c_str(), nullptr, &handle),
              ZVK_ERR_GENERAL);
    camera.stop();
    EXPECT_TRUE(camera.packets().empty());
}

TEST(UpgradeLogin, SettingWithBuiltInDefault)
{
    char user[32], password[16];
    // Expects the built-in values, so it relies on no earlier test having left other ones set.
    ASSERT_EQ(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password), ZVK_OK);
    EXPECT_STREQ(user, "@k_tmr_p@");
    EXPECT_STREQ(password, "#k_tmr_p#");
    // An empty user is an error, while a null argument means leave that part as it is. A refused
    // call changes nothing, as the later read shows: the password is still the default.
    EXPECT_EQ(ZVKNET_SetUpgradeLogin("", nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetUpgradeLogin(std::string(32, 'u').c_str(), nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetUpgradeLogin(nullptr, std::string(16, 'p').c_str()), ZVK_ERR_GENERAL);
    ASSERT_EQ(ZVKNET_SetUpgradeLogin("other", nullptr), ZVK_OK);
    ASSERT_EQ(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password), ZVK_OK);
    EXPECT_STREQ(user, "other");
    EXPECT_STREQ(password, "#k_tmr_p#");
    // The text "other" needs six bytes with its closing zero, so a buffer of five is refused
    // rather than filled with a cut name.
    EXPECT_EQ(ZVKNET_GetUpgradeLogin(user, 5, password, sizeof password), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetUpgradeLogin(nullptr, 5, password, sizeof password), ZVK_ERR_GENERAL);
    // The setting outlives the test, so the default is put back for whatever runs next in the same
    // process, including a repeat of this test.
    ASSERT_EQ(ZVKNET_SetUpgradeLogin("@k_tmr_p@", "#k_tmr_p#"), ZVK_OK);
}

}  // namespace
