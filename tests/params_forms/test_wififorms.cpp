// The Wi-Fi station form and its scan pop-up.
#include "forms_support.h"

#include "forms/camerapoller.h"
#include "params/clickablelineedit.h"
#include "params/formparamnetwork.h"
#include "params/formparamtrigger.h"
#include "params/formparamwifi.h"
#include "params/formparamwifiscan.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using Sta = zvk::ConfigRecordT<ZVK_CFG_WIFI_STA>;
using Scan = zvk::ConfigRecordT<ZVK_CFG_WIFI_SCAN>;

uint32_t Ip(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

Sta Station()
{
    Sta r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);   // padding too: records compare as bytes
    r.on = 1;
    r.authtype = 2;
    r.pairwise = 3;
    r.watchap = 1;
    r.ip = Ip(192, 168, 50, 10);
    r.submask = Ip(255, 255, 255, 0);
    r.gateway = Ip(192, 168, 50, 1);
    r.ipdhcp = 0;
    r.dnsdhcp = 0;
    r.dns1 = Ip(192, 168, 50, 1);
    r.dns2 = Ip(8, 8, 8, 8);
    std::strcpy(r.ssid, "LabNet");
    std::strcpy(r.pwd, "lab-wifi-pass");
    r.status = 1;
    return r;
}

_ZVK_WIFI_SCAN_AP_INFO_S Ap(const char* ssid, int strength, int wpa = 1, int cipher = 2)
{
    _ZVK_WIFI_SCAN_AP_INFO_S ap;
    std::memset(static_cast<void*>(&ap), 0, sizeof ap);   // padding too: records compare as bytes
    std::strncpy(ap.ssid, ssid, sizeof ap.ssid);
    ap.strength = strength;
    ap.wpatype = uint8_t(wpa);
    ap.cipher = uint8_t(cipher);
    ap.channel = 6;
    ap.mac[0] = 0x0a;
    ap.mac[5] = 0xbc;
    return ap;
}

Sta Sent(const FormsSdk::Write& w)
{
    Sta r;
    std::memcpy(&r, w.bytes.data(), sizeof r);
    return r;
}

QLabel* Tip(QWidget& form)
{
    return Find<QLabel>(form, "label_tipMessage");
}

// A camera with the station record (and what more puts), and the page
// shown on it.
struct WifiFixture : FormsFixture
{
    explicit WifiFixture(const std::function<void(FormsSdk&)>& more = {})
        : FormsFixture(1, [more](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), Station());
              if (more)
                  more(sdk);
          })
        , form(nullptr, &app)
    {
        form.show();
        show(form, 1);
    }
    FormParamWifi form;
};

// What the camera's scan finds.
std::function<void(FormsSdk&)> Finds(const Scan& scan)
{
    return [scan](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_SCAN>(IpOf(1), scan); };
}

// A scan that finds "LabNet" at -40.
Scan LabNet()
{
    Scan scan{};
    scan.count = 1;
    scan.aps[0] = Ap("LabNet", -40);
    return scan;
}

// Opens the scan pop-up of form and waits until its scan ended.
FormParamWifiScan* OpenScan(FormParamWifi& form)
{
    Click(form, "pushButton_search");
    FormParamWifiScan* popup = form.ScanPopup();
    EXPECT_NE(popup, nullptr);
    if (popup) {
        EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->IsBusy(); }, 20000));
        FormsFixture::settle();
    }
    return popup;
}

}  // namespace

