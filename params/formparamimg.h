// "Image Setup" (Media Setup group): day/night switching and lighting,
// picture basics, exposure, white balance and wide dynamic range of one
// channel, beside the channel's live picture (MediaPreview).
//
// Records: image (type 6, read at (channel, 0)), ISP (14) and exposure (12)
// (read at (channel, profile index): 0 for the day profile, else 1) and the
// white balance (11), which the camera is never asked for: its section stays
// hidden and, never read, it is never written.
//
// No Save button: every control applies its change at once, to every
// checked camera, through SaveLatest: while the user drags a slider or
// picks, at most one write per record waits on the camera's lane and the
// newest value replaces it, so the last value always reaches the camera and
// the window never waits. A read fills the controls and never writes; a
// save writes the controls the user changed since the last read and sends
// the rest of the record as the camera sent it (a value outside a slider's
// 0 to 100 stays as read until that slider is moved). A change made while
// a record is read again (after a new hour, switch mode or profile) is
// applied once the read has ended, on the record as read then; a change of
// a record whose read failed writes nothing and says so.
//
// The choices come from the camera's image abilities (the set of the
// profile index), each list at most 24 values; light rows from the camera's
// light-source flags.
#pragma once

#include "paramform.h"

#include <QMap>

#include <array>
#include <functional>
#include <vector>

class FormRows;
class LockerButton;
class MediaPreview;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;
class TipLabel;

class FormParamImg : public ParamForm
{
    Q_OBJECT
public:
    using Img = zvk::ConfigRecordT<ZVK_CFG_IMG>;
    using Isp = zvk::ConfigRecordT<ZVK_CFG_ISP>;
    using Ae = zvk::ConfigRecordT<ZVK_CFG_AE>;
    using Awb = zvk::ConfigRecordT<ZVK_CFG_AWB_11>;

    static constexpr int kListRoom = 24;
    // How long the Reset tip stays.
    static constexpr int kResetTipMs = 3000;
    // The ability lists the form uses, in this order.
    enum List
    {
        kAwb,
        kAe,
        kShutter,
        kPhotometry,
        kColor,
        kProfile,
        kIcrMode,
        kWdrType,
        kFlicker,
        kListCount
    };
    struct Abilities
    {
        bool ok = false;
        std::array<std::vector<int>, kListCount> lists;
        _ZVK_RANGE_S gain = {};
    };
    static Abilities FetchAbilities(DeviceObject& camera, int channel, int profileIndex);

