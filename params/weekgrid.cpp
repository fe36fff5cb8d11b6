/*
 * Converts between a camera's list of time segments and a grid of seven rows, one start and end
 * time per day, and merges edited rows back into such a list. The functions in week work on plain
 * data; the widget moves values between them and its time edits. ShowCameraWeek keeps the segments
 * it was given and the rows they produced, and from then on a save rewrites the changed days and
 * those tied to them by a shared segment. After ForgetCameraWeek or ShowSegments there is nothing
 * to compare with, and the seven rows replace the whole list. Refusal tells beforehand whether the
 * rows can be stored.
 */
#include "weekgrid.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

#include <algorithm>
#include <cstring>
#include <vector>

namespace week {

namespace {

// Rows run Sunday first while segments count Monday as 1 to Sunday as 7, so row 0 is day 7 and row
// 1 is day 1.
constexpr int kDays[kRows] = {7, 1, 2, 3, 4, 5, 6};

// A shown time, or an invalid one when the camera's value means none.
QTime TimeOf(unsigned hour, unsigned minute)
{
    if (hour > 23 || minute > 59)
        return QTime();
    return QTime(int(hour), int(minute));
}

// The end of a segment as a row shows it: hour 24 reads 23:59.
QTime EndOf(const _ZVK_SEGMENT_S& s)
{
    // Tested before TimeOf, which rejects hour 24. The minute is not looked at, so RowShows has to
    // check that it is 0.
    if (s.end_hour == 24)
        return QTime(23, 59);
    return TimeOf(s.end_hour, s.end_minute);
}

// An invalid value leaves into alone, so a segment time that cannot be shown keeps what the row
// had before.
void Take(QTime& into, const QTime& value)
{
    if (value.isValid())
        into = value;
}

// Minute 59 is kept as minute 0 of the next hour.
void Split(const QTime& t, unsigned& hour, unsigned& minute)
{
    hour = unsigned(t.hour());
    minute = unsigned(t.minute());
    // The counterpart of EndOf: 23:59 becomes 24:00, the end of the day. It applies to every hour,
    // so 10:59 is stored as 11:00.
    if (minute == 59) {
        hour += 1;
        minute = 0;
    }
}

// Whether segment s names day: its begin or end day, or every day.
bool Names(const _ZVK_SEGMENT_S& s, int day)
{
    // A segment from day 2 to day 4 names 2 and 4, not 3. Shown picks the rows it fills by the
    // same test, and the two must agree for Unshown and Merge to work on the rows a segment
    // appears in.
    return int(s.begin_day) == day || int(s.end_day) == day || (s.begin_day == 1 && s.end_day == 7);
}

// Compares every byte, so a segment that is switched off but still holds times is not blank and
// Merge will not reuse its slot.
bool IsBlank(const _ZVK_SEGMENT_S& s)
{
    static const _ZVK_SEGMENT_S kBlank{};
    return std::memcmp(&s, &kBlank, sizeof s) == 0;
}

// Whether the row of a day that holds s alone shows s exactly, so that the
// row written back is s again.
bool RowShows(const _ZVK_SEGMENT_S& s)
{
    // Put always writes a segment that is on, of type 0 and without seconds, so one that differs
    // in these would not come back the same.
    if (!s.on || s.type != 0)
        return false;
    if (s.begin_second != 0 || s.begin_millisec != 0 || s.end_second != 0 || s.end_millisec != 0)
        return false;
    // Every day all day: each row shows 00:00 to 23:59, which is its day
    // whole again.
    if (s.begin_day == 1 && s.end_day == 7)
        return s.begin_hour == 0 && s.begin_minute == 0 && s.end_hour == 24 && s.end_minute == 0;
    if (s.begin_day != s.end_day || !TimeOf(s.begin_hour, s.begin_minute).isValid())
        return false;
    // 24:00 is shown as 23:59, which Split turns into 24:00 again; 24:30 would lose its minutes.
    if (s.end_hour == 24)
        return s.end_minute == 0;
    return TimeOf(s.end_hour, s.end_minute).isValid();
}

QString DayName(unsigned day)
{
    // The names are only marked here and translated at each call, so they follow the translator
    // installed at that time.
    static const char* const kNames[] = {
        QT_TRANSLATE_NOOP("WeekGrid", "Monday"),   QT_TRANSLATE_NOOP("WeekGrid", "Tuesday"),
        QT_TRANSLATE_NOOP("WeekGrid", "Wednesday"), QT_TRANSLATE_NOOP("WeekGrid", "Thursday"),
        QT_TRANSLATE_NOOP("WeekGrid", "Friday"),   QT_TRANSLATE_NOOP("WeekGrid", "Saturday"),
        QT_TRANSLATE_NOOP("WeekGrid", "Sunday")};
    if (day >= 1 && day <= 7)
        return QCoreApplication::translate("WeekGrid", kNames[day - 1]);
    return QCoreApplication::translate("WeekGrid", "day %1").arg(day);
}

// A time of a segment as the camera holds it: hours and minutes, the
// seconds and milliseconds when there are any.
QString ClockText(unsigned hour, unsigned minute, unsigned second, unsigned millisec)
{
    QString t = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    // Seconds are also written when only milliseconds are set, to keep the places readable: 7, 5,
    // 0 and 20 give "07:05:00.020".
    if (second != 0 || millisec != 0)
        t += QStringLiteral(":%1").arg(second, 2, 10, QLatin1Char('0'));
    if (millisec != 0)
        t += QStringLiteral(".%1").arg(millisec, 3, 10, QLatin1Char('0'));
    return t;
}

// One segment as the camera holds it: "07:30:15-23:59:59", "Monday 00:00 to
// Sunday 24:00", with "(off)" or its type when the row cannot show those.
QString RangeText(const _ZVK_SEGMENT_S& s)
{
    const QString begin = ClockText(s.begin_hour, s.begin_minute, s.begin_second, s.begin_millisec);
    const QString end = ClockText(s.end_hour, s.end_minute, s.end_second, s.end_millisec);
    // Within a single day the day's name is left out, since the text is used next to that day's
    // row.
    QString t = s.begin_day == s.end_day
                    ? QString(begin + QLatin1Char('-') + end)
                    : QCoreApplication::translate("WeekGrid", "%1 %2 to %3 %4")
                          .arg(DayName(s.begin_day), begin, DayName(s.end_day), end);
    if (!s.on)
        t += QCoreApplication::translate("WeekGrid", " (off)");
    if (s.type != 0)
        t += QCoreApplication::translate("WeekGrid", " (type %1)").arg(unsigned(s.type));
    return t;
}

void Put(const Times& t, int row, _ZVK_SEGMENT_S& s)
{
    // Clearing first keeps seconds, type and other fields of the slot's former segment out of the
    // new one. Row 1 with 08:00 to 23:59 becomes day 1, on, 08:00 to 24:00.
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    unsigned hour = 0, minute = 0;
    s.on = 1;
    s.begin_day = unsigned(kDays[row]);
    s.end_day = unsigned(kDays[row]);
    Split(t.start, hour, minute);
    s.begin_hour = hour;
    s.begin_minute = minute;
    Split(t.end, hour, minute);
    s.end_hour = hour;
    s.end_minute = minute;
}

}  // namespace

int DayOfRow(int row)
{
    // 0 is free to mean "no such row" because days start at 1.
    return row >= 0 && row < kRows ? kDays[row] : 0;
}

// The base ShowCameraWeek lays the segments over, so that days without a segment read 00:00 to
// 00:00.
Week Empty()
{
    Week w;
    for (Times& t : w)
        t = {QTime(0, 0), QTime(0, 0)};
    return w;
}

// 23:59 is how a row says the end of the day; Store writes it as 24:00.
Week FullTime()
{
    Week w;
    for (Times& t : w)
        t = {QTime(0, 0), QTime(23, 59)};
    return w;
}

// Lays the segments over week in list order, so the last one naming a day wins: Monday 08:00-12:00
// followed by Monday 14:00-18:00 shows 14:00 to 18:00. Whether a segment is on, and its type, play
// no part here; Unshown reports what the rows leave out.
Week Shown(const _ZVK_SEGMENT_S* segments, int count, Week week)
{
    for (int i = 0; i < count; ++i) {
        const _ZVK_SEGMENT_S& s = segments[i];
        const QTime start = TimeOf(s.begin_hour, s.begin_minute);
        const QTime end = EndOf(s);
        for (int row = 0; row < kRows; ++row) {
            if (int(s.begin_day) == kDays[row] || int(s.end_day) == kDays[row]) {
                Take(week[std::size_t(row)].start, start);
                Take(week[std::size_t(row)].end, end);
            }
        }
        // A segment over the whole week fills all rows, and each ends at 23:59 whatever its own
        // end: Monday 08:00 to Sunday 18:00 shows 08:00 to 23:59 every day.
        if (s.begin_day == 1 && s.end_day == 7) {
            for (Times& t : week) {
                Take(t.start, start);
                t.end = QTime(23, 59);
            }
        }
    }
    return week;
}

QString Refusal(const Week& week)
{
    for (const Times& t : week) {
        // Split would turn a start of 23:59 into 24:00, an hour that TimeOf does not accept as a
        // start when the segment is read again.
        if (t.start.hour() == 23 && t.start.minute() == 59)
            return QCoreApplication::translate("WeekGrid", "The start time cannot be 23:59!");
    }
    return QString();
}

// Slot i gets row i, so Sunday comes first in the list; slots after the seventh stay zero.
void Store(const Week& week, _ZVK_SEGMENT_S* segments, int count)
{
    std::memset(static_cast<void*>(segments), 0, sizeof(_ZVK_SEGMENT_S) * std::size_t(count));
    for (int row = 0; row < kRows && row < count; ++row)
        Put(week[std::size_t(row)], row, segments[row]);
}

// Gives the text of all segments that name the row's day when the row cannot stand for them, and
// an empty text when it can. Blank segments have day 0 and so name no row.
QString Unshown(const _ZVK_SEGMENT_S* segments, int count, int row)
{
    if (row < 0 || row >= kRows)
        return QString();
    QStringList ranges;
    bool shows = true;
    for (int i = 0; i < count; ++i) {
        const _ZVK_SEGMENT_S& s = segments[i];
        if (!Names(s, kDays[row]))
            continue;
        ranges << RangeText(s);
        shows = shows && RowShows(s);
    }
    // Two segments are reported even if each would fit a row alone, as in "08:00-12:00 and
    // 14:00-18:00". A day without segments gives an empty text.
    if (shows && ranges.size() <= 1)
        return QString();
    return ranges.join(QCoreApplication::translate("WeekGrid", " and "));
}

// Marks the rows a save has to write: those that differ from shown, and those that share a segment
// with a marked row, since that segment will be removed. With segments Monday to Tuesday and
// Tuesday to Wednesday, a change on Monday marks Tuesday, and Tuesday marks Wednesday.
Rows Rewritten(const Week& shown, const Week& week, const _ZVK_SEGMENT_S* segments, int count)
{
    Rows rows{};
    for (int row = 0; row < kRows; ++row)
        rows[std::size_t(row)] = !(shown[std::size_t(row)] == week[std::size_t(row)]);
    // A segment that a written row replaces goes for every day it names.
    for (bool grew = true; grew;) {
        // A row marked late may belong to a segment already passed, so the list is gone through
        // until nothing is added. Rows are only ever marked, never cleared, so this ends.
        grew = false;
        for (int i = 0; i < count; ++i) {
            const _ZVK_SEGMENT_S& s = segments[i];
            bool replaced = false;
            for (int row = 0; row < kRows; ++row)
                replaced = replaced || (rows[std::size_t(row)] && Names(s, kDays[row]));
            for (int row = 0; replaced && row < kRows; ++row) {
                if (!rows[std::size_t(row)] && Names(s, kDays[row])) {
                    rows[std::size_t(row)] = true;
                    grew = true;
                }
            }
        }
    }
    return rows;
}

// Writes the marked rows into segments and leaves the segments of other days in their slots.
// Returns false when a row finds no slot; segments is then unchanged.
bool Merge(const Week& shown, const Week& week, _ZVK_SEGMENT_S* segments, int count)
{
    if (count <= 0)
        return true;
    const Rows rows = Rewritten(shown, week, segments, count);
    // Every day written: the week is the seven rows.
    if (std::all_of(rows.begin(), rows.end(), [](bool r) { return r; })) {
        Store(week, segments, count);
        return true;
    }
    // All edits go to this copy, so giving up halfway leaves the caller's list whole.
    std::vector<_ZVK_SEGMENT_S> out(segments, segments + count);
    std::vector<bool> taken(std::size_t(count), false);
    std::array<int, kRows> slot;
    slot.fill(-1);
    // The segments of the written days go; each row takes the slot of the
    // first segment that named its day.
    for (int i = 0; i < count; ++i) {
        _ZVK_SEGMENT_S& s = out[std::size_t(i)];
        bool replaced = false;
        for (int row = 0; row < kRows; ++row) {
            if (!rows[std::size_t(row)] || !Names(s, kDays[row]))
                continue;
            replaced = true;
            // A slot serves one row. If a Monday to Tuesday segment in slot 0 is replaced, Monday
            // takes slot 0 and Tuesday goes on to a later segment that names it, or to a blank
            // slot.
            if (slot[std::size_t(row)] < 0 && !taken[std::size_t(i)]) {
                slot[std::size_t(row)] = i;
                taken[std::size_t(i)] = true;
            }
        }
        // Cleared only after the loop over the rows, because Names reads the segment's days there.
        if (replaced)
            std::memset(static_cast<void*>(&s), 0, sizeof s);
    }
    // A row without one takes the first slot that holds nothing.
    for (int row = 0; row < kRows; ++row) {
        if (!rows[std::size_t(row)])
            continue;
        int& at = slot[std::size_t(row)];
        for (int i = 0; at < 0 && i < count; ++i) {
            // Also finds slots cleared above that no row took, such as that of a day's second
            // segment.
            if (!taken[std::size_t(i)] && IsBlank(out[std::size_t(i)])) {
                at = i;
                taken[std::size_t(i)] = true;
            }
        }
        if (at < 0)
            return false;
        Put(week[std::size_t(row)], row, out[std::size_t(at)]);
    }
    std::memcpy(static_cast<void*>(segments), out.data(), sizeof(_ZVK_SEGMENT_S) * std::size_t(count));
    return true;
}

}  // namespace week

