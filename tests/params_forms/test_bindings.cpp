// Field bindings: what a read shows and what a save sends for each kind of
// bound field, the checks that refuse with their texts, a camera text cut
// to its field, and a choice the list lacks.
#include "forms_support.h"

#include "params/formparamautomaintain.h"
#include "params/formparamdate.h"
#include "params/formparamdeviceinfo.h"
#include "params/paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

_ZVK_DEVICE_S DeviceNamed(const std::string& name)
{
    _ZVK_DEVICE_S d{};
    std::memcpy(d.name, name.data(), std::min(name.size(), sizeof d.name - 1));
    std::strcpy(d.version, "V1.0.4.4-build:20250801000000");
    return d;
}

}  // namespace

// The bound time fields of Scheduled Restart: shown padded, checked against
// their range on saving.
TEST(FieldBindings, NumbersShowPaddedAndRefuseOutOfRange)
{
    struct Case
    {
        const char* hour;
        const char* minute;
        bool sent;
        QString tip;
    };
    const Case cases[] = {
        {"9", "05", true, "Configuration success!"},
        {"23", "59", true, "Configuration success!"},
        {"", "05", false, "Please enter a number from 0 to 23!"},
        {"9", "", false, "Please enter a number from 0 to 59!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour + std::string("/") + c.minute);
        FormsFixture f(1, [](FormsSdk& sdk) {
            _ZVK_REBOOT_SCHEME_CFG_S s{};
            s.on = 1;
            s.week = 2;
            s.hour = 3;
            s.minute = 4;
            s.second = 5;
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), s);
        });
        FormParamAutoMaintain form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_time1")->text(), "03");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_time3")->text(), "05");
        EXPECT_FALSE(Find<QWidget>(form, "widget_datetime")->isHidden());
        Find<QLineEdit>(form, "lineEdit_time1")->setText(c.hour);
        Find<QLineEdit>(form, "lineEdit_time2")->setText(c.minute);
        Click(form, "pushButton_save");
        EXPECT_EQ(f.sdk.writes().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), c.tip);
        if (c.sent) {
            const auto s = f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1));
            EXPECT_EQ(s.hour, QString(c.hour).toUInt());
            EXPECT_EQ(s.second, 5);   // unedited: as read
            EXPECT_EQ(s.week, 2);
        }
        EXPECT_TRUE(f.boxes.boxes.empty());
    }
}

// The check box and the group it shows.
TEST(FieldBindings, CheckShowsItsGroupOnReadAndOnClick)
{
    FormsFixture f(1);   // the stored schedule is all zeros: off
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    auto* enable = Find<QCheckBox>(form, "checkBox_enable");
    auto* group = Find<QWidget>(form, "widget_datetime");
    EXPECT_FALSE(enable->isChecked());
    EXPECT_TRUE(group->isHidden());
    EXPECT_FALSE(form.IsChanged());
    enable->click();
    EXPECT_FALSE(group->isHidden());
    EXPECT_TRUE(form.IsChanged(enable));
    Find<QLineEdit>(form, "lineEdit_time1")->setText("1");
    Find<QLineEdit>(form, "lineEdit_time2")->setText("2");
    Find<QLineEdit>(form, "lineEdit_time3")->setText("3");
    Click(form, "pushButton_save");
    EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(1)).on, 1);
}

// A camera's text that fills its field to the last byte may have been
// longer: it is marked (tooltip). A save asks nothing about it: untouched,
// it goes back as read (the camera keeps its full text), and every other
// checked camera keeps its own name; edited, the typed name goes to each.
TEST(FieldBindings, CutTextIsMarkedAndKeptEverywhere)
{
    struct Case
    {
        const char* name;
        std::string camera;
        bool cut;
        bool edit;
    };
    const std::string full(31, 'n');
    const std::string utf8 = std::string(28, 'a') + "\xE6\x91\x84";   // 31 bytes
    const Case cases[] = {
        {"short, unedited", "Lobby", false, false},
        {"cut, unedited", full, true, false},
        {"cut at a character, unedited", utf8, true, false},
        {"cut, edited", full, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(2, [&](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), DeviceNamed(c.camera));
            sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(2), DeviceNamed("Yard"));
        });
        FormParamDeviceInfo form(nullptr, &f.app);
        f.show(form, 1);
        f.app.SetCheckedFlagAll(true);
        auto* name = Find<QLineEdit>(form, "lineEdit_deviceName");
        EXPECT_EQ(name->text().toStdString(), c.camera);
        EXPECT_EQ(name->property("textCut").toBool(), c.cut);
        EXPECT_EQ(name->toolTip().isEmpty(), !c.cut);
        if (c.edit)
            name->setText("Gate");
        f.sdk.clearLog();
        Click(form, "pushButton_save");
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        const auto sent = Sent<ZVK_CFG_DEVICEINFO>(f.sdk);
        ASSERT_EQ(sent.size(), 2u);
        for (const auto& s : sent) {
            SCOPED_TRACE(s.first);
            const std::string want = c.edit ? "Gate" : s.first == IpOf(1) ? c.camera : "Yard";
            EXPECT_EQ(std::string(s.second.name), want);
        }
    }
}

