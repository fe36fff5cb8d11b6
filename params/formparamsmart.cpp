/*
 * Builds two views of the perimeter record: a settings page, and a pop-up editor for one rule's
 * polygon plus the options all rules share. Each constructor lays out its rows first and then
 * binds the widgets to its own m_smart, since a binding needs the widget to exist. The page
 * creates its pop-ups on request through the two Make methods and shares only the controller with
 * them, not its record.
 */
#include "formparamsmart.h"

#include "formparamweektime.h"
#include "paramformhelpers.h"

#include "fennick/deviceobject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_PERIMETER>;

}  // namespace

void UnsetPolygons(R& r)
{
    // Both loops go by reference, as copies would leave the record unchanged; -1 in both
    // coordinates marks a point as unset.
    for (_ZVK_AI_POLYGON_S& polygon : r.polygon) {
        for (_ZVK_AI_POINT_S& point : polygon.point) {
            point.x = -1;
            point.y = -1;
        }
    }
}

// ---------------------------------------------------------------------------
// The rule editor

// The record holds eight rules and the camera writes all eight.
FormParamSmartArea::FormParamSmartArea(QWidget* parent, FennickApp* controller)
    : AiRuleEditor(parent, controller, ZVK_MAX_AI_AREA)
{
    setObjectName(QStringLiteral("FormParamSmartArea"));
    m_smart.SetPreset(&UnsetPolygons);

    FormRows rows = AddRuleBox(tr("Regional parameters"), 360, 6, 4, 120, tr("Rule:"), 160);
    // These five labels go with m_types[0] to m_types[4], watched below; a sixth target needs both
    // places changed.
    AddTargetRows(rows, {tr("Human detection"), tr("Vehicle detection"), tr("Motorcycle detection"),
                         tr("Bicycle detection"), tr("Pet detection")});
    QCheckBox* drawFlag = rows.Check("label_5", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QLineEdit* duration = AddIntervalRow(rows, 160, tr("Duration:"), tr("(3-255)s"));
    m_sensitivity = AddSliderRow(rows, "label_sensitivity", tr("Sensitivity:"),
                                 "horizontalSlider_sensitivity", "label_sensitivityTip");
    m_threshold = AddSliderRow(rows, "label_threshold", tr("Threshold:"), "horizontalSlider_threshold",
                               "label_thresholdTip");
    AddSaveRow(rows, tr("Save"), tr("Clear"), true);
    rows.Stretch();

    // The targets and options are the whole record's; the polygon is the
    // shown rule's.
    auto& b = Bind(m_smart);
    BindTargets(b, [](R& r, int) -> uint32_t& { return r.detect_type; });
    b.Check(drawFlag, &R::drawline_flag);
    // The limits repeat the "(3-255)s" hint of the row above, so change both together.
    b.UInt(duration, &R::leave_interval, 3, 255);
    BindSensitivity(b, m_sensitivity, 1, [](R& r, int) -> uint8_t& { return r.sensitivity; });
    BindThreshold(b, m_threshold, &m_readThreshold);
    // The array decays to a pointer into r, so writes through it reach the record. The index
    // counts from zero and is not checked here: rule 2 is the third polygon.
    BindPolygon(b, [](R& r, int rule) { return r.polygon[rule].point; });
    Watch().WatchChanges({m_types[0], m_types[1], m_types[2], m_types[3], m_types[4], drawFlag});
}

FormParamSmartArea::~FormParamSmartArea() = default;

uint32_t FormParamSmartArea::ReportedRules(DeviceObject& camera) const
{
    // Passed on as reported, without a clamp to ZVK_MAX_AI_AREA.
    return camera.GetAiAreaRuleInfo().max_ai_pv_rule;
}

void FormParamSmartArea::ShowRule()
{
    ShowPolygon(m_smart->polygon[m_readRule].point, false);
}

// ---------------------------------------------------------------------------
// The human and vehicle detection page

FormParamSmart::FormParamSmart(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::HumanVehicle, parent, controller)
{
    setObjectName(QStringLiteral("FormParamSmart"));
    m_smart.SetPreset(&UnsetPolygons);
    FormRows rows = FormRows::Scrolling(this);
    AddVideoChannelRow(rows);
    AddSwitchRow(rows, true);
    QCheckBox* drawOsd = rows.Check("label_6", QString(), "checkBox_drawOsd", tr("Show detection area border"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 105);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();

    auto& b = Bind(m_smart);
    BindFlag(b, m_open, &R::on);
    BindFlag(b, drawOsd, &R::draw_video_osd);
    // The number beside each label is what gets stored, so "Video Border" puts 2 in the record;
    // keep the pairs when reordering.
    b.Choice(blink, &R::rect_osd_flicker_mode,
             {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    // Connects on_pushButton_save_clicked by the button's object name, which works only for
    // children that already exist, hence after the rows.
    QMetaObject::connectSlotsByName(this);
}

FormParamSmart::~FormParamSmart() = default;

CameraPopup* FormParamSmart::MakeTimePopup()
{
    // Created without a parent, so no parent widget will delete it.
    return new FormParamSmartTime(nullptr, &App());
}

CameraPopup* FormParamSmart::MakeAreaPopup()
{
    return new FormParamSmartArea(nullptr, &App());
}
