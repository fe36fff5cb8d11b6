// The main window with the search tab and the configuration tab: each
// controller signal reaches the right tab, on the GUI thread even when
// emitted elsewhere; login reports of other types are ignored; a tab switch
// unchecks every camera; a failed batch write opens the failed-device pop-up;
// a language change rebuilds both tabs. The controller runs on a fake device
// library.
#include "qt_wait.h"
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "fennick/errortext.h"
#include "search/formpopconfigure.h"
#include "params/formtabparam.h"
#include "search/formtabsearch.h"
#include "shell/mainwindow.h"
#include "search/formparamadddevice.h"
#include "search/formparamipconfig.h"
#include "search/formparampassword.h"
#include "ui/framelesswindow.h"
#include "ui/quihelper.h"
#include "ui/titlebar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <thread>

namespace {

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
        VantrelInitResources();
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
        // The login threads' "logging in" reports were posted before their
        // modules were stored: deliver them before the logins are played.
        QCoreApplication::processEvents();
        for (const auto& o : app.Objects())
            o->OnLogonEvent(o->ConfigModule(), 0, 1, nullptr);
        EXPECT_TRUE(WaitFor([&] { return search()->onlineCount() == cameras; }));
    }
    FormTabSearch* search() const { return window->searchTab(); }
    FormTabParam* param() const { return window->paramTab(); }
};

// What the search tab shows: rows, online rows, the Status cell of kMac and
// the search button's text.
QString SearchState(FormTabSearch* tab)
{
    const int row = tab->rowOfMac(kMac);
    const QString status =
        row < 0 ? QStringLiteral("-") : tab->model()->index(row, FormTabSearch::ColStatus).data().toString();
    return QStringLiteral("rows %1 online %2 status '%3' button '%4'")
        .arg(tab->rowCount())
        .arg(tab->onlineCount())
        .arg(status, tab->searchButton()->text());
}

// What the configuration tab's device tree shows: each camera's address and
// whether its icon says logged in, in tree order.
QString TreeState(FormTabParam* tab)
{
    QStringList items;
    QTreeWidgetItem* root = tab->RootItem();
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        const bool on = item->icon(0).cacheKey() == FormTabParam::DeviceIcon(true).cacheKey();
        items << item->text(0) + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    return items.join('|');
}

struct Route
{
    const char* name;
    std::function<void(FennickApp&)> fire;
    QString search;  // what the search tab shows afterwards
    QString tree;    // what the configuration tab's tree shows afterwards
};

}  // namespace

TEST(MainWindowRouting, EachSignalReachesItsTabs)
{
    const QString unknown2 = GetZvkErrorInfo(0, 2);
    // One window through the whole table: each row starts from the state the
    // row before left.
    const std::vector<Route> table = {
        {"NetResult offline", [](FennickApp& a) { a.OnNetStates(kMac, 1, 0); },
         "rows 1 online 0 status 'start' button 'Stop Search'", "10.0.0.1 off"},
        {"NetResult online", [](FennickApp& a) { a.OnNetStates(kMac, 1, 1); },
         "rows 1 online 1 status 'start' button 'Stop Search'", "10.0.0.1 on"},
        {"NetResult type 0", [](FennickApp& a) { a.OnNetStates(kMac, 0, 0); },
         "rows 1 online 1 status 'start' button 'Stop Search'", "10.0.0.1 on"},
        {"NetResult type 2", [](FennickApp& a) { a.OnNetStates(kMac, 2, 0); },
         "rows 1 online 1 status 'start' button 'Stop Search'", "10.0.0.1 on"},
        {"SearchResult",
         [](FennickApp& a) {
             _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(2);
             a.OnSearchEvent(&r, 0);
         },
         "rows 2 online 1 status 'start' button 'Stop Search'", "10.0.0.1 on|10.0.0.2 off"},
        {"FactoryResult", [](FennickApp& a) { a.OnFactoryStates(kMac, 5, 2, "\x01\xAB", 2); },
         "rows 2 online 1 status '" + unknown2 + "' button 'Stop Search'", "10.0.0.1 on|10.0.0.2 off"},
        {"StartSearch", [](FennickApp& a) { a.StartSearch(true); },
         "rows 2 online 1 status '" + unknown2 + "' button 'Stop Search'", "10.0.0.1 on|10.0.0.2 off"},
        {"StopSearch", [](FennickApp& a) { a.StopSearch(); },
         "rows 2 online 1 status '" + unknown2 + "' button 'Start Search'", "10.0.0.1 on|10.0.0.2 off"},
        {"StartSearch again", [](FennickApp& a) { a.StartSearch(true); },
         "rows 2 online 1 status '" + unknown2 + "' button 'Stop Search'", "10.0.0.1 on|10.0.0.2 off"},
        // A removed camera is reported offline first; its row and its tree
        // item stay, and the tree no longer follows a camera the controller
        // has forgotten.
        {"RemoveDevice", [](FennickApp& a) { a.RemoveObj(kMac); },
         "rows 2 online 0 status '" + unknown2 + "' button 'Stop Search'", "10.0.0.1 on|10.0.0.2 off"},
        {"RemoveAllDevice", [](FennickApp& a) { a.RemoveAllObj(); },
         "rows 0 online 0 status '-' button 'Stop Search'", ""},
        {"ShowConfigureStatus", [](FennickApp& a) { emit a.ShowConfigureStatus(DeviceObjectList()); },
         "rows 0 online 0 status '-' button 'Stop Search'", ""},
    };
    Shell shell(1);
    // The login thread's own reports have arrived; the Status cell starts
    // from a known text.
    QCoreApplication::processEvents();
    shell.search()->setStatusText(kMac, QStringLiteral("start"));
    for (const Route& route : table) {
        SCOPED_TRACE(route.name);
        route.fire(shell.app);
        QCoreApplication::processEvents();
        EXPECT_EQ(SearchState(shell.search()).toStdString(), route.search.toStdString());
        EXPECT_EQ(TreeState(shell.param()).toStdString(), route.tree.toStdString());
    }
    // The empty report still opened the failed-device pop-up, without rows.
    ASSERT_NE(shell.window->configureStatusPopup(), nullptr);
    EXPECT_EQ(shell.window->configureStatusPopup()->Model()->rowCount(), 0);
}

