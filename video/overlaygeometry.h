// Geometry of the video widget's overlay editors, apart from the widget:
// segment crossing and the polygon's self-crossing test, the motion grid's
// hexadecimal exchange form, the privacy-mask rectangle between the camera's
// percent (with its rotation and mirror codes) and editing coordinates, and
// the tripwire's forbidden side.
//
// Editing coordinates are the widget's pixels times its screen ratio.
// "Rounded" is qRound, floor(x + 0.5); "truncated" is toward zero.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

struct LinePoint
{
    double x = 0;
    double y = 0;
};

struct LineSegment
{
    LinePoint start;
    LinePoint end;
};

// (p1 - p2) x (p3 - p2): (p1.x - p2.x)(p3.y - p2.y) - (p1.y - p2.y)(p3.x - p2.x).
double crossProduct(LinePoint p1, LinePoint p2, LinePoint p3);

// True when the two segments cross: each one's ends lie strictly on both
// sides of the other's line. Segments that only touch, share an end or lie
// on one line do not cross.
bool isIntersect(LineSegment a, LineSegment b);

// Whether the closed polygon of vertices followed by (x, y) (its last edge
// back to the first vertex) has two edges that cross.
bool PolygonCrossesItself(const QVector<QPointF>& vertices, int x, int y);

namespace motiongrid {

constexpr int kColumns = 22;
constexpr int kRows = 18;
constexpr int kCells = kColumns * kRows;  // 396, row-major: 22 * row + column
constexpr int kHexLength = kCells * 2;    // 792

// Fills cells from a hexadecimal text, two characters a cell from cell 0 on:
// a null or empty text clears every cell; otherwise at most the first 792
// characters are decoded, whole pairs only (a lone last character is left
// out), and the cells after the decoded ones keep their values.
void Decode(const char* text, unsigned char (&cells)[kCells]);

// The 396 cells as 792 upper-case hexadecimal characters.
QString Encode(const unsigned char (&cells)[kCells]);

}  // namespace motiongrid

namespace maskgeometry {

// The picture's rectangle of the camera's rectangle (x, y, w, h in percent)
// under rotation code rotate (0 to 3) and mirror code mirror (0 to 3): the
// rotated and mirrored position in percent, as left, top, width, height.
// Other rotation codes give all zero; other mirror codes flip nothing.
QRect Rotated(int x, int y, int w, int h, int rotate, int mirror);

// The camera's rectangle back from a rectangle of the picture in percent
// (x, y, w, h): mirror and rotation undone.
QRect Unrotated(int x, int y, int w, int h, int rotate, int mirror);

// Corners in editing coordinates of the camera's rectangle, for a widget of
// widgetWidth x widgetHeight at ratio.
void ToEditing(int x, int y, int w, int h, int rotate, int mirror, int widgetWidth, int widgetHeight,
               double ratio, QPointF& start, QPointF& end);

// The camera's rectangle from corners in editing coordinates, as a QRect
// whose left is x, top y, right x + width and bottom y + height (take the
// width as right - left, not QRect::width()).
QRect FromEditing(QPointF start, QPointF end, int rotate, int mirror, int widgetWidth, int widgetHeight,
                  double ratio);

}  // namespace maskgeometry

// The side of a tripwire from start to end (screen axes, y downwards) that
// crossing towards is reported, for direction 0 (A to B) and 1 (B to A);
// direction 2 (both) and a line of no length give 0. Other directions count
// as 1. 1 left, 2 below, 3 right, 4 above for a line along an axis.
int ForbiddenDirect(QPoint start, QPoint end, int direction);
