#include "formparamptzpreset.h"

#include "paramformhelpers.h"
#include "ptzcommands.h"
#include "ptzlist.h"

#include "forms/listtable.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kFirstId = 1;
constexpr int kLastId = 254;   // ids offered for a new preset

}  // namespace

FormParamPtzPreset::FormParamPtzPreset(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPtzPreset"));
    setWindowTitle(QStringLiteral("Form"));
    FormRows rows = FormRows::Plain(this);
    rows.column()->setContentsMargins(0, 0, 0, 0);
    rows.column()->setSpacing(6);
    m_table = rows.Table(
        {{tr("Preset ID"), tr("Preset Name"), tr("Channel"), tr("Delete"), tr("Call")}}, &m_model,
        1);

    m_id = ptzlist::IdCombo(this, "comboBox_presetId");
    m_idEdit = rows.MakeEdit("lineEdit_presetId");
    m_idEdit->setFixedWidth(60);
    m_idEdit->setMaxLength(3);
    m_idEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([1-9]|[1-9]\\d|1\\d{2}|2[0-4]\\d|25[0-4])$")), this));
    rows.Row("label_presetId", tr("Preset ID:"),
             {m_id, m_idEdit, rows.MakeLabel("label_presetIdTip", QStringLiteral("(1-254)")),
              rows.MakeButton("pushButton_call", tr("Call"))});
    m_name = rows.Edit("label_presetName", tr("Preset Name:"), "lineEdit_presetName", 180);
    rows.Row("label_3", QString(),
             {rows.MakeButton("pushButton_add", tr("Add")),
              rows.MakeButton("pushButton_refresh", tr("Refresh"))});
    UpdatePresetId();
    QMetaObject::connectSlotsByName(this);
}

FormParamPtzPreset::~FormParamPtzPreset() = default;

void FormParamPtzPreset::UpdateMac(const QString& mac)
{
    if (mac != Mac())
        ptzlist::ClearRows(m_model);
    ParamForm::UpdateMac(mac);
}

void FormParamPtzPreset::Load()
{
    Read(m_presets).Then([this]() { UpdatePresetList(); }).Done([this](Outcome o) {
        if (o != Outcome::Written)
            ptzlist::ClearRows(m_model);
    });
}

bool FormParamPtzPreset::RowActs(const QString& from)
{
    return Jobs().RowFromShownCameraOrSay(from);
}

void FormParamPtzPreset::UpdatePresetList()
{
    // The rows act on the camera they were read from, or not at all.
    const QString from = m_presets.Tag().mac;
    // Camera texts are shown as plain item text, bounded by their field, in
    // their neutral form. All rows go in at once, then their buttons, while
    // the table paints nothing.
    QVector<QStringList> texts;
    QVector<int> ids;
    for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
        if (p.id == 0)
            continue;
        texts.append({QString::number(p.id), fieldtext::Get(p.name), QString::number(p.chn)});
        ids.append(p.id);
    }
    const BulkFill fill(m_table);
    ptzlist::FillRows(m_table, m_model, texts);
    for (int row = 0; row < ids.size(); ++row) {
        const int id = ids[row];
        ptzlist::AddRowButtons(
            this, m_table, m_model, row, 3, id,
            [this, from](int i) {
                if (RowActs(from))
                    DeletePreset(i);
            },
            [this, from](int i) {
                if (RowActs(from))
                    CallPreset(i);
            });
    }
    UpdatePresetId();
}

void FormParamPtzPreset::UpdatePresetId()
{
    ptzlist::FillIds(m_id, kFirstId, kLastId);
    m_idEdit->setText(m_id->currentText());
    m_name->setText(QStringLiteral("preset"));
}

void FormParamPtzPreset::on_comboBox_presetId_currentTextChanged(const QString& text)
{
    if (!text.isEmpty())
        m_idEdit->setText(text);
}

void FormParamPtzPreset::on_lineEdit_presetId_editingFinished()
{
    int id = m_idEdit->text().toInt();
    if (m_id->findData(id) < 0) {
        // An id no longer offered (already used since the last read): back
        // to the current choice.
        id = CurrentValue(m_id);
        m_idEdit->setText(QString::number(id));
    }
    const int index = m_id->findData(id);
    if (index >= 0)
        m_id->setCurrentIndex(index);
}

void FormParamPtzPreset::on_lineEdit_presetName_editingFinished()
{
    if (m_name->text().isEmpty())
        m_name->setText(QStringLiteral("preset"));
}

void FormParamPtzPreset::on_pushButton_call_clicked()
{
    CallPreset(m_idEdit->text().toInt());
}

void FormParamPtzPreset::on_pushButton_add_clicked()
{
    on_lineEdit_presetId_editingFinished();
    if (m_id->count() == 0)
        return;
    const int id = CurrentValue(m_id);
    if (id < kFirstId || id > kLastId)
        return;
    // A name is never cut: one that leaves no room for its zero is refused
    // before anything changes, and the user shortens it.
    if (!fieldtext::Fits(m_name->text(), kNameWidth)) {
        Inform(CameraForm::tr("Setup Parameters"), tr("The preset name is too long!"));
        m_name->setFocus();
        return;
    }
    const QByteArray name = m_name->text().toUtf8();
    Save(m_presets,
         [id, name](auto& list) {
             _ZVK_PRESET_CFG_S& entry = list[std::size_t(id - 1)];
             std::memset(&entry, 0, sizeof entry);
             entry.id = uint8_t(id);
             std::memcpy(entry.name, name.constData(), std::size_t(name.size()));
         },
         SaveTo::At({}).Entry(id - 1).Focus())
        .Done([this, id](Outcome o) {
            // A preset the camera took: its id is not offered again (the
            // read shows the camera's list). One it did not take keeps the
            // user's id and name for the next try.
            if (o == Outcome::Written) {
                const int taken = m_id->findData(id);
                if (taken >= 0)
                    m_id->removeItem(taken);
                ScheduleRead();
            } else if (o == Outcome::Failed) {
                // The write went out and the camera did not take it: said as
                // a refused save says it.
                Inform(CameraForm::tr("Setup Parameters"),
                       QCoreApplication::translate("TipLabel", "Configuration failure!"));
            }
        });
}

void FormParamPtzPreset::on_pushButton_refresh_clicked()
{
    ScheduleRead();
    if (m_panel)
        emit m_panel->RequestParam();
}

void FormParamPtzPreset::DeletePreset(int id)
{
    // The row goes at once; the read after the delete shows the camera's list.
    const int row = ptzlist::RowOf(m_model, id);
    if (row >= 0)
        m_model->removeRow(row);
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kPresetClear, 0, uint8_t(id));
    // The program's close waits for the deletion as for a save.
    CallWrite(
        tr("Delete"),
        [record](DeviceObject& camera) {
            ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record);
            return ptz::Run(camera, ZVK_CMD_PTZ_PRESET_DEL, record);
        },
        [](const ZVK_RESULT&) { return true; })
        .Then([this]() { ScheduleRead(); });
}

void FormParamPtzPreset::CallPreset(int id)
{
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kPresetCall, 0, uint8_t(id));
    Jobs().Send([record](DeviceObject& camera) { ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record); });
}
