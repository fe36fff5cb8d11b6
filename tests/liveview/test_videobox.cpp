// The live view's grid layouts, offscreen: placements of every layout size,
// layout texts as the settings hold them (including ones that name windows
// that do not exist), the switch menus and the drag swap.
#include "liveview/videobox.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QVector>
#include <QWidget>

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One window's cell in the grid, used both for what Layout() reads back and for the expected
// tables. It stays a plain aggregate so tables can be written as braces: {5, 2, 0, 1, 1} is
// list[5] at row 2, column 0, one cell in size.
struct Placed
{
    // Counted from 0, while layout texts and menu entries count from 1: index 24 is the window
    // that "25_28" begins with.
    int window;   // list index
    int row, column, rowSpan, columnSpan;
    bool operator==(const Placed& o) const
    {
        return std::tie(window, row, column, rowSpan, columnSpan) ==
               std::tie(o.window, o.row, o.column, o.rowSpan, o.columnSpan);
    }
};

// Found by gtest through the argument's namespace, so a failed comparison prints {w20 r0 c0 2x2}
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << "{w" << p.window << " r" << p.row << " c" << p.column << " " << p.rowSpan << "x" << p.columnSpan << "}";
}

// Holds one box with its grid and windows. The host widget owns the grid and the windows as their
// Qt parent, and the box is only handed pointers to them. A test calls Make() first, and may call
// it again to start over with another number of windows.
class VideoBoxTest : public ::testing::Test
{
protected:
    // Builds everything anew. Replacing the host deletes the earlier grid and windows, so a widget
    // pointer or a point taken before a second call must not be used after it.
    void Make(int windows)
    {
        host = std::make_unique<QWidget>();
        grid = new QGridLayout(host.get());
        // With no margins and a spacing of 1, the only points between windows are one pixel wide
        // lines, which the drag tests aim at.
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(1);
        list.clear();
        for (int i = 0; i < windows; ++i) {
            auto* w = new QWidget(host.get());
            w->setObjectName(QString("video%1").arg(i));
            list.append(w);
        }
        box = std::make_unique<VideoBox>();
        box->setLayout(grid);
        box->setWidgets(list);
        // A new spy for each Make() starts at zero signals, which lets the table tests expect
        // exactly one per case.
        spy = std::make_unique<QSignalSpy>(box.get(), &VideoBox::changeVideo);
        // At two columns 401 pixels divide evenly: 200 for a window, 1 for the gap, 200 for the
        // next window.
        host->resize(401, 401);
        host->show();
        // As the live view makes them: no window shows before a layout does.
        box->hide_video_all();
    }

    void TearDown() override
    {
        // Taken down from the user to the used: the spy listens to the box, and the box holds
        // pointers to the grid and windows that go with the host. Each reset is harmless on a null
        // pointer, so a test that never called Make() ends here too.
        spy.reset();
        box.reset();
        host.reset();
    }

