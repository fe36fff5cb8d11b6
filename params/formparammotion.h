// "Motion Detection": motion detection of one video channel (type 9): the
// switch, the alarm duration and the linked alarm actions (PTZ actions are
// not offered here); "Schedule" opens its weekly time and "Area" the motion
// grid editor, which draws the camera's 22 x 18 grid over the channel's live
// picture and sets sensitivity and threshold.
#pragma once

#include "detectionform.h"

class ValueSlider;

// The motion grid over the live picture, with sensitivity and threshold.
// Its own copy of the channel's motion record: "Save" writes grid, sliders
// and the rest as read, "Clear" saves an empty grid; both read again after.
class FormParamMotionArea : public AreaPopup
{
    Q_OBJECT
public:
    explicit FormParamMotionArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamMotionArea() override;

    // The grid as the editor holds it: 792 hexadecimal characters.
    QString GridText() const;

protected:
    void LoadArea() override;
    void SaveArea() override;
    void ClearArea() override;

private:
    void ShowGrid();

    ParamRecord<ZVK_CFG_MOTION> m_motion;
    ValueSlider* m_sensitivity = nullptr;
    ValueSlider* m_threshold = nullptr;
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
    void Load() override { ReadWithActions(m_motion, false); }
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;
    QByteArray ResetModules() const override { return QByteArrayLiteral("9"); }

private slots:
    void on_pushButton_save_clicked() { SaveWithActions(m_motion); }

private:
    ParamRecord<ZVK_CFG_MOTION> m_motion;
};
