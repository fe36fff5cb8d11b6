// The search tab end to end: the program started as main() starts it, in a
// test network of 256 + 8 simulated cameras, driven through its own widgets
// with mouse and keyboard input (message boxes and the file dialog answered
// from timers), checked against what the simulator received and holds.
//
// In order (each case builds on the one before):
//   1. discovery lists every camera, the main subnet logs in (one camera
//      with a weak password is marked so); a camera switched off goes
//      offline in its row;
//   2. address assignment for 16 logged-in cameras and the switched-off one:
//      bad entries are refused with a tip and send nothing; command 25 goes
//      out byte for byte in table row order with its pauses, the cameras
//      move and log in at their new addresses, the switched-off one is
//      marked as skipped;
//   3. a new password for 10 cameras (the weak one and the switched-off one
//      among them): bad entries are refused and send nothing; every usable
//      camera is sent its own login as the old password, takes the new one
//      (answered 0x81F98) and logs in with it, the weak one leaves its
//      weak state, the switched-off one is marked;
//   4. reboot of 8 main-subnet and 4 second-subnet cameras by broadcast:
//      command 26 in MAC order with its pauses; every camera restarts, a
//      camera with a changed password logs in again with it;
//   5. firmware upgrade of 12 cameras with UpgradeThreadMax 3: bad packages
//      refused, at most 3 uploads at once, the new firmware on all 12.
#include "program_lab.h"
#include "step_log.h"

#include "fennick/appconfig.h"
#include "fennick/apppaths.h"
#include "fennick/errortext.h"
#include "search/batchjobs.h"
#include "search/formparamipconfig.h"
#include "search/formparampassword.h"
#include "search/formtabsearch.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>

using namespace camsim;

namespace {

// The cameras of each step (simulator indices; the main subnet is 0 to 255,
// the second subnet follows).
constexpr int kWeak = 40;       // logs in with the weak-password code
constexpr int kOff = 41;        // switched off after the search
const std::vector<int> kMoved = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
const std::vector<int> kPassword = {20, 40, 41, 42, 43, 44, 45, 46, 47, 48};
const std::vector<int> kRebootMain = {21, 42, 43, 50, 51, 52, 53, 54};
const std::vector<int> kUpgrade = {22, 44, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69};

const char* const kLogin = "admin123";
const char* const kNewPassword = "New#pass12";
const char* const kFieldKey = "kqtle";
const char* const kNewFirmware = "V1.0.9.1-build:20261214000000";
// The plan of the address assignment.
const char* const kStart = "198.18.100.1";
const char* const kMask = "255.255.0.0";
const char* const kGateway = "198.18.0.254";
const char* const kDns1 = "198.18.0.53";
const char* const kDns2 = "198.18.0.54";

const char* const kPolicy = "Password length is 9-16 characters and must include letters,numbers "
                            "and special characters (~! @ # $ % ^ & *)";

std::vector<QJsonObject> Summaries()
{
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : getJson("/cameras").array())
        out.push_back(v.toObject());
    return out;
}

// Configuration datagrams of any kind (25, 26, 27, 32) received after since.
int ConfigDatagramsSince(double since)
{
    int n = 0;
    for (int command : {25, 26, 27, 32})
        n += int(datagrams(command, since).size());
    return n;
}

// Requests of camera index after since whose "act" is act.
std::vector<QJsonObject> Acts(int index, const char* act, double since)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : requests(index, since)) {
        if (r.value(QLatin1String("query")).toObject().value(QLatin1String("act")).toString()
            == QLatin1String(act))
            out.push_back(r);
    }
    return out;
}

// The three target bytes of a configuration datagram: the camera's last
// three address bytes, as the simulator writes them.
QString TargetOf(const QString& mac)
{
    return mac.right(8).toLower();
}

