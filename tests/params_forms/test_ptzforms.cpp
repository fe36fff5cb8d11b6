// The PTZ control panel and its preset, tour and track tabs.
#include "forms_support.h"

#include "params/formparamptz.h"
#include "params/mediapreview.h"
#include "params/formparamptzpreset.h"
#include "params/formparamptztour.h"
#include "params/formparamptzsetup.h"
#include "params/formparamptztrack.h"
#include "params/formtabparampositions.h"
#include "params/ptzlist.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>

namespace {

using Presets = zvk::ConfigRecordT<ZVK_CFG_PRESET>;
using Tours = zvk::ConfigRecordT<ZVK_CFG_TOUR>;
using Tracks = zvk::ConfigRecordT<ZVK_CFG_TRACK>;

void AddPreset(Presets& list, int id, const char* name, std::size_t bytes = 0)
{
    _ZVK_PRESET_CFG_S& p = list[std::size_t(id - 1)];
    p.id = uint8_t(id);
    std::memcpy(p.name, name, bytes ? bytes : std::strlen(name));
}

// The PTZ commands sent, as "command:cmd/data1/data2" in order.
QStringList PtzLog(FormsSdk& sdk, const std::string& ip = std::string())
{
    QStringList out;
    for (const auto& c : sdk.commands()) {
        if (c.ptzCmd < 0 || (!ip.empty() && c.ip != ip))
            continue;
        out << QStringLiteral("%1:%2/%3/%4").arg(c.command).arg(c.ptzCmd).arg(c.ptzData1).arg(c.ptzData2);
    }
    return out;
}

QStringList Column(QTableView* table, int column)
{
    QStringList out;
    auto* model = static_cast<QStandardItemModel*>(table->model());
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->item(row, column)->text();
    return out;
}

QAbstractButton* RowButton(QTableView* table, int row, int column)
{
    return qobject_cast<QAbstractButton*>(table->indexWidget(table->model()->index(row, column)));
}

void ClickRow(QWidget& form, QTableView* table, int row, int column)
{
    QAbstractButton* b = RowButton(table, row, column);
    ASSERT_NE(b, nullptr);
    b->click();
    FormsFixture::settle();
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

bool LanesIdle()
{
    return fennick::WaitCallsIdle(20000);
}

}  // namespace

// ---------------------------------------------------------------------------
// Presets

// What a read shows: one row per listed id, in id order, names bounded by
// their field and shown as plain text; the id choice offers 1 to 254.
TEST(PtzPresetForm, ReadShowsTheList)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Presets list{};
        AddPreset(list, 9, "<b>gate</b>");
        AddPreset(list, 1, "door");
        AddPreset(list, 255, "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL", 32);   // no terminator
        list[2].chn = 3;
        list[2].id = 3;
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), list);
    });
    FormParamPtzPreset form(nullptr, &f.app);
    f.show(form, 1);
    auto* table = Find<QTableView>(form, "tableView");
    EXPECT_EQ(Column(table, 0), QStringList({"1", "3", "9", "255"}));
    EXPECT_EQ(Column(table, 1), QStringList({"door", "", "<b>gate</b>", QString(32, 'L')}));
    EXPECT_EQ(Column(table, 2), QStringList({"0", "3", "0", "0"}));
    auto* ids = Find<QComboBox>(form, "comboBox_presetId");
    EXPECT_EQ(ids->count(), 254);
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetId")->text(), "1");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetName")->text(), "preset");
    // The delete button carries its id as its name.
    EXPECT_EQ(RowButton(table, 2, 3)->objectName(), "9");
}

// What "Add" sends: one entry with the id and the name as typed (at most 31
// bytes, its zero after them); the id is no longer offered.
TEST(PtzPresetForm, AddSendsOneEntry)
{
    const QString cjk = QString::fromUtf8("\xe6\xb5\x8b");   // 3 bytes
    struct Case
    {
        QString id, name;
        int sentId;
        QByteArray sentName;
    };
    const Case cases[] = {
        {"7", "gate", 7, "gate"},
        {"254", QString(31, 'a'), 254, QByteArray(31, 'a')},           // the longest kept
        {"12", cjk.repeated(10), 12, cjk.repeated(10).toUtf8()},       // 30 bytes
        {"13", "a'b<c>&\"d", 13, "a'b<c>&\"d"},                         // escaped by the codec
        {"300", "x", 1, "x"},                                             // refused id: the choice
    };
    FormsFixture f(1);
    FormParamPtzPreset form(nullptr, &f.app);
    f.show(form, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        f.sdk.clearLog();
        auto* idEdit = Find<QLineEdit>(form, "lineEdit_presetId");
        idEdit->setText(c.id);
        Find<QLineEdit>(form, "lineEdit_presetName")->setText(c.name);
        Click(form, "pushButton_add");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].type, ZVK_CFG_PRESET);
        _ZVK_PRESET_CFG_S entry;
        std::memcpy(&entry, writes[0].bytes.data(), sizeof entry);
        EXPECT_EQ(entry.id, c.sentId);
        EXPECT_EQ(QByteArray(entry.name, int(strnlen(entry.name, sizeof entry.name))), c.sentName);
        EXPECT_EQ(entry.name[31], 0);
        // The list is read again after a good store.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.sdk.reads().empty() && !form.Jobs().IsReadPending(); }));
        f.settle();
    }
}

