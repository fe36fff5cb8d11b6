// The allocator's setting for the pictures' memory, in a program of its own:
// the setting is process-wide and stays for the rest of the process.
#include "video/freedmemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTREL_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_SANITIZED_ALLOCATOR 1
#endif

// As the program starts: blocks of 256 KiB and more are mapped apart, and
// unmapped when freed, even after a larger one was freed. Without the
// setting glibc raises its threshold to the size of the largest mapped
// block freed, and serves the next pictures from the thread's arena, which
// keeps them at its top once freed (the stream's probe decodes its 1080p
// pictures so). In a thread of its own, as a decode thread allocates.
TEST(FreedMemory, LargeBlocksOfAThreadAreMappedApartEvenAfterALargerOneWasFreed)
{
#if defined(VANTREL_SANITIZED_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's run-time has an allocator of its own";
#endif
    ASSERT_TRUE(video::PlaceLargeBlocksApart());
    // Blocks the compiler may not take out (a malloc and free of memory
    // nobody reads can be left out altogether).
    const auto take = [](size_t n) {
        void* p = std::malloc(n);
        std::memset(p, 1, n);
        asm volatile("" : : "r"(p) : "memory");
        return p;
    };
    const auto give = [](void* p) {
        asm volatile("" : : "r"(p) : "memory");
        std::free(p);
    };
    size_t before = 0, whileHeld = 0, after = 0;
    std::thread([&]() {
        give(take(3u << 20));
        before = ::mallinfo2().hblkhd;
        void* picture = take(1u << 20);
        whileHeld = ::mallinfo2().hblkhd;
        give(picture);
        after = ::mallinfo2().hblkhd;
    }).join();
    EXPECT_GE(whileHeld, before + (1u << 20)) << "a 1 MiB picture is mapped apart";
    EXPECT_EQ(after, before) << "and unmapped when freed";
}
