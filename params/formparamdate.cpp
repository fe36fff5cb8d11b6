/*
 * Shows the camera's clock next to the PC's and sets the camera from either the PC time or a typed
 * time. The camera's time comes with a read and is then counted on locally by a one-second timer,
 * with the text of the field as the only state. Both save buttons end in SaveTime, which parses
 * the shown text, checks it and writes it into the time record. The NTP settings are a second
 * record, read along with the time.
 */
#include "formparamdate.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FormParamDate::FormParamDate(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    // Has to come first: the steps after it work on the widgets it creates.
    BuildUi();
    InitInputRange();
    InitNtpCtrl();
    BindNtp();
    // The manual time is not bound to a field of the time record, so it is put under change
    // tracking by hand.
    Watch().WatchChanges({m_manually});
    QMetaObject::connectSlotsByName(this);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &FormParamDate::ShowDevTime);
    connect(m_clock, &QTimer::timeout, this, &FormParamDate::ShowPcTime);
    m_clock->start(1000);
    // Fills the field at once instead of leaving it empty until the first tick. ShowManualTime
    // also copies from it.
    ShowPcTime();
}

FormParamDate::~FormParamDate() = default;

void FormParamDate::BuildUi()
{
    using namespace formlayout;
    setObjectName(QStringLiteral("FormParamDate"));
    QVBoxLayout* column = ScrollColumn(this);
    // The scrolled widget, which must be the parent of the groups for them to scroll with the
    // column.
    QWidget* content = column->parentWidget();

    auto* group = new QGroupBox(tr("Device Time"), content);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* rows = new QVBoxLayout(group);
    auto timeEdit = [group](const char* name, bool readOnly) {
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(200);
        e->setReadOnly(readOnly);
        e->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        return e;
    };
    auto tipLabel = [group](const char* name) {
        auto* l = new QLabel(group);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    m_deviceTime = timeEdit("lineEdit_deviceTime", true);
    m_pcTime = timeEdit("lineEdit_pcTime", true);
    m_manually = timeEdit("lineEdit_manually", false);
    auto* pcSave = new QPushButton(tr("Save"), group);
    pcSave->setObjectName(QStringLiteral("pushButton_pcTimeSave"));
    auto* manualSave = new QPushButton(tr("Save"), group);
    manualSave->setObjectName(QStringLiteral("pushButton_manuallySave"));
    QLabel* pcTip = tipLabel("label_tipMessagePc");
    QLabel* manualTip = tipLabel("label_tipMessageManually");
    AddRow(rows, {RowLabel(group, QStringLiteral("label_deviceTime"), tr("Device Time:")),
                  m_deviceTime});
    AddRow(rows, {RowLabel(group, QStringLiteral("label_pcTime"), tr("PC Time:")), m_pcTime,
                  pcSave, pcTip});
    AddRow(rows, {RowLabel(group, QStringLiteral("label_manually"), tr("Manually:")), m_manually,
                  manualSave, manualTip});
    column->addWidget(group);

    BuildNtpUi(content);
    column->addWidget(m_ntpGroup);
    column->addStretch(1);
    // Runs after both groups are in place, so that the labels of both are aligned.
    AlignRowLabels(content);

    m_tipPc = new TipLabel(pcTip, this);
    m_tipManually = new TipLabel(manualTip, this);
    // A clearing of any of the three tips empties all three labels.
    for (TipLabel* a : {m_tip, m_tipPc, m_tipManually}) {
        // Links every ordered pair, six links for three tips, so it does not matter which one is
        // cleared. The test keeps a tip from being linked to itself.
        for (TipLabel* b : {m_tip, m_tipPc, m_tipManually}) {
            if (a != b)
                a->AlsoClear(b);
        }
    }
}

// Gives the form used in all three time fields, such as 2024-03-05 07:08:09. ParseShown turns it
// back, so the two must change together.
QString FormParamDate::ShownText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).replace(QLatin1Char('T'),
                                                                         QLatin1Char(' '));
}

QDateTime FormParamDate::ParseShown(const QString& text)
{
    // Outer blanks are dropped and the inner space becomes the T that Qt's ISO format expects.
    // Text that does not parse yields an invalid time, which callers must test for.
    QString iso = text.trimmed();
    iso.replace(QLatin1Char(' '), QLatin1Char('T'));
    return QDateTime::fromString(iso, Qt::ISODate);
}

