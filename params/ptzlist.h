// The list tables of the PTZ tabs (presets, tours, tracks): a table of
// FormRows::Table over a model, one row per entry the camera lists, a delete
// and a call button in the last two columns of each row.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <functional>

class QComboBox;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace ptzlist {

// A choice of ids (named name): at least 180 pixels wide, a list of 12
// entries at the most shown under it.
QComboBox* IdCombo(QWidget* parent, const char* name);

// Puts the delete (at column) and call (at column + 1) buttons of the entry
// id into row of the table; their clicks call onDelete(id) and onCall(id)
// while owner lives (the buttons are children of owner).
void AddRowButtons(QWidget* owner, QTableView* table, const QStandardItemModel* model, int row,
                   int column, int id, const std::function<void(int)>& onDelete,
                   const std::function<void(int)>& onCall);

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

// Every row of the model goes (its buttons with it): the list of another
// camera, or of a read that failed, is not shown.
void ClearRows(QStandardItemModel* model);

// Replaces every row of the model by rows in one step (a list of 254
// presets is inserted and laid out once, not row by row): row r's text
// columns show rows[r] as plain text in its neutral form (a camera's name,
// fennick::ShownCameraText), the other columns of the model get empty items
// (the places of the row buttons). The view paints nothing meanwhile.
void FillRows(QTableView* table, QStandardItemModel* model, const QVector<QStringList>& rows);

// Puts the ids first..last into combo as items (text and data the id) in
// one step, the first one current.
void FillIds(QComboBox* combo, int first, int last);

}  // namespace ptzlist
