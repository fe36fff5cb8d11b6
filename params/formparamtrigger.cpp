// "Trigger": the page, its list of actions and the editor's groups; the
// save of an action is in formparamtrigger_save.cpp, the voice files in
// formparamtrigger_voice.cpp.
#include "formparamtrigger.h"

#include "alarmnames.h"
#include "paramformhelpers.h"

#include "fennick/cameratext.h"
#include "fennick/hcommon.h"
#include "ui/iconhelper.h"
#include "ui/tiplabel.h"
#include "video/audiodevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The hardware platform whose cameras have no NAS.
constexpr int kPlatformWithoutNas = 29;

// Compared with the camera's firmware version to decide whether Edit offers the Activate and
// Deactivate buttons for a relay action.
const char kRelayTestSince[] = "V1.0.3.18-build:20250102170500";

// Makes the label that states a field's range. It is only created here; the caller places it
// beside the edit through Row.
QLabel* Hint(FormRows& rows, const char* name, const QString& text)
{
    return rows.MakeLabel(name, text);
}

}  // namespace

// The order matters: the groups create the controls, SetInputRules fills and connects them, and
// only then are they watched. InitCtrl then sets up the lists for a page without camera data; Load
// calls it again once the data is there.
FormParamTrigger::FormParamTrigger(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamTrigger"));
    // Wide labels: the longest ("Playback Frame Rate Type:") in both languages.
    FormRows rows = FormRows::Scrolling(this, 200);

    m_table = rows.Table(TableSpec({tr("Action Name"), tr("Edit")}).MinHeight(270), &m_model);

    // Everything that belongs to the editor lives in this group, so showing or hiding m_area opens
    // or closes the editor as a whole.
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

    // The editor's controls are the form's watched controls: each is the
    // user's edit from their change until the action is opened or read
    // again, or a write the camera took carried it. A change made while a
    // save runs stays the user's over the read after it.
    m_editorControls = {m_name,         m_actMode,      m_sd,           m_ftp,        m_email,
                        m_nas,          m_snapStream,   m_snapInterval, m_recordStream, m_recordType,
                        m_recordTime,   m_preRecord,    m_recordAudio,  m_timeLapse,  m_frameRateType,
                        m_frameRate,    m_ptzType,      m_ptzId,        m_relayTime,  m_minTime,
                        m_lightTime,    m_frequency,    m_voiceFile,    m_voiceNum};
    for (QWidget* control : m_editorControls)
        Watch().WatchChange(control);

    // ApplyLayout does not touch these two groups, so they remain hidden whichever action is
    // opened.
    m_relayGroup->hide();
    m_lightStatusGroup->hide();
    m_type->setEnabled(false);
    // The voice test: the file is fetched once from the camera and played
    // from memory; leaving the page stops it (Leave).
    connect(this, &FormParamTrigger::StopVoiceTest, this, &FormParamTrigger::StopVoice);
    // getOpenFileName returns a null string when the user cancels, so an empty path has to be
    // taken as no choice.
    m_chooseFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Vantrel"), start,
                                            tr("Upload Files (*.mp3);;All File (*.*)"));
    };
    InitCtrl();
    // Matches slots to children by object name, so the named buttons must exist by now. The edit
    // buttons in the table are made later and are connected by hand in UpdateActionList.
    QMetaObject::connectSlotsByName(this);
}

// Builds the groups for saving, snapshots and recording. Groups nest: the record time and playback
// groups sit inside the record group, and the frame rate inside playback. Hiding an outer group
// therefore hides the inner ones, which is why ApplyLayout only switches m_recordGroup.
void FormParamTrigger::BuildRecordGroups(FormRows& area)
{
    FormRows saveType = area.Group("widget_saveType", &m_saveTypeGroup);
    // Makes a check box as a child of the save type group; Row then places the four boxes on one
    // line.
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

// Builds the groups for PTZ, relay, light and voice actions. The act mode and minimum time groups
// are shared between types, so they stand beside the type groups rather than inside one, and
// ApplyLayout and ApplyActMode switch them separately.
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
    // Shared by relay and light actions in Continue mode; the durations for Once are separate
    // fields.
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
    // Nested in the voice group, so it disappears with it; within a voice action, ApplyActMode
    // shows it only for Once.
    FormRows voiceNum = voice.Group("widget_voiceNum", &m_voiceNumGroup);
    m_voiceNum = voiceNum.MakeEdit("lineEdit_voiceNum", 180);
    voiceNum.Row("label_voiceNum", tr("Voice Count:"),
                 {m_voiceNum, Hint(voiceNum, "label_voiceNumTip", tr("(1-20)"))});
}

