// "Human Vehicle Detection": human and vehicle detection of one video
// channel (type 101). The page sets the switch, the detection area border
// and its blinking, and the linked alarm actions; "Schedule" opens its
// weekly time, "Area" the rule editor, which draws each rule's polygon over
// the channel's live picture and sets the options the whole record shares
// (targets, target boxes, duration, sensitivity, threshold).
#pragma once

#include "aidetectionform.h"
#include "forms/camerapopup.h"

class MediaPreview;
class QLabel;
class QSlider;

// The rule editor. Its own copy of the channel's record: every rule change
// reads it again, "Save" writes the shown rule's polygon and the options
// (the other rules and the page's fields as read), "Clear" saves the rule
// without a polygon; both read again after.
class FormParamSmartArea : public CameraPopup
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

    explicit FormParamSmartArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSmartArea() override;

    MediaPreview* Preview() const { return m_preview; }
    // The rule whose polygon and options are shown.
    int ShownRule() const { return m_shownRule; }

private slots:
    void SetSensitivity(int value);
    void SetThreshold(int value);
    void on_pushButton_save_clicked();
    void on_pushButton_clean_clicked();

protected:
    void Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReadRule(int rule);
    void SelectRule(int rule);
    void ShowPolygon();
    void StorePolygon(R& r) const;

    ParamRecord<ZVK_CFG_PERIMETER> m_smart;
    MediaPreview* m_preview = nullptr;
    QComboBox* m_rule = nullptr;
    QWidget* m_ruleRow = nullptr;
    QCheckBox* m_types[5] = {};
    QWidget* m_petRow = nullptr;
    QCheckBox* m_drawFlag = nullptr;
    QLineEdit* m_duration = nullptr;
    QSlider* m_sensitivity = nullptr;
    QSlider* m_threshold = nullptr;
    QLabel* m_sensitivityTip = nullptr;
    QLabel* m_thresholdTip = nullptr;
    TipLabel* m_tip = nullptr;
    bool m_pet = false;
    int m_shownRule = 0;    // the rule the controls show
    int m_readRule = 0;     // the rule the running read is for
    int m_readThreshold = -1;
    bool m_cleared = false; // "Clear" while no picture shows the polygon
};

class FormParamSmart : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

    explicit FormParamSmart(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSmart() override;

protected:
    void Load() override;
    void RebuildChannels() override;
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    int TimeChannel() const override { return int(m_channel->Key().channel); }
    QByteArray ResetModules() const override { return QByteArrayLiteral("101"); }
    _ZVK_CONFIG_TYPE_E DefaultsType() const override { return ZVK_CFG_PERIMETER_DEF; }
    int FormChannel() const override { return TimeChannel(); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_PERIMETER> m_smart;
    KeySelector* m_channel = nullptr;
    QWidget* m_channelRow = nullptr;
    QCheckBox* m_drawOsd = nullptr;
    QComboBox* m_blink = nullptr;
};

// Marks every point of the record's eight polygons unset.
void UnsetPolygons(zvk::ConfigRecordT<ZVK_CFG_PERIMETER>& r);
