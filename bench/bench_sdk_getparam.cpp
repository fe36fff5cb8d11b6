// Sequential configuration reads: the SDK's GetParam (one CGI exchange: a
// fresh connection, the GET, the framed reply, the codec, the close) against
// references on the same peer in the same run:
//  - a plain loop making the same request, one connection per request (the
//    reply read to its Content-Length, then the close);
//  - the plain loop that then reads the reply as the codec does (CHXml's
//    load, root/rtsp and its seven attributes): what the SDK's own exchange
//    costs beyond the decoding shows against it;
//  - wrk with one connection and one thread and "Connection: close", so it
//    too opens a connection per request.
// The peer is nginx, started by this program on a free loopback port with a
// temporary configuration, answering every path with the same ~330-byte XML
// document (a session id, an RTSP element and some padding), so the figures
// measure the client's side; a second port of the same nginx answers with a
// fuller camera's reply (24 values more that the RTSP record does not model,
// which the SDK reads past), read by the SDK (a module of its own) and
// the plain loop with the codec's reading in turns as well. Nothing leaves
// 127.0.0.1; no lab is needed.
//
//   build/bench/bench_sdk_getparam [rounds] [requests-per-round]
//   build/bench/bench_sdk_getparam --saves [n]   (the in-process saves alone)
//
// After a warm-up, each round runs the three loops in turns of kChunk
// requests (the order rotating from turn to turn), then wrk for a second.
// The rate of a connection-per-request loop drifts with the kernel's
// TIME_WAIT state and the machine's load; loops that take short turns meet
// the same drift, where long blocks one after the other scattered the ratio
// by a tenth either way. Per round it prints the rates, the ratios, and the
// client CPU per request (getrusage of this process) of the SDK and the
// plain loop, all of it and its user-space part; then the medians.
#include "bench_util.h"
#include "sdk/paramobj.h"
#include "sdk/params/params_event.h"
#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"
#include "core_base/chxml.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::seconds;
using bench::processCpuS;
using bench::median;
using bench::connectLoopback;

using Clock = std::chrono::steady_clock;

// About 330 bytes: what a camera answers a configuration read with.
const char kDocument[] =
    "<?xml version='1.0'?><root><authid>benchsession</authid><rtsp authorized='1' port='554' "
    "videoflag='live' audioflag='audio' audiobackflag='back' mtu='1400' rtspsport='322' "
    "/><device name='Bench camera 0007' model='IPC-B2' serial='SN-0007-000000000000' "
    "firmware='V1.0.4.3-build:20250707000000' hardware='hw2' uptime='123456'/></root>";
// The same read as a fuller camera answers it: the RTSP element with eight
// attributes more and four stream elements of four attributes each, none of
// which the RTSP record models; with the device element's seven, 31 values
// the read keeps as sent.
const char kFullDocument[] =
    "<?xml version='1.0'?><root><authid>benchsession</authid><rtsp authorized='1' port='554' "
    "videoflag='live' audioflag='audio' audiobackflag='back' mtu='1400' rtspsport='322' "
    "multicast='0' mcastaddr='239.255.42.42' mcastport='15000' rtpmin='20000' rtpmax='30000' "
    "timeout='60' keepalive='1' authmode='digest'>"
    "<stream id='1' codec='h264' profile='high' path='/live/main'/>"
    "<stream id='2' codec='h264' profile='main' path='/live/sub'/>"
    "<stream id='3' codec='mjpeg' profile='base' path='/live/third'/>"
    "<stream id='4' codec='pcma' profile='none' path='/live/audio'/></rtsp>"
    "<device name='Bench camera 0007' model='IPC-B2' serial='SN-0007-000000000000' "
    "firmware='V1.0.4.3-build:20250707000000' hardware='hw2' uptime='123456'/></root>";
constexpr int kFullUnmodelledMore = 8 + 4 * 4;
static_assert(kFullUnmodelledMore == 24, "the fuller reply carries 24 unmodelled values more");

