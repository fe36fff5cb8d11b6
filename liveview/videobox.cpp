/*
 * Turns a layout request, made of a size and a start index, into windows placed in a grid layout.
 * Requests come from a menu entry, from the stored layout text or from a direct call, and end in
 * placeSingle, placeSquare or placeSpecial. These call hideAll first, which also wipes the record
 * of what is on screen, and then fill that record again. The record holds list positions, not
 * windows, so the drag swap can exchange two list entries and lay out the same positions again.
 * The window list must be set before a layout is shown, since with an empty list every request is
 * refused.
 */
#include "videobox.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QVariant>

#include <algorithm>

namespace {

// Side of a square grid of `type` windows; 0 for other sizes.
int SquareSide(int type)
{
    // Size 1 also gives 0 here, so callers that accept a single window test for it before they ask
    // for a side.
    switch (type) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    case 36: return 6;
    case 64: return 8;
    default: return 0;
    }
}

bool IsSpecial(int type) { return type == 6 || type == 8 || type == 13; }

// A window's place in a special layout, in grid cells counted from 0.
struct Cell
{
    int row, column, rowSpan, columnSpan;
};

// The position in each table is the window's place in the layout, so each table needs exactly as
// many entries as its layout has windows; SpecialCell checks positions against the size alone. The
// small windows of 6 and 8 run down the right column and then back along the bottom row.
const Cell kCells6[] = {{0, 0, 2, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}, {2, 1, 1, 1}, {2, 0, 1, 1}};
const Cell kCells8[] = {{0, 0, 3, 3}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1},
                        {3, 3, 1, 1}, {3, 2, 1, 1}, {3, 1, 1, 1}, {3, 0, 1, 1}};
// The large window is the seventh entry here, not the first, so the layout's first window sits in
// the small top left cell.
const Cell kCells13[] = {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}, {1, 0, 1, 1},
                         {2, 0, 1, 1}, {1, 1, 2, 2}, {1, 3, 1, 1}, {2, 3, 1, 1}, {3, 0, 1, 1},
                         {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}};

// A decimal number of a layout text; -1 when the part is no number.
int TextNumber(const QString& part)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    // toInt gives 0 on failure, and -1 keeps such a part distinct from a real 0. Less one, it
    // becomes index -2, which fits refuses.
    return ok ? value : -1;
}

// Has to name the same layout as the show_video(16, 0) call that ends show_video_all, because this
// text is what the signal then reports.
const char kFallbackType[] = "1_16";

} // namespace

VideoBox::VideoBox(QObject* parent)
    : QObject(parent)
    , videoType(QString::fromLatin1(kFallbackType))
    , menuFlag(tr("Screen"))
    , actionFlag(tr("Channel"))
    , types(DefaultTypes())
{
}

QMap<int, QStringList> VideoBox::DefaultTypes()
{
    // A text should stand under one size only: show_video_all derives the size from the first list
    // that contains the text.
    QMap<int, QStringList> t;
    t.insert(4, {"1_4", "5_8", "9_12", "13_16", "17_20", "21_24", "25_28", "29_32", "33_36"});
    t.insert(6, {"1_6", "7_12", "13_18", "19_24", "25_30", "31_36"});
    t.insert(8, {"1_8", "9_16", "17_24", "25_32", "33_40", "41_48", "49_57", "57_64"});
    t.insert(9, {"1_9", "9_17", "18_26", "27_35", "36_42", "43_50", "51_59"});
    t.insert(13, {"1_13", "14_26", "27_39", "40_52", "52_64"});
    t.insert(16, {"1_16", "17_32", "33_48", "49_64"});
    t.insert(25, {"1_25"});
    t.insert(36, {"1_36"});
    t.insert(64, {"1_64"});
    return t;
}

QList<int> VideoBox::LayoutIndexes(int type, int index, int count)
{
    QList<int> result;
    if (index < 0 || index >= count)
        return result;
    if (type == 1) {
        result.append(index);
    } else if (const int side = SquareSide(type)) {
        // The grid is cut at the end of the list. For type 16, index 16 and 25 windows this gives
        // indexes 16 to 24, nine windows. The result is still not empty, so the layout counts as
        // fitting.
        for (int i = index; i < count && i - index < side * side; ++i)
            result.append(i);
    } else if (IsSpecial(type) && count - index >= type) {
        for (int i = 0; i < type; ++i)
            result.append(index + i);
    }
    return result;
}

