// The four AI detections of a camera (human and vehicle, cross-line,
// perimeter protection, face) run one at a time. Their pages share the check
// that keeps a second one from being switched on unnoticed; it runs before a
// save that switches the page's detection on and before "Reset".
//
// Cameras with the new detection configuration keep a working status per
// channel (type 187: one flag per detection). The check reads it on every
// channel; when another detection runs, the user is asked whether to switch
// over, and "Yes" writes, to the camera in focus, a status with only the
// page's flag on for the page's channel and with the named detections off on
// every other channel where they ran.
//
// Older cameras have no working status: the other detections' records are
// read on every channel, and when one of them is on the save is refused
// with their names and the page reads again.
//
// A read that fails (other than "not supported": a detection the camera
// lacks counts as off) refuses the save or reset with "Failed to get
// parameters!"; nothing is written.
#pragma once

#include "detectionform.h"

#include <QStringList>

namespace aidetect {

enum Kind
{
    HumanVehicle = 0,   // ai_pv
    CrossLine = 1,      // ai_vg
    Perimeter = 2,      // ai_region
    Face = 3,           // ai_face
};
constexpr int kKinds = 4;

// The working-status flags in the order above.
uint32_t Flag(const _ZVK_AI_MODULE_STATUS_INFO_S& s, int kind);
void SetFlag(_ZVK_AI_MODULE_STATUS_INFO_S& s, int kind, uint32_t value);

// What one scan of the camera found: per channel, the other detections
// that run there (bit k for kind k).
struct Scan
{
    bool failed = false;
    QVector<_ZVK_AI_MODULE_STATUS_INFO_S> status;   // new configuration: per channel
    QVector<unsigned> others;                       // per channel
    bool defaultsOn = false;                        // reset: a channel's defaults switch it on
};

// The kinds of mask in table order.
QVector<int> KindsOf(unsigned mask);

}  // namespace aidetect

class AiDetectionForm : public DetectionForm
{
    Q_OBJECT
public:
    explicit AiDetectionForm(aidetect::Kind kind, QWidget* parent = nullptr,
                             FennickApp* controller = nullptr);

    // The question's and the refusal's names, translated.
    static QString QuestionName(int kind);
    static QString ListName(int kind);
    static QString OwnQuestion(int kind);

protected:
    // Runs save when the page's detection may be switched on: the check
    // across the channels first, then save as a step of the same flow.
    void SaveSwitchingOn(bool on, bool read, std::function<void()> save);
    void ResetDefaults() override;
    // The defaults type of the page's detection (183 to 186).
    virtual _ZVK_CONFIG_TYPE_E DefaultsType() const = 0;
    virtual int FormChannel() const = 0;

private:
    // Appends the check to job; reset: the defaults decide first.
    void AppendCheck(FormJob& job, bool reset);

    aidetect::Kind m_kind;
};
