/*
 * Repeats a round of camera work until told to end. A single-shot timer starts each round on the
 * camera's lane; the function the round returns is then run on the application's thread, and its
 * answer decides whether the timer starts again. A run number and the form's epoch, compared
 * before an answer is used, drop those that come too late.
 */
#include "camerapoller.h"

#include <QWidget>

#include <QCoreApplication>
#include <QTimer>

CameraPoller::CameraPoller(FormHost* form)
    : QObject(&form->HostWidget()), m_form(&form->HostWidget()), m_jobs(&form->HostJobs()),
      m_timer(new QTimer(this))
{
    // The next interval counts from the end of the last answer, so a slow camera never piles up
    // rounds.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CameraPoller::RunRound);
}

CameraPoller::~CameraPoller()
{
    ++m_run;
}

void CameraPoller::Start(int intervalMs, Round round, int firstDelayMs)
{
    Stop();
    m_round = std::move(round);
    m_interval = intervalMs < 0 ? 0 : intervalMs;
    m_running = true;
    m_rounds = 0;
    m_epoch = m_form ? m_jobs->Epoch() : 0;
    m_timer->start(firstDelayMs < 0 ? 0 : firstDelayMs);
}

void CameraPoller::Stop()
{
    m_timer->stop();
    ++m_run;   // an answer on its way is dropped
    m_inFlight = false;
    // Start on a running poll also emits Finished, for the run it replaces; an idle poller emits
    // nothing.
    if (m_running) {
        m_running = false;
        emit Finished();
    }
}

void CameraPoller::RunRound()
{
    if (!m_running || !m_form || !m_round)
        return;
    if (m_jobs->Epoch() != m_epoch) {
        Stop();   // the form moved to another camera or page
        return;
    }
    const QSharedPointer<DeviceObject> camera = m_jobs->Camera();
    if (!camera) {
        Stop();
        return;
    }
    const quint64 run = m_run;
    QPointer<CameraPoller> self(this);
    Round round = m_round;
    m_inFlight = true;
    fennick::PostCall(m_jobs->Lane(), [self, run, camera, round]() {
        std::function<bool()> apply = round(*camera);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Posted to the application because the poller may be gone by now; self is tested only
        // there.
        QMetaObject::invokeMethod(app, [self, run, apply]() {
            if (!self || self->m_run != run || !self->m_running)
                return;   // stopped meanwhile: the answer goes nowhere
            self->m_inFlight = false;
            if (!self->m_form || self->m_jobs->Epoch() != self->m_epoch) {
                self->Stop();
                return;
            }
            ++self->m_rounds;
            // An empty function ends the poll, like false.
            const bool again = apply && apply();
            // If apply calls Start during run 4, Stop makes it 5, and the new timer is left alone.
            if (!self || self->m_run != run)
                return;   // apply stopped or restarted the poll
            if (again)
                self->m_timer->start(self->m_interval);
            else
                self->Stop();
        }, Qt::QueuedConnection);
    });
}
