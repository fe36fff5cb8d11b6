// What the controller's busy work and the program's close see of the forms'
// saves and commands: what each is called. The close itself is the core's:
// every save and command of the forms, and every other run of writes that
// asks for it (the search tab's password change), is a lane walk registered
// with its close rule (fennick/lanewalk.h: BeginLaneWalksClose,
// WaitedWalkLines, StopLaneWalks, StoppedWalkText), which the main window
// calls. The CameraForm names below only hand over to it.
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
    return fennick::StoppedWalkText(batch);
}

void CameraForm::BeginClose()
{
    fennick::BeginLaneWalksClose();
}

QStringList CameraForm::CloseWaitingFor()
{
    return fennick::WaitedWalkLines();
}

QList<CameraForm::StoppedBatch> CameraForm::StopBatches(int waitMs)
{
    return fennick::StopLaneWalks(waitMs);
}
