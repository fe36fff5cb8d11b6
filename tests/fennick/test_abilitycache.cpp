// The ability reader on crafted result buffers, and the answers served from
// the cache.
#include "fennick/abilitycache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace fennick;

namespace {

// Builds a result buffer: blocks of a count and entries.
class Blocks
{
public:
    // Appends one 32-bit count in the machine's byte order. The number is not tied to the entries
    // that follow, so a test can announce more entries than it writes.
    Blocks& count(uint32_t n)
    {
        append(&n, 4);
        return *this;
    }
    // Appends n byte values counting up from first and wrapping after 255; bytes(2) gives 1, 2. It
    // serves to write part of a block without a whole entry.
    Blocks& bytes(std::size_t n, uint8_t first = 1)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const uint8_t b = uint8_t(first + i);
            append(&b, 1);
        }
        return *this;
    }
    // Copies the object as it lies in memory, padding included, so T must be trivially copyable
    // and laid out as the reader expects.
    template <class T>
    Blocks& entry(const T& value)
    {
        append(&value, sizeof value);
        return *this;
    }
    // Pads with zeros up to size and never cuts: 12 bytes become 2048 by default and stay 12 with
    // size 0. To a reader the padding looks like further blocks with a count of 0.
    std::vector<char> buffer(std::size_t size = 2048) const
    {
        std::vector<char> b(m_data);
        if (b.size() < size)
            b.resize(size, 0);
        return b;
    }
    std::size_t size() const { return m_data.size(); }

private:
    void append(const void* p, std::size_t n)
    {
        const char* c = static_cast<const char*>(p);
        m_data.insert(m_data.end(), c, c + n);
    }
    std::vector<char> m_data;
};

_ZVK_RANGE_S Range(uint32_t a, uint32_t b)
{
    return _ZVK_RANGE_S{a, b};
}

}  // namespace