// Sets what can be typed, fills the fixed lists and connects the choices that show or hide groups.
// The rules limit characters and length, not the value: 9999 can be typed where the hint says
// 3600, and an empty field is possible too.
void FormParamTrigger::SetInputRules()
{
    // Input rules: names of letters and digits, counted in bytes; numbers.
    m_name->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[a-zA-Z0-9]+$")), this));
    // The limit counts characters, which equals bytes here because the validator admits only ASCII
    // letters and digits.
    m_name->setMaxLength(alarmname::kBytes);
    // One validator serves several edits. setValidator does not take ownership, so the form is its
    // parent and deletes it.
    auto* digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this);
    for (QLineEdit* e : {m_snapInterval, m_recordTime, m_relayTime, m_voiceNum, m_preRecord})
        e->setValidator(digits);
    for (QLineEdit* e : {m_snapInterval, m_recordTime, m_relayTime, m_minTime, m_lightTime})
        e->setMaxLength(4);
    m_preRecord->setMaxLength(1);
    m_voiceNum->setMaxLength(2);

    // The number in each pair is the value that CurrentValue returns and SelectValue looks for. It
    // need not equal the position in the list: in the act mode list, Once comes first but has the
    // value 1.
    FillChoices(m_recordType, {{tr("Trigger"), 0}, {tr("Custom"), 1}});
    FillChoices(m_recordAudio, {{tr("Close"), 0}, {tr("Open"), 1}});
    FillChoices(m_timeLapse, {{tr("Close"), 0}, {tr("Open"), 1}});
    FillChoices(m_frameRateType, {{tr("Auto"), 0}, {tr("Manual"), 1}});
    FillChoices(m_frameRate, {{"20", 20}, {"25", 25}, {"30", 30}, {"60", 60}, {"120", 120}});
    FillChoices(m_actMode, {{tr("Once"), 1}, {tr("Continue"), 0}});
    // Here values and positions are the same, which Edit relies on when it sets the frequency by
    // index.
    FillChoices(m_frequency, {{tr("High"), 0}, {tr("Medium"), 1}, {tr("Low"), 2}});
    FillChoices(m_ptzType, {{tr("Preset"), kPreset}, {tr("Tour"), kTour}, {tr("Track"), kTrack}});
    FillChoices(m_io, {{tr("Normally Closed"), 1}, {tr("Normally Open"), 0}});

    // The groups that follow a choice.
    connect(m_recordType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_recordTimeGroup->setVisible(CurrentValue(m_recordType) == 1); });
    // A combo box that is cleared reports index -1; the test on i ignores that, so a list being
    // refilled does not switch groups.
    connect(m_timeLapse, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_playbackGroup->setVisible(CurrentValue(m_timeLapse) == 1); });
    connect(m_frameRateType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) m_frameRateGroup->setVisible(CurrentValue(m_frameRateType) == 1); });
    connect(m_actMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { if (i >= 0) ApplyActMode(); });
    // activated is sent only when the user picks an entry, unlike currentIndexChanged.
    // UpdatePtzIdList selects entries in this same box, and Edit fills it with the action's own
    // number; neither may start the list over with the default. That default is 1 for presets,
    // whose numbers skip 0, and 0 for tours and tracks.
    connect(m_ptzType, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            UpdatePtzIdList(CurrentValue(m_ptzType), CurrentValue(m_ptzType) == kPreset ? 1 : 0);
    });
}

FormParamTrigger::~FormParamTrigger() = default;

bool FormParamTrigger::IsSupportRelayTest(const QString& version)
{
    return HCommon::isVersionNewer(version, QLatin1String(kRelayTestSince));
}

