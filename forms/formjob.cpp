// A form's job: the chain of its steps (FormChain), run one after another
// on the GUI thread as their results come, and FormJob's GUI steps.
#include "formjob.h"

#include "cameraform_jobs.h"
#include "cameraform_write.h"

#include <QCoreApplication>

#include <utility>

// ---------------------------------------------------------------------------
// FormChain

namespace {

// The job whose GUI step runs now (GUI thread): a save that step makes
// carries that job's registration with the close on.
FormChain* g_stepChain = nullptr;

}  // namespace

FormChain* FormChain::RunningStep()
{
    return g_stepChain;
}

FormChain::FormChain(CameraFormJobs& jobs, Kind kind)
    : m_form(&jobs.Host().HostWidget()), m_jobs(&jobs), m_kind(kind)
{
    m_epoch = jobs.Epoch();
    m_readEpoch = jobs.ReadEpoch();
}

bool FormChain::IsCurrent() const
{
    const CameraFormJobs* jobs = Jobs();
    if (!jobs || jobs->Epoch() != m_epoch)
        return false;
    return m_kind != Kind::Read || jobs->ReadEpoch() == m_readEpoch;
}

void FormChain::Append(const QSharedPointer<FormChain>& self, StepFn step)
{
    if (m_ended)
        return;
    m_steps.push_back(std::move(step));
    if (!m_running)
        RunNext(self);
}

void FormChain::AppendDone(std::function<void(FormOutcome)> done)
{
    if (!m_ended) {
        m_done.push_back(std::move(done));
        return;
    }
    // Ended already (a refusal): the outcome is known now.
    if (m_form && done)
        done(m_outcome);
}

void FormChain::End(FormOutcome outcome)
{
    m_building = false;
    if (!m_ended)
        Finish(outcome);
}

void FormChain::Seal(const QSharedPointer<FormChain>& self)
{
    m_building = false;
    if (!m_ended && !m_running)
        RunNext(self);
}

void FormChain::RunNext(const QSharedPointer<FormChain>& self)
{
    while (!m_ended) {
        if (!IsCurrent()) {
            Drop();
            return;
        }
        // After the program's close no job that writes goes further: the
        // close has named what it did not write.
        if (m_pending && Jobs() && Jobs()->App().IsUnInit()) {
            Finish(m_sent ? FormOutcome::Failed : FormOutcome::Refused);
            return;
        }
        if (m_steps.empty()) {
            // While the job is being built more steps may follow; it ends
            // when the event loop has run once (Seal) or at its last result.
            if (!m_building)
                Finish(m_outcome);
            return;
        }
        StepFn step = std::move(m_steps.front());
        m_steps.pop_front();
        m_running = true;
        // A step answers at once (a GUI step) or later, from the GUI thread
        // (a camera step). An answer given inside the call is taken here, so
        // long jobs do not recurse.
        auto inside = std::make_shared<bool>(true);
        auto syncStep = std::make_shared<Step>(Step::Go);
        auto answered = std::make_shared<bool>(false);
        FormChain* const outer = std::exchange(g_stepChain, this);
        step(self, [self, inside, syncStep, answered](Step s) {
            if (*answered)
                return;   // one answer per step
            *answered = true;
            if (*inside) {
                *syncStep = s;
                return;
            }
            self->Resume(self, s);
        });
        g_stepChain = outer;
        *inside = false;
        if (!*answered)
            return;   // waiting for the camera
        m_running = false;
        if (*syncStep == Step::Fail) {
            Finish(FormOutcome::Failed);
            return;
        }
        if (*syncStep == Step::Refuse) {
            Finish(m_sent ? FormOutcome::Failed : FormOutcome::Refused);
            return;
        }
    }
}

void FormChain::Resume(const QSharedPointer<FormChain>& self, Step step)
{
    m_running = false;
    if (m_ended)
        return;
    if (!IsCurrent()) {
        Drop();
        return;
    }
    switch (step) {
    case Step::Go:
        RunNext(self);
        break;
    case Step::Fail:
        Finish(FormOutcome::Failed);
        break;
    case Step::Refuse:
        Finish(m_sent ? FormOutcome::Failed : FormOutcome::Refused);
        break;
    }
}