    // Every window in the grid, by list index of the original list, sorted
    // by row and column; each must be visible, and every window not in the
    // grid hidden.
    std::vector<Placed> Layout() const
    {
        std::vector<Placed> out;
        // Walks the fixture's own list and not box->getWidgets(), because a swap reorders the
        // box's list. An index here therefore names the same widget before and after a swap.
        for (int i = 0; i < list.size(); ++i) {
            const int at = grid->indexOf(list[i]);
            if (at < 0) {
                // isVisibleTo() asks whether the window would show if the host does, so the answer
                // does not depend on the host having been painted or exposed.
                EXPECT_FALSE(list[i]->isVisibleTo(host.get())) << "window " << i << " shown outside the grid";
                continue;
            }
            EXPECT_TRUE(list[i]->isVisibleTo(host.get())) << "window " << i << " in the grid but hidden";
            Placed p{i, 0, 0, 0, 0};
            // getItemPosition() takes the layout item's index, not the window's, hence the
            // indexOf() above.
            grid->getItemPosition(at, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
            out.push_back(p);
        }
        // The loop collects by window index, but the tables are written in reading order. In the
        // 6-window layout the bottom row holds windows 5, 4, 3 from left to right, so the two
        // orders differ.
        std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
            return std::tie(a.row, a.column) < std::tie(b.row, b.column);
        });
        return out;
    }

    // A square grid of `side` columns holding windows first .. last.
    static std::vector<Placed> Square(int first, int last, int side)
    {
        std::vector<Placed> out;
        // Both ends are included. In Square(16, 24, 4), window 21 is 5 places after the first: 5 /
        // 4 gives row 1 and 5 % 4 gives column 1.
        for (int i = first; i <= last; ++i)
            out.push_back({i, (i - first) / side, (i - first) % side, 1, 1});
        return out;
    }

    // One changeVideo emission with its three arguments unpacked from the spy's variants, in the
    // order the signal carries them.
    struct Signal
    {
        int type;
        QString text;
        bool max;
    };
    // Reading does not empty the spy: the result holds every emission since the last Make() or
    // spy->clear().
    std::vector<Signal> Signals() const
    {
        std::vector<Signal> out;
        for (const QList<QVariant>& args : *spy)
            out.push_back({args.at(0).toInt(), args.at(1).toString(), args.at(2).toBool()});
        return out;
    }

    // Qt puts off laying out until an event arrives. Activating the grid applies it at once, so
    // call this after a layout change and before reading any window's geometry().
    void Settle() { grid->activate(); }

    std::unique_ptr<QWidget> host;
    // Owned by host, so never delete it here; it dangles once host is reset.
    QGridLayout* grid = nullptr;
    // The windows in the order they were made. The box swaps entries in its own copy, so this one
    // serves as the fixed reference for indexes.
    QWidgetList list;
    std::unique_ptr<VideoBox> box;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(VideoBoxTest, FreshObjectHoldsTheDescribedMembers)
{
    Make(25);
    EXPECT_EQ(box->getVideoType(), "1_16");
    // The count follows the list that was set; the box without a list further down answers 64.
    EXPECT_EQ(box->getVideoCount(), 25);
    EXPECT_EQ(box->getMenuFlag(), "Screen");
    EXPECT_EQ(box->getActionFlag(), "Channel");
    EXPECT_EQ(box->getTypes(), VideoBox::DefaultTypes());
    EXPECT_EQ(box->GetGridLayout(), grid);
    EXPECT_EQ(box->getWidgets(), list);
    VideoBox empty;
    EXPECT_EQ(empty.getVideoCount(), 64);
    // Layout texts are looked up in these lists as whole strings, so a changed character here
    // makes a stored setting unknown to the box.
    EXPECT_EQ(empty.getTypes().value(9), QStringList({"1_9", "9_17", "18_26", "27_35", "36_42", "43_50", "51_59"}));
    EXPECT_EQ(empty.getTypes().value(8).last(), "57_64");
}

