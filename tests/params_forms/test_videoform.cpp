// "Video Setup": what a read shows, what each save sends, the refusals, and
// the camera's lists bounded.
#include "media_support.h"

#include "params/formparamvideo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

using R = FormParamVideo::R;

// What the simulated cameras answer.
struct VideoCamera
{
    int streams = 3;
    uint32_t resCount = 3;           // the count the resolution block says
    uint32_t rateMin = 1, rateMax = 25;
    uint32_t qualityMax = 100;
    uint32_t bitrateMax = 99998;
};

std::vector<_ZVK_RES_ABILITY_S> Sizes(uint32_t n)
{
    const _ZVK_RES_ABILITY_S base[] = {{2560, 1440}, {1920, 1080}, {1280, 720}};
    std::vector<_ZVK_RES_ABILITY_S> out;
    for (uint32_t i = 0; i < n && i < 600; ++i)
        out.push_back(i < 3 ? base[i] : _ZVK_RES_ABILITY_S{uint16_t(100 + i), uint16_t(100)});
    return out;
}

R Record()
{
    R r{};
    r.vi_width = 2560;
    r.vi_height = 1440;
    r.system = 1;
    r.rotate = 2;
    r.mirror = 1;
    r.crop_width = 16;
    r.crop_height = 8;
    for (auto& b : r.venc) {
        b.maxreso = 0x12345678;
        b.qulity = 60;
        b.br_type = 2;
        b.enc_type = 1;
        b.keyinterval = 50;
        b.width = 1920;
        b.height = 1080;
        b.bitrate = 4096;
        b.fr_numerator = 20;
        b.fr_denominator = 7;
        b.bpinterval = 9;
        b.profiles = 2;
    }
    return r;
}

std::function<void(FormsSdk&)> Script(VideoCamera c)
{
    return [c](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = uint8_t(c.streams);
            info.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            sdk.Put<ZVK_CFG_VIDEO>(IpOf(n), Record());
        }
        // As a camera does, a stream's write goes into the one record a
        // read at (channel, 0) gives: its head and that stream's block.
        sdk.taken = [](const FormsSdk::Write& w, std::map<FormsSdk::Key, std::vector<char>>& store) {
            if (w.type != ZVK_CFG_VIDEO || w.index == 0 || w.index >= ZVK_MAX_VENC)
                return;
            const FormsSdk::Key at{w.ip, w.type, w.channel, 0};
            std::vector<char> merged = w.bytes;
            const auto it = store.find(at);
            if (it != store.end() && it->second.size() == merged.size()) {
                for (std::size_t k = 0; k < ZVK_MAX_VENC; ++k) {
                    const std::size_t from = offsetof(R, venc) + k * sizeof(_ZVK_VIDEO_ENC_S);
                    if (k != w.index)
                        std::copy_n(it->second.begin() + std::ptrdiff_t(from), sizeof(_ZVK_VIDEO_ENC_S),
                                    merged.begin() + std::ptrdiff_t(from));
                }
            }
            store[at] = merged;
        };
        sdk.abilityFor = [c](const std::string&, const _ZVK_CAPABILITY_HEAD_S& head, char* buffer,
                             unsigned long size) {
            AbilityBuffer b;
            if (head.type[0] == ZVK_CAP_VI) {
                _ZVK_VI_ABILITY_S vi{};
                vi.width = 2560;
                vi.height = 1440;
                b.Block(std::vector<_ZVK_VI_ABILITY_S>{vi});
                // Every list starts with an entry other than the stored
                // one (VBR, Main), so "first" and "stored" differ.
                b.Block(std::vector<_ZVK_VENC_ABILITY_S>{Encoder(1, {1, 2}, {1, 2, 3}),
                                                         Encoder(2, {1, 2}, {}),
                                                         Encoder(6, {1, 2}, {1, 2})});
                b.Block(Sizes(3));
                b.Range(64, c.bitrateMax);
                b.Range(1, 150);
                b.Range(1, c.qualityMax);
            } else if (head.type[0] == ZVK_CAP_RES) {
                const auto sizes = Sizes(c.resCount);
                b.Block(sizes, c.resCount);
            } else if (head.type[0] == ZVK_CAP_FRAMERATE) {
                b.Range(c.rateMin, c.rateMax);
                if (head.type[1] == ZVK_CAP_RECOMMEND_VBITRATE)
                    b.Range(1024, 4096);
            }
            return b.CopyTo(buffer, size);
        };
    };
}

// The camera's record with the main stream's frame rate (30) beyond the
// list's 25.
R RateBeyondTheList()
{
    R r = Record();
    r.venc[1].fr_numerator = 30;
    return r;
}

// The cameras of Script({}), the first holding r.
std::function<void(FormsSdk&)> Holding(const R& r)
{
    return [r](FormsSdk& sdk) {
        Script({})(sdk);
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
    };
}

struct Shown
{
    QString encoder, profile, resolution, gop, frameRate, bitrateType, bitrate, quality;
};

Shown ShownOf(FormParamVideo& form)
{
    return Shown{Find<QComboBox>(form, "comboBox_encodeType")->currentText(),
                 Find<QComboBox>(form, "comboBox_profile")->currentText(),
                 Find<QComboBox>(form, "comboBox_resolution")->currentText(),
                 Find<QLineEdit>(form, "lineEdit_gop")->text(),
                 Find<QComboBox>(form, "comboBox_frameRate")->currentText(),
                 Find<QComboBox>(form, "comboBox_bitrateType")->currentText(),
                 Find<QLineEdit>(form, "lineEdit_bitrate")->text(),
                 Find<QComboBox>(form, "comboBox_quality")->currentText()};
}

