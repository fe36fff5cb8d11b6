// The controller: registry from discovery, batch results per camera, the
// timed search's stop, removal and shut-down, the upload limit.
#include "qt_wait.h"
#include "fake_sdk.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Answers only the system-information read, with two streams and one channel; the hook leaves
// records of other types untouched. The login needs no more than this to reach the open state in
// these tests.
void ScriptOpenCamera(FakeSdk& sdk)
{
    sdk.fill = [](int type, void* record) {
        if (type == ZVK_CFG_SYSINFO) {
            static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
            static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
        }
    };
}

// A controller after Init, with a main window, and n cameras logged in.
struct Controller
{
    // Declared first so that it is destroyed last: the controller below still calls into this SDK
    // while it shuts down.
    FakeSdk sdk;
    FennickApp app;
    QObject window;
    QTemporaryDir documents;

    // Takes the same path as real discovery: one reply per camera, then a wait until each object
    // has logged in by itself. With no cameras the condition holds at once. EXPECT is used because
    // the ASSERT macros return from the function, which a constructor does not allow.
    explicit Controller(int cameras = 0)
    {
        ScriptOpenCamera(sdk);
        app.Init(FennickApp::kEnglish, documents.path());
        app.SetMainWnd(&window);
        // Set before the first reply arrives, since a reply is what starts a camera's login.
        app.SetAuth("admin", "secret");
        for (int i = 1; i <= cameras; ++i) {
            // Number i stands for MAC 00:1A:00:00:00:0i and address 10.0.0.i; the tests look
            // cameras up by the first and script their results by the second.
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            app.OnSearchEvent(&r, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& o : app.Objects())
                if (!o->IsDeviceOpen())
                    return false;
            return true;
        }));
    }
    // Runs before any member is destroyed, so window, folder and SDK still exist during shut-down.
    // Some tests have already called UnInit themselves, so a second call has to be harmless.
    ~Controller() { app.UnInit(); }
};

}  // namespace

// Five rounds of three replies make 15 SearchResult signals but only three objects: a repeated MAC
// finds its existing object and is still announced.
TEST(Controller, OneObjectPerMacAndASearchResultPerReply)
{
    Controller c;
    QSignalSpy found(&c.app, &FennickApp::SearchResult);
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (int i = 1; i <= 3; ++i) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            FennickApp::NetEvent(ZVK_EVENT_SEARCH, reinterpret_cast<long>(&r));
        }
    }
    // A reply whose MAC is all zero identifies no camera. It must add neither an object nor a
    // signal, which is why the counts below stay at 3 and 15.
    _ZVK_EVENT_DEVICE_INFO_EX zero = FakeReply(0);
    std::memset(zero.MacAddress, 0, sizeof zero.MacAddress);
    FennickApp::NetEvent(ZVK_EVENT_SEARCH, reinterpret_cast<long>(&zero));
    EXPECT_EQ(c.app.ObjectCount(), 3);
    EXPECT_EQ(found.count(), 15);
    EXPECT_TRUE(c.app.QueryObject("00:1A:00:00:00:02"));
    EXPECT_FALSE(c.app.QueryObject("00:1A:00:00:00:09"));
    // Repeated replies must not start further logins: one module is opened for each of the three
    // objects.
    EXPECT_TRUE(WaitFor([&] { return c.sdk.opened.load() == 3; }));
}

