// What a page's write does once the page is no longer in charge of it: a
// save that moves the camera follows the camera when its answer comes,
// whatever became of the page; rows of a list act only on the camera they
// were read from, while no read of it runs and after no failed one; and the
// program's close waits for the writes a page makes outside a record's save
// (a switch, a file, a list entry deleted) as for the saves.
#include "forms_support.h"

#include "params/formparamaccount.h"
#include "params/formparamhttps.h"
#include "params/formparamipfiltering.h"
#include "params/formparamnetwork.h"
#include "params/formparamport.h"
#include "params/formparamptz.h"
#include "params/formparamptzpreset.h"
#include "params/formparamptztour.h"
#include "params/formparamptztrack.h"
#include "params/formparamtrigger.h"

#include "fennick/cameralanes.h"
#include "forms/listtable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QThread>

#include <memory>
#include <string>
#include <thread>

namespace {

_ZVK_NET_CFG_S Ports()
{
    _ZVK_NET_CFG_S n{};
    n.http = 80;
    n.listen = 5000;
    n.update = 6000;
    n.https = 8443;
    n.multicast_ttl = 64;
    return n;
}

_ZVK_ETH_CFG_S Eth(int n)
{
    _ZVK_ETH_CFG_S e{};
    e.ip = 0x0A000000u | uint32_t(n);   // 10.0.0.n
    e.submask = 0xFFFFFF00;
    e.gateway = 0x0A0000FE;
    e.dns1 = 0x08080808;
    e.dns2 = 0x01010101;
    std::strcpy(e.hostname, "cam");
    return e;
}

// Both pages' records on camera n.
void PutPlace(FormsSdk& sdk, int n)
{
    sdk.Put<ZVK_CFG_NET>(IpOf(n), Ports());
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
    sdk.Put<ZVK_CFG_ETH>(IpOf(n), Eth(n));
    _ZVK_DEVICE_S device{};
    device.mac_addr[5] = uint8_t(n);
    sdk.Put<ZVK_CFG_DEVICEINFO>(IpOf(n), device);
}

bool LanesIdle()
{
    return fennick::WaitCallsIdle(20000);
}

QAbstractButton* CellButton(QWidget& form, int row, int column)
{
    auto* table = form.findChild<QTableView*>(QStringLiteral("tableView"));
    if (!table || row >= table->model()->rowCount())
        return nullptr;
    return qobject_cast<QAbstractButton*>(table->indexWidget(table->model()->index(row, column)));
}

}  // namespace

// ---------------------------------------------------------------------------
// A save that moves the camera