QStringList Items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

void Load(FormsFixture& f, FormParamVideo& form, int camera = 1)
{
    f.show(form, camera);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

// Clicks a save of the video record and waits for its writes and the read
// after them: the camera applies each write as Script's taken does.
void SaveLikeTheCamera(FormsFixture& f, FormParamVideo& form, const char* button, int writes)
{
    const std::size_t before = Written<R>(f.sdk, ZVK_CFG_VIDEO).size();
    Find<QAbstractButton>(form, button)->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Written<R>(f.sdk, ZVK_CFG_VIDEO).size() >= before + std::size_t(writes); },
        20000))
        << "the writes of " << button;
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

}  // namespace

// A read shows the main stream's encoder from the camera's lists, the
// stored bit rate (not the recommended one) and quality.
TEST(VideoForm, ReadShowsTheMainStream)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    const Shown s = ShownOf(form);
    EXPECT_EQ(s.encoder, "H.264");
    EXPECT_EQ(s.profile, "Main");
    EXPECT_EQ(s.resolution, "1920 x 1080");
    EXPECT_EQ(s.gop, "50");
    EXPECT_EQ(s.frameRate, "20");
    EXPECT_EQ(s.bitrateType, "VBR");
    EXPECT_EQ(s.bitrate, "4096");
    EXPECT_EQ(s.quality, "6");
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_encodeType")),
              QStringList({"H.264", "MJPEG", "H.265"}));
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_streamId")),
              QStringList({"Main Stream", "Sub Stream"}));
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_quality")->count(), 9);
    EXPECT_EQ(Find<QLabel>(form, "label_bitrateTip")->text(), "(64-99998)kbps");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_rotate")->currentText(), QString::fromUtf8("180°"));
    EXPECT_EQ(Find<QLabel>(form, "label_cropXTip")->text(), "16");
    EXPECT_TRUE(f.sdk.writes().empty()) << "a read writes nothing";
    // Read at (channel 0, 0), both groups' copies.
    for (const auto& r : f.sdk.reads()) {
        if (r.type == ZVK_CFG_VIDEO) {
            EXPECT_EQ(r.channel, 0u);
            EXPECT_EQ(r.index, 0u);
        }
    }
}

// What the encoding save sends: the edited fields into the stream's block,
// written at (channel, stream) to the camera in focus alone; the bit rate
// whole (32 bits); everything else as read. Refusals send nothing.
TEST(VideoForm, EncodingSaveTable)
{
    struct Case
    {
        const char* what;
        QString gop, bitrate;
        bool written;
        uint16_t gopSent;
        uint32_t bitrateSent;
        QString tip;
    };
    const Case cases[] = {
        {"bit rate past 16 bits", "60", "70000", true, 60, 70000, "Configuration success!"},
        {"limits", "128", "64", true, 128, 64, "Configuration success!"},
        {"GOP 0", "0", "4096", false, 0, 0, "Please enter a number from 1 to 128!"},
        {"GOP 129", "129", "4096", false, 0, 0, "Please enter a number from 1 to 128!"},
        {"bit rate one past the top", "50", "99999", false, 0, 0,
         "Please enter a number from 64 to 99998!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(2, Script({}));
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        f.app.QueryObject(MacOf(2))->SetCheckedFlag(true);   // both checked
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_gop")->setText(c.gop);
        Find<QLineEdit>(form, "lineEdit_bitrate")->setText(c.bitrate);
        Click(form, "pushButton_save_encode");
        std::vector<FormsSdk::Write> writes;
        for (const auto& w : f.sdk.writes())
            if (w.type == ZVK_CFG_VIDEO)
                writes.push_back(w);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
        if (!c.written) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].ip, IpOf(1)) << "the camera in focus alone";
        EXPECT_EQ(writes[0].channel, 0u);
        EXPECT_EQ(writes[0].index, 1u);
        R sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        R expected = Record();
        expected.venc[1].keyinterval = c.gopSent;
        expected.venc[1].bitrate = c.bitrateSent;
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0) << "the rest as read";
    }
}

// The video input goes to every checked camera with the edited header;
// nothing is sent before a good read.
TEST(VideoForm, InputSaveAndRefusal)
{
    FormsFixture f(2, Script({}));
    FormParamVideo form(nullptr, &f.app);
    f.sdk.FailRead(IpOf(1), ZVK_CFG_VIDEO, ZVK_ERR_GENERAL);
    Load(f, form);
    Click(form, "pushButton_save_vi");
    EXPECT_TRUE(f.sdk.writes().empty());

    FormsFixture g(2, Script({}));
    FormParamVideo ok(nullptr, &g.app);
    Load(g, ok);
    g.app.QueryObject(MacOf(2))->SetCheckedFlag(true);
    g.sdk.clearLog();
    SelectValue(Find<QComboBox>(ok, "comboBox_mirror"), 3);
    Find<QSlider>(ok, "horizontalSlider_cropX")->setValue(100);
    Click(ok, "pushButton_save_vi");
    std::vector<FormsSdk::Write> writes;
    for (const auto& w : g.sdk.writes())
        if (w.type == ZVK_CFG_VIDEO)
            writes.push_back(w);
    ASSERT_EQ(writes.size(), 2u);
    for (const auto& w : writes) {
        R sent;
        std::memcpy(&sent, w.bytes.data(), sizeof sent);
        R expected = Record();
        expected.mirror = 3;
        expected.crop_width = 100;
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
        EXPECT_EQ(w.index, 1u);
    }
    EXPECT_EQ(Find<QLabel>(ok, "label_tipMessageVi")->text(), "Configuration success!");
}