// show_video(type, index) with a given number of windows: what is placed,
// and the signal (always with the stored text, never maximised).
TEST_F(VideoBoxTest, ShowVideoPlacesEveryLayoutSize)
{
    // The first window takes the 2x2 cell; the rest run down the right side to the bottom right
    // corner and then leftwards. That is why the bottom row reads 5, 4, 3.
    const std::vector<Placed> six = {{0, 0, 0, 2, 2}, {1, 0, 2, 1, 1}, {2, 1, 2, 1, 1},
                                     {5, 2, 0, 1, 1}, {4, 2, 1, 1, 1}, {3, 2, 2, 1, 1}};
    // The same path round a 3x3 cell, starting from index 10: 11 to 13 go down the right side, 14
    // takes the corner, and 15 to 17 run leftwards.
    std::vector<Placed> eight = {{10, 0, 0, 3, 3}, {11, 0, 3, 1, 1}, {12, 1, 3, 1, 1}, {13, 2, 3, 1, 1},
                                 {17, 3, 0, 1, 1}, {16, 3, 1, 1, 1}, {15, 3, 2, 1, 1}, {14, 3, 3, 1, 1}};
    // Here the 2x2 cell lies in the middle and belongs to the seventh window, index 6. Window 5
    // sits one row below the top of that cell, so it sorts after 6 and 7.
    std::vector<Placed> thirteen = {{0, 0, 0, 1, 1},  {1, 0, 1, 1, 1},  {2, 0, 2, 1, 1},  {3, 0, 3, 1, 1},
                                    {4, 1, 0, 1, 1},  {6, 1, 1, 2, 2},  {7, 1, 3, 1, 1},  {5, 2, 0, 1, 1},
                                    {8, 2, 3, 1, 1},  {9, 3, 0, 1, 1},  {10, 3, 1, 1, 1}, {11, 3, 2, 1, 1},
                                    {12, 3, 3, 1, 1}};
    struct Case
    {
        // The index is the first window's, counted from 0: type 16 with index 16 is the page the
        // texts call "17_32".
        int windows, type, index;
        std::vector<Placed> want;
    } cases[] = {
        {1, 1, 0, {{0, 0, 0, 1, 1}}},
        {25, 1, 24, {{24, 0, 0, 1, 1}}},
        {4, 4, 0, Square(0, 3, 2)},
        {25, 4, 24, Square(24, 24, 2)},        // "25_28": window 25 alone in its grid
        {6, 6, 0, six},
        {25, 8, 10, eight},
        {25, 9, 8, Square(8, 16, 3)},          // "9_17"
        {13, 13, 0, thirteen},
        {16, 16, 0, Square(0, 15, 4)},
        {25, 16, 16, Square(16, 24, 4)},       // windows 17 to 25 in rows of 4
        {4, 16, 0, Square(0, 3, 4)},           // a grid past the list shows what exists
        {25, 25, 0, Square(0, 24, 5)},
        {25, 36, 0, Square(0, 24, 6)},
        {64, 64, 0, Square(0, 63, 8)},
        {64, 16, 32, Square(32, 47, 4)},       // "33_48"
        {64, 8, 56, [] {                       // "57_64"
             std::vector<Placed> v = {{56, 0, 0, 3, 3}, {57, 0, 3, 1, 1}, {58, 1, 3, 1, 1}, {59, 2, 3, 1, 1},
                                      {63, 3, 0, 1, 1}, {62, 3, 1, 1, 1}, {61, 3, 2, 1, 1}, {60, 3, 3, 1, 1}};
             return v;
         }()},
        {64, 13, 51, [] {                      // "52_64"
             std::vector<Placed> v;
             // Cells in window order, pos[k] being the cell of window 51 + k. The big cell is
             // pos[6], window 57.
             const int pos[13][4] = {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}, {1, 0, 1, 1},
                                     {2, 0, 1, 1}, {1, 1, 2, 2}, {1, 3, 1, 1}, {2, 3, 1, 1}, {3, 0, 1, 1},
                                     {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}};
             for (int k = 0; k < 13; ++k)
                 v.push_back({51 + k, pos[k][0], pos[k][1], pos[k][2], pos[k][3]});
             // Window order is not reading order: pos[5] is in row 2 and pos[6] in row 1. Sorting
             // brings the table into the order Layout() returns.
             std::sort(v.begin(), v.end(), [](const Placed& a, const Placed& b) {
                 return std::tie(a.row, a.column) < std::tie(b.row, b.column);
             });
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windows << " windows, show_video(" << c.type << ", " << c.index << ")");
        Make(c.windows);
        box->show_video(c.type, c.index);
        EXPECT_EQ(Layout(), c.want);
        const auto s = Signals();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].type, c.type);
        // show_video() leaves the stored text alone, so the signal carries the default whatever
        // size was asked for.
        EXPECT_EQ(s[0].text, "1_16");
        EXPECT_FALSE(s[0].max);
        // Even type 1 does not count as maximised here; that state comes with the "0_n" texts read
        // by show_video_all().
        EXPECT_FALSE(box->isShownMaximised());
    }
}

