#include "formparamautomaintain.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace {

// The day list: "Evaryday" (8) stands for the record's everyday flag.
constexpr int kEveryDay = 8;

}  // namespace

FormParamAutoMaintain::FormParamAutoMaintain(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    BuildUi();
    InitInputRange();
    InitCtrl();
    WatchChanges({m_enable, m_date, m_time[0], m_time[1], m_time[2]});
    QMetaObject::connectSlotsByName(this);
}

FormParamAutoMaintain::~FormParamAutoMaintain() = default;

void FormParamAutoMaintain::BuildUi()
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamAutoMaintain"));
    QVBoxLayout* column = ScrollColumn(this);

    m_enable = new QCheckBox(tr("Enable"), this);
    m_enable->setObjectName(QStringLiteral("checkBox_enable"));
    AddRow(column, {RowLabel(this, QStringLiteral("label")), m_enable});

    QVBoxLayout* inner = nullptr;
    m_dateTime = Group(this, QStringLiteral("widget_datetime"), &inner);
    m_date = new QComboBox(m_dateTime);
    m_date->setObjectName(QStringLiteral("comboBox_date"));
    m_date->setMinimumWidth(180);
    AddRow(inner, {RowLabel(m_dateTime, QStringLiteral("label_date"), tr("Date:")), m_date});
    QList<QWidget*> timeRow{RowLabel(m_dateTime, QStringLiteral("label_time"), tr("Time:"))};
    for (int i = 0; i < 3; ++i) {
        m_time[i] = new QLineEdit(m_dateTime);
        m_time[i]->setObjectName(QStringLiteral("lineEdit_time%1").arg(i + 1));
        m_time[i]->setMinimumWidth(45);
        m_time[i]->setMaximumWidth(50);
        m_time[i]->setAlignment(Qt::AlignCenter);
        timeRow << m_time[i];
        if (i < 2) {
            auto* colon = new QLabel(QStringLiteral(":"), m_dateTime);
            colon->setObjectName(QStringLiteral("label_%1").arg(i + 4));
            timeRow << colon;
        }
    }
    m_time[2]->setMaxLength(2);
    auto* row = new QHBoxLayout;
    for (QWidget* w : timeRow)
        row->addWidget(w);
    row->addStretch(1);
    inner->addLayout(row);
    column->addWidget(m_dateTime);

    auto* save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("pushButton_save"));
    auto* refresh = new QPushButton(tr("Refresh"), this);
    refresh->setObjectName(QStringLiteral("pushButton_refresh"));
    auto* reset = new QPushButton(tr("Reset"), this);
    reset->setObjectName(QStringLiteral("pushButton_reset"));
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    AddRow(column, {RowLabel(this, QStringLiteral("label_2")), save, refresh, reset, m_tipLabel});
    column->addStretch(1);
    m_tip = new TipLabel(m_tipLabel, this);
}

void FormParamAutoMaintain::InitInputRange()
{
    m_time[0]->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|1[0-9]|2[0-3])$")), this));
    auto* sixty = new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|[1-5]\\d)$")), this);
    m_time[1]->setValidator(sixty);
    m_time[2]->setValidator(sixty);
    // Leaving a time field shows its value in two digits (7 becomes 07); an
    // emptied field stays empty.
    for (QLineEdit* edit : m_time) {
        connect(edit, &QLineEdit::editingFinished, this, [edit]() {
            bool ok = false;
            const uint value = edit->text().toUInt(&ok, 10);
            if (ok)
                edit->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
        });
    }
}

void FormParamAutoMaintain::InitCtrl()
{
    FillChoices(m_date, {{tr("Sunday"), 7},
                         {tr("Monday"), 1},
                         {tr("Tuesday"), 2},
                         {tr("Wednesday"), 3},
                         {tr("Thursday"), 4},
                         {tr("Friday"), 5},
                         {tr("Saturday"), 6},
                         {tr("Evaryday"), kEveryDay}});
}

void FormParamAutoMaintain::Load()
{
    if (!Read(m_scheme))
        return;
    const LoadingScope filling(this);
    const auto& r = *m_scheme;
    m_enable->setChecked(r.on == 1);
    m_dateTime->setVisible(r.on == 1);
    SelectValue(m_date, r.week);
    if (r.everyday != 0)
        SelectValue(m_date, kEveryDay);
    const uint8_t fields[3] = {r.hour, r.minute, r.second};
    for (int i = 0; i < 3; ++i)
        m_time[i]->setText(QStringLiteral("%1").arg(fields[i], 2, 10, QLatin1Char('0')));
}

void FormParamAutoMaintain::on_pushButton_save_clicked()
{
    Save(m_scheme, [this](auto& r) {
        r.on = m_enable->isChecked() ? 1 : 0;
        const int day = CurrentValue(m_date);
        if (day == kEveryDay) {
            r.everyday = 1;   // week keeps the camera's value
        } else {
            r.everyday = 0;
            r.week = uint8_t(day);
        }
        r.hour = uint8_t(m_time[0]->text().toUInt(nullptr, 10));
        r.minute = uint8_t(m_time[1]->text().toUInt(nullptr, 10));
        r.second = uint8_t(m_time[2]->text().toUInt(nullptr, 10));
    }, {}, m_tip);
}

void FormParamAutoMaintain::on_pushButton_refresh_clicked()
{
    ScheduleRead();
}

void FormParamAutoMaintain::on_pushButton_reset_clicked()
{
    // The camera's default schedule: a reset of type 60 alone, no restart.
    if (!Camera() || !CheckedOrSay())
        return;
    Command(ZVK_CMD_RESET, QByteArrayLiteral("60"), QByteArray(), 0, m_tip);
    ScheduleRead();
}

void FormParamAutoMaintain::on_checkBox_enable_clicked(bool checked)
{
    m_dateTime->setVisible(checked);
}
