#include "formparamnetwork.h"

#include "paramformhelpers.h"

#include "core_base/chstring.h"
#include "core_base/iphelper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_ETH>;

bool NoAnswer(ZVK_RESULT result)
{
    return result == ZVK_ERR_TRANSPORT || result == ZVK_ERR_TRANSPORT_TIMEOUT ||
           result == ZVK_ERR_NO_CONNECTION;
}

QString Dotted(quint32 value)
{
    return QString::fromStdString(TARVIK::CHString::IP2String(value));
}

QString MacText(const uint8_t* mac)
{
    return QString::fromStdString(TARVIK::CHString::MacToString(mac));
}

// Largest delay of the fixed-address mode, in hours.
constexpr int kMaxFixHours = 48;

}  // namespace

FormParamNetwork::FormParamNetwork(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamNetwork"));
    BuildUi();
    BindFields();
    QMetaObject::connectSlotsByName(this);
}

void FormParamNetwork::BuildUi()
{
    FormRows rows = FormRows::Scrolling(this, 180);

    FormRows v4 = rows.GroupBox("groupBox_ipv4", tr("IPv4 Address"));
    v4.Radios("label_mode", QString(),
              {{&m_dhcp, "radioButton_dhcp", tr("DHCP(Obtain IP Address Automatically)"), 1},
               {&m_staticIp, "radioButton_staticIp",
                tr("Static IP(Configure the IP address manually)"), 0}});
    m_ipv4 = v4.Edit("label_ipv4", tr("IPv4 Address:"), "lineEdit_ipv4", 200);
    m_ipv4Mask = v4.Edit("label_ipv4Mask", tr("IPv4 Subnet Mask:"), "lineEdit_ipv4Mask", 200);
    m_ipv4Gateway =
        v4.Edit("label_ipv4Gateway", tr("IPv4 Gateway:"), "lineEdit_ipv4Gateway", 200);
    FormRows v6 = v4.Group("widget_ipv6", &m_ipv6Block);
    m_ipv6 = v6.Edit("label_ipv6", tr("IPv6 Address:"), "lineEdit_ipv6", 200);
    m_ipv6Mask = v6.MakeEdit("lineEdit_ipv6Mask", 200);
    v6.Row("label_ipv6Mask", tr("IPv6 Subnet Mask:"),
           {m_ipv6Mask, v6.MakeLabel("label_ipv6MaskTip", QStringLiteral("(0-128)"))});
    m_ipv6Gateway =
        v6.Edit("label_ipv6Gateway", tr("IPv6 Gateway:"), "lineEdit_ipv6Gateway", 200);
    FormRows fix = v4.Group("widget_dhcpFixTime", &m_fixTimeBlock);
    m_fixDhcp = new QCheckBox(
        tr("Enable Delay Fix IP Mode (To keep your system more stable!)"), fix.parent());
    m_fixDhcp->setObjectName(QStringLiteral("checkBox_fixDHCP"));
    fix.Row("label_fixDHCP", QString(), {m_fixDhcp});
    m_fixTime = fix.MakeEdit("lineEdit_dhcpFixTime", 200);
    fix.Row("label_dhcpFixTime", tr("DHCP IP Fix Time:"),
            {m_fixTime, fix.MakeLabel("label_dhcpFixTimeTip", tr("(0-48)h"))});
    m_hostname = v4.Edit("label_hostname", tr("Hostname:"), "lineEdit_hostname", 200);
    m_macAddr = v4.Edit("label_macAddr", tr("MAC Address:"), "lineEdit_macAddr", 200);

    FormRows dns = rows.GroupBox("groupBox_dns", tr("DNS"));
    dns.Radios("label_dnsMode", QString(),
               {{&m_autoDns, "radioButton_autoDns", tr("Automatically obtain DNS Server"), 1},
                {&m_staticDns, "radioButton_staticDns", tr("Static DNS Server"), 0}});
    FormRows autoRows = dns.Group("widget_autoDNS", &m_autoDnsBlock);
    m_autoDnsShown =
        autoRows.Edit("label_autoDNS", tr("DHCP DNS Server:"), "lineEdit_autoDNS", 200);
    m_autoDnsShown->setReadOnly(true);
    FormRows staticRows = dns.Group("widget_staticDNS", &m_staticDnsBlock);
    m_dnsFirst =
        staticRows.Edit("label_dnsFirst", tr("Preferred DNS Server:"), "lineEdit_dnsFirst", 200);
    m_dnsSecond = staticRows.Edit("label_dnsSecond", tr("Alternative DNS Server:"),
                                  "lineEdit_dnsSecond", 200);

    const SaveRow saveRow = AddSaveRow(rows);
    m_save = saveRow.save;
    m_refresh = saveRow.refresh;
    m_tip = saveRow.tip;
    rows.Stretch();

    m_ipv6Mask->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    m_ipv6Mask->setMaxLength(3);
    m_fixTime->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    m_fixTime->setMaxLength(2);
    m_macAddr->setReadOnly(true);
    m_fixTime->setReadOnly(true);
}

