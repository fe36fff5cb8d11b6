// The C interface: every function forwards to theNetApp, the discovery
// controller or the module behind the handle.
#include "zvknet.h"

#include "sdk/params/baseparam.h"
#include "sdk/params/paramsettings.h"

#include "broadcastobj.h"
#include "devicemanageobj.h"
#include "downloadobj.h"
#include "netapp.h"
#include "netbase.h"
#include "paramobj.h"
#include "replycode.h"
#include "sdksettings.h"
#include "searchobj.h"
#include "talkobj.h"
#include "uploadobj.h"
#include "xmlescape.h"

#include "core_base/hsocket.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

using NETSDK::theNetApp;
using NETSDK::theSearchObj;

namespace {

// Runs the body of a C function: nothing of C++ may unwind into the caller.
// An exception gives onException (ZVK_ERR_GENERAL, or ZVK_ERR_EXCEPTION for
// the operations whose own failure code it is).
template <typename Body>
ZVK_RESULT Guarded(ZVK_RESULT onException, Body&& body) noexcept
{
    // The function is noexcept, so an exception that got past this point would end the program.
    // The catch-all is therefore needed for types outside std::exception too. Whatever the body
    // changed before it threw stays changed; only the result is replaced.
    try {
        return body();
    } catch (...) {
        return onException;
    }
}

// Runs fn on a configuration module (type 1; configuration reads and
// writes, abilities and the export), held for the call: an unknown or closed
// handle gives ZVK_ERR_GENERAL, a module of another type "not provided".
template <class Fn>
ZVK_RESULT OnParamModule(void* handle, Fn fn)
{
    // Wrappers built on this helper do not use Guarded. The result meant for an exception goes to
    // OnModule instead, so these operations report ZVK_ERR_EXCEPTION where the Guarded ones report
    // ZVK_ERR_GENERAL.
    return theNetApp.OnModule(handle, ZVK_ERR_EXCEPTION,
                              [&](NETSDK::CNetBase& held) -> ZVK_RESULT {
                                  // The cast tests the object's real class and gives null on a
                                  // mismatch, so fn can take a CParamObj reference without looking
                                  // at the mode first.
                                  auto* module = dynamic_cast<NETSDK::CParamObj*>(&held);
                                  if (!module)
                                      return ZVK_ERR_NOT_PROVIDED;
                                  return fn(*module);
                              });
}

// Commands and downloads run on the session of any CGI module (types 1
// and 2), held for the call.
template <class Fn>
ZVK_RESULT OnCgiModule(void* handle, Fn fn)
{
    return theNetApp.OnModule(handle, ZVK_ERR_EXCEPTION,
                              [&](NETSDK::CNetBase& held) -> ZVK_RESULT {
                                  // Two module types qualify here, so the mode decides instead of
                                  // a cast to one class. fn receives the base class and must not
                                  // assume which of the two it got.
                                  const unsigned mode = held.GetMode();
                                  if (mode != NET_MODULE_PARAM
                                      && mode != NET_MODULE_DEVICE_MANAGE)
                                      return ZVK_ERR_NOT_PROVIDED;
                                  return fn(held);
                              });
}

}  // namespace

extern "C" {

const char* ZVKNET_GetResultName(ZVK_RESULT code)
{
    // Guarded yields a ZVK_RESULT and cannot wrap a function that returns text, so this call
    // stands without it.
    return NETSDK::ResultName(code);
}

ZVK_RESULT ZVKNET_SetEventCallback(ZVKNET_EVENT_CALLBACK callback)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.SetEventCallback(callback);
    });
}

namespace {

// Atomic because the program may replace the callback on one thread while a failed socket call
// reads it on another.
std::atomic<ZVKNET_SOCKET_ERROR_CALLBACK> g_socketErrorCallback{nullptr};

// Turns the network layer's report into the C record. The record sits on this stack frame and
// borrows the report's text pointers, so nothing in it outlives the callback.
void ForwardSocketError(const TARVIK::SocketErrorReport& r)
{
    // Loaded once into a local: with a second load for the call, another thread could store null
    // between the test and the use.
    const ZVKNET_SOCKET_ERROR_CALLBACK callback = g_socketErrorCallback.load();
    // A forwarder that is already running can find the callback just cleared; that report is
    // dropped.
    if (!callback)
        return;
    // The values are matched to the fields by position. The order must follow _ZVK_SOCKET_ERROR_S,
    // where message comes before call; both are const char*, so the compiler would not notice a
    // swap.
    const _ZVK_SOCKET_ERROR_S report{r.error, r.message, r.call, r.peerIp, r.peerPort};
    callback(&report);
}

}  // namespace

