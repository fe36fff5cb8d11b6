// The video windows' repaints for new pictures: the first at once, those
// asked during a period together at its end, and at once again after a
// quiet period.
#include "qt_wait.h"
#include "video/picturepaintpacer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Window : QWidget
{
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A quiet period passes: nothing waits, and the next picture is painted at
// once.
void letThePeriodEnd()
{
    WaitFor([] { return PicturePaintPacer::waiting() == 0; }, 2000);
    QTest::qWait(PicturePaintPacer::periodMs() + 100);
}

// A long period while a test runs: its steps take far less.
struct LongPeriod
{
    LongPeriod() { PicturePaintPacer::setPeriodMs(400); }
    ~LongPeriod() { PicturePaintPacer::setPeriodMs(0); }
};

}  // namespace

TEST(PicturePaintPacer, TheFirstPictureIsPaintedAtOnceAndTheRestOfThePeriodTogether)
{
    LongPeriod period;
    QWidget top;
    auto* layout = new QHBoxLayout(&top);
    std::vector<Window*> windows;
    for (int i = 0; i < 4; ++i) {
        windows.push_back(new Window);
        layout->addWidget(windows.back());
    }
    top.resize(400, 100);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    ASSERT_TRUE(WaitFor([&] { return windows[3]->paints > 0; }, 2000));
    letThePeriodEnd();
    for (Window* w : windows)
        w->paints = 0;

    // The first is painted at the next turn of the event loop.
    PicturePaintPacer::update(windows[0]);
    EXPECT_EQ(PicturePaintPacer::waiting(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->paints, 1);

    // The others (and the first again, twice) wait for the period's end.
    PicturePaintPacer::update(windows[1]);
    PicturePaintPacer::update(windows[2]);
    PicturePaintPacer::update(windows[0]);
    PicturePaintPacer::update(windows[0]);
    EXPECT_EQ(PicturePaintPacer::waiting(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[1]->paints, 0);
    EXPECT_EQ(windows[2]->paints, 0);

    ASSERT_TRUE(WaitFor([&] { return windows[1]->paints > 0 && windows[2]->paints > 0; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->paints, 2);
    EXPECT_EQ(windows[1]->paints, 1);
    EXPECT_EQ(windows[2]->paints, 1);
    EXPECT_EQ(windows[3]->paints, 0);

    // After a quiet period the next picture is painted at once again.
    letThePeriodEnd();
    PicturePaintPacer::update(windows[3]);
    EXPECT_EQ(PicturePaintPacer::waiting(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[3]->paints, 1);
    letThePeriodEnd();
}

TEST(PicturePaintPacer, AWindowClosedWhileItWaitsIsLeftOut)
{
    LongPeriod period;
    QWidget top;
    auto* layout = new QHBoxLayout(&top);
    auto* first = new Window;
    auto* second = new Window;
    layout->addWidget(first);
    layout->addWidget(second);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    letThePeriodEnd();

    PicturePaintPacer::update(first);
    PicturePaintPacer::update(second);
    ASSERT_EQ(PicturePaintPacer::waiting(), 1);
    delete second;
    // The period ends without it; nothing waits any more.
    EXPECT_TRUE(WaitFor([] { return PicturePaintPacer::waiting() == 0; }, 2000));
    PicturePaintPacer::update(nullptr);
    letThePeriodEnd();
}
