// The AI detection pages end to end: the program started as main() starts
// it, in a test network of 5 simulated cameras (profiles by index % 5:
// full, basic, ptz, full, single), driven through its tree, tabs and forms,
// checked against what the simulator stores.
//
// In order:
//   1. human and vehicle detection: the page's fields stored, the rules'
//      polygons and options as they were;
//   2. its rule editor: a polygon drawn with the mouse on each rule is
//      stored at that rule's index in the camera's percent, the other rules
//      stay; shown again in an editor of another size, each rule reads back
//      the same, and an untouched save stores nothing new;
//   3. cross-line, perimeter and face detection: each rule's line or area
//      saved through its editor is stored at that rule's index, the other
//      rules as they were.
#include "params_tab_lab.h"

#include "params/formparamface.h"
#include "params/formparamlcd.h"
#include "params/formparampid.h"
#include "params/formparamsmart.h"
#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"
#include "video/overlayrecords.h"
#include "video/polygoneditor.h"
#include "video/tripwireeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kFull = 0;   // full profile: the AI detections, the new configuration

const char* const kPerimeter = "/cgi/ai.cgi?get=perimeter";
const char* const kCrossLine = "/cgi/ai.cgi?get=linecrossing";
const char* const kIntrusion = "/cgi/ai.cgi?get=perimeterintrusion";
const char* const kFaceEx = "/cgi/ai.cgi?get=faceex";

// The stored points of rule r of a polygon detection (element the
// detection's, key its read key).
QStringList StoredPolygon(int index, const char* key, const char* element, int rule)
{
    const QMap<QString, QString> f = StoredFields(index, key);
    const QString root = QStringLiteral("root[0]/%1[0]").arg(QLatin1String(element));
    for (int n = 0; n < 8; ++n) {
        const QString base = QStringLiteral("%1/polygon[%2]").arg(root).arg(n);
        if (f.value(base + "@id") != QString::number(rule))
            continue;
        QStringList out;
        for (int p = 0; f.contains(QStringLiteral("%1/point[%2]@x").arg(base).arg(p)); ++p) {
            const QString x = f.value(QStringLiteral("%1/point[%2]@x").arg(base).arg(p));
            const QString y = f.value(QStringLiteral("%1/point[%2]@y").arg(base).arg(p));
            if (x != "-1" || y != "-1")
                out << x + "," + y;
        }
        return out;
    }
    return {};
}

// The stored line of cross-line rule r: "x,y-x,y direct".
QString StoredLine(int index, int rule)
{
    const QMap<QString, QString> f = StoredFields(index, kCrossLine);
    for (int n = 0; n < 8; ++n) {
        const QString base = QStringLiteral("root[0]/linecrossing[0]/line[%1]").arg(n);
        if (f.value(base + "@id") != QString::number(rule))
            continue;
        return QStringLiteral("%1,%2-%3,%4 %5")
            .arg(f.value(base + "/start_point[0]@x"), f.value(base + "/start_point[0]@y"),
                 f.value(base + "/end_point[0]@x"), f.value(base + "/end_point[0]@y"),
                 f.value(base + "@double_direct"));
    }
    return QStringLiteral("<no rule>");
}

// The stored points of human and vehicle rule r ("x,y" each; unset ones
// left out).
QStringList StoredRule(int index, int rule)
{
    return StoredPolygon(index, kPerimeter, "perimeter", rule);
}

// The triangle drawn on rule r, in percent of the picture.
QVector<QPoint> Triangle(int rule)
{
    const int x = 10 + 20 * rule;
    return {QPoint(x, 20), QPoint(x + 15, 20), QPoint(x + 5, 70)};
}

QStringList Text(const QVector<QPoint>& points)
{
    QStringList out;
    for (const QPoint& p : points)
        out << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return out;
}

// The shown polygon of the editor's widget, in percent, without the
// closing point.
QStringList ShownPercent(FFmpegWidget* w)
{
    const QVector<QPointF> shown = w->polygonEditor().points();
    const double W = qRound(w->width() * w->getScreenRatio());
    const double H = qRound(w->height() * w->getScreenRatio());
    QStringList out;
    for (int i = 0; i + 1 < shown.size(); ++i)
        out << QStringLiteral("%1,%2").arg(qRound(shown[i].x() / W * 100)).arg(qRound(shown[i].y() / H * 100));
    return out;
}

// Opens the page's area editor ("Area") and waits for its first read.
template <class Editor>
Editor* OpenArea(DetectionForm* page)
{
    ProgramLab::Click(Child<QPushButton>(page, "pushButton_area"));
    if (!WaitFor([page] { return page->AreaPopup() && !page->AreaPopup()->Jobs().IsReadPending(); }, 10000)) {
        ADD_FAILURE() << "the rule editor did not open and read";
        return nullptr;
    }
    QTest::qWait(100);
    return qobject_cast<Editor*>(page->AreaPopup());
}

