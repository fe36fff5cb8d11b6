// Request transport and HTTP framing: percent-encoding, the request head,
// reply framing (split heads, Content-Length, close-delimited bodies, size
// limit, deadline), whole sends with a bounded stall, and the request
// channel's ownership by one exchange. Loopback only.
#include "test_sdk_transport_server.h"

#include "sdk/httpframe.h"
#include "sdk/netapp.h"
#include "sdk/netbase.h"
#include "sdk/netchannel.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace NETSDK;
using namespace sdktest;

namespace sdktest {

// Builds a setup value holding the caller's timeout and an event hook that passes each code and
// record on to the global theNetApp. The hook captures nothing, so the returned copy may outlive
// this call.
NETSDK::ModuleSetup sdkSetup(unsigned timeoutMs)
{
    NETSDK::ModuleSetup setup;
    setup.timeoutMs = timeoutMs;
    setup.events = [](unsigned code, const void* record) {
        NETSDK::theNetApp.DispatchMsg(code, record);
    };
    return setup;
}

}  // namespace sdktest

namespace {

// A configuration module whose address is set without a login.
class Module : public CNetBase
{
public:
    Module() : CNetBase(NET_MODULE_PARAM) {}
    // Sets the two halves of the address that the channel calls check: the IP text and the
    // connection port. Port 0 or no IP makes SendHttpPacket answer ZVK_ERR_NO_CONNECTION.
    void SetAddress(const std::string& ip, unsigned short port)
    {
        m_ip = ip;
        UpdateConnPort(port);
    }
};

// ---------------------------------------------------------------------------
// Percent-encoding

TEST(PercentEncoding, KeepsOnlyUnreservedBytes)
{
    struct Row
    {
        std::string in;
        std::string out;
    };
    // The row that starts with a zero byte gives its length, 4, because a plain literal would end
    // at that zero. It also covers bytes from 0x80 up, which must come out as two hex digits even
    // where char is signed.
    const Row rows[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" ", "%20"},
        {"<root>", "%3Croot%3E"},
        {"a/b?c=d&e", "a%2Fb%3Fc%3Dd%26e"},
        {"'\"%+", "%27%22%25%2B"},
        {std::string("\x00\xff\x7f\x80", 4), "%00%FF%7F%80"},
        {"\xe4\xb8\xad", "%E4%B8%AD"},
        {"", ""},
    };
    // Prints the expected output on failure, because it is plain ASCII while the input may hold
    // control bytes.
    for (const Row& row : rows)
        EXPECT_EQ(PercentEncode(row.in), row.out) << row.out;
    EXPECT_EQ(PercentEncode("<?xml version='1.0'?><root><encrypt>ab</encrypt></root>"),
              "%3C%3Fxml%20version%3D%271.0%27%3F%3E%3Croot%3E%3Cencrypt%3Eab%3C%2Fencrypt%3E%3C%"
              "2Froot%3E");
}

TEST(PercentEncoding, DecodesEitherCaseAndRoundTrips)
{
    EXPECT_EQ(PercentDecode("%3c%3E%41"), "<>A");
    // A percent sign without two digits after it is kept as it stands, so text that was not
    // encoded passes through the decoder unchanged.
    EXPECT_EQ(PercentDecode("100%"), "100%");
    EXPECT_EQ(PercentDecode("<root/>"), "<root/>");
    // Takes each of the 256 byte values once, zero included, so the round trip shows that no value
    // is lost or confused with another.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(char(i));
    EXPECT_EQ(PercentDecode(PercentEncode(all)), all);
}

// The second argument is the greatest accepted length, inclusive: 128 characters pass, 129 fail.
// Empty text fails too. The refused samples include "a%20", so text that is already
// percent-encoded does not count as plain.
TEST(PlainToken, AcceptsOnlyBoundedUnreservedText)
{
    EXPECT_TRUE(IsPlainToken("a1B2-._~", 128));
    EXPECT_TRUE(IsPlainToken(std::string(128, 'x'), 128));
    EXPECT_FALSE(IsPlainToken(std::string(129, 'x'), 128));
    EXPECT_FALSE(IsPlainToken("", 128));
    for (const char* bad : {"a b", "a&b", "a\r\nb", "a#b", "a%20", "a/b", "a'b", "\xc3\xa9"})
        EXPECT_FALSE(IsPlainToken(bad, 128)) << bad;
}

// ---------------------------------------------------------------------------
// Request head

