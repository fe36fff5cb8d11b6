// Device commands against a scripted camera on 127.0.0.1: the exact request
// of every command (path, auth, the document in data, GET and POST heads and
// bodies), the port override, replies in pieces and percent-encoded,
// refusals before anything is sent, and the exception path.
#include "test_sdk_command_camera.h"

#include "sdk/devicemanageobj.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace NETSDK;
using namespace cmdtest;

namespace {

// The tests call ProcCmdOn on a module primed with a port and an authid, then compare what the
// local camera recorded with text built here from the same parts: path, authid, percent-encoded
// document and body. CommandTest holds one camera and one module; the camera answers code 0 until
// a test scripts another reply. Refusals are shown by counting connections after a short wait.
// CommandInterfaceTest takes the same path through the C functions, where the authid comes from a
// login reply.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
const char kAuth[] = "tok123";

// The head is compared as one string, so header order, letter case and the closing blank line all
// count. hostPort is the module's own port, even when the connection goes to another one.
std::string getHead(const std::string& target, std::uint16_t hostPort)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(hostPort)
           + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data"
             "\r\n\r\n";
}

// Differs from the GET head by the verb and by a Content-Length line, which must stand before
// content-type.
std::string postHead(const std::string& target, std::uint16_t hostPort, std::size_t length)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(hostPort)
           + "\r\nAccept: */*\r\ncache-control: no-cache\r\nContent-Length: "
           + std::to_string(length) + "\r\ncontent-type: multipart/form-data\r\n\r\n";
}

_ZVK_PTZ_CTRL_S ptz(unsigned cmd, unsigned d1, unsigned d2)
{
    _ZVK_PTZ_CTRL_S r;
    // Clearing the record first leaves only the bytes set below to tell one caller's record from
    // another's.
    std::memset(&r, 0, sizeof r);
    r.reserved[0] = 0xAA;  // bytes 0-2 are not read
    r.cmd = std::uint8_t(cmd);
    r.data1 = std::uint8_t(d1);
    r.data2 = std::uint8_t(d2);
    return r;
}

class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override { module.prime(camera.port(), kAuth); }
    void TearDown() override { module.dropLogin(); }

    // The order is that of ProcCmdOn: two pointers, two numbers, then the port, where 0 selects
    // the module's own.
    int run(int command, const void* d1 = nullptr, const void* d2 = nullptr,
            unsigned long n1 = 0, unsigned long n2 = 0, unsigned long port = 0)
    {
        return CDeviceManageObj::ProcCmdOn(module, command, const_cast<void*>(d1),
                                           const_cast<void*>(d2), n1, n2, port);
    }

    // Declared before the module and so destroyed after it; the module never outlives the camera
    // it talks to.
    CmdCamera camera;
    TestModule module;
};

// One call and the request it must cause. withData is separate from document because a null
// argument still leaves "&data=" in the request with nothing after it, while a command without a
// document has no data part at all.
struct Row
{
    const char* name;
    int command;
    const void* d1;
    const void* d2;
    unsigned long n1;
    unsigned long n2;
    std::string path;
    bool withData;
    std::string document;     // decoded "data" (when withData)
    bool post;
    std::string body;         // POST body
};

