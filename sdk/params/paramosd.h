// Things drawn into or cut out of the picture: on-screen texts (type 5),
// privacy masks (type 7) and regions of interest (type 8). Positions and
// sizes are whole percentages of the picture. The slots of all three report
// 0 whatever happened (a null record reads and writes nothing).
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams_media.h"

#include <string>

namespace NETSDK {

// "root/osd": the elements whose "ch" (read with atoi, so a missing one is
// channel 0) equals the channel. Item texts travel in CDATA sections (a
// "]]>" inside a text is split over two sections and joined on reading).
class CParamOsd : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_OSD_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_OSD_CFG_S* record, unsigned long channel);

    // One item's attributes (a null element changes nothing).
    static void ReadOsdArea(TARVIK::CHXmlElement* element, _ZVK_OSD_AREA_S& area);
    // One item's element with its text in a CDATA section.
    static std::string GetOsdAreaXmlstr(const char* name, const _ZVK_OSD_AREA_S& area,
                                        const std::string& text);
};

// "root/mask" of the channel (elements without "ch" skipped); the first
// eight "area" children fill masks 0 to 7 by position. The write always
// sends all eight masks.
class CParamMask : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_MASK_CFG_S* record, unsigned long channel);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_MASK_CFG_S* record, unsigned long channel);
};

// "root/roi" of the channel and stream (the id); both attributes required.
class CParamRoi : public CBaseParam
{
public:
    uint32_t OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;
    uint32_t OnXmlSearial(const void* record, std::string& out, unsigned long channel,
                          unsigned long id) override;
    uint32_t OnXmlParse(TARVIK::CHXml& xml, _ZVK_ROI_CFG_S* record, unsigned long channel,
                        unsigned long id);
    uint32_t OnXmlSearial(std::string& out, const _ZVK_ROI_CFG_S* record, unsigned long channel,
                          unsigned long id);
};

}  // namespace NETSDK