TEST(RequestHead, GetAndPostHeadsAreExact)
{
    std::string head;
    // A body length of -1 means no body: the head becomes a GET without Content-Length. The Host
    // line carries the port even when it is 80.
    ASSERT_TRUE(BuildRequestHead(head, "/cgi/auth.cgi?act=auth&data=%3C", "198.18.1.1", 80, -1,
                                 20480));
    EXPECT_EQ(head,
              "GET /cgi/auth.cgi?act=auth&data=%3C HTTP/1.1\r\nHost: 198.18.1.1:80\r\nAccept: "
              "*/*\r\ncache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n");
    // A length of 12 turns the same builder to POST and puts Content-Length between cache-control
    // and content-type. The comparison is byte for byte, so a change of header order or letter
    // case fails here.
    ASSERT_TRUE(BuildRequestHead(head, "/cgi/event.cgi?act=upload_file", "10.0.0.2", 65500, 12,
                                 20480));
    EXPECT_EQ(head,
              "POST /cgi/event.cgi?act=upload_file HTTP/1.1\r\nHost: 10.0.0.2:65500\r\nAccept: "
              "*/*\r\ncache-control: no-cache\r\nContent-Length: 12\r\ncontent-type: "
              "multipart/form-data\r\n\r\n");
}

TEST(RequestHead, RefusesUnsafePathsAndNeverCuts)
{
    std::string head;
    // Spaces and line ends would split the request line or add a header, so a path holding them is
    // refused as a whole and not escaped. The entry with a zero byte gives its length so that the
    // byte reaches the builder.
    const std::string bad[] = {"", "/a b", "/a\r\nX-Evil: 1", "/a\nb", std::string("/a\0b", 4),
                               "/\x7f", "/\xc3\xa9", "/a\tb"};
    for (const std::string& path : bad)
        EXPECT_FALSE(BuildRequestHead(head, path, "1.2.3.4", 80, -1, 20480)) << path;
    EXPECT_TRUE(head.empty());
    // The head must fit with its terminating zero.
    std::string fixed;
    ASSERT_TRUE(BuildRequestHead(fixed, "/", "1.2.3.4", 80, -1, 20480));
    // The probe's target is the single "/", so everything else in its head is fixed cost. Here
    // that is 108 bytes, which leaves 20479 - 108 = 20371 characters for the longest target.
    const std::size_t overhead = fixed.size() - 1;
    const std::string fits = "/" + std::string(20479 - overhead - 1, 'a');
    EXPECT_TRUE(BuildRequestHead(head, fits, "1.2.3.4", 80, -1, 20480));
    EXPECT_EQ(head.size(), 20479u);
    // One more character makes the head 20480 bytes, which leaves no room for the terminating
    // zero. The refusal also clears the string, which still held the previous good head.
    EXPECT_FALSE(BuildRequestHead(head, fits + "a", "1.2.3.4", 80, -1, 20480));
    EXPECT_TRUE(head.empty());
}

// ---------------------------------------------------------------------------
// Reply framing (no network)

using State = HttpReplyFramer::State;

// Feeds data in steps of at most piece bytes until the framer gives a final state, and returns the
// last state. Empty data returns NeedMore without a Feed.
State feedAll(HttpReplyFramer& f, const std::string& data, std::size_t piece)
{
    State s = State::NeedMore;
    for (std::size_t at = 0; at < data.size() && s == State::NeedMore; at += piece) {
        // A step is cut to Room(), yet the loop advances by a whole piece, so bytes beyond Room()
        // are not offered again. That suits feeds where a cut step fills the body or the limit and
        // so ends the loop.
        const std::size_t n = std::min({piece, data.size() - at, f.Room()});
        s = f.Feed(data.data() + at, n);
    }
    return s;
}

TEST(ReplyFramer, HeadSplitAnywhereAndContentLength)
{
    const std::string body = "<root><code>0</code></root>";
    const std::string reply = httpReply(body);
    // Steps of 1, 2 and 3 bytes break the four-byte end of the head at different places, so the
    // framer must find it across feeds. The last entry delivers the whole reply in one call.
    for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7),
                              reply.size()}) {
        SCOPED_TRACE(piece);
        HttpReplyFramer f(1024);
        ASSERT_EQ(feedAll(f, reply, piece), State::Complete);
        EXPECT_EQ(f.Reply().Body(), body);
        EXPECT_EQ(f.Reply().status, 200);
        EXPECT_TRUE(f.Reply().hasContentLength);
        EXPECT_EQ(f.Reply().contentLength, body.size());
        // A complete reply leaves no room, which tells a receiver to read nothing more from the
        // connection.
        EXPECT_EQ(f.Room(), 0u);
    }
}

