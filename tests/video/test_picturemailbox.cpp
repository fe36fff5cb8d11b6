// The latest-picture mailbox between a decode thread and its window: the
// size pictures are converted to, one picture waiting at most (a newer one
// replaces it and is counted), one call of the window per waiting picture,
// the kept frame for full-size snapshots, and the end of all that at
// detach().
#include "qt_wait.h"
#include "video/picturemailbox.h"
#include "video/picturepaintpacer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include <cstring>

namespace {

class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void ready() { ++calls; }
};

AVFrame* GreyFrame(int width, int height, uint8_t luma)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], luma, size_t(width));
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < (height + 1) / 2; ++y)
            std::memset(frame->data[p] + y * frame->linesize[p], 128, size_t((width + 1) / 2));
    return frame;
}

PictureMailbox::Picture Picture(int width, int height)
{
    PictureMailbox::Picture p;
    p.image = QImage(width, height, QImage::Format_RGB32);
    p.source = QSize(1920, 1080);
    return p;
}

TEST(PictureMailbox, PictureSizeFollowsTheBoxAndTheAspectRatio)
{
    struct Case
    {
        QSize natural;
        QSize box;
        bool keepAspect;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {}, false, {1920, 1080}},           // no box: own size
        {{1920, 1080}, {378, 206}, false, {378, 206}},     // stretched into the box
        {{1920, 1080}, {400, 400}, true, {400, 225}},      // fitted at its ratio
        {{1080, 1920}, {400, 400}, true, {225, 400}},
        {{640, 360}, {1920, 1080}, false, {1920, 1080}},   // full screen: up to the box
        {{1920, 1080}, {1, 1}, true, {1, 1}},
        {{1920, 1080}, {3000, 1}, true, {1, 1}},           // at least one pixel
        {{0, 1080}, {400, 400}, false, {}},                // no picture
        {{1920, 1080}, {20000, 10}, false, {PictureMailbox::kMaxSide, 10}},
    };
    for (const Case& c : cases) {
        PictureMailbox::Target target;
        target.box = c.box;
        target.keepAspect = c.keepAspect;
        EXPECT_EQ(PictureMailbox::PictureSize(c.natural, target), c.expected)
            << c.natural.width() << "x" << c.natural.height() << " in " << c.box.width() << "x"
            << c.box.height() << (c.keepAspect ? " keeping its ratio" : "");
    }
}

TEST(PictureMailbox, OneWaitsANewerOneReplacesItAndTheWindowIsToldOnce)
{
    // Windows of earlier tests may have left the paint pacer collecting.
    ASSERT_TRUE(WaitFor([] { return !PicturePaintPacer::Collecting(); }, 2000));
    Receiver receiver;
    PictureMailbox box;
    EXPECT_FALSE(box.attached());
    box.attach(&receiver, "ready");
    EXPECT_TRUE(box.attached());

    box.post(Picture(10, 10));
    box.post(Picture(20, 20));
    box.post(Picture(30, 30));
    EXPECT_EQ(box.posted(), 3);
    EXPECT_EQ(box.dropped(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 1) << "one call for the waiting picture, not one per picture";

    PictureMailbox::Picture out;
    ASSERT_TRUE(box.take(&out));
    EXPECT_EQ(out.image.size(), QSize(30, 30)) << "the latest picture";
    EXPECT_EQ(out.source, QSize(1920, 1080));
    EXPECT_FALSE(box.take(&out)) << "nothing waits any more";

    // After a take the next picture tells the window again.
    box.post(Picture(40, 40));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 2);

    // Detached: the waiting picture goes, nobody is told.
    box.detach();
    EXPECT_FALSE(box.attached());
    EXPECT_FALSE(box.take(&out));
    box.post(Picture(50, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 2);
}

TEST(PictureMailbox, ADroppedPictureReleasesItsPixelsAndItsFrame)
{
    PictureMailbox box;
    AVFrame* frame = GreyFrame(32, 16, 200);
    ASSERT_NE(frame, nullptr);
    PictureMailbox::Picture first = Picture(8, 8);
    const QImage held = first.image;
    first.frame = av_frame_clone(frame);
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 2);
    box.post(first);
    first = PictureMailbox::Picture();
    EXPECT_FALSE(held.isDetached()) << "the waiting picture shares the pixels";
    box.post(Picture(8, 8));
    EXPECT_TRUE(held.isDetached()) << "replaced: its pixels are free for the converter again";
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 1) << "and its frame reference is released";
    av_frame_free(&frame);
}

