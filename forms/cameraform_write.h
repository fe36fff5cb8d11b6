// CameraFormWrite: the saves and commands of a camera form (CameraForm
// holds one), and what a save sends. A save of a record (SaveWith, below):
// the checks in their order (MaySave: a save or read running, the bound
// fields, a checked camera, the record's tag against this camera, type and
// read key, a text cut on reading), the copy that goes out (the last read
// with the bytes of the user's edits, and what the page's fill adds), the
// secrets each other camera keeps, the write step over its targets (the
// checked cameras or the camera in focus: AppendWrite, a lane walk of
// WriteOnLanes, cameraform_write.cpp) and the record as the camera holds it
// once the write was accepted. Also the device commands, the writes
// registered with the program's close (whose registry and steps are the
// core's, fennick/lanewalk.h), the names of writes, and a Save clicked
// while a save runs (taken, clicked again after).
#pragma once

#include "cameraform_jobs.h"
#include "cameraform_records.h"
#include "cameraform_watch.h"
#include "fieldbinding.h"
#include "formhost.h"
#include "formjob.h"
#include "formrecord.h"
#include "recordcopy.h"
#include "saveedits.h"
#include "saveto.h"

#include "fennick/deviceobject.h"
#include "fennick/errortext.h"
#include "fennick/lanewalk.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class TipLabel;

class CameraFormWrite
{
public:
    using Target = SaveTo::Target;
    using StoppedBatch = fennick::WalkReport;

    CameraFormWrite(FormHost& host, CameraFormJobs& jobs, CameraFormWatch& watch,
                    CameraFormRecords& records)
        : m_host(host), m_jobs(jobs), m_watch(watch), m_records(records)
    {
    }
    CameraFormWrite(const CameraFormWrite&) = delete;
    CameraFormWrite& operator=(const CameraFormWrite&) = delete;

    // Save, SaveLatest and the bound-only Save (CameraForm::Save): the
    // checks, then the write; latest: a value applied while the user drags.
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    FormJob SaveWith(ParamRecord<T>& record, Fill&& fill, const SaveTo& to, bool latest)
    {
        return Build(record, std::forward<Fill>(fill), to, latest, false).Send();
    }

    // A save built now and sent later. A page that checks something on the
    // camera before its write (a port in use, the other detections of an
    // AI page, another record's write first) prepares the save at the
    // click and sends it from the step that ends its check: what goes out
    // (the record as the screen shows it at the click, the fill's values)
    // is fixed now, so that an edit the user makes while the check runs is
    // no part of this save: it stays an edit, for the next Save. The checks
    // of Save run now (a save or read running, the bound fields, the
    // record's tag) but for the checked camera, which Send() makes, after
    // the page's own check, as a save made then would. A refused save is
    // empty; Send() on it (or a second Send) sends nothing and gives a
    // refused job.
    class PreparedSave
    {
    public:
        PreparedSave() = default;
        // send makes the save's job; refused gives the job of a save that
        // sends nothing.
        PreparedSave(std::function<FormJob()> send, std::function<FormJob()> refused)
            : m_send(std::move(send)), m_refused(std::move(refused))
        {
        }
        explicit operator bool() const { return bool(m_send); }
        FormJob Send() const
        {
            if (!m_send)
                return m_refused ? m_refused() : FormJob();
            auto send = std::move(m_send);
            m_send = nullptr;
            return send();
        }

    private:
        mutable std::function<FormJob()> m_send;
        std::function<FormJob()> m_refused;
    };
    // When a prepared save asks for a checked camera: when it is sent (a
    // page whose own check runs first, a port check), or now, with the
    // other checks (a page that asks a question before the write: every
    // refusal comes before the question).
    enum class CheckedCamera
    {
        AtSend,
        Now,
    };
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    PreparedSave Prepare(ParamRecord<T>& record, Fill&& fill, const SaveTo& to,
                         CheckedCamera checked = CheckedCamera::AtSend)
    {
        return Build(record, std::forward<Fill>(fill), to, false, checked == CheckedCamera::AtSend);
    }
    template <_ZVK_CONFIG_TYPE_E T>
    PreparedSave Prepare(ParamRecord<T>& record, const SaveTo& to,
                         CheckedCamera checked = CheckedCamera::AtSend)
    {
        return Build(record, [](auto&) {}, to, false, checked == CheckedCamera::AtSend);
    }
    // The checks of a save of record, in the order Save makes them, with
    // their boxes and tips, and nothing written: for a page that asks or
    // writes something else before its save, which must not happen when
    // the save would be refused.
    template <_ZVK_CONFIG_TYPE_E T>
    bool SaveChecks(ParamRecord<T>& record, const SaveTo& to)
    {
        return MaySave(record.IsRead(), record.Tag(), T, to, m_records.BindingOf(&record), false);
    }
    // The record's bound fields alone, their refusal said on tip (or in a
    // box): for a page that checks or asks something of its own before its
    // save, so that a field's refusal still comes first.
    template <_ZVK_CONFIG_TYPE_E T>
    bool FieldsOrSay(ParamRecord<T>& record, TipLabel* tip)
    {
        return BoundFieldsOrSay(m_records.BindingOf(&record), tip);
    }

