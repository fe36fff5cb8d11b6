// Video encoding (type 3), audio (type 4) and panorama stitching (type 17).
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// "root/video": the elements whose "ch" equals the channel; their "venc"
// children fill the stream of their "streamid" (0 to 5, others skipped).
// The write sends one stream, the id, and refuses an id above 5. Every
// number is written as signed decimal.
class CParamVideo : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_VIDEO_CFG_S* record, unsigned long channel,
                        unsigned long id);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_VIDEO_CFG_S* record,
                          unsigned long channel, unsigned long id);
};

// "root/audio" of the channel; the write always names channel 0 and carries
// only the settings the camera takes.
class CParamAudio : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_AUDIO_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_AUDIO_CFG_S* record,
                          unsigned long channel);
};

// The first "root/stitch"; the write names the id as its stream. Both slots
// report 0 whatever happened.
class CParamStitch : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_STITCH_CFG_S* record, unsigned long channel,
                        unsigned long id);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_STITCH_CFG_S* record,
                          unsigned long channel, unsigned long id);
};

}  // namespace NETSDK
