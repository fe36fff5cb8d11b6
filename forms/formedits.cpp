// The change watch and the user's edits: which controls the user changed
// since they were last filled, and how those edits reach the records
// (RecordBindingBase::StoreEdits) and end after a read or an accepted write.
#include "cameraform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>

void CameraForm::WatchChanges(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        WatchChange(control);
}

void CameraForm::WatchChange(QWidget* control)
{
    const QWidget* key = control;
    // A control gone leaves its entry with a null pointer (compared as
    // "differs"); a new control at its address takes the entry over.
    const auto it = m_filled.constFind(key);
    if (it == m_filled.constEnd() || !it->control) {
        m_filled.insert(key, Filled{control, ControlState(control)});
        m_forced.remove(key);
    }
    auto mark = [this, key]() { ControlChanged(key); };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, mark);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, mark);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, mark);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, mark);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        connect(slider, &QSlider::valueChanged, this, mark);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        connect(text, &QPlainTextEdit::textChanged, this, mark);
}

void CameraForm::MarkChanged(const QWidget* control)
{
    // The user's, whatever fills the control now (an edit kept across a
    // read of the page): it goes into its record now, or when the fill ends.
    m_changed.insert(control);
    m_forced.insert(control);
    if (!IsLoading())
        StoreEdits();
}

bool CameraForm::IsChanged() const
{
    for (const QWidget* control : m_changed) {
        if (DiffersFromFilled(control))
            return true;
    }
    return false;
}

bool CameraForm::DiffersFromFilled(const QWidget* control) const
{
    if (m_forced.contains(control))
        return true;
    const auto it = m_filled.constFind(control);
    if (it == m_filled.constEnd() || !it->control || !it->state.isValid())
        return true;
    return ControlState(it->control) != it->state;
}

QVariant CameraForm::ControlState(const QWidget* control)
{
    if (!control)
        return QVariant();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return QVariantList{combo->currentIndex(), combo->currentText(), combo->currentData()};
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() ? QVariant(button->isChecked()) : QVariant();
    if (auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return slider->value();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    return QVariant();
}

void CameraForm::Refilled(const QWidget* control)
{
    m_forced.remove(control);
    auto it = m_filled.find(control);
    if (it != m_filled.end() && it->control)
        it->state = ControlState(it->control);
}

void CameraForm::EndMark(const QWidget* control)
{
    m_changed.remove(control);
    Refilled(control);
}

void CameraForm::ControlChanged(const QWidget* control)
{
    if (IsLoading()) {
        // A refill: the control shows something else than the user's edit,
        // which is over (it went into its record when the user made it).
        EndMark(control);
        return;
    }
    m_changed.insert(control);
    StoreEdits();
}

void CameraForm::StoreEdits()
{
    const QList<RecordBindingBase*> bindings = m_allBindings;
    for (RecordBindingBase* b : bindings)
        b->StoreEdits();
}

void CameraForm::EndEditing(RecordBindingBase& binding)
{
    binding.DropMarks();
    for (const QWidget* control : binding.Controls())
        EndMark(control);
}

void CameraForm::EndMarksAfterRead(const void* record)
{
    for (RecordBindingBase* b : m_allBindings) {
        if (b->RecordData() == record)
            b->DropEdits();
    }
    // Controls of this record, and controls bound to no record: the page
    // fills them from its reads.
    for (auto it = m_changed.begin(); it != m_changed.end();) {
        bool other = false;
        bool mine = false;
        for (RecordBindingBase* b : m_allBindings) {
            if (b->Binds(*it))
                (b->RecordData() == record ? mine : other) = true;
        }
        if (mine || !other) {
            const QWidget* control = *it;
            it = m_changed.erase(it);
            Refilled(control);
        } else {
            ++it;
        }
    }
}

void CameraForm::EndMarksAfterWrite(const std::vector<RecordBindingBase*>& carried,
                                    std::size_t from, std::size_t to, const void* record,
                                    const void* written, std::size_t size)
{
    const auto* m = static_cast<const unsigned char*>(record);
    const auto* w = static_cast<const unsigned char*>(written);
    for (RecordBindingBase* b : carried) {
        if (!m_allBindings.contains(b))
            continue;
        // The bytes that went out as the user made them are sent; a byte
        // the save set otherwise (a delete that writes the list as read)
        // stays an edit.
        for (std::size_t i = from; i < to && i < size; ++i) {
            if (m[i] == w[i])
                b->EndTouched(i, i + 1);
        }
        b->DropMarks();
        for (const QWidget* control : b->Controls())
            EndMark(control);
    }
}

std::vector<RecordBindingBase*> CameraForm::Carried(const void* record, const SaveTo& to) const
{
    if (!to.carry.empty())
        return to.carry;
    std::vector<RecordBindingBase*> all;
    for (RecordBindingBase* b : m_allBindings) {
        if (b->RecordData() == record)
            all.push_back(b);
    }
    return all;
}
