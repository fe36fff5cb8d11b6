#include "formparamsmart.h"

#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"
#include "polygonrule.h"
#include "aisliders.h"

#include "fennick/deviceobject.h"
#include "ui/tiplabel.h"
#include "video/ffmpegwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

// The rules the record holds.
constexpr int kRules = ZVK_MAX_AI_AREA;
// The camera's pet detection ability.
constexpr int kPetAbility = 305;
// The target bits of detect_type: human, vehicle, motorcycle, bicycle, pet.
constexpr uint32_t kTypeBits[5] = {2, 4, 8, 16, 32};

QSlider* Slider(QWidget* parent, const char* name)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 100);
    s->setPageStep(1);
    s->setMinimumWidth(160);
    return s;
}

}  // namespace

void UnsetPolygons(R& r)
{
    for (_ZVK_AI_POLYGON_S& polygon : r.polygon) {
        for (_ZVK_AI_POINT_S& point : polygon.point) {
            point.x = -1;
            point.y = -1;
        }
    }
}

// ---------------------------------------------------------------------------
// The rule editor

FormParamSmartArea::FormParamSmartArea(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamSmartArea"));
    m_smart.SetPreset(&UnsetPolygons);

    MediaPreview::Style style;
    style.doubleClickFullWindow = false;
    style.rule = MediaPreview::StreamRule::SubFromThree;
    style.softwareOnly = true;
    style.minimumSize = QSize(200, 200);
    m_preview = new MediaPreview(this, style, &App());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_preview->Panel(), 0, 0);
    auto* box = new QGroupBox(tr("Regional parameters"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    box->setAlignment(Qt::AlignHCenter);
    box->setMinimumWidth(360);
    grid->addWidget(box, 0, 1);
    grid->setColumnStretch(0, 6);
    grid->setColumnStretch(1, 4);

    FormRows rows(box, new QVBoxLayout(box), 120);
    {
        FormRows rule = rows.Group("widget_rule", &m_ruleRow);
        m_rule = rule.Combo("label_rule", tr("Rule:"), "comboBox_rule", 160);
    }
    const char* labels[5] = {"label_9", "label_8", "label_7", "label_6", "label_3"};
    const char* names[5] = {"checkBox_humanDetection", "checkBox_vehicleDetection",
                            "checkBox_motorcycleDetection", "checkBox_cycleDetection",
                            "checkBox_petDetection"};
    const QString texts[5] = {tr("Human detection"), tr("Vehicle detection"),
                              tr("Motorcycle detection"), tr("Bicycle detection"),
                              tr("Pet detection")};
    for (int i = 0; i < 4; ++i)
        m_types[i] = rows.Check(labels[i], QString(), names[i], texts[i]);
    {
        FormRows pet = rows.Group("widget_petDetection", &m_petRow);
        m_types[4] = pet.Check(labels[4], QString(), names[4], texts[4]);
    }
    m_drawFlag = rows.Check("label_5", QString(), "checkBox_drawFlag", tr("Show Target box"));
    m_duration = rows.MakeEdit("lineEdit_detectInterval", 160);
    m_duration->setMaxLength(3);
    rows.Row("label_detectInterval", tr("Duration:"),
             {m_duration, rows.MakeLabel("label_detectIntervalTip", tr("(3-255)s"))});
    m_sensitivity = Slider(box, "horizontalSlider_sensitivity");
    m_sensitivityTip = rows.MakeLabel("label_sensitivityTip", QStringLiteral("0"));
    rows.Row("label_sensitivity", tr("Sensitivity:"), {m_sensitivity, m_sensitivityTip});
    m_threshold = Slider(box, "horizontalSlider_threshold");
    m_thresholdTip = rows.MakeLabel("label_thresholdTip", QStringLiteral("0"));
    rows.Row("label_threshold", tr("Threshold:"), {m_threshold, m_thresholdTip});
    rows.Row("label", QString(), {rows.MakeButton("pushButton_save", tr("Save")),
                                  rows.MakeButton("pushButton_clean", tr("Clear"))});
    QLabel* tip = rows.MakeTip();
    tip->setMinimumWidth(150);
    tip->setWordWrap(true);
    rows.Row("label_2", QString(), {tip});
    m_tip = new TipLabel(tip, this);
    rows.Stretch();
    m_ruleRow->hide();
    m_petRow->hide();

    connect(m_sensitivity, &QSlider::valueChanged, this, &FormParamSmartArea::SetSensitivity);
    connect(m_threshold, &QSlider::valueChanged, this, &FormParamSmartArea::SetThreshold);
    m_sensitivity->installEventFilter(this);
    m_threshold->installEventFilter(this);
    connect(m_rule, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && !IsLoading())
            ReadRule(m_rule->itemData(index).toInt());
    });
    connect(m_preview, &MediaPreview::Opened, this, [this]() {
        if (FFmpegWidget* w = m_preview->widget()) {
            w->setDrawPolygonStatus(true);
            ShowPolygon();
        }
    });

    auto& b = Bind(m_smart);
    b.Field(
        nullptr,
        [this](const R& r) {
            for (int i = 0; i < 5; ++i)
                m_types[i]->setChecked((r.detect_type & kTypeBits[i]) != 0);
            // Without the ability the pet box stays clear and a save clears it.
            if (!m_pet)
                m_types[4]->setChecked(false);
        },
        [this](R& r) {
            uint32_t types = 0;
            for (int i = 0; i < 5; ++i)
                if (m_types[i]->isChecked() && (i < 4 || m_pet))
                    types |= kTypeBits[i];
            r.detect_type = types;
        });
    b.Check(m_drawFlag, &R::drawline_flag);
    b.UInt(m_duration, &R::leave_interval, 3, 255);
    b.Field(
        m_sensitivity, [this](const R& r) { SetSensitivity(r.sensitivity); },
        [this](R& r) { r.sensitivity = uint8_t(std::min(m_sensitivityTip->text().toUInt(), 255u)); });
    b.Field(
        m_threshold,
        [this](const R& r) {
            m_readThreshold = ShownThreshold(r.score);
            SetThreshold(m_readThreshold);
        },
        [this](R& r) {
            // An untouched threshold goes back exactly as the camera sent it.
            const int shown = m_thresholdTip->text().toInt();
            if (shown != m_readThreshold)
                r.score = float(shown);
        });
    b.Field(
        nullptr,
        [this](const R&) {
            m_cleared = false;
            ShowPolygon();
        },
        [this](R& r) { StorePolygon(r); });
    WatchChanges({m_types[0], m_types[1], m_types[2], m_types[3], m_types[4], m_drawFlag});
    QMetaObject::connectSlotsByName(this);
}

