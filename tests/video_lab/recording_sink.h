// The sound output of the lab suite: a build machine has no sound card, so
// every decode thread of the test program plays into a sink that keeps
// what it was given (installed for the whole program by
// test_player_audio_lab.cpp). The figures are process-wide and locked: the
// decode threads write, the test reads.
#pragma once

#include "video/audiosink.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace videolab {

struct SinkFigures
{
    int opens = 0;
    int closes = 0;
    int failedWrites = 0;  // writes while not open
    int sampleRate = 0;
    int channels = 0;
    int sampleBytes = 0;
    qint64 bytes = 0;      // PCM taken since the last reset()
    int peak = 0;          // largest absolute 16-bit sample since the last reset()
};

class SinkLog
{
public:
    static SinkLog& instance()
    {
        static SinkLog log;
        return log;
    }
    SinkFigures figures()
    {
        QMutexLocker lock(&m_mutex);
        return m_figures;
    }
    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_figures = SinkFigures();
    }
    void opened(int rate, int channels, int sampleBytes)
    {
        QMutexLocker lock(&m_mutex);
        ++m_figures.opens;
        m_figures.sampleRate = rate;
        m_figures.channels = channels;
        m_figures.sampleBytes = sampleBytes;
    }
    void closed()
    {
        QMutexLocker lock(&m_mutex);
        ++m_figures.closes;
    }
    void wrote(const char* data, qint64 len, bool open, int sampleBytes)
    {
        QMutexLocker lock(&m_mutex);
        if (!open) {
            ++m_figures.failedWrites;
            return;
        }
        m_figures.bytes += len;
        if (sampleBytes == 2)
            for (qint64 i = 0; i + 1 < len; i += 2) {
                int16_t s;
                std::memcpy(&s, data + i, 2);
                m_figures.peak = std::max(m_figures.peak, std::abs(int(s)));
            }
    }

private:
    QMutex m_mutex;
    SinkFigures m_figures;
};

class RecordingSink : public AudioSink
{
public:
    bool open(int sampleRate, int channels, int sampleBytes) override
    {
        m_open = sampleRate > 0 && channels > 0 && sampleBytes > 0;
        m_sampleBytes = sampleBytes;
        if (m_open)
            SinkLog::instance().opened(sampleRate, channels, sampleBytes);
        return m_open;
    }
    qint64 write(const char* data, qint64 len) override
    {
        SinkLog::instance().wrote(data, len, m_open, m_sampleBytes);
        return m_open ? len : -1;
    }
    void close() override
    {
        if (m_open)
            SinkLog::instance().closed();
        m_open = false;
    }
    void setVolume(qreal volume) override { m_volume = volume; }
    qreal volume() const override { return m_volume; }
    void setMuted(bool muted) override { m_muted = muted; }
    bool isMuted() const override { return m_muted; }

private:
    bool m_open = false;
    int m_sampleBytes = 0;
    qreal m_volume = 1.0;
    bool m_muted = false;
};

}  // namespace videolab
