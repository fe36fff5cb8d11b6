// Adding cameras by address end to end: the program started as main() starts
// it, in a test network of 256 + 8 simulated cameras whose second subnet sits
// behind a router (the PC reaches it by unicast, so its cameras log in too),
// driven through its own widgets with mouse and keyboard input, checked
// against what the simulator received and holds. One camera of each subnet
// is silent to discovery; the staff mode is on (the PC's hardware address is
// in the settings' staff list), so the context menu offers "Customization".
//
// In order (each case builds on the one before):
//   1. discovery lists every camera but the two silent ones, and both
//      subnets log in;
//   2. bad entries in the "Add" pop-up (address, leading zeros, empty port,
//      a CJK or over-long user name, a CJK or over-long password) each get
//      their red tip, and no camera receives a request;
//   3. a wrong password gives the red tip of the refused login and no row;
//      a port of "70000" is refused with its red tip, the field keeps it,
//      and no camera receives a request;
//   4. both silent cameras are added through the pop-up, one with a password
//      of its own and port 65500: each row shows the typed address and goes
//      online; the camera's log shows the add worker's login, its reads of
//      types 1 and 0 and its logout, then the camera object's own login, all
//      on the typed port;
//   5. address assignment moves three second-subnet cameras into the main
//      subnet: command 25 in row order, the cameras move, and their new
//      camera objects log in there with the tab's login (not one typed into
//      the pop-up);
//   6. the information and customization windows open from the context menu
//      of an added camera and show what that camera holds;
//   7. the next search logs every camera in with the tab's login again.
#include "program_lab.h"

#include "fennick/appconfig.h"
#include "fennick/apppaths.h"
#include "fennick/errortext.h"
#include "fennick/staffmode.h"
#include "search/addthread.h"
#include "search/formparamadddevice.h"
#include "search/formparamcustomer.h"
#include "search/formparamcustomertabs.h"
#include "search/formparaminformation.h"
#include "search/formparamipconfig.h"
#include "search/formtabsearch.h"
#include "ui/framelesswindow.h"
#include "ui/titlebar.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace camsim;
using Info = FormParamInformation;

namespace {

const char* const kLogin = "admin123";
// The second-subnet silent camera's own password (set before the start),
// typed into the pop-up when it is added.
const char* const kOwnPassword = "Added#pw12";
const char* const kWrongPassword = "Wrong#pass1";

// The cameras (simulator indices): the main subnet is 0 to 255, the second
// subnet follows, so its cameras are named by their offset there.
constexpr int kHiddenMain = 120;          // silent to discovery, added on port 80
constexpr int kHiddenOtherOffset = 2;     // silent to discovery, added on port 65500
const std::vector<int> kMovedOffsets = {0, 1, 3};  // moved into the main subnet
constexpr quint16 kHiddenMainPort = 80;
constexpr quint16 kHiddenOtherPort = 65500;

// The plan of the address assignment.
const char* const kStart = "198.18.200.1";
const char* const kMask = "255.255.0.0";
const char* const kGateway = "198.18.0.254";
const char* const kDns1 = "198.18.0.53";
const char* const kDns2 = "198.18.0.54";

int Other(int offset)
{
    return mainCameras() + offset;
}

int HiddenOther()
{
    return Other(kHiddenOtherOffset);
}

std::vector<int> Moved()
{
    std::vector<int> out;
    for (int k : kMovedOffsets)
        out.push_back(Other(k));
    return out;
}

// The camera's HTTP requests after since, oldest first (its log also holds
// the discovery datagrams it received).
std::vector<QJsonObject> HttpRequests(int index, double since)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since))
        if (r.value(QLatin1String("proto")).toString() == QLatin1String("http"))
            out.push_back(r);
    return out;
}

// One HTTP request as "what:port": "login ok", "login refused", "logout",
// "keep_alive", or the path with its get/set/act/ability argument.
QString Describe(const QJsonObject& r)
{
    const QString op = r.value(QLatin1String("op")).toString();
    QString what;
    if (op == QLatin1String("login")) {
        what = QStringLiteral("login ") + r.value(QLatin1String("login")).toString();
    } else if (!op.isEmpty()) {
        what = op;
    } else {
        what = r.value(QLatin1String("path")).toString();
        const QJsonObject q = r.value(QLatin1String("query")).toObject();
        for (const char* key : {"get", "set", "act", "ability"})
            if (q.contains(QLatin1String(key)))
                what += QStringLiteral("?%1=%2").arg(QLatin1String(key),
                                                     q.value(QLatin1String(key)).toString());
    }
    return what + QLatin1Char(':') + QString::number(r.value(QLatin1String("port")).toInt());
}

