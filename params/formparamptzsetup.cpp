#include "formparamptzsetup.h"

#include "paramformhelpers.h"
#include "ptzcommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_PTZ>;

constexpr int kLabelWidth = 160;

// The field's number clamped to [min, max]; an empty field keeps the value
// read (and shows it again).
template <class T>
void StoreClamped(QLineEdit* edit, T& field, uint32_t min, uint32_t max)
{
    if (edit->text().isEmpty()) {
        edit->setText(QString::number(field));
        return;
    }
    const uint64_t typed = edit->text().toULongLong();
    const uint32_t value = uint32_t(std::min<uint64_t>(std::max<uint64_t>(typed, min), max));
    edit->setText(QString::number(value));
    field = T(value);
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title, QVBoxLayout** column)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    *column = new QVBoxLayout(group);
    return group;
}

}  // namespace

FormParamPtzSetup::FormParamPtzSetup(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPtzSetup"));
    setWindowTitle(QStringLiteral("Form"));
    QVBoxLayout* column = formlayout::ScrollColumn(this);
    QWidget* content = column->parentWidget();
    auto* digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9]*")), this);

    QVBoxLayout* idleColumn = nullptr;
    column->addWidget(Group(content, "groupBox", tr("Idle Action"), &idleColumn));
    FormRows idle(idleColumn->parentWidget(), idleColumn, kLabelWidth);
    m_watchEnable = idle.Check("label", QString(), "checkBox_enableWatch", tr("Enable"));
    m_watchType = idle.Combo("label_watchType", tr("Action Type:"), "comboBox_watchType", 180);
    m_watchId = idle.Combo("label_watchId", tr("Action ID:"), "comboBox_watchId", 180);
    m_watchTime = idle.MakeEdit("lineEdit_watchTime", 180);
    m_watchTime->setMaxLength(4);
    m_watchTime->setValidator(digits);
    idle.Row("label_watchTime", tr("Wait Time:"),
             {m_watchTime, idle.MakeLabel("label_watchTimeTip", tr("(1-3600s)"))});

    QVBoxLayout* powerColumn = nullptr;
    column->addWidget(Group(content, "groupBox_powerUpAction", tr("Power on Action"), &powerColumn));
    FormRows power(powerColumn->parentWidget(), powerColumn, kLabelWidth);
    m_powerType = power.Combo("label_powerUpActionType", tr("Action Type:"),
                              "comboBox_powerUpActionType", 180);
    FormRows idRow = power.Group("widget_powerUpActionId", &m_powerIdRow);
    m_powerId = idRow.Combo("label_powerUpActionId", tr("Action ID:"), "comboBox_powerUpActionId", 180);

    QVBoxLayout* trackColumn = nullptr;
    m_autoTrackGroup = Group(content, "groupBox_autoTrack", tr("Auto-Tracking"), &trackColumn);
    column->addWidget(m_autoTrackGroup);
    FormRows track(m_autoTrackGroup, trackColumn, kLabelWidth);
    m_autoTrack = track.Check("label_2", QString(), "checkBox_autoTrack", tr("Enable auto-tracking"));
    m_returnTime = track.MakeEdit("lineEdit_autoTrack", 180);
    m_returnTime->setMaxLength(3);
    m_returnTime->setValidator(digits);
    track.Row("label_3", tr("Target Lose Return Time:"),
              {m_returnTime, track.MakeLabel("label_4", tr("(10-120)s"))});

    FormRows rows(content, column, kLabelWidth);
    m_tip = AddSaveRow(rows, true, {}, "label_8").tip;
    rows.Stretch();

    FillPowerTypes();

    auto& b = Bind(m_ptz);
    b.Check(m_watchEnable, &R::watchenable);
    b.Choice(m_watchType, &R::watchactiontype, {{tr("Preset"), kPreset}});
    // The ids, the power-on type and its id depend on the lists read after
    // the record (ShowLists); a save takes the ids only from a list shown,
    // and only what the user picked: an id or type the lists lack (a preset
    // the list does not hold, a type this program does not offer) goes back
    // as read while its control is untouched.
    b.Field(
        m_watchId, [](const R&) {},
        [this](R& r) {
            if (IsChanged(m_watchId) && m_watchId->currentIndex() >= 0)
                r.watchaction = uint8_t(CurrentValue(m_watchId));
        })
        .Writes(&R::watchaction);
    // A time the user typed is corrected into its range, as the hints say;
    // an emptied field, or one left as read, goes back as read.
    b.Field(
        m_watchTime, [this](const R& r) { m_watchTime->setText(QString::number(r.watchtime)); },
        [this](R& r) {
            if (IsChanged(m_watchTime))
                StoreClamped(m_watchTime, r.watchtime, 1, 3600);
        })
        .Writes(&R::watchtime);
    b.Field(
        m_powerType, [](const R&) {},
        [this](R& r) {
            if (IsChanged(m_powerType))
                r.poweractiontype = uint8_t(CurrentValue(m_powerType));
            if ((IsChanged(m_powerType) || IsChanged(m_powerId)) && IdRowShown()
                && m_powerId->currentIndex() >= 0)
                r.poweraction = uint8_t(CurrentValue(m_powerId));
        })
        .Writes(&R::poweractiontype, &R::poweraction);
    b.Check(m_autoTrack, &R::autotrackenable);
    b.Field(
        m_returnTime,
        [this](const R& r) { m_returnTime->setText(QString::number(r.targetlostreturntime)); },
        [this](R& r) {
            if (IsChanged(m_returnTime))
                StoreClamped(m_returnTime, r.targetlostreturntime, 10, 120);
        })
        .Writes(&R::targetlostreturntime);
    Watch().WatchChanges({m_powerId});
    QMetaObject::connectSlotsByName(this);
}

