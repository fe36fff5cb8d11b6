// Many cameras found and logged in through the application core (FennickApp,
// one DeviceObject and login thread per camera, the real SDK), against the
// SDK alone (sdk/zvknet.h) making the same logins and reads in the same run.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 512 -- build/bench/bench_app_logins [rounds]
//
// Every measurement is a process of its own (this program started again
// with --child app|sdk), so that the memory and threads of one stay out of
// the next; rounds (2 by default) run the SDK alone and the application
// core in turn. Each child:
//
//   1. starts a discovery that runs until stopped and logs in to every
//      camera it reports, one thread per camera, with the reads the core's
//      login makes (capabilities, system information and modules, RTSP,
//      network, the AI, video and image abilities, the second capability
//      read, the face and perimeter probes, the AI rule counts, then the
//      heartbeat); it takes the time until every camera was reported and
//      until every camera was open, the threads, memory and the simulator's
//      CPU over that time;
//   2. stops the discovery, lets the heartbeats settle (4 s) and measures a
//      steady-state window (15 s): this process's CPU (getrusage) as % of
//      one core, the simulator's CPU, threads and memory;
//   3. the core: the shut-down (UnInit) with every camera; the SDK alone:
//      stops every heartbeat, then the plain loop (one thread that sends
//      each camera the keep-alive GET every 3 s on a connection of its own)
//      for the same window, the reference of the heartbeat figures; then
//      the same loop once more on connections kept open between the
//      keep-alives (one per camera), which tells what the exchange itself
//      costs without a TCP connection set up and torn down for each.
//
// The parent prints each child's figures and then the medians and ratios.
// Skipped outside the test network.
#include "lab_util.h"

#include "fennick/abilitycache.h"
#include "fennick/appconfig.h"
#include "fennick/appstartup.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "fennick/hcommon.h"

#include "sdk/zvkconfig.hpp"
#include "sdk/zvknet.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;
using bench::seconds;
using bench::processCpuS;
using bench::statusField;

constexpr int kSettleS = 4;
constexpr int kWindowS = 15;
constexpr int kOpenTimeoutS = 180;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin123";

// The figures of one child, as "name value" pairs, in order.
class Figures
{
public:
    void set(const std::string& name, double value)
    {
        m_values.emplace_back(name, value);
    }
    std::string line() const
    {
        std::ostringstream out;
        for (const auto& v : m_values)
            out << v.first << '=' << v.second << ' ';
        out << '\n';
        return out.str();
    }

private:
    std::vector<std::pair<std::string, double>> m_values;
};

// What both children measure the same way around their own login road.
struct Meter
{
    std::vector<int> simPids = bench::simulatorPids();
    long threads0 = statusField("Threads:");
    long rss0 = statusField("VmRSS:");
    Clock::time_point start;
    double simCpu0 = 0;
    double cpu0 = 0;

    void begin()
    {
        simCpu0 = bench::processesCpuS(simPids);
        cpu0 = processCpuS();
        start = Clock::now();
    }
    // Login phase: from the start of the discovery until every camera is open.
    void loginDone(Figures& f, int cameras, double reportedS, double openS)
    {
        const double wall = seconds(start, Clock::now());
        f.set("cameras", cameras);
        f.set("reported_ms", reportedS * 1000);
        f.set("open_ms", openS * 1000);
        f.set("login_cpu_pct", 100 * (processCpuS() - cpu0) / wall);
        f.set("login_sim_pct", simPids.empty() ? -1 : 100 * (bench::processesCpuS(simPids) - simCpu0) / wall);
        f.set("threads_open", double(statusField("Threads:") - threads0));
        f.set("rss_open_kib", double(statusField("VmRSS:") - rss0));
    }
    // Steady state: a window of windowS seconds in which run(windowS) keeps
    // the process doing what it does (the event loop, or a sleep).
    template <class Run>
    void steady(Figures& f, int cameras, const Run& run)
    {
        const double sim0 = bench::processesCpuS(simPids);
        const double c0 = processCpuS();
        const double s0 = bench::processSystemCpuS();
        const auto t0 = Clock::now();
        run(kWindowS);
        const double wall = seconds(t0, Clock::now());
        f.set("beat_cpu_pct", 100 * (processCpuS() - c0) / wall);
        f.set("beat_sys_pct", 100 * (bench::processSystemCpuS() - s0) / wall);
        f.set("beat_sim_pct", simPids.empty() ? -1 : 100 * (bench::processesCpuS(simPids) - sim0) / wall);
        const long threads = statusField("Threads:") - threads0;
        const long rss = statusField("VmRSS:") - rss0;
        f.set("threads_beat", double(threads));
        f.set("rss_beat_kib", double(rss));
        f.set("rss_per_camera_kib", double(rss) / cameras);
    }
};