// Layouts whose windows do not exist, an unknown size and a missing window
// list leave the screen as it was; show_video still reports.
TEST_F(VideoBoxTest, LayoutsPastTheListChangeNothing)
{
    // The square layouts need only their first window to exist, while 6, 8 and 13 need all of
    // theirs. With 25 windows, type 6 from index 20 would need 20 to 25, and the last index is 24.
    // The table also has negative indexes, the unknown sizes 7 and 0, and empty lists.
    struct Case
    {
        int windows, type, index;
    } cases[] = {
        {25, 1, 25}, {25, 1, -1}, {25, 6, 24}, {25, 6, 20}, {25, 8, 24}, {25, 13, 13}, {25, 13, 51},
        {25, 16, 32}, {25, 4, 28}, {25, 64, -3}, {5, 6, 0}, {7, 8, 0}, {12, 13, 0}, {25, 7, 0}, {25, 0, 0},
        {0, 16, 0}, {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windows << " windows, show_video(" << c.type << ", " << c.index << ")");
        Make(c.windows);
        // Puts a known 2x2 layout up first, so that "unchanged" is compared with something on
        // screen. With an empty list there is nothing to place, and both layouts are empty.
        if (c.windows >= 4)
            box->show_video(4, 0);
        const auto before = Layout();
        // Drops the signal of the 2x2 layout, leaving only the refused call to be counted.
        spy->clear();
        box->show_video(c.type, c.index);
        EXPECT_EQ(Layout(), before);
        ASSERT_EQ(Signals().size(), 1u);
        EXPECT_EQ(Signals()[0].type, c.type);
    }
}

TEST_F(VideoBoxTest, SpecialListFormRefusesShortDuplicateAndOutsideLists)
{
    Make(25);
    box->show_video(4, 0);
    spy->clear();
    const auto before = Layout();
    // In turn: one window too few, window 4 twice, an index one past the last (24), and a negative
    // index.
    const QList<QList<int>> bad = {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 4}, {0, 1, 2, 3, 4, 25}, {-1, 1, 2, 3, 4, 5}};
    for (const QList<int>& l : bad) {
        box->change_video_6(l);
        EXPECT_EQ(Layout(), before);
    }
    // Seven entries for a layout of eight, and below it twelve for a layout of thirteen.
    box->change_video_8(QList<int>{0, 1, 2, 3, 4, 5, 6});
    box->change_video_13(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(Layout(), before);
    // Unlike show_video(), a refused list emits nothing. The check stands before the accepted list
    // below, so it speaks for the refusals alone.
    EXPECT_TRUE(spy->isEmpty());
    // A list in any order places in list order, and shows exactly its windows.
    box->change_video_6(QList<int>{20, 3, 7, 1, 0, 24});
    // The list fills the same path as the plain layout: 20 gets the big cell, 3 and 7 the right
    // side, 1 the corner, then 0 and 24 run leftwards.
    const std::vector<Placed> want = {{20, 0, 0, 2, 2}, {3, 0, 2, 1, 1}, {7, 1, 2, 1, 1},
                                      {24, 2, 0, 1, 1}, {0, 2, 1, 1, 1}, {1, 2, 2, 1, 1}};
    EXPECT_EQ(Layout(), want);
}

