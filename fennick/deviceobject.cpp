#include "deviceobject.h"

#include "errortext.h"
#include "hcommon.h"
#include "mactext.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

constexpr uint16_t kWebPort = 65500;
constexpr uint16_t kTalkPort = 60000;
constexpr int kAbilityBufferSize = 2048;
constexpr unsigned long kLoginPauseMs = 1000;
// How much nicer than the GUI thread the login threads run. When hundreds of cameras are found at
// once, as many login threads are runnable together; at the GUI thread's
// own weight they kept it waiting for a processor for hundreds of
// milliseconds while the table filled. A few steps lower, they yield to it
// and still take every processor left idle.
constexpr int kLoginNiceSteps = 5;

bool SupportsSysCap(const QString& v)
{
    return HCommon::IsSupportSysCap(v);
}
bool SupportsWebType(const QString& v)
{
    return HCommon::IsSupportWebType(v);
}
bool SupportsEncrypt(const QString& v)
{
    return HCommon::IsSupportEncrypt(v);
}

// Reads type T once to learn whether the camera has it: true (supported set)
// when it answered the record, or "not supported" (supported cleared); false
// for any other failure, which stops the login.
//
// A type that a page also writes back fails a read whose reply delivered no
// record of it (DECISIONS 10: an empty root, a code of 0 alone, another
// type's element); the SDK gives ZVK_ERR_GENERAL then, as for a reply that
// is no XML at all, while a camera that did not answer gives its own codes
// (no connection, the camera's refusal). A camera that answers the probe
// without the record does not state the ability: with unstatedIsNo it is
// taken as not having it, and the login goes on.
template <_ZVK_CONFIG_TYPE_E T>
bool ProbeSupport(void* module, bool& supported, bool unstatedIsNo = false)
{
    zvk::ConfigRecordT<T> record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    const ZVK_RESULT r = fennick::ReadConfig<T>(module, record);
    if (unstatedIsNo && r == ZVK_ERR_GENERAL) {
        supported = false;
        return true;
    }
    if (r != ZVK_OK && r != ZVK_DEV_NOT_SUPPORTED)
        return false;
    supported = r == ZVK_OK;
    return true;
}

QString FieldText(const char* field, std::size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

}  // namespace

DeviceObject::DeviceObject(DeviceEvents* events, QObject* parent)
    : QThread(parent), m_events(events), m_cache(std::make_shared<LoginCache>()),
      m_upgrade(this, events)
{
}

DeviceObject::~DeviceObject()
{
    Close();
}

// ---------------------------------------------------------------------------
// Life and login

void DeviceObject::SetAuth(const QString& user, const QString& password)
{
    QMutexLocker lock(&m_authLock);
    m_user = user;
    m_password = password;
}

QString DeviceObject::GetUser() const
{
    QMutexLocker lock(&m_authLock);
    return m_user;
}

QString DeviceObject::GetPassword() const
{
    QMutexLocker lock(&m_authLock);
    return m_password;
}

void DeviceObject::SetPassword(const QString& password)
{
    {
        QMutexLocker lock(&m_authLock);
        m_password = password;
        m_unconfirmedPassword.clear();
    }
    // The session held now was opened with the old password (and the SDK's
    // heartbeat would log in again with it): log out and in again.
    m_onlineReported.store(false);
    StartThread();
}

void DeviceObject::SetPasswordUnconfirmed(const QString& password)
{
    {
        QMutexLocker lock(&m_authLock);
        m_unconfirmedPassword = password;
    }
    m_onlineReported.store(false);
    StartThread();
}

QString DeviceObject::UnconfirmedPassword() const
{
    QMutexLocker lock(&m_authLock);
    return m_unconfirmedPassword;
}

void DeviceObject::StartThread()
{
    m_attemptFailed.store(false);
    m_loginPending.store(true);
    m_run.store(true);
    m_loginWanted.store(true);
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (!m_threadActive) {
        // A thread that has just decided to end only returns from run.
        wait(QDeadlineTimer(5000));
        m_threadActive = true;
        start(QThread::InheritPriority);
    }
}

bool DeviceObject::SetRunState(bool run)
{
    m_run.store(run);
    std::lock_guard<std::mutex> lock(m_threadLock);
    m_wake.notify_all();
    if (!run && !m_closed.load() && !m_threadActive) {
        wait(QDeadlineTimer(5000));
        m_threadActive = true;
        start(QThread::InheritPriority);
    }
    return true;
}

