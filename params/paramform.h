// ParamForm: the base of every page of the configuration tab.
//
// The tab creates each form once, hands it the key (MAC text) of the camera
// selected in its device tree with UpdateMac, and emits the form's own
// signals to drive it: RequestParam when its page becomes current (the form
// reads its camera), CloseVideo before another page shows (a form with a
// live preview closes it), StopPoller before its group changes page (a form
// with a background poller or test ends it). Every form connects these
// signals to its own handlers, directly, so each emission has run its handler
// when the emitting call returns.
//
// The life cycle every form shares (docs/DEVELOPING.md, "Parameter forms"):
//
//   - RequestParam and Refresh read 10 ms later (ScheduleRead), so the page
//     switch is handled first. The read is the form's Load().
//   - A record the form edits is a ParamRecord<T>: T's record plus the tag of
//     the read that filled it (camera key, type, channel, index). Only a
//     successful Read sets the tag; Read clears it first.
//   - Controls are filled under the loading flag (LoadingScope): watched
//     controls do not mark the form changed, and handlers that act on a
//     change test IsLoading() first.
//   - Save writes a record only when its tag matches the current camera and
//     key; otherwise nothing is sent and "Failed to get parameters!" shows.
//     The write goes to every checked camera (the controller's batch
//     SaveParam; failures reach the failed-device pop-up) or, where a form's
//     page says so, to the camera in focus alone.
//   - Commands (reboot, reset, accounts) go through Command(), the batch
//     ProcCmd.
//
// Everything runs on the GUI thread and every camera call of a form passes
// through Read, Save, Command or Camera() here, so moving the calls to a
// worker later changes this class alone.
#pragma once

#include "fennick/deviceobject.h"
#include "fennick/fennickapp.h"
#include "sdk/zvkconfig.hpp"

#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <cstring>
#include <functional>
#include <type_traits>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class TipLabel;

// Where a record lives on the camera: the channel and the index (stream,
// entry) of ZVKNET_GetParam / SetParam.
struct ParamKey
{
    unsigned long channel = 0;
    unsigned long index = 0;

    bool operator==(const ParamKey& o) const { return channel == o.channel && index == o.index; }
    bool operator!=(const ParamKey& o) const { return !(*this == o); }
};

// The tag of a successful read: which camera, type and key filled a record.
struct ReadTag
{
    QString mac;
    int type = -1;
    ParamKey key;

    bool operator==(const ReadTag& o) const
    {
        return mac == o.mac && type == o.type && key == o.key;
    }
};

// One configuration record of type T as a form holds it: the record that the
// controls show and a save sends, and the tag of the read that filled it.
template <_ZVK_CONFIG_TYPE_E T>
class ParamRecord
{
public:
    using Record = zvk::ConfigRecordT<T>;
    static constexpr _ZVK_CONFIG_TYPE_E kType = T;

    ParamRecord() { Clear(); }

    Record& operator*() { return m_record; }
    const Record& operator*() const { return m_record; }
    Record* operator->() { return &m_record; }
    const Record* operator->() const { return &m_record; }

    // Whether the record holds a successful read, and of what.
    bool IsRead() const { return m_read; }
    const ReadTag& Tag() const { return m_tag; }

private:
    friend class ParamForm;
    void Clear()
    {
        std::memset(static_cast<void*>(&m_record), 0, sizeof m_record);
        m_read = false;
        m_tag = ReadTag();
    }

    Record m_record;
    bool m_read = false;
    ReadTag m_tag;
};

class ParamForm : public QWidget
{
    Q_OBJECT

public:
    // The controller is theApp unless another is given (tests).
    explicit ParamForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~ParamForm() override;

    // The camera this form shows from now on; never reads by itself.
    virtual void UpdateMac(const QString& mac);
    QString Mac() const { return m_mac; }

    // Edited since the last good read or save (all watched controls, or one).
    bool IsChanged() const { return !m_changed.isEmpty(); }
    bool IsChanged(const QWidget* control) const { return m_changed.contains(control); }
    // True while Load() fills the controls.
    bool IsLoading() const { return m_loading > 0; }

    // The outcome of a save or command.
    enum class Outcome
    {
        Refused,   // nothing sent: no camera checked, no good read, a check failed
        Written,   // every camera written returned 0
        Failed,    // sent, and a camera refused or none was reachable
    };

    // A read is scheduled and has not run yet (for tests and callers that
    // must see the form filled).
    bool IsReadPending() const { return m_pendingReads > 0; }

signals:
    void RequestParam();
    void CloseVideo();
    void StopPoller();

protected:
    // The read of the form: called 10 ms after RequestParam or Refresh.
    // Forms that read override it; the base reads nothing.
    virtual void Load() {}