void FormParamNetwork::BindFields()
{
    auto& b = Bind(m_eth);
    b.Field(
        m_dhcp,
        [this](const R& r) {
            m_filledStatic = r.ondhcp != 1;
            OnClickRadio(r.ondhcp == 1 ? 1 : 0);
        },
        [this](R& r) {
            // A mode the radios cannot show (2) goes back as read until the
            // user picks one.
            if (IsChanged(m_dhcp) || IsChanged(m_staticIp))
                r.ondhcp = m_dhcp->isChecked() && !m_staticIp->isChecked() ? 1 : 0;
        })
        // The address mode sets the DNS mode with it: a fixed address has
        // fixed DNS servers (DECISIONS 18).
        .Writes(&R::ondhcp, &R::dns_ondhcp);
    Watch().WatchChanges({m_staticIp, m_autoDns, m_staticDns});
    // Addresses: dotted decimal; the checks of VerifyData come first.
    const std::pair<QLineEdit*, uint32_t R::*> addresses[] = {
        {m_ipv4, &R::ip}, {m_ipv4Mask, &R::submask}, {m_ipv4Gateway, &R::gateway},
        {m_dnsSecond, &R::dns2}};
    for (const auto& a : addresses) {
        QLineEdit* edit = a.first;
        uint32_t R::*field = a.second;
        b.Field(
            edit, [edit, field](const R& r) { edit->setText(Dotted(r.*field)); },
            [edit, field](R& r) {
                quint32 v = 0;
                if (ParseIPv4(edit->text(), &v))
                    r.*field = v;
            })
            .Writes(field);
    }
    b.Text(m_ipv6, &R::ip6, tr("IPv6 address error!"));
    b.Text(m_ipv6Mask, &R::submask6, tr("IPv6 subnet mask is empty!"));
    b.Text(m_ipv6Gateway, &R::gateway6, tr("IPv6 Gateway error!"));
    b.Check(m_fixDhcp, &R::dhcp_mode);
    // Shown in whole hours; the minutes as read go back unless the hours
    // were edited (90 minutes show as 1 hour and stay 90).
    b.Field(
        m_fixTime,
        [this](const R& r) {
            m_fixTime->setText(QString::number(r.dhcp_fixed_time / 60));
            m_fixTime->setReadOnly(r.dhcp_mode != 1);
        },
        [this](R& r) {
            if (IsChanged(m_fixTime))
                r.dhcp_fixed_time = uint16_t(m_fixTime->text().toInt() * 60);
        })
        .Writes(&R::dhcp_fixed_time);
    b.Text(m_hostname, &R::hostname, tr("Hostname is too long!"));
    // DNS: from DHCP or static; a fixed address always has static DNS.
    b.Field(
        m_autoDns,
        [this](const R& r) {
            m_filledAutoDns = r.dns_ondhcp == 1;
            ShowDns(r.dns_ondhcp == 1);
            if (r.dns_ondhcp == 1)
                m_autoDnsShown->setText(Dotted(r.dns1));
        },
        [this](R& r) {
            const bool fixed = !(m_dhcp->isChecked() && !m_staticIp->isChecked());
            if (IsChanged(m_dhcp) || IsChanged(m_staticIp) || IsChanged(m_autoDns)
                || IsChanged(m_staticDns))
                r.dns_ondhcp =
                    !fixed && m_autoDns->isChecked() && !m_staticDns->isChecked() ? 1 : 0;
        })
        .Writes(&R::dns_ondhcp);
    // The preferred server: a control of its own, so that an edit of it is
    // the user's like any other (kept across the read after a save).
    b.Field(
        m_dnsFirst, [this](const R& r) { m_dnsFirst->setText(Dotted(r.dns1)); },
        [this](R& r) {
            quint32 v = 0;
            if (IsChanged(m_dnsFirst) && ParseIPv4(m_dnsFirst->text(), &v))
                r.dns1 = v;
        })
        .Writes(&R::dns1);
}

