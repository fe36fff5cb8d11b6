// "TF Card" (Storage): the capacity and free space of the camera's memory
// card (configuration type 170, read only) and its format (command 706, on
// every checked and logged-in camera). After a read a poller reads the card
// every 1000 ms: it refreshes the numbers and follows a format of the
// camera in focus. Whether a format has ended is decided from the card as
// read just before the command and as each poll reads it after (FormatEnd,
// DECISIONS 17); it has failed when the command was refused or no poll
// showed it ended within kFormatRounds polls.
#pragma once

#include "paramform.h"

#include <optional>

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
    // How many polls after the command must read "done" with the card
    // exactly as before for a format that changed nothing the record shows
    // (a card with nothing to erase) to count as ended.
    static constexpr int kSettleRounds = 5;

    // One reading of the card: capacity, free space, format state.
    struct Card
    {
        uint32_t total = 0;
        uint32_t free = 0;
        uint32_t state = 0;
        bool operator==(const Card& o) const
        {
            return total == o.total && free == o.free && state == o.state;
        }
    };
    static bool IsDone(uint32_t state) { return state == kFormatDone || state == kFormatDoneCode; }

    // The end of one format, decided from the card as read just before the
    // command and as each poll after it reads it (DECISIONS 17):
    //   - a poll that reads a state other than done: the format is under
    //     way (whatever the capacity reads meanwhile);
    //   - then a poll that reads "done" is the end, when the format was seen
    //     under way, or the card differs from before in a way only a format
    //     explains (another state, another capacity, more free space);
    //   - "done" with the card exactly as before is the end only after
    //     kSettleRounds such polls (a camera answers its old state for a
    //     moment after it took the command; a card with nothing to erase
    //     reads after its format as it did before);
    //   - "done" with less free space than before (a camera recording onto a
    //     card it has not formatted) and "done" with no capacity (no card)
    //     tell nothing;
    //   - no end within kFormatRounds polls (failed reads count) is a failure.
    class FormatEnd
    {
    public:
        enum class Verdict
        {
            Waiting,
            Succeeded,
            Failed,
        };
        // before: the last good reading of the card before the command, if
        // any (without it, only a format seen under way, or kSettleRounds
        // polls reading "done", end it).
        explicit FormatEnd(std::optional<Card> before = std::nullopt) : m_before(before) {}
        // One poll after the command: its reading, or none when it failed.
        Verdict Next(const std::optional<Card>& after);

    private:
        std::optional<Card> m_before;
        bool m_underWay = false;
        int m_rounds = 0;
        int m_settled = 0;
    };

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
    FormatEnd m_end;             // how far that format has come
    std::optional<Card> m_last;  // the last good reading of the card in focus
};