// The user types a preset's id and name into the Add row.
static void TypePreset(QWidget& form, const QString& id, const QString& name)
{
    Find<QLineEdit>(form, "lineEdit_presetId")->setText(id);
    Find<QLineEdit>(form, "lineEdit_presetName")->setText(name);
}

// An add the camera does not take (a refusal, no result, a time-out)
// keeps the user's id and name: the id is still offered and shown, and the
// next add the camera takes sends that same entry.
TEST(PtzPresetForm, AddNotTakenKeepsTheIdForTheNextAdd)
{
    for (ZVK_RESULT failure : {ZVK_RESULT(0x81F0A), ZVK_ERR_GENERAL, ZVK_ERR_TRANSPORT_TIMEOUT}) {
        SCOPED_TRACE(failure);
        FormsFixture f(1);
        FormParamPtzPreset form(nullptr, &f.app);
        f.show(form, 1);
        TypePreset(form, "7", "gate");
        f.sdk.writeResult[IpOf(1)] = failure;
        Click(form, "pushButton_add");
        ASSERT_EQ(f.sdk.writes().size(), 1u);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetId")->text(), "7");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetName")->text(), "gate");
        EXPECT_GE(Find<QComboBox>(form, "comboBox_presetId")->findData(7), 0) << "7 still offered";
        f.sdk.writeResult.erase(IpOf(1));
        f.sdk.clearLog();
        Click(form, "pushButton_add");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        _ZVK_PRESET_CFG_S entry;
        std::memcpy(&entry, writes[0].bytes.data(), sizeof entry);
        EXPECT_EQ(entry.id, 7);
        EXPECT_STREQ(entry.name, "gate");
    }
}

// A name longer than its field (31 bytes and the zero) is refused with the
// form's message, never cut: nothing is sent and the id stays offered.
TEST(PtzPresetForm, LongNameRefused)
{
    const QString cjk = QString::fromUtf8("\xe6\xb5\x8b");   // 3 bytes
    FormsFixture f(1);
    FormParamPtzPreset form(nullptr, &f.app);
    f.show(form, 1);
    for (const QString& name : {QString(32, 'a'), QString(40, 'a'), cjk.repeated(11)}) {
        SCOPED_TRACE(name.toStdString());
        f.sdk.clearLog();
        f.boxes.boxes.clear();
        Find<QLineEdit>(form, "lineEdit_presetId")->setText("9");
        Find<QLineEdit>(form, "lineEdit_presetName")->setText(name);
        Click(form, "pushButton_add");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/The preset name is too long!"}));
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetName")->text(), name) << "the user shortens it";
        EXPECT_GE(Find<QComboBox>(form, "comboBox_presetId")->findData(9), 0) << "id 9 still offered";
    }
}

// Refusals: no good read, nothing sent; a failed store says so.
TEST(PtzPresetForm, Refusals)
{
    {
        FormsFixture f(1);
        f.sdk.FailRead(IpOf(1), ZVK_CFG_PRESET, 0x81F04);
        FormParamPtzPreset form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
        f.boxes.boxes.clear();
        Click(form, "pushButton_add");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Failed to get parameters!"}));
    }

    FormsFixture g(1);
    g.sdk.writeResult[IpOf(1)] = ZVK_ERR_GENERAL;
    FormParamPtzPreset other(nullptr, &g.app);
    g.show(other, 1);
    Click(other, "pushButton_add");
    EXPECT_EQ(g.sdk.writes().size(), 1u);
    EXPECT_EQ(g.boxes.texts(), QStringList({"Setup Parameters/Configuration failure!"}));
}

// Delete: the row goes at once, then 705 (cmd 25, data2 the id) and 740
// with the same record, then a read; call: 705 cmd 24.
TEST(PtzPresetForm, DeleteAndCall)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Presets list{};
        AddPreset(list, 4, "a");
        AddPreset(list, 6, "b");
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), list);
    });
    FormParamPtzPreset form(nullptr, &f.app);
    f.show(form, 1);
    auto* table = Find<QTableView>(form, "tableView");
    ClickRow(form, table, 1, 4);
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:24/0/6"}));
    f.sdk.clearLog();
    ClickRow(form, table, 0, 3);
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:25/0/4", "740:25/0/4"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.sdk.reads().empty() && !form.Jobs().IsReadPending(); }));
    f.sdk.clearLog();
    Find<QLineEdit>(form, "lineEdit_presetId")->clear();
    Click(form, "pushButton_call");
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:24/0/0"}));
}

