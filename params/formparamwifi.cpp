#include "formparamwifi.h"

#include "formparamwifiscan.h"
#include "ipv4text.h"
#include "paramformhelpers.h"

#include "forms/camerapoller.h"
#include "ui/framelesswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using R = FormParamWifi::R;

enum Auth
{
    kOpen = 0,
    kShared = 1,
    kWpa = 2
};

bool Printable(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

bool Hex(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    return true;
}

}  // namespace

QString FormParamWifi::PasswordProblem(int auth, const QString& password)
{
    const int n = password.size();
    switch (auth) {
    case kWpa:
        // A WPA passphrase: 8 to 63 printable ASCII characters.
        if (n >= 8 && n <= 63 && Printable(password))
            return QString();
        return tr("The WPA password must be 8 to 63 characters long!");
    case kShared:
        // A WEP key: 5 or 13 characters, or 10 or 26 hexadecimal digits.
        if (((n == 5 || n == 13) && Printable(password)) || ((n == 10 || n == 26) && Hex(password)))
            return QString();
        return tr("The WEP key must be 5 or 13 characters, or 10 or 26 hexadecimal digits!");
    default:
        return QString();
    }
}

FormParamWifi::FormParamWifi(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamWifi"));
    FormRows rows = FormRows::Scrolling(this, 180);

    BuildStationBox(rows);
    QButtonGroup* addressMode = BuildAddressBox(rows);
    QButtonGroup* dnsMode = BuildDnsBox(rows);

    m_status = rows.MakeLabel("label_status");
    rows.Line({m_status});
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    ConnectChoices(addressMode, dnsMode);

    // Bound in the order of the checks: the first that fails shows its text.
    auto& b = Bind(m_sta);
    BindAccessPoint(b);
    BindAddresses(b);

    m_online = new CameraPoller(this);
    connect(this, &ParamForm::StopPoller, m_online, &CameraPoller::Stop);
    QMetaObject::connectSlotsByName(this);
}

// "WIFI": the switch, "Watch AP", the access point (SSID and "Scan") and,
// for an authentication with a key, the password and the cipher.
void FormParamWifi::BuildStationBox(FormRows& rows)
{
    FormRows wifi = rows.GroupBox("groupBox_wifi", tr("WIFI"));
    m_enable = wifi.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
    m_watchAp = wifi.Check("label_watchAp", QString(), "checkBox_watchAp", tr("Watch AP"));
    m_auth = wifi.Combo("label_authType", tr("Authentication Type:"), "comboBox_authType", 200);
    m_ssid = wifi.MakeEdit("lineEdit_ssid", 200);
    QPushButton* scan = wifi.MakeButton("pushButton_search", tr("Scan"));
    wifi.Row("label_ssid", tr("SSID:"), {m_ssid, scan});
    FormRows encrypt = wifi.Group("widget_encrypt", &m_encrypt);
    m_password = encrypt.MakeEdit("lineEdit_password", 200);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("(unchanged)"));
    QPushButton* view = encrypt.MakeButton("pushButton_passwordView", tr("view"));
    encrypt.Row("label_password", tr("Password:"), {m_password, view});
    m_cipher = encrypt.Combo("label_encryptMethod", tr("Encryption Method:"), "comboBox_encryptMethod", 200);
}

// "IPv4 Address": from DHCP or static; returns the mode's radio group.
QButtonGroup* FormParamWifi::BuildAddressBox(FormRows& rows)
{
    FormRows ipv4 = rows.GroupBox("groupBox_ipv4", tr("IPv4 Address"));
    // Each pair of radio buttons is one choice (1: from DHCP).
    QButtonGroup* addressMode = ipv4.Radios("label_addressMode", QString(),
                {{&m_dhcp, "radioButton_dhcp", tr("DHCP(Obtain IP Address Automatically)"), 1},
                 {&m_staticIp, "radioButton_staticIp",
                  tr("Static IP(Confiture the IP address manually)"), 0}});
    m_ip = ipv4.Edit("label_ipv4Address", tr("IPv4 Address:"), "lineEdit_ipv4Adderss", 200);
    m_mask = ipv4.Edit("label_ipv4Mask", tr("Subnet Mask:"), "lineEdit_ipv4Mask", 200);
    m_gateway = ipv4.Edit("label_ipv4Gateway", tr("IPv4 Default Gateway:"), "lineEdit_ipv4Gateway", 200);
    return addressMode;
}