TEST(Controller, ArrivalsFromSeveralThreadsAndARemovalLeaveOneStartedObjectPerMac)
{
    // Replies of the same cameras raised by several threads at once, while
    // the GUI thread reads the registry and, once, removes every camera:
    // what the removal did not take, and what came after it, is one started
    // object per MAC.
    Controller c;
    constexpr int kCameras = 40;
    std::atomic<bool> removed{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        // Each thread sends 3 rounds of 40 replies, 480 in all, so the same MAC regularly arrives
        // from several threads at the same moment.
        senders.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                for (int i = 1; i <= kCameras; ++i) {
                    // The record lives on the sender's stack and is gone after this iteration, so
                    // the handler has to take what it needs before it returns.
                    _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
                    FennickApp::NetEvent(ZVK_EVENT_SEARCH, reinterpret_cast<long>(&r));
                }
            }
        });
    }
    int reads = 0;
    while (reads < 2000) {
        c.app.QueryObject(QStringLiteral("00:1A:00:00:00:07"));
        // The removal comes at the 200th read, while the senders may still be adding cameras, so
        // objects can be created before, during and after it.
        if (++reads == 200 && !removed.exchange(true))
            c.app.RemoveAllObj();
    }
    // Joined first so that the closing round runs alone. Replies still in flight would make the
    // counts below depend on timing.
    for (std::thread& s : senders)
        s.join();
    // After the senders end, every camera answers once more: one object per
    // MAC, each found under its own MAC and started.
    for (int i = 1; i <= kCameras; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
        c.app.OnSearchEvent(&r, 0);
    }
    EXPECT_EQ(c.app.ObjectCount(), kCameras);
    for (const auto& o : c.app.Objects()) {
        // Compares the pointers: a second object created for the same MAC, or one filed under
        // another key, would show up here even if the count were right.
        EXPECT_EQ(c.app.QueryObject(o->GetDeviceID()), o);
        EXPECT_TRUE(o->IsRegistered());
    }
    EXPECT_TRUE(WaitFor([&] {
        for (const auto& o : c.app.Objects())
            if (!o->IsDeviceOpen())
                return false;
        return true;
    }));
}

