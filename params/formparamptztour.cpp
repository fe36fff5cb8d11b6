/*
 * Shows the camera's stored tours as table rows and builds new ones in an editor that stays hidden
 * until asked for. A read brings in presets and tours together; from these two records the table
 * gets the tours in use, while the editor gets the ids still free and the presets to choose from.
 * The stops of a new tour live only as comma-separated text in a read-only field until they are
 * saved. Adding and deleting both end by scheduling a read, so the rows and the free ids are
 * rebuilt from the camera's data.
 */
#include "formparamptztour.h"

#include "paramformhelpers.h"
#include "ptzcommands.h"
#include "ptzlist.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The preset ids of the editor's list, in order.
QStringList ListParts(const QLineEdit* list)
{
    // Splitting an empty text would give one empty part, which would count as a stop; "3,7" gives
    // two parts.
    return list->text().isEmpty() ? QStringList() : list->text().split(QLatin1Char(','));
}

}  // namespace

FormParamPtzTour::FormParamPtzTour(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamPtzTour"));
    setWindowTitle(QStringLiteral("Form"));
    FormRows rows = FormRows::Plain(this);
    rows.column()->setContentsMargins(0, 0, 0, 0);
    m_table = rows.Table({{tr("Tour ID"), tr("Preset"), tr("Delete"), tr("Call")}}, &m_model, 1);

    FormRows add = rows.Group("widget_add", &m_addRow);
    add.Row("label_add", QString(),
            {add.MakeButton("pushButton_add", tr("Add")),
             add.MakeButton("pushButton_cancel", tr("Refresh"))});
    FormRows editor = rows.Group("widget", &m_editor);
    m_tourId = ptzlist::IdCombo(m_editor, "comboBox_tourId");
    editor.Row("label_tourId", tr("Tour ID:"), {m_tourId});
    m_interval = ptzlist::IdCombo(m_editor, "comboBox_interval");
    editor.Row("label_interval", tr("Interval:"),
               {m_interval, editor.MakeLabel("label_intervalTip", tr("(Sec)"))});
    m_presetId = ptzlist::IdCombo(m_editor, "comboBox_presetId");
    m_addPreset = editor.MakeButton("pushButton_persetIdAdd", tr("Add"));
    editor.Row("label_presetId", tr("Preset ID:"), {m_presetId, m_addPreset});
    m_presetList = editor.Edit("label_presetList", tr("Preset List:"), "lineEdit_presetList", 180);
    m_presetList->setReadOnly(true);
    m_addTour = editor.MakeButton("pushButton_addTour", tr("Add"));
    editor.Row("label_buttons", QString(),
               {m_addTour, editor.MakeButton("pushButton_cancelTour", tr("Cancel"))});
    m_editor->hide();
    UpdateTourId();
    // Slots are matched by object name, so this has to follow the creation of the widgets. A
    // button's name and its on_..._clicked slot must be changed together, "pushButton_persetIdAdd"
    // with its spelling included; a mismatch still compiles but leaves the button dead.
    QMetaObject::connectSlotsByName(this);
}

FormParamPtzTour::~FormParamPtzTour() = default;

void FormParamPtzTour::UpdateMac(const QString& mac)
{
    // Compared before the base class is given the new mac, so that a repeated call for the same
    // camera keeps its rows.
    if (mac != Mac())
        ptzlist::ClearRows(m_model);
    ParamForm::UpdateMac(mac);
}

void FormParamPtzTour::Load()
{
    Read(m_presets)
        .Read(m_tours)
        .Then([this]() {
            // Needs both records, hence runs only after both reads. It also empties the stop list,
            // so a tour half built in the editor is dropped by a successful read.
            UpdateTourList();
            m_editor->hide();
        })
        .Done([this](Outcome o) {
            if (o != Outcome::Written)
                ptzlist::ClearRows(m_model);
        });
}

void FormParamPtzTour::UpdateTourList()
{
    ptzlist::ClearRows(m_model);
    // The rows act on the camera they were read from, or not at all.
    const QString from = m_tours.Tag().mac;
    auto acts = [this, from]() { return Jobs().RowFromShownCameraOrSay(from); };
    for (int id = 0; id < int(ZVK_MAX_TOUR); ++id) {
        // A tour's id is its position in the list.
        const _ZVK_PTZ_TOUR_S& tour = (*m_tours)[std::size_t(id)];
        if (!tour.valid)
            continue;
        QStringList stops;
        for (const _ZVK_TOUR_POINT_S& p : tour.points) {
            if (p.used)
                stops << QString::number(p.preset_index);
        }
        auto* presets = new QStandardItem(stops.join(QLatin1Char(',')));
        presets->setToolTip(presets->text());
        // Taken before the append, this is the index the new row will get. It differs from the id
        // once there are gaps: with tours 0 and 3 stored, tour 3 sits in row 1.
        const int row = m_model->rowCount();
        m_model->appendRow({new QStandardItem(QString::number(id)), presets, new QStandardItem(),
                            new QStandardItem()});
        // Column 2 takes Delete and column 3 Call. The handlers check the camera at the click, not
        // when the row is built.
        ptzlist::AddRowButtons(
            this, m_table, m_model, row, 2, id,
            [this, acts](int i) {
                if (acts())
                    DeleteTour(i);
            },
            [this, acts](int i) {
                if (acts())
                    CallTour(i);
            });
    }
    UpdateTourId();
}

