#include "formparamtrigger.h"

#include "alarmnames.h"
#include "paramformhelpers.h"

#include "fennick/appconfig.h"
#include "fennick/cameratext.h"
#include "fennick/hcommon.h"
#include "fennick/httpget.h"
#include "forms/shownvalues.h"
#include "ui/iconhelper.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"
#include "video/audiodevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

// The voice file combo's items: the file's index as data, its name as read
// here (the item shows its neutral form).
constexpr int kFileNameRole = Qt::UserRole + 1;

constexpr unsigned kSaveSd = 0x01;
constexpr unsigned kSaveFtp = 0x02;
constexpr unsigned kSaveEmail = 0x04;
constexpr unsigned kSaveNas = 0x10;
// The hardware platform whose cameras have no NAS.
constexpr int kPlatformWithoutNas = 29;
// The PTZ id entry "None": the action keeps the number it has.
constexpr int kNoId = -1;

const char kRelayTestSince[] = "V1.0.3.18-build:20250102170500";

// A field's number; text that is no number counts as 0.
long Number(const QLineEdit* edit)
{
    bool ok = false;
    const long v = edit->text().toLong(&ok, 10);
    return ok ? v : 0;
}

// Clamps a field into [min, max], writing the corrected text back.
long Clamp(QLineEdit* edit, long min, long max)
{
    const long v = std::min(max, std::max(min, Number(edit)));
    edit->setText(QString::number(v));
    return v;
}

QLabel* Hint(FormRows& rows, const char* name, const QString& text)
{
    return rows.MakeLabel(name, text);
}

}  // namespace

FormParamTrigger::FormParamTrigger(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamTrigger"));
    // Wide labels: the longest ("Playback Frame Rate Type:") in both languages.
    FormRows rows = FormRows::Scrolling(this, 200);

    m_table = rows.Table(TableSpec({tr("Action Name"), tr("Edit")}).MinHeight(270), &m_model);

    FormRows area = rows.Group("widget_addArea", &m_area);
    m_type = area.Combo("label_actionType", tr("Trigger Type:"), "comboBox_actionType", 180);
    m_name = area.Edit("label_actionName", tr("Trigger Name:"), "lineEdit_actionName", 180);

    BuildRecordGroups(area);
    BuildDeviceGroups(area);

    m_save = area.MakeButton("pushButton_modSubmit", tr("Save"));
    auto* cancel = area.MakeButton("pushButton_cancel", tr("Cancel"));
    m_activate = area.MakeButton("pushButton_relay_activate", tr("Activate"));
    m_deactivate = area.MakeButton("pushButton_relay_deactivate", tr("Deactivate"));
    QLabel* tip = rows.MakeTip();
    area.Row("label_buttons", QString(), {m_save, cancel, m_activate, m_deactivate});
    rows.Row("label_tip", QString(), {tip});
    m_tip = new TipLabel(tip, this);
    rows.Stretch();

    SetInputRules();

    TrackEdits({m_snapStream, m_snapInterval, m_recordStream, m_recordType, m_recordTime,
                m_recordAudio, m_timeLapse, m_preRecord, m_frameRateType, m_frameRate, m_ptzType,
                m_ptzId, m_actMode, m_relayTime, m_minTime, m_lightTime, m_frequency, m_voiceFile,
                m_voiceNum, m_sd, m_ftp, m_email, m_nas, m_name});

    m_relayGroup->hide();
    m_lightStatusGroup->hide();
    m_type->setEnabled(false);
    // The voice test: the file is fetched once from the camera and played
    // from memory; leaving the page stops it (Leave).
    connect(this, &FormParamTrigger::StopVoiceTest, this, &FormParamTrigger::StopVoice);
    m_chooseFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Vantrel"), start,
                                            tr("Upload Files (*.mp3);;All File (*.*)"));
    };
    InitCtrl();
    QMetaObject::connectSlotsByName(this);
}

