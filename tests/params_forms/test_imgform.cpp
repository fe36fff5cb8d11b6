// "Image Setup": a read fills the controls and writes nothing; each control
// writes its field at once (the rest of the record as read); a drag sends
// at most one write per step and ends at the last value.
#include "media_support.h"

#include "params/formparamimg.h"
#include "params/mediapreview.h"

#include "ui/tiplabel.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

namespace {

using Img = FormParamImg::Img;
using Isp = FormParamImg::Isp;
using Ae = FormParamImg::Ae;

Img ImgRecord()
{
    Img r{};
    r.profile = 1;   // day profile: ISP and exposure at index 0
    r.icr_mode = 1;
    r.sensitivity = 50;
    r.d2n_threshold = 40;
    r.n2d_threshold = 60;
    r.d2n_sec = 66645;   // 18:30:45
    r.n2d_sec = 21600;   // 06:00:00
    r.light_mode = 0;
    r.ir_bright = 30;
    r.white_bright = 20;
    return r;
}

Isp IspRecord()
{
    Isp r{};
    r.color_mode = 1;
    r.noise = 50;
    r.brightness = 150;   // beyond the slider's 0 to 100
    r.saturation = 50;
    r.contrast = 50;
    r.sharpness = 50;
    r.defog = 7;
    r.wdr_type = 1;
    r.wdr_level = 60;
    return r;
}

Ae AeRecord()
{
    Ae r{};
    r.mode = 1;
    r.meter = 1;
    r.antiflicker = 1;
    r.flicker_type = 1;   // forced 60 Hz
    r.max_shutter = 2;
    r.fix_shutter = 3;
    r.max_gain = 20;
    r.fix_gain = 30;
    r.nuc_interval = 99;
    return r;
}

struct ImgCamera
{
    bool extendedShutters = false;   // sys_cap_shutterlist_extend
    bool wdrLevels = true;           // sys_cap_wdr_level
    std::vector<_ZVK_FIXED_S> shutters = {{1}, {2}, {3}};
};

std::function<void(FormsSdk&)> Script(ImgCamera c = {})
{
    return [c](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = 3;
            info.channelnum = 1;
            info.facetype = 6;   // infrared and white light
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            _ZVK_RTSP_CFG_S rtsp{};
            rtsp.port = 554;
            sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
            sdk.Put<ZVK_CFG_IMG>(IpOf(n), ImgRecord());
            sdk.Put<ZVK_CFG_ISP>(IpOf(n), IspRecord(), 0, 0);
            sdk.Put<ZVK_CFG_AE>(IpOf(n), AeRecord(), 0, 0);
            // The capability record read at login: the shutter list from
            // "1/5" and the WDR levels as the camera says.
            _ZVK_CAPABILITY_SYS_MODULE_S caps{};
            caps.sys_cap_shutterlist_extend = c.extendedShutters ? 1 : 0;
            caps.sys_cap_wdr_level = c.wdrLevels ? 1 : 0;
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(n), caps);
        }
        sdk.abilityFor = [c](const std::string&, const _ZVK_CAPABILITY_HEAD_S& head, char* buffer,
                             unsigned long size) {
            AbilityBuffer b;
            if (head.type[0] == ZVK_CAP_AWB) {
                using V = std::vector<_ZVK_FIXED_S>;
                b.Block(V{{1}, {2}});             // awb
                b.Block(V{{1}, {2}});             // ae
                b.Block(c.shutters);              // shutter
                b.Block(V{{0}, {1}});             // photometry
                b.Block(V{{1}, {2}});             // color
                b.Block(V{{0}, {1}});             // wdr
                b.Block(V{{0}, {1}, {2}});        // img_profile
                b.Block(V{{1}, {2}, {3}});        // icr_mode
                b.Block(V{{0}, {1}, {2}});        // wdr_type
                for (int i = 0; i < 8; ++i)
                    b.Range(0, 100);
                b.Block(V{{1}});                  // img_ae_flicker
            }
            return b.CopyTo(buffer, size);
        };
    };
}

