#include "fennickapp.h"

#include "cameralanes.h"
#include "lanewalk.h"
#include "owedstops.h"

#include "appconfig.h"
#include "applog.h"
#include "apppaths.h"
#include "mactext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

FennickApp theApp;

namespace {

// The longest a shut-down waits for the windows' camera exchanges that are
// running: more than one exchange's own time-out in the SDK.
constexpr int kCallsShutdownMs = 30000;
// How long shut-down waits for the PTZ stops still queued or running: a
// press's send (one connect time-out) and the stop's own.
constexpr int kStopsShutdownMs = 12000;
constexpr unsigned long kTimedSearchMs = 10000;
constexpr qint64 kSearchGuardMs = 8000;
const char* const kAllCards = "0.0.0.0";

// The controller that registered the event callback.
std::atomic<FennickApp*> g_eventTarget{nullptr};

}  // namespace

FennickApp::FennickApp(QObject* parent) : QObject(parent), m_netCardIp(QLatin1String(kAllCards))
{
    qRegisterMetaType<DeviceObjectList>("DeviceObjectList");
    m_searchStopTimer.setSingleShot(true);
    m_searchStopTimer.setInterval(int(kTimedSearchMs));
    connect(&m_searchStopTimer, &QTimer::timeout, this, &FennickApp::timedStop);
}