// The rows of one camera never act on another: a camera change empties the
// table (and a failed read too), and a row button of the list read before,
// clicked after the change, sends nothing to the camera now in focus.
TEST(PtzLists, RowsActOnlyOnTheirCamera)
{
    enum Kind
    {
        Preset,
        Tour,
        Track
    };
    struct Case
    {
        const char* name;
        Kind kind;
        int type;             // the list's configuration type
        int deleteColumn;
    };
    const Case cases[] = {
        {"presets", Preset, ZVK_CFG_PRESET, 3},
        {"tours", Tour, ZVK_CFG_TOUR, 2},
        {"tracks", Track, ZVK_CFG_TRACK, 2},
    };
    for (const Case& c : cases) {
        for (bool otherCamera : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (otherCamera ? ", another camera" : ", a failed read"));
            FormsFixture f(2, [](FormsSdk& sdk) {
                for (int n : {1, 2}) {
                    Presets list{};
                    AddPreset(list, 4, "a");
                    AddPreset(list, 6, "b");
                    sdk.Put<ZVK_CFG_PRESET>(IpOf(n), list);
                    Tours tours{};
                    tours[1].valid = 1;
                    tours[1].points[0].used = 1;
                    tours[1].points[0].preset_index = 4;
                    sdk.Put<ZVK_CFG_TOUR>(IpOf(n), tours);
                    Tracks tracks{};
                    tracks[2].valid = 1;
                    sdk.Put<ZVK_CFG_TRACK>(IpOf(n), tracks);
                }
            });
            std::unique_ptr<ParamForm> form;
            if (c.kind == Preset)
                form = std::make_unique<FormParamPtzPreset>(nullptr, &f.app);
            else if (c.kind == Tour)
                form = std::make_unique<FormParamPtzTour>(nullptr, &f.app);
            else
                form = std::make_unique<FormParamPtzTrack>(nullptr, &f.app);
            form->show();
            f.show(*form, 1);
            auto* table = Find<QTableView>(*form, "tableView");
            ASSERT_EQ(table->model()->rowCount(), c.kind == Preset ? 2 : 1);
            QPointer<QAbstractButton> del = RowButton(table, 0, c.deleteColumn);
            QPointer<QAbstractButton> call = RowButton(table, 0, c.deleteColumn + 1);
            ASSERT_TRUE(del && call);

            const int now = otherCamera ? 2 : 1;
            f.sdk.FailRead(IpOf(now), c.type, ZVK_ERR_GENERAL);
            f.boxes.boxes.clear();
            f.sdk.clearLog();
            if (otherCamera) {
                form->UpdateMac(MacOf(2));
                EXPECT_EQ(table->model()->rowCount(), 0) << "gone with the camera";
                // A button of the old list still about: it acts on nothing.
                if (del)
                    del->click();
                if (call)
                    call->click();
                FormsFixture::settle();
                ASSERT_TRUE(LanesIdle());
                EXPECT_TRUE(PtzLog(f.sdk).isEmpty()) << PtzLog(f.sdk).join(' ').toStdString();
                f.show(*form, 2);
            } else {
                form->ScheduleRead();
                EXPECT_TRUE(WaitIdle(*form));
                FormsFixture::settle();
            }
            // A row of the other camera's list that is still about says it
            // cannot act.
            QStringList boxes = f.boxes.texts();
            const int refusals = boxes.removeAll("Setup Parameters/Failed to get parameters!");
            EXPECT_TRUE(otherCamera || refusals == 0);
            EXPECT_EQ(boxes, QStringList({"Get Parameters/Failed to get parameters!"}));
            EXPECT_EQ(table->model()->rowCount(), 0) << "no list after a failed read";
            ASSERT_TRUE(LanesIdle());
            EXPECT_TRUE(PtzLog(f.sdk).isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------
// Tours

TEST(PtzTourForm, ReadShowsToursAndChoices)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Presets presets{};
        AddPreset(presets, 2, "a");
        AddPreset(presets, 8, "b");
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
        Tours tours{};
        tours[1].valid = 1;
        tours[1].points[0] = {1, 8, 5};
        tours[1].points[1] = {0, 3, 5};
        tours[1].points[2] = {1, 2, 5};
        tours[6].valid = 1;   // no used point: an empty cell
        sdk.Put<ZVK_CFG_TOUR>(IpOf(1), tours);
    });
    FormParamPtzTour form(nullptr, &f.app);
    f.show(form, 1);
    auto* table = Find<QTableView>(form, "tableView");
    EXPECT_EQ(Column(table, 0), QStringList({"1", "6"}));
    EXPECT_EQ(Column(table, 1), QStringList({"8,2", ""}));
    auto* tourIds = Find<QComboBox>(form, "comboBox_tourId");
    QStringList free;
    for (int i = 0; i < tourIds->count(); ++i)
        free << tourIds->itemText(i);
    EXPECT_EQ(free, QStringList({"0", "2", "3", "4", "5", "7"}));
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_interval")->currentText(), "3");
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_presetId")->count(), 2);
}

