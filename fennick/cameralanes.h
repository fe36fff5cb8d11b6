// Camera lanes: where the windows' camera exchanges run.
//
// A lane is a serial queue of jobs, named by a text (a camera's MAC key, or
// any other name a caller chooses). Jobs of one lane run one after another,
// in the order they were posted; jobs of different lanes run side by side on
// a shared pool of worker threads. A window posts its camera calls here and
// gets their results back on the GUI thread (forms/cameraform.h does that),
// so the GUI thread never waits for a camera.
//
// The order of one lane is what keeps a camera's exchanges sensible: the
// reads of one page keep their order, a write is followed by the read that
// shows its result, and a PTZ stop never overtakes its press.
//
// PostLatest coalesces: among the jobs of a lane that have not started, at
// most one per coalescing key is kept, and a newer job replaces the waiting
// one in its place. A job that has started always finishes, so the newest
// value posted always reaches the camera, and at most one older write runs
// ahead of it (slider drags).
//
// Urgent calls: the PTZ head's starts and stops (a press and its release,
// the light's on and off, a track recording's start and stop). Each lane
// keeps them in a queue of their own, run beside its ordinary calls rather
// than behind them, in the order they were posted among themselves, so
// nothing can come between a start and its stop and no read or write held
// up by a slow camera delays a stop. A start that has sent its request calls
// its hand-off: the urgent queue then goes on, on another worker, while the
// start waits for its answer, so a stop never waits for the press's reply
// (the SDK runs each PTZ command on a connection of its own; a start that
// never hands off keeps the queue until it has its answer, as before).
//
// The urgent queues share a pool of workers of their own (16), which bounds
// the urgent calls that are connecting or sending. A call whose request is
// out (it called its hand-off: a start, or a stop that reports it too) only
// waits for its camera's reply, and from then on its worker is not counted
// against that bound: however many slow cameras keep their presses' or
// stops' workers waiting, another camera's stop gets a worker at once.
//
// At shut-down DropWaitingCalls drops the ordinary calls that wait and the
// urgent starts that have not run; stops are kept and run
// (FlushStopCalls bounds the wait for them).
//
// A job dropped unrun (replaced by a newer one, or at shut-down) is destroyed
// on the thread that dropped it, without the lanes' lock held: what its
// captures do when they go (a walk's end, lanewalk.h) may post calls.
//
// Every call here is thread-safe. A job must not touch a widget: it works on
// copies and hands its result to the GUI thread through a queued call.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace fennick {

// Posts job on lane.
void PostCall(const QString& lane, std::function<void()> job);
// Posts job on lane, replacing the waiting job of the same key (see above).
void PostLatestCall(const QString& lane, const QString& key, std::function<void()> job);

// Called by an urgent call once its request is out: a start's lane goes on
// with its urgent calls while the start still waits for its answer, and the
// call's worker stops counting against the urgent pool (see above). Calling
// it more than once, or after the call has ended, does nothing harmful.
using LaneHandOff = std::function<void()>;

// What an urgent call is: a start (may hand the lane off once its request
// is out; dropped at shut-down when it has not run) or a stop (never
// dropped).
enum class UrgentKind
{
    Start,
    Stop,
};
// Posts job on lane's urgent queue (see above). The job receives its
// hand-off; a stop's only frees its worker (the lane waits for the stop).
void PostUrgentCall(const QString& lane, UrgentKind kind, std::function<void(const LaneHandOff&)> job);

// Jobs posted and not finished yet, over all lanes.
int PendingCalls();
// Waits until no job is queued or running, at most timeoutMs. Returns
// whether the lanes are idle. Called at shut-down (the camera calls
// themselves are bounded by the SDK's time-outs) and by tests.
bool WaitCallsIdle(int timeoutMs);
// Drops every job that has not started yet (shut-down), except urgent stops,
// which run; running jobs finish.
void DropWaitingCalls();
// Shut-down: waits until no urgent stop waits or runs, at most timeoutMs,
// then drops those still waiting. Returns the lanes of the stops that were
// dropped unsent (empty: every stop was sent).
QStringList FlushStopCalls(int timeoutMs);
// Urgent stops waiting or running, over all lanes.
int PendingStopCalls();
// The lanes whose urgent stop runs now: its request is being sent, or is
// out and its camera has not answered yet. Sorted, each lane once.
QStringList RunningStopLanes();

// How many lanes may run their ordinary calls at once (the pool's thread
// count). Default 16. The urgent queues have a pool of their own (16).
void SetCallThreads(int threads);

}  // namespace fennick
