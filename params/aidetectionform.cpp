#include "aidetectionform.h"

#include "formparamweektime.h"
#include "mediapreview.h"

#include "fennick/deviceobject.h"
#include "forms/camerapopup.h"
#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "video/ffmpegwidget.h"
#include "video/polygoneditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace aidetect {

uint32_t Flag(const _ZVK_AI_MODULE_STATUS_INFO_S& s, int kind)
{
    switch (kind) {
    case HumanVehicle: return s.ai_pv;
    case CrossLine: return s.ai_vg;
    case Perimeter: return s.ai_region;
    case Face: return s.ai_face;
    default: return 0;
    }
}

void SetFlag(_ZVK_AI_MODULE_STATUS_INFO_S& s, int kind, uint32_t value)
{
    switch (kind) {
    case HumanVehicle: s.ai_pv = value; break;
    case CrossLine: s.ai_vg = value; break;
    case Perimeter: s.ai_region = value; break;
    case Face: s.ai_face = value; break;
    default: break;
    }
}

QVector<int> KindsOf(unsigned mask)
{
    QVector<int> out;
    for (int k = 0; k < kKinds; ++k)
        if (mask & (1u << k))
            out.append(k);
    return out;
}

}  // namespace aidetect

namespace {

using namespace aidetect;

// Reads a detection record of type T and says whether it is switched on.
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT ReadOn(DeviceObject& camera, unsigned long channel, bool& on)
{
    auto record = std::make_unique<zvk::ConfigRecordT<T>>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
    const ZVK_RESULT r = camera.GetParam<T>(*record, channel, 0);
    on = r == ZVK_OK && record->on != 0;
    return r;
}

// The detection's own record (the refusal list of older cameras; the face
// detection keeps its settings in the extended type where the camera has it).
ZVK_RESULT ReadDetectionOn(DeviceObject& camera, int kind, unsigned long channel, bool& on)
{
    switch (kind) {
    case HumanVehicle: return ReadOn<ZVK_CFG_PERIMETER>(camera, channel, on);
    case CrossLine: return ReadOn<ZVK_CFG_LINECROSSING>(camera, channel, on);
    case Perimeter: return ReadOn<ZVK_CFG_PERIMETER_INTRUSION>(camera, channel, on);
    default:
        return camera.IsNewFaceCfg() ? ReadOn<ZVK_CFG_FACE_EX>(camera, channel, on)
                                     : ReadOn<ZVK_CFG_FACE>(camera, channel, on);
    }
}

ZVK_RESULT ReadDefaultsOn(DeviceObject& camera, _ZVK_CONFIG_TYPE_E type, unsigned long channel,
                          bool& on)
{
    switch (type) {
    case ZVK_CFG_PERIMETER_DEF: return ReadOn<ZVK_CFG_PERIMETER_DEF>(camera, channel, on);
    case ZVK_CFG_LINECROSSING_DEF: return ReadOn<ZVK_CFG_LINECROSSING_DEF>(camera, channel, on);
    case ZVK_CFG_PERIMETER_INTRUSION_DEF:
        return ReadOn<ZVK_CFG_PERIMETER_INTRUSION_DEF>(camera, channel, on);
    default: return ReadOn<ZVK_CFG_FACE_DEF>(camera, channel, on);
    }
}

// What the flow found and decided, shared by its steps.
struct Plan
{
    Scan scan;
    bool fresh = false;      // the camera has the working status
    bool approved = false;   // "Yes": write the working status
};

// Reset on a camera with the working status: whether the defaults switch
// the detection on on some channel (only then does the reset need the
// check). A failed read sets s.failed.
bool DefaultsSwitchOn(DeviceObject& camera, _ZVK_CONFIG_TYPE_E defaults, int channels, Scan& s)
{
    for (int ch = 0; ch < channels && !s.defaultsOn; ++ch) {
        bool on = false;
        if (ReadDefaultsOn(camera, defaults, unsigned(ch), on) != ZVK_OK) {
            s.failed = true;
            return false;
        }
        s.defaultsOn = on;
    }
    return s.defaultsOn;
}

// The other detections running on channel ch, by its working status (kept
// in s for the write). False when the read fails.
bool RunningByStatus(DeviceObject& camera, int ch, int self, Scan& s, unsigned& mask)
{
    _ZVK_AI_MODULE_STATUS_INFO_S status;
    std::memset(&status, 0, sizeof status);
    if (camera.GetParam<ZVK_CFG_AI_WORKING_STATUS>(status, unsigned(ch), 0) != ZVK_OK)
        return false;
    s.status.append(status);
    for (int k = 0; k < kKinds; ++k)
        if (k != self && Flag(status, k) != 0)
            mask |= 1u << k;
    return true;
}

// The other detections running on channel ch, by their own records (older
// cameras). False when a read fails.
bool RunningByRecords(DeviceObject& camera, int ch, int self, unsigned& mask)
{
    for (int k = 0; k < kKinds; ++k) {
        if (k == self)
            continue;
        bool on = false;
        const ZVK_RESULT r = ReadDetectionOn(camera, k, unsigned(ch), on);
        if (r == ZVK_DEV_NOT_SUPPORTED)
            continue;   // the camera lacks it: it does not run
        if (r != ZVK_OK)
            return false;
        if (on)
            mask |= 1u << k;
    }
    return true;
}

// On the lane: what runs on every channel of the camera (plan.scan).
void ScanChannels(DeviceObject& camera, Plan& plan, int self, bool reset, _ZVK_CONFIG_TYPE_E defaults)
{
    Scan& s = plan.scan;
    const int channels = camera.GetSysInfo().channelnum;
    plan.fresh = camera.IsNewPdvdCfg();
    if (plan.fresh && reset && !DefaultsSwitchOn(camera, defaults, channels, s))
        return;
    for (int ch = 0; ch < channels; ++ch) {
        unsigned mask = 0;
        const bool read = plan.fresh ? RunningByStatus(camera, ch, self, s, mask)
                                     : RunningByRecords(camera, ch, self, mask);
        if (!read) {
            s.failed = true;
            return;
        }
        s.others.append(mask);
    }
}

// "Yes": on the camera in focus, the named detections off on every other
// channel where they ran, then the page's detection alone on formChannel.
ZVK_RESULT SwitchOver(DeviceObject& camera, const Plan& plan, int self, unsigned long formChannel)
{
    if (!plan.approved)
        return ZVK_RESULT(ZVK_OK);
    const QVector<_ZVK_AI_MODULE_STATUS_INFO_S>& status = plan.scan.status;
    for (int ch = 0; ch < status.size(); ++ch) {
        if (unsigned(ch) == formChannel || plan.scan.others[ch] == 0)
            continue;
        _ZVK_AI_MODULE_STATUS_INFO_S s;
        std::memset(&s, 0, sizeof s);
        SetFlag(s, self, Flag(status[ch], self));
        const ZVK_RESULT r = camera.SetParam<ZVK_CFG_AI_WORKING_STATUS>(s, unsigned(ch), 0);
        if (r != ZVK_OK)
            return r;
    }
    _ZVK_AI_MODULE_STATUS_INFO_S own;
    std::memset(&own, 0, sizeof own);
    SetFlag(own, self, 1);
    return camera.SetParam<ZVK_CFG_AI_WORKING_STATUS>(own, formChannel, 0);
}

}  // namespace

