/*
 * Edits a camera's face detection settings on a main form and in a popup that draws the rule
 * polygons. Cameras use one of two configuration formats sharing one record type, so each page
 * binds both records to the same widgets and chooses one by m_newFormat before reading. The main
 * form's Load() chains the face record, the size limits (new format), the actions and the video
 * settings; its last step sets m_loaded, without which no edited size is stored. The facesize
 * functions convert between pixels and the old format's ten-thousandths of the picture width.
 */
#include "formparamface.h"

#include "formparamweektime.h"
#include "paramformhelpers.h"

#include "fennick/deviceobject.h"
#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_FACE>;
// The binding functions below take R alone and serve m_old and m_new alike, which holds only while
// both types are the same.
static_assert(std::is_same<R, zvk::ConfigRecordT<ZVK_CFG_FACE_EX>>::value,
              "both face formats share one record");

constexpr int kPeriodic = 2;   // snap mode "Periodic Selection"

// Rule points unset; the rest of a rule the camera does not send stays 0
// (switched off).
void UnsetPoints(R& r)
{
    for (_ZVK_AI_FACE_RULE_S& rule : r.polygon)
        for (_ZVK_AI_POINT_S& p : rule.point)
            p = {-1, -1};
}

// The limits query on the camera's lane.
struct AskedLimits
{
    // To be tested before limits is used: after a failed query limits holds just its defaults.
    ZVK_RESULT result = ZVK_OK;
    facesize::Limits limits;
};

// Asks for both limits in one query. The order of head.type has to match ParseLimits(), which
// takes the minimum's list first and the maximum's second.
AskedLimits AskLimits(DeviceObject& camera)
{
    AskedLimits out;
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    head.type[0] = ZVK_CAP_MIN_AI_FACE_PIXEL;
    head.type[1] = ZVK_CAP_MAX_AI_FACE_PIXEL;
    // Zero-filled, so a part the query does not write reads as a count of 0 and leaves that limit
    // at its default.
    std::vector<char> buffer(1024, 0);
    out.result = camera.GetAbility(&head, buffer.data(), static_cast<unsigned long>(buffer.size()), nullptr);
    if (out.result == ZVK_OK)
        out.limits = facesize::ParseLimits(buffer.data(), buffer.size());
    return out;
}

}  // namespace

namespace facesize {

int ToPixels(int stored, int width)
{
    if (width <= 0)
        return 0;
    // Bounded like the stored value: a camera's absurd width cannot
    // overflow the conversion.
    return int(std::min(std::max(double(width) * stored / 10000.0 + 0.5, 0.0), 65535.0));
}

// The way back from ToPixels(), but the fraction is cut off, not rounded: 50 px at width 1920 is
// 260.4 and becomes 260. The upper bound keeps the result within the record's 16-bit field.
int ToStored(int pixels, int width)
{
    // Also keeps the division below from dividing by zero.
    if (width <= 0)
        return 0;
    const double v = double(pixels) / width * 10000.0;
    return int(std::min(std::max(v, 0.0), 65535.0));
}

// The old format's smallest size, 1.04 % of the width to the nearest pixel: 1920 gives 19.968, so
// 20. An unknown width gives 0.
int OldMin(int width)
{
    return width <= 0 ? 0 : int(std::min(0.0104 * width + 0.5, 65535.0));
}

// The old format's largest size, 26.04 % of the width: 1920 gives 499.968, so 500. With an unknown
// width this is 0 too, so the allowed range is then just 0.
int OldMax(int width)
{
    return width <= 0 ? 0 : int(std::min(0.2604 * width + 0.5, 65535.0));
}

// Reads two lists in a row, each a 4-byte count followed by that many 4-byte values, and takes the
// first value of each: 1, 30, 1, 500 gives a minimum of 30 and a maximum of 500. A limit whose
// list is empty, cut short or starts with a negative value keeps its default.
Limits ParseLimits(const char* buffer, std::size_t size)
{
    Limits out;
    std::size_t at = 0;
    int* limits[2] = {&out.min, &out.max};
    for (int* limit : limits) {
        uint32_t count = 0;
        // The test of size < 4 has to come first: size is unsigned, and size - 4 would wrap around
        // to a huge number.
        if (!buffer || size < 4 || at > size - 4)
            break;
        std::memcpy(&count, buffer + at, 4);
        at += 4;
        // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
        // overflowing. Past this test the whole list lies inside the buffer, so the copy and the
        // step below stay in range.
        if (count > (size - at) / 4)
            break;
        if (count >= 1) {
            int32_t v = 0;
            std::memcpy(&v, buffer + at, 4);
            if (v >= 0)
                *limit = std::min<int32_t>(v, 65535);
        }
        // Steps over the values after the first as well, so that the next round starts at the next
        // list's count.
        at += std::size_t(count) * 4;
    }
    return out;
}

}  // namespace facesize

