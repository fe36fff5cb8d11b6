// The camera's accounts (type 54), its client connections per streaming
// protocol (179) and the names of its customisation files (189).
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <string>

namespace NETSDK {

// Reads the accounts of "root/user" by their id; writes the password change
// of entry 0 (to "act=user_edit"). The channel is not used.
class CParamUser : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_USER_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_USER_CFG_S* record, unsigned long channel);
};

// The texts of "root/<protocol>link/av"; read only (write slot: base body).
class CParamUserLink : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_USER_LINK_S* record);
};

// The "name" of each "root/file"; read only (write slots: 0, nothing written).
class CParamOemFiles : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_OEMFILES_CFG_S* record);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_OEMFILES_CFG_S* record);
};

}  // namespace NETSDK
