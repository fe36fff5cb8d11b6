// The search tab's batch tools against the camera simulator inside the test
// network: reboot, reset and all-subnet ONVIF by broadcast (cameras of the
// second subnet included), address assignment through the pop-up, a
// password change and a firmware upgrade with UpgradeThreadMax. The
// simulator's datagram log shows the bytes and the pauses.
#include "sdk_lab/controller_lab.h"
#include "step_log.h"

#include "search/batchjobs.h"
#include "search/formparamipconfig.h"
#include "search/formparampassword.h"
#include "search/ipassign.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

using namespace camsim;

class SearchBatchLab : public ControllerLab
{
public:
    static void SetUpTestSuite() { StartController(); }
    static void TearDownTestSuite() { StopController(); }

protected:
    void SetUp() override
    {
        if (!InLab())
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --cameras 16 "
                            "--other-subnet 4 -- test_search_batch_lab";
        s_main = MainCameras();
        s_all = AllCameras();
        ASSERT_GE(s_main, 16);
        ASSERT_GE(s_all - s_main, 2);
        ASSERT_TRUE(WaitRegistry(s_all, s_main));
    }

    static inline int s_main = 0;
    static inline int s_all = 0;
};

TEST_F(SearchBatchLab, RebootByBroadcastReachesBothSubnetsInMacOrderWithPauses)
{
    // Two cameras of the main subnet and two of the second (not logged in:
    // no route leads to them, the broadcast does).
    const std::vector<int> indices{1, 2, s_main, s_main + 1};
    QStringList macs;
    for (int i : indices)
        macs << macOf(i);
    ASSERT_FALSE(s_app->QueryObject(macs[2])->IsDeviceOpen());
    controlRequest("DELETE", "/requests");
    StepLog steps(s_app);
    CRebootThread job(s_app);
    ASSERT_TRUE(job.StartThread(macs));
    ASSERT_TRUE(job.wait(30000));

    QStringList sorted = macs;
    std::sort(sorted.begin(), sorted.end());
    std::vector<QJsonObject> sent;
    ASSERT_TRUE(WaitFor([&] {
        sent = datagrams(26);
        return sent.size() >= 4;
    }, 5000)) << sent.size();
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject& d = sent[std::size_t(i)];
        EXPECT_EQ(d.value("mac").toString().toUpper(), sorted[i]);
        EXPECT_EQ(d.value("action").toString(), QStringLiteral("reboot"));
        EXPECT_EQ(d.value("body").toString().toUtf8(), CBroadcastJob::Body(BroadcastKind::Reboot,
                                                                           sorted[i]));
        if (i > 0) {
            const double gap = d.value("time").toDouble() - sent[std::size_t(i - 1)].value("time").toDouble();
            EXPECT_GE(gap, 0.095) << i;
        }
        EXPECT_EQ(steps.count(sorted[i], 9, 1), 1) << sorted[i].toStdString();
    }
    EXPECT_EQ(s_app->UdpSocketUsers(), 0);
    // The rebooted main-subnet cameras come back and log in again.
    EXPECT_TRUE(WaitFor([] { return openCount() == s_main; }, 60000));
}

TEST_F(SearchBatchLab, ResetAndAllSubnetOverlapOnSharedSockets)
{
    const QString resetMac = macOf(s_main + 2);
    const QStringList onvif{macOf(3), macOf(4), macOf(s_main + 3)};
    controlRequest("DELETE", "/requests");
    CResetThread reset(s_app);
    COpenAllSubnetThread open(s_app);
    ASSERT_TRUE(open.StartThread(onvif));
    ASSERT_TRUE(reset.StartThread({resetMac}));
    ASSERT_TRUE(reset.wait(30000));
    ASSERT_TRUE(open.wait(30000));
    std::vector<QJsonObject> resets, switches;
    ASSERT_TRUE(WaitFor([&] {
        resets = datagrams(27);
        switches = datagrams(32);
        return resets.size() >= 1 && switches.size() >= 3;
    }, 5000));
    // The reset job ended first; the switch job's later sends still went out.
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].value("body").toString().toUtf8(),
              CBroadcastJob::Body(BroadcastKind::Reset, resetMac));
    ASSERT_EQ(switches.size(), 3u);
    for (const QJsonObject& d : switches)
        EXPECT_EQ(d.value("mode").toInt(), 1);
    EXPECT_TRUE(camera(3).value("all_subnet_onvif").toVariant().toInt() == 1
                || camera(3).value("identity").toObject().value("all_subnet_onvif").toVariant().toInt() == 1);

    CCloseAllSubnetThread close(s_app);
    ASSERT_TRUE(close.StartThread({macOf(3)}));
    ASSERT_TRUE(close.wait(30000));
    ASSERT_TRUE(WaitFor([&] { return datagrams(32).size() == 4; }, 5000));
    EXPECT_EQ(datagrams(32).back().value("mode").toInt(), 0);
    EXPECT_EQ(s_app->UdpSocketUsers(), 0);
}

