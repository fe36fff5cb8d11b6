/*
 * Builds folder paths, creates the folders and keeps three results in one mutex-guarded static.
 * InitFolders drives it: it picks the documents folder, makes the data and log folders, fills the
 * cache, then informs AppLog. The last three getters read only that cache.
 */
#include "apppaths.h"

#include "applog.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

struct Folders
{
    QMutex mutex;
    QString documents;
    QString program;
    QString data;
};

Folders& Cached()
{
    static Folders folders;
    return folders;
}

}  // namespace

QString AppPaths::getPublicDocumentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::getExePath()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void AppPaths::newDir(const QString& path)
{
    if (path.isEmpty())
        return;
    QString full = path;
    // With the program in /opt/v, "skins" becomes "/opt/v/skins"; "/tmp/x" and "C:/x" stay as
    // given.
    if (!path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1String(":/")))
        full = QStringLiteral("%1/%2").arg(getExePath(), path);
    QDir dir(full);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
}

QString AppPaths::DataFolderOf(const QString& documents)
{
    return QStringLiteral("%1/Vantrel").arg(documents);
}

QString AppPaths::ConfigFileOf(const QString& documents)
{
    return QStringLiteral("%1/Vantrel/config.ini").arg(documents);
}

QString AppPaths::InitFolders(const QString& documents)
{
    const QString docs = documents.isEmpty() ? getPublicDocumentsPath() : documents;
    const QString data = DataFolderOf(docs);
    newDir(data);
    newDir(data + QStringLiteral("/log"));
    {
        Folders& f = Cached();
        QMutexLocker lock(&f.mutex);
        f.documents = docs;
        f.program = getExePath();
        f.data = data;
    }
    // Follows the creation of the log folder, because AppLog creates its files but no folder; the
    // cache's mutex is already released, so the two locks don't nest here.
    AppLog::SetDataFolder(data);
    return data;
}

QString AppPaths::DocumentsPath()
{
    Folders& f = Cached();
    QMutexLocker lock(&f.mutex);
    // The copy is made before the lock is released.
    return f.documents;
}

QString AppPaths::ExePath()
{
    Folders& f = Cached();
    QMutexLocker lock(&f.mutex);
    return f.program;
}

QString AppPaths::DataPath()
{
    Folders& f = Cached();
    QMutexLocker lock(&f.mutex);
    return f.data;
}