// The blocks come in the order inputs, encoders, resolutions, three range lists. The values behind
// a block of varying length come out right only if the reader steps over every announced entry,
// kept or not.
TEST(AbilityReader, VideoBlocksStepOverEveryEntryWhateverTheCount)
{
    struct Case
    {
        const char* name;
        uint32_t viCount;
        uint32_t vencCount;
        uint32_t rangeCount;
        uint32_t expectVenc;
        bool expectVi;
        bool expectRange;
    };
    const Case cases[] = {
        {"one of each", 1, 2, 1, 2, true, true},
        {"no vi, no range", 0, 3, 0, 3, false, false},
        {"two vi and two ranges: the first is kept", 2, 1, 2, 1, true, true},
        {"more encoders than room", 1, 15, 1, kVencRoom, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks b;
        b.count(c.viCount);
        // The width carries the index: the first input is 1920 wide, the second 1921, so keeping
        // the wrong one shows.
        for (uint32_t i = 0; i < c.viCount; ++i)
            b.entry(_ZVK_VI_ABILITY_S{uint16_t(1920 + i), 1080, {}});
        b.count(c.vencCount);
        for (uint32_t i = 0; i < c.vencCount; ++i) {
            _ZVK_VENC_ABILITY_S e = {};
            e.encodetype = uint16_t(100 + i);
            b.entry(e);
        }
        b.count(2).entry(_ZVK_RES_ABILITY_S{1920, 1080}).entry(_ZVK_RES_ABILITY_S{1280, 720});
        // Block r starts at min 10 * (r + 1) and max 100 * (r + 1), hence the 10, 200 and 30
        // expected below from the first, second and third block. Keeping a second entry would give
        // 11, 201 and 31.
        for (int r = 0; r < 3; ++r) {
            b.count(c.rangeCount);
            for (uint32_t i = 0; i < c.rangeCount; ++i)
                b.entry(Range(10 * (r + 1) + i, 100 * (r + 1) + i));
        }
        const std::vector<char> buf = b.buffer();
        VideoAbilitySlot slot;
        _ZVK_VI_ABILITY_S vi = {};
        ReadVideoAbilities(buf.data(), buf.size(), true, slot, vi);
        EXPECT_EQ(vi.width, c.expectVi ? 1920 : 0);
        // Asserted, because the loop below indexes the entries up to this count.
        ASSERT_EQ(slot.venc.count, c.expectVenc);
        for (uint32_t i = 0; i < c.expectVenc; ++i)
            EXPECT_EQ(slot.venc.entries[i].encodetype, 100 + i);
        // The resolutions after the encoders are read in step.
        ASSERT_EQ(slot.res.count, 2u);
        EXPECT_EQ(slot.res.entries[1].width, 1280);
        EXPECT_EQ(slot.vbitrate.min, c.expectRange ? 10u : 0u);
        EXPECT_EQ(slot.gov.max, c.expectRange ? 200u : 0u);
        EXPECT_EQ(slot.quality.min, c.expectRange ? 30u : 0u);
    }
}

TEST(AbilityReader, LaterStreamsDoNotTouchTheInputRecord)
{
    Blocks b;
    b.count(1).entry(_ZVK_VI_ABILITY_S{640, 480, {}}).count(0).count(0);
    const std::vector<char> buf = b.buffer();
    VideoAbilitySlot slot;
    _ZVK_VI_ABILITY_S vi = {1920, 1080, {}};
    // With false the reader still has to step over the input block, but the caller's 1920 must not
    // become 640.
    ReadVideoAbilities(buf.data(), buf.size(), false, slot, vi);
    EXPECT_EQ(vi.width, 1920);
}

// Each case is sound up to its encoder block and breaks there or just after. What came before the
// break is still delivered, and the resolutions stay empty.
TEST(AbilityReader, StopsAtTheBufferEnd)
{
    struct Case
    {
        const char* name;
        Blocks blocks;
        std::size_t size;   // 0: the blocks' own size
    };
    Blocks huge;
    huge.count(1).entry(_ZVK_VI_ABILITY_S{1, 1, {}}).count(0xFFFFFFFFu);
    Blocks cut;
    cut.count(1).entry(_ZVK_VI_ABILITY_S{1, 1, {}}).count(3).bytes(14 * 2);
    Blocks countOnly;
    // Behind the encoder's 14 bytes come 2 of the 4 bytes a count needs.
    countOnly.count(1).entry(_ZVK_VI_ABILITY_S{1, 1, {}}).count(1).bytes(14).bytes(2);
    const Case cases[] = {
        {"a count larger than the buffer", huge, 0},
        {"the last entry cut off", cut, 0},
        {"a count cut in the middle", countOnly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the blocks' bytes, on the heap: a read past them is caught
        // by the sanitizers.
        const std::size_t size = c.size ? c.size : c.blocks.size();
        // Size 0 turns the zero padding off; with the default an overrun would land in padding and
        // go unnoticed.
        std::vector<char> exact = c.blocks.buffer(0);
        exact.resize(size);
        std::unique_ptr<char[]> heap(new char[size]);
        std::memcpy(heap.get(), exact.data(), size);
        VideoAbilitySlot slot;
        _ZVK_VI_ABILITY_S vi = {};
        ReadVideoAbilities(heap.get(), size, true, slot, vi);
        EXPECT_EQ(vi.width, 1);
        EXPECT_LE(slot.venc.count, uint32_t(kVencRoom));
        EXPECT_EQ(slot.res.count, 0u);
    }
    VideoAbilitySlot slot;
    _ZVK_VI_ABILITY_S vi = {};
    // A null buffer has to read as empty even when its size is not 0.
    ReadVideoAbilities(nullptr, 2048, true, slot, vi);
    EXPECT_EQ(slot.venc.count, 0u);
}

TEST(AbilityReader, ImageListsKeepTheirRoom)
{
    Blocks b;
    // Entry i of list l holds l * 100 + i, so a value names its origin. The shutter list, l = 2,
    // sends 30 and keeps 24, the last being 223; kImgWdrType, l = 8, starts at 800 and keeps 5 of
    // 6.
    const uint32_t counts[9] = {7, 1, 30, 2, 0, 5, 1, 1, 6};
    for (int l = 0; l < 9; ++l) {
        b.count(counts[l]);
        for (uint32_t i = 0; i < counts[l]; ++i)
            b.entry(_ZVK_FIXED_S{int32_t(l * 100 + i)});
    }
    // Range r runs from r to r + 50, so the maximum of 57 expected below belongs to r = 7.
    for (int r = 0; r < kImageRangeCount; ++r)
        b.count(1).entry(Range(uint32_t(r), uint32_t(r + 50)));
    b.count(3).entry(_ZVK_FIXED_S{50}).entry(_ZVK_FIXED_S{60}).entry(_ZVK_FIXED_S{70});
    const std::vector<char> buf = b.buffer();
    ImageAbilitySlot slot;
    ReadImageAbilities(buf.data(), buf.size(), slot);
    EXPECT_EQ(slot.lists[kImgAwb].count, 5u);
    EXPECT_EQ(slot.lists[kImgShutter].count, 24u);
    EXPECT_EQ(slot.lists[kImgShutter].entries[23].value, 223);
    EXPECT_EQ(slot.lists[kImgWdrType].count, 5u);
    EXPECT_EQ(slot.lists[kImgWdrType].entries[0].value, 800);
    EXPECT_EQ(slot.ranges[kImgWhiteBrightness].max, 57u);
    ASSERT_EQ(slot.lists[kImgAeFlicker].count, 3u);
    EXPECT_EQ(slot.lists[kImgAeFlicker].entries[2].value, 70);
}

TEST(AbilityReader, AiCountsAndValues)
{
    Blocks b;
    // Six blocks holding one, no, two, one, no and one entry. The value is a block's first entry,
    // 7 out of 7 and 8, or 0 for an empty block.
    b.count(1).entry(_ZVK_FIXED_S{4}).count(0).count(2).entry(_ZVK_FIXED_S{7}).entry(
        _ZVK_FIXED_S{8});
    b.count(1).entry(_ZVK_FIXED_S{-3}).count(0).count(1).entry(_ZVK_FIXED_S{1});
    const std::vector<char> buf = b.buffer();
    AiAbilitySlot ai[kAiAbilities];
    ReadAiAbilities(buf.data(), buf.size(), ai);
    const int32_t values[] = {4, 0, 7, -3, 0, 1};
    const uint32_t counts[] = {1, 0, 2, 1, 0, 1};
    for (int i = 0; i < kAiAbilities; ++i) {
        EXPECT_EQ(ai[i].value, values[i]) << i;
        EXPECT_EQ(ai[i].count, counts[i]) << i;
    }
}

TEST(AbilityCacheServe, AnswersByTypeAndSlot)
{
    AbilityCache cache;
    cache.video[0].venc.count = 1;
    cache.video[0].venc.entries[0].encodetype = 11;
    cache.video[1].venc.count = 2;
    cache.video[1].venc.entries[0].encodetype = 22;
    cache.video[5].gov = Range(1, 6);
    cache.image[1].lists[kImgColor].count = 1;
    cache.image[1].lists[kImgColor].entries[0].value = 9;
    cache.image[0].ranges[kImgNr] = Range(3, 4);
    cache.ai[2].value = 77;
    cache.vi.width = 2592;

    struct Case
    {
        // With numbering 0 the index counts from 1, so index 1 is slot 0; with numbering 1 it is
        // the slot itself. Index 7 with numbering 0 is slot 6, one past the last video slot.
        int type, numbering, index;
        ZVK_RESULT result;
        int count;          // -1: untouched
        int32_t firstWord;  // first 32-bit word of out, or the marker
    };
    // The same bytes as the memset of out below, so an equal word means nothing was written there.
    const int32_t untouched = 0x5A5A5A5A;
    const Case cases[] = {
        {2, 0, 1, ZVK_OK, 1, 11},          // stream 1 with numbering 0
        {2, 1, 1, ZVK_OK, 2, 22},          // slot 1 with numbering 1
        {102, 0, 6, ZVK_OK, -1, 1},        // gov of stream 6
        {12, 1, 1, ZVK_OK, 1, 9},          // colour list of image 1
        {109, 1, 0, ZVK_OK, -1, 3},        // nr range of image 0
        {302, 0, 0, ZVK_OK, -1, 77},       // ai_face
        {1, 0, 9, ZVK_OK, -1, 2592},       // vi ignores the slot
        {4, 0, 1, ZVK_OK, -1, untouched},  // known, nothing held
        {205, 0, 1, ZVK_OK, -1, untouched},
        {2, 0, 7, ZVK_ERR_GENERAL, -1, untouched},  // slots outside the cache
        {2, 0, 0, ZVK_ERR_GENERAL, -1, untouched},
        {100, 1, 6, ZVK_ERR_GENERAL, -1, untouched},
        {12, 1, 2, ZVK_ERR_GENERAL, -1, untouched},
        {107, 1, -1, ZVK_ERR_GENERAL, -1, untouched},
        {300, 0, 9, ZVK_OK, -1, 0},                 // AI values ignore the slot
        {0, 0, 1, ZVK_ERR_GENERAL, -1, untouched},
        {30, 0, 1, ZVK_ERR_GENERAL, -1, untouched},
        {216, 0, 1, ZVK_ERR_GENERAL, -1, untouched},
        {306, 0, 1, ZVK_ERR_GENERAL, -1, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " index " << c.index);
        char out[512];
        std::memset(out, 0x5A, sizeof out);
        int count = -1;
        EXPECT_EQ(ServeAbility(cache, c.type, c.numbering, c.index, out, &count), c.result);
        EXPECT_EQ(count, c.count);
        int32_t first;
        std::memcpy(&first, out, 4);
        // These two answers begin with a 16-bit field; comparing 32 bits would mix in the bytes
        // behind it.
        if (c.type == 1 || c.type == 2) {
            uint16_t w;
            std::memcpy(&w, out, 2);
            if (c.firstWord != untouched)
                EXPECT_EQ(w, c.firstWord);
            else
                EXPECT_EQ(first, untouched);
        } else {
            EXPECT_EQ(first, c.firstWord);
        }
    }
}
