// "Cross Line Detection": cross-line detection of one video channel (type
// 102). The page sets the switch, target boxes, rule lines and their
// blinking, the alarm duration, sensitivity (the same for every line the
// camera keeps) and threshold, and the linked alarm actions; "Schedule"
// opens its weekly time, "Area" the tripwire editor, which draws each
// rule's line over the channel's live picture with its direction and
// targets.
#pragma once

#include "video/tripwireeditor.h"

#include "aidetectionform.h"

// The record keeps eight lines, the camera's exchange carries the first
// four: the rules offered.
constexpr int kCrossLineRules = 4;

// The tripwire editor. Its own copy of the channel's record: every rule
// change reads it again, "Save" writes the shown rule's line, direction,
// targets and switch (the rest as read), "Clear" saves the rule without a
// line; both read again after.
class FormParamLcdArea : public AiRuleEditor
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

    explicit FormParamLcdArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamLcdArea() override;

protected:
    uint32_t ReportedRules(DeviceObject& camera) const override;
    FormJob ReadRecord(const ParamKey& key) override { return Read(m_lcd, key); }
    FormJob SaveRecord(const SaveTo& to) override { return Save(m_lcd, to); }
    void ShowRule() override;
    void StartDrawing(FFmpegWidget& w) override;
    void ClearDrawing(FFmpegWidget& w) override;

private:
    ParamRecord<ZVK_CFG_LINECROSSING> m_lcd;
    QComboBox* m_direct = nullptr;
    // The line as ShowRule put it on the picture: a line the user did not
    // redraw goes back as read (its directions too).
    TripwireLine m_shownLine;
};

class FormParamLcd : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

    explicit FormParamLcd(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamLcd() override;

protected:
    void Load() override { ReadWithActions(m_lcd, true); }
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;

private slots:
    void on_pushButton_save_clicked() { SavePage(m_lcd); }

private:
    ParamRecord<ZVK_CFG_LINECROSSING> m_lcd;
};
