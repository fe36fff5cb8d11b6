#include "video/ffmpegtool.h"
#include "video/fflib.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

QAtomicPointer<FFmpegTool> FFmpegTool::s_instance;

namespace {

// Owns the instance until the program ends.
QScopedPointer<FFmpegTool>& InstanceOwner()
{
    static QScopedPointer<FFmpegTool> owner;
    return owner;
}

QMutex& InstanceMutex()
{
    static QMutex mutex;
    return mutex;
}

Q_LOGGING_CATEGORY(lcMediaTool, "vantrel.video.mediatool")

// The join's progress and failures, each line led by the time of day.
void DebugLine(const QString& text)
{
    qCDebug(lcMediaTool).noquote() << QTime::currentTime().toString("HH:mm:ss zzz") << text;
}

// The in-process join: every FFmpeg object it makes, released on every path.
struct Remux {
    AVFormatContext* videoIn = nullptr;
    AVFormatContext* audioIn = nullptr;
    AVFormatContext* out = nullptr;
    AVBSFContext* adts = nullptr;
    AVPacket* packet = nullptr;
    bool fileOpen = false;

    ~Remux()
    {
        FF().av_packet_free(&packet);
        FF().av_bsf_free(&adts);
        FF().avformat_close_input(&videoIn);
        FF().avformat_close_input(&audioIn);
        if (out && fileOpen)
            FF().avio_closep(&out->pb);
        FF().avformat_free_context(out);
    }
};

// Only local files: a name must not make the libraries open a network
// address or another protocol.
AVDictionary* FileOnlyOptions()
{
    AVDictionary* options = nullptr;
    FF().av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

int OpenInput(AVFormatContext** context, const QByteArray& name)
{
    AVDictionary* options = FileOnlyOptions();
    const int result = FF().avformat_open_input(context, name.constData(), nullptr, &options);
    FF().av_dict_free(&options);
    return result;
}

int FirstStream(const AVFormatContext* context, AVMediaType type)
{
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == type)
            return int(i);
    return -1;
}

// One input of the join: its stream, the output stream it feeds, the frame
// counter that stamps packets without time stamps, the last stamp written.
struct Track {
    AVFormatContext* in = nullptr;
    int inIndex = -1;
    int outIndex = -1;
    int64_t counter = 0;
    int64_t last = 0;
    AVRational timeBase() const { return in->streams[inIndex]->time_base; }
};

void StampMissing(AVPacket* packet, Track& track)
{
    if (packet->pts != AV_NOPTS_VALUE)
        return;
    const AVStream* stream = track.in->streams[track.inIndex];
    AVRational rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = AVRational{25, 1};
    const AVRational frame = av_inv_q(rate);
    packet->pts = FF().av_rescale_q(track.counter, frame, stream->time_base);
    packet->dts = packet->pts;
    packet->duration = FF().av_rescale_q(1, frame, stream->time_base);
    ++track.counter;
}

// The join's steps. Each gives the line that reports its failure, or the
// empty text when it went well; what they made is released by the Remux.

// Opens the inputs (the audio one when aacName is given) and makes the
// output's context.
QString OpenJoin(Remux& r, const QByteArray& h264Name, const QByteArray* aacName,
                 const QByteArray& mp4Name)
{
    if (OpenInput(&r.videoIn, h264Name) < 0)
        return QStringLiteral("avformat_open_input h264 error");
    if (FF().avformat_find_stream_info(r.videoIn, nullptr) < 0)
        return QStringLiteral("avformat_find_stream_info h264 error");
    if (aacName) {
        if (OpenInput(&r.audioIn, *aacName) < 0)
            return QStringLiteral("avformat_open_input aac error");
        if (FF().avformat_find_stream_info(r.audioIn, nullptr) < 0)
            return QStringLiteral("avformat_find_stream_info aac error");
    }
    if (FF().avformat_alloc_output_context2(&r.out, nullptr, nullptr, mp4Name.constData()) < 0 || !r.out)
        return QStringLiteral("avformat_alloc_output_context2 mp4 error");
    return QString();
}

// The output's video stream, a copy of the H.264 input's first one.
QString AddVideoTrack(Remux& r, Track& video)
{
    video.in = r.videoIn;
    video.inIndex = FirstStream(r.videoIn, AVMEDIA_TYPE_VIDEO);
    if (video.inIndex < 0)
        return QStringLiteral("no video stream in the h264 input");
    const AVStream* in = r.videoIn->streams[video.inIndex];
    AVStream* out = FF().avformat_new_stream(r.out, nullptr);
    if (!out)
        return QStringLiteral("avformat_new_stream h264 error");
    if (FF().avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
        return QStringLiteral("avcodec_copy_context h264 error");
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;  // a hint; the muxer settles its own
    video.outIndex = out->index;
    return QString();
}

// The output's audio stream from the AAC input's first one, through the
// filter that makes its ADTS frames raw AAC.
QString AddAudioTrack(Remux& r, Track& audio)
{
    audio.in = r.audioIn;
    audio.inIndex = FirstStream(r.audioIn, AVMEDIA_TYPE_AUDIO);
    if (audio.inIndex < 0)
        return QStringLiteral("no audio stream in the aac input");
    const AVStream* in = r.audioIn->streams[audio.inIndex];
    AVStream* out = FF().avformat_new_stream(r.out, nullptr);
    if (!out)
        return QStringLiteral("avformat_new_stream aac error");
    // ADTS frames become raw AAC with the AudioSpecificConfig that MP4
    // carries once; the filter sees audio packets only.
    const AVBitStreamFilter* filter = FF().av_bsf_get_by_name("aac_adtstoasc");
    if (!filter || FF().av_bsf_alloc(filter, &r.adts) < 0 ||
        FF().avcodec_parameters_copy(r.adts->par_in, in->codecpar) < 0)
        return QStringLiteral("aac_adtstoasc aac error");
    r.adts->time_base_in = in->time_base;
    if (FF().av_bsf_init(r.adts) < 0)
        return QStringLiteral("aac_adtstoasc aac error");
    if (FF().avcodec_parameters_copy(out->codecpar, r.adts->par_out) < 0)
        return QStringLiteral("avcodec_copy_context aac error");
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    audio.outIndex = out->index;
    return QString();
}

// Opens the output file (a local file only), writes its header and makes
// the packet the copy reads into.
QString StartOutput(Remux& r, const QByteArray& mp4Name)
{
    if (!(r.out->oformat->flags & AVFMT_NOFILE)) {
        AVDictionary* options = FileOnlyOptions();
        const int opened = FF().avio_open2(&r.out->pb, mp4Name.constData(), AVIO_FLAG_WRITE, nullptr, &options);
        FF().av_dict_free(&options);
        if (opened < 0)
            return QStringLiteral("avio_open mp4 error");
        r.fileOpen = true;
    }
    if (FF().avformat_write_header(r.out, nullptr) < 0)
        return QStringLiteral("avformat_write_header mp4 error");
    r.packet = FF().av_packet_alloc();
    if (!r.packet)
        return QStringLiteral("av_packet_alloc error");
    return QString();
}

// Copies the inputs' packets into the output, interleaved by their time
// stamps (the stream that is behind goes next), until the input due next
// has none left. Packets without a stamp get one from the frame rate.
// False when a packet could not be written.
bool CopyPackets(Remux& r, Track& video, Track* audio)
{
    bool written = true;
    auto write = [&](AVPacket* packet, Track& track) {
        AVStream* out = r.out->streams[track.outIndex];
        FF().av_packet_rescale_ts(packet, track.timeBase(), out->time_base);
        packet->pos = -1;
        packet->stream_index = track.outIndex;
        DebugLine(QStringLiteral("正在写入包 size: %1  pts: %2").arg(packet->size).arg(packet->pts));
        if (FF().av_interleaved_write_frame(r.out, packet) < 0) {
            DebugLine(QStringLiteral("写入包数据出错"));
            written = false;
        }
        FF().av_packet_unref(packet);
        return written;
    };

    while (written) {
        const bool takeVideo =
            !audio || FF().av_compare_ts(video.last, video.timeBase(), audio->last, audio->timeBase()) <= 0;
        Track& track = takeVideo ? video : *audio;
        // The next packet of the chosen stream; other streams are passed over.
        bool have = false;
        while (FF().av_read_frame(track.in, r.packet) >= 0) {
            if (r.packet->stream_index == track.inIndex) {
                have = true;
                break;
            }
            FF().av_packet_unref(r.packet);
        }
        if (!have)
            break;  // the input due next has no more packets
        StampMissing(r.packet, track);
        track.last = r.packet->pts != AV_NOPTS_VALUE ? r.packet->pts : track.last;
        if (&track == &video) {
            write(r.packet, video);
            continue;
        }
        if (FF().av_bsf_send_packet(r.adts, r.packet) < 0) {
            FF().av_packet_unref(r.packet);
            DebugLine(QStringLiteral("写入包数据出错"));
            written = false;
            break;
        }
        while (written && FF().av_bsf_receive_packet(r.adts, r.packet) >= 0)
            write(r.packet, *audio);
    }
    return written;
}

}  // namespace

FFmpegTool::FFmpegTool(QObject* parent) : QObject(parent), m_process(new QProcess(this))
{
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::started, this, &FFmpegTool::started);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &FFmpegTool::onFinished);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &FFmpegTool::readData);
    connect(m_process, &QProcess::errorOccurred, this, &FFmpegTool::onError);
}