// The pause after each datagram, as the simulator's arrival times show it.
// Those times carry the jitter of the simulator's event loop (some tens of
// milliseconds while hundreds of cameras log in): one arrival noted late
// makes its gap long and the next one short. So the pauses are checked from
// the first datagram on: the k-th arrives at least k pauses after it, less
// the jitter of one arrival; a pause left out anywhere falls short by a whole
// pause from there on.
void ExpectPauses(const std::vector<QJsonObject>& sent, double pause)
{
    if (sent.size() < 2)
        return;
    constexpr double kJitter = 0.08;
    const double first = sent.front().value("time").toDouble();
    for (std::size_t k = 1; k < sent.size(); ++k) {
        const double since = sent[k].value("time").toDouble() - first;
        EXPECT_GE(since, double(k) * pause - kJitter) << "datagram " << k;
    }
    const double span = sent.back().value("time").toDouble() - first;
    std::printf("%zu datagrams over %.3f s (pauses of %.3f s at least)\n", sent.size(), span, pause);
}

int Reboots(int index)
{
    return camera(index).value(QLatin1String("counters")).toObject().value(QLatin1String("reboots")).toInt();
}

QByteArray FirmwarePackage()
{
    // A 48-byte head ("ABUF", no preparation flag), then the version the
    // camera takes, then filler.
    QByteArray data(512 * 1024, '\0');
    for (int i = 48; i < data.size(); ++i)
        data[i] = char((i * 31 + (i >> 10)) & 0xFF);
    std::memcpy(data.data(), "ABUF", 4);
    data[25] = 0;
    std::memcpy(data.data() + 48, kNewFirmware, std::strlen(kNewFirmware));
    return data;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

class SearchTabLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.settings = {{QStringLiteral("UpgradeThreadMax/UpgradeThreadMax"), 3}};
        o.prepareCameras = [] { setFaults(kWeak, QJsonObject{{"weak_password", true}}); };
        o.notLoggedIn = {kWeak};
        s_steps = new StepLog(&theApp);
        StartProgram(o);
    }
    static void TearDownTestSuite()
    {
        StopProgram();
        delete s_steps;
        s_steps = nullptr;
        // The close wrote the settings: the limit kept, no password.
        QFile config(AppPaths::ConfigFileOf(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        const QByteArray settings = config.readAll();
        EXPECT_TRUE(settings.contains("UpgradeThreadMax=3")) << settings.constData();
        EXPECT_FALSE(settings.contains("Password")) << settings.constData();
        EXPECT_FALSE(settings.contains(kNewPassword));
    }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        ASSERT_GE(MainCameras(), 70);
        ASSERT_GE(AllCameras() - MainCameras(), 4);
    }
    static StepLog* s_steps;
};

StepLog* SearchTabLab::s_steps = nullptr;

