// The controller against the camera simulator inside the test network: one
// object per camera over many discovery cycles, every camera open, refused
// logins, removal of a silent camera, batch results per camera and the
// upload limit.
#include "fennick_lab/fennick_lab.h"

#include <QTemporaryDir>

using namespace fennicklab;

TEST_F(FennickLab, OneObjectPerMacOverDiscoveryCycles)
{
    std::map<QString, DeviceObject*> first;
    for (const auto& o : s_app->Objects())
        first[o->MacText()] = o.data();
    EXPECT_EQ(int(first.size()), s_cameras);
    const int before = s_found.load();
    QElapsedTimer cycles;
    cycles.start();
    // Two discovery cycles' replies from every camera.
    EXPECT_TRUE(WaitFor([&] { return s_found.load() - before >= 2 * s_cameras; }, 30000))
        << s_found.load() - before << " replies";
    std::printf("%d replies after %lld ms\n", s_found.load() - before, (long long)cycles.elapsed());
    EXPECT_EQ(s_app->ObjectCount(), s_cameras);
    for (const auto& o : s_app->Objects())
        EXPECT_EQ(first[o->MacText()], o.data()) << o->MacText().toStdString();
    EXPECT_EQ(openCount(), s_main);
    // Every camera of both subnets is there; those of the main subnet open.
    for (int i = 0; i < s_cameras; ++i) {
        auto o = s_app->QueryObject(macOf(i));
        ASSERT_TRUE(o) << i;
        EXPECT_EQ(o->IsDeviceOpen(), i < s_main) << i;
    }
}

TEST_F(FennickLab, RefusedLoginRetriesAndNeverOpens)
{
    const int index = 5;
    const QString mac = macOf(index);
    faults(index, QJsonObject{{"refuse_login", true}});
    s_app->RemoveObjEx(mac);
    clearRequests(index);
    ASSERT_TRUE(WaitFor([&] { return bool(s_app->QueryObject(mac)); }, 5000));
    // Three refused logins (one a second).
    EXPECT_TRUE(WaitForSimulator([&] { return loginCount(index) >= 3; }, 20000));
    auto object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->IsDeviceOpen());
    EXPECT_FALSE(object->IsEasyPassword());
    const int logins = loginCount(index);
    EXPECT_GE(logins, 3);
    EXPECT_LE(logins, 5);
    // Once the camera takes the login again, the next attempt opens it.
    clearFaults(index);
    EXPECT_TRUE(WaitFor([&] { return object->IsDeviceOpen(); }, 5000));
}

// A firmware that does not state the AI rule counts answers their request
// with no element: the login takes the counts as 4 each and opens the
// camera (it never retries for ever).
TEST_F(FennickLab, CameraThatDoesNotStateItsRuleCountsLogsIn)
{
    const int index = 26;
    const QString mac = macOf(index);
    const std::string identity = "/cameras/" + std::to_string(index) + "/identity";
    postJson(identity, QJsonObject{{"ai_rule_counts", false}});
    atEnd([identity] { postJson(identity, QJsonObject{{"ai_rule_counts", true}}); });
    const auto before = s_app->QueryObject(mac);
    const double since = wallSeconds();
    s_app->RemoveObjEx(mac);
    // A new object for the camera (discovery finds it again), logged in.
    ASSERT_TRUE(WaitFor([&] {
        auto o = s_app->QueryObject(mac);
        return o && o != before && o->IsDeviceOpen();
    }, 20000)) << "waiting for camera 26's login";
    auto object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    const _ZVK_AI_AREA_RULE_NUM_S rules = object->GetAiAreaRuleInfo();
    EXPECT_EQ(rules.max_ai_pv_rule, 4u);
    EXPECT_EQ(rules.max_ai_vg_rule, 4u);
    EXPECT_EQ(rules.max_ai_region_rule, 4u);
    EXPECT_EQ(rules.max_ai_face_rule, 4u);
    // The rule counts were asked once, and answered without an element.
    int asked = 0;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("query")).toObject().value(QLatin1String("ability")).toString()
                .startsWith(QLatin1String("max_ai_vg_rule")))
            ++asked;
    EXPECT_EQ(asked, 1);
}

TEST_F(FennickLab, RemovingASilentCameraIsBounded)
{
    const int index = 6;
    const QString mac = macOf(index);
    QWeakPointer<DeviceObject> object = s_app->QueryObject(mac);
    ASSERT_TRUE(object);
    faults(index, QJsonObject{{"silent", true}, {"udp_silent", true}});
    QElapsedTimer t;
    t.start();
    s_app->RemoveObjEx(mac);
    EXPECT_LT(t.elapsed(), 500);   // the hand-over itself never waits for the camera
    EXPECT_TRUE(WaitFor([&] { return object.isNull(); }, 30000));
    std::printf("silent camera closed and released after %lld ms\n", (long long)t.elapsed());
    clearFaults(index);
    EXPECT_TRUE(WaitFor([&] {
        auto o = s_app->QueryObject(mac);
        return o && o->IsDeviceOpen();
    }, 20000));
}

