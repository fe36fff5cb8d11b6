// The search tab's side of adding by address and of the two windows: the
// "Add" button's one pop-up, a camera added through it (its row shows the
// typed address), a refused login (red tip, no row), the context menu's
// "Information" and "Customization" (staff mode only), one window each.
#include "info_support.h"

#include "search/addthread.h"
#include "search/formparamadddevice.h"
#include "search/formparamcustomer.h"
#include "search/formparaminformation.h"
#include "search/formtabsearch.h"

#include "fennick/errortext.h"
#include "fennick/lanewalk.h"
#include "fennick/mactext.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTreeView>

#include <atomic>
#include <memory>
#include <thread>

namespace {

void FillAdded(int type, void* record)
{
    if (type == ZVK_CFG_DEVICEINFO) {
        auto* d = static_cast<_ZVK_DEVICE_S*>(record);
        std::strcpy(d->name, "By address");
        const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, 0x01, 0x01};
        std::memcpy(d->mac_addr, mac, 6);
        std::memcpy(d->version, "V1.0.4.4-build:20250801000000", 30);
    }
}

struct TabFixture : InfoFixture
{
    std::unique_ptr<FormTabSearch> tab;
    TabFixture()
    {
        sdk.fill = FillAdded;
        tab = std::make_unique<FormTabSearch>(nullptr, &app);
        // The main window's part: registry news to the tab.
        QObject::connect(&app, &FennickApp::SearchResult, tab.get(),
                         [this](QString mac) { tab->OnSearchResult(mac); });
        app.SetMainWnd(tab.get());
        tab->show();
    }
    ~TabFixture() { tab.reset(); }

    // Opens the context menu on row and triggers the entry named (or none);
    // returns the entries' texts.
    QStringList menu(int row, const QString& trigger)
    {
        QStringList texts;
        QTreeView* view = tab->deviceTable();
        const QPoint pos = view->visualRect(tab->model()->index(row, FormTabSearch::ColSn)).center();
        QTimer::singleShot(0, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m)
                return;
            QAction* chosen = nullptr;
            for (QAction* a : m->actions()) {
                if (a->isSeparator() || a->menu())
                    continue;
                texts.append(a->text());
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
                if (a->text() == trigger)
                    chosen = a;
            }
            m->close();
            if (chosen)
                chosen->trigger();
        });
        QMetaObject::invokeMethod(tab.get(), "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, pos));
        return texts;
    }
};

void Type(FormParamAddDevice* popup, const char* name, const QString& text)
{
    popup->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

}  // namespace

TEST(TabAdd, OnePopupAddsACameraAtTheTypedAddress)
{
    TabFixture f;
    f.app.SetAuth("tab-user", "tab-password");
    QPushButton* add = f.tab->findChild<QPushButton*>("pushButton_add");
    ASSERT_TRUE(add->isEnabled());
    add->click();
    FormParamAddDevice* popup = f.tab->addDevicePopup();
    ASSERT_TRUE(popup);
    add->click();
    EXPECT_EQ(f.tab->addDevicePopup(), popup);
    EXPECT_EQ(popup->size(), QSize(460, 260));
    EXPECT_EQ(popup->window()->windowTitle(), QStringLiteral("Add"));

    // A refused login: red tip with the error text, no row.
    f.sdk.wantPassword = "right";
    Type(popup, "lineEdit_startIP", "198.19.0.9");
    Type(popup, "lineEdit_port", "8080");
    Type(popup, "lineEdit_username", "admin");
    Type(popup, "lineEdit_password", "wrong");
    popup->findChild<QPushButton*>("pushButton_add")->click();
    ASSERT_TRUE(WaitFor([&] { return !popup->TipLabel()->text().isEmpty(); }));
    EXPECT_EQ(popup->TipLabel()->text(), GetZvkErrorInfo(0, 0x81F03));
    EXPECT_TRUE(popup->TipLabel()->styleSheet().contains("255,0,0"));
    EXPECT_EQ(f.tab->rowCount(), 0);
    EXPECT_EQ(f.app.GetPsw(), QStringLiteral("tab-password"));

    // The right password: the row shows the typed address and port.
    ASSERT_TRUE(WaitFor([&] { return !f.tab->addThread()->isRunning(); }));
    Type(popup, "lineEdit_password", "right");
    popup->findChild<QPushButton*>("pushButton_add")->click();
    const QString mac = QStringLiteral("00:1A:00:00:01:01");
    ASSERT_TRUE(WaitFor([&] { return f.tab->rowOfMac(mac) >= 0; }));
    const int row = f.tab->rowOfMac(mac);
    EXPECT_EQ(f.tab->model()->index(row, FormTabSearch::ColIp).data().toString(),
              QStringLiteral("198.19.0.9"));
    EXPECT_EQ(f.tab->model()->index(row, FormTabSearch::ColHttpPort).data().toString(),
              QStringLiteral("8080"));
    ASSERT_TRUE(WaitFor([&] { return popup->TipLabel()->styleSheet().contains("0,170,255"); }));
    EXPECT_EQ(f.app.QueryObject(mac)->GetPassword(), QStringLiteral("right"));
    EXPECT_EQ(f.app.GetPsw(), QStringLiteral("tab-password"));

    // Cancel closes the pop-up; the button opens a new one.
    popup->findChild<QPushButton*>("pushButton_cancel")->click();
    ASSERT_TRUE(WaitFor([&] { return f.tab->addDevicePopup() == nullptr; }));
    add->click();
    EXPECT_TRUE(f.tab->addDevicePopup());
    f.tab->addDevicePopup()->window()->close();
}

