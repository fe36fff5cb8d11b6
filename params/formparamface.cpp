#include "formparamface.h"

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
#include <cmath>
#include <cstring>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_FACE>;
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
    ZVK_RESULT result = ZVK_OK;
    facesize::Limits limits;
};

AskedLimits AskLimits(DeviceObject& camera)
{
    AskedLimits out;
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    head.type[0] = ZVK_CAP_MIN_AI_FACE_PIXEL;
    head.type[1] = ZVK_CAP_MAX_AI_FACE_PIXEL;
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

int ToStored(int pixels, int width)
{
    if (width <= 0)
        return 0;
    const double v = double(pixels) / width * 10000.0;
    return int(std::min(std::max(v, 0.0), 65535.0));
}

int OldMin(int width)
{
    return width <= 0 ? 0 : int(std::min(0.0104 * width + 0.5, 65535.0));
}

int OldMax(int width)
{
    return width <= 0 ? 0 : int(std::min(0.2604 * width + 0.5, 65535.0));
}

Limits ParseLimits(const char* buffer, std::size_t size)
{
    Limits out;
    std::size_t at = 0;
    int* limits[2] = {&out.min, &out.max};
    for (int* limit : limits) {
        uint32_t count = 0;
        if (!buffer || size < 4 || at > size - 4)
            break;
        std::memcpy(&count, buffer + at, 4);
        at += 4;
        if (count > (size - at) / 4)
            break;
        if (count >= 1) {
            int32_t v = 0;
            std::memcpy(&v, buffer + at, 4);
            if (v >= 0)
                *limit = std::min<int32_t>(v, 65535);
        }
        at += std::size_t(count) * 4;
    }
    return out;
}

}  // namespace facesize

// ---------------------------------------------------------------------------
// The rule editor

