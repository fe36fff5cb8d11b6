#include "applog.h"

#include "sdk/zvknet.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUrlQuery>

#include <cstdarg>
#include <cstdio>
#include <cstring>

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

}  // namespace

QByteArray AppLog::FileLine(const QDateTime& when, const QByteArray& message)
{
    const QString line = TimeText(when) + QStringLiteral("      ") + QString::fromLatin1(message)
                       + QStringLiteral("\r\n");
    return line.toUtf8();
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
    const QDateTime now = QDateTime::currentDateTime();

    if (level == WX_DEBUG_TRACE) {
        qDebug().noquote() << DebugLine(now, file, function, line, message);
        return;
    }

    const QString path = LogFilePath();
    if (path.isEmpty())
        return;
    const QByteArray bytes = FileLine(now, message);
    QMutexLocker lock(&FileMutex());
    QFile out(path);
    if (!out.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    out.write(bytes);
    out.close();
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
