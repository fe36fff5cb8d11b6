// "IP Address" (Time and Network group): the camera's wired network,
// configuration type 27 (DHCP or a fixed IPv4 address, IPv6, host name, the
// delayed fixed-address mode of DHCP, DNS), and on cameras that allow it its
// hardware address (type 35). Both go to the camera in focus alone: they
// are its own identity. A new fixed address moves the camera: its object is
// made again for that address when the camera answers (cameramove::Follow),
// whether or not the page is still shown; a page still shown reads again
// once the camera has logged in there.
#pragma once

#include "cameramove.h"
#include "paramform.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TipLabel;

class FormParamNetwork : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamNetwork(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    void UpdateMac(const QString& mac) override;
    // The page is no longer shown: its buttons are the user's again, and the
    // camera's move goes on without it.
    void Leave() override;

    // A typed IPv4 address: four decimal numbers 0 to 255 joined by dots,
    // without leading zeros (which other parsers read as octal), as a
    // 32-bit value with the first number in the most significant byte.
    static bool ParseIPv4(const QString& text, quint32* value);
    // An IPv6 address in one of the text forms of RFC 4291 (section 2.2),
    // optionally with a zone after '%'.
    static bool IsIPv6(const QString& text);
    // A typed hardware address: six pairs of hexadecimal digits joined by
    // colons or by dashes.
    static bool ParseMac(const QString& text, uint8_t mac[6]);
    // The rules a fixed address must meet: a usable host address and
    // gateway, a contiguous mask, and a host part neither all zeros nor all
    // ones.
    static bool CheckStatic(quint32 ip, quint32 mask, quint32 gateway);

    void SetMoveTimeout(int ms) { m_moveTimeoutMs = ms; }
    bool IsWaitingForCamera() const { return m_watch && m_watch->IsRunning(); }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_radioButton_dhcp_clicked();
    void on_radioButton_staticIp_clicked();
    void on_radioButton_autoDns_clicked();
    void on_radioButton_staticDns_clicked();
    void on_checkBox_fixDHCP_clicked(bool checked);

private:
    void BuildUi();
    void BindFields();
    void OnClickRadio(int dhcp);
    void ShowDns(bool automatic);
    bool VerifyData();
    void SaveEth(bool movedBefore);
    void Saved(ZVK_RESULT result, const QString& newIp, cameramove::MoveWatch* watch);
    // Stops following the camera's move (it goes on), buttons enabled.
    void LetGo();
    void SetButtons(bool on);

    ParamRecord<ZVK_CFG_ETH> m_eth;
    ParamRecord<ZVK_CFG_DEVICEINFO> m_device;
    ParamRecord<ZVK_CFG_OEM_ETH> m_oem;
    bool m_oemSupported = false;
    // The address and DNS modes as the last read showed them.
    bool m_filledStatic = false;
    bool m_filledAutoDns = false;
    // The watch of the camera's move the page follows (cameramove::Follow
    // owns it).
    QPointer<cameramove::MoveWatch> m_watch;
    int m_moveTimeoutMs = cameramove::MoveWatch::kDefaultTimeoutMs;

    QRadioButton* m_dhcp;
    QRadioButton* m_staticIp;
    QLineEdit* m_ipv4;
    QLineEdit* m_ipv4Mask;
    QLineEdit* m_ipv4Gateway;
    QWidget* m_ipv6Block;
    QLineEdit* m_ipv6;
    QLineEdit* m_ipv6Mask;
    QLineEdit* m_ipv6Gateway;
    QWidget* m_fixTimeBlock;
    QCheckBox* m_fixDhcp;
    QLineEdit* m_fixTime;
    QLineEdit* m_hostname;
    QLineEdit* m_macAddr;
    QRadioButton* m_autoDns;
    QRadioButton* m_staticDns;
    QWidget* m_autoDnsBlock;
    QLineEdit* m_autoDnsShown;
    QWidget* m_staticDnsBlock;
    QLineEdit* m_dnsFirst;
    QLineEdit* m_dnsSecond;
    QPushButton* m_save;
    QPushButton* m_refresh;
    TipLabel* m_tip;
};
