// Recording of the decode thread, without re-encoding: an MP4 file through
// FFmpeg's "mov" muxer, or a raw H.264 (Annex B) file beside a raw AAC file
// with ADTS headers; segments of a fixed length or an end time. Every call
// into the muxer or the files holds recordMutex, whichever thread makes it
// (the GUI thread opens, switches and closes; the decoding threads write).
// A recording never reads the input's format context: the streams'
// parameters are copied when the input opens.
#include "video/ffmpegsync.h"
#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

const AVBitStreamFilter* AnnexBFilter()
{
    static const AVBitStreamFilter* filter = ffcompat::FindAnnexBFilter();
    return filter;
}

// Looked up once at program start.
[[maybe_unused]] const AVBitStreamFilter* const g_annexbAtStart = AnnexBFilter();

// Whether an AAC packet starts with an ADTS header (sync word 0xFFF,
// layer 0).
bool HasAdtsHeader(const AVPacket* packet)
{
    return packet->size > 9 && packet->data[0] == 0xFF && (packet->data[1] & 0xF6) == 0xF0;
}

}  // namespace

// Decode thread, at opening: what a recording needs of the input.
void FFmpegThread::captureRecordingParams()
{
    QMutexLocker locker(&d->record.recordMutex);
    releaseRecordingParams();
    const QString url = getUrl();
    d->record.recHttpMp4 = url.startsWith(QLatin1String("http")) && url.endsWith(QLatin1String("mp4"));
    d->record.recVideoIndex = d->input.videoIndex;
    d->record.recAudioIndex = d->input.audioIndex;
    if (d->record.recVideoIndex >= 0) {
        // An elementary stream fed from memory has no format context: its
        // parameters are those decodeMemory() gives it.
        const AVStream* s = d->input.formatCtx ? d->input.formatCtx->streams[d->record.recVideoIndex] : nullptr;
        d->record.recVideoPar = avcodec_parameters_alloc();
        if (d->record.recVideoPar) {
            avcodec_parameters_copy(d->record.recVideoPar, s ? s->codecpar : d->memory.par);
        }
        d->record.recVideoTb = s ? s->time_base : d->input.videoTimeBase;
    }
    if (d->record.recAudioIndex >= 0) {
        const AVStream* s = d->input.formatCtx->streams[d->record.recAudioIndex];
        d->record.recAudioPar = avcodec_parameters_alloc();
        if (d->record.recAudioPar) {
            avcodec_parameters_copy(d->record.recAudioPar, s->codecpar);
        }
        d->record.recAudioTb = s->time_base;
        d->record.recAudioRate = d->audio.audioCodecCtx ? d->audio.audioCodecCtx->sample_rate : s->codecpar->sample_rate;
    }
}

// recordMutex held.
void FFmpegThread::releaseRecordingParams()
{
    avcodec_parameters_free(&d->record.recVideoPar);
    avcodec_parameters_free(&d->record.recAudioPar);
    d->record.recVideoIndex = -1;
    d->record.recAudioIndex = -1;
    d->record.recVideoTb = AVRational{0, 1};
    d->record.recAudioTb = AVRational{0, 1};
    d->record.recAudioRate = 0;
}

// ---- Settings

void FFmpegThread::setSaveFile(bool saveFile) { d->saveFile = saveFile; }
void FFmpegThread::setSaveMp4(bool saveMp4) { d->saveMp4 = saveMp4; }
void FFmpegThread::setSaveInterval(int saveInterval) { d->saveInterval = saveInterval; }
void FFmpegThread::setSavePath(QString savePath)
{
    QMutexLocker locker(&d->textMutex);
    d->savePath = savePath;
}
void FFmpegThread::setFileFlag(QString fileFlag)
{
    QMutexLocker locker(&d->textMutex);
    d->fileFlag = fileFlag;
}
void FFmpegThread::setFileName(QString fileName)
{
    QMutexLocker locker(&d->textMutex);
    d->fileName = fileName;
}
void FFmpegThread::setSaveTime(QDateTime saveTime)
{
    QMutexLocker locker(&d->textMutex);
    d->saveTime = saveTime;
}

// ---- Names and control

void FFmpegThread::initSaveFileName()
{
    QString savePath;
    QString fileFlag;
    {
        QMutexLocker locker(&d->textMutex);
        savePath = d->savePath;
        fileFlag = d->fileFlag;
    }
    QString folder = QStringLiteral("%1/%2").arg(savePath, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (!folder.startsWith(QLatin1Char('/')) && !folder.contains(QLatin1String(":/"))) {
        folder = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), folder);
    }
    QDir dir(folder);
    if (!dir.exists()) {
        dir.mkpath(QStringLiteral("."));
    }
    const QString name = QStringLiteral("%1/%2_%3.mp4")
                             .arg(folder, fileFlag,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    QMutexLocker locker(&d->textMutex);
    d->fileName = name;
}

