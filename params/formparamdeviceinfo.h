// "Information" (first tab of the Information group): the camera's name, ID,
// firmware version and serial number (configuration type 1); only the name is
// edited, and a write of type 1 sends only the name.
#pragma once

#include "paramform.h"

class QLineEdit;
class TipLabel;

class FormParamDeviceInfo : public ParamForm
{
    Q_OBJECT
public:
    // Longest name in bytes of UTF-8: the field keeps its terminator.
    static constexpr int kNameBytes = int(sizeof(_ZVK_DEVICE_S::name)) - 1;

    explicit FormParamDeviceInfo(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamDeviceInfo() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_DEVICEINFO> m_device;

    QLineEdit* m_name = nullptr;
    TipLabel* m_tip = nullptr;
};
