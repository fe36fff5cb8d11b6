/*
 * Unpacks the answers to ability queries into cache slots and later serves single abilities from
 * that cache. An answer is a row of blocks, each a 32-bit count followed by packed entries, and
 * carries no type codes, so position alone says what a block means. The three Read functions
 * therefore walk it with BlockReader in a fixed order, after resetting their slot. ServeAbility
 * then maps a type number to the matching slot member.
 */
#include "abilitycache.h"

#include <cstring>

namespace fennick {

// Position matters: ReadAiAbilities puts the block at position i into slot i, and ServeAbility
// looks up type - 300, so code 300 + i has to stay at position i.
const uint16_t kAiAbilityCodes[kAiAbilities] = {300, 301, 302, 303, 304, 305};
// Same order as the reads in ReadVideoAbilities: vi, venc, res, vbitrate, gov, quality. Changing
// one side alone would file blocks under the wrong ability.
const uint16_t kVideoAbilityCodes[6] = {1, 2, 3, 100, 102, 103};
// Nine list codes, eight range codes and the flicker list, as ReadImageAbilities reads them. The
// list and range enumerators must follow this order too, because they index the slots during
// reading.
const uint16_t kImageAbilityCodes[18] = {5,   6,   10,  11,  12,  13,  20,  21,  27,
                                         104, 105, 106, 107, 108, 109, 112, 113, 215};

// Gives the number of entries kept for a list; KeepList drops what an answer holds beyond it.
int ImageListRoom(ImageList list)
{
    switch (list) {
    case kImgShutter:
    case kImgPhotometry:
        return 24;
    default:
        return 5;
    }
}

namespace {

// Walks the blocks of one buffer. Next() reads one block's count and hands
// out its entries; a block that does not fit whole ends the walk.
class BlockReader
{
public:
    // A null buffer counts as empty, so the first Next() fails before touching it.
    BlockReader(const char* buffer, std::size_t size) : m_at(buffer), m_left(buffer ? size : 0) {}

