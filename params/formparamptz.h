// "PTZ Control" (PTZ group): drives the pan-tilt head and lens of the camera
// in focus by press-and-hold buttons at a chosen speed, switches auto
// tracking, the light and the wiper, and hosts the "Preset", "Tour" and
// "Track" tabs.
//
// Every press is sent on the camera's lane and its stop after it, to the
// camera the press went to, even when the page or the camera in focus
// changes while the button is held; a press still held when the page closes
// is stopped then. The light's off goes to the camera it was switched on
// for.
#pragma once

#include "paramform.h"
#include "ptzcommands.h"

class FormParamPtzPreset;
class FormParamPtzTour;
class FormParamPtzTrack;
class MediaPreview;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

class FormParamPtz : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtz(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtz() override;

    void UpdateMac(const QString& mac) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int PtzSpeed() const { return m_speed; }
    bool IsAutoTrackOn() const { return m_autoTrack; }
    bool IsLightOn() const { return m_light; }

    FormParamPtzPreset* PresetForm() const { return m_preset; }
    FormParamPtzTour* TourForm() const { return m_tour; }
    FormParamPtzTrack* TrackForm() const { return m_track; }
    MediaPreview* Preview() const { return m_preview; }

public slots:
    void SetPtzSpeed(int speed);

protected:
    void Load() override;

private slots:
    void OnCloseVideo();
    void on_tabWidget_currentChanged(int index);
    void on_pushButton_ptzStop_clicked();
    void on_pushButton_autoTrack_clicked();
    void on_pushButton_wiper_clicked();
    void on_pushButton_light_clicked();

private:
    void LoadIco();
    void ShowTabs();
    void RestoreTab();
    void SetTab(QWidget* form, const QString& title, int index, bool shown);
    void Press(uint8_t code);
    void Release();
    void SetAutoTrackLook(bool on);
    void SetLightLook(bool on);
    void LightOff();

    ParamRecord<ZVK_CFG_PTZ> m_ptz;
    int m_speed = 100;
    bool m_autoTrack = false;
    bool m_light = false;
    // The camera of the press whose stop is still to come.
    ptz::Target m_held;
    // The camera the light was switched on for.
    ptz::Target m_lightTarget;

    FormParamPtzPreset* m_preset = nullptr;
    FormParamPtzTour* m_tour = nullptr;
    FormParamPtzTrack* m_track = nullptr;
    QWidget* m_shownTab = nullptr;

    MediaPreview* m_preview = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_speedTip = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_autoTrackButton = nullptr;
    QPushButton* m_wiperButton = nullptr;
    QPushButton* m_lightButton = nullptr;
    QPushButton* m_left = nullptr;
};
