// The device table's cells drawn by its own delegate: the same picture and
// the same sizes as Qt's item painting, in every skin, for texts that fit,
// texts that are cut short, wide characters, empty cells, a selected row
// and texts of several lines.
#include "search_support.h"

#include "search/searchtabledelegate.h"
#include "ui/quiconfig.h"

#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

struct SkinGuard
{
    ~SkinGuard()
    {
        qApp->setStyleSheet(QString());
        QUIConfig::resetApplied();
    }
};

// A table of cameras whose texts cover the cases the delegate draws itself
// and those it leaves to Qt.
void FillTable(SearchFixture& f)
{
    for (int n = 1; n <= 12; ++n) {
        _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(n);
        switch (n % 4) {
        case 0:  // longer than its column: cut short with an ellipsis
            std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "%s",
                          "V1.0.3.26-build:20250513154401-release-cand");
            std::snprintf(r.MachineType, sizeof r.MachineType, "%s", "IPC-Model-Name-Far-Too-Long-For-It");
            break;
        case 1:  // wide characters
            std::snprintf(r.DeviceName, sizeof r.DeviceName, "%s", "\xE5\x89\x8D\xE9\x97\xA8\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA");
            break;
        case 2:  // empty cells
            r.SN[0] = '\0';
            r.AFVer[0] = '\0';
            break;
        default:  // a name of two lines (drawn by Qt)
            std::snprintf(r.DeviceName, sizeof r.DeviceName, "%s", "Gate\nNorth");
            break;
        }
        f.discover(r);
    }
}

// The table's delegate, counting the cells it draws itself.
struct CountingDelegate : SearchTableDelegate
{
    mutable int plain = 0;
    mutable int all = 0;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        ++all;
        plain += PlainTextCell(opt);
        SearchTableDelegate::paint(painter, option, index);
    }
};

QImage Picture(QTreeView* view)
{
    view->viewport()->repaint();
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(SearchTableDelegate, PaintsAndSizesCellsAsQtDoesInEverySkin)
{
    SkinGuard guard;
    for (int skin : {0, 1, 2}) {
        SCOPED_TRACE(skin);
        QUIConfig::resetApplied();
        QUIConfig::ReadUIConfig(skin);
        SearchFixture f;
        FillTable(f);
        QTreeView* view = f.tab->deviceTable();
        ASSERT_NE(qobject_cast<SearchTableDelegate*>(view->itemDelegate()), nullptr);
        f.tab->resize(1600, 500);
        f.tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tab.get()));
        // Narrow columns, so that texts are cut short.
        view->setColumnWidth(FormTabSearch::ColSoftwareVersion, 150);
        view->setColumnWidth(FormTabSearch::ColModel, 70);
        // One selected row: its cells go to Qt's painting.
        view->selectionModel()->select(f.model()->index(5, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

        for (int row = 0; row < f.model()->rowCount(); ++row) {
            for (int c = 0; c < FormTabSearch::ColumnCount; ++c) {
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.widget = view;
                option.font = view->font();
                option.fontMetrics = view->fontMetrics();
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                const QModelIndex index = f.model()->index(row, c);
                EXPECT_EQ(view->itemDelegate()->sizeHint(option, index), QStyledItemDelegate().sizeHint(option, index))
                    << row << "," << c << " " << index.data().toString().toStdString();
            }
        }

        CountingDelegate counting;
        view->setItemDelegate(&counting);
        const QImage ours = Picture(view);
        // Every cell but the index column's, the selected row's, the
        // current cell and the names of two lines.
        EXPECT_GT(counting.plain, counting.all / 2);
        QStyledItemDelegate qt;
        view->setItemDelegate(&qt);
        const QImage theirs = Picture(view);
        view->setItemDelegate(nullptr);
        ASSERT_EQ(ours.size(), theirs.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x)
                differing += ours.pixel(x, y) != theirs.pixel(x, y);
        }
        EXPECT_EQ(differing, 0);
        if (differing && qEnvironmentVariableIsSet("VANTREL_DELEGATE_SHOTS")) {
            ours.save(QString("/tmp/delegate_ours_%1.png").arg(skin));
            theirs.save(QString("/tmp/delegate_qt_%1.png").arg(skin));
        }
    }
}

// A text's width is measured once per font: a second paint of the table
// measures nothing, and after a change of the font the cells are measured
// again and still drawn as Qt draws them.
TEST(SearchTableDelegate, MeasuresEachTextOncePerFont)
{
    SkinGuard guard;
    QUIConfig::resetApplied();
    QUIConfig::ReadUIConfig(0);
    SearchFixture f;
    FillTable(f);
    QTreeView* view = f.tab->deviceTable();
    f.tab->resize(1600, 500);
    f.tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tab.get()));
    view->setColumnWidth(FormTabSearch::ColSoftwareVersion, 150);
    SearchTableDelegate delegate;
    view->setItemDelegate(&delegate);
    Picture(view);
    const int first = delegate.widthsMeasured();
    EXPECT_GT(first, 0);
    Picture(view);
    EXPECT_EQ(delegate.widthsMeasured(), first);

    QFont bigger = view->font();
    bigger.setPointSize(bigger.pointSize() + 4);
    view->setFont(bigger);
    // The rows' new height may bring the scroll bar: laid out first.
    QTest::qWait(50);
    Picture(view);
    QTest::qWait(50);
    const QImage ours = Picture(view);
    EXPECT_GT(delegate.widthsMeasured(), first);
    QStyledItemDelegate qt;
    view->setItemDelegate(&qt);
    const QImage theirs = Picture(view);
    view->setItemDelegate(nullptr);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
}