bool VideoBox::SpecialCell(int type, int pos, int* row, int* column, int* rowSpan, int* columnSpan)
{
    const Cell* cells = type == 6 ? kCells6 : type == 8 ? kCells8 : type == 13 ? kCells13 : nullptr;
    if (!cells || pos < 0 || pos >= type)
        return false;
    *row = cells[pos].row;
    *column = cells[pos].column;
    *rowSpan = cells[pos].rowSpan;
    *columnSpan = cells[pos].columnSpan;
    return true;
}

void VideoBox::setVideoType(const QString& text) { videoType = text; }
QString VideoBox::getVideoType() const { return videoType; }

// Windows already on screen are not moved to the new layout. Without a layout the placing
// functions still show and hide windows but give them no cell.
void VideoBox::setLayout(QGridLayout* layout) { gridLayout = layout; }
QGridLayout* VideoBox::GetGridLayout() const { return gridLayout; }

void VideoBox::setWidgets(QWidgetList list)
{
    // What was shown is kept by list position; another list makes that
    // meaningless (the owner hides the old windows, as the live view does
    // before it hands back its windows in their fixed order).
    if (list != widgets) {
        shown.clear();
        shownType = 0;
        shownIndex = -1;
        shownMax = false;
    }
    widgets = list;
    videoCount = widgets.size();
}

QWidgetList VideoBox::getWidgets() const { return widgets; }

void VideoBox::setMenuFlag(const QString& flag) { menuFlag = flag; }
void VideoBox::setActionFlag(const QString& flag) { actionFlag = flag; }
void VideoBox::setTypes(const QMap<int, QStringList>& table) { types = table; }

// videoCount starts at 64 while the list is still empty; taking the smaller value gives 0 then, so
// no index passes the checks.
int VideoBox::windowCount() const { return std::min(videoCount, static_cast<int>(widgets.size())); }

bool VideoBox::fits(int type, int index) const { return !LayoutIndexes(type, index, windowCount()).isEmpty(); }

void VideoBox::hideAll()
{
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        if (gridLayout)
            gridLayout->removeWidget(w);
        w->hide();
    }
    shown.clear();
    shownType = 0;
    shownIndex = -1;
    shownMax = false;
}

void VideoBox::placeSingle(int index, bool maximised)
{
    // Checked before hideAll, so a refused index leaves the screen as it was.
    if (index < 0 || index >= windowCount())
        return;
    hideAll();
    QWidget* w = widgets.at(index);
    if (w) {
        if (gridLayout)
            gridLayout->addWidget(w, 0, 0);
        w->show();
    }
    // Recorded after hideAll, which would clear it. A null list entry is recorded too, though
    // nothing appears for it.
    shown = {index};
    shownType = 1;
    shownIndex = index;
    shownMax = maximised;
}

void VideoBox::placeSquare(int index, int flag)
{
    // An index past the end is not refused here: it would hide everything and leave an empty
    // record. change_video_normal stops such an index beforehand.
    const int count = windowCount();
    if (count <= 0 || flag <= 0 || index < 0)
        return;
    hideAll();
    int row = 0;
    int column = 0;
    // Fills row by row. With 25 windows, index 16 and flag 4, windows 16 to 19 fill row 0, 20 to
    // 23 row 1, and 24 stands alone at row 2, column 0.
    for (int i = index; i < count && i - index < flag * flag; ++i) {
        QWidget* w = widgets.at(i);
        if (w) {
            if (gridLayout)
                gridLayout->addWidget(w, row, column);
            w->show();
        }
        shown.append(i);
        if (++column == flag) {
            column = 0;
            ++row;
        }
    }
    shownType = flag * flag;
    shownIndex = index;
}

