// PictureConverter: a decoded picture to a 32-bit RGB image (BGRA bytes,
// QImage::Format_RGB32) at the size it is shown.
//
// A YUV 4:2:0 picture shown at its own size is turned into RGB straight
// from the decoder's planes (no copy in between) when their buffers have
// room for the padded reads described below. Any other YUV picture is
// converted in two steps: scaled to the shown size as YUV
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

    // The size a picture of `source` pixels (format `format`) is converted
    // to when the window shows it at `shown` (PictureMailbox::PictureSize):
    // an exact half or quarter of the source when that lies at most
    // kEdgePixels beyond `shown` on each side (and never short of it), so
    // that the cheap paths take it (the 2 x 2 means of an exact half, the
    // exact line step of a quarter); else `shown`. The window paints such a
    // picture pixel for pixel from its area's corner and its border covers
    // the extra column and line (a 960x540 window less its 1-pixel border
    // shows a 1080p stream converted at 960x540, not 959x539). Only with
    // the fast filter and planar YUV 4:2:0: the other filters have no cheap
    // path to take, and a picture made with them stays exactly its size.
    static QSize ConversionSize(const QSize& source, const QSize& shown, Filter filter, int format);
    static constexpr int kEdgePixels = 1;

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

    // The last YUV picture was turned into RGB straight from the frame's
    // own planes (shown at its own size), without the planes in between.
    bool convertedFromFramePlanes() const { return m_fromFrame; }
    static bool FramePlanesCoverPadding(const AVFrame* frame, const QSize& size);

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
    bool m_fromFrame = false;
};

// A few reused images of the converter's layout for one converting thread:
// an image whose pixels nobody else holds any more (the window let it go
// and none waits) is written again, so no picture costs a fresh buffer and
// its page faults. take() moves an image out of its slot (writing to it
// copies nothing); put() gives it back once converted.
class PictureImagePool
{
public:
    // An image of `size` from the pool that nobody else holds, else a new
    // one for the slot of the oldest; *slot is where put() gives it back.
    QImage take(const QSize& size, int* slot);
    void put(int slot, const QImage& image);
    void clear();

private:
    QImage m_images[3];
    int m_next = 0;
};