void FFmpegThread::initSave()
{
    if (!d->saveFile) {
        return;
    }
    if (d->saveInterval > 0) {
        initSaveFileName();
        QMetaObject::invokeMethod(this, "startSave", Qt::AutoConnection);
    }
    if (d->saveMp4) {
        saveVideoMp4(getFileName());
    } else {
        saveVideoH264(getFileName());
    }
}

void FFmpegThread::startSave()
{
    // The timer belongs to the object's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "startSave", Qt::QueuedConnection);
        return;
    }
    if (d->saveInterval > 0) {
        saveTimer->start(d->saveInterval * 1000);
    }
}

void FFmpegThread::stopSave()
{
    closeVideo();
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(saveTimer, "stop", Qt::QueuedConnection);
        return;
    }
    if (saveTimer->isActive()) {
        saveTimer->stop();
    }
}

// The segment switch: the next file opens while the writers wait.
void FFmpegThread::saveVideo()
{
    QMutexLocker locker(&d->record.recordMutex);
    d->isSwitching = true;
    initSaveFileName();
    if (d->saveMp4) {
        if (d->input.isOpened) {
            openMp4Locked(getFileName());
        }
    } else {
        openH264Locked(getFileName());
    }
    d->isSwitching = false;
}

void FFmpegThread::saveVideoMp4(QString fileName)
{
    QMutexLocker locker(&d->record.recordMutex);
    if (!d->input.isOpened) {
        return;
    }
    openMp4Locked(fileName);
}

void FFmpegThread::saveVideoH264(QString fileName)
{
    QMutexLocker locker(&d->record.recordMutex);
    openH264Locked(fileName);
}

void FFmpegThread::closeVideo()
{
    QMutexLocker locker(&d->record.recordMutex);
    closeVideoLocked();
}

void FFmpegThread::closeVideoMp4()
{
    QMutexLocker locker(&d->record.recordMutex);
    closeMp4Locked();
    d->record.recordOpen = false;
}

void FFmpegThread::closeVideoH264()
{
    QMutexLocker locker(&d->record.recordMutex);
    closeRawLocked();
}

// recordMutex held.
void FFmpegThread::closeVideoLocked()
{
    d->record.recordOpen = false;
    closeRawLocked();
    closeMp4Locked();
}

// recordMutex held: the raw H.264 and AAC files and their filter.
void FFmpegThread::closeRawLocked()
{
    d->record.videoFile.close();
    d->record.audioFile.close();
    av_bsf_free(&d->record.annexb);
}

// recordMutex held: the MP4 file (its trailer when the header went out).
void FFmpegThread::closeMp4Locked()
{
    if (d->record.outputCtx) {
        if (d->record.headerWritten) {
            av_write_trailer(d->record.outputCtx);
        }
        if (!(d->record.outputCtx->oformat->flags & AVFMT_NOFILE)) {
            avio_closep(&d->record.outputCtx->pb);
        }
        avformat_free_context(d->record.outputCtx);
        d->record.outputCtx = nullptr;
    }
    d->record.headerWritten = false;
    d->record.outVideoStream = nullptr;
    d->record.outAudioStream = nullptr;
    avcodec_free_context(&d->record.aacCodecCtx);
    d->record.firstVideoSet = d->record.firstAudioSet = false;
    d->record.firstVideoPts = d->record.firstAudioPts = 0;
}

