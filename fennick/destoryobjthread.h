// The disposal thread: closes and releases the camera objects that left the
// controller's registry, away from the caller's thread (a close waits for
// the object's login thread and upload).
#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <mutex>

class DeviceObject;

class DestoryObjThread : public QThread
{
    Q_OBJECT
public:
    explicit DestoryObjThread(QObject* parent = nullptr);
    ~DestoryObjThread() override;

    void Start();
    // Ends the thread after it has closed every object handed over before
    // (the queue is drained, however long the closes take, within waitMs).
    // True when the thread has ended.
    bool Stop(unsigned long waitMs = 300000);

    // Switches the object's reports to the user interface off (it is
    // reported offline), stops its login loop and queues it.
    void AddDeviceObj(const QSharedPointer<DeviceObject>& object);
    // The same for every object of the map, in key order, with every
    // object reported offline before the first login loop is stopped.
    void AddDeviceObj(const QMap<QString, QSharedPointer<DeviceObject>>& objects);

    int QueuedCount();
    // The cameras handed over and not yet closed, by MAC key (any thread).
    QStringList ClosingMacs() const;

protected:
    void run() override;

private:
    // Out of the registry and reported offline (no more reports).
    void detach(const QSharedPointer<DeviceObject>& object);
    // Its login loop stopped (it logs out) and queued for closing.
    void stopAndQueue(const QSharedPointer<DeviceObject>& object);

    mutable std::mutex m_lock;
    QStringList m_closing;   // the MACs of the objects being closed now
    std::condition_variable m_wake;
    QVector<QSharedPointer<DeviceObject>> m_queue;
    std::atomic<bool> m_stop{false};
};