// ---------------------------------------------------------------------------
// The rule editor

FormParamFaceArea::FormParamFaceArea(QWidget* parent, FennickApp* controller)
    : AiRuleEditor(parent, controller, kFaceRules)
{
    setObjectName(QStringLiteral("FormParamFaceArea"));
    m_old.SetPreset(&UnsetPoints);
    m_new.SetPreset(&UnsetPoints);
    FormRows rows = AddRuleBox(tr("Regional parameters"), 200, 1, 1, 60, tr("Rule:"), 120);
    AddSaveRow(rows, tr("Save"), tr("Clear"), true);
    rows.Stretch();
    // Both formats draw on the same polygon editor; the lambda hands the binding the points of the
    // rule with that index.
    for (auto* b : {&Bind(m_old), &Bind(m_new)})
        BindPolygon(*b, [](R& r, int rule) { return r.polygon[rule].point; });
}

FormParamFaceArea::~FormParamFaceArea() = default;

uint32_t FormParamFaceArea::ReportedRules(DeviceObject& camera) const
{
    return camera.GetAiAreaRuleInfo().max_ai_face_rule;
}

// Settles the format that ReadRecord() and SaveRecord() go by, so it has to run before them.
// Without a camera it returns false and leaves the earlier format in place.
bool FormParamFaceArea::PrepareRead()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return false;
    m_newFormat = camera->IsNewFaceCfg();
    return true;
}

FormJob FormParamFaceArea::ReadRecord(const ParamKey& key)
{
    return m_newFormat ? Read(m_new, key) : Read(m_old, key);
}

// Uses the format of the last PrepareRead() and does not ask the camera again, so a save goes to
// the record that was read.
FormJob FormParamFaceArea::SaveRecord(const SaveTo& to)
{
    return m_newFormat ? Save(m_new, to) : Save(m_old, to);
}

void FormParamFaceArea::ShowRule()
{
    ShowPolygon(Current().polygon[m_readRule].point, true);
}

// ---------------------------------------------------------------------------
// The face detection page

// The controls that only the bindings keep.
struct FormParamFace::Controls
{
    QCheckBox* score = nullptr;
    QCheckBox* drawFlag = nullptr;
    QCheckBox* drawOsd = nullptr;
    QComboBox* blink = nullptr;
    QLineEdit* count = nullptr;
    QLineEdit* period = nullptr;
    QLineEdit* duration = nullptr;
    QComboBox* upload = nullptr;
};

// The order counts: BuildRows() creates the widgets that SetUpChoices() fills and BindFace()
// binds, and the slots are connected by object name once the buttons exist.
FormParamFace::FormParamFace(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::Face, parent, controller)
{
    setObjectName(QStringLiteral("FormParamFace"));
    m_old.SetPreset(&UnsetPoints);
    m_new.SetPreset(&UnsetPoints);
    const Controls c = BuildRows();
    SetUpChoices(c);
    for (RecordBinding<R>* b : {&Bind(m_old), &Bind(m_new)})
        BindFace(b, c);
    QMetaObject::connectSlotsByName(this);
}

