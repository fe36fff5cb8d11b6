/*
 * Shows a camera's stored PTZ tracks as table rows and sends the commands that record, call and
 * delete them. A read fills m_tracks, which gives the table the valid ids and the editor's combo
 * box the free ones. A record start sets m_recording and remembers the id and target; the camera's
 * answer confirms or undoes it, and the stop goes to that remembered target. A stop or a deletion
 * then schedules a new read, which brings both lists up to date.
 */
#include "formparamptztrack.h"

#include "paramformhelpers.h"
#include "ptzlist.h"

#include "ui/iconhelper.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerGlyph = 0xF110;

}  // namespace

FormParamPtzTrack::FormParamPtzTrack(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPtzTrack"));
    setWindowTitle(QStringLiteral("Form"));
    FormRows rows = FormRows::Plain(this);
    rows.column()->setContentsMargins(0, 0, 0, 0);
    m_table =
        rows.Table({{tr("Track ID"), tr("Track Name"), tr("Delete"), tr("Call")}}, &m_model, 1);

    FormRows add = rows.Group("widget_add", &m_addRow);
    m_refresh = add.MakeButton("pushButton_refresh", tr("Refresh"));
    add.Row("label_add", QString(), {add.MakeButton("pushButton_add", tr("Add")), m_refresh});
    FormRows editor = rows.Group("widget", &m_editor);
    m_trackId = ptzlist::IdCombo(m_editor, "comboBox_trackId");
    editor.Row("label_trackId", tr("Track ID:"), {m_trackId});
    m_record = editor.MakeButton("pushButton_record", tr("Record"));
    m_stop = editor.MakeButton("pushButton_stop", tr("Stop"));
    m_cancel = editor.MakeButton("pushButton_cancel", tr("Cancel"));
    QHBoxLayout* recordRow = editor.Row("label_record", QString(), {m_record, m_stop, m_cancel});
    Q_UNUSED(recordRow);
    m_recordSign = m_editor->findChild<QLabel*>(QStringLiteral("label_record"));
    m_tip = editor.MakeLabel("label_recordTipMessage");
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setMinimumWidth(180);
    m_tip->setStyleSheet(QStringLiteral("#label_recordTipMessage{color:rgb(0,170,255);}"));
    editor.Row("label", QString(), {m_tip});
    m_editor->hide();
    // Taken before a recording paints the button green, as InitRecordBtnStyle() puts this colour
    // back.
    m_buttonColour = m_record->palette().color(QPalette::Button);
    connect(this, &FormParamPtzTrack::StopTrackRecord, this,
            &FormParamPtzTrack::on_pushButton_stop_clicked);
    UpdateTrackId();
    QMetaObject::connectSlotsByName(this);
}

FormParamPtzTrack::~FormParamPtzTrack() = default;

void FormParamPtzTrack::Load()
{
    // A recording ends before the page reads again; the resets below also run when none was
    // active, where the stop returns at once.
    on_pushButton_stop_clicked();
    m_recording = false;
    m_recordId = 0;
    InitRecordBtnStyle();
    m_editor->hide();
    Read(m_tracks).Then([this]() { UpdateTrackList(); }).Done([this](Outcome o) {
        if (o != Outcome::Written)
            ptzlist::ClearRows(m_model);
    });
}

void FormParamPtzTrack::UpdateMac(const QString& mac)
{
    if (mac != Mac())
        ptzlist::ClearRows(m_model);
    ParamForm::UpdateMac(mac);
}

void FormParamPtzTrack::UpdateTrackList()
{
    ptzlist::ClearRows(m_model);
    // The rows act on the camera they were read from, or not at all.
    const QString from = m_tracks.Tag().mac;
    auto acts = [this, from]() { return Jobs().RowFromShownCameraOrSay(from); };
    for (int id = 0; id < int(ZVK_MAX_TRACK); ++id) {
        if (!(*m_tracks)[std::size_t(id)].valid)
            continue;
        // Ids and rows differ once there is a gap: with tracks 0 and 3 valid, track 3 sits in row
        // 1. The buttons therefore carry the id, which still holds after a row above is removed.
        const int row = m_model->rowCount();
        m_model->appendRow({new QStandardItem(QString::number(id)),
                            new QStandardItem(tr("Track%1").arg(id)), new QStandardItem(),
                            new QStandardItem()});
        ptzlist::AddRowButtons(
            this, m_table, m_model, row, 2, id,
            [this, acts](int i) {
                if (acts())
                    DeleteTrack(i);
            },
            [this, acts](int i) {
                if (acts())
                    CallTrack(i);
            });
    }
    UpdateTrackId();
}

// Offers the ids without a valid track: with 0 and 3 taken out of eight, the list is 1, 2, 4, 5,
// 6, 7. With no id free, the add row is hidden and recording disabled.
void FormParamPtzTrack::UpdateTrackId()
{
    m_trackId->clear();
    for (int id = 0; id < int(ZVK_MAX_TRACK); ++id) {
        if (!(*m_tracks)[std::size_t(id)].valid)
            m_trackId->addItem(QString::number(id), id);
    }
    m_addRow->setVisible(m_trackId->count() > 0);
    m_record->setEnabled(m_trackId->count() > 0 && !m_recording);
}

