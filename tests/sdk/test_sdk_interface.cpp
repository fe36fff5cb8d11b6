// The C interface: result codes, module registry, event dispatch and the
// broadcast module. No datagram leaves: the local address list is replaced
// by one without addresses, so the socket set stays empty.
#include "sdk/netapp.h"
#include "sdk/sdksettings.h"
#include "sdk/searchobj.h"
#include "sdk/zvknet.h"

#include "core_base/hsocket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace NETSDK;

namespace {

// A copy of what the callback received, so that a test can look at it after the SDK call has
// returned. The ipconfig part is filled only for ZVK_EVENT_IPCONFIG and stays zero for other
// codes.
struct Event
{
    unsigned code;
    _ZVK_EVENT_IPCONFIG_INFO ipconfig;
};

// The SDK keeps one callback for the whole process: it hands every event to
// the current test's hook.
std::mutex g_hookLock;
std::function<void(unsigned, long)> g_hook;

// The hook is copied under the lock and called after the lock is released. A hook may itself call
// into the SDK and cause another event; with the non-recursive mutex still held, that nested call
// would block forever.
int testCallback(unsigned int code, long record)
{
    std::function<void(unsigned, long)> hook;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        hook = g_hook;
    }
    // Between tests the hook is empty, and calling an empty std::function would throw.
    if (hook)
        hook(code, record);
    return 0;
}

class InterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address list is replaced before the sockets are closed, so any set opened from here
        // on is built from the empty list, and one left over from an earlier test is gone.
        SdkSettings::SetAddressSource([] { return std::vector<LocalAddress>{}; });
        ZVKNET_CloseUdpSocket();
        ZVKNET_SetEventCallback(testCallback);
        setHook([this](unsigned code, long record) {
            Event e{code, {}};
            // The record is a pointer carried in a long. Its type depends on the code, so it may
            // only be read as an ipconfig record after this check.
            if (code == ZVK_EVENT_IPCONFIG)
                e.ipconfig = *reinterpret_cast<const _ZVK_EVENT_IPCONFIG_INFO*>(record);
            events.push_back(e);
        });
    }
    void TearDown() override
    {
        // The default hook captures this fixture, so it has to go first: an event raised by the
        // later steps, or after the test, would otherwise write into a destroyed object.
        // testCallback itself stays registered and then does nothing.
        setHook({});
        ZVKNET_CloseUdpSocket();
        SdkSettings::SetAddressSource({});
    }
    static void setHook(std::function<void(unsigned, long)> hook)
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        g_hook = std::move(hook);
    }
    // Opens a broadcast module and returns its handle. A failed open is recorded but does not stop
    // the test, and the handle is then null; callers that depend on it check it themselves. With
    // the fixture's hook in place, each successful open also adds one event to the list.
    void* openBroadcast(void* context)
    {
        void* handle = nullptr;
        EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_BROADCAST, "198.18.1.1", 80, "admin", "pw",
                                    context, &handle),
                  ZVK_OK);
        return handle;
    }

    std::vector<Event> events;
};

}  // namespace

TEST(ResultCodes, HaveTheirProtocolValues)
{
    EXPECT_EQ(ZVK_OK, 0);
    // The codes are signed, so they are converted before being compared with their hexadecimal
    // form: 0x80008F01 as a 32-bit int is -2147447039. The camera's own codes, such as 0x81F9B,
    // are positive, and the sign therefore separates the two groups.
    EXPECT_EQ(std::uint32_t(ZVK_ERR_GENERAL), 0x80008F01u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_NO_CONNECTION), 0x80008F04u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_UPLOAD_SEND), 0x80008F05u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_SEARCH_RECV), 0x80008F06u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_SEARCH_ADDRESS), 0x80008F08u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_EXCEPTION), 0x80008F0Eu);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_FILE_OPEN), 0x80008F10u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_FILE_SHORT), 0x80008F12u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_FILE_MAGIC), 0x80008F14u);
    EXPECT_EQ(std::uint32_t(ZVK_ERR_NOT_PROVIDED), 0x80008F6Au);
    EXPECT_EQ(ZVK_DEV_WEAK_PASSWORD, 0x81F9B);
    EXPECT_EQ(ZVK_DEV_RELOGIN, 0x81F03);
    EXPECT_EQ(ZVK_DEV_RELOGIN_LATER, 0x81F06);
    // Signed 32-bit: SDK failures are negative.
    EXPECT_LT(ZVK_ERR_GENERAL, 0);
    static_assert(sizeof(ZVK_RESULT) == 4, "results are 32-bit");
}

