// Start-up of the program until its whole first screen has painted, against
// a bare Qt program that shows a window of the same size with a title line
// and a table, measured in the same run.
//
// Every start is a new process, so that loading the libraries, Qt's platform
// plugin and fonts count as they do for a user: the program is this
// executable again ("--child KIND"); the bare Qt program is a separate,
// minimal executable that links QtWidgets only (bench_startup_bare, next to
// this one), so the floor loads none of the program's libraries. Each child
// reports three moments on descriptor 3 (startup_paint.h): the first paint
// event of its window (the window's background only: the counters first_*),
// the end of the first paint of every widget of the first screen (what is
// shown and not covered when the window first paints: title bar, tab bar,
// the search table with its header and scroll bars, the bottom panel with
// its check box, network-card list, buttons and fields: ours_ms, bare_qt_ms
// and their ratio), and the event loop having served what was queued until
// then (settled_*; the program's configuration tab is not among that work:
// it is built when first chosen). Each iteration starts the bare program
// and the program itself one after the other. Both windows are maximised the same way (the
// screen's work area), so both paint the same size. After the timed starts,
// one more start of each side saves the window's picture at the content end
// point (what the backing store holds then) as PNG; the paths are printed.
// Beside the times, each child's CPU (user + system over its life, which
// ends right after its end point): cpu_ms, bare_cpu_ms, ratio_cpu.
//
// The program starts as main() starts it, with the real device library: the
// SDK is initialised and the main window's timed discovery sends its first
// request, so this runs only inside the test network (anywhere else it
// prints "skipped" and exits 0). With --fake-sdk the children use the unit
// tests' stand-in device library instead (nothing is sent; that runs
// anywhere). Their settings live in a throwaway documents folder. The
// credential store:
//   store       an in-memory store that answers with a remembered password
//   nostore     an in-memory store that answers like an absent store
//   keychain    the system store through QtKeychain with no session bus
//   session     the system store of the session around the program: only
//               under tools/session.sh (its own bus and Secret Service,
//               seeded with a login), never the user's own keyring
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

int RunVantrel(int argc, char** argv, const std::string& kind, const QString& documents, const std::string& picture)
{
    const bool fake = std::getenv(kFakeSdkVariable) != nullptr;
    if (kind == "keychain")
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    std::unique_ptr<FakeSdk> sdk;
    if (fake)
        sdk = std::make_unique<FakeSdk>();
    MemoryCredentialStore memory;
    if (kind == "store") {
        memory.Write(QLatin1String(AppConfig::kPasswordKey), QStringLiteral("bench-password"));
        AppConfig::SetCredentialStore(&memory);
    } else if (kind == "nostore") {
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

std::string g_bare;

struct Times
{
    double first = -1;    // the first paint event of a top-level window
    double content = -1;  // the title, the table's header and rows painted
    double settled = -1;  // what was queued until then served
    double cpu = -1;      // the child's CPU time (user + system) over its whole life
    bool ok() const { return first >= 0 && content >= 0 && settled >= 0; }
};

// Starts "self --child KIND DOCUMENTS [PICTURE]" (the bare program for KIND "bare") and returns the seconds from
// the start to each moment it reported; a moment not reported within the bound stays negative.
Times TimeChild(const char* self, const std::string& kind, const std::string& documents,
                const std::string& picture = std::string())
{
    Times times;
    int fds[2];
    if (pipe(fds) != 0)
        return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    // The bare Qt window is its own executable; the program is this one.
    const bool bare = kind == "bare";
    std::string selfText(bare ? g_bare : std::string(self));
    std::string childFlag("--child");
    std::string kindText(kind);
    std::string docs(documents);
    std::string pictureText(picture);
    char* args[] = {&selfText[0], &childFlag[0], &kindText[0], &docs[0], picture.empty() ? nullptr : &pictureText[0],
                    nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, selfText.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return times;
    }
    const auto deadline = start + std::chrono::milliseconds(kChildTimeoutMs);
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
        if (byte == 'f')
            times.first = at;
        else if (byte == 'c')
            times.content = at;
        else if (byte == 's') {
            times.settled = at;
            break;
        }
    }
    close(fds[0]);
    if (!times.ok())
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid)
        times.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return times;
}

