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

// What a finished job answered.
CredentialResult ResultOf(QKeychain::Error error, const QString& errorText, const QString& value)
{
    CredentialResult result;
    switch (error) {
    case QKeychain::NoError:
        result.status = CredentialResult::Ok;
        result.value = value;
        break;
    case QKeychain::EntryNotFound:
        result.status = CredentialResult::NotFound;
        result.error = errorText;
        break;
    default:
        result.status = CredentialResult::Unavailable;
        result.error = errorText.isEmpty() ? QStringLiteral("Unknown error") : errorText;
        break;
    }
    return result;
}

CredentialResult NoAnswer(int timeoutMs)
{
    CredentialResult result;
    result.error = QStringLiteral("The credential store did not answer within %1 ms").arg(timeoutMs);
    return result;
}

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

    if (!state->done)
        return NoAnswer(timeoutMs);
    return ResultOf(state->error, state->errorText, state->value);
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
    // The job started and left running; the first of its end and the
    // time-out answers (a late end finds the answer given and does nothing).
    void ReadLater(const QString& service, const QString& key, int timeoutMs, QObject* context,
                   CredentialStore::Answer done) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        auto answered = std::make_shared<bool>(false);
        auto* timer = new QTimer(context);
        timer->setSingleShot(true);
        const QPointer<QTimer> timerGuard(timer);
        const auto answer = [answered, done = std::move(done), timerGuard](const CredentialResult& result) {
            if (*answered)
                return;
            *answered = true;
            if (timerGuard)
                timerGuard->deleteLater();
            done(result);
        };
        // The result is taken while the job lives (it deletes itself after
        // its signal) and handed on from the event loop: never before this
        // call has returned, even where a job ends within start().
        QObject::connect(job, &QKeychain::Job::finished, context, [answer, context](QKeychain::Job* j) {
            const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j);
            const CredentialResult result = ResultOf(j->error(), j->errorString(), read ? read->textData() : QString());
            QMetaObject::invokeMethod(context, [answer, result] { answer(result); }, Qt::QueuedConnection);
        });
        QObject::connect(timer, &QTimer::timeout, context, [answer, timeoutMs] { answer(NoAnswer(timeoutMs)); });
        timer->start(timeoutMs);
        job->start();
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT KeychainBackend* vantrel_keychain_backend()
{
    static QtKeychainBackend backend;
    return &backend;
}
