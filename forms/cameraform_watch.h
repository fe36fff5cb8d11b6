// CameraFormWatch: the change watch of a camera form (CameraForm holds
// one). It keeps what each watched control showed when it was last filled,
// which controls the user changed since (the marks), the one road of every
// fill (LoadingScope, FillScope), how the user's edits reach the records
// (RecordBindingBase::StoreEdits) and end after a read or an accepted write,
// and the edits shown again over the read that follows a write the camera
// took. It knows the records' bindings (they register here) and nothing of
// the camera, the jobs or the saves.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

class CameraForm;
class QObject;
class RecordBindingBase;

class CameraFormWatch
{
public:
    using ControlStates = std::vector<std::pair<const QWidget*, QVariant>>;
    // An edit kept across a read: the control, its object name (a read
    // that makes its controls anew, as a table's cells, has a control of
    // the same name in its place) and what it showed.
    struct KeptEdit
    {
        QPointer<QWidget> control;
        QString name;
        QVariant state;
    };
    using MarkedControls = std::vector<KeptEdit>;

    // context: the form, which holds the watch's connections.
    explicit CameraFormWatch(QObject* context) : m_context(context) {}
    CameraFormWatch(const CameraFormWatch&) = delete;
    CameraFormWatch& operator=(const CameraFormWatch&) = delete;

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

    // The changed state follows these controls: a change outside the
    // loading flag marks the control (and the form) changed.
    void WatchChanges(std::initializer_list<QWidget*> controls);
    void WatchChange(QWidget* control);
    // What a binding's controls were filled with, and which of them the
    // user had changed, when they went to show something else (another
    // stream): shown again, those edits are the user's again, against the
    // same filled values (ResumeEditing).
    struct Editing
    {
        std::vector<std::pair<const QWidget*, QVariant>> filled;
        std::vector<const QWidget*> marked;
    };
    // The user's edits through binding stay in its record, but its controls
    // show something else from now on (another stream): their marks end,
    // so that nothing the page fills there counts as the user's. Returns
    // what the controls were filled with and which were edits.
    Editing EndEditing(RecordBindingBase& binding);
    // The controls show again what editing was taken from: each compares
    // with what it was filled with then, and the user's edits of then are
    // marked again (an edit while it shows something else than that).
    void ResumeEditing(const Editing& editing);
    // The user's edits of controls bound to no record end (a page that
    // shows another entry of its own in the same controls, as the alarm
    // action editor another action): what each shows now is its filled
    // value, so that nothing the page fills there counts as the user's.
    void EndMarks(const std::vector<QWidget*>& controls);
    // Takes what control shows as the user's own change (an edit kept
    // across a read and shown again): like any change of the user's, an
    // edit only while it shows something else than its filled value.
    void MarkChanged(const QWidget* control);
    // Sets each control to the state it had (ControlState) as the user's
    // own change: an edit kept across a read is compared with what the read
    // filled, by value.
    void Reapply(const MarkedControls& states);
    // The watched controls the user marked, with what they show now.
    MarkedControls MarkedStates() const;
    // What every control of the form that holds a value shows now,
    // watched or not (a channel, stream or area chooser picks the record a
    // save writes).
    QHash<const QWidget*, QVariant> ScreenStates() const;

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
        // The fill of form's watch (a page passes itself).
        explicit LoadingScope(CameraForm* form);
        explicit LoadingScope(CameraFormWatch& watch) : m_watch(&watch) { m_watch->BeginLoading(); }
        ~LoadingScope() { m_watch->EndLoading(); }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        CameraFormWatch* m_watch;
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
    void BeginLoading();
    void EndLoading();

    // The bindings of the form's records register here for their life.
    void AddBinding(RecordBindingBase* binding) { m_allBindings.append(binding); }
    void RemoveBinding(RecordBindingBase* binding) { m_allBindings.removeAll(binding); }

    // The form shows another camera: the user's edits were the other
    // camera's; every mark and every binding's edits end.
    void EndAllEdits();
    // The user's edits end: of record's controls and the controls bound to
    // no record after a good read of it; of record's controls after a write
    // of it that the camera accepted.
    void EndMarksAfterRead(const void* record);
    // What the controls of bindings show now (ControlState).
    ControlStates ShownStates(const std::vector<RecordBindingBase*>& bindings) const;
    // record and written (size bytes each): the form's record and what was
    // written of it; an edit the write did not carry as made stays, and so
    // does the mark of a control changed since the click (atClick).
    // The marked controls bound to no record (a page's own cells and
    // switches), with what they show now. A save of the whole form sends
    // them as they showed at its click: once the camera took it, each is
    // no edit while it still shows that, and an edit against it if the user
    // changed it meanwhile.
    ControlStates UnboundMarkedStates() const;
    void EndUnboundMarksAfterWrite(const ControlStates& atClick);
    void EndMarksAfterWrite(const std::vector<RecordBindingBase*>& carried, std::size_t from,
                            std::size_t to, const void* record, const void* written,
                            std::size_t size, const ControlStates& atClick);

    // A write the camera took: the page's read after it keeps the edits
    // the user made since the click, shown again after it.
    void ReadAfterWrite() { m_readAfterWrite = true; }
    // A write whose camera moves: no read after the writes before it.
    void NoReadAfterWrite() { m_readAfterWrite = false; }
    bool IsReadAfterWrite() const { return m_readAfterWrite; }
    // A read of the form begins (round: a read round of ScheduleRead, else
    // a page's own read): after a write the camera took, what the user
    // edited since the save's click is kept, to be shown again once the
    // read has filled (ReapplyKept); a read round keeps nothing else.
    void BeginRead(bool round);
    // Every job of the form is over: the edits kept across the read are
    // shown again.
    void ReapplyKept();
    // The camera or the visit changed: nothing waits for its jobs.
    void EndReadAfterWrite();
    // What control shows now is its filled value, marked or not: for a
    // refill that gives a list the user picked from entries of another
    // range, what it shows for the camera's value before the user's pick
    // is set again (the pick is then compared with that).
    void Refilled(const QWidget* control);

private:
    // The control's mark ends: what it shows now is its filled value.
    void EndMark(const QWidget* control);
    // A change of control: the user's (outside the loading flag) goes
    // into its record at once; any other ends the control's edit (a refill).
    void ControlChanged(const QWidget* control);

    QObject* m_context;
    int m_loading = 0;
    QSet<const QWidget*> m_changed;
    // What each watched control showed when it was last filled.
    struct Filled
    {
        QPointer<QWidget> control;
        QVariant state;
    };
    QHash<const QWidget*, Filled> m_filled;
    // What each watched control showed when each running fill began, which
    // were marked then, and which of those were edits (showing something
    // else than filled).
    struct FillStart
    {
        QHash<const QWidget*, QVariant> shown;
        QSet<const QWidget*> marked;
        QSet<const QWidget*> edits;
    };
    std::vector<FillStart> m_fillStarts;
    // A write the camera took: the page's read after it keeps the edits
    // the user made since the click, shown again after it.
    bool m_readAfterWrite = false;
    MarkedControls m_reapply;
    // Every binding of the form's records (Bind's and those a page holds).
    QList<RecordBindingBase*> m_allBindings;
};
