// The PTZ head's commands: the control record of commands 705 and 740 to 742
// and the codes the PTZ pages send in it.
//
// Every command goes to one camera (the one in focus, or the one a press was
// sent to) on that camera's lane; none is a batch. The record travels as the
// attributes cmd, data1 and data2 of one ptz_ctrl element (705), or as the
// id of the preset (740, data2), tour (741, data1) or track (742, data1) to
// delete.
#pragma once

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QSharedPointer>
#include <QString>

#include <QObject>

#include <cstddef>
#include <functional>
#include <cstdint>
#include <cstring>

class DeviceObject;

// The camera reads the command from bytes 3 to 5 of the record.
static_assert(offsetof(_ZVK_PTZ_CTRL_S, cmd) == 3, "cmd is byte 3");
static_assert(offsetof(_ZVK_PTZ_CTRL_S, data1) == 4, "data1 is byte 4");
static_assert(offsetof(_ZVK_PTZ_CTRL_S, data2) == 5, "data2 is byte 5");

namespace ptz {

// The command codes of the PTZ control record.
enum Code : uint8_t
{
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
    kFocusFar = 8,     // focus "+"
    kFocusNear = 9,    // focus "-"
    kIrisClose = 10,   // iris "-"
    kIrisOpen = 11,    // iris "+"
    kZoomIn = 12,      // zoom "+"
    kZoomOut = 13,     // zoom "-"
    kStop = 14,
    kLightOn = 17,
    kLightOff = 18,
    kWipe = 19,
    kPresetCall = 24,
    kPresetClear = 25,
    kTourCall = 29,
    kTourClear = 30,
    kTrackRecord = 106,
    kTrackStop = 107,
    kTrackCall = 108,
    kTrackClear = 109,
};

// A zeroed record carrying cmd, data1 and data2.
inline _ZVK_PTZ_CTRL_S Record(uint8_t cmd, uint8_t data1 = 0, uint8_t data2 = 0)
{
    _ZVK_PTZ_CTRL_S r;
    std::memset(&r, 0, sizeof r);
    r.cmd = cmd;
    r.data1 = data1;
    r.data2 = data2;
    return r;
}

// Runs command (705, or a delete 740 to 742) with record on camera; for the
// camera's lane only. Returns the camera's result.
ZVK_RESULT Run(DeviceObject& camera, ZVK_CMD_TYPE command, const _ZVK_PTZ_CTRL_S& record);

// A camera a command was sent to, and its lane (the camera's MAC): a press's stop, a
// recording's stop and the light's off go where their start went, whatever
// camera is in focus by then.
struct Target
{
    QSharedPointer<DeviceObject> camera;
    QString lane;

    bool IsSet() const { return !camera.isNull(); }
};

// Posts command with record to target's lane (after everything already
// posted there) and forgets the result. Nothing for an unset target. For
// commands that have no stop (the wiper, a call).
void Post(const Target& target, ZVK_CMD_TYPE command, const _ZVK_PTZ_CTRL_S& record);

// Starts and stops. A start (a movement press, the light's on, a track
// recording's start) and its stop go on the urgent queue of target's lane
// (fennick/cameralanes.h): ahead of the reads and writes waiting there, in
// their own order, and the stop as soon as the start's request has been
// sent, without waiting for its reply. A stop is never dropped at shut-down;
// one that finds its camera not logged in (or unreachable: its request never
// went out) is owed to it and sent at its next login, unless a start of its
// kind was sent to the camera since (fennick/owedstops.h). A stop whose
// request went out is delivered, answered or not.
//
// Press and stop travel on connections of their own, so a camera may act on
// the stop before the press. When a start's reply arrives after its stop
// went out, the stop is sent once more (unless a newer start of its kind
// began meanwhile).
//
// done, when given, gets the start's result on the GUI thread while
// context lives.
void Start(const Target& target, const _ZVK_PTZ_CTRL_S& record, QObject* context = nullptr,
           std::function<void(ZVK_RESULT)> done = {});
void Stop(const Target& target, const _ZVK_PTZ_CTRL_S& record);
// The log's name of a stop code ("stop 14", "light off 18", "track stop 107").
QString StopName(uint8_t code);
// The stop code that ends start code: 18 the light's on (17), 107 a track
// recording (106), 14 a movement.
uint8_t StopOf(uint8_t start);

// The PTZ feature bits of the capability record: taken only when the
// capability reply was answered and the value is not 0 (else every feature
// counts as present).
enum Feature : uint32_t
{
    kTours = 0x02,
    kTracks = 0x04,
    kWiper = 0x08,
    kLight = 0x10,
    kAutoTrack = 0x20,
};
bool HasFeature(const _ZVK_CAPABILITY_SYS_MODULE_S& cap, Feature feature);

}  // namespace ptz
