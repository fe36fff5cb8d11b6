// The video decoder of a decode thread: see videodecoder.h.
#include "video/videodecoder.h"
#include "video/fflib.h"

#include "video/ffcompat.h"

#include <QFile>

QString FFmpegThreadErrorText(int code);

namespace {

struct HwType {
    const char* name;
    AVPixelFormat format;
};
// Only names listed here pass initDeviceOther; the format is the surface type GetHwFormat then
// picks from FFmpeg's offer. "qsv" has no row, as it takes its own path through initDeviceQsv.
const HwType kHwTypes[] = {
    {"vdpau", AV_PIX_FMT_VDPAU},
    {"vaapi", AV_PIX_FMT_VAAPI},
    {"dxva2", AV_PIX_FMT_DXVA2_VLD},
    {"videotoolbox", AV_PIX_FMT_VIDEOTOOLBOX},
    {"d3d11va", AV_PIX_FMT_D3D11},
};

}  // namespace

VideoDecoder::~VideoDecoder()
{
    release();
}

// The generic pixel-format callback: the surface format of the device this
// decoder opened.
AVPixelFormat VideoDecoder::GetHwFormat(AVCodecContext* ctx, const AVPixelFormat* formats)
{
    // The opaque pointer was set by initDeviceOther, which is how a static callback finds its
    // decoder. Without a match the function returns AV_PIX_FMT_NONE, so decoding fails instead of
    // slipping into a software format.
    const auto* self = static_cast<const VideoDecoder*>(ctx->opaque);
    for (const AVPixelFormat* p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (self && *p == self->m_hwPixFmt) {
            return *p;
        }
    }
    return AV_PIX_FMT_NONE;
}

// The QSV pixel-format callback: a pool of 32 decoder surfaces on the
// device, sized to the coded picture rounded up to 32.
AVPixelFormat VideoDecoder::GetQsvFormat(AVCodecContext* ctx, const AVPixelFormat* formats)
{
    auto* self = static_cast<VideoDecoder*>(ctx->opaque);
    for (const AVPixelFormat* p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p != AV_PIX_FMT_QSV) {
            continue;
        }
        if (!self || !self->m_hwDevice) {
            return AV_PIX_FMT_NONE;
        }
        AVBufferRef* pool = FF().av_hwframe_ctx_alloc(self->m_hwDevice);
        if (!pool) {
            return AV_PIX_FMT_NONE;
        }
        auto* frames = reinterpret_cast<AVHWFramesContext*>(pool->data);
        // The surface type and the pixel layout inside the surface are separate fields. A coded
        // size of 1280 x 720 gives surfaces of 1280 x 736.
        frames->format = AV_PIX_FMT_QSV;
        frames->sw_format = ctx->sw_pix_fmt;
        frames->width = FFALIGN(ctx->coded_width, 32);
        frames->height = FFALIGN(ctx->coded_height, 32);
        frames->initial_pool_size = 32;
        // The QSV frame type (MFX_MEMTYPE_VIDEO_MEMORY_DECODER_TARGET) is set
        // through the device-specific context, which needs libmfx headers;
        // FFmpeg's default for a decoder pool is the same type.
        if (FF().av_hwframe_ctx_init(pool) < 0) {
            FF().av_buffer_unref(&pool);
            return AV_PIX_FMT_NONE;
        }
        // FFmpeg can call this again when the stream's parameters change, so a former pool is let
        // go first. The context then owns the new reference and frees it with itself; no unref of
        // pool may follow.
        FF().av_buffer_unref(&ctx->hw_frames_ctx);
        ctx->hw_frames_ctx = pool;
        return AV_PIX_FMT_QSV;
    }
    return AV_PIX_FMT_NONE;
}

