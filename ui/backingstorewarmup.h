// BackingStoreWarmup: a new window's picture memory is faulted in before
// its first paint, on a worker thread.
//
// A top-level window paints into one image of its whole size (8 MB for a
// maximised window at 1920x1080; under X11 a shared-memory segment the
// display server reads). Qt makes that image just before the first paint,
// so the first paint is also the first write to every one of its 2,000-odd
// pages, and the GUI thread takes each page fault in turn: on a virtual
// machine tens of milliseconds, most of the first paint's time.
//
// start() sizes the window's backing store to the window at once (the
// size Qt would give it at the first paint, so Qt keeps it), and a worker
// thread asks the kernel to map every page of the image writable
// (MADV_POPULATE_WRITE: no byte is written, so the worker may run while
// the GUI thread paints). Whatever the worker has done by the first paint
// is work the GUI thread does not do. If the window is resized before it
// is painted, Qt makes a new image and the worker's work is simply lost;
// the kernel keeps the two apart (a range that is gone by then fails, and
// is ignored).
//
// The object is a child of the window and waits for its worker when it is
// destroyed. Nothing is done for windows without a backing store image (an
// OpenGL window), or on a kernel without MADV_POPULATE_WRITE.
#pragma once

#include <QObject>

#include <atomic>
#include <thread>

class QWidget;

class BackingStoreWarmup : public QObject
{
    Q_OBJECT

public:
    // For a shown top-level window that has not been painted yet; null
    // when there is nothing to warm up (no backing store, no image).
    static BackingStoreWarmup* start(QWidget* window);
    ~BackingStoreWarmup() override;

    // Waits for the worker; then warmedBytes() is final.
    void wait();
    // Bytes of the image the kernel mapped: -1 while the worker runs, 0 if
    // it could not (an unsupported kernel, a range already gone).
    qint64 warmedBytes() const { return m_warmed.load(); }

private:
    BackingStoreWarmup(QWidget* window, const uchar* bits, qint64 bytes);

    std::thread m_worker;
    std::atomic<qint64> m_warmed{-1};
};
