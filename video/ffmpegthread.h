// The reader and decoder behind one video window. The widget hands it a URL
// or a file path and its settings, calls play() and start(), and shows what
// it emits; in its own thread it opens the input with FFmpeg, reads packets,
// decodes the video into images and the audio into the sound output,
// records, and for inputs that need it hands packets to two pacing threads
// (FFmpegSync) that release them at their presentation time.
//
// It is composed of parts, each with its own state: the input and its
// demuxer (DemuxInput), the video decoder (VideoDecoder), the sound
// (AudioPlayer) and the recording (Recorder); the picture conversion is
// PictureConverter and the hand-over to the window PictureMailbox. The
// thread keeps the settings as one value (PlayerSettings), hands each part
// its share when it opens, runs the read loop and emits what happens.
//
// Threads:
// - The object lives on the thread that created it (the GUI thread): every
//   setter, getter and slot, both timers (seek debounce and recording
//   segments) and the recording slots run there.
// - run() and what it calls run on the decode thread; it is the only thread
//   that calls into the input's format context. A seek is a request that the
//   read loop carries out between two reads.
// - The pacing threads decode paced packets (files, rtmp and http inputs
//   that are not shown in real time); RTSP inputs never use them, and they
//   run only while an input that uses them plays.
// - Every call into the recording muxer or its files (open, write, switch,
//   close) holds one recording lock, whichever thread makes it.
// - Pictures for a window leave the thread through its mailbox
//   (PictureMailbox): converted to the window's painted size into a few
//   reused images, or, for an OpenGL window, as references to the decoded
//   frames; at most one waits. receiveImage still carries each converted
//   picture (at its own size when no window is attached).
//
// Lifetime: stop() asks the run to end; stopWait() waits with a bound. A
// thread that is still running (a blocking FFmpeg call is aborted within a
// few hundred milliseconds, but an unanswered TCP connect may take longer)
// must not be deleted: deleteWhenFinished() detaches it from its parent and
// deletes it once run() has returned.
//
// Diagnostics go to Qt's debug log as "HH:mm:ss zzz <fileFlag> text...";
// addresses appear only without their user information.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWidget>

#include "video/demuxinput.h"
#include "video/playersettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/frame.h>
}

struct AVBSFContext;
struct AVCodec;
struct AVCodecContext;
struct AVCodecParameters;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;
struct SwrContext;
struct SwsContext;
class AudioSink;
class VideoDecoder;
class PictureMailbox;
class FFmpegSync;
class QTimer;

class FFmpegThread : public QThread
{
    Q_OBJECT
    friend class FFmpegSync;

public:
    // Scaler of the RGB conversion and pacing by presentation time.
    enum ImageFlag {
        ImageFlag_Fast = 0,      // fast bilinear, paced
        ImageFlag_Bicubic = 1,   // bicubic, paced
        ImageFlag_Bilinear = 2,  // bilinear, paced
        ImageFlag_RealTime = 3,  // fast bilinear, every packet decoded as soon as read
    };
    Q_ENUM(ImageFlag)

    // The state of the thread (defined in the library's sources).
    struct Private;

    explicit FFmpegThread(QObject* parent = nullptr);
    // Stops both timers; a running thread is asked to stop and waited for
    // (bounded, 5 s). Delete a thread that may still be running through
    // deleteWhenFinished() instead.
    ~FFmpegThread() override;

    // ---- Hardware decoding
    // The DRM render node on which a VAAPI device is created when hardware
    // decoding is asked for ("videotoolbox" or "vaapi"); default
    // "/dev/dri/renderD128". Read at each opening.
    static void setRenderNode(QString renderNode);
    static QString getRenderNode();

    // Called (on the decoding thread) when 30 video decode steps in a row
    // have failed, after changeHardwareFlag and changeHardwareName ("none")
    // were set; the live view's window manager installs its restart here.
    // Empty by default. The signal decodeErrorSwitch() is emitted as well.
    static void setSoftwareRestartHandler(std::function<void(FFmpegThread*)> handler);

