// "TF Card" (Storage): the capacity and free space of the camera's memory
// card (configuration type 170, read only) and its format (command 706, on
// every checked and logged-in camera). After a read a poller reads the card
// every 1000 ms: it refreshes the numbers and follows a format of the
// camera in focus. The format has succeeded when the camera reported it
// under way and then done, or, for a format quicker than a poll, when it
// reports done with the whole card free; it has failed when the command was
// refused or no poll showed it done within kFormatRounds polls.
#pragma once

#include "paramform.h"

class CameraPoller;
class QLabel;
class QLineEdit;
class TipLabel;

class FormParamSd : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_STORAGE>;
    static constexpr int kPollMs = 1000;
    // Format states of the card's record: done, and done as the camera's
    // code 0x81F01; any other value is a format under way.
    static constexpr uint32_t kFormatDone = 0;
    static constexpr uint32_t kFormatDoneCode = 0x81F01;
    // Polls after the command within which the format must be seen done,
    // else it counts as failed.
    static constexpr int kFormatRounds = 180;

    // The poll's period, kPollMs unless a test sets a shorter one (from the
    // next poll started on).
    static void SetPollPeriod(int ms);
    static int PollPeriod();

    explicit FormParamSd(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSd() override;

    CameraPoller* Poller() const { return m_poller; }
    bool IsFormatting() const { return m_formatting; }

protected:
    void Load() override;

private slots:
    void on_pushButton_formatting_clicked();

private:
    void ShowCard(uint32_t total, uint32_t free);
    // One poll's answer; whether to poll again.
    bool OnCard(bool ok, uint32_t total, uint32_t free, uint32_t state);
    void StartPolling();
    void EndFormat();

    ParamRecord<ZVK_CFG_STORAGE> m_sd;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_free = nullptr;
    QLabel* m_card = nullptr;
    TipLabel* m_tip = nullptr;
    CameraPoller* m_poller = nullptr;

    bool m_formatting = false;   // a format command succeeded; its end is awaited
    bool m_underWay = false;     // the camera has reported that format under way
    int m_formatRounds = 0;
};
