// The configuration tab's "Date and Time" page against the simulator: a page
// switch and a save with its reload, each against the same SDK calls made
// directly through the camera object in the same run, and the GUI thread's
// longest stall while the camera answers late.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 4 --
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp"
//     env QT_QPA_PLATFORM=xcb build/bench/bench_param_pages
//
// (one command line).
//
// The controller (theApp) logs in to the lab's cameras with the real SDK;
// the tab (FormTabParam, the program's own forms) is shown at 1600 x 900
// with every camera in its device tree.
//
//   PageSwitch:  ours  a click on a camera in the device tree (its remembered
//                      page is the resting page: one the group offers at the
//                      same place on every camera, chosen once by showing
//                      each camera, preferably one that reads nothing; the
//                      camera must come up on it), then a click on
//                      the "Date and Time" tab, until the form's Load has
//                      filled the fields (10 ms deferral included);
//                ref   the form's reads alone: GetParam of the time (type 2)
//                      and NTP (type 28) records through the camera object.
//   SaveReload:  ours  a click on the NTP group's "Save" until the reload
//                      after it has filled the fields: the port check's four
//                      reads (network, RTSP, HIK, MEARI), the write of the
//                      NTP record to the checked camera, the 10 ms deferral
//                      and the two reads of Load;
//                ref   the same seven calls through the camera object.
//   Stall/<ms>:  cameras 0 and 1 answer every HTTP request <ms> late (the
//                simulator's delay_ms); per iteration, alternating between
//                the two: the camera shown starts a read of "Date and Time"
//                (a click on another page and back), and half the delay
//                later, with that read in flight, a click on the other
//                camera in the tree (it remembers "Date and Time", so the
//                change makes the slow camera read the page again) until its
//                fields are filled, then a save with its reload on it; 100 ms
//                apart, while a 5 ms timer on the GUI thread records how late
//                it ticks; the reference is the same timer on the idle loop
//                for 3 s just before.
//
// Counters: ours_ms, ref_ms (means), max_ms (ours' slowest), ratio_vs_sdk;
// for the stall cases max_stall_ms, p99_ms, idle_max_ms, idle_p99_ms,
// ratio_max_vs_idle, switch_ms and save_ms (mean wall time of each under
// the delay; switch_ms is the camera change) and exchanges (HTTP requests
// the two cameras received per iteration), and beside them, under the same
// delay, their floors: the same calls through the camera object one after
// the other (ref_switch_ms, ref_save_ms) and grouped as far as their order
// allows, the independent reads at once on threads of the bench
// (grouped_switch_ms, grouped_save_ms: one and three answers' time if the
// camera's exchanges could overlap; the SDK's module has one request
// channel per camera, sdk/netbase.h, so they come out as the serial ones).
// Once per run the camera's request log shows which requests each side
// made. Only inside the test network: anywhere else it prints
// "skipped" and exits 0.
#include "bench_util.h"
#include "form_lab_util.h"
#include "lab_util.h"
#include "stall_probe.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "params/formparamdate.h"
#include "params/formparamplaceholder.h"
#include "params/formtabparam.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using params::Group;
using params::Page;

namespace {

using bench::BoxAnswerer;
using bench::camsimGet;
using bench::camsimPost;
using bench::epochNow;
using bench::macOf;

// Bound of every wait for the form (the SDK's own time-outs are shorter).
constexpr int kFillBoundMs = 30000;
// The pause between a page switch and a save in the stall cases.
constexpr int kPauseMs = 100;

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// ---------------------------------------------------------------------------
// The simulator

bool setDelay(int index, int delayMs)
{
    const std::string path = "/cameras/" + std::to_string(index) + "/faults";
    if (delayMs <= 0)
        return camsimPost(path + "/clear", QJsonObject());
    return camsimPost(path, QJsonObject{{"delay_ms", delayMs}});
}

// The CGI targets ("path?get=..." without data and auth) camera index
// received over HTTP after since, keep-alives left out; withTimes adds "@ms" after
// since to each.
QStringList requestsSince(int index, double since, bool withTimes = false)
{
    char query[64];
    std::snprintf(query, sizeof query, "?since=%.6f", since - 0.001);
    QStringList out;
    const QJsonArray all = camsimGet("/cameras/" + std::to_string(index) + "/requests" + query).array();
    for (const QJsonValue& v : all) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("proto")).toString() != QLatin1String("http")
            || r.value(QLatin1String("time")).toDouble() <= since)
            continue;
        const QJsonObject q = r.value(QLatin1String("query")).toObject();
        QStringList args;
        for (const QString& key : q.keys()) {
            if (key != QLatin1String("data") && key != QLatin1String("auth"))
                args << key + "=" + q.value(key).toString();
        }
        const QString target = r.value(QLatin1String("path")).toString() + "?" + args.join("&");
        if (target.contains(QLatin1String("keep_alive")))
            continue;
        if (withTimes)
            out << QStringLiteral("%1@%2").arg(target).arg((r.value(QLatin1String("time")).toDouble() - since) * 1000.0, 0, 'f', 1);
        else
            out << target;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The tab with the lab's cameras

