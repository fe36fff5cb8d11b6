/*
 * Holds process-wide settings in function-local statics behind static accessors. One mutex guards
 * the keys, the login and the two sources, while the staff-mode flag is an atomic of its own.
 * Getters hand out copies made under the lock. The key and login setters check both arguments
 * before taking it, so a refused call changes nothing. A replaceable source is copied under the
 * lock and called after its release.
 */
#include "sdksettings.h"

#include "core_base/chstring.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <atomic>
#include <cstring>
#include <mutex>

namespace NETSDK {

const char kDefaultTagKey[] = "QX_DUNE";
const char kDefaultBodyKeyKey[] = "mo_bilten_faq";
const char kDefaultUpgradeUser[] = "@k_tmr_p@";
const char kDefaultUpgradePassword[] = "#k_tmr_p#";

namespace {

std::atomic<bool> g_special{false};

// Built on first use, which C++11 makes thread-safe, so a static object elsewhere can call in
// during its own construction.
std::mutex& settingsLock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by settingsLock().
PacketKeys& keys()
{
    static PacketKeys k{kDefaultTagKey, kDefaultBodyKeyKey};
    return k;
}
UpgradeLogin& upgradeLogin()
{
    static UpgradeLogin login{kDefaultUpgradeUser, kDefaultUpgradePassword};
    return login;
}
std::function<std::uint16_t()>& randomSource()
{
    static std::function<std::uint16_t()> f;
    return f;
}
std::function<std::vector<LocalAddress>()>& addressSource()
{
    static std::function<std::vector<LocalAddress>()> f;
    return f;
}

// Null passes because it means keep the current key; lengths 1 to 256 pass, 0 and 257 do not.
bool keyUsable(const char* key)
{
    if (!key)
        return true;
    const std::size_t n = std::strlen(key);
    return n > 0 && n <= kMaxPacketKeyLength;
}

// One entry per IPv4 address, not per interface: a card with two gives two. The list is empty when
// no interface qualifies.
std::vector<LocalAddress> systemAddresses()
{
    std::vector<LocalAddress> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& itf : interfaces) {
        const auto flags = itf.flags();
        if (itf.hardwareAddress().isEmpty() || !(flags & QNetworkInterface::IsUp)
            || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = itf.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString text = ip.toString();
            if (text == QLatin1String("127.0.0.1"))
                continue;
            out.push_back(LocalAddress{text.toStdString()});
        }
    }
    return out;
}

}  // namespace

std::uint8_t SdkSettings::TypeByte()
{
    return g_special.load() ? 0x51 : 0x50;
}

void SdkSettings::SetSpecial(bool special)
{
    g_special.store(special);
}

PacketKeys SdkSettings::Keys()
{
    std::lock_guard<std::mutex> guard(settingsLock());
    return keys();
}

bool SdkSettings::SetKeys(const char* tagKey, const char* bodyKeyKey)
{
    // Both keys are tested before either is stored: a good tagKey with a 257-byte bodyKeyKey
    // leaves the two as they were.
    if (!keyUsable(tagKey) || !keyUsable(bodyKeyKey))
        return false;
    std::lock_guard<std::mutex> guard(settingsLock());
    if (tagKey)
        keys().tagKey = tagKey;
    if (bodyKeyKey)
        keys().bodyKeyKey = bodyKeyKey;
    return true;
}

void SdkSettings::ResetKeys()
{
    std::lock_guard<std::mutex> guard(settingsLock());
    keys() = PacketKeys{kDefaultTagKey, kDefaultBodyKeyKey};
}

UpgradeLogin SdkSettings::GetUpgradeLogin()
{
    // User and password are copied under one lock, so a concurrent SetUpgradeLogin cannot yield a
    // mixed pair.
    std::lock_guard<std::mutex> guard(settingsLock());
    return upgradeLogin();
}

bool SdkSettings::SetUpgradeLogin(const char* user, const char* password)
{
    auto usable = [](const char* text, std::size_t max) {
        if (!text)
            return true;
        // The terminating zero is not counted: a user of 31 bytes passes, one of 32 does not.
        const std::size_t n = std::strlen(text);
        return n > 0 && n <= max;
    };
    if (!usable(user, kMaxUpgradeUserLength) || !usable(password, kMaxUpgradePasswordLength))
        return false;
    std::lock_guard<std::mutex> guard(settingsLock());
    if (user)
        upgradeLogin().user = user;
    if (password)
        upgradeLogin().password = password;
    return true;
}

void SdkSettings::ResetUpgradeLogin()
{
    std::lock_guard<std::mutex> guard(settingsLock());
    upgradeLogin() = UpgradeLogin{kDefaultUpgradeUser, kDefaultUpgradePassword};
}

std::uint16_t SdkSettings::Random16()
{
    std::function<std::uint16_t()> source;
    {
        std::lock_guard<std::mutex> guard(settingsLock());
        // Copied so that the call runs unlocked: the mutex is not recursive, and a source that
        // reads Keys() would lock it twice. A source replaced meanwhile may still be running, so
        // what it captures must outlive that call.
        source = randomSource();
    }
    return source ? source() : TARVIK::CHString::Random16();
}

void SdkSettings::SetRandomSource(std::function<std::uint16_t()> source)
{
    std::lock_guard<std::mutex> guard(settingsLock());
    randomSource() = std::move(source);
}

std::vector<LocalAddress> SdkSettings::LocalAddresses()
{
    std::function<std::vector<LocalAddress>()> source;
    {
        std::lock_guard<std::mutex> guard(settingsLock());
        source = addressSource();
    }
    // Without a source the interfaces are queried afresh on each call, so a changed address shows
    // up in the next one.
    return source ? source() : systemAddresses();
}

void SdkSettings::SetAddressSource(std::function<std::vector<LocalAddress>()> source)
{
    std::lock_guard<std::mutex> guard(settingsLock());
    addressSource() = std::move(source);
}

}  // namespace NETSDK