// Runs one batch write and one batch command per row and checks three things: the overall result,
// the report of failed cameras, and the status kept by each camera. One failure turns the overall
// result into ZVK_ERR_GENERAL, whichever position it has.
TEST(Controller, BatchResultsPerCamera)
{
    struct Case
    {
        const char* name;
        std::vector<ZVK_RESULT> codes;   // cameras 1..3 (MAC order)
        // Only checked cameras take part in a batch; an empty selection counts as a failure, not
        // as a success with nothing to do.
        std::vector<bool> checked;
        ZVK_RESULT result;
        std::vector<int> failed;         // camera numbers in the report
    };
    // Differs from ZVK_ERR_GENERAL, so the test can tell the camera's own code, kept in its
    // status, from the general code that the batch returns.
    const ZVK_RESULT bad = ZVK_RESULT(0x81F01);
    const Case cases[] = {
        {"all succeed", {0, 0, 0}, {true, true, true}, ZVK_OK, {}},
        {"first fails, last succeeds", {bad, 0, 0}, {true, true, true}, ZVK_ERR_GENERAL, {1}},
        {"last fails", {0, 0, bad}, {true, true, true}, ZVK_ERR_GENERAL, {3}},
        {"none checked", {0, 0, 0}, {false, false, false}, ZVK_ERR_GENERAL, {}},
        {"an unchecked failure does not count", {bad, 0, 0}, {false, true, false}, ZVK_OK, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new controller per row, so that checked flags and stored statuses of the previous row
        // cannot leak into this one.
        Controller c(3);
        QSignalSpy report(&c.app, &FennickApp::ShowConfigureStatus);
        for (int i = 0; i < 3; ++i) {
            c.sdk.writeResult["10.0.0." + std::to_string(i + 1)] = k.codes[i];
            c.app.QueryObject(QString::asprintf("00:1A:00:00:00:%02X", i + 1))
                ->SetCheckedFlag(k.checked[i]);
        }
        _ZVK_TIME_S time = {};
        EXPECT_EQ(c.app.SaveParam<ZVK_CFG_TIME>(time), k.result);
        std::vector<int> failed;
        // at(0) may only be read when a report exists; there is none on success.
        if (report.count() == 1) {
            for (const auto& o : report.at(0).at(0).value<DeviceObjectList>())
                failed.push_back(o->MacText().right(2).toInt());
        }
        // With none checked the batch fails and yet sends no report, because there is no camera to
        // name in it.
        EXPECT_EQ(report.count(), k.failed.empty() ? 0 : 1);
        EXPECT_EQ(failed, k.failed);
        for (int i = 0; i < 3; ++i) {
            auto o = c.app.QueryObject(QString::asprintf("00:1A:00:00:00:%02X", i + 1));
            // An unchecked camera keeps status 0 even if a failure is scripted for it, which shows
            // that it was never written to.
            EXPECT_EQ(o->GetConfigStatusInfo(), k.checked[i] ? k.codes[i] : 0) << i;
        }
        // The command walk follows the same rules.
        EXPECT_EQ(c.app.ProcCmd(ZVK_CMD_REBOOT, nullptr, nullptr, 0, 0, 0), k.result);
    }
}

TEST(Controller, TimedSearchStopIsOneTimerThatAnEndlessSearchStops)
{
    Controller c;
    QSignalSpy stopped(&c.app, &FennickApp::SearchStopped);
    c.app.StartSearch(false);
    EXPECT_TRUE(c.app.IsSearchStopTimerActive());
    // Right after a timed start a stop request has no effect: no signal is sent and the SDK is not
    // told to stop.
    c.app.StopSearch();   // within the guard: ignored
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_EQ(c.sdk.searchStops.load(), 0);
    // Starting an endless search has to cancel the timer of the timed one, which would otherwise
    // end the new search when it fires.
    c.app.StartSearch(true);
    EXPECT_FALSE(c.app.IsSearchStopTimerActive());
    c.app.StopSearch();   // an endless search stops at once
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(c.sdk.searchStops.load(), 1);
}

TEST(Controller, RemovalAndShutDownCloseEverythingAndLeaveNothingRunning)
{
    FakeSdk sdk;
    ScriptOpenCamera(sdk);
    QTemporaryDir documents;
    QObject window;
    // Held by pointer so that the test can destroy the controller while the SDK is still alive and
    // count the calls made meanwhile.
    auto app = std::make_unique<FennickApp>();
    app->Init(FennickApp::kEnglish, documents.path());
    app->SetMainWnd(&window);
    for (int i = 1; i <= 4; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
        app->OnSearchEvent(&r, 0);
    }
    ASSERT_TRUE(WaitFor([&] { return sdk.opened.load() == 4; }));
    // Attached only after the four logins, so that the log starts with what removal and shut-down
    // report.
    ReportLog reports(app.get());
    QSignalSpy removed(app.get(), &FennickApp::RemoveDevice);
    // A weak pointer does not keep the object alive, so it turns null exactly when the last owner
    // lets go. The shared pointer returned by the query is gone at the end of this statement.
    QWeakPointer<DeviceObject> first = app->QueryObject("00:1A:00:00:00:01");
    app->RemoveObj("00:1A:00:00:00:01");
    // The signal has been sent by the time RemoveObj returns, while closing the camera goes on
    // afterwards; hence the wait on the next check.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(WaitFor([&] { return first.isNull(); }, 2000));   // closed and deleted
    EXPECT_EQ(sdk.openModules(), 3);

    QWeakPointer<DeviceObject> second = app->QueryObject("00:1A:00:00:00:02");
    // Puts the focus on a camera that is still registered, so that UnInit has something to clear.
    app->SetModelFocusMacAddr("00:1A:00:00:00:02");
    app->UnInit();
    // Every camera reported offline once, every module closed, every object
    // released before UnInit returned.
    EXPECT_EQ(reports.count(true, 1, 0), 4);
    EXPECT_EQ(sdk.openModules(), 0);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(app->ObjectCount(), 0);
    EXPECT_EQ(app->GetModelFocusMacAddr(), "");

    // After UnInit nothing is created, and the destructor calls no SDK.
    _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(9);
    app->OnSearchEvent(&r, 0);
    EXPECT_EQ(app->ObjectCount(), 0);
    // Taken after UnInit and compared after the destructor: equal numbers mean that destruction
    // made no SDK call at all.
    const int calls = sdk.calls.load();
    app.reset();
    EXPECT_EQ(sdk.calls.load(), calls);
}

TEST(Controller, ShutDownDrainsASlowQueue)
{
    Controller c(3);
    // Every logout now takes 300 ms: the first is still being closed when
    // shut-down begins, and every close has ended before UnInit returns
    // (each removed camera logs out on its own login thread).
    c.sdk.closeDelayMs = 300;
    QElapsedTimer t;
    t.start();
    c.app.RemoveObjEx("00:1A:00:00:00:01");
    // Long enough for the removal to begin its logout, far shorter than the 300 ms that the logout
    // takes, so UnInit meets a close in progress.
    QTest::qWait(60);
    c.app.UnInit();
    EXPECT_EQ(c.sdk.openModules(), 0);
    // The clock started before the removal. Less than 300 ms would mean that UnInit returned
    // without waiting for a logout; the upper bound leaves ample room, as even three logouts in a
    // row take 900 ms.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 3000);
}

// Five cameras upload for 150 ms each and the fake SDK records how many ran at once. A limit of 2
// must be reached and not exceeded; 0 and -1 mean no limit, so at least 3 of the 5 have to
// overlap.
TEST(Controller, UpgradeThreadMaxBoundsUploads)
{
    struct Case
    {
        int limit;
        int peakAtMost;
        int peakAtLeast;
    };
    const Case cases[] = {{2, 2, 2}, {0, 5, 3}, {-1, 5, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.limit);
        Controller c(5);
        c.sdk.uploadMs = 150;
        c.sdk.uploadResult["10.0.0.4"] = ZVK_ERR_FILE_MAGIC;
        c.app.SetUpgradeThreadMaxSource([&] { return k.limit; });
        QStringList log;
        // The writer can be called from upload threads. Log and lock are declared after the
        // controller and thus destroyed before it, so the uploads must be over when this scope
        // ends; the wait for a count of 0 sees to that.
        QMutex logLock;
        c.app.SetLogWriter([&](const QString& line) {
            QMutexLocker l(&logLock);
            log << line;
        });
        ReportLog reports(&c.app);
        c.app.SetCheckedFlagAll(true);
        EXPECT_EQ(c.app.Upgrade("/tmp/none.dev"), 0);
        EXPECT_TRUE(WaitFor([&] { return c.app.IsUpgrading(); }, 2000));
        EXPECT_TRUE(WaitFor([&] {
            int finals = 0;
            // States 4 and 1 of step 1 are reported on the way; any other state of that step is a
            // camera's end. Five ends mean that every upload has finished, the failing one
            // included.
            for (const auto& e : reports.entries())
                if (!e.net && e.step == 1 && e.state != 1 && e.state != 4)
                    ++finals;
            return finals == 5;
        }, 10000));
        EXPECT_LE(c.sdk.uploadsPeak.load(), k.peakAtMost);
        EXPECT_GE(c.sdk.uploadsPeak.load(), k.peakAtLeast);
        // The final report is sent before the upload gives its slot back, so the count can lag
        // behind for a moment.
        EXPECT_TRUE(WaitFor([&] { return UpdateThreadCountManager::getCount() == 0; }, 2000));
        QMutexLocker l(&logLock);
        // Only the failure is logged, the four successes are not. ASSERT, because at(0) needs an
        // entry.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log.at(0), QString("Upgrade failure ip:10.0.0.4 mac:00:1A:00:00:00:04 ret=%1")
                                 .arg(int(ZVK_ERR_FILE_MAGIC)));
    }
}

