// Firmware upgrade of many cameras from the search tab's upgrade job, with
// the upload limit (UpgradeThreadMax), against the protocol's floor.
//
// Each simulated camera is a sink of this program on loopback (a child
// process each, so their CPU is not ours): it answers the binary login,
// swallows packet 704 whatever its size, and answers 403 as soon as the last
// byte is in. The application core runs as in the program (controller,
// camera objects, their upload threads, the upload limit) over the real
// device SDK for the uploads; only the cameras' HTTP logins are played by
// the backend, so nothing leaves 127.0.0.1.
//
// The floor of one camera is what the protocol itself costs: the package at
// the link's rate (measured in the same run by a plain client making the
// same exchange into a sink with blocking sends and no pauses) plus the
// pauses the upload mandates (20 ms after every 1 MiB piece, 10 ms in the
// device phase, 200 ms before the final acknowledgement). With n cameras and
// a limit of k, the reference is the sum of the floors divided by k; the
// figure is the job's total (start to the last camera's result) against it.
//
//   build/bench/bench_batch_upgrade [cameras [limit [MiB]]]   (default: 12 3 16)
#include "bench_util.h"
#include "upload_peer.h"

#include "fennick/deviceupgradethread.h"
#include "fennick/fennickapp.h"
#include "fennick/sdkseam.h"
#include "search/batchjobs.h"
#include "fennick/mactext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::seconds;
using bench::median;
using bench::connectLoopback;

// The update peer and its timing: upload_peer.h.

std::vector<char> makePackage(std::size_t size)
{
    std::vector<char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 131 + (i >> 9)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;  // no prepare step
    return data;
}


// ---------------------------------------------------------------------------
// Phase timings of each camera's turn, seconds from the job's start. The
// upload thread is the calling thread of every hook below (the limit read,
// the reports, the backend's calls), so a thread is bound to its camera by
// its first report (4, the slot taken).

struct Turn
{
    double started = -1;     // the upload thread's first look at the limit
    double slot = -1;        // the slot taken (report 4)
    double loginBegin = -1;  // the upload module's binary login
    double loginEnd = -1;
    double beatBegin = -1;   // the camera's heartbeat closed
    double beatEnd = -1;
    double uploadBegin = -1;  // Upload(): the package sent, the device phase, the acknowledgement
    double sent = -1;         // progress 100 of the send phase
    double cameraDone = -1;   // the camera's done record
    double uploadEnd = -1;
    double closeBegin = -1;  // the upload module closed
    double closeEnd = -1;
    double beatOpenEnd = -1;  // the camera's heartbeat opened again: the slot goes back next
    double result = -1;       // the last report
    int slotsHeld = 0;        // slots held, this one's included, when it took its own
    std::vector<double> pieces;  // each piece's progress report (after its send, before its pause)
};

class Phases
{
public:
    void start() { m_start = Clock::now(); }
    double now() const { return seconds(m_start, Clock::now()); }

    // The first limit read of an upload thread.
    void threadSeen()
    {
        const double t = now();
        QMutexLocker l(&m_lock);
        m_firstSeen.emplace(QThread::currentThread(), t);
    }
    void bind(const QString& mac)
    {
        const double t = now();
        QMutexLocker l(&m_lock);
        QThread* self = QThread::currentThread();
        m_macOf[self] = mac;
        Turn& turn = m_turns[mac];
        auto seen = m_firstSeen.find(self);
        turn.started = seen == m_firstSeen.end() ? -1 : seen->second;
        turn.slot = t;
        turn.slotsHeld = UpdateThreadCountManager::getCount();
    }
    // Sets the member of the calling thread's camera to now (once unless
    // again is true); false when the thread is no upload thread.
    bool mark(double Turn::*field, bool again = false)
    {
        const double t = now();
        QMutexLocker l(&m_lock);
        auto it = m_macOf.find(QThread::currentThread());
        if (it == m_macOf.end())
            return false;
        Turn& turn = m_turns[it->second];
        if (again || turn.*field < 0)
            turn.*field = t;
        return true;
    }
    void piece()
    {
        const double t = now();
        QMutexLocker l(&m_lock);
        auto it = m_macOf.find(QThread::currentThread());
        if (it != m_macOf.end())
            m_turns[it->second].pieces.push_back(t);
    }
    std::map<QString, Turn> turns()
    {
        QMutexLocker l(&m_lock);
        return m_turns;
    }

private:
    Clock::time_point m_start = Clock::now();
    QMutex m_lock;
    std::map<QThread*, double> m_firstSeen;
    std::map<QThread*, QString> m_macOf;
    std::map<QString, Turn> m_turns;
};

