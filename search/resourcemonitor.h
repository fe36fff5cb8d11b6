// CUpdateResourceMonitorThread: the information window's live CPU load and
// free memory of one camera. While it runs it reads configuration type 177
// of the camera about every 1500 ms (the first read at once) and reports
// each successful read through its own signal; a failed read is skipped. It
// ends by itself when the camera leaves the registry or is no longer logged
// in.
//
// Each read is a job on the camera's lane (fennick/cameralanes.h), so it
// queues behind a page's or a batch tool's exchange with the same camera
// like every other call; the pause between two reads is a timer on the GUI
// thread, where the monitor lives and reports. It has no thread of its own:
// the name, StartThread, isRunning and wait are kept for its callers.
//
// StartThread while it runs (also when it was stopped while its read was
// on its way) keeps it running; StopThread ends its pause at once and does
// not wait. A run has ended (isRunning false, wait returns) once it is
// stopped and no read of it is on its way; the answer of a read of a
// stopped run is dropped.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <memory>

class FennickApp;
class QTimer;

class CUpdateResourceMonitorThread : public QObject
{
    Q_OBJECT
public:
    // The controller is theApp unless another is given.
    explicit CUpdateResourceMonitorThread(FennickApp* app = nullptr, unsigned long periodMs = 1500,
                                          QObject* parent = nullptr);
    // Stops without waiting: a read still on the lane finishes there and
    // its answer goes nowhere.
    ~CUpdateResourceMonitorThread() override;

    // Runs the monitor for the camera of mac. Returns 0.
    int StartThread(const QString& mac);
    // Asks it to end (at once unless a read is on its way). Returns 0.
    int StopThread();
    // Whether it runs and has not been asked to end.
    bool isMonitoring() const;
    // Whether its run has not ended (a pause, or a read on its way).
    bool isRunning() const;
    // Waits, within the deadline, until the run has ended; true when it
    // has. Only a read on its way ends without the GUI thread, so this is
    // for after StopThread (a running monitor's pause ends on the GUI
    // thread's timer).
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

signals:
    void UpdateResourceMonitorInfo(float fCpuOccupy, int nMemFreeSize);

private:
    struct State;
    // Posts one read on the camera's lane (GUI thread).
    void readNow();
    // The answer of a read of run `generation`, on the GUI thread.
    void answer(quint64 generation, bool ok, float cpu, int mem);

    FennickApp* const m_app;
    const unsigned long m_periodMs;
    QTimer* m_pause;
    // Shared with the reads on their way.
    std::shared_ptr<State> m_state;
};
