#include "camerareader.h"

#include "fennick/threadend.h"
#include "fennick/fennickapp.h"

CCameraReadThread::CCameraReadThread(FennickApp* app) : m_app(app ? app : &theApp) {}

CCameraReadThread::~CCameraReadThread()
{
    // Each read of a job is bounded by the library's time-out.
    fennick::WaitThreadEnd(*this, kEndWaitMs, "a camera reader");
}

bool CCameraReadThread::Start(int kind, Job job)
{
    if (m_busy.load() || !job)
        return false;
    // A job that has just ended may still be returning from run().
    wait(QDeadlineTimer(5000));
    m_busy.store(true);
    m_kind = kind;
    m_job = std::move(job);
    start(QThread::InheritPriority);
    return true;
}

void CCameraReadThread::run()
{
    m_app->BeginBusy();
    m_job();
    m_job = nullptr;
    m_app->EndBusy();
    const int kind = m_kind;
    m_busy.store(false);
    emit JobDone(kind);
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
