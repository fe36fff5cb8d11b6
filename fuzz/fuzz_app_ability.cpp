// Reads arbitrary bytes as the result buffers of the three ability queries
// of a login (video, image, AI) and serves every ability type from the
// cache they fill. The buffer is exactly the input, so a read past its end
// is caught by the address sanitizer.
#include "fennick/abilitycache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    fennick::AbilityCache cache;
    fennick::ReadVideoAbilities(bytes, size, true, cache.video[0], cache.vi);
    fennick::ReadVideoAbilities(bytes, size, false, cache.video[5], cache.vi);
    fennick::ReadImageAbilities(bytes, size, cache.image[1]);
    fennick::ReadAiAbilities(bytes, size, cache.ai);

    for (const fennick::VideoAbilitySlot& v : cache.video) {
        if (v.venc.count > unsigned(fennick::kVencRoom) || v.res.count > unsigned(fennick::kResRoom))
            std::abort();
    }
    for (const fennick::ImageAbilitySlot& i : cache.image) {
        for (int l = 0; l < fennick::kImageListCount; ++l) {
            if (i.lists[l].count > unsigned(fennick::ImageListRoom(fennick::ImageList(l))))
                std::abort();
        }
    }

    // Every type and slot: the copy never exceeds the largest list.
    std::vector<char> out(fennick::kImageListRoomMax * 14 + 64);
    for (int type = 0; type <= 310; ++type) {
        for (int index = -1; index <= 7; ++index) {
            int count = -1;
            fennick::ServeAbility(cache, type, index & 1, index, out.data(), &count);
            if (count > fennick::kImageListRoomMax)
                std::abort();
        }
    }
    return 0;
}
