// The batch jobs on the fake device library: MAC order, the step reports (a
// send that failed or a camera that is gone reports state 0), shared
// broadcast sockets, stopping between two cameras, the upgrade job and the
// address assignment's skip and re-registration rules.
#include "batch_support.h"

#include "search/batchjobs.h"
#include "search/ipassign.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceupgradethread.h"

#include <QMutex>
#include <QSignalSpy>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

std::vector<ReportLog::Entry> Steps(ReportLog& log, int step)
{
    std::vector<ReportLog::Entry> out;
    for (const ReportLog::Entry& e : log.entries())
        if (!e.net && e.step == step)
            out.push_back(e);
    return out;
}

}  // namespace

TEST(BroadcastJobs, MacOrderAndOneReportPerCamera)
{
    Controller c(3);
    ReportLog log(&c.app);
    // Table order differs from MAC order; a MAC whose camera is gone, and a
    // camera whose send failed, report state 0.
    c.sdk.broadcastResult[MacOf(2).toStdString()] = ZVK_ERR_NO_CONNECTION;
    const struct
    {
        BroadcastKind kind;
        int command, step;
    } kinds[] = {{BroadcastKind::Reset, 27, 8},
                 {BroadcastKind::Reboot, 26, 9},
                 {BroadcastKind::AllSubnetOn, 32, 10},
                 {BroadcastKind::AllSubnetOff, 32, 11}};
    for (const auto& k : kinds) {
        CBroadcastJob job(k.kind, &c.app);
        const std::size_t before = c.sdk.sent().size();
        ASSERT_TRUE(job.StartThread({MacOf(3), MacOf(9), MacOf(1), MacOf(2)}));
        ASSERT_TRUE(job.wait(5000));
        const std::vector<BatchSdk::Sent> sent = c.sdk.sent();
        ASSERT_EQ(sent.size(), before + 3);
        for (int i = 0; i < 3; ++i) {
            const BatchSdk::Sent& s = sent[before + std::size_t(i)];
            EXPECT_EQ(QString::fromStdString(s.mac), MacOf(i + 1));
            EXPECT_EQ(s.command, k.command);
            EXPECT_EQ(s.body, CBroadcastJob::Body(k.kind, MacOf(i + 1)));
            EXPECT_TRUE(s.socketsOpen);
        }
        QTest::qWait(20);
        const std::vector<ReportLog::Entry> steps = Steps(log, k.step);
        ASSERT_EQ(steps.size(), 4u) << k.step;
        const QStringList order{MacOf(1), MacOf(2), MacOf(3), MacOf(9)};
        const int states[] = {1, 0, 1, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(steps[std::size_t(i)].mac, order[i]);
            EXPECT_EQ(steps[std::size_t(i)].state, states[i]) << k.step << " " << i;
        }
    }
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
}

TEST(BroadcastJobs, SendsToCamerasThatAreNotLoggedIn)
{
    Controller c;
    c.sdk.loginResult["10.0.0.1"] = ZVK_DEV_RELOGIN;
    c.add(1);
    ReportLog log(&c.app);
    ASSERT_FALSE(c.app.QueryObject(MacOf(1))->IsDeviceOpen());
    CRebootThread job(&c.app);
    ASSERT_TRUE(job.StartThread({MacOf(1)}));
    ASSERT_TRUE(job.wait(5000));
    ASSERT_EQ(c.sdk.sent().size(), 1u);
    QTest::qWait(20);
    EXPECT_EQ(log.count(false, 9, 1), 1);
}

TEST(BroadcastJobs, OverlappingJobsShareTheSockets)
{
    Controller c(4);
    c.sdk.broadcastMs = 20;
    CResetThread reset(&c.app);
    COpenAllSubnetThread onvif(&c.app);
    ASSERT_TRUE(reset.StartThread({MacOf(1), MacOf(2)}));
    ASSERT_TRUE(onvif.StartThread({MacOf(1), MacOf(2), MacOf(3), MacOf(4)}));
    // A second start of a running kind is refused and its list dropped.
    EXPECT_FALSE(reset.StartThread({MacOf(3)}));
    ASSERT_TRUE(reset.wait(5000));
    ASSERT_TRUE(onvif.wait(5000));
    const std::vector<BatchSdk::Sent> sent = c.sdk.sent();
    ASSERT_EQ(sent.size(), 6u);
    for (const BatchSdk::Sent& s : sent)
        EXPECT_TRUE(s.socketsOpen) << s.mac << " " << s.command;
    EXPECT_EQ(c.sdk.udpOpens.load(), 1);
    EXPECT_EQ(c.sdk.udpCloses.load(), 1);
    EXPECT_FALSE(c.sdk.udpOpen.load());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
}

