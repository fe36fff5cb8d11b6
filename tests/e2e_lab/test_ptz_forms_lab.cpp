// The PTZ pages end to end: the program started as main() starts it, in a
// test network of 3 simulated cameras (camera 2 has the PTZ profile), driven
// through its own tree, tabs and buttons, checked against the simulator's
// PTZ head (its log of control commands, its presets, tours and tracks).
//
// In order:
//   1. with every reply 300 ms late, 20 press/release pairs of the panel's
//      movement buttons reach the camera as 20 presses, each followed by its
//      stop, in order; also with a change of page while a button is held;
//   2. presets: added (a name with quotes and markup), listed, called and
//      deleted;
//   3. tours: built from the camera's presets, listed and deleted;
//   4. tracks: recorded into a free id, listed and deleted;
//   5. PTZ setup: a save brings the times into their ranges and changes
//      only the edited fields of the stored record;
//   6. digital zoom (camera 0): the multiple saved, nothing else changed;
//   7. special presets: the rows of the camera's PTZ module kind.
#include "params_tab_lab.h"

#include "params/formparamdigitalzoom.h"
#include "params/formparamptz.h"
#include "params/formparamptzsetup.h"
#include "params/formparamspecialpreset.h"
#include "params/formparamptzpreset.h"
#include "params/formparamptztour.h"
#include "params/formparamptztrack.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kPtz = 2;   // the PTZ profile (index % 5 == 2)
const char* const kSysCap = "/cgi/ability.cgi?ability=sys_cap_all";
// The PTZ camera's capability reply with every PTZ feature bit (tours,
// tracks, wiper, light, auto tracking) and its web type.
const char* const kPtzCaps =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><sys_cap_rotate>1</sys_cap_rotate>"
    "<sys_cap_ptzcfg>62</sys_cap_ptzcfg><sys_cap_digitptz>0</sys_cap_digitptz>"
    "<sys_cap_vmotion>1</sys_cap_vmotion><sys_cap_webtype>2</sys_cap_webtype></root>";

// The simulator's log of the head's control commands, as "cmd/data1/data2".
QStringList HeadCommands()
{
    QStringList out;
    const QJsonArray commands =
        camera(kPtz).value(QLatin1String("ptz")).toObject().value(QLatin1String("commands")).toArray();
    for (const QJsonValue& v : commands) {
        const QJsonArray c = v.toArray();
        out << QStringLiteral("%1/%2/%3").arg(c.at(0).toInt()).arg(c.at(1).toInt()).arg(c.at(2).toInt());
    }
    return out;
}

const char* const kSysInfo = "/cgi/devicemanage.cgi?get=sysinfo";
const char* const kPtzRecord = "/cgi/ptz.cgi?get=ptz";
const char* const kDigitPtz = "/cgi/media.cgi?get=digitptz";

QStringList Column(QTableView* table, int column)
{
    QStringList out;
    auto* model = static_cast<QStandardItemModel*>(table->model());
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->item(row, column)->text();
    return out;
}

// Clicks the button in (row, column) of a list table, then waits for the
// form's calls and its read after them.
void ClickRow(ParamForm* form, QTableView* table, int row, int column)
{
    auto* button = qobject_cast<QAbstractButton*>(table->indexWidget(table->model()->index(row, column)));
    ASSERT_NE(button, nullptr);
    ProgramLab::Click(button);
    QTest::qWait(50);
    EXPECT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 20000));
}

// Waits until a form is idle and its table shows rows (column 0) as given.
bool WaitRows(ParamForm* form, QTableView* table, const QStringList& rows)
{
    const bool ok = WaitFor([&] { return !form->IsBusy() && Column(table, 0) == rows; }, 20000);
    if (!ok)
        ADD_FAILURE() << "rows " << Column(table, 0).join(',').toStdString() << ", expected "
                      << rows.join(',').toStdString();
    return ok;
}

}  // namespace

class PtzFormsLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.prepareCameras = [] {
            // Every PTZ feature bit: tours, tracks, wiper, light, auto
            // tracking (the profile's own value names none of them).
            postJson("/cameras/" + std::to_string(kPtz) + "/config", QJsonObject{{QLatin1String(kSysCap), QLatin1String(kPtzCaps)}});
            // The first PTZ module kind.
            StoreWith(kPtz, kSysInfo, "externaltype", QStringLiteral("65536"));
        };
        StartProgram(o);
    }
    static void TearDownTestSuite() { StopProgram(); }

protected:
    static FormParamPtz* OpenPanel()
    {
        if (!ParamsTab::Show() || !ParamsTab::ClickCamera(kPtz))
            return nullptr;
        auto* panel = qobject_cast<FormParamPtz*>(ParamsTab::OpenPage("PTZ", "PTZ Control"));
        if (!panel || !ParamsTab::WaitRead(panel))
            return nullptr;
        return panel;
    }
    static bool ShowTab(FormParamPtz* panel, ParamForm* tab)
    {
        auto* tabs = Child<QTabWidget>(panel, "tabWidget");
        if (!tabs || !ParamsTab::ClickTab(tabs, tabs->indexOf(tab)))
            return false;
        return ParamsTab::WaitRead(tab);
    }
};

