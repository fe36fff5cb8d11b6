#include "video/audiosink.h"

struct QtAudioSink::Private {};
void SetAudioSinkFactory(AudioSinkFactory) {}
std::unique_ptr<AudioSink> CreateAudioSink() { return std::make_unique<QtAudioSink>(); }
QtAudioSink::QtAudioSink() : d(new Private) {}
QtAudioSink::~QtAudioSink() = default;
bool QtAudioSink::open(int, int, int) { return false; }
qint64 QtAudioSink::write(const char*, qint64) { return -1; }
void QtAudioSink::close() {}
void QtAudioSink::setVolume(qreal) {}
qreal QtAudioSink::volume() const { return 1.0; }
void QtAudioSink::setMuted(bool) {}
bool QtAudioSink::isMuted() const { return false; }
