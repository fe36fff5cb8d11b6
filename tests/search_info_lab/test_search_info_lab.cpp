// Adding by address, the information window and the customization window
// against the camera simulator inside the test network: one camera of each
// profile shows the simulator's stored values and reads no detection its
// profile lacks; the resource monitor follows the simulator's values about
// every 1.5 s and stops when unticked; a camera that falls silent during a
// load shows the failed-read message while the GUI thread keeps running; the
// firmware gates, files byte for byte, OEM names that are refused or cut, a
// file too large; a camera silent to discovery added through the real
// pop-up, a wrong password giving the red tip and no row.
#include "sdk_lab/controller_lab.h"

#include "search_info/info_support.h"

#include "search/addthread.h"
#include "search/formparamadddevice.h"
#include "search/formparamcustomer.h"
#include "search/formparamcustomertabs.h"
#include "search/formparaminformation.h"
#include "search/formtabsearch.h"
#include "search/resourcemonitor.h"

#include "fennick/errortext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <atomic>
#include <thread>

using namespace camsim;
using Info = FormParamInformation;

namespace {

// The camera index silent to discovery (added by address).
constexpr int kHidden = 6;

// Turns a stored attribute into the wording of the tables: "1" gives Enable, "0" gives Disable.
// toInt returns 0 for empty or non-numeric text, so an attribute without a number also expects
// Disable.
QString FlagText(const QString& v)
{
    return v.toInt() != 0 ? QStringLiteral("Enable") : QStringLiteral("Disable");
}

// Counts in the simulator's request log how often a camera was asked for something. The path must
// match exactly, and the query matches by value or by key: "meari" finds get=meari by its value.
// Matching query entries are counted, not requests, so one request with two matching entries adds
// two.
int Requests(int index, const char* path, const char* query)
{
    int n = 0;
    for (const QJsonValue& v : getJson("/cameras/" + std::to_string(index) + "/requests").array()) {
        const QJsonObject o = v.toObject();
        if (o.value("path").toString() != QLatin1String(path))
            continue;
        const QJsonObject q = o.value("query").toObject();
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it.value().toString() == QLatin1String(query) || it.key() == QLatin1String(query))
                ++n;
    }
    return n;
}

}  // namespace

// The tests share one controller, one app and the simulator's cameras for the whole suite. Faults,
// files and request logs therefore outlive a test: each test clears the log before it counts, and
// takes back a fault that would disturb the tests after it.
class SearchInfoLab : public ControllerLab
{
public:
    // Outside the test network this starts nothing, and SetUp then fails each test. Inside it, the
    // defaults, the credential store and the staff mode are set before the controller starts, so
    // the controller begins with them.
    static void SetUpTestSuite()
    {
        if (!InLab())
            return;
        VantrelInitResources();
        AppConfig::ResetToDefaults();
        AppConfig::SetCredentialStore(&s_store);
        AppConfig::Administrator = true;
        ControllerOptions options;
        // The hidden camera must be muted before the first search goes out. Once discovery had
        // found it, the app would know it, and the pop-up test could no longer start from an
        // unknown camera.
        options.beforeSearch = [](FennickApp*) {
            setFaults(kHidden, QJsonObject{{"udp_silent", true}});
        };
        StartController(options);
    }
    // The controller stops first and the store is withdrawn after it, so the controller does not
    // run on without its credentials.
    static void TearDownTestSuite()
    {
        StopController();
        AppConfig::SetCredentialStore(nullptr);
    }

protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
    // s_app when the controller was not started or too few cameras exist.
    void SetUp() override
    {
        if (!InLab())
            GTEST_FAIL() << "run inside the test network: tools/lab/lab run --cameras 8 "
                            "--other-subnet 2 -- test_search_info_lab";
        const int main = MainCameras();
        ASSERT_GE(main, 8);
        // All main cameras but the hidden one have to be open: with 8 of them the wait is for 7.
        // The comparison is "at least" because the pop-up test later opens the hidden one as well.
        ASSERT_TRUE(WaitFor([&] { return openCount() >= main - 1; }, 60000));
    }

