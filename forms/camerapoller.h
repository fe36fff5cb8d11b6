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

#include "cameraform_jobs.h"
#include "formhost.h"
#include "recordcopy.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <cstring>
#include <functional>

class QTimer;

class CameraPoller : public QObject
{
    Q_OBJECT
public:
    // What one round asks on the camera's lane; it returns what the GUI
    // thread does with the answer, which says whether to poll again.
    using Round = std::function<std::function<bool()>(DeviceObject&)>;

    // Polls the camera of form (its Mac() when Start is called).
    explicit CameraPoller(FormHost* form);
    ~CameraPoller() override;

    // Starts polling: the first round after firstDelayMs, each next one
    // intervalMs after the previous answer was applied. A running poll is
    // stopped first.
    void Start(int intervalMs, Round round, int firstDelayMs = 0);
    // The common round: reads type T's record into a copy of its own
    // (zeroed, then set by preset, so a reply that leaves a field out leaves
    // it as preset) and hands apply, on the GUI thread, whether the read
    // succeeded and the record; apply says whether to poll again. The copy
    // is wiped when the answer is dropped (a record may hold a password).
    template <_ZVK_CONFIG_TYPE_E T>
    using Apply = std::function<bool(bool ok, const zvk::ConfigRecordT<T>& record)>;
    template <_ZVK_CONFIG_TYPE_E T>
    void Poll(int intervalMs, Apply<T> apply, int firstDelayMs = 0,
              std::function<void(zvk::ConfigRecordT<T>&)> preset = nullptr)
    {
        Start(intervalMs, [apply, preset](DeviceObject& camera) {
            using R = zvk::ConfigRecordT<T>;
            auto record = recordcopy::Make<R>();
            std::memset(static_cast<void*>(record.get()), 0, sizeof(R));
            if (preset)
                preset(*record);
            const bool ok = camera.GetParam<T>(*record) == ZVK_OK;
            return std::function<bool()>([apply, ok, record]() { return apply(ok, *record); });
        }, firstDelayMs);
    }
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

    // The form (while it lives) and its jobs.
    QPointer<QWidget> m_form;
    CameraFormJobs* m_jobs = nullptr;
    QTimer* m_timer;
    Round m_round;
    quint64 m_run = 0;
    quint64 m_epoch = 0;
    bool m_running = false;
    bool m_inFlight = false;
    int m_interval = 1000;
    int m_rounds = 0;
};
