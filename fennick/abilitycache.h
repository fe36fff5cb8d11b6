// The camera's abilities as read at login: the video section (streams 1 to
// 6), the image section (image indexes 0 and 1) and the AI section, and the
// readers that fill them from the result buffer of an ability query.
//
// The result buffer holds one block per ability code of the query, in the
// query's order: a 32-bit count n, then n packed entries of the ability's
// size. Every reader steps over 4 + n x entry size per block, whatever it
// keeps of it; it stops at the end of the buffer (a block that does not fit
// ends the reading, and what is missing stays zero), and it keeps at most
// the room of each list. Ranges and the video-input record take the first
// entry when the count is at least 1.
#pragma once

#include "sdk/params/zvkparams.h"

#include <cstddef>
#include <cstdint>

namespace fennick {

constexpr int kAbilityStreams = 6;
constexpr int kAbilityImages = 2;
constexpr int kVencRoom = 10;
constexpr int kResRoom = 20;
constexpr int kAiAbilities = 6;   // codes 300 to 305

// One list: the count kept (at most the room) and its entries.
template <class Entry, int Room>
struct AbilityList
{
    uint32_t count = 0;
    Entry entries[Room] = {};
};

struct VideoAbilitySlot
{
    AbilityList<_ZVK_VENC_ABILITY_S, kVencRoom> venc;
    AbilityList<_ZVK_RES_ABILITY_S, kResRoom> res;
    _ZVK_RANGE_S vbitrate = {};
    _ZVK_RANGE_S gov = {};
    _ZVK_RANGE_S quality = {};
};

// The image lists in the order of the image query.
enum ImageList
{
    kImgAwb,
    kImgAe,
    kImgShutter,
    kImgPhotometry,
    kImgColor,
    kImgWdr,
    kImgProfile,
    kImgIcrMode,
    kImgWdrType,
    kImgAeFlicker,
    kImageListCount
};
// The image ranges in the order of the image query.
enum ImageRange
{
    kImgGain,
    kImgSaturation,
    kImgContrast,
    kImgBrightness,
    kImgSharpness,
    kImgNr,
    kImgIrBrightness,
    kImgWhiteBrightness,
    kImageRangeCount
};

constexpr int kImageListRoomMax = 24;
// Room of each image list.
int ImageListRoom(ImageList list);

struct ImageAbilitySlot
{
    AbilityList<_ZVK_FIXED_S, kImageListRoomMax> lists[kImageListCount];
    _ZVK_RANGE_S ranges[kImageRangeCount] = {};
};

struct AiAbilitySlot
{
    uint32_t count = 0;
    int32_t value = 0;   // the first entry when the count is at least 1
};

struct AbilityCache
{
    VideoAbilitySlot video[kAbilityStreams];
    _ZVK_VI_ABILITY_S vi = {};
    ImageAbilitySlot image[kAbilityImages];
    AiAbilitySlot ai[kAiAbilities];   // ai_vg, ai_region, ai_face, ai_pv, ai_face_recognition, ai_pet
};

// The codes of the three queries, in order (the readers below expect them).
extern const uint16_t kAiAbilityCodes[kAiAbilities];
extern const uint16_t kVideoAbilityCodes[6];
extern const uint16_t kImageAbilityCodes[18];

// Readers of one result buffer. Each fills only its slot (cleared first);
// firstStream: the video-input record is kept (stream 1) or only stepped
// over (later streams).
void ReadAiAbilities(const char* buffer, std::size_t size, AiAbilitySlot (&ai)[kAiAbilities]);
void ReadVideoAbilities(const char* buffer, std::size_t size, bool firstStream,
                        VideoAbilitySlot& slot, _ZVK_VI_ABILITY_S& vi);
void ReadImageAbilities(const char* buffer, std::size_t size, ImageAbilitySlot& slot);

// Serves one ability from the cache (DeviceObject::GetAbilityEx): slot is
// index - 1 when numbering is 0, else index. Lists copy count x entry size
// into out and set *count; ranges and single values copy one entry. 0 for
// every type the cache knows (also those it holds nothing for);
// ZVK_ERR_GENERAL for any other type and for a stream or image slot outside
// the cache (streams 1 to 6, images 0 and 1), with nothing copied. Null out
// or count pointers copy nothing.
ZVK_RESULT ServeAbility(const AbilityCache& cache, int type, int numbering, int index, void* out,
                        int* count);

}  // namespace fennick