TEST(ReplyFramer, RoomStopsAtTheEndOfTheBody)
{
    HttpReplyFramer f(4096);
    // Mixed case in the header name and blanks around the value must still give a length of 5.
    const std::string head = "HTTP/1.1 200 OK\r\ncontent-LENGTH:  5 \r\n\r\n";
    ASSERT_EQ(f.Feed(head.data(), head.size()), State::NeedMore);
    // Once the length is known, Room() is what is missing from the body: 5 after the head, 3 after
    // "ab". A receiver that asks for no more than this does not read past the reply, which matters
    // when the connection carries another one.
    EXPECT_EQ(f.Room(), 5u);
    ASSERT_EQ(f.Feed("ab", 2), State::NeedMore);
    EXPECT_EQ(f.Room(), 3u);
    ASSERT_EQ(f.Feed("cde", 3), State::Complete);
    EXPECT_EQ(f.Reply().Body(), "abcde");
}

// The reply's buffer grows by moves the framer makes itself (the old buffer
// wiped); once the head has given the length, the whole reply fits and the
// buffer stays where it is. Without a length it doubles, within the limit.
TEST(ReplyFramer, BufferHoldsTheWholeReplyOnceItsLengthIsKnownAndStaysWithinTheLimit)
{
    const std::string body(3000, 'x');
    const std::string reply = httpReply(body);
    // The head's end is counted behind its blank line, so the first feed holds the head and not
    // one byte of the body.
    const std::size_t headEnd = reply.find("\r\n\r\n") + 4;
    HttpReplyFramer f(8192);
    ASSERT_EQ(f.Feed(reply.data(), headEnd), State::NeedMore);
    EXPECT_GE(f.Reply().data.capacity(), reply.size());
    // The address is taken after the head and compared after 3000 body bytes in steps of 100. An
    // equal address means the body was added without moving the buffer.
    const char* buffer = f.Reply().data.data();
    ASSERT_EQ(feedAll(f, reply.substr(headEnd), 100), State::Complete);
    EXPECT_EQ(f.Reply().data.data(), buffer);
    EXPECT_EQ(f.Reply().data, reply);

    const std::size_t limit = 5000;
    HttpReplyFramer g(limit);
    const std::string open = "HTTP/1.1 200 OK\r\n\r\n" + std::string(limit, 'y');
    // 135 steps of 37 bytes make 4995, so the next step is cut to 5 and fills the limit exactly. A
    // body without a length that reaches the limit counts as Oversize, since its end is unknown.
    EXPECT_EQ(feedAll(g, open, 37), State::Oversize);
    // What was received up to the limit stays in the reply unchanged, which also shows that no
    // growth step dropped or repeated bytes.
    EXPECT_EQ(g.Reply().data, open.substr(0, limit));
    EXPECT_LE(g.Reply().data.capacity(), limit);
}

TEST(ReplyFramer, BodyWithoutLengthRunsToTheClose)
{
    HttpReplyFramer f(1024);
    const std::string data = "HTTP/1.1 200 OK\r\n\r\n<root><code>0</code></root>";
    // Without Content-Length no amount of data completes the reply. Only PeerClosed() turns
    // NeedMore into Complete, so the caller must report the close.
    ASSERT_EQ(feedAll(f, data, 5), State::NeedMore);
    EXPECT_EQ(f.PeerClosed(), State::Complete);
    EXPECT_TRUE(f.Reply().closed);
    EXPECT_EQ(f.Reply().Body(), "<root><code>0</code></root>");
}

TEST(ReplyFramer, ZeroLengthCompletesAtTheHead)
{
    HttpReplyFramer f(1024);
    const std::string data = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n";
    // With length 0 the last byte of the head completes the reply, so a receiver does not wait for
    // a body that will not come.
    EXPECT_EQ(feedAll(f, data, 1), State::Complete);
    EXPECT_EQ(f.Reply().Body(), "");
    EXPECT_EQ(f.Reply().status, 204);
}

