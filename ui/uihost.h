// UiHost: what the toolkit needs of the application around it: the stored
// interface language and skin, writing the settings file, the documents
// folder, whether a firmware upload runs, and the run-time language switch.
// The application core installs its own implementation at start-up; until
// then (and in tests) the built-in one keeps language and skin in memory,
// writes nothing, reports no upload and switches only the translators.
#pragma once

#include <QString>
#include <QStringList>

class UiHost
{
public:
    // Language values of the settings: 31 English, 25 Chinese.
    enum { LanguageEnglish = 31, LanguageChinese = 25 };

    virtual ~UiHost();

    virtual int language() const;
    virtual void setLanguage(int language);
    virtual int skinType() const;
    virtual void setSkinType(int skinType);
    // Writes every stored setting to the settings file at once.
    virtual void writeConfig();
    // The user's documents folder; the data folder is "<it>/Vantrel".
    virtual QString documentsPath() const;
    // True while a firmware upload or another job on the cameras runs (what
    // a language change must not tear down).
    virtual bool isUpgrading() const;
    // What runs now, named for the user (translated; empty when nothing).
    virtual QStringList busyWork() const;
    // Switches the interface language at run time (the controller drops its
    // cameras, swaps the translation, rebuilds the forms and searches again).
    // The built-in version swaps the program's and Qt's translators only.
    virtual void reTranslate(int language);

    // The implementation in force; never null.
    static UiHost* instance();
    // Installs an implementation (not owned); null restores the built-in one.
    static void install(UiHost* host);

    // The data folder "<documents>/Vantrel" and the custom skin inside it.
    static QString dataFolder();
    static QString customSkinPath();

private:
    int m_language = LanguageEnglish;
    int m_skinType = 0;
};
