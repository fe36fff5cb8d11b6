/*
 * Maps a left press linearly to a value, sets it and announces it before the base slider handles
 * the event. On a horizontal slider 200 pixels wide with range 0 to 100, a press at x = 50 gives
 * 25.
 */
#include "slider.h"

#include <QMouseEvent>

#include <cmath>

Slider::Slider(QWidget* parent)
    : QSlider(parent)
{
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;

    const double range = double(maximum()) - double(minimum());
    double offset = 0.0;
    if (orientation() == Qt::Horizontal) {
        const int x = qRound(event->localPos().x());
        offset = width() > 0 ? double(x) / width() * range : 0.0;
    } else {
        const int y = qRound(event->localPos().y());
        offset = height() > 0 ? range - double(y) / height() * range : 0.0;
    }
    // The integer part of the value; setValue keeps it within the range.
    const double value = std::trunc(minimum() + offset + 0.5);
    // The bounds are tested before the cast, since converting a double outside the int range is
    // undefined.
    setValue(value >= 2147483647.0 ? maximum() : value <= -2147483648.0 ? minimum() : int(value));
    emit clicked();

    mouseMoveEvent(event);
    QSlider::mousePressEvent(event);
}
