// The recording of a decode thread: see recorder.h.
#include "video/recorder.h"
#include "video/fflib.h"

#include "video/ffcompat.h"

#include <QFileInfo>

namespace {

const AVBitStreamFilter* AnnexBFilter()
{
    static const AVBitStreamFilter* filter = ffcompat::FindAnnexBFilter();
    return filter;
}

// Whether an AAC packet starts with an ADTS header (sync word 0xFFF,
// layer 0).
bool HasAdtsHeader(const AVPacket* packet)
{
    return packet->size > 9 && packet->data[0] == 0xFF && (packet->data[1] & 0xF6) == 0xF0;
}

}  // namespace

Recorder::~Recorder()
{
    QMutexLocker locker(&m_mutex);
    closeLocked();
    releaseStreamsLocked();
}

// ---- The input

void Recorder::captureStreams(const Streams& streams)
{
    QMutexLocker locker(&m_mutex);
    releaseStreamsLocked();
    m_httpMp4 = streams.httpMp4;
    m_videoIndex = streams.videoIndex;
    m_audioIndex = streams.audioIndex;
    const AVFormatContext* input = streams.input;
    if (m_videoIndex >= 0) {
        const AVStream* s = input ? input->streams[m_videoIndex] : nullptr;
        m_videoPar = FF().avcodec_parameters_alloc();
        const AVCodecParameters* par = s ? s->codecpar : streams.video;
        if (m_videoPar && par) {
            FF().avcodec_parameters_copy(m_videoPar, par);
        }
        m_videoTb = s ? s->time_base : streams.videoTimeBase;
    }
    if (m_audioIndex >= 0 && input) {
        const AVStream* s = input->streams[m_audioIndex];
        m_audioPar = FF().avcodec_parameters_alloc();
        if (m_audioPar) {
            FF().avcodec_parameters_copy(m_audioPar, s->codecpar);
        }
        m_audioTb = s->time_base;
        m_audioRate = streams.audioRate > 0 ? streams.audioRate : s->codecpar->sample_rate;
    }
}

void Recorder::setInputOpen(bool open)
{
    QMutexLocker locker(&m_mutex);
    m_inputOpen = open;
}

void Recorder::endInput()
{
    QMutexLocker locker(&m_mutex);
    m_inputOpen = false;
    closeLocked();
    releaseStreamsLocked();
}

void Recorder::releaseStreamsLocked()
{
    FF().avcodec_parameters_free(&m_videoPar);
    FF().avcodec_parameters_free(&m_audioPar);
    m_videoIndex = -1;
    m_audioIndex = -1;
    m_videoTb = AVRational{0, 1};
    m_audioTb = AVRational{0, 1};
    m_audioRate = 0;
}

// ---- Files

Recorder::Mp4Open Recorder::openMp4(const QString& fileName)
{
    QMutexLocker locker(&m_mutex);
    if (!m_inputOpen) {
        return Mp4Open::InputNotOpen;
    }
    openMp4Locked(fileName);
    return m_open ? Mp4Open::Opened : Mp4Open::Failed;
}

bool Recorder::isInputOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_inputOpen;
}

void Recorder::openRaw(const QString& fileName, bool withAudio)
{
    QMutexLocker locker(&m_mutex);
    openRawLocked(fileName, withAudio);
}

void Recorder::switchTo(const QString& fileName, bool mp4, bool withAudio)
{
    QMutexLocker locker(&m_mutex);
    m_switching = true;
    if (mp4) {
        if (m_inputOpen) {
            openMp4Locked(fileName);
        }
    } else {
        openRawLocked(fileName, withAudio);
    }
    m_switching = false;
}

void Recorder::close()
{
    QMutexLocker locker(&m_mutex);
    closeLocked();
}

void Recorder::closeMp4()
{
    QMutexLocker locker(&m_mutex);
    closeMp4Locked();
    m_open = false;
}

void Recorder::closeRaw()
{
    QMutexLocker locker(&m_mutex);
    closeRawLocked();
}

// m_mutex held in every method below.
void Recorder::closeLocked()
{
    m_open = false;
    closeRawLocked();
    closeMp4Locked();
}

// m_mutex held: the raw H.264 and AAC files and their filter.
void Recorder::closeRawLocked()
{
    m_videoFile.close();
    m_audioFile.close();
    FF().av_bsf_free(&m_annexb);
}

