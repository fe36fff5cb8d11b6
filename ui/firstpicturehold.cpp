#include "firstpicturehold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWindow>
#include <QWidget>

namespace {
constexpr int kUnpaintedMs = 2000;
// How often the display server's reply is looked for once the hold's time
// is up, and how long after the first paint it is waited for at most.
constexpr int kFencePollMs = 10;
constexpr int kFenceMaxMs = 1000;
}  // namespace

FirstPictureHold* FirstPictureHold::install(QWidget* window, int holdMs)
{
    return new FirstPictureHold(window, holdMs);
}

FirstPictureHold* FirstPictureHold::active(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    FirstPictureHold* hold =
        window ? window->findChild<FirstPictureHold*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return hold && !hold->m_released ? hold : nullptr;
}

FirstPictureHold::FirstPictureHold(QWidget* window, int holdMs) : QObject(window), m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(holdMs);
    connect(&m_timer, &QTimer::timeout, this, &FirstPictureHold::holdTimeUp);
    window->installEventFilter(this);
    // A window that is never painted (hidden or minimised at once) holds
    // nothing back for long.
    QTimer::singleShot(kUnpaintedMs, this, [this]() {
        if (!m_painted)
            release();
    });
}

bool FirstPictureHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_handle && watched) {
        // An exposure of a shown window (an empty region means hidden, and
        // goes through) is kept for the end of the hold.
        if (event->type() == QEvent::Expose && m_timer.isActive()) {
            const QRegion region = static_cast<QExposeEvent*>(event)->region();
            if (!region.isEmpty()) {
                m_exposed += region;
                return true;
            }
        }
        return false;
    }
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Paint && !m_painted) {
        // The first paint goes through; the hold counts from its end (the
        // queued call runs once the paint and its hand-over are done).
        m_painted = true;
        m_timer.start();
        m_handle = m_window->windowHandle();
        if (m_handle)
            m_handle->installEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (!m_timer.isActive())
                    return;
                m_timer.start();
                // The picture has been handed over: the server's reply to
                // this request says it has been copied.
                m_fence.start();
                m_sincePaint.start();
            },
            Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::UpdateRequest && m_timer.isActive()) {
        // Qt posts one request and no other until it has been served; the
        // areas marked meanwhile stay marked, and the request posted when
        // the hold ends paints them all.
        ++m_held;
        return true;
    }
    return false;
}

void FirstPictureHold::holdTimeUp()
{
    if (m_fence.passed() || !m_sincePaint.isValid() || m_sincePaint.elapsed() >= kFenceMaxMs) {
        release();
        return;
    }
    m_timer.start(kFencePollMs);
}

void FirstPictureHold::release()
{
    if (m_released)
        return;
    m_released = true;
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    if (m_handle) {
        m_handle->removeEventFilter(this);
        if (!m_exposed.isEmpty() && m_handle->isExposed()) {
            QExposeEvent expose(m_exposed);
            QCoreApplication::sendEvent(m_handle, &expose);
        }
    }
    if (m_held > 0)
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    emit released();
    deleteLater();
}
