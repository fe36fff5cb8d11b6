// The AI detection pages: human and vehicle detection with its rule editor,
// the check across the camera's channels before a detection is switched on,
// and the rule polygons' conversion between percent and pixels.
#include "forms_support.h"

#include "params/formparamface.h"
#include "params/formparamlcd.h"
#include "params/formparampid.h"
#include "params/formparamsmart.h"
#include "params/parampages.h"
#include "params/mediapreview.h"
#include "params/polygonrule.h"
#include "video/ffmpegwidget.h"
#include "video/overlayrecords.h"
#include "video/polygoneditor.h"
#include "video/tripwireeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>

#include <QThread>

#include <memory>
#include <string>
#include <thread>

namespace {

using Smart = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;
using Status = _ZVK_AI_MODULE_STATUS_INFO_S;

template <class R>
R Sent(const FormsSdk::Write& w)
{
    R r;
    std::memcpy(static_cast<void*>(&r), w.bytes.data(), sizeof r);
    return r;
}

struct NoPlaying
{
    NoPlaying() { MediaPreview::SetStarter([](FFmpegWidget&) {}); }
    ~NoPlaying() { MediaPreview::SetStarter({}); }
};

// A camera of channels channels with two alarm actions, the rule counts
// given, and (pet) the pet detection ability; newConfig: the camera has the
// working status (it answers the human and vehicle defaults).
void Camera(FormsSdk& sdk, int channels, bool newConfig = true, uint32_t rules = 4, bool pet = false)
{
    _ZVK_SYS_INFO_S sys{};
    sys.channelnum = uint8_t(channels);
    sys.streamnum = 2;
    sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(1), rtsp);
    zvk::ConfigRecordT<ZVK_CFG_ACTION> actions;
    std::memset(static_cast<void*>(&actions), 0, sizeof actions);
    actions[0].valid = 1;
    std::strcpy(actions[0].action_name, "snap");
    actions[2].valid = 1;
    actions[2].action_type = 3;
    std::strcpy(actions[2].action_name, "ptz");
    sdk.Put<ZVK_CFG_ACTION>(IpOf(1), actions);
    _ZVK_AI_AREA_RULE_NUM_S counts{};
    counts.max_ai_pv_rule = rules;
    sdk.Put<ZVK_CFG_AI_AREA_RULE_NUM>(IpOf(1), counts);
    if (!newConfig) {
        sdk.FailRead(IpOf(1), ZVK_CFG_PERIMETER_DEF, ZVK_DEV_NOT_SUPPORTED);
        sdk.FailRead(IpOf(1), ZVK_CFG_FACE_EX, ZVK_DEV_NOT_SUPPORTED);
    }
    if (pet) {
        sdk.ability = [](const _ZVK_CAPABILITY_HEAD_S& head, char* buffer, unsigned long size) {
            if (head.type[0] != 300 || size < 6 * 8)
                return ZVK_RESULT(ZVK_OK);
            // Six AI abilities, one value each; the last (pet) is 1.
            for (int i = 0; i < 6; ++i) {
                const uint32_t n = 1;
                const int32_t v = i == 5 ? 1 : 0;
                std::memcpy(buffer + i * 8, &n, 4);
                std::memcpy(buffer + i * 8 + 4, &v, 4);
            }
            return ZVK_RESULT(ZVK_OK);
        };
    }
}

Smart Record()
{
    Smart r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    UnsetPolygons(r);
    r.on = 0;
    r.drawline_flag = 1;
    r.sensitivity = 70;
    r.leave_interval = 9;
    r.detect_type = 2 | 8 | 1 | 64;   // human, motorcycle and two bits no box shows
    r.score = float(0.53 * 100.0);    // 52.9999962: the camera's 0.53
    r.rect_osd_flicker_mode = 1;
    r.draw_video_osd = 0;
    for (int i = 0; i < 8; ++i)
        r.action[i] = -1;
    r.action[5] = 5;   // an action the camera does not define: kept
    r.segment[2].on = 1;
    r.segment[2].begin_day = 3;
    // Rule 0: a triangle; rule 1: five points with (0, 0) third; rule 3: a square.
    const int tri[][2] = {{10, 10}, {50, 10}, {30, 40}};
    for (int i = 0; i < 3; ++i)
        r.polygon[0].point[i] = {tri[i][0], tri[i][1]};
    const int five[][2] = {{20, 20}, {60, 20}, {0, 0}, {60, 60}, {20, 60}};
    for (int i = 0; i < 5; ++i)
        r.polygon[1].point[i] = {five[i][0], five[i][1]};
    const int square[][2] = {{5, 5}, {95, 5}, {95, 95}, {5, 95}};
    for (int i = 0; i < 4; ++i)
        r.polygon[3].point[i] = {square[i][0], square[i][1]};
    return r;
}

QStringList Writes(FormsSdk& sdk)
{
    QStringList out;
    for (const auto& w : sdk.writes()) {
        QString s = QStringLiteral("%1@%2").arg(w.type).arg(w.channel);
        if (w.type == ZVK_CFG_AI_WORKING_STATUS) {
            const Status st = Sent<Status>(w);
            s += QStringLiteral(":%1%2%3%4").arg(st.ai_pv).arg(st.ai_vg).arg(st.ai_region).arg(st.ai_face);
        }
        out << s;
    }
    return out;
}

int ReadsOf(FormsSdk& sdk, int type)
{
    int n = 0;
    for (const auto& r : sdk.reads())
        n += r.type == type;
    return n;
}

Status Running(uint32_t pv, uint32_t vg, uint32_t region, uint32_t face)
{
    return Status{pv, vg, region, face};
}

// One camera with the Human Vehicle record, cross-line detection running:
// switching the page's detection on asks first.
void CrossLineRunning(FormsSdk& sdk)
{
    Camera(sdk, 1, true);
    sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), Record());
    sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(0, 1, 0, 0));
}

// "Enable" checked and Save clicked while gate holds the save's first call
// at the camera (the check's scan: the read gate; the switch: the write
// gate).
::testing::AssertionResult SaveSwitchingOnHeld(FormsFixture& f, QWidget& form, CallGate& gate)
{
    f.sdk.clearLog();
    Find<QCheckBox>(form, "checkBox_open")->setChecked(true);
    gate.Close();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    if (!QTest::qWaitFor([&] { return gate.Waiting() == 1; }, 20000))
        return ::testing::AssertionFailure() << "the save held at the camera";
    return ::testing::AssertionSuccess();
}


void WaitRead(CameraForm& form)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
}

// A page of type P shown on camera 1 of cameras (script: the cameras).
template <class P>
struct ShownPage
{
    explicit ShownPage(const std::function<void(FormsSdk&)>& script, int cameras = 1)
        : f(cameras, script), form(nullptr, &f.app)
    {
        form.show();
        f.show(form, 1);
    }

    FormsFixture f;
    P form;
};

// Clicks button and gives the one write it made, as R (all bits set when
// it made none).
template <class R>
R SaveOnce(FormsFixture& f, QWidget& form, const char* button = "pushButton_save")
{
    f.sdk.clearLog();
    Click(form, button);
    EXPECT_EQ(f.sdk.writes().size(), 1u);
    R sent;
    std::memset(static_cast<void*>(&sent), 0xff, sizeof sent);
    return f.sdk.writes().empty() ? sent : Sent<R>(f.sdk.writes()[0]);
}

}  // namespace

// What a read shows, and what a save sends: the page's fields as edited,
// the rest (options, polygons, schedule, unknown action ids) as read.
TEST(SmartForm, ReadAndSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 4);
        Smart r = Record();
        r.on = 2;   // shown checked; goes back as read while untouched
        r.rect_osd_flicker_mode = 7;   // no such item: kept as read
        sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), r, 2);
    });
    FormParamSmart form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    auto* channel = Find<QComboBox>(form, "comboBox_chn");
    EXPECT_EQ(channel->count(), 4);
    EXPECT_TRUE(Find<QWidget>(form, "widget_chn")->isVisible());
    channel->setCurrentIndex(2);
    WaitRead(form);
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_drawOsd")->isChecked());
    auto* blink = Find<QComboBox>(form, "comboBox_osdRuleBlink");
    EXPECT_EQ(blink->count(), 3);
    EXPECT_EQ(blink->itemText(1), "Detection Area Box");
    auto* table = Find<QTableView>(form, "tableView");
    ASSERT_EQ(table->model()->rowCount(), 2);   // PTZ actions are offered here
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), "ptz");

    f.sdk.clearLog();
    Find<QCheckBox>(form, "checkBox_drawOsd")->setChecked(true);
    Find<QCheckBox>(form, "checkBox_action0")->setChecked(true);
    Click(form, "pushButton_save");
    // The switch goes back as read (2): nothing is switched on, so no other
    // detection is looked at.
    EXPECT_EQ(ReadsOf(f.sdk, ZVK_CFG_AI_WORKING_STATUS), 0);
    ASSERT_EQ(Writes(f.sdk), QStringList({"101@2"}));
    Smart expected = Record();
    expected.on = 2;
    expected.rect_osd_flicker_mode = 7;
    expected.draw_video_osd = 1;
    expected.action[0] = 0;
    const Smart sent = Sent<Smart>(f.sdk.writes()[0]);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
}