void FormParamPtzTrack::InitRecordBtnStyle()
{
    m_recordSign->clear();
    QPalette palette = m_record->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Button, m_buttonColour);
    m_record->setPalette(palette);
    // A start that never reached the camera leaves no button disabled.
    SetRecordButtons(true);
}

void FormParamPtzTrack::SetRecordButtons(bool enabled)
{
    m_stop->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
    m_refresh->setEnabled(enabled);
}

// Each call raises the generation, and a timer clears the tip only if its own number is still
// current: when tip 6 replaces tip 5 early, the timer of tip 5 leaves it alone. Zero or less sets
// no timer, so the text stays until the next call.
void FormParamPtzTrack::ShowTip(const QString& text, int clearAfterMs)
{
    m_tip->setText(text);
    const int generation = ++m_tipGeneration;
    if (clearAfterMs <= 0)
        return;
    QTimer::singleShot(clearAfterMs, this, [this, generation]() {
        if (generation == m_tipGeneration)
            m_tip->clear();
    });
}

void FormParamPtzTrack::on_pushButton_record_clicked()
{
    if (m_recording || m_trackId->count() == 0)
        return;
    m_recording = true;
    QFont font = IconHelper::getIconFontAwesome();
    font.setPixelSize(18);
    m_recordSign->setFont(font);
    m_recordSign->setText(QString(QChar(kSpinnerGlyph)));
    QPalette palette = m_record->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Button, Qt::green);
    m_record->setPalette(palette);
    SetRecordButtons(false);
    // Kept apart from the combo box, whose choice can change before the stop is sent.
    m_recordId = CurrentValue(m_trackId);
    ShowTip(tr("Ready to record,please wait!"), 0);
    // Set before the answer can arrive, since started() drops a result whose camera is not the one
    // held here.
    m_recordTarget = ptz::Target{Camera(), Jobs().Lane()};
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kTrackRecord, uint8_t(m_recordId));
    // The start goes on the lane's urgent queue, so that its stop can never
    // overtake it (params/ptzcommands.h).
    const ptz::Target target = m_recordTarget;
    auto started = [this, target](ZVK_RESULT result) {
        if (!m_recording || m_recordTarget.camera != target.camera)
            return;   // stopped meanwhile
        if (result == ZVK_OK) {
            ShowTip(tr("Recording!"), 1000);
            SetRecordButtons(true);
            return;
        }
        // The camera is gone or refused the start: nothing records, and
        // the form is back where it was.
        m_recording = false;
        m_recordTarget = ptz::Target();
        InitRecordBtnStyle();
        ShowTip(QString(), 0);
        UpdateTrackId();
    };
    // Without a target the failure branch runs directly, giving the same clean-up as a refusal by
    // the camera.
    if (!target.IsSet()) {
        started(kNotLoggedIn);
        return;
    }
    ptz::Start(target, record, this, started);
}

void FormParamPtzTrack::on_pushButton_stop_clicked()
{
    if (!m_recording)
        return;
    // Until another recording starts, a late answer to this start is now dropped.
    m_recording = false;
    InitRecordBtnStyle();
    // Copied before the reset below: the stop needs the camera and lane of the start, whatever
    // camera is shown now.
    const ptz::Target target = m_recordTarget;
    m_recordTarget = ptz::Target();
    if (!target.IsSet())
        return;
    ptz::Stop(target, ptz::Record(ptz::kTrackStop, uint8_t(m_recordId)));
    ShowTip(tr("Stop recording!"), 200);
    ScheduleRead();
}

void FormParamPtzTrack::on_pushButton_add_clicked()
{
    m_editor->show();
    on_pushButton_stop_clicked();
}

void FormParamPtzTrack::on_pushButton_cancel_clicked()
{
    m_editor->hide();
}

void FormParamPtzTrack::on_pushButton_refresh_clicked()
{
    ScheduleRead();
}

void FormParamPtzTrack::DeleteTrack(int id)
{
    // The row goes at once, without waiting for the camera; the read scheduled at the end rebuilds
    // the list from what the camera holds and settles which ids are free.
    const int row = ptzlist::RowOf(m_model, id);
    if (row >= 0)
        m_model->removeRow(row);
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kTrackClear, uint8_t(id));
    // The program's close waits for the deletion as for a save.
    CallWrite(
        tr("Delete"),
        [record](DeviceObject& camera) {
            // The three commands run in this order within one job, and the result passed on is
            // that of the closing stop.
            ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record);
            ptz::Run(camera, ZVK_CMD_PTZ_TRACK_DEL, record);
            return ptz::Run(camera, ZVK_CMD_PTZ_CTRL, ptz::Record(ptz::kStop));
        },
        [](const ZVK_RESULT&) { return true; })
        .Then([this]() { ScheduleRead(); });
}

void FormParamPtzTrack::CallTrack(int id)
{
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kTrackCall, uint8_t(id));
    // Sent without a follow-up: the result is not used, and the lists stay as they are.
    Jobs().Send([record](DeviceObject& camera) { ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record); });
}
