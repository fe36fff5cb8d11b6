// Ability answers of the media forms' tests: the blocks a camera's ability
// query returns (a 32-bit count, then the entries), built per query.
#pragma once

#include "forms_support.h"

#include <vector>

class AbilityBuffer
{
public:
    template <class Entry>
    AbilityBuffer& Block(const std::vector<Entry>& entries, uint32_t count)
    {
        Put(&count, sizeof count);
        for (const Entry& e : entries)
            Put(&e, sizeof e);
        return *this;
    }
    template <class Entry>
    AbilityBuffer& Block(const std::vector<Entry>& entries)
    {
        return Block(entries, uint32_t(entries.size()));
    }
    AbilityBuffer& Range(uint32_t min, uint32_t max)
    {
        return Block(std::vector<_ZVK_RANGE_S>{{min, max}});
    }
    // Copies into the caller's buffer; the rest stays as it was (zeros).
    ZVK_RESULT CopyTo(char* buffer, unsigned long size) const
    {
        if (!m_bytes.empty())
            std::memcpy(buffer, m_bytes.data(), std::min<std::size_t>(size, m_bytes.size()));
        return ZVK_OK;
    }

private:
    void Put(const void* p, std::size_t n)
    {
        const char* c = static_cast<const char*>(p);
        m_bytes.insert(m_bytes.end(), c, c + n);
    }
    std::vector<char> m_bytes;
};

inline _ZVK_VENC_ABILITY_S Encoder(uint16_t type, std::vector<uint8_t> rates,
                                   std::vector<uint8_t> profiles)
{
    _ZVK_VENC_ABILITY_S e;
    std::memset(&e, 0xFF, sizeof e);
    e.encodetype = type;
    e.reserved[0] = e.reserved[1] = 0;
    for (std::size_t i = 0; i < rates.size() && i < 6; ++i)
        e.bitratetype[i] = rates[i];
    for (std::size_t i = 0; i < profiles.size() && i < 4; ++i)
        e.profile[i] = profiles[i];
    return e;
}
