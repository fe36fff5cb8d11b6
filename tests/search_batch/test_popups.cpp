// The IP configuration and password pop-ups: their check tables, the
// reachability tips, skipping and marking, and each camera's own password.
#include "batch_support.h"

#include "search/batchjobs.h"
#include "search/firmwarepackage.h"
#include "search/formparamipconfig.h"
#include "search/formparampassword.h"
#include "search/ipassign.h"

#include "fennick/errortext.h"
#include "fennick/lanewalk.h"
#include "ui/framelesswindow.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

class FakeProbe : public ipassign::ReachabilityProbe
{
public:
    Result result = Silent;
    QStringList asked;
    Result probe(const QString& address) override
    {
        asked << address;
        return result;
    }
};

QLineEdit* Edit(QWidget* form, const char* name)
{
    auto* e = form->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_TRUE(e) << name;
    return e;
}

void Click(QWidget* form, const char* name)
{
    auto* b = form->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_TRUE(b) << name;
    b->click();
}

const char* const kRed = "#label_tipMessage{color:rgb(255,0,0);}";
const char* const kBlue = "#label_tipMessage{color:rgb(0,170,255);}";

}  // namespace

// ---------------------------------------------------------------------------
// IP configuration

struct IpField
{
    const char* start;
    const char* end;
    const char* subnet;
    const char* gateway;
    const char* dns1;
    const char* dns2;
};

