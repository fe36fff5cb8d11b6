// The one place for what changed in FFmpeg's interfaces since FFmpeg 4.
// The player is written against the send/receive decoding interface and the
// reference-counted packet and frame functions, which exist in both; what
// was removed or renamed (global registration, the picture-size helper, the
// channel-layout structures, the old bitstream-filter interface, the RTSP
// socket time-out option) is reached through the helpers below.
#pragma once

#include "video/fflib.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>

namespace ffcompat {

// The RTSP socket time-out option: "stimeout" until FFmpeg 4, "timeout"
// (microseconds) from FFmpeg 5 on.
#if LIBAVFORMAT_VERSION_MAJOR >= 59
inline constexpr const char* kRtspTimeoutOption = "timeout";
#else
inline constexpr const char* kRtspTimeoutOption = "stimeout";
#endif

// Registration of formats and codecs: automatic since FFmpeg 4.0, removed in 5.
inline void RegisterAll()
{
#if LIBAVFORMAT_VERSION_MAJOR < 58
    FF().av_register_all();
#endif
}

// Bytes of one picture of the format at the size, rows packed (alignment 1);
// the former avpicture_get_size.
inline int PictureSize(AVPixelFormat format, int width, int height)
{
    return FF().av_image_get_buffer_size(format, width, height, 1);
}

// Channel count of decoded audio (AVCodecContext::channels and
// AVFrame::channels gave way to the ch_layout structures in 5.1).
inline int Channels(const AVCodecContext* ctx)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 24, 100)
    return ctx->ch_layout.nb_channels;
#else
    return ctx->channels;
#endif
}
inline int Channels(const AVCodecParameters* par)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 24, 100)
    return par->ch_layout.nb_channels;
#else
    return par->channels;
#endif
}

// A resampler from the decoder's layout, format and rate to interleaved
// stereo signed 16-bit at outRate; null on failure (not yet initialised:
// the caller runs swr_init).
inline SwrContext* AllocStereoS16Resampler(const AVCodecContext* in, int outRate)
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 24, 100)
    SwrContext* swr = nullptr;
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout inLayout = {};  // av_channel_layout_copy uninits it first
    if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || in->ch_layout.nb_channels <= 0) {
        FF().av_channel_layout_default(&inLayout, in->ch_layout.nb_channels > 0 ? in->ch_layout.nb_channels : 1);
    } else if (FF().av_channel_layout_copy(&inLayout, &in->ch_layout) < 0) {
        return nullptr;
    }
    const int r = FF().swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout, in->sample_fmt,
                                      in->sample_rate, 0, nullptr);
    FF().av_channel_layout_uninit(&inLayout);
    return r < 0 ? nullptr : swr;
#else
    return FF().swr_alloc_set_opts(nullptr, AV_CH_LAYOUT_STEREO, AV_SAMPLE_FMT_S16, outRate,
                              FF().av_get_default_channel_layout(in->channels), in->sample_fmt, in->sample_rate, 0,
                              nullptr);
#endif
}

// The ADTS sampling-frequency index of a rate (ISO 14496-3 table 1.18);
// 15 (explicit, not allowed in ADTS) for a rate outside the table.
inline int AdtsFrequencyIndex(int rate)
{
    static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};
    for (int i = 0; i < 13; ++i) {
        if (rates[i] == rate) {
            return i;
        }
    }
    return 15;
}

// The "h264_mp4toannexb" bitstream filter (the av_bitstream_filter_*
// interface of FFmpeg 3 gave way to av_bsf_*); null when the build lacks it.
inline const AVBitStreamFilter* FindAnnexBFilter()
{
    return FF().av_bsf_get_by_name("h264_mp4toannexb");
}

}  // namespace ffcompat
