// The rectangle editor (privacy mask, region of interest). The rectangle is
// the camera's: x, y, width, height in percent of the camera's picture,
// under the camera's rotation and mirror codes.
//
// It is kept in the camera's coordinates whatever the widget's size: a
// rectangle loaded (setArea) and not edited since is kept as the percent it
// was loaded with and reads back exactly; one drawn with the mouse is kept
// as fractions of the picture (0 to 1), so a resize, a maximised window or a
// load made before the layout settled never changes what is saved. Editing
// coordinates are made from either only to paint and to follow the mouse.
//
// While on, a left press starts a new rectangle at the press point, moving
// the mouse moves its second corner, and the release sets the second corner,
// orders the corners so that the first is the top-left one and keeps both
// inside the picture.
#pragma once

#include "overlayeditor.h"

#include <QRect>

class RectEditor final : public OverlayEditor
{
public:
    using OverlayEditor::OverlayEditor;

    // The camera's rotation (0 to 3) and mirror (0 to 3) codes that setArea
    // and area apply.
    void setRotateAndMirror(int rotate, int mirror);
    // The camera's rectangle in percent. No repaint.
    void setArea(int x, int y, int width, int height);
    // The camera's rectangle: left x, top y, right x + width, bottom
    // y + height (width = right - left).
    QRect area() const;
    // Both corners (0, 0). No repaint.
    void clear();
    // The corners in editing coordinates at the widget's current size.
    QPointF start() const;
    QPointF end() const;

    bool keepsDoubleClick() const override { return false; }
    void press(OverlayGesture& gesture, QPointF p) override;
    bool move(OverlayGesture& gesture, QPointF p, QPointF local) override;
    void release(OverlayGesture& gesture, Qt::MouseButton button, QPointF p, QPointF local) override;
    void paint(QPainter& painter) const override;

private:
    // p as a fraction of the editing area (0 when the area is empty).
    QPointF fraction(QPointF p) const;
    void corners(QPointF& s, QPointF& e) const;
    // Orders the drawn corners and keeps them inside the picture.
    void settle();

    int rotate = 0;
    int mirror = 0;
    bool loaded = false;  // percent holds the camera's rectangle
    QRect percent;        // x, y, width, height as loaded
    QPointF startFraction;
    QPointF endFraction;
};