// "DNS": the server DHCP gave, or two static ones; returns the mode's
// radio group.
QButtonGroup* FormParamWifi::BuildDnsBox(FormRows& rows)
{
    FormRows dns = rows.GroupBox("groupBox_dns", tr("DNS"));
    QButtonGroup* dnsMode = dns.Radios("label_dnsMode", QString(),
               {{&m_autoDns, "radioButton_autoDns", tr("Automatically obtain DNS Server"), 1},
                {&m_staticDns, "radioButton_staticDns", tr("Static DNS Server"), 0}});
    FormRows autoRows = dns.Group("widget_autoDNS", &m_autoDnsRow);
    m_autoDnsShown = autoRows.Edit("label_autoDNS", tr("DHCP DNS Server:"), "lineEdit_autoDNS", 200);
    m_autoDnsShown->setReadOnly(true);
    FormRows staticRows = dns.Group("widget_staticDNS", &m_staticDnsRows);
    m_dns1 = staticRows.Edit("label_firstDNS", tr("Preferred DNS Server:"), "lineEdit_firstDNS", 200);
    m_dns2 = staticRows.Edit("label_secondDNS", tr("Alternative DNS Server:"), "lineEdit_secondDNS", 200);
    return dnsMode;
}

// The address and DNS modes follow their radios; the authentication list
// and its cipher row.
void FormParamWifi::ConnectChoices(QButtonGroup* addressMode, QButtonGroup* dnsMode)
{
    connect(addressMode, &QButtonGroup::idClicked, this,
            [this](int value) { SetAddressMode(value == 1); });
    connect(dnsMode, &QButtonGroup::idClicked, this,
            [this](int value) { SetDnsMode(value == 1); });
    // Protocol names, the same in every language.
    FillChoices(m_auth, {{tr("OPEN"), kOpen}, {tr("SHARED"), kShared}, {QStringLiteral("WPA-PSK WPA2-PSK"), kWpa}});
    connect(m_auth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { OnAuthChanged(); });
    m_encrypt->hide();
}

// On, "Watch AP", SSID, authentication, cipher and password.
void FormParamWifi::BindAccessPoint(RecordBinding<R>& b)
{
    b.Check(m_enable, &R::on);
    b.Check(m_watchAp, &R::watchap);
    b.Text(m_ssid, &R::ssid, tr("ssid error!"), tr("ssid error!"));
    // Another authentication refills the cipher list: the cipher it shows
    // then goes with it (DECISIONS 18). Put back, both go back as read.
    b.Field(
        m_auth, [this](const R& r) { SelectValue(m_auth, r.authtype); },
        [this](R& r) {
            if (!IsChanged(m_auth))
                return;
            r.authtype = uint8_t(CurrentValue(m_auth));
            if (CurrentValue(m_auth) != kOpen)
                r.pairwise = uint8_t(CurrentValue(m_cipher));
        })
        .Writes(&R::authtype, &R::pairwise);
    // The cipher and the password go back edited only under SHARED or WPA;
    // under OPEN they stay as the camera sent them.
    b.Field(
        m_cipher, [this](const R& r) { SelectValue(m_cipher, r.pairwise); },
        [this](R& r) {
            // A cipher the list lacks goes back as read until the user
            // picks one.
            if (CurrentValue(m_auth) != kOpen && IsChanged(m_cipher))
                r.pairwise = uint8_t(CurrentValue(m_cipher));
        })
        .Writes(&R::pairwise);
    b.Field(
        m_password,
        [this](const R&) {
            m_password->clear();
            m_networkTaken = false;
        },
        [this](R& r) {
            if (CurrentValue(m_auth) != kOpen && IsChanged(m_password))
                fieldtext::Put(r.pwd, m_password->text());
        },
        [this]() {
            // Judged when the password or the authentication was edited
            // (Judges): an untouched field keeps the camera's password,
            // which must suit an authentication chosen now as well; a
            // network taken from the scan wants its own typed.
            const QString password = IsChanged(m_password) || m_networkTaken
                                         ? m_password->text()
                                         : fieldtext::Get(m_sta->pwd);
            return PasswordProblem(CurrentValue(m_auth), password);
        })
        .Writes(&R::pwd)
        .Judges({m_auth});
    // Each checked camera keeps its own password unless one is typed (and
    // written: under OPEN it is not).
    b.Secret(m_password, &R::pwd,
             [this]() { return CurrentValue(m_auth) != kOpen && IsChanged(m_password); });
}

