// The alarm action editor: its read, what a save of each type sends, its
// refusals, the voice files and the relay test.
#include "forms_support.h"

#include "params/formparamtrigger.h"

#include "fennick/appconfig.h"
#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <atomic>
#include <memory>

namespace {

using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

// Builds one defined action with every field the caller does not set at zero. strncpy fills the
// whole 16-byte name field, so a 16-character name is stored without a terminator. Read the name
// back with a length bound, never as a plain C string. The ids 3 and 4 are markers: SaveEachType
// expects both to come back unchanged after a save.
_ZVK_ACTION_S Action(const char* name, int type)
{
    _ZVK_ACTION_S a;
    std::memset(&a, 0, sizeof a);
    a.valid = 1;
    std::strncpy(a.action_name, name, sizeof a.action_name);
    a.action_type = uint8_t(type);
    a.ftp_id = 3;
    a.smtp_id = 4;
    return a;
}

// The action table that the tests treat as the camera's state. The index in this table is the
// slot, which is also the number in the name of a pushButton_edit button and the channel of the
// write that saves it. The expected values in the tests below are tied to these slots, so moving
// an entry breaks them.
Actions CameraActions()
{
    Actions all;
    // Zeroing the whole record leaves valid at 0 in the slots not filled below, so they count as
    // undefined. The cast to void* tells the compiler that the raw overwrite of a class object is
    // intended.
    std::memset(static_cast<void*>(&all), 0, sizeof all);
    all[0] = Action("snap", 1);
    all[0].param.snap.snap_streamid = 1;
    all[0].param.snap.interval = 5;
    // The low bit belongs to the checkBox_sd box: EditDuringAHeldSaveIsShownAndSentNext unticks it
    // and expects 0x10 in place of 0x11.
    all[0].save_type = 0x11;
    all[1] = Action("rec", 2);
    // Durations are held in milliseconds, while the editor's fields take seconds, so this one is
    // 15 seconds.
    all[1].action_millisec = 15000;
    all[1].param.record.streamid = 1;
    all[1].param.record.timelapse = 1;
    all[1].param.record.timelapse_playfr = 25;
    all[2] = Action("Gate", 4);
    all[2].action_millisec = 30000;
    all[3] = Action("ptz", 3);
    all[3].param.ptz.cmd = 24;
    all[3].param.ptz.param2 = 3;
    all[5] = Action("lamp", 6);
    all[5].action_millisec = 20000;
    all[5].param.light.light_frequency = 2;
    all[6] = Action("bell", 7);
    all[6].param.voice.num = 3;
    all[6].param.voice.fileid = 1;
    // An unusual value on purpose: no test enters it, so finding 77 in a sent action shows that it
    // was carried over from the read.
    all[6].param.voice.interval = 77;
    all[7] = Action("ABCDEFGHIJKLMNOP", 5);   // all 16 bytes, no terminator
    // Slot 4 has a name but is not valid. The table must leave it out, and NameRefusals expects
    // its name to be free for another action.
    all[4].valid = 0;
    std::strcpy(all[4].action_name, "unused");
    return all;
}

// Loads the fake camera with actions, presets, one tour and three voice files. It runs in the
// fixture's setup callback, before a form reads anything. With ptz false the three PTZ reads fail
// as not supported, whatever records were stored above, which stands for a camera without PTZ.
void PutCamera(FormsSdk& sdk, bool ptz = true)
{
    sdk.Put<ZVK_CFG_ACTION>(IpOf(1), CameraActions());
    zvk::ConfigRecordT<ZVK_CFG_PRESET> presets;
    std::memset(static_cast<void*>(&presets), 0, sizeof presets);
    // A preset sits at the index one below its id, so id 5 goes to index 4. The gap at 3 and 4
    // shows that the form lists the ids in use and does not just count up.
    for (int id : {1, 2, 5})
        presets[std::size_t(id - 1)].id = uint8_t(id);
    sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
    zvk::ConfigRecordT<ZVK_CFG_TOUR> tours;
    std::memset(static_cast<void*>(&tours), 0, sizeof tours);
    // The PTZ case of SaveEachType picks this tour by the value 2, its index here, whereas a
    // preset's value is its index plus one.
    tours[2].valid = 1;
    sdk.Put<ZVK_CFG_TOUR>(IpOf(1), tours);
    _ZVK_VOICEFILE_CFG_S voice;
    std::memset(&voice, 0, sizeof voice);
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(voice.file[i].name, names[i]);
        voice.file[i].used = 1;
    }
    sdk.Put<ZVK_CFG_VOICE_FILE>(IpOf(1), voice);
    if (!ptz) {
        for (int t : {ZVK_CFG_PRESET, ZVK_CFG_TOUR, ZVK_CFG_TRACK})
            sdk.FailRead(IpOf(1), t, ZVK_DEV_NOT_SUPPORTED);
    }
}

// Renders each entry as text=value, so that one list comparison checks the visible text, the value
// behind it and the order together. An item without data would give an empty part after the sign.
QStringList Items(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i) + "=" + combo->itemData(i).toString();
    return out;
}