// A record that no read filled is never saved; "Enable" cleared saves with
// no look at the other detections.
TEST(SmartForm, RefusalsAndSwitchingOff)
{
    struct Case
    {
        const char* name;
        bool failRead;
        bool enable;
        QStringList boxes;
        QStringList writes;
        int statusReads;
    };
    const Case cases[] = {
        {"never read", true, true,
         {"Get Parameters/Failed to get parameters!", "Setup Parameters/Failed to get parameters!"},
         {},
         0},
        {"switched off", false, false, {}, {"101@0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            Camera(sdk, 1);
            Smart r = Record();
            r.on = 1;
            sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), r);
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(0, 1, 0, 0));
            if (c.failRead)
                sdk.FailRead(IpOf(1), ZVK_CFG_PERIMETER, ZVK_ERR_GENERAL);
        });
        FormParamSmart form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        f.sdk.clearLog();
        Find<QCheckBox>(form, "checkBox_open")->setChecked(c.enable);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.texts(), c.boxes);
        EXPECT_EQ(Writes(f.sdk), c.writes);
        EXPECT_EQ(ReadsOf(f.sdk, ZVK_CFG_AI_WORKING_STATUS), c.statusReads);
    }
}

// The check before a save switches the detection on, on cameras with the
// working status (new) and without (old), with one and several channels.
TEST(AiExclusion, SaveMatrix)
{
    struct Case
    {
        const char* name;
        bool newConfig;
        int channels;
        int formChannel;
        QVector<Status> status;        // new: per channel
        QVector<QVector<int>> others;  // old: per channel, the records 102, 105, 106 switched on
        bool yes;
        QStringList boxes;
        QStringList writes;
        std::vector<std::pair<int, ZVK_RESULT>> failures = {};
    };
    const QString ask = "Warning/Enabling Human Vehicle Detection will disable ";
    const QString failed = "Get Parameters/Failed to get parameters!";
    const QString refused = " are running，The operation is not allowed!";
    const Case cases[] = {
        {"new, nothing else runs", true, 1, 0, {Running(0, 0, 0, 0)}, {}, true, {}, {"101@0"}},
        {"new, itself runs", true, 1, 0, {Running(1, 0, 0, 0)}, {}, true, {}, {"101@0"}},
        {"new, cross-line, yes", true, 1, 0, {Running(0, 1, 0, 0)}, {}, true,
         {ask + "Cross Line Detection.Continue?"}, {"187@0:1000", "101@0"}},
        {"new, cross-line, no", true, 1, 0, {Running(0, 1, 0, 0)}, {}, false,
         {ask + "Cross Line Detection.Continue?"}, {}},
        {"new, face on the other channel", true, 2, 0, {Running(0, 0, 0, 0), Running(0, 0, 0, 1)},
         {}, true, {ask + "Face detection.Continue?"}, {"187@1:0000", "187@0:1000", "101@0"}},
        {"new, page on channel 2", true, 2, 1, {Running(0, 0, 1, 0), Running(0, 0, 0, 0)}, {}, true,
         {ask + "Perimeter Protection.Continue?"}, {"187@0:0000", "187@1:1000", "101@1"}},
        {"new, two named, own kept elsewhere", true, 3, 0,
         {Running(0, 0, 1, 0), Running(1, 0, 0, 1), Running(0, 0, 0, 0)}, {}, true,
         {ask + "Perimeter Protection & Face detection.Continue?"},
         {"187@1:1000", "187@0:1000", "101@0"}},
        {"new, status read fails", true, 2, 0, {Running(0, 0, 0, 0), Running(0, 0, 0, 0)}, {}, true,
         {failed}, {}, {{ZVK_CFG_AI_WORKING_STATUS, ZVK_ERR_GENERAL}}},
        {"new, no channel", true, 0, 0, {}, {}, true, {}, {"101@0"}},
        {"old, nothing else runs", false, 1, 0, {}, {{}}, true, {}, {"101@0"}},
        {"old, two run", false, 1, 0, {}, {{102, 106}}, true,
         {"Warning/Cross Line Detection & Face Detection" + refused}, {}},
        {"old, perimeter on channel 2", false, 2, 0, {}, {{}, {105}}, true,
         {"Warning/Perimeter Protection" + refused}, {}},
        {"old, perimeter not supported", false, 1, 0, {}, {{}}, true, {}, {"101@0"},
         {{ZVK_CFG_PERIMETER_INTRUSION, ZVK_DEV_NOT_SUPPORTED}}},
        {"old, cross-line read fails", false, 1, 0, {}, {{}}, true, {failed}, {},
         {{ZVK_CFG_LINECROSSING, ZVK_ERR_GENERAL}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            Camera(sdk, c.channels, c.newConfig);
            for (int ch = 0; ch < std::max(c.channels, 1); ++ch)
                sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), Record(), unsigned(ch));
            for (int ch = 0; ch < c.status.size(); ++ch)
                sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), c.status[ch], unsigned(ch));
            for (int ch = 0; ch < c.others.size(); ++ch) {
                for (int type : c.others[ch]) {
                    if (type == 102) {
                        zvk::ConfigRecordT<ZVK_CFG_LINECROSSING> r{};
                        r.on = 1;
                        sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), r, unsigned(ch));
                    } else if (type == 105) {
                        zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION> r{};
                        r.on = 1;
                        sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), r, unsigned(ch));
                    } else {
                        zvk::ConfigRecordT<ZVK_CFG_FACE> r{};
                        r.on = 1;
                        sdk.Put<ZVK_CFG_FACE>(IpOf(1), r, unsigned(ch));
                    }
                }
            }
        });
        FormParamSmart form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        if (c.formChannel > 0) {
            Find<QComboBox>(form, "comboBox_chn")->setCurrentIndex(c.formChannel);
            WaitRead(form);
        }
        for (const auto& failure : c.failures)
            f.sdk.FailRead(IpOf(1), failure.first, failure.second);
        f.sdk.clearLog();
        f.boxes.answerOk = c.yes;
        Find<QCheckBox>(form, "checkBox_open")->setChecked(true);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.texts(), c.boxes);
        EXPECT_EQ(Writes(f.sdk), c.writes);
        // A refusal on an older camera reads the page again.
        if (!c.newConfig && !c.boxes.isEmpty() && c.failures.empty()) {
            EXPECT_GE(ReadsOf(f.sdk, ZVK_CFG_PERIMETER), 1);
        }
    }
}

// The switch the check writes before the save (the other detections off on
// every channel, this one on) is a write the program's close waits for:
// answered within the close's bound it is written before the close goes
// on; held beyond it, the close names it as giving no answer.
TEST(AiExclusion, TheCloseWaitsForTheSwitch)
{
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answered" : "no answer");
        FormsFixture f(1, CrossLineRunning);
        FormParamSmart form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        ASSERT_TRUE(SaveSwitchingOnHeld(f, form, f.sdk.writeGate));
        QList<CameraForm::StoppedBatch> stopped;
        if (answers) {
            std::thread answer([&] {
                QThread::msleep(100);
                f.sdk.writeGate.Open();
            });
            stopped = CameraFormWrite::StopBatches(20000);
            // Written before the close went on.
            const QStringList written = Writes(f.sdk);
            answer.join();
            EXPECT_EQ(written, QStringList({"187@0:1000"}));
            EXPECT_TRUE(stopped.isEmpty());
        } else {
            stopped = CameraFormWrite::StopBatches(300);
            ASSERT_EQ(stopped.size(), 1);
            EXPECT_EQ(stopped[0].what, "Save");
            EXPECT_EQ(stopped[0].noAnswer, QStringList{MacOf(1)});
            f.sdk.writeGate.Open();
        }
        EXPECT_TRUE(WaitIdle(form));
        EXPECT_TRUE(fennick::WaitCallsIdle(20000));
        FormsFixture::settle();
    }
}