Phases g_phases;

// The backend: the real SDK for the uploads, the cameras' logins and reads
// played (each camera's update port is its sink's port).
class UploadOnlySdk : public fennick::SdkBackend
{
public:
    std::map<uint16_t, int> sinkByHttpPort;   // camera's HTTP port -> sink port

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        if (type == NET_MODULE_UPLOAD) {
            g_phases.mark(&Turn::loginBegin);
            const ZVK_RESULT r =
                SdkBackend::OpenModule(type, ip, port, user, password, context, handle);
            g_phases.mark(&Turn::loginEnd);
            return r;
        }
        QMutexLocker l(&m_lock);
        void* h = reinterpret_cast<void*>(++m_next);
        m_played[h] = port;
        *handle = h;
        return ZVK_OK;
    }
    ZVK_RESULT CloseModule(void* handle) override
    {
        {
            QMutexLocker l(&m_lock);
            if (m_played.erase(handle))
                return ZVK_OK;
        }
        g_phases.mark(&Turn::closeBegin);
        const ZVK_RESULT r = SdkBackend::CloseModule(handle);
        g_phases.mark(&Turn::closeEnd);
        return r;
    }
    ZVK_RESULT Upload(void* handle, const char* path, void* context) override
    {
        g_phases.mark(&Turn::uploadBegin);
        const ZVK_RESULT r = SdkBackend::Upload(handle, path, context);
        g_phases.mark(&Turn::uploadEnd);
        return r;
    }
    ZVK_RESULT GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record, unsigned long,
                        unsigned long) override
    {
        if (type == ZVK_CFG_SYSINFO) {
            static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
            static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
        } else if (type == ZVK_CFG_NET) {
            QMutexLocker l(&m_lock);
            static_cast<_ZVK_NET_CFG_S*>(record)->update =
                uint16_t(sinkByHttpPort[m_played[handle]]);
        }
        return ZVK_OK;
    }
    ZVK_RESULT GetCapability(void*, _ZVK_CAPABILITY_HEAD_S*, char*, unsigned long, char*) override
    {
        return ZVK_OK;
    }
    ZVK_RESULT UpdateConnPort(void*, uint16_t) override { return ZVK_OK; }
    // The cameras' heartbeats are played: what is timed is the upload
    // thread's way around them.
    ZVK_RESULT OpenHeartBeat(void*) override
    {
        g_phases.mark(&Turn::beatOpenEnd, true);
        return ZVK_OK;
    }
    ZVK_RESULT CloseHeartBeat(void*) override
    {
        g_phases.mark(&Turn::beatBegin);
        g_phases.mark(&Turn::beatEnd);
        return ZVK_OK;
    }
    ZVK_RESULT SearchAllDevice(unsigned long, void*, const char*) override { return ZVK_OK; }
    ZVK_RESULT StopSearchAllDevice() override { return ZVK_OK; }
    ZVK_RESULT OpenUdpSocket() override { return ZVK_OK; }
    ZVK_RESULT CloseUdpSocket() override { return ZVK_OK; }

private:
    QMutex m_lock;
    std::map<void*, uint16_t> m_played;
    uintptr_t m_next = 0x1000;
};

