// The information window on the fake library: every value cell of a load,
// the failed-read message, the reads a missing ability leaves out, a slow
// camera that does not hold up the GUI thread, Refresh during a load, closing
// during a load, the staff-mode section and the resource monitor.
#include "info_support.h"

#include "search/delegateinfo.h"
#include "search/formparaminformation.h"
#include "search/resourcemonitor.h"

#include "fennick/cameralanes.h"
#include "sdk/params/zvkparams_media.h"
#include "ui/quiconfig.h"
#include "fennick/mactext.h"

#include <QCheckBox>
#include <QMutex>
#include <QWaitCondition>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <atomic>

using Info = FormParamInformation;

namespace {

// Processor load in tenths of a percent, so 125 reaches the monitor as 12.5. Tests change it on
// the GUI thread while FillCamera reads it on the camera's lane, which is why it is atomic. The
// value outlives a test, so a test that checks the load sets it first.
std::atomic<int> g_cpu{125};
// Whether the camera's capability record grants the Meari service.
std::atomic<bool> g_meari{true};

// Writes the camera's answers. The fake library passes the record type that was asked for and the
// record to fill, and each case casts to the struct belonging to that type; a cast that does not
// match would write over the wrong fields. The RS232 cell is expected as 0 although nothing is
// assigned for it here, so the record has to arrive zeroed.
void FillCamera(int type, void* record)
{
    switch (type) {
    case ZVK_CFG_SYSINFO: {
        auto* s = static_cast<_ZVK_SYS_INFO_S*>(record);
        // ChipName splits platform 27 by the camera's model text. With the IPC-KXN02 that
        // InfoWindow registers, the Chip cell becomes SSC378QE.
        s->hwplatform = 27;
        s->sensortype = 35;
        s->channelnum = 1;
        // The number is one more than the camera's streams, so 3 means a main and a sub stream,
        // and the Third Stream cell reads "Not support".
        s->streamnum = 3;
        s->alarmin = 1;
        s->alarmout = 2;
        s->rs485 = 1;
        s->enable_ain = 1;
        s->enable_talk = 1;
        s->disknum = 1;
        // Bits 2 (infrared) and 4 (white) together are shown as Smart Light.
        s->facetype = 6;
        s->wifi = 0;
        break;
    }
    case ZVK_CFG_SYS_CAPABILITY: {
        auto* c = static_cast<_ZVK_CAPABILITY_SYS_MODULE_S*>(record);
        c->valid = 1;
        // The flag is read at each request for this record, so a test has to change it before the
        // load starts and may put it back once the load has finished.
        c->sys_cap_meari = g_meari ? 1 : 0;
        c->sys_cap_rotate = 1;
        c->sys_cap_webtype = 2;
        break;
    }
    case ZVK_CFG_ETH: static_cast<_ZVK_ETH_CFG_S*>(record)->ondhcp = 1; break;
    case ZVK_CFG_NET: {
        auto* n = static_cast<_ZVK_NET_CFG_S*>(record);
        n->http = 80;
        n->listen = 60000;
        n->update = 60003;
        break;
    }
    case ZVK_CFG_NTP: static_cast<_ZVK_NTP_CFG_S*>(record)->on = 0; break;
    case ZVK_CFG_VIDEO: {
        auto* v = static_cast<_ZVK_VIDEO_CFG_S*>(record);
        v->rotate = 2;
        v->mirror = 1;
        // The values go in by position, so a change to the struct's field order would shift them
        // without an error. The cells expected for this stream show the mapping: 85 gives quality
        // 8, 1 gives CBR, 6 gives H265, then GOP 50, 1920 x 1080, bitrate 4096 and frame rate 25.
        // The second stream differs in each of these, so a cell filled from the wrong entry is
        // noticed.
        v->venc[1] = {0, 85, 1, 6, 50, 1920, 1080, 4096, 25, 1, 0, 0};
        v->venc[2] = {0, 60, 2, 1, 25, 640, 360, 512, 15, 1, 0, 0};
        break;
    }
    case ZVK_CFG_MOTION: static_cast<_ZVK_MOTION_CFG_S*>(record)->on = 1; break;
    case ZVK_CFG_ALARM_IO: static_cast<_ZVK_DI_CFG_S*>(record)->on = 0; break;
    case ZVK_CFG_ONVIF: {
        auto* o = static_cast<_ZVK_PLATFORM_ONVIF_S*>(record);
        o->on = 1;
        o->enablemeta = 0;
        o->synctime = 1;
        o->syncparam = 0;
        o->authorized = 1;
        o->compatiblemode = 0;
        break;
    }
    case ZVK_CFG_RTSP: {
        auto* r = static_cast<_ZVK_RTSP_CFG_S*>(record);
        r->authorized = 1;
        r->port = 554;
        break;
    }
    case ZVK_CFG_RTP: {
        auto* r = static_cast<_ZVK_RTP_CFG_S*>(record);
        r->enable = 0;
        r->rtpport = 5004;
        break;
    }
    case ZVK_CFG_RTMP: static_cast<_ZVK_PLATFORM_RTMP_S*>(record)->on = 1; break;
    case ZVK_CFG_MOBILE: static_cast<_ZVK_PLATFORM_MOBILE_S*>(record)->on = 0; break;
    case ZVK_CFG_HIK: {
        auto* h = static_cast<_ZVK_PLATFORM_HIK_S*>(record);
        h->on = 0;
        h->authorized = 1;
        h->port = 8000;
        break;
    }
    // With no more than the port written, the service and its authentication stay zero and both
    // cells read Disable. Unknow in their place would mean that the record was not read at all.
    case ZVK_CFG_MEARI: static_cast<_ZVK_PLATFORM_MEARI_S*>(record)->port = 9000; break;
    case ZVK_CFG_STORAGE: {
        auto* s = static_cast<_ZVK_STORAGE_CFG_S*>(record);
        s->total = 30000;
        s->free = 1200;
        break;
    }
    case ZVK_CFG_ACTION: {
        auto* a = static_cast<_ZVK_ACTION_S*>(record);
        // Types start at 1, so index 0 has type 1 and index 1 has type 2, the recording type.
        // Schedules refer to an action by its index, not by its type.
        for (int i = 0; i < ZVK_MAX_ACTION; ++i)
            a[i].action_type = uint8_t(i + 1);   // action 1 records
        break;
    }
    case ZVK_CFG_SCHEME: {
        auto* s = static_cast<_ZVK_SCHEME_CFG_S*>(record);
        // -1 marks an unused slot. Zero would not do, because it is the index of the first action
        // and would put that action on the schedule.
        for (int i = 0; i < ZVK_MAX_SCHEME; ++i)
            for (int k = 0; k < ZVK_MAX_AI_ACTION; ++k)
                s[i].action[k] = -1;
        // This schedule is switched on and lists action 1, the first of the recording type. Both
        // are needed for the Recording cell to read Enable.
        s[3].on = 1;
        s[3].action[0] = 1;
        break;
    }
    case ZVK_CFG_NAS: std::strcpy(static_cast<_ZVK_NAS_CFG_S*>(record)->server, "nas.example"); break;
    case ZVK_CFG_USER_LINK: {
        auto* u = static_cast<_ZVK_USER_LINK_S*>(record);
        u->valid = 1;
        u->rtsplink = 2;
        u->netsdklink = 1;
        break;
    }
    // For a camera with external type bit 0x20000 this text is shown as the PTZ type, ahead of the
    // model name K7-2Z-R that DomeModelName gives for the same bit.
    case ZVK_CFG_PTZ_TYPE: std::strcpy(static_cast<_ZVK_PTZ_TYPE_S*>(record)->type_name, "K7-own"); break;
    case ZVK_CFG_RESOURCE_MONITOR: {
        auto* m = static_cast<_ZVK_RESOURCE_MONITOR_INFO_S*>(record);
        m->cpu_occupy = float(g_cpu.load()) / 10.0f;
        m->mem_free = 2048;
        break;
    }
    // A record type without a case keeps the contents it came with. The FTP record is one of them,
    // and its empty address is shown as NULL, just like the RTP address that is left unset above.
    default: break;
    }
}

// One registered camera and the window on it. The window keeps working with the fixture's app and
// sdk, so it is the last member: members are destroyed in reverse order and before the base, which
// takes the window down while both still exist.
struct InfoWindow : InfoFixture
{
    QString mac;
    std::unique_ptr<Info> form;

