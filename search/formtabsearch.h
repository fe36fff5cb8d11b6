// FormTabSearch: the main window's "Search" tab. One table lists every camera
// that discovery found (one row per MAC, filled only from the controller's
// notifications, which the main window hands over on the GUI thread); the
// panel below holds the network-card choice, the login user name and
// password, the search and clean buttons and the batch tools, which act on
// the rows whose check box is set.
//
// The table's model is a SearchTableModel of 13 columns over one record per
// camera (search/searchtablemodel.h). Rows are found through the model's
// MAC -> row hash, never by walking the table; a discovery reply that
// changes nothing touches no cell; the checked rows are counted as they
// change, and "ALL" sets every check box in one pass. The rows that arrive
// in one turn of the event loop are inserted into the view together.
//
// Threads: GUI thread only.
#pragma once

#include "searchtablemodel.h"

#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class FennickApp;
class QPushButton;
class QTreeView;
class QUrl;
class QDragEnterEvent;
class QDropEvent;

// Batch tools (search/batchjobs.h and the pop-ups).
class CBatchJob;
class CResetThread;
class CRebootThread;
class COpenAllSubnetThread;
class CCloseAllSubnetThread;
class CUpgradeThread;
class CBatchJob;
class CBroadcastJob;
class DeviceObject;
class FormParamIPConfig;
class FormParamPassword;
class SingleCommandRelay;

// Adding by address, the information and customization windows.
class CAddThread;
class FormParamAddDevice;
class FormParamCustomer;
class FormParamInformation;

// The live view (liveview/formparamvideoview.h).
class FormParamVideoView;

namespace Ui {
class FormTabSearch;
}

class FormTabSearch : public QWidget
{
    Q_OBJECT

public:
    // The device table's columns.
    enum Column
    {
        ColIndex = SearchTableModel::ColIndex,
        ColIp = SearchTableModel::ColIp,
        ColHttpPort = SearchTableModel::ColHttpPort,
        ColModel = SearchTableModel::ColModel,
        ColSoftwareVersion = SearchTableModel::ColSoftwareVersion,
        ColStatus = SearchTableModel::ColStatus,
        ColMac = SearchTableModel::ColMac,
        ColSn = SearchTableModel::ColSn,
        ColDeviceName = SearchTableModel::ColDeviceName,
        ColRunningTime = SearchTableModel::ColRunningTime,
        ColMachineType = SearchTableModel::ColMachineType,
        ColPtzType = SearchTableModel::ColPtzType,
        ColAfVersion = SearchTableModel::ColAfVersion,
        ColumnCount = SearchTableModel::ColumnCount
    };

