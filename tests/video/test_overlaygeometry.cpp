// The overlay editors' geometry apart from the widget: crossing tests, the
// motion grid's exchange form, the rectangle's rotation and mirror codes and
// the tripwire's forbidden side.
#include "video/overlaygeometry.h"

#include <QByteArray>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Runs stateless geometry functions over small tables of inputs and fixed answers: segment and
// polygon crossing, the motion grid's text to cells and back, a mask's way through rotation and
// mirror to the editing area and back, and the side a tripwire forbids. Where a function has an
// inverse, the tests feed one's result to the other, so a change to either side alone shows up.
TEST(OverlayGeometry, SegmentsCrossOnlyStrictly)
{
    struct Case
    {
        LineSegment a;
        LineSegment b;
        bool cross;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true},
        {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, false},  // shared end
        {{{0, 0}, {10, 0}}, {{5, 0}, {5, 10}}, false},    // touches
        {{{0, 0}, {10, 0}}, {{2, 0}, {20, 0}}, false},    // one line
        {{{0, 0}, {10, 0}}, {{5, 1}, {5, 10}}, false},    // apart
        {{{150, 50}, {10, 10}}, {{100, 10}, {100, 100}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isIntersect(c.a, c.b), c.cross);
        EXPECT_EQ(isIntersect(c.b, c.a), c.cross);
    }
    // The middle point is the origin of both vectors: 1 * 1 - 0 * 0 = 1, and swapping the outer
    // points turns the sign.
    EXPECT_DOUBLE_EQ(crossProduct({1, 0}, {0, 0}, {0, 1}), 1.0);
    EXPECT_DOUBLE_EQ(crossProduct({0, 1}, {0, 0}, {1, 0}), -1.0);
}

TEST(OverlayGeometry, PolygonCrossingCandidates)
{
    const QVector<QPointF> triangle{{10, 10}, {100, 10}, {100, 100}};
    // With (150, 50) added, the edge back to (10, 10) cuts the side x = 100 at y of about 35.7.
    // The next two candidates meet the old sides only at shared ends.
    EXPECT_TRUE(PolygonCrossesItself(triangle, 150, 50));
    EXPECT_FALSE(PolygonCrossesItself(triangle, 50, 200));
    EXPECT_FALSE(PolygonCrossesItself(triangle, 10, 100));
    EXPECT_FALSE(PolygonCrossesItself({}, 1, 1));
}

TEST(MotionGrid, DecodeAndEncode)
{
    unsigned char cells[motiongrid::kCells];
    // Ones first, so that the zeros below prove that empty text clears the whole grid.
    std::memset(cells, 1, sizeof cells);
    motiongrid::Decode("", cells);
    EXPECT_EQ(motiongrid::Encode(cells), QString(792, '0'));

    std::memset(cells, 0, sizeof cells);
    cells[5] = 1;
    // Unlike empty text, a short one writes just the cells it covers: four characters set two
    // cells.
    motiongrid::Decode("0101", cells);
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 1);
    EXPECT_EQ(cells[2], 0);
    EXPECT_EQ(cells[5], 1);  // kept

    // An odd length: the lone last character is no cell.
    std::memset(cells, 0, sizeof cells);
    motiongrid::Decode("01010", cells);
    EXPECT_EQ(cells[1], 1);
    EXPECT_EQ(cells[2], 0);
    EXPECT_TRUE(motiongrid::Encode(cells).startsWith("010100"));

    std::memset(cells, 1, sizeof cells);
    motiongrid::Decode(nullptr, cells);
    EXPECT_EQ(cells[395], 0);

    // More than 792 characters: nothing past the grid is written; the
    // decoded part is the first 396 cells.
    struct Guarded
    {
        // Two unsigned char arrays lie side by side without padding, so a write past cell 395
        // lands in after.
        unsigned char cells[motiongrid::kCells];
        unsigned char after[64];
    } guarded;
    std::memset(&guarded, 0xAB, sizeof guarded);
    const QByteArray longText = QByteArray("01").repeated(2000);
    motiongrid::Decode(longText.constData(), guarded.cells);
    for (unsigned char cell : guarded.cells)
        ASSERT_EQ(cell, 1);
    for (unsigned char byte : guarded.after)
        ASSERT_EQ(byte, 0xAB);
    EXPECT_EQ(motiongrid::Encode(guarded.cells), QString("01").repeated(396));
}

