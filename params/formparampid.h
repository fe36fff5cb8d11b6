// "Perimeter Protection": perimeter protection of one video channel (type
// 105). The page sets the switch, target boxes, rule lines and their
// blinking, the direction and sensitivity (the same for every rule the
// camera keeps), the alarm duration and threshold, and the linked alarm
// actions; "Schedule" opens its weekly time, "Area" the rule editor, which
// draws each rule's area over the channel's live picture and sets the
// rule's switch and targets.
#pragma once

#include "aidetectionform.h"
#include "forms/camerapopup.h"

class MediaPreview;
class ValueSlider;

// The record keeps eight rules, the camera's exchange carries the first
// four: the rules offered.
constexpr int kPerimeterRules = 4;

// The rule editor. Its own copy of the channel's record: every rule change
// reads it again, "Save" writes the shown rule's polygon, switch and
// targets (the rest as read), "Clear" saves the rule without a polygon;
// both read again after.
class FormParamPidArea : public CameraPopup
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

    explicit FormParamPidArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPidArea() override;

    MediaPreview* Preview() const { return m_preview; }
    int ShownRule() const { return m_shownRule; }

protected:
    void Load() override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_clean_clicked();

private:
    void ReadRule(int rule);
    void SelectRule(int rule);
    void ShowPolygon();

    ParamRecord<ZVK_CFG_PERIMETER_INTRUSION> m_pid;
    MediaPreview* m_preview = nullptr;
    QComboBox* m_rule = nullptr;
    QWidget* m_ruleRow = nullptr;
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_types[5] = {};
    QWidget* m_petRow = nullptr;
    TipLabel* m_tip = nullptr;
    bool m_pet = false;
    bool m_cleared = false;
    int m_shownRule = 0;
    int m_readRule = 0;
};

class FormParamPid : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

    explicit FormParamPid(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPid() override;

protected:
    void Load() override;
    void RebuildChannels() override;
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    QSize AreaSize() const override;
    int TimeChannel() const override { return int(m_channel->Key().channel); }
    QByteArray ResetModules() const override { return QByteArrayLiteral("105"); }
    _ZVK_CONFIG_TYPE_E DefaultsType() const override { return ZVK_CFG_PERIMETER_INTRUSION_DEF; }
    int FormChannel() const override { return TimeChannel(); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_PERIMETER_INTRUSION> m_pid;
    KeySelector* m_channel = nullptr;
    QWidget* m_channelRow = nullptr;
    ValueSlider* m_sensitivity = nullptr;
    ValueSlider* m_threshold = nullptr;
    int m_readThreshold = -1;
};

// Marks every point of the record's eight rules unset.
void UnsetPolygons(zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>& r);