void FormParamNetwork::UpdateMac(const QString& mac)
{
    // A save of the camera before, or its move, goes on without the page.
    if (mac != Mac())
        LetGo();
    ParamForm::UpdateMac(mac);
}

void FormParamNetwork::Leave()
{
    ParamForm::Leave();
    LetGo();
}

void FormParamNetwork::LetGo()
{
    if (m_watch)
        m_watch->disconnect(this);
    m_watch.clear();
    SetButtons(true);
}

void FormParamNetwork::Load()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    m_oemSupported = false;
    if (camera) {
        // The IPv6 rows: not on hardware platform 29, unless the camera's
        // capabilities (when it reported them) say otherwise.
        bool v6 = camera->GetSysInfo().hwplatform != 29;
        const _ZVK_CAPABILITY_SYS_MODULE_S cap = camera->GetSysCapabilityInfo();
        if (cap.valid)
            v6 = cap.sys_cap_ipv6 != 0;
        m_ipv6Block->setVisible(v6);
        m_oemSupported = camera->IsSupportOemMac();
    }
    FormJob job = Read(m_eth).Read(m_device);
    if (m_oemSupported)
        job.Read(m_oem);
    const bool oem = m_oemSupported;
    job.Then([this, oem]() {
        m_macAddr->setReadOnly(!oem);
        const bool own = oem && std::any_of(std::begin(m_oem->mac), std::end(m_oem->mac),
                                            [](uint8_t b) { return b != 0; });
        LoadingScope loading(this);
        m_macAddr->setText(MacText(own ? m_oem->mac : m_device->mac_addr));
    });
}

void FormParamNetwork::OnClickRadio(int dhcp)
{
    const bool on = dhcp == 1;
    m_dhcp->setChecked(on);
    m_staticIp->setChecked(!on);
    for (QLineEdit* e : {m_ipv4, m_ipv4Mask, m_ipv4Gateway, m_ipv6, m_ipv6Mask, m_ipv6Gateway})
        e->setReadOnly(on);
    m_autoDns->setVisible(on);
    m_fixTimeBlock->setVisible(on);
}

void FormParamNetwork::ShowDns(bool automatic)
{
    m_autoDns->setChecked(automatic);
    m_staticDns->setChecked(!automatic);
    m_autoDnsBlock->setVisible(automatic);
    m_staticDnsBlock->setVisible(!automatic);
}

void FormParamNetwork::on_radioButton_dhcp_clicked()
{
    // The camera's own DHCP picked again shows its DNS mode as read.
    const bool automatic = m_filledStatic ? m_autoDns->isChecked() : m_filledAutoDns;
    OnClickRadio(1);
    ShowDns(automatic);
}

void FormParamNetwork::on_radioButton_staticIp_clicked()
{
    // A fixed address has fixed DNS servers; the camera's own fixed address
    // picked again shows its DNS mode as read (put back, nothing changed).
    OnClickRadio(0);
    ShowDns(m_filledStatic && m_filledAutoDns);
}

void FormParamNetwork::on_radioButton_autoDns_clicked()
{
    ShowDns(true);
}

void FormParamNetwork::on_radioButton_staticDns_clicked()
{
    ShowDns(false);
}

void FormParamNetwork::on_checkBox_fixDHCP_clicked(bool checked)
{
    m_fixTime->setReadOnly(!checked);
}

bool FormParamNetwork::ParseIPv4(const QString& text, quint32* value)
{
    std::vector<std::string> parts;
    if (!IPHelper::CheckIPFormat(text.toLatin1().constData(), parts) || parts.size() != 4 ||
        text.size() > 15)
        return false;
    quint32 v = 0;
    for (const std::string& p : parts)
        v = (v << 8) | quint32(std::stoul(p, nullptr, 10));
    if (value)
        *value = v;
    return true;
}