FFmpegTool::~FFmpegTool()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

FFmpegTool* FFmpegTool::Instance()
{
    if (FFmpegTool* tool = s_instance.loadAcquire())
        return tool;
    QMutexLocker lock(&InstanceMutex());
    if (!s_instance.loadRelaxed()) {
        InstanceOwner().reset(new FFmpegTool);
        s_instance.storeRelease(InstanceOwner().data());
    }
    return s_instance.loadRelaxed();
}

QString FFmpegTool::ToolPath(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

QString FFmpegTool::FileArgument(const QString& fileName)
{
    const int colon = fileName.indexOf(QLatin1Char(':'));
    const int slash = fileName.indexOf(QLatin1Char('/'));
    const bool readsAsProtocol = colon >= 0 && (slash < 0 || colon < slash);
    if (fileName.startsWith(QLatin1Char('-')) || readsAsProtocol)
        return QStringLiteral("file:") + fileName;
    return fileName;
}

QStringList FFmpegTool::MediaInfoArguments(const QString& mediaFile, bool json)
{
    QStringList arguments;
    if (json)
        arguments = QStringLiteral("-print_format json -show_streams").split(QLatin1Char(' '));
    arguments << FileArgument(mediaFile);
    return arguments;
}

QStringList FFmpegTool::JoinArguments(const QString& h264File, const QString& aacFile, const QString& mp4File)
{
    const bool withAudio = !aacFile.isEmpty() && QFileInfo(aacFile).isFile();
    QStringList arguments{"-y", "-i", FileArgument(h264File)};
    if (withAudio)
        arguments << "-i" << FileArgument(aacFile);
    // Stream copy; each filter only on its own stream kind: ADTS headers off
    // the AAC frames. The raw H.264 (Annex B) needs none: the MP4 muxer
    // writes its parameter sets and length-prefixed units itself.
    arguments << "-map" << "0:v:0";
    if (withAudio)
        arguments << "-map" << "1:a:0";
    arguments << "-c" << "copy";
    if (withAudio)
        arguments << "-bsf:a" << "aac_adtstoasc";
    arguments << FileArgument(mp4File);
    return arguments;
}

void FFmpegTool::fail(const QString& reason)
{
    m_lastError = reason;
    emit failed(reason);
}

bool FFmpegTool::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        fail(QStringLiteral("tool not found"));
        return false;
    }
    if (m_process->state() != QProcess::NotRunning) {
        fail(QStringLiteral("%1 is still running").arg(m_program));
        return false;
    }
    m_lastError.clear();
    m_program = QFileInfo(program).fileName();
    m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
    m_process->start(program, arguments, QIODevice::ReadWrite);
    return true;
}

