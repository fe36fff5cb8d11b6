// The detection pages: alarm input and output, motion detection and its
// grid editor.
#include "forms_support.h"

#include "params/formparamio.h"
#include "params/formparammotion.h"
#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"
#include "video/motiongrideditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

Actions CameraActions()
{
    Actions all;
    std::memset(static_cast<void*>(&all), 0, sizeof all);
    const char* names[] = {"snap", "ptz", "", "bell"};
    const int types[] = {1, 3, 0, 7};
    for (int i : {0, 1, 3}) {
        all[std::size_t(i)].valid = 1;
        std::strcpy(all[std::size_t(i)].action_name, names[i]);
        all[std::size_t(i)].action_type = uint8_t(types[i]);
    }
    return all;
}

void Camera(FormsSdk& sdk, int channels, int inputs, int outputs)
{
    _ZVK_SYS_INFO_S sys{};
    sys.channelnum = uint8_t(channels);
    sys.streamnum = 3;
    sys.alarmin = uint8_t(inputs);
    sys.alarmout = uint8_t(outputs);
    sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
    sdk.Put<ZVK_CFG_ACTION>(IpOf(1), CameraActions());
}

_ZVK_DI_CFG_S Input(int type)
{
    _ZVK_DI_CFG_S d;
    std::memset(&d, 0, sizeof d);
    d.type = uint8_t(type);
    d.on = 1;
    d.persistent = 10000;
    d.segment[0].on = 1;
    d.segment[0].begin_day = 1;
    d.segment[0].end_day = 7;
    d.segment[0].end_hour = 24;
    for (int i = 0; i < 8; ++i)
        d.action[i] = -1;
    d.action[1] = 1;
    d.action[2] = 2;   // an action the camera does not define
    return d;
}

// A camera with one alarm input (type 1) and one output (type 1).
void OneInputOneOutput(FormsSdk& sdk)
{
    Camera(sdk, 1, 1, 1);
    sdk.Put<ZVK_CFG_ALARM_IO>(IpOf(1), Input(1), 0);
    _ZVK_DO_ALARM_CFG_S out{};
    out.type = 1;
    sdk.Put<ZVK_CFG_ALARM_DO>(IpOf(1), out, 0);
}

_ZVK_MOTION_CFG_S Motion()
{
    _ZVK_MOTION_CFG_S m;
    std::memset(&m, 0, sizeof m);
    m.on = 0;
    m.sensitivity = 80;
    m.threshold = 30;
    m.persistent = 2500;
    m.block[5] = 1;
    m.block[395] = 1;
    for (int i = 0; i < 8; ++i)
        m.action[i] = -1;
    m.action[1] = 1;   // a PTZ action: not offered here, kept as read
    m.segment[3].on = 1;
    m.segment[3].begin_day = 2;
    m.segment[3].end_day = 2;
    return m;
}

template <class R>
R Sent(const FormsSdk::Write& w)
{
    R r;
    std::memcpy(static_cast<void*>(&r), w.bytes.data(), sizeof r);
    return r;
}

QStringList Names(QWidget& form)
{
    auto* table = Find<QTableView>(form, "tableView");
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << table->model()->index(r, 0).data().toString();
    return out;
}

QStringList Types(const std::vector<FormsSdk::Read>& reads)
{
    QStringList out;
    for (const auto& r : reads)
        out << QStringLiteral("%1@%2").arg(r.type).arg(r.channel);
    return out;
}

}  // namespace

