// Smart detection codecs: face, line crossing, perimeter and perimeter
// intrusion rules, the AI module state and the rule counts.
//
// Each codec is described by its row of the configuration type table
// (sdk/zvkconfigtypes.h); its base names the record and what its untyped
// slots report.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

class CParamFace final : public CTypedParam<_ZVK_AI_FACE_S, ResultPolicy::WriteZero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamLineCrossing final
    : public CTypedParam<_ZVK_AI_LINE_CROSSING_S, ResultPolicy::WriteZero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamPerimeter final : public CTypedParam<_ZVK_AI_PERIMETER_S, ResultPolicy::WriteZero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamPerimeterIntrusion final
    : public CTypedParam<_ZVK_AI_PERIMETER_INTRUSION_S, ResultPolicy::WriteZero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamWorkingStatus final : public CTypedParam<_ZVK_AI_MODULE_STATUS_INFO_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamAiAreaRuleNum final
    : public CTypedParam<_ZVK_AI_AREA_RULE_NUM_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

}  // namespace NETSDK
