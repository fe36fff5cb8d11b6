// The week of a detection or an alarm schedule as the camera keeps it: up to
// 28 time segments (_ZVK_SEGMENT_S), edited as seven rows, Sunday to
// Saturday, each with a start and an end time.
//
// The rules, shared by every editor that has a week:
//   - Row r (0 Sunday ... 6 Saturday) is saved into segment slot r with the
//     camera's day number: Sunday 7, Monday 1 ... Saturday 6. A saved week is
//     exactly these seven segments, each on, begin and end on the row's day;
//     slots 7 to 27 are cleared.
//   - The camera does not keep minute 59: a time whose minute is 59 is
//     stored as minute 0 of the next hour, so an end of 23:59 is stored as
//     hour 24 (until midnight), 08:59 as 09:00. A start of 23:59 would be
//     hour 24, which no row can show again: it is refused.
//   - On showing, an end hour of 24 reads 23:59. A segment whose begin day is
//     1 and end day 7 stands for every day. Segments are shown in slot order
//     (a later one wins a row); a row no segment names keeps its times;
//     times the camera cannot mean (hour above 24, minute above 59, a start
//     hour of 24) leave the row's time as it was.
//
// What the camera holds that no row shows goes back as it holds it. An editor
// that shows the camera's week with ShowCameraWeek and saves with
// MergeSegments writes only the days whose rows the user changed:
//   - A day whose row shows what it showed after the read keeps the camera's
//     segments untouched (a second range, seconds, an end of 23:59:59, a day
//     left without a segment), in their slots.
//   - A save that writes every row writes the week as the seven rows (the
//     first rule).
//   - A changed row replaces the segments that name its day (as above) by
//     one segment of the row, in the slot of the first of them, else in the
//     first slot that holds nothing. A segment over several days that such a
//     row replaces takes the other days it names along: their rows are
//     written too, as they show.
//   - A row that cannot show the camera's day (more than one segment, a
//     segment over several days, seconds, a segment switched off, times no
//     row shows) says so in its tooltip, and a save that would replace it
//     asks first (Overwritten()).
#pragma once

#include "sdk/zvkconfig.hpp"

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>

class QLabel;
class QTimeEdit;

namespace week {

constexpr int kRows = 7;
constexpr int kSegments = ZVK_MAX_SEGMENT;

using Segments = _ZVK_SEGMENT_S[kSegments];

// The camera's day number of row r (0 Sunday ... 6 Saturday).
int DayOfRow(int row);

struct Times
{
    QTime start;
    QTime end;
    bool operator==(const Times& o) const { return start == o.start && end == o.end; }
};
using Week = std::array<Times, kRows>;

// Every row 00:00 to 00:00.
Week Empty();
// Every row 00:00 to 23:59 ("Full-time").
Week FullTime();

// The rows after showing the segments over week (see above).
Week Shown(const _ZVK_SEGMENT_S* segments, int count, Week week);

// Why week cannot be saved, or an empty text.
QString Refusal(const Week& week);

// Clears the count segments and writes the week into slots 0 to 6.
void Store(const Week& week, _ZVK_SEGMENT_S* segments, int count);

using Rows = std::array<bool, kRows>;

// What row r cannot show of the camera's day in the count segments, as the
// camera's ranges of that day ("08:00-12:00 and 13:00-17:00"), or an empty
// text when the row shows the day as the camera holds it.
QString Unshown(const _ZVK_SEGMENT_S* segments, int count, int row);

// The rows a save of week writes over segments read and shown as shown: the
// rows that differ from shown, and the rows a segment over several days
// that one of those replaces names too.
Rows Rewritten(const Week& shown, const Week& week, const _ZVK_SEGMENT_S* segments, int count);

// Writes the rows week changed from shown into the count segments, every
// other segment left as it is (the rules above). False, the segments
// untouched, when no slot is left for a row's segment.
bool Merge(const Week& shown, const Week& week, _ZVK_SEGMENT_S* segments, int count);

}  // namespace week

// The seven rows in a group box: a day label, the start time edit, "~" and
// the end time edit per row, named timeEdit_sunStart ... timeEdit_satEnd.
// The time edits show hours and minutes in the English (United States)
// locale whatever the interface language.
class WeekGrid : public QGroupBox
{
    Q_OBJECT
public:
    explicit WeekGrid(const QString& title, QWidget* parent = nullptr);

    week::Week Times() const;
    void SetTimes(const week::Week& times);

    // Shows the record's segments (the rules above).
    void ShowSegments(const week::Segments& segments);
    // Writes the rows into the record's segments (check Refusal() first).
    void StoreSegments(week::Segments& segments) const;
    // Why the rows cannot be saved, or an empty text: also when a changed
    // row finds no slot left in the camera's week.
    QString Refusal() const;

    // Shows the camera's segments as ShowSegments does over rows of 00:00
    // to 00:00 (a day the camera holds nothing for shows that, never what
    // the row showed before) and keeps them with the rows shown: a later
    // MergeSegments writes only the changed rows. A row that cannot show its
    // day says so in its tooltip.
    void ShowCameraWeek(const week::Segments& segments);
    // Whether the rows show a week of ShowCameraWeek (ShowSegments ends it).
    bool KeepsCameraWeek() const { return m_keeping; }
    // Forgets the week of ShowCameraWeek (before a read that replaces it).
    void ForgetCameraWeek();
    // Writes the changed rows into segments, the record's segments as read
    // (week::Merge); false when no slot is left.
    bool MergeSegments(week::Segments& segments) const;
    // MergeSegments as the rows show now, for a save's fill: the same rows
    // go into any camera's segments (the camera in focus's as read, another
    // checked camera's own), each day the user did not change left as that
    // camera holds it. Holds no widget.
    std::function<bool(week::Segments&)> Merger() const;
    // The days a save replaces that their rows cannot show, one line each:
    // "Monday: 08:00-12:00 and 13:00-17:00". Empty when nothing the rows
    // cannot show would be lost.
    QStringList Overwritten() const;

    QTimeEdit* StartEdit(int row) const { return m_start[std::size_t(row)]; }
    QTimeEdit* EndEdit(int row) const { return m_end[std::size_t(row)]; }

private:
    std::array<QTimeEdit*, week::kRows> m_start{};
    std::array<QTimeEdit*, week::kRows> m_end{};
    std::array<QLabel*, week::kRows> m_label{};
    bool m_keeping = false;
    week::Segments m_read{};
    week::Week m_shown{};
};
