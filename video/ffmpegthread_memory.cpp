// Decoding from memory: one input held in memory through the decode path of
// a playback run (decodeVideo(), the picture conversion and the recording)
// on the calling thread, with the decoder, frames, scaler and image pool
// kept from one input to the next. Used by the fuzz target, which runs
// thousands of inputs: opening a decoder and probing the stream by decoding
// cost far more than a short input's own decoding.
#include "video/ffmpegthread.h"
#include "video/fflib.h"
#include "video/ffmpegthread_p.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The picture size an H.264 elementary stream announces, as FFmpeg's parser
// reads it from the stream's first pictures; empty when it names none.
QSize H264PictureSize(const uint8_t* input, size_t size)
{
    // The parser reads past the end of what it is given (FFmpeg's bit
    // readers): it gets a copy followed by zeroed padding.
    std::vector<uint8_t> padded(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (size) {
        memcpy(padded.data(), input, size);
    }
    const uint8_t* data = padded.data();
    QSize found;
    AVCodecParserContext* parser = FF().av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* ctx = parser ? FF().avcodec_alloc_context3(nullptr) : nullptr;
    size_t offset = 0;
    while (ctx && offset < size && found.isEmpty()) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int chunk = int(std::min<size_t>(size - offset, 4096));
        const int used = FF().av_parser_parse2(parser, ctx, &out, &outSize, data + offset, chunk, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used <= 0) {
            break;
        }
        offset += size_t(used);
        if (parser->width > 0 && parser->height > 0) {
            found = QSize(parser->width, parser->height);
        }
    }
    FF().avcodec_free_context(&ctx);
    FF().av_parser_close(parser);
    return found;
}

// The offset of the next start code (00 00 01, with the zero bytes before
// it) at or after from, or size.
size_t NextStartCode(const uint8_t* data, size_t size, size_t from)
{
    for (size_t i = from; i + 2 < size; ++i) {
        if (data[i + 2] > 1) {
            i += 2;  // no start code begins at i, i + 1 or i + 2
        } else if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            while (i > from && data[i - 1] == 0) {
                --i;
            }
            return i;
        }
    }
    return size;
}

}  // namespace

