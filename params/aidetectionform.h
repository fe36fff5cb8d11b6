// The four AI detections of a camera (human and vehicle, cross-line,
// perimeter protection, face) run one at a time. Their pages share the check
// that keeps a second one from being switched on unnoticed; it runs before a
// save that switches the page's detection on and before "Reset".
//
// Cameras with the new detection configuration keep a working status per
// channel (type 187: one flag per detection). The check reads it on every
// channel; when another detection runs, the user is asked whether to switch
// over, and "Yes" writes, to the camera in focus, a status with only the
// page's flag on for the page's channel and with the named detections off on
// every other channel where they ran.
//
// Older cameras have no working status: the other detections' records are
// read on every channel, and when one of them is on the save is refused
// with their names and the page reads again.
//
// A read that fails (other than "not supported": a detection the camera
// lacks counts as off) refuses the save or reset with "Failed to get
// parameters!"; nothing is written.
//
// The pages share more than the check: the video channel row, the
// sensitivity and threshold sliders (a threshold the user did not move goes
// back to the camera bit for bit), "Reset" of the page's module and its
// defaults type, and the area editor's size. Their rule editors derive from
// AiRuleEditor.
#pragma once

#include "aisliders.h"
#include "detectionform.h"
#include "polygonrule.h"

#include <QStringList>

class DeviceObject;
class FFmpegWidget;

namespace aidetect {

enum Kind
{
    HumanVehicle = 0,   // ai_pv
    CrossLine = 1,      // ai_vg
    Perimeter = 2,      // ai_region
    Face = 3,           // ai_face
};
constexpr int kKinds = 4;

// The working-status flags in the order above.
uint32_t Flag(const _ZVK_AI_MODULE_STATUS_INFO_S& s, int kind);
void SetFlag(_ZVK_AI_MODULE_STATUS_INFO_S& s, int kind, uint32_t value);

// What one scan of the camera found: per channel, the other detections
// that run there (bit k for kind k).
struct Scan
{
    bool failed = false;
    QVector<_ZVK_AI_MODULE_STATUS_INFO_S> status;   // new configuration: per channel
    QVector<unsigned> others;                       // per channel
    bool defaultsOn = false;                        // reset: a channel's defaults switch it on
};

// The kinds of mask in table order.
QVector<int> KindsOf(unsigned mask);

}  // namespace aidetect

class AiDetectionForm : public DetectionForm
{
    Q_OBJECT
public:
    explicit AiDetectionForm(aidetect::Kind kind, QWidget* parent = nullptr,
                             FennickApp* controller = nullptr);

    // The question's and the refusal's names, translated.
    static QString QuestionName(int kind);
    static QString ListName(int kind);
    static QString OwnQuestion(int kind);

protected:
    // The page's save, prepared now from the screen at the click (every
    // check of the save first), and sent once the page's detection may be
    // switched on: the check across the channels first (its question, its
    // switch-over), then the save as a step of the same flow. An edit made
    // while the check runs is the next save's.
    void SaveSwitchingOn(bool on, bool read, const std::function<CameraFormWrite::PreparedSave()>& prepare);
    // The page's save: its record and links at the shown channel, after the
    // check when the user checked "Enable".
    template <_ZVK_CONFIG_TYPE_E T>
    void SavePage(ParamRecord<T>& record)
    {
        // Only a switch the user turned on switches the detection on; one
        // that goes back as read (1, or a value the box cannot show) asks
        // nothing.
        SaveSwitchingOn(m_open->isChecked() && IsChanged(m_open), record.IsRead(),
                        [this, &record]() { return PrepareWithActions(record); });
    }
    void ResetDefaults() override;
    // The page's module for "Reset" (101, 102, 105, 106), by its detection.
    QByteArray ResetModules() const override;
    // The area editor takes half the screen's width and 60 % of its height.
    QSize AreaSize() const override;

    // "Sensitivity:" and "Threshold:" rows (their texts) of m_sensitivity
    // and m_threshold.
    void AddSliderRows(FormRows& rows, const QString& sensitivity, const QString& threshold);
    ValueSlider* m_sensitivity = nullptr;
    ValueSlider* m_threshold = nullptr;
    int m_readThreshold = -1;   // the threshold as read (BindThreshold)

private:
    // Appends the check to job (the page's channel: the shown one); reset:
    // the defaults decide first.
    void AppendCheck(FormJob& job, bool reset);
    // The check's answer on the GUI thread: true to go on (nothing else
    // runs, or "Yes": approved is set); false after a failed read, "No", or
    // the refusal of an older camera.
    bool AnswerScan(const aidetect::Scan& scan, bool fresh, bool& approved);
    // Asks whether to switch the running detections (mask) off.
    bool AskToSwitchOver(unsigned running);
    // Refuses with the running detections' names and reads again.
    void RefuseWhileRunning(unsigned running);
    // The defaults type of the page's detection (183 to 186).
    _ZVK_CONFIG_TYPE_E DefaultsType() const;

