// The device table: rows added and updated from discovery, the running-time
// and PTZ texts, numeric sorting, the counters and "ALL", the network-card
// list, the search and clean buttons and the settings they write.
#include "search_support.h"

#include "ui/firstpicturehold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeView>

namespace {

QString label(FormTabSearch* tab, const char* name)
{
    return tab->findChild<QLabel*>(QLatin1String(name))->text();
}

QCheckBox* allBox(FormTabSearch* tab) { return tab->findChild<QCheckBox*>(QStringLiteral("checkBox_deviceAll")); }

}  // namespace

TEST(SearchTable, FormHasThePanelAndTheThirteenColumns)
{
    SearchFixture f;
    const QStringList headers = {"Index", "IP", "HTTP port", "Model", "Software version", "Status", "MAC",
                                 "SN", "Device name", "Running time", "Machine type", "PTZ type", "AF version"};
    ASSERT_EQ(f.model()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(f.model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    const int widths[] = {80, 130, 80, 120, 260, 260, 160, 160, 180, 180, 120, 120, 120};
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(f.tab->deviceTable()->columnWidth(c), widths[c]) << c;
    EXPECT_TRUE(f.tab->deviceTable()->isSortingEnabled());
    EXPECT_EQ(f.tab->deviceTable()->header()->sortIndicatorSection(), 0);
    EXPECT_TRUE(f.tab->deviceTable()->header()->sectionsMovable());
    EXPECT_EQ(f.tab->deviceTable()->contextMenuPolicy(), Qt::CustomContextMenu);
    const struct
    {
        const char* name;
        const char* text;
    } buttons[] = {{"pushButton_search", "Stop Search"}, {"pushButton_add", "Add"},
                   {"pushButton_clean", "Clean"}, {"pushButton_videoWin", "Video"},
                   {"pushButton_batchReset", "Batch Reset"}, {"pushButton_batchReboot", "Batch Reboot"},
                   {"pushButton_allSubnet", "All Subnet"}, {"pushButton_firmwareUpgrade", "Upgrade Firmware"},
                   {"pushButton_ipConfig", "Config IP"}, {"pushButton_batchSetPassword", "Batch Set Passwd"},
                   {"pushButton_talk", "Talk"}};
    for (const auto& b : buttons) {
        auto* button = f.tab->findChild<QPushButton*>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QLatin1String(b.text));
    }
    EXPECT_EQ(f.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_usr"))->maxLength(), 32);
    auto* pwd = f.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd"));
    EXPECT_EQ(pwd->maxLength(), 16);
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // Filled from the settings; the upgrade path falls back to the documents.
    EXPECT_EQ(f.tab->getUsrStr(), QStringLiteral("admin"));
    EXPECT_EQ(f.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_update_file"))->text(),
              f.app.GetPublicDocumentsPath());
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("0"));
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("0"));
}

TEST(SearchTable, RowAddedFromTheCameraRecord)
{
    SearchFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    r.ExternalType = 0x40000;
    f.discover(r);
    ASSERT_EQ(f.tab->rowCount(), 1);
    const QString mac = MacOf(1);
    const struct
    {
        int column;
        const char* text;
    } cells[] = {{FormTabSearch::ColIndex, "1"},
                 {FormTabSearch::ColIp, "127.0.0.1"},
                 {FormTabSearch::ColHttpPort, "80"},
                 {FormTabSearch::ColModel, "IPC-1"},
                 {FormTabSearch::ColSoftwareVersion, "V1.0.3.26-build:20250513154401"},
                 {FormTabSearch::ColStatus, ""},
                 {FormTabSearch::ColMac, "00:1A:00:00:00:01"},
                 {FormTabSearch::ColSn, "SN00001"},
                 {FormTabSearch::ColDeviceName, "Camera 1"},
                 {FormTabSearch::ColRunningTime, "1Hour 1Min 1Sec"},
                 {FormTabSearch::ColMachineType, "Dome"},
                 {FormTabSearch::ColPtzType, "QT-9M"},
                 {FormTabSearch::ColAfVersion, "AF2.1"}};
    for (const auto& c : cells)
        EXPECT_EQ(f.cell(mac, c.column), QString::fromUtf8(c.text)) << "column " << c.column;
    EXPECT_EQ(f.checkState(mac), Qt::Unchecked);
    EXPECT_TRUE(f.model()->index(0, 0).flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("1"));
    // A MAC the controller does not know adds nothing.
    f.tab->OnSearchResult(QStringLiteral("00:1A:00:00:99:99"));
    EXPECT_EQ(f.tab->rowCount(), 1);
}

