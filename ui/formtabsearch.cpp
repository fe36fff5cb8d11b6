/*
 * Shows cameras in a table, one row per MAC address, with their IP address and login state, beside
 * the user, password and search button. A click only asks the FennickApp object to start or stop;
 * the On... and slot_... methods bring the table and button up to date. Those methods first log
 * their call and its thread through record(). Rows are looked up by MAC each time rather than
 * remembered, and showState() is where a row's state and the summary change together. Since they
 * touch widgets, the methods that update the display must run in the GUI thread.
 */
#include "formtabsearch.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels set in the constructor; kColumnCount, being last, is the
// number of columns.
enum Column
{
    kColumnIndex,
    kColumnMac,
    kColumnIp,
    kColumnState,
    kColumnCount
};

// Login state kept on the row: -1 not yet reported, 0 offline, 1 online.
constexpr int kStateRole = Qt::UserRole + 1;

}  // namespace

// A null controller falls back to the global theApp, so m_app is set in either case.
FormTabSearch::FormTabSearch(QWidget* parent, FennickApp* controller)
    : QWidget(parent), m_app(controller ? controller : &theApp)
{
    setObjectName(QStringLiteral("FormTabSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("User")));
    m_user = new QLineEdit(AppConfig::User);
    m_user->setObjectName(QStringLiteral("lineEdit_user"));
    m_user->setMaximumWidth(160);
    bar->addWidget(m_user);
    bar->addWidget(new QLabel(tr("Password")));
    m_password = new QLineEdit(AppConfig::Password);
    m_password->setObjectName(QStringLiteral("lineEdit_password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaximumWidth(160);
    bar->addWidget(m_password);
    m_searchButton = new QPushButton(tr("Start Search"));
    m_searchButton->setObjectName(QStringLiteral("pushButton_search"));
    connect(m_searchButton, &QPushButton::clicked, this, &FormTabSearch::onSearchClicked);
    bar->addWidget(m_searchButton);
    bar->addStretch(1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("label_summary"));
    bar->addWidget(m_summary);
    layout->addLayout(bar);

    m_table = new QTreeWidget;
    m_table->setObjectName(QStringLiteral("treeView"));
    m_table->setRootIsDecorated(false);
    m_table->setColumnCount(kColumnCount);
    m_table->setHeaderLabels({tr("Index"), tr("MAC"), tr("IP address"), tr("State")});
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->header()->setStretchLastSection(true);
    // Rows stay in order of arrival, which keeps the numbers in the Index column running from top
    // to bottom.
    m_table->setSortingEnabled(false);
    layout->addWidget(m_table, 1);
    m_summary->setText(tr("%1 cameras, %2 online").arg(0).arg(0));
}

FormTabSearch::~FormTabSearch() = default;

QString FormTabSearch::getUsrStr() const { return m_user->text(); }
QString FormTabSearch::getPswStr() const { return m_password->text(); }

// The two lists grow together: entry i of m_threads is the thread that made call i of m_calls.
// clearCallLog() empties both to keep them paired.
void FormTabSearch::record(const QString& line)
{
    m_calls.append(line);
    m_threads.append(QThread::currentThread());
}

void FormTabSearch::clearCallLog()
{
    m_calls.clear();
    m_threads.clear();
}

// Compares the MAC text exactly, case included, and gives null when no row has it.
QTreeWidgetItem* FormTabSearch::rowOf(const QString& mac) const
{
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_table->topLevelItem(i);
        if (row->text(kColumnMac) == mac)
            return row;
    }
    return nullptr;
}

int FormTabSearch::rowCount() const { return m_table->topLevelItemCount(); }

int FormTabSearch::onlineCount() const
{
    int n = 0;
    // Counts by the stored number, not the shown text, which is translated. Rows at -1 (not yet
    // reported) are left out like those at 0.
    for (int i = 0; i < m_table->topLevelItemCount(); ++i)
        n += m_table->topLevelItem(i)->data(kColumnState, kStateRole).toInt() == 1 ? 1 : 0;
    return n;
}

// The state is stored before the summary is written because onlineCount() reads it back from the
// rows. With three rows of which one turns to 1, the summary says 3 cameras, 1 online.
void FormTabSearch::showState(QTreeWidgetItem* row, int state)
{
    row->setData(kColumnState, kStateRole, state);
    row->setText(kColumnState, state == 1 ? tr("Online") : state == 0 ? tr("Offline") : tr("Logging in"));
    m_summary->setText(tr("%1 cameras, %2 online").arg(rowCount()).arg(onlineCount()));
}

void FormTabSearch::OnNetEvent(const QString& szMac, int nStates)
{
    record(QStringLiteral("OnNetEvent %1 %2").arg(szMac).arg(nStates));
    // A login report can overtake the discovery news of the same camera; a
    // report of a camera no longer registered adds no row.
    QTreeWidgetItem* row = rowOf(szMac);
    if (!row && m_app->QueryObject(szMac))
        row = addRow(szMac);
    if (row)
        showState(row, nStates == 1 ? 1 : 0);
}

// A camera found again keeps its row and state; only the address is refreshed, as it may have
// changed.
void FormTabSearch::OnSearchResult(const QString& szMac)
{
    record(QStringLiteral("OnSearchResult %1").arg(szMac));
    QTreeWidgetItem* row = rowOf(szMac);
    if (!row)
        row = addRow(szMac);
    else
        row->setText(kColumnIp, addressOf(szMac));
}

QString FormTabSearch::addressOf(const QString& mac) const
{
    QSharedPointer<DeviceObject> object = m_app->QueryObject(mac);
    if (!object)
        return QString();
    // Zeroed first, so the address reads as empty if the call leaves it unset.
    _ZVK_EVENT_DEVICE_INFO_EX info{};
    object->GetSearchInfo(&info);
    // The length is capped at the array's size, so an address that fills it without a closing zero
    // is not read past its end.
    return QString::fromLatin1(info.DeviceIp, int(qstrnlen(info.DeviceIp, sizeof info.DeviceIp)));
}

QTreeWidgetItem* FormTabSearch::addRow(const QString& mac)
{
    // Constructing the item with the table as parent appends it at once, so the count below
    // already includes it: the first row gets 1.
    auto* row = new QTreeWidgetItem(m_table);
    row->setText(kColumnIndex, QString::number(m_table->topLevelItemCount()));
    row->setText(kColumnMac, mac);
    row->setText(kColumnIp, addressOf(mac));
    row->setCheckState(kColumnIndex, Qt::Unchecked);
    QSharedPointer<DeviceObject> object = m_app->QueryObject(mac);
    // A camera already open shows as online without waiting for a report; otherwise it stands at
    // -1 until OnNetEvent brings one.
    showState(row, object && object->IsDeviceOpen() ? 1 : -1);
    return row;
}

void FormTabSearch::OnFactoryResult(const QString& szMac, int nStep, int nStates, const QString& szHexParam)
{
    record(QStringLiteral("OnFactoryResult %1 %2 %3 %4").arg(szMac).arg(nStep).arg(nStates).arg(szHexParam));
}

void FormTabSearch::OnRemoveAllDevice()
{
    record(QStringLiteral("OnRemoveAllDevice"));
    // Deletes the row items, so no pointer to a row may be kept across this call. Numbering starts
    // at 1 again afterwards.
    m_table->clear();
    m_summary->setText(tr("%1 cameras, %2 online").arg(0).arg(0));
}

// Picks the row of the app's focus MAC, else the first row; an empty table is left alone.
void FormTabSearch::SetTreeDefaultIndex()
{
    record(QStringLiteral("SetTreeDefaultIndex"));
    QTreeWidgetItem* row = rowOf(m_app->GetModelFocusMacAddr());
    if (!row && m_table->topLevelItemCount() > 0)
        row = m_table->topLevelItem(0);
    if (row)
        m_table->setCurrentItem(row, kColumnMac, QItemSelectionModel::NoUpdate);
}

void FormTabSearch::OnUninit()
{
    record(QStringLiteral("OnUninit"));
}

void FormTabSearch::slot_showStartSearchButton()
{
    record(QStringLiteral("slot_showStartSearchButton"));
    // This flag, not the button's text, decides whether the next click starts or stops.
    m_searching = false;
    m_searchButton->setText(tr("Start Search"));
    m_searchButton->setEnabled(true);
}

void FormTabSearch::slot_showStopSearchButton()
{
    record(QStringLiteral("slot_showStopSearchButton"));
    m_searching = true;
    m_searchButton->setText(tr("Stop Search"));
}

// Leaves m_searching and the button's text alone; the two slot_show... methods change them. The
// user and password are read at the click that starts a search, so later edits count only from the
// next start. They are handed over before StartSearch, and the app's old objects are removed
// before it too.
void FormTabSearch::onSearchClicked()
{
    if (m_searching) {
        m_app->StopSearch();
        return;
    }
    m_app->SetAuth(getUsrStr(), getPswStr());
    m_app->RemoveAllObj();
    m_app->StartSearch(true);
}
