/*
 * Pure calculations without shared state, so each function can be called alone and in any order.
 * The polygon test checks its edges pairwise with isIntersect, which rests on the sign of cross
 * products. Rotated and Unrotated are inverses in whole percent and take their flips from the same
 * MirrorFlips; ToEditing and FromEditing wrap them with the scaling to and from the widget's
 * pixels.
 */
#include "overlaygeometry.h"

#include "core_base/chstring.h"

#include <cstring>

double crossProduct(LinePoint p1, LinePoint p2, LinePoint p3)
{
    return (p1.x - p2.x) * (p3.y - p2.y) - (p1.y - p2.y) * (p3.x - p2.x);
}

namespace {

// The sign tells on which side of u the vector v points; 0 means they are parallel.
double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

}  // namespace

bool isIntersect(LineSegment s1, LineSegment s2)
{
    const LinePoint a = s1.start, b = s1.end, c = s2.start, d = s2.end;
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double cdx = d.x - c.x, cdy = d.y - c.y;
    // A product is negative only when the two ends lie on opposite sides. For (0,0)-(2,2) against
    // (0,2)-(2,0) the factors are 4 and -4, then -4 and 4, so both products are -16 and the
    // segments cross.
    const double first = Cross(abx, aby, c.x - a.x, c.y - a.y) * Cross(abx, aby, d.x - a.x, d.y - a.y);
    const double second = Cross(cdx, cdy, a.x - c.x, a.y - c.y) * Cross(cdx, cdy, b.x - c.x, b.y - c.y);
    return first < 0 && second < 0;
}

bool PolygonCrossesItself(const QVector<QPointF>& vertices, int x, int y)
{
    QVector<LinePoint> p;
    p.reserve(vertices.size() + 1);
    for (const QPointF& v : vertices)
        p.append({v.x(), v.y()});
    p.append({double(x), double(y)});
    const int n = p.size();
    for (int i = 0; i < n; ++i) {
        // The modulo makes the last edge run back to the first vertex. Neighbouring edges share an
        // end, which makes a product 0, so they need no exception in the inner loop.
        const LineSegment edgeI{p[i], p[(i + 1) % n]};
        for (int j = i + 1; j < n; ++j) {
            const LineSegment edgeJ{p[j], p[(j + 1) % n]};
            if (isIntersect(edgeI, edgeJ))
                return true;
        }
    }
    return false;
}

namespace motiongrid {

void Decode(const char* text, unsigned char (&cells)[kCells])
{
    if (!text || !*text) {
        std::memset(cells, 0, sizeof cells);
        return;
    }
    // The grid holds 396 cells: a longer text is decoded only as far as
    // they go. A lone last character is no cell.
    const int length = int(strnlen(text, kHexLength)) & ~1;
    TARVIK::CHString::HexStrToByte(text, reinterpret_cast<char*>(cells), length, sizeof cells);
}

QString Encode(const unsigned char (&cells)[kCells])
{
    return QString::fromStdString(
        TARVIK::CHString::ByteToHexString(reinterpret_cast<const char*>(cells), kCells));
}

}  // namespace motiongrid