void FormParamTrigger::BuildRecordGroups(FormRows& area)
{
    FormRows saveType = area.Group("widget_saveType", &m_saveTypeGroup);
    auto box = [&](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, saveType.parent());
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_sd = box("checkBox_sd", tr("SD"));
    m_ftp = box("checkBox_ftp", tr("FTP"));
    m_email = box("checkBox_email", tr("Email"));
    m_nas = box("checkBox_nas", tr("NAS"));
    saveType.Row("label_saveType", tr("Save Type:"), {m_sd, m_ftp, m_email, m_nas});

    FormRows snap = area.Group("widget_snapInterval", &m_snapGroup);
    m_snapStream = snap.Combo("label_snapStreamID", tr("Straem ID:"), "comboBox_snapStreamID", 180);
    m_snapInterval = snap.MakeEdit("lineEdit_snapInterval", 180);
    snap.Row("label_snapInterval", tr("Interval:"),
             {m_snapInterval, Hint(snap, "label_snapIntervalTip", tr("(1-3600)s"))});

    FormRows record = area.Group("widget_record", &m_recordGroup);
    m_recordStream =
        record.Combo("label_recordStreamID", tr("Stream ID:"), "comboBox_recordStreamID", 180);
    m_preRecord = record.MakeEdit("lineEdit_preRecordTime", 180);
    record.Row("label_preRecordTime", tr("Pre Record Time:"),
               {m_preRecord, Hint(record, "label_preRecordTip", tr("(0-5)s"))});
    m_recordType = record.Combo("label_recordType", tr("RecordTime:"), "comboBox_recordType", 180);
    FormRows recordTime = record.Group("widget_recordTime", &m_recordTimeGroup);
    m_recordTime = recordTime.MakeEdit("lineEdit_recordTime", 180);
    recordTime.Row("label_recordTime", tr("ActionTime:"),
                   {m_recordTime, Hint(recordTime, "label_recordTimeTip", tr("(10-3600)s"))});
    m_recordAudio = record.Combo("label_recordAudio", tr("Record Audio:"), "comboBox_recordAudio", 180);
    m_timeLapse = record.Combo("label_recordTimeLapse", tr("Record TimeLapse:"),
                               "comboBox_recordTimeLapse", 180);
    FormRows playback = record.Group("widget_playback", &m_playbackGroup);
    m_frameRateType = playback.Combo("label_playbackFrameRateType", tr("Playback Frame Rate Type:"),
                                     "comboBox_playbackFrameRateType", 180);
    FormRows frameRate = playback.Group("widget_playbackFrameRate", &m_frameRateGroup);
    m_frameRate = frameRate.Combo("label_playbackFrameRate", tr("Playback Frame Rate:"),
                                  "comboBox_playbackFrameRate", 180);
}

void FormParamTrigger::BuildDeviceGroups(FormRows& area)
{
    FormRows ptz = area.Group("widget_ptz", &m_ptzGroup);
    m_ptzType = ptz.Combo("label_ptzType", tr("PTZ Action Type:"), "comboBox_ptzType", 180);
    m_ptzId = ptz.Combo("label_ptzId", tr("ID:"), "comboBox_ptzId", 180);

    FormRows relay = area.Group("widget_relay", &m_relayGroup);
    m_io = relay.Combo("label_io", tr("I/O:"), "comboBox_io", 180);
    FormRows actMode = area.Group("widget_actionMode", &m_actModeGroup);
    m_actMode = actMode.Combo("label_actionMode", tr("Act Mode:"), "comboBox_actionMode", 180);
    FormRows relayDuration = area.Group("widget_relayDuration", &m_relayDurationGroup);
    m_relayTime = relayDuration.MakeEdit("lineEdit_relayTime", 180);
    relayDuration.Row("label_relayTime", tr("Duration:"),
                      {m_relayTime, Hint(relayDuration, "label_relayTimeTip", tr("(10-3600)s"))});
    FormRows minTime = area.Group("widget_minActionTime", &m_minTimeGroup);
    m_minTime = minTime.MakeEdit("lineEdit_minActionTime", 180);
    minTime.Row("label_minActionTime", tr("Min Action Time:"),
                {m_minTime, Hint(minTime, "label_minActionTimeTip", tr("(1-3600)s"))});
    FormRows frequency = area.Group("widget_lightFrequency", &m_frequencyGroup);
    m_frequency = frequency.Combo("label_lightFrequency", tr("Flicker Frequency:"),
                                  "comboBox_lightFrequency", 180);
    FormRows lightDuration = area.Group("widget_lightDuration", &m_lightDurationGroup);
    m_lightTime = lightDuration.MakeEdit("lineEdit_lightTime", 180);
    lightDuration.Row("label_lightTime", tr("Duration:"),
                      {m_lightTime, Hint(lightDuration, "label_lightTimeTip", tr("(10-3600)s"))});
    FormRows lightStatus = area.Group("widget_lightStatus", &m_lightStatusGroup);
    m_lightStatus = lightStatus.Edit("label_lightStatus", tr("lightStatus:"), "lineEdit_lightStatus", 180);
    m_lightStatus->setReadOnly(true);
    m_lightStatus->setStyleSheet(QStringLiteral("background-color: rgb(200, 200, 200);"));

    FormRows voice = area.Group("widget_voice", &m_voiceGroup);
    m_voiceFile = voice.Combo("label_voiceFile", tr("Voice File:"), "comboBox_voiceFile", 180);
    voice.Row("label_voiceButtons", QString(), {voice.MakeButton("pushButton_voiceFileTest", tr("Test")),
                voice.MakeButton("pushButton_upload", tr("Upload")),
                voice.MakeButton("pushButton_delete", tr("Delete"))});
    FormRows voiceNum = voice.Group("widget_voiceNum", &m_voiceNumGroup);
    m_voiceNum = voiceNum.MakeEdit("lineEdit_voiceNum", 180);
    voiceNum.Row("label_voiceNum", tr("Voice Count:"),
                 {m_voiceNum, Hint(voiceNum, "label_voiceNumTip", tr("(1-20)"))});
}

