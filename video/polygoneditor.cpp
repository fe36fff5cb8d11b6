/*
 * Builds a polygon from mouse presses and draws it. Each accepted press adds a vertex, moves drag
 * a rubber line from the last one, and a right click, a double click or reaching kMaxVertices ends
 * the drawing. A finished outline repeats its first vertex at the end, which painting relies on.
 */
#include "polygoneditor.h"

#include "overlaygeometry.h"

#include <QPainter>

using overlaydraw::Trunc;
using overlaydraw::Unscaled;

bool PolygonEditor::crossesItself(int x, int y) const
{
    return PolygonCrossesItself(vertices, x, y);
}

void PolygonEditor::closeOutline()
{
    // The list must not be empty here, since first() needs an element.
    vertices.append(vertices.first());
    open = false;
    host.stopEditing();
}

void PolygonEditor::press(OverlayGesture& gesture, QPointF p)
{
    gesture.curPoint = p.toPoint();
    rubberEnd = gesture.curPoint;
    if (!open) {
        // A press after a finished outline discards it and starts a new one.
        vertices.clear();
        open = true;
    }
    // With three or more vertices, a point that crossesItself() reports is not added; the outline
    // stays open for another try.
    if (vertices.size() >= 3 && crossesItself(Trunc(p.x()), Trunc(p.y()))) {
        host.repaintHost();
        return;
    }
    vertices.append(p);
    if (vertices.size() >= kMaxVertices) {
        closeOutline();
        host.releaseHostMouse();
    }
    host.repaintHost();
}

bool PolygonEditor::move(OverlayGesture& gesture, QPointF p, QPointF)
{
    if (open) {
        gesture.curPoint = p.toPoint();
        rubberEnd = gesture.curPoint;
        host.repaintHost();
    }
    return false;
}

void PolygonEditor::rightClick()
{
    // Only a polygon being drawn is closed; a closed one is not closed a
    // second time.
    if (!open)
        return;
    closeOutline();
    host.repaintHost();
}

void PolygonEditor::doubleClick(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    open = false;
    if (vertices.size() >= 3) {
        vertices.append(vertices.first());
        host.stopEditing();
    } else {
        vertices.clear();
    }
    host.repaintHost();
}

void PolygonEditor::paint(QPainter& painter) const
{
    const double ratio = host.hostRatio();
    if (ratio == 0)
        return;
    painter.save();
    painter.setPen(overlaydraw::LinePen(overlaydraw::LineColor(), 2));
    painter.setBrush(Qt::NoBrush);
    // Joins neighbours only: a closed triangle holds four points and gives three edges.
    for (int i = 0; i + 1 < vertices.size(); ++i)
        painter.drawLine(Unscaled(vertices.at(i), ratio), Unscaled(vertices.at(i + 1), ratio));
    if (open && !vertices.isEmpty())
        painter.drawLine(Unscaled(vertices.last(), ratio), Unscaled(rubberEnd, ratio));
    painter.restore();
}

void PolygonEditor::editingResized(QSizeF oldSize)
{
    const QSizeF editing = host.editingSize();
    if (oldSize.width() <= 0 || oldSize.height() <= 0 || editing.width() <= 0
        || editing.height() <= 0 || vertices.isEmpty())
        return;
    const double sx = editing.width() / oldSize.width();
    const double sy = editing.height() / oldSize.height();
    // Widening from 400 to 800 moves x from 100 to 200.
    for (QPointF& v : vertices)
        v = QPointF(v.x() * sx, v.y() * sy);
}
