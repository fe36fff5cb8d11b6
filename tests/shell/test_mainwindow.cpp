// The main window with the tab stand-ins: each controller signal reaches the
// right tab, on the GUI thread even when emitted elsewhere; login reports of
// other types are ignored; a tab switch unchecks every camera; a language
// change rebuilds both tabs. The controller runs on a fake device library.
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "ui/formtabparam.h"
#include "ui/formtabsearch.h"
#include "ui/mainwindow.h"
#include "ui/quihelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

bool WaitFor(const std::function<bool()>& cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(5);
    return cond();
}

const QString kMac = QStringLiteral("00:1A:00:00:00:01");

// A controller after Init on the fake library, a main window on it, and
// optionally n cameras discovered and logged in.
struct Shell
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    std::unique_ptr<MainWindow> window;

    explicit Shell(int cameras = 0)
    {
        vantrelInitResources();
        AppConfig::SetCredentialStore(&store);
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
        if (cameras > 0)
            loginAll(cameras);
        search()->clearCallLog();
        param()->clearCallLog();
    }
    ~Shell()
    {
        window.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
    }
    // The login threads open every camera; the device library then reports
    // each login through the event callback, played here.
    void loginAll(int cameras)
    {
        EXPECT_TRUE(WaitFor([&] {
            const DeviceObjectList objects = app.Objects();
            if (objects.size() != cameras)
                return false;
            for (const auto& o : objects)
                if (!o->ConfigModule())
                    return false;
            return true;
        }));
        for (const auto& o : app.Objects())
            o->OnLogonEvent(o->ConfigModule(), 0, 1, nullptr);
        EXPECT_TRUE(WaitFor([&] { return search()->onlineCount() == cameras; }));
    }
    FormTabSearch* search() const { return window->searchTab(); }
    FormTabParam* param() const { return window->paramTab(); }
};

struct Route
{
    const char* name;
    std::function<void(FennickApp&)> fire;
    QStringList search;  // what the search tab is told
    QStringList param;   // what the configuration tab is told
};

}  // namespace

TEST(MainWindowRouting, EachSignalReachesItsTabs)
{
    const QString m = kMac;
    const std::vector<Route> table = {
        {"NetResult online", [](FennickApp& a) { a.OnNetStates(kMac, 1, 1); },
         {"OnNetEvent " + m + " 1"}, {"OnNetEvent " + m + " 1"}},
        {"NetResult offline", [](FennickApp& a) { a.OnNetStates(kMac, 1, 0); },
         {"OnNetEvent " + m + " 0"}, {"OnNetEvent " + m + " 0"}},
        {"NetResult type 0", [](FennickApp& a) { a.OnNetStates(kMac, 0, 1); }, {}, {}},
        {"NetResult type 2", [](FennickApp& a) { a.OnNetStates(kMac, 2, 1); }, {}, {}},
        {"SearchResult", [](FennickApp& a) { emit a.SearchResult(kMac); },
         {"OnSearchResult " + m}, {"OnSearchResult " + m}},
        {"FactoryResult", [](FennickApp& a) { a.OnFactoryStates(kMac, 5, 2, "\x01\xAB", 2); },
         {"OnFactoryResult " + m + " 5 2 01AB"}, {}},
        {"RemoveAllDevice", [](FennickApp& a) { a.RemoveAllObj(); },
         {"OnRemoveAllDevice"}, {"OnRemoveAllDevice"}},
        {"RemoveDevice", [](FennickApp& a) { a.RemoveObj(kMac); }, {}, {"OnRemoveDevice " + m}},
        {"StartSearch", [](FennickApp& a) { a.StartSearch(true); }, {"slot_showStopSearchButton"}, {}},
        {"StopSearch", [](FennickApp& a) { a.StopSearch(); }, {"slot_showStartSearchButton"}, {}},
        {"ShowConfigureStatus", [](FennickApp& a) { emit a.ShowConfigureStatus(DeviceObjectList()); }, {}, {}},
    };
    Shell shell;
    for (const Route& route : table) {
        SCOPED_TRACE(route.name);
        shell.search()->clearCallLog();
        shell.param()->clearCallLog();
        route.fire(shell.app);
        QCoreApplication::processEvents();
        EXPECT_EQ(shell.search()->callLog(), route.search);
        EXPECT_EQ(shell.param()->callLog(), route.param);
    }
}

TEST(MainWindowRouting, FailedCamerasReachTheWindowAsSharedObjects)
{
    Shell shell(3);
    shell.sdk.writeResult["10.0.0.2"] = ZVK_RESULT(0x80008F01u);
    shell.app.SetCheckedFlagAll(true);
    _ZVK_NTP_CFG_S ntp{};
    EXPECT_NE(shell.app.SaveParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    QCoreApplication::processEvents();
    const DeviceObjectList failed = shell.window->lastFailedDevices();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->MacText(), QStringLiteral("00:1A:00:00:00:02"));
    // The window's copy keeps the camera alive after the registry let go.
    QWeakPointer<DeviceObject> weak = failed.first();
    shell.app.RemoveAllObj();
    EXPECT_FALSE(weak.isNull());
}

