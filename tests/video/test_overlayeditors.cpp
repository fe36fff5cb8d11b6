// The overlay editors on their own, driven through a small host (no
// widget): the rectangle stays in the camera's coordinates whatever the
// editing area's size, the motion grid keeps its cells, the tripwire and
// OSD editors exchange plain values.
#include "video/motiongrideditor.h"
#include "video/osdeditor.h"
#include "video/overlayrecords.h"
#include "video/recteditor.h"
#include "video/tripwireeditor.h"

#include <gtest/gtest.h>

namespace {

// Takes the widget's place for an editor and records what the editor asks of it. The editors go on
// reading the host they were built on, so a test changes size or ratio between calls and sees it
// in the next answer; the host is declared first so that it outlives the editor. Drag sends press,
// move and release in that order, and the tests then compare the editor's plain values with fixed
// numbers.
class FakeHost : public OverlayHost
{
public:
    QSize hostSize() const override { return size; }
    double hostRatio() const override { return ratio; }
    void repaintHost() override { ++repaints; }
    void releaseHostMouse() override { ++releases; }
    void setHostCursor(Qt::CursorShape shape) override { cursor = shape; }
    void stopEditing() override { editing = false; }

    QSize size{400, 300};
    double ratio = 1.0;
    int repaints = 0;
    int releases = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool editing = true;
};

// Draws from -> to as the widget hands a drag to the editor.
void Drag(OverlayEditor& editor, FakeHost& host, QPointF from, QPointF to)
{
    // One gesture serves all three steps, so pressPoint stays where the drag began. The drags here
    // run at ratio 1.0, where scaled and plain positions are equal.
    OverlayGesture gesture;
    gesture.pressed = true;
    gesture.pressPoint = (from * host.ratio).toPoint();
    editor.press(gesture, from * host.ratio);
    editor.move(gesture, to * host.ratio, to);
    editor.release(gesture, Qt::LeftButton, to * host.ratio, to);
}

TEST(OverlayEditors, DrawnRectangleKeepsTheCamerasCoordinatesWhateverTheSize)
{
    struct Case
    {
        int rotate, mirror;
        QPointF from, to;  // in a 400 x 300 area
        QRect area;        // left, top, right, bottom in percent
    };
    // Rotation 1 with (40, 30) to (120, 90) covers 10 to 30 percent on both axes; the screen's x
    // runs against the camera's y, so y becomes 100 - 30 = 70 to 100 - 10 = 90. The second case
    // drags backwards and must give the same ordered corners.
    const Case cases[] = {
        {0, 0, {100, 60}, {300, 240}, QRect(QPoint(25, 20), QPoint(75, 80))},
        {0, 0, {300, 240}, {100, 60}, QRect(QPoint(25, 20), QPoint(75, 80))},
        {0, 1, {0, 0}, {200, 150}, QRect(QPoint(50, 0), QPoint(100, 50))},
        {2, 0, {0, 0}, {100, 30}, QRect(QPoint(75, 90), QPoint(100, 100))},
        {1, 0, {40, 30}, {120, 90}, QRect(QPoint(10, 70), QPoint(30, 90))},
    };
    for (const Case& c : cases) {
        FakeHost host;
        RectEditor editor(host);
        editor.setOn(true);
        editor.setRotateAndMirror(c.rotate, c.mirror);
        Drag(editor, host, c.from, c.to);
        // At 17 x 9 a pixel is wider than a percent, so corners rounded to whole pixels would come
        // back changed; 0 x 0 must not lose them either.
        for (QSize size : {QSize(400, 300), QSize(1920, 1080), QSize(333, 187), QSize(17, 9), QSize(0, 0)}) {
            host.size = size;
            editor.editingResized(QSizeF(400, 300));
            for (double ratio : {1.0, 1.5, 2.0}) {
                host.ratio = ratio;
                EXPECT_EQ(editor.area(), c.area) << c.rotate << "/" << c.mirror << " at " << size.width() << "x"
                                                 << size.height() << " ratio " << ratio;
            }
        }
    }
}

TEST(OverlayEditors, RectangleFollowsTheAreaOnlyWhenPainted)
{
    FakeHost host;
    RectEditor editor(host);
    Drag(editor, host, {100, 75}, {200, 150});
    EXPECT_EQ(editor.start(), QPointF(100, 75));
    // The host's size alone changes, without editingResized: (100, 75) is 25 percent of 400 x 300,
    // hence (200, 150) here.
    host.size = QSize(800, 600);
    EXPECT_EQ(editor.start(), QPointF(200, 150)) << "the corners follow the area";
    EXPECT_EQ(editor.end(), QPointF(400, 300));
    EXPECT_EQ(editor.area(), QRect(QPoint(25, 25), QPoint(50, 50)));
    // A drag in the larger area: clamped to the picture.
    Drag(editor, host, {720, 480}, {900, 900});
    EXPECT_EQ(editor.area(), QRect(QPoint(90, 80), QPoint(100, 100)));
    EXPECT_GE(host.releases, 2);
}

TEST(OverlayEditors, MotionGridCellsDoNotDependOnTheSize)
{
    FakeHost host;
    MotionGridEditor editor(host);
    OverlayGesture gesture;
    gesture.pressed = true;
    editor.press(gesture, {25, 25});  // cell 23 in 440 x 360... and in 400 x 300
    const QString marked = editor.text();
    // Two characters to a cell, so cell 23 starts at character 46.
    EXPECT_EQ(marked.mid(2 * 23, 2), "01");
    host.size = QSize(1920, 1080);
    EXPECT_EQ(editor.text(), marked);
}

TEST(OverlayEditors, TripwireAndOsdRecordsAsPlainValues)
{
    _ZVK_CROSSING_LINE_S line{};
    line.start_point = {10, 20};
    line.end_point = {90, 20};
    line.double_direct = 1;
    line.detect_type = 7;
    FakeHost host;
    TripwireEditor tripwire(host);
    const TripwireLine in = overlayrecords::LineOf(line);
    tripwire.setLine(in.start, in.end, in.doubleDirect);
    _ZVK_CROSSING_LINE_S out{};
    // Differs from the 7 above, so a copied or cleared field would show.
    out.detect_type = 3;
    overlayrecords::StoreLine(tripwire.line(), out);
    EXPECT_EQ(out.start_point.x, 10);
    EXPECT_EQ(out.end_point.x, 90);
    EXPECT_EQ(out.double_direct, 1);
    // Derived from the line, not copied: straight right with direction 1 gives 2.
    EXPECT_EQ(out.forbidden_direct, 2u);
    EXPECT_EQ(out.detect_type, 3u) << "other fields untouched";

    _ZVK_OSD_CFG_S cfg{};
    // The fourth and fifth numbers come out as x and y, and x = 200 is brought down to 95. Areas
    // left at zero give no item; alarm comes second in the list yet has id 4, so an id is not a
    // list position.
    cfg.title = {1, 0, 0, 200, 3, 0, 0};
    cfg.alarm = {1, 0, 0, 4, 5, 0, 0};
    OsdArea areas[OsdEditor::kAreas];
    overlayrecords::AreasOf(cfg, areas);
    OsdEditor osd(host);
    osd.setAreas(areas);
    ASSERT_EQ(osd.items().size(), 2);
    EXPECT_EQ(osd.items()[0].id, 1);
    EXPECT_EQ(osd.items()[0].x, 95) << "bounded";
    EXPECT_EQ(osd.items()[1].id, 4);
    EXPECT_EQ(osd.items()[1].y, 5);
}

}  // namespace
