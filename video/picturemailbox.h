// PictureMailbox: how the pictures of one decode thread reach the window
// that shows them.
//
// The window tells the mailbox the box it paints pictures into, in device
// pixels, and whether a picture keeps its aspect ratio inside that box; the
// decode thread converts each decoded picture straight to that size
// (PictureSize), so the window paints it without scaling. At most one
// picture waits: a newer one replaces the waiting one (counted as dropped),
// and the window is told once per waiting picture (a queued call of its
// slot), never once per picture; while the paint pacer collects, a window it
// knows is not told at all, and the pacer takes the picture at the end of its
// period (PicturePaintPacer). Memory stays bounded whatever the window's
// pace: the picture shown, the one waiting and the one being converted.
// While the paint pacer collects, a window's waiting picture is not replaced:
// the decode thread converts a frame only once the waiting picture is taken
// (pictureWaits), so no conversion is spent on a picture never painted.
//
// The mailbox also keeps a reference to the latest decoded frame (not a
// copy: the decoder's own buffers), from which fullPicture() converts a
// picture at the stream's own size for snapshots, and which the OpenGL
// renderers show directly.
//
// Threads: post(), keepFrame() and target() on the decode thread; the rest
// on the window's (GUI) thread. One mutex guards everything; it is held only
// to move values in and out.
#pragma once

#include <QImage>
#include <QMetaMethod>
#include <QMutex>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

struct AVFrame;

class PictureMailbox
{
public:
    struct Picture
    {
        QImage image;     // converted picture (null: the frame alone)
        QSize source;     // the decoded picture's own size
        AVFrame* frame = nullptr;  // a reference of the decoded frame (owned), or null
    };

    // What the window paints into: the box in device pixels (empty: pictures
    // at their own size) and whether the picture keeps its aspect ratio.
    struct Target
    {
        QSize box;
        bool keepAspect = false;
        qreal ratio = 1.0;        // device pixels per pixel of the window
        bool wantFrame = false;   // the window shows frames (OpenGL), not images
    };

    PictureMailbox() = default;
    ~PictureMailbox();
    PictureMailbox(const PictureMailbox&) = delete;
    PictureMailbox& operator=(const PictureMailbox&) = delete;

    // The size a picture of size `natural` is converted to for `target`:
    // natural when the box is empty; the box itself; or, keeping the aspect
    // ratio, the largest size of natural's ratio inside the box (at least
    // 1 x 1). Sides are capped at kMaxSide.
    static QSize PictureSize(const QSize& natural, const Target& target);
    static constexpr int kMaxSide = 8192;
    // Whether the OpenGL renderers draw frames of this pixel format (planar
    // YUV 4:2:0 and 4:2:2, NV12).
    static bool FrameDrawable(int format);

    // ---- Window side
    // The slot `slot` (no arguments) of `receiver` is called, queued, when a
    // picture starts waiting (unless the paint pacer, which then knows the
    // receiver, is collecting). detach() stops that; a waiting picture
    // (counted as dropped) and the kept frame are let go.
    void attach(QObject* receiver, const char* slot);
    void detach();
    // A window is attached (any thread).
    bool attached() const { return m_attached.load(std::memory_order_relaxed); }
    void setTarget(const Target& target);
    Target target() const;
    // Moves the waiting picture out; false when none waits. The caller owns
    // out->frame (av_frame_free).
    bool take(Picture* out);
    // The latest decoded frame converted at its own size (rotated as the
    // stream says), null when there is none.
    QImage fullPicture() const;
    // Drops the waiting picture (counted as dropped) and the kept frame.
    void clear();
    qint64 posted() const { return m_posted.load(); }
    qint64 dropped() const { return m_dropped.load(); }
    // The stream's frame interval as the decode thread delivers it: the mean
    // (a moving one, an eighth of each new interval) of the times between
    // its decoded pictures (posted or skipped), in microseconds; 0 until
    // two came. Gaps over a second (a pause, a reconnection) are left out.
    // The paint pacer's period follows it.
    qint64 frameIntervalUs() const { return m_interval->load(std::memory_order_relaxed); }

    // ---- Decode thread
    // Leaves the picture waiting (replacing one that waits) and tells the
    // window when none waited. Takes ownership of picture.frame.
    void post(Picture picture);
    // Whether the window's converted picture still waits while the paint
    // pacer collects: the pacer takes it at the end of its period, so a
    // picture converted now would replace it unpainted. The decode thread
    // then converts nothing and lets the frame go (skip()): every picture
    // converted for a paced window is painted, the window shows the picture
    // that waited (at most a period older). Without the pacer collecting, a
    // newer picture replaces the waiting one as before.
    bool pictureWaits() const;
    // A decoded frame left unconverted because a picture waits: counted as
    // posted and dropped (every decoded picture is taken or dropped) and as
    // skipped; pictures converted are posted() less skipped().
    void skip();
    qint64 skipped() const { return m_skipped.load(); }
    // Keeps a reference to the frame (and the rotation in degrees) for
    // fullPicture(); null releases it.
    void keepFrame(const AVFrame* frame, int rotate);
    // A frame record is ready for the next keepFrame() (decode thread): the
    // one the previous picture let go.
    bool keepsSpareFrame() const;

private:
    static void FreeFrame(AVFrame*& frame);
    // A decoded picture came now (decode thread): the frame interval.
    void noteDecoded();

    mutable QMutex m_mutex;
    QObject* m_receiver = nullptr;
    QByteArray m_slot;
    QMetaMethod m_method;
    bool m_paced = false;  // the receiver is one of the paint pacer's sources
    Target m_target;
    Picture m_waiting;
    bool m_hasWaiting = false;
    bool m_notified = false;
    AVFrame* m_kept = nullptr;
    AVFrame* m_spare = nullptr;  // an empty frame record, the decode thread's
    int m_keptRotate = 0;
    std::atomic<bool> m_attached{false};
    std::atomic<qint64> m_posted{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<qint64> m_skipped{0};
    std::shared_ptr<std::atomic<qint64>> m_interval = std::make_shared<std::atomic<qint64>>(0);
    std::atomic<qint64> m_lastDecodedNs{0};
};
