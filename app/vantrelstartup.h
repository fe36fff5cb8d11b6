// The program's start-up, shared by main(), the screenshot tour
// (tools/screenshottour) and the GUI tests: everything between the
// application object and the event loop. main() prepares Qt
// (QUIHelper::initMain) and creates the QApplication, then calls
// StartVantrel and runs the event loop; tests call StartVantrel inside their
// own application object.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class FramelessWindow;
class MainWindow;

struct VantrelOptions
{
    // --documents DIR: the documents folder (settings and data below
    // "<DIR>/Vantrel"); empty: the user's documents folder.
    QString documentsPath;
    // --debug-output, or the environment variable VANTREL_DEBUG_OUTPUT set
    // to anything but "" or "0": Qt's debug lines go to the terminal
    // (standard error) instead of "<data>/log/debug.log" (RouteDebugOutput).
    bool debugOutput = false;
    // Show the main window (tests may build it hidden).
    bool show = true;
    // The interfaces' hardware addresses for the staff-mode check (tests);
    // none: the computer's own.
    std::optional<QStringList> hardwareAddresses;
};

// Reads the options from the command line (the program name first). On an
// unknown option or a missing value, error says which and the result holds
// what was read so far.
VantrelOptions ParseVantrelOptions(const QStringList& arguments, QString* error = nullptr);

// Where the process's debug lines go (AppLog::RouteDebugOutput): the
// program and the screenshot tour call it before StartVantrel; the GUI tests
// keep Qt's own handler.
void RouteDebugOutput(const VantrelOptions& options);

struct VantrelWindows
{
    FramelessWindow* frame = nullptr;  // the top-level window; owns main
    MainWindow* main = nullptr;
};

// In this order: Qt's set-up (random seed, Fusion style, application font,
// no system proxy, resources; the process ends when the main window's close
// has finished, never because Qt saw its last window go); the start size of
// the windows; the core's
// start-up (settings, staff mode, built-in values to the device library,
// the controller's Init with the stored language); the toolkit's view of the
// settings and Qt's catalogues for the language; the stored skin; the
// frameless window with the main window inside (which registers with the
// controller); the ends without the user (SIGTERM, SIGHUP, the display's
// loss: ProgramEnds) handed to the main window's close; shown centred and
// maximised. The login password is not read before the window: its read
// from the credential store (the store's module loaded on a thread of its
// own, the read answered from the event loop) starts when the window has
// painted for the first time (or 1 s after this call when it has not: a
// window kept hidden), and the main window starts its timed discovery when
// the password has come (fennick/passwordread.h).
VantrelWindows StartVantrel(const VantrelOptions& options);
