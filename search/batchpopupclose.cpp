/*
 * Carries a confirmed close across the time the run needs to stop, with two flags. allowClose()
 * sets m_closeAfterRun, stops the job and refuses for now; runEnded() later clears that flag,
 * reports and closes the window. m_closingNow lets that last close through without a second
 * question.
 */
#include "batchpopupclose.h"

#include "batchjobs.h"

#include "fennick/applog.h"
#include "fennick/lanewalk.h"
#include "ui/quimessagebox.h"

#include <QWidget>

bool BatchPopupClose::allowClose()
{
    // The window's own close once the run has ended.
    if (m_closingNow)
        return true;
    // Asked again while the run stops: the close already waits for it.
    if (m_closeAfterRun)
        return false;
    if (!m_job->isRunning() || QUIMessageBox::isProgramClosing())
        return true;
    const QString name = m_job->name();
    // Answer 0 cancels the run; any other keeps the pop-up open.
    const bool cancel =
        QUIMessageBox::askBeforeClose(tr("Warning"), tr("%1 is running. Cancel it and close the window?").arg(name),
                                      m_popup)
        == 0;
    if (!cancel)
        return false;
    VANTREL_LOG(WX_DEBUG_ERROR, "%s: its window was closed; the run stops between two cameras",
                qPrintable(name));
    // The run may have ended while the question was open.
    if (!m_job->isRunning()) {
        // No later runEnded() will finish this close, so the report is given here.
        report();
        return true;
    }
    m_closeAfterRun = true;
    m_job->stop();
    m_popup->setEnabled(false);
    return false;
}

bool BatchPopupClose::runEnded()
{
    if (!m_closeAfterRun)
        return false;
    m_closeAfterRun = false;
    report();
    closeWindow();
    return true;
}

void BatchPopupClose::report()
{
    const fennick::WalkReport done = m_job->report();
    const QString text = m_job->name() + QStringLiteral(": ") + fennick::StoppedWalkText(done);
    VANTREL_LOG(WX_DEBUG_ERROR, "%s", qPrintable(text));
    if (done.notWritten.isEmpty() && done.noAnswer.isEmpty())
        return;
    // The box hangs on the window's parent, because the window itself closes right afterwards.
    QUIMessageBox::showMessage(tr("Warning"), text, QUIMessageBox::Information, m_popup->window()->parentWidget());
}

void BatchPopupClose::closeWindow()
{
    // close() delivers its closeEvent before returning, so the flag is needed just for this call.
    m_closingNow = true;
    QWidget* window = m_popup->window();
    if (window != m_popup)
        window->close();
    else
        m_popup->close();
    m_closingNow = false;
}
