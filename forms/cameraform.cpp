#include "cameraform.h"

#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

// A read that ends within this time shows no loading label (no flicker on a
// quick camera).
std::atomic<int> g_loadingLabelDelayMs{150};
// Once shown, the label stays at least this long.
constexpr qint64 kLoadingLabelMinMs = 400;

// Runs fn on the GUI thread (the application object's thread), later.
template <class Fn>
void OnGuiThread(Fn&& fn)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<Fn>(fn), Qt::QueuedConnection);
}

// Lives in a posted job: when the job is destroyed without having run (a
// newer value replaced it, or shut-down dropped it), the job's chain hears
// that nothing was sent.
struct RunGuard
{
    bool ran = false;
    std::function<void()> onDropped;
    ~RunGuard()
    {
        if (!ran && onDropped)
            onDropped();
    }
};

std::atomic<quint64> g_wipedCopies{0};

// The form a widget belongs to: its nearest CameraForm ancestor (itself
// when it is one).
CameraForm* NearestForm(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<CameraForm*>(w))
            return form;
    }
    return nullptr;
}

// The outermost form around form (the page; form itself when no form holds
// it). A pop-up window ends the search: it is a page of its own.
CameraForm* OuterForm(CameraForm* form)
{
    CameraForm* outer = form;
    for (QWidget* w = form; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* f = qobject_cast<CameraForm*>(w->parentWidget()))
            outer = f;
    }
    return outer;
}

}  // namespace