TEST(MaskGeometry, RotationAndMirrorTable)
{
    struct Case
    {
        int rotate;
        int mirror;
        QRect rotated;  // of the camera's (10, 20, 30, 40)
    };
    // Rotation 1 gives x = 100 - 20 - 40 = 40 and y = 10 with the sides swapped. Mirror 1 flips
    // the camera's horizontal axis, which then lies along y: 100 - 10 - 30 = 60. Mirror 7 changes
    // nothing; rotations 4 and -1 give an empty rectangle, which mirror 1 still moves to y = 100.
    const Case cases[] = {
        {0, 0, {10, 20, 30, 40}}, {1, 0, {40, 10, 40, 30}}, {2, 0, {60, 40, 30, 40}}, {3, 0, {20, 60, 40, 30}},
        {0, 1, {60, 20, 30, 40}}, {0, 2, {10, 40, 30, 40}}, {0, 3, {60, 40, 30, 40}},
        {1, 1, {40, 60, 40, 30}}, {1, 2, {20, 10, 40, 30}}, {2, 1, {10, 40, 30, 40}},
        {3, 2, {40, 60, 40, 30}}, {0, 7, {10, 20, 30, 40}}, {4, 0, {0, 0, 0, 0}}, {-1, 1, {0, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        const QRect r = maskgeometry::Rotated(10, 20, 30, 40, c.rotate, c.mirror);
        EXPECT_EQ(r, c.rotated) << c.rotate << "/" << c.mirror;
        // Other rotations lose the mask's size, so nothing could bring it back.
        if (c.rotate >= 0 && c.rotate <= 3) {
            EXPECT_EQ(maskgeometry::Unrotated(r.x(), r.y(), r.width(), r.height(), c.rotate, c.mirror),
                      QRect(10, 20, 30, 40))
                << c.rotate << "/" << c.mirror;
        }
    }
}

TEST(MaskGeometry, EditingRoundTrip)
{
    QPointF start, end;
    // The rotated mask is (40, 10, 40, 30) in percent: x runs from 40 to 80 percent of 400, which
    // is 160 to 320.
    maskgeometry::ToEditing(10, 20, 30, 40, 1, 0, 400, 300, 1.0, start, end);
    EXPECT_EQ(start, QPointF(160, 30));
    EXPECT_EQ(end, QPointF(320, 120));
    const QRect back = maskgeometry::FromEditing(start, end, 1, 0, 400, 300, 1.0);
    EXPECT_EQ(back.left(), 10);
    EXPECT_EQ(back.top(), 20);
    // The corner itself, 10 + 30; a QRect built from x, y, width and height would answer 39.
    EXPECT_EQ(back.right(), 40);
    EXPECT_EQ(back.bottom(), 60);
    // No editing area: nothing to divide by.
    EXPECT_EQ(maskgeometry::FromEditing(start, end, 0, 0, 0, 0, 1.0).left(), 0);
}

TEST(Tripwire, ForbiddenSideTable)
{
    struct Case
    {
        QPoint end;  // from (50, 50)
        int a2b;
        int b2a;
    };
    // A straight line shares the codes of one neighbouring quarter, so straight below counts as
    // right and below. The two directions forbid opposite sides, two codes apart.
    const Case cases[] = {
        {{90, 90}, 3, 1}, {{50, 90}, 3, 1},  // right and below, straight below
        {{10, 90}, 2, 4}, {{10, 50}, 2, 4},  // left and below, straight left
        {{10, 10}, 1, 3}, {{50, 10}, 1, 3},  // left and above, straight above
        {{90, 10}, 4, 2}, {{90, 50}, 4, 2},  // right and above, straight right
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ForbiddenDirect({50, 50}, c.end, 0), c.a2b) << c.end.x() << "," << c.end.y();
        EXPECT_EQ(ForbiddenDirect({50, 50}, c.end, 1), c.b2a);
        // 7 is treated like 1, while 2 forbids neither side.
        EXPECT_EQ(ForbiddenDirect({50, 50}, c.end, 7), c.b2a);
        EXPECT_EQ(ForbiddenDirect({50, 50}, c.end, 2), 0);
    }
    // A line without length has no direction, hence no forbidden side.
    EXPECT_EQ(ForbiddenDirect({5, 5}, {5, 5}, 0), 0);
}

}  // namespace
