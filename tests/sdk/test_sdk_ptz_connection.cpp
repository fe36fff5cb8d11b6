// PTZ control commands on a connection of their own: a stop is exchanged
// while the press's reply is still outstanding on one module, the sent
// notice comes once the press's request is out, and the other commands
// still take turns on the module's request channel.
#include "test_sdk_command_camera.h"

#include "sdk/devicemanageobj.h"
#include "sdk/netbase.h"
#include "sdk/zvknet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

using namespace NETSDK;
using namespace cmdtest;

namespace {

_ZVK_PTZ_CTRL_S Ptz(int cmd)
{
    _ZVK_PTZ_CTRL_S r;
    std::memset(&r, 0, sizeof r);
    r.cmd = std::uint8_t(cmd);
    r.data1 = 100;
    r.data2 = 100;
    return r;
}

std::atomic<int> g_notices{0};
void Notice(void*)
{
    ++g_notices;
}

bool WaitUntil(const std::function<bool()>& state)
{
    for (int i = 0; i < 4000 && !state(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return state();
}

}  // namespace

// The camera holds its answer to the first request (the press): the stop on
// the same module is answered meanwhile.
TEST(PtzConnection, StopIsExchangedWhileThePressReplyIsHeld)
{
    std::atomic<int> requests{0};
    testsupport::FakeCamera camera(
        [&](const testsupport::FakeCamera::Request&) {
            if (requests++ == 0)
                return testsupport::FakeCamera::Reply::hold();
            return testsupport::FakeCamera::Reply::send(sdktest::httpReply("<root><code>0</code></root>"));
        },
        true);
    TestModule module;
    module.prime(camera.port(), "tok123");

    g_notices = 0;
    std::atomic<bool> pressDone{false};
    std::thread press([&] {
        _ZVK_PTZ_CTRL_S r = Ptz(0);
        CNetBase::SetSentNotice(&Notice, nullptr);
        CDeviceManageObj::ProcCmdOn(module, ZVK_CMD_PTZ_CTRL, &r, nullptr, 0, 0, 0);
        CNetBase::SetSentNotice(nullptr, nullptr);
        pressDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return camera.requests().size() == 1; })) << "the press at the camera";
    ASSERT_TRUE(WaitUntil([&] { return g_notices.load() == 1; })) << "the press's sent notice";

    _ZVK_PTZ_CTRL_S stop = Ptz(14);
    EXPECT_EQ(CDeviceManageObj::ProcCmdOn(module, ZVK_CMD_PTZ_CTRL, &stop, nullptr, 0, 0, 0), ZVK_OK);
    EXPECT_FALSE(pressDone.load()) << "the stop waited for the press's reply";
    EXPECT_EQ(camera.requests().size(), 2u);
    EXPECT_EQ(g_notices.load(), 1) << "a notice is used once";

    camera.release();
    press.join();
    module.dropLogin();
}
