// FormParamCustomer: the customization window (staff mode) of one camera:
// the tabs "Sysinfo", "OEM" and "PtzPreset", each showing one of the
// camera's customization files (search/formparamcustomertabs.h). Building
// the tabs loads nothing; the first tab loads about 20 ms after UpdateInfo,
// each change of tab loads the tab shown, and "Refresh" reloads its tab.
// The window is a CameraPopup and each tab a CameraForm: every read runs on
// the camera's lane, ordered with the camera's other exchanges; closing the
// window drops the answers still on their way.
#pragma once

#include "forms/camerapopup.h"

#include <QString>

class FennickApp;
class FormParamCustomerOem;
class FormParamCustomerPtzPreset;
class FormParamCustomerSysinfo;
class QTabWidget;

class FormParamCustomer : public CameraPopup
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit FormParamCustomer(QWidget* parent = nullptr, FennickApp* app = nullptr);

    void InitForm();
    // Hands the MAC text to the tabs and loads the first one 10 ms later.
    void UpdateInfo(const QString& mac, int channel = 0) override;

    QTabWidget* TabWidget() const { return tabWidget; }
    FormParamCustomerSysinfo* SysinfoTab() const { return m_sysinfo; }
    FormParamCustomerOem* OemTab() const { return m_oem; }
    FormParamCustomerPtzPreset* PtzPresetTab() const { return m_ptzPreset; }

public slots:
    void Load() override;
    void on_tabWidget_currentChanged(int index);

private:
    FennickApp* const m_app;
    QTabWidget* tabWidget;
    FormParamCustomerSysinfo* m_sysinfo = nullptr;
    FormParamCustomerOem* m_oem = nullptr;
    FormParamCustomerPtzPreset* m_ptzPreset = nullptr;
};