    // The information window of camera index, loaded.
    std::unique_ptr<Info> load(int index, BoxAnswerer* boxes = nullptr)
    {
        auto form = std::make_unique<Info>(nullptr, s_app);
        form->show();
        QSignalSpy done(form.get(), &Info::LoadFinished);
        form->UpdateInfo(macOf(index));
        // An ASSERT cannot stand in a function that returns a value, so a timeout is only recorded
        // here and the caller still gets the form, perhaps half filled. The printed index tells
        // which camera it was.
        EXPECT_TRUE(WaitFor([&] { return done.count() >= 1; }, 120000)) << index;
        Q_UNUSED(boxes);
        return form;
    }

    static inline MemoryCredentialStore s_store;
};

TEST_F(SearchInfoLab, OneCameraOfEachProfileShowsTheStoredValues)
{
    // The flag ai tells whether the profile has the detections of the ai.cgi reads, sd whether it
    // has a memory card. The two flags choose the expected values further down.
    const struct
    {
        int index;
        const char* profile;
        bool ai;
        bool sd;
    } cameras[] = {{0, "full", true, true}, {1, "basic", false, true}, {2, "ptz", true, true},
                   {4, "single", false, false}};
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.profile);
        // Checks the pairing of index and profile first, so a simulator started with another order
        // of profiles fails here with a clear message and not in a dozen table cells.
        ASSERT_EQ(camera(c.index).value("profile").toString(), QLatin1String(c.profile));
        // The log is emptied just before the load, so the request counts below belong to this
        // window alone.
        clearRequests(c.index);
        BoxAnswerer boxes;
        const auto form = load(c.index);
        const char* net = "/cgi/network.cgi?get=net";
        const char* video = "/cgi/media.cgi?get=video";
        // The expected texts come from the simulator's own store, converted as the window shows
        // them. Quality is a tenth of the stored value in whole numbers, so 55 would show as 5;
        // the stream number is one less than stored, so 3 shows as 2; sizes of the card get " M"
        // appended.
        const struct
        {
            Info::Table table;
            const char* label;
            int occurrence;
            QString expected;
        } cells[] = {
            {Info::TableNetwork, "DHCP", 0, FlagText(storeAttr(c.index, "/cgi/network.cgi?get=eth", "eth", "ondhcp"))},
            {Info::TableNetwork, "HTTP port", 0, storeAttr(c.index, net, "port", "http")},
            {Info::TableNetwork, "Listen port", 0, storeAttr(c.index, net, "port", "listen")},
            {Info::TableNetwork, "Update port", 0, storeAttr(c.index, net, "port", "update")},
            {Info::TableNetwork, "NTP", 0, FlagText(storeAttr(c.index, "/cgi/network.cgi?get=ntp", "ntp", "on"))},
            {Info::TableMedia, "Main Stream", 0,
             storeAttr(c.index, video, "venc", "width", "streamid", "1") + " x "
                 + storeAttr(c.index, video, "venc", "height", "streamid", "1")},
            {Info::TableMedia, "GOP", 0, storeAttr(c.index, video, "venc", "keyinterval", "streamid", "1")},
            {Info::TableMedia, "Frame Rate", 0, storeAttr(c.index, video, "venc", "fr_numerator", "streamid", "1")},
            {Info::TableMedia, "Bitrate Value", 0, storeAttr(c.index, video, "venc", "bitrate", "streamid", "1")},
            {Info::TableMedia, "Quality", 0,
             QString::number(storeAttr(c.index, video, "venc", "qulity", "streamid", "1").toInt() / 10)},
            {Info::TableAlarm, "Motion Detection", 0, FlagText(storeAttr(c.index, "/cgi/event.cgi?get=motion", "motion", "on"))},
            {Info::TableAlarm, "I/O Alarm", 0, FlagText(storeAttr(c.index, "/cgi/event.cgi?get=alarm_io", "di", "on"))},
            {Info::TablePlatform, "ONVIF", 0, FlagText(storeAttr(c.index, "/cgi/network.cgi?get=onvif", "onvif", "on"))},
            {Info::TablePlatform, "ONVIF Authentication", 0, FlagText(storeAttr(c.index, "/cgi/network.cgi?get=onvif", "onvif", "authorized"))},
            {Info::TablePlatform, "RTSP Port", 0, storeAttr(c.index, "/cgi/network.cgi?get=rtsp", "rtsp", "port")},
            {Info::TableStorage, "SD Total", 0,
             c.sd ? storeAttr(c.index, "/cgi/storage.cgi?get=sd", "sd", "total") + " M" : QStringLiteral("Unknow")},
            {Info::TableStorage, "SD Available", 0,
             c.sd ? storeAttr(c.index, "/cgi/storage.cgi?get=sd", "sd", "free") + " M" : QStringLiteral("Unknow")},
            {Info::TableSystem, "Stream num", 0,
             QString::number(storeAttr(c.index, "/cgi/devicemanage.cgi?get=sysinfo", "sysinfo", "streamnum").toInt() - 1)},
            {Info::TableSystem, "Channel num", 0, storeAttr(c.index, "/cgi/devicemanage.cgi?get=sysinfo", "sysinfo", "channelnum")},
        };
        // EXPECT lets the loop go on after a mismatch, so one run reports each wrong cell by its
        // label.
        for (const auto& cell : cells)
            EXPECT_EQ(form->Value(cell.table, cell.label, cell.occurrence).toStdString(),
                      cell.expected.toStdString())
                << cell.label;
        // Detections the profile lacks are not read at all (types 101-106).
        const int detectionReads = Requests(c.index, "/cgi/ai.cgi", "perimeter")
                                   + Requests(c.index, "/cgi/ai.cgi", "linecrossing")
                                   + Requests(c.index, "/cgi/ai.cgi", "perimeterintrusion")
                                   + Requests(c.index, "/cgi/ai.cgi", "face");
        // The count above zero for the profiles with detections shows that Requests does recognise
        // these reads; without it, the zero expected of the other profiles would prove little.
        if (c.ai) {
            EXPECT_GT(detectionReads, 0);
        } else {
            EXPECT_EQ(detectionReads, 0);
            EXPECT_EQ(form->Value(Info::TableAlarm, "Face Detection"), QStringLiteral("Not support"));
        }
        // No camera of the simulator offers the Meari platform, so none is
        // asked for it; the single profile has no memory card: one message
        // for its failed read.
        const int failed = boxes.messages().count(QStringLiteral("Failed to get parameters!"));
        EXPECT_EQ(failed, c.sd ? 0 : 1) << boxes.joined().toStdString();
        EXPECT_EQ(Requests(c.index, "/cgi/network.cgi", "meari"), 0);
        // ... and the tables after the platform table are filled.
        if (c.sd)
            EXPECT_NE(form->Value(Info::TableStorage, "SD Total"), QStringLiteral("Unknow"));
        // Unknow, spelled as the window spells it, is the text of a cell that got no value. It
        // fits the zero requests for this platform checked above.
        EXPECT_EQ(form->Value(Info::TablePlatform, "Meari"), QStringLiteral("Unknow"));
        std::printf("%s camera: %d detection reads, %d messages\n", c.profile, detectionReads,
                    int(failed));
    }
}

