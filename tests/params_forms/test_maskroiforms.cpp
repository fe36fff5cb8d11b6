// "Privacy Mask" and "ROI": what a read shows on the preview, what a save
// sends (the drawn area, the switch, every other field as read), "Clear"
// under the rotation and mirror codes, the refusals, the stream list of the
// region-of-interest page, and a rectangle that stays the camera's whatever
// the window's size. Nothing is played: the preview's start is replaced.
#include "forms_support.h"

#include "params/formparammask.h"
#include "params/formparamroi.h"
#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"
#include "video/recteditor.h"

#include <QCheckBox>
#include <QComboBox>

#include <cstring>
#include <memory>

namespace {

using Mask = FormParamMask::R;
using Roi = FormParamRoi::R;
using Video = RectAreaForm::Video;

struct Camera
{
    int streams = 3;
    int channels = 1;
    int rotate = 0;
    int mirror = 0;
};

Mask MaskRecord()
{
    Mask m{};
    m.on = 1;
    for (int i = 0; i < 8; ++i) {
        m.area[i] = {uint16_t(10 + i), uint16_t(20 + i), uint16_t(30), uint16_t(40)};
        m.pan[i] = uint16_t(100 + i);
        m.tilt[i] = uint16_t(200 + i);
        m.zoom[i] = uint16_t(300 + i);
        m.areaflag[i] = uint8_t(i);
    }
    return m;
}

Roi RoiRecord(int stream)
{
    Roi r{};
    r.on = uint8_t(stream == 1 ? 1 : 0);
    for (int i = 0; i < 8; ++i)
        r.area[i] = {uint16_t(5 * i), uint16_t(stream), uint16_t(10), uint16_t(20)};
    return r;
}

std::function<void(FormsSdk&)> Script(Camera c = {})
{
    return [c](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = uint8_t(c.streams);
            info.channelnum = uint8_t(c.channels);
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            _ZVK_RTSP_CFG_S rtsp{};
            rtsp.port = 554;
            sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
            for (int ch = 0; ch < c.channels; ++ch) {
                Video v{};
                v.rotate = uint8_t(c.rotate);
                v.mirror = uint8_t(c.mirror);
                sdk.Put<ZVK_CFG_VIDEO>(IpOf(n), v, ch, 0);
                sdk.Put<ZVK_CFG_MASK>(IpOf(n), MaskRecord(), ch, 0);
                for (int s = 1; s <= 5; ++s)
                    sdk.Put<ZVK_CFG_ROI>(IpOf(n), RoiRecord(s), ch, s);
            }
        }
    };
}

// Records the stream of each start instead of playing.
struct Preview
{
    Preview()
    {
        MediaPreview::SetStarter([this](FFmpegWidget& w) { urls << w.getUrl(); });
    }
    ~Preview() { MediaPreview::SetStarter({}); }
    QStringList urls;
};

template <class T>
std::vector<FormsSdk::Write> WritesOf(FormsSdk& sdk, int type, std::vector<T>* records)
{
    std::vector<FormsSdk::Write> out;
    for (const auto& w : sdk.writes()) {
        if (w.type != type)
            continue;
        out.push_back(w);
        T r;
        std::memcpy(&r, w.bytes.data(), sizeof r);
        records->push_back(r);
    }
    return out;
}

