// Helpers of the video player's benchmarks: reference processes (FFmpeg's
// tools) with their CPU time, this process's threads and their CPU time, and
// a watch on a player window's pictures.
#pragma once

#include "bench_util.h"

#include "video/ffmpegwidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// ---------------------------------------------------------------------------
// Reference processes

struct ChildRun
{
    double wallS = -1;    // start to exit
    double markerS = -1;  // start to the first line of its error output that holds the marker
    double cpuS = -1;     // user + system of the child (and its children)
    int status = -1;      // exit status, -1 when killed or not started
    bool timedOut = false;
};

// Runs argv (found on PATH) for at most timeoutS (then SIGKILL); its wall
// time and CPU time from wait4. With a marker, its error output is read and
// the child is killed once a line holding the marker came (its time is
// markerS); other output goes to /dev/null.
inline ChildRun runChild(const std::vector<std::string>& argv, double timeoutS, const char* marker = nullptr)
{
    ChildRun run;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (marker && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (marker)
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    else
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const auto start = bench::Clock::now();
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (marker)
        ::close(pipeFds[1]);
    if (rc != 0) {
        if (marker)
            ::close(pipeFds[0]);
        return run;
    }
    const auto deadline = start + std::chrono::duration<double>(timeoutS);
    std::string text;
    int status = 0;
    rusage usage{};
    for (;;) {
        if (marker && pipeFds[0] >= 0) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 1) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(pipeFds[0]);
                    pipeFds[0] = -1;
                } else {
                    text.append(buffer, std::size_t(n));
                    if (run.markerS < 0 && text.find(marker) != std::string::npos) {
                        run.markerS = bench::seconds(start, bench::Clock::now());
                        ::kill(pid, SIGKILL);
                    }
                }
            }
        } else {
            ::usleep(500);
        }
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (bench::Clock::now() > deadline && !run.timedOut) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
        }
    }
    if (marker && pipeFds[0] >= 0)
        ::close(pipeFds[0]);
    run.wallS = bench::seconds(start, bench::Clock::now());
    run.cpuS = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}


// Starts argv (found on PATH) with its input and output on /dev/null; its
// process id, -1 when it could not be started.
inline pid_t spawnQuiet(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the children until timeoutS (then SIGKILL for the rest); their
// summed user + system CPU seconds from wait4, and how many exited with 0.
inline double waitChildren(const std::vector<pid_t>& pids, double timeoutS, int* exitedOk = nullptr)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutS);
    std::vector<bool> done(pids.size(), false);
    std::size_t left = 0;
    for (pid_t p : pids)
        left += p > 0 ? 1 : 0;
    double cpu = 0;
    int ok = 0;
    bool killed = false;
    while (left > 0) {
        for (std::size_t i = 0; i < pids.size(); ++i) {
            if (pids[i] <= 0 || done[i])
                continue;
            int status = 0;
            rusage usage{};
            if (::wait4(pids[i], &status, WNOHANG, &usage) == pids[i]) {
                done[i] = true;
                --left;
                cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    ++ok;
            }
        }
        if (!killed && Clock::now() > deadline) {
            killed = true;
            for (std::size_t i = 0; i < pids.size(); ++i)
                if (pids[i] > 0 && !done[i])
                    ::kill(pids[i], SIGKILL);
        }
        ::usleep(2000);
    }
    if (exitedOk)
        *exitedOk = ok;
    return cpu;
}

// ---------------------------------------------------------------------------
// The reference in its steady state

// CPU seconds (utime + stime, every thread) of a running process from
// /proc/<pid>/stat; -1 when it is gone.
inline double pidCpuS(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::vector<std::string> v;
    std::string f;
    while (fields >> f)
        v.push_back(f);
    if (v.size() <= 12)
        return -1;
    return (std::atof(v[11].c_str()) + std::atof(v[12].c_str())) / double(::sysconf(_SC_CLK_TCK));
}

