// "Reboot" (Maintenance group): one button that restarts the checked cameras
// (device command 701) after a question. Reads nothing.
#pragma once

#include "paramform.h"

class TipLabel;

class FormParamReboot : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamReboot(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamReboot() override;

private slots:
    void on_pushButton_reboot_clicked();

private:
    TipLabel* m_tip = nullptr;
};
