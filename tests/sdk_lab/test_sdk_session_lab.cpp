// The camera session against the simulator: CGI login (good, wrong password,
// weak password, refused, oversized reply), the heartbeat's decision rule for
// a scripted series of keep-alive answers, the heartbeat thread with its
// re-login, replies split into many TCP segments, and a changed connection
// port. Each test uses cameras of its own.
//
// Runs only inside the test network (tools/lab sets VANTREL_LAB).
#include "sdk_lab_fixture.h"
#include "lab_events.h"
#include "sdk/netbase.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>
#include <vector>

using namespace camsim;
using labevents::log;

namespace {

// The camera's CGI records since the given time ("op": login, keep_alive, logout).
std::vector<QJsonObject> cgiOps(int index, const char* op, double since = 0)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("proto")).toString() == QLatin1String("http")
            && r.value(QLatin1String("op")).toString() == QLatin1String(op))
            out.push_back(r);
    return out;
}

std::string cameraAuthId(int index)
{
    return camera(index).value(QLatin1String("authid")).toString().toStdString();
}

class SessionLab : public SdkLabTest
{
protected:
    void SetUp() override
    {
        SdkLabTest::SetUp();
        if (IsSkipped())
            return;
        ZVKNET_SetEventCallback(labevents::labEvent);
        log().clear();
    }
    void* open(int type, const LabCamera& cam, const char* password, int* result,
               void* context = nullptr)
    {
        return SdkLabTest::open(cam, result, "admin", password, type, context);
    }
};

TEST_F(SessionLab, LoginGoodWrongWeakAndRefused)
{
    // Good credentials: the camera's session id becomes the module's.
    {
        const LabCamera cam = labCamera(10);
        int result = -1;
        int context = 0;
        void* handle = open(NET_MODULE_PARAM, cam, "admin123", &result, &context);
        ASSERT_EQ(result, ZVK_OK);
        ASSERT_NE(handle, nullptr);
        const std::string authid = static_cast<NETSDK::CNetBase*>(handle)->GetAuthId();
        EXPECT_FALSE(authid.empty());
        EXPECT_EQ(cameraAuthId(cam.index), authid);
        const double before = lastTime(cam.index);
        close(handle);
        const std::vector<QJsonObject> logouts = cgiOps(cam.index, "logout", before);
        ASSERT_EQ(logouts.size(), 1u);
        EXPECT_EQ(logouts[0].value(QLatin1String("reply_code")).toInt(), 0);
        EXPECT_TRUE(camera(cam.index).value(QLatin1String("sessions")).toObject().isEmpty());
    }
    // Wrong password: the camera's refusal, and no module.
    {
        const LabCamera cam = labCamera(11);
        for (int type : {NET_MODULE_PARAM, NET_MODULE_DEVICE_MANAGE}) {
            int result = -1;
            EXPECT_EQ(open(type, cam, "wrong", &result), nullptr);
            EXPECT_EQ(result, ZVK_DEV_RELOGIN);
        }
        const std::vector<QJsonObject> logins = cgiOps(cam.index, "login");
        ASSERT_EQ(logins.size(), 2u);
        EXPECT_EQ(logins[0].value(QLatin1String("login")).toString(), QLatin1String("refused"));
    }
    // Weak password: a usable handle together with 0x81F9B; its heartbeat
    // reports the weak password.
    {
        const LabCamera cam = labCamera(12);
        faults(cam.index, QJsonObject{{"weak_password", true}});
        int result = -1;
        void* handle = open(NET_MODULE_PARAM, cam, "admin123", &result);
        EXPECT_EQ(result, ZVK_DEV_WEAK_PASSWORD);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(ZVKNET_UpdateConnPort(handle, cam.http), ZVK_OK);
        auto* module = static_cast<NETSDK::CNetBase*>(handle);
        EXPECT_EQ(module->KeepAliveCgi(), ZVK_DEV_WEAK_PASSWORD);
        module->SetHeartBeatPeriod(200);
        ASSERT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);
        EXPECT_TRUE(log().waitFor(
            [&](const std::vector<labevents::Entry>&) {
                return log().count(ZVK_EVENT_WEAK_PASSWORD, handle) >= 2;
            },
            5000));
        EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
        EXPECT_EQ(log().count(ZVK_EVENT_ONLINE, handle), 0);
        EXPECT_EQ(log().count(ZVK_EVENT_OFFLINE, handle), 0);
        close(handle);
    }
    // Refused login and an oversized login reply.
    {
        const LabCamera cam = labCamera(13);
        faults(cam.index, QJsonObject{{"refuse_login", true}});
        int result = -1;
        EXPECT_EQ(open(NET_MODULE_PARAM, cam, "admin123", &result), nullptr);
        EXPECT_EQ(result, ZVK_DEV_RELOGIN);
        faults(cam.index, QJsonObject{{"refuse_login", QJsonValue()}, {"oversize", true}});
        EXPECT_EQ(open(NET_MODULE_PARAM, cam, "admin123", &result), nullptr);
        EXPECT_EQ(result, ZVK_ERR_GENERAL);
        // A session id that is not a plain token is not taken.
        faults(cam.index, QJsonObject{{"oversize", QJsonValue()}, {"authid_len", 300}});
        EXPECT_EQ(open(NET_MODULE_PARAM, cam, "admin123", &result), nullptr);
        EXPECT_EQ(result, ZVK_ERR_GENERAL);
    }
}