void VideoBox::placeSpecial(int type, const QList<int>& indexs)
{
    if (!IsSpecial(type) || indexs.size() < type)
        return;
    const int count = windowCount();
    // A copy of the first entries, all of them checked before hideAll so that a bad list changes
    // nothing. indexOf finds the first occurrence, so a result other than k means the window was
    // named earlier; one widget cannot fill two cells.
    QList<int> used = indexs.mid(0, type);
    for (int k = 0; k < used.size(); ++k) {
        const int i = used.at(k);
        if (i < 0 || i >= count || used.indexOf(i) != k)
            return;
    }
    hideAll();
    for (int k = 0; k < type; ++k) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        SpecialCell(type, k, &row, &column, &rowSpan, &columnSpan);
        QWidget* w = widgets.at(used.at(k));
        if (!w)
            continue;
        if (gridLayout)
            gridLayout->addWidget(w, row, column, rowSpan, columnSpan);
        w->show();
    }
    shown = used;
    shownType = type;
    shownIndex = used.first();
}

void VideoBox::reapply()
{
    // Each branch passes its values by value or as a copy, because hideAll clears the record while
    // the placing function is still running. For a special layout the whole list is passed, since
    // its indexes need not be consecutive.
    if (shown.isEmpty())
        return;
    if (shownType == 1)
        placeSingle(shownIndex, shownMax);
    else if (const int side = SquareSide(shownType))
        placeSquare(shownIndex, side);
    else
        placeSpecial(shownType, QList<int>(shown));
}

void VideoBox::show_video(int type, int index)
{
    if (type == 1)
        change_video_1(index);
    else if (const int side = SquareSide(type))
        change_video_normal(index, side);
    else if (IsSpecial(type))
        change_video_custom(index, type);
    emit changeVideo(type, videoType, false);
}

void VideoBox::show_video()
{
    // sender() is null when the slot is called directly, so only a triggered action gets past this
    // check.
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action)
        return;
    // The property holds the window number as text, counted from 1, hence the index - 1 below.
    const int index = action->property("index").toInt();
    const int type = action->property("type").toInt();
    const QString flag = action->property("flag").toString();
    if (flag == videoType)
        return;
    // An entry whose windows do not exist is refused whole: the text is not
    // stored, so the settings never name a layout that cannot be shown.
    if (!fits(type, index - 1))
        return;
    // Stored before the layout is shown, because the signal sent from show_video carries this
    // text.
    videoType = flag;
    show_video(type, index - 1);
}

void VideoBox::show_video_all()
{
    const int count = windowCount();
    if (count <= 0)
        return;
    // A number that is missing, below 1 or above the window count falls through to the fallback at
    // the end.
    if (videoType.startsWith(QLatin1String("0_"))) {
        const int n = TextNumber(videoType.section(QLatin1Char('_'), -1));
        if (n >= 1 && n <= count) {
            placeSingle(n - 1, true);
            emit changeVideo(1, videoType, true);
            return;
        }
    } else {
        // With 25 windows, "17_32" is found under 16 and fits from index 16, so it is shown.
        // "25_32" is found under 8 but has one window left, so the loop breaks and the fallback
        // follows.
        for (auto it = types.constBegin(); it != types.constEnd(); ++it) {
            if (!it.value().contains(videoType))
                continue;
            const int first = TextNumber(videoType.section(QLatin1Char('_'), 0, 0));
            if (first >= 1 && fits(it.key(), first - 1)) {
                show_video(it.key(), first - 1);
                return;
            }
            break;
        }
        // A text found in no list changes nothing.
        bool known = false;
        // The loop above ends the same way for an unknown text and for one that does not fit; this
        // second search tells them apart.
        for (const QStringList& list : types)
            known = known || list.contains(videoType);
        if (!known)
            return;
    }
    // The text names windows that do not exist.
    videoType = QString::fromLatin1(kFallbackType);
    // Fits whenever there is at least one window, as a square grid may be cut short.
    show_video(16, 0);
}

void VideoBox::hide_video_all() { hideAll(); }

