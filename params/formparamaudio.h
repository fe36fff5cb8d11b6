// "Audio Setup" (Media Setup group): the audio record (configuration type 4)
// of channel 0: on, encoding, sampling rate, input and output volumes, echo
// cancellation and denoise level, saved to every checked camera.
//
// The choices come from an ability query (sampling rates, encodings, input
// types; at most 24 values each, counts bounded by the answer) and the
// camera's login-time capabilities (echo cancellation, denoise levels, at
// most 16). A list that came empty leaves its field as the camera sent it.
#pragma once

#include "paramform.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class TipLabel;

class FormParamAudio : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_AUDIO>;
    static constexpr int kListRoom = 24;
    static constexpr int kMaxDenoiseLevels = 16;

    struct Abilities
    {
        ZVK_RESULT result = ZVK_ERR_GENERAL;
        std::vector<_ZVK_FIXED_S> samples, encoders, inputs;
    };
    static Abilities FetchAbilities(DeviceObject& camera);

    explicit FormParamAudio(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamAudio() override;

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void ShowAbilities(const Abilities& a);

    ParamRecord<ZVK_CFG_AUDIO> m_audio;
    bool m_aec = false;
    int m_denoiseLevels = 0;
    QCheckBox* m_enable = nullptr;
    QWidget* m_aecRow = nullptr;
    QCheckBox* m_aecBox = nullptr;
    QWidget* m_inputRow = nullptr;
    QComboBox* m_inputType = nullptr;
    QComboBox* m_encodeType = nullptr;
    QComboBox* m_samplingRate = nullptr;
    QWidget* m_denoiseRow = nullptr;
    QComboBox* m_denoise = nullptr;
    QLineEdit* m_capture = nullptr;
    QLineEdit* m_playback = nullptr;
    TipLabel* m_tip = nullptr;
};