TEST(IpConfigPopup, FillsFromTheFirstCamera)
{
    Controller c(3);
    FormParamIPConfig form(nullptr, &c.app);
    form.UpdateInfo({MacOf(2), MacOf(1), MacOf(3)});
    EXPECT_EQ(Edit(&form, "lineEdit_startIP")->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Edit(&form, "lineEdit_endIP")->text(), QStringLiteral("10.0.0.4"));
    EXPECT_EQ(Edit(&form, "lineEdit_subnet")->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(Edit(&form, "lineEdit_gateway")->text(), QStringLiteral("10.0.0.254"));
    // Empty DNS servers in the record show 8.8.8.8.
    EXPECT_EQ(Edit(&form, "lineEdit_dns1")->text(), QStringLiteral("8.8.8.8"));
    EXPECT_EQ(Edit(&form, "lineEdit_dns2")->text(), QStringLiteral("8.8.8.8"));
    EXPECT_FALSE(form.findChild<QCheckBox*>("checkBox_dhcp")->isChecked());

    // The end address allows for skipped host parts.
    Edit(&form, "lineEdit_startIP")->setText(QStringLiteral("10.0.0.253"));
    form.on_lineEdit_startIP_editingFinished();
    EXPECT_EQ(Edit(&form, "lineEdit_endIP")->text(), QStringLiteral("10.0.1.1"));
}

TEST(IpConfigPopup, SaveRefusesBadFieldsAndUnusablePlans)
{
    Controller c(3);
    // Camera 5 is in the table but outside the batch.
    c.add(5, "10.0.0.60");
    const struct
    {
        IpField f;
        bool dhcp;
        const char* tip;
    } cases[] = {
        {{"10.0.0.010", "10.0.0.12", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Start IP error!"},
        {{"10.0.0.10", "10.0.0.12x", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "End IP error!"},
        {{"10.0.0.10", "10.0.0.12", "255.255.255.00", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Subnet error!"},
        {{"10.0.0.10", "10.0.0.12", "255.0.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Subnet error!"},
        {{"10.0.0.10", "10.0.0.12", "255.255.255.0", "10.0.0.0254", "8.8.8.8", "8.8.8.8"}, false,
         "Gateway error!"},
        {{"10.0.0.10", "10.0.0.12", "255.255.255.0", "10.0.0.254", "08.8.8.8", "8.8.8.8"}, false,
         "DNS1 error!"},
        {{"10.0.0.10", "10.0.0.12", "255.255.255.0", "10.0.0.254", "8.8.8.8", ""}, false,
         "DNS2 error!"},
        {{"127.0.0.5", "127.0.0.7", "255.0.0.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Start IP error!"},
        {{"10.0.0.10", "10.0.0.12", "255.255.255.0", "0.0.0.0", "8.8.8.8", "8.8.8.8"}, false,
         "Gateway error!"},
        {{"10.0.0.1", "10.0.0.3", "255.255.255.254", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Start IP error!"},
        {{"10.0.0.255", "10.0.0.255", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "Start IP error!"},
        {{"10.0.0.253", "10.0.1.1", "255.255.255.0", "10.0.0.1", "8.8.8.8", "8.8.8.8"}, false,
         "The address 10.0.1.1 is outside the subnet of the start IP!"},
        {{"10.0.0.252", "10.0.0.254", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "The address 10.0.0.254 is the gateway!"},
        {{"10.0.0.49", "10.0.0.51", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "The address 10.0.0.50 belongs to this computer!"},
        {{"10.0.0.58", "10.0.0.60", "255.255.255.0", "10.0.0.254", "8.8.8.8", "8.8.8.8"}, false,
         "The address 10.0.0.60 belongs to a device outside the batch!"},
    };
    for (const auto& k : cases) {
        FormParamIPConfig form(nullptr, &c.app);
        form.UpdateInfo({MacOf(1), MacOf(2), MacOf(3)});
        form.SetOtherDevices({0x0A00003Cu});   // 10.0.0.60, the table row of camera 5
        form.SetLocalAddresses({0x0A000032u}); // 10.0.0.50
        const char* names[] = {"lineEdit_startIP", "lineEdit_endIP", "lineEdit_subnet",
                               "lineEdit_gateway", "lineEdit_dns1", "lineEdit_dns2"};
        const char* values[] = {k.f.start, k.f.end, k.f.subnet, k.f.gateway, k.f.dns1, k.f.dns2};
        for (int i = 0; i < 6; ++i)
            Edit(&form, names[i])->setText(QString::fromUtf8(values[i]));
        form.findChild<QCheckBox*>("checkBox_dhcp")->setChecked(k.dhcp);
        Click(&form, "pushButton_ipConfig");
        EXPECT_EQ(form.TipLabel()->text(), QString::fromUtf8(k.tip)) << k.f.start;
        EXPECT_EQ(form.TipLabel()->styleSheet(), QLatin1String(kRed));
        EXPECT_FALSE(form.Worker()->isRunning());
    }
    EXPECT_TRUE(c.sdk.sent().empty());
}

TEST(IpConfigPopup, DhcpSkipsTheAddressChecksAndSaveRuns)
{
    Controller c(3);
    FormParamIPConfig form(nullptr, &c.app);
    form.UpdateInfo({MacOf(1), MacOf(2)});
    form.SetLocalAddresses({});
    Edit(&form, "lineEdit_startIP")->setText(QStringLiteral("10.0.0.254"));
    auto* dhcp = form.findChild<QCheckBox*>("checkBox_dhcp");
    dhcp->click();
    EXPECT_TRUE(dhcp->isChecked());
    EXPECT_FALSE(Edit(&form, "lineEdit_startIP")->isEnabled());
    Click(&form, "pushButton_ipConfig");
    ASSERT_TRUE(WaitFor([&] { return c.sdk.sent().size() == 2u && !form.Worker()->isRunning(); }));
    const std::vector<BatchSdk::Sent> sent = c.sdk.sent();
    EXPECT_TRUE(sent[0].body.contains("ondhcp='1' ip='10.0.0.254'"));
    EXPECT_TRUE(sent[1].body.contains("ip='10.0.1.1'"));
    EXPECT_TRUE(sent[1].body.contains("<dns ondhcp='1'"));
}

// A close of the pop-up while its broadcasts go on (its window hides while
// they run; here the window is closed all the same) asks as the program's
// close does; "Yes" stops the run between two cameras and, once the camera
// being served is done, names the cameras given their address and those
// not, and the window closes.
TEST(IpConfigPopup, AClosedWhileItsRunGoesOnAsksAndNamesWhatWasDone)
{
    Controller c(3);
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<bool> held{false};
    c.sdk.beforeBroadcast = [gate, &held](const std::string& mac) {
        if (mac == MacOf(1).toStdString()) {
            held = true;
            gate->acquire();
        }
    };
    auto* host = new FramelessWindow;
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new FormParamIPConfig(host, &c.app);
    host->setContent(form);
    form->UpdateInfo({MacOf(1), MacOf(2), MacOf(3)});
    form->SetLocalAddresses({});
    host->show();
    form->findChild<QCheckBox*>("checkBox_dhcp")->click();
    Click(form, "pushButton_ipConfig");
    ASSERT_TRUE(WaitFor([&] { return held.load(); })) << "the first camera's broadcast";
    QPointer<QWidget> watched(host);
    CIPConfigThread* worker = form->Worker();
    std::thread release([&] {
        while (!worker->stopAsked())
            QThread::msleep(1);
        gate->release(100);
    });
    BoxAnswerer yes(true);
    EXPECT_FALSE(host->close()) << "the window waits for the camera under way";
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }));
    release.join();
    c.sdk.beforeBroadcast = nullptr;
    const QString name = QStringLiteral("Config IP");   // the tool's button
    EXPECT_EQ(yes.messages(),
              QStringList({QStringLiteral("%1 is running. Cancel it and close the window?").arg(name),
                           QStringLiteral("%1: Stopped. Written: %2. Not written: %3, %4.")
                               .arg(name, MacOf(1), MacOf(2), MacOf(3))}))
        << yes.joined().toStdString();
    EXPECT_EQ(c.sdk.sent().size(), 1u) << "no later camera was sent its address";
}

TEST(IpConfigPopup, ReachabilityTips)
{
    Controller c(1);
    FakeProbe probe;
    ipassign::SetProbe(&probe);
    const struct
    {
        ipassign::ReachabilityProbe::Result result;
        const char* tip;
        const char* style;
    } cases[] = {
        {ipassign::ReachabilityProbe::Answered, "There is an IP conflict, please modify it again!",
         kRed},
        {ipassign::ReachabilityProbe::Silent, "No IP conflicts found!", kBlue},
        {ipassign::ReachabilityProbe::NotRun, "The IP conflict check could not run!", kRed},
    };
    for (const auto& k : cases) {
        FormParamIPConfig form(nullptr, &c.app);
        form.UpdateInfo({MacOf(1)});
        probe.result = k.result;
        Click(&form, "pushButton_checkIP");
        EXPECT_EQ(form.TipLabel()->text(), QString::fromLatin1(k.tip));
        EXPECT_EQ(form.TipLabel()->styleSheet(), QLatin1String(k.style));
    }
    EXPECT_EQ(probe.asked, QStringList({"10.0.0.1", "10.0.0.1", "10.0.0.1"}));
    // A malformed start address is not probed.
    FormParamIPConfig form(nullptr, &c.app);
    form.UpdateInfo({MacOf(1)});
    Edit(&form, "lineEdit_startIP")->setText(QStringLiteral("10.0.0.01"));
    Click(&form, "pushButton_checkIP");
    EXPECT_EQ(form.TipLabel()->text(), QStringLiteral("Start IP error!"));
    EXPECT_EQ(probe.asked.size(), 3);
    ipassign::SetProbe(nullptr);
}

TEST(IpConfigPopup, PingProbeRunsAnArgumentListAndReportsNotRun)
{
    // No ping reaches anything: the program is looked up in an empty PATH.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    ipassign::PingProbe probe;
    EXPECT_EQ(probe.probe(QStringLiteral("127.0.0.1")), ipassign::ReachabilityProbe::NotRun);
    qputenv("PATH", path);
}

// ---------------------------------------------------------------------------
// Password

namespace {

void Type(FormParamPassword& form, const QString& password, const QString& again)
{
    Edit(&form, "lineEdit_password")->setText(password);
    Edit(&form, "lineEdit_verifyPassword")->setText(again);
}

// Confirm, then the end of the writes it started (their tips shown).
::testing::AssertionResult Confirm(FormParamPassword& form)
{
    Click(&form, "pushButton_confirm");
    if (!WaitFor([&] { return !form.IsRunning(); }))
        return ::testing::AssertionFailure() << "the password worker did not end";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PasswordPopup, PolicyTable)
{
    Controller c;
    const QString policy = QStringLiteral(
        "Password length is 9-16 characters and must include letters,numbers and special "
        "characters (~! @ # $ % ^ & *)");
    const struct
    {
        const char* password;
        const char* again;
        bool ok;
        const char* tip;
        bool cleared;
    } cases[] = {
        {"abcde1234", "abcde1234", false, nullptr, true},        // no special character
        {"abcde!@#$", "abcde!@#$", false, nullptr, true},        // no digit
        {"abc1!234", "abc1!234", false, nullptr, true},          // eight characters
        {"abcdefgh1!abcdefg", "abcdefgh1!abcdefg", false, nullptr, true},   // seventeen
        {"abc 1!2345", "abc 1!2345", false, nullptr, true},      // a space
        {"abc_1!2345", "abc_1!2345", false, nullptr, true},      // an underscore
        {"abcé1!2345", "abcé1!2345", false, nullptr, true},      // non-Latin
        {"abcde1!23", "abcde1!24", false, "Password inconsistency!", false},
        {"Old#pass1", "Old#pass1", false, "Same as old password!", false},
        {"abcde1!23", "abcde1!23", true, nullptr, false},        // nine
        {"abcdefgh1!abcdef", "abcdefgh1!abcdef", true, nullptr, false},     // sixteen
    };
    for (const auto& k : cases) {
        FormParamPassword form(nullptr, &c.app);
        Type(form, QString::fromUtf8(k.password), QString::fromUtf8(k.again));
        EXPECT_EQ(form.VerifyData(), k.ok) << k.password;
        if (!k.ok) {
            EXPECT_EQ(form.TipLabel()->text(), k.tip ? QString::fromUtf8(k.tip) : policy)
                << k.password;
            EXPECT_EQ(form.TipLabel()->styleSheet(), QLatin1String(kRed));
            EXPECT_EQ(Edit(&form, "lineEdit_password")->text().isEmpty(), k.cleared) << k.password;
        }
    }
    // A text longer than 16 is kept whole for the policy to refuse.
    FormParamPassword form(nullptr, &c.app);
    EXPECT_GT(Edit(&form, "lineEdit_password")->maxLength(), 16);
    // A user name that does not fit its field (31 bytes and its zero) is
    // refused, measured in UTF-8 bytes: 11 three-byte characters are 33.
    c.app.SetAuth(QString(11, QChar(0x4E2D)), QStringLiteral("Old#pass1"));
    Type(form, QStringLiteral("abcde1!23"), QStringLiteral("abcde1!23"));
    EXPECT_FALSE(form.VerifyData());
    EXPECT_EQ(form.TipLabel()->text(), QStringLiteral("The user name is too long!"));
    c.app.SetAuth(QString(10, QChar(0x4E2D)), QStringLiteral("Old#pass1"));
    EXPECT_TRUE(form.VerifyData());
}

TEST(PasswordPopup, EachCameraItsOwnOldPasswordSkipAndMark)
{
    Controller c(4);
    // Camera 2 logs in with a password of its own; camera 3 is offline;
    // camera 4 answers the change with 0, which is no success.
    c.app.QueryObject(MacOf(2))->SetAuth(QStringLiteral("admin"), QStringLiteral("Cam2#pass"));
    c.sdk.loginResult["10.0.0.3"] = ZVK_DEV_RELOGIN;
    c.app.QueryObject(MacOf(3))->SetPassword(QStringLiteral("x"));
    ASSERT_TRUE(WaitFor([&] { return !c.app.QueryObject(MacOf(3))->IsDeviceOpen(); }));
    for (const char* ip : {"10.0.0.1", "10.0.0.2"})
        c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    ReportLog log(&c.app);

    FormParamPassword form(nullptr, &c.app);
    form.UpdateInfo({MacOf(1), MacOf(9), MacOf(3), MacOf(2), MacOf(4)});
    Type(form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
    ASSERT_TRUE(Confirm(form));

    std::vector<BatchSdk::UserWrite> writes = c.sdk.userWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].ip, "10.0.0.1");
    EXPECT_EQ(writes[0].oldpwd, "Old#pass1");
    EXPECT_EQ(writes[1].ip, "10.0.0.2");
    EXPECT_EQ(writes[1].oldpwd, "Cam2#pass");
    EXPECT_EQ(writes[2].ip, "10.0.0.4");
    for (const BatchSdk::UserWrite& w : writes) {
        EXPECT_EQ(w.name, "admin");
        EXPECT_EQ(w.newpwd, "New#pass2");
    }
    EXPECT_EQ(form.Changed(), QSet<QString>({MacOf(1), MacOf(2)}));
    // Not every camera changed: the pop-up stays with the failure tip.
    EXPECT_EQ(form.TipLabel()->text(), QStringLiteral("Configuration failure!"));
    // Skipped cameras are marked (step 5, not logged in), written ones carry
    // their answer.
    QTest::qWait(20);
    EXPECT_EQ(log.count(false, 5, FormParamPassword::kSkipped), 2);
    EXPECT_EQ(log.count(false, 5, FormParamPassword::kPasswordChanged), 2);
    // Camera 4 answered 0: its Status says the change was not confirmed,
    // never "Configuration success".
    EXPECT_EQ(log.count(false, 5, 0), 0);
    EXPECT_EQ(log.count(false, 5, int(kZvkNotConfirmed)), 1);

    // The changed cameras log in again with the new password.
    for (const char* ip : {"10.0.0.1", "10.0.0.2"}) {
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> p = c.sdk.loginPasswords(ip);
            return !p.empty() && p.back() == "New#pass2";
        })) << ip;
    }
    EXPECT_EQ(c.app.QueryObject(MacOf(1))->GetPassword(), QStringLiteral("New#pass2"));
    EXPECT_EQ(c.app.QueryObject(MacOf(4))->GetPassword(), QStringLiteral("Old#pass1"));
    EXPECT_TRUE(WaitFor([&] { return c.app.QueryObject(MacOf(1))->IsDeviceOpen(); }));

    // A second Confirm writes only the cameras not yet changed.
    c.sdk.writeResult["10.0.0.4"] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    ASSERT_TRUE(Confirm(form));
    writes = c.sdk.userWrites();
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[3].ip, "10.0.0.4");
    EXPECT_EQ(writes[3].oldpwd, "Old#pass1");
}

TEST(PasswordPopup, WeakPasswordCameraIsWrittenAndClosesWhenAllChanged)
{
    Controller c;
    c.sdk.loginResult["10.0.0.1"] = ZVK_DEV_WEAK_PASSWORD;
    c.add(1);
    ASSERT_TRUE(WaitFor([&] { return c.app.QueryObject(MacOf(1))->IsEasyPassword(); }));
    c.sdk.writeResult["10.0.0.1"] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    QWidget host;
    auto* form = new FormParamPassword(&host, &c.app);
    form->UpdateInfo({MacOf(1)});
    host.show();
    form->show();
    Type(*form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
    ASSERT_TRUE(Confirm(*form));
    ASSERT_EQ(c.sdk.userWrites().size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST(PasswordPopup, WritesRunOffTheGuiThreadOneRunAtATime)
{
    Controller c(2);
    for (const char* ip : {"10.0.0.1", "10.0.0.2"})
        c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    QWidget host;
    auto* form = new FormParamPassword(&host, &c.app);
    form->UpdateInfo({MacOf(1), MacOf(2)});
    host.show();
    form->show();
    // Camera 1's write waits: the pop-up answers meanwhile, shows no tip
    // yet, and refuses a second Confirm.
    c.sdk.holdWrites = true;
    Type(*form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
    Click(form, "pushButton_confirm");
    ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 1; }));
    EXPECT_TRUE(form->IsRunning());
    EXPECT_TRUE(c.app.IsBusy());
    EXPECT_TRUE(form->TipLabel()->text().isEmpty());
    Click(form, "pushButton_confirm");
    // Slow writes from here on, counted where they run.
    c.sdk.writeDelayMs = 30;
    c.sdk.releaseWrites();
    ASSERT_TRUE(WaitFor([&] { return !form->IsRunning(); }));
    EXPECT_EQ(c.sdk.slowCallsOnGuiThread.load(), 0);
    const std::vector<BatchSdk::UserWrite> writes = c.sdk.userWrites();
    ASSERT_EQ(writes.size(), 2u) << "one write per camera: the second Confirm was refused";
    EXPECT_EQ(writes[0].ip, "10.0.0.1");
    EXPECT_EQ(writes[1].ip, "10.0.0.2");
    EXPECT_EQ(form->Changed(), QSet<QString>({MacOf(1), MacOf(2)}));
    EXPECT_EQ(form->TipLabel()->text(), QStringLiteral("Configuration success!"));
    EXPECT_FALSE(form->isVisible()) << "every camera changed: the pop-up closed";
    EXPECT_TRUE(WaitFor([&] { return !c.app.IsBusy(); }));
}

// The password change's run is taken into the program's close by the lane
// walks' own rule, from its start to its end: over several cameras the close
// stops it between two cameras (the camera being written finishes, the next
// is never sent the change) and names what it did not write; a run of one
// camera is waited for until it has answered. The tab's broadcast tools are
// not taken in: the tab stops them itself.
TEST(PasswordPopup, TheCloseTakesTheRunInByTheWalksRule)
{
    struct Case
    {
        int cameras;
        QStringList notWritten;   // in the close's report (none: no report)
    };
    const Case cases[] = {
        {2, {MacOf(2)}},
        {1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cameras);
        Controller c(2);
        for (const char* ip : {"10.0.0.1", "10.0.0.2"})
            c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
        CRebootThread reboot(&c.app);
        FormParamPassword form(nullptr, &c.app);
        QStringList macs;
        for (int n = 1; n <= k.cameras; ++n)
            macs << MacOf(n);
        form.UpdateInfo(macs);
        EXPECT_EQ(fennick::RegisteredWalks(), 0);
        c.sdk.holdWrites = true;
        Type(form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
        Click(&form, "pushButton_confirm");
        ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 1; }));
        ASSERT_TRUE(reboot.StartThread(QStringList{MacOf(2)}));
        EXPECT_EQ(fennick::RegisteredWalks(), 1) << "the password run alone";
        const QList<fennick::WaitedWalk> waited = fennick::WaitedWalks();
        ASSERT_EQ(waited.size(), 1);
        EXPECT_EQ(waited.first().what, QStringLiteral("Batch Set Passwd"));
        EXPECT_EQ(waited.first().macs, QStringList{MacOf(1)});

        fennick::BeginLaneWalksClose();
        c.sdk.releaseWrites();
        const QList<fennick::WalkReport> reports = fennick::StopLaneWalks(20000);
        if (k.notWritten.isEmpty()) {
            EXPECT_TRUE(reports.isEmpty());
        } else {
            ASSERT_EQ(reports.size(), 1);
            EXPECT_EQ(reports.first().what, QStringLiteral("Batch Set Passwd"));
            EXPECT_EQ(reports.first().written, QStringList{MacOf(1)});
            EXPECT_EQ(reports.first().notWritten, k.notWritten);
            EXPECT_TRUE(reports.first().noAnswer.isEmpty());
        }
        ASSERT_TRUE(WaitFor([&] { return !form.IsRunning() && !reboot.isRunning(); }));
        EXPECT_EQ(fennick::RegisteredWalks(), 0) << "unregistered at its end";
        EXPECT_EQ(form.Changed(), QSet<QString>{MacOf(1)});
        EXPECT_EQ(c.sdk.userWrites().size(), 1u);
    }
}

namespace {

// A password pop-up in its own window over cameras 1 to 3, the new password
// confirmed and the first camera's write held.
FormParamPassword* OpenHeldPasswordPopup(Controller& c, const QString& password)
{
    // Writes released before are held again.
    while (c.sdk.writeGate.tryAcquire()) {
    }
    auto* host = new FramelessWindow;
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new FormParamPassword(host, &c.app);
    host->setContent(form);
    form->UpdateInfo({MacOf(1), MacOf(2), MacOf(3)});
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
    c.sdk.holdWrites = true;
    Type(*form, password, password);
    Click(form, "pushButton_confirm");
    EXPECT_TRUE(WaitFor([&c] { return c.sdk.writesHeld.load() == 1; })) << "the first write";
    return form;
}

}  // namespace

// The pop-up's Cancel while the cameras are being written asks first; "Yes"
// stops the run between two cameras: the camera under way finishes, the
// others are not written, a box names the cameras changed and those not,
// and the pop-up goes once the run has ended.
TEST(PasswordPopup, ClosedWhileWritingStopsBetweenTwoCameras)
{
    Controller c(3);
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    ReportLog log(&c.app);
    FormParamPassword* form = OpenHeldPasswordPopup(c, QStringLiteral("New#pass2"));
    if (HasFailure())
        return;
    // Camera 1's write goes on once the pop-up has asked its worker to stop.
    CPasswordThread* worker = form->Worker();
    std::thread release([&] {
        while (!worker->stopAsked())
            QThread::msleep(1);
        c.sdk.releaseWrites();
    });
    QPointer<FormParamPassword> watched(form);
    BoxAnswerer boxes(true);
    Click(form, "pushButton_cancel");
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }));
    release.join();
    // The camera under way finished; the others were not written.
    const std::vector<BatchSdk::UserWrite> writes = c.sdk.userWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].ip, "10.0.0.1");
    EXPECT_FALSE(c.app.IsBusy());
    EXPECT_EQ(boxes.messages(),
              QStringList({QStringLiteral("Batch Set Passwd is running. Cancel it and close the window?"),
                           QStringLiteral("Batch Set Passwd: Stopped. Written: %1. Not written: %2, %3.")
                               .arg(MacOf(1), MacOf(2), MacOf(3))}))
        << boxes.joined().toStdString();
    QTest::qWait(20);
    EXPECT_EQ(log.count(false, 5, FormParamPassword::kSkipped), 0);
}

