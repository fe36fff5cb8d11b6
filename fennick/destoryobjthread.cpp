/*
 * Closes camera objects one after another on a worker thread, so callers need not wait for the
 * closes. AddDeviceObj detaches an object, stops its login loop and queues it under m_lock; run
 * swaps the whole queue out and closes that batch with the lock released. The batch's MACs stay in
 * m_closing until each object is done, so ClosingMacs covers both stages.
 */
#include "destoryobjthread.h"

#include "deviceobject.h"

#include <QDeadlineTimer>
#include <QDebug>

namespace {
constexpr std::chrono::milliseconds kIdlePoll{50};
}

DestoryObjThread::DestoryObjThread(QObject* parent) : QThread(parent) {}

DestoryObjThread::~DestoryObjThread()
{
    Stop();
}

void DestoryObjThread::Start()
{
    m_stop.store(false);
    start(QThread::InheritPriority);
}

bool DestoryObjThread::Stop(unsigned long waitMs)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop.store(true);
    }
    m_wake.notify_all();
    if (!isRunning())
        return true;
    return wait(QDeadlineTimer(qint64(waitMs)));
}

void DestoryObjThread::detach(const QSharedPointer<DeviceObject>& object)
{
    if (!object)
        return;
    object->SetRegistered(false);
    // Calls OnNetStates before it returns, with m_lock held by AddDeviceObj, so the handler must
    // not call QueuedCount or ClosingMacs, which take the same non-recursive lock.
    object->SetNeedNotifyUiLogonStatus(false);
}

void DestoryObjThread::stopAndQueue(const QSharedPointer<DeviceObject>& object)
{
    if (!object)
        return;
    // Wakes the login thread, or restarts it if it ended without logging out, so cameras log out
    // in parallel while their objects wait in the queue.
    object->SetRunState(false);
    m_queue.append(object);
}

void DestoryObjThread::AddDeviceObj(const QSharedPointer<DeviceObject>& object)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        detach(object);
        stopAndQueue(object);
    }
    m_wake.notify_all();
}

void DestoryObjThread::AddDeviceObj(const QMap<QString, QSharedPointer<DeviceObject>>& objects)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Every camera is reported offline before the first of them stops
        // its login loop, which logs it out on its own thread at once.
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            detach(it.value());
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            stopAndQueue(it.value());
    }
    m_wake.notify_all();
}

int DestoryObjThread::QueuedCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.size();
}

void DestoryObjThread::run()
{
    for (;;) {
        QVector<QSharedPointer<DeviceObject>> taken;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            while (m_queue.isEmpty()) {
                // The stop flag ends the thread only once the queue is empty.
                if (m_stop.load())
                    return;
                m_wake.wait_for(lock, kIdlePoll);
            }
            taken.swap(m_queue);
            // Filled under the same lock as the swap, so no reader finds a MAC missing from both
            // lists.
            m_closing.clear();
            for (const auto& object : taken) {
                if (object)
                    m_closing.append(object->MacText());
            }
        }
        for (QSharedPointer<DeviceObject>& object : taken) {
            if (!object)
                continue;
            const QString mac = object->MacText();
            if (!object->Close()) {
                // The login thread did not end: keep the object alive rather
                // than delete a running thread.
                qWarning("camera object %s: login thread did not end; object kept",
                         qPrintable(object->MacText()));
                new QSharedPointer<DeviceObject>(object);
            }
            // Done outside m_lock: if this is the last reference, the destructor runs here and
            // calls Close again.
            object.reset();
            std::lock_guard<std::mutex> lock(m_lock);
            // Removes one entry per object, so a MAC taken twice stays listed until its second
            // object is done.
            m_closing.removeOne(mac);
        }
    }
}

QStringList DestoryObjThread::ClosingMacs() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QStringList macs = m_closing;
    for (const auto& object : m_queue) {
        if (object)
            macs.append(object->MacText());
    }
    return macs;
}
