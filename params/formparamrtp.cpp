#include "formparamrtp.h"

#include "paramformhelpers.h"
#include "serviceforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_RTP>;

}  // namespace

FormParamRtp::FormParamRtp(QWidget* parent, FennickApp* controller)
    : StreamServiceForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamRtp"));
    FormRows rows = FormRows::Scrolling(this);
    m_streamId = rows.Combo("label_streamId", tr("Send Stream:"), "comboBox_streamId", 200);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    m_url = rows.Edit("label_url", tr("IP:"), "lineEdit_url", 200);
    m_port = rows.MakeEdit("lineEdit_port", 200);
    rows.Row("label_port", tr("Port:"), {m_port, rows.MakeLabel("label_portTip", QStringLiteral("(1-65535)"))});
    m_mtu = rows.Edit("label_mtu", tr("MTU:"), "lineEdit_mtu", 200);
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    // InitInputRange.
    serviceforms::InstallPortValidator(m_port);
    serviceforms::InstallPortValidator(m_mtu);
    m_mtu->setReadOnly(true);

    auto& b = Bind(m_rtp);
    // Stream1 to Stream(n - 1) of the camera's n streams. A stream the list
    // lacks keeps the first entry shown and goes back as read unless the
    // user picks one.
    b.Field(m_streamId, [this](const R&) {
        const QSharedPointer<DeviceObject> camera = Camera();
        const int n = camera ? camera->GetSysInfo().streamnum : 0;
        QVector<Choice> streams;
        for (int s = 1; s < n; ++s)
            streams.push_back({tr("Stream%1").arg(s), s});
        FillChoices(m_streamId, streams);
    }, {});
    b.Choice(m_streamId, &R::streamid);
    b.Check(m_enable, &R::enable);
    // A destination typed as four decimal numbers without leading zeros:
    // the camera reads "010" as octal. One the user did not touch goes back
    // as read, whatever it holds.
    b.Text(m_url, &R::url, tr("IP address error!"))
        .RefuseWhen(
            [this]() { return IsChanged(m_url) && !serviceforms::IsDottedIPv4(m_url->text()); },
            tr("IP address error!"));
    b.Port(m_port, &R::rtpport, tr("The port in error!"));
    // The MTU is shown, never written: the camera's own goes back. One
    // changed beyond 1 to 65535 is refused and gets the read MTU back.
    b.Field(m_mtu, [this](const R& r) { m_mtu->setText(QString::number(r.mtu)); }, {}, [this]() {
        const int mtu = m_mtu->text().toInt(nullptr, 10);
        if (!IsChanged(m_mtu) || (mtu >= 1 && mtu <= 65535))
            return QString();
        m_mtu->setText(QString::number(m_rtp.AsRead().mtu));
        return tr("The mtu in error!");
    });
    QMetaObject::connectSlotsByName(this);
}

FormParamRtp::~FormParamRtp() = default;

void FormParamRtp::Load()
{
    Read(m_rtp);
}

void FormParamRtp::on_pushButton_save_clicked()
{
    SaveAfterPortCheck(m_rtp, m_portCheck, m_port, SaveTo::At({}).Tip(m_tip));
}
