// "PTZ Control" (PTZ group): drives the pan-tilt head and lens of the camera
// in focus by press-and-hold buttons at a chosen speed, switches auto
// tracking, the light and the wiper, and hosts the "Preset", "Tour" and
// "Track" tabs.
//
// A press and its stop (and the light's on and off) go on the urgent queue
// of the camera's lane (params/ptzcommands.h): ahead of the reads and
// writes waiting there, and the stop as soon as the press's request is out,
// without waiting for its reply. The stop goes to the camera the press went
// to. A held press ends, with one stop, on the button's release and on
// anything that takes the user away from it while held: the button losing
// the focus, the window deactivated, blocked by a box or hidden, the panel
// hidden, its page or camera changed, the program closing. The light and a
// track recording end, to the camera they started on, when the panel is
// hidden or closed or its camera changes.
//
// The inner tab last shown is remembered per camera (field FormParamPtz of
// the configuration tab's positions, params/formtabparampositions.h): in the
// tab's store when the tab hands it over, else in the panel's own.
#pragma once

#include "paramform.h"
#include "ptzcommands.h"

#include <memory>

namespace params {
class TabPositions;
}

class FormParamPtzPreset;
class FormParamPtzTour;
class FormParamPtzTrack;
class MediaPreview;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QVBoxLayout;

class FormParamPtz : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtz(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtz() override;

    void UpdateMac(const QString& mac) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether a press waits for its stop.
    bool IsHeld() const { return m_held.IsSet(); }

    int PtzSpeed() const { return m_speed; }
    bool IsAutoTrackOn() const { return m_autoTrack; }
    bool IsLightOn() const { return m_light; }

    FormParamPtzPreset* PresetForm() const { return m_preset; }
    FormParamPtzTour* TourForm() const { return m_tour; }
    FormParamPtzTrack* TrackForm() const { return m_track; }
    MediaPreview* Preview() const { return m_preview; }

    // Where the inner tab is remembered: the configuration tab hands its
    // store when it builds the panel.
    void SetPositions(std::shared_ptr<params::TabPositions> positions) override;
    params::TabPositions& Positions() const { return *m_positions; }

public slots:
    void SetPtzSpeed(int speed);

protected:
    void Load() override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void OnCloseVideo();
    void on_tabWidget_currentChanged(int index);
    void on_pushButton_ptzStop_clicked();
    void on_pushButton_autoTrack_clicked();
    void on_pushButton_wiper_clicked();
    void on_pushButton_light_clicked();

private:
    // The constructor's steps, in order.
    void BuildPreview(QVBoxLayout* left);
    void BuildControls(QVBoxLayout* left);
    void BuildCross(QHBoxLayout* controls);
    void BuildLens(QHBoxLayout* controls);
    void ConnectMoves();
    void BuildTabs();

    void LoadIco();
    void ShowTabs();
    void RestoreTab();
    void SetTab(QWidget* form, const QString& title, int index, bool shown);
    void Press(uint8_t code);
    void Release();
    void SetAutoTrackLook(bool on);
    void SetLightLook(bool on);
    void LightOff();
    // Ends whatever runs on the panel's cameras: a held press, the light,
    // a track recording (each stop once, to its own camera).
    void EndRunning();
    // Whether event, seen by the application while a press is held, takes
    // the user away from the held button.
    bool LeavesHeldButton(QObject* watched, QEvent* event) const;

    ParamRecord<ZVK_CFG_PTZ> m_ptz;
    int m_speed = 100;
    bool m_autoTrack = false;
    bool m_light = false;
    // The camera of the press whose stop is still to come.
    ptz::Target m_held;
    // The button held down for it.
    QPushButton* m_heldButton = nullptr;
    // The camera the light was switched on for.
    ptz::Target m_lightTarget;

    FormParamPtzPreset* m_preset = nullptr;
    FormParamPtzTour* m_tour = nullptr;
    FormParamPtzTrack* m_track = nullptr;
    QWidget* m_shownTab = nullptr;
    // Shared with the configuration tab, which may go first.
    std::shared_ptr<params::TabPositions> m_positions;

    MediaPreview* m_preview = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_speedTip = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_autoTrackButton = nullptr;
    QPushButton* m_wiperButton = nullptr;
    QPushButton* m_lightButton = nullptr;
    QPushButton* m_left = nullptr;
};