// Copies the sent bytes into a real structure, which avoids reading the byte buffer through a
// pointer of another type. The write must hold at least one whole action, so callers use it on
// writes of ZVK_CFG_ACTION.
_ZVK_ACTION_S SentAction(const FormsSdk::Write& w)
{
    _ZVK_ACTION_S a;
    std::memcpy(&a, w.bytes.data(), sizeof a);
    return a;
}

}  // namespace

// The table lists the defined actions in slot order; a camera without PTZ
// reads its actions all the same.
TEST(TriggerForm, ReadListsTheActions)
{
    for (bool ptz : {true, false}) {
        SCOPED_TRACE(ptz);
        FormsFixture f(1, [&](FormsSdk& sdk) { PutCamera(sdk, ptz); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        auto* table = Find<QTableView>(form, "tableView");
        QStringList names;
        // Rows and slots part after the undefined slot 4: row 4 shows "lamp", which lives in slot
        // 5. The edit buttons are still named by slot, so do not derive a button name from a row
        // number.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            names << table->model()->index(r, 0).data().toString();
        EXPECT_EQ(names, QStringList({"snap", "rec", "Gate", "ptz", "lamp", "bell", "ABCDEFGHIJKLMNOP"}));
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_voiceFile")), QStringList({"a=0", "b=1", "c=2"}));
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        // Slot 3 holds the PTZ action. Its id list offers the stored presets followed by None, and
        // None alone when the PTZ reads failed.
        Find<QPushButton>(form, "pushButton_edit3")->click();
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_ptzId")),
                  ptz ? QStringList({"1=1", "2=2", "5=5", "None=-1"}) : QStringList({"None=-1"}));
    }
}

// The offered types follow the camera's capabilities; the stream lists its
// stream count.
TEST(TriggerForm, TypesAndStreams)
{
    struct Case
    {
        // Bit n offers the type n + 1. 0x49 has bits 0, 3 and 6 set, which gives types 1, 4 and 7,
        // and 0x7F gives all seven. Without a reply the form offers all seven too.
        int triggeract;   // -1: no capability reply
        // The lists leave out one stream of the count: 3 streams give Stream1 and Stream2, and 1
        // stream gives empty lists. With 5 streams the record list grows to four entries while the
        // snapshot list stays at two.
        int streams;
        QStringList types, snap, record;
    };
    const Case cases[] = {
        {0x49, 3, {"Snapshot=1", "Relay=4", "Voice=7"}, {"Stream1=1", "Stream2=2"},
         {"Stream1=1", "Stream2=2"}},
        {-1, 5,
         {"Snapshot=1", "Record=2", "PTZ=3", "Relay=4", "Reboot=5", "Light=6", "Voice=7"},
         {"Stream1=1", "Stream2=2"},
         {"Stream1=1", "Stream2=2", "Stream3=3", "Stream4=4"}},
        {0x7F, 1,
         {"Snapshot=1", "Record=2", "PTZ=3", "Relay=4", "Reboot=5", "Light=6", "Voice=7"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triggeract);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            PutCamera(sdk);
            _ZVK_CAPABILITY_SYS_MODULE_S cap{};
            // The record is stored even for the -1 case, but marked not valid, and that is what
            // the form must take as having no capabilities to go by.
            cap.valid = c.triggeract >= 0 ? 1 : 0;
            cap.sys_cap_triggeract = uint8_t(c.triggeract >= 0 ? c.triggeract : 0);
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
            _ZVK_SYS_INFO_S sys{};
            sys.streamnum = uint8_t(c.streams);
            sys.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), sys);
        });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_actionType")), c.types);
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_snapStreamID")), c.snap);
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_recordStreamID")), c.record);
    }
}

