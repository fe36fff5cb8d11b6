// Start-up of the program until its whole first screen has painted, against
// a bare Qt program that shows a window of the same size with a title line
// and a table, measured in the same run.
//
// Every start is a new process, so that loading the libraries, Qt's platform
// plugin and fonts count as they do for a user. By default the child is the
// program itself, as a user starts it (build/vantrel --documents DIR: its
// main(), its link, the system credential store through its module); the
// floor is a separate, minimal executable that links QtWidgets only
// (bench_startup_bare, next to this one), so it loads none of the program's
// libraries. Neither knows of the benchmark: both get the same preloaded
// report (startup_report_preload.cpp, LD_PRELOAD), which reports three
// moments on descriptor 3 (startup_paint.h): the first paint event of the
// window (its background only: the counters first_*), the end of the first
// paint of every widget of the first screen (what is shown and not covered
// when the window first paints: title bar, tab bar, the search table with
// its header and scroll bars, the bottom panel with its check box,
// network-card list, buttons and fields: ours_ms, bare_qt_ms and their
// ratio), and the event loop having served what was queued until then
// (settled_*). Each iteration starts the bare program and the program one
// after the other. Both windows are maximised the same way (the screen's
// work area), so both paint the same size. After the timed starts, one more
// start of each side saves the window's picture at the content end point
// (what the backing store holds then) as PNG; the paths are printed.
// Beside the times, each child's CPU (user + system over its life, which
// ends right after its end point: cpu_ms, bare_cpu_ms, ratio_cpu), its page
// faults (faults, bare_faults), the shared objects it had mapped and the
// widgets it had made by then (libs, widgets; bare_*).
//
// The cases (the credential store the program reads the login password from;
// it does so after its first paint, on a thread of its own):
//   keychain      the default: the program as a user starts it, the system
//                 store through QtKeychain, no session bus (what a start
//                 without a desktop keyring gets: the store answers "none")
//   session       the program with a real D-Bus session and Secret Service
//                 holding a login (tools/session.sh: dbus-run-session,
//                 gnome-keyring-daemon --unlock, a throwaway HOME, never the
//                 user's own keyring). Unless it already runs inside one (or
//                 is given --no-session), the benchmark starts itself again
//                 inside tools/session.sh for it.
//   memory        variant: not the program's road. This executable again
//                 ("--child KIND"), StartVantrel with an in-memory store that
//                 answers with a remembered password
//   memory-none   variant: the same, the in-memory store answering like an
//                 absent one
//
// The program starts with the real device library: the SDK is initialised
// and the main window's timed discovery sends its first request, so this
// runs only inside the test network (anywhere else it prints "skipped" and
// exits 0). With --fake-sdk every case is an in-process child on the unit
// tests' stand-in device library instead (nothing is sent; that runs
// anywhere): keychain (no session bus), memory and memory-none. Their
// settings live in a throwaway documents folder.
// Platform: QT_QPA_PLATFORM from the environment, offscreen when unset.
#include "vantrelstartup.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fake_sdk.h"
#include "lab_util.h"
#include "startup_paint.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"

#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kReportFd = bench::StartupPaint::kReportFd;
constexpr int kChildTimeoutMs = 30000;

constexpr const char* kFakeSdkVariable = "VANTREL_STARTUP_FAKE_SDK";
constexpr const char* kPictureVariable = "VANTREL_STARTUP_PICTURE";
// Where no session bus answers.
constexpr const char* kNoBus = "unix:path=/nonexistent/bus";

// The in-process child: StartVantrel in this executable.
int RunVantrel(int argc, char** argv, const std::string& kind, const QString& documents, const std::string& picture)
{
    const bool fake = std::getenv(kFakeSdkVariable) != nullptr;
    if (kind == "keychain")
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    std::unique_ptr<FakeSdk> sdk;
    if (fake)
        sdk = std::make_unique<FakeSdk>();
    MemoryCredentialStore memory;
    if (kind == "memory") {
        memory.Write(QLatin1String(AppConfig::kPasswordKey), QStringLiteral("bench-password"));
        AppConfig::SetCredentialStore(&memory);
    } else if (kind == "memory-none") {
        memory.SetUnavailable(QStringLiteral("no credential store in this run"));
        AppConfig::SetCredentialStore(&memory);
    }
    bench::StartupPaint report;
    app.installEventFilter(&report);
    VantrelOptions options;
    options.documentsPath = documents;
    if (fake)
        options.hardwareAddresses = QStringList();
    // Watched before it is shown: shown here as StartVantrel would.
    options.show = false;
    const VantrelWindows windows = StartVantrel(options);
    report.watchWindow(windows.frame, picture);
    QUIHelper::showForm(windows.frame);
    return app.exec();
}

