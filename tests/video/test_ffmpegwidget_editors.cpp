// The video widget's overlay editors driven with mouse events, offscreen:
// polygon, motion grid, rectangle, tripwire, OSD items, face boxes, and the
// master switch.
#include "video/ffmpegwidget.h"
#include "video/faceboxes.h"
#include "video/motiongrideditor.h"
#include "video/overlayrecords.h"
#include "video/polygoneditor.h"
#include "video/recteditor.h"
#include "video/tripwireeditor.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Drives one shown video widget per test through synthetic mouse events and checks what its
// overlay editors then hold, report or paint. A test switches an editor on, sends presses, moves
// and releases in widget coordinates, and reads the result back as points, hex text, percentages
// or pixels. Settings records are loaded into the tripwire and OSD editors and the tripwire is
// read back through overlayrecords, so these tests also cover the conversion between percentages
// and editing coordinates. The fixture remembers the button held between events, so a drag must
// run Press, Move, Release in that order. The first click of a double click reaches the editor as
// an ordinary click, which several expected results depend on.
class EditorTest : public ::testing::Test
{
protected:
    // Needs an existing QApplication. The widget is shown because Qt lets only visible widgets
    // grab the mouse, which Grabbing() checks. The size 440 x 360 makes each cell of the 22 x 18
    // motion grid exactly 20 x 20 pixels; tests that resize give up that round figure.
    void SetUp() override
    {
        w = std::make_unique<FFmpegWidget>();
        w->resize(440, 360);
        w->show();
    }
    void TearDown() override { w.reset(); }

    // Builds one event and delivers it synchronously: sendEvent returns after the widget has
    // handled it, so a test can assert on the next line without running an event loop.
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        // Qt reports the buttons still down after the event: none after a release, the remembered
        // button during a move, and the button itself for a press or double click. A move sent
        // without a prior Press therefore arrives as a plain hover.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove       ? Qt::MouseButtons(pressed)
                                                                        : Qt::MouseButtons(button);
        // The global position is the widget's origin on the screen plus the local point, added as
        // QPointF so that fractional positions such as 10.25 survive.
        QMouseEvent event(type, at, at, QPointF(w->mapToGlobal(QPoint(0, 0))) + at, button, held, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }
    void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Remembered for the moves that follow; the press event itself takes its held buttons from
        // the argument.
        pressed = button;
        Send(QEvent::MouseButtonPress, at, button);
    }
    void Move(QPointF at) { Send(QEvent::MouseMove, at, Qt::NoButton); }
    void Release(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Cleared first, so that later moves report no button held.
        pressed = Qt::NoButton;
        Send(QEvent::MouseButtonRelease, at, button);
    }
    void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(at, button);
        Release(at, button);
    }
    // As Qt delivers one: press, release, double click, release.
    void DoubleClick(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Click(at, button);
        // Click has just reset the held button, so it is set again for the double click's own
        // press; the final Release clears it.
        pressed = button;
        Send(QEvent::MouseButtonDblClick, at, button);
        Release(at, button);
    }
    // Turns the grid's text into the indices of the set cells. Each of the 22 * 18 = 396 cells
    // takes two characters, row by row, so cell 23 (row 1, column 1) is read from offset 46. A
    // pair other than "01" counts as not set.
    QVector<int> SetCells() const
    {
        QVector<int> cells;
        const QString hex = w->motionGridEditor().text();
        for (int i = 0; i < 396; ++i)
            if (hex.mid(2 * i, 2) == "01")
                cells.append(i);
        return cells;
    }
    // True while this very widget holds Qt's mouse grab; a grab by another widget gives false.
    bool Grabbing() const { return QWidget::mouseGrabber() == w.get(); }

    std::unique_ptr<FFmpegWidget> w;
    // Holds a single button, so drags with two buttons down cannot be expressed.
    Qt::MouseButton pressed = Qt::NoButton;
};

// ---- Polygon --------------------------------------------------------------

TEST_F(EditorTest, PolygonRefusesACrossingPoint)
{
    w->polygonEditor().setOn(true);
    for (QPointF p : {QPointF(10, 10), QPointF(100, 10), QPointF(100, 100)})
        Click(p);
    EXPECT_TRUE(Grabbing()) << "the rubber line follows the mouse";
    // The edge from (100, 100) to (150, 50) crosses nothing by itself. The line back from (150,
    // 50) to the first vertex would cut the edge at x = 100, at about y = 36, so the point is
    // refused and the count stays at 3. The next point, (50, 200), leaves both lines clear.
    Click({150, 50});
    EXPECT_EQ(w->polygonEditor().points().size(), 3);
    Click({50, 200});
    EXPECT_EQ(w->polygonEditor().points().size(), 4);
    EXPECT_TRUE(w->polygonEditor().drawing());
}