TEST_F(SearchTabLab, DiscoveryListsEveryCameraAndTheMainSubnetLogsIn)
{
    FormTabSearch* tab = SearchTab();
    EXPECT_EQ(tab->rowCount(), AllCameras());
    EXPECT_EQ(TabLabel("label_totalCount")->text(), QString::number(AllCameras()));
    // The start-up read the limit from the settings and the login from the
    // Secret Service.
    EXPECT_EQ(AppConfig::UpgradeThreadMax, 3);
    EXPECT_EQ(theApp.UpgradeThreadMax(), 3);
    EXPECT_FALSE(AppConfig::CredentialStoreMissing());
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    EXPECT_EQ(tab->getPswStr(), QLatin1String(kLogin));

    const std::vector<QJsonObject> cams = Summaries();
    ASSERT_EQ(int(cams.size()), AllCameras());
    // The start waits for every login; the weak-password camera's row and
    // the last queued login reports may reach the table a moment later.
    EXPECT_TRUE(WaitFor([&] { return tab->onlineCount() >= MainCameras(); }, 30000))
        << tab->onlineCount() << " rows online";
    for (int i = 0; i < AllCameras(); ++i) {
        SCOPED_TRACE("camera " + std::to_string(i));
        const QString ip = cams[std::size_t(i)].value(QLatin1String("ip")).toString();
        ASSERT_GE(Row(i), 0);
        EXPECT_EQ(Cell(i, FormTabSearch::ColIp), ip);
        EXPECT_EQ(Cell(i, FormTabSearch::ColMac), Mac(i));
        EXPECT_EQ(Cell(i, FormTabSearch::ColSoftwareVersion),
                  cams[std::size_t(i)].value(QLatin1String("firmware")).toString());
        if (i >= MainCameras()) {
            // The second subnet: found by broadcast, no route for a login.
            EXPECT_TRUE(ip.startsWith(QLatin1String("198.19.")));
            EXPECT_FALSE(IsOpen(i));
            EXPECT_FALSE(RowOnline(i));
        } else if (i == kWeak) {
            ASSERT_TRUE(Object(i));
            EXPECT_TRUE(Object(i)->IsEasyPassword());
            EXPECT_TRUE(RowOnline(i));
            EXPECT_EQ(Cell(i, FormTabSearch::ColStatus),
                      QStringLiteral("The password is not secure, please change the password in time!"));
        } else {
            EXPECT_TRUE(IsOpen(i));
            EXPECT_TRUE(RowOnline(i));
        }
    }
    EXPECT_EQ(tab->onlineCount(), MainCameras());

    // A camera switched off: its row goes offline (the login's heartbeat
    // gives up after three failed checks).
    postJson("/cameras/" + std::to_string(kOff) + "/power", QJsonObject{{"on", false}});
    EXPECT_TRUE(WaitFor([] { return !IsOpen(kOff) && !RowOnline(kOff); }, 60000));
    EXPECT_EQ(Cell(kOff, FormTabSearch::ColStatus), QStringLiteral("Login failed!"));
}

