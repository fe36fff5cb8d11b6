// FormParamIPConfig: the "IP Config" pop-up of the search tab. It gives the
// checked cameras consecutive addresses from a start address, one mask,
// gateway and two DNS servers (or DHCP), sent by broadcast (command 25)
// through its own worker (CIPConfigThread).
//
// Save computes every camera's address before anything is sent; with DHCP
// off it refuses, with a red tip, a plan with an address outside the start
// address's subnet, equal to the gateway, of this computer, or of a device
// table row outside the batch. Addresses are strict dotted decimal (no
// leading zeros); the mask is a run of leading ones.
//
// The pop-up lives in a FramelessWindow (its parent): hidden while the worker
// runs, closed when the worker has ended. A close that comes while the
// worker runs asks first and names the cameras given their address and
// those not (BatchPopupClose). Its destruction stops the worker between two
// cameras and waits for it.
#pragma once

#include "batchjobs.h"
#include "batchpopupclose.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

class FennickApp;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TipLabel;

class FormParamIPConfig : public QWidget
{
    Q_OBJECT
public:
    // parent: the host window; the controller is theApp unless another is
    // given.
    explicit FormParamIPConfig(QWidget* parent = nullptr, FennickApp* app = nullptr);
    ~FormParamIPConfig() override;

    // The cameras (MAC texts, table row order); fills the fields from the
    // first one's discovery record.
    void UpdateInfo(const QStringList& macs);
    // Addresses the batch must not take: the device table's rows outside the
    // batch (set by the tab) and this computer's own (its interfaces unless
    // set).
    void SetOtherDevices(const QSet<quint32>& addresses) { m_otherDevices = addresses; }
    void SetLocalAddresses(const QSet<quint32>& addresses)
    {
        m_localAddresses = addresses;
        m_localAddressesSet = true;
    }

    // Format check of the six fields (in order; the first bad one gets its
    // red tip).
    bool VerifyData();

    QStringList Macs() const { return m_macs; }
    CIPConfigThread* Worker() { return &m_worker; }
    QLabel* TipLabel() const { return label_tipMessage; }

public slots:
    void on_checkBox_dhcp_clicked(bool checked);
    void on_lineEdit_startIP_editingFinished();
    void on_pushButton_checkIP_clicked();
    void CheckIP(const QString& address);
    void slot_ipConflictTip();
    void slot_ipAvailableTip();
    void slot_checkNotRunTip();
    void slot_defaultTip();
    void on_pushButton_ipConfig_clicked();
    // The worker has ended: close the host window.
    void OnConfigIPFinish();

signals:
    void CloseWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void redTip(const QString& text);
    void blueTip(const QString& text);
    void tip(const QString& text, bool red);
    void showEndAddress();

    FennickApp* const m_app;
    QWidget* const m_host;
    QStringList m_macs;
    QSet<quint32> m_otherDevices;
    QSet<quint32> m_localAddresses;
    bool m_localAddressesSet = false;
    CIPConfigThread m_worker;
    BatchPopupClose m_closing{this, &m_worker};
    ::TipLabel* m_tip = nullptr;

    QCheckBox* checkBox_dhcp;
    QLineEdit* lineEdit_startIP;
    QPushButton* pushButton_checkIP;
    QLineEdit* lineEdit_endIP;
    QLineEdit* lineEdit_subnet;
    QLineEdit* lineEdit_gateway;
    QLineEdit* lineEdit_dns1;
    QLineEdit* lineEdit_dns2;
    QLabel* label_tipMessage;
    QPushButton* pushButton_ipConfig;
};
