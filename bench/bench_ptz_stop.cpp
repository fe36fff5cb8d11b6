// The time from a PTZ button's release to the stop at the camera, with the
// press's reply held back by the camera, driven through the PTZ panel's own
// buttons.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 4 -- build/bench/bench_ptz_stop [rounds]
//
// The program's controller logs in to the lab's cameras (StartSearch), and
// the PTZ panel (FormParamPtz, offscreen unless a display is set) is shown
// for camera 2 (the PTZ profile), which carries out a movement at once and
// answers it ptz_delay_ms late (0, 300 and 5000 ms; the simulator's fault
// switch). Each round presses the panel's "up" button with the mouse
// (QTest: the button's pressed() signal, the panel's Press) and releases it
// (released(), the panel's Release), in two ways:
//
//   - held: released once the simulator has logged the press;
//   - quick tap: released at once after the press, in the same turn of the
//     event loop, while the press is still connecting: the stop must wait
//     until the press's request is out (it must not overtake it) and no
//     longer.
//
// The wall clock is taken just before the release; the simulator logs each
// request's arrival with the same clock; release to the stop's arrival is
// the figure, and each round checks that the stop arrived after the press.
// References in the same run:
//
//   - the stop alone: a click of the panel's Stop button, click to the
//     stop's arrival (the same path with no press before it);
//   - the lane's plain order (press and stop one after the other on one
//     serial queue, fennick::PostCall), the path a stop took before it had
//     its own queue: it waits for the press's reply (held presses only).
//
// The goal: release to stop at most 50 ms over the stop alone, whatever the
// press's delay, quick taps included. Skipped outside the test network.
#include "form_lab_util.h"
#include "lab_util.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "params/formparamptz.h"
#include "params/ptzcommands.h"
#include "ui/quihelper.h"

#include "sdk/params/zvkparams.h"
#include "sdk/zvknet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Serve(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(1);
}

// Waits (serving events) until the simulator logged a request of cmd since
// `since`; its arrival time in at.
bool WaitArrivalServing(int cmd, double since, double& at)
{
    const double end = WallSeconds() + 20;
    while (WallSeconds() < end) {
        for (const auto& a : PtzArrivals(since)) {
            if (a.first == cmd) {
                at = a.second;
                return true;
            }
        }
        QTest::qWait(2);
    }
    return false;
}

// Until the lanes are idle (the press's exchange, a repeated stop) with
// events served.
void WaitIdle()
{
    QElapsedTimer t;
    t.start();
    while (!fennick::WaitCallsIdle(5) && t.elapsed() < 30000)
        QTest::qWait(5);
}

struct Round
{
    double ms = -1;          // release to the stop's arrival
    bool stopAfterPress = false;
};

// One press of the panel's button and its release: held until the press was
// logged, or a quick tap released at once.
Round PanelRelease(QPushButton* button, bool tap)
{
    Round r;
    const double start = WallSeconds();
    QTest::mousePress(button, Qt::LeftButton);
    double pressAt = 0;
    if (!tap && !WaitArrivalServing(0, start, pressAt))
        return r;
    const double release = WallSeconds();
    QTest::mouseRelease(button, Qt::LeftButton);
    double stopAt = 0;
    const bool ok = WaitArrivalServing(14, release - 0.001, stopAt);
    if (tap)
        WaitArrivalServing(0, start, pressAt);
    WaitIdle();
    if (ok) {
        r.ms = (stopAt - release) * 1000.0;
        r.stopAfterPress = pressAt > 0 && stopAt >= pressAt;
    }
    return r;
}

// The plain serial order (the path before stops had their own queue): the
// press and the stop as two calls on the camera's lane.
Round PlainSerial(const QSharedPointer<DeviceObject>& camera, const QString& lane)
{
    Round r;
    const double start = WallSeconds();
    fennick::PostCall(lane, [camera]() { ptz::Run(*camera, ZVK_CMD_PTZ_CTRL, ptz::Record(0, 100, 100)); });
    double pressAt = 0;
    if (!WaitArrivalServing(0, start, pressAt))
        return r;
    const double release = WallSeconds();
    fennick::PostCall(lane, [camera]() { ptz::Run(*camera, ZVK_CMD_PTZ_CTRL, ptz::Record(14, 100, 100)); });
    double stopAt = 0;
    const bool ok = WaitArrivalServing(14, release - 0.001, stopAt);
    WaitIdle();
    if (ok) {
        r.ms = (stopAt - release) * 1000.0;
        r.stopAfterPress = stopAt >= pressAt;
    }
    return r;
}

