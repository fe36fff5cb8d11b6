// The change watch and the user's edits: which controls the user changed
// since they were last filled, and how those edits reach the records
// (RecordBindingBase::StoreEdits) and end after a read or an accepted write.
#include "cameraform_watch.h"

#include "fieldbinding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <utility>

void CameraFormWatch::WatchChanges(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        WatchChange(control);
}

void CameraFormWatch::WatchChange(QWidget* control)
{
    const QWidget* key = control;
    // A control gone leaves its entry with a null pointer (compared as
    // "differs"); a new control at its address takes the entry over.
    const auto it = m_filled.constFind(key);
    if (it == m_filled.constEnd() || !it->control)
        m_filled.insert(key, Filled{control, ControlState(control)});
    auto mark = [this, key]() { ControlChanged(key); };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QObject::connect(edit, &QLineEdit::textChanged, m_context, mark);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_context, mark);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::toggled, m_context, mark);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), m_context, mark);
    else if (auto* time = qobject_cast<QDateTimeEdit*>(control))
        QObject::connect(time, &QDateTimeEdit::dateTimeChanged, m_context, mark);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        QObject::connect(slider, &QSlider::valueChanged, m_context, mark);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        QObject::connect(text, &QPlainTextEdit::textChanged, m_context, mark);
}

void CameraFormWatch::BeginLoading()
{
    ++m_loading;
    FillStart start;
    for (auto it = m_filled.constBegin(); it != m_filled.constEnd(); ++it) {
        if (!it->control)
            continue;
        const QVariant shown = ControlState(it->control);
        start.shown.insert(it.key(), shown);
        if (!m_changed.contains(it.key()))
            continue;
        start.marked.insert(it.key());
        if (shown != it->state)
            start.edits.insert(it.key());
    }
    m_fillStarts.push_back(std::move(start));
}

void CameraFormWatch::EndLoading()
{
    if (m_loading <= 0)
        return;
    --m_loading;
    // This fill is over (each, nested or not, settles what it filled): a
    // control it changed shows "as read" now, unless it was the user's edit
    // when the fill began, or the user's change came during the fill (an
    // edit kept across a read, set again): then it stays an edit while it
    // shows something else than its filled value. A control the user had
    // put back to its filled value was no edit: what the fill shows is its
    // filled value now. Signals or none.
    if (!m_fillStarts.empty()) {
        const FillStart start = std::move(m_fillStarts.back());
        m_fillStarts.pop_back();
        for (auto it = start.shown.constBegin(); it != start.shown.constEnd(); ++it) {
            const QWidget* control = it.key();
            const auto f = m_filled.constFind(control);
            if (f == m_filled.constEnd() || !f->control)
                continue;
            const bool markedInFill = m_changed.contains(control) && !start.marked.contains(control);
            if (start.edits.contains(control) || markedInFill)
                continue;
            if (ControlState(f->control) != it.value())
                EndMark(control);
        }
    }
    if (m_loading == 0 && !m_changed.isEmpty())
        StoreEdits();
}

bool CameraFormWatch::IsChanged() const
{
    for (const QWidget* control : m_changed) {
        if (DiffersFromFilled(control))
            return true;
    }
    return false;
}

bool CameraFormWatch::DiffersFromFilled(const QWidget* control) const
{
    const auto it = m_filled.constFind(control);
    if (it == m_filled.constEnd() || !it->control || !it->state.isValid())
        return true;
    return ControlState(it->control) != it->state;
}

QVariant CameraFormWatch::ControlState(const QWidget* control)
{
    if (!control)
        return QVariant();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        // By the value picked, not its place: a list filled again with
        // other entries still shows the same pick.
        const QVariant data = combo->currentData();
        return QVariantList{data.isValid() ? data : QVariant(combo->currentText())};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() ? QVariant(button->isChecked()) : QVariant();
    if (auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (auto* time = qobject_cast<const QDateTimeEdit*>(control))
        return time->dateTime();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return slider->value();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    return QVariant();
}

void CameraFormWatch::Refilled(const QWidget* control)
{
    auto it = m_filled.find(control);
    if (it != m_filled.end() && it->control)
        it->state = ControlState(it->control);
}

void CameraFormWatch::EndMark(const QWidget* control)
{
    m_changed.remove(control);
    Refilled(control);
}

void CameraFormWatch::ControlChanged(const QWidget* control)
{
    // A fill's change is settled when the fill ends (EndLoading).
    if (IsLoading())
        return;
    m_changed.insert(control);
    StoreEdits();
}

void CameraFormWatch::EndMarks(const std::vector<QWidget*>& controls)
{
    for (const QWidget* control : controls)
        EndMark(control);
}

void CameraFormWatch::MarkChanged(const QWidget* control)
{
    m_changed.insert(control);
    if (!IsLoading())
        StoreEdits();
}

QHash<const QWidget*, QVariant> CameraFormWatch::ScreenStates() const
{
    QHash<const QWidget*, QVariant> out;
    for (const QWidget* w : m_context->findChildren<QWidget*>()) {
        const QVariant state = ControlState(w);
        if (state.isValid())
            out.insert(w, state);
    }
    return out;
}

CameraFormWatch::MarkedControls CameraFormWatch::MarkedStates() const
{
    MarkedControls out;
    for (const QWidget* control : m_changed) {
        const auto it = m_filled.constFind(control);
        if (it != m_filled.constEnd() && it->control && DiffersFromFilled(control))
            out.push_back({it->control, it->control->objectName(), ControlState(it->control)});
    }
    return out;
}

void CameraFormWatch::Reapply(const MarkedControls& states)
{
    // Each is the user's change again (marked first: this may run while a
    // camera's answer is applied), an edit while it shows something else
    // than the read filled.
    for (const KeptEdit& s : states) {
        // A read that makes its controls anew (a table's cells) has a
        // watched control of the same name in the old one's place (the old
        // one may live on until the event loop deletes it).
        QWidget* control = s.control.data();
        const QVariant& state = s.state;
        if (!s.name.isEmpty()) {
            QWidget* other = nullptr;
            int others = 0;
            for (QWidget* w : m_context->findChildren<QWidget*>(s.name)) {
                if (w != control && m_filled.contains(w)) {
                    other = w;
                    ++others;
                }
            }
            if (others == 1)
                control = other;
            else if (others > 1)
                control = nullptr;
        }
        if (!control)
            continue;
        MarkChanged(control);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(state.toString());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            const QVariant want = state.toList().value(0);
            int at = combo->findData(want);
            if (at < 0)
                at = combo->findText(want.toString());
            if (at >= 0)
                combo->setCurrentIndex(at);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (button->isCheckable() && button->isChecked() != state.toBool())
                button->click();
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(state.toInt());
        } else if (auto* time = qobject_cast<QDateTimeEdit*>(control)) {
            time->setDateTime(state.toDateTime());
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
            slider->setValue(state.toInt());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
            text->setPlainText(state.toString());
        }
    }
}