// Lists the camera gives are bounded: streams 1 to 5, at most 24
// resolutions, frame rates 1 to 240, quality up to 100.
TEST(VideoForm, CameraListsBounded)
{
    VideoCamera bad;
    bad.streams = 200;
    bad.resCount = 600;   // more than the answer holds
    bad.rateMin = 0;
    bad.rateMax = 0x7FFFFFFF;
    bad.qualityMax = 1000;
    FormsFixture f(1, Script(bad));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_streamId")),
              QStringList({"Main Stream", "Sub Stream", "Third Stream", "Stream4", "Stream5"}));
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_resolution")->count(), FormParamVideo::kListRoom);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_frameRate")->count(), 240);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_quality")->count(), 9);
    EXPECT_TRUE(f.sdk.writes().empty());
}

// MJPEG hides the profile, GOP and bit-rate rows; the resolution list is the
// encoder's own (a query with its type). A switch of the encoder shows the
// stored bit-rate type and profile where its lists hold them (not their
// first entries, CBR and Baseline), and a save after the switch sends them.
TEST(VideoForm, EncoderTypeChoice)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    form.show();
    auto* enc = Find<QComboBox>(form, "comboBox_encodeType");
    enc->setCurrentIndex(1);   // MJPEG
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_FALSE(Find<QWidget>(form, "widget_profile")->isVisible());
    EXPECT_FALSE(Find<QWidget>(form, "widget_gop")->isVisible());
    EXPECT_FALSE(Find<QWidget>(form, "widget_bitrate")->isVisible());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_bitrateType")->currentText(), "VBR");
    enc->setCurrentIndex(2);   // H.265
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_TRUE(Find<QWidget>(form, "widget_profile")->isVisible());
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_profile")->currentText(), "Main");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_bitrateType")->currentText(), "VBR");
    EXPECT_TRUE(f.sdk.writes().empty());

    Click(form, "pushButton_save_encode");
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].enc_type, 6);
    EXPECT_EQ(sent[0].venc[1].profiles, 2);
    EXPECT_EQ(sent[0].venc[1].br_type, 2);
}

// One record per camera and key: a video-input save after an encoding save
// sends the new encoding (the record read again after the encoding save),
// to the camera in focus and every other checked camera, never the
// encoding as it was when the page was read.
TEST(VideoForm, InputSaveAfterEncodingSaveKeepsTheNewEncoding)
{
    FormsFixture f(2, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    f.app.QueryObject(MacOf(2))->SetCheckedFlag(true);
    f.sdk.clearLog();
    Find<QLineEdit>(form, "lineEdit_bitrate")->setText("5000");
    Find<QLineEdit>(form, "lineEdit_gop")->setText("77");
    SaveLikeTheCamera(f, form, "pushButton_save_encode", 1);
    ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_VIDEO), 1);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1)).venc[1].bitrate, 5000u);

    f.sdk.clearLog();
    SelectValue(Find<QComboBox>(form, "comboBox_mirror"), 2);
    SaveLikeTheCamera(f, form, "pushButton_save_vi", 2);
    std::vector<FormsSdk::Write> raw;
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 2u) << "the camera in focus and the other checked one";
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(raw[i].ip);
        EXPECT_EQ(raw[i].index, 1u);
        EXPECT_EQ(sent[i].mirror, 2);
        // The camera in focus holds the encoding saved before; the other
        // checked camera keeps its own encoding: the video input's save
        // carries the mirror alone.
        const bool focus = raw[i].ip == IpOf(1);
        EXPECT_EQ(sent[i].venc[1].bitrate, focus ? 5000u : Record().venc[1].bitrate) << "the encoding saved before";
        EXPECT_EQ(sent[i].venc[1].keyinterval, focus ? 77 : Record().venc[1].keyinterval);
    }
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessageVi")->text(), "Configuration success!");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1)).venc[1].bitrate, 5000u);

    // And the other way round: an encoding save after a video-input save
    // sends the header as the camera has it, the unsaved mirror not at all.
    SelectValue(Find<QComboBox>(form, "comboBox_mirror"), 3);
    f.sdk.clearLog();
    Find<QLineEdit>(form, "lineEdit_bitrate")->setText("6000");
    SaveLikeTheCamera(f, form, "pushButton_save_encode", 1);
    const auto again = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].mirror, 2) << "the video input as saved, not the unsaved pick";
    EXPECT_EQ(again[0].venc[1].bitrate, 6000u);
}

// The recommended bit rate by picture size, the firmware gate and the
// request documents.
TEST(VideoForm, BitrateTableAndDocuments)
{
    const std::tuple<int, int, int> sizes[] = {
        {1920, 1080, 3000}, {2560, 1440, 5000}, {1280, 720, 1000},
        {704, 576, 500},    {3840, 2160, 6000}, {640, 360, 500},
    };
    for (const auto& [w, h, rate] : sizes)
        EXPECT_EQ(FormParamVideo::BitrateForSize(w, h), rate) << w << "x" << h;
    EXPECT_FALSE(FormParamVideo::IsSupportRecommandRate("V1.0.3.22-build:20250308101721"));
    EXPECT_TRUE(FormParamVideo::IsSupportRecommandRate("V1.0.3.23-build:20250401000000"));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    EXPECT_EQ(head.size(), 46);
    EXPECT_EQ(FormParamVideo::EncTypeDocument(6), head + "<venc enc_type='6'></venc></root>");
    EXPECT_EQ(FormParamVideo::SizeDocument(1920, 1080),
              head + "<venc width='1920' height='1080'></venc></root>");
}

