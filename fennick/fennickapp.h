// The application's controller: the registry of cameras (one shared
// DeviceObject per hardware address), the SDK's events, discovery control,
// the language, the batch operations on the checked cameras and the result
// signals for the user interface.
//
// Signals: the controller declares the main window's nine signals itself;
// the window connects to them (automatic connections, so emissions from SDK
// and worker threads are queued to the GUI thread). Nothing is emitted
// before SetMainWnd. Two of them are named SearchStarted and SearchStopped,
// since StartSearch and StopSearch are the controller's own operations.
#pragma once

#include "destoryobjthread.h"
#include "deviceevents.h"
#include "deviceobject.h"
#include "sdkseam.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

using DeviceObjectList = QVector<QSharedPointer<DeviceObject>>;
Q_DECLARE_METATYPE(DeviceObjectList)

// The camera objects' events (DeviceEvents) come here and go on to the window
// as the result signals.
class FennickApp : public QObject, public DeviceEvents
{
    Q_OBJECT
public:
    // Interface languages (the settings' values).
    enum Language
    {
        kChinese = 25,
        kEnglish = 31,
    };

    explicit FennickApp(QObject* parent = nullptr);
    // Calls no SDK function: after UnInit there is nothing left to close.
    ~FennickApp() override;

    // Start-up: the folders (AppPaths::InitFolders: the data folder below
    // documentsFolder, or below the user's documents folder when empty), the
    // SDK event callback, the disposal thread, all network cards for
    // discovery, the translation of language (negative: the settings'
    // AppConfig::Language).
    void Init(int language = -1, const QString& documentsFolder = QString());
    // The longest shut-down waits for the disposal thread: every camera's
    // login thread logs out on its own (the library's 5 s time-out, all at
    // once), a cancelled upload ends at its next send or receive.
    static constexpr unsigned long kShutdownWaitMs = 30000;

    // Shut-down: stops discovery and its timer, closes the UDP sockets,
    // removes every camera and waits (at most waitMs) until the disposal
    // thread has closed all of them. True when it has: no thread of the
    // controller runs any more. Discovery replies create nothing afterwards.
    bool UnInit(unsigned long waitMs = kShutdownWaitMs);
    // The program's close: the same, with every wait (the PTZ stops, the
    // running exchanges, the cameras' close) within deadline in all, and
    // serve called about every 50 ms while it waits (the close's window
    // shows ShutdownWaitsFor; the GUI thread's events are served).
    bool UnInit(const QDeadlineTimer& deadline, const std::function<void()>& serve);
    bool IsUnInit() const { return m_uninit.load(); }
    // While UnInit waits (any thread): the cameras still being closed, by
    // MAC key, and the PTZ stops and camera exchanges still under way.
    struct ShutdownWaits
    {
        QStringList closing;
        int stops = 0;
        int calls = 0;
    };
    ShutdownWaits ShutdownWaitsFor() const;
    // After UnInit: the cameras (MAC keys, sorted) whose PTZ stop was not
    // sent, or had no answer when UnInit ended. Their head may still be
    // moving; the close says so. Empty before UnInit.
    QStringList StopsNotDone() const;

    // The SDK's event callback (routes to the controller that ran Init).
    static int NetEvent(unsigned int code, long record);