// The ports page's new HTTP port and the IP address page's new address:
// the user leaves the page (another page, another camera, the tab closed)
// while the camera has not answered yet. Its answer makes the camera's
// object again at its new place all the same (the camera in focus stays
// the one the user chose), a camera that never answered and does not log in
// there is looked for at its old place again, and the page's buttons are
// the user's again.
TEST(MovingSave, TheCameraIsFollowedWhateverBecameOfThePage)
{
    enum Page
    {
        PortsPage,
        AddressPage
    };
    enum Left
    {
        PageSwitch,
        OtherCamera,
        TabClosed
    };
    struct Case
    {
        Page page;
        Left left;
        ZVK_RESULT answer = ZVK_OK;
        bool comesBack = true;
    };
    const Case cases[] = {
        {PortsPage, PageSwitch},
        {PortsPage, OtherCamera},
        {PortsPage, TabClosed},
        {AddressPage, PageSwitch},
        {AddressPage, OtherCamera},
        {AddressPage, TabClosed},
        // No answer, and no login at the new port: back at the old one.
        {PortsPage, PageSwitch, ZVK_ERR_TRANSPORT_TIMEOUT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page == PortsPage ? "ports" : "address") + ", left by " +
                     (c.left == PageSwitch ? "a page switch"
                                           : c.left == OtherCamera ? "another camera" : "closing") +
                     (c.comesBack ? "" : ", never back"));
        FormsFixture f(2, [](FormsSdk& sdk) {
            PutPlace(sdk, 1);
            PutPlace(sdk, 2);
        });
        std::unique_ptr<ParamForm> form;
        if (c.page == PortsPage) {
            auto* ports = new FormParamPort(nullptr, &f.app);
            ports->SetMoveTimeout(c.comesBack ? 60000 : 1500);
            form.reset(ports);
        } else {
            auto* address = new FormParamNetwork(nullptr, &f.app);
            address->SetMoveTimeout(60000);
            form.reset(address);
        }
        f.show(*form, 1);
        f.app.SetModelFocusMacAddr(MacOf(1));
        const QSharedPointer<DeviceObject> before = f.app.QueryObject(MacOf(1));
        {
            QMutexLocker l(&f.sdk.lock);
            f.sdk.writeResult[IpOf(1)] = c.answer;
            if (!c.comesBack)
                f.sdk.loginResult[IpOf(1)] = ZVK_ERR_NO_CONNECTION;
        }
        if (c.page == PortsPage)
            Find<QLineEdit>(*form, "lineEdit_httpPort")->setText("8080");
        else
            Find<QLineEdit>(*form, "lineEdit_ipv4")->setText("10.0.0.77");
        QPointer<QPushButton> save = Find<QPushButton>(*form, "pushButton_save");
        QPointer<QPushButton> refresh = Find<QPushButton>(*form, "pushButton_refresh");

        f.sdk.writeGate.Close();
        save->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000))
            << "the write held at the camera";
        form->Leave();
        if (c.left == OtherCamera) {
            f.app.SetModelFocusMacAddr(MacOf(2));
            f.show(*form, 2);
        } else if (c.left == TabClosed) {
            form.reset();
        }
        f.sdk.writeGate.Open();

        // The camera's object is made again at its new place and logs in
        // there (or, never back, is made again at its old place).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QSharedPointer<DeviceObject> now = f.app.QueryObject(MacOf(1));
                if (!now || now == before)
                    return false;
                _ZVK_EVENT_DEVICE_INFO_EX r{};
                now->GetSearchInfo(&r);
                return c.comesBack ? now->IsDeviceOpen() : r.HttpPort == 80;
            },
            60000))
            << "the camera followed";
        const QSharedPointer<DeviceObject> after = f.app.QueryObject(MacOf(1));
        _ZVK_EVENT_DEVICE_INFO_EX record{};
        after->GetSearchInfo(&record);
        if (c.page == PortsPage)
            EXPECT_EQ(record.HttpPort, c.comesBack ? 8080 : 80);
        else
            EXPECT_STREQ(record.DeviceIp, "10.0.0.77");
        EXPECT_TRUE(after->IsChecked() || c.left == OtherCamera);
        EXPECT_EQ(f.app.ObjectCount(), 2);
        EXPECT_EQ(f.app.GetModelFocusMacAddr(), MacOf(c.left == OtherCamera ? 2 : 1));
        if (form) {
            ASSERT_TRUE(save && refresh);
            EXPECT_TRUE(save->isEnabled());
            EXPECT_TRUE(refresh->isEnabled());
            EXPECT_TRUE(WaitIdle(*form));
        }
        if (c.left == PageSwitch && c.comesBack) {
            // Back on the page: it reads the camera where it is now.
            f.show(*form, 1);
            EXPECT_TRUE(save->isEnabled());
            EXPECT_TRUE(refresh->isEnabled());
        }
        QMutexLocker l(&f.sdk.lock);
        f.sdk.loginResult.clear();
    }
}

// ---------------------------------------------------------------------------
// Rows act only on the camera they were read from