// Closes the page's area editor; true once it is gone and the page idle.
bool CloseArea(DetectionForm* page)
{
    page->AreaPopup()->window()->close();
    return WaitFor([page] { return !page->AreaPopup() && !page->IsBusy(); }, 10000);
}

void WaitIdle(CameraForm* form)
{
    if (!WaitFor([form] { return !form->IsBusy(); }, 20000))
        ADD_FAILURE() << "the form's calls did not end";
    QTest::qWait(50);
}

// Picks rule r in the editor's list and waits for its read.
void PickRule(CameraForm* editor, int r)
{
    Child<QComboBox>(editor, "comboBox_rule")->setCurrentIndex(r);
    WaitIdle(editor);
}

// Draws rule r's triangle with three clicks and a right click, at the
// triangle's place in the widget as it is now.
void ClickTriangle(FFmpegWidget* w, int r)
{
    const double W = w->width(), H = w->height();
    for (const QPoint& p : Triangle(r))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(qRound(p.x() / 100.0 * W), qRound(p.y() / 100.0 * H)));
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(qRound(W / 2), qRound(H / 2)));
}

// Draws a triangle for each of the editor's four rules with the mouse and
// saves it; checks it against the stored rules after each save (the rules
// not drawn yet as they were before).
void DrawEachRule(AiRuleEditor* editor, const std::function<QStringList(int)>& stored)
{
    ASSERT_NE(editor, nullptr);
    FFmpegWidget* w = editor->Preview()->widget();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Child<QComboBox>(editor, "comboBox_rule")->count(), 4);
    QStringList before[4];
    for (int r = 0; r < 4; ++r)
        before[r] = stored(r);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        PickRule(editor, r);
        ASSERT_EQ(editor->ShownRule(), r);
        Press(editor, "pushButton_clean");
        ASSERT_TRUE(stored(r).isEmpty());
        ClickTriangle(w, r);
        Press(editor, "pushButton_save");
        EXPECT_EQ(Child<QLabel>(editor, "label_tipMessage")->text(), "Configuration success!");
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(stored(other), other <= r ? Text(Triangle(other)) : before[other]) << other;
    }
}

}  // namespace

class SmartFormsLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        StartProgram(o);
    }

protected:
    static FormParamSmart* OpenSmart()
    {
        if (!ParamsTab::ClickCamera(kFull))
            return nullptr;
        CheckOnly(kFull);
        auto* form = qobject_cast<FormParamSmart*>(ParamsTab::OpenPage("Alarm Setup", "Human Vehicle"));
        if (!ParamsTab::WaitRead(form))
            return nullptr;
        return form;
    }
};

