// The wireless and storage pages end to end: the program started as main()
// starts it, in a test network of 2 simulated cameras, driven through its
// configuration tab, checked against what the simulator received and
// stores. The simulator's reply sequences play a scan that fails first or
// comes late, a card's format, and FTP tests that end well or badly.
//
// In order:
//   1. WIFI: the read, a scan refused twice and then answered, the open
//      access point taken from it and saved (only SSID and authentication
//      change in the store);
//   2. a scan that comes late is closed before its answer: the pop-up is
//      gone, the page polls again; 50 scans opened and closed leave the
//      program's threads and descriptors as they were;
//   3. WIFIAP: the read, the clients pop-up, a channel saved;
//   4. the memory card: a format reported under way and then done is a
//      success; a card of no capacity shows that there is none;
//   5. FTP: a test whose camera reports an error is a failure, never a
//      success; one under way and then done is a success; a save changes
//      the URL alone (the password as stored);
//   6. NAS: the read and the capacity, a path saved with its leading "/".
#include "params_tab_lab.h"

#include "fennick/cameralanes.h"
#include "forms/camerapoller.h"
#include "params/formparamftp.h"
#include "params/formparamnas.h"
#include "params/formparamsd.h"
#include "params/formparamwifi.h"
#include "params/formparamwifiap.h"
#include "params/formparamwifiapconnect.h"
#include "params/formparamwifiscan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

using namespace camsim;
using namespace paramslab;

namespace {

// Camera 0 has every page (full profile, firmware new enough for Wi-Fi).
constexpr int kCam = 0;

const char* const kWifiSta = "/cgi/network.cgi?get=wifista";
const char* const kWifiAp = "/cgi/network.cgi?get=wifiap";
const char* const kSd = "/cgi/storage.cgi?get=sd";
const char* const kFtp = "/cgi/network.cgi?get=ftp";
const char* const kNas = "/cgi/network.cgi?get=nas";

void Sequence(int index, const QJsonObject& body)
{
    postJson("/cameras/" + std::to_string(index) + "/sequence", body);
}

// A stored document with attributes replaced.
void StoreWith(int index, const char* key, const QMap<QString, QString>& values)
{
    QString doc = StoredDocument(index, key);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QRegularExpression re(QStringLiteral("\\b%1=\"[^\"]*\"").arg(it.key()));
        ASSERT_TRUE(doc.contains(re)) << key << " has no " << it.key().toStdString();
        doc.replace(re, QStringLiteral("%1=\"%2\"").arg(it.key(), it.value()));
    }
    postJson("/cameras/" + std::to_string(index) + "/config", QJsonObject{{QLatin1String(key), doc}});
}

template <class F>
F* Open(const char* group, std::initializer_list<const char*> titles)
{
    if (!ParamsTab::ClickCamera(kCam))
        return nullptr;
    for (const char* title : titles) {
        QTabWidget* groups = ParamsTab::Tab()->GroupTabs();
        const int g = ParamsTab::TabIndex(groups, group);
        QTabWidget* pages = g >= 0 ? ParamsTab::Tab()->PageTabs(params::Group(g)) : nullptr;
        if (!pages || ParamsTab::TabIndex(pages, title) < 0)
            continue;
        auto* form = qobject_cast<F*>(ParamsTab::OpenPage(group, title));
        if (form && ParamsTab::WaitRead(form))
            return form;
    }
    ADD_FAILURE() << "no page of " << group;
    return nullptr;
}

int Entries(const char* dir)
{
    return QDir(QLatin1String(dir)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
}

QString TipOf(QWidget* form)
{
    auto* tip = Child<QLabel>(form, "label_tipMessage");
    return tip ? tip->text() : QString();
}

// Opens the scan pop-up of the page; waits for its scan when asked.
FormParamWifiScan* OpenScan(FormParamWifi* form, bool wait = true)
{
    auto* scan = Child<QPushButton>(form, "pushButton_search");
    if (!scan)
        return nullptr;
    scan->click();
    FormParamWifiScan* popup = form->ScanPopup();
    if (!popup) {
        ADD_FAILURE() << "no scan pop-up";
        return nullptr;
    }
    if (wait && !WaitFor([popup] { return !popup->IsBusy(); }, 20000))
        ADD_FAILURE() << "the scan did not end";
    return popup;
}

bool ClosedScan(FormParamWifi* form)
{
    return WaitFor([form] { return form->ScanPopup() == nullptr; }, 5000);
}

class StorageFormsLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.startMs = 60000;
        StartProgram(o);
    }

protected:
    void TearDown() override { clearFaults(kCam); }
};

}  // namespace

