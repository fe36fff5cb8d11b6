// Audio of the decode thread: the audio stream of the input, its packets
// paced or played at once, the cover picture of an MP3 file. The decoder and
// the sound output are the AudioPlayer's (video/audioplayer.h).
#include "video/ffmpegsync.h"
#include "video/fflib.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

bool FFmpegThread::initAudio(const PlayerSettings& settings)
{
    const AVCodec* decoder = nullptr;
    const int index = FF().av_find_best_stream(d->demux.context(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0) {
        log(QStringLiteral("find audio stream index error"));
        d->input.audioIndex = -1;
        return true;
    }
    d->input.audioIndex = index;
    const AVStream* stream = d->demux.context()->streams[index];
    d->input.audioTimeBase = stream->time_base;
    // The sound's share of the settings: whether it plays (its volume and
    // mute are the AudioPlayer's own, set at once).
    const int r = d->audio.open(stream, settings.playAudio, [this](const QString& text) { log(text); });
    if (r < 0) {
        d->lastError = r;
        return false;
    }
    d->input.audioStartTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (d->audio.outputOpen()) {
        emit fileVolumeReceive(d->audio.volume(), d->audio.muted());
    }
    log(QStringLiteral("音频信息 -> 索引: %1  解码: %2  比特率: %3  声道数: %4  采样: %5")
            .arg(index)
            .arg(d->audio.decoderName())
            .arg(d->demux.context()->bit_rate)
            .arg(2)
            .arg(d->audio.sampleRate()));
    return true;
}

// The cover of an MP3 file: its attached picture, already read with the
// header when the input was opened.
void FFmpegThread::initMp3()
{
    const AVDictionaryEntry* e = nullptr;
    while ((e = FF().av_dict_get(d->demux.context()->metadata, "", e, AV_DICT_IGNORE_SUFFIX))) {
        log(QStringLiteral("%1 %2").arg(QString::fromUtf8(e->key), QString::fromUtf8(e->value)));
    }
    for (unsigned i = 0; i < d->demux.context()->nb_streams; ++i) {
        const AVStream* stream = d->demux.context()->streams[i];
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
        if (AVPacket* clone = FF().av_packet_clone(packet)) {
            audioSync->append(clone);
        }
        return;
    }
    decodeAudio1(packet);
    bool saveFile = false;
    int imageFlag = 0;
    d->edit([&](PlayerSettings& s) {
        saveFile = s.saveFile;
        imageFlag = s.imageFlag;
    });
    if (saveFile && d->recorder.isOpen() && !d->recorder.isSwitching()) {
        written(d->recorder.writeMp4(packet));
    }
    if (imageFlag != ImageFlag_RealTime) {
        pace(packet, d->input.audioIndex);
    }
}

// One packet into the raw AAC recording and through the sound (decode
// thread or audio pacing thread).
void FFmpegThread::decodeAudio1(AVPacket* packet)
{
    if (!d->get(&PlayerSettings::playAudio)) {
        return;
    }
    written(d->recorder.writeAdts(packet));
    d->audio.decode(packet);
}

// ---- Volume (the sound output's)

int FFmpegThread::getVolume() const
{
    return d->audio.volume();
}

bool FFmpegThread::getMuted() const
{
    return d->audio.muted();
}
