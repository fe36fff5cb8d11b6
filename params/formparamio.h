// "Digital I/O Alarm": the camera's alarm inputs (type 52 per input: watched
// or not, contact type, alarm duration, weekly time, linked actions) and
// alarm outputs (type 59 per output: contact type). A camera without alarm
// inputs or without alarm outputs hides that group and reads nothing for it.
// A save writes the input, then, when that succeeded, the output, each to
// every checked camera at its own port.
#pragma once

#include "detectionform.h"

class QComboBox;
class QGroupBox;

class FormParamIO : public DetectionForm
{
    Q_OBJECT
public:
    explicit FormParamIO(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamIO() override;

protected:
    void Load() override;
    void RebuildChannels() override;
    CameraPopup* MakeTimePopup() override;
    int TimeChannel() const override { return int(m_inPort->Key().channel); }
    QByteArray ResetModules() const override { return QByteArrayLiteral("52,59"); }

private slots:
    void on_pushButton_save_clicked();

private:

    ParamRecord<ZVK_CFG_ALARM_IO> m_in;
    ParamRecord<ZVK_CFG_ALARM_DO> m_out;
    int m_inputs = 0;
    int m_outputs = 0;
    QWidget* m_inGroup = nullptr;
    QWidget* m_outGroup = nullptr;
    QWidget* m_inRow = nullptr;
    QWidget* m_outRow = nullptr;
    KeySelector* m_inPort = nullptr;
    KeySelector* m_outPort = nullptr;
    QComboBox* m_level = nullptr;
    QComboBox* m_outLevel = nullptr;
};
