// The lower group of the date form, "NTP": time zone, daylight saving and the
// NTP client of configuration type 28.
#include "formparamdate.h"

#include "ntpsettings.h"
#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

QVector<Choice> Months()
{
    return {{FormParamDate::tr("January"), 1}, {FormParamDate::tr("February"), 2},
            {FormParamDate::tr("March"), 3},   {FormParamDate::tr("April"), 4},
            {FormParamDate::tr("May"), 5},     {FormParamDate::tr("June"), 6},
            {FormParamDate::tr("July"), 7},    {FormParamDate::tr("August"), 8},
            {FormParamDate::tr("September"), 9}, {FormParamDate::tr("October"), 10},
            {FormParamDate::tr("November"), 11}, {FormParamDate::tr("December"), 12}};
}

QVector<Choice> WeekIndexes()
{
    return {{FormParamDate::tr("First"), 1},
            {FormParamDate::tr("Second"), 2},
            {FormParamDate::tr("Third"), 3},
            {FormParamDate::tr("Fourth"), 4},
            {FormParamDate::tr("Fifth"), 5}};
}

QVector<Choice> Weekdays()
{
    return {{FormParamDate::tr("Sunday"), 7},   {FormParamDate::tr("Monday"), 1},
            {FormParamDate::tr("Tuesday"), 2},  {FormParamDate::tr("Wednesday"), 3},
            {FormParamDate::tr("Thursday"), 4}, {FormParamDate::tr("Friday"), 5},
            {FormParamDate::tr("Saturday"), 6}};
}

bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return text.contains(cjk);
}

}  // namespace

