/*
 * Draws the stored rectangles as unfilled outlines and restores the painter's state afterwards.
 */
#include "faceboxes.h"

#include <QPainter>

void FaceBoxes::paint(QPainter& painter) const
{
    if (rects.isEmpty())
        return;
    painter.save();
    painter.setPen(QPen(color, border));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& rect : rects)
        painter.drawRect(rect);
    painter.restore();
}