void Show(FormsFixture& f, ParamForm& form)
{
    form.resize(900, 700);
    form.show();
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

QRect AreaRect(int x, int y, int w, int h)
{
    return QRect(QPoint(x, y), QPoint(x + w, y + h));
}

TEST(MaskForm, ReadShowsTheSwitchAndTheFirstAreaAndNeverWrites)
{
    Preview preview;
    FormsFixture f(1, Script());
    FormParamMask form(nullptr, &f.app);
    Show(f, form);
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_areaId")->count(), 4);
    ASSERT_TRUE(form.Preview()->widget());
    FFmpegWidget* w = form.Preview()->widget();
    EXPECT_EQ(w->rectEditor().area(), AreaRect(10, 20, 30, 40));
    EXPECT_FALSE(w->getDBClickFullWndFlag()) << "double clicks never go full window";
    ASSERT_EQ(preview.urls.size(), 1);
    EXPECT_TRUE(preview.urls.first().endsWith("/1/2")) << "three streams: the sub stream";
    Find<QComboBox>(form, "comboBox_areaId")->setCurrentIndex(2);
    EXPECT_EQ(w->rectEditor().area(), AreaRect(12, 22, 30, 40));
}

TEST(MaskForm, SaveSendsTheDrawnAreaAndTheRestAsRead)
{
    struct Case
    {
        int area;
        QRect drawn;     // x, y, w, h in percent, as the editor holds it
        bool enable;
    };
    const Case cases[] = {{0, QRect(1, 2, 3, 4), true}, {3, QRect(50, 60, 40, 30), false}};
    for (const Case& c : cases) {
        Preview preview;
        FormsFixture f(1, Script());
        FormParamMask form(nullptr, &f.app);
        Show(f, form);
        Find<QComboBox>(form, "comboBox_areaId")->setCurrentIndex(c.area);
        form.Preview()->widget()->rectEditor().setArea(c.drawn.x(), c.drawn.y(), c.drawn.width(), c.drawn.height());
        Find<QCheckBox>(form, "checkBox_enable")->setChecked(c.enable);
        Click(form, "pushButton_save");
        std::vector<Mask> sent;
        const auto writes = WritesOf(f.sdk, ZVK_CFG_MASK, &sent);
        ASSERT_EQ(sent.size(), 1u) << c.area;
        EXPECT_EQ(writes[0].channel, 0u);
        EXPECT_EQ(writes[0].index, 0u);
        Mask expected = MaskRecord();
        expected.on = c.enable ? 1 : 0;
        expected.area[c.area] = {uint16_t(c.drawn.x()), uint16_t(c.drawn.y()), uint16_t(c.drawn.width()),
                                 uint16_t(c.drawn.height())};
        EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0) << c.area;
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    }
}

TEST(MaskForm, ClearStoresAnEmptyAreaByTheCodes)
{
    struct Case
    {
        int rotate, mirror;
        _ZVK_AREA_S stored;
    };
    const Case cases[] = {{0, 0, {0, 0, 0, 0}}, {0, 1, {100, 0, 0, 0}}, {2, 0, {100, 100, 0, 0}}};
    for (const Case& c : cases) {
        Preview preview;
        Camera cam;
        cam.rotate = c.rotate;
        cam.mirror = c.mirror;
        FormsFixture f(1, Script(cam));
        FormParamMask form(nullptr, &f.app);
        Show(f, form);
        Click(form, "pushButton_clear");
        std::vector<Mask> sent;
        WritesOf(f.sdk, ZVK_CFG_MASK, &sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].area[0].x, c.stored.x) << c.rotate << "/" << c.mirror;
        EXPECT_EQ(sent[0].area[0].y, c.stored.y) << c.rotate << "/" << c.mirror;
        EXPECT_EQ(sent[0].area[0].width, 0);
        EXPECT_EQ(sent[0].area[0].height, 0);
        EXPECT_EQ(sent[0].area[5].x, 15) << "the other areas as read";
    }
}

// The rectangle a load placed reads back as the camera's whatever the
// window did meanwhile: a save after resizes sends what was read.
TEST(MaskForm, UntouchedAreaSurvivesEveryWindowSize)
{
    Preview preview;
    Camera cam;
    cam.rotate = 1;
    FormsFixture f(1, Script(cam));
    FormParamMask form(nullptr, &f.app);
    Show(f, form);
    for (QSize size : {QSize(1900, 1000), QSize(640, 480), QSize(1200, 900)}) {
        form.resize(size);
        FormsFixture::settle();
    }
    Click(form, "pushButton_save");
    std::vector<Mask> sent;
    WritesOf(f.sdk, ZVK_CFG_MASK, &sent);
    ASSERT_EQ(sent.size(), 1u);
    const Mask read = MaskRecord();
    EXPECT_EQ(std::memcmp(&sent[0], &read, sizeof read), 0);
}

TEST(MaskForm, Refusals)
{
    struct Case
    {
        const char* name;
        bool failRead;
        int checked;
        QStringList boxes;
    };
    const Case cases[] = {
        {"read failed", true, 1, {"Get Parameters/Failed to get parameters!", "Setup Parameters/Failed to get parameters!"}},
        {"nothing checked", false, 0, {"Setup Parameters/Please check the device!"}},
    };
    for (const Case& c : cases) {
        Preview preview;
        FormsFixture f(1, Script());
        if (c.failRead)
            f.sdk.FailRead(IpOf(1), ZVK_CFG_MASK, ZVK_ERR_NO_CONNECTION);
        FormParamMask form(nullptr, &f.app);
        Show(f, form);
        f.checkOnly(c.checked);
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty()) << c.name;
        EXPECT_EQ(f.boxes.texts(), c.boxes) << c.name;
    }
}

