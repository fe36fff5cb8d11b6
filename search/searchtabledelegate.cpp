/*
 * Paints and measures table cells, with a short path for plain one-line text and the style's own
 * item drawing for the rest. Both paint and sizeHint fill a copy of the option from the index, ask
 * PlainTextCell which path applies, and take text widths from the cache in textWidth. The two must
 * agree on that choice and on the widths, or columns sized by one would not fit what the other
 * draws.
 */
#include "searchtabledelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The short path draws with a single drawText at a point, which does not break lines, so text with
// a line break must go to the style.
bool OneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

}  // namespace

SearchTableDelegate::SearchTableDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool SearchTableDelegate::PlainTextCell(const QStyleOptionViewItem& option)
{
    const QStyleOptionViewItem::ViewItemFeatures others =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
        QStyleOptionViewItem::HasDecoration;
    const QStyle::State states = QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus |
                                 QStyle::State_Editing;
    // Tested on an option already filled by initStyleOption, since features, brush and text come
    // from the index. The alignment mask lets only left-aligned cells through, because paint
    // starts the text at the left edge of its box.
    return !(option.features & others) && !(option.state & states) &&
           option.backgroundBrush.style() == Qt::NoBrush && option.direction == Qt::LeftToRight &&
           (option.displayAlignment & Qt::AlignHorizontal_Mask & ~(Qt::AlignLeft | Qt::AlignLeading)) == 0 &&
           OneLine(option.text);
}

void SearchTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = StyleOf(opt);
    if (!PlainTextCell(opt)) {
        // What QStyledItemDelegate::paint does, with the options made once.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The text is kept apart: the style gets the option without it, and this copy is measured and
    // drawn.
    const QString text = opt.text;
    opt.text.clear();

    // The panel, then the text in the place the style gives it (the
    // style's text margin inside it), placed as the style's own item
    // painting places one line: the line's box centred (aligned) in that
    // place on whole pixels, the text on the box's baseline.
    painter->save();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                                .adjusted(margin, 0, -margin, 0);
        // A disabled cell stays Disabled even in an inactive window; only an enabled one changes
        // to Inactive.
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, QPalette::Text));
        painter->setFont(opt.font);
        const QFontMetricsF metrics(opt.font);
        // Eliding is done only for text that is too wide, so a fitting cell costs one cache
        // lookup.
        const QString shown = textWidth(opt.font, text) > place.width()
                                  ? opt.fontMetrics.elidedText(text, opt.textElideMode, place.width())
                                  : text;
        // Truncated to whole pixels: 11.6 + 3.1 gives 14. The box is as wide as the place, so the
        // alignment moves it only vertically.
        const int lineHeight = int(metrics.ascent() + metrics.descent());
        const QRect box = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                              QSize(place.width(), lineHeight), place);
        if (lineHeight > place.height())
            painter->setClipRect(box);
        painter->drawText(QPointF(box.x(), box.y() + metrics.ascent()), shown);
    }
    // Undoes pen, font and clip, which would otherwise carry over to the next cell.
    painter->restore();
}

QSize SearchTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QVariant hint = index.data(Qt::SizeHintRole);
    // The base class gets the original option because it fills its own copy.
    if (hint.isValid() || !PlainTextCell(opt) || opt.text.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    const QString text = opt.text;
    opt.text.clear();
    // The size without text supplies the margins, and the text width is added rounded up: 40.3
    // adds 41, so the column is not a fraction too narrow.
    QSize size = StyleOf(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    size.rwidth() += qCeil(textWidth(opt.font, text));
    return size;
}

// The cache holds widths for one font at a time. Another font, or kMaxWidths entries, empties it
// whole before the lookup, so a width of an earlier font is not returned and the size stays
// bounded. Cells alternating between fonts would empty it at each change.
qreal SearchTableDelegate::textWidth(const QFont& font, const QString& text) const
{
    if (!(font == m_widthFont) || m_widths.size() >= kMaxWidths) {
        m_widths.clear();
        m_widthFont = font;
    }
    const auto kept = m_widths.constFind(text);
    if (kept != m_widths.constEnd())
        return kept.value();
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // Counts real measurements, not calls: a cache hit returns before this.
    ++m_measured;
    m_widths.insert(text, width);
    return width;
}
