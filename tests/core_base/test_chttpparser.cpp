/*
 * Feeds HTTP messages to CHttpParser, whole or in pieces, and checks what can be read from it
 * afterwards. Data goes in through Parse, whose result 0 says nothing about the message; only
 * IsFinished tells that it is complete. The parser gathers the body, the request target and the
 * fields of a login challenge across calls. Reset prepares it for the next message but keeps the
 * target and the challenge, so several tests check which values outlive it.
 */
#include "core_base/chttpparser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

// The length 12 is exactly that of the body "Unauthorized", so the parser can finish without the
// connection being closed.
const std::string kDigestChallenge =
    "HTTP/1.1 401 Unauthorized\r\n"
    "Server: camera\r\n"
    "WWW-Authenticate: Digest realm=\"cam\", qop=\"auth\", nonce=\"abc\"\r\n"
    "Content-Length: 12\r\n"
    "\r\n"
    "Unauthorized";

// Expects 0 from every call, which even malformed input gives; the tests must look at IsFinished
// and the fields to learn the outcome.
void Feed(CHttpParser& parser, const std::string& data)
{
    EXPECT_EQ(parser.Parse(data.data(), data.size()), 0);
}

// Everything a caller can read, for comparing two parses.
struct Snapshot
{
    bool finished;
    bool request;
    int status;
    int method;
    std::string content, body, url, authType, realm, qop, nonce;

    // Compares field by field: a field added to the struct is ignored until it is named here as
    // well.
    bool operator==(const Snapshot& o) const
    {
        return finished == o.finished && request == o.request && status == o.status
            && method == o.method && content == o.content && body == o.body && url == o.url
            && authType == o.authType && realm == o.realm && qop == o.qop && nonce == o.nonce;
    }
};

Snapshot Take(const CHttpParser& p)
{
    // The values are assigned by position, so their order must stay that of the fields in
    // Snapshot; a swap of two texts would still compile.
    return {p.IsFinished(), p.IsRequest(), p.GetStatusCode(), p.GetMethod(), p.GetContent(),
            p.GetBody(), p.GetUrl(), p.GetAuthType(), p.GetRealm(), p.GetQop(), p.GetNonce()};
}

TEST(HttpParserTest, DigestChallengeGivesRealmQopNonceAndStatus)
{
    CHttpParser parser;
    Feed(parser, kDigestChallenge);
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_FALSE(parser.IsRequest());
    EXPECT_EQ(parser.GetStatusCode(), 401);
    // 100 stands for no request method; a parser that has read nothing gives the same value.
    EXPECT_EQ(parser.GetMethod(), 100);
    EXPECT_EQ(parser.GetAuthType(), "Digest");
    EXPECT_EQ(parser.GetRealm(), "cam");
    EXPECT_EQ(parser.GetQop(), "auth");
    EXPECT_EQ(parser.GetNonce(), "abc");
    EXPECT_EQ(parser.GetBody(), "Unauthorized");
    EXPECT_EQ(parser.GetContent(), "Unauthorized");
}

TEST(HttpParserTest, NonDigestChallengeIsBasicAndKeepsTheDigestFields)
{
    CHttpParser parser;
    Feed(parser, kDigestChallenge);
    // Reset does not clear the challenge, which is why the second message meets the old digest
    // values.
    parser.Reset();
    Feed(parser, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"other\"\r\n"
                 "Content-Length: 0\r\n\r\n");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetAuthType(), "Basic");
    // Still "cam" and not "other": a Basic challenge changes only the type. A caller must look at
    // GetAuthType before it uses realm, qop or nonce, as they may stem from an earlier message.
    EXPECT_EQ(parser.GetRealm(), "cam");
    EXPECT_EQ(parser.GetQop(), "auth");
    EXPECT_EQ(parser.GetNonce(), "abc");
}

struct ChallengeCase
{
    // Becomes part of the test's name, where GoogleTest allows no blanks or punctuation and wants
    // each name once.
    const char* name;
    const char* header; // whole header line without CR LF
    const char* authType;
    const char* realm;
    const char* qop;
    const char* nonce;
};