void FormParamTrigger::SetInputRules()
{
    // Input rules: names of letters and digits, counted in bytes; numbers.
    m_name->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9]+$")), this));
    m_name->setMaxLength(alarmname::kBytes);
    auto* digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this);
    for (QLineEdit* e : {m_snapInterval, m_recordTime, m_relayTime, m_voiceNum, m_preRecord})
        e->setValidator(digits);
    for (QLineEdit* e : {m_snapInterval, m_recordTime, m_relayTime, m_minTime, m_lightTime})
        e->setMaxLength(4);
    m_preRecord->setMaxLength(1);
    m_voiceNum->setMaxLength(2);

    FillChoices(m_recordType, {{tr("Trigger"), 0}, {tr("Custom"), 1}});
    FillChoices(m_recordAudio, {{tr("Close"), 0}, {tr("Open"), 1}});
    FillChoices(m_timeLapse, {{tr("Close"), 0}, {tr("Open"), 1}});
    FillChoices(m_frameRateType, {{tr("Auto"), 0}, {tr("Manual"), 1}});
    FillChoices(m_frameRate, {{"20", 20}, {"25", 25}, {"30", 30}, {"60", 60}, {"120", 120}});
    FillChoices(m_actMode, {{tr("Once"), 1}, {tr("Continue"), 0}});
    FillChoices(m_frequency, {{tr("High"), 0}, {tr("Medium"), 1}, {tr("Low"), 2}});
    FillChoices(m_ptzType, {{tr("Preset"), kPreset}, {tr("Tour"), kTour}, {tr("Track"), kTrack}});
    FillChoices(m_io, {{tr("Normally Closed"), 1}, {tr("Normally Open"), 0}});

    // The groups that follow a choice.
    connect(m_recordType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_recordTimeGroup->setVisible(CurrentValue(m_recordType) == 1); });
    connect(m_timeLapse, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_playbackGroup->setVisible(CurrentValue(m_timeLapse) == 1); });
    connect(m_frameRateType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_frameRateGroup->setVisible(CurrentValue(m_frameRateType) == 1); });
    connect(m_actMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) ApplyActMode(); });
    connect(m_ptzType, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            UpdatePtzIdList(CurrentValue(m_ptzType), CurrentValue(m_ptzType) == kPreset ? 1 : 0);
    });
}

FormParamTrigger::~FormParamTrigger() = default;

void FormParamTrigger::TrackEdits(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls) {
        const QWidget* key = control;
        m_filledState.insert(key, CameraFormWatch::ControlState(control));
        auto mark = [this, key, control]() {
            if (!Watch().IsLoading())
                m_edited.insert(key);
            else
                m_filledState.insert(key, CameraFormWatch::ControlState(control));
        };
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, mark);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, mark);
        else if (auto* box = qobject_cast<QAbstractButton*>(control))
            connect(box, &QAbstractButton::toggled, this, mark);
    }
}

bool FormParamTrigger::IsSupportRelayTest(const QString& version)
{
    return HCommon::isVersionNewer(version, QLatin1String(kRelayTestSince));
}

void FormParamTrigger::InitCtrl()
{
    static const char* const kTypeNames[] = {"", QT_TR_NOOP("Snapshot"), QT_TR_NOOP("Record"),
                                             QT_TR_NOOP("PTZ"),  QT_TR_NOOP("Relay"),
                                             QT_TR_NOOP("Reboot"), QT_TR_NOOP("Light"),
                                             QT_TR_NOOP("Voice")};
    QVector<Choice> types;
    // A camera that reported its capabilities offers the types it supports.
    for (int t = kSnapshot; t <= kVoice; ++t) {
        if (m_cap.valid && !(m_cap.sys_cap_triggeract & (1u << (t - 1))))
            continue;
        types.append({tr(kTypeNames[t]), t});
    }
    FillChoices(m_type, types);
    const int streams = m_sys.streamnum;
    QVector<Choice> snap, record;
    for (int s = 1; s <= streams - 1; ++s) {
        if (s <= 2)
            snap.append({QStringLiteral("Stream%1").arg(s), s});
        record.append({QStringLiteral("Stream%1").arg(s), s});
    }
    FillChoices(m_snapStream, snap);
    FillChoices(m_recordStream, record);
    m_lightStatus->setReadOnly(true);
    m_area->hide();
}

void FormParamTrigger::Load()
{
    // The camera object's copies of what it learnt at login.
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        m_sys = camera->GetSysInfo();
        m_cap = camera->GetSysCapabilityInfo();
        _ZVK_EVENT_DEVICE_INFO_EX info{};
        camera->GetSearchInfo(&info);
        m_relayTest = IsSupportRelayTest(
            QString::fromUtf8(info.SoftwareVer, int(strnlen(info.SoftwareVer, sizeof info.SoftwareVer))));
    }
    // A camera without PTZ refuses its presets, tours and tracks: those lists
    // stay empty and the actions are still shown.
    Read(m_actions)
        .ReadQuiet(m_presets)
        .ReadQuiet(m_tours)
        .ReadQuiet(m_tracks)
        .Read(m_net)
        .Then([this]() {
            m_nas->setVisible(m_sys.hwplatform != kPlatformWithoutNas);
            InitCtrl();
            UpdateActionList();
        })
        .ReadQuiet(m_voice)
        .Then([this]() { UpdateVoiceList(); });
}

