// CloseProgress: the program's close as the user sees it. Every wait of the
// close (the pages' saves and commands, the search tab's tools, the video,
// the PTZ stops, the cameras' close) runs within one budget, on the GUI
// thread, serving its events meanwhile: the forms' jobs go on to their
// writes, and once the close has lasted showAfterMs a small window lists
// what it waits for (a line per save or camera) above a bar of the budget
// used. The window takes no input and cannot be closed by the user; it goes
// with this object.
//
// Headless (after the display's loss): no window is made, and serving runs
// only the calls queued to the GUI thread (a worker's result, a form's next
// step), never the display's events nor painting: Qt would end the process
// from inside them.
#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class FramelessWindow;
class QLabel;
class QListWidget;
class QProgressBar;

class CloseProgress : public QObject
{
    Q_OBJECT
public:
    // The whole close's budget, and when its window shows.
    static constexpr int kBudgetMs = 35000;
    static constexpr int kShowAfterMs = 2000;

    explicit CloseProgress(int budgetMs = kBudgetMs, int showAfterMs = kShowAfterMs);
    ~CloseProgress() override;

    // What the close waits for now, one line each (asked on every pass).
    void setWaitingFor(std::function<QStringList()> lines);
    // Serves the GUI thread's events (not the user's input) until done() or
    // the budget, or capMs from now when given, is over. True when done().
    bool waitUntil(const std::function<bool()>& done, int capMs = -1);
    // One short pass of the same (a wait elsewhere calls it between slices).
    void serve();
    // From now on no window and no display event (see above). A window
    // already shown is left as it is.
    void setHeadless(bool headless) { m_headless = headless; }
    bool headless() const { return m_headless; }
    // The window goes now and never shows again (the close has ended its
    // waits); serving goes on as before.
    void dismiss();
    // The budget's end.
    const QDeadlineTimer& deadline() const { return m_deadline; }
    int remainingMs() const;

    // The window, once shown (null before; tests and the screenshots).
    FramelessWindow* window() const;
    QListWidget* list() const { return m_list; }
    QProgressBar* bar() const { return m_bar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void makeWindow();

    const int m_budgetMs;
    const int m_showAfterMs;
    QElapsedTimer m_elapsed;
    QDeadlineTimer m_deadline;
    std::function<QStringList()> m_lines;
    QPointer<FramelessWindow> m_window;
    QLabel* m_label = nullptr;
    QListWidget* m_list = nullptr;
    QProgressBar* m_bar = nullptr;
    bool m_finishing = false;
    bool m_headless = false;
    bool m_dismissed = false;
};
