// A slider of 0 to 100 with the label of its value beside it, as the AI
// detection pages show sensitivity and threshold: Set(n) moves the slider
// (kept within 0 to 100) and shows n itself in the label, moving the slider
// shows its value, and a left click jumps to the clicked place instead of
// stepping a page. A save takes the label's number.
#pragma once

#include "forms/fieldbinding.h"

#include <QObject>

#include <algorithm>

class FormRows;
class QLabel;
class QSlider;
class QString;
class QWidget;

class ValueSlider : public QObject
{
    Q_OBJECT
public:
    ValueSlider(QWidget* parent, const char* sliderName, const char* labelName);

    QSlider* Slider() const { return m_slider; }
    QLabel* Label() const { return m_label; }
    void Set(int value);
    // The number the label shows.
    int Shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider* m_slider;
    QLabel* m_label;
};

// A row labelled label (row name labelName) of a ValueSlider named
// sliderName, its value label tipName.
ValueSlider* AddSliderRow(FormRows& rows, const char* labelName, const QString& label,
                          const char* sliderName, const char* tipName);

// The threshold as shown: the camera's score times 100 (a float that may
// fall just short of the whole number the camera stores, 0.53 giving
// 52.99999), as the whole number it stands for.
inline int ShownThreshold(float score)
{
    // A camera's score is any float: one beyond what an int holds (or not
    // a number) is bounded before it is converted.
    const float v = score + 1e-3f;
    if (v != v)
        return 0;
    if (v <= -1e9f)
        return -1000000000;
    if (v >= 1e9f)
        return 1000000000;
    return int(v);
}

// A sensitivity: shown from rule(r, 0), written into rule(r, i) of each
// of the rules the camera keeps once the slider was moved; until then every
// rule keeps its level as read.
template <class R, class Rule>
void BindSensitivity(RecordBinding<R>& b, ValueSlider* s, int rules, Rule rule)
{
    RecordBinding<R>* binding = &b;
    b.Field(
        s->Slider(), [s, rule](const R& r) { s->Set(rule(const_cast<R&>(r), 0)); },
        [binding, s, rules, rule](R& r) {
            if (!binding->IsEdited(s->Slider()))
                return;
            for (int i = 0; i < rules; ++i)
                rule(r, i) = uint8_t(std::min(std::max(s->Shown(), 0), 255));
        });
    // Written into every rule by design (DECISIONS 18).
    for (int i = 0; i < rules; ++i)
        b.Writes([rule, i](R& r) -> auto& { return rule(r, i); });
}

// A threshold (the record's score): *read keeps it as shown at the read;
// an untouched threshold goes back exactly as the camera sent it.
template <class R>
void BindThreshold(RecordBinding<R>& b, ValueSlider* t, int* read)
{
    RecordBinding<R>* binding = &b;
    b.Field(
         t->Slider(),
         [t, read](const R& r) {
             *read = ShownThreshold(r.score);
             t->Set(*read);
         },
         [binding, t, read](R& r) {
             // From what the slider shows now only: put back, it writes
             // nothing, whatever it passed.
             if (binding->IsEdited(t->Slider()) && t->Shown() != *read)
                 r.score = float(t->Shown());
         })
        .Writes(&R::score);
}
