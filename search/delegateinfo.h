// DelegateInfo: the cells of the information window's tables. Every cell
// gets a one-pixel outline in the border colour; label cells (even columns)
// are filled with the fill colour; the text is drawn on top. The colours come
// from the skin in force when the delegate is made.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class DelegateInfo : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegateInfo(QObject* parent = nullptr);
    ~DelegateInfo() override;

    // Default skin (0): border rgb(220,220,220), fill rgb(232,232,232) with
    // alpha 200; other skins: the skin's PanelColor and DarkColorStart.
    void InitPaintColor();
    QColor borderColor() const { return m_borderColor; }
    QColor fillColor() const { return m_fillColor; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QColor m_borderColor;
    QColor m_fillColor;
};
