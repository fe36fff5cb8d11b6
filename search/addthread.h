// CAddThread: the search tab's add worker. It logs in to one camera by the
// address and port typed into the add pop-up, with the typed user name and
// password, reads the camera's device information (type 1) and system
// information (type 0) over a configuration module of its own, builds a
// discovery record from them and hands it to the controller with the typed
// port and the typed credentials, which stay with that camera alone.
//
// One run at a time: a request while it runs is dropped. The outcome of each
// run goes out through the worker's own signal (queued to the GUI thread).
// A run is taken into the program's close as an exchange of one camera (named
// "Add" with the typed address, fennick::RegisteredCall): the close's window
// lists it while it runs, and its end names it when the close was over
// first. stop() ends a run before its next step; a stopped run hands nothing
// to the controller. Its owner waits for a run with a bound and, past it,
// lets the worker go (fennick::LetThreadGo) instead of destroying it.
#pragma once

#include "adddevicerecord.h"

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QAtomicInt>
#include <QString>
#include <QThread>

class FennickApp;
namespace fennick {
class RegisteredCall;
}

class CAddThread : public QThread
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit CAddThread(FennickApp* app = nullptr, QObject* parent = nullptr);
    // Waits for a run (a login and two reads, bounded by the library's
    // time-outs): at most kEndWaitMs before an overrun is logged. Its owner
    // destroys it only once ended (else it lets it go).
    ~CAddThread() override;
    static constexpr unsigned long kEndWaitMs = 30000;

    // When no run is going on: copies the record and starts a run with the
    // inherited priority. Returns 0 either way (accepted() says which).
    int StartThread(const _ZVK_ADDDEVICE_CFG_S* record);
    // Whether the last StartThread started a run.
    bool accepted() const { return m_accepted; }
    // Asks the run to end before its next step (any thread); it registers no
    // camera afterwards. The next StartThread clears it.
    void stop() { m_stop.storeRelease(1); }
    bool stopAsked() const { return m_stop.loadAcquire() != 0; }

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
    void addFinished(QString ip, int result, QString mac);

protected:
    void run() override;

private:
    // What the run is, for the user (a language change refused meanwhile
    // names it, and so does the program's close).
    static QString BusyName();
    // A run's steps: the login, the two reads, the camera handed to the
    // controller. stopped: the run was stopped, its end is not told.
    struct Outcome
    {
        ZVK_RESULT code;
        QString mac;
        bool stopped;
    };
    Outcome addCamera(const _ZVK_ADDDEVICE_CFG_S& record, const QString& ip,
                      fennick::RegisteredCall& registered);

private:
    FennickApp* const m_app;
    _ZVK_ADDDEVICE_CFG_S m_record = {};
    bool m_accepted = false;
    QAtomicInt m_stop{0};
};