    // A device command on every checked and logged-in camera (the batch
    // ProcCmd: failures reach the failed-device pop-up). Refused, with
    // nothing sent, when the camera of Mac() is missing or not logged in, or
    // while another save or command of the form runs. For a command whose
    // answer or follow-up needs the camera in focus (a test played back from
    // it); a command that only goes to the checked cameras is a
    // CheckedCommand.
    FormJob Command(ZVK_CMD_TYPE command, const QByteArray& input = QByteArray(),
                    const QByteArray& output = QByteArray(), unsigned long value = 0,
                    TipLabel* tip = nullptr);
    // The same with both numbers of the command (ProcCmd's first and second
    // size arguments: a voice file's index, a length).
    FormJob Command(ZVK_CMD_TYPE command, const QByteArray& input, const QByteArray& output,
                    unsigned long first, unsigned long second, TipLabel* tip);
    // A device command on every checked and logged-in camera, whether or not
    // the camera in focus is logged in (a format, a voice file's upload or
    // deletion). Refused, with nothing sent, while another save or command
    // of the form runs, and when no checked camera is logged in: then the
    // box names the checked cameras that are not.
    FormJob CheckedCommand(ZVK_CMD_TYPE command, const QByteArray& input, const QByteArray& output,
                           unsigned long first, unsigned long value, TipLabel* tip);
    // Whether the camera in focus is logged in; when not, a box names it
    // ("The device %1 is not logged in!").
    bool FocusOpenOrSay();
    // Whether at least one camera is checked; when not, the box
    // "Setup Parameters" / "Please check the device!".
    bool CheckedOrSay();

    // A write the camera took (the record's saves say so by themselves; a
    // page whose save is followed by a read also when refused says so
    // itself): once the form's jobs are over it reads again, unless the
    // page made its own read by then, and that read shows again, as the
    // user's, what the user edited since the save's click.
    void ReadAfterWrite();
    // A write whose camera moves: no read after the writes before it.
    void NoReadAfterWrite() { m_watch.NoReadAfterWrite(); }
    // A Save clicked while a save runs is taken: button is clicked again
    // once the running save (and the read after it) is over.
    void SaveAgainAfter(QAbstractButton* button);
    // For a save button's slot: while a save of this form runs, the click
    // waits for it (SaveAgainAfter; the same button on the same screen is
    // that save itself and asks for nothing more). True when it waits.
    bool QueuedBehindWrite();
    // Every job of the form is over (JobEnded): the edits kept across the
    // read after a write are shown again, and a Save clicked meanwhile is
    // clicked again.
    void AfterJobs();
    // The camera or the visit changed: a Save clicked meanwhile is not
    // clicked again.
    void EndQueued() { m_saveAgain.clear(); }

    // Registers chain's write with the program's close (once per job): what
    // it is, its cameras; over several cameras it is stopped by the close.
    // A job whose GUI step makes it (a Then step that saves) leaves its own
    // registration to it.
    void RegisterPending(const QSharedPointer<FormChain>& chain, const QString& what,
                         const QStringList& macs, bool several);
    // op wrapped for the program's close: registered from now until the
    // returned function (held by one lane job) is gone, and told when the
    // camera mac is written (StopBatches).
    static std::function<ZVK_RESULT(DeviceObject&)> RegisteredWrite(
        const QString& what, const QString& mac, std::function<ZVK_RESULT(DeviceObject&)> op);

