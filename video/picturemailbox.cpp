#include "video/picturemailbox.h"
#include "video/fflib.h"

#include "video/picturepaintpacer.h"

#include <QMutexLocker>
#include <QTransform>

#include <chrono>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

PictureMailbox::~PictureMailbox()
{
    if (m_paced)
        PicturePaintPacer::RemovePictureSource(m_receiver);
    FreeFrame(m_waiting.frame);
    FreeFrame(m_kept);
    FreeFrame(m_spare);
}

void PictureMailbox::FreeFrame(AVFrame*& frame)
{
    if (frame)
        FF().av_frame_free(&frame);
}

QSize PictureMailbox::PictureSize(const QSize& natural, const Target& target)
{
    if (natural.width() <= 0 || natural.height() <= 0)
        return QSize();
    QSize size = natural;
    const QSize box = target.box;
    if (box.width() > 0 && box.height() > 0) {
        size = target.keepAspect ? natural.scaled(box, Qt::KeepAspectRatio) : box;
        size = size.expandedTo(QSize(1, 1));
    }
    return size.boundedTo(QSize(kMaxSide, kMaxSide));
}

bool PictureMailbox::FrameDrawable(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_NV12:
        return true;
    default:
        return false;
    }
}

void PictureMailbox::attach(QObject* receiver, const char* slot)
{
    // attach() and detach() are the window's, on its (the GUI) thread; the
    // decode thread reads what they set under the lock.
    if (m_paced)
        PicturePaintPacer::RemovePictureSource(m_receiver);
    const QByteArray name(slot ? slot : "");
    // The slot is looked up once here, not by name for every picture.
    QMetaMethod method;
    if (receiver && !name.isEmpty()) {
        const QByteArray signature = QMetaObject::normalizedSignature((name + "()").constData());
        const int index = receiver->metaObject()->indexOfMethod(signature.constData());
        if (index >= 0)
            method = receiver->metaObject()->method(index);
    }
    // Known to the pacer, the receiver may be left untold while the pacer
    // collects: the pacer takes its pictures itself.
    const bool paced = method.isValid() && PicturePaintPacer::AddPictureSource(receiver, method, m_interval);
    QMutexLocker locker(&m_mutex);
    m_receiver = receiver;
    m_slot = name;
    m_method = method;
    m_paced = paced;
    m_notified = false;
    m_attached = receiver != nullptr;
}

void PictureMailbox::detach()
{
    Picture dropped;
    {
        if (m_paced)
            PicturePaintPacer::RemovePictureSource(m_receiver);
        QMutexLocker locker(&m_mutex);
        m_paced = false;
        m_receiver = nullptr;
        m_attached = false;
        m_slot.clear();
        m_method = QMetaMethod();
        if (m_hasWaiting)
            ++m_dropped;
        dropped = m_waiting;
        m_waiting = Picture();
        m_hasWaiting = false;
        m_notified = false;
        FreeFrame(m_kept);
    }
    FreeFrame(dropped.frame);
}

void PictureMailbox::setTarget(const Target& target)
{
    QMutexLocker locker(&m_mutex);
    m_target = target;
}

PictureMailbox::Target PictureMailbox::target() const
{
    QMutexLocker locker(&m_mutex);
    return m_target;
}

bool PictureMailbox::take(Picture* out)
{
    QMutexLocker locker(&m_mutex);
    m_notified = false;
    if (!m_hasWaiting)
        return false;
    *out = m_waiting;
    m_waiting = Picture();
    m_hasWaiting = false;
    return true;
}

void PictureMailbox::clear()
{
    Picture dropped;
    {
        QMutexLocker locker(&m_mutex);
        if (m_hasWaiting)
            ++m_dropped;
        dropped = m_waiting;
        m_waiting = Picture();
        m_hasWaiting = false;
        FreeFrame(m_kept);
    }
    FreeFrame(dropped.frame);
}