void FormParamTrigger::UpdateActionList()
{
    m_model->removeRows(0, m_model->rowCount());
    m_actionsFrom = m_actions.Tag().mac;
    for (int n = 0; n < ZVK_MAX_ACTION; ++n) {
        const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(n)];
        if (a.valid != 1)
            continue;
        const int row = m_model->rowCount();
        auto* item = new QStandardItem(fennick::ShownCameraText(alarmname::Get(a.action_name)));
        item->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow({item, new QStandardItem()});
        auto* edit = new QPushButton(m_table);
        IconHelper::setIconFontIndex(1);
        IconHelper::setIcon(edit, 0xF044, 14);
        edit->setObjectName(QStringLiteral("pushButton_edit%1").arg(n));
        edit->setProperty("id", n);
        const QString from = m_actionsFrom;
        // Opening the editor sends nothing: the rows need only be the shown
        // camera's (its save is checked as every save is), so the editor
        // opens while the voice list is still being read.
        connect(edit, &QPushButton::clicked, this, [this, n, from]() {
            if (from == Mac() && !from.isEmpty())
                Edit(n);
        });
        m_table->setIndexWidget(m_model->index(row, 1), edit);
    }
}

void FormParamTrigger::UpdateVoiceList()
{
    if (!m_voice.IsRead()) {
        // A read the camera failed leaves files of no good read: they act
        // no more. A read not made (the camera in focus is logged out)
        // leaves the list of the camera's last good read, which the checked
        // cameras that are logged in still act on.
        if (Camera())
            m_voiceFrom.clear();
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // A refill is no edit: the file shown is the user's pick while it is
    // still listed, else the file of the action open in the editor.
    const bool picked = m_edited.contains(m_voiceFile);
    const int pick = CurrentValue(m_voiceFile);
    LoadingScope loading(this);
    m_voiceFile->clear();
    m_voiceFrom = m_voice.Tag().mac;
    for (int i = 0; i < ZVK_MAX_VOICE_FILE; ++i) {
        const _ZVK_VOICEFILE_S& f = m_voice->file[i];
        const int length = int(strnlen(f.name, sizeof f.name));
        if (f.used != 1 || length == 0)
            continue;
        // Shown in its neutral form; the requests name the file as read.
        const QString name = QString::fromUtf8(f.name, length);
        m_voiceFile->addItem(fennick::ShownCameraText(name), i);
        m_voiceFile->setItemData(m_voiceFile->count() - 1, name, kFileNameRole);
    }
    m_voiceFile->setCurrentIndex(m_voiceFile->count() > 0 ? 0 : -1);
    if (picked && SelectValue(m_voiceFile, pick)) {
        // Still the user's pick, though refilled.
        m_filledState.insert(m_voiceFile, QVariant());
        return;
    }
    m_edited.remove(m_voiceFile);
    if (!m_area->isHidden() && m_actions.IsRead() && EditedType() == kVoice)
        SelectValue(m_voiceFile, (*m_actions)[std::size_t(m_slot)].param.voice.fileid);
}

int FormParamTrigger::EditedType() const
{
    return (*m_actions)[std::size_t(m_slot)].action_type;
}

void FormParamTrigger::ApplyLayout(int type)
{
    m_saveTypeGroup->setVisible(type == kSnapshot || type == kRecord);
    m_email->setVisible(type == kSnapshot);
    m_sd->setVisible(m_sys.disknum == 1);
    m_snapGroup->setVisible(type == kSnapshot);
    m_recordGroup->setVisible(type == kRecord);
    m_ptzGroup->setVisible(type == kPtz);
    m_actModeGroup->setVisible(type == kRelay || type == kLight || type == kVoice);
    m_frequencyGroup->setVisible(type == kLight);
    m_voiceGroup->setVisible(type == kVoice);
    m_relayDurationGroup->hide();
    m_lightDurationGroup->hide();
    m_minTimeGroup->hide();
    m_voiceNumGroup->hide();
    ApplyActMode();
}

void FormParamTrigger::ApplyActMode()
{
    const bool once = CurrentValue(m_actMode) == 1;
    switch (EditedType()) {
    case kRelay:
        m_minTimeGroup->setVisible(!once);
        m_relayDurationGroup->setVisible(once);
        break;
    case kLight:
        m_minTimeGroup->setVisible(!once);
        m_lightDurationGroup->setVisible(once);
        break;
    case kVoice:
        m_minTimeGroup->hide();
        m_voiceNumGroup->setVisible(once);
        break;
    default:
        m_minTimeGroup->hide();
        break;
    }
}

void FormParamTrigger::UpdatePtzIdList(int command, int id)
{
    m_ptzId->clear();
    if (command == kPreset) {
        for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
            if (p.id != 0)
                m_ptzId->addItem(QString::number(p.id), int(p.id));
        }
    } else if (command == kTour || command == kTrack) {
        for (int n = 0; n < ZVK_MAX_TOUR; ++n) {
            const bool present = command == kTour ? (*m_tours)[std::size_t(n)].valid != 0
                                                  : (*m_tracks)[std::size_t(n)].valid != 0;
            if (present)
                m_ptzId->addItem(QString::number(n), n);
        }
    }
    // A command of the camera's that is none of the three stays as it is.
    if (!SelectValue(m_ptzType, command)) {
        m_ptzType->addItem(QString::number(command), command);
        m_ptzType->setCurrentIndex(m_ptzType->count() - 1);
    }
    // "None": the action keeps the number it has.
    if (!SelectValue(m_ptzId, id)) {
        m_ptzId->addItem(QStringLiteral("None"), kNoId);
        m_ptzId->setCurrentIndex(m_ptzId->count() - 1);
    }
}

