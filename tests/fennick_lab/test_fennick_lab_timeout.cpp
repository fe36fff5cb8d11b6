// A camera that answers a write later than the library's time-out: one
// write request per save (the library and the controller send nothing
// again), and the camera's step report carries the time-out, whose text says
// that the device did not answer in time.
#include "fennick_lab/fennick_lab.h"

#include "fennick/errortext.h"

using namespace fennicklab;

TEST_F(FennickLab, SlowWriteIsSentOnceAndReportedAsATimeOut)
{
    const int c = 41;
    const QString mac = macOf(c);
    auto camera = s_app->QueryObject(mac);
    ASSERT_TRUE(camera);
    ASSERT_TRUE(WaitFor([&] { return camera->IsDeviceOpen(); }, 30000)) << "waiting for camera 41's login";
    _ZVK_NTP_CFG_S ntp{};
    ASSERT_EQ(camera->GetParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    // Only the write is slow (7 s against the library's 5 s): the camera
    // stays logged in meanwhile.
    faults(c, QJsonObject{{"delay_ms", 7000}, {"match", "set=ntp"}});
    StepLog steps(s_app);
    atEnd([] { s_app->SetCheckedFlagAll(false); });
    s_app->SetCheckedFlagAll(false);
    camera->SetCheckedFlag(true);
    const double since = wallSeconds();
    EXPECT_NE(s_app->SaveParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    EXPECT_EQ(camera->GetConfigStatusInfo(), int(ZVK_ERR_NO_CONNECTION));
    EXPECT_EQ(GetZvkErrorInfo(0, quint32(camera->GetConfigStatusInfo())),
              QStringLiteral("The device did not answer in time"));
    // Any second send (a retry, a re-login) would come before the camera's
    // next keep-alive after its late answer has left (the write's 7 s).
    EXPECT_TRUE(WaitForSimulator([&] { return !opRecords(c, "keep_alive", since + 7.5).empty(); }, 30000))
        << "a keep-alive after the late answer";
    int writes = 0;
    for (const QJsonObject& r : requests(c, since)) {
        const QJsonObject query = r.value(QLatin1String("query")).toObject();
        if (query.value(QLatin1String("set")).toString() == QLatin1String("ntp"))
            ++writes;
    }
    EXPECT_EQ(writes, 1);
    int reports = 0;
    for (const auto& e : steps.all())
        if (e.mac == mac && e.step == 5) {
            ++reports;
            EXPECT_EQ(e.state, int(ZVK_ERR_NO_CONNECTION));
        }
    EXPECT_EQ(reports, 1);
}
