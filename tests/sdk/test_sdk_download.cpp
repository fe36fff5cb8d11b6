// File download against a scripted camera on 127.0.0.1: the request, files
// with and without Content-Length, replies in pieces, a short root/code
// refusal, files larger than the buffer or cut short, the port override and
// the exception path.
#include "test_sdk_command_camera.h"

#include "sdk/downloadobj.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace NETSDK;
using namespace cmdtest;

namespace {

const char kDoc[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                    "<file filename='/customer/fixed/sysinfo.ini' /></root>";
const char kAuth[] = "dl77";

// The caller supplies complete header lines, each with its own line break; only the blank line
// that ends the head is added here. No length is computed, so a test can announce ten bytes and
// send five.
std::string rawReply(const std::string& head, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + head + "\r\n" + body;
}

class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module.prime(camera.port(), kAuth);
        // The fill character makes any write into the buffer visible, both past the end of a file
        // and after a failed download.
        buffer.assign(4096, '#');
    }
    void TearDown() override { module.dropLogin(); }

    void answer(const std::string& reply)
    {
        camera.reply([reply](const Seen&) { return reply; });
    }
    // The size goes on without being compared with buffer.size(). A test that passes more than
    // 4096 has to enlarge the buffer first, or the copy may run past its end.
    int download(unsigned size = 4096, unsigned long port = 0, const char* doc = kDoc)
    {
        return DownloadFileOn(module, doc, buffer.data(), size, received, port);
    }
    // True while nothing has been copied since SetUp(). download() resets neither the fill nor the
    // length, so this is only meaningful before the first successful download of a test.
    bool untouched() const
    {
        return std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == '#'; })
               && received == 12345u;
    }

    // Members are destroyed in reverse order, so the module goes before the camera it may still be
    // connected to.
    CmdCamera camera;
    TestModule module;
    std::vector<char> buffer;
    // A start value that no file in these tests has as its length, so an unwanted write shows.
    unsigned int received = 12345;
};

TEST_F(DownloadTest, RequestCarriesTheEncodedDocument)
{
    answer(sdktest::httpReply("0123456789"));
    EXPECT_EQ(download(), ZVK_OK);
    ASSERT_EQ(camera.seen().size(), 1u);
    const std::string target = std::string("/cgi/event.cgi?act=download_file&auth=") + kAuth
                               + "&data=" + qtEncode(kDoc);
    // The whole head is compared as one string, which fixes the order, the spelling and the letter
    // case of the header lines as well as the port in Host.
    EXPECT_EQ(camera.seen()[0].head,
              "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(camera.port())
                  + "\r\nAccept: */*\r\ncache-control: no-cache\r\n"
                    "content-type: multipart/form-data\r\n\r\n");
}

TEST_F(DownloadTest, FileWithContentLengthIsCopied)
{
    answer(rawReply("Content-Length: 10\r\n", "0123456789"));
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_EQ(received, 10u);
    EXPECT_EQ(std::string(buffer.data(), 10), "0123456789");
    EXPECT_EQ(buffer[10], '#');  // not zero-terminated
}

TEST_F(DownloadTest, FileInManySegments)
{
    // The multiplier 13 is odd, so the pattern runs through all 256 byte values before it repeats.
    // Byte 59 is zero (59 * 13 + 1 = 768 = 3 * 256), so a copy that stopped at a zero byte would
    // end there, and a lost or doubled piece would generally shift the pattern.
    std::string file(100000, '\0');
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = char(i * 13 + 1);
    answer(sdktest::httpReply(file));
    camera.split(7000, 1);
    buffer.assign(524288, '#');
    EXPECT_EQ(download(524288), ZVK_OK);
    EXPECT_EQ(received, file.size());
    EXPECT_EQ(std::string(buffer.data(), file.size()), file);
}