void FormChain::Finish(FormOutcome outcome)
{
    m_ended = true;
    m_outcome = outcome;
    m_steps.clear();
    // The close no longer waits for the job (a write it made is a walk of
    // its own).
    m_pending.reset();
    if (!m_form)
        return;
    const bool current = IsCurrent();
    if (current)
        m_jobs->JobFinished(*this);
    auto done = std::move(m_done);
    m_done.clear();
    if (current) {
        for (auto& d : done) {
            if (d && m_form)
                d(outcome);
        }
    }
    if (m_form)
        m_jobs->Host().JobsOver();
}

void FormChain::Drop()
{
    m_ended = true;
    m_steps.clear();
    m_done.clear();
    m_pending.reset();
    if (m_form)
        m_jobs->Host().JobsOver();
}

// ---------------------------------------------------------------------------
// FormJob's GUI steps

FormJob& FormJob::Then(std::function<void()> step)
{
    if (m_chain) {
        m_chain->Append(m_chain, [step](const QSharedPointer<FormChain>&, FormChain::Continue next) {
            if (step)
                step();
            next(FormChain::Step::Go);
        });
    }
    return *this;
}

FormJob& FormJob::Check(std::function<bool()> step)
{
    if (m_chain) {
        m_chain->Append(m_chain, [step](const QSharedPointer<FormChain>&, FormChain::Continue next) {
            next(!step || step() ? FormChain::Step::Go : FormChain::Step::Refuse);
        });
    }
    return *this;
}

FormJob& FormJob::Done(std::function<void(FormOutcome)> step)
{
    if (m_chain)
        m_chain->AppendDone(std::move(step));
    return *this;
}

// ---------------------------------------------------------------------------
// FormJob's write steps: a call that writes, and a job that ends in a save
// (both registered with the program's close)

FormJob& FormJob::CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                            std::function<bool(const ZVK_RESULT&)> apply)
{
    // The job is registered with the close from now (the steps before the
    // write included); the write itself when its step comes (its camera
    // known), until the lane job that holds it has run or was dropped.
    if (m_chain && !m_chain->IsEnded()) {
        if (CameraFormJobs* jobs = m_chain->Jobs()) {
            if (const QSharedPointer<DeviceObject> camera = jobs->Camera())
                jobs->Host().HostWrites().RegisterPending(m_chain, what, {camera->MacText()}, false);
            // A Save clicked while it runs follows it.
            jobs->CountAsWrite(*m_chain);
        }
    }
    const QWeakPointer<FormChain> job = m_chain;
    return AppendWork<ZVK_RESULT>(
        [what, work, job](CameraFormJobs& form) -> std::function<ZVK_RESULT()> {
            const QSharedPointer<FormChain> chain = job.toStrongRef();
            // The close came first: nothing is sent, the close names it.
            if (chain && chain->Pending() && !chain->Pending()->HandOver())
                return {};
            const QSharedPointer<DeviceObject> camera = form.Camera();
            if (!camera)
                return {};
            std::function<ZVK_RESULT(DeviceObject&)> write =
                CameraFormWrite::RegisteredWrite(what, camera->MacText(), work);
            return [camera, write]() { return write(*camera); };
        },
        std::move(apply));
}

FormJob& FormJob::Saving(bool focusOnly)
{
    if (!m_chain || m_chain->IsEnded())
        return *this;
    CameraFormJobs* form = m_chain->Jobs();
    if (!form)
        return *this;
    QStringList macs;
    if (focusOnly) {
        if (const auto camera = form->Camera())
            macs.append(camera->MacText());
    } else {
        for (const auto& camera : form->App().CheckedOpenObjects())
            macs.append(camera->MacText());
    }
    const bool several = macs.size() > 1;
    form->Host().HostWrites().RegisterPending(
        m_chain, several ? CameraFormWrite::BatchName() : QCoreApplication::translate("CameraForm", "Save"), macs, several);
    // The save is under way from now: a Save clicked again follows it, and
    // the same button on the same screen is this save itself.
    form->CountAsWrite(*m_chain);
    return *this;
}
