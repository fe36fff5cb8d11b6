#include "formparampid.h"

#include "aisliders.h"
#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"
#include "polygonrule.h"

#include "fennick/deviceobject.h"
#include "ui/tiplabel.h"
#include "video/ffmpegwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

constexpr int kPetAbility = 305;
constexpr uint32_t kTypeBits[5] = {2, 4, 8, 16, 32};

}  // namespace

void UnsetPolygons(R& r)
{
    for (_ZVK_AI_INTRUSION_AREA_S& rule : r.polygon) {
        for (_ZVK_AI_POINT_S& point : rule.point) {
            point.x = -1;
            point.y = -1;
        }
    }
}

// ---------------------------------------------------------------------------
// The rule editor

FormParamPidArea::FormParamPidArea(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPidArea"));
    m_pid.SetPreset([](R& r) { UnsetPolygons(r); });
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
    box->setMinimumWidth(260);
    grid->addWidget(box, 0, 1);
    grid->setColumnStretch(0, 6);
    grid->setColumnStretch(1, 4);

    FormRows rows(box, new QVBoxLayout(box), 60);
    {
        FormRows rule = rows.Group("widget_rule", &m_ruleRow);
        m_rule = rule.Combo("label_rule", tr("Rule:"), "comboBox_rule", 160);
    }
    m_enable = rows.Check("label_10", QString(), "checkBox_enable", tr("Enable"));
    const char* names[5] = {"checkBox_humanDetection", "checkBox_vehicleDetection",
                            "checkBox_motorcycleDetection", "checkBox_cycleDetection",
                            "checkBox_petDetection"};
    const QString texts[5] = {tr("Human detection"), tr("Vehicle detection"),
                              tr("Motorcycle detection"), tr("Bicycle detection"),
                              tr("Pet detection")};
    const char* labels[5] = {"label_9", "label_8", "label_7", "label_6", "label_3"};
    for (int i = 0; i < 4; ++i)
        m_types[i] = rows.Check(labels[i], QString(), names[i], texts[i]);
    {
        FormRows pet = rows.Group("widget_petDetection", &m_petRow);
        m_types[4] = pet.Check(labels[4], QString(), names[4], texts[4]);
    }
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

    auto& b = Bind(m_pid);
    b.Field(
        m_enable, [this](const R& r) { m_enable->setChecked(r.polygon[m_readRule].enable != 0); },
        [this](R& r) { r.polygon[m_shownRule].enable = m_enable->isChecked() ? 1 : 0; });
    b.Field(
        nullptr,
        [this](const R& r) {
            for (int i = 0; i < 5; ++i)
                m_types[i]->setChecked((r.polygon[m_readRule].detect_type & kTypeBits[i]) != 0);
            if (!m_pet)
                m_types[4]->setChecked(false);
        },
        [this](R& r) {
            uint32_t types = 0;
            for (int i = 0; i < 5; ++i)
                if (m_types[i]->isChecked() && (i < 4 || m_pet))
                    types |= kTypeBits[i];
            r.polygon[m_shownRule].detect_type = types;
        });
    b.Field(
        nullptr, [this](const R&) { ShowPolygon(); },
        [this](R& r) {
            _ZVK_AI_POINT_S* points = r.polygon[m_shownRule].point;
            FFmpegWidget* w = m_preview->widget();
            if (!w) {
                if (m_cleared)
                    polygonrule::ToPercent({}, 0, 0, points);
                return;
            }
            const double ratio = w->getScreenRatio();
            polygonrule::ToPercent(w->getPolygon(), polygonrule::Scale(w->width(), ratio),
                                   polygonrule::Scale(w->height(), ratio), points);
        });
    WatchChanges({m_enable, m_types[0], m_types[1], m_types[2], m_types[3], m_types[4]});
    QMetaObject::connectSlotsByName(this);
}

FormParamPidArea::~FormParamPidArea() = default;

void FormParamPidArea::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    if (!event->spontaneous())
        m_preview->Close();
}

void FormParamPidArea::Load()
{
    m_preview->Open(Mac(), Channel());
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const uint32_t reported = camera->GetAiAreaRuleInfo().max_ai_region_rule;
    const int rules = int(std::min<uint32_t>(reported, kPerimeterRules));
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
    m_ruleRow->setVisible(rules > 1);
    m_shownRule = 0;
    ReadRule(0);
}

void FormParamPidArea::ReadRule(int rule)
{
    if (rule < 0 || rule >= kPerimeterRules)
        return;
    m_readRule = rule;
    m_cleared = false;
    Read(m_pid, ParamKey{static_cast<unsigned long>(Channel()), 0})
        .Then([this, rule]() {
            m_shownRule = rule;
            SelectRule(rule);
        })
        .Done([this](Outcome o) {
            // A failed read: the list goes back to the rule the controls
            // hold, and the cleared record refuses a save.
            if (o != Outcome::Written) {
                m_readRule = m_shownRule;
                SelectRule(m_shownRule);
            }
        });
}

void FormParamPidArea::SelectRule(int rule)
{
    LoadingScope loading(this);
    const int index = m_rule->findData(rule);
    if (index >= 0)
        m_rule->setCurrentIndex(index);
}

void FormParamPidArea::ShowPolygon()
{
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    const double ratio = w->getScreenRatio();
    const QVector<QPointF> shown = polygonrule::ToPixels(
        m_pid->polygon[m_readRule].point, polygonrule::Scale(w->width(), ratio),
        polygonrule::Scale(w->height(), ratio), true);
    if (shown.isEmpty()) {
        w->cleanPolygon();
        w->SetDrawAreaStatus(true);
    } else {
        w->SetDrawAreaStatus(false);
        w->setPolygon(shown);
    }
    w->update();
}

