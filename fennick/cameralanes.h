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
// Every call here is thread-safe. A job must not touch a widget: it works on
// copies and hands its result to the GUI thread through a queued call.
#pragma once

#include <QString>

#include <functional>

namespace fennick {

// Posts job on lane.
void PostCall(const QString& lane, std::function<void()> job);
// Posts job on lane, replacing the waiting job of the same key (see above).
void PostLatestCall(const QString& lane, const QString& key, std::function<void()> job);

// Jobs posted and not finished yet, over all lanes.
int PendingCalls();
// Waits until no job is queued or running, at most timeoutMs. Returns
// whether the lanes are idle. Called at shut-down (the camera calls
// themselves are bounded by the SDK's time-outs) and by tests.
bool WaitCallsIdle(int timeoutMs);
// Drops every job that has not started yet (shut-down); running jobs finish.
void DropWaitingCalls();

// How many lanes may run at once (the pool's thread count). Default 16.
void SetCallThreads(int threads);

}  // namespace fennick
