// Video decoding of the decode thread: the decoder in software or on a
// hardware device, the conversion of each picture to a 32-bit RGB image and
// the count of failed decode steps that asks for software decoding.
#include "video/ffmpegsync.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

#include <QFile>
#include <QTransform>

QString FFmpegThreadErrorText(int code);

namespace {

// The generic pixel-format callback: the surface format of the device the
// thread opened (kept per decoder, in the thread's state).
AVPixelFormat GetHwFormat(AVCodecContext* ctx, const AVPixelFormat* formats)
{
    const auto* d = static_cast<const FFmpegThread::Private*>(ctx->opaque);
    for (const AVPixelFormat* p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (d && *p == d->video.hwPixFmt) {
            return *p;
        }
    }
    return AV_PIX_FMT_NONE;
}

// The QSV pixel-format callback: a pool of 32 decoder surfaces on the
// device, sized to the coded picture rounded up to 32.
AVPixelFormat GetQsvFormat(AVCodecContext* ctx, const AVPixelFormat* formats)
{
    auto* d = static_cast<FFmpegThread::Private*>(ctx->opaque);
    for (const AVPixelFormat* p = formats; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p != AV_PIX_FMT_QSV) {
            continue;
        }
        if (!d || !d->video.hwDeviceRef) {
            return AV_PIX_FMT_NONE;
        }
        AVBufferRef* pool = av_hwframe_ctx_alloc(d->video.hwDeviceRef);
        if (!pool) {
            return AV_PIX_FMT_NONE;
        }
        auto* frames = reinterpret_cast<AVHWFramesContext*>(pool->data);
        frames->format = AV_PIX_FMT_QSV;
        frames->sw_format = ctx->sw_pix_fmt;
        frames->width = FFALIGN(ctx->coded_width, 32);
        frames->height = FFALIGN(ctx->coded_height, 32);
        frames->initial_pool_size = 32;
        // The QSV frame type (MFX_MEMTYPE_VIDEO_MEMORY_DECODER_TARGET) is set
        // through the device-specific context, which needs libmfx headers;
        // FFmpeg's default for a decoder pool is the same type.
        if (av_hwframe_ctx_init(pool) < 0) {
            av_buffer_unref(&pool);
            return AV_PIX_FMT_NONE;
        }
        av_buffer_unref(&ctx->hw_frames_ctx);
        ctx->hw_frames_ctx = pool;
        return AV_PIX_FMT_QSV;
    }
    return AV_PIX_FMT_NONE;
}

struct HwType {
    const char* name;
    AVPixelFormat format;
};
const HwType kHwTypes[] = {
    {"vdpau", AV_PIX_FMT_VDPAU},
    {"vaapi", AV_PIX_FMT_VAAPI},
    {"dxva2", AV_PIX_FMT_DXVA2_VLD},
    {"videotoolbox", AV_PIX_FMT_VIDEOTOOLBOX},
    {"d3d11va", AV_PIX_FMT_D3D11},
};

}  // namespace

// The widget learns the picture size on its own thread (its slot
// triggerResizeEvent(), when it has one).
void FFmpegThread::notifyWidgetResize()
{
    QPointer<QWidget> widget = d->widget;
    if (widget && widget->metaObject()->indexOfMethod("triggerResizeEvent()") >= 0) {
        QMetaObject::invokeMethod(widget.data(), "triggerResizeEvent", Qt::QueuedConnection);
    }
}

bool FFmpegThread::initSoftwareDecoder(const AVCodecParameters* par)
{
    d->video.videoDecoder = avcodec_find_decoder(par->codec_id);
    if (!d->video.videoDecoder) {
        log(QStringLiteral("video decoder not found"));
        d->lastError = AVERROR_DECODER_NOT_FOUND;
        return false;
    }
    d->video.videoCodecCtx = avcodec_alloc_context3(d->video.videoDecoder);
    if (!d->video.videoCodecCtx) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        d->lastError = AVERROR(ENOMEM);
        return false;
    }
    const int r = avcodec_parameters_to_context(d->video.videoCodecCtx, par);
    if (r < 0) {
        log(QStringLiteral("avcodec_parameters_to_context error"));
        d->lastError = r;
        return false;
    }
    return true;
}

