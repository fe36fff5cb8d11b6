#include "formparamwifiap.h"

#include "formparamwifi.h"
#include "ipv4text.h"
#include "paramformhelpers.h"

#include "forms/camerapoller.h"
#include "ui/framelesswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

using R = FormParamWifiAp::R;
constexpr int kChannels = 13;

}  // namespace

FormParamWifiAp::FormParamWifiAp(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamWifiAp"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_enable = rows.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
    m_ssid = rows.Edit("label_ssid", tr("SSID:"), "lineEdit_ssid", 200);
    m_ssid->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[a-zA-Z0-9]+$")), m_ssid));
    m_password = rows.MakeEdit("lineEdit_password", 200);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("(unchanged)"));
    QPushButton* view = rows.MakeButton("pushButton_passwordView", tr("View"));
    rows.Row("label_password", tr("Password:"), {m_password, view});
    m_channel = rows.Combo("label_channel", tr("Channel:"), "comboBox_channel", 200);
    m_gateway = rows.Edit("label_gateway", tr("Gateway Address:"), "lineEdit_gateway", 200);
    m_connections = rows.MakeEdit("lineEdit_connectionCount", 200);
    m_connections->setReadOnly(true);
    QPushButton* details = rows.MakeButton("pushButton_search", tr("Details"));
    rows.Row("label_connectionCount", tr("Connection Count:"), {m_connections, details});
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    auto& b = Bind(m_ap);
    b.Check(m_enable, &R::on);
    b.Text(m_ssid, &R::ssid, tr("ssid error!"), tr("ssid error!"));
    b.Field(
        m_password, [this](const R&) { m_password->clear(); },
        [this](R& r) {
            if (IsChanged(m_password))
                fieldtext::Put(r.pwd, m_password->text());
        },
        [this]() {
            // The camera's access point is WPA-PSK: a typed password must be
            // one. An untouched field keeps each camera's own password as it
            // holds it, whatever it is.
            return IsChanged(m_password) ? FormParamWifi::PasswordProblem(2, m_password->text())
                                         : QString();
        })
        .Writes(&R::pwd);
    // Each checked camera keeps its own password unless one is typed.
    b.Secret(m_password, &R::pwd, [this]() { return IsChanged(m_password); });
    // "Auto" and 1 to 13; a channel the camera reports beyond them is shown
    // as it is and goes back unchanged.
    b.Field(
        m_channel,
        [this](const R& r) {
            QVector<Choice> channels{{tr("Auto"), 0}};
            for (int c = 1; c <= kChannels; ++c)
                channels.append({QString::number(c), c});
            if (r.channel > kChannels)
                channels.append({QString::number(r.channel), r.channel});
            FillChoices(m_channel, channels);
            m_channel->setCurrentIndex(0);
            SelectValue(m_channel, r.channel);
        },
        [this](R& r) {
            if (IsChanged(m_channel))
                r.channel = uint8_t(CurrentValue(m_channel));
        })
        .Writes(&R::channel);
    b.Field(
        m_gateway, [this](const R& r) { m_gateway->setText(ipv4text::Show(r.gateway)); },
        [this](R& r) { ipv4text::Parse(m_gateway->text(), &r.gateway); },
        [this]() {
            return ipv4text::Parse(m_gateway->text()) ? QString() : tr("Invalid default gateway!");
        })
        .Writes(&R::gateway);
    b.Field(m_connections,
            [this](const R& r) { m_connections->setText(QString::number(r.connectnum)); }, {});

    m_count = new CameraPoller(this);
    connect(this, &ParamForm::StopPoller, m_count, &CameraPoller::Stop);
    QMetaObject::connectSlotsByName(this);
}

FormParamWifiAp::~FormParamWifiAp()
{
    // The list's window is a child of this form: it goes with it, without
    // resuming the poller of a form being destroyed.
    if (m_clients)
        disconnect(m_clients, nullptr, this, nullptr);
    delete m_clientsHost;
}

void FormParamWifiAp::Load()
{
    Read(m_ap).Then([this]() { StartPolling(); });
}

void FormParamWifiAp::StartPolling()
{
    // The answer is applied only while the poller, a child of this form,
    // lives and runs.
    // A refused read leaves the count 0. The record's copy (the password
    // too) is wiped.
    m_count->Poll<ZVK_CFG_WIFI_AP>(kPollMs, [this](bool, const R& record) {
        m_connections->setText(QString::number(int(record.connectnum)));
        return true;
    }, kPollMs);
}

void FormParamWifiAp::on_pushButton_save_clicked()
{
    Save(m_ap, SaveTo::At({}).Tip(m_tip));
}

void FormParamWifiAp::on_pushButton_search_clicked()
{
    if (!Writes().CheckedOrSay() || m_clients)
        return;
    m_count->Stop();
    m_clients = new FormParamWifiApConnect(nullptr, &App());
    connect(m_clients, &QObject::destroyed, this, [this]() {
        if (m_ap.IsRead() && m_ap.Tag().mac == Mac())
            StartPolling();
    });
    m_clientsHost = m_clients->ShowHosted(this, tr("WIFI Connections"));
    m_clients->UpdateInfo(Mac());
}

void FormParamWifiAp::on_pushButton_passwordView_pressed()
{
    m_password->setEchoMode(QLineEdit::Normal);
}

void FormParamWifiAp::on_pushButton_passwordView_released()
{
    m_password->setEchoMode(QLineEdit::Password);
}
