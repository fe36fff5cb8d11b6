// Start-up of the program until its main window is shown, against a bare Qt
// program that shows one QWidget window of the same size, measured in the
// same run.
//
// Every start is a new process, so that loading the libraries, Qt's platform
// plugin and fonts count as they do for a user: the program is this
// executable again ("--child KIND"); the bare Qt program is a separate,
// minimal executable that links QtWidgets only (bench_startup_bare, next to
// this one), so the floor loads none of the program's libraries. Each child
// tells the parent through descriptor 3 when the first paint event reaches
// a top-level window, then ends at once (_exit). Each iteration starts the
// bare program and the program itself one after the other; the counters
// give both times and their ratio.
//
// The program's children run with a stand-in device library (the test's
// fake SDK behind the application's SDK backend): the timed discovery that
// the main window starts sends nothing. Their settings live in a throwaway
// documents folder. The credential store:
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
#include "ui/quihelper.h"

#include <QApplication>
#include <QTemporaryDir>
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

constexpr int kReportFd = 3;
constexpr int kChildTimeoutMs = 30000;

// Reports the first paint of a top-level window and ends the process.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget*>(object)->isWindow()) {
            const char shown = 's';
            (void)!write(kReportFd, &shown, 1);
            _exit(0);
        }
        return false;
    }
};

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
    FirstPaint report;
    app.installEventFilter(&report);
    VantrelOptions options;
    options.documentsPath = documents;
    options.hardwareAddresses = QStringList();
    StartVantrel(options);
    return app.exec();
}

std::string g_bare;

// Starts "self --child KIND DOCUMENTS" (the bare program for KIND "bare") and returns the seconds until it
// reported its window, or a negative value when it did not within the bound.
double TimeChild(const char* self, const std::string& kind, const std::string& documents)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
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
        return -1;
    }
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    const bool shown = poll(&p, 1, kChildTimeoutMs) == 1 && read(fds[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    if (!shown)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown)
        return -1;
    return std::chrono::duration<double>(end - start).count();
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
    if (TimeChild(g_self.c_str(), kind, docs) < 0 || TimeChild(g_self.c_str(), "bare", docs) < 0) {
        state.SkipWithError("a child did not show its window in time");
        return;
    }
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const double b = TimeChild(g_self.c_str(), "bare", docs);
        const double o = TimeChild(g_self.c_str(), kind, docs);
        if (b < 0 || o < 0) {
            state.SkipWithError("a child did not show its window in time");
            return;
        }
        bare += b;
        ours += o;
        state.SetIterationTime(o);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["bare_qt_ms"] = 1000 * bare / n;
    state.counters["ratio_vs_bare_qt"] = ours / bare;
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
