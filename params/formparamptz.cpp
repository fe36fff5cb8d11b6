#include "formparamptz.h"

#include "formparamptzpreset.h"
#include "formparamptztour.h"
#include "formparamptztrack.h"
#include "formtabparampositions.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "ui/iconhelper.h"
#include "ui/quiconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstddef>

namespace {

constexpr const char* kGreen = "QPushButton { background-color: green; }";

QPushButton* CrossButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(50, 50);
    // The skin's button rules set a smaller minimum; the cross keeps its
    // squares.
    b->setStyleSheet(QStringLiteral("QPushButton{min-width:50px;max-width:50px;min-height:50px;max-height:50px;}"));
    return b;
}

QPushButton* LensButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(50);
    b->setMinimumHeight(30);
    return b;
}

QLabel* LensLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(100);
    return l;
}

QPushButton* SwitchButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(65, 30);
    return b;
}

// The field of this panel's inner tab in a camera's remembered positions.
constexpr int kInnerTabField = int(offsetof(_TABWIDGET_INFO_S, FormParamPtz));

}  // namespace

FormParamPtz::FormParamPtz(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller), m_positions(std::make_shared<params::TabPositions>())
{
    setObjectName(QStringLiteral("FormParamPtz"));
    setWindowTitle(QStringLiteral("Form"));
    QVBoxLayout* column = formlayout::ScrollColumn(this);
    auto* split = new QHBoxLayout;
    column->addLayout(split, 1);
    auto* left = new QVBoxLayout;
    split->addLayout(left, 6);

    BuildPreview(left);
    BuildControls(left);
    left->addStretch(1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(true);
    split->addWidget(m_tabs, 4);

    ConnectMoves();
    SetPtzSpeed(100);
    connect(m_slider, &QSlider::valueChanged, this, &FormParamPtz::SetPtzSpeed);
    connect(this, &ParamForm::CloseVideo, this, &FormParamPtz::OnCloseVideo);
    m_slider->installEventFilter(this);

    BuildTabs();
    LoadIco();
    QMetaObject::connectSlotsByName(this);
}

// The live picture of the camera in focus, on channel 1, with the stream
// and decoder boxes under it.
void FormParamPtz::BuildPreview(QVBoxLayout* left)
{
    MediaPreview::Style style;
    style.minimumSize = QSize(100, 100);
    style.rule = MediaPreview::StreamRule::ChoiceOrMain;
    style.firstChannelOnly = true;
    style.screenRatio = false;
    m_preview = new MediaPreview(this, style, &App());
    m_preview->AddChoiceBoxes();
    left->addWidget(m_preview->Panel(), 6);
}

// The cross, the speed under it, the lens rows and the switches beside.
// The controls keep their height whatever the picture takes (the skin's
// button rules may lower a button's minimum height).
void FormParamPtz::BuildControls(QVBoxLayout* left)
{
    auto* controlArea = new QWidget(this);
    controlArea->setObjectName(QStringLiteral("widget_controls"));
    controlArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* controls = new QHBoxLayout(controlArea);
    controls->setContentsMargins(0, 0, 0, 0);
    left->addWidget(controlArea);
    BuildCross(controls);
    BuildLens(controls);
    controls->addStretch(1);
}

// The direction buttons around "stop", and the speed under them.
void FormParamPtz::BuildCross(QHBoxLayout* controls)
{
    auto* crossColumn = new QVBoxLayout;
    controls->addLayout(crossColumn);
    auto* cross = new QGridLayout;
    crossColumn->addLayout(cross);
    m_left = CrossButton(this, "pushButton_ptzLeft", tr("left"));
    cross->addWidget(CrossButton(this, "pushButton_ptzUp", tr("up")), 0, 1);
    cross->addWidget(m_left, 1, 0);
    cross->addWidget(CrossButton(this, "pushButton_ptzStop", tr("stop")), 1, 1);
    cross->addWidget(CrossButton(this, "pushButton_ptzRight", tr("right")), 1, 2);
    cross->addWidget(CrossButton(this, "pushButton_ptzDown", tr("down")), 2, 1);
    auto* speedLabel = new QLabel(tr("Speed"), this);
    speedLabel->setObjectName(QStringLiteral("label_ptzSpeed"));
    speedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("horizontalSlider_ptzSpeed"));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(1);
    m_slider->setMinimumWidth(100);
    m_speedTip = new QLabel(QStringLiteral("0"), this);
    m_speedTip->setObjectName(QStringLiteral("label_ptzSpeedTip"));
    formlayout::AddRow(crossColumn, {speedLabel, m_slider, m_speedTip});
}