TEST_F(SearchBatchLab, AddressAssignmentThroughThePopup)
{
    // Three logged-in cameras and one that left the registry: the gone one
    // is skipped, the others move and log in at their new addresses.
    const std::vector<int> indices{5, 6, 7};
    QStringList macs;
    for (int i : indices)
        macs << macOf(i);
    macs.insert(1, QStringLiteral("02:00:00:00:00:01"));
    QSet<quint32> others;
    for (const auto& o : s_app->Objects()) {
        if (macs.contains(o->MacText()))
            continue;
        _ZVK_EVENT_DEVICE_INFO_EX r;
        o->GetSearchInfo(&r);
        quint32 a = 0;
        if (ipassign::ParseAddress(QString::fromLatin1(r.DeviceIp), a))
            others.insert(a);
    }
    controlRequest("DELETE", "/requests");
    StepLog steps(s_app);
    QWidget host;
    auto* form = new FormParamIPConfig(&host, s_app);
    form->UpdateInfo(macs);
    form->SetOtherDevices(others);
    host.show();
    // An address of another camera is refused before anything is sent.
    _ZVK_EVENT_DEVICE_INFO_EX r8;
    s_app->QueryObject(macOf(8))->GetSearchInfo(&r8);
    form->findChild<QLineEdit*>("lineEdit_startIP")->setText(QString::fromLatin1(r8.DeviceIp));
    form->findChild<QLineEdit*>("lineEdit_subnet")->setText("255.255.0.0");
    form->findChild<QLineEdit*>("lineEdit_gateway")->setText("198.18.0.254");
    form->findChild<QPushButton*>("pushButton_ipConfig")->click();
    EXPECT_TRUE(form->TipLabel()->text().contains("outside the batch"))
        << form->TipLabel()->text().toStdString();
    EXPECT_FALSE(form->Worker()->isRunning());

    form->findChild<QLineEdit*>("lineEdit_startIP")->setText("198.18.200.1");
    form->slot_defaultTip();
    form->findChild<QPushButton*>("pushButton_ipConfig")->click();
    ASSERT_TRUE(form->TipLabel()->text().isEmpty()) << form->TipLabel()->text().toStdString();
    EXPECT_FALSE(host.isVisible());
    ASSERT_TRUE(WaitFor([&] { return !form->Worker()->isRunning(); }, 30000));

    const std::vector<QJsonObject> sent = datagrams(25);
    ASSERT_EQ(sent.size(), 3u);
    const QStringList expected{"198.18.200.1", "198.18.200.3", "198.18.200.4"};
    const QStringList served{macs[0], macs[2], macs[3]};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& d = sent[std::size_t(i)];
        EXPECT_EQ(d.value("mac").toString().toUpper(), served[i]);
        EXPECT_EQ(d.value("ip").toString(), expected[i]);
        EXPECT_EQ(d.value("action").toString(), QStringLiteral("address"))
            << d.value("reason").toString().toStdString();
        if (i > 0) {
            // 150 ms after each camera that was sent its command. The
            // simulator stamps a datagram when it reads it, so on a busy
            // machine a late read of the first shortens the gap it sees; a
            // batch sent back to back would show none at all.
            const double gap =
                d.value("time").toDouble() - sent[std::size_t(i - 1)].value("time").toDouble();
            EXPECT_GE(gap, 0.100) << i;
        }
        EXPECT_TRUE(d.value("body").toString().startsWith(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='" + served[i]
            + "' ondhcp='0' ip='" + expected[i] + "' submask='255.255.0.0' gateway='198.18.0.254'>\n"));
    }
    EXPECT_EQ(steps.count(macs[1], 3, -1), 1);
    for (const QString& mac : served)
        EXPECT_EQ(steps.count(mac, 3, 1), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitFor([&] {
            return camera(indices[std::size_t(i)]).value("ip").toString() == expected[i];
        }, 15000)) << indices[std::size_t(i)];
    }
    // The new camera objects log in at the new addresses.
    ASSERT_TRUE(WaitFor([&] {
        for (const QString& mac : served) {
            auto o = s_app->QueryObject(mac);
            if (!o || !o->IsDeviceOpen())
                return false;
        }
        return true;
    }, 60000));
    for (int i = 0; i < 3; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX r;
        s_app->QueryObject(served[i])->GetSearchInfo(&r);
        EXPECT_EQ(QString::fromLatin1(r.DeviceIp), expected[i]);
    }
    EXPECT_EQ(s_app->UdpSocketUsers(), 0);
}

