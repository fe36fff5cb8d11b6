// The network pages: the service-port check they share, the ports page and
// the IP address page, with the camera object made again after a new HTTP
// port or a new address.
#include "forms_support.h"

#include "params/formparamdate.h"
#include "params/formparamhttps.h"
#include "params/formparamnetwork.h"
#include "params/formparamport.h"
#include "params/serviceports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

_ZVK_NET_CFG_S Net()
{
    _ZVK_NET_CFG_S n{};
    n.http = 80;
    n.listen = 5000;
    n.update = 6000;
    n.https = 8443;
    n.multicast_ttl = 64;
    n.multicast_port = 9100;   // shown nowhere: goes back as read
    n.broken_detect = 1;
    return n;
}

void PutPorts(FormsSdk& sdk, bool hikFails = false)
{
    sdk.Put<ZVK_CFG_NET>(IpOf(1), Net());
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    rtsp.rtspsport = 322;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
    _ZVK_PLATFORM_HIK_S hik{};
    hik.port = 8000;
    hik.dataport = 8001;
    sdk.Put<ZVK_CFG_HIK>(IpOf(1), hik);
    _ZVK_PLATFORM_MEARI_S meari{};
    meari.port = 9000;
    sdk.Put<ZVK_CFG_MEARI>(IpOf(1), meari);
    if (hikFails)
        sdk.FailRead(IpOf(1), ZVK_CFG_HIK, ZVK_ERR_TRANSPORT_TIMEOUT);
}

struct PortFixture : FormsFixture
{
    explicit PortFixture(bool hikFails = false)
        : FormsFixture(1, [hikFails](FormsSdk& sdk) { PutPorts(sdk, hikFails); })
        , form(nullptr, &app)
    {
        show(form, 1);
    }
    QLineEdit* edit(const char* name) { return Find<QLineEdit>(form, name); }
    FormParamPort form;
};

}  // namespace

TEST(ServicePorts, TablesAndRules)
{
    EXPECT_EQ(serviceports::Reserved(true).size(), 22);
    EXPECT_EQ(serviceports::Reserved(false).size(), 21);
    EXPECT_FALSE(serviceports::Reserved(false).contains(443));
    EXPECT_EQ(serviceports::FirstInUse({1000, 22, 443}, serviceports::Reserved(false)), 1);
    EXPECT_EQ(serviceports::FirstInUse({1000, 443}, serviceports::Reserved(false)), -1);
    EXPECT_TRUE(serviceports::HasRepeat({80, 5000, 6000, 80}));
    EXPECT_FALSE(serviceports::HasRepeat({80, 5000, 6000, 443}));
}

TEST(PortForm, ReadShowsPorts)
{
    PortFixture f;
    EXPECT_EQ(f.edit("lineEdit_httpPort")->text(), "80");
    EXPECT_EQ(f.edit("lineEdit_listenPort")->text(), "5000");
    EXPECT_EQ(f.edit("lineEdit_updatePort")->text(), "6000");
    EXPECT_EQ(f.edit("lineEdit_httpsPort")->text(), "8443");
    EXPECT_EQ(f.edit("lineEdit_multicastTtl")->text(), "64");
}

