// PictureMailbox: how the pictures of one decode thread reach the window
// that shows them.
//
// The window tells the mailbox the box it paints pictures into, in device
// pixels, and whether a picture keeps its aspect ratio inside that box.
// The decode thread leaves each decoded frame waiting as it is (a reference
// of the decoder's buffers, postFrame()); the picture is converted when the
// window takes it, straight to the size it is painted at (PictureSize,
// PictureConverter::ConversionSize), so the window paints it without
// scaling and a frame replaced before the window took it costs no
// conversion. At most one picture waits: a newer one replaces the waiting
// one (counted as dropped),
// and the window is told once per waiting picture (a queued call of its
// slot), never once per picture; while the paint pacer collects, a window it
// knows is not told at all, and the pacer takes the picture at the end of its
// period (PicturePaintPacer). Memory stays bounded whatever the window's
// pace: the picture shown, the one waiting and the one being converted.
//
// The mailbox also keeps a reference to the latest decoded frame (not a
// copy: the decoder's own buffers), from which fullPicture() converts a
// picture at the stream's own size for snapshots, and which the OpenGL
// renderers show directly.
//
// Threads: post(), postFrame(), keepFrame() and target() on the decode
// thread; the rest on the window's (GUI) thread, which also converts what it
// takes (the converter and its images are that thread's). One mutex guards
// everything else; it is held only to move values in and out.
#pragma once

#include <QImage>
#include <QMetaMethod>
#include <QMutex>
#include <QObject>
#include <QSize>

#include "video/pictureconverter.h"

#include <atomic>

struct AVFrame;

class PictureMailbox
{
public:
    struct Picture
    {
        QImage image;     // converted picture (null: the frame alone)
        QSize source;     // the decoded picture's own size (after its rotation)
        AVFrame* frame = nullptr;  // a reference of the decoded frame (owned), or null
        // Waiting only (postFrame): the frame is converted when taken, with
        // this filter and rotated clockwise by this many degrees.
        bool convert = false;
        PictureConverter::Filter filter = PictureConverter::Filter::Fast;
        int rotate = 0;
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
    // Moves the waiting picture out; false when none waits. A frame left by
    // postFrame() is converted here (out->image at the size the window
    // paints, out->frame null; a frame that cannot be converted gives a null
    // image). The caller owns out->frame (av_frame_free).
    bool take(Picture* out);
    // The latest decoded frame converted at its own size (rotated as the
    // stream says), null when there is none.
    QImage fullPicture() const;
    // Drops the waiting picture (counted as dropped) and the kept frame.
    void clear();
    qint64 posted() const { return m_posted.load(); }
    qint64 dropped() const { return m_dropped.load(); }
    // Frames of postFrame() converted by take().
    qint64 converted() const { return m_converted.load(); }

    // ---- Decode thread
    // Leaves the picture waiting (replacing one that waits) and tells the
    // window when none waited. Takes ownership of picture.frame.
    void post(Picture picture);
    // Leaves a reference to `frame` waiting, converted only if the window
    // takes it: `source` is its size as shown (after the rotation), `filter`
    // the scaler, `rotate` the clockwise rotation in degrees.
    void postFrame(const AVFrame* frame, const QSize& source, PictureConverter::Filter filter, int rotate);
    // Keeps a reference to the frame (and the rotation in degrees) for
    // fullPicture(); null releases it.
    void keepFrame(const AVFrame* frame, int rotate);

private:
    static void freeFrame(AVFrame*& frame);
    void convertTaken(Picture* picture, const Target& target);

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
    int m_keptRotate = 0;
    std::atomic<bool> m_attached{false};
    std::atomic<qint64> m_posted{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<qint64> m_converted{0};
    // The taking thread's: the conversion of waiting frames.
    PictureConverter m_converter;
    PictureImagePool m_pool;
};