void DeviceObject::sleepBetweenPasses(unsigned long ms)
{
    std::unique_lock<std::mutex> lock(m_threadLock);
    if (m_run.load())
        m_wake.wait_for(lock, std::chrono::milliseconds(ms));
}

void DeviceObject::run()
{
#ifdef Q_OS_LINUX
    // Per thread on Linux: the thread's id as the "process"; the main
    // (GUI) thread's id is the process's.
    errno = 0;
    const int gui = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), qMin(19, gui + kLoginNiceSteps));
#endif
    for (;;) {
        while (m_loginPending.load()) {
            loop();
            if (m_loginPending.load())
                sleepBetweenPasses(kLoginPauseMs);
        }
        if (!m_run.load()) {
            m_upgrade.CloseUpgrade();
            logout();
        }
        std::lock_guard<std::mutex> lock(m_threadLock);
        if (m_loginPending.load() || (!m_run.load() && !m_closed.load()))
            continue;
        m_threadActive = false;
        return;
    }
}

void DeviceObject::loop()
{
    if (!m_loginWanted.load())
        return;
    logout();
    if (!m_run.load()) {
        m_loginPending.store(false);
        return;
    }
    // The first attempt of a login run says that it is logging in; a
    // failure is said only after an attempt failed, and the attempts that
    // follow it leave "failed" standing until one succeeds.
    if (notify() && !m_attemptFailed.load())
        m_events->OnFactoryStates(MacText(), FactoryStep::Login, kLoginStateLoggingIn, nullptr,
                                  0);
    const ZVK_RESULT r = Open();
    if (r == ZVK_OK) {
        m_attemptFailed.store(false);
        m_loginWanted.store(false);
        m_loginPending.store(false);
        return;
    }
    if (r == kLoginStopped || !m_run.load())
        return;
    m_attemptFailed.store(true);
    if (notify()) {
        // The cause travels with the report (its code, 4 bytes in memory
        // order), so the search table can say why the login failed.
        const quint32 code = quint32(r);
        m_events->OnFactoryStates(MacText(), FactoryStep::Login, kLoginStateFailed, &code,
                                  int(sizeof code));
    }
}

void DeviceObject::logout()
{
    if (m_closed.load())
        return;
    if (void* module = m_module.exchange(nullptr)) {
        fennick::Sdk().CloseModule(module);
        m_open.store(false);
        m_weak.store(false);
    }
    m_closed.store(true);
}

void DeviceObject::Logout()
{
    logout();
}

bool DeviceObject::Close(unsigned long waitMs)
{
    m_run.store(false);
    m_loginPending.store(false);
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_wake.notify_all();
    }
    // Neither thread may be destroyed running: false when one of them did
    // not end in time.
    if (!m_upgrade.CloseUpgrade(waitMs))
        return false;
    if (!wait(QDeadlineTimer(qint64(waitMs))))
        return false;
    logout();
    // The talk and broadcast modules end with the camera object as well:
    // their events name this object.
    CloseTalk();
    CloseBroadcast();
    return true;
}

void DeviceObject::OpenHeartBeat()
{
    if (void* module = m_module.load())
        fennick::Sdk().OpenHeartBeat(module);
}

void DeviceObject::CloseHeartBeat()
{
    if (void* module = m_module.load())
        fennick::Sdk().CloseHeartBeat(module);
}

DeviceObject::ModuleTarget DeviceObject::moduleTarget(bool withUnconfirmed) const
{
    ModuleTarget target;
    {
        QMutexLocker lock(&m_searchLock);
        target.record = m_search;
        target.portOverride = m_portOverride;
    }
    std::memcpy(target.ip, target.record.DeviceIp, sizeof target.record.DeviceIp);
    QMutexLocker lock(&m_authLock);
    target.user = m_user.toUtf8();
    target.password = m_password.toUtf8();
    if (withUnconfirmed)
        target.unconfirmed = m_unconfirmedPassword.toUtf8();
    return target;
}