TEST(SearchTable, FieldsAreBoundedByTheirWidthAndReadAsUtf8)
{
    SearchFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    // A name filling its field without a terminator, and UTF-8 text.
    std::memset(r.SN, 'S', sizeof r.SN);
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "%s", "摄像机");
    f.discover(r);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColSn), QString(32, QLatin1Char('S')));
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColDeviceName), QString::fromUtf8("摄像机"));
}

TEST(SearchTable, LaterReplyUpdatesItsRowAndKeepsNumberMarkAndStatus)
{
    SearchFixture f;
    f.discover(1);
    f.discover(2);
    const QString mac = MacOf(2);
    f.setCheckState(mac, Qt::Checked);
    f.tab->setStatusText(mac, QStringLiteral("Rebooting..."));

    // A new address, a renamed camera: the same row, new texts.
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(2, "127.0.0.2");
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "Hall");
    f.discover(r);
    ASSERT_EQ(f.tab->rowCount(), 2);
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColIp), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColDeviceName), QStringLiteral("Hall"));
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColIndex), QStringLiteral("2"));
    EXPECT_EQ(f.checkState(mac), Qt::Checked);
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QStringLiteral("Rebooting..."));
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("2"));
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("1"));

    // The same reply again touches no cell.
    QSignalSpy changed(f.model(), &SearchTableModel::dataChanged);
    f.discover(r);
    EXPECT_EQ(changed.count(), 0);
    // A reply that changes one field touches that cell alone.
    r.RunningTime += 1;
    f.discover(r);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().column(), int(FormTabSearch::ColRunningTime));
}

TEST(SearchTable, SecondCardReplyAfterBothCardsLeavesTheRow)
{
    SearchFixture f;
    f.discover(1);
    _ZVK_EVENT_DEVICE_INFO_EX second = SearchRecord(1, "127.0.0.9");
    second.Nic = 1;
    f.discover(second);
    EXPECT_EQ(f.tab->rowCount(), 1);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColIp), QStringLiteral("127.0.0.1"));

    // A camera first heard on its second card shows that card's address.
    _ZVK_EVENT_DEVICE_INFO_EX only = SearchRecord(3, "127.0.0.3");
    only.Nic = 1;
    f.discover(only);
    EXPECT_EQ(f.cell(MacOf(3), FormTabSearch::ColIp), QStringLiteral("127.0.0.3"));
}

TEST(SearchTable, OnlineIconFollowsLoginReports)
{
    SearchFixture f;
    // These cameras never log in by themselves: only the reports count.
    {
        QMutexLocker lock(&f.sdk.lock);
        f.sdk.loginResult["127.0.0.1"] = ZVK_RESULT(0x81F03);
    }
    f.discover(1);
    f.discover(2);
    const auto icon = [&f](int n) {
        return qvariant_cast<QIcon>(f.model()->index(f.tab->rowOfMac(MacOf(n)), 0).data(Qt::DecorationRole))
            .cacheKey();
    };
    const qint64 offline = icon(1);
    EXPECT_EQ(f.tab->onlineCount(), 0);
    f.tab->OnNetEvent(MacOf(2), 1);
    EXPECT_EQ(f.tab->onlineCount(), 1);
    EXPECT_NE(icon(2), offline);
    EXPECT_EQ(icon(1), offline);
    // A repeated report changes nothing; an unknown MAC changes nothing.
    QSignalSpy changed(f.model(), &SearchTableModel::dataChanged);
    f.tab->OnNetEvent(MacOf(2), 5);
    f.tab->OnNetEvent(QStringLiteral("00:00:00:00:00:00"), 1);
    EXPECT_EQ(changed.count(), 0);
    f.tab->OnNetEvent(MacOf(2), 0);
    EXPECT_EQ(f.tab->onlineCount(), 0);
    EXPECT_EQ(icon(2), offline);

    // A camera whose login finished before its row was added comes up online.
    const _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(3, "127.0.0.3");
    f.app.OnSearchEvent(&r, 0);
    ASSERT_TRUE(WaitFor([&] { return f.app.QueryObject(MacOf(3))->IsDeviceOpen(); }));
    f.tab->OnSearchResult(MacOf(3));
    EXPECT_EQ(f.tab->onlineCount(), 1);
    EXPECT_NE(icon(3), offline);
}