// Fills the lists that depend on the camera from m_sys and m_cap, and closes the editor. Load must
// therefore have stored both before calling it.
void FormParamTrigger::InitCtrl()
{
    // Indexed by action type, with an empty entry for 0. The names are only marked for translation
    // here; tr() translates them when the list is filled.
    static const char* const kTypeNames[] = {"", QT_TR_NOOP("Snapshot"), QT_TR_NOOP("Record"),
                                             QT_TR_NOOP("PTZ"),  QT_TR_NOOP("Relay"),
                                             QT_TR_NOOP("Reboot"), QT_TR_NOOP("Light"),
                                             QT_TR_NOOP("Voice")};
    QVector<Choice> types;
    // A camera that reported its capabilities offers the types it supports.
    for (int t = kSnapshot; t <= kVoice; ++t) {
        // Type t has bit t - 1: a type numbered 3 is left out when bit 2, mask 4, is clear.
        // Without valid capabilities every type is offered.
        if (m_cap.valid && !(m_cap.sys_cap_triggeract & (1u << (t - 1))))
            continue;
        types.append({tr(kTypeNames[t]), t});
    }
    FillChoices(m_type, types);
    const int streams = m_sys.streamnum;
    QVector<Choice> snap, record;
    // Stream 0 is not offered. With four streams, recording gets 1, 2 and 3 and snapshots 1 and 2;
    // with one stream or none both lists stay empty.
    for (int s = 1; s <= streams - 1; ++s) {
        if (s <= 2)
            snap.append({QStringLiteral("Stream%1").arg(s), s});
        record.append({QStringLiteral("Stream%1").arg(s), s});
    }
    FillChoices(m_snapStream, snap);
    FillChoices(m_recordStream, record);
    m_lightStatus->setReadOnly(true);
    // Closes the editor. Load decides whether to reopen it before this runs, since afterwards
    // m_area is hidden in any case.
    m_area->hide();
}

// Takes the login data from the camera object, then reads in a chain. The action list is built as
// soon as the actions, the PTZ lists and the network record have been dealt with; the voice list
// comes last, so the table does not wait for it.
void FormParamTrigger::Load()
{
    // The camera object's copies of what it learnt at login.
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        m_sys = camera->GetSysInfo();
        m_cap = camera->GetSysCapabilityInfo();
        _ZVK_EVENT_DEVICE_INFO_EX info{};
        camera->GetSearchInfo(&info);
        // The version field may fill its array without a closing zero, so strnlen bounds the
        // length by the array size.
        m_relayTest = IsSupportRelayTest(
            QString::fromUtf8(info.SoftwareVer, int(strnlen(info.SoftwareVer, sizeof info.SoftwareVer))));
    }
    // The read after a save the camera took shows the action saved again,
    // as the camera holds it now, with what the user changed since the
    // click set again over it (the form base); any other read closes the
    // editor.
    const int reopen = Jobs().LoadsAfterWrite() && !m_area->isHidden() ? m_slot : -1;
    // A camera without PTZ refuses its presets, tours and tracks: those lists
    // stay empty and the actions are still shown.
    Read(m_actions)
        .ReadQuiet(m_presets)
        .ReadQuiet(m_tours)
        .ReadQuiet(m_tracks)
        .Read(m_net)
        .Then([this, reopen]() {
            // InitCtrl has to run before Edit: it refills the type and stream lists that Edit
            // selects from, and it hides the area that Edit shows again.
            m_nas->setVisible(m_sys.hwplatform != kPlatformWithoutNas);
            InitCtrl();
            UpdateActionList();
            // A reopen of -1 stops the test before it is used as an index. An action that is no
            // longer valid after the save leaves the editor closed.
            if (reopen >= 0 && (*m_actions)[std::size_t(reopen)].valid == 1)
                Edit(reopen);
        })
        .ReadQuiet(m_voice)
        .Then([this]() { UpdateVoiceList(); });
}

