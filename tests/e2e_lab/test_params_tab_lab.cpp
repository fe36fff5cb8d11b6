// The configuration tab end to end: the program started as main() starts it,
// in a test network of 10 simulated cameras, driven through its own tree,
// tabs and forms with mouse and keyboard input, checked against what the
// simulator received and stores.
//
// In order (each case builds on the one before):
//   1. the tree lists every camera by its address with the logged-in icon;
//      a camera switched off and on again changes its icon; Refresh empties
//      the tree and the new discovery fills it again, and coming back to
//      the tab then selects the first camera;
//   2. a click on each camera shows the pages its capabilities allow: one
//      camera of each profile, one with the old firmware (no capability
//      list), and stored documents (a capability reply without its answered
//      flag, hardware platform 29, an excluded machine type); a camera that
//      allows them puts the pages back at their places; each camera returns
//      to its own last page;
//   3. the record forms (Information, Scheduled Restart, Date and Time): the
//      read shows the simulator's values, a save changes exactly the edited
//      fields in its store;
//      a form over a per-stream record saves the chosen stream alone;
//   4. a read fault (a code, cut XML) shows the box, and the next Save sends
//      nothing;
//   5. a write fault gives the red tip and the failed-device pop-up;
//   6. of two checked cameras one refuses: both are written, the refusing
//      one is listed in the pop-up;
//   7. accounts: add, modify and delete round trips (the passwords arrive
//      at the simulator in the clear once decoded);
//   8. an Operator login may neither modify nor delete an account;
//   9. reboot (refused, then taken), reset of one module and reset of
//      everything.
//
// A new record form joins cases 3 to 5 with a row of RecordForms(): its
// page, its stored document, its read fault, what the read shows, what the
// user edits and which stored fields a save changes.
#include "params_tab_lab.h"
#include "params_forms/stream_form.h"

#include "params/formtabparam.h"
#include "search/formpopconfigure.h"
#include "search/formtabsearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>
#include <map>

using namespace camsim;
using namespace paramslab;
using params::Group;
using params::Page;

namespace {

// The cameras (simulator indices). Profiles go by index % 5 (full, basic,
// ptz, full, single), firmware by index % 6 (5: before the capability list;
// only 0 is new enough for Wi-Fi).
constexpr int kForms = 0;       // record forms, the two-camera save
constexpr int kAccounts = 1;    // accounts
constexpr int kReboot = 2;      // reboot
constexpr int kRefusing = 3;    // refuses a write; reset in full at the end
constexpr int kModuleReset = 4; // reset of one module
constexpr int kOldFirmware = 5; // no capability list
constexpr int kNoAnswered = 6;  // capability reply without sys_cap_rotate
constexpr int kPlatform29 = 7;  // hardware platform 29
constexpr int kMachine = 8;     // an excluded machine type
constexpr int kSpare = 9;      // switched off and on
constexpr int kCameras = 10;

const char* const kSysInfo = "/cgi/devicemanage.cgi?get=sysinfo";
const char* const kSysModule = "/cgi/devicemanage.cgi?get=sysmodule";
const char* const kSysCap = "/cgi/ability.cgi?ability=sys_cap_all";
const char* const kDeviceInfo = "/cgi/devicemanage.cgi?get=deviceinfo";
const char* const kRebootScheme = "/cgi/devicemanage.cgi?get=reboot_scheme";
const char* const kNtp = "/cgi/network.cgi?get=ntp";
const char* const kTime = "/cgi/network.cgi?get=time";

const char* const kOperator = "labop";
const char* const kOperatorPassword = "Op#pass123";

// The capability reply of kNoAnswered: the memory card and HTTPS switched
// off, Wi-Fi on, but no sys_cap_rotate, so the reply counts as unanswered.
const char* const kCapsWithoutRotate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><sys_cap_sdcard>0</sys_cap_sdcard>"
    "<sys_cap_https>0</sys_cap_https><sys_cap_wifi>1</sys_cap_wifi><sys_cap_digitptz>1</sys_cap_digitptz>"
    "<sys_cap_webtype>1</sys_cap_webtype></root>";

bool AllOpen()
{
    for (int i = 0; i < kCameras; ++i) {
        if (!ProgramLab::IsOpen(i))
            return false;
    }
    return true;
}

// The failed-device pop-up's rows as "address|message".
QStringList PopupRows()
{
    QStringList rows;
    FormPopConfigure* popup = ProgramLab::Main()->configureStatusPopup();
    if (!popup)
        return rows;
    for (int r = 0; r < popup->Model()->rowCount(); ++r)
        rows << popup->Model()->item(r, 1)->text() + QLatin1Char('|') + popup->Model()->item(r, 2)->text();
    return rows;
}

// Closes the failed-device pop-up with its title bar's close button.
void ClosePopup()
{
    FormPopConfigure* popup = ProgramLab::Main()->configureStatusPopup();
    if (!popup)
        return;
    popup->window()->close();
    EXPECT_TRUE(WaitFor([] { return ProgramLab::Main()->configureStatusPopup() == nullptr; }, 2000));
}

class ParamsTabLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.prepareCameras = [] {
            postJson("/cameras/" + std::to_string(kNoAnswered) + "/config",
                     QJsonObject{{kSysCap, kCapsWithoutRotate}});
            StoreWith(kPlatform29, kSysInfo, "hwplatform", QStringLiteral("29"));
            // A refresh period of the form's list (5 to 240 minutes): the
            // simulator's factory 0 is none of them, and the form sends the
            // period it shows.
            StoreWith(kForms, kNtp, "reftime", QStringLiteral("60"));
            postJson("/cameras/" + std::to_string(kMachine) + "/config",
                     QJsonObject{{kSysModule, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                             "<root><sysinfo machine_type=\"KXM-A400\"/></root>")}});
        };
        o.startMs = 60000;
        StartProgram(o);
    }

