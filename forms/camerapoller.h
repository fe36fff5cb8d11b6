// A poller of a form or pop-up: asks its camera the same question at an
// interval (a test's progress, a scan's list, a card's state) until it is
// stopped or its answer says it is done. The question runs on the camera's
// lane; the answer is applied on the GUI thread.
//
// Stop() never waits: it ends the poller at once, and an answer still on its
// way is dropped when it arrives. So "the pollers have ended before the next
// form reads" holds in the only sense that matters once nothing blocks: no
// answer of a stopped poller ever reaches a form.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <functional>

class CameraForm;
class DeviceObject;
class QTimer;

class CameraPoller : public QObject
{
    Q_OBJECT
public:
    // What one round asks on the camera's lane; it returns what the GUI
    // thread does with the answer, which says whether to poll again.
    using Round = std::function<std::function<bool()>(DeviceObject&)>;

    // Polls the camera of form (its Mac() when Start is called).
    explicit CameraPoller(CameraForm* form);
    ~CameraPoller() override;

    // Starts polling: the first round after firstDelayMs, each next one
    // intervalMs after the previous answer was applied. A running poll is
    // stopped first.
    void Start(int intervalMs, Round round, int firstDelayMs = 0);
    // Ends the poll now; never waits.
    void Stop();
    bool IsRunning() const { return m_running; }
    // Rounds whose answers were applied since Start (tests).
    int Rounds() const { return m_rounds; }

signals:
    // The poll ended: stopped, done, or its camera is gone.
    void Finished();

private:
    void RunRound();

    QPointer<CameraForm> m_form;
    QTimer* m_timer;
    Round m_round;
    quint64 m_run = 0;
    quint64 m_epoch = 0;
    bool m_running = false;
    bool m_inFlight = false;
    int m_interval = 1000;
    int m_rounds = 0;
};