// A camera without inputs or outputs hides that group and reads nothing of
// it; the port rows show from two ports on.
TEST(IoForm, GroupsFollowThePorts)
{
    struct Case
    {
        int inputs, outputs;
        QStringList reads;
        bool inShown, outShown, inRow, outRow;
        QStringList outItems;
    };
    const Case cases[] = {
        {1, 1, {"52@0", "50@0", "59@0"}, true, true, false, false, {"Channel 1"}},
        {0, 2, {"59@0"}, false, true, false, true, {"Channel 1", "Channel 2"}},
        {2, 0, {"52@0", "50@0"}, true, false, true, false, {"Channel 1"}},
        {0, 0, {}, false, false, false, false, {"Channel 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs * 10 + c.outputs);
        FormsFixture f(1, [&](FormsSdk& sdk) { Camera(sdk, 1, c.inputs, c.outputs); });
        FormParamIO form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        EXPECT_EQ(Types(f.sdk.reads()), c.reads);
        EXPECT_EQ(Find<QGroupBox>(form, "groupBox_alarmIn")->isVisible(), c.inShown);
        EXPECT_EQ(Find<QGroupBox>(form, "groupBox_alarmOut")->isVisible(), c.outShown);
        EXPECT_EQ(Find<QWidget>(form, "widget_alarmInChn")->isVisible(), c.inRow && c.inShown);
        EXPECT_EQ(Find<QWidget>(form, "widget_alarmOutChn")->isVisible(), c.outRow && c.outShown);
        QStringList items;
        auto* out = Find<QComboBox>(form, "comboBox_alarmOutChn");
        for (int i = 0; i < out->count(); ++i)
            items << out->itemText(i);
        EXPECT_EQ(items, c.outItems);
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// What the read shows and what a save sends: the input at its port, then
// the output at its own.
TEST(IoForm, ReadAndSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 1, 2, 2);
        sdk.Put<ZVK_CFG_ALARM_IO>(IpOf(1), Input(1), 1);
        sdk.Put<ZVK_CFG_ALARM_IO>(IpOf(1), Input(0), 0);
        _ZVK_DO_ALARM_CFG_S out{};
        out.type = 1;
        sdk.Put<ZVK_CFG_ALARM_DO>(IpOf(1), out, 1);
    });
    FormParamIO form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_activeLevel")->currentText(), "Normally Open");
    // The second input and the second output.
    auto* in = Find<QComboBox>(form, "comboBox_alarmInChn");
    in->setCurrentIndex(1);
    auto* outPort = Find<QComboBox>(form, "comboBox_alarmOutChn");
    outPort->setCurrentIndex(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_activeLevel")->currentText(), "Normally Closed");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_alarmOutIoStatus")->currentText(), "Normally Closed");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_actionTime")->text(), "10");
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_EQ(Names(form), QStringList({"snap", "ptz", "bell"}));   // PTZ actions too
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_action1")->isChecked());

    auto* level = Find<QComboBox>(form, "comboBox_activeLevel");
    level->setCurrentIndex(level->findData(0));
    Find<QLineEdit>(form, "lineEdit_actionTime")->setText("600");
    Find<QCheckBox>(form, "checkBox_action1")->setChecked(false);
    Find<QCheckBox>(form, "checkBox_action3")->setChecked(true);
    auto* outLevel = Find<QComboBox>(form, "comboBox_alarmOutIoStatus");
    outLevel->setCurrentIndex(outLevel->findData(0));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].type, ZVK_CFG_ALARM_IO);
    EXPECT_EQ(writes[0].channel, 1u);
    const auto sent = Sent<_ZVK_DI_CFG_S>(writes[0]);
    _ZVK_DI_CFG_S expected = Input(1);
    expected.type = 0;
    expected.persistent = 600000;
    expected.action[1] = -1;
    expected.action[3] = 3;
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_EQ(writes[1].type, ZVK_CFG_ALARM_DO);
    EXPECT_EQ(writes[1].channel, 1u);
    EXPECT_EQ(Sent<_ZVK_DO_ALARM_CFG_S>(writes[1]).type, 0);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
}