// Reset: command 702 with module "3" to the checked cameras, then a read.
TEST(VideoForm, ResetSendsModuleThree)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    f.sdk.clearLog();
    Click(form, "pushButton_reset");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_RESET);
    EXPECT_EQ(f.sdk.commands()[0].input, "3");
    EXPECT_EQ(f.sdk.commands()[0].output, "");
}

// A value the camera's list cannot show (frame rate 20 against 1-15,
// quality 60 against a top of 40) is shown as the nearest entry but goes
// back as read unless the user picks; a picked one goes.
TEST(VideoForm, UnlistedValuesStayAsRead)
{
    VideoCamera c;
    c.rateMax = 15;
    c.qualityMax = 50;
    FormsFixture f(1, Script(c));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_frameRate")->currentText(), "15");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_quality")->currentText(), "4");
    Click(form, "pushButton_save_encode");
    auto sent = [&f]() {
        R r{};
        for (const auto& w : f.sdk.writes())
            if (w.type == ZVK_CFG_VIDEO)
                std::memcpy(&r, w.bytes.data(), sizeof r);
        return r;
    };
    EXPECT_EQ(sent().venc[1].fr_numerator, 20);
    EXPECT_EQ(sent().venc[1].qulity, 60);
    Find<QComboBox>(form, "comboBox_frameRate")->setCurrentIndex(9);   // 10
    Click(form, "pushButton_save_encode");
    EXPECT_EQ(sent().venc[1].fr_numerator, 10);
    EXPECT_EQ(sent().venc[1].qulity, 60);
}

// An encoding save the camera refused keeps the user's values: the next
// save sends them (never the camera's old GOP and frame rate beside the
// values the page shows).
TEST(VideoForm, RefusedEncodingSaveKeepsTheEdits)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    Find<QLineEdit>(form, "lineEdit_gop")->setText("60");
    auto* rate = Find<QComboBox>(form, "comboBox_frameRate");
    SelectValue(rate, 12);
    ASSERT_EQ(rate->currentText(), "12");
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult[IpOf(1)] = ZVK_RESULT(0x81F03);
    }
    Click(form, "pushButton_save_encode");
    EXPECT_EQ(TipText(form), "Configuration failure!");
    {
        QMutexLocker l(&f.sdk.lock);
        f.sdk.writeResult.erase(IpOf(1));
    }
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    EXPECT_EQ(TipText(form), "Configuration success!");
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].keyinterval, 60);
    EXPECT_EQ(sent[0].venc[1].fr_numerator, 12u);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_gop")->text(), "60");
}

// A crop moved before an encoding save is still the user's edit: the next
// video-input save ("Rotation and Mirror") sends it.
TEST(VideoForm, CropMovedBeforeAnEncodingSaveGoesWithTheInputSave)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    Find<QSlider>(form, "horizontalSlider_cropX")->setValue(40);
    ASSERT_EQ(Find<QLabel>(form, "label_cropXTip")->text(), "40");
    Find<QLineEdit>(form, "lineEdit_gop")->setText("60");
    SaveLikeTheCamera(f, form, "pushButton_save_encode", 1);
    const auto encode = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(encode.size(), 1u);
    EXPECT_EQ(encode[0].crop_width, 16) << "the encoding save carries no crop";
    f.sdk.clearLog();
    SaveLikeTheCamera(f, form, "pushButton_save_vi", 1);
    const auto input = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].crop_width, 40);
    EXPECT_EQ(input[0].crop_height, 8);
    EXPECT_EQ(input[0].venc[1].keyinterval, 60) << "the encoding as saved";
}

// A pick on the main stream, then the sub-stream shown: what the lists show
// for the sub-stream in place of its own values (a frame rate beyond the
// camera's range) is not the user's, and its save sends its block as read.
TEST(VideoForm, PickOnOneStreamIsNotAnEditOfTheNext)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Script({})(sdk);
        R r = Record();
        r.venc[2].fr_numerator = 30;   // beyond 25: shown as 25
        r.venc[2].fr_denominator = 1;
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
    });
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    SelectValue(Find<QComboBox>(form, "comboBox_frameRate"), 12);
    auto* stream = Find<QComboBox>(form, "comboBox_streamId");
    stream->setCurrentIndex(1);
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    std::vector<FormsSdk::Write> raw;
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(raw[0].index, 2u);
    EXPECT_EQ(sent[0].venc[2].fr_numerator, 30u);
    EXPECT_EQ(sent[0].venc[2].fr_denominator, 1u);
    R read = Record();
    read.venc[2].fr_numerator = 30;
    read.venc[2].fr_denominator = 1;
    EXPECT_EQ(std::memcmp(&sent[0].venc[2], &read.venc[2], sizeof read.venc[2]), 0)
        << "the sub-stream's block as read";
}

