// Helpers of the parameter forms (their tip label is ui/tiplabel.h): the
// channel/stream selector, choice lists carrying device values, and the
// fixed-width text fields of the records.
#pragma once

#include "paramform.h"
#include "ui/tiplabel.h"

#include <QObject>
#include <functional>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstring>

class QComboBox;
#include <QLabel>

// One choice list item: its shown text and the device value it stands for.
struct Choice
{
    QString text;
    int value;
};

// Fills combo with the choices, each value as item data (Qt::UserRole).
void FillChoices(QComboBox* combo, const QVector<Choice>& choices);
// Selects the first item whose data is value; keeps the current item when
// none is. Returns whether one was found.
bool SelectValue(QComboBox* combo, int value);
// The current item's data as an integer (0 when there is no item).
int CurrentValue(const QComboBox* combo);

// The channel/stream selector of a form whose record is read per channel or
// stream: a combo box whose items carry a ParamKey. A change by the user
// (outside the loading flag) reads the form again.
class KeySelector : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        QString text;
        ParamKey key;
    };
    // onChange: what a change does (the form's deferred read).
    KeySelector(QComboBox* combo, ParamForm* form, std::function<void()> onChange);

    void SetItems(const QVector<Item>& items);
    ParamKey Key() const;

private:
    QComboBox* m_combo;
    QVector<Item> m_items;
};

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

// The width check of a text field that a save sends: when text does not fit
// width bytes (with its terminator), tip shows message in red and the answer
// is false.
bool CheckWidth(const QString& text, std::size_t width, const QString& message, TipLabel& tip);

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// Layout of the forms built in code: every form sits in a frameless,
// resizable scroll area; rows start with a label of at least 120 pixels,
// right-aligned.
namespace formlayout {

// The scroll area filling form, and the column layout of its content.
QVBoxLayout* ScrollColumn(QWidget* form);
// A label named name with text, at least minWidth pixels, right-aligned.
QLabel* RowLabel(QWidget* parent, const QString& name, const QString& text = QString(),
                 int minWidth = 120);
// Gives every row label below root the width of the widest, so the fields
// of all rows start in one column.
void AlignRowLabels(QWidget* root);
// A row: the widgets left to right, then a stretch.
QHBoxLayout* AddRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets);
// A widget named name holding a column of rows (a group that shows or hides).
QWidget* Group(QWidget* parent, const QString& name, QVBoxLayout** column);

}  // namespace formlayout
