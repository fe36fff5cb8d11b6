// Saves over several checked cameras: a service password the user did not
// type goes back to each camera as that camera holds it (its own read, made
// before its write), a camera whose read fails is not written and is
// reported; a stop between two cameras (the program closes) leaves the
// cameras after the one being written unwritten and names those written;
// values applied at once to several checked cameras go to each camera on its
// own lane, the camera in focus first.
#include "forms_support.h"

#include "fennick/cameralanes.h"
#include "fennick/errortext.h"
#include "params/formparamonvif.h"
#include "params/formparamautomaintain.h"
#include "params/formparamddns.h"
#include "params/formparamftp.h"
#include "params/formparamreboot.h"
#include "params/formparamreset.h"
#include "params/formparamsd.h"
#include "params/formparamsmtp.h"
#include "params/formparamwifi.h"
#include "params/formparamwifiap.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// The camera's service ports (the DDNS and e-mail pages check theirs).
void PutPorts(FormsSdk& sdk, int n)
{
    _ZVK_NET_CFG_S net{};
    net.http = 80;
    net.listen = 5000;
    net.update = 6000;
    sdk.Put<ZVK_CFG_NET>(IpOf(n), net);
    _ZVK_RTSP_CFG_S rtsp{};
    rtsp.port = 554;
    sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
}

template <class R>
R Zeroed()
{
    R r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

// A page with a service password: how it is made, the record a camera holds
// with a given password, and the password of a written record.
struct SecretPage
{
    const char* name;
    int type;
    std::function<ParamForm*(FennickApp*)> make;
    std::function<void(FormsSdk&, int camera, const char* password)> put;
    std::function<std::string(const std::vector<char>& bytes)> password;
};

template <class R>
std::string PasswordOf(const std::vector<char>& bytes, char (R::*field)[64])
{
    R r = Zeroed<R>();
    std::memcpy(static_cast<void*>(&r), bytes.data(), std::min(bytes.size(), sizeof r));
    return std::string((r.*field), strnlen((r.*field), sizeof(r.*field)));
}

std::vector<SecretPage> SecretPages()
{
    return {
        {"DDNS", ZVK_CFG_DDNS, [](FennickApp* a) -> ParamForm* { return new FormParamDdns(nullptr, a); },
         [](FormsSdk& sdk, int n, const char* pw) {
             auto d = Zeroed<_ZVK_DDNS_CFG_S>();
             d.on = 1;
             d.type = 2;
             std::strcpy(d.account, "cam.example.org");
             std::strcpy(d.name, "owner");
             std::strcpy(d.pwd, pw);
             d.port = 8245;
             d.times = 600;
             sdk.Put<ZVK_CFG_DDNS>(IpOf(n), d);
         },
         [](const std::vector<char>& b) { return PasswordOf(b, &_ZVK_DDNS_CFG_S::pwd); }},
        {"SMTP", ZVK_CFG_SMTP, [](FennickApp* a) -> ParamForm* { return new FormParamSmtp(nullptr, a); },
         [](FormsSdk& sdk, int n, const char* pw) {
             auto s = Zeroed<_ZVK_SMTP_CFG_S>();
             std::strcpy(s.hub, "smtp.example.org");
             std::strcpy(s.addr, "cam@example.org");
             std::strcpy(s.user, "cam");
             std::strcpy(s.psw, pw);
             std::strcpy(s.recipient_addr, "a@example.org");
             std::strcpy(s.title, "Alarm");
             s.port = 465;
             sdk.Put<ZVK_CFG_SMTP>(IpOf(n), s);
         },
         [](const std::vector<char>& b) { return PasswordOf(b, &_ZVK_SMTP_CFG_S::psw); }},
        {"FTP", ZVK_CFG_FTP, [](FennickApp* a) -> ParamForm* { return new FormParamFtp(nullptr, a); },
         [](FormsSdk& sdk, int n, const char* pw) {
             auto r = Zeroed<_ZVK_FTP_CFG_S>();
             std::strcpy(r.url, "198.18.0.10");
             std::strcpy(r.user, "ftpuser");
             std::strcpy(r.psw, pw);
             std::strcpy(r.path, "/upload");
             r.port = 21;
             sdk.Put<ZVK_CFG_FTP>(IpOf(n), r);
         },
         [](const std::vector<char>& b) { return PasswordOf(b, &_ZVK_FTP_CFG_S::psw); }},
        {"Wi-Fi", ZVK_CFG_WIFI_STA, [](FennickApp* a) -> ParamForm* { return new FormParamWifi(nullptr, a); },
         [](FormsSdk& sdk, int n, const char* pw) {
             auto r = Zeroed<_ZVK_WIFI_STA_MODE_CFG_S>();
             r.on = 1;
             r.authtype = 2;
             r.pairwise = 3;
             r.ipdhcp = 1;
             r.dnsdhcp = 1;
             std::strcpy(r.ssid, "LabNet");
             std::strcpy(r.pwd, pw);
             sdk.Put<ZVK_CFG_WIFI_STA>(IpOf(n), r);
         },
         [](const std::vector<char>& b) { return PasswordOf(b, &_ZVK_WIFI_STA_MODE_CFG_S::pwd); }},
        {"Access point", ZVK_CFG_WIFI_AP,
         [](FennickApp* a) -> ParamForm* { return new FormParamWifiAp(nullptr, a); },
         [](FormsSdk& sdk, int n, const char* pw) {
             auto r = Zeroed<_ZVK_WIFI_AP_MODE_CFG_S>();
             r.on = 1;
             r.channel = 6;
             r.gateway = 0xC0A80A01;
             std::strcpy(r.ssid, "CAM123456");
             std::strcpy(r.pwd, pw);
             sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(n), r);
         },
         [](const std::vector<char>& b) { return PasswordOf(b, &_ZVK_WIFI_AP_MODE_CFG_S::pwd); }},
    };
}