void CameraFormWatch::StoreEdits()
{
    const QList<RecordBindingBase*> bindings = m_allBindings;
    for (RecordBindingBase* b : bindings)
        b->StoreEdits();
}

CameraFormWatch::Editing CameraFormWatch::EndEditing(RecordBindingBase& binding)
{
    Editing editing;
    for (const QWidget* control : binding.Controls()) {
        const auto f = m_filled.constFind(control);
        if (f == m_filled.constEnd() || !f->control)
            continue;
        editing.filled.emplace_back(control, f->state);
        if (IsChanged(control))
            editing.marked.push_back(control);
    }
    binding.DropMarks();
    for (const QWidget* control : binding.Controls())
        EndMark(control);
    return editing;
}

void CameraFormWatch::ResumeEditing(const Editing& editing)
{
    for (const auto& [control, state] : editing.filled) {
        auto f = m_filled.find(control);
        if (f != m_filled.end() && f->control)
            f->state = state;
    }
    for (const QWidget* control : editing.marked)
        if (m_filled.contains(control))
            m_changed.insert(control);
    if (!IsLoading())
        StoreEdits();
}

void CameraFormWatch::EndMarksAfterRead(const void* record)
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

CameraFormWatch::ControlStates CameraFormWatch::ShownStates(
    const std::vector<RecordBindingBase*>& bindings) const
{
    ControlStates out;
    for (RecordBindingBase* b : bindings)
        for (const QWidget* control : b->Controls())
            out.emplace_back(control, ControlState(control));
    return out;
}

CameraFormWatch::ControlStates CameraFormWatch::UnboundMarkedStates() const
{
    ControlStates out;
    for (const QWidget* control : m_changed) {
        const bool bound = std::any_of(m_allBindings.begin(), m_allBindings.end(),
                                       [control](RecordBindingBase* b) { return b->Binds(control); });
        if (!bound)
            out.emplace_back(control, ControlState(control));
    }
    return out;
}

void CameraFormWatch::EndUnboundMarksAfterWrite(const ControlStates& atClick)
{
    for (const auto& s : atClick) {
        const QWidget* control = s.first;
        if (!m_changed.contains(control))
            continue;
        if (ControlState(control) == s.second) {
            EndMark(control);
            continue;
        }
        auto f = m_filled.find(control);
        if (f != m_filled.end() && f->control)
            f->state = s.second;
    }
}

void CameraFormWatch::EndMarksAfterWrite(const std::vector<RecordBindingBase*>& carried,
                                    std::size_t from, std::size_t to, const void* record,
                                    const void* written, std::size_t size,
                                    const ControlStates& atClick)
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
        for (const QWidget* control : b->Controls()) {
            // What it showed at the click is what the camera holds now: a
            // control changed since then stays the user's edit against it.
            const auto at = std::find_if(atClick.begin(), atClick.end(),
                                         [control](const auto& s) { return s.first == control; });
            if (at == atClick.end() || ControlState(control) == at->second) {
                EndMark(control);
                continue;
            }
            auto f = m_filled.find(control);
            if (f != m_filled.end() && f->control)
                f->state = at->second;
        }
    }
}

void CameraFormWatch::EndAllEdits()
{
    const QList<const QWidget*> marked = m_changed.values();
    for (const QWidget* control : marked)
        EndMark(control);
    for (RecordBindingBase* b : m_allBindings)
        b->DropEdits();
}

void CameraFormWatch::BeginRead(bool round)
{
    if (std::exchange(m_readAfterWrite, false))
        m_reapply = MarkedStates();
    else if (round)
        m_reapply.clear();
}

void CameraFormWatch::ReapplyKept()
{
    if (!m_reapply.empty()) {
        const auto states = std::move(m_reapply);
        m_reapply.clear();
        Reapply(states);
    }
}

void CameraFormWatch::EndReadAfterWrite()
{
    m_readAfterWrite = false;
    m_reapply.clear();
}