ZVK_RESULT ZVKNET_SetSocketErrorCallback(ZVKNET_SOCKET_ERROR_CALLBACK callback)
{
    // The callback is stored before the forwarder is installed, so the first report through it
    // already finds the callback. In the opposite order an early failure would meet null and be
    // lost.
    g_socketErrorCallback.store(callback);
    TARVIK::SetSocketErrorSink(callback ? &ForwardSocketError : nullptr);
    return ZVK_OK;
}

ZVK_RESULT ZVKNET_SearchAllDevice(unsigned long durationMs, void* context, const char* localIp)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theSearchObj.SearchAllDevice(durationMs, context, localIp);
    });
}

ZVK_RESULT ZVKNET_StopSearchAllDevice(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theSearchObj.StopAllSocket();
    });
}

ZVK_RESULT ZVKNET_OpenModule(enum _NET_MODULE_TYPE_E type, const char* deviceIp, uint16_t port,
                      const char* user, const char* password, void* context, void** handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // The enumeration has a fixed 32-bit type, so even a value with no named constant converts
        // to int with a defined result and can be judged by OpenModule.
        return theNetApp.OpenModule(int(type), deviceIp, port, user, password, context, handle);
    });
}

ZVK_RESULT ZVKNET_CloseModule(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.CloseModule(handle);
    });
}

ZVK_RESULT ZVKNET_UpdateConnPort(void* handle, uint16_t port)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.UpdateServerPort(handle, port);
    });
}

// Configuration reads and writes, abilities and the export: the
// configuration module (type 1). Another module type gives
// ZVK_ERR_NOT_PROVIDED.

ZVK_RESULT ZVKNET_GetCapability(void* handle, struct _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                         unsigned long size, char* request)
{
    // The pointers and the size are not tested here; they reach the module as the caller gave
    // them.
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) -> ZVK_RESULT {
        return module.GetCapability(head, buffer, size, request);
    });
}

ZVK_RESULT ZVKNET_GetParam(void* handle, enum _ZVK_CONFIG_TYPE_E type, void* record,
                    unsigned long channel, unsigned long index)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) -> ZVK_RESULT {
        return module.GetParam(type, record, channel, index);
    });
}

ZVK_RESULT ZVKNET_SetParam(void* handle, enum _ZVK_CONFIG_TYPE_E type, void* record,
                    unsigned long channel, unsigned long index)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) -> ZVK_RESULT {
        return module.SetParam(type, record, channel, index);
    });
}

ZVK_RESULT ZVKNET_CheckParam(void* handle, enum _ZVK_CONFIG_TYPE_E type, const void* record,
                      unsigned long channel, unsigned long index,
                      struct _ZVK_WRITE_CHANGE_S* changes, uint32_t capacity, uint32_t* count)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) -> ZVK_RESULT {
        // A null changes pointer is accepted only with capacity 0, which lets a caller ask for the
        // number alone. The test runs after the module lookup, so a bad handle or module type is
        // reported first.
        if (!count || (capacity > 0 && !changes))
            return ZVK_ERR_GENERAL;
        *count = 0;
        // All changes are collected here first, so the total is known however small the caller's
        // array is.
        std::vector<_ZVK_WRITE_CHANGE_S> found;
        // The count was set to 0 beforehand, so a refusal leaves the caller with 0 and not with an
        // old number.
        const ZVK_RESULT r = module.CheckParam(type, record, channel, index, found);
        if (r != ZVK_OK)
            return r;
        // With 5 changes found and capacity 3, three entries are copied and count becomes 5, which
        // tells the caller to ask again with room for 5. With capacity 0 nothing is copied and
        // changes is not touched. The explicit size_t is needed because size() and capacity may
        // have different types.
        std::copy_n(found.begin(), std::min<std::size_t>(found.size(), capacity), changes);
        *count = static_cast<uint32_t>(found.size());
        return ZVK_OK;
    });
}