ZVK_RESULT DeviceObject::openModule(const ModuleTarget& target, void** module)
{
    const _ZVK_EVENT_DEVICE_INFO_EX& record = target.record;
    const uint16_t port = uint16_t(target.portOverride ? target.portOverride : record.HttpPort);
    const char* const ip = target.ip;
    const QByteArray& user = target.user;
    const QByteArray& password = target.password;
    const QByteArray& unconfirmed = target.unconfirmed;

    fennick::SdkBackend& sdk = fennick::Sdk();
    ZVK_RESULT login = sdk.OpenModule(NET_MODULE_PARAM, ip, port, user.constData(),
                                      password.constData(), this, module);
    if (unconfirmed.isEmpty())
        return login;
    const bool opened = login == ZVK_OK || login == ZVK_DEV_WEAK_PASSWORD;
    if (!opened && login == ZVK_DEV_RELOGIN) {
        // The camera refused the password it had: it took the change
        // whose answer never came.
        *module = nullptr;
        login = sdk.OpenModule(NET_MODULE_PARAM, ip, port, user.constData(),
                               unconfirmed.constData(), this, module);
        if (login == ZVK_OK || login == ZVK_DEV_WEAK_PASSWORD) {
            QMutexLocker lock(&m_authLock);
            if (m_unconfirmedPassword.toUtf8() == unconfirmed) {
                m_password = m_unconfirmedPassword;
                m_unconfirmedPassword.clear();
            }
        }
    } else if (opened) {
        // The old password still opens the camera: the change was not
        // taken.
        QMutexLocker lock(&m_authLock);
        if (m_unconfirmedPassword.toUtf8() == unconfirmed)
            m_unconfirmedPassword.clear();
    }
    return login;
}

ZVK_RESULT DeviceObject::Open()
{
    if (m_module.load())
        return ZVK_OK;
    m_closed.store(false);
    m_weak.store(false);

    const ModuleTarget target = moduleTarget(true);
    const _ZVK_EVENT_DEVICE_INFO_EX& record = target.record;
    fennick::SdkBackend& sdk = fennick::Sdk();
    void* module = nullptr;
    const ZVK_RESULT login = openModule(target, &module);
    if (login == ZVK_DEV_WEAK_PASSWORD) {
        m_module.store(module);
        sdk.OpenHeartBeat(module);
        m_weak.store(true);
        return ZVK_OK;
    }
    if (login != ZVK_OK) {
        m_open.store(false);
        return login;
    }
    m_module.store(module);

    const QString version = FieldText(record.SoftwareVer, sizeof record.SoftwareVer);
    // A new cache starts from the old one: what a reply does not carry keeps
    // the value of an earlier login.
    LoginCache cache = *Cache();

    auto fail = [&](ZVK_RESULT code) {
        if (void* m = m_module.exchange(nullptr))
            sdk.CloseModule(m);
        m_open.store(false);
        return code;
    };

    const ZVK_RESULT cap = fennick::ReadConfig<ZVK_CFG_SYS_CAPABILITY>(module, cache.sysCap);
    if (cap != ZVK_OK && SupportsSysCap(version)) {
        // The module stays held; the next pass closes it.
        m_open.store(false);
        return cap;
    }
    if (!m_run.load())
        return fail(kLoginStopped);
    if (SupportsWebType(version) && cache.sysCap.sys_cap_webtype != 2 && target.portOverride == 0)
        sdk.UpdateConnPort(module, kWebPort);

    const ZVK_RESULT read = readLoginRecords(module, cache);
    if (read != ZVK_OK)
        return fail(read);

    publish(cache);
    m_open.store(true);
    sdk.OpenHeartBeat(module);
    return ZVK_OK;
}

