// Codecs of the media, image, overlay, event, PTZ, wireless and service
// configuration types, in the form of the main codec table
// (sdk/params/paramtable.h), which consults this one.
//
// Types whose read fills an array (actions, schedules, presets, tours,
// tracks) give the size of the whole array; their writes of a single entry
// (actions, presets, tours) read one entry only.
#pragma once

#include "sdk/params/paramtable.h"

#include <cstddef>

namespace NETSDK {

// Every entry, in ascending type order.
const CodecEntry* MediaCodecEntries(std::size_t& count);

}  // namespace NETSDK