// The software decoder of a stream of these parameters and time base,
// opened (videoCodecCtx).
bool FFmpegThread::openSoftwareDecoder(const AVCodecParameters* par, AVRational timeBase)
{
    if (!initSoftwareDecoder(par)) {
        return false;
    }
    d->video.videoCodecCtx->pkt_timebase = timeBase;
    d->video.videoCodecCtx->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_GLOBAL_HEADER;
    d->video.videoCodecCtx->flags2 |= AV_CODEC_FLAG2_FAST;
    // One decoder thread per window up to 1080p: frame threading is off
    // (low delay) and a camera's pictures are mostly one slice, so FFmpeg's
    // automatic count (one per core) only adds idle threads: 25 windows
    // would start 200 of them. Larger pictures keep the automatic count.
    d->video.videoCodecCtx->thread_count = qint64(par->width) * par->height > 1920 * 1088 ? 0 : 1;
    const int r = avcodec_open2(d->video.videoCodecCtx, d->video.videoDecoder, nullptr);
    if (r < 0) {
        log(QStringLiteral("open video codec error %1").arg(FFmpegThreadErrorText(r)));
        d->lastError = r;
        return false;
    }
    return true;
}

bool FFmpegThread::initVideo()
{
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(d->input.formatCtx, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) {
        log(QStringLiteral("find video stream index error"));
        d->lastError = AVERROR_STREAM_NOT_FOUND;
        return false;
    }
    d->input.videoIndex = index;
    d->video.videoDecoder = decoder;
    const AVStream* stream = d->input.formatCtx->streams[index];
    d->input.videoTimeBase = stream->time_base;
    d->input.mjpegFormat = stream->codecpar->codec_id == AV_CODEC_ID_MJPEG;
    if (d->input.mjpegFormat) {
        QMutexLocker locker(&d->textMutex);
        d->hardware = QStringLiteral("none");
    }

    // Hardware decoding; a device that cannot be used falls back to software
    // at once.
    const QString hardware = getHardware();
    bool hwOk = false;
    if (hardware != QLatin1String("none")) {
        hwOk = hardware == QLatin1String("qsv") ? initHWDeviceQsv() : initHWDeviceOther();
        if (hwOk) {
            d->video.videoCodecCtx->pkt_timebase = stream->time_base;
            d->video.videoCodecCtx->flags |= AV_CODEC_FLAG_LOW_DELAY | AV_CODEC_FLAG_GLOBAL_HEADER;
            d->video.videoCodecCtx->flags2 |= AV_CODEC_FLAG2_FAST;
            const int r = avcodec_open2(d->video.videoCodecCtx, d->video.videoDecoder, nullptr);
            if (r < 0) {
                log(QStringLiteral("open video codec error %1").arg(FFmpegThreadErrorText(r)));
                hwOk = false;
            }
        }
        if (!hwOk) {
            avcodec_free_context(&d->video.videoCodecCtx);
            av_buffer_unref(&d->video.hwDeviceRef);
            d->video.hwPixFmt = AV_PIX_FMT_NONE;
            log(QStringLiteral("hardware decoding unavailable, decoding in software"));
            QMutexLocker locker(&d->textMutex);
            d->hardware = QStringLiteral("none");
        }
    }
    d->video.hwActive = hwOk;
    if (!hwOk && !openSoftwareDecoder(stream->codecpar, stream->time_base)) {
        return false;
    }

    const int width = stream->codecpar->width;
    const int height = stream->codecpar->height;
    if (width <= 0 || height <= 0) {
        log(QStringLiteral("find width height error"));
        d->lastError = AVERROR_INVALIDDATA;
        return false;
    }
    d->videoWidth = width;
    d->videoHeight = height;
    d->input.videoStartTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    log(QStringLiteral("其他信息 -> start_time: %1  r_frame_rate: %2  avg_frame_rate: %3")
            .arg(d->input.videoStartTime)
            .arg(stream->r_frame_rate.den ? stream->r_frame_rate.num / stream->r_frame_rate.den : 0)
            .arg(stream->avg_frame_rate.den ? stream->avg_frame_rate.num / stream->avg_frame_rate.den : 0));
    const double fps = stream->r_frame_rate.den ? av_q2d(stream->r_frame_rate) : 0.0;
    if (d->videoFps == 0.0) {
        d->videoFps = fps;
    }
    log(QStringLiteral("视频信息 -> 索引: %1  解码: %2  fps: %3  分辨率: %4*%5")
            .arg(index)
            .arg(QString::fromUtf8(d->video.videoDecoder->name))
            .arg(fps)
            .arg(width)
            .arg(height));
    emit videoSizeChanged(width, height);
    notifyWidgetResize();
    return true;
}

