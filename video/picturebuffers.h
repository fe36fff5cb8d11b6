// PictureBuffers: the buffers a software decoder decodes its pictures into,
// each mapped on its own (mmap) and kept in a pool from picture to picture.
//
// FFmpeg's own buffers come from the C library's allocator: a 1080p
// picture's planes (0.5-2 MB each) are served, once the allocator has raised
// its mapping threshold past that size, from the decode thread's arena, and
// when the decoder closes they go back to that arena's top, which
// malloc_trim does not give back outside the main arena (after the live
// view's 25 main streams closed, about 42 MB stayed in the threads' arenas).
// Mapped apart, a picture's buffer goes back to the system when its pool
// ends: with the decoder, once the last picture that uses it (a kept frame,
// a frame a window still shows) is let go. While playing, the pool reuses
// its buffers as FFmpeg's does; none is allocated per picture.
//
// The layout is FFmpeg's own (avcodec_align_dimensions2, the linesizes
// aligned for every plane, a pool per plane with room for the decoder's
// reads past the end), so decoders see the pictures they would have had.
// Formats with a palette, hardware frames and decoders that cannot decode
// into buffers they did not allocate keep FFmpeg's default.
//
// Install() on a codec context before it opens; the object outlives the
// context (the pools themselves live until their last buffer returns).
// get_buffer2 may be called from the decoder's own threads: the pools are
// made under a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

struct AVBufferPool;
struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;

class PictureBuffers
{
public:
    PictureBuffers() = default;
    ~PictureBuffers();
    PictureBuffers(const PictureBuffers&) = delete;
    PictureBuffers& operator=(const PictureBuffers&) = delete;

    // Makes `ctx` take its pictures' buffers from here (its get_buffer2 and
    // opaque).
    void install(AVCodecContext* ctx);
    // Lets the pools go (each ends when its last buffer returns).
    void release();

    // Buffers mapped so far, and those whose mapping ended (any instance;
    // for tests and benchmarks).
    static uint64_t Mapped();
    static uint64_t Unmapped();

private:
    static int GetBuffer(AVCodecContext* ctx, AVFrame* frame, int flags);
    static AVBufferRef* Allocate(size_t size);
    int get(AVCodecContext* ctx, AVFrame* frame);
    bool makePools(AVCodecContext* ctx, const AVFrame* frame);

    std::mutex m_mutex;
    AVBufferPool* m_pools[4] = {};
    int m_linesize[4] = {};
    int m_format = -1;
    int m_width = 0;
    int m_height = 0;
};
