// "Trigger", the save of the action open in the editor: the checks of what
// the user typed, the action as the editor shows it at the click set into
// each checked camera's own action of the slot, and the relay output test,
// whose time is that of the field the act mode shows, corrected as a save
// corrects it.
#include "formparamtrigger.h"

#include "alarmnames.h"
#include "paramformhelpers.h"

#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <type_traits>

namespace {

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

using Actions = zvk::ConfigRecordT<ZVK_CFG_ACTION>;

}  // namespace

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
        if (IsChanged(r.edit))
            Clamp(r.edit, r.min, r.max);
    }
}

QString FormParamTrigger::VerifySaveName() const
{
    // An untouched name is the camera's own (the field shows its neutral
    // form, whatever its coding) and goes back as read, byte for byte: only
    // a name the user typed is judged.
    if (!IsChanged(m_name))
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

FormParamTrigger::Controls FormParamTrigger::Keys() const
{
    return Controls{m_name,        m_actMode,      m_sd,        m_ftp,           m_email,
                    m_nas,         m_snapStream,   m_snapInterval, m_recordStream, m_recordType,
                    m_recordTime,  m_preRecord,    m_recordAudio, m_timeLapse,    m_frameRateType,
                    m_frameRate,   m_ptzType,      m_ptzId,     m_relayTime,     m_minTime,
                    m_lightTime,   m_frequency,    m_voiceFile, m_voiceNum};
}

ShownValues FormParamTrigger::TakeShown() const
{
    ShownValues shown;
    for (const QWidget* control : EditorControls())
        shown.Take(control, IsChanged(control));
    return shown;
}

void FormParamTrigger::StoreAction(_ZVK_ACTION_S& a, const ShownValues& shown, const Controls& c)
{
    // Always set: the entry is in use (the list shows valid entries only),
    // on this camera's own channel, without a preparation time; the camera
    // takes an entry as the whole action.
    a.valid = 1;
    if (shown.IsEdited(c.name))
        alarmname::Put(a.action_name, shown.Text(c.name));
    a.dev_chn = 0;
    a.prepare_second = 0;
    // action_type stays as read. Every other field is written only when the
    // user changed its control: a value the controls do not offer (a stream
    // the list lacks, a flicker frequency of 3, an act mode of 2, a save bit
    // of a box the type hides) goes back as read.
    if (shown.IsEdited(c.actMode))
        a.act_mode = shown.Value(c.actMode) == 1 ? 1 : 0;
    auto bit = [&shown, &a](const QWidget* box, unsigned mask) {
        if (shown.IsEdited(box))
            a.save_type = shown.Checked(box) ? (a.save_type | mask) : (a.save_type & ~mask);
    };
    bit(c.sd, kSaveSd);
    bit(c.ftp, kSaveFtp);
    bit(c.email, kSaveEmail);
    bit(c.nas, kSaveNas);
    StoreTypeParams(a, shown, c);
}

void FormParamTrigger::StoreTypeParams(_ZVK_ACTION_S& a, const ShownValues& shown, const Controls& c)
{
    // The snapshot count and the relay's status have no control: an action
    // the user left as read keeps the camera's.
    const bool actionEdited = shown.AnyEdited();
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
    auto seconds = [&shown, &a, once, modeEdited](const QWidget* onceEdit, const QWidget* continueEdit) {
        const QWidget* edit = once ? onceEdit : continueEdit;
        if (modeEdited || shown.IsEdited(edit))
            a.action_millisec = uint32_t(shown.Number(edit)) * 1000u;
    };
    switch (a.action_type) {
    case kSnapshot:
        // One picture per trigger, written with the user's changes of the
        // action; untouched, the camera's count goes back.
        if (actionEdited)
            a.param.snap.num = 1;
        choice(c.snapStream, a.param.snap.snap_streamid);
        number(c.snapInterval, a.param.snap.interval);
        break;
    case kRecord:
        choice(c.recordStream, a.param.record.streamid);
        if (shown.IsEdited(c.recordType) || shown.IsEdited(c.recordTime))
            a.action_millisec =
                shown.Value(c.recordType) == 1 ? uint32_t(shown.Number(c.recordTime)) * 1000u : 0u;
        number(c.preRecord, a.param.record.prerectime);
        choice(c.recordAudio, a.param.record.audio);
        choice(c.timeLapse, a.param.record.timelapse);
        if ((shown.IsEdited(c.timeLapse) || shown.IsEdited(c.frameRateType) || shown.IsEdited(c.frameRate))
            && shown.Value(c.timeLapse) == 1)
            a.param.record.timelapse_playfr =
                shown.Value(c.frameRateType) == 1 ? uint8_t(shown.Value(c.frameRate)) : 0;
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
        // The relay action switches the output; its state is 0 with the
        // user's changes of the action (the I/O choice only shows it);
        // untouched, the camera's status goes back.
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
}

void FormParamTrigger::on_pushButton_modSubmit_clicked()
{
    // After a failed read the save says so ("Failed to get parameters!"),
    // as every save does, and no earlier save's outcome stays on the tip.
    VerifyData();
    const QString why = VerifySaveName();
    if (!why.isEmpty()) {
        m_tip->Show(why, false);
        return;
    }
    // What the editor shows at the click: the fill takes the user's edits
    // from it, on the camera in focus's action as read and on each other
    // checked camera's own action in the same slot. The read after a write
    // the camera took shows the action again, with what the user changed
    // since the click (the form base).
    const int slot = m_slot;
    Save(
        m_actions,
        [shown = TakeShown(), c = Keys(), slot](Actions& all) { StoreAction(all[std::size_t(slot)], shown, c); },
        SaveTo::At({}).Writing({static_cast<unsigned long>(slot), 0}).Entry(slot).Tip(m_tip));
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
