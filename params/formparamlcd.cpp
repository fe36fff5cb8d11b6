#include "formparamlcd.h"

#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "fennick/deviceobject.h"
#include "video/ffmpegwidget.h"
#include "video/overlayrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_LINECROSSING>;

// Line points the camera's reply does not carry stay unset (-1, -1): a save
// sends them back unset instead of as the corner (0, 0), and the editor
// takes such a line as not drawn (drawing one needs no Clear first).
void UnsetLines(R& r)
{
    for (_ZVK_CROSSING_LINE_S& line : r.line) {
        line.start_point = {-1, -1};
        line.end_point = {-1, -1};
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The tripwire editor

FormParamLcdArea::FormParamLcdArea(QWidget* parent, FennickApp* controller)
    : AiRuleEditor(parent, controller, kCrossLineRules)
{
    setObjectName(QStringLiteral("FormParamLcdArea"));
    m_lcd.SetPreset(&UnsetLines);
    FormRows rows = AddRuleBox(tr("Regional parameters"), 260, 6, 4, 80, tr("Rule:"), 160);
    QCheckBox* enable = rows.Check("label_enable", QString(), "checkBox_enable", tr("Enable"));
    AddTargetRows(rows, {tr("Human detection"), tr("Vehicle detection"), tr("Motorcycle detection"),
                         tr("Bicycle detection"), tr("Pet detection")});
    m_direct = rows.Combo("label_direct", tr("Direct:"), "comboBox_direct", 160);
    AddSaveRow(rows, tr("Save"), tr("Clear"), true);
    rows.Stretch();

    // The direction shows on the line at once; put back, the line shows
    // its direction as read again (one the list lacks too).
    connect(m_direct, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (FFmpegWidget* w = m_preview->widget(); w && index >= 0) {
            const bool back = !Watch().IsLoading() && !Watch().DiffersFromFilled(m_direct);
            w->tripwireEditor().setDirection(back ? m_shownLine.doubleDirect
                                                  : m_direct->itemData(index).toInt());
            w->update();
        }
    });

    auto& b = Bind(m_lcd);
    b.Field(
        enable, [this, enable](const R& r) { enable->setChecked(r.line[m_readRule].enable != 0); },
        [this, enable](R& r) {
            if (IsChanged(enable) || m_shownRule != m_readRule)
                r.line[m_shownRule].enable = enable->isChecked() ? 1 : 0;
        })
        .Writes([this](R& r) -> auto& { return r.line[m_shownRule].enable; });
    BindTargets(b, [](R& r, int rule) -> uint32_t& { return r.line[rule].detect_type; });
    b.Choice(m_direct, [this](R& r) -> auto& { return r.line[m_readRule].double_direct; },
             {{QStringLiteral("A->B"), 0}, {QStringLiteral("B->A"), 1}, {QStringLiteral("A<-->B"), 2}})
        // A new direction sets the line's forbidden side as well (the
        // editor works it out from the line).
        .Writes([this](R& r) -> auto& { return r.line[m_readRule].forbidden_direct; });
    b.Field(
        nullptr, [this](const R&) { ShowRule(); },
        [this](R& r) {
            _ZVK_CROSSING_LINE_S& line = r.line[m_shownRule];
            if (FFmpegWidget* w = m_preview->widget()) {
                // The line as shown (its ends and direction) is the edit: a
                // direction changed and put back leaves the line as read,
                // its forbidden side (which the editor works out from the
                // geometry at each change) too.
                const TripwireLine now = w->tripwireEditor().line();
                if (!m_cleared && now.start == m_shownLine.start && now.end == m_shownLine.end
                    && now.doubleDirect == m_shownLine.doubleDirect)
                    return;
                overlayrecords::GetLine(w->tripwireEditor(), line);
            } else if (m_cleared) {
                line.start_point = {-1, -1};
                line.end_point = {-1, -1};
                line.double_direct = 0;
                line.forbidden_direct = 0;
            }
        });
    Watch().WatchChanges({enable, m_types[0], m_types[1], m_types[2], m_types[3], m_types[4]});
}

FormParamLcdArea::~FormParamLcdArea() = default;

uint32_t FormParamLcdArea::ReportedRules(DeviceObject& camera) const
{
    return camera.GetAiAreaRuleInfo().max_ai_vg_rule;
}

void FormParamLcdArea::StartDrawing(FFmpegWidget& w)
{
    w.tripwireEditor().setOn(true);
}

void FormParamLcdArea::ShowRule()
{
    FFmpegWidget* w = m_preview->widget();
    if (!w || !m_lcd.IsRead())
        return;
    overlayrecords::SetLine(w->tripwireEditor(), m_lcd->line[m_readRule]);
    m_shownLine = w->tripwireEditor().line();
    w->update();
}

void FormParamLcdArea::ClearDrawing(FFmpegWidget& w)
{
    w.tripwireEditor().clear();
    w.tripwireEditor().setDirection(m_direct->currentData().toInt());
}

// ---------------------------------------------------------------------------
// The cross-line detection page

FormParamLcd::FormParamLcd(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::CrossLine, parent, controller)
{
    setObjectName(QStringLiteral("FormParamLcd"));
    m_lcd.SetPreset(&UnsetLines);
    FormRows rows = FormRows::Scrolling(this);
    AddVideoChannelRow(rows);
    AddSwitchRow(rows, true);
    QCheckBox* drawFlag = rows.Check("label_4", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QCheckBox* drawOsd = rows.Check("label_5", QString(), "checkBox_drawOsd", tr("Show rule line"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 105);
    QLineEdit* duration = AddIntervalRow(rows, 105, tr("Duration:"), tr("(3-255)s"));
    AddSliderRows(rows, tr("Sensitivity:"), tr("Threshold:"));
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();

    auto& b = Bind(m_lcd);
    BindFlag(b, m_open, &R::on);
    BindFlag(b, drawFlag, &R::drawline_flag);
    BindFlag(b, drawOsd, &R::draw_video_osd);
    b.Choice(blink, &R::rect_osd_flicker_mode,
             {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    b.UInt(duration, &R::leave_interval, 3, 255);
    // The camera keeps the first four lines: each gets the shown value.
    BindSensitivity(b, m_sensitivity, kCrossLineRules,
                    [](R& r, int i) -> uint8_t& { return r.line[i].sensitivity; });
    BindThreshold(b, m_threshold, &m_readThreshold);
    QMetaObject::connectSlotsByName(this);
}

FormParamLcd::~FormParamLcd() = default;

CameraPopup* FormParamLcd::MakeTimePopup()
{
    return new FormParamLcdTime(nullptr, &App());
}

CameraPopup* FormParamLcd::MakeAreaPopup()
{
    return new FormParamLcdArea(nullptr, &App());
}