    // ---- Why the last opening failed
    // The FFmpeg error code of the last failed opening (negative), 0 when the
    // last opening succeeded or none failed yet. A failed TCP pre-check gives
    // AVERROR(ECONNREFUSED), an empty URL AVERROR(EINVAL), a missing video
    // stream AVERROR_STREAM_NOT_FOUND.
    int getLastError() const;
    // Whether an error code means the server refused the credentials (HTTP
    // or RTSP 401 or 403): show "Authentication failed"; any other code:
    // "Connection failed".
    static bool isAuthError(int error);
    // The code of an opening that failed because the FFmpeg libraries could
    // not be loaded (fflib::LoadError() tells why): the window shows
    // "FFmpeg libraries could not be loaded: %1".
    static constexpr int kLibraryError = -0x4446464c;  // FFERRTAG('L','F','F','D')
    static bool isLibraryError(int error);
    // Loads FFmpeg (once, for the process) and sets it up for the player;
    // false when the libraries could not be loaded.
    static bool LoadFFmpeg();

    // ---- Test hooks
    // The next n video decode steps fail as if the decoder had refused their
    // packets (for tests of the switch to software decoding).
    void forceDecodeErrors(int n);
    // Consecutive failed video decode steps so far.
    qint64 getDecodeErrorCount() const;
    // For tests and fuzzing: the input is read through this function
    // instead of being opened by its URL (the URL still classifies it). The
    // reader fills at most size bytes and returns their number, or
    // AVERROR_EOF at the end; it is called on the decode thread. An empty
    // function restores opening by URL. Set before play().
    using InputReader = std::function<int(uint8_t* buffer, int size)>;
    void setInputReader(InputReader reader);

    // ---- Decoding from memory (fuzzing)
    // One input held in memory through the decode path of a playback run,
    // on the calling thread and without a run. An H.264 elementary stream
    // (h264Only) is cut into its NAL units, each one packet as a camera's
    // RTSP stream delivers them; any other input is opened from memory by
    // probing every container format. Video packets are decoded as they are
    // read (never paced, no sleep after a failed or skipped packet), every
    // picture is converted and handed on as in a run (the mailbox when a
    // window is attached, receiveImage), and the packets are recorded as
    // saveFile, saveMp4 and fileName say, the recording opened when the
    // input opens (before receivePlayStart) and closed at its end. Unlike a
    // run, the streams are not probed by decoding unless an MP4 recording
    // needs their picture size, audio is not decoded, and what is costly to
    // set up stays for the next call: the H.264 decoder (flushed before each
    // input; H.264 whose set-up the container carries reaches it through
    // the MP4-to-elementary-stream filter; an input of another codec gets a
    // decoder of its own for that input), the frames, the packet, the scaler
    // and the image pool. The decoder may keep an earlier input's parameter
    // sets; an input that brings its own (as a camera's stream does)
    // decodes the same either way.
    // Returns the pictures decoded, or a negative FFmpeg error when the input
    // did not open. Not while the thread runs.
    int decodeMemory(const uint8_t* data, size_t size, bool h264Only);
    // Lets go of what decodeMemory() keeps: the decoder, frames and packet,
    // the scaler and the image pool (also done on destruction). Not while
    // the thread runs.
    void releaseMemoryDecoder();

    // ---- Settings as one value (GUI thread; most apply at the next opening)
    // The thread's value (it may have changed some of it while playing:
    // hardware after a failed device, callback at every opening).
    PlayerSettings settings() const;
    // Changes the value in place: change edits the thread's own value under
    // its lock, then what the player refuses is put back
    // (PlayerSettings::keepValid) and what follows from the change is done:
    // a new address is classified (rtsp, http, device; a device's
    // "device|WxH|fps" gives the capture size and rate), multiMode's picture
    // size is taken, a new interval starts its count again, and volume and
    // mute go to the sound output at once. Fields the function leaves alone
    // keep what the thread has.
    void updateSettings(const std::function<void(PlayerSettings&)>& change);
    // The whole value at once, as a widget hands it to a fresh thread: an
    // empty savePath or fileName and an invalid saveTime keep the thread's
    // own, as do multiWidth and multiHeight outside multiMode; options
    // replace those added before.
    void setSettings(const PlayerSettings& settings);

