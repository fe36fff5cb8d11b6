// CameraForm: the base of every window that reads and writes a camera's
// configuration: the pages of the configuration tab (ParamForm) and the
// pop-ups they and the search tab open (CameraPopup).
//
// The form is made of four parts, each a class of its own header: its jobs
// (cameraform_jobs.h: the camera and its lane, the jobs it starts and
// counts, the read rounds and epochs), its saves and commands
// (cameraform_write.h: what a save sends and its checks, the write step,
// the close), its change watch (cameraform_watch.h: the user's edits, the
// fill road, the edits shown again after a write) and its records
// (cameraform_records.h: the bindings, the records' tags and kept reads).
// The form holds one of each and gives its pages the calls they make most;
// a page reaches the rest through Jobs(), Writes() and Watch().
//
// No camera call runs on the GUI thread. Read, ReadQuiet, Save, SaveLatest,
// Call and the commands (Writes().Command) post their exchange to the camera's lane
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

#include "cameraform_jobs.h"
#include "cameraform_records.h"
#include "cameraform_watch.h"
#include "cameraform_write.h"
#include "fieldbinding.h"
#include "formhost.h"
#include "formjob.h"
#include "formrecord.h"
#include "saveto.h"

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <type_traits>
#include <utility>

class FormRows;
class QLabel;
class QPushButton;
class TipLabel;

class CameraForm : public QWidget, public FormHost
{
    Q_OBJECT

    // A save's fill function (anything but the SaveTo of the bound-only form).
    template <class Fill>
    using IsFill = std::enable_if_t<!std::is_same<std::decay_t<Fill>, SaveTo>::value>;

public:
    using Outcome = FormOutcome;
    using Target = SaveTo::Target;
    using StoppedBatch = CameraFormWrite::StoppedBatch;
    using LoadingScope = CameraFormWatch::LoadingScope;
    using FillScope = CameraFormWatch::FillScope;

    // The controller is theApp unless another is given (tests).
    explicit CameraForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~CameraForm() override;

    // The camera this form shows from now on; never reads by itself. A
    // change ends every job of the form (their results are dropped).
    virtual void UpdateMac(const QString& mac);
    QString Mac() const { return m_jobs.Mac(); }

    // The page is no longer shown: every job's result is dropped from now
    // on (the exchanges already sent still finish on the camera).
    void Leave();

    // The form's parts: its jobs, its saves and commands, its change watch.
    CameraFormJobs& Jobs() { return m_jobs; }
    CameraFormWrite& Writes() { return m_write; }
    CameraFormWatch& Watch() { return m_watch; }

    // Edited since the last good read or save (all watched controls, or
    // one): CameraFormWatch::IsChanged.
    bool IsChanged() const { return m_watch.IsChanged(); }
    bool IsChanged(const QWidget* control) const { return m_watch.IsChanged(control); }
    // Anything of this form's is scheduled or running (CameraFormJobs; a
    // read alone: Jobs().IsReadPending()).
    bool IsBusy() const { return m_jobs.IsBusy(); }
    // Runs Load() delayMs from now (RequestParam, Refresh, after a save).
    void ScheduleRead(int delayMs = 10) { m_jobs.ScheduleRead(delayMs); }

signals:
    // A job of this form ended (any outcome); tests wait on it.
    void JobEnded();

protected:
    // The read of the form; the base reads nothing.
    virtual void Load() {}

    FennickApp& App() const { return m_jobs.App(); }
    // The camera object of Mac() when it is logged in, else null. For the
    // GUI thread's own checks: never call the camera through it here.
    QSharedPointer<DeviceObject> Camera() const { return m_jobs.Camera(); }

    // Reads T at key into record on the camera's lane. The record is
    // zero-filled and its tag cleared now; a result of 0 fills it, tags it,
    // fills its bound fields and clears the changed state. No camera or a
    // camera not logged in: the job ends silently. Another result: the box
    // "Get Parameters" / "Failed to get parameters!", and the job ends.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Read(ParamRecord<T>& record, ParamKey key = {})
    {
        return m_jobs.Read(record, key);
    }
    // The same without the box and without touching the changed state; the
    // job goes on after a failure (record.IsRead() says how it went): reads
    // that only inform a check.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob ReadQuiet(ParamRecord<T>& record, ParamKey key = {})
    {
        return m_jobs.ReadQuiet(record, key);
    }

