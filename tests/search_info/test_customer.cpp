// The customization window on the fake library: the firmware gates, the files
// shown byte for byte, the OEM list with gaps and refused names, escaped
// requests, a file too large for the buffer, failed reads and reloads.
#include "info_support.h"

#include "search/formparamcustomer.h"
#include "search/formparamcustomertabs.h"

#include "fennick/cameralanes.h"

#include <QComboBox>
#include <QLabel>
#include <QMutex>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QWaitCondition>

#include <atomic>

namespace {

// Paths as the camera knows them, and also the keys of the fake library's files. The last one is a
// directory: a listed name is appended to it.
const char* const kSysinfo = "/customer/fixed/sysinfo.ini";
const char* const kPreset = "/customer/fixed/ptz_preset.xml";
const char* const kOem = "/customer/config/OEM/000/";

// The OEM list the camera answers: names by entry index.
std::map<int, QByteArray> g_oemNames;

// Writes just the entries that are in g_oemNames, so the indexes left out become the gaps in the
// list. The network record supplies the HTTP port that downloads are expected to use.
void FillOem(int type, void* record)
{
    if (type == ZVK_CFG_OEM_FILES) {
        auto* list = static_cast<_ZVK_OEMFILES_CFG_S*>(record);
        for (const auto& e : g_oemNames)
            std::memcpy(list->file[e.first].name, e.second.constData(),
                        std::min<std::size_t>(std::size_t(e.second.size()), 64));
    } else if (type == ZVK_CFG_NET) {
        static_cast<_ZVK_NET_CFG_S*>(record)->http = 8080;
    }
}

// Counts signals from this call on, so it has to follow the request directly, before events are
// processed; a Shown delivered earlier would be missed and the wait would time out.
bool WaitShown(FormParamCustomerTab* tab, int count = 1)
{
    QSignalSpy shown(tab, &FormParamCustomerTab::Shown);
    return WaitFor([&] { return shown.count() >= count; }, 5000);
}

}  // namespace

TEST(CustomerWindow, FirmwareGatesOfTheThreeTabs)
{
    const struct
    {
        const char* version;
        bool fixedFiles;
        bool oem;
    } cases[] = {
        {"V1.0.3.17-build:20241205154401", false, false},
        {"V1.0.3.17-build:20241206000000", true, false},
        {"V1.0.3.17-build:20241204235959", false, false},
        {"V1.0.3.18-build:20200101000000", true, false},
        {"V1.0.3.20-build:20250101000000", true, false},
        {"V1.0.3.22-build:20250308101721", true, false},
        {"V1.0.3.22-build:20250309000000", true, true},
        {"V1.0.4.4-build:20250801000000", true, true},
        {"V1.0.3.3-build:20240607154401", false, false},
    };
    for (const auto& c : cases) {
        _ZVK_EVENT_DEVICE_INFO_EX r;
        std::memset(&r, 0, sizeof r);
        std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "%s", c.version);
        EXPECT_EQ(FormParamCustomerSysinfo::IsSupportDownloadFile(r), c.fixedFiles) << c.version;
        EXPECT_EQ(FormParamCustomerPtzPreset::IsSupportDownloadFile(r), c.fixedFiles) << c.version;
        EXPECT_EQ(FormParamCustomerOem::IsSupportOemFiles(r), c.oem) << c.version;
    }
}

