#include "video/pictureconverter.h"
#include "video/fflib.h"

#include "video/ffcompat.h"

#include <atomic>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PICTURE_CONVERTER_AVX2 1
#endif

namespace {

// Bytes after the last line of every buffer, never part of a picture.
constexpr size_t kSlack = 64;

int SwsFlags(PictureConverter::Filter filter)
{
    switch (filter) {
    case PictureConverter::Filter::Bilinear:
        return SWS_BILINEAR;
    case PictureConverter::Filter::Bicubic:
        return SWS_BICUBIC;
    case PictureConverter::Filter::Fast:
        break;
    }
    return SWS_FAST_BILINEAR;
}

// Every step-th line of a picture of this format read as a picture of
// height / step lines (each plane's line size times step): 1, 2, 4 or 8, the
// largest that still leaves at least as many lines as are shown. Only for
// planar formats whose planes are subsampled at most by two vertically.
int LineStep(int format, int height, int shownHeight)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_NV12:
        break;
    default:
        return 1;
    }
    int step = 1;
    while (step < 8 && shownHeight > 0 && height / (step * 2) >= shownHeight) {
        step *= 2;
    }
    return step;
}

#if defined(PICTURE_CONVERTER_AVX2)
// HalvePlane's lines with AVX2, 32 output pixels a step: each pair of bytes
// summed by one multiply-add against ones, both lines added, rounded. The
// source lines are read once, straight from memory (a decoded 1080p picture
// no longer sits in the core's cache), so the next lines are asked for
// ahead. Returns the first column left to the caller.
__attribute__((target("avx2"))) int HalveLineAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, int width)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi16(2);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        _mm_prefetch(reinterpret_cast<const char*>(a + 2 * x + 512), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(b + 2 * x + 512), _MM_HINT_T0);
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 2 * x));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 2 * x + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 2 * x));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 2 * x + 32));
        __m256i s0 = _mm256_add_epi16(_mm256_maddubs_epi16(a0, ones), _mm256_maddubs_epi16(b0, ones));
        __m256i s1 = _mm256_add_epi16(_mm256_maddubs_epi16(a1, ones), _mm256_maddubs_epi16(b1, ones));
        s0 = _mm256_srli_epi16(_mm256_add_epi16(s0, two), 2);
        s1 = _mm256_srli_epi16(_mm256_add_epi16(s1, two), 2);
        // packus works within each 128-bit half: put the quarters in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(s0, s1), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    return x;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// One plane at exactly half its width and height: each output pixel the
// rounded mean of a 2 x 2 block. width and height are the output's; the
// source has twice as many of each.
void HalvePlane(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride, int width, int height)
{
#if defined(PICTURE_CONVERTER_AVX2)
    const bool avx2 = HasAvx2();
#endif
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = src + 2 * y * srcStride;
        const uint8_t* b = a + srcStride;
        uint8_t* out = dst + y * dstStride;
        int x = 0;
#if defined(PICTURE_CONVERTER_AVX2)
        if (avx2) {
            x = HalveLineAvx2(a, b, out, width);
        }
#endif
#if defined(__SSE2__)
        const __m128i low = _mm_set1_epi16(0x00ff);
        const __m128i two = _mm_set1_epi16(2);
        for (; x + 16 <= width; x += 16) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * x + 16));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * x));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * x + 16));
            // Each 16-bit lane: the even byte plus the odd byte of both lines.
            __m128i s0 = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(a0, low), _mm_srli_epi16(a0, 8)),
                                       _mm_add_epi16(_mm_and_si128(b0, low), _mm_srli_epi16(b0, 8)));
            __m128i s1 = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(a1, low), _mm_srli_epi16(a1, 8)),
                                       _mm_add_epi16(_mm_and_si128(b1, low), _mm_srli_epi16(b1, 8)));
            s0 = _mm_srli_epi16(_mm_add_epi16(s0, two), 2);
            s1 = _mm_srli_epi16(_mm_add_epi16(s1, two), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(s0, s1));
        }
#endif
        for (; x < width; ++x) {
            out[x] = uint8_t((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        }
    }
}

}  // namespace

PictureConverter::~PictureConverter()
{
    reset();
}

int PictureConverter::LinePixels(int width)
{
    return width <= 0 ? 0 : (width + 31) & ~31;
}

int PictureConverter::BufferLines(int height)
{
    return height <= 0 ? 0 : (height + 1) & ~1;
}

QSize PictureConverter::ConversionSize(const QSize& source, const QSize& shown, Filter filter, int format)
{
    if (filter != Filter::Fast || format != AV_PIX_FMT_YUV420P || shown.width() <= 0 || shown.height() <= 0) {
        return shown;
    }
    // Sides of the source divisible by 4: a half with even sides (the 2 x 2
    // means), a quarter whose lines are every fourth line exactly.
    if (source.width() % 4 != 0 || source.height() % 4 != 0) {
        return shown;
    }
    for (const int k : {2, 4}) {
        const QSize cheap(source.width() / k, source.height() / k);
        const int dw = cheap.width() - shown.width();
        const int dh = cheap.height() - shown.height();
        if (dw >= 0 && dh >= 0 && dw <= kEdgePixels && dh <= kEdgePixels) {
            return cheap;
        }
    }
    return shown;
}