// What a read shows: every field, the password never.
TEST(WifiForm, ReadShowsTheRecord)
{
    WifiFixture f;
    FormParamWifi& form = f.form;
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_watchAp")->isChecked());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_authType")->currentData().toInt(), 2);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_encryptMethod")->currentText(), "TKIP");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_encryptMethod")->count(), 3);
    EXPECT_TRUE(Find<QWidget>(form, "widget_encrypt")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ssid")->text(), "LabNet");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_password")->text(), "");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_password")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Find<QRadioButton>(form, "radioButton_staticIp")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ipv4Adderss")->text(), "192.168.50.10");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ipv4Mask")->text(), "255.255.255.0");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ipv4Gateway")->text(), "192.168.50.1");
    EXPECT_TRUE(Find<QRadioButton>(form, "radioButton_staticDns")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_firstDNS")->text(), "192.168.50.1");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_secondDNS")->text(), "8.8.8.8");
    EXPECT_EQ(Find<QLabel>(form, "label_status")->text(), "Device is online!");
    EXPECT_TRUE(form.OnlinePoller()->IsRunning());
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The texts these pages have always shown, spelling included (DECISIONS 12):
// the Wi-Fi page's own wording differs from the wired page's.
TEST(PageTexts, SpelledAsThePagesHaveAlwaysShownThem)
{
    FormsFixture f(1, [](FormsSdk&) {});
    FormParamWifi wifi(nullptr, &f.app);
    FormParamNetwork network(nullptr, &f.app);
    FormParamTrigger trigger(nullptr, &f.app);
    struct Case
    {
        QWidget* page;
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {&wifi, "radioButton_staticIp", "Static IP(Confiture the IP address manually)"},
        {&network, "radioButton_staticIp", "Static IP(Configure the IP address manually)"},
        {&trigger, "label_snapStreamID", "Straem ID:"},
        {&trigger, "label_recordStreamID", "Stream ID:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto* button = c.page->findChild<QRadioButton*>(QLatin1String(c.name)))
            EXPECT_EQ(button->text(), c.text);
        else
            EXPECT_EQ(Find<QLabel>(*c.page, c.name)->text(), c.text);
    }
}

// What a save sends: the edited fields, the rest as read; the password the
// camera holds unless the user typed one.
TEST(WifiForm, SaveSendsTheEditsAndTheRestAsRead)
{
    struct Case
    {
        const char* name;
        std::function<void(FormParamWifi&)> edit;
        std::function<void(Sta&)> expect;   // applied to the read record
    };
    const Case cases[] = {
        {"ssid", [](FormParamWifi& w) { Find<QLineEdit>(w, "lineEdit_ssid")->setText("Other Net"); },
         [](Sta& r) { std::strcpy(r.ssid, "Other Net"); }},
        {"typed password", [](FormParamWifi& w) { Find<QLineEdit>(w, "lineEdit_password")->setText("new#pass'1\"&<"); },
         [](Sta& r) { std::strcpy(r.pwd, "new#pass'1\"&<"); }},
        {"63-character passphrase",
         [](FormParamWifi& w) { Find<QLineEdit>(w, "lineEdit_password")->setText(QString(63, 'p')); },
         [](Sta& r) { std::memset(r.pwd, 0, sizeof r.pwd); std::memset(r.pwd, 'p', 63); }},
        {"open keeps password and cipher",
         [](FormParamWifi& w) {
             SelectValue(Find<QComboBox>(w, "comboBox_authType"), 0);
             Find<QLineEdit>(w, "lineEdit_password")->setText("ignored");
         },
         [](Sta& r) { r.authtype = 0; }},
        {"shared with a 26-digit WEP key",
         [](FormParamWifi& w) {
             SelectValue(Find<QComboBox>(w, "comboBox_authType"), 1);
             Find<QLineEdit>(w, "lineEdit_password")->setText("0123456789abcdef0123456789");
         },
         [](Sta& r) { r.authtype = 1; r.pairwise = 1; std::strcpy(r.pwd, "0123456789abcdef0123456789"); }},
        {"a static address sends static DNS",
         [](FormParamWifi& w) { Find<QLineEdit>(w, "lineEdit_ipv4Adderss")->setText("10.1.2.3"); Find<QLineEdit>(w, "lineEdit_ipv4Mask")->setText("255.0.0.0"); Find<QLineEdit>(w, "lineEdit_ipv4Gateway")->setText("172.16.0.1"); },
         [](Sta& r) { r.ip = Ip(10, 1, 2, 3); r.submask = Ip(255, 0, 0, 0); r.gateway = Ip(172, 16, 0, 1); }},
        {"dhcp", [](FormParamWifi& w) { Find<QRadioButton>(w, "radioButton_dhcp")->click(); },
         [](Sta& r) { r.ipdhcp = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WifiFixture f;
        FormParamWifi& form = f.form;
        c.edit(form);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u) << Tip(form)->text().toStdString();
        Sta expected = Station();
        c.expect(expected);
        const Sta sent = Sent(writes[0]);
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0)
            << "ssid " << sent.ssid << " auth " << int(sent.authtype) << " cipher " << int(sent.pairwise)
            << " dnsdhcp " << int(sent.dnsdhcp) << " ipdhcp " << int(sent.ipdhcp);
        EXPECT_EQ(Tip(form)->text(), "Configuration success!");
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// Each refusal with its text; nothing is sent.
TEST(WifiForm, RefusalsTable)
{
    struct Case
    {
        const char* control;
        QString value;
        QString tip;
        int auth = -1;
    };
    const Case cases[] = {
        {"lineEdit_ssid", "", "ssid error!"},
        {"lineEdit_ssid", QString(64, 's'), "ssid error!"},
        {"lineEdit_password", QString(7, 'p'), "The WPA password must be 8 to 63 characters long!"},
        {"lineEdit_password", QString(64, 'p'), "The WPA password must be 8 to 63 characters long!"},
        {"lineEdit_password", "abcd", "The WEP key must be 5 or 13 characters, or 10 or 26 hexadecimal digits!", 1},
        {"lineEdit_password", "0123456789abcdef012345678g", "The WEP key must be 5 or 13 characters, or 10 or 26 hexadecimal digits!", 1},
        {"lineEdit_ipv4Adderss", "192.168.010.1", "IPv4 address error!"},
        {"lineEdit_ipv4Adderss", " 192.168.1.1", "IPv4 address error!"},
        {"lineEdit_ipv4Mask", "255.255.255", "IPv4 subnet mask error!"},
        {"lineEdit_ipv4Gateway", "1.2.3.4.5", "IPv4 gatway error!"},
        {"lineEdit_firstDNS", "dns", "DNS1 error!"},
        {"lineEdit_secondDNS", "256.1.1.1", "DNS2 error!"},
        {"lineEdit_ipv4Adderss", "192.168.50.0", "Presence of illegal parameters!"},
        {"lineEdit_ipv4Adderss", "192.168.50.255", "Presence of illegal parameters!"},
        {"lineEdit_ipv4Mask", "255.0.255.0", "Presence of illegal parameters!"},
        {"lineEdit_firstDNS", "255.255.255.255", "Presence of illegal parameters!"},
    };
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), Station()); });
    FormParamWifi form(nullptr, &f.app);
    form.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + c.value.toStdString());
        f.show(form, 1);
        if (c.auth >= 0)
            SelectValue(Find<QComboBox>(form, "comboBox_authType"), c.auth);
        Find<QLineEdit>(form, c.control)->setText(c.value);
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(Tip(form)->text(), c.tip);
    }
    // Under OPEN an empty password is fine.
    f.show(form, 1);
    SelectValue(Find<QComboBox>(form, "comboBox_authType"), 0);
    Find<QLineEdit>(form, "lineEdit_password")->setText("");
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// A value the camera keeps that a check would refuse if typed (an empty
// SSID, a WPA password of 5 characters) refuses no other edit: Wi-Fi can be
// switched off, and the untouched values go back as read.
TEST(WifiForm, UntouchedValuesNeverRefuseAnotherEdit)
{
    Sta stored = Station();
    std::memset(stored.ssid, 0, sizeof stored.ssid);
    std::memset(stored.pwd, 0, sizeof stored.pwd);
    std::strcpy(stored.pwd, "short");
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), stored); });
    FormParamWifi form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    Find<QCheckBox>(form, "checkBox_enable")->click();
    Click(form, "pushButton_save");
    EXPECT_EQ(Tip(form)->text(), "Configuration success!");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    Sta expected = stored;
    expected.on = 0;
    const Sta sent = Sent(f.sdk.writes()[0]);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();

    // The password's check spans the authentication: picked anew, the
    // stored password is judged by it.
    f.show(form, 1);
    f.sdk.clearLog();
    SelectValue(Find<QComboBox>(form, "comboBox_authType"), 1);
    SelectValue(Find<QComboBox>(form, "comboBox_authType"), 2);
    Find<QLineEdit>(form, "lineEdit_ssid")->setText("LabNet");
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.writes().size(), 1u) << "the authentication put back is no edit";
}

