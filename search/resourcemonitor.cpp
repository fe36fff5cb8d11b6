#include "resourcemonitor.h"

#include "fennick/threadend.h"
#include "fennick/fennickapp.h"

#include <chrono>

CUpdateResourceMonitorThread::CUpdateResourceMonitorThread(FennickApp* app, unsigned long periodMs)
    : m_app(app ? app : &theApp), m_periodMs(periodMs)
{
}

CUpdateResourceMonitorThread::~CUpdateResourceMonitorThread()
{
    StopThread();
    // A stop ends its pause at once; a read in progress is bounded by the
    // library's time-out.
    fennick::WaitThreadEnd(*this, kEndWaitMs, "the resource monitor");
}

int CUpdateResourceMonitorThread::StartThread(const QString& mac)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_mac = mac;
        m_run = true;
        if (m_active)
            return 0;
        m_active = true;
    }
    // A run that has just decided to end only returns from run().
    wait(QDeadlineTimer(5000));
    start(QThread::InheritPriority);
    return 0;
}

int CUpdateResourceMonitorThread::StopThread()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_run = false;
    m_wake.notify_all();
    return 0;
}

bool CUpdateResourceMonitorThread::IsMonitoring() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_active && m_run;
}

void CUpdateResourceMonitorThread::run()
{
    for (;;) {
        QString mac;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_run) {
                m_active = false;
                return;
            }
            mac = m_mac;
        }
        {
            const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
            if (!camera || !camera->IsDeviceOpen()) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_run = false;
                m_active = false;
                return;
            }
            _ZVK_RESOURCE_MONITOR_INFO_S info = {};
            const ZVK_RESULT r = camera->GetParam<ZVK_CFG_RESOURCE_MONITOR>(info);
            bool running;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                running = m_run;
            }
            if (r == ZVK_OK && running)
                emit UpdateResourceMonitorInfo(info.cpu_occupy, int(info.mem_free));
        }
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return !m_run; });
    }
}

void ReleaseThread(QThread* thread)
{
    if (!thread)
        return;
    thread->disconnect();
    if (thread->isFinished() || !thread->isRunning()) {
        // Not started, ended, or returning from run(): the destructor waits
        // for the last.
        delete thread;
        return;
    }
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // It may have ended between the test and the connection.
    if (thread->isFinished())
        thread->deleteLater();
}
