// "Stitch" (Media Setup group): the stitching distance in millimetres
// (configuration type 17, channel 0), beside the camera's live picture
// (MediaPreview, always channel 1 of the camera), saved to every checked
// camera. The allowed range is 1 to 50000, or the camera's own range on
// firmware that reports one (a missing or inverted range keeps 1 to 50000).
#pragma once

#include "paramform.h"

class MediaPreview;
class QLabel;
class QLineEdit;
class TipLabel;

class FormParamStitch : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_STITCH>;
    static constexpr int kMinDistance = 1;
    static constexpr int kMaxDistance = 50000;

    explicit FormParamStitch(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamStitch() override;

    void UpdateMac(const QString& mac) override;
    MediaPreview* Preview() const { return m_preview; }
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    ParamRecord<ZVK_CFG_STITCH> m_stitch;
    MediaPreview* m_preview = nullptr;
    QLineEdit* m_distance = nullptr;
    QLabel* m_range = nullptr;
    TipLabel* m_tip = nullptr;
    int m_min = kMinDistance;
    int m_max = kMaxDistance;
};
