// The credential store's module: KeychainBackend (fennick/credentialstore.h)
// on QtKeychain. The application core loads it when the system store is
// first used, so that the program's start-up does not load QtKeychain and
// the D-Bus libraries under it when it does not need them.
#include "fennick/credentialstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt5keychain/keychain.h>

#include <memory>

namespace {

// Runs a job (already configured) and waits for its end in a local event
// loop, at most timeoutMs.
CredentialResult RunJob(QKeychain::Job* job, int timeoutMs, bool wantValue)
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

class QtKeychainBackend : public KeychainBackend
{
public:
    CredentialResult Read(const QString& service, const QString& key, int timeoutMs) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return RunJob(job, timeoutMs, true);
    }
    CredentialResult Write(const QString& service, const QString& key, const QString& value, int timeoutMs) override
    {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return RunJob(job, timeoutMs, false);
    }
    CredentialResult Remove(const QString& service, const QString& key, int timeoutMs) override
    {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return RunJob(job, timeoutMs, false);
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT KeychainBackend* vantrel_keychain_backend()
{
    static QtKeychainBackend backend;
    return &backend;
}
