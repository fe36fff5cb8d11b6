/*
 * Shows the camera's audio record and offers only the choices that camera reports. Load reads the
 * record, then runs the ability query, and ShowAbilities rebuilds the lists from the answer and
 * loads the bound controls again, since a value can only be selected once its item exists. The
 * bindings set up in the constructor carry values both ways. They read m_aec and m_denoiseLevels
 * when they run, so both must be set before that second load. A save goes through the same
 * bindings, and a written record is read back.
 */
#include "formparamaudio.h"

#include "paramformhelpers.h"

#include "fennick/abilityanswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegExpValidator>

#include <algorithm>
#include <cstring>

namespace {

using R = FormParamAudio::R;
// Bytes in the answer buffer. The camera call and the reader of the answer are both bounded by it.
constexpr unsigned kAnswerSize = 1024;

// A list box whose items are the camera's values: the record's value
// selected (the first item when it is not listed). Only a choice of the
// user goes back: a value the list lacks (or an empty list) leaves the
// field as the camera sent it.
template <class Acc>
void BindListed(CameraForm* form, RecordBinding<R>& b, QComboBox* combo, Acc field)
{
    b.Field(
        combo,
        [combo, field](const R& r) {
            // Encoding 6, for example, gets no item in ShowAbilities, so a record holding 6 shows
            // the first item instead.
            if (!SelectValue(combo, int(r.*field)) && combo->count() > 0)
                combo->setCurrentIndex(0);
        },
        [form, combo, field](R& r) {
            if (form->IsChanged(combo) && combo->count() > 0)
                r.*field = std::decay_t<decltype(r.*field)>(CurrentValue(combo));
        })
        .Writes(field);
}

}  // namespace

// Asks for all three lists in one query and touches no widget; the caller shows the result. On a
// failed call the lists stay empty and result carries the error code.
FormParamAudio::Abilities FormParamAudio::FetchAbilities(DeviceObject& camera)
{
    Abilities a;
    _ZVK_CAPABILITY_HEAD_S head;
    // Zeroed first, so that whatever is not set below goes out as zero and not as stack content.
    std::memset(&head, 0, sizeof head);
    head.type[0] = ZVK_CAP_SAMPLE;
    head.type[1] = ZVK_CAP_AENC;
    head.type[2] = ZVK_CAP_AIN;
    std::vector<char> buffer(kAnswerSize, 0);
    a.result = camera.GetAbility(&head, buffer.data(), kAnswerSize, nullptr);
    if (a.result != ZVK_OK)
        return a;
    fennick::AbilityAnswer answer(buffer.data(), buffer.size());
    // The lists are taken in the order their types were asked for. The chain ends at the first one
    // that cannot be read: the later ones stay empty while result remains ZVK_OK, and an empty
    // list leaves its record field alone.
    answer.Next(a.samples, kListRoom) && answer.Next(a.encoders, kListRoom) &&
        answer.Next(a.inputs, kListRoom);
    return a;
}