// Prints each camera's turn (ms from the job's start) and, per phase, the
// median and the largest over the cameras, and where the slots' time went.
void printPhases(const std::map<QString, Turn>& turns, double floorS, double total, int limit)
{
    std::vector<Turn> order;
    for (const auto& t : turns)
        order.push_back(t.second);
    std::sort(order.begin(), order.end(),
              [](const Turn& a, const Turn& b) { return a.slot < b.slot; });
    auto span = [](double a, double b) { return a >= 0 && b >= 0 ? (b - a) * 1e3 : std::nan(""); };
    std::printf("\nturns (ms from the job's start): started, slot, login, heartbeat closed, "
                "upload (sent, camera done, acknowledged), module closed, slot given back\n");
    std::printf("%8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "started", "slot", "login",
                "beat_off", "upl_from", "sent", "cam_done", "acked", "closed", "released");
    for (const Turn& t : order)
        std::printf("%8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n",
                    t.started * 1e3, t.slot * 1e3, t.loginEnd * 1e3, t.beatEnd * 1e3,
                    t.uploadBegin * 1e3, t.sent * 1e3, t.cameraDone * 1e3, t.uploadEnd * 1e3,
                    t.closeEnd * 1e3, t.beatOpenEnd * 1e3);

    struct Phase
    {
        const char* name;
        std::vector<double> ms;
    };
    std::vector<Phase> phases = {
        {"job to thread (the job's turn, thread start)", {}},
        {"slot wait", {}},
        {"slot to login (report 4, upgrade login read)", {}},
        {"login (upload module)", {}},
        {"login to heartbeat close", {}},
        {"heartbeat close", {}},
        {"heartbeat close to upload (report 1)", {}},
        {"send (package, 20 ms per piece)", {}},
        {"device phase (to the camera's done)", {}},
        {"acknowledgement (200 ms pause, ack)", {}},
        {"upload to module close", {}},
        {"module close", {}},
        {"close to slot given back (heartbeat open)", {}},
        {"slot held in all", {}},
        {"slot held above the floor", {}},
        {"hand-over (a slot given back to the next slot taken)", {}},
        {"send: upload call to the first piece handed over", {}},
        {"send: piece to piece, above the 20 ms pause", {}},
    };
    double held = 0;
    std::vector<double> releases;
    for (const Turn& t : order) {
        // The first 13 phases lie between consecutive turns of the job.
        const double turns[] = {0,          t.started,  t.slot,       t.loginBegin, t.loginEnd,
                                t.beatBegin, t.beatEnd, t.uploadBegin, t.sent,      t.cameraDone,
                                t.uploadEnd, t.closeBegin, t.closeEnd, t.beatOpenEnd};
        for (std::size_t i = 0; i + 1 < std::size(turns); ++i)
            phases[i].ms.push_back(span(turns[i], turns[i + 1]));
        const double h = span(t.slot, t.beatOpenEnd);
        phases[13].ms.push_back(h);
        phases[14].ms.push_back(h - floorS * 1e3);
        if (!std::isnan(h))
            held += h;
        // The slot this one took was given back by the latest release before it.
        double before = -1;
        for (double r : releases)
            if (r <= t.slot)
                before = std::max(before, r);
        if (before >= 0 && int(releases.size()) >= limit)
            phases[15].ms.push_back(span(before, t.slot));
        if (t.beatOpenEnd >= 0)
            releases.push_back(t.beatOpenEnd);
        if (!t.pieces.empty())
            phases[16].ms.push_back(span(t.uploadBegin, t.pieces.front()));
        for (std::size_t i = 1; i < t.pieces.size(); ++i)
            phases[17].ms.push_back(span(t.pieces[i - 1], t.pieces[i]) - kPiecePauseS * 1e3);
    }
    std::printf("\n%-56s %9s %9s\n", "phase (over the cameras)", "median_ms", "max_ms");
    for (Phase& p : phases) {
        p.ms.erase(std::remove_if(p.ms.begin(), p.ms.end(), [](double v) { return std::isnan(v); }),
                   p.ms.end());
        if (p.ms.empty())
            continue;
        std::printf("%-56s %9.1f %9.1f\n", p.name, median(p.ms),
                    *std::max_element(p.ms.begin(), p.ms.end()));
    }
    std::printf("slots: %.1f ms held in all over %d slots = %.1f ms each against a total of "
                "%.1f ms (%.1f ms of slot time unused)\n",
                held, limit, held / limit, total * 1e3, total * 1e3 - held / limit);
}

}  // namespace

