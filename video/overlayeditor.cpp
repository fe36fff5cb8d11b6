/*
 * Small drawing and conversion helpers that the overlay editors share.
 */
#include "overlayeditor.h"

#include <QColor>
#include <QPen>

namespace overlaydraw {

QPen LinePen(const QColor& color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QColor LineColor()
{
    return QColor(206, 251, 0);
}

int Trunc(double v)
{
    // Written as a negated range test so that NaN gives 0 too; converting it to int would be
    // undefined.
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return int(v);
}

QPointF Unscaled(QPointF p, double ratio)
{
    return QPointF(p.x() / ratio, p.y() / ratio);
}

}  // namespace overlaydraw