void Load(FormsFixture& f, FormParamImg& form)
{
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

}  // namespace

// The read fills every control (day profile: ISP and exposure read at
// index 0) and sends nothing, the anti-flicker and WDR boxes included.
TEST(ImgForm, ReadFillsAndNeverWrites)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(form.ProfileIndex(), 0);
    for (const auto& r : f.sdk.reads()) {
        if (r.type == ZVK_CFG_ISP || r.type == ZVK_CFG_AE) {
            EXPECT_EQ(r.index, 0u) << r.type;
        }
    }
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_profile")->currentText(), "Day profile");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_forcedAntiFlicker")->currentText(), "60HZ");
    EXPECT_EQ(Find<QSlider>(form, "horizontalSlider_brightness")->value(), 100);
    EXPECT_EQ(Find<QLabel>(form, "label_brightnessTip")->text(), "150");
    EXPECT_EQ(Find<QLabel>(form, "label_saturationTip")->text(), "50");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_maxShutter")->currentText(), "1/12");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_nHour")->currentText(), "18");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_dHour")->currentText(), "6");
    // The WDR levels (the camera takes them): level 60 shown as "3"; the
    // load's filling of the list wrote nothing (see above).
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_wdrLevel")->count(), 5);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_wdrLevel")->currentText(), "3");
    EXPECT_FALSE(Find<QWidget>(form, "widget_wdrLevel")->isHidden());
    EXPECT_TRUE(form.Preview()->IsOpen());
    // A second read sends nothing either.
    emit form.RequestParam();
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_TRUE(f.sdk.writes().empty());
}

// Each control writes its own field at its record's key; the rest of the
// record goes back as read (the brightness of 150 included).
TEST(ImgForm, ControlWritesTable)
{
    struct Case
    {
        const char* what;
        std::function<void(FormParamImg&)> change;
        int type;
        std::function<void(Img&, Isp&, Ae&)> expect;
    };
    const Case cases[] = {
        {"saturation", [](FormParamImg& f) { Find<QSlider>(f, "horizontalSlider_saturation")->setValue(70); },
         ZVK_CFG_ISP, [](Img&, Isp& i, Ae&) { i.saturation = 70; }},
        {"sensitivity", [](FormParamImg& f) { Find<QSlider>(f, "horizontalSlider_icrSensitivity")->setValue(9); },
         ZVK_CFG_IMG, [](Img& m, Isp&, Ae&) { m.sensitivity = 9; }},
        {"anti-flicker Auto", [](FormParamImg& f) { Find<QComboBox>(f, "comboBox_forcedAntiFlicker")->setCurrentIndex(0); },
         ZVK_CFG_AE, [](Img&, Isp&, Ae& a) { a.antiflicker = 0; a.flicker_type = 0; }},
        {"anti-flicker 50HZ", [](FormParamImg& f) { Find<QComboBox>(f, "comboBox_forcedAntiFlicker")->setCurrentIndex(1); },
         ZVK_CFG_AE, [](Img&, Isp&, Ae& a) { a.antiflicker = 0; a.flicker_type = 1; }},
        {"max shutter", [](FormParamImg& f) { Find<QComboBox>(f, "comboBox_maxShutter")->setCurrentIndex(2); },
         ZVK_CFG_AE, [](Img&, Isp&, Ae& a) { a.max_shutter = 3; }},
        {"night hour 19 keeps the minutes, drops the seconds",
         [](FormParamImg& f) { SelectValue(Find<QComboBox>(f, "comboBox_nHour"), 19); },
         ZVK_CFG_IMG, [](Img& m, Isp&, Ae&) { m.d2n_sec = 70200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoPlay preview;
        FormsFixture f(1, Script());
        FormParamImg form(nullptr, &f.app);
        Load(f, form);
        c.change(form);
        ASSERT_TRUE(WaitIdle(form));
        Img img = ImgRecord();
        Isp isp = IspRecord();
        Ae ae = AeRecord();
        c.expect(img, isp, ae);
        std::vector<FormsSdk::Write> raw;
        if (c.type == ZVK_CFG_IMG) {
            const auto w = Written<Img>(f.sdk, c.type, &raw);
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(std::memcmp(&w[0], &img, sizeof img), 0);
        } else if (c.type == ZVK_CFG_ISP) {
            const auto w = Written<Isp>(f.sdk, c.type, &raw);
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(std::memcmp(&w[0], &isp, sizeof isp), 0);
        } else {
            const auto w = Written<Ae>(f.sdk, c.type, &raw);
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(std::memcmp(&w[0], &ae, sizeof ae), 0);
        }
        EXPECT_EQ(raw[0].channel, 0u);
        EXPECT_EQ(raw[0].index, 0u);
        EXPECT_EQ(f.sdk.writes().size(), 1u) << "no other record written";
    }
}

// A drag against a slow camera: every step applies at once, at most one
// write waits, and the camera ends at the last value.
TEST(ImgForm, DragSendsAtMostOneWaitingWriteAndEndsAtTheLast)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    f.sdk.writeGate.Close();
    auto* slider = Find<QSlider>(form, "horizontalSlider_contrast");
    const int steps = 100;
    for (int i = 1; i <= steps; ++i) {
        slider->setValue(i % 2 ? 100 - i / 2 : i / 2);
        QCoreApplication::processEvents();
    }
    slider->setValue(77);
    f.sdk.writeGate.Open();
    ASSERT_TRUE(WaitIdle(form));
    const auto writes = Written<Isp>(f.sdk, ZVK_CFG_ISP);
    ASSERT_GE(writes.size(), 1u);
    EXPECT_LE(writes.size(), 3u) << "one running, one waiting, replaced by the newest";
    EXPECT_EQ(writes.back().contrast, 77);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_ISP>(IpOf(1), 0, 0).contrast, 77);
    EXPECT_EQ(writes.back().brightness, 150) << "the brightness as read";
    EXPECT_EQ(Find<QLabel>(form, "label_contrastTip")->text(), "77");
}

