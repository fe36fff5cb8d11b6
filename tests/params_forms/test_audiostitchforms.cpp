// "Audio Setup" and "Stitch": what a read shows, what a save sends, the
// refusals, and the camera's lists bounded.
#include "media_support.h"

#include "params/formparamaudio.h"
#include "params/formparamstitch.h"
#include "params/mediapreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using A = FormParamAudio::R;
using S = FormParamStitch::R;

// The audio record every scripted camera starts with, and the base from which the tests build the
// record they expect back. Changing a value here changes both sides of those comparisons, and also
// the texts ReadShowsTheCamerasChoices looks for.
A AudioRecord()
{
    // Fields not set below stay zero, so a whole-record memcmp also catches a save that disturbs a
    // field no test names.
    A r{};
    r.on = 1;
    r.input_type = 2;
    r.encode_type = 7;
    r.bit = 16;
    r.sample_rate = 44100;   // not in the camera's list
    r.capture_volume = 200;
    r.playback_volume = 100;
    r.packet_len = 320;
    r.aec_intensity = 5;
    r.enable_aec = 1;
    r.denoise_level = 2;
    return r;
}

// What a test may vary about the camera's answers. The defaults list two sampling rates, neither
// of them the record's 44100, so every default read meets a rate the box cannot show.
struct AudioCamera
{
    std::vector<_ZVK_FIXED_S> samples = {{8000}, {16000}};
    // Kept apart from samples.size() so that a test can claim more entries than it sends. A test
    // that changes samples must set this as well.
    uint32_t sampleCount = 2;
    // Type 9 gets no entry in the encoder box: three types are sent and ReadShowsTheCamerasChoices
    // expects two texts. The record's own type 7 comes last, so selecting it cannot pass by
    // falling back to the first entry.
    std::vector<_ZVK_FIXED_S> encoders = {{3}, {9}, {7}};
    int denoiseLevels = 4;
};

// Builds the setup step for FormsFixture: cameras 1 and 2 get the same audio, capability and
// stitch records, so both forms can use one script.
std::function<void(FormsSdk&)> AudioScript(AudioCamera c = {})
{
    return [c](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            sdk.Put<ZVK_CFG_AUDIO>(IpOf(n), AudioRecord());
            _ZVK_CAPABILITY_SYS_MODULE_S caps{};
            caps.sys_cap_audioaec = 1;
            caps.sys_cap_denoise_level_num = c.denoiseLevels;
            // Narrower than the 1 to 50000 the stitch page shows by default; RangeAndPreviewGate
            // expects these limits once the camera reports a firmware version that has them.
            caps.sys_cap_stitch_distance_min = 100;
            caps.sys_cap_stitch_distance_max = 9000;
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(n), caps);
            S stitch{};
            stitch.mode = 3;
            stitch.distance = 1200;
            sdk.Put<ZVK_CFG_STITCH>(IpOf(n), stitch);
        }
        // The handler outlives this call, so it holds its own copy of c. Only the sample and audio
        // encoder request gets lists, in the order rates, encoders, then a third list; any other
        // request is answered from a buffer with no blocks.
        sdk.abilityFor = [c](const std::string&, const _ZVK_CAPABILITY_HEAD_S& head, char* buffer,
                             unsigned long size) {
            AbilityBuffer b;
            if (head.type[0] == ZVK_CAP_SAMPLE && head.type[1] == ZVK_CAP_AENC) {
                b.Block(c.samples, c.sampleCount);
                b.Block(c.encoders);
                b.Block(std::vector<_ZVK_FIXED_S>{{1}, {2}});
            }
            return b.CopyTo(buffer, size);
        };
    };
}

// The box's texts in order, so one comparison checks content, order and that nothing extra is
// listed.
QStringList Items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}


}  // namespace

