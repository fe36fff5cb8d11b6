/*
 * Shows what one camera reports about itself in a column of label and value tables. A job on the
 * camera's lane fills a snapshot, and the Show functions then copy it into the cells in a fixed
 * order on the window's thread. A full load and a reload of the media table for another stream
 * share the single m_job; a stream choice made meanwhile is remembered and served by jobEnded. CPU
 * and memory take a separate path, from a monitor thread that runs while its box is ticked. Cells
 * are addressed by table, row and label index, so kGrids and the setValue calls must change
 * together.
 */
#include "formparaminformation.h"

#include "delegateinfo.h"
#include "resourcemonitor.h"

#include "fennick/cameratext.h"
#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "ui/formrows.h"
#include "ui/quimessagebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cstring>

namespace {

// How long closing waits for the monitor before letting it go.
constexpr int kCloseWaitMs = 3000;

// The label grids: one row of labels per table row (value cells at the odd
// columns right of them).
struct Grid
{
    // Sizes of the table's model. The column count must be at least twice the labels in the
    // longest row: four pairs need 8, three need 6. Labels left out of an initializer are null,
    // and the first null ends its row.
    int rows;
    int columns;
    const char* labels[7][4];
};

// Indexed by Table, so the entries must stand in the order of that enum. The texts are
// untranslated sources: QT_TRANSLATE_NOOP marks them for the translation tools, and Tr looks them
// up when a table is built.
const Grid kGrids[FormParamInformation::TableCount] = {
    {4, 8,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "CPU(real-time)"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Memory(real-time)"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Chip"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Sensor")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Channel num"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Stream num"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Alarm in"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Alarm out")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "RS232"),
      QT_TRANSLATE_NOOP("FormParamInformation", "RS485"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Audio in"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Audio out")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "SD card"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Light"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Face"),
      QT_TRANSLATE_NOOP("FormParamInformation", "WIFI")}}},
    {2, 8,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "DHCP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "HTTP port"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Listen port"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Update port")}, {
      QT_TRANSLATE_NOOP("FormParamInformation", "NTP")}}},
    {3, 8,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "Rotation"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Mirror"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Main Stream"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Sub Stream")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Third Stream"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Encode Type"),
      QT_TRANSLATE_NOOP("FormParamInformation", "GOP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Frame Rate")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Bitrate Type"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Bitrate Value"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Quality")}}},
    {2, 6,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "Motion Detection"),
      QT_TRANSLATE_NOOP("FormParamInformation", "I/O Alarm"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Human Vehicle Detection")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Cross Line Detection"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Perimeter Protection"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Face Detection")}}},
    {7, 6,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "ONVIF"),
      QT_TRANSLATE_NOOP("FormParamInformation", "ONVIF Metadata"),
      QT_TRANSLATE_NOOP("FormParamInformation", "ONVIF Time sync")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "ONVIF Param sync"),
      QT_TRANSLATE_NOOP("FormParamInformation", "ONVIF Authentication"),
      QT_TRANSLATE_NOOP("FormParamInformation", "IP compatible mode")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "RTSP Authentication"),
      QT_TRANSLATE_NOOP("FormParamInformation", "RTSP Port")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "RTP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "IP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Port")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "RTMP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Mobile view")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Private1"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Authentication"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Port")},
      {
      QT_TRANSLATE_NOOP("FormParamInformation", "Meari"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Authentication"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Port")}}},
    {2, 8,
     {{
      QT_TRANSLATE_NOOP("FormParamInformation", "SD Total"),
      QT_TRANSLATE_NOOP("FormParamInformation", "SD Available"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Recording"),
      QT_TRANSLATE_NOOP("FormParamInformation", "FTP Url")}, {
      QT_TRANSLATE_NOOP("FormParamInformation", "NAS Url")}}},
    {2, 6, {{
      QT_TRANSLATE_NOOP("FormParamInformation", "RTMP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "RTSP"),
      QT_TRANSLATE_NOOP("FormParamInformation", "NetSdk")}, {
      QT_TRANSLATE_NOOP("FormParamInformation", "H5"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Meari")}}},
    {1, 6, {{
      QT_TRANSLATE_NOOP("FormParamInformation", "PTZ Type"),
      QT_TRANSLATE_NOOP("FormParamInformation", "Custom Info")}}},
};

// Translates a source text that is known at run time only, which tr() with a literal cannot mark
// for the tools.
QString Tr(const char* source)
{
    return QCoreApplication::translate(inforules::kInfoContext, source);
}

QString Num(qlonglong n)
{
    return QStringLiteral("%1").arg(n);
}

QString Flag(unsigned v)
{
    return v != 0 ? FormParamInformation::tr("Enable") : FormParamInformation::tr("Disable");
}

QString TextOrNull(const QString& text)
{
    return text.isEmpty() ? FormParamInformation::tr("NULL") : text;
}

}  // namespace

// The monitor is built from m_app, and members are initialised in the order of their declaration,
// so m_app has to be declared before m_monitor. The views must exist before InitCtrl fills them,
// and all named widgets before connectSlotsByName.
FormParamInformation::FormParamInformation(QWidget* parent, FennickApp* app)
    : CameraPopup(parent, app), m_app(app ? app : &theApp), m_monitor(new CUpdateResourceMonitorThread(m_app))
{
    buildForm();
    InitCtrl();
    connect(this, &FormParamInformation::StopUpdateResourceMonitorInfo, this,
            &FormParamInformation::OnStopUpdateResourceMonitorInfo);
    connect(this, &FormParamInformation::UpdateResourceMonitorInfo, this,
            &FormParamInformation::OnUpdateResourceMonitorInfo);
    // The monitor reports on this thread.
    connect(m_monitor, &CUpdateResourceMonitorThread::UpdateResourceMonitorInfo, this,
            &FormParamInformation::OnUpdateResourceMonitorInfo);
    QMetaObject::connectSlotsByName(this);
}

FormParamInformation::~FormParamInformation()
{
    // Stops it; a read still on the camera's lane reports to no one.
    delete m_monitor;
}

void FormParamInformation::buildForm()
{
    setObjectName(QStringLiteral("FormParamInformation"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1097, 1080);
    setMinimumSize(640, 480);
    FormRows rows = FormRows::Scrolling(this, 100, FormRows::Ends::Spacers);
    // This window's scroll area keeps its frame.
    findChild<QScrollArea*>(QStringLiteral("scrollArea"))->setFrameShape(QFrame::StyledPanel);
    rows.column()->setObjectName(QStringLiteral("gridLayout_2"));

    pushButton_refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    rows.Line({pushButton_refresh});

    // Group also hands back the group's widget. Heading, check box and system table all go into
    // this group, so ShowSysInfo can take the whole section away by hiding one widget.
    FormRows sys = rows.Group("widget_sysInfo", &widget_sysInfo);
    sys.column()->setSpacing(0);
    QLabel* systemInfo = rows.MakeLabel("label_systemInfo", tr("System Info:"));
    systemInfo->setMinimumWidth(100);
    checkBox_resourceMonitor = new QCheckBox(tr("Real-time Resource"), widget_sysInfo);
    checkBox_resourceMonitor->setObjectName(QStringLiteral("checkBox_resourceMonitor"));
    sys.Line({systemInfo, checkBox_resourceMonitor});
    m_views[TableSystem] = new QTableView(rows.parent());
    m_views[TableSystem]->setObjectName(QStringLiteral("tableView_systemInfo"));
    sys.column()->addWidget(m_views[TableSystem]);

    // The other sections: a heading (the media's with its channel and stream
    // choice), then the section's table.
    const struct
    {
        // Each entry names its own Table, so the order of the sections on screen is free and
        // differs from the order in kGrids: storage stands before the alarms here. A minWidth of 0
        // leaves the heading at its natural width.
        const char* name;
        QString text;
        int minWidth;
        Table table;
        const char* view;
    } sections[] = {
        {"label_netInfo", tr("Net Info:"), 100, TableNetwork, "tableView_netInfo"},
        {"label_mediaInfo", tr("Media Info:"), 100, TableMedia, "tableView_mediaInfo"},
        {"label_storageInfo", tr("Storage:"), 100, TableStorage, "tableView_storageInfo"},
        {"label", tr("Alarm Info:"), 100, TableAlarm, "tableView_alarmInfo"},
        {"label_platformInfo", tr("Platform Info:"), 100, TablePlatform, "tableView_platformInfo"},
        {"label_userLinkinfo", tr("UserLink Info:"), 100, TableUserLink, "tableView_userLinkInfo"},
        {"label_domeInfo", tr("Dome Info:"), 0, TableDome, "tableView_domeInfo"},
    };
    for (const auto& section : sections) {
        QLabel* heading = rows.MakeLabel(section.name, section.text);
        if (section.minWidth > 0)
            heading->setMinimumWidth(section.minWidth);
        if (section.table == TableMedia) {
            comboBox_chn = new QComboBox(rows.parent());
            comboBox_chn->setObjectName(QStringLiteral("comboBox_chn"));
            comboBox_chn->setMinimumWidth(100);
            comboBox_stream = new QComboBox(rows.parent());
            comboBox_stream->setObjectName(QStringLiteral("comboBox_stream"));
            comboBox_stream->setMinimumWidth(100);
            rows.Line({heading, comboBox_chn, comboBox_stream});
        } else {
            rows.Line({heading});
        }
        auto* view = new QTableView(rows.parent());
        view->setObjectName(QLatin1String(section.view));
        // setupTable uses the view without testing it, so a table without a section here would
        // crash when it is set up.
        m_views[section.table] = view;
        rows.column()->addWidget(view);
    }
    rows.Stretch();
}

void FormParamInformation::InitCtrl()
{
    for (int t = 0; t < TableCount; ++t)
        setupTable(Table(t));
}

// Gives one view a fresh model with translated labels and placeholder values. Label i of a row
// lands in column 2 * i and its value in 2 * i + 1, so the third label, i = 2, uses columns 4 and
// 5. Outside the staff mode the system table gets no model, which setValue and Value both allow
// for.
void FormParamInformation::setupTable(Table table)
{
    QTableView* view = m_views[table];
    // The system table exists in the staff mode only.
    if (table == TableSystem && !AppConfig::Administrator)
        return;
    const Grid& grid = kGrids[table];
    // Lets a table be set up again; the old items go with their model.
    delete m_models[table];
    auto* model = new QStandardItemModel(grid.rows, grid.columns, this);
    m_models[table] = model;
    view->setStyleSheet(
        QStringLiteral("QTableView { alternate-background-color: rgb(232, 232, 232);border: none;}"));
    view->setItemDelegate(new DelegateInfo(this));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(model);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    for (int r = 0; r < grid.rows; ++r) {
        for (int i = 0; i < 4; ++i) {
            const char* label = grid.labels[r][i];
            // Stops at the end of a short row: the second network row has one label, so its
            // columns 2 to 7 stay without items.
            if (!label)
                break;
            model->setItem(r, 2 * i, new QStandardItem(Tr(label)));
            model->setItem(r, 2 * i + 1, new QStandardItem(tr("Unknow")));
        }
    }
    // The view is made exactly as high as its rows. That works without scroll bars because the
    // style removes the border and both headers are hidden; a header shown later would have to be
    // added to this sum.
    int height = 0;
    for (int r = 0; r < grid.rows; ++r)
        height += view->rowHeight(r);
    view->setFixedHeight(height);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Writes the value cell right of a label, and does nothing when the table has no model or the cell
// no item. Each value passes the rule for camera text here, so callers hand over the raw text.
void FormParamInformation::setValue(Table table, int row, int labelIndex, const QString& text)
{
    if (QStandardItemModel* model = m_models[table])
        if (QStandardItem* item = model->item(row, 2 * labelIndex + 1))
            item->setText(fennick::ShownCameraText(text));
}

// Finds a value by its untranslated label, compared whole. Labels can repeat within a table, and
// occurrence counts the matches to pass over: in the platform table "Port" stands in rows 3, 5 and
// 6, so occurrence 1 gives row 5, column 5, while "RTSP Port" does not match. An unknown label or
// a table without a model gives an empty text.
QString FormParamInformation::Value(Table table, const char* label, int occurrence) const
{
    const QStandardItemModel* model = m_models[table];
    if (!model)
        return QString();
    const Grid& grid = kGrids[table];
    for (int r = 0; r < grid.rows; ++r) {
        for (int i = 0; i < 4 && grid.labels[r][i]; ++i) {
            if (std::strcmp(grid.labels[r][i], label) != 0)
                continue;
            // Compares first and counts down after, so 0 takes the first match.
            if (occurrence-- > 0)
                continue;
            const QStandardItem* item = model->item(r, 2 * i + 1);
            return item ? item->text() : QString();
        }
    }
    return QString();
}

bool FormParamInformation::IsLoading() const
{
    return jobRunning();
}

bool FormParamInformation::jobRunning() const
{
    // A job of an earlier camera, or of a window closed since, is over
    // even before its answer has come.
    return !m_job.IsEnded() && m_job.Chain()->IsCurrent();
}

// ---------------------------------------------------------------------------
// Loading: one job at a time on the camera's lane; the job's work holds
// values only (the controller, the MAC, the snapshot it fills), never the
// window, and its answer is applied only while the window is open on the
// same camera.

namespace {

// Runs fill on the lane with the controller marked busy (a language change
// waits for the reads).
template <class Snapshot>
std::function<bool()> Reads(FennickApp* app, const QString& mac, std::shared_ptr<Snapshot> out,
                            void (*fill)(Snapshot&, FennickApp*, const QString&))
{
    // Everything is captured by value, and the shared snapshot stays alive even if the window is
    // gone. The job reports true whatever the camera answered, because failures are recorded in
    // the snapshot and judged by the Show functions.
    return [app, mac, out, fill]() {
        app->BeginBusy();
        fill(*out, app, mac);
        app->EndBusy();
        return true;
    };
}

}  // namespace

// Reads everything in one job and then fills the tables. A call during a running job is dropped,
// not queued, unlike a stream choice in startVideo.
void FormParamInformation::Load()
{
    if (jobRunning())
        return;
    auto snapshot = std::make_shared<InfoSnapshot>();
    m_job = Job();
    m_job.Work<bool>(Reads<InfoSnapshot>(m_app, Mac(), snapshot, &LoadInfoSnapshot),
                     [this, snapshot](const bool&) {
                         // In this chain false means that the window was destroyed while a message
                         // box was open, so the lambda must return at once without touching a
                         // member. A failed read alone does not stop the chain: if the Ethernet
                         // record and the ONVIF record both fail, two messages appear, and the
                         // tables between them are still filled.
                         const InfoSnapshot& s = *snapshot;
                         if (!s.open)
                             return true;
                         // The tables in the window's order; each ends at its
                         // failed read (false: the window went meanwhile).
                         if (!ShowSysInfo(s) || !ShowNetInfo(s))
                             return true;
                         // Comes before the media table, so that the boxes stand at their first
                         // entries when stream 1 is shown.
                         InitVideoCtrl(s);
                         if (!ShowVideoInfo(s.video, s.sys, s.module, s.cap, 1) || !ShowAlarmInfo(s)
                             || !ShowPlatformInfo(s) || !ShowStorageInfo(s))
                             return true;
                         ShowUserLinkInfo(s);
                         ShowDomeInfo(s);
                         return true;
                     })
        .Done([this](FormOutcome) { jobEnded(); });
}

void FormParamInformation::on_pushButton_refresh_clicked()
{
    // Refresh while a load runs does nothing.
    if (IsLoading())
        return;
    // Goes through UpdateInfo with the same MAC, so it takes the same path as opening the window
    // for a camera. The channel and stream boxes return to their first entries.
    UpdateInfo(Mac());
}

void FormParamInformation::ShowMediaInfo()
{
    // First channel, first stream: channels count from 0 here and streams from 1.
    startVideo(0, 1);
}

// Reloads the media table alone for one channel and stream. If a job is running, the wish is
// stored instead, and a later wish overwrites an earlier one: choosing stream 2 and then 3 during
// a load reads stream 3 once.
void FormParamInformation::startVideo(int channel, int stream)
{
    if (jobRunning()) {
        // Served when the running job has ended.
        m_videoWantedChannel = channel;
        m_videoWantedStream = stream;
        return;
    }
    auto snapshot = std::make_shared<VideoSnapshot>();
    // Filled in before the job starts, since they tell LoadVideoSnapshot what to read; v.stream
    // later picks the entry to show.
    snapshot->channel = channel;
    snapshot->stream = stream;
    m_job = Job();
    m_job.Work<bool>(Reads<VideoSnapshot>(m_app, Mac(), snapshot, &LoadVideoSnapshot),
                     [this, snapshot](const bool&) {
                         const VideoSnapshot& v = *snapshot;
                         if (v.open)
                             ShowVideoInfo(v.video, v.sys, v.module, v.cap, v.stream);
                         return true;
                     })
        .Done([this](FormOutcome) { jobEnded(); });
}

// The end of both kinds of job.
void FormParamInformation::jobEnded()
{
    // Must come first: while m_job still counts as running, startVideo would only store the wish
    // again.
    m_job = FormJob();
    if (m_videoWantedChannel >= 0) {
        const int channel = m_videoWantedChannel;
        // -1 means that no choice is waiting. It is set before startVideo, so the same choice is
        // not served a second time when its own job ends.
        m_videoWantedChannel = -1;
        startVideo(channel, m_videoWantedStream);
    }
    // Emitted once for each ended job, so a listener may hear it while a stream choice served just
    // above is already loading.
    emit LoadFinished();
}

// Shows the message and tells whether the window survived it. The box runs its own event loop, in
// which the window can be closed and deleted; the QPointer turns null then. After false the caller
// may use no member.
bool FormParamInformation::failedMessage()
{
    QPointer<FormParamInformation> self(this);
    QUIMessageBox::showMessage(tr("Get Parameters"), tr("Failed to get parameters!"),
                               QUIMessageBox::Information, this);
    return !self.isNull();
}

// ---------------------------------------------------------------------------
// The tables

bool FormParamInformation::ShowSysInfo(const InfoSnapshot& s)
{
    // Without the staff mode the section is hidden and the load goes on with the next table.
    if (!AppConfig::Administrator) {
        widget_sysInfo->hide();
        return true;
    }
    const _ZVK_SYS_INFO_S& sys = s.sys;
    const QString machineInfo = inforules::FieldText(s.search.MachineInfo);
    // The first two cells of this row, CPU and memory, are left out here because the monitor fills
    // them.
    setValue(TableSystem, 0, 2, inforules::ChipName(sys.hwplatform, machineInfo));
    setValue(TableSystem, 0, 3, inforules::SensorName(sys.sensortype));
    setValue(TableSystem, 1, 0, Num(sys.channelnum));
    setValue(TableSystem, 1, 1, Num(inforules::StreamCount(sys.streamnum)));
    setValue(TableSystem, 1, 2, Num(sys.alarmin));
    setValue(TableSystem, 1, 3, Num(sys.alarmout));
    setValue(TableSystem, 2, 0, Num(sys.rs232));
    setValue(TableSystem, 2, 1, Num(sys.rs485));
    setValue(TableSystem, 2, 2, Num(sys.enable_ain));
    setValue(TableSystem, 2, 3, Num(sys.enable_talk));
    setValue(TableSystem, 3, 0, Num(sys.disknum));
    // LightText gives an empty text, not null, when there is nothing to name, hence the test of
    // the first character.
    const char* light = inforules::LightText(inforules::LightOf(sys.facetype));
    setValue(TableSystem, 3, 1, *light ? Tr(light) : QString());
    // Entry 2 of the ability list is the face ability; ShowAlarmInfo uses the same entry for face
    // detection.
    setValue(TableSystem, 3, 2, s.ai[2] != 0 ? tr("Support") : tr("Not support"));
    setValue(TableSystem, 3, 3, Num(sys.wifi));
    return true;
}

// Sets the pattern of the tables that follow: a failed read shows one message and ends the table
// there, keeping the cells already written. A record that neither failed nor arrived ends it
// silently with true. If NTP fails, for example, DHCP and the three ports are shown and the NTP
// cell keeps its former text.
bool FormParamInformation::ShowNetInfo(const InfoSnapshot& s)
{
    if (s.eth.failed())
        return failedMessage();
    if (!s.eth.ok())
        return true;
    setValue(TableNetwork, 0, 0, Flag(s.eth.record.ondhcp));
    if (s.net.failed())
        return failedMessage();
    setValue(TableNetwork, 0, 1, Num(s.net.record.http));
    setValue(TableNetwork, 0, 2, Num(s.net.record.listen));
    setValue(TableNetwork, 0, 3, Num(s.net.record.update));
    if (s.ntp.failed())
        return failedMessage();
    setValue(TableNetwork, 1, 0, Flag(s.ntp.record.on));
    return true;
}

// Refills both boxes from the system record. Signals are blocked because clearing and adding
// change the current index, which would otherwise count as a stream choice and start another read.
void FormParamInformation::InitVideoCtrl(const InfoSnapshot& s)
{
    const QSignalBlocker chn(comboBox_chn);
    const QSignalBlocker stream(comboBox_stream);
    comboBox_chn->clear();
    const int channels = s.sys.channelnum;
    if (channels >= 2) {
        // Shown from 1 but stored from 0: a camera with 4 channels lists "Channel 1" to "Channel
        // 4" with the data 0 to 3, which is what startVideo expects.
        for (int i = 0; i < channels; ++i)
            comboBox_chn->addItem(tr("Channel %1").arg(i + 1), QString::number(i));
        comboBox_chn->show();
    } else {
        // The box is hidden but keeps one entry with data 0, so the stream slot can read the
        // channel in the same way for each camera.
        comboBox_chn->addItem(tr("Channel %1").arg(0), 0);
        comboBox_chn->setCurrentIndex(0);
        comboBox_chn->hide();
    }
    comboBox_stream->clear();
    for (const int n : inforules::StreamChoices(s.sys.streamnum))
        comboBox_stream->addItem(tr("Stream%1").arg(n), QString::number(n));
    if (comboBox_stream->count() > 0)
        comboBox_stream->setCurrentIndex(0);
}

// Fills the media table after a full load and after a stream choice. Rotation, mirror and the
// three picture sizes belong to the whole record; the cells from "Encode Type" on describe the
// given stream alone.
bool FormParamInformation::ShowVideoInfo(const Reading<ZVK_CFG_VIDEO>& video,
                                         const _ZVK_SYS_INFO_S& sys, const QString& module,
                                         const _ZVK_CAPABILITY_SYS_MODULE_S& cap, int stream)
{
    if (video.failed())
        return failedMessage();
    if (!video.ok())
        return true;
    const _ZVK_VIDEO_CFG_S& v = video.record;
    // The camera's model and abilities are asked before the stored value, so a camera that cannot
    // rotate shows "Not support" whatever its record holds.
    if (inforules::RotationRefused(module, sys.hwplatform, cap.valid != 0, cap.sys_cap_rotate)) {
        setValue(TableMedia, 0, 0, tr("Not support"));
    } else {
        const char* rotation = inforules::RotationText(v.rotate);
        setValue(TableMedia, 0, 0, rotation ? Tr(rotation) : QString());
    }
    const char* mirror = inforules::MirrorText(v.mirror);
    setValue(TableMedia, 0, 1, mirror ? Tr(mirror) : QString());
    const struct
    {
        // Where each stream's size goes: main and sub stream at the end of row 0, the third at the
        // start of row 1. A stream the camera lacks gets "Not support".
        int row, index, stream;
    } sizes[] = {{0, 2, 1}, {0, 3, 2}, {1, 0, 3}};
    for (const auto& c : sizes) {
        const _ZVK_VIDEO_ENC_S* e = inforules::StreamEntry(v, c.stream);
        if (!inforules::StreamExists(sys.streamnum, c.stream) || !e)
            setValue(TableMedia, c.row, c.index, tr("Not support"));
        else
            setValue(TableMedia, c.row, c.index, QStringLiteral("%1 x %2").arg(e->width).arg(e->height));
    }
    // Without an entry for the stream the encoding cells keep their former text; the sizes above
    // are already written.
    const _ZVK_VIDEO_ENC_S* e = inforules::StreamEntry(v, stream);
    if (!e)
        return true;
    const QString enc = inforules::EncodeTypeName(e->enc_type);
    setValue(TableMedia, 1, 1, enc.isEmpty() ? tr("Unknow") : enc);
    setValue(TableMedia, 1, 2, Num(e->keyinterval));
    setValue(TableMedia, 1, 3, Num(e->fr_numerator));
    setValue(TableMedia, 2, 0, inforules::BitrateTypeName(e->br_type));
    setValue(TableMedia, 2, 1, Num(e->bitrate));
    // The record holds tenths, and the division drops the rest: 80 shows as 8 and 45 as 4.
    setValue(TableMedia, 2, 2, Num(e->qulity / 10));
    return true;
}

void FormParamInformation::on_comboBox_stream_currentIndexChanged(int index)
{
    // An emptied box reports -1, for which there is no stream to read.
    if (index < 0)
        return;
    // The channel is taken from its box at the moment a stream is chosen. The data may be stored
    // as text or as a number; toInt reads both.
    const int channel = comboBox_chn->currentData().toInt();
    const int stream = comboBox_stream->itemData(index).toInt();
    startVideo(channel, stream);
}

bool FormParamInformation::ShowAlarmInfo(const InfoSnapshot& s)
{
    if (s.motion.failed())
        return failedMessage();
    if (!s.motion.ok())
        return true;
    setValue(TableAlarm, 0, 0, Flag(s.motion.record.on));
    if (s.io.failed())
        return failedMessage();
    setValue(TableAlarm, 0, 1, Flag(s.io.record.on));
    // Each detection: "Not support" from the cached ability, else its read.
    struct Detection
    {
        // row and index place the value cell. ability is 0 when the camera lacks the detection;
        // then the outcome of its read does not matter and no message appears.
        int row, index, ability;
        bool failed, ok;
        unsigned on;
    };
    const Detection detections[] = {
        {0, 2, s.ai[3], s.humanVehicle.failed(), s.humanVehicle.ok(), s.humanVehicle.record.on},
        {1, 0, s.ai[0], s.crossLine.failed(), s.crossLine.ok(), s.crossLine.record.on},
        {1, 1, s.ai[1], s.perimeter.failed(), s.perimeter.ok(), s.perimeter.record.on},
        {1, 2, s.ai[2], s.face.failed(), s.face.ok(), s.face.record.on},
    };
    // Goes in the order of the cells and stops at the first supported detection without a record.
    // If cross line detection failed, human vehicle detection is already shown, while perimeter
    // and face keep their former text.
    for (const Detection& d : detections) {
        if (d.ability == 0) {
            setValue(TableAlarm, d.row, d.index, tr("Not support"));
            continue;
        }
        if (d.failed)
            return failedMessage();
        if (!d.ok)
            return true;
        setValue(TableAlarm, d.row, d.index, Flag(d.on));
    }
    return true;
}

// Goes through the services row by row and stops at the first failed read, so one message appears
// at most, and the rows below the failed one keep their former text.
bool FormParamInformation::ShowPlatformInfo(const InfoSnapshot& s)
{
    if (s.onvif.failed())
        return failedMessage();
    if (!s.onvif.ok())
        return true;
    const _ZVK_PLATFORM_ONVIF_S& o = s.onvif.record;
    setValue(TablePlatform, 0, 0, Flag(o.on));
    setValue(TablePlatform, 0, 1, Flag(o.enablemeta));
    setValue(TablePlatform, 0, 2, Flag(o.synctime));
    setValue(TablePlatform, 1, 0, Flag(o.syncparam));
    setValue(TablePlatform, 1, 1, Flag(o.authorized));
    setValue(TablePlatform, 1, 2, Flag(o.compatiblemode));
    if (s.rtsp.failed())
        return failedMessage();
    setValue(TablePlatform, 2, 0, Flag(s.rtsp.record.authorized));
    setValue(TablePlatform, 2, 1, Num(s.rtsp.record.port));
    if (s.rtp.failed())
        return failedMessage();
    setValue(TablePlatform, 3, 0, Flag(s.rtp.record.enable));
    // An empty address is shown as the word "NULL", so it can be told from a cell that was not
    // filled.
    setValue(TablePlatform, 3, 1, TextOrNull(inforules::FieldText(s.rtp.record.url)));
    setValue(TablePlatform, 3, 2, Num(s.rtp.record.rtpport));
    if (s.rtmp.failed())
        return failedMessage();
    setValue(TablePlatform, 4, 0, Flag(s.rtmp.record.on));
    if (s.mobile.failed())
        return failedMessage();
    setValue(TablePlatform, 4, 1, Flag(s.mobile.record.on));
    if (s.hik.failed())
        return failedMessage();
    setValue(TablePlatform, 5, 0, Flag(s.hik.record.on));
    setValue(TablePlatform, 5, 1, Flag(s.hik.record.authorized));
    setValue(TablePlatform, 5, 2, Num(s.hik.record.port));
    if (!s.meari.done)
        return true;   // no Meari service: its cells stay as they are
    if (s.meari.failed())
        return failedMessage();
    setValue(TablePlatform, 6, 0, Flag(s.meari.record.on));
    setValue(TablePlatform, 6, 1, Flag(s.meari.record.authorized));
    setValue(TablePlatform, 6, 2, Num(s.meari.record.port));
    return true;
}

bool FormParamInformation::ShowStorageInfo(const InfoSnapshot& s)
{
    if (s.storage.failed())
        return failedMessage();
    if (!s.storage.ok())
        return true;
    setValue(TableStorage, 0, 0, QStringLiteral("%1 M").arg(s.storage.record.total));
    setValue(TableStorage, 0, 1, QStringLiteral("%1 M").arg(s.storage.record.free));
    // Recording is worked out from the schedules and the alarm actions together, so one missing
    // list is enough to give up here; both storage sizes are already shown.
    if (s.scheme.failed() || s.action.failed())
        return failedMessage();
    const bool recording = inforules::RecordingEnabled(s.action.record.data(), ZVK_MAX_ACTION,
                                                       s.scheme.record.data(), ZVK_MAX_SCHEME);
    setValue(TableStorage, 0, 2, recording ? tr("Enable") : tr("Disable"));
    if (s.ftp.failed())
        return failedMessage();
    setValue(TableStorage, 0, 3, TextOrNull(inforules::FieldText(s.ftp.record.url)));
    if (s.nas.failed())
        return failedMessage();
    setValue(TableStorage, 1, 0, TextOrNull(inforules::FieldText(s.nas.record.server)));
    return true;
}

// Has no message: if the record was not read, or says of itself that it is not valid, the counts
// keep their former text.
void FormParamInformation::ShowUserLinkInfo(const InfoSnapshot& s)
{
    if (!s.userLink.ok() || s.userLink.record.valid == 0)
        return;
    const _ZVK_USER_LINK_S& u = s.userLink.record;
    setValue(TableUserLink, 0, 0, Num(u.rtmplink));
    setValue(TableUserLink, 0, 1, Num(u.rtsplink));
    setValue(TableUserLink, 0, 2, Num(u.netsdklink));
    setValue(TableUserLink, 1, 0, Num(u.h5link));
    setValue(TableUserLink, 1, 1, Num(u.mearilink));
}

// Returns nothing because it shows no message, so the window cannot go away during it.
void FormParamInformation::ShowDomeInfo(const InfoSnapshot& s)
{
    const char* model = inforules::DomeModelName(s.search.ExternalType);
    QString name = model ? Tr(model) : tr("Unknow");
    // A type name read from the camera takes the place of the one found through the search
    // record's type number.
    if (s.ptzType.ok()) {
        const QString own = inforules::FieldText(s.ptzType.record.type_name);
        name = own;
    }
    setValue(TableDome, 0, 0, name);
    // Stays when the camera gave no answer about a wiper; having none is an answer of its own.
    QString custom = tr("Unknow");
    if (s.wiper == inforules::Wiper::Wiper)
        custom = tr("Wiper");
    else if (s.wiper == inforules::Wiper::NonWiper)
        custom = tr("Non-Wiper");
    setValue(TableDome, 0, 1, custom);
}

// ---------------------------------------------------------------------------
// Resource monitor and closing

void FormParamInformation::on_checkBox_resourceMonitor_clicked(bool checked)
{
    // The clicked signal comes from the user, not from setChecked, so changing the box in code
    // neither starts nor stops the monitor.
    if (checked)
        m_monitor->StartThread(Mac());
    else
        m_monitor->StopThread();
}

void FormParamInformation::OnUpdateResourceMonitorInfo(float fCpuOccupy, int nMemFreeSize)
{
    // The 'g' format drops trailing zeros: 12.5 becomes "12.5 %" and 33.0 becomes "33 %". Outside
    // the staff mode the table has no model, and both calls do nothing.
    setValue(TableSystem, 0, 0, QStringLiteral("%1 %").arg(double(fCpuOccupy), 0, 'g', -1));
    setValue(TableSystem, 0, 1, QStringLiteral("%1 KB").arg(nMemFreeSize));
}

// Reached through the StopUpdateResourceMonitorInfo signal, so the monitor can be stopped without
// access to m_monitor. It does not wait for the thread to end, as closeEvent does.
void FormParamInformation::OnStopUpdateResourceMonitorInfo()
{
    m_monitor->StopThread();
}

void FormParamInformation::closeEvent(QCloseEvent* event)
{
    // Hidden first, since the wait below blocks this thread for up to 3 seconds and the window
    // would otherwise stand there frozen. The stop request has to precede the wait, or the wait
    // would run to its limit with the monitor still at work.
    hide();
    m_monitor->StopThread();
    // The monitor's pause ends at once; its read on the camera's lane is
    // waited for within a bound, after which its answer goes nowhere.
    m_monitor->wait(QDeadlineTimer(kCloseWaitMs));
    CameraPopup::closeEvent(event);
}