    // ---- Pictures for a window
    // The window that shows this thread's pictures attaches itself here and
    // says the size it paints at; while one is attached, pictures are
    // converted to that size and wait in the mailbox (receiveImage is still
    // emitted). Without one, pictures keep their own size.
    PictureMailbox* mailbox() const;

    // ---- Lifetime
    // stop(), then waits at most timeoutMs for run() to return; true when it
    // has (or never ran).
    bool stopWait(int timeoutMs);
    // Deletes the object once run() has returned (at once when it is not
    // running), from the object's own thread's event loop; the object is
    // detached from its parent first so that the parent may go.
    void deleteWhenFinished();

    // ---- Getters
    QString getUrl() const;
    QString getHardware() const;
    bool getCallback() const;
    int getReadTime() const;
    int getCheckTime() const;
    qint64 getStartTime() const;
    QDateTime getLastTime() const;
    bool getTryOpen() const;
    bool getTryRead() const;
    bool getTryStop() const;
    bool getIsRtsp() const;
    bool getIsUsbCamera() const;
    int getVideoWidth() const;
    int getVideoHeight() const;
    bool IsMjpegFormat() const;
    bool getChangeHardwareFlag() const;
    QString getChangeHardwareName() const;
    // multiMode or the video stream is open.
    bool getIsInit() const;
    // true in multiMode, else whether the thread runs.
    bool getIsPlaying() const;
    // not multiMode and no video stream.
    bool getOnlyAudio() const;
    // Whole seconds of the input × 1000 (-1000 before the first opening).
    qint64 getLength() const;
    qint64 getPosition() const;
    float getRate() const;
    void setRate(float rate);
    // Clockwise rotation in degrees from the video stream's "rotate"
    // metadata (0 = none).
    int getRotate() const;
    // Name of FFmpeg's input format of the current input ("rtsp", "mp4", ...).
    QString getFormatName() const;
    bool getIsPause() const;
    // A recording is open (MP4 header written, or raw files started).
    bool getRecordOpen() const;
    QString getFileName() const;
    bool getSaveFile() const;
    bool getSaveMp4() const;
    int getSaveInterval() const;
    bool getPlayAudio() const;
    bool getPlayRepeat() const;
    ImageFlag getImageFlag() const;
    int getInterval() const;
    double getVideoFps() const;

    // Releases a packet (data and packet); the pacing threads release their
    // clones with it.
    void free(AVPacket* packet);
    // Releases a frame.
    void free(AVFrame* frame);

    // ---- Volume (the sound output's, set through the settings)
    int getVolume() const;
    bool getMuted() const;

public slots:
    // The widget that shows the pictures (kept while it lives).
    void setWidget(QWidget* widget);

    // ---- Control
    void play();
    void stop();
    void pause();
    void next();
    // Seek of a file to position ms, 100 ms after the last of a burst.
    void setPosition(qint64 position);
    // The debounce timer's end: hands the seek to the read loop.
    void setPosition();

    // ---- Recording
    void initSaveFileName();
    void initSave();
    void startSave();
    void stopSave();
    void saveVideo();
    void saveVideoMp4(QString fileName);
    void saveVideoH264(QString fileName);
    void closeVideo();
    void closeVideoMp4();
    void closeVideoH264();