    // A save or command that StopBatches stopped, or could not finish: what
    // it was (BatchName, a command's name, or "Save" for one camera), and
    // its cameras by MAC key, in its order, by their answer: written (the
    // camera answered the write with success), not written (never sent, or
    // the camera refused it) and no answer (sent, and no answer had come
    // when the wait ended).
    // The program closes (GUI thread): every save or command of the forms
    // that waits on a camera's lane or runs ends, within waitMs in all.
    // One over several cameras stops between two cameras: the camera being
    // written finishes, no camera after it is written. Any other write (one
    // camera, or values applied while the user dragged) is waited for
    // until its cameras have answered; what has not begun when waitMs is
    // over is never sent. The answer holds every save or command stopped
    // before its end or not wholly written, one entry each; the page's tip
    // says the same. The forms' saves and commands are lane walks, and so
    // is every other run of writes registered for the close: this is
    // fennick::StopLaneWalks, the one registry's close. The main window
    // closes in steps through that registry itself (fennick/lanewalk.h:
    // BeginLaneWalksClose, WaitedWalkLines, StopLaneWalks), where a save or
    // command whose job still reads or checks before its write is waited for
    // as well (FormJob::Saving), and one over several cameras that has not
    // begun its write is stopped and named as not written.
    static QList<StoppedBatch> StopBatches(int waitMs);
    // What a save over several cameras is called while it runs (the
    // controller's busy work: a close asks whether to stop it).
    static QString BatchName();
    // What a command over several cameras is called while it runs: what it
    // does, in the words of the button that starts it ("Reboot",
    // "Formatting", "Reset"...).
    static QString CommandName(ZVK_CMD_TYPE command);
    // The text that says what a stopped batch wrote ("Stopped. Written: ...
    // Not written: ...", then "No answer: ..." when a camera gave none).
    static QString StoppedText(const StoppedBatch& batch);

private:
    // The write step of a save or command: on the batch of checked cameras
    // (taken now) or the camera in focus, then the outcome on the tip.
    // other, when given, writes every camera but source (the camera the
    // record was read from) instead of op.
    void AppendWrite(const QSharedPointer<FormChain>& chain, const SaveTo& to,
                     const QString& coalesceKey, std::function<ZVK_RESULT(DeviceObject&)> op,
                     std::function<ZVK_RESULT(DeviceObject&)> other = {},
                     const QString& source = QString());
    // The write's lane walk over cameras: each camera on its own lane, one
    // after the other (see StopBatches); with a coalescing key, a newer
    // value replaces this one where it still waits. Then the outcome on tip
    // and the chain goes on (inside the loading flag when answerLoads).
    void WriteOnLanes(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                      QPointer<TipLabel> tip, const DeviceObjectList& cameras,
                      std::function<ZVK_RESULT(DeviceObject&)> op,
                      std::shared_ptr<ZVK_RESULT> resultOut, const QString& what,
                      const QString& coalesceKey, bool answerLoads);
    FormJob CommandJob(ZVK_CMD_TYPE command, const QByteArray& input, const QByteArray& output,
                       unsigned long first, unsigned long value, TipLabel* tip);
    void SayNotLoggedIn(const QStringList& cameras);
    // A save's checks and its copy, built now; sent by the result's Send()
    // (deferred: the checks of MaySend wait for it).
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    PreparedSave Build(ParamRecord<T>& record, Fill&& fill, const SaveTo& to, bool latest, bool deferred);
    // The write to the camera the record was read from (written, with the
    // fill on it; not fits: no room for the edit), and to every other
    // checked camera (its own record, read just before, with edits).
    template <_ZVK_CONFIG_TYPE_E T>
    static std::function<ZVK_RESULT(DeviceObject&)> CameraOp(
        const std::shared_ptr<typename ParamRecord<T>::Written>& value, bool fits, ParamKey key);
    template <_ZVK_CONFIG_TYPE_E T>
    static std::function<ZVK_RESULT(DeviceObject&)> OtherCameraOp(
        SaveEdits<typename ParamRecord<T>::Record> edits,
        std::function<void(typename ParamRecord<T>::Record&)> preset, ParamKey readKey, int entry, ParamKey key);
    // What a write the camera took ends: the carried bindings' marks (of
    // the controls that still show what they showed at the click), the
    // page's own marked controls of a whole-form save, and whether the
    // form reads again.
    struct AfterWrite
    {
        std::shared_ptr<CameraFormWatch::ControlStates> shown;
        std::shared_ptr<CameraFormWatch::ControlStates> unbound;
        std::vector<RecordBindingBase*> carried;
        bool readAfter = true;
    };
    // The camera's own texts in the write to the camera the record was
    // read from: look asks the camera's module, on its lane, which of them
    // the write would send cut (the request's limit) or changed (the
    // characters XML cannot carry); record is the form's record, whose
    // bindings name the fields, and entryOffset where the written entry
    // stands in it. No look: nothing is asked.
    struct TextCheck
    {
        std::function<ZVK_RESULT(DeviceObject&, std::vector<_ZVK_WRITE_CHANGE_S>&)> look;
        const void* record = nullptr;
        std::size_t entryOffset = 0;
    };
    // The step before the write of a save that writes the camera the
    // record was read from (source): what check finds, asked on that
    // camera's lane; a text that goes cut is a question ("no" ends the job,
    // refused, nothing sent); the names of the texts that go without
    // characters XML cannot carry go into uncarried, said once the write
    // was taken (SayUncarried).
    void AppendTextCheck(const QSharedPointer<FormChain>& chain, const SaveTo& to,
                         const QString& source, const TextCheck& check,
                         const std::shared_ptr<QStringList>& uncarried);
    FormChain::Step AnswerTextCheck(const TextCheck& check,
                                    const std::vector<_ZVK_WRITE_CHANGE_S>& changes,
                                    QStringList& uncarried);
    void SayUncarried(const SaveTo& to, const QStringList& uncarried);
    // The name of the field at offset of the record (the label of the
    // control whose row declares it), or a text that says it has none here.
    QString FieldName(const void* record, std::size_t offset) const;
    // The send of a built save: the job, the check of the camera's texts,
    // its write step over its targets, and the record as the camera holds
    // it once the write was accepted.
    template <_ZVK_CONFIG_TYPE_E T>
    std::function<FormJob()> SendOf(ParamRecord<T>& record,
                                    const std::shared_ptr<typename ParamRecord<T>::Record>& written,
                                    const SaveTo& to, bool latest, bool deferred,
                                    std::function<ZVK_RESULT(DeviceObject&)> op,
                                    std::function<ZVK_RESULT(DeviceObject&)> other, const AfterWrite& after,
                                    const TextCheck& check);
    // The checks of a save at its click (deferred: but those MaySend makes,
    // which wait for the send of a save prepared for a later step).
    bool MaySave(bool read, const ReadTag& tag, int type, const SaveTo& to,
                 RecordBindingBase* bound, bool latest, bool deferred = false);
    // The checks of a save when it is sent: a camera checked.
    bool MaySend(const SaveTo& to);
    // The bindings whose edits a save of record carries: those SaveTo
    // names, or every binding of the record.
    std::vector<RecordBindingBase*> Carried(const void* record, const SaveTo& to) const;
    bool BoundFieldsOrSay(RecordBindingBase* bound, TipLabel* tip);
    void ShowTip(TipLabel* tip, bool ok);