// The editor's list: a preset at most once, at most 32 points; the Add
// buttons are disabled while their choice is empty; the tour sent carries
// the points in order with one dwell time.
TEST(PtzTourForm, EditorAndAdd)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Presets presets{};
        for (int id = 1; id <= 40; ++id)
            AddPreset(presets, id, "p");
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
    });
    FormParamPtzTour form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_add");
    auto* presetIds = Find<QComboBox>(form, "comboBox_presetId");
    auto* list = Find<QLineEdit>(form, "lineEdit_presetList");
    auto* addPreset = Find<QPushButton>(form, "pushButton_persetIdAdd");
    presetIds->setCurrentIndex(4);
    addPreset->click();
    addPreset->click();   // the same preset again: unchanged
    EXPECT_EQ(list->text(), "5");
    for (int i = 0; i < 40; ++i) {
        presetIds->setCurrentIndex(i);
        addPreset->click();
    }
    EXPECT_EQ(list->text().split(',').size(), 32);
    EXPECT_FALSE(addPreset->isEnabled());
    Find<QComboBox>(form, "comboBox_interval")->setCurrentIndex(9);
    Find<QComboBox>(form, "comboBox_tourId")->setCurrentIndex(2);
    Click(form, "pushButton_addTour");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    _ZVK_PTZ_TOUR_S tour;
    std::memcpy(&tour, writes[0].bytes.data(), sizeof tour);
    EXPECT_EQ(tour.id, 2);
    EXPECT_EQ(tour.points[0].preset_index, 5);
    EXPECT_EQ(tour.points[1].preset_index, 1);
    EXPECT_EQ(tour.points[31].preset_index, 32);
    for (const auto& p : tour.points) {
        EXPECT_EQ(p.used, 1);
        EXPECT_EQ(p.timein_terval, 10);
    }

    // A camera without presets: nothing to add to the list.
    FormsFixture g(1);
    FormParamPtzTour empty(nullptr, &g.app);
    g.show(empty, 1);
    EXPECT_FALSE(Find<QPushButton>(empty, "pushButton_persetIdAdd")->isEnabled());
    Click(empty, "pushButton_addTour");   // an empty list sends nothing
    EXPECT_TRUE(g.sdk.writes().empty());
}

// A tour the camera does not take (a refusal, no result, a time-out) keeps
// the user's tour id and points: the id is still offered and chosen, and the
// next add the camera takes sends that same tour.
TEST(PtzTourForm, AddNotTakenKeepsTheTourForTheNextAdd)
{
    for (ZVK_RESULT failure : {ZVK_RESULT(0x81F0A), ZVK_ERR_GENERAL, ZVK_ERR_TRANSPORT_TIMEOUT}) {
        SCOPED_TRACE(failure);
        FormsFixture f(1, [](FormsSdk& sdk) {
            Presets presets{};
            for (int id = 1; id <= 3; ++id)
                AddPreset(presets, id, "p");
            sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
        });
        FormParamPtzTour form(nullptr, &f.app);
        f.show(form, 1);
        Click(form, "pushButton_add");
        Find<QComboBox>(form, "comboBox_presetId")->setCurrentIndex(1);
        Find<QPushButton>(form, "pushButton_persetIdAdd")->click();
        auto* tourIds = Find<QComboBox>(form, "comboBox_tourId");
        tourIds->setCurrentIndex(2);
        const QString chosen = tourIds->currentText();
        f.sdk.writeResult[IpOf(1)] = failure;
        Click(form, "pushButton_addTour");
        ASSERT_EQ(f.sdk.writes().size(), 1u);
        EXPECT_EQ(tourIds->currentText(), chosen) << "the user's tour id stays chosen";
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_presetList")->text(), "2");
        f.sdk.writeResult.erase(IpOf(1));
        f.sdk.clearLog();
        Click(form, "pushButton_addTour");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        _ZVK_PTZ_TOUR_S tour;
        std::memcpy(&tour, writes[0].bytes.data(), sizeof tour);
        EXPECT_EQ(tour.id, 2);
        EXPECT_EQ(tour.points[0].preset_index, 2);
        EXPECT_EQ(tour.points[1].used, 0);
    }
}

// A preset or tour Add the camera does not take says that the camera did not
// take it, as a refused Save does, never that a read failed.
TEST(PtzLists, RefusedAddSaysTheWriteFailed)
{
    for (ZVK_RESULT failure : {ZVK_RESULT(0x81F0A), ZVK_ERR_GENERAL, ZVK_ERR_TRANSPORT_TIMEOUT}) {
        SCOPED_TRACE(failure);
        {
            FormsFixture f(1);
            FormParamPtzPreset form(nullptr, &f.app);
            f.show(form, 1);
            TypePreset(form, "7", "gate");
            f.sdk.writeResult[IpOf(1)] = failure;
            f.boxes.clear();
            Click(form, "pushButton_add");
            ASSERT_EQ(f.sdk.writes().size(), 1u);
            EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Configuration failure!"}));
        }
        {
            FormsFixture f(1, [](FormsSdk& sdk) {
                Presets presets{};
                for (int id = 1; id <= 3; ++id)
                    AddPreset(presets, id, "p");
                sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
            });
            FormParamPtzTour form(nullptr, &f.app);
            f.show(form, 1);
            Click(form, "pushButton_add");
            Find<QComboBox>(form, "comboBox_presetId")->setCurrentIndex(1);
            Find<QPushButton>(form, "pushButton_persetIdAdd")->click();
            f.sdk.writeResult[IpOf(1)] = failure;
            f.boxes.clear();
            Click(form, "pushButton_addTour");
            ASSERT_EQ(f.sdk.writes().size(), 1u);
            EXPECT_EQ(f.boxes.texts(), QStringList({"Setup Parameters/Configuration failure!"}));
        }
    }
}