// What a save of each type sends: the edited slot at its channel, the
// type's fields, the type and the rest as read.
TEST(TriggerForm, SaveEachType)
{
    // One save: the slot to open, what the user changes in the editor, and what must hold for the
    // sent action. The check also gets the action as the camera held it, for fields that must not
    // change.
    struct Case
    {
        const char* what;
        int slot;
        std::function<void(QWidget&)> edit;
        std::function<void(const _ZVK_ACTION_S& sent, const _ZVK_ACTION_S& read)> check;
    };
    auto text = [](QWidget& w, const char* name, const QString& t) {
        Find<QLineEdit>(w, name)->setText(t);
    };
    // Selects by the value behind the entry, not by its position, so the cases do not depend on
    // the order of the list. A value that is not offered gives index -1 and leaves nothing
    // selected.
    auto pick = [](QWidget& w, const char* name, int value) {
        auto* c = Find<QComboBox>(w, name);
        c->setCurrentIndex(c->findData(value));
    };
    const Case cases[] = {
        {"record unchanged", 1, [](QWidget&) {},
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S& r) {
             EXPECT_EQ(s.action_millisec, 15000u);
             EXPECT_EQ(s.param.record.timelapse_playfr, 25);
             EXPECT_EQ(s.param.record.streamid, r.param.record.streamid);
         }},
        {"relay once, duration 7", 2,
         [&](QWidget& w) { pick(w, "comboBox_actionMode", 1); text(w, "lineEdit_relayTime", "7"); },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             EXPECT_EQ(s.act_mode, 1);
             // The field says 7 seconds but 10000 ms goes out, because a duration below 10 seconds
             // is raised to 10.
             EXPECT_EQ(s.action_millisec, 10000u);
         }},
        {"relay continue", 2,
         [&](QWidget& w) { pick(w, "comboBox_actionMode", 0); text(w, "lineEdit_minActionTime", "45");
                           // Both time fields are filled with different numbers to show which one
                           // counts. In this mode it is the minimum action time, so 45 gives 45000
                           // and the 99 is ignored.
                           text(w, "lineEdit_relayTime", "99"); },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             EXPECT_EQ(s.act_mode, 0);
             EXPECT_EQ(s.action_millisec, 45000u);
         }},
        {"ptz none keeps its preset", 3, [](QWidget&) {},
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             // The fixture leaves param1 at 0, an id no preset has, so the id list has nothing to
             // select for it. Saving in that state must not wipe the command and the parameters
             // the camera holds.
             EXPECT_EQ(s.param.ptz.cmd, 24);
             EXPECT_EQ(s.param.ptz.param2, 3);
         }},
        {"ptz picks a tour", 3,
         [&](QWidget& w) {
             auto* type = Find<QComboBox>(w, "comboBox_ptzType");
             type->setCurrentIndex(type->findData(29));
             // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
             // the test emits it by hand to let the form react to the new type. The id is picked
             // afterwards, from the list as it stands for that type.
             emit type->activated(type->currentIndex());
             pick(w, "comboBox_ptzId", 2);
         },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             EXPECT_EQ(s.param.ptz.cmd, 29);
             EXPECT_EQ(s.param.ptz.param1, 2);
             // param2 has no part in the choice of type and id, so the 3 read from the camera must
             // survive the change from preset to tour.
             EXPECT_EQ(s.param.ptz.param2, 3);
         }},
        {"light once, duration not a number", 5,
         [&](QWidget& w) { pick(w, "comboBox_actionMode", 1); text(w, "lineEdit_lightTime", "x"); },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             // Text that is not a number ends at the same 10 second floor as a value that is too
             // small, and the save is not refused.
             EXPECT_EQ(s.action_millisec, 10000u);
             EXPECT_EQ(s.param.light.status, 1u);
             EXPECT_EQ(s.param.light.light_frequency, 2);
         }},
        {"voice count and file", 6,
         [&](QWidget& w) { pick(w, "comboBox_voiceFile", 2); pick(w, "comboBox_actionMode", 1);
                           text(w, "lineEdit_voiceNum", "25"); },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             EXPECT_EQ(s.param.voice.fileid, 2);
             // The count is capped at 20, so the 25 entered goes out as 20.
             EXPECT_EQ(s.param.voice.num, 20);
             EXPECT_EQ(s.param.voice.interval, 77);
         }},
        {"reboot with a full name", 7, [](QWidget&) {},
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             // The fixture holds 0 ms for this action, so the 60000 comes from the save itself: a
             // reboot gets a fixed duration even when nothing was edited.
             EXPECT_EQ(s.action_millisec, 60000u);
             // The length is given explicitly because all 16 bytes are in use and no terminator
             // follows them.
             EXPECT_EQ(QByteArray(s.action_name, 16), QByteArray("ABCDEFGHIJKLMNOP"));
         }},
        {"snapshot", 0,
         [&](QWidget& w) { text(w, "lineEdit_snapInterval", "0"); text(w, "lineEdit_actionName", "shot2"); },
         [](const _ZVK_ACTION_S& s, const _ZVK_ACTION_S&) {
             // The interval has a floor of 1, so the 0 entered becomes 1. The count of 1 below is
             // also set by the save, since the fixture holds 0.
             EXPECT_EQ(s.param.snap.interval, 1);
             EXPECT_EQ(s.param.snap.num, 1);
             EXPECT_STREQ(s.action_name, "shot2");
             EXPECT_EQ(s.save_type, 0x11u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        // The number in the button's name is the slot. Opening the action must come before the
        // edit, because opening fills the editor's fields from what was read.
        Find<QPushButton>(form, QStringLiteral("pushButton_edit%1").arg(c.slot).toLatin1())->click();
        c.edit(form);
        Click(form, "pushButton_modSubmit");
        const auto writes = f.sdk.writes();
        // A save sends the one edited slot and not the whole table, and the slot travels as the
        // channel of the write.
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].type, ZVK_CFG_ACTION);
        EXPECT_EQ(writes[0].channel, unsigned(c.slot));
        const _ZVK_ACTION_S sent = SentAction(writes[0]);
        const _ZVK_ACTION_S read = CameraActions()[std::size_t(c.slot)];
        EXPECT_EQ(sent.valid, 1);
        // The type is compared with a fresh copy of the fixture, so a save that took its type from
        // anywhere but the stored action would fail here.
        EXPECT_EQ(sent.action_type, read.action_type);
        EXPECT_EQ(sent.ftp_id, 3);
        EXPECT_EQ(sent.smtp_id, 4);
        c.check(sent, read);
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

namespace {

// The snapshot count and the relay's status have no control in the editor.
struct KeptCase
{
    // Becomes the suffix of the test's name, so it must be unique and made only of letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    int slot;
    // May be left empty, which means that the action is opened and saved untouched.
    std::function<void(QWidget&)> edit;
    std::function<void(_ZVK_ACTION_S&)> expect;   // the camera's action into the sent one
};

// Carries no state of its own: each case builds its camera and form afresh in the test body, so
// the cases cannot affect one another.
class ActionSave : public testing::TestWithParam<KeptCase>
{
};

// Uses 3 and 1 because an edited save writes a count of 1 and a status of 0. With those values in
// the camera, a kept field and a rewritten one would look the same.
Actions ActionsWithCountAndStatus()
{
    Actions all = CameraActions();
    all[0].param.snap.num = 3;
    all[2].param.alarm_do.status = 1;
    return all;
}

}  // namespace

// An action saved untouched goes back byte for byte, with the camera's
// snapshot count and relay status; one the user edited writes what the user
// set, with a count of 1 and a status of 0.
TEST_P(ActionSave, WhatGoesOut)
{
    const KeptCase& c = GetParam();
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutCamera(sdk);
        // Must come after PutCamera, which stores the plain actions for the same camera. In the
        // other order the count and status under test would be lost.
        sdk.Put<ZVK_CFG_ACTION>(IpOf(1), ActionsWithCountAndStatus());
    });
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, QStringLiteral("pushButton_edit%1").arg(c.slot).toLatin1())->click();
    // Calling an empty std::function throws, so both optional steps are tested before use.
    if (c.edit)
        c.edit(form);
    Click(form, "pushButton_modSubmit");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].channel, unsigned(c.slot));
    const _ZVK_ACTION_S sent = SentAction(writes[0]);
    // Starts from what the camera holds, and the case then changes only what the save should
    // change. Every byte not named by the case is thereby expected to be as read.
    _ZVK_ACTION_S expected = ActionsWithCountAndStatus()[std::size_t(c.slot)];
    if (c.expect)
        c.expect(expected);
    // These two fields are also covered by the memcmp below. Comparing them first makes a failure
    // name the field and show both values.
    EXPECT_EQ(sent.param.snap.num, expected.param.snap.num);
    EXPECT_EQ(sent.param.alarm_do.status, expected.param.alarm_do.status);
    // Compares the whole structure, padding included. That works because the fixture's actions are
    // zeroed before they are filled, so a save must start from the action as read and not from a
    // new one built field by field.
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The last argument turns each case's name into the test's name, so a failure reads as, for
// example, RelayStatusKept and not as a bare index.
INSTANTIATE_TEST_SUITE_P(
    TriggerForm, ActionSave,
    testing::Values(
        KeptCase{"SnapshotCountKept", 0, {}, {}},
        KeptCase{"RelayStatusKept", 2, {}, {}},
        KeptCase{"EditedSnapshotWritesWhatTheUserSet", 0,
                 [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_snapInterval")->setText("9"); },
                 [](_ZVK_ACTION_S& a) {
                     a.param.snap.interval = 9;
                     // The interval is the only thing the user touched, yet the count drops from 3
                     // to 1 as well: any edit makes the save write its own count.
                     a.param.snap.num = 1;
                 }},
        // The edits of another action opened before end when this one is
        // opened: the relay goes back as the camera holds it.
        KeptCase{"EditOfAnotherActionOpenedBeforeIsDropped", 2,
                 [](QWidget& w) {
                     Find<QPushButton>(w, "pushButton_edit0")->click();
                     Find<QLineEdit>(w, "lineEdit_actionName")->setText("other");
                     Find<QLineEdit>(w, "lineEdit_snapInterval")->setText("9");
                     Find<QPushButton>(w, "pushButton_edit2")->click();
                 },
                 {}},
        KeptCase{"EditedRelayWritesWhatTheUserSet", 2,
                 [](QWidget& w) {
                     auto* mode = Find<QComboBox>(w, "comboBox_actionMode");
                     mode->setCurrentIndex(mode->findData(1));
                     Find<QLineEdit>(w, "lineEdit_relayTime")->setText("20");
                 },
                 [](_ZVK_ACTION_S& a) {
                     a.act_mode = 1;
                     // 20 seconds is above the 10 second floor, so it goes out as entered, in
                     // milliseconds.
                     a.action_millisec = 20000;
                     a.param.alarm_do.status = 0;
                 }}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A save never changes the action's type, also when the camera no longer
// offers it.
TEST(TriggerForm, TypeIsKept)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        PutCamera(sdk);
        _ZVK_CAPABILITY_SYS_MODULE_S cap{};
        cap.valid = 1;
        // Bit 0 stands for type 1 alone, so the light action in slot 5, type 6, is of a type this
        // camera does not offer.
        cap.sys_cap_triggeract = 0x01;   // snapshots only
        sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
    });
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit5")->click();
    // The box must show 6 although the capabilities do not list it. If it fell back to an offered
    // type, the save could turn the light action into a snapshot.
    EXPECT_EQ(CurrentValue(Find<QComboBox>(form, "comboBox_actionType")), 6);
    EXPECT_FALSE(Find<QComboBox>(form, "comboBox_actionType")->isEnabled());
    Click(form, "pushButton_modSubmit");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    EXPECT_EQ(SentAction(f.sdk.writes()[0]).action_type, 6);
}

