#include "paramsettings.h"

#include <cstring>
#include <mutex>

namespace NETSDK {

const char ParamSettings::kDefaultFieldKey[] = "kqtle";

namespace {

std::mutex& KeyMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& KeyValue()
{
    static std::string key = ParamSettings::kDefaultFieldKey;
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
    KeyValue() = kDefaultFieldKey;
}

}  // namespace NETSDK