// Without a checked camera a change sends nothing and says so.
TEST(ImgForm, NoCheckedCamera)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    f.checkOnly(0);
    Find<QSlider>(form, "horizontalSlider_sharpness")->setValue(12);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_NE(f.boxes.joined().indexOf("Please check the device!"), -1) << f.boxes.joined().toStdString();
}

// The shutter rows: the table from "1/10" without the extended list, from
// "1/5" with it; a value not at its place is skipped.
TEST(ImgForm, ShutterListTable)
{
    struct Case
    {
        bool extended;
        std::vector<_ZVK_FIXED_S> list;
        QStringList shown;
    };
    const Case cases[] = {
        {false, {{1}, {2}, {3}}, {"1/10", "1/12", "1/15"}},
        {false, {{0}, {1}, {2}}, {}},
        {true, {{0}, {1}, {2}}, {"1/5", "1/10", "1/12"}},
        {true, {{1}, {2}, {3}}, {}},
    };
    for (const Case& c : cases) {
        NoPlay preview;
        ImgCamera cam;
        cam.extendedShutters = c.extended;
        cam.shutters = c.list;
        FormsFixture f(1, Script(cam));
        FormParamImg form(nullptr, &f.app);
        Load(f, form);
        auto* box = Find<QComboBox>(form, "comboBox_fixedShutter");
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, c.shown) << "extended " << c.extended;
    }
}