ZVK_RESULT DeviceObject::readLoginRecords(void* module, LoginCache& cache)
{
    // Each read in turn, with the code its failure gives. The extended face
    // settings are a page's record too: a reply without them says the camera
    // has not got them (the old face settings serve). The perimeter defaults
    // and the rule counts are only read: a reply without their elements is a
    // good read (defaults, counts of 4), so a camera that does not state them
    // logs in. The capabilities are read again, whatever they answer.
    using fennick::ReadConfig;
    const std::pair<std::function<bool()>, ZVK_RESULT> reads[] = {
        {[&] { return ReadConfig<ZVK_CFG_SYSINFO>(module, cache.sysInfo) == ZVK_OK; }, kLoginSysInfo},
        {[&] { return ReadConfig<ZVK_CFG_SYSMODULE>(module, cache.sysModule) == ZVK_OK; }, kLoginSysInfo},
        {[&] { return ReadConfig<ZVK_CFG_RTSP>(module, cache.rtsp) == ZVK_OK; }, kLoginRtsp},
        {[&] { return ReadConfig<ZVK_CFG_NET>(module, cache.net) == ZVK_OK; }, kLoginNet},
        {[&] { return fetchAi(module, cache) == ZVK_OK; }, kLoginAi},
        {[&] { return fetchVideo(module, cache) == ZVK_OK; }, kLoginVideo},
        {[&] { return fetchImage(module, cache) == ZVK_OK; }, kLoginImage},
        {[&] {
             ReadConfig<ZVK_CFG_SYS_CAPABILITY>(module, cache.sysCap);
             return true;
         },
         ZVK_OK},
        {[&] { return ProbeSupport<ZVK_CFG_FACE_EX>(module, cache.newFaceCfg, true); }, kLoginFaceEx},
        {[&] { return ProbeSupport<ZVK_CFG_PERIMETER_DEF>(module, cache.newPdvdCfg); },
         kLoginPerimeterDef},
        {[&] { return ReadConfig<ZVK_CFG_AI_AREA_RULE_NUM>(module, cache.aiRules) == ZVK_OK; },
         kLoginAiRules},
    };
    for (const auto& r : reads) {
        if (!r.first())
            return r.second;
        // The login stops between two reads once the object is being removed.
        if (!m_run.load())
            return kLoginStopped;
    }
    return ZVK_OK;
}

// ---------------------------------------------------------------------------
// Ability fetches

namespace {

// Asks the camera for the abilities named by codes (count of them) of one
// channel and stream and leaves the answer in buffer.
ZVK_RESULT AskAbilities(void* module, const uint16_t* codes, int count, int channel, int stream,
                        std::vector<char>& buffer)
{
    _ZVK_CAPABILITY_HEAD_S head;
    std::memset(&head, 0, sizeof head);
    for (int i = 0; i < count; ++i)
        head.type[i] = codes[i];
    head.channel = uint8_t(channel & 0xFF);
    head.stream = uint8_t(stream);
    buffer.assign(kAbilityBufferSize, 0);
    return fennick::Sdk().GetCapability(module, &head, buffer.data(), buffer.size(), nullptr);
}

}  // namespace

ZVK_RESULT DeviceObject::fetchAi(void* module, LoginCache& cache)
{
    for (fennick::AiAbilitySlot& a : cache.ability.ai)
        a = fennick::AiAbilitySlot{};
    std::vector<char> buffer;
    const ZVK_RESULT r =
        AskAbilities(module, fennick::kAiAbilityCodes, fennick::kAiAbilities, 0, 0, buffer);
    if (r != ZVK_OK)
        return r;
    fennick::ReadAiAbilities(buffer.data(), buffer.size(), cache.ability.ai);
    return ZVK_OK;
}

ZVK_RESULT DeviceObject::fetchVideo(void* module, LoginCache& cache)
{
    for (fennick::VideoAbilitySlot& v : cache.ability.video)
        v = fennick::VideoAbilitySlot{};
    cache.ability.vi = _ZVK_VI_ABILITY_S{};
    const int streams = cache.sysInfo.streamnum;
    std::vector<char> buffer;
    // Streams 1 to streamnum - 1; the cache has room for six.
    for (int s = 1; s < streams && s <= fennick::kAbilityStreams; ++s) {
        const ZVK_RESULT r = AskAbilities(module, fennick::kVideoAbilityCodes, 6,
                                          cache.abilityChannel, s, buffer);
        if (r != ZVK_OK)
            return r;
        fennick::ReadVideoAbilities(buffer.data(), buffer.size(), s == 1,
                                    cache.ability.video[s - 1], cache.ability.vi);
    }
    return ZVK_OK;
}

ZVK_RESULT DeviceObject::fetchImage(void* module, LoginCache& cache)
{
    for (fennick::ImageAbilitySlot& i : cache.ability.image)
        i = fennick::ImageAbilitySlot{};
    std::vector<char> buffer;
    for (int k = 0; k < fennick::kAbilityImages; ++k) {
        const ZVK_RESULT r = AskAbilities(module, fennick::kImageAbilityCodes, 18,
                                          cache.abilityChannel, k, buffer);
        if (r != ZVK_OK)
            return r;
        fennick::ReadImageAbilities(buffer.data(), buffer.size(), cache.ability.image[k]);
    }
    return ZVK_OK;
}