// Durations outside 3 to 600 s are refused with their text; nothing is sent.
TEST(DetectionForms, DurationRefusals)
{
    struct Case
    {
        QString text;
        bool saved;
    };
    const Case cases[] = {{"1", false}, {"", false}, {"601", false}, {"3", true}, {"600", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FormsFixture f(1, [](FormsSdk& sdk) {
            Camera(sdk, 1, 0, 0);
            sdk.Put<ZVK_CFG_MOTION>(IpOf(1), Motion());
        });
        FormParamMotion form(nullptr, &f.app);
        f.show(form, 1);
        auto* duration = Find<QLineEdit>(form, "lineEdit_actionTime");
        duration->setMaxLength(5);
        duration->clear();   // typed: the camera's own value would go back as read
        duration->setText(c.text);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.sdk.writes().size(), c.saved ? 1u : 0u);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(),
                  c.saved ? "Configuration success!" : "Please enter a number from 3 to 600!");
    }
}

// Motion: the read, the channel choice, a save with the grid, sensitivity,
// threshold, week and the PTZ link as read.
TEST(MotionForm, ReadAndSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 4, 0, 0);
        sdk.Put<ZVK_CFG_MOTION>(IpOf(1), Motion(), 2);
    });
    FormParamMotion form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    EXPECT_TRUE(Find<QWidget>(form, "widget_chn")->isVisible());
    auto* channel = Find<QComboBox>(form, "comboBox_chn");
    EXPECT_EQ(channel->count(), 4);
    f.sdk.clearLog();
    channel->setCurrentIndex(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().IsReadPending() && !f.sdk.reads().empty(); }, 20000));
    FormsFixture::settle();
    EXPECT_EQ(Types(f.sdk.reads()), QStringList({"9@2", "50@0"}));
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_actionTime")->text(), "2");
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_EQ(Names(form), QStringList({"snap", "bell"}));   // no PTZ action

    Find<QCheckBox>(form, "checkBox_open")->setChecked(true);
    Find<QLineEdit>(form, "lineEdit_actionTime")->setText("10");
    Find<QCheckBox>(form, "checkBox_action0")->setChecked(true);
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_EQ(f.sdk.writes()[0].channel, 2u);
    const auto sent = Sent<_ZVK_MOTION_CFG_S>(f.sdk.writes()[0]);
    _ZVK_MOTION_CFG_S expected = Motion();
    expected.on = 1;
    expected.persistent = 10000;
    expected.action[0] = 0;
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
}

// The links are saved only from a good read of the camera's actions: when
// the record reads well and the actions do not, the table still shows the
// channel or camera read before, and a save is refused (nothing written)
// instead of writing those links.
TEST(MotionForm, NoSaveWithoutTheActions)
{
    struct Case
    {
        const char* name;
        bool otherCamera;   // else another channel of the same camera
    };
    const Case cases[] = {{"another channel", false}, {"another camera", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(2, [](FormsSdk& sdk) {
            for (int n : {1, 2}) {
                _ZVK_SYS_INFO_S sys{};
                sys.channelnum = 4;
                sys.streamnum = 3;
                sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), sys);
                sdk.Put<ZVK_CFG_ACTION>(IpOf(n), CameraActions());
                sdk.Put<ZVK_CFG_MOTION>(IpOf(n), Motion(), 0);
                sdk.Put<ZVK_CFG_MOTION>(IpOf(n), Motion(), 2);
            }
        });
        FormParamMotion form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        ASSERT_EQ(Names(form), QStringList({"snap", "bell"}));
        // A save the camera takes: its outcome on the tip.
        Click(form, "pushButton_save");
        ASSERT_EQ(TipText(form), "Configuration success!");
        Find<QCheckBox>(form, "checkBox_action0")->setChecked(true);

        f.sdk.FailRead(IpOf(c.otherCamera ? 2 : 1), ZVK_CFG_ACTION, ZVK_ERR_GENERAL);
        f.boxes.boxes.clear();
        if (c.otherCamera) {
            f.show(form, 2);
        } else {
            Find<QComboBox>(form, "comboBox_chn")->setCurrentIndex(2);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000));
            FormsFixture::settle();
        }
        EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
        f.boxes.boxes.clear();
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty()) << "the links of what was read before";
        EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
        EXPECT_NE(TipText(form), "Configuration success!") << "the earlier save's outcome is left";
    }
}