// recordMutex held; the input is open.
void FFmpegThread::openMp4Locked(const QString& fileName)
{
    closeVideoLocked();
    if (d->record.recVideoIndex < 0 || !d->record.recVideoPar) {
        return;
    }
    const QByteArray name = fileName.toUtf8();
    if (avformat_alloc_output_context2(&d->record.outputCtx, nullptr, "mov", name.constData()) < 0 || !d->record.outputCtx) {
        d->record.outputCtx = nullptr;
        return;
    }
    d->record.outVideoStream = avformat_new_stream(d->record.outputCtx, nullptr);
    if (!d->record.outVideoStream || d->record.recVideoTb.num == 0) {
        closeVideoLocked();
        return;
    }
    avcodec_parameters_copy(d->record.outVideoStream->codecpar, d->record.recVideoPar);
    d->record.outVideoStream->codecpar->codec_tag = 0;
    d->record.outVideoStream->time_base = d->record.recVideoTb;
    if (!d->record.recHttpMp4) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        d->record.aacCodecCtx = aac ? avcodec_alloc_context3(aac) : nullptr;
        if (!d->record.aacCodecCtx) {
            closeVideoLocked();
            return;
        }
        // Audio that the container can carry.
        if (d->record.recAudioIndex >= 0 && d->record.recAudioPar &&
            avformat_query_codec(d->record.outputCtx->oformat, d->record.recAudioPar->codec_id, FF_COMPLIANCE_NORMAL) == 1) {
            d->record.outAudioStream = avformat_new_stream(d->record.outputCtx, nullptr);
            if (!d->record.outAudioStream) {
                closeVideoLocked();
                return;
            }
            avcodec_parameters_copy(d->record.outAudioStream->codecpar, d->record.recAudioPar);
            d->record.outAudioStream->codecpar->codec_tag = 0;
            // AAC carried with ADTS headers (MPEG-TS, raw streams) has no
            // AudioSpecificConfig: build it from the stream's parameters
            // (the headers are stripped from the packets).
            AVCodecParameters* par = d->record.outAudioStream->codecpar;
            if (par->codec_id == AV_CODEC_ID_AAC && par->extradata_size == 0) {
                const int profile = (par->profile >= 0 && par->profile <= 3) ? par->profile : 1;
                const int freq = ffcompat::AdtsFrequencyIndex(par->sample_rate);
                const int channels = qBound(0, ffcompat::Channels(par), 7);
                par->extradata = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
                if (par->extradata && freq < 13) {
                    const int objectType = profile + 1;
                    par->extradata[0] = uint8_t((objectType << 3) | (freq >> 1));
                    par->extradata[1] = uint8_t(((freq & 1) << 7) | (channels << 3));
                    par->extradata_size = 2;
                }
            }
            d->record.outAudioStream->time_base = d->record.recAudioTb;
            d->record.aacCodecCtx->sample_rate = d->record.recAudioRate;
        }
    }
    if (avio_open2(&d->record.outputCtx->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0) {
        closeVideoLocked();
        return;
    }
    if (avformat_write_header(d->record.outputCtx, nullptr) < 0) {
        closeVideoLocked();
        return;
    }
    d->record.headerWritten = true;
    d->record.recordOpen = true;
}

// recordMutex held.
void FFmpegThread::openH264Locked(const QString& fileName)
{
    closeVideoLocked();
    d->record.recordOpen = true;
    if (d->record.recVideoIndex >= 0) {
        d->record.videoFile.setFileName(fileName);
        d->record.videoFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const AVBitStreamFilter* filter = AnnexBFilter();
        if (filter && d->record.recVideoPar && d->record.recVideoPar->codec_id == AV_CODEC_ID_H264 &&
            av_bsf_alloc(filter, &d->record.annexb) >= 0) {
            avcodec_parameters_copy(d->record.annexb->par_in, d->record.recVideoPar);
            d->record.annexb->time_base_in = d->record.recVideoTb;
            if (av_bsf_init(d->record.annexb) < 0) {
                av_bsf_free(&d->record.annexb);
            }
        }
    }
    if (d->record.recAudioIndex >= 0 && d->playAudio) {
        const QFileInfo info(fileName);
        QString audioName = fileName;
        const QString suffix = info.suffix();
        if (!suffix.isEmpty()) {
            audioName.chop(suffix.size());
            audioName += QStringLiteral("aac");
        } else {
            audioName += QStringLiteral(".aac");
        }
        d->record.audioFile.setFileName(audioName);
        d->record.audioFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
}

// ---- Writers (decode or pacing thread)

void FFmpegThread::saveFileMp4(AVPacket* packet)
{
    if (!packet || !d->saveFile) {
        return;
    }
    QMutexLocker locker(&d->record.recordMutex);
    if (!d->record.recordOpen || d->isSwitching || !d->record.outputCtx || !d->record.headerWritten) {
        return;
    }
    const bool isVideo = packet->stream_index == d->record.recVideoIndex;
    const bool isAudio = packet->stream_index == d->record.recAudioIndex;
    AVStream* out = isVideo ? d->record.outVideoStream : (isAudio ? d->record.outAudioStream : nullptr);
    if (!out) {
        return;
    }
    // Skip until the first packet with a time stamp; never compute with
    // a missing one.
    if (packet->pts == AV_NOPTS_VALUE) {
        return;
    }
    int64_t& first = isVideo ? d->record.firstVideoPts : d->record.firstAudioPts;
    bool& firstSet = isVideo ? d->record.firstVideoSet : d->record.firstAudioSet;
    if (!firstSet) {
        first = packet->pts;
        firstSet = true;
    }
    const AVRational inTb = isVideo ? d->record.recVideoTb : d->record.recAudioTb;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_packet_ref(pkt, packet) < 0) {
        av_packet_free(&pkt);
        return;
    }
    const int64_t pts = packet->pts - first;
    int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts - first : pts;
    if (dts > pts) {
        dts = pts;
    }
    pkt->pts = av_rescale_q(pts, inTb, out->time_base);
    pkt->dts = av_rescale_q(dts, inTb, out->time_base);
    pkt->duration = packet->duration > 0 ? av_rescale_q(packet->duration, inTb, out->time_base) : 0;
    pkt->pos = -1;
    pkt->stream_index = out->index;
    if (isAudio && HasAdtsHeader(pkt)) {
        const int header = (pkt->data[1] & 0x01) ? 7 : 9;
        if (pkt->size <= header) {
            av_packet_free(&pkt);
            return;
        }
        pkt->data += header;
        pkt->size -= header;
    }
    av_interleaved_write_frame(d->record.outputCtx, pkt);
    av_packet_free(&pkt);
}

