// The jobs of a form: its camera and lane, the jobs it counts, its epochs
// and read rounds, the loading label, a camera step's trip to the lane and
// back, and what a read's outcome says.
#include "cameraform_jobs.h"

#include "ui/tiplabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

// A read that ends within this time shows no loading label (no flicker on a
// quick camera).
std::atomic<int> g_loadingLabelDelayMs{150};
// Once shown, the label stays at least this long.
constexpr qint64 kLoadingLabelMinMs = 400;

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

// The outermost form around host (the page; host itself when no form holds
// it). A pop-up window ends the search: it is a page of its own.
FormHost* OuterForm(FormHost* host)
{
    FormHost* outer = host;
    for (QWidget* w = &host->HostWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (FormHost* f = FormHost::Of(w->parentWidget()))
            outer = f;
    }
    return outer;
}

}  // namespace

CameraFormJobs::CameraFormJobs(FormHost& host, FennickApp* app, CameraFormWatch& watch,
                               CameraFormRecords& records)
    : m_host(host), m_app(app), m_watch(watch), m_records(records)
{
    m_loadingLabel = new QLabel(QCoreApplication::translate("CameraForm", "Loading parameters..."), &m_host.HostWidget());
    m_loadingLabel->setObjectName(QStringLiteral("label_loading"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_loadingLabel->setStyleSheet(QStringLiteral(
        "QLabel#label_loading { background: rgba(0, 0, 0, 150); color: white;"
        " border-radius: 4px; padding: 4px 10px; }"));
    m_loadingLabel->hide();
    m_loadingDelay = new QTimer(&m_host.HostWidget());
    m_loadingDelay->setSingleShot(true);
    QObject::connect(m_loadingDelay, &QTimer::timeout, &m_host.HostWidget(), [this]() {
        if (!IsReadPending())
            return;
        m_loadingLabel->adjustSize();
        m_loadingLabel->move(m_host.HostWidget().width() - m_loadingLabel->width() - 8, 6);
        m_loadingLabel->raise();
        m_loadingLabel->show();
        m_loadingShown.start();
    });
    // Once shown, the label stays long enough to be read (no flash).
    m_loadingHide = new QTimer(&m_host.HostWidget());
    m_loadingHide->setSingleShot(true);
    QObject::connect(m_loadingHide, &QTimer::timeout, &m_host.HostWidget(), [this]() { UpdateLoadingLabel(); });
}

QObject* CameraFormJobs::Guard() const
{
    return &m_host.HostWidget();
}

void CameraFormJobs::NewCamera()
{
    EndNotSupported();
    m_readFailed = false;
}

void CameraFormJobs::NewEpoch(bool readsOnly)
{
    ++m_readEpoch;
    m_running[kRead] = 0;
    if (!readsOnly) {
        ++m_epoch;
        m_running[kWrite] = 0;
        m_running[kOther] = 0;
        // What waited for this camera's or visit's jobs is over (a Save
        // clicked meanwhile is the write part's: CameraForm::Leave and
        // UpdateMac end it).
        m_watch.EndReadAfterWrite();
    }
    UpdateLoadingLabel();
}

void CameraFormJobs::ScheduleRead(int delayMs)
{
    ++m_pendingReads;
    UpdateLoadingLabel();
    const quint64 epoch = m_epoch;
    QTimer::singleShot(delayMs, &m_host.HostWidget(), [this, epoch]() {
        // A read asked for before the camera changed or the page was left
        // does not run; a newer read ends the older ones: their answers fill
        // nothing.
        if (epoch == m_epoch) {
            NewEpoch(true);
            m_readFailed = false;
            // The read after a write the camera took: what the user edited
            // since the save's click is shown again once it has filled.
            const bool afterWrite = m_watch.IsReadAfterWrite();
            m_watch.BeginRead(true);
            // A page's read starts a new visit: "not supported" is said again.
            if (OuterForm(&m_host) == &m_host)
                m_notSupportedTold = false;
            m_loadAfterWrite = afterWrite;
            m_host.LoadForm();
            m_loadAfterWrite = false;
        }
        --m_pendingReads;
        UpdateLoadingLabel();
        if (!IsBusy())
            m_host.JobsOver();
    });
}

QSharedPointer<FormChain> CameraFormJobs::NewChain(FormChain::Kind kind)
{
    // The read after a write the camera took, made by the page itself (an
    // editor reading its rule again) and not through ScheduleRead: what the
    // user edited since the save's click is shown again once it has filled.
    if (kind == FormChain::Kind::Read)
        m_watch.BeginRead(false);
    QSharedPointer<FormChain> chain(new FormChain(*this, kind));
    JobStarted(*chain);
    // The job is built by the caller now; it may end once the event loop
    // has run.
    QTimer::singleShot(0, &m_host.HostWidget(), [chain]() { chain->Seal(chain); });
    return chain;
}

FormJob CameraFormJobs::RefusedJob()
{
    QSharedPointer<FormChain> chain(new FormChain(*this, FormChain::Kind::Other));
    chain->End(FormOutcome::Refused);
    return FormJob(chain);
}

void CameraFormJobs::JobStarted(FormChain& chain)
{
    chain.SetCounted(true);
    ++m_begun;
    ++m_running[int(chain.JobKind())];
    UpdateLoadingLabel();
}

bool CameraFormJobs::IsWritePending() const
{
    int running = m_running[kWrite];
    const FormChain* step = FormChain::RunningStep();
    if (step && step->IsCounted() && step->JobKind() == FormChain::Kind::Write && step->Jobs() == this)
        --running;
    return running > 0;
}

void CameraFormJobs::CountAsWrite(FormChain& chain)
{
    if (chain.JobKind() == FormChain::Kind::Write)
        return;
    if (chain.IsCounted()) {
        int& running = m_running[int(chain.JobKind())];
        if (running > 0)
            --running;
        ++m_running[kWrite];
    }
    chain.BecomeWrite();
}

void CameraFormJobs::JobFinished(FormChain& chain)
{
    if (!chain.IsCounted())
        return;
    chain.SetCounted(false);
    int& running = m_running[int(chain.JobKind())];
    if (running > 0)
        --running;
    UpdateLoadingLabel();
}

void CameraFormJobs::SetLoadingLabelDelay(int ms)
{
    g_loadingLabelDelayMs.store(ms < 0 ? 0 : ms);
}

void CameraFormJobs::UpdateLoadingLabel()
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

QSharedPointer<DeviceObject> CameraFormJobs::Camera() const
{
    if (m_mac.isEmpty())
        return {};
    QSharedPointer<DeviceObject> camera = m_app->QueryObject(m_mac);
    if (!camera || !camera->IsDeviceOpen())
        return {};
    return camera;
}

void CameraFormJobs::OnGuiThread(std::function<void()> fn)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void CameraFormJobs::PostStep(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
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
            CameraFormJobs* jobs = chain->Jobs();
            QPointer<QObject> form(jobs->Guard());
            CameraFormWatch& watch = jobs->Watch();
            watch.BeginLoading();
            next(apply ? apply() : FormChain::Step::Go);
            if (form)
                watch.EndLoading();
        });
    };
    if (coalesceKey.isEmpty())
        fennick::PostCall(Lane(), std::move(job));
    else
        fennick::PostLatestCall(Lane(), coalesceKey, std::move(job));
}

