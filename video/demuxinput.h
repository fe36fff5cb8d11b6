// DemuxInput: the input of one decode thread and its demuxer. It opens an
// address (RTSP, RTMP, HTTP, a file, a capture device) or bytes held in
// memory with FFmpeg, reads its packets and seeks, and bounds every
// blocking call: the opening and the stream probing by the check time
// counted from the start of the run, each read by the read time counted
// from the last successful read, and all of them by the thread's stop flag
// (FFmpeg's interrupt callback).
//
// Threads: open, read, seek and close on the decode thread, the only thread
// that calls into the format context; the clock and its limits are atomics
// read by the getters on any thread.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

class DemuxInput
{
public:
    // Fills at most size bytes and returns their number, or AVERROR_EOF at
    // the end (decode thread).
    using Reader = std::function<int(uint8_t* buffer, int size)>;
    using Log = std::function<void(const QString&)>;

    // What an opening needs, taken from the thread's settings.
    struct Request
    {
        QString url;
        QString transport = QStringLiteral("tcp");
        QVector<QPair<QByteArray, QByteArray>> options;  // added first, in order
        int readTime = 8000;   // ms a read may take (the clock's limits from now on)
        int checkTime = 10000; // ms the opening and probing may take
        bool device = false;   // a capture device ("video...", "/dev/...")
        int width = 0;         // a device's capture size and rate (0: its own)
        int height = 0;
        int frameRate = 0;
        Reader reader;         // read through this instead of opening the URL
    };

    // `stop` is the thread's stop flag, read by every blocking call.
    explicit DemuxInput(const std::atomic<bool>* stop);
    ~DemuxInput();
    DemuxInput(const DemuxInput&) = delete;
    DemuxInput& operator=(const DemuxInput&) = delete;

    // ---- The clock of the blocking calls (its limits also come with each
    // opening's request)
    void setReadTime(int ms) { m_readTime = ms; }
    int readTime() const { return m_readTime.load(); }
    void setCheckTime(int ms) { m_checkTime = ms; }
    int checkTime() const { return m_checkTime.load(); }
    // The run starts (or reopens): the check time counts from now.
    void restartClock();
    int64_t startTime() const { return m_startTime.load(); }  // av_gettime()
    // The input is alive now (a read, or a pause that reads nothing).
    void touch();
    qint64 lastTimeMs() const { return m_lastTimeMs.load(); }  // since the epoch
    // The opening (and probing) is over.
    bool tryOpen() const { return m_tryOpen.load(); }
    // No read is waiting.
    bool tryRead() const { return m_tryRead.load(); }

    // ---- Opening
    // Opens the request's input and probes its streams. 0, or the FFmpeg
    // error of the failed step (logged).
    int open(const Request& request, const Log& log);
    // Opens bytes held in memory (the data must outlive the input) without
    // interrupt and, unless `probe`, without probing the streams by
    // decoding; `url` only names it to the demuxers.
    int openMemory(const uint8_t* data, size_t size, const QByteArray& url, bool probe);
    AVFormatContext* context() const { return m_ctx; }

    // ---- Reading
    // av_read_frame, bounded by the read time; a packet read makes the
    // input alive.
    int read(AVPacket* packet);
    // Seeks to positionMs (backward to a key picture).
    void seek(qint64 positionMs);

    // The input, its reader and its options go.
    void close();

private:
    struct Memory
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t offset = 0;
    };
    static int Interrupt(void* opaque);
    static int ReadInput(void* opaque, uint8_t* buffer, int size);
    static int ReadMemory(void* opaque, uint8_t* buffer, int size);
    static int64_t SeekMemory(void* opaque, int64_t offset, int whence);
    void setOptions(const Request& request);
    bool makeIo(int bufferSize, void* opaque, int (*read)(void*, uint8_t*, int),
                int64_t (*seek)(void*, int64_t, int));

    const std::atomic<bool>* m_stop;
    std::atomic<int> m_readTime{8000};
    std::atomic<int> m_checkTime{10000};
    std::atomic<int64_t> m_startTime{0};
    std::atomic<qint64> m_lastTimeMs{0};
    std::atomic<bool> m_tryOpen{false};
    std::atomic<bool> m_tryRead{false};
    AVFormatContext* m_ctx = nullptr;
    AVIOContext* m_io = nullptr;
    AVDictionary* m_options = nullptr;
    Reader m_reader;
    Memory m_memory;
};