QStringList DescribeAll(const std::vector<QJsonObject>& records)
{
    QStringList out;
    for (const QJsonObject& r : records)
        out << Describe(r);
    return out;
}

// The staff-list entry of the PC's first interface with a hardware address.
QString StaffEntryOfThisPc()
{
    for (const QString& address : LocalHardwareAddresses())
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return StaffCode(address);
    return QString();
}

// Text pasted over what a field holds (how CJK characters reach a field
// without an input method, the password field included).
void PasteInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

class SearchAddLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.otherSubnetLogsIn = true;
        o.notListed = {kHiddenMain, HiddenOther()};
        o.settings = {{QStringLiteral("BuiltIn/StaffList"), StaffEntryOfThisPc()}};
        o.prepareCameras = [] {
            for (int i : {kHiddenMain, HiddenOther()})
                setFaults(i, QJsonObject{{"udp_silent", true}});
            postJson("/cameras/" + std::to_string(HiddenOther()) + "/identity",
                     QJsonObject{{"users", QJsonObject{{"admin", kOwnPassword}}}});
        };
        StartProgram(o);
    }
    static void TearDownTestSuite()
    {
        StopProgram();
        // The close wrote the settings: no password typed into the pop-up.
        QFile config(AppPaths::ConfigFileOf(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        const QByteArray settings = config.readAll();
        EXPECT_FALSE(settings.contains(kOwnPassword));
        EXPECT_FALSE(settings.contains(kWrongPassword));
        EXPECT_FALSE(settings.contains(kLogin));
    }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        ASSERT_GT(MainCameras(), kHiddenMain);
        ASSERT_GE(AllCameras() - MainCameras(), 4);
        ASSERT_EQ(MainCameras(), mainCameras());
    }

    // The add pop-up, opened with the tab's "Add" button when none is open.
    static FormParamAddDevice* Popup()
    {
        FormTabSearch* tab = SearchTab();
        if (!tab->addDevicePopup())
            Click(TabButton("pushButton_add"));
        FormParamAddDevice* popup = tab->addDevicePopup();
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(WaitFor([&] { return popup->isVisible(); }));
        }
        return popup;
    }
    static QLineEdit* Field(FormParamAddDevice* popup, const char* name)
    {
        auto* edit = popup->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    static void Fill(FormParamAddDevice* popup, const QString& ip, const QString& port,
                     const QString& user, const QString& password)
    {
        TypeInto(Field(popup, "lineEdit_startIP"), ip);
        TypeInto(Field(popup, "lineEdit_port"), port);
        TypeInto(Field(popup, "lineEdit_username"), user);
        TypeInto(Field(popup, "lineEdit_password"), password);
    }
    static void PressAdd(FormParamAddDevice* popup)
    {
        Click(popup->findChild<QPushButton*>(QStringLiteral("pushButton_add")));
    }
    static bool WorkerIdle()
    {
        CAddThread* worker = SearchTab()->addThread();
        return !worker || !worker->isRunning();
    }

    // Opens the device table's context menu on the camera's row as a right
    // click does (the context-menu event the platform sends the view) and
    // clicks the entry named with the mouse; returns the entries' texts.
    static QStringList ChooseFromContextMenu(int index, const QString& entry)
    {
        FormTabSearch* tab = SearchTab();
        QTreeView* view = tab->deviceTable();
        const QModelIndex cell = tab->model()->index(Row(index), FormTabSearch::ColMac);
        view->scrollTo(cell);
        QCoreApplication::processEvents();
        const QPoint pos = view->visualRect(cell).center();
        QStringList texts;
        bool chosen = false;
        QElapsedTimer sinceChosen;
        QTimer chooser;
        chooser.setInterval(20);
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            if (chosen) {
                // A click that did not close the menu: never leave it open.
                if (sinceChosen.elapsed() > 1000) {
                    ADD_FAILURE() << "the menu stayed open after the click on " << entry.toStdString();
                    menu->close();
                }
                return;
            }
            chosen = true;
            sinceChosen.start();
            QAction* wanted = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                texts << a->text();
                if (a->text() == entry)
                    wanted = a;
            }
            if (wanted)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(wanted).center());
            else
                menu->close();
        });
        chooser.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);   // returns when the menu has closed
        chooser.stop();
        return texts;
    }
    // Requests of an added camera's windows: file downloads (at least one)
    // on the camera's HTTP port, everything else on the typed port.
    static void ExpectPorts(const std::vector<QJsonObject>& seen, int httpPort)
    {
        int downloads = 0;
        for (const QJsonObject& r : seen) {
            const bool download = r.value("query").toObject().value("act").toString()
                                  == QLatin1String("download_file");
            downloads += download ? 1 : 0;
            EXPECT_EQ(r.value("port").toInt(), download ? httpPort : int(kHiddenOtherPort))
                << Describe(r).toStdString();
        }
        EXPECT_GE(downloads, 1);
        EXPECT_GT(int(seen.size()), downloads);
    }
    static void CloseHost(QWidget* form)
    {
        auto* host = qobject_cast<FramelessWindow*>(form->window());
        ASSERT_NE(host, nullptr);
        Click(host->titleBar()->closeButton());
    }
};

