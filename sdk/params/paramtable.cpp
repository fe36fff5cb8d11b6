/*
 * Holds the table that maps each configuration type to its record, codec and request paths, and
 * answers lookups in it. One macro list is expanded three times: to check every row at compile
 * time, to build the table, and to extract the type numbers whose order is then asserted. The
 * order matters because FindConfigType searches by halving. CreateCodec and CodecRecordSize both
 * go through that lookup, so an unknown type gives null or 0 from them and not an error code.
 */
#include "paramtable.h"

#include "params_ai.h"
#include "params_event.h"
#include "params_network.h"
#include "params_ptz.h"
#include "params_stream.h"
#include "params_system.h"
#include "params_wireless.h"
#include "sdk/zvkconfigtypes.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

// Record layouts the camera protocol fixes: fields in order with their
// widths, natural alignment (the alarm centre record is byte-packed).
static_assert(sizeof(_ZVK_SEGMENT_S) == 8, "two words of bit fields");
// These sizes tie the structures to the protocol: a changed member width or unexpected padding
// stops the build here and does not shift fields at run time.
static_assert(sizeof(_ZVK_ALARM_CENTER_CFG_S) == 76, "open, port, 9 reserved bytes, domain");
static_assert(sizeof(_ZVK_HTTPSFILE_S) == 68, "name and valid flag");
static_assert(sizeof(_ZVK_HTTPSFILE_CFG_S) == 3 * 68, "three file entries");
static_assert(sizeof(_ZVK_OEMFILES_CFG_S) == 128 * 64, "128 names of 64 bytes");
static_assert(sizeof(_ZVK_SYSMODULE_INFO_S) == 64, "machine_type");
static_assert(sizeof(_ZVK_OEM_ETH_CFG_S) == 6, "one hardware address");
static_assert(sizeof(_ZVK_MOBILE_CUID_CFG_S) == 256, "cuid");
// Three texts of 32 bytes take 96, which leaves 48 for the firmware.
static_assert(sizeof(_ZVK_ONVIFEX_CFG_S) == 144, "three texts of 32 bytes and the firmware");
static_assert(sizeof(_ZVK_RTSP_CFG_S) == 104, "RTSP settings");
static_assert(sizeof(_ZVK_RTP_CFG_S) == 70, "RTP multicast settings");
static_assert(sizeof(_ZVK_PLATFORM_MOBILE_S) == 68, "mobile view settings");
static_assert(sizeof(_ZVK_NAS_CFG_S) == 196, "server, path, file system");
static_assert(sizeof(_ZVK_WIFI_SCAN_AP_INFO_S) == 80, "one access point seen");
// The sum comes to 10244 bytes; it holds only if no padding sits between the count and the first
// entry.
static_assert(sizeof(_ZVK_WIFI_SCAN) == 4 + 128 * 80, "count and 128 access points");
static_assert(sizeof(_ZVK_WIFI_AP_CONNECT) == 4 + 16 * 12, "count and 16 stations");
static_assert(sizeof(_ZVK_VENC_ABILITY_S) == 14, "encoder ability entry");
static_assert(sizeof(_ZVK_VI_ABILITY_S) == 12, "video input ability entry");
static_assert(sizeof(_ZVK_RES_ABILITY_S) == 4, "resolution entry");
static_assert(sizeof(_ZVK_RANGE_S) == 8, "range entry");
static_assert(sizeof(_ZVK_FIXED_S) == 4, "value entry");
static_assert(sizeof(_ZVK_CAPABILITY_HEAD_S) == 66, "ability request head");