    explicit FormParamImg(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamImg() override;

    void UpdateMac(const QString& mac) override;
    MediaPreview* Preview() const { return m_preview; }
    int Channel() const { return m_channel; }
    int ProfileIndex() const { return m_profileIndex; }

protected:
    void Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnRequestParam();
    void on_pushButton_reset_clicked();

private:
    struct SliderRow
    {
        QSlider* slider = nullptr;
        QLabel* tip = nullptr;
        QWidget* row = nullptr;
    };
    void BuildWidgets();
    // A collapsible section of the column (its header button and body rows).
    FormRows AddSection(FormRows& rows, int number, const char* headerName, const QString& title,
                        const char* bodyName, int flag);
    void BuildDayNight(FormRows& rows);
    void BuildBasic(FormRows& rows);
    void BuildExposure(FormRows& rows);
    void BuildAwb(FormRows& rows);
    void BuildOther(FormRows& rows);
    void BindFields();
    void BindAntiFlicker();
    void BindAwbGains();
    void BindSchedule();
    void BindProfile();
    SliderRow AddSlider(FormRows& rows, const char* rowName, const char* labelName,
                        const QString& label, const char* sliderName, const char* tipName);
    template <_ZVK_CONFIG_TYPE_E T, class Acc>
    void BindSlider(ParamRecord<T>& record, const SliderRow& row, Acc field,
                    std::function<ParamKey()> key);
    template <_ZVK_CONFIG_TYPE_E T, class Acc>
    void BindCombo(ParamRecord<T>& record, QComboBox* combo, Acc field,
                   std::function<ParamKey()> key, std::function<void(int)> shows = {},
                   std::function<void(FormJob&)> after = {});
    // Applies record's changed controls at once (SaveLatest at key).
    template <_ZVK_CONFIG_TYPE_E T>
    FormJob Apply(ParamRecord<T>& record, ParamKey key);

    // A change of control by the user: act() applies it now, or, while a
    // read of the form runs, once the reads have ended (restore() then puts
    // the control back to the value the user chose, which the read may have
    // replaced). key() names the record's place; a change whose place has
    // changed meanwhile (another channel or profile) is dropped.
    void Changed(QWidget* control, std::function<ParamKey()> key, std::function<void()> restore,
                 std::function<void()> act);
    void ApplyDeferred();
    // The image, ISP and exposure records read again (after a new switch
    // mode); the controls show them.
    void ReadRecordsAgain();

    void ReadProfileRecords();
    void FillLists();
    void FillShutters();
    void FillSchedule();
    void ShowLightRows(int lightMode);
    void ShowSwitchRows(int position);
    void ShowExposureRows(int position);
    void ShowWdrLevel();
    void ShowHeaders(int profilePosition);
    void OnHeader(LockerButton* header);
    ParamKey ImgKey() const { return {unsigned(m_channel), 0}; }
    ParamKey ProfileKey() const { return {unsigned(m_channel), unsigned(m_profileIndex)}; }

    ParamRecord<ZVK_CFG_IMG> m_img;
    ParamRecord<ZVK_CFG_ISP> m_isp;
    ParamRecord<ZVK_CFG_AE> m_ae;
    ParamRecord<ZVK_CFG_AWB_11> m_awb;
    int m_channel = 0;
    int m_profileIndex = 0;
    Abilities m_abilities;
    bool m_wdrLevelCap = false;
    bool m_shutterExtended = false;
    uint16_t m_faceType = 0;

    MediaPreview* m_preview = nullptr;
    QWidget* m_chnRow = nullptr;
    QComboBox* m_chn = nullptr;
    QComboBox* m_profile = nullptr;
    QComboBox* m_dnMode = nullptr;
    SliderRow m_d2n, m_n2d, m_sensitivity, m_icrBright, m_whiteBright;
    SliderRow m_brightness, m_saturation, m_sharpness, m_contrast, m_denoise;
    SliderRow m_maxGain, m_fixedGain;
    QWidget* m_thresholdRow = nullptr;
    QWidget* m_scheduleRow = nullptr;
    QComboBox* m_dHour = nullptr;
    QComboBox* m_dMin = nullptr;
    QComboBox* m_nHour = nullptr;
    QComboBox* m_nMin = nullptr;
    QWidget* m_lightModeRow = nullptr;
    QComboBox* m_lightMode = nullptr;
    QWidget* m_ledRow = nullptr;
    QComboBox* m_ledMode = nullptr;
    QComboBox* m_exposureMode = nullptr;
    QWidget* m_maxShutterRow = nullptr;
    QComboBox* m_maxShutter = nullptr;
    QWidget* m_fixedShutterRow = nullptr;
    QComboBox* m_fixedShutter = nullptr;
    QWidget* m_meteringRow = nullptr;
    QComboBox* m_metering = nullptr;
    QWidget* m_flickerRow = nullptr;
    QComboBox* m_flicker = nullptr;
    QComboBox* m_whiteBalance = nullptr;
    QWidget* m_gainEdits = nullptr;
    QLineEdit* m_awbGain[4] = {};
    QWidget* m_wdrTypeRow = nullptr;
    QComboBox* m_wdrType = nullptr;
    QWidget* m_wdrLevelRow = nullptr;
    QComboBox* m_wdrLevel = nullptr;
    QComboBox* m_color = nullptr;
    // The fold-out sections by number: 1 day/night, 2 basic, 3 exposure,
    // 4 white balance (never shown), 5 other.
    struct Section
    {
        QWidget* body = nullptr;
        LockerButton* header = nullptr;
        int flag = 0;   // 0: shown with the first profile item, 1: with the others
    };
    QMap<int, Section> m_sections;
    struct Deferred
    {
        QWidget* control;
        QString mac;
        ParamKey key;
        std::function<ParamKey()> keyNow;
        std::function<void()> restore;
        std::function<void()> act;
    };
    std::vector<Deferred> m_deferred;
    TipLabel* m_tip = nullptr;
};
