// Firmware upload: the ".dev" head check, and UploadFile against a scripted
// camera on 127.0.0.1 (prepare, pieces, progress records, acknowledgement,
// events and result codes).
#include "test_sdk_transport_server.h"

#include "sdk/devhead.h"
#include "sdk/netapp.h"
#include "sdk/packethead.h"
#include "sdk/uploadobj.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace NETSDK;
using namespace sdktest;

namespace {

// ---------------------------------------------------------------------------
// ".dev" head

TEST(DevHead, CheckTable)
{
    // This is the smallest head that passes: 48 bytes with the magic in front and zeros elsewhere,
    // so the prepare flag is clear. The rows below each vary it in one respect.
    std::string valid(48, '\0');
    std::memcpy(&valid[0], "ABUF", 4);
    struct Row
    {
        const char* name;
        std::string data;
        int expected;
        bool prepare;
    };
    std::string flagged = valid;
    // Byte 25 alone carries the prepare flag. The row with bytes 24 and 26 set checks that a
    // neighbour is not read in its place.
    flagged[25] = 1;
    std::string badMagic = valid;
    badMagic[3] = 'G';
    std::string otherFlags = valid;
    otherFlags[24] = 1;
    otherFlags[26] = 1;
    const Row rows[] = {
        {"empty", "", ZVK_ERR_FILE_SHORT, false},
        {"47 bytes", valid.substr(0, 47), ZVK_ERR_FILE_SHORT, false},
        {"48 bytes", valid, ZVK_OK, false},
        {"prepare flag", flagged, ZVK_OK, true},
        {"neighbours of the flag", otherFlags, ZVK_OK, false},
        {"fourth byte differs", badMagic, ZVK_ERR_FILE_MAGIC, false},
        {"lower case", "abuf" + valid.substr(4), ZVK_ERR_FILE_MAGIC, false},
        {"longer file", valid + std::string(1000, 'x'), ZVK_OK, false},
    };
    for (const Row& row : rows) {
        DevHead head;
        // Start from the opposite of the expected flag, so a successful check that leaves
        // head.prepare untouched fails the row.
        head.prepare = !row.prepare;
        EXPECT_EQ(CheckDevHead(row.data.data(), row.data.size(), &head), row.expected) << row.name;
        if (row.expected == ZVK_OK) {
            EXPECT_EQ(head.prepare, row.prepare) << row.name;
        }
    }
    // Null data counts as a short file even with a sufficient length, and the null head pointer is
    // accepted here.
    EXPECT_EQ(CheckDevHead(nullptr, 48, nullptr), ZVK_ERR_FILE_SHORT);
}

// ---------------------------------------------------------------------------
// A scripted update port

std::string wire(const _PACKET_HEAD_S& head)
{
    unsigned char out[24];
    EncodePacketHead(head, out);
    return std::string(reinterpret_cast<char*>(out), 24);
}

// Builds a 28-byte device record: a 24-byte head announcing 4 bytes of body, then the word. The
// result travels in the head and the word in the body, so a test can script a failure and a
// percentage independently.
std::string record(std::uint16_t command, std::int32_t result, std::uint32_t word)
{
    std::string r = wire(MakePacketHead(command, 4, result));
    // The word goes out low byte first whatever the host's byte order: 40 becomes 28 00 00 00 in
    // hex.
    for (int i = 0; i < 4; ++i)
        r.push_back(char((word >> (8 * i)) & 0xFF));
    return r;
}

// False means either that the 24 bytes were not read or that they did not parse; serve ends the
// conversation in both cases.
bool readHeadOf(int fd, _PACKET_HEAD_S& head, int ms = 5000)
{
    char raw[24];
    return readExact(fd, raw, 24, ms) && ParsePacketHead(raw, 24, &head);
}

// What the camera saw.
struct Seen
{
    // Guards the fields below, which serve fills in on the server's side while a test may be
    // polling them.
    std::mutex lock;
    std::vector<std::uint16_t> commands;
    std::uint32_t announced = 0;
    std::string package;
    bool acknowledged = false;
};

// The device side after the package: writes the given bytes (with pauses
// between the pieces) and waits for the acknowledgement.
struct Device
{
    // Each entry is one send, so an entry may hold several records or a part of one. The entry
    // "<close>" is not sent but ends the conversation.
    std::vector<std::string> writes;
    int pauseMs = 5;
    bool waitAck = true;
};

// Plays the camera for one module: serve answers the login, records each later command in seen,
// and runs the Device script once the whole package has arrived. Tests close the module and call
// stop before examining the final state of seen.
class UpdatePort
{
public:
    // prepareAnswer: what to send after a 712 ("" = nothing).
    UpdatePort(Device device, std::string prepareAnswer = record(712, 0, 0))
        : m_device(std::move(device)),
          m_prepareAnswer(std::move(prepareAnswer)),
          m_server([this](int fd) { serve(fd); })
    {
    }
    std::uint16_t port() const { return m_server.port(); }
    void stop() { m_server.stop(); }
    Seen seen;

private:
    void serve(int fd)
    {
        _PACKET_HEAD_S head;
        // Login, then the keep-alive.
        if (!readHeadOf(fd, head) || head.command != 101)
            return;
        // The login body is read and dropped, because the next head is expected directly behind it
        // in the stream.
        std::string body(head.length, '\0');
        readExact(fd, &body[0], body.size());
        sendAll(fd, wire(MakePacketHead(101, 292, 0)) + std::string(292, '\0'));
        // Ends after 10 seconds without a head, on a lost connection or on an unreadable head. A
        // command without a branch below, such as 400, is recorded and left unanswered; its body
        // would not be skipped, so it must have none.
        while (readHeadOf(fd, head, 10000)) {
            {
                std::lock_guard<std::mutex> guard(seen.lock);
                seen.commands.push_back(head.command);
            }
            if (head.command == 712) {
                if (!m_prepareAnswer.empty())
                    sendAll(fd, m_prepareAnswer);
            } else if (head.command == 704) {
                std::string package(head.length, '\0');
                // The package is read before the lock is taken, so a test polling seen is not held
                // up by a long transfer. If it arrives incomplete, announced stays 0.
                if (!readExact(fd, &package[0], package.size(), 20000))
                    return;
                {
                    std::lock_guard<std::mutex> guard(seen.lock);
                    // Set only when the full package is in, so a non-zero value also tells a
                    // waiting test that the device phase has begun.
                    seen.announced = head.length;
                    seen.package.swap(package);
                }
                for (const std::string& w : m_device.writes) {
                    // The pause comes before every write, the first included, so the script's
                    // total delay is pauseMs times the number of entries.
                    sleepMs(m_device.pauseMs);
                    if (w == "<close>")
                        return;
                    sendAll(fd, w);
                }
            } else if (head.command == 403) {
                std::lock_guard<std::mutex> guard(seen.lock);
                // The client's acknowledgement must be a bare head with result 0, unlike the
                // camera's own 403 record, which carries a 4-byte word.
                seen.acknowledged = head.result == 0 && head.length == 0;
                return;
            }
        }
    }

