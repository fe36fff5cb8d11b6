// The PTZ panel's stops: a release's stop (and the light's off, a track
// recording's stop) reaches the camera without waiting for the press's reply
// or for the reads and writes queued on the camera, whatever takes the user
// away from the panel, at shut-down, and after the camera's next login when
// it was not logged in at the release.
#include "forms_support.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"
#include "fennick/owedstops.h"
#include "params/formparamptz.h"
#include "params/formparamptzpreset.h"
#include "params/formparamptztrack.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>

#include <thread>

namespace {

// The PTZ commands of camera ip, as "cmd/data1/data2" in the order the
// camera received them.
QStringList Ptz(FormsSdk& sdk, const std::string& ip = IpOf(1))
{
    QStringList out;
    for (const auto& c : sdk.commands()) {
        if (c.ptzCmd >= 0 && c.ip == ip)
            out << QStringLiteral("%1/%2/%3").arg(c.ptzCmd).arg(c.ptzData1).arg(c.ptzData2);
    }
    return out;
}

bool HasStop(FormsSdk& sdk, const std::string& ip = IpOf(1))
{
    return Ptz(sdk, ip).contains(QStringLiteral("14/100/100"));
}

// Waits for a state, generously.
bool Until(const std::function<bool()>& state)
{
    return QTest::qWaitFor(state, 20000);
}

QPushButton* Up(FormParamPtz& panel)
{
    return Find<QPushButton>(panel, "pushButton_ptzUp");
}

// The press's reply waits at the reply gate: the camera acts on it at once
// and answers late.
void HoldPressReply(FormsSdk& sdk)
{
    sdk.holdReply = [](const FormsSdk::Command& c) { return c.ptzCmd == 0; };
    sdk.replyGate.Close();
}

}  // namespace

// The release's stop reaches the camera while the press's reply is still
// outstanding.
TEST(PtzStops, StopGoesBeforeThePressReply)
{
    NoPlay noPlay;
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    HoldPressReply(f.sdk);
    emit Up(panel)->pressed();
    ASSERT_TRUE(Until([&] { return f.sdk.replyGate.Waiting() == 1; })) << "the press at the camera";
    emit Up(panel)->released();
    EXPECT_TRUE(Until([&] { return HasStop(f.sdk); })) << "the stop while the press's reply is held";
    EXPECT_EQ(f.sdk.replyGate.Waiting(), 1);
    f.sdk.replyGate.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    // The press's reply came after its stop went out: the stop once more.
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100", "14/100/100"}));
    EXPECT_FALSE(f.sdk.replyGate.TimedOut());
}

// Reads queued on the camera while the button is held (the preset tab's
// list, here held at the read gate) do not delay the stop, whether the
// press has its reply or not.
TEST(PtzStops, StopOvertakesQueuedReads)
{
    for (const bool pressAnswered : {true, false}) {
        SCOPED_TRACE(pressAnswered ? "press answered" : "press reply held");
        NoPlay noPlay;
        FormsFixture f(1);
        FormParamPtz panel(nullptr, &f.app);
        f.show(panel, 1);
        f.sdk.clearLog();
        if (!pressAnswered)
            HoldPressReply(f.sdk);
        emit Up(panel)->pressed();
        if (pressAnswered)
            ASSERT_TRUE(Until([&] { return Ptz(f.sdk).size() == 1; })) << "the press";
        else
            ASSERT_TRUE(Until([&] { return f.sdk.replyGate.Waiting() == 1; })) << "the press";
        // Two reads of the list, one running at the gate and one waiting.
        f.sdk.readGate.Close();
        emit panel.PresetForm()->RequestParam();
        emit panel.PresetForm()->RequestParam();
        ASSERT_TRUE(Until([&] { return f.sdk.readGate.Waiting() == 1; })) << "a read at the camera";
        emit Up(panel)->released();
        EXPECT_TRUE(Until([&] { return HasStop(f.sdk); })) << "the stop ahead of the reads";
        EXPECT_TRUE(f.sdk.reads().empty());
        f.sdk.readGate.Open();
        f.sdk.replyGate.Open();
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        ASSERT_TRUE(WaitIdle(panel));
        ASSERT_TRUE(WaitIdle(*panel.PresetForm()));
        // A press answered after its stop went out gets the stop once more.
        EXPECT_EQ(Ptz(f.sdk), pressAnswered ? QStringList({"0/100/100", "14/100/100"})
                                            : QStringList({"0/100/100", "14/100/100", "14/100/100"}));
        EXPECT_FALSE(f.sdk.reads().empty());
    }
}

