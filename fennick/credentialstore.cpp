#include "credentialstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <qt5keychain/keychain.h>

#include <memory>

namespace {

// Runs a job (already configured) and waits for its end in a local event
// loop, at most timeoutMs.
CredentialResult RunJob(QKeychain::Job* job, int timeoutMs, QString* readValue)
{
    CredentialResult result;
    if (!QCoreApplication::instance()) {
        delete job;
        result.error = QStringLiteral("No application object: the credential store cannot be reached");
        return result;
    }

    // The job deletes itself after finished(); the loop outlives the job
    // only when the job answers in time, so the connection goes through a
    // shared state that a late answer still finds valid.
    struct State
    {
        bool done = false;
        QKeychain::Error error = QKeychain::NoError;
        QString errorText;
        QString value;
    };
    auto state = std::make_shared<State>();
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    const bool wantValue = readValue != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [state, loopGuard, wantValue](QKeychain::Job* j) {
        state->done = true;
        state->error = j->error();
        state->errorText = j->errorString();
        if (wantValue)
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
                state->value = read->textData();
        if (loopGuard)
            loopGuard->quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    job->start();
    if (!state->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!state->done) {
        result.error = QStringLiteral("The credential store did not answer within %1 ms").arg(timeoutMs);
        return result;
    }
    switch (state->error) {
    case QKeychain::NoError:
        result.status = CredentialResult::Ok;
        if (readValue)
            *readValue = state->value;
        result.value = state->value;
        break;
    case QKeychain::EntryNotFound:
        result.status = CredentialResult::NotFound;
        result.error = state->errorText;
        break;
    default:
        result.status = CredentialResult::Unavailable;
        result.error = state->errorText.isEmpty() ? QStringLiteral("Unknown error") : state->errorText;
        break;
    }
    return result;
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs)
{
}

CredentialResult KeychainCredentialStore::Read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QString value;
    CredentialResult result = RunJob(job, m_timeoutMs, &value);
    return result;
}

CredentialResult KeychainCredentialStore::Write(const QString& key, const QString& value)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    return RunJob(job, m_timeoutMs, nullptr);
}

CredentialResult KeychainCredentialStore::Remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return RunJob(job, m_timeoutMs, nullptr);
}

bool MemoryCredentialStore::admit(CredentialResult& result)
{
    ++m_calls;
    if (m_unavailable.isEmpty())
        return true;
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
    result.status = m_entries.remove(key) > 0 ? CredentialResult::Ok : CredentialResult::NotFound;
    return result;
}

void MemoryCredentialStore::SetUnavailable(const QString& error)
{
    QMutexLocker lock(&m_mutex);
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
    return m_calls;
}
