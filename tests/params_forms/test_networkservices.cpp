// The service pages of the network group: alarm centre, DDNS and e-mail
// (with its test), each with the shared service-port check.
#include "forms_support.h"

#include "forms/camerapoller.h"
#include "params/formparamalarmcenter.h"
#include "params/formparamdate.h"
#include "params/formparamddns.h"
#include "params/formparamftp.h"
#include "params/formparamplatform.h"
#include "params/formparamport.h"
#include "params/formparamrtp.h"
#include "params/formparamrtsp.h"
#include "params/formparamsmtp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <atomic>
#include <memory>

namespace {

// The camera's service ports every case starts from.
void PutServicePorts(FormsSdk& sdk)
{
    _ZVK_NET_CFG_S net{};
    net.http = 80;
    net.listen = 5000;
    net.update = 6000;
    sdk.Put<ZVK_CFG_NET>(IpOf(1), net);
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
    _ZVK_PLATFORM_HIK_S hik{};
    hik.port = 8000;
    sdk.Put<ZVK_CFG_HIK>(IpOf(1), hik);
    _ZVK_PLATFORM_MEARI_S meari{};
    meari.port = 9000;
    sdk.Put<ZVK_CFG_MEARI>(IpOf(1), meari);
}

_ZVK_ALARM_CENTER_CFG_S Center()
{
    _ZVK_ALARM_CENTER_CFG_S c{};
    c.open = 1;
    c.port = 7200;
    c.reserved[3] = 9;   // shown nowhere: goes back as read
    std::strcpy(c.domain, "alarm.example");
    return c;
}

_ZVK_DDNS_CFG_S Ddns()
{
    _ZVK_DDNS_CFG_S d{};
    d.on = 1;
    d.type = 2;
    std::strcpy(d.account, "cam.example.org");
    std::strcpy(d.name, "owner");
    std::strcpy(d.pwd, "s3cret!");
    d.port = 8245;
    d.times = 90;
    return d;
}

_ZVK_SMTP_CFG_S Smtp()
{
    _ZVK_SMTP_CFG_S s{};
    std::strcpy(s.hub, "smtp.example.org");
    std::strcpy(s.addr, "cam@example.org");
    std::strcpy(s.user, "cam");
    std::strcpy(s.psw, "mail-pass");
    std::strcpy(s.recipient_addr, "a@example.org;b@example.org");
    std::strcpy(s.title, "Alarm");
    s.enable_ssl = 1;
    s.port = 465;
    return s;
}

template <class Form>
struct ServiceFixture : FormsFixture
{
    explicit ServiceFixture(const std::function<void(FormsSdk&)>& more)
        : FormsFixture(1, [more](FormsSdk& sdk) {
              PutServicePorts(sdk);
              more(sdk);
          })
        , form(nullptr, &app)
    {
        show(form, 1);
    }
    QLineEdit* edit(const char* name) { return Find<QLineEdit>(form, name); }
    QString tip() { return TipText(form); }
    int writes(int type) { return CountWrites(sdk, type); }
    Form form;
};

// One edit and what it gives: the tip, and the record saved (null: nothing
// written).
template <class Rec>
struct EditCase
{
    const char* edit;
    QString value;
    QString tip;
    std::function<void(Rec&)> expect;
};

template <class Form, _ZVK_CONFIG_TYPE_E T>
void RunCases(const std::vector<EditCase<zvk::ConfigRecordT<T>>>& cases,
              const zvk::ConfigRecordT<T>& stored)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + "=" + c.value.toStdString());
        ServiceFixture<Form> f([&stored](FormsSdk& sdk) { sdk.Put<T>(IpOf(1), stored); });
        if (c.edit[0])
            f.edit(c.edit)->setText(c.value);
        f.sdk.clearLog();
        Click(f.form, "pushButton_save");
        EXPECT_EQ(f.tip(), c.tip);
        EXPECT_EQ(f.writes(T), c.expect ? 1 : 0);
        if (c.expect) {
            zvk::ConfigRecordT<T> expected = stored;
            c.expect(expected);
            const zvk::ConfigRecordT<T> saved = f.sdk.template Get<T>(IpOf(1));
            EXPECT_EQ(std::memcmp(&saved, &expected, sizeof saved), 0);
        }
    }
}

