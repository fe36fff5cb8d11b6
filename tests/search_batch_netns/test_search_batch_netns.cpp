// The batch tools where no broadcast can leave: a network namespace with only
// loopback (started by "unshare -n"), the real device SDK, the tab's real
// widgets. Every broadcast fails, so each camera's Status shows the failure
// text of its tool, never "sent"; the address assignment skips a camera that
// is not logged in.
#include "search_batch/batch_support.h"

#include "search/batchjobs.h"
#include "search/formparamipconfig.h"
#include "search/formtabsearch.h"

#include "fennick/appconfig.h"
#include "fennick/mactext.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// True when this process sees no interface but loopback.
bool LoopbackOnly()
{
    // An empty interface list also gives true, since nothing in it contradicts loopback. Only the
    // loopback flag is tested, so another interface counts even when it is down.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (!(i.flags() & QNetworkInterface::IsLoopBack))
            return false;
    return true;
}

}  // namespace

TEST(LoopbackOnlyNamespace, EveryBroadcastToolShowsItsFailure)
{
    // GTEST_FAIL returns from the test, so on a machine with a real network no reset or reboot is
    // ever started.
    if (!LoopbackOnly())
        GTEST_FAIL() << "run in a namespace with only loopback: unshare -n test_search_batch_netns";
    QTemporaryDir documents;
    QObject window;
    FennickApp app;
    app.Init(FennickApp::kEnglish, documents.path());
    app.SetMainWnd(&window);
    app.SetAuth("admin", "Old#pass1");
    _ZVK_EVENT_DEVICE_INFO_EX r;
    // Zeroed first, so the text fields not filled in below read as empty strings.
    std::memset(&r, 0, sizeof r);
    const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, 0x00, 0x01};
    std::memcpy(r.MacAddress, mac, 6);
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "127.0.0.1");
    std::snprintf(r.Submask, sizeof r.Submask, "255.0.0.0");
    std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "V1.0.3.20-build:20250101000000");
    r.HttpPort = 9;
    app.OnSearchEvent(&r, 0);
    const QString m = toStdMacString(mac);

    QTemporaryDir settings;
    // ConfigFile is static and outlives the test, so it points into a temporary folder before the
    // tab is built and is cleared at the end.
    AppConfig::ConfigFile = settings.filePath("config.ini");
    {
        // The inner block destroys the tab before UnInit runs on the controller it points to.
        FormTabSearch tab(nullptr, &app);
        // With the tab as context object, a result emitted on another thread is queued to the
        // tab's thread, and the connection ends with the tab.
        QObject::connect(&app, &FennickApp::FactoryResult, &tab,
                         [&tab](QString mac, int step, int state, QString hex) {
                             tab.OnFactoryResult(mac, step, state, hex);
                         });
        tab.OnSearchResult(m);
        const int row = tab.rowOfMac(m);
        ASSERT_GE(row, 0);
        tab.model()->setData(tab.model()->index(row, FormTabSearch::ColIndex), Qt::Checked, Qt::CheckStateRole);
        auto status = [&] { return tab.model()->index(row, FormTabSearch::ColStatus).data().toString(); };
        BoxAnswerer answer;
        // Each entry has either a button or a slot, the other being null. The step is also the key
        // for batchJob: for 8 the reset button is clicked, job 8 is awaited and Status must become
        // "Reset failed!".
        const struct
        {
            const char* button;
            const char* slot;
            int step;
            const char* text;
        } tools[] = {
            {"pushButton_batchReset", nullptr, 8, "Reset failed!"},
            {"pushButton_batchReboot", nullptr, 9, "Reboot failed!"},
            {nullptr, "slot_openAllSbunet", 10, "Open all subnet failed!"},
            {nullptr, "slot_closeAllSbunet", 11, "Close all subnet failed!"},
        };
        for (const auto& t : tools) {
            if (t.button)
                tab.findChild<QAbstractButton*>(t.button)->click();
            else
                QMetaObject::invokeMethod(&tab, t.slot);
            ASSERT_TRUE(tab.batchJob(t.step));
            // This wait blocks without running the event loop, so a queued result can reach the
            // table only in the WaitFor that follows. The four texts differ, so one left by the
            // previous tool cannot satisfy it.
            ASSERT_TRUE(tab.batchJob(t.step)->wait(10000));
            EXPECT_TRUE(WaitFor([&] { return status() == QLatin1String(t.text); }, 3000))
                << t.step << ": " << status().toStdString();
        }
        // A job has to give up its use of the shared UDP socket even when its sends failed.
        EXPECT_EQ(app.UdpSocketUsers(), 0);

        // Address assignment: the camera is not logged in, so it is skipped.
        tab.findChild<QAbstractButton*>("pushButton_ipConfig")->click();
        FormParamIPConfig* ip = tab.ipConfigPopup();
        ASSERT_TRUE(ip);
        ip->findChild<QLineEdit*>("lineEdit_startIP")->setText("10.1.0.5");
        ip->findChild<QLineEdit*>("lineEdit_subnet")->setText("255.255.0.0");
        ip->findChild<QLineEdit*>("lineEdit_gateway")->setText("10.1.0.1");
        ip->findChild<QAbstractButton*>("pushButton_ipConfig")->click();
        // The tab dropping its pop-up marks the end of the assignment. The message reads ip only
        // when this wait failed; after success the pointer is not used again.
        ASSERT_TRUE(WaitFor([&] { return tab.ipConfigPopup() == nullptr; }, 10000))
            << ip->TipLabel()->text().toStdString();
        EXPECT_TRUE(WaitFor([&] { return status() == QLatin1String("Failed to modify IP"); }, 3000))
            << status().toStdString();
        // A skipped camera must stay registered under its MAC.
        ASSERT_TRUE(app.QueryObject(m));
    }
    AppConfig::ConfigFile.clear();
    app.UnInit();
}
