// CameraForm: the base of every window that reads and writes a camera's
// configuration: the pages of the configuration tab (ParamForm) and the
// pop-ups they and the search tab open (CameraPopup).
//
// No camera call runs on the GUI thread. Read, ReadQuiet, Save, SaveLatest,
// Command and Call post their exchange to the camera's lane
// (fennick/cameralanes.h: one serial queue per camera, run by a shared pool
// of workers) and return a FormJob at once; the result comes back on the GUI
// thread, where the job's next step runs (forms/formjob.h). The life cycle:
//
//   - Load() is the form's read: Read(record, key).Then(fill) or a chain of
//     reads, in the order the page gives; the first read that fails ends it.
//     ScheduleRead() runs Load() 10 ms later (the tab's page switch, Refresh,
//     the read after a save), so the page switch is handled first.
//   - A record is a ParamRecord<T>: T's record plus the tag of the read that
//     filled it (camera key, type, read key). Read clears both when it is
//     sent; only a good answer fills and tags it. Bound fields (Bind) are
//     filled then, under the loading flag.
//   - Save writes a record only when its tag matches this camera, type and
//     read key; otherwise nothing is sent and "Failed to get parameters!"
//     shows. It goes to every checked camera (taken under the registry
//     lock on the GUI thread, then a lane walk, fennick/lanewalk.h: each
//     camera written on its own lane without the lock, one after the
//     other; failures reach the failed-device pop-up) or to the camera in
//     focus alone. A write key may differ from the read key.
//   - While a read runs, the form shows that it is loading and a save is
//     refused ("The parameters are still being read. Please wait!"); while
//     a save or command runs, another is refused without sending.
//   - A result that arrives after the camera or the page changed, or after a
//     newer read started, is dropped (FormJob). A form destroyed meanwhile is
//     never touched.
#pragma once

#include "fieldbinding.h"
#include "formjob.h"
#include "formrecord.h"
#include "recordcopy.h"
#include "saveto.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "fennick/lanewalk.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QVariant>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class FormRows;
class QAbstractButton;
class QLabel;
class QPushButton;
class QTimer;
class TipLabel;

class CameraForm : public QWidget
{
    Q_OBJECT

    // A save's fill function (anything but the SaveTo of the bound-only form).
    template <class Fill>
    using IsFill = std::enable_if_t<!std::is_same<std::decay_t<Fill>, SaveTo>::value>;

public:
    using Outcome = FormOutcome;
    using Target = SaveTo::Target;

    // The controller is theApp unless another is given (tests).
    explicit CameraForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~CameraForm() override;

    // The camera this form shows from now on; never reads by itself. A
    // change ends every job of the form (their results are dropped).
    virtual void UpdateMac(const QString& mac);
    QString Mac() const { return m_mac; }

    // The page is no longer shown: every job's result is dropped from now
    // on (the exchanges already sent still finish on the camera).
    void Leave();

    // Edited since the last good read or save (all watched controls, or
    // one): the user changed the control and it shows something else than
    // it showed when it was last filled (a read, a refill, a write the
    // camera took). A control put back to that value is no edit, whatever
    // passed between.
    bool IsChanged() const;
    bool IsChanged(const QWidget* control) const
    {
        return m_changed.contains(control) && DiffersFromFilled(control);
    }
    // Whether control shows something else than when it was last filled
    // (always for a control whose value the form cannot compare).
    bool DiffersFromFilled(const QWidget* control) const;
    // The value of control as the change watch compares it (invalid for a
    // kind it cannot compare).
    static QVariant ControlState(const QWidget* control);
    // Every binding of the form's records (tests hold each to the fields
    // it declares).
    const QList<RecordBindingBase*>& Bindings() const { return m_allBindings; }
    // True while bound fields or Load() fill the controls, and while a
    // camera's answer is applied: a change made then is not the user's.
    bool IsLoading() const { return m_loading > 0; }
    // Puts the user's edits into the records (RecordBindingBase::StoreEdits):
    // at each change of the user's, at the end of a refill (what a list the
    // user's pick refilled shows now) and before a save.
    void StoreEdits();