// The check before the switch scans the camera first. The program's close
// comes while that scan is held at the camera, and its bound ends first:
// the save is named as not written (never said nothing of), and once the
// scan ends nothing is written.
TEST(AiExclusion, TheCloseNamesASaveStillScanning)
{
    FormsFixture f(1, CrossLineRunning);
    FormParamSmart form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    ASSERT_TRUE(SaveSwitchingOnHeld(f, form, f.sdk.readGate));
    const QList<CameraForm::StoppedBatch> stopped = CameraFormWrite::StopBatches(300);
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0].what, "Save");
    EXPECT_TRUE(stopped[0].written.isEmpty());
    EXPECT_EQ(stopped[0].notWritten, QStringList{MacOf(1)});
    EXPECT_TRUE(stopped[0].noAnswer.isEmpty());
    f.sdk.readGate.Open();
    EXPECT_TRUE(WaitIdle(form));
    EXPECT_TRUE(fennick::WaitCallsIdle(20000));
    FormsFixture::settle();
    EXPECT_TRUE(Writes(f.sdk).isEmpty()) << Writes(f.sdk).join(", ").toStdString();
}

// Every AI page: its switch on as read (1), the user saves without touching
// it while another detection runs on the camera: nothing asks, no working
// status is read or written, only the page's record goes out.
TEST(AiExclusion, SwitchAsReadAsksNothingOnEveryPage)
{
    NoPlaying noPlay;
    const struct
    {
        params::Page page;
        int type;   // the record written
    } pages[] = {
        {params::Page::Smart, ZVK_CFG_PERIMETER},
        {params::Page::Lcd, ZVK_CFG_LINECROSSING},
        {params::Page::Pid, ZVK_CFG_PERIMETER_INTRUSION},
        {params::Page::Face, ZVK_CFG_FACE_EX},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(params::RowOf(c.page).title);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            Camera(sdk, 2);
            Smart smart = Record();
            smart.on = 1;
            sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), smart);
            zvk::ConfigRecordT<ZVK_CFG_LINECROSSING> lcd{};
            lcd.on = 1;
            sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), lcd);
            zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION> pid{};
            pid.on = 1;
            sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), pid);
            zvk::ConfigRecordT<ZVK_CFG_FACE_EX> face{};
            face.on = 1;
            sdk.Put<ZVK_CFG_FACE_EX>(IpOf(1), face);
            // Every detection runs somewhere: any look would ask.
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(1, 1, 1, 1), 0);
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(1, 1, 1, 1), 1);
        });
        std::unique_ptr<ParamForm> form(params::RowOf(c.page).factory(nullptr, &f.app));
        form->show();
        f.show(*form, 1);
        ASSERT_TRUE(Find<QCheckBox>(*form, "checkBox_open")->isChecked());
        f.sdk.clearLog();
        f.boxes.clear();
        Click(*form, "pushButton_save");
        EXPECT_TRUE(f.boxes.texts().isEmpty()) << f.boxes.joined().toStdString();
        EXPECT_EQ(ReadsOf(f.sdk, ZVK_CFG_AI_WORKING_STATUS), 0);
        EXPECT_EQ(Writes(f.sdk), QStringList({QStringLiteral("%1@0").arg(c.type)}));
    }
}

// "Reset": the defaults decide on new cameras; older cameras refuse while
// another detection runs.
TEST(AiExclusion, ResetMatrix)
{
    struct Case
    {
        const char* name;
        bool newConfig;
        bool defaultsOn;
        Status status;
        bool vgOld;
        QStringList boxes;
        QStringList writes;
        int commands;
        bool checked = true;
    };
    const Case cases[] = {
        {"new, defaults off", true, false, Running(0, 1, 0, 0), false, {}, {}, 1},
        // Nothing checked: refused before the question, so nothing is
        // switched off for a reset that never runs.
        {"new, defaults on, nothing checked", true, true, Running(0, 1, 0, 0), false,
         {"Setup Parameters/Please check the device!"}, {}, 0, false},
        {"new, defaults on, cross-line runs", true, true, Running(0, 1, 0, 0), false,
         {"Warning/Enabling Human Vehicle Detection will disable Cross Line Detection.Continue?"},
         {"187@0:1000"}, 1},
        {"old, cross-line runs", false, false, {}, true,
         {"Warning/Cross Line Detection are running，The operation is not allowed!"}, {}, 0},
        {"old, nothing runs", false, false, {}, false, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            Camera(sdk, 1, c.newConfig);
            sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), Record());
            Smart defaults = Record();
            defaults.on = c.defaultsOn;
            sdk.Put<ZVK_CFG_PERIMETER_DEF>(IpOf(1), defaults);
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), c.status);
            zvk::ConfigRecordT<ZVK_CFG_LINECROSSING> vg{};
            vg.on = c.vgOld;
            sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), vg);
        });
        FormParamSmart form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        if (!c.checked)
            f.checkOnly(0);
        f.sdk.clearLog();
        Click(form, "pushButton_reset");
        EXPECT_EQ(f.boxes.texts(), c.boxes);
        EXPECT_EQ(Writes(f.sdk), c.writes);
        ASSERT_EQ(int(f.sdk.commands().size()), c.commands);
        if (c.commands) {
            EXPECT_EQ(f.sdk.commands()[0].input.substr(0, 3), "101");
        }
    }
}

