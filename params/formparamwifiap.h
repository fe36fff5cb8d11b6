// "WIFIAP" (Time and Network): the access point the camera opens itself,
// configuration type 38: on or off, SSID, password, radio channel and
// gateway, and the number of connected stations, read again every 2000 ms
// while the page is shown. "Details" opens the list of connected stations
// (FormParamWifiApConnect); the count is not polled while it is open.
//
// The password is never shown: the field stays empty after a read, and an
// untouched field saves the password the camera holds.
#pragma once

#include "formparamwifiapconnect.h"
#include "paramform.h"

#include <QPointer>

class CameraPoller;
class FramelessWindow;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TipLabel;

class FormParamWifiAp : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_WIFI_AP>;
    static constexpr int kPollMs = 2000;

    explicit FormParamWifiAp(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamWifiAp() override;

    FormParamWifiApConnect* ClientsPopup() const { return m_clients; }
    CameraPoller* CountPoller() const { return m_count; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_search_clicked();
    void on_pushButton_passwordView_pressed();
    void on_pushButton_passwordView_released();

private:
    void StartPolling();

    ParamRecord<ZVK_CFG_WIFI_AP> m_ap;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_channel = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLineEdit* m_connections = nullptr;
    TipLabel* m_tip = nullptr;
    CameraPoller* m_count = nullptr;
    QPointer<FormParamWifiApConnect> m_clients;
    QPointer<FramelessWindow> m_clientsHost;
};