TEST(SearchTable, RunningTimeTexts)
{
    const struct
    {
        quint64 seconds;
        const char* text;
    } cases[] = {
        {0, ""},
        {5, "5Sec"},
        {59, "59Sec"},
        {60, "1Min 0Sec"},
        {120, "2Min 0Sec"},
        {3599, "59Min 59Sec"},
        {3600, "1Hour 0Min 0Sec"},
        {3605, "1Hour 0Min 5Sec"},
        {86399, "23Hour 59Min 59Sec"},
        {86400, "1Day 0Hour 0Min 0Sec"},
        {90061, "1Day 1Hour 1Min 1Sec"},
        // Every day counts: 256 days are not 0.
        {256ull * 86400 + 5, "256Day 0Hour 0Min 5Sec"},
        {300ull * 86400, "300Day 0Hour 0Min 0Sec"},
        {4294967295ull, "49710Day 6Hour 28Min 15Sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormTabSearch::GetSearchResultRunningTime(c.seconds), QString::fromUtf8(c.text)) << c.seconds;

    SearchFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    r.RunningTime = 256ull * 86400 + 5;
    f.discover(r);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColRunningTime), QStringLiteral("256Day 0Hour 0Min 5Sec"));
}

TEST(SearchTable, PtzTypeTexts)
{
    const struct
    {
        quint32 external;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "", ""},
        {0x10000, "", "QT71M-WR5"},
        {0x20000, "", "K7-2Z-R"},
        {0x40000, "", "QT-9M"},
        {0x80000, "", "VR71M-V-R"},
        {0x100000, "", "6M-J2-R"},
        {0x200000, "", "K5-R"},
        {0x60000, "", "K7-2Z-R"},   // the first bit set wins
        {0x300000, "", "6M-J2-R"},
        {0x400000, "", ""},          // not a model bit
        {0x0FFFF, "", ""},
        {0x10000, "SPD-7", "SPD-7"},  // the reply's name wins
        {0, "SPD-7", "SPD-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormTabSearch::PtzTypeText(c.external, QString::fromUtf8(c.name)), QString::fromUtf8(c.text))
            << std::hex << c.external << " " << c.name;

    SearchFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    r.ExternalType = 0x20000 | 0x40000;
    f.discover(r);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColPtzType), QStringLiteral("K7-2Z-R"));
    std::snprintf(r.PtzTypeName, sizeof r.PtzTypeName, "Dome-X");
    f.discover(r);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColPtzType), QStringLiteral("Dome-X"));
}

