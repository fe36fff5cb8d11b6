// What a form's controls showed at a save's click, held apart from the
// widgets: a save's fill takes the user's edits from here, so that what
// goes out is built from the screen at the click, and the same edits can be
// set into any camera's own record on that camera's lane (a widget is only
// ever touched on the GUI thread; here it is a key and nothing more).
//
//   ShownValues shown;
//   shown.Take(m_name, Edited(m_name));      // on the GUI thread, at the click
//   Save(m_actions, [shown](Actions& r) {    // on any thread, on any record
//       if (shown.IsEdited(m_name)) Put(r.name, shown.Text(m_name));
//   }, to);
#pragma once

#include <QHash>
#include <QString>

class QWidget;

class ShownValues
{
public:
    // Keeps what control shows now and whether it is the user's edit (a
    // line edit's text, a list's picked value and place, a box's check).
    void Take(const QWidget* control, bool edited);

    bool IsEdited(const QWidget* control) const { return m_values.value(control).edited; }
    // Whether any control taken was an edit.
    bool AnyEdited() const;
    // A line edit's text.
    QString Text(const QWidget* control) const { return m_values.value(control).text; }
    // A line edit's text as a whole number (0 when it is none).
    long Number(const QWidget* control) const;
    // A list's picked value (its item data as a number) and its place (-1:
    // none picked).
    int Value(const QWidget* control) const { return m_values.value(control).value; }
    int Index(const QWidget* control) const { return m_values.value(control).index; }
    // A check box's or radio button's check.
    bool Checked(const QWidget* control) const { return m_values.value(control).checked; }

private:
    struct Shown
    {
        bool edited = false;
        QString text;
        int value = 0;
        int index = -1;
        bool checked = false;
    };
    QHash<const QWidget*, Shown> m_values;
};
