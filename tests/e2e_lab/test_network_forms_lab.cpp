// The network pages of the configuration tab end to end: the program started
// as main() starts it, in a test network of 4 simulated cameras, driven
// through its tree, tabs and forms, checked against what the simulator
// stores. One program start serves every case of the family.
//
//   1. Ports: the read shows the simulator's ports; a new HTTP port is
//      written, the camera moves its web service there, and the program
//      follows it without a restart: one camera object for the MAC, logged
//      in at the new port, the search row showing it, the page read again;
//   2. IP address: the read shows the camera's address; a new fixed
//      address is written, the camera moves, and the program follows it
//      the same way;
//   3. alarm centre, DDNS, SMTP, RS485: the read shows the simulator's
//      record, a save changes exactly the edited field (the DDNS and SMTP
//      passwords go back as they were, enciphered as before);
//   4. the e-mail test: success, failure and a test that never ends, each
//      shown as it is; a page change ends the last;
//   5. IP address filter: an address added to the lowest free slot, then
//      deleted by its row's button;
//   6. HTTPS: a certificate uploaded through the page's file chooser shows
//      in the list, and is deleted again.
#include "params_tab_lab.h"

#include "params/formparamnetwork.h"
#include "params/formparamport.h"
#include "params/formtabparam.h"
#include "search/formtabsearch.h"

#include "forms/camerapoller.h"
#include "forms/listtable.h"
#include "params/formparamhttps.h"
#include "params/formparamipfiltering.h"
#include "params/formparamsmtp.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace camsim;
using namespace paramslab;

namespace {

// Profiles go by index % 5 (full, basic, ptz, full, single).
constexpr int kServices = 0;  // alarm centre, DDNS, SMTP, IP filter, HTTPS
constexpr int kPorts = 1;     // its HTTP port moves
constexpr int kUart = 2;      // a PTZ camera: one RS485 port
constexpr int kRefuses = 3;   // refuses a new HTTP port
constexpr int kAddress = 4;   // its address moves
constexpr int kCameras = 6;

const char* const kNet = "/cgi/network.cgi?get=net";
const char* const kEth = "/cgi/network.cgi?get=eth";
const char* const kAlarmCenter = "/cgi/network.cgi?get=alarm_center";
const char* const kDdns = "/cgi/network.cgi?get=ddns";
const char* const kSmtp = "/cgi/network.cgi?get=smtp";
const char* const kUartKey = "/cgi/network.cgi?get=uart";
const char* const kIpFilter = "/cgi/network.cgi?get=ipfilter";

int HttpPort(int index)
{
    return camera(index).value(QLatin1String("http_port")).toInt();
}

_ZVK_EVENT_DEVICE_INFO_EX Record(int index)
{
    _ZVK_EVENT_DEVICE_INFO_EX r{};
    if (const auto o = ProgramLab::Object(index))
        o->GetSearchInfo(&r);
    return r;
}

class NetworkFormsLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.startMs = 60000;
        StartProgram(o);
    }

protected:
    void TearDown() override { ClearFaults(kCameras); }
};

ParamForm* Open(int index, const char* page)
{
    return ParamsTab::OpenRead(index, QStringLiteral("Time and Network"), QLatin1String(page));
}

}  // namespace