// An untouched bit rate beyond the camera's range goes back as read and
// refuses nothing: an edit of the GOP is saved.
TEST(VideoForm, UntouchedBitrateBeyondTheRangeRefusesNoEdit)
{
    // Below the camera's 64, and beyond what the field shows.
    for (const uint32_t stored : {10u, 200000u}) {
        SCOPED_TRACE(stored);
        FormsFixture f(1, [stored](FormsSdk& sdk) {
            Script({})(sdk);
            R r = Record();
            r.venc[1].bitrate = stored;
            sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
        });
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_gop")->setText("60");
        Click(form, "pushButton_save_encode");
        EXPECT_EQ(TipText(form), "Configuration success!");
        const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].venc[1].keyinterval, 60);
        EXPECT_EQ(sent[0].venc[1].bitrate, stored);
    }
}

// The size or the encoder changed and put back, nothing typed: the lists
// and fields show the camera's values again, and a save sends the stream's
// block as read: the camera's bit rate (not the recommended one for the
// size) and its frame rate beyond the list (30 where the list ends at 25).
TEST(VideoForm, SizeOrEncoderPutBackSendsTheBlockAsRead)
{
    for (const char* control : {"comboBox_resolution", "comboBox_encodeType"}) {
        SCOPED_TRACE(control);
        FormsFixture f(1, Holding(RateBeyondTheList()));
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        const Shown read = ShownOf(form);
        auto* combo = Find<QComboBox>(form, control);
        const int at = combo->currentIndex();
        combo->setCurrentIndex(at == 0 ? 1 : 0);
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        combo->setCurrentIndex(at);
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        EXPECT_EQ(ShownOf(form).bitrate, read.bitrate);
        EXPECT_EQ(ShownOf(form).frameRate, read.frameRate);
        f.sdk.clearLog();
        Click(form, "pushButton_save_encode");
        const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
        ASSERT_EQ(sent.size(), 1u);
        const R want = RateBeyondTheList();
        EXPECT_EQ(sent[0].venc[1].bitrate, 4096u);
        EXPECT_EQ(sent[0].venc[1].fr_numerator, 30u);
        EXPECT_EQ(std::memcmp(&sent[0].venc[1], &want.venc[1], sizeof want.venc[1]), 0)
            << "the block as read";
    }
}

// A crop beyond the slider (514) moved 256 -> 255 -> 256, and a bit-rate
// type the list lacks (0) changed and put back: both go back as read.
TEST(VideoForm, CropAndBitrateTypePutBackGoAsRead)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Script({})(sdk);
        R r = Record();
        r.crop_width = 514;
        r.crop_height = 13575;
        r.venc[1].br_type = 0;
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
    });
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* crop = Find<QSlider>(form, "horizontalSlider_cropX");
    ASSERT_EQ(crop->value(), 256);
    crop->setValue(255);
    crop->setValue(256);
    auto* type = Find<QComboBox>(form, "comboBox_bitrateType");
    const int at = type->currentIndex();
    ASSERT_GE(type->count(), 2);
    type->setCurrentIndex(at == 0 ? 1 : 0);
    type->setCurrentIndex(at);
    FormsFixture::settle();
    f.sdk.clearLog();
    Click(form, "pushButton_save_vi");
    Click(form, "pushButton_save_encode");
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(sent.size(), 2u);
    for (const R& r : sent) {
        EXPECT_EQ(r.crop_width, 514);
        EXPECT_EQ(r.crop_height, 13575);
        EXPECT_EQ(r.venc[1].br_type, 0);
    }
}

// The encoder changed on the main stream, the sub stream shown and the main
// one again: the change is still the user's (shown, and sent), and put back
// there it sends the block as read, whatever the lists showed between (the
// camera's frame rate 30 is beyond the list's 25).
TEST(VideoForm, EditOfAStreamShownAgainIsAnEditAgainstTheRead)
{
    for (const bool putBack : {false, true}) {
        SCOPED_TRACE(putBack ? "put back" : "kept");
        FormsFixture f(1, Holding(RateBeyondTheList()));
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        auto* encoder = Find<QComboBox>(form, "comboBox_encodeType");
        auto* stream = Find<QComboBox>(form, "comboBox_streamId");
        const QString read = encoder->currentText();
        ASSERT_EQ(read, QStringLiteral("H.264"));
        SelectValue(encoder, 6);
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        for (const int at : {1, 0}) {
            stream->setCurrentIndex(at);
            ASSERT_TRUE(WaitIdle(form));
            FormsFixture::settle();
        }
        EXPECT_EQ(encoder->currentText(), QStringLiteral("H.265")) << "the main stream's edit is shown again";
        if (putBack) {
            SelectValue(encoder, 1);
            ASSERT_TRUE(WaitIdle(form));
            FormsFixture::settle();
        }
        f.sdk.clearLog();
        Click(form, "pushButton_save_encode");
        const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
        ASSERT_EQ(sent.size(), 1u);
        const R want = RateBeyondTheList();
        if (putBack) {
            EXPECT_EQ(std::memcmp(&sent[0].venc[1], &want.venc[1], sizeof want.venc[1]), 0)
                << "the block as read: bit rate " << sent[0].venc[1].bitrate << ", frame rate "
                << sent[0].venc[1].fr_numerator << ", encoder " << sent[0].venc[1].enc_type;
        } else {
            EXPECT_EQ(sent[0].venc[1].enc_type, 6u);
        }
    }
}