TEST_F(CommandTest, RequestOfEveryCommand)
{
    // The rows keep bare pointers to these objects, so they have to live as long as the table.
    static const _ZVK_PTZ_CTRL_S move = ptz(14, 5, 5);
    // Different values in data1 and data2 show which one becomes the id: preset_del takes 9 from
    // data2, tour_del and track_del take 3 from data1.
    static const _ZVK_PTZ_CTRL_S ids = ptz(0, 3, 9);
    static const std::uint32_t voiceId = 7;
    static const char userDoc[] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<user username='bob' "
        "newpwd='00ff' level='1' /></root>";
    // Zeros inside and none at the end: the five bytes arrive complete only if the upload goes by
    // the length argument.
    static const char rawFile[] = {'a', '\0', 'b', '\0', 'c'};
    const std::string d(kDecl);
    // Some arguments are set although they must not show: reboot gets 9 and 9, and relay on sends
    // ch 0 when 1 is passed. Relay off turns a duration of 5000 into 0. Numbers are cut to 32
    // bits, so 0x100000005 is sent as 5, and 0xFFFFFFFF prints as -1 because the duration is
    // signed. In the POST rows the second number is the body length.
    const std::vector<Row> rows = {
        {"reboot", 701, nullptr, nullptr, 9, 9, "/cgi/devicemanage.cgi?act=reboot", false, "",
         false, ""},
        {"reset", 702, "3", "", 0, 0, "/cgi/devicemanage.cgi?act=reset", true,
         d + "<reset filter='' module='3' reboot='0' />\n</root>\n", false, ""},
        {"reset with list and reboot", 702, "6,11,12", "27,35", 4, 1,
         "/cgi/devicemanage.cgi?act=reset", true,
         d + "<reset filter='27,35' module='6,11,12' reboot='1' />\n</root>\n", false, ""},
        {"reset, null module", 702, nullptr, "", 0, 0, "/cgi/devicemanage.cgi?act=reset", true,
         "", false, ""},
        {"reset, null filter", 702, "3", nullptr, 0, 0, "/cgi/devicemanage.cgi?act=reset", true,
         "", false, ""},
        {"reset, escaped", 702, "1' reboot='1", "a&b<c>\"", 0, 0,
         "/cgi/devicemanage.cgi?act=reset", true,
         d + "<reset filter='a&amp;b&lt;c&gt;&quot;' module='1&apos; reboot=&apos;1' "
             "reboot='0' />\n</root>\n",
         false, ""},
        {"ptz 703", 703, &move, nullptr, 0, 0, "/cgi/ptz.cgi?act=ptz_ctrl", true,
         d + "<ptz_ctrl cmd='14' data1='5' data2='5' />\n</root>\n", false, ""},
        {"ptz 704", 704, &move, nullptr, 0, 0, "/cgi/ptz.cgi?act=ptz_ctrl", true,
         d + "<ptz_ctrl cmd='14' data1='5' data2='5' />\n</root>\n", false, ""},
        {"ptz 705", 705, &move, nullptr, 0, 0, "/cgi/ptz.cgi?act=ptz_ctrl", true,
         d + "<ptz_ctrl cmd='14' data1='5' data2='5' />\n</root>\n", false, ""},
        {"ptz, null record", 705, nullptr, nullptr, 0, 0, "/cgi/ptz.cgi?act=ptz_ctrl", true, "",
         false, ""},
        {"sd format", 706, "x", "y", 1, 2, "/cgi/storage.cgi?act=sd_format", false, "", false,
         ""},
        {"voice test", 732, &voiceId, nullptr, 0, 0, "/cgi/event.cgi?act=alarm_voice_file_test",
         true, d + "<file id='7' /></root>", false, ""},
        {"user del", 733, "bob", nullptr, 0, 0, "/cgi/devicemanage.cgi?act=user_del", true,
         d + "<user username='bob' /></root>", false, ""},
        {"user del, escaped", 733, "o'neil&co", nullptr, 0, 0,
         "/cgi/devicemanage.cgi?act=user_del", true,
         d + "<user username='o&apos;neil&amp;co' /></root>", false, ""},
        {"user add", 734, userDoc, nullptr, 0, 0, "/cgi/devicemanage.cgi?act=user_add", true,
         userDoc, false, ""},
        {"user edit", 735, userDoc, nullptr, 0, 0, "/cgi/devicemanage.cgi?act=user_edit", true,
         userDoc, false, ""},
        {"ftp test", 736, nullptr, nullptr, 0, 0, "/cgi/network.cgi?act=ftp_test", false, "",
         false, ""},
        {"smtp test", 737, nullptr, nullptr, 0, 0, "/cgi/network.cgi?act=smtp_test", false, "",
         false, ""},
        {"voice add", 738, "0a1b2c", "door.wav", 0, 6,
         "/cgi/event.cgi?act=alarm_voice_file_add", true, d + "<file name='door.wav' /></root>",
         true, "0a1b2c"},
        {"voice del", 739, "door.wav", nullptr, 2, 0, "/cgi/event.cgi?act=alarm_voice_file_del",
         true, d + "<file id='2' name='door.wav' /></root>", false, ""},
        {"voice del, id low 32 bits", 739, "a", nullptr, 0x100000005ul, 0,
         "/cgi/event.cgi?act=alarm_voice_file_del", true,
         d + "<file id='5' name='a' /></root>", false, ""},
        {"preset del", 740, &ids, nullptr, 0, 0, "/cgi/ptz.cgi?act=preset_del", true,
         d + "<preset id='9' />\n</root>\n", false, ""},
        {"tour del", 741, &ids, nullptr, 0, 0, "/cgi/ptz.cgi?act=tour_del", true,
         d + "<tour id='3' />\n</root>\n", false, ""},
        {"track del", 742, &ids, nullptr, 0, 0, "/cgi/ptz.cgi?act=track_del", true,
         d + "<track id='3' />\n</root>\n", false, ""},
        {"https add", 743, "3082", "ca'1.pem", 0, 4, "/cgi/event.cgi?act=https_file_add", true,
         d + "<file name='ca&apos;1.pem' /></root>", true, "3082"},
        {"https del", 744, "ca.pem", nullptr, 0, 0, "/cgi/event.cgi?act=https_file_del", true,
         d + "<file name='ca.pem' /></root>", false, ""},
        {"relay on", 745, nullptr, nullptr, 1, 5000, "/cgi/event.cgi?act=relay_output_test", true,
         d + "<relay ch='0' state='0' duration='5000' /></root>", false, ""},
        {"relay on, signed duration", 745, nullptr, nullptr, 0, 0xFFFFFFFFul,
         "/cgi/event.cgi?act=relay_output_test", true,
         d + "<relay ch='0' state='0' duration='-1' /></root>", false, ""},
        {"relay off", 746, nullptr, nullptr, 3, 5000, "/cgi/event.cgi?act=relay_output_test",
         true, d + "<relay ch='0' state='1' duration='0' /></root>", false, ""},
        {"upload", 719, rawFile, "oem.bin", 0, sizeof rawFile, "/cgi/event.cgi?act=upload_file",
         true, d + "<file filename='oem.bin' /></root>", true, std::string(rawFile, sizeof rawFile)},
        {"upload, empty body", 719, rawFile, "e.bin", 0, 0, "/cgi/event.cgi?act=upload_file",
         true, d + "<file filename='e.bin' /></root>", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        camera.clear();
        EXPECT_EQ(run(row.command, row.d1, row.d2, row.n1, row.n2), ZVK_OK);
        const std::vector<Seen> seen = camera.seen();
        ASSERT_EQ(seen.size(), 1u);
        // The path already holds act; auth comes next and data last. Row "ptz 703" gives
        // "/cgi/ptz.cgi?act=ptz_ctrl&auth=tok123&data=" and then the encoded document.
        std::string target = row.path + "&auth=" + kAuth;
        if (row.withData)
            target += "&data=" + qtEncode(row.document);
        if (row.post) {
            EXPECT_EQ(seen[0].head, postHead(target, camera.port(), row.body.size()));
            EXPECT_EQ(seen[0].body, row.body);
        } else {
            EXPECT_EQ(seen[0].head, getHead(target, camera.port()));
        }
    }
}

TEST_F(CommandTest, ResultIsTheCameraCode)
{
    // The code comes back unchanged: 532226 is 0x81F02. A connection closed without a byte is
    // ZVK_ERR_NO_CONNECTION, while bytes that form no usable reply are ZVK_ERR_GENERAL. The cut
    // body delivers 20 of the 40 bytes promised. Without a Content-Length the close ends the body,
    // so code 7 is accepted. The last case is well-formed with code 0, so only its size makes it
    // fail.
    struct Case
    {
        const char* name;
        std::string reply;
        int result;
    } cases[] = {
        {"accepted", sdktest::httpReply("<root><code>0</code></root>"), ZVK_OK},
        {"camera code", sdktest::httpReply("<?xml version='1.0'?><root><code>532226</code></root>"),
         0x81F02},
        {"percent-encoded body",
         sdktest::httpReply("%3Croot%3E%3Ccode%3E532229%3C%2Fcode%3E%3C%2Froot%3E"), 0x81F05},
        {"no root/code", sdktest::httpReply("<root><result>0</result></root>"), ZVK_ERR_GENERAL},
        {"not xml", sdktest::httpReply("<root><code>0</code>"), ZVK_ERR_GENERAL},
        {"no head end", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", ZVK_ERR_GENERAL},
        {"nothing", "", ZVK_ERR_NO_CONNECTION},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n<root><code>0</code>",
         ZVK_ERR_GENERAL},
        {"no content-length, closed",
         "HTTP/1.1 200 OK\r\n\r\n<root><code>7</code></root>", 7},
        {"over the reply limit", sdktest::httpReply("<root><code>0</code><!--" + std::string(3000, 'x')
                                                    + "--></root>"),
         ZVK_ERR_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures its own copy, because the camera keeps the function and calls it
        // later, when the request arrives.
        const std::string reply = c.reply;
        camera.reply([reply](const Seen&) { return reply; });
        EXPECT_EQ(run(701), c.result);
        EXPECT_FALSE(module.HasChannel());
    }
}

TEST_F(CommandTest, ReplyInManySegments)
{
    // Pieces of three bytes, 2 ms apart, cut through the head, the tags and the digits, so the
    // code is right only if the reader joins segments until the reply is complete.
    camera.split(3, 2);
    camera.reply([](const Seen&) {
        return sdktest::httpReply("<?xml version='1.0'?>\n<root><code>532228</code></root>");
    });
    EXPECT_EQ(run(737), 0x81F04);
}

TEST_F(CommandTest, PortOverrideIsForThisRequestOnly)
{
    CmdCamera other;
    EXPECT_EQ(run(701, nullptr, nullptr, 0, 0, other.port()), ZVK_OK);
    ASSERT_EQ(other.seen().size(), 1u);
    EXPECT_TRUE(camera.seen().empty());
    // The Host line keeps the module's port.
    EXPECT_EQ(other.seen()[0].head,
              getHead(std::string("/cgi/devicemanage.cgi?act=reboot&auth=") + kAuth,
                      camera.port()));
    // A POST as well.
    EXPECT_EQ(run(743, "00", "a.pem", 0, 2, other.port()), ZVK_OK);
    ASSERT_EQ(other.seen().size(), 2u);
    EXPECT_NE(other.seen()[1].head.find("Host: 127.0.0.1:" + std::to_string(camera.port())),
              std::string::npos);
    EXPECT_EQ(other.seen()[1].body, "00");

    // With no port argument the command goes back to the primed port, and the other camera stays
    // at two requests.
    EXPECT_EQ(run(701), ZVK_OK);
    EXPECT_EQ(camera.seen().size(), 1u);
    EXPECT_EQ(other.seen().size(), 2u);
}

TEST_F(CommandTest, RefusedBeforeAnyConnection)
{
    // Each row must fail on its arguments alone. For 738 and 743 the length given must match the
    // text, so "abc" and "abcde" are both refused with 4. 65536 is the first value past the 16-bit
    // port range and would become 0 if cut down.
    struct Case
    {
        const char* name;
        int command;
        const void* d1;
        const void* d2;
        unsigned long n2;
        unsigned long port;
    } cases[] = {
        {"unnamed value", 9, nullptr, nullptr, 0, 0},
        {"above 746", 747, nullptr, nullptr, 0, 0},
        {"between named ranges", 726, nullptr, nullptr, 0, 0},
        {"negative", -1, nullptr, nullptr, 0, 0},
        {"voice add without body", 738, nullptr, "a.wav", 4, 0},
        {"https add without body", 743, nullptr, "a.pem", 4, 0},
        {"upload without body", 719, nullptr, "a.bin", 4, 0},
        {"text shorter than its length", 738, "abc", "a.wav", 4, 0},
        {"text longer than its length", 743, "abcde", "a.pem", 4, 0},
        {"port above 65535", 701, nullptr, nullptr, 0, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.command, c.d1, c.d2, 0, c.n2, c.port), ZVK_ERR_GENERAL);
    }
    // An empty authid counts as not logged in, so even a command that needs no arguments is
    // refused.
    module.dropLogin();
    EXPECT_EQ(run(701), ZVK_ERR_GENERAL);
    // Gives a stray connection time to reach the camera's counter. One check covers the whole
    // test, since none of the calls may connect.
    sdktest::sleepMs(50);
    EXPECT_EQ(camera.connections(), 0);
}

TEST_F(CommandTest, NamedCommandWithoutRequestConnectsAndSendsNothing)
{
    // These values pass the command check, unlike 9 or 726 in the test of refusals, so the
    // connection is opened first. No request exists for them, and the call then fails and releases
    // the channel.
    for (int command : {0, 8, 100, 205, 416, 609, 700, 707, 718, 720, 725}) {
        SCOPED_TRACE(command);
        const int before = camera.connections();
        EXPECT_EQ(run(command), ZVK_ERR_GENERAL);
        EXPECT_FALSE(module.HasChannel());
        // The camera may count the connection a little after the call returns, so this polls for
        // at most 100 times 5 ms and stops once the count moves.
        for (int i = 0; i < 100 && camera.connections() == before; ++i)
            sdktest::sleepMs(5);
        EXPECT_EQ(camera.connections(), before + 1);
    }
    sdktest::sleepMs(50);
    EXPECT_TRUE(camera.seen().empty());
    // No camera there: the connect failure is the result.
    EXPECT_EQ(run(707, nullptr, nullptr, 0, 0, sdktest::closedPort()), ZVK_ERR_NO_CONNECTION);
}

TEST_F(CommandTest, OverlongRequestTextIsRefusedBeforeSending)
{
    // The request text is the path, "&auth=", the authid, "&data=" and the
    // encoded document; a name of plain letters adds its own length.
    const std::string prefix = std::string("/cgi/devicemanage.cgi?act=user_del&auth=") + kAuth
                               + "&data=";
    const std::string fixed =
        prefix + qtEncode(std::string(kDecl) + "<user username='' /></root>");
    // Has to hold before the subtraction that follows: both sizes are unsigned, and a fixed part
    // above the limit would wrap round to a huge name length.
    ASSERT_LT(fixed.size(), CDeviceManageObj::kMaxRequestText);
    const std::string fits(CDeviceManageObj::kMaxRequestText - fixed.size(), 'u');
    EXPECT_EQ(run(733, fits.c_str()), ZVK_OK);
    ASSERT_EQ(camera.seen().size(), 1u);
    EXPECT_EQ(camera.seen()[0].target.size(), CDeviceManageObj::kMaxRequestText);

    const int before = camera.connections();
    const std::string over = fits + "u";
    EXPECT_EQ(run(733, over.c_str()), ZVK_ERR_GENERAL);
    // Escaping counts: one quote becomes "&apos;" and then "%26apos%3B".
    const std::string quoted = fits.substr(1) + "'";
    // The name has as many characters as the one that fitted, but its quote grows from 1 to 10 in
    // the request, which ends 9 over the limit. The check must therefore measure the encoded text,
    // not the name.
    EXPECT_EQ(run(733, quoted.c_str()), ZVK_ERR_GENERAL);
    sdktest::sleepMs(50);
    EXPECT_EQ(camera.connections(), before);
    EXPECT_EQ(camera.seen().size(), 1u);
}

TEST_F(CommandTest, UploadHeadOverItsLimitIsRefused)
{
    static const char body[] = "0123";
    // A file name long enough for a head over 1024 bytes (the request text
    // itself stays within its limit).
    const std::string longName(950, 'n');
    const int before = camera.connections();
    // The length 4 matches the body, so the arguments are valid in themselves and the size of the
    // head is the one reason left to refuse.
    EXPECT_EQ(run(719, body, longName.c_str(), 0, 4), ZVK_ERR_GENERAL);
    sdktest::sleepMs(50);
    EXPECT_EQ(camera.connections(), before);
    // The same head with a short name goes out.
    EXPECT_EQ(run(719, body, "n.bin", 0, 4), ZVK_OK);
    ASSERT_EQ(camera.seen().size(), 1u);
    EXPECT_EQ(camera.seen()[0].body, "0123");
}

TEST_F(CommandTest, LargeUploadsSendExactlyTheirLength)
{
    // Bodies far above the old fixed buffers, with zero bytes in them.
    std::string raw(200000, '\0');
    // 7 is odd, so i * 7 runs through all 256 byte values before it repeats. The first byte is 0
    // and another follows every 256 bytes, so a body measured as text would come out empty.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = char(i * 7);
    EXPECT_EQ(run(719, raw.data(), "big.bin", 0, raw.size()), ZVK_OK);
    // 738 checks its length against the text, so this body must be free of zeros, unlike the raw
    // one above.
    std::string hex(100000, 'f');
    EXPECT_EQ(run(738, hex.c_str(), "big.wav", 0, hex.size()), ZVK_OK);
    const std::vector<Seen> seen = camera.seen();
    ASSERT_EQ(seen.size(), 2u);
    // The line breaks on both sides pin the whole number; a length of 2000000 would not match.
    EXPECT_NE(seen[0].head.find("\r\nContent-Length: 200000\r\n"), std::string::npos);
    EXPECT_EQ(seen[0].body, raw);
    EXPECT_NE(seen[1].head.find("\r\nContent-Length: 100000\r\n"), std::string::npos);
    EXPECT_EQ(seen[1].body, hex);
}

TEST_F(CommandTest, ExceptionIsCaughtAndTheChannelReleased)
{
    // The port lookup of the head throws once the connection is open.
    module.throwNext = true;
    // The port is passed in so that opening the connection does not use up the single throw. The
    // flag clears itself on the first GetConnPort call, and later commands run normally.
    EXPECT_EQ(run(701, nullptr, nullptr, 0, 0, camera.port()), ZVK_ERR_EXCEPTION);
    EXPECT_FALSE(module.HasChannel());
    // Another thread's command gets the channel at once.
    int second = 0;
    const auto start = sdktest::Clock::now();
    // A new thread is used because a lock left held by this thread might let the same thread in
    // again; another thread would be kept waiting.
    std::thread t([&] { second = run(701); });
    t.join();
    EXPECT_EQ(second, ZVK_OK);
    EXPECT_LT(sdktest::elapsedMs(start), 5000);
    EXPECT_EQ(camera.seen().size(), 1u);
}

TEST_F(CommandTest, ConcurrentCommandsOnOneModuleTakeTurns)
{
    // The 20 ms pause keeps one command busy while the other threads arrive, so they compete for
    // the channel.
    camera.reply([](const Seen&) {
        sdktest::sleepMs(20);
        return sdktest::httpReply("<root><code>0</code></root>");
    });
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes its own element, so no lock is needed, and -1
    // marks one that got no result.
    std::vector<int> results(6, -1);
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] { results[std::size_t(i)] = run(i % 2 ? 736 : 737); });
    for (std::thread& t : threads)
        t.join();
    for (int r : results)
        EXPECT_EQ(r, ZVK_OK);
    EXPECT_EQ(camera.seen().size(), 6u);
}