namespace {

using Presets = zvk::ConfigRecordT<ZVK_CFG_PRESET>;
using Tours = zvk::ConfigRecordT<ZVK_CFG_TOUR>;
using Tracks = zvk::ConfigRecordT<ZVK_CFG_TRACK>;

// Every list a command is built from, the same on camera n.
void PutLists(FormsSdk& sdk, int n)
{
    _ZVK_USER_CFG_S users{};
    std::strcpy(users.user[0].name, "admin");
    users.user[0].used = 1;
    std::strcpy(users.user[2].name, "guest");
    users.user[2].groupid = 2;
    users.user[2].used = 1;
    sdk.Put<ZVK_CFG_USER>(IpOf(n), users);

    Presets presets{};
    for (int id : {4, 6}) {
        presets[std::size_t(id - 1)].id = uint8_t(id);
        std::strcpy(presets[std::size_t(id - 1)].name, "p");
    }
    sdk.Put<ZVK_CFG_PRESET>(IpOf(n), presets);
    Tours tours{};
    tours[1].valid = 1;
    tours[1].points[0].used = 1;
    tours[1].points[0].preset_index = 4;
    sdk.Put<ZVK_CFG_TOUR>(IpOf(n), tours);
    Tracks tracks{};
    tracks[2].valid = 1;
    sdk.Put<ZVK_CFG_TRACK>(IpOf(n), tracks);

    _ZVK_VOICEFILE_CFG_S voice{};
    std::strcpy(voice.file[0].name, "bell.mp3");
    voice.file[0].used = 1;
    sdk.Put<ZVK_CFG_VOICE_FILE>(IpOf(n), voice);

    _ZVK_HTTPSFILE_CFG_S files{};
    std::strcpy(files.file[0].name, "a.crt");
    files.file[0].valid = 1;
    sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(n), files, 0, 0);
    _ZVK_HTTPSFILE_CFG_S keys{};
    std::strcpy(keys.file[0].name, "a.key");
    keys.file[0].valid = 1;
    sdk.Put<ZVK_CFG_HTTPS_FILE>(IpOf(n), keys, 0, 1);
    _ZVK_HTTPS_CFG_S https{};
    std::strcpy(https.crt_path, "a.crt");
    std::strcpy(https.key_path, "a.key");
    sdk.Put<ZVK_CFG_HTTPS>(IpOf(n), https);

    zvk::ConfigRecordT<ZVK_CFG_IPFILTER> filter{};
    filter.open = 1;
    filter.type = 1;
    std::strcpy(filter.filter[0].ipaddr, "10.9.9.9");
    std::strcpy(filter.filter[1].ipaddr, "10.9.9.8");
    sdk.Put<ZVK_CFG_IPFILTER>(IpOf(n), filter);
}

// A command built from a row of a page's list.
struct RowCommand
{
    const char* name;
    std::function<ParamForm*(FennickApp*)> make;
    int listType;   // the read that fails or is held
    // Takes hold of the row (its button, or its entry chosen) while the
    // list shows camera 1's rows, and returns what sends the command.
    std::function<std::function<void()>(ParamForm&)> row;
};

// Clicks the button at (row, column) of the page's table, if it is still
// about then.
std::function<std::function<void()>(ParamForm&)> TableButton(int row, int column)
{
    return [row, column](ParamForm& form) -> std::function<void()> {
        QPointer<QAbstractButton> b = CellButton(form, row, column);
        EXPECT_TRUE(b) << "the row's button";
        return [b]() {
            if (b)
                b->click();
        };
    };
}

}  // namespace

