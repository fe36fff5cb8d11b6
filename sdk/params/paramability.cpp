/*
 * Unpacks a camera's ability reply into a flat buffer and gives the names under which abilities
 * are requested. The head's 32 slots are walked in order; each code with a handler adds a 4-byte
 * count and then that many fixed-size entries, without padding or a code in front. A caller
 * therefore finds its way through the buffer only by walking the same head with the same entry
 * sizes. The node parsers write the entries and return their number, or -1 when the buffer is too
 * small, which ends the whole unpacking.
 */
#include "paramability.h"

#include "paramio.h"

#include <cstring>
#include <iterator>

namespace NETSDK {

using namespace paramio;

namespace {

struct AbilityNameEntry
{
    unsigned int code;
    const char* name;
};

// The codes have gaps (30 to 99, 114), so a name is found by comparing codes, never by using the
// code as an index.
const AbilityNameEntry kAbilityNames[] = {
    {1, "vi"},           {2, "venc"},        {3, "res"},          {4, "sample"},
    {5, "awb"},          {6, "ae"},          {7, "aenc"},         {8, "adec"},
    {9, "ain"},          {10, "shutter"},    {11, "photometry"},  {12, "color"},
    {13, "wdr"},         {14, "hdr"},        {15, "blc"},         {16, "stabilize"},
    {17, "nuc_mode"},    {18, "slow_shutter"}, {19, "gamma"},     {20, "img_profile"},
    {21, "icr_mode"},    {22, "iris_mode"},  {23, "dis"},         {24, "ldc"},
    {25, "digital_zoom"}, {26, "af"},        {27, "wdr_type"},    {28, "ir_bright_enable"},
    {29, "hnr_mode"},    {100, "vbitrate"},  {101, "framerate"},  {102, "gov"},
    {103, "quality"},    {104, "gain"},      {105, "saturation"}, {106, "contrast"},
    {107, "brightness"}, {108, "sharpness"}, {109, "nr"},         {110, "defog"},
    {111, "hue"},        {112, "ir_brightness"}, {113, "white_brightness"},
    {115, "recommend_vbitrate"}, {200, "max_res"}, {201, "max_preset"}, {202, "max_scan"},
    {203, "max_tour"},   {204, "max_track"}, {205, "max_group"},  {206, "max_mask"},
    {213, "min_ai_face_pixel"}, {214, "max_ai_face_pixel"}, {215, "img_ae_flicker"},
    {300, "ai_vg"},      {301, "ai_region"}, {302, "ai_face"},    {303, "ai_pv"},
    {304, "ai_face_recognition"}, {305, "ai_pet"},
};

static_assert(std::size(kAbilityNames) == 60, "60 named abilities");

enum class Kind
{
    Vi,
    Venc,
    Res,
    Color,
    FixedList,
    RangeList,
    Range,
    Fixed
};

struct Handler
{
    unsigned int code;
    Kind kind;
    const char* element;   // the name in the reply
    // Must equal the step by which the parser of this kind moves pos, because the dispatcher works
    // out the start of the next ability from it.
    std::size_t entrySize;
};

// A code may have a name and no row here, such as 14 or 200. It can then be asked for, but its
// answer puts nothing into the buffer, not even a count. Adding a row for such a code moves
// everything that follows it in the buffer.
const Handler kHandlers[] = {
    {1, Kind::Vi, "vi", sizeof(_ZVK_VI_ABILITY_S)},
    {2, Kind::Venc, "venc", sizeof(_ZVK_VENC_ABILITY_S)},
    {3, Kind::Res, "res", sizeof(_ZVK_RES_ABILITY_S)},
    {4, Kind::FixedList, "sample", 4},
    {5, Kind::FixedList, "awb", 4},
    {6, Kind::FixedList, "ae", 4},
    {7, Kind::FixedList, "aenc", 4},
    {8, Kind::FixedList, "adec", 4},
    {9, Kind::FixedList, "ain", 4},
    {10, Kind::FixedList, "shutter", 4},
    {11, Kind::FixedList, "photometry", 4},
    {12, Kind::Color, "color", 4},
    {13, Kind::FixedList, "wdr", 4},
    {20, Kind::FixedList, "img_profile", 4},
    {21, Kind::FixedList, "icr_mode", 4},
    {27, Kind::FixedList, "wdr_type", 4},
    {100, Kind::RangeList, "vbitrate", 8},
    {101, Kind::Range, "framerate", 8},
    {102, Kind::Range, "gov", 8},
    {103, Kind::Range, "qulity", 8},   // spelled so in the reply
    {104, Kind::Range, "gain", 8},
    {105, Kind::Range, "saturation", 8},
    {106, Kind::Range, "contrast", 8},
    {107, Kind::Range, "brightness", 8},
    {108, Kind::Range, "sharpness", 8},
    {109, Kind::Range, "nr", 8},
    {112, Kind::Range, "ir_brightness", 8},
    {113, Kind::Range, "white_brightness", 8},
    {115, Kind::Range, "recommend_vbitrate", 8},
    {213, Kind::Fixed, "min_ai_face_pixel", 4},
    {214, Kind::Fixed, "max_ai_face_pixel", 4},
    {215, Kind::Fixed, "img_ae_flicker", 4},
    {300, Kind::Fixed, "ai_vg", 4},
    {301, Kind::Fixed, "ai_region", 4},
    {302, Kind::Fixed, "ai_face", 4},
    {303, Kind::Fixed, "ai_pv", 4},
    {304, Kind::Fixed, "ai_face_recognition", 4},
    {305, Kind::Fixed, "ai_pet", 4},
};

const Handler* FindHandler(unsigned int code)
{
    for (const Handler& h : kHandlers)
        if (h.code == code)
            return &h;
    return nullptr;
}

// An entry of size bytes at pos fits when the buffer continues beyond it.
bool Fits(const unsigned char* pos, const unsigned char* end, std::size_t size)
{
    // The comparison is strict, so an entry ending exactly at the buffer's end is refused: one
    // 4-byte value behind its count needs 9 bytes, not 8. The test of pos against end comes first
    // because a negative distance would turn into a huge size.
    return pos < end && static_cast<std::size_t>(end - pos) > size;
}

// Numbers of an ability reply are decimal.
bool Number(Element* e, const char* name, uint32_t& value)
{
    std::string text;
    if (!Attr(e, name, text))
        return false;
    value = CHString::StringToUInt(text, 10);
    return true;
}

// An element without text gives false and leaves value alone, so callers can tell it from a real
// 0.
bool TextNumber(Element* e, uint32_t& value)
{
    const std::string text = CHXml::GetText(e);
    if (text.empty())
        return false;
    value = CHString::StringToUInt(text, 10);
    return true;
}

// Keeps the low 16 bits, so 70000 would be stored as 4464. The copy goes through memcpy, here and
// in Put32, because entries follow each other without padding and the caller's buffer may start at
// any address.
void Put16(unsigned char* at, uint32_t value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(at, &v, 2);
}

void Put32(unsigned char* at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}

// Whether the element's attribute is present and, read as decimal, equals
// the head's stream (or image profile).
bool SelectedBy(Element* e, const char* name, uint8_t stream)
{
    uint32_t value = 0;
    // An element without the attribute is not selected, not even for stream 0. The comparison is
    // made in 32 bits, so a value of 256 does not pass for 0.
    return Number(e, name, value) && value == stream;
}

// One 8-byte range entry from "min" and "max".
void PutRange(Element* e, unsigned char* at)
{
    // Each bound is stored on its own: when one attribute is missing, its four bytes keep what the
    // buffer held before. PutResolution treats width and height the same way.
    uint32_t v = 0;
    if (Number(e, "min", v))
        Put32(at, v);
    if (Number(e, "max", v))
        Put32(at + 4, v);
}

// One 4-byte resolution entry from "width" and "height".
void PutResolution(Element* e, unsigned char* at)
{
    uint32_t v = 0;
    if (Number(e, "width", v))
        Put16(at, v);
    if (Number(e, "height", v))
        Put16(at + 2, v);
}

}  // namespace

const char* AbilityName(unsigned int code)
{
    for (const AbilityNameEntry& e : kAbilityNames)
        if (e.code == code)
            return e.name;
    return nullptr;
}

// The untyped slot is used with a meaning of its own: id carries the address of the head and
// reserved the size of the buffer in bytes. A plain configuration id must not be passed here.
ZVK_RESULT CParamAbility::OnXmlParse(TARVIK::CHXml& xml, void* record, unsigned long,
                                     unsigned long id, unsigned long reserved)
{
    return OnXmlParse(xml, static_cast<unsigned char*>(record), reserved,
                      reinterpret_cast<const _ZVK_CAPABILITY_HEAD_S*>(id));
}

ZVK_RESULT CParamAbility::OnXmlParse(TARVIK::CHXml& xml, unsigned char* buffer, std::size_t size,
                                   const _ZVK_CAPABILITY_HEAD_S* head)
{
    if (!buffer || !head)
        return ZVK_ERR_GENERAL;
    unsigned char* const end = buffer + size;
    unsigned char* pos = buffer;
    for (int slot = 0; slot < 32; ++slot) {
        const Handler* h = FindHandler(head->type[slot]);
        // Empty slots (code 0) end up here as well, since no row has that code. They are passed
        // over and do not end the walk, so the head may have gaps.
        if (!h)
            continue;
        // The count slot must lie wholly inside the buffer.
        if (static_cast<std::size_t>(end - pos) < 4)
            return ZVK_ERR_GENERAL;
        unsigned char* entries = pos + 4;
        // Starting at -1 makes a kind without a case below fail instead of storing a count nobody
        // worked out.
        int n = -1;
        switch (h->kind) {
        case Kind::Vi:
            n = parserViNode(h->element, xml, entries, end);
            break;
        case Kind::Venc:
            n = parserVencNode(h->element, xml, entries, end);
            break;
        case Kind::Res:
            n = parserResNode(h->element, xml, entries, end, head->stream);
            break;
        case Kind::Color:
            n = parserColorNode(h->element, xml, entries, end, head->stream);
            break;
        case Kind::FixedList:
            n = parserFixedListNode(h->element, xml, entries, end);
            break;
        case Kind::RangeList:
            n = parseRangeListNode(h->element, xml, entries, end, head->stream);
            break;
        case Kind::Range:
            n = parseRangeNode(h->element, xml, entries, end);
            break;
        case Kind::Fixed:
            n = parserFixedNode(h->element, xml, entries, end);
            break;
        }
        if (n < 0)
            return ZVK_ERR_GENERAL;
        // The count is known only after the entries were written behind it. When a parser fails,
        // the slot of that ability stays unwritten, while the abilities before it remain complete
        // in the buffer.
        Put32(pos, static_cast<uint32_t>(n));
        // With the codes 5 and 101 in the head, three awb values and one framerate range, the
        // count 3 stands at bytes 0 to 3, the values at 4 to 15, the count 1 at 16 to 19 and the
        // range at 20 to 27; pos ends at 28. The buffer must hold at least 29 bytes for this, as
        // Fits wants one byte beyond the last entry.
        pos = entries + static_cast<std::size_t>(n) * h->entrySize;
    }
    return ZVK_OK;
}

int CParamAbility::parserViNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                unsigned char* end)
{
    // For "vi" this gives "root/vilist/res": the entries are resolutions, so the inner element
    // does not repeat the ability's name.
    const std::string path = std::string("root/") + name + "list/res";
    ElementList list(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < list.Count(); ++i, ++n) {
        if (!Fits(pos, end, sizeof(_ZVK_VI_ABILITY_S)))
            return -1;
        PutResolution(list.At(i), pos);
        pos += sizeof(_ZVK_VI_ABILITY_S);
    }
    return n;
}

