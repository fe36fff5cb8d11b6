#include "appuihost.h"

#include "ui/quihelper.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"

int AppUiHost::language() const { return AppConfig::Language; }
void AppUiHost::setLanguage(int language) { AppConfig::Language = language; }
int AppUiHost::skinType() const { return AppConfig::SkinType; }
void AppUiHost::setSkinType(int skinType) { AppConfig::SkinType = skinType; }
void AppUiHost::writeConfig() { AppConfig::writeConfig(); }

QString AppUiHost::documentsPath() const
{
    const QString folder = theApp.GetPublicDocumentsPath();
    return folder.isEmpty() ? QUIHelper::getPublicDocumentsPath() : folder;
}

// A running batch job counts as an upload: a language change would tear
// down the tab that owns it.
bool AppUiHost::isUpgrading() const { return theApp.IsBusy(); }
QStringList AppUiHost::busyWork() const { return theApp.BusyWork(); }

void AppUiHost::reTranslate(int language)
{
    QUIHelper::setQtLanguage(language);
    theApp.ReTranslator(language);
}
