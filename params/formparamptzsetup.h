// "PTZ Setup" (PTZ group): the pan-tilt unit's idle action, power-on action
// and auto-tracking, kept in the camera's PTZ record (configuration type
// 125, channel 0). The camera's presets, tours and tracks (types 126 to 128)
// give the ids offered. Saved to every checked camera; the fields the page
// does not show go back as the camera in focus sent them.
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TipLabel;

class FormParamPtzSetup : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtzSetup(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtzSetup() override;

    // The power-on action types (device values).
    enum PowerAction
    {
        kNone = 0,
        kTour = 1,
        kTrack = 2,
        kPreset = 3,
        kLastAction = 5,
    };

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_comboBox_powerUpActionType_currentIndexChanged(int index);

private:
    void ShowLists();
    void FillPowerTypes();
    bool IdRowShown() const;

    ParamRecord<ZVK_CFG_PTZ> m_ptz;
    ParamRecord<ZVK_CFG_PRESET> m_presets;
    ParamRecord<ZVK_CFG_TOUR> m_tours;
    ParamRecord<ZVK_CFG_TRACK> m_tracks;
    // The lists of the last read are complete (every read of it succeeded).
    bool m_listsRead = false;

    QCheckBox* m_watchEnable = nullptr;
    QComboBox* m_watchType = nullptr;
    QComboBox* m_watchId = nullptr;
    QLineEdit* m_watchTime = nullptr;
    QComboBox* m_powerType = nullptr;
    QWidget* m_powerIdRow = nullptr;
    QComboBox* m_powerId = nullptr;
    QGroupBox* m_autoTrackGroup = nullptr;
    QCheckBox* m_autoTrack = nullptr;
    QLineEdit* m_returnTime = nullptr;
    TipLabel* m_tip = nullptr;
};