// Refusals of a save: nothing is sent, each with its text.
TEST(TriggerForm, NameRefusals)
{
    struct Case
    {
        int slot;
        QString name;
        QString tip;   // empty: saved
    };
    // "Gate" in slot 0 clashes with slot 2, but slot 2 may keep its own name, and "gate" passes
    // because case counts. "unused" belongs to a slot that is not valid. The 16-character name
    // must be found equal to slot 7, which has no terminator, and one character more no longer
    // fits the field.
    const Case cases[] = {
        {0, "Gate", "Action name is repeated, please re-enter!"},
        {0, "gate", ""},
        {2, "Gate", ""},
        {0, "unused", ""},
        {0, "ABCDEFGHIJKLMNOP", "Action name is repeated, please re-enter!"},
        {0, "ABCDEFGHIJKLMNOPQ", "Action name is too long!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        Find<QPushButton>(form, QStringLiteral("pushButton_edit%1").arg(c.slot).toLatin1())->click();
        auto* name = Find<QLineEdit>(form, "lineEdit_actionName");
        // setText cuts the text to the field's maximum length. Raising the limit lets the
        // 17-character name reach the check made at the save.
        name->setMaxLength(64);
        name->setText(c.name);
        Click(form, "pushButton_modSubmit");
        // A refusal must stop the save before anything is sent, while an accepted name gives
        // exactly one write.
        EXPECT_EQ(f.sdk.writes().size(), c.tip.isEmpty() ? 1u : 0u);
        if (!c.tip.isEmpty())
            EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
    }
}

// A name the camera keeps in another coding than UTF-8 (ten bytes of a
// double-byte coding, which fit the 16-byte field) is no bar to an edit of
// anything else: the untouched name goes back byte for byte as read.
TEST(TriggerForm, UntouchedNameInAnotherCodingGoesBackAsRead)
{
    // These bytes are not valid UTF-8. A round trip through text would replace the bad ones with
    // U+FFFD, three bytes each in UTF-8, so the name would change and could outgrow the 16-byte
    // field.
    const char legacy[] = "\xB2\xE2\xCA\xD4\xC9\xE3\xCF\xF1\xBB\xFA";
    FormsFixture f(1, [&](FormsSdk& sdk) {
        PutCamera(sdk);
        Actions all = CameraActions();
        // Clears the old name first, so the bytes after the tenth are zero and end the name.
        std::memset(all[0].action_name, 0, sizeof all[0].action_name);
        std::memcpy(all[0].action_name, legacy, 10);
        sdk.Put<ZVK_CFG_ACTION>(IpOf(1), all);
    });
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit0")->click();
    Find<QLineEdit>(form, "lineEdit_snapInterval")->setText("7");
    Click(form, "pushButton_modSubmit");
    // This refusal would appear if the length check ran on the converted text and not only on a
    // name the user has changed.
    EXPECT_NE(Find<QLabel>(form, "label_tipMessage")->text(), QStringLiteral("Action name is too long!"));
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const _ZVK_ACTION_S sent = SentAction(f.sdk.writes()[0]);
    // strnlen stops at the end of the field, since a name that fills it has no terminator.
    EXPECT_EQ(QByteArray(sent.action_name, int(strnlen(sent.action_name, sizeof sent.action_name))),
              QByteArray(legacy));
    EXPECT_EQ(sent.param.snap.interval, 7u);
}

// Voice files: the upload's checks and what it sends; a delete names the
// file and its index.
TEST(TriggerForm, VoiceUploadAndDelete)
{
    QTemporaryDir dir;
    // The upload remembers its folder in the settings file: a temporary one.
    const QString settings = AppConfig::ConfigFile;
    // ConfigFile is shared by the whole process, so the old path is saved before this line and put
    // back afterwards.
    AppConfig::ConfigFile = dir.filePath("config.ini");
    // The destructor restores the path also when an ASSERT leaves the test early. The object is
    // declared after the temporary folder and so is destroyed before it, which means the setting
    // never outlives the folder it points into.
    struct Restore
    {
        QString file;
        ~Restore() { AppConfig::ConfigFile = file; }
    } restore{settings};
    // Creates a file of the given size and returns its path. It uses EXPECT because ASSERT returns
    // without a value and does not compile in a function that returns one.
    auto file = [&](const QString& name, int size) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, '\x5a'));
        return path;
    };
    struct Case
    {
        QString path;
        QString refusal;   // box or tip text; empty: sent
    };
    // The size limit lies between the first and third rows: 20479 bytes are sent and 20480 are
    // refused. The first row also shows that the extension is matched without regard to case. The
    // last path is never created, so opening it fails.
    const Case cases[] = {
        {file("BELL.MP3", 20479), ""},
        {file("bell.wav", 10), "Selected file is not a xxx.mp3 file!"},
        {file("big.mp3", 20480), "The file is too large!"},
        {dir.filePath("missing.mp3"), "File opening failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        // Takes the place of the file dialog, which would otherwise wait for a user.
        form.SetFileChooser([&](const QString&) { return c.path; });
        f.sdk.clearLog();
        Click(form, "pushButton_upload");
        const auto commands = f.sdk.commands();
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].command, ZVK_CMD_VOICE_FILE_ADD);
            EXPECT_EQ(commands[0].output, "BELL.MP3");
            // The file travels as hexadecimal text, two characters for each byte, so 20479 bytes
            // become 40958 characters, and value carries that same length. Each 0x5a byte appears
            // as "5a".
            EXPECT_EQ(commands[0].input.size(), 2u * 20479u);
            EXPECT_EQ(commands[0].value, 2u * 20479u);
            EXPECT_EQ(commands[0].input.substr(0, 4), "5a5a");
            // The whole path of the chosen file is remembered, not just its folder.
            EXPECT_EQ(AppConfig::UploadMp3Path, c.path);
        } else {
            EXPECT_TRUE(commands.empty());
            // Some refusals appear in a message box and others in the tip label, and the test
            // accepts either place.
            EXPECT_TRUE(f.boxes.messages().contains(c.refusal)
                        || Find<QLabel>(form, "label_tipMessage")->text() == c.refusal)
                << f.boxes.joined().toStdString();
        }
    }

    FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit6")->click();
    auto* voice = Find<QComboBox>(form, "comboBox_voiceFile");
    voice->setCurrentIndex(1);
    Click(form, "pushButton_delete");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_VOICE_FILE_DEL);
    EXPECT_EQ(f.sdk.commands()[0].input, "b");
    // The index is zero-based and must agree with the name: "b" is the second file, so 1 is sent.
    EXPECT_EQ(f.sdk.commands()[0].first, 1u);
}

