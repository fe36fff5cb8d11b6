// The stream-service and platform-access pages end to end: the program
// started as main() starts it, in a test network of 3 simulated cameras,
// each page opened through the configuration tab's tree and tabs, filled by
// its read of the simulator, edited with the keyboard and mouse and saved;
// the simulator's store then differs from before in the edited fields
// alone.
//
// One case per page, in the order of the "Services Security" group: ONVIF,
// RTSP (its address tips, its port check), RTP, RTMP (the other stream
// type's push address kept), P2P Mobile View (the cloud id polled until it
// arrives and shown as a QR code), HIK and MEARI.
#include "params_tab_lab.h"

#include "forms/camerapoller.h"
#include "params/formparammobileview.h"
#include "params/formtabparam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace camsim;
using namespace paramslab;

namespace {

// The camera of every case (full profile, Meari platform switched on).
constexpr int kCamera = 0;
constexpr int kCameras = 3;

const char* const kGroup = "Services Security";
const char* const kOnvif = "/cgi/network.cgi?get=onvif";
const char* const kRtsp = "/cgi/network.cgi?get=rtsp";
const char* const kRtp = "/cgi/network.cgi?get=rtp";
const char* const kRtmp = "/cgi/network.cgi?get=rtmp";
const char* const kMobile = "/cgi/network.cgi?get=mobile";
const char* const kCuid = "/cgi/network.cgi?get=mobile_cuid";
const char* const kHik = "/cgi/network.cgi?get=hik";
const char* const kMeari = "/cgi/network.cgi?get=meari";
const char* const kNet = "/cgi/network.cgi?get=net";

// The cloud id the simulator reports, in base64 ("VANTREL-LAB-0001").
const char* const kCloudId = "VkFOVFJFTC1MQUItMDAwMQ==";

void ClickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

class ServiceFormsLab : public ParamsTabSuite
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        o.prepareCameras = [] {
            postJson("/cameras/" + std::to_string(kCamera) + "/identity", QJsonObject{{"meari", true}});
        };
        o.startMs = 60000;
        StartProgram(o);
    }

protected:
    void SetUp() override
    {
        ParamsTabSuite::SetUp();
        if (!HasFatalFailure())
            theApp.SetCheckedFlagAll(false);
    }
    void TearDown() override { ClearFaults(kCameras); }

    // The page after a click on the camera and its read.
    static ParamForm* Open(const char* page)
    {
        return ParamsTab::OpenRead(kCamera, QLatin1String(kGroup), QLatin1String(page));
    }

    // Saves and checks the success tip and which stored fields changed.
    static void SaveChanging(ParamForm* form, const char* stored, const char* written,
                             const QMap<QString, QString>& before, const std::set<std::string>& changed)
    {
        paramslab::SaveChanging(form, "pushButton_save", kCamera, written, stored, before, changed);
        ExpectSuccessTip(form);
    }
};

// ---------------------------------------------------------------------------