// One row: the camera's switches before the check, and what the check does.
struct Row
{
    const char* name;
    QJsonObject faults;
    int result;
    std::vector<unsigned> events;
    int failCount;
    bool login;  // the check logged in again
};

TEST_F(SessionLab, HeartBeatRuleForScriptedKeepAliveAnswers)
{
    const LabCamera cam = labCamera(20);
    int result = -1;
    void* handle = open(NET_MODULE_PARAM, cam, "admin123", &result);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<NETSDK::CNetBase*>(handle);
    const QJsonValue off;  // null: switch off
    const unsigned E2 = ZVK_EVENT_ONLINE, E3 = ZVK_EVENT_OFFLINE, E13 = ZVK_EVENT_WEAK_PASSWORD;
    const Row rows[] = {
        {"healthy", {}, ZVK_OK, {E2}, 0, false},
        {"error 1", {{"keepalive_code", 1}}, 1, {}, 1, false},
        {"error 1 again", {}, 1, {}, 2, false},
        {"third failure", {}, 1, {E3}, 2, false},
        {"answers again", {{"keepalive_code", off}}, ZVK_OK, {E2}, 0, false},
        {"weak password", {{"keepalive_code", 532379}}, ZVK_DEV_WEAK_PASSWORD, {E13}, 0, false},
        {"no code", {{"keepalive_code", off}, {"keepalive_nocode", true}}, ZVK_OK, {E2}, 0, false},
        {"silent", {{"keepalive_nocode", off}, {"silent", true}, {"match", "keep_alive"}},
         ZVK_ERR_NO_CONNECTION, {}, 1, false},
        {"0x81F06 counted", {{"silent", off}, {"match", off}, {"keepalive_code", 532230}},
         ZVK_DEV_RELOGIN_LATER, {}, 2, false},
        {"0x81F06 logs in", {}, ZVK_OK, {E2}, 0, true},
        {"0x81F03 logs in at once", {{"keepalive_code", 532227}}, ZVK_OK, {E2}, 0, true},
        {"0x81F03, login refused", {{"refuse_login", true}}, ZVK_DEV_RELOGIN, {}, 0, true},
        {"error 7", {{"keepalive_code", 7}, {"refuse_login", off}}, 7, {}, 1, false},
        {"error 7 again", {}, 7, {}, 2, false},
        {"0x81F03 after failures, refused", {{"keepalive_code", 532227}, {"refuse_login", true}},
         ZVK_DEV_RELOGIN, {E3}, 2, true},
        {"recovered", {{"keepalive_code", off}, {"refuse_login", off}}, ZVK_OK, {E2}, 0, false},
    };
    int failCount = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.faults.isEmpty())
            faults(cam.index, row.faults);
        const double since = lastTime(cam.index);
        const std::string authidBefore = module->GetAuthId();
        log().clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(module->OnCheckStatus(failCount), row.result);
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(log().codes(), row.events);
        EXPECT_EQ(failCount, row.failCount);
        for (const labevents::Entry& e : log().snapshot()) {
            EXPECT_EQ(e.module, handle);
            EXPECT_EQ(e.port, cam.http);
        }
        const std::size_t logins = cgiOps(cam.index, "login", since).size();
        EXPECT_EQ(logins, row.login ? 1u : 0u);
        if (row.login && row.result == ZVK_OK) {
            EXPECT_NE(module->GetAuthId(), authidBefore);
            EXPECT_EQ(module->GetAuthId(), cameraAuthId(cam.index));
        }
    }
}