TEST_F(SearchTabLab, AddressAssignmentSendsCommand25InRowOrderAndTheCamerasMove)
{
    FormTabSearch* tab = SearchTab();
    ASSERT_FALSE(IsOpen(kOff));
    UncheckAll();
    const double t0 = Now();
    {
        // Nothing checked.
        BoxAnswerer boxes;
        Click(TabButton("pushButton_ipConfig"));
        EXPECT_EQ(boxes.texts(), QStringList{"ERROR/Please check the device!"});
        EXPECT_EQ(tab->ipConfigPopup(), nullptr);
    }

    // The batch, in table row order: 16 logged-in cameras and the one
    // switched off.
    std::vector<int> batch = kMoved;
    batch.push_back(kOff);
    ASSERT_TRUE(CheckRows(batch));
    EXPECT_EQ(tab->selectedCount(), 17);
    EXPECT_EQ(TabLabel("label_selectedCount")->text(), QStringLiteral("17"));
    std::sort(batch.begin(), batch.end(), [](int a, int b) { return Row(a) < Row(b); });
    Click(TabButton("pushButton_ipConfig"));
    FormParamIPConfig* form = tab->ipConfigPopup();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    // The fields start from the first row's camera.
    auto edit = [&](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
    EXPECT_EQ(edit("lineEdit_startIP")->text(), addressOf(batch.front()));
    auto* save = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_ipConfig"));
    auto* check = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_checkIP"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(check, nullptr);

    // Bad entries: each gets its tip, nothing is sent, the pop-up stays.
    struct Bad
    {
        const char* start;
        const char* mask;
        const char* gateway;
        const char* tip;
    };
    const Bad bad[] = {
        {"198.18.300.1", kMask, kGateway, "Start IP error!"},
        {"198.18.100.010", kMask, kGateway, "Start IP error!"},
        {"198.18.100.1.5", kMask, kGateway, "Start IP error!"},
        {kStart, "255.0.255.0", kGateway, "Subnet error!"},
        {kStart, kMask, "198.18.0.0254", "Gateway error!"},
        {"198.18.100.250", "255.255.255.0", kGateway, "outside the subnet of the start IP"},
        {"198.18.1.100", kMask, kGateway, "The address 198.18.1.100 belongs to a device outside the batch!"},
        {"198.18.0.240", kMask, kGateway, "The address 198.18.0.254 is the gateway!"},
        {"198.18.0.1", kMask, "198.18.0.200", "The address 198.18.0.1 belongs to this computer!"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.start) + " " + b.mask + " " + b.gateway);
        TypeInto(edit("lineEdit_startIP"), QLatin1String(b.start));
        TypeInto(edit("lineEdit_subnet"), QLatin1String(b.mask));
        TypeInto(edit("lineEdit_gateway"), QLatin1String(b.gateway));
        TypeInto(edit("lineEdit_dns1"), QLatin1String(kDns1));
        TypeInto(edit("lineEdit_dns2"), QLatin1String(kDns2));
        Click(save);
        EXPECT_TRUE(form->TipLabel()->text().contains(QLatin1String(b.tip)))
            << form->TipLabel()->text().toStdString();
        EXPECT_TRUE(form->TipLabel()->styleSheet().contains(QLatin1String("255,0,0")));
        EXPECT_FALSE(form->Worker()->isRunning());
        EXPECT_TRUE(form->isVisible());
    }
    // "Check" pings the start address: a camera's answers.
    TypeInto(edit("lineEdit_startIP"), addressOf(0));
    Click(check);
    EXPECT_EQ(form->TipLabel()->text(), QStringLiteral("There is an IP conflict, please modify it again!"));
    QTest::qWait(300);
    EXPECT_EQ(ConfigDatagramsSince(t0), 0) << "a refused entry sent something";

    // The plan: consecutive addresses from the start, one per row.
    TypeInto(edit("lineEdit_subnet"), QLatin1String(kMask));
    TypeInto(edit("lineEdit_gateway"), QLatin1String(kGateway));
    TypeInto(edit("lineEdit_startIP"), QLatin1String(kStart));
    QTest::keyClick(edit("lineEdit_startIP"), Qt::Key_Return);
    EXPECT_EQ(edit("lineEdit_endIP")->text(), QStringLiteral("198.18.100.17"));
    form->slot_defaultTip();
    const double t1 = Now();
    Click(save);
    EXPECT_EQ(form->TipLabel()->text(), QString());
    EXPECT_FALSE(form->window()->isVisible());
    QPointer<FormParamIPConfig> watched(form);
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }, 60000)) << "the pop-up did not close";
    EXPECT_EQ(tab->ipConfigPopup(), nullptr);

    std::map<int, QString> planned;
    for (std::size_t k = 0; k < batch.size(); ++k)
        planned[batch[k]] = QStringLiteral("198.18.100.%1").arg(k + 1);
    const std::vector<QJsonObject> sent = datagrams(25, t1);
    std::vector<int> served;
    for (int i : batch)
        if (i != kOff)
            served.push_back(i);
    ASSERT_EQ(sent.size(), served.size());
    for (std::size_t k = 0; k < sent.size(); ++k) {
        const QJsonObject& d = sent[k];
        const int i = served[k];
        SCOPED_TRACE("datagram " + std::to_string(k) + ", camera " + std::to_string(i));
        const QString body = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<eth mac='%1' ondhcp='0' ip='%2' "
            "submask='%3' gateway='%4'>\n<dns ondhcp='0' dns1='%5' dns2='%6'/>\n</eth>\n</root>\n")
            .arg(Mac(i), planned[i], QLatin1String(kMask), QLatin1String(kGateway),
                 QLatin1String(kDns1), QLatin1String(kDns2));
        EXPECT_EQ(d.value("body").toString(), body);
        EXPECT_EQ(d.value("mac").toString().toUpper(), Mac(i));
        EXPECT_EQ(d.value("target").toString(), TargetOf(Mac(i)));
        EXPECT_EQ(d.value("size").toInt(), 108 + body.toUtf8().size());
        EXPECT_EQ(d.value("type").toInt(), 0x50);
        EXPECT_EQ(d.value("action").toString(), QStringLiteral("address"))
            << d.value("reason").toString().toStdString();
        EXPECT_EQ(s_steps->count(Mac(i), 3, 1), 1);
    }
    // 150 ms after each camera that was sent its command.
    ExpectPauses(sent, 0.150);
    EXPECT_EQ(ConfigDatagramsSince(t1), int(served.size()));
    // The switched-off camera was skipped and marked.
    EXPECT_EQ(s_steps->count(Mac(kOff), 3, -1), 1);
    EXPECT_TRUE(WaitFor([] {
        return Cell(kOff, FormTabSearch::ColStatus) == QLatin1String("Failed to modify IP");
    }));

    // The cameras moved; their rows show the new addresses and come online
    // again when the new objects have logged in there.
    for (int i : served) {
        SCOPED_TRACE("camera " + std::to_string(i));
        EXPECT_TRUE(WaitFor([&] { return addressOf(i) == planned[i]; }, 15000));
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i) && RowOnline(i); }, 90000));
        EXPECT_EQ(Cell(i, FormTabSearch::ColIp), planned[i]);
        _ZVK_EVENT_DEVICE_INFO_EX r;
        std::memset(&r, 0, sizeof r);
        if (auto o = Object(i))
            o->GetSearchInfo(&r);
        EXPECT_EQ(QString::fromLatin1(r.DeviceIp), planned[i]);
        const QString status = Cell(i, FormTabSearch::ColStatus);
        EXPECT_TRUE(status == QLatin1String("Modify IP successfully")
                    || status == QLatin1String("Login successful!"))
            << status.toStdString();
    }
    EXPECT_EQ(addressOf(kOff), QStringLiteral("198.18.1.42"));
    EXPECT_EQ(Cell(kOff, FormTabSearch::ColIp), QStringLiteral("198.18.1.42"));
    EXPECT_FALSE(RowOnline(kOff));
    EXPECT_EQ(tab->rowCount(), AllCameras());
    EXPECT_EQ(theApp.UdpSocketUsers(), 0);
}