std::string g_self;      // this executable
std::string g_bare;      // the floor
std::string g_program;   // the program, build/vantrel
std::string g_preload;   // the report preloaded into the program and the floor
std::string g_pictures;  // the folder of the end points' pictures

// How a case's child starts.
enum class Child
{
    Program,    // the program itself, with the preloaded report
    InProcess,  // this executable, "--child KIND"
};

struct Case
{
    std::string name;
    Child child;
};

struct Times
{
    double first = -1;    // the first paint event of a top-level window
    double content = -1;  // every widget of the first screen painted
    double settled = -1;  // what was queued until then served
    double cpu = -1;      // the child's CPU time (user + system) over its whole life
    double faults = 0;    // its page faults (minor and major)
    double libs = 0;      // shared objects mapped at the end point
    double widgets = 0;   // widgets made by then
    bool ok() const { return first >= 0 && content >= 0 && settled >= 0; }
};

// The environment of a child: this one's, with each of set's "NAME=value"
// in place of the variable of that name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& s : set)
            if (entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0)
                replaced = true;
        if (!replaced)
            out.push_back(entry);
    }
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(&t[0]);
    p.push_back(nullptr);
    return p;
}

// Starts one child (the floor for kind "bare", else the case's) and returns
// the seconds from the start to each moment it reported; a moment not
// reported within the bound stays negative.
Times TimeChild(const std::string& kind, Child child, const std::string& documents,
                const std::string& picture = std::string())
{
    Times times;
    std::vector<std::string> args;
    std::vector<std::string> set;
    if (kind == "bare" || child == Child::Program) {
        set.push_back("LD_PRELOAD=" + g_preload);
        set.push_back(std::string(kPictureVariable) + "=" + picture);
        if (kind == "bare")
            args = {g_bare};
        else
            args = {g_program, "--documents", documents};
        if (kind == "keychain")
            set.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + kNoBus);
    } else {
        args = {g_self, "--child", kind, documents};
        if (!picture.empty())
            args.push_back(picture);
    }
    std::vector<std::string> env = ChildEnvironment(set);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    int fds[2];
    if (pipe(fds) != 0)
        return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return times;
    }
    const auto deadline = start + std::chrono::milliseconds(kChildTimeoutMs);
    std::string tail;  // what follows 's': the child's counts
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        pollfd p{fds[0], POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (poll(&p, 1, left) != 1)
            break;
        char byte = 0;
        if (read(fds[0], &byte, 1) != 1)
            break;  // the child ended
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (times.settled >= 0) {
            if (byte == '\n')
                break;
            tail.push_back(byte);
        } else if (byte == 'f') {
            times.first = at;
        } else if (byte == 'c') {
            times.content = at;
        } else if (byte == 's') {
            times.settled = at;
        }
    }
    close(fds[0]);
    if (!times.ok())
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        times.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        times.faults = double(usage.ru_minflt + usage.ru_majflt);
    }
    int libs = 0, widgets = 0, painted = 0;
    if (std::sscanf(tail.c_str(), "libs=%d widgets=%d painted=%d", &libs, &widgets, &painted) == 3) {
        times.libs = libs;
        times.widgets = widgets;
    }
    return times;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The size of a saved picture, or an invalid size.
QSize PictureSize(const std::string& path)
{
    return QImageReader(QString::fromStdString(path)).size();
}

