// The week editors, the alarm schedule list and its schedule editor.
#include "forms_support.h"

#include "params/formparamio.h"
#include "params/formparamschedule.h"
#include "params/formparamtrigger.h"
#include "params/formparamweektime.h"
#include "params/weekgrid.h"
#include "video/audiodevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>

#include <algorithm>

namespace {

_ZVK_SEGMENT_S Seg(unsigned bd, unsigned ed, unsigned bh, unsigned bm, unsigned eh, unsigned em,
                   unsigned on = 1)
{
    _ZVK_SEGMENT_S s;
    std::memset(&s, 0, sizeof s);
    s.on = on;
    s.begin_day = bd;
    s.end_day = ed;
    s.begin_hour = bh;
    s.begin_minute = bm;
    s.end_hour = eh;
    s.end_minute = em;
    return s;
}

QStringList Seven(const QString& row)
{
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out << row;
    return out;
}

QString Text(const week::Times& t)
{
    return t.start.toString("HH:mm") + "-" + t.end.toString("HH:mm");
}

QString Row(const _ZVK_SEGMENT_S& s)
{
    return QStringLiteral("on%1 d%2-%3 %4:%5-%6:%7 s%8.%9.%10.%11 t%12")
        .arg(s.on).arg(s.begin_day).arg(s.end_day).arg(s.begin_hour).arg(s.begin_minute)
        .arg(s.end_hour).arg(s.end_minute).arg(s.begin_second).arg(s.begin_millisec)
        .arg(s.end_second).arg(s.end_millisec).arg(s.type);
}

// The slots that hold something, "slot: segment", for readable failures.
QStringList Slots(const _ZVK_SEGMENT_S* segs)
{
    static const _ZVK_SEGMENT_S blank{};
    QStringList out;
    for (int i = 0; i < week::kSegments; ++i) {
        if (std::memcmp(&segs[i], &blank, sizeof blank) != 0)
            out << QStringLiteral("%1: ").arg(i) + Row(segs[i]);
    }
    return out;
}

template <class R>
R Sent(const FormsSdk::Write& w)
{
    R r;
    std::memcpy(static_cast<void*>(&r), w.bytes.data(), sizeof r);
    return r;
}

void SetRow(WeekGrid* grid, int row, QTime start, QTime end)
{
    grid->StartEdit(row)->setTime(start);
    grid->EndEdit(row)->setTime(end);
}

bool WaitRead(CameraForm& form)
{
    const bool ok = QTest::qWaitFor([&] { return !form.Jobs().IsReadPending(); }, 20000);
    FormsFixture::settle();
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// The week's rules

// Each row is stored in its slot with its day, minute 59 as the next hour.
TEST(WeekRules, StoreRowsAsSegments)
{
    struct Case
    {
        QTime start, end;
        QString stored;   // of the row's segment
    };
    const Case cases[] = {
        {QTime(0, 0), QTime(23, 59), "0:0-24:0"},
        {QTime(8, 59), QTime(12, 59), "9:0-13:0"},
        {QTime(8, 30), QTime(17, 15), "8:30-17:15"},
        {QTime(0, 0), QTime(0, 0), "0:0-0:0"},            // written unchanged
        {QTime(18, 0), QTime(6, 0), "18:0-6:0"},          // start after end, unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        week::Week w = week::Empty();
        for (auto& t : w)
            t = {c.start, c.end};
        week::Segments segs;
        std::memset(segs, 0xFF, sizeof segs);
        week::Store(w, segs, week::kSegments);
        const int days[] = {7, 1, 2, 3, 4, 5, 6};
        for (int row = 0; row < 7; ++row) {
            const _ZVK_SEGMENT_S& s = segs[row];
            EXPECT_EQ(Row(s), QStringLiteral("on1 d%1-%1 ").arg(days[row]) + c.stored
                                   + " s0.0.0.0 t0");
        }
        for (int i = 7; i < week::kSegments; ++i)
            EXPECT_EQ(Row(segs[i]), "on0 d0-0 0:0-0:0 s0.0.0.0 t0") << i;
    }
}

// What the rows show of the camera's segments; rows no segment names keep
// their times.
TEST(WeekRules, ShowSegmentsAsRows)
{
    const QString keep = "01:02-03:04";
    struct Case
    {
        const char* what;
        std::vector<_ZVK_SEGMENT_S> segs;
        QStringList rows;   // Sunday ... Saturday
    };
    const Case cases[] = {
        {"one day", {Seg(1, 1, 8, 0, 17, 30)},
         {keep, "08:00-17:30", keep, keep, keep, keep, keep}},
        {"end hour 24", {Seg(3, 3, 0, 0, 24, 0)},
         {keep, keep, keep, "00:00-23:59", keep, keep, keep}},
        {"every day", {Seg(1, 7, 6, 15, 18, 0)},
         Seven("06:15-23:59")},
        {"saturday to sunday", {Seg(6, 7, 20, 0, 22, 0)},
         {"20:00-22:00", keep, keep, keep, keep, keep, "20:00-22:00"}},
        {"higher slot wins", {Seg(2, 2, 1, 0, 2, 0), Seg(2, 2, 3, 0, 4, 0)},
         {keep, keep, "03:00-04:00", keep, keep, keep, keep}},
        {"switched off still shown", {Seg(5, 5, 9, 0, 10, 0, 0)},
         {keep, keep, keep, keep, keep, "09:00-10:00", keep}},
        {"empty slot", {Seg(0, 0, 9, 0, 10, 0)}, Seven(keep)},
        {"day beyond the week", {Seg(9, 12, 9, 0, 10, 0)}, Seven(keep)},
        {"start hour 24 keeps the start", {Seg(4, 4, 24, 0, 24, 0)},
         {keep, keep, keep, keep, "01:02-23:59", keep, keep}},
        {"times beyond a day", {Seg(4, 4, 25, 61, 30, 0)}, Seven(keep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        week::Week before;
        for (auto& t : before)
            t = {QTime(1, 2), QTime(3, 4)};
        const week::Week w = week::Shown(c.segs.data(), int(c.segs.size()), before);
        QStringList rows;
        for (const auto& t : w)
            rows << Text(t);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(WeekRules, StartOf2359IsRefused)
{
    week::Week w = week::FullTime();
    EXPECT_EQ(week::Refusal(w), QString());
    w[3].start = QTime(23, 59);
    EXPECT_EQ(week::Refusal(w), "The start time cannot be 23:59!");
    w[3].start = QTime(23, 58);
    EXPECT_EQ(week::Refusal(w), QString());
}

// The rows a save writes over the camera's segments: the changed ones, and
// the other days of a segment over several days that one replaces.
TEST(WeekRules, MergeWritesTheChangedDays)
{
    struct Case
    {
        const char* what;
        std::vector<_ZVK_SEGMENT_S> segs;
        int row;                 // changed to 10:00-11:00 (-1: none)
        QStringList after;       // the merge's slots, "slot: segment"
    };
    const QString off = " s0.0.0.0 t0";
    const Case cases[] = {
        {"nothing changed", {Seg(6, 7, 20, 0, 22, 0), Seg(9, 9, 1, 0, 2, 0)}, -1,
         {"0: on1 d6-7 20:0-22:0" + off, "1: on1 d9-9 1:0-2:0" + off}},
        {"saturday to sunday takes sunday along", {Seg(6, 7, 20, 0, 22, 0), Seg(2, 2, 1, 0, 2, 0)}, 6,
         {"0: on1 d7-7 20:0-22:0" + off, "1: on1 d2-2 1:0-2:0" + off, "2: on1 d6-6 10:0-11:0" + off}},
        {"every day: the seven rows", {Seg(1, 7, 6, 0, 18, 0), Seg(9, 9, 1, 0, 2, 0)}, 1,
         {"0: on1 d7-7 6:0-24:0" + off, "1: on1 d1-1 10:0-11:0" + off, "2: on1 d2-2 6:0-24:0" + off,
          "3: on1 d3-3 6:0-24:0" + off, "4: on1 d4-4 6:0-24:0" + off, "5: on1 d5-5 6:0-24:0" + off,
          "6: on1 d6-6 6:0-24:0" + off}},
        {"a switched-off range of the day goes", {Seg(2, 2, 1, 0, 2, 0, 0), Seg(2, 2, 3, 0, 4, 0)}, 2,
         {"0: on1 d2-2 10:0-11:0" + off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        week::Segments segs{};
        std::copy(c.segs.begin(), c.segs.end(), segs);
        const week::Week shown = week::Shown(segs, week::kSegments, week::Empty());
        week::Week rows = shown;
        if (c.row >= 0)
            rows[std::size_t(c.row)] = {QTime(10, 0), QTime(11, 0)};
        ASSERT_TRUE(week::Merge(shown, rows, segs, week::kSegments));
        EXPECT_EQ(Slots(segs), c.after);
    }
}

// A changed day finds no empty slot: the merge refuses and leaves the week.
TEST(WeekRules, MergeWithoutRoomChangesNothing)
{
    week::Segments segs;
    for (int i = 0; i < week::kSegments; ++i)
        segs[i] = Seg(1, 1, unsigned(i % 24), 0, unsigned(i % 24), 30);
    week::Segments before;
    std::memcpy(before, segs, sizeof segs);
    const week::Week shown = week::Shown(segs, week::kSegments, week::Empty());
    week::Week rows = shown;
    rows[3] = {QTime(10, 0), QTime(11, 0)};   // Wednesday: no segment of its own
    EXPECT_FALSE(week::Merge(shown, rows, segs, week::kSegments));
    EXPECT_EQ(std::memcmp(segs, before, sizeof segs), 0);
    rows = shown;
    rows[1] = {QTime(10, 0), QTime(11, 0)};   // Monday: its first slot
    EXPECT_TRUE(week::Merge(shown, rows, segs, week::kSegments));
    EXPECT_EQ(Slots(segs), QStringList{"0: on1 d1-1 10:0-11:0 s0.0.0.0 t0"});
}

// ---------------------------------------------------------------------------
// The detection week editor

namespace {

_ZVK_MOTION_CFG_S Motion()
{
    _ZVK_MOTION_CFG_S m;
    std::memset(&m, 0, sizeof m);
    m.on = 1;
    m.sensitivity = 4;
    m.persistent = 9;
    m.block[0] = 0xAB;
    m.block[395] = 0x11;
    m.segment[0] = Seg(1, 7, 0, 0, 24, 0);
    m.segment[9] = Seg(3, 3, 8, 0, 12, 0);
    for (int i = 0; i < 8; ++i)
        m.action[i] = i == 2 ? 2 : -1;
    return m;
}

}  // namespace

// The editor shows the camera's week; a save whose rows replace every day
// (here the camera's every-day segment) sends the rows as seven segments and
// every other field as read.
TEST(WeekEditor, MotionReadAndSave)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_MOTION>(IpOf(1), Motion(), 1); });
    f.checkOnly(1);
    FormParamMotionTime editor(nullptr, &f.app);
    editor.UpdateInfo(MacOf(1), 1);
    ASSERT_TRUE(WaitRead(editor));
    WeekGrid* grid = editor.Grid();
    EXPECT_EQ(Text(grid->Times()[0]), "00:00-23:59");
    EXPECT_EQ(Text(grid->Times()[3]), "08:00-12:00");   // Wednesday, the later slot

    SetRow(grid, 1, QTime(7, 59), QTime(20, 59));
    Click(editor, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].type, ZVK_CFG_MOTION);
    EXPECT_EQ(writes[0].channel, 1u);
    const auto sent = Sent<_ZVK_MOTION_CFG_S>(writes[0]);
    _ZVK_MOTION_CFG_S expected = Motion();
    std::memset(expected.segment, 0, sizeof expected.segment);
    week::Week w = grid->Times();
    week::Store(w, expected.segment, week::kSegments);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_EQ(Row(sent.segment[1]), "on1 d1-1 8:0-21:0 s0.0.0.0 t0");
    EXPECT_EQ(Row(sent.segment[3]), "on1 d3-3 8:0-12:0 s0.0.0.0 t0");
    EXPECT_EQ(Find<QLabel>(editor, "label_tipMessage")->text(), "Configuration success!");

    // The every-day segment goes for every day, so Wednesday's second range
    // goes too: the save asked first.
    EXPECT_EQ(f.boxes.messages(),
              QStringList{"The rows cannot show all that the camera holds on these days:\n"
                          "Wednesday: Monday 00:00 to Sunday 24:00 and 08:00-12:00\n"
                          "Saving writes the rows' times instead. Save?"});

    // Read back: what was stored shows again (8:00-21:00 on Monday).
    f.boxes.clear();
    Click(editor, "pushButton_refresh");
    EXPECT_EQ(Text(grid->Times()[1]), "08:00-21:00");
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// Refusals: nothing is sent, each with its text.
TEST(WeekEditor, Refusals)
{
    struct Case
    {
        const char* what;
        int checked;         // camera checked (0: none)
        bool failRead;
        QString tip, box;
    };
    const Case cases[] = {
        {"start 23:59", 1, false, "The start time cannot be 23:59!", ""},
        {"no camera checked", 0, false, "", "Setup Parameters/Please check the device!"},
        {"failed read", 1, true, "", "Setup Parameters/Failed to get parameters!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            sdk.Put<ZVK_CFG_ALARM_IO>(IpOf(1), _ZVK_DI_CFG_S{});
        });
        if (c.failRead)
            f.sdk.FailRead(IpOf(1), ZVK_CFG_ALARM_IO, 0x81F01);
        f.checkOnly(c.checked);
        FormParamIOTime editor(nullptr, &f.app);
        editor.UpdateInfo(MacOf(1), 0);
        ASSERT_TRUE(WaitRead(editor));
        f.boxes.clear();
        SetRow(editor.Grid(), 2, QTime(23, 59), QTime(23, 59));
        if (c.tip.isEmpty())
            SetRow(editor.Grid(), 2, QTime(1, 0), QTime(2, 0));
        Click(editor, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(Find<QLabel>(editor, "label_tipMessage")->text(), c.tip);
        EXPECT_EQ(f.boxes.texts().join("|"), c.box);
    }
}

// "Full-time" fills the week, unchecking it empties it; a save of the full
// week writes 00:00 to hour 24 for every day.
TEST(WeekEditor, FullTimeAndRefresh)
{
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_LINECROSSING>(IpOf(1), {}); });
    f.checkOnly(1);
    FormParamLcdTime editor(nullptr, &f.app);
    editor.UpdateInfo(MacOf(1), 0);
    ASSERT_TRUE(WaitRead(editor));
    auto* full = Find<QCheckBox>(editor, "checkBox_fullTime");
    full->click();
    EXPECT_EQ(editor.Grid()->Times(), week::FullTime());
    Click(editor, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const auto sent = Sent<_ZVK_AI_LINE_CROSSING_S>(f.sdk.writes()[0]);
    const int days[] = {7, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Row(sent.segment[i]), QStringLiteral("on1 d%1-%1 0:0-24:0 s0.0.0.0 t0").arg(days[i]));
    full->click();
    EXPECT_EQ(editor.Grid()->Times(), week::Empty());
    // Refresh empties the rows and shows the camera's week again.
    full->setChecked(true);
    Click(editor, "pushButton_refresh");
    EXPECT_FALSE(full->isChecked());
    EXPECT_EQ(editor.Grid()->Times(), week::FullTime());
}

// The face editor reads and writes the face settings the camera has.
TEST(WeekEditor, FaceTypeFollowsTheCamera)
{
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            if (!newer)
                sdk.FailRead(IpOf(1), ZVK_CFG_FACE_EX, ZVK_DEV_NOT_SUPPORTED);
        });
        f.checkOnly(1);
        FormParamFaceTime editor(nullptr, &f.app);
        editor.UpdateInfo(MacOf(1), 0);
        ASSERT_TRUE(WaitRead(editor));
        Click(editor, "pushButton_save");
        const int type = newer ? ZVK_CFG_FACE_EX : ZVK_CFG_FACE;
        ASSERT_EQ(f.sdk.writes().size(), 1u);
        EXPECT_EQ(f.sdk.writes()[0].type, type);
        bool readIt = false;
        for (const auto& r : f.sdk.reads())
            readIt = readIt || r.type == type;
        EXPECT_TRUE(readIt);
    }
}

// ---------------------------------------------------------------------------
// The camera's week through a save: untouched days go back as the camera
// holds them, whatever the rows can show of them.

namespace {

_ZVK_SEGMENT_S Secs(_ZVK_SEGMENT_S s, unsigned beginSecond, unsigned endSecond)
{
    s.begin_second = beginSecond;
    s.end_second = endSecond;
    return s;
}

// Motion() with the week segs in slots 0, 1, ...
_ZVK_MOTION_CFG_S MotionWeek(const std::vector<_ZVK_SEGMENT_S>& segs)
{
    _ZVK_MOTION_CFG_S m = Motion();
    std::memset(m.segment, 0, sizeof m.segment);
    for (std::size_t i = 0; i < segs.size(); ++i)
        m.segment[i] = segs[i];
    return m;
}

// A camera week with what no row shows: two ranges on Monday, seconds on
// Tuesday, one range on Wednesday, an end of 23:59:59 on Thursday, the other
// days empty.
std::vector<_ZVK_SEGMENT_S> MixedWeek()
{
    return {Seg(1, 1, 8, 0, 12, 0), Seg(1, 1, 13, 0, 17, 0), Secs(Seg(2, 2, 7, 30, 18, 0), 15, 0),
            Seg(3, 3, 8, 0, 12, 0), Secs(Seg(4, 4, 0, 0, 23, 59), 0, 59)};
}

// The motion week editor of camera 1, channel 1, holding camera.
struct MotionWeekEditor
{
    FormsFixture f;
    FormParamMotionTime editor;
    explicit MotionWeekEditor(const _ZVK_MOTION_CFG_S& camera)
        : f(1, [camera](FormsSdk& sdk) { sdk.Put<ZVK_CFG_MOTION>(IpOf(1), camera, 1); }),
          editor(nullptr, &f.app)
    {
        f.checkOnly(1);
        editor.UpdateInfo(MacOf(1), 1);
    }
    // Saves; the one record written, or a record of 0xFF bytes.
    _ZVK_MOTION_CFG_S Save()
    {
        f.sdk.clearLog();
        Click(editor, "pushButton_save");
        const auto writes = f.sdk.writes();
        _ZVK_MOTION_CFG_S sent;
        std::memset(&sent, 0xFF, sizeof sent);
        EXPECT_LE(writes.size(), 1u);
        if (writes.size() == 1)
            sent = Sent<_ZVK_MOTION_CFG_S>(writes[0]);
        return sent;
    }
};

struct UntouchedCase
{
    const char* name;
    std::vector<_ZVK_SEGMENT_S> week;
};

class UntouchedWeek : public testing::TestWithParam<UntouchedCase>
{
};

}  // namespace

// Saved untouched, the record goes back byte for byte as the camera holds
// it: a second range, seconds, an end of 23:59:59 and days without a
// segment (no switched-on 00:00-00:00 segment is added for them).
TEST_P(UntouchedWeek, GoesBackAsTheCameraHoldsIt)
{
    const _ZVK_MOTION_CFG_S camera = MotionWeek(GetParam().week);
    MotionWeekEditor e(camera);
    ASSERT_TRUE(WaitRead(e.editor));
    const _ZVK_MOTION_CFG_S sent = e.Save();
    EXPECT_EQ(Slots(sent.segment), Slots(camera.segment));
    EXPECT_EQ(std::memcmp(&sent, &camera, sizeof sent), 0);
    EXPECT_EQ(Find<QLabel>(e.editor, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_TRUE(e.f.boxes.boxes.empty()) << e.f.boxes.joined().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WeekEditor, UntouchedWeek,
    testing::Values(
        UntouchedCase{"SecondRangeKept", {Seg(1, 1, 8, 0, 12, 0), Seg(1, 1, 13, 0, 17, 0)}},
        UntouchedCase{"SecondsKept", {Secs(Seg(2, 2, 7, 30, 18, 0), 15, 0)}},
        UntouchedCase{"EndOf235959Kept", {Secs(Seg(3, 3, 0, 0, 23, 59), 0, 59)}},
        UntouchedCase{"EmptyDaysStayEmpty", {Seg(5, 5, 9, 0, 10, 0)}},
        UntouchedCase{"EveryDayAllDay", {Seg(1, 7, 0, 0, 24, 0), Seg(3, 3, 8, 0, 12, 0)}},
        UntouchedCase{"DaySwitchedOffStaysOff", {Seg(4, 4, 8, 0, 9, 0, 0), Seg(5, 5, 9, 0, 10, 0)}},
        UntouchedCase{"MixedWeek", MixedWeek()}),
    [](const testing::TestParamInfo<UntouchedCase>& info) { return std::string(info.param.name); });

// One row edited: its day alone is written, in the slot of the day's
// segment or else the first empty one; every other day stays as the camera
// holds it, and nothing is asked.
TEST(WeekEditor, OneDayEditedLeavesTheOthers)
{
    struct Case
    {
        const char* what;
        int row;
        QTime start, end;
        int slot;   // where the day's segment goes
        _ZVK_SEGMENT_S segment;
    };
    const Case cases[] = {
        {"Wednesday, in its own slot", 3, QTime(9, 0), QTime(17, 0), 3, Seg(3, 3, 9, 0, 17, 0)},
        {"Saturday, empty, in the first empty slot", 6, QTime(10, 0), QTime(11, 59), 5,
         Seg(6, 6, 10, 0, 12, 0)},
        {"Sunday set to the whole day", 0, QTime(0, 0), QTime(23, 59), 5, Seg(7, 7, 0, 0, 24, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const _ZVK_MOTION_CFG_S camera = MotionWeek(MixedWeek());
        MotionWeekEditor e(camera);
        ASSERT_TRUE(WaitRead(e.editor));
        SetRow(e.editor.Grid(), c.row, c.start, c.end);
        const _ZVK_MOTION_CFG_S sent = e.Save();
        _ZVK_MOTION_CFG_S expected = camera;
        expected.segment[c.slot] = c.segment;
        EXPECT_EQ(Slots(sent.segment), Slots(expected.segment));
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
        EXPECT_TRUE(e.f.boxes.boxes.empty()) << e.f.boxes.joined().toStdString();
    }
}

// A row that cannot show what the camera holds on its day says so in its
// tooltip; a save that would replace it asks first: "no" writes nothing,
// "yes" writes the row over that day alone.
TEST(WeekEditor, RowThatCannotShowItsDaySaysSo)
{
    const _ZVK_MOTION_CFG_S camera = MotionWeek(MixedWeek());
    {
        MotionWeekEditor e(camera);
        ASSERT_TRUE(WaitRead(e.editor));
        WeekGrid* grid = e.editor.Grid();
        const struct
        {
            int row;
            const char* label;
            QString held;   // empty: the row shows the day
        } tips[] = {{0, "label_sun", ""},
                    {1, "label_mon", "08:00-12:00 and 13:00-17:00"},
                    {2, "label_tue", "07:30:15-18:00"},
                    {3, "label_wed", ""},
                    {4, "label_thu", "00:00-23:59:59"}};
        for (const auto& t : tips) {
            SCOPED_TRACE(t.label);
            const QString tip = grid->StartEdit(t.row)->toolTip();
            EXPECT_EQ(grid->EndEdit(t.row)->toolTip(), tip);
            EXPECT_EQ(Find<QLabel>(*grid, t.label)->toolTip(), tip);
            if (t.held.isEmpty())
                EXPECT_EQ(tip, QString());
            else
                EXPECT_EQ(tip, "The camera holds " + t.held
                                   + " on this day, more than the row can show. It stays as it "
                                     "is unless this row is changed: a save of a changed row "
                                     "writes the row's times instead.");
        }
    }
    struct Case
    {
        const char* what;
        int row;
        QTime start, end;
        QString line;   // of the question
        std::vector<std::pair<int, _ZVK_SEGMENT_S>> changes;   // slots the save changes
    };
    const _ZVK_SEGMENT_S blank{};
    const Case cases[] = {
        {"two ranges", 1, QTime(8, 0), QTime(17, 0), "Monday: 08:00-12:00 and 13:00-17:00",
         {{0, Seg(1, 1, 8, 0, 17, 0)}, {1, blank}}},
        {"seconds", 2, QTime(7, 0), QTime(18, 0), "Tuesday: 07:30:15-18:00",
         {{2, Seg(2, 2, 7, 0, 18, 0)}}},
        {"an end of 23:59:59", 4, QTime(1, 0), QTime(23, 59), "Thursday: 00:00-23:59:59",
         {{4, Seg(4, 4, 1, 0, 24, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MotionWeekEditor e(camera);
        ASSERT_TRUE(WaitRead(e.editor));
        SetRow(e.editor.Grid(), c.row, c.start, c.end);
        const QString question = "The rows cannot show all that the camera holds on these days:\n"
                                 + c.line + "\nSaving writes the rows' times instead. Save?";
        e.f.boxes.answerOk = false;
        e.Save();
        EXPECT_TRUE(e.f.sdk.writes().empty());
        EXPECT_EQ(e.f.boxes.messages(), QStringList{question});
        e.f.boxes.clear();
        e.f.boxes.answerOk = true;
        const _ZVK_MOTION_CFG_S sent = e.Save();
        EXPECT_EQ(e.f.boxes.messages(), QStringList{question});
        _ZVK_MOTION_CFG_S expected = camera;
        for (const auto& change : c.changes)
            expected.segment[change.first] = change.second;
        EXPECT_EQ(Slots(sent.segment), Slots(expected.segment));
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
}

// A row changed while the camera holds the week's save is the user's: the
// read after the save shows the camera's week with that row over it, and
// the next save writes it (the row the save carried stays as written).
TEST(WeekEditor, RowEditedDuringAHeldSaveIsShownAndSentNext)
{
    const _ZVK_MOTION_CFG_S camera = MotionWeek({Seg(3, 3, 8, 0, 12, 0)});
    MotionWeekEditor e(camera);
    ASSERT_TRUE(WaitRead(e.editor));
    WeekGrid* grid = e.editor.Grid();
    SetRow(grid, 3, QTime(9, 0), QTime(17, 0));
    e.f.sdk.clearLog();
    e.f.sdk.writeGate.Close();
    Find<QPushButton>(e.editor, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.f.sdk.writeGate.Waiting() == 1; }, 20000));
    SetRow(grid, 6, QTime(10, 0), QTime(11, 0));
    e.f.sdk.writeGate.Open();
    EXPECT_TRUE(FormsFixture::settle());
    EXPECT_TRUE(WaitIdle(e.editor));
    EXPECT_GE(CountReads(e.f.sdk, ZVK_CFG_MOTION), 1) << "the week is read after the save";
    EXPECT_EQ(Text(grid->Times()[3]), "09:00-17:00");
    EXPECT_EQ(Text(grid->Times()[6]), "10:00-11:00") << "the row changed during the save";
    const auto held = e.f.sdk.writes();
    ASSERT_EQ(held.size(), 1u);
    _ZVK_MOTION_CFG_S expected = camera;
    expected.segment[0] = Seg(3, 3, 9, 0, 17, 0);
    EXPECT_EQ(Slots(Sent<_ZVK_MOTION_CFG_S>(held[0]).segment), Slots(expected.segment));
    const _ZVK_MOTION_CFG_S sent = e.Save();
    expected.segment[1] = Seg(6, 6, 10, 0, 11, 0);
    EXPECT_EQ(Slots(sent.segment), Slots(expected.segment));
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
}

// The editor shown on another camera shows that camera's week: a day it
// holds nothing for shows 00:00 to 00:00, never the other camera's times,
// and an untouched save writes its week as it holds it.
TEST(WeekEditor, ADayWithoutASegmentShowsNoOtherCamerasTimes)
{
    const _ZVK_MOTION_CFG_S first = MotionWeek({Seg(1, 1, 8, 0, 12, 0), Seg(2, 2, 7, 0, 9, 0)});
    const _ZVK_MOTION_CFG_S second = MotionWeek({Seg(3, 3, 13, 0, 14, 0)});
    FormsFixture f(2, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_MOTION>(IpOf(1), first, 1);
        sdk.Put<ZVK_CFG_MOTION>(IpOf(2), second, 1);
    });
    FormParamMotionTime editor(nullptr, &f.app);
    f.checkOnly(1);
    editor.UpdateInfo(MacOf(1), 1);
    ASSERT_TRUE(WaitRead(editor));
    EXPECT_EQ(Text(editor.Grid()->Times()[1]), "08:00-12:00");
    f.checkOnly(2);
    editor.UpdateInfo(MacOf(2), 1);
    ASSERT_TRUE(WaitRead(editor));
    const week::Week rows = editor.Grid()->Times();
    EXPECT_EQ(Text(rows[1]), "00:00-00:00");
    EXPECT_EQ(Text(rows[2]), "00:00-00:00");
    EXPECT_EQ(Text(rows[3]), "13:00-14:00");
    f.sdk.clearLog();
    Click(editor, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].ip, IpOf(2));
    EXPECT_EQ(std::memcmp(writes[0].bytes.data(), &second, sizeof second), 0);
}

// ---------------------------------------------------------------------------
// The schedule editor and the schedule list

namespace {

using Schemes = zvk::ConfigRecordT<ZVK_CFG_SCHEME>;
using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

Schemes CameraSchemes()
{
    Schemes s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    for (int i = 0; i < 8; ++i) {
        s[i].on = i % 2;
        s[i].type = uint8_t(10 + i);
        const QByteArray name = QStringLiteral("S%1").arg(i).toUtf8();
        std::memcpy(s[i].name, name.constData(), std::size_t(name.size()));
        for (int a = 0; a < 8; ++a)
            s[i].action[a] = -1;
        s[i].segment[0] = Seg(1, 7, i, 0, 24, 0);
    }
    s[5].action[0] = 0;
    s[5].action[6] = 6;
    s[5].segment[1] = Seg(2, 2, 9, 30, 11, 0);
    std::memcpy(s[7].name, "\xe6\xb5\x8b\xe8\xaf\x95", 6);   // UTF-8
    std::memcpy(s[6].name, "ABCDEFGHIJKLMNOP", 16);          // no terminator
    return s;
}

Actions CameraActions()
{
    Actions a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    const char* names[] = {"snap", "", "Gate", "", "", "", "lamp", ""};
    for (int n : {0, 2, 6}) {
        a[n].valid = 1;
        std::strcpy(a[n].action_name, names[n]);
        a[n].action_type = 1;
    }
    return a;
}

void PutAlarm(FormsSdk& sdk)
{
    sdk.Put<ZVK_CFG_SCHEME>(IpOf(1), CameraSchemes());
    sdk.Put<ZVK_CFG_ACTION>(IpOf(1), CameraActions());
}

QStringList Column(QTableView* table, int column)
{
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << table->model()->index(r, column).data().toString();
    return out;
}

}  // namespace

// The editor of schedule 5 shows its week and its links; a save sends all
// eight, schedule 5 with the changed row and the days its segment over
// several days named (after the question), and its links, the others as
// read without segments.
TEST(ScheduleEditor, ReadLinkAndSave)
{
    FormsFixture f(1, PutAlarm);
    f.checkOnly(1);
    FormParamScheduleTime editor(nullptr, &f.app);
    editor.SetScheduleIndex(5);
    editor.UpdateInfo(MacOf(1), 0);
    ASSERT_TRUE(WaitRead(editor));
    EXPECT_EQ(Text(editor.Grid()->Times()[2]), "09:30-11:00");
    EXPECT_EQ(Text(editor.Grid()->Times()[0]), "05:00-23:59");
    auto* table = Find<QTableView>(editor, "tableView");
    EXPECT_EQ(Column(table, 0), QStringList({"snap", "Gate", "lamp"}));
    auto* snap = Find<QCheckBox>(editor, "checkBox_link0");
    auto* gate = Find<QCheckBox>(editor, "checkBox_link2");
    auto* lamp = Find<QCheckBox>(editor, "checkBox_link6");
    EXPECT_TRUE(snap->isChecked());
    EXPECT_FALSE(gate->isChecked());
    EXPECT_TRUE(lamp->isChecked());

    gate->setChecked(true);
    lamp->setChecked(false);
    SetRow(editor.Grid(), 6, QTime(10, 0), QTime(23, 59));
    Click(editor, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].type, ZVK_CFG_SCHEME);
    const Schemes sent = Sent<Schemes>(writes[0]);
    const Schemes read = CameraSchemes();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].on, read[i].on);
        EXPECT_EQ(sent[i].type, read[i].type);
        EXPECT_EQ(std::memcmp(sent[i].name, read[i].name, 16), 0);
        if (i == 5) {
            EXPECT_EQ(std::vector<int32_t>(sent[i].action, sent[i].action + 8),
                      std::vector<int32_t>({0, -1, 2, -1, -1, -1, -1, -1}));
            // Saturday's row replaced the segment of every day, which took
            // the other days along: the week sent shows what the rows show.
            EXPECT_EQ(week::Shown(sent[i].segment, week::kSegments, week::Empty()), editor.Grid()->Times());
            EXPECT_EQ(Text(week::Shown(sent[i].segment, week::kSegments, week::Empty())[6]), "10:00-23:59");
            for (const auto& s : sent[i].segment)
                EXPECT_TRUE(s.on == 0 || s.begin_day == s.end_day) << Row(s).toStdString();
        } else {
            EXPECT_EQ(std::memcmp(sent[i].action, read[i].action, sizeof read[i].action), 0);
            for (const auto& s : sent[i].segment)
                EXPECT_EQ(s.on, 0u);
        }
    }
    EXPECT_EQ(f.boxes.boxes.size(), 1) << f.boxes.joined().toStdString();
}

// The links as the camera keeps them ({3, 5, -1, ...}: entries in its own
// order, not at their action's index) go back as read on an untouched save,
// and are rewritten only when the user changes one.
TEST(ScheduleEditor, UntouchedLinksGoBackAsRead)
{
    const std::vector<int32_t> stored = {3, 5, -1, -1, -1, -1, -1, -1};
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "a link changed" : "untouched");
        FormsFixture f(1, [&stored](FormsSdk& sdk) {
            Schemes s = CameraSchemes();
            std::copy(stored.begin(), stored.end(), s[5].action);
            sdk.Put<ZVK_CFG_SCHEME>(IpOf(1), s);
            Actions a = CameraActions();
            for (int n : {1, 3, 5}) {
                a[n].valid = 1;
                std::strcpy(a[n].action_name, "act");
                a[n].action_type = 1;
            }
            sdk.Put<ZVK_CFG_ACTION>(IpOf(1), a);
        });
        f.checkOnly(1);
        FormParamScheduleTime editor(nullptr, &f.app);
        editor.SetScheduleIndex(5);
        editor.UpdateInfo(MacOf(1), 0);
        ASSERT_TRUE(WaitRead(editor));
        EXPECT_TRUE(Find<QCheckBox>(editor, "checkBox_link3")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(editor, "checkBox_link5")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(editor, "checkBox_link0")->isChecked());
        if (edited)
            Find<QCheckBox>(editor, "checkBox_link0")->setChecked(true);
        Click(editor, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        const Schemes sent = Sent<Schemes>(writes[0]);
        const std::vector<int32_t> links(sent[5].action, sent[5].action + 8);
        if (edited)
            EXPECT_EQ(links, std::vector<int32_t>({0, -1, -1, 3, -1, 5, -1, -1}));
        else
            EXPECT_EQ(links, stored);
    }
}

namespace {

// The schedules camera holds (and CameraActions()), schedule index's week
// replaced by week; its editor open on camera 1 and read.
Schemes WithWeek(int index, const std::vector<_ZVK_SEGMENT_S>& week)
{
    Schemes camera = CameraSchemes();
    std::memset(camera[std::size_t(index)].segment, 0, sizeof camera[std::size_t(index)].segment);
    std::copy(week.begin(), week.end(), camera[std::size_t(index)].segment);
    return camera;
}

struct ScheduleWeekEditor
{
    FormsFixture f;
    FormParamScheduleTime editor;
    ScheduleWeekEditor(const Schemes& camera, int index)
        : f(1, [camera](FormsSdk& sdk) {
              sdk.Put<ZVK_CFG_SCHEME>(IpOf(1), camera);
              sdk.Put<ZVK_CFG_ACTION>(IpOf(1), CameraActions());
          }),
          editor(nullptr, &f.app)
    {
        f.checkOnly(1);
        editor.SetScheduleIndex(index);
        editor.UpdateInfo(MacOf(1), 0);
    }
};

}  // namespace

// The schedule editor keeps the days the user did not change as the
// camera holds them, as the detection weeks do: saved untouched, the
// schedule's week goes back byte for byte (a second range, seconds, an end
// of 23:59:59, a day without a segment, a day switched off); one row
// changed writes its day alone, in the slot of the day's segment or else
// the first empty one. The other schedules go without their weeks (their
// segments switched off, which the camera keeps).
TEST(ScheduleEditor, UntouchedDaysGoBackAsTheCameraHoldsThem)
{
    struct Case
    {
        const char* what;
        std::vector<_ZVK_SEGMENT_S> week;
        int row;   // the row changed, or -1
        QTime start, end;
        std::vector<std::pair<int, _ZVK_SEGMENT_S>> changes;   // slots the save changes
    };
    const Case cases[] = {
        {"a second range", {Seg(1, 1, 8, 0, 12, 0), Seg(1, 1, 13, 0, 17, 0)}, -1, {}, {}, {}},
        {"seconds", {Secs(Seg(2, 2, 7, 30, 18, 0), 15, 0)}, -1, {}, {}, {}},
        {"an end of 23:59:59", {Secs(Seg(3, 3, 0, 0, 23, 59), 0, 59)}, -1, {}, {}, {}},
        {"days without a segment", {Seg(5, 5, 9, 0, 10, 0)}, -1, {}, {}, {}},
        {"a day switched off", {Seg(4, 4, 8, 0, 9, 0, 0), Seg(5, 5, 9, 0, 10, 0)}, -1, {}, {}, {}},
        {"the mixed week", MixedWeek(), -1, {}, {}, {}},
        {"Wednesday changed", MixedWeek(), 3, QTime(9, 0), QTime(17, 0), {{3, Seg(3, 3, 9, 0, 17, 0)}}},
        {"Saturday changed, empty", MixedWeek(), 6, QTime(10, 0), QTime(11, 59), {{5, Seg(6, 6, 10, 0, 12, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Schemes camera = WithWeek(5, c.week);
        ScheduleWeekEditor e(camera, 5);
        ASSERT_TRUE(WaitRead(e.editor));
        if (c.row >= 0)
            SetRow(e.editor.Grid(), c.row, c.start, c.end);
        Click(e.editor, "pushButton_save");
        const auto writes = e.f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u) << e.f.boxes.joined().toStdString();
        EXPECT_TRUE(e.f.boxes.boxes.empty()) << e.f.boxes.joined().toStdString();
        const Schemes sent = Sent<Schemes>(writes[0]);
        Schemes expected = camera;
        for (const auto& change : c.changes)
            expected[5].segment[change.first] = change.second;
        for (int i = 0; i < ZVK_MAX_SCHEME; ++i)
            for (_ZVK_SEGMENT_S& seg : expected[std::size_t(i)].segment)
                if (i != 5)
                    seg.on = 0;
        EXPECT_EQ(Slots(sent[5].segment), Slots(expected[5].segment));
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    }
}

// A row changed while the camera holds the schedule's save is the user's:
// shown again after the read that follows the save, and written by the
// next save.
TEST(ScheduleEditor, RowEditedDuringAHeldSaveIsShownAndSentNext)
{
    ScheduleWeekEditor e(WithWeek(2, {Seg(3, 3, 8, 0, 12, 0)}), 2);
    FormsFixture& f = e.f;
    FormParamScheduleTime& editor = e.editor;
    ASSERT_TRUE(WaitRead(editor));
    SetRow(editor.Grid(), 3, QTime(9, 0), QTime(17, 0));
    f.sdk.clearLog();
    f.sdk.writeGate.Close();
    Find<QPushButton>(editor, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000));
    SetRow(editor.Grid(), 1, QTime(6, 0), QTime(7, 0));
    f.sdk.writeGate.Open();
    EXPECT_TRUE(FormsFixture::settle());
    EXPECT_TRUE(WaitIdle(editor));
    EXPECT_EQ(Text(editor.Grid()->Times()[1]), "06:00-07:00") << "the row changed during the save";
    EXPECT_EQ(Text(editor.Grid()->Times()[3]), "09:00-17:00");
    Click(editor, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 2u);
    _ZVK_SEGMENT_S expected[week::kSegments] = {};
    expected[0] = Seg(3, 3, 9, 0, 17, 0);
    EXPECT_EQ(Slots(Sent<Schemes>(writes[0])[2].segment), Slots(expected));
    expected[1] = Seg(1, 1, 6, 0, 7, 0);
    EXPECT_EQ(Slots(Sent<Schemes>(writes[1])[2].segment), Slots(expected));
}

// Refusals of the schedule editor: nothing is sent.
TEST(ScheduleEditor, Refusals)
{
    struct Case
    {
        const char* what;
        int checked;
        int failType;
        QString boxes;
    };
    const Case cases[] = {
        {"no camera checked", 0, -1, "Setup Parameters/Please check the device!"},
        {"actions not read", 1, ZVK_CFG_ACTION,
         "Get Parameters/Failed to get parameters!|Get Parameters/Failed to get parameters!"},
        {"schedules not read", 1, ZVK_CFG_SCHEME,
         "Get Parameters/Failed to get parameters!|Setup Parameters/Failed to get parameters!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormsFixture f(1, PutAlarm);
        if (c.failType >= 0)
            f.sdk.FailRead(IpOf(1), c.failType, 0x81F01);
        f.checkOnly(c.checked);
        FormParamScheduleTime editor(nullptr, &f.app);
        editor.SetScheduleIndex(2);
        editor.UpdateInfo(MacOf(1), 0);
        ASSERT_TRUE(WaitRead(editor));
        Click(editor, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_EQ(f.boxes.texts().join("|"), c.boxes);
    }
}

// The list shows the eight schedules; a save sends names and switches as
// edited, types and links as read, and no segment.
TEST(ScheduleList, ReadAndSave)
{
    FormsFixture f(1, PutAlarm);
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    auto* table = Find<QTableView>(form, "tableView");
    EXPECT_EQ(Column(table, 1), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name0")->text(), "S0");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name6")->text(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name7")->text(), QString::fromUtf8("\xe6\xb5\x8b\xe8\xaf\x95"));
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_open0")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_open1")->isChecked());

    const QString cjk = QString::fromUtf8("\xe5\xa4\x9c\xe9\x97\xb4");   // 6 bytes
    Find<QLineEdit>(form, "lineEdit_name2")->setText(cjk + "1234567890");   // 16 bytes
    Find<QCheckBox>(form, "checkBox_open0")->click();
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const Schemes sent = Sent<Schemes>(f.sdk.writes()[0]);
    const Schemes read = CameraSchemes();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].on, i == 0 ? 1 : read[i].on);
        EXPECT_EQ(sent[i].type, read[i].type);
        EXPECT_EQ(std::memcmp(sent[i].action, read[i].action, sizeof read[i].action), 0);
        for (const auto& s : sent[i].segment)
            EXPECT_EQ(Row(s), "on0 d0-0 0:0-0:0 s0.0.0.0 t0");
        if (i != 2) {
            EXPECT_EQ(std::memcmp(sent[i].name, read[i].name, 16), 0);
        }
    }
    EXPECT_EQ(QByteArray(sent[2].name, 16), (cjk + "1234567890").toUtf8());
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// A name beyond its 16 bytes is refused with its text; nothing is sent.
TEST(ScheduleList, LongNameIsRefused)
{
    FormsFixture f(1, PutAlarm);
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    auto* name = Find<QLineEdit>(form, "lineEdit_name3");
    name->setText(QString::fromUtf8("\xe5\xa4\x9c\xe9\x97\xb4") + "12345678901");   // 17 bytes
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Schedule name is too long!");
}

// "Edit" opens one editor on its row's schedule; when it closes, the list
// reads again, so its next save carries what the editor stored.
TEST(ScheduleList, EditorOpensOnceAndTheListReadsAfter)
{
    FormsFixture f(1, PutAlarm);
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit3")->click();
    ASSERT_NE(form.Editor(), nullptr);
    FormParamScheduleTime* editor = form.Editor();
    EXPECT_EQ(editor->ScheduleIndex(), 3);
    Find<QPushButton>(form, "pushButton_edit5")->click();
    EXPECT_EQ(form.Editor(), editor);
    ASSERT_TRUE(WaitRead(*editor));
    Find<QCheckBox>(*editor, "checkBox_link2")->setChecked(true);
    Click(*editor, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);

    f.sdk.clearLog();
    editor->window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Editor() == nullptr; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.sdk.reads().empty() && !form.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const Schemes sent = Sent<Schemes>(f.sdk.writes()[0]);
    EXPECT_EQ(sent[3].action[2], 2);
}

// The human and vehicle week editor: polygons the camera does not send go
// back unset (-1), the ones it sends as sent.
TEST(WeekEditor, SmartPolygonsStayUnset)
{
    FormsFixture f(1);
    f.sdk.afterRead = [](int, int type, void* record) {
        if (type != ZVK_CFG_PERIMETER)
            return;
        // The camera's reply carries polygon 0 only.
        auto* r = static_cast<_ZVK_AI_PERIMETER_S*>(record);
        r->polygon[0].point[0].x = 10;
        r->polygon[0].point[0].y = 20;
    };
    f.checkOnly(1);
    FormParamSmartTime editor(nullptr, &f.app);
    editor.UpdateInfo(MacOf(1), 0);
    ASSERT_TRUE(WaitRead(editor));
    Click(editor, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const auto sent = Sent<_ZVK_AI_PERIMETER_S>(f.sdk.writes()[0]);
    EXPECT_EQ(sent.polygon[0].point[0].x, 10);
    EXPECT_EQ(sent.polygon[0].point[0].y, 20);
    EXPECT_EQ(sent.polygon[0].point[1].x, -1);
    EXPECT_EQ(sent.polygon[7].point[7].y, -1);
}

// Names and switches typed in the list and not yet saved survive the read
// that follows the editor's close; the list's next save sends them with what
// the editor stored.
TEST(ScheduleList, EditorCloseKeepsTheUnsavedEditsOfTheList)
{
    FormsFixture f(1, PutAlarm);
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    Find<QLineEdit>(form, "lineEdit_name1")->setText("Night");
    Find<QCheckBox>(form, "checkBox_open1")->click();   // on as read: now off
    Find<QCheckBox>(form, "checkBox_open4")->click();   // off as read: now on
    Find<QPushButton>(form, "pushButton_edit3")->click();
    FormParamScheduleTime* editor = form.Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitRead(*editor));
    Find<QCheckBox>(*editor, "checkBox_link2")->setChecked(true);
    Click(*editor, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);

    f.sdk.clearLog();
    editor->window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Editor() == nullptr; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_SCHEME) > 0 && !form.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name1")->text(), "Night");
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_open1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_open4")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name0")->text(), "S0");
    EXPECT_TRUE(form.IsChanged());

    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const Schemes sent = Sent<Schemes>(f.sdk.writes()[0]);
    const Schemes read = CameraSchemes();
    EXPECT_EQ(QByteArray(sent[1].name), QByteArray("Night"));
    EXPECT_EQ(sent[1].on, 0);
    EXPECT_EQ(sent[4].on, 1);
    EXPECT_EQ(sent[3].action[2], 2);   // stored by the editor, read again
    EXPECT_EQ(std::memcmp(sent[0].name, read[0].name, sizeof read[0].name), 0);
    EXPECT_EQ(sent[0].on, read[0].on);

    // Refresh reads the camera's names again: the list's edits were saved.
    Click(form, "pushButton_refresh");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_name1")->text(), "Night");
    EXPECT_FALSE(form.IsChanged());
}

