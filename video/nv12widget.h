#pragma once

#include "video/glframewidget.h"

// Draws one decoded NV12 picture: an 8-bit Y plane and one interleaved U/V
// plane (U first in each pair) at half width and half height, uploaded as a
// GL_RED and a GL_RG texture and turned into RGB by the fragment shader (full
// range, coefficients near BT.601); the picture fills the whole widget, its
// first line at the top.
//
// The planes passed to updateTextures/updateFrame are not copied: they are
// read at every paint until the next update, clear() or stop(), and must stay
// valid that long. showFrame() takes a reference to a decoded frame instead.
//
// From GlFrameWidget: frameWidth(), frameHeight(), setFrameSize(), clear(),
// stop(), playFinsh(), and play(), whose file frames are raw NV12.
//
// Lives on the GUI thread; takes no locks.
class Nv12Widget : public GlFrameWidget
{
    Q_OBJECT
public:
    explicit Nv12Widget(QWidget* parent = nullptr);

    // GL_UNPACK_ROW_LENGTH of the U/V texture for a U/V line size: the row
    // counts two-byte pixels (0 stays 0: rows of the texture width).
    static int UvRowLength(uint linesizeUV) { return int(linesizeUV / 2); }

    // Shows a decoded frame of format NV12 (in memory, not a hardware
    // surface), holding a reference to its buffers until the next frame,
    // clear(), stop() or the widget's end. Any other format, or a frame
    // without planes or size, is refused: false, nothing changes.
    bool showFrame(const AVFrame* frame);

public slots:
    void updateTextures(quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV);
    void updateFrame(int width, int height, quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV);

protected:
    QString vertexShaderSource() const override;
    QString fragmentShaderSource() const override;
    bool hasPlanes() const override;
    void clearPlanes() override;
    void uploadPlanes() override;
    qint64 fileFrameBytes(qint64 pixels) const override;
    void setFilePlanes(quint8* start, qint64 pixels) override;

private:
    quint8* m_dataY = nullptr;
    quint8* m_dataUV = nullptr;
    uint m_linesizeY = 0;
    uint m_linesizeUV = 0;
};
