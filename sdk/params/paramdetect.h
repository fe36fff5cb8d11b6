// Event settings of one video or alarm channel: motion detection (type 9),
// an alarm input (type 52) and an alarm output (type 59). An element is used
// when its "ch" is present and equals the channel; every matching element is
// applied in turn. The slots of all three report 0 whatever happened (a null
// record reads and writes nothing).
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

#define VANTREL_PARAM_CHANNEL_CODEC(Class, Record)                                            \
    class Class : public CBaseParam                                                           \
    {                                                                                         \
    public:                                                                                   \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,          \
                            unsigned long id, unsigned long reserved) override;               \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,    \
                              unsigned long id) override;                                     \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record, unsigned long channel);       \
        uint32_t OnXmlSearial(std::string& out, const Record* record, unsigned long channel); \
    }

// "root/motion" with its schedule, action indices and the detection grid
// (396 bytes as 792 hexadecimal digits in "block").
VANTREL_PARAM_CHANNEL_CODEC(CParamMotion, _ZVK_MOTION_CFG_S);
// "root/di" with its schedule and action indices.
VANTREL_PARAM_CHANNEL_CODEC(CParamIO, _ZVK_DI_CFG_S);
// "root/docfg".
VANTREL_PARAM_CHANNEL_CODEC(CParamDoAlarm, _ZVK_DO_ALARM_CFG_S);

#undef VANTREL_PARAM_CHANNEL_CODEC

}  // namespace NETSDK