// Each own port against the camera's other services and the page's
// reserved table; what a save sends.
TEST(PortForm, SaveAndItsRefusals)
{
    struct Case
    {
        const char* edit;
        const char* value;
        QString tip;
        bool written;
        const char* shownAfter;
        bool hikFails = false;
    };
    const Case cases[] = {
        {"lineEdit_multicastTtl", "32", "Configuration success!", true, "32"},
        {"lineEdit_listenPort", "443", "Configuration success!", true, "443"},   // no 443 here
        {"lineEdit_listenPort", "22", "Port in use!", false, "22"},
        {"lineEdit_listenPort", "65500", "Port in use!", false, "65500"},
        {"lineEdit_updatePort", "8045", "Port in use!", false, "8045"},
        {"lineEdit_listenPort", "554", "Port in use!", false, "554"},     // RTSP
        {"lineEdit_listenPort", "322", "Port in use!", false, "322"},     // RTSPS
        {"lineEdit_updatePort", "8000", "Port in use!", false, "8000"},   // HIK
        {"lineEdit_updatePort", "9000", "Port in use!", false, "9000"},   // MEARI
        {"lineEdit_updatePort", "8001", "Configuration success!", true, "8001"},   // HIK data
        {"lineEdit_updatePort", "8000", "Configuration success!", true, "8000", true},
        {"lineEdit_listenPort", "6000", "The port parameters cannot be the same!", false, "6000"},
        {"lineEdit_httpsPort", "", "The https port in error!", false, "8443"},
        {"lineEdit_listenPort", "", "The listen port in error!", false, "5000"},
        {"lineEdit_multicastTtl", "", "The multicast ttl in error!", false, "64"},
        {"lineEdit_multicastTtl", "300", "The multicast ttl in error!", false, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + "=" + c.value);
        PortFixture f(c.hikFails);
        f.edit(c.edit)->setText(QString::fromLatin1(c.value));
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(TipText(f.form), c.tip);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NET), c.written ? 1 : 0);
        EXPECT_EQ(f.edit(c.edit)->text(), c.shownAfter);
        if (c.written) {
            // The edited field, and the rest as read.
            _ZVK_NET_CFG_S expected = Net();
            const int v = QString::fromLatin1(c.value).toInt();
            if (std::string(c.edit) == "lineEdit_multicastTtl")
                expected.multicast_ttl = uint16_t(v);
            else if (std::string(c.edit) == "lineEdit_listenPort")
                expected.listen = uint16_t(v);
            else
                expected.update = uint16_t(v);
            const _ZVK_NET_CFG_S saved = f.sdk.Get<ZVK_CFG_NET>(IpOf(1));
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

// A multicast TTL the camera keeps beyond 255 (its record holds 16 bits) is
// shown and goes back as read; typed, it is refused.
TEST(PortForm, StoredTtlAbove255GoesBackAsRead)
{
    struct Case
    {
        uint16_t stored;
        const char* typed;   // null: untouched
        QString tip;
        int written;         // the TTL written; -1: nothing
    };
    const Case cases[] = {
        {300, nullptr, "Configuration success!", 300},
        {65535, nullptr, "Configuration success!", 65535},
        {300, "256", "The multicast ttl in error!", -1},
        {300, "0", "The multicast ttl in error!", -1},
        {300, "255", "Configuration success!", 255},
        {64, "1", "Configuration success!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + (c.typed ? c.typed : "-"));
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            PutPorts(sdk);
            _ZVK_NET_CFG_S n = Net();
            n.multicast_ttl = c.stored;
            sdk.Put<ZVK_CFG_NET>(IpOf(1), n);
        });
        FormParamPort form(nullptr, &f.app);
        f.show(form, 1);
        auto* ttl = Find<QLineEdit>(form, "lineEdit_multicastTtl");
        EXPECT_EQ(ttl->text(), QString::number(c.stored));
        if (c.typed)
            ttl->setText(QString::fromLatin1(c.typed));
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(TipText(form), c.tip);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NET), c.written >= 0 ? 1 : 0);
        if (c.written >= 0) {
            _ZVK_NET_CFG_S expected = Net();
            expected.multicast_ttl = uint16_t(c.written);
            const _ZVK_NET_CFG_S saved = f.sdk.Get<ZVK_CFG_NET>(IpOf(1));
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

// Equal ports are refused before anything is asked of the camera.
TEST(PortForm, EqualPortsNeedNoCamera)
{
    PortFixture f;
    f.edit("lineEdit_httpPort")->setText("8080");
    f.edit("lineEdit_httpsPort")->setText("8080");
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    EXPECT_EQ(TipText(f.form), "The port parameters cannot be the same!");
    EXPECT_TRUE(f.sdk.reads().empty());
    EXPECT_TRUE(f.sdk.writes().empty());
}

// A new HTTP port: the camera object is made again for it (one object per
// MAC, checked, in focus), logs in there, and the page reads again. (The
// configuration tab keeps its positions by MAC: ParamTabPositions.)
TEST(PortForm, NewHttpPortMakesTheCameraAgain)
{
    PortFixture f;
    const QSharedPointer<DeviceObject> before = f.app.QueryObject(MacOf(1));
    f.edit("lineEdit_httpPort")->setText("8080");
    Click(f.form, "pushButton_save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.IsWaitingForCamera(); }, 20000));
    ASSERT_TRUE(WaitIdle(f.form));
    const QSharedPointer<DeviceObject> after = f.app.QueryObject(MacOf(1));
    ASSERT_TRUE(after);
    EXPECT_NE(after.data(), before.data());
    EXPECT_EQ(f.app.ObjectCount(), 1);
    _ZVK_EVENT_DEVICE_INFO_EX record{};
    after->GetSearchInfo(&record);
    EXPECT_EQ(record.HttpPort, 8080);
    EXPECT_TRUE(after->IsChecked());
    EXPECT_EQ(f.app.GetModelFocusMacAddr(), MacOf(1));
    EXPECT_EQ(TipText(f.form), "Configuration success!");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_NET>(IpOf(1)).http, 8080);
    EXPECT_GE(CountReads(f.sdk, ZVK_CFG_NET), 1);   // the page read again
    EXPECT_TRUE(Find<QPushButton>(f.form, "pushButton_save")->isEnabled());
}

// What the camera answers decides: a refusal keeps the camera where it is;
// a camera that does not log in at the new port is reported, and one that
// never answered the write is looked for at its old port again.
TEST(PortForm, HttpPortChangeOutcomes)
{
    struct Case
    {
        ZVK_RESULT write;
        bool comesBack;
        QString tip;
        bool madeAgain;
        int portAfter;
    };
    const Case cases[] = {
        {0x81F05, true, "Configuration failure!", false, 80},
        {ZVK_OK, false, "The camera did not come back on its new port!", true, 8080},
        {ZVK_ERR_TRANSPORT_TIMEOUT, false, "The camera did not come back on its new port!",
         true, 80},
        {ZVK_ERR_TRANSPORT_TIMEOUT, true, "Configuration success!", true, 8080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString() + " " + std::to_string(c.write));
        PortFixture f;
        // A camera that never logs in again is given up soon; one that does
        // has all the time a loaded machine needs.
        f.form.SetMoveTimeout(c.comesBack ? 60000 : 1500);
        const QSharedPointer<DeviceObject> before = f.app.QueryObject(MacOf(1));
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.write;
            if (!c.comesBack)
                f.sdk.loginResult[IpOf(1)] = ZVK_ERR_NO_CONNECTION;
        }
        f.edit("lineEdit_httpPort")->setText("8080");
        Click(f.form, "pushButton_save");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.IsWaitingForCamera(); }, 20000));
        WaitIdle(f.form);
        EXPECT_EQ(TipText(f.form), c.tip);
        const QSharedPointer<DeviceObject> after = f.app.QueryObject(MacOf(1));
        ASSERT_TRUE(after);
        EXPECT_EQ(after.data() != before.data(), c.madeAgain);
        _ZVK_EVENT_DEVICE_INFO_EX record{};
        after->GetSearchInfo(&record);
        EXPECT_EQ(record.HttpPort, c.portAfter);
        EXPECT_EQ(f.app.ObjectCount(), 1);
        QMutexLocker l(&f.sdk.lock);
        f.sdk.loginResult.clear();
    }
}

