// CameraFormJobs: the jobs of a camera form (CameraForm holds one). It
// knows the form's camera (Mac, Camera, its lane) and starts the form's
// jobs on that lane (Read, ReadQuiet, Call, CallWrite, Job, Send); it counts
// what runs (reads, writes, others), keeps the form's epochs (a camera or
// page change ends every job, a newer read round ends the reads: FormChain),
// runs the read rounds (ScheduleRead, then the form's Load), takes a step's
// work to the lane and its answer back to the GUI thread (PostStep), and
// says what a read's outcome means ("not supported", "Failed to get
// parameters!") and the loading label while a read runs. The job's own
// machinery is formjob.h; the write step is CameraFormWrite's.
#pragma once

#include "cameraform_records.h"
#include "cameraform_watch.h"
#include "formhost.h"
#include "formjob.h"
#include "formrecord.h"
#include "recordcopy.h"

#include "fennick/cameralanes.h"
#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QPushButton;
class QTimer;
class TipLabel;

class CameraFormJobs
{
public:
    // The controller is app; host is the form whose jobs these are (its
    // widget holds the loading label, its read is the read of a round).
    CameraFormJobs(FormHost& host, FennickApp* app, CameraFormWatch& watch,
                   CameraFormRecords& records);
    CameraFormJobs(const CameraFormJobs&) = delete;
    CameraFormJobs& operator=(const CameraFormJobs&) = delete;

    FormHost& Host() const { return m_host; }
    // The form's change watch (what a camera's answer fills is no edit).
    CameraFormWatch& Watch() const { return m_watch; }
    // The form as a QObject: a QPointer to it says whether it (and so each
    // of its parts) still lives.
    QObject* Guard() const;
    FennickApp& App() const { return *m_app; }
    // The camera the form shows (CameraForm::UpdateMac).
    QString Mac() const { return m_mac; }
    void SetMac(const QString& mac) { m_mac = mac; }
    // The camera object of Mac() when it is logged in, else null. For the
    // GUI thread's own checks: never call the camera through it here.
    QSharedPointer<DeviceObject> Camera() const;
    // The lane of this form's camera.
    QString Lane() const { return m_mac.isEmpty() ? QStringLiteral("-") : m_mac; }

    // A read is scheduled or running (tests, and callers that must see the
    // form filled).
    bool IsReadPending() const { return m_pendingReads > 0 || m_running[kRead] > 0; }
    // A read is scheduled (ScheduleRead) and has not begun yet.
    bool IsReadScheduled() const { return m_pendingReads > 0; }
    // How many jobs the form has begun (a test sees whether a change asked
    // the camera for something).
    quint64 JobsBegun() const { return m_begun; }
    // True while the page's Load runs for the read after a write the camera
    // took: the page shows again the channel, stream or entry it showed,
    // not its first.
    bool LoadsAfterWrite() const { return m_loadAfterWrite; }
    // A save or command is running.
    // A save or command of the form runs (other than the one whose GUI step
    // runs now: a step carries its own save on).
    bool IsWritePending() const;
    // Anything of this form's is scheduled or running.
    bool IsBusy() const
    {
        return IsReadPending() || m_running[kWrite] > 0 || m_running[kOther] > 0;
    }
    // The form's epoch: a job (or a poll) of an older one is over; and its
    // read round (a read of an older one is over).
    quint64 Epoch() const { return m_epoch; }
    quint64 ReadEpoch() const { return m_readEpoch; }

    // Runs the form's Load() delayMs from now (RequestParam, Refresh, after
    // a save).
    void ScheduleRead(int delayMs = 10);
    // Every job of the form is over (its camera or page changed: readsOnly
    // false), or only its reads (a newer read round).
    void NewEpoch(bool readsOnly);
    // The form shows another camera: its last read's failure and "not
    // supported" were the other camera's.
    void NewCamera();
    // The form is destroyed: every job's result is dropped from here on.
    void EndForm() { ++m_epoch; }

    // The jobs a form starts (see CameraForm::Read, ReadQuiet, Call,
    // CallWrite, Job, Send).
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Read(ParamRecord<T>& record, ParamKey key = {})
    {
        FormJob job(NewChain(FormChain::Kind::Read));
        job.Read(record, key);
        return job;
    }
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob ReadQuiet(ParamRecord<T>& record, ParamKey key = {})
    {
        FormJob job(NewChain(FormChain::Kind::Read));
        job.ReadQuiet(record, key);
        return job;
    }
    template <class R>
    FormJob Call(std::function<R(DeviceObject&)> work, std::function<bool(const R&)> apply)
    {
        FormJob job(NewChain(FormChain::Kind::Other));
        job.Call<R>(std::move(work), std::move(apply));
        return job;
    }
    FormJob CallWrite(const QString& what, std::function<ZVK_RESULT(DeviceObject&)> work,
                      std::function<bool(const ZVK_RESULT&)> apply)
    {
        FormJob job(NewChain(FormChain::Kind::Other));
        job.CallWrite(what, std::move(work), std::move(apply));
        return job;
    }
    FormJob Job() { return FormJob(NewChain(FormChain::Kind::Other)); }
    // Sends work on the camera's lane and forgets its result (PTZ press and
    // release: they keep their order on the lane and are never dropped).
    void Send(std::function<void(DeviceObject&)> work);

