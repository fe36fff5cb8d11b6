/*
 * Carries the application's calls to the device SDK. Callers ask Sdk() for the backend, which is
 * either the plain forwarder or the object given to SetSdkBackend. Of the forwarding methods only
 * ProcCmd does more than pass its arguments on: when the calling thread has a sent notice, it
 * registers a trampoline with the SDK for the length of the command. That notice is a thread-local
 * function, set and cleared by ScopedSentNotice and run by NotifyRequestSent. The free functions
 * EscapeXml and EncodePassword wrap the backend's buffer calls for std::string.
 */
#include "sdkseam.h"

#include <cstring>

#include <atomic>

namespace fennick {

// Like the other plain forwarders, it adds no check and keeps no state: arguments reach the SDK as
// given and its result comes back unaltered.
ZVK_RESULT SdkBackend::SetEventCallback(ZVKNET_EVENT_CALLBACK callback)
{
    return ZVKNET_SetEventCallback(callback);
}
ZVK_RESULT SdkBackend::SearchAllDevice(unsigned long durationMs, void* context, const char* localIp)
{
    return ZVKNET_SearchAllDevice(durationMs, context, localIp);
}
ZVK_RESULT SdkBackend::StopSearchAllDevice()
{
    return ZVKNET_StopSearchAllDevice();
}
ZVK_RESULT SdkBackend::OpenModule(ZVK_MODULE_TYPE type, const char* deviceIp, uint16_t port,
                                  const char* user, const char* password, void* context,
                                  void** handle)
{
    return ZVKNET_OpenModule(type, deviceIp, port, user, password, context, handle);
}
ZVK_RESULT SdkBackend::CloseModule(void* handle)
{
    return ZVKNET_CloseModule(handle);
}
ZVK_RESULT SdkBackend::UpdateConnPort(void* handle, uint16_t port)
{
    return ZVKNET_UpdateConnPort(handle, port);
}
ZVK_RESULT SdkBackend::GetCapability(void* handle, _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                                     unsigned long size, char* request)
{
    return ZVKNET_GetCapability(handle, head, buffer, size, request);
}
ZVK_RESULT SdkBackend::GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                                unsigned long channel, unsigned long index)
{
    return ZVKNET_GetParam(handle, type, record, channel, index);
}
ZVK_RESULT SdkBackend::SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                                unsigned long channel, unsigned long index)
{
    return ZVKNET_SetParam(handle, type, record, channel, index);
}
ZVK_RESULT SdkBackend::CheckParam(void* handle, ZVK_CONFIG_TYPE type, const void* record,
                                  unsigned long channel, unsigned long index,
                                  _ZVK_WRITE_CHANGE_S* changes, uint32_t capacity, uint32_t* count)
{
    return ZVKNET_CheckParam(handle, type, record, channel, index, changes, capacity, count);
}
namespace {

// One slot per thread, so it needs no lock; the trampoline finds the notice only when it runs on
// the thread that set it.
thread_local std::function<void()> t_sentNotice;

// The SDK takes a plain function pointer, which cannot hold a std::function; the thread's slot
// holds it instead, so the context argument is unused.
void SentTrampoline(void*)
{
    NotifyRequestSent();
}

}  // namespace

// Replaces a notice already set. Notices do not stack: after a nested one ends, the slot is empty
// and the outer notice is not restored.
ScopedSentNotice::ScopedSentNotice(std::function<void()> notice)
{
    t_sentNotice = std::move(notice);
}

// Has to run on the thread that built it, as it clears the slot of the thread it runs on. A notice
// that was not used ends here and cannot go off for a later command.
ScopedSentNotice::~ScopedSentNotice()
{
    t_sentNotice = nullptr;
}

void NotifyRequestSent()
{
    std::function<void()> notice;
    // The slot is emptied before the notice runs: a second call finds nothing, and the notice may
    // set a new one without destroying the function being run.
    notice.swap(t_sentNotice);
    if (notice)
        notice();
}

bool HasSentNotice()
{
    return bool(t_sentNotice);
}

