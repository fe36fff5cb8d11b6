// QKXSortStandardItem: a table cell that sorts its display text in numeric
// order ("9" before "10", "192.168.1.9" before "192.168.1.10"), with one
// collator of the default locale shared by every cell.
#pragma once

#include <QStandardItem>

class QCollator;

class QKXSortStandardItem : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;

    // Less when the shared collator orders this cell's display text before
    // the other's.
    bool operator<(const QStandardItem& other) const override;

    // The collator: the default locale (English for the C locale), numeric
    // mode. GUI thread.
    static const QCollator& Collator();
};
