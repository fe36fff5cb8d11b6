// "Video Setup" (Media Setup group): the video record (configuration type 3)
// of one channel, in two groups.
//
// "Rotation and Mirror" edits the video input (video system, rotation,
// mirror, sensor crop) and saves to every checked camera; "Video Encording"
// edits the encoder of one stream (encoder type, profile, resolution, GOP,
// frame rate, bit-rate type, bit rate, quality) and saves to the camera in
// focus alone, at the stream's own key (channel, stream). "Reset" restores
// the video defaults of the checked cameras (command 702, module "3").
//
// The choices come from the camera's abilities: the login-time cache, read
// again at every load (input size, encoders, resolutions, bit-rate, GOP and
// quality ranges), the resolutions of the chosen encoder type, and the
// frame-rate range and recommended bit rate of the chosen resolution (two
// queries with a request document). Every exchange runs on the camera's
// lane; lists that come from the camera are bounded (at most 24
// resolutions and encoders, frame rates 1 to 240, quality up to 100, streams
// 1 to 5, the record's room).
//
// Both groups edit one record per camera and key (the video record read at
// (channel, 0)), each through its own field bindings: a save of one group
// copies only its own controls in, so the other group's fields go out as
// the record holds them. Each save the camera took is followed by a read
// (the record current for the other group's save) that shows the channel
// and stream saved, or those chosen meanwhile, and keeps the edits not
// sent, on the stream shown and on the others.
#pragma once

#include "paramform.h"

#include <QVector>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;
class TipLabel;

class FormParamVideo : public ParamForm
{
    Q_OBJECT
public:
    using R = zvk::ConfigRecordT<ZVK_CFG_VIDEO>;

    // Room of the form's ability lists.
    static constexpr int kListRoom = 24;
    // Stream ids the record holds (0 to 5): the stream list offers 1 to 5.
    static constexpr int kMaxStream = ZVK_MAX_VENC - 1;
    static constexpr int kMaxFrameRate = 240;

    // The camera's video abilities of one channel and stream.
    struct Abilities
    {
        bool ok = false;   // the camera was there and logged in
        _ZVK_VI_ABILITY_S vi = {};
        std::vector<_ZVK_VENC_ABILITY_S> venc;
        std::vector<_ZVK_RES_ABILITY_S> res;
        _ZVK_RANGE_S bitrate = {};
        _ZVK_RANGE_S gov = {};
        _ZVK_RANGE_S quality = {};
    };
    // The answers of the two queries with a request document.
    struct ResAnswer
    {
        ZVK_RESULT result = ZVK_ERR_GENERAL;
        std::vector<_ZVK_RES_ABILITY_S> res;
    };
    struct RateAnswer
    {
        ZVK_RESULT result = ZVK_ERR_GENERAL;
        bool frameRate = false;     // exactly one frame-rate range came
        _ZVK_RANGE_S rate = {};
        bool recommended = false;   // one recommended range with a maximum above 0
        uint32_t recommendedRate = 0;
    };

    // The camera's side of the form (on the lane).
    static Abilities FetchAbilities(DeviceObject& camera, int channel, int stream);
    static ResAnswer QueryResolutions(DeviceObject& camera, int channel, int stream, int encType);
    static RateAnswer QueryRates(DeviceObject& camera, int channel, int stream, int width,
                                 int height, bool recommend);
    // The bit rate (kbit/s) for a picture size when the camera recommends
    // none.
    static int BitrateForSize(int width, int height);
    // Whether the firmware offers a recommended bit rate.
    static bool IsSupportRecommandRate(const QString& softwareVersion);
    // The request documents of the two queries.
    static QByteArray EncTypeDocument(int encType);
    static QByteArray SizeDocument(int width, int height);