namespace NETSDK {

namespace {

// The two ways a write of a list type is sent (the "writes" column).
enum WriteUnit
{
    WHOLE,  // the record, or the whole array
    ENTRY,  // one entry of the array
};

// What a read of `entries` records of R fills: R itself, or R[entries].
template <class R, std::size_t Entries>
struct ReadRecord
{
    using type = R[Entries];
};
// A single entry is the plain record and not R[1]. The two are different types, so without this
// case the std::is_same checks would reject codecs that name the record itself.
template <class R>
struct ReadRecord<R, 1>
{
    using type = R;
};

// With four entries, WHOLE gives R[4] and ENTRY gives R. With one entry both give R, so the unit
// makes no difference there.
template <class R, std::size_t Entries, WriteUnit Unit>
using WrittenRecord =
    typename std::conditional<Unit == ENTRY, R, typename ReadRecord<R, Entries>::type>::type;

// Gives each codec a plain function whose address can be stored in its table row. Every call makes
// a new object that belongs to the caller.
template <class Codec>
CBaseParam* Make()
{
    return new Codec;
}

// Each row's codec must fill exactly the row's record and write what the row
// says; a type with a write path needs a codec that writes.
#define VANTREL_CHECK_ROW(cfg, rec, entries, unit, codec, rd, wr, file, req, none, keep)     \
    static_assert(std::is_same<codec::Record, ReadRecord<rec, entries>::type>::value,          \
                  #codec " does not fill the record of " #cfg);                                 \
    static_assert(std::is_same<codec::Written, WrittenRecord<rec, entries, unit>>::value,      \
                  #codec " does not write the record of " #cfg);                                \
    static_assert(wr == nullptr || codec::kWrites, #cfg " has a write path: " #codec " must write"); \
    static_assert(NoElement::none != NoElement::READS || wr == nullptr,                         \
                  #cfg " is written back: a reply without its element cannot be a good read"); \
    static_assert(KeepTexts::keep == KeepTexts::NOKEEP || wr != nullptr,                       \
                  #cfg " is not written: there is nothing to keep for");                        \
    static_assert(NoElement::none != NoElement::UNSTATED || KeepTexts::keep == KeepTexts::KEEP, \
                  #cfg " reads nothing as a good read: its writes must know what was read");
// Expands to assertions only and adds nothing to the program; a row that disagrees with its codec
// fails to compile with both names in the message.
VANTREL_ZVK_CONFIG_TYPES(VANTREL_CHECK_ROW)
#undef VANTREL_CHECK_ROW

#define VANTREL_ROW(cfg, rec, entries, unit, codec, rd, wr, file, req, none, keep)                 \
    {cfg,                                                                                          \
     #rec,                                                                                         \
     sizeof(ReadRecord<rec, entries>::type),                                                       \
     sizeof(WrittenRecord<rec, entries, unit>),                                                    \
     #codec,                                                                                       \
     &Make<codec>,                                                                                 \
     codec::kPolicy,                                                                               \
     rd,                                                                                           \
     wr,                                                                                           \
     file,                                                                                         \
     req,                                                                                          \
     NoElement::none,                                                                              \
     KeepTexts::keep},

const ConfigTypeEntry kTypes[] = {VANTREL_ZVK_CONFIG_TYPES(VANTREL_ROW)};

#undef VANTREL_ROW

// The rows are in ascending type order (the lookup searches them).
#define VANTREL_TYPE_OF(cfg, ...) cfg,
// The type numbers are repeated in a constexpr array because kTypes is merely const, and its
// members cannot be read in a static_assert.
constexpr int32_t kOrder[] = {VANTREL_ZVK_CONFIG_TYPES(VANTREL_TYPE_OF)};
#undef VANTREL_TYPE_OF

// The comparison is strict, so a type listed twice fails as well as one out of place: 75, 76, 76
// is rejected at the second 76.
constexpr bool Ascending()
{
    for (std::size_t i = 1; i < std::size(kOrder); ++i)
        if (kOrder[i - 1] >= kOrder[i])
            return false;
    return true;
}
static_assert(Ascending(), "the configuration types are listed in ascending order");

}  // namespace

// Finds the first row whose type is not below the one asked for, then checks that it is an exact
// match. Among rows 76, 78 and 79, asking for 77 lands on 78 and gives null; asking for 80 reaches
// the end, which has to be tested before the row is read.
const ConfigTypeEntry* FindConfigType(int32_t type)
{
    const ConfigTypeEntry* end = std::end(kTypes);
    const ConfigTypeEntry* it =
        std::lower_bound(std::begin(kTypes), end, type,
                         [](const ConfigTypeEntry& e, int32_t t) { return e.type < t; });
    return (it != end && it->type == type) ? it : nullptr;
}

// Gives direct access to the static table, which stays valid for the whole run and must not be
// freed.
const ConfigTypeEntry* ConfigTypeEntries(std::size_t& count)
{
    count = std::size(kTypes);
    return kTypes;
}

// Null means the type has no export file. Otherwise the row's own export path is used, and a row
// without one falls back to the path of an ordinary read.
const char* ExportRequestPath(const ConfigTypeEntry& entry)
{
    if (!entry.exportFile)
        return nullptr;
    return entry.exportPath ? entry.exportPath : entry.readPath;
}

// The caller owns the new codec and has to delete it; null stands for a type that is not in the
// table.
CBaseParam* CreateCodec(int32_t type)
{
    const ConfigTypeEntry* e = FindConfigType(type);
    return e ? e->create() : nullptr;
}

// The size covers everything a read fills: for a list of four 68-byte entries it is 272, even when
// writes send one entry at a time. Zero means the type is unknown.
std::size_t CodecRecordSize(int32_t type)
{
    const ConfigTypeEntry* e = FindConfigType(type);
    return e ? e->recordSize : 0;
}

}  // namespace NETSDK