// Three channels: "1" to "3"; a choice reads that channel's masks and plays
// it; "Refresh" returns to the first. One channel: the row is hidden.
TEST(MaskForm, ChannelChoiceAndRefresh)
{
    for (int channels : {1, 3}) {
        Preview preview;
        Camera cam;
        cam.channels = channels;
        FormsFixture f(1, Script(cam));
        FormParamMask form(nullptr, &f.app);
        Show(f, form);
        auto* chn = Find<QComboBox>(form, "comboBox_chn");
        EXPECT_EQ(chn->count(), channels);
        EXPECT_EQ(Find<QWidget>(form, "widget_chn")->isVisible(), channels > 1);
        if (channels == 1)
            continue;
        f.sdk.clearLog();
        chn->setCurrentIndex(2);
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        EXPECT_EQ(form.Channel(), 2);
        bool readMask = false;
        for (const auto& r : f.sdk.reads())
            readMask = readMask || (r.type == ZVK_CFG_MASK && r.channel == 2u);
        EXPECT_TRUE(readMask);
        EXPECT_TRUE(preview.urls.last().contains("/3/")) << preview.urls.last().toStdString();
        Click(form, "pushButton_refresh");
        EXPECT_EQ(form.Channel(), 0);
        EXPECT_EQ(chn->currentIndex(), 0);
    }
}

TEST(RoiForm, StreamsReadAndWriteAtTheirOwnKey)
{
    struct Case
    {
        int streams;
        QStringList listed;
    };
    const Case cases[] = {{3, {"Stream1", "Stream2"}}, {1, {}}, {200, {"Stream1", "Stream2", "Stream3", "Stream4", "Stream5"}}};
    for (const Case& c : cases) {
        Preview preview;
        Camera cam;
        cam.streams = c.streams;
        FormsFixture f(1, Script(cam));
        FormParamRoi form(nullptr, &f.app);
        Show(f, form);
        auto* streams = Find<QComboBox>(form, "comboBox_streamId");
        QStringList listed;
        for (int i = 0; i < streams->count(); ++i)
            listed << streams->itemText(i);
        EXPECT_EQ(listed, c.listed) << c.streams;
        EXPECT_EQ(Find<QComboBox>(form, "comboBox_areaId")->count(), 8);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked()) << "stream 1's switch";
        if (c.streams < 3)
            continue;
        streams->setCurrentIndex(1);
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        EXPECT_EQ(form.Stream(), 2);
        EXPECT_TRUE(preview.urls.last().endsWith("/1/2")) << preview.urls.last().toStdString();
        EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_enable")->isChecked()) << "stream 2's switch";
        EXPECT_EQ(form.Preview()->widget()->rectEditor().area(), AreaRect(0, 2, 10, 20));
        Find<QComboBox>(form, "comboBox_areaId")->setCurrentIndex(7);
        form.Preview()->widget()->rectEditor().setArea(70, 80, 20, 10);
        Click(form, "pushButton_save");
        std::vector<Roi> sent;
        const auto writes = WritesOf(f.sdk, ZVK_CFG_ROI, &sent);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(writes[0].index, 2u) << "the stream's record";
        Roi expected = RoiRecord(2);
        expected.area[7] = {70, 80, 20, 10};
        EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0);
        // "Refresh": back to stream 1.
        Click(form, "pushButton_refresh");
        EXPECT_EQ(form.Stream(), 1);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
    }
}

// A camera that is listed but not logged in: the page switch and
// "Refresh" read nothing, show no box and start no preview, on both pages.
TEST(RectAreaForms, CameraNotLoggedInShowsNothing)
{
    const std::vector<std::function<RectAreaForm*(FennickApp*)>> pages = {
        [](FennickApp* app) { return new FormParamMask(nullptr, app); },
        [](FennickApp* app) { return new FormParamRoi(nullptr, app); },
    };
    for (const auto& make : pages) {
        Preview preview;
        FormsFixture f(1, Script());
        std::unique_ptr<RectAreaForm> form(make(&f.app));
        SCOPED_TRACE(form->objectName().toStdString());
        f.app.QueryObject(MacOf(1))->Logout();
        ASSERT_NE(f.app.QueryObject(MacOf(1)), nullptr) << "still listed";
        f.checkOnly(1);
        form->UpdateMac(MacOf(1));
        emit form->RequestParam();
        FormsFixture::settle();
        EXPECT_TRUE(WaitIdle(*form));
        Click(*form, "pushButton_refresh");
        EXPECT_TRUE(f.boxes.texts().isEmpty()) << f.boxes.joined().toStdString();
        EXPECT_TRUE(preview.urls.isEmpty());
        EXPECT_TRUE(f.sdk.writes().empty());
    }
}

}  // namespace