int main(int argc, char** argv)
{
    const int cameras = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const int limit = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int mib = argc > 3 ? std::max(1, std::atoi(argv[3])) : 16;
    QCoreApplication qapp(argc, argv);

    std::vector<pid_t> sinks;
    std::vector<int> ports;
    for (int i = 0; i < cameras; ++i) {
        pid_t pid = -1;
        const int port = startSink(pid);
        if (!port) {
            std::fprintf(stderr, "bench_batch_upgrade: a sink did not start\n");
            return 1;
        }
        sinks.push_back(pid);
        ports.push_back(port);
    }
    const std::size_t size = std::size_t(mib) << 20;
    const std::vector<char> package = makePackage(size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.dev"));
    {
        FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
        if (!f || std::fwrite(package.data(), 1, package.size(), f) != package.size()) {
            std::fprintf(stderr, "bench_batch_upgrade: cannot write the package\n");
            return 1;
        }
        std::fclose(f);
    }

    // The link's rate, measured now into one of the sinks.
    plainUpload(ports[0], package);
    std::vector<double> link;
    for (int round = 0; round < 5; ++round) {
        const Times p = plainUpload(ports[0], package);
        if (p.ok)
            link.push_back(p.send);
    }
    const double pieces = double((size + kPiece - 1) / kPiece);
    const double floorS = median(link) + pieces * kPiecePauseS + kReceivePauseS + kAckPauseS;

    UploadOnlySdk sdk;
    fennick::SetSdkBackend(&sdk);
    QObject window;
    FennickApp app;
    app.Init(FennickApp::kEnglish, dir.path());
    app.SetMainWnd(&window);
    app.SetAuth(QStringLiteral("admin"), QStringLiteral("bench"));
    app.SetUpgradeThreadMaxSource([limit] {
        g_phases.threadSeen();
        return limit;
    });
    // An upload has begun with its state 4 (it holds a slot); its last
    // report is its result. Failures are any other final state.
    std::atomic<int> begun{0};
    std::atomic<int> failed{0};
    QObject::connect(&app, &FennickApp::FactoryResult, &window,
                     [&](QString mac, int step, int state, QString hex) {
                         if (step != 1)
                             return;
                         if (state == kUpgradePreparing)
                             g_phases.bind(mac);
                         else if (state == kUpgradeSending && hex == QLatin1String("64000000"))
                             g_phases.mark(&Turn::sent);
                         else if (state == kUpgradeSending && !hex.isEmpty())
                             g_phases.piece();
                         else if (state == kUpgradeDone)
                             g_phases.mark(&Turn::cameraDone);
                         g_phases.mark(&Turn::result, true);
                         if (state == kUpgradePreparing)
                             ++begun;
                         else if (state != kUpgradeSending && state != kUpgradeWriting
                                  && state != kUpgradeDone)
                             ++failed;
                     },
                     Qt::DirectConnection);
    QStringList macs;
    for (int i = 0; i < cameras; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX r;
        std::memset(&r, 0, sizeof r);
        const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, uint8_t(i >> 8), uint8_t(i + 1)};
        std::memcpy(r.MacAddress, mac, 6);
        std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "127.0.0.1");
        std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "V1.0.3.20-build:20250101000000");
        r.HttpPort = uint16_t(20000 + i);
        sdk.sinkByHttpPort[r.HttpPort] = ports[std::size_t(i)];
        app.OnSearchEvent(&r, 0);
        macs << toStdMacString(mac);
    }
    QElapsedTimer wait;
    wait.start();
    auto allOpen = [&] {
        for (const auto& o : app.Objects())
            if (!o->IsDeviceOpen())
                return false;
        return app.ObjectCount() == cameras;
    };
    while (!allOpen() && wait.elapsed() < 10000)
        QThread::msleep(5);

    int peak = 0;
    CUpgradeThread job(&app);
    const auto start = Clock::now();
    g_phases.start();
    job.StartThread(path, macs);
    // The end: every upload has begun, none holds a slot, none runs. The
    // check is a slow poll, so that this thread takes no processor time from
    // the uploads; the end itself is the time the last upload thread was
    // about to give its slot back (its last step, timed by the hooks).
    while (!(begun.load() == cameras && UpdateThreadCountManager::getCount() == 0
             && !app.IsUpgrading())
           && seconds(start, Clock::now()) < 600)
        QThread::msleep(10);
    const double polled = seconds(start, Clock::now());
    double total = 0;
    for (const auto& t : g_phases.turns()) {
        total = std::max(total, std::max(t.second.beatOpenEnd, t.second.result));
        peak = std::max(peak, t.second.slotsHeld);
    }
    if (total <= 0)
        total = polled;
    job.wait();
    const double reference = floorS * cameras / limit;
    std::printf("firmware upgrade of %d cameras, %d MiB each, UpgradeThreadMax %d, loopback sinks\n",
                cameras, mib, limit);
    std::printf("%10s %10s %12s %12s %10s %6s %6s %6s\n", "link_ms", "floor_ms", "sum/limit_ms",
                "total_ms", "ratio", "peak", "begun", "failed");
    std::printf("%10.1f %10.1f %12.1f %12.1f %10.3f %6d %6d %6d\n", median(link) * 1e3,
                floorS * 1e3, reference * 1e3, total * 1e3, total / reference, peak, begun.load(),
                failed.load());
    printPhases(g_phases.turns(), floorS, total, limit);
    std::fflush(stdout);
    app.UnInit();
    fennick::SetSdkBackend(nullptr);
    for (pid_t pid : sinks) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return 0;
}