TEST(ReplyFramer, OversizeAndBadHeads)
{
    struct Row
    {
        const char* name;
        std::string data;
        std::size_t limit;
        State expected;
    };
    // The limit covers head and body together. The head with a three-digit length is 40 bytes, so
    // 984 gives exactly 1024 and fits, while 985 gives 1025 and is refused at the head, before any
    // body arrives. A length too large for the number type is BadHead, not Oversize. Repeated
    // lengths are accepted when they agree and refused when they differ.
    const Row rows[] = {
        {"length over limit", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", 1024,
         State::Oversize},
        {"length just fits", "HTTP/1.1 200 OK\r\nContent-Length: 984\r\n\r\n", 1024,
         State::NeedMore},
        {"length one over", "HTTP/1.1 200 OK\r\nContent-Length: 985\r\n\r\n", 1024,
         State::Oversize},
        {"head never ends", std::string(2000, 'x'), 1024, State::Oversize},
        {"closed body fills limit", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2000, 'x'), 1024,
         State::Oversize},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", 1024, State::BadHead},
        {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\n", 1024, State::BadHead},
        {"trailing junk", "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n", 1024, State::BadHead},
        {"empty length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", 1024, State::BadHead},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", 1024,
         State::BadHead},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 1024,
         State::BadHead},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab",
         1024, State::Complete},
    };
    for (const Row& row : rows) {
        HttpReplyFramer f(row.limit);
        EXPECT_EQ(feedAll(f, row.data, 64), row.expected) << row.name;
    }
}

TEST(ReplyFramer, CutRepliesAreNotComplete)
{
    HttpReplyFramer f(1024);
    const std::string data = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
    ASSERT_EQ(feedAll(f, data, 100), State::NeedMore);
    // A close does not complete a body with a known length: 3 of 10 bytes arrived, so the state
    // stays NeedMore and the caller can tell a cut reply from a whole one.
    EXPECT_EQ(f.PeerClosed(), State::NeedMore);
    HttpReplyFramer g(1024);
    ASSERT_EQ(feedAll(g, "HTTP/1.1 200 OK\r\n", 100), State::NeedMore);
    EXPECT_EQ(g.PeerClosed(), State::NeedMore);
    // A headLength of 0 marks a reply whose head never ended, in contrast to one cut within its
    // body.
    EXPECT_EQ(g.Reply().headLength, 0u);
}

// ---------------------------------------------------------------------------
// Framed replies over a connection

struct LiveCase
{
    const char* name;
    std::function<void(int)> serve;  // after the request head was read
    std::size_t limit;
    unsigned timeoutMs;
    int expected;
    std::string body;
};

TEST(ReplyOverTcp, FramingCases)
{
    const std::string body = "<root><authid>abc</authid></root>";
    const std::string full = httpReply(body);
    // The results follow one rule: nothing received gives ZVK_ERR_NO_CONNECTION, while a reply
    // that began but was cut or too large gives ZVK_ERR_GENERAL. The lambdas refer to full and
    // body, which must therefore outlive the table.
    const LiveCase cases[] = {
        {"one piece", [&](int fd) { sendAll(fd, full); }, 1024, 5000, ZVK_OK, body},
        {"head in single bytes", [&](int fd) { sendPieces(fd, full, 1, 1); }, 1024, 5000, ZVK_OK,
         body},
        {"head then body later",
         [&](int fd) {
             const std::size_t cut = full.find("\r\n\r\n") + 4;
             sendAll(fd, full.substr(0, cut));
             // The pause makes the head arrive alone, so the client has to go on waiting after a
             // receive that brought no body.
             sleepMs(150);
             sendAll(fd, full.substr(cut));
         },
         1024, 5000, ZVK_OK, body},
        {"close delimited",
         [&](int fd) { sendPieces(fd, "HTTP/1.1 200 OK\r\n\r\n" + body, 10, 5); }, 1024, 5000,
         ZVK_OK, body},
        {"oversize", [&](int fd) { sendAll(fd, httpReply(std::string(4000, 'x'))); }, 1024, 5000,
         ZVK_ERR_GENERAL, ""},
        {"nothing, closed", [](int) {}, 1024, 5000, ZVK_ERR_NO_CONNECTION, ""},
        {"nothing, silent", [](int) { sleepMs(700); }, 1024, 300, ZVK_ERR_NO_CONNECTION, ""},
        {"no head end", [](int fd) { sendAll(fd, std::string("HTTP/1.1 200 OK\r\n")); }, 1024,
         5000, ZVK_ERR_GENERAL, ""},
        {"body cut by the deadline",
         [&](int fd) {
             sendAll(fd, full.substr(0, full.size() - 5));
             // Stays open for 700 ms, past the client's 300 ms, so the deadline ends this reply
             // and not a close. Five bytes of the announced length are missing, hence the error.
             sleepMs(700);
         },
         1024, 300, ZVK_ERR_GENERAL, ""},
        {"body cut by a close", [&](int fd) { sendAll(fd, full.substr(0, full.size() - 5)); },
         1024, 5000, ZVK_ERR_GENERAL, ""},
        {"no length, left open",
         [&](int fd) {
             // The same deadline gives ZVK_OK here: with no length announced, nothing shows that
             // the body is short, so what arrived by then is the body.
             sendAll(fd, "HTTP/1.1 200 OK\r\n\r\n" + body);
             sleepMs(700);
         },
         1024, 300, ZVK_OK, body},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seenHead;
        // The handler writes seenHead while this thread runs the exchange, so both sides take the
        // lock. The variables are declared before the server because its handler refers to them.
        std::mutex seenLock;
        LoopbackServer server([&](int fd) {
            const std::string head = readHead(fd);
            {
                std::lock_guard<std::mutex> guard(seenLock);
                seenHead = head;
            }
            if (!head.empty())
                c.serve(fd);
        });
        Module module;
        module.SetAddress("127.0.0.1", server.port());
        HttpRequest request;
        request.target = "/cgi/auth.cgi?act=auth&data=x";
        request.replyLimit = c.limit;
        request.replyTimeoutMs = c.timeoutMs;
        HttpReply reply;
        const auto start = Clock::now();
        EXPECT_EQ(module.HttpExchange(request, reply), c.expected);
        // The 1500 ms are slack for a slow machine. With a 300 ms timeout the exchange must be
        // over within 1800 ms, even against a silent server.
        EXPECT_LT(elapsedMs(start), long(c.timeoutMs) + 1500);
        if (c.expected == ZVK_OK) {
            EXPECT_EQ(reply.Body(), c.body);
        }
        // keepChannel was not set, so the exchange must give up its connection after a failure as
        // well as after a success.
        EXPECT_FALSE(module.HasChannel());
        server.stop();
        std::lock_guard<std::mutex> guard(seenLock);
        EXPECT_EQ(seenHead, "GET /cgi/auth.cgi?act=auth&data=x HTTP/1.1\r\nHost: 127.0.0.1:"
                                + std::to_string(server.port())
                                + "\r\nAccept: */*\r\ncache-control: no-cache\r\ncontent-type: "
                                  "multipart/form-data\r\n\r\n");
    }
}

