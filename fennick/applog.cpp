#include "applog.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QUrlQuery>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

QMutex& FolderMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& DataFolder()
{
    static QString folder;
    return folder;
}

// One writer at a time inside the process: each line is one write of an
// append-mode file, so other processes' lines do not mix in either.
QMutex& FileMutex()
{
    static QMutex mutex;
    return mutex;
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
    return safe.toString(QUrl::FullyEncoded);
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
