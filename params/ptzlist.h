// The list tables of the PTZ tabs (presets, tours, tracks): a read-only
// table over a model, one row per entry the camera lists, a delete and a call
// button in the last two columns of each row.
#pragma once

#include <QByteArray>
#include <QStringList>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace ptzlist {

// The table's look: stretching header sections, no editing, single
// selection, columns sized to their contents, no vertical header.
void SetUp(QTableView* table, QStandardItemModel* model, const QStringList& headers);

// A row button showing a FontAwesome glyph at 18 pixels, carrying the
// entry's id as its property "id"; the delete button is named by the id.
QPushButton* RowButton(QWidget* parent, int glyph, int id, bool named);

// The glyphs of the row buttons.
constexpr int kDeleteGlyph = 0xF056;
constexpr int kCallGlyph = 0xF144;

// The UTF-8 bytes of text, cut to at most maxBytes on a character
// boundary (a name field keeps its terminating zero after them).
QByteArray CutUtf8(const QString& text, int maxBytes);

// The row of the model whose first column shows id, or -1.
int RowOf(const QStandardItemModel* model, int id);

}  // namespace ptzlist
