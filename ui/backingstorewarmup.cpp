#include "backingstorewarmup.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace {

// Maps the pages of [bits, bits + bytes) writable without writing them.
// Returns the bytes covered, 0 on failure. The range goes in pieces: the
// kernel holds the process's memory map for reading while it maps a
// piece, and a thread that changes the map meanwhile (a new thread's
// stack, a large allocation) waits for one piece, not for all of them.
qint64 populate(const uchar* bits, qint64 bytes)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || bytes <= 0)
        return 0;
    const std::uintptr_t piece = static_cast<std::uintptr_t>(page) * 64;
    auto at = reinterpret_cast<std::uintptr_t>(bits) & ~static_cast<std::uintptr_t>(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(bits) + static_cast<std::uintptr_t>(bytes);
    while (at < end) {
        const std::size_t length = std::min<std::uintptr_t>(piece, end - at);
        int r;
        do {
            r = ::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE);
        } while (r != 0 && (errno == EINTR || errno == EAGAIN));
        if (r != 0)
            return 0;
        at += length;
    }
    return bytes;
}

}  // namespace

BackingStoreWarmup* BackingStoreWarmup::start(QWidget* window)
{
    if (!window || !window->isWindow())
        return nullptr;
    QBackingStore* store = window->backingStore();
    if (!store || window->size().isEmpty())
        return nullptr;
    // The size the first paint would give the store (the window's own);
    // with it set now, Qt finds the store the right size and keeps it.
    if (store->size() != window->size())
        store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->isNull())
        return nullptr;
    return new BackingStoreWarmup(window, image->constBits(), image->sizeInBytes());
}

BackingStoreWarmup::BackingStoreWarmup(QWidget* window, const uchar* bits, qint64 bytes) : QObject(window)
{
    m_worker = std::thread([this, bits, bytes]() { m_warmed.store(populate(bits, bytes)); });
}

BackingStoreWarmup::~BackingStoreWarmup()
{
    wait();
}

void BackingStoreWarmup::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}