TEST(EventRecords, HaveTheirFieldsInOrder)
{
    using R = _ZVK_EVENT_DEVICE_INFO_EX;
    // Programs read these records through a plain pointer, so the order of the fields is part of
    // the interface. Comparing neighbours proves the order without fixing exact offsets, which may
    // vary with the platform's alignment and type widths.
    const std::size_t offsets[] = {
        offsetof(R, DeviceId),       offsetof(R, DeviceName),     offsetof(R, SN),
        offsetof(R, SoftwareVer),    offsetof(R, MachineType),    offsetof(R, HttpPort),
        offsetof(R, DeviceType),     offsetof(R, Port),           offsetof(R, UpdatePort),
        offsetof(R, Reserved1),      offsetof(R, DeviceIp),       offsetof(R, Gateway),
        offsetof(R, Submask),        offsetof(R, DNS1),           offsetof(R, DNS2),
        offsetof(R, DHCP1),          offsetof(R, DHCP2),          offsetof(R, MacAddress),
        offsetof(R, OriginMacAddress), offsetof(R, OemMacFlag),   offsetof(R, MachineInfo),
        offsetof(R, RunningTime),    offsetof(R, AFVer),          offsetof(R, AllSubNetOnvif),
        offsetof(R, FactoryFlag),    offsetof(R, IsStitchMode),   offsetof(R, ChannelNum),
        offsetof(R, InnerVideoIn),   offsetof(R, FaceType),       offsetof(R, ExternalType),
        offsetof(R, PtzTypeName),    offsetof(R, Nic),            offsetof(R, Reserved2)};
    for (std::size_t i = 1; i < sizeof(offsets) / sizeof(offsets[0]); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << i;
    // Used only inside sizeof, which does not evaluate its operand, so the record needs no values.
    R r;
    EXPECT_EQ(sizeof r.DeviceId, 16u);
    EXPECT_EQ(sizeof r.DeviceName, 32u);
    EXPECT_EQ(sizeof r.SoftwareVer, 48u);
    EXPECT_EQ(sizeof r.DeviceIp, 16u);
    EXPECT_EQ(sizeof r.AFVer, 128u);
    EXPECT_EQ(sizeof r.PtzTypeName, 32u);
    EXPECT_EQ(sizeof r.RunningTime, 8u);
    EXPECT_EQ(sizeof r.Reserved1, 8u);

    EXPECT_EQ(sizeof(_ZVK_EVENT_LOGON_INFO::reserved), 80u);
    EXPECT_LT(offsetof(_ZVK_EVENT_LOGON_INFO, reserved), offsetof(_ZVK_EVENT_LOGON_INFO, port));
    EXPECT_LT(offsetof(_ZVK_EVENT_LOGON_INFO, port), offsetof(_ZVK_EVENT_LOGON_INFO, context));
    EXPECT_EQ(sizeof(_ZVK_EVENT_TALK_INFO::reserved), 72u);
    EXPECT_LT(offsetof(_ZVK_EVENT_UPDATE_INFO, percent), offsetof(_ZVK_EVENT_UPDATE_INFO, stage));
}

TEST_F(InterfaceTest, OpenModuleRefusesTypesOutOfRange)
{
    for (int type : {0, 6, -1, 100}) {
        // A recognisable value that is never dereferenced. It shows that a refused open leaves the
        // caller's handle variable alone instead of setting it to null.
        void* handle = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(ZVKNET_OpenModule(static_cast<_NET_MODULE_TYPE_E>(type), "198.18.1.1", 80,
                                    "admin", "pw", nullptr, &handle),
                  ZVK_ERR_GENERAL)
            << type;
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
    }
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_BROADCAST, "198.18.1.1", 80, "admin", "pw", nullptr,
                                nullptr),
              ZVK_ERR_GENERAL);
    EXPECT_TRUE(events.empty());
}

