// The configuration type table of the SDK: what serves each
// _ZVK_CONFIG_TYPE_E value.
//
// Every row is made from the type's one description in sdk/zvkconfigtypes.h:
// the record and its size, the codec and what its slots report, the CGI
// paths of a read and a write, and the export file and request. The
// configuration dispatch (CParamObj), the export and the codec fuzzer all
// look types up here. A value without a row is not a configuration type.
#pragma once

#include "sdk/params/baseparam.h"

#include <cstddef>
#include <cstdint>

namespace NETSDK {

// What a read of a type whose reply holds no element of the type gives (the
// "noElement" column of sdk/zvkconfigtypes.h).
enum class NoElement
{
    FAILS,  // a failed read: the record is written back by a form
    READS,  // a good read as the codec makes it (defaults, or the record as handed in)
    LIST,   // an empty list, a good read
    UNSTATED,  // a good read of nothing: the record stays as handed in, and
               // a write sends only what the caller changed in it
};

// What a read keeps of the camera's texts for later writes (the "keep"
// column; sdk/params/paramkeep.h).
enum class KeepTexts
{
    KEEP,     // the camera's text of each member a write leaves as read
    NOKEEP,   // nothing
};

struct ConfigTypeEntry
{
    int32_t type;              // _ZVK_CONFIG_TYPE_E value
    const char* record;        // record type, such as "_ZVK_TIME_S"
    std::size_t recordSize;    // bytes a read fills (the whole array of a list type)
    std::size_t writeSize;     // bytes a write reads (one entry of a list type)
    const char* codec;         // codec class, such as "CParamTime"
    CBaseParam* (*create)();   // a new codec object (delete it after the request)
    ResultPolicy policy;       // what the codec's untyped slots report
    const char* readPath;      // request path of a read; null: the type is not read
    const char* writePath;     // request path of a write; null: the type is not written
    const char* exportFile;    // file of an export; "" fetched without a file; null: not exported
    const char* exportPath;    // request of an export when not the read path, else null
    NoElement noElement;       // what a reply without the type's element gives
    KeepTexts keep;            // what a read keeps for the writes that follow
};

// The row of a type, or null for a value the table does not name.
const ConfigTypeEntry* FindConfigType(int32_t type);

// Every row, in ascending type order.
const ConfigTypeEntry* ConfigTypeEntries(std::size_t& count);

// The request path of an export of the type, or null when it is not exported.
const char* ExportRequestPath(const ConfigTypeEntry& entry);

// A new codec for the type (the caller deletes it), or null.
CBaseParam* CreateCodec(int32_t type);

// The size of what a read of the type fills, or 0 for a value without a row.
std::size_t CodecRecordSize(int32_t type);

}  // namespace NETSDK
