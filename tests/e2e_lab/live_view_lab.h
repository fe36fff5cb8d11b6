// What the program lab suites that drive the live view share: a window's
// right-click menu entry chosen as the user chooses it, and ffprobe's view
// of a recorded file.
#pragma once

#include "qt_wait.h"

#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "video/ffmpegwidget.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QString>
#include <QTest>

#include <memory>

// Gives the window the focus (as a click does) and triggers the entry
// `text` of its menu; false when the entry is missing or disabled.
inline bool TriggerLiveViewEntry(FormParamVideoView* view, int window, const QString& text)
{
    if (!view)
        return false;
    FFmpegWidgetContainer* frame = view->windows().at(window);
    view->window()->activateWindow();
    QTest::qWaitForWindowActive(view->window(), 2000);
    frame->getVideoWiget()->setFocus(Qt::MouseFocusReason);
    if (!WaitFor([view, frame] { return view->focusedWindow() == frame; }, 2000))
        return false;
    std::unique_ptr<QMenu> menu(view->buildMenu(frame));
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->text() == text && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// What ffprobe reads of a file: whether it reads it, the video codec and
// the duration (-1: none given).
struct Probe
{
    bool ok = false;
    QString codec;
    double duration = -1;
};

inline Probe ProbeFile(const QString& file)
{
    Probe p;
    QProcess proc;
    proc.start(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type,codec_name:format=duration"), QStringLiteral("-of"),
                QStringLiteral("json"), file});
    if (!proc.waitForFinished(20000)) {
        proc.kill();
        proc.waitForFinished(2000);
        return p;
    }
    const QJsonObject doc = QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
    for (const QJsonValue& v : doc.value(QLatin1String("streams")).toArray())
        if (v.toObject().value(QLatin1String("codec_type")).toString() == QLatin1String("video"))
            p.codec = v.toObject().value(QLatin1String("codec_name")).toString();
    p.duration = doc.value(QLatin1String("format")).toObject().value(QLatin1String("duration")).toString().toDouble();
    p.ok = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0 && !p.codec.isEmpty();
    return p;
}