protected:
    void TearDown() override
    {
        ClearFaults(kCameras);
        ClosePopup();
    }
};

// ---------------------------------------------------------------------------

TEST_F(ParamsTabLab, TreeFollowsDiscoveryLoginAndRefresh)
{
    FormTabParam* tab = ParamsTab::Tab();
    EXPECT_EQ(ParamsTab::ItemCount(), kCameras);
    for (int i = 0; i < kCameras; ++i) {
        QTreeWidgetItem* item = ParamsTab::Item(i);
        ASSERT_NE(item, nullptr) << "camera " << i;
        EXPECT_EQ(item->text(0), CameraIp(i)) << "camera " << i;
        EXPECT_TRUE(ParamsTab::ItemOnline(i)) << "camera " << i;
    }

    // A camera switched off: its icon follows the logout, and the login
    // when it is back.
    postJson("/cameras/" + std::to_string(kSpare) + "/power", QJsonObject{{"on", false}});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitFor([] { return !IsOpen(kSpare) && !ParamsTab::ItemOnline(kSpare); }, 30000));
    std::printf("logout of a switched-off camera shown after %lld ms\n", (long long)clock.elapsed());
    postJson("/cameras/" + std::to_string(kSpare) + "/power", QJsonObject{{"on", true}});
    clock.start();
    EXPECT_TRUE(WaitFor([] { return IsOpen(kSpare) && ParamsTab::ItemOnline(kSpare); }, 30000));
    std::printf("login of the camera switched on again shown after %lld ms\n", (long long)clock.elapsed());

    // Refresh: the old items go, the new discovery makes new ones, each
    // logged in again.
    constexpr int kOldItem = Qt::UserRole + 100;
    for (int i = 0; i < kCameras; ++i)
        ParamsTab::Item(i)->setData(0, kOldItem, true);
    Click(tab->RefreshButton());
    EXPECT_FALSE(tab->RefreshButton()->isEnabled());
    const bool refilled = WaitFor([&] {
        if (!tab->RefreshButton()->isEnabled() || ParamsTab::ItemCount() != kCameras || !AllOpen())
            return false;
        for (int i = 0; i < kCameras; ++i) {
            QTreeWidgetItem* item = ParamsTab::Item(i);
            if (!item || item->data(0, kOldItem).toBool() || !ParamsTab::ItemOnline(i))
                return false;
        }
        return true;
    }, 30000);
    EXPECT_TRUE(refilled) << ParamsTab::ItemCount() << " items, refresh "
                          << (tab->RefreshButton()->isEnabled() ? "enabled" : "disabled") << ", all open "
                          << AllOpen();
    for (int i = 0; i < kCameras; ++i)
        EXPECT_EQ(ParamsTab::Item(i) ? ParamsTab::Item(i)->text(0) : QString(), CameraIp(i));

    // Refresh left no camera in focus: coming back to the tab selects the
    // tree's first camera, checks it alone and its form reads it.
    QTabWidget* main = Main()->tabWidget();
    ASSERT_TRUE(ParamsTab::ClickTab(main, main->indexOf(SearchTab())));
    const QString first = tab->RootItem()->child(0)->data(0, Qt::UserRole).toString();
    const int firstIndex = IndexOf(first);
    const double since = Now();
    ASSERT_TRUE(ParamsTab::Show());
    EXPECT_EQ(tab->CurrentMac(), first);
    EXPECT_EQ(tab->DeviceTree()->currentItem(), tab->RootItem()->child(0));
    EXPECT_EQ(theApp.GetCheckedCount(), 1);
    EXPECT_TRUE(Object(firstIndex) && Object(firstIndex)->IsChecked());
    ParamForm* info = tab->form(Page::DeviceInfo);
    EXPECT_TRUE(ParamsTab::WaitRead(info));
    EXPECT_EQ(Requests(firstIndex, "get=deviceinfo", since).size(), 1u);
}

// ---------------------------------------------------------------------------