int CParamAbility::parserVencNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                  unsigned char* end)
{
    const std::string path = std::string("root/") + name + "list/venc";
    ElementList list(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < list.Count(); ++i, ++n) {
        if (!Fits(pos, end, sizeof(_ZVK_VENC_ABILITY_S)))
            return -1;
        Element* venc = list.At(i);
        uint32_t v = 0;
        if (Number(venc, "encodetype", v))
            Put16(pos, v);
        // The entry has no field for how many types it holds, so unused places are marked 0xFF.
        // Two elements with 0 and 1 give 00 01 and then FF up to the end of the array. An element
        // without a number leaves its own place at FF too, without moving the later ones up.
        std::memset(pos + 4, 0xFF, kMaxBitrateTypes);
        {
            ElementList types(xml, "bitratetype", venc);
            for (int j = 0; j < types.Count() && j < kMaxBitrateTypes; ++j)
                if (TextNumber(types.At(j), v))
                    pos[4 + j] = static_cast<unsigned char>(v);
        }
        std::memset(pos + 10, 0xFF, kMaxProfiles);
        {
            ElementList profiles(xml, "profile", venc);
            // Elements beyond the array's size are dropped without an error, unlike a buffer that
            // is too small for the entry itself.
            for (int j = 0; j < profiles.Count() && j < kMaxProfiles; ++j)
                if (TextNumber(profiles.At(j), v))
                    pos[10 + j] = static_cast<unsigned char>(v);
        }
        pos += sizeof(_ZVK_VENC_ABILITY_S);
    }
    return n;
}