    Device m_device;
    std::string m_prepareAnswer;
    // Declared last so that seen, the script and the prepare answer are constructed before the
    // server can call serve, and outlive it on destruction.
    LoopbackServer m_server;
};

class UploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVKNET_SetEventCallback(recordEvent);
        // The log is shared by all tests, so events left by an earlier one must go before this one
        // counts its own.
        events().clear();
        ASSERT_TRUE(dir.isValid());
    }

    // A package of size bytes with the magic and the prepare flag.
    std::string makeFile(const std::string& name, std::size_t size, bool prepare = false,
                         const char* magic = "ABUF")
    {
        std::string data(size, '\0');
        // The pattern takes 256 steps to repeat, as 7 is odd, so most lost or shifted pieces show
        // up when the received package is compared.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = char((i * 7 + 3) & 0xFF);
        std::memcpy(&data[0], magic, std::min<std::size_t>(4, size));
        // Written even when prepare is false: the pattern alone would leave 178 in byte 25. Files
        // of 25 bytes or fewer have no such byte.
        if (size > 25)
            data[25] = prepare ? 1 : 0;
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
        contents[path] = data;
        return path;
    }

    void* open(UpdatePort& port)
    {
        void* handle = nullptr;
        EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", port.port(), "@k_tmr_p@",
                                    "#k_tmr_p#", nullptr, &handle),
                  ZVK_OK);
        return handle;
    }

    // Stage and percent of every event 6 with this context.
    std::vector<std::pair<int, int>> progress(void* context)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : events().snapshot())
            if (e.code == unsigned(ZVK_EVENT_UPDATE)) {
                // An event with another context fails the test but is still collected, so the
                // sequence compared by the caller stays complete.
                EXPECT_EQ(e.context, context);
                out.emplace_back(e.stage, e.percent);
            }
        return out;
    }

    QTemporaryDir dir;
    std::map<std::string, std::string> contents;
};

