#include "qkxsortstandarditem.h"

#include <QCollator>
#include <QLocale>

const QCollator& QKXSortStandardItem::Collator()
{
    static const QCollator collator = [] {
        // The C locale collates byte by byte and has no numeric mode: the
        // program started without a language setting sorts as in English.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c{locale};
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

bool QKXSortStandardItem::operator<(const QStandardItem& other) const
{
    return Collator().compare(data(Qt::DisplayRole).toString(), other.data(Qt::DisplayRole).toString()) < 0;
}