namespace maskgeometry {

namespace {

// Whether a mirror code flips x (else y or nothing) for a rotation code.
void MirrorFlips(int rotate, int mirror, bool& flipX, bool& flipY)
{
    // Codes 1 and 3 swap width and height, so there mirror 1 flips y and mirror 2 flips x, the
    // reverse of the upright case.
    const bool upright = rotate == 0 || rotate == 2;
    flipX = mirror == 3 || (mirror == 1 && upright) || (mirror == 2 && !upright);
    flipY = mirror == 3 || (mirror == 2 && upright) || (mirror == 1 && !upright);
}

}  // namespace

QRect Rotated(int x, int y, int w, int h, int rotate, int mirror)
{
    // Rotation first, then the mirror on the rotated rectangle. (10, 20, 30, 40) with rotate 1
    // becomes (40, 10, 40, 30); mirror 1 then flips y to 100 - 30 - 10 = 60.
    int x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    switch (rotate) {
    case 0: x1 = x; y1 = y; w1 = w; h1 = h; break;
    case 1: x1 = 100 - y - h; y1 = x; w1 = h; h1 = w; break;
    case 2: x1 = 100 - x - w; y1 = 100 - y - h; w1 = w; h1 = h; break;
    case 3: x1 = y; y1 = 100 - x - w; w1 = h; h1 = w; break;
    default: break;
    }
    bool flipX = false, flipY = false;
    MirrorFlips(rotate, mirror, flipX, flipY);
    const int x2 = flipX ? 100 - w1 - x1 : x1;
    const int y2 = flipY ? 100 - h1 - y1 : y1;
    return QRect(x2, y2, w1, h1);
}

QRect Unrotated(int e, int f, int l, int m, int rotate, int mirror)
{
    // Undoes the steps of Rotated in reverse order, so the flip comes first. (40, 60, 40, 30) with
    // rotate 1 and mirror 1 flips back to y = 10 and then gives (10, 20, 30, 40).
    bool flipX = false, flipY = false;
    MirrorFlips(rotate, mirror, flipX, flipY);
    const int xp = flipX ? 100 - e - l : e;
    const int yp = flipY ? 100 - f - m : f;
    switch (rotate) {
    case 0: return QRect(xp, yp, l, m);
    case 1: return QRect(yp, 100 - xp - l, m, l);
    case 2: return QRect(100 - xp - l, 100 - yp - m, l, m);
    case 3: return QRect(100 - yp - m, xp, m, l);
    default: return QRect(0, 0, 0, 0);
    }
}

void ToEditing(int x, int y, int w, int h, int rotate, int mirror, int widgetWidth, int widgetHeight,
               double ratio, QPointF& start, QPointF& end)
{
    const QRect r = Rotated(x, y, w, h, rotate, mirror);
    // Position and size are rounded separately and the end is their sum. 10 percent of a 640 pixel
    // widget at ratio 1.5 is 96.
    const int ex = qRound(double(r.x()) * widgetWidth / 100 * ratio);
    const int ey = qRound(double(r.y()) * widgetHeight / 100 * ratio);
    const int ew = qRound(double(r.width()) * widgetWidth / 100 * ratio);
    const int eh = qRound(double(r.height()) * widgetHeight / 100 * ratio);
    start = QPointF(ex, ey);
    end = QPointF(ex + ew, ey + eh);
}

QRect FromEditing(QPointF start, QPointF end, int rotate, int mirror, int widgetWidth, int widgetHeight,
                  double ratio)
{
    const double wr = widgetWidth * ratio;
    const double hr = widgetHeight * ratio;
    // A widget without size would divide by zero; all four edges are 0 instead.
    if (wr <= 0 || hr <= 0)
        return QRect(QPoint(0, 0), QPoint(0, 0));
    const int e = qRound(start.x() / wr * 100);
    const int f = qRound(start.y() / hr * 100);
    const int l = qRound((end.x() - start.x()) / wr * 100);
    const int m = qRound((end.y() - start.y()) / hr * 100);
    const QRect r = Unrotated(e, f, l, m, rotate, mirror);
    // The two-point constructor stores the right edge as given: x = 10 and width 30 give right =
    // 40, while QRect::width() would say 31.
    return QRect(QPoint(r.x(), r.y()), QPoint(r.x() + r.width(), r.y() + r.height()));
}

}  // namespace maskgeometry

int ForbiddenDirect(QPoint start, QPoint end, int direction)
{
    if (direction == 2)
        return 0;
    const bool reverse = direction != 0;
    const int dx = end.x() - start.x();
    const int dy = end.y() - start.y();
    // The four tests do not overlap, and each takes in one axis direction, so only a line of no
    // length passes them all. From (0,0) to (10,0) the last test holds: 4 for direction 0, 2 for
    // direction 1.
    if (dx >= 0 && dy > 0)  // right and below, or straight below
        return reverse ? 1 : 3;
    if (dx < 0 && dy >= 0)  // left and below, or straight left
        return reverse ? 4 : 2;
    if (dx <= 0 && dy < 0)  // left and above, or straight above
        return reverse ? 3 : 1;
    if (dx > 0 && dy <= 0)  // right and above, or straight right
        return reverse ? 2 : 4;
    return 0;
}
