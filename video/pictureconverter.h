// PictureConverter: a decoded picture to a 32-bit RGB image (BGRA bytes,
// QImage::Format_RGB32) at the size it is shown.
//
// A YUV picture is converted in two steps: scaled to the shown size as YUV
// 4:2:0 planes (swscale's vectorised planar scaler, or an exact 2 x 2
// average where the picture is shown at exactly half its size with the fast
// filter), then turned into RGB at that size by swscale's vectorised
// unscaled converter. swscale's one-step scaled path to RGB writes its
// output in plain C: the two steps cost about four fifths of it (an exact
// half less than a third).
//
// The unscaled converter works in groups of 8 pixels and pairs of lines: at
// a width that is not a multiple of 8 it leaves the last columns unwritten,
// and it reads and writes whole groups. So every line of the planes and of
// the image has room for a multiple of 32 pixels (LinePixels) and every
// buffer an even number of lines (BufferLines): the converter always runs
// at that padded size, inside buffers made for it. The image shows the
// first width pixels of each line through its bytesPerLine; what lies
// beyond is never shown.
//
// RGB and palette pictures (still images, MJPEG in RGB) are converted in one
// step as before.
//
// One converter belongs to one thread (the decode thread); it keeps its
// scalers and planes from picture to picture and follows every change of
// size or format.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

class PictureConverter
{
public:
    // The scaler the user chose.
    enum class Filter { Fast, Bilinear, Bicubic };

    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // The layout of a converted picture `size` large: lines of
    // LinePixels(width) pixels (BytesPerLine bytes), BufferLines(height)
    // lines, BufferBytes in all.
    static int LinePixels(int width);
    static int BytesPerLine(int width) { return LinePixels(width) * 4; }
    static int BufferLines(int height);
    static size_t BufferBytes(const QSize& size);
    // An RGB32 image of `size` with that layout (its pixels from av_malloc,
    // freed with the image); null for an empty size or when out of memory.
    static QImage MakeImage(const QSize& size);

    // Converts `frame` (any pixel format swscale reads) to `size` into dst,
    // a buffer of BufferBytes(size) bytes laid out as above. Every pixel of
    // the first size.width() columns of the first size.height() lines is
    // written; the rest of the buffer may be. False when the picture cannot
    // be converted (an unknown format, out of memory).
    bool convert(const AVFrame* frame, const QSize& size, Filter filter, uint8_t* dst);
    // The same into an image made by MakeImage (whose size is the size
    // converted to). The image must not be shared.
    bool convert(const AVFrame* frame, QImage* image, Filter filter);

    // Lets the scalers and planes go (the next picture makes them again).
    void reset();

private:
    bool makePlanes(const QSize& size);
    void planeLayout(const QSize& size, uint8_t* planes[4], int lines[4]) const;
    bool scaleToPlanes(const AVFrame* frame, const QSize& size, Filter filter);
    bool convertDirect(const AVFrame* frame, const QSize& size, Filter filter, uint8_t* dst);

    SwsContext* m_scale = nullptr;   // the picture to YUV 4:2:0 planes
    SwsContext* m_rgb = nullptr;     // the planes to BGRA, unscaled
    SwsContext* m_direct = nullptr;  // RGB and palette pictures to BGRA
    uint8_t* m_planes = nullptr;     // Y, U, V at the padded layout
    QSize m_planesSize;              // the size they were made for
};
