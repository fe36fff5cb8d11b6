// What the field bindings (fieldbinding.h) and the pages use on controls and
// on a record's fields: choice lists over device values, the fixed-width
// text fields of the records, and the small helpers of a binding's rows
// (a field by member pointer or function, a number edit's validator and
// range text, the mark of a cut text, a control's change signal).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

// One choice list item: its shown text and the device value it stands for.
struct Choice
{
    QString text;
    int value;
};

// Fills combo with the choices, each value as item data (Qt::UserRole).
void FillChoices(QComboBox* combo, const QVector<Choice>& choices);
// Selects the first item whose data is value; when none is, the item whose
// value is nearest (the first of two as near), never the item shown before.
// Returns whether value was found.
bool SelectValue(QComboBox* combo, int value);
// The index of the first item whose data is value, or -1.
int IndexOfValue(const QComboBox* combo, int value);
// The current item's data as an integer (0 when there is no item).
int CurrentValue(const QComboBox* combo);

// Text fields of records are fixed-width byte arrays holding UTF-8 and a
// terminating zero.
namespace fieldtext {

// Whether text fits a field of width bytes with its terminator.
bool Fits(const QString& text, std::size_t width);

// The field's text: its bytes up to the first zero or the field's end, as
// UTF-8.
template <std::size_t N>
QString Get(const char (&field)[N])
{
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

// A camera's text as a control shows it: fennick::ShownCameraText (control
// and bidirectional characters as visible escapes). Only for showing: what
// goes back to the camera is the text as read.
QString Shown(const QString& text);
// Shows a camera's text in edit in its neutral form and keeps the text
// itself on the edit; FromEdit gives it back while the edit still shows it
// (what the user typed otherwise). An edit filled this way sends the
// camera's own bytes, never its escapes, unless the user changed it.
void ShowInEdit(QLineEdit* edit, const QString& text);
QString FromEdit(const QLineEdit* edit);

// Whether the field is full to its last byte (its terminator's place
// included, or all but a cut multi-byte character): the camera's text may
// have been longer and was cut to fit.
bool LooksCut(const char* field, std::size_t width);

// Writes text into the field, zero-filling the rest; false (field unchanged)
// when it does not fit. Forms check with Fits first and say why.
template <std::size_t N>
bool Put(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!Fits(text, N))
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

}  // namespace fieldtext

namespace fieldbinding {

// The field acc names in record r, as a reference.
template <class R, class Acc>
decltype(auto) Ref(R& r, const Acc& acc)
{
    if constexpr (std::is_member_object_pointer<Acc>::value)
        return (r.*acc);
    else
        return acc(r);
}

// Marks edit as holding a text that was cut on reading (tooltip), or clears
// the mark.
void MarkCut(QLineEdit* edit, bool cut);
// "Please enter a number from min to max!"
QString RangeText(qint64 min, qint64 max);
// Digits only (a leading minus when min < 0), at most as many as max needs;
// an edit that has its own validator keeps it.
void InstallNumberValidator(QLineEdit* edit, qint64 min, qint64 max);
// Calls changed whenever control's value changes (the signal the form's
// change watch uses for its kind: a text, an index, a toggle, a value).
void OnChange(QWidget* control, std::function<void()> changed);

template <class R, class Acc>
using FieldType = std::remove_reference_t<decltype(Ref(std::declval<R&>(), std::declval<const Acc&>()))>;

}  // namespace fieldbinding