// ---------------------------------------------------------------------------
// Digital I/O

// A camera with neither alarm inputs nor outputs: Save says why it saves
// nothing.
TEST(IoForm, SaveWithoutInputsOrOutputsSaysWhy)
{
    FormsFixture f(1);   // the login's system information has no alarm ports
    FormParamIO form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_TRUE(Find<QWidget>(form, "groupBox_alarmIn")->isHidden());
    EXPECT_TRUE(Find<QWidget>(form, "groupBox_alarmOut")->isHidden());
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "The device has no alarm input or output!");
}

// ---------------------------------------------------------------------------
// Voice files and the relay test of the alarm action editor

namespace {

using TriggerActions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

// Camera n: a Relay action in slot 2, a Voice action in slot 6, three voice
// files a, b, c.
void PutTrigger(FormsSdk& sdk, int n)
{
    TriggerActions all;
    std::memset(static_cast<void*>(&all), 0, sizeof all);
    all[2].valid = 1;
    std::strcpy(all[2].action_name, "Gate");
    all[2].action_type = 4;
    all[2].action_millisec = 30000;
    all[6].valid = 1;
    std::strcpy(all[6].action_name, "bell");
    all[6].action_type = 7;
    all[6].param.voice.num = 3;
    sdk.Put<ZVK_CFG_ACTION>(IpOf(n), all);
    _ZVK_VOICEFILE_CFG_S voice;
    std::memset(&voice, 0, sizeof voice);
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(voice.file[i].name, names[i]);
        voice.file[i].used = 1;
    }
    sdk.Put<ZVK_CFG_VOICE_FILE>(IpOf(n), voice);
}

