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
// Each round first sets the panel's speed slider to a value of its own (1 to
// 100 in turn); the panel sends that speed in data1 and data2 of both the
// press and its stop, so the round's press and stop are found in the
// simulator's request log by their speed, never taken for another round's
// (a stop sent once more after a press's late reply carries its own
// round's speed). The wall clock is taken just before the release; the
// simulator logs each request's arrival with the same clock; release to the
// arrival of the round's own stop is the figure, and each round checks that
// it arrived after the round's press. A round ends when its stop arrived (or
// after 20 s without it) and the lanes are idle again: the press's reply is
// in, and a stop repeated for it has been sent and answered (counted in the
// "stop repeated" column).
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
#include <QRegularExpression>
#include <QSlider>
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

// One PTZ control request in the camera's log: its command, its speed
// (data1; data2 carries the same) and its arrival on the simulator's clock.
struct PtzRequest
{
    int cmd = -1;
    int speed = -1;
    double at = 0;
};

// The value of attribute name (cmd='14') in a ptz_ctrl document; -1 if none.
int Attribute(const QString& data, const char* name)
{
    const QRegularExpression re(QStringLiteral("\\b%1=['\"]?(\\d+)").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = re.match(data);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The camera's PTZ control requests that arrived since `since`, oldest first.
std::vector<PtzRequest> PtzRequests(double since)
{
    std::string body;
    bench::camsimControl("GET", "/cameras/" + std::to_string(kCamera) + "/requests", "", body);
    std::vector<PtzRequest> out;
    const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(body)).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        const double t = o.value(QLatin1String("time")).toDouble();
        const QJsonObject query = o.value(QLatin1String("query")).toObject();
        if (t < since || query.value(QLatin1String("act")).toString() != QLatin1String("ptz_ctrl"))
            continue;
        const QString data = query.value(QLatin1String("data")).toString();
        PtzRequest r;
        r.cmd = Attribute(data, "cmd");
        r.speed = Attribute(data, "data1");
        r.at = t;
        if (r.cmd >= 0)
            out.push_back(r);
    }
    return out;
}