void FormParamTrigger::Edit(int slot)
{
    if (slot < 0 || slot >= ZVK_MAX_ACTION)
        return;
    m_slot = slot;
    m_edited.clear();
    const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(slot)];
    LoadingScope loading(this);
    m_area->show();
    m_activate->hide();
    m_deactivate->hide();
    // The action's own type, also when the camera does not offer it now (the
    // selector only shows it; a save never changes it).
    if (!SelectValue(m_type, a.action_type)) {
        m_type->addItem(QString::number(a.action_type), int(a.action_type));
        m_type->setCurrentIndex(m_type->count() - 1);
    }
    m_name->setText(fennick::ShownCameraText(alarmname::Get(a.action_name)));
    SelectValue(m_actMode, a.act_mode != 0 ? 1 : 0);
    const QString seconds = QString::number(a.action_millisec / 1000);
    switch (a.action_type) {
    case kSnapshot:
        SelectValue(m_snapStream, int(a.param.snap.snap_streamid));
        m_snapInterval->setText(QString::number(a.param.snap.interval));
        break;
    case kRecord:
        SelectValue(m_recordStream, int(a.param.record.streamid));
        SelectValue(m_recordType, a.action_millisec != 0 ? 1 : 0);
        m_recordTime->setText(a.action_millisec != 0 ? seconds : QStringLiteral("30"));
        SelectValue(m_recordAudio, a.param.record.audio);
        SelectValue(m_timeLapse, a.param.record.timelapse);
        m_preRecord->setText(QString::number(a.param.record.prerectime));
        SelectValue(m_frameRateType, a.param.record.timelapse_playfr != 0 ? 1 : 0);
        if (a.param.record.timelapse_playfr != 0)
            SelectValue(m_frameRate, a.param.record.timelapse_playfr);
        m_recordTimeGroup->setVisible(a.action_millisec != 0);
        m_playbackGroup->setVisible(a.param.record.timelapse != 0);
        m_frameRateGroup->setVisible(a.param.record.timelapse_playfr != 0);
        break;
    case kPtz:
        FillChoices(m_ptzType,
                    {{tr("Preset"), kPreset}, {tr("Tour"), kTour}, {tr("Track"), kTrack}});
        UpdatePtzIdList(a.param.ptz.cmd,
                        a.param.ptz.cmd == kPreset ? a.param.ptz.param2 : a.param.ptz.param1);
        break;
    case kRelay:
        SelectValue(m_io, int(a.param.alarm_do.status));
        m_relayTime->setText(seconds);
        m_minTime->setText(seconds);
        break;
    case kLight:
        m_lightStatus->setText(QString::number(a.param.light.status));
        m_lightTime->setText(seconds);
        m_minTime->setText(seconds);
        m_frequency->setCurrentIndex(a.param.light.light_frequency < 3 ? a.param.light.light_frequency : 1);
        break;
    case kVoice:
        SelectValue(m_voiceFile, a.param.voice.fileid);
        m_voiceNum->setText(QString::number(a.param.voice.num));
        break;
    default:
        break;
    }
    m_sd->setChecked(a.save_type & kSaveSd);
    m_ftp->setChecked(a.save_type & kSaveFtp);
    m_email->setChecked(a.save_type & kSaveEmail);
    m_nas->setChecked(a.save_type & kSaveNas);
    ApplyLayout(a.action_type);
    const bool relayTest = a.action_type == kRelay && m_relayTest;
    m_activate->setVisible(relayTest);
    m_deactivate->setVisible(relayTest);
}

void FormParamTrigger::VerifyData()
{
    // A number the user typed is corrected into its range; one left as read
    // goes back as read, also when the camera keeps it outside the range.
    const struct
    {
        QLineEdit* edit;
        long min, max;
    } ranges[] = {{m_snapInterval, 1, 3600}, {m_recordTime, 10, 3600}, {m_preRecord, 0, 5},
                  {m_relayTime, 10, 3600},   {m_minTime, 1, 3600},     {m_lightTime, 10, 3600},
                  {m_voiceNum, 1, 20}};
    for (const auto& r : ranges) {
        if (Edited(r.edit))
            Clamp(r.edit, r.min, r.max);
    }
}

QString FormParamTrigger::VerifySaveName() const
{
    // An untouched name is the camera's own (the field shows its neutral
    // form, whatever its coding) and goes back as read, byte for byte: only
    // a name the user typed is judged.
    if (!Edited(m_name))
        return QString();
    const QString name = m_name->text();
    if (!alarmname::Fits(name))
        return tr("Action name is too long!");
    for (int n = 0; n < ZVK_MAX_ACTION; ++n) {
        const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(n)];
        if (n != m_slot && a.valid == 1 && alarmname::Get(a.action_name) == name)
            return tr("Action name is repeated, please re-enter!");
    }
    return QString();
}