TEST(PictureMailbox, FullPictureComesFromTheKeptFrameAtItsOwnSize)
{
    PictureMailbox box;
    EXPECT_TRUE(box.fullPicture().isNull()) << "no frame kept yet";
    AVFrame* frame = GreyFrame(64, 32, 235);
    ASSERT_NE(frame, nullptr);

    struct Case
    {
        int rotate;
        QSize expected;
    };
    for (const Case& c : {Case{0, {64, 32}}, Case{90, {32, 64}}, Case{180, {64, 32}}}) {
        box.keepFrame(frame, c.rotate);
        EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 2) << "one reference kept, not a copy";
        const QImage full = box.fullPicture();
        ASSERT_EQ(full.size(), c.expected) << c.rotate;
        EXPECT_GT(qGray(full.pixel(full.width() / 2, full.height() / 2)), 200) << "a light grey picture";
    }
    box.clear();
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 1);
    EXPECT_TRUE(box.fullPicture().isNull());
    box.keepFrame(frame, 0);
    box.detach();
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 1) << "detach lets the frame go";
    av_frame_free(&frame);
}

// Each picture's kept frame takes the record the one before let go: the
// earlier picture's buffers go back (its reference released), the record
// stays for the next picture, and a null frame releases the last one.
TEST(PictureMailbox, KeptFramesReuseTheirRecordAndReleaseTheEarlierPicture)
{
    PictureMailbox box;
    AVFrame* first = GreyFrame(64, 32, 50);
    AVFrame* second = GreyFrame(64, 32, 200);
    ASSERT_TRUE(first && second);
    box.keepFrame(first, 0);
    EXPECT_FALSE(box.keepsSpareFrame());
    box.keepFrame(second, 0);
    EXPECT_EQ(av_buffer_get_ref_count(first->buf[0]), 1) << "the earlier picture is let go";
    EXPECT_EQ(av_buffer_get_ref_count(second->buf[0]), 2);
    EXPECT_TRUE(box.keepsSpareFrame()) << "its record waits for the next picture";
    EXPECT_GT(qGray(box.fullPicture().pixel(10, 10)), 180) << "the latest picture is the kept one";
    box.keepFrame(first, 0);
    EXPECT_TRUE(box.keepsSpareFrame());
    EXPECT_EQ(av_buffer_get_ref_count(second->buf[0]), 1);
    EXPECT_LT(qGray(box.fullPicture().pixel(10, 10)), 80);
    box.keepFrame(nullptr, 0);
    EXPECT_EQ(av_buffer_get_ref_count(first->buf[0]), 1);
    EXPECT_TRUE(box.fullPicture().isNull());
    av_frame_free(&first);
    av_frame_free(&second);
}

// Pictures posted from another thread arrive in order of posting, and the
// window sees at most the latest: what it takes never goes backwards.
TEST(PictureMailbox, PostsFromTheDecodeThreadNeverGoBackwards)
{
    ASSERT_TRUE(WaitFor([] { return !PicturePaintPacer::Collecting(); }, 2000));
    Receiver receiver;
    PictureMailbox box;
    box.attach(&receiver, "ready");
    constexpr int kPictures = 500;
    QThread* poster = QThread::create([&box] {
        for (int i = 1; i <= kPictures; ++i) {
            PictureMailbox::Picture p;
            p.image = QImage(1, 1, QImage::Format_RGB32);
            p.source = QSize(i, 1);
            box.post(p);
        }
    });
    poster->start();
    int last = 0;
    int taken = 0;
    bool finished = false;
    while (last < kPictures) {
        // Whether the poster had ended before this look into the box.
        finished = poster->isFinished();
        QCoreApplication::processEvents();
        PictureMailbox::Picture p;
        if (box.take(&p)) {
            EXPECT_GT(p.source.width(), last);
            last = p.source.width();
            ++taken;
        } else if (finished) {
            break;
        }
    }
    poster->wait(10000);
    delete poster;
    EXPECT_EQ(last, kPictures) << "the last picture arrives";
    EXPECT_EQ(box.posted(), kPictures);
    EXPECT_EQ(box.dropped() + taken, kPictures) << "every picture was either taken or counted as dropped";
}

}  // namespace

#include "test_picturemailbox.moc"
