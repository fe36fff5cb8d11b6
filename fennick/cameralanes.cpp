#include "cameralanes.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <memory>

namespace fennick {
namespace {

enum class JobKind
{
    Plain,
    Start,   // urgent; may hand its queue off once its request is out
    Stop,    // urgent; never dropped by DropWaitingCalls
};

struct Job
{
    QString key;   // coalescing key; empty: never replaced
    JobKind kind = JobKind::Plain;
    std::function<void()> run;
    std::function<void(const LaneHandOff&)> urgent;
};

struct Lane
{
    std::deque<Job> waiting;
    bool draining = false;
};

// The urgent queue of a lane is a queue of its own, under a name no caller
// uses (a MAC or a window's name never holds a control character).
QString UrgentName(const QString& lane)
{
    return lane + QChar(0x1) + QStringLiteral("urgent");
}

QString LaneOf(const QString& queue)
{
    const int at = queue.indexOf(QChar(0x1));
    return at < 0 ? queue : queue.left(at);
}

class Lanes
{
public:
    Lanes()
    {
        m_pool.setMaxThreadCount(16);
        // Idle workers end after a while; a window opened later starts one
        // again.
        m_pool.setExpiryTimeout(30000);
        // The urgent queues have workers of their own: a stop never waits
        // for a worker held by slow ordinary calls of other cameras.
        m_urgentPool.setMaxThreadCount(16);
        m_urgentPool.setExpiryTimeout(30000);
    }

    void post(const QString& lane, Job job, bool coalesce)
    {
        // A replaced job is destroyed once the lock is let go (declared
        // first, it goes last): what its end does may post calls.
        std::function<void()> replaced;
        QMutexLocker lock(&m_lock);
        Lane& l = m_lanes[lane];
        if (coalesce) {
            for (Job& waiting : l.waiting) {
                if (waiting.key == job.key) {
                    replaced = std::move(waiting.run);   // the older value is never sent
                    waiting.run = std::move(job.run);
                    return;
                }
            }
        }
        if (job.kind == JobKind::Stop)
            ++m_stops;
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

    int stops()
    {
        QMutexLocker lock(&m_lock);
        return m_stops;
    }

    QStringList runningStopLanes()
    {
        QMutexLocker lock(&m_lock);
        QStringList lanes;
        for (auto it = m_runningStops.cbegin(); it != m_runningStops.cend(); ++it)
            lanes << LaneOf(it.key());
        lanes.sort();
        return lanes;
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
        // The dropped jobs are destroyed once the lock is let go.
        std::deque<Job> dropped;
        QMutexLocker lock(&m_lock);
        for (Lane& l : m_lanes) {
            std::deque<Job> kept;
            for (Job& job : l.waiting) {
                if (job.kind == JobKind::Stop) {
                    kept.push_back(std::move(job));
                } else {
                    dropped.push_back(std::move(job));
                    --m_pending;
                }
            }
            l.waiting.swap(kept);
        }
        if (m_pending == 0)
            m_idle.wakeAll();
    }

    QStringList flushStops(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        std::deque<Job> dropped;   // destroyed once the lock is let go
        QMutexLocker lock(&m_lock);
        while (m_stops > 0) {
            if (!m_stopsDone.wait(&m_lock, deadline))
                break;
        }
        QStringList unsent;
        for (auto it = m_lanes.begin(); it != m_lanes.end(); ++it) {
            std::deque<Job> kept;
            for (Job& job : it->waiting) {
                if (job.kind == JobKind::Stop) {
                    unsent << LaneOf(it.key());
                    --m_stops;
                    --m_pending;
                    dropped.push_back(std::move(job));
                } else {
                    kept.push_back(std::move(job));
                }
            }
            it->waiting.swap(kept);
        }
        if (m_pending == 0)
            m_idle.wakeAll();
        return unsent;
    }

    void setThreads(int threads) { m_pool.setMaxThreadCount(threads < 1 ? 1 : threads); }

private:
    void startDrain(const QString& lane)
    {
        QThreadPool& pool = lane.contains(QChar(0x1)) ? m_urgentPool : m_pool;
        pool.start(QRunnable::create([this, lane]() { drain(lane); }));
    }

    // Runs the lane's jobs one after another until it is empty, or until a
    // start hands the lane to another worker.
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
                if (job.kind == JobKind::Stop)
                    ++m_runningStops[lane];   // from waiting to running, never neither
            }
            const JobKind kind = job.kind;
            // Set (under the lock) once the urgent job's request is out. From
            // then on its worker only waits for the camera's reply and no
            // longer counts against the urgent pool's limit, so slow cameras
            // never hold every worker while other cameras' stops wait. A
            // start also hands its lane off: another worker drains it and
            // this one ends with the job.
            std::shared_ptr<bool> sent;
            if (kind != JobKind::Plain)
                sent = std::make_shared<bool>(false);
            const bool handsOff = kind == JobKind::Start;
            if (job.urgent) {
                LaneHandOff handOff = [this, lane, sent, handsOff]() {
                    QMutexLocker lock(&m_lock);
                    if (*sent)
                        return;
                    *sent = true;
                    m_urgentPool.releaseThread();   // taken back when the job ends
                    if (!handsOff)
                        return;
                    auto it = m_lanes.find(lane);
                    if (it != m_lanes.end() && !it->waiting.empty())
                        startDrain(lane);   // the lane stays draining, on another worker
                    else if (it != m_lanes.end())
                        it->draining = false;
                };
                job.urgent(handOff);
            } else if (job.run) {
                job.run();
            }
            job = Job();   // the job's captures go before the count says idle
            QMutexLocker lock(&m_lock);
            const bool handedOff = sent && *sent;
            if (handedOff)
                m_urgentPool.reserveThread();   // the worker counts again until it ends
            else if (sent)
                *sent = true;   // a hand-off called after the job's end does nothing
            if (kind == JobKind::Stop) {
                auto running = m_runningStops.find(lane);
                if (running != m_runningStops.end() && --running.value() == 0)
                    m_runningStops.erase(running);
                if (--m_stops == 0)
                    m_stopsDone.wakeAll();
            }
            if (--m_pending == 0)
                m_idle.wakeAll();
            if (handedOff && handsOff) {
                auto it = m_lanes.find(lane);
                if (it != m_lanes.end() && !it->draining && it->waiting.empty())
                    m_lanes.erase(it);
                return;
            }
        }
    }