TEST_F(SearchAddLab, BothSubnetsLogInAndTheSilentCamerasAreNotListed)
{
    FormTabSearch* tab = SearchTab();
    EXPECT_EQ(tab->rowCount(), AllCameras() - 2);
    EXPECT_EQ(TabLabel("label_totalCount")->text(), QString::number(AllCameras() - 2));
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    EXPECT_TRUE(AppConfig::Administrator) << "the staff list did not take the PC's address";
    for (int i = 0; i < AllCameras(); ++i) {
        SCOPED_TRACE("camera " + std::to_string(i));
        if (i == kHiddenMain || i == HiddenOther()) {
            EXPECT_LT(Row(i), 0);
            EXPECT_FALSE(Object(i));
            EXPECT_TRUE(HttpRequests(i, 0).empty());
            continue;
        }
        const QString ip = addressOf(i);
        EXPECT_EQ(ip.startsWith(QLatin1String("198.19.")), i >= MainCameras()) << ip.toStdString();
        EXPECT_EQ(Cell(i, FormTabSearch::ColIp), ip);
        EXPECT_TRUE(IsOpen(i));
        EXPECT_TRUE(RowOnline(i));
    }
    EXPECT_EQ(tab->onlineCount(), AllCameras() - 2);
}

TEST_F(SearchAddLab, BadEntriesInTheAddPopupGetTheirTipAndSendNothing)
{
    FormTabSearch* tab = SearchTab();
    FormParamAddDevice* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->window()->windowTitle(), QStringLiteral("Add"));
    EXPECT_EQ(Field(popup, "lineEdit_startIP")->text(), QStringLiteral("192.168.2.100"));
    EXPECT_EQ(Field(popup, "lineEdit_port")->text(), QStringLiteral("80"));
    EXPECT_EQ(Field(popup, "lineEdit_username")->text(), QStringLiteral("admin"));

    const QString ip = addressOf(kHiddenMain);
    const QStringList parts = ip.split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 4);
    const QString leadingZero = QStringLiteral("%1.%2.0%3.%4").arg(parts[0], parts[1], parts[2], parts[3]);
    const QString cjk = QStringLiteral("admin\u7ba1\u7406");
    struct Bad
    {
        QString ip, port, user, password;
        bool cjkUser, cjkPassword;
        const char* tip;
    };
    const Bad bad[] = {
        {QStringLiteral("198.18.300.1"), "80", "admin", kLogin, false, false, "Start IP error!"},
        {QStringLiteral("198.18.1"), "80", "admin", kLogin, false, false, "Start IP error!"},
        {leadingZero, "80", "admin", kLogin, false, false, "Start IP error!"},
        {ip, "", "admin", kLogin, false, false, "Port error!"},
        {ip, "0", "admin", kLogin, false, false, "Port error!"},
        {ip, "80", cjk, kLogin, true, false, "Username special characters exist!"},
        {ip, "80", QString(33, QLatin1Char('u')), kLogin, false, false,
         "The user name is longer than 32 bytes!"},
        {ip, "80", "admin", cjk, false, true, "Passwords special characters exist!"},
        {ip, "80", "admin", QStringLiteral("Abcdef#123456789x"), false, false,
         "The password is longer than 16 bytes!"},
    };
    const double t0 = Now();
    const int rows = tab->rowCount();
    for (const Bad& b : bad) {
        SCOPED_TRACE((b.ip + " / " + b.port + " / " + b.user + " / " + b.password).toStdString());
        Fill(popup, b.ip, b.port, b.cjkUser ? QString() : b.user, b.cjkPassword ? QString() : b.password);
        if (b.cjkUser)
            PasteInto(Field(popup, "lineEdit_username"), b.user);
        if (b.cjkPassword)
            PasteInto(Field(popup, "lineEdit_password"), b.password);
        ASSERT_EQ(Field(popup, "lineEdit_username")->text(), b.user);
        ASSERT_EQ(Field(popup, "lineEdit_password")->text(), b.password);
        popup->slot_defaultTip();
        PressAdd(popup);
        EXPECT_EQ(popup->TipLabel()->text(), QLatin1String(b.tip));
        EXPECT_TRUE(popup->TipLabel()->styleSheet().contains(QLatin1String("255,0,0")));
        EXPECT_EQ(tab->addThread(), nullptr) << "the add worker was started";
        EXPECT_TRUE(popup->isVisible());
    }
    // The tip clears itself after two seconds.
    EXPECT_TRUE(WaitFor([&] { return popup->TipLabel()->text().isEmpty(); }, 3000));
    // Nothing reached a camera.
    QTest::qWait(300);
    EXPECT_EQ(tab->rowCount(), rows);
    for (int i : {kHiddenMain, HiddenOther()}) {
        const QStringList seen = DescribeAll(HttpRequests(i, t0));
        EXPECT_TRUE(seen.isEmpty()) << "camera " << i << ": " << seen.join(", ").toStdString();
    }
}

