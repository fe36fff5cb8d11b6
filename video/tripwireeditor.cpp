/*
 * Holds one line in two forms: the loaded percent points and the editing points used for painting
 * and mouse work. The loaded flag says which one counts: setLine raises it and derives the editing
 * points, while press and clear lower it, after which line() computes percent from the editing
 * points. Drawing runs from press through move to release, and isEmpty stays true until a release
 * leaves two different ends. From then on the mouse leaves the line as it is until clear or an
 * empty load.
 */
#include "tripwireeditor.h"

#include "overlaygeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using overlaydraw::LinePen;
using overlaydraw::Trunc;

void TripwireEditor::setLine(QPoint startPercent, QPoint endPercent, int direct)
{
    percentStart = startPercent;
    percentEnd = endPercent;
    isEmpty = startPercent == QPoint(-1, -1) && endPercent == QPoint(-1, -1);
    loaded = true;
    direction = direct;
    placeLoaded();
}

void TripwireEditor::placeLoaded()
{
    const QSizeF editing = host.editingSize();
    const int w = qRound(editing.width());
    const int h = qRound(editing.height());
    // 50 percent of a 640 wide area gives 320. The -1 of an empty line is scaled like any other
    // value, but both ends land on the same point, which paint skips.
    startPoint = QPoint(qRound(percentStart.x() / 100.0 * w), qRound(percentStart.y() / 100.0 * h));
    endPoint = QPoint(qRound(percentEnd.x() / 100.0 * w), qRound(percentEnd.y() / 100.0 * h));
}

void TripwireEditor::editingResized(QSizeF oldSize)
{
    // Starting from percent again keeps rounding from piling up over many resizes.
    if (loaded) {
        placeLoaded();
        return;
    }
    if (oldSize.width() <= 0 || oldSize.height() <= 0 || isEmpty)
        return;
    const QSizeF editing = host.editingSize();
    const double sx = editing.width() / oldSize.width();
    const double sy = editing.height() / oldSize.height();
    startPoint = QPoint(qRound(startPoint.x() * sx), qRound(startPoint.y() * sy));
    endPoint = QPoint(qRound(endPoint.x() * sx), qRound(endPoint.y() * sy));
}

TripwireLine TripwireEditor::line() const
{
    TripwireLine out;
    const bool noLength = loaded ? percentStart == percentEnd : startPoint == endPoint;
    if (noLength) {
        if (loaded) {
            // A loaded line keeps its points exactly.
            out.start = percentStart;
            out.end = percentEnd;
        }
        return out;
    }
    out.doubleDirect = direction;
    if (loaded) {
        out.start = percentStart;
        out.end = percentEnd;
        out.forbiddenDirect = ForbiddenDirect(percentStart, percentEnd, direction);
        return out;
    }
    const QSizeF editing = host.editingSize();
    const int w = qRound(editing.width());
    const int h = qRound(editing.height());
    // With a width of 640, x = 320 gives 50; an empty area gives -1 instead of a division by zero.
    auto toPercent = [](int v, int size) { return v == -1 || size <= 0 ? -1 : qRound(double(v) / size * 100); };
    out.start = QPoint(toPercent(startPoint.x(), w), toPercent(startPoint.y(), h));
    out.end = QPoint(toPercent(endPoint.x(), w), toPercent(endPoint.y(), h));
    out.forbiddenDirect = ForbiddenDirect(startPoint, endPoint, direction);
    return out;
}

void TripwireEditor::clear()
{
    loaded = false;
    startPoint = QPoint(-1, -1);
    endPoint = QPoint(-1, -1);
    isEmpty = true;
    direction = 0;
}

int TripwireEditor::forbiddenDirect() const
{
    return ForbiddenDirect(startPoint, endPoint, direction);
}

QPoint TripwireEditor::clampToEditing(QPoint p) const
{
    const QSizeF editing = host.editingSize();
    const int w = qRound(editing.width());
    const int h = qRound(editing.height());
    // std::clamp needs an upper bound that is not below the lower one, hence the max with 0.
    return QPoint(std::clamp(p.x(), 0, std::max(w, 0)), std::clamp(p.y(), 0, std::max(h, 0)));
}

void TripwireEditor::Perpendicular(QPoint& start, QPoint& end)
{
    // Half of the line, d, is turned by 90 degrees around the midpoint m. From (100, 0) to (0, 0),
    // both m and d are (50, 0), so start becomes (50, 50) and end (50, -50). The order of the ends
    // thus decides on which side start lands.
    const QPoint m((start.x() + end.x()) / 2, (start.y() + end.y()) / 2);
    const QPoint d = start - m;
    const float c1 = 7.5497901e-8f, c2 = 1.1924881e-8f;
    const QPoint p1(Trunc(float(m.x()) - float(d.y()) + c1 * float(d.x())),
                    Trunc(float(m.y()) + float(d.x()) - c1 * float(d.y())));
    const QPoint p2(Trunc(float(m.x()) + float(d.y())), Trunc(float(m.y()) - float(d.x()) - c2 * float(d.y())));
    start = p1;
    end = p2;
}

