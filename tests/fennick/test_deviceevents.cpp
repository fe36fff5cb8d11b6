// A camera object and its upload on an events sink of their own, without a
// controller: every report and question goes to the sink, in order, with its
// step by name.
#include "qt_wait.h"
#include "fake_sdk.h"

#include "fennick/deviceevents.h"
#include "fennick/deviceobject.h"

#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each call as one line: "net <type>.<state>", "<step>.<state>",
// "logged in", "limit?", "failure <ip> <code>"; each with the camera's MAC
// checked against the one expected.
class RecordingEvents final : public DeviceEvents
{
public:
    explicit RecordingEvents(QString mac) : m_mac(std::move(mac)) {}

    void OnNetStates(const QString& mac, int type, int state) override
    {
        add(mac, "net " + std::to_string(type) + "." + std::to_string(state));
    }
    // Notes only the length of a payload, as in "Upgrade.1 +4"; a null pointer or a length of 0
    // adds nothing to the line.
    void OnFactoryStates(const QString& mac, FactoryStep step, int state, const void* bytes,
                         int length) override
    {
        std::string line = StepName(step) + "." + std::to_string(state);
        if (bytes && length > 0)
            line += " +" + std::to_string(length);
        add(mac, line);
    }
    void OnLoggedIn(const QString& mac) override { add(mac, "logged in"); }
    // The question carries no MAC, so it is filed under the expected one. The answer 0 sets no
    // limit, and the upload need not wait for a slot.
    int UpgradeThreadMax() override
    {
        add(m_mac, "limit?");
        return 0;
    }
    void WriteUpgradeFailure(const QString& ip, const QString& mac, ZVK_RESULT result) override
    {
        add(mac, "failure " + ip.toStdString() + " " + std::to_string(int(result)));
    }

    // Hands over the lines and empties the store in one locked step, so a line added meanwhile is
    // kept for the next call.
    std::vector<std::string> take()
    {
        QMutexLocker lock(&m_lock);
        std::vector<std::string> out;
        out.swap(m_lines);
        return out;
    }
    // Copies without emptying, so that a wait can look repeatedly and a later take still gets
    // everything.
    std::vector<std::string> lines()
    {
        QMutexLocker lock(&m_lock);
        return m_lines;
    }

private:
    static std::string StepName(FactoryStep step)
    {
        switch (step) {
        case FactoryStep::Upgrade: return "Upgrade";
        case FactoryStep::IpConfig: return "IpConfig";
        case FactoryStep::Talk: return "Talk";
        case FactoryStep::Configuration: return "Configuration";
        case FactoryStep::Login: return "Login";
        default: return "step " + std::to_string(StepNumber(step));
        }
    }
    // Locked because the upload reports from its own thread. A line with another MAC is kept and
    // marked, so the comparison fails and shows the wrong address.
    void add(const QString& mac, const std::string& line)
    {
        QMutexLocker lock(&m_lock);
        m_lines.push_back(mac == m_mac ? line : line + " (of " + mac.toStdString() + ")");
    }

    const QString m_mac;
    QMutex m_lock;
    std::vector<std::string> m_lines;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(DeviceEvents, TheCameraObjectReportsItsLoginTalkAndAddressToItsSink)
{
    FakeSdk sdk;
    RecordingEvents events("00:1A:00:00:00:01");
    DeviceObject object(&events);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object.SetSearchInfo(&reply, 0);

    // Type 1 is a login: the net state goes out first, then the login step, then the notice that
    // the camera is logged in.
    object.OnLogonEvent(nullptr, 80, 1, nullptr);
    EXPECT_EQ(events.take(), (Lines{"net 1.1", "Login.1", "logged in"}));
    // Every login event pays what is owed; the state is said once.
    object.OnLogonEvent(nullptr, 80, 1, nullptr);
    EXPECT_EQ(events.take(), (Lines{"logged in"}));

    object.OnTalkEvent(1);
    _ZVK_EVENT_IPCONFIG_INFO address = {};
    address.state = ZVK_IPCONFIG_FAILED;
    // A failed address change arrives as a broadcast and is passed on as a state of the IpConfig
    // step, here -1.
    object.OnBroadcastEvent(&address);
    EXPECT_EQ(events.take(), (Lines{"Talk.1", "IpConfig.-1"}));

    object.OnLogonEvent(nullptr, 80, 0, nullptr);
    EXPECT_EQ(events.take(), (Lines{"net 1.0", "Login.0"}));
    // Type 2 is a login with a weak password. The camera counts as online for the net state, but
    // "logged in" is not sent.
    object.OnLogonEvent(nullptr, 80, 2, nullptr);
    EXPECT_EQ(events.take(), (Lines{"net 1.1", "Login.2"}));

    // Switching the reports off while the camera is shown as online sends one last offline net
    // state, without a Login line to go with it.
    object.SetNeedNotifyUiLogonStatus(false);
    EXPECT_EQ(events.take(), (Lines{"net 1.0"}));
}

TEST(DeviceEvents, TheUploadAsksItsLimitAndReportsItsFailureToTheSink)
{
    FakeSdk sdk;
    sdk.uploadResult["10.0.0.1"] = ZVK_ERR_FILE_MAGIC;
    RecordingEvents events("00:1A:00:00:00:01");
    DeviceObject object(&events);
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1);
    object.SetSearchInfo(&reply, 0);
    // Set by hand, as there is no controller here to do it.
    object.SetRegistered(true);

    EXPECT_EQ(object.OpenUpgrade(), 0);
    EXPECT_EQ(object.Upgrade("/tmp/none.dev"), 0);
    const std::string last = "Upgrade." + std::to_string(int(ZVK_ERR_FILE_MAGIC));
    // The failure is written before the final state, so once the final state is the last line, the
    // sequence is complete.
    ASSERT_TRUE(WaitFor([&] {
        const Lines lines = events.lines();
        return !lines.empty() && lines.back() == last;
    }, 10000)) << "waiting for the upload's end";
    // Called before the lines are taken, so the exact comparison also covers anything that closing
    // might add; it must add nothing.
    object.CloseUpgrade();
    EXPECT_EQ(events.take(),
              (Lines{"limit?", "Upgrade.4", "Upgrade.1",
                     "failure 10.0.0.1 " + std::to_string(int(ZVK_ERR_FILE_MAGIC)), last}));
}
