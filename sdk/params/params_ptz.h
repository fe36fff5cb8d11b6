// PTZ codecs: pan-tilt-zoom settings, presets, tours, tracks, digital zoom
// and the PTZ model.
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

class CParamPtz final : public CTableParam<_ZVK_PTZ_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamPreset final
    : public CTypedParam<_ZVK_PRESET_CFG_S[ZVK_MAX_PRESET], ResultPolicy::Passed, _ZVK_PRESET_CFG_S>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
};

class CParamTour final
    : public CTableParam<_ZVK_PTZ_TOUR_S[ZVK_MAX_TOUR], ResultPolicy::Passed, _ZVK_PTZ_TOUR_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamTrack final : public CTypedParam<_TRACK_S[ZVK_MAX_TRACK], ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

class CParamDigitPtz final : public CTableParam<_ZVK_DIGIT_PTZ_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamPtzType final : public CTypedParam<_ZVK_PTZ_TYPE_S, ResultPolicy::ReadOnly>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
};

}  // namespace NETSDK