    // The controller is theApp unless another is given.
    explicit FormTabSearch(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    // Stops and waits for the batch jobs, then deletes the open pop-ups.
    ~FormTabSearch() override;

    // ---- Called by the main window
    // The user name and password that found cameras log in with.
    QString getUsrStr() const;
    QString getPswStr() const;
    // While the start-up's read of the stored password has not been answered
    // (AppConfig::PasswordPending), the password field is empty and, with the
    // search button, disabled; this shows the password now known and enables
    // both.
    void showStoredPassword();
    // A discovery reply was entered into the registry: add or update the row.
    void OnSearchResult(const QString& szMac);
    // Login state: online icon when nStates is not 0, else offline.
    void OnNetEvent(const QString& szMac, int nStates);
    // A step report: the Status cell (the Running time cell for step 6).
    void OnFactoryResult(const QString& szMac, int nStep, int nStates, const QString& szHexParam);
    // Every camera is about to be removed: empty the table.
    void OnRemoveAllDevice();
    // The camera in focus (else row 0) becomes the current row; no check box
    // and no checked flag changes.
    void SetTreeDefaultIndex();
    // Shut-down: closes the live view when one is open.
    void OnUninit();
    // The program's close (search/formtabsearch_video.cpp): the live view
    // leaves the screen with the main window, its streams and recordings
    // going on until OnUninit; the files it is recording now (in window
    // order); its recordings ended now, its windows left as they are (the
    // close after the display's loss touches no window).
    void hideVideoView();
    QStringList videoRecordings() const;
    void endVideoRecordings();

    // The two counters of the panel.
    void UpdateSearchTotal();
    void UpdateSelectedTotal(int count);

    // ---- Texts of discovery fields
    // "%1Day %2Hour %3Min %4Sec" and its shorter forms; every day counts.
    static QString GetSearchResultRunningTime(quint64 seconds);
    // The same texts from a split time (days, hours, minutes, seconds).
    static QString RunningTimeText(quint64 days, unsigned hours, unsigned minutes, unsigned seconds);
    // The PTZ module's name: the first model bit of externalType, replaced
    // by ptzTypeName when that is not empty.
    static QString PtzTypeText(quint32 externalType, const QString& ptzTypeName);
    // The web page of a camera: "http://<ip>:<port>/" for a strict dotted
    // IPv4 text and a port 1-65535; an empty URL otherwise.
    static QUrl WebPageUrl(const QString& ip, const QString& port);

    // ---- What the tab shows (the shell, tests, pictures)
    QTreeView* deviceTable() const;
    // The table's model, with the rows that arrived in this turn of the
    // event loop already inserted.
    SearchTableModel* model() const;
    QPushButton* searchButton() const;
    Ui::FormTabSearch* form() const { return ui.get(); }
    // The rows, those not yet inserted into the view included.
    int rowCount() const;
    int onlineCount() const { return m_online.size(); }
    int selectedCount() const;
    // Whether a burst's repaint period runs: a change to a shown row made
    // now is painted when it ends (see holdRepaintForArrival).
    bool repaintPeriodRunning() const { return m_arrivalRepaint.isActive(); }
    // The row of a MAC, -1 when it has none.
    int rowOfMac(const QString& mac) const;
    // The MACs of the checked rows, in row order.
    QStringList checkedMacs() const;
    // The MAC of the row the context menu was opened on (empty when none).
    QString contextMac() const;
    // The batch jobs' end (the tab goes, the program closes): asks them to
    // stop between two cameras and waits for them, at most waitMs in all
    // (the add worker's wait is its own bound within it), and closes the
    // pop-ups with their workers (search/formtabsearch_batch.cpp).
    void stopBatchJobs(unsigned long waitMs = 30000);
    // The program's close in steps: the tools are asked to stop between two
    // cameras now, the close serves its events while runningBatchJobs()
    // names what still runs (the tools' names), then stopBatchJobs().
    void askBatchJobsToStop();
    QStringList runningBatchJobs() const;
    // Ends a running talk at once (the program's close begins with it): the
    // microphone stops, the cameras' talk channels are closed, the pop-up
    // goes.
    void endTalk();
    // The tools that run over several cameras (those made so far).
    QList<CBatchJob*> batchJobs() const;
    // Writes a text into a row's Status cell (nothing for a MAC without row).
    // The Status cell's text and tooltip (the cause of a failure, if the
    // report carried one; else none).
    void setStatusText(const QString& mac, const QString& text, const QString& cause = QString());
    void releaseHeldResult(const QString& mac);

public slots:
    void slot_showStartSearchButton();
    void slot_showStopSearchButton();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // ---- Device table and search control
    void onCheckToggled(int row, bool checked);
    void on_checkBox_deviceAll_clicked();
    void on_pushButton_search_clicked();
    void on_pushButton_clean_clicked();
    void slot_cleanSearchObj();
    void on_treeView_clicked(const QModelIndex& index);
    void onSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    void on_checkBox_hwDecode_clicked(bool checked);
    void on_checkBox_openAudio_clicked(bool checked);
    void on_checkBox_originalScale_clicked(bool checked);

    // ---- The live view (search/formtabsearch_video.cpp)
    void on_pushButton_videoWin_clicked();
    void slot_openVideoView();
    void slot_closeVideoView();
    void on_treeView_doubleClicked(const QModelIndex& index);

    // ---- Context menu, web page and copy
    void contextMenu(const QPoint& pos);
    void intoWeb();
    void information();
    void customerInformation();
    void copyOriginMac();
    void copyMac();
    void copySerial();
    void copyVersion();
    void copyAllInfo();

    // ---- Batch tools (search/formtabsearch_batch.cpp)
    void on_pushButton_batchReset_clicked();
    void on_pushButton_batchReboot_clicked();
    void on_pushButton_allSubnet_clicked();
    void on_pushButton_firmwareUpgrade_clicked();
    void on_toolButton_firmwareUpgrade_clicked();
    void on_pushButton_ipConfig_clicked();
    void on_pushButton_batchSetPassword_clicked();
    void on_pushButton_talk_clicked();
    void reboot();
    void reset();

private:
    void InitCtrl();
    void buildScrollArea();
    void InitNetCardList();
    // The net card list follows its contents from its first paint on (see
    // the definition).
    void adjustNetCardsToContents();
    void buildTable();
    void saveHeaderState();
    void fitColumnsToContents();
    void holdRepaintForArrival();
    // Whether any of the rows first..last is in the view's visible area.
    bool rowsShown(int first, int last) const;
    void releaseArrivalRepaint();
    void flushArrivals();
    QString cellText(int row, int column) const;
    QString contextCell(int column) const;
    void copyText(const QString& text);

    std::unique_ptr<Ui::FormTabSearch> ui;
    FennickApp* m_app;
    SearchTableModel* m_model = nullptr;
    // The index under the mouse when the context menu was last opened.
    QPersistentModelIndex m_contextIndex;
    // The discovery record each row shows, to skip replies that change
    // nothing.
    QHash<QString, QByteArray> m_shown;
    // MACs shown online.
    QSet<QString> m_online;
    // MACs whose Status cell holds a configuration result (step 5) that the
    // login's reports (step 7) do not replace: released by the next user
    // action on the camera (another step's report, a click on its row, its
    // check box).
    QSet<QString> m_heldResults;
    // The chosen network card ("0.0.0.0": all).
    QString m_netCardIp;
    // The header's state is written once moving or resizing has paused.
    QTimer m_headerSave;
    // While cameras arrive in a burst, the table is repainted once per
    // period of this timer (see holdRepaintForArrival).
    QTimer m_arrivalRepaint;
    // New rows wait in the model until the event loop has served the
    // notifications queued with theirs (flushArrivals).
    QTimer m_arrivalFlush;
    // The next insertion waits for the end of the window's first-picture
    // hold.
    bool m_flushAfterHold = false;
    // Without a saved layout, the columns are sized to their contents once
    // the first burst of cameras has arrived (fitColumnsToContents).
    QTimer m_firstFill;
    bool m_columnsFitted = false;
    // While the first fill sizes the columns (no save per column), and
    // once it has: its layout is in AppConfig::TreeState but not yet in
    // the settings file.
    bool m_fitting = false;
    bool m_headerUnsaved = false;

    // Pop-ups; each pointer clears itself when its window goes.
    QPointer<QWidget> m_pFormParamInformation;
    QPointer<QWidget> m_pFormParamCustomer;
    QPointer<QWidget> m_pFormParamAddDevice;
    QPointer<QWidget> m_pVideoViewHost;
    QPointer<FormParamVideoView> m_pVideoView;

    // ---- Batch tools: the jobs and pop-ups of search/formtabsearch_batch.cpp.
    // Members the batch tools add go at the end of this block.
    std::unique_ptr<CResetThread> m_resetThread;
    std::unique_ptr<CRebootThread> m_rebootThread;
    std::unique_ptr<COpenAllSubnetThread> m_openAllSubnetThread;
    std::unique_ptr<CCloseAllSubnetThread> m_closeAllSubnetThread;
    std::unique_ptr<CUpgradeThread> m_upgradeThread;
    QPointer<QWidget> m_pFormParamIPConfig;
    QPointer<QWidget> m_pFormParamPassword;
    QPointer<QWidget> m_pFormParamTalk;
    // The context menu's single reboot and reset: the cameras whose command
    // is under way on their lane, and the way its result comes back to the
    // tab (cut when the tab goes).
    QSet<QString> m_singleCommands;
    std::shared_ptr<SingleCommandRelay> m_singleRelay;

    // ---- Batch tools: helpers (search/formtabsearch_batch.cpp)
public:
    // Copies the check boxes into the camera objects' checked flags and
    // returns the checked rows that have a camera object (their MACs into
    // macs, when given); "Please check the device!" when there is none.
    int CheckedNum(QStringList* macs = nullptr);
    // The tab's jobs (null until first used) and open pop-ups, for tests.
    CBatchJob* batchJob(int step) const;
    FormParamIPConfig* ipConfigPopup() const;
    FormParamPassword* passwordPopup() const;
    // Whether the context menu's reboot or reset of the camera mac is under
    // way (its result not shown yet).
    bool singleCommandRunning(const QString& mac) const { return m_singleCommands.contains(mac); }

private slots:
    // The "All Subnet" menu's entries.
    void slot_openAllSbunet();
    void slot_closeAllSbunet();

public:
    // ---- The live view (search/formtabsearch_video.cpp)
    // The five parallel lists the live view takes, one entry per window.
    struct LiveViewLists
    {
        QList<QString> ips;
        QList<int> ports;
        QList<int> streamNums;
        QList<int> channelNums;
        QList<int> channels;
    };
    // The windows of one table row's camera appended to lists; false (and
    // nothing appended) unless the row's camera is logged in, its IP cell is
    // a strict dotted IPv4 address and its RTSP port lies in 1-65535. A
    // one-channel camera's channel count is its own (fromMenu) or 1.
    bool appendLiveViewRow(int row, bool fromMenu, LiveViewLists& lists) const;
    // The lists of the checked rows that qualify, in row order.
    LiveViewLists checkedLiveViewLists() const;
    // The open live view and its host (null while none is open).
    FormParamVideoView* videoView() const;
    QWidget* videoViewHost() const { return m_pVideoViewHost; }
    // Opens the live view as the "Video" menu's entry of that window count
    // and layout text does.
    void openVideoView(int count, const QString& layout);

private:
    void createVideoView(const LiveViewLists& lists);

private:
    // The MACs of the rows whose check box is (not) set, in row order.
    QStringList batchRows(bool checked) const;
    // Sets the checked flags of the registered cameras of every row (usable:
    // which checked cameras count; all when empty) and counts them.
    int copyCheckedFlags(QStringList* counted,
                         const std::function<bool(const DeviceObject&)>& usable = {});
    // CheckedNum with the cameras that count (usable; all when empty).
    int checkedOrSay(QStringList* macs,
                     const std::function<bool(const DeviceObject&)>& usable = {});
    // The box "Please check the device!" (of boxType).
    void sayNoneChecked(int boxType);
    // A pop-up of the batch tools, opened once: nothing while slot holds
    // one; else Form is made on a new host window of the tab, filled by fill
    // and shown modal with title and size.
    template <class Form>
    void openBatchPopup(QPointer<QWidget>& slot, const QString& title, const QSize& size,
                        const std::function<void(Form&)>& fill = {});
    void startBroadcast(CBroadcastJob* job, const QString& question, int emptyBoxType);
    void singleCommand(bool reboot);
    // The single command's result, on the GUI thread (SingleCommandRelay
    // brings it).
    friend class SingleCommandRelay;
    void singleCommandDone(const QString& mac, bool reboot, int result);
    void setUpgradePath(const QString& path);

    // ---- Adding by address, information and customization
    // (search/formtabsearch_device.cpp)
public:
    // The add worker (null until first used) and the open windows, for tests.
    CAddThread* addThread() const { return m_addThread.get(); }
    FormParamAddDevice* addDevicePopup() const;
    FormParamInformation* informationWindow() const;
    FormParamCustomer* customerWindow() const;

private slots:
    void on_pushButton_add_clicked();
    void slot_addDevice(QString szHexParam);
    // The add worker's outcome, shown in the add pop-up when it is open.
    void slot_addFinished(QString ip, int result, QString mac);

private:
    std::unique_ptr<CAddThread> m_addThread;
};
