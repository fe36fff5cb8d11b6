// Stops owed to cameras: a PTZ stop (a release's, the light's off, a track
// recording's stop) that could not reach its camera because the camera was
// not logged in, or dropped the connection, when the stop was due.
//
// The camera gets it when its session is found good again (each good
// session check of the camera looks): once, on its lane's urgent queue,
// and only within kOwedStopMaxAgeMs of the moment it was due (a head left moving
// that long has stopped at its end or been stopped by someone else). Each
// stop owed, paid or dropped is written to the log. One stop of each kind is
// kept per camera (the latest).
//
// Thread-safe: stops are owed from the lanes' workers and paid from the
// thread that reports the login.
#pragma once

#include "sdk/zvknet.h"

#include <QString>

#include <functional>

class DeviceObject;
class FennickApp;

namespace fennick {

constexpr int kOwedStopMaxAgeMs = 10 * 60 * 1000;

// The stop itself, run on the camera's lane with its object of the moment.
using OwedStop = std::function<ZVK_RESULT(DeviceObject&)>;

// Owes camera mac the stop of kind (a short name for the log, e.g. "stop 14").
void OweStop(const QString& mac, const QString& kind, OwedStop stop);
// Camera mac is logged in: its owed stops go out now (see above).
void PayOwedStops(FennickApp& app, const QString& mac);
// Stops owed to mac (any camera when empty).
int OwedStopCount(const QString& mac = QString());
// Forgets every owed stop (tests).
void ForgetOwedStops();

// Whether result means the stop never reached the camera (not logged in, no
// connection) and is to be owed.
bool IsUnsent(ZVK_RESULT result);

}  // namespace fennick