void BM_StartUp_vs_BareQt(benchmark::State& state, const Case& c)
{
    QTemporaryDir documents;
    if (!documents.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string docs = documents.path().toStdString();
    // One untimed start of each writes what a first run writes.
    if (!TimeChild(c.name, c.child, docs).ok() || !TimeChild("bare", c.child, docs).ok()) {
        state.SkipWithError("a child did not paint its window in time");
        return;
    }
    Times ours{0, 0, 0, 0}, bare{0, 0, 0, 0};  // sums
    const auto add = [](Times& sum, const Times& one) {
        sum.first += one.first;
        sum.content += one.content;
        sum.settled += one.settled;
        sum.cpu += one.cpu;
        sum.faults += one.faults;
        sum.libs += one.libs;
        sum.widgets += one.widgets;
    };
    std::vector<double> oursContent, bareContent;
    for (auto _ : state) {
        const Times b = TimeChild("bare", c.child, docs);
        const Times o = TimeChild(c.name, c.child, docs);
        if (!b.ok() || !o.ok()) {
            state.SkipWithError("a child did not paint its window in time");
            return;
        }
        add(bare, b);
        add(ours, o);
        oursContent.push_back(o.content);
        bareContent.push_back(b.content);
        state.SetIterationTime(o.content);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours.content / n;
    state.counters["bare_qt_ms"] = 1000 * bare.content / n;
    state.counters["ratio_vs_bare_qt"] = ours.content / bare.content;
    // The medians: a start that a busy machine held up weighs less.
    state.counters["ours_median_ms"] = 1000 * Median(oursContent);
    state.counters["bare_median_ms"] = 1000 * Median(bareContent);
    state.counters["ratio_median"] = Median(oursContent) / Median(bareContent);
    state.counters["settled_ms"] = 1000 * ours.settled / n;
    state.counters["bare_settled_ms"] = 1000 * bare.settled / n;
    state.counters["ratio_settled"] = ours.settled / bare.settled;
    state.counters["first_ms"] = 1000 * ours.first / n;
    state.counters["bare_first_ms"] = 1000 * bare.first / n;
    state.counters["ratio_first"] = ours.first / bare.first;
    // CPU rather than time: what a loaded machine stretches less. Each child
    // ends right after its end point 's' (_exit), so this is its start-up's
    // CPU to that point, the device library's and Qt's threads included.
    state.counters["cpu_ms"] = 1000 * ours.cpu / n;
    state.counters["bare_cpu_ms"] = 1000 * bare.cpu / n;
    state.counters["ratio_cpu"] = ours.cpu / bare.cpu;
    // Where the time goes: page faults, shared objects mapped, widgets made.
    state.counters["faults"] = ours.faults / n;
    state.counters["bare_faults"] = bare.faults / n;
    state.counters["libs"] = ours.libs / n;
    state.counters["bare_libs"] = bare.libs / n;
    state.counters["widgets"] = ours.widgets / n;
    state.counters["bare_widgets"] = bare.widgets / n;

    // The evidence: one more start of each side, untimed, saving the
    // window's picture at the content end point.
    const std::string oursPicture = g_pictures + "/" + c.name + ".png";
    const std::string barePicture = g_pictures + "/bare-" + c.name + ".png";
    const bool pictured = TimeChild(c.name, c.child, docs, oursPicture).ok() &&
                          TimeChild("bare", c.child, docs, barePicture).ok();
    const QSize oursSize = PictureSize(oursPicture), bareSize = PictureSize(barePicture);
    std::fprintf(stderr, "bench_startup: %s: pictures at the content end point: %s (%dx%d), %s (%dx%d)%s\n",
                 c.name.c_str(), oursPicture.c_str(), oursSize.width(), oursSize.height(), barePicture.c_str(),
                 bareSize.width(), bareSize.height(),
                 !pictured || !oursSize.isValid() ? " - NOT TAKEN"
                 : oursSize != bareSize          ? " - SIZES DIFFER"
                                                 : "");
    state.counters["width"] = oursSize.width();
    state.counters["same_size"] = oursSize.isValid() && oursSize == bareSize ? 1 : 0;
}

// Whether a program is found on PATH.
bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    return false;
}

// Removes one argument from argv.
bool TakeFlag(int& argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    }
    return false;
}

