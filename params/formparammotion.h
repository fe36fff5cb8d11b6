// "Motion Detection": motion detection of one video channel (type 9): the
// switch, the alarm duration and the linked alarm actions (PTZ actions are
// not offered here); "Schedule" opens its weekly time and "Area" the motion
// grid editor, which draws the camera's 22 x 18 grid over the channel's live
// picture and sets sensitivity and threshold.
#pragma once

#include "detectionform.h"
#include "forms/camerapopup.h"

class MediaPreview;
class QLabel;
class QSlider;

// The motion grid over the live picture, with sensitivity and threshold.
// Its own copy of the channel's motion record: "Save" writes grid, sliders
// and the rest as read, "Clear" saves an empty grid; both read again after.
class FormParamMotionArea : public CameraPopup
{
    Q_OBJECT
public:
    explicit FormParamMotionArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamMotionArea() override;

    MediaPreview* Preview() const { return m_preview; }
    // The grid as the editor holds it: 792 hexadecimal characters.
    QString GridText() const;

public slots:
    void SetSensitivity(int value);
    void SetThreshold(int value);

protected:
    void Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_clean_clicked();

private:
    void ShowGrid();

    ParamRecord<ZVK_CFG_MOTION> m_motion;
    MediaPreview* m_preview = nullptr;
    QSlider* m_sensitivity = nullptr;
    QSlider* m_threshold = nullptr;
    QLabel* m_sensitivityTip = nullptr;
    QLabel* m_thresholdTip = nullptr;
    TipLabel* m_tip = nullptr;
    // The grid while no picture shows it (the record's, or cleared).
    QByteArray m_grid;
};

class FormParamMotion : public DetectionForm
{
    Q_OBJECT
public:
    explicit FormParamMotion(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamMotion() override;

protected:
    void Load() override;
    void RebuildChannels() override;
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    int TimeChannel() const override { return int(m_channel->Key().channel); }
    QByteArray ResetModules() const override { return QByteArrayLiteral("9"); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_MOTION> m_motion;
    KeySelector* m_channel = nullptr;
    QWidget* m_channelRow = nullptr;
};
