// The life cycle every form shares, on the reference form (Scheduled
// Restart) and on a form over the per-stream video record: what a save sends
// after a good, failed, stale or foreign read; the loading flag and the
// changed state; the stream selector.
#include "forms_support.h"
#include "stream_form.h"

#include "params/formparamaccount.h"
#include "params/formparamautomaintain.h"
#include "params/formparamdate.h"
#include "params/formparamdeviceinfo.h"
#include "params/formparamnetwork.h"
#include "params/formparamplaceholder.h"
#include "params/formparamport.h"
#include "params/formparamreboot.h"
#include "params/formparamreset.h"
#include "params/formtabparam.h"
#include <QTimer>
#include "params/paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

_ZVK_REBOOT_SCHEME_CFG_S Scheme(uint8_t on, uint8_t everyday, uint8_t week, uint8_t hour,
                                uint8_t minute, uint8_t second)
{
    _ZVK_REBOOT_SCHEME_CFG_S s{};
    s.on = on;
    s.everyday = everyday;
    s.week = week;
    s.hour = hour;
    s.minute = minute;
    s.second = second;
    return s;
}

}  // namespace

// What a Save sends, by what came before it.
TEST(FormLifeCycle, SaveRuleTable)
{
    enum Before
    {
        GoodRead,
        FailedRead,
        OtherCamera,   // read camera 1, then switched to camera 2 without a read
        NothingChecked,
        NotLoggedIn,   // the key names no camera
    };
    struct Case
    {
        const char* name;
        Before before;
        bool sent;
        QString box;
    };
    const Case cases[] = {
        {"good read", GoodRead, true, QString()},
        {"failed read", FailedRead, false,
         "Get Parameters / Failed to get parameters! | Setup Parameters / Failed to get "
         "parameters!"},
        {"other camera", OtherCamera, false, "Setup Parameters / Failed to get parameters!"},
        {"nothing checked", NothingChecked, false, "Setup Parameters / Please check the device!"},
        {"no camera", NotLoggedIn, false, "Setup Parameters / Failed to get parameters!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(2, [&](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), Scheme(1, 0, 3, 4, 5, 6));
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(2), Scheme(0, 0, 5, 1, 2, 3));
            if (c.before == FailedRead)
                sdk.FailRead(IpOf(1), ZVK_CFG_REBOOT_SCHEME, 0x81F04);
        });
        FormParamAutoMaintain form(nullptr, &f.app);
        f.show(form, 1);
        if (c.before == OtherCamera) {
            f.checkOnly(2);
            form.UpdateMac(MacOf(2));
        } else if (c.before == NothingChecked) {
            f.checkOnly(0);
        } else if (c.before == NotLoggedIn) {
            form.UpdateMac(QStringLiteral("00:1A:00:00:00:99"));
        }
        Find<QLineEdit>(form, "lineEdit_time1")->setText("22");
        Click(form, "pushButton_save");

        const auto writes = f.sdk.writes();
        EXPECT_EQ(f.boxes.joined(), c.box);
        ASSERT_EQ(writes.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            const auto stored = f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1));
            // The edited hour, and the camera's own values in the rest.
            EXPECT_EQ(std::memcmp(&stored, writes[0].bytes.data(), sizeof stored), 0);
            const _ZVK_REBOOT_SCHEME_CFG_S want = Scheme(1, 0, 3, 22, 5, 6);
            EXPECT_EQ(std::memcmp(&stored, &want, sizeof want), 0);
            EXPECT_EQ(writes[0].ip, IpOf(1));
            EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
        }
        EXPECT_TRUE(f.sdk.commands().empty());
    }
}

// "Evaryday" keeps the camera's weekday; the day list's values.
TEST(FormLifeCycle, ScheduledRestartEverydayKeepsTheWeekday)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), Scheme(1, 1, 3, 2, 0, 0));
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    auto* date = Find<QComboBox>(form, "comboBox_date");
    EXPECT_EQ(date->currentText(), "Evaryday");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_time1")->text(), "02");
    Click(form, "pushButton_save");
    auto stored = f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1));
    EXPECT_EQ(stored.everyday, 1);
    EXPECT_EQ(stored.week, 3);
    date->setCurrentIndex(0);   // Sunday
    Click(form, "pushButton_save");
    stored = f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1));
    EXPECT_EQ(stored.everyday, 0);
    EXPECT_EQ(stored.week, 7);
}

