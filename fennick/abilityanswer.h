// Reading the answer of an ability query that a form sends itself (the
// resolutions of one encoder type, the frame-rate range and recommended bit
// rate of one picture size, the audio lists).
//
// The answer buffer holds one block per ability code of the query, in the
// query's order: a 32-bit count n (machine order), then n packed entries of
// the ability's size. The count comes from the camera: a block is read only
// as far as the buffer holds it (a count past the bytes left keeps the
// entries that are there and ends the walk), and at most `room` entries are
// kept, so no count can make a reader step out of the buffer or a list past
// its room.
#pragma once

#include "sdk/params/zvkparams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fennick {

class AbilityAnswer
{
public:
    AbilityAnswer(const char* buffer, std::size_t size) : m_at(buffer), m_end(buffer + size) {}

    // The next block, entries of entrySize bytes, at most room kept. False
    // when not even its count is left (nothing is kept then). *complete says
    // whether the block's every entry was in the buffer.
    // The count the last block gave (as the camera sent it).
    uint32_t LastCount() const { return m_count; }

    template <class Entry>
    bool Next(std::vector<Entry>& out, std::size_t room, bool* complete = nullptr)
    {
        out.clear();
        m_count = 0;
        const bool whole = nextBlock(sizeof(Entry), room, &m_count, [&](const char* p) {
            Entry e;
            std::memcpy(&e, p, sizeof e);
            out.push_back(e);
        });
        if (complete)
            *complete = whole;
        return m_started;
    }

private:
    template <class Keep>
    bool nextBlock(std::size_t entrySize, std::size_t room, uint32_t* count, Keep keep)
    {
        m_started = false;
        if (std::size_t(m_end - m_at) < sizeof(uint32_t))
            return false;
        m_started = true;
        std::memcpy(count, m_at, sizeof *count);
        m_at += sizeof(uint32_t);
        const std::size_t left = std::size_t(m_end - m_at) / entrySize;
        const std::size_t present = *count < left ? *count : left;
        for (std::size_t i = 0; i < present && i < room; ++i)
            keep(m_at + i * entrySize);
        m_at += present * entrySize;
        if (present < *count) {
            m_at = m_end;   // the rest of the answer is not where the count says
            return false;
        }
        return true;
    }

    const char* m_at;
    const char* m_end;
    bool m_started = false;
    uint32_t m_count = 0;
};

}  // namespace fennick