void recordcopy::Wipe(void* data, std::size_t size)
{
    // Through a volatile pointer: the stores are kept although the memory
    // is freed next.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void recordcopy::CountWiped()
{
    g_wipedCopies.fetch_add(1, std::memory_order_relaxed);
}

quint64 recordcopy::WipedCount()
{
    return g_wipedCopies.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// FormChain

namespace {

// The job whose GUI step runs now (GUI thread): a save that step makes
// carries that job's registration with the close on.
FormChain* g_stepChain = nullptr;

}  // namespace

FormChain::FormChain(CameraForm* form, Kind kind) : m_form(form), m_kind(kind)
{
    if (form) {
        m_epoch = form->m_epoch;
        m_readEpoch = form->m_readEpoch;
    }
}

bool FormChain::IsCurrent() const
{
    const CameraForm* form = m_form.data();
    if (!form || form->m_epoch != m_epoch)
        return false;
    return m_kind != Kind::Read || form->m_readEpoch == m_readEpoch;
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
        if (m_pending && m_form && m_form->App().IsUnInit()) {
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
        form->JobFinished(*this);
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

// ---------------------------------------------------------------------------
// CameraForm

CameraForm::CameraForm(QWidget* parent, FennickApp* controller)
    : QWidget(parent), m_app(controller ? controller : &theApp)
{
    m_loadingLabel = new QLabel(tr("Loading parameters..."), this);
    m_loadingLabel->setObjectName(QStringLiteral("label_loading"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_loadingLabel->setStyleSheet(QStringLiteral(
        "QLabel#label_loading { background: rgba(0, 0, 0, 150); color: white;"
        " border-radius: 4px; padding: 4px 10px; }"));
    m_loadingLabel->hide();
    m_loadingDelay = new QTimer(this);
    m_loadingDelay->setSingleShot(true);
    connect(m_loadingDelay, &QTimer::timeout, this, [this]() {
        if (!IsReadPending())
            return;
        m_loadingLabel->adjustSize();
        m_loadingLabel->move(width() - m_loadingLabel->width() - 8, 6);
        m_loadingLabel->raise();
        m_loadingLabel->show();
        m_loadingShown.start();
    });
    // Once shown, the label stays long enough to be read (no flash).
    m_loadingHide = new QTimer(this);
    m_loadingHide->setSingleShot(true);
    connect(m_loadingHide, &QTimer::timeout, this, [this]() { UpdateLoadingLabel(); });
}

CameraForm::~CameraForm()
{
    // Every job's result is dropped from here on (their QPointer is null).
    ++m_epoch;
}

void CameraForm::UpdateMac(const QString& mac)
{
    if (mac != m_mac) {
        NewEpoch(false);
        EndNotSupported();
        m_readFailed = false;
        // The user's edits were the other camera's.
        const QList<const QWidget*> marked = m_changed.values();
        for (const QWidget* control : marked)
            EndMark(control);
        for (RecordBindingBase* b : m_allBindings)
            b->DropEdits();
    }
    m_mac = mac;
}

void CameraForm::Leave()
{
    NewEpoch(false);
}

void CameraForm::NewEpoch(bool readsOnly)
{
    ++m_readEpoch;
    m_running[kRead] = 0;
    if (!readsOnly) {
        ++m_epoch;
        m_running[kWrite] = 0;
        m_running[kOther] = 0;
    }
    UpdateLoadingLabel();
}

void CameraForm::ScheduleRead(int delayMs)
{
    ++m_pendingReads;
    UpdateLoadingLabel();
    const quint64 epoch = m_epoch;
    QTimer::singleShot(delayMs, this, [this, epoch]() {
        // A read asked for before the camera changed or the page was left
        // does not run; a newer read ends the older ones: their answers fill
        // nothing.
        if (epoch == m_epoch) {
            NewEpoch(true);
            m_readFailed = false;
            // A page's read starts a new visit: "not supported" is said again.
            if (OuterForm(this) == this)
                m_notSupportedTold = false;
            Load();
        }
        --m_pendingReads;
        UpdateLoadingLabel();
        if (!IsBusy())
            emit JobEnded();
    });
}

QSharedPointer<FormChain> CameraForm::NewChain(FormChain::Kind kind)
{
    QSharedPointer<FormChain> chain(new FormChain(this, kind));
    JobStarted(*chain);
    // The job is built by the caller now; it may end once the event loop
    // has run.
    QTimer::singleShot(0, this, [chain]() { chain->Seal(chain); });
    return chain;
}

FormJob CameraForm::RefusedJob()
{
    QSharedPointer<FormChain> chain(new FormChain(this, FormChain::Kind::Other));
    chain->m_building = false;
    chain->Finish(Outcome::Refused);
    return FormJob(chain);
}

void CameraForm::JobStarted(FormChain& chain)
{
    chain.m_counted = true;
    ++m_running[int(chain.kind())];
    UpdateLoadingLabel();
}

void CameraForm::JobFinished(FormChain& chain)
{
    if (!chain.m_counted)
        return;
    chain.m_counted = false;
    int& running = m_running[int(chain.kind())];
    if (running > 0)
        --running;
    UpdateLoadingLabel();
}

void CameraForm::SetLoadingLabelDelay(int ms)
{
    g_loadingLabelDelayMs.store(ms < 0 ? 0 : ms);
}

void CameraForm::UpdateLoadingLabel()
{
    m_loadingDelay->setInterval(g_loadingLabelDelayMs.load());
    if (IsReadPending()) {
        m_loadingHide->stop();
        if (!m_loadingLabel->isVisible() && !m_loadingDelay->isActive())
            m_loadingDelay->start();
    } else {
        m_loadingDelay->stop();
        if (!m_loadingLabel->isVisible())
            return;
        const qint64 shown = m_loadingShown.isValid() ? m_loadingShown.elapsed() : kLoadingLabelMinMs;
        if (shown < kLoadingLabelMinMs)
            m_loadingHide->start(int(kLoadingLabelMinMs - shown));
        else
            m_loadingLabel->hide();
    }
}

QSharedPointer<DeviceObject> CameraForm::Camera() const
{
    if (m_mac.isEmpty())
        return {};
    QSharedPointer<DeviceObject> camera = m_app->QueryObject(m_mac);
    if (!camera || !camera->IsDeviceOpen())
        return {};
    return camera;
}

void CameraForm::PostStep(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                          std::function<std::function<FormChain::Step()>()> work,
                          const QString& coalesceKey)
{
    auto guard = std::make_shared<RunGuard>();
    guard->onDropped = [chain, next]() {
        OnGuiThread([chain, next]() { next(FormChain::Step::Refuse); });
    };
    auto job = [guard, chain, next, work]() {
        guard->ran = true;
        std::function<FormChain::Step()> apply = work();
        OnGuiThread([chain, next, apply]() {
            // Dropped results never reach apply: the form may be gone.
            if (!chain->IsCurrent()) {
                next(FormChain::Step::Fail);
                return;
            }
            // What a camera's answer fills is not the user's edit.
            QPointer<CameraForm> form(chain->form());
            ++form->m_loading;
            next(apply ? apply() : FormChain::Step::Go);
            if (form && --form->m_loading == 0 && !form->m_changed.isEmpty())
                form->StoreEdits();
        });
    };
    if (coalesceKey.isEmpty())
        fennick::PostCall(Lane(), std::move(job));
    else
        fennick::PostLatestCall(Lane(), coalesceKey, std::move(job));
}

// ---------------------------------------------------------------------------
// Saves and commands
//
// Every save and command of the forms is a lane walk (fennick/lanewalk.h)
// over its cameras: the checked ones, or the camera in focus alone. Each
// camera is written on its own lane, one camera after the other, so a
// camera's write keeps its place among that camera's other exchanges (a read
// of its own made just before its write, a page's read of it) and a slow
// camera holds up no other camera's lane. The walk is registered for the
// program's close (StopBatches) from its start to its end: a batch over
// several cameras stops between two cameras, any other write is waited for
// until its cameras have answered.

void CameraForm::AppendWrite(const QSharedPointer<FormChain>& chain, const SaveTo& to,
                             const QString& coalesceKey,
                             std::function<ZVK_RESULT(DeviceObject&)> op,
                             std::function<ZVK_RESULT(DeviceObject&)> other, const QString& source)
{
    QPointer<CameraForm> self(this);
    QPointer<TipLabel> tip(to.tip);
    // The previous save's outcome goes at once: it must not stand while
    // this one runs (and perhaps fails).
    if (tip)
        tip->ClearOutcome();
    const bool batch = to.target == Target::Checked;
    const std::shared_ptr<ZVK_RESULT> resultOut = to.result;
    const QString what = to.what.isEmpty() ? BatchName() : to.what;
    const std::function<void(ZVK_RESULT)> after = batch ? std::function<void(ZVK_RESULT)>() : to.after;
    if (other) {
        op = [op, other, source](DeviceObject& o) {
            return o.MacText() == source ? op(o) : other(o);
        };
    }
    // The close waits for the write (or stops it, over several cameras)
    // from now on, whatever runs before it in the job.
    {
        QStringList macs;
        if (batch) {
            for (const auto& camera : App().CheckedOpenObjects())
                macs.append(camera->MacText());
        } else if (const auto camera = Camera()) {
            macs.append(camera->MacText());
        }
        const bool several = macs.size() > 1 && coalesceKey.isEmpty();
        RegisterPending(chain, what == BatchName() && macs.size() == 1 ? tr("Save") : what, macs,
                        several);
    }
    // The camera in focus gives its own code (a refusal and no answer
    // differ), set when it answers; a batch gives its result.
    // The follow-up of its answer (SaveTo::After) is posted to the GUI
    // thread as soon as it answers, ahead of the job's own steps, whether or
    // not the job is still current then; a write the close kept from being
    // sent has none.
    std::shared_ptr<ZVK_RESULT> walkResult = resultOut;
    if (!batch && (resultOut || after)) {
        op = [op, resultOut, after](DeviceObject& o) {
            const ZVK_RESULT code = op(o);
            if (resultOut)
                *resultOut = code;
            if (after)
                OnGuiThread([after, code]() { after(code); });
            return code;
        };
        walkResult = nullptr;
    }
    chain->Append(chain, [self, tip, batch, coalesceKey, op, walkResult, what](
                             const QSharedPointer<FormChain>& c, FormChain::Continue next) {
        DeviceObjectList cameras;
        if (batch) {
            // Taken under the registry lock now; written without it.
            cameras = self->App().CheckedOpenObjects();
            // Values applied while the user drags reach the camera in focus
            // first (its picture shows them), then the others in MAC order.
            if (!coalesceKey.isEmpty()) {
                for (int i = 1; i < cameras.size(); ++i) {
                    if (cameras.at(i)->MacText() == self->m_mac) {
                        cameras.move(i, 0);
                        break;
                    }
                }
            }
        } else if (const auto camera = self->Camera()) {
            cameras.append(camera);
        }
        // The close stopped it before its write: nothing is sent, and the
        // close names it as not written.
        if (c->m_pending && !c->m_pending->HandOver()) {
            next(FormChain::Step::Refuse);
            return;
        }
        c->m_sent = true;
        self->WriteOnLanes(c, std::move(next), tip, cameras, op, walkResult, what, coalesceKey,
                           !batch || !coalesceKey.isEmpty());
    });
}


std::function<ZVK_RESULT(DeviceObject&)> CameraForm::RegisteredWrite(
    const QString& what, const QString& mac, std::function<ZVK_RESULT(DeviceObject&)> op)
{
    // Registered from now until the lane job holding it has run or was
    // dropped (the last copy of the function goes).
    auto entry = std::make_shared<fennick::RegisteredCall>(what, mac);
    return [entry, op](DeviceObject& o) {
        if (!entry->Begin())
            return ZVK_RESULT(ZVK_ERR_GENERAL);   // the close came first: not sent
        const ZVK_RESULT code = op(o);
        entry->End(code);
        return code;
    };
}

FormJob& FormJob::CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                            std::function<bool(const ZVK_RESULT&)> apply)
{
    // The job is registered with the close from now (the steps before the
    // write included); the write itself when its step comes (its camera
    // known), until the lane job that holds it has run or was dropped.
    if (m_chain && !m_chain->IsEnded()) {
        if (CameraForm* form = m_chain->form()) {
            if (const QSharedPointer<DeviceObject> camera = form->Camera())
                form->RegisterPending(m_chain, what, {camera->MacText()}, false);
        }
    }
    const QWeakPointer<FormChain> job = m_chain;
    return AppendWork<ZVK_RESULT>(
        [what, work, job](CameraForm& form) -> std::function<ZVK_RESULT()> {
            const QSharedPointer<FormChain> chain = job.toStrongRef();
            // The close came first: nothing is sent, the close names it.
            if (chain && chain->m_pending && !chain->m_pending->HandOver())
                return {};
            const QSharedPointer<DeviceObject> camera = form.Camera();
            if (!camera)
                return {};
            std::function<ZVK_RESULT(DeviceObject&)> write =
                CameraForm::RegisteredWrite(what, camera->MacText(), work);
            return [camera, write]() { return write(*camera); };
        },
        std::move(apply));
}

FormJob& FormJob::Saving(bool focusOnly)
{
    if (!m_chain || m_chain->IsEnded())
        return *this;
    CameraForm* form = m_chain->form();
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
    form->RegisterPending(m_chain, several ? CameraForm::BatchName() : CameraForm::tr("Save"), macs,
                          several);
    return *this;
}

void CameraForm::RegisterPending(const QSharedPointer<FormChain>& chain, const QString& what,
                                 const QStringList& macs, bool several)
{
    if (!chain || chain->m_pending || chain->IsEnded() || macs.isEmpty())
        return;
    // Made by a GUI step of another registered job: this job carries that
    // job's write (and its report) on; when the close stopped that job
    // before its write, this one shares its stop and sends nothing.
    if (g_stepChain && g_stepChain != chain.data() && g_stepChain->m_pending) {
        if (!g_stepChain->m_pending->HandOver()) {
            chain->m_pending = g_stepChain->m_pending;
            return;
        }
    }
    chain->m_pending = std::make_shared<fennick::PendingWrite>(
        what, macs, several ? fennick::WalkClose::Stop : fennick::WalkClose::Finish);
}

void CameraForm::WriteOnLanes(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                              QPointer<TipLabel> tip, const DeviceObjectList& cameras,
                              std::function<ZVK_RESULT(DeviceObject&)> op,
                              std::shared_ptr<ZVK_RESULT> resultOut, const QString& what,
                              const QString& coalesceKey, bool answerLoads)
{
    const bool latest = !coalesceKey.isEmpty();
    const bool several = cameras.size() > 1;
    fennick::LaneWalk::Spec spec;
    spec.name = what == BatchName() && cameras.size() == 1 ? tr("Save") : what;
    spec.coalesceKey = coalesceKey;
    // The close stops a save or command over several cameras between two
    // cameras; it waits for any other write (one camera, or values applied
    // while the user drags) until its cameras have answered.
    if (!cameras.isEmpty())
        spec.close = several && !latest ? fennick::WalkClose::Stop : fennick::WalkClose::Finish;
    // A close of the program asks whether to stop it (BusyWork).
    spec.busy = several && !latest;
    if (several && tip) {
        // A save counts "Saving 2 of 12..."; a command says what it does.
        const bool save = what == BatchName();
        auto text = [save, what](int at, int total) {
            return save ? CameraForm::tr("Saving %1 of %2...").arg(at).arg(total)
                        : CameraForm::tr("%1: %2 of %3...").arg(what).arg(at).arg(total);
        };
        tip->Show(text(1, cameras.size()), true);
        spec.progress = [tip, chain, text](int done, int total) {
            OnGuiThread([tip, chain, text, done, total]() {
                if (tip && chain->IsCurrent())
                    tip->Show(text(done + 1, total), true);
            });
        };
    }
    // The close's report on the page's tip (StopBatches: the GUI thread).
    spec.stoppedReport = [tip](const StoppedBatch& report) {
        if (tip)
            tip->Show(StoppedText(report), false);
    };
    QPointer<CameraForm> self(this);
    spec.ended = [self, chain, next, tip, resultOut, several, answerLoads](const fennick::WalkEnd& end) {
        OnGuiThread([self, chain, next, tip, resultOut, several, answerLoads, end]() {
            // A newer value replaced this one on a lane: it carries on, and
            // shows the outcome.
            if (end.superseded) {
                next(FormChain::Step::Refuse);
                return;
            }
            // The walk ran to its end whatever became of the form; only a
            // current job shows its outcome.
            if (!self || !chain->IsCurrent()) {
                next(FormChain::Step::Fail);
                return;
            }
            if (resultOut)
                *resultOut = end.result;
            const bool ok = end.result == ZVK_OK;
            // What the steps after the answer of the camera in focus, or of
            // values applied at once, fill is not the user's edit.
            QPointer<CameraForm> form(self);
            if (answerLoads)
                ++form->m_loading;
            if (end.stopped && tip && several)
                tip->Show(StoppedText(end.report), false);
            else
                self->ShowTip(tip, ok);
            next(ok ? FormChain::Step::Go : FormChain::Step::Fail);
            if (answerLoads && form && --form->m_loading == 0 && !form->m_changed.isEmpty())
                form->StoreEdits();
        });
    };
    fennick::WalkCameras(*m_app, cameras, std::move(op), std::move(spec));
}

QString CameraForm::BatchName()
{
    return tr("Batch Save");
}

QString CameraForm::CommandName(ZVK_CMD_TYPE command)
{
    switch (command) {
    case ZVK_CMD_REBOOT:
        return tr("Reboot");
    case ZVK_CMD_RESET:
        return tr("Reset");
    case ZVK_CMD_SD_FORMAT:
        return tr("Formatting");
    case ZVK_CMD_SMTP_TEST:
        return tr("Email Test");
    case ZVK_CMD_FTP_TEST:
        return tr("FTP Test");
    case ZVK_CMD_VOICE_FILE_TEST:
        return tr("Voice File Test");
    case ZVK_CMD_VOICE_FILE_ADD:
        return tr("Voice File Upload");
    case ZVK_CMD_VOICE_FILE_DEL:
        return tr("Voice File Delete");
    case ZVK_CMD_RELAY_OUTPUT_ON:
        return tr("Relay Activate");
    case ZVK_CMD_RELAY_OUTPUT_OFF:
        return tr("Relay Deactivate");
    case ZVK_CMD_USER_ADD:
        return tr("Add Account");
    case ZVK_CMD_USER_EDIT:
        return tr("Modify Account");
    case ZVK_CMD_USER_DEL:
        return tr("Delete Account");
    default:
        break;
    }
    return tr("Batch Command");
}

QString CameraForm::StoppedText(const StoppedBatch& batch)
{
    const QString none = QStringLiteral("-");
    const QString comma = QStringLiteral(", ");
    QString text = tr("Stopped. Written: %1. Not written: %2.")
                       .arg(batch.written.isEmpty() ? none : batch.written.join(comma),
                            batch.notWritten.isEmpty() ? none : batch.notWritten.join(comma));
    if (!batch.noAnswer.isEmpty())
        text += QStringLiteral(" %1: %2.").arg(tr("No answer"), batch.noAnswer.join(comma));
    return text;
}

namespace {

// The runs of writes outside the forms that the close treats as theirs (GUI
// thread).
QList<CameraForm::OutsideBatch*> g_outsideBatches;
// While the program's close runs (BeginClose to StopBatches): the reports of
// the runs that ended meanwhile and were unregistered, for StopBatches.
bool g_closing = false;
QList<CameraForm::StoppedBatch> g_endedReports;

}  // namespace

void CameraForm::RegisterOutsideBatch(OutsideBatch* batch)
{
    if (!g_outsideBatches.contains(batch))
        g_outsideBatches.append(batch);
}

void CameraForm::UnregisterOutsideBatch(OutsideBatch* batch)
{
    // A run that ends while the close waits says what it did not write
    // now: it may be gone when the close reports.
    if (g_outsideBatches.removeAll(batch) > 0 && g_closing) {
        const StoppedBatch report = batch->StopAndReport(QDeadlineTimer(0));
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            g_endedReports.append(report);
    }
}

void CameraForm::BeginClose()
{
    g_closing = true;
    for (OutsideBatch* batch : g_outsideBatches)
        batch->StopBetweenCameras();
    fennick::BeginLaneWalksClose();
}

QStringList CameraForm::CloseWaitingFor()
{
    QStringList lines;
    const QString line = QStringLiteral("%1: %2");
    const QString comma = QStringLiteral(", ");
    for (const fennick::WaitedWalk& walk : fennick::WaitedWalks())
        lines.append(line.arg(walk.what, walk.macs.join(comma)));
    for (OutsideBatch* batch : g_outsideBatches) {
        const fennick::WaitedWalk waited = batch->WaitingFor();
        if (!waited.macs.isEmpty())
            lines.append(line.arg(waited.what, waited.macs.join(comma)));
    }
    // A save's job and its write are one line.
    lines.removeDuplicates();
    return lines;
}

QList<CameraForm::StoppedBatch> CameraForm::StopBatches(int waitMs)
{
    const QList<OutsideBatch*> outside = g_outsideBatches;
    QDeadlineTimer deadline(waitMs);
    // Every run over several cameras stops first, so none goes on to its
    // next camera while the close waits for another.
    for (OutsideBatch* batch : outside)
        batch->StopBetweenCameras();
    QList<StoppedBatch> stopped = fennick::StopLaneWalks(waitMs);
    for (OutsideBatch* batch : outside) {
        const StoppedBatch report = batch->StopAndReport(deadline);
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            stopped.append(report);
    }
    stopped.append(std::exchange(g_endedReports, {}));
    g_closing = false;
    return stopped;
}

void CameraForm::ShowTip(TipLabel* tip, bool ok)
{
    if (!tip)
        return;
    if (ok)
        tip->Success();
    else
        tip->Failure();
}

FormJob CameraForm::Command(ZVK_CMD_TYPE command, const QByteArray& input,
                            const QByteArray& output, unsigned long value, TipLabel* tip)
{
    return Command(command, input, output, 0, value, tip);
}

FormJob CameraForm::Command(ZVK_CMD_TYPE command, const QByteArray& input,
                            const QByteArray& output, unsigned long first, unsigned long value,
                            TipLabel* tip)
{
    if (!Camera() || m_running[kWrite] > 0)
        return RefusedJob();
    return CommandJob(command, input, output, first, value, tip);
}

FormJob CameraForm::CheckedCommand(ZVK_CMD_TYPE command, const QByteArray& input,
                                   const QByteArray& output, unsigned long first,
                                   unsigned long value, TipLabel* tip)
{
    if (m_running[kWrite] > 0)
        return RefusedJob();
    if (m_app->CheckedOpenObjects().isEmpty()) {
        QStringList closed;
        for (const auto& o : m_app->Objects()) {
            if (o->IsChecked() && !o->IsDeviceOpen())
                closed.append(o->MacText());
        }
        SayNotLoggedIn(closed);
        return RefusedJob();
    }
    return CommandJob(command, input, output, first, value, tip);
}

bool CameraForm::FocusOpenOrSay()
{
    if (Camera())
        return true;
    SayNotLoggedIn({m_mac});
    return false;
}

void CameraForm::SayNotLoggedIn(const QStringList& cameras)
{
    QStringList named = cameras;
    named.removeAll(QString());
    named.sort();
    if (named.isEmpty())
        return;
    Inform(tr("Setup Parameters"),
           tr("The device %1 is not logged in!").arg(named.join(QStringLiteral(", "))));
}

FormJob CameraForm::CommandJob(ZVK_CMD_TYPE command, const QByteArray& input,
                               const QByteArray& output, unsigned long first, unsigned long value,
                               TipLabel* tip)
{
    const auto chain = NewChain(FormChain::Kind::Write);
    FormJob job(chain);
    SaveTo to = SaveTo::At({}).Tip(tip);
    to.what = CommandName(command);
    AppendWrite(chain, to, QString(), [command, input, output, first, value](DeviceObject& o) {
        // The SDK reads both texts up to their terminator and writes neither.
        QByteArray in = input;
        QByteArray out = output;
        return o.ProcCmd(command, in.data(), out.data(), first, value, 0);
    });
    return job;
}

void CameraForm::Send(std::function<void(DeviceObject&)> work)
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera || !work)
        return;
    fennick::PostCall(Lane(), [camera, work]() { work(*camera); });
}

void CameraForm::ReadSucceeded()
{
    m_goodReadEpoch = m_readEpoch;
    m_readFailed = false;
    EndNotSupported();
}

void CameraForm::ReportReadFailure(ZVK_RESULT result)
{
    m_readFailed = true;
    if (result == ZVK_DEV_NOT_SUPPORTED && m_goodReadEpoch != m_readEpoch) {
        ReportNotSupported();
        return;
    }
    Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
}

void CameraForm::ReportNotSupported()
{
    const QString text = NotSupportedText();
    // The form's own Save (not one of a form inside it) stays disabled
    // until a read of this form succeeds or the camera changes.
    for (QPushButton* save : findChildren<QPushButton*>(QStringLiteral("pushButton_save"))) {
        if (NearestForm(save) == this && save->isEnabled()) {
            save->setEnabled(false);
            m_unsupportedSave = save;
            break;
        }
    }
    // Its tip says why, and keeps saying it; a form without a tip shows
    // the box, once per visit of the page (the PTZ panel and its tabs read
    // different records of a camera that has no PTZ at all).
    const QList<TipLabel*> tips = findChildren<TipLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tips.isEmpty() && tips.first()->label()) {
        TipLabel* tip = tips.first();
        tip->Busy(text);
        tip->label()->setStyleSheet(
            QStringLiteral("#%1{color:rgb(255,0,0);}").arg(tip->label()->objectName()));
        m_unsupportedTip = tip;
        return;
    }
    CameraForm* page = OuterForm(this);
    if (page->m_notSupportedTold)
        return;
    page->m_notSupportedTold = true;
    Inform(tr("Get Parameters"), text);
}

void CameraForm::EndNotSupported()
{
    if (m_unsupportedSave)
        m_unsupportedSave->setEnabled(true);
    m_unsupportedSave.clear();
    if (m_unsupportedTip && m_unsupportedTip->label()
        && m_unsupportedTip->label()->text() == NotSupportedText())
        m_unsupportedTip->Clear();
    m_unsupportedTip.clear();
}

void CameraForm::Inform(const QString& title, const QString& text)
{
    QUIMessageBox::showMessage(title, text, QUIMessageBox::Information, this);
}

bool CameraForm::Ask(const QString& title, const QString& text)
{
    return QUIMessageBox::showMessage(title, text, QUIMessageBox::Question, this) == 0;
}

bool CameraForm::RowFromShownCameraOrSay(const QString& from)
{
    const bool shown = !from.isEmpty() && from == m_mac;
    if (shown && IsReadPending()) {
        // A read of the camera is about to replace the rows.
        Inform(tr("Setup Parameters"), tr("The parameters are still being read. Please wait!"));
        return false;
    }
    if (shown && !m_readFailed)
        return true;
    Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
    return false;
}

bool CameraForm::CheckedOrSay()
{
    if (m_app->GetCheckedCount() >= 1)
        return true;
    Inform(tr("Setup Parameters"), tr("Please check the device!"));
    return false;
}

RecordBindingBase* CameraForm::BindingOf(const void* record) const
{
    auto it = m_bindings.find(record);
    return it == m_bindings.end() ? nullptr : it->second.get();
}

void CameraForm::FillBound(const void* record, const void* data)
{
    if (RecordBindingBase* bound = BindingOf(record)) {
        const LoadingScope filling(this);
        bound->Load(data);
    }
}

QString CameraForm::NotSupportedText()
{
    return tr("The camera does not support this function");
}

bool CameraForm::BoundFieldsOrSay(RecordBindingBase* bound, TipLabel* tip)
{
    if (!bound)
        return true;
    QWidget* where = nullptr;
    const QString why = bound->Verify(&where);
    if (why.isEmpty())
        return true;
    if (tip)
        tip->Show(why, false);
    else
        Inform(tr("Setup Parameters"), why);
    if (where)
        where->setFocus();
    return false;
}

bool CameraForm::MaySave(bool read, const ReadTag& tag, int type, const SaveTo& to,
                         RecordBindingBase* bound, bool latest)
{
    StoreEdits();
    if (!latest && m_running[kWrite] > 0)
        return false;   // one click, one write
    // A refusal said in a box leaves no earlier save's outcome beside it.
    auto clearTip = [&to]() {
        if (to.tip)
            to.tip->ClearOutcome();
    };
    if (IsReadPending()) {
        if (!latest) {
            clearTip();
            Inform(tr("Setup Parameters"), tr("The parameters are still being read. Please wait!"));
        }
        return false;
    }
    // A field's own refusal (range, width, format) comes before anything
    // else is said or asked: the user sees what to correct first.
    if (!BoundFieldsOrSay(bound, to.tip))
        return false;
    if (to.target == Target::Checked && m_app->GetCheckedCount() < 1) {
        clearTip();
        CheckedOrSay();
        return false;
    }
    // Only a record read from this camera, of this type and at this key goes
    // back: anything else would write zeros or another camera's settings.
    if (!read || !(tag == ReadTag{m_mac, type, to.read})) {
        clearTip();
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return false;
    }
    if (bound) {
        if (!latest && bound->CutAndUnedited() > 0
            && !Ask(tr("Setup Parameters"),
                    tr("A text the camera sent did not fit its field and is shown cut. "
                       "The save keeps that camera's full text and writes the text as "
                       "shown to the other checked cameras. Save?")))
            return false;
    }
    return true;
}

void CameraForm::WatchChanges(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        WatchChange(control);
}

void CameraForm::WatchChange(QWidget* control)
{
    const QWidget* key = control;
    // A control gone leaves its entry with a null pointer (compared as
    // "differs"); a new control at its address takes the entry over.
    const auto it = m_filled.constFind(key);
    if (it == m_filled.constEnd() || !it->control) {
        m_filled.insert(key, Filled{control, ControlState(control)});
        m_forced.remove(key);
    }
    auto mark = [this, key]() { ControlChanged(key); };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, mark);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, mark);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, mark);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, mark);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        connect(slider, &QSlider::valueChanged, this, mark);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        connect(text, &QPlainTextEdit::textChanged, this, mark);
}

