// The motion grid editor: 22 x 18 cells over the picture, a click toggles
// the cell under the mouse, a drag sets every cell of the dragged rectangle.
// The cells are the camera's own (row-major, 22 a row), whatever the
// widget's size; exchanged as 792 hexadecimal characters.
#pragma once

#include "overlayeditor.h"
#include "overlaygeometry.h"

#include <QRectF>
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

    // One arithmetic for drawing and for the mouse. The grid divides the
    // editing area (the widget's size times its screen ratio, in device
    // pixels) into 22 x 18 cells; cell c of a line of extent pixels covers
    // [c * extent / n, (c + 1) * extent / n), whole pixels, so every pixel
    // belongs to exactly one cell and none is left over.
    static int Edge(int k, int extent, int count);
    // The cell (0 to count - 1) of device coordinate v; outside the area:
    // the nearest cell.
    static int CellAt(double v, int extent, int count);
    // Cell (row-major) as drawn, in the widget's own (logical) coordinates.
    static QRectF CellRect(int cell, QSize hostSize, double ratio);
    // The editing area in whole device pixels.
    static QSize EditingArea(QSize hostSize, double ratio);

private:
    // A click toggles the cell under q (device pixels); a drag from the
    // press point sets the cells it covers.
    void mark(const OverlayGesture& gesture, QPointF q);

    unsigned char cells[motiongrid::kCells] = {};
    // Where the gesture's press was, in device pixels.
    QPointF gestureStart;
};
