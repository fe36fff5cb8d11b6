// Events and schedules codecs: alarm actions, schedules, voice files, motion
// detection, alarm inputs and outputs.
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

class CParamAction final
    : public CTableParam<_ZVK_ACTION_S[ZVK_MAX_ACTION], ResultPolicy::WriteZero, _ZVK_ACTION_S>
{
public:
    const fields::Table& Table() const override;
    // A write sends the action numbered by its channel: that entry of a read.
    int WrittenEntry(unsigned long channel, unsigned long) const override
    {
        return channel < ZVK_MAX_ACTION ? static_cast<int>(channel) : -1;
    }
};

class CParamScheme final : public CTableParam<_ZVK_SCHEME_CFG_S[ZVK_MAX_SCHEME], ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamVoiceFile final : public CTypedParam<_ZVK_VOICEFILE_CFG_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamMotion final : public CTableParam<_ZVK_MOTION_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamIO final : public CTableParam<_ZVK_DI_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamDoAlarm final : public CTableParam<_ZVK_DO_ALARM_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

}  // namespace NETSDK
