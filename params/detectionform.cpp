/*
 * Builds the rows the detection pages share, fills the linked-action table and opens the pop-up
 * editors; the base of the area editors follows at the end. A page calls the Add functions from
 * its constructor, and they set the members the rest relies on: RebuildChannels and TimeChannel
 * use m_channel, ShowActions uses m_table and m_model. ShowActions keeps the box of each listed
 * action in m_links, and ActionLinks turns the clicked ones into a function that changes a
 * record's ids at a save. An area editor opens its picture, then reads, and closes the picture
 * when it is hidden.
 */
#include "detectionform.h"

#include "alarmnames.h"
#include "formparamweektime.h"
#include "mediapreview.h"
#include "paramformhelpers.h"

#include "fennick/cameratext.h"
#include "fennick/deviceobject.h"
#include "ui/tiplabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kPtzAction = 3;

}  // namespace

DetectionForm::DetectionForm(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    // The page shows: its channels again (the read follows).
    connect(this, &ParamForm::RequestParam, this, [this]() { RebuildChannels(); });
}

DetectionForm::~DetectionForm() = default;

// Label and combo go into a group of their own, so that hiding the widget returned in row takes
// both away.
QComboBox* DetectionForm::AddChannelRow(FormRows& rows, const char* widgetName,
                                        const char* labelName, const char* comboName,
                                        QWidget** row)
{
    FormRows inner = rows.Group(widgetName, row);
    return inner.Combo(labelName, tr("Channel:"), comboName, 105);
}

void DetectionForm::AddVideoChannelRow(FormRows& rows)
{
    QComboBox* combo = AddChannelRow(rows, "widget_chn", "label_chn", "comboBox_chn", &m_channelRow);
    m_channel = new KeySelector(combo, this, [this]() { ScheduleRead(); });
    m_channelRow->hide();
}

QLineEdit* AddIntervalRow(FormRows& rows, int width, const QString& label, const QString& range)
{
    QLineEdit* edit = rows.MakeEdit("lineEdit_detectInterval", width);
    edit->setMaxLength(3);
    // The range is only text beside the field: nothing here checks a typed number against it.
    rows.Row("label_detectInterval", label, {edit, rows.MakeLabel("label_detectIntervalTip", range)});
    return edit;
}

// Without a camera the selector keeps the items it has. A page that never calls AddVideoChannelRow
// has a null m_channel, so it has to override both this and TimeChannel.
void DetectionForm::RebuildChannels()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    LoadingScope loading(this);
    SetChannels(m_channel, m_channelRow, camera->GetSysInfo().channelnum);
}

int DetectionForm::TimeChannel() const
{
    return int(m_channel->Key().channel);
}

void DetectionForm::AddSwitchRow(FormRows& rows, bool area)
{
    m_open = new QCheckBox(tr("Enable"), rows.parent());
    m_open->setObjectName(QStringLiteral("checkBox_open"));
    QPushButton* time = rows.MakeButton("pushButton_time", tr("Schedule"));
    connect(time, &QPushButton::clicked, this, &DetectionForm::OpenTime);
    if (area) {
        QPushButton* areaButton = rows.MakeButton("pushButton_area", tr("Area"));
        connect(areaButton, &QPushButton::clicked, this, &DetectionForm::OpenArea);
        rows.Row("label", QString(), {m_open, time, areaButton});
    } else {
        rows.Row("label", QString(), {m_open, time});
    }
}

QLineEdit* DetectionForm::AddDurationRow(FormRows& rows)
{
    m_duration = rows.MakeEdit("lineEdit_actionTime", 180);
    m_duration->setMaxLength(3);
    // Digits up to 999 can be typed; the limits 3 and 600 are checked by BindDuration, so 700 is
    // accepted here and refused there.
    m_duration->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), this));
    rows.Row("label_actionTime", tr("Duration:"),
             {m_duration, rows.MakeLabel("label_actionTimeTip", tr("(3-600)s"))});
    return m_duration;
}

