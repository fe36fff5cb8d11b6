// A plain HTTP GET of a file a camera serves by address (the Trigger page's
// voice files, "http://<camera>:<port>/audio/<name>.mp3"), made by the
// calling thread: a window runs it as a job on the camera's lane, so the
// fetch is ordered with the camera's other exchanges and the GUI thread never
// waits for it.
//
// The reply is read until the end of its head, then until Content-Length
// bytes have arrived (or the camera closes the connection), within one
// overall deadline (DECISIONS 4); a body beyond maxBody bytes is cut there.
// Redirects are not followed. The request carries no credentials.
//
// The reply is read by http-parser (HttpGetReplyReader), apart from the
// socket: ParseHttpGetReply reads a reply received whole, for the tests.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <memory>

namespace fennick {

struct HttpGetReply
{
    int status = 0;   // the reply's status code; 0 when none came
    QByteArray body;
    bool Ok() const { return status == 200; }
};

HttpGetReply HttpGet(const QUrl& url, int maxBody, int timeoutMs);

// Where the reading of a reply stands.
enum class HttpGetStage
{
    Incomplete,   // more bytes are wanted
    Complete,     // the reply is whole, or its body reached maxBody
    Failed,       // not an HTTP reply, a head too large, or cut short
};

// The reply's largest head, its status line and headers with the blank line
// that ends them.
constexpr int kHttpGetMaxHead = 16 * 1024;

// Reads one HTTP/1.x reply from the bytes of a connection as they arrive, in
// any number of pieces. The body is taken by Content-Length, by chunks (sent
// unchunked), or until the connection closes when the head gives neither;
// once maxBody bytes of it have arrived the reply counts as complete and the
// rest is not read. Bytes after the reply are ignored.
class HttpGetReplyReader
{
public:
    explicit HttpGetReplyReader(int maxBody);
    ~HttpGetReplyReader();
    HttpGetReplyReader(const HttpGetReplyReader&) = delete;
    HttpGetReplyReader& operator=(const HttpGetReplyReader&) = delete;

    // The next bytes of the connection; nothing once complete or failed.
    void Feed(const char* data, int size);
    // The camera closed the connection: a reply that runs until then ends
    // here, any other that is not yet complete fails.
    void Close();

    HttpGetStage Stage() const;
    // The status and body once complete; status 0 and no body otherwise.
    HttpGetReply Reply() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

struct HttpGetParsed
{
    HttpGetStage stage = HttpGetStage::Incomplete;
    HttpGetReply reply;   // status 0 and no body unless complete
};

// Reads the bytes a connection has received so far; closed tells that the
// camera closed it after them.
HttpGetParsed ParseHttpGetReply(const QByteArray& received, bool closed, int maxBody);

}  // namespace fennick