int CParamAbility::parserResNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                 unsigned char* end, uint8_t stream)
{
    const std::string path = std::string("root/") + name + "list";
    ElementList lists(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < lists.Count(); ++i) {
        Element* reslist = lists.At(i);
        if (!SelectedBy(reslist, "stream", stream))
            continue;
        ElementList res(xml, "res", reslist);
        // n runs on across the outer loop, so several lists of the same stream would be joined
        // into one run of entries under one count.
        for (int j = 0; j < res.Count(); ++j, ++n) {
            if (!Fits(pos, end, sizeof(_ZVK_RES_ABILITY_S)))
                return -1;
            PutResolution(res.At(j), pos);
            pos += sizeof(_ZVK_RES_ABILITY_S);
        }
    }
    return n;
}

int CParamAbility::parserColorNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                   unsigned char* end, uint8_t stream)
{
    const std::string path = std::string("root/") + name + "list";
    ElementList lists(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < lists.Count(); ++i) {
        Element* colorlist = lists.At(i);
        // Colors are grouped by image profile, so the head's stream byte is compared with
        // "profile" here and not with a stream number.
        if (!SelectedBy(colorlist, "profile", stream))
            continue;
        ElementList colors(xml, name, colorlist);
        for (int j = 0; j < colors.Count(); ++j, ++n) {
            if (!Fits(pos, end, 4))
                return -1;
            uint32_t v = 0;
            if (TextNumber(colors.At(j), v))
                Put32(pos, v);
            pos += 4;
        }
    }
    return n;
}