struct Lab
{
    int cameras = 0;
    QStringList macs;
    FormTabParam* tab = nullptr;
    FormParamDate* date = nullptr;
    QTabWidget* pages = nullptr;   // the "Time and Network" group's pages
    BoxAnswerer* boxes = nullptr;
    QString error;
};

Lab g_lab;

// Serves events until done() holds or boundMs passed; whether it holds.
template <class Done>
bool serveUntil(Done done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;   // so that the wait below returns at least this often
    wake.start(50);
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

QSharedPointer<DeviceObject> cameraObject(int index)
{
    return theApp.QueryObject(g_lab.macs[index]);
}

QLineEdit* deviceTimeField()
{
    return g_lab.date->findChild<QLineEdit*>(QStringLiteral("lineEdit_deviceTime"));
}

// Index, in the group's pages, of the page the cameras rest on between two
// page switches (-1 until chosen): a page that every camera's group offers
// at that same place (the gates take pages away per camera profile, so an
// index of camera 0's pages may be missing, or another page, on camera 1),
// other than "Date and Time"; a page whose form reads nothing is preferred,
// else the last such page (its read runs on the camera's lane, off this
// thread).
int g_resting = -1;

int restingPage() { return g_resting; }

// Index of "Date and Time" in each camera's group pages (-1: not offered).
std::vector<int> g_dateIndex;

void clickTreeItem(int index);

// Shows every camera once and chooses the resting page from what each
// camera's group offers; -1 when no page fits.
int chooseRestingPage()
{
    std::vector<std::vector<QWidget*>> offered;
    for (int i = 0; i < g_lab.cameras; ++i) {
        clickTreeItem(i);
        bench::serveEvents(300);
        std::vector<QWidget*> pages;
        for (int k = 0; k < g_lab.pages->count(); ++k)
            pages.push_back(g_lab.pages->widget(k));
        offered.push_back(pages);
        const auto at = std::find(pages.begin(), pages.end(), static_cast<QWidget*>(g_lab.date));
        g_dateIndex.push_back(at == pages.end() ? -1 : int(at - pages.begin()));
    }
    int chosen = -1;
    bool placeholder = false;
    for (std::size_t k = 0; !offered.empty() && k < offered[0].size(); ++k) {
        QWidget* page = offered[0][k];
        if (page == g_lab.date)
            continue;
        bool everywhere = true;
        for (const std::vector<QWidget*>& pages : offered)
            everywhere = everywhere && k < pages.size() && pages[k] == page;
        if (!everywhere)
            continue;
        const bool reads = !qobject_cast<FormParamPlaceholder*>(page);
        if (!reads) {
            chosen = int(k);
            placeholder = true;
            break;
        }
        chosen = int(k);
    }
    std::printf("resting page: index %d of the \"Time and Network\" group (%s), offered by all %d cameras\n",
                chosen, chosen < 0 ? "none" : placeholder ? "a page that reads nothing" : "a page that reads",
                g_lab.cameras);
    std::fflush(stdout);
    return chosen;
}

// The camera's remembered place on the tab: "Time and Network", on a page
// that reads nothing, so that a click on it in the tree reads nothing.
void rememberRestingPage(const QString& mac, int page)
{
    _TABWIDGET_INFO_S positions = g_lab.tab->Positions().Of(mac);
    positions.tabWidget_param = uint8_t(Group::TimeNetwork);
    positions.tabWidget_deviceManageCfg = uint8_t(page);
    g_lab.tab->Positions().Set(mac, positions);
}

void clickTreeItem(int index)
{
    QTreeWidget* tree = g_lab.tab->DeviceTree();
    QTreeWidgetItem* item = g_lab.tab->DeviceItem(g_lab.macs[index]);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(item).center());
}

