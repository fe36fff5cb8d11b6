// One video widget on the test's screen (offscreen), with what it received
// counted: pictures (with the size of the last), openings, failures, ends of
// a playback run and the reconnections the decode thread asked for.
#pragma once

#include "qt_wait.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"

#include <QDir>
#include <QImage>
#include <QObject>
#include <QHash>
#include <QSize>
#include <QString>

#include <algorithm>
#include <memory>

namespace videolab {

class PlayerWindow
{
public:
    explicit PlayerWindow(const QString& url, int stream = 2, QSize size = QSize(320, 180))
        : widget(std::make_unique<FFmpegWidget>())
    {
        FFmpegWidget* w = widget.get();
        w->resize(size);
        w->updatePlayerSettings([&url](PlayerSettings& s) {
            s.url = url;
            s.hardware = QStringLiteral("none");
            s.transport = QStringLiteral("tcp");
        });
        // A reconnection continues on this stream (the widget's default is 2).
        w->setLastStreamId(stream);
        w->setFillImage(true);
        w->show();
        QObject::connect(w, &FFmpegWidget::receiveImage, w, [this](const QImage& image) {
            if (image.isNull())
                return;
            ++pictures;
            // The decoded size; the image itself is made at the painted size.
            lastSize = widget->getPictureSize();
            shownSize = image.size();
        });
        QObject::connect(w, &FFmpegWidget::receivePlayStart, w, [this] { ++starts; });
        QObject::connect(w, &FFmpegWidget::receivePlayError, w, [this] { ++errors; });
        QObject::connect(w, &FFmpegWidget::receivePlayFinsh, w, [this] { ++finishes; });
        QObject::connect(w->getThread(), &FFmpegThread::restartPlay, w, [this] { ++restarts; });
    }
    ~PlayerWindow()
    {
        if (widget)
            widget->close();
    }
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    FFmpegWidget* operator->() const { return widget.get(); }
    FFmpegWidget* get() const { return widget.get(); }

    // Waits until n more pictures than now arrived (events served).
    bool waitPictures(int n, int ms)
    {
        const long target = pictures + n;
        return WaitFor([&] { return pictures >= target; }, ms);
    }

    std::unique_ptr<FFmpegWidget> widget;
    long pictures = 0;
    long starts = 0;
    long errors = 0;
    long finishes = 0;
    long restarts = 0;
    QSize lastSize;   // decoded size of the latest picture
    QSize shownSize;  // the size it was made at (the painted size)
};

// Whether the widget's drawing shows a picture: no one colour covers most
// of it (the background with the centred "CH" or state text is nearly all
// one colour; the simulator's test pattern has bars of many colours).
inline bool showsPicture(QWidget* w)
{
    const QImage shot = w->grab().toImage();
    if (shot.isNull())
        return false;
    QHash<QRgb, int> counts;
    int all = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            ++counts[shot.pixel(x, y)];
            ++all;
        }
    int most = 0;
    for (int n : counts)
        most = std::max(most, n);
    return all > 0 && most * 10 < all * 6;
}

// Saves the widget's rendering for a failure message; returns where.
inline QString savedShot(QWidget* w, const QString& name)
{
    const QString path = QDir::temp().filePath(QStringLiteral("video_lab-%1.png").arg(name));
    w->grab().save(path);
    return path;
}

}  // namespace videolab