    // For FormJob's steps: a new job of this form.
    QSharedPointer<FormChain> NewChain(FormChain::Kind kind);
    // A job that ended refused (nothing was sent).
    FormJob RefusedJob();
    // The job is counted in what runs from its start to its end.
    void JobStarted(FormChain& chain);
    void JobFinished(FormChain& chain);
    // A job that ends in a save (FormJob::Saving) is the form's write from
    // now: a Save clicked meanwhile follows it (QueuedBehindWrite).
    void CountAsWrite(FormChain& chain);

    // The read step of a job: the record untagged now, read on the lane,
    // applied on the GUI thread (ApplyRead).
    template <_ZVK_CONFIG_TYPE_E T>
    void AppendRead(const QSharedPointer<FormChain>& chain, ParamRecord<T>& record, ParamKey key,
                    bool formRead);
    template <_ZVK_CONFIG_TYPE_E T>
    FormChain::Step ApplyRead(ParamRecord<T>& record, const typename ParamRecord<T>::Record& read,
                              ZVK_RESULT result, ParamKey key, bool formRead, const QString& mac);

    // Runs fn on the GUI thread (the application object's thread), later.
    static void OnGuiThread(std::function<void()> fn);
    // Posts work on lane; its result closure runs on the GUI thread while
    // chain is current, and says how the chain goes on.
    void PostStep(const QSharedPointer<FormChain>& chain, FormChain::Continue next,
                  std::function<std::function<FormChain::Step()>()> work,
                  const QString& coalesceKey = QString());

    // Whether rows read from camera from (a list's rows, items or entries
    // that a command is built from: accounts, presets, tours, tracks, sound
    // files, certificate files, access points) may act: only while the form
    // shows that camera, no read of the form runs (it is about to replace
    // them) and the form's last read did not fail. Otherwise the page's box
    // says why ("The parameters are still being read. Please wait!" while a
    // read runs, else "Failed to get parameters!"), and the caller sends
    // nothing.
    bool RowFromShownCameraOrSay(const QString& from);

    // The label the form shows while it reads (tests and the screenshots).
    QLabel* LoadingLabel() const { return m_loadingLabel; }
    // How long a read runs before the label shows (150 ms; the screenshot
    // tour sets 0 to catch it once), from the next read on.
    static void SetLoadingLabelDelay(int ms);

private:
    enum
    {
        kRead = 0,
        kWrite = 1,
        kOther = 2,
    };

    // What a page says when the camera answers a read "not supported".
    static QString NotSupportedText();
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
    void UpdateLoadingLabel();

    FormHost& m_host;
    FennickApp* m_app;
    CameraFormWatch& m_watch;
    CameraFormRecords& m_records;
    QString m_mac;
    quint64 m_epoch = 1;
    quint64 m_readEpoch = 1;
    int m_pendingReads = 0;
    int m_running[3] = {0, 0, 0};
    QLabel* m_loadingLabel = nullptr;
    bool m_loadAfterWrite = false;
    quint64 m_begun = 0;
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

// ---------------------------------------------------------------------------
// The camera steps of a form's jobs: the read of a record (AppendRead, its
// answer applied by ApplyRead on the GUI thread), and FormJob's Read,
// ReadQuiet, Call and Work. The job's own machinery (the chain, the GUI
// steps) is formjob.cpp; the write step is cameraform_write.cpp.

template <_ZVK_CONFIG_TYPE_E T>
void CameraFormJobs::AppendRead(const QSharedPointer<FormChain>& chain, ParamRecord<T>& record,
                                ParamKey key, bool formRead)
{
    CameraFormJobs* self = this;
    ParamRecord<T>* target = &record;
    // From now until its answer the record is no read: a job that ends
    // before this step leaves nothing of an earlier read to be saved.
    CameraFormRecords::Untag(record);
    chain->Append(chain, [self, target, key, formRead](const QSharedPointer<FormChain>& c,
                                                       FormChain::Continue next) {
        CameraFormRecords::Clear(*target);
        const QSharedPointer<DeviceObject> camera = self->Camera();
        if (!camera)
            return next(formRead ? FormChain::Step::Refuse : FormChain::Step::Go);
        const QString mac = self->m_mac;
        // The buffer the worker reads into, prepared here on the GUI
        // thread (the worker never touches the form's record).
        auto read = recordcopy::Make<typename ParamRecord<T>::Record>();
        target->Preset(*read);
        self->PostStep(c, next, [self, camera, target, key, formRead, mac, read]() {
            const ZVK_RESULT result =
                camera->template GetParam<T>(*read, key.channel, key.index);
            return std::function<FormChain::Step()>(
                [self, target, key, formRead, mac, read, result]() {
                    return self->ApplyRead(*target, *read, result, key, formRead, mac);
                });
        });
    });
}

template <_ZVK_CONFIG_TYPE_E T>
FormChain::Step CameraFormJobs::ApplyRead(ParamRecord<T>& record,
                                          const typename ParamRecord<T>::Record& read,
                                          ZVK_RESULT result, ParamKey key, bool formRead,
                                          const QString& mac)
{
    CameraFormRecords::Clear(record);
    if (result != ZVK_OK) {
        if (!formRead)
            return FormChain::Step::Go;
        ReportReadFailure(result);
        return FormChain::Step::Fail;
    }
    CameraFormRecords::Take(record, read, mac, key);
    if (formRead) {
        m_watch.EndMarksAfterRead(&*record);
        ReadSucceeded();
    }
    m_records.FillBound(&record, &*record);
    return FormChain::Step::Go;
}

// FormJob's camera steps (templates over the jobs above).
#include "formjob_steps.h"