    // The default 0x20000 is the bit that makes the camera's own PTZ type readable. A test that
    // passes another value decides through it whether that record is asked for.
    explicit InfoWindow(quint32 externalType = 0x20000)
    {
        sdk.fill = FillCamera;
        // The window downloads this path from the camera. A brushstart element directly under root
        // is what turns the Custom Info cell into Wiper.
        sdk.files["/customer/fixed/ptz_preset.xml"] =
            "<?xml version=\"1.0\"?>\n<root><preset id=\"1\"/><brushstart id=\"95\"/></root>\n";
        mac = addCamera(5, "V1.0.4.4-build:20250801000000", externalType, "IPC-KXN02");
    }
    // Kept apart from the constructor so that a test can change the staff mode, the delays or the
    // read results before the window is built.
    void open()
    {
        form = std::make_unique<Info>(nullptr, &app);
        form->show();
    }
    // Runs one complete load and keeps the event loop going until it has finished. A failed ASSERT
    // in here returns from this helper and not from the calling test, which then goes on to its
    // own checks.
    void load()
    {
        // The spy exists before UpdateInfo is called, so a load that ends quickly cannot send its
        // signal unseen.
        QSignalSpy done(form.get(), &Info::LoadFinished);
        form->UpdateInfo(mac);
        ASSERT_TRUE(WaitFor([&] { return done.count() >= 1; }, 10000));
    }
};

}  // namespace

