/*
 * Paints a cell's outline and fill first, then lets QStyledItemDelegate draw the content over
 * them. The colours are read at construction, so a later skin change shows after another
 * InitPaintColor() and a repaint.
 */
#include "delegateinfo.h"

#include "fennick/appconfig.h"
#include "ui/quiconfig.h"

#include <QPainter>
#include <QPen>

DelegateInfo::DelegateInfo(QObject* parent) : QStyledItemDelegate(parent)
{
    InitPaintColor();
}

DelegateInfo::~DelegateInfo() = default;

void DelegateInfo::InitPaintColor()
{
    if (AppConfig::SkinType != 0) {
        m_borderColor = QColor(QUIConfig::PanelColor);
        m_fillColor = QColor(QUIConfig::DarkColorStart);
    } else {
        m_borderColor = QColor(220, 220, 220);
        m_fillColor = QColor(232, 232, 232, 200);
    }
}

void DelegateInfo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QPen pen(m_borderColor);
    pen.setWidth(1);
    painter->save();
    painter->setPen(pen);
    painter->drawRect(option.rect);
    // Columns count from 0, so 0, 2 and 4 are filled.
    if (index.column() % 2 == 0)
        painter->fillRect(option.rect, m_fillColor);
    // The base class gets the painter back without the border pen.
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
}