std::string g_self;
std::string g_pictures;  // the folder of the end points' pictures

// The size of a saved picture, or an invalid size.
QSize PictureSize(const std::string& path)
{
    return QImageReader(QString::fromStdString(path)).size();
}

void BM_StartUp_vs_BareQt(benchmark::State& state, const std::string& kind)
{
    QTemporaryDir documents;
    if (!documents.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string docs = documents.path().toStdString();
    // One untimed start writes the settings file, as after a first run.
    if (!TimeChild(g_self.c_str(), kind, docs).ok() || !TimeChild(g_self.c_str(), "bare", docs).ok()) {
        state.SkipWithError("a child did not paint its window in time");
        return;
    }
    Times ours{0, 0, 0, 0}, bare{0, 0, 0, 0};  // sums
    const auto add = [](Times& sum, const Times& one) {
        sum.first += one.first;
        sum.content += one.content;
        sum.settled += one.settled;
        sum.cpu += one.cpu;
    };
    for (auto _ : state) {
        const Times b = TimeChild(g_self.c_str(), "bare", docs);
        const Times o = TimeChild(g_self.c_str(), kind, docs);
        if (!b.ok() || !o.ok()) {
            state.SkipWithError("a child did not paint its window in time");
            return;
        }
        add(bare, b);
        add(ours, o);
        state.SetIterationTime(o.content);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours.content / n;
    state.counters["bare_qt_ms"] = 1000 * bare.content / n;
    state.counters["ratio_vs_bare_qt"] = ours.content / bare.content;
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

    // The evidence: one more start of each side, untimed, saving the
    // window's picture at the content end point.
    const std::string oursPicture = g_pictures + "/" + kind + ".png";
    const std::string barePicture = g_pictures + "/bare-" + kind + ".png";
    const bool pictured = TimeChild(g_self.c_str(), kind, docs, oursPicture).ok() &&
                          TimeChild(g_self.c_str(), "bare", docs, barePicture).ok();
    const QSize oursSize = PictureSize(oursPicture), bareSize = PictureSize(barePicture);
    std::fprintf(stderr, "bench_startup: %s: pictures at the content end point: %s (%dx%d), %s (%dx%d)%s\n",
                 kind.c_str(), oursPicture.c_str(), oursSize.width(), oursSize.height(), barePicture.c_str(),
                 bareSize.width(), bareSize.height(),
                 !pictured || !oursSize.isValid() ? " - NOT TAKEN"
                 : oursSize != bareSize          ? " - SIZES DIFFER"
                                                 : "");
    state.counters["width"] = oursSize.width();
    state.counters["same_size"] = oursSize.isValid() && oursSize == bareSize ? 1 : 0;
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
    bool fake = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fake-sdk") == 0) {
            fake = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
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
    g_bare = g_self.substr(0, g_self.rfind('/') + 1) + "bench_startup_bare";
    if (access(g_bare.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_startup: %s is missing (build the target bench_startup_bare)\n", g_bare.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* pictures = std::getenv("VANTREL_STARTUP_PICTURES");
    g_pictures = pictures && *pictures ? pictures
                                       : std::string("/tmp/bench_startup-") + std::getenv("QT_QPA_PLATFORM") +
                                             "-" + std::to_string(getpid());
    mkdir(g_pictures.c_str(), 0755);
    std::printf("bench_startup: %s device library, platform %s, pictures in %s\n", fake ? "stand-in" : "real",
                std::getenv("QT_QPA_PLATFORM"), g_pictures.c_str());

    std::vector<const char*> kinds{"store", "nostore", "keychain"};
    if (std::getenv("VANTREL_SESSION_ROOT"))
        kinds.push_back("session");
    for (const char* kind : kinds) {
        benchmark::RegisterBenchmark((std::string("BM_StartUp_vs_BareQt/") + kind).c_str(),
                                     BM_StartUp_vs_BareQt, std::string(kind))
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