FennickApp::~FennickApp()
{
    FennickApp* self = this;
    g_eventTarget.compare_exchange_strong(self, nullptr);
    // After UnInit the registry is empty and the disposal thread has ended;
    // without UnInit (a controller of a test) the disposal thread still
    // closes what it was given, within the shut-down bound. A thread that has
    // not ended then is left alive, never destroyed running.
    if (!m_disposal.Stop(kShutdownWaitMs)) {
        qWarning("the disposal thread did not end within %lu ms; left running", kShutdownWaitMs);
        m_disposalThread.release();
    }
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void FennickApp::Init(int language, const QString& documentsFolder)
{
    // The folders: documents (given, or Qt's), program, and the data folder
    // below the documents, created with its log folder.
    m_dataFolder = AppPaths::InitFolders(documentsFolder);
    m_documentsFolder = AppPaths::DocumentsPath();
    m_programFolder = AppPaths::ExePath();
    g_eventTarget.store(this);
    fennick::Sdk().SetEventCallback(&FennickApp::NetEvent);
    m_uninit.store(false);
    m_disposal.Start();
    SetNetCardIp(QLatin1String(kAllCards));
    InitTranslator(language < 0 ? AppConfig::Language : language);
    m_initDone.store(true);
}

bool FennickApp::UnInit(unsigned long waitMs)
{
    return unInit(kStopsShutdownMs, kCallsShutdownMs, qint64(waitMs),
                  QDeadlineTimer(QDeadlineTimer::Forever), {});
}

bool FennickApp::UnInit(const QDeadlineTimer& deadline, const std::function<void()>& serve)
{
    return unInit(kStopsShutdownMs, kCallsShutdownMs, qint64(kShutdownWaitMs), deadline, serve);
}

namespace {

// Waits until done() (each wait at most a slice when serve is given, which
// then runs between two), at most until deadline. Returns done().
bool WaitServing(const QDeadlineTimer& deadline, const std::function<void()>& serve,
                 const std::function<bool(int ms)>& done)
{
    constexpr qint64 kSliceMs = 50;
    for (;;) {
        const qint64 left = std::max<qint64>(0, deadline.remainingTime());
        if (!serve)
            return done(int(std::min<qint64>(left, INT_MAX)));
        if (done(int(std::min(left, kSliceMs))))
            return true;
        if (deadline.hasExpired())
            return false;
        serve();
    }
}

}  // namespace

bool FennickApp::unInit(qint64 stopsMs, qint64 callsMs, qint64 disposalMs, const QDeadlineTimer& overall,
                        const std::function<void()>& serve)
{
    // A step's deadline: its own bound from now, within the overall one.
    auto within = [&overall](qint64 ms) {
        const QDeadlineTimer own(ms);
        return own.deadline() < overall.deadline() ? own : overall;
    };
    if (m_uninit.exchange(true))
        return !m_disposal.isRunning();
    m_searchStopTimer.stop();
    m_searchGuardArmed.store(false);
    fennick::Sdk().StopSearchAllDevice();
    {
        // Shut-down closes the sockets whoever still holds them.
        QMutexLocker lock(&m_udpLock);
        m_udpUsers = 0;
        fennick::Sdk().CloseUdpSocket();
    }
    // The windows' camera exchanges still queued are dropped, except the PTZ
    // stops (a head, light or track recording left running is the worst a
    // closing window can leave): they go out first, within kStopsShutdownMs.
    // Those running end within the SDK's own time-outs, and none may
    // outlive the cameras.
    fennick::DropWaitingCalls();
    WaitServing(within(stopsMs), serve, [](int ms) {
        QDeadlineTimer slice(ms);
        while (fennick::PendingStopCalls() > 0 && !slice.hasExpired())
            QThread::msleep(5);
        return fennick::PendingStopCalls() == 0;
    });
    const QStringList unsent = fennick::FlushStopCalls(0);
    for (const QString& lane : unsent)
        VANTREL_LOG(WX_DEBUG_ERROR, "PTZ stop for %s not sent: shut-down after its wait",
                    lane.toUtf8().constData());
    for (const QString& lane : fennick::RunningStopLanes())
        VANTREL_LOG(WX_DEBUG_ERROR, "PTZ stop for %s still waiting for its camera at shut-down",
                    lane.toUtf8().constData());
    if (const int owed = fennick::OwedStopCount())
        VANTREL_LOG(WX_DEBUG_ERROR, "%d PTZ stop(s) owed to cameras that did not log in again were never sent",
                    owed);
    WaitServing(within(callsMs), serve, [](int ms) { return fennick::WaitCallsIdle(ms); });
    RemoveAllObj();
    const bool ended =
        WaitServing(within(disposalMs), serve, [this](int ms) { return m_disposal.Stop(ulong(ms)); });
    // A stop dropped unsent, or still without its camera's answer now, may
    // have left its head moving; one answered meanwhile has stopped it.
    QStringList heads = unsent + fennick::RunningStopLanes();
    heads.removeDuplicates();
    heads.sort();
    {
        QMutexLocker lock(&m_headsLock);
        m_stopsNotDone = heads;
    }
    FennickApp* self = this;
    g_eventTarget.compare_exchange_strong(self, nullptr);
    return ended;
}

QStringList FennickApp::StopsNotDone() const
{
    QMutexLocker lock(&m_headsLock);
    return m_stopsNotDone;
}

FennickApp::ShutdownWaits FennickApp::ShutdownWaitsFor() const
{
    ShutdownWaits waits;
    waits.closing = m_disposal.ClosingMacs();
    waits.stops = fennick::PendingStopCalls();
    waits.calls = fennick::PendingCalls();
    return waits;
}

int FennickApp::NetEvent(unsigned int code, long record)
{
    try {
        if (!record)
            return 0;
        switch (code) {
        case ZVK_EVENT_ONLINE:
        case ZVK_EVENT_OFFLINE:
        case ZVK_EVENT_ONLINE_EX:
        case ZVK_EVENT_WEAK_PASSWORD: {
            auto* r = reinterpret_cast<_ZVK_EVENT_LOGON_INFO*>(record);
            auto* object = static_cast<DeviceObject*>(r->context);
            if (!object)
                return 0;
            const int type = code == ZVK_EVENT_OFFLINE ? 0 : code == ZVK_EVENT_WEAK_PASSWORD ? 2 : 1;
            void* extra = code == ZVK_EVENT_ONLINE_EX ? reinterpret_cast<void*>(r + 1) : nullptr;
            object->OnLogonEvent(r->module, r->port, type, extra);
            break;
        }
        case ZVK_EVENT_SEARCH:
            if (FennickApp* app = g_eventTarget.load())
                app->OnSearchEvent(reinterpret_cast<_ZVK_EVENT_DEVICE_INFO_EX*>(record), 0);
            break;
        case ZVK_EVENT_UPDATE: {
            auto* r = reinterpret_cast<_ZVK_EVENT_UPDATE_INFO*>(record);
            if (auto* thread = static_cast<DeviceUpgradeThread*>(r->context))
                thread->OnUpdateEvent(r);
            break;
        }
        case ZVK_EVENT_TALK_OPEN:
        case ZVK_EVENT_TALK_CLOSE: {
            auto* r = reinterpret_cast<_ZVK_EVENT_TALK_INFO*>(record);
            if (auto* object = static_cast<DeviceObject*>(r->context))
                object->OnTalkEvent(code == ZVK_EVENT_TALK_OPEN ? 0 : 1);
            break;
        }
        case ZVK_EVENT_IPCONFIG: {
            auto* r = reinterpret_cast<_ZVK_EVENT_IPCONFIG_INFO*>(record);
            if (auto* object = static_cast<DeviceObject*>(r->context))
                object->OnBroadcastEvent(r);
            break;
        }
        default:
            break;
        }
    } catch (...) {
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Registry

void FennickApp::OnSearchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    searchEvent(record, port, nullptr, nullptr);
}

void FennickApp::OnSearchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port,
                               const QString& user, const QString& password)
{
    searchEvent(record, port, &user, &password);
}

void FennickApp::searchEvent(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port,
                             const QString* user, const QString* password)
{
    if (!record)
        return;
    const QString mac = toStdMacString(record->MacAddress);
    if (mac == QLatin1String("00:00:00:00:00:00"))
        return;
    if (m_uninit.load())
        return;
    addObject(record, port, user, password);
    if (hasWindow())
        emit SearchResult(mac);
}

void FennickApp::AddObj(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    addObject(record, port, nullptr, nullptr);
}

void FennickApp::addObject(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port, const QString* user,
                           const QString* password)
{
    if (!record)
        return;
    const QString key = toStdMacString(record->MacAddress);
    // Arrivals are taken one at a time and no removal runs while one is, so
    // a camera's object is registered once and its login thread is started
    // before anyone can take the object away again. The registry lock itself
    // is held only to look up and to insert: a reader (the GUI thread asks for
    // every reply's camera) never waits while an object is built or a login
    // thread is started.
    QMutexLocker arrival(&m_arrivalLock);
    if (m_uninit.load())
        return;
    if (QSharedPointer<DeviceObject> known = QueryObject(key)) {
        if (user && password) {
            // The camera's own login, proved by whoever built the record:
            // its next login uses it (at once when it is not logged in now).
            known->SetAuth(*user, *password);
            known->OnChangeSearchInfo(record, port);
            if (!known->IsDeviceOpen())
                known->StartThread();
            return;
        }
        known->OnChangeSearchInfo(record, port);
        return;
    }
    QSharedPointer<DeviceObject> object(new DeviceObject(this));
    if (user && password) {
        object->SetAuth(*user, *password);
    } else {
        QMutexLocker auth(&m_authLock);
        object->SetAuth(m_user, m_password);
    }
    object->SetSearchInfo(record, port);
    object->SetRegistered(true);
    {
        // Registered before its login thread starts, so the thread's first
        // reports already find the camera.
        QMutexLocker lock(&m_registryLock);
        m_registry.insert(key, object);
    }
    object->StartThread();
}

QSharedPointer<DeviceObject> FennickApp::QueryObject(const QString& mac)
{
    QMutexLocker lock(&m_registryLock);
    return m_registry.value(mac);
}

DeviceObjectList FennickApp::Objects()
{
    QMutexLocker lock(&m_registryLock);
    DeviceObjectList list;
    for (const auto& o : m_registry)
        list.append(o);
    return list;
}

int FennickApp::ObjectCount()
{
    QMutexLocker lock(&m_registryLock);
    return m_registry.size();
}

void FennickApp::RemoveObjEx(const QString& mac)
{
    QMutexLocker arrival(&m_arrivalLock);
    QMutexLocker lock(&m_registryLock);
    QSharedPointer<DeviceObject> object = m_registry.take(mac);
    if (object)
        m_disposal.AddDeviceObj(object);
}

void FennickApp::RemoveObj(const QString& mac)
{
    RemoveObjEx(mac);
    if (hasWindow())
        emit RemoveDevice(mac);
}

void FennickApp::RemoveAllObj()
{
    if (hasWindow())
        emit RemoveAllDevice();
    {
        QMutexLocker arrival(&m_arrivalLock);
        QMutexLocker lock(&m_registryLock);
        if (!m_registry.isEmpty())
            m_disposal.AddDeviceObj(m_registry);
        m_registry.clear();
    }
    QMutexLocker focus(&m_focusLock);
    m_focusMac.clear();
}

// ---------------------------------------------------------------------------
// Discovery

void FennickApp::StartSearch(bool untilStopped)
{
    if (m_uninit.load())
        return;
    const QByteArray ip = GetNetCardIp().toUtf8();
    ++m_searchRun;
    QMutexLocker calls(&m_searchCallLock);
    if (untilStopped) {
        fennick::Sdk().SearchAllDevice(~0ul, this, ip.constData());
        m_searchGuardArmed.store(false);
        m_searchStopTimer.stop();
    } else {
        fennick::Sdk().SearchAllDevice(kTimedSearchMs, this, ip.constData());
        m_searchGuard.start();
        m_searchGuardArmed.store(true);
        m_searchStopTimer.start();
    }
    if (hasWindow())
        emit SearchStarted();
}

void FennickApp::StopSearch()
{
    if (m_searchGuardArmed.load() && m_searchGuard.isValid()
        && m_searchGuard.elapsed() < kSearchGuardMs)
        return;
    m_searchGuardArmed.store(false);
    m_searchStopTimer.stop();
    ++m_searchRun;
    QMutexLocker calls(&m_searchCallLock);
    fennick::Sdk().StopSearchAllDevice();
    if (hasWindow())
        emit SearchStopped();
}

void FennickApp::timedStop()
{
    // The timed search's end: the SDK's stop (which closes its receive
    // threads and takes a while) runs on a worker. A search started
    // meanwhile is not stopped by it.
    m_searchGuardArmed.store(false);
    m_searchStopTimer.stop();
    const quint64 run = m_searchRun.load();
    fennick::PostCall(QStringLiteral("search"), [this, run]() {
        QMutexLocker calls(&m_searchCallLock);
        if (m_searchRun.load() != run || m_uninit.load())
            return;
        fennick::Sdk().StopSearchAllDevice();
        if (hasWindow())
            emit SearchStopped();
    });
}

void FennickApp::UnInitSearch()
{
    fennick::Sdk().StopSearchAllDevice();
}

// ---------------------------------------------------------------------------
// User interface and language

void FennickApp::SetMainWnd(QObject* window)
{
    m_hasWindow.store(window != nullptr);
}

void FennickApp::InitTranslator(int language)
{
    const QString file = language == kChinese ? QStringLiteral(":/res/language/lg_zh.qm")
                                              : QStringLiteral(":/res/language/lg_en.qm");
    m_translator.load(file);
    if (QCoreApplication::instance()) {
        QCoreApplication::installTranslator(&m_translator);
        m_translatorInstalled = true;
    }
}

void FennickApp::ReTranslator(int language)
{
    RemoveAllObj();
    if (m_translatorInstalled && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&m_translator);
    m_translatorInstalled = false;
    InitTranslator(language);
    if (hasWindow())
        emit ReInitForm();
    StartSearch(false);
}

// ---------------------------------------------------------------------------
// Focus, credentials, network card

void FennickApp::SetModelFocusMacAddr(const QString& mac)
{
    QMutexLocker lock(&m_focusLock);
    m_focusMac = mac;
}

QString FennickApp::GetModelFocusMacAddr()
{
    QMutexLocker lock(&m_focusLock);
    return m_focusMac;
}

void FennickApp::SetAuth(const QString& user, const QString& password)
{
    QMutexLocker lock(&m_authLock);
    m_user = user;
    m_password = password;
}

QString FennickApp::GetUser()
{
    QMutexLocker lock(&m_authLock);
    return m_user;
}

QString FennickApp::GetPsw()
{
    QMutexLocker lock(&m_authLock);
    return m_password;
}

void FennickApp::SetNetCardIp(const QString& ip)
{
    QMutexLocker lock(&m_authLock);
    m_netCardIp = ip;
}

QString FennickApp::GetNetCardIp()
{
    QMutexLocker lock(&m_authLock);
    return m_netCardIp;
}

// ---------------------------------------------------------------------------
// Checked cameras and batch operations

int FennickApp::GetCheckedCount()
{
    QMutexLocker lock(&m_registryLock);
    int n = 0;
    for (const auto& o : m_registry)
        n += o->IsChecked() ? 1 : 0;
    return n;
}

void FennickApp::SetCheckedFlagAll(bool on)
{
    QMutexLocker lock(&m_registryLock);
    for (const auto& o : m_registry)
        o->SetCheckedFlag(on);
}

DeviceObjectList FennickApp::CheckedOpenObjects()
{
    QMutexLocker lock(&m_registryLock);
    DeviceObjectList cameras;
    for (const auto& o : m_registry) {
        if (o->IsChecked() && o->IsDeviceOpen())
            cameras.append(o);
    }
    return cameras;
}

void FennickApp::ReportConfigureStatus(const DeviceObjectList& failed)
{
    if (!failed.isEmpty() && hasWindow())
        emit ShowConfigureStatus(failed);
}

ZVK_RESULT FennickApp::batch(std::function<ZVK_RESULT(DeviceObject&)> op)
{
    // The cameras are taken under the registry lock and written without it,
    // each on its own lane, one after the other.
    return fennick::WaitCamerasWalk(*this, CheckedOpenObjects(), std::move(op),
                                    QStringLiteral("the checked cameras' batch"),
                                    kShutdownWaitMs);
}

ZVK_RESULT FennickApp::ProcCmd(ZVK_CMD_TYPE command, void* data1, void* data2,
                               unsigned long number1, unsigned long number2, unsigned long port)
{
    return batch([command, data1, data2, number1, number2, port](DeviceObject& o) {
        return o.ProcCmd(command, data1, data2, number1, number2, port);
    });
}

void FennickApp::walkCheckedOpen(const std::function<void(DeviceObject&)>& op)
{
    for (const auto& o : CheckedOpenObjects())
        op(*o);
}

int FennickApp::OpenTalk()
{
    walkCheckedOpen([](DeviceObject& o) { o.OpenTalk(); });
    return 0;
}

int FennickApp::SendDataTalk(const char* data, unsigned int length)
{
    walkCheckedOpen([&](DeviceObject& o) { o.SendDataTalk(data, length); });
    return 0;
}

int FennickApp::CloseTalk()
{
    walkCheckedOpen([](DeviceObject& o) { o.CloseTalk(); });
    return 0;
}

int FennickApp::Upgrade(const QString& path)
{
    walkCheckedOpen([&](DeviceObject& o) {
        o.OpenUpgrade();
        o.Upgrade(path);
    });
    return 0;
}

int FennickApp::OpenUpgrade()
{
    walkCheckedOpen([](DeviceObject& o) { o.OpenUpgrade(); });
    return 0;
}

int FennickApp::CloseUpgrade()
{
    // Every waiting upload is told to give up before the first wait: waiting
    // for one camera's upload first would free its slot for an upload that
    // was meant to be cancelled.
    walkCheckedOpen([](DeviceObject& o) { o.StopUpgrade(); });
    walkCheckedOpen([](DeviceObject& o) { o.CloseUpgrade(); });
    return 0;
}

void FennickApp::CancelUploads()
{
    // Taken under the lock, cancelled without it.
    for (const QSharedPointer<DeviceObject>& o : Objects())
        o->CancelUpgrade();
}

bool FennickApp::IsUpgrading()
{
    QMutexLocker lock(&m_registryLock);
    for (const auto& o : m_registry) {
        if (o->GetUpgradeStatus())
            return true;
    }
    return false;
}

bool FennickApp::IsBusy()
{
    return m_busyJobs.load() > 0 || IsUpgrading();
}

void FennickApp::BeginBusy(const QString& what)
{
    {
        QMutexLocker lock(&m_busyLock);
        m_busyWork.append(what.isEmpty() ? tr("A task of the devices") : what);
    }
    ++m_busyJobs;
}

void FennickApp::EndBusy(const QString& what)
{
    {
        QMutexLocker lock(&m_busyLock);
        m_busyWork.removeOne(what.isEmpty() ? tr("A task of the devices") : what);
    }
    --m_busyJobs;
}

QStringList FennickApp::BusyWork()
{
    QStringList work;
    bool uploads = false;
    for (const QSharedPointer<DeviceObject>& o : Objects())
        uploads = uploads || o->GetUpgradeStatus() || o->IsUploadRunning();
    if (uploads)
        work.append(tr("Firmware upgrade"));
    QMutexLocker lock(&m_busyLock);
    for (const QString& w : m_busyWork)
        if (!work.contains(w))
            work.append(w);
    return work;
}

void FennickApp::OpenUdpSocket()
{
    QMutexLocker lock(&m_udpLock);
    if (m_udpUsers++ == 0)
        fennick::Sdk().OpenUdpSocket();
}

void FennickApp::CloseUdpSocket()
{
    QMutexLocker lock(&m_udpLock);
    if (m_udpUsers == 0)
        return;
    if (--m_udpUsers == 0)
        fennick::Sdk().CloseUdpSocket();
}

int FennickApp::UdpSocketUsers()
{
    QMutexLocker lock(&m_udpLock);
    return m_udpUsers;
}

ZVK_RESULT FennickApp::TryConnect(const char* ip, int port)
{
    const QByteArray user = GetUser().toLatin1();
    const QByteArray password = GetPsw().toLatin1();
    void* module = nullptr;
    const ZVK_RESULT r = fennick::Sdk().OpenModule(NET_MODULE_PARAM, ip, uint16_t(port),
                                                   user.constData(), password.constData(), this,
                                                   &module);
    if (r != ZVK_OK)
        return ZVK_RESULT(0xFFFFFFFFu);
    fennick::Sdk().CloseModule(module);
    return ZVK_OK;
}

// ---------------------------------------------------------------------------
// Result relays

void FennickApp::OnNetStates(const QString& mac, int type, int state)
{
    if (hasWindow())
        emit NetResult(mac, type, state);
}

void FennickApp::OnFactoryStates(const QString& mac, int step, int state, const void* bytes,
                                 int length)
{
    if (!hasWindow())
        return;
    QString hex;
    if (bytes && length > 0)
        hex = QString::fromLatin1(
            QByteArray(static_cast<const char*>(bytes), length).toHex().toUpper());
    emit FactoryResult(mac, step, state, hex);
}

void FennickApp::OnFactoryStates(const QString& mac, FactoryStep step, int state,
                                 const void* bytes, int length)
{
    OnFactoryStates(mac, StepNumber(step), state, bytes, length);
}

void FennickApp::OnLoggedIn(const QString& mac)
{
    fennick::PayOwedStops(*this, mac);
}

// ---------------------------------------------------------------------------
// Values the start-up hands in

void FennickApp::SetUpgradeThreadMaxSource(std::function<int()> source)
{
    QMutexLocker lock(&m_hookLock);
    m_upgradeMax = std::move(source);
}

int FennickApp::UpgradeThreadMax()
{
    QMutexLocker lock(&m_hookLock);
    const int limit = m_upgradeMax ? m_upgradeMax() : AppConfig::UpgradeThreadMax;
    return limit < 0 ? 0 : limit;
}

void FennickApp::SetLogWriter(std::function<void(const QString&)> writer)
{
    QMutexLocker lock(&m_hookLock);
    m_logWriter = std::move(writer);
}

void FennickApp::WriteUpgradeFailure(const QString& ip, const QString& mac, ZVK_RESULT result)
{
    const QByteArray ipText = ip.toLatin1();
    const QByteArray macText = mac.toLatin1();
    std::function<void(const QString&)> writer;
    {
        QMutexLocker lock(&m_hookLock);
        writer = m_logWriter;
    }
    if (writer) {
        writer(QString::asprintf("Upgrade failure ip:%s mac:%s ret=%d", ipText.constData(),
                                 macText.constData(), int(result)));
        return;
    }
    AppLog::writeLog(__FILE__, "run", __LINE__, WX_DEBUG_ERROR,
                     "Upgrade failure ip:%s mac:%s ret=%d", ipText.constData(),
                     macText.constData(), int(result));
}
