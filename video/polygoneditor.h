// The polygon editor (face, perimeter and smart-detection areas): left
// clicks add up to 8 vertices, a point that would make the outline cross
// itself is refused, a right click (3 or more vertices), a double click or
// the 8th vertex closes it (the first vertex repeated at the end) and
// switches the widget's editing off. Vertices in editing coordinates.
#pragma once

#include "overlayeditor.h"

#include <QVector>

class PolygonEditor final : public OverlayEditor
{
public:
    static constexpr int kMaxVertices = 8;

    using OverlayEditor::OverlayEditor;

    // No repaint; the drawing state is unchanged.
    void setPoints(const QVector<QPointF>& points) { vertices = points; }
    QVector<QPointF> points() const { return vertices; }
    void clear() { vertices.clear(); }
    bool drawing() const { return open; }
    // Whether the polygon of the current vertices and (x, y) would cross
    // itself.
    bool crossesItself(int x, int y) const;

    void press(OverlayGesture& gesture, QPointF p) override;
    bool move(OverlayGesture& gesture, QPointF p, QPointF local) override;
    bool refusesRightClick() const override { return vertices.size() < 3; }
    void rightClick() override;
    void doubleClick(Qt::MouseButton button) override;
    // The vertices keep their place in the picture when the widget resizes.
    void editingResized(QSizeF oldSize) override;
    void paint(QPainter& painter) const override;

private:
    void closeOutline();

    QVector<QPointF> vertices;
    bool open = false;     // being drawn: the rubber line follows the mouse
    QPoint rubberEnd;
};
