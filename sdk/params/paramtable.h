// Which codec serves which configuration type, and the size of its record.
//
// The configuration dispatch looks a type up here to make the codec of a
// request and to know how large the caller's record is. Types without a
// codec (and every value outside the table) are not found.
#pragma once

#include "sdk/params/baseparam.h"

#include <cstddef>
#include <cstdint>

namespace NETSDK {

struct CodecEntry
{
    int32_t type;              // _ZVK_CONFIG_TYPE_E value
    const char* codec;         // class name, such as "CParamTime"
    std::size_t recordSize;    // sizeof the record the codec fills
    CBaseParam* (*create)();   // a new codec object (delete it after the request)
};

// The entry of a type, or null when no codec serves it. Both this table and
// the media table (sdk/params/paramtable_media.h) are consulted.
const CodecEntry* FindCodec(int32_t type);

// A new codec for the type (the caller deletes it), or null.
CBaseParam* CreateCodec(int32_t type);

// The record size of the type, or 0 when no codec serves it.
std::size_t CodecRecordSize(int32_t type);

// Every entry of this table (without the media table), in ascending type
// order.
const CodecEntry* CodecEntries(std::size_t& count);

}  // namespace NETSDK
