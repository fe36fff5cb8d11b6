// The motion grid editor: 22 x 18 cells over the picture, a click toggles
// the cell under the mouse, a drag sets every cell of the dragged rectangle.
// The cells are the camera's own (row-major, 22 a row), whatever the
// widget's size; exchanged as 792 hexadecimal characters.
#pragma once

#include "overlayeditor.h"
#include "overlaygeometry.h"

#include <QString>

class MotionGridEditor final : public OverlayEditor
{
public:
    using OverlayEditor::OverlayEditor;

    // Null or empty: every cell 0. Otherwise hexadecimal, two characters a
    // cell from cell 0; at most 792 characters are used; cells after the
    // decoded ones keep their values; a lone last character is left out.
    void setText(const char* text);
    // 792 characters, "00" or "01" per cell.
    QString text() const;
    void clear();

    void press(OverlayGesture& gesture, QPointF p) override;
    bool move(OverlayGesture& gesture, QPointF p, QPointF local) override;
    void release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF local) override;
    void paint(QPainter& painter) const override;

private:
    // A click toggles the cell under q; a drag from the press point sets
    // the cells it covers.
    void mark(const OverlayGesture& gesture, QPoint q);

    unsigned char cells[motiongrid::kCells] = {};
};