using Progress = std::vector<std::pair<int, int>>;

TEST_F(UploadTest, ThreePiecesProgressAndAcknowledgement)
{
    UpdatePort port(Device{{record(402, 0, 40), record(403, 0, 0)}});
    void* handle = open(port);
    ASSERT_NE(handle, nullptr);
    // 3 MiB goes out in three pieces, reported as 33, 66 and 100: a third and two thirds are
    // rounded down. The {2, 40} event comes from the 402 record's word.
    const std::string path = makeFile("fw.dev", 3 << 20);
    int context = 0;
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), &context), ZVK_OK);
    EXPECT_EQ(progress(&context),
              (Progress{{1, 0}, {1, 33}, {1, 66}, {1, 100}, {2, 40}, {0, 0}, {0, 0}}));
    ZVKNET_CloseModule(handle);
    port.stop();
    // Taken only after stop, because serve needs the same lock to record what it reads.
    std::lock_guard<std::mutex> guard(port.seen.lock);
    EXPECT_EQ(port.seen.commands, (std::vector<std::uint16_t>{400, 704, 403}));
    EXPECT_EQ(port.seen.announced, 3u << 20);
    EXPECT_TRUE(port.seen.package == contents[path]);
    EXPECT_TRUE(port.seen.acknowledged);
}

TEST_F(UploadTest, HeartBeatStaysOutOfARunningUpload)
{
    // The camera takes a while to write the package; meanwhile the
    // heartbeat checks every 20 ms (its third failing check would log in).
    Device device{{record(402, 0, 50), record(402, 0, 100), record(403, 0, 0)}};
    // Three writes at 250 ms each stretch the device phase to about 750 ms, room for dozens of
    // checks at a 20 ms period.
    device.pauseMs = 250;
    UpdatePort port(device);
    void* handle = open(port);
    ASSERT_NE(handle, nullptr);
    const std::shared_ptr<CNetBase> module = theNetApp.Acquire(handle);
    ASSERT_TRUE(module);
    module->SetHeartBeatPeriod(20);
    const std::string path = makeFile("fw.dev", 1 << 20);
    int result = -1;
    std::thread upload([&] { result = ZVKNET_Upload(handle, path.c_str(), nullptr); });
    const auto start = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(port.seen.lock);
            if (port.seen.announced != 0)
                break;
        }
        // Give up waiting after 10 seconds but carry on, so that the upload thread is still joined
        // and the expectations report the failure.
        if (elapsedMs(start) > 10000)
            break;
        sleepMs(2);
    }
    EXPECT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);
    // result is written by the upload thread and may be read only after this join.
    upload.join();
    EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    EXPECT_EQ(result, ZVK_OK);
    ZVKNET_CloseModule(handle);
    port.stop();
    // Up to the acknowledgement, the connection carried the upload alone.
    // After it the heartbeat runs again until it is closed, and on a busy
    // machine its checks may already have logged in once more: what comes
    // after the acknowledgement is not the upload's.
    std::lock_guard<std::mutex> guard(port.seen.lock);
    const std::vector<std::uint16_t>& commands = port.seen.commands;
    const auto acknowledged = std::find(commands.begin(), commands.end(), std::uint16_t(403));
    // Must stop the test here if no 403 was seen, since the range below steps one past the found
    // element.
    ASSERT_NE(acknowledged, commands.end());
    EXPECT_EQ(std::vector<std::uint16_t>(commands.begin(), acknowledged + 1),
              (std::vector<std::uint16_t>{400, 704, 403}));
    EXPECT_TRUE(port.seen.acknowledged);
}

