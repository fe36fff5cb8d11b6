/*
 * Answers credential reads, writes and removals either through a backend loaded from a shared
 * module at run time or from a map in memory. The keychain store holds no backend pointer: its
 * calls ask LoadKeychainBackend, which looks once, under a mutex, and remembers the backend or the
 * failure text. With a backend, the call is forwarded with the service name and time-out; without
 * one, the answer is Unavailable with that text. The memory store shares none of this state and
 * has a mutex of its own.
 */
#include "credentialstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutexLocker>
#include <QtGlobal>

#include <utility>

namespace {

const char kModuleFile[] = "libvantrel_keychain_qt.so";

// Guards the four variables below. It is held during the whole load, so a second first caller
// waits and then sees the finished outcome.
QMutex g_moduleMutex;
bool g_moduleTried = false;
KeychainBackend* g_backend = nullptr;
QString g_moduleError;
QString g_moduleTestPath;

KeychainBackend* LoadFrom(const QString& path, QString* error)
{
    QLibrary library(path);
    // Never unloaded: a job may answer after its wait ended.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        *error = library.errorString();
        return nullptr;
    }
    // A missing symbol resolves to null, so entry is tested before it is called; a null backend
    // from the entry point gives the same error text.
    const auto entry = reinterpret_cast<KeychainBackendEntry>(library.resolve(VANTREL_KEYCHAIN_BACKEND_ENTRY));
    KeychainBackend* backend = entry ? entry() : nullptr;
    if (!backend)
        *error = QStringLiteral("%1: no %2").arg(path, QLatin1String(VANTREL_KEYCHAIN_BACKEND_ENTRY));
    return backend;
}

// The call's answer when the module is missing: like an absent store.
CredentialResult NoModule(const QString& error)
{
    CredentialResult result;
    result.status = CredentialResult::Unavailable;
    result.error = error;
    return result;
}

}  // namespace

QStringList KeychainModuleCandidates()
{
    // Beside the program only: never a folder named at build time, which
    // may be one anybody can write to.
    QStringList places;
    // applicationDirPath() needs the application object. Without it the list stays empty, and that
    // failure is remembered too, so the first load must come after the object exists.
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kModuleFile));
    return places;
}

KeychainBackend* LoadKeychainBackend(QString* error)
{
    QMutexLocker locker(&g_moduleMutex);
    if (!g_moduleTried) {
        // Set before the attempt, so a failure also counts as the one look: later calls return
        // null with the same text and log nothing more.
        g_moduleTried = true;
        const QStringList places =
            g_moduleTestPath.isEmpty() ? KeychainModuleCandidates() : QStringList{g_moduleTestPath};
        QStringList failures;
        for (const QString& place : places) {
            // A test path skips the existence check, so a missing file is reported with the
            // loader's own error.
            if (!g_moduleTestPath.isEmpty() || QFileInfo::exists(place)) {
                QString why;
                g_backend = LoadFrom(place, &why);
                if (g_backend)
                    break;
                failures << why;
            } else {
                failures << QStringLiteral("%1: no such file").arg(place);
            }
        }
        if (places.isEmpty())
            failures << QStringLiteral("no application object");
        if (!g_backend) {
            g_moduleError = QStringLiteral("The credential store's module could not be loaded: %1")
                                .arg(failures.join(QStringLiteral("; ")));
            qWarning().noquote() << g_moduleError;
        }
    }
    if (!g_backend && error)
        *error = g_moduleError;
    return g_backend;
}

void SetKeychainModulePathForTest(const QString& path)
{
    QMutexLocker locker(&g_moduleMutex);
    g_moduleTestPath = path;
}

void ForgetKeychainBackendForTest()
{
    QMutexLocker locker(&g_moduleMutex);
    // The backend is only forgotten, not deleted, because the module owns it. The test path is
    // kept for the next look.
    g_moduleTried = false;
    g_backend = nullptr;
    g_moduleError.clear();
}

void CredentialStore::ReadLater(const QString& key, QObject* context, Answer done)
{
    const CredentialResult result = Read(key);
    // Queued explicitly: on context's own thread an automatic connection would run done before
    // this returns. The result is captured by value because the local is gone by then.
    QMetaObject::invokeMethod(
        context, [result, done = std::move(done)] { done(result); }, Qt::QueuedConnection);
}

// A time-out of 0 or -1 becomes 5000; 1 stays 1.
KeychainCredentialStore::KeychainCredentialStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs)
{
}

CredentialResult KeychainCredentialStore::Read(const QString& key)
{
    QString error;
    KeychainBackend* backend = LoadKeychainBackend(&error);
    return backend ? backend->Read(m_service, key, m_timeoutMs) : NoModule(error);
}

void KeychainCredentialStore::Prepare()
{
    // The outcome can be ignored here, since a failure is remembered and reported by the next
    // call.
    LoadKeychainBackend();
}

void KeychainCredentialStore::ReadLater(const QString& key, QObject* context, Answer done)
{
    QString error;
    if (KeychainBackend* backend = LoadKeychainBackend(&error)) {
        backend->ReadLater(m_service, key, m_timeoutMs, context, std::move(done));
        return;
    }
    const CredentialResult result = NoModule(error);
    QMetaObject::invokeMethod(
        context, [result, done = std::move(done)] { done(result); }, Qt::QueuedConnection);
}

CredentialResult KeychainCredentialStore::Write(const QString& key, const QString& value)
{
    QString error;
    KeychainBackend* backend = LoadKeychainBackend(&error);
    return backend ? backend->Write(m_service, key, value, m_timeoutMs) : NoModule(error);
}

CredentialResult KeychainCredentialStore::Remove(const QString& key)
{
    QString error;
    KeychainBackend* backend = LoadKeychainBackend(&error);
    return backend ? backend->Remove(m_service, key, m_timeoutMs) : NoModule(error);
}

bool MemoryCredentialStore::admit(CredentialResult& result)
{
    ++m_calls;
    if (m_unavailable.isEmpty())
        return true;
    // The status stays at its default, Unavailable, so callers must pass a fresh result.
    result.error = m_unavailable;
    return false;
}

CredentialResult MemoryCredentialStore::Read(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    CredentialResult result;
    if (!admit(result))
        return result;
    auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) {
        result.status = CredentialResult::NotFound;
        return result;
    }
    result.status = CredentialResult::Ok;
    result.value = it.value();
    return result;
}

CredentialResult MemoryCredentialStore::Write(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    CredentialResult result;
    if (!admit(result))
        return result;
    m_entries.insert(key, value);
    result.status = CredentialResult::Ok;
    return result;
}

CredentialResult MemoryCredentialStore::Remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    CredentialResult result;
    if (!admit(result))
        return result;
    // Removing a stored key twice gives Ok, then NotFound.
    result.status = m_entries.remove(key) > 0 ? CredentialResult::Ok : CredentialResult::NotFound;
    return result;
}

void MemoryCredentialStore::SetUnavailable(const QString& error)
{
    QMutexLocker lock(&m_mutex);
    // An empty m_unavailable means the store answers, so an empty error needs a substitute text to
    // switch it off.
    m_unavailable = error.isEmpty() ? QStringLiteral("unavailable") : error;
}

void MemoryCredentialStore::SetAvailable()
{
    QMutexLocker lock(&m_mutex);
    m_unavailable.clear();
}

int MemoryCredentialStore::Calls() const
{
    QMutexLocker lock(&m_mutex);
    // Refused calls count too: one read while unavailable and one after SetAvailable() give 2.
    return m_calls;
}