// A save the camera does not take keeps the user's edits: the page does
// not read the camera's ports back over them, and the next save the camera
// takes sends them (a port that stays, and an HTTP port the camera refused
// to move to).
TEST(PortForm, SaveNotTakenKeepsTheEdits)
{
    struct Case
    {
        const char* edit;
        const char* value;
        ZVK_RESULT write;
    };
    const Case cases[] = {
        {"lineEdit_listenPort", "5100", ZVK_RESULT(0x81F0A)},
        {"lineEdit_listenPort", "5100", ZVK_ERR_GENERAL},
        {"lineEdit_listenPort", "5100", ZVK_ERR_TRANSPORT_TIMEOUT},
        {"lineEdit_multicastTtl", "32", ZVK_RESULT(0x81F0A)},
        {"lineEdit_httpPort", "8080", ZVK_RESULT(0x81F05)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + std::to_string(c.write));
        PortFixture f;
        f.edit(c.edit)->setText(QString::fromLatin1(c.value));
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.write;
        }
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NET), 1);
        EXPECT_EQ(CountReads(f.sdk, ZVK_CFG_NET), 0) << "read back over the edit";
        EXPECT_EQ(f.edit(c.edit)->text(), c.value);
        EXPECT_NE(TipText(f.form), "Configuration success!");
        // The next save the camera takes sends the edit (a port that stays).
        if (std::string(c.edit) == "lineEdit_httpPort")
            continue;
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult.erase(IpOf(1));
        }
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        const auto sent = Written<_ZVK_NET_CFG_S>(f.sdk, ZVK_CFG_NET);
        ASSERT_EQ(sent.size(), 1u);
        _ZVK_NET_CFG_S want = Net();
        if (std::string(c.edit) == "lineEdit_listenPort")
            want.listen = 5100;
        else
            want.multicast_ttl = 32;
        EXPECT_EQ(std::memcmp(&sent[0], &want, sizeof want), 0);
    }
}

