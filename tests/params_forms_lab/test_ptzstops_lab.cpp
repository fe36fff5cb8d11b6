// The PTZ panel's stop against the simulator inside the test network: the
// real controller and SDK, a camera that answers a press late (and moves on
// it at once, or only as it answers). The release's stop reaches the camera
// while the press's reply is still outstanding, is sent once more when that
// reply comes, and the head is stopped.
#include "forms_lab.h"
#include "widget_support.h"

#include "fennick/cameralanes.h"
#include "fennick/fennickapp.h"
#include "params/formparamptz.h"
#include "params/mediapreview.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace camsim;

namespace {

constexpr int kPtz = 2;   // the PTZ profile (index % 5 == 2)

// The simulator's log of the head's control commands, as "cmd/data1/data2".
QStringList HeadCommands()
{
    QStringList out;
    const QJsonArray commands =
        camera(kPtz).value(QLatin1String("ptz")).toObject().value(QLatin1String("commands")).toArray();
    for (const QJsonValue& v : commands) {
        const QJsonArray c = v.toArray();
        out << QStringLiteral("%1/%2/%3").arg(c.at(0).toInt()).arg(c.at(1).toInt()).arg(c.at(2).toInt());
    }
    return out;
}

QJsonValue Moving()
{
    return camera(kPtz).value(QLatin1String("ptz")).toObject().value(QLatin1String("moving"));
}

class PtzStopsLab : public FormsLabBase
{
protected:
    void SetUp() override
    {
        RequireCameras({kPtz});
        MediaPreview::SetStarter([](FFmpegWidget&) {});
    }
    void TearDown() override
    {
        clearFaults(kPtz);
        MediaPreview::SetStarter({});
        ControllerLab::TearDown();
    }

    BoxAnswerer m_boxes;
};

}  // namespace

TEST_F(PtzStopsLab, StopReachesTheCameraBeforeTheLatePressReply)
{
    setFaults(kPtz, QJsonObject{{QStringLiteral("ptz_delay_ms"), 5000}});
    FormParamPtz panel(nullptr, s_app);
    s_app->SetCheckedFlagAll(false);
    panel.UpdateMac(macOf(kPtz));
    emit panel.RequestParam();
    QTest::qWait(300);
    ASSERT_TRUE(fennick::WaitCallsIdle(30000));
    auto* up = panel.findChild<QPushButton*>(QStringLiteral("pushButton_ptzUp"));
    ASSERT_NE(up, nullptr);
    const int before = HeadCommands().size();

    emit up->pressed();
    ASSERT_TRUE(waitFor([&] { return HeadCommands().size() == before + 1; }, 20000)) << "the press";
    EXPECT_EQ(Moving(), QJsonValue(QStringLiteral("up")));
    emit up->released();
    ASSERT_TRUE(waitFor([&] { return HeadCommands().size() == before + 2; }, 20000)) << "the stop";
    // The press's exchange still waits for its reply: the stop did not wait
    // for it.
    EXPECT_GT(fennick::PendingCalls(), 0);
    EXPECT_EQ(Moving(), QJsonValue());
    EXPECT_EQ(HeadCommands().mid(before), QStringList({"0/100/100", "14/100/100"}));
    ASSERT_TRUE(fennick::WaitCallsIdle(30000));
    // The press's reply came after its stop went out: the stop once more.
    EXPECT_EQ(HeadCommands().mid(before), QStringList({"0/100/100", "14/100/100", "14/100/100"}));
    EXPECT_EQ(Moving(), QJsonValue());
}

// A camera that serves its requests side by side and acts on the late press
// only as its reply leaves: the stop, sent on its own connection meanwhile,
// is carried out first and the head then moves. The press's late reply
// sends the stop once more, and the head stops.
TEST_F(PtzStopsLab, StopCarriedOutBeforeTheLatePressIsSentAgain)
{
    setFaults(kPtz, QJsonObject{{QStringLiteral("ptz_delay_ms"), 3000},
                                {QStringLiteral("ptz_act_late"), true}});
    FormParamPtz panel(nullptr, s_app);
    s_app->SetCheckedFlagAll(false);
    panel.UpdateMac(macOf(kPtz));
    emit panel.RequestParam();
    QTest::qWait(300);
    ASSERT_TRUE(fennick::WaitCallsIdle(30000));
    auto* up = panel.findChild<QPushButton*>(QStringLiteral("pushButton_ptzUp"));
    ASSERT_NE(up, nullptr);
    const int before = HeadCommands().size();

    emit up->pressed();
    emit up->released();
    ASSERT_TRUE(waitFor([&] { return HeadCommands().size() >= before + 2; }, 20000))
        << "the stop, then the late press";
    EXPECT_EQ(HeadCommands().mid(before, 2), QStringList({"14/100/100", "0/100/100"}));
    ASSERT_TRUE(fennick::WaitCallsIdle(30000));
    EXPECT_EQ(HeadCommands().mid(before), QStringList({"14/100/100", "0/100/100", "14/100/100"}));
    EXPECT_EQ(Moving(), QJsonValue()) << "the head stopped";
}
