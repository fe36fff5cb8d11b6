// The vocabulary and the port check of the date form's lower group (time
// zone, daylight saving, NTP client; configuration type 28).
#pragma once

#include "paramformhelpers.h"

#include <QString>
#include <QVector>

namespace ntpsettings {

// One time zone: its text (the same in every language) and its offset from
// GMT in hours.
struct Zone
{
    const char* text;
    double hours;
};
// The 34 time zones, from GMT+13 down to GMT-12.
const QVector<Zone>& Zones();

// Times of day of the daylight-saving begin and end, in minutes after
// midnight: "0:00" to "23:30" in half hours, then "23:59", which stands for
// 24:00 (1440) and goes out as hour 24, minute 0.
QVector<Choice> TimesOfDay();
// Daylight-saving offsets and NTP refresh periods, in minutes.
QVector<Choice> DstOffsets();
QVector<Choice> RefreshPeriods();

// Minutes after midnight of a begin or end, and back.
inline int MinutesOf(const _ZVK_SUMMER_TIME_S& t) { return t.hour * 60 + t.minute; }
inline void SetMinutes(_ZVK_SUMMER_TIME_S& t, int minutes)
{
    t.hour = uint8_t(minutes / 60);
    t.minute = uint8_t(minutes % 60);
}

// The ports no NTP port may take: 22 reserved by the camera's own services.
const QVector<int>& ReservedPorts();
// Whether port is reserved or equals one of the camera's service ports
// (HTTP, listen, update, RTSP, HIK, MEARI).
bool PortInUse(int port, const QVector<int>& cameraPorts);

// The NTP port field's pattern: 1 to 65535 without leading zeros.
extern const char kPortPattern[];

}  // namespace ntpsettings
