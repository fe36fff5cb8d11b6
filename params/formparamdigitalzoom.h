// "Digital Zoom" (PTZ group): the camera's digital zoom switch and its
// maximum multiple (configuration type 136, channel 0), saved to every
// checked camera. The multiples offered are 1 to the camera's number of
// levels from its capability record, at most 255 (the record's field is one
// byte, whatever count the camera reports).
#pragma once

#include "paramform.h"

class QCheckBox;
class QComboBox;
class TipLabel;

class FormParamDigitalZoom : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamDigitalZoom(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamDigitalZoom() override;

    // The most levels offered.
    static constexpr int kMaxLevels = 255;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_DIGIT_PTZ> m_zoom;
    QCheckBox* m_enable = nullptr;
    QComboBox* m_multiple = nullptr;
    TipLabel* m_tip = nullptr;
};
