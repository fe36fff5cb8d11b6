// The alarm pages end to end: the program started as main() starts it, in a
// test network of 5 simulated cameras (profiles by index % 5: full, basic,
// ptz, full, single), driven through its tree, tabs and forms, checked
// against what the simulator stores.
//
// In order:
//   1. a week drawn in the schedule editor is stored segment for segment and
//      reads back the same;
//   2. a save of the schedule list after the editor closed keeps the weeks
//      the editor stored (and the links it set), and stores the new name;
//   3. the action table on the PTZ camera: preset, tour and track links are
//      stored and read back; on a fixed camera (no PTZ) the page reads all
//      the same and a save keeps the action's PTZ settings;
//   4. motion detection: duration and links stored, a week drawn in its
//      Time pop-up stored and kept by the page's next save, grid and
//      sensitivity as read;
//   5. alarm input and output: both records stored at their ports.
#include "params_tab_lab.h"

#include "params/formparamio.h"
#include "params/formparammotion.h"
#include "params/formparamschedule.h"
#include "params/formparamtrigger.h"
#include "params/formparamweektime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kFixed = 0;   // full profile: no PTZ
constexpr int kPtz = 2;     // ptz profile

const char* const kScheme = "/cgi/event.cgi?get=scheme";
const char* const kAction = "/cgi/event.cgi?get=action";
const char* const kMotion = "/cgi/event.cgi?get=motion";
const char* const kAlarmIn = "/cgi/event.cgi?get=alarm_io";
const char* const kAlarmOut = "/cgi/event.cgi?get=alarm_do";

// The segments stored under base in f as "on d<begin>-<end> hh:mm-hh:mm"
// lines.
QStringList SegmentsUnder(const QMap<QString, QString>& f, const QString& base)
{
    QStringList out;
    for (int s = 0; f.contains(QStringLiteral("%1/segment[%2]@on").arg(base).arg(s)); ++s) {
        auto v = [&](const char* a) {
            return f.value(QStringLiteral("%1/segment[%2]@%3").arg(base).arg(s).arg(QLatin1String(a)));
        };
        out << QStringLiteral("%1 d%2-%3 %4:%5-%6:%7")
                   .arg(v("on"), v("begin_day"), v("end_day"), v("begin_hour"), v("begin_minute"),
                        v("end_hour"), v("end_minute"));
    }
    return out;
}

// The stored segments of a detection element, as Segments() gives them.
QStringList DetectionSegments(int index, const char* key, const QString& element)
{
    return SegmentsUnder(StoredFields(index, key), QStringLiteral("root[0]/%1[0]").arg(element));
}

// The linked action ids of a detection element.
QStringList LinkedActions(int index, const char* key, const QString& element)
{
    const QMap<QString, QString> f = StoredFields(index, key);
    QStringList out;
    for (int a = 0; a < 8; ++a)
        out << f.value(QStringLiteral("root[0]/%1[0]/action[%2]").arg(element).arg(a));
    return out;
}

// The segments of schedule ch as "on d<begin>-<end> hh:mm-hh:mm" lines.
QStringList Segments(int index, int ch)
{
    const QMap<QString, QString> f = StoredFields(index, kScheme);
    // The stored document's schedules in order; find the one with this ch.
    for (int n = 0; n < 8; ++n) {
        const QString base = QStringLiteral("root[0]/scheme[%1]").arg(n);
        if (f.value(base + "@ch") == QString::number(ch))
            return SegmentsUnder(f, base);
    }
    ADD_FAILURE() << "no stored schedule " << ch;
    return {};
}

// The stored value of attribute of the element under root's action ch.
QString ActionField(int index, int ch, const QString& suffix)
{
    const QMap<QString, QString> f = StoredFields(index, kAction);
    for (int n = 0; n < 8; ++n) {
        const QString base = QStringLiteral("root[0]/action[%1]").arg(n);
        if (f.value(base + "@ch") == QString::number(ch))
            return f.value(base + suffix, QStringLiteral("<none>"));
    }
    return QStringLiteral("<no action>");
}

