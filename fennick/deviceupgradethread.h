// Firmware upload to one camera, on a thread of its own, and the machine-wide
// count of uploads that run at the same time.
#pragma once

#include "sdk/zvknet.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <string>

class DeviceEvents;
class DeviceObject;

// Counts the uploads that hold a slot. The check against the limit and the
// increment are one locked step, so two threads never both take the last
// slot.
class UpdateThreadCountManager
{
public:
    static void request();
    static void release();
    static int getCount();
    // Takes a slot when fewer than limit are held (limit 0 or less: no
    // limit). True when a slot was taken.
    static bool TryRequest(int limit);
    // Waits at most ms for a slot to be released (an upload waiting for a
    // slot tries again at once instead of at its next poll).
    static void WaitForRelease(unsigned long ms);

private:
    static QWaitCondition s_released;
    static QMutex s_objMutex;
    static int s_nCount;
};

// The states of the upload's step reports (FactoryStep::Upgrade) besides the
// SDK's own results.
enum UpgradeState
{
    kUpgradeDone = 0,
    kUpgradeSending = 1,
    kUpgradeWriting = 2,
    kUpgradePreparing = 4,
    kUpgradeCancelled = 101,
    kUpgradeCameraGone = 102,
};

class DeviceUpgradeThread : public QThread
{
    Q_OBJECT
public:
    // events hears the upload's step reports and gives its limit and log
    // line; it outlives the thread.
    DeviceUpgradeThread(DeviceObject* owner, DeviceEvents* events, QObject* parent = nullptr);
    ~DeviceUpgradeThread() override;

    // Stores the target unless an upload runs. Always 0.
    int OpenUpgrade(const QString& mac, const char* ip, unsigned short port, const char* user,
                    const char* password);
    // Starts the upload of path unless one runs. Always 0.
    int UpgradeInfo(const QString& path);
    // The longest wait for an upload that has begun: the library bounds each
    // of its phases (the camera's own phase at 300 s, the others by their
    // time-outs); a cancelled upload ends within one send or receive wait.
    static constexpr unsigned long kUploadEndWaitMs = 360000;

    // Cancels an upload that waits for a slot, waits at most waitMs for a
    // running one to end and closes the upload module. True when no upload
    // runs any more (the thread may then be destroyed).
    bool CloseUpgrade(unsigned long waitMs = kUploadEndWaitMs);
    // Tells an upload still waiting for its slot to give up, without
    // waiting; one that has begun runs to its end.
    void StopUpgrade();
    // Ends the upload now, without waiting: one waiting for its slot gives
    // up, one that has begun is cut off by closing its connection (the
    // camera drops a package it did not receive whole; one that is already
    // writing its flash finishes on its own, which the protocol cannot
    // stop). It reports 101 (cancelled).
    void CancelUpload();
    bool IsActive() const { return m_running.load(); }

    // ZVK_EVENT_UPDATE of this thread's upload (raised inside Upload, on
    // this thread).
    void OnUpdateEvent(const _ZVK_EVENT_UPDATE_INFO* record);

protected:
    void run() override;

private:
    ZVK_RESULT onNetUpdate(const QString& path);
    void report(int state, const void* bytes = nullptr, int length = 0);
    void closeModule();

    DeviceObject* const m_owner;
    DeviceEvents* const m_events;
    QString m_path;
    QString m_mac;
    std::atomic<void*> m_module{nullptr};
    std::string m_ip;
    unsigned short m_port = 0;
    std::string m_user;
    std::string m_password;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
};
