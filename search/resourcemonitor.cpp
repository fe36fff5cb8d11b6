#include "resourcemonitor.h"

#include "fennick/cameralanes.h"
#include "fennick/fennickapp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

// What the monitor and its reads on the lane share.
struct CUpdateResourceMonitorThread::State
{
    mutable std::mutex lock;
    std::condition_variable changed;
    QString mac;
    bool run = false;       // asked to run
    bool active = false;    // a run that has not ended
    bool reading = false;   // a read of the run is on the lane
    quint64 generation = 0; // the run; a new run after an ended one counts on
};

CUpdateResourceMonitorThread::CUpdateResourceMonitorThread(FennickApp* app, unsigned long periodMs,
                                                           QObject* parent)
    : QObject(parent),
      m_app(app ? app : &theApp),
      m_periodMs(periodMs),
      m_pause(new QTimer(this)),
      m_state(std::make_shared<State>())
{
    m_pause->setSingleShot(true);
    connect(m_pause, &QTimer::timeout, this, &CUpdateResourceMonitorThread::readNow);
}

CUpdateResourceMonitorThread::~CUpdateResourceMonitorThread()
{
    StopThread();
}

int CUpdateResourceMonitorThread::StartThread(const QString& mac)
{
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->mac = mac;
        m_state->run = true;
        if (m_state->active)
            return 0;
        m_state->active = true;
        ++m_state->generation;
    }
    readNow();
    return 0;
}

int CUpdateResourceMonitorThread::StopThread()
{
    m_pause->stop();
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->run = false;
    // In its pause the run ends now; a read on its way ends it when done.
    if (m_state->active && !m_state->reading) {
        m_state->active = false;
        m_state->changed.notify_all();
    }
    return 0;
}

bool CUpdateResourceMonitorThread::isMonitoring() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->active && m_state->run;
}

bool CUpdateResourceMonitorThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->active;
}

bool CUpdateResourceMonitorThread::wait(QDeadlineTimer deadline)
{
    std::unique_lock<std::mutex> lock(m_state->lock);
    while (m_state->active) {
        if (deadline.isForever()) {
            m_state->changed.wait(lock);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        m_state->changed.wait_for(lock, std::chrono::milliseconds(left));
    }
    return !m_state->active;
}

void CUpdateResourceMonitorThread::readNow()
{
    const std::shared_ptr<State> state = m_state;
    QString mac;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(state->lock);
        if (!state->run || !state->active)
            return;
        mac = state->mac;
        generation = state->generation;
    }
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
    std::lock_guard<std::mutex> lock(state->lock);
    if (!camera || !camera->IsDeviceOpen()) {
        // The camera left or logged out: the run ends by itself.
        state->run = false;
        state->active = false;
        state->changed.notify_all();
        return;
    }
    state->reading = true;
    QPointer<CUpdateResourceMonitorThread> self(this);
    fennick::PostCall(mac, [state, camera, self, generation]() {
        _ZVK_RESOURCE_MONITOR_INFO_S info = {};
        const bool ok = camera->GetParam<ZVK_CFG_RESOURCE_MONITOR>(info) == ZVK_OK;
        {
            std::lock_guard<std::mutex> lock(state->lock);
            state->reading = false;
            if (!state->run) {
                // Stopped while the read was on its way: the run ends here.
                state->active = false;
                state->changed.notify_all();
                return;
            }
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        const float cpu = info.cpu_occupy;
        const int mem = int(info.mem_free);
        QMetaObject::invokeMethod(app, [self, generation, ok, cpu, mem]() {
            if (self)
                self->answer(generation, ok, cpu, mem);
        }, Qt::QueuedConnection);
    });
}

void CUpdateResourceMonitorThread::answer(quint64 generation, bool ok, float cpu, int mem)
{
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        // A run stopped (or ended and started again) since: dropped.
        if (m_state->generation != generation || !m_state->active || !m_state->run || m_state->reading)
            return;
    }
    if (ok)
        emit UpdateResourceMonitorInfo(cpu, mem);
    if (isMonitoring() && !m_pause->isActive())
        m_pause->start(int(m_periodMs));
}
