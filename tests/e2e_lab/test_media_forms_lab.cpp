// The media pages end to end: the program started as main() starts it, in a
// test network of 4 simulated cameras serving RTSP, driven through its
// tree, tabs and forms, checked against what the simulator received and
// stores.
//
//   1. "Video Setup": the read shows the stored main stream; a save of the
//      encoding changes exactly the edited fields of that stream;
//   2. "Image Setup": the page plays the camera's stream in its preview, its
//      read writes nothing; a drag of a slider sends at most one write per
//      step and the camera ends at the last value; leaving the page closes
//      the preview;
//   3. "Audio Setup": a save changes exactly the edited volume;
//   4. "Stitch" (a camera with stitching settings): the preview plays
//      channel 1, a save changes exactly the distance.
#include "params_tab_lab.h"

#include "params/formparamimg.h"
#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"

#include <QLineEdit>
#include <QSlider>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kFull = 0;     // "full" profile: three streams
constexpr int kStitch = 1;   // "basic" profile: stitching settings
constexpr int kCameras = 4;

const char* const kVideo = "/cgi/media.cgi?get=video";
const char* const kImg = "/cgi/media.cgi?get=img";
const char* const kAudio = "/cgi/media.cgi?get=audio";
const char* const kStitchDoc = "/cgi/media.cgi?get=stitch";
const char* const kMedia = "Media Setup";
constexpr int kFirstPictureMs = 30000;

MediaPreview* PreviewOf(ParamForm* form)
{
    return form ? form->findChild<MediaPreview*>() : nullptr;
}

bool PlaysPicture(ParamForm* form)
{
    return WaitFor([form] {
        MediaPreview* p = PreviewOf(form);
        return p && p->widget() && !p->widget()->getShownImage().isNull();
    }, kFirstPictureMs);
}

// The form's read and the steps after it (abilities, lists) have ended.
bool Settled(ParamForm* form)
{
    if (!ParamsTab::WaitRead(form))
        return false;
    return WaitFor([form] { return !form->IsBusy(); }, 20000);
}

class MediaFormsLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.startMs = 60000;
        StartProgram(o);
    }
    static void TearDownTestSuite() { StopProgram(); }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        ASSERT_TRUE(WaitFor([] {
            for (int i = 0; i < kCameras; ++i)
                if (!ProgramLab::IsOpen(i))
                    return false;
            return true;
        }, 60000));
        ASSERT_TRUE(ParamsTab::Show());
    }
};

}  // namespace

TEST_F(MediaFormsLab, VideoSetupSavesTheEditedFieldsOfItsStream)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kFull));
    ParamForm* form = ParamsTab::OpenPage(kMedia, "Video Setup");
    ASSERT_TRUE(Settled(form));
    const QMap<QString, QString> before = StoredFields(kFull, kVideo);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_bitrate")->text(),
              before.value(QStringLiteral("root[0]/video[0]/venc[0]@bitrate")));
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_resolution")->currentText(), "2560 x 1440");
    const double since = Now();
    TypeInto(Child<QLineEdit>(form, "lineEdit_bitrate"), QStringLiteral("6000"));
    TypeInto(Child<QLineEdit>(form, "lineEdit_gop"), QStringLiteral("60"));
    Press(form, "pushButton_save_encode");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    const QMap<QString, QString> after = StoredFields(kFull, kVideo);
    EXPECT_EQ(ChangedFields(before, after), (std::set<std::string>{"bitrate", "keyinterval"}));
    EXPECT_EQ(after.value(QStringLiteral("root[0]/video[0]/venc[0]@bitrate")), "6000");
    EXPECT_EQ(Requests(kFull, "set=video", since).size(), 1u);
}

TEST_F(MediaFormsLab, ImageSetupPlaysAndAppliesADragWithoutWritingOnRead)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kFull));
    const double since = Now();
    ParamForm* form = ParamsTab::OpenPage(kMedia, "Image Setup");
    ASSERT_TRUE(Settled(form));
    EXPECT_EQ(Writes(kFull, since), 0) << "a read writes nothing";
    EXPECT_TRUE(PlaysPicture(form)) << "the preview shows the camera's stream";

    // Open the day/night section and drag its sensitivity slider.
    Press(form, "pushButton_d2n");
    auto* slider = Child<QSlider>(form, "horizontalSlider_icrSensitivity");
    ASSERT_TRUE(slider);
    slider->setValue(0);
    ASSERT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 20000));
    const double drag = Now();
    const int steps = 40;
    for (int i = 0; i < steps; ++i) {
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QTest::qWait(5);
    }
    ASSERT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 20000));
    const int writes = int(Requests(kFull, "set=img", drag).size());
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, steps);
    EXPECT_EQ(Field(StoredFields(kFull, kImg), "@sensitivity"), QString::number(steps));
    EXPECT_EQ(Child<QLabel>(form, "label_icrSensitivityTip")->text(), QString::number(steps));

    // Another page of the group: the preview goes.
    ASSERT_TRUE(ParamsTab::OpenPage(kMedia, "Video Setup"));
    EXPECT_TRUE(WaitFor([form] { return PreviewOf(form)->widget() == nullptr; }, 5000));
}

TEST_F(MediaFormsLab, AudioSetupSavesTheEditedVolume)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kFull));
    ParamForm* form = ParamsTab::OpenPage(kMedia, "Audio Setup");
    ASSERT_TRUE(Settled(form));
    const QMap<QString, QString> before = StoredFields(kFull, kAudio);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_captureVolume")->text(), Field(before, "@capture_volume"));
    TypeInto(Child<QLineEdit>(form, "lineEdit_captureVolume"), QStringLiteral("77"));
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(ChangedFields(before, StoredFields(kFull, kAudio)),
              (std::set<std::string>{"capture_volume"}));
}

TEST_F(MediaFormsLab, StitchPlaysChannelOneAndSavesTheDistance)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kStitch));
    ParamForm* form = ParamsTab::OpenPage(kMedia, "Stitch");
    ASSERT_TRUE(Settled(form));
    EXPECT_TRUE(PlaysPicture(form));
    EXPECT_EQ(PreviewOf(form)->OpenedChannel(), 0);
    const QMap<QString, QString> before = StoredFields(kStitch, kStitchDoc);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_distance")->text(), Field(before, "@distance"));
    TypeInto(Child<QLineEdit>(form, "lineEdit_distance"), QStringLiteral("450"));
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(ChangedFields(before, StoredFields(kStitch, kStitchDoc)),
              (std::set<std::string>{"distance"}));
}
