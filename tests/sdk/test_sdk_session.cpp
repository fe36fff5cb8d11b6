// Camera session: the CGI login, keep-alive and logout against a scripted
// camera on 127.0.0.1, the heartbeat's decision rule (events 2, 3 and 13)
// with scripted check results, and the heartbeat thread.
#include "test_sdk_transport_server.h"

#include "sdk/devicemanageobj.h"
#include "sdk/downloadobj.h"
#include "sdk/netapp.h"
#include "sdk/netbase.h"
#include "sdk/paramobj.h"
#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace NETSDK;
using namespace sdktest;

namespace {

const char kDecl[] = "<?xml version='1.0'?>";

std::string md5Hex(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// A camera's CGI interface whose answers the test scripts. Every request
// target is logged.
class FakeCamera
{
public:
    using Answer = std::function<std::string(const std::string& target)>;

    FakeCamera()
        : m_camera([this](const testsupport::FakeCamera::Request& r) { return reply(r); })
    {
    }

    void answer(Answer a)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answer = std::move(a);
    }
    // Reply segments of this many bytes, 2 ms apart (0: one piece).
    void split(std::size_t piece) { m_camera.split(piece, 2); }
    // Replies without Content-Length, the connection left open.
    void noLength(bool on) { m_noLength = on; }
    // Ends the wait of every request answered "<hold>" (read, never
    // answered, connection held open for up to 3 s).
    void release() { m_camera.release(); }
    std::vector<std::string> targets() { return m_camera.targets(); }
    void clearTargets() { m_camera.clear(); }
    std::uint16_t port() const { return m_camera.port(); }
    int connections() const { return m_camera.connections(); }

private:
    using Reply = testsupport::FakeCamera::Reply;

    Reply reply(const testsupport::FakeCamera::Request& request)
    {
        Answer a;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            a = m_answer;
        }
        const std::string body = a ? a(request.target) : std::string();
        if (body == "<silent>")
            return Reply::silent();
        if (body == "<hold>")
            return Reply::hold();
        return Reply::send(m_noLength.load() ? "HTTP/1.1 200 OK\r\n\r\n" + body : httpReply(body));
    }

    std::mutex m_lock;
    Answer m_answer;
    std::atomic<bool> m_noLength{false};
    testsupport::FakeCamera m_camera;
};

bool isLogin(const std::string& t)
{
    return t.find("act=auth&") != std::string::npos;
}
bool isKeepAlive(const std::string& t)
{
    return t.find("set=keep_alive") != std::string::npos;
}
bool isLogout(const std::string& t)
{
    return t.find("act=auth_logout") != std::string::npos;
}

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVKNET_SetEventCallback(recordEvent);
        events().clear();
        camera.answer([this](const std::string& t) -> std::string {
            if (isLogin(t))
                return std::string(kDecl) + "<root><authid>" + authid + "</authid></root>";
            if (isKeepAlive(t))
                return std::string(kDecl) + "<root><code>0</code><uptime time=\"5\"/></root>";
            if (isLogout(t))
                return std::string(kDecl) + "<root><code>0</code></root>";
            return std::string(kDecl) + "<root><code>532226</code></root>";
        });
    }

    void* open(int type, int* result, void* context = nullptr,
               const char* password = "admin123")
    {
        void* handle = nullptr;
        *result = ZVKNET_OpenModule(static_cast<_NET_MODULE_TYPE_E>(type), "127.0.0.1",
                                    camera.port(), "admin", password, context, &handle);
        return handle;
    }

    std::string authid = "a1b2c3d4e5f6";
    FakeCamera camera;
};

TEST_F(SessionTest, LoginSendsTheDigestAndStoresTheAuthId)
{
    int result = -1;
    int context = 0;
    void* handle = open(NET_MODULE_PARAM, &result, &context);
    ASSERT_EQ(result, ZVK_OK);
    ASSERT_NE(handle, nullptr);
    auto* module = static_cast<CNetBase*>(handle);
    EXPECT_EQ(module->GetAuthId(), authid);
    EXPECT_EQ(module->GetContext(), &context);
    EXPECT_FALSE(module->HasChannel());

    const std::vector<std::string> targets = camera.targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].rfind("/cgi/auth.cgi?act=auth&data=", 0), 0u);
    EXPECT_EQ(queryArg(targets[0], "data"), std::string(kDecl) + "<root><encrypt>"
                                                + md5Hex("admin:admin123") + "</encrypt></root>");
    // Only the unreserved bytes travel unencoded.
    EXPECT_NE(targets[0].find("data=%3C%3Fxml%20version%3D%271.0%27%3F%3E"), std::string::npos);

    camera.clearTargets();
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    const std::vector<std::string> after = camera.targets();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(isLogout(after[0]));
    EXPECT_EQ(queryArg(after[0], "data"),
              std::string(kDecl) + "<root><authid>" + authid + "</authid></root>");
}