size_t PictureConverter::BufferBytes(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0) {
        return 0;
    }
    return size_t(BytesPerLine(size.width())) * size_t(BufferLines(size.height())) + kSlack;
}

QImage PictureConverter::MakeImage(const QSize& size)
{
    const size_t bytes = BufferBytes(size);
    if (bytes == 0) {
        return QImage();
    }
    void* pixels = FF().av_malloc(bytes);
    if (!pixels) {
        return QImage();
    }
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), BytesPerLine(size.width()),
                  QImage::Format_RGB32, [](void* p) { FF().av_free(p); }, pixels);
}

void PictureConverter::reset()
{
    FF().sws_freeContext(m_scale);
    m_scale = nullptr;
    FF().sws_freeContext(m_rgb);
    m_rgb = nullptr;
    FF().sws_freeContext(m_direct);
    m_direct = nullptr;
    FF().av_freep(&m_planes);
    m_planesSize = QSize();
}

bool PictureConverter::convert(const AVFrame* frame, QImage* image, Filter filter)
{
    if (!image || image->isNull() || image->bytesPerLine() != BytesPerLine(image->width())) {
        return false;
    }
    // bits() of an image held only here copies nothing.
    return convert(frame, image->size(), filter, image->bits());
}

bool PictureConverter::convert(const AVFrame* frame, const QSize& size, Filter filter, uint8_t* dst)
{
    if (!frame || !dst || !frame->data[0] || frame->width <= 0 || frame->height <= 0 || frame->format < 0 ||
        size.width() <= 0 || size.height() <= 0) {
        return false;
    }
    const AVPixFmtDescriptor* desc = FF().av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
        return false;
    }
    if (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) {
        return convertDirect(frame, size, filter, dst);
    }
    // The whole padded picture: an even number of lines of a multiple of 32
    // pixels, inside the planes and the image made for that size.
    const int width = LinePixels(size.width());
    const int lines = BufferLines(size.height());
    m_rgb = FF().sws_getCachedContext(m_rgb, width, lines, AV_PIX_FMT_YUV420P, width, lines, AV_PIX_FMT_BGRA, SWS_POINT,
                                 nullptr, nullptr, nullptr);
    if (!m_rgb) {
        return false;
    }
    uint8_t* out[4] = {dst, nullptr, nullptr, nullptr};
    const int outLines[4] = {width * 4, 0, 0, 0};
    // Shown at its own size: straight from the decoder's planes, when their
    // buffers hold the padded lines the converter reads.
    m_fromFrame = FramePlanesCoverPadding(frame, size);
    if (m_fromFrame) {
        const uint8_t* const planes[4] = {frame->data[0], frame->data[1], frame->data[2], nullptr};
        const int planeLines[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2], 0};
        return FF().sws_scale(m_rgb, planes, planeLines, 0, lines, out, outLines) > 0;
    }
    if (!makePlanes(size) || !scaleToPlanes(frame, size, filter)) {
        return false;
    }
    uint8_t* planes[4];
    int planeLines[4];
    planeLayout(size, planes, planeLines);
    return FF().sws_scale(m_rgb, planes, planeLines, 0, lines, out, outLines) > 0;
}

// Whether the unscaled converter may read a YUV 4:2:0 picture of `size`
// (its own size) straight from the frame's planes: each plane's lines are
// at least the padded width apart, and the padded lines (LinePixels wide,
// BufferLines of them, half of each for the chroma planes) lie inside the
// reference-counted buffer that holds the plane. Decoders allocate their
// pictures with that room (lines aligned to 32 or 64 bytes, heights to 16
// or 32 lines); a frame without buffers, or with exactly sized planes,
// goes through the planes.
bool PictureConverter::FramePlanesCoverPadding(const AVFrame* frame, const QSize& size)
{
    if (frame->format != AV_PIX_FMT_YUV420P || frame->width != size.width() || frame->height != size.height()) {
        return false;
    }
    const size_t widths[3] = {size_t(LinePixels(size.width())), size_t(LinePixels(size.width())) / 2,
                              size_t(LinePixels(size.width())) / 2};
    const size_t lines[3] = {size_t(BufferLines(size.height())), size_t(BufferLines(size.height())) / 2,
                             size_t(BufferLines(size.height())) / 2};
    for (int p = 0; p < 3; ++p) {
        const uint8_t* data = frame->data[p];
        if (!data || frame->linesize[p] <= 0 || size_t(frame->linesize[p]) < widths[p]) {
            return false;
        }
        const size_t reach = size_t(frame->linesize[p]) * (lines[p] - 1) + widths[p];
        bool inside = false;
        for (const AVBufferRef* buf : frame->buf) {
            if (buf && data >= buf->data && data < buf->data + buf->size) {
                inside = size_t(buf->data + buf->size - data) >= reach;
                break;
            }
        }
        if (!inside) {
            return false;
        }
    }
    return true;
}

