// The camera's clock and maintenance: date and time (type 2), time
// synchronisation and daylight saving (28), scheduled restart (60). None of
// these codecs uses the channel or id.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <string>

namespace NETSDK {

// "root/time". The record keeps the year less 1900; the document carries the
// full year both ways.
VANTREL_PARAM_CODEC(CParamTime, _ZVK_TIME_S);

// "root/ntp" with its "summer" child.
class CParamNtp : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_NTP_CFG_S* record);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_NTP_CFG_S* record);

    // Fills one daylight-saving boundary; a null element leaves it.
    static void ReadSummerTime(TARVIK::CHXml& xml, TARVIK::CHXmlElement* element,
                               _ZVK_SUMMER_TIME_S& boundary);
    // "<name month='..' week_index='..' week='..' hour='..' minute='..'/>\n".
    static std::string GetSummerTimeXmlstr(const char* name, _ZVK_SUMMER_TIME_S boundary);
};

// "root/rebootscheme".
VANTREL_PARAM_CODEC(CParamRebootScheme, _ZVK_REBOOT_SCHEME_CFG_S);

}  // namespace NETSDK
