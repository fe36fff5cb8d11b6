// The camera calls of the forms run on workers and come back on the GUI
// thread: what happens to an answer that comes late (after a page switch, a
// newer read, the form's end), what a save does while a read runs, the
// batch's lock and progress, the newest-value save, the entry types and a
// write key of its own, the poller and the pop-up base.
#include "forms_support.h"

#include "fennick/cameralanes.h"
#include "forms/camerapoller.h"
#include "forms/camerapopup.h"
#include "params/formparamautomaintain.h"
#include "params/paramformhelpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>

#include <atomic>
#include <memory>

namespace {

using Scheme = zvk::ConfigRecordT<ZVK_CFG_REBOOT_SCHEME>;

Scheme SchemeAt(uint8_t hour)
{
    Scheme s{};
    s.on = 1;
    s.week = 3;
    s.hour = hour;
    s.minute = 30;
    return s;
}

QLineEdit* Hour(QWidget& form)
{
    return Find<QLineEdit>(form, "lineEdit_time1");
}

}  // namespace

// An answer that arrives after the page, the camera or a newer read changed
// fills nothing and shows no box; a save afterwards still refuses.
TEST(FormJobs, LateAnswersAreDropped)
{
    enum Change
    {
        PageSwitch,
        OtherCamera,
        FormClosed,
    };
    for (Change change : {PageSwitch, OtherCamera, FormClosed}) {
        SCOPED_TRACE(int(change));
        FormsFixture f(2, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(7));
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(2), SchemeAt(9));
        });
        auto form = std::make_unique<FormParamAutoMaintain>(nullptr, &f.app);
        f.checkOnly(1);
        form->UpdateMac(MacOf(1));
        f.sdk.readGate.Close();
        emit form->RequestParam();
        ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
        EXPECT_TRUE(form->Jobs().IsReadPending());
        if (change == PageSwitch)
            form->Leave();
        else if (change == OtherCamera)
            form->UpdateMac(MacOf(2));
        else
            form.reset();
        f.sdk.readGate.Open();
        Drain();
        EXPECT_FALSE(f.sdk.readGate.TimedOut());
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        if (!form)
            continue;
        EXPECT_FALSE(form->Jobs().IsReadPending());
        EXPECT_EQ(Hour(*form)->text(), "");
        Click(*form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(f.boxes.joined(), "Setup Parameters / Failed to get parameters!");
    }
}

// Refresh twice: both reads go out, only the newer one fills the form.
TEST(FormJobs, OnlyTheNewestReadFills)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(0));
        // Each read answers another hour: 10 for the first, 11 for the next.
        auto count = std::make_shared<std::atomic<int>>(0);
        sdk.afterRead = [count](int, int type, void* record) {
            if (type == ZVK_CFG_REBOOT_SCHEME)
                static_cast<Scheme*>(record)->hour = uint8_t(10 + (*count)++);
        };
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    QStringList shown;
    QObject::connect(Hour(form), &QLineEdit::textChanged, [&](const QString& t) { shown << t; });
    f.checkOnly(1);
    form.UpdateMac(MacOf(1));
    f.sdk.readGate.Close();
    emit form.RequestParam();
    ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
    Find<QAbstractButton>(form, "pushButton_refresh")->click();
    FormsFixture::settle();   // the second read is queued behind the first
    f.sdk.readGate.Open();
    Drain();
    EXPECT_EQ(f.sdk.reads().size(), 2u);
    EXPECT_EQ(shown, QStringList{"11"});
    EXPECT_TRUE(f.boxes.boxes.empty());
    // The newer read tagged the record: a save goes out with it.
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 11);
}

