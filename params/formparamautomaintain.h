// "Scheduled Restart" (Maintenance group): the camera's scheduled restart,
// configuration type 60. The reference form of the parameter-form life cycle
// (paramform.h): one record, one read, one save, one command.
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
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
    void on_pushButton_refresh_clicked();
    void on_pushButton_reset_clicked();
    void on_checkBox_enable_clicked(bool checked);

private:
    void BuildUi();
    void InitInputRange();
    void InitCtrl();

    ParamRecord<ZVK_CFG_REBOOT_SCHEME> m_scheme;

    QCheckBox* m_enable = nullptr;
    QWidget* m_dateTime = nullptr;
    QComboBox* m_date = nullptr;
    QLineEdit* m_time[3] = {};
    QLabel* m_tipLabel = nullptr;
    TipLabel* m_tip = nullptr;
};
