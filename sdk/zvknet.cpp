// The C interface: every function forwards to theNetApp, the discovery
// controller or the module behind the handle.
#include "zvknet.h"

#include "broadcastobj.h"
#include "devicemanageobj.h"
#include "downloadobj.h"
#include "netapp.h"
#include "netbase.h"
#include "paramobj.h"
#include "sdksettings.h"
#include "searchobj.h"
#include "talkobj.h"
#include "uploadobj.h"

#include <cstring>
#include <memory>

using NETSDK::theNetApp;
using NETSDK::theSearchObj;

namespace {

// Runs the body of a C function: nothing of C++ may unwind into the caller.
// An exception gives onException (ZVK_ERR_GENERAL, or ZVK_ERR_EXCEPTION for
// the operations whose own failure code it is).
template <typename Body>
int Guarded(int onException, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return onException;
    }
}

// Configuration reads and writes, abilities and the export run on the
// configuration module (type 1).
NETSDK::CParamObj* paramModule(const std::shared_ptr<NETSDK::CNetBase>& module)
{
    return dynamic_cast<NETSDK::CParamObj*>(module.get());
}

// Runs fn on a configuration module, held for the call: an unknown or closed
// handle gives ZVK_ERR_GENERAL, a module of another type "not provided".
template <class Fn>
int OnParamModule(void* handle, Fn fn)
{
    return Guarded(ZVK_ERR_EXCEPTION, [&]() -> int {
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CParamObj* module = paramModule(held);
        if (!module)
            return ZVK_ERR_NOT_PROVIDED;
        return fn(*module);
    });
}

// Commands and downloads run on the session of any CGI module (types 1
// and 2), held for the call.
template <class Fn>
int OnCgiModule(void* handle, Fn fn)
{
    return Guarded(ZVK_ERR_EXCEPTION, [&]() -> int {
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        const unsigned mode = held->GetMode();
        if (mode != NET_MODULE_PARAM && mode != NET_MODULE_DEVICE_MANAGE)
            return ZVK_ERR_NOT_PROVIDED;
        return fn(*held);
    });
}

}  // namespace

extern "C" {

int ZVKNET_SetEventCallback(ZVKNET_EVENT_CALLBACK callback)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.SetEventCallback(callback);
    });
}

int ZVKNET_SearchAllDevice(unsigned long durationMs, void* context, const char* localIp)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theSearchObj.SearchAllDevice(durationMs, context, localIp);
    });
}

int ZVKNET_StopSearchAllDevice(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theSearchObj.StopAllSocket();
    });
}

int ZVKNET_OpenModule(enum _NET_MODULE_TYPE_E type, const char* deviceIp, uint16_t port,
                      const char* user, const char* password, void* context, void** handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.OpenModule(int(type), deviceIp, port, user, password, context, handle);
    });
}

int ZVKNET_CloseModule(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.CloseModule(handle);
    });
}

int ZVKNET_UpdateConnPort(void* handle, uint16_t port)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.UpdateServerPort(handle, port);
    });
}

// Configuration reads and writes, abilities and the export: the
// configuration module (type 1). Another module type gives
// ZVK_ERR_NOT_PROVIDED.

int ZVKNET_GetCapability(void* handle, struct _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                         unsigned long size, char* request)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) {
        return static_cast<int>(module.GetCapability(head, buffer, size, request));
    });
}

int ZVKNET_GetParam(void* handle, enum _ZVK_CONFIG_TYPE_E type, void* record,
                    unsigned long channel, unsigned long index)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) {
        return static_cast<int>(module.GetParam(type, record, channel, index));
    });
}

int ZVKNET_SetParam(void* handle, enum _ZVK_CONFIG_TYPE_E type, void* record,
                    unsigned long channel, unsigned long index)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) {
        return static_cast<int>(module.SetParam(type, record, channel, index));
    });
}


int ZVKNET_ProcCmd(void* handle, enum _ZVK_CMD_TYPE_E command, void* data1, void* data2,
                   unsigned long number1, unsigned long number2, unsigned long port)
{
    return OnCgiModule(handle, [&](NETSDK::CNetBase& module) {
        return NETSDK::CDeviceManageObj::ProcCmdOn(module, int(command), data1, data2, number1,
                                                   number2, port);
    });
}