void clickDatePage()
{
    const int at = g_lab.pages->indexOf(g_lab.date);
    QTabBar* bar = g_lab.pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(at).center());
}

bool dateFilled()
{
    return !g_lab.date->Jobs().IsReadPending() && !deviceTimeField()->text().isEmpty();
}

// Our page switch on camera index, untimed preparation included: the
// camera remembers a page that reads nothing, the device time field is
// emptied; then, timed, the two clicks and the wait until Load filled the
// fields. The time in ms, or -1 when the fields were not filled.
double ourPageSwitch(int index)
{
    const QSharedPointer<DeviceObject> camera = cameraObject(index);
    const int resting = restingPage();
    if (!camera || resting < 0)
        return -1;
    rememberRestingPage(g_lab.macs[index], resting);
    deviceTimeField()->clear();
    QElapsedTimer t;
    t.start();
    clickTreeItem(index);
    // The camera's group must rest on the resting page, so that the click
    // on "Date and Time" is a page switch that reads.
    if (g_lab.pages->currentIndex() != resting || g_lab.pages->currentWidget() == g_lab.date) {
        std::printf("camera %d: the group shows page %d, not the resting page %d\n", index,
                    g_lab.pages->currentIndex(), resting);
        return -1;
    }
    clickDatePage();
    if (!serveUntil(dateFilled, kFillBoundMs))
        return -1;
    return ms(t);
}

// The camera change of the stall cases, from camera `from` (showing "Date
// and Time", filled) to camera `to`: untimed, `to` remembers "Date and
// Time" and `from` starts a read of the page (a click on the resting page
// and back); inFlightMs later, the read still pending, timed: the click on
// `to` in the tree (the tab reads the shown page again for the new camera)
// until its fields are filled. The time in ms, or -1 on a failure.
double ourCameraChange(int from, int to, int inFlightMs, bool* readInFlight)
{
    if (g_lab.tab->CurrentMac() != g_lab.macs[from] || g_lab.pages->currentWidget() != g_lab.date
        || to >= int(g_dateIndex.size()) || g_dateIndex[std::size_t(to)] < 0) {
        std::printf("camera change %d -> %d: camera %d's \"Date and Time\" is not shown\n", from, to, from);
        return -1;
    }
    _TABWIDGET_INFO_S positions = g_lab.tab->Positions().Of(g_lab.macs[to]);
    positions.tabWidget_param = uint8_t(Group::TimeNetwork);
    positions.tabWidget_deviceManageCfg = uint8_t(g_dateIndex[std::size_t(to)]);
    g_lab.tab->Positions().Set(g_lab.macs[to], positions);
    QTabBar* bar = g_lab.pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(restingPage()).center());
    clickDatePage();
    bench::serveEvents(inFlightMs);
    *readInFlight = g_lab.date->Jobs().IsReadPending();
    deviceTimeField()->clear();
    QElapsedTimer t;
    t.start();
    clickTreeItem(to);
    if (g_lab.tab->CurrentMac() != g_lab.macs[to] || g_lab.pages->currentWidget() != g_lab.date) {
        std::printf("camera change %d -> %d: the tab shows %s, page %d\n", from, to,
                    qPrintable(g_lab.tab->CurrentMac()), g_lab.pages->currentIndex());
        return -1;
    }
    if (!serveUntil(dateFilled, kFillBoundMs))
        return -1;
    return ms(t);
}

// The same reads alone.
double refPageSwitch(int index)
{
    const QSharedPointer<DeviceObject> camera = cameraObject(index);
    if (!camera)
        return -1;
    zvk::ConfigRecordT<ZVK_CFG_TIME> time;
    zvk::ConfigRecordT<ZVK_CFG_NTP> ntp;
    std::memset(static_cast<void*>(&time), 0, sizeof time);
    std::memset(static_cast<void*>(&ntp), 0, sizeof ntp);
    QElapsedTimer t;
    t.start();
    const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
    benchmark::DoNotOptimize(caps);
    if (camera->GetParam<ZVK_CFG_TIME>(time) != ZVK_OK || camera->GetParam<ZVK_CFG_NTP>(ntp) != ZVK_OK)
        return -1;
    return ms(t);
}

