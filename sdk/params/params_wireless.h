// Wireless and storage codecs: Wi-Fi access point and station settings, the
// scan and connection lists, and the memory card.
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

class CParamWifiAP final : public CTableParam<_ZVK_WIFI_AP_MODE_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamWifiSTA final : public CTableParam<_ZVK_WIFI_STA_MODE_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamWifiScan final : public CTypedParam<_ZVK_WIFI_SCAN, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamWifiApConnect final : public CTypedParam<_ZVK_WIFI_AP_CONNECT, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamStorage final : public CTableParam<_ZVK_STORAGE_CFG_S, ResultPolicy::ReadOnly>
{
public:
    const fields::Table& Table() const override;
};

}  // namespace NETSDK
