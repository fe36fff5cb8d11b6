#include "applog.h"

#include "sdk/zvknet.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUrlQuery>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The log's state is made on first use and never destroyed: the device
// library's threads (a login, a heartbeat) may still log while the process
// ends, after exit() has begun to destroy the program's statics.
template <class T>
T& Kept()
{
    static T* const value = new T();
    return *value;
}

struct FolderLock : QMutex {};
struct FileLock : QMutex {};
struct SocketErrorLock : QMutex {};
struct DebugLock : QMutex {};
struct EarlyLines : QStringList {};
// The log file's name as the system takes it, made when the folder is set.
struct LogFileName : QByteArray {};

QMutex& FolderMutex()
{
    return Kept<FolderLock>();
}

QString& DataFolder()
{
    return Kept<QString>();
}

// One writer at a time inside the process: each line is one write of an
// append-mode file, so other processes' lines do not mix in either.
QMutex& FileMutex()
{
    return Kept<FileLock>();
}

QString TimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The local time now as TimeText writes it, from the C library alone: a
// line can still be written while the process ends, after Qt's own state
// (its calendars and locales) has been destroyed.
QByteArray NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return QByteArray(text);
}

// time + six blanks + the message, each byte a Latin-1 character, as UTF-8,
// + "\r\n".
QByteArray LineBytes(const QByteArray& time, const QByteArray& message)
{
    return time + QByteArrayLiteral("      ") + QString::fromLatin1(message).toUtf8() + QByteArrayLiteral("\r\n");
}

// Appends bytes to the file named, in one write of an append-mode file
// (POSIX calls alone, for the same reason as NowText).
void AppendTo(const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
}

}  // namespace

QByteArray AppLog::FileLine(const QDateTime& when, const QByteArray& message)
{
    return LineBytes(TimeText(when).toLatin1(), message);
}

QString AppLog::DebugLine(const QDateTime& when, const char* file, const char* function, int line,
                          const QByteArray& message)
{
    return QStringLiteral("[%1]Vantrel:<%2 %3 LINE:%4> %5")
        .arg(TimeText(when), QString::fromUtf8(file ? file : ""), QString::fromUtf8(function ? function : ""))
        .arg(line)
        .arg(QString::fromLatin1(message));
}

QString AppLog::SafeUrl(const QUrl& url)
{
    QUrl safe = url.adjusted(QUrl::RemoveUserInfo);
    if (safe.hasQuery()) {
        static const char* const kSecretItems[] = {"auth", "authid", "password", "pwd", "psw"};
        QUrlQuery query(safe);
        auto items = query.queryItems(QUrl::FullyEncoded);
        for (auto& item : items) {
            for (const char* secret : kSecretItems)
                if (item.first.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0)
                    item.second = QStringLiteral("*");
        }
        query.setQueryItems(items);
        safe.setQuery(query);
    }
    QString text = safe.toString(QUrl::FullyEncoded);
    // An address written without its scheme ("admin:pw@198.18.0.5/x") has
    // no authority for QUrl: "admin" reads as the scheme and the password
    // as the start of the path. Whatever stands before an '@' ahead of the
    // first '/' is user information all the same, and is left out.
    if (safe.host().isEmpty()) {
        const int slash = text.indexOf(QLatin1Char('/'));
        const int at = slash < 0 ? text.lastIndexOf(QLatin1Char('@'))
                                 : text.lastIndexOf(QLatin1Char('@'), slash);
        if (at >= 0)
            text.remove(0, at + 1);
    }
    return text;
}

void AppLog::SetDataFolder(const QString& dataFolder)
{
    QMutexLocker lock(&FolderMutex());
    DataFolder() = dataFolder;
    static_cast<QByteArray&>(Kept<LogFileName>()) =
        dataFolder.isEmpty() ? QByteArray() : QFile::encodeName(dataFolder + QStringLiteral("/log/Vantrel.log"));
}

QString AppLog::LogFilePath()
{
    QMutexLocker lock(&FolderMutex());
    if (DataFolder().isEmpty())
        return QString();
    return DataFolder() + QStringLiteral("/log/Vantrel.log");
}

