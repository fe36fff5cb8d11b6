// "Face Detection": face detection of one video channel. Cameras with the
// extended face settings keep it as type 182 (face sizes in pixels within
// the camera's limits), older ones as type 106 (face sizes in 1/10000 of
// the main stream's width). The page sets the switch, what the camera draws,
// snapping and upload, the face sizes, duration, sensitivity (the same for
// every rule the camera keeps) and threshold, and the linked alarm actions;
// "Schedule" opens its weekly time, "Area" the rule editor, which draws each
// rule's area over the channel's live picture.
#pragma once

#include "aidetectionform.h"

#include <cstddef>
#include <cstdint>

// The record keeps eight rules, the camera's exchange carries the first
// four: the rules offered.
constexpr int kFaceRules = 4;

namespace facesize {

// Sizes of the older format: 1/10000 of the width w shown as pixels and
// back. A width of 0 or less gives 0.
int ToPixels(int stored, int width);
int ToStored(int pixels, int width);
// The sizes the older format allows: 1.04 % to 26.04 % of the width.
int OldMin(int width);
int OldMax(int width);

// The camera's face-size limits from its ability reply (abilities 213 and
// 214: one block each, a 32-bit count and that many 32-bit values): -1 for
// a limit not reported; a value is at most 65535. A block that claims more
// values than the reply holds ends the reading.
struct Limits
{
    int min = -1;
    int max = -1;
};
Limits ParseLimits(const char* buffer, std::size_t size);

}  // namespace facesize

// The rule editor. Its own copy of the channel's record: every rule change
// reads it again, "Save" writes the shown rule's polygon (the rest as
// read), "Clear" saves the rule without a polygon; both read again after.
class FormParamFaceArea : public AiRuleEditor
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_FACE>;

    explicit FormParamFaceArea(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamFaceArea() override;

protected:
    uint32_t ReportedRules(DeviceObject& camera) const override;
    // The camera's format, asked before each read.
    bool PrepareRead() override;
    FormJob ReadRecord(const ParamKey& key) override;
    FormJob SaveRecord(const SaveTo& to) override;
    void ShowRule() override;

private:
    const R& Current() const { return m_newFormat ? *m_new : *m_old; }

    ParamRecord<ZVK_CFG_FACE> m_old;
    ParamRecord<ZVK_CFG_FACE_EX> m_new;
    bool m_newFormat = false;
};

class FormParamFace : public AiDetectionForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_FACE>;

    explicit FormParamFace(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamFace() override;

protected:
    void Load() override;
    CameraPopup* MakeTimePopup() override;
    CameraPopup* MakeAreaPopup() override;

private slots:
    void on_pushButton_save_clicked();

private:
    struct Controls;
    // The constructor's steps, in order.
    Controls BuildRows();
    void SetUpChoices(const Controls& c);
    void BindFace(RecordBinding<R>* b, const Controls& c);
    void BindPixelSizes(RecordBinding<R>* b);
    // A size the user edited into field, in the record's format (pixels, or
    // the old format's fraction of the width); nothing before the width is
    // read.
    void StorePixels(const QLineEdit* edit, uint16_t& field) const;

    void ShowSizes();
    // The sizes allowed now: the camera's limits (none where it reports
    // none) or the older format's share of the width.
    int MinSize() const;
    int MaxSize() const;
    int Width() const;
    const R& Current() const { return m_newFormat ? *m_new : *m_old; }

    ParamRecord<ZVK_CFG_FACE> m_old;
    ParamRecord<ZVK_CFG_FACE_EX> m_new;
    ParamRecord<ZVK_CFG_VIDEO> m_video;
    QWidget* m_countRow = nullptr;
    QWidget* m_periodRow = nullptr;
    QComboBox* m_snapMode = nullptr;
    QLineEdit* m_minPixel = nullptr;
    QLineEdit* m_maxPixel = nullptr;
    QLabel* m_minTip = nullptr;
    QLabel* m_maxTip = nullptr;
    bool m_newFormat = false;
    bool m_loaded = false;     // every read of the last load succeeded
    int m_minLimit = -1;       // the camera's limits; -1: not reported
    int m_maxLimit = -1;
};
