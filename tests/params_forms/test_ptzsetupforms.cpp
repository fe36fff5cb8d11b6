// The PTZ group's record pages: digital zoom, PTZ setup, special presets.
#include "forms_support.h"

#include "params/formparamdigitalzoom.h"
#include "params/formparamptzsetup.h"
#include "params/formparamspecialpreset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using Zoom = zvk::ConfigRecordT<ZVK_CFG_DIGIT_PTZ>;
using Ptz = zvk::ConfigRecordT<ZVK_CFG_PTZ>;

Ptz StoredPtz()
{
    Ptz r{};
    r.protocol = 7;
    r.address = 12;
    r.uart_no = 2;
    r.watchenable = 1;
    r.watchaction = 5;
    r.watchactiontype = 3;
    r.watchtime = 90;
    r.sensortype = 4;
    r.poweractiontype = 1;
    r.poweraction = 3;
    r.powertime = 11;
    r.zoompos = 1234;
    r.panpos = 99;
    r.tiltpos = 45;
    r.memoryoperatetype = 1;
    r.memoryoperate = 6;
    r.autotrackenable = 1;
    r.targetlostreturntime = 30;
    return r;
}

// Camera 1 with the record above, presets 2 and 5, tours 0 and 3, track 1
// and the PTZ feature bits given.
void PtzCamera(FormsSdk& sdk, uint8_t answered, int32_t bits, const Ptz& ptz = StoredPtz())
{
    _ZVK_CAPABILITY_SYS_MODULE_S cap{};
    cap.valid = answered;
    cap.sys_cap_ptzcfg = bits;
    sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
    sdk.Put<ZVK_CFG_PTZ>(IpOf(1), ptz);
    zvk::ConfigRecordT<ZVK_CFG_PRESET> presets{};
    presets[1].id = 2;
    presets[4].id = 5;
    sdk.Put<ZVK_CFG_PRESET>(IpOf(1), presets);
    zvk::ConfigRecordT<ZVK_CFG_TOUR> tours{};
    tours[0].valid = 1;
    tours[3].valid = 1;
    sdk.Put<ZVK_CFG_TOUR>(IpOf(1), tours);
    zvk::ConfigRecordT<ZVK_CFG_TRACK> tracks{};
    tracks[1].valid = 1;
    sdk.Put<ZVK_CFG_TRACK>(IpOf(1), tracks);
}

Ptz SentPtz(FormsSdk& sdk)
{
    Ptz r{};
    const auto writes = sdk.writes();
    EXPECT_EQ(writes.size(), 1u);
    if (!writes.empty())
        std::memcpy(&r, writes[0].bytes.data(), sizeof r);
    return r;
}

QStringList Items(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

}  // namespace

// What a read shows: the multiples 1 to the camera's level count, bounded at
// 255 whatever count it reports; a multiple the list lacks shows "1" and goes
// back as read while untouched; what a
// save sends: the two controls, nothing else of the record changes.
TEST(DigitalZoomForm, LevelsReadAndSave)
{
    struct Case
    {
        int32_t levels;
        uint8_t multiple;
        int items;
        QString shown;
        int saved;   // multiple sent by an untouched save
    };
    const Case cases[] = {
        {4, 3, 4, "3", 3},
        {4, 9, 4, "4", 9},   // a multiple the list lacks shows the nearest, goes back as read
        {0, 2, 0, "", 2},
        {-5, 2, 0, "", 2},
        {1000000, 200, 255, "200", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            _ZVK_CAPABILITY_SYS_MODULE_S cap{};
            cap.valid = 1;
            cap.sys_cap_digitptz = 1;
            cap.sys_cap_digitptz_level_num = c.levels;
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
            Zoom zoom{};
            zoom.enable = 1;
            zoom.multiple = c.multiple;
            sdk.Put<ZVK_CFG_DIGIT_PTZ>(IpOf(1), zoom);
        });
        FormParamDigitalZoom form(nullptr, &f.app);
        f.show(form, 1);
        auto* combo = Find<QComboBox>(form, "comboBox_maxMultiple");
        EXPECT_EQ(combo->count(), c.items);
        EXPECT_EQ(combo->currentText(), c.shown);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
        Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        Zoom sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        EXPECT_EQ(sent.enable, 0);
        EXPECT_EQ(sent.multiple, c.saved);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    }
    FormsFixture f(1, [](FormsSdk& sdk) {
        _ZVK_CAPABILITY_SYS_MODULE_S cap{};
        cap.valid = 1;
        cap.sys_cap_digitptz_level_num = 3;
        sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
    });
    FormParamDigitalZoom form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_maxMultiple")), QStringList({"1", "2", "3"}));
}

