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
#pragma once

#include "sdk/zvkconfig.hpp"

#include <QGroupBox>
#include <QString>
#include <QTime>

#include <array>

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
    // Why the rows cannot be saved, or an empty text.
    QString Refusal() const;

    QTimeEdit* StartEdit(int row) const { return m_start[std::size_t(row)]; }
    QTimeEdit* EndEdit(int row) const { return m_end[std::size_t(row)]; }

private:
    std::array<QTimeEdit*, week::kRows> m_start{};
    std::array<QTimeEdit*, week::kRows> m_end{};
};
