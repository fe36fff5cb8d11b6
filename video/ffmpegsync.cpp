#include "video/ffmpegsync.h"

FFmpegSync::FFmpegSync(QObject* parent) : QThread(parent) {}
FFmpegSync::~FFmpegSync() { stop(); wait(5000); }
void FFmpegSync::setType(unsigned char t) { type = t; }
void FFmpegSync::setThread(FFmpegThread* t) { thread = t; }
void FFmpegSync::append(AVPacket* packet) { av_packet_free(&packet); }
int FFmpegSync::getPacketCount() { return 0; }
void FFmpegSync::clear() {}
void FFmpegSync::reset() {}
void FFmpegSync::stop() { stopped = true; }
bool FFmpegSync::checkPtsTime() { return false; }
void FFmpegSync::checkShowTime() {}
bool FFmpegSync::isDue(const AVPacket*) { return true; }
AVPacket* FFmpegSync::takeHead() { return nullptr; }
bool FFmpegSync::reportsPosition() const { return false; }
void FFmpegSync::run() {}