    FormHost& m_host;
    CameraFormJobs& m_jobs;
    CameraFormWatch& m_watch;
    CameraFormRecords& m_records;
    // A Save clicked while a save ran, clicked again once it is over.
    QPointer<QAbstractButton> m_saveAgain;
    // The button of the last save that began and the screen then (the
    // camera and what every control showed): the same button clicked again
    // on the same screen while that save runs asks for nothing more (an
    // entry it adds is not added twice).
    QPointer<QAbstractButton> m_savedBy;
    QHash<const QWidget*, QVariant> m_savedScreen;
    QHash<const QWidget*, QVariant> ScreenStates() const;
    // The save being made comes from a button's click (a slot), not from a
    // step a job or another save's end runs.
    bool ClickedByButton() const;
};

// ---------------------------------------------------------------------------
// A save of a record: the checks (MaySave), the copy that goes out (the
// last read with the bytes of the user's edits), the secrets each other
// camera keeps, the write step (AppendWrite), and the record as the camera
// holds it once the write was accepted.

template <_ZVK_CONFIG_TYPE_E T, class Fill>
CameraFormWrite::PreparedSave CameraFormWrite::Build(ParamRecord<T>& record, Fill&& fill,
                                                     const SaveTo& to, bool latest, bool deferred)
{
    CameraFormJobs* const jobs = &m_jobs;
    const std::function<FormJob()> refused = [jobs]() { return jobs->RefusedJob(); };
    const PreparedSave prepared({}, refused);
    // The checks come first: their boxes run the event loop, and the
    // job must not exist (and end) meanwhile.
    RecordBindingBase* bound = m_records.BindingOf(&record);
    if (!MaySave(record.IsRead(), record.Tag(), T, to, bound, latest, deferred))
        return prepared;
    // A list type writes one entry: one the list has.
    if constexpr (ParamRecord<T>::kEntries) {
        if (to.entry < 0 || std::size_t(to.entry) >= record->size())
            return prepared;
    }
    using Record = typename ParamRecord<T>::Record;
    // What goes out is fixed now, at the click: the last read with the
    // bytes the user's edits changed (ControlChanged) taken from the
    // record, and nothing else of it (whatever else a page did to its
    // record stays on the page), plus what the page's fill adds; and the
    // same edits for every other checked camera's own record.
    const std::vector<RecordBindingBase*> carried = Carried(&*record, to);
    SaveEdits<Record> edits = SaveEdits<Record>::Take(record.AsRead(), *record, carried);
    edits.fill = SaveEdits<Record>::FillOf(std::forward<Fill>(fill));
    if constexpr (!ParamRecord<T>::kEntries) {
        if (bound)
            edits.keep = static_cast<RecordBinding<Record>*>(bound)->UntypedSecrets();
    }
    // The copy that goes to the camera the record was read from: the
    // edited read, and the fill on it (false: no room for the edit).
    const std::shared_ptr<Record> written = recordcopy::Make<Record>(*edits.edited);
    const bool fits = edits.fill(*written);
    const ParamKey key = to.WriteKey();
    // What that camera gets (for a list type, the entry written).
    using Written = typename ParamRecord<T>::Written;
    std::shared_ptr<Written> value;
    std::size_t entryOffset = 0;
    if constexpr (ParamRecord<T>::kEntries) {
        value = recordcopy::Make<Written>((*written)[std::size_t(to.entry)]);
        entryOffset = std::size_t(to.entry) * sizeof(Written);
    } else {
        value = recordcopy::Make<Written>(*written);
    }
    const auto op = CameraOp<T>(value, fits, key);
    // Before that write, whether it sends a text of the camera's cut or
    // changed (a value applied while the user drags asks nothing).
    TextCheck check;
    if (fits && !latest) {
        check.look = [value, key](DeviceObject& o, std::vector<_ZVK_WRITE_CHANGE_S>& changes) {
            return o.template CheckParam<T>(*value, changes, key.channel, key.index);
        };
        check.record = &*record;
        check.entryOffset = entryOffset;
    }
    const auto other = OtherCameraOp<T>(std::move(edits), CameraFormRecords::PresetOf(record), to.read,
                                        to.entry, key);
    // What the carried controls show at the click: a control the user
    // changes while the write runs stays an edit after it. The page's own
    // controls go with a save of the whole form that the user's click
    // began (not one a save's end chains on).
    const AfterWrite after{std::make_shared<CameraFormWatch::ControlStates>(m_watch.ShownStates(carried)),
                           std::make_shared<CameraFormWatch::ControlStates>(
                               !to.ownCarry && ClickedByButton() ? m_watch.UnboundMarkedStates()
                                                                 : CameraFormWatch::ControlStates()),
                           carried,
                           // A camera that moves is read again by its page
                           // once it answers there.
                           !latest && !to.after};
    return PreparedSave(SendOf(record, written, to, latest, deferred, op, other, after, check), refused);
}

