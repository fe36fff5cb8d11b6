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
    QObject* app = QCoreApplication::instance();
    // The store made ready (the system store's module and its libraries
    // loaded) on a thread of its own; then, back on the GUI thread, the
    // read is started and answered from its event loop.
    QThread* thread = QThread::create([store] { store->Prepare(); });
    thread->setObjectName(QStringLiteral("password read"));
    QObject::connect(thread, &QThread::finished, app, [store, app] {
        store->ReadLater(QLatin1String(AppConfig::kPasswordKey), app, TakeAnswer);
    });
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