std::string Beside(const std::string& self, const std::string& name)
{
    return self.substr(0, self.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const std::string kind = argv[2];
        if (argc < 4)
            return 2;
        return RunVantrel(argc, argv, kind, QString::fromLocal8Bit(argv[3]), argc > 4 ? argv[4] : "");
    }
    const bool fake = TakeFlag(argc, argv, "--fake-sdk");
    const bool noSession = TakeFlag(argc, argv, "--no-session");
    std::string why;
    if (fake) {
        setenv(kFakeSdkVariable, "1", 1);
    } else if (!bench::insideLabNetwork(why)) {
        std::printf("bench_startup: skipped (%s); with the real device library it runs only inside the test "
                    "network:\n  flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 1 -- build/bench/bench_startup\n"
                    "or anywhere with the stand-in device library: build/bench/bench_startup --fake-sdk\n",
                    why.c_str());
        return 0;
    }
    char resolved[4096];
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length <= 0)
        return 1;
    resolved[length] = 0;
    g_self = resolved;

    // The session case needs a bus and a Secret Service of its own: start
    // this benchmark again inside tools/session.sh.
    const bool inSession = std::getenv("VANTREL_SESSION_ROOT") != nullptr;
    if (!fake && !inSession && !noSession) {
        const char* script = VANTREL_SESSION_SCRIPT;
        const bool tools = OnPath("dbus-run-session") && OnPath("gnome-keyring-daemon") && OnPath("secret-tool") &&
                           OnPath("dbus-send") && access(script, R_OK) == 0;
        if (tools) {
            std::printf("bench_startup: starting again inside %s (its own D-Bus session and Secret Service)\n",
                        script);
            std::fflush(stdout);
            std::vector<std::string> args{"bash", script, "--", g_self};
            for (int i = 1; i < argc; ++i)
                args.push_back(argv[i]);
            std::vector<char*> p = Pointers(args);
            execvp("bash", p.data());
            std::perror("bench_startup: bash");
            return 1;
        }
        std::printf("bench_startup: no session case (dbus-run-session, gnome-keyring-daemon, secret-tool, "
                    "dbus-send or %s missing)\n",
                    script);
    }

    g_bare = Beside(g_self, "bench_startup_bare");
    g_preload = Beside(g_self, "libbench_startup_report.so");
    g_program = Beside(g_self, "../vantrel");
    for (const std::string* needed : {&g_bare, &g_preload}) {
        if (access(needed->c_str(), R_OK) != 0) {
            std::fprintf(stderr, "bench_startup: %s is missing (build the target bench_startup)\n", needed->c_str());
            return 1;
        }
    }
    if (!fake && access(g_program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_startup: %s is missing (build the target vantrel)\n", g_program.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* pictures = std::getenv("VANTREL_STARTUP_PICTURES");
    g_pictures = pictures && *pictures ? pictures
                                       : std::string("/tmp/bench_startup-") + std::getenv("QT_QPA_PLATFORM") +
                                             "-" + std::to_string(getpid());
    mkdir(g_pictures.c_str(), 0755);

    std::vector<Case> cases;
    if (fake) {
        cases = {{"keychain", Child::InProcess}, {"memory", Child::InProcess}, {"memory-none", Child::InProcess}};
    } else {
        cases = {{"keychain", Child::Program}};
        if (std::getenv("VANTREL_SESSION_ROOT"))
            cases.push_back({"session", Child::Program});
        cases.push_back({"memory", Child::InProcess});
        cases.push_back({"memory-none", Child::InProcess});
    }
    std::printf("bench_startup: %s device library, platform %s, pictures in %s\n", fake ? "stand-in" : "real",
                std::getenv("QT_QPA_PLATFORM"), g_pictures.c_str());
    for (const Case& c : cases)
        std::printf("  %-12s %s\n", c.name.c_str(),
                    c.child == Child::Program
                        ? (c.name == "session" ? "the program, the session's Secret Service holding a login"
                                               : "the program, the system store with no session bus")
                    : c.name == "keychain" ? "in-process child, the system store with no session bus"
                    : c.name == "memory"   ? "variant, in-process child: an in-memory store holding a password"
                                           : "variant, in-process child: an in-memory store answering like none");
    std::fflush(stdout);

    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("BM_StartUp_vs_BareQt/") + c.name).c_str(), BM_StartUp_vs_BareQt,
                                     c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