TEST(InformationWindow, EveryValueCellOfALoad)
{
    InfoWindow w;
    BoxAnswerer boxes;
    w.open();
    w.load();
    const struct
    {
        Info::Table table;
        const char* label;
        // Some labels appear more than once in a table, and this picks which one is meant, counted
        // from 0. In the platform table "Port" 0 is the RTP port 5004, 1 is 8000 and 2 is the
        // Meari port 9000.
        int occurrence;
        const char* text;
    } cells[] = {
        {Info::TableSystem, "CPU(real-time)", 0, "Unknow"},
        {Info::TableSystem, "Chip", 0, "SSC378QE"},
        {Info::TableSystem, "Sensor", 0, "imx415"},
        {Info::TableSystem, "Channel num", 0, "1"},
        {Info::TableSystem, "Stream num", 0, "2"},
        {Info::TableSystem, "Alarm in", 0, "1"},
        {Info::TableSystem, "Alarm out", 0, "2"},
        {Info::TableSystem, "RS232", 0, "0"},
        {Info::TableSystem, "RS485", 0, "1"},
        {Info::TableSystem, "Audio in", 0, "1"},
        {Info::TableSystem, "Audio out", 0, "1"},
        {Info::TableSystem, "SD card", 0, "1"},
        {Info::TableSystem, "Light", 0, "Smart Light"},
        {Info::TableSystem, "Face", 0, "Not support"},
        {Info::TableSystem, "WIFI", 0, "0"},
        {Info::TableNetwork, "DHCP", 0, "Enable"},
        {Info::TableNetwork, "HTTP port", 0, "80"},
        {Info::TableNetwork, "Listen port", 0, "60000"},
        {Info::TableNetwork, "Update port", 0, "60003"},
        {Info::TableNetwork, "NTP", 0, "Disable"},
        {Info::TableMedia, "Rotation", 0, "180°"},
        {Info::TableMedia, "Mirror", 0, "Horizontal"},
        {Info::TableMedia, "Main Stream", 0, "1920 x 1080"},
        {Info::TableMedia, "Sub Stream", 0, "640 x 360"},
        {Info::TableMedia, "Third Stream", 0, "Not support"},
        {Info::TableMedia, "Encode Type", 0, "H265"},
        {Info::TableMedia, "GOP", 0, "50"},
        {Info::TableMedia, "Frame Rate", 0, "25"},
        {Info::TableMedia, "Bitrate Type", 0, "CBR"},
        {Info::TableMedia, "Bitrate Value", 0, "4096"},
        {Info::TableMedia, "Quality", 0, "8"},
        {Info::TableAlarm, "Motion Detection", 0, "Enable"},
        {Info::TableAlarm, "I/O Alarm", 0, "Disable"},
        {Info::TableAlarm, "Human Vehicle Detection", 0, "Not support"},
        {Info::TableAlarm, "Cross Line Detection", 0, "Not support"},
        {Info::TableAlarm, "Perimeter Protection", 0, "Not support"},
        {Info::TableAlarm, "Face Detection", 0, "Not support"},
        {Info::TablePlatform, "ONVIF", 0, "Enable"},
        {Info::TablePlatform, "ONVIF Metadata", 0, "Disable"},
        {Info::TablePlatform, "ONVIF Time sync", 0, "Enable"},
        {Info::TablePlatform, "ONVIF Param sync", 0, "Disable"},
        {Info::TablePlatform, "ONVIF Authentication", 0, "Enable"},
        {Info::TablePlatform, "IP compatible mode", 0, "Disable"},
        {Info::TablePlatform, "RTSP Authentication", 0, "Enable"},
        {Info::TablePlatform, "RTSP Port", 0, "554"},
        {Info::TablePlatform, "RTP", 0, "Disable"},
        {Info::TablePlatform, "IP", 0, "NULL"},
        {Info::TablePlatform, "Port", 0, "5004"},
        {Info::TablePlatform, "RTMP", 0, "Enable"},
        {Info::TablePlatform, "Mobile view", 0, "Disable"},
        {Info::TablePlatform, "Private1", 0, "Disable"},
        {Info::TablePlatform, "Authentication", 0, "Enable"},
        {Info::TablePlatform, "Port", 1, "8000"},
        {Info::TablePlatform, "Meari", 0, "Disable"},
        {Info::TablePlatform, "Authentication", 1, "Disable"},
        {Info::TablePlatform, "Port", 2, "9000"},
        {Info::TableStorage, "SD Total", 0, "30000 M"},
        {Info::TableStorage, "SD Available", 0, "1200 M"},
        {Info::TableStorage, "Recording", 0, "Enable"},
        {Info::TableStorage, "FTP Url", 0, "NULL"},
        {Info::TableStorage, "NAS Url", 0, "nas.example"},
        {Info::TableUserLink, "RTMP", 0, "0"},
        {Info::TableUserLink, "RTSP", 0, "2"},
        {Info::TableUserLink, "NetSdk", 0, "1"},
        {Info::TableUserLink, "H5", 0, "0"},
        {Info::TableUserLink, "Meari", 0, "0"},
        {Info::TableDome, "PTZ Type", 0, "K7-own"},
        {Info::TableDome, "Custom Info", 0, "Wiper"},
    };
    // The cells are compared as text, so units, the degree sign and the spelling "Unknow" all
    // count. The CPU cell is expected as Unknow because a load does not fill it; it changes once
    // the monitor box is ticked.
    for (const auto& c : cells)
        EXPECT_EQ(w.form->Value(c.table, c.label, c.occurrence).toStdString(), c.text)
            << c.label << " #" << c.occurrence;
    EXPECT_TRUE(boxes.messages().empty());
    // Without the abilities no detection was read.
    for (int type : {101, 102, 105, 106})
        EXPECT_EQ(w.sdk.readsByType[type], 0) << type;
    // A single channel: its list is hidden and holds one entry; two streams.
    EXPECT_EQ(w.form->ChannelBox()->count(), 1);
    EXPECT_TRUE(w.form->ChannelBox()->isHidden());
    EXPECT_EQ(w.form->StreamBox()->count(), 2);
    EXPECT_EQ(w.form->StreamBox()->itemText(1), QStringLiteral("Stream2"));
    // The download went to the network record's HTTP port.
    ASSERT_FALSE(w.sdk.downloadPorts().empty());
    EXPECT_EQ(w.sdk.downloadPorts().back(), 80u);

    // Choosing the second stream reads the media table again for it.
    QSignalSpy done(w.form.get(), &Info::LoadFinished);
    // Index 1 is Stream2, whose values come from the second video entry: 1 gives H264, 2 gives VBR
    // and 60 gives quality 6. The change of the box starts a load of its own, with its own
    // LoadFinished.
    w.form->StreamBox()->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }));
    EXPECT_EQ(w.form->Value(Info::TableMedia, "Encode Type"), QStringLiteral("H264"));
    EXPECT_EQ(w.form->Value(Info::TableMedia, "Bitrate Type"), QStringLiteral("VBR"));
    EXPECT_EQ(w.form->Value(Info::TableMedia, "Quality"), QStringLiteral("6"));
    // The size rows belong to fixed streams, so the main stream's size has to stay although the
    // second stream is now chosen.
    EXPECT_EQ(w.form->Value(Info::TableMedia, "Main Stream"), QStringLiteral("1920 x 1080"));
}

