#pragma once

#include "video/glframewidget.h"

#include <QImage>

// Draws one packed picture, RGB (type 1, 3 bytes a pixel) or RGBA (type 2,
// 4 bytes a pixel), each line padded to a multiple of 4 bytes, or a still
// image; the picture fills the whole widget, its first line at the top. Any
// other type uploads nothing and the quad shows what the texture last held.
//
// The pixels passed to updateTextures/updateFrame are not copied and must
// stay valid until the next update or clear(); an image given to setImage or
// play is kept by the widget.
//
// From GlFrameWidget: frameWidth(), frameHeight(), setFrameSize(), clear(),
// playFinsh(). A still image needs no file playback: play() and stop() are
// this class's own.
class RgbWidget : public GlFrameWidget
{
    Q_OBJECT
public:
    explicit RgbWidget(QWidget* parent = nullptr);

    int frameType() const { return m_type; }

public slots:
    void updateTextures(quint8* dataRGB, int type);
    void updateFrame(int width, int height, quint8* dataRGB, int type);
    // Shows the image (converted to 24-bit RGB), kept by the widget.
    void setImage(const QImage& image);
    // Shows the image file (as RGBA) and emits playFinsh() at once; frameRate
    // plays no part. A file that is not an image changes nothing.
    void play(const QString& fileName, int frameRate) override;
    // Does nothing: there is no playback to end.
    void stop() override;

protected:
    QString vertexShaderSource() const override;
    QString fragmentShaderSource() const override;
    bool hasPlanes() const override;
    void clearPlanes() override;
    void uploadPlanes() override;

private:
    int m_type = 0;
    quint8* m_dataRGB = nullptr;
    QImage m_image;
};
