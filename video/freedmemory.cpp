#include "video/freedmemory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace video {

namespace {

std::atomic<int> g_runs{0};
std::atomic<uint64_t> g_passes{0};

}  // namespace

DecodeRun::DecodeRun() { ++g_runs; }

DecodeRun::~DecodeRun()
{
    // Only the run that brings the count to zero makes the pass; a run that
    // starts meanwhile allocates as usual (the allocator's own locks order
    // the two).
    if (--g_runs != 0)
        return;
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    ++g_passes;
}

bool PlaceLargeBlocksApart()
{
#if defined(__GLIBC__)
    // A fixed mapping threshold also ends the dynamic trim threshold: both
    // stay where they are set (the trim threshold at glibc's 128 KiB).
    return ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1;
#else
    return false;
#endif
}

int DecodeRunsActive() { return g_runs.load(); }

uint64_t FreedMemoryPasses() { return g_passes.load(); }

}  // namespace video