// The rows, in the page's order, from the channel to the buttons.
FormParamFace::Controls FormParamFace::BuildRows()
{
    Controls c;
    // Row labels wide enough for "Preferred face count:".
    FormRows rows = FormRows::Scrolling(this, 150);
    AddVideoChannelRow(rows);
    AddSwitchRow(rows, true);
    c.score = rows.Check("label_3", QString(), "checkBox_osdQualityScore", tr("Show Face Score"));
    c.drawFlag = rows.Check("label_4", QString(), "checkBox_drawFlag", tr("Show Target box"));
    c.drawOsd = rows.Check("label_5", QString(), "checkBox_drawOsd", tr("Show detection area border"));
    c.blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 160);
    m_snapMode = rows.Combo("label_snapMode", tr("Snap Mode:"), "comboBox_snapMode", 160);
    {
        // m_countRow receives the group's widget, so the snap mode can hide the label, field and
        // hint together; m_periodRow below works the same way.
        FormRows g = rows.Group("widget_selsectedPhotos", &m_countRow);
        c.count = g.MakeEdit("lineEdit_selectedPhotos", 160);
        g.Row("label_selectedPhotos", tr("Preferred face count:"),
              {c.count, g.MakeLabel("label_selectedPhotosTip", tr("(1-3)"))});
    }
    {
        FormRows g = rows.Group("widget_period", &m_periodRow);
        c.period = g.MakeEdit("lineEdit_period", 160);
        g.Row("label_period", tr("Periodic time:"), {c.period, g.MakeLabel("label_periodTip", tr("(1-1800)s"))});
    }
    m_minPixel = rows.MakeEdit("lineEdit_minPixel", 160);
    m_minTip = rows.MakeLabel("label_minPixelTip");
    rows.Row("label_minPixel", tr("Minimum Pixel:"), {m_minPixel, m_minTip});
    m_maxPixel = rows.MakeEdit("lineEdit_maxPixel", 160);
    m_maxTip = rows.MakeLabel("label_maxPixelTip");
    rows.Row("label_maxPixel", tr("Maximum Pixel:"), {m_maxPixel, m_maxTip});
    c.duration = AddIntervalRow(rows, 160, tr("Duration:"), tr("(1-255)s"));
    AddSliderRows(rows, tr("Sensitivity:"), tr("Threshold:"));
    c.upload = rows.Combo("label_imgeUploadMethod", tr("Image Upload:"), "comboBox_imgeUploadMethod", 160);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();
    // The starting state for a snap mode other than periodic; from then on the handler in
    // SetUpChoices() swaps the two rows.
    m_periodRow->hide();
    // Typing is held only to what a 16-bit field can store. The real limits depend on the camera
    // and are applied by the checks in BindPixelSizes().
    fieldbinding::InstallNumberValidator(m_minPixel, 0, 65535);
    fieldbinding::InstallNumberValidator(m_maxPixel, 0, 65535);
    return c;
}

// The lists' entries; the snap mode shows the count or the period row.
void FormParamFace::SetUpChoices(const Controls& c)
{
    FillChoices(c.blink, {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    FillChoices(m_snapMode, {{tr("Effect Priority"), 0}, {tr("Speed Priority"), 1}, {tr("Periodic Selection"), 2}});
    FillChoices(c.upload, {{tr("Face"), 0}, {tr("Original"), 1}, {tr("Face+Original"), 2}});
    // Connected after the list is filled, so filling it does not run the handler. An index of -1
    // (nothing selected) leaves the rows as they are.
    connect(m_snapMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index < 0)
            return;
        const bool periodic = m_snapMode->itemData(index).toInt() == kPeriodic;
        m_countRow->setVisible(!periodic);
        m_periodRow->setVisible(periodic);
    });
}