// A typed name that does not fit its 32 bytes (with the terminator) is
// refused with the form's text; nothing is cut or sent.
TEST(FieldBindings, OverlongTextIsRefused)
{
    FormsFixture f(1, [](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(1), DeviceNamed("Lobby"));
    });
    FormParamDeviceInfo form(nullptr, &f.app);
    f.show(form, 1);
    // 11 characters of 3 bytes: 33 bytes.
    Find<QLineEdit>(form, "lineEdit_deviceName")->setText(QString(11, QChar(0x6444)));
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Device name is too long!");
}

// A choice the list lacks keeps the current item, and goes back as the
// camera sent it unless the user picks another.
TEST(FieldBindings, ChoiceTheListLacksGoesBackAsRead)
{
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        FormsFixture f(1, [](FormsSdk& sdk) {
            _ZVK_NTP_CFG_S n{};
            n.on = 1;
            n.ntpport = 123;
            n.reftime = 77;   // no such period in the list
            std::strcpy(n.server, "pool.example");
            sdk.Put<ZVK_CFG_NTP>(IpOf(1), n);
        });
        FormParamDate form(nullptr, &f.app);
        f.show(form, 1);
        auto* cycle = Find<QComboBox>(form, "comboBox_refreshCycle");
        if (pick)
            cycle->setCurrentIndex(cycle->count() - 1);
        const int picked = CurrentValue(cycle);
        Click(form, "pushButton_save");
        ASSERT_FALSE(f.sdk.writes().empty());
        const auto n = f.sdk.Get<ZVK_CFG_NTP>(IpOf(1));
        EXPECT_EQ(n.reftime, pick ? picked : 77);
        EXPECT_STREQ(n.server, "pool.example");
    }
}

namespace {

// A form of one record with a row of each kind of bound control.
class BoundForm : public CameraForm
{
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_REBOOT_SCHEME>;

    explicit BoundForm(FennickApp* app) : CameraForm(nullptr, app)
    {
        check = new QCheckBox(this);
        combo = new QComboBox(this);
        slider = new QSlider(this);
        spin = new QSpinBox(this);
        hour = new QLineEdit(this);
        name = new QLineEdit(this);
        auto& b = Bind(m_scheme);
        b.Check(check, &R::on);
        b.Choice(combo, &R::week, {{QStringLiteral("Monday"), 1}, {QStringLiteral("Tuesday"), 2}});
        b.Slider(slider, &R::everyday, 0, 1);
        b.Spin(spin, &R::minute, 0, 59);
        b.UInt(hour, &R::hour, 0, 23);
    }
    void Save() { CameraForm::Save(m_scheme, SaveTo::At({}).Focus()); }
    void SaveChecked() { CameraForm::Save(m_scheme, SaveTo::At({})); }

    QCheckBox* check;
    QComboBox* combo;
    QSlider* slider;
    QSpinBox* spin;
    QLineEdit* hour;
    QLineEdit* name;

protected:
    void Load() override { Read(m_scheme); }

private:
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;
};

}  // namespace