TEST(CustomerWindow, FixedFilesByteForByteAndTheirFailures)
{
    InfoFixture f;
    f.sdk.fill = FillOem;
    // The three escaped bytes are one UTF-8 character, so the comparison below also covers the
    // decoding into the text field.
    const QByteArray sysinfo("[system]\nmodel=IPC\n\xe5\x90\x8d=1\n");
    f.sdk.files[kSysinfo] = sysinfo;
    // The length is given because the text has a zero inside: 15 characters, the zero, 14 more and
    // the literal's own terminating zero make 31. The tab shows the 15 before the first zero.
    f.sdk.files[kPreset] = QByteArray("<root><preset/>\0after the zero", 31);
    const QString mac = f.addCamera(4);
    FormParamCustomer window(nullptr, &f.app);
    window.show();
    auto* tabs = window.TabWidget();
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Sysinfo"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("OEM"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("PtzPreset"));
    // Created before UpdateInfo, which starts the load of the tab in front.
    QSignalSpy shown(window.SysinfoTab(), &FormParamCustomerTab::Shown);
    window.UpdateInfo(mac);
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    EXPECT_EQ(window.SysinfoTab()->TextEdit()->toPlainText().toUtf8(), sysinfo);
    // The request: the file's path, at the network record's HTTP port.
    ASSERT_EQ(f.sdk.requests().size(), 1u);
    EXPECT_EQ(f.sdk.requests()[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file "
              "filename='/customer/fixed/sysinfo.ini' />\n</root>\n");
    EXPECT_EQ(f.sdk.downloadPorts()[0], 8080u);
    // Nothing else loaded: the other tabs load when shown.
    QSignalSpy presetShown(window.PtzPresetTab(), &FormParamCustomerTab::Shown);
    // Bringing a tab to the front is what starts its load.
    tabs->setCurrentIndex(2);
    ASSERT_TRUE(WaitFor([&] { return presetShown.count() == 1; }));
    EXPECT_EQ(window.PtzPresetTab()->TextEdit()->toPlainText(), QStringLiteral("<root><preset/>"));

    // A file larger than the buffer, and a missing one.
    f.sdk.files[kSysinfo] = QByteArray(600 * 1024, 'x');
    window.SysinfoTab()->on_pushButton_refresh_clicked();
    ASSERT_TRUE(WaitShown(window.SysinfoTab()));
    EXPECT_TRUE(window.SysinfoTab()->TextEdit()->toPlainText().isEmpty());
    EXPECT_EQ(window.SysinfoTab()->TipLabel()->text(), QStringLiteral("File does not exist."));
    f.sdk.files.erase(kPreset);
    window.PtzPresetTab()->on_pushButton_refresh_clicked();
    ASSERT_TRUE(WaitShown(window.PtzPresetTab()));
    EXPECT_EQ(window.PtzPresetTab()->TipLabel()->text(), QStringLiteral("File does not exist."));
    // The network record cannot be read.
    f.sdk.readResult[ZVK_CFG_NET] = ZVK_ERR_NO_CONNECTION;
    window.SysinfoTab()->on_pushButton_refresh_clicked();
    ASSERT_TRUE(WaitShown(window.SysinfoTab()));
    EXPECT_EQ(window.SysinfoTab()->TipLabel()->text(), QStringLiteral("Failed to get parameters!"));
    EXPECT_TRUE(WaitFor([&] { return window.SysinfoTab()->TipLabel()->text().isEmpty(); }, 3000));
}

// This firmware lies between the two gates: the fixed files load, the OEM tab refuses. The refusal
// stands in the text field, not in the tip, and Shown is still emitted for it.
TEST(CustomerWindow, OldFirmwareIsRefusedWithoutARequest)
{
    InfoFixture f;
    f.sdk.fill = FillOem;
    f.sdk.files[kSysinfo] = "x";
    const QString mac = f.addCamera(6, "V1.0.3.20-build:20250101000000");
    FormParamCustomer window(nullptr, &f.app);
    window.UpdateInfo(mac);
    ASSERT_TRUE(WaitShown(window.SysinfoTab()));
    EXPECT_EQ(window.SysinfoTab()->TextEdit()->toPlainText(), QStringLiteral("x"));
    window.TabWidget()->setCurrentIndex(1);
    ASSERT_TRUE(WaitShown(window.OemTab()));
    EXPECT_EQ(window.OemTab()->TextEdit()->toPlainText(),
              QStringLiteral("Not supported in current version!"));
    // The gate comes before the list read, so the camera is not asked at all.
    EXPECT_EQ(f.sdk.readsByType[ZVK_CFG_OEM_FILES], 0);
    EXPECT_TRUE(window.OemTab()->TipLabel()->text().isEmpty());
}

TEST(CustomerWindow, OemNamesAreShownNeutralisedAndAskedForAsTheCameraNamesThem)
{
    InfoFixture f;
    f.sdk.fill = FillOem;
    // The first three bytes are U+202E, which turns the direction of the text after it: shown raw,
    // the name would look like "exe.png".
    const QByteArray rlo("\xE2\x80\xAEgnp.exe");
    g_oemNames = {{0, "a.txt"}, {1, rlo}};
    f.sdk.files[std::string(kOem) + "a.txt"] = "A";
    f.sdk.files[std::string(kOem) + rlo.toStdString()] = "override";
    const QString mac = f.addCamera(7);
    FormParamCustomerOem tab(nullptr, &f.app);
    tab.UpdateInfo(mac);
    QSignalSpy shown(&tab, &FormParamCustomerTab::Shown);
    tab.Load();
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; })) << "waiting for the list and its first file";
    QComboBox* box = tab.FileBox();
    ASSERT_EQ(box->count(), 2);
    // The list shows the character as a visible escape; the request further down still carries the
    // raw bytes, because the camera knows the file by those.
    EXPECT_EQ(box->itemText(1), QStringLiteral("\\u202Egnp.exe"));
    EXPECT_EQ(box->itemData(1, Qt::ToolTipRole).toString(),
              QStringLiteral("<p style='white-space:pre'>\\u202Egnp.exe</p>"));
    box->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 3; })) << "waiting for the second file";
    EXPECT_EQ(tab.TextEdit()->toPlainText(), QStringLiteral("override"));
    EXPECT_NE(f.sdk.requests().back().find(rlo.toStdString()), std::string::npos);
}