void PictureMailbox::noteDecoded()
{
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const qint64 last = m_lastDecodedNs.exchange(now);
    const qint64 us = last > 0 ? (now - last) / 1000 : 0;
    if (us <= 0 || us > 1000000)
        return;
    const qint64 mean = m_interval->load(std::memory_order_relaxed);
    m_interval->store(mean == 0 ? us : mean + (us - mean) / 8, std::memory_order_relaxed);
}

void PictureMailbox::post(Picture picture)
{
    noteDecoded();
    Picture replaced;
    bool wasWaiting = false;
    {
        QMutexLocker locker(&m_mutex);
        ++m_posted;
        if (m_hasWaiting) {
            replaced = m_waiting;
            wasWaiting = true;
            ++m_dropped;
        }
        m_waiting = picture;
        m_hasWaiting = true;
        // The pacer's flag is read under this lock: the pacer clears it
        // before it takes from every mailbox once more, so a picture is
        // either told or taken.
        if (m_receiver && !m_notified && !(m_paced && PicturePaintPacer::Collecting())) {
            m_notified = true;
            if (m_method.isValid())
                m_method.invoke(m_receiver, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(m_receiver, m_slot.constData(), Qt::QueuedConnection);
        }
    }
    // The replaced picture's pixels go back to the converter's pool once
    // released here, outside the lock.
    if (wasWaiting)
        FreeFrame(replaced.frame);
}

bool PictureMailbox::pictureWaits() const
{
    QMutexLocker locker(&m_mutex);
    return m_hasWaiting && m_paced && PicturePaintPacer::Collecting();
}

void PictureMailbox::skip()
{
    noteDecoded();
    ++m_posted;
    ++m_dropped;
    ++m_skipped;
}

void PictureMailbox::keepFrame(const AVFrame* frame, int rotate)
{
    // The frame's references go into the spare frame record, which then
    // changes place with the kept one; the record let go is emptied (its
    // buffers return to the decoder) and kept as the next spare, so no
    // picture allocates or frees a frame record.
    AVFrame* fresh = nullptr;
    if (frame) {
        if (!m_spare)
            m_spare = FF().av_frame_alloc();
        if (m_spare && FF().av_frame_ref(m_spare, frame) >= 0) {
            fresh = m_spare;
            m_spare = nullptr;
        }
    }
    AVFrame* old = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        old = m_kept;
        m_kept = fresh;
        m_keptRotate = rotate;
    }
    if (old) {
        FF().av_frame_unref(old);
        if (m_spare)
            FreeFrame(old);
        else
            m_spare = old;
    }
}

bool PictureMailbox::keepsSpareFrame() const
{
    return m_spare != nullptr;
}

QImage PictureMailbox::fullPicture() const
{
    AVFrame* frame = nullptr;
    int rotate = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_kept)
            return QImage();
        frame = FF().av_frame_alloc();
        if (!frame || FF().av_frame_ref(frame, m_kept) < 0) {
            FF().av_frame_free(&frame);
            return QImage();
        }
        rotate = m_keptRotate;
    }
    QImage image;
    const int w = frame->width, h = frame->height;
    SwsContext* sws = w > 0 && h > 0 && frame->format >= 0
                          ? FF().sws_getContext(w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                                           SWS_BILINEAR, nullptr, nullptr, nullptr)
                          : nullptr;
    if (sws) {
        image = QImage(w, h, QImage::Format_RGB32);
        if (!image.isNull()) {
            uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
            int dstLines[4] = {int(image.bytesPerLine()), 0, 0, 0};
            if (FF().sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstLines) <= 0)
                image = QImage();
        }
        FF().sws_freeContext(sws);
    }
    FF().av_frame_free(&frame);
    if (!image.isNull() && rotate > 0) {
        QTransform transform;
        transform.rotate(rotate);
        image = image.transformed(transform, Qt::SmoothTransformation);
    }
    return image;
}