// Every kind of bound control keeps the camera's value while the user has
// not touched it, also a value the control cannot show (a flag of 2, a day
// the list lacks, a level beyond a slider or spin box, an hour beyond the
// edit's range); a touched control writes its own value, and a number the
// user typed outside the range is refused.
TEST(FieldBindings, UntouchedControlsWriteWhatWasRead)
{
    using R = BoundForm::R;
    R hostile{};
    hostile.on = 2;
    hostile.everyday = 7;   // the slider goes to 1
    hostile.week = 9;       // the list has 1 and 2
    hostile.hour = 99;      // the edit takes 0-23
    hostile.minute = 77;    // the spin box goes to 59
    hostile.second = 5;
    struct Case
    {
        const char* what;
        std::function<void(BoundForm&)> touch;
        std::function<void(R&)> expect;   // the write, from the record read
        QString refusal;
    };
    const Case cases[] = {
        {"untouched", [](BoundForm&) {}, [](R&) {}, {}},
        {"flag clicked on", [](BoundForm& w) { w.check->click(); }, [](R& r) { r.on = 1; }, {}},
        // Clicked twice, the box shows what it showed: no edit, the flag
        // of 2 goes back as read.
        {"flag clicked twice", [](BoundForm& w) { w.check->click(); w.check->click(); },
         [](R&) {}, {}},
        // 9 shows as Tuesday, the nearest day listed.
        {"day picked", [](BoundForm& w) { w.combo->setCurrentIndex(0); }, [](R& r) { r.week = 1; }, {}},
        {"slider moved", [](BoundForm& w) { w.slider->setValue(0); }, [](R& r) { r.everyday = 0; }, {}},
        {"spin changed", [](BoundForm& w) { w.spin->setValue(30); }, [](R& r) { r.minute = 30; }, {}},
        {"hour typed", [](BoundForm& w) { w.hour->setText("7"); }, [](R& r) { r.hour = 7; }, {}},
        {"hour typed beyond", [](BoundForm& w) { w.hour->setText("24"); }, nullptr,
         "Please enter a number from 0 to 23!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), hostile); });
        BoundForm form(&f.app);
        f.checkOnly(1);
        form.UpdateMac(MacOf(1));
        form.ScheduleRead(0);
        ASSERT_TRUE(WaitIdle(form));
        EXPECT_EQ(form.hour->text(), "99");   // shown whole, though beyond the range
        c.touch(form);
        form.Save();
        FormsFixture::settle();
        ASSERT_TRUE(WaitIdle(form));
        if (!c.expect) {
            EXPECT_TRUE(f.sdk.writes().empty());
            ASSERT_FALSE(f.boxes.boxes.empty());
            EXPECT_EQ(f.boxes.boxes.back().text, c.refusal);
            continue;
        }
        ASSERT_EQ(f.sdk.writes().size(), 1u) << f.boxes.joined().toStdString();
        R expected = hostile;
        c.expect(expected);
        const auto sent = Written<R>(f.sdk, ZVK_CFG_REBOOT_SCHEME);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0)
            << "on " << int(sent[0].on) << " week " << int(sent[0].week) << " everyday "
            << int(sent[0].everyday) << " hour " << int(sent[0].hour) << " minute "
            << int(sent[0].minute);
    }
}

// A field's own refusal comes first: with no camera checked and an hour
// typed beyond its range, the range is said, not "Please check the
// device!", and nothing is written; with the hour mended, the missing
// camera is said.
TEST(FieldBindings, FieldRefusalComesBeforeTheCheckedCameras)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), {}); });
    BoundForm form(&f.app);
    f.checkOnly(1);
    form.UpdateMac(MacOf(1));
    form.ScheduleRead(0);
    ASSERT_TRUE(WaitIdle(form));
    f.checkOnly(0);
    form.hour->setText("24");
    form.SaveChecked();
    FormsFixture::settle();
    ASSERT_FALSE(f.boxes.boxes.empty());
    EXPECT_EQ(f.boxes.boxes.back().text, "Please enter a number from 0 to 23!");
    form.hour->setText("7");
    form.SaveChecked();
    FormsFixture::settle();
    EXPECT_EQ(f.boxes.boxes.back().text, "Please check the device!");
    EXPECT_TRUE(f.sdk.writes().empty());
}

namespace {

// A form of one record with a port.
// A DDNS record: its port is an aligned field (the alarm centre's record is
// packed, and a binding takes no reference to a packed field).
class PortForm : public CameraForm
{
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_DDNS>;

