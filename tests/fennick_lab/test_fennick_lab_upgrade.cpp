// Firmware uploads that do not run to their end: cancelled while waiting
// for a slot (101), the camera removed while its upload opened (102), and a
// camera that refuses the firmware (its code, and a line in the log).
#include "fennick_lab/fennick_lab.h"

#include "fennick/applog.h"

using namespace fennicklab;

namespace {

// The step-1 states one camera reported, in order.
std::vector<int> StatesOf(StepLog& steps, const QString& mac)
{
    return steps.states(mac, 1);
}

bool Has(const std::vector<int>& states, int state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace

TEST_F(FennickLab, UpgradeCancelledRemovedAndFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.dev");
    ASSERT_TRUE(WriteFirmware(path, 256 * 1024));
    StepLog steps(s_app);
    atEnd([] {
        s_app->SetCheckedFlagAll(false);
        s_app->SetUpgradeThreadMaxSource(nullptr);
        WaitFor([] { return !s_app->IsUpgrading() && UpdateThreadCountManager::getCount() == 0; }, 30000);
    });
    auto checkOnly = [](std::initializer_list<int> indices) {
        s_app->SetCheckedFlagAll(false);
        for (int i : indices) {
            auto o = s_app->QueryObject(macOf(i));
            ASSERT_TRUE(o) << i;
            o->SetCheckedFlag(true);
        }
    };

    // 101: one slot for two cameras; the upload that waits is cancelled.
    {
        SCOPED_TRACE("cancelled while waiting");
        const int a = 30, b = 31;
        const QString macA = macOf(a), macB = macOf(b);
        // A device phase of over 3 s keeps the slot taken.
        faults(a, QJsonObject{{"upload_step_ms", 300}});
        faults(b, QJsonObject{{"upload_step_ms", 300}});
        s_app->SetUpgradeThreadMaxSource([] { return 1; });
        checkOnly({a, b});
        ASSERT_EQ(s_app->Upgrade(path), 0);
        ASSERT_TRUE(WaitFor([&] {
            return Has(StatesOf(steps, macA), kUpgradePreparing)
                   || Has(StatesOf(steps, macB), kUpgradePreparing);
        }, 10000));
        const bool aFirst = Has(StatesOf(steps, macA), kUpgradePreparing);
        const QString running = aFirst ? macA : macB;
        const QString waiting = aFirst ? macB : macA;
        QTest::qWait(200);
        EXPECT_TRUE(StatesOf(steps, waiting).empty());
        EXPECT_EQ(UpdateThreadCountManager::getCount(), 1);
        s_app->QueryObject(waiting)->CloseUpgrade();
        EXPECT_EQ(StatesOf(steps, waiting), (std::vector<int>{kUpgradeCancelled}));
        EXPECT_EQ(UpdateThreadCountManager::getCount(), 1);   // the cancelled one held none
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<int> s = StatesOf(steps, running);
            return s.size() > 2 && s.back() == kUpgradeDone && UpdateThreadCountManager::getCount() == 0;
        }, 30000));
        const std::vector<int> s = StatesOf(steps, running);
        EXPECT_EQ(s.front(), kUpgradePreparing);
        EXPECT_TRUE(Has(s, kUpgradeSending));
        EXPECT_TRUE(Has(s, kUpgradeWriting));
        EXPECT_EQ(StatesOf(steps, waiting), (std::vector<int>{kUpgradeCancelled}));
    }

    // 102: the camera leaves the registry while its upload module logs in.
    {
        SCOPED_TRACE("camera removed");
        const int c = 32;
        const QString macC = macOf(c);
        faults(c, QJsonObject{{"update_login_delay_ms", 2000}});
        s_app->SetUpgradeThreadMaxSource([] { return 0; });
        checkOnly({c});
        ASSERT_EQ(s_app->Upgrade(path), 0);
        ASSERT_TRUE(WaitFor([&] { return Has(StatesOf(steps, macC), kUpgradePreparing); }, 5000));
        QWeakPointer<DeviceObject> gone = s_app->QueryObject(macC);
        s_app->RemoveObjEx(macC);
        ASSERT_TRUE(WaitFor([&] { return Has(StatesOf(steps, macC), kUpgradeCameraGone); }, 10000));
        EXPECT_EQ(StatesOf(steps, macC), (std::vector<int>{kUpgradePreparing, kUpgradeCameraGone}));
        // The removed object closes once its upload thread has ended.
        EXPECT_TRUE(WaitFor([&] { return gone.isNull(); }, 15000));
        EXPECT_TRUE(WaitFor([] { return UpdateThreadCountManager::getCount() == 0; }, 5000));
        // Nothing was uploaded.
        for (const QJsonObject& r : requests(c))
            EXPECT_NE(r.value(QLatin1String("cmd")).toInt(), 704);
    }

    // A camera that fails writing the firmware: its code is the last state,
    // and the program's log has one line for it.
    {
        SCOPED_TRACE("failure");
        const int d = 33;
        const QString macD = macOf(d);
        const QString ip = camera(d).value(QLatin1String("ip")).toString();
        faults(d, QJsonObject{{"upload_fail", true}});
        s_app->SetUpgradeThreadMaxSource([] { return 2; });
        checkOnly({d});
        ASSERT_EQ(s_app->Upgrade(path), 0);
        const int code = 0x81FC8;   // the camera's file error
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<int> s = StatesOf(steps, macD);
            return !s.empty() && s.back() == code && !s_app->IsUpgrading();
        }, 30000));
        EXPECT_FALSE(Has(StatesOf(steps, macD), kUpgradeDone));
        const QString logPath = AppLog::LogFilePath();
        ASSERT_FALSE(logPath.isEmpty());
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(log.readAll());
        const QString line = QStringLiteral("Upgrade failure ip:%1 mac:%2 ret=%3").arg(ip, macD).arg(code);
        EXPECT_EQ(text.count(line), 1) << text.toStdString();
    }
}