// A text field as a save writes it: the text, zeros after it.
template <std::size_t N>
void Set(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strcpy(field, text);
}

const QString kOk = QStringLiteral("Configuration success!");
const QString kInUse = QStringLiteral("Port in use!");

}  // namespace

TEST(AlarmCenterForm, ReadShowsTheRecord)
{
    _ZVK_ALARM_CENTER_CFG_S unset = Center();
    unset.port = 0;
    ServiceFixture<FormParamAlarmCenter> f(
        [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_ALARM_CENTER>(IpOf(1), unset); });
    EXPECT_TRUE(Find<QCheckBox>(f.form, "checkBox_enable")->isChecked());
    EXPECT_EQ(f.edit("lineEdit_port")->text(), "");   // 0: not set
    EXPECT_EQ(f.edit("lineEdit_serverAddress")->text(), "alarm.example");
    // Saving with the empty port untouched: the camera's own port (0) goes
    // back as read, and the field stays empty; typed and emptied again, it
    // is still untouched.
    f.edit("lineEdit_port")->setText("7300");
    f.edit("lineEdit_port")->setText("");
    Click(f.form, "pushButton_save");
    EXPECT_EQ(f.tip(), "Configuration success!");
    EXPECT_EQ(f.edit("lineEdit_port")->text(), "");
    EXPECT_EQ(f.writes(ZVK_CFG_ALARM_CENTER), 1);
}

TEST(AlarmCenterForm, SaveAndItsRefusals)
{
    using Rec = _ZVK_ALARM_CENTER_CFG_S;
    RunCases<FormParamAlarmCenter, ZVK_CFG_ALARM_CENTER>(
        {
            {"lineEdit_port", "7300", kOk, [](Rec& r) { r.port = 7300; }},
            {"lineEdit_serverAddress", "10.1.2.3", kOk,
             [](Rec& r) { Set(r.domain, "10.1.2.3"); }},
            {"lineEdit_port", "443", kInUse, nullptr},
            {"lineEdit_port", "80", kInUse, nullptr},     // the camera's HTTP port
            {"lineEdit_port", "554", kInUse, nullptr},    // its RTSP port
            {"lineEdit_port", "9000", kInUse, nullptr},   // its MEARI port
            {"lineEdit_serverAddress", QStringLiteral("报警.example"),
             "Server address special characters exist!", nullptr},
            {"lineEdit_serverAddress", QStringLiteral("café.example"), kOk,
             [](Rec& r) { Set(r.domain, "caf\xc3\xa9.example"); }},
        },
        Center());
}