TEST_F(SmartFormsLab, HumanVehiclePage)
{
    FormParamSmart* form = OpenSmart();
    ASSERT_NE(form, nullptr);
    BoxAnswerer boxes;
    const QMap<QString, QString> before = StoredFields(kFull, kPerimeter);
    EXPECT_TRUE(Child<QCheckBox>(form, "checkBox_open")->isChecked());
    Child<QCheckBox>(form, "checkBox_drawOsd")->setChecked(false);
    auto* blink = Child<QComboBox>(form, "comboBox_osdRuleBlink");
    blink->setCurrentIndex(2);
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    const QMap<QString, QString> after = StoredFields(kFull, kPerimeter);
    EXPECT_EQ(Field(after, "perimeter[0]@draw_video_osd"), "0");
    EXPECT_EQ(Field(after, "perimeter[0]@rect_osd_flicker_mode"), "2");
    EXPECT_EQ(Field(after, "perimeter[0]@on"), "1");
    for (const char* kept : {"perimeter[0]@sensitivity", "perimeter[0]@score", "perimeter[0]@detect_type",
                             "perimeter[0]@leave_interval"})
        EXPECT_EQ(Field(after, kept), Field(before, kept)) << kept;
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(StoredRule(kFull, r).size(), 4) << r;
    // The camera runs human and vehicle detection already: no question.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

TEST_F(SmartFormsLab, RulesDrawnAndReadBackAtAnotherSize)
{
    FormParamSmart* form = OpenSmart();
    ASSERT_NE(form, nullptr);
    BoxAnswerer boxes;
    const QStringList score = {Field(StoredFields(kFull, kPerimeter), "perimeter[0]@score")};

    // The rules as the camera had them: four points each.
    for (int r = 0; r < 4; ++r)
        ASSERT_EQ(StoredRule(kFull, r).size(), 4) << r;
    auto* editor = OpenArea<FormParamSmartArea>(form);
    DrawEachRule(editor, [](int r) { return StoredRule(kFull, r); });
    ASSERT_FALSE(HasFatalFailure());
    const QSize first = editor->size();
    ASSERT_TRUE(CloseArea(form));
    QTest::qWait(50);

    // Again, smaller: each rule shows the stored percent, and saving it
    // untouched stores the same points.
    editor = OpenArea<FormParamSmartArea>(form);
    ASSERT_NE(editor, nullptr);
    editor->setFixedSize(first.width() * 3 / 4, first.height() * 4 / 5);
    QTest::qWait(100);
    FFmpegWidget* w = editor->Preview()->widget();
    ASSERT_NE(w, nullptr);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        PickRule(editor, r);
        EXPECT_EQ(ShownPercent(w), Text(Triangle(r)));
        Press(editor, "pushButton_save");
        EXPECT_EQ(StoredRule(kFull, r), Text(Triangle(r)));
    }
    EXPECT_EQ(Field(StoredFields(kFull, kPerimeter), "perimeter[0]@score"), score[0]);
    ASSERT_TRUE(CloseArea(form));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

TEST_F(SmartFormsLab, EachRuleOfEachDetection)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kFull));
    CheckOnly(kFull);
    BoxAnswerer boxes;

    // Perimeter protection.
    auto* pid = qobject_cast<FormParamPid*>(ParamsTab::OpenPage("Alarm Setup", "Perimeter Protection"));
    ASSERT_TRUE(ParamsTab::WaitRead(pid));
    DrawEachRule(OpenArea<FormParamPidArea>(pid),
                 [](int r) { return StoredPolygon(kFull, kIntrusion, "perimeterintrusion", r); });
    ASSERT_TRUE(CloseArea(pid));

    // Face detection (the extended settings).
    auto* face = qobject_cast<FormParamFace*>(ParamsTab::OpenPage("Alarm Setup", "Face Detection"));
    ASSERT_TRUE(ParamsTab::WaitRead(face));
    DrawEachRule(OpenArea<FormParamFaceArea>(face),
                 [](int r) { return StoredPolygon(kFull, kFaceEx, "face", r); });
    ASSERT_TRUE(CloseArea(face));

    // Cross-line detection: a line per rule, each with its own direction.
    auto* lcd = qobject_cast<FormParamLcd*>(ParamsTab::OpenPage("Alarm Setup", "Cross Line Detection"));
    ASSERT_TRUE(ParamsTab::WaitRead(lcd));
    auto* editor = OpenArea<FormParamLcdArea>(lcd);
    ASSERT_NE(editor, nullptr);
    FFmpegWidget* w = editor->Preview()->widget();
    ASSERT_NE(w, nullptr);
    auto* rules = Child<QComboBox>(editor, "comboBox_rule");
    ASSERT_EQ(rules->count(), 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        PickRule(editor, r);
        Press(editor, "pushButton_clean");
        EXPECT_EQ(StoredLine(kFull, r), "-1,-1--1,-1 0");
        _ZVK_CROSSING_LINE_S line{};
        line.start_point = {10 + 10 * r, 30};
        line.end_point = {60 + 10 * r, 70};
        overlayrecords::SetLine(w->tripwireEditor(), line);
        Child<QComboBox>(editor, "comboBox_direct")->setCurrentIndex(r % 3);
        Press(editor, "pushButton_save");
        for (int other = 0; other <= r; ++other)
            EXPECT_EQ(StoredLine(kFull, other), QStringLiteral("%1,30-%2,70 %3").arg(10 + 10 * other).arg(60 + 10 * other).arg(other % 3)) << other;
    }
    ASSERT_TRUE(CloseArea(lcd));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// Switching cross-line detection on while human and vehicle detection runs:
// the question, and on "Yes" the camera's working status runs cross-line
// detection alone; the page's record is stored switched on.
TEST_F(SmartFormsLab, SwitchingOverOnANewCamera)
{
    ASSERT_TRUE(ParamsTab::ClickCamera(kFull));
    CheckOnly(kFull);
    const char* const status = "/cgi/ai.cgi?get=workingstatus";
    ASSERT_EQ(Field(StoredFields(kFull, status), "workingstatus[0]/ai_pv[0]"), "1");
    auto* lcd = qobject_cast<FormParamLcd*>(ParamsTab::OpenPage("Alarm Setup", "Cross Line Detection"));
    ASSERT_TRUE(ParamsTab::WaitRead(lcd));
    BoxAnswerer boxes;
    Child<QCheckBox>(lcd, "checkBox_open")->setChecked(true);
    Press(lcd, "pushButton_save");
    EXPECT_EQ(boxes.joined(),
              "Warning / Enabling Cross Line Detection will disable Human Vehicle Detection.Continue?");
    const QMap<QString, QString> after = StoredFields(kFull, status);
    EXPECT_EQ(Field(after, "workingstatus[0]/ai_pv[0]"), "0");
    EXPECT_EQ(Field(after, "workingstatus[0]/ai_vg[0]"), "1");
    EXPECT_EQ(Field(StoredFields(kFull, kCrossLine), "linecrossing[0]@on"), "1");
    EXPECT_EQ(Child<QLabel>(lcd, "label_tipMessage")->text(), "Configuration success!");
}