// The desktop closes the pop-up's window (Alt+F4, the task bar) while the
// password change runs: the pop-up asks as the program's close does. "No"
// keeps the pop-up and its run: every camera is written. "Yes" (another
// pop-up, another run): the run stops between two cameras, the pop-up stays
// (disabled) until the camera being written has answered, then a box names
// the cameras changed and those not, and the window closes.
TEST(PasswordPopup, TheDesktopsCloseWhileWritingAsksAndNamesWhatWasDone)
{
    Controller c(3);
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    const QString question = QStringLiteral("Batch Set Passwd is running. Cancel it and close the window?");

    // "No": the run goes on, the pop-up stays; every camera is changed and
    // the pop-up closes on its own.
    {
        FormParamPassword* form = OpenHeldPasswordPopup(c, QStringLiteral("New#pass2"));
        QPointer<QWidget> host(form->window());
        BoxAnswerer no(false);
        EXPECT_FALSE(host->windowHandle()->close());
        EXPECT_EQ(no.messages(), QStringList{question});
        EXPECT_TRUE(host->isVisible());
        EXPECT_FALSE(form->Worker()->stopAsked());
        c.sdk.releaseWrites();
        ASSERT_TRUE(WaitFor([&] { return host.isNull(); })) << "every camera changed: the pop-up closed";
        EXPECT_EQ(no.messages(), QStringList{question}) << "nothing more to say";
        EXPECT_EQ(c.sdk.userWrites().size(), 3u) << "every camera was written";
    }

    // "Yes": the camera under way finishes, then the report and the close.
    FormParamPassword* form = OpenHeldPasswordPopup(c, QStringLiteral("New#pass3"));
    QPointer<QWidget> host(form->window());
    CPasswordThread* worker = form->Worker();
    std::thread release([&] {
        while (!worker->stopAsked())
            QThread::msleep(1);
        QThread::msleep(20);
        c.sdk.releaseWrites();
    });
    BoxAnswerer yes(true);
    EXPECT_FALSE(host->windowHandle()->close()) << "the window waits for the camera under way";
    const bool disabledWhileStopping = host && !form->isEnabled();
    ASSERT_TRUE(WaitFor([&] { return host.isNull(); }));
    release.join();
    EXPECT_TRUE(disabledWhileStopping);
    EXPECT_EQ(yes.messages(),
              QStringList({question, QStringLiteral("Batch Set Passwd: Stopped. Written: %1. Not written: %2, %3.")
                                         .arg(MacOf(1), MacOf(2), MacOf(3))}))
        << yes.joined().toStdString();
    EXPECT_EQ(c.sdk.userWrites().size(), 4u) << "the camera under way finished, no other was written";
}

