/*
 * Ties a slider to a text label so that the label holds the number read back later. Each change of
 * the slider's value runs through Set, which writes the label; Shown parses that text, so a number
 * outside the slider's range survives. Clicks caught by the event filter take the same path.
 */
#include "aisliders.h"

#include "ui/formrows.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>

ValueSlider::ValueSlider(QWidget* parent, const char* sliderName, const char* labelName)
    : QObject(parent)
{
    m_slider = new QSlider(Qt::Horizontal, parent);
    m_slider->setObjectName(QLatin1String(sliderName));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(1);
    m_slider->setMinimumWidth(160);
    m_label = new QLabel(QStringLiteral("0"), parent);
    m_label->setObjectName(QLatin1String(labelName));
    m_label->setTextFormat(Qt::PlainText);
    connect(m_slider, &QSlider::valueChanged, this, &ValueSlider::Set);
    m_slider->installEventFilter(this);
}

void ValueSlider::Set(int value)
{
    // The slider has to move first: Set(130) stops it at 100, whose signal writes "100", and only
    // then does the label get 130.
    m_slider->setSliderPosition(value);
    m_label->setText(QString::number(value));
}

int ValueSlider::Shown() const
{
    return m_label->text().toInt();
}

bool ValueSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_slider && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_slider->setValue(QStyle::sliderValueFromPosition(
                m_slider->minimum(), m_slider->maximum(), mouse->pos().x(), m_slider->width(), false));
    }
    // The press still goes on to the slider, so a drag can start from the new place.
    return QObject::eventFilter(watched, event);
}

ValueSlider* AddSliderRow(FormRows& rows, const char* labelName, const QString& label,
                          const char* sliderName, const char* tipName)
{
    auto* s = new ValueSlider(rows.parent(), sliderName, tipName);
    rows.Row(labelName, label, {s->Slider(), s->Label()});
    return s;
}