TEST_F(ServiceFormsLab, OnvifSwitchesRoundTripAndTheNamesStay)
{
    BoxAnswerer boxes;
    ParamForm* form = Open("ONVIF");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCamera, kOnvif);
    const char* boxesShown[][2] = {{"checkBox_enable", "@on"},
                                   {"checkBox_syncTime", "@synctime"},
                                   {"checkBox_syncParam", "@syncparam"},
                                   {"checkBox_authorized", "@authorized"},
                                   {"checkBox_compatibleMode", "@compatiblemode"}};
    for (const auto& b : boxesShown)
        EXPECT_EQ(Child<QCheckBox>(form, b[0])->isChecked(), Field(before, b[1]) == "1") << b[0];
    ClickBox(Child<QCheckBox>(form, "checkBox_compatibleMode"));
    // The camera in focus alone is checked.
    Object(kCamera)->SetCheckedFlag(true);
    SaveChanging(form, kOnvif, "set=onvif", before, {"compatiblemode"});
    EXPECT_FALSE(Field(StoredFields(kCamera, kOnvif), "@companyname").isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ServiceFormsLab, RtspTipsPortCheckAndSaveToTheCameraInFocus)
{
    BoxAnswerer boxes;
    ParamForm* form = Open("RTSP");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCamera, kRtsp);
    const QString port = Field(before, "@port");
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_port")->text(), port);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_mtu")->text(), Field(before, "@mtu"));
    EXPECT_EQ(Child<QCheckBox>(form, "checkBox_authorized")->isChecked(), Field(before, "@authorized") == "1");
    const QString http = Field(StoredFields(kCamera, kNet), "@http");
    auto* tips = Child<QLabel>(form, "label_right_pathTips");
    EXPECT_TRUE(tips->text().contains(QStringLiteral("rtsp://%1:%2/media/live/1/1").arg(CameraIp(kCamera), port)))
        << tips->text().toStdString();
    EXPECT_TRUE(tips->text().contains(
        QStringLiteral("http://%1:%2/cgi/special.cgi?act=snapshot&stream=1").arg(CameraIp(kCamera), http)));
    EXPECT_FALSE(tips->text().contains(QLatin1Char('@')));
    EXPECT_EQ(tips->textFormat(), Qt::PlainText);

    // The camera's HTTP port is refused, read fresh from the camera.
    TypeInto(Child<QLineEdit>(form, "lineEdit_port"), http);
    double since = Now();
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Port in use!");
    EXPECT_EQ(Writes(kCamera, since), 0);
    EXPECT_EQ(Requests(kCamera, "get=net", since).size(), 1u);

    // Another camera checked: the write goes to the camera in focus alone.
    TypeInto(Child<QLineEdit>(form, "lineEdit_port"), port);
    TypeInto(Child<QLineEdit>(form, "lineEdit_mtu"), QStringLiteral("1300"));
    Object(1)->SetCheckedFlag(true);
    since = Now();
    SaveChanging(form, kRtsp, "set=rtsp", before, {"mtu"});
    EXPECT_EQ(Writes(1, since), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ServiceFormsLab, RtpDestinationRoundTrip)
{
    BoxAnswerer boxes;
    ParamForm* form = Open("RTP");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCamera, kRtp);
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_url")->text(), Field(before, "@url"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_port")->text(), Field(before, "@rtpport"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_mtu")->text(), Field(before, "@mtu"));
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_streamId")->itemText(0), "Stream1");
    // A leading zero is refused before anything is sent.
    TypeInto(Child<QLineEdit>(form, "lineEdit_url"), QStringLiteral("239.0.0.010"));
    Object(kCamera)->SetCheckedFlag(true);
    const double since = Now();
    Press(form, "pushButton_save");
    EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "IP address error!");
    EXPECT_EQ(Writes(kCamera, since), 0);
    EXPECT_TRUE(Requests(kCamera, "get=rtsp", since).empty());   // no port check either

    TypeInto(Child<QLineEdit>(form, "lineEdit_url"), QStringLiteral("239.0.0.20"));
    TypeInto(Child<QLineEdit>(form, "lineEdit_port"), QStringLiteral("6004"));
    SaveChanging(form, kRtp, "set=rtp", before, {"url", "rtpport"});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ServiceFormsLab, RtmpSaveKeepsTheOtherStreamTypesAddress)
{
    BoxAnswerer boxes;
    ParamForm* form = Open("RTMP");
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = StoredFields(kCamera, kRtmp);
    // Stream type 1 has a server: it is shown.
    EXPECT_EQ(Child<QComboBox>(form, "comboBox_streamType")->currentText(), "Stream1");
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_server")->text(), Field(before, "url[0]@serverip"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_appName")->text(), Field(before, "url[0]@appname"));
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_streamID")->text(), Field(before, "url[0]@streamid"));
    TypeInto(Child<QLineEdit>(form, "lineEdit_streamID"), QStringLiteral("lab-key-7"));
    Object(kCamera)->SetCheckedFlag(true);
    SaveChanging(form, kRtmp, "set=rtmp", before, {"streamid"});
    const QMap<QString, QString> after = StoredFields(kCamera, kRtmp);
    EXPECT_EQ(Field(after, "url[0]@streamid"), "lab-key-7");
    EXPECT_EQ(Field(after, "url[1]@streamid"), Field(before, "url[1]@streamid"));
    EXPECT_FALSE(Field(after, "url[1]@serverip").isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ServiceFormsLab, MobileViewShowsTheCloudIdOnceItArrives)
{
    BoxAnswerer boxes;
    // The service on, and no cloud id yet.
    StoreWith(kCamera, kMobile, "on", QStringLiteral("1"));
    postJson("/cameras/" + std::to_string(kCamera) + "/config",
             QJsonObject{{kCuid, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><cuid></cuid></root>")}});
    auto* form = qobject_cast<FormParamMobileView*>(Open("P2P Mobile View"));
    ASSERT_NE(form, nullptr);
    auto* area = Child<QWidget>(form, "widget_qrcode");
    EXPECT_TRUE(Child<QCheckBox>(form, "checkBox_open")->isChecked());
    ASSERT_TRUE(WaitFor([&] { return form->Poller()->Rounds() >= 2; }, 10000));
    EXPECT_TRUE(area->isHidden());
    EXPECT_TRUE(form->Poller()->IsRunning());

    // The id arrives: the code and the service's id text show, the poll ends.
    postJson("/cameras/" + std::to_string(kCamera) + "/config",
             QJsonObject{{kCuid, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><cuid>%1</cuid></root>")
                                     .arg(QLatin1String(kCloudId))}});
    ASSERT_TRUE(WaitFor([&] { return area->isVisible(); }, 10000));
    EXPECT_FALSE(form->Poller()->IsRunning());
    EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_uid")->text(), Field(StoredFields(kCamera, kMobile), "@cuid"));
    EXPECT_EQ(Child<QLabel>(form, "label_qrcode")->pixmap(Qt::ReturnByValue).size(), QSize(200, 200));

    // Switched off and saved: "on" alone changes, the read after it hides
    // the code.
    const QMap<QString, QString> before = StoredFields(kCamera, kMobile);
    ClickBox(Child<QCheckBox>(form, "checkBox_open"));
    Object(kCamera)->SetCheckedFlag(true);
    SaveChanging(form, kMobile, "set=mobile", before, {"on"});
    ParamsTab::WaitRead(form);
    EXPECT_TRUE(WaitFor([&] { return area->isHidden(); }, 5000));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ServiceFormsLab, HikAndMeariPortsRoundTrip)
{
    BoxAnswerer boxes;
    struct Page
    {
        const char* page;
        const char* stored;
        const char* written;
        const char* port;
    };
    const Page pages[] = {{"HIK", kHik, "set=hik", "8010"}, {"MEARI", kMeari, "set=meari", "8110"}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        ParamForm* form = Open(p.page);
        ASSERT_NE(form, nullptr);
        const QMap<QString, QString> before = StoredFields(kCamera, p.stored);
        EXPECT_EQ(Child<QLineEdit>(form, "lineEdit_port")->text(), Field(before, "@port"));
        EXPECT_EQ(Child<QCheckBox>(form, "checkBox_enable")->isChecked(), Field(before, "@on") == "1");
        // The camera's RTSP port is refused.
        TypeInto(Child<QLineEdit>(form, "lineEdit_port"), Field(StoredFields(kCamera, kRtsp), "@port"));
        Object(kCamera)->SetCheckedFlag(true);
        const double since = Now();
        Press(form, "pushButton_save");
        EXPECT_EQ(Child<QLabel>(form, "label_tipMessage")->text(), "Port in use!");
        EXPECT_EQ(Writes(kCamera, since), 0);
        TypeInto(Child<QLineEdit>(form, "lineEdit_port"), QLatin1String(p.port));
        SaveChanging(form, p.stored, p.written, before, {"port"});
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
}

}  // namespace
