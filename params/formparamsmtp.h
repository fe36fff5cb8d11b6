// "SMTP" (Time and Network group): the camera's outgoing e-mail,
// configuration type 30 (server and port, SSL, sender, account and
// password, recipients, subject), and the e-mail test: command 737 to the
// checked cameras, then the test's state (type 176) asked of the camera in
// focus every 1.5 s until the camera reports a result or the page changes.
// Only an explicit status 0 is a success; a reply without a status, or one
// that cannot be read, is no result yet; a test without a result after
// kTestRounds reads is a failure. "Smtp Testing..." stays while it runs.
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
    static constexpr int kTestRounds = 80;

    explicit FormParamSmtp(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    // The test's poller (tests).
    CameraPoller* Poller() const { return m_poller; }
    // The poll's interval and round limit (tests).
    void SetTestTiming(int pollMs, int rounds)
    {
        m_pollMs = pollMs;
        m_testRounds = rounds;
    }

protected:
    void Load() override { Read(m_smtp); }

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_test_clicked();

private:
    void StartPolling();
    // Applies one state of the test; whether to ask again.
    bool ShowTestState(bool ok, uint32_t status);
    void StopTest();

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
    int m_pollMs = kPollMs;
    int m_testRounds = kTestRounds;
    int m_rounds = 0;        // reads of the running test
    bool m_testing = false;  // a test was started and has no result yet
};
