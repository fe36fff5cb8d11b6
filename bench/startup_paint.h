// The start-up's end points, seen by a child of bench_startup (the program or
// the bare QtWidgets window) and written to descriptor 3 as they pass, one
// byte each:
//   'f'  the first paint event of any top-level window (the window's own
//        background: its frame and children not yet painted);
//   'c'  every widget the user waits for has painted once (the title, the
//        table's header and its rows' area): the byte is written when the
//        last of them has finished its paint, not when it begins;
//   's'  the event loop has served what was queued before that: work put
//        off until after the first paint (the program's configuration tab)
//        is done and the window answers input.
// After 's' the child ends at once (_exit).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <unistd.h>

#include <vector>

namespace bench {

class StartupPaint : public QObject
{
public:
    static constexpr int kReportFd = 3;

    // The widgets whose first paint ends the wait (all of them).
    void watch(const std::vector<QWidget*>& widgets)
    {
        for (QWidget* w : widgets)
            if (w)
                m_waiting.push_back(w);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType() || m_inner)
            return false;
        QWidget* widget = static_cast<QWidget*>(object);
        if (!m_first && widget->isWindow()) {
            m_first = true;
            report('f');
        }
        if (m_content || m_waiting.empty())
            return false;
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if (it->data() != widget)
                continue;
            m_waiting.erase(it);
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
            QMetaObject::invokeMethod(
                this,
                [] {
                    report('s');
                    _exit(0);
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

    static void report(char what) { (void)!write(kReportFd, &what, 1); }

private:
    std::vector<QPointer<QWidget>> m_waiting;
    bool m_first = false;
    bool m_content = false;
    bool m_inner = false;
};

}  // namespace bench