TEST(DdnsForm, ReadShowsTheRecordButNotThePassword)
{
    ServiceFixture<FormParamDdns> f([](FormsSdk& sdk) { sdk.Put<ZVK_CFG_DDNS>(IpOf(1), Ddns()); });
    EXPECT_TRUE(Find<QCheckBox>(f.form, "checkBox_enableDdns")->isChecked());
    EXPECT_EQ(Find<QComboBox>(f.form, "comboBox_serverType")->currentText(), "NO-IP");
    EXPECT_EQ(f.edit("lineEdit_serverPort")->text(), "8245");
    EXPECT_EQ(f.edit("lineEdit_domainName")->text(), "cam.example.org");
    EXPECT_EQ(f.edit("lineEdit_account")->text(), "owner");
    EXPECT_EQ(f.edit("lineEdit_password")->text(), "");
    EXPECT_EQ(f.edit("lineEdit_password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.edit("lineEdit_checkInterval")->text(), "1");
}

// What a save sends: the edited field; the rest (the password, the 90
// seconds shown as 1 minute) as read.
TEST(DdnsForm, SaveAndItsRefusals)
{
    using Rec = _ZVK_DDNS_CFG_S;
    RunCases<FormParamDdns, ZVK_CFG_DDNS>(
        {
            {"", "", kOk, [](Rec&) {}},
            {"lineEdit_password", "n3w-pass", kOk, [](Rec& r) { Set(r.pwd, "n3w-pass"); }},
            {"lineEdit_checkInterval", "5", kOk, [](Rec& r) { r.times = 300; }},
            {"lineEdit_domainName", "other.example.org", kOk,
             [](Rec& r) { Set(r.account, "other.example.org"); }},
            {"lineEdit_serverPort", "80", kOk, [](Rec& r) { r.port = 80; }},   // HTTP not counted
            {"lineEdit_serverPort", "5000", kInUse, nullptr},
            {"lineEdit_serverPort", "443", kInUse, nullptr},
            {"lineEdit_serverPort", "", "The server port in error!", nullptr},
            {"lineEdit_checkInterval", "", "The check interval in error!", nullptr},
            {"lineEdit_domainName", QStringLiteral("域名.org"),
             "Domain name special characters exist!", nullptr},
            {"lineEdit_account", QStringLiteral("用户"), "Account special characters exist!",
             nullptr},
            {"lineEdit_password", QStringLiteral("密码"), "Password special characters exist!",
             nullptr},
            {"lineEdit_account", QString(40, QLatin1Char('a')), "Account is too long!", nullptr},
        },
        Ddns());
}

TEST(SmtpForm, SaveAndItsRefusals)
{
    using Rec = _ZVK_SMTP_CFG_S;
    RunCases<FormParamSmtp, ZVK_CFG_SMTP>(
        {
            {"", "", kOk, [](Rec&) {}},   // the password goes back as read
            {"lineEdit_password", "p2", kOk, [](Rec& r) { Set(r.psw, "p2"); }},
            {"lineEdit_recEmailAddr", "x@example.org;y@example.org", kOk,
             [](Rec& r) { Set(r.recipient_addr, "x@example.org;y@example.org"); }},
            {"lineEdit_recEmailAddr", "", kOk, [](Rec& r) { Set(r.recipient_addr, ""); }},
            {"lineEdit_title", QString(31, QLatin1Char('t')), kOk,
             [](Rec& r) { Set(r.title, std::string(31, 't').c_str()); }},
            {"lineEdit_title", QString(11, QChar(0x544A)), "title is too long!", nullptr},
            {"lineEdit_serverPort", "80", kInUse, nullptr},
            {"lineEdit_serverPort", "443", kInUse, nullptr},
            {"lineEdit_serverPort", "", "The server port in error!", nullptr},
            {"lineEdit_serverAddr", QStringLiteral("邮件.org"),
             "Server url special characters exist!", nullptr},
            {"lineEdit_sendEmailAddr", QStringLiteral("发@x.org"),
             "Sender addr special characters exist!", nullptr},
            {"lineEdit_recEmailAddr", QStringLiteral("收@x.org"),
             "Recipient addr special characters exist!", nullptr},
        },
        Smtp());
}

// The e-mail test: the command to the checked cameras, then the state asked
// of the camera in focus until it is final. Success, failure and a test that
// never ends are each shown as they are.
TEST(SmtpForm, TestFollowsTheCamerasState)
{
    struct Case
    {
        std::vector<uint32_t> states;   // the last repeats
        ZVK_RESULT command;
        QString tip;
        bool stillPolling;
    };
    const Case cases[] = {
        {{FormParamSmtp::kTestRunning, FormParamSmtp::kTestRunning, 0}, ZVK_OK,
         "Smtp test success!", false},
        {{FormParamSmtp::kTestIdle, 0x81F40}, ZVK_OK, "Smtp test failure!", false},
        {{FormParamSmtp::kTestRunning}, ZVK_OK, "Smtp Testing...", true},
        {{0}, 0x81F05, "Smtp test failure!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        auto rounds = std::make_shared<std::atomic<int>>(0);
        const std::vector<uint32_t> states = c.states;
        ServiceFixture<FormParamSmtp> f([&](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp());
            sdk.afterRead = [rounds, states](int, int type, void* record) {
                if (type != ZVK_CFG_SMTP_TEST)
                    return;
                const int n = (*rounds)++;
                static_cast<_ZVK_SMTP_TEST_INFO_S*>(record)->status =
                    states[std::min<std::size_t>(std::size_t(n), states.size() - 1)];
            };
        });
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.command;
        }
        f.sdk.clearLog();
        Click(f.form, "pushButton_test");
        ASSERT_EQ(f.sdk.commands().size(), 1u);
        EXPECT_EQ(f.sdk.commands().front().command, int(ZVK_CMD_SMTP_TEST));
        if (c.stillPolling) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.Poller()->Rounds() >= 3; }, 20000));
            EXPECT_TRUE(f.form.Poller()->IsRunning());
            EXPECT_EQ(f.tip(), c.tip);
            // A page change ends it, and its tip.
            emit f.form.StopPoller();
            EXPECT_FALSE(f.form.Poller()->IsRunning());
            EXPECT_EQ(f.tip(), "");
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.Poller()->IsRunning(); }, 20000));
            EXPECT_EQ(f.tip(), c.tip);
            EXPECT_EQ(f.form.Poller()->Rounds(), c.command == ZVK_OK ? int(c.states.size()) : 0);
        }
    }
}

