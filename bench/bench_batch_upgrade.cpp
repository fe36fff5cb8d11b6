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


// The backend: the real SDK for the uploads, the cameras' logins and reads
// played (each camera's update port is its sink's port).
class UploadOnlySdk : public fennick::SdkBackend
{
public:
    std::map<uint16_t, int> sinkByHttpPort;   // camera's HTTP port -> sink port

    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        if (type == NET_MODULE_UPLOAD)
            return SdkBackend::OpenModule(type, ip, port, user, password, context, handle);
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
        return SdkBackend::CloseModule(handle);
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
    ZVK_RESULT OpenHeartBeat(void*) override { return ZVK_OK; }
    ZVK_RESULT CloseHeartBeat(void*) override { return ZVK_OK; }
    ZVK_RESULT SearchAllDevice(unsigned long, void*, const char*) override { return ZVK_OK; }
    ZVK_RESULT StopSearchAllDevice() override { return ZVK_OK; }
    ZVK_RESULT OpenUdpSocket() override { return ZVK_OK; }
    ZVK_RESULT CloseUdpSocket() override { return ZVK_OK; }

private:
    QMutex m_lock;
    std::map<void*, uint16_t> m_played;
    uintptr_t m_next = 0x1000;
};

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
    app.SetUpgradeThreadMaxSource([limit] { return limit; });
    // An upload has begun with its state 4 (it holds a slot); its last
    // report is its result. Failures are any other final state.
    std::atomic<int> begun{0};
    std::atomic<int> failed{0};
    QObject::connect(&app, &FennickApp::FactoryResult, &window,
                     [&](QString, int step, int state, QString) {
                         if (step != 1)
                             return;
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
        macs << FennickApp::toStdMacString(mac);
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
    job.StartThread(path, macs);
    // The end: every upload has begun, none holds a slot, none runs.
    while (!(begun.load() == cameras && UpdateThreadCountManager::getCount() == 0
             && !app.IsUpgrading())
           && seconds(start, Clock::now()) < 600) {
        peak = std::max(peak, UpdateThreadCountManager::getCount());
        QThread::usleep(500);
    }
    const double total = seconds(start, Clock::now());
    job.wait();
    const double reference = floorS * cameras / limit;
    std::printf("firmware upgrade of %d cameras, %d MiB each, UpgradeThreadMax %d, loopback sinks\n",
                cameras, mib, limit);
    std::printf("%10s %10s %12s %12s %10s %6s %6s %6s\n", "link_ms", "floor_ms", "sum/limit_ms",
                "total_ms", "ratio", "peak", "begun", "failed");
    std::printf("%10.1f %10.1f %12.1f %12.1f %10.3f %6d %6d %6d\n", median(link) * 1e3,
                floorS * 1e3, reference * 1e3, total * 1e3, total / reference, peak, begun.load(),
                failed.load());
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
