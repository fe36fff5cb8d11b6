// The media pages against the simulator: the image page's slider drag on a
// slow camera, and the preview's open/close cycles.
//
//   flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 2 --rtsp 2 --
//     xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp"
//     env QT_QPA_PLATFORM=xcb build/bench/bench_media_forms
//
// (one command line).
//
//   Drag:     camera 0 answers every HTTP request 300 ms late (the
//             simulator's delay_ms); the "Image Setup" page (the program's
//             own form, its preview left unplayed) moves its sensitivity
//             slider 100 steps, 10 ms apart, as a drag does, while a 5 ms
//             timer on the GUI thread records how late it ticks; the
//             reference is the same timer on the idle loop for 3 s just
//             before. Then it waits until the camera has every write.
//             Prints max_stall_ms, p99_ms, idle_max_ms, ratio_max_vs_idle,
//             writes (the camera's "set=img" requests), steps, and whether
//             the camera ends at the last value.
//   Preview:  100 cycles of the media pages' preview (MediaPreview) on
//             camera 0's stream: open, the first picture shown, close.
//             Threads, open descriptors and RSS after 5 cycles (warm) and
//             after 105; growth in percent of the warm figure.
//
// Only inside the test network: anywhere else it prints "skipped" and exits
// 0.
#include "bench_util.h"
#include "form_lab_util.h"
#include "lab_util.h"
#include "stall_probe.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "params/formparamimg.h"
#include "params/mediapreview.h"
#include "params/paramform.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"
#include "video/ffmpegwidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::BoxAnswerer;
using bench::camsimGet;
using bench::camsimPost;
using bench::epochNow;
using bench::macOf;

constexpr int kSteps = 100;
constexpr int kDelayMs = 300;
constexpr int kCycles = 100;
constexpr int kWarmCycles = 5;

// The "set=" requests of a kind camera index received after since.
int writesSince(int index, double since, const char* what)
{
    char query[64];
    std::snprintf(query, sizeof query, "?since=%.6f", since - 0.001);
    int n = 0;
    for (const QJsonValue& v : camsimGet("/cameras/" + std::to_string(index) + "/requests" + query).array()) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("time")).toDouble() <= since)
            continue;
        if (r.value(QLatin1String("query")).toObject().value(QLatin1String("set")).toString() == QLatin1String(what))
            ++n;
    }
    return n;
}

// An attribute of a stored document of camera index.
QString storedAttribute(int index, const char* key, const char* attribute)
{
    const QString doc = camsimGet("/cameras/" + std::to_string(index))
                            .object().value(QLatin1String("store")).toObject()
                            .value(QLatin1String(key)).toString();
    QXmlStreamReader xml(doc);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.attributes().hasAttribute(QLatin1String(attribute)))
            return xml.attributes().value(QLatin1String(attribute)).toString();
    }
    return QString();
}

template <class Done>
bool serveUntil(Done done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QTest::qWait(2);
    return done();
}

