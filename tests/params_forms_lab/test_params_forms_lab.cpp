// The system forms against the camera simulator inside the test network: the
// real controller and SDK, the forms offscreen, message boxes answered.
// What a read shows and what a save or command puts on the wire, in the
// simulator's request log.
#include "forms_lab.h"
#include "widget_support.h"

#include "fennick/fennickapp.h"
#include "params/formparamaccount.h"
#include "params/formparamautomaintain.h"
#include "params/formparamdate.h"
#include "params/formparamdeviceinfo.h"
#include "params/formparamreboot.h"
#include "params/formparamreset.h"
#include "ui/quihelper.h"
#include "ui/quimessagebox.h"

#include <QRegularExpression>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace camsim;

namespace {

// The data documents of camera index's requests to path (after since).
QStringList Documents(int index, const char* pathPart, double since)
{
    QStringList docs;
    for (const QJsonObject& r : requests(index, since)) {
        const QJsonObject query = r.value("query").toObject();
        QStringList args;
        for (const QString& key : query.keys()) {
            if (key != QLatin1String("data") && key != QLatin1String("auth"))
                args << key + "=" + query.value(key).toString();
        }
        const QString target = r.value("path").toString() + "?" + args.join("&");
        if (!target.contains(QLatin1String(pathPart)))
            continue;
        docs << r.value("query").toObject().value("data").toString();
    }
    return docs;
}

class FormsLab : public FormsLabBase
{
protected:
    void SetUp() override
    {
        RequireCameras({0, 1, 2, 3});
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            clearFaults(i);
        s_app->SetAuth("admin", "admin123");
        ControllerLab::TearDown();
    }
    // Checks camera index alone and shows it in form.
    void Show(ParamForm& form, int index)
    {
        s_app->SetCheckedFlagAll(false);
        s_app->QueryObject(macOf(index))->SetCheckedFlag(true);
        form.UpdateMac(macOf(index));
        emit form.RequestParam();
        QTest::qWait(300);
    }
    static void Click(QWidget& form, const char* name)
    {
        form.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        QTest::qWait(300);
    }

    BoxAnswerer m_boxes;
};

}  // namespace

// Scheduled Restart: the read shows the simulator's schedule; a save changes
// the edited field and sends back the rest as read; a read fault gives the
// box and the next save sends no set=.
TEST_F(FormsLab, ScheduledRestartRoundTripAndReadFault)
{
    FormParamAutoMaintain form(nullptr, s_app);
    Show(form, 0);
    auto* minute = form.findChild<QLineEdit*>("lineEdit_time2");
    ASSERT_FALSE(minute->text().isEmpty());
    minute->setText("17");
    double since = wallSeconds();
    Click(form, "pushButton_save");
    QStringList sets = Documents(0, "set=reboot_scheme", since);
    ASSERT_EQ(sets.size(), 1) << sets.join("\n").toStdString();
    // The camera's own element goes back, in its own quotes.
    EXPECT_TRUE(sets[0].contains(QRegularExpression("minute=['\"]17['\"]"))) << sets[0].toStdString();
    EXPECT_EQ(form.findChild<QLabel*>("label_tipMessage")->text(), "Configuration success!");
    Click(form, "pushButton_refresh");
    EXPECT_EQ(minute->text(), "17");

    setFaults(0, QJsonObject{{"code", 0x81F04}, {"match", "get=reboot_scheme"}});
    Click(form, "pushButton_refresh");
    EXPECT_EQ(m_boxes.messages().join("|"), "Failed to get parameters!");
    since = wallSeconds();
    Click(form, "pushButton_save");
    EXPECT_TRUE(Documents(0, "set=reboot_scheme", since).isEmpty());
    EXPECT_EQ(m_boxes.messages().size(), 2);
}

// Accounts: add and delete round trips; an Operator login may not delete.
TEST_F(FormsLab, AccountsAddDeleteAndRights)
{
    FormParamAccount form(nullptr, s_app);
    Show(form, 1);
    const int before = form.Model()->rowCount();
    ASSERT_GE(before, 1);
    form.findChild<QPushButton*>("pushButton_add")->click();
    form.findChild<QLineEdit*>("lineEdit_account")->setText("labuser");
    form.findChild<QLineEdit*>("lineEdit_password")->setText("Abc123!@#");
    form.findChild<QLineEdit*>("lineEdit_confirm")->setText("Abc123!@#");
    form.findChild<QComboBox*>("comboBox_authority")->setCurrentIndex(1);
    const double since = wallSeconds();
    Click(form, "pushButton_submit");
    const QStringList adds = Documents(1, "act=user_add", since);
    ASSERT_EQ(adds.size(), 1);
    EXPECT_TRUE(adds[0].contains("username='labuser'")) << adds[0].toStdString();
    ASSERT_EQ(form.Model()->rowCount(), before + 1);
    const int row = before;
    EXPECT_EQ(form.Model()->item(row, 0)->text(), "labuser");

    // The Operator "labuser" may not delete.
    s_app->SetAuth("labuser", "Abc123!@#");
    auto* table = form.findChild<QTableView*>("tableView");
    qobject_cast<QAbstractButton*>(table->indexWidget(form.Model()->index(row, 2)))->click();
    QTest::qWait(300);
    EXPECT_EQ(m_boxes.messages().join("|"), "Insufficient Permissions!");
    EXPECT_TRUE(Documents(1, "act=user_del", since).isEmpty());

    s_app->SetAuth("admin", "admin123");
    qobject_cast<QAbstractButton*>(table->indexWidget(form.Model()->index(row, 2)))->click();
    QTest::qWait(300);
    const QStringList dels = Documents(1, "act=user_del", since);
    ASSERT_EQ(dels.size(), 1);
    EXPECT_TRUE(dels[0].contains("username='labuser'"));
    EXPECT_EQ(form.Model()->rowCount(), before);
}