// ---------------------------------------------------------------------------
// The application core

int runApp(int cameras, Figures& f)
{
    int argc = 1;
    char name[] = "bench_app_logins";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    QTemporaryDir documents;
    MemoryCredentialStore store;
    store.Write(QLatin1String(AppConfig::kPasswordKey), QLatin1String(kPassword));
    AppConfig::SetCredentialStore(&store);

    Meter meter;
    // The program's start-up without a window: settings, no staff mode, the
    // built-in values to the SDK, the controller.
    CoreStartOptions options;
    options.documentsPath = documents.path();
    options.hardwareAddresses = QStringList();
    const QString path = documents.path();
    options.initController = [path] { theApp.Init(FennickApp::kEnglish, path); };
    RunCoreStartup(options);

    // A stand-in for the main window: it receives the controller's news
    // queued on this thread, as the window does.
    QObject window;
    std::atomic<long> netResults{0}, factoryResults{0}, searchResults{0};
    QObject::connect(&theApp, &FennickApp::NetResult, &window, [&](QString, int, int) { ++netResults; });
    QObject::connect(&theApp, &FennickApp::FactoryResult, &window,
                     [&](QString, int, int, QString) { ++factoryResults; });
    QObject::connect(&theApp, &FennickApp::SearchResult, &window, [&](QString) { ++searchResults; });
    theApp.SetMainWnd(&window);
    theApp.SetAuth(QLatin1String(kUser), QLatin1String(kPassword));

    meter.begin();
    theApp.StartSearch(true);
    double reportedS = -1, openS = -1;
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const double now = seconds(meter.start, Clock::now());
            const DeviceObjectList objects = theApp.Objects();
            int open = 0;
            for (const auto& o : objects)
                open += o->IsDeviceOpen() ? 1 : 0;
            if (reportedS < 0 && objects.size() >= cameras)
                reportedS = now;
            if (open >= cameras) {
                openS = now;
                loop.quit();
            } else if (now > kOpenTimeoutS) {
                std::fprintf(stderr, "core: %d of %d open after %d s\n", open, cameras, kOpenTimeoutS);
                loop.quit();
            }
        });
        poll.start();
        loop.exec();
    }
    if (openS < 0)
        return 1;
    meter.loginDone(f, cameras, reportedS, openS);

    theApp.StopSearch();
    auto runLoop = [](int s) {
        QEventLoop loop;
        QTimer::singleShot(s * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runLoop(kSettleS);
    const long net0 = netResults.load();
    meter.steady(f, cameras, runLoop);
    f.set("beat_net_results", double(netResults.load() - net0));
    int open = 0;
    for (const auto& o : theApp.Objects())
        open += o->IsDeviceOpen() ? 1 : 0;
    f.set("open_after_window", open);

    const auto t0 = Clock::now();
    theApp.UnInit();
    f.set("uninit_ms", seconds(t0, Clock::now()) * 1000);
    AppConfig::SetCredentialStore(nullptr);
    return 0;
}

// ---------------------------------------------------------------------------
// The SDK alone

// One camera of the reference: its login thread and module.
struct RefCamera
{
    _ZVK_EVENT_DEVICE_INFO_EX record{};
    std::thread thread;
    void* module = nullptr;
    ZVK_RESULT result = ZVK_OK;
};

std::mutex g_refLock;
std::map<std::string, std::unique_ptr<RefCamera>> g_ref;
std::atomic<int> g_refOpen{0}, g_refFailed{0};
std::atomic<bool> g_refSearching{false};

template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT Read(void* module, unsigned long channel = 0, unsigned long index = 0)
{
    zvk::ConfigRecordT<T> record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return zvk::ReadConfig<T>(module, record, channel, index);
}

ZVK_RESULT Ask(void* module, const uint16_t* codes, int count, int channel, int stream,
               std::vector<char>& buffer)
{
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    for (int i = 0; i < count; ++i)
        head.type[i] = codes[i];
    head.channel = uint8_t(channel);
    head.stream = uint8_t(stream);
    buffer.assign(2048, 0);
    return ZVKNET_GetCapability(module, &head, buffer.data(), buffer.size(), nullptr);
}

// The login and the reads of the core's login, in its order, with its
// version gates; the answers are only checked for success.
ZVK_RESULT RefLogin(RefCamera& c)
{
    char ip[sizeof c.record.DeviceIp + 1] = {};
    std::memcpy(ip, c.record.DeviceIp, sizeof c.record.DeviceIp);
    const QString version =
        QString::fromUtf8(c.record.SoftwareVer, int(strnlen(c.record.SoftwareVer, sizeof c.record.SoftwareVer)));
    ZVK_RESULT r = ZVKNET_OpenModule(NET_MODULE_PARAM, ip, c.record.HttpPort, kUser, kPassword, &c, &c.module);
    if (r != ZVK_OK)
        return r;
    void* m = c.module;
    zvk::ConfigRecordT<ZVK_CFG_SYS_CAPABILITY> cap;
    std::memset(static_cast<void*>(&cap), 0, sizeof cap);
    r = zvk::ReadConfig<ZVK_CFG_SYS_CAPABILITY>(m, cap);
    if (r != ZVK_OK && HCommon::IsSupportSysCap(version))
        return r;
    if (HCommon::IsSupportWebType(version) && cap.sys_cap_webtype != 2)
        ZVKNET_UpdateConnPort(m, 65500);
    zvk::ConfigRecordT<ZVK_CFG_SYSINFO> info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    if ((r = zvk::ReadConfig<ZVK_CFG_SYSINFO>(m, info)) != ZVK_OK)
        return r;
    if ((r = Read<ZVK_CFG_SYSMODULE>(m)) != ZVK_OK || (r = Read<ZVK_CFG_RTSP>(m)) != ZVK_OK
        || (r = Read<ZVK_CFG_NET>(m)) != ZVK_OK)
        return r;
    std::vector<char> buffer;
    if ((r = Ask(m, fennick::kAiAbilityCodes, fennick::kAiAbilities, 0, 0, buffer)) != ZVK_OK)
        return r;
    for (int s = 1; s < info.streamnum && s <= fennick::kAbilityStreams; ++s)
        if ((r = Ask(m, fennick::kVideoAbilityCodes, 6, 0, s, buffer)) != ZVK_OK)
            return r;
    for (int k = 0; k < fennick::kAbilityImages; ++k)
        if ((r = Ask(m, fennick::kImageAbilityCodes, 18, 0, k, buffer)) != ZVK_OK)
            return r;
    Read<ZVK_CFG_SYS_CAPABILITY>(m);
    r = Read<ZVK_CFG_FACE_EX>(m);
    if (r != ZVK_OK && r != ZVK_DEV_NOT_SUPPORTED)
        return r;
    r = Read<ZVK_CFG_PERIMETER_DEF>(m);
    if (r != ZVK_OK && r != ZVK_DEV_NOT_SUPPORTED)
        return r;
    if ((r = Read<ZVK_CFG_AI_AREA_RULE_NUM>(m)) != ZVK_OK)
        return r;
    return ZVKNET_OpenHeartBeat(m);
}

std::atomic<long> g_refOnline{0};

int RefEvent(unsigned int code, long record)
{
    if (code == ZVK_EVENT_ONLINE) {
        ++g_refOnline;
        return 0;
    }
    if (code != ZVK_EVENT_SEARCH || !record || !g_refSearching.load())
        return 0;
    const auto* r = reinterpret_cast<const _ZVK_EVENT_DEVICE_INFO_EX*>(record);
    const std::string mac(reinterpret_cast<const char*>(r->MacAddress), sizeof r->MacAddress);
    std::lock_guard<std::mutex> lock(g_refLock);
    std::unique_ptr<RefCamera>& slot = g_ref[mac];
    if (slot)
        return 0;
    slot.reset(new RefCamera);
    slot->record = *r;
    RefCamera* c = slot.get();
    c->thread = std::thread([c] {
        c->result = RefLogin(*c);
        if (c->result == ZVK_OK) {
            ++g_refOpen;
        } else {
            ++g_refFailed;
            std::fprintf(stderr, "SDK alone: %s: %s\n", c->record.DeviceIp, ZVKNET_GetResultName(c->result));
        }
    });
    return 0;
}

int runSdk(int cameras, Figures& f)
{
    Meter meter;
    ZVKNET_SetEventCallback(RefEvent);
    g_refSearching = true;
    meter.begin();
    ZVKNET_SearchAllDevice(~0ul, nullptr, "0.0.0.0");
    double reportedS = -1, openS = -1;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double now = seconds(meter.start, Clock::now());
        int reported;
        {
            std::lock_guard<std::mutex> lock(g_refLock);
            reported = int(g_ref.size());
        }
        if (reportedS < 0 && reported >= cameras)
            reportedS = now;
        if (g_refOpen.load() >= cameras) {
            openS = now;
            break;
        }
        if (now > kOpenTimeoutS) {
            std::fprintf(stderr, "SDK alone: %d of %d open after %d s\n", g_refOpen.load(), cameras,
                         kOpenTimeoutS);
            break;
        }
    }
    ZVKNET_StopSearchAllDevice();
    g_refSearching = false;
    {
        std::lock_guard<std::mutex> lock(g_refLock);
        for (auto& c : g_ref)
            c.second->thread.join();
    }
    if (openS < 0)
        return 1;
    meter.loginDone(f, cameras, reportedS, openS);

    std::this_thread::sleep_for(std::chrono::seconds(kSettleS));
    const long online0 = g_refOnline.load();
    meter.steady(f, cameras, [](int s) { std::this_thread::sleep_for(std::chrono::seconds(s)); });
    f.set("beat_online_events", double(g_refOnline.load() - online0));

    const auto t0 = Clock::now();
    for (auto& c : g_ref)
        if (c.second->module)
            ZVKNET_CloseHeartBeat(c.second->module);
    f.set("stop_beats_ms", seconds(t0, Clock::now()) * 1000);

    const bench::PlainWindow plain = bench::plainKeepAliveWindow(cameras, kWindowS);
    f.set("plain_cpu_pct", 100 * plain.processCpuS / plain.wallS);
    f.set("plain_sys_pct", 100 * plain.systemCpuS / plain.wallS);
    f.set("plain_thread_pct", 100 * plain.loopCpuS / plain.wallS);
    f.set("plain_exchanges", double(plain.exchanges));
    f.set("plain_failures", double(plain.failures));
    // What the same keep-alives cost on connections kept open between them.
    const bench::PlainWindow kept = bench::plainKeepAliveWindow(cameras, kWindowS, true);
    f.set("kept_cpu_pct", 100 * kept.processCpuS / kept.wallS);
    f.set("kept_sys_pct", 100 * kept.systemCpuS / kept.wallS);
    f.set("kept_exchanges", double(kept.exchanges));
    f.set("kept_failures", double(kept.failures));

    for (auto& c : g_ref)
        if (c.second->module)
            ZVKNET_CloseModule(c.second->module);
    return 0;
}

