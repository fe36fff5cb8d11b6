// Typed configuration access for C++ programs, over the C interface.
//
// Each configuration type names its record (sdk/zvkconfigtypes.h), so a
// caller never passes a record by void* by hand:
//
//   auto video = zvk::ReadConfig<ZVK_CFG_VIDEO>(module, channel, stream);
//   if (video.ok()) {
//       video.record.venc[stream].bitrate = 4096;
//       zvk::WriteConfig<ZVK_CFG_VIDEO>(module, video.record, channel, stream);
//   }
//
// ConfigRecord<T>::type is what a read of T fills: the record, or a
// std::array of records for the types whose read fills a list (actions,
// schedules, presets, tours, tracks). ConfigRecord<T>::write_type is what a
// write of T takes: the same, or one entry of the list (actions, presets,
// tours). Reading a type that has no read request, or writing one that has
// no write request, does not compile; neither does a value that is not a
// configuration type.
//
// The functions call ZVKNET_GetParam and ZVKNET_SetParam and return their
// results unchanged (ZVK_OK, an SDK code or the camera's code); channel and
// index mean what they mean there. They block like those functions and may
// be called from any thread.
#pragma once

#include "sdk/params/zvkparams_media.h"
#include "sdk/zvkconfigtypes.h"
#include "sdk/zvknet.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace zvk {

namespace detail {

// The two ways a write of a list type is sent (the "writes" column of the
// configuration type list).
enum WriteUnit
{
    WHOLE,
    ENTRY,
};

template <class R, std::size_t Entries>
struct ReadRecord
{
    using type = std::array<R, Entries>;
};
template <class R>
struct ReadRecord<R, 1>
{
    using type = R;
};

template <class R, std::size_t Entries, WriteUnit Unit>
using WriteRecord =
    typename std::conditional<Unit == ENTRY, R, typename ReadRecord<R, Entries>::type>::type;

}  // namespace detail

// The record of a configuration type. Not defined for a value that is not a
// configuration type.
template <_ZVK_CONFIG_TYPE_E T>
struct ConfigRecord;

#define VANTREL_ZVK_CONFIG_RECORD(cfg, rec, entries, unit, codec, rd, wr, file, req, ...)   \
    template <>                                                                            \
    struct ConfigRecord<cfg>                                                               \
    {                                                                                      \
        using type = detail::ReadRecord<rec, entries>::type;                               \
        using write_type = detail::WriteRecord<rec, entries, detail::unit>;                \
        static constexpr bool readable = rd != nullptr;                                    \
        static constexpr bool writable = wr != nullptr;                                    \
        static_assert(std::is_trivially_copyable<type>::value, "a plain record");          \
        static_assert(sizeof(type) == entries * sizeof(rec), "records are packed in order"); \
    };
VANTREL_ZVK_CONFIG_TYPES(VANTREL_ZVK_CONFIG_RECORD)
#undef VANTREL_ZVK_CONFIG_RECORD

template <_ZVK_CONFIG_TYPE_E T>
using ConfigRecordT = typename ConfigRecord<T>::type;

// A read's result and the record it filled.
template <class Record>
struct ConfigResult
{
    ZVK_RESULT result;
    Record record;

    bool Ok() const { return result == ZVK_OK; }
};

// Reads type T into record (the camera's answer overwrites what it
// carries; fields it does not carry keep their contents).
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT ReadConfig(void* module, ConfigRecordT<T>& record, unsigned long channel = 0,
                      unsigned long index = 0)
{
    static_assert(ConfigRecord<T>::readable, "this configuration type is not read");
    return ZVKNET_GetParam(module, T, static_cast<void*>(&record), channel, index);
}

// Reads type T into a zeroed record.
template <_ZVK_CONFIG_TYPE_E T>
ConfigResult<ConfigRecordT<T>> ReadConfig(void* module, unsigned long channel = 0,
                                          unsigned long index = 0)
{
    ConfigResult<ConfigRecordT<T>> r;
    std::memset(static_cast<void*>(&r.record), 0, sizeof r.record);
    r.result = ReadConfig<T>(module, r.record, channel, index);
    return r;
}

// Writes type T from record (which the SDK only reads).
template <_ZVK_CONFIG_TYPE_E T>
ZVK_RESULT WriteConfig(void* module, const typename ConfigRecord<T>::write_type& record,
                       unsigned long channel = 0, unsigned long index = 0)
{
    static_assert(ConfigRecord<T>::writable, "this configuration type is not written");
    return ZVKNET_SetParam(module, T, const_cast<void*>(static_cast<const void*>(&record)),
                           channel, index);
}

}  // namespace zvk