// Closing the program while the press's reply is outstanding: the windows
// close (the panel's page drops its previews), then the controller shuts
// down; the stop reaches the camera, and nothing else is left waiting.
TEST(PtzStops, ClosingTheProgramSendsTheStop)
{
    NoPlay noPlay;
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    HoldPressReply(f.sdk);
    emit Up(panel)->pressed();
    ASSERT_TRUE(Until([&] { return f.sdk.replyGate.Waiting() == 1; })) << "the press at the camera";
    // The camera answers the press once it has the stop (the controller's
    // shut-down waits for the press's exchange, as for any running call).
    std::thread camera([&] {
        QDeadlineTimer deadline(20000);
        while (!HasStop(f.sdk) && !deadline.hasExpired())
            QThread::msleep(5);
        f.sdk.replyGate.Open();
    });
    emit panel.CloseVideo();
    f.app.UnInit();
    camera.join();
    // The press's late reply sends the stop once more, before the end.
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100", "14/100/100"}));
    EXPECT_EQ(fennick::PendingStopCalls(), 0);
    EXPECT_FALSE(f.sdk.replyGate.TimedOut());
}

// Whatever takes the user away from a held button sends its stop, once, to
// the camera of the press; the button's own release later sends nothing.
TEST(PtzStops, LeavingTheHeldButtonSendsOneStop)
{
    struct Case
    {
        const char* name;
        std::function<void(FormsFixture&, FormParamPtz&)> leave;
    };
    const Case cases[] = {
        {"focus loss",
         [](FormsFixture&, FormParamPtz& panel) {
             QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
             QApplication::sendEvent(Up(panel), &out);
         }},
        {"window deactivated",
         [](FormsFixture&, FormParamPtz& panel) {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(panel.window(), &e);
         }},
        {"a box opens over the window",
         [](FormsFixture&, FormParamPtz& panel) {
             QEvent e(QEvent::WindowBlocked);
             QApplication::sendEvent(panel.window(), &e);
         }},
        {"panel hidden (page change)", [](FormsFixture&, FormParamPtz& panel) { panel.hide(); }},
        {"previews dropped (tab change)",
         [](FormsFixture&, FormParamPtz& panel) { emit panel.CloseVideo(); }},
        {"camera change",
         [](FormsFixture&, FormParamPtz& panel) { panel.UpdateMac(MacOf(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoPlay noPlay;
        FormsFixture f(2);
        FormParamPtz panel(nullptr, &f.app);
        f.show(panel, 1);
        panel.show();
        f.sdk.clearLog();
        emit Up(panel)->pressed();
        ASSERT_TRUE(panel.IsHeld());
        c.leave(f, panel);
        EXPECT_FALSE(panel.IsHeld());
        emit Up(panel)->released();
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        EXPECT_EQ(Ptz(f.sdk, IpOf(1)), QStringList({"0/100/100", "14/100/100"}));
        EXPECT_TRUE(Ptz(f.sdk, IpOf(2)).isEmpty());
    }
}

// The light and a track recording end when the panel is hidden, once each,
// on the camera they started on; dropping the previews afterwards sends
// nothing more.
TEST(PtzStops, HidingThePanelEndsTheLightAndTheRecording)
{
    NoPlay noPlay;
    FormsFixture f(2);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    panel.show();
    FormParamPtzTrack& track = *panel.TrackForm();
    track.UpdateMac(MacOf(1));
    emit track.RequestParam();
    ASSERT_TRUE(Until([&] { return CountReads(f.sdk, ZVK_CFG_TRACK) > 0; })) << "the track list";
    ASSERT_TRUE(WaitIdle(track));
    FormsFixture::settle();
    f.sdk.clearLog();
    Find<QPushButton>(panel, "pushButton_light")->click();
    Find<QPushButton>(track, "pushButton_record")->click();
    ASSERT_TRUE(Until([&] { return Ptz(f.sdk).size() == 2; })) << "light on, recording";
    panel.UpdateMac(MacOf(2));   // the tab's camera change comes first
    panel.hide();
    emit panel.CloseVideo();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk, IpOf(1)), QStringList({"17/0/0", "106/0/0", "18/0/0", "107/0/0"}));
    EXPECT_TRUE(Ptz(f.sdk, IpOf(2)).isEmpty());
}

// A camera that is not logged in at the release gets its stop once it is
// logged in again, once.
TEST(PtzStops, OfflineCameraGetsTheStopAfterItsLogin)
{
    NoPlay noPlay;
    fennick::ForgetOwedStops();
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    const QSharedPointer<DeviceObject> camera = f.app.QueryObject(MacOf(1));
    ASSERT_TRUE(camera);
    _ZVK_EVENT_DEVICE_INFO_EX search;
    camera->GetSearchInfo(&search);
    emit Up(panel)->pressed();
    ASSERT_TRUE(Until([&] { return Ptz(f.sdk).size() == 1; })) << "the press";
    camera->OnLogonEvent(nullptr, search.HttpPort, 0, nullptr);   // the session fails
    ASSERT_FALSE(camera->IsDeviceOpen());
    emit Up(panel)->released();
    ASSERT_TRUE(Until([&] { return fennick::OwedStopCount(MacOf(1)) == 1; })) << "the stop owed";
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100"}));
    camera->OnLogonEvent(nullptr, search.HttpPort, 1, nullptr);   // logged in again
    EXPECT_TRUE(Until([&] { return HasStop(f.sdk); })) << "the stop after the login";
    camera->OnLogonEvent(nullptr, search.HttpPort, 0, nullptr);
    camera->OnLogonEvent(nullptr, search.HttpPort, 1, nullptr);
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100"}));
    EXPECT_EQ(fennick::OwedStopCount(), 0);
}

// A stop whose request went out is delivered even when the camera never
// answers it (the exchange ends in "no connection", 0x80008F04): it is not
// owed, and the camera's next good session check sends nothing.
TEST(PtzStops, UnansweredStopIsDelivered)
{
    NoPlay noPlay;
    fennick::ForgetOwedStops();
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    const QSharedPointer<DeviceObject> camera = f.app.QueryObject(MacOf(1));
    ASSERT_TRUE(camera);
    _ZVK_EVENT_DEVICE_INFO_EX search;
    camera->GetSearchInfo(&search);
    f.sdk.sentNotices = true;
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = ZVK_ERR_NO_CONNECTION;   // sent, never answered
    }
    emit Up(panel)->pressed();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000)) << "the press";
    emit Up(panel)->released();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000)) << "the stop";
    EXPECT_EQ(fennick::OwedStopCount(), 0);
    camera->OnLogonEvent(nullptr, search.HttpPort, 1, nullptr);   // the next good check
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100"}));
}

