// A detection rule's polygon: eight points in percent of the picture (0 to
// 100, origin top left; -1 marks an unset coordinate) and the polygon the
// video widget edits, in editing pixels (the widget's size times the screen
// ratio; a closed polygon repeats its first point at the end).
//
// Both directions use the same scale, W x H editing pixels from the widget's
// current size, so a rule that is shown and saved without being redrawn
// reads back as it was stored, and a polygon drawn at one size is stored in
// the camera's percent whatever the size it is shown at later.
#pragma once

#include <QPointF>
#include <QVector>

#include "sdk/params/zvkparams.h"

namespace polygonrule {

constexpr int kPoints = 8;

using Point = _ZVK_AI_POINT_S;

// The polygon to show: the first point taken as it is (none when one of its
// coordinates is unset); a later point passed over when both its
// coordinates are -1, or when it is (0, 0) and skipZero. Fewer than three
// points give an empty polygon; otherwise the first point is repeated at
// the end. A width or height of 0 or less gives an empty polygon.
QVector<QPointF> ToPixels(const Point* points, int width, int height, bool skipZero);

enum class Stored
{
    Cleared,    // empty: every point unset
    Closed,     // the polygon's points, the rest unset
    Kept,       // still being drawn (or no scale): the points stay as they are
};
// Stores the widget's polygon into points (kPoints of them).
Stored ToPercent(const QVector<QPointF>& polygon, int width, int height, Point* points);

// W and H: the widget's size times the ratio, rounded.
int Scale(int size, double ratio);

}  // namespace polygonrule