TEST_F(SessionTest, DigestTakesEachByteAsLatin1)
{
    int result = -1;
    // "é" in UTF-8 is two bytes; each is widened to a character and the
    // result hashed as UTF-8.
    void* handle = open(NET_MODULE_PARAM, &result, nullptr, "p\xc3\xa9");
    ASSERT_EQ(result, ZVK_OK);
    const std::string sent = queryArg(camera.targets().at(0), "data");
    EXPECT_NE(sent.find(md5Hex("admin:p\xc3\x83\xc2\xa9")), std::string::npos);
    ZVKNET_CloseModule(handle);
}

TEST_F(SessionTest, LoginResultsByReply)
{
    struct Row
    {
        const char* name;
        std::string reply;
        int expected;
        bool handle;
        std::string authid;  // stored on the module when it opened
    };
    const Row rows[] = {
        {"weak password", "<root><authid>tok-1</authid><code>532379</code></root>",
         ZVK_DEV_WEAK_PASSWORD, true, "tok-1"},
        {"code without authid", "<root><code>1</code></root>", 1, false, ""},
        {"wrong password", "<root><code>532227</code></root>", ZVK_DEV_RELOGIN, false, ""},
        {"neither", "<root><other/></root>", ZVK_ERR_GENERAL, false, ""},
        {"not xml", "<root><authid>", ZVK_ERR_GENERAL, false, ""},
        {"empty", "", ZVK_ERR_GENERAL, false, ""},
        {"percent-encoded", "%3Croot%3E%3Cauthid%3Etok-2%3C%2Fauthid%3E%3C%2Froot%3E", ZVK_OK,
         true, "tok-2"},
        {"authid with a space", "<root><authid>ab cd</authid></root>", ZVK_ERR_GENERAL, false, ""},
        {"authid with an ampersand", "<root><authid>ab&amp;cd</authid></root>", ZVK_ERR_GENERAL,
         false, ""},
        {"authid with a line end", "<root><authid>ab&#13;&#10;X: 1</authid></root>",
         ZVK_ERR_GENERAL, false, ""},
        {"authid too long", "<root><authid>" + std::string(129, 'a') + "</authid></root>",
         ZVK_ERR_GENERAL, false, ""},
        {"authid at the limit", "<root><authid>" + std::string(128, 'a') + "</authid></root>",
         ZVK_OK, true, std::string(128, 'a')},
        {"empty authid with code", "<root><authid></authid><code>7</code></root>", 7, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        camera.answer([&](const std::string& t) {
            return isLogin(t) ? row.reply : std::string("<root><code>0</code></root>");
        });
        const std::size_t before = theNetApp.ModuleCount();
        int result = -1;
        void* handle = open(NET_MODULE_PARAM, &result);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(handle != nullptr, row.handle);
        if (handle) {
            EXPECT_EQ(static_cast<CNetBase*>(handle)->GetAuthId(), row.authid);
            EXPECT_EQ(theNetApp.ModuleCount(), before + 1);
            EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
        }
        EXPECT_EQ(theNetApp.ModuleCount(), before);
    }
}

TEST_F(SessionTest, SplitLoginReplySucceeds)
{
    camera.split(3);
    int result = -1;
    void* handle = open(NET_MODULE_DEVICE_MANAGE, &result);
    ASSERT_EQ(result, ZVK_OK);
    EXPECT_EQ(static_cast<CNetBase*>(handle)->GetAuthId(), authid);
    ZVKNET_CloseModule(handle);
}

TEST_F(SessionTest, InvalidOpenArgumentsConnectNowhere)
{
    int result = -1;
    EXPECT_EQ(open(NET_MODULE_PARAM, &result, nullptr, ""), nullptr);
    EXPECT_EQ(result, ZVK_ERR_GENERAL);
    EXPECT_EQ(camera.connections(), 0);
}

TEST_F(SessionTest, KeepAliveResults)
{
    int result = -1;
    void* handle = open(NET_MODULE_PARAM, &result);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<CNetBase*>(handle);
    struct Row
    {
        std::string reply;
        int expected;
    };
    const Row rows[] = {
        {"<root><code>0</code><uptime time=\"3\"/></root>", ZVK_OK},
        {"<root><uptime time=\"3\"/></root>", ZVK_OK},
        {"<root><code>5</code></root>", 5},
        {"<root><code>532379</code></root>", ZVK_DEV_WEAK_PASSWORD},
        {"<root><code>532227</code></root>", ZVK_DEV_RELOGIN},
        // A code that cannot be read is a failure, not "alive".
        {"<root><code></code></root>", ZVK_ERR_GENERAL},
        {"<root><code>ok</code></root>", ZVK_ERR_GENERAL},
        {"<root>", ZVK_ERR_GENERAL},
        {"<silent>", ZVK_ERR_NO_CONNECTION},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        camera.answer([&](const std::string&) { return row.reply; });
        const auto start = Clock::now();
        EXPECT_EQ(module->KeepAliveCgi(), row.expected);
        EXPECT_LT(elapsedMs(start), 2500);
    }
    camera.answer([](const std::string&) { return std::string("<root><code>0</code></root>"); });
    camera.clearTargets();
    ZVKNET_CloseModule(handle);
}

TEST_F(SessionTest, KeepAliveWithoutAuthIdSendsNothing)
{
    CNetBase module(NET_MODULE_PARAM);
    EXPECT_EQ(module.KeepAliveCgi(), ZVK_ERR_GENERAL);
    EXPECT_EQ(module.LogoutCgi(), ZVK_ERR_GENERAL);
    EXPECT_EQ(camera.connections(), 0);
}

TEST_F(SessionTest, LogoutReturnsTheCameraCodeAndIsSentOnce)
{
    // Whatever the camera answers, the session id is gone after the first
    // logout: a second one sends nothing.
    const struct
    {
        const char* body;
        int expected;
    } cases[] = {
        {"<root><code>5</code></root>", 5},
        {"<root/>", int(ZVK_ERR_GENERAL)},
        {"<root><code>0</code></root>", ZVK_OK},
        {"<silent>", int(ZVK_ERR_NO_CONNECTION)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto module = std::make_unique<CNetBase>(NET_MODULE_PARAM, sdkSetup(500));
        ASSERT_EQ(module->OpenModule("127.0.0.1", camera.port(), "admin", "admin123", nullptr),
                  ZVK_OK);
        const std::string body = c.body;
        camera.answer([body](const std::string&) { return body; });
        camera.clearTargets();
        EXPECT_EQ(module->LogoutCgi(), c.expected);
        EXPECT_EQ(module->GetAuthId(), "");
        EXPECT_EQ(module->LogoutCgi(), ZVK_ERR_GENERAL);
        EXPECT_EQ(module->CloseModule(), ZVK_OK);
        module.reset();  // the destructor sends nothing either
        EXPECT_EQ(camera.targets().size(), 1u);
        SetUp();
    }
}

TEST_F(SessionTest, UpdatedPortCarriesRequestsAndKeepAlives)
{
    int result = -1;
    void* handle = open(NET_MODULE_PARAM, &result);
    ASSERT_EQ(result, ZVK_OK);
    auto* module = static_cast<CNetBase*>(handle);
    FakeCamera second;
    second.answer([](const std::string& t) -> std::string {
        if (isLogin(t))
            return "<root><authid>second</authid></root>";
        return "<root><code>0</code></root>";
    });
    EXPECT_EQ(ZVKNET_UpdateConnPort(handle, second.port()), ZVK_OK);
    EXPECT_EQ(module->GetConnPort(), second.port());
    EXPECT_EQ(module->KeepAliveCgi(), ZVK_OK);
    EXPECT_EQ(module->LoginCgi(), ZVK_OK);
    EXPECT_EQ(module->GetAuthId(), "second");
    const std::vector<std::string> targets = second.targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_TRUE(isKeepAlive(targets[0]));
    EXPECT_TRUE(isLogin(targets[1]));
    // The Host line follows the port too.
    ZVKNET_CloseModule(handle);
    EXPECT_EQ(second.targets().size(), 3u);
}

// ---------------------------------------------------------------------------
// The heartbeat's decision rule with scripted results (no network).

class ScriptedModule : public CNetBase
{
public:
    explicit ScriptedModule(unsigned mode) : CNetBase(mode, sdkSetup()) {}
    ~ScriptedModule() override { CloseHeartBeat(); }

    std::deque<int> keepAlive;  // results of the next keep-alives
    std::deque<int> login;      // results of the next logins
    std::atomic<int> keepAlives{0}, logins{0}, logouts{0};
    std::mutex lock;

    int KeepAlive() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++keepAlives;
        if (keepAlive.empty())
            return ZVK_OK;
        const int r = keepAlive.front();
        keepAlive.pop_front();
        return r;
    }
    int Login() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++logins;
        const int r = login.empty() ? ZVK_OK : login.front();
        if (!login.empty())
            login.pop_front();
        const bool cgi = GetMode() == NET_MODULE_PARAM || GetMode() == NET_MODULE_DEVICE_MANAGE;
        if (cgi && (r == ZVK_OK || r == ZVK_DEV_WEAK_PASSWORD))
            SetAuthId("tok" + std::to_string(logins.load()));
        return r;
    }
    int Logout() override
    {
        ++logouts;
        SetAuthId("");
        return ZVK_OK;
    }
    void GiveAuthId(const std::string& id) { SetAuthId(id); }
};