// The relay output test: on firmware newer than 1.0.3.18 of 2025-01-02; the
// time of the field the act mode shows.
TEST(TriggerForm, RelayTest)
{
    struct Case
    {
        const char* version;
        bool supported;
    };
    const Case cases[] = {
        {"V1.0.3.18-build:20250102170500", false},
        {"V1.0.3.19-build:20240101000000", true},
        {"V1.0.3.18-build:20250103000000", true},
        {"V1.0.3.17-build:20990101000000", false},
        {"garbage", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormParamTrigger::IsSupportRelayTest(c.version), c.supported) << c.version;

    FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit2")->click();
    auto* mode = Find<QComboBox>(form, "comboBox_actionMode");
    // Mode 1 makes lineEdit_relayTime the field that counts, so the 12 entered below must reach
    // the relay as 12000 ms.
    mode->setCurrentIndex(mode->findData(1));
    Find<QLineEdit>(form, "lineEdit_relayTime")->setText("12");
    Click(form, "pushButton_relay_activate");
    Click(form, "pushButton_relay_deactivate");
    const auto commands = f.sdk.commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].command, ZVK_CMD_RELAY_OUTPUT_ON);
    EXPECT_EQ(commands[0].value, 12000u);
    EXPECT_EQ(commands[1].command, ZVK_CMD_RELAY_OUTPUT_OFF);
    // Testing the output uses the values in the editor without saving them.
    EXPECT_TRUE(f.sdk.writes().empty());
}

