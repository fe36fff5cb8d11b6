/*
 * Writes short coloured tips to a label and empties it when a single-shot timer runs out. Success
 * and Failure go through Show, which starts the timer, while Busy stops it; a running timer
 * therefore marks an outcome, and ClearOutcome relies on that.
 */
#include "tiplabel.h"

#include <QLabel>
#include <QTimer>

TipLabel::TipLabel(QLabel* label, QObject* parent) : QObject(parent), m_label(label)
{
    m_clearTimer = new QTimer(this);
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kShowMs);
    connect(m_clearTimer, &QTimer::timeout, this, &TipLabel::Clear);
    m_success = tr("Configuration success!");
    m_failure = tr("Configuration failure!");
}

void TipLabel::SetTexts(const QString& success, const QString& failure)
{
    m_success = success;
    m_failure = failure;
}

void TipLabel::SetShowMs(int ms)
{
    m_clearTimer->setInterval(ms);
}

int TipLabel::ShowMs() const
{
    return m_clearTimer->interval();
}

void TipLabel::Success()
{
    Show(m_success, true);
}

void TipLabel::Failure()
{
    Show(m_failure, false);
}

void TipLabel::Show(const QString& text, bool ok)
{
    if (!m_label)
        return;
    const QString colour = ok ? QStringLiteral("rgb(0,170,255)") : QStringLiteral("rgb(255,0,0)");
    // The object name becomes the selector: a failure on a label named tip gives
    // "#tip{color:rgb(255,0,0);}".
    m_label->setStyleSheet(QStringLiteral("#%1{color:%2;}").arg(m_label->objectName(), colour));
    m_label->setText(text);
    m_clearTimer->start();
}

void TipLabel::Busy(const QString& text)
{
    if (!m_label)
        return;
    m_clearTimer->stop();
    m_label->setStyleSheet(QStringLiteral("#%1{color:rgb(0,170,255);}").arg(m_label->objectName()));
    m_label->setText(text);
}

void TipLabel::Clear()
{
    if (m_label)
        m_label->setText(QString());
    // Empties the other labels directly instead of calling their Clear, so two tips that clear
    // each other do not recurse.
    for (TipLabel* other : m_alsoClear) {
        if (other && other->m_label)
            other->m_label->setText(QString());
    }
}

void TipLabel::ClearOutcome()
{
    if (!m_clearTimer->isActive())
        return;
    m_clearTimer->stop();
    Clear();
}