struct Check
{
    int keepAlive;           // scripted keep-alive result (CGI modes)
    int login;               // scripted login result, if one is made
    std::vector<unsigned> expectedEvents;
    int expectedFailCount;
    bool expectLogin;
};

const int kFail = ZVK_ERR_NO_CONNECTION;

void runTable(unsigned mode, const std::vector<Check>& table, const std::string& initialAuthId)
{
    ScriptedModule module(mode);
    module.GiveAuthId(initialAuthId);
    int failCount = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("check " + std::to_string(i + 1));
        const Check& c = table[i];
        module.keepAlive = {c.keepAlive};
        module.login = {c.login};
        const int loginsBefore = module.logins.load();
        events().clear();
        module.OnCheckStatus(failCount);
        EXPECT_EQ(events().codes(), c.expectedEvents);
        EXPECT_EQ(failCount, c.expectedFailCount);
        EXPECT_EQ(module.logins.load() - loginsBefore, c.expectLogin ? 1 : 0);
        for (const auto& e : events().snapshot())
            EXPECT_EQ(e.module, static_cast<void*>(static_cast<CNetBase*>(&module)));
    }
}

class HeartBeatRule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVKNET_SetEventCallback(recordEvent);
        events().clear();
    }
};

TEST_F(HeartBeatRule, CgiModeTable)
{
    const unsigned E2 = ZVK_EVENT_ONLINE, E3 = ZVK_EVENT_OFFLINE, E13 = ZVK_EVENT_WEAK_PASSWORD;
    runTable(NET_MODULE_PARAM,
             {
                 {ZVK_OK, 0, {E2}, 0, false},                      // healthy
                 {ZVK_DEV_WEAK_PASSWORD, 0, {E13}, 0, false},      // weak password
                 {kFail, 0, {}, 1, false},                         // 1st failure: silent
                 {kFail, 0, {}, 2, false},                         // 2nd: silent
                 {kFail, 0, {E3}, 2, false},                       // 3rd: offline
                 {5, 0, {E3}, 2, false},                           // every further one
                 {ZVK_OK, 0, {E2}, 0, false},                      // back: online, reset
                 {ZVK_DEV_RELOGIN, ZVK_OK, {E2}, 0, true},         // 0x81F03: log in at once
                 {ZVK_DEV_RELOGIN, kFail, {}, 0, true},            // ...failing: uncounted
                 {ZVK_DEV_RELOGIN, ZVK_DEV_WEAK_PASSWORD, {E13}, 0, true},
                 {ZVK_DEV_RELOGIN_LATER, 0, {}, 1, false},         // 0x81F06 counted first
                 {ZVK_DEV_RELOGIN_LATER, 0, {}, 2, false},
                 {ZVK_DEV_RELOGIN_LATER, ZVK_OK, {E2}, 0, true},   // then logs in again
                 {kFail, 0, {}, 1, false},
                 {kFail, 0, {}, 2, false},
                 {ZVK_DEV_RELOGIN, kFail, {E3}, 2, true},          // earlier failures counted
                 {ZVK_DEV_RELOGIN_LATER, ZVK_DEV_RELOGIN, {E3}, 2, true},
                 {ZVK_DEV_WEAK_PASSWORD, 0, {E13}, 0, false},
             },
             "tok0");
}

