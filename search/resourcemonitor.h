// CUpdateResourceMonitorThread: the information window's live CPU load and
// free memory of one camera. While it runs it reads configuration type 177
// through the camera object about every 1500 ms (the first read at once) and
// reports each successful read through its own signal; a failed read is
// skipped. It ends by itself when the camera leaves the registry or is no
// longer logged in.
//
// StartThread while it runs (also when it was stopped during its pause and
// has not ended yet) keeps it running; StopThread ends its pause at once and
// does not wait. The run flag is read under the thread's lock.
#pragma once

#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>

class FennickApp;

class CUpdateResourceMonitorThread : public QThread
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit CUpdateResourceMonitorThread(FennickApp* app = nullptr, unsigned long periodMs = 1500);
    // Stops and waits (a read in progress is bounded by the SDK's time-outs):
    // at most kEndWaitMs before an overrun is logged.
    ~CUpdateResourceMonitorThread() override;
    static constexpr unsigned long kEndWaitMs = 30000;

    // Runs the monitor for the camera of mac. Returns 0.
    int StartThread(const QString& mac);
    // Asks it to end (at once when it pauses). Returns 0.
    int StopThread();
    // Whether it runs and has not been asked to end.
    bool IsMonitoring() const;

signals:
    void UpdateResourceMonitorInfo(float fCpuOccupy, int nMemFreeSize);

protected:
    void run() override;

private:
    FennickApp* const m_app;
    const unsigned long m_periodMs;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_run = false;
    bool m_active = false;   // a run() that has not decided to end
    QString m_mac;
};

// Lets go of a thread whose owner goes: deleted at once when it does not run,
// else (from the GUI thread's event loop) when it has ended.
void ReleaseThread(QThread* thread);
