// "WIFI" (Time and Network): the camera's Wi-Fi station, configuration type
// 39: on or off, the access point to join (SSID, authentication, cipher,
// password), "Watch AP" and the wireless link's IPv4 settings. While the
// page is shown a poller reads the record every 2000 ms and shows whether
// the station is connected. "Scan" opens the scan pop-up
// (FormParamWifiScan); the access point ticked there fills SSID,
// authentication and cipher, and the user types its password.
//
// The password is never shown: the field stays empty after a read, and an
// untouched field saves the password the camera holds.
#pragma once

#include "formparamwifiscan.h"
#include "paramform.h"

#include <QPointer>

class CameraPoller;
class FormRows;
class FramelessWindow;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TipLabel;

class FormParamWifi : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_WIFI_STA>;
    static constexpr int kPollMs = 2000;

    explicit FormParamWifi(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamWifi() override;

    // The open scan pop-up (tests), null when none is.
    FormParamWifiScan* ScanPopup() const { return m_scan; }
    CameraPoller* OnlinePoller() const { return m_online; }

    // Takes an access point chosen in the scan pop-up: SSID, authentication
    // (WPA or open) and cipher; the password field is emptied for the user
    // to type.
    void TakeAccessPoint(const _ZVK_WIFI_SCAN_AP_INFO_S& ap);

    // Whether password is one the camera takes under authentication auth
    // (0 open: any, 1 shared: a WEP key, 2 WPA: a passphrase); the refusal's
    // text when it is not.
    static QString PasswordProblem(int auth, const QString& password);

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_search_clicked();
    void on_pushButton_passwordView_pressed();
    void on_pushButton_passwordView_released();

private:
    // The constructor's steps, in order.
    void BuildStationBox(FormRows& rows);
    QButtonGroup* BuildAddressBox(FormRows& rows);
    QButtonGroup* BuildDnsBox(FormRows& rows);
    void ConnectChoices(QButtonGroup* addressMode, QButtonGroup* dnsMode);
    void BindAccessPoint(RecordBinding<R>& b);
    void BindAddresses(RecordBinding<R>& b);

    void OnAuthChanged();
    void FillCiphers(int auth);
    void SetAddressMode(bool dhcp);
    void SetDnsMode(bool automatic);
    void ShowOnline(int status);
    void StartPolling();
    QString AddressProblem() const;

    ParamRecord<ZVK_CFG_WIFI_STA> m_sta;

    QCheckBox* m_enable = nullptr;
    QCheckBox* m_watchAp = nullptr;
    QComboBox* m_auth = nullptr;
    QComboBox* m_cipher = nullptr;
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_encrypt = nullptr;
    QRadioButton* m_dhcp = nullptr;
    QRadioButton* m_staticIp = nullptr;
    QRadioButton* m_autoDns = nullptr;
    QRadioButton* m_staticDns = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLineEdit* m_autoDnsShown = nullptr;
    QLineEdit* m_dns1 = nullptr;
    QLineEdit* m_dns2 = nullptr;
    QWidget* m_autoDnsRow = nullptr;
    QWidget* m_staticDnsRows = nullptr;
    QLabel* m_status = nullptr;
    TipLabel* m_tip = nullptr;

    CameraPoller* m_online = nullptr;
    // The address and DNS modes as the last read showed them.
    bool m_filledStatic = false;
    // A network was taken from the scan since the last read: its password
    // is the one typed, never the camera's.
    bool m_networkTaken = false;
    bool m_filledAutoDns = false;
    QPointer<FormParamWifiScan> m_scan;
    QPointer<FramelessWindow> m_scanHost;
};