// 20 presses, each followed by its stop on the slow camera, in order; the
// page is changed while the eleventh button is held.
TEST_F(PtzFormsLab, PressesAndStopsInOrder)
{
    setFaults(kPtz, QJsonObject{{QStringLiteral("delay_ms"), 300}});
    FormParamPtz* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const char* const buttons[] = {"pushButton_ptzUp",   "pushButton_ptzDown", "pushButton_ptzLeft",
                                   "pushButton_ptzRight", "pushButton_zoomA",  "pushButton_zoomM",
                                   "pushButton_focusA",  "pushButton_focusM",  "pushButton_irisA",
                                   "pushButton_irisM"};
    const int codes[] = {0, 1, 2, 3, 12, 13, 8, 9, 11, 10};
    const int before = HeadCommands().size();
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        // Speed 100 by default.
        const int b = i % 10;
        auto* button = Child<QPushButton>(panel, buttons[b]);
        ASSERT_NE(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        if (i == 10) {
            // Another page while the button is held, then back.
            ASSERT_NE(ParamsTab::OpenPage("PTZ", "PTZ Setup"), nullptr);
            QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            panel = OpenPanel();
            ASSERT_NE(panel, nullptr);
        } else {
            QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }
        expected << QStringLiteral("%1/100/100").arg(codes[b]) << QStringLiteral("14/100/100");
    }
    ASSERT_TRUE(WaitFor([&] { return HeadCommands().size() >= std::min(200, before + 40); }, 120000))
        << HeadCommands().join(' ').toStdString();
    QTest::qWait(1000);   // nothing more comes
    // A press answered after its stop went out gets the stop once more
    // (unless a newer press began meanwhile): a stop that follows a stop is
    // that repeat.
    QStringList all;
    for (const QString& c : HeadCommands()) {
        if (!(c == QLatin1String("14/100/100") && !all.isEmpty() && all.last() == c))
            all << c;
    }
    ASSERT_GE(all.size(), 40);
    EXPECT_EQ(all.mid(all.size() - 40), expected);
    EXPECT_EQ(camera(kPtz).value(QLatin1String("ptz")).toObject().value(QLatin1String("moving")),
              QJsonValue());
    clearFaults(kPtz);
}

// Presets: Add stores the name as typed (quotes and markup travel escaped),
// the list shows it; Delete removes it from the camera.
TEST_F(PtzFormsLab, PresetsRoundTrip)
{
    FormParamPtz* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    FormParamPtzPreset* form = panel->PresetForm();
    ASSERT_TRUE(ShowTab(panel, form));
    auto* table = Child<QTableView>(form, "tableView");
    const QStringList initial = Column(table, 0);
    const QStringList initialNames = Column(table, 1);
    const QString names[] = {QStringLiteral("gate'<b>&\"x"), QStringLiteral("door"), QStringLiteral("yard")};
    const int ids[] = {205, 207, 209};
    for (int k = 0; k < 3; ++k) {
        Child<QLineEdit>(form, "lineEdit_presetId")->setText(QString::number(ids[k]));
        Child<QLineEdit>(form, "lineEdit_presetName")->setText(names[k]);
        Press(form, "pushButton_add");
        ASSERT_TRUE(ParamsTab::WaitRead(form));
    }
    ASSERT_TRUE(WaitRows(form, table, initial + QStringList({"205", "207", "209"})));
    EXPECT_EQ(Column(table, 1), initialNames + QStringList({names[0], names[1], names[2]}));
    // Call preset 207, then delete preset 209.
    const int n = initial.size();
    ClickRow(form, table, n + 1, 4);
    EXPECT_TRUE(WaitFor([] { return HeadCommands().last() == QStringLiteral("24/0/207"); }, 10000));
    ClickRow(form, table, n + 2, 3);
    ASSERT_TRUE(WaitRows(form, table, initial + QStringList({"205", "207"})));
}

// Tours: a tour of presets 207 and 205 at 10 s is stored and listed; deleted.
TEST_F(PtzFormsLab, ToursRoundTrip)
{
    FormParamPtz* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    FormParamPtzTour* form = panel->TourForm();
    ASSERT_TRUE(ShowTab(panel, form));
    auto* table = Child<QTableView>(form, "tableView");
    const QStringList initial = Column(table, 0);
    const QStringList initialStops = Column(table, 1);
    Press(form, "pushButton_add");
    auto* presets = Child<QComboBox>(form, "comboBox_presetId");
    ASSERT_GE(presets->findData(207), 0);
    presets->setCurrentIndex(presets->findData(207));
    Press(form, "pushButton_persetIdAdd");
    presets->setCurrentIndex(presets->findData(205));
    Press(form, "pushButton_persetIdAdd");
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_presetList")->text(), "207,205");
    Child<QComboBox>(form, "comboBox_interval")->setCurrentIndex(9);
    auto* tourIds = Child<QComboBox>(form, "comboBox_tourId");
    const QString id = tourIds->currentText();
    Press(form, "pushButton_addTour");
    QStringList after = initial;
    after << id;
    std::sort(after.begin(), after.end());
    ASSERT_TRUE(WaitRows(form, table, after));
    const int row = after.indexOf(id);
    EXPECT_EQ(Column(table, 1).at(row), "207,205");
    ClickRow(form, table, row, 2);
    ASSERT_TRUE(WaitRows(form, table, initial));
    EXPECT_EQ(Column(table, 1), initialStops);
}

