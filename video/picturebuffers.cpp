/*
 * Supplies a software decoder's picture planes from pools of anonymous memory mappings. install()
 * hooks GetBuffer into a codec context; for each picture it either hands over to FFmpeg's default
 * allocator or calls get(), which takes one buffer per plane and has makePools() rebuild the pools
 * when the format or size changes. A pool calls Allocate when it has no free buffer, and Unmap
 * runs when a buffer is finally freed. One mutex guards the pools and the layout they were made
 * for, while the two counters are atomic and shared by all instances.
 */
#include "video/picturebuffers.h"
#include "video/fflib.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace {

// FFmpeg's widest SIMD alignment and the bytes its decoders may read past a
// plane (the same room FFmpeg's own pools give).
constexpr size_t kStrideAlign = 64;
// 79 bytes, added to the size of each plane in makePools.
constexpr size_t kTail = 16 + kStrideAlign - 1;

std::atomic<uint64_t> g_mapped{0};
std::atomic<uint64_t> g_unmapped{0};

// opaque carries the mapped length itself, not a pointer: Allocate rounds up to whole pages, and
// the buffer knows only the smaller size asked for.
void Unmap(void* opaque, uint8_t* data)
{
    ::munmap(data, reinterpret_cast<uintptr_t>(opaque));
    ++g_unmapped;
}

}  // namespace

PictureBuffers::~PictureBuffers()
{
    release();
}

uint64_t PictureBuffers::Mapped() { return g_mapped.load(); }
uint64_t PictureBuffers::Unmapped() { return g_unmapped.load(); }

void PictureBuffers::install(AVCodecContext* ctx)
{
    // GetBuffer is static and finds its object through this field, so nothing else may use the
    // context's opaque.
    ctx->opaque = this;
    ctx->get_buffer2 = &PictureBuffers::GetBuffer;
#if FF_API_THREAD_SAFE_CALLBACKS
    // The callback is safe on the decoder's threads (the pools are made
    // under a lock): say so where FFmpeg still asks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ctx->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

void PictureBuffers::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (AVBufferPool*& pool : m_pools) {
        if (pool) {
            FF().av_buffer_pool_uninit(&pool);
        }
    }
    // No format that reaches get() is negative, so the next picture makes the pools again.
    m_format = -1;
    m_width = m_height = 0;
}

// A buffer of its own pages (zeroed, as FFmpeg's are), unmapped when its
// last reference goes.
AVBufferRef* PictureBuffers::Allocate(size_t size)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192.
    const size_t length = (size + page - 1) / page * page;
    void* data = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        return nullptr;
    }
    AVBufferRef* ref = FF().av_buffer_create(static_cast<uint8_t*>(data), size, &Unmap,
                                             reinterpret_cast<void*>(uintptr_t(length)), 0);
    // Without a buffer nothing will ever call Unmap, so the mapping is ended here, before it is
    // counted.
    if (!ref) {
        ::munmap(data, length);
        return nullptr;
    }
    ++g_mapped;
    return ref;
}

int PictureBuffers::GetBuffer(AVCodecContext* ctx, AVFrame* frame, int flags)
{
    auto* self = static_cast<PictureBuffers*>(ctx->opaque);
    const AVPixFmtDescriptor* desc = frame->format >= 0 ? FF().av_pix_fmt_desc_get(AVPixelFormat(frame->format)) : nullptr;
    if (!self || !desc || !(ctx->codec->capabilities & AV_CODEC_CAP_DR1) || ctx->hw_frames_ctx ||
        frame->format != ctx->pix_fmt || frame->width <= 0 || frame->height <= 0 ||
        (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM))) {
        return FF().avcodec_default_get_buffer2(ctx, frame, flags);
    }
    const int r = self->get(ctx, frame);
    // A failed get() leaves no buffers in the frame, so the default allocator can still serve the
    // picture.
    return r < 0 ? FF().avcodec_default_get_buffer2(ctx, frame, flags) : r;
}

int PictureBuffers::get(AVCodecContext* ctx, AVFrame* frame)
{
    // Held across both the comparison and the taking, so no other thread can replace the pools in
    // between.
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((frame->format != m_format || frame->width != m_width || frame->height != m_height) &&
        !makePools(ctx, frame)) {
        return -1;
    }
    for (int i = 0; i < 4; ++i) {
        frame->data[i] = nullptr;
        frame->linesize[i] = 0;
    }
    for (int i = 0; i < 4 && m_pools[i]; ++i) {
        frame->buf[i] = FF().av_buffer_pool_get(m_pools[i]);
        if (!frame->buf[i]) {
            for (int j = 0; j < i; ++j) {
                FF().av_buffer_unref(&frame->buf[j]);
            }
            return -1;
        }
        frame->data[i] = frame->buf[i]->data;
        frame->linesize[i] = m_linesize[i];
    }
    frame->extended_data = frame->data;
    return 0;
}

// FFmpeg's layout for this codec and picture size: the dimensions aligned
// as the decoder needs, the width raised until every plane's line size is
// a multiple of its alignment, a pool per plane.
bool PictureBuffers::makePools(AVCodecContext* ctx, const AVFrame* frame)
{
    for (AVBufferPool*& pool : m_pools) {
        if (pool) {
            FF().av_buffer_pool_uninit(&pool);
        }
    }
    // Forgets the old layout first, so that after a failure below the next picture tries again.
    m_format = -1;
    int w = frame->width;
    int h = frame->height;
    int align[AV_NUM_DATA_POINTERS] = {};
    FF().avcodec_align_dimensions2(ctx, &w, &h, align);
    int linesize[4] = {};
    for (int tries = 0;; ++tries) {
        if (tries > 16 || FF().av_image_fill_linesizes(linesize, AVPixelFormat(frame->format), w) < 0) {
            return false;
        }
        // Adds the lowest set bit of w. With 4:2:0 planes aligned to 64, a width of 720 becomes
        // 736, then 768, where the line sizes 768 and 384 both fit. The last raise before the
        // break goes unused, as linesize is already filled.
        w += w & ~(w - 1);
        bool unaligned = false;
        for (int i = 0; i < 4; ++i) {
            unaligned = unaligned || (align[i] > 0 && linesize[i] % align[i] != 0);
        }
        if (!unaligned) {
            break;
        }
    }
    ptrdiff_t lines[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
    size_t sizes[4] = {};
    if (FF().av_image_fill_plane_sizes(sizes, AVPixelFormat(frame->format), h, lines) < 0) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        m_linesize[i] = linesize[i];
        // A plane the format lacks keeps a null pool, which is where the loop in get() stops.
        if (sizes[i] == 0) {
            continue;
        }
        m_pools[i] = FF().av_buffer_pool_init(sizes[i] + kTail, &PictureBuffers::Allocate);
        if (!m_pools[i]) {
            for (AVBufferPool*& pool : m_pools) {
                if (pool) {
                    FF().av_buffer_pool_uninit(&pool);
                }
            }
            return false;
        }
    }
    // Set only once every pool exists, and with the frame's own size rather than the aligned one,
    // because get() compares against the frame.
    m_format = frame->format;
    m_width = frame->width;
    m_height = frame->height;
    return true;
}
