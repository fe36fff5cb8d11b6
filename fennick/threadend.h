// The end of a worker thread whose owner goes: every such wait has a bound.
#pragma once

#include <QThread>

namespace fennick {

// Waits at most boundMs for thread to end: the bound covers the longest turn
// the worker can be in (each of its camera exchanges is bounded by the
// library's time-outs). True when it ended. A thread that overran its bound
// is logged (what names it) and then waited for until it ends, since a
// QThread must never be destroyed while it runs; the close of the program
// cancels its workers first, so that their turns end within the bound.
bool WaitThreadEnd(QThread& thread, unsigned long boundMs, const char* what);

}  // namespace fennick
