/*
 * Builds and fills the id choices and list tables of the PTZ tabs. FillRows replaces a model's
 * rows and leaves empty items where the buttons go; AddRowButtons then puts delete and call
 * buttons over them, so it has to run after each fill. Clicks and lookups go by the entry's id,
 * not by its row number.
 */
#include "ptzlist.h"

#include "fennick/cameratext.h"
#include "forms/listtable.h"
#include "ui/iconhelper.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace ptzlist {

QComboBox* IdCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(180);
    // Styles that open the list as a popup menu ignore the item limit set next; this turns that
    // mode off.
    combo->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
    combo->setMaxVisibleItems(12);
    return combo;
}

// The row must already be in the model and the model set on the table, since an invalid index
// takes no widget. The handlers capture the id and copies of both callbacks, so they don't depend
// on the row staying where it is or on the caller's functions outliving the call.
void AddRowButtons(QWidget* owner, QTableView* table, const QStandardItemModel* model, int row,
                   int column, int id, const std::function<void(int)>& onDelete,
                   const std::function<void(int)>& onCall)
{
    QPushButton* del = RowButton(owner, kDeleteGlyph, id, true);
    QObject::connect(del, &QPushButton::clicked, owner, [onDelete, id]() { onDelete(id); });
    table->setIndexWidget(model->index(row, column), del);
    QPushButton* call = RowButton(owner, kCallGlyph, id, false);
    QObject::connect(call, &QPushButton::clicked, owner, [onCall, id]() { onCall(id); });
    table->setIndexWidget(model->index(row, column + 1), call);
}

QPushButton* RowButton(QWidget* parent, int glyph, int id, bool named)
{
    auto* button = new QPushButton(parent);
    QFont font = IconHelper::getIconFontAwesome();
    font.setPixelSize(18);
    button->setFont(font);
    button->setText(QString(QChar(glyph)));
    button->setProperty("id", id);
    if (named)
        button->setObjectName(QString::number(id));
    return button;
}

// Stops at the first character that doesn't fit, even if a shorter one follows: with maxBytes 4,
// "aéé" takes 1 + 2 bytes, the next 2 would make 5, and 3 bytes come back.
QByteArray CutUtf8(const QString& text, int maxBytes)
{
    QByteArray bytes;
    // Whole characters (surrogate pairs kept together) while they fit.
    for (int i = 0; i < text.size();) {
        // Half a surrogate pair has no UTF-8 form of its own, so both halves are converted
        // together.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray one = text.mid(i, n).toUtf8();
        if (bytes.size() + one.size() > maxBytes)
            break;
        bytes += one;
        i += n;
    }
    return bytes;
}

int RowOf(const QStandardItemModel* model, int id)
{
    const QString text = QString::number(id);
    for (int row = 0; row < model->rowCount(); ++row) {
        // Compared as text: "07" doesn't match id 7. A cell that was never given an item is null
        // and is passed over.
        if (model->item(row, 0) && model->item(row, 0)->text() == text)
            return row;
    }
    return -1;
}

void ClearRows(QStandardItemModel* model)
{
    // Unlike clear(), this keeps the columns and headers, whose count FillRows reads right
    // afterwards.
    model->removeRows(0, model->rowCount());
}

void FillRows(QTableView* table, QStandardItemModel* model, const QVector<QStringList>& rows)
{
    const BulkFill fill(table);
    ClearRows(model);
    if (rows.isEmpty())
        return;
    // The rows go in with one insertion, then their items are placed.
    const int columns = model->columnCount();
    model->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& texts = rows[r];
        for (int c = 0; c < columns; ++c) {
            // The model takes ownership of the item. Columns past the end of a short row get an
            // empty one.
            model->setItem(r, c,
                           new QStandardItem(c < texts.size() ? fennick::ShownCameraText(texts[c])
                                                              : QString()));
        }
    }
}

void FillIds(QComboBox* combo, int first, int last)
{
    // Cleared before the range is checked, so a range with last below first leaves the combo
    // empty.
    combo->clear();
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (!model || last < first)
        return;
    QList<QStandardItem*> items;
    items.reserve(last - first + 1);
    for (int id = first; id <= last; ++id) {
        auto* item = new QStandardItem(QString::number(id));
        // The id is also kept as a number, so it can be read from the item's data without parsing
        // the text.
        item->setData(id, Qt::UserRole);
        items << item;
    }
    model->invisibleRootItem()->appendRows(items);
    combo->setCurrentIndex(0);
}

}  // namespace ptzlist
