// The camera simulator's control interface for the lab suites: HTTP/1.0 with
// JSON, one connection per request, at $VANTREL_LAB_CAMSIM.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QThread>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace camsim {

struct HttpReply
{
    int status = 0;
    QByteArray body;
};

// One HTTP request to host:port (one connection, closed after the reply):
// the reply's status and body, read up to its Content-Length or the end of
// the connection, within 30 s. Status 0: no reply.
inline HttpReply httpRequest(const std::string& host, int port, const std::string& method,
                             const std::string& path, const QByteArray& body = QByteArray(),
                             const std::string& headers = std::string())
{
    HttpReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return reply;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return reply;
    }
    std::string request = method + " " + path + " HTTP/1.0\r\nHost: " + host + "\r\n" + headers
                          + "Connection: close\r\nContent-Length: " + std::to_string(body.size())
                          + "\r\n\r\n";
    request.append(body.constData(), std::size_t(body.size()));
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            return reply;
        }
        sent += std::size_t(n);
    }
    QByteArray all;
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    // The body's length once the head is in (-1: up to the end).
    auto expected = [&all]() -> int {
        const int end = all.indexOf("\r\n\r\n");
        if (end < 0)
            return -1;
        for (const QByteArray& line : all.left(end).split('\n')) {
            const int sep = line.indexOf(':');
            if (sep > 0 && line.left(sep).trimmed().toLower() == "content-length")
                return end + 4 + line.mid(sep + 1).trimmed().toInt();
        }
        return -1;
    };
    while (clock.elapsed() < 30000) {
        const int whole = expected();
        if (whole >= 0 && all.size() >= whole)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, int(n));
    }
    ::close(fd);
    const int headEnd = all.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return reply;
    const QList<QByteArray> statusLine = all.left(all.indexOf("\r\n")).split(' ');
    reply.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    reply.body = all.mid(headEnd + 4);
    return reply;
}

// A request to the simulator's control interface ($VANTREL_LAB_CAMSIM).
inline HttpReply controlRequest(const std::string& method, const std::string& path,
                                const QByteArray& body = QByteArray())
{
    const char* control = std::getenv("VANTREL_LAB_CAMSIM");
    if (!control || !*control)
        return HttpReply();
    const std::string hostPort(control);
    const std::size_t colon = hostPort.rfind(':');
    return httpRequest(hostPort.substr(0, colon), std::atoi(hostPort.substr(colon + 1).c_str()),
                       method, path, body, "Content-Type: application/json\r\n");
}

inline QJsonDocument getJson(const std::string& path)
{
    const HttpReply r = controlRequest("GET", path);
    EXPECT_EQ(r.status, 200) << path;
    return QJsonDocument::fromJson(r.body);
}

inline void postJson(const std::string& path, const QJsonObject& object)
{
    const HttpReply r =
        controlRequest("POST", path, QJsonDocument(object).toJson(QJsonDocument::Compact));
    EXPECT_EQ(r.status, 200) << path << " " << r.body.constData();
}

inline QJsonObject camera(int index)
{
    return getJson("/cameras/" + std::to_string(index)).object();
}

// Merges fault switches into camera index (null values switch one off).
inline void setFaults(int index, const QJsonObject& faults)
{
    postJson("/cameras/" + std::to_string(index) + "/faults", faults);
}

inline void clearFaults(int index)
{
    postJson("/cameras/" + std::to_string(index) + "/faults/clear", QJsonObject{});
}

// The camera's request log, oldest first (only records after since, when
// given: the query passes a slightly earlier time, since its text is
// rounded, and the exact comparison is made here).
inline std::vector<QJsonObject> requests(int index, double since = 0)
{
    std::string path = "/cameras/" + std::to_string(index) + "/requests";
    if (since > 0) {
        char query[64];
        std::snprintf(query, sizeof query, "?since=%.6f", since - 0.001);
        path += query;
    }
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : getJson(path).array()) {
        const QJsonObject o = v.toObject();
        if (since <= 0 || o.value(QLatin1String("time")).toDouble() > since)
            out.push_back(o);
    }
    return out;
}

