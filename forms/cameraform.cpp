#include "cameraform.h"

#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QDeadlineTimer>
#include <QMutex>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>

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
        // The user's edits were the other camera's.
        m_changed.clear();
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
// The writes the program's close waits for or stops
//
// Every save and command of the forms is registered while it runs, from the
// moment its write is posted on a lane until its result is back on the GUI
// thread (or the lane dropped it unsent). At the close StopBatches stops a
// batch over several cameras between two cameras, and waits for any other
// write until its cameras have answered; the close's bound then stops what
// has not begun, and what was not written is said.

namespace {

// What one save or command has written, and its stop; shared by the GUI
// thread and the lane jobs.
struct BatchRun
{
    QString what;          // its name (a save, or the command's)
    QStringList cameras;   // MAC keys, in the order written
    // A write the close waits for until every camera answered (anything but
    // a batch over several cameras, which the close stops between cameras).
    bool finish = false;
    QMutex lock;
    QWaitCondition changed;
    bool stop = false;
    bool dropped = false;   // the lane dropped it unsent (a newer value replaced it)
    QString writing;        // the camera being written (empty: none)
    QStringList answered;   // answered the write, with any code
    QStringList written;    // answered the write with success
    QPointer<TipLabel> tip;

    // On the lane, before a camera's write: false once stopped (the camera
    // is not written).
    bool Begin(const QString& mac)
    {
        QMutexLocker l(&lock);
        if (stop)
            return false;
        writing = mac;
        return true;
    }
    void End(const QString& mac, bool ok)
    {
        QMutexLocker l(&lock);
        writing.clear();
        answered.append(mac);
        if (ok)
            written.append(mac);
        changed.wakeAll();
    }
    void Drop()
    {
        QMutexLocker l(&lock);
        dropped = true;
        changed.wakeAll();
    }
    bool Stopped()
    {
        QMutexLocker l(&lock);
        return stop;
    }
    // Under lock: nothing of it will be written any more.
    bool Settled() const { return dropped || answered.size() >= cameras.size(); }
    // Under lock.
    CameraForm::StoppedBatch Report() const
    {
        CameraForm::StoppedBatch report;
        report.what = what;
        for (const QString& mac : cameras) {
            if (written.contains(mac))
                report.written.append(mac);
            else if (mac == writing)
                report.noAnswer.append(mac);
            else
                report.notWritten.append(mac);
        }
        return report;
    }
};

QMutex g_batchesLock;
// The saves and commands that run now.
QList<std::shared_ptr<BatchRun>> g_batches;

void Register(const std::shared_ptr<BatchRun>& run)
{
    QMutexLocker l(&g_batchesLock);
    g_batches.append(run);
}

void Unregister(const std::shared_ptr<BatchRun>& run)
{
    QMutexLocker l(&g_batchesLock);
    g_batches.removeOne(run);
}

// Keeps a write posted as one lane job registered: held by the job and by
// its result on the way to the GUI thread; the last one gone (the result
// applied or dropped, or the job dropped unsent) ends the registration.
struct Registered
{
    std::shared_ptr<BatchRun> run;
    explicit Registered(std::shared_ptr<BatchRun> r) : run(std::move(r)) { Register(run); }
    ~Registered()
    {
        run->Drop();   // a close that waits for it waits no more
        Unregister(run);
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
};

}  // namespace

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
    if (other) {
        op = [op, other, source](DeviceObject& o) {
            return o.MacText() == source ? op(o) : other(o);
        };
    }
    chain->Append(chain, [self, tip, batch, coalesceKey, op, resultOut, what](const QSharedPointer<FormChain>& c,
                                                             FormChain::Continue next) {
        DeviceObjectList cameras;
        if (batch) {
            // Taken under the registry lock now; written without it.
            cameras = self->App().CheckedOpenObjects();
        } else if (const auto camera = self->Camera()) {
            cameras.append(camera);
        }
        c->m_sent = true;
        FennickApp* app = &self->App();
        if (batch && coalesceKey.isEmpty()) {
            self->WriteOnLanes(c, std::move(next), tip, cameras, op, resultOut, what);
            return;
        }
        std::function<void(int, int)> progress;
        if (batch && cameras.size() > 1 && tip) {
            progress = [tip, c](int done, int total) {
                if (done >= total)
                    return;
                OnGuiThread([tip, c, done, total]() {
                    if (tip && c->IsCurrent())
                        tip->Show(CameraForm::tr("Saving %1 of %2...").arg(done + 1).arg(total),
                                  true);
                });
            };
            tip->Show(CameraForm::tr("Saving %1 of %2...").arg(1).arg(cameras.size()), true);
        }
        // The close waits for this write until its cameras have answered
        // (StopBatches), so a write that waits on the lane is not lost.
        std::shared_ptr<Registered> entry;
        std::function<ZVK_RESULT(DeviceObject&)> write = op;
        if (!cameras.isEmpty()) {
            auto run = std::make_shared<BatchRun>();
            run->what = what == BatchName() && cameras.size() == 1 ? CameraForm::tr("Save") : what;
            for (const auto& camera : cameras)
                run->cameras.append(camera->MacText());
            run->finish = true;
            run->tip = tip;
            entry = std::make_shared<Registered>(run);
            write = [op, run](DeviceObject& o) {
                const QString mac = o.MacText();
                if (!run->Begin(mac))
                    return ZVK_RESULT(ZVK_ERR_GENERAL);   // the close came first: not sent
                const ZVK_RESULT code = op(o);
                run->End(mac, code == ZVK_OK);
                return code;
            };
        }
        self->PostStep(c, next, [self, tip, batch, cameras, app, write, progress, resultOut, entry]() {
            ZVK_RESULT result = ZVK_ERR_GENERAL;
            if (batch)
                result = app->RunBatch(cameras, write, progress);
            else if (!cameras.isEmpty())
                result = write(*cameras.first());
            const bool ok = result == ZVK_OK;
            return std::function<FormChain::Step()>([self, tip, ok, result, resultOut, entry]() {
                if (resultOut)
                    *resultOut = result;
                self->ShowTip(tip, ok);
                return ok ? FormChain::Step::Go : FormChain::Step::Fail;
            });
        }, coalesceKey);
    });
}