TEST_F(CommandTest, ModuleMembersRunOnTheModuleItself)
{
    EXPECT_EQ(module.ProcCmd(ZVK_CMD_FTP_TEST, nullptr, nullptr, 0, 0, 0), ZVK_OK);
    ASSERT_EQ(camera.seen().size(), 1u);
    EXPECT_EQ(camera.seen()[0].target, std::string("/cgi/network.cgi?act=ftp_test&auth=") + kAuth);
    camera.reply([](const Seen&) { return sdktest::httpReply("file"); });
    char buffer[8];
    unsigned int received = 0;
    EXPECT_EQ(module.DownloadFile("<root/>", buffer, sizeof buffer, received, 0), ZVK_OK);
    // Built from received, because the buffer is not filled beforehand and "file" sets only four
    // of its eight bytes.
    EXPECT_EQ(std::string(buffer, received), "file");
    EXPECT_EQ(module.GetMode(), unsigned(NET_MODULE_DEVICE_MANAGE));
}

TEST(CommandSerializers, NullPointersLeaveTheTextAlone)
{
    // One string goes through all the calls, so a write by any of them shows in the final check.
    // The -1 does not stop a command: the null rows of the request table still go out, with empty
    // data.
    std::string text = "kept";
    EXPECT_EQ(CDeviceManageObj::ResetXmlSerial(text, nullptr, "", 0, 0), -1);
    EXPECT_EQ(CDeviceManageObj::PtzCtrlXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::PtzPresetDelXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::PtzTourDelXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::PtzTrackDelXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::VoiceFileTestXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::UserDelXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::VoiceAddXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::VoiceDelXmlSerial(text, nullptr, 1), -1);
    EXPECT_EQ(CDeviceManageObj::HttpsFileAddXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::HttpsFileDelXmlSerial(text, nullptr), -1);
    EXPECT_EQ(CDeviceManageObj::UploadFileXmlSerial(text, nullptr), -1);
    EXPECT_EQ(text, "kept");
}

