/*
 * Answers how large a header section is from a cache indexed by section, and asks QHeaderView on a
 * miss. Each lookup builds a fresh key from the header's style option and the model's header data
 * and compares it with the stored one, so a changed title, icon or sort indicator misses by
 * itself. Style and font changes come in as events and empty the cache before the base class
 * handles them.
 */
#include "searchtableheader.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QStyleOptionHeader>
#include <QVariant>

SearchTableHeader::SearchTableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int SearchTableHeader::keptMeasures() const
{
    int kept = 0;
    for (const Measure& m : m_measures)
        kept += m.kept ? 1 : 0;
    return kept;
}

SearchTableHeader::Measure SearchTableHeader::measuredWith(int logicalIndex) const
{
    // Needs a model: sectionSizeFromContents() returns early when there is none.
    const QAbstractItemModel* data = model();
    QStyleOptionHeader option;
    initStyleOption(&option);
    Measure m;
    m.state = int(option.state);
    // Each value has its own bits, so different settings give different numbers: horizontal (1)
    // adds 1 << 2 = 4, and a shown sort indicator sets bit 28.
    m.layout = int(option.direction) | int(option.orientation) << 2 | int(option.textAlignment) << 4 |
               int(option.iconAlignment) << 16 | (isSortIndicatorShown() ? 1 << 28 : 0);
    const QVariant font = data->headerData(logicalIndex, orientation(), Qt::FontRole);
    m.font = font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font();
    const QVariant decoration = data->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    if (decoration.canConvert<QIcon>())
        m.icon = qvariant_cast<QIcon>(decoration).cacheKey();
    else if (decoration.canConvert<QPixmap>())
        m.icon = qvariant_cast<QPixmap>(decoration).cacheKey();
    m.text = data->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return m;
}

QSize SearchTableHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel* data = model();
    // A size the model gives is Qt's answer at once; nothing to keep.
    if (!data || logicalIndex < 0 || data->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Polished first, as QHeaderView measures: the style sheet's rules for
    // the sections apply from the polish on.
    ensurePolished();
    Measure now = measuredWith(logicalIndex);
    // Must come before the reference below is taken, since growing may move the entries.
    if (logicalIndex >= m_measures.size())
        m_measures.resize(logicalIndex + 1);
    Measure& kept = m_measures[logicalIndex];
    // operator== leaves out kept and size, so the flag must tell a real measure from an entry that
    // resize() only filled in.
    if (kept.kept && kept == now)
        return kept.size;
    now.size = QHeaderView::sectionSizeFromContents(logicalIndex);
    now.kept = true;
    kept = now;
    return now.size;
}

void SearchTableHeader::forgetMeasures(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
        m_measures.clear();
        break;
    default:
        break;
    }
}

bool SearchTableHeader::event(QEvent* event)
{
    forgetMeasures(event);
    return QHeaderView::event(event);
}

bool SearchTableHeader::viewportEvent(QEvent* event)
{
    forgetMeasures(event);
    return QHeaderView::viewportEvent(event);
}