// A motion record's read as a camera sends it: 28 segments written with
// two-digit hours, and attributes and elements no record models.
std::string MotionDocument()
{
    std::string doc = "<?xml version='1.0'?><root><motion ch='0' on='1' sensitivity='3' "
                      "threshold='10' persistent='0' model_rev='7' zone_mode='grid'><block>";
    for (int i = 0; i < 396; ++i)
        doc += "00";
    doc += "</block><action>1</action><action>0</action><action>0</action><action>0</action>";
    for (int i = 0; i < 28; ++i)
        doc += "<segment id='" + std::to_string(i) + "' on='1' begin_day='" + std::to_string(i % 7)
               + "' end_day='" + std::to_string(i % 7)
               + "' begin_hour='08' begin_minute='00' begin_second='00' begin_millisec='0' "
                 "end_hour='17' end_minute='30' end_second='00' end_millisec='0' type='0' "
                 "label='work' prio='2'/>";
    doc += "<hint level='1'>kept</hint></motion></root>";
    return doc;
}

const char kMotionTarget[] = "/cgi/event.cgi?get=motion&data=1700000000&auth=benchsession";

// Requests of one loop before the next takes its turn.
constexpr int kChunk = 50;

const char kTarget[] = "/cgi/network.cgi?get=rtsp&data=1700000000&auth=benchsession";

// A loopback port nobody listens on now (the kernel's choice).
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The nginx child of this program.
class Peer
{
public:
    bool Start()
    {
        m_port = freeLoopbackPort();
        do
            m_fullPort = freeLoopbackPort();
        while (m_fullPort == m_port);
        char dirTemplate[] = "/tmp/vantrel-bench-nginx-XXXXXX";
        if (m_port <= 0 || m_fullPort <= 0 || !::mkdtemp(dirTemplate))
            return false;
        m_dir = dirTemplate;
        std::ofstream(m_dir + "/motion.xml") << MotionDocument();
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
             << "  server {\n    listen 127.0.0.1:" << m_port << ";\n"
             << "    location / { default_type text/xml; return 200 \"" << kDocument << "\"; }\n"
             << "    location /cgi/event.cgi { default_type text/xml; root " << m_dir
             << "; try_files /motion.xml =404; }\n"
             << "  }\n"
             << "  server {\n    listen 127.0.0.1:" << m_fullPort << ";\n"
             << "    location / { default_type text/xml; return 200 \"" << kFullDocument << "\"; }\n"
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
            const int fd = connectLoopback(m_port);
            const int fullFd = fd >= 0 ? connectLoopback(m_fullPort) : -1;
            if (fd >= 0)
                ::close(fd);
            if (fullFd >= 0) {
                ::close(fullFd);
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
    int Port() const { return m_port; }
    // The port answering every path with the fuller reply.
    int FullPort() const { return m_fullPort; }

private:
    pid_t m_pid = -1;
    int m_port = -1;
    int m_fullPort = -1;
    std::string m_dir;
};

// One request on a connection of its own: the GET head the SDK sends, the
// reply read until its head and Content-Length are in, the close.
bool plainRequest(int port, std::string& scratch, const char* target = kTarget)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return false;
    char head[512];
    const int n = std::snprintf(head, sizeof head,
                                "GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAccept: */*\r\n"
                                "cache-control: no-cache\r\ncontent-type: multipart/form-data\r\n\r\n",
                                target, port);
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

// Requests per second of wrk, one connection and one thread, a new
// connection for every request, for the given seconds; 0 without wrk.
double wrkRate(int port, int durationS)
{
    if (::access("/usr/bin/wrk", X_OK) != 0)
        return 0;
    const std::string cmd = "/usr/bin/wrk -t1 -c1 -d" + std::to_string(durationS)
                            + "s -H 'Connection: close' 'http://127.0.0.1:" + std::to_string(port)
                            + kTarget + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    char line[512];
    double rate = 0;
    while (std::fgets(line, sizeof line, p))
        std::sscanf(line, "Requests/sec: %lf", &rate);
    ::pclose(p);
    return rate;
}

// The totals of one loop over a round.
struct Tally
{
    double wallS = 0;   // elapsed
    double cpuS = 0;    // this process's CPU, all of it
    double userS = 0;   // the user-space part of it
    long requests = 0;
    long failures = 0;

    double Rate() const { return wallS > 0 ? requests / wallS : 0; }
    double CpuUs() const { return requests ? cpuS * 1e6 / requests : 0; }
    double UserUs() const { return requests ? userS * 1e6 / requests : 0; }
};

// User-space CPU time of this process, in seconds.
double processUserCpuS()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

// Makes count requests and adds them to the tally.
template <typename Request>
void runChunk(Tally& t, int count, Request& request)
{
    const double cpu0 = processCpuS();
    const double user0 = processUserCpuS();
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i)
        t.failures += request() ? 0 : 1;
    t.wallS += seconds(t0, Clock::now());
    t.cpuS += processCpuS() - cpu0;
    t.userS += processUserCpuS() - user0;
    t.requests += count;
}

// A save as the program makes it, in this process: a read of the camera's
// reply, one edit, the write, the step that follows a write the camera
// took, and the next read; the write and the step after it timed against
// the codec's own write of the same edited record, made at the same moment
// (so both meet the same caches). Prints the median ratio of `rounds`
// rounds of n saves.
void saveRatio(int rounds, int n)
{
    const std::string reply = MotionDocument();
    NETSDK::CParamObj module;
    NETSDK::CParamMotion codec;
    std::string document, own;
    std::vector<double> ratio;
    for (int round = 0; round < rounds; ++round) {
        double saveS = 0, plainS = 0;
        for (int i = 0; i < n; ++i) {
            _ZVK_MOTION_CFG_S motion{};
            module.TakeReply(ZVK_CFG_MOTION, reply, &motion, 0, 0);
            motion.sensitivity = static_cast<uint8_t>(4 + i % 5);   // one edit
            const bool ownFirst = (i & 1) != 0;
            if (ownFirst) {
                const auto t0 = Clock::now();
                codec.OnXmlSearial(&motion, own, 0, 0);
                plainS += seconds(t0, Clock::now());
            }
            const auto t0 = Clock::now();
            NETSDK::CParamObj::WriteNote note;
            module.BuildWrite(ZVK_CFG_MOTION, &motion, 0, 0, document, note);
            module.WriteTaken(std::move(note));
            saveS += seconds(t0, Clock::now());
            if (!ownFirst) {
                const auto t1 = Clock::now();
                codec.OnXmlSearial(&motion, own, 0, 0);
                plainS += seconds(t1, Clock::now());
            }
        }
        ratio.push_back(saveS / plainS);
    }
    std::printf("a save's write of the motion record with one edit (the first write after its "
                "read, with the step after a taken write) / the codec's own write: %.2f "
                "(median of %d rounds of %d); kept for the motion read: %zu bytes\n",
                median(ratio), rounds, n, module.KeptFootprint());
}

}  // namespace