// Three cameras without bit 0x20000. In the first, two model bits are set and the lower one names
// the model, while its preset file parses but has no brushstart, giving Non-Wiper. The second has
// an unlisted bit and a file that does not parse. The third has no bits and no file; both end in
// Unknow.
TEST(InformationWindow, DomeWithoutOwnTypeAndWithoutWiper)
{
    const struct
    {
        quint32 external;
        QByteArray preset;
        const char* type;
        const char* custom;
    } cases[] = {
        {0x10000 | 0x40000, "<root><preset/></root>", "QT71M-WR5", "Non-Wiper"},
        {0x200000, "not xml", "Unknow", "Unknow"},
        {0, QByteArray(), "Unknow", "Unknow"},
    };
    for (const auto& c : cases) {
        InfoWindow w(c.external);
        // A null byte array means the camera has no such file. That differs from a file with
        // unreadable contents, although the window shows Unknow for both.
        if (c.preset.isNull())
            w.sdk.files.clear();
        else
            w.sdk.files["/customer/fixed/ptz_preset.xml"] = c.preset;
        w.open();
        w.load();
        EXPECT_EQ(w.form->Value(Info::TableDome, "PTZ Type").toStdString(), c.type);
        EXPECT_EQ(w.form->Value(Info::TableDome, "Custom Info").toStdString(), c.custom);
        // The record is not requested for these models, so the K7-own text FillCamera would supply
        // must not appear.
        EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_PTZ_TYPE], 0);
    }
}