// Shows the "Date and Time" page of camera index, filled (untimed).
bool showDateOf(int index)
{
    return ourPageSwitch(index) >= 0;
}

// Our save with its reload: the click on the NTP group's "Save", then the
// wait until the reload has filled the fields. -1 when it did not.
double ourSave()
{
    auto* save = g_lab.date->findChild<QAbstractButton*>(QStringLiteral("pushButton_save"));
    auto* tip = g_lab.date->findChild<QLabel*>(QStringLiteral("label_tipMessage"));
    tip->clear();
    QElapsedTimer t;
    t.start();
    save->click();
    // The save runs on the camera's lane; the reload after it fills the
    // emptied field again.
    if (!g_lab.date->IsBusy())
        return -1;
    deviceTimeField()->clear();
    if (!serveUntil(dateFilled, kFillBoundMs))
        return -1;
    const double took = ms(t);
    return tip->text() == QLatin1String("Configuration success!") ? took : -1;
}

// The camera of index and its NTP record as read, which a save writes
// back; false when either is missing.
bool cameraAndNtp(int index, QSharedPointer<DeviceObject>* camera, zvk::ConfigRecordT<ZVK_CFG_NTP>* written)
{
    *camera = cameraObject(index);
    std::memset(static_cast<void*>(written), 0, sizeof *written);
    return *camera && (*camera)->GetParam<ZVK_CFG_NTP>(*written) == ZVK_OK;
}

// The same calls alone: the port check's four reads, the write of the NTP
// record as read, the two reads of the reload.
double refSave(int index)
{
    QSharedPointer<DeviceObject> camera;
    zvk::ConfigRecordT<ZVK_CFG_NTP> written;
    if (!cameraAndNtp(index, &camera, &written))
        return -1;
    zvk::ConfigRecordT<ZVK_CFG_NET> net;
    zvk::ConfigRecordT<ZVK_CFG_RTSP> rtsp;
    zvk::ConfigRecordT<ZVK_CFG_HIK> hik;
    zvk::ConfigRecordT<ZVK_CFG_MEARI> meari;
    zvk::ConfigRecordT<ZVK_CFG_TIME> time;
    zvk::ConfigRecordT<ZVK_CFG_NTP> ntp;
    std::memset(static_cast<void*>(&net), 0, sizeof net);
    std::memset(static_cast<void*>(&rtsp), 0, sizeof rtsp);
    std::memset(static_cast<void*>(&hik), 0, sizeof hik);
    std::memset(static_cast<void*>(&meari), 0, sizeof meari);
    std::memset(static_cast<void*>(&time), 0, sizeof time);
    std::memset(static_cast<void*>(&ntp), 0, sizeof ntp);
    QElapsedTimer t;
    t.start();
    camera->GetParam<ZVK_CFG_NET>(net);
    camera->GetParam<ZVK_CFG_RTSP>(rtsp);
    camera->GetParam<ZVK_CFG_HIK>(hik);
    camera->GetParam<ZVK_CFG_MEARI>(meari);
    if (camera->SetParam<ZVK_CFG_NTP>(written) != ZVK_OK)
        return -1;
    if (camera->GetParam<ZVK_CFG_TIME>(time) != ZVK_OK || camera->GetParam<ZVK_CFG_NTP>(ntp) != ZVK_OK)
        return -1;
    return ms(t);
}

// The floors under the delay: what the camera's answers take at the least.
// The page's two reads (time, NTP) made at once on two threads of the bench
// (one answer's time), and the save's calls grouped as far as their order
// allows: the port check's four reads at once, the write, the reload's two
// reads at once (three answers' time). -1 when a call failed.
template <_ZVK_CONFIG_TYPE_E T>
std::thread readOnThread(const QSharedPointer<DeviceObject>& camera, std::atomic<bool>& ok)
{
    return std::thread([camera, &ok] {
        zvk::ConfigRecordT<T> record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        if (camera->GetParam<T>(record) != ZVK_OK)
            ok = false;
    });
}

// Runs the reads at once and waits for them; false when one failed.
bool readTogether(std::vector<std::thread> reads, const std::atomic<bool>& ok)
{
    for (std::thread& r : reads)
        r.join();
    return ok.load();
}