// Rebuilds the table from the actions just read, one row for each valid slot. Slot and row differ
// when there are gaps: valid slots 0 and 3 give rows 0 and 1, but their buttons open 0 and 3.
void FormParamTrigger::UpdateActionList()
{
    m_model->removeRows(0, m_model->rowCount());
    // Remembers which camera these actions were read from, for the check in the edit buttons.
    m_actionsFrom = m_actions.Tag().mac;
    for (int n = 0; n < ZVK_MAX_ACTION; ++n) {
        const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(n)];
        if (a.valid != 1)
            continue;
        // The count before appending is the index of the new row, needed below to place the
        // button.
        const int row = m_model->rowCount();
        auto* item = new QStandardItem(fennick::ShownCameraText(alarmname::Get(a.action_name)));
        item->setTextAlignment(Qt::AlignCenter);
        // The second, empty item makes the cell that the button is laid over. The row has to be in
        // the model before setIndexWidget, which needs a valid index and hands the button to the
        // table.
        m_model->appendRow({item, new QStandardItem()});
        auto* edit = new QPushButton(m_table);
        IconHelper::setIconFontIndex(1);
        IconHelper::setIcon(edit, 0xF044, 14);
        edit->setObjectName(QStringLiteral("pushButton_edit%1").arg(n));
        edit->setProperty("id", n);
        // Each button keeps its own copy, so a click is ignored once the form has moved to another
        // camera while the old rows are still showing.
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

// Takes the type from the action as last read, not from the selector. m_slot must be a valid slot,
// which Edit ensures before anything is laid out.
int FormParamTrigger::EditedType() const
{
    return (*m_actions)[std::size_t(m_slot)].action_type;
}

// Shows the groups that fit an action type. It ends in ApplyActMode, which looks up the type
// through EditedType, so m_slot must already point at the action whose type is passed in.
void FormParamTrigger::ApplyLayout(int type)
{
    m_saveTypeGroup->setVisible(type == kSnapshot || type == kRecord);
    m_email->setVisible(type == kSnapshot);
    // The SD box depends on the camera as well as the type: it is offered only when disknum is
    // exactly 1.
    m_sd->setVisible(m_sys.disknum == 1);
    m_snapGroup->setVisible(type == kSnapshot);
    m_recordGroup->setVisible(type == kRecord);
    m_ptzGroup->setVisible(type == kPtz);
    m_actModeGroup->setVisible(type == kRelay || type == kLight || type == kVoice);
    m_frequencyGroup->setVisible(type == kLight);
    m_voiceGroup->setVisible(type == kVoice);
    // ApplyActMode touches only the groups of the current type, so those left from the previous
    // action are hidden here first. Otherwise a light action opened after a voice action would
    // still show the voice count.
    m_relayDurationGroup->hide();
    m_lightDurationGroup->hide();
    m_minTimeGroup->hide();
    m_voiceNumGroup->hide();
    ApplyActMode();
}

// Shows the field that goes with the act mode: for relay and light, the duration with Once and the
// minimum time with Continue; for voice, the count with Once and nothing with Continue. It runs on
// a change of the mode and at the end of ApplyLayout.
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

// Fills the number list for a PTZ command and selects both command and number. Edit calls it with
// the action's values, the type box with a default number after the user's choice.
void FormParamTrigger::UpdatePtzIdList(int command, int id)
{
    m_ptzId->clear();
    if (command == kPreset) {
        // Presets carry their own number, and 0 marks an entry that is not listed.
        for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
            if (p.id != 0)
                m_ptzId->addItem(QString::number(p.id), int(p.id));
        }
    } else if (command == kTour || command == kTrack) {
        // Tours and tracks are numbered by their position, so 0 is a real number here; both lists
        // are walked to the same limit.
        for (int n = 0; n < ZVK_MAX_TOUR; ++n) {
            const bool present = command == kTour ? (*m_tours)[std::size_t(n)].valid != 0
                                                  : (*m_tracks)[std::size_t(n)].valid != 0;
            if (present)
                m_ptzId->addItem(QString::number(n), n);
        }
    }
    // A command of the camera's that is none of the three stays as it is.
    if (!SelectValue(m_ptzType, command)) {
        // An unknown command, say 9, is added under its plain number so that the box can show it.
        // The number list is then empty, and "None" is selected below.
        m_ptzType->addItem(QString::number(command), command);
        m_ptzType->setCurrentIndex(m_ptzType->count() - 1);
    }
    // "None": the action keeps the number it has.
    if (!SelectValue(m_ptzId, id)) {
        // Reached, for example, when an action calls preset 5 and the camera's list has no preset
        // 5, or when that list could not be read.
        m_ptzId->addItem(QStringLiteral("None"), kNoId);
        m_ptzId->setCurrentIndex(m_ptzId->count() - 1);
    }
}

