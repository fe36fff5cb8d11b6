#include "weekgrid.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

#include <cstring>

namespace week {

namespace {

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
    if (s.end_hour == 24)
        return QTime(23, 59);
    return TimeOf(s.end_hour, s.end_minute);
}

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
    if (minute == 59) {
        hour += 1;
        minute = 0;
    }
}

}  // namespace

int DayOfRow(int row)
{
    return row >= 0 && row < kRows ? kDays[row] : 0;
}

Week Empty()
{
    Week w;
    for (Times& t : w)
        t = {QTime(0, 0), QTime(0, 0)};
    return w;
}

Week FullTime()
{
    Week w;
    for (Times& t : w)
        t = {QTime(0, 0), QTime(23, 59)};
    return w;
}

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
        if (t.start.hour() == 23 && t.start.minute() == 59)
            return QCoreApplication::translate("WeekGrid", "The start time cannot be 23:59!");
    }
    return QString();
}

void Store(const Week& week, _ZVK_SEGMENT_S* segments, int count)
{
    std::memset(static_cast<void*>(segments), 0, sizeof(_ZVK_SEGMENT_S) * std::size_t(count));
    for (int row = 0; row < kRows && row < count; ++row) {
        _ZVK_SEGMENT_S& s = segments[row];
        const Times& t = week[std::size_t(row)];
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
}

}  // namespace week

WeekGrid::WeekGrid(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setObjectName(QStringLiteral("groupBox_time"));
    static const char* const kNames[week::kRows] = {"sun", "mon", "tue", "wed",
                                                     "thu", "fri", "sat"};
    const QString labels[week::kRows] = {tr("Sunday:"),   tr("Monday:"), tr("Tuesday:"),
                                         tr("Wednesday:"), tr("Thursday:"), tr("Friday:"),
                                         tr("Saturday:")};
    auto* grid = new QGridLayout(this);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int row = 0; row < week::kRows; ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setObjectName(QStringLiteral("label_%1").arg(QLatin1String(kNames[row])));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto make = [&](const char* end) {
            auto* edit = new QTimeEdit(this);
            edit->setObjectName(
                QStringLiteral("timeEdit_%1%2").arg(QLatin1String(kNames[row]), QLatin1String(end)));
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
        w[std::size_t(row)] = {QTime(s.hour(), s.minute()), QTime(e.hour(), e.minute())};
    }
    return w;
}

void WeekGrid::SetTimes(const week::Week& times)
{
    for (int row = 0; row < week::kRows; ++row) {
        m_start[std::size_t(row)]->setTime(times[std::size_t(row)].start);
        m_end[std::size_t(row)]->setTime(times[std::size_t(row)].end);
    }
}

void WeekGrid::ShowSegments(const week::Segments& segments)
{
    SetTimes(week::Shown(segments, week::kSegments, Times()));
}

void WeekGrid::StoreSegments(week::Segments& segments) const
{
    week::Store(Times(), segments, week::kSegments);
}

QString WeekGrid::Refusal() const
{
    return week::Refusal(Times());
}