// A network the scan found acts only while the page shows the camera that
// found it: a page that shows another camera meanwhile takes nothing from
// the pop-up, and says so.
TEST(WifiScan, ANetworkFillsOnlyThePageOfItsCamera)
{
    Scan scan{};
    scan.count = 1;
    scan.aps[0] = Ap("Elsewhere", -40);
    WifiFixture f(Finds(scan));
    FormParamWifi& form = f.form;
    const QString ssid = Find<QLineEdit>(form, "lineEdit_ssid")->text();
    ASSERT_NE(ssid, "Elsewhere");
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Model()->rowCount(), 1);
    popup->Model()->item(0, 0)->setCheckState(Qt::Checked);
    form.UpdateMac(MacOf(2));
    f.boxes.boxes.clear();
    Find<QPushButton>(*popup, "pushButton_sava")->click();
    FormsFixture::settle();
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ssid")->text(), ssid);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
}

// The list: at most 128 of what the camera counted, strongest first (equal
// strengths in the camera's order), names as plain text whatever the bytes.
TEST(WifiScan, ListIsBoundedSortedAndPlain)
{
    Scan scan{};
    scan.count = 300;   // more than the list has room for
    scan.aps[0] = Ap("first-70", -70);
    scan.aps[1] = Ap("<b>bold</b>", -40);
    scan.aps[2] = Ap("second-40", -40);
    scan.aps[3] = Ap("weak", -90);
    std::memset(scan.aps[4].ssid, 'X', sizeof scan.aps[4].ssid);   // no terminator
    scan.aps[4].strength = -95;
    const char bad[] = "\xff\xfe\x01name";
    std::memcpy(scan.aps[5].ssid, bad, sizeof bad);
    scan.aps[5].strength = -96;
    for (int i = 6; i < ZVK_MAX_WIFI_SCAN; ++i)
        scan.aps[i] = Ap("ap", -100);
    WifiFixture f(Finds(scan));
    FormParamWifi& form = f.form;
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->window()->windowTitle(), "WIFI Scan");
    EXPECT_TRUE(popup->window()->isModal());
    EXPECT_FALSE(form.OnlinePoller()->IsRunning());   // paused while the pop-up is open
    QStandardItemModel* model = popup->Model();
    ASSERT_EQ(model->rowCount(), ZVK_MAX_WIFI_SCAN);
    auto cell = [popup](int row, int column) {
        auto* edit = qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(row, column)));
        return edit ? edit->text() : QStringLiteral("<none>");
    };
    const QStringList order = {"<b>bold</b>", "second-40", "first-70", "weak"};
    for (int row = 0; row < order.size(); ++row) {
        EXPECT_EQ(cell(row, 1), order[row]);
        EXPECT_EQ(model->item(row, 0)->text(), QString::number(row + 1));
    }
    EXPECT_EQ(cell(0, 2), "6");
    EXPECT_EQ(cell(0, 3), "0A:00:00:00:00:BC");
    EXPECT_EQ(cell(0, 4), "WPA-PSK WPA2-PSK");
    EXPECT_EQ(cell(0, 5), "TKIP");   // the scan numbers 2 as TKIP
    EXPECT_EQ(cell(0, 6), "-40");
    EXPECT_EQ(cell(4, 1), QString(64, 'X'));   // bounded by its field
    // Bytes that are not UTF-8 show as replacement characters, a control
    // character as its visible escape.
    EXPECT_EQ(cell(5, 1), QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD\\u0001name"));
    // Cells are plain line edits: no rich text, no typing.
    auto* bold = qobject_cast<QLineEdit*>(popup->Table()->indexWidget(model->index(0, 1)));
    ASSERT_NE(bold, nullptr);
    QTest::keyClicks(bold, "zz");
    EXPECT_EQ(bold->text(), "<b>bold</b>");
    popup->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
    EXPECT_TRUE(form.OnlinePoller()->IsRunning());   // resumed
}

