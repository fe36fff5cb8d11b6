/*
 * Keeps the records in row order and publishes them in two stages: append() grows m_records and
 * the MAC hash, then flush() raises m_shown inside an insertion. What views ask through an index
 * stops at m_shown, while text() and the setters that take a row number reach pending records too.
 * The single-row setters compare, write, then signal, so a listener reads the new value. sort()
 * flushes, ranks row numbers, moves the records into that order and then brings the hash and the
 * persistent indexes into step.
 */
#include "searchtablemodel.h"

#include "qkxsortstandarditem.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

SearchTableModel::SearchTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchTableModel::setHeaderTexts(const QStringList& texts)
{
    m_headers = texts;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void SearchTableModel::setOnlineIcons(const QIcon& online, const QIcon& offline)
{
    m_onlineIcon = online;
    m_offlineIcon = offline;
}

int SearchTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

int SearchTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SearchTableModel::data(const QModelIndex& index, int role) const
{
    // The bound is m_shown, not recordCount(): a pending record has no row yet as far as views
    // know.
    if (!index.isValid() || index.row() >= m_shown || index.column() >= ColumnCount)
        return QVariant();
    const Record& r = m_records[std::size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.texts[column];
    case Qt::CheckStateRole:
        if (column == ColIndex)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::DecorationRole:
        if (column == ColIndex)
            return r.online ? m_onlineIcon : m_offlineIcon;
        break;
    case Qt::ToolTipRole:
        if (column == ColStatus && !r.statusTip.isEmpty())
            return r.statusTip;
        break;
    case Qt::SizeHintRole:
        // Until a valid size is set this falls through to an empty QVariant, which leaves the size
        // to the delegate.
        if (column == ColIndex && m_indexHint.isValid())
            return m_indexHint;
        break;
    default:
        break;
    }
    return QVariant();
}

bool SearchTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_shown || index.column() != ColIndex || role != Qt::CheckStateRole)
        return false;
    const int state = value.toInt();
    // Partially checked (1) is refused; only 0 and 2 pass.
    if (state != Qt::Checked && state != Qt::Unchecked)
        return false;
    // The result is dropped on purpose of the contract below: a mark that already has this value
    // still counts as set.
    setChecked(index.row(), state == Qt::Checked);
    return true;
}

Qt::ItemFlags SearchTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == ColIndex)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant SearchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section without a title falls through to Qt's default, its number plus one: with 3 titles,
    // section 3 shows 4.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString SearchTableModel::text(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= ColumnCount)
        return QString();
    return m_records[std::size_t(row)].texts[column];
}

// ---------------------------------------------------------------------------
// Rows

void SearchTableModel::append(Record record)
{
    // Before the push, recordCount() is the row the record will get: with 4 records stored, the
    // new one is row 4. It also reads the MAC before the record is moved away.
    m_rowOfMac.insert(record.mac, recordCount());
    if (record.checked)
        ++m_checkedCount;
    m_records.push_back(std::move(record));
}

bool SearchTableModel::flush()
{
    const int total = recordCount();
    // With nothing pending, the range below would end before it starts.
    if (total == m_shown)
        return false;
    // The last row is inclusive: 3 shown of 5 stored inserts rows 3 to 4. m_shown may rise only
    // after this call, so that rowCount() still gives the old count here.
    beginInsertRows(QModelIndex(), m_shown, total - 1);
    m_shown = total;
    endInsertRows();
    return true;
}

void SearchTableModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_rowOfMac.clear();
    m_shown = 0;
    m_checkedCount = 0;
    endResetModel();
}

void SearchTableModel::changed(int row, int column, int role)
{
    // A pending row needs no report, as views read its current values once flush() inserts it.
    if (row >= m_shown)
        return;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {role});
}

bool SearchTableModel::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= ColumnCount)
        return false;
    QString& cell = m_records[std::size_t(row)].texts[column];
    if (cell == text)
        return false;
    // Only the cell's text changes: writing ColMac leaves the record's mac, and so the key rowOf()
    // uses, as it was.
    cell = text;
    changed(row, column, Qt::DisplayRole);
    return true;
}

