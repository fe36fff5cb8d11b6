/*
 * Finds the sound module, loads it and remembers the outcome for the whole process. The first
 * LoadAudioBackend() tries the candidate places in order and keeps either the backend or a joined
 * error text; later calls return that result without touching the disk. The mutex guards this
 * shared state, and it is held during the load, so simultaneous first callers wait for one
 * attempt.
 */
#include "video/audiodevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace {

QMutex g_mutex;
bool g_tried = false;
AudioBackend* g_backend = nullptr;
QString g_error;
QString g_testPath;

const char kModuleFile[] = "libvantrel_audio_qt.so";

}  // namespace

QStringList AudioModuleCandidates()
{
    // Beside the program only: never a folder named at build time, which
    // may be one anybody can write to. The build puts a copy beside every
    // program that may load it (video/audio_qt/CMakeLists.txt).
    QStringList places;
    // The program's folder is known only once the application object exists; before that the list
    // is empty.
    if (QCoreApplication::instance()) {
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kModuleFile));
    }
    return places;
}

AudioBackend* LoadAudioBackendFrom(const QString& path, QString* error)
{
    QLibrary library(path);
    // Never unloaded: the backend and its objects live as long as the process.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (error) {
            *error = library.errorString();
        }
        return nullptr;
    }
    const auto entry = reinterpret_cast<AudioBackendEntry>(library.resolve(VANTREL_AUDIO_BACKEND_ENTRY));
    // A missing entry point and an entry that returns null end in the same error.
    AudioBackend* backend = entry ? entry() : nullptr;
    if (!backend && error) {
        *error = QStringLiteral("%1: no %2").arg(path, QLatin1String(VANTREL_AUDIO_BACKEND_ENTRY));
    }
    return backend;
}

AudioBackend* LoadAudioBackend(QString* error)
{
    QMutexLocker locker(&g_mutex);
    if (!g_tried) {
        // Set before the attempt, so a failure is remembered too and not retried.
        g_tried = true;
        const QStringList places = g_testPath.isEmpty() ? AudioModuleCandidates() : QStringList{g_testPath};
        QStringList failures;
        for (const QString& place : places) {
            // A test path skips the existence check, so a missing file is reported with the
            // loader's own message.
            if (!g_testPath.isEmpty() || QFileInfo::exists(place)) {
                QString why;
                g_backend = LoadAudioBackendFrom(place, &why);
                if (g_backend) {
                    break;
                }
                failures << why;
            } else {
                failures << QStringLiteral("%1: no such file").arg(place);
            }
        }
        if (!g_backend) {
            g_error = QStringLiteral("The sound module could not be loaded (no sound): %1")
                          .arg(failures.join(QStringLiteral("; ")));
            qWarning().noquote() << g_error;
        }
    }
    if (!g_backend && error) {
        *error = g_error;
    }
    return g_backend;
}

bool AudioBackendFailed()
{
    QMutexLocker locker(&g_mutex);
    // Before the first attempt this is false, although no backend is there yet.
    return g_tried && !g_backend;
}

void SetAudioModulePathForTest(const QString& path)
{
    QMutexLocker locker(&g_mutex);
    // Read only while no attempt has been made; after one, ForgetAudioBackendForTest() must run
    // for a new path to count.
    g_testPath = path;
}

void ForgetAudioBackendForTest()
{
    QMutexLocker locker(&g_mutex);
    g_tried = false;
    g_backend = nullptr;
    g_error.clear();
}