// The address and DNS modes, the addresses and servers, the address as a
// whole and the link's status.
void FormParamWifi::BindAddresses(RecordBinding<R>& b)
{
    b.Field(
        m_dhcp,
        [this](const R& r) {
            m_filledStatic = r.ipdhcp != 1;
            SetAddressMode(r.ipdhcp == 1);
        },
        [this](R& r) {
            // A mode the radios cannot show goes back as read until the user
            // picks one.
            if (IsChanged(m_dhcp) || IsChanged(m_staticIp))
                r.ipdhcp = m_dhcp->isChecked() && !m_staticIp->isChecked() ? 1 : 0;
        })
        // The address mode sets the DNS mode with it: a fixed address has
        // fixed DNS servers (DECISIONS 18).
        .Writes(&R::ipdhcp, &R::dnsdhcp);
    auto address = [&b](QLineEdit* edit, uint32_t R::*field, const QString& problem) {
        b.Field(
            edit, [edit, field](const R& r) { edit->setText(ipv4text::Show(r.*field)); },
            [edit, field](R& r) { ipv4text::Parse(edit->text(), &(r.*field)); },
            [edit, problem]() { return ipv4text::Parse(edit->text()) ? QString() : problem; })
            .Writes(field);
    };
    address(m_ip, &R::ip, tr("IPv4 address error!"));
    address(m_mask, &R::submask, tr("IPv4 subnet mask error!"));
    address(m_gateway, &R::gateway, tr("IPv4 gatway error!"));
    b.Field(
        m_autoDns,
        [this](const R& r) {
            m_filledAutoDns = r.dnsdhcp == 1;
            SetDnsMode(r.dnsdhcp == 1);
            if (r.dnsdhcp == 1)
                m_autoDnsShown->setText(ipv4text::Show(r.dns1));
        },
        [this](R& r) {
            if (IsChanged(m_autoDns) || IsChanged(m_staticDns))
                r.dnsdhcp = m_autoDns->isChecked() && !m_staticDns->isChecked() ? 1 : 0;
        })
        .Writes(&R::dnsdhcp);
    address(m_dns1, &R::dns1, tr("DNS1 error!"));
    address(m_dns2, &R::dns2, tr("DNS2 error!"));
    // The address as a whole; a static address goes with static DNS servers.
    b.Field(
        nullptr, {},
        [this](R& r) {
            const bool picked = IsChanged(m_dhcp) || IsChanged(m_staticIp) || IsChanged(m_autoDns)
                                || IsChanged(m_staticDns);
            if (picked && r.ipdhcp == 0)
                r.dnsdhcp = 0;
        },
        [this]() { return AddressProblem(); });
    b.Field(m_status, [this](const R& r) { ShowOnline(r.status); }, {});
}

FormParamWifi::~FormParamWifi()
{
    // The scan pop-up's window is a child of this form: it goes with it,
    // without resuming the poller of a form being destroyed.
    if (m_scan)
        disconnect(m_scan, nullptr, this, nullptr);
    delete m_scanHost;
}

void FormParamWifi::Load()
{
    Read(m_sta).Then([this]() { StartPolling(); });
}

void FormParamWifi::StartPolling()
{
    // The answer is applied only while the poller, a child of this form,
    // lives and runs.
    // A refused read leaves status 0: not connected. The record's copy
    // (the password too) is wiped.
    m_online->Poll<ZVK_CFG_WIFI_STA>(kPollMs, [this](bool, const R& record) {
        ShowOnline(record.status);
        return true;
    }, kPollMs);
}

void FormParamWifi::ShowOnline(int status)
{
    m_status->setStyleSheet(QStringLiteral("#label_status{color:rgb(0,170,255);}"));
    m_status->setText(status != 0 ? tr("Device is online!") : tr("The device is not online!"));
}

void FormParamWifi::OnAuthChanged()
{
    const int auth = CurrentValue(m_auth);
    FillCiphers(auth);
    m_encrypt->setVisible(auth != kOpen);
}

void FormParamWifi::FillCiphers(int auth)
{
    LoadingScope loading(this);
    if (auth == kWpa)
        FillChoices(m_cipher, {{QStringLiteral("CCMP"), 2}, {QStringLiteral("TKIP"), 3},
                               {QStringLiteral("CCMP-TKIP"), 4}});
    else if (auth == kShared)
        FillChoices(m_cipher, {{QStringLiteral("WEP"), 1}});
    else
        FillChoices(m_cipher, {});   // OPEN has no cipher: the camera's goes back as read
    // The camera's cipher when the list has it, else the nearest.
    m_cipher->setCurrentIndex(0);
    SelectValue(m_cipher, m_sta.AsRead().pairwise);
}

void FormParamWifi::SetAddressMode(bool dhcp)
{
    m_dhcp->setChecked(dhcp);
    m_staticIp->setChecked(!dhcp);
    for (QLineEdit* edit : {m_ip, m_mask, m_gateway})
        edit->setReadOnly(dhcp);
    m_autoDns->setVisible(dhcp);
    // A fixed address has fixed DNS servers; the camera's own fixed address
    // picked again shows its DNS mode as read (put back, nothing changed).
    if (!dhcp)
        SetDnsMode(m_filledStatic && m_filledAutoDns);
    else if (!m_filledStatic && !Watch().IsLoading())
        SetDnsMode(m_filledAutoDns);   // the camera's own DHCP picked again
}