bool SearchTableModel::setStatus(int row, const QString& text, const QString& tip)
{
    if (row < 0 || row >= recordCount())
        return false;
    Record& r = m_records[std::size_t(row)];
    // A new tip under the same text still counts as a change.
    if (r.texts[ColStatus] == text && r.statusTip == tip)
        return false;
    r.texts[ColStatus] = text;
    r.statusTip = tip;
    changed(row, ColStatus, Qt::DisplayRole);
    return true;
}

bool SearchTableModel::setOnline(int row, bool online)
{
    if (row < 0 || row >= recordCount())
        return false;
    Record& r = m_records[std::size_t(row)];
    if (r.online == online)
        return false;
    r.online = online;
    changed(row, ColIndex, Qt::DecorationRole);
    return true;
}

bool SearchTableModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= recordCount())
        return false;
    Record& r = m_records[std::size_t(row)];
    if (r.checked == checked)
        return false;
    r.checked = checked;
    // A step of one is right because an unchanged mark has returned above. The count is updated
    // before the signals, so their listeners read the new checkedCount().
    m_checkedCount += checked ? 1 : -1;
    changed(row, ColIndex, Qt::CheckStateRole);
    // Sent for pending rows too, unlike the cell's report.
    emit checkToggled(row, checked);
    return true;
}

void SearchTableModel::setAllChecked(bool checked)
{
    for (Record& r : m_records)
        r.checked = checked;
    m_checkedCount = checked ? recordCount() : 0;
    // Pending records were marked as well, but the report covers shown rows only; with none shown
    // there is no last row to name.
    if (m_shown > 0)
        emit dataChanged(index(0, ColIndex), index(m_shown - 1, ColIndex), {Qt::CheckStateRole});
}

QStringList SearchTableModel::macs(bool checked) const
{
    QStringList list;
    for (const Record& r : m_records) {
        if (r.checked == checked)
            list.append(r.mac);
    }
    return list;
}

// ---------------------------------------------------------------------------
// Sorting

void SearchTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // Afterwards every record is a shown row, so the new order covers exactly the rows views know.
    flush();
    const int rows = recordCount();
    if (rows < 2)
        return;

    // The numeric columns go through the shared collator, the others
    // compare their texts as they are.
    const bool numeric = column == ColIndex || column == ColIp || column == ColMac;
    const QCollator& collator = QKXSortStandardItem::Collator();
    const auto less = [&](int a, int b) {
        const QString& x = m_records[std::size_t(a)].texts[column];
        const QString& y = m_records[std::size_t(b)].texts[column];
        return numeric ? collator.compare(x, y) < 0 : x.compare(y) < 0;
    };
    // Row numbers are ranked instead of records, because the old-to-new mapping is needed below
    // for the persistent indexes.
    std::vector<int> ranked(static_cast<std::size_t>(rows));
    std::iota(ranked.begin(), ranked.end(), 0);
    // Descending swaps the arguments instead of negating less: equal texts then compare false both
    // ways, so the stable sort keeps their order.
    if (order == Qt::AscendingOrder)
        std::stable_sort(ranked.begin(), ranked.end(), less);
    else
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return less(b, a); });

    // Must precede any move of the records, so that listeners can still save their positions
    // against the old rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<std::size_t>(rows));
    std::vector<Record> sorted;
    sorted.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const int old = ranked[std::size_t(i)];
        // The inverse of ranked: for ranked 2, 0, 1, old row 2 goes to 0, old row 0 to 1 and old
        // row 1 to 2.
        newRowOf[std::size_t(old)] = i;
        sorted.push_back(std::move(m_records[std::size_t(old)]));
    }
    m_records.swap(sorted);
    for (int i = 0; i < rows; ++i)
        m_rowOfMac.insert(m_records[std::size_t(i)].mac, i);

    // Read after layoutAboutToBeChanged, so indexes that listeners made persistent during that
    // signal are moved too.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(old.isValid() ? index(newRowOf[std::size_t(old.row())], old.column()) : QModelIndex());
    // The lists pair up by position, which is why an invalid index still gets an entry in after.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