// One tick at a time; "OK" hands the ticked access point to the form, which
// then needs the user's password for it.
TEST(WifiScan, OkTakesTheTickedAccessPoint)
{
    Scan scan{};
    scan.count = 3;
    scan.aps[0] = Ap("Guest", -70, 0, 0);
    scan.aps[1] = Ap("Office", -50, 1, 1);
    scan.aps[2] = Ap("Strong", -30, 1, 2);
    WifiFixture f(Finds(scan));
    FormParamWifi& form = f.form;
    struct Case
    {
        int tick;
        QString ssid;
        int auth;
        int cipher;
        bool encryptShown;
    };
    const Case cases[] = {
        {1, "Office", 2, 2, true},   // WPA with cipher 1: CCMP
        {0, "Strong", 2, 3, true},   // cipher 2: TKIP
        {2, "Guest", 0, -1, false},  // open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ssid.toStdString());
        FormParamWifiScan* popup = OpenScan(form);
        ASSERT_NE(popup, nullptr);
        QStandardItemModel* model = popup->Model();
        ASSERT_EQ(model->rowCount(), 3);
        model->item((c.tick + 1) % 3, 0)->setCheckState(Qt::Checked);
        model->item(c.tick, 0)->setCheckState(Qt::Checked);
        int ticked = 0;
        for (int r = 0; r < 3; ++r)
            ticked += model->item(r, 0)->checkState() == Qt::Checked;
        EXPECT_EQ(ticked, 1);
        Find<QPushButton>(*popup, "pushButton_sava")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ssid")->text(), c.ssid);
        EXPECT_EQ(CurrentValue(Find<QComboBox>(form, "comboBox_authType")), c.auth);
        if (c.cipher >= 0)
            EXPECT_EQ(CurrentValue(Find<QComboBox>(form, "comboBox_encryptMethod")), c.cipher);
        EXPECT_EQ(Find<QWidget>(form, "widget_encrypt")->isVisible(), c.encryptShown);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_password")->text(), "");
    }
    // The open network saves without a password; a WPA one wants it typed.
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_STREQ(Sent(f.sdk.writes()[0]).ssid, "Guest");
    EXPECT_EQ(Sent(f.sdk.writes()[0]).authtype, 0);
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    popup->Model()->item(0, 0)->setCheckState(Qt::Checked);   // "Strong"
    Find<QPushButton>(*popup, "pushButton_sava")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(Tip(form)->text(), "The WPA password must be 8 to 63 characters long!");
    // "OK" with nothing ticked changes nothing.
    popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    Find<QPushButton>(*popup, "pushButton_sava")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ssid")->text(), "Strong");
}