// A save while a read runs is refused with its text and sends nothing; a
// second click while a save runs sends nothing either.
TEST(FormJobs, SaveWaitsForReadAndForItself)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(5));
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    f.sdk.clearLog();

    f.sdk.readGate.Close();
    Find<QAbstractButton>(form, "pushButton_refresh")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
    Find<QAbstractButton>(form, "pushButton_save")->click();
    FormsFixture::settle();
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.joined(),
              "Setup Parameters / The parameters are still being read. Please wait!");
    f.sdk.readGate.Open();
    Drain();

    f.boxes.clear();
    f.sdk.writeGate.Close();
    Hour(form)->setText("6");
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    EXPECT_TRUE(form.Jobs().IsWritePending());
    // Clicked again on the same screen: that is the save on its way.
    Find<QAbstractButton>(form, "pushButton_save")->click();
    FormsFixture::settle();
    EXPECT_EQ(f.sdk.writes().size(), 0u) << "nothing more goes out while the write runs";
    f.sdk.writeGate.Open();
    Drain();
    EXPECT_EQ(f.sdk.writes().size(), 1u) << "the same screen saved once";
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 6);

    // An edit while the write runs, then two clicks: one save of the new
    // screen, taken after the first.
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Hour(form)->setText("7");
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    Hour(form)->setText("9");
    Find<QAbstractButton>(form, "pushButton_save")->click();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    FormsFixture::settle();
    EXPECT_EQ(f.sdk.writes().size(), 0u) << "nothing more goes out while the write runs";
    f.sdk.writeGate.Open();
    Drain();
    ASSERT_EQ(f.sdk.writes().size(), 2u);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 9);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// A form closed while its save runs is never touched; the write itself ends
// on the camera and the controller's shut-down waits for it.
TEST(FormJobs, ClosingDuringASaveTouchesNothing)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(5));
    });
    auto form = std::make_unique<FormParamAutoMaintain>(nullptr, &f.app);
    f.show(*form, 1);
    f.sdk.writeGate.Close();
    Hour(*form)->setText("8");
    Find<QAbstractButton>(*form, "pushButton_save")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    form.reset();
    f.sdk.writeGate.Open();
    Drain();
    EXPECT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 8);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// The batch takes its cameras under the registry lock and writes without
// it: the GUI thread's look-ups go on while every camera's write is held,
// and the tip counts the cameras.
TEST(FormJobs, BatchWritesWithoutTheRegistryLockAndCounts)
{
    FormsFixture f(4, [](FormsSdk& sdk) {
        for (int i = 1; i <= 4; ++i)
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(i), SchemeAt(uint8_t(i)));
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    QStringList tips;
    auto* tip = Find<QLabel>(form, "label_tipMessage");
    for (int i = 1; i <= 4; ++i)
        f.app.QueryObject(MacOf(i))->SetCheckedFlag(true);
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    tips << tip->text();
    // The registry answers while the batch waits on its first camera.
    EXPECT_EQ(f.app.GetCheckedCount(), 4);
    EXPECT_FALSE(f.app.QueryObject(MacOf(3)).isNull());
    f.sdk.writeGate.Open();
    Drain();
    tips << tip->text();
    EXPECT_FALSE(f.sdk.writeGate.TimedOut());
    EXPECT_EQ(tips, (QStringList{"Saving 1 of 4...", "Configuration success!"}));
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(writes[std::size_t(i)].ip, IpOf(i + 1));   // MAC order
}

namespace {

// A form with a slider applied live (the newest value wins), a list type
// saved by entry at its own key, and a poller.
class LiveForm : public ParamForm
{
public:
    explicit LiveForm(FennickApp* app) : ParamForm(nullptr, app)
    {
        m_slider = new QSlider(this);
        m_slider->setRange(0, 255);
        m_poller = new CameraPoller(this);
    }
    void Load() override { Read(m_scheme).Read(m_presets); }
    FormJob Apply(int hour)
    {
        return SaveLatest(m_scheme, [hour](auto& r) { r.hour = uint8_t(hour); },
                          SaveTo::At({}).Focus());
    }
    // Renames preset entry n, written as channel n + 1.
    FormJob Rename(int n, const QString& name)
    {
        // The base refuses an entry the list lacks before fill runs.
        return Save(m_presets,
                    [n, name](auto& list) { fieldtext::Put(list.at(std::size_t(n)).name, name); },
                    SaveTo::At({}).Entry(n).Writing({unsigned(n + 1), 0}));
    }
    using ParamForm::Job;
    QSlider* m_slider;
    CameraPoller* m_poller;
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;
    ParamRecord<ZVK_CFG_PRESET> m_presets;
};

}  // namespace

// Values applied while the user drags: at most one waits, the newest
// replaces it, the last always reaches the camera.
TEST(FormJobs, SaveLatestSendsTheNewestValue)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(1));
    });
    LiveForm form(&f.app);
    f.show(form, 1);
    f.sdk.writeGate.Close();
    form.Apply(100);
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    for (int v = 101; v <= 150; ++v)
        form.Apply(v);
    f.sdk.writeGate.Open();
    Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 20000));
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 2u);   // the one under way, then the newest
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 150);
    // The record keeps its read's tag: a later save is allowed.
    form.Apply(7);
    Drain();
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).hour, 7);
}