// Without the camera's WDR levels the level list stays empty and its row
// hidden; a WDR mode change writes the mode alone.
TEST(ImgForm, WdrLevelsFollowTheCapability)
{
    for (bool levels : {true, false}) {
        SCOPED_TRACE(levels);
        NoPlay preview;
        ImgCamera cam;
        cam.wdrLevels = levels;
        FormsFixture f(1, Script(cam));
        FormParamImg form(nullptr, &f.app);
        Load(f, form);
        EXPECT_EQ(Find<QComboBox>(form, "comboBox_wdrLevel")->count(), levels ? 5 : 0);
        EXPECT_EQ(Find<QWidget>(form, "widget_wdrLevel")->isHidden(), !levels);
        EXPECT_TRUE(f.sdk.writes().empty());
        SelectValue(Find<QComboBox>(form, "comboBox_wdrType"), 2);
        ASSERT_TRUE(WaitIdle(form));
        const auto sent = Written<Isp>(f.sdk, ZVK_CFG_ISP);
        ASSERT_EQ(sent.size(), 1u);
        Isp expected = IspRecord();
        expected.wdr_type = 2;
        EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0);
    }
}

// Changes of exposure and ISP controls while the image record is read
// again after an hour change are applied once the read has ended (the
// newest value, the rest of each record as read), never dropped.
TEST(ImgForm, ChangesDuringTheReadAfterAnHourChangeAreApplied)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    f.sdk.clearLog();
    f.sdk.readGate.Close();
    SelectValue(Find<QComboBox>(form, "comboBox_nHour"), 19);   // saved, then read again
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() > 0; }, 20000));
    ASSERT_TRUE(form.Jobs().IsReadPending());
    Find<QSlider>(form, "horizontalSlider_contrast")->setValue(20);
    Find<QSlider>(form, "horizontalSlider_contrast")->setValue(33);
    SelectValue(Find<QComboBox>(form, "comboBox_meteringMode"), 0);
    f.sdk.readGate.Open();
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    const auto isp = Written<Isp>(f.sdk, ZVK_CFG_ISP);
    ASSERT_EQ(isp.size(), 1u);
    Isp expectedIsp = IspRecord();
    expectedIsp.contrast = 33;
    EXPECT_EQ(std::memcmp(&isp[0], &expectedIsp, sizeof expectedIsp), 0);
    const auto ae = Written<Ae>(f.sdk, ZVK_CFG_AE);
    ASSERT_EQ(ae.size(), 1u);
    Ae expectedAe = AeRecord();
    expectedAe.meter = 0;
    EXPECT_EQ(std::memcmp(&ae[0], &expectedAe, sizeof expectedAe), 0);
    EXPECT_EQ(Find<QSlider>(form, "horizontalSlider_contrast")->value(), 33);
    EXPECT_EQ(Find<QLabel>(form, "label_contrastTip")->text(), "33");
    EXPECT_EQ(Written<Img>(f.sdk, ZVK_CFG_IMG).size(), 1u) << "the hour alone";
    EXPECT_TRUE(f.boxes.texts().isEmpty()) << f.boxes.joined().toStdString();
}

// A control of a record whose read failed writes nothing and says so.
TEST(ImgForm, ChangeOfARecordWhoseReadFailedSaysSo)
{
    NoPlay preview;
    FormsFixture f(1, [](FormsSdk& sdk) {
        Script()(sdk);
        sdk.FailRead(IpOf(1), ZVK_CFG_ISP, ZVK_ERR_GENERAL);
    });
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    f.boxes.clear();
    Find<QSlider>(form, "horizontalSlider_saturation")->setValue(70);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
}

// A new switch mode is written, then the image, ISP and exposure records
// are read again.
TEST(ImgForm, SwitchModeSaveIsFollowedByARead)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    f.sdk.clearLog();
    SelectValue(Find<QComboBox>(form, "comboBox_dnMode"), 2);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    const auto sent = Written<Img>(f.sdk, ZVK_CFG_IMG);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].icr_mode, 2);
    std::vector<int> read;
    for (const auto& r : f.sdk.reads())
        if (r.type == ZVK_CFG_IMG || r.type == ZVK_CFG_ISP || r.type == ZVK_CFG_AE)
            read.push_back(r.type);
    EXPECT_EQ(read, (std::vector<int>{ZVK_CFG_IMG, ZVK_CFG_ISP, ZVK_CFG_AE}));
    EXPECT_EQ(f.sdk.writes().size(), 1u) << "the read writes nothing";
}

