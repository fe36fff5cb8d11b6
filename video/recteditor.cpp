/*
 * Lets the user drag a rectangle over the picture and reports it as an area in percent. The
 * rectangle has two sources, and `loaded` says which one counts: the percent area given to
 * setArea(), or the two drag corners kept as fractions of the editing size. A press switches to
 * the fractions, moves update the end corner, and the release puts the corners in order. Drawing
 * and the corner getters go through corners(), which works from the host's current size, so the
 * rectangle follows a resize.
 */
#include "recteditor.h"

#include "overlaygeometry.h"

#include <QPainter>

#include <algorithm>

void RectEditor::setRotateAndMirror(int rotateCode, int mirrorCode)
{
    rotate = rotateCode;
    mirror = mirrorCode;
}

void RectEditor::setArea(int x, int y, int width, int height)
{
    percent = QRect(x, y, width, height);
    loaded = true;
}

QRect RectEditor::area() const
{
    // The two-point QRect includes its last point: x 10 and width 20 give right() 30 and width()
    // 21.
    if (loaded)
        return QRect(QPoint(percent.x(), percent.y()),
                     QPoint(percent.x() + percent.width(), percent.y() + percent.height()));
    // Fractions of a 1 x 1 area at ratio 1: the percent of the picture.
    return maskgeometry::FromEditing(startFraction, endFraction, rotate, mirror, 1, 1, 1.0);
}

void RectEditor::clear()
{
    loaded = false;
    startFraction = QPointF(0, 0);
    endFraction = QPointF(0, 0);
}

void RectEditor::corners(QPointF& s, QPointF& e) const
{
    if (loaded) {
        const QSize size = host.hostSize();
        maskgeometry::ToEditing(percent.x(), percent.y(), percent.width(), percent.height(), rotate, mirror,
                                size.width(), size.height(), host.hostRatio(), s, e);
        return;
    }
    const QSizeF editing = host.editingSize();
    s = QPointF(startFraction.x() * editing.width(), startFraction.y() * editing.height());
    e = QPointF(endFraction.x() * editing.width(), endFraction.y() * editing.height());
}

QPointF RectEditor::start() const
{
    QPointF s, e;
    corners(s, e);
    return s;
}

QPointF RectEditor::end() const
{
    QPointF s, e;
    corners(s, e);
    return e;
}

QPointF RectEditor::fraction(QPointF p) const
{
    const QSizeF editing = host.editingSize();
    // Avoids dividing by zero. Otherwise the result is not clamped: a point outside the editing
    // area gives values below 0 or above 1 until settle().
    if (editing.width() <= 0 || editing.height() <= 0)
        return QPointF(0, 0);
    return QPointF(p.x() / editing.width(), p.y() / editing.height());
}

void RectEditor::press(OverlayGesture&, QPointF p)
{
    loaded = false;
    startFraction = fraction(p);
    endFraction = startFraction;
}

bool RectEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    gesture.moved = true;
    if (gesture.pressed)
        endFraction = fraction(p);
    host.repaintHost();
    return false;
}

void RectEditor::release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF)
{
    // Only a release that ends a press of this editor moves the corner.
    if (button == Qt::LeftButton && gesture.pressed && !loaded) {
        // An area set during the drag has turned `loaded` on, and the release then leaves it
        // alone.
        endFraction = fraction(p);
        settle();
    }
    host.releaseHostMouse();
    host.repaintHost();
}

// Makes start the top left corner and limits the dragged sides to 0..1. Pressing at (0.6, 0.7) and
// releasing at (0.2, -0.1) gives start (0.2, 0) and end (0.6, 0.7). With equal x or equal y no
// branch applies and both corners stay as they are.
void RectEditor::settle()
{
    const QPointF s = startFraction;
    const QPointF e = endFraction;
    if (e.x() > s.x() && e.y() > s.y()) {
        endFraction = QPointF(std::min(e.x(), 1.0), std::min(e.y(), 1.0));
    } else if (e.x() > s.x() && e.y() < s.y()) {
        startFraction = QPointF(s.x(), std::max(e.y(), 0.0));
        endFraction = QPointF(std::min(e.x(), 1.0), s.y());
    } else if (e.x() < s.x() && e.y() < s.y()) {
        startFraction = QPointF(std::max(e.x(), 0.0), std::max(e.y(), 0.0));
        endFraction = s;
    } else if (e.x() < s.x() && e.y() > s.y()) {
        startFraction = QPointF(std::max(e.x(), 0.0), s.y());
        endFraction = QPointF(s.x(), std::min(e.y(), 1.0));
    }
}

void RectEditor::paint(QPainter& painter) const
{
    const double ratio = host.hostRatio();
    if (ratio == 0)
        return;
    QPointF s, e;
    corners(s, e);
    painter.save();
    painter.setPen(overlaydraw::LinePen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    const QPointF at = overlaydraw::Unscaled(s, ratio);
    // Negative while the drag goes left or up, as the corners are ordered only on release.
    const QPointF size = overlaydraw::Unscaled(e - s, ratio);
    painter.drawRect(QRectF(at.x(), at.y(), size.x(), size.y()));
    painter.restore();
}