// Percent to pixels and back: the points the load passes over, the empty
// and open polygons, a zero scale.
TEST(PolygonRule, Conversions)
{
    using polygonrule::Point;
    auto rule = [](std::initializer_list<Point> pts) {
        std::vector<Point> r(8, Point{-1, -1});
        std::copy(pts.begin(), pts.end(), r.begin());
        return r;
    };
    struct Case
    {
        const char* name;
        std::vector<Point> points;
        bool skipZero;
        int shown;   // points shown, without the closing one
    };
    const Case cases[] = {
        {"triangle", rule({{10, 10}, {50, 10}, {30, 40}}), false, 3},
        {"zero kept", rule({{20, 20}, {60, 20}, {0, 0}, {60, 60}, {20, 60}}), false, 5},
        {"zero passed over", rule({{20, 20}, {60, 20}, {0, 0}, {60, 60}, {20, 60}}), true, 4},
        {"first unset", rule({{-1, 5}, {50, 10}, {30, 40}, {1, 1}}), false, 0},
        {"two points", rule({{10, 10}, {50, 10}}), false, 0},
        {"one coordinate unset", rule({{10, 10}, {50, -1}, {30, 40}}), false, 3},
        {"eight", rule({{1, 1}, {2, 1}, {3, 2}, {4, 4}, {3, 6}, {2, 7}, {1, 6}, {0, 3}}), false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (QSize size : {QSize(200, 200), QSize(1013, 577), QSize(1920, 1080)}) {
            const QVector<QPointF> px =
                polygonrule::ToPixels(c.points.data(), size.width(), size.height(), c.skipZero);
            EXPECT_EQ(px.isEmpty() ? 0 : px.size() - 1, c.shown);
            if (px.isEmpty())
                continue;
            std::vector<Point> back(8, Point{7, 7});
            EXPECT_EQ(polygonrule::ToPercent(px, size.width(), size.height(), back.data()),
                      polygonrule::Stored::Closed);
            // Shown points come back as stored; passed-over ones are gone.
            int j = 0;
            for (int i = 0; i < 8; ++i) {
                const Point& p = c.points[std::size_t(i)];
                if (i > 0 && ((p.x == -1 && p.y == -1) || (c.skipZero && p.x == 0 && p.y == 0)))
                    continue;
                EXPECT_EQ(back[std::size_t(j)].x, p.x) << i;
                EXPECT_EQ(back[std::size_t(j)].y, p.y) << i;
                ++j;
            }
            for (; j < 8; ++j)
                EXPECT_EQ(back[std::size_t(j)].x, -1);
        }
    }
    // Empty clears; open keeps; no scale (a widget of no width) keeps and
    // shows nothing.
    std::vector<Point> pts = rule({{10, 10}, {50, 10}, {30, 40}});
    EXPECT_TRUE(polygonrule::ToPixels(pts.data(), 0, 100, false).isEmpty());
    EXPECT_EQ(polygonrule::ToPercent({QPointF(1, 1), QPointF(50, 1)}, 100, 100, pts.data()),
              polygonrule::Stored::Kept);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(polygonrule::ToPercent({QPointF(1, 1), QPointF(1, 1)}, 0, 100, pts.data()),
              polygonrule::Stored::Kept);
    EXPECT_EQ(polygonrule::ToPercent({QPointF(1, 1)}, 100, 100, pts.data()),
              polygonrule::Stored::Closed);   // a single point: the rule unset
    EXPECT_EQ(pts[0].x, -1);
    EXPECT_EQ(polygonrule::ToPercent({}, 100, 100, pts.data()), polygonrule::Stored::Cleared);
}

// ---------------------------------------------------------------------------
// Cross-line detection and perimeter protection

namespace {

using Lcd = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;
using Pid = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;
using Face = zvk::ConfigRecordT<ZVK_CFG_FACE>;

Lcd LcdRecord()
{
    Lcd r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.on = 0;
    r.drawline_flag = 1;
    r.draw_video_osd = 0;
    r.leave_interval = 7;
    r.score = 37.9f;
    r.rect_osd_flicker_mode = 2;
    r.max_human_body_size.w = 333;
    for (int i = 0; i < 8; ++i) {
        r.action[i] = -1;
        r.line[i].sensitivity = uint8_t(10 + i);
        r.line[i].percentage = 40;
        r.line[i].start_point = {-1, -1};
        r.line[i].end_point = {-1, -1};
    }
    r.line[0].enable = 1;
    r.line[0].detect_type = 2 | 1;
    r.line[0].start_point = {10, 20};
    r.line[0].end_point = {90, 20};
    r.line[1].start_point = {30, 30};
    r.line[1].end_point = {30, 80};
    r.line[1].double_direct = 2;
    r.segment[4].on = 1;
    return r;
}

Pid PidRecord()
{
    Pid r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    UnsetPolygons(r);
    r.on = 0;
    r.drawline_flag = 0;
    r.draw_video_osd = 1;
    r.leave_interval = 12;
    r.score = float(0.59 * 100.0);   // 58.9999962: the camera's 0.59
    r.rect_osd_flicker_mode = 0;
    r.min_human_body_size.h = 77;
    for (int i = 0; i < 8; ++i) {
        r.action[i] = -1;
        r.polygon[i].sensitivity = uint8_t(20 + i);
        r.polygon[i].direct = uint8_t(i % 3);
        r.polygon[i].percentage = 30;
    }
    r.polygon[0].direct = 1;
    r.polygon[0].enable = 1;
    r.polygon[0].detect_type = 2 | 128;
    const int five[][2] = {{20, 20}, {60, 20}, {0, 0}, {60, 60}, {20, 60}};
    for (int i = 0; i < 5; ++i)
        r.polygon[0].point[i] = {five[i][0], five[i][1]};
    r.segment[1].on = 1;
    return r;
}

}  // namespace

// What the page shows and what its save sends: the sensitivity into the
// four lines the camera keeps, an untouched threshold to the bit, the rest
// as read; a bad duration sends nothing.
TEST(LcdForm, ReadAndSave)
{
    ShownPage<FormParamLcd> page([](FormsSdk& sdk) {
        Camera(sdk, 1);
        sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), LcdRecord());
    });
    FormsFixture& f = page.f;
    FormParamLcd& form = page.form;
    EXPECT_FALSE(Find<QWidget>(form, "widget_chn")->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_drawFlag")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_drawOsd")->isChecked());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_osdRuleBlink")->currentText(), "Video Border");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_detectInterval")->text(), "7");
    EXPECT_EQ(Find<QLabel>(form, "label_sensitivityTip")->text(), "10");
    EXPECT_EQ(Find<QLabel>(form, "label_thresholdTip")->text(), "37");

    struct Case
    {
        const char* duration;
        bool sent;
    };
    for (const Case& c : {Case{"2", false}, Case{"256", false}, Case{"", false}, Case{"255", true}}) {
        SCOPED_TRACE(c.duration);
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_detectInterval")->setText(c.duration);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.sdk.writes().size(), c.sent ? 1u : 0u);
        if (!c.sent) {
            EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Please enter a number from 3 to 255!");
        }
    }
    // The untouched sensitivity: each line's own as read.
    Lcd expected = LcdRecord();
    expected.leave_interval = 255;
    Lcd sent = Sent<Lcd>(f.sdk.writes()[0]);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);

    // A moved slider: the shown values.
    Find<QSlider>(form, "horizontalSlider_sensitivity")->setValue(66);
    Find<QSlider>(form, "horizontalSlider_threshold")->setValue(45);
    sent = SaveOnce<Lcd>(f, form);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sent.line[i].sensitivity, 66) << i;
    EXPECT_EQ(sent.line[4].sensitivity, 14);
    EXPECT_EQ(sent.score, 45.0f);
}

// The page: a picked direction from rule 0 into the four rules the camera
// keeps; an untouched sensitivity and threshold to the bit, the rest as
// read.
TEST(PidForm, ReadAndSave)
{
    ShownPage<FormParamPid> page([](FormsSdk& sdk) {
        Camera(sdk, 1);
        sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), PidRecord());
    });
    FormParamPid& form = page.form;
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_direct")->currentText(), "Leave");
    EXPECT_EQ(Find<QLabel>(form, "label_sensitivityTip")->text(), "20");
    EXPECT_EQ(Find<QLabel>(form, "label_thresholdTip")->text(), "59");
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_drawOsd")->isChecked());
    Find<QComboBox>(form, "comboBox_direct")->setCurrentIndex(2);
    const Pid sent = SaveOnce<Pid>(page.f, form);
    ASSERT_EQ(Writes(page.f.sdk), QStringList({"105@0"}));
    Pid expected = PidRecord();
    for (int i = 0; i < 4; ++i)
        expected.polygon[i].direct = 2;
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
}

// A direction the list lacks, read after another camera's "Leave" was
// shown: the nearest entry shows (never the other camera's), and a pick
// put back sends the camera's own direction in every rule.
TEST(PidForm, DirectionTheListLacksShowsTheNearest)
{
    ShownPage<FormParamPid> page(
        [](FormsSdk& sdk) {
            Camera(sdk, 1);
            Camera(sdk, 2);
            sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), PidRecord());
            Pid odd = PidRecord();
            for (auto& rule : odd.polygon)
                rule.direct = 101;
            sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(2), odd);
        },
        2);
    FormParamPid& form = page.form;
    auto* direct = Find<QComboBox>(form, "comboBox_direct");
    ASSERT_EQ(direct->currentText(), "Leave");
    page.f.checkOnly(2);
    page.f.show(form, 2);
    EXPECT_EQ(direct->currentText(), "Enter+Leave");
    direct->setCurrentIndex(0);
    direct->setCurrentIndex(2);
    const Pid sent = SaveOnce<Pid>(page.f, form);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sent.polygon[i].direct, 101) << i;
}

// ---------------------------------------------------------------------------
// Face detection

namespace {

Face FaceRecord()
{
    Face r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.on = 0;
    r.drawline_flag = 1;
    r.draw_face_info = 1;
    r.leave_interval = 5;
    r.capture_picture = 2;
    r.score = 50.0f;
    r.snap_mode = 1;
    r.snap_num = 2;
    r.periodic_interval = 20;
    r.max_face_num = 10;
    for (int i = 0; i < 8; ++i) {
        r.action[i] = -1;
        r.polygon[i].sensitivity = uint8_t(30 + i);
        r.polygon[i].min_face_pixel = 1000;
        r.polygon[i].max_face_pixel = 2000;
        for (auto& p : r.polygon[i].point)
            p = {-1, -1};
    }
    r.polygon[1].point[0] = {1, 1};
    return r;
}

void FaceCamera(FormsSdk& sdk, bool newFormat, uint16_t width, int minLimit, int maxLimit)
{
    Camera(sdk, 1);
    if (!newFormat)
        sdk.FailRead(IpOf(1), ZVK_CFG_FACE_EX, ZVK_DEV_NOT_SUPPORTED);
    zvk::ConfigRecordT<ZVK_CFG_VIDEO> video{};
    video.venc[1].width = width;
    sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), video);
    sdk.ability = [minLimit, maxLimit](const _ZVK_CAPABILITY_HEAD_S& head, char* buffer, unsigned long) {
        if (head.type[0] != ZVK_CAP_MIN_AI_FACE_PIXEL)
            return ZVK_RESULT(ZVK_OK);
        int at = 0;
        for (int limit : {minLimit, maxLimit}) {
            const uint32_t n = limit >= 0 ? 1 : 0;
            std::memcpy(buffer + at, &n, 4);
            at += 4;
            if (n) {
                std::memcpy(buffer + at, &limit, 4);
                at += 4;
            }
        }
        return ZVK_RESULT(ZVK_OK);
    };
}

// The face record in the camera's format.
void PutFace(FormsSdk& sdk, bool newFormat, const Face& r)
{
    if (newFormat)
        sdk.Put<ZVK_CFG_FACE_EX>(IpOf(1), r);
    else
        sdk.Put<ZVK_CFG_FACE>(IpOf(1), r);
}

}  // namespace