// Ticks the monitor box, changes the simulator's values while the monitor runs and follows both
// the cells and the times of the updates. Then it unticks the box and checks that neither updates
// nor requests come any more.
TEST_F(SearchInfoLab, TheMonitorFollowsTheCameraAndStopsWhenUnticked)
{
    const int index = 0;
    BoxAnswerer boxes;
    const auto form = load(index);
    const std::string key = "/cgi/devicemanage.cgi?get=resource_monitor";
    // Replaces the whole reply the camera gives to the monitor's request. The camera number is
    // written out in the address and has to agree with index. arg writes the number without
    // trailing zeros, so 37.25 stays 37.25, as the cell is expected to show it.
    auto setResource = [&](double cpu, int mem) {
        postJson("/cameras/0/config",
                 QJsonObject{{QString::fromStdString(key),
                              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><root>"
                                             "<resource cpu_occupy=\"%1\" mem_free=\"%2\"/></root>")
                                  .arg(cpu)
                                  .arg(mem)}});
    };
    setResource(12.5, 40000);
    std::vector<qint64> updates;
    QElapsedTimer clock;
    clock.start();
    // With the form as context the lambda runs in the GUI thread, even when the signal comes from
    // the monitor's thread. The test reads updates in that same thread, so the vector needs no
    // lock.
    QObject::connect(form->Monitor(), &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo,
                     form.get(), [&](float, int) { updates.push_back(clock.elapsed()); });
    form->MonitorBox()->click();
    ASSERT_TRUE(WaitFor([&] { return updates.size() >= 1; }, 3000));
    EXPECT_EQ(form->Value(Info::TableSystem, "CPU(real-time)"), QStringLiteral("12.5 %"));
    EXPECT_EQ(form->Value(Info::TableSystem, "Memory(real-time)"), QStringLiteral("40000 KB"));
    setResource(37.25, 1234);
    // A read already under way may still bring the old values, so the test waits for the fourth
    // update and not for the next one. Three more rounds of about 1.5 s take some 4.5 s, well
    // within the 8 s allowed.
    ASSERT_TRUE(WaitFor([&] { return updates.size() >= 4; }, 8000));
    EXPECT_EQ(form->Value(Info::TableSystem, "CPU(real-time)"), QStringLiteral("37.25 %"));
    EXPECT_EQ(form->Value(Info::TableSystem, "Memory(real-time)"), QStringLiteral("1234 KB"));
    // Four updates give three gaps. The lower bound catches a monitor that asks too often; the
    // upper one leaves about a second for the reply and a busy machine.
    for (std::size_t i = 1; i < updates.size(); ++i) {
        const qint64 gap = updates[i] - updates[i - 1];
        EXPECT_GT(gap, 1300) << i;
        EXPECT_LT(gap, 2500) << i;
        std::printf("monitor interval %zu: %lld ms\n", i, gap);
    }
    form->MonitorBox()->click();
    // The thread must have ended before the log is emptied; otherwise a read still on its way
    // could land in the fresh log and count as one made after the untick.
    ASSERT_TRUE(form->Monitor()->wait(QDeadlineTimer(5000)));
    clearRequests(index);
    const std::size_t seen = updates.size();
    // The pause is longer than two rounds of 1.5 s, so a monitor that had not stopped would show
    // itself in the count or in the log.
    QTest::qWait(3500);
    EXPECT_EQ(updates.size(), seen);
    EXPECT_EQ(Requests(index, "/cgi/devicemanage.cgi", "resource_monitor"), 0);
}