// The sub stream saved while an edit of the main stream waits: the read
// after the save shows the sub stream again (what the camera took), and the
// main stream's edit is still the user's there, sent by its own save.
TEST(VideoForm, SavedStreamIsShownAgainAndAnotherStreamsEditStays)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* stream = Find<QComboBox>(form, "comboBox_streamId");
    auto* gop = Find<QLineEdit>(form, "lineEdit_gop");
    gop->setText("60");
    stream->setCurrentIndex(1);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    gop->setText("70");
    f.sdk.clearLog();
    SaveLikeTheCamera(f, form, "pushButton_save_encode", 1);
    std::vector<FormsSdk::Write> raw;
    auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(raw[0].index, 2u);
    EXPECT_EQ(sent[0].venc[2].keyinterval, 70);
    EXPECT_EQ(stream->currentIndex(), 1) << "the saved stream is shown after the read";
    EXPECT_EQ(gop->text(), "70");
    stream->setCurrentIndex(0);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_EQ(gop->text(), "60") << "the main stream's edit";
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    raw.clear();
    sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(raw[0].index, 1u);
    EXPECT_EQ(sent[0].venc[1].keyinterval, 60);
    // Put back, the main stream's interval goes as the camera holds it.
    gop->setText("50");
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    raw.clear();
    sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].keyinterval, 50);
}

namespace {

// Waits for everything a click or a change started, gates open.
void Idle(FormParamVideo& form)
{
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

// The video records the encoding Save writes now (raw: the writes).
std::vector<R> SaveEncoding(FormsFixture& f, FormParamVideo& form, std::vector<FormsSdk::Write>* raw = nullptr)
{
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    return Written<R>(f.sdk, ZVK_CFG_VIDEO, raw);
}

// The cameras of Script({}) with two channels, the second holding key
// interval 40 in its main stream (the first 50).
std::function<void(FormsSdk&)> TwoChannels()
{
    return [](FormsSdk& sdk) {
        Script({})(sdk);
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = 3;
            info.channelnum = 2;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            R second = Record();
            second.venc[1].keyinterval = 40;
            sdk.Put<ZVK_CFG_VIDEO>(IpOf(n), second, 1);
        }
    };
}

}  // namespace

// An encoding save the camera holds while the user shows another stream:
// once it is over and the saved stream is shown again, the value saved is
// what the camera holds. A control put back to what it showed before the
// save is an edit against the saved value (the save sends what the screen
// shows); one the user changed during the save stays the user's.
TEST(VideoForm, StreamSwitchedDuringAHeldSaveThenPutBackSendsTheScreen)
{
    struct Case
    {
        const char* what;
        QString during;    // typed while the save is held ("": nothing)
        QString shown;     // the saved stream shown again
        QString final;     // typed before the next save
        uint16_t sent;
    };
    const Case cases[] = {
        {"put back to the value before the save", "", "60", "50", 50},
        {"the saved value kept", "", "60", "60", 60},
        {"typed during the save", "70", "70", "70", 70},
        {"typed during the save, then the saved value", "70", "70", "60", 60},
        {"typed during the save, then the value before", "70", "70", "50", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, Script({}));
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        auto* stream = Find<QComboBox>(form, "comboBox_streamId");
        auto* gop = Find<QLineEdit>(form, "lineEdit_gop");
        gop->setText("60");
        f.sdk.writeGate.Close();
        Find<QAbstractButton>(form, "pushButton_save_encode")->click();
        ASSERT_TRUE(WaitAtGate(f.sdk.writeGate)) << "the encoding save's write";
        if (!c.during.isEmpty())
            gop->setText(c.during);
        stream->setCurrentIndex(1);   // the sub stream, while the camera holds the write
        FormsFixture::settle();
        f.sdk.writeGate.Open();
        Idle(form);
        EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1)).venc[1].keyinterval, 60);
        EXPECT_EQ(stream->currentIndex(), 1) << "the stream the user chose meanwhile";
        EXPECT_EQ(gop->text(), "50") << "the sub stream's own interval";
        stream->setCurrentIndex(0);
        Idle(form);
        EXPECT_EQ(gop->text(), c.shown);
        gop->setText(c.final);
        Idle(form);
        std::vector<FormsSdk::Write> raw;
        const auto sent = SaveEncoding(f, form, &raw);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(raw[0].index, 1u);
        EXPECT_EQ(sent[0].venc[1].keyinterval, c.sent) << "what the screen shows";
    }
}

// A "Rotation and Mirror" save on the second channel: the read after it
// shows the second channel again (not the first), and an encoding Save
// clicked while the save ran goes to the second channel with what was typed
// there.
TEST(VideoForm, ChannelSavedIsShownAfterTheSaveAndAClickMeanwhileGoesThere)
{
    FormsFixture f(1, TwoChannels());
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* channel = Find<QComboBox>(form, "comboBox_chn");
    ASSERT_EQ(channel->count(), 2);
    channel->setCurrentIndex(1);
    Idle(form);
    auto* gop = Find<QLineEdit>(form, "lineEdit_gop");
    ASSERT_EQ(gop->text(), "40") << "the second channel's interval";
    SelectValue(Find<QComboBox>(form, "comboBox_mirror"), 3);
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save_vi")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate)) << "the video-input save's write";
    gop->setText("77");
    Find<QAbstractButton>(form, "pushButton_save_encode")->click();   // taken after the first
    FormsFixture::settle();
    f.sdk.writeGate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountWrites(f.sdk, ZVK_CFG_VIDEO) >= 2; }, 20000))
        << "the encoding save clicked meanwhile";
    Idle(form);
    std::vector<FormsSdk::Write> raw;
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(raw[0].channel, 1u);
    EXPECT_EQ(sent[0].mirror, 3);
    EXPECT_EQ(raw[1].channel, 1u) << "the encoding save goes to the channel it was typed on";
    EXPECT_EQ(raw[1].index, 1u);
    EXPECT_EQ(sent[1].venc[1].keyinterval, 77);
    EXPECT_EQ(sent[1].mirror, 3) << "the second channel's input as saved";
    EXPECT_EQ(channel->currentIndex(), 1) << "the channel saved is shown after the saves";
    EXPECT_EQ(gop->text(), "77");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1), 0).venc[1].keyinterval, 50) << "the first channel untouched";
    for (const auto& r : f.sdk.reads())
        if (r.type == ZVK_CFG_VIDEO)
            EXPECT_EQ(r.channel, 1u) << "every read after the save is of the second channel";
}

