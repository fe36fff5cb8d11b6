// The conversion of decoded pictures to the size they are shown: for every
// size in the table (tiny, odd, widths that are no multiple of 8 or 16,
// up- and downscales, the exact half) every shown pixel is written, nothing
// is written past the buffer the layout asks for, and the picture matches
// swscale's accurate one-step conversion within a small tolerance.
#include "video/pictureconverter.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A decoded picture in exactly sized planes (no padding past any line or
// plane, so a read past them is caught under AddressSanitizer).
struct SourcePicture
{
    std::vector<uint8_t> bytes;
    AVFrame* frame = nullptr;
    ~SourcePicture() { av_frame_free(&frame); }
};

// Smooth ramps in every channel (luma across and down, the two chroma
// channels one across, one down): any filter keeps them, so the converted
// picture is comparable pixel for pixel, and a shifted, mirrored or
// misaligned picture is not.
std::unique_ptr<SourcePicture> MakeSource(int width, int height, AVPixelFormat format)
{
    std::vector<uint8_t> y(size_t(width) * height), u(y.size()), v(y.size());
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const double fx = width > 1 ? double(c) / (width - 1) : 0.5;
            const double fy = height > 1 ? double(r) / (height - 1) : 0.5;
            y[size_t(r) * width + c] = uint8_t(30 + 120 * fx + 70 * fy);
            u[size_t(r) * width + c] = uint8_t(70 + 110 * fx);
            v[size_t(r) * width + c] = uint8_t(190 - 110 * fy);
        }
    }
    auto source = std::make_unique<SourcePicture>();
    const int size = av_image_get_buffer_size(format, width, height, 1);
    if (size <= 0)
        return nullptr;
    source->bytes.resize(size_t(size));
    source->frame = av_frame_alloc();
    source->frame->format = format;
    source->frame->width = width;
    source->frame->height = height;
    av_image_fill_arrays(source->frame->data, source->frame->linesize, source->bytes.data(), format, width, height,
                         1);
    const uint8_t* planes[4] = {y.data(), u.data(), v.data(), nullptr};
    const int lines[4] = {width, width, width, 0};
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV444P, width, height, format,
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!sws)
        return nullptr;
    sws_scale(sws, planes, lines, 0, height, source->frame->data, source->frame->linesize);
    sws_freeContext(sws);
    return source;
}

int SwsFlags(PictureConverter::Filter filter)
{
    return filter == PictureConverter::Filter::Bilinear  ? SWS_BILINEAR
           : filter == PictureConverter::Filter::Bicubic ? SWS_BICUBIC
                                                         : SWS_FAST_BILINEAR;
}