// show_video_all on layout texts as the settings hold them.
TEST_F(VideoBoxTest, ShowVideoAllReadsTheLayoutText)
{
    // Three outcomes are told apart. A text whose windows exist is applied. A listed text whose
    // windows do not exist, or any of the bad "0_" forms below, falls back to "1_16". A text found
    // in no list is ignored. "1_64" works with 25 windows because a square may be partly filled,
    // while "1_13" with 8 falls back.
    struct Case
    {
        int windows;
        QString text;
        int type;               // signal; 0: none
        // The text expected both in the signal and in getVideoType() afterwards.
        QString reported;
        bool max;
        std::vector<Placed> want;
    } cases[] = {
        {25, "1_16", 16, "1_16", false, Square(0, 15, 4)},
        {25, "1_4", 4, "1_4", false, Square(0, 3, 2)},
        {25, "0_7", 1, "0_7", true, {{6, 0, 0, 1, 1}}},
        {25, "0_25", 1, "0_25", true, {{24, 0, 0, 1, 1}}},
        {25, "17_32", 16, "17_32", false, Square(16, 24, 4)},
        {25, "9_17", 9, "9_17", false, Square(8, 16, 3)},
        {25, "25_28", 4, "25_28", false, Square(24, 24, 2)},
        {25, "1_64", 64, "1_64", false, Square(0, 24, 8)},
        {25, "19_24", 6, "19_24", false, [] {
             // "19_24" counts from 1, so the big cell goes to index 18.
             return std::vector<Placed>{{18, 0, 0, 2, 2}, {19, 0, 2, 1, 1}, {20, 1, 2, 1, 1},
                                        {23, 2, 0, 1, 1}, {22, 2, 1, 1, 1}, {21, 2, 2, 1, 1}};
         }()},
        // Texts naming windows that do not exist: "1_16" instead.
        {25, "25_30", 16, "1_16", false, Square(0, 15, 4)},
        {25, "33_48", 16, "1_16", false, Square(0, 15, 4)},
        {25, "52_64", 16, "1_16", false, Square(0, 15, 4)},
        {25, "29_32", 16, "1_16", false, Square(0, 15, 4)},
        {25, "0_26", 16, "1_16", false, Square(0, 15, 4)},
        {25, "0_0", 16, "1_16", false, Square(0, 15, 4)},
        {25, "0_", 16, "1_16", false, Square(0, 15, 4)},
        {25, "0_x7", 16, "1_16", false, Square(0, 15, 4)},
        {25, "0_-3", 16, "1_16", false, Square(0, 15, 4)},
        {8, "1_13", 16, "1_16", false, Square(0, 7, 4)},
        // Texts found in no list change nothing.
        {25, "2_17", 0, "", false, {}},
        {25, "", 0, "", false, {}},
        {25, "1_16 ", 0, "", false, {}},
        {25, "abc", 0, "", false, {}},
        // More than 25 windows: the whole table is reachable.
        {64, "33_48", 16, "33_48", false, Square(32, 47, 4)},
        {64, "0_64", 1, "0_64", true, {{63, 0, 0, 1, 1}}},
        {64, "36_42", 9, "36_42", false, Square(35, 43, 3)},
        {64, "49_57", 8, "49_57", false, [] {
             return std::vector<Placed>{{48, 0, 0, 3, 3}, {49, 0, 3, 1, 1}, {50, 1, 3, 1, 1}, {51, 2, 3, 1, 1},
                                        {55, 3, 0, 1, 1}, {54, 3, 1, 1, 1}, {53, 3, 2, 1, 1}, {52, 3, 3, 1, 1}};
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windows << " windows, text \"" << c.text.toStdString() << "\"");
        Make(c.windows);
        box->setVideoType(c.text);
        EXPECT_TRUE(spy->isEmpty()) << "setVideoType emits nothing";
        box->show_video_all();
        // The first number sets where a layout starts and the list holding the text sets its size:
        // "36_42" is in the list of 9 and places indexes 35 to 43.
        EXPECT_EQ(Layout(), c.want);
        const auto s = Signals();
        if (c.type == 0) {
            EXPECT_TRUE(s.empty());
            // An unknown text stays stored as it was; it is not replaced by "1_16".
            EXPECT_EQ(box->getVideoType(), c.text);
            continue;
        }
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].type, c.type);
        EXPECT_EQ(s[0].text, c.reported);
        EXPECT_EQ(s[0].max, c.max);
        // After a fallback the box holds "1_16" as its own text, so the unusable one is gone from
        // it.
        EXPECT_EQ(box->getVideoType(), c.reported);
        EXPECT_EQ(box->isShownMaximised(), c.max);
    }
}