TEST_F(StorageFormsLab, WifiScanRefusedFirstThenTakenAndSaved)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamWifi>("Time and Network", {"WIFI"});
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCam, kWifiSta);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ssid")->text(), Field(before, "@ssid"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_password")->text(), "");
    EXPECT_EQ(Child<QLabel>(form, "label_status")->text(), "Device is online!");

    // Two refusals, then the camera's list.
    Sequence(kCam, {{"read", 192},
                    {"replies", QJsonArray{QJsonObject{{"code", 532226}}, QJsonObject{{"code", 532226}},
                                           StoredDocument(kCam, "/cgi/network.cgi?get=wifi_scan")}}});
    const double since = Now();
    FormParamWifiScan* popup = OpenScan(form);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Requests(kCam, "get=wifi_scan", since).size(), 3u);
    QStandardItemModel* model = popup->Model();
    ASSERT_EQ(model->rowCount(), 4);
    auto ssid = [popup](int row) {
        auto* edit = qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(row, 1)));
        return edit ? edit->text() : QString();
    };
    EXPECT_EQ(ssid(0), "LabNet");           // the strongest
    EXPECT_EQ(ssid(3), "Printer-Direct");   // the weakest
    int guest = -1;
    for (int r = 0; r < 4; ++r)
        if (ssid(r) == "Guest")
            guest = r;
    ASSERT_GE(guest, 0);
    model->item(guest, 0)->setCheckState(Qt::Checked);
    Child<QPushButton>(popup, "pushButton_sava")->click();
    ASSERT_TRUE(ClosedScan(form));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ssid")->text(), "Guest");
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_authType")->currentData().toInt(), 0);

    const double saved = Now();
    Press(form, "pushButton_save");
    EXPECT_EQ(Requests(kCam, "set=wifista", saved).size(), 1u);
    EXPECT_EQ(ChangedFields(before, StoredFields(kCam, kWifiSta)),
              (std::set<std::string>{"ssid", "authtype"}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    Sequence(kCam, {{"read", 192}, {"replies", QJsonValue::Null}});
}

TEST_F(StorageFormsLab, LateScanClosedAndManyScansLeaveNothingBehind)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamWifi>("Time and Network", {"WIFI"});
    ASSERT_NE(form, nullptr);
    // A scan that comes late: the pop-up closes before its answer.
    setFaults(kCam, {{"delay_ms", 1500}, {"match", "get=wifi_scan"}});
    const double since = Now();
    QPointer<FormParamWifiScan> popup = OpenScan(form, false);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(WaitFor([&] { return !Requests(kCam, "get=wifi_scan", since).empty(); }, 5000));
    popup->CloseHost();
    ASSERT_TRUE(ClosedScan(form));
    EXPECT_FALSE(popup);
    EXPECT_TRUE(fennick::WaitCallsIdle(20000));
    clearFaults(kCam);
    // The page polls its link again.
    const double after = Now();
    EXPECT_TRUE(WaitFor([&] { return !Requests(kCam, "get=wifista", after).empty(); }, 10000));

    // Warm the lanes' workers, then 50 scans opened and closed, half of them
    // before their answer.
    for (int i = 0; i < 3; ++i) {
        FormParamWifiScan* p = OpenScan(form);
        ASSERT_NE(p, nullptr);
        p->CloseHost();
        ASSERT_TRUE(ClosedScan(form));
    }
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    QTest::qWait(200);
    const int threads = Entries("/proc/self/task");
    const int files = Entries("/proc/self/fd");
    for (int i = 0; i < 50; ++i) {
        FormParamWifiScan* p = OpenScan(form, i % 2 == 0);
        ASSERT_NE(p, nullptr);
        p->CloseHost();
        ASSERT_TRUE(ClosedScan(form));
    }
    ASSERT_TRUE(fennick::WaitCallsIdle(20000));
    QTest::qWait(200);
    // The program's own timed work (discovery, keep-alive) may hold a
    // socket or a thread at either moment: a margin of two, far below the
    // fifty a leak would show.
    EXPECT_LE(Entries("/proc/self/task"), threads + 2);
    EXPECT_LE(Entries("/proc/self/fd"), files + 2);
    EXPECT_TRUE(form->OnlinePoller()->IsRunning());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(StorageFormsLab, AccessPointClientsAndChannel)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamWifiAp>("Time and Network", {"WIFIAP"});
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCam, kWifiAp);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ssid")->text(), Field(before, "@ssid"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_connectionCount")->text(), Field(before, "@connectnum"));
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_channel")->currentData().toString(), Field(before, "@channel"));

    Child<QPushButton>(form, "pushButton_search")->click();
    FormParamWifiApConnect* popup = form->ClientsPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(WaitFor([popup] { return !popup->IsBusy(); }, 20000));
    ASSERT_EQ(popup->Model()->rowCount(), 1);
    auto* address = qobject_cast<QLineEdit*>(popup->Table()->indexWidget(popup->Model()->index(0, 0)));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), "192.168.10.100");
    popup->CloseHost();
    ASSERT_TRUE(WaitFor([form] { return form->ClientsPopup() == nullptr; }, 5000));

    SelectValue(Child<QComboBox>(form, "comboBox_channel"), 11);
    SaveChanging(form, "pushButton_save", kCam, "set=wifiap", kWifiAp, before, {"channel"});
    EXPECT_EQ(TipOf(form), "Configuration success!");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(StorageFormsLab, CardFormatSucceedsWhenReportedDoneAndNoCardShows)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamSd>("Storage", {"TF Card", "SD"});
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> card = StoredFields(kCam, kSd);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_total")->text(), Field(card, "@total"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_availableSpace")->text(), Field(card, "@free"));

    // The camera's own sequence: under way for three reads, then done.
    const double since = Now();
    Press(form, "pushButton_formatting");
    EXPECT_EQ(boxes.boxes.size(), 1u);   // the question
    EXPECT_EQ(Requests(kCam, "act=sd_format", since).size(), 1u);
    EXPECT_EQ(TipOf(form), "Formatting...");
    EXPECT_TRUE(WaitFor([form] { return TipOf(form) == "Formatting successfully!"; }, 20000));
    EXPECT_GE(Requests(kCam, "get=sd", since).size(), 4u);   // under way three times, then done
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_availableSpace")->text(),
              Child<QLineEdit>(form, "lineEdit_total")->text());

    // A card of no capacity: none.
    StoreWith(kCam, kSd, {{"total", "0"}, {"free", "0"}});
    Press(form, "pushButton_refresh");
    ParamsTab::WaitRead(form);
    EXPECT_EQ(Child<QLabel>(form, "label_cardState")->text(), "No memory card!");
    StoreWith(kCam, kSd, {{"total", Field(card, "@total")}, {"free", Field(card, "@free")}});
    EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.texts().join("; ").toStdString();
}

