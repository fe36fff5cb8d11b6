#pragma once

#include "video/glframewidget.h"

#include <QSize>

// Draws one decoded picture of three separate 8-bit planes Y, U and V: 4:2:0
// (chroma half width, half height) or, with the yuyv flag, 4:2:2 (chroma half
// width, full height). The planes are uploaded as three GL_RED textures and
// turned into RGB by the fragment shader (full range, coefficients near
// BT.709); the picture fills the whole widget, its first line at the top.
//
// The planes passed to updateTextures/updateFrame are not copied: they are
// read at every paint until the next update, clear() or stop(), and must stay
// valid that long. showFrame() takes a reference to a decoded frame instead,
// so the caller may release its own frame at once.
//
// Lives on the GUI thread; takes no locks.
class YuvWidget : public GlFrameWidget
{
    Q_OBJECT
public:
    explicit YuvWidget(QWidget* parent = nullptr);

    bool isYuyv() const { return m_yuyv; }

    // Size of each chroma plane for a frame of this size: the integer half of
    // the width, and of the height unless yuyv (4:2:2) is set.
    static QSize ChromaSize(int width, int height, bool yuyv);

    // Shows a decoded frame of format YUV420P or YUVJ420P (4:2:0; clears the
    // yuyv flag) or YUV422P or YUVJ422P (4:2:2; sets it), holding a reference
    // to its buffers until the next frame, clear(), stop() or the widget's end.
    // Any other format, or a frame without planes or size, is refused: false,
    // nothing changes.
    bool showFrame(const AVFrame* frame);

    // From GlFrameWidget: frameWidth(), frameHeight(), setFrameSize(),
    // clear(), stop(), playFinsh(), and play(), whose file frames are 4:2:0
    // (Y, then U and V of a quarter of its size each), or 4:2:2 (U and V of
    // half its size each) while the yuyv flag is set.

public slots:
    // Stores plane pointers and line sizes (bytes from one line to the next,
    // 0 = tightly packed) and schedules a repaint.
    void updateTextures(quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY, uint linesizeU,
                        uint linesizeV);
    // Size and planes in one call; schedules a repaint.
    void updateFrame(int width, int height, quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY,
                     uint linesizeU, uint linesizeV);
    // Sets the 4:2:2 flag; no repaint.
    void setYuyv(bool yuyv);

protected:
    QString vertexShaderSource() const override;
    QString fragmentShaderSource() const override;
    void initFormat() override;
    bool hasPlanes() const override;
    void clearPlanes() override;
    void uploadPlanes() override;
    qint64 fileFrameBytes(qint64 pixels) const override;
    void setFilePlanes(quint8* start, qint64 pixels) override;

private:
    bool m_yuyv = false;
    quint8* m_dataY = nullptr;
    quint8* m_dataU = nullptr;
    quint8* m_dataV = nullptr;
    uint m_linesizeY = 0;
    uint m_linesizeU = 0;
    uint m_linesizeV = 0;
    int m_locationY = -1;
    int m_locationU = -1;
    int m_locationV = -1;
};