TEST_F(VideoBoxTest, SearchTabSingleWindowThenRestoreGivesTheGrid)
{
    Make(25);
    box->setVideoType("1_4");
    // Shows one window without touching the stored "1_4", which is what lets show_video_all()
    // bring the grid back below.
    box->show_video(1, 0);
    EXPECT_EQ(Layout(), (std::vector<Placed>{{0, 0, 0, 1, 1}}));
    ASSERT_EQ(Signals().size(), 1u);
    EXPECT_EQ(Signals()[0].type, 1);
    EXPECT_EQ(Signals()[0].text, "1_4");
    EXPECT_FALSE(Signals()[0].max);
    box->show_video_all();
    EXPECT_EQ(Layout(), Square(0, 3, 2));
    box->hide_video_all();
    // Hiding also takes the windows out of the grid: Layout() would report a hidden window still
    // placed there.
    EXPECT_EQ(Layout(), std::vector<Placed>{});
    EXPECT_TRUE(box->shownIndexes().isEmpty());
}

TEST_F(VideoBoxTest, NoWindowListNoLayout)
{
    host = std::make_unique<QWidget>();
    box = std::make_unique<VideoBox>();
    // Make() is not called, so the fixture's spy is null and the test brings its own. It is
    // destroyed before TearDown() resets the box.
    QSignalSpy s(box.get(), &VideoBox::changeVideo);
    box->show_video_all();
    // Called directly, the change_video functions stay silent without a window list, whereas
    // show_video() reports even then.
    box->change_video_1(0);
    box->change_video_64(0);
    box->change_video_13(0);
    box->hide_video_all();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(box->shownIndexes().isEmpty());
    EXPECT_FALSE(box->swapWindows(QPoint(1, 1), QPoint(300, 300)));
}

// The switch menus: which menus, their titles and entries, the properties,
// and choosing an entry.
TEST_F(VideoBoxTest, InitMenuBuildsTheSwitchMenus)
{
    Make(25);
    // Nine flags are expected, one for each size; a list of eight adds no menu at all.
    QMenu eight;
    box->initMenu(&eight, QVector<bool>(8, true).toList());
    EXPECT_TRUE(eight.actions().isEmpty());

    QMenu menu;
    box->initMenu(&menu, QVector<bool>(9, true).toList());
    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 9);
    const int sizes[] = {4, 6, 8, 9, 13, 16, 25, 36, 64};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(sizes[i]);
        const QString title = QString("Switch to %1 Screen").arg(sizes[i]);
        EXPECT_EQ(top[i]->text(), title);
        const QStringList texts = VideoBox::DefaultTypes().value(sizes[i]);
        // The six smaller sizes have several pages and get a submenu. 25, 36 and 64 have one page
        // each, so the top entry itself carries the properties.
        if (i < 6) {
            ASSERT_NE(top[i]->menu(), nullptr);
            const QList<QAction*> entries = top[i]->menu()->actions();
            ASSERT_EQ(entries.size(), texts.size());
            for (int k = 0; k < texts.size(); ++k) {
                // "17_20" splits into "17" and "20", giving the text "Channel17-Channel20" and the
                // index "17", which is kept as text and counts from 1.
                const QStringList ab = texts[k].split('_');
                EXPECT_EQ(entries[k]->text(), QString("Channel%1-Channel%2").arg(ab[0], ab[1]));
                EXPECT_EQ(entries[k]->property("index").toString(), ab[0]);
                EXPECT_EQ(entries[k]->property("type").toInt(), sizes[i]);
                EXPECT_EQ(entries[k]->property("flag").toString(), texts[k]);
                EXPECT_TRUE(entries[k]->shortcut().isEmpty());
            }
        } else {
            EXPECT_EQ(top[i]->menu(), nullptr);
            EXPECT_EQ(top[i]->property("flag").toString(), texts[0]);
            EXPECT_EQ(top[i]->property("index").toString(), "1");
        }
    }
    // Entries naming windows the list does not hold cannot be chosen.
    const QList<QAction*> four = top[0]->menu()->actions();
    EXPECT_EQ(four[4]->text(), "Channel17-Channel20");
    EXPECT_TRUE(four[6]->isEnabled());     // "25_28": window 25
    EXPECT_FALSE(four[7]->isEnabled());    // "29_32"
    // Window 25 exists, but the layout needs six windows, so the entry is disabled; "25_28" above
    // is a square and needs only its first.
    EXPECT_FALSE(top[1]->menu()->actions()[4]->isEnabled());   // "25_30" (6 windows from 25)
    EXPECT_TRUE(top[1]->menu()->actions()[3]->isEnabled());    // "19_24"

    QMenu partial;
    // The flags go by position in the order of sizes: the sixth stands for 16 and the ninth for
    // 64.
    box->initMenu(&partial, {false, false, false, false, false, true, false, false, true});
    ASSERT_EQ(partial.actions().size(), 2);
    EXPECT_EQ(partial.actions()[0]->text(), "Switch to 16 Screen");
    EXPECT_EQ(partial.actions()[1]->text(), "Switch to 64 Screen");
}