// One request of the load gets no answer, while a 5 ms timer in the GUI thread records the longest
// time between two of its ticks. A blocked event loop shows up as a long gap, which is judged
// against a plain thread doing the same on the same machine.
TEST_F(SearchInfoLab, ACameraSilentDuringALoadShowsTheMessageWithoutStallingTheGui)
{
    const int index = 3;
    {
        // The first message box of the process sets up its fonts and styles:
        // that is not what this test measures.
        BoxAnswerer warm;
        QUIMessageBox::showMessage("Get Parameters", "warm-up", QUIMessageBox::Information);
    }
    // Created after the warm-up's answerer is gone, so the first message it holds comes from the
    // load and not from the warm-up.
    BoxAnswerer boxes;
    auto form = std::make_unique<Info>(nullptr, s_app);
    form->show();
    // The fault is limited to requests matching get=ntp. The camera goes on answering the others,
    // which is why the HTTP and RTSP ports are expected to be filled although NTP is not.
    setFaults(index, QJsonObject{{"silent", true}, {"match", "get=ntp"}});
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    qint64 worstAt = 0;
    QTimer probe;
    // Ticks at 5, 10 and 90 ms would give a worst gap of 80 ms, ending at 90.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > worst) {
            worst = now - last;
            worstAt = now;
        }
        last = now;
    });
    // The same probe on a thread of its own: what the machine's load alone
    // does to a 5 ms timer (other builds and labs share the computer).
    std::atomic<bool> referenceRun{true};
    // Written by the reference thread and read by the test, hence atomic. There is a single
    // writer, so comparing first and storing afterwards loses no larger value.
    std::atomic<qint64> referenceWorst{0};
    std::thread reference([&] {
        QElapsedTimer t;
        t.start();
        qint64 prev = 0;
        while (referenceRun.load()) {
            QThread::msleep(5);
            const qint64 now = t.elapsed();
            if (now - prev > referenceWorst.load())
                referenceWorst.store(now - prev);
            prev = now;
        }
    });
    QSignalSpy done(form.get(), &Info::LoadFinished);
    form->UpdateInfo(macOf(index));
    // Sets the clock back to zero to match last, which is still 0. The gaps are counted from the
    // return of UpdateInfo, so the time spent inside that call is not part of them.
    clock.restart();
    probe.start(5);
    ASSERT_TRUE(WaitFor([&] { return done.count() >= 1; }, 120000));
    const qint64 took = clock.elapsed();
    probe.stop();
    // The reference thread is ended and joined before its result is used, so the limit below is
    // worked out from a final value.
    referenceRun.store(false);
    reference.join();
    // The fault is lifted before the checks, because a failing ASSERT leaves the test at once and
    // would hand a silent camera on to the next one.
    clearFaults(index);
    ASSERT_FALSE(boxes.messages().empty());
    EXPECT_EQ(boxes.messages().front(), QStringLiteral("Failed to get parameters!"));
    EXPECT_EQ(form->Value(Info::TableNetwork, "NTP"), QStringLiteral("Unknow"));
    EXPECT_NE(form->Value(Info::TableNetwork, "HTTP port"), QStringLiteral("Unknow"));
    EXPECT_NE(form->Value(Info::TablePlatform, "RTSP Port"), QStringLiteral("Unknow"));
    // No stall over 100 ms beyond what the machine's load does to any thread.
    EXPECT_LT(worst, std::max<qint64>(100, referenceWorst.load() + 50));
    std::printf("load with a silent read: %lld ms, longest GUI gap %lld ms (ending at %lld ms), "
                "reference thread %lld ms\n",
                took, worst, worstAt, referenceWorst.load());
}