// Planes of YUV 4:2:0 for pictures of this size at the padded layout,
// zeroed when made (the padding is converted too, never shown).
bool PictureConverter::makePlanes(const QSize& size)
{
    const QSize padded(LinePixels(size.width()), BufferLines(size.height()));
    if (m_planes && m_planesSize == padded) {
        return true;
    }
    FF().av_freep(&m_planes);
    m_planesSize = QSize();
    const size_t luma = size_t(padded.width()) * size_t(padded.height());
    m_planes = static_cast<uint8_t*>(FF().av_mallocz(luma + luma / 2 + kSlack));
    if (!m_planes) {
        return false;
    }
    m_planesSize = padded;
    return true;
}

// The Y, U and V planes of pictures of this size in m_planes (padded
// layout: one after the other, lines of LinePixels and half of it).
void PictureConverter::planeLayout(const QSize& size, uint8_t* planes[4], int lines[4]) const
{
    const int width = LinePixels(size.width());
    const size_t luma = size_t(width) * size_t(BufferLines(size.height()));
    planes[0] = m_planes;
    planes[1] = m_planes + luma;
    planes[2] = m_planes + luma + luma / 4;
    planes[3] = nullptr;
    lines[0] = width;
    lines[1] = width / 2;
    lines[2] = width / 2;
    lines[3] = 0;
}

// The picture scaled to `size` into the planes (their first size.width()
// columns and size.height() lines).
bool PictureConverter::scaleToPlanes(const AVFrame* frame, const QSize& size, Filter filter)
{
    uint8_t* planes[4];
    int planeLines[4];
    planeLayout(size, planes, planeLines);

    // Exactly half the size with the fast filter (a 1080p stream in a
    // 960x540 window): the mean of each 2 x 2 block, every line read.
    if (filter == Filter::Fast && frame->format == AV_PIX_FMT_YUV420P && frame->data[1] && frame->data[2] &&
        frame->width == 2 * size.width() && frame->height == 2 * size.height() && size.width() % 2 == 0 &&
        size.height() % 2 == 0) {
        HalvePlane(frame->data[0], frame->linesize[0], planes[0], planeLines[0], size.width(), size.height());
        HalvePlane(frame->data[1], frame->linesize[1], planes[1], planeLines[1], size.width() / 2,
                   size.height() / 2);
        HalvePlane(frame->data[2], frame->linesize[2], planes[2], planeLines[2], size.width() / 2,
                   size.height() / 2);
        return true;
    }

    // A picture shown at half its height or less: the scaler reads every
    // second (fourth, eighth) line only, as if the picture had that many
    // lines, by passing each plane's line size times the step. That halves
    // (and more) the scaler's work; it still filters what remains.
    const int step = LineStep(frame->format, frame->height, size.height());
    const int srcHeight = frame->height / step;
    int srcLines[AV_NUM_DATA_POINTERS] = {};
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        srcLines[i] = frame->linesize[i] * step;
    }
    m_scale = FF().sws_getCachedContext(m_scale, frame->width, srcHeight, AVPixelFormat(frame->format), size.width(),
                                   size.height(), AV_PIX_FMT_YUV420P, SwsFlags(filter), nullptr, nullptr, nullptr);
    if (!m_scale) {
        return false;
    }
    return FF().sws_scale(m_scale, frame->data, srcLines, 0, srcHeight, planes, planeLines) > 0;
}

// RGB and palette pictures (rare: still images) in one step, at exactly the
// shown width.
bool PictureConverter::convertDirect(const AVFrame* frame, const QSize& size, Filter filter, uint8_t* dst)
{
    m_direct = FF().sws_getCachedContext(m_direct, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                    size.height(), AV_PIX_FMT_BGRA, SwsFlags(filter), nullptr, nullptr, nullptr);
    if (!m_direct) {
        return false;
    }
    uint8_t* out[4] = {dst, nullptr, nullptr, nullptr};
    const int outLines[4] = {BytesPerLine(size.width()), 0, 0, 0};
    return FF().sws_scale(m_direct, frame->data, frame->linesize, 0, frame->height, out, outLines) > 0;
}

QImage PictureImagePool::take(const QSize& size, int* slot)
{
    const int count = int(std::size(m_images));
    for (int i = 0; i < count; ++i) {
        QImage& candidate = m_images[i];
        if (candidate.size() == size && candidate.isDetached()) {
            // The other owner's reads happened before its release of the
            // pixels: order them before the writes that follow.
            std::atomic_thread_fence(std::memory_order_acquire);
            *slot = i;
            return std::move(candidate);
        }
    }
    *slot = m_next;
    m_next = (m_next + 1) % count;
    m_images[*slot] = QImage();
    return PictureConverter::MakeImage(size);
}

void PictureImagePool::put(int slot, const QImage& image)
{
    if (slot >= 0 && slot < int(std::size(m_images))) {
        m_images[slot] = image;
    }
}

void PictureImagePool::clear()
{
    for (QImage& image : m_images) {
        image = QImage();
    }
}
