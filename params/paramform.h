// ParamForm: the base of every page of the configuration tab.
//
// The tab creates each form when its page is first shown, hands it the key
// (MAC text) of the camera selected in its device tree with UpdateMac, and
// drives it with RequestParam when its page becomes current (the form reads
// its camera, ScheduleRead) and Leave() when its page stops being shown
// (another page, another camera, the tab hidden or closed).
//
// Everything else (records, jobs on the camera's lane, bindings, saves,
// commands) is the camera-form base: forms/cameraform.h, and
// docs/forms.md.
#pragma once

#include "forms/cameraform.h"

#include <memory>

class MediaPreview;
class QComboBox;
namespace params {
class TabPositions;
}

class ParamForm : public CameraForm
{
    Q_OBJECT

public:
    // The controller is theApp unless another is given (tests).
    explicit ParamForm(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~ParamForm() override;

    // The page is no longer shown: answers still on their way are dropped
    // (CameraForm::Leave), then the page ends what runs only while it is
    // shown: CloseVideo closes its live preview (MediaPreview listens),
    // StopPoller ends its background poller or test (CameraPoller::Stop
    // never waits). A page with more to end (a sound) adds it here.
    virtual void Leave();

    // The configuration tab's remembered tab positions (by camera), handed
    // over when the tab builds the page. A page with inner tabs of its own
    // (PTZ control) remembers them there; the others keep nothing.
    virtual void SetPositions(std::shared_ptr<params::TabPositions> positions) { Q_UNUSED(positions); }

protected:
    // The channel choice of a page with a live preview (image, on-screen
    // display, the rectangle-area pages). At the page's request: the
    // preview's widget is made, channel becomes 0 and the choice is filled
    // from the camera's channel count (login-time data, at most 255): "1" to
    // "n" (data 0 to n-1) with its row shown when there are several, else
    // the one entry singleLabel (data 0) with the row hidden. The first entry
    // is chosen; the filling sends no change. Nothing without a camera but
    // the widget.
    void RequestPreviewChannels(MediaPreview* preview, QComboBox* choice, QWidget* row, int& channel,
                                const QString& singleLabel);
    // The user's choice of channel: channel follows it, the preview closes
    // and the page reads again. Choices made while loading are not followed.
    // channel is a member of the page (it outlives the connection).
    void FollowChannelChoice(MediaPreview* preview, QComboBox* choice, int& channel);

signals:
    void RequestParam();
    // Raised by Leave(); a page connects what it ends to them.
    void CloseVideo();
    void StopPoller();
};