// Goes through the customization window on two older firmwares, where tabs are closed to the user
// by version, and then on camera 0, where the OEM list is filled from files with awkward names and
// each chosen file is compared with what was stored.
TEST_F(SearchInfoLab, CustomizationGatesFilesAndOemNames)
{
    // Firmware 4 (V1.0.3.20): the fixed files, no OEM list; firmware 5
    // (V1.0.3.3): nothing.
    const QByteArray sysinfo("[system]\nmodel=lab\nname=\xe5\x90\x8d\xe7\xa7\xb0\n");
    for (int index : {4, 5}) {
        // Both cameras get the file, so the message expected of camera 5 comes from its firmware
        // and not from a file that is missing.
        postJson("/cameras/" + std::to_string(index) + "/files",
                 QJsonObject{{"/customer/fixed/sysinfo.ini", QString::fromUtf8(sysinfo)}});
        FormParamCustomer window(nullptr, s_app);
        QSignalSpy shown(window.SysinfoTab(), &FormParamCustomerTab::Shown);
        window.UpdateInfo(macOf(index));
        ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }, 30000));
        if (index == 4)
            EXPECT_EQ(window.SysinfoTab()->TextEdit()->toPlainText().toUtf8(), sysinfo);
        else
            EXPECT_EQ(window.SysinfoTab()->TextEdit()->toPlainText(),
                      QStringLiteral("Not supported in current version!"));
        QSignalSpy oemShown(window.OemTab(), &FormParamCustomerTab::Shown);
        window.TabWidget()->setCurrentIndex(1);
        ASSERT_TRUE(WaitFor([&] { return oemShown.count() == 1; }, 30000));
        EXPECT_EQ(window.OemTab()->TextEdit()->toPlainText(),
                  QStringLiteral("Not supported in current version!"));
        EXPECT_EQ(window.OemTab()->FileBox()->count(), 0);
    }

    // The newest firmware: OEM names with a quote, a slash, "..", 63 and 64
    // characters; a file too large for the buffer.
    const int index = 0;
    const QString folder = QStringLiteral("/customer/config/OEM/000/");
    const QString n63 = QString(63, 'n');
    // Another letter than in n63, so that this name, once cut to 63 characters, cannot be mistaken
    // for the 63-character file that does exist.
    const QString m64 = QString(64, 'm');
    postJson("/cameras/0/files", QJsonObject{{folder + "it's.txt", "quoted"},
                                             {folder + "sub/x.txt", "slash"},
                                             {folder + "..hidden", "dots"},
                                             {folder + n63, "sixty-three"},
                                             {folder + m64, "sixty-four"},
                                             {"/customer/fixed/ptz_preset.xml", QString(600 * 1024, 'x')}});
    FormParamCustomer window(nullptr, s_app);
    window.UpdateInfo(macOf(index));
    FormParamCustomerOem* oem = window.OemTab();
    QSignalSpy oemShown(oem, &FormParamCustomerTab::Shown);
    window.TabWidget()->setCurrentIndex(1);
    // Two signals are awaited here, where the closed tabs above gave one. The box is read only
    // afterwards, when the list and its first file have come.
    ASSERT_TRUE(WaitFor([&] { return oemShown.count() >= 2; }, 30000));
    QStringList names;
    for (int i = 0; i < oem->FileBox()->count(); ++i)
        names.append(oem->FileBox()->itemText(i));
    EXPECT_TRUE(names.contains("it's.txt"));
    EXPECT_TRUE(names.contains(n63));
    // This name is not among the files posted above; it belongs to the simulator's own stock and
    // shows that the posted files were added to it.
    EXPECT_TRUE(names.contains("oem.ini"));
    EXPECT_FALSE(names.contains("sub/x.txt"));
    EXPECT_FALSE(names.contains("..hidden"));
    // The total counts the names offered in the box, so the refused ones are not included.
    EXPECT_EQ(oem->TotalLabel()->text(), QString::number(names.size()));
    std::printf("OEM list: %s\n", names.join(QStringLiteral(", ")).toStdString().c_str());
    // Picks a file and waits for its text. The signal count is taken before the index changes, so
    // a quick answer is not missed. Choosing the entry that is already current would emit no
    // change and the wait would run out, hence the early return.
    auto choose = [&](const QString& name) {
        const int before = oemShown.count();
        if (oem->FileBox()->currentIndex() == names.indexOf(name))
            return;   // shown when the list came
        oem->FileBox()->setCurrentIndex(names.indexOf(name));
        EXPECT_TRUE(WaitFor([&] { return oemShown.count() > before; }, 30000)) << name.toStdString();
    };
    choose("it's.txt");
    EXPECT_EQ(oem->TextEdit()->toPlainText(), QStringLiteral("quoted"));
    choose(n63);
    EXPECT_EQ(oem->TextEdit()->toPlainText(), QStringLiteral("sixty-three"));
    // The 64-character name comes cut to its field's 63 bytes: the camera
    // has no such file.
    const QString cut = m64.left(63);
    if (names.contains(cut)) {
        choose(cut);
        EXPECT_TRUE(oem->TextEdit()->toPlainText().isEmpty());
        EXPECT_EQ(oem->TipLabel()->text(), QStringLiteral("File does not exist."));
    }
    QSignalSpy presetShown(window.PtzPresetTab(), &FormParamCustomerTab::Shown);
    window.TabWidget()->setCurrentIndex(2);
    ASSERT_TRUE(WaitFor([&] { return presetShown.count() >= 1; }, 30000));
    EXPECT_TRUE(window.PtzPresetTab()->TextEdit()->toPlainText().isEmpty());
    // A file too large for the buffer is reported like a missing one: the editor stays empty and
    // shows no first part of it.
    EXPECT_EQ(window.PtzPresetTab()->TipLabel()->text(), QStringLiteral("File does not exist."));
    // QJsonValue() is JSON null, sent in place of a text to take the posted OEM names away again,
    // so that camera 0 does not keep them for other tests.
    controlRequest("POST", "/cameras/0/files",
                   QJsonDocument(QJsonObject{{folder + "it's.txt", QJsonValue()},
                                             {folder + "sub/x.txt", QJsonValue()},
                                             {folder + "..hidden", QJsonValue()},
                                             {folder + n63, QJsonValue()},
                                             {folder + m64, QJsonValue()}})
                       .toJson(QJsonDocument::Compact));
}