// The conversion as the player made it in one step (swscale's scaled path
// straight to BGRA, every second, fourth or eighth line read of a picture
// shown at half its height or less), at exactly the shown width: the
// picture the converter must match. swscale's fast filter places chroma
// past the picture's own range in pictures of 8 pixels or fewer a side:
// there the bilinear filter is the reference.
std::vector<uint8_t> Reference(const AVFrame* frame, int width, int height, PictureConverter::Filter filter)
{
    if (filter == PictureConverter::Filter::Fast && std::min(width, height) <= 8)
        filter = PictureConverter::Filter::Bilinear;
    const int evenWidth = width;
    int step = 1;
    const bool planar = frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P ||
                        frame->format == AV_PIX_FMT_YUV422P || frame->format == AV_PIX_FMT_YUV444P ||
                        frame->format == AV_PIX_FMT_NV12;
    while (planar && step < 8 && frame->height / (step * 2) >= height)
        step *= 2;
    int lines[4] = {};
    for (int i = 0; i < 4; ++i)
        lines[i] = frame->linesize[i] * step;
    std::vector<uint8_t> out(size_t(evenWidth) * height * 4);
    SwsContext* sws = sws_getContext(frame->width, frame->height / step, AVPixelFormat(frame->format), evenWidth,
                                     height, AV_PIX_FMT_BGRA, SwsFlags(filter), nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    const int dstLines[4] = {evenWidth * 4, 0, 0, 0};
    sws_scale(sws, frame->data, lines, 0, frame->height / step, dst, dstLines);
    sws_freeContext(sws);
    return out;
}

struct Case
{
    int sourceWidth, sourceHeight;
    AVPixelFormat format;
    int width, height;
};

const Case kCases[] = {
    {1920, 1080, AV_PIX_FMT_YUV420P, 960, 540},   // a 1080p stream in a 960x540 window: exact half
    {1920, 1080, AV_PIX_FMT_YUV420P, 959, 539},   // the same, one pixel less each way
    {1280, 720, AV_PIX_FMT_YUV420P, 601, 337},    // a little under half, odd sizes
    {1920, 1080, AV_PIX_FMT_YUV420P, 1900, 1040},
    {1920, 1080, AV_PIX_FMT_YUV420P, 480, 270},   // a quarter: lines read every fourth
    {1920, 1080, AV_PIX_FMT_YUV420P, 2, 60},
    {1920, 1080, AV_PIX_FMT_YUV420P, 66, 112},
    {640, 360, AV_PIX_FMT_YUV420P, 378, 206},     // a sub-stream in a 25-window layout
    {640, 360, AV_PIX_FMT_YUV420P, 640, 360},     // its own size
    {640, 360, AV_PIX_FMT_YUV420P, 1280, 720},    // upscales
    {640, 360, AV_PIX_FMT_YUV420P, 1001, 563},
    {640, 360, AV_PIX_FMT_YUV420P, 320, 180},     // exact half
    {640, 360, AV_PIX_FMT_YUV420P, 2, 60},
    {640, 360, AV_PIX_FMT_YUV420P, 66, 112},
    {640, 360, AV_PIX_FMT_YUV420P, 1, 1},         // the smallest a window asks for
    {640, 360, AV_PIX_FMT_YUV420P, 3, 5},
    {640, 360, AV_PIX_FMT_YUV420P, 17, 9},
    {640, 360, AV_PIX_FMT_YUV420P, 33, 31},
    {640, 360, AV_PIX_FMT_YUV420P, 100, 1},
    {640, 360, AV_PIX_FMT_YUV420P, 1, 100},
    {16, 16, AV_PIX_FMT_YUV420P, 1, 1},
    {16, 16, AV_PIX_FMT_YUV420P, 8, 8},
    {16, 16, AV_PIX_FMT_YUV420P, 2, 60},
    {16, 16, AV_PIX_FMT_YUV420P, 66, 112},
    {33, 17, AV_PIX_FMT_YUV420P, 20, 10},         // odd source sides
    {33, 17, AV_PIX_FMT_YUV420P, 67, 35},
    {640, 360, AV_PIX_FMT_YUVJ420P, 378, 206},    // full range (MJPEG, some cameras' H.264)
    {640, 360, AV_PIX_FMT_YUVJ420P, 640, 360},
    {640, 360, AV_PIX_FMT_YUVJ420P, 320, 180},
    {1280, 720, AV_PIX_FMT_NV12, 640, 360},       // a hardware decoder's pictures
    {1280, 720, AV_PIX_FMT_NV12, 333, 187},
    {640, 360, AV_PIX_FMT_YUV422P, 321, 181},
    {640, 360, AV_PIX_FMT_YUV444P, 378, 206},
    {64, 48, AV_PIX_FMT_RGB24, 31, 17},           // RGB pictures: one step
    {64, 48, AV_PIX_FMT_BGRA, 64, 48},
    {64, 48, AV_PIX_FMT_RGB24, 2, 60},
};

const PictureConverter::Filter kFilters[] = {PictureConverter::Filter::Fast, PictureConverter::Filter::Bilinear,
                                             PictureConverter::Filter::Bicubic};

// A pixel nobody wrote: the converter writes every pixel opaque.
constexpr uint8_t kSentinel[4] = {0x5a, 0xa5, 0x3c, 0x00};
constexpr size_t kGuard = 4096;

std::string Describe(const Case& c, PictureConverter::Filter filter)
{
    return std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " " +
           av_get_pix_fmt_name(c.format) + " -> " + std::to_string(c.width) + "x" + std::to_string(c.height) +
           " filter " + std::to_string(int(filter));
}

TEST(PictureConverter, EveryShownPixelIsWrittenInsideTheBufferAndMatchesTheReference)
{
    // One converter for the whole table, as a decode thread keeps one: it
    // follows each change of size, format and filter.
    PictureConverter converter;
    for (const Case& c : kCases) {
        const auto source = MakeSource(c.sourceWidth, c.sourceHeight, c.format);
        ASSERT_TRUE(source) << av_get_pix_fmt_name(c.format);
        for (const PictureConverter::Filter filter : kFilters) {
            SCOPED_TRACE(Describe(c, filter));
            const std::vector<uint8_t> reference = Reference(source->frame, c.width, c.height, filter);
            ASSERT_FALSE(reference.empty());
            const QSize size(c.width, c.height);
            const size_t bytes = PictureConverter::BufferBytes(size);
            const int stride = PictureConverter::BytesPerLine(c.width);
            ASSERT_GE(stride, c.width * 4);
            ASSERT_GE(bytes, size_t(stride) * size_t(c.height));
            std::vector<uint8_t> buffer(bytes + kGuard);
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = kSentinel[i % 4];

            ASSERT_TRUE(converter.convert(source->frame, size, filter, buffer.data()));

            for (size_t i = bytes; i < buffer.size(); ++i)
                ASSERT_EQ(buffer[i], kSentinel[i % 4]) << "written " << i - bytes << " bytes past the buffer";
            int unwritten = 0;
            int worst = 0;
            long long total = 0;
            for (int y = 0; y < c.height; ++y) {
                const uint8_t* line = buffer.data() + size_t(y) * stride;
                const uint8_t* want = reference.data() + size_t(y) * c.width * 4;
                for (int x = 0; x < c.width; ++x) {
                    if (line[x * 4 + 3] != 0xff)
                        ++unwritten;
                    for (int k = 0; k < 3; ++k) {
                        const int diff = std::abs(int(line[x * 4 + k]) - int(want[x * 4 + k]));
                        worst = std::max(worst, diff);
                        total += diff;
                    }
                }
            }
            EXPECT_EQ(unwritten, 0);
            // The fast converter rounds coarser than the reference (a few
            // steps of 255), each chroma sample covers two shown pixels
            // (placed a little differently than the reference places
            // them), and an exact half averages 2 x 2 blocks where the
            // reference reads every second line: at most what the
            // picture's ramps change over two shown pixels on top, which
            // only matters in tiny pictures.
            const double pixel = 2 * 240.0 / std::min(c.width, c.height);
            EXPECT_LE(worst, 8 + pixel);
            EXPECT_LE(double(total) / (double(c.width) * c.height * 3), 1.5 + pixel / 2);
        }
    }
}

TEST(PictureConverter, ImagesHaveThePaddedLayoutAndOthersAreRefused)
{
    const struct
    {
        QSize size;
        int bytesPerLine;
        int lines;
    } layouts[] = {
        {QSize(1, 1), 128, 2},       {QSize(2, 60), 128, 60},     {QSize(66, 112), 384, 112},
        {QSize(959, 539), 3840, 540}, {QSize(960, 540), 3840, 540}, {QSize(378, 206), 1536, 206},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(std::to_string(l.size.width()) + "x" + std::to_string(l.size.height()));
        EXPECT_EQ(PictureConverter::BytesPerLine(l.size.width()), l.bytesPerLine);
        EXPECT_EQ(PictureConverter::BufferLines(l.size.height()), l.lines);
        const QImage image = PictureConverter::MakeImage(l.size);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), l.size);
        EXPECT_EQ(image.bytesPerLine(), l.bytesPerLine);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
    EXPECT_TRUE(PictureConverter::MakeImage(QSize(0, 10)).isNull());
    EXPECT_EQ(PictureConverter::BufferBytes(QSize(10, 0)), 0u);

    const auto source = MakeSource(64, 48, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(source);
    PictureConverter converter;
    // An image of Qt's own layout has no room for the padded lines.
    QImage plain(33, 17, QImage::Format_RGB32);
    EXPECT_FALSE(converter.convert(source->frame, &plain, PictureConverter::Filter::Fast));
    QImage image = PictureConverter::MakeImage(QSize(33, 17));
    ASSERT_EQ(image.sizeInBytes(), qsizetype(image.bytesPerLine()) * image.height());
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    ASSERT_TRUE(converter.convert(source->frame, &image, PictureConverter::Filter::Fast));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.constScanLine(y)[x * 4 + 3], 255) << x << "," << y;  // written: opaque
    // A frame without pixels, or of a format swscale cannot read.
    AVFrame* empty = av_frame_alloc();
    EXPECT_FALSE(converter.convert(empty, &image, PictureConverter::Filter::Fast));
    av_frame_free(&empty);
}

}  // namespace