// Reboot and a reset by module: the commands the simulator receives.
TEST_F(FormsLab, RebootAndResetByModule)
{
    FormParamReset reset(nullptr, s_app);
    Show(reset, 2);
    auto* module = reset.findChild<QComboBox*>("comboBox_module");
    module->setCurrentIndex(module->findText("Image"));
    double since = wallSeconds();
    Click(reset, "pushButton_reset");
    const QStringList resets = Documents(2, "act=reset", since);
    ASSERT_EQ(resets.size(), 1);
    EXPECT_TRUE(resets[0].contains("<reset filter='' module='6,11,12,13,14' reboot='0' />"))
        << resets[0].toStdString();
    EXPECT_EQ(reset.findChild<QLabel*>("label_tipMessage")->text(), "Reset success!");

    FormParamReboot reboot(nullptr, s_app);
    Show(reboot, 3);
    since = wallSeconds();
    Click(reboot, "pushButton_reboot");
    EXPECT_EQ(reboot.findChild<QLabel*>("label_tipMessage")->text(), "Reboot success!");
    EXPECT_EQ(Documents(3, "act=reboot", since).size(), 1);
}

// Information: a UTF-8 name round trip; of two checked cameras, one refusing,
// both are written, the refusing one is reported and the tip is red.
TEST_F(FormsLab, InformationBatchWithOneRefusingCamera)
{
    int reported = 0;
    QObject context;
    QObject::connect(s_app, &FennickApp::ShowConfigureStatus, &context,
                     [&](DeviceObjectList list) { reported += list.size(); });
    FormParamDeviceInfo form(nullptr, s_app);
    Show(form, 0);
    auto* name = form.findChild<QLineEdit*>("lineEdit_deviceName");
    ASSERT_FALSE(name->text().isEmpty());
    const QString utf8 = QString::fromUtf8("\xe5\xa4\xa7\xe9\x97\xa8 1");
    name->setText(utf8);
    double since = wallSeconds();
    Click(form, "pushButton_save");
    EXPECT_EQ(Documents(0, "set=deviceinfo", since).size(), 1);
    EXPECT_EQ(name->text(), utf8);   // the read after the save

    setFaults(1, QJsonObject{{"code", 0x81F03}, {"match", "set=deviceinfo"}});
    s_app->QueryObject(macOf(1))->SetCheckedFlag(true);
    name->setText("Two");
    since = wallSeconds();
    Click(form, "pushButton_save");
    EXPECT_EQ(Documents(0, "set=deviceinfo", since).size(), 1);
    EXPECT_EQ(Documents(1, "set=deviceinfo", since).size(), 1);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(form.findChild<QLabel*>("label_tipMessage")->text(), "Configuration failure!");
}

// Date and Time (on a camera that no test reset or rebooted): the read shows the simulator's clock and NTP settings; the
// NTP save sends the edited server.
TEST_F(FormsLab, DateAndTimeReadAndNtpSave)
{
    FormParamDate form(nullptr, s_app);
    Show(form, 0);
    EXPECT_FALSE(form.findChild<QLineEdit*>("lineEdit_deviceTime")->text().isEmpty());
    EXPECT_FALSE(form.findChild<QLineEdit*>("lineEdit_port")->text().isEmpty());
    form.findChild<QLineEdit*>("lineEdit_ntpIp")->setText("time.lab.example");
    form.findChild<QLineEdit*>("lineEdit_port")->setText("123");
    const double since = wallSeconds();
    Click(form, "pushButton_save");
    const QStringList sets = Documents(0, "set=ntp", since);
    ASSERT_EQ(sets.size(), 1) << m_boxes.messages().join("|").toStdString();
    EXPECT_TRUE(sets[0].contains(QRegularExpression("server=['\"]time\\.lab\\.example['\"]")))
        << sets[0].toStdString();
    EXPECT_EQ(form.findChild<QLineEdit*>("lineEdit_ntpIp")->text(), "time.lab.example");
    EXPECT_TRUE(m_boxes.boxes.isEmpty()) << m_boxes.messages().join("|").toStdString();
}
