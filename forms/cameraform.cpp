// The form base: its life cycle (camera, page, read rounds, the jobs it
// counts), the loading label, a camera step's trip to the lane and back,
// what a read's outcome says, the form's boxes and its save row.
#include "cameraform.h"

#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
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
    connect(this, &CameraForm::JobEnded, this, &CameraForm::AfterJobs);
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

void CameraForm::ReadAfterWrite()
{
    m_readAfterWrite = true;
    AfterJobs();
}

void CameraForm::SaveAgainAfter(QAbstractButton* button)
{
    if (button)
        m_saveAgain = button;
}

void CameraForm::AfterJobs()
{
    if (IsBusy())
        return;
    if (!m_reapply.empty()) {
        const auto states = std::move(m_reapply);
        m_reapply.clear();
        Reapply(states);
    }
    if (m_readAfterWrite) {
        // A write the camera took is followed by a read, so that the page
        // shows what the camera holds now (a camera may round or refuse a
        // value in silence) and the next untouched save writes that back.
        // A page that reads by itself once its save ended (what it queued
        // on the job's end runs first) makes that read; otherwise the form
        // reads. Either read shows the edits made since the click again.
        QTimer::singleShot(0, this, [this]() {
            if (!IsBusy() && m_readAfterWrite)
                ScheduleRead();
        });
    }
    if (m_saveAgain) {
        // The click made while the first save ran: the save it asked for,
        // with what the page shows now, once the read after the first save
        // has shown what the camera holds.
        QPointer<QAbstractButton> button = m_saveAgain;
        m_saveAgain.clear();
        QTimer::singleShot(0, this, [this, button]() {
            if (IsBusy()) {
                SaveAgainAfter(button);
                return;
            }
            if (button && button->isEnabled())
                button->click();
        });
    }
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
        // What waited for this camera's or visit's jobs is over.
        m_readAfterWrite = false;
        m_reapply.clear();
        m_saveAgain.clear();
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
            // The read after a write the camera took: what the user edited
            // since the save's click is shown again once it has filled.
            if (std::exchange(m_readAfterWrite, false))
                m_reapply = MarkedStates();
            else
                m_reapply.clear();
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
    // The read after a write the camera took, made by the page itself (an
    // editor reading its rule again) and not through ScheduleRead: what the
    // user edited since the save's click is shown again once it has filled.
    if (kind == FormChain::Kind::Read && std::exchange(m_readAfterWrite, false))
        m_reapply = MarkedStates();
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

void CameraForm::OnGuiThread(std::function<void()> fn)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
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
            form->BeginLoading();
            next(apply ? apply() : FormChain::Step::Go);
            if (form)
                form->EndLoading();
        });
    };
    if (coalesceKey.isEmpty())
        fennick::PostCall(Lane(), std::move(job));
    else
        fennick::PostLatestCall(Lane(), coalesceKey, std::move(job));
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