// A reply without Content-Length on a connection the camera keeps open ends
// as soon as its body is a document the caller accepts; without a predicate,
// or with a body the predicate refuses, it still runs to the deadline.
TEST(ReplyOverTcp, AcceptedDocumentEndsAReplyLeftOpen)
{
    const struct
    {
        const char* name;
        std::string sent;  // body pieces, 30 ms apart, "|" between them
        bool predicate;
        bool early;        // ends well before the deadline
        std::string body;  // expected body
    } cases[] = {
        {"whole document", "<?xml version='1.0'?><root><code>0</code></root>", true, true,
         "<?xml version='1.0'?><root><code>0</code></root>"},
        {"document in pieces", "<root><co|de>0</code>|</root>\r\n", true, true,
         "<root><code>0</code></root>\r\n"},
        {"no predicate", "<root><code>0</code></root>", false, false, "<root><code>0</code></root>"},
        {"unfinished document", "<root><code>0</code>", true, false, "<root><code>0</code>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sent = c.sent;
        std::atomic<bool> done{false};
        LoopbackServer server([sent, &done](int fd) {
            if (readHead(fd).empty())
                return;
            sendAll(fd, std::string("HTTP/1.1 200 OK\r\n\r\n"));
            std::size_t from = 0;
            for (;;) {
                const std::size_t bar = sent.find('|', from);
                // Sends up to the next bar, or the rest when there is none, since substr takes
                // npos as "to the end". The second row goes out as "<root><co", "de>0</code>" and
                // "</root>" with its line end.
                sendAll(fd, sent.substr(from, bar == std::string::npos ? bar : bar - from));
                if (bar == std::string::npos)
                    break;
                from = bar + 1;
                sleepMs(30);
            }
            const auto open = Clock::now();
            // Holds the connection past the client's 800 ms deadline so that a close cannot end
            // the reply. The 1500 ms cap lets the handler finish even if done is not set.
            while (!done.load() && elapsedMs(open) < 1500)
                sleepMs(5);  // kept open
        });
        Module module;
        module.SetAddress("127.0.0.1", server.port());
        HttpRequest request;
        request.target = "/cgi/x.cgi?get=a";
        request.replyTimeoutMs = 800;
        if (c.predicate)
            request.complete = IsCompleteXmlDocument;
        HttpReply reply;
        const auto start = Clock::now();
        EXPECT_EQ(module.HttpExchange(request, reply), ZVK_OK);
        const long long took = elapsedMs(start);
        if (c.early) {
            // The row in pieces spends 60 ms in pauses, so 400 ms leaves slack and is still only
            // half of the deadline.
            EXPECT_LT(took, 400);
        } else {
            // Set 50 ms below the 800 ms deadline, to allow for timer rounding while still showing
            // that the wait ran its course.
            EXPECT_GE(took, 750);
        }
        // The line end sent together with "</root>" stays in the body: the predicate decides when
        // to stop, and does not trim what was received.
        EXPECT_EQ(reply.Body(), c.body);
        // Must come before stop(), so the handler leaves its wait instead of running to its cap.
        done = true;
        server.stop();
    }
}

TEST(CompleteXml, Table)
{
    const struct
    {
        const char* text;
        bool complete;
    } cases[] = {
        {"<root/>", true},
        {"<root a='1' />", true},
        {"<root></root>", true},
        {"<?xml version='1.0'?>\n<root><code>0</code></root>\n", true},
        {"<!-- c --><root><x/></root>", true},
        {"<root>\n<code>0</code>\n</root >", true},
        {"", false},
        {"   ", false},
        {"<root>", false},
        {"<root><code>0</code>", false},
        {"<root><code>0</code></ro", false},
        {"<root><a/>", false},
        {"<?xml version='1.0'?>", false},
        {"<!-- unfinished", false},
        {"text", false},
        {"%3Croot%3E%3C%2Froot%3E", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsCompleteXmlDocument(c.text, std::strlen(c.text)), c.complete);
    }
    EXPECT_FALSE(IsCompleteXmlDocument(nullptr, 0));
}

TEST(ReplyOverTcp, PostBodyFollowsItsHead)
{
    std::string received;
    LoopbackServer server([&](int fd) {
        const std::string head = readHead(fd);
        std::string body(11, '\0');
        // Returning without a reply makes the client's exchange fail, so a missing length or a
        // short body shows up at the ASSERT below.
        if (head.find("Content-Length: 11\r\n") == std::string::npos || !readExact(fd, &body[0], 11))
            return;
        received = head.substr(0, 5) + body;
        sendAll(fd, httpReply("<root><code>0</code></root>"));
    });
    Module module;
    module.SetAddress("127.0.0.1", server.port());
    HttpRequest request;
    request.target = "/cgi/event.cgi?act=upload_file";
    // The explicit length keeps the zero byte inside the body. A sender that treated the body as
    // text would stop after "hello". The request holds a pointer, so this string must live until
    // the exchange returns.
    const std::string body("hello\0world", 11);
    request.body = body.data();
    request.bodyLength = 11;
    HttpReply reply;
    ASSERT_EQ(module.HttpExchange(request, reply), ZVK_OK);
    // Stopping the server first ends its handler's use of received, which has no lock of its own.
    server.stop();
    EXPECT_EQ(received, std::string("POST ") + std::string("hello\0world", 11));
}

TEST(ReplyOverTcp, KeptChannelCarriesSeveralRequests)
{
    std::atomic<int> requests{0};
    LoopbackServer server([&](int fd) {
        for (int i = 0; i < 3; ++i) {
            if (readHead(fd).empty())
                return;
            ++requests;
            sendAll(fd, httpReply("<root><n>" + std::to_string(i) + "</n></root>"));
        }
    });
    Module module;
    module.SetAddress("127.0.0.1", server.port());
    HttpRequest request;
    request.target = "/cgi/x.cgi?get=a";
    // Leaves the connection open after each exchange, so the next one reuses it. The caller then
    // has to call ChannelDisConnect() itself.
    request.keepChannel = true;
    HttpReply reply;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(module.HttpExchange(request, reply), ZVK_OK);
        // The number in each reply ties it to its request. Bytes left over from an earlier reply
        // would shift the sequence and fail here.
        EXPECT_EQ(reply.Body(), "<root><n>" + std::to_string(i) + "</n></root>");
    }
    EXPECT_TRUE(module.HasChannel());
    module.ChannelDisConnect();
    server.stop();
    // One accepted connection for three requests proves the reuse; a client that reconnected each
    // time would still get all three bodies.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(requests.load(), 3);
}