// The date form's NTP check is the same check (the HTTP port counts there).
TEST(ServicePorts, DateFormSharesTheCheck)
{
    FormsFixture f(1, [](FormsSdk& sdk) { PutPorts(sdk); });
    FormParamDate form(nullptr, &f.app);
    f.show(form, 1);
    Find<QLineEdit>(form, "lineEdit_port")->setText("80");
    Click(form, "pushButton_save");
    EXPECT_EQ(TipText(form), "Port in use!");
    EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_NTP), 0);
}

// ---------------------------------------------------------------------------
// IP address page

namespace {

_ZVK_ETH_CFG_S Eth()
{
    _ZVK_ETH_CFG_S e{};
    e.ip = 0x0A000001;   // 10.0.0.1
    e.submask = 0xFFFFFF00;
    e.gateway = 0x0A0000FE;
    e.ondhcp = 0;
    e.dns_ondhcp = 0;
    e.dns1 = 0x08080808;
    e.dns2 = 0x01010101;
    std::strcpy(e.ip6, "2001:db8::5");
    std::strcpy(e.submask6, "64");
    std::strcpy(e.gateway6, "2001:db8::1");
    e.dhcp_mode = 1;
    e.dhcp_fixed_time = 90;
    std::strcpy(e.hostname, "cam-one");
    return e;
}

struct NetworkFixture : FormsFixture
{
    explicit NetworkFixture(bool oem = false, const _ZVK_ETH_CFG_S& eth = Eth())
        : FormsFixture(1, [eth](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_ETH>(IpOf(1), eth);
              _ZVK_DEVICE_S device{};
              const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, 0x00, 0x01};
              std::memcpy(device.mac_addr, mac, 6);
              sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), device);
          })
        , form(nullptr, &app)
    {
        if (oem) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(1);
            r.OemMacFlag = 1;
            app.OnSearchEvent(&r, 0);
        }
        show(form, 1);
    }
    QLineEdit* edit(const char* name) { return Find<QLineEdit>(form, name); }
    FormParamNetwork form;
};

}  // namespace

TEST(NetworkForm, TextRules)
{
    const std::pair<const char*, bool> v4[] = {
        {"192.168.1.10", true}, {"0.0.0.0", true},        {"255.255.255.255", true},
        {"192.168.1.010", false}, {"8.8.8.08", false},    {"1.2.3", false},
        {"1.2.3.4 ", false},    {"256.1.1.1", false},     {"0x1.2.3.4", false},
        {"", false},
    };
    for (const auto& c : v4)
        EXPECT_EQ(FormParamNetwork::ParseIPv4(QString::fromLatin1(c.first), nullptr), c.second)
            << c.first;
    quint32 v = 0;
    ASSERT_TRUE(FormParamNetwork::ParseIPv4("192.168.1.10", &v));
    EXPECT_EQ(v, 0xC0A8010Au);
    const std::pair<const char*, bool> v6[] = {
        {"2001:db8::1", true},       {"::1", true},      {"::ffff:192.168.1.10", true},
        {" fe80::1%eth0 ", true},    {"fe80::1%", false}, {"2001:db8:::1", false},
        {"12345::1", false},         {"192.168.1.1", false}, {"", false},
    };
    for (const auto& c : v6)
        EXPECT_EQ(FormParamNetwork::IsIPv6(QString::fromLatin1(c.first)), c.second) << c.first;
    uint8_t mac[6] = {};
    EXPECT_TRUE(FormParamNetwork::ParseMac("00-11-22-AA-bb-CC", mac));
    EXPECT_EQ(mac[5], 0xCC);
    EXPECT_FALSE(FormParamNetwork::ParseMac("00:11:22:33:44", mac));
    EXPECT_FALSE(FormParamNetwork::ParseMac("00:11:22-33:44:55", mac));
}

