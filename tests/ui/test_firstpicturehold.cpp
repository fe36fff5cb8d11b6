// A window's repaints right after its first picture wait for the end of
// the hold and are then painted together, once; later ones are not held.
#include "support_ui.h"

#include "ui/firstpicturehold.h"

#include <QPaintEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct CountingWidget : QWidget
{
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(FirstPictureHold, RepaintsRightAfterTheFirstPictureArePaintedTogetherWhenItEnds)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new CountingWidget;
    auto* b = new CountingWidget;
    layout->addWidget(a);
    layout->addWidget(b);
    window.resize(300, 200);
    QPointer<FirstPictureHold> hold = FirstPictureHold::install(&window, 1500);
    // In force from the install, for the window's widgets.
    EXPECT_EQ(FirstPictureHold::active(a), hold.data());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&]() { return a->paints > 0 && b->paints > 0; }, 2000));
    const int firstA = a->paints;
    const int firstB = b->paints;
    ASSERT_TRUE(hold);
    ASSERT_TRUE(hold->holding());

    // Marked twice and once during the hold: nothing is painted yet.
    a->update();
    b->update();
    QCoreApplication::processEvents();
    a->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(a->paints, firstA);
    EXPECT_EQ(b->paints, firstB);
    EXPECT_GE(hold->heldRequests(), 1);

    // When it ends, both are painted, each once, and the hold is gone.
    QSignalSpy released(hold.data(), &FirstPictureHold::released);
    ASSERT_TRUE(waitFor([&]() { return hold.isNull(); }, 6000));
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(FirstPictureHold::active(a), nullptr);
    ASSERT_TRUE(waitFor([&]() { return a->paints > firstA && b->paints > firstB; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(a->paints, firstA + 1);
    EXPECT_EQ(b->paints, firstB + 1);

    // Later repaints are not held.
    a->update();
    EXPECT_TRUE(waitFor([&]() { return a->paints == firstA + 2; }, 2000));
}

TEST(FirstPictureHold, AWindowNeverPaintedEndsItsHoldAfterTwoSeconds)
{
    QWidget window;
    QPointer<FirstPictureHold> hold = FirstPictureHold::install(&window, 100);
    ASSERT_NE(FirstPictureHold::active(&window), nullptr);
    QSignalSpy released(hold.data(), &FirstPictureHold::released);
    EXPECT_TRUE(waitFor([&]() { return released.count() == 1; }, 5000));
    EXPECT_EQ(FirstPictureHold::active(&window), nullptr);
}
