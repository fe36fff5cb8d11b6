// The end of a worker thread whose owner goes: every such wait has a bound,
// and a QThread is never destroyed while it runs.
#pragma once

#include <QDeadlineTimer>
#include <QThread>

namespace fennick {

// Waits at most boundMs for thread to end: the bound covers the longest turn
// the worker can be in (each of its camera exchanges is bounded by the
// library's time-outs). True when it ended; an overrun is logged (what names
// it) and the thread still runs: its owner must not destroy it then, but
// let it go (LetThreadGo).
bool WaitThreadEnd(QThread& thread, unsigned long boundMs, const char* what);

// The same, until deadline (the program's close hands in what is left of its
// budget).
bool WaitThreadEnd(QThread& thread, const QDeadlineTimer& deadline, const char* what);

// A thread that still runs when its owner goes: it loses its parent and
// deletes itself (on its object's thread, the GUI thread) once it has ended.
// The caller forgets it. A thread that has ended already is deleted soon.
void LetThreadGo(QThread* thread);

}  // namespace fennick