TEST(SearchTable, SortsNumbersAndAddressesNumerically)
{
    SearchFixture f;
    const char* const addresses[] = {"10.0.0.10", "10.0.0.2", "10.0.0.9", "10.0.1.1", "9.255.255.255",
                                     "10.0.0.100", "10.0.0.1", "10.0.0.20", "10.0.0.3", "10.0.0.4",
                                     "10.0.0.5", "10.0.0.6"};
    int n = 0;
    for (const char* ip : addresses)
        f.discover(++n, ip);
    QTreeView* view = f.tab->deviceTable();
    const auto column = [&f](int c) {
        QStringList texts;
        for (int row = 0; row < f.model()->rowCount(); ++row)
            texts << f.model()->index(row, c).data().toString();
        return texts;
    };

    view->sortByColumn(FormTabSearch::ColIp, Qt::AscendingOrder);
    EXPECT_EQ(column(FormTabSearch::ColIp),
              (QStringList{"9.255.255.255", "10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5",
                           "10.0.0.6", "10.0.0.9", "10.0.0.10", "10.0.0.20", "10.0.0.100", "10.0.1.1"}));
    // The MAC hash follows the rows: each MAC finds the row that shows it,
    // and a report lands in the right row.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(f.cell(MacOf(i), FormTabSearch::ColMac), MacOf(i));
    f.tab->OnFactoryResult(MacOf(1), 9, 1, QString());
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColIp), QStringLiteral("10.0.0.10"));
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColStatus), QStringLiteral("Rebooting..."));

    view->sortByColumn(FormTabSearch::ColIndex, Qt::DescendingOrder);
    EXPECT_EQ(column(FormTabSearch::ColIndex),
              (QStringList{"12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    view->sortByColumn(FormTabSearch::ColIndex, Qt::AscendingOrder);
    EXPECT_EQ(column(FormTabSearch::ColIndex).mid(0, 3), (QStringList{"1", "2", "3"}));

    // A row added after sorting is appended; its number is the row count + 1.
    f.discover(13, "10.0.0.0");
    EXPECT_EQ(f.model()->index(12, FormTabSearch::ColIp).data().toString(), QStringLiteral("10.0.0.0"));
    EXPECT_EQ(f.cell(MacOf(13), FormTabSearch::ColIndex), QStringLiteral("13"));
}

TEST(SearchTable, CountersFollowTheCheckBoxesAndAll)
{
    SearchFixture f;
    for (int i = 1; i <= 5; ++i)
        f.discover(i);
    QCheckBox* all = allBox(f.tab.get());
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("5"));

    f.setCheckState(MacOf(3), Qt::Checked);
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("1"));
    // Setting a mark that is already set counts nothing.
    f.setCheckState(MacOf(3), Qt::Checked);
    EXPECT_EQ(f.tab->selectedCount(), 1);
    EXPECT_EQ(f.tab->checkedMacs(), QStringList{MacOf(3)});

    // "ALL": every row in one pass, one report over the index column, no
    // report per row.
    QSignalSpy perRow(f.model(), &SearchTableModel::checkToggled);
    QSignalSpy changed(f.model(), &SearchTableModel::dataChanged);
    all->click();
    EXPECT_EQ(perRow.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), f.model()->index(0, FormTabSearch::ColIndex));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), f.model()->index(4, FormTabSearch::ColIndex));
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("5"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f.checkState(MacOf(i)), Qt::Checked);
    EXPECT_EQ(f.tab->checkedMacs().size(), 5);

    // One row unchecked: one less, "ALL" stays checked.
    f.setCheckState(MacOf(2), Qt::Unchecked);
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("4"));
    EXPECT_TRUE(all->isChecked());
    // A text change of a checked row counts nothing.
    f.tab->OnFactoryResult(MacOf(1), 9, 1, QString());
    EXPECT_EQ(f.tab->selectedCount(), 4);

    all->click();
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("0"));
    EXPECT_TRUE(f.tab->checkedMacs().isEmpty());

    all->click();
    f.tab->OnRemoveAllDevice();
    EXPECT_EQ(f.tab->rowCount(), 0);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("0"));
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("0"));
    // New rows after emptying count from 1 again and from no mark.
    f.discover(7);
    EXPECT_EQ(f.cell(MacOf(7), FormTabSearch::ColIndex), QStringLiteral("1"));
    EXPECT_EQ(f.tab->selectedCount(), 0);
}

TEST(SearchTable, CleanEmptiesTheTableAndResetsTheButtons)
{
    SearchFixture f;
    for (int i = 1; i <= 3; ++i)
        f.discover(i);
    // The controller reports the removal to the tab, as the main window does.
    QObject::connect(&f.app, &FennickApp::RemoveAllDevice, f.tab.get(), &FormTabSearch::OnRemoveAllDevice);
    f.app.SetMainWnd(f.tab.get());
    allBox(f.tab.get())->click();
    ASSERT_EQ(f.tab->selectedCount(), 3);
    const int stopsBefore = f.sdk.searchStops.load();
    auto* clean = f.tab->findChild<QPushButton*>(QStringLiteral("pushButton_clean"));
    clean->click();
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_EQ(f.sdk.searchStops.load(), stopsBefore + 1);
    ASSERT_TRUE(WaitFor([&] { return clean->isEnabled(); }, 2000));
    EXPECT_EQ(f.tab->rowCount(), 0);
    EXPECT_EQ(f.app.ObjectCount(), 0);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("0"));
    EXPECT_EQ(label(f.tab.get(), "label_selectedCount"), QStringLiteral("0"));
    EXPECT_FALSE(allBox(f.tab.get())->isChecked());
    EXPECT_EQ(f.tab->searchButton()->text(), QStringLiteral("Start Search"));
    EXPECT_TRUE(f.tab->searchButton()->isEnabled());
    f.app.SetMainWnd(nullptr);
}