    // A read is scheduled or running (tests, and callers that must see the
    // form filled).
    bool IsReadPending() const { return m_pendingReads > 0 || m_running[kRead] > 0; }
    // A read is scheduled (ScheduleRead) and has not begun yet.
    bool IsReadScheduled() const { return m_pendingReads > 0; }
    // A save or command is running.
    bool IsWritePending() const { return m_running[kWrite] > 0; }
    // Anything of this form's is scheduled or running.
    bool IsBusy() const
    {
        return IsReadPending() || m_running[kWrite] > 0 || m_running[kOther] > 0;
    }

    // Runs Load() delayMs from now (RequestParam, Refresh, after a save).
    void ScheduleRead(int delayMs = 10);

    // A save or command that StopBatches stopped, or could not finish: what
    // it was (BatchName, a command's name, or "Save" for one camera), and
    // its cameras by MAC key, in its order, by their answer: written (the
    // camera answered the write with success), not written (never sent, or
    // the camera refused it) and no answer (sent, and no answer had come
    // when the wait ended).
    using StoppedBatch = fennick::WalkReport;
    // The program closes (GUI thread): every save or command of the forms
    // that waits on a camera's lane or runs ends, within waitMs in all.
    // One over several cameras stops between two cameras: the camera being
    // written finishes, no camera after it is written. Any other write (one
    // camera, or values applied while the user dragged) is waited for
    // until its cameras have answered; what has not begun when waitMs is
    // over is never sent. The answer holds every save or command stopped
    // before its end or not wholly written, one entry each; the page's tip
    // says the same. The forms' saves and commands are lane walks, and so
    // is every other run of writes registered for the close
    // (fennick::StopLaneWalks: one registry).
    static QList<StoppedBatch> StopBatches(int waitMs);
    // The same close in steps, for a caller that serves its events while it
    // waits (the main window's close: the jobs of the forms go on to their
    // writes meanwhile, and a window shows what is waited for). BeginClose
    // stops the runs over several cameras (and any that starts now);
    // CloseWaitingFor says what is still waited for, one line per save,
    // command or run ("Save: <MAC>"), empty when nothing is; StopBatches
    // then gives the report (with waitMs 0 once the caller's bound is over).
    // A save or command whose job still reads or checks before its write is
    // waited for as well (FormJob::Saving); one over several cameras that has
    // not begun its write is stopped and named as not written.
    static void BeginClose();
    static QStringList CloseWaitingFor();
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

    // The label the form shows while it reads (tests and the screenshots).
    QLabel* LoadingLabel() const { return m_loadingLabel; }
    // How long a read runs before the label shows (150 ms; the screenshot
    // tour sets 0 to catch it once), from the next read on.
    static void SetLoadingLabelDelay(int ms);

signals:
    // A job of this form ended (any outcome); tests wait on it.
    void JobEnded();

protected:
    // The read of the form; the base reads nothing.
    virtual void Load() {}

    FennickApp& App() const { return *m_app; }
    // The camera object of Mac() when it is logged in, else null. For the
    // GUI thread's own checks: never call the camera through it here.
    QSharedPointer<DeviceObject> Camera() const;

    // Reads T at key into record on the camera's lane. The record is
    // zero-filled and its tag cleared now; a result of 0 fills it, tags it,
    // fills its bound fields and clears the changed state. No camera or a
    // camera not logged in: the job ends silently. Another result: the box
    // "Get Parameters" / "Failed to get parameters!", and the job ends.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Read(ParamRecord<T>& record, ParamKey key = {})
    {
        FormJob job(NewChain(FormChain::Kind::Read));
        job.Read(record, key);
        return job;
    }
    // The same without the box and without touching the changed state; the
    // job goes on after a failure (record.IsRead() says how it went): reads
    // that only inform a check.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob ReadQuiet(ParamRecord<T>& record, ParamKey key = {})
    {
        FormJob job(NewChain(FormChain::Kind::Read));
        job.ReadQuiet(record, key);
        return job;
    }