void AppLog::writeLog(const char* file, const char* function, int line, _ENUM_WX_DEBUG_TYPE level,
                      const char* format, ...)
{
    char buffer[kMaxMessage + 1];
    std::memset(buffer, 0, sizeof buffer);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    const QByteArray message(buffer, static_cast<int>(std::strlen(buffer)));

    if (level == WX_DEBUG_TRACE) {
        qDebug().noquote() << DebugLine(QDateTime::currentDateTime(), file, function, line, message);
        return;
    }

    QByteArray name;
    {
        QMutexLocker lock(&FolderMutex());
        name = Kept<LogFileName>();
    }
    if (name.isEmpty())
        return;
    const QByteArray bytes = LineBytes(NowText(), message);
    QMutexLocker lock(&FileMutex());
    AppendTo(name, bytes);
}

namespace {

QMutex& SocketErrorMutex()
{
    return Kept<SocketErrorLock>();
}

QSet<QByteArray>& SocketErrorKeys()
{
    return Kept<QSet<QByteArray>>();
}

void OnSocketError(const _ZVK_SOCKET_ERROR_S* report)
{
    if (report)
        AppLog::LogSocketError(report->error, report->message, report->call, report->peerIp,
                               report->peerPort);
}

}  // namespace

void AppLog::RouteSocketErrors()
{
    ZVKNET_SetSocketErrorCallback(&OnSocketError);
}

bool AppLog::LogSocketError(int error, const char* message, const char* call, const char* peerIp,
                            unsigned peerPort)
{
    const bool hasPeer = peerIp && peerIp[0] != '\0';
    const QByteArray key = (hasPeer ? QByteArray(peerIp) : QByteArray("call ") + (call ? call : ""))
                         + '|' + QByteArray::number(error);
    bool full = false;
    {
        QMutexLocker lock(&SocketErrorMutex());
        QSet<QByteArray>& keys = SocketErrorKeys();
        if (keys.contains(key))
            return false;
        if (keys.size() >= kMaxSocketErrorKeys) {
            // One line says that the log stops taking new ones.
            if (keys.contains(QByteArrayLiteral("(full)")))
                return false;
            full = true;
            keys.insert(QByteArrayLiteral("(full)"));
        } else {
            keys.insert(key);
        }
    }
    if (full) {
        VANTREL_LOG(WX_DEBUG_ERROR, "Network errors: %d cameras and causes logged, further ones are not",
                    kMaxSocketErrorKeys);
        return false;
    }
    const char* text = message ? message : "";
    const char* what = call ? call : "?";
    if (hasPeer)
        VANTREL_LOG(WX_DEBUG_ERROR, "Network error with %s:%u: %s failed: %s (%d); not logged again for this camera and cause",
                    peerIp, peerPort, what, text, error);
    else
        VANTREL_LOG(WX_DEBUG_ERROR, "Network error: %s failed: %s (%d); not logged again for this cause", what,
                    text, error);
    return true;
}

void AppLog::ResetSocketErrors()
{
    QMutexLocker lock(&SocketErrorMutex());
    SocketErrorKeys().clear();
}

namespace {

QMutex& DebugMutex()
{
    return Kept<DebugLock>();
}

// Lines that came before the data folder was known.
QStringList& EarlyDebugLines()
{
    return Kept<EarlyLines>();
}

QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (AppLog::TakeDebugMessage(type, qFormatLogMessage(type, context, text)))
        return;
    if (QtMessageHandler previous = PreviousHandler())
        previous(type, context, text);
}

}  // namespace

QString AppLog::DebugFilePath()
{
    QMutexLocker lock(&FolderMutex());
    if (DataFolder().isEmpty())
        return QString();
    return DataFolder() + QStringLiteral("/log/debug.log");
}

bool AppLog::TakeDebugMessage(QtMsgType type, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        return false;
    const QString path = DebugFilePath();
    QMutexLocker lock(&DebugMutex());
    QStringList& early = EarlyDebugLines();
    if (path.isEmpty()) {
        if (early.size() < kMaxEarlyDebugLines)
            early.append(text);
        return true;
    }
    QByteArray bytes;
    for (const QString& line : early)
        bytes += line.toUtf8() + '\n';
    early.clear();
    bytes += text.toUtf8() + '\n';
    // In the log folder the start-up makes; without it the lines are lost,
    // as the log file's are.
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(bytes);
    return true;
}

void AppLog::RouteDebugOutput(bool toTerminal)
{
    if (toTerminal)
        return;
    QtMessageHandler previous = qInstallMessageHandler(&RouteMessage);
    if (previous != &RouteMessage)
        PreviousHandler() = previous;
}
