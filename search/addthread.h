// CAddThread: the search tab's add worker. It logs in to one camera by the
// address and port typed into the add pop-up, with the typed user name and
// password, reads the camera's device information (type 1) and system
// information (type 0) over a configuration module of its own, builds a
// discovery record from them and hands it to the controller with the typed
// port and the typed credentials, which stay with that camera alone.
//
// One run at a time: a request while it runs is dropped. The outcome of each
// run goes out through the worker's own signal (queued to the GUI thread).
// The destructor waits for a run to end (each step is bounded by the SDK's
// time-outs).
#pragma once

#include "adddevicerecord.h"

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QString>
#include <QThread>

class FennickApp;

class CAddThread : public QThread
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit CAddThread(FennickApp* app = nullptr, QObject* parent = nullptr);
    // Waits for a run (a login and two reads, bounded by the library's
    // time-outs): at most kEndWaitMs before an overrun is logged.
    ~CAddThread() override;
    static constexpr unsigned long kEndWaitMs = 30000;

    // When no run is going on: copies the record and starts a run with the
    // inherited priority. Returns 0 either way (Accepted() says which).
    int StartThread(const _ZVK_ADDDEVICE_CFG_S* record);
    // Whether the last StartThread started a run.
    bool Accepted() const { return m_accepted; }

    // The discovery record built from the two reads: the typed address and
    // port, the camera's name, serial, firmware, model, listen port, gateway
    // and mask, and its hardware address with the lowest bit of the first
    // byte cleared; every other field zero.
    static _ZVK_EVENT_DEVICE_INFO_EX BuildRecord(const QString& ip, quint16 port,
                                                 const _ZVK_DEVICE_S& device,
                                                 const _ZVK_SYS_INFO_S& system);

signals:
    // A run has ended: result 0 when the camera was handed to the controller
    // (mac: its registry key), else the login's or the failed read's code.
    void AddFinished(QString ip, int result, QString mac);

protected:
    void run() override;

private:
    // What the run is, for the user (a language change refused meanwhile
    // names it).
    static QString busyName();

private:
    FennickApp* const m_app;
    _ZVK_ADDDEVICE_CFG_S m_record = {};
    bool m_accepted = false;
};
