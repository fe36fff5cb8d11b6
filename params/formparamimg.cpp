/*
 * Builds a camera's picture-settings page, a live preview beside a column of fold-out sections,
 * and fills it with what the camera offers and holds. A read runs in stages: the image record
 * comes first, because its profile decides the index at which the ISP record, the exposure record
 * and the ability lists are asked for. The lists then fill the combo boxes, the records are loaded
 * into the controls, and last the rows and headers are shown or hidden from what the controls now
 * hold. That order matters, since a combo box can select only an item it already has. The fill and
 * show methods share the fetched abilities and three camera flags taken at the start of the read.
 */
#include "formparamimg.h"

#include "mediapreview.h"
#include "paramformhelpers.h"

#include "ui/lockerbutton.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Img = FormParamImg::Img;
using Isp = FormParamImg::Isp;
using Ae = FormParamImg::Ae;
using Awb = FormParamImg::Awb;

// The row number is the camera's own shutter value and becomes the item's data, so rows may not be
// reordered or removed: value 7 is "1/50", for example.
const char* const kShutterTexts[] = {"1/5",   "1/10",  "1/12",  "1/15",   "1/20",   "1/25",  "1/30",
                                     "1/50",  "1/60",  "1/100", "1/120",  "1/150",  "1/180", "1/200",
                                     "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/8000"};
// 20 rows, the last at 19. A camera list may hold up to 24 values, so FillShutters needs this
// bound before it indexes the table.
constexpr int kShutterRows = int(sizeof kShutterTexts / sizeof kShutterTexts[0]);

// Runs in the order of the List enum, because FetchAbilities uses one index for both the code and
// the list it fills. A new list needs its enum member and its code at the same place.
const uint16_t kListCodes[FormParamImg::kListCount] = {
    ZVK_CAP_AWB,   ZVK_CAP_AE,          ZVK_CAP_SHUTTER,  ZVK_CAP_PHOTOMETRY,     ZVK_CAP_COLOR,
    ZVK_CAP_IMG_PROFILE, ZVK_CAP_ICR_MODE, ZVK_CAP_WDR_TYPE, ZVK_CAP_IMG_AE_FLICKER};