TEST(BroadcastJobs, SocketReferenceCount)
{
    Controller c;
    c.app.OpenUdpSocket();
    c.app.OpenUdpSocket();
    c.app.CloseUdpSocket();
    EXPECT_TRUE(c.sdk.udpOpen.load());
    c.app.CloseUdpSocket();
    EXPECT_FALSE(c.sdk.udpOpen.load());
    // An unmatched close does nothing.
    c.app.CloseUdpSocket();
    EXPECT_EQ(c.sdk.udpCloses.load(), 1);
    c.app.OpenUdpSocket();
    EXPECT_EQ(c.sdk.udpOpens.load(), 2);
    c.app.CloseUdpSocket();
}

TEST(BroadcastJobs, StopsBetweenTwoCamerasAndIsNeverDestroyedRunning)
{
    Controller c(20);
    QStringList macs;
    for (int i = 1; i <= 20; ++i)
        macs << MacOf(i);
    {
        auto job = std::make_unique<CRebootThread>(&c.app);
        ASSERT_TRUE(job->StartThread(macs));
        QTest::qWait(250);
        EXPECT_TRUE(c.app.IsBusy());
        QElapsedTimer t;
        t.start();
        job.reset();   // stops at the next camera and waits
        EXPECT_LT(t.elapsed(), 1000);
    }
    const std::size_t n = c.sdk.sent().size();
    EXPECT_GE(n, 2u);
    EXPECT_LT(n, 10u);
    EXPECT_FALSE(c.app.IsBusy());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
}

TEST(BroadcastJobs, CameraRemovedWhileRunningIsNotUsed)
{
    Controller c(3);
    c.sdk.broadcastMs = 50;
    ReportLog log(&c.app);
    CResetThread job(&c.app);
    ASSERT_TRUE(job.StartThread({MacOf(1), MacOf(2), MacOf(3)}));
    QTest::qWait(30);
    c.app.RemoveObjEx(MacOf(3));
    ASSERT_TRUE(job.wait(5000));
    QTest::qWait(20);
    const std::vector<ReportLog::Entry> steps = Steps(log, 8);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].mac, MacOf(3));
    EXPECT_EQ(steps[2].state, 0);
    EXPECT_EQ(c.sdk.sent().size(), 2u);
}

TEST(UpgradeJob, OnlyLoggedInCamerasWithinTheLimit)
{
    Controller c(6);
    c.sdk.loginResult["10.0.0.7"] = ZVK_DEV_RELOGIN;
    c.add(7);
    c.sdk.uploadMs = 150;
    c.app.SetUpgradeThreadMaxSource([] { return 2; });
    ReportLog log(&c.app);
    CUpgradeThread job(&c.app);
    QStringList macs;
    for (int i = 7; i >= 1; --i)
        macs << MacOf(i);
    ASSERT_TRUE(job.StartThread(QStringLiteral("/tmp/none.dev"), macs));
    ASSERT_TRUE(job.wait(5000));
    ASSERT_TRUE(WaitFor([&] { return log.count(false, 1, 0) == 6; }, 10000));
    EXPECT_EQ(c.sdk.uploadsPeak.load(), 2);
    for (const ReportLog::Entry& e : Steps(log, 1))
        EXPECT_NE(e.mac, MacOf(7));
    EXPECT_EQ(job.path(), QStringLiteral("/tmp/none.dev"));
}