TEST_F(SessionLab, HeartBeatThreadReportsAndLogsInAgain)
{
    const LabCamera cam = labCamera(21);
    int result = -1;
    int context = 0;
    void* handle = open(NET_MODULE_DEVICE_MANAGE, cam, "admin123", &result, &context);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<NETSDK::CNetBase*>(handle);
    module->SetHeartBeatPeriod(300);
    ASSERT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);

    // Healthy: online at every check.
    ASSERT_TRUE(log().waitFor(
        [&](const std::vector<labevents::Entry>&) { return log().count(ZVK_EVENT_ONLINE) >= 2; },
        5000));
    for (const labevents::Entry& e : log().snapshot()) {
        EXPECT_EQ(e.context, &context);
        EXPECT_EQ(e.module, handle);
    }

    // The camera stops answering keep-alives: offline from the third check.
    faults(cam.index, QJsonObject{{"silent", true}, {"match", "keep_alive"}});
    QElapsedTimer clock;
    clock.start();
    log().clear();
    const double silentSince = lastTime(cam.index);
    ASSERT_TRUE(log().waitFor(
        [&](const std::vector<labevents::Entry>&) { return log().count(ZVK_EVENT_OFFLINE) >= 1; },
        15000));
    // The events before the first offline were online ones of checks that
    // began before the camera fell silent; at least three keep-alives went
    // unanswered.
    std::vector<unsigned> codes = log().codes();
    EXPECT_EQ(codes.back(), unsigned(ZVK_EVENT_OFFLINE));
    EXPECT_GE(cgiOps(cam.index, "keep_alive", silentSince).size(), 3u);

    // The camera answers again: online, and no further offline.
    faults(cam.index, QJsonObject{{"silent", QJsonValue()}, {"match", QJsonValue()}});
    log().clear();
    ASSERT_TRUE(log().waitFor(
        [&](const std::vector<labevents::Entry>&) { return log().count(ZVK_EVENT_ONLINE) >= 1; },
        5000));

    // The camera forgets the session: the next check logs in again.
    const std::string oldAuthId = module->GetAuthId();
    const double forgetSince = lastTime(cam.index);
    faults(cam.index, QJsonObject{{"keepalive_code", 532227}});
    ASSERT_TRUE(waitFor([&] { return !cgiOps(cam.index, "login", forgetSince).empty(); }, 5000));
    faults(cam.index, QJsonObject{{"keepalive_code", QJsonValue()}});
    log().clear();
    ASSERT_TRUE(log().waitFor(
        [&](const std::vector<labevents::Entry>&) { return log().count(ZVK_EVENT_ONLINE) >= 1; },
        5000));
    EXPECT_NE(module->GetAuthId(), oldAuthId);
    EXPECT_EQ(log().count(ZVK_EVENT_OFFLINE), 0);

    // Stopping the heartbeat logs the module out.
    const double stopSince = lastTime(cam.index);
    EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    EXPECT_EQ(cgiOps(cam.index, "logout", stopSince).size(), 1u);
    EXPECT_TRUE(module->GetAuthId().empty());
    close(handle);
}

TEST_F(SessionLab, SplitAndSlowReplies)
{
    const LabCamera cam = labCamera(30);
    // Every reply in 7-byte segments.
    faults(cam.index, QJsonObject{{"split", 7}, {"split_pause_ms", 5}});
    int result = -1;
    void* handle = open(NET_MODULE_PARAM, cam, "admin123", &result);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<NETSDK::CNetBase*>(handle);
    EXPECT_EQ(module->GetAuthId(), cameraAuthId(cam.index));
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_OK);
    // The default split: 100-byte segments 50 ms apart.
    faults(cam.index, QJsonObject{{"split", true}, {"split_pause_ms", QJsonValue()}});
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_OK);
    EXPECT_EQ(module->LoginCgi(), ZVK_OK);
    // A keep-alive answered after its 1000 ms deadline fails.
    faults(cam.index, QJsonObject{{"split", QJsonValue()}, {"delay_ms", 1500}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_ERR_NO_CONNECTION);
    EXPECT_LT(clock.elapsed(), 2500);
    // Percent-encoded replies of the login family.
    faults(cam.index, QJsonObject{{"delay_ms", QJsonValue()}, {"percent_reply", true}});
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_OK);
    EXPECT_EQ(module->LogoutCgi(), ZVK_OK);
    EXPECT_TRUE(module->GetAuthId().empty());
    close(handle);
}

TEST_F(SessionLab, UpdatedPortCarriesTheNextConnections)
{
    // A camera that also serves its CGI interface on the second web port.
    int index = -1;
    LabCamera cam;
    for (int i = 31; i < 40 && index < 0; ++i) {
        cam = labCamera(i);
        if (cam.web2)
            index = i;
    }
    ASSERT_GE(index, 0) << "no camera with a second web port among 31-39";
    int result = -1;
    void* handle = open(NET_MODULE_PARAM, cam, "admin123", &result);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<NETSDK::CNetBase*>(handle);
    const double since = lastTime(index);
    ASSERT_EQ(ZVKNET_UpdateConnPort(handle, cam.web2), ZVK_OK);
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_OK);
    EXPECT_EQ(module->LoginCgi(), ZVK_OK);
    int onSecond = 0;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("proto")).toString() == QLatin1String("http")) {
            EXPECT_EQ(r.value(QLatin1String("port")).toInt(), cam.web2);
            EXPECT_NE(r.value(QLatin1String("head")).toString().indexOf(
                          QString("Host: %1:%2").arg(QString::fromStdString(cam.ip)).arg(cam.web2)),
                      -1);
            ++onSecond;
        }
    EXPECT_EQ(onSecond, 2);
    close(handle);
}

}  // namespace
