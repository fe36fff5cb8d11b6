#include "picturepaintpacer.h"

#include <QCoreApplication>
#include <QWidget>

PicturePaintPacer::PicturePaintPacer(QObject* parent) : QObject(parent)
{
    m_period.setSingleShot(true);
    m_period.setTimerType(Qt::PreciseTimer);
    m_period.setInterval(kPeriodMs);
    connect(&m_period, &QTimer::timeout, this, &PicturePaintPacer::endPeriod);
}

PicturePaintPacer* PicturePaintPacer::instance()
{
    static QPointer<PicturePaintPacer> pacer;
    if (!pacer && QCoreApplication::instance())
        pacer = new PicturePaintPacer(QCoreApplication::instance());
    return pacer;
}

void PicturePaintPacer::update(QWidget* widget)
{
    if (!widget)
        return;
    PicturePaintPacer* pacer = instance();
    if (!pacer) {
        widget->update();
        return;
    }
    if (!pacer->m_period.isActive()) {
        widget->update();
        pacer->m_period.start();
        return;
    }
    for (const QPointer<QWidget>& w : pacer->m_waiting)
        if (w == widget)
            return;
    pacer->m_waiting.append(widget);
}

int PicturePaintPacer::waiting()
{
    PicturePaintPacer* pacer = instance();
    return pacer ? pacer->m_waiting.size() : 0;
}

void PicturePaintPacer::setPeriodMs(int ms)
{
    if (PicturePaintPacer* pacer = instance())
        pacer->m_period.setInterval(ms > 0 ? ms : kPeriodMs);
}

int PicturePaintPacer::periodMs()
{
    PicturePaintPacer* pacer = instance();
    return pacer ? pacer->m_period.interval() : kPeriodMs;
}

void PicturePaintPacer::endPeriod()
{
    if (m_waiting.isEmpty())
        return;  // a quiet period: the next picture is painted at once
    const QVector<QPointer<QWidget>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const QPointer<QWidget>& w : waiting)
        if (w)
            w->update();
    m_period.start();
}