std::shared_ptr<const LoginCache> DeviceObject::Cache() const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache;
}

void DeviceObject::publish(const LoginCache& cache)
{
    auto fresh = std::make_shared<const LoginCache>(cache);
    QMutexLocker lock(&m_cacheLock);
    m_cache = std::move(fresh);
}

ZVK_RESULT DeviceObject::GetAbilityEx(int type, int numbering, int channel, int index, void* out,
                                      int* count)
{
    Q_UNUSED(channel);
    const std::shared_ptr<const LoginCache> cache = Cache();
    return fennick::ServeAbility(cache->ability, type, numbering, index, out, count);
}

ZVK_RESULT DeviceObject::UpdateVideoAbility(int channel)
{
    const std::shared_ptr<const LoginCache> current = Cache();
    if (channel < 0 || channel >= current->sysInfo.channelnum)
        return kNotLoggedIn;
    LoginCache cache = *current;
    cache.abilityChannel = channel;
    const ZVK_RESULT r = fetchVideo(m_module.load(), cache);
    if (r == ZVK_OK)
        publish(cache);
    return r;
}

ZVK_RESULT DeviceObject::UpdateImageAbility(int channel)
{
    const std::shared_ptr<const LoginCache> current = Cache();
    if (channel < 0 || channel >= current->sysInfo.channelnum)
        return kNotLoggedIn;
    if (channel == current->abilityChannel)
        return ZVK_OK;
    LoginCache cache = *current;
    cache.abilityChannel = channel;
    const ZVK_RESULT r = fetchImage(m_module.load(), cache);
    if (r == ZVK_OK)
        publish(cache);
    return r;
}

// ---------------------------------------------------------------------------
// Discovery record

bool DeviceObject::takeRecord(const _ZVK_EVENT_DEVICE_INFO_EX* record)
{
    // Called with the search lock held.
    if (!m_nic0Seen && record->Nic == 0)
        m_nic0Seen = true;
    if (record->Nic == 1)
        m_nic1Seen = true;
    return !(record->Nic == 1 && m_nic0Seen);
}

int DeviceObject::SetSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    if (!record)
        return -1;
    QMutexLocker lock(&m_searchLock);
    if (takeRecord(record)) {
        m_search = *record;
        if (port != 0)
            m_portOverride = unsigned(port);
    }
    return 0;
}

int DeviceObject::OnChangeSearchInfo(const _ZVK_EVENT_DEVICE_INFO_EX* record, int port)
{
    if (!record)
        return -1;
    bool moved = false;
    {
        QMutexLocker lock(&m_searchLock);
        if (!takeRecord(record))
            return 0;
        moved = std::memcmp(record->DeviceIp, m_search.DeviceIp, sizeof m_search.DeviceIp) != 0;
        m_search = *record;
        if (port != 0)
            m_portOverride = unsigned(port);
    }
    if (moved) {
        m_onlineReported.store(false);
        StartThread();
    }
    return 0;
}

int DeviceObject::GetSearchInfo(_ZVK_EVENT_DEVICE_INFO_EX* out) const
{
    if (!out)
        return -1;
    QMutexLocker lock(&m_searchLock);
    *out = m_search;
    return 0;
}

QString DeviceObject::MacText() const
{
    QMutexLocker lock(&m_searchLock);
    return toStdMacString(m_search.MacAddress);
}

QString DeviceObject::GetDeviceID() const
{
    return MacText();
}

QString DeviceObject::GetOriginMac() const
{
    QMutexLocker lock(&m_searchLock);
    return toStdMacString(m_search.OemMacFlag ? m_search.OriginMacAddress
                                                          : m_search.MacAddress);
}

bool DeviceObject::IsSupportOemMac() const
{
    QMutexLocker lock(&m_searchLock);
    return m_search.OemMacFlag != 0;
}

bool DeviceObject::ExistDoubleNicInfo() const
{
    QMutexLocker lock(&m_searchLock);
    return m_nic0Seen && m_nic1Seen;
}

unsigned DeviceObject::LoginPortOverride() const
{
    QMutexLocker lock(&m_searchLock);
    return m_portOverride;
}