// All eight tours stored: no free id, no Add; delete sends 705 cmd 30 and
// 741 with data1 the id; call 705 cmd 29.
TEST(PtzTourForm, FullListDeleteAndCall)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Tours tours{};
        for (auto& t : tours) {
            t.valid = 1;
            t.points[0] = {1, 1, 3};
        }
        sdk.Put<ZVK_CFG_TOUR>(IpOf(1), tours);
    });
    FormParamPtzTour form(nullptr, &f.app);
    form.resize(600, 500);
    form.show();
    f.show(form, 1);
    EXPECT_FALSE(Find<QWidget>(form, "widget_add")->isVisible());
    EXPECT_FALSE(Find<QPushButton>(form, "pushButton_addTour")->isEnabled());
    auto* table = Find<QTableView>(form, "tableView");
    ClickRow(form, table, 3, 3);
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:29/3/0"}));
    f.sdk.clearLog();
    ClickRow(form, table, 5, 2);
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:30/5/0", "741:30/5/0"}));
}

// ---------------------------------------------------------------------------
// Tracks

// Record then Stop: 106 and 107 for the chosen id, one start for two
// clicks, a read after the stop; delete ends with the stop code 14.
TEST(PtzTrackForm, RecordStopDelete)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        Tracks tracks{};
        tracks[0].valid = 1;
        tracks[3].valid = 1;
        sdk.Put<ZVK_CFG_TRACK>(IpOf(1), tracks);
    });
    FormParamPtzTrack form(nullptr, &f.app);
    f.show(form, 1);
    auto* table = Find<QTableView>(form, "tableView");
    EXPECT_EQ(Column(table, 1), QStringList({"Track0", "Track3"}));
    auto* ids = Find<QComboBox>(form, "comboBox_trackId");
    EXPECT_EQ(ids->count(), 6);
    Click(form, "pushButton_add");
    ids->setCurrentIndex(1);   // track 2
    Find<QPushButton>(form, "pushButton_record")->click();
    Click(form, "pushButton_record");
    EXPECT_TRUE(form.IsRecording());
    EXPECT_TRUE(Find<QPushButton>(form, "pushButton_stop")->isEnabled());
    EXPECT_EQ(Find<QLabel>(form, "label_recordTipMessage")->text(), "Recording!");
    Click(form, "pushButton_stop");
    ASSERT_TRUE(LanesIdle());
    EXPECT_FALSE(form.IsRecording());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:106/2/0", "705:107/2/0"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.sdk.reads().empty() && !form.Jobs().IsReadPending(); }));
    f.sdk.clearLog();
    ClickRow(form, table, 1, 2);
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:109/3/0", "742:109/3/0", "705:14/0/0"}));
}

// A start the camera refuses: nothing records, the buttons come back and a
// later Stop sends nothing.
TEST(PtzTrackForm, FailedStartGivesTheButtonsBack)
{
    FormsFixture f(1);
    FormParamPtzTrack form(nullptr, &f.app);
    f.show(form, 1);
    f.sdk.writeResult[IpOf(1)] = ZVK_ERR_GENERAL;
    Click(form, "pushButton_add");
    Click(form, "pushButton_record");
    EXPECT_FALSE(form.IsRecording());
    for (const char* name : {"pushButton_stop", "pushButton_cancel", "pushButton_refresh", "pushButton_record"})
        EXPECT_TRUE(Find<QPushButton>(form, name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QLabel>(form, "label_record")->text().isEmpty());
    f.sdk.clearLog();
    Click(form, "pushButton_stop");
    ASSERT_TRUE(LanesIdle());
    EXPECT_TRUE(PtzLog(f.sdk).isEmpty());
}

// A recording's stop goes to the camera it was started on, also when the
// panel closes after another camera came into focus.
TEST(PtzTrackForm, StopFollowsTheRecordedCamera)
{
    NoPlay noPlay;
    FormsFixture f(2);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    FormParamPtzTrack* track = panel.TrackForm();
    Find<QTabWidget>(panel, "tabWidget")->setCurrentWidget(track);
    ASSERT_TRUE(WaitIdle(*track));
    f.settle();
    Click(*track, "pushButton_add");
    Click(*track, "pushButton_record");
    ASSERT_TRUE(track->IsRecording());
    panel.UpdateMac(MacOf(2));
    emit panel.CloseVideo();
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk, IpOf(1)), QStringList({"705:106/0/0", "705:107/0/0"}));
    EXPECT_TRUE(PtzLog(f.sdk, IpOf(2)).isEmpty());
}

// ---------------------------------------------------------------------------
// Panel

