// Giving the memory that playback freed back to the system.
//
// glibc's allocator gives each thread that allocates its own arena, and a
// decode thread's decoder allocates and frees its pictures' buffers there
// (a 1080p picture's planes are 0.5-2 MB; once a mapped buffer that size was
// freed, the allocator serves that size from the arenas instead of mapping
// it apart). When the run ends and the decoder goes, the arena keeps those
// pages as free memory of the process until it is asked to give them back
// (malloc_trim): after the live view's 25 main streams closed, the process
// kept 250-285 MB where it had 85 MB before they opened.
// ReturnFreedMemory is called once a run has released its decoder and its
// pictures.
#pragma once

#include <cstdint>

namespace video {

// Gives the allocator's free pages back to the system (malloc_trim(0) where
// the C library has it; nothing elsewhere). Safe from any thread. A call
// that comes while another thread is making a pass returns at once and that
// thread makes one more pass after its current one: many runs ending
// together cost two passes, not one each, and what a call freed before it
// came is given back by a pass that starts after it.
void ReturnFreedMemory();

// How many passes ReturnFreedMemory has made in this process.
uint64_t FreedMemoryPasses();

}  // namespace video
