// Video decoding of the decode thread: the decoder in software or on a
// hardware device, the conversion of each picture to a 32-bit RGB image and
// the count of failed decode steps that asks for software decoding.
#include "video/ffmpegsync.h"
#include "video/fflib.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

#include <QFile>
#include <QTransform>

QString FFmpegThreadErrorText(int code);

namespace {

// Hands the window a reference to the frame itself (for a renderer that
// converts and scales it while drawing); false when no reference could be
// made.
bool PostFrame(PictureMailbox& mailbox, AVFrame* frame, const QSize& source)
{
    PictureMailbox::Picture picture;
    picture.source = source;
    picture.frame = FF().av_frame_clone(frame);
    if (!picture.frame) {
        return false;
    }
    mailbox.post(std::move(picture));
    return true;
}

// The scaling filter of the settings' image flag.
PictureConverter::Filter FilterOf(int imageFlag)
{
    return imageFlag == FFmpegThread::ImageFlag_Bilinear  ? PictureConverter::Filter::Bilinear
           : imageFlag == FFmpegThread::ImageFlag_Bicubic ? PictureConverter::Filter::Bicubic
                                            : PictureConverter::Filter::Fast;
}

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

bool FFmpegThread::initVideo(const PlayerSettings& settings)
{
    const int index = FF().av_find_best_stream(d->demux.context(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        log(QStringLiteral("find video stream index error"));
        d->lastError = AVERROR_STREAM_NOT_FOUND;
        return false;
    }
    d->input.videoIndex = index;
    const AVStream* stream = d->demux.context()->streams[index];
    d->input.videoTimeBase = stream->time_base;
    d->input.mjpegFormat = stream->codecpar->codec_id == AV_CODEC_ID_MJPEG;
    // The decoder's share of the settings: the device to decode on (MJPEG
    // in software).
    QString hardware = settings.hardware;
    if (d->input.mjpegFormat) {
        hardware = QStringLiteral("none");
    }

    // Hardware decoding; a device that cannot be used falls back to software
    // at once.
    bool fallback = false;
    const int r = d->video.decoder.open(stream, hardware, getRenderNode(), &fallback,
                                        [this](const QString& text) { log(text); });
    if (fallback) {
        hardware = QStringLiteral("none");
    }
    if (hardware != settings.hardware) {
        d->edit([&hardware](PlayerSettings& s) { s.hardware = hardware; });
    }
    if (r < 0) {
        d->lastError = r;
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
    d->edit([fps](PlayerSettings& s) {
        if (s.videoFps == 0.0) {
            s.videoFps = fps;
        }
    });
    log(QStringLiteral("视频信息 -> 索引: %1  解码: %2  fps: %3  分辨率: %4*%5")
            .arg(index)
            .arg(d->video.decoder.decoderName())
            .arg(fps)
            .arg(width)
            .arg(height));
    emit videoSizeChanged(width, height);
    notifyWidgetResize();
    return true;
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
        if (AVPacket* clone = FF().av_packet_clone(packet)) {
            videoSync->append(clone);
        }
        return;
    }
    decodeVideo1(packet);
    if (d->get(&PlayerSettings::imageFlag) != ImageFlag_RealTime && !d->input.fromMemory) {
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
    t = FF().av_rescale_q(t, tb, AVRational{1, 1000000});
    const int64_t delay = d->demux.startTime() + t - FF().av_gettime();
    if (delay >= 1 && delay <= 999999) {
        FF().av_usleep(unsigned(delay));
    }
}

// One packet through the decoder (decode thread or video pacing thread).
void FFmpegThread::decodeVideo1(AVPacket* packet)
{
    int result = 0;
    if (!d->decoder->decode(packet, &result, [this](const QString& text) { log(text); })) {
        return;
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
    // What applies while playing, read once for this picture.
    int interval = 1;
    bool saveFile = false;
    bool saveMp4 = true;
    int saveInterval = 0;
    bool callback = false;
    d->edit([&](PlayerSettings& s) {
        interval = s.interval;
        saveFile = s.saveFile;
        saveMp4 = s.saveMp4;
        saveInterval = s.saveInterval;
        callback = s.callback;
    });
    const int count = ++d->video.frameCount;
    if (count != interval) {
        if (count > interval) {
            d->video.frameCount = 0;
        }
        if (!d->input.fromMemory) {
            msleep(1);
        }
        return;
    }
    d->video.frameCount = 0;

    if (saveMp4) {
        if (saveFile) {
            written(d->recorder.writeMp4(packet));
        }
    } else {
        written(d->recorder.writeH264(packet));
    }

    if (saveFile && saveInterval == 0) {
        // A recording with an end time stops once it has passed.
        bool reached = false;
        d->edit([&reached](PlayerSettings& s) {
            if (s.saveTime.date().year() != 1970 && s.saveTime < QDateTime::currentDateTime()) {
                s.saveTime = QDateTime::fromString(QStringLiteral("1970-01-01 00:00:00"),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                reached = true;
            }
        });
        if (reached) {
            QMetaObject::invokeMethod(this, "stopSave", Qt::QueuedConnection);
        }
    }

    if (d->isSnap || callback) {
        decodeImage();
    } else if (d->decoder->frameValid()) {
        emit receiveFrame(d->decoder->frame());
    }
}

// Converts the current picture and hands it on. The window's mailbox says
// the size it paints at: the picture is converted straight to that size
// into a reused image (PictureConverter). A snapshot asked for by snap(), or
// a thread without a window, gets the picture at its own size in a new
// image. The converter follows every change of size or format.
void FFmpegThread::decodeImage()
{
    AVFrame* frame = d->decoder->frame();
    if (!d->decoder->frameValid() || !frame || !frame->data[0] || frame->width <= 0 || frame->height <= 0 ||
        frame->format < 0) {
        d->isSnap = false;
        return;
    }
    const int width = frame->width;
    const int height = frame->height;
    followPictureSize(width, height);
    d->video.swsFormat = frame->format;

    const int rotate = streamRotation();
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
    if (toWindow && target.wantFrame && rotate == 0 && PictureMailbox::FrameDrawable(frame->format)
        && PostFrame(d->video.mailbox, frame, natural)) {
        return;
    }

    const PictureConverter::Filter filter = FilterOf(d->get(&PlayerSettings::imageFlag));
    // The window's picture still waits for the paint pacer: it is taken and
    // painted at the end of the period, so this frame is not converted (a
    // picture converted now would replace it unpainted). The mailbox keeps
    // the frame for a full-size snapshot. Whoever listens to every converted
    // picture here gets every one.
    static const QMetaMethod receiveImageSignal = QMetaMethod::fromSignal(&FFmpegThread::receiveImage);
    if (toWindow && d->video.mailbox.pictureWaits() && !isSignalConnected(receiveImageSignal)) {
        d->video.mailbox.skip();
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

// The size of the decoded pictures: a new one is announced (and logged
// when it is not the first) and the window is told.
void FFmpegThread::followPictureSize(int width, int height)
{
    if (width == d->video.swsWidth && height == d->video.swsHeight) {
        return;
    }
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

// The rotation the pictures are shown with: the one set for the input, else
// the video stream's "rotate" tag (read once per input).
int FFmpegThread::streamRotation()
{
    if (!d->video.rotateRead && d->input.rotate <= 0 && d->demux.context() && d->input.videoIndex >= 0) {
        d->video.rotateRead = true;
        const AVDictionaryEntry* e =
            FF().av_dict_get(d->demux.context()->streams[d->input.videoIndex]->metadata, "rotate", nullptr, 0);
        if (e && e->value) {
            d->input.rotate = atoi(e->value);
        }
    }
    return d->input.rotate;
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
