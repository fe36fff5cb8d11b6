#include "programclose.h"

#include "closeprogress.h"
#include "mainwindow.h"

#include "params/formtabparam.h"
#include "search/formtabsearch.h"
#include "ui/quimessagebox.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/fennickapp.h"
#include "fennick/lanewalk.h"

#include <QFileInfo>

#include <iterator>
#include <utility>

namespace {

// After the display's loss the process ends at the latest this long after
// the close's budget.
constexpr int kHeadlessGraceMs = 5000;

}  // namespace

ProgramClose::ProgramClose(MainWindow& window, FennickApp& app, Mode mode, const Timing& timing,
                           std::function<void(int status)> end)
    : m_window(window), m_app(app), m_mode(mode), m_timing(timing), m_end(std::move(end))
{
    m_progress = std::make_unique<CloseProgress>(timing.budgetMs, timing.showAfterMs);
    if (mode == Mode::DisplayLost)
        becomeHeadless();
    // From now on no page shows a box (a question answers no).
    QUIMessageBox::setProgramClosing(true);
}

ProgramClose::~ProgramClose()
{
    if (m_mode == Mode::DisplayLost)
        ProgramEnds::guardExit(false);
}

void ProgramClose::run()
{
    static constexpr Step kSteps[] = {
        &ProgramClose::endTalk,     &ProgramClose::hideWindows, &ProgramClose::finishRecordingsFirst,
        &ProgramClose::endWrites,   &ProgramClose::writeSettings, &ProgramClose::stopWorkers,
        &ProgramClose::endVideo,    &ProgramClose::closeCameras, &ProgramClose::finish,
    };
    // A nested run (the display's loss inside a wait) runs the step under
    // way again, then the rest; the outer one stops once the process end
    // has been called.
    while (!m_ended && m_next < int(std::size(kSteps))) {
        const int step = m_next;
        (this->*kSteps[step])();
        if (m_next == step)
            m_next = step + 1;
    }
}

void ProgramClose::join(ProgramEnds::End end)
{
    if (m_ended)
        return;
    VANTREL_LOG(WX_DEBUG_ERROR, "The close goes on without asking: %s", ProgramEnds::name(end));
    if (m_mode == Mode::Asked)
        m_mode = Mode::Unattended;
    if (end != ProgramEnds::End::DisplayLost) {
        // A report box shown now goes: nobody is there to read it.
        QUIMessageBox::closeOpenBoxes();
        return;
    }
    becomeHeadless();
    run();
}

void ProgramClose::becomeHeadless()
{
    m_mode = Mode::DisplayLost;
    m_status = ProgramEnds::status(ProgramEnds::End::DisplayLost);
    m_progress->setHeadless(true);
    // Qt's own exit, should it still come, ends the process at once; so
    // does a close that hangs past its budget.
    ProgramEnds::guardExit(true, m_status, m_progress->remainingMs() + kHeadlessGraceMs);
    // The controller's news would reach the tabs, whose handlers serve
    // events of their own.
    QObject::disconnect(&m_app, nullptr, &m_window, nullptr);
    // The recordings first: the data most at risk.
    finishRecordingsFirst();
}

bool ProgramClose::wait(const std::function<QStringList()>& lines, const std::function<bool()>& done,
                        int capMs)
{
    m_progress->setWaitingFor([this, lines]() { return (lines ? lines() : QStringList()) + recordingLines(); });
    m_progress->waitUntil([this, &done]() { return m_ended || done(); }, capMs);
    return !m_ended;
}

QStringList ProgramClose::recordingLines() const
{
    QStringList lines;
    if (const FormTabSearch* tab = m_window.searchTab()) {
        for (const QString& file : tab->videoRecordings())
            lines.append(tr("Recording: %1").arg(QFileInfo(file).fileName()));
    }
    return lines;
}

// ---------------------------------------------------------------------------
// The steps

void ProgramClose::endTalk()
{
    // The microphone stops and the cameras' talk channels close before
    // anything waits.
    if (FormTabSearch* tab = m_window.searchTab())
        tab->endTalk();
}

void ProgramClose::hideWindows()
{
    // The window goes, its frame and title bar with it, before anything
    // waits for a camera, and the live view with it. A close asked for
    // meanwhile (the desktop's, the task bar's) joins this one: the frame
    // refuses it.
    if (m_hidden || m_mode == Mode::DisplayLost)
        return;
    m_hidden = true;
    m_window.window()->hide();
    if (FormTabSearch* tab = m_window.searchTab())
        tab->hideVideoView();
}

void ProgramClose::finishRecordingsFirst()
{
    if (m_mode != Mode::DisplayLost)
        return;
    if (FormTabSearch* tab = m_window.searchTab())
        tab->endVideoRecordings();
    if (m_window.m_pFormTabParam)
        m_window.m_pFormTabParam->CloseAllVieo();
}