TEST(NetworkForm, ReadShowsTheRecord)
{
    NetworkFixture f;
    EXPECT_TRUE(Find<QRadioButton>(f.form, "radioButton_staticIp")->isChecked());
    EXPECT_EQ(f.edit("lineEdit_ipv4")->text(), "10.0.0.1");
    EXPECT_EQ(f.edit("lineEdit_ipv4Mask")->text(), "255.255.255.0");
    EXPECT_EQ(f.edit("lineEdit_ipv4Gateway")->text(), "10.0.0.254");
    EXPECT_EQ(f.edit("lineEdit_ipv6")->text(), "2001:db8::5");
    EXPECT_EQ(f.edit("lineEdit_ipv6Mask")->text(), "64");
    EXPECT_EQ(f.edit("lineEdit_dhcpFixTime")->text(), "1");   // 90 minutes
    EXPECT_EQ(f.edit("lineEdit_hostname")->text(), "cam-one");
    EXPECT_EQ(f.edit("lineEdit_macAddr")->text(), "00:1A:00:00:00:01");
    EXPECT_TRUE(f.edit("lineEdit_macAddr")->isReadOnly());
    EXPECT_TRUE(Find<QRadioButton>(f.form, "radioButton_staticDns")->isChecked());
    EXPECT_EQ(f.edit("lineEdit_dnsFirst")->text(), "8.8.8.8");
    EXPECT_EQ(f.edit("lineEdit_dnsSecond")->text(), "1.1.1.1");
    EXPECT_FALSE(f.edit("lineEdit_ipv4")->isReadOnly());
}