// The display server of this process's display (DISPLAY ":N"): the X server
// process (Xvfb, Xorg or X) whose arguments hold ":N"; -1 when none is found.
inline pid_t displayServerPid()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return -1;
    std::string name(display);
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return -1;
    name = name.substr(colon);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return -1;
    pid_t found = -1;
    while (dirent* e = ::readdir(dir)) {
        const int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t end = line.find('\0', start);
            args.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (args.empty())
            continue;
        const std::string program = args[0].substr(args[0].rfind('/') + 1);
        if (program != "Xvfb" && program != "Xorg" && program != "X")
            continue;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == name) {
                found = pid;
                break;
            }
        }
        if (found > 0)
            break;
    }
    ::closedir(dir);
    return found;
}

// Reference processes measured in their steady state: each one is an ffmpeg
// that reports its decoded frames through `-progress pipe:1` every 0.1 s and
// runs until stop(). Their start-up and stream probing stay outside: the
// window to compare is sampled only once every process decodes steadily,
// its CPU from /proc/<pid>/stat and its frames from the progress reports at
// the window's start and end.
class SteadyReference
{
public:
    struct Sample
    {
        double cpuS = 0;   // summed over the processes
        long frames = 0;   // summed over the processes
        int alive = 0;
        Clock::time_point at;
    };

    ~SteadyReference() { stop(); }

    // Starts one process per argument list (the progress options are added
    // before the output); how many started.
    int start(const std::vector<std::vector<std::string>>& commands)
    {
        for (std::vector<std::string> argv : commands) {
            // -progress goes before the output file ("-" at the end).
            argv.insert(argv.end() - 1, {"-progress", "pipe:1", "-stats_period", "0.1", "-nostats"});
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            int fds[2] = {-1, -1};
            if (::pipe2(fds, O_CLOEXEC) != 0)
                continue;
            posix_spawn_file_actions_t actions;
            ::posix_spawn_file_actions_init(&actions);
            ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
            ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = -1;
            const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
            ::posix_spawn_file_actions_destroy(&actions);
            ::close(fds[1]);
            if (rc != 0) {
                ::close(fds[0]);
                continue;
            }
            ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
            Proc p;
            p.pid = pid;
            p.fd = fds[0];
            m_procs.push_back(std::move(p));
        }
        m_started = Clock::now();
        return int(m_procs.size());
    }

    // Reads what the processes reported so far.
    void pump()
    {
        for (Proc& p : m_procs) {
            if (p.fd < 0)
                continue;
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
                if (n > 0) {
                    p.text.append(buffer, std::size_t(n));
                    continue;
                }
                if (n == 0) {
                    ::close(p.fd);
                    p.fd = -1;
                }
                break;
            }
            std::size_t end;
            while ((end = p.text.find('\n')) != std::string::npos) {
                const std::string line = p.text.substr(0, end);
                p.text.erase(0, end + 1);
                if (line.compare(0, 6, "frame=") == 0) {
                    p.frames = std::atol(line.c_str() + 6);
                    const Clock::time_point now = Clock::now();
                    if (p.frames > 0 && p.history.empty())
                        p.firstFrame = now;
                    if (p.frames > 0)
                        p.history.push_back({now, p.frames});
                }
            }
        }
    }

    // Waits (pumping) until every process decodes steadily: at least
    // settleS since its first decoded frame, and its frame rate over the
    // last second within 15 % of the second before (the pictures buffered
    // by the probing come at once, then the stream's own rate). False when
    // one did not within boundS of the start or ended.
    bool waitSteady(double settleS, double boundS)
    {
        const auto deadline = m_started + std::chrono::duration<double>(boundS);
        for (;;) {
            pump();
            bool all = !m_procs.empty();
            const Clock::time_point now = Clock::now();
            for (const Proc& p : m_procs) {
                if (p.fd < 0)
                    return false;
                if (!steady(p, now, settleS))
                    all = false;
            }
            if (all)
                return true;
            if (now > deadline)
                return false;
            ::usleep(20000);
        }
    }

    Sample sample()
    {
        pump();
        Sample s;
        s.at = Clock::now();
        for (const Proc& p : m_procs) {
            const double cpu = pidCpuS(p.pid);
            if (cpu < 0 || p.fd < 0)
                continue;
            s.cpuS += cpu;
            s.frames += p.frames;
            ++s.alive;
        }
        return s;
    }

    // Pumps for the given seconds (the processes' pipes must not fill).
    void pumpFor(double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            pump();
            ::usleep(20000);
        }
    }

    int count() const { return int(m_procs.size()); }

    void stop()
    {
        for (Proc& p : m_procs) {
            ::kill(p.pid, SIGKILL);
            int status = 0;
            ::waitpid(p.pid, &status, 0);
            if (p.fd >= 0)
                ::close(p.fd);
        }
        m_procs.clear();
    }

