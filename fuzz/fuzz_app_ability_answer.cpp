// Reads arbitrary bytes as the answer of the forms' own ability queries
// (resolutions, frame rate and recommended bit rate, audio lists). The
// buffer is exactly the input, so a read past its end is caught by the
// address sanitizer; no list may grow past its room.
#include "fennick/abilityanswer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    {
        fennick::AbilityAnswer answer(bytes, size);
        std::vector<_ZVK_RES_ABILITY_S> res;
        answer.Next(res, 24);
        if (res.size() > 24)
            std::abort();
    }
    {
        fennick::AbilityAnswer answer(bytes, size);
        std::vector<_ZVK_RANGE_S> ranges;
        for (int i = 0; i < 3; ++i) {
            answer.Next(ranges, 1);
            if (ranges.size() > 1)
                std::abort();
        }
    }
    {
        fennick::AbilityAnswer answer(bytes, size);
        std::vector<_ZVK_FIXED_S> list;
        while (answer.Next(list, 16)) {
            if (list.size() > 16)
                std::abort();
        }
    }
    return 0;
}
