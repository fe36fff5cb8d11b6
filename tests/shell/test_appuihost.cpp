// The program's toolkit host against the program's own controller: a job
// that runs on theApp makes the host busy and names it, the title bar's
// language switch is then refused without storing anything, and works once
// the job has ended. The controller runs on a fake device library whose
// login waits until the test lets it go.
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "search/addthread.h"
#include "shell/appuihost.h"
#include "ui/framelesswindow.h"
#include "ui/quimessagebox.h"
#include "ui/titlebar.h"
#include "widget_support.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A login that waits for the test.
class HeldLoginSdk : public FakeSdk
{
public:
    std::atomic<bool> release{false};
    ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* ip, uint16_t port, const char* user,
                          const char* password, void* context, void** handle) override
    {
        while (!release.load())
            QThread::msleep(5);
        return FakeSdk::OpenModule(type, ip, port, user, password, context, handle);
    }
};

// The program's host; only the switch itself is recorded (it would drop the
// controller's cameras and search again).
class SwitchRecordingHost : public AppUiHost
{
public:
    int switchedTo = 0;
    void reTranslate(int language) override { switchedTo = language; }
};

}  // namespace

TEST(AppUiHost, LanguageSwitchFollowsTheControllersBusyState)
{
    HeldLoginSdk sdk;
    sdk.loginResult["10.0.0.9"] = ZVK_RESULT(0x81F03);
    QTemporaryDir settings;
    AppConfig::ConfigFile = settings.filePath("config.ini");
    AppConfig::Language = UiHost::LanguageEnglish;
    SwitchRecordingHost host;
    UiHost::install(&host);
    EXPECT_FALSE(host.isUpgrading());
    EXPECT_TRUE(host.busyWork().isEmpty());

    // Adding a camera by address, on the program's controller.
    CAddThread add;
    _ZVK_ADDDEVICE_CFG_S record;
    std::memset(&record, 0, sizeof record);
    record.ip = 0x0A000009u;
    record.port = 80;
    add.StartThread(&record);
    ASSERT_TRUE(add.accepted());
    ASSERT_TRUE(WaitFor([&] { return host.isUpgrading(); })) << "waiting for the job to mark the controller busy";
    EXPECT_EQ(host.busyWork(), QStringList({"Add"}));

    FramelessWindow window;
    QAction chinese(nullptr);
    chinese.setData(UiHost::LanguageChinese);
    BoxAnswerer answer;
    QMetaObject::invokeMethod(window.titleBar(), "changeLanguage", Q_ARG(QAction*, &chinese));
    EXPECT_EQ(host.switchedTo, 0);
    EXPECT_EQ(answer.texts(),
              QStringList({"Warning/The language was not changed: Add is running. Choose the "
                           "language again when it has finished."}));
    EXPECT_EQ(AppConfig::Language, UiHost::LanguageEnglish);

    sdk.release = true;
    ASSERT_TRUE(add.wait(5000));
    EXPECT_FALSE(host.isUpgrading());
    EXPECT_TRUE(host.busyWork().isEmpty());
    // Chosen again after the job: it switches.
    answer.boxes.clear();
    QMetaObject::invokeMethod(window.titleBar(), "changeLanguage", Q_ARG(QAction*, &chinese));
    EXPECT_TRUE(answer.texts().isEmpty());
    EXPECT_EQ(AppConfig::Language, UiHost::LanguageChinese);
    EXPECT_EQ(host.switchedTo, UiHost::LanguageChinese);

    UiHost::install(nullptr);
    AppConfig::Language = UiHost::LanguageEnglish;
    AppConfig::ConfigFile.clear();
}
