#include "formparamio.h"

#include "formparamweektime.h"
#include "paramformhelpers.h"

#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using In = zvk::ConfigRecordT<ZVK_CFG_ALARM_IO>;
using Out = zvk::ConfigRecordT<ZVK_CFG_ALARM_DO>;

}  // namespace

FormParamIO::FormParamIO(QWidget* parent, FennickApp* controller) : DetectionForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamIO"));
    FormRows rows = FormRows::Scrolling(this);
    FormRows in = rows.GroupBox("groupBox_alarmIn", tr("Alarm In Port"));
    m_inGroup = in.parent();
    QComboBox* inChannel =
        AddChannelRow(in, "widget_alarmInChn", "label_alarmInChn", "comboBox_alarmInChn", &m_inRow);
    AddSwitchRow(in, false);
    m_level = in.Combo("label_activeLevel", tr("Type:"), "comboBox_activeLevel", 105);
    AddDurationRow(in);
    AddActionTable(in);
    FormRows out = rows.GroupBox("groupBox_alarmOut", tr("Alarm Out Port"));
    m_outGroup = out.parent();
    QComboBox* outChannel = AddChannelRow(out, "widget_alarmOutChn", "label_alarmOutChn",
                                          "comboBox_alarmOutChn", &m_outRow);
    m_outLevel = out.Combo("label_alarmOutIoStatus", tr("Type:"), "comboBox_alarmOutIoStatus", 105);
    AddButtonRow(rows);
    rows.Stretch();

    m_inPort = new KeySelector(inChannel, this, [this]() { ScheduleRead(); });
    m_outPort = new KeySelector(outChannel, this, [this]() { ScheduleRead(); });
    const QVector<Choice> levels = {{tr("Normally Closed"), 1}, {tr("Normally Open"), 0}};

    auto& bi = Bind(m_in);
    bi.Check(m_open, &In::on);
    bi.Choice(m_level, &In::type, levels);
    BindDuration(bi, m_duration, &In::persistent);
    Bind(m_out).Choice(m_outLevel, &Out::type, levels);
    QMetaObject::connectSlotsByName(this);
}

FormParamIO::~FormParamIO() = default;

void FormParamIO::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const _ZVK_SYS_INFO_S sys = camera->GetSysInfo();
    m_inputs = sys.alarmin;
    m_outputs = sys.alarmout;
    LoadingScope loading(this);
    SetChannels(m_inPort, m_inRow, m_inputs);
    SetChannels(m_outPort, m_outRow, m_outputs, QStringLiteral("Channel %1"));
    m_inGroup->setVisible(m_inputs > 0);
    m_outGroup->setVisible(m_outputs > 0);
}

void FormParamIO::Load()
{
    // A group the camera does not have is not read.
    if (m_inputs > 0) {
        FormJob job = Read(m_in, m_inPort->Key());
        job.Read(ActionsRecord()).Then([this]() { ShowActions(m_in->action, true); });
        if (m_outputs > 0)
            job.Read(m_out, m_outPort->Key());
    } else if (m_outputs > 0) {
        Read(m_out, m_outPort->Key());
    }
}

CameraPopup* FormParamIO::MakeTimePopup()
{
    return new FormParamIOTime(nullptr, &App());
}

void FormParamIO::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite())
        return;
    if (m_inputs <= 0 && m_outputs <= 0) {
        // Both groups are hidden: the camera has nothing to save. A camera
        // that is gone gets the frame's refusal instead.
        if (Camera())
            m_tip->Show(tr("The device has no alarm input or output!"), false);
        else
            Save(m_out, SaveTo::At(m_outPort->Key()).Tip(m_tip));
        return;
    }
    // No earlier save's outcome stands beside this one (the input's save
    // shows its own outcome on the tip only once it is over).
    m_tip->ClearOutcome();
    if (m_inputs <= 0) {
        Save(m_out, SaveTo::At(m_outPort->Key()).Tip(m_tip));
        return;
    }
    // Both records as the screen shows them at the click: the output goes
    // out only after the camera took the input, and an edit made
    // meanwhile is the next save's.
    using Checked = CameraFormWrite::CheckedCamera;
    const auto input = Writes().Prepare(
        m_in, [links = ActionLinks()](In& r) { links(r.action); }, SaveTo::At(m_inPort->Key()), Checked::Now);
    if (!input)
        return;
    const auto output = m_outputs > 0
                            ? Writes().Prepare(m_out, SaveTo::At(m_outPort->Key()).Tip(m_tip), Checked::Now)
                            : CameraFormWrite::PreparedSave();
    // An output the save refused at the click (said in its box) leaves the
    // input's save without a success beside it.
    const bool outputRefused = m_outputs > 0 && !output;
    input.Send().Done([this, output, outputRefused](Outcome o) {
        if (o == Outcome::Refused || outputRefused)
            return;
        if (o != Outcome::Written || !output) {
            if (o == Outcome::Written)
                m_tip->Success();
            else
                m_tip->Failure();
            return;
        }
        // The output after the input's save has ended.
        QTimer::singleShot(0, this, [output]() { output.Send(); });
    });
}