FormParamSmartArea::~FormParamSmartArea() = default;

void FormParamSmartArea::SetSensitivity(int value)
{
    m_sensitivity->setSliderPosition(value);
    m_sensitivityTip->setText(QString::number(value));
}

void FormParamSmartArea::SetThreshold(int value)
{
    m_threshold->setSliderPosition(value);
    m_thresholdTip->setText(QString::number(value));
}

bool FormParamSmartArea::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a slider jumps to the clicked place.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_sensitivity || watched == m_threshold)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* slider = static_cast<QSlider*>(watched);
        if (mouse->button() == Qt::LeftButton)
            slider->setValue(QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(),
                                                             mouse->pos().x(), slider->width(), false));
    }
    return CameraPopup::eventFilter(watched, event);
}

void FormParamSmartArea::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    if (!event->spontaneous())
        m_preview->Close();
}

void FormParamSmartArea::Load()
{
    m_preview->Open(Mac(), Channel());
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    // The record holds eight rules and the camera writes all eight.
    const uint32_t reported = camera->GetAiAreaRuleInfo().max_ai_pv_rule;
    const int rules = int(std::min<uint32_t>(reported, kRules));
    int32_t pet = 0;
    camera->GetAbilityEx(kPetAbility, 0, Channel(), 0, &pet, nullptr);
    m_pet = pet != 0;
    m_petRow->setVisible(m_pet);
    {
        LoadingScope loading(this);
        m_rule->clear();
        for (int i = 0; i < rules; ++i)
            m_rule->addItem(QStringLiteral("%1").arg(i + 1), i);
    }
    m_ruleRow->setVisible(reported > 1);
    m_shownRule = 0;
    ReadRule(0);
}

void FormParamSmartArea::ReadRule(int rule)
{
    if (rule < 0 || rule >= kRules)
        return;
    m_readRule = rule;
    Read(m_smart, ParamKey{static_cast<unsigned long>(Channel()), 0})
        .Then([this, rule]() {
            m_shownRule = rule;
            SelectRule(rule);
        })
        .Done([this](Outcome o) {
            // A failed read leaves the controls with the rule they showed:
            // the rule list says so too, and the record is not the read one
            // any more, so no save can write them into another rule.
            if (o != Outcome::Written) {
                m_readRule = m_shownRule;
                SelectRule(m_shownRule);
            }
        });
}