    // Saves record, in this order: a save or command of this form running:
    // refused; a read running: box, refused; a bound field that cannot be
    // saved: its text on the tip (or a box); no camera checked (batch): box
    // "Please check the device!"; record not read from this camera at this
    // key: box "Failed to get parameters!". Then the bound fields and
    // fill(record) copy the controls in; on the camera's lane, a text of the
    // camera's the write would send cut (too long for the request) is a
    // question first; then the record (or its entry) is written there.
    // The outcome shows on the tip, when one is given; a batch over several
    // cameras shows its progress there ("Saving 3 of 12...").
    // (CameraFormWrite::SaveWith; its checks alone: Writes().SaveChecks,
    // a record's bound fields alone: Writes().FieldsOrSay; the device
    // commands: Writes().Command, Writes().CheckedCommand.)
    template <_ZVK_CONFIG_TYPE_E T, class Fill, class = IsFill<Fill>>
    FormJob Save(ParamRecord<T>& record, Fill&& fill, const SaveTo& to)
    {
        return m_write.SaveWith(record, std::forward<Fill>(fill), to, false);
    }
    template <_ZVK_CONFIG_TYPE_E T, class Fill, class = IsFill<Fill>>
    FormJob Save(ParamRecord<T>& record, Fill&& fill, ParamKey key = {}, TipLabel* tip = nullptr,
                 Target target = Target::Checked)
    {
        SaveTo to = SaveTo::At(key).Tip(tip);
        to.target = target;
        return m_write.SaveWith(record, std::forward<Fill>(fill), to, false);
    }
    // A save of the bound fields alone.
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Save(ParamRecord<T>& record, const SaveTo& to)
    {
        return m_write.SaveWith(record, [](auto&) {}, to, false);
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
        return m_write.SaveWith(record, std::forward<Fill>(fill), to, true);
    }

    // A call on the form's camera (work on its lane, apply on the GUI
    // thread; see FormJob::Call), as a job of its own.
    template <class R>
    FormJob Call(std::function<R(DeviceObject&)> work, std::function<bool(const R&)> apply)
    {
        return m_jobs.Call<R>(std::move(work), std::move(apply));
    }
    // A call that changes what the camera holds or does (a switch written
    // outside a record's save, a file uploaded or deleted): as Call, and
    // registered with the program's close as a save is (StopBatches waits
    // for it and names it, as what, when it was not written). Written: the
    // camera answered 0.
    FormJob CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                      std::function<bool(const ZVK_RESULT&)> apply)
    {
        return m_jobs.CallWrite(what, std::move(work), std::move(apply));
    }
    // An empty job of the form (not a read: a save may follow inside it):
    // for flows of several steps, e.g. Job().ReadQuiet(a).Check(...).Then(...).
    FormJob Job() { return m_jobs.Job(); }

    // The bindings of record's fields (fieldbinding.h); the first call makes
    // them. Bound fields are filled by every good read of record and copied
    // back by every save of it.
    template <_ZVK_CONFIG_TYPE_E T>
    RecordBinding<typename ParamRecord<T>::Record>& Bind(ParamRecord<T>& record)
    {
        return m_records.Bind(record);
    }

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
    void Inform(const QString& title, const QString& text) override;
    // A question box; true for "yes".
    bool Ask(const QString& title, const QString& text) override;

private:
    // What the form's jobs and saves ask of it (FormHost).
    QWidget& HostWidget() override { return *this; }
    void LoadForm() override { Load(); }
    void JobsOver() override { emit JobEnded(); }
    QAbstractButton* ClickedButton() const override;
    QString ControlName(const QWidget* control) const override;
    CameraFormJobs& HostJobs() override { return m_jobs; }
    CameraFormWrite& HostWrites() override { return m_write; }

    // In this order: the watch outlives the records' bindings (they leave
    // its list as they go), and the jobs and saves use both.
    CameraFormWatch m_watch;
    CameraFormRecords m_records;
    CameraFormJobs m_jobs;
    CameraFormWrite m_write;
};