AiDetectionForm::AiDetectionForm(aidetect::Kind kind, QWidget* parent, FennickApp* controller)
    : DetectionForm(parent, controller), m_kind(kind)
{
}

QString AiDetectionForm::QuestionName(int kind)
{
    switch (kind) {
    case HumanVehicle: return tr("Human Vehicle Detection");
    case CrossLine: return tr("Cross Line Detection");
    case Perimeter: return tr("Perimeter Protection");
    default: return tr("Face detection");
    }
}

QString AiDetectionForm::ListName(int kind)
{
    switch (kind) {
    case HumanVehicle: return tr("Human Vehicle Detection");
    case CrossLine: return tr("Cross Line Detection");
    case Perimeter: return tr("Perimeter Protection");
    default: return tr("Face Detection");
    }
}

QString AiDetectionForm::OwnQuestion(int kind)
{
    switch (kind) {
    case HumanVehicle: return tr("Enabling Human Vehicle Detection");
    case CrossLine: return tr("Enabling Cross Line Detection");
    case Perimeter: return tr("Enabling Perimeter Protection");
    default: return tr("Enabling Face detection");
    }
}

void AiDetectionForm::AppendCheck(FormJob& job, bool reset)
{
    auto plan = std::make_shared<Plan>();
    const int self = m_kind;
    const _ZVK_CONFIG_TYPE_E defaults = DefaultsType();
    const unsigned long formChannel = static_cast<unsigned long>(std::max(TimeChannel(), 0));

    // On the lane: what runs on every channel of the camera in focus.
    job.Call<bool>(
        [plan, self, reset, defaults](DeviceObject& camera) {
            ScanChannels(camera, *plan, self, reset, defaults);
            return true;
        },
        [this, plan](const bool&) { return AnswerScan(plan->scan, plan->fresh, plan->approved); });

    // "Yes": the page's channel runs the page's detection alone, and the
    // detections the question named stop on every channel where they ran.
    // A write of the save: the program's close waits for it.
    job.CallWrite(
        CameraForm::tr("Save"),
        [plan, self, formChannel](DeviceObject& camera) {
            return SwitchOver(camera, *plan, self, formChannel);
        },
        [this](const ZVK_RESULT& r) {
            if (r == ZVK_OK)
                return true;
            Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
            return false;
        });
}

