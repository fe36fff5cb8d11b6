#include "recordcopy.h"

#include <atomic>

namespace {

std::atomic<quint64> g_wipedCopies{0};

}  // namespace

void recordcopy::Wipe(void* data, std::size_t size)
{
    // Through a volatile pointer: the stores are kept although the memory
    // is freed next.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void recordcopy::CountWiped()
{
    g_wipedCopies.fetch_add(1, std::memory_order_relaxed);
}

quint64 recordcopy::WipedCount()
{
    return g_wipedCopies.load(std::memory_order_relaxed);
}
