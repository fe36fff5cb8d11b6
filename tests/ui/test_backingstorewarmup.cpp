// A shown window's picture memory is mapped by the warm-up before the
// first paint, and the first paint still paints all of the window.
#include "support_ui.h"

#include "ui/backingstorewarmup.h"

#include <QBackingStore>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Whether this kernel maps pages on request (MADV_POPULATE_WRITE).
bool kernelPopulates()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    void* p = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const bool ok = ::madvise(p, page, MADV_POPULATE_WRITE) == 0;
    ::munmap(p, page);
    return ok;
}

// The share of the pages of [bits, bits + bytes) that are resident.
double residentShare(const uchar* bits, qint64 bytes)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto first = reinterpret_cast<std::uintptr_t>(bits) & ~static_cast<std::uintptr_t>(page - 1);
    const std::size_t length = reinterpret_cast<std::uintptr_t>(bits) + bytes - first;
    std::vector<unsigned char> vec((length + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), length, vec.data()) != 0)
        return -1;
    std::size_t resident = 0;
    for (unsigned char v : vec)
        resident += v & 1;
    return double(resident) / double(vec.size());
}

// A pane painted in one colour, so that a part of the window left
// unpainted shows.
struct Pane : QWidget
{
    QColor colour;
    explicit Pane(QColor c) : colour(c) {}
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

struct PaneWindow : QWidget
{
    int paints = 0;
    PaneWindow()
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(7, 7, 7, 7);
        grid->addWidget(new Pane(Qt::red), 0, 0);
        grid->addWidget(new Pane(Qt::darkGreen), 0, 1);
        grid->addWidget(new Pane(Qt::blue), 1, 0, 1, 2);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(250, 240, 10));
        setPalette(pal);
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The window's backing store image against the window rendered on its own.
void expectStoreShowsTheWindow(QWidget& window)
{
    QPaintDevice* device = window.backingStore()->paintDevice();
    ASSERT_TRUE(device && device->devType() == QInternal::Image);
    const QImage store = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
    const QImage rendered = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(store.size(), rendered.size());
    EXPECT_TRUE(store == rendered);
}

}  // namespace

TEST(BackingStoreWarmup, MapsTheImageBeforeTheFirstPaintWhichStillPaintsAllOfTheWindow)
{
    PaneWindow window;
    window.resize(1200, 900);
    window.show();
    QPointer<BackingStoreWarmup> warmup = BackingStoreWarmup::start(&window);
    ASSERT_TRUE(warmup);
    EXPECT_EQ(warmup->parent(), &window);
    // The store already has the window's size, which the first paint keeps.
    EXPECT_EQ(window.backingStore()->size(), window.size());
    const auto* image = static_cast<QImage*>(window.backingStore()->paintDevice());
    const uchar* bits = image->constBits();
    const qint64 bytes = image->sizeInBytes();
    warmup->wait();
    if (kernelPopulates()) {
        EXPECT_EQ(warmup->warmedBytes(), bytes);
        EXPECT_EQ(residentShare(bits, bytes), 1.0);
    } else {
        EXPECT_EQ(warmup->warmedBytes(), 0);
    }

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&]() { return window.paints > 0; }, 3000));
    expectStoreShowsTheWindow(window);
}

TEST(BackingStoreWarmup, AWindowResizedOrClosedBeforeItsFirstPaintIsUnharmed)
{
    {
        // Resized after the warm-up: Qt makes a new image of the new size.
        PaneWindow window;
        window.resize(640, 480);
        window.show();
        ASSERT_TRUE(BackingStoreWarmup::start(&window));
        window.resize(900, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitFor([&]() { return window.paints > 0 && window.backingStore()->size() == QSize(900, 700); },
                            3000));
        QCoreApplication::processEvents();
        expectStoreShowsTheWindow(window);
    }
    {
        // Destroyed with its worker possibly still running.
        auto* window = new PaneWindow;
        window->resize(1920, 1080);
        window->show();
        QPointer<BackingStoreWarmup> warmup = BackingStoreWarmup::start(window);
        ASSERT_TRUE(warmup);
        delete window;
        EXPECT_FALSE(warmup);
    }
}

TEST(BackingStoreWarmup, NothingToWarmUpWithoutAShownTopLevelWindow)
{
    EXPECT_EQ(BackingStoreWarmup::start(nullptr), nullptr);
    QWidget hidden;
    hidden.resize(300, 200);
    EXPECT_EQ(BackingStoreWarmup::start(&hidden), nullptr);  // no backing store yet
    PaneWindow window;
    window.resize(300, 200);
    window.show();
    auto* child = window.findChild<Pane*>();
    ASSERT_TRUE(child);
    EXPECT_EQ(BackingStoreWarmup::start(child), nullptr);  // not a window
}