TEST_F(SearchTabLab, PasswordChangeSendsEachCamerasOwnLoginAndLogsInWithTheNewOne)
{
    FormTabSearch* tab = SearchTab();
    UncheckAll();
    ASSERT_TRUE(CheckRows(kPassword));
    EXPECT_EQ(tab->selectedCount(), int(kPassword.size()));
    Click(TabButton("pushButton_batchSetPassword"));
    FormParamPassword* form = tab->passwordPopup();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    EXPECT_EQ(form->Macs().size(), int(kPassword.size()));
    auto* password = form->findChild<QLineEdit*>(QStringLiteral("lineEdit_password"));
    auto* verify = form->findChild<QLineEdit*>(QStringLiteral("lineEdit_verifyPassword"));
    auto* confirm = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_confirm"));
    auto* cancel = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_cancel"));
    ASSERT_TRUE(password && verify && confirm && cancel);

    // Bad entries: each gets its tip and nothing reaches a camera.
    const double t0 = Now();
    const QString longest = QStringLiteral("Abc#1") + QString(70, QLatin1Char('x'));
    struct Bad
    {
        QString first, second;
        const char* tip;
    };
    const Bad bad[] = {
        {QStringLiteral("New#pass12"), QStringLiteral("New#pass13"), "Password inconsistency!"},
        {QStringLiteral("password12"), QStringLiteral("password12"), kPolicy},
        {QStringLiteral("Ab#1"), QStringLiteral("Ab#1"), kPolicy},
        {QStringLiteral("Abcdefgh#123456789"), QStringLiteral("Abcdefgh#123456789"), kPolicy},
        {longest, longest, kPolicy},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.first.toStdString());
        TypeInto(password, b.first);
        TypeInto(verify, b.second);
        Click(confirm);
        EXPECT_EQ(form->TipLabel()->text(), QLatin1String(b.tip));
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Changed().isEmpty());
    }
    // The fields take no more than their width; the policy refused it.
    EXPECT_EQ(password->maxLength(), FormParamPassword::kFieldMaxLength);
    QTest::qWait(200);
    for (int i : kPassword)
        EXPECT_TRUE(Acts(i, "user_edit", t0).empty()) << "camera " << i << " was written";

    // The new password.
    const double t1 = Now();
    TypeInto(password, QLatin1String(kNewPassword));
    TypeInto(verify, QLatin1String(kNewPassword));
    Click(confirm);
    // The writes run on the pop-up's worker; their tips follow its end.
    ASSERT_TRUE(WaitFor([&] { return !form->IsRunning(); }, 30000));
    // The switched-off camera failed: the pop-up stays with the failure tip.
    EXPECT_EQ(form->TipLabel()->text(), QStringLiteral("Configuration failure!"));
    EXPECT_EQ(form->Changed().size(), int(kPassword.size()) - 1);
    Click(cancel);
    QPointer<FormParamPassword> watched(form);
    ASSERT_TRUE(WaitFor([&] { return watched.isNull(); }, 10000));

    for (int i : kPassword) {
        SCOPED_TRACE("camera " + std::to_string(i));
        const QJsonObject state = camera(i);
        const std::vector<QJsonObject> edits = Acts(i, "user_edit", t1);
        if (i == kOff) {
            EXPECT_TRUE(edits.empty());
            EXPECT_EQ(state.value("users").toObject().value("admin").toString(), QLatin1String(kLogin));
            EXPECT_EQ(s_steps->count(Mac(i), 5, FormParamPassword::kSkipped), 1);
            EXPECT_TRUE(WaitFor([&] {
                return Cell(i, FormTabSearch::ColStatus)
                       == GetZvkErrorInfo(0, quint32(FormParamPassword::kSkipped));
            }));
            continue;
        }
        // The camera's own login went as the old password, the camera took
        // the new one and answered 0x81F98.
        ASSERT_EQ(edits.size(), 1u);
        const QByteArray sentText = queryText(edits[0]);
        EXPECT_TRUE(sentText.contains(rc4Hex(kLogin, kFieldKey))) << sentText.constData();
        EXPECT_TRUE(sentText.contains(rc4Hex(kNewPassword, kFieldKey))) << sentText.constData();
        EXPECT_EQ(edits[0].value("reply_code").toInt(), 0x81F98);
        EXPECT_EQ(state.value("users").toObject().value("admin").toString(), QLatin1String(kNewPassword));
        EXPECT_EQ(s_steps->count(Mac(i), 5, 0x81F98), 1);
        // The camera object logs in again, with the new password.
        ASSERT_TRUE(Object(i));
        EXPECT_EQ(Object(i)->GetPassword(), QLatin1String(kNewPassword));
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i) && !logins(i, t1).empty(); }, 60000));
        EXPECT_TRUE(RowOnline(i));
    }
    // The weak camera left its weak state.
    EXPECT_FALSE(camera(kWeak).value("faults").toObject().contains("weak_password"));
    EXPECT_FALSE(Object(kWeak)->IsEasyPassword());
    // The program's own login is unchanged.
    EXPECT_EQ(theApp.GetPsw(), QLatin1String(kLogin));
    EXPECT_EQ(tab->getPswStr(), QLatin1String(kLogin));
}

