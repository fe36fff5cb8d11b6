// Closing the program while a configuration page saves to several slow
// cameras: the close asks whether to stop the save; stopped, the camera
// being written finishes, no camera after it is written, and the user is
// told which cameras were written. The controller runs on a fake device
// library.
#include "qt_wait.h"
#include "widget_support.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/cameralanes.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "params/formparamautomaintain.h"
#include "params/formparamreboot.h"
#include "shell/mainwindow.h"
#include "ui/quihelper.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString MacOf(int n)
{
    return QStringLiteral("00:1A:00:00:00:%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

std::string IpOf(int n)
{
    return "10.0.0." + std::to_string(n);
}

// A controller on the fake library with n cameras logged in, and the main
// window on it.
struct CloseShell
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    std::unique_ptr<MainWindow> window;

    explicit CloseShell(int cameras)
    {
        vantrelInitResources();
        AppConfig::SetCredentialStore(&store);
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
        sdk.fill = [](int type, void* record) {
            if (type == ZVK_CFG_SYSINFO) {
                static_cast<_ZVK_SYS_INFO_S*>(record)->streamnum = 2;
                static_cast<_ZVK_SYS_INFO_S*>(record)->channelnum = 1;
            }
        };
        app.Init(FennickApp::kEnglish, documents.path());
        window = std::make_unique<MainWindow>(nullptr, &app);
        for (int i = 1; i <= cameras; ++i) {
            _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
            app.OnSearchEvent(&r, 0);
        }
        EXPECT_TRUE(WaitFor([&] {
            const DeviceObjectList objects = app.Objects();
            if (objects.size() != cameras)
                return false;
            for (const auto& o : objects)
                if (!o->IsDeviceOpen())
                    return false;
            return true;
        }));
    }
    ~CloseShell()
    {
        MainWindow::setProcessEnd(nullptr);
        window.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
        AppConfig::ConfigFile = QStringLiteral("config.ini");
    }
    int writes(int n)
    {
        QMutexLocker l(&sdk.lock);
        auto it = sdk.writesByIp.find(IpOf(n));
        return it == sdk.writesByIp.end() ? 0 : it->second;
    }
};

}  // namespace

// Four cameras slow to answer, all checked; the close comes while the
// first camera is being written and its question is answered "stop": the
// cameras written are exactly those the stop names, the others are never
// written (also not once the lanes are idle), and a box says so.
TEST(MainWindowClose, StopsARunningBatchSaveBetweenTwoCameras)
{
    constexpr int kCameras = 4;
    CloseShell s(kCameras);
    FormParamAutoMaintain form(nullptr, &s.app);
    form.UpdateMac(MacOf(1));
    emit form.RequestParam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 20000)) << "the page's read";
    for (int n = 1; n <= kCameras; ++n)
        s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

    s.sdk.writeDelayMs = 1500;
    form.findChild<QAbstractButton*>(QStringLiteral("pushButton_save"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sdk.slowCallsInFlight.load() == 1; }, 20000))
        << "the first camera's write";
    EXPECT_EQ(s.app.BusyWork(), QStringList{"Batch Save"});

    BoxAnswerer boxes(true);
    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(boxes.boxes.size(), 2) << boxes.joined().toStdString();
    EXPECT_EQ(boxes.boxes[0].text, "Batch Save is running. Cancel it and close the program?");

    // Every camera the box names as written was written once, and no camera
    // after them, even once every queued call could have run.
    fennick::WaitCallsIdle(20000);
    QStringList written, notWritten;
    for (int n = 1; n <= kCameras; ++n)
        (s.writes(n) == 1 ? written : notWritten) << MacOf(n);
    for (int n = 1; n <= kCameras; ++n)
        EXPECT_LE(s.writes(n), 1) << n;
    ASSERT_FALSE(written.isEmpty());
    ASSERT_FALSE(notWritten.isEmpty());
    EXPECT_EQ(written.first(), MacOf(1));   // in order: those written come first
    EXPECT_EQ(boxes.boxes[1].text, QString("Batch Save: Stopped. Written: %1. Not written: %2.")
                                       .arg(written.join(", "), notWritten.join(", ")));
}

// A reboot of several slow cameras is running when the window closes: the
// question names the reboot (not a save), and so does the report of the
// cameras it reached.
TEST(MainWindowClose, NamesARunningBatchCommandByWhatItDoes)
{
    constexpr int kCameras = 3;
    CloseShell s(kCameras);
    FormParamReboot form(nullptr, &s.app);
    form.UpdateMac(MacOf(1));
    for (int n = 1; n <= kCameras; ++n)
        s.app.QueryObject(MacOf(n))->SetCheckedFlag(true);

    s.sdk.writeDelayMs = 1500;
    BoxAnswerer boxes(true);   // "Do you want to reboot?": yes
    form.findChild<QAbstractButton*>(QStringLiteral("pushButton_reboot"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sdk.slowCallsInFlight.load() == 1; }, 20000))
        << "the first camera's reboot";
    EXPECT_EQ(s.app.BusyWork(), QStringList{"Reboot"});

    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(boxes.boxes.size(), 3) << boxes.joined().toStdString();
    EXPECT_EQ(boxes.boxes[1].text, "Reboot is running. Cancel it and close the program?");
    EXPECT_TRUE(boxes.boxes[2].text.startsWith("Reboot: Stopped. Written: " + MacOf(1)))
        << boxes.boxes[2].text.toStdString();
    fennick::WaitCallsIdle(20000);
}

// Nothing runs: the close asks nothing and says nothing.
TEST(MainWindowClose, WithoutABatchClosesWithoutABox)
{
    CloseShell s(2);
    BoxAnswerer boxes(true);
    int ended = -1;
    MainWindow::setProcessEnd([&](int status) { ended = status; });
    s.window->close();
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.joined().toStdString();
}