// A stop owed to a camera (no connection could be made at the release)
// ends what ran then, nothing newer: when the user has sent a newer start
// of its kind to the camera meanwhile (a new press, the light turned on, a
// recording started), the camera's next good session check sends nothing.
TEST(PtzStops, OwedStopIsDroppedByANewerStartOfItsKind)
{
    struct Case
    {
        const char* name;
        int start, stop;
        std::function<void(FormParamPtz&)> begin, end;
        bool recording = false;   // the start's answer enables the track tab's stop
    };
    auto click = [](const char* name) {
        return [name](FormParamPtz& panel) {
            if (auto* b = panel.findChild<QPushButton*>(QString::fromLatin1(name)))
                b->click();
            else if (auto* t = panel.TrackForm()->findChild<QPushButton*>(QString::fromLatin1(name)))
                t->click();
        };
    };
    const Case cases[] = {
        {"a new press", 0, 14, [](FormParamPtz& panel) { emit Up(panel)->pressed(); },
         [](FormParamPtz& panel) { emit Up(panel)->released(); }},
        {"the light on again", 17, 18, click("pushButton_light"), click("pushButton_light")},
        {"a new recording", 106, 107, click("pushButton_record"), click("pushButton_stop"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoPlay noPlay;
        fennick::ForgetOwedStops();
        FormsFixture f(1);
        FormParamPtz panel(nullptr, &f.app);
        f.show(panel, 1);
        FormParamPtzTrack& track = *panel.TrackForm();
        track.UpdateMac(MacOf(1));
        emit track.RequestParam();
        ASSERT_TRUE(Until([&] { return CountReads(f.sdk, ZVK_CFG_TRACK) > 0; })) << "the track list";
        ASSERT_TRUE(WaitIdle(track));
        FormsFixture::settle();
        f.sdk.clearLog();
        const QSharedPointer<DeviceObject> camera = f.app.QueryObject(MacOf(1));
        ASSERT_TRUE(camera);
        _ZVK_EVENT_DEVICE_INFO_EX search;
        camera->GetSearchInfo(&search);
        const int stopCode = c.stop;
        std::atomic<bool> away{false};
        f.sdk.unreachable = [&away, stopCode](const FormsSdk::Command& cmd) {
            return away.load() && cmd.ptzCmd == stopCode;
        };
        auto codes = [&] {
            QStringList out;
            for (const QString& p : Ptz(f.sdk))
                out << p.section('/', 0, 0);
            return out;
        };
        auto* trackStop = track.findChild<QPushButton*>(QStringLiteral("pushButton_stop"));
        auto started = [&] {
            ASSERT_TRUE(fennick::WaitCallsIdle(20000));
            if (c.recording)
                ASSERT_TRUE(Until([&] { return trackStop->isEnabled(); })) << "the recording's answer";
        };
        c.begin(panel);
        started();
        away = true;   // the camera cannot be reached at the stop
        c.end(panel);
        ASSERT_TRUE(Until([&] { return fennick::OwedStopCount(MacOf(1)) == 1; })) << "the stop owed";
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        ASSERT_TRUE(WaitIdle(track));
        away = false;
        c.begin(panel);   // the newer start reaches the camera
        started();
        EXPECT_EQ(fennick::OwedStopCount(), 0);
        camera->OnLogonEvent(nullptr, search.HttpPort, 1, nullptr);   // the next good check
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        const QString start = QString::number(c.start);
        EXPECT_EQ(codes(), QStringList({start, start})) << "no stale stop ends the new start";
        // Its own stop ends it.
        c.end(panel);
        ASSERT_TRUE(fennick::WaitCallsIdle(20000));
        EXPECT_EQ(codes(), QStringList({start, start, QString::number(c.stop)}));
    }
}

// Press and stop travel on connections of their own, so a camera may act on
// the stop before the press. A press whose reply arrives after its stop went
// out gets the stop once more; not when a newer press has begun meanwhile
// (the repeat would end that one).
TEST(PtzStops, LatePressReplySendsTheStopAgain)
{
    NoPlay noPlay;
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    HoldPressReply(f.sdk);   // the up press (0) is answered late
    emit Up(panel)->pressed();
    ASSERT_TRUE(Until([&] { return f.sdk.replyGate.Waiting() == 1; })) << "the press at the camera";
    emit Up(panel)->released();
    ASSERT_TRUE(Until([&] { return HasStop(f.sdk); })) << "the stop";
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100"}));
    f.sdk.replyGate.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100", "14/100/100"}));

    // A newer press (down, answered at once) between the stop and the late
    // reply: that press is not stopped by the old one's repeat.
    f.sdk.clearLog();
    f.sdk.replyGate.Close();
    auto* down = Find<QPushButton>(panel, "pushButton_ptzDown");
    emit Up(panel)->pressed();
    ASSERT_TRUE(Until([&] { return f.sdk.replyGate.Waiting() == 1; })) << "the press at the camera";
    emit Up(panel)->released();
    emit down->pressed();
    ASSERT_TRUE(Until([&] { return Ptz(f.sdk).size() == 3; })) << "the stop and the newer press";
    f.sdk.replyGate.Open();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100", "1/100/100"}));
    emit down->released();
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    EXPECT_EQ(Ptz(f.sdk), QStringList({"0/100/100", "14/100/100", "1/100/100", "14/100/100"}));
    EXPECT_FALSE(f.sdk.replyGate.TimedOut());
}
