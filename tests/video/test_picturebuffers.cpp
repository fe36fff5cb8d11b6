// The software decoder's picture buffers: mapped apart and pooled, the same
// pictures as FFmpeg's own buffers give, and every mapping gone once the
// decoder and the last picture that used it are.
#include "media_fixtures.h"
#include "video/picturebuffers.h"
#include "video/videodecoder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <cstring>
#include <vector>

namespace {

// The visible pixels of every plane of every decoded picture.
using Pictures = std::vector<std::vector<uint8_t>>;

// Copies row by row without the bytes past the visible width: linesize may be larger than the
// width and differ between the two allocators, so comparing whole planes would set equal pictures
// apart. It expects three 8-bit planes with chroma halved both ways, as the clip's yuv420p has.
std::vector<uint8_t> Visible(const AVFrame* frame)
{
    std::vector<uint8_t> out;
    for (int p = 0; p < 3; ++p) {
        // Halves round up so that an odd side keeps its last chroma sample. A 318x178 picture
        // gives 318 * 178 luma bytes and twice 159 * 89 chroma bytes, 84906 in all.
        const int w = p == 0 ? frame->width : (frame->width + 1) / 2;
        const int h = p == 0 ? frame->height : (frame->height + 1) / 2;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), frame->data[p] + y * frame->linesize[p], frame->data[p] + y * frame->linesize[p] + w);
    }
    return out;
}

// Decodes the file's video with VideoDecoder (our buffers) or with a plain
// context (FFmpeg's); keeps a reference to the last picture in *last.
Pictures Decode(const QString& file, bool ours, AVFrame** last)
{
    Pictures pictures;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, file.toUtf8().constData(), nullptr, nullptr) < 0)
        return pictures;
    avformat_find_stream_info(fmt, nullptr);
    const AVStream* stream = fmt->streams[0];
    VideoDecoder decoder;
    AVCodecContext* plain = nullptr;
    AVCodecContext* ctx = nullptr;
    if (ours) {
        if (decoder.openSoftware(stream->codecpar, stream->time_base, [](const QString&) {}) < 0)
            return pictures;
        ctx = decoder.context();
    } else {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        plain = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(plain, stream->codecpar);
        plain->thread_count = 1;
        avcodec_open2(plain, codec, nullptr);
        ctx = plain;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no picture or several, so this receives until the decoder reports an
    // error, which is also how it says that it needs more input or has ended.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            pictures.push_back(Visible(frame));
            // av_frame_ref needs an empty destination, or the reference held there would leak.
            // Letting go here also means that only one earlier picture is held while decoding goes
            // on.
            av_frame_unref(*last);
            av_frame_ref(*last, frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, packet) >= 0) {
        if (avcodec_send_packet(ctx, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet starts the flush: pictures held back for reordering come out only now, and
    // without it the count could fall short.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&plain);
    // The decoder goes while *last still holds its reference, so the caller can check that a
    // picture's buffers outlive it.
    decoder.release();
    avformat_close_input(&fmt);
    return pictures;
}

TEST(PictureBuffers, DecodedPicturesMatchFFmpegsBuffersAndEveryMappingEnds)
{
    if (!media::HaveTools())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    // An odd size (the decoder's alignment at work), a few key frames.
    ASSERT_EQ(media::Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc2=size=318x178:rate=25:duration=2"), QStringLiteral("-c:v"),
                             QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("12"),
                             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), file}),
              0);

    AVFrame* theirsLast = av_frame_alloc();
    const Pictures theirs = Decode(file, false, &theirsLast);
    // 25 pictures a second for 2 seconds.
    ASSERT_EQ(theirs.size(), 50u);

    // The counts are compared as differences from here, so mappings made before this decode don't
    // matter.
    const uint64_t mapped = PictureBuffers::Mapped();
    const uint64_t unmapped = PictureBuffers::Unmapped();
    AVFrame* oursLast = av_frame_alloc();
    const Pictures ours = Decode(file, true, &oursLast);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_TRUE(ours[i] == theirs[i]) << "picture " << i;
    const uint64_t made = PictureBuffers::Mapped() - mapped;
    EXPECT_GE(made, 3u) << "the pictures came from mapped buffers";
    // One new mapping for each plane of each picture would come to 50 * 3 = 150, well over this
    // limit of 60.
    EXPECT_LE(made, 3u * 20) << "reused from picture to picture, not one per picture";
    EXPECT_EQ(oursLast->width, 318);
    EXPECT_LT(PictureBuffers::Unmapped() - unmapped, made) << "the last picture still holds its buffers";
    // This drops the last reference to our buffers, so it has to come between the two checks of
    // the unmapped count.
    av_frame_free(&oursLast);
    EXPECT_EQ(PictureBuffers::Unmapped() - unmapped, made) << "the decoder and its last picture gone: all unmapped";
    av_frame_free(&theirsLast);
}

}  // namespace