double parallelPageSwitch(int index)
{
    const QSharedPointer<DeviceObject> camera = cameraObject(index);
    if (!camera)
        return -1;
    std::atomic<bool> ok{true};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> reads;
    reads.push_back(readOnThread<ZVK_CFG_TIME>(camera, ok));
    reads.push_back(readOnThread<ZVK_CFG_NTP>(camera, ok));
    return readTogether(std::move(reads), ok) ? ms(t) : -1;
}

double parallelSave(int index)
{
    QSharedPointer<DeviceObject> camera;
    zvk::ConfigRecordT<ZVK_CFG_NTP> written;
    if (!cameraAndNtp(index, &camera, &written))
        return -1;
    std::atomic<bool> ok{true};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> checks;
    checks.push_back(readOnThread<ZVK_CFG_NET>(camera, ok));
    checks.push_back(readOnThread<ZVK_CFG_RTSP>(camera, ok));
    checks.push_back(readOnThread<ZVK_CFG_HIK>(camera, ok));
    checks.push_back(readOnThread<ZVK_CFG_MEARI>(camera, ok));
    // The port check's reads answer what they answer (as in refSave).
    readTogether(std::move(checks), ok);
    if (camera->SetParam<ZVK_CFG_NTP>(written) != ZVK_OK)
        return -1;
    const double reload = parallelPageSwitch(index);
    return reload < 0 ? -1 : ms(t);
}

void report(benchmark::State& state, double ours, double ref, double worst)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["ref_ms"] = ref / n;
    state.counters["max_ms"] = worst;
    state.counters["ratio_vs_sdk"] = ours / ref;
}

bool ready(benchmark::State& state)
{
    if (!g_lab.error.isEmpty()) {
        state.SkipWithError(g_lab.error.toUtf8().constData());
        return false;
    }
    return true;
}

bool boxesSeen(benchmark::State& state, int before)
{
    if (g_lab.boxes->seen == before)
        return false;
    state.SkipWithError(("a message box came up: " + g_lab.boxes->texts.join(" | ")).toUtf8().constData());
    return true;
}

// ---------------------------------------------------------------------------
// The cases

// Our side against the reference on a different camera each iteration:
// measure(index) gives both times in ms (negative: failed), the iteration's
// time is ours; a failure skips the case with `failure`.
template <class Measure>
void compareOnEachCamera(benchmark::State& state, Measure measure, const char* failure)
{
    if (!ready(state))
        return;
    const int boxes = g_lab.boxes->seen;
    double ours = 0, ref = 0, worst = 0;
    int k = 0;
    for (auto _ : state) {
        const int index = k++ % g_lab.cameras;
        const std::pair<double, double> times = measure(index);
        const double o = times.first, r = times.second;
        if (o < 0 || r < 0) {
            state.SkipWithError(failure);
            return;
        }
        ours += o;
        ref += r;
        worst = std::max(worst, o);
        state.SetIterationTime(o / 1000.0);
    }
    if (!boxesSeen(state, boxes))
        report(state, ours, ref, worst);
}

void BM_PageSwitch(benchmark::State& state)
{
    compareOnEachCamera(
        state,
        [](int index) {
            const double o = ourPageSwitch(index);
            return std::make_pair(o, refPageSwitch(index));
        },
        "the page was not filled or a read failed");
}

void BM_SaveReload(benchmark::State& state)
{
    compareOnEachCamera(
        state,
        [&state](int index) {
            state.PauseTiming();
            const bool shown = showDateOf(index);
            state.ResumeTiming();
            const double o = shown ? ourSave() : -1;
            return std::make_pair(o, refSave(index));
        },
        "the save or its reload failed");
}