// A scan the camera refuses is asked three times, then shows an empty list
// and an empty tip; without a checked camera nothing opens.
TEST(WifiScan, RefusedScanTriesThreeTimes)
{
    WifiFixture f([](FormsSdk& sdk) { sdk.FailRead(IpOf(1), ZVK_CFG_WIFI_SCAN, 0x81F02); });
    FormParamWifi& form = f.form;
    f.sdk.clearLog();
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    int scans = 0;
    for (const auto& r : f.sdk.reads())
        scans += r.type == ZVK_CFG_WIFI_SCAN;
    EXPECT_EQ(scans, FormParamWifiScan::kTries);
    EXPECT_EQ(popup->Model()->rowCount(), 0);
    EXPECT_EQ(Find<QLabel>(*popup, "label_tipMessage")->text(), "");
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    popup->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));

    f.checkOnly(0);
    Click(form, "pushButton_search");
    EXPECT_EQ(form.ScanPopup(), nullptr);
    EXPECT_EQ(f.boxes.joined(), "Setup Parameters / Please check the device!");
}

// A pop-up closed while its scan is under way is never touched by the
// answer; opening and closing many leaves no thread or descriptor behind.
TEST(WifiScan, ClosedDuringTheScanIsNeverTouched)
{
    WifiFixture f(Finds(LabNet()));
    FormParamWifi& form = f.form;
    auto count = [](const char* dir) { return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); };
    // One round first, so the lanes' workers exist.
    FormParamWifiScan* first = OpenScan(form);
    ASSERT_NE(first, nullptr);
    first->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
    Drain();
    const int threads = count("/proc/self/task");
    const int files = count("/proc/self/fd");
    for (int i = 0; i < 50; ++i) {
        f.sdk.readGate.Close();
        Click(form, "pushButton_search");
        QPointer<FormParamWifiScan> popup = form.ScanPopup();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() >= 1; }, 20000));
        popup->CloseHost();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup; }, 20000));
        f.sdk.readGate.Open();
        Drain();
    }
    EXPECT_LE(count("/proc/self/task"), threads);
    EXPECT_LE(count("/proc/self/fd"), files);
    EXPECT_TRUE(form.OnlinePoller()->IsRunning());
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The link state follows the camera; leaving the page stops the poll.
TEST(WifiForm, PollerShowsTheLinkAndStopsWithThePage)
{
    WifiFixture f;
    FormParamWifi& form = f.form;
    auto* status = Find<QLabel>(form, "label_status");
    EXPECT_EQ(status->text(), "Device is online!");
    Sta offline = Station();
    offline.status = 0;
    f.sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), offline);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == "The device is not online!"; }, 20000));
    emit form.StopPoller();
    EXPECT_FALSE(form.OnlinePoller()->IsRunning());
}