// Refusals: no camera checked; no good read.
TEST(DigitalZoomForm, Refusals)
{
    FormsFixture f(1);
    f.sdk.FailRead(IpOf(1), ZVK_CFG_DIGIT_PTZ, 0x81F04);
    FormParamDigitalZoom form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_save");
    f.checkOnly(0);
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                            "Setup Parameters/Failed to get parameters!",
                                            "Setup Parameters/Please check the device!"}));
}

// What a read shows, by the camera's PTZ feature bits: the power-on types
// offered (newest first when the camera names its functions), the ids of
// the chosen type, the auto-tracking group.
TEST(PtzSetupForm, ReadShows)
{
    struct Case
    {
        uint8_t answered;
        int32_t bits;
        QString types;
        QString current;
        QString ids;
        bool autoTrack;
    };
    const Case cases[] = {
        {1, 0x26, "Last Action|Preset|Track|Tour|None", "Tour", "0|3", true},
        {1, 0x20, "Last Action|Preset|None", "None", "", true},
        {1, 0x06, "Last Action|Preset|Track|Tour|None", "Tour", "0|3", false},
        {1, 0, "None|Tour|Track|Preset|Last Action", "Tour", "0|3", true},
        {0, 0x02, "None|Tour|Track|Preset|Last Action", "Tour", "0|3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types.toStdString());
        FormsFixture f(1, [&](FormsSdk& sdk) { PtzCamera(sdk, c.answered, c.bits); });
        FormParamPtzSetup form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enableWatch")->isChecked());
        EXPECT_EQ(Find<QComboBox>(form, "comboBox_watchType")->currentText(), "Preset");
        EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_watchId")), QStringList({"2", "5"}));
        EXPECT_EQ(Find<QComboBox>(form, "comboBox_watchId")->currentText(), "5");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_watchTime")->text(), "90");
        auto* types = Find<QComboBox>(form, "comboBox_powerUpActionType");
        EXPECT_EQ(Items(types).join('|'), c.types);
        EXPECT_EQ(types->currentText(), c.current);
        EXPECT_EQ(Find<QWidget>(form, "widget_powerUpActionId")->isHidden(), c.ids.isEmpty());
        if (!c.ids.isEmpty()) {
            auto* ids = Find<QComboBox>(form, "comboBox_powerUpActionId");
            EXPECT_EQ(Items(ids).join('|'), c.ids);
            EXPECT_EQ(ids->currentText(), "3");
        }
        EXPECT_EQ(Find<QWidget>(form, "groupBox_autoTrack")->isHidden(), !c.autoTrack);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_autoTrack")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_autoTrack")->text(), "30");
    }
}

