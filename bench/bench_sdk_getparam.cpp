// Configuration reads per second: the SDK's GetParam (one CGI exchange: a
// fresh connection, the GET, the framed reply, the codec, the close) against
// a plain one-connection-per-request loop of the same request to the same
// peer in the same run. The peer is a fast static HTTP server (nginx, started
// by this program on 127.0.0.1 in the test network's PC namespace) answering
// every path with the same document (a login id and an RTSP element), so the
// figures measure the client's side. When wrk is installed, its rate over
// one kept-open connection is reported as the peer's ceiling.
//
//   tools/lab/lab run --cameras 4 -- build/bench/bench_sdk_getparam
//
// Skipped outside the test network.
#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const int kPort = 18481;
const char kDocument[] =
    "<?xml version='1.0'?><root><authid>benchsession</authid><rtsp authorized='1' port='554' "
    "videoflag='live' audioflag='audio' audiobackflag='back' mtu='1400' rtspsport='322' "
    "/></root>";
const char kTarget[] = "/cgi/network.cgi?get=rtsp&data=1700000000&auth=benchsession";

bool inLab()
{
    const char* lab = std::getenv("VANTREL_LAB");
    return lab && *lab;
}

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The nginx child of this program.
class Peer
{
public:
    bool Start()
    {
        char dirTemplate[] = "/tmp/vantrel-bench-nginx-XXXXXX";
        if (!::mkdtemp(dirTemplate))
            return false;
        m_dir = dirTemplate;
        std::ofstream conf(m_dir + "/nginx.conf");
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << m_dir << "/nginx.pid;\nerror_log " << m_dir << "/error.log;\n"
             << "events { worker_connections 1024; }\n"
             << "http {\n  access_log off;\n"
             << "  client_body_temp_path " << m_dir << "/body;\n"
             << "  proxy_temp_path " << m_dir << "/proxy;\n"
             << "  fastcgi_temp_path " << m_dir << "/fastcgi;\n"
             << "  uwsgi_temp_path " << m_dir << "/uwsgi;\n"
             << "  scgi_temp_path " << m_dir << "/scgi;\n"
             << "  server {\n    listen 127.0.0.1:" << kPort << ";\n"
             << "    location / { default_type text/xml; return 200 \"" << kDocument << "\"; }\n"
             << "  }\n}\n";
        conf.close();
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string prefix = m_dir + "/";
            const std::string confPath = m_dir + "/nginx.conf";
            const std::string errorLog = m_dir + "/error.log";
            ::execl("/usr/sbin/nginx", "nginx", "-p", prefix.c_str(), "-e", errorLog.c_str(), "-c",
                    confPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (m_pid < 0)
            return false;
        for (int i = 0; i < 200; ++i) {
            const int fd = connectLoopback(kPort);
            if (fd >= 0) {
                ::close(fd);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    ~Peer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (!m_dir.empty())
            std::system(("rm -rf '" + m_dir + "'").c_str());
    }

private:
    pid_t m_pid = -1;
    std::string m_dir;
};

// One request on a connection of its own: the GET head the SDK sends, the
// reply read until its head and Content-Length are in, the close.
bool plainRequest(std::string& scratch)
{
    const int fd = connectLoopback(kPort);
    if (fd < 0)
        return false;
    char head[512];
    const int n = std::snprintf(head, sizeof head,
                                "GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAccept: */*\r\n"
                                "cache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n",
                                kTarget, kPort);
    bool ok = ::send(fd, head, std::size_t(n), MSG_NOSIGNAL) == n;
    scratch.clear();
    char buffer[4096];
    std::size_t want = 0;
    while (ok) {
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0) {
            ok = false;
            break;
        }
        scratch.append(buffer, std::size_t(r));
        if (!want) {
            const std::size_t end = scratch.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const std::size_t cl = scratch.find("Content-Length: ");
            if (cl == std::string::npos || cl > end) {
                ok = false;
                break;
            }
            want = end + 4 + std::strtoul(scratch.c_str() + cl + 16, nullptr, 10);
        }
        if (scratch.size() >= want)
            break;
    }
    ::close(fd);
    return ok;
}

// Requests per second of wrk over one kept-open connection, or 0.
double wrkRate()
{
    if (::access("/usr/bin/wrk", X_OK) != 0)
        return 0;
    const std::string cmd = "/usr/bin/wrk -t1 -c1 -d2s 'http://127.0.0.1:" + std::to_string(kPort)
                            + kTarget + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    char line[512];
    double rate = 0;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "Requests/sec: %lf", &rate) == 1)
            break;
    ::pclose(p);
    return rate;
}

void BM_GetParamVsPlainRequest(benchmark::State& state)
{
    if (!inLab()) {
        state.SkipWithError("runs only inside the test network (tools/lab)");
        return;
    }
    Peer peer;
    if (!peer.Start()) {
        state.SkipWithError("nginx did not start");
        return;
    }
    void* handle = nullptr;
    if (ZVKNET_OpenModule(NET_MODULE_PARAM, "127.0.0.1", kPort, "admin", "admin123", nullptr,
                          &handle)
        != ZVK_OK) {
        state.SkipWithError("login to the peer failed");
        return;
    }
    const int rounds = 5;
    const int perRound = int(state.range(0));
    double sdkSeconds = 0, plainSeconds = 0;
    long sdkFailures = 0, plainFailures = 0;
    std::string scratch;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Alternate so that drift of the machine hits both alike.
            auto t0 = Clock::now();
            for (int i = 0; i < perRound; ++i)
                plainFailures += plainRequest(scratch) ? 0 : 1;
            auto t1 = Clock::now();
            for (int i = 0; i < perRound; ++i) {
                _ZVK_RTSP_CFG_S rtsp{};
                if (ZVKNET_GetParam(handle, ZVK_CFG_RTSP, &rtsp, 0, 0) != ZVK_OK || rtsp.port != 554)
                    ++sdkFailures;
            }
            auto t2 = Clock::now();
            plainSeconds += seconds(t0, t1);
            sdkSeconds += seconds(t1, t2);
        }
    }
    const double total = double(rounds) * perRound * double(state.iterations());
    const double sdkRate = total / sdkSeconds;
    const double plainRate = total / plainSeconds;
    state.counters["getparam_per_s"] = sdkRate;
    state.counters["plain_per_s"] = plainRate;
    state.counters["ratio_sdk_over_plain"] = sdkRate / plainRate;
    state.counters["sdk_failures"] = double(sdkFailures);
    state.counters["plain_failures"] = double(plainFailures);
    state.counters["wrk_keepalive_per_s"] = wrkRate();
    ZVKNET_CloseModule(handle);
}

BENCHMARK(BM_GetParamVsPlainRequest)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