TEST(IpConfigJob, SkipsGoneAndOfflineCamerasAndGoesOn)
{
    Controller c(4);
    c.sdk.loginResult["10.0.0.5"] = ZVK_DEV_RELOGIN;
    c.add(5);
    c.sdk.broadcastResult[MacOf(3).toStdString()] = ZVK_ERR_NO_CONNECTION;
    ReportLog log(&c.app);
    _ZVK_ETH_CFG_S eth;
    std::memset(&eth, 0, sizeof eth);
    eth.submask = 0xFFFFFF00u;
    eth.gateway = 0x0A0000FEu;
    eth.dns1 = eth.dns2 = 0x08080808u;
    // Camera 9 was never registered, 5 is not logged in, 3's send fails.
    const QStringList macs{MacOf(1), MacOf(9), MacOf(5), MacOf(3), MacOf(2)};
    const QVector<quint32> plan = ipassign::PlanAddresses(0x0A000064u, eth.submask, macs.size());
    CIPConfigThread job(&c.app);
    ASSERT_TRUE(job.StartThread(macs, plan, eth));
    ASSERT_TRUE(job.wait(5000));
    QTest::qWait(50);

    const std::vector<ReportLog::Entry> steps = Steps(log, 3);
    ASSERT_EQ(steps.size(), 5u);
    const int states[] = {1, -1, -1, -1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(steps[std::size_t(i)].mac, macs[i]);
        EXPECT_EQ(steps[std::size_t(i)].state, states[i]) << i;
    }
    // Sent: each camera its own planned address, with the spare argument 2.
    const std::vector<BatchSdk::Sent> sent = c.sdk.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body, CIPConfigThread::Body(MacOf(1), plan[0], eth));
    EXPECT_EQ(sent[1].body, CIPConfigThread::Body(MacOf(3), plan[3], eth));
    EXPECT_EQ(sent[2].body, CIPConfigThread::Body(MacOf(2), plan[4], eth));
    for (const BatchSdk::Sent& s : sent) {
        EXPECT_EQ(s.command, 25);
        EXPECT_EQ(s.extra, 2);
        EXPECT_TRUE(s.socketsOpen);
    }
    // The sent cameras are new objects at their new addresses; the failed
    // one stayed registered at its old address and reports again.
    auto ipOf = [&](int n) {
        _ZVK_EVENT_DEVICE_INFO_EX r;
        c.app.QueryObject(MacOf(n))->GetSearchInfo(&r);
        return QString::fromLatin1(r.DeviceIp);
    };
    ASSERT_TRUE(c.app.QueryObject(MacOf(1)));
    ASSERT_TRUE(c.app.QueryObject(MacOf(2)));
    ASSERT_TRUE(c.app.QueryObject(MacOf(3)));
    EXPECT_EQ(ipOf(1), QStringLiteral("10.0.0.100"));
    EXPECT_EQ(ipOf(2), ipassign::AddressText(plan[4]));
    EXPECT_EQ(ipOf(3), QStringLiteral("10.0.0.3"));
    EXPECT_TRUE(WaitFor([&] { return c.app.QueryObject(MacOf(1))->IsDeviceOpen(); }));
    EXPECT_FALSE(c.sdk.loginPasswords("10.0.0.100").empty());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
}

TEST(IpConfigJob, DestroyedWhileRunningStopsBetweenTwoCameras)
{
    Controller c(6);
    c.sdk.broadcastMs = 30;
    _ZVK_ETH_CFG_S eth;
    std::memset(&eth, 0, sizeof eth);
    eth.submask = 0xFFFFFF00u;
    eth.gateway = 0x0A0000FEu;
    QStringList macs;
    for (int i = 1; i <= 6; ++i)
        macs << MacOf(i);
    {
        auto job = std::make_unique<CIPConfigThread>(&c.app);
        ASSERT_TRUE(job->StartThread(macs, ipassign::PlanAddresses(0x0A000064u, eth.submask, 6), eth));
        QTest::qWait(100);
        job.reset();
    }
    const std::size_t n = c.sdk.sent().size();
    EXPECT_GE(n, 1u);
    EXPECT_LT(n, 6u);
    EXPECT_FALSE(c.app.IsBusy());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
    // The cameras not reached are still registered at their old addresses.
    _ZVK_EVENT_DEVICE_INFO_EX r;
    c.app.QueryObject(MacOf(6))->GetSearchInfo(&r);
    EXPECT_STREQ(r.DeviceIp, "10.0.0.6");
}