// ---------------------------------------------------------------------------
// The parent

std::map<std::string, double> parse(const std::string& line)
{
    std::map<std::string, double> out;
    std::istringstream in(line);
    std::string pair;
    while (in >> pair) {
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos)
            out[pair.substr(0, eq)] = std::atof(pair.c_str() + eq + 1);
    }
    return out;
}

// Runs this program as a child of the given kind; its figures or nothing.
std::map<std::string, double> runChild(const char* self, const char* kind)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execl("/proc/self/exe", self, "--child", kind, fd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  (%s child ended with status %d)\n", kind, status);
    return parse(text);
}

double medianOf(const std::vector<std::map<std::string, double>>& runs, const char* key)
{
    std::vector<double> v;
    for (const auto& r : runs) {
        const auto it = r.find(key);
        if (it != r.end())
            v.push_back(it->second);
    }
    return bench::median(v);
}

void printRun(const char* kind, const std::map<std::string, double>& r)
{
    std::printf("  %-4s", kind);
    for (const auto& v : r)
        std::printf(" %s=%.4g", v.first.c_str(), v.second);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!bench::inLab()) {
        std::printf("bench_app_logins: skipped; it runs only inside the test network:\n"
                    "  flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 512 -- "
                    "build/bench/bench_app_logins\n");
        return 0;
    }
    const char* env = std::getenv("VANTREL_LAB_CAMERAS");
    const int cameras = env ? std::atoi(env) : 0;
    if (cameras <= 0) {
        std::printf("bench_app_logins: the lab has no cameras\n");
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        Figures f;
        const int rc = std::strcmp(argv[2], "app") == 0 ? runApp(cameras, f) : runSdk(cameras, f);
        const std::string line = f.line();
        const int fd = std::atoi(argv[3]);
        if (::write(fd, line.data(), line.size()) < 0)
            return 1;
        ::close(fd);
        // Quick exit: the measured objects are gone or closed; the SDK's
        // static objects need no orderly end here.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(rc);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    std::printf("%d cameras, %d rounds (SDK alone, then the application core); window %d s after %d s "
                "to settle\n",
                cameras, rounds, kWindowS, kSettleS);
    std::fflush(stdout);
    std::vector<std::map<std::string, double>> app, sdk;
    for (int i = 0; i < rounds; ++i) {
        sdk.push_back(runChild(argv[0], "sdk"));
        printRun("sdk", sdk.back());
        app.push_back(runChild(argv[0], "app"));
        printRun("app", app.back());
    }
    const double appOpen = medianOf(app, "open_ms"), sdkOpen = medianOf(sdk, "open_ms");
    const double appBeat = medianOf(app, "beat_cpu_pct"), sdkBeat = medianOf(sdk, "beat_cpu_pct");
    const double plain = medianOf(sdk, "plain_cpu_pct");
    std::printf("\nmedians, %d cameras\n", cameras);
    std::printf("  all reported        core %7.0f ms   SDK alone %7.0f ms\n", medianOf(app, "reported_ms"),
                medianOf(sdk, "reported_ms"));
    std::printf("  all open            core %7.0f ms   SDK alone %7.0f ms   ratio %.2f\n", appOpen, sdkOpen,
                sdkOpen > 0 ? appOpen / sdkOpen : -1.0);
    std::printf("  CPU while logging in: core %.0f %%, SDK alone %.0f %% of one core; simulator %.0f %% / "
                "%.0f %%\n",
                medianOf(app, "login_cpu_pct"), medianOf(sdk, "login_cpu_pct"),
                medianOf(app, "login_sim_pct"), medianOf(sdk, "login_sim_pct"));
    std::printf("  threads all open    core %5.0f   SDK alone %5.0f\n", medianOf(app, "threads_open"),
                medianOf(sdk, "threads_open"));
    std::printf("  threads steady      core %5.0f   SDK alone %5.0f   (%.2f / %.2f per camera)\n",
                medianOf(app, "threads_beat"), medianOf(sdk, "threads_beat"),
                medianOf(app, "threads_beat") / cameras, medianOf(sdk, "threads_beat") / cameras);
    std::printf("  RSS per camera      core %.1f KiB   SDK alone %.1f KiB  (steady state)\n",
                medianOf(app, "rss_per_camera_kib"), medianOf(sdk, "rss_per_camera_kib"));
    std::printf("  heartbeat CPU       core %.2f %%   SDK alone %.2f %%   plain loop %.2f %% of one core\n",
                appBeat, sdkBeat, plain);
    std::printf("  of which the kernel's core %.2f %%   SDK alone %.2f %%   plain loop %.2f %%\n",
                medianOf(app, "beat_sys_pct"), medianOf(sdk, "beat_sys_pct"), medianOf(sdk, "plain_sys_pct"));
    std::printf("  plain loop on kept connections (one per camera, open between keep-alives) %.2f %% "
                "(kernel %.2f %%)\n",
                medianOf(sdk, "kept_cpu_pct"), medianOf(sdk, "kept_sys_pct"));
    std::printf("  ratios              core / plain %.2f   core / SDK alone %.2f   goal < 2 %%: %s\n",
                plain > 0 ? appBeat / plain : -1.0, sdkBeat > 0 ? appBeat / sdkBeat : -1.0,
                appBeat >= 0 && appBeat < 2.0 ? "met" : "missed");
    std::printf("  simulator in the window: core %.1f %%, SDK alone %.1f %% of one core\n",
                medianOf(app, "beat_sim_pct"), medianOf(sdk, "beat_sim_pct"));
    std::printf("  shut-down (UnInit)  %.0f ms; SDK alone, stopping every heartbeat %.0f ms\n",
                medianOf(app, "uninit_ms"), medianOf(sdk, "stop_beats_ms"));
    return 0;
}