// Advances the camera's time by one second per tick, without asking the camera. Returns -1 and
// leaves the field alone when it is empty, as before the first read, or does not parse; otherwise
// 0.
int FormParamDate::ShowDevTime()
{
    if (m_deviceTime->text().trimmed().isEmpty())
        return -1;
    const QDateTime shown = ParseShown(m_deviceTime->text());
    if (!shown.isValid())
        return -1;
    // Going through QDateTime carries over minutes, days and months: 2024-02-28 23:59:59 becomes
    // 2024-02-29 00:00:00.
    m_deviceTime->setText(ShownText(shown.addSecs(1)));
    return 0;
}

int FormParamDate::ShowPcTime()
{
    m_pcTime->setText(ShownText(QDateTime::currentDateTime()));
    return 0;
}

// Starts the manual field from the PC's time, not the camera's. UpdateDevTime calls it, so a read
// that brings a valid time replaces what stood there.
int FormParamDate::ShowManualTime()
{
    m_manually->setText(m_pcTime->text());
    return 0;
}

void FormParamDate::Load()
{
    // The lower group follows the camera's NTP capability, when the camera
    // answered the capability query at login.
    if (const auto camera = Camera()) {
        const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
        // Without a valid capability answer the group keeps the visibility it had.
        if (caps.valid)
            m_ntpGroup->setVisible(caps.sys_cap_ntp != 0);
    }
    // The fields are filled under a LoadingScope because the manual time is watched for changes,
    // and this filling is not an edit by the user.
    Read(m_time).Read(m_ntp).Then([this]() {
        const LoadingScope filling(this);
        UpdateDevTime();
    });
}

void FormParamDate::UpdateDevTime()
{
    const auto& t = *m_time;
    // The record counts years from 1900, so 124 shows as 2024; the month is already counted from
    // 1.
    const QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year + 1900,
                                           t.month, t.day, t.hour, t.minute, int(t.second));
    const QDateTime time = ParseShown(text);
    // A record that is no real date, such as one with month 0, leaves both the device and the
    // manual field as they were.
    if (!time.isValid())
        return;
    m_deviceTime->setText(ShownText(time));
    ShowManualTime();
}

void FormParamDate::SaveTime(const QString& text, TipLabel* tip)
{
    // Ends with nothing sent when the camera check fails or the text is blank; text that is no
    // usable date gets the tip of the row it came from.
    if (!Writes().CheckedOrSay())
        return;
    if (text.trimmed().isEmpty())
        return;
    const QDateTime time = ParseShown(text);
    // The year is checked before it is narrowed: eight bits counted from 1900 reach only to 2155,
    // and a later year would wrap to a wrong one.
    if (!time.isValid() || !YearFits(time.date().year())) {
        tip->Show(tr("Wrong date format!"), false);
        return;
    }
    // Changes only the date and time fields of the record. The parsed time is captured by value,
    // so the function does not depend on this method's locals.
    Save(m_time, [time](auto& r) {
        r.year = uint8_t(time.date().year() - 1900);
        r.month = uint8_t(time.date().month());
        r.day = uint8_t(time.date().day());
        r.hour = uint8_t(time.time().hour());
        r.minute = uint8_t(time.time().minute());
        // Keeps the low six bits, which hold 0 to 63, so seconds from 0 to 59 pass unchanged.
        r.second = uint16_t(time.time().second()) & 0x3F;
    }, {}, tip).Done([this](Outcome outcome) {
        // Taken or refused by the camera, the page reads the camera's time
        // again; what the user typed and did not get written stays.
        if (outcome != Outcome::Refused)
            Writes().ReadAfterWrite();
    });
}

void FormParamDate::on_pushButton_pcTimeSave_clicked()
{
    // Sends the time as shown at the click, to the whole second.
    SaveTime(m_pcTime->text(), m_tipPc);
}

void FormParamDate::on_pushButton_manuallySave_clicked()
{
    // Takes the same path as the PC time, but here the text may be anything the user typed, so the
    // format check matters most.
    SaveTime(m_manually->text(), m_tipManually);
}

