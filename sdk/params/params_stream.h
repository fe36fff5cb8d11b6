// Streams and image codecs: encoder, audio and stitching settings, day/night,
// exposure, white balance and image processing, on-screen texts, privacy
// masks and regions of interest.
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

class CParamVideo final : public CTableParam<_ZVK_VIDEO_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamAudio final : public CTableParam<_ZVK_AUDIO_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamStitch final : public CTableParam<_ZVK_STITCH_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamImg final : public CTableParam<_ZVK_IMG_CFG_S>
{
public:
    const fields::Table& Table() const override;
};

class CParamAE final : public CTableParam<_ZVK_AE_CFG_S>
{
public:
    const fields::Table& Table() const override;
    bool ReadsById() const override { return true; }
};

class CParamAWB final : public CTableParam<_ZVK_AWB_CFG_S>
{
public:
    const fields::Table& Table() const override;
    bool ReadsById() const override { return true; }
};

class CParamIsp final : public CTableParam<_ZVK_ISP_CFG_S>
{
public:
    const fields::Table& Table() const override;
    bool ReadsById() const override { return true; }
};

class CParamOsd final : public CTableParam<_ZVK_OSD_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamMask final : public CTableParam<_ZVK_MASK_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
};

class CParamRoi final : public CTableParam<_ZVK_ROI_CFG_S, ResultPolicy::Zero>
{
public:
    const fields::Table& Table() const override;
    bool ReadsById() const override { return true; }
};

}  // namespace NETSDK