// Drives the pop-up through a refused login, two entries refused on the spot and at last a correct
// one, all against the camera that discovery cannot see. The request log then proves the order of
// the calls made for the successful add.
TEST_F(SearchInfoLab, ACameraSilentToDiscoveryIsAddedThroughThePopup)
{
    const QJsonObject hidden = camera(kHidden);
    const QString mac = hidden.value("mac").toString().toUpper();
    // The whole test rests on this: if the app already knew the camera, a row appearing later
    // would not prove that the pop-up had added it.
    ASSERT_FALSE(s_app->QueryObject(mac));
    FormTabSearch tab(nullptr, s_app);
    // Does the main window's part for a tab that stands alone. The tab is also the context object,
    // so the connection ends with it; s_app lives on and would otherwise call into a destroyed
    // tab.
    QObject::connect(s_app, &FennickApp::SearchResult, &tab,
                     [&](QString m) { tab.OnSearchResult(m); });
    tab.show();
    tab.findChild<QPushButton*>("pushButton_add")->click();
    FormParamAddDevice* popup = tab.addDevicePopup();
    ASSERT_TRUE(popup);
    auto type = [&](const char* name, const QString& text) {
        popup->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    type("lineEdit_startIP", hidden.value("ip").toString());
    type("lineEdit_port", QString::number(hidden.value("http_port").toInt()));
    type("lineEdit_username", "admin");
    type("lineEdit_password", "wrong-one");
    clearRequests(kHidden);
    popup->findChild<QPushButton*>("pushButton_add")->click();
    ASSERT_TRUE(WaitFor([&] { return !popup->TipLabel()->text().isEmpty(); }, 30000));
    EXPECT_TRUE(popup->TipLabel()->styleSheet().contains("255,0,0"));
    std::printf("wrong password tip: %s\n", popup->TipLabel()->text().toStdString().c_str());
    EXPECT_EQ(tab.rowOfMac(mac), -1);
    EXPECT_FALSE(s_app->QueryObject(mac));
    // The password typed into the pop-up counts for that one camera; the app's own must stay as it
    // was, after a refused login as after a successful one.
    EXPECT_EQ(s_app->GetPsw(), QStringLiteral("admin123"));

    // Bad entries: a message, nothing sent.
    clearRequests(kHidden);
    // The leading zero in the last part is enough to refuse the address. The tip is checked right
    // after the click without waiting, as the entry is turned down before any thread or network is
    // involved.
    type("lineEdit_startIP", "198.18.1.07");
    popup->findChild<QPushButton*>("pushButton_add")->click();
    EXPECT_EQ(popup->TipLabel()->text(), QStringLiteral("Start IP error!"));
    type("lineEdit_startIP", hidden.value("ip").toString());
    // The address is corrected first, so the password is the only wrong entry left; 17 characters
    // are one more than allowed.
    type("lineEdit_password", QString(17, 'p'));
    popup->findChild<QPushButton*>("pushButton_add")->click();
    EXPECT_EQ(popup->TipLabel()->text(), QStringLiteral("The password is longer than 16 bytes!"));
    // Gives a request sent by mistake the time to reach the log before the count is taken.
    QTest::qWait(300);
    int cgi = 0;
    for (const QJsonValue& v : getJson("/cameras/" + std::to_string(kHidden) + "/requests").array())
        cgi += v.toObject().value("path").toString().startsWith("/cgi/") ? 1 : 0;
    EXPECT_EQ(cgi, 0);

    // Waits for the worker of the refused login to end before the next attempt is started.
    ASSERT_TRUE(WaitFor([&] { return !tab.addThread()->isRunning(); }, 30000));
    type("lineEdit_password", "admin123");
    popup->findChild<QPushButton*>("pushButton_add")->click();
    ASSERT_TRUE(WaitFor([&] { return tab.rowOfMac(mac) >= 0; }, 30000));
    const int row = tab.rowOfMac(mac);
    EXPECT_EQ(tab.model()->index(row, FormTabSearch::ColIp).data().toString(),
              hidden.value("ip").toString());
    // The object logs in by itself after the row has appeared. Its login must be in the log before
    // the log is read, since the order checked below ends with it.
    ASSERT_TRUE(WaitFor([&] { return s_app->QueryObject(mac)->IsDeviceOpen(); }, 30000));
    // The worker's login, its two reads and logout, then the object's login.
    QStringList seen;
    for (const QJsonValue& v : getJson("/cameras/" + std::to_string(kHidden) + "/requests").array()) {
        const QJsonObject o = v.toObject();
        const QJsonObject q = o.value("query").toObject();
        QString what = o.value("path").toString();
        // Keeps only the keys act, get and set, giving entries such as /cgi/auth.cgi?act=auth.
        // Other parameters are dropped, so the exact comparisons of indexOf do not depend on them.
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it.key() == "act" || it.key() == "get" || it.key() == "set")
                what += "?" + it.key() + "=" + it.value().toString();
        seen.append(what);
    }
    const int login = seen.indexOf("/cgi/auth.cgi?act=auth");
    const int device = seen.indexOf("/cgi/devicemanage.cgi?get=deviceinfo");
    const int sys = seen.indexOf("/cgi/devicemanage.cgi?get=sysinfo");
    const int logout = seen.indexOf("/cgi/auth.cgi?act=auth_logout");
    const int second = seen.indexOf("/cgi/auth.cgi?act=auth", login + 1);
    // indexOf gives -1 for a request that is not there, and as the chain has to rise strictly from
    // a login of at least 0, any missing step fails it too.
    EXPECT_TRUE(login >= 0 && login < device && device < sys && sys < logout && logout < second)
        << seen.join(", ").toStdString();
    EXPECT_EQ(s_app->GetPsw(), QStringLiteral("admin123"));
    popup->window()->close();
    // Ends the silence set up for the whole suite. A test that needs this camera unknown to
    // discovery has to come before this one.
    clearFaults(kHidden);
}

