// FormParamAddDevice: the search tab's "Add" pop-up. The user types a
// camera's address, HTTP port, user name and password; "Add" checks them
// (adddevice::CheckEntries: a red tip for the first that fails, before
// anything is sent), packs them into the add record and emits its text
// (AddDevice), which the tab hands to its add worker. The worker's outcome
// comes back through ShowAddResult: a red tip with the error text when the
// login or a read failed, a blue one when the camera was added. "check"
// pings the address through the reachability probe (ipassign::Probe).
//
// The pop-up stays open after each Add; Cancel closes it and its host window
// (its parent, a FramelessWindow).
#pragma once

#include "adddevicerecord.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TipLabel;

class FormParamAddDevice : public QWidget
{
    Q_OBJECT
public:
    explicit FormParamAddDevice(QWidget* parent = nullptr);

    // Checks the entries in order; the first that fails gets its red tip.
    // A port above 65535 becomes "65535" in its field.
    bool VerifyData();

    QLabel* TipLabel() const { return label_configTip; }

public slots:
    void InitInputRange();
    void InitCtrlValue();
    void on_pushButton_clicked();
    void CheckIP(const QString& address);
    void slot_deviceOnlineTip();
    void slot_deviceNotOnlineTip();
    void slot_checkNotRunTip();
    void slot_defaultTip();
    void on_pushButton_add_clicked();
    void on_pushButton_cancel_clicked();
    // The add worker's outcome for the camera at ip: 0 added, else the code
    // of the failed login or read.
    void ShowAddResult(const QString& ip, int result);

signals:
    void AddDevice(QString szHexParam);

private:
    void tip(const QString& text, bool red);

    QWidget* const m_host;
    ::TipLabel* m_tip = nullptr;
    QLineEdit* lineEdit_startIP;
    QPushButton* pushButton;
    QLineEdit* lineEdit_port;
    QLineEdit* lineEdit_username;
    QLineEdit* lineEdit_password;
    QPushButton* pushButton_add;
    QPushButton* pushButton_cancel;
    QLabel* label_configTip;
};