TEST(SearchTable, NetworkCardListAndSearchFromTheChosenCard)
{
    search::SetNetInterfaceSource([] {
        QVector<search::NetInterface> list;
        list.append({"lo", "00:00:00:00:00:00", true, true, true, {"127.0.0.1"}});
        list.append({"eth0", "52:54:00:00:00:01", true, true, false, {"198.18.0.10", "127.0.0.1", "198.18.1.10"}});
        list.append({"eth1", "52:54:00:00:00:02", true, true, false, {"198.19.0.10"}});
        list.append({"down0", "52:54:00:00:00:03", false, false, false, {"198.20.0.10"}});
        list.append({"stopped0", "52:54:00:00:00:04", true, false, false, {"198.21.0.10"}});
        list.append({"tun0", "", true, true, false, {"198.22.0.10"}});
        return list;
    });
    SearchFixture f;
    auto* box = f.tab->findChild<QComboBox*>(QStringLiteral("comboBox_netCard"));
    ASSERT_EQ(box->count(), 4);
    const QStringList texts = {"All NetCards", "[eth0] 198.18.0.10", "[eth0] 198.18.1.10", "[eth1] 198.19.0.10"};
    const QStringList data = {"0.0.0.0", "198.18.0.10", "198.18.1.10", "198.19.0.10"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box->itemText(i), texts[i]);
        EXPECT_EQ(box->itemData(i).toString(), data[i]);
    }
    EXPECT_EQ(box->currentIndex(), 0);

    // The button first reads "Stop Search": a click stops the device
    // library's discovery and turns it back 10 ms later.
    f.discover(1);
    QPushButton* search = f.tab->searchButton();
    search->click();
    ASSERT_TRUE(WaitFor([&] { return search->text() == QStringLiteral("Start Search"); }, 2000));
    EXPECT_TRUE(search->isEnabled());

    // "Start Search" from the second card: every camera removed, the login
    // and card handed to the controller, a search without time limit, the
    // list rebuilt with that card current.
    box->setCurrentIndex(2);
    f.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_usr"))->setText(QStringLiteral("operator"));
    f.tab->findChild<QLineEdit*>(QStringLiteral("lineEdit_pwd"))->setText(QStringLiteral("s3cret-pass"));
    const int searches = f.sdk.searches.load();
    search->click();
    EXPECT_EQ(f.sdk.searches.load(), searches + 1);
    EXPECT_EQ(f.app.ObjectCount(), 0);
    EXPECT_EQ(f.app.GetNetCardIp(), QStringLiteral("198.18.1.10"));
    EXPECT_EQ(f.app.GetUser(), QStringLiteral("operator"));
    EXPECT_EQ(f.app.GetPsw(), QStringLiteral("s3cret-pass"));
    EXPECT_FALSE(f.app.IsSearchStopTimerActive());
    EXPECT_EQ(search->text(), QStringLiteral("Stop Search"));
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentIndex(), 2);

    // The settings: the user name in the file, the password only in the
    // credential store.
    QFile ini(AppConfig::ConfigFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains("operator"));
    EXPECT_FALSE(written.contains("s3cret-pass"));
    EXPECT_FALSE(written.contains("Password"));
    EXPECT_EQ(f.store.Read(QString::fromLatin1(AppConfig::kPasswordKey)).value, QStringLiteral("s3cret-pass"));
}

TEST(SearchTable, FocusFollowsClicksAndSelectsTheDefaultRow)
{
    SearchFixture f;
    for (int i = 1; i <= 3; ++i)
        f.discover(i);
    QTreeView* view = f.tab->deviceTable();
    // No camera in focus: row 0.
    f.tab->SetTreeDefaultIndex();
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().column(), int(FormTabSearch::ColMac));
    // A click makes that row's camera the focus; the default row follows it.
    emit view->clicked(f.model()->index(2, FormTabSearch::ColSn));
    EXPECT_EQ(f.app.GetModelFocusMacAddr(), MacOf(3));
    view->setCurrentIndex(f.model()->index(0, 0));
    f.tab->SetTreeDefaultIndex();
    EXPECT_EQ(view->currentIndex().row(), 2);
    // No check box changed.
    EXPECT_EQ(f.tab->selectedCount(), 0);
}

