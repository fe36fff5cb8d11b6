// "Tour" tab of the PTZ control panel: the tours stored in the camera in
// focus (configuration type 127, eight tours by id 0 to 7), each a sequence
// of up to 32 of the camera's presets (type 126) with a dwell time, with a
// delete and a call button per row; an editor builds a new tour under a free
// id. Everything goes to the camera in focus alone.
#pragma once

#include "paramform.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class FormParamPtzTour : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtzTour(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtzTour() override;

    // Another camera: the list shown goes with the old one.
    void UpdateMac(const QString& mac) override;

protected:
    void Load() override;

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_persetIdAdd_clicked();
    void on_pushButton_addTour_clicked();
    void on_pushButton_cancelTour_clicked();

private:
    void UpdateTourList();
    void UpdateTourId();
    void UpdateAddButtons();
    void DeleteTour(int id);
    void CallTour(int id);

    ParamRecord<ZVK_CFG_PRESET> m_presets;
    ParamRecord<ZVK_CFG_TOUR> m_tours;

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QWidget* m_addRow = nullptr;
    QWidget* m_editor = nullptr;
    QComboBox* m_tourId = nullptr;
    QComboBox* m_interval = nullptr;
    QComboBox* m_presetId = nullptr;
    QLineEdit* m_presetList = nullptr;
    QPushButton* m_addPreset = nullptr;
    QPushButton* m_addTour = nullptr;
};