TEST_F(FennickLab, BatchResultsPerCamera)
{
    const int a = 0, b = 1, c = 2;
    auto objA = s_app->QueryObject(macOf(a));
    auto objB = s_app->QueryObject(macOf(b));
    auto objC = s_app->QueryObject(macOf(c));
    ASSERT_TRUE(objA && objB && objC);
    zvk::ConfigRecordT<ZVK_CFG_TIME> time;
    std::memset(static_cast<void*>(&time), 0, sizeof time);
    ASSERT_EQ(objA->GetParam<ZVK_CFG_TIME>(time), ZVK_OK);
    faults(c, QJsonObject{{"code", 532225}, {"match", "set=time"}});

    s_app->SetCheckedFlagAll(false);
    objA->SetCheckedFlag(true);
    objB->SetCheckedFlag(true);
    objC->SetCheckedFlag(true);
    QSignalSpy report(s_app, &FennickApp::ShowConfigureStatus);
    EXPECT_EQ(s_app->SaveParam<ZVK_CFG_TIME>(time), ZVK_ERR_GENERAL);
    EXPECT_EQ(objA->GetConfigStatusInfo(), 0);
    EXPECT_EQ(objB->GetConfigStatusInfo(), 0);
    EXPECT_EQ(objC->GetConfigStatusInfo(), 0x81F01);
    ASSERT_EQ(report.count(), 1);
    const DeviceObjectList failed = report.at(0).at(0).value<DeviceObjectList>();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0), objC);

    clearFaults(c);
    EXPECT_EQ(s_app->SaveParam<ZVK_CFG_TIME>(time), ZVK_OK);
    EXPECT_EQ(objC->GetConfigStatusInfo(), 0);
    s_app->SetCheckedFlagAll(false);
}

TEST_F(FennickLab, UpgradeThreadMaxTwoOverFiveCameras)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.dev");
    ASSERT_TRUE(WriteFirmware(path, 2 * 1024 * 1024));
    // The cameras' own count of uploads running at once, from here on.
    ASSERT_EQ(controlRequest("DELETE", "/uploads").status, 200);
    std::set<QString> macs;
    s_app->SetCheckedFlagAll(false);
    for (int i = 10; i < 15; ++i) {
        auto o = s_app->QueryObject(macOf(i));
        ASSERT_TRUE(o);
        o->SetCheckedFlag(true);
        macs.insert(o->MacText());
    }
    s_app->SetUpgradeThreadMaxSource([] { return 2; });
    StepLog steps(s_app);
    int peakSlots = 0;
    EXPECT_EQ(s_app->Upgrade(path), 0);
    // Every upload has begun (state 4 comes once a slot is taken) and none
    // holds a slot or runs any more.
    auto finished = [&] {
        std::set<QString> begun;
        for (const auto& e : steps.all())
            if (e.step == 1 && e.state == kUpgradePreparing)
                begun.insert(e.mac);
        return begun.size() == macs.size() && UpdateThreadCountManager::getCount() == 0
               && !s_app->IsUpgrading();
    };
    QElapsedTimer t;
    t.start();
    while (!finished() && t.elapsed() < 120000) {
        peakSlots = std::max(peakSlots, UpdateThreadCountManager::getCount());
        QTest::qWait(2);
    }
    ASSERT_TRUE(finished());
    QTest::qWait(100);
    std::printf("five uploads with a limit of 2: %lld ms\n", (long long)t.elapsed());
    EXPECT_LE(peakSlots, 2);
    EXPECT_GE(peakSlots, 2);
    // From the reports: an upload holds its slot from its state 4 to its
    // last report, the result; never more than two overlap.
    const std::vector<StepLog::Entry> all = steps.all();
    std::map<QString, std::pair<int, int>> span;   // first 4, last report
    std::map<QString, int> last;
    for (int i = 0; i < int(all.size()); ++i) {
        const StepLog::Entry& e = all[i];
        if (e.step != 1)
            continue;
        EXPECT_TRUE(macs.count(e.mac));
        EXPECT_NE(e.state, kUpgradeCancelled);
        EXPECT_NE(e.state, kUpgradeCameraGone);
        if (e.state == kUpgradePreparing && !span.count(e.mac))
            span[e.mac] = {i, i};
        if (span.count(e.mac))
            span[e.mac].second = i;
        last[e.mac] = e.state;
    }
    int peak = 0;
    for (int i = 0; i < int(all.size()); ++i) {
        int active = 0;
        for (const auto& s : span)
            active += (s.second.first <= i && i <= s.second.second) ? 1 : 0;
        peak = std::max(peak, active);
    }
    EXPECT_LE(peak, 2);
    EXPECT_EQ(span.size(), macs.size());
    // As the cameras saw it: never more than two uploads at once, five in all.
    const QJsonObject uploads = getJson("/uploads").object();
    EXPECT_EQ(uploads.value(QLatin1String("peak")).toInt(), 2);
    EXPECT_EQ(uploads.value(QLatin1String("total")).toInt(), 5);
    EXPECT_EQ(uploads.value(QLatin1String("active")).toInt(), 0);
    for (const QString& mac : macs)
        EXPECT_EQ(last[mac], 0) << mac.toStdString();   // every upload succeeded
    s_app->SetCheckedFlagAll(false);
    EXPECT_TRUE(WaitFor([] { return !s_app->IsUpgrading(); }, 10000));
}
