// "Track" tab of the PTZ control panel: the tracks stored in the camera in
// focus (configuration type 128, read only, eight tracks by id 0 to 7), with
// a delete and a call button per row; an editor records a new track into a
// free id between a record-start and a record-stop command.
#pragma once

#include "paramform.h"
#include "ptzcommands.h"

#include <QColor>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class FormParamPtzTrack : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtzTrack(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtzTrack() override;

    // Another camera: the list shown goes with the old one.
    void UpdateMac(const QString& mac) override;

    // Whether a recording runs (or is being started).
    bool IsRecording() const { return m_recording; }

signals:
    // The panel closes its preview: a running recording ends.
    void StopTrackRecord();

protected:
    void Load() override;

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_refresh_clicked();
    void on_pushButton_record_clicked();
    void on_pushButton_stop_clicked();
    void on_pushButton_cancel_clicked();

private:
    void UpdateTrackList();
    void UpdateTrackId();
    void InitRecordBtnStyle();
    void SetRecordButtons(bool enabled);
    void ShowTip(const QString& text, int clearAfterMs);
    void DeleteTrack(int id);
    void CallTrack(int id);

    ParamRecord<ZVK_CFG_TRACK> m_tracks;
    bool m_recording = false;
    int m_recordId = 0;
    // The camera the recording was started on: its stop goes there.
    ptz::Target m_recordTarget;
    QColor m_buttonColour;
    int m_tipGeneration = 0;

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QWidget* m_addRow = nullptr;
    QWidget* m_editor = nullptr;
    QComboBox* m_trackId = nullptr;
    QLabel* m_recordSign = nullptr;
    QLabel* m_tip = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_refresh = nullptr;
};
