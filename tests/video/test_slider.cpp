// The click-to-position slider: where a press puts the value, which buttons
// count, and that each left press is announced once.
#include "video/slider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PressCase
{
    Qt::Orientation orientation;
    int minimum;
    int maximum;
    QSize size;
    QPoint at;
    Qt::MouseButton button;
    int start;
    int expected;
    int clicks;
};

TEST(Slider, PressPositionsTheValue)
{
    const PressCase cases[] = {
        {Qt::Horizontal, 0, 100, {200, 20}, {50, 10}, Qt::LeftButton, 60, 25, 1},
        {Qt::Horizontal, 0, 100, {200, 20}, {0, 10}, Qt::LeftButton, 60, 0, 1},
        {Qt::Horizontal, 0, 100, {200, 20}, {199, 10}, Qt::LeftButton, 0, 100, 1},
        // The integer part of -24.5 is -24.
        {Qt::Horizontal, -50, 50, {100, 20}, {25, 10}, Qt::LeftButton, 0, -24, 1},
        {Qt::Vertical, 10, 20, {20, 100}, {10, 0}, Qt::LeftButton, 12, 20, 1},
        {Qt::Vertical, 10, 20, {20, 100}, {10, 50}, Qt::LeftButton, 12, 15, 1},
        {Qt::Vertical, 10, 20, {20, 100}, {10, 99}, Qt::LeftButton, 15, 10, 1},
        {Qt::Horizontal, 0, 100, {200, 20}, {50, 10}, Qt::RightButton, 60, 60, 0},
        {Qt::Horizontal, 0, 100, {200, 20}, {50, 10}, Qt::MiddleButton, 60, 60, 0},
        {Qt::Vertical, 10, 20, {20, 100}, {10, 0}, Qt::RightButton, 12, 12, 0},
        // The value does not change: still announced.
        {Qt::Horizontal, 0, 100, {200, 20}, {50, 10}, Qt::LeftButton, 25, 25, 1},
    };
    for (const PressCase& c : cases) {
        Slider slider;
        slider.setOrientation(c.orientation);
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.start);
        slider.resize(c.size);
        slider.show();
        QSignalSpy clicked(&slider, &Slider::clicked);
        QSignalSpy changed(&slider, &QSlider::valueChanged);
        QTest::mousePress(&slider, c.button, Qt::NoModifier, c.at);
        EXPECT_EQ(slider.value(), c.expected) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_EQ(changed.count(), c.start != c.expected ? 1 : 0);
        QTest::mouseRelease(&slider, c.button, Qt::NoModifier, c.at);
    }
}

TEST(Slider, WithoutSizeAPressGivesTheMinimum)
{
    Slider slider;
    slider.setRange(0, 100);
    slider.setValue(40);
    slider.resize(0, 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &press);
    EXPECT_EQ(slider.value(), 0);  // no division by a zero width
}

}  // namespace