// The grid editor: the camera's cells whatever the widget's size, sliders,
// a save and a clear.
TEST(MotionArea, GridSlidersSaveAndClear)
{
    NoPlay quiet;
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 1, 0, 0);
        sdk.Put<ZVK_CFG_MOTION>(IpOf(1), Motion());
    });
    f.checkOnly(1);
    FormParamMotionArea editor(nullptr, &f.app);
    editor.resize(900, 500);
    editor.show();
    editor.UpdateInfo(MacOf(1), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
    ASSERT_NE(editor.Preview()->widget(), nullptr);
    EXPECT_TRUE(editor.Preview()->IsOpen());
    EXPECT_EQ(editor.Preview()->OpenedStream(), 2);   // three streams: the second
    EXPECT_EQ(editor.Preview()->OpenedDecoder(), "none");
    const QString grid = editor.GridText();
    EXPECT_EQ(grid.size(), 792);
    EXPECT_EQ(grid.mid(10, 2), "01");
    EXPECT_EQ(grid.right(2), "01");
    EXPECT_EQ(Find<QLabel>(editor, "label_sensitivityTip")->text(), "80");
    EXPECT_EQ(Find<QSlider>(editor, "horizontalSlider_threshold")->value(), 30);
    // However large the window, the picture under the grid is at most
    // 506 x 288 (23 x 16 pixels a cell at its full size).
    const QSize picture = editor.Preview()->widget()->size();
    EXPECT_LE(picture.width(), 506);
    EXPECT_LE(picture.height(), 288);
    EXPECT_GE(picture.width(), 220);

    // An over-long grid text is bounded to the camera's 396 cells.
    editor.Preview()->widget()->motionGridEditor().setText(QByteArray(2000, '1').constData());
    Find<QSlider>(editor, "horizontalSlider_sensitivity")->setValue(55);
    Click(editor, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    auto sent = Sent<_ZVK_MOTION_CFG_S>(f.sdk.writes()[0]);
    EXPECT_EQ(sent.sensitivity, 55);
    EXPECT_EQ(sent.threshold, 30);
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        ASSERT_EQ(sent.block[i], 0x11) << i;
    _ZVK_MOTION_CFG_S rest = Motion();
    std::memcpy(rest.block, sent.block, sizeof rest.block);
    rest.sensitivity = 55;
    EXPECT_EQ(std::memcmp(&sent, &rest, sizeof sent), 0);

    f.sdk.clearLog();
    Click(editor, "pushButton_clean");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    sent = Sent<_ZVK_MOTION_CFG_S>(f.sdk.writes()[0]);
    for (int i = 0; i < ZVK_MOTION_BLOCK; ++i)
        ASSERT_EQ(sent.block[i], 0) << i;
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The frame's pop-ups and reset: one pop-up of a kind, the page reads again
// when it closes; each refusal with its text.
TEST(DetectionForms, PopupsAndReset)
{
    NoPlay quiet;
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 1, 1, 1);
        sdk.Put<ZVK_CFG_MOTION>(IpOf(1), Motion());
    });
    FormParamMotion form(nullptr, &f.app);
    f.show(form, 1);
    for (const char* button : {"pushButton_time", "pushButton_area"}) {
        SCOPED_TRACE(button);
        const bool time = std::string(button) == "pushButton_time";
        Find<QPushButton>(form, button)->click();
        CameraPopup* popup = time ? form.TimePopup() : form.AreaPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->objectName(), time ? "FormParamMotionTime" : "FormParamMotionArea");
        Find<QPushButton>(form, button)->click();
        EXPECT_EQ(time ? form.TimePopup() : form.AreaPopup(), popup);
        EXPECT_TRUE(WaitIdle(*popup));
        f.sdk.clearLog();
        popup->window()->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (time ? form.TimePopup() : form.AreaPopup()) == nullptr; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.sdk.reads().empty() && !form.IsBusy(); }, 20000));
        EXPECT_EQ(Types(f.sdk.reads()), QStringList({"9@0", "50@0"}));
    }

    f.sdk.clearLog();
    Click(form, "pushButton_reset");
    EXPECT_TRUE(WaitIdle(form));
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_RESET);
    EXPECT_EQ(f.sdk.commands()[0].input, "9");
    EXPECT_EQ(f.sdk.commands()[0].value, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.sdk.reads().size() >= 2u && !form.IsBusy(); }, 20000));

    // No camera checked: the box, nothing opened or sent.
    f.checkOnly(0);
    f.sdk.clearLog();
    f.boxes.clear();
    for (const char* button : {"pushButton_time", "pushButton_area", "pushButton_reset"})
        Click(form, button);
    EXPECT_EQ(form.TimePopup(), nullptr);
    EXPECT_EQ(form.AreaPopup(), nullptr);
    EXPECT_TRUE(f.sdk.commands().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Please check the device!",
                                            "Setup Parameters/Please check the device!",
                                            "Setup Parameters/Please check the device!"}));
}