TEST_F(InterfaceTest, FailedSessionOpensLeaveNothingBehind)
{
    // A loopback port where nothing listens: every open fails to connect.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in addr{};
    // The port stays zero, so the system picks a free one at bind; getsockname then tells which.
    // The socket never listens, and once it is closed a connection to that port is refused.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::uint16_t closedPort = ntohs(addr.sin_port);
    ::close(probe);

    // The registry belongs to the whole process, so tests compare with the count at their start
    // rather than with zero.
    const std::size_t before = theNetApp.ModuleCount();
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const auto t = static_cast<_NET_MODULE_TYPE_E>(type);
        void* handle = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(ZVKNET_OpenModule(t, "127.0.0.1", closedPort, "admin", "pw", nullptr, &handle),
                  ZVK_ERR_NO_CONNECTION);
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
        // Logins refuse invalid arguments first; the talk module has no
        // login and only needs an address and a port.
        const int invalid = type == NET_MODULE_TALK ? ZVK_ERR_NO_CONNECTION : ZVK_ERR_GENERAL;
        // The talk module has no login that could refuse an empty password, so this call is left
        // out for it.
        if (type != NET_MODULE_TALK) {
            EXPECT_EQ(ZVKNET_OpenModule(t, "127.0.0.1", closedPort, "admin", "", nullptr, &handle),
                      ZVK_ERR_GENERAL);
        }
        EXPECT_EQ(ZVKNET_OpenModule(t, "127.0.0.1", 0, "admin", "pw", nullptr, &handle), invalid);
        EXPECT_EQ(ZVKNET_OpenModule(t, nullptr, closedPort, "admin", "pw", nullptr, &handle),
                  invalid);
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
    }
    EXPECT_EQ(theNetApp.ModuleCount(), before);
    EXPECT_TRUE(events.empty());
}