// A table is filled read by read, and the first failure ends it: cells written before it stay,
// later cells keep Unknow, and the load moves on to the next table. The two failures here lie in
// different tables, the network and the platform table.
TEST(InformationWindow, AFailedReadEndsOnlyItsTableWithOneMessage)
{
    InfoWindow w;
    w.sdk.readResult[ZVK_CFG_NET] = ZVK_ERR_NO_CONNECTION;
    w.sdk.readResult[ZVK_CFG_RTP] = ZVK_ERR_GENERAL;
    BoxAnswerer boxes;
    w.open();
    w.load();
    // One message for each failed table, so two in all. The ASSERT keeps the index access below
    // from running on an empty list.
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_EQ(boxes.messages()[0], QStringLiteral("Failed to get parameters!"));
    EXPECT_EQ(w.form->Value(Info::TableNetwork, "DHCP"), QStringLiteral("Enable"));
    EXPECT_EQ(w.form->Value(Info::TableNetwork, "HTTP port"), QStringLiteral("Unknow"));
    EXPECT_EQ(w.form->Value(Info::TableNetwork, "NTP"), QStringLiteral("Unknow"));
    // The NTP read comes after the failed one in the same table, so it must not be sent at all,
    // rather than sent and its result dropped.
    EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_NTP], 0);
    EXPECT_EQ(w.form->Value(Info::TablePlatform, "RTSP Port"), QStringLiteral("554"));
    EXPECT_EQ(w.form->Value(Info::TablePlatform, "RTP"), QStringLiteral("Unknow"));
    EXPECT_EQ(w.form->Value(Info::TablePlatform, "RTMP"), QStringLiteral("Unknow"));
    // The tables after them were written.
    EXPECT_EQ(w.form->Value(Info::TableMedia, "GOP"), QStringLiteral("50"));
    EXPECT_EQ(w.form->Value(Info::TableStorage, "SD Total"), QStringLiteral("30000 M"));
}

TEST(InformationWindow, ACameraNotLoggedInLeavesEveryCellUnknown)
{
    InfoFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(9);
    // The refusal is set before the search reply registers the camera, so it is already in force
    // for a login that follows from the reply.
    f.sdk.loginResult[r.DeviceIp] = ZVK_RESULT(0x81F03);
    f.app.OnSearchEvent(&r, 0);
    Info form(nullptr, &f.app);
    QSignalSpy done(&form, &Info::LoadFinished);
    form.UpdateInfo(toStdMacString(r.MacAddress));
    // A load has to report its end even when the camera cannot be read. Otherwise the window would
    // stay in its loading state.
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }));
    // Walks the models directly instead of naming labels, so new rows are covered too. TableModel
    // gives null for the system table outside the staff mode, so this loop needs the staff mode to
    // be on when the form is made.
    for (int t = 0; t < Info::TableCount; ++t) {
        QStandardItemModel* m = form.TableModel(Info::Table(t));
        for (int row = 0; row < m->rowCount(); ++row)
            for (int col = 1; col < m->columnCount(); col += 2)
                if (QStandardItem* item = m->item(row, col))
                    EXPECT_EQ(item->text(), QStringLiteral("Unknow")) << t << " " << row << " " << col;
    }
}

TEST(InformationWindow, OutsideTheStaffModeTheSystemSectionIsHidden)
{
    InfoWindow w;
    // Set before open, because the system table's model is already expected to be missing right
    // after the window is built. The load that follows must cope with that null model and still
    // fill the other tables.
    AppConfig::Administrator = false;
    w.open();
    EXPECT_EQ(w.form->TableModel(Info::TableSystem), nullptr);
    w.load();
    EXPECT_TRUE(w.form->SystemSection()->isHidden());
    EXPECT_EQ(w.form->Value(Info::TableNetwork, "HTTP port"), QStringLiteral("80"));
}

