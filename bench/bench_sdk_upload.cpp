// Firmware upload against the protocol's floor, on loopback.
//
// The camera side is a small sink of this program (a child process, so its
// CPU is not ours): it accepts one connection at a time, answers the binary
// login, swallows packet 704 whatever its size, and answers 403 as soon as
// the last byte is in; then it reads the client's acknowledgement.
//
// The floor is what the protocol itself costs: the package's bytes at the
// link's rate plus the pauses the upload mandates (20 ms after every 1 MiB
// piece; 10 ms after the device phase's receive that brings the camera's
// answer, here at once; 200 ms before the final acknowledgement). The link's rate is
// measured in the same run by a plain client that makes the same exchange
// into the same sink with blocking sends from memory and no pauses.
//
//   build/bench/bench_sdk_upload [MiB...]      (default: 4 32)
//
// Per size, after a warm-up, five rounds of plain and SDK uploads in turn;
// it prints the medians: the plain transfer (the link), the floor, the SDK's
// send phase (login done to the last piece handed over, from event 6 stage 1
// percent 100) and whole upload (ZVKNET_Upload), and the ratios of the SDK's
// figures to the floor (1.00: the SDK adds nothing to what the protocol
// asks). The SDK is used only through zvknet.h. Nothing leaves 127.0.0.1.
#include "bench_util.h"
#include "upload_peer.h"
#include "sdk/zvknet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using bench::seconds;
using bench::median;
using bench::connectLoopback;

// The update peer and its timing: upload_peer.h.

std::mutex g_lock;
Clock::time_point g_sent;  // event 6, stage 1, percent 100

int onEvent(unsigned int code, long record)
{
    if (code == ZVK_EVENT_UPDATE) {
        const auto* info = reinterpret_cast<const _ZVK_EVENT_UPDATE_INFO*>(record);
        if (info->stage == 1 && info->percent == 100) {
            std::lock_guard<std::mutex> guard(g_lock);
            g_sent = Clock::now();
        }
    }
    return 0;
}

Times sdkUpload(int port, const std::string& path)
{
    Times t;
    void* handle = nullptr;
    if (ZVKNET_OpenModule(NET_MODULE_UPLOAD, "127.0.0.1", std::uint16_t(port), "bench", "bench",
                          nullptr, &handle)
        != ZVK_OK)
        return t;
    const auto start = Clock::now();
    const int r = ZVKNET_Upload(handle, path.c_str(), nullptr);
    const auto end = Clock::now();
    ZVKNET_CloseModule(handle);
    std::lock_guard<std::mutex> guard(g_lock);
    t.send = seconds(start, g_sent);
    t.total = seconds(start, end);
    t.ok = r == ZVK_OK;
    return t;
}

std::vector<char> makePackage(std::size_t size)
{
    std::vector<char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 131 + (i >> 9)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;  // no prepare step
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {4, 32};
    pid_t sink = -1;
    const int port = startSink(sink);
    if (!port) {
        std::fprintf(stderr, "bench_sdk_upload: the sink did not start\n");
        return 1;
    }
    ZVKNET_SetEventCallback(onEvent);
    std::printf("firmware upload into a loopback sink (port %d); floor = bytes at the link's rate "
                "+ %.0f ms per MiB piece + %.0f ms in the device phase + %.0f ms before the "
                "acknowledgement\n",
                port, kPiecePauseS * 1e3, kReceivePauseS * 1e3, kAckPauseS * 1e3);
    std::printf("%6s %10s %10s %10s %10s %10s %10s %10s %6s\n", "MiB", "link_ms", "link_MiBps",
                "floor_ms", "sdk_send", "sdk_total", "send/floor", "total/floor", "failed");
    for (int mib : sizes) {
        const std::size_t size = std::size_t(mib) << 20;
        const std::vector<char> package = makePackage(size);
        char name[] = "/tmp/vantrel-bench-upload-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0 || ::write(fd, package.data(), package.size()) != ssize_t(package.size())) {
            std::fprintf(stderr, "bench_sdk_upload: cannot write the package\n");
            return 1;
        }
        ::close(fd);
        const std::string path = name;

        plainUpload(port, package);  // warm-up
        sdkUpload(port, path);
        std::vector<double> link, send, total;
        int failures = 0;
        for (int round = 0; round < 5; ++round) {
            const Times p = plainUpload(port, package);
            const Times s = sdkUpload(port, path);
            if (!p.ok || !s.ok) {
                ++failures;
                continue;
            }
            link.push_back(p.send);
            send.push_back(s.send);
            total.push_back(s.total);
        }
        ::unlink(name);
        const double pieces = double((size + kPiece - 1) / kPiece);
        const double linkS = median(link);
        const double sendFloor = linkS + pieces * kPiecePauseS;
        const double floorS = sendFloor + kReceivePauseS + kAckPauseS;
        std::printf("%6d %10.1f %10.0f %10.1f %10.1f %10.1f %10.2f %10.2f %6d\n", mib, linkS * 1e3,
                    double(mib) / linkS, floorS * 1e3, median(send) * 1e3, median(total) * 1e3,
                    median(send) / sendFloor, median(total) / floorS, failures);
        std::fflush(stdout);
    }
    ::kill(sink, SIGTERM);
    int status = 0;
    ::waitpid(sink, &status, 0);
    return 0;
}