TEST_F(EditorTest, PolygonClosesAtTheEighthVertex)
{
    w->polygonEditor().setOn(true);
    // Convex and listed in order around the shape, so no vertex can be refused for a crossing and
    // the eighth click is the one that closes it.
    const QPointF octagon[] = {{200, 20}, {300, 60}, {340, 160}, {300, 260}, {200, 300}, {100, 260}, {60, 160}, {100, 60}};
    for (QPointF p : octagon)
        Click(p);
    const QVector<QPointF> closed = w->polygonEditor().points();
    // Eight vertices plus the first one repeated at the end, which is how a closed polygon is
    // stored.
    ASSERT_EQ(closed.size(), 9);
    EXPECT_EQ(closed.first(), closed.last());
    EXPECT_FALSE(w->getDrawAreaStatus());
    EXPECT_FALSE(w->polygonEditor().drawing());
    EXPECT_FALSE(Grabbing());
    Click({10, 10});
    EXPECT_EQ(w->polygonEditor().points(), closed) << "editing is off";
    // Clearing comes before editing is switched on again, so the check afterwards shows that the
    // switch brings no old points back.
    w->polygonEditor().clear();
    w->SetDrawAreaStatus(true);
    EXPECT_TRUE(w->polygonEditor().points().isEmpty());
    EXPECT_TRUE(w->getDrawAreaStatus());
}

TEST_F(EditorTest, PolygonRightClick)
{
    w->polygonEditor().setOn(true);
    Click({10, 10});
    Click({100, 10});
    Click({5, 5}, Qt::RightButton);
    EXPECT_EQ(w->polygonEditor().points().size(), 2) << "two vertices: nothing";
    EXPECT_TRUE(w->getDrawAreaStatus());
    Click({100, 100});
    Click({5, 5}, Qt::RightButton);
    // Three vertices plus the repeated first one. The right click's own position, (5, 5), does not
    // become a vertex.
    ASSERT_EQ(w->polygonEditor().points().size(), 4);
    EXPECT_EQ(w->polygonEditor().points().last(), QPointF(10, 10));
    EXPECT_FALSE(w->getDrawAreaStatus());
    EXPECT_FALSE(Grabbing());
    // Editing switched on again by the form: a second right click does not
    // close the closed polygon once more.
    w->SetDrawAreaStatus(true);
    Click({5, 5}, Qt::RightButton);
    EXPECT_EQ(w->polygonEditor().points().size(), 4);
}

TEST_F(EditorTest, PolygonDoubleClick)
{
    w->polygonEditor().setOn(true);
    // The double click's leading press lands on an empty polygon. The expected end state is no
    // points and editing still on: one place clicked twice neither closes anything nor leaves a
    // stray vertex.
    DoubleClick({30, 30});
    EXPECT_TRUE(w->polygonEditor().points().isEmpty());
    EXPECT_TRUE(w->getDrawAreaStatus());

    Click({10, 10});
    Click({100, 10});
    Click({100, 100});
    // The leading press adds (10, 100) as the fourth vertex and the double click then closes the
    // polygon, giving 4 + 1 = 5 points. It must not also switch the widget to full screen.
    DoubleClick({10, 100});
    ASSERT_EQ(w->polygonEditor().points().size(), 5);
    EXPECT_EQ(w->polygonEditor().points().last(), QPointF(10, 10));
    EXPECT_FALSE(w->getDrawAreaStatus());
    EXPECT_FALSE(w->isFullScreen());
}

TEST_F(EditorTest, PolygonUsesTheScreenRatio)
{
    w->setScreenRatio(2);
    w->polygonEditor().setOn(true);
    Click({10.25, 20});
    ASSERT_EQ(w->polygonEditor().points().size(), 1);
    // Vertices keep their fraction: 10.25 * 2 = 20.5. The current and press points are whole
    // numbers, where 20.5 becomes 21, so the two kinds of result differ for the same click.
    EXPECT_EQ(w->polygonEditor().points().first(), QPointF(20.5, 40));
    EXPECT_EQ(w->getCurPoint(), QPoint(21, 40));
    EXPECT_EQ(w->getPressPoint(), QPoint(21, 40));
}

// ---- Master switch and editing area ----------------------------------------

TEST_F(EditorTest, EditingOffLeavesEverythingAlone)
{
    // The grid editor itself is on, so an unchanged text can only come from the master switch. The
    // text is 396 cells of two zeros, 792 characters.
    w->motionGridEditor().setOn(true);
    w->SetDrawAreaStatus(false);
    Click({25, 25});
    DoubleClick({25, 25});
    EXPECT_EQ(w->motionGridEditor().text(), QString(792, '0'));
    EXPECT_FALSE(w->getMousePressed());
}