TEST_F(SearchAddLab, AWrongPasswordGivesARedTipAndNoRowAndPort70000IsRefused)
{
    FormTabSearch* tab = SearchTab();
    FormParamAddDevice* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const QString ip = addressOf(kHiddenMain);
    const int rows = tab->rowCount();

    // A wrong password: the camera refuses the login.
    double t = Now();
    Fill(popup, ip, QStringLiteral("80"), QStringLiteral("admin"), QLatin1String(kWrongPassword));
    popup->slot_defaultTip();
    PressAdd(popup);
    ASSERT_TRUE(WaitFor([&] { return !popup->TipLabel()->text().isEmpty(); }, 30000));
    EXPECT_EQ(popup->TipLabel()->text(), GetZvkErrorInfo(0, 0x81F03));
    EXPECT_TRUE(popup->TipLabel()->styleSheet().contains(QLatin1String("255,0,0")));
    ASSERT_TRUE(WaitFor(WorkerIdle, 30000));
    QTest::qWait(200);
    EXPECT_LT(Row(kHiddenMain), 0);
    EXPECT_FALSE(Object(kHiddenMain));
    EXPECT_EQ(tab->rowCount(), rows);
    const std::vector<QJsonObject> refused = HttpRequests(kHiddenMain, t);
    EXPECT_EQ(DescribeAll(refused).join(", "), QStringLiteral("login refused:80"));
    if (!refused.empty()) {
        EXPECT_TRUE(queryText(refused[0]).contains(loginDigest("admin", kWrongPassword)));
    }
    // The program's own login stays the tab's.
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    EXPECT_EQ(tab->getPswStr(), QLatin1String(kLogin));

    // "70000": beyond the range beside the field (1-65535): refused at once
    // with its red tip, the field keeping what was typed; the camera is not
    // tried on any port.
    t = Now();
    Fill(popup, ip, QStringLiteral("70000"), QStringLiteral("admin"), QLatin1String(kLogin));
    popup->slot_defaultTip();
    PressAdd(popup);
    EXPECT_EQ(Field(popup, "lineEdit_port")->text(), QStringLiteral("70000"));
    EXPECT_EQ(popup->TipLabel()->text(), QStringLiteral("Port error!"));
    EXPECT_TRUE(popup->TipLabel()->styleSheet().contains(QLatin1String("255,0,0")));
    ASSERT_TRUE(WaitFor(WorkerIdle, 30000));
    QTest::qWait(200);
    EXPECT_LT(Row(kHiddenMain), 0);
    EXPECT_EQ(tab->rowCount(), rows);
    EXPECT_EQ(DescribeAll(HttpRequests(kHiddenMain, t)).join(", "), QString());
}