TEST_F(SearchTabLab, RebootByBroadcastReachesBothSubnetsInMacOrder)
{
    FormTabSearch* tab = SearchTab();
    UncheckAll();
    const double t0 = Now();
    {
        // Nothing checked: the question, then the refusal.
        BoxAnswerer boxes;
        Click(TabButton("pushButton_batchReboot"));
        EXPECT_EQ(boxes.texts(),
                  (QStringList{"Warning/Do you want to reboot?", "ERROR/Please check the device!"}));
    }
    std::vector<int> batch = kRebootMain;
    for (int k = 0; k < 4; ++k)
        batch.push_back(MainCameras() + k);
    ASSERT_TRUE(CheckRows(batch));
    {
        // The question answered "Cancel".
        BoxAnswerer boxes(false);
        Click(TabButton("pushButton_batchReboot"));
        EXPECT_EQ(boxes.texts(), QStringList{"Warning/Do you want to reboot?"});
    }
    QTest::qWait(300);
    EXPECT_EQ(ConfigDatagramsSince(t0), 0);

    std::map<int, int> before;
    for (int i : batch)
        before[i] = Reboots(i);
    const double t1 = Now();
    {
        BoxAnswerer boxes;
        Click(TabButton("pushButton_batchReboot"));
        EXPECT_EQ(boxes.texts(), QStringList{"Warning/Do you want to reboot?"});
    }
    ASSERT_NE(tab->batchJob(9), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !tab->batchJob(9)->isRunning(); }, 30000));
    QTest::qWait(50);

    std::vector<int> byMac = batch;
    std::sort(byMac.begin(), byMac.end(), [](int a, int b) { return Mac(a) < Mac(b); });
    const std::vector<QJsonObject> sent = datagrams(26, t1);
    ASSERT_EQ(sent.size(), byMac.size());
    std::map<int, double> sentAt;
    for (std::size_t k = 0; k < sent.size(); ++k) {
        const QJsonObject& d = sent[k];
        const int i = byMac[k];
        SCOPED_TRACE("datagram " + std::to_string(k) + ", camera " + std::to_string(i));
        const QString body =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<reboot mac='%1'/>\n</root>\n")
                .arg(Mac(i));
        EXPECT_EQ(d.value("body").toString(), body);
        EXPECT_EQ(d.value("mac").toString().toUpper(), Mac(i));
        EXPECT_EQ(d.value("target").toString(), TargetOf(Mac(i)));
        EXPECT_EQ(d.value("size").toInt(), 108 + body.toUtf8().size());
        EXPECT_EQ(d.value("action").toString(), QStringLiteral("reboot"));
        sentAt[i] = d.value("time").toDouble();
        EXPECT_EQ(s_steps->count(Mac(i), 9, 1), 1);
        EXPECT_EQ(Cell(i, FormTabSearch::ColStatus), QStringLiteral("Rebooting..."));
    }
    // 100 ms after each camera.
    ExpectPauses(sent, 0.100);
    EXPECT_EQ(ConfigDatagramsSince(t1), int(batch.size()));
    for (int i : batch)
        EXPECT_TRUE(WaitFor([&] { return Reboots(i) == before[i] + 1; }, 10000)) << "camera " << i;

    // The main subnet's cameras log in again after their restart; one
    // with a changed password logs in with it.
    for (int i : kRebootMain) {
        SCOPED_TRACE("camera " + std::to_string(i));
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i) && !logins(i, sentAt[i]).empty(); }, 60000));
        EXPECT_TRUE(RowOnline(i));
    }
    for (int i : {42, 43}) {
        const std::vector<QJsonObject> logins = camsim::logins(i, sentAt[i]);
        ASSERT_FALSE(logins.empty());
        EXPECT_TRUE(queryText(logins.back()).contains(loginDigest("admin", kNewPassword)))
            << queryText(logins.back()).constData();
    }
    EXPECT_EQ(theApp.UdpSocketUsers(), 0);
}

