// RecordBinding's members that need the form's change watch (templates;
// cameraform_records.h includes this file): a binding registers with the
// watch, and its rows follow the watch's marks and loading flag.
#pragma once

#include "cameraform_watch.h"
#include "fieldbinding.h"

template <class R>
RecordBinding<R>::RecordBinding(CameraFormWatch* watch, R* record) : m_watch(watch), m_record(record)
{
    m_watch->AddBinding(this);
}

template <class R>
RecordBinding<R>::~RecordBinding()
{
    Wipe(m_base);
    Wipe(m_last);
    m_watch->RemoveBinding(this);
}

template <class R>
RecordBinding<R>& RecordBinding<R>::Field(QWidget* control, Loader load, Storer store,
                                          Verifier verify)
{
    m_rows.push_back(Row{control, std::move(load), std::move(store), std::move(verify)});
    if (control) {
        m_watch->WatchChange(control);
        const QWidget* key = control;
        CameraFormWatch* form = m_watch;
        std::shared_ptr<QSet<const QWidget*>> edited = m_edited;
        fieldbinding::OnChange(control, [form, key, edited]() {
            // A fill's change is no edit; the user's stays an edit while
            // the control shows something else than its filled value,
            // whatever a refill showed in between.
            if (!form->IsLoading())
                edited->insert(key);
        });
    }
    return *this;
}

template <class R>
RecordBinding<R>& RecordBinding<R>::ShowWhen(QWidget* shown, QAbstractButton* box)
{
    m_shows.push_back([shown, box]() { shown->setVisible(box->isChecked()); });
    QObject::connect(box, &QAbstractButton::toggled, shown,
                     [shown](bool on) { shown->setVisible(on); });
    return *this;
}

template <class R>
bool RecordBinding<R>::IsEdited(const QWidget* control) const
{
    return (m_edited->contains(control) || m_watch->IsChanged(control))
           && m_watch->DiffersFromFilled(control);
}