// "Refresh" while a scan runs is ignored: one scan, one list.
TEST(WifiScan, RefreshDuringAScanIsIgnored)
{
    WifiFixture f(Finds(LabNet()));
    FormParamWifi& form = f.form;
    f.sdk.clearLog();
    f.sdk.readGate.Close();
    Click(form, "pushButton_search");
    FormParamWifiScan* popup = form.ScanPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() >= 1; }, 20000));
    EXPECT_EQ(Find<QLabel>(*popup, "label_tipMessage")->text(), "Scanning...");
    Find<QPushButton>(*popup, "pushButton_refresh")->click();
    Find<QPushButton>(*popup, "pushButton_refresh")->click();
    f.sdk.readGate.Open();
    Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->IsBusy(); }, 20000));
    auto scans = [&f] {
        int n = 0;
        for (const auto& r : f.sdk.reads())
            n += r.type == ZVK_CFG_WIFI_SCAN;
        return n;
    };
    EXPECT_EQ(scans(), 1);
    EXPECT_EQ(popup->Model()->rowCount(), 1);
    EXPECT_EQ(Find<QLabel>(*popup, "label_tipMessage")->text(), "");
    // Idle again: a new scan.
    Find<QPushButton>(*popup, "pushButton_refresh")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scans() == 2 && !popup->IsBusy(); }, 20000));
    EXPECT_EQ(popup->Model()->rowCount(), 1);
    popup->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
}