const char* const kOwn[] = {"", "first-pass-1", "second-pass-2", "third-pass-3"};

// Three cameras, each with its ports and its own password on the page.
std::function<void(FormsSdk&)> OwnPasswords(const SecretPage& page)
{
    return [&page](FormsSdk& sdk) {
        for (int n = 1; n <= 3; ++n) {
            PutPorts(sdk, n);
            page.put(sdk, n, kOwn[n]);
        }
    };
}

// The page shown on camera 1 with all three cameras checked.
std::unique_ptr<ParamForm> ShowOnEveryChecked(FormsFixture& f, const SecretPage& page)
{
    std::unique_ptr<ParamForm> form(page.make(&f.app));
    f.show(*form, 1);
    for (int n = 1; n <= 3; ++n)
        f.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
    return form;
}

// The passwords written by type, by camera address (the last write).
std::map<std::string, std::string> WrittenPasswords(FormsSdk& sdk, const SecretPage& page)
{
    std::map<std::string, std::string> out;
    for (const auto& w : sdk.writes()) {
        if (w.type == page.type)
            out[w.ip] = page.password(w.bytes);
    }
    return out;
}

struct SecretCase
{
    const char* what;
    QString typed;              // empty: the field left untouched
    int failingRead;            // the camera whose own read fails (0: none)
    std::map<std::string, std::string> expected;   // address -> password written
    int failedReports;
    const char* tip;
};

}  // namespace

