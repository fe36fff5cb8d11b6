// FormParamCustomer: the customization window (staff mode) of one camera:
// the tabs "Sysinfo", "OEM" and "PtzPreset", each showing one of the
// camera's customization files (search/formparamcustomertabs.h). Building
// the tabs loads nothing; the first tab loads about 20 ms after UpdateInfo,
// each change of tab loads the tab shown, and "Refresh" reloads its tab.
#pragma once

#include <QString>
#include <QWidget>

class FennickApp;
class FormParamCustomerOem;
class FormParamCustomerPtzPreset;
class FormParamCustomerSysinfo;
class QTabWidget;

class FormParamCustomer : public QWidget
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit FormParamCustomer(QWidget* parent = nullptr, FennickApp* app = nullptr);

    void InitForm();
    // Hands the MAC text to the tabs and loads the first one 10 ms later.
    void UpdateInfo(const QString& mac);
    QString Mac() const { return m_mac; }

    QTabWidget* TabWidget() const { return tabWidget; }
    FormParamCustomerSysinfo* SysinfoTab() const { return m_sysinfo; }
    FormParamCustomerOem* OemTab() const { return m_oem; }
    FormParamCustomerPtzPreset* PtzPresetTab() const { return m_ptzPreset; }

public slots:
    void Load();
    void on_tabWidget_currentChanged(int index);

private:
    FennickApp* const m_app;
    QString m_mac;
    QTabWidget* tabWidget;
    FormParamCustomerSysinfo* m_sysinfo = nullptr;
    FormParamCustomerOem* m_oem = nullptr;
    FormParamCustomerPtzPreset* m_ptzPreset = nullptr;
};
