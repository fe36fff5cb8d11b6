// CCameraReadThread: the reads of a window (the information and
// customization windows) on a thread of their own, so that a slow or silent
// camera never holds up the GUI thread. One job at a time: a job captures
// values only (the controller, the camera's MAC, the object that receives
// the results, which the window shares with it) and never the window, and
// the end of each job is reported through the thread's own signal, queued to
// the GUI thread. A window that goes while a job runs releases the thread
// (ReleaseThread): it then deletes itself when the job has ended, and no
// result reaches anyone.
//
// A job marks the controller busy for its run (a language change waits).
#pragma once

#include <QThread>

#include <atomic>
#include <functional>

class FennickApp;

class CCameraReadThread : public QThread
{
    Q_OBJECT
public:
    using Job = std::function<void()>;

    // The controller is theApp unless another is given.
    explicit CCameraReadThread(FennickApp* app = nullptr);
    // Waits for a running job (each read is bounded by the SDK's time-outs):
    // at most kEndWaitMs before an overrun is logged.
    ~CCameraReadThread() override;
    static constexpr unsigned long kEndWaitMs = 120000;

    // Starts job, named by kind, unless one runs (false then; job is dropped).
    bool Start(int kind, Job job);
    bool Busy() const { return m_busy.load(); }

signals:
    // The job of this kind has ended (its results are complete).
    void JobDone(int kind);

protected:
    void run() override;

private:
    FennickApp* const m_app;
    Job m_job;
    int m_kind = 0;
    std::atomic<bool> m_busy{false};
};

// Lets go of a thread whose owner goes: deleted at once when it does not run,
// else (from the GUI thread's event loop) when it has ended.
void ReleaseThread(QThread* thread);
