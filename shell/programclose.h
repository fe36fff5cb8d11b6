// ProgramClose: the program's close, step by step, within one budget
// (CloseProgress), for each way it comes:
//   Asked       the user's close (the title bar, the desktop's close), once
//               the question about the work under way was answered;
//   Unattended  SIGTERM, SIGHUP (ProgramEnds): no question and no report
//               box, what they would have said goes to the log;
//   DisplayLost the X connection broke: as Unattended, and nothing may touch
//               the display or serve its events (Qt ends the process from
//               inside them): no window is hidden, shown or closed, the
//               recordings are finished first, the settings are written
//               without the credential store, and the process ends before
//               Qt's own exit.
// The steps, in order: a talk ends; the main window and the live view leave
// the screen (the live view's recordings go on, named in the close's window,
// until the live view closes); the runs of writes registered with the core
// end (fennick/lanewalk.h); the settings are written; uploads are cut off
// and the search tab's tools stop; the live view and the previews close
// (their recordings end); the cameras close (FennickApp::UnInit); what was
// not done is said (a box, or the log); the process ends.
//
// An unattended end that comes while a close runs joins it (join): from
// then on the close asks nothing and shows no report; after the display's
// loss it runs its remaining steps at once, headless, from inside the
// warning Qt gives before its exit (the step under way is run again: each
// step can be run twice, and a step whose close ended meanwhile stops).
//
// GUI thread.
#pragma once

#include "ui/programends.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CloseProgress;
class FennickApp;
class MainWindow;

class ProgramClose
{
    Q_DECLARE_TR_FUNCTIONS(ProgramClose)

public:
    enum class Mode
    {
        Asked,
        Unattended,
        DisplayLost,
    };
    struct Timing
    {
        int budgetMs = 0;      // the whole close's budget
        int showAfterMs = 0;   // when its window shows
        int writesWaitMs = -1; // the cap of the wait for the writes (-1: the budget)
    };
    // end: ends the process with a status (MainWindow::setProcessEnd).
    ProgramClose(MainWindow& window, FennickApp& app, Mode mode, const Timing& timing,
                 std::function<void(int status)> end);
    ~ProgramClose();

    // Runs the steps not run yet, then ends the process. Returns when the
    // process end returned (tests), or when another run ended it meanwhile.
    void run();
    // An end without the user while this close runs.
    void join(ProgramEnds::End end);

    Mode mode() const { return m_mode; }
    // The process end was called.
    bool ended() const { return m_ended; }

private:
    using Step = void (ProgramClose::*)();
    void endTalk();
    void hideWindows();
    void finishRecordingsFirst();
    void endWrites();
    void writeSettings();
    void stopWorkers();
    void endVideo();
    void closeCameras();
    void finish();

    void becomeHeadless();
    // Waits serving events until done or cap (ms; -1 the budget), showing
    // lines (the live view's recordings after them); false when the close
    // ended meanwhile (a nested run ended it).
    bool wait(const std::function<QStringList()>& lines, const std::function<bool()>& done, int capMs = -1);
    QStringList recordingLines() const;

    MainWindow& m_window;
    FennickApp& m_app;
    Mode m_mode;
    int m_status = 0;
    const Timing m_timing;
    std::function<void(int)> m_end;
    std::unique_ptr<CloseProgress> m_progress;
    // What was not done, for the report.
    QStringList m_said;
    // The next step to run (a step is counted done when it has returned).
    int m_next = 0;
    bool m_hidden = false;
    bool m_ended = false;
};