struct GateCase
{
    const char* what;
    int before;   // the camera clicked first (-1: none): pages a gate keeps
    int camera;
    std::map<Page, bool> shown;
};

TEST_F(ParamsTabLab, GatesFollowEachCamera)
{
    // The pages whose gates the simulator's cameras tell apart.
    const std::vector<GateCase> cases = {
        {"full, new firmware", -1, 0,
         {{Page::Uart, false}, {Page::Https, true}, {Page::Face, true}, {Page::Stitch, false},
          {Page::DigitalZoom, true}, {Page::Wifi, true}, {Page::WifiAp, true}, {Page::Sd, true},
          {Page::Nas, true}, {Page::Meari, false}, {Page::MobileView, true}}},
        {"basic", -1, 1,
         {{Page::Uart, false}, {Page::Face, false}, {Page::Smart, false}, {Page::Stitch, true},
          {Page::DigitalZoom, true}, {Page::Wifi, false}, {Page::Sd, true}, {Page::Nas, true}}},
        {"ptz", -1, 2,
         {{Page::Uart, true}, {Page::Face, true}, {Page::Stitch, false}, {Page::DigitalZoom, false},
          {Page::Wifi, false}, {Page::Sd, true}, {Page::Nas, true}, {Page::Meari, false}}},
        {"full, firmware too old for Wi-Fi", -1, 3,
         {{Page::Face, true}, {Page::DigitalZoom, true}, {Page::Wifi, false}, {Page::WifiAp, false},
          {Page::Sd, true}}},
        {"single", -1, 4,
         {{Page::Face, false}, {Page::Stitch, false}, {Page::Wifi, false}, {Page::Sd, false},
          {Page::Nas, true}}},
        // No capability list: the answered rules keep what the camera before
        // left, the others decide on zeros.
        {"old firmware after single", 4, kOldFirmware,
         {{Page::Sd, false}, {Page::Stitch, false}, {Page::Https, true}, {Page::DigitalZoom, false},
          {Page::Wifi, false}, {Page::Nas, true}, {Page::Meari, true}, {Page::Face, true}}},
        {"old firmware after basic", 1, kOldFirmware,
         {{Page::Sd, true}, {Page::Stitch, true}, {Page::DigitalZoom, false}, {Page::Meari, true}}},
        {"capability reply without its answered flag", 0, kNoAnswered,
         {{Page::Sd, true}, {Page::Https, true}, {Page::Wifi, false}, {Page::Meari, true},
          {Page::DigitalZoom, true}}},
        {"hardware platform 29", 2, kPlatform29,
         {{Page::Nas, false}, {Page::Meari, false}, {Page::Uart, true}}},
        {"excluded machine type", 0, kMachine,
         {{Page::Nas, false}, {Page::MobileView, true}, {Page::Sd, true}}},
        // Back to a camera that allows every page of its profile.
        {"full again", kMachine, 0,
         {{Page::Nas, true}, {Page::Sd, true}, {Page::Wifi, true}, {Page::Meari, false}}},
    };
    FormTabParam* tab = ParamsTab::Tab();
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before >= 0) {
            ASSERT_TRUE(ParamsTab::ClickCamera(c.before));
        }
        ASSERT_TRUE(ParamsTab::ClickCamera(c.camera));
        for (const auto& page : c.shown) {
            ParamForm* form = tab->form(page.first);
            const bool shown = tab->PageTabs(params::RowOf(page.first).group)->indexOf(form) >= 0;
            EXPECT_EQ(shown, page.second) << "page " << params::RowOf(page.first).title << " of camera "
                                          << c.camera;
        }
    }

    // A page put back stands at its place, under its re-insert title.
    ASSERT_TRUE(ParamsTab::ClickCamera(4));
    EXPECT_EQ(ParamsTab::PageTitles(Group::Storage), QStringList({"FTP", "NAS"}));
    EXPECT_EQ(ParamsTab::PageTitles(Group::Alarm), QStringList({"Motion Detection", "Digital I/O Alarm"}));
    ASSERT_TRUE(ParamsTab::ClickCamera(0));
    EXPECT_EQ(ParamsTab::PageTitles(Group::Storage), QStringList({"SD", "FTP", "NAS"}));
    EXPECT_EQ(ParamsTab::PageTitles(Group::Alarm),
              QStringList({"Motion Detection", "Digital I/O Alarm", "Human Vehicle Detection",
                           "Cross Line Detection", "Perimeter Protection", "Face Detection"}));
    // Each camera returns to the group and page last used with it.
    ASSERT_TRUE(ParamsTab::ClickCamera(0));
    ASSERT_NE(ParamsTab::OpenPage("Maintenance", "Reboot"), nullptr);
    ASSERT_TRUE(ParamsTab::ClickCamera(1));
    ASSERT_NE(ParamsTab::OpenPage("Time and Network", "Date and Time"), nullptr);
    ASSERT_TRUE(ParamsTab::ClickCamera(0));
    EXPECT_EQ(tab->GroupTabs()->currentIndex(), int(Group::Maintenance));
    EXPECT_EQ(tab->PageTabs(Group::Maintenance)->currentWidget(), tab->form(Page::Reboot));
    ASSERT_TRUE(ParamsTab::ClickCamera(1));
    EXPECT_EQ(tab->GroupTabs()->currentIndex(), int(Group::TimeNetwork));
    EXPECT_EQ(tab->PageTabs(Group::TimeNetwork)->currentWidget(), tab->form(Page::Date));
    EXPECT_TRUE(ParamsTab::WaitRead(tab->form(Page::Date)));
    ASSERT_TRUE(ParamsTab::ClickCamera(0));

    // And the form on a page put back reads the camera when opened.
    const double since = Now();
    ParamForm* sd = ParamsTab::OpenPage("Storage", "SD");
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd, tab->form(Page::Sd));
    ParamsTab::OpenPage("Information", "Information");
    ParamsTab::WaitRead(tab->form(Page::DeviceInfo));
    EXPECT_FALSE(Requests(0, "get=deviceinfo", since).empty());
}

