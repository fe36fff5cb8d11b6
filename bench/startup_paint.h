// The start-up's end points, seen by a child of bench_startup (the program or
// the bare QtWidgets window) and written to descriptor 3 as they pass, one
// byte each:
//   'f'  the first paint event of the watched window (its own background:
//        its frame and children not yet painted);
//   'c'  every widget of the first screen has painted once: every widget of
//        that window that is visible and not wholly covered when the window
//        first paints (title, tab bar, tables with their headers and scroll
//        bars, the panels with their buttons, fields and labels). The byte
//        is written when the last of them has finished its paint, not when
//        it begins;
//   's'  the event loop has served what was queued before that: work put
//        off until after the first paint is done and the window answers
//        input.
// After 's' one line of text follows, what the child had built and loaded
// by then: "libs=N widgets=N painted=N\n" (the shared objects mapped, from
// /proc/self/maps; every widget that exists; the widgets of the first
// screen waited for, the window itself included). Then the child ends at
// once (_exit).
//
// The window watched is given (watchWindow), or, with none given, the first
// top-level widget that gets a paint event: so the report can be preloaded
// into a program that knows nothing of it (startup_report_preload.cpp).
//
// With a picture path, the window's backing store (what has been painted
// into it, not a new rendering) is copied at 'c' and saved as PNG at 's':
// the evidence of what the end point shows. The copy follows the byte, so
// it is not timed.
//
// A widget of the first screen that has not painted 10 s after the window's
// first paint ends the child with status 4, naming the widgets still
// waited for on stderr.
#pragma once

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace bench {

class StartupPaint : public QObject
{
public:
    static constexpr int kReportFd = 3;
    static constexpr int kMissingAfterMs = 10000;

    // The window whose first screen is waited for (null: the first top-level
    // widget that paints); picture: where to save its picture at the end
    // point (empty: none).
    void watchWindow(QWidget* window, const std::string& picture = std::string())
    {
        m_window = window;
        m_picture = picture;
    }

    // Widgets of the first screen: at the window's first paint, everything
    // in it that is shown and has some area not covered by its parents or
    // siblings (Qt sends a paint event to exactly those in a full repaint).
    static std::vector<QWidget*> firstScreen(QWidget* window)
    {
        std::vector<QWidget*> widgets;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window || !w->isVisible() || !w->updatesEnabled())
                continue;
            if (w->visibleRegion().isEmpty())
                continue;
            widgets.push_back(w);
        }
        return widgets;
    }

    int widgetsWaitedFor() const { return m_count; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType() || m_inner)
            return false;
        QWidget* widget = static_cast<QWidget*>(object);
        if (!m_first && !m_window && widget->isWindow())
            m_window = widget;
        if (!m_first && widget == m_window) {
            m_first = true;
            report('f');
            for (QWidget* w : firstScreen(m_window))
                m_waiting.push_back(w);
            m_count = int(m_waiting.size()) + 1;
            // The window itself: its paint ends after this filter returns.
            m_waiting.push_back(widget);
            QTimer::singleShot(kMissingAfterMs, this, [this] { missing(); });
        }
        if (m_content || m_waiting.empty())
            return false;
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if (it->data() != widget)
                continue;
            m_waiting.erase(it);
            dropGone();
            if (!m_waiting.empty())
                return false;
            // The last one: its paint runs here (through its own filters, a
            // scroll area's viewport paints through its view), then the
            // report.
            m_inner = true;
            QCoreApplication::sendEvent(object, event);
            m_inner = false;
            m_content = true;
            report('c');
            takePicture();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    report('s');
                    char line[96];
                    const int n = std::snprintf(line, sizeof line, "libs=%d widgets=%d painted=%d\n",
                                                sharedObjects(), int(QApplication::allWidgets().size()), m_count);
                    (void)!write(kReportFd, line, size_t(n));
                    if (!m_picture.empty()) {
                        if (m_image.isNull() || !m_image.save(QString::fromStdString(m_picture), "PNG"))
                            std::fprintf(stderr, "startup: could not save %s\n", m_picture.c_str());
                        else
                            std::fprintf(stderr, "startup: %s: %d widgets painted, %dx%d\n", m_picture.c_str(),
                                         m_count, m_image.width(), m_image.height());
                    }
                    _exit(0);
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

    static void report(char what) { (void)!write(kReportFd, &what, 1); }

private:
    // The shared objects mapped into the process.
    static int sharedObjects()
    {
        std::FILE* maps = std::fopen("/proc/self/maps", "r");
        if (!maps)
            return -1;
        std::set<std::string> objects;
        char text[4096];
        while (std::fgets(text, sizeof text, maps)) {
            const char* path = std::strchr(text, '/');
            if (path && std::strstr(path, ".so"))
                objects.insert(std::string(path, std::strcspn(path, "\n")));
        }
        std::fclose(maps);
        return int(objects.size());
    }

    // A widget deleted before it painted is no longer part of the screen.
    void dropGone()
    {
        for (auto it = m_waiting.begin(); it != m_waiting.end();)
            it = it->isNull() ? m_waiting.erase(it) : it + 1;
    }

    void takePicture()
    {
        if (m_picture.empty() || !m_window)
            return;
        QBackingStore* store = m_window->backingStore();
        QPaintDevice* device = store ? store->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image) {
            std::fprintf(stderr, "startup: the window's backing store is not an image\n");
            return;
        }
        const QImage& painted = *static_cast<QImage*>(device);
        // A deep copy: the store is painted on again after this.
        m_image = painted.copy(QRect(QPoint(0, 0), m_window->size() * painted.devicePixelRatio()));
    }

    void missing()
    {
        if (m_content)
            return;
        dropGone();
        std::fprintf(stderr, "startup: %d widget(s) of the first screen never painted:\n", int(m_waiting.size()));
        for (const QPointer<QWidget>& w : m_waiting) {
            const QRect r = w->geometry();
            std::fprintf(stderr, "  %s \"%s\" %dx%d+%d+%d\n", w->metaObject()->className(),
                         qPrintable(w->objectName()), r.width(), r.height(), r.x(), r.y());
        }
        _exit(4);
    }

    QPointer<QWidget> m_window;
    std::string m_picture;
    std::vector<QPointer<QWidget>> m_waiting;
    QImage m_image;
    int m_count = 0;
    bool m_first = false;
    bool m_content = false;
    bool m_inner = false;
};

}  // namespace bench
