// HTTP framing of the camera's CGI interface: the request head, the
// percent-encoding of query data, and the reading of a reply as a whole.
//
// A reply is complete when its head has ended ("\r\n\r\n") and then either
// Content-Length bytes of body have arrived or, without a Content-Length,
// the camera has closed the connection (or the exchange's caller accepts the
// body as a whole document: HttpRequest::complete in netbase.h). TCP may cut
// a reply anywhere, so a reply is gathered from as many receives as it takes,
// within a size limit and one deadline (the caller's loop; see
// CNetBase::RecvHttpReply).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace NETSDK {

// Request heads: the GET head holds the path, the camera's address and port;
// the POST head adds the body's Content-Length.
//   "GET %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache\r\n"
//   "content-type: multipart/form-data\r\n\r\n"
//   "POST %s HTTP/1.1\r\nHost: %s:%d\r\nAccept: */*\r\ncache-control: no-cache\r\n"
//   "Content-Length: %d\r\ncontent-type: multipart/form-data\r\n\r\n"
// A head is never cut: false (out empty) when the path is empty or holds a
// space, a control character or a byte above 0x7E (it would change the
// request line or add header lines), or when the head would need more than
// maxSize - 1 bytes. contentLength < 0 builds the GET head.
bool BuildRequestHead(std::string& out, const std::string& path, const std::string& host,
                      unsigned port, long long contentLength, std::size_t maxSize);

// Query data: every byte except A-Z, a-z, 0-9 and "-", ".", "_", "~" as "%"
// and two upper-case hexadecimal digits (Qt's QByteArray::toPercentEncoding
// with empty exclusion and inclusion sets).
std::string PercentEncode(const std::string& text);
// "%" and two hexadecimal digits of either case become that byte; anything
// else is kept (QByteArray::fromPercentEncoding).
std::string PercentDecode(const std::string& text);

// A camera token that may go into a request unchanged: 1 to maxLength
// bytes, each an ASCII letter, digit or one of "-", ".", "_", "~".
bool IsPlainToken(const std::string& text, std::size_t maxLength);

// One reply as received.
struct HttpReply
{
    std::string data;               // head and body, exactly as received
    std::size_t headLength = 0;     // through the empty line; 0 while the head has not ended
    bool hasContentLength = false;
    std::uint64_t contentLength = 0;
    bool complete = false;          // framed: Content-Length reached, or closed
    bool closed = false;            // the camera closed the connection
    int status = 0;                 // status code of the status line, 0 when unreadable

    // The body: what follows the head, at most Content-Length bytes (a
    // receive may have read past the reply's end); empty while the head has
    // not ended.
    std::string Body() const
    {
        if (!headLength || headLength > data.size())
            return std::string();
        std::size_t n = data.size() - headLength;
        if (hasContentLength && contentLength < n)
            n = static_cast<std::size_t>(contentLength);
        return data.substr(headLength, n);
    }
};

// Gathers one reply from received pieces.
class HttpReplyFramer
{
public:
    enum class State
    {
        NeedMore,   // receive more (Room() bytes at most)
        Complete,   // the reply is whole
        Oversize,   // the head, or head plus Content-Length, exceeds the limit
        BadHead     // an unreadable or contradictory Content-Length
    };

    // limit: the most bytes of head and body together.
    explicit HttpReplyFramer(std::size_t limit);

    // Appends n received bytes (n <= Room()). The reply's buffer grows by
    // moving to a larger one, the old one wiped (see Reserve); once the
    // head gives a Content-Length it holds the whole reply.
    State Feed(const char* data, std::size_t n);
    // The camera closed the connection: Complete when the head has ended and
    // no Content-Length is outstanding, else NeedMore (the reply is cut).
    State PeerClosed();
    // How many bytes the next receive may take without reading past the
    // reply's end (once its length is known) or the limit.
    std::size_t Room() const;
    State GetState() const { return m_state; }

    const HttpReply& Reply() const { return m_reply; }
    HttpReply& Reply() { return m_reply; }

    // Reads the Content-Length of a head (status line and header lines, up
    // to but without the empty line): 1 found (value in out), 0 none,
    // -1 malformed (not plain decimal digits, too large, or two different
    // values). The field name is matched without regard to case.
    static int ContentLength(const char* head, std::size_t size, std::uint64_t* out);
    // The status code of "HTTP/x.y NNN ...", or 0.
    static int StatusCode(const char* head, std::size_t size);

private:
    State Evaluate();
    // Makes room for size bytes: a new buffer of at least that size (double
    // the old one while under the limit), the bytes moved over and the old
    // buffer wiped.
    void Reserve(std::size_t size);

    std::size_t m_limit;
    HttpReply m_reply;
    State m_state = State::NeedMore;
};

}  // namespace NETSDK
