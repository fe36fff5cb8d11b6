#include "formtabsearch.h"
#include "ui_formtabsearch.h"

#include "addthread.h"
#include "batchjobs.h"
#include "searchseams.h"
#include "searchtabledelegate.h"
#include "searchtableheader.h"
#include "searchtablemodel.h"

#include "core_base/iphelper.h"
#include "fennick/appconfig.h"
#include "fennick/cameratext.h"
#include "fennick/fennickapp.h"
#include "fennick/sdkseam.h"
#include "ui/firstpicturehold.h"
#include "ui/quihelper.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

namespace {

const int kColumnWidths[FormTabSearch::ColumnCount] = {80, 130, 80, 120, 260, 260, 160, 160, 180, 180, 120, 120, 120};

// How long column moves and resizes rest before the header's state is
// written (a drag resizes a column many times a second).
constexpr int kHeaderSaveDelayMs = 500;

// How long after the first camera of a search the columns are sized to
// their contents: the replies of one search come within about a second.
constexpr int kFirstFillDelayMs = 800;

// While rows are appended in a burst, the table is repainted at most this
// often.
constexpr int kArrivalRepaintMs = 100;

// The two icons of the Index cell, loaded once and shared by every row;
// read when the first row draws one (the table is empty at start).
const QIcon& onlineIcon(bool online)
{
    static const QIcon on = QUIHelper::iconOnFirstUse(QStringLiteral(":/ico/cam1.ico"));
    static const QIcon off = QUIHelper::iconOnFirstUse(QStringLiteral(":/ico/cam2.ico"));
    return online ? on : off;
}

// A text field of the discovery record as it is shown: bounded by its
// width, UTF-8, control and bidirectional characters neutralised.
template <std::size_t N>
QString fieldText(const char (&field)[N])
{
    return fennick::ShownCameraText(field);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and end

FormTabSearch::FormTabSearch(QWidget* parent, FennickApp* controller)
    : QWidget(parent), ui(std::make_unique<Ui::FormTabSearch>()), m_app(controller ? controller : &theApp)
{
    buildScrollArea();
    setAcceptDrops(true);
    ui->lineEdit_usr->setText(AppConfig::User);
    if (AppConfig::PasswordPending()) {
        // Nothing to type into or search with before the store has answered.
        ui->lineEdit_pwd->setEnabled(false);
        ui->pushButton_search->setEnabled(false);
    } else {
        ui->lineEdit_pwd->setText(AppConfig::Password);
    }
    m_netCardIp = QStringLiteral("0.0.0.0");

    buildTable();

    m_headerSave.setSingleShot(true);
    m_headerSave.setInterval(kHeaderSaveDelayMs);
    connect(&m_headerSave, &QTimer::timeout, this, &FormTabSearch::saveHeaderState);
    m_arrivalRepaint.setSingleShot(true);
    m_arrivalRepaint.setInterval(kArrivalRepaintMs);
    connect(&m_arrivalRepaint, &QTimer::timeout, this, &FormTabSearch::releaseArrivalRepaint);
    // The rows that arrive in one turn of the event loop are inserted
    // together when it has served them.
    m_arrivalFlush.setSingleShot(true);
    m_arrivalFlush.setInterval(0);
    connect(&m_arrivalFlush, &QTimer::timeout, this, &FormTabSearch::flushArrivals);
    m_firstFill.setSingleShot(true);
    m_firstFill.setInterval(kFirstFillDelayMs);
    connect(&m_firstFill, &QTimer::timeout, this, &FormTabSearch::fitColumnsToContents);
    // A saved layout is the user's: it is never resized for them.
    m_columnsFitted = !AppConfig::TreeState.isEmpty();

    InitCtrl();
    ui->comboBox_netCard->installEventFilter(this);
}

FormTabSearch::~FormTabSearch()
{
    stopBatchJobs();
    if (m_headerSave.isActive() || m_headerUnsaved) {
        m_headerSave.stop();
        saveHeaderState();
    }
    // The pop-ups' host windows are children of the tab and go with it.
    for (QPointer<QWidget>* popup : {&m_pFormParamInformation, &m_pFormParamCustomer, &m_pFormParamAddDevice,
                                     &m_pVideoViewHost, &m_pFormParamTalk}) {
        delete popup->data();
    }
}

// The tab is one scroll area around the table and the controls below it
// (the designer's form is what the area holds). The held widget is made in
// its place, in the area's viewport, before the form is set up in it: the
// designer's own code makes a scroll area's widget without a parent and
// moves it in when it is complete, which sends every one of its widgets a
// style change and lays it all out once before it is shown.
void FormTabSearch::buildScrollArea()
{
    resize(1200, 700);
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    layout->addWidget(area, 0, 0, 1, 1);
    auto* contents = new QWidget(area->viewport());
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    ui->setupUi(contents);
    area->setWidget(contents);
    // The slots named after the form's widgets are this tab's.
    QMetaObject::connectSlotsByName(this);
}

void FormTabSearch::buildTable()
{
    m_model = new SearchTableModel(this);
    m_model->setHeaderTexts({tr("Index"), tr("IP"), tr("HTTP port"), tr("Model"), tr("Software version"),
                             tr("Status"), tr("MAC"), tr("SN"), tr("Device name"), tr("Running time"),
                             tr("Machine type"), tr("PTZ type"), tr("AF version")});
    m_model->setOnlineIcons(onlineIcon(true), onlineIcon(false));
    QTreeView* view = ui->treeView;
    m_model->setIndexSizeHint(QSize(view->width(), 16));
    view->setRootIsDecorated(false);
    view->setAlternatingRowColors(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformRowHeights(true);
    view->setHeader(new SearchTableHeader(view));
    view->setModel(m_model);
    view->setItemDelegate(new SearchTableDelegate(view));
    view->setSortingEnabled(true);
    view->sortByColumn(ColIndex, Qt::AscendingOrder);
    view->header()->setSectionsMovable(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 0; c < ColumnCount; ++c)
        view->setColumnWidth(c, kColumnWidths[c]);
    // The saved layout first, so restoring it writes nothing back.
    if (!AppConfig::TreeState.isEmpty())
        view->header()->restoreState(AppConfig::TreeState);

    connect(view, &QTreeView::customContextMenuRequested, this, &FormTabSearch::contextMenu);
    connect(m_model, &SearchTableModel::checkToggled, this, &FormTabSearch::onCheckToggled);
    connect(m_model, &SearchTableModel::rowsInserted, this, &FormTabSearch::holdRepaintForArrival);
    // The cameras' news (a login's outcome, a later reply) comes in bursts
    // too: a change to a shown row is painted like an arrival. The user's
    // own ticks are painted at once.
    connect(m_model, &SearchTableModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
                if (roles.size() == 1 && roles.front() == Qt::CheckStateRole)
                    return;
                if (rowsShown(topLeft.row(), bottomRight.row()))
                    holdRepaintForArrival();
            });
    connect(view->header(), &QHeaderView::sectionMoved, this, &FormTabSearch::onSectionMoved);
    connect(view->header(), &QHeaderView::sectionResized, this, &FormTabSearch::onSectionResized);
}

void FormTabSearch::InitCtrl()
{
    ui->lineEdit_update_file->setText(AppConfig::UpgradeFilePath.isEmpty() ? m_app->GetPublicDocumentsPath()
                                                                           : AppConfig::UpgradeFilePath);
    ui->checkBox_hwDecode->setChecked(AppConfig::IsHWDecode);
    ui->checkBox_openAudio->setChecked(AppConfig::IsOpenAudio);
    ui->checkBox_originalScale->setChecked(AppConfig::IsOriginalScale);
    InitNetCardList();
    UpdateSearchTotal();
}

// The net card list is as wide as its longest card. Qt's AdjustToContents
// builds the list's pop-up (a list view with its scroll bars, styled) the
// moment it is set, while the default policy gives the same width when the
// box is first shown. So the box takes the default until it has painted, and
// AdjustToContents from then on, or as soon as its cards change after it was
// shown; its pop-up is built when it first opens.
void FormTabSearch::adjustNetCardsToContents()
{
    ui->comboBox_netCard->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

bool FormTabSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->comboBox_netCard && event->type() == QEvent::Paint) {
        ui->comboBox_netCard->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &FormTabSearch::adjustNetCardsToContents, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void FormTabSearch::InitNetCardList()
{
    QComboBox* box = ui->comboBox_netCard;
    if (box->isVisible())
        adjustNetCardsToContents();
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItem(tr("All NetCards"), QStringLiteral("0.0.0.0"));
    for (const search::NetCard& card : search::NetCards(search::NetInterfaces()))
        box->addItem(card.text, card.address);
    const int current = box->findData(m_netCardIp);
    if (current >= 0)
        box->setCurrentIndex(current);
    box->blockSignals(blocked);
}

QTreeView* FormTabSearch::deviceTable() const { return ui->treeView; }
QPushButton* FormTabSearch::searchButton() const { return ui->pushButton_search; }
QString FormTabSearch::getUsrStr() const { return ui->lineEdit_usr->text(); }
QString FormTabSearch::getPswStr() const { return ui->lineEdit_pwd->text(); }

void FormTabSearch::showStoredPassword()
{
    if (ui->lineEdit_pwd->isEnabled())
        return;
    ui->lineEdit_pwd->setText(AppConfig::Password);
    ui->lineEdit_pwd->setEnabled(true);
    ui->pushButton_search->setEnabled(true);
}
int FormTabSearch::rowCount() const { return m_model->recordCount(); }
int FormTabSearch::selectedCount() const { return m_model->checkedCount(); }

SearchTableModel* FormTabSearch::model() const
{
    m_model->flush();
    return m_model;
}

// ---------------------------------------------------------------------------
// Texts of discovery fields

QString FormTabSearch::RunningTimeText(quint64 days, unsigned hours, unsigned minutes, unsigned seconds)
{
    if (days != 0)
        return tr("%1Day %2Hour %3Min %4Sec").arg(days).arg(hours).arg(minutes).arg(seconds);
    if (hours != 0)
        return tr("%1Hour %2Min %3Sec").arg(hours).arg(minutes).arg(seconds);
    if (minutes != 0)
        return tr("%1Min %2Sec").arg(minutes).arg(seconds);
    if (seconds != 0)
        return tr("%1Sec").arg(seconds);
    return QString();
}

QString FormTabSearch::GetSearchResultRunningTime(quint64 seconds)
{
    return RunningTimeText(seconds / 86400, unsigned(seconds % 86400 / 3600), unsigned(seconds % 3600 / 60),
                           unsigned(seconds % 60));
}

QString FormTabSearch::PtzTypeText(quint32 externalType, const QString& ptzTypeName)
{
    static const struct
    {
        quint32 bit;
        const char* name;
    } kModels[] = {
        {0x10000, "QT71M-WR5"}, {0x20000, "K7-2Z-R"},  {0x40000, "QT-9M"},
        {0x80000, "VR71M-V-R"}, {0x100000, "6M-J2-R"}, {0x200000, "K5-R"},
    };
    // Model names pass through the translation but read the same in every
    // language, so the catalogue holds no entry for them.
    if (!ptzTypeName.isEmpty())
        return ptzTypeName;
    for (const auto& model : kModels) {
        if (externalType & model.bit)
            return tr(model.name);
    }
    return QString();
}

QUrl FormTabSearch::WebPageUrl(const QString& ip, const QString& port)
{
    unsigned int address = 0;
    const QByteArray ipText = ip.toLatin1();
    if (ip.size() > 15 || !IPHelper::ParseIPv4(ipText.constData(), address))
        return QUrl();
    static const QRegularExpression kPort(QStringLiteral("^[1-9][0-9]{0,4}$"));
    if (!kPort.match(port).hasMatch())
        return QUrl();
    const int number = port.toInt();
    if (number < 1 || number > 65535)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(ip);
    url.setPort(number);
    return url;
}

// ---------------------------------------------------------------------------
// Rows

int FormTabSearch::rowOfMac(const QString& mac) const { return m_model->rowOf(mac); }

QString FormTabSearch::cellText(int row, int column) const { return m_model->text(row, column); }

QStringList FormTabSearch::checkedMacs() const { return m_model->macs(true); }

void FormTabSearch::setStatusText(const QString& mac, const QString& text, const QString& cause)
{
    m_model->setStatus(rowOfMac(mac), text, cause);
}

void FormTabSearch::OnSearchResult(const QString& szMac)
{
    const QSharedPointer<DeviceObject> object = m_app->QueryObject(szMac);
    if (!object)
        return;
    _ZVK_EVENT_DEVICE_INFO_EX info;
    std::memset(&info, 0, sizeof info);
    object->GetSearchInfo(&info);
    const QByteArray shown(reinterpret_cast<const char*>(&info), int(sizeof info));

    const int row = rowOfMac(szMac);
    if (row >= 0) {
        // The second card's reply, once both cards have answered, leaves the
        // row as the first card's reply made it.
        if (info.Nic == 1 && object->ExistDoubleNicInfo())
            return;
        QByteArray& last = m_shown[szMac];
        if (last == shown)
            return;
        last = shown;
    }

    SearchTableModel::Record record;
    QString* texts = record.texts;
    texts[ColIp] = fieldText(info.DeviceIp);
    texts[ColHttpPort] = QString::number(info.HttpPort);
    texts[ColModel] = fieldText(info.MachineType);
    texts[ColSoftwareVersion] = fieldText(info.SoftwareVer);
    texts[ColMac] = szMac;
    texts[ColSn] = fieldText(info.SN);
    texts[ColDeviceName] = fieldText(info.DeviceName);
    texts[ColRunningTime] = GetSearchResultRunningTime(info.RunningTime);
    texts[ColMachineType] = fieldText(info.MachineInfo);
    texts[ColPtzType] = PtzTypeText(info.ExternalType, fieldText(info.PtzTypeName));
    texts[ColAfVersion] = fieldText(info.AFVer);

    if (row >= 0) {
        for (int c : {ColIp, ColHttpPort, ColModel, ColSoftwareVersion, ColSn, ColDeviceName, ColRunningTime,
                      ColMachineType, ColPtzType, ColAfVersion})
            m_model->setText(row, c, texts[c]);
        return;
    }

    // A new row, appended; the table is sorted again only from its header.
    texts[ColIndex] = QString::number(m_model->recordCount() + 1);
    record.mac = szMac;
    // A login report may overtake the discovery news of its camera.
    record.online = object->IsDeviceOpen();
    if (record.online)
        m_online.insert(szMac);
    m_shown.insert(szMac, shown);
    m_model->append(std::move(record));
    UpdateSearchTotal();
    if (!m_arrivalFlush.isActive() && !m_flushAfterHold) {
        // Right after the window's first picture the rows wait for its
        // hold to end (see FirstPictureHold): their insertion lays the
        // table out again, and may show its scroll bars.
        if (FirstPictureHold* hold = FirstPictureHold::active(this)) {
            m_flushAfterHold = true;
            connect(hold, &FirstPictureHold::released, this, [this]() {
                m_flushAfterHold = false;
                m_arrivalFlush.start();
            });
        } else {
            m_arrivalFlush.start();
        }
    }
    if (!m_columnsFitted && !m_firstFill.isActive())
        m_firstFill.start();
}

void FormTabSearch::flushArrivals()
{
    m_arrivalFlush.stop();
    // The index cells span the row: their hint is the view's width.
    m_model->setIndexSizeHint(QSize(ui->treeView->width(), 16));
    m_model->flush();
}

void FormTabSearch::fitColumnsToContents()
{
    if (m_columnsFitted)
        return;
    flushArrivals();
    m_columnsFitted = true;
    // Each column as wide as its widest text or its title. The index
    // column keeps its width (its cells span the row), and the Status
    // column never goes below its default: its texts change all the time.
    // The resize is kept as the user's own would be, but reaches the
    // settings file only with the next write of the settings or when the
    // tab goes: a write (the file is flushed to disk) while the cameras
    // arrive held the GUI thread for as long as the disk took.
    QTreeView* view = ui->treeView;
    m_fitting = true;
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == ColIndex)
            continue;
        view->resizeColumnToContents(c);
        if (c == ColStatus && view->columnWidth(c) < kColumnWidths[c])
            view->setColumnWidth(c, kColumnWidths[c]);
    }
    m_fitting = false;
    AppConfig::TreeState = view->header()->saveState();
    m_headerUnsaved = true;
}

bool FormTabSearch::rowsShown(int first, int last) const
{
    const QTreeView* view = ui->treeView;
    const QRect area = view->viewport()->rect();
    const QModelIndex top = view->indexAt(area.topLeft());
    if (!top.isValid())
        return false;  // nothing listed where the view shows rows
    const QModelIndex bottom = view->indexAt(QPoint(0, area.bottom()));
    const int lastShown = bottom.isValid() ? bottom.row() : m_model->rowCount() - 1;
    return first <= lastShown && last >= top.row();
}

void FormTabSearch::holdRepaintForArrival()
{
    // Every insertion lays the table out again and repaints all of its
    // viewport, and each repaint goes whole to the display server and waits
    // for it twice (the tree view asks where the pointer is; the picture
    // waits until the server has copied the previous one). When hundreds of
    // cameras answer, or log in, within a second, one such repaint per turn
    // of the event loop keeps the GUI thread (and the display server) busy
    // with pictures that are outdated at once. The first change is painted
    // as usual; the changes within kArrivalRepaintMs after it are painted
    // together when the period ends, and so on while the burst lasts. The
    // model takes every row and every reply at once; only the picture
    // waits.
    QWidget* viewport = ui->treeView->viewport();
    if (m_arrivalRepaint.isActive())
        viewport->setUpdatesEnabled(false);
    else
        m_arrivalRepaint.start();
}

void FormTabSearch::releaseArrivalRepaint()
{
    QWidget* viewport = ui->treeView->viewport();
    if (viewport->updatesEnabled())
        return;
    // Enabling updates repaints the whole viewport with all rows added
    // meanwhile; rows arriving in the next period wait for its end.
    viewport->setUpdatesEnabled(true);
    m_arrivalRepaint.start();
}

void FormTabSearch::OnNetEvent(const QString& szMac, int nStates)
{
    const int row = rowOfMac(szMac);
    if (row < 0)
        return;
    const bool online = nStates != 0;
    if (!m_model->setOnline(row, online))
        return;
    if (online)
        m_online.insert(szMac);
    else
        m_online.remove(szMac);
}

void FormTabSearch::OnRemoveAllDevice()
{
    m_arrivalFlush.stop();
    m_shown.clear();
    m_heldResults.clear();
    m_online.clear();
    m_model->clear();
    UpdateSearchTotal();
    UpdateSelectedTotal(0);
}

// ---------------------------------------------------------------------------
// Counters and check boxes

void FormTabSearch::UpdateSearchTotal() { ui->label_totalCount->setText(QString::number(m_model->recordCount())); }

void FormTabSearch::UpdateSelectedTotal(int count) { ui->label_selectedCount->setText(QString::number(count)); }

void FormTabSearch::onCheckToggled(int row, bool)
{
    releaseHeldResult(cellText(row, ColMac));
    UpdateSelectedTotal(m_model->checkedCount());
}

void FormTabSearch::on_checkBox_deviceAll_clicked()
{
    // One pass, one report over the index column; the count is set once.
    m_model->setAllChecked(ui->checkBox_deviceAll->isChecked());
    UpdateSelectedTotal(m_model->checkedCount());
}

// ---------------------------------------------------------------------------
// Camera in focus

void FormTabSearch::on_treeView_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString mac = cellText(index.row(), ColMac);
    releaseHeldResult(mac);
    m_app->SetModelFocusMacAddr(mac);
}