TEST_F(SearchAddLab, BothSilentCamerasAreAddedThroughThePopupOnTheTypedPort)
{
    FormTabSearch* tab = SearchTab();
    FormParamAddDevice* popup = Popup();
    ASSERT_NE(popup, nullptr);
    struct Added
    {
        int index;
        quint16 port;
        const char* password;
    };
    const Added cameras[] = {{kHiddenMain, kHiddenMainPort, kLogin},
                             {HiddenOther(), kHiddenOtherPort, kOwnPassword}};
    for (const Added& c : cameras) {
        const int i = c.index;
        SCOPED_TRACE("camera " + std::to_string(i));
        // Firmware that serves port 65500 too: a camera found by discovery
        // would move its login there, an added one stays on the typed port.
        const QJsonObject state = camera(i);
        const QString firmware = state.value("firmware").toString();
        EXPECT_TRUE(firmware.startsWith(QLatin1String("V1.0.4."))) << firmware.toStdString();
        EXPECT_NE(state.value("profile").toString(), QStringLiteral("ptz"));
        const QString ip = addressOf(i);
        const QString port = QString::number(c.port);
        ASSERT_TRUE(WaitFor(WorkerIdle, 30000));

        const double t = Now();
        Fill(popup, ip, port, QStringLiteral("admin"), QLatin1String(c.password));
        popup->slot_defaultTip();
        PressAdd(popup);
        ASSERT_TRUE(WaitFor([&] { return !popup->TipLabel()->text().isEmpty(); }, 30000));
        EXPECT_EQ(popup->TipLabel()->text(), QStringLiteral("The device %1 has been added!").arg(ip));
        EXPECT_TRUE(popup->TipLabel()->styleSheet().contains(QLatin1String("0,170,255")));
        ASSERT_TRUE(WaitFor([&] { return Row(i) >= 0; }, 10000)) << "no row";
        EXPECT_EQ(Cell(i, FormTabSearch::ColIp), ip);
        EXPECT_EQ(Cell(i, FormTabSearch::ColHttpPort), port);
        EXPECT_EQ(Cell(i, FormTabSearch::ColMac), Mac(i));
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i) && RowOnline(i); }, 30000)) << "not online";
        ASSERT_TRUE(Object(i));
        EXPECT_EQ(Object(i)->LoginPortOverride(), unsigned(c.port));
        EXPECT_EQ(Object(i)->GetPassword(), QLatin1String(c.password));

        // The add worker's login, its reads of types 1 and 0 and its
        // logout, then the camera object's own login, all on the typed port.
        const std::vector<QJsonObject> seen = HttpRequests(i, t);
        const QStringList described = DescribeAll(seen);
        const QString at = QLatin1Char(':') + port;
        const QStringList expected = {
            QStringLiteral("login ok") + at,
            QStringLiteral("/cgi/devicemanage.cgi?get=deviceinfo") + at,
            QStringLiteral("/cgi/devicemanage.cgi?get=sysinfo") + at,
            QStringLiteral("logout") + at,
            QStringLiteral("login ok") + at,
        };
        ASSERT_GE(described.size(), expected.size()) << described.join(", ").toStdString();
        EXPECT_EQ(described.mid(0, expected.size()).join(", "), expected.join(", "))
            << described.join(", ").toStdString();
        for (const QString& d : described)
            EXPECT_TRUE(d.endsWith(at)) << d.toStdString();
        for (std::size_t k : {std::size_t(0), std::size_t(4)})
            EXPECT_TRUE(queryText(seen[k]).contains(loginDigest("admin", c.password)))
                << queryText(seen[k]).constData();
        std::printf("camera %d added on port %s: %d requests, first %s\n", i, qPrintable(port),
                    int(described.size()), qPrintable(described.mid(0, 6).join(", ")));
    }
    EXPECT_EQ(tab->rowCount(), AllCameras());
    // The typed logins stay with their cameras.
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    EXPECT_EQ(tab->getPswStr(), QLatin1String(kLogin));

    Click(popup->findChild<QPushButton*>(QStringLiteral("pushButton_cancel")));
    EXPECT_TRUE(WaitFor([&] { return tab->addDevicePopup() == nullptr; }, 5000));
}

