// The media forms that draw over the camera's picture, and the talk pop-up,
// end to end: the program itself against the simulated cameras, one program
// lab for the whole family.
//
// OSD: the title's box dragged on the live picture is saved at once; the
// camera stores the new place and nothing else changes.
//
// Privacy mask and ROI: a rectangle drawn with the mouse on the form's live
// picture is stored by the camera as the editor's percent; every other
// field stays as the camera had it.
//
// Talk: the search tab's "Talk" on two checked cameras, the pop-up's
// "OpenTalk" with a file-fed microphone (the lab has no sound card): each
// checked camera's talk peer receives the recording whole and in order, an
// unchecked one nothing; "CloseTalk" closes the channels.
#include "params_tab_lab.h"
#include "program_lab.h"

#include "params/formparammask.h"
#include "params/formparamosd.h"
#include "params/formparamroi.h"
#include "params/mediapreview.h"
#include "search/formparamtalk.h"
#include "video/ffmpegwidget.h"
#include "video/recteditor.h"
#include "search/formtabsearch.h"
#include "video/audiocapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kTalkA = 0;
constexpr int kTalkB = 1;
constexpr int kSilent = 2;  // not checked: receives nothing
constexpr int kForms = 3;   // the overlay forms' camera

// 8000 Hz mono 16-bit: a little over three blocks of 4096 bytes.
QByteArray Recording()
{
    QByteArray pcm(3 * 4096 + 2000, '\0');
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char((i * 13) ^ (i >> 8));
    return pcm;
}

QJsonObject TalkState(int index)
{
    return getJson("/cameras/" + std::to_string(index) + "/talk").object();
}

FormParamTalk* TalkPopup()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = top->findChild<FormParamTalk*>())
            return form;
    return nullptr;
}

class OverlayFormsLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        StartProgram(o);
    }
    static void TearDownTestSuite()
    {
        SetAudioSourceFactory(nullptr);
        StopProgram();
    }
};

TEST_F(OverlayFormsLab, TalkSendsTheMicrophoneToTheCheckedCameras)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("talk.raw");
    const QByteArray pcm = Recording();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pcm);
    }
    // Real-time pace: a block every 256 ms, as a microphone gives them.
    SetAudioSourceFactory([path] { return MakeFileAudioSource(path, 4096, 256); });

    UncheckAll();
    ASSERT_TRUE(CheckRows({kTalkA, kTalkB}));
    Click(TabButton("pushButton_talk"));
    QPointer<FormParamTalk> form = TalkPopup();
    ASSERT_FALSE(form.isNull());
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    auto* open = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_openTalk"));
    auto* close = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_closeTalk"));
    ASSERT_TRUE(open && close);
    Click(open);
    for (int index : {kTalkA, kTalkB}) {
        ASSERT_TRUE(WaitFor([&] { return TalkState(index).value(QLatin1String("bytes")).toInt() >= pcm.size(); },
                            30000))
            << index << ": " << QJsonDocument(TalkState(index)).toJson().toStdString();
        const QJsonObject talk = TalkState(index);
        EXPECT_TRUE(talk.value(QLatin1String("open")).toBool()) << index;
        EXPECT_EQ(talk.value(QLatin1String("frames")).toInt(), 4) << index;
        EXPECT_EQ(QByteArray::fromHex(talk.value(QLatin1String("data_hex")).toString().toLatin1()), pcm)
            << index << ": the recording whole and in order";
    }
    EXPECT_EQ(TalkState(kSilent).value(QLatin1String("opens")).toInt(), 0);

    Click(close);
    for (int index : {kTalkA, kTalkB})
        EXPECT_TRUE(WaitFor([&] { return !TalkState(index).value(QLatin1String("open")).toBool(); }, 15000))
            << index;
    EXPECT_TRUE(open->isEnabled());
    // Closing the window deletes the pop-up.
    form->window()->close();
    EXPECT_TRUE(WaitFor([&] { return form.isNull(); }));
    SetAudioSourceFactory(nullptr);
}

// Opens a media page on the forms' camera, waits for its read and its
// preview; the preview's widget (null with a failure).
FFmpegWidget* OpenPreviewPage(const char* page, ParamForm** form)
{
    if (!ParamsTab::Show() || !ParamsTab::ClickCamera(kForms))
        return nullptr;
    *form = ParamsTab::OpenPage(QStringLiteral("Media Setup"), QString::fromLatin1(page));
    if (!ParamsTab::WaitRead(*form))
        return nullptr;
    auto* rect = qobject_cast<RectAreaForm*>(*form);
    if (!rect || !WaitFor([rect] { return rect->Preview()->widget() && rect->IsLoaded(); }, 15000)) {
        ADD_FAILURE() << page << ": no preview";
        return nullptr;
    }
    FFmpegWidget* w = rect->Preview()->widget();
    if (!WaitFor([w] { return w->width() > 100 && w->height() > 100; }, 5000))
        ADD_FAILURE() << page << ": the preview was not laid out";
    return w;
}

