// SearchTableHeader: the search table's header, which measures a section's
// text once for as long as what the measure depends on stays the same.
//
// QHeaderView sizes itself as its largest section, and measures a section by
// laying its text out in the bold of the header's font and asking the style
// for the section around it. It forgets all its measures whenever its font,
// its style or its data change, and the table recomputes its geometry on each
// of those, on showing and on every resize: while the first screen is shown
// the 13 sections are measured five times over. The application's CJK font
// has no bold of its own, so every glyph of that bold is emboldened from its
// outline to find its advance, and those measures were a twentieth of the
// program's start-up.
//
// A section's measure depends only on what QHeaderView puts in the style
// option it measures with (the header's state and alignments, the section's
// text, font and icon, whether a sort indicator is shown) and on the style
// itself. The measures are kept under the first of these and let go when the
// style or the header's font changes; what the style returns is returned
// unchanged, so the header keeps Qt's own sizes.
#pragma once

#include <QFont>
#include <QHeaderView>
#include <QSize>
#include <QString>
#include <QVector>

class SearchTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    // A header as QTreeView makes its own: sections movable, the last one
    // stretched, texts aligned left and centred vertically.
    explicit SearchTableHeader(QWidget* parent = nullptr);

    // The sections whose measure is kept, for the tests.
    int keptMeasures() const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // What a section was measured with, and its measure.
    struct Measure
    {
        bool kept = false;
        int state = 0;       // the option's state, direction, orientation,
        int layout = 0;      // alignments and sort indicator
        QString text;
        QFont font;
        qint64 icon = 0;
        QSize size;

        bool operator==(const Measure& other) const
        {
            return state == other.state && layout == other.layout && icon == other.icon && text == other.text &&
                   font == other.font;
        }
    };

    Measure measuredWith(int logicalIndex) const;
    void forgetMeasures(const QEvent* event);

    mutable QVector<Measure> m_measures;  // by logical index
};