    explicit FormParamVideo(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamVideo() override;

    int Channel() const { return m_channel; }
    int Stream() const { return m_stream; }

protected:
    void Load() override;

private slots:
    void OnRequestParam();
    void on_comboBox_chn_currentIndexChanged(int index);
    void on_comboBox_streamId_currentIndexChanged(int index);
    void on_comboBox_encodeType_currentIndexChanged(int index);
    void on_comboBox_bitrateType_currentIndexChanged(int index);
    void on_comboBox_resolution_currentIndexChanged(int index);
    void on_pushButton_save_encode_clicked();
    void on_pushButton_refresh_encode_clicked();
    void on_pushButton_reset_clicked();
    void on_pushButton_save_vi_clicked();
    void on_pushButton_refresh_vi_clicked();
    void SetCropX(int nValue);
    void SetCropY(int nValue);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    // "Rotation and Mirror" and "Video Encording", each with its save row.
    void BuildInputGroup(FormRows& rows);
    void BuildEncodeGroup(FormRows& rows);
    // The bindings of the two groups: the video input; the encoder, profile,
    // size and interval of the stream shown; its frame rate, bit rate and
    // quality.
    void BindFields();
    void BindInput(RecordBinding<R>& vi);
    void BindEncoder(RecordBinding<R>& e);
    void BindRates(RecordBinding<R>& e);
    // The lists from the abilities (InitVideoCtrl).
    void InitVideoCtrl();
    // The encoder part of the record shown (UpdateVideoInfo, steps 3 on).
    void ShowEncoderType();
    // The encoder type's lists (bit-rate type, profile, rows shown), each
    // on the stored value when the list holds it.
    void ApplyEncoderType();
    // Appends to job: the resolutions of the current encoder type, then the
    // rates of the chosen resolution; showStored: then the stored bit rate
    // and quality (a load).
    void AppendEncoderSteps(FormJob& job, bool showStored);
    void AppendRateSteps(FormJob& job, bool showStored);
    void FillResolutions(const std::vector<_ZVK_RES_ABILITY_S>& res);
    // The stored bit rate and quality; typed: the bit rate field showed the
    // user's number before the refill.
    void ShowStoredRateAndQuality(bool typed);
    void SelectQuality(int quality);
    // A list or field a refill rebuilt (picked: the user's pick or number
    // before it) shows the value of the block the stream was shown with;
    // one the user picked shows the stream's own value (as last read or
    // written) as its filled value, then the user's (mine) over it.
    using BlockValue = std::function<qint64(const _ZVK_VIDEO_ENC_S&)>;
    void ShowRefilled(QWidget* control, bool picked, qint64 mine, const BlockValue& value,
                      const std::function<void(qint64)>& show);
    void ShowOnRefill(QComboBox* list, bool picked, qint64 mine, const BlockValue& value);
    void ApplyGates();
    // A size as one item value: the height in the high 16 bits, the width
    // in the low ones (a camera's sizes are 16-bit; computed unsigned, so a
    // height of 32768 and more does not overflow).
    static int SizeValue(int width, int height);
    // Where stream's block starts in the record.
    static std::size_t BlockOffset(int stream);
    _ZVK_VIDEO_ENC_S& Block(R& r) const;
    const _ZVK_VIDEO_ENC_S& Block(const R& r) const;
    // The stream's block a refill of control shows: the record's where the
    // user changed control, else the one the stream was shown with.
    const _ZVK_VIDEO_ENC_S& ShownBlock(const QWidget* control) const;
    int StreamIndex() const;
    // The stream shown again (its lists filled from its block): its edits
    // of an earlier showing are the user's again, its block's base as read.
    void ResumeStream(int stream);
    // An encoding save of stream the camera took while another stream was
    // shown: what its controls showed at the click (atClick) is what they
    // are filled with from now on, and an edit the user made after the
    // click stays one against that.
    void SettleSavedStream(int stream, const CameraFormWatch::ControlStates& atClick);
    // Whether the user changed one of these controls since the last read.
    bool Picked(std::initializer_list<const QWidget*> controls) const;

    ParamRecord<ZVK_CFG_VIDEO> m_video;
    // The fields of each group; a group's save stores only its own.
    std::unique_ptr<RecordBinding<R>> m_inputFields;
    std::unique_ptr<RecordBinding<R>> m_encodeFields;
    int m_channel = 0;
    int m_stream = 1;
    // The encoder edits of each stream shown before, against what its
    // controls were filled with then, and what they showed when another
    // stream was shown: the stream shown again, they are the user's edits
    // again (put back, a control sends the camera's value).
    struct StreamEdits
    {
        CameraFormWatch::Editing editing;
        CameraFormWatch::ControlStates shown;
        // The stream shown when the read after a write began: the fields
        // its edits write (else the whole block is kept).
        RecordBindingBase::Ranges fields;
    };
    // A stream's block kept across a read: whole, or its fields over the
    // block read.
    struct KeptBlock
    {
        _ZVK_VIDEO_ENC_S block;
        RecordBindingBase::Ranges fields;
        void Into(_ZVK_VIDEO_ENC_S& read, std::size_t from) const;
    };
    // The read after a write begins: the stream shown keeps its edits
    // across it as another stream does.
    void KeepShownStream();
    std::map<int, StreamEdits> m_streamEdits;
    Abilities m_abilities;
    bool m_haveAbilities = false;
    bool m_haveRate = false;
    _ZVK_RANGE_S m_rate = {};

    QGroupBox* m_chnGroup = nullptr;
    QComboBox* m_chn = nullptr;
    QGroupBox* m_viGroup = nullptr;
    QWidget* m_srcResoRow = nullptr;
    QComboBox* m_srcReso = nullptr;
    QWidget* m_systemRow = nullptr;
    QComboBox* m_system = nullptr;
    QWidget* m_rotateRow = nullptr;
    QComboBox* m_rotate = nullptr;
    QWidget* m_mirrorRow = nullptr;
    QComboBox* m_mirror = nullptr;
    QWidget* m_cropRow = nullptr;
    QSlider* m_cropX = nullptr;
    QSlider* m_cropY = nullptr;
    QLabel* m_cropXTip = nullptr;
    QLabel* m_cropYTip = nullptr;
    QComboBox* m_streamId = nullptr;
    QComboBox* m_encodeType = nullptr;
    QWidget* m_profileRow = nullptr;
    QComboBox* m_profile = nullptr;
    QComboBox* m_resolution = nullptr;
    QWidget* m_gopRow = nullptr;
    QLineEdit* m_gop = nullptr;
    QLabel* m_gopTip = nullptr;
    QComboBox* m_frameRate = nullptr;
    QComboBox* m_bitrateType = nullptr;
    QWidget* m_bitrateRow = nullptr;
    QLineEdit* m_bitrate = nullptr;
    QLabel* m_bitrateTip = nullptr;
    QComboBox* m_quality = nullptr;
    TipLabel* m_tip = nullptr;
    TipLabel* m_tipVi = nullptr;
};