    QMutex m_lock;
    QWaitCondition m_idle;
    QWaitCondition m_stopsDone;
    QHash<QString, Lane> m_lanes;
    int m_pending = 0;
    int m_stops = 0;
    // The urgent queues whose stop runs now (sent, or being sent), by count.
    QHash<QString, int> m_runningStops;
    QThreadPool m_pool;
    QThreadPool m_urgentPool;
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
    TheLanes().post(lane, Job{QString(), JobKind::Plain, std::move(job), {}}, false);
}

void PostLatestCall(const QString& lane, const QString& key, std::function<void()> job)
{
    TheLanes().post(lane, Job{key.isEmpty() ? QStringLiteral("-") : key, JobKind::Plain, std::move(job), {}},
                    true);
}

void PostUrgentCall(const QString& lane, UrgentKind kind, std::function<void(const LaneHandOff&)> job)
{
    TheLanes().post(UrgentName(lane),
                    Job{QString(), kind == UrgentKind::Start ? JobKind::Start : JobKind::Stop, {},
                        std::move(job)},
                    false);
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

QStringList FlushStopCalls(int timeoutMs)
{
    return TheLanes().flushStops(timeoutMs);
}

QStringList RunningStopLanes()
{
    return TheLanes().runningStopLanes();
}

int PendingStopCalls()
{
    return TheLanes().stops();
}

void SetCallThreads(int threads)
{
    TheLanes().setThreads(threads);
}

}  // namespace fennick