FormParamScheduleTime* WaitEditor(FormParamSchedule* list)
{
    if (!WaitFor([list] { return list->Editor() && !list->Editor()->Jobs().IsReadPending(); }, 10000)) {
        ADD_FAILURE() << "the schedule editor did not open and read";
        return nullptr;
    }
    QTest::qWait(50);
    return list->Editor();
}

}  // namespace

class AlarmFormsLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        StartProgram(o);
    }

protected:
    // The page of camera index, checked alone, after a click on the camera
    // and the page's read (null with a failure when a step failed).
    template <class Form>
    static Form* OpenChecked(int index, const char* group, const char* page)
    {
        if (!ParamsTab::ClickCamera(index))
            return nullptr;
        CheckOnly(index);
        auto* form = qobject_cast<Form*>(ParamsTab::OpenPage(group, page));
        return ParamsTab::WaitRead(form) ? form : nullptr;
    }
};

// A week drawn in the editor is stored as a segment for each row changed
// (a day left as the camera holds it keeps its own) and reads back as
// drawn; the list's save afterwards keeps it.
TEST_F(AlarmFormsLab, ScheduleWeekRoundTrip)
{
    auto* list = OpenChecked<FormParamSchedule>(kFixed, "Schedule Setup", "Schedule Setup");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Child<QLineEdit>(list, "lineEdit_name3")->text(), "Schedule 4");
    const QStringList before1 = Segments(kFixed, 1);

    BoxAnswerer boxes;
    ProgramLab::Click(Child<QPushButton>(list, "pushButton_edit3"));
    FormParamScheduleTime* editor = WaitEditor(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ScheduleIndex(), 3);
    const QTime starts[7] = {QTime(0, 0), QTime(8, 0), QTime(8, 30), QTime(9, 59),
                             QTime(0, 0), QTime(12, 15), QTime(6, 0)};
    const QTime ends[7] = {QTime(23, 59), QTime(18, 0), QTime(17, 59), QTime(20, 0),
                           QTime(0, 0), QTime(23, 59), QTime(7, 45)};
    for (int row = 0; row < 7; ++row) {
        editor->Grid()->StartEdit(row)->setTime(starts[row]);
        editor->Grid()->EndEdit(row)->setTime(ends[row]);
    }
    ASSERT_NE(editor->findChild<QCheckBox*>("checkBox_link0"), nullptr);
    editor->findChild<QCheckBox*>("checkBox_link1")->setChecked(true);
    Press(editor, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(editor, "label_tipMessage")->text(), "Configuration success!");
    // Thursday's row shows what the camera holds (no segment) and is left
    // as it is: the save writes only the days whose rows changed.
    const QStringList drawn = {"1 d7-7 0:0-24:0",  "1 d1-1 8:0-18:0",   "1 d2-2 8:30-18:0",
                               "1 d3-3 10:0-20:0", "1 d5-5 12:15-24:0", "1 d6-6 6:0-7:45"};
    EXPECT_EQ(Segments(kFixed, 3), drawn);
    EXPECT_EQ(Segments(kFixed, 1), before1);   // another schedule's week is kept

    // Read back: the rows show what was drawn (minute 59 as the next hour).
    Press(editor, "pushButton_refresh");
    ASSERT_TRUE(WaitFor([editor] { return !editor->Jobs().IsReadPending(); }, 10000));
    const QStringList shown = {"00:00-23:59", "08:00-18:00", "08:30-18:00", "10:00-20:00",
                               "00:00-00:00", "12:15-23:59", "06:00-07:45"};
    for (int row = 0; row < 7; ++row) {
        const auto t = editor->Grid()->Times()[std::size_t(row)];
        EXPECT_EQ(t.start.toString("HH:mm") + "-" + t.end.toString("HH:mm"), shown[row]) << row;
    }
    EXPECT_TRUE(editor->findChild<QCheckBox*>("checkBox_link1")->isChecked());

    // Closing the editor reads the list again; its save keeps every week.
    const QStringList weeks[3] = {Segments(kFixed, 0), Segments(kFixed, 1), Segments(kFixed, 2)};
    editor->window()->close();
    ASSERT_TRUE(WaitFor([list] { return list->Editor() == nullptr && !list->Jobs().IsReadPending(); }, 10000));
    QTest::qWait(50);
    Child<QLineEdit>(list, "lineEdit_name3")->setText("Night");
    Press(list, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(list, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(Segments(kFixed, 3), drawn);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(Segments(kFixed, ch), weeks[ch]) << ch;
    const QMap<QString, QString> f = StoredFields(kFixed, kScheme);
    bool named = false, linked = false;
    for (int n = 0; n < 8; ++n) {
        const QString base = QStringLiteral("root[0]/scheme[%1]").arg(n);
        if (f.value(base + "@ch") != "3")
            continue;
        named = f.value(base + "@name") == "Night";
        for (int a = 0; a < 8; ++a)
            linked = linked || f.value(QStringLiteral("%1/action[%2]").arg(base).arg(a)) == "1";
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(linked) << "the editor's link survives the list's save";
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// The PTZ action's links on the PTZ camera: preset, tour and track, each
// stored and shown again by the next read.
TEST_F(AlarmFormsLab, ActionTablePtzRoundTrip)
{
    auto* form = OpenChecked<FormParamTrigger>(kPtz, "Trigger", "Trigger");
    ASSERT_NE(form, nullptr);
    BoxAnswerer boxes;
    struct Case
    {
        int cmd;
        int id;
        const char* param;
    };
    const Case cases[] = {{24, 5, "param2"}, {29, 1, "param1"}, {108, 1, "param1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        ProgramLab::Click(Child<QPushButton>(form, "pushButton_edit2"));
        auto* type = Child<QComboBox>(form, "comboBox_ptzType");
        type->setCurrentIndex(type->findData(c.cmd));
        emit type->activated(type->currentIndex());
        auto* id = Child<QComboBox>(form, "comboBox_ptzId");
        ASSERT_GE(id->findData(c.id), 0);
        id->setCurrentIndex(id->findData(c.id));
        Press(form, "pushButton_modSubmit");
        ASSERT_TRUE(ParamsTab::WaitRead(form));
        EXPECT_EQ(ActionField(kPtz, 2, "/ptz[0]@cmd"), QString::number(c.cmd));
        EXPECT_EQ(ActionField(kPtz, 2, QStringLiteral("/ptz[0]@%1").arg(c.param)), QString::number(c.id));
        EXPECT_EQ(ActionField(kPtz, 2, "@action_type"), "3");
        // The next read shows it again.
        ProgramLab::Click(Child<QPushButton>(form, "pushButton_edit2"));
        EXPECT_EQ(CurrentValue(type), c.cmd);
        EXPECT_EQ(CurrentValue(id), c.id);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// A fixed camera refuses the PTZ lists: the page reads all the same, its
// PTZ action offers no id, and a save of it stores the new name and keeps
// the action's PTZ settings.
TEST_F(AlarmFormsLab, ActionTableWithoutPtz)
{
    BoxAnswerer boxes;
    auto* form = OpenChecked<FormParamTrigger>(kFixed, "Trigger", "Trigger");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
    ASSERT_NE(form->findChild<QPushButton*>("pushButton_edit2"), nullptr);
    const QString cmd = ActionField(kFixed, 2, "/ptz[0]@cmd");
    ProgramLab::Click(Child<QPushButton>(form, "pushButton_edit2"));
    auto* id = Child<QComboBox>(form, "comboBox_ptzId");
    EXPECT_EQ(id->count(), 1);
    EXPECT_EQ(id->currentText(), "None");
    auto* name = Child<QLineEdit>(form, "lineEdit_actionName");
    name->setText("Turn");
    Press(form, "pushButton_modSubmit");
    EXPECT_EQ(ActionField(kFixed, 2, "@action_name"), "Turn");
    EXPECT_EQ(ActionField(kFixed, 2, "@action_type"), "3");
    EXPECT_EQ(ActionField(kFixed, 2, "/ptz[0]@cmd"), cmd);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// Motion detection: the page's fields and links stored; a week drawn in its
// Time pop-up stored, and kept by the page's next save.
TEST_F(AlarmFormsLab, MotionDetection)
{
    BoxAnswerer boxes;
    auto* form = OpenChecked<FormParamMotion>(kFixed, "Alarm Setup", "Motion Detection");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kFixed, kMotion);
    EXPECT_TRUE(Child<QCheckBox>(form, "checkBox_open")->isChecked());
    EXPECT_EQ(form->findChild<QCheckBox*>("checkBox_action2"), nullptr);   // the PTZ action
    Child<QLineEdit>(form, "lineEdit_actionTime")->setText("20");
    Child<QCheckBox>(form, "checkBox_action3")->setChecked(true);
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    const QMap<QString, QString> after = StoredFields(kFixed, kMotion);
    EXPECT_EQ(Field(after, "motion[0]@persistent"), "20000");
    EXPECT_EQ(LinkedActions(kFixed, kMotion, "motion")[3], "3");
    EXPECT_EQ(Field(after, "motion[0]/block[0]"), Field(before, "motion[0]/block[0]"));
    EXPECT_EQ(Field(after, "motion[0]@sensitivity"), Field(before, "motion[0]@sensitivity"));

    // The week of motion detection, drawn in its Time pop-up.
    ProgramLab::Click(Child<QPushButton>(form, "pushButton_time"));
    ASSERT_TRUE(WaitFor([form] { return form->TimePopup() && !form->TimePopup()->Jobs().IsReadPending(); }, 10000));
    auto* editor = qobject_cast<FormParamWeekTime*>(form->TimePopup());
    ASSERT_NE(editor, nullptr);
    // The camera holds every day 00:00:00 to 23:59:59, which "Full-time"
    // shows already: only Tuesday is written, in its own place, after the
    // question (its row cannot show the seconds); the other days stay.
    Child<QCheckBox>(editor, "checkBox_fullTime")->click();
    editor->Grid()->StartEdit(2)->setTime(QTime(7, 0));
    editor->Grid()->EndEdit(2)->setTime(QTime(19, 59));
    Press(editor, "pushButton_save");
    const QStringList week = {"1 d1-1 0:0-23:59", "1 d2-2 7:0-20:0", "1 d3-3 0:0-23:59",
                              "1 d4-4 0:0-23:59", "1 d5-5 0:0-23:59", "1 d6-6 0:0-23:59",
                              "1 d7-7 0:0-23:59"};
    EXPECT_EQ(DetectionSegments(kFixed, kMotion, "motion"), week);
    EXPECT_EQ(boxes.messages(),
              QStringList{"The rows cannot show all that the camera holds on these days:\n"
                          "Tuesday: 00:00-23:59:59\nSaving writes the rows' times instead. Save?"});
    boxes.clear();
    editor->window()->close();
    ASSERT_TRUE(WaitFor([form] { return !form->TimePopup() && !form->IsBusy(); }, 10000));
    QTest::qWait(50);
    Child<QLineEdit>(form, "lineEdit_actionTime")->setText("30");
    Press(form, "pushButton_save");
    EXPECT_EQ(DetectionSegments(kFixed, kMotion, "motion"), week);
    EXPECT_EQ(Field(StoredFields(kFixed, kMotion), "motion[0]@persistent"), "30000");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// Alarm input and output: one of each, their rows hidden; both records
// stored.
TEST_F(AlarmFormsLab, AlarmInputAndOutput)
{
    BoxAnswerer boxes;
    auto* form = OpenChecked<FormParamIO>(kFixed, "Alarm Setup", "Digital I/O Alarm");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Child<QWidget>(form, "groupBox_alarmIn")->isVisible());
    EXPECT_TRUE(Child<QWidget>(form, "groupBox_alarmOut")->isVisible());
    EXPECT_FALSE(Child<QWidget>(form, "widget_alarmInChn")->isVisible());
    const QStringList segments = DetectionSegments(kFixed, kAlarmIn, "di");
    auto* level = Child<QComboBox>(form, "comboBox_activeLevel");
    level->setCurrentIndex(level->findData(1));
    Child<QLineEdit>(form, "lineEdit_actionTime")->setText("7");
    Child<QCheckBox>(form, "checkBox_open")->setChecked(true);
    auto* out = Child<QComboBox>(form, "comboBox_alarmOutIoStatus");
    out->setCurrentIndex(out->findData(1));
    Press(form, "pushButton_save");
    ASSERT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 10000));
    QTest::qWait(100);
    const QMap<QString, QString> in = StoredFields(kFixed, kAlarmIn);
    EXPECT_EQ(Field(in, "di[0]@type"), "1");
    EXPECT_EQ(Field(in, "di[0]@on"), "1");
    EXPECT_EQ(Field(in, "di[0]@persistent"), "7000");
    EXPECT_EQ(DetectionSegments(kFixed, kAlarmIn, "di"), segments);
    EXPECT_EQ(Field(StoredFields(kFixed, kAlarmOut), "docfg[0]@type"), "1");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.joined().toStdString();
}

// Voice files: an upload lists the file; a test plays it on the camera and
// fetches it from the camera's own address (the uploaded folder after the
// camera's own sounds); a delete removes it.
TEST_F(AlarmFormsLab, VoiceFiles)
{
    BoxAnswerer boxes;
    auto* form = OpenChecked<FormParamTrigger>(kFixed, "Trigger", "Trigger");
    ASSERT_NE(form, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("chime.mp3");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, '\x11'));
    }
    form->SetFileChooser([path](const QString&) { return path; });
    auto* voice = Child<QComboBox>(form, "comboBox_voiceFile");
    const int before = voice->count();
    auto run = [form](const char* slot) {
        QMetaObject::invokeMethod(form, slot);
        QTest::qWait(20);
        EXPECT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 20000)) << slot;
        QTest::qWait(50);
    };
    run("on_pushButton_upload_clicked");
    ASSERT_TRUE(WaitFor([voice, before] { return voice->count() == before + 1; }, 10000));
    const int index = voice->findText("chime.mp3");
    ASSERT_GE(index, 0);
    voice->setCurrentIndex(index);

    const double since = ProgramLab::Now();
    run("on_pushButton_voiceFileTest_clicked");
    EXPECT_EQ(Requests(kFixed, "alarm_voice_file_test", since).size(), 1u);
    // The camera's own sounds first, then the uploaded folder.
    ASSERT_TRUE(WaitFor([since] { return !Requests(kFixed, "customer_audio", since).empty(); }, 10000));
    EXPECT_FALSE(Requests(kFixed, "/audio/", since).empty());
    EXPECT_EQ(form->VoiceRequest().host(), camera(kFixed).value(QLatin1String("ip")).toString());
    EXPECT_TRUE(form->VoiceRequest().path().startsWith("/customer_audio/"));
    form->Leave();   // the page left ends its sound

    run("on_pushButton_delete_clicked");
    EXPECT_TRUE(WaitFor([voice] { return voice->findText("chime.mp3") < 0; }, 10000));
    EXPECT_TRUE(boxes.texts().filter("Failed").isEmpty()) << boxes.joined().toStdString();
}
