// The camera object: login-state events from tables, the login sequence and
// its cache against a scripted SDK, the operations' states.
#include "fake_sdk.h"

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A controller with a main window, whose reports the test reads.
struct Reports
{
    FennickApp app;
    QObject window;
    // Declared after the controller it listens to, so it is destroyed first.
    ReportLog log{&app};
    // Without a main window the controller emits nothing, and every expected report would be
    // missing.
    Reports() { app.SetMainWnd(&window); }

    // The reports as text: "N<state>" for NetResult, "F<step>.<state>" for
    // FactoryResult, in order of emission.
    std::string take()
    {
        // Each entry ends with a space, which the expected strings have to carry too. Taking
        // empties the log, so each call returns only what came since the last one.
        std::string s;
        for (const ReportLog::Entry& e : log.take()) {
            if (e.net)
                s += "N" + std::to_string(e.state) + " ";
            else
                s += "F" + std::to_string(e.step) + "." + std::to_string(e.state) + " ";
        }
        return s;
    }
};

}  // namespace

// Feeds login events straight into an object, without a thread or an SDK, and checks after every
// step which reports were sent and whether the camera counts as open. The two can differ: during
// an upload the state changes while nothing is reported.
TEST(DeviceObjectEvents, OnLogonEventFromTables)
{
    struct Step
    {
        int type;         // 1 online, 0 offline, 2 weak password
        // Set before the event is delivered, so it decides how that very event is treated.
        bool upgrading;
        const char* reports;
        bool open;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // In the upload row the camera goes offline and online unseen. The online event after the
    // upload is silent too, because the last state reported was already online; only the real
    // offline at the end gives "N0 F7.0 ".
    const Case cases[] = {
        {"online reported once",
         {{1, false, "N1 F7.1 ", true}, {1, false, "", true}, {1, false, "", true}}},
        {"offline once after online",
         {{1, false, "N1 F7.1 ", true}, {0, false, "N0 F7.0 ", false}, {0, false, "", false}}},
        {"offline without online reports nothing", {{0, false, "", false}}},
        {"weak password",
         {{2, false, "N1 F7.2 ", false}, {2, false, "", false}, {0, false, "N0 F7.0 ", false}}},
        {"upload hides offline and the next online",
         {{1, false, "N1 F7.1 ", true},
          {0, true, "", false},
          {1, true, "", true},
          {1, false, "", true},
          {0, false, "N0 F7.0 ", false}}},
        {"online during an upload is reported by step 7 only", {{1, true, "F7.1 ", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports r;
        // A new object per row, since the reports depend on the state last reported.
        DeviceObject object(&r.app);
        _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
        object.SetSearchInfo(&reply, 0);
        for (const Step& s : c.steps) {
            object.SetUpgradeStatus(s.upgrading);
            object.OnLogonEvent(nullptr, 80, s.type, nullptr);
            EXPECT_EQ(r.take(), s.reports);
            EXPECT_EQ(object.IsDeviceOpen(), s.open);
        }
    }
}

TEST(DeviceObjectEvents, OtherPortsAndSwitchedOffReportsAreIgnored)
{
    Reports r;
    DeviceObject object(&r.app);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object.SetSearchInfo(&reply, 0);
    // The camera's login port is 80, so an event from port 81 belongs to another connection and
    // must not open the camera.
    object.OnLogonEvent(reinterpret_cast<void*>(0x99), 81, 1, nullptr);
    EXPECT_EQ(r.take(), "");
    EXPECT_FALSE(object.IsDeviceOpen());
    object.SetNeedNotifyUiLogonStatus(false);
    EXPECT_EQ(r.take(), "N0 ");   // switching reports off reports offline
    // The event arrives on the right port and would normally give "N1 F7.1 "; it is silent only
    // because reports are off.
    object.OnLogonEvent(nullptr, 80, 1, nullptr);
    EXPECT_EQ(r.take(), "");
}

TEST(DeviceObjectEvents, NothingIsEmittedBeforeTheMainWindow)
{
    FennickApp app;
    QSignalSpy net(&app, &FennickApp::NetResult);
    QSignalSpy factory(&app, &FennickApp::FactoryResult);
    // Reports sent before a main window is set are dropped, not kept: after SetMainWnd only the
    // one new report arrives.
    app.OnNetStates("00:1A:00:00:00:01", 1, 1);
    const uint8_t bytes[] = {0x32, 0, 0, 0};
    app.OnFactoryStates("00:1A:00:00:00:01", 1, 1, bytes, 4);
    EXPECT_EQ(net.count(), 0);
    EXPECT_EQ(factory.count(), 0);
    QObject window;
    app.SetMainWnd(&window);
    app.OnFactoryStates("00:1A:00:00:00:01", 1, 1, bytes, 4);
    ASSERT_EQ(factory.count(), 1);
    // The payload travels as hexadecimal text, two digits per byte: 0x32, 0, 0, 0 becomes
    // "32000000".
    EXPECT_EQ(factory.at(0).at(3).toString(), "32000000");
}

namespace {

// Answers of a camera with streamnum streams and system capabilities.
void ScriptCamera(FakeSdk& sdk, int streamnum, int webtype = 1)
{
    // Captures by value because the hook is called long after this function and its parameters are
    // gone.
    sdk.fill = [=](int type, void* record) {
        if (type == ZVK_CFG_SYSINFO) {
            auto* info = static_cast<_ZVK_SYS_INFO_S*>(record);
            info->streamnum = uint8_t(streamnum);
            info->channelnum = 1;
        } else if (type == ZVK_CFG_SYS_CAPABILITY) {
            static_cast<_ZVK_CAPABILITY_SYS_MODULE_S*>(record)->sys_cap_webtype = webtype;
        } else if (type == ZVK_CFG_RTSP) {
            static_cast<_ZVK_RTSP_CFG_S*>(record)->port = 554;
        } else if (type == ZVK_CFG_NET) {
            static_cast<_ZVK_NET_CFG_S*>(record)->update = 60003;
        }
    };
    sdk.ability = [](const _ZVK_CAPABILITY_HEAD_S& head, char* buffer, unsigned long size) {
        // Builds the answer byte by byte: count at 0, one 12-byte record at 4, second count at 16,
        // one 14-byte encoder at 20, 34 bytes in all. Other types return success with the buffer
        // untouched.
        if (head.type[0] == 2 || head.type[0] == 1) {
            // vi count 1, then one encoder of type stream * 10.
            uint32_t one = 1;
            std::memcpy(buffer, &one, 4);
            _ZVK_VI_ABILITY_S vi = {1920, 1080, {}};
            std::memcpy(buffer + 4, &vi, 12);
            std::memcpy(buffer + 16, &one, 4);
            _ZVK_VENC_ABILITY_S e = {};
            // Makes the stream visible in the data: stream 1 yields 10, stream 2 yields 20, so an
            // answer stored under the wrong stream is noticed.
            e.encodetype = uint16_t(head.stream * 10);
            std::memcpy(buffer + 20, &e, 14);
        }
        (void)size;
        return ZVK_OK;
    };
}

// qWait keeps the event loop running, so queued signals are delivered while waiting. The condition
// is asked once more at the end, so becoming true right at the deadline still counts.
bool WaitUntil(const std::function<bool()>& cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(5);
    return cond();
}

}  // namespace

// Runs the real login thread against a scripted camera, one row per way through the sequence. A
// row ends in one of three ways: open, finished with a weak password, or still retrying.
TEST(DeviceObjectLogin, SequenceResultsAndGates)
{
    struct Case
    {
        const char* name;
        const char* version;
        ZVK_RESULT login;
        // Result codes by configuration type; a type that is not listed is read successfully.
        std::map<int, ZVK_RESULT> reads;
        int streamnum;
        int webtype;
        bool open;
        bool weak;
        bool pending;            // still trying
        uint16_t movedTo;        // 0: stays on the login port
        int videoRequests;       // stream abilities read
    };
    // The number of video requests is the stream count less one: 4 streams give 3 requests, 2 give
    // 1, and 1 gives none. A weak password or a refused login gives 0, because nothing is read
    // then.
    const Case cases[] = {
        {"newest firmware moves to 65500", "V1.0.4.4-build:20250801000000", ZVK_OK, {}, 4, 1,
         true, false, false, 65500, 3},
        {"web type 2 stays", "V1.0.4.4-build:20250801000000", ZVK_OK, {}, 2, 2, true, false,
         false, 0, 1},
        {"the gate itself is not newer", "V1.0.3.26-build:20250513154401", ZVK_OK, {}, 1, 1, true,
         false, false, 0, 0},
        {"weak password reads nothing", "V1.0.4.4-build:20250801000000", ZVK_DEV_WEAK_PASSWORD,
         {}, 3, 1, false, true, false, 0, 0},
        {"refused login retries", "V1.0.4.4-build:20250801000000", ZVK_RESULT(0x81F03), {}, 3, 1,
         false, false, true, 0, 0},
        {"failed capability read on old firmware goes on", "V1.0.3.3-build:20240607154401", ZVK_OK,
         {{ZVK_CFG_SYS_CAPABILITY, ZVK_ERR_GENERAL}}, 3, 1, true, false, false, 0, 2},
        {"failed capability read on new firmware retries", "V1.0.3.20-build:20250101000000",
         ZVK_OK, {{ZVK_CFG_SYS_CAPABILITY, ZVK_ERR_GENERAL}}, 3, 1, false, false, true, 0, 0},
        {"no extended face settings goes on", "V1.0.3.20-build:20250101000000", ZVK_OK,
         {{ZVK_CFG_FACE_EX, ZVK_DEV_NOT_SUPPORTED}}, 3, 1, true, false, false, 0, 2},
        {"another face failure retries", "V1.0.3.20-build:20250101000000", ZVK_OK,
         {{ZVK_CFG_FACE_EX, ZVK_ERR_NO_CONNECTION}}, 3, 1, false, false, true, 0, 2},
        // A reply that delivered no face record (an empty root, a code of 0
        // alone): the camera does not state the extended settings.
        {"extended face settings not stated go on without them", "V1.0.3.20-build:20250101000000",
         ZVK_OK, {{ZVK_CFG_FACE_EX, ZVK_ERR_GENERAL}}, 3, 1, true, false, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSdk sdk;
        ScriptCamera(sdk, c.streamnum, c.webtype);
        sdk.loginResult["10.0.0.1"] = c.login;
        sdk.readResult = c.reads;
        // Atomic because the hook runs on the login thread while the test reads the counter.
        std::atomic<int> videoRequests{0};
        // A copy of the scripted hook, so that the wrapper can count the requests and still give
        // the same answers.
        auto inner = sdk.ability;
        sdk.ability = [&](const _ZVK_CAPABILITY_HEAD_S& head, char* b, unsigned long n) {
            if (head.type[0] == 1)
                ++videoRequests;
            return inner(head, b, n);
        };
        Reports r;
        auto object = QSharedPointer<DeviceObject>::create(&r.app);
        _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1, c.version);
        object->SetSearchInfo(&reply, 0);
        object->SetAuth("admin", "secret");
        object->StartThread();
        if (c.pending) {
            // A retrying login has no end to wait for, so the test gives it 300 ms and checks that
            // it has not given up.
            QTest::qWait(300);
            EXPECT_TRUE(object->IsLoginPending());
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !object->IsLoginPending(); }));
            EXPECT_TRUE(object->wait(2000));
        }
        EXPECT_EQ(object->IsDeviceOpen(), c.open);
        EXPECT_EQ(object->IsEasyPassword(), c.weak);
        // Asks count first, because operator[] on a map would create an entry for a camera that
        // never moved.
        EXPECT_EQ(sdk.portMoves.count("10.0.0.1") ? sdk.portMoves["10.0.0.1"] : 0, c.movedTo);
        // A retrying login may read the streams again on each attempt, so its count is not fixed
        // and is not checked.
        if (!c.pending) {
            EXPECT_EQ(videoRequests.load(), c.videoRequests);
        }
        if (c.open) {
            // The extended face settings are in use exactly when their read was not scripted to
            // fail, whether the camera rejects them or delivers no record.
            EXPECT_EQ(object->IsNewFaceCfg(), c.reads.count(ZVK_CFG_FACE_EX) == 0);
            EXPECT_EQ(object->GetRtspPort(), 554);
            EXPECT_EQ(object->GetNetInfo().update, 60003);
            // With a single stream no stream ability is read, so there is nothing stored to
            // compare.
            if (c.videoRequests > 0) {
                _ZVK_VENC_ABILITY_S venc[fennick::kVencRoom];
                int count = 0;
                EXPECT_EQ(object->GetAbilityEx(2, 0, 0, 1, venc, &count), ZVK_OK);
                EXPECT_EQ(count, 1);
                // Stream 1 was scripted as 1 * 10, so 10 shows that the answer comes from the
                // right stream.
                EXPECT_EQ(venc[0].encodetype, 10);
            }
        }
        // After a weak-password login reading is refused but writing goes through. The empty read
        // table proves that neither the login nor GetParam reached the SDK with a read.
        if (c.weak) {
            _ZVK_TIME_S time = {};
            EXPECT_EQ(object->GetParam<ZVK_CFG_TIME>(time), kNotLoggedIn);
            EXPECT_EQ(object->SetParam<ZVK_CFG_TIME>(time), ZVK_OK);
            EXPECT_EQ(sdk.writesByIp["10.0.0.1"], 1);
            EXPECT_EQ(sdk.readsByType.size(), 0u);
        }
        // An ability type that does not exist is refused in every login state, and the null
        // buffers are never written to.
        EXPECT_EQ(object->GetAbilityEx(30, 0, 0, 1, nullptr, nullptr), ZVK_ERR_GENERAL);
        // Also ends the rows that are still retrying; a close that left the login thread running
        // would time out or leave a module open.
        EXPECT_TRUE(object->Close(5000));
        EXPECT_EQ(sdk.openModules(), 0);
    }
}

TEST(DeviceObjectLogin, FailureIsReportedOnlyAfterAnAttemptFailed)
{
    // The login's step-7 reports of a run: "logging in" (3) before the
    // first attempt, "failed" (0) after each failed one, never before.
    const struct
    {
        const char* name;
        ZVK_RESULT login;
        int attempts;               // at least this many attempts seen
        const char* reports;        // the first reports, in order
    } cases[] = {
        {"first attempt succeeds", ZVK_OK, 1, "F7.3 "},
        {"refused twice", ZVK_RESULT(0x81F03), 2, "F7.3 F7.0 F7.0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSdk sdk;
        ScriptCamera(sdk, 2);
        sdk.loginResult["10.0.0.1"] = c.login;
        Reports r;
        auto object = QSharedPointer<DeviceObject>::create(&r.app);
        _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
        object->SetSearchInfo(&reply, 0);
        object->StartThread();
        // Every report in the expected text is five characters long, such as "F7.3 ", so the
        // length divided by 5 is the number of entries to wait for: 15 / 5 = 3.
        ASSERT_TRUE(WaitUntil([&] { return r.log.entries().size() >= std::strlen(c.reports) / 5; }, 5000))
            << "waiting for the login's reports";
        if (c.login == ZVK_OK) {
            // Waits for the login to finish, so that a wrong "failed" report sent during it would
            // be in the log.
            ASSERT_TRUE(WaitUntil([&] { return object->IsDeviceOpen(); }));
        }
        object->SetRunState(false);
        EXPECT_TRUE(object->Close(5000));
        const std::string all = r.take();
        // Compares only the beginning, since a refused login may have added further "F7.0 "
        // entries before it was stopped.
        EXPECT_EQ(all.substr(0, std::strlen(c.reports)), c.reports) << all;
        if (c.login == ZVK_OK) {
            // A first attempt that succeeds must not show a failure at any point, not even briefly
            // before its result is known.
            EXPECT_EQ(all.find("F7.0"), std::string::npos) << all;
        }
        // "Logging in" once per run, however many attempts.
        EXPECT_EQ(all.find("F7.3", 1), std::string::npos) << all;
    }
}

TEST(DeviceObjectLogin, RemovalStopsTheLoginBetweenReads)
{
    FakeSdk sdk;
    ScriptCamera(sdk, 4);
    sdk.readDelayMs = 200;   // a slow camera: the whole login takes > 2 s
    FennickApp app;
    auto object = QSharedPointer<DeviceObject>::create(&app);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object->SetSearchInfo(&reply, 0);
    object->StartThread();
    ASSERT_TRUE(WaitUntil([&] { return sdk.opened.load() == 1; }));
    // One read takes 200 ms, so after 250 ms the login is somewhere in the middle of its reads.
    QTest::qWait(250);
    QElapsedTimer t;
    t.start();
    // The login looks at this between two reads; a read already under way runs to its end, which
    // takes up to 200 ms of the 700 allowed.
    object->SetRunState(false);
    EXPECT_TRUE(object->Close(5000));
    EXPECT_LT(t.elapsed(), 700);   // one read at most, not the rest of the login
    EXPECT_EQ(sdk.openModules(), 0);
    EXPECT_FALSE(object->IsDeviceOpen());
}

TEST(DeviceObjectOps, TalkFrameAndStates)
{
    FakeSdk sdk;
    FennickApp app;
    DeviceObject object(&app);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object.SetSearchInfo(&reply, 0);
    std::vector<char> samples(320, 1);
    // Sending before OpenTalk returns success but passes nothing on: the length seen by the SDK
    // stays 0.
    EXPECT_EQ(object.SendDataTalk(samples.data(), 320), ZVK_OK);
    EXPECT_EQ(sdk.lastTalkLength.load(), 0u);
    EXPECT_EQ(object.OpenTalk(), ZVK_OK);
    EXPECT_EQ(object.SendDataTalk(samples.data(), 320), ZVK_OK);
    // The samples go out in a frame that is 28 bytes longer than the data: 320 + 28 = 348.
    EXPECT_EQ(sdk.lastTalkLength.load(), 348u);
    EXPECT_EQ(object.CloseTalk(), ZVK_OK);
    uint32_t received = 0;
    // Without a login both calls return at once with kNotLoggedIn, so the null buffer is not
    // touched.
    EXPECT_EQ(object.DownloadFile("x", nullptr, 0, received, 0), kNotLoggedIn);
    EXPECT_EQ(object.ProcCmd(ZVK_CMD_REBOOT, nullptr, nullptr, 0, 0, 0), kNotLoggedIn);
}

TEST(DeviceObjectSearch, NicRuleAndAddressChange)
{
    FakeSdk sdk;
    ScriptCamera(sdk, 1);
    FennickApp app;
    auto object = QSharedPointer<DeviceObject>::create(&app);
    _ZVK_EVENT_DEVICE_INFO_EX nic1 = FakeReply(1);
    nic1.Nic = 1;
    // The same camera with another address, so that the address read back tells which of the two
    // replies was taken.
    std::snprintf(nic1.DeviceIp, sizeof nic1.DeviceIp, "10.1.0.1");
    _ZVK_EVENT_DEVICE_INFO_EX nic0 = FakeReply(1);
    EXPECT_EQ(object->SetSearchInfo(nullptr, 0), -1);
    object->SetSearchInfo(&nic1, 0);   // taken: no NIC 0 seen yet
    _ZVK_EVENT_DEVICE_INFO_EX got;
    object->GetSearchInfo(&got);
    EXPECT_STREQ(got.DeviceIp, "10.1.0.1");
    object->StartThread();
    ASSERT_TRUE(WaitUntil([&] { return object->IsDeviceOpen(); }));
    object->OnChangeSearchInfo(&nic0, 0);   // a new address: logs in again
    // Both parts are needed: the camera may still count as open from the first login, and a second
    // opened module alone does not mean that the login is complete.
    ASSERT_TRUE(WaitUntil([&] { return sdk.opened.load() == 2 && object->IsDeviceOpen(); }));
    object->OnChangeSearchInfo(&nic1, 8080);   // NIC 1 after NIC 0: ignored
    object->GetSearchInfo(&got);
    EXPECT_STREQ(got.DeviceIp, "10.0.0.1");
    // The port 8080 that came with the ignored reply must be dropped along with its address.
    EXPECT_EQ(object->LoginPortOverride(), 0u);
    // Although its address is ignored, the reply still counts as a sign that the camera answers on
    // two interfaces.
    EXPECT_TRUE(object->ExistDoubleNicInfo());
    EXPECT_TRUE(object->Close(5000));
    EXPECT_EQ(sdk.openModules(), 0);
}

// One thread replaces the stored abilities 300 times while this one reads them. The data is built
// so that a mixture of two answers can be recognised.
TEST(DeviceObjectCache, ReadersSeeWholeCachesWhileAbilitiesAreReadAgain)
{
    FakeSdk sdk;
    sdk.fill = [](int type, void* record) {
        if (type == ZVK_CFG_SYSINFO) {
            static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
            static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 2;
        }
    };
    // Each answer lists n encoders of type 10 x n, n alternating 1 and 3.
    std::atomic<int> answers{0};
    sdk.ability = [&](const _ZVK_CAPABILITY_HEAD_S& head, char* buffer, unsigned long) {
        if (head.type[0] != 1)
            return ZVK_OK;
        // Odd answers list 1 encoder of type 10, even ones 3 encoders of type 30. A count of 3
        // with a type of 10 could only come from two different answers.
        const uint32_t n = (++answers % 2) ? 1 : 3;
        const uint32_t zero = 0;
        // With a first count of 0 no record follows it, so the encoder count moves up to offset 4
        // and the encoders start at 8; three of them end at 8 + 3 * 14 = 50.
        std::memcpy(buffer, &zero, 4);   // no vi
        std::memcpy(buffer + 4, &n, 4);
        for (uint32_t i = 0; i < n; ++i) {
            _ZVK_VENC_ABILITY_S e = {};
            e.encodetype = uint16_t(10 * n);
            std::memcpy(buffer + 8 + 14 * i, &e, 14);
        }
        return ZVK_OK;
    };
    FennickApp app;
    auto object = QSharedPointer<DeviceObject>::create(&app);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object->SetSearchInfo(&reply, 0);
    object->StartThread();
    ASSERT_TRUE(WaitUntil([&] { return object->IsDeviceOpen(); }));

    // The re-reads begin once the reader has read once, so that the two
    // overlap however the threads are scheduled.
    std::atomic<bool> done{false};
    std::atomic<bool> reading{false};
    std::thread rereads([&] {
        while (!reading.load())
            std::this_thread::yield();
        // Alternates between channels 0 and 1, the two that the scripted camera has, so both are
        // replaced while channel 0 is being read.
        for (int i = 0; i < 300; ++i)
            object->UpdateVideoAbility(i % 2);
        done = true;
    });
    int reads = 0;
    // Reads at least once even if the other thread is already done, and goes on until the last
    // replacement.
    while (reads == 0 || !done.load()) {
        _ZVK_VENC_ABILITY_S venc[fennick::kVencRoom];
        int count = 0;
        ASSERT_EQ(object->GetAbilityEx(2, 0, 0, 1, venc, &count), ZVK_OK);
        ASSERT_TRUE(count == 1 || count == 3) << count;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(venc[i].encodetype, 10 * count);
        const _ZVK_SYS_INFO_S info = object->GetSysInfo();
        ASSERT_EQ(info.streamnum, 2);
        ++reads;
        // Set only after a complete read; the other thread waits for it before its first
        // replacement.
        reading = true;
    }
    rereads.join();
    EXPECT_GT(reads, 0);
    // With two channels the valid numbers are 0 and 1, so 2 is the first one beyond the range and
    // -1 the first one below it.
    EXPECT_EQ(object->UpdateVideoAbility(2), kNotLoggedIn);   // beyond channelnum
    EXPECT_EQ(object->UpdateImageAbility(-1), kNotLoggedIn);
    EXPECT_TRUE(object->Close(5000));
}
