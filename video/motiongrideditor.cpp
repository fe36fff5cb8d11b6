/*
 * Edits a grid of motion cells with the mouse and draws it over a host widget. Text is decoded
 * into the cells array and encoded back from it; in between, press() and move() change cells
 * through mark(), and paint() reads them. Mouse points are in the pixels of EditingArea(), the
 * host's size times its ratio, while painting uses the host's own units. Edge() defines the cell
 * bounds for both, so a click lands in the cell that is drawn under it.
 */
#include "motiongrideditor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

void MotionGridEditor::setText(const char* text)
{
    motiongrid::Decode(text, cells);
}

QString MotionGridEditor::text() const
{
    return motiongrid::Encode(cells);
}

void MotionGridEditor::clear()
{
    std::memset(cells, 0, sizeof cells);
}

int MotionGridEditor::Edge(int k, int extent, int count)
{
    // Multiplied in 64 bits and rounded down: 100 pixels in 3 columns have edges at 0, 33, 66 and
    // 100, so cells may differ by a pixel.
    return count > 0 ? int(qint64(k) * extent / count) : 0;
}

int MotionGridEditor::CellAt(double v, int extent, int count)
{
    if (extent <= 0 || count <= 0)
        return 0;
    // The pixel under v; the area's far edge counts as its last pixel.
    const int px = std::min(std::max(int(std::floor(v)), 0), extent - 1);
    int c = int(qint64(px) * count / extent);
    // Integer division can land one cell early or late of the half-open
    // bounds; the bounds decide.
    while (c > 0 && px < Edge(c, extent, count))
        --c;
    // With extent 100 and count 3, pixel 33 gives 33 * 3 / 100 = 0, yet cell 1 starts at 33; this
    // loop moves c to 1.
    while (c + 1 < count && px >= Edge(c + 1, extent, count))
        ++c;
    return c;
}

QSize MotionGridEditor::EditingArea(QSize hostSize, double ratio)
{
    // Rounded to whole pixels: 401 x 300 at ratio 1.5 gives 602 x 450.
    return QSize(qRound(hostSize.width() * ratio), qRound(hostSize.height() * ratio));
}

QRectF MotionGridEditor::CellRect(int cell, QSize hostSize, double ratio)
{
    const QSize area = EditingArea(hostSize, ratio);
    const int r = cell / motiongrid::kColumns, c = cell % motiongrid::kColumns;
    const double k = ratio > 0 ? ratio : 1.0;
    // Edges are found in editing pixels and then divided back by the ratio; neighbours share an
    // edge value, so no gap opens between them.
    const double left = Edge(c, area.width(), motiongrid::kColumns) / k;
    const double right = Edge(c + 1, area.width(), motiongrid::kColumns) / k;
    const double top = Edge(r, area.height(), motiongrid::kRows) / k;
    const double bottom = Edge(r + 1, area.height(), motiongrid::kRows) / k;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void MotionGridEditor::mark(const OverlayGesture& gesture, QPointF q)
{
    const QSize area = EditingArea(host.hostSize(), host.hostRatio());
    const int w = area.width(), h = area.height();
    if (w <= 0 || h <= 0)
        return;
    const int qc = CellAt(q.x(), w, motiongrid::kColumns);
    const int qr = CellAt(q.y(), h, motiongrid::kRows);
    if (!gesture.moved) {
        // A click toggles the one cell under the pointer, on a line too.
        unsigned char& cell = cells[qr * motiongrid::kColumns + qc];
        cell = cell ? 0 : 1;
        return;
    }
    // A drag sets every cell of the rectangle between the press and here.
    const QPointF from = gestureStart;
    // The rectangle may run in any direction from the press, hence min and max below. Cells are
    // only set, never cleared: shrinking the drag leaves those already marked.
    const int pc = CellAt(from.x(), w, motiongrid::kColumns);
    const int pr = CellAt(from.y(), h, motiongrid::kRows);
    for (int r = std::min(pr, qr); r <= std::max(pr, qr); ++r)
        for (int c = std::min(pc, qc); c <= std::max(pc, qc); ++c)
            cells[r * motiongrid::kColumns + c] = 1;
}

void MotionGridEditor::press(OverlayGesture& gesture, QPointF p)
{
    // Stored before mark(), as later drags measure from here. If the press cleared a marked cell,
    // the first move sets it again, since the rectangle includes the pressed cell.
    gestureStart = p;
    mark(gesture, p);
    host.repaintHost();
}

bool MotionGridEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    // Set before mark(), which otherwise would toggle the cell as a click does.
    gesture.moved = true;
    if (gesture.pressed) {
        mark(gesture, p);
        host.repaintHost();
    }
    return false;
}

void MotionGridEditor::release(OverlayGesture&, Qt::MouseButton, QPointF, QPointF)
{
    host.releaseHostMouse();
}

void MotionGridEditor::paint(QPainter& painter) const
{
    const QSize size = host.hostSize();
    const double ratio = host.hostRatio();
    painter.save();
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    // The lines at the cells' left and top edges, as the mouse finds them.
    for (int k = 1; k < motiongrid::kColumns; ++k) {
        // Index k is column k of the first row. Counting from 1 leaves out the line on the host's
        // outer edge.
        const double x = CellRect(k, size, ratio).left();
        painter.drawLine(QLineF(x, 0, x, size.height()));
    }
    for (int k = 1; k < motiongrid::kRows; ++k) {
        // k * kColumns is the first cell of row k.
        const double y = CellRect(k * motiongrid::kColumns, size, ratio).top();
        painter.drawLine(QLineF(0, y, size.width(), y));
    }
    painter.setPen(QPen(overlaydraw::LineColor(), 1));
    for (int i = 0; i < motiongrid::kCells; ++i) {
        if (cells[i] != 1)
            continue;
        // Three strokes across the marked cell.
        const QRectF cell = CellRect(i, size, ratio);
        const double qw = cell.width() / 2, qh = cell.height() / 2;
        const double x0 = cell.left(), y0 = cell.top(), gw = cell.width(), gh = cell.height();
        // For a 20 x 10 cell at the origin the strokes run (0, 5) to (10, 0), (0, 10) to (20, 0)
        // and (10, 10) to (20, 5).
        painter.drawLine(QLineF(x0, y0 + qh, x0 + qw, y0));
        painter.drawLine(QLineF(x0, y0 + gh, x0 + gw, y0));
        painter.drawLine(QLineF(x0 + qw, y0 + gh, x0 + gw, y0 + qh));
    }
    painter.restore();
}
