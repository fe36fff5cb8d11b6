/*
 * Checks the length before the magic, so the compare and the flag read at offset 25 stay within
 * the 48 bytes required.
 */
#include "devhead.h"

#include "zvknet.h"

#include <cstring>

namespace NETSDK {

int CheckDevHead(const void* data, std::size_t size, DevHead* out)
{
    if (!data || size < kDevHeadSize)
        return ZVK_ERR_FILE_SHORT;
    const auto* p = static_cast<const unsigned char*>(data);
    if (std::memcmp(p, "ABUF", 4) != 0)
        return ZVK_ERR_FILE_MAGIC;
    if (out)
        out->prepare = p[kDevPrepareFlagOffset] != 0;
    return ZVK_OK;
}

}  // namespace NETSDK
