// Inside the keep (paramkeep.h): a record's members as the keep compares
// and copies them, and a record packed without its runs of zero bytes.
// Shared by the read side (paramkeep_read.cpp), the kept read
// (paramkeep.cpp) and the write side (paramkeep_write.cpp).
#pragma once

#include "sdk/params/paramkeep.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NETSDK {
namespace keeprecord {

// A member's place and compare rule, without its address.
struct Shape
{
    uint16_t size;
    uint8_t shift;
    uint8_t bits;
    keep::Compare compare;
};

inline Shape ShapeOf(const keep::Member& m)
{
    return Shape{m.size, m.shift, m.bits, m.compare};
}

// Whether the member holds the same value at a and at b.
bool Same(const Shape& s, const unsigned char* a, const unsigned char* b);

// The member's value at `from` copied to `to`.
void CopyMember(const Shape& s, unsigned char* to, const unsigned char* from);

// Where a member stands in a record at base of size bytes; false when it
// is not inside it.
bool OffsetIn(const void* base, std::size_t size, const keep::Member& m, uint32_t& offset);

// The record without its runs of zero bytes, and back (Unpack zero-fills
// the record first).
std::string Pack(const unsigned char* record, std::size_t size);
void Unpack(const std::string& packed, unsigned char* record, std::size_t size);

// Whether a kept text stands before the member (offset, sub).
inline bool Before(const KeptRead::Text& a, uint32_t offset, uint16_t sub)
{
    return a.offset < offset || (a.offset == offset && a.sub < sub);
}

}  // namespace keeprecord
}  // namespace NETSDK