bool FormParamNetwork::IsIPv6(const QString& text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return false;
    const int percent = address.indexOf(QLatin1Char('%'));
    if (percent >= 0) {
        if (percent == address.size() - 1)
            return false;   // a zone of at least one character
        address.truncate(percent);
    }
    static const QRegularExpression chars(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (!chars.match(address).hasMatch())
        return false;
    QHostAddress parsed;
    return parsed.setAddress(address) && parsed.protocol() == QAbstractSocket::IPv6Protocol;
}

bool FormParamNetwork::ParseMac(const QString& text, uint8_t mac[6])
{
    static const QRegularExpression colons(
        QStringLiteral("^([0-9A-Fa-f]{2}:){5}([0-9A-Fa-f]{2})$"));
    static const QRegularExpression dashes(
        QStringLiteral("^([0-9A-Fa-f]{2}-){5}([0-9A-Fa-f]{2})$"));
    const QByteArray bytes = text.toLatin1();
    if (colons.match(text).hasMatch())
        TARVIK::CHString::StringToMac(bytes.constData(), mac);
    else if (dashes.match(text).hasMatch())
        TARVIK::CHString::StringToMacEx(bytes.constData(), mac);
    else
        return false;
    return true;
}

bool FormParamNetwork::CheckStatic(quint32 ip, quint32 mask, quint32 gateway)
{
    if (!IPHelper::IsValidNetIP(ip) || !IPHelper::IsValidNetMask(mask) ||
        !IPHelper::IsValidNetIP(gateway))
        return false;
    const quint32 host = ip & ~mask;
    return host != 0 && host != (~mask);
}

bool FormParamNetwork::VerifyData()
{
    auto fail = [this](const QString& why) {
        m_tip->Show(why, false);
        return false;
    };
    // A value the user typed above its range is corrected; the camera's own
    // goes back as read.
    if (IsChanged(m_fixTime) && m_fixTime->text().toInt() > kMaxFixHours)
        m_fixTime->setText(QString::number(kMaxFixHours));
    // IPv6 texts are stored without surrounding blanks.
    for (QLineEdit* e : {m_ipv6, m_ipv6Gateway}) {
        if (e->text() != e->text().trimmed())
            e->setText(e->text().trimmed());
    }
    if (!m_ipv6->text().isEmpty() || !m_ipv6Gateway->text().isEmpty() ||
        !m_ipv6Mask->text().isEmpty()) {
        if (IsChanged(m_ipv6Mask) && m_ipv6Mask->text().toInt() > 128)
            m_ipv6Mask->setText(QStringLiteral("128"));
        if (!IsIPv6(m_ipv6->text()))
            return fail(tr("IPv6 address error!"));
        if (!IsIPv6(m_ipv6Gateway->text()))
            return fail(tr("IPv6 Gateway error!"));
        if (m_ipv6Mask->text().isEmpty())
            return fail(tr("IPv6 subnet mask is empty!"));
    }
    const std::pair<QLineEdit*, QString> v4[] = {
        {m_ipv4, tr("IPv4 address error!")},
        {m_ipv4Mask, tr("IPv4 subnet mask error!")},
        {m_ipv4Gateway, tr("IPv4 gatway error!")},
        {m_dnsFirst, tr("DNS1 error!")},
        {m_dnsSecond, tr("DNS2 error!")},
    };
    for (const auto& f : v4) {
        if (!ParseIPv4(f.first->text(), nullptr))
            return fail(f.second);
    }
    const bool fixed = !(m_dhcp->isChecked() && !m_staticIp->isChecked());
    if (fixed) {
        quint32 ip = 0, mask = 0, gateway = 0;
        ParseIPv4(m_ipv4->text(), &ip);
        ParseIPv4(m_ipv4Mask->text(), &mask);
        ParseIPv4(m_ipv4Gateway->text(), &gateway);
        if (!CheckStatic(ip, mask, gateway))
            return fail(tr("Presence of illegal parameters!"));
    }
    return true;
}

void FormParamNetwork::on_pushButton_save_clicked()
{
    if (IsWaitingForCamera() || Writes().QueuedBehindWrite())
        return;
    if (!m_eth.IsRead()) {
        m_tip->Failure();
        return;
    }
    if (!VerifyData())
        return;
    if (!Camera())
        return;
    if (!m_oemSupported) {
        SaveEth(false);
        return;
    }
    uint8_t mac[6] = {};
    if (!ParseMac(m_macAddr->text(), mac)) {
        m_tip->Show(tr("Mac addr error!"), false);
        return;
    }
    // The network record's own refusals come before anything is written:
    // the hardware address goes out only with a network record that can.
    if (!Writes().FieldsOrSay(m_eth, m_tip))
        return;
    // The hardware address first; the network record only when it was
    // taken.
    Save(m_oem, [mac](zvk::ConfigRecordT<ZVK_CFG_OEM_ETH>& r) { std::memcpy(r.mac, mac, 6); },
         SaveTo::At({}).Focus())
        .Done([this](Outcome outcome) {
            if (outcome == Outcome::Written) {
                SaveEth(true);
            } else if (outcome == Outcome::Failed) {
                // Read again, the user's edits kept for the next save.
                m_tip->Failure();
                Writes().ReadAfterWrite();
            }
        });
}

void FormParamNetwork::SaveEth(bool)
{
    const bool fixed = !(m_dhcp->isChecked() && !m_staticIp->isChecked());
    const QString oldIp = Dotted(m_eth.AsRead().ip);
    const QString newIp = fixed && m_ipv4->text() != oldIp ? m_ipv4->text() : QString();
    auto result = std::make_shared<ZVK_RESULT>(ZVK_ERR_GENERAL);
    SaveTo to = SaveTo::At({}).Focus().Result(result);
    if (newIp.isEmpty())
        to.Tip(m_tip);
    // The camera's answer moves its object whatever became of the page
    // meanwhile (the user may have left it, chosen another camera or closed
    // the tab): the follow-up holds no page.
    auto watch = std::make_shared<QPointer<cameramove::MoveWatch>>();
    if (!newIp.isEmpty()) {
        FennickApp* app = &App();
        const QString mac = Mac();
        const QString oldIp = cameramove::Current(App(), Mac()).ip;
        const int timeoutMs = m_moveTimeoutMs;
        to.After([app, mac, oldIp, newIp, timeoutMs, watch](ZVK_RESULT r) {
            // A refusal moves nothing. The camera answers at its new address
            // from now on: its object is made again there; one that never
            // answered the write most likely kept its address, and is looked
            // for there again when it does not log in at the new one.
            if (r != ZVK_OK && !NoAnswer(r))
                return;
            *watch = cameramove::Follow(*app, mac, {newIp, 0}, r == ZVK_OK, {oldIp, 0},
                                        timeoutMs);
        });
    }
    FormJob job = Save(m_eth, to);
    if (job.IsEnded())
        return;
    job.Done([this, result, newIp, watch](Outcome outcome) {
        if (outcome == Outcome::Refused)
            return;
        Saved(*result, newIp, *watch);
    });
}

void FormParamNetwork::Saved(ZVK_RESULT result, const QString& newIp,
                             cameramove::MoveWatch* watch)
{
    const bool refused = result != ZVK_OK && !NoAnswer(result);
    if (!newIp.isEmpty()) {
        if (refused || !watch) {
            m_tip->Failure();
            Writes().ReadAfterWrite();
            return;
        }
        // The camera's object is made again at its new address (the save's
        // follow-up); the page reads again once it has logged in there.
        m_watch = watch;
        connect(watch, &cameramove::MoveWatch::Back, this, [this]() {
            m_watch.clear();
            SetButtons(true);
            m_tip->Success();
            ScheduleRead();
        });
        connect(watch, &cameramove::MoveWatch::Lost, this, [this]() {
            m_watch.clear();
            SetButtons(true);
            m_tip->Show(tr("The camera did not come back at its new address!"), false);
        });
        m_tip->Show(tr("The address changes: waiting for the camera..."), true);
        SetButtons(false);
        return;
    }
    // Read again; what the camera did not take (or did not answer) stays
    // the user's edit.
    if (result != ZVK_OK)
        Writes().ReadAfterWrite();
    else
        ScheduleRead();
}

void FormParamNetwork::SetButtons(bool on)
{
    m_save->setEnabled(on);
    m_refresh->setEnabled(on);
}
