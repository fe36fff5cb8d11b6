// "Special Preset" (PTZ group, read only): which reserved preset operations
// trigger which function of the camera's PTZ module. The module kind comes
// from the system information (externaltype, one bit per kind) and, for the
// first kind on firmware that reports it, from the module's type name
// (configuration type 190). Nothing is sent to the camera.
#pragma once

#include "paramform.h"

class QLineEdit;

class FormParamSpecialPreset : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamSpecialPreset(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamSpecialPreset() override;

    // The rows, in page order.
    enum Row
    {
        kTrackingOn,
        kTrackingOff,
        kAutoTour,
        kIdleOn,
        kIdleOff,
        kIdleType,
        kLensInit,
        kResetDefault,
        kWiper,
        kRows
    };

protected:
    void Load() override;

private:
    void Show(uint32_t externalType, const QString& typeName);
    void Clear();

    ParamRecord<ZVK_CFG_PTZ_TYPE> m_type;
    QWidget* m_rows[kRows] = {};
    QLineEdit* m_texts[kRows] = {};
};
