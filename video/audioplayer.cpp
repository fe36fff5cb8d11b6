// The sound of a decode thread: see audioplayer.h.
#include "video/audioplayer.h"
#include "video/fflib.h"

#include "video/audiosink.h"
#include "video/ffcompat.h"

#include <QtGlobal>

QString FFmpegThreadErrorText(int code);

namespace {
// Converted sound of one decoded frame: 288000 / 4 = 72000 stereo sample frames, 1.5 seconds at
// 48000 Hz.
constexpr int kAudioBufferBytes = 288000;
constexpr int kStereoS16Bytes = 4;  // bytes per converted sample frame
}  // namespace

AudioPlayer::~AudioPlayer()
{
    releaseDecoder();
    closeOutput();
}

// A missing output, or a resampler that does not start, still returns 0: the decoder stays open
// for sampleRate() and decoderName(), while m_outputOpen stays false and decode() returns at once.
int AudioPlayer::open(const AVStream* stream, bool play, const Log& log)
{
    releaseDecoder();
    const AVCodec* decoder = FF().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        log(QStringLiteral("audio codec not found"));
        return AVERROR_DECODER_NOT_FOUND;
    }
    m_codec = FF().avcodec_alloc_context3(decoder);
    if (!m_codec || FF().avcodec_parameters_to_context(m_codec, stream->codecpar) < 0) {
        log(QStringLiteral("audio codec not found"));
        return AVERROR(ENOMEM);
    }
    // avcodec_parameters_to_context() does not carry the time base over, so the decoder is told
    // here, before it opens, in which unit the packet timestamps count.
    m_codec->pkt_timebase = stream->time_base;
    const int r = FF().avcodec_open2(m_codec, decoder, nullptr);
    if (r < 0) {
        log(QStringLiteral("open audio codec error %1").arg(FFmpegThreadErrorText(r)));
        return r;
    }
    m_frame = FF().av_frame_alloc();

    m_outputOpen = false;
    const int rate = m_codec->sample_rate;
    if (play && rate > 0 && openOutput(rate, log)) {
        m_swr = ffcompat::AllocStereoS16Resampler(m_codec, rate);
        const bool ok = m_swr && FF().swr_init(m_swr) >= 0;
        if (ok) {
            m_buffer = static_cast<uint8_t*>(FF().av_malloc(kAudioBufferBytes));
            if (!m_buffer) {
                return AVERROR(ENOMEM);
            }
        }
        // Set last, when sink, resampler and buffer all exist, because decode() takes it as leave
        // to run.
        m_outputOpen = ok;
    }
    return 0;
}

int AudioPlayer::sampleRate() const
{
    return m_codec ? m_codec->sample_rate : 0;
}

QString AudioPlayer::decoderName() const
{
    return m_codec && m_codec->codec ? QString::fromUtf8(m_codec->codec->name) : QString();
}

// A new sound output for the run; false when it cannot play the format.
bool AudioPlayer::openOutput(int sampleRate, const Log& log)
{
    // The sink is set up and opened as a local; the lock is held only to put it in place, so a
    // slow device does not block setVolume() or setMuted().
    std::unique_ptr<AudioSink> sink = CreateAudioSink();
    if (sink) {
        sink->setVolume(qBound(0, m_volume.load(), 100) / 100.0);
        sink->setMuted(m_muted);
    }
    // Two channels of 2 bytes, the 4-byte sample frame that writeFrame() counts with.
    if (!sink || !sink->open(sampleRate, 2, 2)) {
        log(QStringLiteral("Raw audio format not supported by backend, cannot play audio."));
        return false;
    }
    QMutexLocker locker(&m_mutex);
    m_sink = std::move(sink);
    return true;
}

void AudioPlayer::decode(AVPacket* packet)
{
    if (!m_outputOpen || !m_codec || !m_frame) {
        return;
    }
    if (FF().avcodec_send_packet(m_codec, packet) < 0) {
        return;
    }
    // One packet may yield no frame, one or several; the loop ends when the decoder wants more
    // input or fails, both negative.
    while (FF().avcodec_receive_frame(m_codec, m_frame) >= 0) {
        writeFrame();
        FF().av_frame_unref(m_frame);
    }
}

// The current frame converted; what the resampler returned goes out.
void AudioPlayer::writeFrame()
{
    if (m_frame->nb_samples <= 0 || !m_swr || !m_buffer) {
        return;
    }
    uint8_t* out[1] = {m_buffer};
    // Capacity in samples per channel, not bytes.
    const int capacity = kAudioBufferBytes / kStereoS16Bytes;
    // The result counts samples per channel: 1024 samples go out as 4096 bytes. extended_data also
    // reaches the planes of planar sound with more than eight channels.
    const int samples =
        FF().swr_convert(m_swr, out, capacity, const_cast<const uint8_t**>(m_frame->extended_data), m_frame->nb_samples);
    if (samples <= 0) {
        return;
    }
    QMutexLocker locker(&m_mutex);
    if (m_sink) {
        m_sink->write(reinterpret_cast<const char*>(m_buffer), qint64(samples) * kStereoS16Bytes);
    }
}

// The FFmpeg free functions accept null and reset the pointers they are given, so this may run
// repeatedly, also after a partly failed open().
void AudioPlayer::releaseDecoder()
{
    m_outputOpen = false;
    FF().swr_free(&m_swr);
    FF().av_frame_free(&m_frame);
    FF().av_freep(&m_buffer);
    FF().avcodec_free_context(&m_codec);
}

void AudioPlayer::closeOutput()
{
    // Held until the sink is gone, so a volume or mute change from another thread cannot reach it
    // half destroyed.
    QMutexLocker locker(&m_mutex);
    if (m_sink) {
        m_sink->close();
        m_sink.reset();
    }
    m_outputOpen = false;
}

void AudioPlayer::setVolume(int volume)
{
    // Stored even without a sink; openOutput() hands the value to the next one.
    m_volume = qBound(0, volume, 100);
    QMutexLocker locker(&m_mutex);
    if (m_sink) {
        m_sink->setVolume(m_volume / 100.0);
    }
}

void AudioPlayer::setMuted(bool muted)
{
    m_muted = muted;
    QMutexLocker locker(&m_mutex);
    if (m_sink) {
        m_sink->setMuted(muted);
    }
}
