// The Wi-Fi access point form and its clients pop-up.
#include "forms_support.h"

#include "forms/camerapoller.h"
#include "params/formparamwifiap.h"
#include "params/formparamwifiapconnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using Ap = zvk::ConfigRecordT<ZVK_CFG_WIFI_AP>;
using Clients = zvk::ConfigRecordT<ZVK_CFG_WIFI_AP_CONNECT>;

// Serves both as the record the camera holds and as the base of the expected one, so a byte
// compare differs only where a case changed something on purpose.
Ap AccessPoint(int channel = 6)
{
    Ap r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);   // padding too: records compare as bytes
    r.on = 1;
    r.channel = uint8_t(channel);
    r.connectnum = 4;
    // The first octet sits in the highest byte: C0 A8 0A 01 reads as 192, 168, 10, 1.
    r.gateway = 0xC0A80A01;   // 192.168.10.1
    // Copying into a zeroed field leaves zeros after the terminator; stray bytes there would count
    // in the byte compare.
    std::strcpy(r.ssid, "CAM123456");
    std::strcpy(r.pwd, "12345678");
    return r;
}

}  // namespace

// Each case runs the whole round on its own camera and form: read, edit, save, then compare the
// one record written with the record read plus that edit.
TEST(WifiApForm, ReadShowsAndSaveSendsTheEditsAndTheRestAsRead)
{
    struct Case
    {
        const char* name;
        int channel;   // read
        std::function<void(QWidget&)> edit;
        // Applied to a copy of the record as read, so a field it leaves alone must come back
        // unchanged.
        std::function<void(Ap&)> expect;
    };
    // The new SSID is shorter than the stored one: a plain strcpy of "Yard1" over "CAM123456"
    // would leave "456" behind the terminator, and memcmp would see it. The 30-character password
    // covers the old 8 characters completely, so strcpy is enough there.
    const Case cases[] = {
        {"ssid", 6, [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_ssid")->setText("Yard1"); },
         [](Ap& r) { fieldtext::Put(r.ssid, "Yard1"); }},
        {"password typed", 6, [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_password")->setText("a#long'passphrase-of-30-chars!"); },
         [](Ap& r) { std::strcpy(r.pwd, "a#long'passphrase-of-30-chars!"); }},
        {"channel", 6, [](QWidget& w) { SelectValue(Find<QComboBox>(w, "comboBox_channel"), 11); },
         [](Ap& r) { r.channel = 11; }},
        {"channel 20 goes back as read", 20, [](QWidget& w) { Find<QCheckBox>(w, "checkBox_enable")->setChecked(false); },
         [](Ap& r) { r.on = 0; }},
        {"gateway", 6, [](QWidget& w) { Find<QLineEdit>(w, "lineEdit_gateway")->setText("10.0.0.1"); },
         [](Ap& r) { r.gateway = 0x0A000001; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(1), AccessPoint(c.channel)); });
        FormParamWifiAp form(nullptr, &f.app);
        f.show(form, 1);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_ssid")->text(), "CAM123456");
        // The record holds "12345678", yet the field stays empty. Cases that leave it empty expect
        // the stored password in the write, so empty means unchanged, not cleared.
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_password")->text(), "");
        // For the channel 20 case this requires the combo box to present the camera's own value
        // rather than fall back to another one.
        EXPECT_EQ(CurrentValue(Find<QComboBox>(form, "comboBox_channel")), c.channel);
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_gateway")->text(), "192.168.10.1");
        EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_connectionCount")->text(), "4");
        EXPECT_TRUE(form.CountPoller()->IsRunning());
        c.edit(form);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        // Must stop here on a mismatch, because writes[0] is read below. The tip is printed since
        // it carries the reason when a save was refused.
        ASSERT_EQ(writes.size(), 1u) << TipText(form).toStdString();
        Ap expected = AccessPoint(c.channel);
        c.expect(expected);
        Ap sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        // Compares every byte of the record, padding included, so a change to a field the case
        // does not name fails as well.
        EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0) << sent.ssid << " " << int(sent.channel);
        EXPECT_EQ(TipText(form), "Configuration success!");
    }
}

TEST(WifiApForm, RefusalsTable)
{
    // The password lengths sit just outside the accepted range: 7 is one below 8, and 64 is one
    // above 63.
    const std::vector<RefusalCase> cases = {
        {"lineEdit_ssid", "", "ssid error!"},
        {"lineEdit_ssid", QString(64, 's'), "ssid error!"},
        {"lineEdit_password", "1234567", "The WPA password must be 8 to 63 characters long!"},
        {"lineEdit_password", QString(64, 'p'), "The WPA password must be 8 to 63 characters long!"},
        {"lineEdit_gateway", "256.1.1.1", "Invalid default gateway!"},
        {"lineEdit_gateway", "1.2.3", "Invalid default gateway!"},
        {"lineEdit_gateway", "1.2.3.4.5", "Invalid default gateway!"},
        {"lineEdit_gateway", "192.168.001.1", "Invalid default gateway!"},   // octal to the camera
    };
    FormsFixture f(1, [](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(1), AccessPoint()); });
    FormParamWifiAp form(nullptr, &f.app);
    ExpectRefusals(f, form, cases);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// An empty SSID the camera keeps refuses no other edit: the access point
