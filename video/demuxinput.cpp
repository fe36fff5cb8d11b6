// The input of a decode thread: see demuxinput.h.
#include "video/demuxinput.h"
#include "video/fflib.h"

#include "video/ffcompat.h"
#include "video/rtspurlconfig.h"

#include <QDateTime>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <cstring>

QString FFmpegThreadErrorText(int code);

namespace {
// Serialises the interrupt callbacks of all inputs.
QMutex g_interruptMutex;
}  // namespace

DemuxInput::DemuxInput(const std::atomic<bool>* stop) : m_stop(stop)
{
    // The read clock starts at construction; the opening clock needs restartClock().
    touch();
}

DemuxInput::~DemuxInput()
{
    close();
}

// Must run before open(), which does not call it: with m_startTime still 0 the elapsed time would
// exceed the check time and Interrupt() would abort the opening.
void DemuxInput::restartClock()
{
    m_startTime = FF().av_gettime();
}

void DemuxInput::touch()
{
    m_lastTimeMs = QDateTime::currentMSecsSinceEpoch();
}

// FFmpeg calls this during every blocking operation on the input; non-zero
// aborts the operation. Opening and stream probing are bounded by the check
// time counted from the start of the run, each read by the read time
// counted from the last successful read.
int DemuxInput::Interrupt(void* opaque)
{
    const auto* in = static_cast<const DemuxInput*>(opaque);
    QMutexLocker locker(&g_interruptMutex);
    if (in->m_stop && in->m_stop->load()) {
        return 1;
    }
    if (!in->m_tryOpen) {
        // av_gettime() counts microseconds, the limit milliseconds: 10000 becomes 10000000. The
        // cast keeps large limits from overflowing int.
        return (FF().av_gettime() - in->m_startTime) > int64_t(in->m_checkTime) * 1000 ? 1 : 0;
    }
    // Between successful reads no time limit applies, only the stop flag.
    if (in->m_tryRead) {
        return 0;
    }
    // Counted from the last success, not from the start of this read: with a limit of 8000 ms and
    // 5000 already gone, 3000 remain. touch() during a pause prevents that loss.
    return (QDateTime::currentMSecsSinceEpoch() - in->m_lastTimeMs) > in->m_readTime ? 1 : 0;
}

int DemuxInput::ReadInput(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<Reader*>(opaque);
    const int n = (*reader)(buffer, size);
    // FFmpeg expects the end as an error code, not as 0; negative codes pass through.
    return n == 0 ? AVERROR_EOF : n;
}

int DemuxInput::ReadMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* in = static_cast<Memory*>(opaque);
    // offset never exceeds size (SeekMemory() sees to it), so the subtraction cannot wrap. With
    // 10000 bytes and offset 8192, a request for 4096 gets 1808 and the next one the end.
    const size_t n = std::min(in->size - in->offset, size_t(size > 0 ? size : 0));
    if (n == 0) {
        return AVERROR_EOF;
    }
    memcpy(buffer, in->data + in->offset, n);
    in->offset += n;
    return int(n);
}

int64_t DemuxInput::SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* in = static_cast<Memory*>(opaque);
    // A question for the length; the position stays.
    if (whence & AVSEEK_SIZE) {
        return int64_t(in->size);
    }
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(in->offset); break;
    case SEEK_END: base = int64_t(in->size); break;
    default: return AVERROR(EINVAL);
    }
    // Compared without adding first, so a huge offset cannot overflow. With size 1000 and position
    // 400, offsets from -400 to 600 pass; 600 lands on the end, where the next read reports it.
    if (offset > int64_t(in->size) - base || offset < -base) {
        return AVERROR(EINVAL);
    }
    in->offset = size_t(base + offset);
    return int64_t(in->offset);
}

// av_dict_set() replaces an equal key, so the fixed options set after the request's own win over
// them. It copies the strings, so the temporaries may go.
void DemuxInput::setOptions(const Request& request)
{
    for (const auto& kv : request.options) {
        FF().av_dict_set(&m_options, kv.first.constData(), kv.second.constData(), 0);
    }
    FF().av_dict_set(&m_options, "buffer_size", "12000000", 0);
    FF().av_dict_set(&m_options, "rtsp_transport", request.transport.toUtf8().constData(), 0);
    // The socket time-out in microseconds, only where the protocol reads it
    // that way (rtmp's "timeout" would mean listening for a connection).
    if (request.url.startsWith(QLatin1String("rtsp"), Qt::CaseInsensitive) ||
        request.url.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        FF().av_dict_set(&m_options, ffcompat::kRtspTimeoutOption, "3000000", 0);
    }
    FF().av_dict_set(&m_options, "max_delay", "1000000", 0);
    FF().av_dict_set(&m_options, "threads", "auto", 0);
    if (request.device) {
        if (request.width > 0 && request.height > 0) {
            FF().av_dict_set(&m_options, "video_size",
                        QStringLiteral("%1x%2").arg(request.width).arg(request.height).toUtf8().constData(), 0);
        }
        if (request.frameRate != 0) {
            FF().av_dict_set(&m_options, "framerate", QByteArray::number(request.frameRate).constData(), 0);
        }
    }
}