// Only the camera's explicit 0 is a success: a reply without a status, or
// one that cannot be read (such as a reply that is no XML), is no result
// yet. "Smtp Testing..." stays meanwhile (past the tips' 2 s), and a test
// without a result after the round limit is a failure.
TEST(SmtpForm, TestWithoutAResultIsBoundedAndNeverASuccess)
{
    struct Case
    {
        const char* name;
        bool noStatus;          // the reply carries no status
        ZVK_RESULT read;        // what each status read answers
    };
    const Case cases[] = {
        {"no status in the reply", true, ZVK_OK},
        {"a reply that is no XML", false, ZVK_ERR_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFixture<FormParamSmtp> f([](FormsSdk& sdk) { sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp()); });
        if (c.read != ZVK_OK)
            f.sdk.FailRead(IpOf(1), ZVK_CFG_SMTP_TEST, c.read);
        // Rounds 1 s apart, four at most.
        f.form.SetTestTiming(1000, 4);
        auto* label = Find<QLabel>(f.form, "label_tipMessage");
        Click(f.form, "pushButton_test");
        ASSERT_EQ(f.sdk.commands().size(), 1u);
        // A camera slow to answer: the busy tip outlasts the tips' 2 s (it
        // has no clearing under way while the poll's read is held).
        f.sdk.readGate.Close();
        ASSERT_TRUE(WaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 20000)) << "the poll's read";
        EXPECT_TRUE(FormsFixture::settle());
        EXPECT_EQ(label->text(), "Smtp Testing...");
        EXPECT_FALSE(TipClearing(f.form));
        f.sdk.readGate.Open();
        // Past the tips' 2 s the test is still shown under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.Poller()->Rounds() >= 3; }, 20000));
        EXPECT_TRUE(f.form.Poller()->IsRunning());
        EXPECT_EQ(label->text(), "Smtp Testing...");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.Poller()->IsRunning(); }, 20000));
        EXPECT_EQ(f.form.Poller()->Rounds(), 4);
        EXPECT_EQ(f.tip(), "Smtp test failure!");
    }
}

// A test whose camera goes away before it reports is a failure, not a tip
// left standing.
TEST(SmtpForm, TestWhoseCameraLeavesFails)
{
    ServiceFixture<FormParamSmtp> f([](FormsSdk& sdk) { sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp()); });
    f.form.SetTestTiming(200, 1000);
    Click(f.form, "pushButton_test");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.Poller()->Rounds() >= 1; }, 20000));
    f.app.QueryObject(MacOf(1))->Logout();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.Poller()->IsRunning(); }, 20000));
    EXPECT_EQ(f.tip(), "Smtp test failure!");
}