TEST_F(EditorTest, PressOutsideTheEditingAreaIsIgnored)
{
    w->motionGridEditor().setOn(true);
    // One pixel beyond the right edge at 440. The press must not register, and the release that
    // follows it must not set a cell either.
    Press({441, 10});
    EXPECT_FALSE(w->getMousePressed());
    Release({441, 10});
    Click({440, 360});  // the edge counts as inside: the last cell
    // Exactly 440 and 360 would compute as column 22 and row 18, one past the end of each, so the
    // edge must fall into the last cell: 17 * 22 + 21 = 395.
    EXPECT_EQ(SetCells(), QVector<int>{395});
}

// ---- Motion grid ------------------------------------------------------------

TEST_F(EditorTest, MotionGridClicks)
{
    w->motionGridEditor().setOn(true);
    struct Case
    {
        QPointF at;
        QVector<int> cells;
    };
    // With cells of 20 pixels, (25, 25) is column 1, row 1, hence 1 * 22 + 1 = 23, while x = 19.5
    // is still column 0 and gives 22.
    const Case cases[] = {
        {{25, 25}, {23}},
        {{20, 25}, {23}},              // on a grid line: the cell it starts
        {{20, 20}, {23}},              // on a crossing: the same
        {{19.5, 25}, {22}},            // the last pixel before the line
        {{0, 0}, {0}},
        {{439, 359}, {395}},           // the last pixel of the picture
    };
    for (const Case& c : cases) {
        w->motionGridEditor().clear();
        Click(c.at);
        EXPECT_EQ(SetCells(), c.cells) << c.at.x() << "," << c.at.y();
        EXPECT_FALSE(Grabbing());
        Click(c.at);
        EXPECT_TRUE(SetCells().isEmpty()) << "a second click toggles back";
    }
}