TEST_F(DownloadTest, FailuresLeaveBufferAndLengthAlone)
{
    struct Case
    {
        // Two rows sit close to a limit: 100 bytes for a size of 99 is one too many, and "+5" is
        // refused although exactly five bytes follow. Only the empty reply gives the connection
        // error; once some bytes have arrived, the result is the general one.
        const char* name;
        std::string reply;
        unsigned size;
        int result;
    } cases[] = {
        {"body cut short", rawReply("Content-Length: 10\r\n", "01234"), 4096, ZVK_ERR_GENERAL},
        {"no content-length", rawReply("Content-Type: text/plain\r\n", "0123456789"), 4096,
         ZVK_ERR_GENERAL},
        {"content-length 0", rawReply("Content-Length: 0\r\n", ""), 4096, ZVK_ERR_GENERAL},
        {"negative content-length", rawReply("Content-Length: -5\r\n", "01234"), 4096,
         ZVK_ERR_GENERAL},
        {"signed content-length", rawReply("Content-Length: +5\r\n", "01234"), 4096,
         ZVK_ERR_GENERAL},
        {"larger than the buffer", rawReply("Content-Length: 100\r\n", std::string(100, 'x')), 99,
         ZVK_ERR_GENERAL},
        {"larger than any reply", rawReply("Content-Length: 600000\r\n", std::string(2000, 'x')),
         524288, ZVK_ERR_GENERAL},
        {"no head end", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n", 4096, ZVK_ERR_GENERAL},
        {"nothing", "", 4096, ZVK_ERR_NO_CONNECTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.reply);
        // Growing refills the whole buffer, so untouched() still holds for this row and for the
        // smaller ones after it.
        if (c.size > buffer.size())
            buffer.assign(c.size, '#');
        EXPECT_EQ(download(c.size), c.result);
        EXPECT_TRUE(untouched());
        // A failed download must not keep its connection, or the next row could read leftovers of
        // this reply.
        EXPECT_FALSE(module.HasChannel());
    }
}

TEST_F(DownloadTest, ShortRootCodeReplyIsTheCameraResult)
{
    const std::string refusal = "<root><code>532424</code></root>";
    // A whole reply of at most 255 bytes: the camera's result, nothing copied.
    std::string reply = sdktest::httpReply(refusal);
    ASSERT_LE(reply.size(), kShortDownloadReply);
    answer(reply);
    // The decimal 532424 in the document is 0x81FC8, handed on unchanged as the result.
    EXPECT_EQ(download(), 0x81FC8);
    EXPECT_TRUE(untouched());

    // Code 0 in a short document is a result too.
    answer(sdktest::httpReply("<root><code>0</code></root>"));
    // ZVK_OK alone therefore does not prove that a file arrived: here the length keeps its old
    // value of 12345.
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_TRUE(untouched());

    // The same body in a reply of 300 bytes is a file.
    const std::string lengthLine = "\r\nContent-Length: " + std::to_string(refusal.size()) + "\r\n";
    // The reply is first measured with an empty X-Pad value; adding 300 - base characters then
    // brings it to exactly 300 bytes. The line break that ends X-Pad is the one at the start of
    // lengthLine.
    const std::size_t base = rawReply("X-Pad: " + lengthLine, refusal).size();
    reply = rawReply("X-Pad: " + std::string(300 - base, 'p') + lengthLine, refusal);
    ASSERT_EQ(reply.size(), 300u);
    answer(reply);
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_EQ(received, refusal.size());
    EXPECT_EQ(std::string(buffer.data(), refusal.size()), refusal);

    // A short reply that is not such a document is a file as well.
    answer(sdktest::httpReply("[onvif]\n"));
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_EQ(received, 8u);
}

TEST_F(DownloadTest, PortOverrideIsForThisDownloadOnly)
{
    CmdCamera other;
    other.reply([](const Seen&) { return sdktest::httpReply("abc"); });
    // The override is given per call. The next download passes port 0 and must reach the primed
    // port again, which the request counts of the two cameras show.
    EXPECT_EQ(download(4096, other.port()), ZVK_OK);
    EXPECT_EQ(received, 3u);
    ASSERT_EQ(other.seen().size(), 1u);
    EXPECT_TRUE(camera.seen().empty());
    answer(sdktest::httpReply("defg"));
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(camera.seen().size(), 1u);
}

TEST_F(DownloadTest, RefusedBeforeAnyConnection)
{
    EXPECT_EQ(download(4096, 0, nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(DownloadFileOn(module, kDoc, nullptr, 10, received, 0), ZVK_ERR_GENERAL);
    // 70000 does not fit a 16-bit port; cut to 16 bits it would silently become 4464.
    EXPECT_EQ(download(4096, 70000), ZVK_ERR_GENERAL);
    const std::string longDoc(2100, 'a');
    EXPECT_EQ(download(4096, 0, longDoc.c_str()), ZVK_ERR_GENERAL);
    module.dropLogin();
    EXPECT_EQ(download(), ZVK_ERR_GENERAL);
    // Gives a connection made by mistake time to reach the camera's counter before it is compared
    // with zero.
    sdktest::sleepMs(50);
    EXPECT_EQ(camera.connections(), 0);
    EXPECT_TRUE(untouched());
}

TEST_F(DownloadTest, ExceptionIsCaughtAndTheChannelReleased)
{
    // Set once for one failure: the second download below succeeds without the flag being cleared
    // here, so the module stays usable after an exception.
    module.throwNext = true;
    EXPECT_EQ(download(4096, camera.port()), ZVK_ERR_EXCEPTION);
    EXPECT_FALSE(module.HasChannel());
    EXPECT_TRUE(untouched());
    answer(sdktest::httpReply("ok"));
    EXPECT_EQ(download(), ZVK_OK);
    EXPECT_EQ(received, 2u);
}

TEST(DownloadContentLength, HeadRule)
{
    struct Case
    {
        // Three kinds of answer are told apart: a usable value, 0 when the head has no such line,
        // and -1 when the line is there but its value is negative, not a number or above
        // 2147483647. The search ends at the blank line, so the same text in the body does not
        // count.
        const char* text;
        int value;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nbody", 10},
        {"HTTP/1.1 200 OK\r\ncontent-length:7\r\n\r\n", 7},
        {"HTTP/1.1 200 OK\r\nContent-Type: a\r\n\r\nContent-Length: 9", 0},  // body only
        {"HTTP/1.1 200 OK\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetContentLength(c.text), c.value);
    }
    EXPECT_EQ(GetContentLength(nullptr), 0);
}

TEST(DownloadInterface, ThroughTheCInterface)
{
    CmdCamera camera;
    camera.reply([](const Seen& s) {
        // The camera tells the login from the download by the act parameter. Whatever else the
        // module sends, such as on closing, gets code 0.
        if (s.target.find("act=auth&") != std::string::npos)
            return sdktest::httpReply("<root><authid>s1</authid></root>");
        if (s.target.find("act=download_file") != std::string::npos)
            return sdktest::httpReply("[onvif]\nmanufacturer=x\n");
        return sdktest::httpReply("<root><code>0</code></root>");
    });
    void* handle = nullptr;
    ASSERT_EQ(ZVKNET_OpenModule(NET_MODULE_DEVICE_MANAGE, "127.0.0.1", camera.port(), "admin",
                                "admin123", nullptr, &handle),
              ZVK_OK);
    char buffer[64] = {};
    uint32_t received = 0;
    EXPECT_EQ(ZVKNET_DownloadFile(handle, kDoc, buffer, sizeof buffer, &received, 0), ZVK_OK);
    // The text has 8 + 15 = 23 bytes, both line feeds included.
    EXPECT_EQ(received, 23u);
    EXPECT_EQ(std::string(buffer, received), "[onvif]\nmanufacturer=x\n");
    // The length is required, because the buffer itself does not show where the file ends.
    EXPECT_EQ(ZVKNET_DownloadFile(handle, kDoc, buffer, sizeof buffer, nullptr, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_DownloadFile(nullptr, kDoc, buffer, sizeof buffer, &received, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

}  // namespace