bool FFmpegTool::getMediaInfo(const QString& mediaFile, bool json)
{
    return start(ToolPath(QStringLiteral("ffprobe")), MediaInfoArguments(mediaFile, json));
}

bool FFmpegTool::h264ToMp4ByCmd(const QString& h264File, const QString& aacFile, const QString& mp4File)
{
    if (!QFileInfo(h264File).isFile() || mp4File.isEmpty()) {
        fail(QStringLiteral("no H.264 file or no MP4 name"));
        return false;
    }
    return start(ToolPath(QStringLiteral("ffmpeg")), JoinArguments(h264File, aacFile, mp4File));
}

void FFmpegTool::readData()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    const int zero = bytes.indexOf('\0');
    const QByteArray text = zero >= 0 ? bytes.left(zero) : bytes;
    if (!m_decoder)
        m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
    const QString data = m_decoder->toUnicode(text);
    if (!data.isEmpty())
        emit receiveData(data);
}

void FFmpegTool::onFinished(int exitCode, QProcess::ExitStatus status)
{
    readData();
    if (status != QProcess::NormalExit)
        fail(QStringLiteral("%1 crashed").arg(m_program));
    else if (exitCode != 0)
        fail(QStringLiteral("%1 ended with exit code %2").arg(m_program).arg(exitCode));
    emit finished();
}

void FFmpegTool::onError(QProcess::ProcessError error)
{
    if (error == QProcess::FailedToStart)
        fail(QStringLiteral("%1 could not be started: %2").arg(m_program, m_process->errorString()));
}

bool FFmpegTool::h264ToMp4ByCode(const QString& h264File, const QString& aacFile, const QString& mp4File)
{
    m_lastError.clear();
    if (!QFileInfo(h264File).isFile() || mp4File.isEmpty()) {
        fail(QStringLiteral("no H.264 file or no MP4 name"));
        return false;
    }
    const bool withAudio = !aacFile.isEmpty() && QFileInfo(aacFile).isFile();
    const QByteArray h264Name = FileArgument(h264File).toUtf8();
    const QByteArray aacName = FileArgument(aacFile).toUtf8();
    const QByteArray mp4Name = FileArgument(mp4File).toUtf8();

    Remux r;
    auto failStep = [this](const QString& line) {
        DebugLine(line);
        DebugLine(QStringLiteral("error"));
        fail(line);
        return false;
    };

    Track video, audio;
    QString error = OpenJoin(r, h264Name, withAudio ? &aacName : nullptr, mp4Name);
    if (error.isEmpty())
        error = AddVideoTrack(r, video);
    if (error.isEmpty() && withAudio)
        error = AddAudioTrack(r, audio);
    if (error.isEmpty())
        error = StartOutput(r, mp4Name);
    if (!error.isEmpty())
        return failStep(error);

    const bool written = CopyPackets(r, video, withAudio ? &audio : nullptr);
    if (FF().av_write_trailer(r.out) < 0)
        return failStep(QStringLiteral("av_write_trailer mp4 error"));
    if (!written)
        return failStep(QStringLiteral("写入包数据出错"));
    return true;
}
