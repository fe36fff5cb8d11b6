// "FTP" (Storage): the camera's FTP upload settings, configuration type 29
// (server, port, account, password, upload path), and "FTP Test": the
// checked cameras test the settings they hold (command 736) and a poller
// follows the test on the camera of the page (type 175, every 1500 ms)
// until the camera reports its result. Only an explicit status 0 is a
// success; a test that never ends is a failure after kTestRounds reads.
//
// The password is never shown: the field stays empty after a read, and an
// untouched field saves the password the camera holds.
#pragma once

#include "paramform.h"

class CameraPoller;
class QLineEdit;
class TipLabel;

class FormParamFtp : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_FTP>;
    static constexpr int kPollMs = 1500;
    // The camera's test states that are no result yet: under way, idle.
    static constexpr uint32_t kUnderWay = 0x81F99;
    static constexpr uint32_t kIdle = 0x81F9A;
    static constexpr int kTestRounds = 80;

    explicit FormParamFtp(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamFtp() override;

    CameraPoller* Poller() const { return m_poller; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_test_clicked();

private:
    void StartPolling();
    bool OnStatus(bool ok, uint32_t status);
    void StopTest();

    ParamRecord<ZVK_CFG_FTP> m_ftp;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    TipLabel* m_tip = nullptr;
    CameraPoller* m_poller = nullptr;
    int m_testRounds = 0;
    bool m_testing = false;   // a test was started and has no result yet
};