TEST_F(InterfaceTest, NullHandlesAreRefused)
{
    char buffer[16];
    std::uint32_t received = 0;
    const int types[] = {1};
    EXPECT_EQ(ZVKNET_CloseModule(nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_UpdateConnPort(nullptr, 80), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetCapability(nullptr, nullptr, buffer, sizeof buffer, nullptr),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_GetParam(nullptr, static_cast<_ZVK_CONFIG_TYPE_E>(1), buffer, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SetParam(nullptr, static_cast<_ZVK_CONFIG_TYPE_E>(1), buffer, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_ProcCmd(nullptr, static_cast<_ZVK_CMD_TYPE_E>(701), nullptr, nullptr, 0, 0, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_DownloadFile(nullptr, "x", buffer, sizeof buffer, &received, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_ExportParam(nullptr, types, 1, 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SendTalkData(nullptr, buffer, 4), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_Upload(nullptr, "/nonexistent.dev", nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_BroadCastParam(nullptr, const_cast<char*>("<root/>"), 26,
                                    "00:11:22:33:44:55", 2, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_OpenHeartBeat(nullptr), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_CloseHeartBeat(nullptr), ZVK_ERR_GENERAL);
    // The exception in this list: switching talk with a null handle is accepted and gives ZVK_OK,
    // not an error.
    EXPECT_EQ(ZVKNET_ControlTalk(nullptr, true), ZVK_OK);
    EXPECT_TRUE(events.empty());
}

TEST_F(InterfaceTest, BroadcastModuleOpensWithEventBeforeReturning)
{
    int context = 0;
    const std::size_t before = theNetApp.ModuleCount();
    void* seenInEvent = nullptr;
    // Starts as true so that the check for false below can pass only if the event was really
    // raised.
    bool registeredDuringEvent = true;
    // Replaces the fixture's recording hook, so the events list stays empty in this test.
    setHook([&](unsigned code, long record) {
        if (code != ZVK_EVENT_IPCONFIG)
            return;
        const auto* info = reinterpret_cast<const _ZVK_EVENT_IPCONFIG_INFO*>(record);
        seenInEvent = info->module;
        // The context pointer given at opening comes back unchanged, which lets a program find its
        // own object from an event.
        EXPECT_EQ(info->context, &context);
        EXPECT_EQ(info->state, ZVK_IPCONFIG_OPENED);
        registeredDuringEvent = theNetApp.IsModuleOpen(info->module);
    });
    void* handle = openBroadcast(&context);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(seenInEvent, handle);
    // A callback cannot yet rely on registry lookups with this handle while the opened event is
    // running.
    EXPECT_FALSE(registeredDuringEvent);  // raised before the module is registered
    EXPECT_TRUE(theNetApp.IsModuleOpen(handle));
    EXPECT_EQ(theNetApp.ModuleCount(), before + 1);

    // Operations of other module types are not provided by it.
    EXPECT_EQ(ZVKNET_GetParam(handle, static_cast<_ZVK_CONFIG_TYPE_E>(1), nullptr, 0, 0),
              ZVK_ERR_NOT_PROVIDED);
    EXPECT_EQ(ZVKNET_UpdateConnPort(handle, 8080), ZVK_OK);

    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
    EXPECT_EQ(theNetApp.ModuleCount(), before);
    // A second close of the same handle is refused instead of freeing twice.
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_ERR_GENERAL);
}

TEST_F(InterfaceTest, NullCallbackKeepsTheEarlierOne)
{
    EXPECT_EQ(ZVKNET_SetEventCallback(nullptr), ZVK_OK);
    void* handle = openBroadcast(nullptr);
    // The null was accepted with ZVK_OK but ignored: testCallback, set in SetUp(), still receives
    // the opened event. A program cannot switch events off this way.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, unsigned(ZVK_EVENT_IPCONFIG));
    ZVKNET_CloseModule(handle);
}

TEST_F(InterfaceTest, BroadcastWithoutAnySocketFailsAndSaysSo)
{
    int context = 0;
    void* handle = openBroadcast(&context);
    ASSERT_NE(handle, nullptr);
    // Drops the opened event, so the count of one below belongs to the broadcast alone.
    events.clear();

    EXPECT_EQ(theNetApp.UdpSocketCount(), 0u);
    // With an empty socket set the failure is reported twice, by the return value and by an event
    // that names the module and its context.
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, const_cast<char*>("<root/>"), 26,
                                    "00:11:22:33:44:55", 2, 0),
              ZVK_ERR_NO_CONNECTION);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ipconfig.state, ZVK_IPCONFIG_FAILED);
    EXPECT_EQ(events[0].ipconfig.module, handle);
    EXPECT_EQ(events[0].ipconfig.context, &context);

    // Refused documents raise nothing.
    events.clear();
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, nullptr, 26, "00:11:22:33:44:55", 2, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, const_cast<char*>(""), 26, "00:11:22:33:44:55", 2, 0),
              ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, const_cast<char*>("<root/>"), 26, nullptr, 2, 0),
              ZVK_ERR_GENERAL);
    // A document of 917 characters is over the accepted length. It is refused like a null or empty
    // one: by the return value alone, without the event that a failed send raises.
    std::string big(917, 'x');
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, &big[0], 26, "00:11:22:33:44:55", 2, 1),
              ZVK_ERR_GENERAL);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(ZVKNET_SendUdpData("abc", 3, 0), ZVK_ERR_NO_CONNECTION);
    // Null data or a length of zero is refused before the sockets are looked at; the valid call
    // above gets as far as finding none.
    EXPECT_EQ(ZVKNET_SendUdpData(nullptr, 3, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_SendUdpData("abc", 0, 0), ZVK_ERR_GENERAL);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

TEST_F(InterfaceTest, CallbackMayCloseTheModuleFromItsOwnEvent)
{
    const std::size_t before = theNetApp.ModuleCount();
    void* handle = openBroadcast(nullptr);
    // Differs from ZVK_OK, which is 0, so the check below also proves that the hook ran.
    int closed = -1;
    setHook([&](unsigned code, long record) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_IPCONFIG_INFO*>(record);
        // The module is closed while ZVKNET_BroadCastParam is still working with it. The call must
        // still finish and return its own result, so the object has to outlive its removal from
        // the registry. The handle is invalid afterwards, which is why the test does not close it
        // again.
        if (code == ZVK_EVENT_IPCONFIG && info->state != ZVK_IPCONFIG_OPENED)
            closed = ZVKNET_CloseModule(info->module);
    });
    EXPECT_EQ(ZVKNET_BroadCastParam(handle, const_cast<char*>("<root/>"), 27,
                                    "00:11:22:33:44:55", 2, 1),
              ZVK_ERR_NO_CONNECTION);
    EXPECT_EQ(closed, ZVK_OK);
    EXPECT_EQ(theNetApp.ModuleCount(), before);
}