void FormParamTrigger::on_pushButton_modSubmit_clicked()
{
    if (!m_area->isVisible() && !m_actions.IsRead())
        return;
    VerifyData();
    const QString why = VerifySaveName();
    if (!why.isEmpty()) {
        m_tip->Show(why, false);
        return;
    }
    const int slot = m_slot;
    // What the editor shows at the click: the fill below takes the user's
    // edits from it, on the camera in focus's action as read and on each
    // other checked camera's own action in the same slot.
    ShownValues shown;
    for (QWidget* control : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_actMode),
                             static_cast<QWidget*>(m_sd), static_cast<QWidget*>(m_ftp),
                             static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_nas),
                             static_cast<QWidget*>(m_snapStream), static_cast<QWidget*>(m_snapInterval),
                             static_cast<QWidget*>(m_recordStream), static_cast<QWidget*>(m_recordType),
                             static_cast<QWidget*>(m_recordTime), static_cast<QWidget*>(m_preRecord),
                             static_cast<QWidget*>(m_recordAudio), static_cast<QWidget*>(m_timeLapse),
                             static_cast<QWidget*>(m_frameRateType), static_cast<QWidget*>(m_frameRate),
                             static_cast<QWidget*>(m_ptzType), static_cast<QWidget*>(m_ptzId),
                             static_cast<QWidget*>(m_relayTime), static_cast<QWidget*>(m_minTime),
                             static_cast<QWidget*>(m_lightTime), static_cast<QWidget*>(m_frequency),
                             static_cast<QWidget*>(m_voiceFile), static_cast<QWidget*>(m_voiceNum)})
        shown.Take(control, Edited(control));
    const bool actionEdited = ActionEdited();
    const Controls c{m_name, m_actMode, m_sd, m_ftp, m_email, m_nas, m_snapStream, m_snapInterval,
                     m_recordStream, m_recordType, m_recordTime, m_preRecord, m_recordAudio,
                     m_timeLapse, m_frameRateType, m_frameRate, m_ptzType, m_ptzId, m_relayTime,
                     m_minTime, m_lightTime, m_frequency, m_voiceFile, m_voiceNum};
    Save(m_actions,
         [shown, actionEdited, c, slot](Actions& all) {
             _ZVK_ACTION_S& a = all[std::size_t(slot)];
             // Always set: the entry is in use (the list shows valid entries
             // only), on this camera's own channel, without a preparation
             // time; the camera takes an entry as the whole action.
             a.valid = 1;
             if (shown.IsEdited(c.name))
                 alarmname::Put(a.action_name, shown.Text(c.name));
             a.dev_chn = 0;
             a.prepare_second = 0;
             // action_type stays as read. Every other field is written only
             // when the user changed its control: a value the controls do
             // not offer (a stream the list lacks, a flicker frequency of 3,
             // an act mode of 2, a save bit of a box the type hides) goes
             // back as read.
             // The snapshot count and the relay's status have no control:
             // an action the user left as read keeps the camera's.
             const bool once = shown.Value(c.actMode) == 1;
             const bool modeEdited = shown.IsEdited(c.actMode);
             auto number = [&shown](const QWidget* edit, auto& field) {
                 if (shown.IsEdited(edit))
                     field = std::remove_reference_t<decltype(field)>(shown.Number(edit));
             };
             auto choice = [&shown](const QWidget* combo, auto& field) {
                 if (shown.IsEdited(combo) && shown.Index(combo) >= 0)
                     field = std::remove_reference_t<decltype(field)>(shown.Value(combo));
             };
             auto bit = [&shown, &a](const QWidget* box, unsigned mask) {
                 if (shown.IsEdited(box))
                     a.save_type = shown.Checked(box) ? (a.save_type | mask) : (a.save_type & ~mask);
             };
             auto seconds = [&shown, &a, once, modeEdited](const QWidget* onceEdit, const QWidget* continueEdit) {
                 const QWidget* edit = once ? onceEdit : continueEdit;
                 if (modeEdited || shown.IsEdited(edit))
                     a.action_millisec = uint32_t(shown.Number(edit)) * 1000u;
             };
             if (modeEdited)
                 a.act_mode = once ? 1 : 0;
             bit(c.sd, kSaveSd);
             bit(c.ftp, kSaveFtp);
             bit(c.email, kSaveEmail);
             bit(c.nas, kSaveNas);
             switch (a.action_type) {
             case kSnapshot:
                 // One picture per trigger, written with the user's changes
                 // of the action; untouched, the camera's count goes back.
                 if (actionEdited)
                     a.param.snap.num = 1;
                 choice(c.snapStream, a.param.snap.snap_streamid);
                 number(c.snapInterval, a.param.snap.interval);
                 break;
             case kRecord:
                 choice(c.recordStream, a.param.record.streamid);
                 if (shown.IsEdited(c.recordType) || shown.IsEdited(c.recordTime))
                     a.action_millisec = shown.Value(c.recordType) == 1
                                             ? uint32_t(shown.Number(c.recordTime)) * 1000u : 0u;
                 number(c.preRecord, a.param.record.prerectime);
                 choice(c.recordAudio, a.param.record.audio);
                 choice(c.timeLapse, a.param.record.timelapse);
                 if (shown.IsEdited(c.timeLapse) || shown.IsEdited(c.frameRateType)
                     || shown.IsEdited(c.frameRate)) {
                     if (shown.Value(c.timeLapse) == 1)
                         a.param.record.timelapse_playfr =
                             shown.Value(c.frameRateType) == 1 ? uint8_t(shown.Value(c.frameRate)) : 0;
                 }
                 break;
             case kPtz: {
                 choice(c.ptzType, a.param.ptz.cmd);
                 const int id = shown.Value(c.ptzId);
                 if ((shown.IsEdited(c.ptzType) || shown.IsEdited(c.ptzId)) && id != kNoId) {
                     if (a.param.ptz.cmd == kPreset)
                         a.param.ptz.param2 = uint8_t(id);
                     else
                         a.param.ptz.param1 = uint8_t(id);
                 }
                 break;
             }
             case kRelay:
                 // The relay action switches the output; its state is 0 with
                 // the user's changes of the action (the I/O choice only
                 // shows it); untouched, the camera's status goes back.
                 if (actionEdited)
                     a.param.alarm_do.status = 0;
                 seconds(c.relayTime, c.minTime);
                 break;
             case kReboot:
                 // A reboot action lasts the minute the camera needs.
                 a.action_millisec = 60000;
                 break;
             case kLight:
                 // A light action always switches the light on.
                 a.param.light.status = 1;
                 choice(c.frequency, a.param.light.light_frequency);
                 seconds(c.lightTime, c.minTime);
                 break;
             case kVoice:
                 choice(c.voiceFile, a.param.voice.fileid);
                 number(c.voiceNum, a.param.voice.num);
                 break;
             default:
                 break;
             }
         },
         SaveTo::At({}).Writing({static_cast<unsigned long>(slot), 0}).Entry(slot).Tip(m_tip))
        .Done([this](Outcome o) {
            if (o == Outcome::Written)
                m_edited.clear();
            if (o == Outcome::Written)
                ScheduleRead();
        });
}