TEST_F(HeartBeatRule, EmptyAuthIdLogsInAfterTwoSilentChecks)
{
    const unsigned E2 = ZVK_EVENT_ONLINE, E3 = ZVK_EVENT_OFFLINE;
    // The keep-alive of a module without authid fails at once.
    runTable(NET_MODULE_DEVICE_MANAGE,
             {
                 {ZVK_ERR_GENERAL, 0, {}, 1, false},
                 {ZVK_ERR_GENERAL, 0, {}, 2, false},
                 {ZVK_ERR_GENERAL, kFail, {E3}, 2, true},
                 {ZVK_ERR_GENERAL, ZVK_OK, {E2}, 0, true},
             },
             "");
}

TEST_F(HeartBeatRule, BinaryModesCountTwoThenLogIn)
{
    const unsigned E2 = ZVK_EVENT_ONLINE, E3 = ZVK_EVENT_OFFLINE;
    for (unsigned mode : {unsigned(NET_MODULE_TALK), unsigned(NET_MODULE_UPLOAD)}) {
        SCOPED_TRACE(mode);
        runTable(mode,
                 {
                     {0, 0, {}, 1, false},
                     {0, 0, {}, 2, false},
                     {0, ZVK_OK, {E2}, 0, true},  // re-login every third check
                     {0, 0, {}, 1, false},
                     {0, 0, {}, 2, false},
                     {0, -1, {E3}, 2, true},
                     {0, -1, {E3}, 2, true},      // then at every check
                     {0, ZVK_OK, {E2}, 0, true},
                 },
                 "");
    }
}