void FormParamSmartArea::SelectRule(int rule)
{
    LoadingScope loading(this);
    const int index = m_rule->findData(rule);
    if (index >= 0)
        m_rule->setCurrentIndex(index);
}

void FormParamSmartArea::ShowPolygon()
{
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    const double ratio = w->getScreenRatio();
    const QVector<QPointF> shown = polygonrule::ToPixels(
        m_smart->polygon[m_readRule].point, polygonrule::Scale(w->width(), ratio),
        polygonrule::Scale(w->height(), ratio), false);
    if (shown.isEmpty()) {
        w->cleanPolygon();
        w->SetDrawAreaStatus(true);
    } else {
        w->SetDrawAreaStatus(false);
        w->setPolygon(shown);
    }
    w->update();
}

void FormParamSmartArea::StorePolygon(R& r) const
{
    _ZVK_AI_POINT_S* points = r.polygon[m_shownRule].point;
    FFmpegWidget* w = m_preview->widget();
    if (!w) {
        // No picture: only "Clear" changes the rule.
        if (m_cleared)
            polygonrule::ToPercent({}, 0, 0, points);
        return;
    }
    const double ratio = w->getScreenRatio();
    polygonrule::ToPercent(w->getPolygon(), polygonrule::Scale(w->width(), ratio),
                           polygonrule::Scale(w->height(), ratio), points);
}

void FormParamSmartArea::on_pushButton_save_clicked()
{
    const int rule = m_shownRule;
    Save(m_smart, SaveTo::At(ParamKey{static_cast<unsigned long>(Channel()), 0}).Tip(m_tip))
        .Done([this, rule](Outcome o) {
            if (o != Outcome::Refused)
                ReadRule(rule);
        });
}

void FormParamSmartArea::on_pushButton_clean_clicked()
{
    m_cleared = true;
    if (FFmpegWidget* w = m_preview->widget()) {
        w->cleanPolygon();
        w->update();
    }
    on_pushButton_save_clicked();
}

// ---------------------------------------------------------------------------
// The human and vehicle detection page

FormParamSmart::FormParamSmart(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::HumanVehicle, parent, controller)
{
    setObjectName(QStringLiteral("FormParamSmart"));
    m_smart.SetPreset(&UnsetPolygons);
    FormRows rows = FormRows::Scrolling(this);
    QComboBox* channel = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    AddSwitchRow(rows, true);
    m_drawOsd = rows.Check("label_6", QString(), "checkBox_drawOsd", tr("Show detection area border"));
    m_blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 105);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();
    m_channel = new KeySelector(channel, this, [this]() { ScheduleRead(); });
    m_channelRow->hide();

    auto& b = Bind(m_smart);
    // Any value but 0 shows as on; a save writes 1 or 0.
    b.Field(
        m_open, [this](const R& r) { m_open->setChecked(r.on != 0); },
        [this](R& r) { r.on = m_open->isChecked() ? 1 : 0; });
    b.Field(
        m_drawOsd, [this](const R& r) { m_drawOsd->setChecked(r.draw_video_osd != 0); },
        [this](R& r) { r.draw_video_osd = m_drawOsd->isChecked() ? 1 : 0; });
    b.Choice(m_blink, &R::rect_osd_flicker_mode,
             {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    QMetaObject::connectSlotsByName(this);
}

FormParamSmart::~FormParamSmart() = default;

void FormParamSmart::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

void FormParamSmart::Load()
{
    Read(m_smart, m_channel->Key()).Read(ActionsRecord()).Then([this]() {
        ShowActions(m_smart->action, true);
    });
}

CameraPopup* FormParamSmart::MakeTimePopup()
{
    return new FormParamSmartTime(nullptr, &App());
}

CameraPopup* FormParamSmart::MakeAreaPopup()
{
    return new FormParamSmartArea(nullptr, &App());
}

void FormParamSmart::on_pushButton_save_clicked()
{
    SaveSwitchingOn(m_open->isChecked(), m_smart.IsRead(), [this]() {
        Save(m_smart, [this](R& r) { StoreActions(r.action); },
             SaveTo::At(m_channel->Key()).Tip(m_tip));
    });
}