// What a save sends: the edited field, the rest as read (the 90 minutes
// shown as 1 hour go back as 90); each refusal with its tip.
TEST(NetworkForm, SaveAndItsRefusals)
{
    struct Case
    {
        const char* edit;
        const char* value;
        QString tip;
        std::function<void(_ZVK_ETH_CFG_S&)> expect;   // null: nothing written
    };
    const Case cases[] = {
        {"lineEdit_hostname", "cam-two", "Configuration success!",
         [](_ZVK_ETH_CFG_S& e) { std::strcpy(e.hostname, "cam-two"); }},
        {"lineEdit_dhcpFixTime", "99", "Configuration success!",
         [](_ZVK_ETH_CFG_S& e) { e.dhcp_fixed_time = 48 * 60; }},
        {"lineEdit_ipv6Mask", "200", "Configuration success!",
         [](_ZVK_ETH_CFG_S& e) { std::strcpy(e.submask6, "128"); }},
        {"lineEdit_ipv6", " 2001:db8::7 ", "Configuration success!",
         [](_ZVK_ETH_CFG_S& e) { std::strcpy(e.ip6, "2001:db8::7"); }},
        {"lineEdit_dnsSecond", "9.9.9.9", "Configuration success!",
         [](_ZVK_ETH_CFG_S& e) { e.dns2 = 0x09090909; }},
        {"lineEdit_ipv4", "10.0.0.010", "IPv4 address error!", nullptr},
        {"lineEdit_ipv4", "10.0.0.0", "Presence of illegal parameters!", nullptr},
        {"lineEdit_ipv4", "10.0.0.255", "Presence of illegal parameters!", nullptr},
        {"lineEdit_ipv4Mask", "255.0.255.0", "Presence of illegal parameters!", nullptr},
        {"lineEdit_ipv4Gateway", "127.0.0.1", "Presence of illegal parameters!", nullptr},
        {"lineEdit_ipv4Gateway", "10.0.0.1.", "IPv4 gatway error!", nullptr},
        {"lineEdit_dnsFirst", "8.8.8.08", "DNS1 error!", nullptr},
        {"lineEdit_dnsSecond", "", "DNS2 error!", nullptr},
        {"lineEdit_ipv6", "2001:db8:::1", "IPv6 address error!", nullptr},
        {"lineEdit_ipv6Gateway", "12345::1", "IPv6 Gateway error!", nullptr},
        {"lineEdit_ipv6Mask", "", "IPv6 subnet mask is empty!", nullptr},
        {"lineEdit_hostname", "a-name-that-is-longer-than-the-field", "Hostname is too long!",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + "=" + c.value);
        NetworkFixture f;
        if (std::string(c.edit) == "lineEdit_dhcpFixTime")
            Find<QCheckBox>(f.form, "checkBox_fixDHCP")->setChecked(true);
        f.edit(c.edit)->setText(QString::fromLatin1(c.value));
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(TipText(f.form), c.tip);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_ETH), c.expect ? 1 : 0);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_OEM_ETH), 0);
        if (c.expect) {
            _ZVK_ETH_CFG_S expected = Eth();
            c.expect(expected);
            const _ZVK_ETH_CFG_S saved = f.sdk.Get<ZVK_CFG_ETH>(IpOf(1));
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

TEST(NetworkForm, ModesAndDns)
{
    _ZVK_ETH_CFG_S dhcp = Eth();
    dhcp.ondhcp = 1;
    dhcp.dns_ondhcp = 1;
    NetworkFixture f(false, dhcp);
    EXPECT_TRUE(Find<QRadioButton>(f.form, "radioButton_dhcp")->isChecked());
    EXPECT_TRUE(f.edit("lineEdit_ipv4")->isReadOnly());
    EXPECT_EQ(f.edit("lineEdit_autoDNS")->text(), "8.8.8.8");
    // A fixed address after DNS from DHCP: static DNS is saved.
    Find<QRadioButton>(f.form, "radioButton_staticIp")->click();
    EXPECT_TRUE(Find<QRadioButton>(f.form, "radioButton_staticDns")->isChecked());
    Click(f.form, "pushButton_save");
    const _ZVK_ETH_CFG_S saved = f.sdk.Get<ZVK_CFG_ETH>(IpOf(1));
    EXPECT_EQ(saved.ondhcp, 0);
    EXPECT_EQ(saved.dns_ondhcp, 0);
}

// The hardware address on a camera that takes one: written first, to the
// camera in focus alone; a malformed one sends nothing.
TEST(NetworkForm, OemAddress)
{
    struct Case
    {
        const char* text;
        QString tip;
        bool written;
    };
    const Case cases[] = {
        {"00-11-22-AA-bb-CC", "Configuration success!", true},
        {"00:11:22:33:44", "Mac addr error!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetworkFixture f(true);
        // All zeros read: the device's own address shows.
        EXPECT_EQ(f.edit("lineEdit_macAddr")->text(), "00:1A:00:00:00:01");
        EXPECT_FALSE(f.edit("lineEdit_macAddr")->isReadOnly());
        f.edit("lineEdit_macAddr")->setText(QString::fromLatin1(c.text));
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(TipText(f.form), c.tip);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_OEM_ETH), c.written ? 1 : 0);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_ETH), c.written ? 1 : 0);
        if (c.written) {
            const auto oem = f.sdk.Get<ZVK_CFG_OEM_ETH>(IpOf(1));
            const uint8_t want[6] = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
            EXPECT_EQ(std::memcmp(oem.mac, want, 6), 0);
            const auto writes = f.sdk.writes();
            EXPECT_EQ(writes.front().type, int(ZVK_CFG_OEM_ETH));
        }
    }
}