// Three checked cameras holding different passwords, the page shown on the
// first: an untouched field sends each camera its own password; a typed one
// goes to all of them; a camera whose own read fails is not written and is
// reported, the others are.
TEST(BatchSecrets, EachCameraKeepsItsOwnPasswordUnlessOneIsTyped)
{
    const std::vector<SecretCase> cases = {
        {"untouched", QString(), 0,
         {{IpOf(1), kOwn[1]}, {IpOf(2), kOwn[2]}, {IpOf(3), kOwn[3]}}, 0,
         "Configuration success!"},
        {"typed", QStringLiteral("typed-pass-9"), 0,
         {{IpOf(1), "typed-pass-9"}, {IpOf(2), "typed-pass-9"}, {IpOf(3), "typed-pass-9"}}, 0,
         "Configuration success!"},
        {"read fails", QString(), 3, {{IpOf(1), kOwn[1]}, {IpOf(2), kOwn[2]}}, 1,
         "Configuration failure!"},
    };
    for (const SecretPage& page : SecretPages()) {
        for (const SecretCase& c : cases) {
            SCOPED_TRACE(std::string(page.name) + ": " + c.what);
            FormsFixture f(3, OwnPasswords(page));
            std::unique_ptr<ParamForm> form = ShowOnEveryChecked(f, page);
            if (c.failingRead)
                f.sdk.FailRead(IpOf(c.failingRead), page.type, ZVK_ERR_GENERAL);
            if (!c.typed.isEmpty())
                Find<QLineEdit>(*form, "lineEdit_password")->setText(c.typed);
            f.sdk.clearLog();
            Click(*form, "pushButton_save");
            EXPECT_EQ(WrittenPasswords(f.sdk, page), c.expected);
            EXPECT_EQ(CountWrites(f.sdk, page.type), int(c.expected.size()));
            EXPECT_EQ(f.failedReports, c.failedReports);
            EXPECT_EQ(TipText(*form), c.tip);
            EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        }
    }
}

// A password typed and emptied again is no password typed: the field shows
// its hint again, the save is taken, and each checked camera keeps its own
// password (none is written empty, none refused).
TEST(BatchSecrets, PasswordTypedAndEmptiedKeepsEachCamerasOwn)
{
    for (const SecretPage& page : SecretPages()) {
        SCOPED_TRACE(page.name);
        FormsFixture f(3, OwnPasswords(page));
        std::unique_ptr<ParamForm> form = ShowOnEveryChecked(f, page);
        auto* password = Find<QLineEdit>(*form, "lineEdit_password");
        password->setText("typed-pass-9");
        password->setText(QString());
        EXPECT_FALSE(password->placeholderText().isEmpty());
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_EQ(WrittenPasswords(f.sdk, page),
                  (std::map<std::string, std::string>{
                      {IpOf(1), kOwn[1]}, {IpOf(2), kOwn[2]}, {IpOf(3), kOwn[3]}}));
        EXPECT_EQ(TipText(*form), "Configuration success!");
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
    }
}

// The focus camera alone checked: its record goes back as read, without a
// second read.
TEST(BatchSecrets, TheCameraReadFromIsNotReadAgain)
{
    const SecretPage page = SecretPages().front();
    FormsFixture f(2, [&](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            PutPorts(sdk, n);
            page.put(sdk, n, kOwn[n]);
        }
    });
    std::unique_ptr<ParamForm> form(page.make(&f.app));
    f.show(*form, 1);
    f.sdk.clearLog();
    Click(*form, "pushButton_save");
    const auto before = f.sdk.readsBeforeWrites();
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [&](const auto& r) { return r.type == page.type; }), 0)
        << "no read before the write (the page reads again after it)";
    EXPECT_EQ(WrittenPasswords(f.sdk, page),
              (std::map<std::string, std::string>{{IpOf(1), kOwn[1]}}));
}

namespace {

_ZVK_REBOOT_SCHEME_CFG_S Scheme()
{
    auto r = Zeroed<_ZVK_REBOOT_SCHEME_CFG_S>();
    r.on = 1;
    r.week = 3;
    r.hour = 3;
    return r;
}

}  // namespace

