#include "formparamalarmcenter.h"

#include "networkforms.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cstddef>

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

    using R = zvk::ConfigRecordT<ZVK_CFG_ALARM_CENTER>;
    auto& b = Bind(m_center);
    b.Check(m_enable, &R::open);
    // The server address first: its check comes before the port's.
    b.Text(m_server, &R::domain, tr("Server address is too long!"))
        .RefuseWhen([this]() { return networkforms::HasCjk(m_server->text()); },
                    tr("Server address special characters exist!"));
    // The record is packed: its port is copied, never referenced. 0 (not
    // set) shows as an empty field, which goes back as read while untouched;
    // a port typed and emptied is refused.
    b.PortBy(
        m_port, [](const R& r) { return qint64(r.port); },
        [](R& r, qint64 port) { r.port = uint16_t(port); }, tr("The port in error!"), 1, true)
        .WritesAt(offsetof(R, port), sizeof(R::port));
    QMetaObject::connectSlotsByName(this);
}

void FormParamAlarmCenter::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite() || !ServicePortCheck::ReadOrSay(m_center.IsRead(), m_tip)
        || !Writes().FieldsOrSay(m_center, m_tip))
        return;
    // The record is built from the screen at the click; it goes out once
    // the port check passed.
    const auto save = Writes().Prepare(m_center, SaveTo::At({}).Tip(m_tip));
    if (!save)
        return;
    m_portCheck
        .AddTo(Job(), !Camera().isNull(), m_port, m_tip)
        .Then([this, save]() {
            save.Send().Done([this](Outcome o) {
                if (o == Outcome::Written)
                    ScheduleRead();
            });
        });
}