void BM_Stall(benchmark::State& state)
{
    if (!ready(state))
        return;
    const int delay = int(state.range(0));
    static bench::StallProbe probe;
    static bool watching = false;
    if (!watching && qEnvironmentVariableIsSet("VANTREL_BENCH_STALL_TRACE")) {
        bench::startStallWatch(::pthread_self(), &probe.clock());
        watching = true;
    }
    // The reference: the same timer on the idle loop.
    probe.start();
    bench::serveEvents(3000);
    const std::vector<double> idle = probe.stop();

    const int boxes = g_lab.boxes->seen;
    // Two cameras answer late; the change goes from one to the other.
    const int pair[2] = {0, 1};
    if (g_lab.cameras < 2 || !showDateOf(pair[0]) || !setDelay(pair[0], delay) || !setDelay(pair[1], delay)) {
        state.SkipWithError("cameras 0 and 1 could not be prepared");
        return;
    }
    const double since = epochNow();
    double switches = 0, saves = 0;
    int inFlight = 0;
    bool ok = true;
    int k = 0;
    probe.start();
    for (auto _ : state) {
        const int from = pair[k % 2], to = pair[(k + 1) % 2];
        ++k;
        // A pause after each, as a user makes: the probe ticks between the
        // two, so that each one's stall is seen on its own. The change comes
        // while the read of the camera left is in flight (half the delay).
        bool pending = false;
        const double s = ourCameraChange(from, to, std::max(delay / 2, 1), &pending);
        bench::serveEvents(kPauseMs);
        const double v = s < 0 ? -1 : ourSave();
        bench::serveEvents(kPauseMs);
        if (s < 0 || v < 0) {
            ok = false;
            break;
        }
        inFlight += pending ? 1 : 0;
        switches += s;
        saves += v;
        state.SetIterationTime((s + v) / 1000.0);
    }
    const std::vector<double> busy = probe.stop();
    // The floors under the same delay (on the GUI thread, after ours): the
    // same calls alone one after the other, and grouped (parallelPageSwitch,
    // parallelSave); each twice, the means.
    double refSwitch = 0, refSaveMs = 0, parSwitch = 0, parSave = 0;
    const int floorRounds = ok ? 2 : 0;
    for (int r = 0; r < floorRounds && ok; ++r) {
        const double a = refPageSwitch(pair[1]), b = refSave(pair[1]), c = parallelPageSwitch(pair[1]),
                     d = parallelSave(pair[1]);
        ok = a >= 0 && b >= 0 && c >= 0 && d >= 0;
        refSwitch += a / floorRounds, refSaveMs += b / floorRounds, parSwitch += c / floorRounds,
            parSave += d / floorRounds;
    }
    setDelay(pair[0], 0);
    setDelay(pair[1], 0);
    if (!ok) {
        state.SkipWithError("a camera change or save failed under the delay");
        return;
    }
    if (boxesSeen(state, boxes))
        return;
    const double n = double(state.iterations());
    const QStringList received0 = requestsSince(pair[0], since, true);
    const QStringList received1 = requestsSince(pair[1], since, true);
    const double exchanges = double(received0.size() + received1.size()) / n;
    state.counters["max_stall_ms"] = bench::maxOf(busy);
    state.counters["p99_ms"] = bench::percentile(busy, 0.99);
    state.counters["idle_max_ms"] = bench::maxOf(idle);
    state.counters["idle_p99_ms"] = bench::percentile(idle, 0.99);
    state.counters["ratio_max_vs_idle"] = bench::maxOf(busy) / std::max(0.01, bench::maxOf(idle));
    state.counters["switch_ms"] = switches / n;
    state.counters["save_ms"] = saves / n;
    state.counters["ref_switch_ms"] = refSwitch;
    state.counters["ref_save_ms"] = refSaveMs;
    state.counters["grouped_switch_ms"] = parSwitch;
    state.counters["grouped_save_ms"] = parSave;
    state.counters["exchanges"] = exchanges;
    state.counters["in_flight"] = inFlight;
    std::printf("Stall/%d: longest stalls (ms late @ ms after the start, GUI thread CPU ms in it):", delay);
    for (const auto& w : probe.worst(5))
        std::printf(" %.1f@%.0f(cpu %.1f, run queue %.1f)", w.late, w.at, w.cpu, w.queued);
    std::printf("\nStall/%d: camera changes with the left camera's read in flight: %d of %d\n", delay, inFlight,
                int(n));
    std::printf("Stall/%d: what the user waits for against its floors: page opened %.0f ms (the same calls alone "
                "%.0f ms = %.2f, grouped %.0f ms = %.2f); save with its reload %.0f ms (alone %.0f ms = %.2f, grouped "
                "%.0f ms = %.2f)\n",
                delay, switches / n, refSwitch, refSwitch > 0 ? switches / n / refSwitch : -1.0, parSwitch,
                parSwitch > 0 ? switches / n / parSwitch : -1.0, saves / n, refSaveMs,
                refSaveMs > 0 ? saves / n / refSaveMs : -1.0, parSave, parSave > 0 ? saves / n / parSave : -1.0);
    std::printf("Stall/%d: requests of camera 0 (@ ms after the start): %s\n", delay,
                qPrintable(received0.join(' ')));
    std::printf("Stall/%d: requests of camera 1 (@ ms after the start): %s\n", delay,
                qPrintable(received1.join(' ')));
    std::fflush(stdout);
}

