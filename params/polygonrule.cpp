#include "polygonrule.h"

#include <QtGlobal>

#include <algorithm>

namespace polygonrule {

int Scale(int size, double ratio)
{
    return qRound(size * ratio);
}

QVector<QPointF> ToPixels(const Point* points, int width, int height, bool skipZero)
{
    QVector<QPointF> out;
    if (width <= 0 || height <= 0 || points[0].x == -1 || points[0].y == -1)
        return out;
    for (int i = 0; i < kPoints; ++i) {
        const Point& p = points[i];
        if (i > 0 && ((p.x == -1 && p.y == -1) || (skipZero && p.x == 0 && p.y == 0)))
            continue;
        // A camera's point beyond the picture (below 0 or past 100 percent)
        // is shown at its edge: a huge value would overflow the pixel
        // conversion. A lone unset mark (-1) goes back as it came.
        const auto edge = [](int v) { return v == -1 ? -1 : std::min(std::max(v, 0), 100); };
        const int x = edge(p.x);
        const int y = edge(p.y);
        out.append(QPointF(qRound(x / 100.0 * width), qRound(y / 100.0 * height)));
    }
    if (out.size() <= 2)
        return {};
    out.append(out.first());
    return out;
}

Stored ToPercent(const QVector<QPointF>& polygon, int width, int height, Point* points)
{
    if (polygon.isEmpty()) {
        for (int i = 0; i < kPoints; ++i)
            points[i] = Point{-1, -1};
        return Stored::Cleared;
    }
    if (width <= 0 || height <= 0 || polygon.first() != polygon.last())
        return Stored::Kept;
    for (int i = 0; i < kPoints; ++i)
        points[i] = Point{-1, -1};
    const int n = std::min<int>(polygon.size() - 1, kPoints);
    for (int i = 0; i < n; ++i) {
        points[i].x = qRound(polygon[i].x() / width * 100);
        points[i].y = qRound(polygon[i].y() / height * 100);
    }
    return Stored::Closed;
}

}  // namespace polygonrule
