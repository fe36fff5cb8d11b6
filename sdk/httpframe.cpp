/*
 * Builds the request text sent to a camera and reassembles its reply from pieces of any size. A
 * receive loop asks Room() how much to read and passes the bytes to Feed(), which stores them,
 * parses the head once when its end arrives, and lets Evaluate() judge whether the body is whole.
 * PeerClosed() settles replies whose body runs to the close of the connection. Once the framer's
 * state has left NeedMore it stays put, and further bytes are ignored.
 */
#include "httpframe.h"

#include <QByteArray>

#include <string.h>

#include <algorithm>
#include <cstring>

namespace NETSDK {

namespace {

const char kHeadEnd[] = "\r\n\r\n";

// Only a is folded, so lower must already be lower case. Comparing lengths first keeps the loop
// inside both texts, as a points into a head and has no terminator of its own.
bool lowerEquals(const char* a, std::size_t n, const char* lower)
{
    if (std::strlen(lower) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool isOws(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

bool BuildRequestHead(std::string& out, const std::string& path, const std::string& host,
                      unsigned port, long long contentLength, std::size_t maxSize)
{
    out.clear();
    if (path.empty())
        return false;
    for (unsigned char c : path)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    // A line break in the host would end the Host line early, so it passes the same byte check as
    // the path.
    for (unsigned char c : host)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    std::string head;
    // The fixed text and the longest numbers stay below 160 bytes, so the appends never move the
    // buffer and the wipe below reaches the only place the head was assembled.
    head.reserve(path.size() + host.size() + 160);
    head += contentLength < 0 ? "GET " : "POST ";
    head += path;
    head += " HTTP/1.1\r\nHost: ";
    head += host;
    head += ':';
    head += std::to_string(port);
    head += "\r\nAccept: */*\r\ncache-control: no-cache\r\n";
    // Zero counts as a POST with an empty body and still sends its Content-Length.
    if (contentLength >= 0) {
        head += "Content-Length: ";
        head += std::to_string(contentLength);
        head += "\r\n";
    }
    head += "content-type: multipart/form-data\r\n\r\n";
    // Zero is tested first because maxSize - 1 would wrap to a huge value. With maxSize 200, a
    // head of 199 bytes fits and one of 200 is refused.
    if (maxSize == 0 || head.size() > maxSize - 1) {
        // The path may carry a login digest or a session id.
        explicit_bzero(&head[0], head.size());
        return false;
    }
    out.swap(head);
    return true;
}

std::string PercentEncode(const std::string& text)
{
    // fromRawData borrows text's bytes without copying, which holds because the encoded result is
    // a new array. A space becomes %20, not a plus sign.
    const QByteArray encoded =
        QByteArray::fromRawData(text.data(), int(text.size())).toPercentEncoding();
    return std::string(encoded.constData(), std::size_t(encoded.size()));
}

std::string PercentDecode(const std::string& text)
{
    const QByteArray decoded =
        QByteArray::fromPercentEncoding(QByteArray(text.data(), int(text.size())));
    // The explicit size keeps a zero byte that came from %00.
    return std::string(decoded.constData(), std::size_t(decoded.size()));
}

// Accepts exactly the characters PercentEncode leaves alone, so an accepted token reads the same
// encoded or not.
bool IsPlainToken(const std::string& text, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '.' || c == '_' || c == '~';
        if (!plain)
            return false;
    }
    return true;
}

HttpReplyFramer::HttpReplyFramer(std::size_t limit) : m_limit(limit) {}

int HttpReplyFramer::ContentLength(const char* head, std::size_t size, std::uint64_t* out)
{
    int found = 0;
    std::uint64_t value = 0;
    std::size_t pos = 0;
    // Skip the status line.
    while (pos < size && head[pos] != '\n')
        ++pos;
    while (pos < size) {
        // Every pass starts on a line feed, so this step also guarantees progress when a line is
        // skipped by continue.
        ++pos;  // past '\n'
        const std::size_t start = pos;
        while (pos < size && head[pos] != '\n')
            ++pos;
        std::size_t end = pos;
        if (end > start && head[end - 1] == '\r')
            --end;
        const char* line = head + start;
        const std::size_t len = end - start;
        const char* colon = static_cast<const char*>(std::memchr(line, ':', len));
        if (!colon)
            continue;
        std::size_t nameLen = std::size_t(colon - line);
        if (!lowerEquals(line, nameLen, "content-length"))
            continue;
        std::size_t i = nameLen + 1;
        while (i < len && isOws(line[i]))
            ++i;
        std::size_t j = len;
        while (j > i && isOws(line[j - 1]))
            --j;
        // Eighteen digits always fit 64 bits, so neither the sum below nor adding the head length
        // later can overflow. Leading zeros count towards the eighteen.
        if (i == j || j - i > 18)
            return -1;
        std::uint64_t v = 0;
        for (std::size_t k = i; k < j; ++k) {
            if (line[k] < '0' || line[k] > '9')
                return -1;
            v = v * 10 + std::uint64_t(line[k] - '0');
        }
        // Repeats are compared as numbers: 10 and 010 agree, 10 and 11 do not.
        if (found && v != value)
            return -1;
        found = 1;
        value = v;
    }
    if (found && out)
        *out = value;
    return found;
}

int HttpReplyFramer::StatusCode(const char* head, std::size_t size)
{
    // Twelve bytes is the shortest usable line, as in "HTTP/1.1 200": the space sits at offset 8
    // and 8 + 4 = 12.
    if (size < 12 || std::memcmp(head, "HTTP/", 5) != 0)
        return 0;
    const char* sp = static_cast<const char*>(std::memchr(head, ' ', size));
    if (!sp || std::size_t(sp - head) + 4 > size)
        return 0;
    int code = 0;
    for (int k = 1; k <= 3; ++k) {
        const char c = sp[k];
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

HttpReplyFramer::State HttpReplyFramer::Feed(const char* data, std::size_t n)
{
    if (m_state != State::NeedMore)
        return m_state;
    // Cutting to Room() keeps the stored data within m_limit, which the subtractions in Feed and
    // Room rely on.
    if (n > Room())
        n = Room();
    std::string& d = m_reply.data;
    const std::size_t before = d.size();
    // Growing here first means append never reallocates by itself, which would release the old
    // bytes unwiped.
    Reserve(before + n);
    d.append(data, n);
    if (!m_reply.headLength) {
        // The head end may straddle the previous piece.
        const std::size_t from = before >= 3 ? before - 3 : 0;
        // With 10 bytes stored and the last three being CR LF CR, the search restarts at 7 and
        // finds the end when the final LF arrives.
        const std::size_t at = d.find(kHeadEnd, from);
        if (at != std::string::npos) {
            m_reply.headLength = at + 4;
            std::uint64_t length = 0;
            // A bad length returns before the status is read, so status stays 0 although
            // headLength is set.
            const int cl = ContentLength(d.data(), at, &length);
            if (cl < 0)
                return m_state = State::BadHead;
            m_reply.status = StatusCode(d.data(), at);
            if (cl > 0) {
                m_reply.hasContentLength = true;
                m_reply.contentLength = length;
                // Subtracting avoids a sum that could exceed the limit unnoticed. With a limit of
                // 1000 and a head of 200, a length of 800 fits and 801 is oversize.
                if (length > m_limit - m_reply.headLength)
                    return m_state = State::Oversize;
                // The whole reply's room at once: the rest of the body
                // arrives without another move.
                Reserve(m_reply.headLength + std::size_t(length));
            }
        }
    }
    return m_state = Evaluate();
}

void HttpReplyFramer::Reserve(std::size_t size)
{
    // For a capacity of 4000, a limit of 5000 and a need of 4100, doubling is capped and the new
    // buffer gets 5000.
    std::string& d = m_reply.data;
    if (size <= d.capacity())
        return;
    // Doubling while the length is unknown keeps the moves few; never more
    // than the limit allows.
    std::size_t room = std::max(size, std::min(m_limit, 2 * d.capacity()));
    std::string grown;
    grown.reserve(room);
    grown.append(d);
    // A reply may hold a session id: the old buffer is wiped before it is
    // released, not left behind as a string's own growth would leave it.
    if (!d.empty())
        explicit_bzero(&d[0], d.size());
    d.swap(grown);
}

HttpReplyFramer::State HttpReplyFramer::Evaluate()
{
    const std::size_t size = m_reply.data.size();
    if (!m_reply.headLength)
        return size >= m_limit ? State::Oversize : State::NeedMore;
    if (m_reply.hasContentLength) {
        // Data past the announced end still counts as complete, since the piece that ended the
        // head was not yet bounded by the length. A length of 0 completes at once.
        if (size - m_reply.headLength >= m_reply.contentLength) {
            m_reply.complete = true;
            return State::Complete;
        }
        return State::NeedMore;
    }
    // Body up to the close: a full buffer with the connection still open is
    // a reply larger than allowed.
    return size >= m_limit ? State::Oversize : State::NeedMore;
}

HttpReplyFramer::State HttpReplyFramer::PeerClosed()
{
    // Recorded in every state, so NeedMore together with closed marks a reply that was cut short.
    m_reply.closed = true;
    if (m_state == State::NeedMore && m_reply.headLength && !m_reply.hasContentLength) {
        m_reply.complete = true;
        m_state = State::Complete;
    }
    return m_state;
}

std::size_t HttpReplyFramer::Room() const
{
    if (m_state != State::NeedMore)
        return 0;
    const std::size_t size = m_reply.data.size();
    if (size >= m_limit)
        return 0;
    std::size_t room = m_limit - size;
    if (m_reply.headLength && m_reply.hasContentLength) {
        // In NeedMore the end lies beyond size, so the difference cannot wrap. A head of 200, a
        // length of 800 and 450 bytes stored leave 550.
        const std::uint64_t end = m_reply.headLength + m_reply.contentLength;
        if (end - size < room)
            room = std::size_t(end - size);
    }
    return room;
}

}  // namespace NETSDK