BENCHMARK(BM_PageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_SaveReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_Stall)->Arg(0)->Arg(200)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// ---------------------------------------------------------------------------
// Set-up

// Once per run: which requests each side made, so that the reference is seen
// to make the same calls.
void showRequests()
{
    double since = epochNow();
    ourPageSwitch(0);
    const QStringList oursSwitch = requestsSince(0, since, true);
    since = epochNow();
    refPageSwitch(0);
    const QStringList refSwitch = requestsSince(0, since, true);
    since = epochNow();
    ourSave();
    const QStringList oursSave = requestsSince(0, since, true);
    showDateOf(0);
    since = epochNow();
    refSave(0);   // its first read (the record to write) is outside the timing
    const QStringList refSaves = requestsSince(0, since, true);
    std::printf("requests of camera 0 (keep-alives left out; @ ms after the start):\n");
    std::printf("  page switch, ours (%d): %s\n", oursSwitch.size(), qPrintable(oursSwitch.join(' ')));
    std::printf("  page switch, ref  (%d): %s\n", refSwitch.size(), qPrintable(refSwitch.join(' ')));
    std::printf("  save + reload, ours (%d): %s\n", oursSave.size(), qPrintable(oursSave.join(' ')));
    std::printf("  save + reload, ref  (%d, the first untimed): %s\n", refSaves.size(),
                qPrintable(refSaves.join(' ')));
    std::fflush(stdout);
}

// Logs in to every camera of the lab and shows the tab with them.
void setUp(QWidget& window)
{
    const char* cams = std::getenv("VANTREL_LAB_CAMERAS");
    g_lab.cameras = std::min(cams ? std::atoi(cams) : 0, 8);
    if (g_lab.cameras <= 0) {
        g_lab.error = QStringLiteral("the lab has no cameras");
        return;
    }
    for (int i = 0; i < g_lab.cameras; ++i)
        g_lab.macs << macOf(i);
    theApp.SetMainWnd(&window);
    theApp.SetAuth(QStringLiteral("admin"), QStringLiteral("admin123"));
    theApp.StartSearch(true);
    const bool open = serveUntil(
        []() {
            for (const QString& mac : g_lab.macs) {
                const QSharedPointer<DeviceObject> o = theApp.QueryObject(mac);
                if (!o || !o->IsDeviceOpen())
                    return false;
            }
            return true;
        },
        60000);
    if (!open) {
        g_lab.error = QStringLiteral("the cameras did not all log in within 60 s");
        return;
    }
    g_lab.tab = new FormTabParam(&window);
    window.resize(1600, 900);
    g_lab.tab->resize(window.size());
    for (const QString& mac : g_lab.macs) {
        g_lab.tab->OnSearchResult(mac);
        g_lab.tab->OnNetEvent(mac, 1);
    }
    window.show();
    g_lab.date = qobject_cast<FormParamDate*>(g_lab.tab->form(Page::Date));
    g_lab.pages = g_lab.tab->PageTabs(Group::TimeNetwork);
    g_lab.boxes = new BoxAnswerer;
    bench::serveEvents(500);
    if (!g_lab.date || !g_lab.pages) {
        g_lab.error = QStringLiteral("the tab has no \"Date and Time\" page");
        return;
    }
    g_resting = chooseRestingPage();
    // The first switch shows the group and lays the tab out.
    if (g_resting < 0 || !showDateOf(0)) {
        g_lab.error = QStringLiteral("the \"Date and Time\" page did not fill");
        return;
    }
    showRequests();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_param_pages: skipped (%s); it runs only inside the test network:\n"
                    "  flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 4 -- xvfb-run -a "
                    "env QT_QPA_PLATFORM=xcb build/bench/bench_param_pages\n",
                    why.c_str());
        return 0;
    }
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    VantrelInitResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    bench::LabController controller;
    QWidget window;
    setUp(window);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    bench::stopStallWatch();
    theApp.UnInit();
    std::_Exit(0);
}