TEST(PictureConverter, ConversionSizeTakesAnExactHalfOrQuarterWithinAPixelOfTheArea)
{
    using F = PictureConverter::Filter;
    const int yuv = AV_PIX_FMT_YUV420P;
    const struct
    {
        QSize source;
        QSize shown;
        F filter;
        int format;
        QSize converted;
    } cases[] = {
        // A 960x540 window less its 1-pixel border: the exact half.
        {QSize(1920, 1080), QSize(959, 539), F::Fast, yuv, QSize(960, 540)},
        {QSize(1920, 1080), QSize(960, 540), F::Fast, yuv, QSize(960, 540)},
        {QSize(1920, 1080), QSize(959, 540), F::Fast, yuv, QSize(960, 540)},
        {QSize(1920, 1080), QSize(960, 539), F::Fast, yuv, QSize(960, 540)},
        // Two pixels short, or larger than the half: the area itself.
        {QSize(1920, 1080), QSize(958, 539), F::Fast, yuv, QSize(958, 539)},
        {QSize(1920, 1080), QSize(959, 538), F::Fast, yuv, QSize(959, 538)},
        {QSize(1920, 1080), QSize(961, 541), F::Fast, yuv, QSize(961, 541)},
        // The quarter of a main stream, the half of a sub-stream.
        {QSize(1920, 1080), QSize(479, 269), F::Fast, yuv, QSize(480, 270)},
        {QSize(1920, 1080), QSize(480, 270), F::Fast, yuv, QSize(480, 270)},
        {QSize(640, 360), QSize(319, 179), F::Fast, yuv, QSize(320, 180)},
        // The live view's windows: no exact fraction near them.
        {QSize(1920, 1080), QSize(377, 205), F::Fast, yuv, QSize(377, 205)},
        {QSize(640, 360), QSize(377, 205), F::Fast, yuv, QSize(377, 205)},
        // Other filters and formats have no cheaper path: unchanged.
        {QSize(1920, 1080), QSize(959, 539), F::Bilinear, yuv, QSize(959, 539)},
        {QSize(1920, 1080), QSize(959, 539), F::Bicubic, yuv, QSize(959, 539)},
        {QSize(1920, 1080), QSize(959, 539), F::Fast, AV_PIX_FMT_NV12, QSize(959, 539)},
        {QSize(1920, 1080), QSize(959, 539), F::Fast, AV_PIX_FMT_YUVJ420P, QSize(959, 539)},
        // Sources whose half would have an odd side, and empty areas.
        {QSize(1918, 1080), QSize(958, 539), F::Fast, yuv, QSize(958, 539)},
        {QSize(1920, 1078), QSize(959, 538), F::Fast, yuv, QSize(959, 538)},
        {QSize(1920, 1080), QSize(), F::Fast, yuv, QSize()},
        {QSize(), QSize(959, 539), F::Fast, yuv, QSize(959, 539)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.width()) + "x" + std::to_string(c.source.height()) + " in " +
                     std::to_string(c.shown.width()) + "x" + std::to_string(c.shown.height()) + " filter " +
                     std::to_string(int(c.filter)) + " format " + std::to_string(c.format));
        EXPECT_EQ(PictureConverter::ConversionSize(c.source, c.shown, c.filter, c.format), c.converted);
    }
}

