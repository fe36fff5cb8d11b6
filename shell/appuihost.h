// AppUiHost: the toolkit's view of the application core: the language and
// skin of the settings file (AppConfig), the controller's documents folder,
// its upgrade state and its language switch, with Qt's own catalogues made to
// follow the language. Start-up installs one after the controller's Init:
//     static AppUiHost host;
//     UiHost::install(&host);
//     QUIHelper::setQtLanguage(AppConfig::Language);
//     QUIConfig::ReadUIConfig(AppConfig::SkinType);
#pragma once

#include "ui/uihost.h"

class AppUiHost : public UiHost
{
public:
    int language() const override;
    void setLanguage(int language) override;
    int skinType() const override;
    void setSkinType(int skinType) override;
    void writeConfig() override;
    QString documentsPath() const override;
    bool isUpgrading() const override;
    QStringList busyWork() const override;
    void reTranslate(int language) override;
};