    explicit PortForm(FennickApp* app) : CameraForm(nullptr, app)
    {
        port = new QLineEdit(this);
        Bind(m_ddns).Port(port, &R::port, QStringLiteral("The port in error!"));
    }
    void Save() { CameraForm::Save(m_ddns, SaveTo::At({}).Focus()); }

    QLineEdit* port;

protected:
    void Load() override { Read(m_ddns); }

private:
    ParamRecord<ZVK_CFG_DDNS> m_ddns;
};

}  // namespace

// A port is refused when typed outside 1-65535 and when empty; an empty one
// gets the record's port back (the one read, or the one saved last), and
// nothing is written until a save with a port.
TEST(FieldBindings, PortRefusesAnEmptyFieldAndPutsTheRecordsPortBack)
{
    using R = PortForm::R;
    R read{};
    read.port = 8000;
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_DDNS>(IpOf(1), read); });
    PortForm form(&f.app);
    f.checkOnly(1);
    form.UpdateMac(MacOf(1));
    form.ScheduleRead(0);
    ASSERT_TRUE(WaitIdle(form));
    const auto save = [&] {
        form.Save();
        FormsFixture::settle();
        return WaitIdle(form);
    };
    struct Step
    {
        const char* typed;
        const char* refusal;   // nullptr: written
        const char* shownAfter;
        int written;           // the port written, when written
    };
    const Step steps[] = {
        {"", "The port in error!", "8000", 0},
        {"0", "The port in error!", "0", 0},
        {"81", nullptr, "81", 81},
        {"", "The port in error!", "81", 0},   // the port saved last
        {nullptr, nullptr, "81", 81},          // as put back
    };
    std::size_t writes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed ? s.typed : "(as shown)");
        f.boxes.boxes.clear();
        if (s.typed)
            form.port->setText(QString::fromLatin1(s.typed));
        ASSERT_TRUE(save());
        EXPECT_EQ(form.port->text(), s.shownAfter);
        if (s.refusal) {
            ASSERT_FALSE(f.boxes.boxes.empty());
            EXPECT_EQ(f.boxes.boxes.back().text, QString::fromLatin1(s.refusal));
            EXPECT_EQ(f.sdk.writes().size(), writes);
            continue;
        }
        ASSERT_EQ(f.sdk.writes().size(), ++writes) << f.boxes.joined().toStdString();
        const auto sent = Written<R>(f.sdk, ZVK_CFG_DDNS);
        EXPECT_EQ(int(sent.back().port), s.written);
    }
}

namespace {

// The alarm centre's record: packed, so its port is bound by reading and
// writing it; a port of 0 (not set) shows empty. The address refuses an
// ideograph after its own width check.
class PackedPortForm : public CameraForm
{
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_ALARM_CENTER>;

    explicit PackedPortForm(FennickApp* app) : CameraForm(nullptr, app)
    {
        port = new QLineEdit(this);
        server = new QLineEdit(this);
        auto& b = Bind(m_center);
        b.Text(server, &R::domain, QStringLiteral("too long"))
            .RefuseWhen([this]() { return server->text().contains(QChar(0x4E2D)); },
                        QStringLiteral("ideograph"));
        b.PortBy(
            port, [](const R& r) { return qint64(r.port); },
            [](R& r, qint64 p) { r.port = uint16_t(p); }, QStringLiteral("The port in error!"), 1,
            true);
    }
    void Save() { CameraForm::Save(m_center, SaveTo::At({}).Focus()); }

    QLineEdit* port;
    QLineEdit* server;

protected:
    void Load() override { Read(m_center); }

private:
    ParamRecord<ZVK_CFG_ALARM_CENTER> m_center;
};

}  // namespace