void CameraFormJobs::Send(std::function<void(DeviceObject&)> work)
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera || !work)
        return;
    fennick::PostCall(Lane(), [camera, work]() { work(*camera); });
}

void CameraFormJobs::ReadSucceeded()
{
    m_goodReadEpoch = m_readEpoch;
    m_readFailed = false;
    EndNotSupported();
}

void CameraFormJobs::ReportReadFailure(ZVK_RESULT result)
{
    m_readFailed = true;
    if (result == ZVK_DEV_NOT_SUPPORTED && m_goodReadEpoch != m_readEpoch) {
        ReportNotSupported();
        return;
    }
    m_host.Inform(QCoreApplication::translate("CameraForm", "Get Parameters"), QCoreApplication::translate("CameraForm", "Failed to get parameters!"));
}

void CameraFormJobs::ReportNotSupported()
{
    const QString text = NotSupportedText();
    // The form's own Save (not one of a form inside it) stays disabled
    // until a read of this form succeeds or the camera changes.
    for (QPushButton* save : m_host.HostWidget().findChildren<QPushButton*>(QStringLiteral("pushButton_save"))) {
        if (FormHost::Of(save) == &m_host && save->isEnabled()) {
            save->setEnabled(false);
            m_unsupportedSave = save;
            break;
        }
    }
    // Its tip says why, and keeps saying it; a form without a tip shows
    // the box, once per visit of the page (the PTZ panel and its tabs read
    // different records of a camera that has no PTZ at all).
    const QList<TipLabel*> tips = m_host.HostWidget().findChildren<TipLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tips.isEmpty() && tips.first()->label()) {
        TipLabel* tip = tips.first();
        tip->Busy(text);
        tip->label()->setStyleSheet(
            QStringLiteral("#%1{color:rgb(255,0,0);}").arg(tip->label()->objectName()));
        m_unsupportedTip = tip;
        return;
    }
    CameraFormJobs& page = OuterForm(&m_host)->HostJobs();
    if (page.m_notSupportedTold)
        return;
    page.m_notSupportedTold = true;
    m_host.Inform(QCoreApplication::translate("CameraForm", "Get Parameters"), text);
}

void CameraFormJobs::EndNotSupported()
{
    if (m_unsupportedSave)
        m_unsupportedSave->setEnabled(true);
    m_unsupportedSave.clear();
    if (m_unsupportedTip && m_unsupportedTip->label()
        && m_unsupportedTip->label()->text() == NotSupportedText())
        m_unsupportedTip->Clear();
    m_unsupportedTip.clear();
}

bool CameraFormJobs::RowFromShownCameraOrSay(const QString& from)
{
    const bool shown = !from.isEmpty() && from == m_mac;
    if (shown && IsReadPending()) {
        // A read of the camera is about to replace the rows.
        m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"),
                      QCoreApplication::translate("CameraForm", "The parameters are still being read. Please wait!"));
        return false;
    }
    if (shown && !m_readFailed)
        return true;
    m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"), QCoreApplication::translate("CameraForm", "Failed to get parameters!"));
    return false;
}

QString CameraFormJobs::NotSupportedText()
{
    return QCoreApplication::translate("CameraForm", "The camera does not support this function");
}