TEST(MainWindowRouting, NewsFromAnotherThreadArrivesQueuedOnTheGuiThread)
{
    Shell shell;
    std::thread worker([&]() {
        shell.app.OnNetStates(kMac, 1, 1);
        shell.app.OnFactoryStates(kMac, 1, 100, nullptr, 0);
        emit shell.app.SearchResult(kMac);
    });
    worker.join();
    // Nothing ran inside the worker's calls: the slots wait for the GUI loop.
    EXPECT_TRUE(shell.search()->callLog().isEmpty());
    EXPECT_TRUE(shell.param()->callLog().isEmpty());
    QCoreApplication::processEvents();
    const QStringList expected = {"OnNetEvent " + kMac + " 1", "OnFactoryResult " + kMac + " 1 100 ",
                                  "OnSearchResult " + kMac};
    EXPECT_EQ(shell.search()->callLog(), expected);
    for (QThread* t : shell.search()->callThreads())
        EXPECT_EQ(t, qApp->thread());
    EXPECT_EQ(shell.param()->callLog().size(), 2);
    for (QThread* t : shell.param()->callThreads())
        EXPECT_EQ(t, qApp->thread());
}

TEST(MainWindowRouting, LoginReportsOfOtherTypesChangeNoState)
{
    Shell shell(2);
    const QString mac = QStringLiteral("00:1A:00:00:00:01");
    ASSERT_EQ(shell.search()->onlineCount(), 2);
    for (int type : {0, 2}) {
        shell.app.OnNetStates(mac, type, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(shell.search()->onlineCount(), 2) << "type " << type;
    }
    shell.app.OnNetStates(mac, 1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.search()->onlineCount(), 1);
}

TEST(MainWindowTabs, SwitchUnchecksEveryCameraAndKeepsTheTableMarks)
{
    Shell shell(3);
    QTreeWidget* table = shell.search()->deviceTable();
    ASSERT_EQ(table->topLevelItemCount(), 3);
    table->topLevelItem(2)->setCheckState(0, Qt::Checked);
    shell.app.SetCheckedFlagAll(true);
    ASSERT_EQ(shell.app.GetCheckedCount(), 3);

    // To the configurations: the first camera of the tree (no focus yet)
    // alone is checked.
    shell.window->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(shell.app.GetCheckedCount(), 1);
    EXPECT_TRUE(shell.app.QueryObject("00:1A:00:00:00:01")->IsChecked());
    EXPECT_EQ(shell.param()->callLog(), (QStringList{"CloseAllVieo", "SetTreeDefaultIndex"}));

    // Back to the search: no camera object checked, the table's marks stay.
    shell.window->tabWidget()->setCurrentIndex(0);
    EXPECT_EQ(shell.app.GetCheckedCount(), 0);
    EXPECT_EQ(table->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(shell.search()->callLog(), QStringList{"SetTreeDefaultIndex"});
    EXPECT_EQ(table->currentItem(), table->topLevelItem(0));

    // With a camera in focus, the configurations select that one.
    shell.app.SetModelFocusMacAddr("00:1A:00:00:00:03");
    shell.window->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(shell.app.GetCheckedCount(), 1);
    EXPECT_TRUE(shell.app.QueryObject("00:1A:00:00:00:03")->IsChecked());
}

TEST(MainWindowTabs, LanguageChangeRebuildsBothTabs)
{
    Shell shell(2);
    QPointer<FormTabSearch> oldSearch = shell.search();
    QPointer<FormTabParam> oldParam = shell.param();
    const int searchesBefore = shell.sdk.searches.load();

    shell.app.ReTranslator(FennickApp::kChinese);
    QCoreApplication::processEvents();
    EXPECT_TRUE(oldSearch.isNull());
    EXPECT_TRUE(oldParam.isNull());
    ASSERT_NE(shell.search(), nullptr);
    ASSERT_NE(shell.param(), nullptr);
    QTabWidget* tabs = shell.window->tabWidget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(0), shell.search());
    EXPECT_EQ(tabs->widget(1), shell.param());
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("搜索"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("配置"));
    EXPECT_EQ(shell.search()->searchButton()->text(), QString::fromUtf8("停止搜索"));
    // The cameras were removed first; a new discovery fills the new tabs.
    EXPECT_EQ(shell.search()->rowCount(), 0);
    EXPECT_EQ(shell.sdk.searches.load(), searchesBefore + 1);
    for (int i = 1; i <= 2; ++i) {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(i);
        shell.app.OnSearchEvent(&r, 0);
    }
    shell.loginAll(2);
    EXPECT_EQ(shell.param()->deviceTree()->topLevelItemCount(), 2);

    shell.app.ReTranslator(FennickApp::kEnglish);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.window->tabWidget()->tabText(0), QStringLiteral("Search"));
    EXPECT_EQ(shell.window->tabWidget()->tabText(1), QStringLiteral("Configurations"));
}
