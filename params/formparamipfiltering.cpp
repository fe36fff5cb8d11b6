#include "formparamipfiltering.h"

#include "formparamnetwork.h"
#include "paramformhelpers.h"

#include "forms/listtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_IPFILTER>;

constexpr int kAllowList = 0;

int UsedSlots(const R& r)
{
    int n = 0;
    for (const auto& f : r.filter)
        n += f.ipaddr[0] != 0;
    return n;
}

// The slot of r's list that holds address, or -1.
int SlotOf(const R& r, const QString& address)
{
    for (int i = 0; i < ZVK_MAX_IPFILTER; ++i)
        if (r.filter[i].ipaddr[0] != 0 && fieldtext::Get(r.filter[i].ipaddr) == address)
            return i;
    return -1;
}

}  // namespace

FormParamIpFiltering::FormParamIpFiltering(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamIpFiltering"));
    FormRows rows = FormRows::Scrolling(this, 120);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable IP Address Filtering"));
    m_type = rows.Combo("label_filterType", tr("Filter Type:"), "comboBox_filterType", 160);
    auto* view = new QTableView(rows.parent());
    view->setObjectName(QStringLiteral("tableView"));
    view->setMinimumHeight(280);
    rows.WideRow("label_table", QString(), {view});
    m_list = new ListTable(view, {tr("ID"), tr("IP Address")}, {2, 6}, {{tr("Delete"), 0xf056, 2}},
                           this);
    m_address = rows.Edit("label_ipAddress", tr("Enter IP Address:"), "lineEdit_ipAddress", 160);
    m_tip = AddSaveRow(rows).tip;
    rows.Stretch();

    auto& b = Bind(m_filter);
    b.Check(m_enable, &R::open);
    b.Choice(m_type, &R::type, {{tr("Allow List"), 0}, {tr("Deny List"), 1}});
    // The list: one row per used slot, its number as the row's key (a list
    // with gaps shows them). Never stored from the table: saves and deletes
    // change the slots themselves.
    b.Field(view, [this](const R& r) {
        QVector<ListTable::Row> list;
        for (int slot = 0; slot < ZVK_MAX_IPFILTER; ++slot) {
            const QString address = fieldtext::Get(r.filter[slot].ipaddr).left(kMaxAddress);
            if (!address.isEmpty())
                list.append({slot, {QString::number(slot), address}});
        }
        m_list->SetRows(list);
        m_rowsFrom = m_filter.Tag().mac;
    }, {});
    connect(m_list, &ListTable::Pressed, this, [this](int, int slot) { Delete(slot); });
    QMetaObject::connectSlotsByName(this);
}

QString FormParamIpFiltering::Address(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.size() > kMaxAddress)
        return QString();
    if (FormParamNetwork::ParseIPv4(text, nullptr) || FormParamNetwork::IsIPv6(text))
        return text;
    return QString();
}

void FormParamIpFiltering::Load()
{
    m_address->clear();
    Read(m_filter);
}

void FormParamIpFiltering::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite())
        return;
    QString address;
    if (!m_address->text().trimmed().isEmpty()) {
        address = Address(m_address->text());
        if (address.isEmpty()) {
            m_tip->Show(tr("IP address error!"), false);
            return;
        }
        if (m_list->Column(1).contains(address)) {
            m_tip->Show(tr("Address already exists in list!"), false);
            return;
        }
    }
    if (!m_filter.IsRead()) {
        // Nothing read to add to: the save says so as every page's does
        // ("Please check the device!" or "Failed to get parameters!").
        Save(m_filter, SaveTo::At({}).Tip(m_tip));
        return;
    }
    if (CurrentValue(m_type) == kAllowList && m_enable->isChecked() && UsedSlots(*m_filter) == 0 &&
        address.isEmpty()) {
        m_tip->Show(tr("Please enter the allowed IP address!"), false);
        return;
    }
    if (!address.isEmpty() && UsedSlots(*m_filter) >= ZVK_MAX_IPFILTER) {
        // A full list takes no more: nothing is replaced behind the user's back.
        m_tip->Show(tr("The list is full! Delete an address first."), false);
        return;
    }
    // The address goes into the first free slot of each camera's own list
    // (one that holds it already keeps it where it is); a camera whose list
    // is full is not written.
    Save(m_filter,
         [address](R& r) {
             if (address.isEmpty() || SlotOf(r, address) >= 0)
                 return true;
             for (auto& entry : r.filter) {
                 if (entry.ipaddr[0] == 0) {
                     fieldtext::Put(entry.ipaddr, address);
                     return true;
                 }
             }
             return false;
         },
         SaveTo::At({}).Tip(m_tip))
        .Done([this](Outcome o) {
            if (o == Outcome::Written)
                ScheduleRead();
        });
}

void FormParamIpFiltering::Delete(int slot)
{
    if (Jobs().IsWritePending() || slot < 0 || slot >= ZVK_MAX_IPFILTER
        || !Jobs().RowFromShownCameraOrSay(m_rowsFrom) || !Writes().CheckedOrSay())
        return;
    // The list as last read: the switch and the list type on the page are
    // not applied by a delete (they stay the user's edits for the next Save).
    const R& read = m_filter.AsRead();
    const QString address = fieldtext::Get(read.filter[slot].ipaddr);
    if (read.open != 0 && read.type == kAllowList && UsedSlots(read) == 1) {
        if (!Ask(tr("Warning"), tr("IP address filtering will be turned off! delete or not?")))
            return;
    }
    // Each camera deletes the address where its own list holds it; an
    // allow list left empty by the delete is turned off, as the question
    // says (an empty allow list would shut everyone out).
    Save(m_filter,
         [address](R& r) {
             for (int at = SlotOf(r, address); at >= 0; at = SlotOf(r, address))
                 std::memset(r.filter[at].ipaddr, 0, sizeof r.filter[at].ipaddr);
             if (r.open != 0 && r.type == kAllowList && UsedSlots(r) == 0)
                 r.open = 0;
         },
         SaveTo::At({}).Tip(m_tip).CarryingNone())
        .Done([this](Outcome o) {
            // Read again, taken or not: the user's edits stay.
            if (o != Outcome::Refused)
                Writes().ReadAfterWrite();
        });
}