// Each round sends its commands with a speed of its own (1 to 100, in turn),
// so that its press and stop are told from another round's in the log: a
// stop logged just before a round began, or a stop sent once more after its
// press's late reply, carries another round's speed. A speed comes back
// only 100 rounds later, long after its round was over (and the log is read
// from the round's start on).
int NextMark()
{
    static int n = 0;
    return 1 + (n++ % 100);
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

// Waits (serving events, at most 20 s) until the simulator logged a request
// of cmd with speed mark since `since`; its arrival time in at.
bool WaitRequest(int cmd, int mark, double since, double& at)
{
    const double end = WallSeconds() + 20;
    while (WallSeconds() < end) {
        for (const PtzRequest& r : PtzRequests(since)) {
            if (r.cmd == cmd && r.speed == mark) {
                at = r.at;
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

// The end of a round: the lanes idle (the press's reply in, a stop sent once
// more for it gone out and answered), then the stops of mark the camera got
// since `since` (1, or 2 with the repeated one).
int SettleStops(int mark, double since)
{
    WaitIdle();
    int stops = 0;
    for (const PtzRequest& r : PtzRequests(since))
        stops += r.cmd == ptz::kStop && r.speed == mark ? 1 : 0;
    return stops;
}

struct Round
{
    bool stopped = false;    // the round's own stop arrived
    double ms = 0;           // release to its arrival
    bool stopAfterPress = false;
    bool repeated = false;   // the round's stop came a second time
};

// One press of the panel's button and its release, at speed mark: held until
// the press was logged, or a quick tap released at once.
Round PanelRelease(QPushButton* button, QSlider* speed, bool tap)
{
    Round r;
    const int mark = NextMark();
    speed->setValue(mark);
    const double start = WallSeconds();
    QTest::mousePress(button, Qt::LeftButton);
    double pressAt = 0;
    if (!tap && !WaitRequest(ptz::kUp, mark, start, pressAt)) {
        // No press arrived: the button comes up all the same, the round
        // counts as one without a stop.
        QTest::mouseRelease(button, Qt::LeftButton);
        SettleStops(mark, start);
        return r;
    }
    const double release = WallSeconds();
    QTest::mouseRelease(button, Qt::LeftButton);
    double stopAt = 0;
    const bool ok = WaitRequest(ptz::kStop, mark, start, stopAt);
    if (tap)
        WaitRequest(ptz::kUp, mark, start, pressAt);
    r.repeated = SettleStops(mark, start) > 1;
    if (ok) {
        r.stopped = true;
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
    const int mark = NextMark();
    const uint8_t m = uint8_t(mark);
    const double start = WallSeconds();
    fennick::PostCall(lane, [camera, m]() { ptz::Run(*camera, ZVK_CMD_PTZ_CTRL, ptz::Record(ptz::kUp, m, m)); });
    double pressAt = 0;
    if (!WaitRequest(ptz::kUp, mark, start, pressAt))
        return r;
    const double release = WallSeconds();
    fennick::PostCall(lane, [camera, m]() { ptz::Run(*camera, ZVK_CMD_PTZ_CTRL, ptz::Record(ptz::kStop, m, m)); });
    double stopAt = 0;
    const bool ok = WaitRequest(ptz::kStop, mark, start, stopAt);
    r.repeated = SettleStops(mark, start) > 1;
    if (ok) {
        r.stopped = true;
        r.ms = (stopAt - release) * 1000.0;
        r.stopAfterPress = stopAt >= pressAt;
    }
    return r;
}

// A click of the panel's Stop button alone, at speed mark: click to the
// arrival of that stop (false: it did not arrive).
bool StopAlone(QPushButton* stop, QSlider* speed, double& ms)
{
    const int mark = NextMark();
    speed->setValue(mark);
    const double click = WallSeconds();
    QTest::mouseClick(stop, Qt::LeftButton);
    double at = 0;
    const bool ok = WaitRequest(ptz::kStop, mark, click, at);
    SettleStops(mark, click);
    ms = (at - click) * 1000.0;
    return ok;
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
    auto* speed = panel->findChild<QSlider*>(QStringLiteral("horizontalSlider_ptzSpeed"));
    if (!up || !stop || !speed) {
        std::printf("bench_ptz_stop: the panel's buttons were not found\n");
        theApp.UnInit();
        return 1;
    }

    SetDelay(0);
    std::vector<double> alone;
    int aloneLost = 0;
    for (int i = 0; i < rounds * 3; ++i) {
        double ms = 0;
        if (StopAlone(stop, speed, ms))
            alone.push_back(ms);
        else
            ++aloneLost;
    }
    if (alone.empty()) {
        std::printf("bench_ptz_stop: no stop of the panel's Stop button arrived\n");
        theApp.UnInit();
        return 1;
    }
    const double trip = Median(alone);
    std::printf("the stop alone (the panel's Stop button, click to arrival): median %.2f ms over %zu (min %.2f, "
                "max %.2f)%s\n",
                trip, alone.size(), *std::min_element(alone.begin(), alone.end()),
                *std::max_element(alone.begin(), alone.end()),
                aloneLost ? (", " + std::to_string(aloneLost) + " did not arrive").c_str() : "");
    std::printf("%-10s %-14s %10s %10s %10s %12s %-16s %s\n", "delay ms", "release", "median ms", "min ms",
                "max ms", "over alone", "stop after press", "stop repeated");
    for (const int delay : {0, 300, 5000}) {
        SetDelay(delay);
        for (const int way : {0, 1, 2}) {
            const char* name = way == 0 ? "panel held" : way == 1 ? "panel tap" : "plain serial";
            std::vector<double> v;
            int ordered = 0, failed = 0, repeated = 0;
            const int n = delay >= 5000 ? std::max(1, rounds / 2) : rounds;
            for (int i = 0; i < n; ++i) {
                const Round r = way == 2 ? PlainSerial(camera, mac) : PanelRelease(up, speed, way == 1);
                repeated += r.repeated ? 1 : 0;
                if (!r.stopped) {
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
            const std::string after = std::to_string(ordered) + " of " + std::to_string(v.size());
            std::printf("%-10d %-14s %10.2f %10.2f %10.2f %12.2f %-16s %d%s\n", delay, name, median, v.front(),
                        v.back(), median - trip, after.c_str(), repeated,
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