// Tracks: Record then Stop makes the camera list the track; deleted.
TEST_F(PtzFormsLab, TracksRoundTrip)
{
    FormParamPtz* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    FormParamPtzTrack* form = panel->TrackForm();
    ASSERT_TRUE(ShowTab(panel, form));
    auto* table = Child<QTableView>(form, "tableView");
    const QStringList initial = Column(table, 0);
    ASSERT_FALSE(initial.contains("3"));
    Press(form, "pushButton_add");
    auto* ids = Child<QComboBox>(form, "comboBox_trackId");
    ids->setCurrentIndex(ids->findData(3));
    Press(form, "pushButton_record");
    ASSERT_TRUE(WaitFor([form] { return form->IsRecording() && Child<QPushButton>(form, "pushButton_stop")->isEnabled(); }, 10000));
    ASSERT_TRUE(WaitFor([] { return camera(kPtz).value(QLatin1String("ptz")).toObject().value(QLatin1String("recording")).toInt(-1) == 3; }, 10000));
    QTest::qWait(1100);
    Press(form, "pushButton_stop");
    QStringList after = initial;
    after << "3";
    std::sort(after.begin(), after.end());
    ASSERT_TRUE(WaitRows(form, table, after));
    const int row = after.indexOf("3");
    EXPECT_EQ(Column(table, 1).at(row), "Track3");
    ClickRow(form, table, row, 2);
    ASSERT_TRUE(WaitRows(form, table, initial));
}

// PTZ setup: the wait time typed beyond its range is saved as 3600 s, the
// return time as 10 s; nothing else of the stored record changes.
TEST_F(PtzFormsLab, SetupSavesTheEditedFields)
{
    ASSERT_TRUE(ParamsTab::Show() && ParamsTab::ClickCamera(kPtz));
    auto* form = qobject_cast<FormParamPtzSetup*>(ParamsTab::OpenPage("PTZ", "PTZ Setup"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    const auto before = StoredFields(kPtz, kPtzRecord);
    ASSERT_FALSE(before.isEmpty());
    Child<QLineEdit>(form, "lineEdit_watchTime")->setText("5000");
    Child<QLineEdit>(form, "lineEdit_autoTrack")->setText("5");
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_watchTime")->text(), "3600");
    const auto after = StoredFields(kPtz, kPtzRecord);
    EXPECT_EQ(Field(after, "@watchtime"), "3600000");
    EXPECT_EQ(Field(after, "@targetlostreturntime"), "10");
    for (const std::string& f : ChangedFields(before, after))
        EXPECT_TRUE(f == "watchtime" || f == "targetlostreturntime") << f;
}

// Digital zoom on camera 0 (its profile has it): the multiple chosen is
// stored, nothing else changes.
TEST_F(PtzFormsLab, DigitalZoomSavesTheMultiple)
{
    ASSERT_TRUE(ParamsTab::Show() && ParamsTab::ClickCamera(0));
    auto* form = qobject_cast<FormParamDigitalZoom*>(ParamsTab::OpenPage("PTZ", "Digital Zoom"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    auto* multiple = Child<QComboBox>(form, "comboBox_maxMultiple");
    ASSERT_EQ(multiple->count(), 4);
    const auto before = StoredFields(0, kDigitPtz);
    multiple->setCurrentIndex(multiple->findData(3));
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    const auto after = StoredFields(0, kDigitPtz);
    EXPECT_EQ(Field(after, "@multiple"), "3");
    for (const std::string& f : ChangedFields(before, after))
        EXPECT_EQ(f, "multiple");
}

// Special presets of the first module kind: its rows, whichever of its two
// models the firmware names.
TEST_F(PtzFormsLab, SpecialPresetRows)
{
    ASSERT_TRUE(ParamsTab::Show() && ParamsTab::ClickCamera(kPtz));
    auto* form = qobject_cast<FormParamSpecialPreset*>(ParamsTab::OpenPage("PTZ", "Special Preset"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_FALSE(Child<QWidget>(form, "widget_tracking_on")->isHidden());
    EXPECT_FALSE(Child<QWidget>(form, "widget_lensinit")->isHidden());
    EXPECT_TRUE(Child<QLineEdit>(form, "lineEdit_lensinit")->text().startsWith("set 253 + call 252"));
}
