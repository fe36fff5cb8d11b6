/*
 * Copies each control's state, by its kind, into a map keyed by the widget's pointer, so later
 * lookups read the copy and not the widget.
 */
#include "shownvalues.h"

#include "fieldcontrols.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void ShownValues::Take(const QWidget* control, bool edited)
{
    Shown shown;
    shown.edited = edited;
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        shown.text = edit->text();
    } else if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        shown.index = combo->currentIndex();
        shown.value = CurrentValue(combo);
    } else if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        shown.checked = button->isChecked();
    }
    // Taking a control again replaces its earlier entry.
    m_values.insert(control, shown);
}

bool ShownValues::AnyEdited() const
{
    for (const Shown& s : m_values)
        if (s.edited)
            return true;
    return false;
}

long ShownValues::Number(const QWidget* control) const
{
    bool ok = false;
    const long v = Text(control).toLong(&ok, 10);
    // Empty text, "12a" or a number too large for long all give 0.
    return ok ? v : 0;
}