int ZVKNET_DownloadFile(void* handle, const char* request, char* buffer, uint32_t bufferSize,
                        uint32_t* received, unsigned long port)
{
    return OnCgiModule(handle, [&](NETSDK::CNetBase& module) {
        if (!received)
            return int(ZVK_ERR_GENERAL);
        unsigned int length = *received;
        const int r = NETSDK::DownloadFileOn(module, request, buffer, bufferSize, length, port);
        if (r == ZVK_OK)
            *received = length;
        return r;
    });
}

int ZVKNET_ExportParam(void* handle, const int* types, int count, unsigned long reserved1,
                       unsigned long reserved2)
{
    return OnParamModule(handle, [&](NETSDK::CParamObj& module) {
        return static_cast<int>(module.ExportParam(types, count, reserved1, reserved2));
    });
}

int ZVKNET_SetExportFolder(const char* folder)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        NETSDK::CParamObj::SetExportFolder(folder ? folder : "");
        return ZVK_OK;
    });
}

int ZVKNET_SendTalkData(void* handle, const char* data, unsigned long length)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        if (module->GetMode() != NET_MODULE_TALK)
            return ZVK_ERR_NOT_PROVIDED;
        return static_cast<NETSDK::CTalkObj*>(module)->SendTalkData(data, length);
    });
}

int ZVKNET_ControlTalk(void* handle, bool on)
{
    (void)handle;
    (void)on;
    return ZVK_OK;
}

int ZVKNET_Upload(void* handle, const char* firmwarePath, void* context)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        if (module->GetMode() != NET_MODULE_UPLOAD)
            return ZVK_ERR_NOT_PROVIDED;
        return static_cast<NETSDK::CUploadObj*>(module)->UploadFile(firmwarePath, context);
    });
}

int ZVKNET_BroadCastParam(void* handle, void* xml, int configType, const char* mac, int extra,
                          int encrypt)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        const std::shared_ptr<NETSDK::CNetBase> held = theNetApp.Acquire(handle);
        if (!held)
            return ZVK_ERR_GENERAL;
        NETSDK::CNetBase* module = held.get();
        if (module->GetMode() != NET_MODULE_BROADCAST)
            return ZVK_ERR_GENERAL;
        return static_cast<NETSDK::CBroadCastObj*>(module)->SetBroadCastParam(xml, configType, mac,
                                                                             extra, encrypt);
    });
}

int ZVKNET_OpenHeartBeat(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.OpenHeartBeat(handle);
    });
}

int ZVKNET_CloseHeartBeat(void* handle)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.CloseHeartBeat(handle);
    });
}

int ZVKNET_OpenUdpSocket(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.OpenUdpSocket();
    });
}

int ZVKNET_CloseUdpSocket(void)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return theNetApp.CloseUdpSocket();
    });
}

int ZVKNET_SendUdpData(const char* data, int length, int extra)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        const int whole = theNetApp.SendUdpData(data, length, extra);
        if (whole < 0)
            return ZVK_ERR_GENERAL;
        return whole > 0 ? ZVK_OK : ZVK_ERR_NO_CONNECTION;
    });
}

int ZVKNET_SetSearchFlag(int special)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        NETSDK::SdkSettings::SetSpecial(special != 0);
        return ZVK_OK;
    });
}

int ZVKNET_SetUpgradeLogin(const char* user, const char* password)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return NETSDK::SdkSettings::SetUpgradeLogin(user, password) ? ZVK_OK : ZVK_ERR_GENERAL;
    });
}

int ZVKNET_GetUpgradeLogin(char* user, uint32_t userSize, char* password, uint32_t passwordSize)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        if (!user || !password)
            return ZVK_ERR_GENERAL;
        const NETSDK::UpgradeLogin login = NETSDK::SdkSettings::GetUpgradeLogin();
        if (login.user.size() >= userSize || login.password.size() >= passwordSize)
            return ZVK_ERR_GENERAL;
        std::memcpy(user, login.user.c_str(), login.user.size() + 1);
        std::memcpy(password, login.password.c_str(), login.password.size() + 1);
        return ZVK_OK;
    });
}

int ZVKNET_SetPacketKeys(const char* tagKey, const char* bodyKeyKey)
{
    return Guarded(ZVK_ERR_GENERAL, [&]() -> int {
        return NETSDK::SdkSettings::SetKeys(tagKey, bodyKeyKey) ? ZVK_OK : ZVK_ERR_GENERAL;
    });
}

}  // extern "C"