void PutTriggers(FormsSdk& sdk)
{
    PutTrigger(sdk, 1);
    PutTrigger(sdk, 2);
}

}  // namespace

// Delete asks before it sends: "no" sends nothing.
TEST(TriggerVoice, DeleteAsksFirst)
{
    FormsFixture f(1, PutTriggers);
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit6")->click();
    Find<QComboBox>(form, "comboBox_voiceFile")->setCurrentIndex(2);
    f.boxes.answerOk = false;
    Click(form, "pushButton_delete");
    EXPECT_TRUE(f.sdk.commands().empty());
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].title, "Delete");
    EXPECT_TRUE(f.boxes.boxes[0].text.contains("c")) << f.boxes.joined().toStdString();
    f.boxes.answerOk = true;
    Click(form, "pushButton_delete");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_VOICE_FILE_DEL);
    EXPECT_EQ(f.sdk.commands()[0].input, "c");
    EXPECT_EQ(f.sdk.commands()[0].first, 2u);
    EXPECT_EQ(f.boxes.boxes.size(), 2u);
}

// The relay buttons follow the firmware of the camera read: hidden on
// 1.0.3.18 of 2025-01-02, shown on a newer one, for a Relay action only.
TEST(TriggerVoice, RelayButtonsFollowTheFirmware)
{
    FormsFixture f(0, PutTriggers);
    const char* versions[] = {"V1.0.3.18-build:20250102170500", "V1.0.3.19-build:20240101000000"};
    for (int n = 1; n <= 2; ++n) {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(n, versions[n - 1]);
        f.app.OnSearchEvent(&r, 0);
    }
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& o : f.app.Objects())
            if (!o->IsDeviceOpen())
                return false;
        return f.app.ObjectCount() == 2;
    }, 20000));
    FormParamTrigger form(nullptr, &f.app);
    form.show();
    struct Case
    {
        int camera;
        const char* edit;
        bool shown;
    };
    const Case cases[] = {
        {1, "pushButton_edit2", false},
        {2, "pushButton_edit2", true},
        {2, "pushButton_edit6", false},   // a Voice action
        {1, "pushButton_edit2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camera) + " " + c.edit);
        f.show(form, c.camera);
        Find<QPushButton>(form, c.edit)->click();
        FormsFixture::settle();
        EXPECT_EQ(Find<QPushButton>(form, "pushButton_relay_activate")->isVisible(), c.shown);
        EXPECT_EQ(Find<QPushButton>(form, "pushButton_relay_deactivate")->isVisible(), c.shown);
    }
}

