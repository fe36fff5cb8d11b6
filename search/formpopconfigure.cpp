/*
 * Fills a read-only table with one row per camera, showing its number, address and result text.
 * The constructor builds the view, then the model behind it, so rows can be added as soon as it
 * returns. Each camera's record and stored codes are read once and turned into text, so a row
 * doesn't follow later changes of its camera.
 */
#include "formpopconfigure.h"

#include "fennick/cameratext.h"
#include "fennick/errortext.h"
#include "ui/formrows.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <cstring>

FormPopConfigure::FormPopConfigure(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPopConfigure"));
    resize(600, 400);
    FormRows rows = FormRows::Plain(this);
    rows.column()->setObjectName(QStringLiteral("gridLayout"));
    rows.column()->setContentsMargins(0, 0, 0, 0);
    rows.column()->setSpacing(0);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setFrameShape(QFrame::NoFrame);
    rows.column()->addWidget(m_table);
    setWindowTitle(tr("Form"));
    QMetaObject::connectSlotsByName(this);
    InitCtrl();
}

QTableView* FormPopConfigure::TableView() const { return m_table; }

void FormPopConfigure::InitCtrl()
{
    // The view doesn't take ownership of its model, so the widget is the parent that deletes it.
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({tr("Index"), tr("IP"), tr("Status")});
    QTableView* table = m_table;
    table->setModel(m_model);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(true);
    table->resizeColumnsToContents();
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 100);
    table->setColumnWidth(1, 140);
    table->setColumnWidth(2, 150);
}

void FormPopConfigure::UpdateInfo(const DeviceObjectList& devices)
{
    // A null entry uses up no number: camera, null, camera on an empty table gives rows 1 and 2.
    for (const QSharedPointer<DeviceObject>& device : devices)
        UpdateDeviceList(device.data());
}

void FormPopConfigure::UpdateDeviceList(const DeviceObject* device)
{
    if (!device)
        return;
    _ZVK_EVENT_DEVICE_INFO_EX info;
    // Any field that GetSearchInfo leaves unset then reads as zero or empty text.
    std::memset(&info, 0, sizeof info);
    device->GetSearchInfo(&info);
    // Taken before the append, this is the new row's zero-based index: with two rows shown it is
    // 2, numbered "3".
    const int row = m_model->rowCount();
    const quint32 code = quint32(device->GetConfigStatusInfo());
    QString status = GetZvkErrorInfo(0, code);
    // A camera left unwritten because its own record could not be read
    // first: why that read failed.
    if (code == kZvkNotReadBeforeWrite)
        status = QStringLiteral("%1 (%2)").arg(status, GetZvkErrorInfo(0, quint32(device->ReadBeforeWriteCode())));
    // A status longer than its column wraps (the row grows) and says itself
    // whole in its tooltip.
    auto* statusItem = new QStandardItem(status);
    statusItem->setToolTip(status);
    m_model->appendRow({new QStandardItem(QString::number(row + 1)),
                        new QStandardItem(fennick::ShownCameraText(info.DeviceIp)), statusItem});
    // Must follow the append, as the row has to exist before its height can fit the wrapped
    // status.
    m_table->resizeRowToContents(row);
}
