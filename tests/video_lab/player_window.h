// One video widget on the test's screen (offscreen), with what it received
// counted: pictures (with the size of the last), openings, failures, ends of
// a playback run and the reconnections the decode thread asked for.
#pragma once

#include "qt_wait.h"

#include "video/ffmpegthread.h"
#include "video/ffmpegwidget.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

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
        w->setUrl(url);
        w->setHardware(QStringLiteral("none"));
        w->setTransport(QStringLiteral("tcp"));
        // A reconnection continues on this stream (the widget's default is 2).
        w->setLastStreamId(stream);
        w->setFillImage(true);
        w->show();
        QObject::connect(w, &FFmpegWidget::receiveImage, w, [this](const QImage& image) {
            if (image.isNull())
                return;
            ++pictures;
            lastSize = image.size();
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
    QSize lastSize;
};

// Whether the widget's drawing shows a picture: its rendering has more than
// a handful of distinct colours in its middle (the background and the
// centred "CH" text have two or three).
inline bool showsPicture(QWidget* w)
{
    const QImage shot = w->grab().toImage();
    if (shot.isNull())
        return false;
    QSet<QRgb> colours;
    const int x0 = shot.width() / 4, x1 = shot.width() * 3 / 4;
    const int y0 = shot.height() / 4, y1 = shot.height() * 3 / 4;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3)
            colours.insert(shot.pixel(x, y));
    return colours.size() > 16;
}

}  // namespace videolab