// Each movement button sends its code at the speed on press and the stop on
// release, in order, even while the camera is slow.
TEST(PtzPanel, PressAndReleaseCodes)
{
    NoPlay noPlay;
    struct Case
    {
        const char* button;
        int code;
    };
    const Case cases[] = {
        {"pushButton_ptzUp", 0},    {"pushButton_ptzDown", 1},  {"pushButton_ptzLeft", 2},
        {"pushButton_ptzRight", 3}, {"pushButton_focusA", 8},   {"pushButton_focusM", 9},
        {"pushButton_irisM", 10},   {"pushButton_irisA", 11},   {"pushButton_zoomA", 12},
        {"pushButton_zoomM", 13},
    };
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    panel.SetPtzSpeed(37);
    EXPECT_EQ(Find<QLabel>(panel, "label_ptzSpeedTip")->text(), "37");
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    QStringList expected;
    for (const Case& c : cases) {
        auto* b = Find<QPushButton>(panel, c.button);
        emit b->pressed();
        emit b->released();
        expected << QStringLiteral("705:%1/37/37").arg(c.code) << "705:14/37/37";
    }
    f.sdk.writeGate.Open();
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), expected);
    f.sdk.clearLog();
    Click(panel, "pushButton_ptzStop");
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:14/37/37"}));
}

// A press whose button is still held when the camera or the page changes
// gets its stop on its own camera, once; the light's off goes to the camera
// it was switched on for.
TEST(PtzPanel, StopsAndLightFollowTheirCamera)
{
    NoPlay noPlay;
    FormsFixture f(2);
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    auto* up = Find<QPushButton>(panel, "pushButton_ptzUp");
    emit up->pressed();
    Find<QPushButton>(panel, "pushButton_light")->click();
    // The tab hands over the next camera before it drops the previews.
    panel.UpdateMac(MacOf(2));
    emit panel.CloseVideo();
    emit up->released();   // its stop was sent already
    f.sdk.writeGate.Open();
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk, IpOf(1)),
              QStringList({"705:0/100/100", "705:17/0/0", "705:14/100/100", "705:18/0/0"}));
    EXPECT_TRUE(PtzLog(f.sdk, IpOf(2)).isEmpty());
    EXPECT_FALSE(panel.IsLightOn());
}

// The preview: channel 1 of the camera in focus, the sub stream unless the
// camera has at most two streams; closed with the page and on a camera
// change; each read starts again from the sub stream.
TEST(PtzPanel, PreviewFollowsThePage)
{
    NoPlay noPlay;
    FormsFixture f(2, [](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = uint8_t(n == 1 ? 2 : 3);
            info.channelnum = 4;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            _ZVK_RTSP_CFG_S rtsp{};
            rtsp.port = 554;
            sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
        }
    });
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    MediaPreview* preview = panel.Preview();
    ASSERT_TRUE(preview->IsOpen());
    EXPECT_EQ(preview->OpenedChannel(), 0);
    EXPECT_EQ(preview->OpenedStream(), 1);   // two streams: the main one
    EXPECT_EQ(preview->OpenedDecoder(), "none");
    emit panel.CloseVideo();
    EXPECT_FALSE(preview->IsOpen());
    EXPECT_EQ(preview->widget(), nullptr);
    f.show(panel, 2);
    ASSERT_TRUE(WaitIdle(panel));
    ASSERT_TRUE(preview->IsOpen());
    EXPECT_EQ(preview->OpenedMac(), MacOf(2));
    EXPECT_EQ(preview->OpenedStream(), 2);   // not kept from the camera before
    panel.UpdateMac(MacOf(1));
    EXPECT_FALSE(preview->IsOpen());
}

// Wiper: 19 on every click; the speed slider jumps to a left click and the
// speed travels in the next press.
TEST(PtzPanel, WiperAndSpeedSlider)
{
    NoPlay noPlay;
    FormsFixture f(1);
    FormParamPtz panel(nullptr, &f.app);
    panel.resize(1200, 700);
    panel.show();
    f.show(panel, 1);
    f.sdk.clearLog();
    Click(panel, "pushButton_wiper");
    Click(panel, "pushButton_wiper");
    auto* slider = Find<QSlider>(panel, "horizontalSlider_ptzSpeed");
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 4, slider->height() / 2));
    const int speed = panel.PtzSpeed();
    EXPECT_LT(speed, 50);
    EXPECT_GT(speed, 0);
    EXPECT_EQ(Find<QLabel>(panel, "label_ptzSpeedTip")->text(), QString::number(speed));
    auto* left = Find<QPushButton>(panel, "pushButton_ptzLeft");
    emit left->pressed();
    emit left->released();
    ASSERT_TRUE(LanesIdle());
    EXPECT_EQ(PtzLog(f.sdk), QStringList({"705:19/0/0", "705:19/0/0", QStringLiteral("705:2/%1/%1").arg(speed),
                                          QStringLiteral("705:14/%1/%1").arg(speed)}));
}

