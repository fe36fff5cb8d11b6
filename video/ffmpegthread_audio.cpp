// Audio of the decode thread: the decoder, the sound output (an AudioSink),
// the conversion to interleaved stereo signed 16-bit at the stream's rate,
// the cover picture of an MP3 file and the volume.
#include "video/ffmpegsync.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

QString FFmpegThreadErrorText(int code);

namespace {
constexpr int kAudioBufferBytes = 288000;
constexpr int kStereoS16Bytes = 4;  // bytes per converted sample frame
}  // namespace

bool FFmpegThread::initAudio()
{
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(d->input.formatCtx, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0) {
        log(QStringLiteral("find audio stream index error"));
        d->input.audioIndex = -1;
        return true;
    }
    d->input.audioIndex = index;
    const AVStream* stream = d->input.formatCtx->streams[index];
    d->input.audioTimeBase = stream->time_base;
    d->audio.audioDecoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!d->audio.audioDecoder) {
        log(QStringLiteral("audio codec not found"));
        d->lastError = AVERROR_DECODER_NOT_FOUND;
        return false;
    }
    d->audio.audioCodecCtx = avcodec_alloc_context3(d->audio.audioDecoder);
    if (!d->audio.audioCodecCtx || avcodec_parameters_to_context(d->audio.audioCodecCtx, stream->codecpar) < 0) {
        log(QStringLiteral("audio codec not found"));
        d->lastError = AVERROR(ENOMEM);
        return false;
    }
    d->audio.audioCodecCtx->pkt_timebase = stream->time_base;
    int r = avcodec_open2(d->audio.audioCodecCtx, d->audio.audioDecoder, nullptr);
    if (r < 0) {
        log(QStringLiteral("open audio codec error %1").arg(FFmpegThreadErrorText(r)));
        d->lastError = r;
        return false;
    }
    d->input.audioStartTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;

    d->audio.audioOpen = false;
    const int sampleRate = d->audio.audioCodecCtx->sample_rate;
    if (d->playAudio && sampleRate > 0) {
        if (initAudioDevice(sampleRate, 2, 2)) {
            d->audio.swrCtx = ffcompat::AllocStereoS16Resampler(d->audio.audioCodecCtx, sampleRate);
            const bool ok = d->audio.swrCtx && swr_init(d->audio.swrCtx) >= 0;
            if (ok) {
                d->audio.audioBuffer = static_cast<uint8_t*>(av_malloc(kAudioBufferBytes));
                if (!d->audio.audioBuffer) {
                    d->lastError = AVERROR(ENOMEM);
                    return false;
                }
            }
            d->audio.audioOpen = ok;
        }
    }
    log(QStringLiteral("音频信息 -> 索引: %1  解码: %2  比特率: %3  声道数: %4  采样: %5")
            .arg(index)
            .arg(QString::fromUtf8(d->audio.audioDecoder->name))
            .arg(d->input.formatCtx->bit_rate)
            .arg(2)
            .arg(sampleRate));
    return true;
}

// Opens a new sound output for the run; false when it cannot play the
// format (the stream then plays without sound).
bool FFmpegThread::initAudioDevice(int sampleRate, int sampleBytes, int channels)
{
    std::unique_ptr<AudioSink> sink = CreateAudioSink();
    const int volume = d->volume;
    const bool muted = d->muted;
    if (sink) {
        sink->setVolume(qBound(0, volume, 100) / 100.0);
        sink->setMuted(muted);
    }
    if (!sink || !sink->open(sampleRate, channels, sampleBytes)) {
        log(QStringLiteral("Raw audio format not supported by backend, cannot play audio."));
        return false;
    }
    {
        QMutexLocker locker(&d->audio.audioMutex);
        d->audio.audioSink = std::move(sink);
    }
    emit fileVolumeReceive(volume, muted);
    return true;
}

void FFmpegThread::freeAudioDevice()
{
    QMutexLocker locker(&d->audio.audioMutex);
    if (d->audio.audioSink) {
        d->audio.audioSink->close();
        d->audio.audioSink.reset();
    }
    d->audio.audioOpen = false;
}