// The grid as drawn and as clicked: one arithmetic at screen ratios 1 and 2
// and at sizes that 22 and 18 do not divide. Every pixel of the picture
// belongs to exactly one cell, a click toggles that one, and the line drawn
// before a column (or row) is where the clicks change from one to the next.
TEST_F(EditorTest, MotionGridDrawnWhereClicked)
{
    struct Case
    {
        QSize size;
        double ratio;
    };
    // Of these sizes 440 x 360 and 506 x 288 divide evenly, the latter into cells of 23 x 16. The
    // others give fractional cells: 451 / 22 = 20.5 and 301 / 18 is about 16.7.
    const Case cases[] = {
        {{440, 360}, 1}, {{451, 301}, 1}, {{457, 290}, 1},
        {{440, 360}, 2}, {{451, 301}, 2}, {{457, 290}, 2}, {{506, 288}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 at %3").arg(c.size.width()).arg(c.size.height()).arg(c.ratio).toStdString());
        w->resize(c.size);
        w->setScreenRatio(c.ratio);
        w->motionGridEditor().setOn(true);
        w->motionGridEditor().clear();
        // The grid drawn alone, at the ratio's device pixels.
        QImage picture(c.size * c.ratio, QImage::Format_ARGB32);
        // With the ratio set, render() draws in widget coordinates onto the larger image, whereas
        // pixelColor() below takes device pixels. Positions must therefore be multiplied by the
        // ratio before they are looked up.
        picture.setDevicePixelRatio(c.ratio);
        picture.fill(Qt::black);
        w->render(&picture);
        auto grey = [&](int x, int y) { return picture.pixelColor(x, y) == QColor(200, 200, 200); };

        // Along a row inside the fifth row of cells (clear of the lines):
        // which column each pixel's click toggles.
        const int y = c.size.height() * 9 / 36;
        // Holds the column for each widget pixel x. The row y lies halfway down row 4: for height
        // 360 it is 90, between the lines at 80 and 100, so grey found along it belongs to a
        // vertical line.
        QVector<int> columnAt;
        for (int x = 0; x < c.size.width(); ++x) {
            Click(QPointF(x, y));
            const QVector<int> set = SetCells();
            ASSERT_EQ(set.size(), 1) << "x " << x;
            columnAt.append(set[0] % 22);
            EXPECT_EQ(set[0] / 22, 4);
            // The second click at the same pixel toggles the cell off again, so each step starts
            // from an empty grid and finds exactly one set cell.
            Click(QPointF(x, y));
            ASSERT_TRUE(SetCells().isEmpty());
        }
        EXPECT_EQ(columnAt.first(), 0);
        EXPECT_EQ(columnAt.last(), 21) << "the right edge belongs to the last column";
        const int deviceY = int(y * c.ratio);
        for (int k = 1; k < 22; ++k) {
            // The first pixel whose click lands in column k. If no pixel did, indexOf gives -1 and
            // the assertion stops the test before first - 1 is used as an index.
            const int first = int(columnAt.indexOf(k));
            ASSERT_GT(first, 0) << "column " << k;
            EXPECT_EQ(columnAt[first - 1], k - 1);
            // The line is drawn within a device pixel of where the clicks
            // change column.
            const int at = int(first * c.ratio);
            bool drawn = false;
            // Clicks fall on whole widget pixels, so the real boundary can lie up to one widget
            // pixel, or ratio device pixels, before the first pixel found. At width 451 and ratio
            // 2, column 1 starts at 20.5: the first click in it is at 21, device pixel 42, while
            // the boundary is at 41. One more pixel on either side allows for rounding.
            for (int d = -int(c.ratio) - 1; d <= 1; ++d)
                drawn = drawn || grey(at + d, deviceY);
            EXPECT_TRUE(drawn) << "column " << k << " changes at device x " << at;
        }
        // Down a column: the rows, and the bottom edge.
        const int x = c.size.width() * 9 / 44;
        // The same scan downwards. Here x lies halfway across column 4, for width 440 at 90, so
        // grey found along it belongs to a horizontal line.
        QVector<int> rowAt;
        for (int yy = 0; yy < c.size.height(); ++yy) {
            Click(QPointF(x, yy));
            const QVector<int> set = SetCells();
            ASSERT_EQ(set.size(), 1) << "y " << yy;
            rowAt.append(set[0] / 22);
            Click(QPointF(x, yy));
        }
        EXPECT_EQ(rowAt.last(), 17) << "the bottom edge belongs to the last row";
        const int deviceX = int(x * c.ratio);
        for (int k = 1; k < 18; ++k) {
            const int first = int(rowAt.indexOf(k));
            ASSERT_GT(first, 0) << "row " << k;
            const int at = int(first * c.ratio);
            bool drawn = false;
            for (int d = -int(c.ratio) - 1; d <= 1; ++d)
                drawn = drawn || grey(deviceX, at + d);
            EXPECT_TRUE(drawn) << "row " << k << " changes at device y " << at;
        }
    }
}

TEST_F(EditorTest, MotionGridDragSetsTheRectangle)
{
    w->motionGridEditor().setOn(true);
    Press({5, 5});
    // The cell is already set on the press, before any move or release.
    EXPECT_EQ(SetCells(), QVector<int>{0});
    Move({45, 25});
    Release({45, 25});
    // The drag runs from column 0, row 0 to column 2, row 1, and each cell of that rectangle is
    // set, not just those along the pointer's path.
    EXPECT_EQ(SetCells(), (QVector<int>{0, 1, 2, 22, 23, 24}));
    // A drag never clears.
    Press({25, 25});
    // Press and release both fall in cell 23, which is already set. A plain click would toggle it
    // off, but the move makes this a drag, so it stays set.
    Move({26, 26});
    Release({26, 26});
    EXPECT_EQ(SetCells(), (QVector<int>{0, 1, 2, 22, 23, 24}));
}

TEST_F(EditorTest, MotionGridText)
{
    EXPECT_EQ(w->motionGridEditor().text(), QString(792, '0'));
    w->motionGridEditor().setText("0101");
    EXPECT_EQ(SetCells(), (QVector<int>{0, 1}));
    // Loading replaces the whole grid instead of adding to it: cell 0, set by the previous text,
    // is off again.
    w->motionGridEditor().setText("0001");
    EXPECT_EQ(SetCells(), (QVector<int>{1}));
    // 600 pairs for 396 cells: the surplus is dropped and the text stays at 792 characters. Short,
    // empty and null input also read back at full length, the cells not given being off.
    const QByteArray tooLong = QByteArray("01").repeated(600);
    w->motionGridEditor().setText(tooLong.constData());
    EXPECT_EQ(w->motionGridEditor().text(), QString("01").repeated(396));
    w->motionGridEditor().setText("");
    EXPECT_EQ(w->motionGridEditor().text(), QString(792, '0'));
    w->motionGridEditor().setText(nullptr);
    EXPECT_EQ(w->motionGridEditor().text().size(), 792);
}

// ---- Rectangle --------------------------------------------------------------

TEST_F(EditorTest, RectangleLoadedReadsBackUnchanged)
{
    struct Case
    {
        int rotate;
        int mirror;
        QPointF start;  // in the 400 x 300 widget
    };
    // The area loaded below spans 10 to 40 percent across and 20 to 60 down. Turned by 1, it
    // starts at 160 / 400 = 40 percent and 30 / 300 = 10 percent: the old vertical span, counted
    // from the far side, is now the horizontal one (100 - 60 = 40).
    const Case cases[] = {{0, 0, {40, 60}}, {1, 0, {160, 30}}, {0, 1, {240, 60}}, {3, 2, {160, 180}}};
    for (const Case& c : cases) {
        w->resize(400, 300);
        w->rectEditor().setRotateAndMirror(c.rotate, c.mirror);
        w->rectEditor().setArea(10, 20, 30, 40);
        EXPECT_EQ(w->rectEditor().start(), c.start) << c.rotate << "/" << c.mirror;
        // A pixel is almost 6 percent of a width of 17, so values rounded to pixels at that size
        // could not come back as 10 and 40. area() must return what was loaded, with rotation and
        // mirroring undone, at each size.
        for (QSize size : {QSize(400, 300), QSize(333, 187), QSize(17, 9), QSize(1920, 1080)}) {
            w->resize(size);
            const QRect r = w->rectEditor().area();
            EXPECT_EQ(r.left(), 10);
            EXPECT_EQ(r.top(), 20);
            // right() of a QRect is left + width - 1, so 40 here, not 39, means that the rectangle
            // is built from its two corner points. Code reading area() should use the corners:
            // width() would give 31 for a loaded width of 30.
            EXPECT_EQ(r.right(), 40);
            EXPECT_EQ(r.bottom(), 60);
        }
    }
    w->setScreenRatio(1.5);
    EXPECT_EQ(w->rectEditor().area().right(), 40);
}

TEST_F(EditorTest, RectangleDragsInEveryDirection)
{
    w->resize(400, 300);
    w->rectEditor().setOn(true);
    struct Case
    {
        QPointF from;
        QPointF to;
        QPointF start;
        QPointF end;
    };
    const Case cases[] = {
        {{100, 100}, {200, 150}, {100, 100}, {200, 150}},
        {{200, 150}, {100, 100}, {100, 100}, {200, 150}},  // bottom-right to top-left
        {{100, 150}, {200, 100}, {100, 100}, {200, 150}},  // up and right
        {{200, 100}, {100, 150}, {100, 100}, {200, 150}},  // down and left
        {{300, 200}, {450, 350}, {300, 200}, {400, 300}},  // past the edge: clamped
        {{100, 100}, {-50, -20}, {0, 0}, {100, 100}},
    };
    for (const Case& c : cases) {
        Press(c.from);
        Move(c.to);
        Release(c.to);
        EXPECT_EQ(w->rectEditor().start(), c.start) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
        EXPECT_EQ(w->rectEditor().end(), c.end);
        EXPECT_FALSE(Grabbing());
    }
    // Edited: read from the editing coordinates.
    const QRect r = w->rectEditor().area();
    // The last drag left (0, 0) to (100, 100) in a 400 x 300 widget: 100 / 400 = 25 percent and
    // 100 / 300 = 33.3, reported as 33.
    EXPECT_EQ(r, QRect(QPoint(0, 0), QPoint(25, 33)));
    w->rectEditor().clear();
    EXPECT_EQ(w->rectEditor().start(), QPointF(0, 0));
    EXPECT_EQ(w->rectEditor().area(), QRect(QPoint(0, 0), QPoint(0, 0)));
}

TEST_F(EditorTest, RectangleMirrorEdgeCase)
{
    w->resize(400, 300);
    w->rectEditor().setRotateAndMirror(0, 1);
    w->rectEditor().setArea(10, 20, 30, 40);
    // The loaded right edge, 10 + 30 = 40 percent, becomes the left one when mirrored: 100 - 40 =
    // 60, and 60 percent of 400 is 240.
    EXPECT_EQ(w->rectEditor().start().x(), 240.0);  // 60 percent
    EXPECT_EQ(w->rectEditor().area().left(), 10);
}

// ---- Tripwire ---------------------------------------------------------------

_ZVK_CROSSING_LINE_S Line(int sx, int sy, int ex, int ey, int direct)
{
    _ZVK_CROSSING_LINE_S line{};
    line.enable = 1;
    // The 7 and the 9 below are markers. GetLine must leave detect_type at 7, and it must
    // overwrite forbidden_direct, for which no test expects 9.
    line.detect_type = 7;
    line.start_point = {sx, sy};
    line.end_point = {ex, ey};
    line.double_direct = uint8_t(direct);
    line.forbidden_direct = 9;
    return line;
}

TEST_F(EditorTest, TripwireForbiddenSideByDirection)
{
    w->resize(400, 300);
    for (int direct : {0, 1, 2}) {
        auto in = Line(10, 50, 90, 50, direct);
        overlayrecords::SetLine(w->tripwireEditor(), in);
        EXPECT_FALSE(w->tripwireEditor().empty());
        // Percentages are scaled to the widget: 10 percent of 400 is 40 and 50 percent of 300 is
        // 150.
        EXPECT_EQ(w->tripwireEditor().start(), QPoint(40, 150));
        _ZVK_CROSSING_LINE_S out = Line(0, 0, 0, 0, 0);
        overlayrecords::GetLine(w->tripwireEditor(), out);
        // The forbidden side is derived from double_direct when the line is read back (0 gives 4,
        // 1 gives 2, 2 gives 0); the 9 that was loaded has no influence.
        EXPECT_EQ(out.forbidden_direct, uint32_t(direct == 0 ? 4 : direct == 1 ? 2 : 0));
        EXPECT_EQ(out.double_direct, direct);
        EXPECT_EQ(out.detect_type, 7u) << "other fields untouched";
    }
}

TEST_F(EditorTest, TripwireLoadedReadsBackUnchangedAfterResize)
{
    // Includes the -1 values that an empty editor also reports, and a line whose ends coincide.
    // Both must come back as they were loaded, at sizes where neighbouring percentages share a
    // pixel.
    const int lines[][4] = {{13, 27, 71, 89}, {1, 1, 99, 2}, {-1, -1, -1, -1}, {50, 3, 50, 97}, {33, 33, 33, 33}};
    for (const auto& l : lines) {
        w->resize(440, 360);
        auto in = Line(l[0], l[1], l[2], l[3], 1);
        overlayrecords::SetLine(w->tripwireEditor(), in);
        for (QSize size : {QSize(17, 9), QSize(1920, 1080), QSize(333, 187)}) {
            w->resize(size);
            _ZVK_CROSSING_LINE_S out = Line(0, 0, 0, 0, 0);
            overlayrecords::GetLine(w->tripwireEditor(), out);
            EXPECT_EQ(out.start_point.x, l[0]);
            EXPECT_EQ(out.start_point.y, l[1]);
            EXPECT_EQ(out.end_point.x, l[2]);
            EXPECT_EQ(out.end_point.y, l[3]);
        }
    }
}

TEST_F(EditorTest, TripwireDrawnOnce)
{
    w->resize(400, 300);
    w->tripwireEditor().setOn(true);
    w->tripwireEditor().clear();
    // Filled with values an empty line does not have, so the checks below show that GetLine writes
    // the -1 points and zero directions instead of skipping an empty editor.
    _ZVK_CROSSING_LINE_S out = Line(5, 5, 5, 5, 2);
    overlayrecords::GetLine(w->tripwireEditor(), out);
    EXPECT_EQ(out.start_point.x, -1);
    EXPECT_EQ(out.end_point.y, -1);
    EXPECT_EQ(out.double_direct, 0);
    EXPECT_EQ(out.forbidden_direct, 0u);

    Click({100, 100});  // same point: no line
    EXPECT_TRUE(w->tripwireEditor().empty());

    Press({40, 150});
    EXPECT_TRUE(Grabbing());
    Move({200, 150});
    Move({500, 150});  // clamped to the editing area
    EXPECT_EQ(w->tripwireEditor().end(), QPoint(400, 150));
    // The end is taken from the release position, not from the last move, which was clamped to
    // 400.
    Release({360, 150});
    EXPECT_FALSE(Grabbing());
    EXPECT_FALSE(w->tripwireEditor().empty());
    EXPECT_EQ(w->tripwireEditor().end(), QPoint(360, 150));
    overlayrecords::GetLine(w->tripwireEditor(), out);
    // Back to percentages: 40 / 400 = 10, 150 / 300 = 50 and 360 / 400 = 90.
    EXPECT_EQ(out.start_point.x, 10);
    EXPECT_EQ(out.start_point.y, 50);
    EXPECT_EQ(out.end_point.x, 90);
    EXPECT_EQ(out.end_point.y, 50);
    EXPECT_EQ(out.forbidden_direct, 4u);

    // Drawn: further drags change nothing.
    Press({10, 10});
    Move({300, 280});
    Release({300, 280});
    EXPECT_EQ(w->tripwireEditor().start(), QPoint(40, 150));
    EXPECT_EQ(w->tripwireEditor().end(), QPoint(360, 150));

    // A release without a press of its own draws nothing.
    w->tripwireEditor().clear();
    Release({200, 200});
    EXPECT_TRUE(w->tripwireEditor().empty());
}

TEST_F(EditorTest, TripwireAtRatioTwo)
{
    w->resize(400, 300);
    w->setScreenRatio(2);
    w->tripwireEditor().setOn(true);
    w->tripwireEditor().clear();
    Press({40, 150});
    Move({200, 150});
    // 360.4 * 2 is 720.8, yet the end expected below is 720: rounding to the nearest whole number
    // after scaling would give 721. The editing area is 800 x 600 here, so 720 still reads back as
    // 90 percent.
    Release({360.4, 150});
    EXPECT_EQ(w->tripwireEditor().start(), QPoint(80, 300));
    EXPECT_EQ(w->tripwireEditor().end(), QPoint(720, 300));
    _ZVK_CROSSING_LINE_S out = Line(0, 0, 0, 0, 0);
    overlayrecords::GetLine(w->tripwireEditor(), out);
    EXPECT_EQ(out.start_point.x, 10);
    EXPECT_EQ(out.end_point.x, 90);
    EXPECT_EQ(out.end_point.y, 50);
}

// ---- OSD items --------------------------------------------------------------

struct CallbackLog
{
    int calls = 0;
    // Starts at -1 because 0 is the event the test expects; a callback that did not run cannot
    // pass for it.
    int event = -1;
    QVector<OsdItem> items;
};

// Stands in for the owner's callback. The untyped arguments must be a QVector<OsdItem> and the
// CallbackLog given to setCallback. The elements are copied into the log's own vector, so what it
// holds does not depend on the list after the call returns.
int RecordCallback(int event, void* items, void* user)
{
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->event = event;
    const auto* list = static_cast<const QVector<OsdItem>*>(items);
    log->items = QVector<OsdItem>(list->data(), list->data() + list->size());
    return 0;
}

// Covers three loading rules at once: entries whose first field is 0 are left out, positions
// beyond 95 are pulled back to 95 (the title's 99 and 200), and the sizes of 40 and the date's
// colour are replaced by fixed ones. The alarm is placed to overlap the date.
_ZVK_OSD_CFG_S OsdRecord()
{
    _ZVK_OSD_CFG_S cfg{};
    cfg.date = {1, 0, 0x123456, 10, 10, 40, 40};
    cfg.title = {1, 0, 0, 99, 200, 40, 40};
    cfg.custom1 = {0, 0, 0, 50, 50, 40, 40};
    cfg.custom2 = {0, 0, 0, 0, 0, 0, 0};
    cfg.alarm = {1, 0, 0, 15, 12, 40, 40};
    return cfg;
}

TEST_F(EditorTest, OsdItemsFromTheRecord)
{
    EXPECT_EQ(overlayrecords::SetOsdAreas(w->osdEditor(), nullptr), -1);
    _ZVK_OSD_CFG_S cfg = OsdRecord();
    EXPECT_EQ(overlayrecords::SetOsdAreas(w->osdEditor(), &cfg), 0);
    const QVector<OsdItem>& items = w->osdEditor().items();
    ASSERT_EQ(items.size(), 3);
    struct Expected
    {
        int id, x, y;
        const char* label;
        uint32_t color;
    };
    // The ids follow the order of the record's entries, including those switched off, so the alarm
    // stays 4 although it is third in the list.
    const Expected expected[] = {{0, 10, 10, "[DateTime]", 0xD2FAFA}, {1, 95, 95, "[Title]", 0xC1B6FF}, {4, 15, 12, "[Alarm]", 0xEE9090}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].x, expected[i].x);
        EXPECT_EQ(items[i].y, expected[i].y);
        EXPECT_EQ(items[i].w, 15);
        EXPECT_EQ(items[i].h, 7);
        EXPECT_STREQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].color, expected[i].color);
    }
    // A null record reports -1 and leaves the loaded items in place, while a record with
    // everything off succeeds and empties the list.
    EXPECT_EQ(overlayrecords::SetOsdAreas(w->osdEditor(), nullptr), -1);
    EXPECT_EQ(w->osdEditor().items().size(), 3) << "kept";
    _ZVK_OSD_CFG_S off{};
    EXPECT_EQ(overlayrecords::SetOsdAreas(w->osdEditor(), &off), 0);
    EXPECT_TRUE(w->osdEditor().items().isEmpty());
}