// Face sizes in both formats: what shows, the range each allows, and what a
// save stores; a camera that reports no limit sets no bound; a width of 0
// neither fails nor divides.
TEST(FaceForm, SizesInBothFormats)
{
    struct Case
    {
        const char* name;
        bool newFormat;
        uint16_t width;
        int minLimit, maxLimit;
        QString shownMin, tip;
        QString typedMin;
        bool sent;
        int storedMin;
    };
    const Case cases[] = {
        {"old 1920", false, 1920, -1, -1, "192", "(20-500)px", "192", true, 1000},
        {"old 1920 too small", false, 1920, -1, -1, "192", "(20-500)px", "19", false, 0},
        {"old width 0", false, 0, -1, -1, "0", "(0-0)px", "0", true, 0},
        {"new with limits", true, 1920, 40, 600, "1000", "(40-600)px", "50", true, 50},   // max 500 typed
        {"new with limits, too big", true, 1920, 40, 600, "1000", "(40-600)px", "700", false, 0},
        {"new without limits", true, 1920, -1, -1, "1000", "(0-65535)px", "1200", true, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownPage<FormParamFace> page([&](FormsSdk& sdk) {
            FaceCamera(sdk, c.newFormat, c.width, c.minLimit, c.maxLimit);
            PutFace(sdk, c.newFormat, FaceRecord());
        });
        FormsFixture& f = page.f;
        FormParamFace& form = page.form;
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_minPixel")->text(), c.shownMin);
        EXPECT_EQ(Find<QLabel>(form, "label_minPixelTip")->text(), c.tip);
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_minPixel")->setText(c.typedMin);
        if (c.width == 0)
            Find<QLineEdit>(form, "lineEdit_maxPixel")->setText("0");
        if (c.maxLimit == 600)
            Find<QLineEdit>(form, "lineEdit_maxPixel")->setText("500");
        Click(form, "pushButton_save");
        ASSERT_EQ(f.sdk.writes().size(), c.sent ? 1u : 0u);
        if (!c.sent)
            continue;
        EXPECT_EQ(f.sdk.writes()[0].type, c.newFormat ? ZVK_CFG_FACE_EX : ZVK_CFG_FACE);
        const Face sent = Sent<Face>(f.sdk.writes()[0]);
        // A size typed is stored; one left as shown goes back as read (not
        // turned into pixels and back), and so do the untouched
        // sensitivities of the four rules.
        Face expected = FaceRecord();
        if (c.typedMin != c.shownMin)
            expected.polygon[0].min_face_pixel = uint16_t(c.storedMin);
        // (At a width of 0 both sizes show 0: "typing" 0 changes nothing.)
        if (c.maxLimit == 600)
            expected.polygon[0].max_face_pixel = 500;
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
}

// An old-format size that pixels cannot hold exactly (1003 of 10000 at a
// width of 1920 shows as 193 px, which is 1005) goes back as read untouched,
// also when the shown size is typed again (no edit), and is requantised
// only when the user types another size (200 px: 1041).
TEST(FaceForm, OldFormatSizeUntouchedGoesBackAsRead)
{
    struct Case
    {
        const char* typed;   // null: untouched
        int stored;
    };
    for (const Case c : {Case{nullptr, 1003}, Case{"193", 1003}, Case{"200", 1041}}) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        Face stored = FaceRecord();
        stored.polygon[0].min_face_pixel = 1003;
        ShownPage<FormParamFace> page([&](FormsSdk& sdk) {
            FaceCamera(sdk, false, 1920, -1, -1);
            PutFace(sdk, false, stored);
        });
        auto* min = Find<QLineEdit>(page.form, "lineEdit_minPixel");
        EXPECT_EQ(min->text(), "193");
        if (c.typed) {
            min->clear();
            min->setText(QString::fromLatin1(c.typed));
        }
        page.f.sdk.clearLog();
        Click(page.form, "pushButton_save");
        ASSERT_EQ(page.f.sdk.writes().size(), 1u);
        const Face sent = Sent<Face>(page.f.sdk.writes()[0]);
        EXPECT_EQ(sent.polygon[0].min_face_pixel, c.stored);
        EXPECT_EQ(sent.polygon[0].max_face_pixel, stored.polygon[0].max_face_pixel);
    }
}

// The page stays savable after a camera without limits follows one with
// them; a load that failed part-way refuses the save; the snap mode picks
// its row.
TEST(FaceForm, LimitsPerCameraAndPartialLoad)
{
    ShownPage<FormParamFace> page(
        [&](FormsSdk& sdk) {
            FaceCamera(sdk, true, 1920, 40, 60);
            sdk.Put<ZVK_CFG_FACE_EX>(IpOf(1), FaceRecord());
            Face periodic = FaceRecord();
            periodic.snap_mode = 2;
            sdk.Put<ZVK_CFG_FACE_EX>(IpOf(2), periodic);
        },
        2);
    FormsFixture& f = page.f;
    FormParamFace& form = page.form;
    EXPECT_EQ(Find<QLabel>(form, "label_maxPixelTip")->text(), "(40-60)px");
    EXPECT_TRUE(Find<QWidget>(form, "widget_selsectedPhotos")->isVisible());
    f.sdk.ability = {};   // the second camera reports no limits
    f.show(form, 2);
    EXPECT_EQ(Find<QLabel>(form, "label_maxPixelTip")->text(), "(0-65535)px");
    EXPECT_FALSE(Find<QWidget>(form, "widget_selsectedPhotos")->isVisible());
    EXPECT_TRUE(Find<QWidget>(form, "widget_period")->isVisible());
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.writes().size(), 1u);

    f.sdk.FailRead(IpOf(2), ZVK_CFG_VIDEO, ZVK_ERR_GENERAL);
    Click(form, "pushButton_refresh");
    f.boxes.clear();
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
}

// ---------------------------------------------------------------------------
// The rule editors

namespace {

// An editor the tables name, opened on camera 1's channel 0 at 1000 x 600
// (its first read done): "smart" (with "smart+pet" the pet ability),
// "lcd", "pid", "face" (new format) and "face-old". The camera reports
// reported rules of the editor's detection and keeps the record made above
// (stored, when given, for the human and vehicle detection).
struct OpenEditor
{
    OpenEditor(const std::string& kind, uint32_t reported, const Smart& stored = Record())
        : f(1, [&](FormsSdk& sdk) { Script(sdk, kind, reported, stored); })
    {
        f.checkOnly(1);
        if (kind.compare(0, 5, "smart") == 0)
            editor.reset(new FormParamSmartArea(nullptr, &f.app));
        else if (kind == "lcd")
            editor.reset(new FormParamLcdArea(nullptr, &f.app));
        else if (kind == "pid")
            editor.reset(new FormParamPidArea(nullptr, &f.app));
        else
            editor.reset(new FormParamFaceArea(nullptr, &f.app));
        editor->resize(1000, 600);
        editor->show();
        editor->UpdateInfo(MacOf(1), 0);
        WaitRead(*editor);
    }

    static void Script(FormsSdk& sdk, const std::string& kind, uint32_t reported, const Smart& stored)
    {
        if (kind.compare(0, 4, "face") == 0)
            FaceCamera(sdk, kind == "face", 1920, -1, -1);
        else
            Camera(sdk, 1, true, reported, kind == "smart+pet");
        _ZVK_AI_AREA_RULE_NUM_S counts{};
        if (kind == "lcd") {
            counts.max_ai_vg_rule = reported;
            sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), LcdRecord());
        } else if (kind == "pid") {
            counts.max_ai_region_rule = reported;
            sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), PidRecord());
        } else if (kind.compare(0, 4, "face") == 0) {
            counts.max_ai_face_rule = reported;
            PutFace(sdk, kind == "face", FaceRecord());
        } else {
            counts.max_ai_pv_rule = reported;
            sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), stored);
        }
        sdk.Put<ZVK_CFG_AI_AREA_RULE_NUM>(IpOf(1), counts);
    }

    AiRuleEditor& operator*() const { return *editor; }
    FFmpegWidget* Picture() const { return editor->Preview()->widget(); }
    // Picks rule from the list and waits for its read.
    void Pick(int rule) const
    {
        Find<QComboBox>(*editor, "comboBox_rule")->setCurrentIndex(rule);
        WaitRead(*editor);
    }

    FormsFixture f;
    std::unique_ptr<AiRuleEditor> editor;
};

// A polygon in the picture's editing pixels from points in percent, closed
// when close.
QVector<QPointF> Drawn(const FFmpegWidget& w, std::initializer_list<QPointF> percent)
{
    const double W = w.width() * w.getScreenRatio(), H = w.height() * w.getScreenRatio();
    QVector<QPointF> out;
    for (const QPointF& p : percent)
        out.append(QPointF(p.x() / 100.0 * W, p.y() / 100.0 * H));
    return out;
}

}  // namespace