// ---------------------------------------------------------------------------
// Request channel primitives

TEST(RequestChannel, SendHttpPacketChecksAddressBeforePath)
{
    Module module;
    EXPECT_EQ(module.SendHttpPacket("/x", 2, 1, 500), ZVK_ERR_NO_CONNECTION);  // no IP
    module.SetAddress("127.0.0.1", 0);
    // Both the port and the path are bad here. The result is the address error, which fixes the
    // order of the checks that the next call, with a good address and an empty path, completes.
    EXPECT_EQ(module.SendHttpPacket(nullptr, 0, 1, 500), ZVK_ERR_NO_CONNECTION);
    module.SetAddress("127.0.0.1", 80);
    EXPECT_EQ(module.SendHttpPacket("", 0, 1, 500), ZVK_ERR_GENERAL);
    EXPECT_EQ(module.SendHttpPacket("/x", 2, 1, 500), ZVK_ERR_GENERAL);  // no channel
    HttpReply reply;
    // Receiving without a channel is a connection error, while sending a valid path without one is
    // ZVK_ERR_GENERAL. Callers that branch on the code depend on this difference.
    EXPECT_EQ(module.RecvHttpReply(1024, 10, reply), ZVK_ERR_NO_CONNECTION);
}

TEST(RequestChannel, ConnectRefusesNonAddressesWithoutResolving)
{
    Module module;
    EXPECT_EQ(module.ChannelConnect(nullptr, 80), ZVK_ERR_NO_CONNECTION);
    EXPECT_EQ(module.ChannelConnect("", 80), ZVK_ERR_NO_CONNECTION);
    EXPECT_EQ(module.ChannelConnect("127.0.0.1", 0), ZVK_ERR_NO_CONNECTION);
    // A host name is refused although it would resolve, so connecting does not wait for a name
    // lookup. The address must be numeric.
    EXPECT_EQ(module.ChannelConnect("localhost", 80), ZVK_ERR_NO_CONNECTION);
    EXPECT_EQ(module.ChannelConnect("127.0.0.1", closedPort()), ZVK_ERR_NO_CONNECTION);
    EXPECT_FALSE(module.HasChannel());
}