TEST(SearchTable, HeaderLayoutIsSavedOnceMovingStops)
{
    SearchFixture f;
    QHeaderView* header = f.tab->deviceTable()->header();
    for (int w = 100; w < 140; w += 5)
        header->resizeSection(FormTabSearch::ColIp, w);
    header->moveSection(1, 3);
    EXPECT_TRUE(AppConfig::TreeState.isEmpty());
    ASSERT_TRUE(WaitFor([] { return !AppConfig::TreeState.isEmpty(); }, 3000));
    // A new tab comes up with the saved layout.
    FormTabSearch again(nullptr, &f.app);
    EXPECT_EQ(again.deviceTable()->columnWidth(FormTabSearch::ColIp), 135);
    EXPECT_EQ(again.deviceTable()->header()->visualIndex(1), 3);
}

TEST(SearchTable, TheFirstFillSizesTheColumnsToTheirContentsUnlessALayoutIsSaved)
{
    QTreeView* view = nullptr;
    // A long name and a short one.
    const auto discoverLongName = [](SearchFixture& f) {
        _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
        std::snprintf(r.DeviceName, sizeof r.DeviceName, "North gate, warehouse camera 1");
        f.discover(r);
        f.discover(2);
    };
    {
        SearchFixture f;
        view = f.tab->deviceTable();
        discoverLongName(f);
        ASSERT_TRUE(WaitFor([&] { return !AppConfig::TreeState.isEmpty(); }, 5000));
        // Wide enough for the longest text; the index column keeps its width.
        const QFontMetrics metrics(view->font());
        EXPECT_GT(view->columnWidth(FormTabSearch::ColDeviceName),
                  metrics.horizontalAdvance(QStringLiteral("North gate, warehouse camera 1")));
        EXPECT_GT(view->columnWidth(FormTabSearch::ColSoftwareVersion),
                  metrics.horizontalAdvance(QStringLiteral("V1.0.3.26-build:20250513154401")));
        // Every title shows whole ("AF version" was cut at its default).
        for (int c = 1; c < FormTabSearch::ColumnCount; ++c)
            EXPECT_GE(view->columnWidth(c), view->header()->sectionSizeHint(c)) << c;
        EXPECT_EQ(view->columnWidth(FormTabSearch::ColIndex), 80);
    }
    {
        // The user's saved layout stays as it is.
        SearchFixture f;
        view = f.tab->deviceTable();
        view->header()->resizeSection(FormTabSearch::ColDeviceName, 150);
        ASSERT_TRUE(WaitFor([] { return !AppConfig::TreeState.isEmpty(); }, 3000));
        f.tab = std::make_unique<FormTabSearch>(nullptr, &f.app);
        discoverLongName(f);
        // Past the time the first fill would have waited.
        QTest::qWait(1500);
        EXPECT_EQ(f.tab->deviceTable()->columnWidth(FormTabSearch::ColDeviceName), 150);
    }
}