int FFmpegThread::decodeMemory(const uint8_t* data, size_t size, bool h264Only)
{
    if (isRunning()) {
        return AVERROR(EBUSY);
    }
    const int made = makeMemoryDecoder();
    if (made < 0) {
        return made;
    }
    Private::Memory& kept = d->memory;
    const auto logText = [this](const QString& text) { log(text); };

    // A container is opened as a run opens its input (from a reader instead
    // of the network) but without probing the streams by decoding; an
    // elementary stream needs no demuxer: its NAL units are the packets, as
    // a camera's RTSP stream delivers them. An MP4 recording needs the
    // picture size before the first packet: an elementary stream's is read
    // by the parser, a container's streams are probed by decoding as a run
    // probes them.
    const PlayerSettings settings = d->current();
    const bool mp4Recording = settings.saveFile && settings.saveMp4;
    const bool probeStreams = mp4Recording && !h264Only;
    kept.par->width = kept.par->height = 0;
    if (h264Only && mp4Recording) {
        const QSize picture = H264PictureSize(data, size);
        kept.par->width = picture.width();
        kept.par->height = picture.height();
    }
    int result = 0;
    int index = 0;
    AVStream* stream = nullptr;
    if (!h264Only) {
        result = d->demux.openMemory(data, size, getUrl().toUtf8(), probeStreams);
        index = result < 0 ? -1 : FF().av_find_best_stream(d->demux.context(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (result >= 0 && index < 0) {
            result = AVERROR_STREAM_NOT_FOUND;
        }
        stream = index >= 0 ? d->demux.context()->streams[index] : nullptr;
    }

    // H.264 whose codec set-up the container carries (MP4's avcC) reaches
    // the decoder as an elementary stream: the filter puts the set-up's
    // parameter sets before each key picture, and the recording gets the
    // set-up in that form too (the packets it receives are filtered).
    const AVRational timeBase = stream ? stream->time_base : AVRational{1, 25};
    AVBSFContext* annexb = nullptr;
    if (result >= 0 && stream && stream->codecpar->codec_id == AV_CODEC_ID_H264 &&
        stream->codecpar->extradata_size > 0) {
        const AVBitStreamFilter* filter = ffcompat::FindAnnexBFilter();
        if (filter && FF().av_bsf_alloc(filter, &annexb) >= 0 &&
            FF().avcodec_parameters_copy(annexb->par_in, stream->codecpar) >= 0) {
            annexb->time_base_in = timeBase;
            if (FF().av_bsf_init(annexb) < 0 || FF().avcodec_parameters_copy(stream->codecpar, annexb->par_out) < 0) {
                FF().av_bsf_free(&annexb);
            }
        } else {
            FF().av_bsf_free(&annexb);
        }
    }

    // The decoder: the kept one, flushed, for H.264 without codec set-up or
    // through the filter; any other stream gets one of its own for this
    // input.
    VideoDecoder* decoder = &kept.h264;
    const AVCodecParameters* par = stream ? stream->codecpar : kept.par;
    if (result >= 0) {
        if (par->codec_id == AV_CODEC_ID_H264 && (par->extradata_size == 0 || annexb)) {
            kept.h264.flush();
            kept.h264.context()->pkt_timebase = timeBase;
        } else {
            decoder = &kept.own;
            result = kept.own.openSoftware(par, timeBase, logText);
            if (result >= 0 && !kept.own.allocFrames()) {
                result = AVERROR(ENOMEM);
            }
            if (result < 0) {
                kept.own.release();
            }
        }
    }
    if (result < 0) {
        d->lastError = result;
        FF().av_bsf_free(&annexb);
        d->demux.close();
        return result;
    }

    beginMemoryRun(index, stream, par, decoder);
    readMemoryInput(data, size, index, annexb);
    endMemoryRun(annexb);
    return kept.decoded;
}

int FFmpegThread::makeMemoryDecoder()
{
    // What stays between inputs, made once: the frames, the packet and the
    // H.264 decoder for streams without codec set-up (a camera's RTSP
    // stream, an elementary stream).
    Private::Memory& kept = d->memory;
    if (kept.h264.context()) {
        return 0;
    }
    kept.packet = FF().av_packet_alloc();
    kept.par = FF().avcodec_parameters_alloc();
    if (!kept.h264.allocFrames() || !kept.packet || !kept.par) {
        releaseMemoryDecoder();
        return AVERROR(ENOMEM);
    }
    kept.par->codec_type = AVMEDIA_TYPE_VIDEO;
    kept.par->codec_id = AV_CODEC_ID_H264;
    const int r = kept.h264.openSoftware(kept.par, AVRational{1, 25},
                                         [this](const QString& text) { log(text); });
    if (r < 0) {
        d->lastError = r;
        releaseMemoryDecoder();
        return r;
    }
    return 0;
}

void FFmpegThread::beginMemoryRun(int index, const AVStream* stream, const AVCodecParameters* par,
                                  VideoDecoder* decoder)
{
    Private::Memory& kept = d->memory;
    const AVRational timeBase = stream ? stream->time_base : AVRational{1, 25};
    // The state a run has once its input is open (pictures are converted:
    // every opening sets callback).
    d->edit([](PlayerSettings& s) { s.callback = true; });
    d->input.fromMemory = true;
    d->input.useSync = false;
    d->demux.restartClock();
    d->lastError = 0;
    d->input.videoIndex = index;
    d->input.audioIndex = -1;
    d->input.videoTimeBase = timeBase;
    d->input.videoStartTime = stream && stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    d->input.mjpegFormat = par->codec_id == AV_CODEC_ID_MJPEG;
    d->decoder = decoder;
    d->video.swsWidth = d->video.swsHeight = 0;
    d->input.packet = kept.packet;
    kept.decoded = 0;
    {
        QMutexLocker locker(&d->textMutex);
        d->formatName = QString::fromUtf8(d->demux.context() && d->demux.context()->iformat
                                              ? d->demux.context()->iformat->name
                                              : "h264");
    }
    captureRecordingParams();
    d->demux.touch();
    d->input.isOpened = true;
    d->recorder.setInputOpen(true);
    initSave();
    d->isInit = true;
    emit receivePlayStart();
}

void FFmpegThread::readMemoryInput(const uint8_t* data, size_t size, int index,
                                   AVBSFContext* annexb)
{
    // The read loop of a run, to the input's end.
    if (d->demux.context()) {
        while (!d->tryStop && FF().av_read_frame(d->demux.context(), d->input.packet) >= 0) {
            if (d->input.packet->stream_index != index) {
                FF().av_packet_unref(d->input.packet);
                continue;
            }
            if (!annexb) {
                decodeVideo(d->input.packet);
                FF().av_packet_unref(d->input.packet);
                continue;
            }
            if (FF().av_bsf_send_packet(annexb, d->input.packet) < 0) {
                FF().av_packet_unref(d->input.packet);
                continue;
            }
            while (FF().av_bsf_receive_packet(annexb, d->input.packet) >= 0) {
                decodeVideo(d->input.packet);
                FF().av_packet_unref(d->input.packet);
            }
        }
    } else {
        // Each NAL unit with its start code, one time step each; bytes before
        // the first start code go as a packet of their own.
        int64_t pts = 0;
        size_t begin = 0;
        while (!d->tryStop && begin < size) {
            const size_t end = NextStartCode(data, size, begin + 3 <= size ? begin + 3 : size);
            if (FF().av_new_packet(d->input.packet, int(end - begin)) < 0) {
                break;
            }
            memcpy(d->input.packet->data, data + begin, end - begin);
            d->input.packet->stream_index = 0;
            d->input.packet->pts = d->input.packet->dts = pts++;
            decodeVideo(d->input.packet);
            FF().av_packet_unref(d->input.packet);
            begin = end;
        }
    }
}

void FFmpegThread::endMemoryRun(AVBSFContext*& annexb)
{
    // The end of a run: the recording closed, the input and its decoder let
    // go; what is kept stays.
    Private::Memory& kept = d->memory;
    stopSave();
    d->input.isOpened = false;
    d->recorder.endInput();
    checkRecording();
    FF().av_bsf_free(&annexb);
    kept.own.release();
    kept.h264.flush();
    d->decoder = &d->video.decoder;
    FF().av_packet_unref(kept.packet);
    d->input.packet = nullptr;
    d->demux.close();
    d->input.videoIndex = -1;
    resetRunState();
    d->input.fromMemory = false;
    emit receivePlayFinsh();
}

void FFmpegThread::releaseMemoryDecoder()
{
    if (isRunning()) {
        return;  // the run owns the scaler and the image pool
    }
    d->video.converter.reset();
    d->video.swsWidth = d->video.swsHeight = 0;
    d->video.swsFormat = -1;
    d->video.pool.clear();
    Private::Memory& kept = d->memory;
    kept.h264.release();
    kept.own.release();
    FF().av_packet_free(&kept.packet);
    FF().avcodec_parameters_free(&kept.par);
}
