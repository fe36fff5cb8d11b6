// A slider whose value jumps straight to where the left mouse button is
// pressed (horizontal and vertical), announced by clicked().
#pragma once

#include <QSlider>

class Slider : public QSlider
{
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

signals:
    // Once per left-button press, after the jump (also when the value stays).
    void clicked();

protected:
    // Left button: the value under the press (horizontal: left edge minimum,
    // right edge maximum; vertical: top edge maximum, bottom edge minimum),
    // set with setValue, then clicked(), then the move and the base press
    // handling. Other buttons are dropped: nothing changes, nothing is
    // emitted and the base slider does not see the press.
    void mousePressEvent(QMouseEvent* event) override;
};
