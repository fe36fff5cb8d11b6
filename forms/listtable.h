// ListTable: the table of a form whose record holds a list (the slots of
// the IP address filter, and the lists of later pages): one row per used
// entry, text columns, then one button column per action (delete, edit).
//
//   m_list = new ListTable(view, {tr("ID"), tr("IP Address")}, {2, 6},
//                          {{tr("Delete"), 0xf056, 2}}, this);
//   Bind(m_filter).Field(view, [this](const R& r) { m_list->SetRows(RowsOf(r)); }, {});
//   connect(m_list, &ListTable::Pressed, this, &Form::Delete);   // (action, key)
//
// Each row carries its entry's key (a slot number, an id), so a button
// names the entry it stands for, never a row position that a later load
// may have moved. The cells are plain text (a camera's text never shows as
// rich text), in the neutral form of fennick::ShownCameraText; the table is
// laid by formlayout::SetUpTable (ui/formrows.h): read-only, whole rows
// selected one at a time, the widths following the view by the shares.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractItemView;
class QPushButton;
class QStandardItemModel;
class QTableView;

// While alive, a view's rows are replaced in one step: its viewport is
// hidden (nothing painted, no layout or show of each cell widget placed), and
// shown again at the end, when every cell and widget is in place: a list of
// 254 rows with buttons is laid out once, not row by row.
class BulkFill
{
public:
    explicit BulkFill(QAbstractItemView* view);
    ~BulkFill();
    BulkFill(const BulkFill&) = delete;
    BulkFill& operator=(const BulkFill&) = delete;

private:
    QAbstractItemView* m_view;
    bool m_shown;
};

class ListTable : public QObject
{
    Q_OBJECT
public:
    // A button column: its header, its icon (a glyph of the icon font) and
    // its share of the width.
    struct Action
    {
        QString header;
        int glyph;
        int stretch;
    };
    // One row: its entry's key and the texts of the text columns.
    struct Row
    {
        int key;
        QStringList texts;
    };

    // view gets a model of its own; headers and stretches are those of the
    // text columns.
    ListTable(QTableView* view, const QStringList& headers, const QVector<int>& stretches,
              const QVector<Action>& actions, QObject* parent);

    // Replaces every row.
    void SetRows(const QVector<Row>& rows);

    int RowCount() const;
    int Key(int row) const;
    QString Text(int row, int column) const;
    QStringList Column(int column) const;
    // The button of action in row (tests and the screenshots).
    QPushButton* Button(int row, int action) const;
    QTableView* View() const { return m_view; }

signals:
    // The button of action was pressed in the row of the entry key.
    void Pressed(int action, int key);

private:
    void Stretch();

    QTableView* m_view;
    QStandardItemModel* m_model;
    int m_textColumns;
    QVector<Action> m_actions;
    QVector<int> m_stretches;
    QVector<int> m_keys;
};
