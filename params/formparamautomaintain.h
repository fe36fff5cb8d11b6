// "Scheduled Restart" (Maintenance group): the camera's scheduled restart,
// configuration type 60. The reference form of the parameter-form life cycle
// (forms/cameraform.h): one record with its bound fields, one read, one
// save, one command.
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TipLabel;

class FormParamAutoMaintain : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamAutoMaintain(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamAutoMaintain() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_reset_clicked();

private:
    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;

    QCheckBox* m_enable = nullptr;
    QComboBox* m_date = nullptr;
    QLineEdit* m_time[3] = {};
    TipLabel* m_tip = nullptr;
};
