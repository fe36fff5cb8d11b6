// "ONVIF" (Services Security group): the camera's ONVIF service switch and
// four of its options, configuration type 75; each read also reads the
// ONVIF identity, type 172, which the page does not show. Saved to every
// checked camera; the names and the WLAN address the page does not show go
// back as read from the camera in focus.
#pragma once

#include "paramform.h"

class QCheckBox;
class TipLabel;

class FormParamOnvif : public ParamForm
{
    Q_OBJECT
public:
    // The save's tip stays this long.
    static constexpr int kTipMs = 4000;

    explicit FormParamOnvif(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamOnvif() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_ONVIF> m_onvif;
    ParamRecord<ZVK_CFG_ONVIFEX> m_identity;
    TipLabel* m_tip = nullptr;
};