// A cell's text can be copied but not changed: typing, deleting, cutting
// and pasting do nothing.
TEST(WifiScan, CellsCopyButNeverChange)
{
    ClickableLineEdit cell(QStringLiteral("Lab<Net>"));
    cell.show();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(&cell, "abc");
    QTest::keyClick(&cell, Qt::Key_Backspace);
    QTest::keyClick(&cell, Qt::Key_Delete);
    QTest::keyClick(&cell, Qt::Key_V, Qt::ControlModifier);
    cell.selectAll();
    QTest::keyClick(&cell, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(cell.text(), "Lab<Net>");
    EXPECT_EQ(QApplication::clipboard()->text(), "pasted");
    QTest::keyClick(&cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Lab<Net>");
}

// The scan list's cells are read-only: neither a drop nor a middle-click
// paste changes them.
TEST(WifiScan, CellsRefusePasteAndDrop)
{
    WifiFixture f(Finds(LabNet()));
    FormParamWifi& form = f.form;
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Model()->rowCount(), 1);
    for (int column = 1; column <= 6; ++column) {
        SCOPED_TRACE(column);
        ExpectCellRefusesPasteAndDrop(
            qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(0, column))));
    }
    popup->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ScanPopup() == nullptr; }, 20000));
}

namespace {

// Types a second DNS server and saves: the station records sent.
std::vector<Sta> SaveSecondDns(WifiFixture& f)
{
    f.sdk.clearLog();
    Find<QLineEdit>(f.form, "lineEdit_secondDNS")->setText("9.9.9.9");
    Click(f.form, "pushButton_save");
    std::vector<Sta> out;
    for (const auto& w : f.sdk.writes())
        if (w.type == ZVK_CFG_WIFI_STA)
            out.push_back(Sent(w));
    return out;
}

}  // namespace

// Under SHARED or WPA the cipher the camera keeps (0, which the list lacks)
// goes back as read on a save of another field.
TEST(WifiForm, UntouchedCipherGoesBackAsRead)
{
    for (const int auth : {1, 2}) {
        SCOPED_TRACE(auth);
        WifiFixture f([auth](FormsSdk& sdk) {
            Sta r = Station();
            r.authtype = uint8_t(auth);
            r.pairwise = 0;
            sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), r);
        });
        const std::vector<Sta> writes = SaveSecondDns(f);
        ASSERT_EQ(writes.size(), 1u);
        const Sta sent = writes[0];
        EXPECT_EQ(sent.pairwise, 0);
        EXPECT_EQ(sent.authtype, auth);
        EXPECT_EQ(sent.dns2, Ip(9, 9, 9, 9));
    }
}

// The authentication changed and put back is no edit: the cipher the
// camera keeps (one the list lacks, or one it has) goes back as read
// though the other authentication's list showed meanwhile.
TEST(WifiForm, AuthenticationPutBackSendsTheCipherAsRead)
{
    struct Case
    {
        int auth, pairwise, other;
    };
    const Case cases[] = {
        {2, 0xFF, 1}, {2, 0xFF, 0}, {2, 3, 1}, {1, 0xFF, 2}, {1, 7, 0}, {1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.auth) + "/" + std::to_string(c.pairwise) + " via " + std::to_string(c.other));
        WifiFixture f([&c](FormsSdk& sdk) {
            Sta r = Station();
            r.authtype = uint8_t(c.auth);
            r.pairwise = uint8_t(c.pairwise);
            sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), r);
        });
        auto* auth = Find<QComboBox>(f.form, "comboBox_authType");
        const int shown = auth->currentIndex();
        ASSERT_TRUE(SelectValue(auth, c.other));
        FormsFixture::settle();
        auth->setCurrentIndex(shown);
        FormsFixture::settle();
        auto* cipher = Find<QComboBox>(f.form, "comboBox_encryptMethod");
        const int listed = cipher->findData(c.pairwise);
        if (listed >= 0)
            EXPECT_EQ(cipher->currentIndex(), listed) << "the camera's cipher shown again";
        const std::vector<Sta> writes = SaveSecondDns(f);
        ASSERT_EQ(writes.size(), 1u);
        const Sta sent = writes[0];
        EXPECT_EQ(sent.pairwise, c.pairwise);
        EXPECT_EQ(sent.authtype, c.auth);
        EXPECT_EQ(sent.dns2, Ip(9, 9, 9, 9));
    }
}