int CParamAbility::parserFixedListNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                       unsigned char* end)
{
    // The list and its items share the ability's name: "awb" is looked up as "root/awblist/awb".
    const std::string path = std::string("root/") + name + "list/" + name;
    ElementList list(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < list.Count(); ++i, ++n) {
        if (!Fits(pos, end, 4))
            return -1;
        uint32_t v = 0;
        // An item without text is still counted and keeps its four bytes in the buffer as they
        // were, so the later items stay at their positions in the list.
        if (TextNumber(list.At(i), v))
            Put32(pos, v);
        pos += 4;
    }
    return n;
}

int CParamAbility::parseRangeListNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                      unsigned char* end, uint8_t stream)
{
    const std::string path = std::string("root/") + name;
    ElementList list(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < list.Count(); ++i) {
        Element* e = list.At(i);
        if (!SelectedBy(e, "stream", stream))
            continue;
        if (!Fits(pos, end, sizeof(_ZVK_RANGE_S)))
            return -1;
        PutRange(e, pos);
        pos += sizeof(_ZVK_RANGE_S);
        // Counted here and not in the loop header, because elements of other streams are skipped
        // and must not raise the count.
        ++n;
    }
    return n;
}

int CParamAbility::parseRangeNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                  unsigned char* end)
{
    const std::string path = std::string("root/") + name;
    // Takes every element of that name directly below the root, whatever its stream. No such
    // element gives a count of 0, which is not an error.
    ElementList list(xml, path.c_str());
    int n = 0;
    for (int i = 0; i < list.Count(); ++i, ++n) {
        if (!Fits(pos, end, sizeof(_ZVK_RANGE_S)))
            return -1;
        PutRange(list.At(i), pos);
        pos += sizeof(_ZVK_RANGE_S);
    }
    return n;
}

int CParamAbility::parserFixedNode(const char* name, TARVIK::CHXml& xml, unsigned char* pos,
                                   unsigned char* end)
{
    const std::string path = std::string("root/") + name;
    const std::string text = xml.GetText(path.c_str());
    // A missing element and an empty one both give a count of 0 with no value behind it, so the
    // caller can tell "not reported" from a reported 0, which has the count 1.
    if (text.empty())
        return 0;
    if (!Fits(pos, end, 4))
        return -1;
    // Read as a signed number, unlike the other values here: "-1" is stored as the bytes FF FF FF
    // FF.
    Put32(pos, static_cast<uint32_t>(CHString::StringToInt(text, 10)));
    return 1;
}

}  // namespace NETSDK
