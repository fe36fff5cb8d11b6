// The weekly alarm time of one detection (motion, alarm input, human and
// vehicle, cross line, perimeter, face): a pop-up that a detection form's
// "Schedule" button opens in a window titled "Time". It reads the whole
// detection record of its camera and channel, shows its segments as the
// week's seven rows (WeekGrid) and on "Save" writes the record back to every
// checked camera: the days whose rows the user changed get the rows' times,
// every other day and every other field go back as read (weekgrid.h). A
// changed row that cannot show what the camera holds on its day (two
// ranges, seconds) asks before the save replaces it. "Full-time" fills the
// week, "Refresh" empties the rows and reads again. The schedule editor (FormParamScheduleTime) is the same
// frame with its action table in the middle.
#pragma once

#include "forms/camerapopup.h"
#include "weekgrid.h"

class QCheckBox;
class QVBoxLayout;
class TipLabel;

class FormParamWeekTime : public CameraPopup
{
    Q_OBJECT
public:
    // groupTitle: the week's group box ("Alarm Time" when empty).
    explicit FormParamWeekTime(QWidget* parent = nullptr, FennickApp* controller = nullptr,
                               const QString& groupTitle = QString());
    ~FormParamWeekTime() override;

    WeekGrid* Grid() const { return m_grid; }

protected:
    // Writes the rows: called once the rows passed their check.
    virtual void SaveWeek() = 0;
    // Between the week and the "Full-time" row (the schedule editor's table).
    QVBoxLayout* Middle() const { return m_middle; }
    TipLabel* Tip() const { return m_tip; }
    ParamKey Key() const { return ParamKey{static_cast<unsigned long>(Channel()), 0}; }

private slots:
    void on_pushButton_save_clicked();
    void on_checkBox_fullTime_clicked(bool checked);

private:
    WeekGrid* m_grid = nullptr;
    QVBoxLayout* m_middle = nullptr;
    QCheckBox* m_fullTime = nullptr;
    TipLabel* m_tip = nullptr;
};

// The editor of one detection type's week.
template <_ZVK_CONFIG_TYPE_E T>
class DetectionWeekTime : public FormParamWeekTime
{
public:
    explicit DetectionWeekTime(QWidget* parent = nullptr, FennickApp* controller = nullptr)
        : FormParamWeekTime(parent, controller)
    {
    }

protected:
    ParamRecord<T>& Record() { return m_record; }

    void Load() override
    {
        Read(m_record, Key()).Then([this]() { Grid()->ShowCameraWeek(m_record->segment); });
    }
    void SaveWeek() override
    {
        Save(m_record, [merge = Grid()->Merger()](auto& r) { return merge(r.segment); },
             SaveTo::At(Key()).Tip(Tip()));
    }

private:
    ParamRecord<T> m_record;
};

class FormParamMotionTime : public DetectionWeekTime<ZVK_CFG_MOTION>
{
    Q_OBJECT
public:
    explicit FormParamMotionTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
};

class FormParamIOTime : public DetectionWeekTime<ZVK_CFG_ALARM_IO>
{
    Q_OBJECT
public:
    explicit FormParamIOTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
};

// Human and vehicle detection. Before each read every point of the record's
// detection polygons is -1 (unset), so a polygon the camera does not send
// goes back unset.
class FormParamSmartTime : public DetectionWeekTime<ZVK_CFG_PERIMETER>
{
    Q_OBJECT
public:
    explicit FormParamSmartTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
};

class FormParamLcdTime : public DetectionWeekTime<ZVK_CFG_LINECROSSING>
{
    Q_OBJECT
public:
    explicit FormParamLcdTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
};

class FormParamPidTime : public DetectionWeekTime<ZVK_CFG_PERIMETER_INTRUSION>
{
    Q_OBJECT
public:
    explicit FormParamPidTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);
};

// Face detection: the newer face settings (faceex) on a camera that has
// them, else the older ones; a save writes the type its last read used.
class FormParamFaceTime : public FormParamWeekTime
{
    Q_OBJECT
public:
    explicit FormParamFaceTime(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override;
    void SaveWeek() override;

private:
    bool m_newFace = false;
    ParamRecord<ZVK_CFG_FACE> m_face;
    ParamRecord<ZVK_CFG_FACE_EX> m_faceEx;
};

class FramelessWindow;

// Hosts popup in a frameless window over opener: delete-on-close,
// application-modal, a dialog titled title, the pop-up fixed at size and the
// window centred; the opener reads again when the pop-up closes. Then the
// pop-up reads camera mac at channel.
FramelessWindow* OpenCameraPopup(CameraForm* opener, CameraPopup* popup, const QString& title,
                                 const QSize& size, const QString& mac, int channel = 0);
// A share of the available area of the screen under the mouse cursor.
QSize ScreenShare(double width, double height);