// ---------------------------------------------------------------------------
// The record forms, one row each.

struct RecordForm
{
    const char* group;
    const char* page;
    const char* stored;      // the read key of its record in the simulator
    const char* written;     // the write request's target part
    const char* save;        // the save button
    QJsonObject readFault;   // fault switches that spoil the form's read
    // What the read shows, compared with the stored fields.
    std::function<void(ParamForm*, const QMap<QString, QString>&)> checkShown;
    // The user's edit: variant 0 in the round trip, 1 (other values) where
    // a save must not change the store.
    std::function<void(ParamForm*, int variant)> edit;
    std::set<std::string> changed;
    // Checks after the read that follows the round trip's save.
    std::function<void(ParamForm*)> checkAfter;
};

const std::vector<RecordForm>& RecordForms()
{
    static const std::vector<RecordForm> forms = {
        {"Information", "Information", kDeviceInfo, "set=deviceinfo", "pushButton_save",
         {{"bad_xml", true}, {"match", "get=deviceinfo"}},
         [](ParamForm* f, const QMap<QString, QString>& s) {
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_deviceName")->text(), Field(s, "@name"));
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_deviceID")->text(), Field(s, "@id"));
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_version")->text(), Field(s, "@version"));
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_sn")->text(), Field(s, "@serial"));
             EXPECT_FALSE(Field(s, "@name").isEmpty());
         },
         [](ParamForm* f, int v) { TypeInto(Child<QLineEdit>(f, "lineEdit_deviceName"), v ? "Lab Door 8" : "Lab Door 7"); },
         {"name"},
         [](ParamForm* f) { EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_deviceName")->text(), "Lab Door 7"); }},
        {"Maintenance", "Scheduled Restart", kRebootScheme, "set=reboot_scheme", "pushButton_save",
         {{"code", 0x81F04}, {"match", "get=reboot_scheme"}},
         [](ParamForm* f, const QMap<QString, QString>& s) {
             EXPECT_EQ(Child<QCheckBox>(f, "checkBox_enable")->isChecked(), Field(s, "@on") == "1");
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_time1")->text().toInt(), Field(s, "@hour").toInt());
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_time2")->text().toInt(), Field(s, "@minute").toInt());
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_time3")->text().toInt(), Field(s, "@second").toInt());
             EXPECT_EQ(Child<QComboBox>(f, "comboBox_date")->currentData().toInt(), Field(s, "@week").toInt());
         },
         [](ParamForm* f, int v) {
             // The simulator's schedule starts switched off: on, then a minute.
             auto* enable = Child<QCheckBox>(f, "checkBox_enable");
             if (!enable->isChecked())
                 QTest::mouseClick(enable, Qt::LeftButton, Qt::NoModifier, QPoint(8, enable->height() / 2));
             ASSERT_TRUE(enable->isChecked());
             auto* minute = Child<QLineEdit>(f, "lineEdit_time2");
             ASSERT_TRUE(minute->isVisible());
             TypeInto(minute, v ? "41" : "17");
         },
         {"on", "minute"},
         [](ParamForm* f) { EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_time2")->text(), "17"); }},
        {"Time and Network", "Date and Time", kNtp, "set=ntp", "pushButton_save",
         {{"bad_xml", true}, {"match", "get=ntp"}},
         [](ParamForm* f, const QMap<QString, QString>& s) {
             EXPECT_EQ(Child<QCheckBox>(f, "checkBox_enableNtp")->isChecked(), Field(s, "ntp[0]@on") == "1");
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_ntpIp")->text(), Field(s, "ntp[0]@server"));
             EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_port")->text(), Field(s, "@ntpport"));
             EXPECT_EQ(Child<QComboBox>(f, "comboBox_refreshCycle")->currentData().toInt(), Field(s, "@reftime").toInt());
             // The clock of the upper group: the simulator's year.
             const QString year = Field(StoredFields(kForms, kTime), "@year");
             EXPECT_FALSE(year.isEmpty());
             EXPECT_TRUE(Child<QLineEdit>(f, "lineEdit_deviceTime")->text().startsWith(year))
                 << Child<QLineEdit>(f, "lineEdit_deviceTime")->text().toStdString();
         },
         [](ParamForm* f, int v) {
             TypeInto(Child<QLineEdit>(f, "lineEdit_ntpIp"), v ? "time2.lab.example" : "time.lab.example");
         },
         {"server"},
         [](ParamForm* f) { EXPECT_EQ(Child<QLineEdit>(f, "lineEdit_ntpIp")->text(), "time.lab.example"); }},
    };
    return forms;
}

// Clicks the camera and opens the form's page; the form once its read ran.
ParamForm* OpenForm(int camera, const RecordForm& row)
{
    return ParamsTab::OpenRead(camera, row.group, row.page);
}

TEST_F(ParamsTabLab, RecordFormsShowTheReadAndSaveOnlyTheEditedFields)
{
    for (const RecordForm& row : RecordForms()) {
        SCOPED_TRACE(row.page);
        BoxAnswerer boxes;
        ParamForm* form = OpenForm(kForms, row);
        ASSERT_NE(form, nullptr);
        const QMap<QString, QString> before = StoredFields(kForms, row.stored);
        row.checkShown(form, before);
        row.edit(form, 0);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(form->IsChanged());
        SaveChanging(form, row.save, kForms, row.written, row.stored, before, row.changed);
        ExpectSuccessTip(form);
        // Shown again as stored: the form's read after the save, or a new
        // read by a click on the camera.
        ParamsTab::WaitRead(form);
        ASSERT_TRUE(ParamsTab::ClickCamera(kForms));
        ParamsTab::WaitRead(form);
        row.checkShown(form, StoredFields(kForms, row.stored));
        row.checkAfter(form);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    }
}

// A form over a per-stream record (the test-only StreamForm over the video
// record): choosing a stream reads that stream's record, and a save changes
// that stream's bitrate alone in the simulator's store.
TEST_F(ParamsTabLab, StreamSelectorReadsAndSavesItsStream)
{
    const char* const video = "/cgi/media.cgi?get=video";
    BoxAnswerer boxes;
    StreamForm form;
    form.show();
    theApp.SetCheckedFlagAll(false);
    Object(kForms)->SetCheckedFlag(true);
    form.UpdateMac(Mac(kForms));
    emit form.RequestParam();
    ASSERT_TRUE(ParamsTab::WaitRead(&form));
    const QMap<QString, QString> before = StoredFields(kForms, video);
    const QString mainRate = before.value(QStringLiteral("root[0]/video[0]/venc[0]@bitrate"));
    const QString subRate = before.value(QStringLiteral("root[0]/video[0]/venc[1]@bitrate"));
    ASSERT_FALSE(subRate.isEmpty());
    EXPECT_EQ(form.m_bitrate->text(), mainRate);

    form.m_combo->setCurrentIndex(1);   // "Sub"
    ASSERT_TRUE(ParamsTab::WaitRead(&form));
    EXPECT_EQ(form.m_bitrate->text(), subRate);
    const QString newRate = QString::number(subRate.toInt() + 128);
    TypeInto(form.m_bitrate, newRate);
    EXPECT_EQ(form.SaveNow(), ParamForm::Outcome::Written);
    const QMap<QString, QString> after = StoredFields(kForms, video);
    EXPECT_EQ(ChangedFields(before, after), std::set<std::string>{"bitrate"});
    EXPECT_EQ(after.value(QStringLiteral("root[0]/video[0]/venc[1]@bitrate")), newRate);
    EXPECT_EQ(after.value(QStringLiteral("root[0]/video[0]/venc[0]@bitrate")), mainRate);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    theApp.SetCheckedFlagAll(false);
}

TEST_F(ParamsTabLab, ReadFaultShowsTheBoxAndTheNextSaveSendsNothing)
{
    for (const RecordForm& row : RecordForms()) {
        SCOPED_TRACE(row.page);
        ParamForm* form = OpenForm(kForms, row);
        ASSERT_NE(form, nullptr);
        setFaults(kForms, row.readFault);
        BoxAnswerer boxes;
        // The page is the camera's remembered one: a click reads it again.
        ASSERT_TRUE(ParamsTab::ClickCamera(kForms));
        ASSERT_TRUE(ParamsTab::WaitRead(form));
        EXPECT_EQ(boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!"}));
        row.edit(form, 1);
        if (HasFatalFailure())
            return;
        const double since = Now();
        Press(form, row.save);
        EXPECT_EQ(Writes(kForms, since), 0);
        EXPECT_EQ(boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                              "Setup Parameters/Failed to get parameters!"}));
        clearFaults(kForms);
    }
}

TEST_F(ParamsTabLab, WriteFaultGivesTheRedTipAndThePopup)
{
    for (const RecordForm& row : RecordForms()) {
        SCOPED_TRACE(row.page);
        BoxAnswerer boxes;
        ParamForm* form = OpenForm(kForms, row);
        ASSERT_NE(form, nullptr);
        const QMap<QString, QString> before = StoredFields(kForms, row.stored);
        setFaults(kForms, {{"code", 0x81F03}, {"match", row.written}});
        row.edit(form, 1);
        if (HasFatalFailure())
            return;
        const double since = Now();
        Press(form, row.save);
        EXPECT_EQ(Requests(kForms, row.written, since).size(), 1u);
        auto* tip = Child<QLabel>(form, "label_tipMessage");
        EXPECT_EQ(tip->text(), "Configuration failure!");
        EXPECT_EQ(TipColour(tip), "red");
        EXPECT_TRUE(WaitFor([] { return !PopupRows().isEmpty(); }, 3000));
        const QStringList rows = PopupRows();
        ASSERT_EQ(rows.size(), 1) << rows.join("; ").toStdString();
        EXPECT_TRUE(rows[0].startsWith(CameraIp(kForms) + "|")) << rows[0].toStdString();
        EXPECT_TRUE(ChangedFields(before, StoredFields(kForms, row.stored)).empty());
        ClosePopup();
        clearFaults(kForms);
        ParamsTab::WaitRead(form);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    }
}

TEST_F(ParamsTabLab, TwoCheckedCamerasOneRefusing)
{
    BoxAnswerer boxes;
    const RecordForm& row = RecordForms()[0];
    ParamForm* form = OpenForm(kForms, row);
    ASSERT_NE(form, nullptr);
    // The tree checks the clicked camera alone; a second one is checked in
    // the controller, as a batch of the search tab leaves it.
    Object(kRefusing)->SetCheckedFlag(true);
    setFaults(kRefusing, {{"code", 0x81F03}, {"match", "set=deviceinfo"}});
    const QString refusingName = Field(StoredFields(kRefusing, kDeviceInfo), "@name");
    TypeInto(Child<QLineEdit>(form, "lineEdit_deviceName"), "Two Doors");
    const double since = Now();
    Press(form, "pushButton_save");
    EXPECT_EQ(Requests(kForms, "set=deviceinfo", since).size(), 1u);
    EXPECT_EQ(Requests(kRefusing, "set=deviceinfo", since).size(), 1u);
    EXPECT_EQ(Field(StoredFields(kForms, kDeviceInfo), "@name"), "Two Doors");
    EXPECT_EQ(Field(StoredFields(kRefusing, kDeviceInfo), "@name"), refusingName);
    auto* tip = Child<QLabel>(form, "label_tipMessage");
    EXPECT_EQ(tip->text(), "Configuration failure!");
    EXPECT_EQ(TipColour(tip), "red");
    EXPECT_TRUE(WaitFor([] { return !PopupRows().isEmpty(); }, 3000));
    const QStringList rows = PopupRows();
    ASSERT_EQ(rows.size(), 1) << rows.join("; ").toStdString();
    EXPECT_TRUE(rows[0].startsWith(CameraIp(kRefusing) + "|")) << rows[0].toStdString();
    EXPECT_GT(rows[0].size(), CameraIp(kRefusing).size() + 1) << "no message";
    ClosePopup();
    ParamsTab::WaitRead(form);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

// ---------------------------------------------------------------------------
// Accounts

// The form's table row of an account name (-1: none).
int AccountRow(ParamForm* form, const QString& name)
{
    auto* table = Child<QTableView>(form, "tableView");
    auto* items = qobject_cast<QStandardItemModel*>(table->model());
    for (int r = 0; items && r < items->rowCount(); ++r) {
        if (items->item(r, 0)->text() == name)
            return r;
    }
    return -1;
}

// Presses the button in column `column` (2 delete, 3 modify) of a row.
void PressRowButton(ParamForm* form, int row, int column)
{
    auto* table = Child<QTableView>(form, "tableView");
    ASSERT_GE(row, 0);
    auto* button = qobject_cast<QAbstractButton*>(table->indexWidget(table->model()->index(row, column)));
    ASSERT_NE(button, nullptr) << "row " << row << " column " << column;
    table->scrollTo(table->model()->index(row, column));
    ProgramLab::Click(button);
    // The command runs on the camera's lane; wait until it has ended.
    QTest::qWait(20);
    EXPECT_TRUE(WaitFor([form] { return !form->IsBusy(); }, 20000)) << "the row's command";
}

// The simulator's account of a name: {"id", "name", "group"}, empty when none.
QJsonObject Account(int index, const QString& name)
{
    for (const QJsonValue& v : camera(index).value(QLatin1String("accounts")).toArray()) {
        if (v.toObject().value(QLatin1String("name")).toString() == name)
            return v.toObject();
    }
    return QJsonObject();
}

QString StoredPassword(int index, const QString& name)
{
    return camera(index).value(QLatin1String("users")).toObject().value(name).toString();
}

ParamForm* OpenAccounts()
{
    return ParamsTab::OpenRead(kAccounts, "Account", "Account");
}

void FillAccount(ParamForm* form, const char* name, const char* password, int group)
{
    if (name)
        TypeInto(Child<QLineEdit>(form, "lineEdit_account"), name);
    TypeInto(Child<QLineEdit>(form, "lineEdit_password"), password);
    TypeInto(Child<QLineEdit>(form, "lineEdit_confirm"), password);
    auto* authority = Child<QComboBox>(form, "comboBox_authority");
    if (authority->isEnabled())
        authority->setCurrentIndex(authority->findData(group));
}

TEST_F(ParamsTabLab, AccountsAddModifyDelete)
{
    BoxAnswerer boxes;
    ParamForm* form = OpenAccounts();
    ASSERT_NE(form, nullptr);
    auto* table = Child<QTableView>(form, "tableView");
    const int listed = table->model()->rowCount();
    EXPECT_EQ(listed, camera(kAccounts).value(QLatin1String("accounts")).toArray().size());
    EXPECT_EQ(AccountRow(form, "admin"), 0);

    // Add an Operator.
    Press(form, "pushButton_add");
    FillAccount(form, "labuser", "Abc123!@#", 1);
    double since = Now();
    Press(form, "pushButton_submit");
    EXPECT_EQ(Requests(kAccounts, "act=user_add", since).size(), 1u);
    EXPECT_EQ(Account(kAccounts, "labuser").value(QLatin1String("group")).toInt(-1), 1);
    EXPECT_EQ(StoredPassword(kAccounts, "labuser"), "Abc123!@#");
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_EQ(table->model()->rowCount(), listed + 1);
    ASSERT_GE(AccountRow(form, "labuser"), 0);

    // Modify: a new password and the Media User group.
    PressRowButton(form, AccountRow(form, "labuser"), 3);
    ASSERT_TRUE(Child<QLineEdit>(form, "lineEdit_oldPassword")->isVisible());
    TypeInto(Child<QLineEdit>(form, "lineEdit_oldPassword"), "Abc123!@#");
    FillAccount(form, nullptr, "Xyz789$%^", 2);
    since = Now();
    Press(form, "pushButton_mod");
    EXPECT_EQ(Requests(kAccounts, "act=user_edit", since).size(), 1u);
    EXPECT_EQ(StoredPassword(kAccounts, "labuser"), "Xyz789$%^");
    EXPECT_EQ(Account(kAccounts, "labuser").value(QLatin1String("group")).toInt(-1), 2);
    ASSERT_TRUE(ParamsTab::WaitRead(form));

    // Delete.
    since = Now();
    PressRowButton(form, AccountRow(form, "labuser"), 2);
    EXPECT_EQ(Requests(kAccounts, "act=user_del", since).size(), 1u);
    EXPECT_TRUE(Account(kAccounts, "labuser").isEmpty());
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_EQ(table->model()->rowCount(), listed);
    EXPECT_EQ(AccountRow(form, "labuser"), -1);

    // The Operator account the next case logs in with.
    Press(form, "pushButton_add");
    FillAccount(form, kOperator, kOperatorPassword, 1);
    Press(form, "pushButton_submit");
    EXPECT_EQ(Account(kAccounts, kOperator).value(QLatin1String("group")).toInt(-1), 1);
    ParamsTab::WaitRead(form);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

// Logs the program in with another user, as the search tab does: its user
// and password fields, then Start Search.
void LoginAs(const char* user, const char* password)
{
    FormTabSearch* search = ProgramLab::SearchTab();
    QTabWidget* main = ProgramLab::Main()->tabWidget();
    ASSERT_TRUE(ParamsTab::ClickTab(main, main->indexOf(search)));
    QPushButton* start = search->searchButton();
    if (start->text() != QLatin1String("Start Search")) {
        ProgramLab::Click(start);   // stops the running discovery
        ASSERT_TRUE(WaitFor([start] { return start->text() == QLatin1String("Start Search") && start->isEnabled(); },
                            15000));
    }
    TypeInto(ProgramLab::TabLineEdit("lineEdit_usr"), user);
    TypeInto(ProgramLab::TabLineEdit("lineEdit_pwd"), password);
    ProgramLab::Click(start);
}

TEST_F(ParamsTabLab, OperatorMayNeitherModifyNorDelete)
{
    LoginAs(kOperator, kOperatorPassword);
    ASSERT_FALSE(HasFatalFailure());
    // Only the accounts camera knows the Operator.
    ASSERT_TRUE(WaitFor([] { return IsOpen(kAccounts); }, 20000));
    ASSERT_TRUE(ParamsTab::Show());
    BoxAnswerer boxes;
    ParamForm* form = OpenAccounts();
    ASSERT_NE(form, nullptr);
    ASSERT_GE(AccountRow(form, kOperator), 0);
    const double since = Now();
    PressRowButton(form, AccountRow(form, "admin"), 3);
    EXPECT_FALSE(Child<QLineEdit>(form, "lineEdit_oldPassword")->isVisible());
    PressRowButton(form, AccountRow(form, kOperator), 2);
    EXPECT_EQ(boxes.texts(), QStringList({"Error/Insufficient Permissions!", "Error/Insufficient Permissions!"}));
    EXPECT_TRUE(Requests(kAccounts, "act=user_edit", since).empty());
    EXPECT_TRUE(Requests(kAccounts, "act=user_del", since).empty());
    EXPECT_FALSE(Account(kAccounts, kOperator).isEmpty());

    // Back to the administrator for the commands.
    LoginAs("admin", "admin123");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitFor(AllOpen, 30000));
    ASSERT_TRUE(ParamsTab::Show());
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(ParamsTabLab, RebootAndResetByModuleAndInFull)
{
    BoxAnswerer boxes;
    // Reboot.
    ASSERT_TRUE(ParamsTab::ClickCamera(kReboot));
    ParamForm* reboot = ParamsTab::OpenPage("Maintenance", "Reboot");
    ASSERT_TRUE(ParamsTab::WaitRead(reboot));
    // Refused by the camera: the red tip and the failed-device pop-up.
    setFaults(kReboot, {{"code", 0x81F03}, {"match", "act=reboot"}});
    double since = Now();
    Press(reboot, "pushButton_reboot");
    EXPECT_EQ(Requests(kReboot, "act=reboot", since).size(), 1u);
    auto* tip = Child<QLabel>(reboot, "label_tipMessage");
    EXPECT_EQ(tip->text(), "Reboot failure!");
    EXPECT_EQ(TipColour(tip), "red");
    EXPECT_TRUE(WaitFor([] { return !PopupRows().isEmpty(); }, 3000));
    EXPECT_EQ(PopupRows().size(), 1);
    EXPECT_TRUE(PopupRows().value(0).startsWith(CameraIp(kReboot) + "|")) << PopupRows().join("; ").toStdString();
    ClosePopup();
    clearFaults(kReboot);
    // Taken.
    since = Now();
    Press(reboot, "pushButton_reboot");
    EXPECT_EQ(Requests(kReboot, "act=reboot", since).size(), 1u);
    EXPECT_EQ(tip->text(), "Reboot success!");
    EXPECT_EQ(TipColour(tip), "blue");
    EXPECT_EQ(boxes.texts(), QStringList({"Warning/Do you want to reboot?", "Warning/Do you want to reboot?"}));

    struct ResetCase
    {
        int camera;
        const char* module;   // the choice of the module list
        const char* filter;
        const char* modules;
        bool reboot;
        const char* tip;
    };
    const std::vector<ResetCase> resets = {
        {kModuleReset, "Image", "", "6,11,12,13,14", false, "Reset success!"},
        {kRefusing, "Reset All", "27,35,54,61,25", "", true, "Reset success,ready to reboot!"},
    };
    for (const ResetCase& c : resets) {
        SCOPED_TRACE(c.module);
        boxes.boxes.clear();
        // A name of its own: a reset of everything returns the factory one.
        const QString factoryName = Field(StoredFields(c.camera, kDeviceInfo), "@name");
        StoreWith(c.camera, kDeviceInfo, "name", QStringLiteral("Before Reset"));
        ASSERT_TRUE(ParamsTab::ClickCamera(c.camera));
        ParamForm* reset = ParamsTab::OpenPage("Maintenance", "Reset");
        ASSERT_TRUE(ParamsTab::WaitRead(reset));
        auto* module = Child<QComboBox>(reset, "comboBox_module");
        module->setCurrentIndex(module->findText(c.module));
        ASSERT_EQ(module->currentText(), c.module);
        since = Now();
        Press(reset, "pushButton_reset");
        const std::vector<QJsonObject> sent = Requests(c.camera, "act=reset", since);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value(QLatin1String("filter")).toString(), c.filter);
        EXPECT_EQ(sent[0].value(QLatin1String("module")).toString(), c.modules);
        EXPECT_EQ(sent[0].value(QLatin1String("reboot")).toBool(), c.reboot);
        EXPECT_EQ(Child<QLabel>(reset, "label_tipMessage")->text(), c.tip);
        EXPECT_EQ(boxes.texts(), QStringList({"Warning/Do you want to reset device?"}));
        EXPECT_EQ(Field(StoredFields(c.camera, kDeviceInfo), "@name"),
                  c.reboot ? factoryName : QStringLiteral("Before Reset"));
    }
}

}  // namespace
