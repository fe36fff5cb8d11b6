// FormParamTalk: the talk-back pop-up of the search tab. "OpenTalk" starts
// the microphone (AudioCapture) and opens the talk channel of every checked
// and logged-in camera; every recorded block goes to all of them; "CloseTalk"
// stops both. Closing the pop-up's window ends talk-back the same way.
//
// No camera call runs on the GUI thread: the controller's OpenTalk,
// SendDataTalk and CloseTalk run in order on one camera lane ("talk"), the
// blocks posted there from the capture thread. At most kMaxPendingBlocks
// blocks (about two seconds of sound) wait for slow cameras; newer blocks
// are dropped beyond that, so a stalled camera never piles up memory.
//
// The GUI thread never waits without a bound: closing the talk (or the
// pop-up) waits for the capture thread at most AudioCapture::kCloseWaitMs; a
// thread that overruns is cut off from the pop-up and ends on its own, and
// the next talk starts a capture of its own. When no capture can start, or
// the capture ends for want of a microphone or of the sound module, the
// pop-up says so under its buttons. The lane's jobs hold the controller, not
// the pop-up, and may finish after it.
#pragma once

#include "forms/camerapopup.h"

#include <atomic>
#include <memory>

class AudioCapture;
class QLabel;
class QPushButton;

class FormParamTalk : public CameraPopup
{
    Q_OBJECT
public:
    static constexpr int kMaxPendingBlocks = 8;
    // The lane of every talk exchange.
    static const char* const kLane;

    explicit FormParamTalk(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamTalk() override;

    // Runs on the capture thread: posts the block to the cameras.
    static int OnCaptureAudioDataCallback(const char* data, unsigned int length, void* user);

    AudioCapture* Capture() const { return m_capture; }
    bool IsTalking() const { return m_talking; }
    // Blocks dropped because the cameras fell behind.
    int DroppedBlocks() const;
    QLabel* StateLabel() const { return m_state; }

public slots:
    void on_pushButton_openTalk_clicked();
    void on_pushButton_closeTalk_clicked();

private:
    struct Link;
    void captureEnded();
    // Why the cameras hear nothing: no microphone, or no sound module.
    void showNoSound();

    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_state = nullptr;
    AudioCapture* m_capture = nullptr;
    std::shared_ptr<Link> m_link;
    bool m_talking = false;
};
