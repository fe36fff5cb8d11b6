// "Human Vehicle Detection": human and vehicle detection of one video
// channel (type 101). The page sets the switch, the detection area border
// and its blinking, and the linked alarm actions; "Schedule" opens its
// weekly time, "Area" the rule editor, which draws each rule's polygon over
// the channel's live picture and sets the options the whole record shares
// (targets, target boxes, duration, sensitivity, threshold).
#pragma once

#include "aidetectionform.h"

// The rule editor. Its own copy of the channel's record: every rule change
// reads it again, "Save" writes the shown rule's polygon and the options
// (the other rules and the page's fields as read), "Clear" saves the rule
// without a polygon; both read again after.
class FormParamSmartArea : public AiRuleEditor
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

    explicit FormParamSmartArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSmartArea() override;

protected:
    uint32_t ReportedRules(DeviceObject& camera) const override;
    FormJob ReadRecord(const ParamKey& key) override { return Read(m_smart, key); }
    FormJob SaveRecord(const SaveTo& to) override { return Save(m_smart, to); }
    void ShowRule() override;

private:
    ParamRecord<ZVK_CFG_PERIMETER> m_smart;
    ValueSlider* m_sensitivity = nullptr;
    ValueSlider* m_threshold = nullptr;
    int m_readThreshold = -1;
};

class FormParamSmart : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

    explicit FormParamSmart(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSmart() override;

protected:
    void Load() override { ReadWithActions(m_smart, true); }
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    // The rule editor takes the frame's half of the screen.
    QSize AreaSize() const override { return DetectionForm::AreaSize(); }

private slots:
    void on_pushButton_save_clicked() { SavePage(m_smart); }

private:
    ParamRecord<ZVK_CFG_PERIMETER> m_smart;
};

// Marks every point of the record's eight polygons unset.
void UnsetPolygons(zvk::ConfigRecordT<ZVK_CFG_PERIMETER>& r);
