/*
 * Builds a form of four prefilled entry fields and turns them into one text record for whoever
 * listens to AddDevice. The Add and check buttons read the fields at the moment of the click, and
 * nothing typed is kept in a member. VerifyData has to pass before a record is made, and it may
 * also rewrite the port field on the way. Failed checks, probe answers and the outcome given to
 * ShowAddResult all go through tip() to the same label.
 */
#include "formparamadddevice.h"

#include "ipassign.h"

#include "fennick/appconfig.h"
#include "fennick/errortext.h"
#include "ui/formrows.h"
#include "ui/tiplabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

FormParamAddDevice::FormParamAddDevice(QWidget* parent)
    : QWidget(parent), m_host(parent)
{
    setObjectName(QStringLiteral("FormParamAddDevice"));
    setWindowTitle(QStringLiteral("Form"));
    resize(619, 404);
    FormRows rows = FormRows::Popup(this, 100);
    rows.column()->setObjectName(QStringLiteral("gridLayout"));
    lineEdit_startIP = rows.MakeEdit("lineEdit_startIP", 200, 30);
    pushButton = rows.MakeButton("pushButton", tr("check"));
    rows.Row("label_startIP", tr("Start IP:"), {lineEdit_startIP, pushButton});
    // The port's range beside it, as every port field of the program has.
    lineEdit_port = rows.MakeEdit("lineEdit_port", 200, 30);
    rows.Row("label_port", tr("Port:"), {lineEdit_port, rows.MakeLabel("label_portTip", QStringLiteral("(1-65535)"))});
    lineEdit_username = rows.Edit("label_username", tr("Username:"), "lineEdit_username", 200, 30);
    lineEdit_password = rows.MakeEdit("lineEdit_password", 200, 30);
    lineEdit_password->setEchoMode(QLineEdit::Password);
    rows.Row("label_password", tr("Password:"), {lineEdit_password});
    pushButton_add = rows.MakeButton("pushButton_add", tr("Add"));
    pushButton_cancel = rows.MakeButton("pushButton_cancel", tr("Cancel"));
    rows.Row("label", QString(), {pushButton_add, pushButton_cancel});
    label_configTip = rows.MakeTip("label_configTip");
    // The leading :: is needed: inside this class the plain name TipLabel means the member
    // function that returns the label, not the type.
    m_tip = new ::TipLabel(label_configTip, this);
    label_configTip->setFixedSize(300, 30);
    label_configTip->setWordWrap(true);
    rows.Row("label_3", QString(), {label_configTip});
    rows.Stretch();

    InitInputRange();
    InitCtrlValue();
    // Connects the on_..._... slots by object name, so it must follow the making and naming of the
    // widgets. A button renamed without its slot would do nothing when clicked.
    QMetaObject::connectSlotsByName(this);
}

void FormParamAddDevice::InitInputRange()
{
    // Validator and length limit let up to five digits be typed, so 70000 can still be entered;
    // the range is left to VerifyData.
    lineEdit_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this));
    lineEdit_port->setMaxLength(5);
}

void FormParamAddDevice::InitCtrlValue()
{
    lineEdit_startIP->setText(QStringLiteral("192.168.2.100"));
    lineEdit_port->setText(QStringLiteral("80"));
    lineEdit_username->setText(QStringLiteral("admin"));
    // The cameras' factory password: a setting of the program.
    lineEdit_password->setText(AppConfig::Builtins.factoryPassword);
}

// TipLabel::Show takes the opposite flag, false for red, so the argument is turned round here.
void FormParamAddDevice::tip(const QString& text, bool red)
{
    m_tip->Show(text, !red);
}

bool FormParamAddDevice::VerifyData()
{
    const adddevice::CheckResult r = adddevice::CheckEntries(
        {lineEdit_startIP->text(), lineEdit_port->text(), lineEdit_username->text(),
         lineEdit_password->text()});
    // With 70000 typed, the check hands back "65535" and the field is changed to match, so the
    // user sees the port that will be used. An unchanged text is not set again.
    if (r.port != lineEdit_port->text())
        lineEdit_port->setText(r.port);
    switch (r.check) {
    case adddevice::Check::Ok: return true;
    case adddevice::Check::AddressError: tip(tr("Start IP error!"), true); break;
    case adddevice::Check::PortError: tip(tr("Port error!"), true); break;
    case adddevice::Check::UserCjk: tip(tr("Username special characters exist!"), true); break;
    case adddevice::Check::UserTooLong:
        tip(tr("The user name is longer than 32 bytes!"), true);
        break;
    case adddevice::Check::PasswordCjk:
        tip(tr("Passwords special characters exist!"), true);
        break;
    case adddevice::Check::PasswordTooLong:
        tip(tr("The password is longer than 16 bytes!"), true);
        break;
    }
    return false;
}

// Tests the address alone; port and login may still be wrong. ParseAddress serves as a yes or no
// here, and the probe gets the text, not the parsed number.
void FormParamAddDevice::on_pushButton_clicked()
{
    quint32 address = 0;
    if (!ipassign::ParseAddress(lineEdit_startIP->text(), address)) {
        tip(tr("Start IP error!"), true);
        return;
    }
    CheckIP(lineEdit_startIP->text());
}

void FormParamAddDevice::CheckIP(const QString& address)
{
    switch (ipassign::Probe().probe(address)) {
    case ipassign::ReachabilityProbe::Answered: slot_deviceOnlineTip(); break;
    case ipassign::ReachabilityProbe::Silent: slot_deviceNotOnlineTip(); break;
    case ipassign::ReachabilityProbe::NotRun: slot_checkNotRunTip(); break;
    }
}

void FormParamAddDevice::slot_deviceOnlineTip()
{
    tip(tr("The IP is online!"), false);
}

void FormParamAddDevice::slot_deviceNotOnlineTip()
{
    tip(tr("The IP is not online!"), true);
}

void FormParamAddDevice::slot_checkNotRunTip()
{
    tip(tr("The IP check could not run!"), true);
}

void FormParamAddDevice::slot_defaultTip()
{
    m_tip->Clear();
}

// VerifyData shows the tip for a bad entry. The entries are then checked a second time because
// VerifyData returns no values and may have changed the port field; address and port of the record
// come from this second result, name and password from the fields.
void FormParamAddDevice::on_pushButton_add_clicked()
{
    if (!VerifyData())
        return;
    const adddevice::CheckResult r = adddevice::CheckEntries(
        {lineEdit_startIP->text(), lineEdit_port->text(), lineEdit_username->text(),
         lineEdit_password->text()});
    const _ZVK_ADDDEVICE_CFG_S record = adddevice::MakeRecord(
        r.ip, r.portValue, lineEdit_username->text(), lineEdit_password->text());
    emit AddDevice(adddevice::RecordText(record));
}

// The host is the parent given at construction and may be null; then the form closes alone.
void FormParamAddDevice::on_pushButton_cancel_clicked()
{
    close();
    if (m_host)
        m_host->close();
}

// The address is used for the success text; for a failure the code alone is looked up.
void FormParamAddDevice::ShowAddResult(const QString& ip, int result)
{
    if (result == 0)
        tip(tr("The device %1 has been added!").arg(ip), false);
    else
        tip(GetZvkErrorInfo(0, quint32(result)), true);
}
