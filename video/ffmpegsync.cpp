/*
 * Releases queued packets to a decoder at the pace of their timestamps. The read loop appends
 * packets while run() peeks at the head, tests it with isDue(), and takes it off the queue once
 * due. It then reports the position, decodes the packet and frees it. The mutex guards the queue
 * only and is not held while decoding or sleeping, so append() is not blocked by a slow decode.
 */
#include "video/ffmpegsync.h"
#include "video/fflib.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegthread_p.h"

FFmpegSync::FFmpegSync(QObject* parent) : QThread(parent) {}

FFmpegSync::~FFmpegSync()
{
    stop();
    wait(5000);
    clear();
}

void FFmpegSync::setType(unsigned char t)
{
    type = t;
}

void FFmpegSync::setThread(FFmpegThread* t)
{
    thread = t;
}

void FFmpegSync::setTimeBase(int num, int den)
{
    timeBase = AVRational{num, den};
}

void FFmpegSync::append(AVPacket* packet)
{
    if (!packet) {
        return;
    }
    QMutexLocker locker(&mutex);
    packets.append(packet);
    // Mirrors the size in an atomic, so the read loop can poll getPacketCount() for its limit of
    // about 100 packets without taking the mutex.
    packetCount = packets.size();
}

int FFmpegSync::getPacketCount()
{
    return packetCount;
}

void FFmpegSync::clear()
{
    QMutexLocker locker(&mutex);
    for (AVPacket* packet : packets) {
        FF().av_packet_free(&packet);
    }
    packets.clear();
    packetCount = 0;
}

void FFmpegSync::reset()
{
    clockOffset = 0;
    showTime = 0;
    // With -1 as the last clock, the next packet timed beyond 0.1 s sets a new offset in isDue().
    // The queue is left as it is.
    clockTime = -1;
    clockStart = FF().av_gettime();
}

void FFmpegSync::stop()
{
    stopped = true;
}

// The clock and the wait test: the clock is the wall time since the last
// reset plus an offset; a packet more than 0.1 s ahead of the clock moves
// the clock to 0.1 s past it (start and jumps), a packet due within the
// type's limit is released.
bool FFmpegSync::isDue(const AVPacket* packet)
{
    // Decoding order decides, so dts comes first; a packet with neither timestamp counts as time 0
    // and is released at once, leaving the clock untouched.
    int64_t t = packet->dts != AV_NOPTS_VALUE ? packet->dts : (packet->pts != AV_NOPTS_VALUE ? packet->pts : 0);
    const AVRational tb = timeBase;
    if (tb.den == 0) {
        return true;
    }
    ptsTime = double(t) * av_q2d(tb) * 1000000.0;
    if (ptsTime <= 0) {
        return true;
    }
    const qint64 clock = clockTime;
    if (ptsTime > double(clock) + 100000.0) {
        // After a reset, a packet at 2,000,000 µs gives the offset 2,000,000 + 1 + 100,000 =
        // 2,100,001, so it is already due. Later packets go out at once until their times pass the
        // clock, then wait.
        clockOffset = qint64(ptsTime - double(clock) + 100000.0);
    }
    clockTime = FF().av_gettime() - clockStart + clockOffset;
    const double limit = type == 1 ? kVideoWaitLimit : kAudioWaitLimit;
    const double ahead = ptsTime - double(clockTime.load());
    return !(ahead >= 0 && ahead > limit);
}

bool FFmpegSync::checkPtsTime()
{
    QMutexLocker locker(&mutex);
    return !packets.isEmpty() && isDue(packets.first());
}

bool FFmpegSync::reportsPosition() const
{
    if (!thread) {
        return false;
    }
    const auto* d = thread->d.get();
    if (d->isRtsp || d->isUsbCamera) {
        return false;
    }
    return d->input.videoIndex >= 0 ? type == 1 : type == 0;
}

void FFmpegSync::checkShowTime()
{
    if (!reportsPosition()) {
        return;
    }
    const qint64 clock = clockTime;
    // Both values are in microseconds: at most one report per 0.2 s of clock, sent in
    // milliseconds.
    if (clock - showTime > 200000) {
        showTime = clock;
        emit filePositionReceive(clock / 1000);
    }
}

// Pops the head packet under the lock; the caller owns it.
AVPacket* FFmpegSync::takeHead()
{
    QMutexLocker locker(&mutex);
    if (packets.isEmpty()) {
        return nullptr;
    }
    AVPacket* packet = packets.takeFirst();
    packetCount = packets.size();
    return packet;
}

void FFmpegSync::run()
{
    reset();
    while (!stopped) {
        // The clock is wall time and runs on during a pause, which is why FFmpegThread calls
        // reset() when it resumes.
        if (!thread || thread->d->isPause) {
            msleep(1);
            continue;
        }
        AVPacket* packet = nullptr;
        bool due = false;
        {
            QMutexLocker locker(&mutex);
            if (!packets.isEmpty()) {
                packet = packets.first();
            }
        }
        if (!packet) {
            msleep(1);
            continue;
        }
        QString formatName = thread->getFormatName();
        if (formatName == QLatin1String("h264")) {
            const double fps = thread->getVideoFps();
            if (fps > 0) {
                // At 25 fps this sleeps 1000 / 25 - 5 = 35 ms per pass, before the clock test;
                // above 200 fps nothing is left to wait.
                const int wait = int(1000.0 / fps - 5.0);
                if (wait > 0) {
                    msleep(unsigned(wait));
                }
            }
        }
        {
            // The head stays queued while it is tested; a clear() in between
            // is seen as a different (or no) head.
            QMutexLocker locker(&mutex);
            if (packets.isEmpty() || packets.first() != packet) {
                continue;
            }
            due = isDue(packet);
            if (due) {
                packets.removeFirst();
                packetCount = packets.size();
            }
        }
        if (!due) {
            msleep(1);
            continue;
        }
        checkShowTime();
        if (type == 1) {
            thread->decodeVideo1(packet);
        } else {
            thread->decodeAudio1(packet);
        }
        FF().av_packet_free(&packet);
        msleep(1);
    }
    clear();
    // Cleared so that the thread can be started again, as repeating a file does.
    stopped = false;
}