int main(int argc, char** argv)
{
    // --saves [n]: the saves alone, in this process (no peer, no network):
    // for a profiler, or a quick look at the write's ratio.
    if (argc > 1 && std::strcmp(argv[1], "--saves") == 0) {
        saveRatio(1, argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const int perBlock = argc > 2 ? std::max(10, std::atoi(argv[2])) : 2000;
    Peer peer;
    if (!peer.Start()) {
        std::fprintf(stderr, "bench_sdk_getparam: nginx did not start\n");
        return 1;
    }
    const int port = peer.Port();
    void* handle = nullptr;
    const int login = ZVKNET_OpenModule(NET_MODULE_PARAM, "127.0.0.1", std::uint16_t(port), "admin",
                                        "admin123", nullptr, &handle);
    if (login != ZVK_OK) {
        std::fprintf(stderr, "bench_sdk_getparam: login to the peer failed: 0x%X\n", unsigned(login));
        return 1;
    }
    void* fullHandle = nullptr;
    const int fullLogin = ZVKNET_OpenModule(NET_MODULE_PARAM, "127.0.0.1", std::uint16_t(peer.FullPort()),
                                            "admin", "admin123", nullptr, &fullHandle);
    if (fullLogin != ZVK_OK) {
        std::fprintf(stderr, "bench_sdk_getparam: login to the fuller peer failed: 0x%X\n", unsigned(fullLogin));
        return 1;
    }
    std::string scratch;
    auto plain = [&] { return plainRequest(port, scratch); };
    // The codec's reading of the RTSP reply after the plain loop's exchange
    // with the given peer.
    auto plainXmlAt = [&](int peerPort) {
        if (!plainRequest(peerPort, scratch))
            return false;
        const std::size_t body = scratch.find("\r\n\r\n");
        TARVIK::CHXml xml;
        if (body == std::string::npos || !xml.LoadFromText(scratch.c_str() + body + 4))
            return false;
        TARVIK::CHXmlElement* rtsp = xml.GetElement("root/rtsp");
        std::size_t read = 0;
        for (const char* name : {"port", "rtspsport", "authorized", "mtu", "videoflag",
                                 "audioflag", "audiobackflag"})
            read += TARVIK::CHXml::GetAttribute(rtsp, name).empty() ? 0 : 1;
        return read == 7;
    };
    auto sdkAt = [&](void* module) {
        _ZVK_RTSP_CFG_S rtsp{};
        return ZVKNET_GetParam(module, ZVK_CFG_RTSP, &rtsp, 0, 0) == ZVK_OK && rtsp.port == 554;
    };
    auto plainXml = [&] { return plainXmlAt(port); };
    auto sdk = [&] { return sdkAt(handle); };
    // The fuller reply: the same record, 24 unmodelled values more.
    auto plainFull = [&] { return plainXmlAt(peer.FullPort()); };
    auto sdkFull = [&] { return sdkAt(fullHandle); };
    // The motion read: the plain loop reads the record's values as the
    // codec does (the switches, the grid, the actions, every segment's
    // twelve values); the SDK reads it and keeps the reply.
    auto plainMotion = [&] {
        if (!plainRequest(port, scratch, kMotionTarget))
            return false;
        const std::size_t body = scratch.find("\r\n\r\n");
        TARVIK::CHXml xml;
        if (body == std::string::npos || !xml.LoadFromText(scratch.c_str() + body + 4))
            return false;
        TARVIK::CHXmlElement* motion = xml.GetElement("root/motion");
        std::size_t read = 0;
        for (const char* name : {"ch", "on", "sensitivity", "threshold", "persistent"})
            read += TARVIK::CHXml::GetAttribute(motion, name).empty() ? 0 : 1;
        read += xml.GetText("block", motion).empty() ? 0 : 1;
        TARVIK::CHXmlNodeList* actions = xml.GetElements("action", motion);
        for (int i = 0; i < TARVIK::CHXml::GetElementCount(actions); ++i)
            read += TARVIK::CHXml::GetText(TARVIK::CHXml::GetElement(actions, i)).empty() ? 0 : 1;
        TARVIK::CHXml::FreeNodeList(actions);
        TARVIK::CHXmlNodeList* segments = xml.GetElements("segment", motion);
        for (int i = 0; i < TARVIK::CHXml::GetElementCount(segments); ++i) {
            TARVIK::CHXmlElement* e = TARVIK::CHXml::GetElement(segments, i);
            for (const char* name : {"on", "begin_day", "end_day", "begin_hour", "begin_minute",
                                     "begin_second", "begin_millisec", "end_hour", "end_minute",
                                     "end_second", "end_millisec", "type"})
                read += TARVIK::CHXml::GetAttribute(e, name).empty() ? 0 : 1;
        }
        TARVIK::CHXml::FreeNodeList(segments);
        return read == 6 + 4 + 28 * 12;
    };
    auto sdkMotion = [&] {
        _ZVK_MOTION_CFG_S motion{};
        return ZVKNET_GetParam(handle, ZVK_CFG_MOTION, &motion, 0, 0) == ZVK_OK
               && motion.segment[27].end_hour == 17;
    };

    // Warm-up: caches, the allocator, the peer, the kernel's socket state.
    {
        Tally warm;
        runChunk(warm, perBlock / 2, plain);
        runChunk(warm, perBlock / 2, sdk);
        runChunk(warm, perBlock / 2, plainXml);
        runChunk(warm, perBlock / 4, sdkMotion);
        runChunk(warm, perBlock / 4, plainMotion);
        runChunk(warm, perBlock / 4, sdkFull);
        runChunk(warm, perBlock / 4, plainFull);
        wrkRate(port, 1);
    }

    std::printf("sequential GetParam against nginx on 127.0.0.1:%d (%zu-byte RTSP reply, %zu-byte "
                "RTSP reply with %d unmodelled values more on port %d, %zu-byte motion reply), %d rounds of "
                "%d requests each, alternated every %d\n",
                port, sizeof(kDocument) - 1, sizeof(kFullDocument) - 1, kFullUnmodelledMore, peer.FullPort(),
                MotionDocument().size(), rounds, perBlock, kChunk);
    std::printf("%-5s %8s %8s %8s %8s %9s %9s %9s %8s %9s %9s %9s %9s %9s %9s %6s\n", "round", "sdk/s",
                "plain/s", "xml/s", "wrk/s", "sdk/plain", "xml/plain", "sdk/xml", "sdk/wrk",
                "full", "motion", "sdk_cpu", "plain_cpu", "sdk_user", "plain_user", "failed");
    std::vector<double> sdkRates, plainRates, xmlRates, wrkRates, qPlain, qXmlPlain, qXml, qWrk,
        qFull, qMotion, sdkCpu, plainCpu, sdkUser, plainUser;
    long failures = 0;
    for (int r = 0; r < rounds; ++r) {
        // The loops take turns every kChunk requests, the first of each
        // turn rotating: all of them meet the same drift of the kernel's
        // socket state and the machine's load.
        Tally p, s, x, sm, xm, sf, xf;
        for (int done = 0, turn = 0; done < perBlock; done += kChunk, ++turn) {
            const int n = std::min(kChunk, perBlock - done);
            for (int k = 0; k < 7; ++k) {
                switch ((turn + k) % 7) {
                case 0: runChunk(p, n, plain); break;
                case 1: runChunk(s, n, sdk); break;
                case 2: runChunk(x, n, plainXml); break;
                case 3: runChunk(sm, n, sdkMotion); break;
                case 4: runChunk(xm, n, plainMotion); break;
                case 5: runChunk(sf, n, sdkFull); break;
                default: runChunk(xf, n, plainFull); break;
                }
            }
        }
        const double w = wrkRate(port, 1);
        if (sm.failures || xm.failures || sf.failures || xf.failures)
            std::fprintf(stderr, "failed: SDK motion %ld, plain motion %ld, SDK fuller %ld, plain fuller %ld\n",
                         sm.failures, xm.failures, sf.failures, xf.failures);
        const long roundFailures =
            p.failures + s.failures + x.failures + sm.failures + xm.failures + sf.failures + xf.failures;
        failures += roundFailures;
        const double qp = s.Rate() / p.Rate();
        const double qxp = x.Rate() / p.Rate();
        const double qx = s.Rate() / x.Rate();
        const double qw = w > 0 ? s.Rate() / w : -1;
        const double qm = sm.Rate() / xm.Rate();
        const double qf = sf.Rate() / xf.Rate();
        std::printf("%-5d %8.0f %8.0f %8.0f %8.0f %9.3f %9.3f %9.3f %8.2f %9.3f %9.3f %7.1fus %7.1fus "
                    "%7.1fus %7.1fus %6ld\n",
                    r + 1, s.Rate(), p.Rate(), x.Rate(), w, qp, qxp, qx, qw, qf, qm, s.CpuUs(),
                    p.CpuUs(), s.UserUs(), p.UserUs(), roundFailures);
        sdkRates.push_back(s.Rate());
        plainRates.push_back(p.Rate());
        xmlRates.push_back(x.Rate());
        qPlain.push_back(qp);
        qXmlPlain.push_back(qxp);
        qXml.push_back(qx);
        qMotion.push_back(qm);
        qFull.push_back(qf);
        if (w > 0) {
            wrkRates.push_back(w);
            qWrk.push_back(qw);
        }
        sdkCpu.push_back(s.CpuUs());
        plainCpu.push_back(p.CpuUs());
        sdkUser.push_back(s.UserUs());
        plainUser.push_back(p.UserUs());
    }
    std::printf("median: SDK %.0f/s, plain %.0f/s, plain+XML %.0f/s, wrk %.0f/s; SDK/plain %.3f, "
                "plain+XML/plain %.3f, SDK/plain+XML %.3f (fuller reply: %.3f, motion: %.3f), SDK/wrk %.2f; "
                "client CPU per request SDK %.1f us, plain %.1f us (+%.1f us), of it in user space "
                "SDK %.1f us, plain %.1f us; %ld failed\n",
                median(sdkRates), median(plainRates), median(xmlRates), median(wrkRates),
                median(qPlain), median(qXmlPlain), median(qXml), median(qFull), median(qMotion), median(qWrk),
                median(sdkCpu), median(plainCpu), median(sdkCpu) - median(plainCpu),
                median(sdkUser), median(plainUser), failures);

    saveRatio(5, 20000);
    std::fflush(stdout);
    ZVKNET_CloseModule(fullHandle);
    ZVKNET_CloseModule(handle);
    return 0;
}