TEST_F(SearchTabLab, FirmwareUpgradeOfTwelveCamerasWithAtMostThreeAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("camera-v1091.dev");
    const QString wrongMagic = dir.filePath("wrong.dev");
    const QString tooShort = dir.filePath("short.dev");
    const QByteArray package = FirmwarePackage();
    ASSERT_TRUE(WriteFile(good, package));
    ASSERT_TRUE(WriteFile(wrongMagic, QByteArray(4096, 'Z')));
    ASSERT_TRUE(WriteFile(tooShort, QByteArray("ABUF123456")));
    UncheckAll();
    controlRequest("DELETE", "/uploads");
    QLineEdit* path = TabLineEdit("lineEdit_update_file");
    ASSERT_NE(path, nullptr);
    const QString pathBefore = path->text();

    {
        // Nothing checked.
        BoxAnswerer boxes;
        Click(TabButton("pushButton_firmwareUpgrade"));
        EXPECT_EQ(boxes.texts(), QStringList{"ERROR/Please check the device!"});
    }
    // Packages that are not one, chosen in the file dialog.
    struct Bad
    {
        QString file;
        const char* box;
    };
    for (const Bad& b : {Bad{wrongMagic, "Vantrel/Not upgrade package file!"},
                         Bad{tooShort, "Vantrel/Failed to parse file!"}}) {
        BoxAnswerer boxes;
        FileDialogAnswerer files(b.file);
        Click(TabButton("toolButton_firmwareUpgrade"));
        EXPECT_EQ(files.answered, 1);
        EXPECT_EQ(files.refused, 0) << "the file dialog did not take the path";
        EXPECT_EQ(boxes.texts(), QStringList{QLatin1String(b.box)});
        EXPECT_EQ(path->text(), pathBefore);
    }
    ASSERT_TRUE(CheckRows(kUpgrade));
    {
        // A file that does not exist, typed in.
        BoxAnswerer boxes;
        TypeInto(path, dir.filePath("missing.dev"));
        Click(TabButton("pushButton_firmwareUpgrade"));
        EXPECT_EQ(boxes.texts(), QStringList{"Vantrel/File opening failed!"});
    }
    EXPECT_EQ(getJson("/uploads").object().value("total").toInt(), 0);

    // The package, chosen in the file dialog.
    {
        FileDialogAnswerer files(good);
        Click(TabButton("toolButton_firmwareUpgrade"));
        EXPECT_EQ(files.answered, 1);
        EXPECT_EQ(files.refused, 0) << "the file dialog did not take the path";
    }
    ASSERT_EQ(path->text(), good);
    EXPECT_EQ(AppConfig::UpgradeFilePath, good);

    QElapsedTimer clock;
    clock.start();
    {
        BoxAnswerer boxes;
        Click(TabButton("pushButton_firmwareUpgrade"));
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
    }
    auto done = [&] {
        for (int i : kUpgrade)
            if (s_steps->count(Mac(i), 1, 0) == 0)
                return false;
        return !theApp.IsUpgrading();
    };
    ASSERT_TRUE(WaitFor(done, 240000)) << "not every upload ended";
    std::printf("upgrade of %zu cameras: %lld ms\n", kUpgrade.size(), (long long)clock.elapsed());
    QTest::qWait(50);

    const QJsonObject uploads = getJson("/uploads").object();
    EXPECT_EQ(uploads.value("total").toInt(), int(kUpgrade.size()));
    EXPECT_EQ(uploads.value("peak").toInt(), 3) << "uploads at once";
    EXPECT_EQ(uploads.value("active").toInt(), 0);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    for (int i : kUpgrade) {
        SCOPED_TRACE("camera " + std::to_string(i));
        const QJsonObject state = camera(i);
        EXPECT_EQ(state.value("firmware").toString(), QLatin1String(kNewFirmware));
        const QJsonObject upload = state.value("upload").toObject();
        EXPECT_EQ(upload.value("sha256").toString(), digest);
        EXPECT_EQ(upload.value("size").toInt(), package.size());
        // The Status cell shows the success, unless a later login report
        // of the restarted camera has replaced it.
        const QString status = Cell(i, FormTabSearch::ColStatus);
        EXPECT_TRUE(status == QLatin1String("Upgrade success")
                    || status.startsWith(QLatin1String("Log")))
            << status.toStdString();
    }
    // Nobody else was sent a package.
    for (const StepLog::Entry& e : s_steps->all()) {
        if (e.step == 1) {
            EXPECT_TRUE(std::count(kUpgrade.begin(), kUpgrade.end(), IndexOf(e.mac)) == 1)
                << e.mac.toStdString();
        }
    }
    // The cameras restart into the new firmware and log in again.
    for (int i : kUpgrade)
        EXPECT_TRUE(WaitFor([&] { return IsOpen(i); }, 90000)) << "camera " << i;
}