// The record's fields, in the order of the checks (both formats alike).
void FormParamFace::BindFace(RecordBinding<R>* b, const Controls& c)
{
    BindFlag(*b, m_open, &R::on);
    BindFlag(*b, c.score, &R::draw_face_info);
    BindFlag(*b, c.drawFlag, &R::drawline_flag);
    BindFlag(*b, c.drawOsd, &R::draw_video_osd);
    b->Choice(c.blink, &R::rect_osd_flicker_mode);
    b->Choice(m_snapMode, &R::snap_mode);
    b->UInt(c.count, &R::snap_num, 1, 3);
    b->UInt(c.period, &R::periodic_interval, 1, 1800);
    BindPixelSizes(b);
    b->UInt(c.duration, &R::leave_interval, 1, 255);
    // Sensitivity is kept per rule, so the binding gets a way to reach each polygon's own value
    // instead of one field.
    BindSensitivity(*b, m_sensitivity, kFaceRules,
                    [](R& r, int i) -> uint8_t& { return r.polygon[i].sensitivity; });
    BindThreshold(*b, m_threshold, &m_readThreshold);
    b->Choice(c.upload, &R::capture_picture);
}

// The sizes show once the width is read (ShowSizes); until then a save
// leaves them as read. A size the user did not edit goes back as the camera
// stored it: pixels shown from the old format's fraction of the width and
// turned back would round it to another stored value (1003 at 1920 shows
// 193 px, which goes back as 1005).
void FormParamFace::BindPixelSizes(RecordBinding<R>* b)
{
    b->Field(
        m_minPixel, [](const R&) {},
        [this](R& r) { StorePixels(m_minPixel, r.polygon[0].min_face_pixel); },
        [this]() {
            // A size that was not edited is not judged, so a stored value outside the limits does
            // not block saving the other fields.
            if (!IsChanged(m_minPixel))
                return QString();
            // An emptied field leaves ok false and gets the same range message as a number outside
            // the limits.
            bool ok = false;
            const int v = m_minPixel->text().toInt(&ok);
            return ok && v >= MinSize() && v <= MaxSize() ? QString()
                                                          : fieldbinding::RangeText(MinSize(), MaxSize());
        })
        .Writes([](R& r) -> auto& { return r.polygon[0].min_face_pixel; });
    b->Field(
        m_maxPixel, [](const R&) {},
        [this](R& r) { StorePixels(m_maxPixel, r.polygon[0].max_face_pixel); },
        [this]() {
            // Either edit can break the order of the two sizes, so both are looked at: raising the
            // minimum to 300 under an untouched maximum of 200 is refused here.
            if (!IsChanged(m_minPixel) && !IsChanged(m_maxPixel))
                return QString();
            bool ok = false;
            const int v = m_maxPixel->text().toInt(&ok);
            // The range applies only to an edited maximum; an untouched one is still compared with
            // the minimum below. Equal sizes pass.
            if (IsChanged(m_maxPixel) && (!ok || v < MinSize() || v > MaxSize()))
                return fieldbinding::RangeText(MinSize(), MaxSize());
            if (m_minPixel->text().toInt() > v)
                return tr("The minimum pixel must not be greater than the maximum pixel!");
            return QString();
        })
        .Writes([](R& r) -> auto& { return r.polygon[0].max_face_pixel; })
        .Judges({m_minPixel});
}

void FormParamFace::StorePixels(const QLineEdit* edit, uint16_t& field) const
{
    // Before the load is complete the width may be unknown, and ToStored() would then turn an
    // old-format size into 0.
    if (!m_loaded || !IsChanged(edit))
        return;
    const int px = edit->text().toInt();
    // The new format keeps pixels as typed, the old one ten-thousandths of the width: 50 px at
    // 1920 goes out as 50 or as 260.
    field = uint16_t(m_newFormat ? px : facesize::ToStored(px, Width()));
}

FormParamFace::~FormParamFace() = default;

// The width that the old format's sizes are measured against, taken from entry 1 of the video
// record. It is 0 until that record is read, and the facesize functions answer 0 for it.
int FormParamFace::Width() const
{
    return m_video.IsRead() ? int(m_video->venc[1].width) : 0;
}