TEST(RequestChannel, OneExchangeAtATime)
{
    LoopbackServer server([](int fd) {
        char c;
        // Keeps the connection open until the client closes it or 2 seconds pass without data,
        // well beyond the 200 ms during which this test holds the channel.
        while (recvSome(fd, &c, 1, 2000) > 0) {
        }
    });
    Module module;
    // Within one exchange a second connect keeps the connection.
    ASSERT_EQ(module.ChannelConnect("127.0.0.1", server.port()), ZVK_OK);
    ASSERT_EQ(module.ChannelConnect("127.0.0.1", server.port()), ZVK_OK);
    // Another thread's exchange waits until this one has disconnected.
    std::atomic<bool> secondConnected{false};
    std::thread other([&] {
        EXPECT_EQ(module.ChannelConnect("127.0.0.1", server.port()), ZVK_OK);
        secondConnected = true;
        module.ChannelDisConnect();
    });
    // Gives the other thread time to reach its connect and block there.
    sleepMs(200);
    EXPECT_FALSE(secondConnected.load());
    // One disconnect frees the channel after two connects, because ownership is not counted. If it
    // were, the other thread would stay blocked and join() would not return.
    EXPECT_EQ(module.ChannelDisConnect(), ZVK_OK);
    other.join();
    EXPECT_TRUE(secondConnected.load());
    server.stop();
    // One connection for this thread's two connects and one for the other thread.
    EXPECT_EQ(server.connections(), 2);
}

// ---------------------------------------------------------------------------
// Whole sends

TEST(PlainSend, AllBytesReachASlowReader)
{
    std::string received;
    std::atomic<bool> finished{false};
    const std::size_t total = 6 << 20;
    LoopbackServer server([&](int fd) {
        // Small reads with pauses: the sender meets a full socket often.
        std::vector<char> buffer(16 * 1024);
        while (received.size() < total) {
            const int n = recvSome(fd, buffer.data(), buffer.size(), 3000);
            if (n <= 0)
                break;
            received.append(buffer.data(), std::size_t(n));
            // Pauses only during the first 2 MB. With reads of at most 16 KB that is at least 127
            // pauses, enough to keep the sender waiting, and the rest then runs at full speed.
            if (received.size() < (2 << 20))
                sleepMs(1);
        }
        finished = true;
    });
    CAppTcpClient client;
    TARVIK::NetAddr address;
    address.setIP("127.0.0.1");
    address.setPORT(server.port());
    address.setIPProtoVer(1);
    ASSERT_EQ(client._OpenChannel(address, 1000), ZVK_OK);
    std::string data(total, '\0');
    // The product alone repeats every 256 bytes, so a lost block of 4096 would go unseen. Adding i
    // >> 12 shifts the pattern by one per 4096 bytes and makes such a loss differ in the
    // comparison.
    for (std::size_t i = 0; i < total; ++i)
        data[i] = char(i * 131 + (i >> 12));
    EXPECT_EQ(client._SendPacket(data.data(), data.size(), 5, 500), int(total));
    const auto start = Clock::now();
    // A finished send means only that the local socket took the bytes. The channel stays open
    // until the reader has them all or 10 seconds pass.
    while (!finished.load() && elapsedMs(start) < 10000)
        sleepMs(5);
    client._CloseChannel();
    server.stop();
    EXPECT_EQ(received.size(), total);
    // Compares inside EXPECT_TRUE so that a failure does not print two strings of 6 MB.
    EXPECT_TRUE(received == data);
}

