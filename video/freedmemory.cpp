#include "video/freedmemory.h"

#include <atomic>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace video {

namespace {

std::mutex g_lock;
bool g_passing = false;  // a thread is giving memory back
bool g_again = false;    // a call came during its pass
std::atomic<uint64_t> g_passes{0};

void Pass()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    ++g_passes;
}

}  // namespace

void ReturnFreedMemory()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_passing) {
            g_again = true;
            return;
        }
        g_passing = true;
    }
    for (;;) {
        Pass();
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_again) {
            g_passing = false;
            return;
        }
        g_again = false;
    }
}

uint64_t FreedMemoryPasses() { return g_passes.load(); }

}  // namespace video