// A new fixed address: the camera object is made again at it and the page
// reads again there.
TEST(NetworkForm, NewAddressMakesTheCameraAgain)
{
    NetworkFixture f;
    const QSharedPointer<DeviceObject> before = f.app.QueryObject(MacOf(1));
    f.edit("lineEdit_ipv4")->setText("10.0.0.77");
    Click(f.form, "pushButton_save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.IsWaitingForCamera(); }, 20000));
    WaitIdle(f.form);
    const QSharedPointer<DeviceObject> after = f.app.QueryObject(MacOf(1));
    ASSERT_TRUE(after);
    EXPECT_NE(after.data(), before.data());
    _ZVK_EVENT_DEVICE_INFO_EX record{};
    after->GetSearchInfo(&record);
    EXPECT_STREQ(record.DeviceIp, "10.0.0.77");
    EXPECT_EQ(TipText(f.form), "Configuration success!");
    EXPECT_EQ(f.app.ObjectCount(), 1);
}

// ---------------------------------------------------------------------------
// What belongs to one camera goes to the camera in focus alone, even with a
// second camera checked: its address settings, its own ports, its HTTPS
// files and the choice of them.

TEST(FocusCameraOnly, TwoCheckedCamerasAndOneWritten)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            sdk.Put<ZVK_CFG_ETH>(IpOf(n), Eth());
            _ZVK_DEVICE_S device{};
            device.mac_addr[5] = uint8_t(n);
            sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(n), device);
            sdk.Put<ZVK_CFG_NET>(IpOf(n), Net());
            _ZVK_HTTPSFILE_CFG_S files{};
            std::strcpy(files.file[0].name, "a.crt");
            files.file[0].valid = 1;
            std::strcpy(files.file[1].name, "b.crt");
            files.file[1].valid = 1;
            sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(n), files, 0, 0);
            _ZVK_HTTPS_CFG_S https{};
            std::strcpy(https.crt_path, "a.crt");
            sdk.Put<ZVK_CFG_HTTPS>(IpOf(n), https);
        }
    });
    auto checkBoth = [&f]() {
        f.app.SetCheckedFlagAll(false);
        f.app.QueryObject(MacOf(1))->SetCheckedFlag(true);
        f.app.QueryObject(MacOf(2))->SetCheckedFlag(true);
    };
    auto onlyFirst = [&f](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(f.sdk.writes().empty() && f.sdk.commands().empty());
        for (const auto& w : f.sdk.writes())
            EXPECT_EQ(w.ip, IpOf(1)) << "type " << w.type;
        for (const auto& c : f.sdk.commands())
            EXPECT_EQ(c.ip, IpOf(1)) << "command " << c.command;
    };

    FormParamNetwork network(nullptr, &f.app);
    f.show(network, 1);
    checkBoth();
    Find<QLineEdit>(network, "lineEdit_dnsSecond")->setText("9.9.9.9");
    f.sdk.clearLog();
    Click(network, "pushButton_save");
    EXPECT_EQ(TipText(network), "Configuration success!");
    onlyFirst("IP address");

    FormParamPort ports(nullptr, &f.app);
    f.show(ports, 1);
    checkBoth();
    Find<QLineEdit>(ports, "lineEdit_listenPort")->setText("5001");
    f.sdk.clearLog();
    Click(ports, "pushButton_save");
    EXPECT_EQ(TipText(ports), "Configuration success!");
    onlyFirst("Ports");

    FormParamHttps https(nullptr, &f.app);
    f.show(https, 1);
    checkBoth();
    Find<QComboBox>(https, "comboBox_crt")->setCurrentIndex(1);
    f.sdk.clearLog();
    Click(https, "pushButton_save");
    onlyFirst("HTTPS save");
    f.sdk.clearLog();
    Click(https, "pushButton_crtDelete");
    onlyFirst("HTTPS delete");
    EXPECT_STREQ(f.sdk.Get<ZVK_CFG_HTTPS>(IpOf(2)).crt_path, "a.crt");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_NET>(IpOf(2)).listen, 5000);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_ETH>(IpOf(2)).dns2, Eth().dns2);
}

// A camera that takes its own hardware address: the address is written
// first, and the network record after it still carries every edit of the
// user's (the switch to a fixed address, the DHCP hold time in hours).
TEST(NetworkForm, EditsGoOutAfterTheHardwareAddress)
{
    _ZVK_ETH_CFG_S dhcp = Eth();
    dhcp.ondhcp = 1;
    dhcp.dhcp_mode = 1;
    dhcp.dhcp_fixed_time = 60;
    struct Case
    {
        const char* name;
        std::function<void(NetworkFixture&)> edit;
        std::function<void(_ZVK_ETH_CFG_S&)> expect;
    };
    const Case cases[] = {
        {"DHCP to a fixed address",
         [](NetworkFixture& f) { Find<QRadioButton>(f.form, "radioButton_staticIp")->click(); },
         [](_ZVK_ETH_CFG_S& e) {
             e.ondhcp = 0;
             e.dns_ondhcp = 0;
         }},
        {"a hold time of 5 h", [](NetworkFixture& f) { f.edit("lineEdit_dhcpFixTime")->setText("5"); },
         [](_ZVK_ETH_CFG_S& e) { e.dhcp_fixed_time = 5 * 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkFixture f(true, dhcp);
        c.edit(f);
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(TipText(f.form), "Configuration success!");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].type, int(ZVK_CFG_OEM_ETH));
        EXPECT_EQ(writes[1].type, int(ZVK_CFG_ETH));
        _ZVK_ETH_CFG_S expected = dhcp;
        c.expect(expected);
        const _ZVK_ETH_CFG_S saved = f.sdk.Get<ZVK_CFG_ETH>(IpOf(1));
        EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    }
}