// The voice test's address: the camera's own address and port, the file's
// name as one path segment; anything else gives no address.
TEST(TriggerForm, VoiceFileUrl)
{
    struct Case
    {
        QString host;
        int port;
        QString name;
        QString url;   // empty: refused
    };
    // Characters with a meaning in an address are escaped, so a question mark in a name becomes
    // %3F and a percent sign %25. Separators, "..", control characters, an empty name and one of
    // 64 characters are refused. The host must be a plain dotted IPv4 address without leading
    // zeros, and the port must lie from 1 to 65535.
    const Case cases[] = {
        {"192.168.1.20", 80, "bell", "http://192.168.1.20:80/audio/bell.mp3"},
        {"10.0.0.5", 8080, "door bell", "http://10.0.0.5:8080/audio/door%20bell.mp3"},
        {"10.0.0.5", 80, "a?b#c%d", "http://10.0.0.5:80/audio/a%3Fb%23c%25d.mp3"},
        {"10.0.0.5", 80, QString::fromUtf8("\xe9\x93\x83"), "http://10.0.0.5:80/audio/%E9%93%83.mp3"},
        {"10.0.0.5", 80, "../etc/passwd", ""},
        {"10.0.0.5", 80, "a/b", ""},
        {"10.0.0.5", 80, "a\\b", ""},
        {"10.0.0.5", 80, "..", ""},
        {"10.0.0.5", 80, QString("a\nb"), ""},
        {"10.0.0.5", 80, "", ""},
        {"10.0.0.5", 80, QString(64, 'x'), ""},
        {"evil.example", 80, "bell", ""},
        {"10.0.0.5@evil", 80, "bell", ""},
        {"192.168.001.010", 80, "bell", ""},
        {"10.0.0.5", 0, "bell", ""},
        {"10.0.0.5", 65536, "bell", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " @ " + c.host.toStdString());
        const QUrl url = FormParamTrigger::VoiceFileUrl(c.host, c.port, "audio", c.name);
        // An empty QUrl turns into an empty string, which is how a refusal is matched.
        // FullyEncoded is needed because the default form may show escapes such as %20 decoded.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url);
    }
    // The folder is the caller's choice and goes into the path as given.
    EXPECT_EQ(FormParamTrigger::VoiceFileUrl("10.0.0.5", 80, "customer_audio", "bell").toString(),
              "http://10.0.0.5:80/customer_audio/bell.mp3");
}

