// "SMTP" (Time and Network group): the camera's outgoing e-mail,
// configuration type 30 (server and port, SSL, sender, account and
// password, recipients, subject), and the e-mail test: command 737 to the
// checked cameras, then the test's state (type 176) asked of the camera in
// focus every 1.5 s until it is final or the page changes.
#pragma once

#include "paramform.h"
#include "serviceports.h"

class CameraPoller;
class QCheckBox;
class QLineEdit;
class TipLabel;

class FormParamSmtp : public ParamForm
{
    Q_OBJECT
public:
    // The test's states: under way, and idle (not final either).
    static constexpr uint32_t kTestRunning = 0x81F99;
    static constexpr uint32_t kTestIdle = 0x81F9A;
    static constexpr int kPollMs = 1500;

    explicit FormParamSmtp(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    // The test's poller (tests).
    CameraPoller* Poller() const { return m_poller; }

protected:
    void Load() override { Read(m_smtp); }

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_test_clicked();

private:
    bool VerifyData();
    void StartPolling();
    // Applies one state of the test; whether to ask again.
    bool ShowTestState(ZVK_RESULT read, uint32_t status);

    ParamRecord<ZVK_CFG_SMTP> m_smtp;
    ServicePortCheck m_portCheck{serviceports::Rule::Email};
    CameraPoller* m_poller;
    QLineEdit* m_server;
    QLineEdit* m_port;
    QLineEdit* m_sender;
    QLineEdit* m_account;
    QLineEdit* m_password;
    QLineEdit* m_recipients;
    QLineEdit* m_title;
    QCheckBox* m_ssl;
    TipLabel* m_tip;
};