TEST(MainWindowRouting, FailedCamerasAreListedInOnePopup)
{
    Shell shell(3);
    shell.sdk.writeResult["10.0.0.2"] = ZVK_RESULT(0x80008F01u);
    shell.sdk.writeResult["10.0.0.3"] = ZVK_RESULT(0x81F04);
    shell.app.SetCheckedFlagAll(true);
    _ZVK_NTP_CFG_S ntp{};
    EXPECT_NE(shell.app.SaveParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    QCoreApplication::processEvents();
    QPointer<FormPopConfigure> popup = shell.window->configureStatusPopup();
    ASSERT_FALSE(popup.isNull());
    QStandardItemModel* rows = popup->Model();
    ASSERT_EQ(rows->rowCount(), 2);
    const auto cell = [rows](int r, int c) { return rows->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Operation failed"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("URL path error"));
    // The host: a modal dialog titled "ERROR", the pop-up fixed at 600 x 400.
    QWidget* host = popup->window();
    ASSERT_NE(host, popup.data());
    EXPECT_EQ(host->windowTitle(), QStringLiteral("ERROR"));
    EXPECT_EQ(host->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(popup->size(), QSize(600, 400));
    EXPECT_EQ(popup->TableView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(popup->TableView()->selectionBehavior(), QAbstractItemView::SelectRows);

    // A second report while it is open is dropped.
    EXPECT_NE(shell.app.SaveParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.window->configureStatusPopup(), popup.data());
    EXPECT_EQ(rows->rowCount(), 2);

    // Closed, the next report builds a new one; the pop-up kept no camera.
    QWeakPointer<DeviceObject> weak = shell.app.QueryObject("00:1A:00:00:00:02");
    host->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(shell.window->configureStatusPopup(), nullptr);
    EXPECT_NE(shell.app.SaveParam<ZVK_CFG_NTP>(ntp), ZVK_OK);
    QCoreApplication::processEvents();
    ASSERT_NE(shell.window->configureStatusPopup(), nullptr);
    EXPECT_EQ(shell.window->configureStatusPopup()->Model()->rowCount(), 2);
    shell.app.RemoveAllObj();
    EXPECT_TRUE(WaitFor([&] { return weak.isNull(); }));
}

TEST(MainWindowRouting, NewsFromAnotherThreadArrivesQueuedOnTheGuiThread)
{
    Shell shell(1);
    QCoreApplication::processEvents();
    const QString before = SearchState(shell.search());
    ASSERT_EQ(TreeState(shell.param()), QStringLiteral("10.0.0.1 on"));
    std::thread worker([&]() {
        shell.app.OnNetStates(kMac, 1, 0);
        shell.app.OnFactoryStates(kMac, 1, 0, nullptr, 0);
        emit shell.app.SearchResult(kMac);
    });
    worker.join();
    // Nothing ran inside the worker's calls: the slots wait for the GUI loop.
    EXPECT_EQ(SearchState(shell.search()).toStdString(), before.toStdString());
    EXPECT_EQ(TreeState(shell.param()), QStringLiteral("10.0.0.1 on"));
    QCoreApplication::processEvents();
    EXPECT_EQ(SearchState(shell.search()).toStdString(),
              "rows 1 online 0 status 'Upgrade success' button 'Stop Search'");
    EXPECT_EQ(TreeState(shell.param()), QStringLiteral("10.0.0.1 off"));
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
    SearchTableModel* table = shell.search()->model();
    ASSERT_EQ(table->rowCount(), 3);
    table->setData(table->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    shell.app.SetCheckedFlagAll(true);
    ASSERT_EQ(shell.app.GetCheckedCount(), 3);

    // To the configurations: the first camera of the tree (no focus yet)
    // alone is checked and selected, without becoming the focus.
    shell.window->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(shell.app.GetCheckedCount(), 1);
    EXPECT_TRUE(shell.app.QueryObject("00:1A:00:00:00:01")->IsChecked());
    EXPECT_EQ(shell.param()->DeviceTree()->currentItem(), shell.param()->DeviceItem("00:1A:00:00:00:01"));
    EXPECT_EQ(shell.param()->CurrentMac(), QStringLiteral("00:1A:00:00:00:01"));
    EXPECT_TRUE(shell.app.GetModelFocusMacAddr().isEmpty());

    // Back to the search: no camera object checked, the table's marks stay.
    shell.window->tabWidget()->setCurrentIndex(0);
    EXPECT_EQ(shell.app.GetCheckedCount(), 0);
    EXPECT_EQ(table->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(shell.search()->selectedCount(), 1);
    EXPECT_EQ(shell.search()->deviceTable()->currentIndex().row(), 0);

    // With a camera in focus, the configurations select that one.
    shell.app.SetModelFocusMacAddr("00:1A:00:00:00:03");
    shell.window->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(shell.app.GetCheckedCount(), 1);
    EXPECT_TRUE(shell.app.QueryObject("00:1A:00:00:00:03")->IsChecked());
    EXPECT_EQ(shell.param()->DeviceTree()->currentItem(), shell.param()->DeviceItem("00:1A:00:00:00:03"));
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
    EXPECT_EQ(shell.param()->RootItem()->childCount(), 2);

    shell.app.ReTranslator(FennickApp::kEnglish);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.window->tabWidget()->tabText(0), QStringLiteral("Search"));
    EXPECT_EQ(shell.window->tabWidget()->tabText(1), QStringLiteral("Configurations"));
}

// The configuration tab is not shown at start: its page is a stand-in until
// the tab is chosen or asked for. Painting the window and serving its event
// loop do not build it.
TEST(MainWindowTabs, ConfigurationTabIsBuiltWhenChosenOrAskedForOnly)
{
    struct Row
    {
        const char* name;
        std::function<void(MainWindow&)> before;    // must leave the stand-in
        std::function<void(MainWindow&)> trigger;   // builds the tab
        int current;   // the tab shown afterwards
    };
    auto painted = [](MainWindow& w) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The first paint, and whatever it may have queued, served.
        w.repaint();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    };
    const std::vector<Row> table = {
        {"chosen", [](MainWindow&) {}, [](MainWindow& w) { w.tabWidget()->setCurrentIndex(1); }, 1},
        {"painted, then chosen", painted, [](MainWindow& w) { w.tabWidget()->setCurrentIndex(1); }, 1},
        {"painted, then asked for", painted, [](MainWindow& w) { w.paramTab(); }, 0},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Shell shell(1);
        QTabWidget* tabs = shell.window->tabWidget();
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(qobject_cast<FormTabParam*>(tabs->widget(1)), nullptr);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Configurations"));
        row.before(*shell.window);
        EXPECT_EQ(qobject_cast<FormTabParam*>(tabs->widget(1)), nullptr);
        EXPECT_TRUE(shell.window->findChildren<FormTabParam*>().isEmpty());
        EXPECT_EQ(tabs->currentIndex(), 0);
        row.trigger(*shell.window);
        FormTabParam* built = qobject_cast<FormTabParam*>(tabs->widget(1));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), row.current);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Configurations"));
        EXPECT_EQ(shell.param(), built);
        EXPECT_EQ(TreeState(built).toStdString(), "10.0.0.1 on");
        // Built once.
        EXPECT_EQ(shell.window->findChildren<FormTabParam*>().size(), 1);
    }
}

// A tab built late lists what a tab built at start lists: the cameras in
// the order they arrived, each with its last login report.
TEST(MainWindowTabs, LateConfigurationTabShowsWhatAnEarlyOneShows)
{
    struct Row
    {
        const char* name;
        std::function<void(FennickApp&)> news;
    };
    auto arrive = [](FennickApp& a, int n) {
        _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(n);
        a.OnSearchEvent(&r, 0);
    };
    auto mac = [](int n) { return QStringLiteral("00:1A:00:00:00:0%1").arg(n); };
    const std::vector<Row> table = {
        {"arrivals in order", [&](FennickApp& a) { arrive(a, 3); arrive(a, 1); arrive(a, 2); arrive(a, 1); }},
        {"logins and a logout", [&](FennickApp& a) {
             arrive(a, 2); arrive(a, 1);
             a.OnNetStates(mac(1), 1, 1); a.OnNetStates(mac(2), 1, 1); a.OnNetStates(mac(2), 1, 0);
         }},
        {"report before arrival", [&](FennickApp& a) { a.OnNetStates(mac(4), 1, 1); arrive(a, 4); }},
        {"other report types", [&](FennickApp& a) { arrive(a, 1); a.OnNetStates(mac(1), 0, 1); }},
        {"all removed, then one", [&](FennickApp& a) {
             arrive(a, 1); arrive(a, 2); a.OnNetStates(mac(1), 1, 1);
             a.RemoveAllObj(); arrive(a, 3);
         }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Shell shell;
        ASSERT_NE(shell.param(), nullptr);   // built at once
        MainWindow late(nullptr, &shell.app);
        row.news(shell.app);
        QCoreApplication::processEvents();
        EXPECT_EQ(qobject_cast<FormTabParam*>(late.tabWidget()->widget(1)), nullptr);
        const std::string early = TreeState(shell.param()).toStdString();
        EXPECT_FALSE(early.empty());
        EXPECT_EQ(TreeState(late.paramTab()).toStdString(), early);
    }
}

TEST(MainWindowLife, DestroyedWithEveryPopupOpen)
{
    // The program's shape: the main window is the content of a frameless
    // host. Every pop-up is opened, then the host goes with the main window
    // inside it: nothing may run on a window that is going away.
    Shell shell(2);
    MainWindow* main = shell.window.release();
    auto* frame = new FramelessWindow;
    frame->setContent(main);
    frame->show();
    FormTabSearch* tab = main->searchTab();
    for (int n : {1, 2}) {
        const int row = tab->rowOfMac(QStringLiteral("00:1A:00:00:00:0%1").arg(n));
        ASSERT_GE(row, 0);
        tab->model()->setData(tab->model()->index(row, FormTabSearch::ColIndex), Qt::Checked, Qt::CheckStateRole);
    }
    // The failed-device pop-up.
    ASSERT_TRUE(QMetaObject::invokeMethod(main, "OnShowConfigureStatus", Qt::DirectConnection,
                                          Q_ARG(DeviceObjectList, shell.app.Objects())));
    ASSERT_TRUE(main->configureStatusPopup());
    // The search tab's pop-ups and windows.
    for (const char* button : {"pushButton_ipConfig", "pushButton_batchSetPassword", "pushButton_add"}) {
        auto* b = tab->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        b->click();
    }
    ASSERT_TRUE(tab->ipConfigPopup());
    ASSERT_TRUE(tab->passwordPopup());
    ASSERT_TRUE(tab->addDevicePopup());
    ASSERT_TRUE(QMetaObject::invokeMethod(tab, "information", Qt::DirectConnection));
    ASSERT_TRUE(QMetaObject::invokeMethod(tab, "customerInformation", Qt::DirectConnection));
    // The skin window of the title bar.
    ASSERT_TRUE(QMetaObject::invokeMethod(frame->titleBar(), "changeSkin", Qt::DirectConnection));
    QCoreApplication::processEvents();

    QPointer<MainWindow> gone = main;
    delete frame;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // The controller goes on without the window.
    shell.app.RemoveAllObj();
}