FormParamAudio::FormParamAudio(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamAudio"));
    FormRows rows = FormRows::Scrolling(this);
    m_enable = rows.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
    // Rows that depend on the camera get a widget of their own, so that label and control can be
    // hidden together.
    FormRows aec = rows.Group("widget_aec", &m_aecRow);
    m_aecBox = aec.Check("label_aec", QString(), "checkBox_aec", tr("Enable Automatic Echo Cancellation"));
    FormRows input = rows.Group("widget_inputType", &m_inputRow);
    m_inputType = input.Combo("label_inputType", tr("Input Type:"), "comboBox_inputType", 200);
    m_inputRow->hide();
    m_encodeType = rows.Combo("label_encodyType", tr("Encode Type:"), "comboBox_encodeType", 200);
    m_samplingRate = rows.Combo("label_samplingRate", tr("Sampling Rate:"), "comboBox_samplingRate", 200);
    FormRows denoise = rows.Group("widget_denoiseLevel", &m_denoiseRow);
    m_denoise = denoise.Combo("label_denoiseLevel", tr("Denoise Level:"), "comboBox_denoiseLevel", 200);
    // Hidden until ShowAbilities finds more than one level.
    m_denoiseRow->hide();
    m_capture = rows.MakeEdit("lineEdit_captureVolume", 200);
    rows.Row("label_captureVolume", tr("Input Volume:"),
             {m_capture, rows.MakeLabel("label_captureVolumeTip", QStringLiteral("(0-255)"))});
    m_playback = rows.MakeEdit("lineEdit_playbackVolume", 200);
    rows.Row("label_playbackVolume", tr("Output Volume:"),
             {m_playback, rows.MakeLabel("label_playbackVolumeTip", QStringLiteral("(0-255)"))});
    SaveRow save = AddSaveRow(rows);
    save.label->setMinimumWidth(200);
    m_tip = save.tip;
    rows.Stretch();

    auto& b = Bind(m_audio);
    b.Check(m_enable, &R::on);
    // Both directions test m_aec, so on a camera without echo cancellation the box is not filled
    // and the field goes back as read.
    b.Field(
        m_aecBox, [this](const R& r) { if (m_aec) m_aecBox->setChecked(r.enable_aec == 1); },
        [this](R& r) {
            // A switch the box cannot show (2) goes back as read until clicked.
            if (m_aec && IsChanged(m_aecBox))
                r.enable_aec = m_aecBox->isChecked() ? 1 : 0;
        })
        .Writes(&R::enable_aec);
    BindListed(this, b, m_inputType, &R::input_type);
    BindListed(this, b, m_encodeType, &R::encode_type);
    BindListed(this, b, m_samplingRate, &R::sample_rate);
    // The items carry levels counted from 0 while their labels count from 1; the record gets the
    // item's value, not its label.
    b.Field(
        m_denoise, [this](const R& r) { if (m_denoiseLevels > 1) SelectValue(m_denoise, r.denoise_level); },
        [this](R& r) {
            if (IsChanged(m_denoise) && m_denoise->count() > 0)
                r.denoise_level = uint8_t(CurrentValue(m_denoise));
        })
        .Writes(&R::denoise_level);
    // Whole numbers 0 to 255, as the camera takes them.
    b.UInt(m_capture, &R::capture_volume, 0, 255);
    b.UInt(m_playback, &R::playback_volume, 0, 255);
    // One alternative for each span: 0-9, 10-99, 100-199, 200-249 and 250-255. Neither 256 nor 007
    // can be typed, but a field can still be emptied, so the bounds given to UInt remain
    // necessary.
    auto* volume = new QRegExpValidator(
        QRegExp(QStringLiteral("^([0-9]|[1-9]\\d|1\\d{2}|2[0-4]\\d|25[0-5])$")), this);
    m_capture->setValidator(volume);
    m_playback->setValidator(volume);
    m_capture->setMaxLength(3);
    m_playback->setMaxLength(3);
    // Slots are matched to child widgets by object name, so this must come after the rows are
    // built, and a renamed button or slot loses its connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

FormParamAudio::~FormParamAudio() = default;

void FormParamAudio::Load()
{
    // A failed query returns before ShowAbilities, so the lists keep the items they had.
    Read(m_audio).Call<Abilities>(&FormParamAudio::FetchAbilities, [this](const Abilities& a) {
        if (a.result != ZVK_OK) {
            Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
            return false;
        }
        ShowAbilities(a);
        return true;
    });
}

void FormParamAudio::ShowAbilities(const Abilities& a)
{
    // Covers the refilling and the second load below: these changes to the combo boxes are
    // filling, not choices of the user.
    LoadingScope loading(this);
    m_samplingRate->clear();
    for (const _ZVK_FIXED_S& v : a.samples)
        m_samplingRate->addItem(QString::number(uint32_t(v.value)), int(v.value));
    m_encodeType->clear();
    // Values without a case here get no item, so the user cannot pick them.
    for (const _ZVK_FIXED_S& v : a.encoders) {
        switch (v.value) {
        case 3: m_encodeType->addItem(tr("G711A"), 3); break;
        case 4: m_encodeType->addItem(tr("G711U"), 4); break;
        case 5: m_encodeType->addItem(tr("PCM"), 5); break;
        case 7: m_encodeType->addItem(tr("AAC"), 7); break;
        default: break;
        }
    }
    m_inputType->clear();
    for (const _ZVK_FIXED_S& v : a.inputs) {
        if (v.value == 1)
            m_inputType->addItem(tr("MIC"), 1);
        else if (v.value == 2)
            m_inputType->addItem(tr("LINE"), 2);
    }
    // Both are reset first, so that with no camera the echo row and the denoise row end up hidden
    // instead of keeping the last camera's state.
    m_aec = false;
    m_denoiseLevels = 0;
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        // Login-time capabilities (no exchange).
        const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
        m_aec = caps.sys_cap_audioaec != 0;
        // The count sets how many items are built below; a reported 40 is cut to 16.
        m_denoiseLevels = std::clamp<int>(caps.sys_cap_denoise_level_num, 0, kMaxDenoiseLevels);
    }
    m_aecRow->setVisible(m_aec);
    m_denoise->clear();
    // Three levels show as 1, 2 and 3 and are stored as 0, 1 and 2.
    for (int i = 0; i < m_denoiseLevels; ++i)
        m_denoise->addItem(QString::number(i + 1), i);
    // A single level leaves nothing to choose, so the row stays hidden.
    m_denoiseRow->setVisible(m_denoiseLevels > 1);
    // The bound controls again, on the lists just built.
    Bind(m_audio).Load(&*m_audio);
}

void FormParamAudio::on_pushButton_save_clicked()
{
    // Only a written record is read again; after another outcome no read is scheduled here.
    Save(m_audio, SaveTo::At({}).Tip(m_tip)).Done([this](Outcome o) {
        if (o == Outcome::Written)
            ScheduleRead();
    });
}
