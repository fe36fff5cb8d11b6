// AI detections: face (types 106, 182, 186), line crossing (102, 184),
// human and vehicle detection in areas (100, 101, 183), perimeter protection
// (105, 185), the rule counts (188) and which detection runs (187).
//
// The four detection codecs read alike: a reply whose "root/code" is the
// camera's "not supported" code (0x81F05) gives that code and leaves the
// record; otherwise every element of the channel is applied in document
// order, with at most 28 segments, 8 actions, 8 areas and 8 points each.
// They write with the "GBK" declaration, and their write slot reports 0.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <string>

namespace NETSDK {

#define VANTREL_PARAM_AI_CODEC(Class, Record)                                                \
    class Class : public CBaseParam                                                          \
    {                                                                                        \
    public:                                                                                  \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,         \
                            unsigned long id, unsigned long reserved) override;              \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,   \
                              unsigned long id) override;                                    \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record, unsigned long channel);      \
        uint32_t OnXmlSearial(std::string& out, const Record* record, unsigned long channel); \
    }

// "root/face"; rules 0-3 are written.
VANTREL_PARAM_AI_CODEC(CParamFace, _ZVK_AI_FACE_S);
// "root/linecrossing"; lines 0-3 are written, size limits never.
VANTREL_PARAM_AI_CODEC(CParamLineCrossing, _ZVK_AI_LINE_CROSSING_S);
// "root/perimeter"; "ch" and "on" are plain decimal; all 8 areas are written.
VANTREL_PARAM_AI_CODEC(CParamPerimeter, _ZVK_AI_PERIMETER_S);
// "root/perimeterintrusion"; areas 0-3 are written, size limits never.
VANTREL_PARAM_AI_CODEC(CParamPerimeterIntrusion, _ZVK_AI_PERIMETER_INTRUSION_S);

#undef VANTREL_PARAM_AI_CODEC

// "root/max_ai_*_rule" texts; each count is 4 unless the camera states it.
// Read only (write slot: 0, nothing written).
class CParamAiAreaRuleNum : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_AI_AREA_RULE_NUM_S* record);
};

// "root/workingstatus" of one channel.
class CParamWorkingStatus : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_AI_MODULE_STATUS_INFO_S* record,
                        unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_AI_MODULE_STATUS_INFO_S* record,
                          unsigned long channel);
};

}  // namespace NETSDK