TEST(AudioForm, ReadShowsTheCamerasChoices)
{
    FormsFixture f(1, AudioScript());
    FormParamAudio form(nullptr, &f.app);
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_encodeType")), QStringList({"G711A", "AAC"}));
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_encodeType")->currentText(), "AAC");
    // The camera's 44100 is not listed, so the box falls back to the first rate.
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_samplingRate")->currentText(), "8000");
    EXPECT_FALSE(Find<QWidget>(form, "widget_inputType")->isVisibleTo(&form));
    EXPECT_TRUE(Find<QWidget>(form, "widget_aec")->isVisibleTo(&form));
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_aec")->isChecked());
    // The record holds level 2; the texts count from 1, so it shows as 3.
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_denoiseLevel")->currentText(), "3");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_captureVolume")->text(), "200");
    // Showing a fallback rate must not send anything by itself.
    EXPECT_TRUE(f.sdk.writes().empty());
    // A rate the user picks goes back.
    Find<QComboBox>(form, "comboBox_samplingRate")->setCurrentIndex(1);
    Click(form, "pushButton_save");
    const auto writes = Written<A>(f.sdk, ZVK_CFG_AUDIO);
    ASSERT_EQ(writes.size(), 1u);
    // Index 1 is the second listed rate, 16000. Once the user picks, the choice replaces the 44100
    // that an untouched box would send back.
    EXPECT_EQ(writes[0].sample_rate, 16000u);
}

// The save: the edited fields, the rest as read (an unlisted sampling rate
// included); empty volumes refused.
TEST(AudioForm, SaveTable)
{
    struct Case
    {
        const char* what;
        QString capture, playback;
        bool written;
        QString tip;
    };
    const Case cases[] = {
        {"top volume", "255", "0", true, "Configuration success!"},
        {"empty input volume", "", "10", false, "Please enter a number from 0 to 255!"},
        {"empty output volume", "10", "", false, "Please enter a number from 0 to 255!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, AudioScript());
        FormParamAudio form(nullptr, &f.app);
        f.show(form, 1);
        ASSERT_TRUE(WaitIdle(form));
        // Drops what loading the page logged, so the writes counted below come from the save
        // alone.
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_captureVolume")->setText(c.capture);
        Find<QLineEdit>(form, "lineEdit_playbackVolume")->setText(c.playback);
        Click(form, "pushButton_save");
        const auto writes = Written<A>(f.sdk, ZVK_CFG_AUDIO);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
        if (!c.written) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        A expected = AudioRecord();
        // 255 is the largest value the field's cast can carry; 256 would wrap to 0, so a new row
        // has to stay within the range the tip names.
        expected.capture_volume = uint8_t(c.capture.toUInt());
        expected.playback_volume = uint8_t(c.playback.toUInt());
        // The unlisted rate (44100) shown as the first listed one, not
        // chosen by the user: the camera's stays.
        EXPECT_EQ(std::memcmp(&writes[0], &expected, sizeof expected), 0);
    }
}

// Counts past the answer and lists past the room are bounded; an empty
// list leaves its field as read; the denoise levels at most 16.
TEST(AudioForm, CameraListsBounded)
{
    AudioCamera c;
    c.samples.clear();
    // Forty rates, 8000 to 8039, again without 44100, so the untouched save below must still send
    // the camera's own rate.
    for (int i = 0; i < 40; ++i)
        c.samples.push_back({8000 + i});
    c.sampleCount = 100000;   // far past the answer
    c.encoders.clear();
    c.denoiseLevels = 1000000;
    FormsFixture f(1, AudioScript(c));
    FormParamAudio form(nullptr, &f.app);
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_samplingRate")->count(), FormParamAudio::kListRoom);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_denoiseLevel")->count(), FormParamAudio::kMaxDenoiseLevels);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const auto writes = Written<A>(f.sdk, ZVK_CFG_AUDIO);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].encode_type, 7) << "no encoder listed: the camera's stays";
    EXPECT_EQ(writes[0].sample_rate, 44100u);
}