    // Saves record, in this order: a save or command of this form running:
    // refused; a read running: box, refused; a bound field that cannot be
    // saved: its text on the tip (or a box); no camera checked (batch): box
    // "Please check the device!"; record not read from this camera at this
    // key: box "Failed to get parameters!"; a bound text cut on reading and
    // not edited: a question. Then the bound fields and fill(record) copy the
    // controls in and the record (or its entry) is written on the worker.
    // The outcome shows on the tip, when one is given; a batch over several
    // cameras shows its progress there ("Saving 3 of 12...").
    template <_ZVK_CONFIG_TYPE_E T, class Fill, class = IsFill<Fill>>
    FormJob Save(ParamRecord<T>& record, Fill&& fill, const SaveTo& to)
    {
        return SaveWith(record, std::forward<Fill>(fill), to, false);
    }
    template <_ZVK_CONFIG_TYPE_E T, class Fill, class = IsFill<Fill>>
    FormJob Save(ParamRecord<T>& record, Fill&& fill, ParamKey key = {}, TipLabel* tip = nullptr,
                 Target target = Target::Checked)
    {
        SaveTo to = SaveTo::At(key).Tip(tip);
        to.target = target;
        return SaveWith(record, std::forward<Fill>(fill), to, false);
    }
    // A save of the bound fields alone.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Save(ParamRecord<T>& record, const SaveTo& to)
    {
        return SaveWith(record, [](auto&) {}, to, false);
    }
    // The checks of a save of record, in the order Save makes them, with
    // their boxes and tips, and nothing written: for a page that asks or
    // writes something else before its save, which must not happen when
    // the save would be refused.
    template <_ZVK_CONFIG_TYPE_E T>
    bool SaveChecks(ParamRecord<T>& record, const SaveTo& to)
    {
        return MaySave(record.m_read, record.m_tag, T, to, BindingOf(&record), false);
    }
    // The record's bound fields alone, their refusal said on tip (or in a
    // box): for a page that checks or asks something of its own before its
    // save, so that a field's refusal still comes first.
    template <_ZVK_CONFIG_TYPE_E T>
    bool FieldsOrSay(ParamRecord<T>& record, TipLabel* tip)
    {
        return BoundFieldsOrSay(BindingOf(&record), tip);
    }
    // A save applied while the user drags or picks: the same checks (but no
    // question and no refusal while another write runs); at most one write
    // per type and write key waits on each camera's lane, and a newer value
    // replaces it, so the last value always reaches every camera. Over the
    // checked cameras the camera in focus is written first, then the others
    // in MAC order, each on its own lane: a slow checked camera holds up
    // neither the camera in focus nor the next value sent to it.
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    FormJob SaveLatest(ParamRecord<T>& record, Fill&& fill, const SaveTo& to)
    {
        return SaveWith(record, std::forward<Fill>(fill), to, true);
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
    // Whether rows read from camera from (a list's rows, items or entries
    // that a command is built from: accounts, presets, tours, tracks, sound
    // files, certificate files, access points) may act: only while the form
    // shows that camera, no read of the form runs (it is about to replace
    // them) and the form's last read did not fail. Otherwise the page's box
    // says why ("The parameters are still being read. Please wait!" while a
    // read runs, else "Failed to get parameters!"), and the caller sends
    // nothing.
    bool RowFromShownCameraOrSay(const QString& from);

    // A call on the form's camera (work on its lane, apply on the GUI
    // thread; see FormJob::Call), as a job of its own.
    template <class R>
    FormJob Call(std::function<R(DeviceObject&)> work, std::function<bool(const R&)> apply)
    {
        FormJob job(NewChain(FormChain::Kind::Other));
        job.Call<R>(std::move(work), std::move(apply));
        return job;
    }
    // A call that changes what the camera holds or does (a switch written
    // outside a record's save, a file uploaded or deleted): as Call, and
    // registered with the program's close as a save is (StopBatches waits
    // for it and names it, as what, when it was not written). Written: the
    // camera answered 0.
    FormJob CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                      std::function<bool(const ZVK_RESULT&)> apply)
    {
        FormJob job(NewChain(FormChain::Kind::Other));
        job.CallWrite(what, std::move(work), std::move(apply));
        return job;
    }
    // An empty job of the form (not a read: a save may follow inside it):
    // for flows of several steps, e.g. Job().ReadQuiet(a).Check(...).Then(...).
    FormJob Job() { return FormJob(NewChain(FormChain::Kind::Other)); }
    // Sends work on the camera's lane and forgets its result (PTZ press and
    // release: they keep their order on the lane and are never dropped).
    void Send(std::function<void(DeviceObject&)> work);

