// FirstPictureHold: a window's later paints wait a moment after its first.
//
// A window's first picture is all of it (8 MB for a maximised window at
// 1920x1080), handed to the display server in shared memory. Before Qt
// paints again over an area that the server may still be reading, it waits
// for the server to finish, so a repaint requested right after the first
// picture (a counter, the first rows of a table) holds the GUI thread for
// as long as the server takes to copy the picture - tens of milliseconds
// on a busy machine. The hold lets the first paint through, then keeps the
// window's update requests back for holdMs from the end of that paint; the
// areas marked for repainting meanwhile are painted together when the hold
// ends. The display server's expose events of the window wait too (a
// server may expose a new window more than once): Qt paints the marked
// areas when it handles one, so it would wait all the same; the area they
// expose is handed back to the window when the hold ends. Only the
// window's update requests and exposures wait: nothing else does.
//
// Under X11 the hold also lasts until the display server has copied the
// first picture (a DisplayServerFence sent when the first paint has been
// handed over; looked at every 10 ms once holdMs have passed), and at most
// 1 s after the first paint: on a busy machine the server takes longer than
// holdMs, and a paint or a request sent while it does would wait for it.
//
// The hold removes itself when it ends (or with the window); a window not
// painted within 2 s of the install ends it then.
#pragma once

#include "displayserverfence.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>

class QWidget;
class QWindow;

class FirstPictureHold : public QObject
{
    Q_OBJECT

public:
    // Installs a hold on a top-level window that has not been painted yet.
    static FirstPictureHold* install(QWidget* window, int holdMs = 100);
    // The hold installed over the window of a widget, from its install
    // until it ends (before the first paint too), else null. Work that
    // would change the window's layout (rows that show a scroll bar) can
    // wait for its released() signal: even a layout change asks the display
    // server about the pointer, and waits for it as a paint would; and
    // what waits from before the first paint leaves that paint smaller.
    static FirstPictureHold* active(const QWidget* widget);

    bool holding() const { return m_timer.isActive(); }
    // Update requests kept back so far.
    int heldRequests() const { return m_held; }

signals:
    // The hold has ended (the held exposures and paints are under way).
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPictureHold(QWidget* window, int holdMs);
    // The hold's time is up: it ends unless the display server is still
    // busy with the first picture.
    void holdTimeUp();
    void release();

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QTimer m_timer;
    bool m_painted = false;
    bool m_released = false;
    int m_held = 0;
    QRegion m_exposed;
    DisplayServerFence m_fence;
    QElapsedTimer m_sincePaint;
};
