#include "picturepaintpacer.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <utility>

std::atomic<bool> PicturePaintPacer::s_collecting{false};

PicturePaintPacer::PicturePaintPacer(QObject* parent) : QObject(parent)
{
    m_period.setSingleShot(true);
    m_period.setTimerType(Qt::PreciseTimer);
    m_period.setInterval(kPeriodMs);
    connect(&m_period, &QTimer::timeout, this, &PicturePaintPacer::endPeriod);
}

PicturePaintPacer::~PicturePaintPacer()
{
    // Nobody takes pictures any more: the mailboxes tell their windows.
    s_collecting = false;
}

QPointer<PicturePaintPacer> PicturePaintPacer::s_instance;

PicturePaintPacer* PicturePaintPacer::Instance()
{
    if (!s_instance && OnGuiThread())
        s_instance = new PicturePaintPacer(QCoreApplication::instance());
    return s_instance;
}

void PicturePaintPacer::Update(QWidget* widget)
{
    if (!widget)
        return;
    PicturePaintPacer* pacer = Instance();
    if (!pacer) {
        widget->update();
        return;
    }
    if (!pacer->m_taking && !pacer->m_period.isActive()) {
        widget->update();
        pacer->startPeriod();
        return;
    }
    for (const QPointer<QWidget>& w : pacer->m_waiting)
        if (w == widget)
            return;
    pacer->m_waiting.append(widget);
}

int PicturePaintPacer::Waiting()
{
    PicturePaintPacer* pacer = Instance();
    return pacer ? pacer->m_waiting.size() : 0;
}

void PicturePaintPacer::SetPeriodMs(int ms)
{
    if (PicturePaintPacer* pacer = Instance()) {
        pacer->m_fixedMs = ms > 0 ? ms : 0;
        pacer->m_period.setInterval(pacer->m_fixedMs > 0 ? pacer->m_fixedMs : pacer->streamPeriodMs());
    }
}

int PicturePaintPacer::PeriodMs()
{
    PicturePaintPacer* pacer = Instance();
    if (!pacer)
        return kPeriodMs;
    return pacer->m_fixedMs > 0 ? pacer->m_fixedMs : pacer->streamPeriodMs();
}

int PicturePaintPacer::PeriodForIntervals(const QVector<qint64>& intervalsUs)
{
    qint64 shortest = 0;
    for (const qint64 us : intervalsUs)
        if (us > 0 && (shortest == 0 || us < shortest))
            shortest = us;
    if (shortest == 0)
        return kPeriodMs;
    return int(qBound<qint64>(kPeriodMs, shortest * 3 / 4 / 1000, kLongestPeriodMs));
}

int PicturePaintPacer::streamPeriodMs() const
{
    QVector<qint64> intervals;
    for (const Source& source : m_sources)
        if (source.receiver && source.interval)
            intervals.append(source.interval->load(std::memory_order_relaxed));
    return PeriodForIntervals(intervals);
}

bool PicturePaintPacer::OnGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool PicturePaintPacer::AddPictureSource(QObject* receiver, const QMetaMethod& take, FrameInterval interval)
{
    if (!receiver || !take.isValid() || !OnGuiThread()
        || receiver->thread() != QCoreApplication::instance()->thread())
        return false;
    PicturePaintPacer* pacer = Instance();
    if (!pacer)
        return false;
    pacer->m_sources.append(Source{receiver, take, std::move(interval)});
    return true;
}

void PicturePaintPacer::RemovePictureSource(QObject* receiver)
{
    // Never makes a pacer (a mailbox may be let go while the application
    // ends), and leaves the list alone off the GUI thread: a source whose
    // window is gone is skipped and dropped later.
    if (!OnGuiThread())
        return;
    PicturePaintPacer* pacer = s_instance;
    if (!pacer)
        return;
    QVector<Source>& sources = pacer->m_sources;
    for (int i = 0; i < sources.size(); ++i) {
        if (sources.at(i).receiver == receiver) {
            sources.removeAt(i);
            break;
        }
    }
    // Windows destroyed without a word.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [](const Source& s) { return !s.receiver; }),
                  sources.end());
}

void PicturePaintPacer::startPeriod()
{
    m_period.start(m_fixedMs > 0 ? m_fixedMs : streamPeriodMs());
    // Only while the period runs: its end is when the pictures are taken.
    s_collecting = true;
}

void PicturePaintPacer::takePictures()
{
    m_taking = true;
    const QVector<Source> sources = m_sources;
    for (const Source& source : sources)
        if (source.receiver)
            source.take.invoke(source.receiver, Qt::DirectConnection);
    m_taking = false;
}

void PicturePaintPacer::endPeriod()
{
    takePictures();
    if (m_waiting.isEmpty()) {
        // A quiet period: the next picture tells its window (and is painted
        // at once). A mailbox may have left one untold while the flag still
        // stood; the mailbox's lock orders that against this second look.
        s_collecting = false;
        takePictures();
        if (m_waiting.isEmpty())
            return;
    }
    const QVector<QPointer<QWidget>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const QPointer<QWidget>& w : waiting)
        if (w)
            w->update();
    startPeriod();
}
