/*
 * Edits the day and time of the camera's scheduled restart as a single record. The constructor
 * builds the controls and binds them to the record's fields; reading and saving then run through
 * those bindings. The day list is the one control that stands for two fields, the everyday flag
 * and the weekday. Reset does not use the bindings: it sends a command and then reads the record
 * again, so the screen follows the camera.
 */
#include "formparamautomaintain.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace {

// The day list: "Evaryday" (8) stands for the record's everyday flag.
constexpr int kEveryDay = 8;

using R = zvk::ConfigRecordT<ZVK_CFG_REBOOT_SCHEME>;

}  // namespace

FormParamAutoMaintain::FormParamAutoMaintain(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamAutoMaintain"));
    FormRows rows = FormRows::Scrolling(this);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    QWidget* dateTime = nullptr;
    // Date and time share one widget, so that the enable box can show or hide them together.
    FormRows inner = rows.Group("widget_datetime", &dateTime);
    m_date = inner.Combo("label_date", tr("Date:"), "comboBox_date", 180);
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the hour, 1 the minute and 2 the second; the validators and bindings below
        // rely on this order.
        m_time[i] = inner.MakeEdit(QStringLiteral("lineEdit_time%1").arg(i + 1).toLatin1(), 45);
        m_time[i]->setMaximumWidth(50);
        m_time[i]->setAlignment(Qt::AlignCenter);
    }
    inner.Row("label_time", tr("Time:"),
              {m_time[0], inner.MakeLabel("label_4", QStringLiteral(":")), m_time[1],
               inner.MakeLabel("label_5", QStringLiteral(":")), m_time[2]});
    auto* reset = rows.MakeButton("pushButton_reset", tr("Reset"));
    m_tip = AddSaveRow(rows, true, {reset}).tip;
    rows.Stretch();

    // Hours 0-23, minutes and seconds 0-59, typed without leading zeros
    // beyond two digits; leaving a field shows it in two digits (07).
    m_time[0]->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|1[0-9]|2[0-3])$")), this));
    // One validator serves both minutes and seconds. The form owns it, because a line edit does
    // not take ownership of its validator.
    auto* sixty = new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|[1-5]\\d)$")), this);
    m_time[1]->setValidator(sixty);
    m_time[2]->setValidator(sixty);
    m_time[2]->setMaxLength(2);
    for (QLineEdit* edit : m_time) {
        // Runs when the user leaves the field or presses Enter, so 7 becomes 07 only after typing
        // is done. Text that is not a number, such as an empty field, is left alone. The validator
        // does not hold back setText, which is how the two-digit form gets in.
        connect(edit, &QLineEdit::editingFinished, this, [edit]() {
            bool ok = false;
            const uint value = edit->text().toUInt(&ok, 10);
            if (ok)
                edit->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
        });
    }

    auto& b = Bind(m_scheme);
    // The day and time are visible only while the restart is enabled.
    b.Check(m_enable, &R::on).ShowWhen(dateTime, m_enable);
    FillChoices(m_date, {{tr("Sunday"), 7},
                         {tr("Monday"), 1},
                         {tr("Tuesday"), 2},
                         {tr("Wednesday"), 3},
                         {tr("Thursday"), 4},
                         {tr("Friday"), 5},
                         {tr("Saturday"), 6},
                         {tr("Evaryday"), kEveryDay}});
    // "Evaryday" is the everyday flag; the weekday then keeps the camera's
    // value.
    b.Field(
        m_date,
        [this](const R& r) { SelectValue(m_date, r.everyday != 0 ? kEveryDay : r.week); },
        [this](R& r) {
            // A flag or day the list cannot show goes back as read until
            // the user picks a day.
            if (!IsChanged(m_date))
                return;
            // Picking "Evaryday" on a record with weekday 3 gives everyday 1 and week 3. Picking
            // Tuesday gives everyday 0 and week 2. The list value 8 must not reach week, hence the
            // test below.
            const int day = CurrentValue(m_date);
            r.everyday = day == kEveryDay ? 1 : 0;
            if (day != kEveryDay)
                r.week = uint8_t(day);
        })
        .Writes(&R::everyday, &R::week);
    // Pads the value read from the camera to two digits, the same form the fields take when the
    // user leaves them.
    b.UInt(m_time[0], &R::hour, 0, 23).Pad(2);
    b.UInt(m_time[1], &R::minute, 0, 59).Pad(2);
    b.UInt(m_time[2], &R::second, 0, 59).Pad(2);
    QMetaObject::connectSlotsByName(this);
}

FormParamAutoMaintain::~FormParamAutoMaintain() = default;

void FormParamAutoMaintain::Load()
{
    Read(m_scheme);
}

void FormParamAutoMaintain::on_pushButton_save_clicked()
{
    // No read is asked for here, unlike after a reset, where the new values are known only to the
    // camera.
    Save(m_scheme, SaveTo::At({}).Tip(m_tip));
}

void FormParamAutoMaintain::on_pushButton_reset_clicked()
{
    // The camera's default schedule: a reset of type 60 alone, no restart.
    if (!Camera() || !Writes().CheckedOrSay())
        return;
    // The outcome is ignored on purpose of the read: it is scheduled whether the command succeeded
    // or not, so the page shows what the camera now holds.
    Writes().Command(ZVK_CMD_RESET, QByteArrayLiteral("60"), QByteArray(), 0, m_tip)
        .Done([this](Outcome) { ScheduleRead(); });
}