// ---------------------------------------------------------------------------
// Firmware packages

TEST(FirmwarePackage, HeadCheckTable)
{
    QTemporaryDir dir;
    QByteArray good(48, '\0');
    good[0] = 'A';
    good[1] = 'B';
    good[2] = 'U';
    good[3] = 'F';
    QByteArray wrong = good;
    wrong[0] = 'F';
    const struct
    {
        const char* name;
        QByteArray bytes;
        firmware::HeadCheck expected;
    } cases[] = {
        {"ok.dev", good + QByteArray(1000, '\x5a'), firmware::HeadCheck::Ok},
        {"exact.dev", good, firmware::HeadCheck::Ok},
        {"short.dev", good.left(47), firmware::HeadCheck::TooShort},
        {"empty.dev", QByteArray(), firmware::HeadCheck::TooShort},
        {"magic.dev", wrong, firmware::HeadCheck::WrongMagic},
        {"bigendian.dev", QByteArray("FUBA") + QByteArray(44, '\0'), firmware::HeadCheck::WrongMagic},
    };
    for (const auto& k : cases) {
        const QString path = dir.filePath(QLatin1String(k.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.bytes);
        f.close();
        EXPECT_EQ(int(firmware::CheckFile(path)), int(k.expected)) << k.name;
        // The package on disk is left as it was.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), k.bytes);
    }
    EXPECT_EQ(int(firmware::CheckFile(dir.filePath("missing.dev"))),
              int(firmware::HeadCheck::CannotOpen));
    EXPECT_EQ(int(firmware::CheckFile(QString())), int(firmware::HeadCheck::CannotOpen));
}

namespace {

// Cameras that keep their own password: a login with another is refused
// (0x81F03); a password write that times out may still be taken.
class PasswordSdk : public BatchSdk
{
public:
    std::map<std::string, std::string> passwords;   // by address
    bool takeTimedOutChange = true;
    std::atomic<int> loginDelayMs{0};

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        if (type == NET_MODULE_PARAM) {
            if (const int ms = loginDelayMs.load())
                QThread::msleep(ms);
            QMutexLocker l(&lock);
            auto it = passwords.find(ip);
            if (it != passwords.end() && it->second != (password ? password : ""))
                loginResult[ip] = ZVK_DEV_RELOGIN;
            else
                loginResult.erase(ip);
        }
        return BatchSdk::OpenModule(type, ip, port, user, password, context, handle);
    }
    ZVK_RESULT SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long channel,
                        unsigned long index) override
    {
        const ZVK_RESULT r = BatchSdk::SetParam(handle, type, record, channel, index);
        if (type == ZVK_CFG_USER && takeTimedOutChange) {
            const auto* u = &static_cast<const _ZVK_USER_CFG_S*>(record)->user[0];
            const std::string ip = moduleOf(handle).ip;
            QMutexLocker l(&lock);
            passwords[ip] = std::string(u->newpwd, strnlen(u->newpwd, sizeof u->newpwd));
        }
        return r;
    }
};

}  // namespace

