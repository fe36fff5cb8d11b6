#include "formparamalarmcenter.h"

#include "networkforms.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_ALARM_CENTER>;

QString PortText(int port)
{
    return port == 0 ? QString() : QString::number(port);
}

}  // namespace

FormParamAlarmCenter::FormParamAlarmCenter(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamAlarmCenter"));
    FormRows rows = FormRows::Scrolling(this, 180);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    m_port = networkforms::PortRow(rows, "label_port", tr("Port:"), "lineEdit_port",
                                   "label_portTip");
    m_server = rows.Edit("label_serverAddress", tr("Server Address:"), "lineEdit_serverAddress",
                         200);
    m_server->setMaxLength(63);
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    auto& b = Bind(m_center);
    b.Check(m_enable, &R::open);
    // The record is packed: its port is copied, never referenced. 0 (not
    // set) shows as an empty field.
    b.Field(
        m_port, [this](const R& r) { m_port->setText(PortText(r.port)); },
        [this](R& r) { r.port = uint16_t(m_port->text().toUInt()); });
    b.Text(m_server, &R::domain, tr("Server address is too long!"));
    QMetaObject::connectSlotsByName(this);
}

bool FormParamAlarmCenter::VerifyData()
{
    if (!m_center.IsRead()) {
        m_tip->Failure();
        return false;
    }
    if (networkforms::HasCjk(m_server->text())) {
        m_tip->Show(tr("Server address special characters exist!"), false);
        return false;
    }
    if (m_port->text().isEmpty()) {
        m_port->setText(PortText(m_center->port));
        m_tip->Show(tr("The port in error!"), false);
        return false;
    }
    if (!Camera()) {
        m_tip->Failure();
        return false;
    }
    return true;
}

void FormParamAlarmCenter::on_pushButton_save_clicked()
{
    if (IsWritePending() || !VerifyData())
        return;
    m_portCheck
        .AddTo(Job(), m_port, m_tip)
        .Then([this]() {
            Save(m_center, SaveTo::At({}).Tip(m_tip)).Done([this](Outcome o) {
                if (o != Outcome::Refused)
                    ScheduleRead();
            });
        });
}