inline void clearRequests(int index)
{
    const HttpReply r = controlRequest("DELETE", "/cameras/" + std::to_string(index) + "/requests");
    EXPECT_EQ(r.status, 200);
}

// Camera index's hardware address as the program's registry writes it
// (upper case).
inline QString macOf(int index)
{
    return camera(index).value(QLatin1String("mac")).toString().toUpper();
}

// Camera index's current address.
inline QString addressOf(int index)
{
    return camera(index).value(QLatin1String("ip")).toString();
}

// A request's query (compact JSON) followed by its body: what a search for
// a text sent in either should look through.
inline QByteArray queryText(const QJsonObject& request)
{
    return QJsonDocument(request.value(QLatin1String("query")).toObject()).toJson(QJsonDocument::Compact)
           + request.value(QLatin1String("body")).toString().toUtf8();
}

// Successful logins of camera index after since.
inline std::vector<QJsonObject> logins(int index, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since)) {
        if (r.value(QLatin1String("op")).toString() == QLatin1String("login")
            && r.value(QLatin1String("login")).toString() == QLatin1String("ok"))
            out.push_back(r);
    }
    return out;
}

// An attribute of the first element named tag (optionally the first whose
// attribute key2 equals value2) of one of camera index's stored documents
// ("<cgi path>?get=<key>"); "<missing attr>" when there is none.
inline QString storeAttr(int index, const char* document, const char* tag, const char* attr,
                         const char* key2 = nullptr, const char* value2 = nullptr)
{
    const QJsonObject store = camera(index).value(QLatin1String("store")).toObject();
    QXmlStreamReader xml(store.value(QLatin1String(document)).toString());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String(tag))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (key2 && a.value(QLatin1String(key2)) != QLatin1String(value2))
            continue;
        return a.value(QLatin1String(attr)).toString();
    }
    return QStringLiteral("<missing %1>").arg(QLatin1String(attr));
}

// The valid configuration datagrams (command 25, 26, 27 or 32) of the
// simulator's UDP log, oldest first; only those received after since (a
// record's "time") when it is given.
inline std::vector<QJsonObject> datagrams(int command, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : getJson("/requests").array()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("valid")).toBool() && o.value(QLatin1String("cmd")).toInt() == command
            && o.value(QLatin1String("time")).toDouble() > since)
            out.push_back(o);
    }
    return out;
}

// RC4 of text under key as lowercase hexadecimal: how a password field
// travels in a request (written here from the algorithm, not taken from the
// SDK).
inline QByteArray rc4Hex(const QByteArray& text, const QByteArray& key)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out;
    for (int k = 0, i = 0, j = 0; k < text.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out.append(char(static_cast<unsigned char>(text[k]) ^ s[(s[i] + s[j]) & 0xFF]));
    }
    return out.toHex();
}

// The login digest a camera is sent: MD5 of "user:password", lowercase
// hexadecimal.
inline QByteArray loginDigest(const char* user, const char* password)
{
    return QCryptographicHash::hash(QByteArray(user) + ':' + password, QCryptographicHash::Md5).toHex();
}

// The cameras the lab was started with: the main subnet's, and all of them
// (the second subnet's follow the main subnet's in the simulator's order).
inline int mainCameras()
{
    const char* v = std::getenv("VANTREL_LAB_CAMERAS");
    return v ? std::atoi(v) : 0;
}

inline int allCameras()
{
    const char* v = std::getenv("VANTREL_LAB_OTHER_CAMERAS");
    return mainCameras() + (v ? std::atoi(v) : 0);
}

// Seconds since 1970 on the machine's clock, as the simulator writes the
// times of its request log.
inline double wallSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The records of a camera's request log of one operation ("login",
// "keep_alive", "logout") since a time.
inline std::vector<QJsonObject> opRecords(int index, const char* op, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("op")).toString() == QLatin1String(op))
            out.push_back(r);
    return out;
}

// Polls cond every 100 ms for at most ms milliseconds.
inline bool waitFor(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (cond())
            return true;
        QThread::msleep(100);
    }
    return cond();
}

}  // namespace camsim
