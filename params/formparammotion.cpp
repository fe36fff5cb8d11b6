/*
 * Carries a motion record between the camera's form and two views: a page with switch, duration
 * and alarm actions, and a popup with two sliders and a drawable grid. In the popup a read fills
 * the sliders and m_grid, and ShowGrid passes that text to the picture's grid editor. A save goes
 * the other way, from GridText through StoreGrid into the record's block bytes. The picture can
 * open before or after the read, so both events call ShowGrid.
 */
#include "formparammotion.h"

#include "aisliders.h"
#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "video/ffmpegwidget.h"
#include "video/motiongrideditor.h"

#include <QGroupBox>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using Motion = zvk::ConfigRecordT<ZVK_CFG_MOTION>;

// The grid's text: two hexadecimal characters a cell.
constexpr int kGridText = ZVK_MOTION_BLOCK * 2;

// The picture under the grid is at most 506 x 288: 23 x 16 pixels a cell at
// its full size.
constexpr int kPictureWidth = 506;
constexpr int kPictureHeight = 288;

// Each block byte becomes two upper-case digits, so a byte of 10 gives "0A".
QByteArray GridOf(const Motion& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.block), ZVK_MOTION_BLOCK).toHex().toUpper();
}

// At most the grid's 792 characters are taken; cells the text does not
// reach are 0.
void StoreGrid(Motion& r, const QByteArray& text)
{
    const QByteArray bytes = QByteArray::fromHex(text.left(kGridText));
    // Zeroing comes first because the copy covers just the decoded bytes: a text of 10 characters
    // fills cells 0 to 4 and leaves the rest 0. The min keeps the copy within the block.
    std::memset(r.block, 0, sizeof r.block);
    std::memcpy(r.block, bytes.constData(), std::size_t(std::min<int>(bytes.size(), ZVK_MOTION_BLOCK)));
}

}  // namespace

// ---------------------------------------------------------------------------
// The motion grid editor

FormParamMotionArea::FormParamMotionArea(QWidget* parent, FennickApp* controller)
    : AreaPopup(parent, controller, QSize(220, 160))
{
    setObjectName(QStringLiteral("FormParamMotionArea"));
    QGroupBox* box = AddBox(tr("Motion Area"), 0, 12, 8);
    FormRows rows(box, new QVBoxLayout(box), 80);
    m_sensitivity = AddSliderRow(rows, "label_sensitivity", tr("Sensitivity:"),
                                 "horizontalSlider_sensitivity", "label_sensitivityTip");
    m_threshold = AddSliderRow(rows, "label_threshold", tr("Threshold:"), "horizontalSlider_threshold",
                               "label_thresholdTip");
    AddSaveRow(rows, tr("Save"), tr("Clear"), false);
    rows.Stretch();
    m_preview->Area()->setMaximumSize(kPictureWidth, kPictureHeight);

    // A read that ended before the picture opened found no widget to draw on, so the grid kept in
    // m_grid is shown now.
    connect(m_preview, &MediaPreview::Opened, this, [this]() {
        if (FFmpegWidget* w = m_preview->widget()) {
            w->motionGridEditor().setOn(true);
            ShowGrid();
        }
    });

    // The sliders' own positions go to the camera (0 to 100).
    auto& b = Bind(m_motion);
    b.Field(
        m_sensitivity->Slider(), [this](const Motion& r) { m_sensitivity->Set(r.sensitivity); },
        [this](Motion& r) {
            // A level beyond the slider's range goes back as read until the
            // slider is moved.
            if (IsChanged(m_sensitivity->Slider()))
                r.sensitivity = uint8_t(m_sensitivity->Slider()->value());
        })
        .Writes(&Motion::sensitivity);
    b.Field(
        m_threshold->Slider(), [this](const Motion& r) { m_threshold->Set(r.threshold); },
        [this](Motion& r) {
            if (IsChanged(m_threshold->Slider()))
                r.threshold = uint8_t(m_threshold->Slider()->value());
        })
        .Writes(&Motion::threshold);
    // Tied to no control and without an IsChanged test, unlike the sliders: storing writes the
    // whole grid, redrawn or not.
    b.Field(
        nullptr,
        [this](const Motion& r) {
            // Set before ShowGrid, which takes its text from m_grid.
            m_grid = GridOf(r);
            ShowGrid();
        },
        [this](Motion& r) { StoreGrid(r, GridText().toLatin1()); });
}

FormParamMotionArea::~FormParamMotionArea() = default;

// The picture's editor comes first because cells drawn there are not copied back to m_grid.
QString FormParamMotionArea::GridText() const
{
    if (FFmpegWidget* w = m_preview->widget())
        return w->motionGridEditor().text();
    return QString::fromLatin1(m_grid);
}

void FormParamMotionArea::ShowGrid()
{
    if (FFmpegWidget* w = m_preview->widget())
        w->motionGridEditor().setText(m_grid.constData());
}

void FormParamMotionArea::LoadArea()
{
    Read(m_motion, ChannelKey());
}

void FormParamMotionArea::SaveArea()
{
    // Only a written save schedules a new read here; after another outcome the sliders and drawing
    // are left as they stand.
    Save(m_motion, SaveTo::At(ChannelKey()).Tip(m_tip)).Done([this](Outcome o) {
        if (o == Outcome::Written)
            ScheduleRead();
    });
}

void FormParamMotionArea::ClearArea()
{
    // Both copies are emptied before SaveArea, since GridText reads the editor when there is a
    // picture and m_grid when there is none. Moved sliders are saved along with the empty grid.
    m_grid = QByteArray(kGridText, '0');
    if (FFmpegWidget* w = m_preview->widget())
        w->motionGridEditor().clear();
    SaveArea();
}

// ---------------------------------------------------------------------------
// The motion detection page

FormParamMotion::FormParamMotion(QWidget* parent, FennickApp* controller)
    : DetectionForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamMotion"));
    FormRows rows = FormRows::Scrolling(this);
    AddVideoChannelRow(rows);
    AddSwitchRow(rows, true);
    AddDurationRow(rows);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();

    // Only the switch and duration are bound to this copy of the record; sensitivity, threshold
    // and grid are edited in the popup's copy.
    auto& b = Bind(m_motion);
    b.Check(m_open, &Motion::on);
    BindDuration(b, m_duration, &Motion::persistent);
    // Slots are matched to child widgets by object name, so this has to follow the building of the
    // rows.
    QMetaObject::connectSlotsByName(this);
}

FormParamMotion::~FormParamMotion() = default;

CameraPopup* FormParamMotion::MakeTimePopup()
{
    return new FormParamMotionTime(nullptr, &App());
}

CameraPopup* FormParamMotion::MakeAreaPopup()
{
    return new FormParamMotionArea(nullptr, &App());
}