// A left drag on the preview from one fraction of its size to another.
void Drag(FFmpegWidget* w, QPointF from, QPointF to)
{
    const QPoint a(int(from.x() * w->width()), int(from.y() * w->height()));
    const QPoint b(int(to.x() * w->width()), int(to.y() * w->height()));
    // Delivered at once, in order (a window system's moves may merge).
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

std::set<std::string> Expected(std::initializer_list<const char*> names)
{
    std::set<std::string> out;
    for (const char* n : names)
        out.insert(n);
    return out;
}

TEST_F(OverlayFormsLab, PrivacyMaskStoresTheDrawnRectangle)
{
    ParamForm* form = nullptr;
    FFmpegWidget* w = OpenPreviewPage("Privacy Mask", &form);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rectEditor().area(), QRect(QPoint(10, 10), QPoint(25, 30))) << "area 1 as the camera has it";
    const auto before = StoredFields(kForms, "/cgi/media.cgi?get=mask");
    Drag(w, {0.2, 0.3}, {0.6, 0.7});
    const QRect drawn = w->rectEditor().area();
    EXPECT_NEAR(drawn.left(), 20, 1);
    EXPECT_NEAR(drawn.top(), 30, 1);
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), QStringLiteral("Configuration success!"));
    const auto after = StoredFields(kForms, "/cgi/media.cgi?get=mask");
    EXPECT_EQ(ChangedFields(before, after), Expected({"x", "y", "width", "height"}));
    EXPECT_EQ(after.value("root[0]/mask[0]/area[0]@x").toInt(), drawn.left());
    EXPECT_EQ(after.value("root[0]/mask[0]/area[0]@y").toInt(), drawn.top());
    EXPECT_EQ(after.value("root[0]/mask[0]/area[0]@width").toInt(), drawn.right() - drawn.left());
    EXPECT_EQ(after.value("root[0]/mask[0]/area[0]@height").toInt(), drawn.bottom() - drawn.top());
}

TEST_F(OverlayFormsLab, RoiStoresTheDrawnRectangleOfTheChosenStream)
{
    ParamForm* form = nullptr;
    FFmpegWidget* w = OpenPreviewPage("ROI", &form);
    ASSERT_TRUE(w);
    auto* roi = qobject_cast<FormParamRoi*>(form);
    ASSERT_TRUE(roi);
    auto* streams = Child<QComboBox>(form, "comboBox_streamId");
    ASSERT_TRUE(streams && streams->count() >= 2);
    const auto before = StoredFields(kForms, "/cgi/media.cgi?get=roi");
    streams->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return roi->Stream() == 2 && !roi->IsBusy() && roi->Preview()->widget(); }, 15000));
    w = roi->Preview()->widget();
    ASSERT_TRUE(WaitFor([w] { return w->width() > 100; }, 5000));
    Drag(w, {0.5, 0.1}, {0.9, 0.4});
    const QRect drawn = w->rectEditor().area();
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), QStringLiteral("Configuration success!"));
    const auto after = StoredFields(kForms, "/cgi/media.cgi?get=roi");
    EXPECT_EQ(ChangedFields(before, after), Expected({"x", "y", "width", "height"}));
    // The second stream's element holds it; stream 1 is as it was.
    EXPECT_EQ(after.value("root[0]/roi[1]/area[0]@x").toInt(), drawn.left());
    EXPECT_EQ(after.value("root[0]/roi[1]/area[0]@width").toInt(), drawn.right() - drawn.left());
    EXPECT_EQ(after.value("root[0]/roi[0]/area[0]@x"), before.value("root[0]/roi[0]/area[0]@x"));
}

TEST_F(OverlayFormsLab, OsdDragMovesTheTitle)
{
    ASSERT_TRUE(ParamsTab::Show() && ParamsTab::ClickCamera(kForms));
    auto* form = qobject_cast<FormParamOsd*>(ParamsTab::OpenPage(QStringLiteral("Media Setup"), QStringLiteral("OSD")));
    ASSERT_TRUE(form);
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    ASSERT_TRUE(WaitFor([form] { return form->IsPreviewOpen() && !form->IsBusy(); }, 15000));
    FFmpegWidget* w = form->Preview()->widget();
    ASSERT_TRUE(WaitFor([w] { return w->width() > 100 && w->height() > 100; }, 5000));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_titleCol")->text(), QStringLiteral("70"));
    const auto before = StoredFields(kForms, "/cgi/media.cgi?get=osd");
    // Inside the title's box (70 %, 90 %), to the middle of the picture.
    const double ratio = w->getScreenRatio();
    const QPoint from(int(0.72 * w->width() / ratio * ratio), int(0.92 * w->height()));
    const QPoint to(int(0.42 * w->width()), int(0.52 * w->height()));
    Drag(w, QPointF(from.x() / double(w->width()), from.y() / double(w->height())),
         QPointF(to.x() / double(w->width()), to.y() / double(w->height())));
    ASSERT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 15000));
    QTest::qWait(50);
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), QStringLiteral("Configuration success!"));
    const QString col = Child<QLineEdit>(form, "lineEdit_titleCol")->text();
    const QString row = Child<QLineEdit>(form, "lineEdit_titleRow")->text();
    EXPECT_NEAR(col.toInt(), 40, 2);
    EXPECT_NEAR(row.toInt(), 50, 2);
    const auto after = StoredFields(kForms, "/cgi/media.cgi?get=osd");
    // Every attribute the camera had is as it was but the title's place
    // (the writer's own "key" and empty texts written without CDATA aside).
    std::set<std::string> changed;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key().contains(QLatin1Char('@')) && after.value(it.key()) != it.value())
            changed.insert(it.key().toStdString());
    }
    EXPECT_EQ(changed, Expected({"root[0]/osd[0]/title[0]@x", "root[0]/osd[0]/title[0]@y"}));
    EXPECT_EQ(Field(after, QStringLiteral("title[0]")), QStringLiteral("Camera 003")) << "the title's text as read";
    EXPECT_EQ(Field(after, QStringLiteral("title[0]@x")), col);
    EXPECT_EQ(Field(after, QStringLiteral("title[0]@y")), row);
}

}  // namespace