// ---------------------------------------------------------------------------
// Through the C interface

class CommandInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera.reply([](const Seen& s) {
            // The login is recognised by "act=auth&". Later commands carry "&auth=sess9", which
            // does not contain that text, and so get code 0.
            if (s.target.find("act=auth&") != std::string::npos)
                return sdktest::httpReply("<root><authid>sess9</authid></root>");
            return sdktest::httpReply("<root><code>0</code></root>");
        });
    }
    CmdCamera camera;
};

TEST_F(CommandInterfaceTest, CommandOnConfigurationAndCommandModules)
{
    for (int type : {NET_MODULE_PARAM, NET_MODULE_DEVICE_MANAGE}) {
        SCOPED_TRACE(type);
        void* handle = nullptr;
        ASSERT_EQ(ZVKNET_OpenModule(static_cast<_NET_MODULE_TYPE_E>(type), "127.0.0.1",
                                    camera.port(), "admin", "admin123", nullptr, &handle),
                  ZVK_OK);
        // Forgets the requests made while the module was opened, so that the command is the only
        // one counted.
        camera.clear();
        EXPECT_EQ(ZVKNET_ProcCmd(handle, ZVK_CMD_SMTP_TEST, nullptr, nullptr, 0, 0, 0), ZVK_OK);
        ASSERT_EQ(camera.seen().size(), 1u);
        EXPECT_EQ(camera.seen()[0].target, "/cgi/network.cgi?act=smtp_test&auth=sess9");
        EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    }
    EXPECT_EQ(ZVKNET_ProcCmd(nullptr, ZVK_CMD_REBOOT, nullptr, nullptr, 0, 0, 0),
              ZVK_ERR_GENERAL);
}

}  // namespace
