// The answer to an ability query ("/cgi/ability.cgi") unpacked into the
// caller's buffer as ability blocks: for each handled code of the request
// head, in slot order, a uint32_t count followed by that many entries of the
// ability's kind (_ZVK_FIXED_S, _ZVK_RANGE_S, _ZVK_RES_ABILITY_S,
// _ZVK_VI_ABILITY_S, _ZVK_VENC_ABILITY_S), packed without gaps.
#pragma once

#include "sdk/params/baseparam.h"
#include "sdk/params/zvkparams.h"

#include <cstddef>
#include <cstdint>

namespace NETSDK {

// The name under which the camera knows an ability code, or null for a code
// without a name (such as 0, 114 or 207).
const char* AbilityName(unsigned int code);

class CParamAbility : public CBaseParam
{
public:
    // record: the result buffer; id: the request head
    // (const _ZVK_CAPABILITY_HEAD_S*); reserved: the buffer size in bytes.
    // The channel is not used. 0, or ZVK_ERR_GENERAL for a null buffer or head or
    // an entry that does not fit (blocks written before it stay).
    ZVK_RESULT OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long channel, unsigned long id,
                        unsigned long reserved) override;

    ZVK_RESULT OnXmlParse(TARVIK::CHXml& xml, unsigned char* buffer, std::size_t size,
                        const _ZVK_CAPABILITY_HEAD_S* head);

    // One member per entry kind: each decodes the entries of one ability
    // into [pos, end) and returns their number, or -1 when an entry does not
    // fit (an entry must end before end).
    int parserViNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos, unsigned char* end);
    int parserVencNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                       unsigned char* end);
    int parserResNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos, unsigned char* end,
                      uint8_t stream);
    int parserColorNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                        unsigned char* end, uint8_t stream);
    int parserFixedListNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                            unsigned char* end);
    int parseRangeListNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                           unsigned char* end, uint8_t stream);
    int parseRangeNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                       unsigned char* end);
    int parserFixedNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                        unsigned char* end);

    // Room of an encoder entry: bit-rate control types and profiles beyond
    // these are ignored.
    static constexpr int kMaxBitrateTypes = 6;
    static constexpr int kMaxProfiles = 4;
};

}  // namespace NETSDK