// What a save sends: the edited fields (the times brought into their
// ranges, an emptied field as read), every field the page does not show as
// the camera sent it.
TEST(PtzSetupForm, SaveSends)
{
    struct Case
    {
        QString watchTime, returnTime;
        uint32_t sentWatch;
        uint16_t sentReturn;
        QString powerType;   // empty: untouched
        int sentType, sentAction;
    };
    const Case cases[] = {
        {"0", "5", 1, 10, "", 1, 3},
        {"5000", "999", 3600, 120, "Track", 2, 1},
        {"", "", 90, 30, "Preset", 3, 2},
        {"45", "60", 45, 60, "Last Action", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watchTime.toStdString());
        FormsFixture f(1, [](FormsSdk& sdk) { PtzCamera(sdk, 1, 0x3E); });
        FormParamPtzSetup form(nullptr, &f.app);
        f.show(form, 1);
        Find<QLineEdit>(form, "lineEdit_watchTime")->setText(c.watchTime);
        Find<QLineEdit>(form, "lineEdit_autoTrack")->setText(c.returnTime);
        if (!c.powerType.isEmpty()) {
            auto* types = Find<QComboBox>(form, "comboBox_powerUpActionType");
            types->setCurrentIndex(types->findText(c.powerType));
        }
        Click(form, "pushButton_save");
        const Ptz sent = SentPtz(f.sdk);
        Ptz expected = StoredPtz();
        expected.watchtime = c.sentWatch;
        expected.targetlostreturntime = c.sentReturn;
        expected.poweractiontype = uint8_t(c.sentType);
        expected.poweraction = uint8_t(c.sentAction);
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
        EXPECT_EQ(sent.watchtime, c.sentWatch);
        EXPECT_EQ(sent.targetlostreturntime, c.sentReturn);
        EXPECT_EQ(sent.poweractiontype, c.sentType);
        EXPECT_EQ(sent.poweraction, c.sentAction);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    }
}

// A camera's values outside the lists go back as read while untouched: an
// idle type other than preset, a power-on type 4 (shown as "None"), an idle
// preset the camera's list lacks; "None" picked again after another type is
// no edit (the list shows what it showed); a pick writes the picked entries.
TEST(PtzSetupForm, ValuesOutsideTheLists)
{
    Ptz odd = StoredPtz();
    odd.watchactiontype = 2;
    odd.watchaction = 77;
    odd.poweractiontype = 4;
    FormsFixture f(1, [&](FormsSdk& sdk) { PtzCamera(sdk, 1, 0x3E, odd); });
    FormParamPtzSetup form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Find<QComboBox>(form, "comboBox_powerUpActionType")->currentText(), "None");
    EXPECT_TRUE(Find<QWidget>(form, "widget_powerUpActionId")->isHidden());
    Click(form, "pushButton_save");
    const Ptz sent = SentPtz(f.sdk);
    EXPECT_EQ(std::memcmp(&sent, &odd, sizeof sent), 0);
    EXPECT_EQ(sent.watchactiontype, 2);
    EXPECT_EQ(sent.watchaction, 77);
    EXPECT_EQ(sent.poweractiontype, 4);
    EXPECT_EQ(sent.poweraction, odd.poweraction);
    // Picked: the idle preset and the power-on type the user chose.
    auto* ids = Find<QComboBox>(form, "comboBox_watchId");
    ASSERT_GT(ids->count(), 1);
    ids->setCurrentIndex((ids->currentIndex() + 1) % ids->count());   // another than shown
    auto* types = Find<QComboBox>(form, "comboBox_powerUpActionType");
    types->setCurrentIndex(types->findText("Preset"));
    types->setCurrentIndex(types->findText("None"));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const Ptz picked = SentPtz(f.sdk);
    EXPECT_EQ(picked.watchaction, CurrentValue(ids));
    EXPECT_EQ(picked.poweractiontype, 4) << "\"None\" put back: the type as read";
    types->setCurrentIndex(types->findText("Preset"));
    const int preset = CurrentValue(types);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_EQ(SentPtz(f.sdk).poweractiontype, preset);
}

// Refusals: a failed read of the record or of a list sends nothing.
TEST(PtzSetupForm, Refusals)
{
    for (int type : {int(ZVK_CFG_PTZ), int(ZVK_CFG_PRESET), int(ZVK_CFG_TRACK)}) {
        SCOPED_TRACE(type);
        FormsFixture f(1, [](FormsSdk& sdk) { PtzCamera(sdk, 1, 0x3E); });
        f.sdk.FailRead(IpOf(1), type, 0x81F04);
        FormParamPtzSetup form(nullptr, &f.app);
        f.show(form, 1);
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                                "Setup Parameters/Failed to get parameters!"}));
    }
}