// The voice test needs the camera in focus (the sound is fetched from it):
// logged out, a box names it and nothing is sent. An upload goes to every
// checked camera that is logged in, the one in focus or not.
TEST(TriggerVoice, CommandsWhenTheCameraInFocusIsLoggedOut)
{
    FormsFixture f(2, PutTriggers);
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit6")->click();
    ASSERT_EQ(Find<QComboBox>(form, "comboBox_voiceFile")->count(), 3);
    f.app.SetCheckedFlagAll(true);
    f.app.QueryObject(MacOf(1))->Logout();

    Click(form, "pushButton_voiceFileTest");
    EXPECT_TRUE(f.sdk.commands().empty());
    EXPECT_TRUE(f.boxes.messages().contains(QStringLiteral("The device %1 is not logged in!").arg(MacOf(1))))
        << f.boxes.joined().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("bell.mp3");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(100, '\x5a'));
    }
    form.SetFileChooser([&](const QString&) { return path; });
    f.boxes.boxes.clear();
    Click(form, "pushButton_upload");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_VOICE_FILE_ADD);
    EXPECT_EQ(f.sdk.commands()[0].ip, IpOf(2));
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Add success!");

    // Delete likewise goes to the checked cameras that are logged in.
    f.sdk.clearLog();
    Click(form, "pushButton_delete");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_VOICE_FILE_DEL);
    EXPECT_EQ(f.sdk.commands()[0].ip, IpOf(2));
}