TEST_F(VideoBoxTest, ChoosingMenuEntries)
{
    Make(25);
    // Set before addMenu(), which builds the titles and entry texts from these two words.
    box->setMenuFlag("Win");
    box->setActionFlag("Ch");
    QMenu menu;
    box->addMenu(&menu, 16);
    box->addMenu(&menu, 7);   // no such key: nothing
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Switch to 16 Win");
    const QList<QAction*> entries = menu.actions()[0]->menu()->actions();
    EXPECT_EQ(entries[1]->text(), "Ch17-Ch32");

    box->show_video_all();   // "1_16"
    spy->clear();
    // Choosing the page that is already up neither lays out again nor emits.
    entries[0]->trigger();   // the entry already shown
    EXPECT_TRUE(spy->isEmpty());
    EXPECT_EQ(Layout(), Square(0, 15, 4));

    // One choice does three things: it stores the entry's text, places the page and emits once.
    entries[1]->trigger();
    EXPECT_EQ(box->getVideoType(), "17_32");
    EXPECT_EQ(Layout(), Square(16, 24, 4));
    ASSERT_EQ(Signals().size(), 1u);
    EXPECT_EQ(Signals()[0].type, 16);
    EXPECT_EQ(Signals()[0].text, "17_32");

    // An entry past the list, made choosable anyway, is refused whole.
    spy->clear();
    // Qt ignores trigger() on a disabled action, so it must be enabled for the click to reach the
    // box's own check.
    entries[2]->setEnabled(true);
    entries[2]->trigger();
    EXPECT_TRUE(spy->isEmpty());
    // A refused choice keeps the current page and text, unlike show_video_all(), which falls back
    // to "1_16".
    EXPECT_EQ(box->getVideoType(), "17_32");
    EXPECT_EQ(Layout(), Square(16, 24, 4));
}

// The drag swap: the cell exchange of the square layouts, the other layouts
// applied again, grid gaps, hidden windows never considered.
TEST_F(VideoBoxTest, DragSwapExchangesShownWindows)
{
    Make(25);
    box->setVideoType("1_4");
    box->show_video_all();
    Settle();
    const QPoint c0 = list[0]->geometry().center();
    const QPoint c2 = list[2]->geometry().center();
    // Window 0 covers x 0 to 199, so right() + 1 is x 200, the one pixel between the two columns.
    const QPoint gap(list[0]->geometry().right() + 1, c0.y());
    ASSERT_EQ(box->windowIndexAt(gap), -1);
    ASSERT_EQ(box->windowIndexAt(c2), 2);

    EXPECT_FALSE(box->swapWindows(c0, c0));
    // As the start of a drag, a gap stands for the first window shown. Dropped on that same
    // window, there is nothing to swap.
    EXPECT_FALSE(box->swapWindows(gap, c0));
    // The first window onto the third cell: first at row 1 column 0, third
    // at row 0 column 0.
    EXPECT_TRUE(box->swapWindows(c0, c2));
    EXPECT_EQ(Layout(), (std::vector<Placed>{{2, 0, 0, 1, 1}, {1, 0, 1, 1, 1}, {0, 1, 0, 1, 1}, {3, 1, 1, 1, 1}}));
    QWidgetList want = list;
    // The swap is made in the box's list as well as in the grid, so a layout applied later keeps
    // the new order.
    want.swapItemsAt(0, 2);
    EXPECT_EQ(box->getWidgets(), want);

    // Gap then the third cell (now window 0): first of the layout (window 2)
    // and window 0 change places back.
    Settle();
    EXPECT_TRUE(box->swapWindows(gap, list[0]->geometry().center()));
    // The second swap undoes the first, so list and grid are back where they began.
    EXPECT_EQ(box->getWidgets(), list);
    EXPECT_EQ(Layout(), Square(0, 3, 2));
}

