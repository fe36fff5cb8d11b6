/*
 * Carries a pop-up from naming its camera to its end. UpdateInfo marks it open and schedules a
 * read. An accepted close or a hide from within the program leads to Ended, which drops the work
 * and has the opener read again.
 */
#include "camerapopup.h"

#include "camerapoller.h"

#include "ui/framelesswindow.h"
#include "ui/quihelper.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QtMath>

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

FramelessWindow* CameraPopup::ShowHosted(QWidget* opener, const QString& title, QSize size)
{
    // The default QSize() is invalid, so the size is computed: a 1920 x 1080 area gives 960 x 648.
    if (!size.isValid()) {
        const QRect area = QUIHelper::getScreenRect(true);
        size = QSize(area.width() / 2, qRound(area.height() * 0.6));
    }
    auto* host = new FramelessWindow(opener);
    m_host = host;
    host->showModal(this, title, size);
    return host;
}

void CameraPopup::CloseHost()
{
    if (m_host)
        m_host->close();
    else
        close();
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
    // Closing a visible widget also hides it, so both events can come here; the second finds
    // m_open false and Closed is emitted once per opening.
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