// A list type read whole at (0, 0) saves one entry at a key of its own; the
// tag still compares the read key.
TEST(FormJobs, EntrySavedAtItsOwnKey)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        zvk::ConfigRecordT<ZVK_CFG_PRESET> list{};
        fieldtext::Put(list[2].name, QStringLiteral("gate"));
        list[2].id = 3;
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), list);
    });
    LiveForm form(&f.app);
    f.show(form, 1);
    FormOutcome outcome = FormOutcome::Refused;
    form.Rename(2, QStringLiteral("door")).Done([&](FormOutcome o) { outcome = o; });
    Drain();
    EXPECT_EQ(outcome, FormOutcome::Written);
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].type, ZVK_CFG_PRESET);
    EXPECT_EQ(writes[0].channel, 3u);
    ASSERT_EQ(writes[0].bytes.size(), sizeof(_ZVK_PRESET_CFG_S));
    _ZVK_PRESET_CFG_S entry;
    std::memcpy(&entry, writes[0].bytes.data(), sizeof entry);
    EXPECT_STREQ(entry.name, "door");
    EXPECT_EQ(entry.id, 3);
    // An entry past the list sends nothing.
    outcome = FormOutcome::Written;
    form.Rename(int(ZVK_MAX_PRESET), QStringLiteral("x")).Done([&](FormOutcome o) { outcome = o; });
    Drain();
    EXPECT_EQ(outcome, FormOutcome::Refused);
    EXPECT_EQ(f.sdk.writes().size(), 1u);
}

// A job of several steps: a read, a question on the GUI thread, then the
// next call; a "no" ends it there.
TEST(FormJobs, StepsRunInOrderAndAQuestionCanEndThem)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        FormsFixture f(1, [](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(4));
        });
        f.boxes.answerOk = yes;
        LiveForm form(&f.app);
        f.show(form, 1);
        f.sdk.clearLog();
        QStringList steps;
        FormOutcome outcome = FormOutcome::Written;
        form.Job()
            .ReadQuiet(form.m_scheme)
            .Check([&] {
                steps << QString::number(form.m_scheme->hour);
                return QUIMessageBox::showMessage("Q", "Go on?", QUIMessageBox::Question, &form) == 0;
            })
            .Call<int>([](DeviceObject&) { return 5; },
                       [&](const int& v) {
                           steps << QString::number(v);
                           return true;
                       })
            .Then([&] { steps << "end"; })
            .Done([&](FormOutcome o) { outcome = o; });
        Drain();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 20000));
        EXPECT_EQ(steps, yes ? (QStringList{"4", "5", "end"}) : QStringList{"4"});
        EXPECT_EQ(outcome, yes ? FormOutcome::Written : FormOutcome::Refused);   // nothing written
        EXPECT_EQ(f.sdk.reads().size(), 1u);
    }
}

// A stopped poller's answer on its way is dropped; Stop never waits.
TEST(FormJobs, StoppedPollerDropsItsLateAnswer)
{
    FormsFixture f(1);
    LiveForm form(&f.app);
    f.show(form, 1);
    int applied = 0;
    f.sdk.readGate.Close();
    form.m_poller->Start(10, [](DeviceObject& camera) {
        Scheme r{};
        camera.GetParam<ZVK_CFG_REBOOT_SCHEME>(r);
        return std::function<bool()>([] { return true; });
    });
    QObject::connect(form.m_poller, &CameraPoller::Finished, [&] { ++applied; });
    ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
    form.m_poller->Stop();
    EXPECT_FALSE(form.m_poller->IsRunning());
    f.sdk.readGate.Open();
    Drain();
    EXPECT_EQ(form.m_poller->Rounds(), 0);
    EXPECT_EQ(applied, 1);   // Finished once, at the stop

    // A poll that says it is done ends by itself after that round.
    int rounds = 0;
    form.m_poller->Start(5, [&rounds](DeviceObject&) {
        return std::function<bool()>([&rounds] { return ++rounds < 3; });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.m_poller->IsRunning(); }, 20000));
    EXPECT_EQ(rounds, 3);
}