FormParamPtzSetup::~FormParamPtzSetup() = default;

void FormParamPtzSetup::Load()
{
    m_listsRead = false;
    Read(m_ptz).Read(m_presets).Read(m_tours).Read(m_tracks).Then([this]() {
        m_listsRead = true;
        ShowLists();
    });
}

bool FormParamPtzSetup::IdRowShown() const
{
    return !m_powerIdRow->isHidden();
}

void FormParamPtzSetup::FillPowerTypes()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    const _ZVK_CAPABILITY_SYS_MODULE_S cap =
        camera ? camera->GetSysCapabilityInfo() : _ZVK_CAPABILITY_SYS_MODULE_S{};
    const QVector<Choice> all = {{tr("None"), kNone},
                                 {tr("Tour"), kTour},
                                 {tr("Track"), kTrack},
                                 {tr("Preset"), kPreset},
                                 {tr("Last Action"), kLastAction}};
    QVector<Choice> shown;
    if (cap.valid && cap.sys_cap_ptzcfg != 0) {
        // The camera names its functions: newest first, without the types
        // it lacks.
        for (const Choice& c : all) {
            if ((c.value == kTour && !ptz::HasFeature(cap, ptz::kTours))
                || (c.value == kTrack && !ptz::HasFeature(cap, ptz::kTracks)))
                continue;
            shown.prepend(c);
        }
    } else {
        shown = all;
    }
    const FillScope filling(this, {m_powerType});
    FillChoices(m_powerType, shown);
    SelectValue(m_powerType, kNone);
}

void FormParamPtzSetup::ShowLists()
{
    LoadingScope loading(this);
    m_watchId->clear();
    for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
        if (p.id != 0)
            m_watchId->addItem(QString::number(p.id), int(p.id));
    }
    SelectValue(m_watchId, m_ptz->watchaction);
    FillPowerTypes();
    // A type not offered (4, or one the camera lacks) leaves "None".
    {
        const FillScope filling(this, {m_powerType});
        if (IndexOfValue(m_powerType, m_ptz->poweractiontype) >= 0)
            SelectValue(m_powerType, m_ptz->poweractiontype);
    }
    on_comboBox_powerUpActionType_currentIndexChanged(m_powerType->currentIndex());
    const QSharedPointer<DeviceObject> camera = Camera();
    const _ZVK_CAPABILITY_SYS_MODULE_S cap =
        camera ? camera->GetSysCapabilityInfo() : _ZVK_CAPABILITY_SYS_MODULE_S{};
    m_autoTrackGroup->setVisible(ptz::HasFeature(cap, ptz::kAutoTrack));
}

void FormParamPtzSetup::on_comboBox_powerUpActionType_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    m_powerIdRow->hide();
    // The ids of the type picked; a type without ids leaves the list empty,
    // so that it never holds the ids of an earlier pick or camera.
    const FillScope filling(this, {m_powerId});
    m_powerId->clear();
    const int type = CurrentValue(m_powerType);
    if (type != kTour && type != kTrack && type != kPreset)
        return;
    if (type == kTour) {
        for (int id = 0; id < int(ZVK_MAX_TOUR); ++id) {
            if ((*m_tours)[std::size_t(id)].valid)
                m_powerId->addItem(QString::number(id), id);
        }
    } else if (type == kTrack) {
        for (int id = 0; id < int(ZVK_MAX_TRACK); ++id) {
            if ((*m_tracks)[std::size_t(id)].valid)
                m_powerId->addItem(QString::number(id), id);
        }
    } else {
        for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
            if (p.id != 0)
                m_powerId->addItem(QString::number(p.id), int(p.id));
        }
    }
    SelectValue(m_powerId, m_ptz->poweraction);
    m_powerIdRow->show();
}

void FormParamPtzSetup::on_pushButton_save_clicked()
{
    // The ids offered come from the lists: a save waits for all of them (a
    // record read without them would send another camera's ids).
    if (m_ptz.IsRead() && !m_listsRead && !Jobs().IsReadPending()) {
        Inform(CameraForm::tr("Setup Parameters"), CameraForm::tr("Failed to get parameters!"));
        return;
    }
    Save(m_ptz, SaveTo::At({}).Tip(m_tip));
}
