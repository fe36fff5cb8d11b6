// DeviceObject's login (deviceobject.h): what a module of the camera is
// opened with, the module opened with the login (a password change whose
// answer never came confirmed or dropped there), the records the login
// reads into the login cache, and the ability cache with its re-reads.
#include "deviceobject.h"

#include "hcommon.h"

#include <QMutexLocker>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kWebPort = 65500;
constexpr int kAbilityBufferSize = 2048;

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

}  // namespace

// ---------------------------------------------------------------------------
// The login

DeviceObject::ModuleTarget DeviceObject::moduleTarget(bool withUnconfirmed) const
{
    ModuleTarget target;
    {
        QMutexLocker lock(&m_searchLock);
        target.record = m_search;
        target.portOverride = m_portOverride;
    }
    std::memcpy(target.ip, target.record.DeviceIp, sizeof target.record.DeviceIp);
    const char* const version = target.record.SoftwareVer;
    target.version = QString::fromUtf8(version, int(strnlen(version, sizeof target.record.SoftwareVer)));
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

    const QString& version = target.version;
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
    if (cap != ZVK_OK && HCommon::IsSupportSysCap(version)) {
        // The module stays held; the next pass closes it.
        m_open.store(false);
        return cap;
    }
    if (!m_run.load())
        return fail(kLoginStopped);
    if (HCommon::IsSupportWebType(version) && cache.sysCap.sys_cap_webtype != 2 && target.portOverride == 0)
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
    return refetchAbilities(channel, false, &DeviceObject::fetchVideo);
}

ZVK_RESULT DeviceObject::UpdateImageAbility(int channel)
{
    return refetchAbilities(channel, true, &DeviceObject::fetchImage);
}

ZVK_RESULT DeviceObject::refetchAbilities(int channel, bool sameChannelHeld,
                                          ZVK_RESULT (DeviceObject::*fetch)(void*, LoginCache&))
{
    const std::shared_ptr<const LoginCache> current = Cache();
    if (channel < 0 || channel >= current->sysInfo.channelnum)
        return kNotLoggedIn;
    if (sameChannelHeld && channel == current->abilityChannel)
        return ZVK_OK;
    LoginCache cache = *current;
    cache.abilityChannel = channel;
    const ZVK_RESULT r = (this->*fetch)(m_module.load(), cache);
    if (r == ZVK_OK)
        publish(cache);
    return r;
}