TEST_F(EditorTest, OsdDragClampsAndTellsTheOwner)
{
    w->resize(400, 300);
    w->osdEditor().setOn(true);
    CallbackLog log;
    w->osdEditor().setCallback(&RecordCallback, nullptr);  // refused: no user
    w->osdEditor().setCallback(nullptr, &log);             // refused: no function
    w->osdEditor().setCallback(&RecordCallback, &log);
    _ZVK_OSD_CFG_S cfg = OsdRecord();
    overlayrecords::SetOsdAreas(w->osdEditor(), &cfg);

    // Press on the date item (box 40..100 x 30..51) at (60, 40): offset (5, 3).
    Press({60, 40});
    EXPECT_TRUE(w->getMousePressed());
    // The alarm's box starts at (60, 36), so it meets this press too; the date wins because it
    // comes earlier in the list.
    EXPECT_EQ(w->osdEditor().dragId(), 0);
    EXPECT_EQ(w->osdEditor().items().last().id, 0) << "moved to the top";
    Move({1000, 40});
    // The upper limit is a fixed 95 percent, although the item is 15 wide, so a box may reach
    // beyond the right edge.
    EXPECT_EQ(w->osdEditor().items().last().x, 95);
    Move({-100, -100});
    EXPECT_EQ(w->osdEditor().items().last().x, 0);
    EXPECT_EQ(w->osdEditor().items().last().y, 0);
    Move({120, 60});  // 30, 20 percent
    Release({120, 60});
    // Three moves but one call, made on the release. The pointer at 30, 20 percent minus the grab
    // offset (5, 3) gives the position 25, 17.
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.event, 0);
    ASSERT_EQ(log.items.size(), 3);
    EXPECT_EQ(log.items.last().id, 0);
    EXPECT_EQ(log.items.last().x, 25);
    EXPECT_EQ(log.items.last().y, 17);
    EXPECT_FALSE(Grabbing());

    // A release without a move does not call back; a press beside every
    // item drags nothing.
    Click({60, 40});
    // The click above meets the alarm, since the date's box now starts at (100, 51). This press at
    // (300, 10) misses every box; the title sits far right at x = 380.
    Press({300, 10});
    EXPECT_FALSE(w->getMousePressed());
    Move({310, 20});
    Release({310, 20});
    EXPECT_EQ(log.calls, 1);
}