template <_ZVK_CONFIG_TYPE_E T>
std::function<ZVK_RESULT(DeviceObject&)> CameraFormWrite::CameraOp(
    const std::shared_ptr<typename ParamRecord<T>::Written>& value, bool fits, ParamKey key)
{
    return [value, key, fits](DeviceObject& o) {
        if (!fits)
            return ZVK_RESULT(kZvkListFull);
        return o.template SetParam<T>(*value, key.channel, key.index);
    };
}

template <_ZVK_CONFIG_TYPE_E T>
std::function<ZVK_RESULT(DeviceObject&)> CameraFormWrite::OtherCameraOp(
    SaveEdits<typename ParamRecord<T>::Record> edits,
    std::function<void(typename ParamRecord<T>::Record&)> preset, ParamKey readKey, int entry, ParamKey key)
{
    // Every camera other than the one the record was read from receives its
    // own record, read on its lane just before its write, with the user's
    // edits set in (SaveEdits::ApplyTo). Whatever the user did not change
    // stays that camera's own (its encoding, its lists, its names, its
    // service passwords). When that read fails, the camera is not written
    // and is reported with the read's reason.
    using Record = typename ParamRecord<T>::Record;
    using Written = typename ParamRecord<T>::Written;
    return [edits = std::move(edits), preset, readKey, entry, key](DeviceObject& o) {
        auto own = recordcopy::Make<Record>();
        std::memset(static_cast<void*>(own.get()), 0, sizeof(Record));
        if (preset)
            preset(*own);
        const ZVK_RESULT read = o.template GetParam<T>(*own, readKey.channel, readKey.index);
        if (read != ZVK_OK) {
            o.SetReadBeforeWriteCode(int(read));
            return ZVK_RESULT(kZvkNotReadBeforeWrite);
        }
        auto mine = recordcopy::Make<Record>();
        if (!edits.ApplyTo(*mine, *own))
            return ZVK_RESULT(kZvkListFull);
        if constexpr (ParamRecord<T>::kEntries) {
            auto one = recordcopy::Make<Written>((*mine)[std::size_t(entry)]);
            return o.template SetParam<T>(*one, key.channel, key.index);
        } else {
            (void)entry;   // a record written whole
            return o.template SetParam<T>(*mine, key.channel, key.index);
        }
    };
}

