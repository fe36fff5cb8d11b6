/*
 * Form that gives a batch of cameras their network settings, either by DHCP or as a run of
 * addresses counted from one start address. UpdateInfo takes the batch and fills the fields from
 * its first camera. Save checks the fields, builds one address plan for the batch, tests it for
 * clashes and hands it to the worker, then hides the host window. The worker's end comes back
 * through OnConfigIPFinish, which closes the window unless a pending close takes over. The batch
 * list is shared by the end address display and the save, so UpdateInfo has to come first.
 */
#include "formparamipconfig.h"

#include "ipassign.h"

#include "core_base/iphelper.h"
#include "fennick/fennickapp.h"
#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>

namespace {

// A text that fills its whole array has no terminating zero, so the length is bounded by the
// array's width.
QString FieldText(const char* field, std::size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

bool IsAddressText(const QString& text)
{
    quint32 v = 0;
    return ipassign::ParseAddress(text, v);
}

}  // namespace

FormParamIPConfig::FormParamIPConfig(QWidget* parent, FennickApp* app)
    : QWidget(parent), m_app(app ? app : &theApp), m_host(parent), m_worker(m_app)
{
    setObjectName(QStringLiteral("FormParamIPConfig"));
    setWindowTitle(QStringLiteral("Form"));
    resize(640, 439);
    FormRows rows = FormRows::Popup(this, 100);
    rows.column()->setObjectName(QStringLiteral("gridLayout"));
    checkBox_dhcp = rows.Check("label_2", QString(), "checkBox_dhcp", tr("DHCP"));
    lineEdit_startIP = rows.MakeEdit("lineEdit_startIP", 200, 30);
    pushButton_checkIP = rows.MakeButton("pushButton_checkIP", tr("Check"));
    rows.Row("label_startIP", tr("Start IP:"), {lineEdit_startIP, pushButton_checkIP});
    lineEdit_endIP = rows.Edit("label_endIP", tr("End IP:"), "lineEdit_endIP", 200, 30);
    lineEdit_subnet = rows.Edit("label_subnet", tr("Subnet:"), "lineEdit_subnet", 200, 30);
    lineEdit_gateway = rows.Edit("label_gataway", tr("Gateway:"), "lineEdit_gateway", 200, 30);
    lineEdit_dns1 = rows.Edit("label_dns1", tr("DNS1:"), "lineEdit_dns1", 200, 30);
    lineEdit_dns2 = rows.Edit("label_dns2", tr("DNS2:"), "lineEdit_dns2", 200, 30);
    label_tipMessage = rows.MakeTip();
    m_tip = new ::TipLabel(label_tipMessage, this);
    label_tipMessage->setFixedSize(300, 30);
    label_tipMessage->setWordWrap(true);
    rows.Row("label_3", QString(), {label_tipMessage});
    pushButton_ipConfig = rows.MakeButton("pushButton_ipConfig", tr("Save"));
    rows.Row("label", QString(), {pushButton_ipConfig});
    rows.Stretch();

    // The run's end arrives queued on the GUI thread.
    connect(&m_worker, &CBatchJob::finished, this, &FormParamIPConfig::OnConfigIPFinish);
    // Wires the on_<object>_<signal> slots by object name, so the names given to the rows above
    // are part of the wiring: renaming one silently cuts off its slot. It has to run after the
    // controls exist.
    QMetaObject::connectSlotsByName(this);
}

FormParamIPConfig::~FormParamIPConfig()
{
    // The run must be over before the members it works with are destroyed.
    m_worker.stopAndWait();
}

void FormParamIPConfig::UpdateInfo(const QStringList& macs)
{
    // Stored before the lookup below, so the new batch counts even when its first camera is not
    // found and the fields keep their old texts.
    m_macs = macs;
    const QSharedPointer<DeviceObject> first =
        macs.isEmpty() ? nullptr : m_app->QueryObject(macs.first());
    if (!first)
        return;
    _ZVK_EVENT_DEVICE_INFO_EX r;
    first->GetSearchInfo(&r);
    const bool dhcp = r.DHCP1 == 1;
    checkBox_dhcp->setChecked(dhcp);
    // setChecked does not emit clicked, so the slot is called by hand to bring the fields' enabled
    // state in line.
    on_checkBox_dhcp_clicked(dhcp);
    lineEdit_startIP->setText(FieldText(r.DeviceIp, sizeof r.DeviceIp));
    lineEdit_subnet->setText(FieldText(r.Submask, sizeof r.Submask));
    lineEdit_gateway->setText(FieldText(r.Gateway, sizeof r.Gateway));
    lineEdit_dns1->setText(FieldText(r.DNS1, sizeof r.DNS1));
    lineEdit_dns2->setText(FieldText(r.DNS2, sizeof r.DNS2));
    // A DNS text that does not parse would make VerifyData refuse the save, so it gets a usable
    // default.
    for (QLineEdit* dns : {lineEdit_dns1, lineEdit_dns2}) {
        if (!IsAddressText(dns->text()))
            dns->setText(QStringLiteral("8.8.8.8"));
    }
    showEndAddress();
}

void FormParamIPConfig::showEndAddress()
{
    quint32 start = 0, mask = 0;
    if (!ipassign::ParseAddress(lineEdit_startIP->text(), start))
        return;
    const int n = qMax(1, m_macs.size());
    // The last address of the plan, skipped host parts included; without a
    // usable mask, the start plus the count.
    quint32 end = start + quint32(n - 1);
    if (ipassign::ParseAddress(lineEdit_subnet->text(), mask) && IPHelper::IsValidNetMask(mask))
        end = ipassign::PlanAddresses(start, mask, n).constLast();
    lineEdit_endIP->setText(ipassign::AddressText(end));
}

void FormParamIPConfig::on_checkBox_dhcp_clicked(bool checked)
{
    for (QLineEdit* e : {lineEdit_startIP, lineEdit_endIP, lineEdit_subnet, lineEdit_gateway,
                         lineEdit_dns1, lineEdit_dns2})
        e->setEnabled(!checked);
}

void FormParamIPConfig::on_lineEdit_startIP_editingFinished()
{
    if (IsAddressText(lineEdit_startIP->text()))
        showEndAddress();
    else
        redTip(tr("Start IP error!"));
}

void FormParamIPConfig::on_pushButton_checkIP_clicked()
{
    if (!IsAddressText(lineEdit_startIP->text())) {
        redTip(tr("Start IP error!"));
        return;
    }
    CheckIP(lineEdit_startIP->text());
}

// Probes this one address, not the rest of the batch, and turns the result into a tip. A probe
// that did not run is kept apart from silence, so that it is not shown as a free address.
void FormParamIPConfig::CheckIP(const QString& address)
{
    switch (ipassign::Probe().probe(address)) {
    case ipassign::ReachabilityProbe::Answered:
        slot_ipConflictTip();
        break;
    case ipassign::ReachabilityProbe::Silent:
        slot_ipAvailableTip();
        break;
    case ipassign::ReachabilityProbe::NotRun:
        slot_checkNotRunTip();
        break;
    }
}

void FormParamIPConfig::slot_ipConflictTip()
{
    redTip(tr("There is an IP conflict, please modify it again!"));
}

void FormParamIPConfig::slot_ipAvailableTip()
{
    blueTip(tr("No IP conflicts found!"));
}

void FormParamIPConfig::slot_checkNotRunTip()
{
    redTip(tr("The IP conflict check could not run!"));
}

void FormParamIPConfig::slot_defaultTip()
{
    m_tip->Clear();
}

void FormParamIPConfig::redTip(const QString& text)
{
    tip(text, true);
}

void FormParamIPConfig::blueTip(const QString& text)
{
    tip(text, false);
}

void FormParamIPConfig::tip(const QString& text, bool red)
{
    // The tip label's flag has the opposite sense to this method's, hence the negation.
    m_tip->Show(text, !red);
}

// Stops at the first bad field, in the form's order, and shows its message. The fields are checked
// with DHCP ticked too, although they are disabled then.
bool FormParamIPConfig::VerifyData()
{
    const struct
    {
        QLineEdit* edit;
        QString error;
    } fields[] = {
        {lineEdit_startIP, tr("Start IP error!")}, {lineEdit_endIP, tr("End IP error!")},
        {lineEdit_subnet, tr("Subnet error!")},    {lineEdit_gateway, tr("Gateway error!")},
        {lineEdit_dns1, tr("DNS1 error!")},        {lineEdit_dns2, tr("DNS2 error!")},
    };
    for (const auto& f : fields) {
        if (!IsAddressText(f.edit->text())) {
            redTip(f.error);
            return false;
        }
    }
    // A text can parse as an address without being a net mask, so the subnet gets a second test.
    quint32 mask = 0;
    ipassign::ParseAddress(lineEdit_subnet->text(), mask);
    if (!IPHelper::IsValidNetMask(mask)) {
        redTip(tr("Subnet error!"));
        return false;
    }
    return true;
}

void FormParamIPConfig::on_pushButton_ipConfig_clicked()
{
    if (!VerifyData())
        return;
    _ZVK_ETH_CFG_S eth;
    // Members not set below go to the worker as zero.
    std::memset(&eth, 0, sizeof eth);
    const bool dhcp = checkBox_dhcp->isChecked();
    eth.ondhcp = dhcp ? 1 : 0;
    eth.dns_ondhcp = dhcp ? 1 : 0;
    quint32 start = 0, mask = 0, gateway = 0, dns1 = 0, dns2 = 0;
    // The results can be ignored here because VerifyData has already parsed the same texts.
    ipassign::ParseAddress(lineEdit_startIP->text(), start);
    ipassign::ParseAddress(lineEdit_subnet->text(), mask);
    ipassign::ParseAddress(lineEdit_gateway->text(), gateway);
    ipassign::ParseAddress(lineEdit_dns1->text(), dns1);
    ipassign::ParseAddress(lineEdit_dns2->text(), dns2);
    if (!IPHelper::IsValidNetIP(start)) {
        redTip(tr("Start IP error!"));
        return;
    }
    if (!IPHelper::IsValidNetIP(gateway)) {
        redTip(tr("Gateway error!"));
        return;
    }
    if (!ipassign::IsHostAddress(start, mask)) {
        redTip(tr("Start IP error!"));
        return;
    }
    eth.submask = mask;
    eth.gateway = gateway;
    eth.dns1 = dns1;
    eth.dns2 = dns2;

    // The plan comes from start, mask and batch size; the end address field is not read for it.
    // The camera addresses travel in this plan, while eth carries the settings common to the
    // batch.
    const QVector<quint32> plan = ipassign::PlanAddresses(start, mask, m_macs.size());
    // With DHCP the planned addresses are not tested for clashes.
    if (!dhcp) {
        // A set of local addresses given to the form replaces the lookup of this computer's own.
        const QSet<quint32> local =
            m_localAddressesSet ? m_localAddresses : ipassign::LocalAddresses();
        const ipassign::PlanCheck check =
            ipassign::CheckPlan(plan, start, mask, gateway, local, m_otherDevices);
        const QString a = ipassign::AddressText(check.address);
        // Any problem ends the save here, before the worker has been started.
        switch (check.problem) {
        case ipassign::PlanProblem::None:
            break;
        case ipassign::PlanProblem::LeavesSubnet:
            redTip(tr("The address %1 is outside the subnet of the start IP!").arg(a));
            return;
        case ipassign::PlanProblem::Gateway:
            redTip(tr("The address %1 is the gateway!").arg(a));
            return;
        case ipassign::PlanProblem::ThisComputer:
            redTip(tr("The address %1 belongs to this computer!").arg(a));
            return;
        case ipassign::PlanProblem::OtherDevice:
            redTip(tr("The address %1 belongs to a device outside the batch!").arg(a));
            return;
        }
    }
    if (m_worker.isRunning()) {
        QUIMessageBox::showMessage(tr("Warning"), tr("Last task not completed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    // When the run does not start, the window stays open with its entries.
    if (!m_worker.StartThread(m_macs, plan, eth))
        return;
    // Hidden, not closed: the form has to live on to receive the run's end, and OnConfigIPFinish
    // does the closing.
    if (m_host)
        m_host->hide();
}

void FormParamIPConfig::OnConfigIPFinish()
{
    // The wait is bounded, so the GUI thread cannot hang here indefinitely.
    m_worker.wait(CBatchJob::kEndWaitMs);
    // A close that waited for the run's end says what was done and closes.
    if (m_closing.runEnded())
        return;
    if (m_host)
        m_host->close();
    else
        close();
}

void FormParamIPConfig::closeEvent(QCloseEvent* event)
{
    // While closing is not allowed the event is refused and the window stays; the end of the run
    // then completes the close through OnConfigIPFinish.
    if (!m_closing.allowClose()) {
        event->ignore();
        return;
    }
    hide();
    emit CloseWindow();
    QWidget::closeEvent(event);
}
