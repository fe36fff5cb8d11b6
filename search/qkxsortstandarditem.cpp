#include "qkxsortstandarditem.h"

#include <QCollator>
#include <QLocale>

const QCollator& QKXSortStandardItem::Collator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

bool QKXSortStandardItem::operator<(const QStandardItem& other) const
{
    return Collator().compare(data(Qt::DisplayRole).toString(), other.data(Qt::DisplayRole).toString()) < 0;
}
