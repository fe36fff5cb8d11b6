// "Perimeter Protection": perimeter protection of one video channel (type
// 105). The page sets the switch, target boxes, rule lines and their
// blinking, the direction and sensitivity (the same for every rule the
// camera keeps), the alarm duration and threshold, and the linked alarm
// actions; "Schedule" opens its weekly time, "Area" the rule editor, which
// draws each rule's area over the channel's live picture and sets the
// rule's switch and targets.
#pragma once

#include "aidetectionform.h"

// The record keeps eight rules, the camera's exchange carries the first
// four: the rules offered.
constexpr int kPerimeterRules = 4;

// The rule editor. Its own copy of the channel's record: every rule change
// reads it again, "Save" writes the shown rule's polygon, switch and
// targets (the rest as read), "Clear" saves the rule without a polygon;
// both read again after.
class FormParamPidArea : public AiRuleEditor
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

    explicit FormParamPidArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPidArea() override;

protected:
    uint32_t ReportedRules(DeviceObject& camera) const override;
    FormJob ReadRecord(const ParamKey& key) override { return Read(m_pid, key); }
    FormJob SaveRecord(const SaveTo& to) override { return Save(m_pid, to); }
    void ShowRule() override;

private:
    ParamRecord<ZVK_CFG_PERIMETER_INTRUSION> m_pid;
};

class FormParamPid : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

    explicit FormParamPid(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPid() override;

protected:
    void Load() override { ReadWithActions(m_pid, true); }
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;

private slots:
    void on_pushButton_save_clicked() { SavePage(m_pid); }

private:
    ParamRecord<ZVK_CFG_PERIMETER_INTRUSION> m_pid;
};

// Marks every point of the record's eight rules unset.
void UnsetPolygons(zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>& r);
