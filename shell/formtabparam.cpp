/*
 * Keeps a two-column device tree in step with the controller's news and logs each call made to it.
 * A search result adds a row, a net event rewrites its state, and both find the row by MAC through
 * one hash. Choosing the tab then turns a row into the controller's focus.
 */
#include "formtabparam.h"

#include "fennick/fennickapp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>

FormTabParam::FormTabParam(QWidget* parent, FennickApp* controller)
    : QWidget(parent), m_app(controller ? controller : &theApp)
{
    setObjectName(QStringLiteral("FormTabParam"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("treeWidget_device"));
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderLabels({tr("Device"), tr("State")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setFixedWidth(280);
    // The tree is created without a parent; adding it to the layout makes this widget its owner.
    layout->addWidget(m_tree);
    auto* forms = new QLabel(tr("The configuration forms of the selected camera appear here."));
    forms->setObjectName(QStringLiteral("label_forms"));
    forms->setAlignment(Qt::AlignCenter);
    layout->addWidget(forms, 1);
}

FormTabParam::~FormTabParam() = default;

void FormTabParam::record(const QString& line)
{
    // A running program reports every discovery reply: the log keeps the
    // latest calls only.
    if (m_calls.size() >= kCallLogLimit) {
        // Both lists are cut alike so that entry i of one belongs to entry i of the other: at 4096
        // entries the oldest 2048 go, and the new call makes 2049.
        m_calls = m_calls.mid(kCallLogLimit / 2);
        m_threads = m_threads.mid(kCallLogLimit / 2);
    }
    m_calls.append(line);
    m_threads.append(QThread::currentThread());
}

void FormTabParam::clearCallLog()
{
    m_calls.clear();
    m_threads.clear();
}

QTreeWidgetItem* FormTabParam::rowOf(const QString& mac) const { return m_rows.value(mac, nullptr); }

void FormTabParam::OnNetEvent(const QString& szMac, int nStates)
{
    record(QStringLiteral("OnNetEvent %1 %2").arg(szMac).arg(nStates));
    if (QTreeWidgetItem* row = rowOf(szMac))
        row->setText(1, nStates == 1 ? tr("Online") : tr("Offline"));
}

void FormTabParam::OnSearchResult(const QString& szMac)
{
    record(QStringLiteral("OnSearchResult %1").arg(szMac));
    if (!rowOf(szMac)) {
        auto* row = new QTreeWidgetItem(m_tree, {szMac, QString()});
        m_rows.insert(szMac, row);
        QSharedPointer<DeviceObject> object = m_app->QueryObject(szMac);
        // A net event that came before the row existed changed no row, so the first state is asked
        // of the controller.
        row->setText(1, object && object->IsDeviceOpen() ? tr("Online") : tr("Logging in"));
    }
}

void FormTabParam::OnRemoveDevice(const QString& szMac)
{
    record(QStringLiteral("OnRemoveDevice %1").arg(szMac));
}

void FormTabParam::OnRemoveAllDevice()
{
    record(QStringLiteral("OnRemoveAllDevice"));
    // Clearing the tree deletes the rows, so the hash must not keep pointers to them.
    m_rows.clear();
    m_tree->clear();
}

void FormTabParam::CloseAllVieo()
{
    record(QStringLiteral("CloseAllVieo"));
}

void FormTabParam::SetTreeDefaultIndex()
{
    record(QStringLiteral("SetTreeDefaultIndex"));
    QTreeWidgetItem* row = rowOf(m_app->GetModelFocusMacAddr());
    if (!row && m_tree->topLevelItemCount() > 0)
        row = m_tree->topLevelItem(0);
    if (!row)
        return;
    m_tree->setCurrentItem(row);
    const QString mac = row->text(0);
    // This checks one camera and unchecks none; the main window clears all the flags before it
    // calls here.
    if (QSharedPointer<DeviceObject> object = m_app->QueryObject(mac))
        object->SetCheckedFlag(true);
    m_app->SetModelFocusMacAddr(mac);
}
