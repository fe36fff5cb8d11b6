// What the program's close and the controller's busy work see of the forms'
// saves and commands: what each is called, the text of a stopped one, and
// the close in steps. The close has one registry, the lane walks'
// (fennick/lanewalk.h): every save and command of the forms, and every other
// run of writes that asks for it (the search tab's password change), is a
// walk registered there with its close rule.
#include "cameraform.h"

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

void CameraForm::BeginClose()
{
    fennick::BeginLaneWalksClose();
}

QStringList CameraForm::CloseWaitingFor()
{
    QStringList lines;
    const QString line = QStringLiteral("%1: %2");
    const QString comma = QStringLiteral(", ");
    for (const fennick::WaitedWalk& walk : fennick::WaitedWalks())
        lines.append(line.arg(walk.what, walk.macs.join(comma)));
    // A save's job and its write are one line.
    lines.removeDuplicates();
    return lines;
}

QList<CameraForm::StoppedBatch> CameraForm::StopBatches(int waitMs)
{
    return fennick::StopLaneWalks(waitMs);
}