// A camera whose capabilities deny the Meari service is not asked for it:
// no refusal, no message, and the tables after the platform table are
// filled all the same.
TEST(InformationWindow, NoMeariReadForACameraWithoutTheService)
{
    g_meari = false;
    InfoWindow w;
    BoxAnswerer boxes;
    w.open();
    w.load();
    // Put back straight after the load, ahead of the checks, because the flag is shared by all
    // tests in the program. No ASSERT stands between the two assignments in this test, so a
    // failure cannot skip this line.
    g_meari = true;
    EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_MEARI], 0);
    EXPECT_TRUE(boxes.messages().empty()) << boxes.joined().toStdString();
    EXPECT_EQ(w.form->Value(Info::TablePlatform, "Meari", 0), QStringLiteral("Unknow"));
    EXPECT_EQ(w.form->Value(Info::TablePlatform, "Private1", 0), QStringLiteral("Disable"));
    EXPECT_EQ(w.form->Value(Info::TableStorage, "SD Total", 0), QStringLiteral("30000 M"));
    EXPECT_EQ(w.form->Value(Info::TableUserLink, "RTSP", 0), QStringLiteral("2"));
    EXPECT_EQ(w.form->Value(Info::TableDome, "PTZ Type", 0), QStringLiteral("K7-own"));
}

TEST(InformationWindow, ASlowCameraDoesNotHoldUpTheGuiThread)
{
    InfoWindow w;
    // A delay of 60 ms spans about twelve ticks of the 5 ms probe below, which leaves the probe
    // ample chance to run inside a call even on a busy machine.
    w.sdk.readDelayMs = 60;
    w.sdk.downloadDelayMs = 60;
    w.open();
    // A probe timer on the GUI thread counts the times it ran while one of
    // the camera's slow calls was under way: reads made on the GUI thread
    // would keep it from ever running then.
    int ranDuringACall = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (w.sdk.slowCallsInFlight.load() > 0)
            ++ranDuringACall;
    });
    probe.start(5);
    // Reads are compared with this starting count, so one made before the load does not upset the
    // result.
    const int before = w.sdk.readsByType[ZVK_CFG_ETH];
    QSignalSpy done(w.form.get(), &Info::LoadFinished);
    w.form->UpdateInfo(w.mac);
    // Waits until the load has got as far as its Ethernet read, so that the click on Refresh falls
    // inside a running load and not before it.
    ASSERT_TRUE(WaitFor([&] { return w.form->IsLoading() && w.sdk.readsByType[ZVK_CFG_ETH] > before; }));
    // Refresh while the load runs does nothing.
    w.form->RefreshButton()->click();
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }, 60000)) << "the load never finished";
    // Leaves time for a second load, had the click queued one, to show itself in the read count
    // and in the number of LoadFinished signals checked below.
    QTest::qWait(100);
    probe.stop();
    EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_ETH], before + 1);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(w.sdk.slowCallsOnGuiThread.load(), 0) << "a camera call ran on the GUI thread";
    EXPECT_GT(ranDuringACall, 0) << "the GUI thread never ran while a camera call was under way";
}

TEST(InformationWindow, ClosingDuringALoadTouchesNothingAfterwards)
{
    InfoWindow w;
    w.sdk.readDelayMs = 50;
    BoxAnswerer boxes;
    w.open();
    w.form->UpdateInfo(w.mac);
    ASSERT_TRUE(WaitFor([&] { return w.form->IsLoading(); }));
    w.form->close();
    w.form.reset();
    // Taken after the window is gone, so that any higher count comes from a job that outlived it.
    const int calls = w.sdk.calls.load();
    // The load's jobs go on to their end on the camera's lane; what they
    // hand back to the window that went arrives on this thread after.
    ASSERT_TRUE(WaitFor([&] { return w.sdk.calls.load() > calls; }));
    ASSERT_TRUE(fennick::WaitCallsIdle(20000)) << "the load's end";
    // Results handed back by the jobs wait in this thread's event queue. They are delivered after
    // the lane has become idle, since an earlier pass could miss the last of them, and none may
    // touch the deleted window or raise a message.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.messages().empty());
}

