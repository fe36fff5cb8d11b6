// Pan-tilt-zoom: settings (type 125), presets (126), tours (127), tracks
// (128), the PTZ module's type name (190) and digital zoom (136). Only the
// digital zoom uses the channel; the others exist once per camera.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// Every "root/ptz"; "watchtime" travels in milliseconds and is held in
// seconds.
VANTREL_PARAM_CODEC(CParamPtz, _ZVK_PTZ_CFG_S);
// Reads every "root/preset" into an array of ZVK_MAX_PRESET (entry id - 1);
// writes the one preset to add.
VANTREL_PARAM_CODEC(CParamPreset, _ZVK_PRESET_CFG_S);
// Reads every "root/tour" into an array of ZVK_MAX_TOUR (entry = tour
// number); writes the one tour to add.
VANTREL_PARAM_CODEC(CParamTour, _ZVK_PTZ_TOUR_S);

// Read-only: the write slot reports 0 and leaves the text untouched.
#define VANTREL_PARAM_READER(Class, Record)                                                   \
    class Class : public CBaseParam                                                           \
    {                                                                                         \
    public:                                                                                   \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel,          \
                            unsigned long id, unsigned long reserved) override;               \
        uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,    \
                              unsigned long id) override;                                     \
        uint32_t OnXmlParse(TARVIK::CHXml& xml, Record* record);                              \
    }

// Every "root/track" into an array of ZVK_MAX_TRACK.
VANTREL_PARAM_READER(CParamTrack, _TRACK_S);
// The text of the first "root/ptztype".
VANTREL_PARAM_READER(CParamPtzType, _ZVK_PTZ_TYPE_S);

#undef VANTREL_PARAM_READER

// "root/digitptz" of the channel (elements without "ch" skipped).
class CParamDigitPtz : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_DIGIT_PTZ_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_DIGIT_PTZ_CFG_S* record,
                          unsigned long channel);
};

}  // namespace NETSDK
