// Lane walks: the one road for work over several cameras.
//
// A walk serves a list of cameras, named by their MAC keys, one camera after
// the other. Each camera's turn runs on that camera's lane (cameralanes.h),
// so it keeps its place among the camera's other exchanges (a page's read
// or save, a pop-up's load, a single command): a slow camera holds up its
// own lane and the walk, never another camera's lane. The next camera's turn
// is posted from the lane when the turn before (and its pause) has ended, so
// a walk needs nothing of the GUI thread and a caller may wait for it.
//
// What every walk has:
//   - Stop() ends it between two cameras (and cuts a pause short): the turn
//     under way finishes, no later camera is served. The controller's
//     shut-down stops it too, and a turn the lanes drop unrun ends it.
//   - A busy mark under its name while it runs (FennickApp::BeginBusy), when
//     asked: a language change is refused naming it and closing the program
//     asks whether to stop it. A walk that sends broadcasts holds the shared
//     broadcast sockets from its first turn to its end.
//   - A bounded Wait() for its end, and its ended callback (once).
//   - What it wrote, camera by camera (Report(): written, not written, no
//     answer), and, when registered for the program's close, its part in
//     StopLaneWalks.
//
// A walk with a coalescing key posts each turn with PostLatestCall: a newer
// walk of the same key replaces a turn of this one that still waits on a
// lane, and this walk then ends as superseded (the newer one carries the
// newer value on to the cameras after it). Walks of one key serve the
// cameras in the same order, so each camera receives their values in order.
//
// WalkCameras is the walk over camera objects with the controller's batch
// rules (DECISIONS 7): every camera keeps its own code, the failed ones reach
// the window through FennickApp::ReportConfigureStatus.
//
// Callbacks run on the lanes' workers (or on the thread of StopLaneWalks);
// whoever shows something hands it to the GUI thread. Every call here is
// thread-safe; no call may be made from a lane job of a camera the walk
// waits for (WaitCamerasWalk).
#pragma once

#include "sdk/zvknet.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWaitCondition>

#include <functional>
#include <memory>

class DeviceObject;
class FennickApp;
using DeviceObjectList = QVector<QSharedPointer<DeviceObject>>;

namespace fennick {

// What one camera's turn did.
struct WalkTurn
{
    // The camera was sent something (its answer is code; the pause follows).
    // False: the camera was skipped, nothing was sent.
    bool contacted = true;
    ZVK_RESULT code = ZVK_OK;
};

// What a walk wrote, by MAC key, in the walk's order: written (the camera
// answered with success), not written (never sent, skipped, or refused) and
// no answer (sent, and no answer had come when the report was made, or the
// exchange ended without one: IsNoAnswer).
struct WalkReport
{
    QString what;
    QStringList written;
    QStringList notWritten;
    QStringList noAnswer;
};

// How a walk ended.
struct WalkEnd
{
    // ZVK_OK when there was at least one camera, every camera was served
    // and every one contacted answered ZVK_OK; else ZVK_ERR_GENERAL.
    ZVK_RESULT result = ZVK_ERR_GENERAL;
    bool stopped = false;      // cameras were left unserved (stop, shut-down, dropped turn)
    bool superseded = false;   // a newer walk of its key replaced a waiting turn
    // Per camera, in the walk's order: whether it was contacted, its code.
    QVector<bool> contacted;
    QVector<ZVK_RESULT> codes;
    // What it wrote (Report() at its end).
    WalkReport report;
};

// Whether a camera's code says that its answer never came: nothing was
// received in time (ZVK_ERR_NO_CONNECTION, ZVK_ERR_TRANSPORT_TIMEOUT). A
// write that ends so may have reached the camera and been applied; a report
// names it as no answer, never as not written. (A connection that could not
// be made gives the same code: that camera gave no answer either.)
bool IsNoAnswer(ZVK_RESULT code);

// What the program's close does with a registered walk (StopLaneWalks).
enum class WalkClose
{
    None,     // not registered: its owner stops it (the search tab's tools)
    Stop,     // stopped between two cameras (a batch over several cameras)
    Finish,   // waited for until every camera answered, within the bound
};

class LaneWalk
{
public:
    using Turn = std::function<WalkTurn(int index, const QString& mac)>;

    struct Spec
    {
        QString name;               // busy work and report
        QStringList macs;           // the cameras, in the order served
        Turn turn;                  // one camera's turn, on its lane
        FennickApp* app = nullptr;  // busy mark, sockets, shut-down check
        bool busy = false;          // marks app busy under name while it runs
        bool broadcast = false;     // holds app's broadcast sockets
        unsigned long pauseMs = 0;  // after each camera contacted
        QString coalesceKey;        // see above; empty: every turn runs
        WalkClose close = WalkClose::None;
        // After each camera but the last, unless the walk stops there:
        // done cameras served of total.
        std::function<void(int done, int total)> progress;
        // Once, at the end, after the busy mark and the sockets are let go.
        std::function<void(const WalkEnd&)> ended;
        // StopLaneWalks reports this walk as stopped or not wholly written
        // (on the thread that called it).
        std::function<void(const WalkReport&)> stoppedReport;
    };

    // Starts a walk (the busy mark is taken now, the first turn posted).
    // A walk without cameras ends on a lane of its own ("batch").
    static std::shared_ptr<LaneWalk> Start(Spec spec);