// Camera 1's rows, then another camera selected (not read yet), a read of
// camera 1 under way, or one that failed: the row's command reaches neither
// camera, and the page's box says why where the row is still about. (The
// accounts are the first case; the PTZ lists' camera change is also in
// PtzLists.RowsActOnlyOnTheirCamera.)
TEST(RowsOfTheirCamera, NoCommandReachesEitherCamera)
{
    const std::vector<RowCommand> commands = {
        {"account delete", [](FennickApp* a) -> ParamForm* { return new FormParamAccount(nullptr, a); },
         ZVK_CFG_USER, TableButton(1, 2)},
        {"preset delete", [](FennickApp* a) -> ParamForm* { return new FormParamPtzPreset(nullptr, a); },
         ZVK_CFG_PRESET, TableButton(0, 3)},
        {"preset call", [](FennickApp* a) -> ParamForm* { return new FormParamPtzPreset(nullptr, a); },
         ZVK_CFG_PRESET, TableButton(0, 4)},
        {"tour delete", [](FennickApp* a) -> ParamForm* { return new FormParamPtzTour(nullptr, a); },
         ZVK_CFG_TOUR, TableButton(0, 2)},
        {"track call", [](FennickApp* a) -> ParamForm* { return new FormParamPtzTrack(nullptr, a); },
         ZVK_CFG_TRACK, TableButton(0, 3)},
        {"voice file delete",
         [](FennickApp* a) -> ParamForm* { return new FormParamTrigger(nullptr, a); },
         ZVK_CFG_VOICE_FILE,
         [](ParamForm& form) -> std::function<void()> {
             EXPECT_EQ(Find<QComboBox>(form, "comboBox_voiceFile")->count(), 1);
             QPointer<QAbstractButton> b = Find<QAbstractButton>(form, "pushButton_delete");
             return [b]() { b->click(); };
         }},
        {"certificate delete",
         [](FennickApp* a) -> ParamForm* { return new FormParamHttps(nullptr, a); }, ZVK_CFG_HTTPS,
         [](ParamForm& form) -> std::function<void()> {
             EXPECT_EQ(Find<QComboBox>(form, "comboBox_crt")->currentData().toString(), "a.crt");
             QPointer<QAbstractButton> b = Find<QAbstractButton>(form, "pushButton_crtDelete");
             return [b]() { b->click(); };
         }},
        {"address filter delete",
         [](FennickApp* a) -> ParamForm* { return new FormParamIpFiltering(nullptr, a); },
         ZVK_CFG_IPFILTER,
         [](ParamForm& form) -> std::function<void()> {
             auto* list = static_cast<FormParamIpFiltering&>(form).List();
             EXPECT_EQ(list->RowCount(), 2);
             QPointer<QPushButton> b = list->Button(0, 0);
             return [b]() {
                 if (b)
                     b->click();
             };
         }},
    };
    enum Then
    {
        OtherCamera,
        ReadRunning,
        ReadFailed
    };
    for (const RowCommand& command : commands) {
        for (Then then : {OtherCamera, ReadRunning, ReadFailed}) {
            SCOPED_TRACE(std::string(command.name) + (then == OtherCamera   ? ", another camera"
                                                      : then == ReadRunning ? ", a read running"
                                                                            : ", a failed read"));
            NoPlay noPlay;
            FormsFixture f(2, [](FormsSdk& sdk) {
                PutLists(sdk, 1);
                PutLists(sdk, 2);
            });
            std::unique_ptr<ParamForm> form(command.make(&f.app));
            form->show();
            f.show(*form, 1);
            const std::function<void()> act = command.row(*form);
            f.boxes.boxes.clear();
            f.sdk.clearLog();
            if (then == OtherCamera) {
                f.checkOnly(2);
                form->UpdateMac(MacOf(2));
            } else if (then == ReadRunning) {
                f.sdk.readGate.Close();
                form->ScheduleRead();
                ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.readGate.Waiting() == 1; }, 20000))
                    << "the read held at the camera";
            } else {
                f.sdk.FailRead(IpOf(1), command.listType, ZVK_ERR_GENERAL);
                form->ScheduleRead();
                ASSERT_TRUE(WaitIdle(*form));
                FormsFixture::settle();
            }
            act();
            FormsFixture::settle();
            f.sdk.readGate.Open();
            EXPECT_TRUE(WaitIdle(*form));
            FormsFixture::settle();
            ASSERT_TRUE(LanesIdle());
            FormsFixture::settle();
            EXPECT_TRUE(f.sdk.commands().empty())
                << f.sdk.commands().size() << " command(s), first " << f.sdk.commands()[0].command
                << " to " << f.sdk.commands()[0].ip;
            EXPECT_TRUE(f.sdk.writes().empty()) << f.sdk.writes().size() << " write(s)";
            // What the page said: only refusals and the failed read.
            for (const QString& box : f.boxes.texts()) {
                EXPECT_TRUE(box == "Setup Parameters/Failed to get parameters!"
                            || box == "Get Parameters/Failed to get parameters!"
                            || box == "Setup Parameters/The parameters are still being read. Please wait!")
                    << box.toStdString();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The close waits for the writes made outside a record's save

namespace {

// A write of a page outside a record's save: the page, its camera, and what
// starts the write.
struct CallWrite
{
    const char* name;
    std::function<void(FormsSdk&)> put;
    std::function<ParamForm*(FennickApp*)> make;
    std::function<void(FormsFixture&, ParamForm&)> start;
    QString what;   // its name in the close's report
    std::size_t calls = 1;   // the camera calls it makes (commands and writes)
};

}  // namespace

// The write is held at the camera when the program closes: answered within
// the close's bound, it is written before the close returns and nothing is
// said; unanswered, the close names it as giving no answer.
TEST(CloseWaitsForCallWrites, WrittenOrNamed)
{
    const std::vector<CallWrite> writes = {
        {"certificate delete", [](FormsSdk& sdk) { PutLists(sdk, 1); },
         [](FennickApp* a) -> ParamForm* { return new FormParamHttps(nullptr, a); },
         [](FormsFixture&, ParamForm& form) {
             Find<QAbstractButton>(form, "pushButton_crtDelete")->click();
         },
         "Delete"},
        {"certificate upload", [](FormsSdk& sdk) { PutLists(sdk, 1); },
         [](FennickApp* a) -> ParamForm* { return new FormParamHttps(nullptr, a); },
         [](FormsFixture& f, ParamForm& form) {
             const QString path = f.documents.filePath(QStringLiteral("b.crt"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(64, 'c'));
             file.close();
             FormParamHttps::SetFileChooser(
                 [path](QWidget*, const QString&, const QString&, const QString&) { return path; });
             Find<QAbstractButton>(form, "pushButton_crtUpload")->click();
         },
         "Upload"},
        {"auto tracking",
         [](FormsSdk& sdk) {
             zvk::ConfigRecordT<ZVK_CFG_PTZ> ptz{};
             ptz.watchtime = 90;
             sdk.Put<ZVK_CFG_PTZ>(IpOf(1), ptz);
         },
         [](FennickApp* a) -> ParamForm* { return new FormParamPtz(nullptr, a); },
         [](FormsFixture&, ParamForm& form) {
             Find<QAbstractButton>(form, "pushButton_autoTrack")->click();
         },
         "Auto Track"},
        {"preset delete", [](FormsSdk& sdk) { PutLists(sdk, 1); },
         [](FennickApp* a) -> ParamForm* { return new FormParamPtzPreset(nullptr, a); },
         [](FormsFixture&, ParamForm& form) {
             QAbstractButton* b = CellButton(form, 0, 3);
             ASSERT_NE(b, nullptr);
             b->click();
         },
         "Delete", 2},
    };
    for (const CallWrite& w : writes) {
        for (bool answers : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (answers ? ", answered" : ", no answer"));
            NoPlay noPlay;
            FormsFixture f(1, w.put);
            std::unique_ptr<ParamForm> form(w.make(&f.app));
            form->show();
            f.show(*form, 1);
            f.sdk.clearLog();
            f.sdk.writeGate.Close();
            w.start(f, *form);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000))
                << "the write held at the camera";
            QList<CameraForm::StoppedBatch> stopped;
            if (answers) {
                std::thread answer([&] {
                    QThread::msleep(100);
                    f.sdk.writeGate.Open();
                });
                stopped = CameraFormWrite::StopBatches(20000);
                // Written before the close went on.
                const std::size_t calls = f.sdk.writes().size() + f.sdk.commands().size();
                answer.join();
                EXPECT_EQ(calls, w.calls);
                EXPECT_TRUE(stopped.isEmpty());
            } else {
                stopped = CameraFormWrite::StopBatches(300);
                ASSERT_EQ(stopped.size(), 1);
                EXPECT_EQ(stopped[0].what, w.what);
                EXPECT_TRUE(stopped[0].written.isEmpty());
                EXPECT_TRUE(stopped[0].notWritten.isEmpty());
                EXPECT_EQ(stopped[0].noAnswer, QStringList{MacOf(1)});
                EXPECT_EQ(CameraFormWrite::StoppedText(stopped[0]),
                          QString("Stopped. Written: -. Not written: -. No answer: %1.").arg(MacOf(1)));
                f.sdk.writeGate.Open();
            }
            EXPECT_TRUE(WaitIdle(*form));
            ASSERT_TRUE(LanesIdle());
            FormsFixture::settle();
            FormParamHttps::SetFileChooser({});
        }
    }
}
