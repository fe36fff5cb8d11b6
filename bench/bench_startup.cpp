// Start-up of the program until the first screen the user waits for has
// painted, against a bare Qt program that shows a window of the same size
// with a title line and a table, measured in the same run.
//
// Every start is a new process, so that loading the libraries, Qt's platform
// plugin and fonts count as they do for a user: the program is this
// executable again ("--child KIND"); the bare Qt program is a separate,
// minimal executable that links QtWidgets only (bench_startup_bare, next to
// this one), so the floor loads none of the program's libraries. Each child
// reports three moments on descriptor 3 (startup_paint.h): the first paint
// event of a top-level window (the window's background only: the counters
// first_*), the end of the first paint of what the user waits for (the
// title bar's title, the search table's header and its rows' area: ours_ms,
// bare_qt_ms and their ratio), and the event loop having served what was
// queued until then (the program's configuration tab, built after the
// first paint: settled_*). Each iteration starts the bare program and the
// program itself one after the other.
//
// The program's children run with a stand-in device library (the test's
// fake SDK behind the application's SDK backend): the timed discovery that
// the main window starts sends nothing, so the table has no rows yet, as
// the bare one. Their settings live in a throwaway documents folder. The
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
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "startup_paint.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kReportFd = bench::StartupPaint::kReportFd;
constexpr int kChildTimeoutMs = 30000;

int RunVantrel(int argc, char** argv, const std::string& kind, const QString& documents)
{
    if (kind == "keychain")
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    FakeSdk sdk;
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
    options.hardwareAddresses = QStringList();
    const VantrelWindows windows = StartVantrel(options);
    // Shown, not yet painted: what the first screen is waited for by.
    TitleBar* bar = windows.frame->findChild<TitleBar*>();
    QTreeView* table = windows.main->searchTab()
                           ? windows.main->searchTab()->findChild<QTreeView*>(QStringLiteral("treeView"))
                           : nullptr;
    if (!bar || !table) {
        std::fprintf(stderr, "bench_startup: the title bar or the search table was not found\n");
        return 3;
    }
    report.watch({bar->titleLabel(), table->header()->viewport(), table->viewport()});
    return app.exec();
}

std::string g_bare;

struct Times
{
    double first = -1;    // the first paint event of a top-level window
    double content = -1;  // the title, the table's header and rows painted
    double settled = -1;  // what was queued until then served
    bool ok() const { return first >= 0 && content >= 0 && settled >= 0; }
};

// Starts "self --child KIND DOCUMENTS" (the bare program for KIND "bare") and returns the seconds from the start
// to each moment it reported; a moment not reported within the bound stays negative.
Times TimeChild(const char* self, const std::string& kind, const std::string& documents)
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
    char* args[] = {&selfText[0], &childFlag[0], &kindText[0], &docs[0], nullptr};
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
    waitpid(pid, &status, 0);
    return times;
}

std::string g_self;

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
    Times ours{0, 0, 0}, bare{0, 0, 0};  // sums
    const auto add = [](Times& sum, const Times& one) {
        sum.first += one.first;
        sum.content += one.content;
        sum.settled += one.settled;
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
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const std::string kind = argv[2];
        if (argc < 4)
            return 2;
        return RunVantrel(argc, argv, kind, QString::fromLocal8Bit(argv[3]));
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