TEST_F(HeartBeatRule, ThreadChecksAtOnceAndLogsOutAtItsEnd)
{
    ScriptedModule module(NET_MODULE_PARAM);
    module.GiveAuthId("tok0");
    module.SetHeartBeatPeriod(100);
    EXPECT_EQ(module.CloseHeartBeat(), ZVK_OK);  // never ran: returns at once
    const auto start = Clock::now();
    EXPECT_EQ(module.OpenHeartBeat(), ZVK_OK);
    // The first check runs at once.
    while (events().codes().empty() && elapsedMs(start) < 3000)
        sleepMs(5);
    EXPECT_LT(elapsedMs(start), 1000);
    while (events().codes().size() < 4 && elapsedMs(start) < 5000)
        sleepMs(5);
    EXPECT_EQ(module.OpenHeartBeat(), ZVK_OK);  // already running: nothing new
    EXPECT_EQ(module.CloseHeartBeat(), ZVK_OK);
    EXPECT_FALSE(module.isRunning());
    EXPECT_EQ(module.logouts.load(), 1);
    const std::vector<unsigned> codes = events().codes();
    ASSERT_GE(codes.size(), 4u);
    for (unsigned code : codes)
        EXPECT_EQ(code, unsigned(ZVK_EVENT_ONLINE));
    // Checks follow each other a period apart: a handful, not hundreds.
    EXPECT_LE(int(module.keepAlives.load()), int(elapsedMs(start) / 100) + 2);

    // A restarted heartbeat begins with a fresh fail count: two failures
    // left over from before would have made the next one report offline.
    {
        int failCount = 0;
        module.keepAlive = {kFail, kFail};
        module.OnCheckStatus(failCount);
        module.OnCheckStatus(failCount);
        ASSERT_EQ(failCount, 2);
    }
    module.GiveAuthId("tok0");
    events().clear();
    module.keepAlive = {kFail};
    const auto restart = Clock::now();
    module.OpenHeartBeat();
    while (events().codes().empty() && elapsedMs(restart) < 3000)
        sleepMs(5);
    module.CloseHeartBeat();
    const std::vector<unsigned> after = events().codes();
    ASSERT_GE(after.size(), 1u);
    EXPECT_EQ(after[0], unsigned(ZVK_EVENT_ONLINE));
    EXPECT_EQ(std::count(after.begin(), after.end(), unsigned(ZVK_EVENT_OFFLINE)), 0);
}

