// What the benchmarks of the configuration forms share inside the test
// network (tools/lab): the simulator's control interface as JSON, the
// cameras' keys, and an answerer of the program's message boxes.
#pragma once

#include "lab_util.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "ui/quimessagebox.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <string>

namespace bench {

// Seconds since the epoch, to the microsecond (the simulator's log times).
inline double epochNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A GET of the simulator's control interface, as JSON (empty on failure).
inline QJsonDocument camsimGet(const std::string& path)
{
    std::string body;
    if (camsimControl("GET", path, std::string(), body) != 200)
        return QJsonDocument();
    return QJsonDocument::fromJson(QByteArray::fromStdString(body));
}

// A POST of json to the simulator's control interface; true when taken.
inline bool camsimPost(const std::string& path, const QJsonObject& json)
{
    std::string body;
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return camsimControl("POST", path, text.toStdString(), body) == 200;
}

// The key (upper-case MAC text) of simulated camera index.
inline QString macOf(int index)
{
    return camsimGet("/cameras/" + std::to_string(index)).object().value(QLatin1String("mac")).toString().toUpper();
}

// The controller (theApp) in English over a throwaway documents folder,
// the settings file inside it and the logins kept in memory (after the
// QApplication is made).
struct LabController
{
    MemoryCredentialStore store;
    QTemporaryDir documents;
    LabController()
    {
        AppConfig::SetCredentialStore(&store);
        theApp.Init(FennickApp::kEnglish, documents.path());
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
    }
};

// Answers every message box (OK), counting them and keeping their texts: a
// box means a read or a save failed, and the case is not valid.
struct BoxAnswerer : QObject
{
    int seen = 0;
    QStringList texts;
    QTimer timer;
    BoxAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this]() {
            for (QWidget* w : QApplication::allWidgets()) {
                auto* d = qobject_cast<QUIMessageBoxDialog*>(w);
                if (!d || !d->isVisible() || d->property("answered").toBool())
                    continue;
                d->setProperty("answered", true);
                ++seen;
                texts << d->textLabel()->text();
                d->okButton()->click();
            }
        });
        timer.start(20);
    }
};

}  // namespace bench