int VideoDecoder::open(const AVStream* stream, const QString& hardware, const QString& renderNode,
                       bool* softwareFallback, const Log& log)
{
    // This also frees the frames, so allocFrames has to run after open; until then decode returns
    // false.
    release();
    *softwareFallback = false;
    m_decoder = FF().avcodec_find_decoder(stream->codecpar->codec_id);
    bool hwOk = false;
    if (hardware != QLatin1String("none")) {
        hwOk = hardware == QLatin1String("qsv") ? initDeviceQsv(stream, log)
                                                : initDeviceOther(stream, hardware, renderNode, log);
        if (hwOk) {
            m_codec->pkt_timebase = stream->time_base;
            m_codec->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_GLOBAL_HEADER;
            m_codec->flags2 |= AV_CODEC_FLAG2_FAST;
            const int r = FF().avcodec_open2(m_codec, m_decoder, nullptr);
            if (r < 0) {
                log(QStringLiteral("open video codec error %1").arg(FFmpegThreadErrorText(r)));
                hwOk = false;
            }
        }
        if (!hwOk) {
            // The failed attempt may have stopped at different stages. Context, device and surface
            // format are cleared here because openSoftware puts a new context into m_codec and
            // would leak an old one.
            FF().avcodec_free_context(&m_codec);
            FF().av_buffer_unref(&m_hwDevice);
            m_hwPixFmt = AV_PIX_FMT_NONE;
            log(QStringLiteral("hardware decoding unavailable, decoding in software"));
            *softwareFallback = true;
        }
    }
    m_hwActive = hwOk;
    if (hwOk) {
        return 0;
    }
    return openSoftware(stream->codecpar, stream->time_base, log);
}

int VideoDecoder::openSoftware(const AVCodecParameters* par, AVRational timeBase, const Log& log)
{
    // Looked up again, because initDeviceQsv may have replaced m_decoder with the QSV decoder.
    m_decoder = FF().avcodec_find_decoder(par->codec_id);
    if (!m_decoder) {
        log(QStringLiteral("video decoder not found"));
        return AVERROR_DECODER_NOT_FOUND;
    }
    m_codec = FF().avcodec_alloc_context3(m_decoder);
    if (!m_codec) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        return AVERROR(ENOMEM);
    }
    int r = FF().avcodec_parameters_to_context(m_codec, par);
    if (r < 0) {
        log(QStringLiteral("avcodec_parameters_to_context error"));
        return r;
    }
    m_codec->pkt_timebase = timeBase;
    m_codec->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_GLOBAL_HEADER;
    m_codec->flags2 |= AV_CODEC_FLAG2_FAST;
    // The pictures' buffers mapped apart, pooled (picturebuffers.h).
    m_buffers.install(m_codec);
    // One decoder thread per window up to 1080p: frame threading is off
    // (low delay) and a camera's pictures are mostly one slice, so FFmpeg's
    // automatic count (one per core) only adds idle threads: 25 windows
    // would start 200 of them. Larger pictures keep the automatic count.
    m_codec->thread_count = qint64(par->width) * par->height > 1920 * 1088 ? 0 : 1;
    r = FF().avcodec_open2(m_codec, m_decoder, nullptr);
    if (r < 0) {
        log(QStringLiteral("open video codec error %1").arg(FFmpegThreadErrorText(r)));
        return r;
    }
    return 0;
}

bool VideoDecoder::allocFrames()
{
    // Existing frames are kept, so a repeated call allocates nothing new; if one allocation fails,
    // the other frame stays until release.
    if (!m_hwFrame) {
        m_hwFrame = FF().av_frame_alloc();
    }
    if (!m_swFrame) {
        m_swFrame = FF().av_frame_alloc();
    }
    return m_hwFrame && m_swFrame;
}

QString VideoDecoder::decoderName() const
{
    return m_decoder ? QString::fromUtf8(m_decoder->name) : QString();
}