void ProgramClose::endWrites()
{
    // The core's close (fennick/lanewalk.h) ends every run of writes
    // registered with it: the pages' saves and commands, the search tab's
    // password change and address assignment. One over several cameras
    // stops between two cameras: the camera being written finishes, no
    // later camera is written. Any other save or command, its reads before
    // its write included, waiting on its camera's lane or under way,
    // finishes within the close's budget; one that does not is never sent
    // afterwards. What was not written, and which camera gave no answer, is
    // logged and said.
    fennick::BeginLaneWalksClose();
    if (!wait([]() { return fennick::WaitedWalkLines(); },
              []() { return fennick::WaitedWalkLines().isEmpty(); },
              m_timing.writesWaitMs > 0 ? m_timing.writesWaitMs : -1))
        return;
    for (const fennick::WalkReport& report : fennick::StopLaneWalks(0)) {
        const QString text = fennick::StoppedWalkText(report);
        VANTREL_LOG(WX_DEBUG_ERROR, "%s: %s", qPrintable(report.what), qPrintable(text));
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            m_said.append(report.what + QStringLiteral(": ") + text);
    }
}

void ProgramClose::writeSettings()
{
    // The host window is the one maximised (its state kept while hidden).
    AppConfig::IsMax = m_window.window()->isMaximized();
    if (m_mode == Mode::DisplayLost)
        AppConfig::WriteConfigWithoutStore();
    else
        AppConfig::writeConfig();
}

void ProgramClose::stopWorkers()
{
    // Uploads are cut off (each ends at its next send or receive); the tab's
    // tools stop between two cameras (a turn is bounded by the library's
    // time-outs).
    m_app.CancelUploads();
    FormTabSearch* tab = m_window.searchTab();
    if (!tab)
        return;
    tab->askBatchJobsToStop();
    if (!wait([&window = m_window]() {
            return window.searchTab() ? window.searchTab()->runningBatchJobs() : QStringList();
        },
              [&window = m_window]() {
                  return !window.searchTab() || window.searchTab()->runningBatchJobs().isEmpty();
              }))
        return;
    tab->stopBatchJobs(ulong(m_progress->remainingMs()));
}

void ProgramClose::endVideo()
{
    // The live view closes (its recordings end, their files finished) and
    // the pages' previews stop. After the display's loss the recordings
    // have ended already and no window is touched.
    if (m_mode == Mode::DisplayLost)
        return;
    if (FormTabSearch* tab = m_window.searchTab())
        tab->OnUninit();
    if (m_window.m_pFormTabParam)
        m_window.m_pFormTabParam->CloseAllVieo();
}

void ProgramClose::closeCameras()
{
    FennickApp* app = &m_app;
    m_progress->setWaitingFor([app]() {
        const FennickApp::ShutdownWaits waits = app->ShutdownWaitsFor();
        QStringList lines;
        for (const QString& mac : waits.closing)
            lines.append(tr("Closing %1").arg(mac));
        if (waits.stops > 0)
            lines.append(tr("PTZ stops: %1").arg(waits.stops));
        if (waits.calls > 0)
            lines.append(tr("Camera exchanges: %1").arg(waits.calls));
        return lines;
    });
    CloseProgress* progress = m_progress.get();
    const bool closed = m_app.UnInit(progress->deadline(), [progress]() { progress->serve(); });
    if (m_ended)
        return;
    if (!closed) {
        const QStringList closing = m_app.ShutdownWaitsFor().closing;
        VANTREL_LOG(WX_DEBUG_ERROR, "cameras not closed within the close's budget: %s",
                    qPrintable(closing.join(QStringLiteral(", "))));
        if (!closing.isEmpty())
            m_said.append(tr("Not closed in time: %1").arg(closing.join(QStringLiteral(", "))));
    }
    // A PTZ stop not sent, or not answered, within the budget: the head it
    // was to stop may still be moving (the controller has logged it).
    for (const QString& mac : m_app.StopsNotDone())
        m_said.append(tr("The PTZ head of %1 may still be moving.").arg(mac));
}

void ProgramClose::finish()
{
    if (m_ended)
        return;
    // The close's window goes (after the display's loss it is left alone).
    if (m_mode != Mode::DisplayLost)
        m_progress->dismiss();
    QUIMessageBox::setProgramClosing(false);
    // At the end, what was not done: a box for the user, the log when
    // nobody is there.
    if (m_mode == Mode::Asked && !m_said.isEmpty()) {
        QUIMessageBox::showMessage(tr("Warning"), m_said.join(QLatin1Char('\n')), QUIMessageBox::Information,
                                   &m_window);
    } else {
        for (const QString& line : std::as_const(m_said))
            VANTREL_LOG(WX_DEBUG_ERROR, "Not done at the close: %s", qPrintable(line));
    }
    // A nested run may have ended the process while the box was open.
    if (m_ended)
        return;
    m_ended = true;
    m_end(m_status);
    if (m_mode == Mode::DisplayLost)
        ProgramEnds::guardExit(false);
}