    // Reads the next block of entries of entrySize bytes. False when the
    // buffer holds no whole block any more (then nothing is read, and every
    // later call is false as well).
    bool Next(std::size_t entrySize, uint32_t& count, const char*& entries)
    {
        // Once a block is refused the position of the following ones is unknown, so m_done keeps
        // all later calls from reading on. The size test also keeps m_left - 4 below from
        // wrapping.
        if (m_done || m_left < 4) {
            m_done = true;
            return false;
        }
        uint32_t n = 0;
        std::memcpy(&n, m_at, 4);
        // Dividing the bytes left avoids multiplying by an unchecked count. With 20 bytes left and
        // 8-byte entries room is 2: a count of 3 is refused, a count of 2 uses up all 20 bytes.
        const std::size_t room = (m_left - 4) / entrySize;
        if (n > room) {
            m_done = true;
            return false;
        }
        count = n;
        entries = m_at + 4;
        const std::size_t step = 4 + std::size_t(n) * entrySize;
        m_at += step;
        m_left -= step;
        return true;
    }

private:
    const char* m_at;
    std::size_t m_left;
    bool m_done = false;
};

// The copy is bounded by the room argument, not by the template's Room, so callers must not pass
// more than list.entries can hold. The stored count is the number kept, which CopyList later
// relies on. The reader has already stepped over the dropped entries.
template <class Entry, int Room>
void KeepList(AbilityList<Entry, Room>& list, int room, uint32_t n, const char* entries)
{
    const uint32_t kept = n < uint32_t(room) ? n : uint32_t(room);
    list.count = kept;
    std::memcpy(static_cast<void*>(list.entries), entries, kept * sizeof(Entry));
}

// An empty block leaves entry as it was, which is the default for members of a freshly reset slot.
template <class Entry>
void KeepFirst(Entry& entry, uint32_t n, const char* entries)
{
    if (n >= 1)
        std::memcpy(static_cast<void*>(&entry), entries, sizeof(Entry));
}

}  // namespace

void ReadAiAbilities(const char* buffer, std::size_t size, AiAbilitySlot (&ai)[kAiAbilities])
{
    for (AiAbilitySlot& a : ai)
        a = AiAbilitySlot{};
    BlockReader r(buffer, size);
    for (AiAbilitySlot& a : ai) {
        uint32_t n = 0;
        const char* e = nullptr;
        if (!r.Next(sizeof(int32_t), n, e))
            return;
        // This is the count as sent, which may exceed 1 although only the first value is kept.
        a.count = n;
        KeepFirst(a.value, n, e);
    }
}

// Fills one stream's slot, while vi is shared by the streams and taken only from the first. Unlike
// slot, vi is not reset, so a short answer or an empty block leaves its earlier content. A walk
// that ends early keeps the blocks read so far and leaves the rest at their defaults.
void ReadVideoAbilities(const char* buffer, std::size_t size, bool firstStream,
                        VideoAbilitySlot& slot, _ZVK_VI_ABILITY_S& vi)
{
    slot = VideoAbilitySlot{};
    BlockReader r(buffer, size);
    uint32_t n = 0;
    const char* e = nullptr;
    // This block is read for the other streams as well, because the reader must move past it to
    // reach the venc list.
    if (!r.Next(sizeof(_ZVK_VI_ABILITY_S), n, e))
        return;
    if (firstStream)
        KeepFirst(vi, n, e);
    if (!r.Next(sizeof(_ZVK_VENC_ABILITY_S), n, e))
        return;
    KeepList(slot.venc, kVencRoom, n, e);
    if (!r.Next(sizeof(_ZVK_RES_ABILITY_S), n, e))
        return;
    KeepList(slot.res, kResRoom, n, e);
    _ZVK_RANGE_S* ranges[] = {&slot.vbitrate, &slot.gov, &slot.quality};
    for (_ZVK_RANGE_S* range : ranges) {
        if (!r.Next(sizeof(_ZVK_RANGE_S), n, e))
            return;
        KeepFirst(*range, n, e);
    }
}

void ReadImageAbilities(const char* buffer, std::size_t size, ImageAbilitySlot& slot)
{
    // Clearing first means a short answer cannot leave entries of an earlier one behind.
    slot = ImageAbilitySlot{};
    BlockReader r(buffer, size);
    uint32_t n = 0;
    const char* e = nullptr;
    // Query order: nine lists, eight ranges, then the flicker list.
    for (int list = kImgAwb; list <= kImgWdrType; ++list) {
        if (!r.Next(sizeof(_ZVK_FIXED_S), n, e))
            return;
        KeepList(slot.lists[list], ImageListRoom(ImageList(list)), n, e);
    }
    for (_ZVK_RANGE_S& range : slot.ranges) {
        if (!r.Next(sizeof(_ZVK_RANGE_S), n, e))
            return;
        KeepFirst(range, n, e);
    }
    if (!r.Next(sizeof(_ZVK_FIXED_S), n, e))
        return;
    KeepList(slot.lists[kImgAeFlicker], ImageListRoom(kImgAeFlicker), n, e);
}

namespace {

// Returns -1 for a type that is not a list, which lets ServeAbility go on to try the ranges.
int ImageListOf(int type)
{
    switch (type) {
    case 5: return kImgAwb;
    case 6: return kImgAe;
    case 10: return kImgShutter;
    case 11: return kImgPhotometry;
    case 12: return kImgColor;
    case 13: return kImgWdr;
    case 20: return kImgProfile;
    case 21: return kImgIcrMode;
    case 27: return kImgWdrType;
    case 215: return kImgAeFlicker;
    default: return -1;
    }
}

int ImageRangeOf(int type)
{
    switch (type) {
    case 104: return kImgGain;
    case 105: return kImgSaturation;
    case 106: return kImgContrast;
    case 107: return kImgBrightness;
    case 108: return kImgSharpness;
    case 109: return kImgNr;
    case 112: return kImgIrBrightness;
    case 113: return kImgWhiteBrightness;
    default: return -1;
    }
}

// Types the cache knows but holds nothing for.
bool IsKnownEmpty(int type)
{
    switch (type) {
    case 4: case 7: case 8: case 9:
    case 14: case 15: case 16: case 17: case 18: case 19:
    case 22: case 23: case 24: case 25: case 26: case 28: case 29:
    case 101: case 110: case 111:
        return true;
    default:
        return type >= 200 && type <= 206;
    }
}

// Does nothing unless both pointers are given. No capacity is passed, so out must have space for
// every entry the list may keep.
template <class Entry, int Room>
void CopyList(const AbilityList<Entry, Room>& list, void* out, int* count)
{
    if (!out || !count)
        return;
    std::memcpy(out, list.entries, list.count * sizeof(Entry));
    *count = int(list.count);
}

}  // namespace

// Copies one cached ability to out. Only list types write count; the others leave it alone. ZVK_OK
// means the type and index were accepted, not that data was written: a null out still succeeds.
// Type 1 and types 300 to 305 ignore the index, since their data belongs to no stream or image.
ZVK_RESULT ServeAbility(const AbilityCache& cache, int type, int numbering, int index, void* out,
                        int* count)
{
    // Numbering 0 counts from one, so index 1 is slot 0 and index 0 becomes -1, which the range
    // checks refuse. Any other numbering uses the index directly.
    const int slot = numbering == 0 ? index - 1 : index;
    const bool videoSlot = slot >= 0 && slot < kAbilityStreams;
    const bool imageSlot = slot >= 0 && slot < kAbilityImages;

    if (type == 1) {
        if (out)
            std::memcpy(out, &cache.vi, sizeof cache.vi);
        return ZVK_OK;
    }
    if (type == 2 || type == 3) {
        if (!videoSlot)
            return ZVK_ERR_GENERAL;
        if (type == 2)
            CopyList(cache.video[slot].venc, out, count);
        else
            CopyList(cache.video[slot].res, out, count);
        return ZVK_OK;
    }
    if (type == 100 || type == 102 || type == 103) {
        if (!videoSlot)
            return ZVK_ERR_GENERAL;
        if (out) {
            const VideoAbilitySlot& v = cache.video[slot];
            const _ZVK_RANGE_S& r = type == 100 ? v.vbitrate : type == 102 ? v.gov : v.quality;
            std::memcpy(out, &r, sizeof r);
        }
        return ZVK_OK;
    }
    const int list = ImageListOf(type);
    if (list >= 0) {
        if (!imageSlot)
            return ZVK_ERR_GENERAL;
        CopyList(cache.image[slot].lists[list], out, count);
        return ZVK_OK;
    }
    const int range = ImageRangeOf(type);
    if (range >= 0) {
        if (!imageSlot)
            return ZVK_ERR_GENERAL;
        if (out)
            std::memcpy(out, &cache.image[slot].ranges[range], sizeof(_ZVK_RANGE_S));
        return ZVK_OK;
    }
    if (type >= 300 && type <= 305) {
        if (out)
            std::memcpy(out, &cache.ai[type - 300].value, sizeof(int32_t));
        return ZVK_OK;
    }
    // These succeed with out and count untouched, so a caller should initialise both beforehand.
    // Types not recognised at all end in the error below.
    if (IsKnownEmpty(type))
        return ZVK_OK;
    return ZVK_ERR_GENERAL;
}

}  // namespace fennick