// Areas the camera keeps beyond the editor's 0..100 (a size above 100) go
// back as read on an untouched save of either page.
TEST(RectAreaForms, UntouchedSaveKeepsSizesAbove100)
{
    Preview preview;
    const _ZVK_AREA_S big = {90, 80, 150, 120};
    for (const bool mask : {true, false}) {
        SCOPED_TRACE(mask ? "Privacy Mask" : "ROI");
        FormsFixture f(1, [&big](FormsSdk& sdk) {
            Script()(sdk);
            Mask m = MaskRecord();
            m.area[0] = big;
            sdk.Put<ZVK_CFG_MASK>(IpOf(1), m, 0, 0);
            for (int s = 1; s <= 5; ++s) {
                Roi r = RoiRecord(s);
                r.area[0] = big;
                sdk.Put<ZVK_CFG_ROI>(IpOf(1), r, 0, s);
            }
        });
        std::unique_ptr<ParamForm> form;
        if (mask)
            form.reset(new FormParamMask(nullptr, &f.app));
        else
            form.reset(new FormParamRoi(nullptr, &f.app));
        Show(f, *form);
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_EQ(TipText(*form), "Configuration success!");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        _ZVK_AREA_S sent{};
        if (mask) {
            Mask m;
            std::memcpy(&m, writes[0].bytes.data(), sizeof m);
            sent = m.area[0];
            Mask expected = MaskRecord();
            expected.area[0] = big;
            EXPECT_EQ(std::memcmp(&m, &expected, sizeof m), 0);
        } else {
            Roi r;
            std::memcpy(&r, writes[0].bytes.data(), sizeof r);
            sent = r.area[0];
        }
        EXPECT_EQ(sent.x, big.x);
        EXPECT_EQ(sent.y, big.y);
        EXPECT_EQ(sent.width, big.width);
        EXPECT_EQ(sent.height, big.height);
    }
}

// The read after a save the camera took shows the stream and area saved;
// Save clicked again sends that stream's record as the camera holds it.
TEST(RoiForm, SaveShowsTheSavedStreamAndAreaAgain)
{
    Preview preview;
    FormsFixture f(1, Script());
    FormParamRoi form(nullptr, &f.app);
    Show(f, form);
    auto* streams = Find<QComboBox>(form, "comboBox_streamId");
    auto* areas = Find<QComboBox>(form, "comboBox_areaId");
    streams->setCurrentIndex(1);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    areas->setCurrentIndex(5);
    form.Preview()->widget()->rectEditor().setArea(60, 70, 20, 10);
    const int readsBefore = CountReads(f.sdk, ZVK_CFG_ROI);
    Click(form, "pushButton_save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_ROI) > readsBefore; }, 20000));
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_EQ(form.Stream(), 2);
    EXPECT_EQ(streams->currentIndex(), 1);
    EXPECT_EQ(areas->currentIndex(), 5);
    EXPECT_EQ(form.Preview()->widget()->rectEditor().area(), AreaRect(60, 70, 20, 10));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    std::vector<Roi> sent;
    const auto writes = WritesOf(f.sdk, ZVK_CFG_ROI, &sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(writes[0].index, 2u);
    Roi expected = RoiRecord(2);
    expected.area[5] = {60, 70, 20, 10};
    EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0);
}

// The camera holds the switch as 97 (shown checked). Turned off, saved and
// refused, turned back on and saved: the switch goes back as the camera
// holds it (97), never as the refused save's 0.
TEST(MaskForm, SwitchPutBackAfterARefusedSaveGoesBackAsRead)
{
    Preview preview;
    FormsFixture f(1, [](FormsSdk& sdk) {
        Script()(sdk);
        Mask m = MaskRecord();
        m.on = 97;
        sdk.Put<ZVK_CFG_MASK>(IpOf(1), m, 0, 0);
    });
    FormParamMask form(nullptr, &f.app);
    Show(f, form);
    auto* enable = Find<QCheckBox>(form, "checkBox_enable");
    EXPECT_TRUE(enable->isChecked());
    enable->setChecked(false);
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = ZVK_RESULT(0x81F0A);
    }
    Click(form, "pushButton_save");
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration failure!");
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult.erase(IpOf(1));
    }
    enable->setChecked(true);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    std::vector<Mask> sent;
    WritesOf(f.sdk, ZVK_CFG_MASK, &sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].on, 97);
}