// The schedule's reset: type 60 alone, no restart, then a read.
TEST(FormLifeCycle, ScheduledRestartResetSendsTheScheduleModule)
{
    FormsFixture f(1);
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    f.sdk.clearLog();
    Click(form, "pushButton_reset");
    const auto commands = f.sdk.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, ZVK_CMD_RESET);
    EXPECT_EQ(commands[0].input, "60");
    EXPECT_EQ(commands[0].output, "");
    EXPECT_EQ(commands[0].value, 0u);
    EXPECT_EQ(f.sdk.reads().size(), 1u);
}

// Filling under the loading flag marks nothing; an edit marks the form and
// the control; a read clears it, and so does a save.
TEST(FormLifeCycle, ChangedStateFollowsEditsNotReads)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), Scheme(1, 0, 3, 4, 5, 6));
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_FALSE(form.IsChanged());
    auto* minute = Find<QLineEdit>(form, "lineEdit_time2");
    minute->setText("30");
    EXPECT_TRUE(form.IsChanged());
    EXPECT_TRUE(form.IsChanged(minute));
    EXPECT_FALSE(form.IsChanged(Find<QLineEdit>(form, "lineEdit_time1")));
    Click(form, "pushButton_refresh");
    EXPECT_FALSE(form.IsChanged());
    EXPECT_EQ(minute->text(), "05");
    Find<QCheckBox>(form, "checkBox_enable")->click();
    EXPECT_TRUE(form.IsChanged());
    Click(form, "pushButton_save");
    EXPECT_FALSE(form.IsChanged());
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).on, 0);
}

// Two page switches within 10 ms read twice; an empty key reads nothing.
TEST(FormLifeCycle, ReadsFollowRequestsOnly)
{
    FormsFixture f(1);
    FormParamAutoMaintain form(nullptr, &f.app);
    emit form.RequestParam();
    FormsFixture::settle();
    EXPECT_TRUE(f.sdk.reads().empty());
    form.UpdateMac(MacOf(1));
    FormsFixture::settle();
    EXPECT_TRUE(f.sdk.reads().empty());
    emit form.RequestParam();
    emit form.RequestParam();
    EXPECT_TRUE(f.sdk.reads().empty());   // 10 ms later, not at once
    FormsFixture::settle();
    EXPECT_EQ(f.sdk.reads().size(), 2u);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

namespace {

_ZVK_VIDEO_CFG_S Video(unsigned stream, uint32_t bitrate)
{
    _ZVK_VIDEO_CFG_S v{};
    v.venc[stream].bitrate = bitrate;
    return v;
}

}  // namespace

TEST(FormLifeCycle, StreamSelectorReadsAndSavesItsStream)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), Video(1, 4096), 0, 1);
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), Video(2, 1024), 0, 2);
    });
    StreamForm form(&f.app);
    f.show(form, 1);
    EXPECT_EQ(form.m_bitrate->text(), "4096");

    // A change of stream reads that stream.
    f.sdk.clearLog();
    form.m_combo->setCurrentIndex(1);
    FormsFixture::settle();
    auto reads = f.sdk.reads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].type, ZVK_CFG_VIDEO);
    EXPECT_EQ(reads[0].index, 2u);
    EXPECT_EQ(form.m_bitrate->text(), "1024");
    EXPECT_FALSE(form.IsChanged());

    form.m_bitrate->setText("2048");
    EXPECT_EQ(form.SaveNow(), ParamForm::Outcome::Written);
    auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].index, 2u);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1), 0, 2).venc[2].bitrate, 2048u);

    // Another stream whose read fails: its save sends nothing.
    f.sdk.FailRead(IpOf(1), ZVK_CFG_VIDEO, 0x81F04);
    form.m_combo->setCurrentIndex(2);
    FormsFixture::settle();
    f.boxes.clear();
    EXPECT_EQ(form.SaveNow(), ParamForm::Outcome::Refused);
    EXPECT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_EQ(f.boxes.joined(), "Setup Parameters / Failed to get parameters!");
}