ZVK_RESULT ZVKNET_ProcCmd(void* handle, enum _ZVK_CMD_TYPE_E command, void* data1, void* data2,
                   unsigned long number1, unsigned long number2, unsigned long port)
{
    return OnCgiModule(handle, [&](NETSDK::CNetBase& module) -> ZVK_RESULT {
        // ProcCmdOn works on the base class, so a configuration module can run commands without
        // being a CDeviceManageObj.
        return NETSDK::CDeviceManageObj::ProcCmdOn(module, int(command), data1, data2, number1,
                                                   number2, port);
    });
}

ZVK_RESULT ZVKNET_SetSentNotice(ZVKNET_SENT_CALLBACK notice, void* context)
{
    NETSDK::CNetBase::SetSentNotice(notice, context);
    return ZVK_OK;
}

ZVK_RESULT ZVKNET_DownloadFile(void* handle, const char* request, char* buffer, uint32_t bufferSize,
                        uint32_t* received, unsigned long port)
{
    return OnCgiModule(handle, [&](NETSDK::CNetBase& module) -> ZVK_RESULT {
        if (!received)
            return ZVK_ERR_GENERAL;
        // The caller's number is read as well as written, so it must be set before the call. The
        // transfer works on a local copy, and a failed download leaves *received as it was.
        unsigned int length = *received;
        const ZVK_RESULT r = NETSDK::DownloadFileOn(module, request, buffer, bufferSize, length, port);
        if (r == ZVK_OK)
            *received = length;
        return r;
    });
}

ZVK_RESULT ZVKNET_ExportParam(void* handle, const int* types, int count, unsigned long reserved1,
                       unsigned long reserved2)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) -> ZVK_RESULT {
        return module.ExportParam(types, count, reserved1, reserved2);
    });
}

ZVK_RESULT ZVKNET_SetExportFolder(const char* folder)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // Null is turned into the empty text, so both ways of saying "no folder" arrive in one
        // form.
        NETSDK::CParamObj::SetExportFolder(folder ? folder : "");
        return ZVK_OK;
    });
}

ZVK_RESULT ZVKNET_SendTalkData(void* handle, const char* data, unsigned long length)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // The shared pointer keeps the module alive until this call ends, even if another thread
        // closes the handle meanwhile.
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        // The mode must be tested before the static_cast below, which checks nothing at run time;
        // on another kind of module it would give undefined behaviour.
        if (module->GetMode() != NET_MODULE_TALK)
            return ZVK_ERR_NOT_PROVIDED;
        return static_cast<NETSDK::CTalkObj*>(module)->SendTalkData(data, length);
    });
}

ZVK_RESULT ZVKNET_ControlTalk(void* handle, bool on)
{
    (void)handle;
    (void)on;
    return ZVK_OK;
}

ZVK_RESULT ZVKNET_Upload(void* handle, const char* firmwarePath, void* context)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // Held for the whole upload, which blocks this thread and raises events on the way.
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        if (module->GetMode() != NET_MODULE_UPLOAD)
            return ZVK_ERR_NOT_PROVIDED;
        return static_cast<NETSDK::CUploadObj*>(module)->UploadFile(firmwarePath, context);
    });
}

ZVK_RESULT ZVKNET_BroadCastParam(void* handle, void* xml, int configType, const char* mac, int extra,
                          int encrypt)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // The event raised during the broadcast may close this very module. This reference keeps
        // the object in existence until SetBroadCastParam has returned.
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        // A wrong module type gives ZVK_ERR_GENERAL here, the same as an unknown handle, while the
        // talk and upload calls answer ZVK_ERR_NOT_PROVIDED.
        if (module->GetMode() != NET_MODULE_BROADCAST)
            return ZVK_ERR_GENERAL;
        return static_cast<NETSDK::CBroadCastObj*>(module)->SetBroadCastParam(xml, configType, mac,
                                                                             extra, encrypt);
    });
}

ZVK_RESULT ZVKNET_OpenHeartBeat(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.OpenHeartBeat(handle);
    });
}

ZVK_RESULT ZVKNET_CloseHeartBeat(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.CloseHeartBeat(handle);
    });
}

ZVK_RESULT ZVKNET_OpenUdpSocket(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.OpenUdpSocket();
    });
}

ZVK_RESULT ZVKNET_CloseUdpSocket(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return theNetApp.CloseUdpSocket();
    });
}