// The heartbeat sleeps until its next check is due: nothing runs between
// checks; a re-arm runs the next check at once, a timer restart postpones
// it, and a stop ends the thread without waiting out a poll interval.
TEST_F(HeartBeatRule, SleepsUntilDueAndWakesForStopReArmAndRestart)
{
    ScriptedModule module(NET_MODULE_PARAM);
    module.GiveAuthId("tok0");
    module.SetHeartBeatPeriod(600);
    const auto start = Clock::now();
    ASSERT_EQ(module.OpenHeartBeat(), ZVK_OK);
    while (module.keepAlives.load() < 1 && elapsedMs(start) < 2000)
        sleepMs(2);
    ASSERT_EQ(module.keepAlives.load(), 1);
    // A restart just before the check was due postpones it a full period.
    sleepMs(400);
    module.ResetHeartBeatTimer();
    sleepMs(400);  // 800 ms after the first check: not yet the second
    EXPECT_EQ(module.keepAlives.load(), 1);
    sleepMs(400);  // 800 ms after the restart
    EXPECT_EQ(module.keepAlives.load(), 2);
    // A re-arm checks at once.
    const auto rearm = Clock::now();
    ASSERT_EQ(module.OpenHeartBeat(), ZVK_OK);
    while (module.keepAlives.load() < 3 && elapsedMs(rearm) < 2000)
        sleepMs(1);
    EXPECT_EQ(module.keepAlives.load(), 3);
    EXPECT_LT(elapsedMs(rearm), 150);
    // Many sleeping heartbeats stop at once.
    std::vector<std::unique_ptr<ScriptedModule>> many;
    for (int i = 0; i < 64; ++i) {
        many.emplace_back(new ScriptedModule(NET_MODULE_PARAM));
        many.back()->GiveAuthId("tok");
        many.back()->SetHeartBeatPeriod(60000);
        many.back()->OpenHeartBeat();
    }
    sleepMs(100);
    const auto stop = Clock::now();
    for (auto& m : many)
        m->CloseHeartBeat();
    module.CloseHeartBeat();
    // Woken, not timed out: far below their 60 s period (the bound leaves
    // room for a loaded machine stopping 65 threads).
    EXPECT_LT(elapsedMs(stop), 1500);
    for (auto& m : many)
        EXPECT_FALSE(m->isRunning());
}

// ---------------------------------------------------------------------------
// Module lifetime: a handle is looked up for every call, and a module is
// destroyed only after the last call running on it has returned.