// Takes the monitor through its life: repeated values, a stop, a stop during a long pause, quick
// changes between stop and start, and the loss of its camera. isMonitoring is checked straight
// after a call, while the end of isRunning is waited for.
TEST(ResourceMonitor, UpdatesStopsAndStartsAgainWithinItsPause)
{
    InfoFixture f;
    f.sdk.fill = FillCamera;
    const QString mac = f.addCamera(3);
    CUpdateResourceMonitorThread monitor(&f.app, 200);
    std::vector<float> seen;
    QObject::connect(&monitor, &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo,
                     [&](float cpu, int mem) {
                         seen.push_back(cpu);
                         EXPECT_EQ(mem, 2048);
                     });
    g_cpu = 125;
    monitor.StartThread(mac);
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 1; }, 2000));
    g_cpu = 333;
    // The second value may come from a read that was already under way when the load changed. By
    // the third, the new 333 must have arrived, as 33.3.
    ASSERT_TRUE(WaitFor([&] { return seen.size() >= 3; }, 2000));
    EXPECT_FLOAT_EQ(seen.back(), 33.3f);
    monitor.StopThread();
    EXPECT_TRUE(monitor.wait(QDeadlineTimer(1000)));
    const std::size_t stopped = seen.size();
    // 500 ms is more than two of the 200 ms pauses, so a monitor that had not really stopped would
    // deliver at least one more value.
    QTest::qWait(500);
    EXPECT_EQ(seen.size(), stopped);

    // With a pause of 100 s: the first read follows at once, and a stop
    // ends the pause at once (the bounds are far below the pause, so a
    // loaded machine does not fail them).
    {
        CUpdateResourceMonitorThread paused(&f.app, 100000);
        int pausedSeen = 0;
        QObject::connect(&paused, &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo,
                         [&](float, int) { ++pausedSeen; });
        paused.StartThread(mac);
        ASSERT_TRUE(WaitFor([&] { return pausedSeen == 1; }, 5000));
        paused.StopThread();
        EXPECT_TRUE(paused.wait(QDeadlineTimer(5000)));
    }

    // Unticked and ticked again within the pause: it keeps running.
    CUpdateResourceMonitorThread slow(&f.app, 100000);
    int slowSeen = 0;
    QObject::connect(&slow, &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo,
                     [&](float, int) { ++slowSeen; });
    // Many rounds, because the outcome depends on how far the earlier start or stop has got when
    // the next call comes. Whatever the timing, the last call wins, and here that is a start.
    for (int i = 0; i < 20; ++i) {
        slow.StartThread(mac);
        slow.StopThread();
        slow.StartThread(mac);
        EXPECT_TRUE(slow.isMonitoring()) << i;
    }
    // With a pause of 100 s a value within two seconds must stem from a start and not from a later
    // round. The number of reads for the repeated starts is left open, hence at least one.
    ASSERT_TRUE(WaitFor([&] { return slowSeen >= 1; }, 2000));
    EXPECT_TRUE(slow.isRunning());
    slow.StopThread();
    EXPECT_TRUE(slow.wait(QDeadlineTimer(1000)));

    // A camera that leaves the registry ends it.
    monitor.StartThread(mac);
    ASSERT_TRUE(WaitFor([&] { return monitor.isRunning(); }));
    f.app.RemoveObj(mac);
    // Its next round (a timer of the GUI thread) finds the camera gone.
    EXPECT_TRUE(WaitFor([&] { return !monitor.isRunning(); }, 3000));
    EXPECT_FALSE(monitor.isMonitoring());
}

// The monitor's reads run on the camera's lane too: a read waits for an
// exchange already under way with the camera and never runs beside it.
TEST(ResourceMonitor, AReadQueuesBehindTheCamerasOtherCalls)
{
    InfoFixture f;
    f.sdk.fill = FillCamera;
    const QString mac = f.addCamera(3);
    QMutex gate;
    QWaitCondition opened;
    bool open = false;
    std::atomic<bool> inCall{false};
    // Occupies the camera's lane until the test opens the gate. The job uses the test's local
    // variables by reference, so the test must not end before the job does; the value awaited
    // below can arrive only once the job has left the lane.
    fennick::PostCall(mac, [&] {
        inCall.store(true);
        QMutexLocker lock(&gate);
        // The flag is tested again after each wake-up, since a wait may return without a signal,
        // and a gate opened before the wait began is noticed too. The wait releases the mutex
        // meanwhile, so the test can take it.
        while (!open)
            opened.wait(&gate);
    });
    ASSERT_TRUE(WaitFor([&] { return inCall.load(); }));
    CUpdateResourceMonitorThread monitor(&f.app, 100000);
    int seen = 0;
    QObject::connect(&monitor, &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo,
                     [&](float, int) { ++seen; });
    const int before = f.sdk.readsByType[ZVK_CFG_RESOURCE_MONITOR];
    monitor.StartThread(mac);
    // Keeps the event loop running, so the monitor is free to send its read. Without that the
    // unchanged count would prove nothing.
    QTest::qWait(300);
    EXPECT_EQ(f.sdk.readsByType[ZVK_CFG_RESOURCE_MONITOR], before) << "a read ran beside the camera's call";
    EXPECT_EQ(seen, 0);
    {
        // The flag changes under the mutex, so the wake-up cannot fall between the job's look at
        // the flag and the start of its wait and be lost.
        QMutexLocker lock(&gate);
        open = true;
        opened.wakeAll();
    }
    ASSERT_TRUE(WaitFor([&] { return seen == 1; }, 10000));
    EXPECT_EQ(f.sdk.readsByType[ZVK_CFG_RESOURCE_MONITOR], before + 1);
    monitor.StopThread();
    EXPECT_TRUE(monitor.wait(QDeadlineTimer(5000)));
}

