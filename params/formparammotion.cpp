#include "formparammotion.h"

#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "ui/tiplabel.h"
#include "video/ffmpegwidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using Motion = zvk::ConfigRecordT<ZVK_CFG_MOTION>;

// The grid's text: two hexadecimal characters a cell.
constexpr int kGridText = ZVK_MOTION_BLOCK * 2;

QByteArray GridOf(const Motion& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.block), ZVK_MOTION_BLOCK).toHex().toUpper();
}

// At most the grid's 792 characters are taken; cells the text does not
// reach are 0.
void StoreGrid(Motion& r, const QByteArray& text)
{
    const QByteArray bytes = QByteArray::fromHex(text.left(kGridText));
    std::memset(r.block, 0, sizeof r.block);
    std::memcpy(r.block, bytes.constData(), std::size_t(std::min<int>(bytes.size(), ZVK_MOTION_BLOCK)));
}

QSlider* Slider(QWidget* parent, const char* name)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 100);
    s->setPageStep(1);
    s->setMinimumWidth(160);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The motion grid editor

FormParamMotionArea::FormParamMotionArea(QWidget* parent, FennickApp* controller)
    : CameraPopup(parent, controller)
{
    setObjectName(QStringLiteral("FormParamMotionArea"));
    MediaPreview::Style style;
    style.doubleClickFullWindow = false;
    style.rule = MediaPreview::StreamRule::SubFromThree;
    style.softwareOnly = true;
    style.minimumSize = QSize(220, 160);
    m_preview = new MediaPreview(this, style, &App());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_preview->Panel(), 0, 0);
    auto* box = new QGroupBox(tr("Motion Area"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    box->setAlignment(Qt::AlignHCenter);
    grid->addWidget(box, 0, 1);
    grid->setColumnStretch(0, 12);
    grid->setColumnStretch(1, 8);

    FormRows rows(box, new QVBoxLayout(box), 80);
    m_sensitivity = Slider(box, "horizontalSlider_sensitivity");
    m_sensitivityTip = rows.MakeLabel("label_sensitivityTip", QStringLiteral("0"));
    rows.Row("label_sensitivity", tr("Sensitivity:"), {m_sensitivity, m_sensitivityTip});
    m_threshold = Slider(box, "horizontalSlider_threshold");
    m_thresholdTip = rows.MakeLabel("label_thresholdTip", QStringLiteral("0"));
    rows.Row("label_threshold", tr("Threshold:"), {m_threshold, m_thresholdTip});
    rows.Row("label", QString(), {rows.MakeButton("pushButton_save", tr("Save")),
                                  rows.MakeButton("pushButton_clean", tr("Clear"))});
    QLabel* tip = rows.MakeTip();
    tip->setMinimumWidth(150);
    rows.Row("label_2", QString(), {tip});
    m_tip = new TipLabel(tip, this);
    rows.Stretch();

    connect(m_sensitivity, &QSlider::valueChanged, this, &FormParamMotionArea::SetSensitivity);
    connect(m_threshold, &QSlider::valueChanged, this, &FormParamMotionArea::SetThreshold);
    m_sensitivity->installEventFilter(this);
    m_threshold->installEventFilter(this);
    connect(m_preview, &MediaPreview::Opened, this, [this]() {
        if (FFmpegWidget* w = m_preview->widget()) {
            w->setDrawMDFlag(true);
            ShowGrid();
        }
    });

    auto& b = Bind(m_motion);
    b.Field(
        m_sensitivity, [this](const Motion& r) { SetSensitivity(r.sensitivity); },
        [this](Motion& r) { r.sensitivity = uint8_t(m_sensitivity->value()); });
    b.Field(
        m_threshold, [this](const Motion& r) { SetThreshold(r.threshold); },
        [this](Motion& r) { r.threshold = uint8_t(m_threshold->value()); });
    b.Field(
        nullptr,
        [this](const Motion& r) {
            m_grid = GridOf(r);
            ShowGrid();
        },
        [this](Motion& r) { StoreGrid(r, GridText().toLatin1()); });
    QMetaObject::connectSlotsByName(this);
}

FormParamMotionArea::~FormParamMotionArea() = default;

QString FormParamMotionArea::GridText() const
{
    if (FFmpegWidget* w = m_preview->widget())
        return w->getMDBlock();
    return QString::fromLatin1(m_grid);
}

void FormParamMotionArea::ShowGrid()
{
    if (FFmpegWidget* w = m_preview->widget())
        w->setMDBlock(m_grid.constData());
}

void FormParamMotionArea::SetSensitivity(int value)
{
    m_sensitivity->setSliderPosition(value);
    m_sensitivityTip->setText(QString::number(value));
}

void FormParamMotionArea::SetThreshold(int value)
{
    m_threshold->setSliderPosition(value);
    m_thresholdTip->setText(QString::number(value));
}

bool FormParamMotionArea::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a slider jumps to the clicked place.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_sensitivity || watched == m_threshold)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* slider = static_cast<QSlider*>(watched);
        if (mouse->button() == Qt::LeftButton)
            slider->setValue(QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(),
                                                             mouse->pos().x(), slider->width(), false));
    }
    return CameraPopup::eventFilter(watched, event);
}

void FormParamMotionArea::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    if (!event->spontaneous())
        m_preview->Close();
}

void FormParamMotionArea::Load()
{
    m_preview->Open(Mac(), Channel());
    Read(m_motion, ParamKey{static_cast<unsigned long>(Channel()), 0});
}

void FormParamMotionArea::on_pushButton_save_clicked()
{
    Save(m_motion, SaveTo::At(ParamKey{static_cast<unsigned long>(Channel()), 0}).Tip(m_tip))
        .Done([this](Outcome o) {
            if (o != Outcome::Refused)
                ScheduleRead();
        });
}

void FormParamMotionArea::on_pushButton_clean_clicked()
{
    m_grid = QByteArray(kGridText, '0');
    if (FFmpegWidget* w = m_preview->widget())
        w->cleanMDBlock();
    on_pushButton_save_clicked();
}

// ---------------------------------------------------------------------------
// The motion detection page

FormParamMotion::FormParamMotion(QWidget* parent, FennickApp* controller)
    : DetectionForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamMotion"));
    FormRows rows = FormRows::Scrolling(this);
    QComboBox* channel = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    AddSwitchRow(rows, true);
    AddDurationRow(rows);
    AddActionTable(rows);
    AddButtonRow(rows);
    rows.Stretch();
    m_channel = new KeySelector(channel, this, [this]() { ScheduleRead(); });
    m_channelRow->hide();

    auto& b = Bind(m_motion);
    b.Check(m_open, &Motion::on);
    BindDuration(b, m_duration, &Motion::persistent);
    QMetaObject::connectSlotsByName(this);
}

FormParamMotion::~FormParamMotion() = default;

void FormParamMotion::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

void FormParamMotion::Load()
{
    Read(m_motion, m_channel->Key()).Read(ActionsRecord()).Then([this]() {
        ShowActions(m_motion->action, false);
    });
}

CameraPopup* FormParamMotion::MakeTimePopup()
{
    return new FormParamMotionTime(nullptr, &App());
}

CameraPopup* FormParamMotion::MakeAreaPopup()
{
    return new FormParamMotionArea(nullptr, &App());
}

void FormParamMotion::on_pushButton_save_clicked()
{
    Save(m_motion, [this](Motion& r) { StoreActions(r.action); },
         SaveTo::At(m_channel->Key()).Tip(m_tip));
}
