// Saves and commands: the write step of a job and its lane walk, the
// checks before a save, the calls that write, and the device commands.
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
#include "cameraform_write.h"

#include "ui/tiplabel.h"

#include <QCoreApplication>
#include <QTimer>

void CameraFormWrite::AppendWrite(const QSharedPointer<FormChain>& chain, const SaveTo& to,
                             const QString& coalesceKey,
                             std::function<ZVK_RESULT(DeviceObject&)> op,
                             std::function<ZVK_RESULT(DeviceObject&)> other, const QString& source)
{
    CameraFormWrite* self = this;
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
            for (const auto& camera : m_jobs.App().CheckedOpenObjects())
                macs.append(camera->MacText());
        } else if (const auto camera = m_jobs.Camera()) {
            macs.append(camera->MacText());
        }
        const bool several = macs.size() > 1 && coalesceKey.isEmpty();
        RegisterPending(chain, what == BatchName() && macs.size() == 1 ? QCoreApplication::translate("CameraForm", "Save") : what, macs,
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
                CameraFormJobs::OnGuiThread([after, code]() { after(code); });
            return code;
        };
        walkResult = nullptr;
    }
    chain->Append(chain, [self, tip, batch, coalesceKey, op, walkResult, what](
                             const QSharedPointer<FormChain>& c, FormChain::Continue next) {
        DeviceObjectList cameras;
        if (batch) {
            // Taken under the registry lock now; written without it.
            cameras = self->m_jobs.App().CheckedOpenObjects();
            // Values applied while the user drags reach the camera in focus
            // first (its picture shows them), then the others in MAC order.
            if (!coalesceKey.isEmpty()) {
                for (int i = 1; i < cameras.size(); ++i) {
                    if (cameras.at(i)->MacText() == self->m_jobs.Mac()) {
                        cameras.move(i, 0);
                        break;
                    }
                }
            }
        } else if (const auto camera = self->m_jobs.Camera()) {
            cameras.append(camera);
        }
        // The close stopped it before its write: nothing is sent, and the
        // close names it as not written.
        if (c->Pending() && !c->Pending()->HandOver()) {
            next(FormChain::Step::Refuse);
            return;
        }
        c->MarkSent();
        self->WriteOnLanes(c, std::move(next), tip, cameras, op, walkResult, what, coalesceKey,
                           !batch || !coalesceKey.isEmpty());
    });
}

void CameraFormWrite::AppendTextCheck(const QSharedPointer<FormChain>& chain, const SaveTo& to,
                                      const QString& source, const TextCheck& check,
                                      const std::shared_ptr<QStringList>& uncarried)
{
    if (!check.look)
        return;
    CameraFormWrite* self = this;
    const bool batch = to.target == Target::Checked;
    chain->Append(chain, [self, batch, source, check, uncarried](const QSharedPointer<FormChain>& c,
                                                                FormChain::Continue next) {
        // The camera the record was read from (the one in focus), when
        // this save writes it: every other camera gets its own record.
        const QSharedPointer<DeviceObject> camera = self->m_jobs.Camera();
        bool writes = camera && camera->MacText() == source;
        if (writes && batch) {
            writes = false;
            for (const auto& o : self->m_jobs.App().CheckedOpenObjects())
                writes = writes || o->MacText() == source;
        }
        if (!writes)
            return next(FormChain::Step::Go);
        // Asked on the camera's lane, where its module keeps the texts of
        // its last read; nothing is sent. A camera that cannot answer is
        // written as it would be without the question.
        self->m_jobs.PostStep(c, next, [self, camera, check, uncarried]() {
            auto changes = std::make_shared<std::vector<_ZVK_WRITE_CHANGE_S>>();
            check.look(*camera, *changes);
            return std::function<FormChain::Step()>([self, check, changes, uncarried]() {
                return self->AnswerTextCheck(check, *changes, *uncarried);
            });
        });
    });
}

