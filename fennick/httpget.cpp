#include "httpget.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <http_parser.h>

#include <climits>

namespace fennick {

// ---------------------------------------------------------------- the reply

struct HttpGetReplyReader::State
{
    http_parser parser;
    http_parser_settings settings;
    int maxBody = 0;
    HttpGetStage stage = HttpGetStage::Incomplete;
    bool headDone = false;
    int headBytes = 0;   // bytes of the head read so far, while it lasts
    QByteArray body;

    // Ends the reading here; the parser is paused, so the rest of the bytes
    // it was given are not read.
    static int Finish(http_parser* parser)
    {
        static_cast<State*>(parser->data)->stage = HttpGetStage::Complete;
        http_parser_pause(parser, 1);
        return 0;
    }

    static int OnHeadersComplete(http_parser* parser)
    {
        auto* state = static_cast<State*>(parser->data);
        // http-parser takes a status of one to three digits; a status has
        // three, and one below 100 would read as "no status".
        if (parser->status_code < 100)
            return -1;
        state->headDone = true;
        if (state->maxBody <= 0)
            return Finish(parser);
        // Content-Length is the camera's word: the space taken for it is
        // bounded by maxBody (DECISIONS 3). http-parser sets it to ULLONG_MAX
        // when the head gives none.
        if (parser->content_length != ULLONG_MAX)
            state->body.reserve(int(qMin<quint64>(parser->content_length, quint64(state->maxBody))));
        return 0;
    }

    static int OnBody(http_parser* parser, const char* at, size_t length)
    {
        auto* state = static_cast<State*>(parser->data);
        const int room = state->maxBody - state->body.size();
        state->body.append(at, int(qMin<size_t>(length, size_t(room))));
        if (state->body.size() >= state->maxBody)
            return Finish(parser);
        return 0;
    }
};

HttpGetReplyReader::HttpGetReplyReader(int maxBody)
    : m_state(new State)
{
    http_parser_settings_init(&m_state->settings);
    m_state->settings.on_headers_complete = &State::OnHeadersComplete;
    m_state->settings.on_body = &State::OnBody;
    m_state->settings.on_message_complete = &State::Finish;
    http_parser_init(&m_state->parser, HTTP_RESPONSE);
    m_state->parser.data = m_state.get();
    m_state->maxBody = maxBody;
}

HttpGetReplyReader::~HttpGetReplyReader() = default;

void HttpGetReplyReader::Feed(const char* data, int size)
{
    State& s = *m_state;
    while (size > 0 && s.stage == HttpGetStage::Incomplete) {
        // The head is given to the parser no further than its largest size,
        // so that one that does not end by then is known for too large.
        const int slice = s.headDone ? size : qMin(size, kHttpGetMaxHead - s.headBytes);
        http_parser_execute(&s.parser, &s.settings, data, size_t(slice));
        if (s.stage != HttpGetStage::Incomplete)
            return;
        if (HTTP_PARSER_ERRNO(&s.parser) != HPE_OK) {
            s.stage = HttpGetStage::Failed;
            return;
        }
        if (!s.headDone) {
            s.headBytes += slice;
            if (s.headBytes >= kHttpGetMaxHead) {
                s.stage = HttpGetStage::Failed;
                return;
            }
        }
        data += slice;
        size -= slice;
    }
}

void HttpGetReplyReader::Close()
{
    State& s = *m_state;
    if (s.stage != HttpGetStage::Incomplete)
        return;
    // Zero bytes tell http-parser the connection closed: a body that runs
    // until then is complete, anything else short is an error.
    http_parser_execute(&s.parser, &s.settings, nullptr, 0);
    if (s.stage != HttpGetStage::Complete)
        s.stage = HttpGetStage::Failed;
}

HttpGetStage HttpGetReplyReader::Stage() const
{
    return m_state->stage;
}

HttpGetReply HttpGetReplyReader::Reply() const
{
    HttpGetReply reply;
    if (m_state->stage == HttpGetStage::Complete) {
        reply.status = int(m_state->parser.status_code);
        reply.body = m_state->body;
    }
    return reply;
}

HttpGetParsed ParseHttpGetReply(const QByteArray& received, bool closed, int maxBody)
{
    HttpGetReplyReader reader(maxBody);
    reader.Feed(received.constData(), received.size());
    if (closed)
        reader.Close();
    HttpGetParsed parsed;
    parsed.stage = reader.Stage();
    parsed.reply = reader.Reply();
    return parsed;
}

// ---------------------------------------------------------------- the fetch

HttpGetReply HttpGet(const QUrl& url, int maxBody, int timeoutMs)
{
    HttpGetReply reply;
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return reply;
    const QDeadlineTimer deadline(timeoutMs);
    const int port = url.port(80);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(port));
    if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        return reply;
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + ':'
                               + QByteArray::number(port)
                               + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !socket.waitForBytesWritten(int(left)))
            return reply;
    }

    // The reply, as it arrives, until it is complete, fails, the camera
    // closes the connection or the deadline passes.
    HttpGetReplyReader reader(maxBody);
    while (reader.Stage() == HttpGetStage::Incomplete) {
        if (socket.bytesAvailable() == 0) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return reply;
            if (!socket.waitForReadyRead(int(left))) {
                if (deadline.hasExpired())
                    return reply;
                // The camera closed the connection (or it broke): what it
                // sent is all there is.
                const QByteArray rest = socket.readAll();
                reader.Feed(rest.constData(), rest.size());
                reader.Close();
                break;
            }
        }
        const QByteArray got = socket.readAll();
        reader.Feed(got.constData(), got.size());
    }
    return reader.Reply();
}

}  // namespace fennick