void DetectionForm::AddActionTable(FormRows& rows)
{
    m_table = rows.Table(TableSpec({tr("Action trigger"), tr("Status")}).MinHeight(200), &m_model);
}

void DetectionForm::AddButtonRow(FormRows& rows)
{
    QPushButton* reset = rows.MakeButton("pushButton_reset", tr("Reset"));
    connect(reset, &QPushButton::clicked, this, &DetectionForm::ResetDefaults);
    const SaveRow save = AddSaveRow(rows, true, {reset});
    m_tip = save.tip;
    save.label->setWordWrap(true);
    save.label->setMinimumWidth(200);
    // Refresh starts again from the first channel, as a page switch does.
    connect(save.refresh, &QPushButton::clicked, this, [this]() { RebuildChannels(); });
}

void DetectionForm::SetChannels(KeySelector* selector, QWidget* row, int count,
                                const QString& format)
{
    QVector<KeySelector::Item> items;
    // A count of 0 still gives one item, so that the selector has a key to read with. The text
    // counts from 1 and the key from 0: with 4 channels the items are 1 to 4 for channels 0 to 3.
    for (int i = 0; i < std::max(count, 1); ++i)
        items.append({format.arg(i + 1), ParamKey{static_cast<unsigned long>(i), 0}});
    selector->SetItems(items);
    if (row)
        row->setVisible(count > 1);
}

void DetectionForm::ShowActions(const int32_t* ids, bool withPtz)
{
    m_model->removeRows(0, m_model->rowCount());
    for (int j = 0; j < ZVK_MAX_ACTION; ++j) {
        // Removing the rows takes their boxes away, so the old pointer is dropped for every slot,
        // also for one that gets no row now.
        m_links[j] = nullptr;
        const _ZVK_ACTION_S& a = (*m_actions)[std::size_t(j)];
        if (a.valid != 1 || (!withPtz && a.action_type == kPtzAction))
            continue;
        // Rows and slots differ once a slot is skipped: with only slots 0 and 2 valid, slot 2 is
        // in row 1, but its box is kept in m_links[2] and shows ids[2].
        const int row = m_model->rowCount();
        auto* name = new QStandardItem(fennick::ShownCameraText(alarmname::Get(a.action_name)));
        name->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow({name, new QStandardItem()});
        QCheckBox* box = formlayout::CheckCell(m_table, m_model->index(row, 1),
                                               QStringLiteral("checkBox_action%1").arg(j), j);
        // Set before the box is watched, so that filling the table is not taken for a click of the
        // user.
        box->setChecked(ids[j] != -1);
        Watch().WatchChange(box);
        m_links[j] = box;
    }
}

bool DetectionForm::ActionsReadOrSay()
{
    if (m_actions.IsRead() && m_actions.Tag().mac == Mac())
        return true;
    // A save or read under way refuses the save itself (Save says why).
    if (Jobs().IsWritePending() || Jobs().IsReadPending())
        return true;
    // A refusal said in a box leaves no earlier save's outcome beside it.
    if (m_tip)
        m_tip->ClearOutcome();
    if (!Writes().CheckedOrSay())
        return false;
    Inform(CameraForm::tr("Setup Parameters"), CameraForm::tr("Failed to get parameters!"));
    return false;
}

std::function<void(int32_t*)> DetectionForm::ActionLinks() const
{
    // Without a good read of this camera's actions the table is not the
    // camera's: the ids go back as read.
    if (!m_actions.IsRead() || m_actions.Tag().mac != Mac())
        return [](int32_t*) {};
    // A link the user did not click goes back as read (also an id the
    // camera keeps in another form than the slot's number).
    std::vector<std::pair<int, int32_t>> links;
    for (int j = 0; j < ZVK_MAX_ACTION; ++j) {
        // A box switched on in slot 2 gives the pair (2, 2), one switched off in slot 5 the pair
        // (5, -1).
        if (m_links[j] && IsChanged(m_links[j]))
            links.emplace_back(j, m_links[j]->isChecked() ? j : -1);
    }
    // The links are copied into the function, so it needs no widget when it runs later for another
    // checked camera's record.
    return [links](int32_t* ids) {
        for (const auto& [j, id] : links)
            ids[j] = id;
    };
}