TEST_F(VideoBoxTest, DragSwapInOtherLayouts)
{
    Make(25);
    // A page that does not start at window 1: only its windows count; a gap
    // stands for its first window.
    box->setVideoType("17_32");
    box->show_video_all();
    Settle();
    const QPoint at16 = list[16]->geometry().center();
    const QPoint at21 = list[21]->geometry().center();
    // Window 0 is out of the grid but keeps a geometry whose centre lies in window 16's cell. A
    // lookup that included hidden windows would answer 0.
    EXPECT_EQ(box->windowIndexAt(list[0]->geometry().center()), 16) << "hidden window 0 is not hit";
    EXPECT_TRUE(box->swapWindows(at21, at16));
    auto placed = Layout();
    // The entries are in reading order with 4 to a row, so entry 5 is row 1, column 1, where
    // window 21 was before the swap.
    EXPECT_EQ(placed[0], (Placed{21, 0, 0, 1, 1}));
    EXPECT_EQ(placed[5], (Placed{16, 1, 1, 1, 1}));
    // Indexes 16 to 24 are nine windows; the page's other seven cells stay empty.
    EXPECT_EQ(placed.size(), 9u);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(list[i]->isVisibleTo(host.get()));

    // The 6-window layout: the big cell changes hands.
    Make(25);
    box->show_video(6, 0);
    Settle();
    // Window 3 sits in the bottom right corner and is dropped on the big cell, so the two trade
    // sizes as well as places.
    EXPECT_TRUE(box->swapWindows(list[3]->geometry().center(), list[0]->geometry().center()));
    EXPECT_EQ(Layout(), (std::vector<Placed>{{3, 0, 0, 2, 2}, {1, 0, 2, 1, 1}, {2, 1, 2, 1, 1},
                                             {5, 2, 0, 1, 1}, {4, 2, 1, 1, 1}, {0, 2, 2, 1, 1}}));

    // One window alone: nothing to swap.
    Make(25);
    box->setVideoType("0_5");
    box->show_video_all();
    Settle();
    // Both points fall in the one window shown, and the refused swap leaves it maximised.
    EXPECT_FALSE(box->swapWindows(list[4]->geometry().center(), QPoint(1, 1)));
    EXPECT_TRUE(box->isShownMaximised());
}

TEST_F(VideoBoxTest, ShorterListAfterALayoutForgetsIt)
{
    Make(25);
    // Shows indexes 16 to 24, none of which is in the list of ten set next.
    box->show_video(16, 16);
    QWidgetList few = list.mid(0, 10);
    box->setWidgets(few);
    EXPECT_EQ(box->getVideoCount(), 10);
    // The remembered indexes would point past the new list, so setWidgets() must drop them; the
    // swap below then finds nothing to work on.
    EXPECT_TRUE(box->shownIndexes().isEmpty());
    EXPECT_FALSE(box->swapWindows(QPoint(1, 1), QPoint(300, 300)));
    box->setVideoType("17_32");
    box->show_video_all();
    // Window 17 is not in a list of ten, so the text falls back to "1_16", which shows the ten
    // there are.
    EXPECT_EQ(box->getVideoType(), "1_16");
    EXPECT_EQ(box->shownIndexes().size(), 10);
}

} // namespace