// The rule list follows the camera's count, at most the rules each editor
// offers (eight for the human and vehicle detection, four for the others);
// what each shows of rule 0.
TEST(RuleEditors, RuleCounts)
{
    NoPlaying quiet;
    struct Case
    {
        const char* kind;
        uint32_t reported;
        int items;
        bool row;
    };
    const Case cases[] = {
        {"smart", 0, 0, false}, {"smart", 1, 1, false}, {"smart", 4, 4, true}, {"smart", 12, 8, true},
        {"lcd", 0, 0, false},   {"lcd", 1, 1, false},   {"lcd", 4, 4, true},   {"lcd", 8, 4, true},
        {"pid", 1, 1, false},   {"pid", 12, 4, true},   {"face", 8, 4, true},  {"face-old", 8, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.reported));
        OpenEditor e(c.kind, c.reported);
        EXPECT_EQ(Find<QComboBox>(*e, "comboBox_rule")->count(), c.items);
        EXPECT_EQ(Find<QWidget>(*e, "widget_rule")->isVisible(), c.row);
        EXPECT_EQ((*e).ShownRule(), 0);
        const std::string kind = c.kind;
        if (kind == "lcd") {
            EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_enable")->isChecked());
            EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_humanDetection")->isChecked());
        } else if (kind == "pid") {
            ASSERT_NE(e.Picture(), nullptr);
            EXPECT_EQ(e.Picture()->polygonEditor().points().size(), 5);   // four points, closed
            EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_enable")->isChecked());
        }
    }
}

// What the editor shows, and what its save sends: the shown rule's polygon
// at its own index, the shared options, and everything else as read; an
// untouched save sends the record back unchanged.
TEST(SmartArea, ReadAndSaveEachRule)
{
    NoPlaying quiet;
    Smart stored = Record();
    stored.sensitivity = 150;   // more than the slider's 100
    OpenEditor e("smart", 4, stored);
    FFmpegWidget* w = e.Picture();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_humanDetection")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(*e, "checkBox_vehicleDetection")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_motorcycleDetection")->isChecked());
    EXPECT_FALSE(Find<QWidget>(*e, "widget_petDetection")->isVisible());
    EXPECT_TRUE(Find<QCheckBox>(*e, "checkBox_drawFlag")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(*e, "lineEdit_detectInterval")->text(), "9");
    EXPECT_EQ(Find<QSlider>(*e, "horizontalSlider_sensitivity")->value(), 100);
    EXPECT_EQ(Find<QLabel>(*e, "label_sensitivityTip")->text(), "150");
    EXPECT_EQ(Find<QLabel>(*e, "label_thresholdTip")->text(), "53");   // not 52
    EXPECT_EQ(w->polygonEditor().points().size(), 4);   // the triangle, closed
    EXPECT_FALSE(w->getDrawAreaStatus());

    // An untouched save: everything goes back as read, the target bits no
    // box shows and the threshold to the bit.
    Smart expected = stored;
    Smart sent = SaveOnce<Smart>(e.f, *e);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);

    // Each rule saves to its own index: rule 1 shows five points ((0, 0)
    // kept), rule 2 none; a polygon drawn on rule 2 goes to rule 2 alone.
    e.Pick(1);
    EXPECT_EQ((*e).ShownRule(), 1);
    EXPECT_EQ(w->polygonEditor().points().size(), 6);
    e.Pick(2);
    EXPECT_TRUE(w->polygonEditor().points().isEmpty());
    EXPECT_TRUE(w->getDrawAreaStatus());
    w->polygonEditor().setPoints(Drawn(*w, {{25, 50}, {75, 50}, {50, 90}, {25, 50}}));
    Find<QSlider>(*e, "horizontalSlider_threshold")->setValue(40);
    sent = SaveOnce<Smart>(e.f, *e);
    expected.score = 40.0f;
    const int tri[][2] = {{25, 50}, {75, 50}, {50, 90}};
    for (int i = 0; i < 8; ++i)
        expected.polygon[2].point[i] = i < 3 ? _ZVK_AI_POINT_S{tri[i][0], tri[i][1]} : _ZVK_AI_POINT_S{-1, -1};
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_EQ((*e).ShownRule(), 2);   // read again, still rule 2

    // Shown again at another size, the stored rule reads back the same.
    (*e).resize(700, 450);
    FormsFixture::settle();
    sent = SaveOnce<Smart>(e.f, *e);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);

    // "Clear" empties the rule on the camera.
    sent = SaveOnce<Smart>(e.f, *e, "pushButton_clean");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sent.polygon[2].point[i].x, -1);
    EXPECT_EQ(sent.polygon[3].point[1].x, 95);
}

// A failed read after a rule change leaves nothing to save into the new
// rule: the list shows the rule the controls hold and a save is refused.
// A never-read record is refused as well; bad durations send nothing.
TEST(SmartArea, Refusals)
{
    NoPlaying quiet;
    OpenEditor e("smart+pet", 4);
    FormsFixture& f = e.f;
    EXPECT_TRUE(Find<QWidget>(*e, "widget_petDetection")->isVisible());

    for (const char* text : {"2", "256", ""}) {
        SCOPED_TRACE(text);
        f.sdk.clearLog();
        Find<QLineEdit>(*e, "lineEdit_detectInterval")->setText(text);
        Click(*e, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(Find<QLabel>(*e, "label_tipMessage")->text(), "Please enter a number from 3 to 255!");
    }
    Find<QLineEdit>(*e, "lineEdit_detectInterval")->setText("30");

    f.sdk.FailRead(IpOf(1), ZVK_CFG_PERIMETER, ZVK_ERR_GENERAL);
    f.boxes.clear();
    e.Pick(3);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    EXPECT_EQ(Find<QComboBox>(*e, "comboBox_rule")->currentIndex(), 0);
    EXPECT_EQ((*e).ShownRule(), 0);
    f.sdk.clearLog();
    f.boxes.clear();
    Click(*e, "pushButton_save");
    Click(*e, "pushButton_clean");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!",
                                            "Setup Parameters/Failed to get parameters!"}));
}

// The tripwire editor, with four and with eight rules reported: rule 2's
// line, direction, targets and switch saved at its own index; a failed read
// after a rule change puts the list back and nothing saves.
TEST(LcdArea, LineSavedAtItsRule)
{
    NoPlaying quiet;
    for (uint32_t reported : {4u, 8u}) {
        SCOPED_TRACE(reported);
        OpenEditor e("lcd", reported);
        e.Pick(2);
        EXPECT_EQ((*e).ShownRule(), 2);
        FFmpegWidget* w = e.Picture();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->tripwireEditor().empty());
        _ZVK_CROSSING_LINE_S drawn{};
        drawn.start_point = {20, 50};
        drawn.end_point = {80, 50};
        overlayrecords::SetLine(w->tripwireEditor(), drawn);
        Find<QCheckBox>(*e, "checkBox_enable")->setChecked(true);
        Find<QCheckBox>(*e, "checkBox_vehicleDetection")->setChecked(true);
        // A line straight to the right: the side reported for "A->B" is 4,
        // for "B->A" 2, and none for "A<-->B" (the widget's rule).
        struct Direction
        {
            int index;
            uint32_t forbidden;
        };
        for (const Direction d : {Direction{1, 2}, Direction{0, 4}, Direction{2, 0}}) {
            SCOPED_TRACE(d.index);
            Find<QComboBox>(*e, "comboBox_direct")->setCurrentIndex(d.index);
            const Lcd sent = SaveOnce<Lcd>(e.f, *e);
            Lcd expected = LcdRecord();
            expected.line[2].enable = 1;
            expected.line[2].detect_type = 4;
            expected.line[2].start_point = {20, 50};
            expected.line[2].end_point = {80, 50};
            expected.line[2].double_direct = uint8_t(d.index);
            expected.line[2].forbidden_direct = d.forbidden;
            EXPECT_EQ(sent.line[2].forbidden_direct, d.forbidden);
            EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
        }

        e.f.sdk.FailRead(IpOf(1), ZVK_CFG_LINECROSSING, ZVK_ERR_GENERAL);
        e.Pick(0);
        EXPECT_EQ(Find<QComboBox>(*e, "comboBox_rule")->currentIndex(), 2);
        e.f.sdk.clearLog();
        Click(*e, "pushButton_clean");
        EXPECT_TRUE(e.f.sdk.writes().empty());
    }
}