    // Whether at least one camera is checked; when not, the box
    // "Setup Parameters" / "Please check the device!".
    bool CheckedOrSay();

    // The bindings of record's fields (fieldbinding.h); the first call makes
    // them. Bound fields are filled by every good read of record and copied
    // back by every save of it.
    template <_ZVK_CONFIG_TYPE_E T>
    RecordBinding<typename ParamRecord<T>::Record>& Bind(ParamRecord<T>& record)
    {
        using B = RecordBinding<typename ParamRecord<T>::Record>;
        auto& slot = m_bindings[static_cast<const void*>(&record)];
        if (!slot)
            slot = std::make_unique<B>(this, &*record);
        return static_cast<B&>(*slot);
    }

    // The changed state follows these controls: a change outside the
    // loading flag marks the control (and the form) changed.
    // The user's edits through binding stay in its record, but its controls
    // show something else from now on (another stream): their marks end,
    // so that nothing the page fills there counts as the user's.
    void EndEditing(RecordBindingBase& binding);
    void WatchChanges(std::initializer_list<QWidget*> controls);
    void WatchChange(QWidget* control);
    // A write the camera took (the record's saves say so by themselves; a
    // page whose save is followed by a read also when refused says so
    // itself): once the form's jobs are over it reads again, unless the
    // page made its own read by then, and that read shows again, as the
    // user's, what the user edited since the save's click.
    void ReadAfterWrite();
    // A write whose camera moves: no read after the writes before it.
    void NoReadAfterWrite() { m_readAfterWrite = false; }
    // A Save clicked while a save runs is taken: button is clicked again
    // once the running save (and the read after it) is over.
    void SaveAgainAfter(QAbstractButton* button);
    // For a save button's slot: while a save of this form runs, the click
    // waits for it (SaveAgainAfter; the same button on the same screen is
    // that save itself and asks for nothing more). True when it waits.
    bool QueuedBehindWrite();
    // Takes what control shows as the user's own change (an edit kept
    // across a read and shown again): like any change of the user's, an
    // edit only while it shows something else than its filled value.
    void MarkChanged(const QWidget* control);

    // The one road of every fill the page makes (a read's, a list refilled
    // after another control's change, a re-read): while one is alive the
    // form is loading, and when one ends, each watched control that shows
    // something else than when it began was filled. A filled
    // control the user has not marked shows "as read" from then on (its
    // filled value is what it shows now); one the user changed keeps its
    // mark and its filled value, so that it is an edit exactly while it
    // shows something else than that value. This holds whether or not the
    // control signalled its change: a fill with signals blocked is a fill.
    class LoadingScope
    {
    public:
        explicit LoadingScope(CameraForm* form) : m_form(form) { m_form->BeginLoading(); }
        ~LoadingScope() { m_form->EndLoading(); }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        CameraForm* m_form;
    };
    // A fill of controls whose own change handlers must not run (a list the
    // page refills from its handler): a LoadingScope that also holds back
    // their signals.
    class FillScope
    {
    public:
        FillScope(CameraForm* form, std::initializer_list<QObject*> quiet) : m_loading(form)
        {
            for (QObject* o : quiet)
                if (o)
                    m_quiet.push_back({o, o->blockSignals(true)});
        }
        ~FillScope()
        {
            for (auto it = m_quiet.rbegin(); it != m_quiet.rend(); ++it)
                if (it->first)
                    it->first->blockSignals(it->second);
        }
        FillScope(const FillScope&) = delete;
        FillScope& operator=(const FillScope&) = delete;

    private:
        // Declared first: the signals come back before the fill settles.
        LoadingScope m_loading;
        std::vector<std::pair<QPointer<QObject>, bool>> m_quiet;
    };
    // An edit kept across a read: the control, its object name (a read
    // that makes its controls anew, as a table's cells, has a control of
    // the same name in its place) and what it showed.
    struct KeptEdit
    {
        QPointer<QWidget> control;
        QString name;
        QVariant state;
    };
    // Sets each control to the state it had (ControlState) as the user's
    // own change: an edit kept across a read is compared with what the read
    // filled, by value.
    void Reapply(const std::vector<KeptEdit>& states);
    // The watched controls the user marked, with what they show now.
    std::vector<KeptEdit> MarkedStates() const;