TEST_F(InterfaceTest, ExceptionsOfTheCallbackStayInTheCallback)
{
    // The opened event runs this hook during the open call. The exception must neither reach the
    // caller nor turn the successful open into a failure.
    setHook([](unsigned, long) { throw std::runtime_error("program fault"); });
    void* handle = nullptr;
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_BROADCAST, "x", 1, "u", "p", nullptr, &handle), ZVK_OK);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

TEST_F(InterfaceTest, HeartBeatOfBroadcastModuleStartsAndStops)
{
    void* handle = openBroadcast(nullptr);
    EXPECT_EQ(ZVKNET_OpenHeartBeat(handle), ZVK_OK);
    EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    // Stopping a heartbeat that is no longer running is no error.
    EXPECT_EQ(ZVKNET_CloseHeartBeat(handle), ZVK_OK);
    EXPECT_EQ(ZVKNET_CloseModule(handle), ZVK_OK);
}

TEST_F(InterfaceTest, UdpSocketSetOpensOncePerAddress)
{
    // Sockets are only bound here; nothing is sent.
    SdkSettings::SetAddressSource([] {
        return std::vector<LocalAddress>{{"127.0.0.2"}, {"127.0.0.3"}, {"127.0.0.1"}};
    });
    EXPECT_EQ(ZVKNET_OpenUdpSocket(), ZVK_OK);
    EXPECT_EQ(theNetApp.UdpSocketCount(), 2u);  // 127.0.0.1 is never used
    // Opening again adds nothing for addresses that already have a socket, so the count stays at
    // two.
    EXPECT_EQ(ZVKNET_OpenUdpSocket(), ZVK_OK);
    EXPECT_EQ(theNetApp.UdpSocketCount(), 2u);
    EXPECT_EQ(ZVKNET_CloseUdpSocket(), ZVK_OK);
    EXPECT_EQ(theNetApp.UdpSocketCount(), 0u);
}

TEST_F(InterfaceTest, UdpSocketThatCannotBeBoundIsDropped)
{
    // 192.0.2.1 (documentation range) is no address of this host: its bind
    // fails, and an unbound socket would leave through the default route.
    // Nothing is sent here.
    SdkSettings::SetAddressSource([] {
        return std::vector<LocalAddress>{{"192.0.2.1"}, {"127.0.0.2"}};
    });
    // Capturing has to be ended by the matching call below, or the output of later tests would be
    // swallowed as well. The captured text itself is not checked.
    testing::internal::CaptureStdout();  // the failed bind's report line
    // One address that cannot be bound does not fail the whole call: the result is ZVK_OK and the
    // other address keeps its socket.
    EXPECT_EQ(ZVKNET_OpenUdpSocket(), ZVK_OK);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theNetApp.UdpSocketCount(), 1u);
    EXPECT_EQ(ZVKNET_CloseUdpSocket(), ZVK_OK);
}

TEST_F(InterfaceTest, SearchNeedsAnAddressAndStartsNothingWithoutOne)
{
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, nullptr), ZVK_ERR_SEARCH_ADDRESS);
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, "0.0.0.0"), ZVK_OK);
    EXPECT_EQ(theSearchObj.WorkerCount(), 0u);

    // An address the host does not have, and 127.0.0.1 even when listed.
    SdkSettings::SetAddressSource([] { return std::vector<LocalAddress>{{"127.0.0.1"}}; });
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, "127.0.0.1"), ZVK_OK);
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, "198.18.9.9"), ZVK_OK);
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, "0.0.0.0"), ZVK_OK);
    EXPECT_EQ(theSearchObj.WorkerCount(), 0u);

    QElapsedTimer t;
    t.start();
    // With no worker running, stopping has nothing to wait for and must return in under a second.
    EXPECT_EQ(ZVKNET_StopSearchAllDevice(), ZVK_OK);
    EXPECT_LT(t.elapsed(), 1000);
}