FormChain::Step CameraFormWrite::AnswerTextCheck(const TextCheck& check,
                                                 const std::vector<_ZVK_WRITE_CHANGE_S>& changes,
                                                 QStringList& uncarried)
{
    QStringList cut;
    for (const _ZVK_WRITE_CHANGE_S& change : changes) {
        const QString name = FieldName(check.record, check.entryOffset + change.offset);
        QStringList& names = change.change == ZVK_WRITE_CUT ? cut : uncarried;
        if (!names.contains(name))
            names.append(name);
    }
    // A text that goes cut is said as such.
    for (const QString& name : cut)
        uncarried.removeAll(name);
    if (cut.isEmpty())
        return FormChain::Step::Go;
    const QString list = cut.join(QStringLiteral(", "));
    const QString question =
        cut.size() == 1
            ? QCoreApplication::translate("CameraForm", "The camera's text of %1 is too long to be sent back whole: the save sends it cut. Save?").arg(list)
            : QCoreApplication::translate("CameraForm", "The camera's texts of %1 are too long to be sent back whole: the save sends them cut. Save?").arg(list);
    if (m_host.Ask(QCoreApplication::translate("CameraForm", "Setup Parameters"), question))
        return FormChain::Step::Go;
    uncarried.clear();
    return FormChain::Step::Refuse;
}

void CameraFormWrite::SayUncarried(const SaveTo& to, const QStringList& uncarried)
{
    if (uncarried.isEmpty())
        return;
    const QString list = uncarried.join(QStringLiteral(", "));
    const QString text =
        uncarried.size() == 1
            ? QCoreApplication::translate("CameraForm", "Saved. The camera's text of %1 went without its control characters, which cannot be sent.").arg(list)
            : QCoreApplication::translate("CameraForm", "Saved. The camera's texts of %1 went without their control characters, which cannot be sent.").arg(list);
    if (to.tip)
        to.tip->Show(text, true);
    else
        m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"), text);
}

QString CameraFormWrite::FieldName(const void* record, std::size_t offset) const
{
    // The control whose row declares the narrowest field holding offset.
    const QWidget* named = nullptr;
    std::size_t narrowest = 0;
    for (RecordBindingBase* b : m_watch.Bindings()) {
        if (b->RecordData() != record)
            continue;
        for (const QWidget* control : b->Controls()) {
            for (const RecordBindingBase::Range& r : b->Declared(control)) {
                if (offset < r.first || offset - r.first >= r.second)
                    continue;
                if (!named || r.second < narrowest) {
                    named = control;
                    narrowest = r.second;
                }
            }
        }
    }
    const QString name = named ? m_host.ControlName(named) : QString();
    if (!name.isEmpty())
        return name;
    return QCoreApplication::translate("CameraForm", "a value this page does not name");
}