// A record read at one stream is not saved at another (the selector moved
// under the loading flag, so no read followed).
TEST(FormLifeCycle, RecordOfAnotherStreamIsNotSaved)
{
    FormsFixture f(1);
    StreamForm form(&f.app);
    f.show(form, 1);
    {
        const QSignalBlocker quiet(form.m_combo);
        form.m_combo->setCurrentIndex(1);
    }
    EXPECT_EQ(form.SaveNow(), ParamForm::Outcome::Refused);
    EXPECT_TRUE(f.sdk.writes().empty());
}

// Two checked cameras, one refusing: both written, the refusing one
// reported, the red tip.
TEST(FormLifeCycle, BatchSaveReportsTheRefusingCamera)
{
    FormsFixture f(2, [](FormsSdk& sdk) { sdk.writeResult[IpOf(2)] = 0x81F03; });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    f.app.QueryObject(MacOf(2))->SetCheckedFlag(true);
    Click(form, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(f.failedReports, 1);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration failure!");
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->styleSheet(),
              "#label_tipMessage{color:rgb(255,0,0);}");
}

// The tab hosts the system forms on their rows of the page table.
TEST(FormLifeCycle, TabHostsTheSystemForms)
{
    FormsFixture f(0);
    FormTabParam tab(nullptr, &f.app);
    using params::Page;
    EXPECT_NE(qobject_cast<FormParamDeviceInfo*>(tab.form(Page::DeviceInfo)), nullptr);
    EXPECT_NE(qobject_cast<FormParamDate*>(tab.form(Page::Date)), nullptr);
    EXPECT_NE(qobject_cast<FormParamAccount*>(tab.form(Page::Account)), nullptr);
    EXPECT_NE(qobject_cast<FormParamReboot*>(tab.form(Page::Reboot)), nullptr);
    EXPECT_NE(qobject_cast<FormParamReset*>(tab.form(Page::Reset)), nullptr);
    EXPECT_NE(qobject_cast<FormParamAutoMaintain*>(tab.form(Page::AutoMaintain)), nullptr);
    EXPECT_NE(qobject_cast<FormParamNetwork*>(tab.form(Page::Network)), nullptr);
    EXPECT_NE(qobject_cast<FormParamPort*>(tab.form(Page::Port)), nullptr);
    // Every page without a form of its own shows a placeholder.
    for (const params::PageRow& row : params::kPages) {
        if (!row.factory)
            EXPECT_NE(qobject_cast<FormParamPlaceholder*>(tab.form(row.page)), nullptr) << row.title;
    }
}

// A tip stays for its full time even when an earlier tip's time runs out
// meanwhile, and then clears the labels it was told to clear as well.
TEST(FormTip, ANewTipRestartsTheClearTime)
{
    QLabel label;
    label.setObjectName(QStringLiteral("label_tipMessage"));
    QLabel other;
    TipLabel tip(&label);
    TipLabel otherTip(&other);
    tip.AlsoClear(&otherTip);
    other.setText(QStringLiteral("shown"));

    // The clearing time is read off the tip's timer, not waited for, so a
    // slow machine cannot make the check pass or fail by timing.
    QTimer* clear = tip.findChild<QTimer*>();
    ASSERT_TRUE(clear);
    tip.Show(QStringLiteral("first"), true);
    QTest::qWait(TipLabel::kShowMs / 2);
    const int leftOfFirst = clear->remainingTime();
    ASSERT_TRUE(clear->isActive());
    ASSERT_LT(leftOfFirst, TipLabel::kShowMs * 3 / 4);  // a coarse timer: within 5 %
    tip.Failure();
    // The second tip starts a whole period of its own.
    EXPECT_GT(clear->remainingTime(), leftOfFirst);
    EXPECT_EQ(label.text(), "Configuration failure!");
    EXPECT_EQ(other.text(), "shown");
    EXPECT_TRUE(WaitFor([&] { return label.text().isEmpty(); }, 20000));
    EXPECT_EQ(other.text(), "");
}
