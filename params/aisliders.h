// A slider of 0 to 100 with the label of its value beside it, as the AI
// detection pages show sensitivity and threshold: Set(n) moves the slider
// (kept within 0 to 100) and shows n itself in the label, moving the slider
// shows its value, and a left click jumps to the clicked place instead of
// stepping a page. A save takes the label's number.
#pragma once

#include <QObject>

class QLabel;
class QSlider;
class QWidget;

class ValueSlider : public QObject
{
    Q_OBJECT
public:
    ValueSlider(QWidget* parent, const char* sliderName, const char* labelName);

    QSlider* slider() const { return m_slider; }
    QLabel* label() const { return m_label; }
    void Set(int value);
    // The number the label shows.
    int Shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider* m_slider;
    QLabel* m_label;
};

// The threshold as shown: the camera's score times 100 (a float that may
// fall just short of the whole number the camera stores, 0.53 giving
// 52.99999), as the whole number it stands for.
inline int ShownThreshold(float score)
{
    return int(score + 1e-3f);
}
