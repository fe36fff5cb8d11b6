// Removing every camera at once: each is reported offline before any is
// closed, and each logged-in camera then sees exactly one logout.
#include "fennick_lab/fennick_lab.h"

using namespace fennicklab;

TEST_F(FennickLab, RemovingAllReportsOfflineFirstThenOneLogoutEach)
{
    std::vector<QWeakPointer<DeviceObject>> objects;
    for (const auto& o : s_app->Objects())
        objects.push_back(o);
    ASSERT_EQ(int(objects.size()), s_cameras);
    NetStates states(s_app);
    // Discovery would register the cameras again at once: stopped first
    // (a search until stopped ends at once, its workers waited for).
    s_app->StopSearch();
    auto searching = std::make_shared<bool>(false);
    atEnd([searching] {
        if (!*searching)
            s_app->StartSearch(true);
    });
    const double since = wallSeconds();
    QElapsedTimer t;
    t.start();
    s_app->RemoveAllObj();
    const qint64 handOver = t.elapsed();
    const double handedOver = wallSeconds();
    EXPECT_EQ(s_app->ObjectCount(), 0);

    // One offline report per camera, all made while handing over, and
    // nothing after it (an online report of a heartbeat that just began may
    // come before).
    std::set<QString> reported;
    double lastReport = 0;
    for (const auto& e : states.all()) {
        if (e.state != 0) {
            EXPECT_FALSE(reported.count(e.mac)) << "online after offline: " << e.mac.toStdString();
            continue;
        }
        EXPECT_TRUE(reported.insert(e.mac).second) << "twice: " << e.mac.toStdString();
        EXPECT_LE(e.time, handedOver);
        lastReport = std::max(lastReport, e.time);
    }
    EXPECT_EQ(int(reported.size()), s_cameras);

    EXPECT_TRUE(WaitFor([&] {
        for (const auto& o : objects)
            if (!o.isNull())
                return false;
        return true;
    }, 60000));
    const qint64 closed = t.elapsed();

    // Every camera of the main subnet: exactly one logout, after the last
    // offline report; the second subnet's never logged in.
    QTest::qWait(500);
    int once = 0;
    int early = 0;   // logouts before the last offline report
    double firstLogout = 1e300;
    for (int i = 0; i < s_cameras; ++i) {
        const std::vector<QJsonObject> logouts = opRecords(i, "logout", since);
        if (i >= s_main) {
            EXPECT_TRUE(logouts.empty()) << i;
            continue;
        }
        EXPECT_EQ(logouts.size(), 1u) << "camera " << i;
        once += logouts.size() == 1 ? 1 : 0;
        for (const QJsonObject& r : logouts) {
            EXPECT_TRUE(r.value(QLatin1String("auth_ok")).toBool()) << i;
            firstLogout = std::min(firstLogout, r.value(QLatin1String("time")).toDouble());
            early += r.value(QLatin1String("time")).toDouble() < lastReport ? 1 : 0;
        }
    }
    EXPECT_EQ(once, s_main);
    EXPECT_EQ(early, 0) << "first logout " << std::fixed << firstLogout << ", last offline report "
                        << lastReport;
    std::printf("%d cameras removed: handed over in %lld ms, all closed after %lld ms\n", s_cameras,
                (long long)handOver, (long long)closed);
    // Nothing logged in again while discovery was stopped.
    for (int i = 0; i < s_main; ++i)
        EXPECT_TRUE(opRecords(i, "login", since).empty()) << i;

    s_app->StartSearch(true);
    *searching = true;
    QElapsedTimer again;
    again.start();
    EXPECT_TRUE(WaitFor([] { return s_app->ObjectCount() == s_cameras && openCount() == s_main; }, 60000));
    std::printf("all %d open again %lld ms after the search restarted\n", s_main, (long long)again.elapsed());
}