void FormParamWifi::SetDnsMode(bool automatic)
{
    m_autoDns->setChecked(automatic);
    m_staticDns->setChecked(!automatic);
    m_autoDnsRow->setVisible(automatic);
    m_staticDnsRows->setVisible(!automatic);
}

QString FormParamWifi::AddressProblem() const
{
    if (m_dhcp->isChecked())
        return QString();
    uint32_t ip = 0, mask = 0, gateway = 0, dns1 = 0, dns2 = 0;
    ipv4text::Parse(m_ip->text(), &ip);
    ipv4text::Parse(m_mask->text(), &mask);
    ipv4text::Parse(m_gateway->text(), &gateway);
    ipv4text::Parse(m_dns1->text(), &dns1);
    ipv4text::Parse(m_dns2->text(), &dns2);
    const uint32_t host = ip & ~mask;
    // A host address of its network (neither the network's nor its
    // broadcast address), a mask without gaps, a host gateway (which need
    // not lie in the subnet); a static address has static DNS servers, the
    // first a host, the second a host or none (0.0.0.0). Only what the user
    // changed is judged (a mode picked judges all): addresses the camera
    // keeps otherwise go back as read.
    const bool mode = IsChanged(m_dhcp) || IsChanged(m_staticIp) || IsChanged(m_autoDns)
                      || IsChanged(m_staticDns);
    const bool address = mode || IsChanged(m_ip) || IsChanged(m_mask) || IsChanged(m_gateway);
    const bool ok = (!address
                     || (ipv4text::IsHost(ip) && ipv4text::IsMask(mask) && host != 0
                         && host != ~mask && ipv4text::IsHost(gateway)))
                    && (!(mode || IsChanged(m_dns1)) || ipv4text::IsHost(dns1))
                    && (!(mode || IsChanged(m_dns2)) || dns2 == 0 || ipv4text::IsHost(dns2));
    return ok ? QString() : tr("Presence of illegal parameters!");
}

void FormParamWifi::on_pushButton_save_clicked()
{
    Save(m_sta, SaveTo::At({}).Tip(m_tip)).Done([this](Outcome o) {
        if (o == Outcome::Written)
            ScheduleRead();
    });
}

void FormParamWifi::on_pushButton_search_clicked()
{
    if (!Writes().CheckedOrSay() || m_scan)
        return;
    // The link state is not polled while the pop-up scans.
    m_online->Stop();
    m_scan = new FormParamWifiScan(nullptr, &App());
    connect(m_scan, &QObject::destroyed, this, [this]() {
        if (m_sta.IsRead() && m_sta.Tag().mac == Mac())
            StartPolling();
    });
    // A network found by another camera than the one shown now fills nothing.
    m_scan->SetChosen([this](const _ZVK_WIFI_SCAN_AP_INFO_S& ap, const QString& from) {
        if (Jobs().RowFromShownCameraOrSay(from))
            TakeAccessPoint(ap);
    });
    m_scanHost = m_scan->ShowHosted(this, tr("WIFI Scan"));
    m_scan->UpdateInfo(Mac());
}

void FormParamWifi::TakeAccessPoint(const _ZVK_WIFI_SCAN_AP_INFO_S& ap)
{
    const QString ssid = fieldtext::Get(ap.ssid);
    if (ssid.isEmpty())
        return;
    // Shown in its neutral form; a save sends the network's own name.
    fieldtext::ShowInEdit(m_ssid, ssid);
    m_ssid->setCursorPosition(0);
    const int auth = ap.wpatype != 0 ? kWpa : kOpen;
    SelectValue(m_auth, auth);
    OnAuthChanged();
    // The user types the new network's password (a save asks for it).
    m_password->clear();
    m_networkTaken = true;
    int cipher = 2;
    switch (ap.cipher) {
    case 0: cipher = 0; break;
    case 1: cipher = 1; break;
    case 2: cipher = 3; break;
    default: cipher = 2; break;
    }
    if (ap.wpatype != 0 && cipher < 2)
        cipher = 2;
    if (SelectValue(m_cipher, cipher))
        Watch().MarkChanged(m_cipher);
}

void FormParamWifi::on_pushButton_passwordView_pressed()
{
    m_password->setEchoMode(QLineEdit::Normal);
}

void FormParamWifi::on_pushButton_passwordView_released()
{
    m_password->setEchoMode(QLineEdit::Password);
}