// The line's direction changed and put back is no edit: the line goes back
// as read, its direction and forbidden side too (the editor works a side out
// from the geometry at each change of the direction), also a direction the
// list lacks (shown as the first entry).
TEST(LcdArea, DirectionPutBackKeepsTheLineAsRead)
{
    NoPlaying quiet;
    Lcd read = LcdRecord();
    read.line[0].double_direct = 3;
    read.line[0].forbidden_direct = 2;
    FormsFixture f(1, [&](FormsSdk& sdk) {
        OpenEditor::Script(sdk, "lcd", 4, Record());
        sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), read);
    });
    f.checkOnly(1);
    FormParamLcdArea editor(nullptr, &f.app);
    editor.resize(1000, 600);
    editor.show();
    editor.UpdateInfo(MacOf(1), 0);
    WaitRead(editor);
    auto* direct = Find<QComboBox>(editor, "comboBox_direct");
    const int shown = direct->currentIndex();   // the nearest entry
    ASSERT_GE(shown, 0);
    direct->setCurrentIndex(shown == 0 ? 1 : 0);
    direct->setCurrentIndex(shown);
    const Lcd sent = SaveOnce<Lcd>(f, editor);
    EXPECT_EQ(sent.line[0].double_direct, read.line[0].double_direct);
    EXPECT_EQ(sent.line[0].forbidden_direct, read.line[0].forbidden_direct);
    EXPECT_EQ(std::memcmp(&sent, &read, sizeof sent), 0);
}

// The perimeter rule editor, with one and with twelve rules reported: an
// untouched save writes the rules as read (a (0, 0) point after the first,
// a target bit no box shows); rule 3's switch, targets and polygon go to
// its own index.
TEST(PidArea, PolygonsSavedAtTheirRule)
{
    NoPlaying quiet;
    for (uint32_t reported : {1u, 12u}) {
        SCOPED_TRACE(reported);
        OpenEditor e("pid", reported);
        FFmpegWidget* w = e.Picture();
        ASSERT_NE(w, nullptr);
        // Untouched: the (0, 0) corner and the target bit no box shows stay
        // as the camera keeps them.
        Pid expected = PidRecord();
        Pid sent = SaveOnce<Pid>(e.f, *e);
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
        if (reported < 4)
            continue;

        e.Pick(3);
        EXPECT_FALSE(Find<QCheckBox>(*e, "checkBox_enable")->isChecked());
        w->polygonEditor().setPoints(Drawn(*w, {{10, 10}, {30, 10}, {20, 30}, {10, 10}}));
        Find<QCheckBox>(*e, "checkBox_enable")->setChecked(true);
        Find<QCheckBox>(*e, "checkBox_cycleDetection")->setChecked(true);
        sent = SaveOnce<Pid>(e.f, *e);
        expected.polygon[3].enable = 1;
        expected.polygon[3].detect_type = 16;
        const int tri[][2] = {{10, 10}, {30, 10}, {20, 30}};
        for (int i = 0; i < 3; ++i)
            expected.polygon[3].point[i] = {tri[i][0], tri[i][1]};
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
}

// The face rule editor in both formats: the format's type, the drawn rule
// at its own index.
TEST(FaceArea, RulesInBothFormats)
{
    NoPlaying quiet;
    for (const char* kind : {"face", "face-old"}) {
        SCOPED_TRACE(kind);
        OpenEditor e(kind, 8);
        e.Pick(2);
        FFmpegWidget* w = e.Picture();
        ASSERT_NE(w, nullptr);
        w->polygonEditor().setPoints(Drawn(*w, {{50, 10}, {90, 50}, {50, 90}, {10, 50}, {50, 10}}));
        const Face sent = SaveOnce<Face>(e.f, *e);
        ASSERT_EQ(e.f.sdk.writes().size(), 1u);
        EXPECT_EQ(e.f.sdk.writes()[0].type, std::string(kind) == "face" ? ZVK_CFG_FACE_EX : ZVK_CFG_FACE);
        Face expected = FaceRecord();
        const int diamond[][2] = {{50, 10}, {90, 50}, {50, 90}, {10, 50}};
        for (int i = 0; i < 4; ++i)
            expected.polygon[2].point[i] = {diamond[i][0], diamond[i][1]};
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
}

// Every check of the save comes before the question: a save the page then
// refuses asks nothing and switches no other detection off (no type 187
// written), though the answer would be "Yes".
TEST(AiExclusion, ChecksBeforeTheQuestion)
{
    struct Case
    {
        const char* name;
        QString duration;        // typed (empty: as read)
        bool failActions;        // the actions' read failed
        bool checked;            // the camera is checked
        QStringList boxes;
        bool tipSays;            // the tip shows the field's refusal
    };
    const Case cases[] = {
        {"duration out of range", "2", false, true, {}, true},
        {"actions not read", "", true, true, {"Setup Parameters/Failed to get parameters!"}, false},
        {"no camera checked", "", false, false, {"Setup Parameters/Please check the device!"}, false},
        {"all good", "30", false, true,
         {"Warning/Enabling Cross Line Detection will disable Human Vehicle Detection.Continue?"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            Camera(sdk, 1);
            sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), LcdRecord());
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(1, 0, 0, 0));
            if (c.failActions)
                sdk.FailRead(IpOf(1), ZVK_CFG_ACTION, ZVK_ERR_GENERAL);
        });
        FormParamLcd form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        if (!c.checked)
            f.checkOnly(0);
        f.boxes.boxes.clear();
        f.sdk.clearLog();
        f.boxes.answerOk = true;
        Find<QCheckBox>(form, "checkBox_open")->setChecked(true);
        if (!c.duration.isEmpty())
            Find<QLineEdit>(form, "lineEdit_detectInterval")->setText(c.duration);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.boxes.texts(), c.boxes);
        if (c.boxes.size() == 1 && c.boxes[0].startsWith("Warning/")) {
            EXPECT_EQ(Writes(f.sdk), QStringList({"187@0:0100", "102@0"}));
        } else {
            EXPECT_TRUE(Writes(f.sdk).isEmpty()) << Writes(f.sdk).join(' ').toStdString();
            EXPECT_EQ(ReadsOf(f.sdk, ZVK_CFG_AI_WORKING_STATUS), 0) << "no look at the others";
        }
        const QString tip = Find<QLabel>(form, "label_tipMessage")->text();
        if (c.tipSays)
            EXPECT_FALSE(tip.isEmpty());
    }
}

// The rule editors saved untouched write the rule shown as the camera keeps
// it: a polygon with a corner at (0, 0) or with one or two points is not
// erased, the target bits no box shows stay (34, not 2), and a line's
// directions are not worked out again.
TEST(RuleEditors, UntouchedRuleGoesBackAsRead)
{
    NoPlaying quiet;
    using Points = std::vector<std::pair<int, int>>;
    auto place = [](_ZVK_AI_POINT_S (&points)[ZVK_MAX_AI_POINT], const Points& p) {
        for (int i = 0; i < ZVK_MAX_AI_POINT; ++i)
            points[i] = i < int(p.size()) ? _ZVK_AI_POINT_S{p[std::size_t(i)].first, p[std::size_t(i)].second}
                                         : _ZVK_AI_POINT_S{-1, -1};
    };
    const std::vector<Points> polygons = {
        {{0, 0}, {50, 0}, {50, 50}, {0, 50}},   // a corner at (0, 0)
        {{30, 30}, {70, 30}},                   // two points
        {{40, 40}},                             // one point
    };
    for (const Points& polygon : polygons) {
        SCOPED_TRACE(polygon.size());
        {
            SCOPED_TRACE("perimeter");
            OpenEditor e("pid", 4);
            Pid stored = PidRecord();
            place(stored.polygon[0].point, polygon);
            stored.polygon[0].detect_type = 34;
            e.f.sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), stored);
            e.Pick(1);
            e.Pick(0);
            const Pid sent = SaveOnce<Pid>(e.f, *e);
            EXPECT_EQ(sent.polygon[0].detect_type, 34u);
            EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
        }
        for (const char* kind : {"face", "face-old"}) {
            SCOPED_TRACE(kind);
            OpenEditor e(kind, 4);
            Face stored = FaceRecord();
            place(stored.polygon[0].point, polygon);
            stored.polygon[0].enable = 1;
            PutFace(e.f.sdk, std::string(kind) == "face", stored);
            e.Pick(1);
            e.Pick(0);
            const Face sent = SaveOnce<Face>(e.f, *e);
            EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
        }
    }
    {
        SCOPED_TRACE("cross line");
        OpenEditor e("lcd", 4);
        Lcd stored = LcdRecord();
        stored.line[0].detect_type = 34;
        stored.line[0].double_direct = 1;     // "A->B" of a line to the right: 2 by the widget's rule
        stored.line[0].forbidden_direct = 1;
        stored.line[1].double_direct = 2;
        stored.line[1].forbidden_direct = 3;
        e.f.sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), stored);
        e.Pick(1);
        e.Pick(0);
        Lcd sent = SaveOnce<Lcd>(e.f, *e);
        EXPECT_EQ(sent.line[0].detect_type, 34u);
        EXPECT_EQ(sent.line[0].forbidden_direct, 1u);
        EXPECT_EQ(sent.line[0].double_direct, 1);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
        e.Pick(1);
        sent = SaveOnce<Lcd>(e.f, *e);
        EXPECT_EQ(sent.line[1].forbidden_direct, 3u);
        EXPECT_EQ(sent.line[1].double_direct, 2);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
    }
}