// m_mutex held: the MP4 file (its trailer when the header went out).
void Recorder::closeMp4Locked()
{
    if (m_output) {
        if (m_headerWritten) {
            FF().av_write_trailer(m_output);
        }
        if (!(m_output->oformat->flags & AVFMT_NOFILE)) {
            FF().avio_closep(&m_output->pb);
        }
        FF().avformat_free_context(m_output);
        m_output = nullptr;
    }
    m_headerWritten = false;
    m_outVideo = nullptr;
    m_outAudio = nullptr;
    FF().avcodec_free_context(&m_aac);
    m_firstVideoSet = m_firstAudioSet = false;
    m_firstVideoPts = m_firstAudioPts = 0;
}

// m_mutex held; the input is open.
void Recorder::openMp4Locked(const QString& fileName)
{
    closeLocked();
    if (m_videoIndex < 0 || !m_videoPar) {
        return;
    }
    const QByteArray name = fileName.toUtf8();
    if (FF().avformat_alloc_output_context2(&m_output, nullptr, "mov", name.constData()) < 0 || !m_output) {
        m_output = nullptr;
        return;
    }
    m_outVideo = FF().avformat_new_stream(m_output, nullptr);
    if (!m_outVideo || m_videoTb.num == 0) {
        closeLocked();
        return;
    }
    FF().avcodec_parameters_copy(m_outVideo->codecpar, m_videoPar);
    m_outVideo->codecpar->codec_tag = 0;
    m_outVideo->time_base = m_videoTb;
    if (!m_httpMp4) {
        const AVCodec* aac = FF().avcodec_find_encoder(AV_CODEC_ID_AAC);
        m_aac = aac ? FF().avcodec_alloc_context3(aac) : nullptr;
        if (!m_aac) {
            closeLocked();
            return;
        }
        // Audio that the container can carry.
        if (m_audioIndex >= 0 && m_audioPar &&
            FF().avformat_query_codec(m_output->oformat, m_audioPar->codec_id, FF_COMPLIANCE_NORMAL) == 1) {
            m_outAudio = FF().avformat_new_stream(m_output, nullptr);
            if (!m_outAudio) {
                closeLocked();
                return;
            }
            FF().avcodec_parameters_copy(m_outAudio->codecpar, m_audioPar);
            m_outAudio->codecpar->codec_tag = 0;
            // AAC carried with ADTS headers (MPEG-TS, raw streams) has no
            // AudioSpecificConfig: build it from the stream's parameters
            // (the headers are stripped from the packets).
            AVCodecParameters* par = m_outAudio->codecpar;
            if (par->codec_id == AV_CODEC_ID_AAC && par->extradata_size == 0) {
                const int profile = (par->profile >= 0 && par->profile <= 3) ? par->profile : 1;
                const int freq = ffcompat::AdtsFrequencyIndex(par->sample_rate);
                const int channels = qBound(0, ffcompat::Channels(par), 7);
                par->extradata = static_cast<uint8_t*>(FF().av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
                if (par->extradata && freq < 13) {
                    const int objectType = profile + 1;
                    par->extradata[0] = uint8_t((objectType << 3) | (freq >> 1));
                    par->extradata[1] = uint8_t(((freq & 1) << 7) | (channels << 3));
                    par->extradata_size = 2;
                }
            }
            m_outAudio->time_base = m_audioTb;
            m_aac->sample_rate = m_audioRate;
        }
    }
    if (FF().avio_open2(&m_output->pb, name.constData(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0) {
        closeLocked();
        return;
    }
    if (FF().avformat_write_header(m_output, nullptr) < 0) {
        closeLocked();
        return;
    }
    m_headerWritten = true;
    m_open = true;
}

// m_mutex held.
void Recorder::openRawLocked(const QString& fileName, bool withAudio)
{
    closeLocked();
    m_open = true;
    if (m_videoIndex >= 0) {
        m_videoFile.setFileName(fileName);
        m_videoFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const AVBitStreamFilter* filter = AnnexBFilter();
        if (filter && m_videoPar && m_videoPar->codec_id == AV_CODEC_ID_H264 &&
            FF().av_bsf_alloc(filter, &m_annexb) >= 0) {
            FF().avcodec_parameters_copy(m_annexb->par_in, m_videoPar);
            m_annexb->time_base_in = m_videoTb;
            if (FF().av_bsf_init(m_annexb) < 0) {
                FF().av_bsf_free(&m_annexb);
            }
        }
    }
    if (m_audioIndex >= 0 && withAudio) {
        const QFileInfo info(fileName);
        QString audioName = fileName;
        const QString suffix = info.suffix();
        if (!suffix.isEmpty()) {
            audioName.chop(suffix.size());
            audioName += QStringLiteral("aac");
        } else {
            audioName += QStringLiteral(".aac");
        }
        m_audioFile.setFileName(audioName);
        m_audioFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
}

void Recorder::writeMp4(const AVPacket* packet)
{
    if (!packet) {
        return;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_open || m_switching || !m_output || !m_headerWritten) {
        return;
    }
    const bool isVideo = packet->stream_index == m_videoIndex;
    const bool isAudio = packet->stream_index == m_audioIndex;
    AVStream* out = isVideo ? m_outVideo : (isAudio ? m_outAudio : nullptr);
    if (!out) {
        return;
    }
    // Skip until the first packet with a time stamp; never compute with
    // a missing one.
    if (packet->pts == AV_NOPTS_VALUE) {
        return;
    }
    int64_t& first = isVideo ? m_firstVideoPts : m_firstAudioPts;
    bool& firstSet = isVideo ? m_firstVideoSet : m_firstAudioSet;
    if (!firstSet) {
        first = packet->pts;
        firstSet = true;
    }
    const AVRational inTb = isVideo ? m_videoTb : m_audioTb;
    AVPacket* pkt = FF().av_packet_alloc();
    if (!pkt || FF().av_packet_ref(pkt, packet) < 0) {
        FF().av_packet_free(&pkt);
        return;
    }
    const int64_t pts = packet->pts - first;
    int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts - first : pts;
    if (dts > pts) {
        dts = pts;
    }
    pkt->pts = FF().av_rescale_q(pts, inTb, out->time_base);
    pkt->dts = FF().av_rescale_q(dts, inTb, out->time_base);
    pkt->duration = packet->duration > 0 ? FF().av_rescale_q(packet->duration, inTb, out->time_base) : 0;
    pkt->pos = -1;
    pkt->stream_index = out->index;
    if (isAudio && HasAdtsHeader(pkt)) {
        const int header = (pkt->data[1] & 0x01) ? 7 : 9;
        if (pkt->size <= header) {
            FF().av_packet_free(&pkt);
            return;
        }
        pkt->data += header;
        pkt->size -= header;
    }
    FF().av_interleaved_write_frame(m_output, pkt);
    FF().av_packet_free(&pkt);
}

void Recorder::writeH264(const AVPacket* packet)
{
    if (!packet) {
        return;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_videoFile.isOpen() || m_switching || packet->stream_index != m_videoIndex) {
        return;
    }
    if (m_annexb) {
        AVPacket* in = FF().av_packet_alloc();
        if (in && FF().av_packet_ref(in, packet) >= 0 && FF().av_bsf_send_packet(m_annexb, in) >= 0) {
            FF().av_packet_free(&in);
            AVPacket* out = FF().av_packet_alloc();
            while (out && FF().av_bsf_receive_packet(m_annexb, out) >= 0) {
                m_videoFile.write(reinterpret_cast<const char*>(out->data), out->size);
                FF().av_packet_unref(out);
            }
            FF().av_packet_free(&out);
            return;
        }
        FF().av_packet_free(&in);
    }
    m_videoFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
}

// The raw AAC file: a 7-byte ADTS header with the stream's own profile,
// sampling-frequency index and channel configuration, then the packet.
void Recorder::writeAdts(const AVPacket* packet)
{
    if (!packet || packet->size <= 0) {
        return;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_audioFile.isOpen() || m_switching || packet->stream_index != m_audioIndex || !m_audioPar ||
        m_audioPar->codec_id != AV_CODEC_ID_AAC) {
        return;
    }
    if (HasAdtsHeader(packet)) {
        // Already framed (MPEG-TS carries AAC with ADTS headers).
        m_audioFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
        return;
    }
    const int length = packet->size + 7;
    if (length > 0x1FFF) {
        return;  // does not fit the 13-bit frame length
    }
    const int rate = m_audioPar->sample_rate > 0 ? m_audioPar->sample_rate : m_audioRate;
    const int freq = ffcompat::AdtsFrequencyIndex(rate);
    const int channels = qBound(0, ffcompat::Channels(m_audioPar), 7);
    const int profile = (m_audioPar->profile >= 0 && m_audioPar->profile <= 3) ? m_audioPar->profile : 1;
    uint8_t h[7];
    h[0] = 0xFF;
    h[1] = 0xF1;
    h[2] = uint8_t((profile << 6) | ((freq & 0x0F) << 2) | ((channels >> 2) & 0x01));
    h[3] = uint8_t(((channels & 0x03) << 6) | ((length >> 11) & 0x03));
    h[4] = uint8_t((length >> 3) & 0xFF);
    h[5] = uint8_t(((length & 0x07) << 5) | 0x1F);
    h[6] = 0xFC;
    m_audioFile.write(reinterpret_cast<const char*>(h), 7);
    m_audioFile.write(reinterpret_cast<const char*>(packet->data), packet->size);
}