void FormTabSearch::SetTreeDefaultIndex()
{
    const QString focus = m_app->GetModelFocusMacAddr();
    flushArrivals();
    int row = rowOfMac(focus);
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    if (row < 0)
        return;
    ui->treeView->selectionModel()->setCurrentIndex(m_model->index(row, ColMac),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------
// Search control

void FormTabSearch::on_pushButton_search_clicked()
{
    AppConfig::User = getUsrStr();
    AppConfig::Password = getPswStr();
    AppConfig::writeConfig();
    ui->pushButton_search->setEnabled(false);
    QCoreApplication::processEvents();
    if (ui->pushButton_search->text() == tr("Start Search")) {
        m_app->StopSearch();
        m_app->RemoveAllObj();
        m_app->SetAuth(getUsrStr(), getPswStr());
        m_netCardIp = ui->comboBox_netCard->currentData().toString();
        if (m_netCardIp.isEmpty())
            m_netCardIp = QStringLiteral("0.0.0.0");
        m_app->SetNetCardIp(m_netCardIp);
        m_app->StartSearch(true);
        InitNetCardList();
        ui->pushButton_search->setText(tr("Stop Search"));
        ui->pushButton_search->setEnabled(true);
        ui->checkBox_deviceAll->setChecked(false);
        QCoreApplication::processEvents();
    } else {
        // Straight to the device library: the controller ignores a stop in
        // the first seconds of a timed discovery.
        fennick::Sdk().StopSearchAllDevice();
        QTimer::singleShot(10, this, &FormTabSearch::slot_showStartSearchButton);
    }
}

void FormTabSearch::slot_showStartSearchButton()
{
    ui->pushButton_search->setText(tr("Start Search"));
    ui->pushButton_search->setEnabled(true);
    QCoreApplication::processEvents();
}

void FormTabSearch::slot_showStopSearchButton()
{
    ui->pushButton_search->setText(tr("Stop Search"));
    QCoreApplication::processEvents();
}

void FormTabSearch::on_pushButton_clean_clicked()
{
    ui->checkBox_deviceAll->setChecked(false);
    ui->pushButton_clean->setEnabled(false);
    fennick::Sdk().StopSearchAllDevice();
    QTimer::singleShot(10, this, &FormTabSearch::slot_cleanSearchObj);
}

void FormTabSearch::slot_cleanSearchObj()
{
    m_app->RemoveAllObj();
    ui->pushButton_clean->setEnabled(true);
    slot_showStartSearchButton();
}

// ---------------------------------------------------------------------------
// Settings of the panel and the header

void FormTabSearch::onSectionMoved(int, int, int) { m_headerSave.start(); }
void FormTabSearch::onSectionResized(int, int, int)
{
    if (!m_fitting)
        m_headerSave.start();
}

void FormTabSearch::saveHeaderState()
{
    AppConfig::TreeState = ui->treeView->header()->saveState();
    m_headerUnsaved = false;
    AppConfig::writeConfig();
}

void FormTabSearch::on_checkBox_hwDecode_clicked(bool checked)
{
    AppConfig::IsHWDecode = checked;
    AppConfig::writeConfig();
}

void FormTabSearch::on_checkBox_openAudio_clicked(bool checked)
{
    AppConfig::IsOpenAudio = checked;
    AppConfig::writeConfig();
}

void FormTabSearch::on_checkBox_originalScale_clicked(bool checked)
{
    AppConfig::IsOriginalScale = checked;
    AppConfig::writeConfig();
}

void FormTabSearch::OnUninit()
{
    if (m_pVideoViewHost)
        m_pVideoViewHost->close();
}

// ---------------------------------------------------------------------------
// Context menu