// A stored switch of -1 (neither off nor on) saved untouched on each AI
// page, every other detection running: nothing is asked, no working status
// is written, and the page's record goes back with its switch as read.
TEST(AiExclusion, UntouchedSwitchOfMinusOneAsksNothing)
{
    NoPlaying quiet;
    struct Case
    {
        const char* name;
        int type;
        std::function<void(FormsSdk&)> put;
        std::function<ParamForm*(FennickApp*)> make;
        std::function<int(const FormsSdk::Write&)> on;
    };
    const Case cases[] = {
        {"human vehicle", ZVK_CFG_PERIMETER,
         [](FormsSdk& sdk) {
             Camera(sdk, 1);
             Smart r = Record();
             r.on = decltype(r.on)(-1);
             sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), r);
         },
         [](FennickApp* a) -> ParamForm* { return new FormParamSmart(nullptr, a); },
         [](const FormsSdk::Write& w) { return int(Sent<Smart>(w).on); }},
        {"cross line", ZVK_CFG_LINECROSSING,
         [](FormsSdk& sdk) {
             Camera(sdk, 1);
             Lcd r = LcdRecord();
             r.on = decltype(r.on)(-1);
             sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), r);
         },
         [](FennickApp* a) -> ParamForm* { return new FormParamLcd(nullptr, a); },
         [](const FormsSdk::Write& w) { return int(Sent<Lcd>(w).on); }},
        {"perimeter", ZVK_CFG_PERIMETER_INTRUSION,
         [](FormsSdk& sdk) {
             Camera(sdk, 1);
             Pid r = PidRecord();
             r.on = decltype(r.on)(-1);
             sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), r);
         },
         [](FennickApp* a) -> ParamForm* { return new FormParamPid(nullptr, a); },
         [](const FormsSdk::Write& w) { return int(Sent<Pid>(w).on); }},
        {"face", ZVK_CFG_FACE_EX,
         [](FormsSdk& sdk) {
             FaceCamera(sdk, true, 1920, -1, -1);
             Face r = FaceRecord();
             r.on = decltype(r.on)(-1);
             PutFace(sdk, true, r);
         },
         [](FennickApp* a) -> ParamForm* { return new FormParamFace(nullptr, a); },
         [](const FormsSdk::Write& w) { return int(Sent<Face>(w).on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            c.put(sdk);
            sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(1, 1, 1, 1), 0);
        });
        std::unique_ptr<ParamForm> form(c.make(&f.app));
        form->show();
        f.show(*form, 1);
        f.sdk.clearLog();
        f.boxes.clear();
        Click(*form, "pushButton_save");
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u) << Writes(f.sdk).join(" ").toStdString();
        EXPECT_EQ(writes[0].type, c.type);
        EXPECT_EQ(c.on(writes[0]), 255);
        EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_AI_WORKING_STATUS), 0);
    }
}

// A threshold moved away and back is no edit, whatever it passed: 0 -> 30
// -> 0 shows 0 and sends the camera's score as read, on the cross-line,
// perimeter and face pages and in the human and vehicle area editor.
TEST(AiThreshold, MovedAwayAndBackSendsTheScoreAsRead)
{
    NoPlaying quiet;
    auto awayAndBack = [](QWidget& form) {
        auto* slider = Find<QSlider>(form, "horizontalSlider_threshold");
        ASSERT_EQ(slider->value(), 0);
        slider->setValue(30);
        slider->setValue(0);
        EXPECT_EQ(Find<QLabel>(form, "label_thresholdTip")->text(), "0");
    };
    {
        SCOPED_TRACE("Cross Line Detection");
        Lcd stored = LcdRecord();
        stored.score = 0.0f;
        ShownPage<FormParamLcd> page([&](FormsSdk& sdk) {
            Camera(sdk, 1);
            sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), stored);
        });
        awayAndBack(page.form);
        const Lcd sent = SaveOnce<Lcd>(page.f, page.form);
        EXPECT_EQ(sent.score, 0.0f);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
    }
    {
        SCOPED_TRACE("Perimeter Protection");
        Pid stored = PidRecord();
        stored.score = 0.0f;
        ShownPage<FormParamPid> page([&](FormsSdk& sdk) {
            Camera(sdk, 1);
            sdk.Put<ZVK_CFG_PERIMETER_INTRUSION>(IpOf(1), stored);
        });
        awayAndBack(page.form);
        const Pid sent = SaveOnce<Pid>(page.f, page.form);
        EXPECT_EQ(sent.score, 0.0f);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
    }
    {
        SCOPED_TRACE("Face Detection");
        Face stored = FaceRecord();
        stored.score = 0.0f;
        ShownPage<FormParamFace> page([&](FormsSdk& sdk) {
            FaceCamera(sdk, true, 1920, -1, -1);
            PutFace(sdk, true, stored);
        });
        awayAndBack(page.form);
        page.f.sdk.clearLog();
        Click(page.form, "pushButton_save");
        ASSERT_EQ(page.f.sdk.writes().size(), 1u);
        const Face sent = Sent<Face>(page.f.sdk.writes()[0]);
        EXPECT_EQ(sent.score, 0.0f);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
    }
    {
        SCOPED_TRACE("Human Vehicle area");
        Smart stored = Record();
        stored.score = 0.0f;
        OpenEditor e("smart", 4, stored);
        awayAndBack(*e);
        const Smart sent = SaveOnce<Smart>(e.f, *e);
        EXPECT_EQ(sent.score, 0.0f);
        EXPECT_EQ(std::memcmp(&sent, &stored, sizeof sent), 0);
    }
}

// A save that switches the detection on, held while it scans the camera:
// the same Save clicked again on the same screen is that save (the working
// status and the record go out once); an edit made meanwhile is no part of
// it (the record is the click's) and stays an edit, sent by the next Save.
TEST(AiExclusion, ASaveHeldWhileItScansIsTheClicksScreen)
{
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "an edit while held" : "Save clicked again");
        FormsFixture f(1, CrossLineRunning);
        FormParamSmart form(nullptr, &f.app);
        form.show();
        f.show(form, 1);
        ASSERT_TRUE(SaveSwitchingOnHeld(f, form, f.sdk.readGate));
        auto* border = Find<QCheckBox>(form, "checkBox_drawOsd");
        const bool atClick = border->isChecked();
        if (edit)
            border->click();
        else
            Find<QAbstractButton>(form, "pushButton_save")->click();
        f.sdk.readGate.Open();
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(form));
        EXPECT_EQ(Writes(f.sdk), QStringList({"187@0:1000", "101@0"}));
        EXPECT_EQ(f.sdk.Get<ZVK_CFG_PERIMETER>(IpOf(1)).draw_video_osd, Record().draw_video_osd)
            << "the record at the click";
        if (!edit)
            continue;
        EXPECT_NE(border->isChecked(), atClick);
        EXPECT_TRUE(form.IsChanged(border));
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_EQ(Writes(f.sdk), QStringList({"101@0"}));
        EXPECT_NE(f.sdk.Get<ZVK_CFG_PERIMETER>(IpOf(1)).draw_video_osd, Record().draw_video_osd);
    }
}

// A save whose check on the camera does not answer in time leaves no
// earlier "Configuration success!" beside it.
TEST(AiExclusion, ASaveWhoseCheckFailsLeavesNoEarlierSuccess)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Camera(sdk, 1, true);
        sdk.Put<ZVK_CFG_PERIMETER>(IpOf(1), Record());
        sdk.Put<ZVK_CFG_AI_WORKING_STATUS>(IpOf(1), Running(0, 0, 0, 0));
    });
    FormParamSmart form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    Click(form, "pushButton_save");
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(TipText(form), "Configuration success!");
    Find<QCheckBox>(form, "checkBox_open")->setChecked(true);
    f.sdk.FailRead(IpOf(1), ZVK_CFG_AI_WORKING_STATUS, ZVK_ERR_TRANSPORT_TIMEOUT);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_TRUE(Writes(f.sdk).isEmpty());
    EXPECT_NE(TipText(form), "Configuration success!");
}