// A port read as 0 shows empty and goes back as read while untouched (the
// camera's own value refuses nothing); an emptied port is refused and gets
// the last port back; the further refusal of a row comes after the row's
// own check and before the next row's.
TEST(FieldBindings, PortByOverAPackedRecordAndARowsFurtherRefusal)
{
    using R = PackedPortForm::R;
    R read{};
    read.port = 0;
    std::strcpy(read.domain, "alarm.example");
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_ALARM_CENTER>(IpOf(1), read); });
    PackedPortForm form(&f.app);
    f.checkOnly(1);
    form.UpdateMac(MacOf(1));
    form.ScheduleRead(0);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(form.port->text(), "");
    const auto save = [&] {
        f.boxes.boxes.clear();
        form.Save();
        FormsFixture::settle();
        return WaitIdle(form);
    };
    struct Step
    {
        const char* server;   // nullptr: as shown
        const char* port;
        const char* refusal;  // nullptr: written
        const char* portAfter;
    };
    const std::string longName(70, 'a');
    const Step steps[] = {
        {nullptr, "", nullptr, ""},   // 0 untouched: written as read
        {"\xe4\xb8\xad.example", "", "ideograph", ""},
        {longName.c_str(), "", "too long", ""},
        {"alarm.example", "0", "The port in error!", "0"},
        {nullptr, "7300", nullptr, "7300"},
        {nullptr, "", "The port in error!", "7300"},   // the port saved last
    };
    std::size_t writes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.server ? s.server : "(as shown)") + " / " + s.port);
        if (s.server)
            form.server->setText(QString::fromUtf8(s.server));
        form.port->setText(QString::fromLatin1(s.port));
        ASSERT_TRUE(save());
        EXPECT_EQ(form.port->text(), s.portAfter);
        if (s.refusal) {
            ASSERT_FALSE(f.boxes.boxes.empty());
            EXPECT_EQ(f.boxes.boxes.back().text, QString::fromUtf8(s.refusal));
            EXPECT_EQ(f.sdk.writes().size(), writes);
            continue;
        }
        ASSERT_EQ(f.sdk.writes().size(), ++writes) << f.boxes.joined().toStdString();
        const auto sent = Written<R>(f.sdk, ZVK_CFG_ALARM_CENTER);
        EXPECT_EQ(int(sent.back().port), s.port[0] ? 7300 : 0);
    }
}

// A value the list lacks shows the nearest entry (the first of two as
// near), never what the list showed before.
TEST(FieldBindings, SelectValueShowsTheNearestEntry)
{
    struct Case
    {
        int value, shown;
        bool listed;
    };
    const Case cases[] = {{2, 2, true}, {5, 5, true}, {4, 5, false}, {3, 2, false},
                          {100, 9, false}, {-7, 1, false}, {7, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QComboBox combo;
        FillChoices(&combo, {{"one", 1}, {"two", 2}, {"five", 5}, {"nine", 9}});
        combo.setCurrentIndex(3);
        EXPECT_EQ(SelectValue(&combo, c.value), c.listed);
        EXPECT_EQ(CurrentValue(&combo), c.shown);
    }
    QComboBox empty;
    EXPECT_FALSE(SelectValue(&empty, 3));
    EXPECT_EQ(empty.currentIndex(), -1);
}

// A day the list lacks, read from the second camera after the first's day
// was shown: the list shows the nearest day (never the first camera's),
// and an untouched save sends the second camera's own value.
TEST(FieldBindings, ChoiceTheListLacksNeverShowsAnotherCamerasValue)
{
    FormsFixture f(2, [](FormsSdk& sdk) {
        zvk::ConfigRecordT<ZVK_CFG_REBOOT_SCHEME> one{}, two{};
        one.week = 2;
        two.week = 0;
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), one);
        sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(2), two);
    });
    BoundForm form(&f.app);
    auto show = [&](int n) {
        f.checkOnly(n);
        form.UpdateMac(MacOf(n));
        form.ScheduleRead(0);
        ASSERT_TRUE(WaitIdle(form));
    };
    show(1);
    ASSERT_EQ(CurrentValue(form.combo), 2);
    show(2);
    EXPECT_EQ(CurrentValue(form.combo), 1) << "the nearest entry, not camera 1's";
    f.sdk.clearLog();
    form.Save();
    ASSERT_TRUE(WaitIdle(form));
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    zvk::ConfigRecordT<ZVK_CFG_REBOOT_SCHEME> sent{};
    std::memcpy(&sent, f.sdk.writes()[0].bytes.data(), sizeof sent);
    EXPECT_EQ(sent.week, 0);
}