std::function<ZVK_RESULT(DeviceObject&)> CameraFormWrite::RegisteredWrite(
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

void CameraFormWrite::RegisterPending(const QSharedPointer<FormChain>& chain, const QString& what,
                                 const QStringList& macs, bool several)
{
    if (!chain || chain->Pending() || chain->IsEnded() || macs.isEmpty())
        return;
    // Made by a GUI step of another registered job: this job carries that
    // job's write (and its report) on; when the close stopped that job
    // before its write, this one shares its stop and sends nothing.
    FormChain* const stepChain = FormChain::RunningStep();
    if (stepChain && stepChain != chain.data() && stepChain->Pending()) {
        if (!stepChain->Pending()->HandOver()) {
            chain->Pending() = stepChain->Pending();
            return;
        }
    }
    chain->Pending() = std::make_shared<fennick::PendingWrite>(
        what, macs, several ? fennick::WalkClose::Stop : fennick::WalkClose::Finish);
}

void CameraFormWrite::WriteOnLanes(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                              QPointer<TipLabel> tip, const DeviceObjectList& cameras,
                              std::function<ZVK_RESULT(DeviceObject&)> op,
                              std::shared_ptr<ZVK_RESULT> resultOut, const QString& what,
                              const QString& coalesceKey, bool answerLoads)
{
    const bool latest = !coalesceKey.isEmpty();
    const bool several = cameras.size() > 1;
    fennick::LaneWalk::Spec spec;
    spec.name = what == BatchName() && cameras.size() == 1 ? QCoreApplication::translate("CameraForm", "Save") : what;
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
            return save ? QCoreApplication::translate("CameraForm", "Saving %1 of %2...").arg(at).arg(total)
                        : QCoreApplication::translate("CameraForm", "%1: %2 of %3...").arg(what).arg(at).arg(total);
        };
        tip->Show(text(1, cameras.size()), true);
        spec.progress = [tip, chain, text](int done, int total) {
            CameraFormJobs::OnGuiThread([tip, chain, text, done, total]() {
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
    QPointer<QObject> self(m_jobs.Guard());
    CameraFormWrite* const part = this;
    spec.ended = [self, part, chain, next, tip, resultOut, several, answerLoads](const fennick::WalkEnd& end) {
        CameraFormJobs::OnGuiThread([self, part, chain, next, tip, resultOut, several, answerLoads, end]() {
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
            QPointer<QObject> form(self);
            if (answerLoads)
                part->m_watch.BeginLoading();
            if (end.stopped && tip && several)
                tip->Show(StoppedText(end.report), false);
            else
                part->ShowTip(tip, ok);
            next(ok ? FormChain::Step::Go : FormChain::Step::Fail);
            if (answerLoads && form)
                part->m_watch.EndLoading();
        });
    };
    fennick::WalkCameras(m_jobs.App(), cameras, std::move(op), std::move(spec));
}

void CameraFormWrite::ShowTip(TipLabel* tip, bool ok)
{
    if (!tip)
        return;
    if (ok)
        tip->Success();
    else
        tip->Failure();
}

FormJob CameraFormWrite::Command(ZVK_CMD_TYPE command, const QByteArray& input,
                            const QByteArray& output, unsigned long value, TipLabel* tip)
{
    return Command(command, input, output, 0, value, tip);
}

FormJob CameraFormWrite::Command(ZVK_CMD_TYPE command, const QByteArray& input,
                            const QByteArray& output, unsigned long first, unsigned long value,
                            TipLabel* tip)
{
    if (!m_jobs.Camera() || m_jobs.IsWritePending())
        return m_jobs.RefusedJob();
    return CommandJob(command, input, output, first, value, tip);
}

FormJob CameraFormWrite::CheckedCommand(ZVK_CMD_TYPE command, const QByteArray& input,
                                   const QByteArray& output, unsigned long first,
                                   unsigned long value, TipLabel* tip)
{
    if (m_jobs.IsWritePending())
        return m_jobs.RefusedJob();
    if (m_jobs.App().CheckedOpenObjects().isEmpty()) {
        QStringList closed;
        for (const auto& o : m_jobs.App().Objects()) {
            if (o->IsChecked() && !o->IsDeviceOpen())
                closed.append(o->MacText());
        }
        SayNotLoggedIn(closed);
        return m_jobs.RefusedJob();
    }
    return CommandJob(command, input, output, first, value, tip);
}

bool CameraFormWrite::FocusOpenOrSay()
{
    if (m_jobs.Camera())
        return true;
    SayNotLoggedIn({m_jobs.Mac()});
    return false;
}

void CameraFormWrite::SayNotLoggedIn(const QStringList& cameras)
{
    QStringList named = cameras;
    named.removeAll(QString());
    named.sort();
    if (named.isEmpty())
        return;
    m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"),
                  QCoreApplication::translate("CameraForm", "The device %1 is not logged in!").arg(named.join(QStringLiteral(", "))));
}

FormJob CameraFormWrite::CommandJob(ZVK_CMD_TYPE command, const QByteArray& input,
                               const QByteArray& output, unsigned long first, unsigned long value,
                               TipLabel* tip)
{
    const auto chain = m_jobs.NewChain(FormChain::Kind::Write);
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

bool CameraFormWrite::BoundFieldsOrSay(RecordBindingBase* bound, TipLabel* tip)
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
        m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"), why);
    if (where)
        where->setFocus();
    return false;
}

bool CameraFormWrite::QueuedBehindWrite()
{
    if (!m_jobs.IsWritePending())
        return false;
    auto* button = m_host.ClickedButton();
    if (!button || button != m_savedBy || ScreenStates() != m_savedScreen)
        SaveAgainAfter(button);
    return true;
}

std::vector<RecordBindingBase*> CameraFormWrite::Carried(const void* record, const SaveTo& to) const
{
    if (to.ownCarry)
        return to.carry;
    std::vector<RecordBindingBase*> all;
    for (RecordBindingBase* b : m_watch.Bindings()) {
        if (b->RecordData() == record)
            all.push_back(b);
    }
    return all;
}

bool CameraFormWrite::MaySave(bool read, const ReadTag& tag, int type, const SaveTo& to,
                         RecordBindingBase* bound, bool latest, bool deferred)
{
    m_watch.StoreEdits();
    // One write at a time: this click's save follows the running one.
    if (!latest && QueuedBehindWrite())
        return false;
    if (!latest) {
        m_savedBy = m_host.ClickedButton();
        m_savedScreen = ScreenStates();
    }
    // A refusal said in a box leaves no earlier save's outcome beside it,
    // and no later outcome of this save (a check on the camera that fails,
    // a write that times out) stands beside an earlier success.
    auto clearTip = [&to]() {
        if (to.tip)
            to.tip->ClearOutcome();
    };
    if (!latest)
        clearTip();
    if (m_jobs.IsReadPending()) {
        if (!latest) {
            clearTip();
            m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"),
                          QCoreApplication::translate("CameraForm", "The parameters are still being read. Please wait!"));
        }
        return false;
    }
    // A field's own refusal (range, width, format) comes before anything
    // else is said or asked: the user sees what to correct first.
    if (!BoundFieldsOrSay(bound, to.tip))
        return false;
    if (!deferred && !MaySend(to))
        return false;
    // Only a record read from this camera, of this type and at this key goes
    // back: anything else would write zeros or another camera's settings.
    if (!read || !(tag == ReadTag{m_jobs.Mac(), type, to.read})) {
        clearTip();
        m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"), QCoreApplication::translate("CameraForm", "Failed to get parameters!"));
        return false;
    }
    return true;
}

bool CameraFormWrite::MaySend(const SaveTo& to)
{
    if (to.target == Target::Checked && m_jobs.App().GetCheckedCount() < 1) {
        if (to.tip)
            to.tip->ClearOutcome();
        CheckedOrSay();
        return false;
    }
    return true;
}

bool CameraFormWrite::ClickedByButton() const
{
    return m_host.ClickedButton() != nullptr;
}

QHash<const QWidget*, QVariant> CameraFormWrite::ScreenStates() const
{
    // The camera shown (under no control) and every control's value.
    QHash<const QWidget*, QVariant> out = m_watch.ScreenStates();
    out.insert(nullptr, m_jobs.Mac());
    return out;
}

void CameraFormWrite::ReadAfterWrite()
{
    m_watch.ReadAfterWrite();
    AfterJobs();
}

void CameraFormWrite::SaveAgainAfter(QAbstractButton* button)
{
    if (button)
        m_saveAgain = button;
}

void CameraFormWrite::AfterJobs()
{
    if (m_jobs.IsBusy())
        return;
    m_watch.ReapplyKept();
    if (m_watch.IsReadAfterWrite()) {
        // A write the camera took is followed by a read, so that the page
        // shows what the camera holds now (a camera may round or refuse a
        // value in silence) and the next untouched save writes that back.
        // A page that reads by itself once its save ended (what it queued
        // on the job's end runs first) makes that read; otherwise the form
        // reads. Either read shows the edits made since the click again.
        QTimer::singleShot(0, &m_host.HostWidget(), [this]() {
            if (!m_jobs.IsBusy() && m_watch.IsReadAfterWrite())
                m_jobs.ScheduleRead();
        });
    }
    if (m_saveAgain) {
        // The click made while the first save ran: the save it asked for,
        // with what the page shows now, once the read after the first save
        // has shown what the camera holds.
        QPointer<QAbstractButton> button = m_saveAgain;
        m_saveAgain.clear();
        QTimer::singleShot(0, &m_host.HostWidget(), [this, button]() {
            if (m_jobs.IsBusy()) {
                SaveAgainAfter(button.data());
                return;
            }
            if (button && button->isEnabled())
                button->click();
        });
    }
}

bool CameraFormWrite::CheckedOrSay()
{
    if (m_jobs.App().GetCheckedCount() >= 1)
        return true;
    m_host.Inform(QCoreApplication::translate("CameraForm", "Setup Parameters"), QCoreApplication::translate("CameraForm", "Please check the device!"));
    return false;
}

// ---------------------------------------------------------------------------
// What the controller's busy work and the program's close see of the forms'
// saves and commands: what each is called. The close itself is the core's:
// every save and command of the forms, and every other run of writes that
// asks for it (the search tab's password change), is a lane walk registered
// with its close rule (fennick/lanewalk.h: BeginLaneWalksClose,
// WaitedWalkLines, StopLaneWalks, StoppedWalkText), which the main window
// calls. StoppedText and StopBatches below only hand over to it.

QString CameraFormWrite::BatchName()
{
    return QCoreApplication::translate("CameraForm", "Batch Save");
}

QString CameraFormWrite::CommandName(ZVK_CMD_TYPE command)
{
    switch (command) {
    case ZVK_CMD_REBOOT:
        return QCoreApplication::translate("CameraForm", "Reboot");
    case ZVK_CMD_RESET:
        return QCoreApplication::translate("CameraForm", "Reset");
    case ZVK_CMD_SD_FORMAT:
        return QCoreApplication::translate("CameraForm", "Formatting");
    case ZVK_CMD_SMTP_TEST:
        return QCoreApplication::translate("CameraForm", "Email Test");
    case ZVK_CMD_FTP_TEST:
        return QCoreApplication::translate("CameraForm", "FTP Test");
    case ZVK_CMD_VOICE_FILE_TEST:
        return QCoreApplication::translate("CameraForm", "Voice File Test");
    case ZVK_CMD_VOICE_FILE_ADD:
        return QCoreApplication::translate("CameraForm", "Voice File Upload");
    case ZVK_CMD_VOICE_FILE_DEL:
        return QCoreApplication::translate("CameraForm", "Voice File Delete");
    case ZVK_CMD_RELAY_OUTPUT_ON:
        return QCoreApplication::translate("CameraForm", "Relay Activate");
    case ZVK_CMD_RELAY_OUTPUT_OFF:
        return QCoreApplication::translate("CameraForm", "Relay Deactivate");
    case ZVK_CMD_USER_ADD:
        return QCoreApplication::translate("CameraForm", "Add Account");
    case ZVK_CMD_USER_EDIT:
        return QCoreApplication::translate("CameraForm", "Modify Account");
    case ZVK_CMD_USER_DEL:
        return QCoreApplication::translate("CameraForm", "Delete Account");
    default:
        break;
    }
    return QCoreApplication::translate("CameraForm", "Batch Command");
}

QString CameraFormWrite::StoppedText(const StoppedBatch& batch)
{
    return fennick::StoppedWalkText(batch);
}

QList<CameraFormWrite::StoppedBatch> CameraFormWrite::StopBatches(int waitMs)
{
    return fennick::StopLaneWalks(waitMs);
}