void FormParamDate::BuildNtpUi(QWidget* content)
{
    using namespace formlayout;
    m_ntpGroup = new QGroupBox(tr("NTP"), content);
    m_ntpGroup->setObjectName(QStringLiteral("groupBox_ntp"));
    QWidget* g = m_ntpGroup;
    auto* rows = new QVBoxLayout(g);
    auto combo = [](QWidget* parent, const QString& name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        return c;
    };

    m_timezone = combo(g, QStringLiteral("comboBox_timezone"));
    m_timezone->setFixedWidth(200);
    AddRow(rows, {RowLabel(g, QStringLiteral("label_timezone"), tr("Timezone:")), m_timezone});

    m_enableDst = new QCheckBox(tr("Use DST"), g);
    m_enableDst->setObjectName(QStringLiteral("checkBox_enableDst"));
    AddRow(rows, {RowLabel(g, QStringLiteral("label")), m_enableDst});

    QVBoxLayout* dstRows = nullptr;
    m_dst = Group(g, QStringLiteral("widget_dst"), &dstRows);
    const char* parts[4] = {"m", "i", "w", "t"};
    for (int i = 0; i < 4; ++i) {
        m_begin[i] = combo(m_dst, QStringLiteral("comboBox_b%1").arg(QLatin1String(parts[i])));
        m_end[i] = combo(m_dst, QStringLiteral("comboBox_e%1").arg(QLatin1String(parts[i])));
    }
    m_begin[3]->setEditable(false);
    m_begin[3]->setMaxVisibleItems(10);
    AddRow(dstRows, {RowLabel(m_dst, QStringLiteral("label_beginTime"), tr("Begin:")), m_begin[0],
                     m_begin[1], m_begin[2], m_begin[3]});
    AddRow(dstRows, {RowLabel(m_dst, QStringLiteral("label_endTime"), tr("End:")), m_end[0],
                     m_end[1], m_end[2], m_end[3]});
    m_dstOffset = combo(m_dst, QStringLiteral("comboBox_dstOffset"));
    m_dstOffset->setMinimumWidth(200);
    auto* minutes = new QLabel(tr("(min)"), m_dst);
    minutes->setObjectName(QStringLiteral("label_dstOffsetEx"));
    AddRow(dstRows, {RowLabel(m_dst, QStringLiteral("label_dstOffset"), tr("DST Offset:")),
                     m_dstOffset, minutes});
    rows->addWidget(m_dst);

    m_enableNtp = new QCheckBox(tr("Use NTP"), g);
    m_enableNtp->setObjectName(QStringLiteral("checkBox_enableNtp"));
    AddRow(rows, {RowLabel(g, QStringLiteral("label_2")), m_enableNtp});

    QVBoxLayout* ntpRows = nullptr;
    m_ntpWidget = Group(g, QStringLiteral("widget_ntp"), &ntpRows);
    m_ntpServer = new QLineEdit(m_ntpWidget);
    m_ntpServer->setObjectName(QStringLiteral("lineEdit_ntpIp"));
    m_ntpServer->setMinimumWidth(200);
    AddRow(ntpRows, {RowLabel(m_ntpWidget, QStringLiteral("label_ntpIp"), tr("NTP URL:")),
                     m_ntpServer});
    m_refreshCycle = combo(m_ntpWidget, QStringLiteral("comboBox_refreshCycle"));
    m_refreshCycle->setMinimumWidth(200);
    auto* refreshMinutes = new QLabel(tr("(min)"), m_ntpWidget);
    refreshMinutes->setObjectName(QStringLiteral("label_refreshCycleEx"));
    AddRow(ntpRows, {RowLabel(m_ntpWidget, QStringLiteral("label_refreshCycle"),
                              tr("Refresh Timer:")),
                     m_refreshCycle, refreshMinutes});
    m_port = new QLineEdit(m_ntpWidget);
    m_port->setObjectName(QStringLiteral("lineEdit_port"));
    m_port->setMinimumWidth(200);
    m_port->setMaxLength(5);
    auto* portTip = new QLabel(QStringLiteral("(1-65535)"), m_ntpWidget);
    portTip->setObjectName(QStringLiteral("label_portTip"));
    AddRow(ntpRows, {RowLabel(m_ntpWidget, QStringLiteral("label_port"), tr("Port:")), m_port,
                     portTip});
    rows->addWidget(m_ntpWidget);

    auto* save = new QPushButton(tr("Save"), g);
    save->setObjectName(QStringLiteral("pushButton_save"));
    auto* refresh = new QPushButton(tr("Refrsh"), g);
    refresh->setObjectName(QStringLiteral("pushButton_refresh"));
    auto* tipLabel = new QLabel(g);
    tipLabel->setObjectName(QStringLiteral("label_tipMessage"));
    tipLabel->setMinimumWidth(200);
    tipLabel->setWordWrap(false);
    AddRow(rows, {RowLabel(g, QStringLiteral("label_3")), save, refresh, tipLabel});
    m_tip = new TipLabel(tipLabel, this);
}

void FormParamDate::InitInputRange()
{
    m_port->setValidator(
        new QRegExpValidator(QRegExp(QString::fromLatin1(ntpsettings::kPortPattern)), this));
}

void FormParamDate::InitNtpCtrl()
{
    m_timezone->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    m_timezone->setMaxVisibleItems(12);
    m_timezone->clear();
    const QVector<ntpsettings::Zone>& zones = ntpsettings::Zones();
    for (int i = 0; i < zones.size(); ++i) {
        // The shortest decimal text of the hours (13, 9.5, 5.75, -3.5), as
        // the item's value from its insertion on (FillChoices).
        m_timezone->insertItem(i, QIcon(),
                               QStringLiteral("%1").arg(QLatin1String(zones[i].text)),
                               QString::number(zones[i].hours));
    }
    const QVector<Choice> times = ntpsettings::TimesOfDay();
    for (QComboBox** ends : {m_begin, m_end}) {
        FillChoices(ends[0], Months());
        FillChoices(ends[1], WeekIndexes());
        FillChoices(ends[2], Weekdays());
        FillChoices(ends[3], times);
    }
    FillChoices(m_dstOffset, ntpsettings::DstOffsets());
    FillChoices(m_refreshCycle, ntpsettings::RefreshPeriods());
}

