// The renderers' hold on decoded frames, without drawing (offscreen, no
// OpenGL): a frame handed over stays referenced until the next one, clear(),
// stop() or the renderer's end, and nothing more; frames of other formats
// are refused. Drawing is tested under Xvfb in tests/video_gl.
#include "video/nv12widget.h"
#include "video/yuvwidget.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <memory>

namespace {

// av_frame_free wants the address of the pointer and nulls it, so it gets the by-value parameter
// f. Freeing the frame also drops its reference to the pixel buffers.
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Returns an owned frame with its own reference-counted buffers, or null if they can't be
// allocated; callers assert on it. The pixels are left unset, as these tests look only at
// references, formats and sizes.
FramePtr MakeFrame(AVPixelFormat format, int width, int height)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Format, width and height must be set before this call, which works out the planes from them.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

// Counts the holders of the first plane's buffer, which stands for the whole frame. The frame must
// have buffers, since buf[0] is dereferenced.
int References(const AVFrame* frame)
{
    return av_buffer_get_ref_count(frame->buf[0]);
}

TEST(RendererFrames, YuvHoldsOneReferenceUntilTheNextFrameOrClear)
{
    auto widget = std::make_unique<YuvWidget>();
    // The two frames differ in format and size, so the getters below show which one the widget
    // holds.
    FramePtr first = MakeFrame(AV_PIX_FMT_YUV420P, 64, 48);
    FramePtr second = MakeFrame(AV_PIX_FMT_YUV422P, 32, 16);
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(widget->showFrame(first.get()));
    // One reference is the test's own, the other the widget's.
    EXPECT_EQ(References(first.get()), 2);
    EXPECT_FALSE(widget->isYuyv());
    EXPECT_EQ(widget->frameWidth(), 64);

    ASSERT_TRUE(widget->showFrame(second.get()));
    EXPECT_EQ(References(first.get()), 1) << "the previous frame is let go";
    EXPECT_EQ(References(second.get()), 2);
    EXPECT_TRUE(widget->isYuyv());
    EXPECT_EQ(widget->frameHeight(), 16);

    // The same frame again: still one reference of the widget's own.
    ASSERT_TRUE(widget->showFrame(second.get()));
    EXPECT_EQ(References(second.get()), 2);

    widget->clear();
    EXPECT_EQ(References(second.get()), 1);
    EXPECT_EQ(widget->frameWidth(), 0);

    // Neither clear() nor stop() is final: the widget takes a frame again after each.
    ASSERT_TRUE(widget->showFrame(first.get()));
    widget->stop();
    EXPECT_EQ(References(first.get()), 1);

    ASSERT_TRUE(widget->showFrame(first.get()));
    widget.reset();
    EXPECT_EQ(References(first.get()), 1) << "the renderer's end lets go";
}

TEST(RendererFrames, Nv12HoldsOneReferenceUntilTheNextFrameOrClear)
{
    auto widget = std::make_unique<Nv12Widget>();
    FramePtr frame = MakeFrame(AV_PIX_FMT_NV12, 64, 48);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(widget->showFrame(frame.get()));
    EXPECT_EQ(References(frame.get()), 2);
    widget->clear();
    EXPECT_EQ(References(frame.get()), 1);
    ASSERT_TRUE(widget->showFrame(frame.get()));
    widget.reset();
    EXPECT_EQ(References(frame.get()), 1);
}

TEST(RendererFrames, OtherFormatsAndEmptyFramesAreRefused)
{
    YuvWidget yuv;
    Nv12Widget nv12;
    struct Case {
        AVPixelFormat format;
        bool yuvTakes;
        bool nv12Takes;
    };
    // The J formats are the full-range variants with the same plane layout. NV21 differs from NV12
    // only in the order of its chroma bytes, yet is refused.
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, true, false},  {AV_PIX_FMT_YUVJ420P, true, false}, {AV_PIX_FMT_YUV422P, true, false},
        {AV_PIX_FMT_YUVJ422P, true, false}, {AV_PIX_FMT_NV12, false, true},     {AV_PIX_FMT_YUV444P, false, false},
        {AV_PIX_FMT_RGB24, false, false},   {AV_PIX_FMT_NV21, false, false},
    };
    for (const Case& c : cases) {
        FramePtr frame = MakeFrame(c.format, 16, 8);
        ASSERT_TRUE(frame);
        EXPECT_EQ(yuv.showFrame(frame.get()), c.yuvTakes) << av_get_pix_fmt_name(c.format);
        EXPECT_EQ(nv12.showFrame(frame.get()), c.nv12Takes) << av_get_pix_fmt_name(c.format);
    }
    // Both widgets took frames in the loop, so they are cleared for the zero widths at the end to
    // show that refused frames set no size.
    yuv.clear();
    nv12.clear();
    FramePtr empty(av_frame_alloc());
    // An accepted format, so the refusal comes from the missing planes and size.
    empty->format = AV_PIX_FMT_YUV420P;
    EXPECT_FALSE(yuv.showFrame(empty.get())) << "no planes, no size";
    EXPECT_FALSE(yuv.showFrame(nullptr));
    EXPECT_FALSE(nv12.showFrame(nullptr));
    EXPECT_EQ(yuv.frameWidth(), 0);
    EXPECT_EQ(nv12.frameWidth(), 0);
}

TEST(RendererFrames, ChromaPlanesAreTheIntegerHalf)
{
    struct Case {
        int width, height;
        bool yuyv;
        QSize chroma;
    };
    // Odd sizes round down: 1281x721 gives 640x360. With yuyv set only the width is halved, so the
    // height stays 721.
    const Case cases[] = {{1280, 720, false, {640, 360}}, {1281, 721, false, {640, 360}},
                          {1281, 721, true, {640, 721}},  {1, 1, false, {0, 0}},
                          {640, 360, true, {320, 360}}};
    for (const Case& c : cases)
        EXPECT_EQ(YuvWidget::ChromaSize(c.width, c.height, c.yuyv), c.chroma) << c.width << "x" << c.height;
    EXPECT_EQ(Nv12Widget::UvRowLength(0), 0);
    EXPECT_EQ(Nv12Widget::UvRowLength(1280), 640);
    EXPECT_EQ(Nv12Widget::UvRowLength(1344), 672);
}

}  // namespace
