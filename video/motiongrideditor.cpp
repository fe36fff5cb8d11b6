#include "motiongrideditor.h"

#include <QPainter>

#include <algorithm>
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

void MotionGridEditor::mark(const OverlayGesture& gesture, QPoint q)
{
    const QSizeF editing = host.editingSize();
    const int w = qRound(editing.width());
    const int h = qRound(editing.height());
    const int cw = w / motiongrid::kColumns;
    const int ch = h / motiongrid::kRows;
    const QPoint from = gesture.pressPoint;
    const int minX = std::min(from.x(), q.x()), maxX = std::max(from.x(), q.x());
    const int minY = std::min(from.y(), q.y()), maxY = std::max(from.y(), q.y());
    for (int r = 0; r < motiongrid::kRows; ++r) {
        const int top = r * ch, bottom = r * ch + ch;
        for (int c = 0; c < motiongrid::kColumns; ++c) {
            const int left = c * cw, right = c * cw + cw;
            unsigned char& cell = cells[r * motiongrid::kColumns + c];
            if (gesture.moved) {
                if (left <= maxX && right >= minX && top <= maxY && bottom >= minY)
                    cell = 1;
            } else if (left <= q.x() && q.x() <= right && top <= q.y() && q.y() <= bottom) {
                cell = cell ? 0 : 1;
            }
        }
    }
}

void MotionGridEditor::press(OverlayGesture& gesture, QPointF p)
{
    mark(gesture, p.toPoint());
    host.repaintHost();
}

bool MotionGridEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    gesture.moved = true;
    if (gesture.pressed) {
        mark(gesture, p.toPoint());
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
    const int w = size.width(), h = size.height();
    const int gw = w / motiongrid::kColumns, gh = h / motiongrid::kRows;
    painter.save();
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (int k = 1; k < motiongrid::kColumns; ++k)
        painter.drawLine(k * gw, 0, k * gw, h);
    for (int k = 1; k < motiongrid::kRows; ++k)
        painter.drawLine(0, k * gh, w, k * gh);
    painter.setPen(QPen(overlaydraw::LineColor(), 1));
    const int qw = w / 44, qh = h / 36;
    for (int r = 0; r < motiongrid::kRows; ++r) {
        for (int c = 0; c < motiongrid::kColumns; ++c) {
            if (cells[r * motiongrid::kColumns + c] != 1)
                continue;
            const int x0 = c * gw, y0 = r * gh;
            painter.drawLine(x0, y0 + qh, x0 + qw, y0);
            painter.drawLine(x0, y0 + gh, x0 + gw, y0);
            painter.drawLine(x0 + qw, y0 + gh, x0 + gw, y0 + qh);
        }
    }
    painter.restore();
}
