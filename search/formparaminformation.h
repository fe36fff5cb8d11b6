// FormParamInformation: the information window of one camera of the search
// tab. Eight read-only tables of label and value cells (system, network,
// media, alarm, platform, storage, client connections, dome) and, in the
// staff mode, the live CPU load and free memory (the resource monitor).
//
// The window is a CameraPopup: a load's reads run as one job on the camera's
// lane (ordered with every other exchange with the camera) through the camera
// object; the cells are then written on the GUI thread in the tables' order,
// and each failed read shows "Failed to get parameters!" once (one per table
// at most; the client-connection and dome tables fail silently). Refresh
// while a load runs does nothing. The window may close while a read runs:
// the job's answer is dropped and nothing touches the window afterwards. The
// value rules are those of search/inforules.h.
#pragma once

#include "infoload.h"

#include "forms/camerapopup.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CUpdateResourceMonitorThread;
class FennickApp;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class FormParamInformation : public CameraPopup
{
    Q_OBJECT
public:
    enum Table
    {
        TableSystem,
        TableNetwork,
        TableMedia,
        TableAlarm,
        TablePlatform,
        TableStorage,
        TableUserLink,
        TableDome,
        TableCount
    };

    // The controller is theApp unless another is given.
    explicit FormParamInformation(QWidget* parent = nullptr, FennickApp* app = nullptr);
    // Lets go of the monitor (it ends on its own).
    ~FormParamInformation() override;

    // UpdateInfo(mac) (CameraPopup) names the camera and loads 10 ms later.

    // Runs the eight table set-ups again.
    void InitCtrl();
    // Reads the media table again (channel 0, stream 1).
    void ShowMediaInfo();

    // ---- For tests and pictures
    QStandardItemModel* TableModel(Table table) const { return m_models[table]; }
    QTableView* TableView(Table table) const { return m_views[table]; }
    // The text of the value cell right of the label's occurrence-th cell
    // (counting from 0) in the table; a null string when there is none.
    QString Value(Table table, const char* label, int occurrence = 0) const;
    // A load or a media read runs (not CameraForm's own "filling the
    // controls").
    bool IsLoading() const;
    CUpdateResourceMonitorThread* Monitor() const { return m_monitor; }
    QCheckBox* MonitorBox() const { return checkBox_resourceMonitor; }
    QComboBox* ChannelBox() const { return comboBox_chn; }
    QComboBox* StreamBox() const { return comboBox_stream; }
    QWidget* SystemSection() const { return widget_sysInfo; }
    QPushButton* RefreshButton() const { return pushButton_refresh; }

signals:
    void UpdateResourceMonitorInfo(float fCpuOccupy, int nMemFreeSize);
    void StopUpdateResourceMonitorInfo();
    // The cells of a load (or of a media read) have been written.
    void LoadFinished();

public slots:
    void Load() override;
    void OnUpdateResourceMonitorInfo(float fCpuOccupy, int nMemFreeSize);
    void OnStopUpdateResourceMonitorInfo();
    void on_comboBox_stream_currentIndexChanged(int index);
    void on_pushButton_refresh_clicked();
    void on_checkBox_resourceMonitor_clicked(bool checked);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // After a load or a media read: the media read asked for meanwhile, then
    // LoadFinished.
    void jobEnded();
    bool jobRunning() const;
    void buildForm();
    void setupTable(Table table);
    void setValue(Table table, int row, int labelIndex, const QString& text);
    // Shows the failed-read message; false when the window went meanwhile.
    bool failedMessage();
    void startVideo(int channel, int stream);

    // Each writes its table from the snapshot; false when the window went
    // while a message was shown.
    bool ShowSysInfo(const InfoSnapshot& s);
    bool ShowNetInfo(const InfoSnapshot& s);
    void InitVideoCtrl(const InfoSnapshot& s);
    bool ShowVideoInfo(const Reading<ZVK_CFG_VIDEO>& video, const _ZVK_SYS_INFO_S& sys,
                       const QString& module, const _ZVK_CAPABILITY_SYS_MODULE_S& cap, int stream);
    bool ShowAlarmInfo(const InfoSnapshot& s);
    bool ShowPlatformInfo(const InfoSnapshot& s);
    bool ShowStorageInfo(const InfoSnapshot& s);
    void ShowUserLinkInfo(const InfoSnapshot& s);
    void ShowDomeInfo(const InfoSnapshot& s);

    FennickApp* const m_app;
    CUpdateResourceMonitorThread* m_monitor;
    FormJob m_job;   // the load or media read under way (one at a time)
    int m_videoWantedChannel = -1;
    int m_videoWantedStream = 1;

    QStandardItemModel* m_models[TableCount] = {};
    QTableView* m_views[TableCount] = {};
    QPushButton* pushButton_refresh = nullptr;
    QWidget* widget_sysInfo = nullptr;
    QCheckBox* checkBox_resourceMonitor = nullptr;
    QComboBox* comboBox_chn = nullptr;
    QComboBox* comboBox_stream = nullptr;
};