void FormParamTrigger::on_pushButton_cancel_clicked()
{
    m_area->hide();
}

// ---------------------------------------------------------------------------
// Voice files and the relay test

QUrl FormParamTrigger::VoiceFileUrl(const QString& host, int port, const QString& folder,
                                    const QString& name)
{
    static const QRegularExpression dotted(QStringLiteral(
        "^(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)(\\.(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)){3}$"));
    if (!dotted.match(host).hasMatch() || port < 1 || port > 65535)
        return QUrl();
    if (name.isEmpty() || name.toUtf8().size() > 63 || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return QUrl();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    const QString path = QStringLiteral("/%1/%2.mp3").arg(folder, name);
    url.setPath(path, QUrl::DecodedMode);
    // The name stays one segment of the camera's own address.
    if (!url.isValid() || url.host() != host || url.path(QUrl::FullyDecoded) != path
        || url.hasQuery() || url.hasFragment())
        return QUrl();
    return url;
}

void FormParamTrigger::on_pushButton_voiceFileTest_clicked()
{
    // The sound is fetched from the camera in focus: it must be logged in.
    if (m_voiceFile->currentIndex() < 0 || !Jobs().RowFromShownCameraOrSay(m_voiceFrom)
        || !Writes().FocusOpenOrSay())
        return;
    const QSharedPointer<DeviceObject> camera = Camera();
    // The camera's own address and web port, as the camera object knows it.
    _ZVK_EVENT_DEVICE_INFO_EX info{};
    camera->GetSearchInfo(&info);
    const QString host = QString::fromLatin1(
        info.DeviceIp, int(strnlen(reinterpret_cast<const char*>(info.DeviceIp), sizeof info.DeviceIp)));
    const int port = camera->LoginPortOverride() != 0 ? int(camera->LoginPortOverride())
                                                      : int(info.HttpPort);
    const QString name = m_voiceFile->currentData(kFileNameRole).toString();
    const QUrl first = VoiceFileUrl(host, port, QStringLiteral("audio"), name);
    const QUrl fallback = VoiceFileUrl(host, port, QStringLiteral("customer_audio"), name);
    // The camera plays the file itself; then the page plays it here.
    const qint32 index = qint32(CurrentValue(m_voiceFile));
    QByteArray input(reinterpret_cast<const char*>(&index), int(sizeof index));
    input.append('\0');
    Writes().Command(ZVK_CMD_VOICE_FILE_TEST, input).Done([this, first, fallback](Outcome o) {
        if (o != Outcome::Written || first.isEmpty())
            return;
        StopVoice();
        // Without the sound module the page cannot play the file: it says
        // so instead of fetching it (the camera plays it all the same).
        if (!LoadAudioBackend()) {
            ShowNoSoundModule();
            return;
        }
        FetchVoice(first, fallback);
    });
}

void FormParamTrigger::FetchVoice(const QUrl& first, const QUrl& fallback)
{
    // A voice file is small (an upload is below 20 KB); more is not played.
    constexpr int kMaxSound = 1 << 20;
    constexpr int kFetchMs = 5000;
    m_voiceRequest = first;
    const quint64 fetch = ++m_voiceFetch;
    auto reply = std::make_shared<fennick::HttpGetReply>();
    // Both requests run on the camera's lane; the second only when the
    // first brought no file (it may be among the customer's own).
    Job()
        .Work<fennick::HttpGetReply>([first] { return fennick::HttpGet(first, kMaxSound, kFetchMs); },
                                     [this, fetch, reply, fallback](const fennick::HttpGetReply& r) {
                                         *reply = r;
                                         if (fetch != m_voiceFetch)
                                             return false;   // stopped meanwhile
                                         if (!r.Ok() && !fallback.isEmpty())
                                             m_voiceRequest = fallback;
                                         return r.Ok() || !fallback.isEmpty();
                                     })
        .Work<fennick::HttpGetReply>(
            [reply, fallback] {
                return reply->Ok() ? *reply : fennick::HttpGet(fallback, kMaxSound, kFetchMs);
            },
            [this, fetch](const fennick::HttpGetReply& r) {
                if (fetch == m_voiceFetch && r.Ok())
                    PlayVoice(r.body);
                return true;
            });
}

void FormParamTrigger::PlayVoice(const QByteArray& sound)
{
    if (!m_player) {
        AudioBackend* backend = LoadAudioBackend();   // null: no sound (logged)
        if (!backend) {
            ShowNoSoundModule();
            return;
        }
        m_player = backend->createFilePlayer();
    }
    m_player->stop();
    m_player->play(sound);
}

void FormParamTrigger::ShowNoSoundModule()
{
    m_tip->Show(tr("The sound module could not be loaded: the voice file is not played."), false);
}

void FormParamTrigger::Leave()
{
    ParamForm::Leave();
    StopVoice();
}

void FormParamTrigger::StopVoice()
{
    m_voiceRequest = QUrl();
    ++m_voiceFetch;   // a fetch on its way plays nothing
    if (m_player)
        m_player->stop();
}

void FormParamTrigger::on_pushButton_upload_clicked()
{
    const QString path = m_chooseFile ? m_chooseFile(AppConfig::UploadMp3Path) : QString();
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) {
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("Selected file is not a xxx.mp3 file!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QUIMessageBox::showMessage(QStringLiteral("Vantrel"), tr("File opening failed!"),
                                   QUIMessageBox::Warning, this);
        return;
    }
    if (file.size() >= kVoiceFileLimit) {
        m_tip->Show(tr("The file is too large!"), false);
        return;
    }
    const QByteArray hex = file.readAll().toHex();
    const QString name = QFileInfo(path).fileName();
    file.close();
    if (!Writes().CheckedOrSay())
        return;
    AppConfig::UploadMp3Path = path;
    AppConfig::writeConfig();
    // Every checked and logged-in camera, on the port it logged in on,
    // whether or not the camera in focus is logged in.
    Writes().CheckedCommand(ZVK_CMD_VOICE_FILE_ADD, hex, name.toUtf8(), 0, std::size_t(hex.size()), nullptr)
        .Done([this](Outcome o) {
            if (o == Outcome::Written) {
                m_tip->Show(tr("Add success!"), true);
                RereadVoiceList();
            }
        });
}