// Resets the editor to the complement of the table: with tours 0, 1 and 3 stored, ids 2 and 4 to 7
// are offered.
void FormParamPtzTour::UpdateTourId()
{
    m_tourId->clear();
    m_interval->clear();
    m_presetId->clear();
    m_presetList->clear();
    for (int id = 0; id < int(ZVK_MAX_TOUR); ++id) {
        if (!(*m_tours)[std::size_t(id)].valid)
            m_tourId->addItem(QString::number(id), id);
    }
    m_addRow->setVisible(m_tourId->count() > 0);
    for (int s = 1; s <= 60; ++s)
        m_interval->addItem(QString::number(s), s);
    // Index 2 in a list starting at 1 preselects 3 seconds.
    m_interval->setCurrentIndex(2);
    for (const _ZVK_PRESET_CFG_S& p : *m_presets) {
        if (p.id != 0)
            m_presetId->addItem(QString::number(p.id), int(p.id));
    }
    UpdateAddButtons();
}

void FormParamPtzTour::UpdateAddButtons()
{
    // Nothing to add from an empty choice: no preset, or no free tour id
    // (a tour the camera holds is never written over). The list holds at
    // most the tour's 32 points.
    m_addPreset->setEnabled(m_presetId->count() > 0
                            && ListParts(m_presetList).size() < int(ZVK_MAX_TOUR_POINT));
    m_addTour->setEnabled(m_tourId->count() > 0);
}

void FormParamPtzTour::on_pushButton_add_clicked()
{
    m_editor->show();
}

void FormParamPtzTour::on_pushButton_cancel_clicked()
{
    ScheduleRead();
}

void FormParamPtzTour::on_pushButton_cancelTour_clicked()
{
    m_editor->hide();
}

void FormParamPtzTour::on_pushButton_persetIdAdd_clicked()
{
    if (m_presetId->count() == 0)
        return;
    const int id = CurrentValue(m_presetId);
    const QStringList parts = ListParts(m_presetList);
    if (parts.size() >= int(ZVK_MAX_TOUR_POINT))
        return;
    for (const QString& part : parts) {
        if (part.toInt() == id)
            return;   // a preset stands at most once in a tour
    }
    // Appends at the end, so the order of clicks is the order of the stops: "3,7" and a pick of 12
    // give "3,7,12".
    m_presetList->setText(parts.isEmpty() ? QString::number(id)
                                          : m_presetList->text() + QLatin1Char(',') +
                                                QString::number(id));
    UpdateAddButtons();
}

void FormParamPtzTour::on_pushButton_addTour_clicked()
{
    // The button's state depends on the free ids alone, so an empty stop list is turned away here.
    const QStringList parts = ListParts(m_presetList);
    if (parts.isEmpty() || m_tourId->count() == 0)
        return;
    const int id = CurrentValue(m_tourId);
    const int dwell = CurrentValue(m_interval);
    Save(m_tours,
         [id, dwell, parts](auto& list) {
             _ZVK_PTZ_TOUR_S& tour = list[std::size_t(id)];
             // Clearing the entry first leaves unused points with used at 0, which the table
             // skips. Stops "5,9" with 3 seconds fill points 0 and 1 with presets 5 and 9, both
             // with the same dwell of 3.
             std::memset(&tour, 0, sizeof tour);
             tour.id = uint8_t(id);
             const int n = std::min(parts.size(), int(ZVK_MAX_TOUR_POINT));
             for (int k = 0; k < n; ++k) {
                 tour.points[k].used = 1;
                 tour.points[k].preset_index = uint8_t(parts.at(k).toInt());
                 tour.points[k].timein_terval = uint16_t(dwell);
             }
         },
         SaveTo::At({}).Entry(id).Focus())
        .Done([this, id](Outcome o) {
            // A tour the camera took: its id is not offered again (the read
            // shows the camera's list). One it did not take keeps the
            // user's id and points for the next try.
            if (o == Outcome::Written) {
                // Searched again by id, since the combo may have been refilled while the save was
                // running.
                const int taken = m_tourId->findData(id);
                if (taken >= 0)
                    m_tourId->removeItem(taken);
                UpdateAddButtons();
                ScheduleRead();
            } else if (o == Outcome::Failed) {
                // The write went out and the camera did not take it: said as
                // a refused save says it.
                Inform(CameraForm::tr("Setup Parameters"),
                       QCoreApplication::translate("TipLabel", "Configuration failure!"));
            }
        });
}

void FormParamPtzTour::DeleteTour(int id)
{
    // Looked up by id because row numbers shift as rows are removed.
    const int row = ptzlist::RowOf(m_model, id);
    if (row >= 0)
        m_model->removeRow(row);
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kTourClear, uint8_t(id));
    // The program's close waits for the deletion as for a save.
    CallWrite(
        tr("Delete"),
        [record](DeviceObject& camera) {
            ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record);
            // Only this second command's result is handed on, and the check below accepts any
            // result; the read that follows shows which tours remain.
            return ptz::Run(camera, ZVK_CMD_PTZ_TOUR_DEL, record);
        },
        [](const ZVK_RESULT&) { return true; })
        .Then([this]() { ScheduleRead(); });
}

void FormParamPtzTour::CallTour(int id)
{
    const _ZVK_PTZ_CTRL_S record = ptz::Record(ptz::kTourCall, uint8_t(id));
    // Changes nothing in the stored list, so no read follows.
    Jobs().Send([record](DeviceObject& camera) { ptz::Run(camera, ZVK_CMD_PTZ_CTRL, record); });
}
