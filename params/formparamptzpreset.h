// "Preset" tab of the PTZ control panel: the presets stored in the camera in
// focus (configuration type 126, a list of 255 entries by id), with a delete
// and a call button per row; adds a preset under an id from 1 to 254 and a
// name, and calls a preset by its id. Everything goes to the camera in focus
// alone.
#pragma once

#include "paramform.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class FormParamPtzPreset : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamPtzPreset(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamPtzPreset() override;

    // Another camera: the list shown goes with the old one.
    void UpdateMac(const QString& mac) override;

    // The panel whose RequestParam "Refresh" emits as well.
    void SetWidgetPtz(ParamForm* panel) { m_panel = panel; }

    // The longest name a preset keeps, in UTF-8 bytes (its field holds the
    // terminating zero after them).
    static constexpr int kNameBytes = 31;
    // The name field's width with its terminating zero.
    static constexpr int kNameWidth = kNameBytes + 1;

protected:
    void Load() override;

private slots:
    void on_pushButton_call_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_refresh_clicked();
    void on_lineEdit_presetId_editingFinished();
    void on_lineEdit_presetName_editingFinished();
    void on_comboBox_presetId_currentTextChanged(const QString& text);

private:
    void UpdatePresetList();
    void UpdatePresetId();
    void DeletePreset(int id);
    void CallPreset(int id);
    // Whether a row read from camera from may act: only on that camera.
    bool RowActs(const QString& from);

    ParamRecord<ZVK_CFG_PRESET> m_presets;
    ParamForm* m_panel = nullptr;

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QComboBox* m_id = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QLineEdit* m_name = nullptr;
};
