// Alarm actions (type 50), alarm schedules (types 51 and 55) and the list of
// voice files stored on the camera (type 171). Actions and schedules are
// indexed by their "ch" attribute (0 to 7), not matched to a channel.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// Reads every "root/action" into an array of ZVK_MAX_ACTION actions; writes
// the one action passed, with the channel argument as its index. The write
// slot reports 0 whatever happened.
class CParamAction : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    // actions: the first of ZVK_MAX_ACTION entries.
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_ACTION_S* actions);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_ACTION_S* action, unsigned long channel);
};

// Reads every "root/scheme" into an array of ZVK_MAX_SCHEME schedules and
// writes all of them. Both slots report 0 whatever happened.
class CParamScheme : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_SCHEME_CFG_S* schemes);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_SCHEME_CFG_S* schemes);
};

// The first ZVK_MAX_VOICE_FILE "root/file" names; read only (the write slot
// reports 0 and leaves the text untouched).
class CParamVoiceFile : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_VOICEFILE_CFG_S* record);
};

}  // namespace NETSDK