void VideoBox::change_video_1(int index) { placeSingle(index, false); }
void VideoBox::change_video_4(int index) { change_video_normal(index, 2); }
void VideoBox::change_video_9(int index) { change_video_normal(index, 3); }
void VideoBox::change_video_16(int index) { change_video_normal(index, 4); }
void VideoBox::change_video_25(int index) { change_video_normal(index, 5); }
void VideoBox::change_video_36(int index) { change_video_normal(index, 6); }
void VideoBox::change_video_64(int index) { change_video_normal(index, 8); }
void VideoBox::change_video_6(int index) { change_video_custom(index, 6); }
void VideoBox::change_video_8(int index) { change_video_custom(index, 8); }
void VideoBox::change_video_13(int index) { change_video_custom(index, 13); }
void VideoBox::change_video_6(const QList<int>& indexs) { placeSpecial(6, indexs); }
void VideoBox::change_video_8(const QList<int>& indexs) { placeSpecial(8, indexs); }
void VideoBox::change_video_13(const QList<int>& indexs) { placeSpecial(13, indexs); }

void VideoBox::change_video_normal(int index, int flag)
{
    // A grid that would start outside the list is refused (the screen stays
    // as it is) rather than emptied.
    if (index < 0 || index >= windowCount())
        return;
    placeSquare(index, flag);
}

void VideoBox::change_video_custom(int index, int type)
{
    if (!IsSpecial(type) || index < 0)
        return;
    // No upper check is needed here: placeSpecial refuses the whole list if an index is past the
    // end. Index 20 with size 6 and 25 windows would name window index 25, so nothing changes.
    QList<int> indexs;
    for (int i = 0; i < type; ++i)
        indexs.append(index + i);
    placeSpecial(type, indexs);
}

void VideoBox::initMenu(QMenu* menu, const QList<bool>& enable)
{
    // The order ties each size to its flag: the fourth flag, for instance, switches the menu for 9
    // windows.
    static const int kSizes[] = {4, 6, 8, 9, 13, 16, 25, 36, 64};
    if (!menu || enable.size() < 9)
        return;
    for (int i = 0; i < 9; ++i) {
        if (enable.at(i))
            addMenu(menu, kSizes[i]);
    }
}

void VideoBox::addMenu(QMenu* menu, int type)
{
    if (!menu)
        return;
    const QString title = tr("Switch to %1 %2").arg(QString::number(type), menuFlag);
    const QStringList list = types.value(type);
    QMenu* target = menu;
    // Several texts go into a submenu; a single text becomes one entry directly in the menu,
    // labelled with the title. A size without texts adds nothing.
    if (list.size() > 1)
        target = menu->addMenu(title);
    for (const QString& text : list) {
        const QStringList parts = text.split(QLatin1Char('_'));
        const QString a = parts.value(0);
        const QString b = parts.value(1);
        const QString entry = list.size() == 1 ? title : QStringLiteral("%1%2-%1%3").arg(actionFlag, a, b);
        QAction* action = target->addAction(entry);
        connect(action, &QAction::triggered, this, qOverload<>(&VideoBox::show_video));
        // These three properties are all that show_video reads back from the entry, so their names
        // must match there.
        action->setProperty("index", a);
        action->setProperty("type", type);
        action->setProperty("flag", text);
        // Entries whose windows do not exist (the table reaches window 64,
        // the live view has 25) cannot be chosen.
        action->setEnabled(fits(type, TextNumber(a) - 1));
    }
}

int VideoBox::windowIndexAt(const QPoint& point) const
{
    int found = -1;
    for (int i : shown) {
        QWidget* w = widgets.value(i);
        // The search goes on after a match, so where geometries overlap the window latest in
        // layout order wins.
        if (w && w->geometry().contains(point))
            found = i;
    }
    return found;
}

bool VideoBox::swapWindows(const QPoint& pressPoint, const QPoint& releasePoint)
{
    if (shown.size() < 2)
        return false;
    // Both are positions in the whole list, not places within the layout: in "17_32" the first
    // shown window is 16.
    int p = windowIndexAt(pressPoint);
    int r = windowIndexAt(releasePoint);
    if (p < 0)
        p = shown.first();
    if (r < 0)
        r = shown.first();
    if (p == r)
        return false;
    // Dragging window 1 onto window 4 in "1_4" exchanges entries 0 and 3. The recorded positions
    // stay 0 to 3, so reapply puts the two windows in each other's cells. The layout text stays
    // the same and changeVideo is not emitted.
    widgets.swapItemsAt(p, r);
    reapply();
    if (gridLayout)
        gridLayout->update();
    return true;
}
