#include "formparamlcd.h"

#include "aisliders.h"
#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "fennick/deviceobject.h"
#include "ui/tiplabel.h"
#include "video/ffmpegwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHideEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

constexpr int kPetAbility = 305;
constexpr uint32_t kTypeBits[5] = {2, 4, 8, 16, 32};

}  // namespace

// ---------------------------------------------------------------------------
// The tripwire editor

FormParamLcdArea::FormParamLcdArea(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamLcdArea"));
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

    FormRows rows(box, new QVBoxLayout(box), 80);
    {
        FormRows rule = rows.Group("widget_rule", &m_ruleRow);
        m_rule = rule.Combo("label_rule", tr("Rule:"), "comboBox_rule", 160);
    }
    m_enable = rows.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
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
    m_direct = rows.Combo("label_direct", tr("Direct:"), "comboBox_direct", 160);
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
    // The direction shows on the line at once.
    connect(m_direct, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (FFmpegWidget* w = m_preview->widget(); w && index >= 0) {
            w->setLctDirect(m_direct->itemData(index).toInt());
            w->update();
        }
    });
    connect(m_preview, &MediaPreview::Opened, this, [this]() {
        if (FFmpegWidget* w = m_preview->widget()) {
            w->setDrawLcdFlag(true);
            ShowLine();
        }
    });

    auto& b = Bind(m_lcd);
    b.Field(
        m_enable, [this](const R& r) { m_enable->setChecked(r.line[m_readRule].enable != 0); },
        [this](R& r) { r.line[m_shownRule].enable = m_enable->isChecked() ? 1 : 0; });
    b.Field(
        nullptr,
        [this](const R& r) {
            for (int i = 0; i < 5; ++i)
                m_types[i]->setChecked((r.line[m_readRule].detect_type & kTypeBits[i]) != 0);
            if (!m_pet)
                m_types[4]->setChecked(false);
        },
        [this](R& r) {
            uint32_t types = 0;
            for (int i = 0; i < 5; ++i)
                if (m_types[i]->isChecked() && (i < 4 || m_pet))
                    types |= kTypeBits[i];
            r.line[m_shownRule].detect_type = types;
        });
    b.Choice(m_direct, [this](R& r) -> auto& { return r.line[m_readRule].double_direct; },
             {{QStringLiteral("A->B"), 0}, {QStringLiteral("B->A"), 1}, {QStringLiteral("A<-->B"), 2}});
    b.Field(
        nullptr, [this](const R&) { ShowLine(); },
        [this](R& r) {
            _ZVK_CROSSING_LINE_S& line = r.line[m_shownRule];
            if (FFmpegWidget* w = m_preview->widget()) {
                w->getLcdLine(line);
            } else if (m_cleared) {
                line.start_point = {-1, -1};
                line.end_point = {-1, -1};
                line.double_direct = 0;
                line.forbidden_direct = 0;
            }
        });
    WatchChanges({m_enable, m_types[0], m_types[1], m_types[2], m_types[3], m_types[4]});
    QMetaObject::connectSlotsByName(this);
}

FormParamLcdArea::~FormParamLcdArea() = default;

void FormParamLcdArea::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    if (!event->spontaneous())
        m_preview->Close();
}

void FormParamLcdArea::Load()
{
    m_preview->Open(Mac(), Channel());
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const uint32_t reported = camera->GetAiAreaRuleInfo().max_ai_vg_rule;
    const int rules = int(std::min<uint32_t>(reported, kCrossLineRules));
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

void FormParamLcdArea::ReadRule(int rule)
{
    if (rule < 0 || rule >= kCrossLineRules)
        return;
    m_readRule = rule;
    m_cleared = false;
    Read(m_lcd, ParamKey{static_cast<unsigned long>(Channel()), 0})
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

void FormParamLcdArea::SelectRule(int rule)
{
    LoadingScope loading(this);
    const int index = m_rule->findData(rule);
    if (index >= 0)
        m_rule->setCurrentIndex(index);
}

void FormParamLcdArea::ShowLine()
{
    FFmpegWidget* w = m_preview->widget();
    if (!w || !m_lcd.IsRead())
        return;
    _ZVK_CROSSING_LINE_S line = m_lcd->line[m_readRule];
    w->setLcdLine(line);
    w->update();
}

void FormParamLcdArea::on_pushButton_save_clicked()
{
    const int rule = m_shownRule;
    Save(m_lcd, SaveTo::At(ParamKey{static_cast<unsigned long>(Channel()), 0}).Tip(m_tip))
        .Done([this, rule](Outcome o) {
            if (o != Outcome::Refused)
                ReadRule(rule);
        });
}

void FormParamLcdArea::on_pushButton_clean_clicked()
{
    m_cleared = true;
    if (FFmpegWidget* w = m_preview->widget()) {
        w->cleanLcdLine();
        w->setLctDirect(m_direct->currentData().toInt());
        w->update();
    }
    on_pushButton_save_clicked();
}

// ---------------------------------------------------------------------------
// The cross-line detection page

FormParamLcd::FormParamLcd(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::CrossLine, parent, controller)
{
    setObjectName(QStringLiteral("FormParamLcd"));
    FormRows rows = FormRows::Scrolling(this);
    QComboBox* channel = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    AddSwitchRow(rows, true);
    QCheckBox* drawFlag = rows.Check("label_4", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QCheckBox* drawOsd = rows.Check("label_5", QString(), "checkBox_drawOsd", tr("Show rule line"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 105);
    QLineEdit* duration = rows.MakeEdit("lineEdit_detectInterval", 105);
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

    auto& b = Bind(m_lcd);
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
    b.UInt(duration, &R::leave_interval, 3, 255);
    // The camera keeps the first four lines: each gets the shown value.
    b.Field(
        m_sensitivity->slider(), [this](const R& r) { m_sensitivity->Set(r.line[0].sensitivity); },
        [this](R& r) {
            for (int i = 0; i < kCrossLineRules; ++i)
                r.line[i].sensitivity = uint8_t(std::min(std::max(m_sensitivity->Shown(), 0), 255));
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

FormParamLcd::~FormParamLcd() = default;

void FormParamLcd::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

void FormParamLcd::Load()
{
    Read(m_lcd, m_channel->Key()).Read(ActionsRecord()).Then([this]() {
        ShowActions(m_lcd->action, true);
    });
}

CameraPopup* FormParamLcd::MakeTimePopup()
{
    return new FormParamLcdTime(nullptr, &App());
}

CameraPopup* FormParamLcd::MakeAreaPopup()
{
    return new FormParamLcdArea(nullptr, &App());
}

QSize FormParamLcd::AreaSize() const
{
    return ScreenShare(0.5, 0.6);
}

void FormParamLcd::on_pushButton_save_clicked()
{
    SaveSwitchingOn(m_open->isChecked(), m_lcd.IsRead(), [this]() {
        Save(m_lcd, [this](R& r) { StoreActions(r.action); },
             SaveTo::At(m_channel->Key()).Tip(m_tip));
    });
}