TEST_F(EditorTest, OsdOverlappingItemsPickTheFirst)
{
    w->resize(400, 300);
    w->osdEditor().setOn(true);
    _ZVK_OSD_CFG_S cfg{};
    cfg.date = {1, 0, 0, 10, 10, 0, 0};
    cfg.title = {1, 0, 0, 12, 12, 0, 0};
    cfg.custom1 = {1, 0, 0, 80, 80, 0, 0};
    overlayrecords::SetOsdAreas(w->osdEditor(), &cfg);
    // The date's box covers 40..100 x 30..51 and the title's 48..108 x 36..57, so (55, 40) is
    // inside both.
    Press({55, 40});
    Release({55, 40});
    const QVector<OsdItem>& items = w->osdEditor().items();
    ASSERT_EQ(items.size(), 3);
    // The picked item trades places with the last one: ids 0, 1, 2 become 2, 1, 0. Taking it out
    // and appending it would give 1, 2, 0. The order matters because the next press searches the
    // list from its start.
    EXPECT_EQ(items[0].id, 2);
    EXPECT_EQ(items[1].id, 1);
    EXPECT_EQ(items[2].id, 0);
}

// ---- Face boxes and painting ------------------------------------------------

TEST_F(EditorTest, FaceBoxesOnlyWhereGiven)
{
    w->resize(300, 200);
    w->faceBoxes().setBorder(4);
    w->faceBoxes().setColor(QColor(255, 0, 0));
    w->faceBoxes().setRects({QRect(10, 10, 50, 50)});
    EXPECT_EQ(w->faceBoxes().getRects().size(), 1);
    const QImage picture = w->grab().toImage();
    // The box's left side runs along x = 10, and y = 30 keeps clear of its corners.
    EXPECT_EQ(picture.pixelColor(10, 30), QColor(255, 0, 0)) << "the box";
    // Nothing else is drawn: no fixed shape at (100, 100)-(150, 50)-(200, 150).
    for (QPoint p : {QPoint(125, 75), QPoint(175, 100), QPoint(150, 125)})
        EXPECT_NE(picture.pixelColor(p), QColor(255, 0, 0)) << p.x() << "," << p.y();
}