FormParamFaceArea::FormParamFaceArea(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamFaceArea"));
    m_old.SetPreset(&UnsetPoints);
    m_new.SetPreset(&UnsetPoints);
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
    box->setMinimumWidth(200);
    grid->addWidget(box, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    FormRows rows(box, new QVBoxLayout(box), 60);
    {
        FormRows rule = rows.Group("widget_rule", &m_ruleRow);
        m_rule = rule.Combo("label_rule", tr("Rule:"), "comboBox_rule", 120);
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
    for (auto* b : {&Bind(m_old), &Bind(m_new)})
        b->Field(nullptr, [this](const R&) { ShowPolygon(); }, [this](R& r) { StorePolygon(r); });
    QMetaObject::connectSlotsByName(this);
}

FormParamFaceArea::~FormParamFaceArea() = default;

void FormParamFaceArea::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    if (!event->spontaneous())
        m_preview->Close();
}

void FormParamFaceArea::Load()
{
    m_preview->Open(Mac(), Channel());
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const uint32_t reported = camera->GetAiAreaRuleInfo().max_ai_face_rule;
    const int rules = int(std::min<uint32_t>(reported, kFaceRules));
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

void FormParamFaceArea::ReadRule(int rule)
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (rule < 0 || rule >= kFaceRules || !camera)
        return;
    m_readRule = rule;
    m_cleared = false;
    m_newFormat = camera->IsNewFaceCfg();
    const ParamKey key{static_cast<unsigned long>(Channel()), 0};
    FormJob job = m_newFormat ? Read(m_new, key) : Read(m_old, key);
    job.Then([this, rule]() {
           m_shownRule = rule;
           SelectRule(rule);
       })
        .Done([this](Outcome o) {
            // A failed read: the list goes back to the rule the drawing
            // belongs to, and the cleared record refuses a save.
            if (o != Outcome::Written) {
                m_readRule = m_shownRule;
                SelectRule(m_shownRule);
            }
        });
}

void FormParamFaceArea::SelectRule(int rule)
{
    LoadingScope loading(this);
    const int index = m_rule->findData(rule);
    if (index >= 0)
        m_rule->setCurrentIndex(index);
}

void FormParamFaceArea::ShowPolygon()
{
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    const double ratio = w->getScreenRatio();
    const QVector<QPointF> shown = polygonrule::ToPixels(
        Current().polygon[m_readRule].point, polygonrule::Scale(w->width(), ratio),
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

void FormParamFaceArea::StorePolygon(R& r) const
{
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
}

void FormParamFaceArea::on_pushButton_save_clicked()
{
    const int rule = m_shownRule;
    const SaveTo to = SaveTo::At(ParamKey{static_cast<unsigned long>(Channel()), 0}).Tip(m_tip);
    FormJob job = m_newFormat ? Save(m_new, to) : Save(m_old, to);
    job.Done([this, rule](Outcome o) {
        if (o != Outcome::Refused)
            ReadRule(rule);
    });
}

void FormParamFaceArea::on_pushButton_clean_clicked()
{
    m_cleared = true;
    if (FFmpegWidget* w = m_preview->widget()) {
        w->cleanPolygon();
        w->update();
    }
    on_pushButton_save_clicked();
}

// ---------------------------------------------------------------------------
// The face detection page

FormParamFace::FormParamFace(QWidget* parent, FennickApp* controller)
    : AiDetectionForm(aidetect::Face, parent, controller)
{
    setObjectName(QStringLiteral("FormParamFace"));
    m_old.SetPreset(&UnsetPoints);
    m_new.SetPreset(&UnsetPoints);
    // Row labels wide enough for "Preferred face count:".
    FormRows rows = FormRows::Scrolling(this, 150);
    QComboBox* channel = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    AddSwitchRow(rows, true);
    QCheckBox* score = rows.Check("label_3", QString(), "checkBox_osdQualityScore", tr("Show Face Score"));
    QCheckBox* drawFlag = rows.Check("label_4", QString(), "checkBox_drawFlag", tr("Show Target box"));
    QCheckBox* drawOsd = rows.Check("label_5", QString(), "checkBox_drawOsd", tr("Show detection area border"));
    QComboBox* blink = rows.Combo("label_osdRuleBlink", tr("Image Blink:"), "comboBox_osdRuleBlink", 160);
    m_snapMode = rows.Combo("label_snapMode", tr("Snap Mode:"), "comboBox_snapMode", 160);
    QLineEdit* count = nullptr;
    {
        FormRows g = rows.Group("widget_selsectedPhotos", &m_countRow);
        count = g.MakeEdit("lineEdit_selectedPhotos", 160);
        g.Row("label_selectedPhotos", tr("Preferred face count:"),
              {count, g.MakeLabel("label_selectedPhotosTip", tr("(1-3)"))});
    }
    QLineEdit* period = nullptr;
    {
        FormRows g = rows.Group("widget_period", &m_periodRow);
        period = g.MakeEdit("lineEdit_period", 160);
        g.Row("label_period", tr("Periodic time:"), {period, g.MakeLabel("label_periodTip", tr("(1-1800)s"))});
    }
    m_minPixel = rows.MakeEdit("lineEdit_minPixel", 160);
    m_minTip = rows.MakeLabel("label_minPixelTip");
    rows.Row("label_minPixel", tr("Minimum Pixel:"), {m_minPixel, m_minTip});
    m_maxPixel = rows.MakeEdit("lineEdit_maxPixel", 160);
    m_maxTip = rows.MakeLabel("label_maxPixelTip");
    rows.Row("label_maxPixel", tr("Maximum Pixel:"), {m_maxPixel, m_maxTip});
    QLineEdit* duration = rows.MakeEdit("lineEdit_detectInterval", 160);
    duration->setMaxLength(3);
    rows.Row("label_detectInterval", tr("Duration:"),
             {duration, rows.MakeLabel("label_detectIntervalTip", tr("(1-255)s"))});
    m_sensitivity = new ValueSlider(rows.parent(), "horizontalSlider_sensitivity", "label_sensitivityTip");
    rows.Row("label_sensitivity", tr("Sensitivity:"), {m_sensitivity->slider(), m_sensitivity->label()});
    m_threshold = new ValueSlider(rows.parent(), "horizontalSlider_threshold", "label_thresholdTip");
    rows.Row("label_threshold", tr("Threshold:"), {m_threshold->slider(), m_threshold->label()});
    QComboBox* upload = rows.Combo("label_imgeUploadMethod", tr("Image Upload:"), "comboBox_imgeUploadMethod", 160);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();
    m_channel = new KeySelector(channel, this, [this]() { ScheduleRead(); });
    m_channelRow->hide();
    m_periodRow->hide();
    fieldbinding::InstallNumberValidator(m_minPixel, 0, 65535);
    fieldbinding::InstallNumberValidator(m_maxPixel, 0, 65535);

    FillChoices(blink, {{tr("Close"), 0}, {tr("Detection Area Box"), 1}, {tr("Video Border"), 2}});
    FillChoices(m_snapMode, {{tr("Effect Priority"), 0}, {tr("Speed Priority"), 1}, {tr("Periodic Selection"), 2}});
    FillChoices(upload, {{tr("Face"), 0}, {tr("Original"), 1}, {tr("Face+Original"), 2}});
    connect(m_snapMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index < 0)
            return;
        const bool periodic = m_snapMode->itemData(index).toInt() == kPeriodic;
        m_countRow->setVisible(!periodic);
        m_periodRow->setVisible(periodic);
    });

    for (RecordBinding<R>* b : {&Bind(m_old), &Bind(m_new)}) {
        b->Field(
            m_open, [this](const R& r) { m_open->setChecked(r.on != 0); },
            [this](R& r) { r.on = m_open->isChecked() ? 1 : 0; });
        auto check = [b](QCheckBox* box, uint8_t R::*field) {
            b->Field(
                box, [box, field](const R& r) { box->setChecked(r.*field != 0); },
                [box, field](R& r) { r.*field = box->isChecked() ? 1 : 0; });
        };
        check(score, &R::draw_face_info);
        check(drawFlag, &R::drawline_flag);
        check(drawOsd, &R::draw_video_osd);
        b->Choice(blink, &R::rect_osd_flicker_mode);
        b->Choice(m_snapMode, &R::snap_mode);
        b->UInt(count, &R::snap_num, 1, 3);
        b->UInt(period, &R::periodic_interval, 1, 1800);
        // The sizes show once the width is read (ShowSizes); until then a
        // save leaves them as read.
        b->Field(
            m_minPixel, [](const R&) {},
            [this](R& r) {
                if (!m_loaded)
                    return;
                const int px = m_minPixel->text().toInt();
                r.polygon[0].min_face_pixel = uint16_t(m_newFormat ? px : facesize::ToStored(px, Width()));
            },
            [this]() {
                bool ok = false;
                const int v = m_minPixel->text().toInt(&ok);
                return ok && v >= MinSize() && v <= MaxSize() ? QString()
                                                              : fieldbinding::RangeText(MinSize(), MaxSize());
            });
        b->Field(
            m_maxPixel, [](const R&) {},
            [this](R& r) {
                if (!m_loaded)
                    return;
                const int px = m_maxPixel->text().toInt();
                r.polygon[0].max_face_pixel = uint16_t(m_newFormat ? px : facesize::ToStored(px, Width()));
            },
            [this]() {
                bool ok = false;
                const int v = m_maxPixel->text().toInt(&ok);
                if (!ok || v < MinSize() || v > MaxSize())
                    return fieldbinding::RangeText(MinSize(), MaxSize());
                if (m_minPixel->text().toInt() > v)
                    return tr("The minimum pixel must not be greater than the maximum pixel!");
                return QString();
            });
        b->UInt(duration, &R::leave_interval, 1, 255);
        b->Field(
            m_sensitivity->slider(), [this](const R& r) { m_sensitivity->Set(r.polygon[0].sensitivity); },
            [this](R& r) {
                for (int i = 0; i < kFaceRules; ++i)
                    r.polygon[i].sensitivity = uint8_t(std::min(std::max(m_sensitivity->Shown(), 0), 255));
            });
        b->Field(
            m_threshold->slider(),
            [this](const R& r) {
                m_readThreshold = ShownThreshold(r.score);
                m_threshold->Set(m_readThreshold);
            },
            [this](R& r) {
                if (m_threshold->Shown() != m_readThreshold)
                    r.score = float(m_threshold->Shown());
            });
        b->Choice(upload, &R::capture_picture);
    }
    QMetaObject::connectSlotsByName(this);
}

FormParamFace::~FormParamFace() = default;

int FormParamFace::Width() const
{
    return m_video.IsRead() ? int(m_video->venc[1].width) : 0;
}

int FormParamFace::MinSize() const
{
    if (m_newFormat)
        return m_minLimit >= 0 ? m_minLimit : 0;
    return facesize::OldMin(Width());
}

int FormParamFace::MaxSize() const
{
    if (m_newFormat)
        return m_maxLimit >= 0 ? m_maxLimit : 65535;
    return facesize::OldMax(Width());
}

void FormParamFace::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

void FormParamFace::Load()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    m_loaded = false;
    m_newFormat = camera->IsNewFaceCfg();
    // Limits are the current camera's alone.
    m_minLimit = m_maxLimit = -1;
    const ParamKey key = m_channel->Key();
    FormJob job = m_newFormat ? Read(m_new, key) : Read(m_old, key);
    if (m_newFormat) {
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
    job.Read(ActionsRecord()).Read(m_video, key).Then([this]() {
        m_loaded = true;
        ShowSizes();
        ShowActions(const_cast<int32_t*>(Current().action), true);
    });
}

void FormParamFace::ShowSizes()
{
    LoadingScope loading(this);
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

QSize FormParamFace::AreaSize() const
{
    return ScreenShare(0.5, 0.6);
}

void FormParamFace::on_pushButton_save_clicked()
{
    if (!m_loaded && (m_new.IsRead() || m_old.IsRead())) {
        // Part of the last read failed: the page does not show the camera.
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return;
    }
    SaveSwitchingOn(m_open->isChecked(), m_loaded, [this]() {
        auto fill = [this](R& r) { StoreActions(r.action); };
        const SaveTo to = SaveTo::At(m_channel->Key()).Tip(m_tip);
        if (m_newFormat)
            Save(m_new, fill, to);
        else
            Save(m_old, fill, to);
    });
}