// Four checked cameras slow to answer; the program's close stops the save
// while the first camera's write is held: that write finishes, no camera
// after it is written, the stop names the written camera and the page's tip
// says so. The batch is the controller's busy work while it runs.
TEST(BatchStop, StopsBetweenTwoCamerasAndNamesThoseWritten)
{
    FormsFixture f(4, [](FormsSdk& sdk) {
        for (int n = 1; n <= 4; ++n)
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(n), Scheme());
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    for (int n = 1; n <= 4; ++n)
        f.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
    f.sdk.writeGate.Close();
    Find<QAbstractButton>(form, "pushButton_save")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000))
        << "the first camera's write at the gate";
    EXPECT_EQ(f.app.BusyWork(), QStringList{"Batch Save"});

    // The write answers while (or before) the stop waits for it.
    std::thread answer([&] {
        QThread::msleep(100);
        f.sdk.writeGate.Open();
    });
    const QList<CameraForm::StoppedBatch> stopped = CameraFormWrite::StopBatches(20000);
    answer.join();
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0].what, "Batch Save");
    EXPECT_EQ(stopped[0].written, QStringList{MacOf(1)});
    EXPECT_EQ(stopped[0].notWritten, (QStringList{MacOf(2), MacOf(3), MacOf(4)}));

    EXPECT_TRUE(WaitIdle(form));
    fennick::WaitCallsIdle(20000);
    FormsFixture::settle();
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].ip, IpOf(1));
    EXPECT_EQ(TipText(form),
              QString("Stopped. Written: %1. Not written: %2, %3, %4.")
                  .arg(MacOf(1), MacOf(2), MacOf(3), MacOf(4)));
    EXPECT_TRUE(f.app.BusyWork().isEmpty());
    EXPECT_EQ(f.failedReports, 0);
    // Nothing is left to stop.
    EXPECT_TRUE(CameraFormWrite::StopBatches(0).isEmpty());
}

// Without a stop, the slow batch writes every camera in order.
TEST(BatchStop, WithoutAStopEveryCameraIsWritten)
{
    FormsFixture f(4, [](FormsSdk& sdk) {
        for (int n = 1; n <= 4; ++n)
            sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(n), Scheme());
    });
    FormParamAutoMaintain form(nullptr, &f.app);
    f.show(form, 1);
    for (int n = 1; n <= 4; ++n)
        f.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
    Click(form, "pushButton_save");
    const auto writes = f.sdk.writes();
    ASSERT_EQ(writes.size(), 4u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(writes[std::size_t(n - 1)].ip, IpOf(n));
    EXPECT_EQ(TipText(form), "Configuration success!");
    EXPECT_TRUE(f.app.BusyWork().isEmpty());
}

namespace {

// A page whose button sends a device command to every checked camera, and
// the name that batch goes by.
struct CommandPage
{
    const char* button;
    std::function<ParamForm*(FennickApp*)> make;
    int command;
    QString name;
    QString progress;   // the page's tip while the first camera runs ("": none)
};

}  // namespace

// A command over several cameras (a reboot, a format, a reset) is the
// controller's busy work under what it does, not as a save; its progress on
// the page's tip and the stop name it the same way, and the mark goes when
// the command has ended.
TEST(BatchStop, ACommandOverSeveralCamerasGoesByItsOwnName)
{
    const std::vector<CommandPage> pages = {
        {"pushButton_reboot", [](FennickApp* a) -> ParamForm* { return new FormParamReboot(nullptr, a); },
         ZVK_CMD_REBOOT, "Reboot", "Reboot: 1 of 2..."},
        {"pushButton_formatting", [](FennickApp* a) -> ParamForm* { return new FormParamSd(nullptr, a); },
         ZVK_CMD_SD_FORMAT, "Formatting", ""},
        {"pushButton_reset", [](FennickApp* a) -> ParamForm* { return new FormParamReset(nullptr, a); },
         ZVK_CMD_RESET, "Reset", "Reset: 1 of 2..."},
    };
    for (const CommandPage& page : pages) {
        SCOPED_TRACE(page.button);
        FormsFixture f(2);
        std::unique_ptr<ParamForm> form(page.make(&f.app));
        f.show(*form, 1);
        for (int n = 1; n <= 2; ++n)
            f.app.QueryObject(MacOf(n))->SetCheckedFlag(true);
        f.sdk.clearLog();
        f.sdk.writeGate.Close();
        Find<QAbstractButton>(*form, page.button)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000))
            << "the first camera's command at the gate";
        EXPECT_EQ(CameraFormWrite::CommandName(ZVK_CMD_TYPE(page.command)), page.name);
        EXPECT_EQ(f.app.BusyWork(), QStringList{page.name});
        if (!page.progress.isEmpty())
            EXPECT_EQ(TipText(*form), page.progress);

        std::thread answer([&] {
            QThread::msleep(100);
            f.sdk.writeGate.Open();
        });
        const QList<CameraForm::StoppedBatch> stopped = CameraFormWrite::StopBatches(20000);
        answer.join();
        ASSERT_EQ(stopped.size(), 1);
        EXPECT_EQ(stopped[0].what, page.name);
        EXPECT_EQ(stopped[0].written, QStringList{MacOf(1)});
        EXPECT_EQ(stopped[0].notWritten, QStringList{MacOf(2)});

        EXPECT_TRUE(WaitIdle(*form));
        fennick::WaitCallsIdle(20000);
        FormsFixture::settle();
        const auto commands = f.sdk.commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].ip, IpOf(1));
        EXPECT_EQ(commands[0].command, page.command);
        EXPECT_TRUE(f.app.BusyWork().isEmpty());
    }
}