TEST_F(UploadTest, SmallestPackage)
{
    // No 402 record is scripted, so no stage 2 event appears, and a file that is nothing but its
    // head goes out as one piece, straight from 0 to 100.
    UpdatePort port(Device{{record(403, 0, 0)}});
    void* handle = open(port);
    const std::string path = makeFile("min.dev", 48);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_OK);
    EXPECT_EQ(progress(nullptr), (Progress{{1, 0}, {1, 100}, {0, 0}, {0, 0}}));
    ZVKNET_CloseModule(handle);
    port.stop();
    EXPECT_EQ(port.seen.announced, 48u);
    EXPECT_EQ(port.seen.package, contents[path]);
}

TEST_F(UploadTest, RecordsMergedAndSplitAcrossReceives)
{
    const std::string all = record(402, 0, 10) + record(402, 0, 20) + record(402, 0, 30)
                            + record(403, 0, 0);
    // Two records in one write, then one cut in the middle.
    Device device{{all.substr(0, 56), all.substr(56, 10), all.substr(66)}, 60};
    UpdatePort port(device);
    void* handle = open(port);
    const std::string path = makeFile("merge.dev", 100);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_OK);
    EXPECT_EQ(progress(nullptr),
              (Progress{{1, 0}, {1, 100}, {2, 10}, {2, 20}, {2, 30}, {0, 0}, {0, 0}}));
    ZVKNET_CloseModule(handle);
}

TEST_F(UploadTest, DeviceErrorEndsTheUpload)
{
    // The second record's result becomes the upload's return value. Its word 40 is not reported as
    // progress, and the closing {0, 0} events of a successful upload do not appear.
    UpdatePort port(Device{{record(402, 0, 10), record(402, 0x81F05, 40), record(403, 0, 0)}, 5,
                           false});
    void* handle = open(port);
    const std::string path = makeFile("err.dev", 1000);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), 0x81F05);
    EXPECT_EQ(progress(nullptr), (Progress{{1, 0}, {1, 100}, {2, 10}}));
    ZVKNET_CloseModule(handle);
}

TEST_F(UploadTest, DroppedConnectionInTheDevicePhase)
{
    UpdatePort port(Device{{record(402, 0, 10), "<close>"}});
    void* handle = open(port);
    const std::string path = makeFile("drop.dev", 1000);
    const auto start = Clock::now();
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_ERR_GENERAL);
    // The loss has to be noticed as such, well before any long wait for further records;
    // afterwards the module no longer has a channel.
    EXPECT_LT(elapsedMs(start), 5000);
    EXPECT_FALSE(static_cast<CNetBase*>(handle)->HasChannel());
    ZVKNET_CloseModule(handle);
}

TEST_F(UploadTest, MalformedRecordIsRefused)
{
    std::string bad = record(402, 0, 10);
    // Only the first byte of the head is spoilt; length, result and word stay as in a good record.
    bad[0] = 0x11;
    UpdatePort port(Device{{bad}, 5, false});
    void* handle = open(port);
    const std::string path = makeFile("bad.dev", 100);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_ERR_GENERAL);
    ZVKNET_CloseModule(handle);
}