// Opens the editor on one action. The slot is set and the old edit marks are ended before any
// control is filled; the layout comes after the filling, because it depends on the act mode shown.
void FormParamTrigger::Edit(int slot)
{
    if (slot < 0 || slot >= ZVK_MAX_ACTION)
        return;
    // Set before the controls: selecting the act mode below can already run ApplyActMode, which
    // asks EditedType for the action in this slot.
    m_slot = slot;
    // The edits of the action shown before end: the controls show this one.
    Watch().EndMarks(EditorControls());
    const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(slot)];
    // Lives until the method returns and so covers every control set below.
    LoadingScope loading(this);
    m_area->show();
    m_activate->hide();
    m_deactivate->hide();
    // The action's own type, also when the camera does not offer it now (the
    // selector only shows it; a save never changes it).
    if (!SelectValue(m_type, a.action_type)) {
        // The added entry lasts until InitCtrl fills the type list again.
        m_type->addItem(QString::number(a.action_type), int(a.action_type));
        m_type->setCurrentIndex(m_type->count() - 1);
    }
    m_name->setText(fennick::ShownCameraText(alarmname::Get(a.action_name)));
    // Any value other than 0 is shown as Once.
    SelectValue(m_actMode, a.act_mode != 0 ? 1 : 0);
    // Whole seconds, cut and not rounded: 1500 ms is shown as 1.
    const QString seconds = QString::number(a.action_millisec / 1000);
    switch (a.action_type) {
    case kSnapshot:
        SelectValue(m_snapStream, int(a.param.snap.snap_streamid));
        m_snapInterval->setText(QString::number(a.param.snap.interval));
        break;
    case kRecord:
        SelectValue(m_recordStream, int(a.param.record.streamid));
        // A time of 0 means the recording follows the trigger; anything else is a custom time. In
        // the first case the hidden field gets 30, so there is a usable value if the user switches
        // to Custom.
        SelectValue(m_recordType, a.action_millisec != 0 ? 1 : 0);
        m_recordTime->setText(a.action_millisec != 0 ? seconds : QStringLiteral("30"));
        SelectValue(m_recordAudio, a.param.record.audio);
        SelectValue(m_timeLapse, a.param.record.timelapse);
        m_preRecord->setText(QString::number(a.param.record.prerectime));
        // A playback rate of 0 stands for Auto; otherwise the mode is Manual and the rate is
        // selected from the list.
        SelectValue(m_frameRateType, a.param.record.timelapse_playfr != 0 ? 1 : 0);
        if (a.param.record.timelapse_playfr != 0)
            SelectValue(m_frameRate, a.param.record.timelapse_playfr);
        // Set directly because the connected handlers run only when an index changes; two record
        // actions with the same choice would not trigger them.
        m_recordTimeGroup->setVisible(a.action_millisec != 0);
        m_playbackGroup->setVisible(a.param.record.timelapse != 0);
        m_frameRateGroup->setVisible(a.param.record.timelapse_playfr != 0);
        break;
    case kPtz:
        // Filled anew to drop an unknown command that UpdatePtzIdList may have added for an
        // earlier action.
        FillChoices(m_ptzType,
                    {{tr("Preset"), kPreset}, {tr("Tour"), kTour}, {tr("Track"), kTrack}});
        // A preset's number is in param2; tours, tracks and unknown commands have theirs in
        // param1.
        UpdatePtzIdList(a.param.ptz.cmd,
                        a.param.ptz.cmd == kPreset ? a.param.ptz.param2 : a.param.ptz.param1);
        break;
    case kRelay:
        SelectValue(m_io, int(a.param.alarm_do.status));
        // Both fields get the same time, since the action holds only one; the act mode decides
        // which of them is visible.
        m_relayTime->setText(seconds);
        m_minTime->setText(seconds);
        break;
    case kLight:
        m_lightStatus->setText(QString::number(a.param.light.status));
        m_lightTime->setText(seconds);
        m_minTime->setText(seconds);
        // Values 0 to 2 are positions in the list; a larger one, such as 7, is shown as Medium.
        m_frequency->setCurrentIndex(a.param.light.light_frequency < 3 ? a.param.light.light_frequency : 1);
        break;
    case kVoice:
        SelectValue(m_voiceFile, a.param.voice.fileid);
        m_voiceNum->setText(QString::number(a.param.voice.num));
        break;
    default:
        break;
    }
    // save_type holds one bit per target. The boxes are set for all types, although ApplyLayout
    // shows them only for snapshots and recordings.
    m_sd->setChecked(a.save_type & kSaveSd);
    m_ftp->setChecked(a.save_type & kSaveFtp);
    m_email->setChecked(a.save_type & kSaveEmail);
    m_nas->setChecked(a.save_type & kSaveNas);
    ApplyLayout(a.action_type);
    // The test buttons need both a relay action and firmware that passed the version check in
    // Load.
    const bool relayTest = a.action_type == kRelay && m_relayTest;
    m_activate->setVisible(relayTest);
    m_deactivate->setVisible(relayTest);
}

void FormParamTrigger::on_pushButton_cancel_clicked()
{
    // Only hides the editor: the slot and the controls keep their contents until Edit fills them
    // again. Load tests whether the area is hidden, so a cancelled editor is not reopened by the
    // read after a save.
    m_area->hide();
}