// An exact half is the rounded mean of every 2 x 2 block, at every column
// whatever path the line takes (wide steps, narrow steps, the last pixels):
// a picture made of blocks whose pixels are v and v + 1 side by side (mean
// v + 0.5, rounded up) converts exactly as the picture of the means (v + 1
// per pixel, noise from pixel to pixel) converted at its own size.
TEST(PictureConverter, ExactHalfIsTheRoundedMeanOfEachBlock)
{
    // Shown widths: 960 (a 1080p stream), 102 (its chroma 51: one wide
    // step, one narrow step and the last 3), 14 (the last pixels only).
    const QSize halves[] = {QSize(960, 540), QSize(102, 34), QSize(14, 6)};
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return uint8_t((seed >> 16) % 255);  // 0..254: v + 1 still fits
    };
    for (const QSize& half : halves) {
        SCOPED_TRACE(std::to_string(half.width()) + "x" + std::to_string(half.height()));
        const int w = half.width(), h = half.height();
        const int cw = w / 2, ch = h / 2;
        // The full picture (2w x 2h) and the picture of its means (w x h).
        std::vector<uint8_t> full(size_t(4) * w * h + size_t(4) * cw * ch * 2);
        std::vector<uint8_t> means(size_t(w) * h + size_t(cw) * ch * 2);
        AVFrame* big = av_frame_alloc();
        AVFrame* small = av_frame_alloc();
        big->format = small->format = AV_PIX_FMT_YUV420P;
        big->width = 2 * w;
        big->height = 2 * h;
        small->width = w;
        small->height = h;
        av_image_fill_arrays(big->data, big->linesize, full.data(), AV_PIX_FMT_YUV420P, 2 * w, 2 * h, 1);
        av_image_fill_arrays(small->data, small->linesize, means.data(), AV_PIX_FMT_YUV420P, w, h, 1);
        for (int p = 0; p < 3; ++p) {
            const int pw = p == 0 ? w : cw, ph = p == 0 ? h : ch;
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < pw; ++x) {
                    const uint8_t v = next();
                    small->data[p][y * small->linesize[p] + x] = uint8_t(v + 1);
                    for (int dy = 0; dy < 2; ++dy) {
                        uint8_t* line = big->data[p] + (2 * y + dy) * big->linesize[p];
                        line[2 * x] = v;
                        line[2 * x + 1] = uint8_t(v + 1);
                    }
                }
            }
        }
        PictureConverter halving, plain;
        QImage fromBig = PictureConverter::MakeImage(half);
        QImage fromSmall = PictureConverter::MakeImage(half);
        ASSERT_TRUE(halving.convert(big, &fromBig, PictureConverter::Filter::Fast));
        ASSERT_TRUE(plain.convert(small, &fromSmall, PictureConverter::Filter::Fast));
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            differing += std::memcmp(fromBig.constScanLine(y), fromSmall.constScanLine(y), size_t(w) * 4) != 0;
        }
        EXPECT_EQ(differing, 0);
        av_frame_free(&big);
        av_frame_free(&small);
    }
}

