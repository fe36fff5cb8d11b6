// A form's job: camera calls and GUI steps that run in order for one form.
//
// Every camera exchange of a form runs on a worker (the camera's lane,
// fennick/cameralanes.h); what follows it runs on the GUI thread once its
// result is in. A job is built by chaining:
//
//   Read(m_video, key)                 // worker: read; GUI: tag, fill bound fields
//       .Read(m_abilities)             // next read, only if the first succeeded
//       .Then([this] { ShowMore(); }); // GUI step, only if both succeeded
//
// Steps run one after another; a step that fails (a read refused by the
// camera, a Check that answers false, a camera that is gone) ends the job
// and skips the steps after it. Done steps run once at the end, with the
// job's outcome.
//
// A job belongs to its form and to the moment it was started: when the
// form's camera or page changes, or (for a job that reads) a newer read of
// the form starts, the job is over. A result that arrives afterwards fills
// nothing, shows nothing and runs no further step. A form that is destroyed
// is never touched by a result.
#pragma once

#include "formrecord.h"

#include <QPointer>
#include <QSharedPointer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CameraFormJobs;
class QWidget;

namespace fennick {
class PendingWrite;
}

// The outcome of a save, a command or a whole job.
enum class FormOutcome
{
    Refused,   // nothing sent: no camera checked, no good read, a check failed, busy
    Written,   // every step ran; every camera written returned 0
    Failed,    // sent, and a camera refused, or a read or check failed
};

// The inside of a job; forms use FormJob.
class FormChain
{
public:
    enum class Kind
    {
        Read,    // a form's read: a newer read ends it
        Write,   // a save or command: at most one runs per form
        Other,   // anything else (a check, a poll, a pop-up's call)
    };
    // What a step says when it is done.
    enum class Step
    {
        Go,     // on to the next step
        Fail,   // end the job, failed
        Refuse, // end the job, refused (nothing was sent)
    };
    using Continue = std::function<void(Step)>;
    using StepFn = std::function<void(const QSharedPointer<FormChain>&, Continue)>;

    // A job of the form whose jobs are jobs.
    FormChain(CameraFormJobs& jobs, Kind kind);

    Kind JobKind() const { return m_kind; }
    // The jobs of the form, while it lives (else null).
    CameraFormJobs* Jobs() const { return m_form.isNull() ? nullptr : m_jobs; }
    // Whether results of this job may still act: its form lives and neither
    // its camera, its page nor (for a read) a newer read has come since.
    bool IsCurrent() const;
    bool IsEnded() const { return m_ended; }
    FormOutcome Outcome() const { return m_outcome; }

    void Append(const QSharedPointer<FormChain>& self, StepFn step);
    void AppendDone(std::function<void(FormOutcome)> done);
    // Ends the job at once with outcome (a refusal before anything ran):
    // no step comes after.
    void End(FormOutcome outcome);
    // The job is built: it runs its steps once the event loop has run
    // (CameraFormJobs::NewChain posts this).
    void Seal(const QSharedPointer<FormChain>& self);

    // Counted in the form's running jobs (CameraFormJobs keeps the count).
    bool IsCounted() const { return m_counted; }
    void SetCounted(bool counted) { m_counted = counted; }
    // The job ends in a save or command: it is the form's write from now.
    void BecomeWrite() { m_kind = Kind::Write; }
    // A camera call of the job was made: a step that fails afterwards
    // fails the job (it is not refused).
    void MarkSent() { m_sent = true; }
    // The job's registration with the program's close (a job that writes,
    // from the user's click or its write's first step to its end).
    std::shared_ptr<fennick::PendingWrite>& Pending() { return m_pending; }
    // The job whose GUI step runs now (GUI thread), if any: a save that
    // step makes carries that job's registration with the close on.
    static FormChain* RunningStep();

private:
    void RunNext(const QSharedPointer<FormChain>& self);
    void Resume(const QSharedPointer<FormChain>& self, Step step);
    void Finish(FormOutcome outcome);
    // Over without a word: its page, camera or read changed, or its form went.
    void Drop();

    QPointer<QWidget> m_form;
    CameraFormJobs* m_jobs;
    Kind m_kind;
    quint64 m_epoch = 0;
    quint64 m_readEpoch = 0;
    std::deque<StepFn> m_steps;
    std::vector<std::function<void(FormOutcome)>> m_done;
    bool m_running = false;   // a step is under way
    bool m_building = true;   // until the event loop runs: steps may still come
    bool m_counted = false;   // counted in the form's running jobs
    bool m_ended = false;
    bool m_sent = false;      // a camera call was made
    FormOutcome m_outcome = FormOutcome::Written;
    // A job that writes: registered with the program's close from the
    // user's click (or the write's first step) to the job's end.
    std::shared_ptr<fennick::PendingWrite> m_pending;
};

class DeviceObject;

// A handle on a job (cheap to copy). The GUI steps are defined in
// formjob.cpp, the camera steps in cameraform_jobs.h and the write steps in
// cameraform_write.cpp.
class FormJob
{
public:
    FormJob() = default;
    explicit FormJob(QSharedPointer<FormChain> chain) : m_chain(std::move(chain)) {}

    // A GUI step, run when every step before it succeeded.
    FormJob& Then(std::function<void()> step);
    // A GUI step that decides whether the job goes on (a question, a check
    // of what an earlier step read). false ends the job as refused when
    // nothing was written or called yet (reads do not count), else as
    // failed; silently either way.
    FormJob& Check(std::function<bool()> step);
    // Runs once at the end, whatever the outcome, while the job is current
    // (a job that is over because its page or camera changed runs nothing).
    FormJob& Done(std::function<void(FormOutcome)> step);

    // Reads record at key from the form's camera (see CameraFormJobs::Read).
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob& Read(ParamRecord<T>& record, ParamKey key = {});
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob& ReadQuiet(ParamRecord<T>& record, ParamKey key = {});
    // A call on the form's camera: work(camera) on the camera's lane, then
    // apply(result) on the GUI thread, which says whether the job goes on
    // (no apply: it goes on). Without a camera the job fails.
    template <class R>
    FormJob& Call(std::function<R(DeviceObject&)> work, std::function<bool(const R&)> apply);

    // Says that the job ends in a save (a Then step calls Save): from now
    // until its end, its reads and checks before the write included, the
    // program's close waits for it (or stops it, over several checked
    // cameras) and names it when its write was not made, like every save.
    // focusOnly: the save goes to the camera in focus alone (else to the
    // checked cameras). A save or command appended to a job registers it
    // by itself.
    FormJob& Saving(bool focusOnly = false);

    // A call that changes what the camera holds or does: as Call, and the
    // program's close waits for it and names it (as what) when it was not
    // written (CameraFormJobs::CallWrite).
    FormJob& CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                       std::function<bool(const ZVK_RESULT&)> apply);

    // Work that needs no camera object (the controller's batch, a port
    // check), on the form's lane; apply as for Call.
    template <class R>
    FormJob& Work(std::function<R()> work, std::function<bool(const R&)> apply);

    bool IsNull() const { return !m_chain; }
    bool IsEnded() const { return !m_chain || m_chain->IsEnded(); }
    const QSharedPointer<FormChain>& Chain() const { return m_chain; }

private:
    // The step of Call and Work: when it comes, bind(jobs) on the GUI thread
    // gives the work for the lane (empty: the job fails, nothing sent); its
    // result goes to apply on the GUI thread.
    template <class R>
    FormJob& AppendWork(std::function<std::function<R()>(CameraFormJobs&)> bind,
                        std::function<bool(const R&)> apply);

    QSharedPointer<FormChain> m_chain;
};
