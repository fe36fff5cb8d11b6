// Packet pacing: a small thread that holds the packets of one stream of a
// decode thread and hands them to its decoding when their time has come, so
// that a file plays at its own speed with audio and video together. Each
// FFmpegThread owns two, type 0 for audio and type 1 for video; the video one
// (or the audio one of an input without video) reports the playback
// position of a file.
//
// The queue is guarded by a mutex; the pacing thread pops the head packet
// under it and owns the packet while it decodes, so clear() from another
// thread never frees a packet in use. The clock members are atomics, since
// reset() comes from the GUI and decode threads while the loop runs.
#pragma once

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>

extern "C" {
#include <libavcodec/packet.h>
}

class FFmpegThread;

class FFmpegSync : public QThread
{
    Q_OBJECT
public:
    explicit FFmpegSync(QObject* parent = nullptr);
    // Stops and waits for the loop (bounded: 5 s), then drops the queue.
    ~FFmpegSync() override;

    // Waiting limits in microseconds by type.
    static constexpr double kVideoWaitLimit = 5000.0;
    static constexpr double kAudioWaitLimit = 1000.0;

    // 0 audio, 1 video; set once by the decode thread's constructor.
    void setType(unsigned char type);
    unsigned char getType() const { return type; }
    void setThread(FFmpegThread* thread);
    // The time base of the stream's packets; set by the decode thread when
    // the input opens, before the loop starts.
    void setTimeBase(int num, int den);

    // Appends a packet at the end of the queue, which owns it from then on.
    void append(AVPacket* packet);
    // The number of queued packets.
    int getPacketCount();
    // Releases every queued packet.
    void clear();
    // Restarts the clock: offset 0, last report 0, clock -1, start = now.
    void reset();
    // Ends the loop at its next pass.
    void stop();

    // The wait test of the loop on the head packet: true when it is due
    // (released), false when it waits or the queue is empty. Advances the
    // clock like the loop does.
    bool checkPtsTime();
    // The position report of the loop for the current clock.
    void checkShowTime();

    // Clock state, for tests: the clock value computed last (-1 after a
    // reset) and the offset in microseconds.
    qint64 getClockTime() const { return clockTime.load(); }
    qint64 getClockOffset() const { return clockOffset.load(); }

signals:
    // Playback position of a file in milliseconds.
    void filePositionReceive(qlonglong position);

protected:
    void run() override;

private:
    // The wait test for a packet's time; true when the packet is due.
    bool isDue(const AVPacket* packet);
    AVPacket* takeHead();
    bool reportsPosition() const;

    std::atomic<bool> stopped{false};
    QMutex mutex;
    unsigned char type = 0;
    FFmpegThread* thread = nullptr;
    QList<AVPacket*> packets;
    std::atomic<int> packetCount{0};
    double ptsTime = 0.0;
    AVRational timeBase{1, 1000000};
    std::atomic<qint64> showTime{0};
    std::atomic<qint64> clockOffset{0};
    std::atomic<qint64> clockTime{-1};
    std::atomic<qint64> clockStart{0};
};
