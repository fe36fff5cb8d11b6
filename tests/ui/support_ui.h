// Helpers shared by the toolkit's tests: a settings host that counts what is
// stored, a throwaway HOME, and finding and answering the open message box.
#pragma once

#include "ui/framelesswindow.h"
#include "ui/quimessagebox.h"
#include "ui/uihost.h"

#include "qt_wait.h"
#include "widget_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Records the settings the toolkit stores instead of writing a file.
class RecordingHost : public UiHost
{
public:
    RecordingHost() { UiHost::install(this); }
    ~RecordingHost() override { UiHost::install(nullptr); }
    int language() const override { return lang; }
    void setLanguage(int l) override { lang = l; }
    int skinType() const override { return skin; }
    void setSkinType(int s) override { skin = s; }
    void writeConfig() override
    {
        ++writes;
        storedSkin = skin;
        storedLanguage = lang;
    }
    bool isUpgrading() const override { return upgrading; }
    QStringList busyWork() const override { return work; }
    void reTranslate(int l) override
    {
        ++retranslations;
        UiHost::reTranslate(l);
    }

    QStringList work;
    int lang = UiHost::LanguageEnglish;
    int skin = 0;
    int writes = 0;
    int storedSkin = -1;
    int storedLanguage = -1;
    int retranslations = 0;
    bool upgrading = false;
};

// Points HOME at a fresh folder for the life of the object (the documents
// folder becomes <HOME>/Documents).
class ThrowawayHome
{
public:
    ThrowawayHome()
        : oldHome(qgetenv("HOME"))
        , oldXdg(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    }
    ~ThrowawayHome()
    {
        qputenv("HOME", oldHome);
        if (oldXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldXdg);
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldXdg;
};

// Serves events until the condition holds or the time is up; the answer is
// the condition's last value (tests/support/qt_wait.h). (Qt's QTRY_* macros
// report to QTest, not to GoogleTest.)
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 5000)
{
    return WaitFor(condition, timeoutMs);
}

inline FramelessWindow* hostOf(QWidget* content)
{
    return qobject_cast<FramelessWindow*>(content->window());
}