void DeviceObject::SetNeedNotifyUiLogonStatus(bool on)
{
    m_notify.store(on);
    if (!on)
        m_events->OnNetStates(MacText(), 1, 0);
}

// ---------------------------------------------------------------------------
// Operations

ZVK_RESULT DeviceObject::whenOpen(const std::function<ZVK_RESULT(void*)>& op)
{
    void* module = m_module.load();
    if (!m_open.load() || !module)
        return kNotLoggedIn;
    return op(module);
}

ZVK_RESULT DeviceObject::writeReported(bool weakToo, const std::function<ZVK_RESULT(void*)>& op,
                                       ZVK_RESULT confirmed)
{
    void* module = m_module.load();
    const bool allowed = m_open.load() || (weakToo && m_weak.load());
    if (!allowed || !module)
        return kNotLoggedIn;
    const ZVK_RESULT r = op(module);
    // Where only another answer confirms the write, a plain 0 is no success
    // and must not read as one.
    const int shown = (r == ZVK_OK && confirmed != ZVK_OK) ? int(kZvkNotConfirmed) : int(r);
    if (notify())
        m_events->OnFactoryStates(MacText(), FactoryStep::Configuration, shown, nullptr, 0);
    return r;
}

ZVK_RESULT DeviceObject::ProcCmd(ZVK_CMD_TYPE command, void* data1, void* data2,
                                 unsigned long number1, unsigned long number2, unsigned long port)
{
    return whenOpen([&](void* m) {
        return fennick::Sdk().ProcCmd(m, command, data1, data2, number1, number2, port);
    });
}

ZVK_RESULT DeviceObject::GetAbility(_ZVK_CAPABILITY_HEAD_S* head, char* buffer, unsigned long size,
                                    char* request)
{
    return whenOpen(
        [&](void* m) { return fennick::Sdk().GetCapability(m, head, buffer, size, request); });
}

ZVK_RESULT DeviceObject::DownloadFile(const char* request, char* buffer, uint32_t size,
                                      uint32_t& received, unsigned long port)
{
    return whenOpen([&](void* m) {
        return fennick::Sdk().DownloadFile(m, request, buffer, size, &received, port);
    });
}

ZVK_RESULT DeviceObject::ExportParam(const int* types, int count, unsigned long reserved1,
                                     unsigned long reserved2)
{
    return whenOpen(
        [&](void* m) { return fennick::Sdk().ExportParam(m, types, count, reserved1, reserved2); });
}

// ---------------------------------------------------------------------------
// Events

void DeviceObject::OnLogonEvent(void* module, unsigned short port, int type, void* extra)
{
    Q_UNUSED(extra);
    uint16_t httpPort;
    {
        QMutexLocker lock(&m_searchLock);
        httpPort = m_search.HttpPort;
    }
    const bool ours = (module && module == m_module.load()) || port == httpPort;
    if (!ours || m_closed.load() || !notify())
        return;
    const bool upgrading = m_upgrading.load();
    const QString mac = MacText();
    if (!upgrading && (type == 1 || type == 2) && !m_onlineReported.load())
        m_events->OnNetStates(mac, 1, 1);
    if (type == 1) {
        if (!m_onlineReported.exchange(true))
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateOnline, nullptr, 0);
        m_open.store(true);
        // Logged in (again): the PTZ stops it missed meanwhile go out now
        // that its calls are taken.
        m_events->OnLoggedIn(mac);
    } else if (type == 2) {
        if (!m_onlineReported.exchange(true))
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateWeak, nullptr, 0);
        m_open.store(false);
    } else {
        if (!upgrading && m_onlineReported.exchange(false)) {
            m_events->OnNetStates(mac, 1, 0);
            m_events->OnFactoryStates(mac, FactoryStep::Login, kLoginStateFailed, nullptr, 0);
        }
        m_open.store(false);
    }
}

void DeviceObject::OnTalkEvent(int state)
{
    if (!notify())
        return;
    if (state == 0 || state == 1)
        m_events->OnFactoryStates(MacText(), FactoryStep::Talk, state, nullptr, 0);
}