// can be switched off, the SSID goes back as read.
TEST(WifiApForm, UntouchedEmptySsidNeverRefusesAnotherEdit)
{
    Ap stored = AccessPoint();
    // Clears the whole field, not just its first character, so no rest of the old name stays in
    // the stored or the expected record.
    std::memset(stored.ssid, 0, sizeof stored.ssid);
    FormsFixture f(1, [&](FormsSdk& sdk) { sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(1), stored); });
    FormParamWifiAp form(nullptr, &f.app);
    f.show(form, 1);
    // A click toggles, and the record was read with on = 1, so this switches the access point off.
    Find<QCheckBox>(form, "checkBox_enable")->click();
    Click(form, "pushButton_save");
    ASSERT_EQ(f.sdk.writes().size(), 1u);
    Ap expected = stored;
    expected.on = 0;
    Ap sent;
    std::memcpy(static_cast<void*>(&sent), f.sdk.writes()[0].bytes.data(), sizeof sent);
    EXPECT_EQ(std::memcmp(&sent, &expected, sizeof sent), 0);
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The clients: station i on row i, an entry without an address leaves its
// row empty, a missing hardware address shows zeros; "Refresh" shows the
// shorter list; closing the list resumes the count.
TEST(WifiApForm, ClientsPopupListsTheStations)
{
    // Zero-initialised, so station 1, never filled in below, is counted but has no address.
    Clients list{};
    list.count = 3;
    list.stations[0].ipaddr = 0xC0A80A64;   // 192.168.10.100
    list.stations[0].mac[0] = 0x00;
    list.stations[0].mac[1] = 0x1a;
    list.stations[0].mac[5] = 0xfe;
    list.stations[2].ipaddr = 0xC0A80A66;   // no hardware address
    FormsFixture f(1, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(1), AccessPoint());
        sdk.Put<ZVK_CFG_WIFI_AP_CONNECT>(IpOf(1), list);
    });
    FormParamWifiAp form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    Click(form, "pushButton_search");
    FormParamWifiApConnect* popup = form.ClientsPopup();
    ASSERT_NE(popup, nullptr);
    // The list is read in the background; rows and cells are meaningful only once the pop-up is
    // idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->IsBusy(); }, 20000));
    EXPECT_EQ(popup->window()->windowTitle(), "WIFI Connections");
    EXPECT_FALSE(form.CountPoller()->IsRunning());
    // The text lives in line edits placed on the table, not in the model's items. A cell without a
    // line edit also yields an empty string.
    auto cell = [popup](int row, int column) {
        auto* edit = qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(row, column)));
        return edit ? edit->text() : QString();
    };
    EXPECT_EQ(popup->Model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), "192.168.10.100");
    EXPECT_EQ(cell(0, 1), "00:1A:00:00:00:FE");
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(2, 0), "192.168.10.102");
    EXPECT_EQ(cell(2, 1), "00:00:00:00:00:00");

    // Only the count shrinks while the old station 2 stays in the array, so a single row shows
    // that the count bounds the list, not the array's content.
    list.count = 1;
    f.sdk.Put<ZVK_CFG_WIFI_AP_CONNECT>(IpOf(1), list);
    Find<QPushButton>(*popup, "pushButton_refresh")->click();
    FormsFixture::settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->IsBusy(); }, 20000));
    EXPECT_EQ(popup->Model()->rowCount(), 1);
    // A second "Details" while open opens nothing more.
    Click(form, "pushButton_search");
    // The same pointer proves that the open pop-up was kept, not replaced.
    EXPECT_EQ(form.ClientsPopup(), popup);
    popup->CloseHost();
    // Closing completes through the event loop, so the test waits until the form has let go of the
    // pop-up before it checks the poller.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ClientsPopup() == nullptr; }, 20000));
    EXPECT_TRUE(form.CountPoller()->IsRunning());
    EXPECT_TRUE(f.boxes.boxes.empty()) << f.boxes.joined().toStdString();
}

// The stations' cells are read-only: neither a drop nor a middle-click
// paste changes them.
TEST(WifiApForm, ClientCellsRefusePasteAndDrop)
{
    Clients list{};
    list.count = 1;
    list.stations[0].ipaddr = 0xC0A80A64;   // 192.168.10.100
    // With the other bytes zero, the second column has text of its own to protect, as the address
    // gives the first.
    list.stations[0].mac[5] = 0x42;
    FormsFixture f(1, [&](FormsSdk& sdk) {
        sdk.Put<ZVK_CFG_WIFI_AP>(IpOf(1), AccessPoint());
        sdk.Put<ZVK_CFG_WIFI_AP_CONNECT>(IpOf(1), list);
    });
    FormParamWifiAp form(nullptr, &f.app);
    form.show();
    f.show(form, 1);
    Click(form, "pushButton_search");
    FormParamWifiApConnect* popup = form.ClientsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->IsBusy(); }, 20000));
    // Without a row, index(0, column) would be invalid and there would be no cell to test.
    ASSERT_EQ(popup->Model()->rowCount(), 1);
    // Column 0 holds the address, column 1 the hardware address.
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(column);
        ExpectCellRefusesPasteAndDrop(
            qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(0, column))));
    }
    popup->CloseHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ClientsPopup() == nullptr; }, 20000));
}
