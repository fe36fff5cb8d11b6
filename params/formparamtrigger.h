// "Trigger": the camera's eight alarm actions (configuration type 50, slot n
// = the action whose "ch" is n), listed by name with an edit button each.
// The editor below the table shows the settings of the action's type
// (snapshot, record, PTZ, relay, reboot, light, voice) and "Save" writes
// that one action back (formparamtrigger_save.cpp): the read after a save
// the camera took shows it again, with what the user changed meanwhile. No
// action is created or removed here and an action's type never changes:
// the type selector only shows it.
//
// The read takes the actions, then the PTZ presets, tours and tracks (a
// camera without PTZ refuses those: its lists are empty), the network ports
// and the alarm voice files; the stream count, disk count and supported
// action types come from what the camera object learnt at login.
//
// The voice group lists the camera's voice files (type 171), plays one on the
// camera, uploads an MP3 file and deletes one (formparamtrigger_voice.cpp);
// Relay actions offer the relay output test on firmware that has it.
#pragma once

#include "paramform.h"

#include "forms/shownvalues.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class FormRows;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class AudioFilePlayer;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TipLabel;

class FormParamTrigger : public ParamForm
{
    Q_OBJECT
public:
    enum Type
    {
        kSnapshot = 1,
        kRecord = 2,
        kPtz = 3,
        kRelay = 4,
        kReboot = 5,
        kLight = 6,
        kVoice = 7,
    };
    enum PtzCommand
    {
        kPreset = 24,
        kTour = 29,
        kTrack = 108,
    };