// The inner tab is remembered per camera (field 9 of the positions in the
// store the configuration tab hands over) and comes back at the next read;
// the tab shown reads its list.
TEST(PtzPanel, RemembersTheInnerTab)
{
    NoPlay noPlay;
    FormsFixture f(2);
    FormParamPtz panel(nullptr, &f.app);
    const auto store = std::make_shared<params::TabPositions>();
    panel.SetPositions(store);
    f.show(panel, 1);
    auto* tabs = Find<QTabWidget>(panel, "tabWidget");
    tabs->setCurrentIndex(2);
    ASSERT_TRUE(WaitIdle(*panel.TrackForm()));
    EXPECT_EQ(store->Of(MacOf(1)).FormParamPtz, 2);
    EXPECT_EQ(store->Of(MacOf(2)).FormParamPtz, 0);
    f.show(panel, 2);
    EXPECT_EQ(tabs->currentIndex(), 0);   // camera 2's own position: the first tab
    ASSERT_TRUE(WaitIdle(*panel.PresetForm()));
    f.sdk.clearLog();
    f.show(panel, 1);
    ASSERT_TRUE(WaitIdle(*panel.TrackForm()));
    EXPECT_EQ(tabs->currentIndex(), 2);
    bool trackRead = false;
    for (const auto& r : f.sdk.reads())
        trackRead = trackRead || (r.type == ZVK_CFG_TRACK && r.ip == IpOf(1));
    EXPECT_TRUE(trackRead);
}

// The inner tab reads its list before the panel's own record: a camera that
// refuses type 125 still shows its presets (and the one box of the panel).
TEST(PtzPanel, TabReadsWhenThePanelsRecordFails)
{
    NoPlay noPlay;
    FormsFixture f(1, [](FormsSdk& sdk) {
        Presets list{};
        AddPreset(list, 3, "gate");
        sdk.Put<ZVK_CFG_PRESET>(IpOf(1), list);
        sdk.FailRead(IpOf(1), ZVK_CFG_PTZ, ZVK_ERR_GENERAL);
    });
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    ASSERT_TRUE(WaitIdle(*panel.PresetForm()));
    FormsFixture::settle();
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    auto* table = Find<QTableView>(*panel.PresetForm(), "tableView");
    EXPECT_EQ(Column(table, 1), QStringList({"gate"}));
}

// A camera without PTZ answers its PTZ reads "not supported" (0x81F05): the
// pages stay, say so once per visit instead of "Failed to get parameters!",
// and a page with a Save keeps it disabled (its tip says why) until a read
// succeeds on a camera that has the function.
TEST(PtzPages, NotSupportedSaidOnce)
{
    NoPlay noPlay;
    const QString unsupported = "Get Parameters/The camera does not support this function";
    FormsFixture f(2, [](FormsSdk& sdk) {
        for (int type : {int(ZVK_CFG_PTZ), int(ZVK_CFG_PRESET), int(ZVK_CFG_TOUR), int(ZVK_CFG_TRACK)})
            sdk.FailRead(IpOf(1), type, ZVK_DEV_NOT_SUPPORTED);
        Presets list{};
        AddPreset(list, 3, "gate");
        sdk.Put<ZVK_CFG_PRESET>(IpOf(2), list);
    });
    {
        FormParamPtz panel(nullptr, &f.app);
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            f.boxes.boxes.clear();
            f.show(panel, 1);
            ASSERT_TRUE(WaitIdle(*panel.PresetForm()));
            FormsFixture::settle();
            EXPECT_EQ(f.boxes.texts(), QStringList({unsupported}));
        }
    }
    {
        FormParamPtzSetup setup(nullptr, &f.app);
        setup.show();
        f.boxes.boxes.clear();
        f.show(setup, 1);
        EXPECT_TRUE(f.boxes.texts().isEmpty()) << f.boxes.joined().toStdString();
        EXPECT_EQ(Find<QLabel>(setup, "label_tipMessage")->text(), "The camera does not support this function");
        EXPECT_FALSE(Find<QPushButton>(setup, "pushButton_save")->isEnabled());
        // The note stays (it is no passing tip): no tip of the page has
        // its clearing under way.
        FormsFixture::settle();
        EXPECT_FALSE(TipClearing(setup));
        EXPECT_EQ(Find<QLabel>(setup, "label_tipMessage")->text(), "The camera does not support this function");
        // Another camera that answers: Save again, the note gone.
        f.show(setup, 2);
        EXPECT_TRUE(Find<QPushButton>(setup, "pushButton_save")->isEnabled());
        EXPECT_TRUE(Find<QLabel>(setup, "label_tipMessage")->text().isEmpty());
        // Any other failure is the failure it always was.
        f.sdk.FailRead(IpOf(2), ZVK_CFG_PTZ, ZVK_ERR_GENERAL);
        f.boxes.boxes.clear();
        f.show(setup, 2);
        EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
        EXPECT_TRUE(Find<QPushButton>(setup, "pushButton_save")->isEnabled());
    }
}