// ---------------------------------------------------------------------------
// Saves and commands over the checked cameras
//
// Each camera is written on its own lane, one camera after the other: the
// GUI thread posts a camera's write when the one before has answered, so a
// camera's write keeps its place among that camera's other exchanges (a
// read of its own made just before its write, a page's read of it), and a
// stop (the program closes) takes effect between two cameras: the camera
// being written finishes, no later camera is written.

namespace {

// One walk over the cameras; GUI thread only, except run.
struct LaneBatch
{
    std::shared_ptr<BatchRun> run = std::make_shared<BatchRun>();
    DeviceObjectList cameras;
    std::function<ZVK_RESULT(DeviceObject&)> op;
    QPointer<FennickApp> app;
    int next = 0;
    DeviceObjectList failed;
    bool stopped = false;   // cameras were left unwritten
    bool busy = false;      // holds the controller's busy mark
    bool ended = false;
    std::function<void(int done, int total)> progress;
    std::function<void(ZVK_RESULT, bool stopped)> finished;
};

void EndLaneBatch(const std::shared_ptr<LaneBatch>& b)
{
    if (b->ended)
        return;
    b->ended = true;
    Unregister(b->run);
    if (b->busy && b->app)
        b->app->EndBusy(b->run->what);
    // The failed cameras reach the failed-device pop-up through the
    // controller's batch report; each gives the code it answered again.
    if (!b->failed.isEmpty() && b->app)
        b->app->RunBatch(b->failed,
                         [](DeviceObject& o) { return ZVK_RESULT(o.GetConfigStatusInfo()); });
    const ZVK_RESULT result =
        !b->cameras.isEmpty() && b->failed.isEmpty() && !b->stopped ? ZVK_OK : ZVK_ERR_GENERAL;
    if (b->finished)
        b->finished(result, b->stopped);
}

void WalkLanes(const std::shared_ptr<LaneBatch>& b)
{
    if (b->ended)
        return;
    // After the controller's shut-down no camera is written any more.
    if (b->next >= b->cameras.size() || b->run->Stopped() || !b->app || b->app->IsUnInit()) {
        b->stopped = b->next < b->cameras.size();
        EndLaneBatch(b);
        return;
    }
    if (b->next > 0 && b->progress)
        b->progress(b->next, b->cameras.size());
    const QSharedPointer<DeviceObject> camera = b->cameras.at(b->next);
    auto guard = std::make_shared<RunGuard>();
    // Dropped before it ran (shut-down): neither this camera nor a later
    // one is written.
    guard->onDropped = [b]() {
        OnGuiThread([b]() {
            b->stopped = true;
            EndLaneBatch(b);
        });
    };
    const QString mac = camera->MacText();
    fennick::PostCall(mac, [guard, b, camera, mac]() {
        guard->ran = true;
        const std::shared_ptr<BatchRun> run = b->run;
        bool sent = false;
        ZVK_RESULT code = ZVK_ERR_GENERAL;
        if (run->Begin(mac)) {
            code = b->op(*camera);
            camera->SetConfigStatusInfo(code);
            run->End(mac, code == ZVK_OK);
            sent = true;
        }
        OnGuiThread([b, camera, sent, code]() {
            if (!sent) {
                b->stopped = true;
                EndLaneBatch(b);
                return;
            }
            if (code != ZVK_OK)
                b->failed.append(camera);
            ++b->next;
            WalkLanes(b);
        });
    });
}

}  // namespace