TEST(CustomerWindow, OemListWithGapsRefusedNamesAndEscapedRequests)
{
    InfoFixture f;
    f.sdk.fill = FillOem;
    // Of the eight names four are kept: entries 0, 1, 5 and 40. A slash, a backslash or a control
    // character gets a name refused. The 63-character name is one byte short of the 64 that
    // FillOem copies at most.
    g_oemNames = {{0, "oem.ini"},        {1, "it's <1>.txt"}, {5, "logo.txt"},
                  {6, "../secret"},      {7, "sub/file"},     {8, "a\\b"},
                  {9, QByteArray("c\x01")}, {40, QByteArray(63, 'n')}};
    f.sdk.files[std::string(kOem) + "oem.ini"] = "[oem]\nvendor=Lab\n";
    f.sdk.files[std::string(kOem) + "it's <1>.txt"] = "quoted";
    f.sdk.files[std::string(kOem) + "logo.txt"] = "LOGO";
    f.sdk.files[std::string(kOem) + std::string(63, 'n')] = "sixty-three";
    const QString mac = f.addCamera(7);
    FormParamCustomerOem tab(nullptr, &f.app);
    tab.UpdateInfo(mac);
    QSignalSpy shown(&tab, &FormParamCustomerTab::Shown);
    tab.Load();
    // The list, then the first file.
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; }));
    QComboBox* box = tab.FileBox();
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), QStringLiteral("oem.ini"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("it's <1>.txt"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("logo.txt"));
    // The position among the kept names, not the camera's entry index, which is 5 for this file.
    EXPECT_EQ(box->itemData(2).toInt(), 2);
    // Tooltips render rich text: the names go in escaped as plain text.
    EXPECT_EQ(box->itemData(2, Qt::ToolTipRole).toString(),
              QStringLiteral("<p style='white-space:pre'>logo.txt</p>"));
    EXPECT_EQ(box->itemData(1, Qt::ToolTipRole).toString(),
              QStringLiteral("<p style='white-space:pre'>it's &lt;1&gt;.txt</p>"));
    EXPECT_EQ(box->itemText(3), QString(63, 'n'));
    EXPECT_EQ(tab.TotalLabel()->text(), QStringLiteral("4"));
    EXPECT_EQ(tab.TextEdit()->toPlainText(), QStringLiteral("[oem]\nvendor=Lab\n"));
    box->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 3; }));
    EXPECT_EQ(tab.TextEdit()->toPlainText(), QStringLiteral("quoted"));
    // The file name stands in single quotes inside the XML, so the apostrophe has to be escaped
    // along with the angle brackets.
    EXPECT_EQ(f.sdk.requests().back(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<file "
              "filename='/customer/config/OEM/000/it&apos;s &lt;1&gt;.txt' />\n</root>\n");
    box->setCurrentIndex(3);
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 4; }));
    EXPECT_EQ(tab.TextEdit()->toPlainText(), QStringLiteral("sixty-three"));
    // Only listed names were ever requested.
    for (const std::string& r : f.sdk.requests()) {
        EXPECT_EQ(r.find(".."), std::string::npos) << r;
        EXPECT_EQ(r.find("OEM/000/sub"), std::string::npos) << r;
        EXPECT_EQ(r.find("OEM/000/' />"), std::string::npos) << r;   // no empty name
    }

    // A reload whose list read fails empties the list and requests nothing.
    const std::size_t requests = f.sdk.requests().size();
    f.sdk.readResult[ZVK_CFG_OEM_FILES] = ZVK_ERR_GENERAL;
    tab.Load();
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 5; }));
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(tab.TotalLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(tab.TipLabel()->text(), QStringLiteral("Failed to get parameters!"));
    // Gives a download that was wrongly started time to appear in the request list.
    QTest::qWait(50);
    EXPECT_EQ(f.sdk.requests().size(), requests);

    // An empty list: nothing listed, nothing shown.
    f.sdk.readResult.clear();
    g_oemNames.clear();
    tab.Load();
    // One signal for the list and no second one, since there is no first file to load.
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 6; }));
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(tab.TotalLabel()->text(), QStringLiteral("0"));
    EXPECT_TRUE(tab.TextEdit()->toPlainText().isEmpty());
}