TEST(PlainSend, StalledPeerEndsTheSendWithinItsBound)
{
    std::atomic<bool> release{false};
    LoopbackServer server([&](int) {
        while (!release.load())
            sleepMs(10);  // never reads
    });
    CAppTcpClient client;
    TARVIK::NetAddr address;
    address.setIP("127.0.0.1");
    address.setPORT(server.port());
    address.setIPProtoVer(1);
    ASSERT_EQ(client._OpenChannel(address, 1000), ZVK_OK);
    // 64 MB is meant to exceed what the socket buffers of both ends take in, so the send has to
    // stall against a peer that does not read.
    const std::string data(64 << 20, 'x');
    const auto start = Clock::now();
    EXPECT_EQ(client._SendPacket(data.data(), data.size(), 2, 200), TransportStatus::TimedOut);
    const long long took = elapsedMs(start);
    // Two waits of 200 ms make 400, and 380 allows for timer rounding. A send that gave up after
    // its first wait would end too early.
    EXPECT_GE(took, 380);
    EXPECT_LT(took, 5000);
    // Ends the handler's loop, and so has to come before stop().
    release = true;
    client._CloseChannel();
    server.stop();
}

TEST(PlainSend, GatheredHeadAloneIs24Bytes)
{
    std::string received;
    LoopbackServer server([&](int fd) {
        char buffer[64];
        int n;
        while ((n = recvSome(fd, buffer, sizeof buffer, 1000)) > 0)
            received.append(buffer, std::size_t(n));
    });
    CAppTcpClient client;
    TARVIK::NetAddr address;
    address.setIP("127.0.0.1");
    address.setPORT(server.port());
    address.setIPProtoVer(1);
    ASSERT_EQ(client._OpenChannel(address, 1000), ZVK_OK);
    const _PACKET_HEAD_S head = MakePacketHead(kCmdKeepAlive, 0, 0);
    // With no body the gathered send writes the head alone, and the result counts the head's 24
    // bytes.
    EXPECT_EQ(client._SendPacket(&head, nullptr, 0, 1, 500), 24);
    // A null buffer is refused and puts nothing on the wire, so the total received below is still
    // 24.
    EXPECT_EQ(client._SendPacket(nullptr, 0, 1, 500), TransportStatus::Failed);
    client._CloseChannel();
    server.stop();
    ASSERT_EQ(received.size(), 24u);
    // The casts matter because char may be signed: 0x88 would otherwise compare as a negative
    // number.
    EXPECT_EQ(static_cast<unsigned char>(received[0]), 0x77);
    EXPECT_EQ(static_cast<unsigned char>(received[1]), 0x88);
    // 400 is 0x190, so its low byte is 0x90. Finding it at offset 8 shows that this field goes out
    // with its low byte first.
    EXPECT_EQ(static_cast<unsigned char>(received[8]), 400 & 0xFF);
}

TEST(PlainReceive, AttemptsReceiveIntoTheStartOfTheBuffer)
{
    LoopbackServer server([](int fd) {
        sendAll(fd, std::string(60, 'a'));
        // Keeps the two sends apart, so that they arrive as separate receives of 60 and 40 bytes.
        sleepMs(100);
        sendAll(fd, std::string(40, 'b'));
        sleepMs(200);
    });
    CAppTcpClient client;
    TARVIK::NetAddr address;
    address.setIP("127.0.0.1");
    address.setPORT(server.port());
    address.setIPProtoVer(1);
    ASSERT_EQ(client._OpenChannel(address, 1000), ZVK_OK);
    char buffer[100] = {};
    // The first attempt brings 60 bytes, short of the 100 asked for, so a second one runs and
    // writes over the start of the buffer. The result is the second count, 40, and not the sum of
    // 100, so callers must not take it as a running total.
    EXPECT_EQ(client._RecvPacket(buffer, sizeof buffer, 2, 1000), 40);
    EXPECT_EQ(std::string(buffer, 40), std::string(40, 'b'));
    client._CloseChannel();
    server.stop();
}

}  // namespace