    // Ends the walk before its next camera and cuts its pause short.
    void Stop();
    bool StopAsked() const;
    // False from the end on (before the ended callback runs).
    bool IsRunning() const;
    // Waits at most ms for the end, the ended callback included; true when
    // it has ended.
    bool Wait(unsigned long ms);
    WalkReport Report() const;

    // Internal: the walk's shared state, used by its posted turns.
    struct State;
    explicit LaneWalk(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

// The program's close begins (GUI thread): every registered walk stopped
// between cameras is told to stop, and so is every one that starts from now
// until StopLaneWalks has reported; from now on every walk and pending write
// registered is kept for StopLaneWalks' report, also when it ends before.
// Nothing waits here: the caller serves its events while WaitedWalks is not
// empty, so the jobs of the forms can reach their writes.
void BeginLaneWalksClose();

// What the close waits for now (any thread): one entry per walk (or pending
// write), its name and its cameras the close waits on: of a walk stopped
// between cameras, the camera being served; of a walk waited for, the
// cameras that have not answered; of a pending write waited for, its
// cameras until its job has ended.
struct WaitedWalk
{
    QString what;
    QStringList macs;
};
QList<WaitedWalk> WaitedWalks();
// WaitedWalks as a window shows it (any thread): one line per save, command
// or run, "<what>: <MAC>, <MAC>" (a save's job and its write are one line);
// empty when nothing is waited for.
QStringList WaitedWalkLines();

// The program closes (GUI thread): every registered walk ends, within waitMs
// in all (BeginLaneWalksClose first, when the caller has not called it). A Stop walk stops between two cameras: the camera being served
// finishes (waited for), no camera after it is served. A Finish walk is
// waited for until its cameras have answered; what it has not begun when
// waitMs is over is never sent. The answer holds every walk stopped before
// its end or not wholly written, one entry each (a superseded walk is no
// loss: its newer walk is reported instead), and each one's stoppedReport
// has been called. A pending write whose write did not begin is named as
// not written, one whose write began is left to its write's walk. The close
// is over then: walks started afterwards are not stopped by it.
QList<WalkReport> StopLaneWalks(int waitMs);

// The text that says what a stopped walk wrote ("Stopped. Written: ... Not
// written: ...", then "No answer: ..." when a camera gave none; "-" for
// none), translated (context "LaneWalk").
QString StoppedWalkText(const WalkReport& report);

// The walk over camera objects: op on each camera, on its lane, with the
// batch rules: each camera's code is kept (DeviceObject::SetConfigStatusInfo),
// the failed ones are reported (FennickApp::ReportConfigureStatus) before
// spec.ended runs. spec.macs and spec.turn are set from cameras and op.
std::shared_ptr<LaneWalk> WalkCameras(FennickApp& app, const DeviceObjectList& cameras,
                                      std::function<ZVK_RESULT(DeviceObject&)> op,
                                      LaneWalk::Spec spec);

// WalkCameras, waited for (the controller's synchronous SaveParam and
// ProcCmd): the walk's result. The wait is bounded by waitMs; past it the
// walk is stopped and the turn under way waited for once more as long (each
// exchange is bounded by the library's time-outs), then an overrun is
// logged. Never called from a lane job.
ZVK_RESULT WaitCamerasWalk(FennickApp& app, const DeviceObjectList& cameras,
                           std::function<ZVK_RESULT(DeviceObject&)> op, const QString& name,
                           unsigned long waitMs);

// Walks registered for the close now (tests).
int RegisteredWalks();

// One exchange made outside a walk (a call already on its camera's lane: a
// page's switch, an upload, a list deletion) taken into the program's close
// as a walk of one camera that is waited for (WalkClose::Finish): registered
// from construction to destruction. Begin() before the exchange (false: the
// close came first, send nothing), End() with the camera's answer after it.
// A save or command of a form from the user's click until its job ends,
// the reads and checks before its write included, taken into the program's
// close under what and the cameras it is for. Finish: the close waits until
// its job has ended (its write, once begun, is a walk of its own that the
// close waits for as well). Stop (a write over several cameras): the close
// stops it at once; a write it has not begun is never sent. Either way a
// write that had not begun when the close was over, or whose job ended
// without it during the close, is named as not written.
class PendingWrite
{
public:
    PendingWrite(const QString& what, const QStringList& macs, WalkClose close);
    // The job has ended (any thread).
    ~PendingWrite();
    PendingWrite(const PendingWrite&) = delete;
    PendingWrite& operator=(const PendingWrite&) = delete;
    // The job's write begins, or is carried on by a job of its own
    // (GUI thread): false when the close stopped it first (send nothing).
    // (A job made by a GUI step of this one hands it over too: it carries
    // the write, and its report, on.)
    bool HandOver();

private:
    std::shared_ptr<LaneWalk::State> m_state;
};

class RegisteredCall
{
public:
    RegisteredCall(const QString& what, const QString& mac);
    ~RegisteredCall();
    RegisteredCall(const RegisteredCall&) = delete;
    RegisteredCall& operator=(const RegisteredCall&) = delete;
    bool Begin();
    void End(ZVK_RESULT code);

private:
    std::shared_ptr<LaneWalk::State> m_state;
};


}  // namespace fennick
