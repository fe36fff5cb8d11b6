// What the program's close and the controller's busy work see of the forms'
// saves and commands: what each is called, the text of a stopped one, and
// the close in steps over the registered lane walks (fennick/lanewalk.h).
#include "cameraform.h"

#include <QDeadlineTimer>

#include <utility>

QString CameraForm::BatchName()
{
    return tr("Batch Save");
}

QString CameraForm::CommandName(ZVK_CMD_TYPE command)
{
    switch (command) {
    case ZVK_CMD_REBOOT:
        return tr("Reboot");
    case ZVK_CMD_RESET:
        return tr("Reset");
    case ZVK_CMD_SD_FORMAT:
        return tr("Formatting");
    case ZVK_CMD_SMTP_TEST:
        return tr("Email Test");
    case ZVK_CMD_FTP_TEST:
        return tr("FTP Test");
    case ZVK_CMD_VOICE_FILE_TEST:
        return tr("Voice File Test");
    case ZVK_CMD_VOICE_FILE_ADD:
        return tr("Voice File Upload");
    case ZVK_CMD_VOICE_FILE_DEL:
        return tr("Voice File Delete");
    case ZVK_CMD_RELAY_OUTPUT_ON:
        return tr("Relay Activate");
    case ZVK_CMD_RELAY_OUTPUT_OFF:
        return tr("Relay Deactivate");
    case ZVK_CMD_USER_ADD:
        return tr("Add Account");
    case ZVK_CMD_USER_EDIT:
        return tr("Modify Account");
    case ZVK_CMD_USER_DEL:
        return tr("Delete Account");
    default:
        break;
    }
    return tr("Batch Command");
}

QString CameraForm::StoppedText(const StoppedBatch& batch)
{
    const QString none = QStringLiteral("-");
    const QString comma = QStringLiteral(", ");
    QString text = tr("Stopped. Written: %1. Not written: %2.")
                       .arg(batch.written.isEmpty() ? none : batch.written.join(comma),
                            batch.notWritten.isEmpty() ? none : batch.notWritten.join(comma));
    if (!batch.noAnswer.isEmpty())
        text += QStringLiteral(" %1: %2.").arg(tr("No answer"), batch.noAnswer.join(comma));
    return text;
}

namespace {

// The runs of writes outside the forms that the close treats as theirs (GUI
// thread).
QList<CameraForm::OutsideBatch*> g_outsideBatches;
// While the program's close runs (BeginClose to StopBatches): the reports of
// the runs that ended meanwhile and were unregistered, for StopBatches.
bool g_closing = false;
QList<CameraForm::StoppedBatch> g_endedReports;

}  // namespace

void CameraForm::RegisterOutsideBatch(OutsideBatch* batch)
{
    if (!g_outsideBatches.contains(batch))
        g_outsideBatches.append(batch);
}

void CameraForm::UnregisterOutsideBatch(OutsideBatch* batch)
{
    // A run that ends while the close waits says what it did not write
    // now: it may be gone when the close reports.
    if (g_outsideBatches.removeAll(batch) > 0 && g_closing) {
        const StoppedBatch report = batch->StopAndReport(QDeadlineTimer(0));
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            g_endedReports.append(report);
    }
}

void CameraForm::BeginClose()
{
    g_closing = true;
    for (OutsideBatch* batch : g_outsideBatches)
        batch->StopBetweenCameras();
    fennick::BeginLaneWalksClose();
}

QStringList CameraForm::CloseWaitingFor()
{
    QStringList lines;
    const QString line = QStringLiteral("%1: %2");
    const QString comma = QStringLiteral(", ");
    for (const fennick::WaitedWalk& walk : fennick::WaitedWalks())
        lines.append(line.arg(walk.what, walk.macs.join(comma)));
    for (OutsideBatch* batch : g_outsideBatches) {
        const fennick::WaitedWalk waited = batch->WaitingFor();
        if (!waited.macs.isEmpty())
            lines.append(line.arg(waited.what, waited.macs.join(comma)));
    }
    // A save's job and its write are one line.
    lines.removeDuplicates();
    return lines;
}

QList<CameraForm::StoppedBatch> CameraForm::StopBatches(int waitMs)
{
    const QList<OutsideBatch*> outside = g_outsideBatches;
    QDeadlineTimer deadline(waitMs);
    // Every run over several cameras stops first, so none goes on to its
    // next camera while the close waits for another.
    for (OutsideBatch* batch : outside)
        batch->StopBetweenCameras();
    QList<StoppedBatch> stopped = fennick::StopLaneWalks(waitMs);
    for (OutsideBatch* batch : outside) {
        const StoppedBatch report = batch->StopAndReport(deadline);
        if (!report.notWritten.isEmpty() || !report.noAnswer.isEmpty())
            stopped.append(report);
    }
    stopped.append(std::exchange(g_endedReports, {}));
    g_closing = false;
    return stopped;
}