// A network record the page refuses: nothing goes out, not even the
// hardware address that would have been written first.
TEST(NetworkForm, RefusalWritesNoHardwareAddress)
{
    NetworkFixture f(true);
    f.edit("lineEdit_macAddr")->setText("00-11-22-AA-bb-CC");
    f.edit("lineEdit_hostname")->setText("a-name-that-is-longer-than-the-field");
    f.sdk.clearLog();
    Click(f.form, "pushButton_save");
    EXPECT_EQ(TipText(f.form), "Hostname is too long!");
    EXPECT_TRUE(f.sdk.writes().empty());
}

// Values the page's check would correct go back as read while untouched: a
// DHCP hold time beyond 48 h (2940 to 5999 minutes), an IPv6 prefix above
// 128; the check corrects them only when the user typed them.
TEST(NetworkForm, UntouchedValuesBeyondTheChecksGoBackAsRead)
{
    for (const uint16_t minutes : {uint16_t(2940), uint16_t(5999)}) {
        SCOPED_TRACE(minutes);
        _ZVK_ETH_CFG_S stored = Eth();
        stored.ondhcp = 1;
        stored.dhcp_mode = 1;
        stored.dhcp_fixed_time = minutes;
        std::strcpy(stored.submask6, "200");
        NetworkFixture f(false, stored);
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(TipText(f.form), "Configuration success!");
        ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_ETH), 1);
        const _ZVK_ETH_CFG_S saved = f.sdk.Get<ZVK_CFG_ETH>(IpOf(1));
        EXPECT_EQ(saved.dhcp_fixed_time, minutes);
        EXPECT_STREQ(saved.submask6, "200");
        EXPECT_EQ(std::memcmp(&saved, &stored, sizeof saved), 0);
    }
}

// Two ports the camera has not set (0 each) are not "the same": the page
// saves, untouched or with another field edited, and the unset ports go
// back as 0.
TEST(PortForm, TwoUnsetPortsDoNotRefuseTheSave)
{
    for (const char* edit : {"", "lineEdit_multicastTtl"}) {
        SCOPED_TRACE(edit);
        _ZVK_NET_CFG_S stored = Net();
        stored.update = 0;
        stored.https = 0;
        FormsFixture f(1, [&stored](FormsSdk& sdk) {
            PutPorts(sdk);
            sdk.Put<ZVK_CFG_NET>(IpOf(1), stored);
        });
        FormParamPort form(nullptr, &f.app);
        f.show(form, 1);
        if (edit[0])
            Find<QLineEdit>(form, edit)->setText("32");
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(TipText(form), "Configuration success!");
        ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_NET), 1);
        _ZVK_NET_CFG_S expected = stored;
        if (edit[0])
            expected.multicast_ttl = 32;
        const _ZVK_NET_CFG_S saved = f.sdk.Get<ZVK_CFG_NET>(IpOf(1));
        EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
    }
    EXPECT_FALSE(serviceports::HasRepeat({80, 5000, 0, 0}));
    EXPECT_TRUE(serviceports::HasRepeat({80, 80, 0, 0}));
}

// A save the camera refused, or did not answer, reads the page again and
// keeps what the user typed: the next save sends it. With the hardware
// address too (its record refused first).
TEST(NetworkForm, SaveNotTakenReadsAgainAndKeepsTheEdit)
{
    struct Case
    {
        const char* name;
        bool oem;
        ZVK_RESULT result;
    };
    const Case cases[] = {
        {"refused", false, ZVK_RESULT(0x81F0A)},
        {"no answer", false, ZVK_ERR_TRANSPORT_TIMEOUT},
        {"hardware address refused", true, ZVK_RESULT(0x81F0A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkFixture f(c.oem);
        f.edit("lineEdit_hostname")->setText("lobby");
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.result;
        }
        const int readsBefore = CountReads(f.sdk, ZVK_CFG_ETH);
        Click(f.form, "pushButton_save");
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_ETH) > readsBefore; }, 20000));
        ASSERT_TRUE(WaitIdle(f.form));
        FormsFixture::settle();
        EXPECT_EQ(TipText(f.form), "Configuration failure!");
        EXPECT_EQ(f.edit("lineEdit_hostname")->text(), "lobby");
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult.erase(IpOf(1));
        }
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_STREQ(f.sdk.Get<ZVK_CFG_ETH>(IpOf(1)).hostname, "lobby");
    }
}
