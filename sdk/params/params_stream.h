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

class CParamOsd final : public CTypedParam<_ZVK_OSD_CFG_S, ResultPolicy::Zero>
{
public:
    ZVK_RESULT Read(TARVIK::CHXml& xml, Record& record, unsigned long channel,
                    unsigned long id) override;
    ZVK_RESULT Write(const Written& record, std::string& out, unsigned long channel,
                     unsigned long id) override;
    // One item's attributes (a null element changes nothing).
    static void ReadOsdArea(TARVIK::CHXmlElement* element, _ZVK_OSD_AREA_S& area);
    // One item's element with its text in a CDATA section.
    static std::string GetOsdAreaXmlstr(const char* name, const _ZVK_OSD_AREA_S& area,
                                        const std::string& text);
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