bool VideoDecoder::initDeviceQsv(const AVStream* stream, const Log& log)
{
    // The device stays in m_hwDevice, since GetQsvFormat needs it later to allocate the surface
    // pool.
    int r = FF().av_hwdevice_ctx_create(&m_hwDevice, AV_HWDEVICE_TYPE_QSV, "auto", nullptr, 0);
    if (r < 0) {
        log(QStringLiteral("open the m_strHardware device error %1").arg(FFmpegThreadErrorText(r)));
        return false;
    }
    m_decoder = FF().avcodec_find_decoder_by_name("h264_qsv");
    if (!m_decoder) {
        log(QStringLiteral("video decoder not found"));
        return false;
    }
    m_codec = FF().avcodec_alloc_context3(m_decoder);
    if (!m_codec) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        return false;
    }
    const AVCodecParameters* par = stream->codecpar;
    m_codec->codec_id = AV_CODEC_ID_H264;
    if (par->extradata_size > 0) {
        // FFmpeg requires the zeroed padding, as its bitstream readers may read past the end of
        // the data. The buffer must come from its allocator because the context frees it.
        m_codec->extradata =
            static_cast<uint8_t*>(FF().av_mallocz(size_t(par->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!m_codec->extradata) {
            return false;
        }
        memcpy(m_codec->extradata, par->extradata, size_t(par->extradata_size));
        m_codec->extradata_size = par->extradata_size;
    }
    m_codec->opaque = this;
    m_codec->get_format = GetQsvFormat;
    m_hwPixFmt = AV_PIX_FMT_QSV;
    return true;
}

bool VideoDecoder::initDeviceOther(const AVStream* stream, const QString& hardware, const QString& renderNode, const Log& log)
{
    // "videotoolbox" names the platform's hardware decoder: VAAPI on the
    // configured render node here.
    QString name = hardware;
    QByteArray device;
    if (name == QLatin1String("videotoolbox") || name == QLatin1String("vaapi")) {
        name = QStringLiteral("vaapi");
        const QString& node = renderNode;
        if (node.isEmpty() || !QFile::exists(node)) {
            log(QStringLiteral("open the m_strHardware device error %1").arg(QStringLiteral("no render node")));
            return false;
        }
        device = node.toUtf8();
    }
    const AVHWDeviceType type = FF().av_hwdevice_find_type_by_name(name.toUtf8().constData());
    AVPixelFormat format = AV_PIX_FMT_NONE;
    // Both tests must hold: FFmpeg knows the device type, and the table knows its surface format.
    for (const HwType& t : kHwTypes) {
        if (type != AV_HWDEVICE_TYPE_NONE && name == QLatin1String(t.name)) {
            format = t.format;
        }
    }
    m_hwPixFmt = format;
    if (format == AV_PIX_FMT_NONE) {
        log(QStringLiteral("cannot support m_strHardware"));
        return false;
    }
    m_codec = FF().avcodec_alloc_context3(m_decoder);
    if (!m_codec) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        return false;
    }
    if (FF().avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        log(QStringLiteral("avcodec_parameters_to_context error"));
        return false;
    }
    m_codec->opaque = this;
    m_codec->get_format = GetHwFormat;
    AVBufferRef* ref = nullptr;
    // For names other than "vaapi" device is empty, and the null pointer asks FFmpeg for its
    // default device.
    const int r = FF().av_hwdevice_ctx_create(&ref, type, device.isEmpty() ? nullptr : device.constData(), nullptr, 0);
    if (r < 0) {
        log(QStringLiteral("open the m_strHardware device error %1").arg(FFmpegThreadErrorText(r)));
        return false;
    }
    // The context receives a reference of its own and the local one is dropped, so m_hwDevice
    // stays null on this path and the context lets go of the device when it is freed.
    m_codec->hw_device_ctx = FF().av_buffer_ref(ref);
    FF().av_buffer_unref(&ref);
    return m_codec->hw_device_ctx != nullptr;
}