// The Reset tip stays 3000 ms (the other pages' tips 2000 ms).
TEST(ImgForm, ResetTipStaysThreeSeconds)
{
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    TipLabel* tip = nullptr;
    for (TipLabel* t : form.findChildren<TipLabel*>())
        if (t->label() && t->label()->objectName() == QLatin1String("label_tipMessage"))
            tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->ShowMs(), 3000);
}

// Reset: command 702 for the image types, then a read; its own tip.
TEST(ImgForm, ResetSendsTheImageTypes)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    Click(form, "pushButton_reset");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_RESET);
    EXPECT_EQ(f.sdk.commands()[0].input, "6,11,12,13,14");
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Reset success!");
    EXPECT_TRUE(f.sdk.writes().empty());
}

// The sections follow the profile's value: "Day profile" shows Basic,
// Exposure and Other; a click opens one section and closes the others.
TEST(ImgForm, SectionsFollowTheProfileValue)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamImg form(nullptr, &f.app);
    Load(f, form);
    form.show();
    EXPECT_FALSE(Find<QWidget>(form, "pushButton_d2n")->isVisible());
    EXPECT_TRUE(Find<QWidget>(form, "pushButton_basic")->isVisible());
    EXPECT_TRUE(Find<QWidget>(form, "pushButton_other")->isVisible());
    EXPECT_FALSE(Find<QWidget>(form, "pushButton_awb")->isVisible());
    Find<QAbstractButton>(form, "pushButton_basic")->click();
    EXPECT_TRUE(Find<QWidget>(form, "widget_basic")->isVisible());
    Find<QAbstractButton>(form, "pushButton_exposure")->click();
    EXPECT_FALSE(Find<QWidget>(form, "widget_basic")->isVisible());
    EXPECT_TRUE(Find<QWidget>(form, "widget_exposure")->isVisible());
    Find<QAbstractButton>(form, "pushButton_exposure")->click();
    EXPECT_FALSE(Find<QWidget>(form, "widget_exposure")->isVisible());
    EXPECT_TRUE(f.sdk.writes().empty());
}

// The section headers' pictures exist.
TEST(ImgForm, HeaderPictures)
{
    VantrelInitResources();
    EXPECT_FALSE(QPixmap(QStringLiteral(":/ico/Collapse.png")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/ico/Expand.png")).isNull());
}

// The hour lists: the day's start before the night's, the night's after
// the day's; a night that starts before the day offers every hour in both.
TEST(ImgForm, ScheduleHoursTable)
{
    struct Case
    {
        uint32_t night, day;   // d2n_sec, n2d_sec
        int dayHours, firstNightHour, nightHours;
    };
    const Case cases[] = {
        {64800, 21600, 18, 7, 17},   // 18:00 and 06:00
        {3599, 0, 0, 1, 23},         // night before 01:00: no day hour
        {72000, 82800, 24, 0, 24},   // night 20:00 before day 23:00: reversed
    };
    for (const Case& c : cases) {
        NoPlay preview;
        FormsFixture f(1, [&c](FormsSdk& sdk) {
            Script()(sdk);
            Img r = ImgRecord();
            r.d2n_sec = c.night;
            r.n2d_sec = c.day;
            sdk.Put<ZVK_CFG_IMG>(IpOf(1), r);
        });
        FormParamImg form(nullptr, &f.app);
        Load(f, form);
        auto* day = Find<QComboBox>(form, "comboBox_dHour");
        auto* night = Find<QComboBox>(form, "comboBox_nHour");
        EXPECT_EQ(day->count(), c.dayHours) << c.night << "/" << c.day;
        EXPECT_EQ(night->count(), c.nightHours) << c.night << "/" << c.day;
        if (night->count() > 0) {
            EXPECT_EQ(night->itemData(0).toInt(), c.firstNightHour);
        }
        EXPECT_TRUE(f.sdk.writes().empty());
    }
}