void CameraForm::WriteOnLanes(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                              QPointer<TipLabel> tip, const DeviceObjectList& cameras,
                              std::function<ZVK_RESULT(DeviceObject&)> op,
                              std::shared_ptr<ZVK_RESULT> resultOut, const QString& what)
{
    auto b = std::make_shared<LaneBatch>();
    b->run->what = what == BatchName() && cameras.size() == 1 ? tr("Save") : what;
    b->cameras = cameras;
    b->op = std::move(op);
    b->app = m_app;
    for (const auto& camera : cameras)
        b->run->cameras.append(camera->MacText());
    b->run->tip = tip;
    // The close waits for a write to one camera until it has answered, and
    // stops a batch over several between two cameras (StopBatches).
    b->run->finish = cameras.size() == 1;
    if (!cameras.isEmpty())
        Register(b->run);
    if (cameras.size() > 1) {
        // A close of the program asks whether to stop it (BusyWork).
        b->busy = true;
        m_app->BeginBusy(what);
        if (tip) {
            // A save counts "Saving 2 of 12..."; a command says what it does.
            const bool save = what == BatchName();
            auto text = [save, what](int at, int total) {
                return save ? CameraForm::tr("Saving %1 of %2...").arg(at).arg(total)
                            : CameraForm::tr("%1: %2 of %3...").arg(what).arg(at).arg(total);
            };
            tip->Show(text(1, cameras.size()), true);
            b->progress = [tip, chain, text](int done, int total) {
                if (tip && chain->IsCurrent())
                    tip->Show(text(done + 1, total), true);
            };
        }
    }
    QPointer<CameraForm> self(this);
    const std::shared_ptr<BatchRun> run = b->run;
    b->finished = [self, chain, next, tip, resultOut, run](ZVK_RESULT result, bool stopped) {
        // The batch ran to its end whatever became of the form; only a
        // current job shows its outcome.
        if (!self || !chain->IsCurrent()) {
            next(FormChain::Step::Fail);
            return;
        }
        if (resultOut)
            *resultOut = result;
        const bool ok = result == ZVK_OK;
        if (stopped && tip && run->cameras.size() > 1) {
            QMutexLocker l(&run->lock);
            const StoppedBatch report = run->Report();
            l.unlock();
            tip->Show(StoppedText(report), false);
        } else {
            self->ShowTip(tip, ok);
        }
        next(ok ? FormChain::Step::Go : FormChain::Step::Fail);
    };
    WalkLanes(b);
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

}  // namespace

void CameraForm::RegisterOutsideBatch(OutsideBatch* batch)
{
    if (!g_outsideBatches.contains(batch))
        g_outsideBatches.append(batch);
}

void CameraForm::UnregisterOutsideBatch(OutsideBatch* batch)
{
    g_outsideBatches.removeAll(batch);
}

QList<CameraForm::StoppedBatch> CameraForm::StopBatches(int waitMs)
{
    QList<std::shared_ptr<BatchRun>> runs;
    {
        QMutexLocker l(&g_batchesLock);
        runs = g_batches;
    }
    const QList<OutsideBatch*> outside = g_outsideBatches;
    QDeadlineTimer deadline(waitMs);
    // Every batch over several cameras stops first, so none goes on to its
    // next camera while the close waits for another.
    for (const auto& run : runs) {
        if (!run->finish) {
            QMutexLocker l(&run->lock);
            run->stop = true;
        }
    }
    for (OutsideBatch* batch : outside)
        batch->StopBetweenCameras();
    QList<StoppedBatch> stopped;
    for (const auto& run : runs) {
        QMutexLocker l(&run->lock);
        if (run->finish) {
            // Waited for until its cameras have answered; what has not begun
            // by the bound is never sent.
            while (!run->Settled()) {
                if (!run->changed.wait(&run->lock, deadline))
                    break;
            }
            run->stop = true;
            // A value replaced by a newer one before it was sent is no loss.
            if (run->dropped && run->answered.isEmpty() && run->writing.isEmpty())
                continue;
        } else {
            // The camera being written finishes its exchange.
            while (!run->writing.isEmpty()) {
                if (!run->changed.wait(&run->lock, deadline))
                    break;
            }
        }
        const StoppedBatch report = run->Report();
        const bool finished = run->finish && report.written.size() == run->cameras.size();
        l.unlock();
        if (finished)
            continue;   // wholly written: nothing to say
        if (run->tip)
            run->tip->Show(StoppedText(report), false);
        stopped.append(report);
    }
    for (OutsideBatch* batch : outside) {
        const StoppedBatch report = batch->StopAndReport(deadline);
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            stopped.append(report);
    }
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
    EndNotSupported();
}

void CameraForm::ReportReadFailure(ZVK_RESULT result)
{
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
    if (!from.isEmpty() && from == m_mac)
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
                       "Save it as shown?")))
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
    if (!IsLoading())
        StoreEdits();
}

void CameraForm::ControlChanged(const QWidget* control)
{
    if (IsLoading()) {
        // A refill: the control shows something else than the user's edit,
        // which is over (it went into its record when the user made it).
        m_changed.remove(control);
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
    for (auto it = m_changed.begin(); it != m_changed.end();) {
        if (binding.Binds(*it))
            it = m_changed.erase(it);
        else
            ++it;
    }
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
        if (mine || !other)
            it = m_changed.erase(it);
        else
            ++it;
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
        for (auto it = m_changed.begin(); it != m_changed.end();) {
            if (b->Binds(*it))
                it = m_changed.erase(it);
            else
                ++it;
        }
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
