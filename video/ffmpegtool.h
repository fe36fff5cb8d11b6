#pragma once

#include <QAtomicPointer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QTextDecoder;

// Media files from the command line and in-process: runs FFmpeg's tools as a
// child process (stream information of a file; joining a raw H.264 file and
// an ADTS AAC file into an MP4 file) and does the same join in-process as a
// remux, without re-encoding.
//
// The tools are "ffprobe" and "ffmpeg" found on PATH. Their arguments go to
// the process as a list (no shell); a file name that the tools would read as
// an option or a protocol ("-x.mp4", "rtmp:x") is passed as "file:" + name.
// Everything a tool prints (standard output and error merged) arrives
// through receiveData; a tool that cannot be started or ends with an error
// is reported by failed().
//
// One object for the program (Instance()); it lives on the thread that first
// asks for it, where the process signals arrive. h264ToMp4ByCode blocks its
// caller until the file is written.
class FFmpegTool : public QObject
{
    Q_OBJECT
public:
    explicit FFmpegTool(QObject* parent = nullptr);
    ~FFmpegTool() override;

    // The one object, made on first use (thread-safe).
    static FFmpegTool* Instance();

    // The tool's program found on PATH, empty when it is not installed.
    static QString ToolPath(const QString& name);
    // A file name as the tools and libraries must see it: "file:" + name when
    // it begins with "-" or has a ":" before its first "/".
    static QString FileArgument(const QString& fileName);
    // The argument lists of getMediaInfo and h264ToMp4ByCmd.
    static QStringList MediaInfoArguments(const QString& mediaFile, bool json);
    static QStringList JoinArguments(const QString& h264File, const QString& aacFile, const QString& mp4File);

    // Why the last operation failed (empty after a success).
    QString lastError() const { return m_lastError; }
    bool isRunning() const { return m_process->state() != QProcess::NotRunning; }

public slots:
    // Starts the program with the arguments as the child process. False
    // (with failed()) when a process still runs or the program is empty; a
    // program that does not start is reported by failed() as well.
    bool start(const QString& program, const QStringList& arguments);
    // ffprobe on the file: with json, "-print_format json -show_streams".
    bool getMediaInfo(const QString& mediaFile, bool json = false);
    // ffmpeg joins the H.264 file and, when it exists, the AAC file into the
    // MP4 file by stream copy, replacing it. Starts nothing (false) unless the
    // H.264 file exists and the MP4 name is not empty.
    bool h264ToMp4ByCmd(const QString& h264File, const QString& aacFile, const QString& mp4File);
    // The same join in-process. Packets without time stamps get them from a
    // frame counter per input at the stream's frame rate; the join ends when
    // the input due next has no more packets. True when the file is written;
    // false with lastError() (and failed()) otherwise.
    bool h264ToMp4ByCode(const QString& h264File, const QString& aacFile, const QString& mp4File);
    // Reads what the process printed and emits it as UTF-8 text (up to a zero
    // byte; a character split between two reads is kept whole).
    void readData();

signals:
    void started();
    void finished();
    void receiveData(const QString& data);
    void failed(const QString& reason);

private:
    void fail(const QString& reason);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess* m_process;
    std::unique_ptr<QTextDecoder> m_decoder;
    QString m_lastError;
    QString m_program;

    static QAtomicPointer<FFmpegTool> s_instance;
};
