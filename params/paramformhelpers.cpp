/*
 * Implements the pieces the parameter forms are built from: combo boxes that map texts to
 * integers, a selector that maps entries to keys, a width check for texts, and a scrolling column
 * of labelled rows. Combo values live in Qt::UserRole, written by FillChoices and read back by
 * SelectValue and CurrentValue. Selector keys stay in m_items and are matched to the combo by
 * index, so the two must be filled together. RowLabel marks its labels with a property, and
 * AlignRowLabels has to run once they exist.
 */
#include "paramformhelpers.h"

#include <QComboBox>
#include <QLabel>

// ---------------------------------------------------------------------------
// Choice lists

void FillChoices(QComboBox* combo, const QVector<Choice>& choices)
{
    // Signals are not blocked here: clearing and the first insertion can change the current index,
    // so a form that listens needs its own guard.
    combo->clear();
    for (int i = 0; i < choices.size(); ++i) {
        combo->insertItem(i, QIcon(), QStringLiteral("%1").arg(choices[i].text));
        combo->setItemData(i, choices[i].value, Qt::UserRole);
    }
}

// The first match wins; without one the current entry stays as it was.
bool SelectValue(QComboBox* combo, int value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, Qt::UserRole).toInt() == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// With nothing selected the data is invalid and the result is 0, the same as for an entry whose
// value is 0.
int CurrentValue(const QComboBox* combo)
{
    return combo->currentData(Qt::UserRole).toInt();
}

// ---------------------------------------------------------------------------
// Channel/stream selector

KeySelector::KeySelector(QComboBox* combo, ParamForm* form, std::function<void()> onChange)
    : QObject(form), m_combo(combo)
{
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [form, onChange](int index) {
                if (index >= 0 && !form->IsLoading() && onChange)
                    onChange();
            });
}

void KeySelector::SetItems(const QVector<Item>& items)
{
    m_items = items;
    // Keeps clear() and the first addItem, which selects entry 0, from reaching onChange.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    for (const Item& item : items)
        m_combo->addItem(item.text);
}

ParamKey KeySelector::Key() const
{
    const int i = m_combo->currentIndex();
    return i >= 0 && i < m_items.size() ? m_items[i].key : ParamKey{};
}

// ---------------------------------------------------------------------------
// Text fields

namespace fieldtext {

bool Fits(const QString& text, std::size_t width)
{
    // One byte is reserved for the terminating zero: width 8 takes 7 UTF-8 bytes, so two
    // three-byte ideographs fit and three do not. Testing width first keeps 0 - 1 from wrapping to
    // the largest size_t.
    return width > 0 && std::size_t(text.toUtf8().size()) <= width - 1;
}

}  // namespace fieldtext

bool CheckWidth(const QString& text, std::size_t width, const QString& message, TipLabel& tip)
{
    if (fieldtext::Fits(text, width))
        return true;
    tip.Show(message, false);
    return false;
}

// ---------------------------------------------------------------------------
// Layout

#include <QBoxLayout>
#include <QFrame>
#include <QScrollArea>

namespace formlayout {

QVBoxLayout* ScrollColumn(QWidget* form)
{
    auto* outer = new QVBoxLayout(form);
    outer->setObjectName(QStringLiteral("gridLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* column = new QVBoxLayout(content);
    return column;
}

QLabel* RowLabel(QWidget* parent, const QString& name, const QString& text, int minWidth)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(minWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setProperty("rowLabel", true);
    return label;
}

void AlignRowLabels(QWidget* root)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    // Minimum widths of 120 with hints of 90 and 150 give every marked label 150. The old minimum
    // counts too, so a second run can widen labels but not narrow them.
    int width = 0;
    for (QLabel* label : labels) {
        if (label->property("rowLabel").toBool())
            width = qMax(width, qMax(label->minimumWidth(), label->sizeHint().width()));
    }
    for (QLabel* label : labels) {
        if (label->property("rowLabel").toBool())
            label->setMinimumWidth(width);
    }
}

QHBoxLayout* AddRow(QBoxLayout* into, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    // The stretch takes the spare width, which keeps the widgets packed at the start of the row.
    row->addStretch(1);
    into->addLayout(row);
    return row;
}

// The widget lets a caller show or hide its rows together; column receives the layout to add them
// to and must not be null.
QWidget* Group(QWidget* parent, const QString& name, QVBoxLayout** column)
{
    auto* group = new QWidget(parent);
    group->setObjectName(name);
    *column = new QVBoxLayout(group);
    (*column)->setContentsMargins(0, 0, 0, 0);
    return group;
}

}  // namespace formlayout