// Appends, for each value of the camera's list in its order, the table's
// row of that value (values without a row are skipped).
void FillFromList(QComboBox* combo, const std::vector<int>& list, const QVector<Choice>& table)
{
    // Cleared first, so a second read replaces the items instead of adding to them. With the
    // day-night table, a list of 3, 1, 9 gives "Schedule", then "Active", and nothing for 9. An
    // item's place therefore says nothing sure about its value; the value is the item's data.
    combo->clear();
    for (int v : list) {
        for (const Choice& c : table) {
            if (c.value == v) {
                combo->addItem(c.text, c.value);
                break;
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The camera's side

FormParamImg::Abilities FormParamImg::FetchAbilities(DeviceObject& camera, int channel,
                                                     int profileIndex)
{
    // Touches no widget and no member of the form: everything goes back by value, and
    // ReadProfileRecords alone puts it in place.
    Abilities a;
    if (!camera.IsDeviceOpen())
        return a;
    // Says only that the camera was open. The ability calls below are not checked one by one; a
    // list whose count stays 0 comes back empty, and its combo box then has no items.
    a.ok = true;
    camera.UpdateImageAbility(channel);
    for (int l = 0; l < kListCount; ++l) {
        _ZVK_FIXED_S values[kListRoom] = {};
        int count = 0;
        // The set of the profile index (flag 1: the index is the set).
        camera.GetAbilityEx(kListCodes[l], 1, channel, profileIndex, values, &count);
        // The count comes from the camera, so it is held to 0 to 24 before it bounds the loop; a
        // larger one would read past the end of values.
        count = std::clamp(count, 0, int(kListRoom));
        for (int i = 0; i < count; ++i)
            a.lists[std::size_t(l)].push_back(values[i].value);
    }
    // A single range and not a list, so no count is passed. Left unfilled it stays 0 to 0, which
    // ShowExposureRows takes as no adjustable gain.
    camera.GetAbilityEx(ZVK_CAP_GAIN, 1, channel, profileIndex, &a.gain, nullptr);
    return a;
}

// ---------------------------------------------------------------------------
// Building

FormParamImg::FormParamImg(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    // The steps below depend on their order: BindFields needs the widgets BuildWidgets makes,
    // whose pointers are null until then, and connectSlotsByName finds only children that already
    // exist and have their object names.
    setObjectName(QStringLiteral("FormParamImg"));
    BuildWidgets();
    BindFields();
    connect(this, &ParamForm::RequestParam, this, &FormParamImg::OnRequestParam);
    // Changes held while a read ran go out when the reads have ended.
    connect(this, &CameraForm::JobEnded, this, &FormParamImg::ApplyDeferred);
    // Connects on_pushButton_reset_clicked to the button by its object name, "pushButton_reset".
    // Renaming either one breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

FormParamImg::~FormParamImg() = default;

FormParamImg::SliderRow FormParamImg::AddSlider(FormRows& rows, const char* rowName,
                                                const char* labelName, const QString& label,
                                                const char* sliderName, const char* tipName)
{
    // Makes the row, the slider and its value label, and returns all three, so the caller can
    // later hide the whole row through s.row. The label starts at "0" and is not updated here.
    SliderRow s;
    FormRows inner = rows.Group(rowName, &s.row);
    s.slider = new QSlider(Qt::Horizontal, s.row);
    s.slider->setObjectName(QString::fromLatin1(sliderName));
    s.slider->setRange(0, 100);
    s.slider->setPageStep(1);
    // With tracking on, the slider reports each new value during a drag and not just on release,
    // which the apply-at-once behaviour of the page relies on.
    s.slider->setTracking(true);
    s.slider->setMinimumWidth(180);
    // Sends the slider's mouse presses through eventFilter first, where a click on the groove
    // becomes a jump to that point.
    s.slider->installEventFilter(this);
    s.tip = inner.MakeLabel(tipName, QStringLiteral("0"));
    s.tip->setMinimumWidth(60);
    inner.Row(labelName, label, {s.slider, s.tip});
    return s;
}

void FormParamImg::BuildWidgets()
{
    // The sections must be built before the loop over the combo boxes further down, because
    // BuildDayNight and BuildExposure create the boxes it styles.
    auto* top = new QHBoxLayout(this);
    MediaPreview::Style style;
    style.screenRatio = false;
    style.minimumSize = QSize(200, 200);
    m_preview = new MediaPreview(this, style, &App());
    m_preview->AddChoiceBoxes();
    top->addWidget(m_preview->Panel(), 3);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* frame = new QFrame(scroll);
    frame->setObjectName(QStringLiteral("frame_img"));
    auto* column = new QVBoxLayout(frame);
    scroll->setWidget(frame);
    top->addWidget(scroll, 2);
    FormRows rows(frame, column, 120);

    FormRows chnRow = rows.Group("widget_chn", &m_chnRow);
    m_chn = chnRow.Combo("label_chn", tr("Channel:"), "comboBox_chn", 180);
    QWidget* profileRow = nullptr;
    FormRows pr = rows.Group("widget_profile", &profileRow);
    m_profile = pr.Combo("label_profile", tr("Day-Night Mode:"), "comboBox_profile", 180);

    BuildDayNight(rows);
    BuildBasic(rows);
    BuildExposure(rows);
    BuildAwb(rows);
    BuildOther(rows);

    auto* reset = rows.MakeButton("pushButton_reset", tr("Reset"));
    QLabel* tip = rows.MakeTip();
    tip->setMinimumWidth(150);
    tip->setAlignment(Qt::AlignCenter);
    rows.Line({reset, tip});
    m_tip = new TipLabel(tip, this);
    m_tip->SetTexts(tr("Reset success!"), tr("Reset failure!"));
    m_tip->SetShowMs(kResetTipMs);
    column->addStretch(1);

    for (QComboBox* c : {m_dHour, m_dMin, m_nHour, m_nMin, m_maxShutter, m_fixedShutter}) {
        // Some styles open a combo box as a menu-like popup that ignores setMaxVisibleItems. This
        // property asks for a plain scrolling list, so the limit of 12 holds for these long lists.
        c->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
        c->setMaxVisibleItems(12);
    }
    {
        // The minutes 0 to 59 are the same for any camera and are filled once here, while
        // FillSchedule rebuilds the hours on each call.
        const FillScope filling(this, {m_dMin, m_nMin});
        for (int m = 0; m < 60; ++m) {
            m_dMin->addItem(QString::number(m), m);
            m_nMin->addItem(QString::number(m), m);
        }
    }
}

FormRows FormParamImg::AddSection(FormRows& rows, int number, const char* headerName,
                                  const QString& title, const char* bodyName, int flag)
{
    // Creates the header and a hidden body, and returns the rows object through which the caller
    // fills that body. The flag decides when ShowHeaders offers the header: 0 with the automatic
    // profile, 1 with the others, 2 not at all.
    auto* header = new LockerButton(rows.parent());
    header->setObjectName(QString::fromLatin1(headerName));
    header->SetTextLabel(title);
    header->GetTextHandle()->setStyleSheet(QStringLiteral("QLabel{color:black}"));
    header->SetImageLabel(QPixmap(QStringLiteral(":/ico/Collapse.png")));
    header->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent;border:none;}"
        "QPushButton:hover{background-color:rgba(195,195,195,0.4);}"
        "QPushButton:pressed{background-color:rgba(127,127,127,0.4);}"));
    header->setMinimumHeight(28);
    rows.column()->addWidget(header);
    QWidget* body = nullptr;
    FormRows inner = rows.Group(bodyName, &body);
    body->hide();
    // Registered before the caller adds its rows, so BuildAwb can look its own section up by
    // number straight away.
    m_sections.insert(number, Section{body, header, flag});
    connect(header, &QPushButton::clicked, this, [this, header]() {
        // The button's status means "open". A click on an open section folds that one alone; a
        // click on a closed one goes through OnHeader, which folds the others too, so at most one
        // is open.
        if (header->GetBtnStatus()) {
            header->SetImageLabel(QPixmap(QStringLiteral(":/ico/Collapse.png")));
            header->SetBtnStatus(false);
            for (const Section& s : m_sections)
                if (s.header == header)
                    s.body->hide();
        } else {
            OnHeader(header);
        }
    });
    return inner;
}

void FormParamImg::BuildDayNight(FormRows& rows)
{
    // The threshold rows and the schedule rows each sit in a group of their own, so ShowSwitchRows
    // can swap them with one call per group. Sensitivity is a separate row because it goes with
    // two of the three switch modes.
    FormRows d2n = AddSection(rows, 1, "pushButton_d2n", tr("Auto Day-Night Switch"), "widget_d2n", 0);
    m_dnMode = d2n.Combo("label_dnMode", tr("Switch Mode:"), "comboBox_dnMode", 180);
    FormRows thresholds = d2n.Group("widget_d2nthreshold", &m_thresholdRow);
    m_d2n = AddSlider(thresholds, "widget_d2nthresholdRow", "label_d2nthreshold", tr("D2N Threshold:"),
                      "horizontalSlider_d2nthreshold", "label_d2nthresholdTip");
    m_n2d = AddSlider(thresholds, "widget_n2dthresholdRow", "label_n2dthreshold", tr("N2D Threshold:"),
                      "horizontalSlider_n2dthreshold", "label_n2dthresholdTip");
    FormRows schedule = d2n.Group("widget_schedule", &m_scheduleRow);
    m_dHour = new QComboBox(m_scheduleRow);
    m_dHour->setObjectName(QStringLiteral("comboBox_dHour"));
    m_dMin = new QComboBox(m_scheduleRow);
    m_dMin->setObjectName(QStringLiteral("comboBox_dMin"));
    m_nHour = new QComboBox(m_scheduleRow);
    m_nHour->setObjectName(QStringLiteral("comboBox_nHour"));
    m_nMin = new QComboBox(m_scheduleRow);
    m_nMin->setObjectName(QStringLiteral("comboBox_nMin"));
    m_dHour->setMinimumWidth(85);
    m_dMin->setMinimumWidth(85);
    m_nHour->setMinimumWidth(50);
    m_nMin->setMinimumWidth(50);
    schedule.Row("label_dProfile", tr("Day Profile:"),
                 {m_dHour, schedule.MakeLabel("label_dColon", QStringLiteral(":")), m_dMin});
    schedule.Row("label_nProfile", tr("Night Profile:"),
                 {m_nHour, schedule.MakeLabel("label_nColon", QStringLiteral(":")), m_nMin});
    m_sensitivity = AddSlider(d2n, "widget_icrSensitivity", "label_icrSensitivity", tr("Sensitivity:"),
                              "horizontalSlider_icrSensitivity", "label_icrSensitivityTip");
    FormRows light = d2n.Group("widget_lightMode", &m_lightModeRow);
    m_lightMode = light.Combo("label_lightMode", tr("Light Mode:"), "comboBox_lightMode", 180);
    FormRows led = d2n.Group("widget_ledControlMode", &m_ledRow);
    m_ledMode = led.Combo("label_ledControlMode", tr("LED Control Mode:"), "comboBox_ledControlMode", 180);
    m_icrBright = AddSlider(d2n, "widget_icrBright", "label_icrBright", tr("Infrared brightness:"),
                            "horizontalSlider_icrBright", "label_icrBrightTip");
    m_whiteBright = AddSlider(d2n, "widget_whiteBright", "label_whiteBright", tr("White brightness:"),
                              "horizontalSlider_whiteBright", "label_whiteBrightTip");
}

void FormParamImg::BuildBasic(FormRows& rows)
{
    FormRows basic = AddSection(rows, 2, "pushButton_basic", tr("Basic"), "widget_basic", 1);
    m_brightness = AddSlider(basic, "widget_brightness", "label_brightness", tr("Brightness:"),
                             "horizontalSlider_brightness", "label_brightnessTip");
    m_saturation = AddSlider(basic, "widget_saturation", "label_saturation", tr("Saturation:"),
                             "horizontalSlider_saturation", "label_saturationTip");
    m_sharpness = AddSlider(basic, "widget_sharpness", "label_sharpness", tr("Sharpness:"),
                            "horizontalSlider_sharpness", "label_sharpnessTip");
    m_contrast = AddSlider(basic, "widget_contrast", "label_contrast", tr("Contrast:"),
                           "horizontalSlider_contrast", "label_contrastTip");
    m_denoise = AddSlider(basic, "widget_denoise", "label_denoise", tr("DeNoise:"),
                          "horizontalSlider_denoise", "label_denoiseTip");
}

void FormParamImg::BuildExposure(FormRows& rows)
{
    FormRows exposure = AddSection(rows, 3, "pushButton_exposure", tr("Exposure"), "widget_exposure", 1);
    m_exposureMode = exposure.Combo("label_exposureMode", tr("Exposure Mode:"), "comboBox_exposureMode", 180);
    FormRows maxShutter = exposure.Group("widget_maxShutter", &m_maxShutterRow);
    m_maxShutter = maxShutter.Combo("label_maxShutter", tr("Max Shutter:"), "comboBox_maxShutter", 180);
    FormRows fixedShutter = exposure.Group("widget_fixedShutter", &m_fixedShutterRow);
    m_fixedShutter = fixedShutter.Combo("label_fixedShutter", tr("Fixed Shutter:"), "comboBox_fixedShutter", 180);
    m_maxGain = AddSlider(exposure, "widget_maxGain", "label_maxGain", tr("Max Gain:"),
                          "horizontalSlider_maxGain", "label_maxGainTip");
    m_fixedGain = AddSlider(exposure, "widget_fixedGain", "label_fixedGain", tr("Fixed Gain:"),
                            "horizontalSlider_fixedGain", "label_fixedGainTip");
    FormRows metering = exposure.Group("widget_meteringMode", &m_meteringRow);
    m_metering = metering.Combo("label_meteringMode", tr("MeteringMode:"), "comboBox_meteringMode", 180);
    // FillLists still fills this list, but neither it nor ShowExposureRows shows the row again.
    m_meteringRow->hide();
    FormRows flicker = exposure.Group("widget_flicker", &m_flickerRow);
    m_flicker = flicker.Combo("label_flicker", tr("Anti-flicker:"), "comboBox_forcedAntiFlicker", 180);
}

void FormParamImg::BuildAwb(FormRows& rows)
{
    FormRows awb = AddSection(rows, 4, "pushButton_awb", tr("AWB"), "widget_awb", 2);
    m_whiteBalance = awb.Combo("label_whiteBalance", tr("White Balance:"), "comboBox_whiteBalance", 180);
    FormRows gains = awb.Group("widget_rgbg", &m_gainEdits);
    const char* const gainNames[] = {"lineEdit_rgGain", "lineEdit_grGain", "lineEdit_gbGain", "lineEdit_bgGain"};
    const char* const gainLabels[] = {"label_rgGain", "label_grGain", "label_gbGain", "label_bgGain"};
    const QString gainTexts[] = {tr("RG Gain:"), tr("GR Gain:"), tr("GB Gain:"), tr("BG Gain:")};
    // Accepts whole numbers from 0 to 100 without leading zeros: "7", "42" and "100" pass, "05"
    // and "101" do not. The four edits share one validator, owned by the form.
    auto* gainValidator =
        new QRegExpValidator(QRegExp(QStringLiteral("^([0-9]|[1-9]\\d|100)$")), this);
    for (int i = 0; i < 4; ++i) {
        m_awbGain[i] = gains.MakeEdit(gainNames[i], 180);
        m_awbGain[i]->setMaxLength(3);
        m_awbGain[i]->setValidator(gainValidator);
        gains.Row(gainLabels[i], gainTexts[i],
                  {m_awbGain[i], gains.MakeLabel("label_gainRange", QStringLiteral("(0-100)"))});
    }
    // The key must match the number given to AddSection above. QMap's operator[] would insert an
    // empty Section for an unknown key, and its null header would be dereferenced here.
    m_sections[4].header->hide();   // the white balance is never shown
}

void FormParamImg::BuildOther(FormRows& rows)
{
    FormRows other = AddSection(rows, 5, "pushButton_other", tr("Other"), "widget_other", 1);
    FormRows wdrType = other.Group("widget_wdrType", &m_wdrTypeRow);
    m_wdrType = wdrType.Combo("label_wdrType", tr("WDR Mode:"), "comboBox_wdrType", 180);
    FormRows wdrLevel = other.Group("widget_wdrLevel", &m_wdrLevelRow);
    m_wdrLevel = wdrLevel.Combo("label_wdrLevel", tr("WDR Level:"), "comboBox_wdrLevel", 180);
    m_color = other.Combo("label_color", tr("Color:"), "comboBox_color", 180);
}

// ---------------------------------------------------------------------------
// Request and load

void FormParamImg::UpdateMac(const QString& mac)
{
    ParamForm::UpdateMac(mac);
    // Changes still waiting for a read to end belong to the former camera, so they are dropped and
    // not applied to the new one.
    m_deferred.clear();
    m_preview->UpdateMac(mac);
}

void FormParamImg::OnRequestParam()
{
    RequestPreviewChannels(m_preview, m_chn, m_chnRow, m_channel, QStringLiteral("0"));
}

void FormParamImg::Load()
{
    m_preview->ResetChoices();
    m_preview->Open(Mac(), m_channel);
    // Without a camera object the three flags keep their former values.
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        // Login-time data of the camera object (no exchange).
        const _ZVK_CAPABILITY_SYS_MODULE_S caps = camera->GetSysCapabilityInfo();
        // Kept for later stages: this flag decides whether WDR levels are offered at all, the next
        // one where the shutter table starts, and the last which light rows exist.
        m_wdrLevelCap = caps.sys_cap_wdr_level != 0;
        m_shutterExtended = caps.sys_cap_shutterlist_extend != 0;
        m_faceType = camera->GetSysInfo().facetype;
    }
    Read(m_img, ImgKey()).Then([this]() {
        // Profile 1 gives index 0, while 0 and 2 both give 1. ProfileKey uses this index, so it
        // must be set before ReadProfileRecords builds its keys.
        m_profileIndex = m_img->profile == 1 ? 0 : 1;
        ReadProfileRecords();
    });
}

void FormParamImg::ReadProfileRecords()
{
    // Copied into locals so the fetch works on the channel and index of this request, even if the
    // members change before it runs.
    const int channel = m_channel;
    const int index = m_profileIndex;
    Read(m_isp, ProfileKey())
        .Read(m_ae, ProfileKey())
        .Call<Abilities>([channel, index](DeviceObject& o) { return FetchAbilities(o, channel, index); },
                         [this](const Abilities& a) {
                             // A closed camera leaves the former abilities, lists and controls
                             // untouched.
                             if (!a.ok)
                                 return false;
                             // Stored before FillLists, which reads the lists from the member, as
                             // ShowExposureRows does with the gain range.
                             m_abilities = a;
                             LoadingScope loading(this);
                             FillLists();
                             // Every bound control again, on the lists
                             // just built.
                             Bind(m_img).Load(&*m_img);
                             Bind(m_isp).Load(&*m_isp);
                             Bind(m_ae).Load(&*m_ae);
                             // From here on the calls read the controls, not the records, so they
                             // must follow the loads above.
                             ShowLightRows(CurrentValue(m_lightMode));
                             ShowSwitchRows(m_dnMode->currentIndex());
                             ShowExposureRows(m_exposureMode->currentIndex());
                             ShowWdrLevel();
                             ShowHeaders(m_profile->currentIndex());
                             return true;
                         });
}

void FormParamImg::FillLists()
{
    const auto& L = m_abilities.lists;
    // Light rows follow the camera's light sources: 2 infrared, 4 white.
    const bool ir = (m_faceType & 2) != 0;
    // The two bits are tested apart: a value of 6 has both lights and offers the light and LED
    // modes; 2 or 4 has one light, shows just its brightness row, and leaves both mode lists
    // empty.
    const bool white = (m_faceType & 4) != 0;
    m_icrBright.row->setVisible(ir);
    m_whiteBright.row->setVisible(white);
    m_lightMode->clear();
    m_ledMode->clear();
    if (ir && white) {
        ::FillChoices(m_lightMode, {{tr("Infrared"), 0}, {tr("White"), 1}, {tr("Smart"), 2}});
        ::FillChoices(m_ledMode, {{tr("Auto"), 0}, {tr("Manual"), 1}});
        m_lightModeRow->show();
        m_ledRow->show();
    } else {
        m_lightModeRow->hide();
        m_ledRow->hide();
    }
    FillFromList(m_profile, L[kProfile], {{tr("Auto"), 0}, {tr("Day profile"), 1}, {tr("Night profile"), 2}});
    FillFromList(m_dnMode, L[kIcrMode], {{tr("Active"), 1}, {tr("Passive"), 2}, {tr("Schedule"), 3}});
    FillFromList(m_exposureMode, L[kAe], {{tr("Auto"), 1}, {tr("Manual"), 2}});
    FillShutters();
    FillFromList(m_metering, L[kPhotometry],
                 {{tr("Average"), 0}, {tr("Center"), 1}, {tr("Strong light inhibition"), 2}, {tr("Customization"), 3}});
    m_flicker->clear();
    // Only the first value counts: an empty list or a leading 0 hides the row, anything else
    // offers all three choices. The empty test must come first, because front() on an empty vector
    // is undefined.
    if (!L[kFlicker].empty() && L[kFlicker].front() != 0) {
        m_flickerRow->show();
        ::FillChoices(m_flicker, {{tr("Auto"), 0}, {QStringLiteral("50HZ"), 1}, {QStringLiteral("60HZ"), 2}});
    } else {
        m_flickerRow->hide();
    }
    FillFromList(m_whiteBalance, L[kAwb], {{tr("Auto"), 1}, {tr("Manual"), 2}});
    FillFromList(m_wdrType, L[kWdrType], {{tr("Close"), 0}, {tr("DWDR"), 1}, {tr("WDR"), 2}});
    m_wdrTypeRow->setVisible(!L[kWdrType].empty());
    m_wdrLevel->clear();
    // The camera gives no list for this one, only a flag. Level n is stored as n times 20, so
    // level 3 is 60.
    if (m_wdrLevelCap)
        ::FillChoices(m_wdrLevel, {{QStringLiteral("1"), 20}, {QStringLiteral("2"), 40},
                                   {QStringLiteral("3"), 60}, {QStringLiteral("4"), 80},
                                   {QStringLiteral("5"), 100}});
    FillFromList(m_color, L[kColor], {{tr("Color"), 1}, {tr("Black White"), 2}});
}

void FormParamImg::FillShutters()
{
    m_maxShutter->clear();
    m_fixedShutter->clear();
    const auto& list = m_abilities.lists[kShutter];
    for (std::size_t j = 0; j < list.size(); ++j) {
        // Without the extended list the table starts at "1/10".
        const int k = int(j) + (m_shutterExtended ? 0 : 1);
        // A value is offered only where it equals its expected row. Without the extended list,
        // values 1, 2, 4 give k = 1, 2, 3: "1/10" and "1/12" are added, and 4 is skipped because
        // it is not 3.
        if (k >= kShutterRows || list[j] != k)
            continue;
        m_maxShutter->addItem(QString::fromLatin1(kShutterTexts[k]), k);
        m_fixedShutter->addItem(QString::fromLatin1(kShutterTexts[k]), k);
    }
}

void FormParamImg::FillSchedule()
{
    const uint32_t d = m_img->d2n_sec;   // the night profile's start
    const uint32_t n = m_img->n2d_sec;   // the day profile's start
    // Held to 24 so that an out-of-range time cannot make the loops below add hours past 23.
    const int dh = int(std::min<uint32_t>(d / 3600, 24));
    const int nh = int(std::min<uint32_t>(n / 3600, 24));
    m_dHour->clear();
    m_nHour->clear();
    if (dh < nh) {
        // Night before day: every hour in both lists.
        for (int h = 0; h < 24; ++h) {
            m_dHour->addItem(QString::number(h), h);
            m_nHour->addItem(QString::number(h), h);
        }
    } else {
        // Day hours stop before the night's start and night hours begin after the day's start, so
        // a pick cannot cross the other time. With night from 18:00 (64800) and day from 6:00
        // (21600), the day list holds 0 to 17 and the night list 7 to 23.
        for (int h = 0; h < dh; ++h)
            m_dHour->addItem(QString::number(h), h);
        // 82799 is 22:59:59. From 23:00 on no later hour is left in the day, so the night list
        // stays empty.
        if (n <= 82799) {
            for (int h = nh + 1; h <= 23; ++h)
                m_nHour->addItem(QString::number(h), h);
        }
    }
    // The times cross over by name: n2d_sec starts the day and goes to the day boxes, d2n_sec
    // starts the night and goes to the night boxes. Selecting comes last, once the hour items
    // exist.
    SelectValue(m_dHour, int(n / 3600));
    SelectValue(m_dMin, int((n / 60) % 60));
    SelectValue(m_nHour, int(d / 3600));
    SelectValue(m_nMin, int((d / 60) % 60));
}

// ---------------------------------------------------------------------------
// Rows that follow a choice

void FormParamImg::ShowLightRows(int lightMode)
{
    // An empty list means the camera does not have both lights; FillLists has then already set the
    // two brightness rows, and they must stay as they are.
    if (m_lightMode->count() == 0)
        return;
    if (lightMode == 0) {
        m_icrBright.row->show();
        m_whiteBright.row->hide();
    } else if (lightMode == 1) {
        m_icrBright.row->hide();
        m_whiteBright.row->show();
    } else if (lightMode == 2) {
        m_icrBright.row->show();
        m_whiteBright.row->show();
    }
}

void FormParamImg::ShowSwitchRows(int position)
{
    // A position of -1, from an empty list, matches no branch and leaves the rows as they were.
    if (position == 0) {
        m_thresholdRow->show();
        m_sensitivity.row->show();
        m_scheduleRow->hide();
    } else if (position == 1) {
        m_thresholdRow->hide();
        m_scheduleRow->hide();
        m_sensitivity.row->show();
    } else if (position == 2) {
        m_scheduleRow->show();
        m_thresholdRow->hide();
        m_sensitivity.row->hide();
    }
}

void FormParamImg::ShowExposureRows(int position)
{
    // A range of 0 to 0 leaves nothing to adjust, so both gain rows stay hidden in either mode.
    const bool gain = m_abilities.gain.min != 0 || m_abilities.gain.max != 0;
    if (position == 0) {
        m_maxShutterRow->show();
        m_fixedShutterRow->hide();
        m_fixedGain.row->hide();
        m_maxGain.row->setVisible(gain);
    } else if (position == 1) {
        m_maxShutterRow->hide();
        m_fixedShutterRow->show();
        m_maxGain.row->hide();
        m_fixedGain.row->setVisible(gain);
    }
}

void FormParamImg::ShowWdrLevel()
{
    // An empty list has index -1 and counts as 0, "Close", so the level row is hidden and no value
    // is read from a missing item.
    const int v = m_wdrType->currentIndex() < 0 ? 0 : CurrentValue(m_wdrType);
    m_wdrLevelRow->setVisible(v != 0 && m_wdrLevelCap);
}

void FormParamImg::ShowHeaders(int profilePosition)
{
    // By the profile's value, not its place: "Auto" (0) shows the day/night
    // section, a day or night profile the others, whatever the list holds.
    const bool automatic = profilePosition < 0 ? false : CurrentValue(m_profile) == 0;
    // Every section is folded as well, so none stays open under a header that the new profile
    // hides. With no profile selected, the sections of the day and night profiles are offered.
    for (const Section& s : m_sections) {
        s.body->hide();
        s.header->SetImageLabel(QPixmap(QStringLiteral(":/ico/Collapse.png")));
        s.header->SetBtnStatus(false);
        s.header->hide();
        if (s.flag == 2)
            continue;   // white balance: never shown
        if ((automatic && s.flag == 0) || (!automatic && s.flag == 1))
            s.header->show();
    }
}

void FormParamImg::OnHeader(LockerButton* header)
{
    const bool automatic = m_profile->currentIndex() >= 0 && CurrentValue(m_profile) == 0;
    // Each section is folded first, and the clicked one is opened at the end of its own turn, so
    // the result does not depend on the order of the map.
    for (const Section& s : m_sections) {
        s.body->hide();
        if (s.flag == 2)
            continue;
        if ((!automatic && s.flag == 1) || (automatic && s.flag == 0)) {
            s.header->show();
            s.header->SetImageLabel(QPixmap(QStringLiteral(":/ico/Collapse.png")));
            s.header->SetBtnStatus(false);
        }
        if (s.header == header) {
            s.body->show();
            s.header->SetImageLabel(QPixmap(QStringLiteral(":/ico/Expand.png")));
            s.header->SetBtnStatus(true);
        }
    }
}

bool FormParamImg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* slider = qobject_cast<QSlider*>(watched)) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                // Maps the click's x over the slider's width to its range: x = 90 on a width of
                // 180 gives 50, and a point beyond either end gives the minimum or maximum.
                // setValue emits the same signal as a drag, so the change takes the same path.
                slider->setValue(QStyle::sliderValueFromPosition(
                    slider->minimum(), slider->maximum(), qRound(press->localPos().x()),
                    slider->width()));
            }
        }
    }
    // The press is passed on and not swallowed, so the slider still handles it, and a drag can
    // start from the new place.
    return ParamForm::eventFilter(watched, event);
}

void FormParamImg::on_pushButton_reset_clicked()
{
    if (!Camera() || !Writes().CheckedOrSay())
        return;
    // The text lists record types, among them 6 (image), 11 (white balance), 12 (exposure) and 14
    // (ISP). The white balance is thus reset too, though this page does not show it.
    Writes().Command(ZVK_CMD_RESET, QByteArrayLiteral("6,11,12,13,14"), QByteArray(), 0, m_tip)
        .Done([this](Outcome) {
            // The outcome is not looked at: the page asks for the channels and reads again, so the
            // controls show what the camera holds now and not what was there before.
            OnRequestParam();
            ScheduleRead();
        });
}