// A camera being added when the tab's tools are stopped with a budget (the
// program's close hands in what is left of its own): the add is named among
// the running tools and, to the program's close, by its address; the stop
// returns within the budget while the camera's read still hangs, the worker
// is let go (it deletes itself once ended) and registers no camera.
TEST(TabAdd, AnAddUnderWayTakesOnlyTheBudgetOfTheStop)
{
    TabFixture f;
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<bool> held{false};
    f.sdk.fillFor = [gate, &held](const std::string& ip, int type, void*) {
        if (ip == "198.19.0.9" && type == ZVK_CFG_DEVICEINFO) {
            held = true;
            gate->acquire();
        }
    };
    QMetaObject::invokeMethod(f.tab.get(), "slot_addDevice", Qt::DirectConnection,
                              Q_ARG(QString, adddevice::RecordText(adddevice::MakeRecord(0xC6130009u, 80, "admin", "pw"))));
    ASSERT_TRUE(WaitFor([&] { return held.load(); })) << "the added camera's read";
    EXPECT_EQ(f.tab->runningBatchJobs(), QStringList{QStringLiteral("Add")});
    const QList<fennick::WaitedWalk> waited = fennick::WaitedWalks();
    ASSERT_EQ(waited.size(), 1);
    EXPECT_EQ(waited[0].what, QStringLiteral("Add"));
    EXPECT_EQ(waited[0].macs, QStringList{QStringLiteral("198.19.0.9")});
    QPointer<CAddThread> worker = f.tab->addThread();

    EXPECT_TRUE(ReturnsWhileHeld([&] { f.tab->stopBatchJobs(200); }, *gate))
        << "the stop waited for the add past its budget";
    EXPECT_EQ(f.tab->addThread(), nullptr) << "the running worker was let go";
    ASSERT_TRUE(WaitFor([&] { return worker.isNull(); })) << "the worker deletes itself once ended";
    EXPECT_EQ(f.app.ObjectCount(), 0) << "a stopped add registers no camera";
    EXPECT_TRUE(fennick::WaitedWalks().isEmpty());
    f.sdk.fillFor = nullptr;
}

TEST(TabAdd, AShortRecordTextIsIgnored)
{
    TabFixture f;
    const QString text = adddevice::RecordText(adddevice::MakeRecord(0x7F000001, 80, "a", "b"));
    QMetaObject::invokeMethod(f.tab.get(), "slot_addDevice", Q_ARG(QString, text.left(111)));
    EXPECT_EQ(f.tab->addThread(), nullptr);
}

TEST(TabWindows, InformationAndCustomizationFromTheContextMenu)
{
    TabFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = FakeReply(3, "V1.0.4.4-build:20250801000000");
    f.app.OnSearchEvent(&r, 0);
    const QString mac = toStdMacString(r.MacAddress);
    ASSERT_TRUE(WaitFor([&] { return f.tab->rowOfMac(mac) >= 0; }));
    const int row = f.tab->rowOfMac(mac);

    const QStringList entries = f.menu(row, QStringLiteral("Information"));
    EXPECT_TRUE(entries.contains("Information"));
    EXPECT_TRUE(entries.contains("Customization"));
    FormParamInformation* info = f.tab->informationWindow();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Mac(), mac);
    EXPECT_EQ(info->size(), QSize(1280, 720));
    EXPECT_EQ(info->window()->windowTitle(), QStringLiteral("Information"));
    // A second choice opens no second window.
    f.menu(row, QStringLiteral("Information"));
    EXPECT_EQ(f.tab->informationWindow(), info);
    info->window()->close();
    ASSERT_TRUE(WaitFor([&] { return f.tab->informationWindow() == nullptr; }));

    f.menu(row, QStringLiteral("Customization"));
    FormParamCustomer* customer = f.tab->customerWindow();
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->Mac(), mac);
    EXPECT_EQ(customer->window()->windowTitle(), QStringLiteral("Customization"));
    f.menu(row, QStringLiteral("Customization"));
    EXPECT_EQ(f.tab->customerWindow(), customer);
    customer->window()->close();
    ASSERT_TRUE(WaitFor([&] { return f.tab->customerWindow() == nullptr; }));

    // Outside the staff mode there is no "Customization".
    AppConfig::Administrator = false;
    const QStringList plain = f.menu(row, QString());
    EXPECT_TRUE(plain.contains("Information"));
    EXPECT_FALSE(plain.contains("Customization"));
}