TEST(SearchTable, ABurstOfNewRowsIsListedAtOnceAndPaintedTogetherAtTheEndOfThePeriod)
{
    SearchFixture f;
    QWidget* viewport = f.tab->deviceTable()->viewport();
    // The first new row is painted as usual.
    f.discover(1);
    EXPECT_EQ(f.model()->rowCount(), 1);
    EXPECT_TRUE(viewport->updatesEnabled());
    // The rows that follow within the period are in the model at once, and
    // so is every later reply of a listed camera; only the painting waits.
    for (int n = 2; n <= 20; ++n)
        f.discover(n);
    EXPECT_EQ(f.model()->rowCount(), 20);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("20"));
    EXPECT_EQ(f.cell(MacOf(20), FormTabSearch::ColIp), QStringLiteral("127.0.0.1"));
    f.discover(SearchRecord(5, "127.0.0.9"));
    EXPECT_EQ(f.cell(MacOf(5), FormTabSearch::ColIp), QStringLiteral("127.0.0.9"));
    EXPECT_FALSE(viewport->updatesEnabled());
    // At the end of the period the table is painted with all of them; with
    // no new row in the next period nothing is held any more.
    QElapsedTimer clock;
    clock.start();
    while (!viewport->updatesEnabled() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(viewport->updatesEnabled());
    clock.restart();
    while (f.tab->repaintPeriodRunning() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(f.tab->repaintPeriodRunning());
    EXPECT_TRUE(viewport->updatesEnabled());
    f.discover(21);
    EXPECT_TRUE(viewport->updatesEnabled());
    EXPECT_EQ(f.model()->rowCount(), 21);
}

TEST(SearchTable, NewsOfShownRowsInABurstIsPaintedTogetherWhileOtherRowsAndTicksAreNotHeld)
{
    SearchFixture f;
    f.tab->resize(1200, 600);
    f.tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tab.get()));
    for (int n = 1; n <= 200; ++n)
        f.discover(n);
    QWidget* viewport = f.tab->deviceTable()->viewport();
    // The arrival's periods end, and one more passes with nothing held.
    QElapsedTimer clock;
    clock.start();
    // The view's own model: asking the tab for it would insert at once.
    const QAbstractItemModel* viewModel = f.tab->deviceTable()->model();
    while ((viewModel->rowCount() < 200 || !viewport->updatesEnabled() || f.tab->repaintPeriodRunning()) &&
           clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(f.tab->repaintPeriodRunning());
    ASSERT_TRUE(viewport->updatesEnabled());
    ASSERT_GT(f.tab->deviceTable()->indexAt(QPoint(0, viewport->height() - 1)).row(), 2);

    // Logins of rows far below the shown ones are never held.
    for (int n = 190; n <= 200; ++n) {
        f.tab->OnNetEvent(MacOf(n), 1);
        f.tab->setStatusText(MacOf(n), QStringLiteral("Login succeeded"));
    }
    EXPECT_TRUE(viewport->updatesEnabled());
    // Nor are the user's own ticks of shown rows.
    f.setCheckState(MacOf(1), Qt::Checked);
    f.setCheckState(MacOf(2), Qt::Checked);
    EXPECT_TRUE(viewport->updatesEnabled());

    // The first news of a shown row is painted as usual; what follows in
    // the period is in the model at once and painted when it ends.
    f.tab->OnNetEvent(MacOf(1), 1);
    EXPECT_TRUE(viewport->updatesEnabled());
    f.tab->setStatusText(MacOf(2), QStringLiteral("Login failed"));
    EXPECT_FALSE(viewport->updatesEnabled());
    EXPECT_EQ(f.cell(MacOf(2), FormTabSearch::ColStatus), QStringLiteral("Login failed"));
    clock.restart();
    while (!viewport->updatesEnabled() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(viewport->updatesEnabled());
}

TEST(SearchTable, ArrivalsOfOneTurnAreInsertedTogetherAndFoundAtOnce)
{
    SearchFixture f;
    f.tab->resize(1200, 600);
    f.tab->show();
    // The view's own model pointer: asking the tab for it would insert.
    QAbstractItemModel* viewModel = f.tab->deviceTable()->model();
    QSignalSpy inserted(viewModel, &QAbstractItemModel::rowsInserted);
    for (int n = 1; n <= 50; ++n)
        f.discover(n, QStringLiteral("127.0.0.%1").arg(n).toLatin1().constData());
    // Every row is known by its MAC and counted before the view learns of it.
    EXPECT_EQ(f.tab->rowCount(), 50);
    EXPECT_EQ(f.tab->rowOfMac(MacOf(37)), 36);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("50"));
    EXPECT_EQ(viewModel->rowCount(), 0);
    // A report for a row not yet inserted lands in it.
    f.tab->OnFactoryResult(MacOf(37), 9, 1, QString());
    f.tab->OnNetEvent(MacOf(37), 1);
    // The event loop's next turn inserts them in one pass.
    ASSERT_TRUE(WaitFor([&] { return viewModel->rowCount() == 50; }));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 49);
    EXPECT_EQ(f.cell(MacOf(37), FormTabSearch::ColStatus), QStringLiteral("Rebooting..."));
    // A later burst is one more insertion after the first rows.
    for (int n = 51; n <= 60; ++n)
        f.discover(n);
    ASSERT_TRUE(WaitFor([&] { return viewModel->rowCount() == 60; }));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 50);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 59);
}

