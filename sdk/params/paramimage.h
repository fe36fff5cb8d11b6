// Picture settings: day/night switching and lighting (type 6), exposure
// (12), white balance (10, 11, 53) and image processing (13, 14). Exposure,
// white balance and processing exist once per channel and image profile; the
// request's id selects the profile.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// "root/img", the elements whose "ch" equals the channel.
class CParamImg : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_IMG_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_IMG_CFG_S* record, unsigned long channel);
};

// Codecs whose elements match both "ch" (the channel) and "id" (the image
// profile); an element missing either is skipped.
#define VANTREL_PARAM_PROFILE_CODEC(Class, Record)                                            \
    class Class : public CBaseParam                                                           \
    {                                                                                         \
    public:                                                                                   \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,          \
                            unsigned long id, unsigned long reserved) override;               \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,    \
                              unsigned long id) override;                                     \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record, unsigned long channel,        \
                            unsigned long id);                                                \
        uint32_t OnXmlSearial(std::string& out, const Record* record, unsigned long channel,  \
                              unsigned long id);                                              \
    }

// "root/ae".
VANTREL_PARAM_PROFILE_CODEC(CParamAE, _ZVK_AE_CFG_S);
// "root/awb".
VANTREL_PARAM_PROFILE_CODEC(CParamAWB, _ZVK_AWB_CFG_S);
// "root/isp".
VANTREL_PARAM_PROFILE_CODEC(CParamIsp, _ZVK_ISP_CFG_S);

#undef VANTREL_PARAM_PROFILE_CODEC

}  // namespace NETSDK