bool FFmpegThread::initHWDeviceQsv()
{
    int r = av_hwdevice_ctx_create(&d->video.hwDeviceRef, AV_HWDEVICE_TYPE_QSV, "auto", nullptr, 0);
    if (r < 0) {
        log(QStringLiteral("open the m_strHardware device error %1").arg(FFmpegThreadErrorText(r)));
        return false;
    }
    d->video.videoDecoder = avcodec_find_decoder_by_name("h264_qsv");
    if (!d->video.videoDecoder) {
        log(QStringLiteral("video decoder not found"));
        return false;
    }
    d->video.videoCodecCtx = avcodec_alloc_context3(d->video.videoDecoder);
    if (!d->video.videoCodecCtx) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        return false;
    }
    const AVCodecParameters* par = d->input.formatCtx->streams[d->input.videoIndex]->codecpar;
    d->video.videoCodecCtx->codec_id = AV_CODEC_ID_H264;
    if (par->extradata_size > 0) {
        d->video.videoCodecCtx->extradata =
            static_cast<uint8_t*>(av_mallocz(size_t(par->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!d->video.videoCodecCtx->extradata) {
            return false;
        }
        memcpy(d->video.videoCodecCtx->extradata, par->extradata, size_t(par->extradata_size));
        d->video.videoCodecCtx->extradata_size = par->extradata_size;
    }
    d->video.videoCodecCtx->opaque = d.get();
    d->video.videoCodecCtx->get_format = GetQsvFormat;
    d->video.hwPixFmt = AV_PIX_FMT_QSV;
    return true;
}

bool FFmpegThread::initHWDeviceOther()
{
    // "videotoolbox" names the platform's hardware decoder: VAAPI on the
    // configured render node here.
    QString name = getHardware();
    QByteArray device;
    if (name == QLatin1String("videotoolbox") || name == QLatin1String("vaapi")) {
        name = QStringLiteral("vaapi");
        const QString node = getRenderNode();
        if (node.isEmpty() || !QFile::exists(node)) {
            log(QStringLiteral("open the m_strHardware device error %1").arg(QStringLiteral("no render node")));
            return false;
        }
        device = node.toUtf8();
    }
    const AVHWDeviceType type = av_hwdevice_find_type_by_name(name.toUtf8().constData());
    AVPixelFormat format = AV_PIX_FMT_NONE;
    for (const HwType& t : kHwTypes) {
        if (type != AV_HWDEVICE_TYPE_NONE && name == QLatin1String(t.name)) {
            format = t.format;
        }
    }
    d->video.hwPixFmt = format;
    if (format == AV_PIX_FMT_NONE) {
        log(QStringLiteral("cannot support m_strHardware"));
        return false;
    }
    d->video.videoCodecCtx = avcodec_alloc_context3(d->video.videoDecoder);
    if (!d->video.videoCodecCtx) {
        log(QStringLiteral("avcodec_alloc_context3 error"));
        return false;
    }
    if (avcodec_parameters_to_context(d->video.videoCodecCtx, d->input.formatCtx->streams[d->input.videoIndex]->codecpar) < 0) {
        log(QStringLiteral("avcodec_parameters_to_context error"));
        return false;
    }
    d->video.videoCodecCtx->opaque = d.get();
    d->video.videoCodecCtx->get_format = GetHwFormat;
    AVBufferRef* ref = nullptr;
    const int r = av_hwdevice_ctx_create(&ref, type, device.isEmpty() ? nullptr : device.constData(), nullptr, 0);
    if (r < 0) {
        log(QStringLiteral("open the m_strHardware device error %1").arg(FFmpegThreadErrorText(r)));
        return false;
    }
    d->video.videoCodecCtx->hw_device_ctx = av_buffer_ref(ref);
    av_buffer_unref(&ref);
    return d->video.videoCodecCtx->hw_device_ctx != nullptr;
}

// Decode thread, for each packet of the video stream.
void FFmpegThread::decodeVideo(AVPacket* packet)
{
    if (!packet) {
        return;
    }
    if (d->input.videoStartTime > 1000000 && packet->pts != AV_NOPTS_VALUE) {
        packet->pts -= d->input.videoStartTime;
        packet->dts = packet->pts;
    }
    if (d->input.useSync) {
        if (AVPacket* clone = av_packet_clone(packet)) {
            videoSync->append(clone);
        }
        return;
    }
    decodeVideo1(packet);
    if (d->imageFlag != ImageFlag_RealTime && !d->input.fromMemory) {
        pace(packet, d->input.videoIndex);
    }
}

// Sleeps until the packet's time counted from the start of the run when
// that lies 1 µs to 1 s ahead.
void FFmpegThread::pace(const AVPacket* packet, int streamIndex)
{
    int64_t t = packet->dts != AV_NOPTS_VALUE ? packet->dts : (packet->pts != AV_NOPTS_VALUE ? packet->pts : 0);
    const AVRational tb = streamIndex == d->input.videoIndex ? d->input.videoTimeBase : d->input.audioTimeBase;
    if (tb.num <= 0 || tb.den <= 0) {
        return;
    }
    t = av_rescale_q(t, tb, AVRational{1, 1000000});
    const int64_t delay = d->startTime + t - av_gettime();
    if (delay >= 1 && delay <= 999999) {
        av_usleep(unsigned(delay));
    }
}

// One packet through the decoder (decode thread or video pacing thread).
void FFmpegThread::decodeVideo1(AVPacket* packet)
{
    if (!d->video.videoCodecCtx || !d->video.swFrame) {
        return;
    }
    int forced = d->video.forcedErrors.load();
    while (forced > 0 && !d->video.forcedErrors.compare_exchange_weak(forced, forced - 1)) {
    }
    if (forced > 0) {
        decodeVideo2(packet, AVERROR(EINVAL));
        return;
    }

    int result = 0;
    if (!d->video.hwActive) {
        result = avcodec_send_packet(d->video.videoCodecCtx, packet);
        if (result < 0) {
            return;
        }
        AVFrame* frame = d->video.hwFrame;  // scratch in software decoding
        bool got = false;
        for (;;) {
            const int r = avcodec_receive_frame(d->video.videoCodecCtx, frame);
            if (r < 0) {
                result = got ? 0 : r;
                break;
            }
            av_frame_unref(d->video.swFrame);
            av_frame_move_ref(d->video.swFrame, frame);
            got = true;
        }
        if (got) {
            d->video.swFrameValid = true;
        }
    } else {
        result = avcodec_send_packet(d->video.videoCodecCtx, packet);
        if (result < 0) {
            log(QStringLiteral("Error during decoding"));
            decodeVideo2(packet, result);
            return;
        }
        for (;;) {
            const int r = avcodec_receive_frame(d->video.videoCodecCtx, d->video.hwFrame);
            if (r >= 0 && d->video.hwFrame->data[0] && d->video.hwFrame->data[1] && d->video.hwFrame->data[2] &&
                d->video.hwFrame->format != d->video.hwPixFmt) {
                // Planar pictures in system memory instead of surfaces.
                av_frame_unref(d->video.hwFrame);
                result = -1;
                break;
            }
            if (r == AVERROR_EOF || r == AVERROR(EAGAIN)) {
                result = 1;
                break;
            }
            if (r < 0) {
                log(QStringLiteral("Error during decoding"));
                result = 1;
                break;
            }
            av_frame_unref(d->video.swFrame);
            const int t = av_hwframe_transfer_data(d->video.swFrame, d->video.hwFrame, 0);
            av_frame_unref(d->video.hwFrame);
            if (t < 0) {
                log(QStringLiteral("Error transferring the data to system memory"));
                av_frame_unref(d->video.swFrame);
                d->video.swFrameValid = false;
                result = t;
                break;
            }
            d->video.swFrameValid = true;
        }
    }
    d->lastResult = result;
    decodeVideo2(packet, result);
}

void FFmpegThread::decodeVideo2(AVPacket* packet, int result)
{
    if (result < 0) {
        if (!d->input.fromMemory) {
            msleep(1);
        }
        countDecodeFailure();
        return;
    }
    d->video.decodeErrorCount = 0;
    if (d->input.fromMemory) {
        ++d->memory.decoded;
    }
    const int count = ++d->video.frameCount;
    if (count != d->interval) {
        if (count > d->interval) {
            d->video.frameCount = 0;
        }
        if (!d->input.fromMemory) {
            msleep(1);
        }
        return;
    }
    d->video.frameCount = 0;

    if (d->saveMp4) {
        if (d->saveFile) {
            d->recorder.writeMp4(packet);
        }
    } else {
        d->recorder.writeH264(packet);
    }

    if (d->saveFile && d->saveInterval == 0) {
        bool reached = false;
        {
            QMutexLocker locker(&d->textMutex);
            if (d->saveTime.date().year() != 1970 && d->saveTime < QDateTime::currentDateTime()) {
                d->saveTime = QDateTime::fromString(QStringLiteral("1970-01-01 00:00:00"),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                reached = true;
            }
        }
        if (reached) {
            QMetaObject::invokeMethod(this, "stopSave", Qt::QueuedConnection);
        }
    }

    if (d->isSnap || d->callback) {
        decodeImage();
    } else if (d->video.swFrameValid) {
        emit receiveFrame(d->video.swFrame);
    }
}

// Converts the current picture and hands it on. The window's mailbox says
// the size it paints at: the picture is converted straight to that size
// into a reused image (PictureConverter). A snapshot asked for by snap(), or
// a thread without a window, gets the picture at its own size in a new
// image. The converter follows every change of size or format.
void FFmpegThread::decodeImage()
{
    AVFrame* frame = d->video.swFrame;
    if (!d->video.swFrameValid || !frame || !frame->data[0] || frame->width <= 0 || frame->height <= 0 ||
        frame->format < 0) {
        d->isSnap = false;
        return;
    }
    const int width = frame->width;
    const int height = frame->height;
    if (width != d->video.swsWidth || height != d->video.swsHeight) {
        const bool first = d->video.swsWidth == 0;
        d->video.swsWidth = width;
        d->video.swsHeight = height;
        if (width != d->videoWidth || height != d->videoHeight) {
            d->videoWidth = width;
            d->videoHeight = height;
            if (!first) {
                log(QStringLiteral("视频信息 -> 分辨率: %1*%2").arg(width).arg(height));
            }
            emit videoSizeChanged(width, height);
            notifyWidgetResize();
        }
    }
    d->video.swsFormat = frame->format;

    if (!d->video.rotateRead && d->input.rotate <= 0 && d->input.formatCtx && d->input.videoIndex >= 0) {
        d->video.rotateRead = true;
        const AVDictionaryEntry* e =
            av_dict_get(d->input.formatCtx->streams[d->input.videoIndex]->metadata, "rotate", nullptr, 0);
        if (e && e->value) {
            d->input.rotate = atoi(e->value);
        }
    }
    const int rotate = d->input.rotate;
    const bool quarter = rotate == 90 || rotate == 270;

    const bool snapshot = d->isSnap;
    const bool toWindow = d->video.mailbox.attached() && !snapshot;
    PictureMailbox::Target target;
    if (toWindow) {
        target = d->video.mailbox.target();
        d->video.mailbox.keepFrame(frame, rotate);
    }
    // The size the picture is shown at (after its rotation), and the size
    // it is converted at (before it).
    const QSize natural = quarter ? QSize(height, width) : QSize(width, height);

    // A window that shows frames with OpenGL gets a reference to the frame
    // itself: the renderer converts and scales it while drawing. Formats
    // and rotations it cannot draw are converted here as for any window.
    if (toWindow && target.wantFrame && rotate == 0 && PictureMailbox::FrameDrawable(frame->format)) {
        PictureMailbox::Picture picture;
        picture.source = natural;
        picture.frame = av_frame_clone(frame);
        if (picture.frame) {
            d->video.mailbox.post(std::move(picture));
            return;
        }
    }

    const int imageFlag = d->imageFlag;
    const PictureConverter::Filter filter = imageFlag == ImageFlag_Bilinear  ? PictureConverter::Filter::Bilinear
                                            : imageFlag == ImageFlag_Bicubic ? PictureConverter::Filter::Bicubic
                                                                             : PictureConverter::Filter::Fast;
    // The window converts the frame when it takes it, unless someone
    // listens to every converted picture here: a frame replaced in the
    // mailbox before the window took it costs no conversion.
    static const QMetaMethod receiveImageSignal = QMetaMethod::fromSignal(&FFmpegThread::receiveImage);
    if (toWindow && !isSignalConnected(receiveImageSignal)) {
        d->video.mailbox.postFrame(frame, natural, filter, rotate);
        return;
    }

    const QSize shown = toWindow ? PictureMailbox::PictureSize(natural, target) : natural;
    const QSize converted =
        PictureConverter::ConversionSize(QSize(width, height), quarter ? shown.transposed() : shown, filter, frame->format);

    int slot = -1;
    QImage image = toWindow ? d->video.pool.take(converted, &slot) : PictureConverter::MakeImage(converted);
    if (image.isNull()) {
        d->isSnap = false;
        return;
    }
    const bool ok = d->video.converter.convert(frame, &image, filter);
    if (toWindow) {
        image.setDevicePixelRatio(target.ratio);
        d->video.pool.put(slot, image);
    }
    if (!ok) {
        d->isSnap = false;
        return;
    }
    if (rotate > 0) {
        QTransform transform;
        transform.rotate(rotate);
        image = image.transformed(transform, Qt::SmoothTransformation);
        if (toWindow) {
            image.setDevicePixelRatio(target.ratio);
        }
    }

    if (snapshot) {
        emit snapImage(image);
    } else {
        deliverPicture(image, natural);
    }
    d->isSnap = false;
}

// A picture for the window (through its mailbox) and for whoever listens to
// receiveImage.
void FFmpegThread::deliverPicture(const QImage& image, const QSize& source)
{
    if (d->video.mailbox.attached()) {
        PictureMailbox::Picture picture;
        picture.image = image;
        picture.source = source;
        d->video.mailbox.post(std::move(picture));
    }
    emit receiveImage(image);
}