// The tabs read on the camera's lane: a download waits for an exchange
// already under way with the camera; closing the window drops its answer.
TEST(CustomerWindow, ReadsQueueBehindTheCamerasOtherCallsAndClosingDropsThem)
{
    InfoFixture f;
    f.sdk.fill = FillOem;
    f.sdk.files[kSysinfo] = QByteArray("[system]\n");
    const QString mac = f.addCamera(4);
    FormParamCustomer window(nullptr, &f.app);
    window.show();
    for (int round = 0; round < 2; ++round) {
        QMutex gate;
        QWaitCondition opened;
        bool open = false;
        std::atomic<bool> inCall{false};
        // Occupies the camera's lane until the gate opens. The call uses this round's locals by
        // reference, so the round must not end before the call has returned; WaitCallsIdle at the
        // bottom sees to that.
        fennick::PostCall(mac, [&] {
            inCall.store(true);
            QMutexLocker lock(&gate);
            while (!open)
                opened.wait(&gate);
        });
        // Until the call is really running, the lane is not held and the download could go first.
        ASSERT_TRUE(WaitFor([&] { return inCall.load(); }));
        const std::size_t before = f.sdk.requests().size();
        QSignalSpy shown(window.SysinfoTab(), &FormParamCustomerTab::Shown);
        if (round == 0)
            window.UpdateInfo(mac);
        else
            window.SysinfoTab()->on_pushButton_refresh_clicked();
        // The tab has asked for its file, so the unchanged request count below means waiting and
        // not a load that never began.
        ASSERT_TRUE(WaitFor([&] { return window.SysinfoTab()->IsLoading(); }));
        QTest::qWait(300);
        EXPECT_EQ(f.sdk.requests().size(), before) << "a download ran beside the camera's call";
        if (round == 1)
            window.close();   // the answer on its way is dropped
        {
            QMutexLocker lock(&gate);
            open = true;
            opened.wakeAll();
        }
        // One more request in both rounds: closing the window does not take the queued download
        // back, it just keeps the answer from being shown.
        ASSERT_TRUE(WaitFor([&] { return f.sdk.requests().size() == before + 1; }));
        // Leaves time for a Shown that should not come in round 1.
        QTest::qWait(100);
        EXPECT_EQ(shown.count(), round == 0 ? 1 : 0) << round;
        ASSERT_TRUE(fennick::WaitCallsIdle(5000));
    }
}