// Zoom, focus and iris, each between its "-" and "+", and the switches
// under them.
void FormParamPtz::BuildLens(QHBoxLayout* controls)
{
    auto* lens = new QGridLayout;
    controls->addLayout(lens);
    lens->addWidget(LensButton(this, "pushButton_zoomM", QStringLiteral("-")), 0, 0);
    lens->addWidget(LensLabel(this, "label_zoom", tr("Zoom")), 0, 1);
    lens->addWidget(LensButton(this, "pushButton_zoomA", QStringLiteral("+")), 0, 2);
    lens->addWidget(LensButton(this, "pushButton_focusM", QStringLiteral("-")), 1, 0);
    lens->addWidget(LensLabel(this, "label_focus", tr("Focus")), 1, 1);
    lens->addWidget(LensButton(this, "pushButton_focusA", QStringLiteral("+")), 1, 2);
    lens->addWidget(LensButton(this, "pushButton_irisM", QStringLiteral("-")), 2, 0);
    lens->addWidget(LensLabel(this, "label_focus_2", tr("IRIS")), 2, 1);
    lens->addWidget(LensButton(this, "pushButton_irisA", QStringLiteral("+")), 2, 2);
    auto* switches = new QHBoxLayout;
    m_autoTrackButton = SwitchButton(this, "pushButton_autoTrack", tr("Auto Track"));
    m_wiperButton = SwitchButton(this, "pushButton_wiper", tr("Wiper"));
    m_lightButton = SwitchButton(this, "pushButton_light", tr("Light"));
    switches->addWidget(m_autoTrackButton);
    switches->addWidget(m_wiperButton);
    switches->addWidget(m_lightButton);
    lens->addLayout(switches, 3, 0, 1, 3);
}

// The movement buttons: the code on press, the stop on release.
void FormParamPtz::ConnectMoves()
{
    const struct
    {
        const char* name;
        uint8_t code;
    } moves[] = {
        {"pushButton_ptzUp", ptz::kUp},          {"pushButton_ptzDown", ptz::kDown},
        {"pushButton_ptzLeft", ptz::kLeft},      {"pushButton_ptzRight", ptz::kRight},
        {"pushButton_focusA", ptz::kFocusFar},   {"pushButton_focusM", ptz::kFocusNear},
        {"pushButton_irisM", ptz::kIrisClose},   {"pushButton_irisA", ptz::kIrisOpen},
        {"pushButton_zoomA", ptz::kZoomIn},      {"pushButton_zoomM", ptz::kZoomOut},
    };
    for (const auto& move : moves) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(move.name));
        const uint8_t code = move.code;
        connect(button, &QPushButton::pressed, this, [this, code, button]() {
            Press(code);
            if (m_held.IsSet())
                m_heldButton = button;
        });
        connect(button, &QPushButton::released, this, [this]() { Release(); });
    }
}

// The tabs, made once; which of them show is the camera's.
void FormParamPtz::BuildTabs()
{
    const FillScope quiet(this, {m_tabs});
    m_preset = new FormParamPtzPreset(m_tabs, &App());
    m_preset->SetWidgetPtz(this);
    m_tabs->addTab(m_preset, tr("Preset"));
    m_tour = new FormParamPtzTour(m_tabs, &App());
    m_tabs->addTab(m_tour, tr("Tour"));
    m_track = new FormParamPtzTrack(m_tabs, &App());
    m_tabs->addTab(m_track, tr("Track"));
}

FormParamPtz::~FormParamPtz()
{
    // A press still held is stopped; the light stays as the camera has it.
    Release();
    qApp->removeEventFilter(this);
    // The video widget goes before the scroll area that holds it.
    m_preview->Close();
}

void FormParamPtz::UpdateMac(const QString& mac)
{
    // Another camera: what runs on the last one ends there.
    if (mac != Mac())
        EndRunning();
    ParamForm::UpdateMac(mac);
    m_preview->UpdateMac(mac);
    m_preset->UpdateMac(mac);
    m_tour->UpdateMac(mac);
    m_track->UpdateMac(mac);
}

void FormParamPtz::SetPositions(std::shared_ptr<params::TabPositions> positions)
{
    if (positions)
        m_positions = std::move(positions);
}

