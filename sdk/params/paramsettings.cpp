/*
 * Keeps one key string for the whole process behind one mutex. Readers get a copy made under the
 * lock, so a key being replaced is not seen half written.
 */
#include "paramsettings.h"

#include "sdk/zvknet.h"

#include <cstring>
#include <mutex>

namespace NETSDK {

namespace {

std::mutex& KeyMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string, so callers must already hold KeyMutex().
std::string& KeyValue()
{
    static std::string key = ZVK_DEFAULT_FIELD_KEY;
    return key;
}

}  // namespace

std::string ParamSettings::FieldKey()
{
    std::lock_guard<std::mutex> lock(KeyMutex());
    return KeyValue();
}

bool ParamSettings::SetFieldKey(const char* key)
{
    if (!key)
        return false;
    const std::size_t len = std::strlen(key);
    if (len == 0 || len > kMaxFieldKeyLength)
        return false;
    std::lock_guard<std::mutex> lock(KeyMutex());
    KeyValue().assign(key, len);
    return true;
}

void ParamSettings::ResetFieldKey()
{
    std::lock_guard<std::mutex> lock(KeyMutex());
    KeyValue() = ZVK_DEFAULT_FIELD_KEY;
}

}  // namespace NETSDK