// The rows by module kind: the lowest of the six kind bits decides; the
// first kind's rows depend on its type name, read only from firmware newer
// than V1.0.3.24 (older firmware: the QT71M-WR5 rows, no read).
TEST(SpecialPresetForm, RowsByModule)
{
    struct Case
    {
        uint32_t externalType;
        const char* firmware;
        const char* typeName;   // stored, 32 bytes at most
        QString rows;           // shown rows' line edits, in order
        QString lensInit;
        bool typeRead;
    };
    const char* const kNew = "V1.0.4.3-build:20250707000000";
    const char* const kOld = "V1.0.3.24-build:20250422080009";
    const Case cases[] = {
        {0x30000, kNew, "QT71M-WR5",
         "tracking_on|tracking_off|autotour|idleactionon|idleactionoff|lensinit|reset_default|wiper",
         "set 253 + call 252", true},
        {0x10000, kNew, "qt71m-wr5",
         "tracking_on|tracking_off|autotour|idleactionon|idleactionoff|idleactiontype|lensinit|reset_default",
         "set 253 + call 252 (if lens still unsharp : set 106 + call 64)", true},
        {0x10000, kOld, "other",
         "tracking_on|tracking_off|autotour|idleactionon|idleactionoff|lensinit|reset_default|wiper",
         "set 253 + call 252", false},
        {0x10000, kNew, "<b>QT71M-WR5 with a name longer than its field</b>",
         "tracking_on|tracking_off|autotour|idleactionon|idleactionoff|idleactiontype|lensinit|reset_default",
         "set 253 + call 252 (if lens still unsharp : set 106 + call 64)", true},
        {0x20000, kNew, "", "idleactionon|idleactionoff|lensinit|reset_default", "set 253 + call 252", false},
        {0x40000, kOld, "", "lensinit", "set 253 + call 252", false},
        {0x100000, kOld, "", "lensinit", "call 111", false},
        {0x200000, kOld, "",
         "tracking_on|tracking_off|autotour|idleactionon|idleactionoff|idleactiontype|reset_default", "", false},
        {0x1, kOld, "", "lensinit", "call 111 + call 222", false},
    };
    const char* const names[] = {"tracking_on",   "tracking_off", "autotour",      "idleactionon", "idleactionoff",
                                 "idleactiontype", "lensinit",     "reset_default", "wiper"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.externalType);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = 2;
            info.channelnum = 1;
            info.externaltype = c.externalType;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), info);
            zvk::ConfigRecordT<ZVK_CFG_PTZ_TYPE> type{};
            std::memcpy(type.type_name, c.typeName, std::min(std::strlen(c.typeName), sizeof type.type_name));
            sdk.Put<ZVK_CFG_PTZ_TYPE>(IpOf(1), type);
        });
        _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1, c.firmware);
        f.app.OnSearchEvent(&reply, 0);
        f.settle();
        FormParamSpecialPreset form(nullptr, &f.app);
        f.show(form, 1);
        if (c.externalType & 0x10000) {
            bool read = false;
            for (const auto& r : f.sdk.reads())
                read = read || r.type == ZVK_CFG_PTZ_TYPE;
            EXPECT_EQ(read, c.typeRead);
        }
        QStringList shown;
        for (const char* name : names) {
            const QByteArray row = QByteArray("widget_") + name;
            if (!Find<QWidget>(form, row.constData())->isHidden())
                shown << name;
        }
        EXPECT_EQ(shown.join('|'), c.rows);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_lensinit")->text(), c.lensInit);
    }
}