// The cover of an MP3 file: its attached picture, already read with the
// header when the input was opened.
void FFmpegThread::initMp3()
{
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(d->input.formatCtx->metadata, "", e, AV_DICT_IGNORE_SUFFIX))) {
        log(QStringLiteral("%1 %2").arg(QString::fromUtf8(e->key), QString::fromUtf8(e->value)));
    }
    for (unsigned i = 0; i < d->input.formatCtx->nb_streams; ++i) {
        const AVStream* stream = d->input.formatCtx->streams[i];
        if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            continue;
        }
        d->isInit = true;
        const AVPacket& pic = stream->attached_pic;
        if (pic.data && pic.size > 0) {
            const QImage image = QImage::fromData(pic.data, pic.size);
            deliverPicture(image, image.size());
        }
        break;
    }
}

// Decode thread, for each packet of the audio stream.
void FFmpegThread::decodeAudio(AVPacket* packet)
{
    if (!packet) {
        return;
    }
    if (d->input.audioStartTime > 1000000 && packet->pts != AV_NOPTS_VALUE) {
        packet->pts -= d->input.audioStartTime;
        packet->dts = packet->pts;
    }
    if (d->input.useSync) {
        if (AVPacket* clone = av_packet_clone(packet)) {
            audioSync->append(clone);
        }
        return;
    }
    decodeAudio1(packet);
    if (d->saveFile && d->recorder.isOpen() && !d->recorder.isSwitching()) {
        d->recorder.writeMp4(packet);
    }
    if (d->imageFlag != ImageFlag_RealTime) {
        pace(packet, d->input.audioIndex);
    }
}

// One packet through the decoder and into the sound output (decode thread
// or audio pacing thread). The results stay local: audio failures never
// count as video failures.
void FFmpegThread::decodeAudio1(AVPacket* packet)
{
    if (!d->playAudio) {
        return;
    }
    d->recorder.writeAdts(packet);
    if (!d->audio.audioOpen || !d->audio.audioCodecCtx || !d->audio.audioFrame) {
        return;
    }
    if (avcodec_send_packet(d->audio.audioCodecCtx, packet) < 0) {
        return;
    }
    while (avcodec_receive_frame(d->audio.audioCodecCtx, d->audio.audioFrame) >= 0) {
        decodeAudio2(packet);
        av_frame_unref(d->audio.audioFrame);
    }
}

// Converts the current audio frame and writes what the resampler returned.
void FFmpegThread::decodeAudio2(AVPacket*)
{
    AVFrame* frame = d->audio.audioFrame;
    if (!frame || frame->nb_samples <= 0 || !d->audio.swrCtx || !d->audio.audioBuffer) {
        return;
    }
    uint8_t* out[1] = {d->audio.audioBuffer};
    // Capacity in samples per channel, not bytes.
    const int capacity = kAudioBufferBytes / kStereoS16Bytes;
    const int samples = swr_convert(d->audio.swrCtx, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
    if (samples <= 0) {
        return;
    }
    QMutexLocker locker(&d->audio.audioMutex);
    if (d->audio.audioSink) {
        d->audio.audioSink->write(reinterpret_cast<const char*>(d->audio.audioBuffer), qint64(samples) * kStereoS16Bytes);
    }
}

// ---- Volume: an integer 0 to 100 and a separate mute. The output plays at
// volume / 100 unless muted.

int FFmpegThread::getVolume() const
{
    return d->volume;
}

bool FFmpegThread::getMuted() const
{
    return d->muted;
}

void FFmpegThread::setVolume(int volume)
{
    d->volume = qBound(0, volume, 100);
    QMutexLocker locker(&d->audio.audioMutex);
    if (d->audio.audioSink) {
        d->audio.audioSink->setVolume(d->volume / 100.0);
    }
}

void FFmpegThread::setMuted(bool muted)
{
    d->muted = muted;
    QMutexLocker locker(&d->audio.audioMutex);
    if (d->audio.audioSink) {
        d->audio.audioSink->setMuted(muted);
    }
}

void FFmpegThread::setVolumeEx(int volume)
{
    setVolume(volume);
}