// A click of the panel's Stop button alone: click to the stop's arrival.
double StopAlone(QPushButton* stop)
{
    const double click = WallSeconds();
    QTest::mouseClick(stop, Qt::LeftButton);
    double at = 0;
    const bool ok = WaitArrivalServing(14, click - 0.001, at);
    WaitIdle();
    return ok ? (at - click) * 1000.0 : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::inLab() || !bench::insideLabNetwork(why)) {
        std::printf("bench_ptz_stop: skipped (run inside the test network: %s)\n", why.c_str());
        return 0;
    }
    // The panel needs no display of its own.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    VantrelInitResources();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::LabController controller;
    QWidget window;
    window.resize(1200, 800);
    window.show();
    theApp.SetMainWnd(&window);
    theApp.SetAuth(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    const QString mac = bench::macOf(kCamera);
    theApp.StartSearch(true);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        const QSharedPointer<DeviceObject> o = theApp.QueryObject(mac);
        if (o && o->IsDeviceOpen())
            break;
        QTest::qWait(20);
    }
    const QSharedPointer<DeviceObject> camera = theApp.QueryObject(mac);
    if (!camera || !camera->IsDeviceOpen()) {
        std::printf("bench_ptz_stop: camera %d (%s) did not log in\n", kCamera, qPrintable(mac));
        theApp.UnInit();
        return 1;
    }
    auto* panel = new FormParamPtz(&window, &theApp);
    panel->resize(1200, 800);
    panel->show();
    theApp.SetCheckedFlagAll(false);
    camera->SetCheckedFlag(true);
    panel->UpdateMac(mac);
    (void)QTest::qWaitForWindowExposed(&window, 5000);
    Serve(500);
    WaitIdle();
    auto* up = panel->findChild<QPushButton*>(QStringLiteral("pushButton_ptzUp"));
    auto* stop = panel->findChild<QPushButton*>(QStringLiteral("pushButton_ptzStop"));
    if (!up || !stop) {
        std::printf("bench_ptz_stop: the panel's buttons were not found\n");
        theApp.UnInit();
        return 1;
    }

    SetDelay(0);
    std::vector<double> alone;
    for (int i = 0; i < rounds * 3; ++i)
        alone.push_back(StopAlone(stop));
    const double trip = Median(alone);
    std::printf("the stop alone (the panel's Stop button, click to arrival): median %.2f ms over %zu (min %.2f, "
                "max %.2f)\n",
                trip, alone.size(), *std::min_element(alone.begin(), alone.end()),
                *std::max_element(alone.begin(), alone.end()));
    std::printf("%-10s %-14s %10s %10s %10s %12s %s\n", "delay ms", "release", "median ms", "min ms", "max ms",
                "over alone", "stop after press");
    for (const int delay : {0, 300, 5000}) {
        SetDelay(delay);
        for (const int way : {0, 1, 2}) {
            const char* name = way == 0 ? "panel held" : way == 1 ? "panel tap" : "plain serial";
            std::vector<double> v;
            int ordered = 0, failed = 0;
            const int n = delay >= 5000 ? std::max(1, rounds / 2) : rounds;
            for (int i = 0; i < n; ++i) {
                const Round r = way == 2 ? PlainSerial(camera, mac) : PanelRelease(up, way == 1);
                if (r.ms < 0) {
                    ++failed;
                    continue;
                }
                v.push_back(r.ms);
                ordered += r.stopAfterPress ? 1 : 0;
            }
            if (v.empty()) {
                std::printf("%-10d %-14s no stop arrived in %d rounds\n", delay, name, n);
                continue;
            }
            std::sort(v.begin(), v.end());
            const double median = Median(v);
            std::printf("%-10d %-14s %10.2f %10.2f %10.2f %12.2f %d of %zu%s\n", delay, name, median, v.front(),
                        v.back(), median - trip, ordered, v.size(),
                        failed ? (" (" + std::to_string(failed) + " without a stop)").c_str() : "");
        }
    }
    SetDelay(0);
    delete panel;
    WaitIdle();
    theApp.UnInit();
    std::fflush(stdout);
    std::_Exit(0);
}
