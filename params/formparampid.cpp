/*
 * Builds the perimeter page of one video channel and its popup rule editor, which use the same
 * record type but each hold a copy of their own. Both constructors lay out the rows first and then
 * bind the controls to record fields, and the base classes fill and collect the controls through
 * those bindings. The page treats direction and sensitivity as one setting for rules 0 to 3. The
 * editor works on a single rule: filling takes it from m_readRule, storing puts it into
 * m_shownRule.
 */
#include "formparampid.h"

#include "formparamweektime.h"
#include "paramformhelpers.h"

#include "fennick/deviceobject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER_INTRUSION>;

}  // namespace

// The coordinates -1, -1 stand for a point that is not set. The loop runs over the record's whole
// rule array, so the rules past kPerimeterRules are unset too. Both forms install this as the
// preset of their record.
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
    : AiRuleEditor(parent, controller, kPerimeterRules)
{
    setObjectName(QStringLiteral("FormParamPidArea"));
    m_pid.SetPreset([](R& r) { UnsetPolygons(r); });
    FormRows rows = AddRuleBox(tr("Regional parameters"), 260, 6, 4, 60, tr("Rule:"), 160);
    QCheckBox* enable = rows.Check("label_10", QString(), "checkBox_enable", tr("Enable"));
    AddTargetRows(rows, {tr("Human detection"), tr("Vehicle detection"), tr("Motorcycle detection"),
                         tr("Bicycle detection"), tr("Pet detection")});
    AddSaveRow(rows, tr("Save"), tr("Clear"), true);
    rows.Stretch();

    auto& b = Bind(m_pid);
    // An untouched box leaves the byte as read while both indexes agree: a stored 2 shows as
    // checked and stays 2. When they differ, for example rule 0 read and rule 2 shown, the box is
    // written into rule 2 even if nobody clicked it, because that rule's own value never filled
    // the box.
    b.Field(
        enable, [this, enable](const R& r) { enable->setChecked(r.polygon[m_readRule].enable != 0); },
        [this, enable](R& r) {
            if (IsChanged(enable) || m_shownRule != m_readRule)
                r.polygon[m_shownRule].enable = enable->isChecked() ? 1 : 0;
        })
        .Writes([this](R& r) -> auto& { return r.polygon[m_shownRule].enable; });
    BindTargets(b, [](R& r, int rule) -> uint32_t& { return r.polygon[rule].detect_type; });
    // The returned array decays to a pointer to the rule's first point inside the record, so it
    // must not be kept longer than the record.
    BindPolygon(b, [](R& r, int rule) { return r.polygon[rule].point; });
    Watch().WatchChanges({enable, m_types[0], m_types[1], m_types[2], m_types[3], m_types[4]});
}

FormParamPidArea::~FormParamPidArea() = default;

uint32_t FormParamPidArea::ReportedRules(DeviceObject& camera) const
{
    return camera.GetAiAreaRuleInfo().max_ai_region_rule;
}

void FormParamPidArea::ShowRule()
{
    // Draws the rule the record was read for, the same index that fills the enable box, so picture
    // and switch agree.
    ShowPolygon(m_pid->polygon[m_readRule].point, true);
}

// ---------------------------------------------------------------------------
// The perimeter protection page

FormParamPid::FormParamPid(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::Perimeter, parent, controller)
{
    setObjectName(QStringLiteral("FormParamPid"));
    m_pid.SetPreset([](R& r) { UnsetPolygons(r); });
    FormRows rows = FormRows::Scrolling(this);
    AddVideoChannelRow(rows);
    AddSwitchRow(rows, true);
    QCheckBox* drawFlag = rows.Check("label_6", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QCheckBox* drawOsd = rows.Check("label_7", QString(), "checkBox_drawOsd", tr("Show Rule line"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 160);
    QComboBox* direct = rows.Combo("label_direct", tr("Direct:"), "comboBox_direct", 160);
    QLineEdit* duration = AddIntervalRow(rows, 160, tr("Duration:"), tr("(3-255)s"));
    AddSliderRows(rows, tr("Sensitivity:"), tr("Threshold:"));
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();

    auto& b = Bind(m_pid);
    BindFlag(b, m_open, &R::on);
    BindFlag(b, drawFlag, &R::drawline_flag);
    BindFlag(b, drawOsd, &R::draw_video_osd);
    b.Choice(blink, &R::rect_osd_flicker_mode,
             {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    // Direction and sensitivity: shown from rule 0, written into the four
    // rules the camera keeps.
    FillChoices(direct, {{tr("Enter"), 0}, {tr("Leave"), 1}, {tr("Enter+Leave"), 2}});
    b.Field(
        direct,
        [direct](const R& r) {
            // A direction the list lacks shows the nearest one, never what
            // the list showed before.
            SelectValue(direct, int(r.polygon[0].direct));
        },
        [this, direct](R& r) {
            // A direction the list lacks (or rules that differ) go back as
            // read until the user picks one.
            if (direct->currentIndex() < 0 || !IsChanged(direct))
                return;
            // Picking "Leave" gives item data 1, which goes into direct of rules 0 to 3; rules 4
            // and up keep what was read.
            for (int i = 0; i < kPerimeterRules; ++i)
                r.polygon[i].direct = uint8_t(direct->currentData().toInt());
        });
    // Copied into every rule, as the sensitivity is (DECISIONS 18).
    for (int i = 0; i < kPerimeterRules; ++i)
        b.Writes([i](R& r) -> auto& { return r.polygon[i].direct; });
    // These limits repeat the "(3-255)s" hint of the duration row above; change both together.
    b.UInt(duration, &R::leave_interval, 3, 255);
    BindSensitivity(b, m_sensitivity, kPerimeterRules,
                    [](R& r, int i) -> uint8_t& { return r.polygon[i].sensitivity; });
    BindThreshold(b, m_threshold, &m_readThreshold);
    // Qt joins on_pushButton_save_clicked to the child named pushButton_save by name, so this call
    // has to follow the creation of the rows.
    QMetaObject::connectSlotsByName(this);
}

FormParamPid::~FormParamPid() = default;

CameraPopup* FormParamPid::MakeTimePopup()
{
    // The popup is made without a Qt parent, so no parent widget deletes it unless the caller
    // gives it one.
    return new FormParamPidTime(nullptr, &App());
}

CameraPopup* FormParamPid::MakeAreaPopup()
{
    return new FormParamPidArea(nullptr, &App());
}