TEST(IpConfigJob, MovedCameraKeepsItsOwnLoginAndPort)
{
    // A camera added by address with its own password and login port, and
    // one whose password was changed: both log in at their new addresses
    // with their own login, never with the tab's.
    Controller c(2);
    _ZVK_EVENT_DEVICE_INFO_EX own = FakeReply(3);
    c.app.OnSearchEvent(&own, 8080, QStringLiteral("owner"), QStringLiteral("Own#pass3"));
    ASSERT_TRUE(WaitFor([&] { return c.app.QueryObject(MacOf(3))->IsDeviceOpen(); }));
    c.app.QueryObject(MacOf(2))->SetPassword(QStringLiteral("New#pass2"));
    ASSERT_TRUE(WaitFor([&] {
        const auto logins = c.sdk.loginPasswords("10.0.0.2");
        return !logins.empty() && logins.back() == "New#pass2"
               && c.app.QueryObject(MacOf(2))->IsDeviceOpen();
    }));
    _ZVK_ETH_CFG_S eth;
    std::memset(&eth, 0, sizeof eth);
    eth.submask = 0xFFFFFF00u;
    eth.gateway = 0x0A0000FEu;
    const QStringList macs{MacOf(2), MacOf(3)};
    CIPConfigThread job(&c.app);
    ASSERT_TRUE(job.StartThread(macs, ipassign::PlanAddresses(0x0A000064u, eth.submask, 2), eth));
    ASSERT_TRUE(job.wait(5000));

    const struct
    {
        int camera;
        std::string ip;
        QString user, password;
        unsigned port;
    } cases[] = {
        {2, "10.0.0.100", "admin", "New#pass2", 0},
        {3, "10.0.0.101", "owner", "Own#pass3", 8080},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.camera);
        ASSERT_TRUE(WaitFor([&] {
            const auto o = c.app.QueryObject(MacOf(k.camera));
            return o && o->IsDeviceOpen();
        })) << "waiting for the moved camera's login at " << k.ip;
        const auto o = c.app.QueryObject(MacOf(k.camera));
        EXPECT_EQ(o->GetUser(), k.user);
        EXPECT_EQ(o->GetPassword(), k.password);
        EXPECT_EQ(o->LoginPortOverride(), k.port);
        const auto logins = c.sdk.loginPasswords(k.ip);
        ASSERT_FALSE(logins.empty());
        for (const std::string& p : logins)
            EXPECT_EQ(p, k.password.toStdString());
    }
}

// Each camera's turn runs on the camera's lane: it waits for the exchange of
// a form (or pop-up) already under way with the camera, and a job never
// talks to a camera at the same time as the camera's windows.
TEST(BatchLanes, TurnsQueueBehindTheCamerasOtherCalls)
{
    Controller c(2);
    QMutex gate;
    QWaitCondition opened;
    bool open = false;
    std::atomic<bool> inCall{false};
    // A slow read of camera 2's page, running on its lane.
    fennick::PostCall(MacOf(2), [&] {
        inCall.store(true);
        QMutexLocker lock(&gate);
        while (!open)
            opened.wait(&gate);
    });
    ASSERT_TRUE(WaitFor([&] { return inCall.load(); }));
    CRebootThread job(&c.app);
    ASSERT_TRUE(job.StartThread({MacOf(1), MacOf(2)}));
    // Camera 1 is served; camera 2's turn waits behind the page's call.
    ASSERT_TRUE(WaitFor([&] { return c.sdk.sent().size() == 1u; }));
    QTest::qWait(300);
    EXPECT_EQ(c.sdk.sent().size(), 1u);
    EXPECT_TRUE(job.isRunning());
    {
        QMutexLocker lock(&gate);
        open = true;
        opened.wakeAll();
    }
    ASSERT_TRUE(job.wait(5000));
    ASSERT_EQ(c.sdk.sent().size(), 2u);
    EXPECT_EQ(QString::fromStdString(c.sdk.sent()[1].mac), MacOf(2));
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
    EXPECT_FALSE(c.app.IsBusy());
}

// A job whose turns are dropped unrun (the lanes' shut-down) still ends:
// the busy mark and the sockets are let go, and its end is reported.
TEST(BatchLanes, DroppedTurnEndsTheRun)
{
    Controller c(2);
    QMutex gate;
    QWaitCondition opened;
    bool open = false;
    std::atomic<bool> inCall{false};
    fennick::PostCall(MacOf(1), [&] {
        inCall.store(true);
        {
            QMutexLocker lock(&gate);
            while (!open)
                opened.wait(&gate);
        }
        inCall.store(false);   // the call's last touch of this test's frame
    });
    ASSERT_TRUE(WaitFor([&] { return inCall.load(); }));
    CResetThread job(&c.app);
    QSignalSpy ended(&job, &CBatchJob::finished);
    ASSERT_TRUE(job.StartThread({MacOf(1), MacOf(2)}));
    EXPECT_TRUE(job.isRunning());
    fennick::DropWaitingCalls();
    ASSERT_TRUE(job.wait(5000));
    EXPECT_TRUE(ended.wait(5000) || ended.count() == 1);
    EXPECT_TRUE(c.sdk.sent().empty());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
    EXPECT_FALSE(c.app.IsBusy());
    {
        QMutexLocker lock(&gate);
        open = true;
        opened.wakeAll();
    }
    // The held call ends before the variables it uses go.
    EXPECT_TRUE(WaitFor([&] { return !inCall.load(); }));
}
