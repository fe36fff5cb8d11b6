#include "passwordread.h"

#include "appconfig.h"
#include "credentialstore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QVector>

#include <utility>

namespace fennick {

namespace {

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> then;
};

// GUI thread only.
QVector<Waiting> g_waiting;
bool g_reading = false;

void TakeAnswer(const CredentialResult& stored)
{
    g_reading = false;
    AppConfig::TakeStoredPassword(stored);
    // In the order they were asked; what one of them asks for meanwhile
    // runs at once (the password is known now).
    const QVector<Waiting> waiting = std::exchange(g_waiting, {});
    for (const Waiting& w : waiting)
        if (w.context)
            w.then();
}

}  // namespace

void ReadPasswordInBackground()
{
    if (!AppConfig::PasswordPending() || g_reading)
        return;
    g_reading = true;
    CredentialStore* store = AppConfig::GetCredentialStore();
    const QString key = QLatin1String(AppConfig::kPasswordKey);
    // The store's calls wait for their job in a local event loop: on this
    // thread that loop is the thread's own, and the GUI thread goes on.
    QThread* thread = QThread::create([store, key] {
        const CredentialResult stored = store->Read(key);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [stored] { TakeAnswer(stored); }, Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("password read"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void WhenPasswordKnown(QObject* context, std::function<void()> then)
{
    if (!AppConfig::PasswordPending()) {
        then();
        return;
    }
    g_waiting.push_back({context, std::move(then)});
}

}  // namespace fennick