// The two real-time cells are filled by the monitor alone, so the box has to be ticked after the
// load. Ticking again after a stop leaves the monitor running when the window closes.
TEST(InformationWindow, TheMonitorBoxShowsCpuAndMemoryAndClosingStopsIt)
{
    InfoWindow w;
    w.open();
    w.load();
    // The monitor test above leaves 333 behind, so the load is set again to get the expected 12.5
    // %.
    g_cpu = 125;
    QCheckBox* box = w.form->MonitorBox();
    box->click();
    ASSERT_TRUE(WaitFor([&] { return w.form->Value(Info::TableSystem, "CPU(real-time)") != "Unknow"; }));
    EXPECT_EQ(w.form->Value(Info::TableSystem, "CPU(real-time)"), QStringLiteral("12.5 %"));
    EXPECT_EQ(w.form->Value(Info::TableSystem, "Memory(real-time)"), QStringLiteral("2048 KB"));
    box->click();
    EXPECT_FALSE(w.form->Monitor()->isMonitoring());
    box->click();
    EXPECT_TRUE(w.form->Monitor()->isMonitoring());
    QElapsedTimer t;
    t.start();
    // Closing has to end the monitor before it returns: isRunning is checked right afterwards with
    // no wait. The time limit shows that close does not sit out a long pause.
    w.form->close();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(w.form->Monitor()->isRunning());
}

TEST(DelegateInfoColours, DefaultAndOtherSkins)
{
    AppConfig::SkinType = 0;
    DelegateInfo plain;
    EXPECT_EQ(plain.borderColor(), QColor(220, 220, 220));
    EXPECT_EQ(plain.fillColor(), QColor(232, 232, 232, 200));
    AppConfig::SkinType = 1;
    QUIConfig::PanelColor = QStringLiteral("#123456");
    QUIConfig::DarkColorStart = QStringLiteral("#654321");
    // A second delegate made after the skin has changed, so the test covers the colours of a
    // delegate built under a skin. What a delegate that already exists does on a change is left
    // open.
    DelegateInfo dark;
    EXPECT_EQ(dark.borderColor(), QColor("#123456"));
    EXPECT_EQ(dark.fillColor(), QColor("#654321"));
    // The skin type is shared by the whole program, so it goes back to its default for the tests
    // that follow.
    AppConfig::ResetToDefaults();
}

// The window's reads run on the camera's lane: a load waits for an exchange
// already under way with the camera (a page's write) and never runs beside
// it.
TEST(InformationWindow, ALoadQueuesBehindTheCamerasOtherCalls)
{
    InfoWindow w;
    // The window is built before the lane is occupied, so what the gate holds back is the load and
    // not the window's construction.
    w.open();
    QMutex gate;
    QWaitCondition opened;
    bool open = false;
    std::atomic<bool> inCall{false};
    fennick::PostCall(w.mac, [&] {
        inCall.store(true);
        QMutexLocker lock(&gate);
        while (!open)
            opened.wait(&gate);
    });
    ASSERT_TRUE(WaitFor([&] { return inCall.load(); }));
    const int before = w.sdk.readsByType[ZVK_CFG_ETH];
    QSignalSpy done(w.form.get(), &Info::LoadFinished);
    // Must return at once although the lane is occupied. If it waited for its reads here, the gate
    // further down would not be reached and the test would hang.
    w.form->UpdateInfo(w.mac);
    QTest::qWait(300);
    EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_ETH], before) << "a read ran beside the camera's call";
    EXPECT_EQ(done.count(), 0);
    {
        QMutexLocker lock(&gate);
        open = true;
        opened.wakeAll();
    }
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }, 10000));
    // One read exactly: the waiting load was neither dropped nor sent twice.
    EXPECT_EQ(w.sdk.readsByType[ZVK_CFG_ETH], before + 1);
}
