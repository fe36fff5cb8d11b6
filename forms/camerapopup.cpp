#include "camerapopup.h"

#include "camerapoller.h"

#include <QCloseEvent>
#include <QHideEvent>

CameraPopup::CameraPopup(QWidget* parent, FennickApp* controller) : CameraForm(parent, controller)
{
}

CameraPopup::~CameraPopup() = default;

void CameraPopup::UpdateInfo(const QString& mac, int channel)
{
    // Another camera or channel: whatever the pop-up asked before is over.
    if (mac == Mac() && channel != m_channel)
        Leave();
    UpdateMac(mac);
    m_channel = channel;
    m_open = true;
    ScheduleRead();
}

void CameraPopup::closeEvent(QCloseEvent* event)
{
    CameraForm::closeEvent(event);
    if (event->isAccepted())
        Ended();
}

void CameraPopup::hideEvent(QHideEvent* event)
{
    CameraForm::hideEvent(event);
    // A pop-up hidden by its host (a frameless window closing) ends too; a
    // minimised one does not.
    if (!event->spontaneous())
        Ended();
}

void CameraPopup::Ended()
{
    if (!m_open)
        return;
    m_open = false;
    Leave();
    for (CameraPoller* poller : findChildren<CameraPoller*>())
        poller->Stop();
    if (m_opener)
        m_opener->ScheduleRead();
    emit Closed();
}