void DeviceObject::OnBroadcastEvent(const _ZVK_EVENT_IPCONFIG_INFO* record)
{
    if (!record)
        return;
    if (notify())
        m_events->OnFactoryStates(MacText(), FactoryStep::IpConfig, record->state, nullptr, 0);
    if (record->state != ZVK_IPCONFIG_OPENED) {
        if (void* m = m_broadcast.exchange(nullptr))
            fennick::Sdk().CloseModule(m);
    }
}

// ---------------------------------------------------------------------------
// Talk-back and broadcast

ZVK_RESULT DeviceObject::OpenTalk()
{
    if (m_talk.load())
        return ZVK_OK;
    const ModuleTarget target = moduleTarget();
    void* module = nullptr;
    const ZVK_RESULT r =
        fennick::Sdk().OpenModule(NET_MODULE_TALK, target.ip, kTalkPort, target.user.constData(),
                                  target.password.constData(), this, &module);
    if (r == ZVK_OK)
        m_talk.store(module);
    return r;
}

ZVK_RESULT DeviceObject::SendDataTalk(const char* data, unsigned int length)
{
    // Talk frame: 0x7468, codec 5 at 16, 16 bits at 19, 8000 Hz at 20, the
    // data length at 24, then the samples (little-endian).
    std::vector<char> frame(std::size_t(length) + 28, 0);
    const uint16_t magic = 0x7468;
    const uint32_t rate = 8000;
    const uint32_t n = length;
    std::memcpy(&frame[0], &magic, 2);
    frame[16] = 5;
    frame[19] = 16;
    std::memcpy(&frame[20], &rate, 4);
    std::memcpy(&frame[24], &n, 4);
    if (length && data)
        std::memcpy(&frame[28], data, length);
    void* module = m_talk.load();
    if (!module)
        return ZVK_OK;
    return fennick::Sdk().SendTalkData(module, frame.data(), frame.size());
}

ZVK_RESULT DeviceObject::CloseTalk()
{
    if (void* m = m_talk.exchange(nullptr))
        return fennick::Sdk().CloseModule(m);
    return ZVK_OK;
}

ZVK_RESULT DeviceObject::SetBroadcastParam(void* xml, int command, const char* mac, int extra)
{
    const ModuleTarget target = moduleTarget();
    const _ZVK_EVENT_DEVICE_INFO_EX& record = target.record;
    if (!m_broadcast.load()) {
        void* module = nullptr;
        // The module's open event may arrive before the handle is stored.
        const ZVK_RESULT r = fennick::Sdk().OpenModule(NET_MODULE_BROADCAST, target.ip,
                                                       record.HttpPort, target.user.constData(),
                                                       target.password.constData(), this, &module);
        if (r != ZVK_OK)
            return kNotLoggedIn;
        m_broadcast.store(module);
    }
    const bool encrypt = SupportsEncrypt(FieldText(record.SoftwareVer, sizeof record.SoftwareVer));
    return fennick::Sdk().BroadCastParam(m_broadcast.load(), xml, command, mac, extra,
                                         encrypt ? 1 : 0);
}

ZVK_RESULT DeviceObject::CloseBroadcast()
{
    if (void* m = m_broadcast.exchange(nullptr))
        return fennick::Sdk().CloseModule(m);
    return ZVK_OK;
}

// ---------------------------------------------------------------------------
// Small state

void DeviceObject::SetCheckedFlag(bool on)
{
    QMutexLocker lock(&m_checkedLock);
    m_checked = on;
}

bool DeviceObject::IsChecked() const
{
    QMutexLocker lock(&m_checkedLock);
    return m_checked;
}

int DeviceObject::SetConfigStatusInfo(int code)
{
    m_configStatus.store(code);
    return 0;
}

// ---------------------------------------------------------------------------
// Firmware upgrade

int DeviceObject::OpenUpgrade()
{
    const ModuleTarget target = moduleTarget();
    return m_upgrade.OpenUpgrade(toStdMacString(target.record.MacAddress), target.ip,
                                 Cache()->net.update, target.user.constData(),
                                 target.password.constData());
}

int DeviceObject::Upgrade(const QString& path)
{
    return m_upgrade.UpgradeInfo(path);
}

void DeviceObject::CloseUpgrade()
{
    m_upgrade.CloseUpgrade();
}

void DeviceObject::StopUpgrade()
{
    m_upgrade.StopUpgrade();
}

void DeviceObject::CancelUpgrade()
{
    m_upgrade.CancelUpload();
}