// The page read again and the action read failing: the output's record of
// the read before is no read any more, so a Save writes no output (and
// never says success) instead of the output as it was first read.
TEST(IoForm, SaveAfterAFailedActionReadWritesNoOutput)
{
    FormsFixture f(1, OneInputOneOutput);
    FormParamIO form(nullptr, &f.app);
    f.show(form, 1);
    // The camera's output changes meanwhile; the page reads again and the
    // action read fails.
    _ZVK_DO_ALARM_CFG_S now{};
    now.type = 0;
    f.sdk.Put<ZVK_CFG_ALARM_DO>(IpOf(1), now, 0);
    f.sdk.FailRead(IpOf(1), ZVK_CFG_ACTION, 0x81F04);
    f.show(form, 1);
    f.boxes.clear();
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_ALARM_DO), 0);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_ALARM_DO>(IpOf(1), 0).type, 0);
    EXPECT_NE(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
}

// The output goes out once the camera took the input. Held at the input's
// write, the output's type changed meanwhile is no part of this save: the
// output written is the click's, and the change stays an edit for the next
// Save.
TEST(IoForm, TheOutputWrittenAfterTheInputIsTheClicksScreen)
{
    FormsFixture f(1, OneInputOneOutput);
    FormParamIO form(nullptr, &f.app);
    f.show(form, 1);
    auto* outLevel = Find<QComboBox>(form, "comboBox_alarmOutIoStatus");
    outLevel->setCurrentIndex(outLevel->findData(0));
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() > 0; }, 20000)) << "the input's write";
    outLevel->setCurrentIndex(outLevel->findData(1));
    f.sdk.writeGate.Open();
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_ALARM_DO), 1);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_ALARM_DO>(IpOf(1), 0).type, 0) << "the output as the click showed it";
    EXPECT_EQ(CurrentValue(outLevel), 1);
    EXPECT_TRUE(form.IsChanged(outLevel));
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_ALARM_DO>(IpOf(1), 0).type, 1);
}

// An input save refused in a box (no camera checked) leaves no earlier
// save's "Configuration success!" on the tip.
TEST(IoForm, ARefusedSaveLeavesNoEarlierSuccess)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 1, 1, 1);
        sdk.Put<ZVK_CFG_ALARM_IO>(IpOf(1), Input(1), 0);
        _ZVK_DO_ALARM_CFG_S out{};
        sdk.Put<ZVK_CFG_ALARM_DO>(IpOf(1), out, 0);
    });
    FormParamIO form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_save");
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    f.checkOnly(0);
    Click(form, "pushButton_save");
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(f.boxes.messages(), QStringList({"Please check the device!"}));
    EXPECT_NE(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
}
