// A form's job: the chain of its steps (FormChain), run one after another
// on the GUI thread as their results come, and FormJob's GUI steps.
#include "formjob.h"

#include "cameraform.h"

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
    : m_form(&jobs.Form()), m_jobs(&jobs), m_kind(kind)
{
    m_epoch = jobs.m_epoch;
    m_readEpoch = jobs.m_readEpoch;
}

bool FormChain::IsCurrent() const
{
    const CameraFormJobs* jobs = Jobs();
    if (!jobs || jobs->m_epoch != m_epoch)
        return false;
    return m_kind != Kind::Read || jobs->m_readEpoch == m_readEpoch;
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
    CameraForm* form = m_form.data();
    if (!form)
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
        emit m_form->JobEnded();
}

void FormChain::Drop()
{
    m_ended = true;
    m_steps.clear();
    m_done.clear();
    m_pending.reset();
    if (CameraForm* form = m_form.data())
        emit form->JobEnded();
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
