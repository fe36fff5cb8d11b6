// Reads arbitrary bytes as the start of a firmware package (".dev" head).
#include "sdk/devhead.h"
#include "sdk/zvknet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Recomputes from the raw bytes what each result of CheckDevHead claims, and aborts on a mismatch
// or on any result not listed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NETSDK::DevHead head;
    const int r = NETSDK::CheckDevHead(data, size, &head);
    switch (r) {
    case ZVK_OK:
        // The size test stands first, so shorter input never reaches the reads of data; head is
        // looked at only for this result.
        if (size < NETSDK::kDevHeadSize || std::memcmp(data, "ABUF", 4) != 0
            || head.prepare != (data[NETSDK::kDevPrepareFlagOffset] != 0))
            std::abort();
        break;
    case ZVK_ERR_FILE_SHORT:
        if (size >= NETSDK::kDevHeadSize)
            std::abort();
        break;
    case ZVK_ERR_FILE_MAGIC:
        // Shortness outranks a wrong mark: an empty input must come back as ZVK_ERR_FILE_SHORT,
        // not as this result.
        if (size < NETSDK::kDevHeadSize || std::memcmp(data, "ABUF", 4) == 0)
            std::abort();
        break;
    default:
        std::abort();
    }
    return 0;
}