TEST_F(SearchAddLab, AddressAssignmentMovesSecondSubnetCamerasIntoTheMainSubnet)
{
    FormTabSearch* tab = SearchTab();
    UncheckAll();
    std::vector<int> batch = Moved();
    ASSERT_TRUE(CheckRows(batch));
    std::sort(batch.begin(), batch.end(), [](int a, int b) { return Row(a) < Row(b); });
    Click(TabButton("pushButton_ipConfig"));
    FormParamIPConfig* form = tab->ipConfigPopup();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    auto edit = [&](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
    EXPECT_EQ(edit("lineEdit_startIP")->text(), addressOf(batch.front()));
    TypeInto(edit("lineEdit_subnet"), QLatin1String(kMask));
    TypeInto(edit("lineEdit_gateway"), QLatin1String(kGateway));
    TypeInto(edit("lineEdit_dns1"), QLatin1String(kDns1));
    TypeInto(edit("lineEdit_dns2"), QLatin1String(kDns2));
    TypeInto(edit("lineEdit_startIP"), QLatin1String(kStart));
    QTest::keyClick(edit("lineEdit_startIP"), Qt::Key_Return);
    EXPECT_EQ(edit("lineEdit_endIP")->text(), QStringLiteral("198.18.200.3"));
    const double t1 = Now();
    Click(form->findChild<QAbstractButton*>(QStringLiteral("pushButton_ipConfig")));
    QPointer<FormParamIPConfig> watched(form);
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }, 30000)) << "the pop-up did not close";

    // Command 25 to each camera, in row order, from the second subnet's
    // addresses to consecutive ones of the main subnet.
    const std::vector<QJsonObject> sent = datagrams(25, t1);
    ASSERT_EQ(sent.size(), batch.size());
    std::map<int, QString> planned;
    for (std::size_t k = 0; k < batch.size(); ++k) {
        const int i = batch[k];
        planned[i] = QStringLiteral("198.18.200.%1").arg(k + 1);
        SCOPED_TRACE("camera " + std::to_string(i));
        const QString body = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='%1' ondhcp='0' ip='%2' "
            "submask='%3' gateway='%4'>\n<dns ondhcp='0' dns1='%5' dns2='%6'/>\n</eth>\n</root>\n")
            .arg(Mac(i), planned[i], QLatin1String(kMask), QLatin1String(kGateway),
                 QLatin1String(kDns1), QLatin1String(kDns2));
        EXPECT_EQ(sent[k].value("body").toString(), body);
        EXPECT_EQ(sent[k].value("mac").toString().toUpper(), Mac(i));
        EXPECT_EQ(sent[k].value("action").toString(), QStringLiteral("address"))
            << sent[k].value("reason").toString().toStdString();
    }
    // The cameras moved into the main subnet; their new camera objects log
    // in there with the tab's login, whatever was typed into the pop-up.
    for (int i : batch) {
        SCOPED_TRACE("camera " + std::to_string(i));
        EXPECT_TRUE(WaitFor([&] { return addressOf(i) == planned[i]; }, 15000));
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i) && RowOnline(i) && !logins(i, t1).empty(); }, 60000));
        EXPECT_EQ(Cell(i, FormTabSearch::ColIp), planned[i]);
        ASSERT_TRUE(Object(i));
        EXPECT_EQ(Object(i)->GetPassword(), QLatin1String(kLogin));
        const std::vector<QJsonObject> logins = camsim::logins(i, t1);
        ASSERT_FALSE(logins.empty());
        for (const QJsonObject& login : logins)
            EXPECT_TRUE(queryText(login).contains(loginDigest("admin", kLogin)));
    }
    EXPECT_EQ(tab->rowCount(), AllCameras());
}

