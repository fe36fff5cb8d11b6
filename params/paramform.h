// ParamForm: the base of every page of the configuration tab.
//
// The tab creates each form once, hands it the key (MAC text) of the camera
// selected in its device tree with UpdateMac, and drives it with the form's
// own signals: RequestParam when its page becomes current (the form reads
// its camera, ScheduleRead), CloseVideo before another page shows (a form
// with a live preview closes it), StopPoller before its group changes page
// (a form with a background poller or test ends it; CameraPoller::Stop never
// waits). When its page stops being current the tab calls Leave(): answers
// still on their way are dropped.
//
// Everything else (records, jobs on the camera's lane, bindings, saves,
// commands) is the camera-form base: forms/cameraform.h, and
// docs/DEVELOPING.md, "Parameter forms".
#pragma once

#include "forms/cameraform.h"

class ParamForm : public CameraForm
{
    Q_OBJECT

public:
    // The controller is theApp unless another is given (tests).
    explicit ParamForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~ParamForm() override;

signals:
    void RequestParam();
    void CloseVideo();
    void StopPoller();
};