TEST_F(StorageFormsLab, FtpTestFailureIsNeverASuccess)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamFtp>("Storage", {"FTP"});
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCam, kFtp);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_serverUrl")->text(), Field(before, "@url"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_password")->text(), "");

    struct Case
    {
        const char* name;
        QJsonValue replies;
        const char* tip;
    };
    const Case cases[] = {
        {"under way, a refused read, a reply without status, then an error",
         QJsonArray{QJsonObject{{"status", 532377}}, QJsonObject{{"code", 532226}},
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><ftptest/></root>"),
                    QJsonObject{{"status", 532379}}},
         "Ftp test failure!"},
        {"under way twice, then done",
         QJsonArray{QJsonObject{{"status", 532377}}, QJsonObject{{"status", 532377}}, QJsonObject{{"status", 0}}},
         "Ftp test success!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sequence(kCam, {{"read", 175}, {"after", "ftp_test"}, {"replies", c.replies}});
        const double since = Now();
        bool sawSuccess = false;
        auto* tip = Child<QLabel>(form, "label_tipMessage");
        Press(form, "pushButton_test");
        EXPECT_EQ(Requests(kCam, "act=ftp_test", since).size(), 1u);
        EXPECT_TRUE(WaitFor([&] {
            sawSuccess = sawSuccess || tip->text() == "Ftp test success!";
            return tip->text() == c.tip;
        }, 30000)) << tip->text().toStdString();
        if (QString(c.tip) != "Ftp test success!")
            EXPECT_FALSE(sawSuccess);
        EXPECT_FALSE(form->Poller()->IsRunning());
    }

    Child<QLineEdit>(form, "lineEdit_serverUrl")->setText("ftp.lab.example");
    SaveChanging(form, "pushButton_save", kCam, "set=ftp", kFtp, before, {"url"});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(StorageFormsLab, NasReadCapacityAndPath)
{
    BoxAnswerer boxes;
    auto* form = Open<FormParamNas>("Storage", {"NAS"});
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCam, kNas);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_server")->text(), Field(before, "@server"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_path")->text(), Field(before, "@path"));
    const QMap<QString, QString> info = StoredFields(kCam, "/cgi/storage.cgi?get=nasinfo");
    EXPECT_TRUE(WaitFor([&] {
        return Child<QLineEdit>(form, "lineEdit_totalSize")->text() == Field(info, "@total");
    }, 10000));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_freeSpace")->text(), Field(info, "@free"));

    Child<QLineEdit>(form, "lineEdit_path")->setText("share2");
    const QMap<QString, QString> after =
        SaveChanging(form, "pushButton_save", kCam, "set=nas", kNas, before, {"path"});
    EXPECT_EQ(Field(after, "@path"), "/share2");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}