// A picture shown at its own size is turned into RGB straight from the
// decoder's planes when their buffers hold the padded lines the converter
// reads (a decoder's pictures, made by av_frame_get_buffer), and the result
// is the same, byte for byte, as through the planes in between (exactly
// sized planes, which the converter must not read past). Other sizes,
// formats and frames without buffers go through the planes.
TEST(PictureConverter, OwnSizeIsConvertedFromTheDecodersPlanesWithTheSameResult)
{
    const struct
    {
        int width, height;
    } sizes[] = {{640, 360}, {1920, 1080}, {33, 17}, {16, 16}, {958, 538}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const auto tight = MakeSource(s.width, s.height, AV_PIX_FMT_YUV420P);
        ASSERT_TRUE(tight);
        AVFrame* decoded = av_frame_alloc();
        decoded->format = AV_PIX_FMT_YUV420P;
        decoded->width = s.width;
        decoded->height = s.height;
        // The decoders' layout: lines aligned, a few lines of room.
        decoded->height = (s.height + 31) & ~31;
        ASSERT_GE(av_frame_get_buffer(decoded, 64), 0);
        decoded->height = s.height;
        av_image_copy(decoded->data, decoded->linesize, const_cast<const uint8_t**>(tight->frame->data),
                      tight->frame->linesize, AV_PIX_FMT_YUV420P, s.width, s.height);
        const QSize size(s.width, s.height);
        EXPECT_TRUE(PictureConverter::FramePlanesCoverPadding(decoded, size));
        EXPECT_FALSE(PictureConverter::FramePlanesCoverPadding(tight->frame, size)) << "no buffer to check";

        PictureConverter converter;
        QImage direct = PictureConverter::MakeImage(size);
        QImage planes = PictureConverter::MakeImage(size);
        ASSERT_TRUE(converter.convert(decoded, &direct, PictureConverter::Filter::Fast));
        EXPECT_TRUE(converter.convertedFromFramePlanes());
        ASSERT_TRUE(converter.convert(tight->frame, &planes, PictureConverter::Filter::Fast));
        EXPECT_FALSE(converter.convertedFromFramePlanes());
        int differing = 0;
        for (int y = 0; y < s.height; ++y)
            differing += std::memcmp(direct.constScanLine(y), planes.constScanLine(y), size_t(s.width) * 4) != 0;
        EXPECT_EQ(differing, 0);

        // Shown at another size, or a frame whose buffer ends at its last
        // line: through the planes.
        if (s.width >= 4 && s.height >= 4) {
            QImage smaller = PictureConverter::MakeImage(size / 2);
            ASSERT_TRUE(converter.convert(decoded, &smaller, PictureConverter::Filter::Fast));
            EXPECT_FALSE(converter.convertedFromFramePlanes());
        }
        AVFrame* cut = av_frame_clone(decoded);
        cut->buf[0]->size = size_t(cut->data[0] - cut->buf[0]->data) + size_t(cut->linesize[0]) * (s.height - 1) +
                            size_t(s.width);
        EXPECT_FALSE(PictureConverter::FramePlanesCoverPadding(cut, size));
        av_frame_free(&cut);
        av_frame_free(&decoded);
    }
}
