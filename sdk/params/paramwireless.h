// The camera's Wi-Fi and memory card: its own access point (type 38), the
// camera as a Wi-Fi client (39), the access points it sees (192), the
// stations connected to its access point (191) and the card state (170).
// None of them uses the channel or id. Both Wi-Fi passwords travel
// enciphered; the records hold them in plain text.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// The first "root/wifiap"; ssid and pwd are always overwritten (a missing
// one empties its field).
VANTREL_PARAM_CODEC(CParamWifiAP, _ZVK_WIFI_AP_MODE_CFG_S);
// The first "root/wifista"; ssid and pwd as for the access point.
VANTREL_PARAM_CODEC(CParamWifiSTA, _ZVK_WIFI_STA_MODE_CFG_S);

// Read-only lists and states: the write slot reports 0 and leaves the text
// untouched.
#define VANTREL_PARAM_READER(Class, Record)                                                   \
    class Class : public CBaseParam                                                           \
    {                                                                                         \
    public:                                                                                   \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,          \
                            unsigned long id, unsigned long reserved) override;               \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,    \
                              unsigned long id) override;                                     \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record);                              \
    }

// Every "root/ap", at most ZVK_MAX_WIFI_SCAN; count is the number stored.
VANTREL_PARAM_READER(CParamWifiScan, _ZVK_WIFI_SCAN);
// Every "root/connect", at most ZVK_MAX_WIFI_STATION; count is the number
// stored.
VANTREL_PARAM_READER(CParamWifiApConnect, _ZVK_WIFI_AP_CONNECT);
// The first "root/sd".
VANTREL_PARAM_READER(CParamStorage, _ZVK_STORAGE_CFG_S);

#undef VANTREL_PARAM_READER

}  // namespace NETSDK