void FormParamTrigger::on_pushButton_delete_clicked()
{
    if (!Writes().CheckedOrSay() || m_voiceFile->currentIndex() < 0
        || !Jobs().RowFromShownCameraOrSay(m_voiceFrom))
        return;
    const QString name = m_voiceFile->currentData(kFileNameRole).toString();
    // The camera's file name as plain text, never markup, and in its neutral
    // form: the question shows exactly which file goes.
    if (!Ask(tr("Delete"), fennick::PlainTextMessage(
                               tr("Delete the voice file %1 on the checked cameras?")
                                   .arg(fennick::ShownCameraText(name)))))
        return;
    Writes().CheckedCommand(ZVK_CMD_VOICE_FILE_DEL, name.toUtf8(), QByteArray(),
                   static_cast<unsigned long>(CurrentValue(m_voiceFile)), 0, m_tip)
        .Done([this](Outcome o) {
            if (o == Outcome::Written)
                RereadVoiceList();
        });
}

void FormParamTrigger::RereadVoiceList()
{
    ReadQuiet(m_voice).Then([this]() { UpdateVoiceList(); });
}

void FormParamTrigger::on_pushButton_relay_activate_clicked()
{
    if (!Writes().FocusOpenOrSay())
        return;
    // The time of the field the act mode shows, corrected as a save would.
    VerifyData();
    const bool once = CurrentValue(m_actMode) == 1;
    const unsigned long ms = static_cast<unsigned long>(Number(once ? m_relayTime : m_minTime)) * 1000u;
    Writes().Command(ZVK_CMD_RELAY_OUTPUT_ON, QByteArray(), QByteArray(), ms, m_tip);
}

void FormParamTrigger::on_pushButton_relay_deactivate_clicked()
{
    if (!Writes().FocusOpenOrSay())
        return;
    Writes().Command(ZVK_CMD_RELAY_OUTPUT_OFF, QByteArray(), QByteArray(), 0, m_tip);
}
