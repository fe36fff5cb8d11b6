#include "programends.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QX11Info>

#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe from the signals' handler to the GUI thread; made once, never
// closed (a signal may come at any time).
int g_pipe[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;
ProgramEnds::Handler* g_handler = nullptr;
std::function<bool()>* g_displayCheck = nullptr;
QtMessageHandler g_previousMessages = nullptr;
bool g_watching = false;
// The display's loss is handled once per installation.
bool g_displayLostHandled = false;
// The GUI thread's own look at the X connection, besides Qt's warning (see
// install()); made once, stopped by uninstall().
QTimer* g_displayWatch = nullptr;
constexpr int kDisplayWatchMs = 1000;
std::atomic<bool> g_exitGuarded{false};
std::atomic<int> g_exitStatus{1};

// The guard's watch: each arming or disarming is a new generation, and a
// watch ends the process when its generation is still the current one at
// its bound. Never destroyed (a watch may wait while the process ends).
struct GuardWatch
{
    std::mutex lock;
    std::condition_variable changed;
    quint64 generation = 0;
};

GuardWatch& Watch()
{
    static GuardWatch* const watch = new GuardWatch();
    return *watch;
}

void OnSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    if (write(g_pipe[1], &byte, 1) < 0) {
        // A full pipe already holds an end.
    }
    errno = saved;
}

void Call(ProgramEnds::End end)
{
    if (g_handler && *g_handler)
        (*g_handler)(end);
}

void ReadSignals()
{
    char bytes[16];
    for (;;) {
        const ssize_t n = read(g_pipe[0], bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            Call(bytes[i] == char(SIGHUP) ? ProgramEnds::End::HungUp : ProgramEnds::End::Terminated);
    }
}

bool OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The display's end, once per installation, when the X connection is broken.
void EndIfTheDisplayIsLost()
{
    if (!g_watching || g_displayLostHandled || !ProgramEnds::displayLost())
        return;
    g_displayLostHandled = true;
    Call(ProgramEnds::End::DisplayLost);
}

// Every message passes here first to the handler that was there before; a
// warning on the GUI thread while the X connection is broken is Qt's last
// word before its exit(1): the program's end runs now.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_previousMessages)
        g_previousMessages(type, context, text);
    if ((type != QtWarningMsg && type != QtCriticalMsg) || !OnGuiThread())
        return;
    EndIfTheDisplayIsLost();
}

void GuardedExit()
{
    if (g_exitGuarded.load())
        ProgramEnds::endProcess(g_exitStatus.load());
}

}  // namespace

void ProgramEnds::install(Handler handler)
{
    if (!g_handler)
        g_handler = new Handler();
    *g_handler = std::move(handler);
    g_displayLostHandled = false;
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    if (g_pipe[0] >= 0 && !g_notifier) {
        g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(g_notifier, &QSocketNotifier::activated, [] { ReadSignals(); });
    }
    if (g_pipe[0] >= 0) {
        struct sigaction action = {};
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
    if (!g_watching) {
        g_previousMessages = qInstallMessageHandler(&WatchMessages);
        g_watching = true;
    }
    // Qt meets the broken connection only when its reader thread's wake-up
    // brings the GUI thread to the window system's events; that wake-up can
    // be lost, and then nothing of the display is read again: no warning,
    // no exit, a program that runs on without its windows. So the GUI
    // thread also asks xcb itself, once a second (a field read).
    if (!g_displayWatch) {
        g_displayWatch = new QTimer();
        g_displayWatch->setInterval(kDisplayWatchMs);
        QObject::connect(g_displayWatch, &QTimer::timeout, [] { EndIfTheDisplayIsLost(); });
    }
    g_displayWatch->start();
}

void ProgramEnds::uninstall()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    delete g_notifier;
    g_notifier = nullptr;
    if (g_displayWatch)
        g_displayWatch->stop();
    // Signals already in the pipe are dropped.
    char bytes[16];
    while (g_pipe[0] >= 0 && read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (g_watching) {
        // Only when no handler was installed over this one since.
        const QtMessageHandler current = qInstallMessageHandler(g_previousMessages);
        if (current != &WatchMessages)
            qInstallMessageHandler(current);
        g_watching = false;
    }
    if (g_handler)
        *g_handler = nullptr;
}

bool ProgramEnds::installed()
{
    return g_handler && *g_handler;
}

const char* ProgramEnds::name(End end)
{
    switch (end) {
    case End::Terminated:
        return "SIGTERM";
    case End::HungUp:
        return "SIGHUP";
    case End::DisplayLost:
        break;
    }
    return "the display was lost";
}

int ProgramEnds::status(End end)
{
    return end == End::DisplayLost ? 1 : 0;
}

bool ProgramEnds::displayLost()
{
    if (g_displayCheck && *g_displayCheck)
        return (*g_displayCheck)();
    if (!QGuiApplication::instance() || !QX11Info::isPlatformX11())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    return connection && xcb_connection_has_error(connection) != 0;
}

void ProgramEnds::setDisplayCheck(std::function<bool()> check)
{
    if (!g_displayCheck)
        g_displayCheck = new std::function<bool()>();
    *g_displayCheck = std::move(check);
}

void ProgramEnds::endProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void ProgramEnds::guardExit(bool armed, int status, int withinMs)
{
    static const bool registered = std::atexit(&GuardedExit) == 0;
    Q_UNUSED(registered);
    g_exitStatus = status;
    g_exitGuarded = armed;
    GuardWatch& watch = Watch();
    std::lock_guard<std::mutex> lock(watch.lock);
    const quint64 generation = ++watch.generation;
    watch.changed.notify_all();
    if (!armed || withinMs <= 0)
        return;
    std::thread([generation, status, withinMs] {
        GuardWatch& w = Watch();
        std::unique_lock<std::mutex> wait(w.lock);
        if (!w.changed.wait_for(wait, std::chrono::milliseconds(withinMs),
                                [&w, generation] { return w.generation != generation; }))
            ProgramEnds::endProcess(status);
    }).detach();
}