void FormParamPidArea::on_pushButton_save_clicked()
{
    const int rule = m_shownRule;
    Save(m_pid, SaveTo::At(ParamKey{static_cast<unsigned long>(Channel()), 0}).Tip(m_tip))
        .Done([this, rule](Outcome o) {
            if (o != Outcome::Refused)
                ReadRule(rule);
        });
}

void FormParamPidArea::on_pushButton_clean_clicked()
{
    m_cleared = true;
    if (FFmpegWidget* w = m_preview->widget()) {
        w->cleanPolygon();
        w->update();
    }
    on_pushButton_save_clicked();
}

// ---------------------------------------------------------------------------
// The perimeter protection page

FormParamPid::FormParamPid(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::Perimeter, parent, controller)
{
    setObjectName(QStringLiteral("FormParamPid"));
    m_pid.SetPreset([](R& r) { UnsetPolygons(r); });
    FormRows rows = FormRows::Scrolling(this);
    QComboBox* channel = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    AddSwitchRow(rows, true);
    QCheckBox* drawFlag = rows.Check("label_6", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QCheckBox* drawOsd = rows.Check("label_7", QString(), "checkBox_drawOsd", tr("Show Rule line"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 160);
    QComboBox* direct = rows.Combo("label_direct", tr("Direct:"), "comboBox_direct", 160);
    QLineEdit* duration = rows.MakeEdit("lineEdit_detectInterval", 160);
    duration->setMaxLength(3);
    rows.Row("label_detectInterval", tr("Duration:"),
             {duration, rows.MakeLabel("label_detectIntervalTip", tr("(3-255)s"))});
    m_sensitivity = new ValueSlider(rows.parent(), "horizontalSlider_sensitivity", "label_sensitivityTip");
    rows.Row("label_sensitivity", tr("Sensitivity:"), {m_sensitivity->slider(), m_sensitivity->label()});
    m_threshold = new ValueSlider(rows.parent(), "horizontalSlider_threshold", "label_thresholdTip");
    rows.Row("label_threshold", tr("Threshold:"), {m_threshold->slider(), m_threshold->label()});
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();
    m_channel = new KeySelector(channel, this, [this]() { ScheduleRead(); });
    m_channelRow->hide();

    auto& b = Bind(m_pid);
    b.Field(
        m_open, [this](const R& r) { m_open->setChecked(r.on != 0); },
        [this](R& r) { r.on = m_open->isChecked() ? 1 : 0; });
    b.Field(
        drawFlag, [drawFlag](const R& r) { drawFlag->setChecked(r.drawline_flag != 0); },
        [drawFlag](R& r) { r.drawline_flag = drawFlag->isChecked() ? 1 : 0; });
    b.Field(
        drawOsd, [drawOsd](const R& r) { drawOsd->setChecked(r.draw_video_osd != 0); },
        [drawOsd](R& r) { r.draw_video_osd = drawOsd->isChecked() ? 1 : 0; });
    b.Choice(blink, &R::rect_osd_flicker_mode,
             {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    // Direction and sensitivity: shown from rule 0, written into the four
    // rules the camera keeps.
    FillChoices(direct, {{tr("Enter"), 0}, {tr("Leave"), 1}, {tr("Enter+Leave"), 2}});
    b.Field(
        direct,
        [direct](const R& r) {
            const int index = direct->findData(int(r.polygon[0].direct));
            if (index >= 0)
                direct->setCurrentIndex(index);
        },
        [direct](R& r) {
            if (direct->currentIndex() < 0)
                return;
            for (int i = 0; i < kPerimeterRules; ++i)
                r.polygon[i].direct = uint8_t(direct->currentData().toInt());
        });
    b.UInt(duration, &R::leave_interval, 3, 255);
    b.Field(
        m_sensitivity->slider(), [this](const R& r) { m_sensitivity->Set(r.polygon[0].sensitivity); },
        [this](R& r) {
            for (int i = 0; i < kPerimeterRules; ++i)
                r.polygon[i].sensitivity = uint8_t(std::min(std::max(m_sensitivity->Shown(), 0), 255));
        });
    b.Field(
        m_threshold->slider(),
        [this](const R& r) {
            m_readThreshold = ShownThreshold(r.score);
            m_threshold->Set(m_readThreshold);
        },
        [this](R& r) {
            if (m_threshold->Shown() != m_readThreshold)
                r.score = float(m_threshold->Shown());
        });
    QMetaObject::connectSlotsByName(this);
}

FormParamPid::~FormParamPid() = default;

void FormParamPid::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

void FormParamPid::Load()
{
    Read(m_pid, m_channel->Key()).Read(ActionsRecord()).Then([this]() {
        ShowActions(m_pid->action, true);
    });
}

CameraPopup* FormParamPid::MakeTimePopup()
{
    return new FormParamPidTime(nullptr, &App());
}

CameraPopup* FormParamPid::MakeAreaPopup()
{
    return new FormParamPidArea(nullptr, &App());
}

QSize FormParamPid::AreaSize() const
{
    return ScreenShare(0.5, 0.6);
}

void FormParamPid::on_pushButton_save_clicked()
{
    SaveSwitchingOn(m_open->isChecked(), m_pid.IsRead(), [this]() {
        Save(m_pid, [this](R& r) { StoreActions(r.action); },
             SaveTo::At(m_channel->Key()).Tip(m_tip));
    });
}