QSize DetectionForm::AreaSize() const
{
    return ScreenShare(0.5, 0.5);
}

void DetectionForm::OpenTime()
{
    // m_timePopup is a QPointer: it blocks a second editor while the first exists and turns null
    // by itself when that one is deleted.
    if (!Writes().CheckedOrSay() || m_timePopup || Mac().isEmpty())
        return;
    CameraPopup* popup = MakeTimePopup();
    m_timePopup = popup;
    OpenCameraPopup(this, popup, tr("Time"), ScreenShare(0.5, 0.5), Mac(), TimeChannel());
}

void DetectionForm::OpenArea()
{
    if (!Writes().CheckedOrSay() || m_areaPopup || Mac().isEmpty())
        return;
    CameraPopup* popup = MakeAreaPopup();
    if (!popup)
        return;
    m_areaPopup = popup;
    OpenCameraPopup(this, popup, tr("Area"), AreaSize(), Mac(), TimeChannel());
}

void DetectionForm::ResetDefaults()
{
    if (!Camera() || !Writes().CheckedOrSay())
        return;
    Writes().Command(ZVK_CMD_RESET, ResetModules(), QByteArray(), 0, m_tip).Done([this](Outcome o) {
        // Only a refusal skips the read: after any other outcome, a failure included, the camera's
        // values may differ from those shown.
        if (o != Outcome::Refused) {
            RebuildChannels();
            ScheduleRead();
        }
    });
}

// ---------------------------------------------------------------------------
// The area editors

AreaPopup::AreaPopup(QWidget* parent, FennickApp* controller, QSize minimum)
    : CameraPopup(parent, controller)
{
    MediaPreview::Style style;
    style.doubleClickFullWindow = false;
    style.rule = MediaPreview::StreamRule::SubFromThree;
    style.softwareOnly = true;
    style.minimumSize = minimum;
    m_preview = new MediaPreview(this, style, &App());
}

AreaPopup::~AreaPopup() = default;

QGroupBox* AreaPopup::AddBox(const QString& title, int minWidth, int previewStretch, int boxStretch)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_preview->Panel(), 0, 0);
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QStringLiteral("groupBox"));
    box->setAlignment(Qt::AlignHCenter);
    if (minWidth > 0)
        box->setMinimumWidth(minWidth);
    grid->addWidget(box, 0, 1);
    grid->setColumnStretch(0, previewStretch);
    grid->setColumnStretch(1, boxStretch);
    return box;
}

void AreaPopup::AddSaveRow(FormRows& rows, const QString& save, const QString& clear, bool wrap)
{
    QPushButton* saveButton = rows.MakeButton("pushButton_save", save);
    QPushButton* clearButton = rows.MakeButton("pushButton_clean", clear);
    rows.Row("label", QString(), {saveButton, clearButton});
    connect(saveButton, &QPushButton::clicked, this, [this]() { SaveArea(); });
    connect(clearButton, &QPushButton::clicked, this, [this]() { ClearArea(); });
    QLabel* tip = rows.MakeTip();
    tip->setMinimumWidth(150);
    tip->setWordWrap(wrap);
    rows.Row("label_2", QString(), {tip});
    m_tip = new TipLabel(tip, this);
}

void AreaPopup::Load()
{
    // Mac() and Channel() have to be set before this runs, as the picture is opened for them.
    m_preview->Open(Mac(), Channel());
    LoadArea();
}

void AreaPopup::hideEvent(QHideEvent* event)
{
    CameraPopup::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and no
    // Load() follows it, so the picture has to stay open.
    if (!event->spontaneous())
        m_preview->Close();
}