// A bit rate the camera holds outside the range (0): the encoder changed,
// "1" typed, the encoder put back. The field keeps the user's "1" (an edit
// against the camera's 0, refused as typed); the camera's 0 typed again, the
// screen is the read one and saves as the untouched one does (no refusal,
// the 0 as read).
TEST(VideoForm, BitrateTypedAcrossAnEncoderPutBackIsJudgedAsShown)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Script({})(sdk);
        R r = Record();
        r.venc[1].bitrate = 0;
        sdk.Put<ZVK_CFG_VIDEO>(IpOf(1), r);
    });
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* encoder = Find<QComboBox>(form, "comboBox_encodeType");
    auto* bitrate = Find<QLineEdit>(form, "lineEdit_bitrate");
    ASSERT_EQ(bitrate->text(), "0");
    SelectValue(encoder, 6);
    Idle(form);
    bitrate->setText("1");
    SelectValue(encoder, 1);
    Idle(form);
    EXPECT_EQ(bitrate->text(), "1") << "the user's number stays";
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    EXPECT_EQ(TipText(form), "Please enter a number from 64 to 99998!");
    EXPECT_EQ(CountWrites(f.sdk, ZVK_CFG_VIDEO), 0);
    bitrate->setText("0");
    Idle(form);
    f.sdk.clearLog();
    Click(form, "pushButton_save_encode");
    EXPECT_EQ(TipText(form), "Configuration success!");
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(sent.size(), 1u);
    R want = Record();
    want.venc[1].bitrate = 0;
    EXPECT_EQ(std::memcmp(&sent[0], &want, sizeof want), 0) << "the record as read";
}

// An interval typed, then hidden by MJPEG, then the sub stream shown and the
// main one again: the hidden field still holds the user's interval, and the
// save sends it with the encoder.
TEST(VideoForm, HiddenFieldsEditSurvivesAStreamSwitch)
{
    FormsFixture f(1, Script({}));
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* gop = Find<QLineEdit>(form, "lineEdit_gop");
    auto* stream = Find<QComboBox>(form, "comboBox_streamId");
    gop->setText("60");
    SelectValue(Find<QComboBox>(form, "comboBox_encodeType"), 2);   // MJPEG: the interval hidden
    Idle(form);
    ASSERT_FALSE(gop->isVisibleTo(&form));
    for (const int at : {1, 0}) {
        stream->setCurrentIndex(at);
        Idle(form);
    }
    EXPECT_EQ(gop->text(), "60");
    const auto sent = SaveEncoding(f, form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].enc_type, 2);
    EXPECT_EQ(sent[0].venc[1].keyinterval, 60) << "the hidden field's edit";
}

// On the sub stream with another encoder, a save held by the camera while
// the bit rate or the interval is typed, and Save clicked again: the first
// write is the screen at its click, the second sends what was typed, and
// the read between them keeps it on screen.
TEST(VideoForm, EditDuringAHeldSaveOfAnotherStreamGoesWithTheNextSave)
{
    for (const char* field : {"lineEdit_bitrate", "lineEdit_gop"}) {
        SCOPED_TRACE(field);
        FormsFixture f(1, Script({}));
        FormParamVideo form(nullptr, &f.app);
        Load(f, form);
        Find<QComboBox>(form, "comboBox_streamId")->setCurrentIndex(1);
        Idle(form);
        SelectValue(Find<QComboBox>(form, "comboBox_encodeType"), 6);
        Idle(form);
        auto* edit = Find<QLineEdit>(form, field);
        const uint32_t before = edit->text().toUInt();
        f.sdk.clearLog();
        f.sdk.writeGate.Close();
        Find<QAbstractButton>(form, "pushButton_save_encode")->click();
        ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
        edit->setText(QString::number(before - 1));
        Find<QAbstractButton>(form, "pushButton_save_encode")->click();
        FormsFixture::settle();
        f.sdk.writeGate.Open();
        Idle(form);
        std::vector<FormsSdk::Write> raw;
        const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO, &raw);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(raw[1].index, 2u);
        EXPECT_EQ(edit->text(), QString::number(before - 1));
        const bool rate = QString::fromLatin1(field) == QLatin1String("lineEdit_bitrate");
        EXPECT_EQ(rate ? sent[0].venc[2].bitrate : sent[0].venc[2].keyinterval, before);
        EXPECT_EQ(rate ? sent[1].venc[2].bitrate : sent[1].venc[2].keyinterval, before - 1);
        EXPECT_EQ(sent[1].venc[2].enc_type, 6);
    }
}