// Needs m_ctx. A null seek makes the input unseekable; the 0 passed for the write flag makes it
// read-only.
bool DemuxInput::makeIo(int bufferSize, void* opaque, int (*read)(void*, uint8_t*, int),
                        int64_t (*seek)(void*, int64_t, int))
{
    // Must come from FFmpeg's allocator, since FFmpeg may free or replace the buffer itself.
    auto* buffer = static_cast<unsigned char*>(FF().av_malloc(size_t(bufferSize)));
    m_io = buffer ? FF().avio_alloc_context(buffer, bufferSize, 0, opaque, read, nullptr, seek) : nullptr;
    if (!m_io) {
        FF().av_free(buffer);
        return false;
    }
    m_ctx->pb = m_io;
    m_ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

int DemuxInput::open(const Request& request, const Log& log)
{
    close();
    m_readTime = request.readTime;
    m_checkTime = request.checkTime;
    setOptions(request);
    m_ctx = FF().avformat_alloc_context();
    if (!m_ctx) {
        return AVERROR(ENOMEM);
    }
    // Installed before the opening, which already blocks and polls it.
    m_ctx->interrupt_callback.callback = Interrupt;
    m_ctx->interrupt_callback.opaque = this;
    // These two flags choose the limit in Interrupt(): false here selects the check time until the
    // probing is over.
    m_tryOpen = false;
    m_tryRead = true;

    const AVInputFormat* inputFormat = request.device ? FF().av_find_input_format("avfoundation") : nullptr;
    // Probing is kept short: at most 50000 bytes and 100000 microseconds (0.1 s) of the streams.
    m_ctx->probesize = 50000;
    m_ctx->max_analyze_duration = 100000;

    m_reader = request.reader;
    // The callback gets the address of the member, not of the request's reader, so it stays valid
    // until close().
    if (m_reader && !makeIo(4096, &m_reader, ReadInput, nullptr)) {
        return AVERROR(ENOMEM);
    }

    // On failure FFmpeg frees the context and sets m_ctx to null. On success m_options holds only
    // the entries nobody used, which are dropped below.
    int r = FF().avformat_open_input(&m_ctx, request.url.toUtf8().constData(), inputFormat, &m_options);
    if (r < 0) {
        m_tryOpen = true;
        log(QStringLiteral("open input error %1 %2").arg(FFmpegThreadErrorText(r), StreamUrlForLog(request.url)));
        return r;
    }
    FF().av_dict_free(&m_options);
    // Probing stays bounded by the check time (tryOpen still false).
    r = FF().avformat_find_stream_info(m_ctx, nullptr);
    m_tryOpen = true;
    if (r < 0) {
        log(QStringLiteral("find stream info error %1").arg(FFmpegThreadErrorText(r)));
        return r;
    }
    return 0;
}

// The bytes are not copied. No interrupt callback is installed, so neither the stop flag nor the
// time limits apply here.
int DemuxInput::openMemory(const uint8_t* data, size_t size, const QByteArray& url, bool probe)
{
    close();
    m_memory = Memory{data, size, 0};
    m_ctx = FF().avformat_alloc_context();
    if (!m_ctx || !makeIo(4096, &m_memory, ReadMemory, SeekMemory)) {
        close();
        return AVERROR(ENOMEM);
    }
    m_ctx->probesize = 50000;
    m_ctx->max_analyze_duration = 100000;
    m_ctx->max_delay = 1000000;
    int r = FF().avformat_open_input(&m_ctx, url.constData(), nullptr, nullptr);
    if (r >= 0 && probe) {
        r = FF().avformat_find_stream_info(m_ctx, nullptr);
    }
    return r;
}

int DemuxInput::read(AVPacket* packet)
{
    m_tryRead = false;
    const int r = FF().av_read_frame(m_ctx, packet);
    // After a failed read m_tryRead stays false and the old time stands, so the read clock keeps
    // running until a read succeeds.
    if (r >= 0) {
        m_tryRead = true;
        touch();
    }
    return r;
}

void DemuxInput::seek(qint64 positionMs)
{
    if (m_ctx) {
        // Stream -1 means the position is in microseconds: 1500 ms becomes 1500000.
        FF().av_seek_frame(m_ctx, -1, positionMs * 1000, AVSEEK_FLAG_BACKWARD);
    }
}

void DemuxInput::close()
{
    // The demuxer goes first, as it may still use m_io, which the custom I/O flag makes it leave
    // alone. The buffer is freed through m_io because FFmpeg may have replaced the one from
    // makeIo(), and avio_context_free() does not free it. Null pointers are accepted, so close()
    // may be repeated.
    FF().avformat_close_input(&m_ctx);
    if (m_io) {
        FF().av_freep(&m_io->buffer);
        FF().avio_context_free(&m_io);
    }
    m_reader = nullptr;
    m_memory = Memory();
    FF().av_dict_free(&m_options);
}