void FormParamPtz::LoadIco()
{
    const QColor colour(QUIConfig::TextColor);
    const struct
    {
        const char* name;
        int glyph;
    } icons[] = {
        {"pushButton_ptzUp", 0xF062},   {"pushButton_ptzDown", 0xF063},
        {"pushButton_ptzLeft", 0xF060}, {"pushButton_ptzRight", 0xF061},
        {"pushButton_ptzStop", 0xF04D}, {"pushButton_zoomM", 0xF068},
        {"pushButton_focusM", 0xF068},  {"pushButton_irisM", 0xF068},
        {"pushButton_zoomA", 0xF067},   {"pushButton_focusA", 0xF067},
        {"pushButton_irisA", 0xF067},
    };
    for (const auto& icon : icons) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(icon.name));
        button->setText(QString());
        button->setIcon(QIcon(IconHelper::getPixmap(colour.isValid() ? colour : QColor(Qt::black),
                                                     icon.glyph, 14, 15, 15)));
    }
}

void FormParamPtz::Load()
{
    LoadIco();
    // Off until this camera's record says otherwise: a click before that
    // (its read failed) switches on, never from another camera's state.
    m_autoTrack = false;
    SetAutoTrackLook(false);
    m_wiperButton->setStyleSheet(QString());
    SetLightLook(m_light);
    // Each camera starts from the sub stream and software decoding; one
    // with at most two streams plays its main stream.
    m_preview->Prepare();
    m_preview->ResetChoices();
    m_preview->SetStreamChoice(2);
    m_preview->Open(Mac());
    if (!Camera())
        return;
    ShowTabs();
    // The inner tab first (it reads its own list), then the panel's own
    // record: a camera that does not answer type 125 still shows its list.
    RestoreTab();
    Read(m_ptz).Then([this]() {
        m_autoTrack = m_ptz->autotrackenable != 0;
        SetAutoTrackLook(m_autoTrack);
    });
}

void FormParamPtz::SetTab(QWidget* form, const QString& title, int index, bool shown)
{
    const int at = m_tabs->indexOf(form);
    if (shown && at < 0)
        m_tabs->insertTab(std::min(index, m_tabs->count()), form, title);
    else if (!shown && at >= 0)
        m_tabs->removeTab(at);
}

void FormParamPtz::ShowTabs()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const _ZVK_CAPABILITY_SYS_MODULE_S cap = camera->GetSysCapabilityInfo();
    {
        const FillScope quiet(this, {m_tabs});
        SetTab(m_preset, tr("Preset"), 0, true);
        SetTab(m_tour, tr("Tour"), 1, ptz::HasFeature(cap, ptz::kTours));
        SetTab(m_track, tr("Track"), 2, ptz::HasFeature(cap, ptz::kTracks));
    }
    m_autoTrackButton->setVisible(ptz::HasFeature(cap, ptz::kAutoTrack));
    m_wiperButton->setVisible(ptz::HasFeature(cap, ptz::kWiper));
    m_lightButton->setVisible(ptz::HasFeature(cap, ptz::kLight));
}

void FormParamPtz::RestoreTab()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const int index = m_positions->Field(Mac(), kInnerTabField);
    if (m_tabs->currentIndex() == index)
        on_tabWidget_currentChanged(index);
    else
        m_tabs->setCurrentIndex(index);   // an index the widget lacks changes nothing
}

void FormParamPtz::on_tabWidget_currentChanged(int index)
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    m_positions->SetField(Mac(), kInnerTabField, index);
    QWidget* shown = m_tabs->widget(index);
    if (m_shownTab && m_shownTab != shown)
        static_cast<ParamForm*>(m_shownTab)->Leave();
    m_shownTab = shown;
    if (shown == m_preset)
        emit m_preset->RequestParam();
    else if (shown == m_tour)
        emit m_tour->RequestParam();
    else if (shown == m_track)
        emit m_track->RequestParam();
}

void FormParamPtz::OnCloseVideo()
{
    // A press still held ends here: its stop follows it on its camera.
    Release();
    emit m_track->StopTrackRecord();
    m_wiperButton->setStyleSheet(QString());
    LightOff();
    for (ParamForm* tab : {static_cast<ParamForm*>(m_preset), static_cast<ParamForm*>(m_tour),
                           static_cast<ParamForm*>(m_track)})
        tab->Leave();
    m_shownTab = nullptr;
}

void FormParamPtz::SetPtzSpeed(int speed)
{
    m_speed = speed;
    m_slider->setSliderPosition(speed);
    m_speedTip->setText(QString::number(speed));
}

void FormParamPtz::hideEvent(QHideEvent* event)
{
    // The panel is no longer seen (its page or the window hidden): nothing
    // it started goes on unseen.
    EndRunning();
    ParamForm::hideEvent(event);
}

void FormParamPtz::EndRunning()
{
    Release();
    LightOff();
    emit m_track->StopTrackRecord();
}