// Without the sound module the voice test cannot play the file here: the
// camera is asked to play it all the same, and the page's tip says why the
// computer stays silent.
TEST(TriggerVoice, SaysWhenTheSoundModuleCannotBeLoaded)
{
    struct Restore
    {
        ~Restore()
        {
            SetAudioModulePathForTest(QString());
            ForgetAudioBackendForTest();
        }
    } restore;
    SetAudioModulePathForTest(QStringLiteral("/nonexistent/libvantrel_audio_qt.so"));
    ForgetAudioBackendForTest();
    FormsFixture f(1, PutTriggers);
    FormParamTrigger form(nullptr, &f.app);
    f.show(form, 1);
    Find<QPushButton>(form, "pushButton_edit6")->click();
    ASSERT_EQ(Find<QComboBox>(form, "comboBox_voiceFile")->count(), 3);
    f.sdk.clearLog();
    Click(form, "pushButton_voiceFileTest");
    ASSERT_EQ(f.sdk.commands().size(), 1u);
    EXPECT_EQ(f.sdk.commands()[0].command, ZVK_CMD_VOICE_FILE_TEST);
    EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(),
              "The sound module could not be loaded: the voice file is not played.");
}

// A name and a switch edited, the week editor opened and closed (the list
// reads again, keeping the edits), then both put back: the camera's switch
// of 2 and its name's bytes that are no UTF-8 go back as read.
TEST(ScheduleList, EditsKeptAcrossTheEditorsReadThenPutBackGoAsRead)
{
    Schemes camera = CameraSchemes();
    camera[2].on = 2;
    std::memset(camera[2].name, 0, sizeof camera[2].name);
    std::memcpy(camera[2].name, "\xff\xfe" "AB", 4);
    FormsFixture f(1, [&camera](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_SCHEME>(IpOf(1), camera);
        sdk.Put<ZVK_CFG_ACTION>(IpOf(1), CameraActions());
    });
    FormParamSchedule form(nullptr, &f.app);
    f.show(form, 1);
    auto* name = Find<QLineEdit>(form, "lineEdit_name2");
    auto* open = Find<QCheckBox>(form, "checkBox_open2");
    const QString shown = name->text();
    ASSERT_FALSE(open->isChecked());
    name->setText("Night");
    open->click();
    Find<QPushButton>(form, "pushButton_edit3")->click();
    FormParamScheduleTime* editor = form.Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitRead(*editor));
    f.sdk.clearLog();
    editor->window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Editor() == nullptr; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountReads(f.sdk, ZVK_CFG_SCHEME) > 0 && !form.Jobs().IsReadPending(); }, 20000));
    FormsFixture::settle();
    ASSERT_EQ(name->text(), "Night") << "kept across the read";
    ASSERT_TRUE(open->isChecked());
    name->setText(shown);
    open->click();
    EXPECT_FALSE(form.IsChanged()) << "put back: no edit";
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    const Schemes sent = Sent<Schemes>(f.sdk.writes()[0]);
    EXPECT_EQ(sent[2].on, 2);
    EXPECT_EQ(std::memcmp(sent[2].name, camera[2].name, sizeof camera[2].name), 0);
}
