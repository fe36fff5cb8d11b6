// The live view's grid layouts driven by outside input: the layout text as
// the settings file holds it (show_video_all), layout requests by size and
// window, switch-menu entries, drag swaps at any two points, special layouts
// from window lists, and window lists of 0 to 80 windows.
//
// Input: byte 0 the window count (mod 81), then operations: one code byte
// and its arguments; a text argument runs to the next '\n'.
//
// Checks after every operation: the windows in the grid layout are exactly
// the windows the box reports as shown, all from its list, all visible,
// every other window of the list hidden; a text the box reports is the one
// it holds; show_video_all leaves either the text it was given or "1_16".
//
// The application, the host window with its grid and 80 windows, the box
// that clears the grid and the switch menu are made once; each input gets a
// fresh box over the cleared grid, so one input's layout never reaches the
// next.
#include "fuzz_cheap_inputs.h"
#include "liveview/videobox.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QWidget>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxWindows = 80;

QWidget* g_host = nullptr;
QGridLayout* g_grid = nullptr;
QWidgetList g_all;
VideoBox* g_reset = nullptr;
QMenu* g_menu = nullptr;

// The offscreen platform's notes on every shown window.
void DropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_videobox_layout";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    qInstallMessageHandler(DropMessages);
    g_host = new QWidget;
    g_grid = new QGridLayout(g_host);
    g_grid->setContentsMargins(0, 0, 0, 0);
    g_grid->setSpacing(1);
    for (int i = 0; i < kMaxWindows; ++i)
        g_all.append(new QWidget(g_host));
    g_host->resize(400, 400);
    g_host->show();
    g_reset = new VideoBox;
    g_reset->setLayout(g_grid);
    g_reset->setWidgets(g_all);
    g_menu = new QMenu;
    g_menu->addAction("x");
    g_menu->clear();
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    int byte() { return pos < size ? data[pos++] : 0; }
    int sbyte() { return static_cast<int8_t>(byte()); }
    QString line()
    {
        const size_t start = pos;
        while (pos < size && data[pos] != '\n')
            ++pos;
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + start), int(pos - start));
        if (pos < size)
            ++pos;
        return text;
    }
};

// The kept menu emptied, its submenus (children of the menu) deleted with
// their entries.
void ClearMenu(QMenu* menu)
{
    menu->clear();
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
}

void Check(const VideoBox& box)
{
    const QWidgetList list = box.getWidgets();
    const QList<int> shown = box.shownIndexes();
    for (int i : shown) {
        if (i < 0 || i >= list.size())
            std::abort();
        if (!list[i]->isVisibleTo(g_host) || g_grid->indexOf(list[i]) < 0)
            std::abort();
    }
    if (g_grid->count() != shown.size())
        std::abort();
    for (int i = 0; i < list.size(); ++i) {
        if (!shown.contains(i) && (list[i]->isVisibleTo(g_host) || g_grid->indexOf(list[i]) >= 0))
            std::abort();
    }
    if (box.isShownMaximised() && shown.size() != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzCheapInputs(argc, argv);
    __lsan_disable();
    setUp();
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Reader in{data, size};
    // A clean grid: every window out of it and hidden.
    g_reset->hide_video_all();
    const int count = in.byte() % (kMaxWindows + 1);
    VideoBox box;
    box.setLayout(g_grid);
    box.setWidgets(g_all.mid(0, count));
    struct Report
    {
        int type;
        QString text;
        bool max;
    };
    QList<Report> spy;
    QObject::connect(&box, &VideoBox::changeVideo,
                     [&spy](int type, const QString& text, bool max) { spy.append({type, text, max}); });
    QMenu& menu = *g_menu;

    for (int steps = 0; in.more() && steps < 64; ++steps) {
        spy.clear();
        switch (in.byte() % 7) {
        case 0: {   // the settings' layout text
            const QString text = in.line();
            box.setVideoType(text);
            box.show_video_all();
            if (box.getVideoType() != text && box.getVideoType() != "1_16")
                std::abort();
            if (spy.size() == 1 && spy[0].max != box.isShownMaximised())
                std::abort();
            if (spy.size() > 1)
                std::abort();
            if (spy.size() == 1 && spy[0].text != box.getVideoType())
                std::abort();
            break;
        }
        case 1: {   // a layout by size and first window
            const int type = in.byte() % 70;
            const int index = in.sbyte();
            box.show_video(type, index);
            if (spy.size() != 1)
                std::abort();
            break;
        }
        case 2: {   // a drag between two points
            g_grid->activate();
            const QPoint press(in.byte() * 2 - 40, in.byte() * 2 - 40);
            const QPoint release(in.byte() * 2 - 40, in.byte() * 2 - 40);
            const QList<int> before = box.shownIndexes();
            box.swapWindows(press, release);
            if (box.shownIndexes() != before)
                std::abort();
            break;
        }
        case 3: {   // a switch-menu entry
            const int sizes[] = {4, 6, 8, 9, 13, 16, 25, 36, 64};
            ClearMenu(&menu);
            const int type = sizes[in.byte() % 9];
            box.addMenu(&menu, type);
            QList<QAction*> entries = menu.actions();
            if (!entries.isEmpty() && entries[0]->menu())
                entries = entries[0]->menu()->actions();
            if (entries.isEmpty())
                break;
            QAction* entry = entries[in.byte() % entries.size()];
            entry->setEnabled(true);
            entry->trigger();
            break;
        }
        case 4: {   // a special layout from a list of windows
            const int type = (in.byte() % 3 == 0) ? 6 : (in.byte() % 2 ? 8 : 13);
            QList<int> indexs;
            const int n = in.byte() % 16;
            for (int i = 0; i < n; ++i)
                indexs.append(in.sbyte());
            if (type == 6)
                box.change_video_6(indexs);
            else if (type == 8)
                box.change_video_8(indexs);
            else
                box.change_video_13(indexs);
            break;
        }
        case 5: {   // the window list rearranged or cut
            QWidgetList list = box.getWidgets();
            const int a = in.byte();
            const int b = in.byte();
            if (!list.isEmpty())
                list.swapItemsAt(a % list.size(), b % list.size());
            if (in.byte() % 4 == 0)
                list = list.mid(0, in.byte() % (list.size() + 1));
            // What the old list showed leaves the grid first, as the live
            // view does it (RefreshGridLayout).
            box.hide_video_all();
            box.setWidgets(list);
            break;
        }
        default:
            box.hide_video_all();
            break;
        }
        Check(box);
    }
    ClearMenu(&menu);
    return 0;
}