private:
    struct Point
    {
        Clock::time_point at;
        long frames;
    };
    struct Proc
    {
        pid_t pid = -1;
        int fd = -1;
        std::string text;
        long frames = 0;
        Clock::time_point firstFrame;
        std::vector<Point> history;
    };

    // Frames reported at or before time t (the last report not after it).
    static long framesAt(const Proc& p, Clock::time_point t)
    {
        long f = 0;
        for (const Point& pt : p.history) {
            if (pt.at > t)
                break;
            f = pt.frames;
        }
        return f;
    }

    static bool steady(const Proc& p, Clock::time_point now, double settleS)
    {
        if (p.history.empty() || seconds(p.firstFrame, now) < std::max(settleS, 2.0))
            return false;
        const auto second = std::chrono::seconds(1);
        const long a = framesAt(p, now - 2 * second), b = framesAt(p, now - second), c = p.history.back().frames;
        const long last = c - b, before = b - a;
        return last > 0 && before > 0 && std::abs(double(last - before)) <= 0.15 * double(before);
    }

    std::vector<Proc> m_procs;
    Clock::time_point m_started;
};

// ---------------------------------------------------------------------------
// This process's threads

struct ThreadCpu
{
    std::string name;
    double cpuS = 0;
};

// CPU seconds (utime + stime) of every thread of this process by id.
inline std::map<int, ThreadCpu> threadsCpu()
{
    std::map<int, ThreadCpu> out;
    const double tick = double(::sysconf(_SC_CLK_TCK));
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir)
        return out;
    while (dirent* e = ::readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0)
            continue;
        std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t open = text.find('(');
        const std::size_t close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 1));
        std::vector<std::string> v;
        std::string f;
        while (fields >> f)
            v.push_back(f);
        if (v.size() <= 12)
            continue;
        out[tid] = {text.substr(open + 1, close - open - 1),
                    (std::atof(v[11].c_str()) + std::atof(v[12].c_str())) / tick};
    }
    ::closedir(dir);
    return out;
}

inline int entries(const char* folder)
{
    return int(QDir(QString::fromLatin1(folder))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// ---------------------------------------------------------------------------
// Our window

// Counts the pictures the widget took and notes the first paint of its
// drawing surface after the first picture.
class Watch : public QObject
{
public:
    explicit Watch(FFmpegWidget* w) : m_widget(w)
    {
        // Every picture the widget took from its decode thread: an image, or
        // a frame on the OpenGL path.
        QObject::connect(w, &FFmpegWidget::pictureArrived, this, [this] { ++pictures; });
        QObject::connect(w, &FFmpegWidget::receivePlayStart, this, [this] { ++starts; });
        // The drawing surface: the child that covers the whole widget.
        for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->installEventFilter(this);
        w->installEventFilter(this);
    }
    void reset()
    {
        pictures = 0;
        starts = 0;
        paintedAfterPicture = false;
        m_paints.clear();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && pictures > 0) {
            ++m_paints[o];
            if (!paintedAfterPicture) {
                paintedAfterPicture = true;
                paintedAt = bench::Clock::now();
            }
        }
        return QObject::eventFilter(o, e);
    }
    // Paint events since the first picture of the watched widget that
    // painted most (the surface that paints the picture: the widget or the
    // child covering it).
    long painted() const
    {
        long most = 0;
        for (const auto& entry : m_paints)
            most = std::max(most, entry.second);
        return most;
    }

    long pictures = 0;
    long starts = 0;
    bool paintedAfterPicture = false;
    bench::Clock::time_point paintedAt;

private:
    FFmpegWidget* m_widget;
    std::map<QObject*, long> m_paints;
};

inline bool serveUntil(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(1);
    return cond();
}

// Serves the GUI thread's events for ms as the program's own event loop
// does: it sleeps until an event comes (QTest::qWait would wake it every
// few milliseconds and count that as the program's CPU).
inline void serveFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace bench