WeekGrid::WeekGrid(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setObjectName(QStringLiteral("groupBox_time"));
    // Names and labels run Sunday first, in step with kDays; reordering one alone would put times
    // under the wrong day.
    static const char* const kNames[week::kRows] = {"sun", "mon", "tue", "wed",
                                                     "thu", "fri", "sat"};
    const QString labels[week::kRows] = {tr("Sunday:"),   tr("Monday:"), tr("Tuesday:"),
                                         tr("Wednesday:"), tr("Thursday:"), tr("Friday:"),
                                         tr("Saturday:")};
    auto* grid = new QGridLayout(this);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int row = 0; row < week::kRows; ++row) {
        auto* label = new QLabel(labels[row], this);
        m_label[std::size_t(row)] = label;
        label->setObjectName(QStringLiteral("label_%1").arg(QLatin1String(kNames[row])));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto make = [&](const char* end) {
            auto* edit = new QTimeEdit(this);
            edit->setObjectName(
                QStringLiteral("timeEdit_%1%2").arg(QLatin1String(kNames[row]), QLatin1String(end)));
            // A fixed locale keeps the digits the same whatever the system's language.
            edit->setLocale(english);
            edit->setDisplayFormat(QStringLiteral("HH:mm"));
            edit->setTime(QTime(0, 0));
            return edit;
        };
        m_start[std::size_t(row)] = make("Start");
        m_end[std::size_t(row)] = make("End");
        auto* tilde = new QLabel(QStringLiteral("~"), this);
        tilde->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(m_start[std::size_t(row)], row, 1);
        grid->addWidget(tilde, row, 2);
        grid->addWidget(m_end[std::size_t(row)], row, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

week::Week WeekGrid::Times() const
{
    week::Week w;
    for (int row = 0; row < week::kRows; ++row) {
        const QTime s = m_start[std::size_t(row)]->time();
        const QTime e = m_end[std::size_t(row)]->time();
        // Rebuilt from hour and minute so that seconds cannot make an untouched row differ from
        // m_shown.
        w[std::size_t(row)] = {QTime(s.hour(), s.minute()), QTime(e.hour(), e.minute())};
    }
    return w;
}

// Leaves m_shown as it is, so while a camera week is kept, times set here count as changes like
// typed ones.
void WeekGrid::SetTimes(const week::Week& times)
{
    for (int row = 0; row < week::kRows; ++row) {
        m_start[std::size_t(row)]->setTime(times[std::size_t(row)].start);
        m_end[std::size_t(row)]->setTime(times[std::size_t(row)].end);
    }
}

void WeekGrid::ShowSegments(const week::Segments& segments)
{
    ForgetCameraWeek();
    // The current rows are the base: a day that no segment names keeps the times it shows, unlike
    // in ShowCameraWeek.
    SetTimes(week::Shown(segments, week::kSegments, Times()));
}

// Replaces the whole list even when a camera week is kept; MergeSegments is the call that spares
// unchanged days.
void WeekGrid::StoreSegments(week::Segments& segments) const
{
    week::Store(Times(), segments, week::kSegments);
}

QString WeekGrid::Refusal() const
{
    const week::Week rows = Times();
    const QString why = week::Refusal(rows);
    if (!why.isEmpty() || !m_keeping)
        return why;
    // Tries the merge on a copy of the segments last read, to learn before a save whether the
    // changed rows find slots. Without a kept week this is skipped, as Store needs no free slot.
    week::Segments room;
    std::memcpy(static_cast<void*>(room), m_read, sizeof room);
    if (!week::Merge(m_shown, rows, room, week::kSegments))
        return tr("The camera's week has no room for another time range!");
    return QString();
}

void WeekGrid::ForgetCameraWeek()
{
    // m_read and m_shown keep their old contents; this flag alone decides whether they are used.
    // The tips go too, as they describe the week given up.
    m_keeping = false;
    for (int row = 0; row < week::kRows; ++row) {
        m_label[std::size_t(row)]->setToolTip(QString());
        m_start[std::size_t(row)]->setToolTip(QString());
        m_end[std::size_t(row)]->setToolTip(QString());
    }
}

void WeekGrid::ShowCameraWeek(const week::Segments& segments)
{
    // A day the camera holds nothing for shows 00:00 to 00:00, never what
    // the row showed before (another camera's day).
    ForgetCameraWeek();
    SetTimes(week::Shown(segments, week::kSegments, week::Empty()));
    std::memcpy(static_cast<void*>(m_read), segments, sizeof m_read);
    // Taken back from the time edits rather than from Shown, so that anything the edits adjust
    // does not pass for a change by the user.
    m_shown = Times();
    m_keeping = true;
    for (int row = 0; row < week::kRows; ++row) {
        const QString held = week::Unshown(m_read, week::kSegments, row);
        const QString tip =
            held.isEmpty() ? QString()
                           : tr("The camera holds %1 on this day, more than the row can show. "
                                "It stays as it is unless this row is changed: a save of a "
                                "changed row writes the row's times instead.")
                                 .arg(held);
        m_label[std::size_t(row)]->setToolTip(tip);
        m_start[std::size_t(row)]->setToolTip(tip);
        m_end[std::size_t(row)]->setToolTip(tip);
    }
}

// On false, segments is unchanged and must not be taken as holding the rows.
bool WeekGrid::MergeSegments(week::Segments& segments) const
{
    if (!m_keeping) {
        StoreSegments(segments);
        return true;
    }
    return week::Merge(m_shown, Times(), segments, week::kSegments);
}

// The returned function holds copies of the times and does not touch the widget, so later edits do
// not affect it and it may outlive the grid. Changes are judged against the week shown, but merged
// into whatever list it is given.
std::function<bool(week::Segments&)> WeekGrid::Merger() const
{
    const week::Week times = Times();
    if (!m_keeping) {
        return [times](week::Segments& segments) {
            week::Store(times, segments, week::kSegments);
            return true;
        };
    }
    // A local copy, because naming m_shown in the lambda would capture this instead of the value.
    const week::Week shown = m_shown;
    return [shown, times](week::Segments& segments) {
        return week::Merge(shown, times, segments, week::kSegments);
    };
}

// Lists what a save would remove without the rows having shown it, one line per day, such as
// "Monday: 08:00-12:00 and 14:00-18:00". Days written only because they share a segment with a
// changed one are included.
QStringList WeekGrid::Overwritten() const
{
    QStringList lines;
    if (!m_keeping)
        return lines;
    const week::Rows rows = week::Rewritten(m_shown, Times(), m_read, week::kSegments);
    for (int row = 0; row < week::kRows; ++row) {
        if (!rows[std::size_t(row)])
            continue;
        const QString held = week::Unshown(m_read, week::kSegments, row);
        if (!held.isEmpty())
            lines << m_label[std::size_t(row)]->text() + QLatin1Char(' ') + held;
    }
    return lines;
}
