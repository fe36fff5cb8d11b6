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
//
// A form opens one like this (docs/forms.md, "Pop-ups and pollers"):
//
//   if (m_scan) return;                        // one at a time
//   m_scan = new FormParamWifiScan(nullptr, &App());
//   connect(m_scan, &QObject::destroyed, this, [this] { StartPolling(); });
//   m_scan->SetChosen([this](const AccessPoint& ap, const QString& from) {
//       if (RowFromShownCameraOrSay(from)) TakeAccessPoint(ap); });
//   m_scan->ShowHosted(this, tr("WIFI Scan"));  // modal frameless window
//   m_scan->UpdateInfo(Mac());                  // reads (scans) 10 ms later
#pragma once

#include "cameraform.h"

class FramelessWindow;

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

    // Hosts the pop-up in a frameless window over opener: deleted when
    // closed (the pop-up with it), application-modal, a dialog titled
    // title; the pop-up takes half the width and 60 % of the height of the
    // screen under the cursor (or size, when given), centred, with only a
    // close button. Returns the window.
    FramelessWindow* ShowHosted(QWidget* opener, const QString& title, QSize size = QSize());
    // Closes the hosting window (or the pop-up itself when it has none).
    void CloseHost();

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
    QPointer<FramelessWindow> m_host;
};