// Repeats the successful add for a camera of the second subnet, which needs a router between the
// networks, and then loads its information window. It is skipped unless the environment variable
// is exactly 1.
TEST_F(SearchInfoLab, AnOtherSubnetCameraIsAddedThroughARouter)
{
    const char* routed = std::getenv("VANTREL_LAB_ROUTED");
    if (!routed || std::string(routed) != "1")
        GTEST_SKIP() << "needs the routed test network (tools/lab/lab run --routed)";
    const int main = MainCameras();
    ASSERT_GE(AllCameras() - main, 1);
    // The main subnet's cameras are numbered first, from 0, so their count is also the index of
    // the next one: with 8 of them it is 8.
    const int index = main;   // the first camera of the second subnet
    const QJsonObject other = camera(index);
    const QString mac = other.value("mac").toString().toUpper();
    FormTabSearch tab(nullptr, s_app);
    QObject::connect(s_app, &FennickApp::SearchResult, &tab,
                     [&](QString m) { tab.OnSearchResult(m); });
    tab.show();
    tab.findChild<QPushButton*>("pushButton_add")->click();
    FormParamAddDevice* popup = tab.addDevicePopup();
    ASSERT_TRUE(popup);
    popup->findChild<QLineEdit*>("lineEdit_startIP")->setText(other.value("ip").toString());
    popup->findChild<QLineEdit*>("lineEdit_port")->setText(QString::number(other.value("http_port").toInt()));
    popup->findChild<QLineEdit*>("lineEdit_username")->setText("admin");
    popup->findChild<QLineEdit*>("lineEdit_password")->setText("admin123");
    popup->findChild<QPushButton*>("pushButton_add")->click();
    ASSERT_TRUE(WaitFor([&] { return tab.rowOfMac(mac) >= 0; }, 30000));
    EXPECT_EQ(tab.model()->index(tab.rowOfMac(mac), FormTabSearch::ColIp).data().toString(),
              other.value("ip").toString());
    ASSERT_TRUE(WaitFor([&] { return s_app->QueryObject(mac)->IsDeviceOpen(); }, 30000));
    // The windows open for it too.
    auto form = std::make_unique<Info>(nullptr, s_app);
    // This form is never shown, so the load must also finish for a window that is not visible.
    QSignalSpy done(form.get(), &Info::LoadFinished);
    BoxAnswerer boxes;
    form->UpdateInfo(mac);
    ASSERT_TRUE(WaitFor([&] { return done.count() >= 1; }, 60000));
    EXPECT_EQ(form->Value(Info::TableNetwork, "HTTP port"),
              QString::number(other.value("http_port").toInt()));
    popup->window()->close();
}
