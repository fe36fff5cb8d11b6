// ProgramEnds: the ends of the program that come without its user: SIGTERM
// (the system's shut-down, a kill), SIGHUP (the desktop session's logout, a
// closed terminal) and the loss of the display (the X server or the session
// ended, or the window system cut the program's connection). Each ends the
// program as its close does, without its questions (nobody is there to
// answer them): the handler given to install() runs the close.
//
// A signal's own handler only writes the signal's number into a pipe; the
// GUI thread reads it (a QSocketNotifier) and calls the handler there, so
// the close runs from the event loop as any close does. A signal that comes
// while the close runs reaches the handler again, which joins that close.
//
// The display's loss: Qt's X11 platform finds the connection broken while
// it reads the window system's events, says "The X11 connection broke" as a
// warning and calls exit(1) right after. The warning passes through the
// message handler that install() adds: when the connection is broken (asked
// of xcb) it calls the handler right there, on the GUI thread, before Qt's
// exit. Qt reads those events only when its reader thread's wake-up comes
// through, which can be lost; the GUI thread therefore also asks xcb once a
// second and, finding the connection broken, calls the handler the same way
// (then Qt's warning and exit may never come). The close then must serve no event of the display (Qt would end the
// process from inside it: CloseProgress's headless serving) and ends the
// process itself (endProcess), so Qt's exit never comes; an exit() that
// comes all the same while that close runs ends the process at once
// (guardExit), before any static is destroyed.
//
// GUI thread, except endProcess (any thread).
#pragma once

#include <functional>

class ProgramEnds
{
public:
    enum class End
    {
        Terminated,    // SIGTERM
        HungUp,        // SIGHUP
        DisplayLost,   // the X connection broke
    };
    using Handler = std::function<void(End)>;

    // Catches SIGTERM and SIGHUP and watches for the display's loss; each
    // end calls handler on the GUI thread (a QApplication must exist).
    // Installing again replaces the handler.
    static void install(Handler handler);
    // Gives SIGTERM and SIGHUP their default action again and stops
    // watching (tests).
    static void uninstall();
    static bool installed();

    // For the log: "SIGTERM", "SIGHUP", "the display was lost".
    static const char* name(End end);
    // The status the process ends with: 1 after the display's loss (as Qt's
    // own end has it), 0 after a signal.
    static int status(End end);

    // Whether the program's X connection is broken (false on another
    // platform).
    static bool displayLost();
    // Tests: what displayLost() answers (empty: the connection's state).
    static void setDisplayCheck(std::function<bool()> check);

    // Ends the process at once with status: standard output and error
    // flushed, no exit handler run and nothing static destroyed (a worker
    // let go at the close's end may still run, and must find everything it
    // uses). The program's close ends this way.
    [[noreturn]] static void endProcess(int status);
    // While armed, an exit() ends the process at once with status (as
    // endProcess does): a close that runs after the display's loss arms it,
    // since Qt may still call exit() from inside it. With withinMs > 0 the
    // process also ends so once withinMs have passed while still armed: a
    // close that hangs without its display (a library waiting on the broken
    // connection) still ends within its bound.
    static void guardExit(bool armed, int status = 1, int withinMs = 0);
};
