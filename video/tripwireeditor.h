// The tripwire editor (line crossing): one press-drag-release draws the
// line, painted with its direction arrows and its sides A and B. The line is
// exchanged in percent of the picture: points 0 to 100, (-1, -1) for both
// ends of "no line", and a direction (0 A to B, 1 B to A, 2 both).
//
// A line loaded and not edited since reads back exactly as loaded, whatever
// resizes happened meanwhile; a drawn one follows the widget's size. Only an
// empty line (cleared, or loaded as -1) can be drawn with the mouse.
#pragma once

#include "overlayeditor.h"

// A tripwire as the camera keeps it.
struct TripwireLine
{
    QPoint start{-1, -1};  // percent; -1 for no line
    QPoint end{-1, -1};
    int doubleDirect = 0;     // 0 A to B, 1 B to A, 2 both
    int forbiddenDirect = 0;  // the side reported (ForbiddenDirect)
};

class TripwireEditor final : public OverlayEditor
{
public:
    using OverlayEditor::OverlayEditor;

    // Loads the points and the direction; four coordinates of -1 leave the
    // line empty for the mouse to draw.
    void setLine(QPoint startPercent, QPoint endPercent, int direct);
    // The line in percent with its direction and forbidden side; a line of
    // no length gives -1 for the four coordinates (a loaded one its points
    // as loaded) and 0 for both directions.
    TripwireLine line() const;
    // No line: the mouse may draw one. No repaint.
    void clear();
    void setDirection(int direct) { direction = direct; }
    int getDirection() const { return direction; }
    // The ends in editing coordinates.
    QPoint start() const { return startPoint; }
    QPoint end() const { return endPoint; }
    bool empty() const { return isEmpty; }
    // forbidden_direct of the current line.
    int forbiddenDirect() const;
    // Clamps a point into the editing area (x 0 to W, y 0 to H, W and H the
    // rounded editing size).
    QPoint clampToEditing(QPoint p) const;
    // Replaces the two points by the ends of the perpendicular through their
    // midpoint (as the side labels are placed).
    static void Perpendicular(QPoint& start, QPoint& end);
    // A point against the current line: a vertical line gives 3 left of it,
    // else 1; a horizontal line 4 below it, else 2; a sloped line by the sign
    // of the cross product (1 or 3).
    int sideOf(QPoint point) const;

    void press(OverlayGesture& gesture, QPointF p) override;
    bool move(OverlayGesture& gesture, QPointF p, QPointF local) override;
    void release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF local) override;
    void editingResized(QSizeF oldSize) override;
    void paint(QPainter& painter) const override;

private:
    void placeLoaded();
    void drawSides(QPainter& painter, QPoint f, QPoint g) const;
    void drawArrow(QPainter& painter, QPoint tip, QPoint other) const;

    QPoint startPoint;
    QPoint endPoint;
    bool isEmpty = true;
    int direction = 0;
    bool loaded = false;  // the percent points hold the loaded line
    QPoint percentStart;
    QPoint percentEnd;
};