TEST_F(SearchAddLab, InformationAndCustomizationOpenFromTheContextMenuOfAnAddedCamera)
{
    FormTabSearch* tab = SearchTab();
    const int i = HiddenOther();
    ASSERT_TRUE(IsOpen(i));
    const QString sysinfo = QStringLiteral("[system]\nmodel=added-by-address\nport=65500\n");
    postJson("/cameras/" + std::to_string(i) + "/files",
             QJsonObject{{"/customer/fixed/sysinfo.ini", sysinfo}});

    {
        BoxAnswerer boxes;
        const double t = Now();
        const QStringList entries = ChooseFromContextMenu(i, QStringLiteral("Information"));
        EXPECT_TRUE(entries.contains(QStringLiteral("Information"))) << entries.join(", ").toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Customization")));
        Info* info = tab->informationWindow();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Mac(), Mac(i));
        EXPECT_EQ(info->window()->windowTitle(), QStringLiteral("Information"));
        const QString httpPort = storeAttr(i, "/cgi/network.cgi?get=net", "port", "http");
        EXPECT_TRUE(WaitFor([&] {
            return !info->IsLoading() && info->Value(Info::TableNetwork, "HTTP port") == httpPort;
        }, 60000)) << info->Value(Info::TableNetwork, "HTTP port").toStdString();
        EXPECT_EQ(info->Value(Info::TableSystem, "Channel num"),
                  storeAttr(i, "/cgi/devicemanage.cgi?get=sysinfo", "sysinfo", "channelnum"));
        EXPECT_EQ(info->Value(Info::TablePlatform, "RTSP Port"),
                  storeAttr(i, "/cgi/network.cgi?get=rtsp", "rtsp", "port"));
        // The window read through the camera object, on the typed port; a
        // file download goes to the HTTP port of the camera's network record.
        const std::vector<QJsonObject> reads = HttpRequests(i, t);
        ExpectPorts(reads, httpPort.toInt());
        CloseHost(info);
        EXPECT_TRUE(WaitFor([&] { return tab->informationWindow() == nullptr; }, 5000));
        std::printf("information window: %d reads, messages: %s\n", int(reads.size()),
                    qPrintable(boxes.texts().join(" | ")));
    }
    {
        BoxAnswerer boxes;
        const double t = Now();
        ChooseFromContextMenu(i, QStringLiteral("Customization"));
        FormParamCustomer* customer = tab->customerWindow();
        ASSERT_NE(customer, nullptr);
        EXPECT_EQ(customer->Mac(), Mac(i));
        EXPECT_EQ(customer->window()->windowTitle(), QStringLiteral("Customization"));
        EXPECT_TRUE(WaitFor([&] {
            return customer->SysinfoTab()->TextEdit()->toPlainText() == sysinfo;
        }, 30000)) << customer->SysinfoTab()->TextEdit()->toPlainText().toStdString();
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
        ExpectPorts(HttpRequests(i, t),
                    storeAttr(i, "/cgi/network.cgi?get=net", "port", "http").toInt());
        CloseHost(customer);
        EXPECT_TRUE(WaitFor([&] { return tab->customerWindow() == nullptr; }, 5000));
    }
}

TEST_F(SearchAddLab, TheNextSearchLogsTheCamerasInWithTheTabsLogin)
{
    FormTabSearch* tab = SearchTab();
    QAbstractButton* search = TabButton("pushButton_search");
    ASSERT_NE(search, nullptr);
    // The start-up's timed discovery has ended.
    ASSERT_TRUE(WaitFor([&] { return search->text() == QLatin1String("Start Search"); }, 15000));
    const double t = Now();
    Click(search);
    EXPECT_EQ(search->text(), QStringLiteral("Stop Search"));
    // The table starts again: every camera that answers discovery, the
    // silent ones no longer listed, every camera logged in again.
    const bool ready = WaitFor([&] {
        return tab->rowCount() == AllCameras() - 2 && theApp.ObjectCount() == AllCameras() - 2
               && tab->onlineCount() == AllCameras() - 2;
    }, 90000);
    std::printf("next search: %d rows, %d online after %.1f s\n", tab->rowCount(), tab->onlineCount(),
                Now() - t);
    ASSERT_TRUE(ready);
    EXPECT_LT(Row(kHiddenMain), 0);
    EXPECT_LT(Row(HiddenOther()), 0);
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    std::vector<int> sample = {0, 1, kHiddenMain - 1, kHiddenMain + 1, MainCameras() - 1};
    for (int i : Moved())
        sample.push_back(i);
    sample.push_back(AllCameras() - 1);
    for (int i : sample) {
        SCOPED_TRACE("camera " + std::to_string(i));
        ASSERT_TRUE(Object(i));
        EXPECT_TRUE(IsOpen(i));
        EXPECT_EQ(Object(i)->GetPassword(), QLatin1String(kLogin));
        const std::vector<QJsonObject> logins = camsim::logins(i, t);
        ASSERT_FALSE(logins.empty());
        for (const QJsonObject& login : logins)
            EXPECT_TRUE(queryText(login).contains(loginDigest("admin", kLogin)));
    }
}