TEST_F(NetworkFormsLab, PortsFollowANewHttpPort)
{
    BoxAnswerer boxes;
    auto* form = qobject_cast<FormParamPort*>(Open(kPorts, "Ports"));
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kPorts, kNet);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_httpPort")->text(), Field(before, "@http"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_listenPort")->text(), Field(before, "@listen"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_httpsPort")->text(), Field(before, "@https"));
    const QSharedPointer<DeviceObject> old = Object(kPorts);

    TypeInto(Child<QLineEdit>(form, "lineEdit_httpPort"), "8080");
    Press(form, "pushButton_save");
    ASSERT_TRUE(WaitFor([form] { return !form->IsWaitingForCamera(); }, 45000));
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(HttpPort(kPorts), 8080);
    EXPECT_EQ(ChangedFields(before, StoredFields(kPorts, kNet)), std::set<std::string>{"http"});
    // One object for the MAC, logged in at the new port, in the search row.
    EXPECT_NE(Object(kPorts).data(), old.data());
    EXPECT_TRUE(IsOpen(kPorts));
    EXPECT_EQ(Record(kPorts).HttpPort, 8080);
    EXPECT_TRUE(WaitFor([] { return Cell(kPorts, FormTabSearch::ColHttpPort) == "8080"; }, 10000))
        << Cell(kPorts, FormTabSearch::ColHttpPort).toStdString();
    // The page reads again at the new port.
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_httpPort")->text(), "8080");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A camera that refuses the new port keeps it and its object: the failure
// shows, nothing moves.
TEST_F(NetworkFormsLab, ARefusedHttpPortMovesNothing)
{
    BoxAnswerer boxes;
    auto* form = qobject_cast<FormParamPort*>(Open(kRefuses, "Ports"));
    ASSERT_NE(form, nullptr);
    const QSharedPointer<DeviceObject> old = Object(kRefuses);
    const int port = HttpPort(kRefuses);
    setFaults(kRefuses, {{"code", 0x81F03}, {"match", "set=net"}});
    TypeInto(Child<QLineEdit>(form, "lineEdit_httpPort"), "8081");
    Press(form, "pushButton_save");
    EXPECT_FALSE(form->IsWaitingForCamera());
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration failure!");
    EXPECT_EQ(Object(kRefuses).data(), old.data());
    EXPECT_TRUE(IsOpen(kRefuses));
    EXPECT_EQ(HttpPort(kRefuses), port);
    EXPECT_EQ(Record(kRefuses).HttpPort, port);
}

TEST_F(NetworkFormsLab, IpAddressFollowsANewAddress)
{
    BoxAnswerer boxes;
    auto* form = qobject_cast<FormParamNetwork*>(Open(kAddress, "IP Address"));
    ASSERT_NE(form, nullptr);
    const QString oldIp = CameraIp(kAddress);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ipv4")->text(), oldIp);
    const QSharedPointer<DeviceObject> old = Object(kAddress);

    QStringList octets = oldIp.split(QLatin1Char('.'));
    ASSERT_EQ(octets.size(), 4);
    octets[3] = QString::number((octets[3].toInt() + 100) % 250 + 3);
    const QString newIp = octets.join(QLatin1Char('.'));
    auto* fixed = Child<QRadioButton>(form, "radioButton_staticIp");
    if (!fixed->isChecked())
        QTest::mouseClick(fixed, Qt::LeftButton, Qt::NoModifier, QPoint(8, fixed->height() / 2));
    TypeInto(Child<QLineEdit>(form, "lineEdit_ipv4"), newIp);
    Press(form, "pushButton_save");
    ASSERT_TRUE(WaitFor([form] { return !form->IsWaitingForCamera(); }, 45000));
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(CameraIp(kAddress), newIp);
    EXPECT_NE(Object(kAddress).data(), old.data());
    EXPECT_TRUE(IsOpen(kAddress));
    EXPECT_STREQ(Record(kAddress).DeviceIp, newIp.toLatin1().constData());
    EXPECT_TRUE(WaitFor([&] { return Cell(kAddress, FormTabSearch::ColIp) == newIp; }, 10000))
        << Cell(kAddress, FormTabSearch::ColIp).toStdString();
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ipv4")->text(), newIp);
    EXPECT_EQ(Field(StoredFields(kAddress, kEth), "eth[0]@ip"), newIp);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

namespace {

// One service page: what its read shows (the stored field -> the edit), the
// edit a user makes and the stored field it changes.
struct ServicePage
{
    const char* page;
    const char* stored;
    std::vector<std::pair<const char*, const char*>> shown;   // "@attribute" -> line edit
    const char* edit;
    const char* value;
    std::set<std::string> changed;
};

}  // namespace

TEST_F(NetworkFormsLab, ServicePagesSaveOnlyTheEditedField)
{
    const ServicePage pages[] = {
        {"AlarmCenter", kAlarmCenter, {{"@domain", "lineEdit_serverAddress"}},
         "lineEdit_serverAddress", "alarm.lab.example", {"domain"}},
        {"DDNS", kDdns, {{"@account", "lineEdit_domainName"}, {"@name", "lineEdit_account"}},
         "lineEdit_domainName", "cam.lab.example", {"account"}},
        {"SMTP", kSmtp, {{"@hub", "lineEdit_serverAddr"}, {"@title", "lineEdit_title"}},
         "lineEdit_title", "Lab alarm", {"title"}},
    };
    for (const ServicePage& p : pages) {
        SCOPED_TRACE(p.page);
        BoxAnswerer boxes;
        ParamForm* form = Open(kServices, p.page);
        ASSERT_NE(form, nullptr);
        const QMap<QString, QString> before = StoredFields(kServices, p.stored);
        for (const auto& s : p.shown)
            EXPECT_EQ(Child<QLineEdit>(form, s.second)->text(), Field(before, QLatin1String(s.first)));
        // The password is never shown.
        if (auto* password = form->findChild<QLineEdit*>(QStringLiteral("lineEdit_password")))
            EXPECT_TRUE(password->text().isEmpty());
        TypeInto(Child<QLineEdit>(form, p.edit), QLatin1String(p.value));
        Press(form, "pushButton_save");
        EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
        EXPECT_EQ(ChangedFields(before, StoredFields(kServices, p.stored)), p.changed);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    }
}

TEST_F(NetworkFormsLab, SerialPortSavesItsOwnChannel)
{
    BoxAnswerer boxes;
    ParamForm* form = Open(kUart, "RS485");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kUart, kUartKey);
    auto* baud = Child<QComboBox>(form, "comboBox_baudRate");
    EXPECT_EQ(baud->currentData().toString(), Field(before, "@buadrate"));
    // The camera keeps the data bits as a code: 3 is 8 bits.
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_date")->currentText(), "8");
    baud->setCurrentIndex(baud->findData(115200));
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    EXPECT_EQ(ChangedFields(before, StoredFields(kUart, kUartKey)), std::set<std::string>{"buadrate"});
    EXPECT_EQ(Field(StoredFields(kUart, kUartKey), "@ch"), "0");
}

TEST_F(NetworkFormsLab, EmailTestShowsEachOutcome)
{
    struct Case
    {
        QJsonArray replies;   // empty: the camera's own sequence (under way twice, then sent)
        QString tip;
        bool endless;
    };
    const Case cases[] = {
        {QJsonArray(), "Smtp test success!", false},
        {QJsonArray{QJsonObject{{"status", 532377}}, QJsonObject{{"status", 5}}},
         "Smtp test failure!", false},
        {QJsonArray{QJsonObject{{"status", 532377}}}, "Smtp Testing...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        BoxAnswerer boxes;
        if (!c.replies.isEmpty()) {
            postJson("/cameras/" + std::to_string(kServices) + "/sequence",
                     QJsonObject{{"read", "/cgi/network.cgi?get=smtp_test"},
                                 {"replies", c.replies},
                                 {"after", "/cgi/network.cgi?act=smtp_test"}});
        }
        auto* form = qobject_cast<FormParamSmtp*>(Open(kServices, "SMTP"));
        ASSERT_NE(form, nullptr);
        Press(form, "pushButton_test");
        auto* tip = Child<QLabel>(form, "label_tipMessage");
        if (c.endless) {
            ASSERT_TRUE(WaitFor([form] { return form->Poller()->Rounds() >= 3; }, 20000));
            EXPECT_TRUE(form->Poller()->IsRunning());
            EXPECT_EQ(tip->text(), c.tip);
            // Another page of the group ends the test and its tip.
            ASSERT_NE(ParamsTab::OpenPage(QStringLiteral("Time and Network"), QStringLiteral("DDNS")), nullptr);
            EXPECT_TRUE(WaitFor([form] { return !form->Poller()->IsRunning(); }, 5000));
            EXPECT_EQ(tip->text(), "");
        } else {
            ASSERT_TRUE(WaitFor([form] { return !form->Poller()->IsRunning(); }, 20000));
            EXPECT_EQ(tip->text(), c.tip);
        }
        postJson("/cameras/" + std::to_string(kServices) + "/sequence",
                 QJsonObject{{"read", "/cgi/network.cgi?get=smtp_test"}, {"replies", QJsonArray()}});
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    }
}

TEST_F(NetworkFormsLab, IpFilterAddsAndDeletesAnAddress)
{
    BoxAnswerer boxes;
    auto* form = qobject_cast<FormParamIpFiltering*>(Open(kServices, "IP Address Filtering"));
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kServices, kIpFilter);
    const int rows = form->List()->RowCount();
    TypeInto(Child<QLineEdit>(form, "lineEdit_ipAddress"), QStringLiteral("198.18.7.7"));
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    ASSERT_EQ(form->List()->RowCount(), rows + 1);
    const int row = form->List()->Column(1).indexOf(QStringLiteral("198.18.7.7"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(ChangedFields(before, StoredFields(kServices, kIpFilter)), std::set<std::string>{"ipaddr"});
    // Its row's delete button: the stored list is as before.
    QTest::mouseClick(form->List()->Button(row, 0), Qt::LeftButton);
    Press(form, "pushButton_refresh");
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_EQ(form->List()->RowCount(), rows);
    EXPECT_TRUE(ChangedFields(before, StoredFields(kServices, kIpFilter)).empty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(NetworkFormsLab, HttpsUploadsAndDeletesACertificate)
{
    BoxAnswerer boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lab.crt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\nlab\n-----END CERTIFICATE-----\n");
    }
    FormParamHttps::SetFileChooser(
        [path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    ParamForm* form = Open(kServices, "HTTPS");
    ASSERT_NE(form, nullptr);
    auto* list = Child<QComboBox>(form, "comboBox_crt");
    Press(form, "pushButton_crtUpload");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Add success!");
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_GE(list->findText(QStringLiteral("lab.crt")), 0);
    list->setCurrentIndex(list->findText(QStringLiteral("lab.crt")));
    Press(form, "pushButton_crtDelete");
    ASSERT_TRUE(ParamsTab::WaitRead(form));
    EXPECT_LT(list->findText(QStringLiteral("lab.crt")), 0);
    FormParamHttps::SetFileChooser({});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}
