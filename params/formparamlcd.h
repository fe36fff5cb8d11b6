// "Cross Line Detection": cross-line detection of one video channel (type
// 102). The page sets the switch, target boxes, rule lines and their
// blinking, the alarm duration, sensitivity (the same for every line the
// camera keeps) and threshold, and the linked alarm actions; "Schedule"
// opens its weekly time, "Area" the tripwire editor, which draws each
// rule's line over the channel's live picture with its direction and
// targets.
#pragma once

#include "aidetectionform.h"
#include "forms/camerapopup.h"

class MediaPreview;
class ValueSlider;

// The record keeps eight lines, the camera's exchange carries the first
// four: the rules offered.
constexpr int kCrossLineRules = 4;

// The tripwire editor. Its own copy of the channel's record: every rule
// change reads it again, "Save" writes the shown rule's line, direction,
// targets and switch (the rest as read), "Clear" saves the rule without a
// line; both read again after.
class FormParamLcdArea : public CameraPopup
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

    explicit FormParamLcdArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamLcdArea() override;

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
    void ShowLine();

    ParamRecord<ZVK_CFG_LINECROSSING> m_lcd;
    MediaPreview* m_preview = nullptr;
    QComboBox* m_rule = nullptr;
    QWidget* m_ruleRow = nullptr;
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_types[5] = {};
    QWidget* m_petRow = nullptr;
    QComboBox* m_direct = nullptr;
    TipLabel* m_tip = nullptr;
    bool m_pet = false;
    bool m_cleared = false;
    int m_shownRule = 0;
    int m_readRule = 0;
};

class FormParamLcd : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

    explicit FormParamLcd(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamLcd() override;

protected:
    void Load() override;
    void RebuildChannels() override;
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    QSize AreaSize() const override;
    int TimeChannel() const override { return int(m_channel->Key().channel); }
    QByteArray ResetModules() const override { return QByteArrayLiteral("102"); }
    _ZVK_CONFIG_TYPE_E DefaultsType() const override { return ZVK_CFG_LINECROSSING_DEF; }
    int FormChannel() const override { return TimeChannel(); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_LINECROSSING> m_lcd;
    KeySelector* m_channel = nullptr;
    QWidget* m_channelRow = nullptr;
    ValueSlider* m_sensitivity = nullptr;
    ValueSlider* m_threshold = nullptr;
    int m_readThreshold = -1;
};
