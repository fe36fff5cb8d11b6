// RecordBinding's members that need the form (templates; cameraform.h
// includes this file): a binding registers with its form, and its rows
// follow the form's change watch and loading flag.
#pragma once

#include "cameraform.h"

template <class R>
RecordBinding<R>::RecordBinding(CameraForm* form, R* record) : m_form(form), m_record(record)
{
    m_form->AddBinding(this);
}

template <class R>
RecordBinding<R>::~RecordBinding()
{
    Wipe(m_base);
    Wipe(m_last);
    m_form->RemoveBinding(this);
}

template <class R>
RecordBinding<R>& RecordBinding<R>::Field(QWidget* control, Loader load, Storer store,
                                          Verifier verify)
{
    m_rows.push_back(Row{control, std::move(load), std::move(store), std::move(verify)});
    if (control) {
        m_form->WatchChange(control);
        const QWidget* key = control;
        CameraForm* form = m_form;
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
    return (m_edited->contains(control) || m_form->IsChanged(control))
           && m_form->DiffersFromFilled(control);
}

template <class R>
int RecordBinding<R>::CutAndUnedited() const
{
    int n = 0;
    for (const Cut& c : m_cuts) {
        if (*c.cut && !IsEdited(c.control))
            ++n;
    }
    return n;
}