    explicit FormParamTrigger(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamTrigger() override;

    // Also ends the voice test's sound.
    void Leave() override;

    // The slot being edited.
    int EditedSlot() const { return m_slot; }
    // The largest voice file the camera takes, in bytes (a file of this size
    // is refused).
    static constexpr int kVoiceFileLimit = 20480;
    // Whether firmware version text has the relay output test.
    static bool IsSupportRelayTest(const QString& version);
    // The address of a voice file on the camera: http, the camera's own
    // dotted IPv4 address and web port, folder ("audio", "customer_audio")
    // and the file's name as one path segment. Empty when the address, the
    // port or the name cannot be the camera's (a name with a "/", a "\\",
    // "..", a control character, or beyond 63 bytes).
    static QUrl VoiceFileUrl(const QString& host, int port, const QString& folder,
                             const QString& name);
    // The address of the test's last request (tests).
    QUrl VoiceRequest() const { return m_voiceRequest; }
    // The file chooser of the upload (tests answer it).
    void SetFileChooser(std::function<QString(const QString& start)> chooser)
    {
        m_chooseFile = std::move(chooser);
    }

signals:
    void StopVoiceTest();

protected:
    void Load() override;

private slots:
    void on_pushButton_modSubmit_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_voiceFileTest_clicked();
    void on_pushButton_upload_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_relay_activate_clicked();
    void on_pushButton_relay_deactivate_clicked();

private:
    // The constructor's parts: the groups of a snapshot or recording (save
    // types, streams, times), those of the camera's own devices (PTZ, relay,
    // light, voice), and the edits' rules, the choice lists and the groups
    // that follow a choice.
    void BuildRecordGroups(FormRows& area);
    void BuildDeviceGroups(FormRows& area);
    void SetInputRules();
    void InitCtrl();
    void UpdateActionList();
    void UpdateVoiceList();
    void RereadVoiceList();
    // Fetches the sound at first (else at fallback) on the camera's lane,
    // then plays it.
    void FetchVoice(const QUrl& first, const QUrl& fallback);
    void PlayVoice(const QByteArray& sound);
    // The tip when the sound module cannot be loaded.
    void ShowNoSoundModule();
    void StopVoice();
    void Edit(int slot);
    void ApplyLayout(int type);
    void ApplyActMode();
    void UpdatePtzIdList(int command, int id);
    void VerifyData();
    QString VerifySaveName() const;
    int EditedType() const;
    // The editor's controls that hold a value: watched by the form
    // (CameraFormWatch), so that a control is the user's edit from their
    // change until the action is opened or read again, or a write the
    // camera took carried it (one put back is no edit).
    const std::vector<QWidget*>& EditorControls() const { return m_editorControls; }
    // What the editor shows at a save's click, and which of it the user
    // edited: the save's fill takes the action from there.
    ShownValues TakeShown() const;
    // The editor's controls, as keys of what a save's click took of them
    // (ShownValues): never touched by the save's fill.
    struct Controls
    {
        const QWidget* name;
        const QWidget* actMode;
        const QWidget* sd;
        const QWidget* ftp;
        const QWidget* email;
        const QWidget* nas;
        const QWidget* snapStream;
        const QWidget* snapInterval;
        const QWidget* recordStream;
        const QWidget* recordType;
        const QWidget* recordTime;
        const QWidget* preRecord;
        const QWidget* recordAudio;
        const QWidget* timeLapse;
        const QWidget* frameRateType;
        const QWidget* frameRate;
        const QWidget* ptzType;
        const QWidget* ptzId;
        const QWidget* relayTime;
        const QWidget* minTime;
        const QWidget* lightTime;
        const QWidget* frequency;
        const QWidget* voiceFile;
        const QWidget* voiceNum;
    };
    Controls Keys() const;
    // The action as the editor showed it at a save's click (shown), set
    // into a, that action of any camera (the camera in focus's as read,
    // another checked camera's own in the same slot): only what the user
    // edited, and what the protocol needs on every write.
    static void StoreAction(_ZVK_ACTION_S& a, const ShownValues& shown, const Controls& c);
    // Its type's settings (StoreAction's part).
    static void StoreTypeParams(_ZVK_ACTION_S& a, const ShownValues& shown, const Controls& c);
    // The save types' bits of an action (save_type).
    static constexpr unsigned kSaveSd = 0x01;
    static constexpr unsigned kSaveFtp = 0x02;
    static constexpr unsigned kSaveEmail = 0x04;
    static constexpr unsigned kSaveNas = 0x10;
    // The PTZ id entry "None": the action keeps the number it has.
    static constexpr int kNoId = -1;

    ParamRecord<ZVK_CFG_ACTION> m_actions;
    ParamRecord<ZVK_CFG_PRESET> m_presets;
    ParamRecord<ZVK_CFG_TOUR> m_tours;
    ParamRecord<ZVK_CFG_TRACK> m_tracks;
    ParamRecord<ZVK_CFG_NET> m_net;
    ParamRecord<ZVK_CFG_VOICE_FILE> m_voice;
    _ZVK_SYS_INFO_S m_sys{};
    _ZVK_CAPABILITY_SYS_MODULE_S m_cap{};
    bool m_relayTest = false;
    int m_slot = 0;
    // The cameras the action rows and the voice files shown were read from:
    // they act on no other (RowFromShownCameraOrSay).
    QString m_actionsFrom;
    QString m_voiceFrom;
    std::vector<QWidget*> m_editorControls;
    std::function<QString(const QString&)> m_chooseFile;
    std::unique_ptr<AudioFilePlayer> m_player;   // of the sound module, made on first play
    QUrl m_voiceRequest;
    quint64 m_voiceFetch = 0;   // the fetch whose sound is played; a stop moves it on

    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QWidget* m_area = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_name = nullptr;
    QWidget* m_saveTypeGroup = nullptr;
    QCheckBox* m_sd = nullptr;
    QCheckBox* m_ftp = nullptr;
    QCheckBox* m_email = nullptr;
    QCheckBox* m_nas = nullptr;
    QWidget* m_snapGroup = nullptr;
    QComboBox* m_snapStream = nullptr;
    QLineEdit* m_snapInterval = nullptr;
    QWidget* m_recordGroup = nullptr;
    QComboBox* m_recordStream = nullptr;
    QLineEdit* m_preRecord = nullptr;
    QComboBox* m_recordType = nullptr;
    QWidget* m_recordTimeGroup = nullptr;
    QLineEdit* m_recordTime = nullptr;
    QComboBox* m_recordAudio = nullptr;
    QComboBox* m_timeLapse = nullptr;
    QWidget* m_playbackGroup = nullptr;
    QComboBox* m_frameRateType = nullptr;
    QWidget* m_frameRateGroup = nullptr;
    QComboBox* m_frameRate = nullptr;
    QWidget* m_ptzGroup = nullptr;
    QComboBox* m_ptzType = nullptr;
    QComboBox* m_ptzId = nullptr;
    QWidget* m_relayGroup = nullptr;
    QComboBox* m_io = nullptr;
    QWidget* m_actModeGroup = nullptr;
    QComboBox* m_actMode = nullptr;
    QWidget* m_relayDurationGroup = nullptr;
    QLineEdit* m_relayTime = nullptr;
    QWidget* m_minTimeGroup = nullptr;
    QLineEdit* m_minTime = nullptr;
    QWidget* m_frequencyGroup = nullptr;
    QComboBox* m_frequency = nullptr;
    QWidget* m_lightDurationGroup = nullptr;
    QLineEdit* m_lightTime = nullptr;
    QWidget* m_lightStatusGroup = nullptr;
    QLineEdit* m_lightStatus = nullptr;
    QWidget* m_voiceGroup = nullptr;
    QComboBox* m_voiceFile = nullptr;
    QWidget* m_voiceNumGroup = nullptr;
    QLineEdit* m_voiceNum = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_deactivate = nullptr;
    TipLabel* m_tip = nullptr;
};