void FFmpegThread::saveFileH264(AVPacket* packet)
{
    if (!packet) {
        return;
    }
    QMutexLocker locker(&d->record.recordMutex);
    if (!d->record.videoFile.isOpen() || d->isSwitching || packet->stream_index != d->record.recVideoIndex) {
        return;
    }
    if (d->record.annexb) {
        AVPacket* in = av_packet_alloc();
        if (in && av_packet_ref(in, packet) >= 0 && av_bsf_send_packet(d->record.annexb, in) >= 0) {
            av_packet_free(&in);
            AVPacket* out = av_packet_alloc();
            while (out && av_bsf_receive_packet(d->record.annexb, out) >= 0) {
                d->record.videoFile.write(reinterpret_cast<const char*>(out->data), out->size);
                av_packet_unref(out);
            }
            av_packet_free(&out);
            return;
        }
        av_packet_free(&in);
    }
    d->record.videoFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
}

void FFmpegThread::saveFileAac(AVPacket* packet)
{
    writeAdts(packet);
}

// The raw AAC file: a 7-byte ADTS header with the stream's own profile,
// sampling-frequency index and channel configuration, then the packet.
void FFmpegThread::writeAdts(const AVPacket* packet)
{
    if (!packet || packet->size <= 0) {
        return;
    }
    QMutexLocker locker(&d->record.recordMutex);
    if (!d->record.audioFile.isOpen() || d->isSwitching || packet->stream_index != d->record.recAudioIndex || !d->record.recAudioPar ||
        d->record.recAudioPar->codec_id != AV_CODEC_ID_AAC) {
        return;
    }
    if (HasAdtsHeader(packet)) {
        // Already framed (MPEG-TS carries AAC with ADTS headers).
        d->record.audioFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
        return;
    }
    const int length = packet->size + 7;
    if (length > 0x1FFF) {
        return;  // does not fit the 13-bit frame length
    }
    const int rate = d->record.recAudioPar->sample_rate > 0 ? d->record.recAudioPar->sample_rate : d->record.recAudioRate;
    const int freq = ffcompat::AdtsFrequencyIndex(rate);
    const int channels = qBound(0, ffcompat::Channels(d->record.recAudioPar), 7);
    const int profile = (d->record.recAudioPar->profile >= 0 && d->record.recAudioPar->profile <= 3) ? d->record.recAudioPar->profile : 1;
    uint8_t h[7];
    h[0] = 0xFF;
    h[1] = 0xF1;
    h[2] = uint8_t((profile << 6) | ((freq & 0x0F) << 2) | ((channels >> 2) & 0x01));
    h[3] = uint8_t(((channels & 0x03) << 6) | ((length >> 11) & 0x03));
    h[4] = uint8_t((length >> 3) & 0xFF);
    h[5] = uint8_t(((length & 0x07) << 5) | 0x1F);
    h[6] = 0xFC;
    d->record.audioFile.write(reinterpret_cast<const char*>(h), 7);
    d->record.audioFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
}

// ---- Snapshots

void FFmpegThread::snap()
{
    if (!d->callback) {
        d->isSnap = true;
    }
}

bool FFmpegThread::snapEx(QString)
{
    return true;
}
