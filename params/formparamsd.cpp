#include "formparamsd.h"

#include "paramformhelpers.h"

#include "forms/camerapoller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>

namespace {

std::atomic<int> g_pollMs{FormParamSd::kPollMs};

}  // namespace

void FormParamSd::SetPollPeriod(int ms)
{
    g_pollMs = ms > 0 ? ms : kPollMs;
}

int FormParamSd::PollPeriod()
{
    return g_pollMs;
}

FormParamSd::FormParamSd(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamSd"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_total = rows.MakeEdit("lineEdit_total", 200);
    m_total->setReadOnly(true);
    rows.Row("label_total", tr("Total Capacity:"), {m_total, rows.MakeLabel("label_totalTip", tr("M"))});
    m_free = rows.MakeEdit("lineEdit_availableSpace", 200);
    m_free->setReadOnly(true);
    rows.Row("label_availableSpace", tr("Available Space:"),
             {m_free, rows.MakeLabel("label_availableSpace_2", tr("M"))});
    m_card = rows.MakeLabel("label_cardState");
    rows.Row("label_card", QString(), {m_card});
    QPushButton* format = rows.MakeButton("pushButton_formatting", tr("Formatting"));
    QPushButton* refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    QLabel* tip = rows.MakeTip();
    rows.Row("label_2", QString(), {format, refresh, tip});
    rows.Stretch();
    m_tip = new TipLabel(tip, this);
    connect(refresh, &QPushButton::clicked, this, [this]() { ScheduleRead(); });

    Bind(m_sd).Field(m_total, [this](const R& r) { ShowCard(r.total, r.free); }, {});

    m_poller = new CameraPoller(this);
    // Leaving the page ends the poll and the wait for a format's end.
    connect(this, &ParamForm::StopPoller, this, [this]() {
        m_poller->Stop();
        EndFormat();
        m_tip->Clear();
    });
    QMetaObject::connectSlotsByName(this);
}

FormParamSd::~FormParamSd() = default;

FormParamSd::FormatEnd::Verdict FormParamSd::FormatEnd::Next(const std::optional<Card>& after)
{
    ++m_rounds;
    if (after && !IsDone(after->state)) {
        m_underWay = true;   // a camera may show no capacity while it formats
    } else if (after && after->total > 0) {
        if (m_underWay) {
            return Verdict::Succeeded;
        } else if (m_before && (after->state != m_before->state || after->total != m_before->total
                                || after->free > m_before->free)) {
            // The card is not what it was when the camera took the command:
            // the format ran, and ended between two polls.
            return Verdict::Succeeded;
        } else if (!m_before || *after == *m_before) {
            // "Done" and the card as before: a camera that has not begun
            // yet, or a card the format left as it was. Only a camera that
            // keeps saying so is taken at its word.
            if (++m_settled >= kSettleRounds)
                return Verdict::Succeeded;
        }
        // "Done" with less free space than before: the card is being
        // written, not formatted.
    }
    return m_rounds >= kFormatRounds ? Verdict::Failed : Verdict::Waiting;
}

void FormParamSd::Load()
{
    m_poller->Stop();
    EndFormat();
    m_tip->Clear();
    m_last.reset();
    Read(m_sd).Then([this]() {
        m_last = Card{m_sd->total, m_sd->free, m_sd->formate};
        StartPolling();
    });
}

void FormParamSd::ShowCard(uint32_t total, uint32_t free)
{
    m_total->setText(QString::number(total));
    m_free->setText(QString::number(free));
    // A card of no capacity is no card.
    m_card->setText(total == 0 ? tr("No memory card!") : QString());
}

void FormParamSd::StartPolling()
{
    // The answer is applied only while the poller, a child of this form,
    // lives and runs.
    const int period = PollPeriod();
    m_poller->Poll<ZVK_CFG_STORAGE>(period, [this](bool ok, const R& record) {
        return OnCard(ok, record.total, record.free, record.formate);
    }, period);
}

bool FormParamSd::OnCard(bool ok, uint32_t total, uint32_t free, uint32_t state)
{
    std::optional<Card> now;
    if (ok) {
        ShowCard(total, free);
        now = Card{total, free, state};
        m_last = now;
    }
    if (!m_formatting)
        return true;
    switch (m_end.Next(now)) {
    case FormatEnd::Verdict::Succeeded:
        EndFormat();
        m_tip->Show(tr("Formatting successfully!"), true);
        break;
    case FormatEnd::Verdict::Failed:
        // Never seen ended within the rounds: not a success.
        EndFormat();
        m_tip->Show(tr("Formatting failure!"), false);
        break;
    case FormatEnd::Verdict::Waiting:
        break;
    }
    return true;
}

void FormParamSd::EndFormat()
{
    m_formatting = false;
    m_end = FormatEnd();
}

void FormParamSd::on_pushButton_formatting_clicked()
{
    if (Jobs().IsWritePending() || !Writes().CheckedOrSay())
        return;
    if (!Ask(tr("Formatting"),
             tr("Formatting erases everything on the memory card of every checked device. Continue?")))
        return;
    EndFormat();
    // The card as last read before the command: what the polls after it are
    // compared with (polls answered while the command runs may already read
    // the formatted card).
    const std::optional<Card> before = m_last;
    // Every checked and logged-in camera formats, whether or not the camera
    // in focus (the one whose card the poll follows) is logged in.
    Writes().CheckedCommand(ZVK_CMD_SD_FORMAT, QByteArray(), QByteArray(), 0, 0, nullptr).Done([this, before](Outcome o) {
        if (o != Outcome::Written) {
            m_tip->Show(tr("Formatting failure!"), false);
            return;
        }
        m_formatting = true;
        m_end = FormatEnd(before);
        m_tip->Busy(tr("Formatting..."));
        if (!m_poller->IsRunning() && m_sd.IsRead())
            StartPolling();
    });
}