bool AiDetectionForm::AnswerScan(const aidetect::Scan& scan, bool fresh, bool& approved)
{
    if (scan.failed) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return false;
    }
    unsigned all = 0;
    for (unsigned m : scan.others)
        all |= m;
    if (all == 0)
        return true;
    if (fresh) {
        if (!AskToSwitchOver(all))
            return false;
        approved = true;
        return true;
    }
    RefuseWhileRunning(all);
    return false;
}

bool AiDetectionForm::AskToSwitchOver(unsigned running)
{
    QStringList names;
    for (int k : KindsOf(running))
        names << QuestionName(k);
    const QString question = OwnQuestion(m_kind) + tr(" will disable ")
                             + names.join(QStringLiteral(" & ")) + tr(".Continue?");
    return Ask(tr("Warning"), question);
}

void AiDetectionForm::RefuseWhileRunning(unsigned running)
{
    QStringList names;
    for (int k : KindsOf(running))
        names << ListName(k);
    QUIMessageBox::showMessage(
        tr("Warning"),
        names.join(QStringLiteral(" & ")) + tr(" are running，The operation is not allowed!"),
        QUIMessageBox::Warning, this);
    emit RequestParam();
}

void AiDetectionForm::SaveSwitchingOn(bool on, bool read,
                                      const std::function<CameraFormWrite::PreparedSave()>& prepare)
{
    // Every check of the save comes first (still reading, no camera
    // checked, the record and the actions read, the fields' ranges): a save
    // they refuse asks nothing and switches nothing off.
    const CameraFormWrite::PreparedSave save = prepare();
    if (!save)
        return;
    // Switching off, or a save the page refuses anyway (nothing read yet):
    // no look at the other detections.
    if (!on || !read) {
        save.Send();
        return;
    }
    if (!Camera()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // The save is under way from the click: a Save clicked again follows
    // it (the same button on the same screen is this save), and the close
    // waits for it.
    FormJob job = Job();
    job.Saving();
    AppendCheck(job, false);
    job.Then([save]() { save.Send(); });
}

void AiDetectionForm::ResetDefaults()
{
    if (!Camera()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // A reset that would be refused for want of a checked camera asks
    // nothing and switches no other detection off.
    if (!Writes().CheckedOrSay())
        return;
    FormJob job = Job();
    AppendCheck(job, true);
    job.Then([this]() { DetectionForm::ResetDefaults(); });
}

QByteArray AiDetectionForm::ResetModules() const
{
    switch (m_kind) {
    case HumanVehicle: return QByteArrayLiteral("101");
    case CrossLine: return QByteArrayLiteral("102");
    case Perimeter: return QByteArrayLiteral("105");
    default: return QByteArrayLiteral("106");
    }
}

_ZVK_CONFIG_TYPE_E AiDetectionForm::DefaultsType() const
{
    switch (m_kind) {
    case HumanVehicle: return ZVK_CFG_PERIMETER_DEF;
    case CrossLine: return ZVK_CFG_LINECROSSING_DEF;
    case Perimeter: return ZVK_CFG_PERIMETER_INTRUSION_DEF;
    default: return ZVK_CFG_FACE_DEF;
    }
}

QSize AiDetectionForm::AreaSize() const
{
    return ScreenShare(0.5, 0.6);
}

void AiDetectionForm::AddSliderRows(FormRows& rows, const QString& sensitivity,
                                    const QString& threshold)
{
    m_sensitivity = AddSliderRow(rows, "label_sensitivity", sensitivity,
                                 "horizontalSlider_sensitivity", "label_sensitivityTip");
    m_threshold = AddSliderRow(rows, "label_threshold", threshold, "horizontalSlider_threshold",
                               "label_thresholdTip");
}

// ---------------------------------------------------------------------------
// The rule editors

namespace {

// The camera's pet detection ability.
constexpr int kPetAbility = 305;
// The target bits of detect_type: human, vehicle, motorcycle, bicycle, pet.
constexpr uint32_t kTypeBits[5] = {2, 4, 8, 16, 32};

}  // namespace

AiRuleEditor::AiRuleEditor(QWidget* parent, FennickApp* controller, int maxRules)
    : AreaPopup(parent, controller, QSize(200, 200)), m_maxRules(maxRules)
{
    connect(m_preview, &MediaPreview::Opened, this, [this]() {
        if (FFmpegWidget* w = m_preview->widget()) {
            StartDrawing(*w);
            ShowRule();
        }
    });
}

AiRuleEditor::~AiRuleEditor() = default;

FormRows AiRuleEditor::AddRuleBox(const QString& title, int minWidth, int previewStretch,
                                  int boxStretch, int labelWidth, const QString& rule,
                                  int ruleWidth)
{
    QGroupBox* box = AddBox(title, minWidth, previewStretch, boxStretch);
    FormRows rows(box, new QVBoxLayout(box), labelWidth);
    {
        FormRows group = rows.Group("widget_rule", &m_ruleRow);
        m_rule = group.Combo("label_rule", rule, "comboBox_rule", ruleWidth);
    }
    m_ruleRow->hide();
    connect(m_rule, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && !Watch().IsLoading())
            ReadRule(m_rule->itemData(index).toInt());
    });
    return rows;
}

