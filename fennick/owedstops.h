// Stops owed to cameras: a PTZ stop (a release's, the light's off, a track
// recording's stop) that could not reach its camera because the camera was
// not logged in, or no connection to it could be made, when the stop was
// due. A stop whose request went out is delivered, whether or not the
// camera answered it.
//
// The camera gets it when its session is found good again (each good
// session check of the camera looks): once, on its lane's urgent queue,
// and only within kOwedStopMaxAgeMs of the moment it was due (a head left moving
// that long has stopped at its end or been stopped by someone else). Each
// stop owed, paid or dropped is written to the log. One stop of each kind is
// kept per camera (the latest).
//
// An owed stop ends what was running when it was due, nothing newer: a start
// of its kind sent to the camera since (a new press, the light turned on, a
// recording started) drops it, also when it is already on its way.
//
// The book of starts also tells a start whose reply came late whether its
// stop went out meanwhile: a camera that serves its requests side by side
// may have acted on that stop before the start, and the start then sends
// the stop once more (params/ptzcommands.h).
//
// Thread-safe: stops are owed from the lanes' workers and paid from the
// thread that reports the login.
#pragma once

#include "sdk/zvknet.h"

#include <QString>
#include <QtGlobal>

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
// Forgets every owed stop and every start and stop of the book (tests).
void ForgetOwedStops();

// Whether result means the stop never reached the camera (not logged in, no
// connection) and is to be owed, given whether its request went out (the
// SDK's sent notice, fennick/sdkseam.h): a request that went out reached
// the camera, whatever the result (an unanswered one also ends in "no
// connection").
bool IsUnsent(ZVK_RESULT result, bool requestSent);

// A start whose stop is of kind begins on camera mac (on the camera's urgent
// queue, before its request goes out): the stops of that kind owed to mac
// are dropped. Returns the start's number.
quint64 BeginStart(const QString& mac, const QString& kind);
// A stop of kind went out to mac (its request was sent); again sends it once
// more, for a start whose reply is still to come (StopToRepeat).
void StopSent(const QString& mac, const QString& kind, OwedStop again);
// Start (a number of BeginStart) has its reply: the stop to send once more
// when a stop of its kind went out while the start waited for its reply and
// no newer start of the kind has begun; else an empty function.
OwedStop StopToRepeat(const QString& mac, const QString& kind, quint64 start);
// Whether start is still the newest start of its kind on mac.
bool IsNewestStart(const QString& mac, const QString& kind, quint64 start);

}  // namespace fennick
