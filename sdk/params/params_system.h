// System and accounts codecs: identity, capabilities and load, clock and
// maintenance, user accounts, links and OEM files.
//
// Each codec is described by its row of the configuration type table
// (sdk/zvkconfigtypes.h); its base names the record and what its untyped
// slots report.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/paramfields.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// Two kinds of codec stand side by side here. Those with a Read override walk the parsed reply
// themselves and fill the typed record, with channel and id at hand. Those with a Table override
// hand their base a field table and contain no parsing of their own.
class CParamSys final : public CTypedParam<_ZVK_SYS_INFO_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

// Only Table is supplied, so a new attribute of this record belongs in the table and not in a
// parsing method.
class CParamDeviceInfo final : public CTableParam<_ZVK_DEVICE_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamSysModule final : public CTypedParam<_ZVK_SYSMODULE_INFO_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamResourceMonitor final
    : public CTypedParam<_ZVK_RESOURCE_MONITOR_INFO_S, ResultPolicy::ReadOnlyBase>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

// Read receives the record by reference, so there is always a record to fill and no null case to
// handle.
class CParamSysCapability final
    : public CTypedParam<_ZVK_CAPABILITY_SYS_MODULE_S, ResultPolicy::ReadOnlyBase>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamTime final : public CTableParam<_ZVK_TIME_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamNtp final : public CTableParam<_ZVK_NTP_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamRebootScheme final : public CTableParam<_ZVK_REBOOT_SCHEME_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamUser final : public CTableParam<_ZVK_USER_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

// Links are read by hand-written code, unlike the accounts of CParamUser, which a table describes.
class CParamUserLink final : public CTypedParam<_ZVK_USER_LINK_S, ResultPolicy::ReadOnlyBase>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamOemFiles final : public CTypedParam<_ZVK_OEMFILES_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

// The pointer carries no length, so the caller must know how many bytes stand behind it. The text
// is returned by value and stays valid after the buffer is gone.
std::string macToString(const unsigned char* mac);

}  // namespace NETSDK