// Test names and failure messages show the case name.
void PrintTo(const ChallengeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpChallengeTest : public ::testing::TestWithParam<ChallengeCase>
{
};

TEST_P(HttpChallengeTest, ReadsTheChallenge)
{
    const ChallengeCase& c = GetParam();
    // A new parser for each case, so an empty expected text means that the header did not set the
    // field.
    CHttpParser parser;
    Feed(parser, std::string("HTTP/1.1 401 Unauthorized\r\n") + c.header
                     + "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetAuthType(), c.authType);
    EXPECT_EQ(parser.GetRealm(), c.realm);
    EXPECT_EQ(parser.GetQop(), c.qop);
    EXPECT_EQ(parser.GetNonce(), c.nonce);
}

// An unterminated quote gives no value at all, not the part read so far, while the type is already
// "Digest". Any other value of the header, even an empty one, counts as "Basic"; without a header
// of the exact name the type stays empty.
INSTANTIATE_TEST_SUITE_P(
    Values, HttpChallengeTest,
    ::testing::Values(
        ChallengeCase{"Full", "WWW-Authenticate: Digest realm=\"r\", qop=\"auth\", nonce=\"n1\"", "Digest",
                      "r", "auth", "n1"},
        // Only two quoted texts: the nonce stays as it was.
        ChallengeCase{"TwoQuoted", "WWW-Authenticate: Digest realm=\"r\", qop=\"auth\"", "Digest", "r",
                      "auth", ""},
        ChallengeCase{"Unterminated", "WWW-Authenticate: Digest realm=\"r", "Digest", "", "", ""},
        ChallengeCase{"EmptyQuoted", "WWW-Authenticate: Digest realm=\"\", qop=\"q\", nonce=\"n\"",
                      "Digest", "", "q", "n"},
        ChallengeCase{"Basic", "WWW-Authenticate: Basic realm=\"r\"", "Basic", "", "", ""},
        ChallengeCase{"EmptyValue", "WWW-Authenticate:", "Basic", "", "", ""},
        // The field name is compared exactly.
        ChallengeCase{"OtherCase", "www-authenticate: Digest realm=\"r\"", "", "", "", ""},
        ChallengeCase{"OtherHeader", "X-Authenticate: Digest realm=\"r\"", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpParserTest, BodySplitInTwoCallsFinishesAfterTheSecond)
{
    CHttpParser parser;
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
    // Cuts 4 bytes before the end, so that the first call carries 6 of the 10 body bytes,
    // "012345".
    const std::size_t cut = reply.size() - 4;
    Feed(parser, reply.substr(0, cut));
    EXPECT_FALSE(parser.IsFinished());
    // The body can be read while it is still incomplete; a caller that needs all of it must wait
    // for IsFinished.
    EXPECT_EQ(parser.GetBody(), "012345");
    Feed(parser, reply.substr(cut));
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetBody(), "0123456789");
    EXPECT_EQ(parser.GetStatusCode(), 200);
}

// The challenge split at every byte position, and fed one byte at a time,
// reads exactly as in one go: names and values that arrive in several
// fragments are put together before they are read.
TEST(HttpParserTest, EverySplitPositionGivesTheSameResult)
{
    CHttpParser whole;
    Feed(whole, kDigestChallenge);
    const Snapshot expected = Take(whole);

    // The first and the last cut give one empty piece, before or after the whole message, which
    // must change nothing.
    for (std::size_t cut = 0; cut <= kDigestChallenge.size(); ++cut) {
        // Adds the position of the cut to each failure message, without which the failing split
        // could not be found.
        SCOPED_TRACE(cut);
        CHttpParser parser;
        Feed(parser, kDigestChallenge.substr(0, cut));
        Feed(parser, kDigestChallenge.substr(cut));
        EXPECT_EQ(Take(parser), expected);
    }

    CHttpParser bytes;
    for (char c : kDigestChallenge)
        bytes.Parse(&c, 1);
    EXPECT_EQ(Take(bytes), expected);
}

TEST(HttpParserTest, LongChallengeValuesAreReadWhole)
{
    // With pieces of 700 bytes even the nonce of 1023 characters is spread over two calls, and the
    // one of 60000 over 86.
    for (std::size_t size : {1023u, 1024u, 4096u, 60000u}) {
        SCOPED_TRACE(size);
        const std::string nonce(size, 'n');
        const std::string reply = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"cam\", "
                                  "qop=\"auth\", nonce=\""
            + nonce + "\"\r\nContent-Length: 0\r\n\r\n";
        CHttpParser parser;
        // In fragments of 700 bytes.
        for (std::size_t at = 0; at < reply.size(); at += 700)
            Feed(parser, reply.substr(at, 700));
        EXPECT_TRUE(parser.IsFinished());
        EXPECT_EQ(parser.GetNonce(), nonce);
        EXPECT_EQ(parser.GetRealm(), "cam");
    }
}

TEST(HttpParserTest, HeadBeyondTheParserLimitIsDroppedSafely)
{
    const std::string reply = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\""
        + std::string(200000, 'r') + "\"\r\nContent-Length: 0\r\n\r\n";
    CHttpParser parser;
    // Parse returns 0 here too, so the caller sees the refusal only in IsFinished staying false.
    // No part of the long realm is handed out.
    Feed(parser, reply);
    EXPECT_FALSE(parser.IsFinished());
    EXPECT_EQ(parser.GetAuthType(), "");
    EXPECT_EQ(parser.GetRealm(), "");
}

TEST(HttpParserTest, GetRequestGivesMethodAndTarget)
{
    CHttpParser parser;
    // A request without a length has no body and is finished at the blank line, unlike a response
    // without a length.
    Feed(parser, "GET /cgi/auth.cgi?act=auth&data=%3Croot%3E HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_TRUE(parser.IsRequest());
    EXPECT_EQ(parser.GetMethod(), 1);
    EXPECT_EQ(parser.GetStatusCode(), 0);
    // The target comes as it was sent, with the query and with %3C undecoded.
    EXPECT_EQ(parser.GetUrl(), "/cgi/auth.cgi?act=auth&data=%3Croot%3E");
}

TEST(HttpParserTest, PostRequestBodyIsCollected)
{
    CHttpParser parser;
    Feed(parser, "POST /cgi/upload.cgi HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetMethod(), 3);
    EXPECT_EQ(parser.GetBody(), "hello");
}

TEST(HttpParserTest, NothingParsedYet)
{
    CHttpParser parser;
    EXPECT_FALSE(parser.IsFinished());
    EXPECT_FALSE(parser.IsRequest());
    EXPECT_EQ(parser.GetStatusCode(), 0);
    EXPECT_EQ(parser.GetMethod(), 100);
    EXPECT_EQ(parser.GetBody(), "");
    // Only the start of a response: still not a request.
    Feed(parser, "HT");
    EXPECT_FALSE(parser.IsRequest());
    EXPECT_EQ(parser.GetMethod(), 100);
}

TEST(HttpParserTest, ChunkedBodyIsJoined)
{
    CHttpParser parser;
    Feed(parser, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "5\r\n<root\r\n");
    EXPECT_FALSE(parser.IsFinished());
    // Chunk sizes are hexadecimal: "a" announces the 10 characters of "><code>0</". The 7 of the
    // next chunk include its first CR LF, which therefore belongs to the body, while the CR LF
    // after each chunk does not.
    Feed(parser, "a\r\n><code>0</\r\n7\r\ncode>\r\n\r\n0\r\n\r\n");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetBody(), "<root><code>0</code>\r\n");
    EXPECT_EQ(parser.GetContent(), parser.GetBody());
}

TEST(HttpParserTest, ChallengeInChunkedTrailerIsRead)
{
    CHttpParser parser;
    // The chunk of size 0 ends the body; header lines after it are read as those of the head are.
    Feed(parser, "HTTP/1.1 401 Unauthorized\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "0\r\nWWW-Authenticate: Digest realm=\"t\", qop=\"auth\", nonce=\"x\"\r\n\r\n");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetAuthType(), "Digest");
    EXPECT_EQ(parser.GetNonce(), "x");
}

TEST(HttpParserTest, BodyWithoutLengthEndsWhenThePeerCloses)
{
    CHttpParser parser;
    // With neither a length nor chunks, nothing in the data marks the end of the body, so the
    // parser cannot finish by itself.
    Feed(parser, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<root><code>0</code></root>");
    EXPECT_FALSE(parser.IsFinished());
    EXPECT_EQ(parser.GetBody(), "<root><code>0</code></root>");
    // An empty Parse tells the parser that the connection has ended, which completes the message.
    parser.Parse(nullptr, 0);
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetBody(), "<root><code>0</code></root>");
}

TEST(HttpParserTest, ResetKeepsTargetAndChallenge)
{
    CHttpParser parser;
    // One message that sets target, challenge and body together, to show which of them Reset
    // clears.
    Feed(parser, "GET /a HTTP/1.1\r\nWWW-Authenticate: Digest realm=\"r\", qop=\"q\", nonce=\"n\"\r\n"
                 "Content-Length: 2\r\n\r\nok");
    ASSERT_TRUE(parser.IsFinished());
    parser.Reset();
    EXPECT_FALSE(parser.IsFinished());
    EXPECT_FALSE(parser.IsRequest());
    EXPECT_EQ(parser.GetBody(), "");
    EXPECT_EQ(parser.GetContent(), "");
    EXPECT_EQ(parser.GetUrl(), "/a");
    EXPECT_EQ(parser.GetAuthType(), "Digest");
    EXPECT_EQ(parser.GetNonce(), "n");
    // After Reset the same parser takes a response although it had read a request before.
    Feed(parser, "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx");
    EXPECT_TRUE(parser.IsFinished());
    EXPECT_EQ(parser.GetBody(), "x");
    // The response has no target, so this is still the one of the earlier request.
    EXPECT_EQ(parser.GetUrl(), "/a");
}

TEST(HttpParserTest, GarbageIsAcceptedSilently)
{
    CHttpParser parser;
    const char raw[] = "\x00\xFF\r\n\r\nHTTP/9 abc\r\n\r\n";
    // The data begins with a zero byte, so the length must be given; from the literal alone the
    // string would be empty. The -1 leaves out the terminating zero.
    const std::string garbage(raw, sizeof raw - 1);
    EXPECT_EQ(parser.Parse(garbage.data(), garbage.size()), 0);
    // Data after the malformed part is taken with 0 as well, and the message never finishes.
    EXPECT_EQ(parser.Parse("more", 4), 0);
    EXPECT_FALSE(parser.IsFinished());
    // A null pointer with a length other than zero is also answered with 0.
    EXPECT_EQ(parser.Parse(nullptr, 5), 0);
}

} // namespace