TEST(SearchTable, RowsWaitForTheWindowsFirstPictureHold)
{
    SearchFixture f;
    f.tab->resize(1200, 600);
    QPointer<FirstPictureHold> hold = FirstPictureHold::install(f.tab.get(), 1500);
    QAbstractItemModel* viewModel = f.tab->deviceTable()->model();
    // Before the window's first paint and during the hold the rows are
    // known and counted, but the view does not get them.
    for (int n = 1; n <= 5; ++n)
        f.discover(n);
    f.tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tab.get()));
    f.discover(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.tab->rowCount(), 6);
    EXPECT_EQ(label(f.tab.get(), "label_totalCount"), QStringLiteral("6"));
    if (FirstPictureHold::active(f.tab.get()))
        EXPECT_EQ(viewModel->rowCount(), 0);
    // When the hold ends they are inserted together.
    ASSERT_TRUE(WaitFor([&] { return hold.isNull(); }));
    ASSERT_TRUE(WaitFor([&] { return viewModel->rowCount() == 6; }));
    // Later rows are inserted as usual.
    f.discover(7);
    ASSERT_TRUE(WaitFor([&] { return viewModel->rowCount() == 7; }));
}

TEST(SearchTable, SortingCarriesMarksStatusTipsAndTheCurrentRow)
{
    SearchFixture f;
    const char* const addresses[] = {"10.0.0.30", "10.0.0.4", "10.0.0.200", "10.0.0.1"};
    int n = 0;
    for (const char* ip : addresses)
        f.discover(++n, ip);
    QTreeView* view = f.tab->deviceTable();
    f.setCheckState(MacOf(3), Qt::Checked);
    f.tab->OnFactoryResult(MacOf(3), 7, 0, QStringLiteral("048F0080"));
    f.tab->OnNetEvent(MacOf(3), 1);
    view->setCurrentIndex(f.model()->index(f.tab->rowOfMac(MacOf(3)), FormTabSearch::ColSn));
    const QString tip = f.model()->index(f.tab->rowOfMac(MacOf(3)), FormTabSearch::ColStatus)
                            .data(Qt::ToolTipRole)
                            .toString();
    ASSERT_FALSE(tip.isEmpty());

    for (const auto order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        view->sortByColumn(FormTabSearch::ColIp, order);
        const int row = f.tab->rowOfMac(MacOf(3));
        EXPECT_EQ(row, order == Qt::AscendingOrder ? 3 : 0);
        EXPECT_EQ(f.cell(MacOf(3), FormTabSearch::ColIp), QStringLiteral("10.0.0.200"));
        EXPECT_EQ(f.checkState(MacOf(3)), Qt::Checked);
        EXPECT_EQ(f.tab->checkedMacs(), QStringList{MacOf(3)});
        EXPECT_EQ(f.cell(MacOf(3), FormTabSearch::ColStatus), QStringLiteral("Login failed!"));
        EXPECT_EQ(f.model()->index(row, FormTabSearch::ColStatus).data(Qt::ToolTipRole).toString(), tip);
        EXPECT_EQ(view->currentIndex(), f.model()->index(row, FormTabSearch::ColSn));
    }
    // Rows of equal text keep their order (every HTTP port is 80).
    view->sortByColumn(FormTabSearch::ColIndex, Qt::AscendingOrder);
    view->sortByColumn(FormTabSearch::ColHttpPort, Qt::DescendingOrder);
    QStringList macs;
    for (int row = 0; row < f.model()->rowCount(); ++row)
        macs << f.model()->index(row, FormTabSearch::ColMac).data().toString();
    EXPECT_EQ(macs, (QStringList{MacOf(1), MacOf(2), MacOf(3), MacOf(4)}));
}

TEST(SearchTable, TheFirstFillWritesTheSettingsFileOnlyWhenTheTabGoes)
{
    SearchFixture f;
    const auto savedState = [] {
        QSettings file(AppConfig::ConfigFile, QSettings::IniFormat);
        return file.value(QStringLiteral("BaseConfig/TreeState")).toByteArray();
    };
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "North gate, warehouse camera 1");
    f.discover(r);
    // The fitted layout is the one in memory at once; the file (written
    // with a flush to disk) is left alone while the cameras arrive.
    ASSERT_TRUE(WaitFor([] { return !AppConfig::TreeState.isEmpty(); }, 5000));
    const QByteArray fitted = AppConfig::TreeState;
    QTest::qWait(800);
    EXPECT_TRUE(savedState().isEmpty());
    // The tab's end writes it.
    f.tab.reset();
    EXPECT_EQ(savedState(), fitted);
}