TEST_F(SessionTest, ClosedHandleIsRefusedByEveryCall)
{
    int r = -1;
    void* handle = open(NET_MODULE_PARAM, &r);
    ASSERT_EQ(r, ZVK_OK);
    ASSERT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    camera.clearTargets();

    char buffer[64] = {};
    std::uint32_t received = 0;
    const int types[] = {1};
    EXPECT_EQ(ZVKNET_UpdateConnPort(handle, 81), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetParam(handle, static_cast<_ZVK_CONFIG_TYPE_E>(1), buffer, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetParam(handle, static_cast<_ZVK_CONFIG_TYPE_E>(1), buffer, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_ProcCmd(handle, static_cast<_ZVK_CMD_TYPE_E>(701), nullptr, nullptr, 0, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_DownloadFile(handle, "x", buffer, sizeof buffer, &received, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_ExportParam(handle, types, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SendTalkData(handle, buffer, 4), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_Upload(handle, "/nonexistent.dev", nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_ERR_GENERAL);
    // Nothing reached the camera: the calls stopped at the lookup.
    EXPECT_TRUE(camera.targets().empty());

    // An address that never was a module is refused the same way.
    int notAModule = 0;
    EXPECT_EQ(ZVKNET_GetParam(&notAModule, static_cast<_ZVK_CONFIG_TYPE_E>(1), buffer, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_UpdateConnPort(&notAModule, 81), ZVK_ERR_GENERAL);
}

TEST_F(SessionTest, ModuleOutlivesItsCloseWhileACallHoldsIt)
{
    int r = -1;
    void* handle = open(NET_MODULE_PARAM, &r);
    ASSERT_EQ(r, ZVK_OK);
    const std::size_t before = theNetApp.ModuleCount();
    std::shared_ptr<CNetBase> held = theNetApp.Acquire(handle);
    ASSERT_TRUE(held);
    EXPECT_EQ(static_cast<void*>(held.get()), handle);

    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    EXPECT_FALSE(theNetApp.Acquire(handle));
    EXPECT_FALSE(theNetApp.IsModuleOpen(handle));
    EXPECT_EQ(theNetApp.ModuleCount(), before - 1);

    // The holder's module is still whole: closed (logged out), not freed.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->GetDeviceIp(), "127.0.0.1");
    EXPECT_EQ(held->GetMode(), unsigned(NET_MODULE_PARAM));
    EXPECT_TRUE(held->GetAuthId().empty());
    const std::vector<std::string> targets = camera.targets();
    EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), isLogout));
    char buffer[64];
    unsigned int received = 0;
    EXPECT_EQ(DownloadFileOn(*held, "<root/>", buffer, sizeof buffer, received, 0),
              ZVK_ERR_GENERAL);  // no session any more
    held.reset();
}

TEST_F(SessionTest, CloseDuringARequestLetsTheRequestFinish)
{
    // The camera holds each download for a while; the close comes meanwhile.
    std::atomic<bool> inRequest{false};
    camera.answer([&](const std::string& t) -> std::string {
        if (isLogin(t))
            return std::string(kDecl) + "<root><authid>" + authid + "</authid></root>";
        if (isLogout(t))
            return std::string(kDecl) + "<root><code>0</code></root>";
        inRequest = true;
        sleepMs(300);
        return std::string(kDecl) + "<root><code>532226</code></root>";
    });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        inRequest = false;
        int r = -1;
        void* handle = open(NET_MODULE_DEVICE_MANAGE, &r);
        ASSERT_EQ(r, ZVK_OK);
        int result = -1;
        std::thread request([&] {
            char buffer[64];
            std::uint32_t received = 0;
            result = ZVKNET_DownloadFile(handle, "<root/>", buffer, sizeof buffer, &received, 0);
        });
        const auto start = Clock::now();
        while (!inRequest && elapsedMs(start) < 5000)
            sleepMs(2);
        EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
        request.join();
        EXPECT_EQ(result, 532226);
        EXPECT_FALSE(theNetApp.IsModuleOpen(handle));
    }
}

// The program's callback may close a module from inside one of the
// module's own heartbeat events: the thread is never destroyed while it
// runs; the module waits on the retired list until its thread has ended.
std::atomic<void*> g_closeOnOnline{nullptr};
std::atomic<int> g_closeResult{-1};

int closeOnOnline(unsigned int code, long record)
{
    const auto* info = reinterpret_cast<const _ZVK_EVENT_LOGON_INFO*>(record);
    void* target = g_closeOnOnline.load();
    if (code == ZVK_EVENT_ONLINE && target && info->module == target
        && g_closeOnOnline.compare_exchange_strong(target, nullptr))
        g_closeResult = ZVKNET_CloseModule(info->module);
    return 0;
}

TEST_F(SessionTest, CloseFromItsOwnHeartBeatEventRetiresTheModule)
{
    for (int type : {int(NET_MODULE_PARAM), int(NET_MODULE_DEVICE_MANAGE)}) {
        SCOPED_TRACE(type);
        int r = -1;
        void* handle = open(type, &r);
        ASSERT_EQ(r, ZVK_OK);
        camera.clearTargets();
        g_closeResult = -1;
        g_closeOnOnline = handle;
        ZVKNET_SetEventCallback(closeOnOnline);
        ASSERT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);

        const auto start = Clock::now();
        while (g_closeResult.load() == -1 && elapsedMs(start) < 5000)
            sleepMs(5);
        EXPECT_EQ(g_closeResult.load(), ZVK_OK);
        EXPECT_FALSE(theNetApp.IsModuleOpen(handle));
        // Later calls with the handle fail cleanly at once.
        EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_ERR_GENERAL);

        // Its thread ends by itself; then the module is destroyed.
        while (theNetApp.RetiredCount() > 0 && elapsedMs(start) < 10000) {
            theNetApp.SweepRetired();
            sleepMs(5);
        }
        EXPECT_EQ(theNetApp.RetiredCount(), 0u);
        const std::vector<std::string> targets = camera.targets();
        EXPECT_EQ(std::count_if(targets.begin(), targets.end(), isLogout), 1);
        ZVKNET_SetEventCallback(recordEvent);
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// A reply without Content-Length on a connection the camera keeps open ends
// with its document: a write, a read and a command each take a moment, not
// the whole deadline.

TEST_F(SessionTest, RepliesWithoutLengthOnAnOpenConnectionEndWithTheirDocument)
{
    int r = -1;
    void* handle = open(NET_MODULE_PARAM, &r);
    ASSERT_EQ(r, ZVK_OK);
    camera.noLength(true);
    camera.answer([](const std::string&) {
        return std::string(kDecl) + "<root><code>0</code></root>";
    });
    _ZVK_TIME_S time{};
    auto start = Clock::now();
    EXPECT_EQ(ZVKNET_SetParam(handle, ZVK_CFG_TIME, &time, 0, 0), ZVK_OK);
    EXPECT_LT(elapsedMs(start), 1000);
    start = Clock::now();
    EXPECT_NE(ZVKNET_GetParam(handle, ZVK_CFG_TIME, &time, 0, 0), ZVK_ERR_NO_CONNECTION);
    EXPECT_LT(elapsedMs(start), 1000);
    start = Clock::now();
    EXPECT_EQ(ZVKNET_ProcCmd(handle, ZVK_CMD_REBOOT, nullptr, nullptr, 0, 0, 0), ZVK_OK);
    EXPECT_LT(elapsedMs(start), 1000);
    camera.noLength(false);
    camera.answer([this](const std::string& t) -> std::string {
        if (isLogout(t))
            return std::string(kDecl) + "<root><code>0</code></root>";
        return std::string(kDecl) + "<root><authid>" + authid + "</authid></root>";
    });
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

// ---------------------------------------------------------------------------
// Closing modules of cameras that do not answer: one logout per close, at
// most one deadline long, and several closes run side by side.

TEST_F(SessionTest, ClosingSilentCamerasCostsOneDeadlineInParallel)
{
    const unsigned kDeadlineMs = 800;
    const int kModules = 8;
    camera.answer([this](const std::string& t) -> std::string {
        if (isLogin(t))
            return std::string(kDecl) + "<root><authid>" + authid + "</authid></root>";
        if (isKeepAlive(t))
            return std::string(kDecl) + "<root><code>0</code></root>";
        return "<hold>";  // the logout is never answered
    });
    std::vector<void*> handles;
    for (int i = 0; i < kModules; ++i) {
        auto* module = new CParamObj(sdkSetup(kDeadlineMs));
        ASSERT_EQ(module->OpenModule("127.0.0.1", camera.port(), "admin", "admin123", nullptr),
                  ZVK_OK);
        theNetApp.AddModuleToList(module);
        handles.push_back(module);
        // Half of them with a running heartbeat, whose end logs out as well.
        if (i % 2 == 0) {
            ASSERT_EQ(ZVKNET_OpenHeartBeat(module), ZVK_OK);
        }
    }
    sleepMs(100);
    camera.clearTargets();
    const auto start = Clock::now();
    std::vector<std::thread> closers;
    for (void* handle : handles)
        closers.emplace_back([handle] { EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK); });
    for (std::thread& t : closers)
        t.join();
    const long long took = elapsedMs(start);
    EXPECT_GE(took, long(kDeadlineMs) - 50);
    EXPECT_LT(took, long(kDeadlineMs) + 600);
    const std::vector<std::string> targets = camera.targets();
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(), isLogout), kModules);
    camera.release();
}

// ---------------------------------------------------------------------------
// At the program's exit the registry closes no module: no logout goes out,
// no event is raised, and nothing waits for a check in progress.

TEST_F(SessionTest, TheRegistryAtExitClosesNoModuleAndWaitsForNothing)
{
    camera.answer([this](const std::string& t) -> std::string {
        if (isLogin(t))
            return std::string(kDecl) + "<root><authid>" + authid + "</authid></root>";
        if (isKeepAlive(t))
            return "<hold>";  // a check in progress at exit
        return std::string(kDecl) + "<root><code>0</code></root>";
    });
    auto app = std::make_unique<CNetApp>();
    ASSERT_EQ(app->SetEventCallback(recordEvent), ZVK_OK);
    void* heartBeating = nullptr;
    void* idle = nullptr;
    ASSERT_EQ(app->OpenModule(NET_MODULE_PARAM, "127.0.0.1", camera.port(), "admin", "admin123",
                              nullptr, &heartBeating),
              ZVK_OK);
    ASSERT_EQ(app->OpenModule(NET_MODULE_DEVICE_MANAGE, "127.0.0.1", camera.port(), "admin",
                              "admin123", nullptr, &idle),
              ZVK_OK);
    ASSERT_EQ(app->OpenHeartBeat(heartBeating), ZVK_OK);
    const auto waitCheck = Clock::now();
    auto keepAlives = [&] {
        const std::vector<std::string> t = camera.targets();
        return std::count_if(t.begin(), t.end(), isKeepAlive);
    };
    while (keepAlives() == 0 && elapsedMs(waitCheck) < 2000)
        sleepMs(5);
    ASSERT_EQ(keepAlives(), 1);
    events().clear();
    const auto start = Clock::now();
    app.reset();
    EXPECT_LT(elapsedMs(start), 300);
    camera.release();
    // The check ends; its module goes once its thread has.
    const auto waitRetired = Clock::now();
    while (theNetApp.RetiredCount() > 0 && elapsedMs(waitRetired) < 5000) {
        theNetApp.SweepRetired();
        sleepMs(10);
    }
    EXPECT_EQ(theNetApp.RetiredCount(), 0u);
    const std::vector<std::string> targets = camera.targets();
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(), isLogout), 0);
    EXPECT_TRUE(events().codes().empty());
}

}  // namespace