    // ---- Registry
    // A discovery reply (or a record built for a camera added by address):
    // registers a new camera or updates the known one, then SearchResult.
    // port, when not 0, is the camera's login port. A new camera logs in with
    // the controller's user name and password (SetAuth).
    void OnSearchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port);
    // The same for a camera that brings its own user name and password (added
    // by address): they are kept on that camera alone, for a new camera and
    // for a known one, and the controller's pair is left as it is.
    void OnSearchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port, const QString& user,
                       const QString& password);
    void AddObj(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port);
    QSharedPointer<DeviceObject> QueryObject(const QString& mac);
    DeviceObjectList Objects();
    int ObjectCount();
    void RemoveObj(const QString& mac);
    void RemoveObjEx(const QString& mac);
    void RemoveAllObj();

    // ---- Discovery
    void StartSearch(bool untilStopped);
    void UnInitSearch();
    bool IsSearchStopTimerActive() const { return m_searchStopTimer.isActive(); }

    // ---- User interface and language
    void SetMainWnd(QObject* window);
    void InitTranslator(int language);
    void ReTranslator(int language);
    QString GetPublicDocumentsPath() const { return m_documentsFolder; }
    QString GetDataPath() const { return m_dataFolder; }
    QString GetExePath() const { return m_programFolder; }

    // ---- Focus, credentials, network card
    void SetModelFocusMacAddr(const QString& mac);
    QString GetModelFocusMacAddr();
    void SetAuth(const QString& user, const QString& password);
    QString GetUser();
    QString GetPsw();
    void SetNetCardIp(const QString& ip);
    QString GetNetCardIp();

    // ---- Checked cameras and batch operations
    int GetCheckedCount();
    void SetCheckedFlagAll(bool on);
    // Writes type T to every checked and open camera, in MAC order, each on
    // its own lane (fennick/lanewalk.h), and waits for the walk. 0 only
    // when at least one camera was written and every camera written
    // returned 0; each camera keeps its own code (GetConfigStatusInfo) and
    // the failed ones are reported by ShowConfigureStatus.
    template <_ZVK_CONFIG_TYPE_E T>
    ZVK_RESULT SaveParam(const typename zvk::ConfigRecord<T>::write_type& record,
                         unsigned long channel = 0, unsigned long index = 0)
    {
        return batch([record, channel, index](DeviceObject& o) {
            return o.SetParam<T>(record, channel, index);
        });
    }
    // The checked and logged-in cameras, in MAC order, taken under the
    // registry lock (which is released when this returns).
    DeviceObjectList CheckedOpenObjects();
    // The cameras of a batch that failed (each keeps its code): the window's
    // ShowConfigureStatus. Any thread; the walks over cameras call it.
    void ReportConfigureStatus(const DeviceObjectList& failed);
    // A command on every checked and open camera, with SaveParam's rules
    // (data1 and data2 are read while the walk is waited for).
    ZVK_RESULT ProcCmd(ZVK_CMD_TYPE command, void* data1, void* data2, unsigned long number1,
                       unsigned long number2, unsigned long port);
    int OpenTalk();
    int SendDataTalk(const char* data, unsigned int length);
    int CloseTalk();
    int Upgrade(const QString& path);
    int OpenUpgrade();
    int CloseUpgrade();
    // Ends every camera's upload now, checked or not (the program closes):
    // DeviceUpgradeThread::CancelUpload, without waiting.
    void CancelUploads();
    bool IsUpgrading();
    // True while an upload runs or a batch job holds a busy mark (see
    // BeginBusy): what must not be torn down now (a language change waits).
    bool IsBusy();
    // A batch job's run marks the controller busy from its start to its end;
    // what names the work for the user (translated; empty: a task of the
    // devices). Every BeginBusy is matched by one EndBusy with the same name.
    void BeginBusy(const QString& what = QString());
    void EndBusy(const QString& what = QString());
    // What runs now, for the user: "Firmware upgrade" while an upload runs
    // or waits for its slot, then the name of each busy job (each once, in
    // order of start).
    QStringList BusyWork();
    // The SDK's one set of broadcast sockets, shared by every job that
    // sends: the first open opens it, the last close closes it, so one job's
    // end never cuts off another's sends. Every open is matched by one close.
    void OpenUdpSocket();
    void CloseUdpSocket();
    int UdpSocketUsers();
    ZVK_RESULT TryConnect(const char* ip, int port);

    // ---- Result relays (any thread)
    void OnNetStates(const QString& mac, int type, int state) override;
    // step is a FactoryStep's number (StepNumber).
    void OnFactoryStates(const QString& mac, int step, int state, const void* bytes, int length);
    void OnFactoryStates(const QString& mac, FactoryStep step, int state, const void* bytes,
                         int length) override;
    // Pays the stops owed to mac (fennick::PayOwedStops).
    void OnLoggedIn(const QString& mac) override;

    // ---- Values the start-up hands in
    // The upload concurrency limit, read anew by every waiting upload
    // (0 or negative: no limit). Default: AppConfig::UpgradeThreadMax.
    void SetUpgradeThreadMaxSource(std::function<int()> source);
    int UpgradeThreadMax() override;
    // Where the failure line of an upload goes; default: the program's log
    // (AppLog, level 1).
    void SetLogWriter(std::function<void(const QString& line)> writer);
    void WriteUpgradeFailure(const QString& ip, const QString& mac, ZVK_RESULT result) override;