    aidetect::Kind m_kind;
};

// The rule editor of an AI detection page. It keeps its own copy of the
// channel's record and reads it again on every change of the rule list
// (the rules offered: those the camera reports, at most maxRules); a read
// that fails puts the list back to the rule the controls show, and the
// cleared record refuses a save, so one rule's drawing never lands in
// another. "Save" writes the record and reads the rule again; "Clear"
// empties the shown rule's drawing first (without a picture: the rule's
// points unset by the save).
class AiRuleEditor : public AreaPopup
{
    Q_OBJECT
public:
    ~AiRuleEditor() override;

    // The rule the controls show.
    int ShownRule() const { return m_shownRule; }

protected:
    AiRuleEditor(QWidget* parent, FennickApp* controller, int maxRules);

    // The box "Regional parameters" (its text) with the rule row in it.
    FormRows AddRuleBox(const QString& title, int minWidth, int previewStretch, int boxStretch,
                        int labelWidth, const QString& rule, int ruleWidth);
    // The target boxes (human, vehicle, motorcycle, bicycle, pet: their
    // texts); the pet box shows where the camera has the ability.
    void AddTargetRows(FormRows& rows, const QString (&texts)[5]);
    // The target bits of types(r, rule): shown from the read rule, written
    // into the shown one; without the pet ability the pet bit is cleared.
    template <class R, class Types>
    void BindTargets(RecordBinding<R>& b, Types types)
    {
        b.Field(
            nullptr, [this, types](const R& r) { ShowTargets(types(const_cast<R&>(r), m_readRule)); },
            {});
        // Each box the user clicks sets or clears its own bit; the bits no
        // box shows (the pet's without the ability, bits of later targets)
        // stay as read.
        for (int i = 0; i < 5; ++i) {
            QAbstractButton* box = m_types[i];
            b.Field(box, {}, [this, types, box, i](R& r) {
                if (i == 4 && !m_pet)
                    return;
                auto& t = types(r, m_shownRule);
                using T = std::remove_reference_t<decltype(t)>;
                t = box->isChecked() ? T(t | TypeBit(i)) : T(t & ~TypeBit(i));
            })
                .Writes([this, types](R& r) -> auto& { return types(r, m_shownRule); });
        }
    }
    // The polygon of points(r, rule): shown (ShowRule) from the read rule,
    // stored into the shown one.
    template <class R, class Points>
    void BindPolygon(RecordBinding<R>& b, Points points)
    {
        b.Field(
            nullptr, [this](const R&) { ShowRule(); },
            [this, points](R& r) { StorePolygon(points(r, m_shownRule)); });
    }
    // The read rule's polygon on the picture (points: the record's), or an
    // empty drawing to start from.
    void ShowPolygon(const polygonrule::Point* points, bool skipZero);
    // Stores the picture's polygon into points when the user drew or
    // cleared it since it was shown; else the points stay as read.
    void StorePolygon(polygonrule::Point* points) const;
    // The target bit of box i (human, vehicle, motorcycle, bicycle, pet).
    static uint32_t TypeBit(int i);

    // ---- What the editor gives
    virtual uint32_t ReportedRules(DeviceObject& camera) const = 0;
    // Before each read (false: none).
    virtual bool PrepareRead() { return true; }
    virtual FormJob ReadRecord(const ParamKey& key) = 0;
    virtual FormJob SaveRecord(const SaveTo& to) = 0;
    // The read rule's drawing on the picture.
    virtual void ShowRule() = 0;
    // The picture opened: the drawing mode (a polygon by default).
    virtual void StartDrawing(FFmpegWidget& w);
    // "Clear" on the picture (the polygon by default).
    virtual void ClearDrawing(FFmpegWidget& w);

    QComboBox* m_rule = nullptr;
    QCheckBox* m_types[5] = {};
    bool m_cleared = false; // "Clear" while no picture shows the drawing
    QVector<QPointF> m_shownPolygon; // what ShowPolygon put on the picture
    int m_shownRule = 0;    // the rule the controls show
    int m_readRule = 0;     // the rule the running read is for

private:
    void LoadArea() override;
    void SaveArea() override;
    void ClearArea() override;
    void ReadRule(int rule);
    void SelectRule(int rule);
    void ShowTargets(uint32_t types);
    uint32_t Targets() const;

    int m_maxRules;
    QWidget* m_ruleRow = nullptr;
    QWidget* m_petRow = nullptr;
    bool m_pet = false;     // the camera has the pet detection ability
};