// The C functions are called from C: an exception inside the SDK ends as a
// failure code, never as an unwinding into the caller.
TEST_F(InterfaceTest, ExceptionsInsideTheSdkEndAsFailureCodes)
{
    // The exception comes from the program's own address function, called inside the SDK, so it
    // has to be caught at each C function that needs the list.
    SdkSettings::SetAddressSource(
        []() -> std::vector<LocalAddress> { throw std::runtime_error("no address list"); });
    EXPECT_EQ(ZVKNET_SearchAllDevice(1000, nullptr, "0.0.0.0"), ZVK_ERR_GENERAL);
    EXPECT_EQ(theSearchObj.WorkerCount(), 0u);
    EXPECT_EQ(ZVKNET_OpenUdpSocket(), ZVK_ERR_GENERAL);
    EXPECT_EQ(theNetApp.UdpSocketCount(), 0u);

    // The broadcast module opens its socket set: the failure stays inside.
    void* handle = nullptr;
    EXPECT_EQ(ZVKNET_OpenModule(NET_MODULE_BROADCAST, "198.18.1.1", 80, "admin", "pw", nullptr,
                                &handle),
              ZVK_ERR_GENERAL);
    // The failed open wrote no handle, so there is nothing for the caller to close.
    EXPECT_EQ(handle, nullptr);

    // With the list back, the socket set opens (empty here) as before.
    SdkSettings::SetAddressSource([] { return std::vector<LocalAddress>{}; });
    EXPECT_EQ(ZVKNET_OpenUdpSocket(), ZVK_OK);
}

namespace {

std::vector<std::string> g_socketReports;

void RecordSocketError(const _ZVK_SOCKET_ERROR_S* r)
{
    g_socketReports.push_back(std::string(r->call) + " " + std::to_string(r->error) + " " + r->peerIp + ":"
                              + std::to_string(r->peerPort) + " " + r->message);
}

}  // namespace

// Failed socket calls reach the program's callback with their peer; a null
// callback gives them back to standard output.
TEST(SocketErrorCallback, ForwardsEveryReportWithItsPeer)
{
    // A port on loopback where nothing listens.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // As sin_port is zero, the system chooses the port, and getsockname below reads it back.
    // Without a call to listen, later connects to it are refused at once.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const unsigned short port = ntohs(addr.sin_port);
    ::close(probe);

    // The list is global and keeps its entries between runs of this test in one process, for
    // example when it is repeated.
    g_socketReports.clear();
    ASSERT_EQ(ZVKNET_SetSocketErrorCallback(&RecordSocketError), ZVK_OK);
    for (int i = 0; i < 2; ++i) {
        // A new socket for each try, so the second report does not depend on the state the first
        // failure left behind.
        TARVIK::hSocket s(1, 1);
        ASSERT_TRUE(s.open());
        EXPECT_FALSE(s.connect("127.0.0.1", port));
    }
    // Removed before the last try below. The callback is set for the process, so leaving it in
    // place would also collect reports from later tests.
    ASSERT_EQ(ZVKNET_SetSocketErrorCallback(nullptr), ZVK_OK);
    // The error number and its text are built from ECONNREFUSED rather than written out, because
    // both depend on the platform.
    const std::string expected = "connect " + std::to_string(ECONNREFUSED) + " 127.0.0.1:" + std::to_string(port)
                                 + " " + std::strerror(ECONNREFUSED);
    // Every try reaches the callback: keeping one per camera is the program's choice.
    EXPECT_EQ(g_socketReports, (std::vector<std::string>{expected, expected}));

    TARVIK::hSocket after(1, 1);
    ASSERT_TRUE(after.open());
    // This third connect fails like the others but must not add an entry, so the list still holds
    // the two from the loop.
    EXPECT_FALSE(after.connect("127.0.0.1", port));
    EXPECT_EQ(g_socketReports.size(), 2u) << "the callback was removed";
}
