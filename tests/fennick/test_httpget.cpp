// Reading a camera's reply to a plain GET (fennick/httpget.h): status, body
// framed by Content-Length, by chunks or by the close of the connection, the
// cut at maxBody, and replies that are no HTTP or too large a head; each
// reply whole, then again byte by byte.
#include "fennick/httpget.h"

#include <gtest/gtest.h>

namespace {

using fennick::HttpGetStage;

// The maxBody of the table's cases. The rows that are cut send 16 or 20 bytes of body and the
// others stay below 16; the chunked row spells out its 16 expected bytes, so a new value means a
// new text there.
constexpr int kMax = 16;

// A reply as received and what the parser must make of it. Rows that end Incomplete or Failed
// expect status 0 and an empty body, so a half-read reply never shows its status or the bytes that
// did arrive.
struct ReplyCase
{
    const char* name;
    QByteArray received;
    bool closed;              // the camera closed the connection after it
    HttpGetStage stage;
    int status;
    QByteArray body;
};

// Ends the last header line and adds the empty line that closes the head. The argument must
// therefore come without a line end of its own.
QByteArray Head(const QByteArray& head)
{
    return head + "\r\n\r\n";
}

std::vector<ReplyCase> Cases()
{
    // Ends with its line break, 17 bytes in all, so that header lines can be appended directly.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // In the row of the largest head, 4 is the closing "\r\n\r\n" and 22 the length of
    // "Content-Length: 2\r\nX: ", so the head, end included, is exactly kHttpGetMaxHead bytes and
    // still passes. The head that is too large but not ended must fail at once instead of waiting
    // for more. In the cut chunked row the size "a" is hexadecimal for 10: two chunks make 20
    // bytes, the first 16 are kept, and the reply is complete without its last chunk.
    return {
        {"length", Head(ok + "Content-Length: 5") + "hello", false, HttpGetStage::Complete, 200,
         "hello"},
        {"length, bytes after it ignored", Head(ok + "Content-Length: 5") + "helloXYZ", false,
         HttpGetStage::Complete, 200, "hello"},
        {"length, header name in any case", Head(ok + "content-LENGTH:   3") + "abc", true,
         HttpGetStage::Complete, 200, "abc"},
        {"length zero", Head(ok + "Content-Length: 0"), false, HttpGetStage::Complete, 200, ""},
        {"length, body still coming", Head(ok + "Content-Length: 5") + "hel", false,
         HttpGetStage::Incomplete, 0, ""},
        {"length, closed short", Head(ok + "Content-Length: 5") + "hel", true,
         HttpGetStage::Failed, 0, ""},
        {"no length, open", Head("HTTP/1.0 200 OK") + "abc", false, HttpGetStage::Incomplete, 0,
         ""},
        {"no length, until close", Head("HTTP/1.0 200 OK") + "abc", true, HttpGetStage::Complete,
         200, "abc"},
        {"no length, empty until close", Head("HTTP/1.0 200 OK"), true, HttpGetStage::Complete,
         200, ""},
        {"chunked", Head(ok + "Transfer-Encoding: chunked") + "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         false, HttpGetStage::Complete, 200, "abcde"},
        {"chunked, last chunk missing",
         Head(ok + "Transfer-Encoding: chunked") + "3\r\nabc\r\n", true, HttpGetStage::Failed, 0,
         ""},
        {"chunked, bad size", Head(ok + "Transfer-Encoding: chunked") + "zz\r\nabc\r\n", false,
         HttpGetStage::Failed, 0, ""},
        {"not found", Head("HTTP/1.1 404 Not Found\r\nContent-Length: 9") + "not found", false,
         HttpGetStage::Complete, 404, "not found"},
        {"redirect is not followed",
         Head("HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 0"), false,
         HttpGetStage::Complete, 302, ""},
        {"head still coming", "HTTP/1.1 200 OK\r\nContent-Len", false, HttpGetStage::Incomplete,
         0, ""},
        {"closed in the head", "HTTP/1.1 200 OK\r\nContent-Len", true, HttpGetStage::Failed, 0,
         ""},
        {"closed before anything", "", true, HttpGetStage::Failed, 0, ""},
        {"garbage", "\x01\x02garbage\r\n\r\n", false, HttpGetStage::Failed, 0, ""},
        {"a request, not a reply", Head("GET / HTTP/1.1\r\nHost: a"), false, HttpGetStage::Failed,
         0, ""},
        {"status not a number", Head("HTTP/1.1 2x0 OK\r\nContent-Length: 0"), false,
         HttpGetStage::Failed, 0, ""},
        {"status of one digit", Head("HTTP/1.1 2 OK\r\nContent-Length: 0"), false,
         HttpGetStage::Failed, 0, ""},
        {"status zero", Head("HTTP/1.1 000 OK\r\nContent-Length: 0"), false,
         HttpGetStage::Failed, 0, ""},
        {"length not a number", Head(ok + "Content-Length: 5x") + "hello", false,
         HttpGetStage::Failed, 0, ""},
        {"two different lengths", Head(ok + "Content-Length: 5\r\nContent-Length: 3") + "hello",
         false, HttpGetStage::Failed, 0, ""},
        {"length beyond what a number holds",
         Head(ok + "Content-Length: 99999999999999999999999") + "hello", false,
         HttpGetStage::Failed, 0, ""},
        {"head too large", Head(ok + "X: " + QByteArray(fennick::kHttpGetMaxHead, 'a')), false,
         HttpGetStage::Failed, 0, ""},
        {"head too large, not ended", ok + "X: " + QByteArray(fennick::kHttpGetMaxHead, 'a'),
         false, HttpGetStage::Failed, 0, ""},
        {"head of the largest size",
         Head(ok + "Content-Length: 2\r\nX: "
              + QByteArray(fennick::kHttpGetMaxHead - 4 - ok.size() - 22, 'a'))
             + "hi",
         false, HttpGetStage::Complete, 200, "hi"},
        {"length beyond maxBody, cut", Head(ok + "Content-Length: 100") + QByteArray(20, 'x'),
         false, HttpGetStage::Complete, 200, QByteArray(kMax, 'x')},
        {"length beyond maxBody, cut before the rest came",
         Head(ok + "Content-Length: 100") + QByteArray(kMax, 'x'), false, HttpGetStage::Complete,
         200, QByteArray(kMax, 'x')},
        {"no length, beyond maxBody, cut before the close",
         Head("HTTP/1.0 200 OK") + QByteArray(20, 'y'), false, HttpGetStage::Complete, 200,
         QByteArray(kMax, 'y')},
        {"chunked, beyond maxBody, cut",
         Head(ok + "Transfer-Encoding: chunked") + "a\r\n0123456789\r\na\r\nabcdefghij\r\n", false,
         HttpGetStage::Complete, 200, "0123456789abcdef"},
    };
}

// Status and body are checked whatever the stage, so data leaking out of an unfinished or failed
// reply is caught too. The checks do not stop the test, and the row's name tells which case
// failed.
void Expect(const ReplyCase& c, HttpGetStage stage, const fennick::HttpGetReply& reply)
{
    EXPECT_EQ(int(stage), int(c.stage)) << c.name;
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.body, c.body) << c.name;
}

// All bytes and the closed flag go in with one call; this is the reference result that the split
// readings below must reproduce.
TEST(HttpGetReply, Whole)
{
    for (const ReplyCase& c : Cases()) {
        const fennick::HttpGetParsed parsed = fennick::ParseHttpGetReply(c.received, c.closed, kMax);
        Expect(c, parsed.stage, parsed.reply);
    }
}

// Single bytes put a boundary at every place: inside the line ends, the length digits and the
// chunk sizes. A reader that looked for these within one piece only would pass the whole reading
// and fail here.
TEST(HttpGetReply, ByteByByte)
{
    for (const ReplyCase& c : Cases()) {
        fennick::HttpGetReplyReader reader(kMax);
        for (int i = 0; i < c.received.size(); ++i)
            reader.Feed(c.received.constData() + i, 1);
        // The close comes after the last byte, as on a real connection. It completes a body
        // without a length, but turns "hel" of an announced 5 bytes into a failure.
        if (c.closed)
            reader.Close();
        Expect(c, reader.Stage(), reader.Reply());
    }
}

// The head's bound holds however the bytes are split, whole or in two.
TEST(HttpGetReply, SplitInTwo)
{
    for (const ReplyCase& c : Cases()) {
        // 1 splits inside the first word and 17 right after an "HTTP/1.1 200 OK" line. The last
        // two lie at the head's bound: for the largest allowed head, the first piece lacks just
        // the final line feed or is exactly the head, with "hi" in the second.
        for (int at : {1, 17, int(fennick::kHttpGetMaxHead) - 1, int(fennick::kHttpGetMaxHead)}) {
            // Replies too short to leave a second piece are skipped; at the two large positions
            // only the rows with an oversized or largest head remain.
            if (at >= c.received.size())
                continue;
            fennick::HttpGetReplyReader reader(kMax);
            reader.Feed(c.received.constData(), at);
            reader.Feed(c.received.constData() + at, c.received.size() - at);
            if (c.closed)
                reader.Close();
            // Expect names only the row; the trace adds the split position to its failures.
            SCOPED_TRACE(at);
            Expect(c, reader.Stage(), reader.Reply());
        }
    }
}

// Once complete or failed, further bytes and the close change nothing.
TEST(HttpGetReply, EndedStaysEnded)
{
    // The reply is complete at "hi", its two announced bytes, so the seven that follow must not be
    // appended and the close must not turn it into a failure.
    fennick::HttpGetReplyReader done(kMax);
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
    done.Feed(reply.constData(), reply.size());
    done.Feed("garbage", 7);
    done.Close();
    EXPECT_EQ(done.Stage(), HttpGetStage::Complete);
    EXPECT_EQ(done.Reply().body, QByteArray("hi"));

    // The other way round: a good reply behind bad bytes must not be taken as a fresh start, so
    // the status stays 0 and does not become 200.
    fennick::HttpGetReplyReader failed(kMax);
    failed.Feed("garbage", 7);
    failed.Feed(reply.constData(), reply.size());
    failed.Close();
    EXPECT_EQ(failed.Stage(), HttpGetStage::Failed);
    EXPECT_EQ(failed.Reply().status, 0);
}

// A maxBody of zero takes the status alone, as soon as the head is read.
TEST(HttpGetReply, NoBodyWanted)
{
    // The same kind of reply, without a length and still open, is Incomplete in the table above;
    // here the limit is reached with the empty line, so it completes without a close and "abc" is
    // dropped.
    const fennick::HttpGetParsed parsed =
        fennick::ParseHttpGetReply("HTTP/1.0 200 OK\r\n\r\nabc", false, 0);
    EXPECT_EQ(parsed.stage, HttpGetStage::Complete);
    EXPECT_EQ(parsed.reply.status, 200);
    EXPECT_TRUE(parsed.reply.body.isEmpty());
}

}  // namespace
