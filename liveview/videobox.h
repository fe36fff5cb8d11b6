// VideoBox: places the live view's windows in one grid layout.
//
// Layouts: one window; square grids of 4, 9, 16, 25, 36 or 64 windows (2 to
// 8 a side); and three layouts with one large window among small ones:
//
//   6 windows (3 x 3)    8 windows (4 x 4)     13 windows (4 x 4)
//   1 1 2                1 1 1 2               1  2  3  4
//   1 1 3                1 1 1 3               5  7  7  8
//   6 5 4                1 1 1 4               6  7  7  9
//                        8 7 6 5               10 11 12 13
//
// (numbers: the place of the window in the layout, 1st to last). A layout
// always starts at a chosen window of the list.
//
// The current layout is kept as a layout text: the first and the last window
// number joined by "_" ("1_16", "17_32"; window number = list index + 1). Only
// the first number places windows; the second labels menu entries. "0_n"
// means window n alone, maximised (read by show_video_all only). The text is
// what the live view stores in its settings, so it comes from outside:
//
// - no operation ever addresses a window past the list (or before it); a
//   layout whose windows do not exist is refused and changes nothing, a
//   square grid that runs past the end shows the windows that exist;
// - show_video_all on a text of the layout table or "0_n" whose windows do
//   not exist shows "1_16" instead and reports that text (so the view stores
//   a text that works); a text found in no list still changes nothing;
// - a switch-menu entry whose windows do not exist is disabled, and refused
//   if triggered anyway;
// - the drag swap (swapWindows) looks only at the windows the current layout
//   shows and applies the current layout again from the exchanged list.
//
// The windows are plain widgets: the box neither opens nor closes video. It
// owns neither the grid layout nor the windows. GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QMenu;

class VideoBox : public QObject
{
    Q_OBJECT
public:
    explicit VideoBox(QObject* parent = nullptr);

    // The initial layout table: per layout size, the texts its switch menu
    // offers, in menu order.
    static QMap<int, QStringList> DefaultTypes();

    // The window indexes (0-based) a layout of `type` windows starting at
    // `index` shows with `count` windows; empty when the layout would
    // address a window that does not exist (a square grid is cut at the end
    // of the list instead) or `type` is no layout size.
    static QList<int> LayoutIndexes(int type, int index, int count);

    // Where a special layout (6, 8 or 13 windows) puts the window at list
    // position `pos` (0-based): row, column, row span, column span. False
    // for other sizes or positions.
    static bool SpecialCell(int type, int pos, int* row, int* column, int* rowSpan, int* columnSpan);

    // The window count (the length of the list set last; 64 before any).
    int getVideoCount() const { return videoCount; }
    QMap<int, QStringList> getTypes() const { return types; }
    QString getMenuFlag() const { return menuFlag; }
    QString getActionFlag() const { return actionFlag; }

    // The windows the layout on screen shows, by list index, in layout
    // order; empty when none was shown since the last hide_video_all.
    QList<int> shownIndexes() const { return shown; }
    // Whether the layout on screen is one window shown maximised ("0_n").
    bool isShownMaximised() const { return shownMax; }

    // The list index of the shown window whose geometry (in its parent's
    // coordinates) contains `point`; -1 when none does.
    int windowIndexAt(const QPoint& point) const;

    // The drag swap: the shown windows under `pressPoint` and `releasePoint`
    // (in the windows' parent's coordinates; a point that meets no shown
    // window stands for the first window of the layout) change places in
    // the list, and the layout on screen is applied again from the new list.
    // For a square grid that starts at the first window this is the cell
    // exchange of the live view's drag (window r to row p / s, column p mod
    // s and back). True when two windows were exchanged.
    bool swapWindows(const QPoint& pressPoint, const QPoint& releasePoint);

signals:
    // A layout change: the layout size, the current layout text, and whether
    // one window is shown maximised.
    void changeVideo(int type, const QString& videoType, bool videoMax);

public slots:
    void setVideoType(const QString& videoType);
    QString getVideoType() const;

    void setLayout(QGridLayout* gridLayout);
    QGridLayout* GetGridLayout() const;

    void setWidgets(QWidgetList widgets);
    QWidgetList getWidgets() const;

    void setMenuFlag(const QString& menuFlag);
    void setActionFlag(const QString& actionFlag);
    void setTypes(const QMap<int, QStringList>& types);

    // Shows the layout of `type` windows from window index `index` and
    // emits changeVideo(type, videoType, false) with the stored text. An
    // unknown size, or a layout whose windows do not exist, leaves the
    // screen as it is (the signal is emitted all the same).
    void show_video(int type, int index);
    // Target of the switch-menu entries.
    void show_video();
    // Restores the layout the stored text names.
    void show_video_all();
    // Takes every window out of the grid layout and hides it.
    void hide_video_all();

    void change_video_1(int index);
    void change_video_4(int index);
    void change_video_6(int index);
    void change_video_8(int index);
    void change_video_9(int index);
    void change_video_13(int index);
    void change_video_16(int index);
    void change_video_25(int index);
    void change_video_36(int index);
    void change_video_64(int index);
    // The special layouts with the windows the list names, in list order
    // (the first `type` entries); exactly those windows are shown. Too few
    // entries, an index outside the list or a window named twice changes
    // nothing.
    void change_video_6(const QList<int>& indexs);
    void change_video_8(const QList<int>& indexs);
    void change_video_13(const QList<int>& indexs);

    // Square grid of flag x flag windows from `index`.
    void change_video_normal(int index, int flag);
    // The special layout of `type` windows from `index`.
    void change_video_custom(int index, int type);

    // Adds the switch menus of the sizes 4, 6, 8, 9, 13, 16, 25, 36 and 64
    // whose flag (same position) is true; fewer than 9 flags add nothing.
    void initMenu(QMenu* menu, const QList<bool>& enable);
    // Adds the switch menu of one layout size.
    void addMenu(QMenu* menu, int type);

private:
    int windowCount() const;
    bool fits(int type, int index) const;
    void hideAll();
    void placeSquare(int index, int flag);
    void placeSpecial(int type, const QList<int>& indexs);
    void placeSingle(int index, bool maximised);
    // The layout on screen again, from the current list.
    void reapply();

    QGridLayout* gridLayout = nullptr;
    QWidgetList widgets;
    int videoCount = 64;
    QString videoType;
    QString menuFlag;
    QString actionFlag;
    QMap<int, QStringList> types;

    // What is on screen: size (1 for one window), first index, list indexes.
    int shownType = 0;
    int shownIndex = -1;
    bool shownMax = false;
    QList<int> shown;
};