void CameraForm::MarkChanged(const QWidget* control)
{
    // The user's, whatever fills the control now (an edit kept across a
    // read of the page): it goes into its record now, or when the fill ends.
    m_changed.insert(control);
    m_forced.insert(control);
    if (!IsLoading())
        StoreEdits();
}

bool CameraForm::IsChanged() const
{
    for (const QWidget* control : m_changed) {
        if (DiffersFromFilled(control))
            return true;
    }
    return false;
}

bool CameraForm::DiffersFromFilled(const QWidget* control) const
{
    if (m_forced.contains(control))
        return true;
    const auto it = m_filled.constFind(control);
    if (it == m_filled.constEnd() || !it->control || !it->state.isValid())
        return true;
    return ControlState(it->control) != it->state;
}

QVariant CameraForm::ControlState(const QWidget* control)
{
    if (!control)
        return QVariant();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return QVariantList{combo->currentIndex(), combo->currentText(), combo->currentData()};
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() ? QVariant(button->isChecked()) : QVariant();
    if (auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return slider->value();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    return QVariant();
}

void CameraForm::Refilled(const QWidget* control)
{
    m_forced.remove(control);
    auto it = m_filled.find(control);
    if (it != m_filled.end() && it->control)
        it->state = ControlState(it->control);
}

void CameraForm::EndMark(const QWidget* control)
{
    m_changed.remove(control);
    Refilled(control);
}

void CameraForm::ControlChanged(const QWidget* control)
{
    if (IsLoading()) {
        // A refill: the control shows something else than the user's edit,
        // which is over (it went into its record when the user made it).
        EndMark(control);
        return;
    }
    m_changed.insert(control);
    StoreEdits();
}

void CameraForm::StoreEdits()
{
    const QList<RecordBindingBase*> bindings = m_allBindings;
    for (RecordBindingBase* b : bindings)
        b->StoreEdits();
}

void CameraForm::EndEditing(RecordBindingBase& binding)
{
    binding.DropMarks();
    for (const QWidget* control : binding.Controls())
        EndMark(control);
}

void CameraForm::EndMarksAfterRead(const void* record)
{
    for (RecordBindingBase* b : m_allBindings) {
        if (b->RecordData() == record)
            b->DropEdits();
    }
    // Controls of this record, and controls bound to no record: the page
    // fills them from its reads.
    for (auto it = m_changed.begin(); it != m_changed.end();) {
        bool other = false;
        bool mine = false;
        for (RecordBindingBase* b : m_allBindings) {
            if (b->Binds(*it))
                (b->RecordData() == record ? mine : other) = true;
        }
        if (mine || !other) {
            const QWidget* control = *it;
            it = m_changed.erase(it);
            Refilled(control);
        } else {
            ++it;
        }
    }
}

void CameraForm::EndMarksAfterWrite(const std::vector<RecordBindingBase*>& carried,
                                    std::size_t from, std::size_t to, const void* record,
                                    const void* written, std::size_t size)
{
    const auto* m = static_cast<const unsigned char*>(record);
    const auto* w = static_cast<const unsigned char*>(written);
    for (RecordBindingBase* b : carried) {
        if (!m_allBindings.contains(b))
            continue;
        // The bytes that went out as the user made them are sent; a byte
        // the save set otherwise (a delete that writes the list as read)
        // stays an edit.
        for (std::size_t i = from; i < to && i < size; ++i) {
            if (m[i] == w[i])
                b->EndTouched(i, i + 1);
        }
        b->DropMarks();
        for (const QWidget* control : b->Controls())
            EndMark(control);
    }
}

std::vector<RecordBindingBase*> CameraForm::Carried(const void* record, const SaveTo& to) const
{
    if (!to.carry.empty())
        return to.carry;
    std::vector<RecordBindingBase*> all;
    for (RecordBindingBase* b : m_allBindings) {
        if (b->RecordData() == record)
            all.push_back(b);
    }
    return all;
}

CameraForm::SaveRow CameraForm::AddSaveRow(FormRows& rows, bool refresh,
                                           std::initializer_list<QWidget*> extra,
                                           const char* labelName)
{
    SaveRow row{};
    row.save = rows.MakeButton("pushButton_save", tr("Save"));
    QList<QWidget*> widgets{row.save};
    if (refresh) {
        row.refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
        connect(row.refresh, &QPushButton::clicked, this, [this]() { ScheduleRead(); });
        widgets << row.refresh;
    }
    for (QWidget* w : extra)
        widgets << w;
    row.label = rows.MakeTip();
    widgets << row.label;
    auto* layout = new QHBoxLayout;
    layout->addWidget(formlayout::RowLabel(rows.parent(), QString::fromLatin1(labelName),
                                           QString(), rows.labelWidth()));
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    rows.column()->addLayout(layout);
    row.tip = new TipLabel(row.label, this);
    return row;
}