int FormParamFace::MinSize() const
{
    // A limit of -1 means the camera gave none, so the range starts at 0.
    if (m_newFormat)
        return m_minLimit >= 0 ? m_minLimit : 0;
    return facesize::OldMin(Width());
}

int FormParamFace::MaxSize() const
{
    // Without a reported limit, the largest number the 16-bit field holds is allowed.
    if (m_newFormat)
        return m_maxLimit >= 0 ? m_maxLimit : 65535;
    return facesize::OldMax(Width());
}

void FormParamFace::Load()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    // Cleared before anything is read: while the read runs, or after it failed, StorePixels()
    // writes nothing and the save slot can tell that the page is incomplete.
    m_loaded = false;
    // Has to be settled before the reads are queued, since the record, the limits query and the
    // size conversion all depend on it.
    m_newFormat = camera->IsNewFaceCfg();
    // Limits are the current camera's alone.
    m_minLimit = m_maxLimit = -1;
    const ParamKey key = m_channel->Key();
    FormJob job = m_newFormat ? Read(m_new, key) : Read(m_old, key);
    if (m_newFormat) {
        // Only the new format asks for limits; the old one derives them from the width. The query
        // works on the camera object alone and returns its result by value, and the second
        // function puts it into the form's members.
        job.Call<AskedLimits>([](DeviceObject& o) { return AskLimits(o); },
                              [this](const AskedLimits& l) {
                                  if (l.result != ZVK_OK) {
                                      Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
                                      return false;
                                  }
                                  m_minLimit = l.limits.min;
                                  m_maxLimit = l.limits.max;
                                  return true;
                              });
    }
    // The sizes wait for this last step because the old format needs the record and the video
    // width together, and the new one needs its limits for the hint.
    job.Read(ActionsRecord()).Read(m_video, key).Then([this]() {
        m_loaded = true;
        ShowSizes();
        ShowActions(const_cast<int32_t*>(Current().action), true);
    });
}

void FormParamFace::ShowSizes()
{
    // The texts set below come from the camera and must not count as edits: IsChanged() decides
    // whether StorePixels() converts a size back, which would round it.
    LoadingScope loading(this);
    // Takes the same two functions as the checks, so the hint matches what a save accepts:
    // "(20-500)px" for the old format at width 1920.
    const QString range = QStringLiteral("(%1-%2)px").arg(MinSize()).arg(MaxSize());
    m_minTip->setText(range);
    m_maxTip->setText(range);
    const _ZVK_AI_FACE_RULE_S& rule = Current().polygon[0];
    m_minPixel->setText(QString::number(m_newFormat ? rule.min_face_pixel
                                                    : facesize::ToPixels(rule.min_face_pixel, Width())));
    m_maxPixel->setText(QString::number(m_newFormat ? rule.max_face_pixel
                                                    : facesize::ToPixels(rule.max_face_pixel, Width())));
}

CameraPopup* FormParamFace::MakeTimePopup()
{
    return new FormParamFaceTime(nullptr, &App());
}

CameraPopup* FormParamFace::MakeAreaPopup()
{
    return new FormParamFaceArea(nullptr, &App());
}

void FormParamFace::on_pushButton_save_clicked()
{
    // A click while a save runs waits for it (the page may be reading
    // again meanwhile).
    if (Writes().QueuedBehindWrite())
        return;
    // When neither record was read, the click passes this test and SaveSwitchingOn() is told
    // through m_loaded that the page is not loaded.
    if (!m_loaded && (m_new.IsRead() || m_old.IsRead())) {
        // Part of the last read failed: the page does not show the camera.
        m_tip->ClearOutcome();
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // Only a switch the user turned on asks about the other detections; one
    // that goes back as read (1, or a value the box cannot show) asks
    // nothing.
    SaveSwitchingOn(m_open->isChecked() && IsChanged(m_open), m_loaded, [this]() {
        // Prepares the record of the format that the last Load() chose, since the edits and the
        // size conversion follow that same choice.
        return m_newFormat ? PrepareWithActions(m_new) : PrepareWithActions(m_old);
    });
}