// The common round reads the record into a zeroed, preset copy and hands the
// read's outcome and the record to the GUI thread; a refused read hands the
// preset record; the copies are wiped.
TEST(FormJobs, PollReadsItsRecordEachRound)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(12));
    });
    LiveForm form(&f.app);
    f.show(form, 1);
    const quint64 wiped = recordcopy::WipedCount();
    QVector<int> hours;
    QVector<bool> oks;
    form.m_poller->Poll<ZVK_CFG_REBOOT_SCHEME>(5, [&](bool ok, const Scheme& r) {
        oks << ok;
        hours << r.hour;
        return hours.size() < 2;
    }, 0, [](Scheme& r) { r.hour = 99; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.m_poller->IsRunning(); }, 20000));
    EXPECT_EQ(hours, (QVector<int>{12, 12}));
    EXPECT_EQ(oks, (QVector<bool>{true, true}));
    EXPECT_EQ(form.m_poller->Rounds(), 2);

    f.sdk.FailRead(IpOf(1), ZVK_CFG_REBOOT_SCHEME, ZVK_DEV_NOT_SUPPORTED);
    hours.clear();
    oks.clear();
    form.m_poller->Poll<ZVK_CFG_REBOOT_SCHEME>(5, [&](bool ok, const Scheme& r) {
        oks << ok;
        hours << r.hour;
        return false;
    }, 0, [](Scheme& r) { r.hour = 99; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.m_poller->IsRunning(); }, 20000));
    EXPECT_EQ(hours, QVector<int>{99});
    EXPECT_EQ(oks, QVector<bool>{false});
    EXPECT_TRUE(QTest::qWaitFor([&] { return recordcopy::WipedCount() >= wiped + 3; }, 20000));
}

namespace {

class SchemePopup : public CameraPopup
{
public:
    explicit SchemePopup(FennickApp* app) : CameraPopup(nullptr, app) {}
    void Load() override { Read(m_scheme); }
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;
};

}  // namespace

// A pop-up reads its camera when told which; closed during a read it is
// never filled, and its opener reads again.
TEST(FormJobs, PopupReadsAndReloadsItsOpener)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), SchemeAt(12));
    });
    FormParamAutoMaintain opener(nullptr, &f.app);
    f.show(opener, 1);
    SchemePopup popup(&f.app);
    popup.SetOpener(&opener);
    popup.show();
    popup.UpdateInfo(MacOf(1), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.m_scheme.IsRead(); }, 20000));
    EXPECT_EQ(popup.m_scheme->hour, 12);

    f.sdk.clearLog();
    f.sdk.readGate.Close();
    popup.UpdateInfo(MacOf(1), 0);
    ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
    popup.close();
    f.sdk.readGate.Open();
    Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.IsBusy(); }, 20000));
    EXPECT_FALSE(popup.m_scheme.IsRead());
    // The pop-up's read (dropped), then the opener's.
    EXPECT_EQ(f.sdk.reads().size(), 2u);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// The loading label shows while a read is held and goes when it ends.
TEST(FormJobs, LoadingLabelWhileReading)
{
    FormsFixture f(1);
    FormParamAutoMaintain form(nullptr, &f.app);
    form.resize(600, 400);
    form.show();
    f.checkOnly(1);
    form.UpdateMac(MacOf(1));
    f.sdk.readGate.Close();
    emit form.RequestParam();
    ASSERT_TRUE(WaitAtGate(f.sdk.readGate));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Jobs().LoadingLabel()->isVisible(); }, 20000));
    EXPECT_EQ(form.Jobs().LoadingLabel()->text(), "Loading parameters...");
    f.sdk.readGate.Open();
    Drain();
    // It stays a moment (no flash), then goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().LoadingLabel()->isVisible(); }, 20000));
}
