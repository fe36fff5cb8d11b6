#include "httpget.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace fennick {
namespace {

// The largest head read.
constexpr int kMaxHead = 16 * 1024;

// Reads what arrives until more is wanted no longer or the deadline passes;
// false when the connection closed or the time ran out with nothing new.
bool ReadSome(QTcpSocket& socket, QByteArray& into, const QDeadlineTimer& deadline)
{
    if (socket.bytesAvailable() == 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            return false;
    }
    into += socket.readAll();
    return true;
}

}  // namespace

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

    // The head.
    QByteArray data;
    int headEnd = -1;
    while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
        if (data.size() > kMaxHead || !ReadSome(socket, data, deadline))
            return reply;
    }
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/"))
        return reply;
    bool numeric = false;
    const int code = status.at(1).toInt(&numeric);
    if (!numeric)
        return reply;
    qint64 length = -1;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool good = false;
            const qint64 n = line.mid(colon + 1).trimmed().toLongLong(&good);
            if (!good || n < 0)
                return reply;
            length = n;
        }
    }

    // The body: Content-Length bytes, or until the camera closes.
    QByteArray body = data.mid(headEnd + 4);
    const qint64 wanted = length >= 0 ? qMin<qint64>(length, maxBody) : qint64(maxBody);
    while (body.size() < wanted) {
        if (!ReadSome(socket, body, deadline)) {
            // A reply framed by Content-Length that stopped short is no file.
            if (length >= 0 || deadline.hasExpired())
                return reply;
            break;
        }
    }
    if (body.size() > wanted)
        body.truncate(int(wanted));
    reply.status = code;
    reply.body = body;
    return reply;
}

}  // namespace fennick