// A password typed before a test of the settings (the test sends what the
// camera holds) is still the user's edit: the next Save writes it.
TEST(ServiceTests, EditsTypedBeforeATestGoOutWithTheNextSave)
{
    struct Case
    {
        const char* name;
        std::function<ParamForm*(FennickApp*)> make;
        std::function<void(FormsSdk&)> put;
        int type, testType;
        QString testDone;
        std::function<std::string(FormsSdk&)> password;   // what the camera holds
    };
    auto ftp = [] {
        _ZVK_FTP_CFG_S r{};
        std::strcpy(r.url, "ftp.example.org");
        r.port = 21;
        std::strcpy(r.user, "cam");
        std::strcpy(r.psw, "old-pass");
        std::strcpy(r.path, "/up");
        return r;
    };
    const Case cases[] = {
        {"e-mail", [](FennickApp* a) -> ParamForm* { return new FormParamSmtp(nullptr, a); },
         [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp()); }, ZVK_CFG_SMTP,
         ZVK_CFG_SMTP_TEST, "Smtp test success!",
         [](FormsSdk& sdk) { return std::string(sdk.Get<ZVK_CFG_SMTP>(IpOf(1)).psw); }},
        {"FTP", [](FennickApp* a) -> ParamForm* { return new FormParamFtp(nullptr, a); },
         [ftp](FormsSdk& sdk) { sdk.Put<ZVK_CFG_FTP>(IpOf(1), ftp()); }, ZVK_CFG_FTP,
         ZVK_CFG_FTP_TEST, "Ftp test success!",
         [](FormsSdk& sdk) { return std::string(sdk.Get<ZVK_CFG_FTP>(IpOf(1)).psw); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int testType = c.testType;
        FormsFixture f(1, [&c, testType](FormsSdk& sdk) {
            PutServicePorts(sdk);
            c.put(sdk);
            // Every test reports success at its first poll.
            sdk.afterRead = [testType](int, int type, void* record) {
                if (type == testType)
                    std::memset(record, 0, RecordSize(testType));
            };
        });
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        f.show(*form, 1);
        Find<QLineEdit>(*form, "lineEdit_password")->setText("new-pass");
        f.sdk.clearLog();
        Click(*form, "pushButton_test");
        ASSERT_EQ(f.sdk.commands().size(), 1u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return TipText(*form) == c.testDone; }, 20000))
            << TipText(*form).toStdString();
        EXPECT_EQ(CountWrites(f.sdk, c.type), 0);
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), kOk);
        ASSERT_EQ(CountWrites(f.sdk, c.type), 1);
        EXPECT_EQ(c.password(f.sdk), "new-pass");
    }
}

// Every page with a port check: a camera that logged out after the page read
// it gets no write and no question; the save says it failed.
TEST(PortCheckPages, CameraLoggedOutAtSave)
{
    struct Page
    {
        const char* name;
        std::function<ParamForm*(FennickApp*)> make;
    };
    const Page pages[] = {
        {"Ports", [](FennickApp* a) -> ParamForm* { return new FormParamPort(nullptr, a); }},
        {"Date and Time", [](FennickApp* a) -> ParamForm* { return new FormParamDate(nullptr, a); }},
        {"AlarmCenter",
         [](FennickApp* a) -> ParamForm* { return new FormParamAlarmCenter(nullptr, a); }},
        {"DDNS", [](FennickApp* a) -> ParamForm* { return new FormParamDdns(nullptr, a); }},
        {"SMTP", [](FennickApp* a) -> ParamForm* { return new FormParamSmtp(nullptr, a); }},
        {"RTSP", [](FennickApp* a) -> ParamForm* { return new FormParamRtsp(nullptr, a); }},
        {"RTP", [](FennickApp* a) -> ParamForm* { return new FormParamRtp(nullptr, a); }},
        {"HIK", [](FennickApp* a) -> ParamForm* { return new FormParamHik(nullptr, a); }},
        {"MEARI", [](FennickApp* a) -> ParamForm* { return new FormParamMeari(nullptr, a); }},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        FormsFixture f(1, [](FormsSdk& sdk) {
            PutServicePorts(sdk);
            sdk.Put<ZVK_CFG_ALARM_CENTER>(IpOf(1), Center());
            sdk.Put<ZVK_CFG_DDNS>(IpOf(1), Ddns());
            sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp());
            _ZVK_NTP_CFG_S ntp{};
            ntp.on = 1;
            ntp.ntpport = 123;
            std::strcpy(ntp.server, "pool.example.org");
            sdk.Put<ZVK_CFG_NTP>(IpOf(1), ntp);
            _ZVK_RTP_CFG_S rtp{};
            rtp.enable = 1;
            rtp.streamid = 1;
            rtp.rtpport = 5004;
            rtp.mtu = 1400;
            std::strcpy(rtp.url, "239.1.1.1");
            sdk.Put<ZVK_CFG_RTP>(IpOf(1), rtp);
        });
        std::unique_ptr<ParamForm> form(p.make(&f.app));
        f.show(*form, 1);
        f.app.QueryObject(MacOf(1))->Logout();
        f.sdk.clearLog();
        f.boxes.clear();
        Click(*form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        EXPECT_EQ(TipText(*form), "Configuration failure!");
    }
}

