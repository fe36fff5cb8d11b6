// The device table's header keeps a section's measure while what it is
// measured from stays the same: Qt's own sizes in every skin, each section
// measured once however often Qt forgets its size hint, and measured again
// when its text, the font or the style changes.
#include "search_support.h"

#include "search/searchtableheader.h"
#include "ui/quiconfig.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QTest>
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

// Both headers' measures, reachable from the test.
struct KeptHeader : SearchTableHeader
{
    using SearchTableHeader::SearchTableHeader;
    using SearchTableHeader::sectionSizeFromContents;
};

struct QtHeader : QHeaderView
{
    QtHeader() : QHeaderView(Qt::Horizontal)
    {
        setSectionsMovable(true);
        setStretchLastSection(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    using QHeaderView::sectionSizeFromContents;
};

// Counts the sections the style measures.
struct CountingStyle : QProxyStyle
{
    mutable int measured = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_HeaderSection)
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

QStandardItemModel* HeaderModel(QObject* parent)
{
    const QStringList texts = {QStringLiteral("Index"), QString(), QStringLiteral("Software version"),
                               QStringLiteral("\xE8\xBD\xAF\xE4\xBB\xB6\xE7\x89\x88\xE6\x9C\xAC"),
                               QStringLiteral("A header text longer than any column is wide"), QStringLiteral("SN")};
    auto* model = new QStandardItemModel(0, texts.size(), parent);
    model->setHorizontalHeaderLabels(texts);
    model->setHeaderData(5, Qt::Horizontal, QIcon(QPixmap(16, 16)), Qt::DecorationRole);
    return model;
}

}  // namespace

TEST(SearchTableHeader, QtsOwnSizesInEverySkin)
{
    SkinGuard guard;
    QStandardItemModel* model = HeaderModel(qApp);
    for (int skin : {-1, 0, 1, 2}) {
        if (skin < 0)
            qApp->setStyleSheet(QString());
        else
            QUIConfig::ReadUIConfig(skin);
        for (bool indicator : {false, true}) {
            SCOPED_TRACE(QString("skin %1, sort indicator %2").arg(skin).arg(indicator).toStdString());
            KeptHeader kept(nullptr);
            QtHeader qt;
            for (QHeaderView* h : {static_cast<QHeaderView*>(&kept), static_cast<QHeaderView*>(&qt)}) {
                h->setModel(model);
                h->setSortIndicatorShown(indicator);
            }
            for (int round = 0; round < 2; ++round)  // measured, then kept
                for (int s = 0; s < model->columnCount(); ++s)
                    EXPECT_EQ(kept.sectionSizeFromContents(s), qt.sectionSizeFromContents(s)) << "section " << s;
            EXPECT_EQ(kept.sizeHint(), qt.sizeHint());
        }
    }
    delete model;
}

TEST(SearchTableHeader, EachSectionIsMeasuredOnceUntilItsTextChanges)
{
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({"Index", "IP", "Model", "Status"});
    KeptHeader header(nullptr);
    CountingStyle style;
    header.setStyle(&style);
    header.setModel(&model);
    const QSize first = header.sizeHint();
    EXPECT_EQ(style.measured, 4);
    // Qt forgets its size hint on every change of the header's data; the
    // measures stay.
    for (int i = 0; i < 5; ++i) {
        emit model.headerDataChanged(Qt::Horizontal, 0, 3);
        EXPECT_EQ(header.sizeHint(), first);
    }
    EXPECT_EQ(style.measured, 4);
    EXPECT_EQ(header.keptMeasures(), 4);

    // A new text is measured again, and only that section.
    const QSize before = header.sectionSizeFromContents(1);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("An address much longer than the first"));
    const QSize after = header.sectionSizeFromContents(1);
    EXPECT_GT(after.width(), before.width());
    EXPECT_EQ(style.measured, 5);
    header.sizeHint();
    EXPECT_EQ(style.measured, 5);
    header.setStyle(nullptr);
}

TEST(SearchTableHeader, AStyleOrFontChangeIsMeasuredAgain)
{
    SkinGuard guard;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Index", "IP", "Software version"});
    KeptHeader header(nullptr);
    header.setModel(&model);
    const QSize plain = header.sectionSizeFromContents(2);

    // The application's style sheet gives the sections room.
    qApp->setStyleSheet(QStringLiteral("QHeaderView::section{padding:14px;}"));
    QCoreApplication::processEvents();
    const QSize padded = header.sectionSizeFromContents(2);
    EXPECT_GT(padded.height(), plain.height());
    EXPECT_GT(padded.width(), plain.width());
    QtHeader qt;
    qt.setModel(&model);
    EXPECT_EQ(padded, qt.sectionSizeFromContents(2));

    // A larger font.
    QFont large = header.font();
    large.setPixelSize(30);
    header.setFont(large);
    const QSize larger = header.sectionSizeFromContents(2);
    EXPECT_GT(larger.height(), padded.height());
    qt.setFont(large);
    EXPECT_EQ(larger, qt.sectionSizeFromContents(2));
}

TEST(SearchTableHeader, TheTableHasItAndKeepsItsLayout)
{
    SearchFixture f;
    QTreeView* view = f.tab->deviceTable();
    auto* header = qobject_cast<SearchTableHeader*>(view->header());
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(header->isSortIndicatorShown());
    // The saved layout comes back through it.
    header->moveSection(2, 4);
    header->resizeSection(1, 173);
    const QByteArray state = header->saveState();
    QtHeader plain;
    plain.setModel(view->model());
    ASSERT_TRUE(plain.restoreState(state));
    EXPECT_EQ(plain.sectionSize(1), 173);
    EXPECT_EQ(plain.visualIndex(2), 4);
}

// The net card list is built without its pop-up and follows its contents
// from its first paint on, at the width it had.
TEST(SearchTab, NetCardListTakesItsContentsWidthFromItsFirstPaint)
{
    SearchFixture f;
    auto* box = f.tab->findChild<QComboBox*>(QStringLiteral("comboBox_netCard"));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->sizeAdjustPolicy(), QComboBox::AdjustToContents);
    EXPECT_EQ(box->findChild<QFrame*>(), nullptr) << "the pop-up was built before it was needed";
    f.tab->resize(1400, 700);
    f.tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.tab.get()));
    const QSize shown = box->size();
    EXPECT_TRUE(WaitFor([&] { return box->sizeAdjustPolicy() == QComboBox::AdjustToContents; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->size(), shown);
    // A longer card widens it.
    box->addItem(QStringLiteral("[a-very-long-interface-name0] 198.18.100.200"), QStringLiteral("198.18.100.200"));
    EXPECT_GT(box->sizeHint().width(), shown.width());
}