TEST(PasswordPopup, TimedOutChangeLetsTheNextLoginTryTheNewPassword)
{
    const struct
    {
        const char* name;
        bool taken;              // the camera took the change it never answered
        const char* password;    // the camera object's password afterwards
    } cases[] = {
        {"taken", true, "New#pass2"},
        {"not taken", false, "Old#pass1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PasswordSdk sdk;   // outlives the controller, whose library it replaces
        Controller c;
        fennick::SetSdkBackend(&sdk);
        sdk.fill = c.sdk.fill;
        sdk.passwords["10.0.0.1"] = "Old#pass1";
        sdk.takeTimedOutChange = k.taken;
        sdk.writeResult["10.0.0.1"] = ZVK_ERR_NO_CONNECTION;
        c.add(1);
        ASSERT_TRUE(WaitFor([&] { return c.app.QueryObject(MacOf(1))->IsDeviceOpen(); }));
        ReportLog log(&c.app);
        FormParamPassword form(nullptr, &c.app);
        form.UpdateInfo({MacOf(1)});
        // Slow logins: a second Confirm comes before the camera's next login
        // has told whether it took the change.
        sdk.loginDelayMs = 300;
        Type(form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
        ASSERT_TRUE(Confirm(form));
        Type(form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
        ASSERT_TRUE(Confirm(form));
        // One click's write, not one per click: the unanswered change is not
        // sent again.
        ASSERT_EQ(sdk.userWrites().size(), 1u);
        EXPECT_TRUE(form.Changed().isEmpty());
        EXPECT_EQ(form.TipLabel()->text(), QStringLiteral("Configuration failure!"));
        const auto o = c.app.QueryObject(MacOf(1));
        ASSERT_TRUE(WaitFor([&] { return o->IsDeviceOpen() && o->UnconfirmedPassword().isEmpty(); }))
            << "waiting for the login after the unanswered change";
        EXPECT_EQ(o->GetPassword(), QString::fromLatin1(k.password));
        const std::vector<std::string> logins = sdk.loginPasswords("10.0.0.1");
        ASSERT_GE(logins.size(), 2u);
        EXPECT_EQ(logins.back(), k.password);
        QTest::qWait(20);
        EXPECT_EQ(log.count(false, 5, int(ZVK_ERR_NO_CONNECTION)), 2);
        // Once the login has told: a taken change counts as changed without
        // a write; one not taken is sent again.
        sdk.loginDelayMs = 0;
        Type(form, QStringLiteral("New#pass2"), QStringLiteral("New#pass2"));
        ASSERT_TRUE(Confirm(form));
        EXPECT_EQ(sdk.userWrites().size(), k.taken ? 1u : 2u);
        EXPECT_EQ(form.Changed().size(), k.taken ? 1 : 0);
    }
}