namespace {

// One page's field that a save refuses empty: the value put back, the
// refusal.
struct EmptiedField
{
    const char* page;
    std::function<ParamForm*(FennickApp*)> make;
    int type;
    const char* edit;
    const char* putBack;
    const char* refusal;
};

void PutRecords(FormsSdk& sdk)
{
    PutServicePorts(sdk);
    sdk.Put<ZVK_CFG_ALARM_CENTER>(IpOf(1), Center());
    sdk.Put<ZVK_CFG_DDNS>(IpOf(1), Ddns());
    sdk.Put<ZVK_CFG_SMTP>(IpOf(1), Smtp());
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    rtsp.mtu = 1400;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
    _ZVK_NTP_CFG_S ntp{};
    ntp.on = 1;
    ntp.ntpport = 123;
    std::strcpy(ntp.server, "pool.example.org");
    sdk.Put<ZVK_CFG_NTP>(IpOf(1), ntp);
}

template <class Form>
std::function<ParamForm*(FennickApp*)> Maker()
{
    return [](FennickApp* a) -> ParamForm* { return new Form(nullptr, a); };
}

}  // namespace

// Every field a save refuses empty gets the camera's value back (the last
// read) with the page's own refusal, and nothing is written.
TEST(PortCheckPages, EmptiedFieldGetsItsValueBack)
{
    const EmptiedField fields[] = {
        {"AlarmCenter", Maker<FormParamAlarmCenter>(), ZVK_CFG_ALARM_CENTER, "lineEdit_port",
         "7200", "The port in error!"},
        {"DDNS", Maker<FormParamDdns>(), ZVK_CFG_DDNS, "lineEdit_serverPort", "8245",
         "The server port in error!"},
        {"DDNS", Maker<FormParamDdns>(), ZVK_CFG_DDNS, "lineEdit_checkInterval", "1",
         "The check interval in error!"},
        {"SMTP", Maker<FormParamSmtp>(), ZVK_CFG_SMTP, "lineEdit_serverPort", "465",
         "The server port in error!"},
        {"RTSP", Maker<FormParamRtsp>(), ZVK_CFG_RTSP, "lineEdit_port", "554",
         "The port in error!"},
        {"RTSP", Maker<FormParamRtsp>(), ZVK_CFG_RTSP, "lineEdit_mtu", "1400",
         "The mtu in error!"},
        {"HIK", Maker<FormParamHik>(), ZVK_CFG_HIK, "lineEdit_port", "8000",
         "The port in error!"},
        {"MEARI", Maker<FormParamMeari>(), ZVK_CFG_MEARI, "lineEdit_port", "9000",
         "The port in error!"},
        {"Date and Time", Maker<FormParamDate>(), ZVK_CFG_NTP, "lineEdit_port", "123",
         "Port is in error!"},
        {"Ports", Maker<FormParamPort>(), ZVK_CFG_NET, "lineEdit_updatePort", "6000",
         "The update port in error!"},
    };
    for (const EmptiedField& c : fields) {
        SCOPED_TRACE(std::string(c.page) + " " + c.edit);
        FormsFixture f(1, PutRecords);
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        f.show(*form, 1);
        auto* edit = Find<QLineEdit>(*form, c.edit);
        ASSERT_TRUE(edit);
        edit->clear();
        f.sdk.clearLog();
        f.boxes.clear();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), c.refusal);
        EXPECT_EQ(edit->text(), c.putBack);
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(CountWrites(f.sdk, c.type), 0);
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// A page whose record could not be read says so on its tip at a save,
// before any field is judged, and writes nothing.
TEST(PortCheckPages, SaveWithoutTheRecordIsAFailure)
{
    const EmptiedField pages[] = {
        {"AlarmCenter", Maker<FormParamAlarmCenter>(), ZVK_CFG_ALARM_CENTER, "lineEdit_port", "",
         ""},
        {"DDNS", Maker<FormParamDdns>(), ZVK_CFG_DDNS, "lineEdit_serverPort", "", ""},
        {"SMTP", Maker<FormParamSmtp>(), ZVK_CFG_SMTP, "lineEdit_serverPort", "", ""},
        {"Ports", Maker<FormParamPort>(), ZVK_CFG_NET, "lineEdit_httpPort", "", ""},
    };
    for (const EmptiedField& c : pages) {
        SCOPED_TRACE(c.page);
        FormsFixture f(1, PutRecords);
        f.sdk.FailRead(IpOf(1), c.type, 0x81F04);
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        f.show(*form, 1);
        // The field never filled (empty) would be refused for itself.
        EXPECT_EQ(Find<QLineEdit>(*form, c.edit)->text(), "");
        f.sdk.clearLog();
        f.boxes.clear();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), "Configuration failure!");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_TRUE(f.sdk.reads().empty());   // not even the port check's reads
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// Several refusals at once: the first in the order the page checks them
// (the server port, then the check interval, then the texts' characters).
TEST(PortCheckPages, RefusalsComeInThePagesOrder)
{
    struct Case
    {
        const char* page;
        std::function<ParamForm*(FennickApp*)> make;
        std::vector<std::pair<const char*, QString>> typed;
        const char* refusal;
    };
    const Case cases[] = {
        {"DDNS", Maker<FormParamDdns>(),
         {{"lineEdit_serverPort", ""}, {"lineEdit_checkInterval", ""}},
         "The server port in error!"},
        {"DDNS", Maker<FormParamDdns>(),
         {{"lineEdit_checkInterval", ""}, {"lineEdit_domainName", QStringLiteral("域名.org")}},
         "The check interval in error!"},
        {"SMTP", Maker<FormParamSmtp>(),
         {{"lineEdit_serverPort", ""}, {"lineEdit_serverAddr", QStringLiteral("邮件.org")}},
         "The server port in error!"},
        {"SMTP", Maker<FormParamSmtp>(),
         {{"lineEdit_recEmailAddr", QStringLiteral("收@x.org")},
          {"lineEdit_title", QString(11, QChar(0x544A))}},
         "Recipient addr special characters exist!"},
        {"AlarmCenter", Maker<FormParamAlarmCenter>(),
         {{"lineEdit_port", ""}, {"lineEdit_serverAddress", QStringLiteral("报警.example")}},
         "Server address special characters exist!"},
        {"Date and Time", Maker<FormParamDate>(),
         {{"lineEdit_port", ""}, {"lineEdit_ntpIp", QStringLiteral("时间.org")}},
         "NTP IP special characters exist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.refusal);
        FormsFixture f(1, PutRecords);
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        f.show(*form, 1);
        for (const auto& t : c.typed) {
            auto* edit = Find<QLineEdit>(*form, t.first);
            ASSERT_TRUE(edit) << t.first;
            edit->setText(t.second);
        }
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), c.refusal);
        EXPECT_TRUE(f.sdk.writes().empty());
    }
}
