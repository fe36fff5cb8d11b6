#include "formparamadddevice.h"

#include "ipassign.h"

#include "fennick/appconfig.h"
#include "fennick/errortext.h"
#include "ui/tiplabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>

FormParamAddDevice::FormParamAddDevice(QWidget* parent)
    : QWidget(parent), m_host(parent)
{
    setObjectName(QStringLiteral("FormParamAddDevice"));
    setWindowTitle(QStringLiteral("Form"));
    resize(619, 404);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    int row = 0;
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumSize(200, 30);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto addRow = [&](QList<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w);
        h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        grid->addLayout(h, row++, 0);
    };

    lineEdit_startIP = edit("lineEdit_startIP");
    pushButton = button("pushButton", tr("check"));
    addRow({label("label_startIP", tr("Start IP:")), lineEdit_startIP, pushButton});
    lineEdit_port = edit("lineEdit_port");
    addRow({label("label_port", tr("Port:")), lineEdit_port});
    lineEdit_username = edit("lineEdit_username");
    addRow({label("label_username", tr("Username:")), lineEdit_username});
    lineEdit_password = edit("lineEdit_password");
    lineEdit_password->setEchoMode(QLineEdit::Password);
    addRow({label("label_password", tr("Password:")), lineEdit_password});
    pushButton_add = button("pushButton_add", tr("Add"));
    pushButton_cancel = button("pushButton_cancel", tr("Cancel"));
    addRow({label("label", QString()), pushButton_add, pushButton_cancel});
    QLabel* indent = label("label_3", QString());
    indent->setMinimumSize(100, 30);
    label_configTip = new QLabel(this);
    label_configTip->setObjectName(QStringLiteral("label_configTip"));
    m_tip = new ::TipLabel(label_configTip, this);
    label_configTip->setFixedSize(300, 30);
    label_configTip->setWordWrap(true);
    addRow({indent, label_configTip});
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);

    InitInputRange();
    InitCtrlValue();
    QMetaObject::connectSlotsByName(this);
}

void FormParamAddDevice::InitInputRange()
{
    lineEdit_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), this));
}

void FormParamAddDevice::InitCtrlValue()
{
    lineEdit_startIP->setText(QStringLiteral("192.168.2.100"));
    lineEdit_port->setText(QStringLiteral("80"));
    lineEdit_username->setText(QStringLiteral("admin"));
    // The cameras' factory password: a setting of the program.
    lineEdit_password->setText(AppConfig::Builtins.factoryPassword);
}

void FormParamAddDevice::tip(const QString& text, bool red)
{
    m_tip->Show(text, !red);
}

bool FormParamAddDevice::VerifyData()
{
    const adddevice::CheckResult r = adddevice::CheckEntries(
        {lineEdit_startIP->text(), lineEdit_port->text(), lineEdit_username->text(),
         lineEdit_password->text()});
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
    switch (ipassign::Probe().Probe(address)) {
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

void FormParamAddDevice::on_pushButton_cancel_clicked()
{
    close();
    if (m_host)
        m_host->close();
}

void FormParamAddDevice::ShowAddResult(const QString& ip, int result)
{
    if (result == 0)
        tip(tr("The device %1 has been added!").arg(ip), false);
    else
        tip(GetZvkErrorInfo(0, quint32(result)), true);
}