TEST_F(UploadTest, PrepareAnswerIsConsumedBeforeTheDevicePhase)
{
    // The 712 answer and an early progress record arrive in one write; the
    // 712 answer must not reach the device phase, the progress record does.
    UpdatePort port(Device{{record(403, 0, 0)}}, record(712, 0, 0) + record(402, 0, 5));
    void* handle = open(port);
    const std::string path = makeFile("prep.dev", 4096, true);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), ZVK_OK);
    // The early 5 percent record is reported after {1, 100}, although its bytes arrived before the
    // package was sent: it is kept until the device phase reads it.
    EXPECT_EQ(progress(nullptr), (Progress{{1, 0}, {1, 100}, {2, 5}, {0, 0}, {0, 0}}));
    ZVKNET_CloseModule(handle);
    port.stop();
    EXPECT_EQ(port.seen.commands, (std::vector<std::uint16_t>{400, 712, 704, 403}));
}

TEST_F(UploadTest, RefusedPrepareSendsNoPackage)
{
    UpdatePort port(Device{{record(403, 0, 0)}}, record(712, 0x81F02, 0));
    void* handle = open(port);
    const std::string path = makeFile("prep2.dev", 4096, true);
    EXPECT_EQ(ZVKNET_Upload(handle, path.c_str(), nullptr), 0x81F02);
    // Not even {1, 0} is reported, so progress begins only once the prepare step has been
    // accepted.
    EXPECT_TRUE(progress(nullptr).empty());
    ZVKNET_CloseModule(handle);
    port.stop();
    EXPECT_EQ(port.seen.commands, (std::vector<std::uint16_t>{400, 712}));
}

TEST_F(UploadTest, FileFailuresSendNothing)
{
    UpdatePort port(Device{{record(403, 0, 0)}});
    void* handle = open(port);
    struct Row
    {
        std::string path;
        int expected;
    };
    // All rows share one open module, so each failure must also leave it fit for the next call.
    // The directory exists but still counts as a file that cannot be opened.
    const Row rows[] = {
        {dir.filePath("missing.dev").toStdString(), ZVK_ERR_FILE_OPEN},
        {makeFile("short.dev", 47), ZVK_ERR_FILE_SHORT},
        {makeFile("magic.dev", 48, false, "ABUG"), ZVK_ERR_FILE_MAGIC},
        {dir.path().toStdString(), ZVK_ERR_FILE_OPEN},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ZVKNET_Upload(handle, row.path.c_str(), nullptr), row.expected) << row.path;
    EXPECT_EQ(ZVKNET_Upload(handle, nullptr, nullptr), ZVK_ERR_GENERAL);

    // Above 4 GiB the packet could not announce the size (a sparse file).
    const std::string huge = makeFile("huge.dev", 48);
    // The size becomes 4294967297, which would wrap to 1 in 32 bits. Extending keeps the 48 valid
    // head bytes, so the refusal is due to the size alone.
    ASSERT_EQ(::truncate(huge.c_str(), (4LL << 30) + 1), 0);
    EXPECT_EQ(ZVKNET_Upload(handle, huge.c_str(), nullptr), ZVK_ERR_FILE_OPEN);

    EXPECT_TRUE(progress(nullptr).empty());
    ZVKNET_CloseModule(handle);
    port.stop();
    // The 400 comes from opening the module; none of the failed uploads added a command.
    EXPECT_EQ(port.seen.commands, (std::vector<std::uint16_t>{400}));
}

TEST_F(UploadTest, UploadNeedsAnUploadModule)
{
    EXPECT_EQ(ZVKNET_Upload(nullptr, "x", nullptr), ZVK_ERR_GENERAL);
    CUploadObj closed;
    // The file itself is valid, so the error can only come from the object never having been
    // opened.
    EXPECT_EQ(closed.UploadFile(makeFile("nochan.dev", 100).c_str(), nullptr),
              ZVK_ERR_UPLOAD_SEND);
    EXPECT_EQ(progress(nullptr), Progress{});
}

}  // namespace