void AiRuleEditor::AddTargetRows(FormRows& rows, const QString (&texts)[5])
{
    const char* labels[5] = {"label_9", "label_8", "label_7", "label_6", "label_3"};
    const char* names[5] = {"checkBox_humanDetection", "checkBox_vehicleDetection",
                            "checkBox_motorcycleDetection", "checkBox_cycleDetection",
                            "checkBox_petDetection"};
    for (int i = 0; i < 4; ++i)
        m_types[i] = rows.Check(labels[i], QString(), names[i], texts[i]);
    {
        FormRows pet = rows.Group("widget_petDetection", &m_petRow);
        m_types[4] = pet.Check(labels[4], QString(), names[4], texts[4]);
    }
    m_petRow->hide();
}

void AiRuleEditor::ShowTargets(uint32_t types)
{
    for (int i = 0; i < 5; ++i)
        m_types[i]->setChecked((types & kTypeBits[i]) != 0);
    // Without the ability the pet box stays clear and a save clears it.
    if (!m_pet)
        m_types[4]->setChecked(false);
}

uint32_t AiRuleEditor::TypeBit(int i)
{
    return i >= 0 && i < 5 ? kTypeBits[i] : 0;
}

uint32_t AiRuleEditor::Targets() const
{
    uint32_t types = 0;
    for (int i = 0; i < 5; ++i)
        if (m_types[i]->isChecked() && (i < 4 || m_pet))
            types |= kTypeBits[i];
    return types;
}