ZVK_RESULT SdkBackend::ProcCmd(void* handle, ZVK_CMD_TYPE command, void* data1, void* data2,
                               unsigned long number1, unsigned long number2, unsigned long port)
{
    if (!HasSentNotice())
        return ZVKNET_ProcCmd(handle, command, data1, data2, number1, number2, port);
    ZVKNET_SetSentNotice(&SentTrampoline, nullptr);
    const ZVK_RESULT r = ZVKNET_ProcCmd(handle, command, data1, data2, number1, number2, port);
    // Taken back whatever the result. A notice that was not called stays in the thread's slot
    // until its ScopedSentNotice ends.
    ZVKNET_SetSentNotice(nullptr, nullptr);
    return r;
}
ZVK_RESULT SdkBackend::DownloadFile(void* handle, const char* request, char* buffer,
                                    uint32_t bufferSize, uint32_t* received, unsigned long port)
{
    return ZVKNET_DownloadFile(handle, request, buffer, bufferSize, received, port);
}
ZVK_RESULT SdkBackend::ExportParam(void* handle, const int* types, int count,
                                   unsigned long reserved1, unsigned long reserved2)
{
    return ZVKNET_ExportParam(handle, types, count, reserved1, reserved2);
}
ZVK_RESULT SdkBackend::SendTalkData(void* handle, const char* data, unsigned long length)
{
    return ZVKNET_SendTalkData(handle, data, length);
}
ZVK_RESULT SdkBackend::Upload(void* handle, const char* firmwarePath, void* context)
{
    return ZVKNET_Upload(handle, firmwarePath, context);
}
ZVK_RESULT SdkBackend::BroadCastParam(void* handle, void* xml, int configType, const char* mac,
                                      int extra, int encrypt)
{
    return ZVKNET_BroadCastParam(handle, xml, configType, mac, extra, encrypt);
}
ZVK_RESULT SdkBackend::OpenHeartBeat(void* handle)
{
    return ZVKNET_OpenHeartBeat(handle);
}
ZVK_RESULT SdkBackend::CloseHeartBeat(void* handle)
{
    return ZVKNET_CloseHeartBeat(handle);
}
ZVK_RESULT SdkBackend::OpenUdpSocket()
{
    return ZVKNET_OpenUdpSocket();
}
ZVK_RESULT SdkBackend::CloseUdpSocket()
{
    return ZVKNET_CloseUdpSocket();
}
ZVK_RESULT SdkBackend::GetUpgradeLogin(char* user, uint32_t userSize, char* password,
                                       uint32_t passwordSize)
{
    return ZVKNET_GetUpgradeLogin(user, userSize, password, passwordSize);
}
ZVK_RESULT SdkBackend::EscapeXml(const char* text, char* out, uint32_t outSize)
{
    return ZVKNET_EscapeXml(text, out, outSize);
}
ZVK_RESULT SdkBackend::EncodePassword(const char* password, char* out, uint32_t outSize)
{
    return ZVKNET_EncodePassword(password, out, outSize);
}

std::string EscapeXml(const std::string& text)
{
    // Each byte grows to at most six ("&quot;").
    std::string out(text.size() * 6 + 1, '\0');
    // Three bytes of text get 3 * 6 + 1 = 19 bytes of room, the last for the closing zero.
    if (Sdk().EscapeXml(text.c_str(), &out[0], uint32_t(out.size())) != ZVK_OK)
        return std::string();
    // The buffer is sized for the worst case; without this cut the string would keep the unused
    // zeros at its end.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string EncodePassword(const std::string& password)
{
    // Two hexadecimal digits for each password byte and a closing zero: 8 bytes need 17.
    std::string out(password.size() * 2 + 1, '\0');
    if (Sdk().EncodePassword(password.c_str(), &out[0], uint32_t(out.size())) != ZVK_OK)
        return std::string();
    out.resize(std::strlen(out.c_str()));
    return out;
}

namespace {
SdkBackend g_sdk;
// Not owned: installing or replacing a backend deletes nothing. Null stands for g_sdk.
std::atomic<SdkBackend*> g_backend{nullptr};
}  // namespace

SdkBackend& Sdk()
{
    // Acquire pairs with the release in SetSdkBackend, so a thread that sees a new backend also
    // sees what was written to it before it was installed.
    SdkBackend* b = g_backend.load(std::memory_order_acquire);
    return b ? *b : g_sdk;
}

void SetSdkBackend(SdkBackend* backend)
{
    g_backend.store(backend, std::memory_order_release);
}

}  // namespace fennick
