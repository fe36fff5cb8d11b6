// The recording of a decode thread: see recorder.h.
#include "video/recorder.h"
#include "video/fflib.h"

#include "video/ffcompat.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// FFmpeg's words for an error code.
QString ErrorText(int code)
{
    char text[128] = {};
    if (FF().av_strerror(code, text, sizeof text) < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromLocal8Bit(text);
}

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

// Whether a video packet can begin a recording: a key picture as the
// demuxer marks it or, where packets come unmarked (an elementary H.264 or
// H.265 stream, one NAL unit each), one that holds a key picture (H.264's
// IDR, H.265's IRAP) or the parameter sets sent right before one.
bool StartsAKeyPicture(const AVPacket* packet, AVCodecID codec)
{
    if (packet->flags & AV_PKT_FLAG_KEY)
        return true;
    if (codec != AV_CODEC_ID_H264 && codec != AV_CODEC_ID_HEVC)
        return false;
    const uint8_t* data = packet->data;
    const int size = packet->size;
    for (int i = 0; i + 3 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const uint8_t header = data[i + 3];
        if (codec == AV_CODEC_ID_H264) {
            const int type = header & 0x1F;
            if (type == 5 || type == 7)
                return true;
        } else {
            const int type = (header >> 1) & 0x3F;
            if ((type >= 16 && type <= 21) || type == 32 || type == 33)
                return true;
        }
        i += 2;
    }
    return false;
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

// m_mutex held: the raw H.264 and AAC files and their filter. A file whose
// last bytes could not be written keeps its failure.
void Recorder::closeRawLocked()
{
    for (QFile* file : {&m_videoFile, &m_audioFile}) {
        if (!file->isOpen())
            continue;
        file->close();
        if (file->error() != QFileDevice::NoError && !m_failure.isSet())
            m_failure = Failure{0, file->errorString()};
    }
    FF().av_bsf_free(&m_annexb);
}

// m_mutex held: the MP4 file (its trailer when the header went out and no
// write failed). A trailer or close that fails keeps its failure.
void Recorder::closeMp4Locked()
{
    if (m_output) {
        int result = 0;
        if (m_headerWritten) {
            result = FF().av_write_trailer(m_output);
        }
        if (!(m_output->oformat->flags & AVFMT_NOFILE)) {
            const int closed = FF().avio_closep(&m_output->pb);
            if (result >= 0)
                result = closed;
        }
        if (result < 0 && m_headerWritten && !m_failure.isSet())
            m_failure = Failure{result, ErrorText(result)};
        FF().avformat_free_context(m_output);
        m_output = nullptr;
    }
    m_headerWritten = false;
    m_keyWritten = false;
    m_outVideo = nullptr;
    m_outAudio = nullptr;
    FF().avcodec_free_context(&m_aac);
    m_firstVideoSet = m_firstAudioSet = false;
    m_firstVideoPts = m_firstAudioPts = 0;
}

// m_mutex held.
void Recorder::failLocked(const Failure& failure)
{
    if (!m_failure.isSet())
        m_failure = failure;
    // Nothing more goes to a file that refused a write: no trailer, no
    // buffered rest (a fragmented MP4 plays up to its last whole fragment).
    m_headerWritten = false;
    closeLocked();
}

void Recorder::failLocked(int code)
{
    failLocked(Failure{code, ErrorText(code)});
}

Recorder::Failure Recorder::takeFailure()
{
    QMutexLocker locker(&m_mutex);
    Failure failure = m_failure;
    m_failure = Failure();
    return failure;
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
    // Fragmented: the head without samples, then a fragment per key frame,
    // each written whole as it completes (see recorder.h): the file's
    // buffer goes to the disk after every packet the muxer wrote, which is
    // a whole fragment (the muxer holds the samples of the one under way).
    m_output->flush_packets = 1;
    AVDictionary* options = nullptr;
    FF().av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int written = FF().avformat_write_header(m_output, &options);
    FF().av_dict_free(&options);
    if (written < 0) {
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
    // Unbuffered: a write that fails says so at once, with its cause.
    if (m_videoIndex >= 0) {
        m_videoFile.setFileName(fileName);
        m_videoFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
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
        m_audioFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
}

bool Recorder::writeMp4(const AVPacket* packet)
{
    if (!packet) {
        return true;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_open || m_switching || !m_output || !m_headerWritten) {
        return true;
    }
    const bool isVideo = packet->stream_index == m_videoIndex;
    const bool isAudio = packet->stream_index == m_audioIndex;
    AVStream* out = isVideo ? m_outVideo : (isAudio ? m_outAudio : nullptr);
    if (!out) {
        return true;
    }
    // Skip until the first packet with a time stamp; never compute with
    // a missing one.
    if (packet->pts == AV_NOPTS_VALUE) {
        return true;
    }
    // The file starts at a key frame: what comes before it cannot be
    // decoded, and the sound waits for the first picture.
    if (!m_keyWritten) {
        if (!isVideo || !m_videoPar || !StartsAKeyPicture(packet, m_videoPar->codec_id)) {
            return true;
        }
        m_keyWritten = true;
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
        return true;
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
            return true;
        }
        pkt->data += header;
        pkt->size -= header;
    }
    int written = FF().av_interleaved_write_frame(m_output, pkt);
    FF().av_packet_free(&pkt);
    // The muxer hands the file its bytes through a buffer: a write of it
    // that failed is the buffer's error, whatever the packet's call said.
    if (written >= 0 && m_output->pb && m_output->pb->error < 0) {
        written = m_output->pb->error;
    }
    if (written < 0) {
        failLocked(written);
        return false;
    }
    return true;
}

// m_mutex held.
bool Recorder::writeRawLocked(QFile& file, const char* data, qint64 size)
{
    if (size <= 0)
        return true;
    errno = 0;
    const qint64 written = file.write(data, size);
    if (written == size)
        return true;
    // A short write is the file system's refusal of the rest; its cause is
    // in errno (the file is unbuffered: the write was the system's).
    const int cause = errno != 0 ? errno : ENOSPC;
    const QString text = file.errorString();
    failLocked(Failure{AVERROR(cause), text.isEmpty() ? ErrorText(AVERROR(cause)) : text});
    return false;
}

bool Recorder::writeH264(const AVPacket* packet)
{
    if (!packet) {
        return true;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_videoFile.isOpen() || m_switching || packet->stream_index != m_videoIndex) {
        return true;
    }
    if (m_annexb) {
        AVPacket* in = FF().av_packet_alloc();
        if (in && FF().av_packet_ref(in, packet) >= 0 && FF().av_bsf_send_packet(m_annexb, in) >= 0) {
            FF().av_packet_free(&in);
            AVPacket* out = FF().av_packet_alloc();
            bool ok = true;
            while (ok && out && FF().av_bsf_receive_packet(m_annexb, out) >= 0) {
                ok = writeRawLocked(m_videoFile, reinterpret_cast<const char*>(out->data), out->size);
                FF().av_packet_unref(out);
            }
            FF().av_packet_free(&out);
            return ok;
        }
        FF().av_packet_free(&in);
    }
    return writeRawLocked(m_videoFile, reinterpret_cast<const char*>(packet->data), packet->size);
}

// The raw AAC file: a 7-byte ADTS header with the stream's own profile,
// sampling-frequency index and channel configuration, then the packet.
bool Recorder::writeAdts(const AVPacket* packet)
{
    if (!packet || packet->size <= 0) {
        return true;
    }
    QMutexLocker locker(&m_mutex);
    if (!m_audioFile.isOpen() || m_switching || packet->stream_index != m_audioIndex || !m_audioPar ||
        m_audioPar->codec_id != AV_CODEC_ID_AAC) {
        return true;
    }
    if (HasAdtsHeader(packet)) {
        // Already framed (MPEG-TS carries AAC with ADTS headers).
        return writeRawLocked(m_audioFile, reinterpret_cast<const char*>(packet->data), packet->size);
    }
    const int length = packet->size + 7;
    if (length > 0x1FFF) {
        return true;  // does not fit the 13-bit frame length
    }
    const int rate = m_audioPar->sample_rate > 0 ? m_audioPar->sample_rate : m_audioRate;
    const int freq = ffcompat::AdtsFrequencyIndex(rate);
    const int channels = qBound(0, ffcompat::Channels(m_audioPar), 7);
    const int profile = (m_audioPar->profile >= 0 && m_audioPar->profile <= 3) ? m_audioPar->profile : 1;
    QByteArray frame(length, Qt::Uninitialized);
    auto* h = reinterpret_cast<uint8_t*>(frame.data());
    h[0] = 0xFF;
    h[1] = 0xF1;
    h[2] = uint8_t((profile << 6) | ((freq & 0x0F) << 2) | ((channels >> 2) & 0x01));
    h[3] = uint8_t(((channels & 0x03) << 6) | ((length >> 11) & 0x03));
    h[4] = uint8_t((length >> 3) & 0xFF);
    h[5] = uint8_t(((length & 0x07) << 5) | 0x1F);
    h[6] = 0xFC;
    std::memcpy(h + 7, packet->data, size_t(packet->size));
    // One write: a header is never in the file without its packet.
    return writeRawLocked(m_audioFile, frame.constData(), frame.size());
}