namespace {

// A page whose value applies at once to every checked camera, as the image
// page's sliders do (SaveLatest).
class AppliedAtOnce : public ParamForm
{
public:
    explicit AppliedAtOnce(FennickApp* app) : ParamForm(nullptr, app) {}
    void Load() override { Read(m_scheme); }
    void Apply(int hour)
    {
        SaveLatest(m_scheme, [hour](auto& r) { r.hour = uint8_t(hour); }, SaveTo::At({}));
    }

private:
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;
};

// The hours written to camera n, in the order the camera received them.
std::vector<int> HoursWritten(FormsSdk& sdk, int n)
{
    std::vector<int> hours;
    for (const auto& w : sdk.writes()) {
        if (w.type != ZVK_CFG_REBOOT_SCHEME || w.ip != IpOf(n))
            continue;
        auto r = Zeroed<_ZVK_REBOOT_SCHEME_CFG_S>();
        std::memcpy(static_cast<void*>(&r), w.bytes.data(), std::min(w.bytes.size(), sizeof r));
        hours.push_back(r.hour);
    }
    return hours;
}

// Lets a held camera go when the test ends, whatever became of it.
struct Release
{
    std::shared_ptr<QSemaphore> gate;
    ~Release() { gate->release(1000); }
};

}  // namespace