int entries(const char* folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

struct Sample
{
    int threads, fds;
    long rssKiB;
};

Sample sample()
{
    return Sample{entries("/proc/self/task"), entries("/proc/self/fd"), bench::statusField("VmRSS:")};
}

double growth(double warm, double end) { return warm > 0 ? (end - warm) / warm * 100.0 : 0; }

void drag(QWidget& window, const QString& mac, BoxAnswerer& boxes)
{
    MediaPreview::SetStarter([](FFmpegWidget&) {});
    auto* form = new FormParamImg(&window);
    form->resize(1200, 800);
    form->show();
    theApp.SetCheckedFlagAll(false);
    theApp.QueryObject(mac)->SetCheckedFlag(true);
    form->UpdateMac(mac);
    emit form->RequestParam();
    if (!serveUntil([form] { return !form->IsBusy() && !form->Jobs().IsReadPending(); }, 30000)) {
        std::printf("Drag: the page did not read\n");
        return;
    }
    auto* slider = form->findChild<QSlider*>(QStringLiteral("horizontalSlider_icrSensitivity"));
    slider->setValue(0);
    serveUntil([form] { return !form->IsBusy(); }, 30000);
    if (!camsimPost("/cameras/0/faults", QJsonObject{{"delay_ms", kDelayMs}})) {
        std::printf("Drag: the delay could not be set\n");
        return;
    }
    bench::StallProbe probe;
    probe.start();
    bench::serveEvents(3000);
    const std::vector<double> idle = probe.stop();

    const int boxesBefore = boxes.seen;
    const double since = epochNow();
    probe.start();
    for (int i = 1; i <= kSteps; ++i) {
        slider->setValue(i);   // 1 .. 100: a drag to the right end
        bench::serveEvents(10);
    }
    const std::vector<double> busy = probe.stop();
    QElapsedTimer settle;
    settle.start();
    const bool done = serveUntil([form] { return !form->IsBusy(); }, 120000);
    const double settleMs = double(settle.elapsed());
    camsimPost("/cameras/0/faults/clear", QJsonObject());
    const int writes = writesSince(0, since, "img");
    const QString final = storedAttribute(0, "/cgi/media.cgi?get=img", "sensitivity");
    std::printf("Drag/%dms: steps=%d writes=%d camera_ends_at=%s (last %d) all_written=%s "
                "max_stall_ms=%.1f p99_ms=%.1f idle_max_ms=%.1f idle_p99_ms=%.1f "
                "ratio_max_vs_idle=%.2f settle_after_drag_ms=%.0f boxes=%d\n",
                kDelayMs, kSteps, writes, qPrintable(final), kSteps, done ? "yes" : "no",
                bench::maxOf(busy), bench::percentile(busy, 0.99), bench::maxOf(idle),
                bench::percentile(idle, 0.99), bench::maxOf(busy) / std::max(0.01, bench::maxOf(idle)),
                settleMs, boxes.seen - boxesBefore);
    std::fflush(stdout);
    delete form;
    MediaPreview::SetStarter({});
}

void previewCycles(QWidget& window, const QString& mac)
{
    auto* form = new ParamForm(&window);
    auto* preview = new MediaPreview(form, MediaPreview::Style());
    form->resize(640, 480);
    form->show();
    form->UpdateMac(mac);
    Sample warm{};
    int pictures = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kCycles + kWarmCycles; ++i) {
        if (i == kWarmCycles) {
            bench::serveEvents(500);
            warm = sample();
        }
        if (!preview->Open(mac, 0)) {
            std::printf("Preview: camera 0 could not be opened\n");
            return;
        }
        if (serveUntil([preview] { return preview->widget() && !preview->widget()->getShownImage().isNull(); }, 10000))
            ++pictures;
        preview->Close();
        bench::serveEvents(20);
    }
    bench::serveEvents(1000);
    const Sample end = sample();
    std::printf("Preview/%d cycles: pictures=%d threads %d -> %d, descriptors %d -> %d, "
                "rss_kib %ld -> %ld (growth %.1f %%), cycle_ms=%.0f\n",
                kCycles, pictures - kWarmCycles, warm.threads, end.threads, warm.fds, end.fds,
                warm.rssKiB, end.rssKiB, growth(double(warm.rssKiB), double(end.rssKiB)),
                double(t.elapsed()) / (kCycles + kWarmCycles));
    std::fflush(stdout);
    delete form;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!bench::insideLabNetwork(why)) {
        std::printf("bench_media_forms: skipped (%s); it runs only inside the test network:\n"
                    "  flock /tmp/vantrel-lab.lock tools/lab/lab run --cameras 2 --rtsp 2 -- xvfb-run -a "
                    "env QT_QPA_PLATFORM=xcb build/bench/bench_media_forms\n",
                    why.c_str());
        return 0;
    }
    QUIHelper::initMain(true);
    QApplication app(argc, argv);
    VantrelInitResources();
    bench::LabController controller;
    QWidget window;
    window.resize(1400, 900);
    window.show();
    theApp.SetMainWnd(&window);
    theApp.SetAuth(QStringLiteral("admin"), QStringLiteral("admin123"));
    const QString mac = macOf(0);
    theApp.StartSearch(true);
    if (!serveUntil([&mac] {
            const QSharedPointer<DeviceObject> o = theApp.QueryObject(mac);
            return o && o->IsDeviceOpen();
        }, 60000)) {
        std::printf("bench_media_forms: camera 0 did not log in\n");
        theApp.UnInit();
        return 1;
    }
    BoxAnswerer boxes;
    const bool onlyPreview = argc > 1 && std::string(argv[1]) == "--preview";
    const bool onlyDrag = argc > 1 && std::string(argv[1]) == "--drag";
    if (!onlyPreview)
        drag(window, mac, boxes);
    if (!onlyDrag)
        previewCycles(window, mac);
    theApp.UnInit();
    std::fflush(stdout);
    std::_Exit(0);
}
