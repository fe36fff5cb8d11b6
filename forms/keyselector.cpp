/*
 * Keeps a combo box and a list of keys in step by position: SetItems fills both from the same
 * items, and Key looks the combo's current index up in that list.
 */
#include "keyselector.h"

#include "ui/tiplabel.h"

#include <QComboBox>
#include <QSignalBlocker>

KeySelector::KeySelector(QComboBox* combo, CameraForm* form, std::function<void()> onChange)
    : QObject(form), m_combo(combo)
{
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [form, onChange](int index) {
                if (index >= 0 && !form->Watch().IsLoading() && onChange)
                    onChange();
            });
}

void KeySelector::SetItems(const QVector<Item>& items)
{
    m_items = items;
    const QSignalBlocker quiet(m_combo);   // not a form's control: a key chooser, read again by its owner
    // Adding to an empty combo makes its first item current; the blocker keeps that from reaching
    // onChange.
    m_combo->clear();
    for (const Item& item : items)
        m_combo->addItem(item.text);
}

ParamKey KeySelector::Key() const
{
    const int i = m_combo->currentIndex();
    // An empty combo has index -1, which yields a default ParamKey.
    return i >= 0 && i < m_items.size() ? m_items[i].key : ParamKey{};
}

bool CheckWidth(const QString& text, std::size_t width, const QString& message, TipLabel& tip)
{
    if (fieldtext::Fits(text, width))
        return true;
    tip.Show(message, false);
    return false;
}