int TripwireEditor::sideOf(QPoint point) const
{
    // A point on the line itself gets 1 here and 2 on a horizontal line; a line of no length is
    // treated as vertical.
    if (startPoint.x() == endPoint.x())
        return point.x() < startPoint.x() ? 3 : 1;
    if (startPoint.y() == endPoint.y())
        return point.y() > startPoint.y() ? 4 : 2;
    // Widening the first factor forms the products in 64 bits. For the line (0, 0) to (10, 10),
    // point (0, 10) gives 100 and so 1, point (10, 0) gives -100 and so 3; a point on the line
    // gives 0 and also 3.
    const long long cross = (long long)(endPoint.x() - startPoint.x()) * (point.y() - startPoint.y()) -
                            (long long)(endPoint.y() - startPoint.y()) * (point.x() - startPoint.x());
    return cross > 0 ? 1 : 3;
}

void TripwireEditor::press(OverlayGesture&, QPointF p)
{
    if (!isEmpty)
        return;
    // An empty load sets loaded too; it must drop here, or line() would go on returning the -1
    // points.
    loaded = false;
    startPoint = clampToEditing(p.toPoint());
    endPoint = startPoint;
}

bool TripwireEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    if (isEmpty) {
        gesture.moved = true;
        if (gesture.pressed)
            endPoint = clampToEditing(p.toPoint());
    }
    host.repaintHost();
    return false;
}

void TripwireEditor::release(OverlayGesture& gesture, Qt::MouseButton button, QPointF, QPointF local)
{
    // Only a release that ends a press of this editor draws the line; the
    // end is in the same coordinates as the start (the widget's ratio).
    if (button == Qt::LeftButton && isEmpty && gesture.pressed && !loaded) {
        const QPoint q = local.toPoint();
        const double ratio = host.hostRatio();
        endPoint = clampToEditing(QPoint(qRound(q.x() * ratio), qRound(q.y() * ratio)));
        // A click without a drag leaves both ends equal, so the editor stays empty and the next
        // press starts again.
        if (endPoint != startPoint)
            isEmpty = false;
    }
    host.releaseHostMouse();
    host.repaintHost();
}

void TripwireEditor::paint(QPainter& painter) const
{
    const double ratio = host.hostRatio();
    if (startPoint == endPoint || ratio == 0)
        return;
    const QPoint s = overlaydraw::Unscaled(startPoint, ratio).toPoint();
    const QPoint e = overlaydraw::Unscaled(endPoint, ratio).toPoint();
    painter.save();
    painter.setPen(LinePen(overlaydraw::LineColor(), 2));
    painter.drawLine(s, e);
    QPoint p1 = s, p2 = e;
    Perpendicular(p1, p2);
    // k is the middle of the perpendicular, f lies halfway from k to p2 (side A) and g halfway
    // from k to p1 (side B). For s = (100, 0) and e = (0, 0), f is (50, -25) and g is (50, 25).
    const QPoint k((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2);
    const QPoint f((p2.x() + k.x()) / 2, (p2.y() + k.y()) / 2);
    const QPoint g((k.x() + p1.x()) / 2, (k.y() + p1.y()) / 2);
    if (f != g) {
        drawSides(painter, f, g);
        // Arrows: A to B points at g, B to A at f.
        if (direction == 1) {
            drawArrow(painter, f, g);
        } else if (direction == 2) {
            drawArrow(painter, g, f);
            drawArrow(painter, f, g);
        } else {
            drawArrow(painter, g, f);
        }
    }
    painter.restore();
}

void TripwireEditor::drawSides(QPainter& painter, QPoint f, QPoint g) const
{
    painter.setPen(LinePen(overlaydraw::LineColor(), 2));
    const QPoint n((f.x() + g.x()) / 2, (f.y() + g.y()) / 2);
    painter.drawText(QPoint((n.x() + f.x()) / 2, (f.y() + n.y()) / 2), QStringLiteral("A"));
    painter.drawText(QPoint((n.x() + g.x()) / 2, (n.y() + g.y()) / 2), QStringLiteral("B"));
}

void TripwireEditor::drawArrow(QPainter& painter, QPoint tip, QPoint other) const
{
    constexpr double kHeadLength = 20;
    constexpr double kHeadAngle = 60 * 3.1415926 / 180;
    painter.setPen(LinePen(Qt::red, 2));
    painter.drawLine(QPoint((tip.x() + other.x()) / 2, (tip.y() + other.y()) / 2), tip);
    const double dx = other.x() - tip.x();
    const double dy = other.y() - tip.y();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    // The unit vector runs from the tip back along the shaft; turning it by 60 degrees either way
    // gives the two head strokes. With the shaft straight below the tip, they end 10 pixels below
    // it and about 17 to either side.
    const double ux = dx / length, uy = dy / length;
    for (const double angle : {kHeadAngle, -kHeadAngle}) {
        const double rx = ux * std::cos(angle) - uy * std::sin(angle);
        const double ry = ux * std::sin(angle) + uy * std::cos(angle);
        painter.drawLine(tip, QPoint(Trunc(tip.x() + kHeadLength * rx), Trunc(tip.y() + kHeadLength * ry)));
    }
}