// A cipher picked, then the authentication switched to SHARED and back: the
// page shows the camera's cipher again, and a save sends it as read (never
// the earlier pick).
TEST(WifiForm, CipherPickedThenAuthenticationSwitchedBackSendsTheCipherAsRead)
{
    WifiFixture f;   // WPA, cipher 3
    auto* cipher = Find<QComboBox>(f.form, "comboBox_encryptMethod");
    auto* auth = Find<QComboBox>(f.form, "comboBox_authType");
    ASSERT_EQ(CurrentValue(cipher), 3);
    ASSERT_TRUE(SelectValue(cipher, 4));
    FormsFixture::settle();
    const int wpa = auth->currentIndex();
    ASSERT_TRUE(SelectValue(auth, 1));   // SHARED
    FormsFixture::settle();
    auth->setCurrentIndex(wpa);
    FormsFixture::settle();
    EXPECT_EQ(CurrentValue(cipher), 3) << "the camera's cipher shown again";
    const std::vector<Sta> writes = SaveSecondDns(f);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].pairwise, 3);
    EXPECT_EQ(writes[0].authtype, 2);
}

// An edit made while a save is held on its way, and a second Save clicked
// then: the second click is taken once the first save (and the read after
// it) is over, and the edit survives that read and goes out with it.
TEST(WifiForm, EditDuringAHeldSaveSurvivesAndTheSecondSaveSendsIt)
{
    WifiFixture f;
    auto* watch = Find<QCheckBox>(f.form, "checkBox_watchAp");
    ASSERT_TRUE(watch->isChecked());
    f.sdk.clearLog();
    Find<QLineEdit>(f.form, "lineEdit_secondDNS")->setText("9.9.9.9");
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(f.form, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() > 0; }, 20000));
    watch->click();   // the user's edit while the write is on its way
    Find<QAbstractButton>(f.form, "pushButton_save")->click();
    f.sdk.writeGate.Open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Written<Sta>(f.sdk, ZVK_CFG_WIFI_STA).size() >= 2; }, 20000))
        << "the second click's save";
    Drain();
    ASSERT_TRUE(WaitIdle(f.form));
    const auto writes = Written<Sta>(f.sdk, ZVK_CFG_WIFI_STA);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].watchap, 1) << "the first save as clicked";
    EXPECT_EQ(writes[0].dns2, Ip(9, 9, 9, 9));
    EXPECT_EQ(writes[1].watchap, 0) << "the edit made meanwhile";
    EXPECT_EQ(writes[1].dns2, Ip(9, 9, 9, 9));
    EXPECT_FALSE(watch->isChecked()) << "the read after the write kept the edit shown";
}

// A camera on an open network after one on WPA: the cipher list (hidden
// under OPEN) holds no entry of the camera before, and an untouched save
// sends the open camera's cipher as read.
TEST(WifiForm, OpenNetworkAfterAnotherCameraHoldsNoOtherCipher)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        Sta open = Station();
        open.authtype = 0;
        open.pairwise = 0;
        sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(1), open);
        sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(2), Station());
    });
    FormParamWifi form(nullptr, &f.app);
    form.show();
    f.show(form, 2);
    auto* cipher = Find<QComboBox>(form, "comboBox_encryptMethod");
    ASSERT_EQ(CurrentValue(cipher), 3) << "the WPA camera's cipher";
    f.show(form, 1);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_authType")->currentText(), "OPEN");
    EXPECT_EQ(cipher->count(), 0) << "no cipher of the camera shown before";
    f.sdk.clearLog();
    Find<QLineEdit>(form, "lineEdit_secondDNS")->setText("9.9.9.9");
    Click(form, "pushButton_save");
    Drain();
    const auto writes = Written<Sta>(f.sdk, ZVK_CFG_WIFI_STA);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].authtype, 0);
    EXPECT_EQ(writes[0].pairwise, 0);
}