// The tabs and switches follow the camera's PTZ feature bits; a reply that
// was not answered or names no bit shows everything.
TEST(PtzPanel, TabsByCapability)
{
    NoPlay noPlay;
    struct Case
    {
        uint8_t valid;
        int32_t bits;
        QString tabs;
        bool autoTrack, wiper, light;
    };
    const Case cases[] = {
        {1, 0x02, "Preset|Tour", false, false, false},
        {1, 0x3E, "Preset|Tour|Track", true, true, true},
        {1, 0x14, "Preset|Track", false, false, true},
        {1, 0, "Preset|Tour|Track", true, true, true},
        {0, 0x02, "Preset|Tour|Track", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs.toStdString());
        FormsFixture f(1, [&](FormsSdk& sdk) {
            _ZVK_CAPABILITY_SYS_MODULE_S cap{};
            cap.valid = c.valid;
            cap.sys_cap_ptzcfg = c.bits;
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
        });
        FormParamPtz panel(nullptr, &f.app);
        panel.resize(1200, 700);
        panel.show();
        f.show(panel, 1);
        auto* tabs = Find<QTabWidget>(panel, "tabWidget");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        EXPECT_EQ(titles.join('|'), c.tabs);
        EXPECT_EQ(Find<QPushButton>(panel, "pushButton_autoTrack")->isVisible(), c.autoTrack);
        EXPECT_EQ(Find<QPushButton>(panel, "pushButton_wiper")->isVisible(), c.wiper);
        EXPECT_EQ(Find<QPushButton>(panel, "pushButton_light")->isVisible(), c.light);
        ASSERT_TRUE(WaitIdle(*panel.PresetForm()));
    }
}

// Auto tracking: the camera's PTZ record goes back with the switch alone
// changed; a failed write puts the switch back and says so.
TEST(PtzPanel, AutoTrackWritesTheReadRecord)
{
    NoPlay noPlay;
    FormsFixture f(1, [](FormsSdk& sdk) {
        zvk::ConfigRecordT<ZVK_CFG_PTZ> ptz{};
        ptz.watchtime = 90;
        ptz.poweractiontype = 3;
        ptz.targetlostreturntime = 30;
        sdk.Put<ZVK_CFG_PTZ>(IpOf(1), ptz);
    });
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    EXPECT_FALSE(panel.IsAutoTrackOn());
    Click(panel, "pushButton_autoTrack");
    EXPECT_TRUE(panel.IsAutoTrackOn());
    const auto stored = f.sdk.Get<ZVK_CFG_PTZ>(IpOf(1));
    EXPECT_EQ(stored.autotrackenable, 1);
    EXPECT_EQ(stored.watchtime, 90u);
    EXPECT_EQ(stored.poweractiontype, 3);
    EXPECT_EQ(stored.targetlostreturntime, 30);
    f.sdk.writeResult[IpOf(1)] = ZVK_ERR_GENERAL;
    Click(panel, "pushButton_autoTrack");
    EXPECT_TRUE(panel.IsAutoTrackOn());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
}

// Names are cut on character boundaries.
TEST(PtzList, CutUtf8)
{
    const QString cjk = QString::fromUtf8("\xe6\xb5\x8b");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");   // 4 bytes, a surrogate pair
    EXPECT_EQ(ptzlist::CutUtf8(QString(40, 'x'), 31), QByteArray(31, 'x'));
    EXPECT_EQ(ptzlist::CutUtf8(cjk.repeated(11), 31), cjk.repeated(10).toUtf8());
    EXPECT_EQ(ptzlist::CutUtf8(QString(29, 'x') + emoji, 31), QByteArray(29, 'x'));
    EXPECT_EQ(ptzlist::CutUtf8(QString(27, 'x') + emoji, 31), (QString(27, 'x') + emoji).toUtf8());
}

// Another camera whose PTZ record cannot be read: the button shows off, and
// its first click switches auto tracking on there, never from the state of
// the camera shown before.
TEST(PtzPanel, AutoTrackAfterACameraChangeWithAFailedRead)
{
    NoPlay noPlay;
    FormsFixture f(2, [](FormsSdk& sdk) {
        zvk::ConfigRecordT<ZVK_CFG_PTZ> on{};
        on.autotrackenable = 1;
        sdk.Put<ZVK_CFG_PTZ>(IpOf(1), on);
        zvk::ConfigRecordT<ZVK_CFG_PTZ> off{};
        off.watchtime = 90;
        sdk.Put<ZVK_CFG_PTZ>(IpOf(2), off);
    });
    FormParamPtz panel(nullptr, &f.app);
    f.show(panel, 1);
    EXPECT_TRUE(panel.IsAutoTrackOn());
    f.sdk.FailRead(IpOf(2), ZVK_CFG_PTZ, ZVK_ERR_GENERAL);
    f.show(panel, 2);
    EXPECT_TRUE(WaitIdle(panel));
    EXPECT_FALSE(panel.IsAutoTrackOn());
    // The camera answers again (its record read as zeros from now on).
    f.sdk.FailRead(IpOf(2), ZVK_CFG_PTZ, ZVK_OK);
    f.sdk.clearLog();
    Click(panel, "pushButton_autoTrack");
    EXPECT_TRUE(panel.IsAutoTrackOn());
    ASSERT_EQ(CountWrites(f.sdk, ZVK_CFG_PTZ), 1);
    EXPECT_EQ(f.sdk.writes()[0].ip, IpOf(2));
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_PTZ>(IpOf(2)).autotrackenable, 1);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_PTZ>(IpOf(1)).autotrackenable, 1);
}