// The voice list filled again (after an upload, after a delete, or arriving
// after the action editor opened) is no edit: the editor shows the action's
// own file, and its save sends that file, not the list's first.
TEST(TriggerForm, VoiceListRefillKeepsTheActionsFile)
{
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("new.mp3");
    {
        // The inner block closes the file, so its 100 bytes are on disk before an upload reads
        // them.
        QFile out(mp3);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(100, '\x5a'));
    }
    enum class Way { Upload, Delete, LateList };
    const std::pair<Way, const char*> ways[] = {
        {Way::Upload, "after an upload"},
        {Way::Delete, "after a delete of another file"},
        {Way::LateList, "the list arriving after the editor opened"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.second);
        // The flag is atomic because the hook runs on the thread that reads from the camera, while
        // the test's thread waits in its event loop. It is true for the late list alone, so the
        // gate stays open in the other two cases.
        auto closeAfterNet = std::make_shared<std::atomic<bool>>(way.first == Way::LateList);
        FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
        f.sdk.afterRead = [&f, closeAfterNet](int, int type, void*) {
            // The voice list, read last, waits until the test lets it go.
            if (type == ZVK_CFG_NET && closeAfterNet->exchange(false))
                f.sdk.readGate.Close();
        };
        FormParamTrigger form(nullptr, &f.app);
        form.SetFileChooser([&](const QString&) { return mp3; });
        auto* voice = Find<QComboBox>(form, "comboBox_voiceFile");
        if (way.first == Way::LateList) {
            // The read is started by hand here, because the test has to act while the read is
            // still waiting at the gate.
            f.checkOnly(1);
            form.UpdateMac(MacOf(1));
            emit form.RequestParam();
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() == 1; }, 20000));
            // The edit buttons come from the actions, which are read before the voice list, so
            // they appear although the read as a whole is not finished.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return form.findChild<QPushButton*>("pushButton_edit6") != nullptr; }, 20000));
            Find<QPushButton>(form, "pushButton_edit6")->click();
            // Confirms the situation under test: the editor is open and the list it needs has not
            // arrived.
            EXPECT_EQ(voice->count(), 0);
            f.sdk.readGate.Open();
            EXPECT_TRUE(WaitIdle(form));
            FormsFixture::settle();
        } else {
            f.show(form, 1);
            Find<QPushButton>(form, "pushButton_edit6")->click();
            ASSERT_EQ(voice->currentText(), "b");
            if (way.first == Way::Upload) {
                Click(form, "pushButton_upload");
            } else {
                // The user picks "c" to delete it; the camera's list then
                // lacks it.
                voice->setCurrentIndex(2);
                // The list is changed before the click, so the read that follows the delete finds
                // "c" gone. Only index 2 is cleared, which leaves "b" at index 1, the file the
                // action refers to.
                _ZVK_VOICEFILE_CFG_S list = f.sdk.Get<ZVK_CFG_VOICE_FILE>(IpOf(1));
                std::memset(&list.file[2], 0, sizeof list.file[2]);
                f.sdk.Put<ZVK_CFG_VOICE_FILE>(IpOf(1), list);
                Click(form, "pushButton_delete");
            }
            ASSERT_EQ(f.sdk.commands().size(), 1u);
            EXPECT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_VOICE_FILE) >= 1; },
                                        20000));
            EXPECT_TRUE(WaitIdle(form));
            FormsFixture::settle();
        }
        // In the delete case the box stood on "c" just before, so the refill has to go back to the
        // file stored in the action and not to the last selection.
        EXPECT_EQ(voice->currentText(), "b");
        f.sdk.clearLog();
        Click(form, "pushButton_modSubmit");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].channel, 6u);
        // A save that took the refilled list's first entry would send 0 here. The count of 3 shows
        // that the refill did not count as an edit of the other fields either.
        EXPECT_EQ(SentAction(writes[0]).param.voice.fileid, 1);
        EXPECT_EQ(SentAction(writes[0]).param.voice.num, 3);
    }
}