    // The standard row under a form: Save ("pushButton_save"), Refresh
    // ("pushButton_refresh", when refresh; it reads again), the extra
    // widgets, then the tip label ("label_tipMessage") and its TipLabel.
    struct SaveRow
    {
        QPushButton* save;
        QPushButton* refresh;
        QLabel* label;
        TipLabel* tip;
    };
    SaveRow AddSaveRow(FormRows& rows, bool refresh = true,
                       std::initializer_list<QWidget*> extra = {},
                       const char* labelName = "label_2");

    // The form's information box (modal, the form as parent).
    void Inform(const QString& title, const QString& text);
    // A question box; true for "yes".
    bool Ask(const QString& title, const QString& text);

    // The lane of this form's camera.
    QString Lane() const { return m_mac.isEmpty() ? QStringLiteral("-") : m_mac; }

    // For FormJob's steps: a new job of this form.
    QSharedPointer<FormChain> NewChain(FormChain::Kind kind);
    // A job that ended refused (nothing was sent).
    FormJob RefusedJob();

private:
    friend class FormChain;
    friend class FormJob;
    friend class CameraPoller;
    template <class R>
    friend class RecordBinding;

    enum
    {
        kRead = 0,
        kWrite = 1,
        kOther = 2,
    };

    // op wrapped for the program's close: registered from now until the
    // returned function (held by one lane job) is gone, and told when the
    // camera mac is written (StopBatches).
    // Registers chain's write with the program's close (once per job): what
    // it is, its cameras; over several cameras it is stopped by the close.
    // A job whose GUI step makes it (a Then step that saves) leaves its own
    // registration to it.
    void RegisterPending(const QSharedPointer<FormChain>& chain, const QString& what,
                         const QStringList& macs, bool several);
    static std::function<ZVK_RESULT(DeviceObject&)> RegisteredWrite(
        const QString& what, const QString& mac, std::function<ZVK_RESULT(DeviceObject&)> op);

    // Runs fn on the GUI thread (the application object's thread), later.
    static void OnGuiThread(std::function<void()> fn);
    // Posts work on lane; its result closure runs on the GUI thread while
    // chain is current, and says how the chain goes on.
    void PostStep(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                  std::function<std::function<FormChain::Step()>()> work,
                  const QString& coalesceKey = QString());

    // The read step of a job (formsteps.h): the record untagged now, read
    // on the lane, applied on the GUI thread (ApplyRead).
    template <_ZVK_CONFIG_TYPE_E T>
    void AppendRead(const QSharedPointer<FormChain>& chain, ParamRecord<T>& record, ParamKey key,
                    bool formRead);
    template <_ZVK_CONFIG_TYPE_E T>
    FormChain::Step ApplyRead(ParamRecord<T>& record, const typename ParamRecord<T>::Record& read,
                              ZVK_RESULT result, ParamKey key, bool formRead, const QString& mac);
    // Save, SaveLatest and the bound-only Save (formsave.h).
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    FormJob SaveWith(ParamRecord<T>& record, Fill&& fill, const SaveTo& to, bool latest);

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

