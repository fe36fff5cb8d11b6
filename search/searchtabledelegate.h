// SearchTableDelegate: the search table's cells, drawn with one text draw.
//
// Qt's own item painting lays a cell's text out several times per paint
// (once for each part of the cell it places, once more to draw it), and a
// table of hundreds of cameras is painted whole when it first shows and on
// every burst of arrivals. A cell that holds nothing but one line of text
// and is neither selected, hovered, focused nor being edited is drawn here
// instead: the style draws the cell's panel (the style sheet's background
// and border) and gives the text's place, computed without the text, and
// the text is drawn once, elided as Qt elides it. Every other cell (the
// index column's check mark and icon, the selected and hovered rows, the
// current cell) is painted by QStyledItemDelegate as before, so the colours
// the style sheet gives those states stay the style's.
//
// The size of a text cell is the size of an empty cell plus the text's
// width, which is what Qt's own size comes to for one line of text.
//
// A text's width is measured (shaped) once per font and kept: the fit of
// the columns to their contents measures every row, and every later paint
// (hundreds while the cameras arrive, the window's first paint among them)
// finds the widths of the texts it draws there instead of shaping each
// text once more to decide whether it must be cut short. The widths are
// let go when the font changes or when more than kMaxWidths are kept.
#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

class SearchTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SearchTableDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether a cell with these options is drawn by the single text draw
    // (public for the tests).
    static bool PlainTextCell(const QStyleOptionViewItem& option);

    // The width of one line of text in font, measured once per font.
    qreal textWidth(const QFont& font, const QString& text) const;
    // How many widths were measured (not found kept) so far (tests).
    int widthsMeasured() const { return m_measured; }

    static constexpr int kMaxWidths = 20000;

private:
    mutable QFont m_widthFont;
    mutable QHash<QString, qreal> m_widths;
    mutable int m_measured = 0;
};