namespace {

// The cameras of Script({}) whose lists depend on the choices: H.265 lists
// 1920 x 1080 first, then 1280 x 720 and 2560 x 1440; 2560 x 1440 runs at 1
// to 30 frames a second, the other sizes at 1 to 25.
std::function<void(FormsSdk&)> DependentLists()
{
    return [](FormsSdk& sdk) {
        Script({})(sdk);
        sdk.abilityOf = [](const std::string&, const _ZVK_CAPABILITY_HEAD_S& head, const char* request, char* buffer,
                           unsigned long size) {
            AbilityBuffer b;
            const std::string doc = request ? request : "";
            if (head.type[0] == ZVK_CAP_VI) {
                _ZVK_VI_ABILITY_S vi{};
                vi.width = 2560;
                vi.height = 1440;
                b.Block(std::vector<_ZVK_VI_ABILITY_S>{vi});
                b.Block(std::vector<_ZVK_VENC_ABILITY_S>{Encoder(1, {1, 2}, {1, 2, 3}), Encoder(6, {1, 2}, {1, 2})});
                b.Block(Sizes(3));
                b.Range(64, 99998);
                b.Range(1, 150);
                b.Range(1, 100);
            } else if (head.type[0] == ZVK_CAP_RES) {
                if (doc.find("enc_type='6'") != std::string::npos)
                    b.Block(std::vector<_ZVK_RES_ABILITY_S>{{1920, 1080}, {1280, 720}, {2560, 1440}});
                else
                    b.Block(Sizes(3));
            } else if (head.type[0] == ZVK_CAP_FRAMERATE) {
                b.Range(1, doc.find("width='2560'") != std::string::npos ? 30 : 25);
                if (head.type[1] == ZVK_CAP_RECOMMEND_VBITRATE)
                    b.Range(1024, 4096);
            }
            return b.CopyTo(buffer, size);
        };
    };
}

}  // namespace

// A size picked and a frame rate only its list has, then "Rotation and
// Mirror" saved: the read after the save shows the encoding edits as they
// were (the size's own frame rates, the rate picked there), and the
// encoding save sends them.
TEST(VideoForm, EncodingEditsOfDependentListsStayAcrossTheInputSave)
{
    FormsFixture f(1, DependentLists());
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* size = Find<QComboBox>(form, "comboBox_resolution");
    auto* rate = Find<QComboBox>(form, "comboBox_frameRate");
    ASSERT_EQ(rate->count(), 25);
    SelectValue(size, (1440 << 16) | 2560);
    Idle(form);
    ASSERT_EQ(rate->count(), 30);
    SelectValue(rate, 28);
    SelectValue(Find<QComboBox>(form, "comboBox_mirror"), 3);
    SaveLikeTheCamera(f, form, "pushButton_save_vi", 1);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1)).mirror, 3);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_VIDEO>(IpOf(1)).venc[1].width, 1920) << "the input save carries no encoding";
    EXPECT_EQ(size->currentText(), "2560 x 1440");
    EXPECT_EQ(rate->currentText(), "28") << "the rate picked in the size's own list";
    const auto sent = SaveEncoding(f, form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].width, 2560);
    EXPECT_EQ(sent[0].venc[1].fr_numerator, 28);
}

// A size picked, then another encoder whose list holds it behind the
// stream's own size: the user's size stays picked (shown and sent with the
// encoder), whatever entry the list shows first.
TEST(VideoForm, SizePickedStaysThroughAnEncoderRefill)
{
    FormsFixture f(1, DependentLists());
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* size = Find<QComboBox>(form, "comboBox_resolution");
    SelectValue(size, (720 << 16) | 1280);
    Idle(form);
    SelectValue(Find<QComboBox>(form, "comboBox_encodeType"), 6);
    Idle(form);
    ASSERT_EQ(size->itemText(0), "1920 x 1080");
    EXPECT_EQ(size->currentText(), "1280 x 720");
    const auto sent = SaveEncoding(f, form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].venc[1].enc_type, 6);
    EXPECT_EQ(sent[0].venc[1].width, 1280);
    EXPECT_EQ(sent[0].venc[1].height, 720);
}

// While an encoding save is held: a bit rate typed, and a size changed and
// put back (their lists refilled once the save is over); Save clicked
// again. The typed rate is still the user's: shown, and sent by the second
// save.
TEST(VideoForm, RateTypedDuringAHeldSaveSurvivesARefillAfterIt)
{
    FormsFixture f(1, DependentLists());
    FormParamVideo form(nullptr, &f.app);
    Load(f, form);
    auto* size = Find<QComboBox>(form, "comboBox_resolution");
    auto* bitrate = Find<QLineEdit>(form, "lineEdit_bitrate");
    Find<QLineEdit>(form, "lineEdit_gop")->setText("60");
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save_encode")->click();
    ASSERT_TRUE(WaitAtGate(f.sdk.writeGate));
    bitrate->setText("4095");
    const int at = size->currentIndex();
    size->setCurrentIndex(at == 0 ? 1 : 0);
    size->setCurrentIndex(at);
    Find<QAbstractButton>(form, "pushButton_save_encode")->click();
    FormsFixture::settle();
    f.sdk.writeGate.Open();
    Idle(form);
    const auto sent = Written<R>(f.sdk, ZVK_CFG_VIDEO);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].venc[1].bitrate, 4096u);
    EXPECT_EQ(sent[1].venc[1].bitrate, 4095u) << "the rate typed while the first save was held";
    EXPECT_EQ(sent[1].venc[1].keyinterval, 60);
    EXPECT_EQ(bitrate->text(), "4095");
}
