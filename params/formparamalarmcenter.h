// "AlarmCenter" (Time and Network group): the camera's alarm centre client,
// configuration type 32: on or off, the server's address and port.
#pragma once

#include "paramform.h"
#include "serviceports.h"

class QCheckBox;
class QLineEdit;
class TipLabel;

class FormParamAlarmCenter : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamAlarmCenter(QWidget* parent = nullptr, FennickApp* controller = nullptr);

protected:
    void Load() override { Read(m_center); }

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_ALARM_CENTER> m_center;
    ServicePortCheck m_portCheck{serviceports::Rule::AlarmCenter};
    QCheckBox* m_enable;
    QLineEdit* m_port;
    QLineEdit* m_server;
    TipLabel* m_tip;
};
