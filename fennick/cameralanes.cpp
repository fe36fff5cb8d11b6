#include "cameralanes.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>

namespace fennick {
namespace {

struct Job
{
    QString key;   // coalescing key; empty: never replaced
    std::function<void()> run;
};

struct Lane
{
    std::deque<Job> waiting;
    bool draining = false;
};

class Lanes
{
public:
    Lanes()
    {
        m_pool.setMaxThreadCount(16);
        // Idle workers end after a while; a window opened later starts one
        // again.
        m_pool.setExpiryTimeout(30000);
    }

    void post(const QString& lane, Job job, bool coalesce)
    {
        QMutexLocker lock(&m_lock);
        Lane& l = m_lanes[lane];
        if (coalesce) {
            for (Job& waiting : l.waiting) {
                if (waiting.key == job.key) {
                    waiting.run = std::move(job.run);   // the older value is never sent
                    return;
                }
            }
        }
        l.waiting.push_back(std::move(job));
        ++m_pending;
        if (!l.draining) {
            l.draining = true;
            startDrain(lane);
        }
    }

    int pending()
    {
        QMutexLocker lock(&m_lock);
        return m_pending;
    }

    bool waitIdle(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&m_lock);
        while (m_pending > 0) {
            if (!m_idle.wait(&m_lock, deadline))
                return m_pending == 0;
        }
        return true;
    }

    void dropWaiting()
    {
        QMutexLocker lock(&m_lock);
        for (Lane& l : m_lanes) {
            m_pending -= int(l.waiting.size());
            l.waiting.clear();
        }
        if (m_pending == 0)
            m_idle.wakeAll();
    }

    void setThreads(int threads) { m_pool.setMaxThreadCount(threads < 1 ? 1 : threads); }

private:
    void startDrain(const QString& lane)
    {
        m_pool.start(QRunnable::create([this, lane]() { drain(lane); }));
    }

    // Runs the lane's jobs one after another until it is empty.
    void drain(const QString& lane)
    {
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_lock);
                auto it = m_lanes.find(lane);
                if (it == m_lanes.end() || it->waiting.empty()) {
                    if (it != m_lanes.end())
                        m_lanes.erase(it);   // an empty lane costs nothing
                    return;
                }
                job = std::move(it->waiting.front());
                it->waiting.pop_front();
            }
            if (job.run)
                job.run();
            job = Job();   // the job's captures go before the count says idle
            QMutexLocker lock(&m_lock);
            if (--m_pending == 0)
                m_idle.wakeAll();
        }
    }

    QMutex m_lock;
    QWaitCondition m_idle;
    QHash<QString, Lane> m_lanes;
    int m_pending = 0;
    QThreadPool m_pool;
};

Lanes& TheLanes()
{
    // Never destroyed: jobs still running at exit may post their results,
    // and a destroyed pool would wait for them after Qt has gone.
    static Lanes* lanes = new Lanes;
    return *lanes;
}

}  // namespace

void PostCall(const QString& lane, std::function<void()> job)
{
    TheLanes().post(lane, Job{QString(), std::move(job)}, false);
}

void PostLatestCall(const QString& lane, const QString& key, std::function<void()> job)
{
    TheLanes().post(lane, Job{key.isEmpty() ? QStringLiteral("-") : key, std::move(job)}, true);
}

int PendingCalls()
{
    return TheLanes().pending();
}

bool WaitCallsIdle(int timeoutMs)
{
    return TheLanes().waitIdle(timeoutMs);
}

void DropWaitingCalls()
{
    TheLanes().dropWaiting();
}

void SetCallThreads(int threads)
{
    TheLanes().setThreads(threads);
}

}  // namespace fennick
