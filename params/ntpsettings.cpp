/*
 * Supplies the fixed choices of the date form and decides whether a port is taken. The zone table
 * is built once and handed out by reference, while the minute lists are built anew on each call.
 * The port check joins the reserved list with the ports its caller passes in.
 */
#include "ntpsettings.h"

#include "serviceports.h"


namespace ntpsettings {

// Split by digit count, then narrowed from the top of the five-digit range: 65535 matches the last
// alternative, while 65536, 0 and 080 match none.
const char kPortPattern[] =
    "^([1-9]|[1-9]\\d|[1-9]\\d{2}|[1-9]\\d{3}|[1-5]\\d{4}|6[0-4]\\d{3}|65[0-4]\\d{2}|655[0-2]\\d|"
    "6553[0-5])$";

const QVector<Zone>& Zones()
{
    static const QVector<Zone> zones = {
        {"(GMT+13:00)", 13},   {"(GMT+12:00)", 12},   {"(GMT+11:00)", 11},
        {"(GMT+10:00)", 10},   {"(GMT+9:30)", 9.5},   {"(GMT+9:00)", 9},
        {"(GMT+8:00)", 8},     {"(GMT+7:00)", 7},     {"(GMT+6:30)", 6.5},
        {"(GMT+6:00)", 6},     {"(GMT+5:45)", 5.75},  {"(GMT+5:30)", 5.5},
        {"(GMT+5:00)", 5},     {"(GMT+4:30)", 4.5},   {"(GMT+4:00)", 4},
        {"(GMT+3:30)", 3.5},   {"(GMT+3:00)", 3},     {"(GMT+2:00)", 2},
        {"(GMT+1:00)", 1},     {"(GMT+0:00)", 0},     {"(GMT-01:00)", -1},
        {"(GMT-02:00)", -2},   {"(GMT-03:00)", -3},   {"(GMT-03:30)", -3.5},
        {"(GMT-04:00)", -4},   {"(GMT-04:30)", -4.5}, {"(GMT-05:00)", -5},
        {"(GMT-06:00)", -6},   {"(GMT-07:00)", -7},   {"(GMT-08:00)", -8},
        {"(GMT-09:00)", -9},   {"(GMT-10:00)", -10},  {"(GMT-11:00)", -11},
        {"(GMT-12:00)", -12},
    };
    return zones;
}

QVector<Choice> TimesOfDay()
{
    QVector<Choice> times;
    // m = 570 gives 570 / 60 = 9 and 570 % 60 = 30, so "9:30"; the minute is padded to two digits,
    // the hour is not.
    for (int m = 0; m < 24 * 60; m += 30)
        times.append({QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0')), m});
    times.append({QStringLiteral("23:59"), 24 * 60});
    return times;
}

static QVector<Choice> Minutes(std::initializer_list<int> values)
{
    QVector<Choice> list;
    for (int v : values)
        list.append({QString::number(v), v});
    return list;
}

QVector<Choice> DstOffsets()
{
    return Minutes({30, 60, 90, 120, 150, 180, 210, 240});
}

QVector<Choice> RefreshPeriods()
{
    return Minutes({5, 10, 30, 60, 120, 180, 240});
}

const QVector<int>& ReservedPorts()
{
    return serviceports::Reserved(true);
}

bool PortInUse(int port, const QVector<int>& cameraPorts)
{
    return ReservedPorts().contains(port) || cameraPorts.contains(port);
}

}  // namespace ntpsettings