// Tries both ends of the default range and the values just outside. 50000 is accepted although the
// script's capabilities say 9000, because this camera has been given no firmware version.
TEST(StitchForm, SaveTable)
{
    struct Case
    {
        const char* what;
        QString distance;
        bool written;
        QString tip;
    };
    const Case cases[] = {
        {"zero", "0", false, "The distance param in error!"},
        {"top", "50000", true, "Configuration success!"},
        {"one past the top", "50001", false, "The distance param in error!"},
        {"empty", "", false, "The distance param in error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the fixture and the form, so it is destroyed after both.
        NoPlay noPlay;
        FormsFixture f(1, AudioScript());
        FormParamStitch form(nullptr, &f.app);
        f.show(form, 1);
        ASSERT_TRUE(WaitIdle(form));
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_distance")->text(), "1200");
        EXPECT_EQ(Find<QLabel>(form, "label_distanceRange")->text(), "(1-50000)mm");
        // The preview has to be open for the save to go out; RangeAndPreviewGate covers the closed
        // case.
        EXPECT_EQ(form.Preview()->OpenedChannel(), 0);
        f.sdk.clearLog();
        Find<QLineEdit>(form, "lineEdit_distance")->setText(c.distance);
        Click(form, "pushButton_save");
        // The typed records carry only the payload; the stream index is read from the raw writes.
        std::vector<FormsSdk::Write> raw;
        const auto writes = Written<S>(f.sdk, ZVK_CFG_STITCH, &raw);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
        if (!c.written) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        // The literal holds because "top" is the only accepted row; another accepted row would
        // need its own expected distance.
        EXPECT_EQ(writes[0].distance, 50000u);
        EXPECT_EQ(writes[0].mode, 3) << "the mode as read";
        EXPECT_EQ(raw[0].index, 0u) << "the write's stream is 0";
    }
}

// The camera's own range on firmware that has one; a save without the
// preview does nothing.
TEST(StitchForm, RangeAndPreviewGate)
{
    NoPlay noPlay;
    FormsFixture f(1, AudioScript());
    _ZVK_EVENT_DEVICE_INFO_EX record = FakeReply(1, "V1.0.4.3-build:20250707000000");
    // Done before the form is shown, so the version is already known when the page chooses its
    // range.
    f.app.QueryObject(MacOf(1))->SetSearchInfo(&record, 0);
    FormParamStitch form(nullptr, &f.app);
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(Find<QLabel>(form, "label_distanceRange")->text(), "(100-9000)mm");
    emit form.CloseVideo();
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    // The distance still reads 1200, inside 100 to 9000, so the range check is not what stops this
    // save. The empty tip shows that it ends silently, with neither success nor an error.
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "");
}

// An echo-cancelling switch the box cannot show (2) goes back as read on a
// save of another field.
TEST(AudioForm, UntouchedEchoSwitchGoesBackAsRead)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        // The common script runs first and camera 1's audio record is then replaced; in the other
        // order the script would put the switch back to 1.
        AudioScript()(sdk);
        A r = AudioRecord();
        r.enable_aec = 2;
        sdk.Put<ZVK_CFG_AUDIO>(IpOf(1), r);
    });
    FormParamAudio form(nullptr, &f.app);
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    f.sdk.clearLog();
    Find<QLineEdit>(form, "lineEdit_captureVolume")->setText("10");
    Click(form, "pushButton_save");
    const auto writes = Written<A>(f.sdk, ZVK_CFG_AUDIO);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].enable_aec, 2);
    A expected = AudioRecord();
    expected.enable_aec = 2;
    expected.capture_volume = 10;
    // Volume is the only edit, so every other byte must match what was read, including the switch
    // value 2 that a checked or unchecked box alone could not give back.
    EXPECT_EQ(std::memcmp(&writes[0], &expected, sizeof expected), 0);
}
