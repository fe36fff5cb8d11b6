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
//
// A pass walks every arena under its lock and gives back page by page; while
// other streams decode, that stalls their allocations (a live view's window
// that reconnected after a dropped connection waited seconds for its next
// start), and the pages it gave back would be mapped again by the next
// pictures. So the pass is made when the last run ends: the live view
// closed, a file played to its end with nothing else playing.
#pragma once

#include <cstdint>

namespace video {

// A decode run holds a DecodeRun from its start to its end (after it has
// released its decoder and its pictures). When the last run of the process
// ends, the allocator's free pages go back to the system (malloc_trim(0)
// where the C library has it; nothing elsewhere), on the thread of that run.
// A run that starts during the pass does not wait for it.
class DecodeRun
{
public:
    DecodeRun();
    ~DecodeRun();
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;
};

// Called once at the start of the process, before its threads: blocks of
// kLargeBlockBytes and more are mapped apart and unmapped when freed, and
// an arena whose free top passes the allocator's default trim threshold
// gives it back on the next free. Without it glibc raises both thresholds
// as it sees large blocks freed (up to 32 MiB mapping, twice that trimming):
// the pictures that the stream's probing decodes (FFmpeg's own buffers, in
// the decode thread's arena) then stay at the arenas' tops after the live
// view closes, where malloc_trim does not reach outside the main arena.
// Returns whether the allocator took the setting (false where the C library
// is not glibc).
bool PlaceLargeBlocksApart();
constexpr int kLargeBlockBytes = 256 * 1024;

// How many runs are between their start and their end.
int DecodeRunsActive();

// How many passes have been made in this process.
uint64_t FreedMemoryPasses();

}  // namespace video