TEST(Controller, CloseUpgradeCancelsAWaitingUpload)
{
    Controller c(2);
    c.sdk.uploadMs = 400;
    // With one slot for two cameras, the second upload has to wait while the first runs its 400
    // ms.
    c.app.SetUpgradeThreadMaxSource([] { return 1; });
    ReportLog reports(&c.app);
    c.app.SetCheckedFlagAll(true);
    c.app.Upgrade("/tmp/none.dev");
    ASSERT_TRUE(WaitFor([&] { return c.app.IsUpgrading(); }, 5000));
    // Blocks until both uploads have ended, which is why the checks below need no waiting.
    c.app.CloseUpgrade();   // the first runs to its end, the second is cancelled
    EXPECT_EQ(reports.count(false, 1, kUpgradeCancelled), 1);
    EXPECT_EQ(reports.count(false, 1, kUpgradeDone), 1);
    EXPECT_EQ(c.sdk.uploadsPeak.load(), 1);
    EXPECT_EQ(UpdateThreadCountManager::getCount(), 0);
}

namespace {

// An upload that runs until its module is closed (the library's upload
// fails at its next send or receive once its connection is gone).
class EndlessUploadSdk : public FakeSdk
{
public:
    // Polls the module's type every 5 ms and returns a send error once the module is no longer an
    // upload module. The counter is raised and lowered around the loop, so the test can wait for
    // two running uploads and later for none.
    ZVK_RESULT Upload(void* handle, const char*, void*) override
    {
        ++uploadsNow;
        while (moduleOf(handle).type == NET_MODULE_UPLOAD)
            QThread::msleep(5);
        --uploadsNow;
        return ZVK_ERR_UPLOAD_SEND;
    }
};

}  // namespace