// An edit made while the camera holds the action's save is the user's: the
// read after the save shows the action again, as the camera holds it now,
// with that edit over it, and the next save sends it (also a control the
// save carried, changed again meanwhile). Save clicked during the save is
// that next save.
TEST(TriggerForm, EditDuringAHeldSaveIsShownAndSentNext)
{
    for (const bool clickedAgain : {false, true}) {
        SCOPED_TRACE(clickedAgain ? "Save clicked again during the save" : "Save clicked after it");
        FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
        FormParamTrigger form(nullptr, &f.app);
        f.show(form, 1);
        Find<QPushButton>(form, "pushButton_edit0")->click();
        auto* name = Find<QLineEdit>(form, "lineEdit_actionName");
        auto* interval = Find<QLineEdit>(form, "lineEdit_snapInterval");
        auto* sd = Find<QCheckBox>(form, "checkBox_sd");
        name->setText("shot2");
        f.sdk.writeGate.Close();
        // Clicks the button directly so that the test can go on while the write is still held at
        // the gate.
        Find<QPushButton>(form, "pushButton_modSubmit")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000));
        // These edits come too late for the write that is waiting. The name was part of that save
        // and changes again, while the interval and the box change for the first time, so both
        // kinds of late edit are covered.
        interval->setText("12");
        name->setText("shot3");
        sd->setChecked(false);
        if (clickedAgain)
            Find<QPushButton>(form, "pushButton_modSubmit")->click();
        f.sdk.writeGate.Open();
        EXPECT_TRUE(FormsFixture::settle());
        EXPECT_TRUE(WaitIdle(form));
        EXPECT_GE(CountReads(f.sdk, ZVK_CFG_ACTION), 2) << "the action is read after the save";
        EXPECT_FALSE(Find<QWidget>(form, "widget_addArea")->isHidden()) << "the action saved is shown again";
        // The read after the save fills the table again, and the editor must still be on the same
        // slot, or the next save would go to another action.
        EXPECT_EQ(form.EditedSlot(), 0);
        EXPECT_EQ(interval->text(), "12");
        EXPECT_EQ(name->text(), "shot3");
        EXPECT_FALSE(sd->isChecked());
        if (!clickedAgain)
            Click(form, "pushButton_modSubmit");
        const auto writes = f.sdk.writes();
        // Both ways end with two writes. A click during the save must be neither lost nor merged
        // into the write already under way.
        ASSERT_EQ(writes.size(), 2u);
        const _ZVK_ACTION_S first = SentAction(writes[0]);
        EXPECT_STREQ(first.action_name, "shot2");
        // The first write holds only what was in the editor when Save was clicked: the new name,
        // with the interval and save_type still as read.
        EXPECT_EQ(first.param.snap.interval, 5);
        EXPECT_EQ(first.save_type, 0x11u);
        const _ZVK_ACTION_S second = SentAction(writes[1]);
        EXPECT_EQ(writes[1].channel, 0u);
        EXPECT_STREQ(second.action_name, "shot3");
        EXPECT_EQ(second.param.snap.interval, 12);
        // Unticking the box clears the low bit alone: 0x11 becomes 0x10 and the rest of the value
        // stays.
        EXPECT_EQ(second.save_type, 0x10u);
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// A save after the actions' read failed says so, as every save does, and
// the earlier save's success no longer stands beside it.
TEST(TriggerForm, SaveAfterAFailedReadSaysSoAndNoEarlierSuccessStays)
{
    FormsFixture f(1, [](FormsSdk& sdk) { PutCamera(sdk); });
    FormParamTrigger form(nullptr, &f.app);
    // Ten minutes is longer than the test runs. Without this the tip could vanish by its own
    // timer, and the last check would pass without the save having cleared it.
    for (TipLabel* tip : form.findChildren<TipLabel*>())
        tip->SetShowMs(600000);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit1")->click();
    Click(form, "pushButton_modSubmit");
    ASSERT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    f.sdk.FailRead(IpOf(1), ZVK_CFG_ACTION, ZVK_RESULT(0x81F04));
    // Showing the camera again repeats the read, which now fails, so the form has no actions to
    // base a save on.
    f.show(form, 1);
    EXPECT_TRUE(WaitIdle(form));
    f.boxes.clear();
    // Drops the first save's write from the log, so the check for no writes concerns the second
    // save alone.
    f.sdk.clearLog();
    Click(form, "pushButton_modSubmit");
    EXPECT_TRUE(f.sdk.writes().empty());
    // Comparing the joined texts demands exactly one box, so a second message beside the refusal
    // would fail too.
    EXPECT_EQ(f.boxes.texts().join("|"), "Setup Parameters/Failed to get parameters!");
    EXPECT_NE(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
}