// Three checked cameras, the page on camera 3; camera 1 is slow: its write
// takes long, or an exchange of its own holds its lane. Values applied at
// once reach the camera in focus without waiting for camera 1, each as it
// is applied; camera 1 gets nothing before its own exchange has ended; and
// every camera receives the values in the order applied, ending at the last.
TEST(BatchLatest, ASlowCheckedCameraHoldsUpNeitherTheFocusNorTheOrderOfItsLane)
{
    enum Slow
    {
        ItsWrite,      // the camera answers its write late
        ItsOwnCall,    // an exchange of the camera's (a page's read) runs on its lane
    };
    for (const Slow slow : {ItsWrite, ItsOwnCall}) {
        SCOPED_TRACE(slow == ItsWrite ? "its write" : "its own call");
        FormsFixture f(3, [](FormsSdk& sdk) {
            for (int n = 1; n <= 3; ++n)
                sdk.Put<ZVK_CFG_REBOOT_SCHEME>(IpOf(n), Scheme());
        });
        AppliedAtOnce form(&f.app);
        f.show(form, 3);
        for (int n = 1; n <= 3; ++n)
            f.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

        auto gate = std::make_shared<QSemaphore>();
        const Release release{gate};
        auto held = std::make_shared<std::atomic<int>>(0);
        if (slow == ItsWrite) {
            f.sdk.beforeWrite = [gate, held](const std::string& ip) {
                if (ip == IpOf(1)) {
                    ++*held;
                    gate->acquire();
                }
            };
        } else {
            fennick::PostCall(MacOf(1), [gate, held] {
                ++*held;
                gate->acquire();
            });
            ASSERT_TRUE(QTest::qWaitFor([&] { return held->load() == 1; }, 20000))
                << "camera 1's own call on its lane";
        }

        form.Apply(10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoursWritten(f.sdk, 3) == std::vector<int>{10}; }, 20000))
            << "the camera in focus written while camera 1 is slow";
        form.Apply(11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoursWritten(f.sdk, 3) == std::vector<int>{10, 11}; }, 20000))
            << "the next value on the camera in focus, not behind camera 1";
        form.Apply(12);
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoursWritten(f.sdk, 3) == std::vector<int>{10, 11, 12}; },
                                    20000))
            << "every value at once on the camera in focus";
        // Camera 1's write waits behind what holds its lane (its write
        // reaches the slow camera and is held there, or waits behind the
        // camera's own call).
        EXPECT_TRUE(WaitFor([&] { return held->load() == 1; }, 20000)) << "camera 1 held";
        EXPECT_TRUE(HoursWritten(f.sdk, 1).empty());
        EXPECT_EQ(held->load(), 1);

        gate->release(1000);
        EXPECT_TRUE(fennick::WaitCallsIdle(20000));
        EXPECT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        f.sdk.beforeWrite = nullptr;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const std::vector<int> hours = HoursWritten(f.sdk, n);
            ASSERT_FALSE(hours.empty());
            EXPECT_TRUE(std::is_sorted(hours.begin(), hours.end())
                        && std::adjacent_find(hours.begin(), hours.end()) == hours.end())
                << "the values in the order applied";
            EXPECT_EQ(hours.back(), 12);
            EXPECT_EQ(f.sdk.Get<ZVK_CFG_REBOOT_SCHEME>(IpOf(n)).hour, 12);
        }
        EXPECT_EQ(f.failedReports, 0);
        EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
        EXPECT_EQ(CameraFormWrite::StopBatches(0).size(), 0);
    }
}

// A page without secrets over three checked cameras: each camera other than
// the one in focus is read on its lane just before its write; one whose read
// fails is not written, and the failed-device pop-up gets it with the read's
// reason; the others are written with their own records.
TEST(BatchRecords, ACameraWhoseReadFailsIsNotWrittenAndSaysWhy)
{
    FormsFixture f(3, [](FormsSdk& sdk) {
        for (int n = 1; n <= 3; ++n) {
            auto r = Zeroed<zvk::ConfigRecordT<ZVK_CFG_ONVIF>>();
            r.on = 1;
            const std::string name = "cam-" + std::to_string(n);
            std::strcpy(r.hostname, name.c_str());
            sdk.Put<ZVK_CFG_ONVIF>(IpOf(n), r);
        }
    });
    FormParamOnvif form(nullptr, &f.app);
    f.show(form, 1);
    f.app.SetCheckedFlagAll(true);
    f.sdk.FailRead(IpOf(2), ZVK_CFG_ONVIF, ZVK_ERR_TRANSPORT_TIMEOUT);
    Find<QCheckBox>(form, "checkBox_syncTime")->setChecked(true);
    f.sdk.clearLog();
    Click(form, "pushButton_save");
    const auto sent = Sent<ZVK_CFG_ONVIF>(f.sdk);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, IpOf(1));
    EXPECT_EQ(sent[1].first, IpOf(3));
    EXPECT_STREQ(sent[1].second.hostname, "cam-3");
    EXPECT_EQ(sent[1].second.synctime, 1);
    EXPECT_EQ(f.failedReports, 1);
    const auto failed = f.app.QueryObject(MacOf(2));
    EXPECT_EQ(quint32(failed->GetConfigStatusInfo()), kZvkNotReadBeforeWrite);
    EXPECT_EQ(failed->ReadBeforeWriteCode(), int(ZVK_ERR_TRANSPORT_TIMEOUT));
    EXPECT_EQ(TipText(form), "Configuration failure!");
}