ZVK_RESULT ZVKNET_SendUdpData(const char* data, int length, int extra)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // The result counts the sockets that sent the data whole, and a negative value means
        // refused arguments. With three sockets of which one fails, the count is 2 and the caller
        // gets ZVK_OK; a count of 0 becomes ZVK_ERR_NO_CONNECTION.
        const int whole = theNetApp.SendUdpData(data, length, extra);
        if (whole < 0)
            return ZVK_ERR_GENERAL;
        return whole > 0 ? ZVK_OK : ZVK_ERR_NO_CONNECTION;
    });
}

ZVK_RESULT ZVKNET_SetSearchFlag(int special)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        NETSDK::SdkSettings::SetSpecial(special != 0);
        return ZVK_OK;
    });
}

ZVK_RESULT ZVKNET_SetUpgradeLogin(const char* user, const char* password)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return NETSDK::SdkSettings::SetUpgradeLogin(user, password) ? ZVK_OK : ZVK_ERR_GENERAL;
    });
}

ZVK_RESULT ZVKNET_GetUpgradeLogin(char* user, uint32_t userSize, char* password, uint32_t passwordSize)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        if (!user || !password)
            return ZVK_ERR_GENERAL;
        // One local copy serves both the size checks and the copying, so a change of the login in
        // between cannot make a text longer than the size that was tested.
        const NETSDK::UpgradeLogin login = NETSDK::SdkSettings::GetUpgradeLogin();
        // The >= keeps a byte for the terminating zero: a user of 9 bytes needs userSize 10, and 9
        // is refused. Both sizes are tested before either copy, so a refusal leaves both buffers
        // untouched.
        if (login.user.size() >= userSize || login.password.size() >= passwordSize)
            return ZVK_ERR_GENERAL;
        std::memcpy(user, login.user.c_str(), login.user.size() + 1);
        std::memcpy(password, login.password.c_str(), login.password.size() + 1);
        return ZVK_OK;
    });
}

ZVK_RESULT ZVKNET_SetPacketKeys(const char* tagKey, const char* bodyKeyKey)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        return NETSDK::SdkSettings::SetKeys(tagKey, bodyKeyKey) ? ZVK_OK : ZVK_ERR_GENERAL;
    });
}

ZVK_RESULT ZVKNET_SetFieldKey(const char* key)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        // Null has to be caught first, since it means a reset here and SetFieldKey expects a text.
        if (!key) {
            NETSDK::ParamSettings::ResetFieldKey();
            return ZVK_OK;
        }
        return NETSDK::ParamSettings::SetFieldKey(key) ? ZVK_OK : ZVK_ERR_GENERAL;
    });
}

// Copies the whole text with its zero or nothing at all, never a cut text. A text of 4 bytes needs
// outSize 5, and outSize 0 is refused even for an empty text. out must not be null; the callers
// test that.
static ZVK_RESULT CopyOut(const std::string& text, char* out, uint32_t outSize)
{
    if (text.size() >= outSize)
        return ZVK_ERR_GENERAL;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return ZVK_OK;
}

ZVK_RESULT ZVKNET_EscapeXml(const char* text, char* out, uint32_t outSize)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        if (!text || !out)
            return ZVK_ERR_GENERAL;
        // The needed size is known only after escaping: "a&b" grows from 3 to 7 bytes as "a&amp;b"
        // and so needs outSize 8.
        return CopyOut(NETSDK::XmlEscape(text), out, outSize);
    });
}

ZVK_RESULT ZVKNET_EncodePassword(const char* password, char* out, uint32_t outSize)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> ZVK_RESULT {
        if (!password || !out)
            return ZVK_ERR_GENERAL;
        // Looking one byte past the limit tells a password of exactly the limit from a longer one,
        // while the read stays bounded. With a limit of 256, a password of 300 bytes gives 257 and
        // is refused.
        const std::size_t length = strnlen(password, NETSDK::CBaseParam::kMaxPasswordBytes + 1);
        if (length > NETSDK::CBaseParam::kMaxPasswordBytes)
            return ZVK_ERR_GENERAL;
        // Each password byte becomes two hexadecimal digits, so 8 bytes give 16 characters and
        // need outSize 17.
        return CopyOut(NETSDK::CBaseParam::RC4Encode(password, length), out, outSize);
    });
}

}  // extern "C"