TEST(Controller, CancelUploadsCutsRunningAndWaitingUploadsAndShutDownEnds)
{
    EndlessUploadSdk sdk;   // outlives the controller, whose library it replaces
    Controller c(3);
    // The three cameras have already logged in through the controller's own fake; from here on SDK
    // calls go to this one, so its module count covers what is opened after the switch.
    fennick::SetSdkBackend(&sdk);
    c.app.SetUpgradeThreadMaxSource([] { return 2; });
    QStringList log;
    QMutex logLock;
    c.app.SetLogWriter([&](const QString& line) {
        QMutexLocker l(&logLock);
        log << line;
    });
    ReportLog reports(&c.app);
    c.app.SetCheckedFlagAll(true);
    c.app.Upgrade("/tmp/none.dev");
    // Cancelling earlier could find uploads that have not entered the SDK yet, and the case of a
    // running upload would go untested.
    ASSERT_TRUE(WaitFor([&] { return sdk.uploadsNow.load() == 2; }, 5000)) << "waiting for two uploads";
    EXPECT_EQ(c.app.BusyWork(), QStringList({"Firmware upgrade"}));
    // Two running, one waiting for its slot: all three end as cancelled,
    // none as a failure of its camera.
    c.app.CancelUploads();
    ASSERT_TRUE(WaitFor([&] { return reports.count(false, 1, kUpgradeCancelled) == 3; }, 5000))
        << "waiting for the three uploads to end";
    EXPECT_EQ(sdk.uploadsNow.load(), 0);
    EXPECT_TRUE(WaitFor([&] { return UpdateThreadCountManager::getCount() == 0; }, 2000));
    EXPECT_TRUE(WaitFor([&] { return c.app.BusyWork().isEmpty(); }, 2000));
    {
        // The send error comes from the cancellation and must not be logged as a failure. The lock
        // is released before UnInit, so a late log line could not block shut-down.
        QMutexLocker l(&logLock);
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    }
    EXPECT_TRUE(c.app.UnInit());
    EXPECT_EQ(sdk.openModules(), 0);
}

// Begin and end calls are matched by name, while the list shows each name once, in the order of
// first appearance; an unnamed job gets a general text.
TEST(Controller, BusyWorkNamesEachJobOnce)
{
    Controller c;
    EXPECT_TRUE(c.app.BusyWork().isEmpty());
    EXPECT_FALSE(c.app.IsBusy());
    c.app.BeginBusy("Batch Reboot");
    c.app.BeginBusy("Config IP");
    c.app.BeginBusy("Batch Reboot");
    c.app.BeginBusy();
    EXPECT_TRUE(c.app.IsBusy());
    EXPECT_EQ(c.app.BusyWork(), QStringList({"Batch Reboot", "Config IP", "A task of the devices"}));
    // Takes away the first of the two entries. The other one was begun after "Config IP", so the
    // order shown changes to "Config IP", "Batch Reboot".
    c.app.EndBusy("Batch Reboot");
    c.app.EndBusy();
    EXPECT_EQ(c.app.BusyWork(), QStringList({"Config IP", "Batch Reboot"}));
    c.app.EndBusy("Config IP");
    c.app.EndBusy("Batch Reboot");
    EXPECT_TRUE(c.app.BusyWork().isEmpty());
    EXPECT_FALSE(c.app.IsBusy());
}

TEST(Controller, LanguageChangeRemovesEveryCameraAndSearchesAgain)
{
    Controller c(2);
    QSignalSpy removedAll(&c.app, &FennickApp::RemoveAllDevice);
    QSignalSpy reinit(&c.app, &FennickApp::ReInitForm);
    QSignalSpy started(&c.app, &FennickApp::SearchStarted);
    QWeakPointer<DeviceObject> first = c.app.QueryObject("00:1A:00:00:00:01");
    // Read as a base value, so that the check asks for exactly one more search whatever ran
    // before.
    const int searches = c.sdk.searches.load();
    c.app.ReTranslator(FennickApp::kChinese);
    EXPECT_EQ(removedAll.count(), 1);
    EXPECT_EQ(reinit.count(), 1);
    EXPECT_EQ(started.count(), 1);
    // The registry is empty as soon as the call returns, although the cameras are still being
    // closed.
    EXPECT_EQ(c.app.ObjectCount(), 0);
    EXPECT_EQ(c.sdk.searches.load(), searches + 1);
    EXPECT_TRUE(c.app.IsSearchStopTimerActive());
    // The disposal thread closes and deletes every camera, one after the other.
    EXPECT_TRUE(WaitFor([&] { return first.isNull(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return c.sdk.openModules() == 0; }, 5000)) << c.sdk.openModules();
}