    // Runs Load() 10 ms from now (RequestParam, Refresh, after a save).
    void ScheduleRead(int delayMs = 10);

    FennickApp& App() const { return *m_app; }
    // The camera object of Mac() when it is logged in, else null.
    QSharedPointer<DeviceObject> Camera() const;

    // Reads T at key into record. The record is zero-filled and its tag
    // cleared first; only a result of 0 tags it (and clears the changed
    // state). No camera or a camera not logged in: false, silently. Another
    // result: the box "Get Parameters" / "Failed to get parameters!", false.
    template <_ZVK_CONFIG_TYPE_E T>
    bool Read(ParamRecord<T>& record, ParamKey key = {})
    {
        return ReadWith(record, key, /*formRead=*/true);
    }
    // The same without the box and without touching the changed state:
    // reads that only inform a check (the ports an NTP port must avoid).
    template <_ZVK_CONFIG_TYPE_E T>
    bool ReadQuiet(ParamRecord<T>& record, ParamKey key = {})
    {
        return ReadWith(record, key, false);
    }

    // Where a save goes.
    enum class Target
    {
        Checked,   // the controller's batch: every checked and logged-in camera
        Focus,     // the camera of Mac() alone
    };

    // Saves record to the cameras, in this order:
    //   no camera checked: box "Please check the device!", nothing sent;
    //   record not read from this camera at this key: box "Failed to get
    //   parameters!", nothing sent;
    //   else fill(record) copies the controls in and the record is written.
    // The outcome also shows on tip (success or failure), when one is given.
    template <_ZVK_CONFIG_TYPE_E T, class Fill>
    Outcome Save(ParamRecord<T>& record, Fill&& fill, ParamKey key = {},
                 TipLabel* tip = nullptr, Target target = Target::Checked)
    {
        if (!MaySave(record.m_read, record.m_tag, T, key, target))
            return Outcome::Refused;
        fill(*record);
        ZVK_RESULT result = ZVK_ERR_GENERAL;
        if (target == Target::Checked) {
            result = App().template SaveParam<T>(*record, key.channel, key.index);
        } else if (const auto camera = Camera()) {
            result = camera->template SetParam<T>(*record, key.channel, key.index);
        }
        return Finish(result == ZVK_OK, tip);
    }

    // A device command on every checked and logged-in camera (the batch
    // ProcCmd: failures reach the failed-device pop-up). Refused, with
    // nothing sent, when the camera of Mac() is missing or not logged in.
    Outcome Command(ZVK_CMD_TYPE command, const QByteArray& input = QByteArray(),
                    const QByteArray& output = QByteArray(), unsigned long value = 0,
                    TipLabel* tip = nullptr);

    // Whether at least one camera is checked; when not, the box
    // "Setup Parameters" / "Please check the device!".
    bool CheckedOrSay();

    // The changed state follows these controls: a change outside the
    // loading flag marks the control (and the form) changed.
    void WatchChanges(std::initializer_list<QWidget*> controls);
    void MarkChanged(const QWidget* control);

    // While alive, the form is loading: fill controls inside one.
    class LoadingScope
    {
    public:
        explicit LoadingScope(ParamForm* form) : m_form(form) { ++m_form->m_loading; }
        ~LoadingScope() { --m_form->m_loading; }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        ParamForm* m_form;
    };

    // The form's information box (modal, the form as parent).
    void Inform(const QString& title, const QString& text);

private:
    template <_ZVK_CONFIG_TYPE_E T>
    bool ReadWith(ParamRecord<T>& record, ParamKey key, bool formRead)
    {
        record.Clear();
        const auto camera = Camera();
        if (!camera)
            return false;
        const ZVK_RESULT result = camera->template GetParam<T>(*record, key.channel, key.index);
        if (result != ZVK_OK) {
            record.Clear();
            if (formRead)
                ReportReadFailure();
            return false;
        }
        record.m_read = true;
        record.m_tag = ReadTag{Mac(), int(T), key};
        if (formRead)
            m_changed.clear();
        return true;
    }
    bool MaySave(bool read, const ReadTag& tag, int type, ParamKey key, Target target);
    Outcome Finish(bool ok, TipLabel* tip);
    void ReportReadFailure();

    FennickApp* m_app;
    QString m_mac;
    int m_pendingReads = 0;
    int m_loading = 0;
    QSet<const QWidget*> m_changed;
};
