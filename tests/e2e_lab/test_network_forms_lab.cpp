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
//      the same way.
#include "params_tab_lab.h"

#include "params/formparamnetwork.h"
#include "params/formparamport.h"
#include "params/formtabparam.h"
#include "search/formtabsearch.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace camsim;
using namespace paramslab;

namespace {

constexpr int kPorts = 1;     // its HTTP port moves
constexpr int kAddress = 2;   // its address moves
constexpr int kCameras = 4;

const char* const kNet = "/cgi/network.cgi?get=net";
const char* const kEth = "/cgi/network.cgi?get=eth";

QString Ip(int index)
{
    return camera(index).value(QLatin1String("ip")).toString();
}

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

class NetworkFormsLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.startMs = 60000;
        StartProgram(o);
    }
    static void TearDownTestSuite() { StopProgram(); }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(ParamsTab::Show());
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < kCameras; ++i)
            clearFaults(i);
    }
};

ParamForm* Open(int index, const char* page)
{
    if (!ParamsTab::ClickCamera(index))
        return nullptr;
    ParamForm* form = ParamsTab::OpenPage(QStringLiteral("Time and Network"), QLatin1String(page));
    if (!ParamsTab::WaitRead(form))
        return nullptr;
    return form;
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

TEST_F(NetworkFormsLab, IpAddressFollowsANewAddress)
{
    BoxAnswerer boxes;
    auto* form = qobject_cast<FormParamNetwork*>(Open(kAddress, "IP Address"));
    ASSERT_NE(form, nullptr);
    const QString oldIp = Ip(kAddress);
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
    EXPECT_EQ(Ip(kAddress), newIp);
    EXPECT_NE(Object(kAddress).data(), old.data());
    EXPECT_TRUE(IsOpen(kAddress));
    EXPECT_STREQ(Record(kAddress).DeviceIp, newIp.toLatin1().constData());
    EXPECT_TRUE(WaitFor([&] { return Cell(kAddress, FormTabSearch::ColIp) == newIp; }, 10000))
        << Cell(kAddress, FormTabSearch::ColIp).toStdString();
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_ipv4")->text(), newIp);
    EXPECT_EQ(Field(StoredFields(kAddress, kEth), "eth[0]@ip"), newIp);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}
