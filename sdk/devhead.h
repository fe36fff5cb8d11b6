// The firmware package (".dev" file) as the uploader reads it: a 48-byte head
// that begins with the magic "ABUF"; byte 25 non-zero means the camera must
// be told to prepare (command 712) before the package is sent. The whole
// file, head included, is the body of the upgrade data packet.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NETSDK {

constexpr std::size_t kDevHeadSize = 48;
constexpr std::size_t kDevPrepareFlagOffset = 25;
// Largest package the upgrade packet can announce: its length field is 32 bits.
constexpr std::uint64_t kDevMaxFileSize = 0xFFFFFFFFull;

struct DevHead
{
    bool prepare = false;   // byte 25 is not zero
};

// Checks the first bytes of a package: 0 when there are at least 48 and they
// begin with "ABUF" (out, when given, then holds the prepare flag);
// ZVK_ERR_FILE_SHORT for fewer than 48 bytes; ZVK_ERR_FILE_MAGIC for another
// magic.
int CheckDevHead(const void* data, std::size_t size, DevHead* out);

}  // namespace NETSDK
