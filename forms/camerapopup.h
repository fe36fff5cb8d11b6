// CameraPopup: the base of a window that a page or the search tab opens to
// work on one camera (a scan list, an editor of one schedule, a test). It is
// a CameraForm: every exchange runs on the camera's lane and its results
// come back on the GUI thread, dropped once the pop-up closed or moved to
// another camera.
//
// UpdateInfo(mac, channel) names the camera and channel and reads (Load()).
// Closing the pop-up ends its jobs (their answers are dropped, the pop-up is
// never touched by them) and its pollers, and the opener, when one was
// given, reads again, so the page shows what the pop-up changed.
#pragma once

#include "cameraform.h"

class CameraPopup : public CameraForm
{
    Q_OBJECT
public:
    explicit CameraPopup(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~CameraPopup() override;

    // The camera and channel from now on; reads them 10 ms later.
    virtual void UpdateInfo(const QString& mac, int channel = 0);
    int Channel() const { return m_channel; }

    // The form that opened the pop-up: it reads again when the pop-up closes.
    void SetOpener(CameraForm* opener) { m_opener = opener; }

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Ended();

    int m_channel = 0;
    QPointer<CameraForm> m_opener;
    bool m_open = false;
};
