// The application's one road to the device SDK.
//
// Every SDK call of the controller, the camera objects and their threads goes
// through the backend below. In the program it is the SDK itself (each member
// forwards to the ZVKNET_* function of the same name); unit tests install a
// backend of their own, so that nothing they run reaches the network.
//
// Configuration records travel typed: ReadConfig<T> and WriteConfig<T> take
// the record that the SDK's type list (sdk/zvkconfigtypes.h) gives type T,
// exactly as zvk::ReadConfig / zvk::WriteConfig do, but through the backend.
#pragma once

#include "sdk/params/zvkparams.h"
#include "sdk/zvkconfig.hpp"
#include "sdk/zvknet.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fennick {

class SdkBackend
{
public:
    virtual ~SdkBackend() = default;

    virtual ZVK_RESULT SetEventCallback(ZVKNET_EVENT_CALLBACK callback);
    virtual ZVK_RESULT SearchAllDevice(unsigned long durationMs, void* context, const char* localIp);
    virtual ZVK_RESULT StopSearchAllDevice();
    virtual ZVK_RESULT OpenModule(ZVK_MODULE_TYPE type, const char* deviceIp, uint16_t port,
                                  const char* user, const char* password, void* context,
                                  void** handle);
    virtual ZVK_RESULT CloseModule(void* handle);
    virtual ZVK_RESULT UpdateConnPort(void* handle, uint16_t port);
    virtual ZVK_RESULT GetCapability(void* handle, _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                                     unsigned long size, char* request);
    virtual ZVK_RESULT GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                                unsigned long channel, unsigned long index);
    virtual ZVK_RESULT SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                                unsigned long channel, unsigned long index);
    virtual ZVK_RESULT CheckParam(void* handle, ZVK_CONFIG_TYPE type, const void* record,
                                  unsigned long channel, unsigned long index,
                                  _ZVK_WRITE_CHANGE_S* changes, uint32_t capacity,
                                  uint32_t* count);
    virtual ZVK_RESULT ProcCmd(void* handle, ZVK_CMD_TYPE command, void* data1, void* data2,
                               unsigned long number1, unsigned long number2, unsigned long port);
    virtual ZVK_RESULT DownloadFile(void* handle, const char* request, char* buffer,
                                    uint32_t bufferSize, uint32_t* received, unsigned long port);
    virtual ZVK_RESULT ExportParam(void* handle, const int* types, int count,
                                   unsigned long reserved1, unsigned long reserved2);
    virtual ZVK_RESULT SendTalkData(void* handle, const char* data, unsigned long length);
    virtual ZVK_RESULT Upload(void* handle, const char* firmwarePath, void* context);
    virtual ZVK_RESULT BroadCastParam(void* handle, void* xml, int configType, const char* mac,
                                      int extra, int encrypt);
    virtual ZVK_RESULT OpenHeartBeat(void* handle);
    virtual ZVK_RESULT CloseHeartBeat(void* handle);
    virtual ZVK_RESULT OpenUdpSocket();
    virtual ZVK_RESULT CloseUdpSocket();
    virtual ZVK_RESULT GetUpgradeLogin(char* user, uint32_t userSize, char* password,
                                       uint32_t passwordSize);
    virtual ZVK_RESULT EscapeXml(const char* text, char* out, uint32_t outSize);
    virtual ZVK_RESULT EncodePassword(const char* password, char* out, uint32_t outSize);
};

// The backend in use (the SDK unless a test installed another).
SdkBackend& Sdk();

// Installs a backend (null: the SDK again). Tests only; the backend must
// outlive every thread that may still call it.
void SetSdkBackend(SdkBackend* backend);

// The calling thread's sent notice. While one lives, the next command this
// thread runs through the backend calls it once the command's request has
// been sent whole, before its reply is awaited (the SDK's
// ZVKNET_SetSentNotice); never when the request could not be sent. A test
// backend calls NotifyRequestSent where its camera has the request. The PTZ
// starts hand their lane on with it (fennick/cameralanes.h).
class ScopedSentNotice
{
public:
    explicit ScopedSentNotice(std::function<void()> notice);
    ~ScopedSentNotice();
    ScopedSentNotice(const ScopedSentNotice&) = delete;
    ScopedSentNotice& operator=(const ScopedSentNotice&) = delete;
};
// Runs (once) and clears the calling thread's notice, if any.
void NotifyRequestSent();
// Whether the calling thread has a notice waiting.
bool HasSentNotice();

// Texts of requests that the application builds itself (the account
// commands), made by the SDK through the backend: text escaped for XML, and a
// password as the lowercase hexadecimal text of its cipher under the
// password-field key. Empty when the backend refuses (a password over 256
// bytes).
std::string EscapeXml(const std::string& text);
std::string EncodePassword(const std::string& password);

// Typed configuration read: T's record, filled by the camera's answer.
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT ReadConfig(void* module, zvk::ConfigRecordT<T>& record, unsigned long channel = 0,
                      unsigned long index = 0)
{
    static_assert(zvk::ConfigRecord<T>::readable, "this configuration type is not read");
    return Sdk().GetParam(module, T, static_cast<void*>(&record), channel, index);
}

// Typed configuration write (the SDK only reads the record).
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT WriteConfig(void* module, const typename zvk::ConfigRecord<T>::write_type& record,
                       unsigned long channel = 0, unsigned long index = 0)
{
    static_assert(zvk::ConfigRecord<T>::writable, "this configuration type is not written");
    return Sdk().SetParam(module, T, const_cast<void*>(static_cast<const void*>(&record)),
                          channel, index);
}

// What a write of the record (WriteConfig<T> with the same arguments) would
// send otherwise than the camera holds it, asked without sending anything
// (ZVKNET_CheckParam): each member whose camera text goes back cut or
// changed, by its place in the record. changes is left empty when the
// answer is not 0.
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT CheckConfig(void* module, const typename zvk::ConfigRecord<T>::write_type& record,
                       std::vector<_ZVK_WRITE_CHANGE_S>& changes, unsigned long channel = 0,
                       unsigned long index = 0)
{
    static_assert(zvk::ConfigRecord<T>::writable, "this configuration type is not written");
    const void* data = static_cast<const void*>(&record);
    changes.assign(8, _ZVK_WRITE_CHANGE_S{});
    uint32_t count = 0;
    ZVK_RESULT r = Sdk().CheckParam(module, T, data, channel, index, changes.data(),
                                    uint32_t(changes.size()), &count);
    if (r == ZVK_OK && count > changes.size()) {
        // More than the first room held: once again with room for all.
        changes.assign(count, _ZVK_WRITE_CHANGE_S{});
        r = Sdk().CheckParam(module, T, data, channel, index, changes.data(),
                             uint32_t(changes.size()), &count);
    }
    changes.resize(r == ZVK_OK ? std::min<std::size_t>(count, changes.size()) : 0);
    return r;
}

}  // namespace fennick
