// VideoDecoder: the video decoder of one decode thread, in software or on a
// hardware device (VAAPI through the platform's name "videotoolbox", QSV,
// VDPAU, ...), and the decoded picture in system memory.
//
// open() tries the device asked for and falls back to software at once; a
// decode step sends one packet and keeps the newest picture received
// (frame()), transferred from the device's surface when decoding on one.
// The failed-step count that asks for software decoding is the thread's;
// forceErrors() is the tests' way to make steps fail.
//
// Threads: the decode thread or its video pacing thread (never both at
// once); forceErrors() from any thread.
#pragma once

#include "video/picturebuffers.h"

#include <QString>

#include <atomic>
#include <functional>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

struct AVBufferRef;
struct AVCodec;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct AVStream;

class VideoDecoder
{
public:
    using Log = std::function<void(const QString&)>;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The decoder of `stream`: on the device `hardware` names (DRM render
    // node `renderNode` for VAAPI) unless it is "none" or cannot be used,
    // else in software. *softwareFallback tells that a device was asked for
    // and not used. 0, or the FFmpeg error of a decoder that did not open.
    int open(const AVStream* stream, const QString& hardware, const QString& renderNode, bool* softwareFallback,
             const Log& log);
    // The software decoder of a stream of these parameters and time base.
    int openSoftware(const AVCodecParameters* par, AVRational timeBase, const Log& log);
    // The frames a decode step fills (after open).
    bool allocFrames();
    // Decodes on a device.
    bool hardwareActive() const { return m_hwActive; }
    QString decoderName() const;
    AVCodecContext* context() const { return m_codec; }

    // One packet through the decoder. False when nothing was tried (no
    // decoder, or a software decoder refused the packet); else *result is
    // the step's result (negative: failed).
    bool decode(AVPacket* packet, int* result, const Log& log);
    // The newest decoded picture in system memory, and whether there is one.
    AVFrame* frame() const { return m_swFrame; }
    bool frameValid() const { return m_swFrameValid; }

    // The next n steps fail as if the decoder had refused their packets.
    void forceErrors(int n) { m_forcedErrors = n > 0 ? n : 0; }

    // Flushes the decoder (a new input of the same codec follows).
    void flush();
    // The decoder, the device and the frames go.
    void release();

private:
    bool initDeviceQsv(const AVStream* stream, const Log& log);
    bool initDeviceOther(const AVStream* stream, const QString& hardware, const QString& renderNode, const Log& log);
    static AVPixelFormat GetHwFormat(AVCodecContext* ctx, const AVPixelFormat* formats);
    static AVPixelFormat GetQsvFormat(AVCodecContext* ctx, const AVPixelFormat* formats);

    const AVCodec* m_decoder = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVBufferRef* m_hwDevice = nullptr;
    AVPixelFormat m_hwPixFmt = AV_PIX_FMT_NONE;
    bool m_hwActive = false;
    AVFrame* m_hwFrame = nullptr;  // scratch in software decoding
    AVFrame* m_swFrame = nullptr;
    PictureBuffers m_buffers;  // software decoding's picture buffers
    bool m_swFrameValid = false;
    std::atomic<int> m_forcedErrors{0};
};
