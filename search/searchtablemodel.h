// SearchTableModel: the search tab's device table, one record per camera
// (MAC) that discovery found, 13 columns of text over it.
//
// Each record holds its cells' texts, the Status cell's tooltip, the check
// mark and the online mark; nothing is kept per cell. Records are found by
// MAC through a hash of row numbers that the model keeps in step with the
// rows (appends and sorts).
//
// Arrivals come in bursts (hundreds of discovery replies in a second):
// append() stores a record at once (rowOf(), record() and recordCount() see
// it), but the views learn of the records appended since the last flush()
// together, in one beginInsertRows/endInsertRows; until then rowCount()
// does not count them and no signal reports changes to them.
//
// Sorting (a click on a header) orders the rows by a column's text: the
// index, IP and MAC columns in numeric order ("9" before "10",
// "192.168.1.9" before "192.168.1.10"), the others by their text; rows of
// equal text keep their order. New rows are appended after the sorted ones.
//
// Threads: GUI thread only (no lock).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class SearchTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        ColIndex = 0,
        ColIp,
        ColHttpPort,
        ColModel,
        ColSoftwareVersion,
        ColStatus,
        ColMac,
        ColSn,
        ColDeviceName,
        ColRunningTime,
        ColMachineType,
        ColPtzType,
        ColAfVersion,
        ColumnCount
    };

    struct Record
    {
        QString mac;
        // The cells' texts; the index column's is the row's number.
        QString texts[ColumnCount];
        // The Status cell's tooltip (the cause of a failure), else empty.
        QString statusTip;
        bool checked = false;
        bool online = false;
    };

    explicit SearchTableModel(QObject* parent = nullptr);

    // The columns' titles (ColumnCount texts).
    void setHeaderTexts(const QStringList& texts);
    // The icons of the index cell for an online and an offline camera.
    void setOnlineIcons(const QIcon& online, const QIcon& offline);
    // The size hint of the index cells (the row height comes from it).
    void setIndexSizeHint(const QSize& size) { m_indexHint = size; }

    // ---- QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the index cell's check mark (Qt::CheckStateRole) can be set.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Appended records not yet reported are reported first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // ---- Records
    // Every record, those not yet reported to the views included.
    int recordCount() const { return int(m_records.size()); }
    // The row of a MAC (pending records included), -1 when it has none.
    int rowOf(const QString& mac) const { return m_rowOfMac.value(mac, -1); }
    const Record& record(int row) const { return m_records[std::size_t(row)]; }
    QString text(int row, int column) const;

    // Appends a record; its MAC must have no row yet. Reported to the views
    // by the next flush().
    void append(Record record);
    // Reports the appended records to the views in one insertion. Returns
    // whether there were any.
    bool flush();
    // Empties the table (a model reset).
    void clear();

    // Each setter changes a reported row's cell and reports that cell alone
    // when its value differs; false when nothing changed.
    bool setText(int row, int column, const QString& text);
    bool setStatus(int row, const QString& text, const QString& tip);
    bool setOnline(int row, bool online);
    // The check mark of a row, as a click on its box sets it.
    bool setChecked(int row, bool checked);
    // Every row's mark in one pass: one report over the index column, no
    // checkToggled.
    void setAllChecked(bool checked);
    int checkedCount() const { return m_checkedCount; }
    // The MACs of the rows whose mark is (not) set, in row order.
    QStringList macs(bool checked) const;

signals:
    // A single row's mark changed (setData or setChecked).
    void checkToggled(int row, bool checked);

private:
    void changed(int row, int column, int role);

    std::vector<Record> m_records;
    // The rows reported to the views: the first m_shown records.
    int m_shown = 0;
    QHash<QString, int> m_rowOfMac;
    int m_checkedCount = 0;
    QStringList m_headers;
    QIcon m_onlineIcon;
    QIcon m_offlineIcon;
    QSize m_indexHint;
};
