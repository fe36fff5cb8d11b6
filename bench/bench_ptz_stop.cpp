// The time from a PTZ button's release to the stop at the camera, with the
// press's reply held back by the camera.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 4 -- build/bench/bench_ptz_stop [rounds]
//
// Camera 2 of the lab (the PTZ profile) carries out a movement at once and
// answers it ptz_delay_ms late (0, 300 and 5000 ms; the simulator's fault
// switch). Each round posts the press on the camera's lane as the panel
// does (an urgent start that hands the lane on once its request is out,
// fennick/cameralanes.h), waits until the simulator has logged it, then
// posts the stop (the release) and takes the wall clock. The simulator logs
// each request's arrival with the same clock; release to the stop's arrival
// is the figure. Two references in the same run:
//
//   - the network's own round trip: one stop alone, posted the same way and
//     timed from the post to its reply (connection, request, answer);
//   - the lane's plain order (press and stop one after the other on one
//     serial queue), the path a stop took before it had its own queue: it
//     waits for the press's reply.
//
// The goal: release to stop at most 50 ms over the round trip, whatever the
// press's delay. Skipped outside the test network.
#include "lab_util.h"

#include "fennick/cameralanes.h"
#include "fennick/sdkseam.h"

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCamera = 2;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "admin123";

double WallSeconds()
{
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

_ZVK_PTZ_CTRL_S Record(uint8_t cmd, uint8_t speed)
{
    _ZVK_PTZ_CTRL_S r;
    std::memset(&r, 0, sizeof r);
    r.cmd = cmd;
    r.data1 = speed;
    r.data2 = speed;
    return r;
}

ZVK_RESULT Run(void* module, uint8_t cmd)
{
    _ZVK_PTZ_CTRL_S r = Record(cmd, 100);
    return fennick::Sdk().ProcCmd(module, ZVK_CMD_PTZ_CTRL, &r, nullptr, 0, 0, 0);
}

void SetDelay(int ms)
{
    std::string body;
    const std::string json = ms > 0 ? "{\"ptz_delay_ms\": " + std::to_string(ms) + "}"
                                    : std::string("{\"ptz_delay_ms\": null}");
    bench::camsimControl("POST", "/cameras/" + std::to_string(kCamera) + "/faults", json, body);
}

// Arrival times (the simulator's clock) of the camera's PTZ requests since
// `since`, with their cmd.
std::vector<std::pair<int, double>> PtzArrivals(double since)
{
    std::string body;
    bench::camsimControl("GET", "/cameras/" + std::to_string(kCamera) + "/requests", "", body);
    std::vector<std::pair<int, double>> out;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(body)).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        const double t = o.value(QLatin1String("time")).toDouble();
        const QJsonObject query = o.value(QLatin1String("query")).toObject();
        if (t < since || query.value(QLatin1String("act")).toString() != QLatin1String("ptz_ctrl"))
            continue;
        const QString data = query.value(QLatin1String("data")).toString();
        const int at = data.indexOf(QLatin1String("cmd="));
        if (at < 0)
            continue;
        QString digits;
        for (int i = at + 5; i < data.size() && data.at(i).isDigit(); ++i)
            digits += data.at(i);
        out.emplace_back(digits.toInt(), t);
    }
    return out;
}

bool WaitArrival(int cmd, double since, double& at)
{
    const double end = WallSeconds() + 20;
    while (WallSeconds() < end) {
        for (const auto& a : PtzArrivals(since)) {
            if (a.first == cmd) {
                at = a.second;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One release: the press posted (urgent, or plain for the old order), its
// arrival awaited, the stop posted; returns release to the stop's arrival,
// in ms, or -1.
double OneRelease(void* module, const QString& lane, bool urgent)
{
    const double start = WallSeconds();
    if (urgent) {
        fennick::PostUrgentCall(lane, fennick::UrgentKind::Start, [module](const fennick::LaneHandOff& handOff) {
            fennick::ScopedSentNotice sent(handOff);
            Run(module, 0);
        });
    } else {
        fennick::PostCall(lane, [module]() { Run(module, 0); });
    }
    double pressAt = 0;
    if (!WaitArrival(0, start, pressAt))
        return -1;
    const double release = WallSeconds();
    if (urgent)
        fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [module](const fennick::LaneHandOff&) { Run(module, 14); });
    else
        fennick::PostCall(lane, [module]() { Run(module, 14); });
    double stopAt = 0;
    const bool ok = WaitArrival(14, release - 0.001, stopAt);
    fennick::WaitCallsIdle(30000);
    return ok ? (stopAt - release) * 1000.0 : -1;
}

// The round trip of one stop alone, posted on the urgent queue: post to
// reply, in ms.
double RoundTrip(void* module, const QString& lane)
{
    std::atomic<bool> done{false};
    const double start = WallSeconds();
    std::atomic<double> end{0};
    fennick::PostUrgentCall(lane, fennick::UrgentKind::Stop, [module, &done, &end](const fennick::LaneHandOff&) {
        Run(module, 14);
        end = WallSeconds();
        done = true;
    });
    fennick::WaitCallsIdle(30000);
    return done ? (end - start) * 1000.0 : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string why;
    if (!bench::inLab() || !bench::insideLabNetwork(why)) {
        std::printf("bench_ptz_stop: skipped (run inside the test network: %s)\n", why.c_str());
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string ip = bench::cameraIp(kCamera);
    void* module = nullptr;
    if (ZVKNET_OpenModule(NET_MODULE_PARAM, ip.c_str(), 80, kUser, kPassword, nullptr, &module) != ZVK_OK) {
        std::printf("bench_ptz_stop: no login to %s\n", ip.c_str());
        return 1;
    }
    const QString lane = QString::fromStdString(ip);

    SetDelay(0);
    std::vector<double> trips;
    for (int i = 0; i < rounds * 3; ++i)
        trips.push_back(RoundTrip(module, lane));
    const double trip = Median(trips);
    std::printf("network round trip of one stop (post to reply): median %.2f ms over %zu\n", trip,
                trips.size());
    std::printf("%-10s %-12s %10s %10s %10s %12s\n", "delay ms", "order", "median ms", "min ms",
                "max ms", "over trip");
    for (const int delay : {0, 300, 5000}) {
        SetDelay(delay);
        for (const bool urgent : {true, false}) {
            std::vector<double> v;
            const int n = delay >= 5000 ? std::max(1, rounds / 2) : rounds;
            for (int i = 0; i < n; ++i)
                v.push_back(OneRelease(module, lane, urgent));
            std::sort(v.begin(), v.end());
            const double median = Median(v);
            std::printf("%-10d %-12s %10.2f %10.2f %10.2f %12.2f\n", delay,
                        urgent ? "urgent" : "plain-serial", median, v.front(), v.back(), median - trip);
            std::fflush(stdout);
        }
    }
    SetDelay(0);
    ZVKNET_CloseModule(module);
    return 0;
}