TEST_F(EditorTest, EveryOverlayPaints)
{
    w->resize(440, 360);
    w->polygonEditor().setOn(true);
    // Given already closed, with the first point repeated at the end, as the editor stores a
    // finished polygon.
    w->polygonEditor().setPoints({{10, 10}, {200, 10}, {200, 200}, {10, 10}});
    w->motionGridEditor().setOn(true);
    w->motionGridEditor().setText(QByteArray("01").repeated(396).constData());
    w->rectEditor().setOn(true);
    w->rectEditor().setArea(10, 10, 50, 50);
    w->tripwireEditor().setOn(true);
    auto line = Line(10, 50, 90, 50, 2);
    overlayrecords::SetLine(w->tripwireEditor(), line);
    w->osdEditor().setOn(true);
    _ZVK_OSD_CFG_S cfg = OsdRecord();
    overlayrecords::SetOsdAreas(w->osdEditor(), &cfg);
    const QImage picture = w->grab().toImage();
    // grab() returns device pixels, so this size holds only on a screen with a device pixel ratio
    // of 1.
    EXPECT_EQ(picture.size(), QSize(440, 360));
    // For people to look at: the picture into the folder named by
    // VANTREL_VIDEO_SHOTS.
    const QString shots = qEnvironmentVariable("VANTREL_VIDEO_SHOTS");
    if (!shots.isEmpty())
        picture.save(shots + "/overlays.png");
    // Counts exact colour matches; a pixel blended with its background is not counted. The limits
    // below are therefore low floors that show the overlays were painted at all, not expected
    // totals.
    int lime = 0, red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            lime += c == QColor(206, 251, 0);
            red += c == QColor(255, 0, 0);
        }
    EXPECT_GT(lime, 500) << "polygon, grid marks, tripwire";
    EXPECT_GT(red, 100) << "rectangle, arrows";
}

}  // namespace
