// The face boxes: rectangles in widget pixels drawn over the picture
// (display only; they take no mouse).
#pragma once

#include "overlayeditor.h"

#include <QColor>
#include <QList>
#include <QRect>

class FaceBoxes final : public OverlayEditor
{
public:
    explicit FaceBoxes(OverlayHost& host)
        : OverlayEditor(host)
    {
        setOn(true);
    }

    // Each setter repaints the widget.
    void setBorder(int width)
    {
        border = width;
        host.repaintHost();
    }
    int getBorder() const { return border; }
    void setColor(const QColor& value)
    {
        color = value;
        host.repaintHost();
    }
    QColor getColor() const { return color; }
    void setRects(const QList<QRect>& value)
    {
        rects = value;
        host.repaintHost();
    }
    QList<QRect> getRects() const { return rects; }

    bool interactive() const override { return false; }
    bool keepsDoubleClick() const override { return false; }
    bool paintsOnWidget() const override { return false; }
    void paint(QPainter& painter) const override;

private:
    int border = 3;
    QColor color = QColor(255, 0, 0);
    QList<QRect> rects;
};
