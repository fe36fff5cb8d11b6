// For fuzz targets whose inputs run through Qt or FFmpeg: settings that keep
// each input cheap under AddressSanitizer, so that a run of a few minutes
// tries thousands of inputs instead of hundreds. Include it in exactly one
// file of the target (it defines functions the sanitizer and libFuzzer look
// for) and call FuzzCheapInputs(argc, argv) from LLVMFuzzerInitialize.
//
// - AddressSanitizer: a 16 MB quarantine (freed memory is reused sooner, so
//   an input does not fault in fresh pages for every large buffer Qt or
//   FFmpeg allocates), no filling of new allocations, 8 frames per
//   allocation stack. Use-after-free within an input and overflows are
//   found as before; ASAN_OPTIONS given by the caller still win.
// - Leaks: Qt and FFmpeg keep caches that grow and shrink from one input to
//   the next, so libFuzzer's per-input check (run whenever an input's
//   allocations and frees differ) would scan the whole heap for most
//   inputs. It is turned off unless the command line sets -detect_leaks;
//   LeakSanitizer's check at the end of the run still reports what the
//   inputs leaked.
#pragma once

#include <cstring>
#include <vector>

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=8";
}

inline void FuzzCheapInputs(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0)
            return;
    static std::vector<char*> args;
    static char flag[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    // Flags go before the corpus folders; libFuzzer reads flags anywhere.
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argv = args.data();
    *argc += 1;
}