TEST_F(SearchBatchLab, PasswordChangeWithEachCamerasOwnPassword)
{
    const int index = 9;
    const QString mac = macOf(index);
    auto camera9 = s_app->QueryObject(mac);
    ASSERT_TRUE(camera9 && camera9->IsDeviceOpen());
    StepLog steps(s_app);
    QWidget host;
    auto* form = new FormParamPassword(&host, s_app);
    form->UpdateInfo({mac, QStringLiteral("02:00:00:00:00:02")});
    host.show();
    form->findChild<QLineEdit*>("lineEdit_password")->setText("New#pass12");
    form->findChild<QLineEdit*>("lineEdit_verifyPassword")->setText("New#pass12");
    form->findChild<QPushButton*>("pushButton_confirm")->click();
    // The writes run on the pop-up's worker; their tips follow its end.
    ASSERT_TRUE(WaitFor([&] { return !form->IsRunning(); }, 30000));

    // The camera took the new password (the old one sent was its own).
    EXPECT_EQ(camera(index).value("users").toObject().value("admin").toString(),
              QStringLiteral("New#pass12"));
    EXPECT_EQ(steps.count(QStringLiteral("02:00:00:00:00:02"), 5, FormParamPassword::kSkipped), 1);
    if (form->Changed().contains(mac)) {
        // The camera answered 0x81F98: the object logs in again with the
        // new password, also after a reboot.
        EXPECT_EQ(camera9->GetPassword(), QStringLiteral("New#pass12"));
        postJson("/cameras/" + std::to_string(index) + "/reboot", QJsonObject{{"silence_ms", 500}});
        QTest::qWait(1500);
        EXPECT_TRUE(WaitFor([&] { return s_app->QueryObject(mac)->IsDeviceOpen(); }, 30000));
    } else {
        // A simulator that answers a change with 0 (not 0x81F98): the pop-up
        // counts it as a failure and keeps the old password.
        std::printf("note: the simulator answered the password change without 0x81F98\n");
        EXPECT_EQ(steps.count(mac, 5, 0), 1);
    }
    // Put the simulator's password back for the other tests.
    postJson("/cameras/" + std::to_string(index) + "/identity",
             QJsonObject{{"users", QJsonObject{{"admin", "admin123"}}}});
    camera9->SetPassword(QStringLiteral("admin123"));
}

TEST_F(SearchBatchLab, UpgradeOfFourCamerasWithUpgradeThreadMaxTwo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.dev");
    {
        QByteArray data(512 * 1024, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 31 + (i >> 10)) & 0xFF);
        std::memcpy(data.data(), "ABUF", 4);
        data[25] = 0;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList macs;
    for (int i = 10; i < 14; ++i)
        macs << macOf(i);
    // A second-subnet camera (not logged in) gets no upload.
    macs << macOf(s_main);
    s_app->SetUpgradeThreadMaxSource([] { return 2; });
    StepLog steps(s_app);
    CUpgradeThread job(s_app);
    ASSERT_TRUE(job.StartThread(path, macs));
    int peak = 0;
    auto done = [&] {
        for (int i = 0; i < 4; ++i)
            if (steps.count(macs[i], 1, 0) == 0)
                return false;
        return UpdateThreadCountManager::getCount() == 0;
    };
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 120000) {
        peak = std::max(peak, UpdateThreadCountManager::getCount());
        QTest::qWait(2);
    }
    ASSERT_TRUE(done());
    std::printf("four uploads with a limit of 2: %lld ms\n", (long long)t.elapsed());
    EXPECT_EQ(peak, 2);
    for (const auto& e : steps.all()) {
        if (e.step == 1) {
            EXPECT_NE(e.mac, macs[4]);
        }
    }
    s_app->SetUpgradeThreadMaxSource(nullptr);
    EXPECT_TRUE(WaitFor([] { return !s_app->IsUpgrading(); }, 10000));
}
