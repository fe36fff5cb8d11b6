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

void FormParamSd::Load()
{
    m_poller->Stop();
    EndFormat();
    m_tip->Clear();
    Read(m_sd).Then([this]() { StartPolling(); });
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
    if (ok)
        ShowCard(total, free);
    if (!m_formatting)
        return true;
    ++m_formatRounds;
    if (ok) {
        const bool done = state == kFormatDone || state == kFormatDoneCode;
        // A format that began and ended between two polls is never seen
        // under way; the card then reads done and wholly free. A card that
        // reads done with data on it has not been formatted yet (the camera
        // answers its state from before the command).
        const bool emptied = total > 0 && free >= total;
        if (!done) {
            m_underWay = true;
        } else if (m_underWay || emptied) {
            EndFormat();
            m_tip->Show(tr("Formatting successfully!"), true);
            return true;
        }
    }
    if (m_formatRounds >= kFormatRounds) {
        // Never seen done within the rounds: not a success.
        EndFormat();
        m_tip->Show(tr("Formatting failure!"), false);
    }
    return true;
}

void FormParamSd::EndFormat()
{
    m_formatting = false;
    m_underWay = false;
    m_formatRounds = 0;
}

void FormParamSd::on_pushButton_formatting_clicked()
{
    if (IsWritePending() || !CheckedOrSay())
        return;
    if (!Ask(tr("Formatting"),
             tr("Formatting erases everything on the memory card of every checked device. Continue?")))
        return;
    EndFormat();
    // Every checked and logged-in camera formats, whether or not the camera
    // in focus (the one whose card the poll follows) is logged in.
    CheckedCommand(ZVK_CMD_SD_FORMAT, QByteArray(), QByteArray(), 0, 0, nullptr).Done([this](Outcome o) {
        if (o != Outcome::Written) {
            m_tip->Show(tr("Formatting failure!"), false);
            return;
        }
        m_formatting = true;
        m_tip->Busy(tr("Formatting..."));
        if (!m_poller->IsRunning() && m_sd.IsRead())
            StartPolling();
    });
}