signals:
    void NetResult(QString szMac, int nType, int nStates);
    void SearchResult(QString szMac);
    void FactoryResult(QString szMac, int nStep, int nStates, QString szHexParam);
    void RemoveAllDevice();
    void RemoveDevice(QString szMac);
    void SearchStopped();
    void SearchStarted();
    void ReInitForm();
    void ShowConfigureStatus(DeviceObjectList objDeviceList);

public slots:
    void StopSearch();

private:
    // UnInit's steps: each wait at most its own bound from its start (ms)
    // and at most until overall.
    bool unInit(qint64 stopsMs, qint64 callsMs, qint64 disposalMs, const QDeadlineTimer& overall,
                const std::function<void()>& serve);
    // The timed search's stop (the timer's), off the GUI thread.
    void timedStop();
    // The checked cameras' walk, waited for (SaveParam, ProcCmd).
    ZVK_RESULT batch(std::function<ZVK_RESULT(DeviceObject&)> op);
    void walkCheckedOpen(const std::function<void(DeviceObject&)>& op);
    bool hasWindow() const { return m_hasWindow.load(); }
    // Registers or updates; own credentials when user is not null.
    void addObject(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port, const QString* user,
                   const QString* password);
    void searchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port, const QString* user,
                     const QString* password);

    QString m_dataFolder;
    QString m_documentsFolder;
    QString m_programFolder;

    // Lives as long as the controller: every registry operation takes it,
    // for no longer than it reads or changes the map and the objects' flags.
    QRecursiveMutex m_registryLock;
    // Taken before m_registryLock by the arrival of a camera (AddObj) and by
    // the removals: an object is built and its login thread started under
    // this lock alone.
    QMutex m_arrivalLock;
    QMap<QString, QSharedPointer<DeviceObject>> m_registry;
    // Left alive at the controller's end when it has not ended then (a
    // thread is never destroyed while it runs).
    std::unique_ptr<DestoryObjThread> m_disposalThread{new DestoryObjThread};
    DestoryObjThread& m_disposal = *m_disposalThread;

    std::atomic<bool> m_hasWindow{false};
    std::atomic<bool> m_uninit{false};
    std::atomic<bool> m_initDone{false};

    // Timed discovery: the guard against an early stop and the one timer
    // that stops it.
    QElapsedTimer m_searchGuard;
    std::atomic<bool> m_searchGuardArmed{false};
    QTimer m_searchStopTimer;
    // Counts starts and stops: a timed stop still queued when a new search
    // starts leaves it running. The SDK's start and stop never overlap.
    std::atomic<quint64> m_searchRun{0};
    QMutex m_searchCallLock;

    QMutex m_authLock;
    QString m_user;
    QString m_password;
    QString m_netCardIp;

    QMutex m_focusLock;
    QString m_focusMac;

    QTranslator m_translator;
    bool m_translatorInstalled = false;

    QMutex m_udpLock;
    int m_udpUsers = 0;
    std::atomic<int> m_busyJobs{0};
    QMutex m_busyLock;
    QStringList m_busyWork;

    mutable QMutex m_headsLock;
    QStringList m_stopsNotDone;   // StopsNotDone

    QMutex m_hookLock;
    std::function<int()> m_upgradeMax;
    std::function<void(const QString&)> m_logWriter;
};

extern FennickApp theApp;