    bool MaySave(bool read, const ReadTag& tag, int type, const SaveTo& to,
                 RecordBindingBase* bound, bool latest);
    // The user's edits end: of record's controls and the controls bound to
    // no record after a good read of it; of record's controls after a write
    // of it that the camera accepted.
    void EndMarksAfterRead(const void* record);
    using ControlStates = std::vector<std::pair<const QWidget*, QVariant>>;
    // What the controls of bindings show now (ControlState).
    ControlStates ShownStates(const std::vector<RecordBindingBase*>& bindings) const;
    // record and written (size bytes each): the form's record and what was
    // written of it; an edit the write did not carry as made stays, and so
    // does the mark of a control changed since the click (atClick).
    void EndMarksAfterWrite(const std::vector<RecordBindingBase*>& carried, std::size_t from,
                            std::size_t to, const void* record, const void* written,
                            std::size_t size, const ControlStates& atClick);
    // The marked controls bound to no record (a page's own cells and
    // switches), with what they show now. A save of the whole form sends
    // them as they showed at its click: once the camera took it, each is
    // no edit while it still shows that, and an edit against it if the user
    // changed it meanwhile.
    ControlStates UnboundMarkedStates() const;
    void EndUnboundMarksAfterWrite(const ControlStates& atClick);
    // The bindings whose edits a save of record carries: those SaveTo
    // names, or every binding of the record.
    std::vector<RecordBindingBase*> Carried(const void* record, const SaveTo& to) const;
    // A change of control: the user's (outside the loading flag) goes
    // into its record at once; any other ends the control's edit (a refill).
    void ControlChanged(const QWidget* control);
    void AddBinding(RecordBindingBase* binding) { m_allBindings.append(binding); }
    void RemoveBinding(RecordBindingBase* binding) { m_allBindings.removeAll(binding); }
    bool BoundFieldsOrSay(RecordBindingBase* bound, TipLabel* tip);
    // What a page says when the camera answers a read "not supported".
    static QString NotSupportedText();
    RecordBindingBase* BindingOf(const void* record) const;
    void FillBound(const void* record, const void* data);
    // A form read that failed: "not supported" (the camera lacks the
    // function) as the page's first read is said once and keeps Save
    // disabled; anything else (a part of a page that was read, such as an
    // optional extension) is the box "Get Parameters" / "Failed to get
    // parameters!".
    void ReportReadFailure(ZVK_RESULT result);
    void ReportNotSupported();
    void ReadSucceeded();
    // A good form read or another camera: Save again, the note gone.
    void EndNotSupported();
    void ShowTip(TipLabel* tip, bool ok);
    void NewEpoch(bool readsOnly);
    void JobStarted(FormChain& chain);
    void JobFinished(FormChain& chain);
    void UpdateLoadingLabel();

    FennickApp* m_app;
    QString m_mac;
    quint64 m_epoch = 1;
    quint64 m_readEpoch = 1;
    int m_pendingReads = 0;
    int m_running[3] = {0, 0, 0};
    int m_loading = 0;
    QSet<const QWidget*> m_changed;
    // What each watched control showed when it was last filled.
    struct Filled
    {
        QPointer<QWidget> control;
        QVariant state;
    };
    QHash<const QWidget*, Filled> m_filled;
    // What each watched control showed when each running fill began.
    std::vector<QHash<const QWidget*, QVariant>> m_fillStarts;
    void BeginLoading();
    void EndLoading();
    // A write the camera took: the page's read after it keeps the edits
    // the user made since the click, shown again after it; a Save clicked
    // while a save ran, clicked again then.
    bool m_readAfterWrite = false;
    std::vector<KeptEdit> m_reapply;
    QPointer<QAbstractButton> m_saveAgain;
    // The button of the last save that began and the screen then (the
    // camera and what every control showed): the same button clicked again
    // on the same screen while that save runs asks for nothing more (an
    // entry it adds is not added twice).
    QPointer<QAbstractButton> m_savedBy;
    QHash<const QWidget*, QVariant> m_savedScreen;
    QHash<const QWidget*, QVariant> ScreenStates() const;
    void AfterJobs();
    // The control's mark ends: what it shows now is its filled value.
    void EndMark(const QWidget* control);
    void Refilled(const QWidget* control);
    // Every binding of the form's records (Bind's and those a page holds);
    // declared before m_bindings, which is destroyed first.
    QList<RecordBindingBase*> m_allBindings;
    std::map<const void*, std::unique_ptr<RecordBindingBase>> m_bindings;
    QLabel* m_loadingLabel = nullptr;
    QTimer* m_loadingDelay = nullptr;
    QTimer* m_loadingHide = nullptr;
    QElapsedTimer m_loadingShown;
    // The Save that "not supported" disabled, and the tip that says why.
    QPointer<QPushButton> m_unsupportedSave;
    QPointer<TipLabel> m_unsupportedTip;
    // The page (the outermost form) said "not supported" in a box since its
    // last read began: its inner forms say it no more.
    bool m_notSupportedTold = false;
    // The read round (m_readEpoch) of the last good form read.
    quint64 m_goodReadEpoch = 0;
    // A form read failed since the last read round began (or the camera
    // changed): rows read before act no more (RowFromShownCameraOrSay).
    bool m_readFailed = false;
};

// The template parts of the form base, each with its concern.
#include "formsteps.h"
#include "formsave.h"
#include "fieldbinding_form.h"