bool FormParamPtz::LeavesHeldButton(QObject* watched, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::FocusOut:
        return watched == m_heldButton;
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:   // a modal box opened over the window
    case QEvent::Hide:
        return watched == window() || watched == this || watched == m_heldButton;
    case QEvent::ApplicationDeactivate:
        return true;
    default:
        return false;
    }
}

bool FormParamPtz::eventFilter(QObject* watched, QEvent* event)
{
    if (m_held.IsSet() && LeavesHeldButton(watched, event)) {
        QPushButton* button = m_heldButton;
        Release();
        // The button no longer looks held; its own release, if one comes,
        // finds nothing to stop.
        if (button && button->isDown())
            button->setDown(false);
    }
    if (watched == m_slider && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int value = QStyle::sliderValueFromPosition(
                m_slider->minimum(), m_slider->maximum(), qRound(mouse->localPos().x()),
                m_slider->width(), false);
            m_slider->setValue(value);
        }
    }
    return ParamForm::eventFilter(watched, event);
}

void FormParamPtz::Press(uint8_t code)
{
    // A press before the last one's stop (a second pointer) stops that
    // first.
    Release();
    const ptz::Target target{Camera(), Jobs().Lane()};
    if (!target.IsSet())
        return;
    const uint8_t speed = uint8_t(m_speed);
    ptz::Start(target, ptz::Record(code, speed, speed));
    m_held = target;
    // While the press is held, the application's events tell when the user
    // is taken away from the button (see LeavesHeldButton).
    qApp->installEventFilter(this);
}

void FormParamPtz::Release()
{
    m_heldButton = nullptr;
    if (!m_held.IsSet())
        return;
    qApp->removeEventFilter(this);
    const uint8_t speed = uint8_t(m_speed);
    const ptz::Target held = m_held;
    m_held = ptz::Target();
    ptz::Stop(held, ptz::Record(ptz::kStop, speed, speed));
}

void FormParamPtz::on_pushButton_ptzStop_clicked()
{
    const uint8_t speed = uint8_t(m_speed);
    ptz::Stop(ptz::Target{Camera(), Jobs().Lane()}, ptz::Record(ptz::kStop, speed, speed));
}

void FormParamPtz::SetAutoTrackLook(bool on)
{
    m_autoTrackButton->setStyleSheet(on ? QString::fromLatin1(kGreen) : QString());
}

void FormParamPtz::SetLightLook(bool on)
{
    m_lightButton->setStyleSheet(on ? QString::fromLatin1(kGreen) : QString());
}

void FormParamPtz::on_pushButton_autoTrack_clicked()
{
    const bool on = !m_autoTrack;
    m_autoTrack = on;
    SetAutoTrackLook(on);
    // The camera's whole PTZ record is read and written back with the switch
    // alone changed, in one step on its lane: nothing the panel did not read
    // goes back. The program's close waits for it as for a save.
    CallWrite(
        tr("Auto Track"),
        [on](DeviceObject& camera) {
            zvk::ConfigRecordT<ZVK_CFG_PTZ> record;
            std::memset(&record, 0, sizeof record);
            ZVK_RESULT result = camera.GetParam<ZVK_CFG_PTZ>(record, 0, 0);
            if (result != ZVK_OK)
                return result;
            record.autotrackenable = on ? 1 : 0;
            return camera.SetParam<ZVK_CFG_PTZ>(record, 0, 0);
        },
        [](const ZVK_RESULT& result) { return result == ZVK_OK; })
        .Done([this, on](Outcome o) {
            if (o == Outcome::Written)
                return;
            // The switch goes back to what the camera still has.
            if (m_autoTrack == on) {
                m_autoTrack = !on;
                SetAutoTrackLook(!on);
            }
            if (o == Outcome::Failed)
                Inform(CameraForm::tr("Get Parameters"), CameraForm::tr("Failed to get parameters!"));
        });
}

void FormParamPtz::on_pushButton_wiper_clicked()
{
    ptz::Post(ptz::Target{Camera(), Jobs().Lane()}, ZVK_CMD_PTZ_CTRL, ptz::Record(ptz::kWipe));
}

void FormParamPtz::on_pushButton_light_clicked()
{
    if (m_light) {
        LightOff();
        return;
    }
    m_light = true;
    SetLightLook(true);
    m_lightTarget = ptz::Target{Camera(), Jobs().Lane()};
    ptz::Start(m_lightTarget, ptz::Record(ptz::kLightOn));
}

void FormParamPtz::LightOff()
{
    const bool wasOn = m_light;
    m_light = false;
    SetLightLook(false);
    const ptz::Target target = m_lightTarget;
    m_lightTarget = ptz::Target();
    if (wasOn)
        ptz::Stop(target, ptz::Record(ptz::kLightOff));
}