    // ---- Snapshots
    void snap();
    bool snapEx(QString fileName);

signals:
    // Once per playback run, right after the input was opened.
    void receivePlayStart();
    // The opening failed (see getLastError()); receivePlayFinsh() follows.
    void receivePlayError();
    // Last act of every playback run, after everything was released.
    void receivePlayFinsh();
    // A recording that was asked for (saveFile) could not start: the file
    // or its header could not be written, or the input cannot be recorded
    // (no video; a local file). saveFile is off again. (A recording asked
    // for while the input still opens starts when it has opened; an opening
    // that fails is receivePlayError.)
    void recordingFailed();
    // A running recording's file could not be written (a full disk, a file
    // too large, an unwritable folder): the recording is closed and
    // saveFile is off again. code is FFmpeg's error (0 when unknown), text
    // the system's words for it.
    void recordingStopped(int code, QString text);
    // Third failed read in a row of a live input; the run then ends.
    void restartPlay();
    // Each converted picture, and the cover of an MP3 file.
    void receiveImage(QImage image);
    // The picture asked for by snap().
    void snapImage(QImage image);
    // Each decoded frame while callback is off (the frame stays the
    // thread's; read it only in a direct connection).
    void receiveFrame(AVFrame* frame);
    void fileLengthReceive(qlonglong length);
    void filePositionReceive(qlonglong position);
    void fileVolumeReceive(int volume, bool muted);
    // Declared; never emitted.
    void receiveAudioValue(QList<float> leftValue, QList<float> rightValue);
    // The picture size changed (at opening and mid-stream).
    void videoSizeChanged(int width, int height);
    // 30 video decode steps in a row failed; changeHardwareFlag is set.
    void decodeErrorSwitch();

protected:
    void run() override;

private:
    // Settings: what a new address says of the input (GUI thread).
    void classifyUrl(const QString& url);

    // Opening (decode thread)
    bool init();
    bool checkConnection();
    DemuxInput::Request initOption(const PlayerSettings& settings);
    bool initInput(const DemuxInput::Request& request);
    bool initVideo(const PlayerSettings& settings);
    bool initAudio(const PlayerSettings& settings);
    void initMp3();
    bool initOther();
    void releaseInput();
    void resetRunState();
    void log(const QString& text) const;

    // decodeMemory's steps: the decoder kept between inputs (made once;
    // a negative FFmpeg error when it cannot be), a run's state once the
    // input is open, its read loop, and its end.
    int makeMemoryDecoder();
    void beginMemoryRun(int index, const AVStream* stream, const AVCodecParameters* par,
                        VideoDecoder* decoder);
    void readMemoryInput(const uint8_t* data, size_t size, int index, AVBSFContext* annexb);
    void endMemoryRun(AVBSFContext*& annexb);

    // Video (decode or video pacing thread)
    void decodeVideo(AVPacket* packet);
    void decodeVideo1(AVPacket* packet);
    void decodeVideo2(AVPacket* packet, int result);
    void decodeImage();
    void followPictureSize(int width, int height);
    int streamRotation();
    void deliverPicture(const QImage& image, const QSize& source);
    void notifyWidgetResize();
    void countDecodeFailure();
    void pace(const AVPacket* packet, int streamIndex);

    // Audio (decode or audio pacing thread)
    void decodeAudio(AVPacket* packet);
    void decodeAudio1(AVPacket* packet);

    // Recording: what it needs of the input, taken at opening
    void captureRecordingParams();
    // After a write, open or close of the recording (any thread): a write
    // that failed stops the recording for good and is announced
    // (recordingStopped).
    void checkRecording();
    // A writer's result: false (the write failed) is checked.
    void written(bool ok)
    {
        if (!ok)
            checkRecording();
    }

    // The read loop's steps: the input just opened, a read's result, a file
    // played again from its start.
    void startOpenedInput();
    bool takeReadResult(int r);
    void repeatFromStart();

    // Seek request carried out by the read loop
    void runSeek();

    std::unique_ptr<Private> d;
    FFmpegSync* audioSync = nullptr;
    FFmpegSync* videoSync = nullptr;
    QTimer* saveTimer = nullptr;
    QTimer* seekTimer = nullptr;
};

Q_DECLARE_METATYPE(AVFrame*)
