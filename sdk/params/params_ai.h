// Smart detection codecs: face, line crossing, perimeter and perimeter
// intrusion rules, the AI module state and the rule counts.
//
// Each codec is described by its row of the configuration type table
// (sdk/zvkconfigtypes.h); its base names the record and what its untyped
// slots report.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/paramfields.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// Whether the reply is the camera's answer to a detection it does not have.
bool DetectionNotSupported(TARVIK::CHXml& xml);

// A detection codec declared by its table. The camera answers a detection
// it does not have with "root/code" ZVK_DEV_NOT_SUPPORTED instead of the
// rule element: such a reply is not read.
template <class Record_>
class CDetectionParam : public CTableParam<Record_, ResultPolicy::WriteZero>
{
public:
    using typename CTableParam<Record_, ResultPolicy::WriteZero>::Record;

    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override
    {
        if (DetectionNotSupported(xml))
            return ZVK_DEV_NOT_SUPPORTED;
        return CTableParam<Record_, ResultPolicy::WriteZero>::Read(xml, record, channel, id);
    }
};

class CParamFace final : public CDetectionParam<_ZVK_AI_FACE_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamLineCrossing final : public CDetectionParam<_ZVK_AI_LINE_CROSSING_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamPerimeter final : public CDetectionParam<_ZVK_AI_PERIMETER_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamPerimeterIntrusion final : public CDetectionParam<_ZVK_AI_PERIMETER_INTRUSION_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamWorkingStatus final : public CTableParam<_ZVK_AI_MODULE_STATUS_INFO_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamAiAreaRuleNum final
    : public CTypedParam<_ZVK_AI_AREA_RULE_NUM_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

}  // namespace NETSDK
