// What the lanes' tests record: a journal of what the jobs did, in order,
// and a gate a job waits at until the test opens it.
#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

namespace lanetest {

// What the jobs did, in order.
class Journal
{
public:
    void Add(const QString& what)
    {
        QMutexLocker l(&m_lock);
        m_done << what;
        m_changed.wakeAll();
    }
    QStringList Done()
    {
        QMutexLocker l(&m_lock);
        return m_done;
    }
    bool WaitFor(const QString& what, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        QMutexLocker l(&m_lock);
        while (!m_done.contains(what)) {
            if (!m_changed.wait(&m_lock, deadline))
                return m_done.contains(what);
        }
        return true;
    }

private:
    QMutex m_lock;
    QWaitCondition m_changed;
    QStringList m_done;
};

// A gate a job waits at until the test opens it (at most 20 s).
class Gate
{
public:
    void Open()
    {
        QMutexLocker l(&m_lock);
        m_open = true;
        m_changed.wakeAll();
    }
    void Pass()
    {
        QDeadlineTimer deadline(20000);
        QMutexLocker l(&m_lock);
        while (!m_open) {
            if (!m_changed.wait(&m_lock, deadline))
                return;
        }
    }

private:
    QMutex m_lock;
    QWaitCondition m_changed;
    bool m_open = false;
};

}  // namespace lanetest