void AiRuleEditor::LoadArea()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const int rules = int(std::min<uint32_t>(ReportedRules(*camera), uint32_t(m_maxRules)));
    if (m_petRow) {
        int32_t pet = 0;
        camera->GetAbilityEx(kPetAbility, 0, Channel(), 0, &pet, nullptr);
        m_pet = pet != 0;
        m_petRow->setVisible(m_pet);
    }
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

void AiRuleEditor::ReadRule(int rule)
{
    if (rule < 0 || rule >= m_maxRules || !PrepareRead())
        return;
    m_readRule = rule;
    m_cleared = false;
    ReadRecord(ChannelKey())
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

void AiRuleEditor::SelectRule(int rule)
{
    LoadingScope loading(this);
    const int index = m_rule->findData(rule);
    if (index >= 0)
        m_rule->setCurrentIndex(index);
}

void AiRuleEditor::StartDrawing(FFmpegWidget& w)
{
    w.polygonEditor().setOn(true);
}

void AiRuleEditor::ClearDrawing(FFmpegWidget& w)
{
    w.polygonEditor().clear();
    w.SetDrawAreaStatus(true);
}

void AiRuleEditor::ShowPolygon(const polygonrule::Point* points, bool skipZero)
{
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    const double ratio = w->getScreenRatio();
    const QVector<QPointF> shown =
        polygonrule::ToPixels(points, polygonrule::Scale(w->width(), ratio),
                              polygonrule::Scale(w->height(), ratio), skipZero);
    m_shownPolygon = shown;
    if (shown.isEmpty()) {
        w->polygonEditor().clear();
        w->SetDrawAreaStatus(true);
    } else {
        w->SetDrawAreaStatus(false);
        w->polygonEditor().setPoints(shown);
    }
    w->update();
}

void AiRuleEditor::StorePolygon(polygonrule::Point* points) const
{
    FFmpegWidget* w = m_preview->widget();
    if (!w) {
        // No picture: only "Clear" changes the rule.
        if (m_cleared)
            polygonrule::ToPercent({}, 0, 0, points);
        return;
    }
    // The polygon as shown goes back as read: a corner at (0, 0), or a rule
    // of one or two points, is the camera's and is not the user's to lose.
    if (!m_cleared && w->polygonEditor().points() == m_shownPolygon)
        return;
    const double ratio = w->getScreenRatio();
    polygonrule::ToPercent(w->polygonEditor().points(), polygonrule::Scale(w->width(), ratio),
                           polygonrule::Scale(w->height(), ratio), points);
}

void AiRuleEditor::SaveArea()
{
    const int rule = m_shownRule;
    SaveRecord(SaveTo::At(ChannelKey()).Tip(m_tip)).Done([this, rule](Outcome o) {
        if (o == Outcome::Written)
            ReadRule(rule);
    });
}

void AiRuleEditor::ClearArea()
{
    m_cleared = true;
    if (FFmpegWidget* w = m_preview->widget()) {
        ClearDrawing(*w);
        w->update();
    }
    SaveArea();
}