// A failed read of the type name: the box, and the page stays empty.
TEST(SpecialPresetForm, FailedRead)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        _ZVK_SYS_INFO_S info{};
        info.streamnum = 2;
        info.channelnum = 1;
        info.externaltype = 0x10000;
        sdk.Put<ZVK_CFG_SYSINFO>(IpOf(1), info);
    });
    _ZVK_EVENT_DEVICE_INFO_EX reply = FakeReply(1, "V1.0.4.3-build:20250707000000");
    f.app.OnSearchEvent(&reply, 0);
    f.settle();
    f.sdk.FailRead(IpOf(1), ZVK_CFG_PTZ_TYPE, 0x81F04);
    FormParamSpecialPreset form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
    EXPECT_TRUE(Find<QWidget>(form, "widget_lensinit")->isHidden());
    EXPECT_TRUE(Find<QLineEdit>(form, "lineEdit_lensinit")->text().isEmpty());
}

// The power-on type changed and put back: the camera's power-on preset that
// the preset list lacks (200) goes back as read, and so does the type.
TEST(PtzSetupForm, PowerOnTypePutBackKeepsThePresetAsRead)
{
    Ptz odd = StoredPtz();
    odd.poweractiontype = 3;   // preset
    odd.poweraction = 200;
    FormsFixture f(1, [&](FormsSdk& sdk) { PtzCamera(sdk, 1, 0x3E, odd); });
    FormParamPtzSetup form(nullptr, &f.app);
    f.show(form, 1);
    auto* types = Find<QComboBox>(form, "comboBox_powerUpActionType");
    ASSERT_EQ(types->currentText(), "Preset");
    types->setCurrentIndex(types->findText("None"));
    FormsFixture::settle();
    types->setCurrentIndex(types->findText("Preset"));
    FormsFixture::settle();
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const Ptz sent = SentPtz(f.sdk);
    EXPECT_EQ(sent.poweractiontype, 3);
    EXPECT_EQ(sent.poweraction, 200);
    EXPECT_EQ(std::memcmp(&sent, &odd, sizeof sent), 0) << "the record as read";
}

// A multiple picked while a save is held: once the save and the read after
// it are over, the list shows it and it is still the user's edit, so the
// next Save sends it; the user puts it back, and that Save sends the
// camera's value.
TEST(DigitalZoomForm, EditDuringAHeldSaveStaysAnEdit)
{
    for (const int checked : {1, 3}) {
    SCOPED_TRACE(checked);
    FormsFixture f(3, [](FormsSdk& sdk) {
        for (int n = 1; n <= 3; ++n) {
        _ZVK_CAPABILITY_SYS_MODULE_S cap{};
        cap.valid = 1;
        cap.sys_cap_digitptz = 1;
        cap.sys_cap_digitptz_level_num = 6;
        sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(n), cap);
        Zoom zoom{};
        zoom.enable = 1;
        zoom.multiple = 2;
        sdk.Put<ZVK_CFG_DIGIT_PTZ>(IpOf(n), zoom);
        }
    });
    FormParamDigitalZoom form(nullptr, &f.app);
    f.show(form, 1);
    if (checked == 3)
        f.app.SetCheckedFlagAll(true);
    auto* enable = Find<QCheckBox>(form, "checkBox_enable");
    auto* multiple = Find<QComboBox>(form, "comboBox_maxMultiple");
    enable->setChecked(false);
    SelectValue(multiple, 3);
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() > 0; }, 20000)) << "the held write";
    SelectValue(multiple, 5);
    f.sdk.writeGate.Open();
    FormsFixture::settle();
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_DIGIT_PTZ>(IpOf(1)).multiple, 3) << "the save held wrote the click's screen";
    EXPECT_EQ(CurrentValue(multiple), 5);
    EXPECT_TRUE(form.IsChanged(multiple));
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_DIGIT_PTZ>(IpOf(1)).multiple, 5);
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_DIGIT_PTZ>(IpOf(1)).enable, 0);
    }
}