// What a fill does to a control, by what it was when the fill began: an
// edit stays the user's; a control put back to its filled value was no edit
// and shows "as read" what the fill set; a control the user marks during
// the fill (an edit kept across a read, set again) stays an edit.
TEST(FieldBindings, FillSettlesAControlPutBackAndKeepsEdits)
{
    enum Before { Untouched, Edited, PutBack, MarkedInFill };
    struct Case
    {
        const char* name;
        Before before;
        bool changed;
    };
    const Case cases[] = {
        {"untouched", Untouched, false},
        {"edited", Edited, true},
        {"put back", PutBack, false},
        {"marked during the fill", MarkedInFill, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [](FormsSdk& sdk) {
            _ZVK_REBOOT_SCHEME_CFG_S s{};
            s.on = 1;
            s.hour = 3;
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(1), s);
        });
        FormParamAutoMaintain form(nullptr, &f.app);
        f.show(form, 1);
        auto* hour = Find<QLineEdit>(form, "lineEdit_time1");
        ASSERT_EQ(hour->text(), "03");
        if (c.before == Edited || c.before == PutBack)
            hour->setText("07");
        if (c.before == PutBack)
            hour->setText("03");
        {
            CameraFormWatch::LoadingScope fill(form.Watch());
            hour->setText("09");
            if (c.before == MarkedInFill)
                form.Watch().MarkChanged(hour);
        }
        EXPECT_EQ(form.IsChanged(hour), c.changed);
        hour->setText(c.changed ? "03" : "09");
        EXPECT_FALSE(form.IsChanged(hour)) << "shows its filled value";
    }
}

namespace {

// A form with two controls bound to no record, watched (a week's row, a
// field of an editor the page fills itself).
class WatchedForm : public CameraForm
{
public:
    explicit WatchedForm(FennickApp* app) : CameraForm(nullptr, app)
    {
        time = new QTimeEdit(this);
        time->setObjectName(QStringLiteral("timeEdit_start"));
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("lineEdit_name"));
        Watch().WatchChanges({time, text});
    }
    QTimeEdit* time;
    QLineEdit* text;

protected:
    void Load() override {}
};

}  // namespace

// A time edit is a watched control as any other: the user's change is an
// edit while it shows another time than it was filled with, a fill is
// none, and an edit kept over a read is set again as the user's
// (MarkedStates, Reapply). EndMarks ends the edits of the controls named:
// what they show becomes their filled value (an editor showing another
// entry in the same controls).
TEST(FormWatch, TimeEditsAndTheMarksOfControlsBoundToNoRecord)
{
    FormsFixture f(1);
    WatchedForm form(&f.app);
    CameraFormWatch& watch = form.Watch();
    EXPECT_EQ(CameraFormWatch::ControlState(form.time), QVariant(form.time->dateTime()));
    {
        CameraFormWatch::LoadingScope fill(watch);
        form.time->setTime(QTime(8, 0));
        form.text->setText(QStringLiteral("as read"));
    }
    EXPECT_FALSE(form.IsChanged(form.time)) << "a fill is no edit";
    form.time->setTime(QTime(9, 30));
    EXPECT_TRUE(form.IsChanged(form.time));
    EXPECT_TRUE(watch.ScreenStates().contains(form.time)) << "the time is part of the screen";
    form.time->setTime(QTime(8, 0));
    EXPECT_FALSE(form.IsChanged(form.time)) << "put back: no edit";

    // An edit kept over a read that fills the control again.
    form.time->setTime(QTime(10, 15));
    const CameraFormWatch::MarkedControls kept = watch.MarkedStates();
    ASSERT_EQ(kept.size(), 1u);
    watch.EndMarksAfterRead(nullptr);
    {
        CameraFormWatch::LoadingScope fill(watch);
        form.time->setTime(QTime(7, 0));
    }
    EXPECT_FALSE(form.IsChanged(form.time));
    watch.Reapply(kept);
    EXPECT_EQ(form.time->time(), QTime(10, 15));
    EXPECT_TRUE(form.IsChanged(form.time)) << "set again as the user's, against what the read filled";

    // EndMarks: the named controls' edits end, the others' stay.
    form.text->setText(QStringLiteral("typed"));
    watch.EndMarks({form.time});
    EXPECT_FALSE(form.IsChanged(form.time));
    EXPECT_TRUE(form.IsChanged(form.text));
    form.time->setTime(QTime(7, 0));
    EXPECT_TRUE(form.IsChanged(form.time)) << "compared with what it showed when its mark ended";
    watch.EndMarks({form.time, form.text});
    EXPECT_FALSE(form.IsChanged());
}
