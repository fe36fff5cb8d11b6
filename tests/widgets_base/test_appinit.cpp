// The application-wide drag filter, with synthetic mouse events on an
// offscreen widget.
#include "widgets_base/appinit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Sends press, move and release sequences through the filter that AppInit::start() installs, then
// checks where the widget ends up and how many moves still reached it. The fixture puts a fresh
// widget at (100, 100), and its helpers go through send(), which delivers synchronously, so
// results can be checked on the next line. The filter is one process-wide instance, so TearDown
// has to send its release while the filter is still installed to see it.
class CountingWidget : public QWidget
{
public:
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ++moves;
        QWidget::mouseMoveEvent(e);
    }
};

class AppInitDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppInit::Instance()->start();
        widget.move(100, 100);
    }
    void TearDown() override
    {
        // Leave no drag behind for other tests, and stop filtering.
        release(Qt::LeftButton, QPointF(0, 0));
        qApp->removeEventFilter(AppInit::Instance());
    }

    bool send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF screen)
    {
        // Recomputed for each event because a drag shifts the widget: once it stands at (130,
        // 121), screen (61, 60) becomes local (-69, -61).
        const QPointF local = screen - QPointF(widget.pos());
        QMouseEvent e(type, local, local, screen, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &e);
        return true;
    }
    void press(Qt::MouseButton b, QPointF screen) { send(QEvent::MouseButtonPress, b, b, screen); }
    void release(Qt::MouseButton b, QPointF screen) { send(QEvent::MouseButtonRelease, b, Qt::NoButton, screen); }
    // Reports the left button as held even after a release or a right press, so the tests show
    // that this state alone starts no drag.
    void moveTo(QPointF screen) { send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, screen); }

    CountingWidget widget;
};

} // namespace

TEST(AppInitSingleton, InstanceIsCreatedOnce)
{
    AppInit* a = AppInit::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AppInit::Instance(), a);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(AppInitDrag, LeftDragMovesAMovableWidgetAndConsumesTheMoves)
{
    widget.setProperty("canMove", true);
    press(Qt::LeftButton, QPointF(150.6, 150.4)); // offset rounds to (51, 50)
    moveTo(QPointF(181.4, 170.6));                // rounds to (181, 171)
    // Rounded pointer minus grab offset: 181 - 51 = 130 and 171 - 50 = 121.
    EXPECT_EQ(widget.pos(), QPoint(130, 121));
    moveTo(QPointF(61, 60));
    EXPECT_EQ(widget.pos(), QPoint(10, 10));
    EXPECT_EQ(widget.moves, 0) << "moves during a drag are consumed";

    release(Qt::LeftButton, QPointF(61, 60));
    moveTo(QPointF(300, 300));
    EXPECT_EQ(widget.pos(), QPoint(10, 10));
    EXPECT_EQ(widget.moves, 1) << "after the release, moves reach the widget";
}

TEST_F(AppInitDrag, WidgetWithoutTheFlagNeverMoves)
{
    // Setting an invalid QVariant removes a dynamic property, so the first round covers an unset
    // flag, the second an explicit false.
    for (const QVariant& flag : {QVariant(), QVariant(false)}) {
        widget.setProperty("canMove", flag);
        press(Qt::LeftButton, QPointF(150, 150));
        moveTo(QPointF(200, 220));
        release(Qt::LeftButton, QPointF(200, 220));
        EXPECT_EQ(widget.pos(), QPoint(100, 100));
    }
    // One move per round, as the counter runs on across both.
    EXPECT_EQ(widget.moves, 2);
}

TEST_F(AppInitDrag, RightPressDoesNotDragAndAnyReleaseEndsADrag)
{
    widget.setProperty("canMove", true);
    press(Qt::RightButton, QPointF(150, 150));
    moveTo(QPointF(170, 170));
    EXPECT_EQ(widget.pos(), QPoint(100, 100));

    press(Qt::LeftButton, QPointF(150, 150));
    moveTo(QPointF(160, 150));
    EXPECT_EQ(widget.pos(), QPoint(110, 100));
    release(Qt::RightButton, QPointF(160, 150));
    moveTo(QPointF(400, 400));
    EXPECT_EQ(widget.pos(), QPoint(110, 100));
}

TEST_F(AppInitDrag, NothingHappensBeforeStart)
{
    // Undoes the start() in SetUp, so the press and move bypass the filter.
    qApp->removeEventFilter(AppInit::Instance());
    widget.setProperty("canMove", true);
    press(Qt::LeftButton, QPointF(150, 150));
    moveTo(QPointF(170, 170));
    EXPECT_EQ(widget.pos(), QPoint(100, 100));
}