template <_ZVK_CONFIG_TYPE_E T>
std::function<FormJob()> CameraFormWrite::SendOf(ParamRecord<T>& record,
                                                 const std::shared_ptr<typename ParamRecord<T>::Record>& written,
                                                 const SaveTo& to, bool latest, bool deferred,
                                                 std::function<ZVK_RESULT(DeviceObject&)> op,
                                                 std::function<ZVK_RESULT(DeviceObject&)> other,
                                                 const AfterWrite& after, const TextCheck& check)
{
    using Record = typename ParamRecord<T>::Record;
    const ParamKey key = to.WriteKey();
    const QString coalesce =
        latest ? QStringLiteral("%1:%2:%3").arg(int(T)).arg(key.channel).arg(key.index) : QString();
    const QString source = record.Tag().mac;
    // Accepted: the camera holds what was written, and the edits it
    // carried are over. Edits the user made meanwhile stay.
    QPointer<QObject> self(m_jobs.Guard());
    CameraFormWrite* const part = this;
    ParamRecord<T>* target = &record;
    const ReadTag tag = record.Tag();
    const int entry = to.entry;
    return [self, part, to, latest, deferred, coalesce, op, other, source, target, tag, written, entry, after,
            check]() {
        if (!self)
            return FormJob();
        if (deferred && !part->MaySend(to))
            return part->m_jobs.RefusedJob();
        const auto chain = part->m_jobs.NewChain(latest ? FormChain::Kind::Other : FormChain::Kind::Write);
        if (to.after)
            part->NoReadAfterWrite();
        FormJob job(chain);
        const auto uncarried = std::make_shared<QStringList>();
        part->AppendTextCheck(chain, to, source, check, uncarried);
        part->AppendWrite(chain, to, coalesce, op, other, source);
        chain->Append(chain, [self, part, target, tag, written, entry, after, to, uncarried](
                                 const QSharedPointer<FormChain>&, FormChain::Continue next) {
            if (self)
                part->SayUncarried(to, *uncarried);
            if (self && target->IsRead() && target->Tag() == tag) {
                const auto bytes = CameraFormRecords::Accepted(*target, *written, entry);
                part->m_watch.EndMarksAfterWrite(after.carried, bytes.first, bytes.second, &**target,
                                                 written.get(), sizeof(Record), *after.shown);
                part->m_watch.EndUnboundMarksAfterWrite(*after.unbound);
                if (after.readAfter)
                    part->ReadAfterWrite();
            }
            next(FormChain::Step::Go);
        });
        return job;
    };
}
