// Wired network settings: service ports (type 25), addresses of the wired
// interface (27), serial port (31), the maker's hardware address (35) and the
// address filter (37).
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <string>

namespace NETSDK {

// "root/net", "root/net/port", "root/net/multicast".
VANTREL_PARAM_CODEC(CParamNet, _ZVK_NET_CFG_S);
// "root/eth", "root/eth/dns".
VANTREL_PARAM_CODEC(CParamEth, _ZVK_ETH_CFG_S);
// "root/oemeth": read in the dash form, written in the colon form.
VANTREL_PARAM_CODEC(CParamOemEth, _ZVK_OEM_ETH_CFG_S);

// "root/ipfilter" with its eight "filter" entries; the write slot reports 0
// whatever the typed write returned.
class CParamIpFilter : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_IPFILTER_CFG_S* record);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_IPFILTER_CFG_S* record);
};

// "root/uart" of one channel.
class CParamUart : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_UART_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_UART_CFG_S* record, unsigned long channel);
};

}  // namespace NETSDK
