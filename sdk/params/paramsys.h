// Records that describe a camera: system information (type 0), device
// information (type 1), system module (type 174), load (type 177) and
// system capabilities (type 178). None of these codecs uses the channel or
// id arguments.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

namespace NETSDK {

// "root/sysinfo"; read only (the write slot returns 0 and writes nothing).
class CParamSys : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_SYS_INFO_S* record);
};

// "machine_type" of "root/sysinfo"; read only (write slot: 0, nothing written).
class CParamSysModule : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_SYSMODULE_INFO_S* record);
};

// "root/deviceinfo": read whole, written with the name alone.
class CParamDeviceInfo : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_DEVICE_S* record);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_DEVICE_S* record);
};

// The texts of "root/sys_cap_*"; read only (write slot: base body).
class CParamSysCapability : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_CAPABILITY_SYS_MODULE_S* record);
};

// "root/resource"; read only (write slot: base body).
class CParamResourceMonitor : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_RESOURCE_MONITOR_INFO_S* record);
};

// The six bytes as "%02X:%02X:%02X:%02X:%02X:%02X"; the empty text for null.
std::string macToString(const unsigned char* mac);

}  // namespace NETSDK
