// The operating system's credential store, as the settings use it for the
// login password. Entries are text values under a key, inside the program's
// service name.
#pragma once

#include <QMap>
#include <QObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

struct CredentialResult
{
    enum Status
    {
        Ok,           // done; for a read, value holds the entry
        NotFound,     // the store answered: no such entry
        Unavailable,  // no store answered (no session bus, locked or no collection,
                      // refused access, or no answer in time); error says why
    };
    Status status = Unavailable;
    QString value;
    QString error;
};

class CredentialStore
{
public:
    using Answer = std::function<void(const CredentialResult&)>;

    virtual ~CredentialStore() = default;
    virtual CredentialResult Read(const QString& key) = 0;
    virtual CredentialResult Write(const QString& key, const QString& value) = 0;
    virtual CredentialResult Remove(const QString& key) = 0;

    // What the store needs before its first call made ready; any thread
    // (the system store loads its module and the libraries under it).
    // Default: nothing.
    virtual void Prepare() {}
    // A read answered later: done is called once with the result on the
    // thread of context (from its event loop), not before this returns,
    // and not when context is destroyed first. Nothing waits meanwhile.
    // Call it on context's thread. Default: Read() now, the answer posted.
    virtual void ReadLater(const QString& key, QObject* context, Answer done);
};

// The system store through QtKeychain (Secret Service on Linux, the
// keychain on macOS). Each call runs one job and waits for it in a local
// event loop, at most timeoutMs; a job that does not finish in time counts
// as Unavailable (it finishes, and deletes itself, later). Never falls back
// to clear text. Needs a QCoreApplication; call it on the thread that runs
// the application's event loop.
//
// QtKeychain (and Qt D-Bus with the libraries under it) is not linked: it
// is the module vantrel_keychain_qt (fennick/keychain_qt/), loaded on the
// first call (LoadKeychainBackend). Where the module cannot be loaded,
// every call answers Unavailable and says why, as an absent store does.
//
// ReadLater starts the job and returns: its answer (or the time-out) comes
// from the event loop of the calling thread. QtKeychain is used on the
// thread that runs the application's event loop only (its libsecret and
// D-Bus objects keep to the thread that first used them); Prepare(), which
// only loads the module, may run on any thread.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString& service, int timeoutMs = kDefaultTimeoutMs);

    CredentialResult Read(const QString& key) override;
    CredentialResult Write(const QString& key, const QString& value) override;
    CredentialResult Remove(const QString& key) override;
    void Prepare() override;
    void ReadLater(const QString& key, QObject* context, Answer done) override;

    static constexpr int kDefaultTimeoutMs = 5000;

private:
    QString m_service;
    int m_timeoutMs;
};

// What the credential store's module gives: the three calls of the
// system store, each one job of QtKeychain's, run as KeychainCredentialStore
// describes.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;
    virtual CredentialResult Read(const QString& service, const QString& key, int timeoutMs) = 0;
    virtual CredentialResult Write(const QString& service, const QString& key, const QString& value,
                                   int timeoutMs) = 0;
    virtual CredentialResult Remove(const QString& service, const QString& key, int timeoutMs) = 0;
    // The read as KeychainCredentialStore::ReadLater describes it.
    virtual void ReadLater(const QString& service, const QString& key, int timeoutMs, QObject* context,
                           CredentialStore::Answer done) = 0;
};

// The module's one entry point (extern "C"): the backend, owned by the
// module, alive until the process ends.
#define VANTREL_KEYCHAIN_BACKEND_ENTRY "vantrel_keychain_backend"
using KeychainBackendEntry = KeychainBackend* (*)();

// The backend, the module loaded on the first call (thread-safe; looked for
// once); null when it cannot be loaded, with the reason in *error (and
// logged once).
KeychainBackend* LoadKeychainBackend(QString* error = nullptr);
// The places LoadKeychainBackend() looks: beside the program only.
QStringList KeychainModuleCandidates();
// For tests: the only place the first LoadKeychainBackend() looks (before
// the first use; empty: beside the program), and a new look on the next
// call (a module loaded before stays loaded).
void SetKeychainModulePathForTest(const QString& path);
void ForgetKeychainBackendForTest();

// A store in memory, for tests and tools; can be switched to answer like an
// absent store.
class MemoryCredentialStore : public CredentialStore
{
public:
    CredentialResult Read(const QString& key) override;
    CredentialResult Write(const QString& key, const QString& value) override;
    CredentialResult Remove(const QString& key) override;

    // While set, every call answers Unavailable with this text.
    void SetUnavailable(const QString& error);
    void SetAvailable();
    int Calls() const;

private:
    // Under m_mutex: counts the call; false, with the store's error in
    // result, while the store is unavailable.
    bool admit(CredentialResult& result);

    mutable QMutex m_mutex;
    QMap<QString, QString> m_entries;
    QString m_unavailable;
    int m_calls = 0;
};
