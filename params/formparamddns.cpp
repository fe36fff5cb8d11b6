#include "formparamddns.h"

#include "networkforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegExpValidator>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_DDNS>;

}  // namespace

FormParamDdns::FormParamDdns(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamDdns"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_enable = rows.Check("label", QString(), "checkBox_enableDdns", tr("Enable DDNS"));
    m_server = rows.Combo("label_serverType", tr("DDNS Server:"), "comboBox_serverType", 200);
    m_port = networkforms::PortRow(rows, "label_serverPort", tr("Server Port:"),
                                   "lineEdit_serverPort", "label_serverPortTip");
    m_domain = rows.Edit("label_domainName", tr("Domain Name:"), "lineEdit_domainName", 200);
    m_account = rows.Edit("label_account", tr("Account:"), "lineEdit_account", 200);
    m_password = rows.Edit("label_password", tr("Password:"), "lineEdit_password", 200);
    m_interval = rows.MakeEdit("lineEdit_checkInterval", 200);
    rows.Row("label_checkInterval", tr("Check Interval:"),
             {m_interval, rows.MakeLabel("label_checkIntervalTip", tr("(min)"))});
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    m_interval->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^([1-9]|[1-5]\\d|60)$")), this));
    m_interval->setMaxLength(2);

    // In the order a save checks them: the port, the interval, then the
    // texts.
    auto& b = Bind(m_ddns);
    b.Check(m_enable, &R::on);
    // The providers' own names, the same in every language.
    b.Choice(m_server, &R::type,
             {{QStringLiteral("DynDNS"), 0},
              {QStringLiteral("3322"), 1},
              {QStringLiteral("NO-IP"), 2},
              {QStringLiteral("ChangeIP"), 3},
              {QStringLiteral("Oray"), 4}});
    b.Port(m_port, &R::port, tr("The server port in error!"));
    // Whole minutes; the seconds as read go back unless the minutes were
    // edited (90 s show as 1 and stay 90). An emptied field gets the
    // record's minutes back.
    b.Field(
        m_interval, [this](const R& r) { m_interval->setText(QString::number(r.times / 60)); },
        [this](R& r) {
            if (IsChanged(m_interval))
                r.times = m_interval->text().toUInt() * 60;
        },
        [this]() {
            if (!m_interval->text().isEmpty())
                return QString();
            m_interval->setText(QString::number(m_ddns.AsRead().times / 60));
            return tr("The check interval in error!");
        })
        .Writes(&R::times);
    // The domain name lives in the record's "account" and the account in
    // its "name".
    b.Text(m_domain, &R::account, tr("Domain name is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_domain), tr("Domain name special characters exist!"));
    b.Text(m_account, &R::name, tr("Account is too long!"))
        .RefuseWhen(networkforms::CjkIn(m_account), tr("Account special characters exist!"));
    networkforms::BindPassword(b, m_password, &R::pwd, tr("Password is too long!"),
                               [this]() { return IsChanged(m_password); })
        .RefuseWhen(networkforms::CjkIn(m_password), tr("Password special characters exist!"));
    QMetaObject::connectSlotsByName(this);
}

void FormParamDdns::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite() || !ServicePortCheck::ReadOrSay(m_ddns.IsRead(), m_tip)
        || !Writes().FieldsOrSay(m_ddns, m_tip))
        return;
    // The record is built from the screen at the click; it goes out once
    // the port check passed.
    const auto save = Writes().Prepare(m_ddns, SaveTo::At({}).Tip(m_tip));
    if (!save)
        return;
    m_portCheck.AddTo(Job(), !Camera().isNull(), m_port, m_tip).Then([save]() { save.Send(); });
}
