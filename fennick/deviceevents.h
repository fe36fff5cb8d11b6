// What a camera object (DeviceObject) and its firmware upload
// (DeviceUpgradeThread) tell the program, and the two values they ask of it.
// The controller (FennickApp) is the one implementation; the camera object
// knows nothing else of it.
//
// Every call may come from any thread: the login thread, an SDK event
// thread, a lane's worker, the upload thread. None may block on the caller.
#pragma once

#include "factorystep.h"

#include "sdk/zvknet.h"

#include <QString>

class DeviceEvents
{
public:
    // Camera mac's network state of the given type (type 1, the login:
    // state 1 logged in, 0 not).
    virtual void OnNetStates(const QString& mac, int type, int state) = 0;
    // A step report of camera mac: the step, its state (what a state means
    // is the step's, factorystep.h) and bytes carried with it (length of
    // them; none when null).
    virtual void OnFactoryStates(const QString& mac, FactoryStep step, int state,
                                 const void* bytes, int length) = 0;
    // Camera mac is logged in (again): what was owed to it while it was not
    // goes out now (fennick/owedstops.h).
    virtual void OnLoggedIn(const QString& mac) = 0;

    // The upload concurrency limit, asked anew by every waiting upload (0:
    // no limit).
    virtual int UpgradeThreadMax() = 0;
    // An upload to the camera at ip (mac) failed with result: its line for
    // the log.
    virtual void WriteUpgradeFailure(const QString& ip, const QString& mac, ZVK_RESULT result) = 0;

protected:
    ~DeviceEvents() = default;
};