// Returns false with *result untouched when the context or the frame is absent or, in software,
// when the packet is refused. Otherwise *result tells the outcome: in software 0 for a new picture
// or else the receive error, in hardware 1 when receiving ended or a negative code. A hardware
// caller therefore cannot tell from *result whether a picture came out.
bool VideoDecoder::decode(AVPacket* packet, int* result, const Log& log)
{
    if (!m_codec || !m_swFrame) {
        return false;
    }
    int forced = m_forcedErrors.load();
    // A failed exchange reloads forced, so a call takes one from the count and does not push it
    // below zero, even if another thread changes it meanwhile. With a count of 2, the next two
    // calls report EINVAL and the decoder does not see their packets.
    while (forced > 0 && !m_forcedErrors.compare_exchange_weak(forced, forced - 1)) {
    }
    if (forced > 0) {
        *result = AVERROR(EINVAL);
        return true;
    }

    if (!m_hwActive) {
        const int sent = FF().avcodec_send_packet(m_codec, packet);
        if (sent < 0) {
            return false;
        }
        bool got = false;
        int r = 0;
        // m_hwFrame serves as the receiving frame here too, although the picture is in system
        // memory. The loop empties the decoder and keeps the latest picture.
        for (;;) {
            r = FF().avcodec_receive_frame(m_codec, m_hwFrame);
            if (r < 0) {
                break;
            }
            // av_frame_move_ref expects an empty target; without the unref the old picture's
            // buffers would leak.
            FF().av_frame_unref(m_swFrame);
            FF().av_frame_move_ref(m_swFrame, m_hwFrame);
            got = true;
        }
        // When nothing came out, the flag and the previous picture in m_swFrame stay as they were.
        if (got) {
            m_swFrameValid = true;
        }
        *result = got ? 0 : r;
        return true;
    }

    int sent = FF().avcodec_send_packet(m_codec, packet);
    if (sent < 0) {
        log(QStringLiteral("Error during decoding"));
        *result = sent;
        return true;
    }
    int step = 0;
    for (;;) {
        const int r = FF().avcodec_receive_frame(m_codec, m_hwFrame);
        if (r >= 0 && m_hwFrame->data[0] && m_hwFrame->data[1] && m_hwFrame->data[2] &&
            m_hwFrame->format != m_hwPixFmt) {
            // Planar pictures in system memory instead of surfaces.
            FF().av_frame_unref(m_hwFrame);
            step = -1;
            break;
        }
        if (r == AVERROR_EOF || r == AVERROR(EAGAIN)) {
            // The normal end: the decoder has given what it has, whether or not a picture was
            // transferred in this call.
            step = 1;
            break;
        }
        if (r < 0) {
            log(QStringLiteral("Error during decoding"));
            step = 1;
            break;
        }
        // With an empty target, the transfer allocates the buffers and chooses the pixel format
        // itself.
        FF().av_frame_unref(m_swFrame);
        const int t = FF().av_hwframe_transfer_data(m_swFrame, m_hwFrame, 0);
        // The surface is let go before the transfer's result is looked at, so the error path does
        // not hold it either.
        FF().av_frame_unref(m_hwFrame);
        if (t < 0) {
            log(QStringLiteral("Error transferring the data to system memory"));
            FF().av_frame_unref(m_swFrame);
            m_swFrameValid = false;
            step = t;
            break;
        }
        m_swFrameValid = true;
    }
    *result = step;
    return true;
}

void VideoDecoder::flush()
{
    if (m_codec) {
        // Drops the decoder's buffered pictures and references but keeps it open. The frames lose
        // their content and stay allocated, so decode can go on without another open or
        // allocFrames.
        FF().avcodec_flush_buffers(m_codec);
    }
    if (m_hwFrame) {
        FF().av_frame_unref(m_hwFrame);
    }
    if (m_swFrame) {
        FF().av_frame_unref(m_swFrame);
    }
    m_swFrameValid = false;
}

void VideoDecoder::release()
{
    // Frames and context go first because they can still hold buffers from m_buffers or surfaces
    // of the device. The FFmpeg calls accept null pointers and reset what they free, so a repeated
    // release, as from open and then the destructor, finds nothing left to free.
    FF().av_frame_free(&m_hwFrame);
    FF().av_frame_free(&m_swFrame);
    FF().avcodec_free_context(&m_codec);
    m_buffers.release();
    FF().av_buffer_unref(&m_hwDevice);
    m_hwPixFmt = AV_PIX_FMT_NONE;
    m_hwActive = false;
    m_swFrameValid = false;
    // Codec descriptors belong to FFmpeg, so the pointer is dropped without a free.
    m_decoder = nullptr;
}