void FormParamDate::BindNtp()
{
    using R = zvk::ConfigRecordT<ZVK_CFG_NTP>;
    auto& b = Bind(m_ntp);
    // The zone list carries each zone's hours as text ("-3.5"); the record
    // keeps them as a number.
    b.Field(
        m_timezone,
        [this](const R& n) {
            // A zone the list lacks shows the nearest one (the first of two
            // as near; the first for a value that is no number), never
            // what the list showed for another camera.
            int nearest = m_timezone->count() > 0 ? 0 : -1;
            double best = -1;
            for (int i = 0; i < m_timezone->count(); ++i) {
                const double d = std::fabs(
                    m_timezone->itemData(i, Qt::UserRole).toString().toDouble() - double(n.timezone));
                if (d == d && (best < 0 || d < best)) {
                    best = d;
                    nearest = i;
                }
            }
            m_timezone->setCurrentIndex(nearest);
        },
        [this](R& r) {
            // A zone the list lacks goes back as read until one is picked.
            if (IsChanged(m_timezone))
                r.timezone = m_timezone->currentData(Qt::UserRole).toString().toFloat();
        })
        .Writes(&R::timezone);
    b.Check(m_enableDst, &R::summer_on).ShowWhen(m_dst, m_enableDst);
    // Each daylight-saving rule: month, week of the month, weekday and time
    // of day; "23:59" (1440) goes out as hour 24, minute 0.
    for (int k = 0; k < 2; ++k) {
        QComboBox** controls = k == 0 ? m_begin : m_end;
        auto rule = [k](R& r) -> _ZVK_SUMMER_TIME_S& { return k == 0 ? r.begin : r.end; };
        b.Choice(controls[0], [rule](R& r) -> auto& { return rule(r).month; });
        b.Choice(controls[1], [rule](R& r) -> auto& { return rule(r).week_index; });
        b.Choice(controls[2], [rule](R& r) -> auto& { return rule(r).week; });
        QComboBox* time = controls[3];
        b.Field(
            time, [time, rule](const R& n) { SelectValue(time, ntpsettings::MinutesOf(rule(const_cast<R&>(n)))); },
            [this, time, rule](R& r) {
                if (IsChanged(time))
                    ntpsettings::SetMinutes(rule(r), CurrentValue(time));
            })
            .Writes(rule);
    }
    b.Choice(m_dstOffset, &R::advancetime);
    b.Check(m_enableNtp, &R::on).ShowWhen(m_ntpWidget, m_enableNtp);
    b.Text(m_ntpServer, &R::server, tr("NTP URL is too long!"))
        .RefuseWhen([this]() { return HasCjk(m_ntpServer->text()); },
                    tr("NTP IP special characters exist!"));
    b.Choice(m_refreshCycle, &R::reftime);
    b.Port(m_port, &R::ntpport, tr("Port is in error!"), 0);
}

void FormParamDate::on_pushButton_save_clicked()
{
    // A click while a save runs waits for it here, where the click is
    // known: the save itself starts only after the port check.
    if (Writes().QueuedBehindWrite() || !Writes().FieldsOrSay(m_ntp, m_tip))
        return;
    // The port check reads the camera's ports on its lane, then the save
    // goes out (or the tip says why not).
    // The record is built from the screen at the click; it goes out once
    // the port check passed.
    const auto save = Writes().Prepare(m_ntp, SaveTo::At({}).Tip(m_tip));
    if (!save)
        return;
    m_portCheck
        .AddTo(Job(), !Camera().isNull(), m_port, m_tip)
        .Then([this, save]() { SendNtp(save); });
}

void FormParamDate::SendNtp(const CameraFormWrite::PreparedSave& save)
{
    save.Send().Done([this](Outcome outcome) {
        // Taken or refused by the camera, the page reads again; the edits
        // that did not get written stay.
        if (outcome != Outcome::Refused)
            Writes().ReadAfterWrite();
    });
}

